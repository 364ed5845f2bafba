/*
 * Runs everything in one thread, so handlers and hooks need no locks, but one that blocks holds up
 * the rest. Each turn sends due replies, runs the hooks, works out the next wake-up and then
 * serves the descriptors that ppoll() reports. Handlers do not have to answer at once: sendAt()
 * queues a reply, and its client is not read until that has gone out. The poll array is rebuilt
 * each turn in a fixed order, watched, servers, clients, and results are matched by index.
 */
#include "PollLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "SimTime.h"

void PollLoop::watch(int fd, BytesHandler onBytes) { m_watched.push_back(Watched{fd, std::move(onBytes)}); }

void PollLoop::serve(int listenFd, ClientHandler onClient) { m_servers.push_back(Server{listenFd, std::move(onClient)}); }

void PollLoop::everyTurn(Turn turn, Due due) { m_hooks.push_back(Hook{std::move(turn), std::move(due)}); }

void PollLoop::sendAt(int64_t atUs, int clientFd, std::function<void()> send)
{
    m_pending.push_back(Pending{atUs, clientFd, std::move(send)});
}

void PollLoop::sendDue(int64_t nowUs)
{
    while (!m_pending.empty()) {
        // Searched anew on each pass because send() may queue another reply. Of equal times, the
        // one queued first wins.
        auto it = std::min_element(m_pending.begin(), m_pending.end(),
                                   [](const Pending& a, const Pending& b) { return a.at < b.at; });
        if (it->at > nowUs)
            break;
        // Moved out and erased before the call: a sendAt() from inside send() would invalidate the
        // iterator.
        std::function<void()> send = std::move(it->send);
        m_pending.erase(it);
        send();
    }
}

void PollLoop::drop(int fd)
{
    // Queued replies go before the descriptor is closed, as its number can be given to the next
    // client, which would then get them.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.fd == fd; }),
                    m_pending.end());
    ::close(fd);
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(), [&](const Client& c) { return c.fd == fd; }),
                    m_clients.end());
}

void PollLoop::run()
{
    // Replies of a throttled link are due at a given microsecond.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::vector<uint8_t> buf(1 << 16);
    for (;;) {
        const int64_t now = SimTime::nowMs();
        sendDue(SimTime::nowUs());
        for (const Hook& h : m_hooks)
            h.turn(now);

        // Worked out after the hooks have run, so replies they queued and deadlines they moved are
        // counted.
        int64_t wake = INT64_MAX;
        for (const Hook& h : m_hooks)
            wake = std::min(wake, h.due(now));
        for (const Pending& p : m_pending)
            wake = std::min(wake, p.at);

        std::vector<pollfd> fds;
        for (const Watched& w : m_watched)
            fds.push_back({w.fd, POLLIN, 0});
        for (const Server& s : m_servers)
            fds.push_back({s.fd, POLLIN, 0});
        const size_t firstClient = fds.size();
        for (const Client& c : m_clients) {
            bool waiting = std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.fd == c.fd; });
            // With no events asked for, poll still reports a hang-up or error, so a waiting client
            // that goes away is noticed.
            fds.push_back({c.fd, static_cast<short>(waiting ? 0 : POLLIN), 0});
        }
        struct timespec timeout = {0, 0};
        if (wake != INT64_MAX) {
            // A time already past becomes 0, which polls without sleeping. A wait of 2500000 us
            // becomes 2 s and 500000000 ns.
            const int64_t waitUs = std::max<int64_t>(0, wake - SimTime::nowUs());
            timeout = {static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
        }
        int n = ::ppoll(fds.data(), fds.size(), wake == INT64_MAX ? nullptr : &timeout, nullptr);
        if (n < 0) {
            // A signal is no failure; the turn starts over with fresh times.
            if (errno == EINTR)
                continue;
            std::perror("poll");
            return;
        }
        if (n == 0)
            continue;

        for (size_t i = 0; i < m_watched.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            ssize_t r = ::read(m_watched[i].fd, buf.data(), buf.size());
            if (r > 0)
                m_watched[i].onBytes(buf.data(), static_cast<size_t>(r));
        }
        for (size_t i = 0; i < m_servers.size(); ++i) {
            if (!(fds[m_watched.size() + i].revents & POLLIN))
                continue;
            int cfd = ::accept4(m_servers[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            // Keeps the index of its server, which picks the handler later.
            if (cfd >= 0)
                m_clients.push_back(Client{cfd, i, {}});
        }
        // The clients polled are the first ones of m_clients: those accepted
        // just now wait for the next turn.
        std::vector<int> gone;
        for (size_t i = 0; firstClient + i < fds.size(); ++i) {
            const short re = fds[firstClient + i].revents;
            if (!re)
                continue;
            Client& c = m_clients[i];
            bool keep = true;
            // Tested before the hang-up flags, so data sent just before a close is still handled;
            // the close is seen on a later turn.
            if (re & POLLIN) {
                ssize_t r = ::recv(c.fd, buf.data(), buf.size(), 0);
                // 0 means the peer closed the connection, below 0 an error; both drop the client.
                if (r <= 0) {
                    keep = false;
                } else {
                    // Set just when the buffer was empty, so a request that comes in pieces keeps
                    // the time of its first piece.
                    if (c.in.empty())
                        c.firstByteUs = SimTime::nowUs();
                    c.in.insert(c.in.end(), buf.data(), buf.data() + r);
                    keep = m_servers[c.server].onClient(c);
                }
            } else if (re & (POLLHUP | POLLERR | POLLNVAL)) {
                keep = false;
            }
            if (!keep)
                gone.push_back(c.fd);
        }
        for (int fd : gone)
            drop(fd);
    }
}
