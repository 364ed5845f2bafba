#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QString>

#include "remote/AtomicFileSink.h"

class UploadSink;

// Upload packet on the TCP link: 4112 bytes, big-endian header fields.
//   0  4  not examined
//   4  4  packet number (echoed in the reply)
//   8  4  payload length, 1..4096
//  12  4  CRC-32 of the counted payload bytes
//  16  4096 payload
constexpr int PACKET_SIZE = 4112;
constexpr int PACKET_HEADER = 16;
constexpr int PACKET_PAYLOAD = 4096;

struct PacketHeader {
    uint32_t number = 0;
    int32_t length = 0;
    uint32_t crc = 0;
};
PacketHeader parsePacketHeader(const char* block);

// One endpoint's upload: announced by M28, fed by packets (TCP) or raw
// blocks (USB), ended by M29 or discarded.
//
// Contract:
// - begin() opens the file sink for the target and marks the machine busy
//   (the process-wide count of uploads in progress goes up); every upload
//   begun ends exactly once, by commit() or discard(), which release it.
// - write() stores a block whole or not at all and hands one progress text
//   (the percent written, decimal) to the progress callback per block
//   stored; the file closes when the announced size is reached.
// - processPacket() checks the length and CRC, stores the payload and sends
//   the packet's one reply ("N000<n> ok.", "error." or "cancel.").
//   A packet whose payload would take the file past the announced size is
//   refused with "error." and nothing of it is written.
// - A packet that comes while no file is open, after a refused M28 (until
//   the next upload begins) or once the file has its announced size (until
//   M29), is one the peer still sends for this upload: answerStrayPacket()
//   gives it the failure reply ("error.") at once.
// - commit() gives the file its name only when its size on disk is the
//   announced one; the sink hears of it (uploadCompleted).
// - Used by the endpoint's one reading thread; isOpen() may be read anywhere.
class UploadSession {
public:
    using Send = std::function<int(const char*)>;
    using Progress = std::function<void(const QString&)>;

    UploadSession(Send send, Progress progress);
    ~UploadSession();

    void setSink(UploadSink* sink) { m_files = sink; }

    bool begin(const QString& dir, const QString& target, qint64 size);
    // The M28 was refused: its packets get the failure reply until the next
    // begin().
    void refuse() { m_refused = true; }
    // A 4112-byte block read while no file is open: true when it is a
    // packet of this upload that cannot be taken (answered "error."), false
    // when not (nothing sent).
    bool answerStrayPacket(const char* block);
    int write(const char* data, int length);
    int processPacket(const char* block, bool cancelRequested);
    // Syncs and closes the file; the upload stays pending for M29.
    void close();
    void discard();
    // The file has its announced size on disk.
    bool complete() const;
    // Renames the file to its target: false when that failed (discarded).
    bool commit();

    bool isOpen() const { return m_open.load(); }
    bool isPending() const { return m_pending; }
    QString targetPath() const { return m_targetPath; }
    // The last file uploaded completely (empty when none yet).
    QString lastUpload() const { return m_lastUpload; }
    qint64 size() const { return m_size; }
    qint64 written() const { return m_written; }
    // The size a refused or unreadable M28 leaves (nothing is ever complete).
    void setSize(qint64 size) { m_size = size; }
    void reset()
    {
        m_size = 0;
        m_written = 0;
    }

    // Uploads begun and not yet ended, across all endpoints.
    static int inProgress();

private:
    void endBusy();

    Send m_send;
    Progress m_progress;
    UploadSink* m_files = nullptr;
    AtomicFileSink m_sink;
    std::atomic<bool> m_open{false};
    bool m_pending = false;
    bool m_refused = false;
    qint64 m_size = 0;
    qint64 m_written = 0;
    QString m_dir;
    QString m_targetPath;
    QString m_lastUpload;
    // The progress text of the last percent handed on: a block that leaves
    // the percent as it was hands on the same text, not a new one.
    qint64 m_progressPercent = -1;
    QString m_progressText;
};
