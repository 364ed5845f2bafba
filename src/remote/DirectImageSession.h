#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class CommHost;
class DirectImageMaker;
class DirectMaskGrid;
class Machine;
class ReplyText;

// The direct image mode of one command endpoint (M910 to M920): the video
// memory (the host's mask buffer) a raw transfer fills, the image maker that
// shows it and the light-uniformity grid.
//
// Contract:
// - enter() makes the image maker and the grid on the machine the session
//   holds (once; a second M910 keeps them) and sets the mode; leave() and end() stop and
//   delete them and clear both flags; the endpoint keeps its hold on the
//   machine while the mode lives. Nothing here refuses a command while a
//   job prints: the endpoint does that before calling (M910, M913), and the
//   replies that depend on it (M915, M918, M919) say "It's printing".
// - Raw image bytes are only ever stored inside the video memory and inside
//   the image size announced (XRes x YRes): a block running past its end is
//   cut there. Each stored block is answered with its "get: " line.
// - The reply texts are built here; the endpoint sends them. Used by the
//   endpoint's one reading thread only.
class DirectImageSession {
public:
    // Sends one unlogged reply line (the "get: " answers).
    using Send = std::function<int(const char*)>;

    explicit DirectImageSession(Send send);
    ~DirectImageSession();

    void setHost(CommHost* host) { m_host = host; }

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
    void release();
    int rawLimit() const { return m_rawTotal < m_videoSize ? m_rawTotal : m_videoSize; }

    Send m_send;
    CommHost* m_host = nullptr;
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
