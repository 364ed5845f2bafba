#pragma once

#include <atomic>
#include <string>

#include <QString>

// The client of the system-call helper: a root process that runs command
// lines for the program behind the FIFOs "/tmp/fifo_syscall_in" (the
// command) and "/tmp/fifo_syscall_out" (its 4-byte status), and the writer
// of the manager FIFO "/project/bin/FIFO_MGR".
//
// Only FIFOs that root owns are used (created with mode 0600 when missing,
// never through a link), so nobody else can take a command or answer in the
// helper's place. One exchange at a time in the whole process, whatever the
// number of clients; a caller waits its turn. Any thread; the calls block.
class SystemCallHelper {
public:
    // Runs one command line through the helper and returns the status it
    // answers (0: success), or -1 with the ERRO line
    // "ipcSystem, <step>: <reason>" when the exchange fails: the helper did
    // not take the command within the pick-up limit, the pipes are not
    // root's FIFOs, the answer is short or did not come within the answer
    // limit. An answer still owed to an exchange that gave up is dropped,
    // never read as the answer to a later command.
    int ipcSystem(const std::string& cmd);
    // How long ipcSystem waits for the helper to take a command, and for the
    // answer after that (defaults 5 s and 120 s).
    void setHelperTimeouts(int pickupMs, int answerMs);
    // Writes one command to the manager FIFO (no answer): 0, or -1 when
    // nobody reads it within the pick-up limit.
    int writeFifoMgr(const QString& command);

private:
    std::atomic<int> m_helperPickupMs{5000};
    std::atomic<int> m_helperAnswerMs{120000};
};
