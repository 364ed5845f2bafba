#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include <QByteArray>
#include <QList>

#include "remote/CommServer.h"
#include "remote/ProgressRelay.h"
#include "core/PthreadUtil.h"
#include "core/Socket.h"

class NetServer;

// One connected client: reads its commands and upload packets on a thread
// of its own, hands them to its codec and answers on its socket.
class NetSession : public PThread {
public:
    NetSession(NetServer* owner, TcpSocket* client, const CommPorts& ports);
    ~NetSession() override;

    // Starts the session's thread: 0, or -1 when it could not be made.
    int start();
    // Sends one reply text to the client: 0, or -1 when it could not.
    int replyInfo(const char* text);
    CommServer& codec() { return m_codec; }

    // Asks for the running upload to stop at its next packet: 1 when an
    // upload is open, else 0.
    int cancelFileTransfer();
    int handlePacket(const QByteArray& packet);

    // Bytes asked of one read: the raw image width in direct image mode
    // (half of it past 4096 pixels), a whole packet during an upload, a
    // command line otherwise; never more than the receive area holds.
    static int receiveLength(bool debugMode, bool uploadOpen, int xRes);
    static constexpr int RECEIVE_AREA = PACKET_SIZE + 1;

protected:
    void* threadMain() override;

private:
    friend class NetServer;
    void handleReceived(const char* data, int length);
    // Wakes the thread (server shutting down); the session then ends.
    void interrupt();

    NetServer* m_owner;
    TcpSocket* m_client;
    CommServer m_codec;
    QByteArray receiveBuffer;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> m_stop{false};
    bool m_held = false;       // a command waits for the rest of its line
    bool m_flushHeld = false;
    // The codes this session emits go to the server's thread through the
    // relay: every one, in order, the upload progress in batches (its
    // thread is not woken for every packet, and never before the packet's
    // reply is out).
    void forwardCode(int code, const QString& text);
    // After a packet: the held progress goes when the upload has ended or
    // its time has come.
    void afterPacket();
    ProgressRelay m_relay;
    int m_invalidBlocks = 0;  // blocks that were neither a command nor a packet
    // When the last command line or upload packet was completed.
    std::chrono::steady_clock::time_point m_lastProgress;
    Semaphore m_started;
};

// The TCP command server: accepts clients on port 8899 (a setting, so tests
// use a free port) and gives each a NetSession, up to the session limit. It
// is the sessions' session table (M801, M620) and hands on their codes, on
// its own thread, with sig_CMD. It answers nothing itself.
class NetServer : public QObject, public PThread, public CommServer::Sessions {
    Q_OBJECT

public:
    static constexpr uint16_t DEFAULT_PORT = 8899;
    static constexpr int DEFAULT_MAX_SESSION = 5;
    // M801 may raise the limit up to here: each session costs a thread.
    static constexpr int MAX_SESSION_CAP = 16;

    explicit NetServer(QObject* parent = nullptr);
    // Stops listening, closes every session and waits until each has ended.
    ~NetServer() override;

    // Binds, listens and starts the accept thread: 0, or -1 when the port
    // cannot be bound or listened on (nothing is started then).
    int startComm();
    // Stops accepting; open sessions go on.
    int stopComm();
    void getSessionCount(int* current, int* max) override;
    void setMaxSession(int max) override;
    std::string popupSubject() override;

    // The ports the sessions answer from (those of sessions that start from
    // now on).
    void setPorts(const CommPorts& ports)
    {
        m_sessionLock.lock();
        m_ports = ports;
        m_sessionLock.unlock();
    }
    CommPorts ports() const
    {
        m_sessionLock.lock();
        const CommPorts ports = m_ports;
        m_sessionLock.unlock();
        return ports;
    }

    bool hasSession();
    int cancelFileTransfer();
    bool addSession(TcpSocket* client);
    void removeSession(NetSession* session);
    void setPopupSubject(const std::string& subject);

    // Port to listen on (0: any free port); the port actually bound.
    void setPort(uint16_t port) { m_port = port; }
    uint16_t port() const { return m_boundPort.load(); }

signals:
    void sig_CMD(int code, QString arg);

public slots:
    void cmd_slot(int code, QString arg);

protected:
    void* threadMain() override;

private:
    int maxSession = DEFAULT_MAX_SESSION;
    CommPorts m_ports;
    TcpSocket* m_listener;
    mutable Mutex m_sessionLock;
    Cond m_sessionsGone;
    QList<NetSession*> m_sessions;
    int m_liveSessions = 0;  // listed or still finishing
    std::string m_popupSubject;
    uint16_t m_port = DEFAULT_PORT;
    std::atomic<uint16_t> m_boundPort{0};
    std::atomic<bool> m_stopAccept{false};
    bool m_listening = false;
};
