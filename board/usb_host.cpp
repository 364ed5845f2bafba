// The simulated board's USB host (board/include/UsbHost.h).
#include "UsbHost.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <endian.h>
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/gadgetfs.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include "remote/GadgetWire.h"

using Clock = std::chrono::steady_clock;

// State shared by the caller's thread, the accept thread and one serve thread for each connection.
// The caller queues events and transfers and then waits on the condition variable; serve threads
// turn the device's requests into recorded state and answers. The mutex guards what these threads
// exchange, and a change that a waiter may be looking for is followed by notify_all.
struct UsbHost::State {
    struct Endpoint {
        int configurations = 0;
        std::vector<uint8_t> block;
        bool open = false;
        std::vector<unsigned> ioctls;
        // Each element is one transfer whose boundary is kept: a read takes bytes from the front
        // element alone, so two queued transfers never merge in one answer.
        std::deque<std::string> transfers;  // OUT: waiting for the device's reads
    };

    std::string directory;
    std::string controller;
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    int wake[2] = {-1, -1};
    // Filled before the accept thread starts and not changed until that thread is joined, so it is
    // read without the lock.
    std::map<std::string, int> listeners;
    std::thread acceptor;
    std::vector<std::thread> threads;
    // Descriptors stay here after a peer leaves. The destructor closes them once the serve threads
    // have ended, so a number cannot be reused while a thread still holds it.
    std::vector<int> connections;

    bool haveDescriptors = false;
    std::vector<uint8_t> descriptors;
    std::deque<usb_gadgetfs_event> events;
    // True from the moment control() queues a request until the device answers on the controller's
    // file or control() gives up. There is one slot, so one control request can be in flight at a
    // time.
    bool setupPending = false;
    uint8_t setupType = 0;
    Control answer;
    std::map<std::string, Endpoint> endpoints;
    std::string received;  // IN 1

    void serve(const std::string& name, int fd);
    void accept();
    // The device closed the file, or gave up the call it waits in (a
    // thread cancelled in a read sends its next request, e.g. the FIFO
    // status ioctl of its clean-up): either way the call gets no answer.
    bool peerGone(int fd)
    {
        // The zero timeout makes this a mere look, so it can be called with the lock held. POLLIN
        // counts as gone because a peer still waiting for its answer has nothing further to send.
        struct pollfd p = {fd, POLLIN | POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLRDHUP | POLLERR));
    }
    static void answerWith(int fd, int32_t result, int32_t error, const void* data, size_t size)
    {
        GadgetWire::Answer a{result, error};
        // Header and data go out in one sendmsg, because on a SOCK_SEQPACKET socket each send is
        // one record. Without data the second piece is left out.
        struct iovec v[2] = {{&a, sizeof a}, {const_cast<void*>(data), data ? size : 0}};
        struct msghdr m = {};
        m.msg_iov = v;
        m.msg_iovlen = data ? 2 : 1;
        ::sendmsg(fd, &m, MSG_NOSIGNAL);
    }
};

namespace {

int listenOn(const std::string& path)
{
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminator.
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void UsbHost::State::accept()
{
    for (;;) {
        std::vector<struct pollfd> fds;
        std::vector<std::string> names;
        // Slot 0 is the wake pipe, with an empty name beside it so that fds[i] and names[i] keep
        // the same index. The loop over listeners therefore starts at 1.
        fds.push_back({wake[0], POLLIN, 0});
        names.emplace_back();
        for (auto& l : listeners) {
            fds.push_back({l.second, POLLIN, 0});
            names.push_back(l.first);
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (stop.load())
            return;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            int c = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            std::lock_guard<std::mutex> g(lock);
            connections.push_back(c);
            // The name is copied into the thread because names is rebuilt on each pass of the
            // loop.
            threads.emplace_back([this, name = names[i], c] { serve(name, c); });
        }
    }
}

void UsbHost::State::serve(const std::string& name, int fd)
{
    const bool ep0 = name == controller;
    // Belongs to this connection, not to the endpoint: each time the device opens the endpoint's
    // file anew, its first write is taken as the configuration again.
    bool configured = false;
    std::vector<uint8_t> data(GadgetWire::kMaxData);
    for (;;) {
        GadgetWire::Request req{};
        struct iovec v[2] = {{&req, sizeof req}, {data.data(), data.size()}};
        struct msghdr m = {};
        m.msg_iov = v;
        m.msg_iovlen = 2;
        ssize_t n = ::recvmsg(fd, &m, 0);
        // A closed or shut-down socket gives 0 and a failure gives -1; both are smaller than a
        // request header and end the thread.
        if (n < static_cast<ssize_t>(sizeof req) || stop.load())
            break;
        const size_t payload = static_cast<size_t>(n) - sizeof req;
        // Taken after the blocking receive and released before each answer is sent, so a slow peer
        // does not hold up the other threads.
        std::unique_lock<std::mutex> g(lock);
        if (req.op == GadgetWire::Ioctl) {
            endpoints[name].ioctls.push_back(req.request);
            g.unlock();
            answerWith(fd, 0, 0, nullptr, 0);
            continue;
        }
        if (req.op == GadgetWire::Write) {
            // The first write to the controller's file is the descriptor block. The flag is never
            // cleared, so later writes there, even on a new connection, count as answers to
            // control requests.
            if (ep0 && !haveDescriptors) {
                descriptors.assign(data.begin(), data.begin() + payload);
                haveDescriptors = true;
            } else if (ep0) {
                if (setupPending) {
                    const bool in = setupType & USB_DIR_IN;
                    // The device refuses a request by moving data in the wrong direction: an empty
                    // write to an OUT request is a stall. An empty write to an IN request is a
                    // valid answer with no data.
                    answer.kind = (payload == 0 && !in) ? Control::Stall : Control::Data;
                    answer.data.assign(data.begin(), data.begin() + payload);
                    setupPending = false;
                    changed.notify_all();
                    if (answer.kind == Control::Stall) {
                        g.unlock();
                        answerWith(fd, -1, EL2HLT, nullptr, 0);
                        continue;
                    }
                }
            } else if (!configured) {
                configured = true;
                Endpoint& e = endpoints[name];
                e.configurations++;
                e.block.assign(data.begin(), data.begin() + payload);
                e.open = true;
            } else {
                // Bulk data from every endpoint but the controller lands in this one buffer, in
                // order of arrival and without transfer boundaries.
                received.append(reinterpret_cast<const char*>(data.data()), payload);
            }
            changed.notify_all();
            g.unlock();
            answerWith(fd, static_cast<int32_t>(payload), 0, nullptr, 0);
            continue;
        }
        // Read.
        if (ep0 && req.length == 0) {
            // The status stage of an OUT request, or the stall of an IN one.
            const bool stall = setupPending && (setupType & USB_DIR_IN);
            // With no request pending, a zero-length read just gets 0 and leaves the last answer
            // untouched.
            if (setupPending) {
                answer.kind = stall ? Control::Stall : Control::Ack;
                answer.data.clear();
                setupPending = false;
                changed.notify_all();
            }
            g.unlock();
            answerWith(fd, stall ? -1 : 0, stall ? EL2HLT : 0, nullptr, 0);
            continue;
        }
        bool gone = false;
        if (ep0) {
            // Waits in 50 ms slices since a peer that closes or sends a new request does not
            // signal the condition variable; peerGone has to be asked again each time.
            while (events.empty() && !stop.load() && !(gone = peerGone(fd)))
                changed.wait_for(g, std::chrono::milliseconds(50));
            if (stop.load())
                break;
            if (gone)
                continue;
            std::vector<usb_gadgetfs_event> out;
            // Hands over whole events only, as many as fit the read; the rest stay queued for the
            // next one.
            while (!events.empty() && out.size() < req.length / sizeof(usb_gadgetfs_event)) {
                out.push_back(events.front());
                events.pop_front();
            }
            g.unlock();
            answerWith(fd, static_cast<int32_t>(out.size() * sizeof out[0]), 0, out.data(), out.size() * sizeof out[0]);
            continue;
        }
        // This reference stays valid while the wait releases the lock, since inserting into a
        // std::map does not move its other elements.
        Endpoint& e = endpoints[name];
        while (e.transfers.empty() && !stop.load() && !(gone = peerGone(fd)))
            changed.wait_for(g, std::chrono::milliseconds(50));
        if (stop.load())
            break;
        if (gone)
            continue;  // closed: the next receive ends; else the next request
        std::string& front = e.transfers.front();
        // A long transfer is spread over several reads: 100 bytes read with length 64 give 64,
        // then 36. An empty transfer gives one zero-length read and is then removed.
        const size_t take = std::min<size_t>(front.size(), req.length);
        std::string part = front.substr(0, take);
        front.erase(0, take);
        if (front.empty())
            e.transfers.pop_front();
        g.unlock();
        answerWith(fd, static_cast<int32_t>(part.size()), 0, part.data(), part.size());
    }
    std::lock_guard<std::mutex> g(lock);
    // A connection that never wrote its configuration did not open the endpoint, so its end must
    // not mark it closed.
    if (configured)
        endpoints[name].open = false;
    changed.notify_all();
}

UsbHost::UsbHost(const std::string& directory, const std::string& controller) : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.directory = directory;
    s.controller = controller;
    ::mkdir(directory.c_str(), 0755);
    if (::pipe2(s.wake, O_CLOEXEC) != 0)
        s.wake[0] = s.wake[1] = -1;
    for (const char* name : {controller.c_str(), "ep1in", "ep1out", "ep3out", "ep3"}) {
        int fd = listenOn(directory + "/" + name);
        if (fd >= 0)
            s.listeners[name] = fd;
    }
    // Started last, because accept() uses the listeners and the wake pipe without the lock.
    s.acceptor = std::thread([&s] { s.accept(); });
}

UsbHost::~UsbHost()
{
    State& s = *m_state;
    // Set before the wake-up byte, the shutdowns and the notify, so that whichever thread these
    // rouse finds it true.
    s.stop.store(true);
    if (s.wake[1] >= 0)
        (void)::write(s.wake[1], "x", 1);
    {
        std::lock_guard<std::mutex> g(s.lock);
        for (int c : s.connections)
            ::shutdown(c, SHUT_RDWR);
        s.changed.notify_all();
    }
    // The accept thread adds no thread once stop is seen.
    s.acceptor.join();
    for (std::thread& t : s.threads)
        t.join();
    for (int c : s.connections)
        ::close(c);
    for (auto& l : s.listeners) {
        ::close(l.second);
        ::unlink((s.directory + "/" + l.first).c_str());
    }
    ::close(s.wake[0]);
    ::close(s.wake[1]);
}

bool UsbHost::waitDescriptors(int ms, std::vector<uint8_t>* block)
{
    State& s = *m_state;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.changed.wait_for(g, std::chrono::milliseconds(ms), [&s] { return s.haveDescriptors; }))
        return false;
    if (block)
        *block = s.descriptors;
    return true;
}

namespace {
usb_gadgetfs_event event(usb_gadgetfs_event_type type)
{
    usb_gadgetfs_event e;
    // The whole structure is sent to the device as raw bytes, so the union must be zero for events
    // that carry no data.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}
}  // namespace

void UsbHost::connect(int speed)
{
    usb_gadgetfs_event e = event(GADGETFS_CONNECT);
    e.u.speed = static_cast<usb_device_speed>(speed);
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->events.push_back(e);
    m_state->changed.notify_all();
}

void UsbHost::disconnect()
{
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->events.push_back(event(GADGETFS_DISCONNECT));
    m_state->changed.notify_all();
}

void UsbHost::suspend()
{
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->events.push_back(event(GADGETFS_SUSPEND));
    m_state->changed.notify_all();
}

UsbHost::Control UsbHost::control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                  uint16_t length, int ms)
{
    State& s = *m_state;
    usb_gadgetfs_event e = event(GADGETFS_SETUP);
    e.u.setup.bRequestType = requestType;
    e.u.setup.bRequest = request;
    e.u.setup.wValue = htole16(value);
    e.u.setup.wIndex = htole16(index);
    e.u.setup.wLength = htole16(length);
    std::unique_lock<std::mutex> g(s.lock);
    // Set under the same lock as the queued event, so the device cannot read the event and answer
    // before the request counts as pending.
    s.setupPending = true;
    s.setupType = requestType;
    s.answer = Control();
    s.events.push_back(e);
    s.changed.notify_all();
    s.changed.wait_for(g, std::chrono::milliseconds(ms), [&s] { return !s.setupPending; });
    Control c = s.answer;
    // After a timeout the default answer is returned, and clearing the flag keeps a late reply
    // from being recorded. The setup event itself stays queued if the device has not read it yet.
    s.setupPending = false;
    return c;
}

int UsbHost::configurations(const std::string& endpoint)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return m_state->endpoints[endpoint].configurations;
}

std::vector<uint8_t> UsbHost::endpointBlock(const std::string& endpoint)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return m_state->endpoints[endpoint].block;
}

std::vector<unsigned> UsbHost::ioctls(const std::string& endpoint)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return m_state->endpoints[endpoint].ioctls;
}

bool UsbHost::waitOpen(const std::string& endpoint, bool open, int ms)
{
    State& s = *m_state;
    std::unique_lock<std::mutex> g(s.lock);
    // A name not seen before is created here as closed, so waiting for it to be closed succeeds at
    // once.
    return s.changed.wait_for(g, std::chrono::milliseconds(ms),
                              [&] { return s.endpoints[endpoint].open == open; });
}

void UsbHost::bulkOut(const std::string& endpoint, const std::string& bytes)
{
    std::lock_guard<std::mutex> g(m_state->lock);
    m_state->endpoints[endpoint].transfers.push_back(bytes);
    m_state->changed.notify_all();
}

std::string UsbHost::bulkIn(const std::string& until, int ms)
{
    State& s = *m_state;
    std::unique_lock<std::mutex> g(s.lock);
    size_t at = std::string::npos;
    s.changed.wait_for(g, std::chrono::milliseconds(ms), [&] {
        // With no marker to look for, the wait lasts the full time and everything collected is
        // returned.
        if (until.empty())
            return false;
        at = s.received.find(until);
        return at != std::string::npos;
    });
    std::string out;
    if (!until.empty() && at != std::string::npos) {
        // Returns up to and including the marker and keeps the rest: with "abcOKde" and the marker
        // "OK" the caller gets "abcOK", and "de" waits for the next call.
        out = s.received.substr(0, at + until.size());
        s.received.erase(0, at + until.size());
    } else {
        // If the marker did not come in time, the caller gets all bytes so far and the buffer is
        // emptied, so a later call cannot find a marker that began in them.
        out.swap(s.received);
    }
    return out;
}
