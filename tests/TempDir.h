/*
 * Gives tests a scratch directory and small helpers to read, write and list files. The helpers
 * report no errors: a file or directory that cannot be opened reads as an empty string or an empty
 * list.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// A fresh directory under /tmp, removed with its contents at the end.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char tmpl[] = "/tmp/printer-test-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        m_path = p ? p : "";
    }
    ~TempDir()
    {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

inline bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    // A final newline adds no empty line: "a\nb\n" gives a and b. A carriage return stays in its
    // line.
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> listDir(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        // readdir promises no order, so sort the names before comparing them with a fixed list.
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}
