#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "remote/CommHost.h"
#include "remote/DirectImageSession.h"
#include "remote/UploadSession.h"

// Codes handed to the window with sig_CMD.
enum CmdCode {
    CMD_SELECT_FILE = 23,
    CMD_RESUME_PRINT = 24,
    CMD_PAUSE_PRINT = 25,
    CMD_STOP_PRINT = 26,
    CMD_BEGIN_WRITE = 28,
    CMD_END_WRITE = 29,
    CMD_TAKE_CONTROL = 601,
    CMD_RELEASE_CONTROL = 602,
    CMD_SET_MACHINE_NAME = 610,
    CMD_POPUP_SUBJECT = 620,
    CMD_POPUP_ACTION = 621,
    CMD_ENTER_DEBUG = 910,
    CMD_LEAVE_DEBUG = 911,
    CMD_READ_DATA_START = 913,
    CMD_READ_DATA_END = 914,
    CMD_UPLOAD_PROGRESS = 10001,
};

// The line command protocol shared by every endpoint: grammar, the command
// table, reply framing and the upload state. Endpoints supply the transport
// (replyInfo) and the reading thread; every handler runs on that thread.
class CommServer : public QObject {
    Q_OBJECT

public:
    using Handler = int (CommServer::*)(const QString& args);

    explicit CommServer(QObject* parent = nullptr);
    ~CommServer() override;

    virtual int startComm() = 0;
    virtual int stopComm() = 0;
    virtual void getSessionCount(int* current, int* max);
    virtual void setMaxSession(int max);
    virtual std::string popupSubject();
    // Sends one reply text (without its NUL) to the peer; 0 or -1.
    virtual int replyInfo(const char* text) = 0;

    // Fills the process-wide command table (again: same keys, same handlers).
    static void buildCommandTable();

    // 0 and the three parts when text starts with a command, -1 otherwise.
    static int parseCommand(const QString& text, QString& letter, int& number, QString& args);
    // Runs one parsed command; returns 0.
    int dispatchCommand(const QString& letter, int number, const QString& args);
    int replyDefault(const QString& letter, int number);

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
    void resetUpload() { m_upload.reset(); }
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

    // A session moved to another host leaves what it held of the old one.
    void setHost(CommHost* host)
    {
        if (host != m_host) {
            m_direct.leave();
            m_lightOnBySession = false;
            m_hold.reset();
        }
        m_host = host;
        m_direct.setHost(host);
        m_upload.setHost(host);
    }
    CommHost* host() const { return m_host; }

    // Uploads announced and not yet ended, across all endpoints.
    static int uploadsInProgress();

signals:
    void sig_CMD(int code, QString arg);

protected:
    // Sends a reply and logs it ("ack: %s").
    int sendReply(const char* text);
    // The echo line and "ok" around nothing: the plain acknowledgement.
    int replyPlain(int number);
    // The session's machine for a command: its hold, kept or taken now;
    // null, with the refusal sent ("It's printing" while a job holds the
    // machine, "Error Code [...]" on a machine that failed to start, "It's
    // busy" while a screen or another session holds it), otherwise.
    Machine* sessionMachine(int number);
    // Gives the hold back unless the light or the direct image mode this
    // session started keeps it.
    void releaseIdleHold();
    // A print job runs and its file has this name (the model folder's file
    // an upload of that name would replace).
    bool isRunningJobFile(const QString& name) const;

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

    // Direct image mode.
    int cmdEnterDebug(const QString& args);      // M910
    int cmdLeaveDebug(const QString& args);      // M911
    int cmdReadDataStart(const QString& args);   // M913
    int cmdReadDataEnd(const QString& args);     // M914
    int cmdShowVideo(const QString& args);       // M915
    int cmdLcdStatus(const QString& args);       // M916
    int cmdSetMaskCount(const QString& args);    // M917
    int cmdShowMaskBlock(const QString& args);   // M918
    int cmdShowMaskImage(const QString& args);   // M919
    int cmdSaveMaskImage(const QString& args);   // M920

    // Ends an announced upload that will not be completed: the partial file
    // is removed and the busy status released.
    void discardUpload();

    // The direct image mode (entered by its own commands).
    DirectImageSession m_direct;

    // The upload of this endpoint (announced by M28).
    UploadSession m_upload;

private:
    static std::map<int, Handler>& commandTable();

    CommHost* m_host;
    // M901 of this endpoint left the light on (M902 clears it).
    bool m_lightOnBySession = false;
    // The session's hold on the machine: from a machine command until the
    // command is done, or while its light or direct image mode lives.
    std::unique_ptr<MachineHold> m_hold;
};
