#pragma once

// The one loop that drives every device model.
//
// Contract, for each turn:
//  1. replies that came due (sendAt) go out, earliest first;
//  2. every turn hook runs, in the order they were added;
//  3. the loop sleeps until a watched descriptor or a listening socket has
//     something, a reply comes due or the earliest time a hook asked for
//     (its due() in microseconds of SimTime), whichever comes first, to the
//     microsecond (the timer slack is set to 1 us);
//  4. bytes from watched descriptors (the ptys) go to their handlers in the
//     order they were watched; new clients of the listening sockets are
//     accepted; then each client's bytes are appended to its buffer and its
//     socket's handler is called, which consumes what it can. A handler that
//     returns false drops the client (closed, its due replies discarded), as
//     does a hang-up.
// A client that has a reply due is not read until the reply went out: a
// transfer on the board has ended before the next one starts.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class PollLoop {
public:
    // A connection to one of the listening sockets.
    struct Client {
        int fd;
        size_t server;  // which listening socket
        std::vector<uint8_t> in;  // bytes not handled yet
        int64_t firstByteUs = 0;  // when the oldest of them came
    };
    using BytesHandler = std::function<void(const uint8_t* p, size_t n)>;
    using ClientHandler = std::function<bool(Client& c)>;
    using Turn = std::function<void(int64_t nowMs)>;
    using Due = std::function<int64_t(int64_t nowMs)>;

    void watch(int fd, BytesHandler onBytes);
    void serve(int listenFd, ClientHandler onClient);
    void everyTurn(Turn turn, Due due);
    // send() runs at atUs; clientFd (-1: none) names the client it answers.
    void sendAt(int64_t atUs, int clientFd, std::function<void()> send);

    // Runs until poll fails (then returns).
    void run();

private:
    struct Watched {
        int fd;
        BytesHandler onBytes;
    };
    struct Server {
        int fd;
        ClientHandler onClient;
    };
    struct Hook {
        Turn turn;
        Due due;
    };
    struct Pending {
        int64_t at;
        int fd;
        std::function<void()> send;
    };
    void sendDue(int64_t nowUs);
    void drop(int fd);

    std::vector<Watched> m_watched;
    std::vector<Server> m_servers;
    std::vector<Hook> m_hooks;
    std::vector<Client> m_clients;
    std::deque<Pending> m_pending;
};
