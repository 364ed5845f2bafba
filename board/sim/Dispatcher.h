#pragma once

// The control socket's one dispatcher: every device model registers its
// commands, its fault rules, what "clear" undoes and its part of "state".
//
// Contract:
//  - A client sends lines ("\n", a "\r" before it is dropped); each gets one
//    answer line, "ok ..." or "error ...". A client whose line grows past
//    4 KiB without an end is dropped.
//  - The first word picks the command; a word nobody registered gets
//    "error unknown command WORD". A command registered with
//    Log::LineOnOk has the whole line journalled ("control LINE") after an
//    answer that starts with "ok"; Log::Quiet commands journal what they
//    want themselves.
//  - The dispatcher's own commands:
//      ping                   "ok"
//      mark TEXT              journals "mark TEXT" (tests find their place)
//      journal DEVICE TEXT    journals "DEVICE TEXT" (the platform programs)
//      fault KIND [ARGS] [cmd=XX] [count=N]
//                             hands a fault rule to the model that registered
//                             KIND: cmd (hex, default any) and count (default
//                             1, -1 = every time) are read here, the model's
//                             check reads ARGS ("" or the error answer); an
//                             unknown KIND is "error unknown fault KIND",
//                             count=0 "error count must not be 0"
//      clear                  runs every clear hook (faults end)
//      state                  "ok " and every model's state part, in the order
//                             the parts were registered, joined by blanks
//    Their answers and journal lines are unchanged from the single-class
//    simulator; so are every model's.

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PollLoop.h"

class Journal;

class Dispatcher {
public:
    // One control line: the whole text and the words after the command.
    struct Line {
        const std::string& text;
        std::istringstream& in;
    };
    using Handler = std::function<std::string(Line& line)>;
    enum class Log { Quiet, LineOnOk };

    // A fault rule as the "fault" command gives it.
    struct Fault {
        std::string kind;
        int cmd = -1;    // the command it applies to, -1: any
        int count = 1;   // matching uses left, -1: every one
        int a = 0, b = 0;  // the kind's arguments
    };
    using FaultCheck = std::function<std::string(const std::vector<std::string>& args, Fault& fault)>;
    using FaultTake = std::function<void(const Fault& fault)>;

    explicit Dispatcher(Journal& journal);

    void command(const std::string& word, Log log, Handler handler);
    // "WORD on|off": sets flag (on for "on", off for anything else),
    // journalled as the control line.
    void switchCommand(const std::string& word, bool& flag);
    void faultKind(const std::string& kind, FaultCheck check, FaultTake take);
    void onClear(std::function<void()> clear);
    void statePart(std::function<std::string()> part);

    // The answer to one line (without its newline).
    std::string answer(const std::string& line);
    // The control socket's client handler (PollLoop::serve).
    bool onClient(PollLoop::Client& c);

    // Numbers as the commands take them: C notation (0x.. hex, 0.. octal)
    // or plain hex.
    static int number(const std::string& s);
    static int hexNumber(const std::string& s);

private:
    struct Command {
        Log log;
        Handler handler;
    };
    struct FaultRule {
        FaultCheck check;
        FaultTake take;
    };
    std::string addFault(std::istringstream& in);

    Journal& m_journal;
    std::map<std::string, Command> m_commands;
    std::map<std::string, FaultRule> m_faults;
    std::vector<std::function<void()>> m_clears;
    std::vector<std::function<std::string()>> m_state;
};
