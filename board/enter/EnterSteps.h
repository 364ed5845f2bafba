#pragma once

// The small steps the board's init is made of. Every step that can fail
// ends the init with the board's exit status 125 and a line on stderr
// ("board: <what>: <errno text>"), since a board half built is of no use;
// none of them returns an error.
//
// - env: an environment variable, "" when unset.
// - doMount/bind: a mount, a bind mount (read-only when asked).
// - mkdirs: every folder of a path (existing ones are fine); touch: an empty
//   file; writeFile: a whole file with the given mode.
// - spawn: a child running argv (PATH searched), its output appended to
//   logFile when one is given (stdin then /dev/null); runQuiet: spawn with
//   its output in /board/platform.log, waited for, its exit status (-1 when
//   it did not exit).

#include <string>
#include <vector>

#include <sys/types.h>

namespace enter {

[[noreturn]] void die(const std::string& what);
std::string env(const char* name);
void sleepMs(int ms);
void doMount(const std::string& src, const std::string& dst, const char* type, unsigned long flags,
             const char* data = nullptr);
void bind(const std::string& src, const std::string& dst, bool readOnly = false);
void mkdirs(const std::string& path);
void touch(const std::string& path);
bool isDir(const std::string& p);
void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644);
pid_t spawn(const std::vector<std::string>& argv, const char* logFile);
int runQuiet(const std::vector<std::string>& argv);
std::string readFirstLine(const std::string& path);

}  // namespace enter
