/*
 * Keeps a table of rules that control commands add, list and clear, and answers each match query
 * from it. Rules stay in the order they were added and the first fit wins, so a narrow rule must
 * be added before a broad one for the same program. A rule whose uses are spent stays listed with
 * 0 left until it is cleared.
 */
#include "ProgramRules.h"

#include <algorithm>
#include <cstdlib>
#include <fnmatch.h>
#include <sstream>

#include "BoardText.h"
#include "Dispatcher.h"
#include "Journal.h"

void ProgramRules::attach(Dispatcher& control)
{
    control.command("rule", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) { return add(l.in); });
    control.command("match", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) { return match(l.in); });
    control.command("rules", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) {
        std::string t, prog;
        l.in >> t >> prog;
        if (t == "clear") {
            // Without a program word prog is empty and every rule goes. The id counter is not
            // reset, so later rules never reuse a cleared number.
            m_rules.erase(std::remove_if(m_rules.begin(), m_rules.end(),
                                         [&](const Rule& r) { return prog.empty() || r.program == prog; }),
                          m_rules.end());
            m_journal.write("control", "%s", l.text.c_str());
            return std::string("ok");
        }
        std::string list = "ok";
        for (const Rule& r : m_rules)
            list += " #" + std::to_string(r.id) + ":" + r.program + ":" + BoardText::escapeWord(r.glob) + ":"
                    + std::to_string(r.left);
        return list;
    });
}

std::string ProgramRules::add(std::istringstream& in)
{
    Rule r;
    in >> r.program;
    in >> std::ws;
    // A quoted glob runs to the next double quote, blanks included, and has no escape for a quote
    // inside it: "* scan" is stored as * scan.
    if (in.peek() == '"') {
        in.get();
        std::getline(in, r.glob, '"');
    } else {
        in >> r.glob;
    }
    if (r.program.empty() || r.glob.empty())
        return "error rule PROG GLOB ACTION...";
    std::string t;
    while (in >> t) {
        if (t == "once") {
            r.left = 1;
        } else if (t.rfind("times=", 0) == 0) {
            // atoi gives 0 for text that is no number, so times=x is refused just like times=0.
            r.left = std::atoi(t.c_str() + 6);
            if (r.left <= 0)
                return "error times must be above 0";
        } else {
            static const char* const known[] = {"exit=", "out=", "err=", "delay=", "lease=", "reply=", "short="};
            bool ok = t == "hang" || t == "die" || t == "silent";
            for (const char* k : known)
                ok = ok || t.rfind(k, 0) == 0;
            if (!ok)
                return "error unknown action " + t;
            r.actions += (r.actions.empty() ? "" : " ") + t;
        }
    }
    // Reached only when every word was accepted: a refused rule uses up no id and leaves the table
    // as it was.
    r.id = ++m_ids;
    m_rules.push_back(r);
    return "ok rule #" + std::to_string(r.id);
}

std::string ProgramRules::match(std::istringstream& in)
{
    std::string program, text;
    in >> program;
    std::getline(in, text);
    // Extraction stopped before the blank that separates program and text. Only that one goes, so
    // further leading blanks still count in the match.
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    text = BoardText::unescape(text);
    for (Rule& r : m_rules) {
        // With no fnmatch flags set, * also matches slashes, so one star can span a whole path.
        if (r.program != program || r.left == 0 || ::fnmatch(r.glob.c_str(), text.c_str(), 0) != 0)
            continue;
        // With times=2 the count goes 2, 1, 0 and the third query falls through to later rules; -1
        // is never counted down.
        if (r.left > 0)
            --r.left;
        m_journal.write("rule", "%s #%d %s", program.c_str(), r.id, r.actions.c_str());
        return "ok #" + std::to_string(r.id) + " " + r.actions;
    }
    return "ok none";
}
