#include "remote/CommHost.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Utils.h"

qint64 CommHost::freeSpace(const QString& dir) const
{
    qint64 total = 0;
    qint64 free = 0;
    if (Utils::getDiskSpace(dir.toUtf8().constData(), total, free) != 0)
        return -1;
    return free;
}

void CommHost::uploadCompleted(const QString&) {}

void CommHost::printProgress(int* current, int* total)
{
    *current = 0;
    *total = 1;
}

MachineIdentity CommHost::identity() const
{
    const MachineConfig* c = Singleton<MachineConfig>::instance();
    MachineIdentity id;
    id.type = c->MachineType.get();
    id.name = c->MachineName.get();
    id.serial = c->machineSelrial.get();
    id.width = c->Width;
    id.height = c->Height;
    id.zLength = c->ZLength;
    return id;
}

// The default machine: no devices, it records the light, the grey level
// shown last and the mask buffer it was given; everything else is refused.
class CommHost::RecordingMachine : public Machine {
public:
    std::atomic<bool> lightOn{false};
    std::atomic<unsigned> grayLevel{0};
    uint8_t* mask = nullptr;
    int maskSize = 0;

    float zPosition() override { return 0.0f; }
    float jogLimit() override { return 0.0f; }
    int moveTo(float) override { return -1; }
    int moveBy(float) override { return -1; }
    int stopMotor() override { return -1; }
    int applyDefaultSpeed() override { return -1; }
    int setSpeed(const MotorPara&) override { return -1; }
    int applyZLength() override { return -1; }
    int startHoming() override { return -1; }
    int stopHoming() override { return 0; }
    bool isHomingFinished() override { return true; }
    int openUVLight() override
    {
        lightOn.store(true);
        return 0;
    }
    int closeUVLight() override
    {
        lightOn.store(false);
        return 0;
    }
    void powerOnUVLight() override {}
    void powerOffUVLight() override {}
    bool isUVLightOpened() override { return lightOn.load(); }
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override { *c0 = *c1 = *c2 = *c3 = 0; }
    int setLightCurrent(int, int, int, int) override { return 0; }
    int lightFrequency() override { return 0; }
    int setLightFrequency(int) override { return -1; }
    int enableScreen(int) override { return 0; }
    int showBlackImage() override { return -1; }
    int showGrayImage(unsigned level) override
    {
        grayLevel.store(level);
        return 0;
    }
    int showTestPattern() override { return -1; }
    int showSpotPattern(const SpotPattern&) override { return -1; }
    int showSvgImage(const std::string&) override { return -1; }
    int decodeImageShow(const std::string&, int) override { return -1; }
    int showGridLines() override { return -1; }
    int showABCImage(bool) override { return -1; }
    void showMidpointImage() override {}
    void show280PointImage() override {}
    int showImageFile(const QString&) override { return -1; }
    int transferImage(const void*, long long) override { return -1; }
    uint8_t* maskBuffer(int* size) override
    {
        *size = mask ? maskSize : 0;
        return mask;
    }
    std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t*, int) override { return nullptr; }
    int setLightCorrection(const QString&) override { return -1; }
    int getADValues(double* led, double* prt) override
    {
        *led = *prt = 0.0;
        return -1;
    }
    int upgradeFPGA(const QString&) override { return -1; }
    int modelInfo(const QString&, ModelInfo*) override { return -1; }
};

CommHost::CommHost() : m_machine(std::make_unique<RecordingMachine>()), m_gate(std::make_unique<MachineGate>(*m_machine))
{
}

CommHost::~CommHost() = default;

std::unique_ptr<MachineHold> CommHost::holdMachine(const QString& holder)
{
    if (!startFault().isEmpty())
        return nullptr;
    return m_gate->take(holder, MachineHold::Kind::Session);
}

std::unique_ptr<MachineHold> CommHost::holdAsScreen(const QString& holder)
{
    return m_gate->take(holder, MachineHold::Kind::Screen);
}

bool CommHost::isUVLightOpened() const
{
    return m_machine->lightOn.load();
}

void CommHost::storeLightCurrents(int c0, int c1, int c2, int c3)
{
    m_currents[0].store(c0);
    m_currents[1].store(c1);
    m_currents[2].store(c2);
    m_currents[3].store(c3);
}

unsigned CommHost::lastGrayLevel() const
{
    return m_machine->grayLevel.load();
}

void CommHost::lightCurrents(int out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_currents[i].load();
}

void CommHost::setMaskBuffer(uint8_t* buffer, int size)
{
    m_machine->mask = buffer;
    m_machine->maskSize = size;
}

QString MachineCommHost::modelDir() const
{
    return Singleton<PathManager>::instance()->get(PATH_MODEL);
}

void MachineCommHost::uploadCompleted(const QString& path)
{
    if (!path.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive))
        return;
    if (!Utils::checkSvgxFile(path)) {
        LOGW("Uploaded file is incomplete, no thumbnail: %s", path.toUtf8().constData());
        return;
    }
    if (Utils::extractThumb(path) != 0)
        LOGW("No thumbnail from the uploaded file: %s", path.toUtf8().constData());
}

int MachineCommHost::xRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->XRes);
}

int MachineCommHost::yRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->YRes);
}

int CommHost::yRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->YRes);
}

StandaloneCommHost::StandaloneCommHost(const QString& modelDir, int xRes) : m_modelDir(modelDir), m_xRes(xRes) {}
