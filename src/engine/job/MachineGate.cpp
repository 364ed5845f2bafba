/*
 * Keeps the list of current holders and hands out holds that take themselves off it when
 * destroyed. take() tests the rules and adds the entry under one lock, so two threads cannot both
 * win an exclusive hold. The entry's id travels in the hold and comes back through giveBack(),
 * which also ends a homing when no screen or session is left.
 */
#include "engine/job/MachineHold.h"

#include <algorithm>

#include "core/LogWrite.h"
#include "engine/job/NullMachine.h"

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


}  // namespace

Machine& noMachine()
{
    // Built on the first call and shared by later callers; as a static it stays valid for gates
    // that keep the reference.
    static NullMachine none;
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
    // Reads m_holds directly because the lock is already taken; isHeldBy() would lock the same
    // non-recursive mutex again.
    const auto heldBy = [this](MachineHold::Kind k) {
        return std::any_of(m_holds.begin(), m_holds.end(), [k](const Entry& e) { return e.kind == k; });
    };
    bool given = false;
    switch (kind) {
    case MachineHold::Kind::Job:
        // The fault is not tested for a job here; JobRules::check() refuses that start before a
        // hold is asked for.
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
    // An id, not a position or a name, identifies the entry: positions shift on erase, and two
    // holds may carry the same name.
    const unsigned id = m_nextId++;
    m_holds.push_back(Entry{id, holder, kind});
    LOGI("Machine: %s holds the machine (%s)", holder.toUtf8().constData(), kindName(kind));
    // The constructor is private to the gate, which std::make_unique could not call.
    return std::unique_ptr<MachineHold>(new MachineHold(*this, m_machine, holder, kind, id));
}

void MachineGate::giveBack(unsigned id)
{
    // Decided under the lock but acted on after it, because stopHoming() waits for the homing
    // thread and would block the other gate calls meanwhile.
    bool lastDriver = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = std::find_if(m_holds.begin(), m_holds.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_holds.end())
            return;
        // Read before the erase, which invalidates the iterator. With screens A and B open, A
        // leaving gives lastDriver false and B leaving gives true.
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
    // Entries are appended, so walking backwards meets the newest holder first.
    for (auto it = m_holds.rbegin(); it != m_holds.rend(); ++it)
        if (it->kind != MachineHold::Kind::Job)
            return it->holder;
    return QString();
}
