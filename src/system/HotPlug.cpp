/*
 * Listens to the kernel for USB partitions and network links on one watcher thread and reports
 * them as Qt signals. run() waits on three descriptors: the route socket, read by
 * onLinkMessages(), the uevent socket, read by onUevent(), and an eventfd through which stop()
 * ends the loop. A partition event is mounted or unmounted in emitUsbNotifyEvent() before it is
 * signalled, and a rescan after lost uevents takes the same way. The mount path and the set of
 * partitions belong to the watcher thread and have no lock. Monitor receives the signals and
 * passes them on in simpler form.
 */
#include "system/HotPlug.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaType>
#include <QRegExp>

#include "system/BoardKernel.h"
#include "core/LogWrite.h"
#include "system/MountDevice.h"

namespace {

// Atomic because it can be set on one thread while the watcher reads it; null means that nobody is
// told.
std::atomic<void (*)(unsigned)> g_stickPresenceHook{nullptr};

constexpr size_t kStackSize = 1048576;
// Plugging a stick sends a burst of uevents (the USB device, its interfaces,
// the SCSI host, the disk, each partition): a receive buffer of this size
// keeps the burst; a burst lost all the same is found by a rescan.
constexpr int kReceiveBuffer = 1048576;
constexpr size_t kReadSize = 16384;

// The forced size may pass the system's limit but needs the right to administer the network.
// Without that right the plain option is tried, which the kernel caps at its limit; if both fail
// the socket keeps its default size.
void setReceiveBuffer(int fd)
{
    int size = kReceiveBuffer;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// Binds to the group with port id 0 (the kernel picks a free one): the
// process may hold other netlink sockets already (the network interface
// listing does), so its own process id may be taken.
bool bindGroup(int fd, unsigned groups)
{
    struct sockaddr_nl a = {};
    a.nl_family = AF_NETLINK;
    a.nl_pid = 0;
    a.nl_groups = groups;
    return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

}  // namespace

// ------------------------------------------------------------------ HotPlug

HotPlug::HotPlug(std::function<QString()> codePage, QObject* parent) : QObject(parent), m_codePage(std::move(codePage))
{
    // The signals are emitted on the watcher thread and queued to the receiver's thread; Qt can
    // only copy an argument into its queue when the type is registered.
    qRegisterMetaType<dev_action_t>("dev_action_t");
}

HotPlug::~HotPlug()
{
    // The thread works on this object's members, so it must be joined before they are destroyed.
    stop();
}

// The answer must begin with "ok "; the number is read after these three characters, so "ok 1234"
// gives 1234. No board kernel, a failed question or another answer gives 0, the real kernel's
// port.
unsigned HotPlug::kernelPortId()
{
    if (!BoardKernel::present())
        return 0;
    std::string answer;
    if (!BoardKernel::ask("uevent port", answer) || answer.rfind("ok ", 0) != 0)
        return 0;
    return static_cast<unsigned>(std::strtoul(answer.c_str() + 3, nullptr, 10));
}

bool HotPlug::start()
{
    if (m_started)
        return true;
    std::printf("%s stack_size = %dB, %dk\n", "bool HotPlug::start()", static_cast<int>(kStackSize),
                static_cast<int>(kStackSize / 1024));
    // Made before the thread, because run() puts it into its first poll.
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (create(false, kStackSize) != 0) {
        std::printf("start hotplug thread failed: %s\n", std::strerror(errno));
        ::close(m_stopFd);
        m_stopFd = -1;
        return false;
    }
    std::printf("start hotplug thread successfully\n");
    m_started = true;
    return true;
}

bool HotPlug::stop()
{
    if (m_started) {
        // The thread ends at its next wait; it is not cancelled in the
        // middle of a mount or a log line.
        const uint64_t one = 1;
        if (::write(m_stopFd, &one, sizeof one) < 0) {
            // An eventfd write fails only on overflow: the thread is told.
        }
        // The descriptor is closed only after the join: the thread may still be polling it, and a
        // closed number can be given to another file. The join is also due when run() returned
        // early because a socket could not be bound.
        join();
        m_started = false;
        ::close(m_stopFd);
        m_stopFd = -1;
    }
    return true;
}

void* HotPlug::threadMain()
{
    run();
    return nullptr;
}

void HotPlug::run()
{
    m_kernelPort = kernelPortId();
    int linkFd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (linkFd >= 0)
        setReceiveBuffer(linkFd);
    if (linkFd < 0 || !bindGroup(linkFd, RTMGRP_LINK)) {
        std::printf("bind to eth fd failed: %s\n", std::strerror(errno));
        if (linkFd >= 0)
            ::close(linkFd);
        return;
    }
    int usbFd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (usbFd >= 0) {
        setReceiveBuffer(usbFd);
        // Makes the kernel attach the sender's credentials to each message. Without it onUevent()
        // would find none and ignore every event; it is set before the bind so that the first
        // event carries them too.
        const int on = 1;
        ::setsockopt(usbFd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    }
    if (usbFd < 0 || !bindGroup(usbFd, 1)) {
        std::printf("bind to usb fd failed: %s\n", std::strerror(errno));
        ::close(linkFd);
        if (usbFd >= 0)
            ::close(usbFd);
        return;
    }
    std::string buf(kReadSize, '\0');
    for (;;) {
        // Built anew each round, so revents starts at zero and no event of the round before is
        // seen again.
        struct pollfd fds[3] = {{linkFd, POLLIN, 0}, {usbFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            std::printf("poll error: %s\n", std::strerror(errno));
        }
        // Looked at first: once a stop is asked for, link messages and uevents still waiting are
        // left unread.
        if (fds[2].revents & POLLIN)
            break;
        if (fds[0].revents & POLLIN) {
            // Does not block even if the message is gone by now; a blocked read would keep the
            // thread from seeing the stop.
            ssize_t n = ::recv(linkFd, &buf[0], buf.size(), MSG_DONTWAIT);
            if (n > 0)
                onLinkMessages(buf.data(), static_cast<size_t>(n));
        }
        if (fds[1].revents & POLLIN)
            onUevent(usbFd);
    }
    ::close(linkFd);
    ::close(usbFd);
}

// One datagram can hold several messages, each with its own list of attributes. Headers are copied
// out with memcpy because the buffer promises no alignment, and each length is checked against the
// bytes left before it is used to move on.
void HotPlug::onLinkMessages(const char* buf, size_t len)
{
    size_t off = 0;
    while (len - off >= sizeof(nlmsghdr)) {
        nlmsghdr h;
        std::memcpy(&h, buf + off, sizeof h);
        if (h.nlmsg_len < sizeof(nlmsghdr) || h.nlmsg_len > len - off)
            break;
        // The kernel sends this type for other changes of an interface too, so listeners can be
        // told the same state more than once.
        if (h.nlmsg_type == RTM_NEWLINK && h.nlmsg_len >= sizeof(nlmsghdr) + sizeof(ifinfomsg)) {
            ifinfomsg info;
            std::memcpy(&info, buf + off + sizeof(nlmsghdr), sizeof info);
            // The lower layer (carrier) is up.
            const bool up = (info.ifi_flags & 0x10000u) != 0;
            std::printf("%u: %s", static_cast<unsigned>(info.ifi_index), up ? "up" : "down");
            QString name;
            bool hasMaster = false;
            unsigned master = 0;
            // The attributes follow the two fixed headers of 16 bytes each, so those of the first
            // message begin at byte 32.
            size_t a = off + sizeof(nlmsghdr) + NLMSG_ALIGN(sizeof(ifinfomsg));
            const size_t end = off + h.nlmsg_len;
            while (a + sizeof(rtattr) <= end) {
                rtattr at;
                std::memcpy(&at, buf + a, sizeof at);
                if (at.rta_len < sizeof(rtattr) || at.rta_len > end - a)
                    break;
                const char* data = buf + a + RTA_LENGTH(0);
                // rta_len counts the 4-byte attribute header. For "eth0" with its ending zero it
                // is 9: dataLen is 5, strnlen() gives 4, and the next attribute begins 12 bytes
                // on.
                const size_t dataLen = at.rta_len - RTA_LENGTH(0);
                if (at.rta_type == IFLA_IFNAME) {
                    name = QString::fromUtf8(data, static_cast<int>(strnlen(data, dataLen)));
                    std::printf(" %s", name.toUtf8().constData());
                } else if (at.rta_type == IFLA_MASTER && dataLen >= sizeof(uint32_t)) {
                    uint32_t m;
                    std::memcpy(&m, data, sizeof m);
                    master = m;
                    hasMaster = true;
                    std::printf(" [%u]", master);
                }
                a += RTA_ALIGN(at.rta_len);
            }
            std::printf("\n");
            // The interface's whole name, master or not.
            emit ethNotifyEvent(name, up ? DEV_ADD : DEV_REMOVE);
            std::printf(hasMaster ? "emitEthNotifyEvent successfully\n" : "emitEthNotifyEvent successfully_1\n");
        }
        // The padding of the last message may lie beyond the buffer: with 61 bytes left and a
        // message of 61, the step is 64. The check below must then end the loop, as len - off is
        // unsigned and would wrap to a huge number.
        off += NLMSG_ALIGN(h.nlmsg_len);
        if (off > len)
            break;
    }
}

void HotPlug::onUevent(int fd)
{
    // One byte more than is read, so the ending zero fits even after a full read.
    std::string buf(kReadSize + 1, '\0');
    struct sockaddr_nl from = {};
    struct iovec iov = {&buf[0], kReadSize};
    char control[CMSG_SPACE(sizeof(struct ucred))];
    struct msghdr msg = {};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // recvmsg() and not recv(), because the sender's port and credentials are needed to judge the
    // message.
    const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
    if (n < 0) {
        if (errno == ENOBUFS) {
            // Events were lost: look at what is there now.
            std::printf("uevents lost, rescanning /dev\n");
            LOGW("uevents lost, rescanning /dev");
            rescanBlockDevices();
        } else if (errno != EAGAIN) {
            std::printf("read from usbfd failed: %s\n", std::strerror(errno));
        }
        return;
    }
    // Only the kernel announces devices: its port id and uid 0.
    const struct ucred* cred = nullptr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS)
            cred = reinterpret_cast<const struct ucred*>(CMSG_DATA(c));
    if (from.nl_pid != m_kernelPort || !cred || cred->uid != 0) {
        LOGW("uevent from port %u uid %d ignored", static_cast<unsigned>(from.nl_pid),
             cred ? static_cast<int>(cred->uid) : -1);
        return;
    }
    // A uevent is a row of zero-ended strings; only the first, the action and the device path, is
    // parsed.
    buf[static_cast<size_t>(n)] = '\0';
    const QString first = QString::fromUtf8(buf.c_str());
    // "add@/devices/x/block/sda/sda1" gives "add" and "sda1". The whole disk, ".../block/sda",
    // does not match, nor do other actions such as "change".
    QRegExp rx(QStringLiteral("(add|remove)@.+/block/sd[a-z]{1}/(sd[a-z]{1}[0-9]+)"));
    if (rx.indexIn(first) < 0)
        return;
    const dev_action_t action = rx.cap(1) == QLatin1String("add") ? DEV_ADD : DEV_REMOVE;
    const QString dev = rx.cap(2);
    // Noted before the mount and whatever its outcome, so a rescan does not announce a known
    // partition again.
    if (action == DEV_ADD)
        m_partitions.insert(dev);
    else
        m_partitions.erase(dev);
    emitUsbNotifyEvent(dev, action);
    std::printf("emitUsbNotifyEvent successfully, dev: %s\n", dev.toUtf8().constData());
}

void HotPlug::rescanBlockDevices()
{
    // The kernel keeps a node in /dev for every partition it knows (as the
    // scan at start-up reads it); the board's kernel does the same.
    std::set<QString> present;
    const QRegExp part(QStringLiteral("sd[a-z][0-9]+"));
    // Without QDir::System the list would leave out device nodes. "sd*" also finds whole disks,
    // which the expression drops.
    for (const QString& p : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sd*")}, QDir::System))
        if (part.exactMatch(p))
            present.insert(p);
    // A copy, because the first loop erases from m_partitions and both loops must compare with the
    // state before the rescan. Removals go first: if sda1 was swapped for sdb1, the removal clears
    // m_mountPath and the mount of sdb1 then sets it, so the last report is the stick that is
    // there.
    const std::set<QString> known = m_partitions;
    for (const QString& p : known)
        if (!present.count(p)) {
            m_partitions.erase(p);
            emitUsbNotifyEvent(p, DEV_REMOVE);
        }
    for (const QString& p : present)
        if (!known.count(p)) {
            m_partitions.insert(p);
            emitUsbNotifyEvent(p, DEV_ADD);
        }
}

// Success is judged by the mount path, so it is cleared before the mount lest an earlier stick's
// path pass for the new one. An add that leaves it empty emits no signal, while a removal is
// signalled with an empty path.
void HotPlug::emitUsbNotifyEvent(const QString& dev, dev_action_t action)
{
    if (action == DEV_ADD) {
        m_mountPath.clear();
        mountDevice(dev, m_mountPath, m_codePage ? m_codePage() : QStringLiteral("437"));
    } else {
        unmountDevice(dev);
        m_mountPath.clear();
    }
    if (!(action == DEV_ADD && m_mountPath.isEmpty()))
        emit usbNotifyEvent(dev, action, m_mountPath);
    // Loaded once, so the pointer tested is the one called even if it is replaced in between.
    if (auto hook = g_stickPresenceHook.load())
        hook(m_mountPath.isEmpty() ? 0 : 1);
}

void HotPlug::setStickPresenceHook(void (*hook)(unsigned present))
{
    g_stickPresenceHook.store(hook);
}

// ------------------------------------------------------------------ Monitor

Monitor::Monitor(std::function<QString()> codePage, QObject* parent)
    : QObject(parent), m_hotPlug(new HotPlug(std::move(codePage)))
{
    // The signals come from the watcher thread while Monitor lives on another, so Qt queues the
    // slots there; they run only when that thread's event loop does.
    connect(m_hotPlug, &HotPlug::ethNotifyEvent, this, &Monitor::ethNotifyEvent);
    connect(m_hotPlug, &HotPlug::usbNotifyEvent, this, &Monitor::usbNotifyEvent);
    LOGI("Enter Monitor");
}

Monitor::~Monitor()
{
    // HotPlug has no parent and is deleted here; its destructor joins the watcher, so no new
    // signal can follow.
    delete m_hotPlug;
    LOGI("Leave Monitor");
}

bool Monitor::start()
{
    return m_hotPlug->start();
}

void Monitor::stop()
{
    m_hotPlug->stop();
}

void Monitor::ethNotifyEvent(QString dev, dev_action_t status)
{
    qDebug() << dev << (status == DEV_ADD ? "up" : "down");
    emit emit_GetEth(dev, status == DEV_ADD);
}

// The action is not passed on: an empty path alone means removal, which holds because HotPlug
// never signals an add without a path.
void Monitor::usbNotifyEvent(QString dev, dev_action_t status, QString mountDir)
{
    if (status == DEV_REMOVE)
        qDebug() << dev << "removed";
    else
        qDebug() << dev << "mount to" << mountDir;
    emit emit_GetUsb(mountDir);
}
