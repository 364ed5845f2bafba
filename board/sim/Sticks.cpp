#include "Sticks.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <linux/netlink.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "BoardText.h"
#include "Dispatcher.h"
#include "Journal.h"

namespace {

// The disk a partition belongs to ("sdb1" -> "sdb"; a disk is its own).
std::string diskOf(const std::string& name)
{
    std::string disk = name;
    while (!disk.empty() && std::isdigit(static_cast<unsigned char>(disk.back())))
        disk.pop_back();
    return disk;
}

std::string errorNumber(int e) { return "error " + std::to_string(e); }

}  // namespace

void Sticks::attach(Dispatcher& control)
{
    control.command("stick", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) { return stick(l.in); });
    control.command("uevent", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) { return uevent(l.in); });
    control.command("mount", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) { return mount(l.text); });
}

int Sticks::ueventSocket()
{
    if (m_ueventFd >= 0)
        return m_ueventFd;
    int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return -1;
    struct sockaddr_nl a = {};
    a.nl_family = AF_NETLINK;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    m_ueventFd = fd;
    m_ueventPort = a.nl_pid;
    return fd;
}

// The kernel's message for a block device: "ACTION@DEVPATH" and the
// KEY=VALUE lines, each ended by a NUL, to the uevent group 1.
bool Sticks::sendUevent(const std::string& action, const std::string& name)
{
    if (ueventSocket() < 0)
        return false;
    const std::string disk = diskOf(name);
    const bool partition = disk != name;
    std::string devpath = "/devices/platform/soc/1c1b000.usb/usb3/3-1/3-1:1.0/host0/target0:0:0/0:0:0:0/block/"
                          + disk + (partition ? "/" + name : "");
    std::string msg = action + "@" + devpath;
    msg.push_back('\0');
    for (const std::string& kv :
         {"ACTION=" + action, "DEVPATH=" + devpath, std::string("SUBSYSTEM=block"), "DEVNAME=" + name,
          std::string("DEVTYPE=") + (partition ? "partition" : "disk"), "SEQNUM=" + std::to_string(++m_ueventSeq)}) {
        msg += kv;
        msg.push_back('\0');
    }
    struct sockaddr_nl to = {};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 1;
    if (::sendto(m_ueventFd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        m_journal.write("stick", "uevent %s@%s failed: %s", action.c_str(), devpath.c_str(), std::strerror(errno));
        return false;
    }
    m_journal.write("stick", "uevent %s@%s", action.c_str(), devpath.c_str());
    return true;
}

// The stick's medium: the directory sticks/<name>/files (with an empty
// lower layer and a work directory beside it for the mount).
std::string Sticks::media(const std::string& name)
{
    const std::string dir = m_dir + "/sticks/" + name;
    if (!m_media.count(name)) {
        ::mkdir((m_dir + "/sticks").c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        for (const char* sub : {"/files", "/lower", "/work"})
            if (::mkdir((dir + sub).c_str(), 0755) != 0 && errno != EEXIST)
                return "";
        m_media[name] = false;
    }
    return dir + "/files";
}

std::string Sticks::uevent(std::istringstream& in)
{
    std::string what;
    in >> what;
    if (what == "port")
        return ueventSocket() < 0 ? errorNumber(errno) : "ok " + std::to_string(m_ueventPort);
    if (what != "flood")
        return "error uevent port|flood N";
    // A burst of N kernel events of no interest (as a hub full of devices
    // sends), sent as fast as the socket takes them: a listener that cannot
    // keep up loses some (ENOBUFS).
    long n = 0;
    in >> n;
    if (n <= 0 || n > 1000000)
        return "error uevent flood N";
    if (ueventSocket() < 0)
        return errorNumber(errno);
    struct sockaddr_nl to = {};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 1;
    long sent = 0;
    for (long i = 0; i < n; ++i) {
        std::string msg = "change@/devices/virtual/misc/flood" + std::to_string(i);
        msg.push_back('\0');
        msg += "ACTION=change";
        msg.push_back('\0');
        if (::sendto(m_ueventFd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
            ++sent;
    }
    m_journal.write("stick", "uevent flood %ld sent %ld", n, sent);
    return "ok " + std::to_string(sent);
}

std::string Sticks::stick(std::istringstream& in)
{
    std::string what, name, quiet;
    in >> what >> name >> quiet;
    bool good = name.size() >= 3 && name.size() <= 16;
    for (char c : name)
        good = good && (std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
    if (!good)
        return "error stick media|plug|pull NAME (e.g. sdb1)";
    if (what == "media") {
        std::string dir = media(name);
        return dir.empty() ? errorNumber(errno) : "ok " + dir;
    }
    const std::string node = "/dev/" + name;
    const std::string disk = diskOf(name);
    if (what == "plug") {
        if (media(name).empty())
            return errorNumber(errno);
        // A node of its own major (no driver behind it: nothing of the PC's).
        unsigned minor = static_cast<unsigned>(m_media.size());
        ::unlink(node.c_str());
        if (::mknod(node.c_str(), S_IFBLK | 0660, makedev(240, minor)) != 0)
            return errorNumber(errno);
        m_media[name] = true;
        m_journal.write("stick", "plug %s%s", name.c_str(), quiet == "quiet" ? " quiet" : "");
        if (quiet == "quiet")
            return "ok";
        // As the kernel: the disk first, then its partition.
        if (disk != name)
            sendUevent("add", disk);
        return sendUevent("add", name) ? "ok" : "error uevent";
    }
    if (what == "pull") {
        if (!m_media.count(name) || !m_media[name])
            return "error not plugged";
        ::unlink(node.c_str());
        m_media[name] = false;
        m_journal.write("stick", "pull %s", name.c_str());
        bool sent = sendUevent("remove", name);
        if (disk != name)
            sendUevent("remove", disk);
        return sent ? "ok" : "error uevent";
    }
    return "error stick media|plug|pull NAME";
}

// The program's mount call, as the printer's kernel would take it: journaled
// word for word; a vfat mount of a plugged stick binds its medium with the
// flags asked for. The board's kernel has no vfat, so nothing else mounts.
std::string Sticks::mount(const std::string& line)
{
    std::vector<std::string> w = BoardText::words(line);
    if (w.size() != 6)
        return "error mount SOURCE TARGET TYPE FLAGS DATA";
    const std::string &source = w[1], &target = w[2], &type = w[3], &data = w[5];
    unsigned long flags = std::strtoul(w[4].c_str(), nullptr, 0);
    m_journal.write("mount", "call %s %s %s %s %s", BoardText::escapeWord(source).c_str(),
                    BoardText::escapeWord(target).c_str(), BoardText::escapeWord(type).c_str(), w[4].c_str(),
                    BoardText::escapeWord(data).c_str());
    struct stat st;
    if (::stat(source.c_str(), &st) != 0)
        return errorNumber(ENOENT);
    if (type != "vfat")
        return errorNumber(ENODEV);
    const std::string name = source.rfind("/dev/", 0) == 0 ? source.substr(5) : "";
    auto it = m_media.find(name);
    if (!S_ISBLK(st.st_mode) || it == m_media.end() || !it->second)
        return errorNumber(ENXIO);
    // The medium's files, seen through an overlay named as the device, so
    // the mount table shows "/dev/<name>" on the target as for the stick.
    const std::string dir = m_dir + "/sticks/" + name;
    const std::string layers = "lowerdir=" + dir + "/lower,upperdir=" + dir + "/files,workdir=" + dir + "/work";
    const unsigned long keep = MS_NOSUID | MS_NODEV | MS_NOEXEC | MS_RDONLY;
    if (::mount(source.c_str(), target.c_str(), "overlay", flags & keep, layers.c_str()) != 0)
        return errorNumber(errno);
    m_journal.write("mount", "medium %s on %s", BoardText::escapeWord(dir + "/files").c_str(),
                    BoardText::escapeWord(target).c_str());
    return "ok";
}
