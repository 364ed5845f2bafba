/*
 * Answers each line that arrives on a pty with a reply picked by the line's first word. Bytes from
 * the poll loop collect in m_in, onBytes cuts complete lines from it, and replyFor looks first in
 * m_replies, which the control command fills, then among the built-in answers. The text "none"
 * from either source means silence: the line is journalled and nothing is written.
 */
#include "AuxController.h"

#include "Dispatcher.h"
#include "Journal.h"
#include "PollLoop.h"

namespace {

std::string journalText(const std::string& t)
{
    std::string e;
    for (char c : t) {
        if (c == '\r')
            e += "\\r";
        else if (c == '\n')
            e += "\\n";
        else
            e += c;
    }
    return e;
}

}  // namespace

AuxController::AuxController(const std::string& dir, Journal& journal, PollLoop& loop)
    : m_journal(journal), m_pty(SimFiles::openRawPty(dir + "/m0tty"))
{
    loop.watch(m_pty.master, [this](const uint8_t* p, size_t n) { onBytes(reinterpret_cast<const char*>(p), n); });
}

void AuxController::attach(Dispatcher& control)
{
    control.command("m0", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        std::string cmd, rest;
        l.in >> cmd;
        std::getline(l.in, rest);
        // getline starts right after CMD, so the separating blank is still there; one is removed
        // and further blanks stay part of the reply.
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (cmd.empty() || rest.empty())
            return std::string("error m0 CMD REPLY|none|default");
        if (rest == "default")
            m_replies.erase(cmd);
        else
            m_replies[cmd] = rest;
        return std::string("ok");
    });
}

std::string AuxController::replyFor(const std::string& cmd) const
{
    auto it = m_replies.find(cmd);
    if (it != m_replies.end())
        return it->second;
    static const char* const acked[] = {"M105", "M106", "M107", "M108", "M111", "M112", "M113", "M201"};
    for (const char* a : acked)
        if (cmd == a)
            return "<reply>ok<reply>";
    if (cmd == "M202")
        return "<config>0,0,0,0,0,0,0,0,0,0<config>";
    if (cmd == "M109")
        return "<value>0,0<value>";
    if (cmd == "M204" || cmd == "M208")
        return "<value>0<value>";
    if (cmd == "M209")
        return "<value>50,50,50,50<value>";
    if (cmd == "M230")
        return "M0 V1.0.0";
    return "none";
}

void AuxController::onBytes(const char* p, size_t n)
{
    m_in.append(p, n);
    for (;;) {
        size_t nl = m_in.find('\n');
        if (nl == std::string::npos) {
            // Complete lines were cut out first, so this measures just the unfinished tail: 4096
            // bytes are kept, 4097 are discarded.
            if (m_in.size() > 4096)
                m_in.clear();
            return;
        }
        std::string line = m_in.substr(0, nl + 1);
        m_in.erase(0, nl + 1);
        // The line still holds its "\n", so the search finds an end: "M105 \r\n" gives "M105", and
        // a bare "\r\n" gives an empty command, which ends at "none".
        std::string cmd = line.substr(0, line.find_first_of(" \r\n"));
        std::string answer = replyFor(cmd);
        if (answer == "none") {
            m_journal.write("m0", "%s -> -", journalText(line).c_str());
            continue;
        }
        answer += "\r\n";
        m_journal.write("m0", "%s -> %s", journalText(line).c_str(), journalText(answer).c_str());
        SimFiles::writeTty(m_pty.master, answer.data(), answer.size());
    }
}
