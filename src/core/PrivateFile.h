#pragma once

#include <QByteArray>
#include <QString>

// Files that hold a passphrase, a password or a code (the Wi-Fi client's
// configuration, the hotspot's, stored keys): readable and writable by their
// owner only (mode 0600), and replaced atomically. The bytes go to a new
// file beside the old one, created 0600, written in full and synced, then
// renamed over it, and the directory is synced: a power cut leaves the old
// or the new file, never a partial one, and at no time is the content
// readable by others (an old file with a wider mode is replaced, not
// rewritten). Any thread; no locks (two writers of one path: the last
// rename wins).
class PrivateFile {
public:
    // True when path holds exactly bytes afterwards; on failure the old file
    // (if any) is left as it was and nothing is left beside it.
    static bool write(const QString& path, const QByteArray& bytes);
};
