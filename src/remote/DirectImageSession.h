#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class CommandTable;
class CommStatus;
class DirectImageMaker;
class DirectMaskGrid;
class Machine;
class ReplyText;
class SessionHold;
class SessionMachine;

// The direct image mode of one command endpoint (M910 to M920): the video
// memory (the host's mask buffer) a raw transfer fills, the image maker that
// shows it and the light-uniformity grid.
//
// Contract:
// - It registers its own commands (M910, M911, M913-M920) with the
//   endpoint's command table; M910, M911 and M913 take the session's hold
//   on the machine first (refused as the hold says).
// - enter() makes the image maker and the grid on the machine the session
//   holds (once; a second M910 keeps them) and sets the mode; leave() stops
//   and deletes them and clears both flags; the session's hold is kept
//   while the mode lives. The replies that depend on a print job (M915,
//   M918, M919) say "It's printing".
// - endSession(): a session that ends in the mode leaves it as M911 would
//   (mask off, the leave code handed on).
// - Raw image bytes are only ever stored inside the video memory and inside
//   the image size announced (XRes x YRes): a block running past its end is
//   cut there. Each stored block is answered with its "get: " line.
// - The reply texts are built here; the endpoint sends them. Used by the
//   endpoint's one reading thread only.
class DirectImageSession {
public:
    // Sends one reply: the unlogged "get: " answers, the logged replies of
    // the commands.
    using Send = std::function<int(const char*)>;
    // Hands on one code with its text (sig_CMD).
    using Code = std::function<void(int, const QString&)>;

    DirectImageSession(Send sendRaw, Send sendReply, Code code, SessionHold& hold);
    ~DirectImageSession();

    void setPorts(CommStatus* status, SessionMachine* machine)
    {
        m_status = status;
        m_machine = machine;
    }
    // Adds M910, M911 and M913-M920.
    void registerCommands(CommandTable& table);
    void endSession();

    bool isDebugMode() const { return m_debugMode; }
    bool isRawMode() const { return m_rawMode; }
    // Something of the mode is alive (a session ending must leave it).
    bool isActive() const;

    void enter(Machine& machine);
    void leave();
    // M913: true and raw mode on when count is XRes x YRes; else false and
    // reply holds the failure text.
    bool readDataStart(const QString& args, ReplyText& reply);
    void readDataEnd() { m_rawMode = false; }
    void showVideo(ReplyText& reply);
    void lcdStatus(ReplyText& reply);
    void setMaskCount(const QString& args, ReplyText& reply);
    void showMaskBlock(const QString& args, ReplyText& reply);
    // M919's reply grows with the grid: the whole text, echo line included.
    QByteArray showMaskImage(const QString& args);
    void saveMaskImage(const QString& args, ReplyText& reply);

    bool hasVideoMemory() const { return m_videoMemory != nullptr; }
    // A raw transfer still expects image bytes.
    bool expectsImageBytes() const;
    // Stores the next image bytes of the raw transfer: the bytes taken.
    int takeImageBytes(const char* data, int length);
    // Stores one block at offset and answers it; returns the bytes stored.
    int storeVideoMemory(int offset, const char* data, int len);

private:
    // The commands.
    void cmdEnterDebug(const QString& args);     // M910
    void cmdLeaveDebug(const QString& args);     // M911
    void cmdReadDataStart(const QString& args);  // M913
    void cmdReadDataEnd(const QString& args);    // M914
    // M915-M920: one reply each, built by the function of the same kind.
    void replyWith(int number, void (DirectImageSession::*build)(ReplyText&));
    void replyWith(int number, const QString& args,
                   void (DirectImageSession::*build)(const QString&, ReplyText&));
    void release();
    int rawLimit() const { return m_rawTotal < m_videoSize ? m_rawTotal : m_videoSize; }

    Send m_send;
    Send m_reply;
    Code m_code;
    SessionHold& m_hold;
    CommStatus* m_status = nullptr;
    SessionMachine* m_machine = nullptr;
    bool m_debugMode = false;
    bool m_rawMode = false;
    uint8_t* m_videoMemory = nullptr;
    int m_rawCount = 0;
    // Size of the video memory, and the image size (XRes x YRes) a raw
    // transfer fills.
    int m_videoSize = 0;
    int m_rawTotal = 0;
    std::unique_ptr<DirectImageMaker> m_imageMaker;
    std::unique_ptr<DirectMaskGrid> m_maskGrid;
};
