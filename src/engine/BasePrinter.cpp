/*
 * Runs print jobs and passes manual motor and image commands on to the hardware classes. print()
 * opens and checks a file with one of two readers, estimates its time, fills the progress and job
 * record and hands the work to the print thread; prepareNextLayer() and sendPreparedLayer() then
 * bring layers from the reader to the projection view, and resetJob() drops the readers again.
 * m_progressLock guards the progress and the start time, m_recordLock the last job's record and
 * the file name. Where both are needed, m_recordLock is taken first.
 */
#include "engine/BasePrinter.h"

#include <algorithm>

#include <climits>
#include <cmath>
#include <cstring>

#include <QFileInfo>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"
#include "engine/PrintThread.h"
#include "engine/drivers/PrinterMonitor.h"
#include "engine/ProjectView.h"
#include "core/Singleton.h"
#include "engine/files/PrintFiles.h"

namespace {

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

bool endsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// A time estimate as whole seconds: negative or not-a-number is 0, more
// than an int holds is INT_MAX.
int clampSeconds(double seconds)
{
    // Written as a negated test because a comparison with not-a-number is false: "seconds <= 0"
    // would let it through to the cast.
    if (!(seconds > 0))
        return 0;
    // Casting a double beyond the range of int is undefined, so the limit is tested before the
    // cast.
    if (seconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(seconds);
}

// Only the whole-second fields are subtracted: from 10.9 s to 12.1 s gives 2.
int secondsSince(const struct timeval& from)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int>(now.tv_sec - from.tv_sec);
}

// The work record of a ".svgx" file: its model record (the work record
// carries no slice time) and the machine's printing parameters.
PrintWorkPara svgxWorkPara(const SvgPrintParams& p)
{
    PrintWorkPara w;
    w.model = p.model;
    w.model.sliceTime.clear();
    w.printingPara = config()->printingPara;
    return w;
}

}  // namespace

BasePrinter::BasePrinter() = default;

BasePrinter::~BasePrinter()
{
    m_svgxReader.reset();
    m_qslReader.reset();
    LOGI("Leave BasePrinter");
}

// Seconds from fromLayer to the end of the job. A layer time of zero or more is simply multiplied
// by the layers left: 12 s with 100 layers from layer 40 gives 720 s. A negative one, as
// resetJob() sets it, selects the calculation from the exposure and waiting times.
int BasePrinter::estimate(const PrintWorkPara& w, int fromLayer)
{
    float s = getLayerSeconds();
    const long n = w.model.layerCount;
    if (s >= 0)
        return clampSeconds(static_cast<double>(s) * static_cast<double>(n - fromLayer));
    // Splits the layers left into bottom, transition and normal ones. With n = 100, b = 5 and t =
    // 10, layer 3 leaves 2, 10 and 85, layer 8 leaves 0, 7 and 85, and layer 20 leaves 0, 0 and
    // 80.
    const long b = w.model.attachLayer, t = w.model.buildInLayer, a = fromLayer;
    long bottom, transition, normal;
    if (a <= b) {
        bottom = b - a;
        transition = t;
        normal = n - b - t;
    } else if (a <= b + t) {
        bottom = 0;
        transition = b + t - a;
        normal = n - b - t;
    } else {
        bottom = 0;
        transition = 0;
        normal = n - a;
    }
    // A model with fewer layers than b + t gives a negative count here, which would take time off
    // the sum.
    if (normal < 0)
        normal = 0;
    const PrintingPara& p = w.printingPara;
    // The model's exposure times are in milliseconds, the sum is in seconds.
    const double attach = w.model.attachTime / 1000.0, base = w.model.baseTime / 1000.0;
    // Each layer left costs the movement and the three waits, whatever its phase; only the
    // exposure differs between the phases.
    double sum = (bottom + normal + transition) *
                     (getMoveSeconds() + (p.SettleTime + p.ReleaseTime + p.BreatheTime) / 1000.0) +
                 attach * bottom + base * normal;
    // The transition exposures fall in equal steps from attach towards base. Two layers with
    // attach 30 s and base 10 s take 30 + 20 = 50 s, and the formula gives 10 * 2 + 3 * 20 / 2 =
    // 50.
    if (transition > 0)
        sum += base * transition + (transition + 1) * (attach - base) / 2.0;
    return clampSeconds(sum);
}

// Returns the result of the thread's setup(), -2 when a ".qsl" file does not fit the machine's
// resolution, and -1 for the other refusals made here. A refused file's reader is dropped at once,
// so that getSvgParams() and the layer functions do not find it.
int BasePrinter::print(const QString& path)
{
    LOGI("Start Print File (%s)", path.toUtf8().constData());
    // The readers belong to the running job's threads: a second job is
    // refused instead of pulling them away.
    if (m_printThread->isRunning()) {
        LOGE("Print Job Is Running");
        return -1;
    }
    // Both go, whatever the new file's type: prepareNextLayer() asks the ".svgx" reader first, so
    // one left over would win over a new ".qsl" reader.
    m_svgxReader.reset();
    m_qslReader.reset();
    MachineConfig* c = config();
    PrintWorkPara work;
    if (endsWith(path, ".svgx")) {
        m_svgxReader.reset(new SvgParser(path.toUtf8().constData(), 4048));
        if (m_svgxReader->open() != 0) {
            LOGE("Parse File(%s) failed.", path.toUtf8().constData());
            m_svgxReader.reset();
            return -1;
        }
        if (m_svgxReader->params().model.layerCount == 0) {
            LOGE("Invalid Layer Count (0)");
            m_svgxReader.reset();
            return -1;
        }
        // A file cut short (its SVG end is missing) would home and then fail
        // at a layer it does not have.
        if (!PrintFiles::checkSvgxFile(path)) {
            LOGE("Print File Incomplete (%s)", path.toUtf8().constData());
            m_svgxReader.reset();
            return -1;
        }
        // Layer groups are numbered from 0; prepareNextLayer() holds each group it reads against
        // this counter.
        m_nextSvgLayer = 0;
        work = svgxWorkPara(m_svgxReader->params());
    } else if (endsWith(path, ".qsl")) {
        m_qslReader.reset(new PrintFileParser);
        m_qslReader->setMachineResolution(static_cast<int>(c->XRes), static_cast<int>(c->YRes));
        m_qslReader->setMachinePrintingPara(c->printingPara);
        if (m_qslReader->checkFile(path.toUtf8().constData(), true) != 0) {
            LOGI("%s: H %d", "int BasePrinter::print(const QString&)", 82);
            m_qslReader.reset();
            return -1;
        }
        // A resolution mismatch has its own result, so the caller can tell it from a damaged file.
        // getModelInfo() does not make this check and still describes such a file.
        if (m_qslReader->checkResolution(static_cast<int>(c->XRes), static_cast<int>(c->YRes)) != 0) {
            LOGE("Machine Res(%i*%i)", static_cast<int>(c->XRes), static_cast<int>(c->YRes));
            m_qslReader.reset();
            return -2;
        }
        // A file whose layers the renderer cannot decode would home and then
        // fail at its first layer: refuse it before anything moves.
        if (!m_qslReader->isDecodable()) {
            LOGE("Unsupported Layer Format (%u)", static_cast<unsigned>(m_qslReader->header().comprFormat));
            m_qslReader.reset();
            return -1;
        }
        work = m_qslReader->workPara();
        if (work.model.layerCount == 0) {
            LOGE("Invalid Layer Count (0)");
            m_qslReader.reset();
            return -1;
        }
    } else {
        {
            std::lock_guard<std::mutex> lock(m_recordLock);
            m_printFileName.clear();
        }
        LOGE("Invalid Print File Type (%s)\n", path.toUtf8().constData());
        return -1;
    }
    // The estimate for the whole job also becomes the first remaining time below.
    work.model.printTime = estimate(work, 0);
    {
        // The start time is set under the same lock because progressSnapshot(), endJobRecord() and
        // resetJob() read it there.
        std::lock_guard<std::mutex> lock(m_progressLock);
        m_progress.currentLayer = 0;
        m_progress.elapsedSeconds = 0;
        m_progress.totalLayers = static_cast<int>(work.model.layerCount);
        m_progress.remainingSeconds = static_cast<float>(work.model.printTime);
        gettimeofday(&m_startTime, nullptr);
    }
    const QString fileName = QFileInfo(path).fileName();
    // Called before the lock below is taken: it locks m_recordLock itself, and a std::mutex must
    // not be locked twice by one thread.
    beginJobRecord(fileName.toUtf8().constData(), static_cast<int>(work.model.layerCount));
    {
        std::lock_guard<std::mutex> lock(m_recordLock);
        m_printFileName = fileName;
    }
    // Comes last, so the reader, the progress and the job record are complete when the thread gets
    // its work.
    return m_printThread->setup(work);
}

// Describes a file without starting it. The readers are local, so those of a running job are not
// disturbed. The defaults are set before parsing: a refused file gives -1 with a layer height of
// 0.05 and zero volume, layers and time.
int BasePrinter::getModelInfo(const QString& path, ModelInfo* info)
{
    if (!info)
        return -1;
    info->layerHeight = 0.05f;
    info->volume = 0;
    info->layerCount = 0;
    info->printTime = 0;
    if (endsWith(path, ".svgx")) {
        SvgParser reader(path.toUtf8().constData(), 2024);
        if (reader.open() != 0) {
            LOGE("Parse File(%s) failed.", path.toUtf8().constData());
            return -1;
        }
        if (reader.params().model.layerCount == 0)
            return -1;
        if (!PrintFiles::checkSvgxFile(path)) {
            LOGE("Print File Incomplete (%s)", path.toUtf8().constData());
            return -1;
        }
        PrintWorkPara w = svgxWorkPara(reader.params());
        // svgxWorkPara() clears the slice time, but here it belongs to the answer, so it is
        // fetched from the reader again.
        w.model.sliceTime = reader.params().model.sliceTime;
        w.model.printTime = estimate(w, 0);
        // Only the file's own fields (the projection factors stay preset).
        const float ax = info->projectionAdjustX, ay = info->projectionAdjustY;
        *info = w.model;
        // The assignment above replaced the whole record, so the caller's two factors are put
        // back.
        info->projectionAdjustX = ax;
        info->projectionAdjustY = ay;
        return 0;
    }
    if (endsWith(path, ".qsl")) {
        PrintFileParser reader;
        reader.setMachinePrintingPara(config()->printingPara);
        if (reader.checkFile(path.toUtf8().constData(), true) != 0) {
            LOGE("Parse File(%s) failed.", path.toUtf8().constData());
            return -1;
        }
        PrintWorkPara w = reader.workPara();
        if (w.model.layerCount == 0) {
            LOGE("Invalid Layer Count (0)");
            return -1;
        }
        w.model.printTime = estimate(w, 0);
        *info = w.model;
        return 0;
    }
    return -1;
}

// Accepted only in status Printing. Until the status becomes Paused, isPausing() tells that the
// request is under way.
int BasePrinter::pausePrint()
{
    if (m_status != PrintStatusPrinting) {
        LOGI("Printer Pause Print failed");
        return -1;
    }
    LOGI("Printer Pause Print");
    return m_printThread->pause();
}

int BasePrinter::resumePrint()
{
    if (m_status != PrintStatusPaused) {
        LOGI("Printer Resume Print failed");
        return -1;
    }
    LOGI("Printer Resume Print");
    return m_printThread->resume();
}

// Works while printing and while paused; in any other status, homing included, it gives -1.
int BasePrinter::abortPrint()
{
    if (m_status != PrintStatusPrinting && m_status != PrintStatusPaused) {
        LOGI("Printer Abort Print failed");
        return -1;
    }
    LOGI("Printer Abort Print");
    return m_printThread->cancel();
}

// The result may be null, when the thread has no exit value; the log then shows -1.
const char* BasePrinter::getErrorCode()
{
    const char* code = m_printThread->printExitValue();
    if (code)
        LOGI("%s ,results(%s)", "printExitValue", code);
    else
        LOGI("%s ,results(%d)", "printExitValue", -1);
    LOGI("PrintThread Is Live(%s)", m_printThread->isAlive() ? "true" : "false");
    return code;
}

void BasePrinter::setPrintStatus(const PrintStatus& status)
{
    // exchange() stores the new status and yields the old one in a single step, so a change is
    // logged once even when several threads set the status; setting the same value again logs
    // nothing.
    if (m_status.exchange(status) != status)
        LOGI("PrintStatus (%i)", status);
}

// During a job the figures are worked out again when the layer changes, so elapsed and remaining
// time stand still within a layer. While the stored layer is 0 they are renewed on each call.
PrintProgress BasePrinter::progressSnapshot()
{
    std::lock_guard<std::mutex> lock(m_progressLock);
    const int status = m_status.load();
    if (status == PrintStatusPrinting || status == PrintStatusPaused) {
        const int cur = m_printThread->getLayer();
        if (cur < 0) {
            // Homing, or the loop has just ended: the last figures stand (a
            // job's layer count never drops back to 0 at its end); once the
            // job is cleared it reads as none.
            if (m_progress.currentLayer < 0 || m_progress.totalLayers <= 0) {
                // Turns the cleared figures of resetJob(), layer -1 of 0, into 0 of 1, so the
                // total handed out is not zero.
                m_progress.currentLayer = 0;
                m_progress.totalLayers = 1;
            }
        } else if (cur != m_progress.currentLayer || m_progress.currentLayer == 0) {
            m_progress.currentLayer = cur;
            PrintWorkPara w = m_printThread->workParaCopy();
            m_progress.totalLayers = static_cast<int>(w.model.layerCount);
            m_progress.elapsedSeconds = static_cast<float>(secondsSince(m_startTime));
            m_progress.remainingSeconds = static_cast<float>(estimate(w, cur));
        }
    } else {
        m_progress.currentLayer = 0;
        m_progress.totalLayers = 1;
    }
    return m_progress;
}

PrintProgress* BasePrinter::getPrintProgress()
{
    // Callers keep the pointer and read it later (timers, sessions): each
    // thread gets its own copy, so no one reads what another thread writes.
    thread_local PrintProgress copy;
    // The next call on the same thread overwrites this copy, and the pointer must not outlive the
    // thread.
    copy = progressSnapshot();
    return &copy;
}

QString BasePrinter::getPrintFileName() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_printFileName;
}

void BasePrinter::setPrintMode(int mode)
{
    // Modes above 3 are stored as 3: 7 becomes 3, 2 stays 2.
    m_printMode = mode < 3 ? mode : 3;
    LOGI("Printer Set Print Mode(%i)", m_printMode);
}

// Points into the shared configuration: a change made through it also reaches later estimates and
// jobs.
PrintingPara* BasePrinter::getPrintingPara()
{
    return &config()->printingPara;
}

// Null unless a ".svgx" reader is open. The record belongs to that reader, so the next print() or
// resetJob() ends the pointer's life.
const SvgPrintParams* BasePrinter::getSvgParams() const
{
    return m_svgxReader ? &m_svgxReader->params() : nullptr;
}

PrintJobRecord BasePrinter::getLastJob() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_lastJob;
}

void BasePrinter::beginJobRecord(const std::string& fileName, int total)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    // The serial outlives the clearing of the record. Only endJobRecord() raises it, so a changed
    // serial tells a watcher that a job has ended.
    unsigned serial = m_lastJob.serial;
    m_lastJob = PrintJobRecord();
    m_lastJob.serial = serial;
    m_lastJob.ending = PrintJobRecord::Running;
    m_lastJob.fileName = fileName;
    m_lastJob.totalLayers = total;
}

void BasePrinter::noteLayer(int layer)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_lastJob.lastLayer = layer;
}

void BasePrinter::endJobRecord(PrintJobRecord::Ending ending, int lastLayer, const std::string& code)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_lastJob.ending = ending;
    m_lastJob.lastLayer = lastLayer;
    m_lastJob.errorCode = code;
    {
        // Taken while m_recordLock is held. Code that takes the two locks in the opposite order
        // could deadlock with this function.
        std::lock_guard<std::mutex> progressLock(m_progressLock);
        m_lastJob.elapsedSeconds = secondsSince(m_startTime);
    }
    // Raised under the same lock as the other fields, so getLastJob() cannot return the new serial
    // with an unfinished record.
    ++m_lastJob.serial;
}

bool BasePrinter::isPrinting() const
{
    return m_status == PrintStatusPrinting || m_status == PrintStatusPaused;
}

bool BasePrinter::isPausing() const
{
    return m_status == PrintStatusPrinting && m_printThread->isPauseRequested();
}

// The status alone is not enough: the thread must also have reached step 11 with the pause request
// still standing.
bool BasePrinter::isPaused() const
{
    return m_status == PrintStatusPaused && m_printThread->getStep() == 11 && m_printThread->isPauseRequested();
}

bool BasePrinter::isAborting() const
{
    return m_status == PrintStatusPrinting && m_printThread->getStep() == 14;
}

// Ready is also the status that startHoming() leaves behind, so the thread's step and layer are
// tested as well.
bool BasePrinter::isPrintFinished() const
{
    return m_status == PrintStatusReady && m_printThread->getStep() == 9 && m_printThread->getLayer() == -1;
}

// Prepares a layer and shows it at once. When preparing fails, its result is returned and nothing
// is sent; with no file open there is nothing to do, which counts as success.
int BasePrinter::setNextLayerData()
{
    if (!m_svgxReader && !m_qslReader) {
        LOGI("%s: H %d", "int BasePrinter::setNextLayerData()", 410);
        return 0;
    }
    int r = prepareNextLayer();
    if (r != 0)
        return r;
    return sendPreparedLayer();
}

int BasePrinter::prepareNextLayer()
{
    if (m_svgxReader) {
        std::string layer = m_svgxReader->getNextLayer();
        // An empty text and the read-error marker are not layer groups, so they skip the number
        // check and go to prepareSvg() as they are.
        if (!layer.empty() && layer != SvgParser::kReadError) {
            // Layers are exposed in their file order: a missing or damaged
            // group must not let the next one take its place.
            const int number = SvgParser::layerNumber(layer);
            // If layer 7 is due and the next group is 8, the result is -1 instead of layer 8 being
            // exposed in the place of 7.
            if (number != m_nextSvgLayer) {
                LOGE("Layer %d missing or damaged in the print file (next group: %d)", m_nextSvgLayer, number);
                return -1;
            }
            ++m_nextSvgLayer;
        }
        return m_projectView->prepareSvg(layer);
    }
    if (m_qslReader) {
        int n;
        {
            // updateWorkPara() reads the work record from the same reader under this lock, so it
            // cannot run while the reader moves on to the next layer.
            std::lock_guard<std::mutex> lock(m_readerLock);
            n = m_qslReader->nextPrintParam();
        }
        if (n < 0)
            return -1;
        const std::string& data = m_qslReader->getLayerData(n);
        if (data.empty())
            return -1;
        return m_projectView->prepareLayer(data, static_cast<ComprFormat>(m_qslReader->header().comprFormat));
    }
    return 0;
}

int BasePrinter::sendPreparedLayer()
{
    // Having nothing prepared is not an error, so the call may follow any prepareNextLayer().
    if (!m_projectView->hasPrepared())
        return 0;
    m_projectView->sendPrepared();
    m_projectView->showImage();
    return 0;
}

int BasePrinter::updateWorkPara(PrintWorkPara& para)
{
    // A ".svgx" job keeps the parameters print() gave it; only a ".qsl" reader supplies new ones
    // during the job.
    if (m_svgxReader)
        return 0;
    if (m_qslReader) {
        // The reader's record replaces para as a whole, so the caller's reserved value is saved
        // here and put back afterwards.
        unsigned reserved = para.printingPara.reserved;
        std::lock_guard<std::mutex> lock(m_readerLock);
        para = m_qslReader->workPara();
        para.printingPara.reserved = reserved;
        return 0;
    }
    LOGI("%s: H %d", "int BasePrinter::updateWorkPara(PrintWorkPara&)", 435);
    return 0;
}

int BasePrinter::showImage()
{
    return m_projectView->showImage();
}

// Frees what the job held, so no thread may still be reading layers when it runs. The last job's
// record is left alone, and getLastJob() can still report it.
void BasePrinter::resetJob()
{
    m_svgxReader.reset();
    m_qslReader.reset();
    m_projectView->releaseJobBuffers();
    {
        std::lock_guard<std::mutex> lock(m_progressLock);
        // Layer -1 with a total of 0 marks a cleared job; progressSnapshot() recognises it and
        // reports 0 of 1.
        m_progress.currentLayer = -1;
        m_progress.elapsedSeconds = 0;
        m_progress.remainingSeconds = 0;
        m_progress.totalLayers = 0;
        m_finalElapsed = secondsSince(m_startTime);
    }
    // A negative layer time sends estimate() back to its own calculation for the next job.
    setLayerSeconds(-1);
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_printFileName.clear();
}

// With updateStatus the status ends as Ready even when homing failed, so only the result tells the
// outcome. Without it the status is not touched.
int BasePrinter::startHoming(int a, int b, bool updateStatus)
{
    LOGI("Printer Start Homing ...");
    int r;
    if (updateStatus) {
        setPrintStatus(PrintStatusHoming);
        r = m_motor->downHoming(a, b);
        setPrintStatus(PrintStatusReady);
    } else {
        r = m_motor->downHoming(a, b);
    }
    // Only a homing that reached its end set the counter to 0 on the switch;
    // one that failed or was stopped leaves the platform unhomed.
    if (r == 0)
        m_homingRequired = false;
    return r;
}

int BasePrinter::move(float mm, bool relative, bool wait)
{
    LOGI("Move(%fmm), relative(%s), wait(%s)", mm, relative ? "Y" : "N", wait ? "Y" : "N");
    // setUSC() takes wait before relative, the reverse of this function's order; swapping them
    // would still compile.
    return m_motor->setUSC(mm, wait ? 1 : 0, relative ? 1 : 0);
}

int BasePrinter::stopMotor()
{
    return m_motor->stop();
}

int BasePrinter::setMotorSpeed(const MotorPara& para)
{
    return m_motor->setSpeed(para);
}

int BasePrinter::getZPosition(float* mm)
{
    return m_motor->getValue(mm);
}

float BasePrinter::getZLimit()
{
    return m_motor->getZLimit();
}

// The smaller of the motor's limit and the configured axis length: 155 and 150 give 150.
float BasePrinter::jogLimit()
{
    return std::min(getZLimit(), config()->ZLength);
}

int BasePrinter::applyZLength()
{
    return 0;
}

int BasePrinter::zeroZ()
{
    m_motor->zero();
    return 0;
}

int BasePrinter::showGrayImage(unsigned level)
{
    LOGI("Printer Show Gray Image, Level (%i)", static_cast<int>(level));
    // Levels 0 to 255 fill the whole image with one grey. Anything larger, including a negative
    // number turned unsigned, sends the view's present surface instead.
    if (level < 256)
        return m_projectView->fillImage(static_cast<int>(level));
    m_projectView->sendImageData(m_projectView->surface());
    return m_projectView->showImage();
}

int BasePrinter::showBlackImage()
{
    return m_projectView->fillBlack();
}

int BasePrinter::showImageFile(const QString& path, int unused)
{
    int r = m_projectView->loadImageData(path.toUtf8().constData(), unused);
    // A file that does not load ends here with the loader's result, before showImage() is called.
    if (r != 0)
        return r;
    return m_projectView->showImage();
}

int BasePrinter::showSvgImage(const std::string& svg)
{
    return m_projectView->renderSvg(svg);
}

int BasePrinter::decodeImageShow(const std::string& data, ComprFormat format)
{
    return m_projectView->decodeImageShow(data, format);
}
