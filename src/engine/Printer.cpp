/*
 * Owns the device objects of the machine and offers them as whole operations: start-up and
 * shutdown, light, screen, sensors and test pictures. initialize() loads the mask and correction
 * data, connects the FPGA and then hands it to the motor, light and view, so it comes before the
 * calls that drive them. Closing the light also books its burning time in the machine
 * configuration. The test pictures are drawn as 8-bit cairo surfaces and pass through
 * showTestSurface(), which sends, shows and frees them.
 */
#include "engine/Printer.h"

#include <cmath>
#include <cstdio>

#include <unistd.h>

#include <cairo.h>

#include "engine/drivers/FPGAControl.h"
#include "core/Gpio.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"
#include "engine/PrintThread.h"
#include "engine/drivers/PrinterMonitor.h"
#include "engine/drivers/ProjectControl.h"
#include "engine/ProjectView.h"
#include "engine/SpotPattern.h"
#include "core/StickPath.h"
#include "engine/drivers/Temperature.h"
#include "engine/drivers/UVLightControl.h"
#include "core/Utils.h"

const char* const Printer::kFpgaTool = "/opt/control/jtag-test";

namespace {

// The GPIO lines of the light's power supply, switched together as one group.
const unsigned kPowerLines[] = {201, 202, 196};

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

}  // namespace

Printer::Printer()
{
    m_uvLight = std::make_shared<UVLightControl>();
    m_fpga = std::make_shared<FPGAControl>();
    m_keyMonitor = std::make_shared<KeyMonitor>("");
    m_temperature = std::make_shared<Temperature>();
    m_projectView = std::make_shared<ProjectView>();
    m_motor = std::make_shared<MotorControl>();
    // The monitor gets a plain pointer to the motor object, so the motor is created before it.
    m_monitor = std::make_shared<PrinterMonitor>(m_motor.get());
    m_printThread = std::make_shared<PrintThread>(this);
    LOGI("Enter Printer");
}

Printer::~Printer()
{
    // A job still running ends before the devices go.
    m_printThread->cancel();
    // Waits for the loop thread to finish its own clean-up, which still uses the devices that
    // destroy() closes.
    m_printThread->printExitValue();
    destroy();
    LOGI("Leave Printer");
    // The loop thread goes before the devices it drives.
    m_printThread.reset();
    m_monitor.reset();
}

// Returns an error code, or an empty string on success. Only the FPGA is essential: failing to
// open it, to read its version or to get a version other than "E0.0" ends the start, while a
// failed light switch-off or ADC is logged and passed over.
std::string Printer::connectDevices()
{
    // Whatever the last run left behind (it may have been killed with the
    // light on), the light's power and the light itself go off before
    // anything else talks to the machine.
    for (unsigned line : kPowerLines) {
        // A line has to be exported before its direction and value can be set.
        gpioExport(line);
        gpioSetDirection(line, "out");
        gpioSetValue(line, 0);
    }
    if (m_fpga->connect() != 0)
        return PrintError::kFpgaOpen;
    if (m_fpga->switchLight(0, 0, 0, 0) <= 0)
        LOGE("UV light not switched off at start");
    else
        LOGI("UV light off at start");
    std::string version;
    if (m_fpga->getVersion(version) == -1)
        return PrintError::kFpgaVersion;
    if (version == "E0.0")
        return PrintError::kFpgaFault;
    if (m_temperature->open("/dev/i2c-0", 72) != 0)
        LOGE("Open ADC device failed");
    LOGI("Printer Devices Connect Success");
    return "";
}

std::string Printer::initialize(const QString& maskPath, const QString& correctionPath)
{
    LOGI("Printer Initialize Start");
    MachineConfig* c = config();
    if (!maskPath.isEmpty()) {
        if (m_projectView->loadMaskImage(maskPath.toUtf8().constData()) != 0) {
            LOGE("Printer set mask failed");
            // A mask that cannot be loaded is switched off in the saved configuration too, so the
            // setting stays off after a restart.
            if (c->MaskFlag) {
                c->MaskFlag = false;
                c->savePrinterConfig();
                LOGW("Close MaskFlag");
            }
        }
    }
    if (!correctionPath.isEmpty())
        m_projectView->setDLPCorrectData(correctionPath.toUtf8().constData());
    std::string code = connectDevices();
    if (!code.empty()) {
        LOGE("Printer Open Device Fail: %s", code.c_str());
        return code;
    }
    setPrintStatus(PrintStatusReady);
    // The drivers share the FPGA object through plain pointers that this class keeps alive. They
    // get it after connectDevices() succeeded, and the currents, frequency and speed follow
    // because they go through those drivers.
    m_motor->initialize(m_fpga.get(), c->ZMotor.Pitch, 16);
    m_uvLight->initialize(m_fpga.get());
    m_projectView->setFPGAControl(m_fpga.get());
    m_uvLight->setCurrents(c->LightCurrent, c->LightCurrentI, c->LightCurrentII, c->LightCurrentIII);
    m_uvLight->setFrequency(c->LightFrequency);
    setMotorSpeed(c->ZMotor.MotorParaI);
    LOGI("Open Device Success");
    Singleton<KeyToneBuzzer>::instance()->beepShort();
    // From here on shutdown() sends commands to the light and the motor; after a failed start it
    // cuts the light's power alone.
    m_initialized = true;
    enableScreen(0);
    return "";
}

void Printer::shutdown()
{
    if (m_printThread->isRunning()) {
        LOGW("Shutdown: the running print job is aborted");
        m_printThread->cancel();
        // Joins the loop, so the job record read next already holds the ending that the loop's
        // clean-up wrote.
        m_printThread->printExitValue();
        const PrintJobRecord job = getLastJob();
        LOGW("Shutdown: job %s ended (%d), last layer %d of %d", job.fileName.c_str(), static_cast<int>(job.ending),
             job.lastLayer, job.totalLayers);
    }
    if (m_initialized) {
        closeUVLight();
        stopMotor();
    }
    // Done even when initialize() failed, since the GPIO lines do not depend on the drivers.
    powerOffUVLight();
    LOGI("Shutdown: UV light and its power off, motor stopped");
}

// Runs once: an explicit call and the destructor may both come here. shutdown() goes first because
// it still needs the power lines that are released afterwards.
int Printer::destroy()
{
    if (m_destroyed)
        return 0;
    m_destroyed = true;
    shutdown();
    for (unsigned line : kPowerLines)
        gpioUnexport(line);
    m_temperature->close();
    m_keyMonitor->stop();
    LOGI("Destory Printer");
    return 0;
}

int Printer::openUVLight()
{
    if (!m_uvLight->lightOn()) {
        LOGE("00020001");
        return -1;
    }
    // A light that is lit already keeps the seconds it was lit.
    m_lightBook.switchedOn(lightClock());
    LOGI("Printer UVLight Is Opened");
    return 0;
}

// Whole seconds, from m_lightClock when one is set and otherwise from the system's wall clock.
long Printer::lightClock() const
{
    if (m_lightClock)
        return m_lightClock();
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<long>(now.tv_sec);
}

int Printer::closeUVLight()
{
    // A failed switch-off returns before the light book is told, so no burning time is booked for
    // a light that may still be on.
    if (!m_uvLight->lightOff()) {
        LOGW("Printer UVLight Status: %d", 0);
        LOGE("00020001");
        return -1;
    }
    const unsigned booked = m_lightBook.switchedOff(lightClock());
    // The print code also closes a light that is not lit, at the start and the end of a job.
    // Nothing is added or saved unless there are seconds to book.
    if (booked > 0) {
        MachineConfig* c = config();
        c->LightTime += booked;
        c->saveUsedTime();
    }
    LOGI("Printer UVLight Is Closed, Status: %d", 1);
    return 0;
}

bool Printer::isUVLightOpened()
{
    return m_uvLight->isLightOn();
}

void Printer::powerOnUVLight()
{
    for (unsigned line : kPowerLines)
        gpioSetValue(line, 1);
}

void Printer::powerOffUVLight()
{
    for (unsigned line : kPowerLines)
        gpioSetValue(line, 0);
}

int Printer::getLightCurrent(int* c0, int* c1, int* c2, int* c3)
{
    // The first current is required; the other three pointers may be null and are then skipped.
    if (!c0)
        return -1;
    *c0 = static_cast<int>(m_uvLight->current(0));
    if (c1)
        *c1 = static_cast<int>(m_uvLight->current(1));
    if (c2)
        *c2 = static_cast<int>(m_uvLight->current(2));
    if (c3)
        *c3 = static_cast<int>(m_uvLight->current(3));
    return 0;
}

int Printer::setLightCurrent(int c0, int c1, int c2, int c3)
{
    return m_uvLight->setCurrents(static_cast<unsigned>(c0), static_cast<unsigned>(c1), static_cast<unsigned>(c2),
                                  static_cast<unsigned>(c3));
}

int Printer::getLightFrequency()
{
    return static_cast<int>(m_uvLight->frequency());
}

int Printer::setLightFrequency(int hz)
{
    return m_uvLight->setFrequency(static_cast<unsigned>(hz));
}

// Switching on is polled up to ten times, 100 ms apart, and ends at the first success: a screen
// that needs 250 ms is seen at the third check. Switching off gets a single check after 100 ms.
// The result is -1 when the state was not confirmed.
int Printer::enableScreen(int on)
{
    m_fpga->setScreen(on ? 1 : 0);
    bool ok = false;
    if (on) {
        for (int i = 0; i < 10 && !ok; ++i) {
            msleep(100);
            ok = m_fpga->isScreenOn();
        }
    } else {
        msleep(100);
        ok = m_fpga->isScreenOff();
    }
    if (!ok) {
        LOGE("%s %s is Failed", "enableScreen", on ? "Enable" : "Disable");
        return -1;
    }
    return 0;
}

int Printer::clearPrinter()
{
    if (m_fpga) {
        m_fpga->releaseLock();
        LOGI("Clear Printer");
    }
    return 0;
}

int Printer::setDLPCorrectData(const QString& path)
{
    if (path.isEmpty())
        return -1;
    return m_projectView->setDLPCorrectData(path.toUtf8().constData());
}

// The pixels belong to the view's surface: the pointer is not to be freed and is good only while
// that surface exists. Null when there is none.
uint8_t* Printer::getMaskBuffer()
{
    cairo_surface_t* s = m_projectView->surface();
    return s ? cairo_image_surface_get_data(s) : nullptr;
}

// The length argument is not used; the view's own width and height decide how much is read, so the
// buffer must hold a picture of that size. A failed send returns before anything new is shown.
// ImageMaker calls this in its raw-buffer mode.
int Printer::transferImageData(const void* data, long long)
{
    int r = m_projectView->sendRawImage(data, m_projectView->width(), m_projectView->height());
    if (r != 0)
        return r;
    return m_projectView->showImage();
}

void Printer::setCalibrationFactor(float x, float y)
{
    m_projectView->setCalibrationFactor(x, y);
}

int Printer::getFPGAVersion(std::string& version)
{
    if (!m_fpga) {
        version = "ERR";
        return 0;
    }
    return m_fpga->getVersion(version) == -1 ? -1 : 0;
}

int Printer::upgradeFPGA(const std::string& file)
{
    // The programming tool is ours, at a fixed place; the firmware file is
    // only ever an argument of it.
    std::printf("%s\n", kFpgaTool);
    return m_fpga->upgradeGYFPGA(kFpgaTool, file);
}

int Printer::getADValues(double* led, double* prt)
{
    int a = m_temperature->getLEDADValue(led);
    int b = m_temperature->getPRTADValue(prt);
    return a * b;
}

void Printer::setIsExistUdisk(unsigned present)
{
    LOGI("setIsExistUdisk :%d", static_cast<int>(present));
    m_usbDiskPresent = present != 0;
    // The long beep warns of a stick that goes away during a print; at other times its removal is
    // just recorded.
    if (present == 0 && isPrinting())
        Singleton<KeyToneBuzzer>::instance()->beepLong();
}

bool Printer::isDoorOpen()
{
    return !m_monitor->isDoorClosed();
}

bool Printer::isKeyDoorClosed()
{
    return m_keyMonitor->isDoor1Closed() && m_keyMonitor->isDoor2Closed();
}

bool Printer::isZAtZero()
{
    // Refreshes the motor status first, so the answer does not rest on an older reading.
    m_motor->readStatus();
    return m_motor->isAtZero();
}

void Printer::setStickPath(const StickPath* stick)
{
    m_stick.store(stick);
    m_projectView->setStickPath(stick);
}

void Printer::disableMotorLocator(int disable)
{
    LOGI("%s : %s", "disableMotorLocator", disable ? "T" : "F");
    m_fpga->setMotorLocator(disable);
}

// ---------------------------------------------------------------- test images

int Printer::showTestSurface(cairo_surface_t* surface, const char* fileName)
{
    // Takes over the surface: it is destroyed at the end, so callers must neither use nor free it
    // afterwards. The flush completes pending drawing before the pixels are read. The return value
    // is that of the sending.
    cairo_surface_flush(surface);
    int r = m_projectView->sendSurface(surface);
    m_projectView->showImage();
    // Written to the stick only when one is mounted.
    const StickPath* stick = m_stick.load();
    const QString usb = stick ? stick->usbPath() : QString();
    // The name is appended straight to the stick's path, so it starts with a slash; null means no
    // copy. The sync pushes the file out to the stick before someone pulls it.
    if (fileName && !usb.isEmpty()) {
        cairo_surface_write_to_png(surface, (usb + fileName).toUtf8().constData());
        ::sync();
    }
    cairo_surface_destroy(surface);
    return r;
}

int Printer::showGridLines()
{
    MachineConfig* c = config();
    const int w = static_cast<int>(c->XRes), h = static_cast<int>(c->YRes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Ten millimetres in pixels: 1920 pixels over a width of 192 give 100. Without a width, 100
    // pixels are used. The same spacing serves both directions.
    const double spacing = c->Width > 0 ? 10.0 * w / c->Width : 100.0;
    cairo_set_line_width(cr, 2);
    // Lines go outwards in pairs from the middle, so the grid is symmetrical about the centre. At
    // 1920 pixels and a spacing of 100 they run from 960 to 1860 and 60; the limit keeps the
    // 2-pixel line inside the image.
    for (double d = 0; w / 2.0 + d < w - 2; d += spacing) {
        for (double x : {w / 2.0 + d, w / 2.0 - d}) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
    }
    for (double d = 0; h / 2.0 + d < h - 2; d += spacing) {
        for (double y : {h / 2.0 + d, h / 2.0 - d}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
    }
    cairo_stroke(cr);
    // A circle in one corner only, which makes a mirrored or turned picture recognisable.
    cairo_arc(cr, 20, 20, 10, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return showTestSurface(s, "/black.png");
}

int Printer::showABCImage(bool inverse)
{
    MachineConfig* c = config();
    const int w = static_cast<int>(c->XRes), h = static_cast<int>(c->YRes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    const double text = inverse ? 0.0 : 1.0, back = inverse ? 1.0 : 0.0;
    cairo_set_source_rgba(cr, 0, 0, 0, back);
    // The surface holds nothing but alpha, so the inverse picture writes letters of alpha 0 onto a
    // full background. The default operator would leave the background unchanged there; SOURCE
    // replaces it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, text);
    const QByteArray family = Utils::getFontFamily().toUtf8();
    cairo_select_font_face(cr, family.constData(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 100);
    // Two text blocks, each with a line between its rows: for a height of 1080 the lines lie at
    // 270 and 810, with baselines 20 above and 100 below. Showing text adds nothing to the path,
    // so the stroke after the loop draws just the two lines.
    for (double top : {h / 4.0, 3.0 * h / 4.0}) {
        cairo_move_to(cr, 20, top - 20);
        cairo_show_text(cr, "ABCDEF123456789");
        cairo_move_to(cr, 20, top + 100);
        cairo_show_text(cr, "10 11 12 13 14 15 16");
        cairo_move_to(cr, 0, top);
        cairo_line_to(cr, w, top);
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return showTestSurface(s, "/ABC.png");
}

int Printer::showTestPattern()
{
    MachineConfig* c = config();
    const int w = static_cast<int>(c->XRes), h = static_cast<int>(c->YRes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    const double r = std::min(w, h) / 4.0;
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2.0, h / 2.0, r / 2, 0, 2 * M_PI);
    cairo_stroke(cr);
    const int widths[] = {8, 6, 4, 2};
    const char* labels[] = {"8", "6", "4", "2"};
    cairo_set_font_size(cr, 24);
    for (int i = 0; i < 4; ++i) {
        // The four lines stand at the fifths of the width, at 384, 768, 1152 and 1536 for 1920
        // pixels. Each label starts 6 pixels to the right, clear of even the widest line, which
        // reaches 4 pixels from its centre.
        const double x = w * (i + 1) / 5.0;
        cairo_set_line_width(cr, widths[i]);
        cairo_move_to(cr, x, h / 10.0);
        cairo_line_to(cr, x, h * 9 / 10.0);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 6, h / 10.0 + 24);
        cairo_show_text(cr, labels[i]);
    }
    cairo_destroy(cr);
    return showTestSurface(s, "/black.png");
}

int Printer::showSpotPattern(const SpotPattern& pattern)
{
    MachineConfig* c = config();
    const int w = static_cast<int>(c->XRes), h = static_cast<int>(c->YRes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    // The pattern gives its spot diameter in millimetres, so it needs this scale: 1920 pixels over
    // a width of 192 make 10 per millimetre. Without a width, one pixel counts as one millimetre.
    const double pixelsPerMm = c->Width > 0 ? w / double(c->Width) : 1.0;
    drawSpotPattern(s, pattern, pixelsPerMm);
    LOGI("Printer Show Spot Pattern %dx%d from (%d, %d) every (%d, %d), %d mm, level %d", pattern.countX,
         pattern.countY, pattern.startX, pattern.startY, pattern.spaceX, pattern.spaceY, pattern.diameterMm,
         pattern.gray);
    return showTestSurface(s, nullptr);
}

int Printer::showStripeImage(bool inverse)
{
    MachineConfig* c = config();
    const int w = static_cast<int>(c->XRes), h = static_cast<int>(c->YRes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    // The bytes are written past cairo, which needs a flush before and a dirty mark after. Rows
    // are addressed by the stride, as cairo may pad them beyond the width.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The grey climbs from 0 to 255 and starts again every 256 columns: column 300 gets 44, or 211
    // when inverted.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[y * stride + x] = static_cast<uint8_t>(inverse ? 255 - (x & 0xFF) : (x & 0xFF));
    cairo_surface_mark_dirty(s);
    return showTestSurface(s, "/stripe.png");
}
