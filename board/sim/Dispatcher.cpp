/*
 * Maps the first word of a control line to a registered handler and returns that handler's answer.
 * onClient cuts lines from a client's buffer, answer runs the handler and journals, and addFault
 * splits a fault line into its common and its kind-specific parts before handing it to the kind's
 * owner. Handlers, fault rules, clear hooks and state parts are stored callbacks, so whatever they
 * capture must live as long as lines can arrive.
 */
#include "Dispatcher.h"

#include <algorithm>
#include <cstdlib>

#include "core/BusSocket.h"
#include "Journal.h"

Dispatcher::Dispatcher(Journal& journal) : m_journal(journal)
{
    command("ping", Log::Quiet, [](Line&) { return std::string("ok"); });
    command("mark", Log::Quiet, [this](Line& l) {
        std::string rest;
        std::getline(l.in, rest);
        // getline keeps the blank after the command word, so the text starts one character in;
        // with an empty rest the pointer stays on the terminating zero.
        m_journal.write("mark", "%s", rest.c_str() + (rest.empty() ? 0 : 1));
        return std::string("ok");
    });
    command("journal", Log::Quiet, [this](Line& l) {
        std::string device, rest;
        l.in >> device;
        std::getline(l.in, rest);
        if (device.empty())
            return std::string("error journal DEVICE TEXT");
        m_journal.write(device.c_str(), "%s", rest.c_str() + (rest.empty() ? 0 : 1));
        return std::string("ok");
    });
    command("fault", Log::LineOnOk, [this](Line& l) { return addFault(l.in); });
    command("clear", Log::LineOnOk, [this](Line&) {
        for (const auto& clear : m_clears)
            clear();
        return std::string("ok");
    });
    command("state", Log::Quiet, [this](Line&) {
        std::string s = "ok";
        for (const auto& part : m_state)
            s += " " + part();
        return s;
    });
}

int Dispatcher::number(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); }

int Dispatcher::hexNumber(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 16)); }

void Dispatcher::command(const std::string& word, Log log, Handler handler)
{
    // Registering a word again replaces its handler, and that holds for the constructor's own
    // commands too.
    m_commands[word] = Command{log, std::move(handler)};
}

void Dispatcher::switchCommand(const std::string& word, bool& flag)
{
    // The flag is held by reference and written when the command runs, so it must outlive this
    // registration.
    command(word, Log::LineOnOk, [&flag](Line& l) {
        std::string t;
        l.in >> t;
        flag = t == "on";
        return std::string("ok");
    });
}

void Dispatcher::faultKind(const std::string& kind, FaultCheck check, FaultTake take)
{
    m_faults[kind] = FaultRule{std::move(check), std::move(take)};
}

void Dispatcher::onClear(std::function<void()> clear) { m_clears.push_back(std::move(clear)); }

void Dispatcher::statePart(std::function<std::string()> part) { m_state.push_back(std::move(part)); }

std::string Dispatcher::addFault(std::istringstream& in)
{
    Fault fault;
    in >> fault.kind;
    std::vector<std::string> args;
    std::string t;
    while (in >> t) {
        // cmd= and count= may stand anywhere after the kind: "late 5 cmd=26 count=2" gives the
        // argument "5", command 0x26 and count 2.
        if (t.rfind("cmd=", 0) == 0)
            fault.cmd = hexNumber(t.substr(4));
        else if (t.rfind("count=", 0) == 0)
            fault.count = number(t.substr(6));
        else
            args.push_back(t);
    }
    auto rule = m_faults.find(fault.kind);
    if (rule == m_faults.end())
        return "error unknown fault " + fault.kind;
    // check may fill the fault's a and b from the arguments, so it has to run before take, which
    // comes last so that a rejected rule reaches no model.
    std::string error = rule->second.check(args, fault);
    if (!error.empty())
        return error;
    if (fault.count == 0)
        return "error count must not be 0";
    rule->second.take(fault);
    return "ok";
}

std::string Dispatcher::answer(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    auto it = m_commands.find(word);
    if (it == m_commands.end())
        return "error unknown command " + word;
    Line l{line, in};
    std::string reply = it->second.handler(l);
    // The handler has already run, so lines it journals itself come before this one.
    if (it->second.log == Log::LineOnOk && reply.rfind("ok", 0) == 0)
        m_journal.write("control", "%s", line.c_str());
    return reply;
}

bool Dispatcher::onClient(PollLoop::Client& c)
{
    for (;;) {
        auto nl = std::find(c.in.begin(), c.in.end(), '\n');
        // An unfinished line waits in the buffer for the next bytes; once 4096 have gathered,
        // false gives the client up.
        if (nl == c.in.end())
            return c.in.size() < 4096;
        std::string line(c.in.begin(), nl);
        c.in.erase(c.in.begin(), nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string reply = answer(line) + "\n";
        if (BusSocket::sendAll(c.fd, reply.data(), reply.size()) != 0)
            return false;
    }
}
