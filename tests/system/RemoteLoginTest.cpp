// Remote login (RemoteLogin): the board's sshd and its telnet script.
#include "SystemCommandsFixture.h"
#include "system/RemoteLogin.h"

TEST_F(SystemCommands, RemoteLoginStartsSshdAndRestartsTelnet)
{
    // The mark is taken before the start, so that the telnet calls counted below are those made
    // from here on.
    const std::string m = BoardClient::mark("login");
    EXPECT_EQ(0, RemoteLogin::start());
    const auto telnet = BoardClient::calls(BoardClient::journalSince(m), "S50telnet");
    ASSERT_EQ(1u, telnet.size());
    EXPECT_EQ((std::vector<std::string>{"/etc/init.d/S50telnet", "restart"}), telnet[0].argv);
    // The real sshd answers on the board's port 22 with its banner.
    std::string banner;
    // sshd may not be listening yet when start() returns. Each try therefore uses a fresh socket,
    // closed whether or not it connected, until one read brings at least a byte.
    waitUntil([&]() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(22);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buf[64] = {};
            ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
            if (n > 0)
                banner.assign(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        return !banner.empty();
    });
    // Position 0 means the banner begins with this text; an empty banner gives npos and fails.
    EXPECT_EQ(0u, banner.find("SSH-2.0-")) << banner;
    sh("kill $(cat /run/sshd.pid)");
}
