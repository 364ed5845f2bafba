#pragma once

#include <QString>
#include <QStringList>

// The zip archive of the logs and the settings that the log jobs put on a USB
// stick or into a mail. zip gets its arguments as a vector (no shell reads a
// file name or the serial). Files that hold secrets never go in: the saved
// Wi-Fi passwords, the Wi-Fi client and hotspot configurations (with their
// passphrases), the cloud registration code and the log mail's own settings
// (with the mailbox credential), nor the temporary copies of these files
// that their writers leave beside them for a moment.
namespace LogArchive {

// "Tessel6K-" + the machine serial + ".zip"; a slash in the serial becomes
// "_" so the name stays in its folder.
QString archiveName();

// The names (file names, at any depth) that are left out.
QStringList excludedNames();

// Removes archivePath, then zips what the patterns match (shell-style
// patterns expanded here; folders recursively) into it, leaving out the
// excluded names. Returns zip's raw wait status (0 success), -1 when zip
// could not run.
int make(const QString& archivePath, const QStringList& patterns);

}  // namespace LogArchive
