#pragma once

#include <QFile>
#include <QString>

// A file that appears under its name only whole: the bytes go to a hidden
// temporary file (".upload-XXXXXX") in the target's folder, and commit()
// renames it to the target and syncs the folder. Until then no list shows
// anything; discard() removes the temporary file.
//
// Contract:
// - open() creates the temporary file (false when it cannot: nothing left).
// - write() appends all bytes or none: a short write is undone, so the file
//   stays as it was before the call and a resent block continues it exactly.
// - close() syncs and closes the file; the temporary name stays until
//   commit() or discard(). commit() and discard() are each the end of it.
// - The bytes go to disk while they arrive (1 MiB windows handed to
//   writeback, at most two dirty): the flush at the end waits for the tail
//   only, so the reply that follows it does not wait for the whole file.
class AtomicFileSink {
public:
    // What every temporary file's name starts with: a dot (hidden from every
    // list) and a word of its own. The start-up clean-up removes the files
    // of this name that a killed program left.
    static QString temporaryPrefix() { return QStringLiteral(".upload-"); }

    ~AtomicFileSink();

    bool open(const QString& dir);
    bool isOpen() const { return m_file.isOpen(); }
    bool write(const char* data, int length);
    void close();
    // Bytes in the temporary file (on disk); -1 without one.
    qint64 sizeOnDisk() const;
    // Renames the temporary file to target and syncs dir: false when the
    // rename failed (the temporary file is then removed).
    bool commit(const QString& target, const QString& dir);
    void discard();
    bool hasTemporary() const { return !m_partPath.isEmpty(); }

private:
    // Starts the writeback of each whole window as it fills and waits for
    // the window before it.
    void writeBehind();
    static constexpr qint64 kWriteBehindWindow = 1 << 20;

    QFile m_file;
    QString m_partPath;
    qint64 m_written = 0;
    qint64 m_kicked = 0;  // bytes handed to writeback
};
