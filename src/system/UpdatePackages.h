#pragma once

// What an update package is, and the checks a package passes before any of
// it is installed. A package is a tar archive compressed with xz; its top
// level holds "md5sum.list" (the format md5sum -c reads) and the package's
// files. Packages come from the update server or from a USB stick: both are
// code from outside, so
// - the archive's members are listed before anything is extracted: an
//   absolute path, a ".." step, a link that leads out of the unpack folder,
//   a member beneath a link, a device or any other special member refuses
//   the package, and so does anything but zeros after the archive's end (a
//   tar that reads on past a lone zero block would extract it);
// - tar extracts a copy that holds exactly the listed members (see
//   TarRepack.h), never the archive as it came;
// - every file of the package must be listed in "md5sum.list" (a file the
//   list does not name would be installed unchecked), and the list may only
//   name files inside the package.
// Packages carry no signature: integrity comes from the server's MD5 (over
// verified https) and from the package's own checksum list.

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "netlib/UpdateServer.h"

namespace UpdatePackages {

// A package set: at most one package per kind.
typedef std::map<kvupserver::PackageType, kvupserver::DownloadItem> PackageSet;

// The model name a stick package must carry.
extern const char* const kModel;

// Matches a file name from a stick against the package name pattern
// "(\S+)-(\S+)-(\d+.\d+.\d+\S*)-(\d+)(.tar.xz)". True for a package of this
// model and one of the four kinds, with the kind and the version text.
// A version that is not a plain version (see kvupserver::isPlainVersion)
// is refused: false, with refused set.
bool matchStickName(const QString& fileName, kvupserver::PackageType& type, QString& version,
                    bool* refused = nullptr);

// A version text that may name a version folder: a plain version, not made
// of dots only, no separator.
bool isUsableVersion(const std::string& version);

struct Member {
    std::string name;  // as stored, after long-name records
    char type = '0';   // tar type flag: '0' file, '1' hard link, '2' symbolic link, '5' folder
    std::string link;  // link target for '1' and '2'
    unsigned long long size = 0;
    // Where a file's data starts in the archive, and the stored attributes.
    unsigned long long offset = 0;
    unsigned mode = 0644;
    unsigned long long uid = 0, gid = 0, mtime = 0;
};

// Lists the members of an uncompressed tar archive: true, or false with the
// reason in why (unreadable, damaged header, unsupported record, anything
// but zeros after the first zero block).
bool listTar(const QString& tarPath, std::vector<Member>& members, QString* why);

// A member path made relative and plain ("./a//b" -> "a/b"); "" for the top
// folder itself. False when the path is absolute or holds a ".." step.
bool plainMemberPath(const std::string& path, std::string& out);

// Checks that extracting the members writes only inside the unpack folder
// and makes no link that leads out of it: true, or false with the reason.
bool membersStayInside(const std::vector<Member>& members, QString* why);

// Reads a checksum list's file names (md5sum's format): true, or false
// when a line is malformed or names a path outside the folder.
bool readChecksumList(const QByteArray& text, std::vector<std::string>& names, QString* why);

// Every regular file and hard link among the members (except the list
// itself) is named by the list, and the list exists.
bool listCoversMembers(const std::vector<Member>& members, const std::vector<std::string>& listed,
                       QString* why);

}  // namespace UpdatePackages
