#include "engine/job/MachineHold.h"

#include <algorithm>

#include "core/LogWrite.h"

namespace {

const char* kindName(MachineHold::Kind kind)
{
    switch (kind) {
    case MachineHold::Kind::Job:
        return "job";
    case MachineHold::Kind::Screen:
        return "screen";
    case MachineHold::Kind::Session:
        return "session";
    }
    return "?";
}

class NoMachine : public Machine {
public:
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
    int openUVLight() override { return -1; }
    int closeUVLight() override { return -1; }
    void powerOnUVLight() override {}
    void powerOffUVLight() override {}
    bool isUVLightOpened() override { return false; }
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override { *c0 = *c1 = *c2 = *c3 = 0; }
    int setLightCurrent(int, int, int, int) override { return -1; }
    int lightFrequency() override { return 0; }
    int setLightFrequency(int) override { return -1; }
    int enableScreen(int) override { return -1; }
    int showBlackImage() override { return -1; }
    int showGrayImage(unsigned) override { return -1; }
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
        *size = 0;
        return nullptr;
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

}  // namespace

Machine& noMachine()
{
    static NoMachine none;
    return none;
}

MachineHold::MachineHold(MachineGate& gate, Machine& machine, const QString& holder, Kind kind, unsigned id)
    : m_gate(gate), m_machine(machine), m_holder(holder), m_kind(kind), m_id(id)
{
}

MachineHold::~MachineHold()
{
    m_gate.giveBack(m_id);
}

MachineGate::MachineGate(Machine& machine) : m_machine(machine) {}

MachineGate::~MachineGate() = default;

std::unique_ptr<MachineHold> MachineGate::take(const QString& holder, MachineHold::Kind kind)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto heldBy = [this](MachineHold::Kind k) {
        return std::any_of(m_holds.begin(), m_holds.end(), [k](const Entry& e) { return e.kind == k; });
    };
    bool given = false;
    switch (kind) {
    case MachineHold::Kind::Job:
        given = m_holds.empty();
        break;
    case MachineHold::Kind::Screen:
        given = !heldBy(MachineHold::Kind::Job) && !heldBy(MachineHold::Kind::Session);
        break;
    case MachineHold::Kind::Session:
        given = m_holds.empty() && !m_fault;
        break;
    }
    if (!given) {
        LOGW("Machine: %s (%s) refused, held by %s", holder.toUtf8().constData(), kindName(kind),
             m_holds.empty() ? (m_fault ? "nobody (fault)" : "nobody") : m_holds.back().holder.toUtf8().constData());
        return nullptr;
    }
    const unsigned id = m_nextId++;
    m_holds.push_back(Entry{id, holder, kind});
    LOGI("Machine: %s holds the machine (%s)", holder.toUtf8().constData(), kindName(kind));
    return std::unique_ptr<MachineHold>(new MachineHold(*this, m_machine, holder, kind, id));
}

void MachineGate::giveBack(unsigned id)
{
    bool lastDriver = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = std::find_if(m_holds.begin(), m_holds.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_holds.end())
            return;
        const bool driver = it->kind != MachineHold::Kind::Job;
        LOGI("Machine: %s leaves the machine", it->holder.toUtf8().constData());
        m_holds.erase(it);
        lastDriver = driver && std::none_of(m_holds.begin(), m_holds.end(), [](const Entry& e) {
                         return e.kind != MachineHold::Kind::Job;
                     });
    }
    // A homing started by a screen ends with the last screen holding the
    // machine.
    if (lastDriver)
        m_machine.stopHoming();
}

void MachineGate::setFault()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fault = true;
}

bool MachineGate::isHeld() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_holds.empty();
}

bool MachineGate::isHeldBy(MachineHold::Kind kind) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return std::any_of(m_holds.begin(), m_holds.end(), [kind](const Entry& e) { return e.kind == kind; });
}

QString MachineGate::holder() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_holds.rbegin(); it != m_holds.rend(); ++it)
        if (it->kind != MachineHold::Kind::Job)
            return it->holder;
    return QString();
}
