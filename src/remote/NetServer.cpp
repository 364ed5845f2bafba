#include "remote/NetServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "core/LogWrite.h"

namespace {
// A session that completes no command line and no upload packet for this
// long is closed, whatever bytes trickle in meanwhile.
constexpr int IDLE_TIMEOUT_MS = 10000;
// Clients that connect at the same moment wait here until the accept thread
// serves or refuses them.
constexpr int LISTEN_BACKLOG = 64;
constexpr int WRITABLE_TIMEOUT_MS = 30000;
constexpr size_t ACCEPT_STACK = 512 * 1024;
constexpr size_t SESSION_STACK = 1024 * 1024;
constexpr int COMMAND_READ = 1024;
// How long a command without its line end waits for the rest of the line.
constexpr int HELD_COMMAND_MS = 1000;
}  // namespace

// ---------------------------------------------------------------- NetSession

NetSession::NetSession(NetServer* owner, TcpSocket* client, const CommPorts& ports)
    : m_owner(owner),
      m_client(client),
      m_codec([this](const char* text) { return replyInfo(text); }, owner),
      m_relay(CMD_UPLOAD_PROGRESS, [owner](std::vector<ProgressRelay::Code>&& batch) {
          // One queued call per batch; it carries only values, so the
          // session may go away on its own thread at any time.
          QMetaObject::invokeMethod(
              owner,
              [owner, batch = std::move(batch)] {
                  for (const auto& c : batch)
                      owner->cmd_slot(c.first, c.second);
              },
              Qt::QueuedConnection);
      })
{
    m_codec.setPorts(ports);
    // No event is ever delivered to a session's codec: it belongs to no
    // thread. Its codes go to the server's thread as queued calls that
    // carry only values, so the session can go away on its own thread at
    // any time.
    m_codec.moveToThread(nullptr);
    QObject::connect(&m_codec, &CommServer::sig_CMD, [this](int code, const QString& text) { forwardCode(code, text); });
}

NetSession::~NetSession()
{
    delete m_client;
}

int NetSession::start()
{
    int r = create(true, SESSION_STACK);
    // The thread waits for this: it may end and delete the object, which
    // must not happen while create() still uses it.
    m_started.post();
    return r;
}

void NetSession::forwardCode(int code, const QString& text)
{
    m_relay.add(code, text);
}

void NetSession::afterPacket()
{
    if (!m_codec.isUploadOpen())
        m_relay.flush();  // the upload's last code (or its end) goes at once
    else
        m_relay.flushIfDue();
}

int NetSession::replyInfo(const char* text)
{
    if (!m_client)
        return -1;
    // The socket's send time-out (set when the session starts) bounds the
    // wait for a peer that does not read: no poll before every reply.
    const char* p = text;
    int left = static_cast<int>(std::strlen(text));
    while (left > 0) {
        int n = m_client->send(p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                std::fprintf(stderr, "session: reply not sent, socket not writable for %d ms\n", WRITABLE_TIMEOUT_MS);
            else
                std::fprintf(stderr, "session: send failed: %s\n", std::strerror(errno));
            return -1;
        }
        p += n;
        left -= n;
    }
    return 0;
}

int NetSession::cancelFileTransfer()
{
    if (!m_codec.isUploadOpen())
        return 0;
    cancelRequested.store(true);
    LOGW("Cancel File Trans!");
    return 1;
}

int NetSession::handlePacket(const QByteArray& packet)
{
    if (packet.size() < PACKET_SIZE)
        return -1;
    return m_codec.processPacket(packet.constData(), cancelRequested.exchange(false));
}

int NetSession::receiveLength(bool debugMode, bool uploadOpen, int xRes)
{
    int length = COMMAND_READ;
    if (debugMode)
        length = xRes > 4096 ? xRes / 2 : xRes;
    else if (uploadOpen)
        length = PACKET_SIZE;
    // The receive area keeps one byte for a terminating NUL.
    if (length > RECEIVE_AREA - 1)
        length = RECEIVE_AREA - 1;
    if (length < 1)
        length = 1;
    return length;
}

void NetSession::interrupt()
{
    m_stop.store(true);
    if (m_client)
        m_client->shutdown();
}

void NetSession::handleReceived(const char* data, int length)
{
    receiveBuffer.append(data, length);
    for (;;) {
        // The buffer is parsed as text up to its first NUL: upload packets
        // start with zero bytes and never parse.
        const int textLength = static_cast<int>(::strnlen(receiveBuffer.constData(), receiveBuffer.size()));
        QString letter;
        int number = 0;
        QString args;
        if (textLength > 0) {
            const QString text = QString::fromUtf8(receiveBuffer.constData(), textLength);
            if (CommServer::parseCommand(text, letter, number, args) == 0) {
                // "~M1" is a command of its own, but it may be the first
                // segment of "~M105\r\n": wait for the line end (or a full
                // command read, or a quiet moment) before running it.
                const int tilde = text.indexOf(QLatin1Char('~'));
                const bool lineEnded = text.indexOf(QLatin1Char('\n'), tilde) >= 0
                                       || text.indexOf(QLatin1Char('\r'), tilde) >= 0;
                if (!lineEnded && receiveBuffer.size() < COMMAND_READ && !m_flushHeld) {
                    m_held = true;
                    return;
                }
                m_held = false;
                receiveBuffer.clear();
                m_lastProgress = std::chrono::steady_clock::now();
                m_codec.dispatchCommand(letter, number, args);
                return;
            }
        }
        m_held = false;
        if (receiveBuffer.size() < PACKET_SIZE)
            return;
        if (!m_codec.isUploadOpen()) {
            const QByteArray block = receiveBuffer.left(PACKET_SIZE);
            receiveBuffer.remove(0, PACKET_SIZE);
            // A packet of a refused or already complete upload: the peer
            // hears at once that it was not taken.
            if (m_codec.answerStrayPacket(block.constData()))
                continue;
            // One line for the first such block of a session, a count of the
            // rest at its end: a stream of junk does not flood the log.
            if (m_invalidBlocks++ == 0)
                LOGW("Invalid Command: %s", CommServer::loggable(block.constData(), block.size(), 64).c_str());
            // What came after it (a command line) is read on at once.
            continue;
        }
        m_lastProgress = std::chrono::steady_clock::now();
        m_codec.processPacket(receiveBuffer.constData(), cancelRequested.exchange(false));
        afterPacket();
        receiveBuffer.remove(0, PACKET_SIZE);
    }
}

void* NetSession::threadMain()
{
    m_started.wait();
    InetAddress peer;
    if (m_client && m_client->getPeerName(peer) == 0)
        LOGI("Connected IP: %s", peer.ip().c_str());
    // Replies are small and each answers a request: send them at once.
    int one = 1;
    if (m_client) {
        ::setsockopt(m_client->fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_client->setSendTimeout(WRITABLE_TIMEOUT_MS);
    }

    char area[RECEIVE_AREA];
    int armedMs = -1;  // the receive time-out set on the socket
    m_lastProgress = std::chrono::steady_clock::now();
    while (m_client && !m_stop.load()) {
        const int idleLeft =
            IDLE_TIMEOUT_MS
            - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - m_lastProgress)
                                   .count());
        if (idleLeft <= 0) {
            std::printf("session: no command or packet for %d ms, closing\n", IDLE_TIMEOUT_MS);
            std::fflush(stdout);
            LOGW("Session closed: no command line or packet completed for %d ms", IDLE_TIMEOUT_MS);
            m_client->send("timeout", 7);
            break;
        }
        // The wait is the receive's own time-out: data that is already there
        // (the next packet of an upload) is taken at once, without a poll
        // first. The time-out is set again only when it is far off.
        int waitMs = m_held ? std::min(HELD_COMMAND_MS, idleLeft) : idleLeft;
        // Progress held back from the window goes when its time comes, even
        // if the peer sends nothing more.
        const int relayMs = m_relay.msUntilDue();
        if (relayMs >= 0)
            waitMs = std::max(1, std::min(waitMs, relayMs));
        if (armedMs < 0 || std::abs(armedMs - waitMs) > 50) {
            m_client->setRecvTimeout(waitMs);
            armedMs = waitMs;
        }
        const int want = receiveLength(m_codec.isDebugMode(), m_codec.isUploadOpen(), m_codec.ports().machine->xRes());
        int n;
        do {
            n = m_client->recv(area, want, false);
        } while (n < 0 && errno == EINTR);
        if (m_stop.load())
            break;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_relay.flushIfDue();
            if (m_held) {
                // Nothing more came: the command had no line end. Run it.
                m_flushHeld = true;
                handleReceived(area, 0);
                m_flushHeld = false;
            }
            continue;  // the idle limit is checked above
        }
        if (n == 0) {
            if (m_held) {
                // The peer has said all it will: answer its last command.
                m_flushHeld = true;
                handleReceived(area, 0);
                m_flushHeld = false;
            }
            std::printf("session: peer closed the connection\n");
            std::fflush(stdout);
            break;
        }
        if (n < 0) {
            std::fprintf(stderr, "session: receive failed: %s\n", std::strerror(errno));
            break;
        }
        area[n] = '\0';
        if (m_codec.isDebugMode() && receiveBuffer.isEmpty()) {
            // The direct image mode reads block by block: image bytes while
            // a raw transfer expects them, else commands.
            if (m_codec.handleDebugBlock(area, n))
                m_lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        if (n == PACKET_SIZE && area[0] == '\0' && receiveBuffer.isEmpty() && m_codec.isUploadOpen()) {
            // A whole upload packet in one read (the usual case): handled
            // where it lies, as handleReceived would after copying it.
            m_held = false;
            m_lastProgress = std::chrono::steady_clock::now();
            m_codec.processPacket(area, cancelRequested.exchange(false));
            afterPacket();
            continue;
        }
        handleReceived(area, n);
    }

    if (m_invalidBlocks > 1)
        LOGW("Invalid Command: %d more blocks in this session", m_invalidBlocks - 1);
    // An upload that did not reach its M29 leaves nothing behind, a light
    // this client switched on goes off.
    m_codec.endSession();
    m_relay.flush();
    NetServer* owner = m_owner;
    owner->removeSession(this);  // deletes this object; nothing after it
    return nullptr;
}

// ---------------------------------------------------------------- NetServer

NetServer::NetServer(QObject* parent)
    : QObject(parent),
      m_ports(CommServer::defaultPorts()),
      m_listener(new TcpSocket),
      m_sessionsGone(m_sessionLock),
      m_popupSubject("None")
{
    LOGI("Enter NetServer");
}

NetServer::~NetServer()
{
    if (m_listening)
        stopComm();
    // Sessions outliving the server would call back into it: end them all
    // and wait until the last one is gone.
    m_sessionLock.lock();
    for (NetSession* s : m_sessions)
        s->interrupt();
    while (m_liveSessions > 0)
        m_sessionsGone.wait();
    m_sessionLock.unlock();
    delete m_listener;
    LOGI("Leave NetServer");
}

int NetServer::startComm()
{
    if (m_listening)
        return 0;
    if (m_listener->bind(InetAddress(m_port), true) != 0) {
        LOGE("NetServer bind port %d failed: %s", m_port, std::strerror(errno));
        return -1;
    }
    if (m_listener->listen(LISTEN_BACKLOG) != 0) {
        LOGE("NetServer listen failed: %s", std::strerror(errno));
        m_listener->close();
        return -1;
    }
    InetAddress local;
    m_listener->getSockName(local);
    m_boundPort.store(local.port());
    m_stopAccept.store(false);
    if (create(false, ACCEPT_STACK) != 0) {
        LOGE("NetServer accept thread not started");
        m_listener->close();
        return -1;
    }
    m_listening = true;
    LOGI("Start print Server");
    return 0;
}

int NetServer::stopComm()
{
    if (m_listening) {
        m_stopAccept.store(true);
        m_listener->shutdown();  // wakes accept()
        join();
        m_listener->close();
        m_listening = false;
        m_boundPort.store(0);
    }
    LOGI("Stop print Server");
    return 0;
}

void* NetServer::threadMain()
{
    while (!m_stopAccept.load()) {
        auto* client = new TcpSocket;
        if (m_listener->accept(*client) != 0) {
            delete client;
            if (m_stopAccept.load())
                break;
            if (errno == EINVAL || errno == EBADF)
                break;  // the listener is gone
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                msleep(100);
            continue;
        }
        if (m_stopAccept.load()) {
            client->close();
            delete client;
            break;
        }
        if (addSession(client))
            continue;
        int current = 0;
        int max = 0;
        getSessionCount(&current, &max);
        char text[64];
        std::snprintf(text, sizeof text, "The number of max connections: %d\n", current);
        client->send(text, static_cast<int>(std::strlen(text)));
        client->close();
        LOGW("NetServer Close Socket, Current Info[%d/%d]", current, max);
        delete client;
    }
    return nullptr;
}

bool NetServer::addSession(TcpSocket* client)
{
    m_sessionLock.lock();
    if (m_sessions.size() >= maxSession) {
        m_sessionLock.unlock();
        return false;
    }
    auto* session = new NetSession(this, client, m_ports);
    m_sessions.append(session);
    ++m_liveSessions;
    if (session->start() != 0) {
        // No thread: undo, the caller refuses the client.
        m_sessions.removeOne(session);
        --m_liveSessions;
        session->m_client = nullptr;
        delete session;
        m_sessionLock.unlock();
        return false;
    }
    LOGI("Connected Count: %d/%d", m_sessions.size(), maxSession);
    m_sessionLock.unlock();
    return true;
}

void NetServer::removeSession(NetSession* session)
{
    m_sessionLock.lock();
    m_sessions.removeOne(session);
    // Closed under the lock: the server only wakes listed sessions, so it
    // never touches a descriptor that is being closed.
    if (session->m_client)
        session->m_client->close();
    m_sessionLock.unlock();
    delete session;
    m_sessionLock.lock();
    --m_liveSessions;
    m_sessionsGone.broadcast();
    m_sessionLock.unlock();
}

bool NetServer::hasSession()
{
    m_sessionLock.lock();
    bool any = !m_sessions.isEmpty();
    m_sessionLock.unlock();
    return any;
}

int NetServer::cancelFileTransfer()
{
    int result = 0;
    m_sessionLock.lock();
    for (NetSession* s : m_sessions) {
        result = s->cancelFileTransfer();
        if (result != 0)
            break;
    }
    m_sessionLock.unlock();
    return result;
}

void NetServer::getSessionCount(int* current, int* max)
{
    m_sessionLock.lock();
    if (current)
        *current = m_sessions.size();
    if (max)
        *max = maxSession;
    m_sessionLock.unlock();
}

void NetServer::setMaxSession(int max)
{
    if (max > MAX_SESSION_CAP)
        max = MAX_SESSION_CAP;
    if (max < 1)
        max = 1;
    m_sessionLock.lock();
    maxSession = max > m_sessions.size() ? max : m_sessions.size();
    m_sessionLock.unlock();
}

std::string NetServer::popupSubject()
{
    m_sessionLock.lock();
    std::string subject = m_popupSubject;
    m_sessionLock.unlock();
    return subject;
}

void NetServer::setPopupSubject(const std::string& subject)
{
    m_sessionLock.lock();
    m_popupSubject = subject;
    m_sessionLock.unlock();
}

void NetServer::cmd_slot(int code, QString arg)
{
    emit sig_CMD(code, arg);
}
