#pragma once

// The auxiliary controller ("M0") on its serial port: a second pty, whose
// slave's name is in DIR/m0tty.
//
// Contract:
//  - Each line ("M105 [args]  \r\n", up to its "\n") gets one reply line
//    ending in "\r\n", chosen by the line's first word: by default
//    "<reply>ok<reply>" for M105-M108, M111-M113 and M201,
//    "<config>0,0,0,0,0,0,0,0,0,0<config>" for M202, "<value>0,0<value>" for
//    M109, "<value>0<value>" for M204 and M208, "<value>50,50,50,50<value>"
//    for M209, "M0 V1.0.0" for M230; no reply for anything else (M301).
//    More than 4 KiB without a line end is thrown away.
//  - Journal: "m0 LINE -> REPLY" (or "-"), with \r and \n shown escaped.
//  - Control: "m0 CMD REPLY" sets CMD's reply line, "m0 CMD none" makes it
//    silent, "m0 CMD default" gives back the built-in one.

#include <cstddef>
#include <map>
#include <string>

#include "SimFiles.h"

class Dispatcher;
class Journal;
class PollLoop;

class AuxController {
public:
    AuxController(const std::string& dir, Journal& journal, PollLoop& loop);
    void attach(Dispatcher& control);

private:
    void onBytes(const char* p, size_t n);
    std::string replyFor(const std::string& cmd) const;

    Journal& m_journal;
    SimFiles::RawPty m_pty;
    std::string m_in;
    std::map<std::string, std::string> m_replies;  // command -> reply ("none": no reply)
};
