#pragma once

#include <functional>
#include <memory>

#include "engine/job/MachineHold.h"

class SessionMachine;

// A command-port session's hold on the machine (the gate's Session hold).
//
// Contract:
// - machineFor() gives the session's machine for one command: the hold it
//   keeps, or one taken now. When none can be had it sends the command's
//   refusal ("It's printing" while a job holds the machine, "Error Code
//   [...]" on a machine that failed to start, "It's busy" while a screen or
//   another session holds it) and gives null.
// - The hold is kept while one of its keepers lives (the light this session
//   switched on, the direct image mode); releaseIfIdle() gives it back
//   otherwise, release() in any case.
// - A session moved to another machine port gives its hold back and forgets
//   its keepers.
// - Used by the session's one reading thread only.
class SessionHold {
public:
    // Sends one logged reply.
    using Send = std::function<int(const char*)>;
    enum Keeper : unsigned {
        Light = 1u,        // M901 of this session left the light on
        DirectImage = 2u,  // the direct image mode lives
    };

    explicit SessionHold(Send send);
    ~SessionHold();

    void setPort(SessionMachine* port);
    SessionMachine* port() const { return m_port; }

    Machine* machineFor(int number);
    // The machine held now, or null.
    Machine* machine() const { return m_hold ? &m_hold->machine() : nullptr; }

    void keep(Keeper keeper, bool on);
    bool isKept(Keeper keeper) const { return (m_keepers & keeper) != 0; }
    void releaseIfIdle();
    void release();

private:
    Send m_send;
    SessionMachine* m_port = nullptr;
    unsigned m_keepers = 0;
    std::unique_ptr<MachineHold> m_hold;
};
