#pragma once

#include <string>
#include <vector>

// The one way the program runs outside programs. Outside text (a file name
// from a stick or the network, an SSID, a password) is only ever passed as
// one element of an argument vector, never spliced into a shell line.
namespace CommandRunner {

struct Result {
    int status = -1;       // exit status, or -1 when it could not run or was killed
    bool timedOut = false;
    int waitStatus = -1;   // the raw status waitpid() gave, -1 when it never ran
    std::string output;    // standard output and standard error, when captured
};

// Runs argv[0] (looked up in PATH) with the given arguments and waits for it.
// timeoutMs <= 0 waits without limit; on time-out the program and every
// process it started (its process group) are killed.
Result run(const std::vector<std::string>& argv, int timeoutMs = 0, bool captureOutput = true);

// Runs a fixed command line of the program's own through /bin/sh -c. Never
// call this with text that came from outside the program.
Result shell(const std::string& fixedCommandLine, int timeoutMs = 0, bool captureOutput = true);

}  // namespace CommandRunner
