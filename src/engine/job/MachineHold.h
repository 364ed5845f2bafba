#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include "engine/job/Machine.h"

class MachineGate;

// A hold on the machine, by a named holder: the only way to its Machine.
// Holds are handed out by the machine's gate (below), which the print-job
// service owns: a job holds the machine while it runs, a tool screen or the
// single-layer test for its life, a command-port session while it is in
// light or direct-image mode. Giving the hold back (destroying it) is all a
// holder does at its end; it never switches off what another holder lit.
class MachineHold {
public:
    enum class Kind {
        Job,      // a print job, from its start until its end is booked
        Screen,   // a tool screen or the single-layer test
        Session,  // a command-port session in light or direct-image mode
    };

    ~MachineHold();
    MachineHold(const MachineHold&) = delete;
    MachineHold& operator=(const MachineHold&) = delete;

    Machine& machine() const { return m_machine; }
    const QString& holder() const { return m_holder; }
    Kind kind() const { return m_kind; }

private:
    friend class MachineGate;
    MachineHold(MachineGate& gate, Machine& machine, const QString& holder, Kind kind, unsigned id);

    MachineGate& m_gate;
    Machine& m_machine;
    QString m_holder;
    Kind m_kind;
    unsigned m_id;
};

// Who may hold the machine, and who holds it now. Any thread.
//
// - A job's hold is given only while nothing else holds the machine; while
//   it lives no other hold is given.
// - A screen's hold is given unless a job or a command-port session holds
//   the machine; screens opened over one another hold it together. It is
//   given on a machine that failed to start as well (the factory screens
//   program the FPGA; the machine itself refuses its other devices).
// - A session's hold is given only while nothing holds the machine and
//   start-up left no fault.
// - When the last screen or session hold goes, a homing one of them started
//   is ended.
// The gate outlives every hold it gave.
class MachineGate {
public:
    explicit MachineGate(Machine& machine);
    ~MachineGate();

    // A hold for holder, or null when the rules above refuse it.
    std::unique_ptr<MachineHold> take(const QString& holder, MachineHold::Kind kind);
    // Start-up left a device fault: no session holds the machine from then on.
    void setFault();

    bool isHeld() const;
    bool isHeldBy(MachineHold::Kind kind) const;
    // The newest holder other than a job, "" when none.
    QString holder() const;

    // Reads that change nothing need no hold.
    bool isLightOn() const { return m_machine.isUVLightOpened(); }
    int modelInfo(const QString& path, ModelInfo* info) const { return m_machine.modelInfo(path, info); }

private:
    friend class MachineHold;
    void giveBack(unsigned id);

    struct Entry {
        unsigned id;
        QString holder;
        MachineHold::Kind kind;
    };
    Machine& m_machine;
    mutable std::mutex m_lock;
    std::vector<Entry> m_holds;  // oldest first
    unsigned m_nextId = 1;
    bool m_fault = false;
};

// A machine without devices (a print-job service built without one): every
// command is refused, every reading is 0.
Machine& noMachine();
