#pragma once

// The rule table of the board's platform programs (the stand-ins and the
// system-call helper; board/run describes the actions they take).
//
// Contract:
//  - "rule PROG GLOB ACTION... [once|times=N]" adds a rule (GLOB in double
//    quotes when it holds blanks): "ok rule #ID", journalled as the control
//    line. Actions: exit=, out=, err=, delay=, lease=, reply=, short=, hang,
//    die, silent; anything else is "error unknown action X".
//  - "match PROG TEXT" (TEXT escaped as in BoardText.h): the first rule of
//    PROG with uses left whose GLOB (fnmatch) matches TEXT takes one use and
//    answers "ok #ID ACTIONS", journalled "rule PROG #ID ACTIONS"; "ok none"
//    when no rule matches.
//  - "rules" lists them ("ok #ID:PROG:GLOB:USES-LEFT ...", -1 for ever);
//    "rules clear [PROG]" removes them (all, or PROG's).

#include <iosfwd>
#include <string>
#include <vector>

class Dispatcher;
class Journal;

class ProgramRules {
public:
    explicit ProgramRules(Journal& journal) : m_journal(journal) {}
    void attach(Dispatcher& control);

private:
    struct Rule {
        int id = 0;
        std::string program;
        std::string glob;
        std::string actions;  // as given, without once/times
        int left = -1;        // uses left, -1: for ever
    };
    std::string add(std::istringstream& in);
    std::string match(std::istringstream& in);

    Journal& m_journal;
    std::vector<Rule> m_rules;
    int m_ids = 0;
};
