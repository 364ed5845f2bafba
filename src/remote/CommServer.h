#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "remote/CmdCode.h"
#include "remote/CommPorts.h"
#include "remote/CommandTable.h"
#include "remote/DirectImageSession.h"
#include "remote/SessionHold.h"
#include "remote/UploadSession.h"

// The line command protocol shared by every endpoint: the grammar, the
// command table and the replies, with the session's upload, its direct
// image mode and its hold on the machine. It has no transport: the endpoint
// that owns one (a TCP session, the USB link) hands it the byte output and
// the session table, and feeds it what it reads; every handler runs on that
// endpoint's reading thread. It knows the machine through the ports it is
// handed (CommPorts.h).
class CommServer : public QObject {
    Q_OBJECT

public:
    // Sends one reply text (without its NUL) to the peer; 0 or -1.
    using Send = std::function<int(const char*)>;

    // What M801 and M620 read and set: the endpoint's session table. This
    // one (the default) is an endpoint that is its only session: one of
    // one, the limit stays, popup subject "None".
    class Sessions {
    public:
        virtual ~Sessions() = default;
        virtual void getSessionCount(int* current, int* max);
        virtual void setMaxSession(int max);
        virtual std::string popupSubject();
    };

    explicit CommServer(Send send, Sessions* sessions = nullptr, QObject* parent = nullptr);
    ~CommServer() override;

    // The ports this endpoint answers from (the program's host files and
    // configuration until set). A session moved to other ports leaves what
    // it held of the old machine.
    void setPorts(const CommPorts& ports);
    const CommPorts& ports() const { return m_ports; }
    // The ports of an endpoint nobody gave its own: the program's files and
    // configuration, with a printer status of their own.
    static CommPorts defaultPorts();

    // 0 and the three parts when text starts with a command, -1 otherwise.
    static int parseCommand(const QString& text, QString& letter, int& number, QString& args);
    // Runs one parsed command; returns 0.
    int dispatchCommand(const QString& letter, int number, const QString& args);
    // Parses text and runs it when it is a command: parseCommand's result.
    int runLine(const QString& text);
    int replyDefault(const QString& letter, int number);
    // Sends a reply and logs it ("ack: %s").
    int sendReply(const char* text);

    // Upload state.
    bool isUploadOpen() const { return m_upload.isOpen(); }
    int closeUploadFile();
    int writeUploadData(const QByteArray& data);
    int writeUploadData(const char* data, int length);
    // One 4112-byte upload packet: 0 when its payload was written, -1 when
    // not (bad length, CRC mismatch, write failure, cancelled).
    int processPacket(const char* block, bool cancelRequested);
    // A 4112-byte block read while no upload is open: a packet of a refused
    // or already complete upload gets the failure reply at once (true);
    // false (nothing sent) for anything else.
    bool answerStrayPacket(const char* block) { return m_upload.answerStrayPacket(block); }
    // Ends an announced upload that will not be completed: the partial file
    // is removed and the busy status released.
    void discardUpload();
    const UploadSession& upload() const { return m_upload; }
    // The last file uploaded completely (empty when none yet).
    QString uploadFileName() const { return m_upload.lastUpload(); }

    // The machine name M610 hands on: its first line, without control
    // characters, trimmed and cut (on a character boundary) to the bytes the
    // discovery record's name field holds.
    static QString cleanMachineName(const QString& args);
    static constexpr int kMachineNameBytes = 128;

    // The file name a peer gives, reduced to its last path component so the
    // file always lands in the model folder.
    static QString modelFileName(const QString& name);

    // Peer bytes as one log line: control characters, a backslash and
    // invalid UTF-8 are escaped (\r, \n, \t, \\, \xNN, \uNNNN), and at most
    // limit bytes are shown, followed by the full count when cut.
    static std::string loggable(const char* data, int length, int limit = kLoggedBytes);
    static std::string loggable(const QString& text, int limit = kLoggedBytes);
    static constexpr int kLoggedBytes = 160;

    // The end of the peer's session: an upload without its M29 is removed,
    // the direct image mode ends (mask off), a UV light this session switched
    // on (M901) goes off again, and the session's hold on the machine is
    // given back. What another holder lit is never touched.
    void endSession();

    // ---- direct image mode ----
    // Stores one block of raw image data at offset in the video memory and
    // answers it with its "get: " line. Only what fits in the image is
    // stored (a block running past its end is cut there); returns the
    // bytes stored.
    int storeVideoMemory(int offset, const char* data, int len);
    // One block read from the peer while in the direct image mode: image
    // bytes while a raw transfer still expects bytes (never taken for a
    // command), else a command; bytes following the end of the image are
    // read as a command too. True when the block was data or a command.
    bool handleDebugBlock(const char* data, int length);
    bool isDebugMode() const { return m_direct.isDebugMode(); }
    bool isRawMode() const { return m_direct.isRawMode(); }

    // Uploads announced and not yet ended, across all endpoints.
    static int uploadsInProgress();

signals:
    void sig_CMD(int code, QString arg);

private:
    // The echo line and "ok" around nothing: the plain acknowledgement.
    int replyPlain(int number);
    // A print job runs and its file has this name (the model folder's file
    // an upload of that name would replace).
    bool isRunningJobFile(const QString& name) const;
    void registerCommands();

    // Handlers of the command table.
    int cmdBeginWrite(const QString& args);   // M28
    int cmdEndWrite(const QString& args);     // M29
    int cmdSessionInfo(const QString& args);  // M801

    // Status and information.
    int cmdPrintProgress(const QString& args);   // M27
    int cmdTemperature(const QString& args);     // M105
    int cmdPosition(const QString& args);        // M114
    int cmdMachineInfo(const QString& args);     // M115
    int cmdMachineStatus(const QString& args);   // M119
    int cmdScale(const QString& args);           // M650
    int cmdLightStatus(const QString& args);     // M903

    // Control: answered here, carried out by the window.
    int cmdSelectFile(const QString& args);      // M23
    int cmdResumePrint(const QString& args);     // M24
    int cmdPausePrint(const QString& args);      // M25
    int cmdStopPrint(const QString& args);       // M26
    int cmdTakeControl(const QString& args);     // M601
    int cmdReleaseControl(const QString& args);  // M602
    int cmdSetMachineName(const QString& args);  // M610
    int cmdPopupSubject(const QString& args);    // M620
    int cmdPopupAction(const QString& args);     // M621
    // Control: carried out here.
    int cmdLightOn(const QString& args);         // M901
    int cmdLightOff(const QString& args);        // M902
    int cmdGrayImage(const QString& args);       // M904
    int cmdNoAction(const QString& args);        // M905
    int cmdLightCurrent(const QString& args);    // M912

    Send m_send;
    Sessions* m_sessions;
    CommPorts m_ports;
    CommandTable m_commands;
    // The session's hold on the machine: from a machine command until the
    // command is done, or while its light or direct image mode lives.
    SessionHold m_hold;
    // The direct image mode (its own commands).
    DirectImageSession m_direct;
    // The upload of this endpoint (announced by M28).
    UploadSession m_upload;
};
