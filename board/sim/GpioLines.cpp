/*
 * Keeps a directory tree of sysfs-style line files in step with the simulator. The constructor
 * lays the tree out, control commands and setDone() write values into it, and poll() reads values
 * back and journals those that changed. m_seen ties these together: a value the simulator writes
 * itself is recorded there too, so poll() does not take it for a change made by the program.
 */
#include "GpioLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Dispatcher.h"
#include "Journal.h"
#include "SimFiles.h"

namespace {

const unsigned kLines[] = {66, 128, 131, 140, 148, 196, 201, 202, 203};

}  // namespace

GpioLines::GpioLines(const std::string& dir, Journal& journal) : m_dir(dir), m_journal(journal)
{
    // A line's directory exists, so exporting it does nothing, as for a line
    // the kernel already exported.
    const std::string gpio = m_dir + "/gpio";
    const std::string pwm = m_dir + "/pwm";
    ::mkdir(gpio.c_str(), 0755);
    ::mkdir(pwm.c_str(), 0755);
    for (const char* f : {"/export", "/unexport"}) {
        if (::access((gpio + f).c_str(), F_OK) != 0)
            SimFiles::writeWhole(gpio + f, "");
        if (::access((pwm + f).c_str(), F_OK) != 0)
            SimFiles::writeWhole(pwm + f, "");
    }
    for (unsigned n : kLines) {
        std::string d = gpio + "/gpio" + std::to_string(n);
        ::mkdir(d.c_str(), 0755);
        // The value file decides for its three siblings too: when it exists, the whole set is left
        // as it stands.
        if (::access((d + "/value").c_str(), F_OK) != 0) {
            SimFiles::writeWhole(d + "/value", "0\n");
            SimFiles::writeWhole(d + "/direction", n == kDoneLine ? "in\n" : "out\n");
            SimFiles::writeWhole(d + "/edge", "none\n");
            SimFiles::writeWhole(d + "/active_low", "0\n");
        }
    }
    // Must follow the loop, because setDone() opens the value file without O_CREAT. It also
    // overwrites a 1 kept from an earlier run.
    setDone(0);
}

void GpioLines::attach(Dispatcher& control)
{
    control.command("gpio", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        unsigned n = 0;
        int v = 0;
        l.in >> n >> v;
        if (n == kDoneLine) {
            setDone(v ? 1 : 0);
        } else {
            std::string d = m_dir + "/gpio/gpio" + std::to_string(n);
            ::mkdir(d.c_str(), 0755);
            SimFiles::writeWhole(d + "/value", v ? "1\n" : "0\n");
            // Without this entry the next poll() would journal the driven value as if the program
            // had written it.
            m_seen[n] = v ? "1" : "0";
        }
        return std::string("ok");
    });
    control.statePart([this]() { return "done=" + std::to_string(m_done); });
}

std::string GpioLines::path(unsigned n, const char* attr) const
{
    return m_dir + "/gpio/gpio" + std::to_string(n) + "/" + attr;
}

void GpioLines::setDone(int v)
{
    m_done = v;
    int fd = ::open(path(kDoneLine, "value").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        const char* text = v ? "1\n" : "0\n";
        // Both texts are two bytes long, so writing at offset 0 replaces the old value without
        // truncating the file first.
        if (::pwrite(fd, text, 2, 0) != 2) {
            // best effort
        }
        ::close(fd);
    }
    m_seen[kDoneLine] = v ? "1" : "0";
}

void GpioLines::signalDone(int v)
{
    setDone(v);
    m_journal.write("gpio", "%u %d", kDoneLine, v);
}

void GpioLines::poll()
{
    for (unsigned n : kLines) {
        if (n == kDoneLine)
            continue;
        int fd = ::open(path(n, "value").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char ch = 0;
        ssize_t r = ::pread(fd, &ch, 1, 0);
        ::close(fd);
        if (r != 1)
            continue;
        // One character is compared, so "1" and "1\n" count as the same value.
        std::string v(1, ch);
        auto it = m_seen.find(n);
        // The first look is a baseline: a 1 found then is not journalled, a later 0 is.
        if (it == m_seen.end()) {
            m_seen[n] = v;
        } else if (it->second != v) {
            it->second = v;
            m_journal.write("gpio", "%u %s", n, v.c_str());
        }
    }
}
