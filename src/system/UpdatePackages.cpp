/*
 * Decides from a package's file name, tar headers and checksum list whether it is acceptable,
 * without extracting anything. matchStickName() reads type and version from the name, listTar()
 * turns the headers of an uncompressed archive into members, and membersStayInside() checks where
 * their paths and links lead. readChecksumList() and listCoversMembers() then compare names only;
 * no digest is computed here. Paths are compared in the form plainMemberPath() gives them, so
 * "./a//b" and "a/b" count as the same member. No state is kept between calls, and a check stops
 * at the first thing it refuses.
 */
#include "system/UpdatePackages.h"

#include <cstring>
#include <map>
#include <set>

#include <QFile>
#include <QRegExp>

namespace UpdatePackages {

const char* const kModel = "Tessel6K";

namespace {

const int kBlock = 512;

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The leading slash is lost too, so a
// caller that cares about absolute paths must look at the first character itself.
std::vector<std::string> split(const std::string& path)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

// Joins the first n parts, which gives the parent folders of a path: "a", "b", "c" with n = 2 is
// "a/b". An n of 0 gives an empty string, and one beyond the end takes all parts.
std::string join(const std::vector<std::string>& parts, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n && i < parts.size(); ++i) {
        if (!out.empty())
            out += '/';
        out += parts[i];
    }
    return out;
}

// A NUL-terminated field of at most n bytes.
std::string field(const char* p, size_t n)
{
    // A field filled to its last byte has no NUL, as with a name of exactly 100 characters, so the
    // count must also stop at n.
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(p, len);
}

// An octal number field, or the base-256 form GNU tar uses for large sizes.
bool number(const char* p, size_t n, unsigned long long& out)
{
    out = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // A set top bit in the first byte marks the base-256 form: the bytes after it are the number,
    // highest first.
    if (u[0] & 0x80) {
        for (size_t i = 1; i < n; ++i) {
            // Before each shift the value must be below 2^55, so the result stays below 2^63 and
            // fits a qint64 as well.
            if (out >> 55)
                return false;
            out = (out << 8) | u[i];
        }
        // Only a first byte of exactly 0x80 is accepted. Negative numbers, which start with 0xff,
        // and values that reach into the first byte are refused.
        return (u[0] & 0x7f) == 0;
    }
    // Padding may stand before the digits. A field with nothing but spaces and NULs counts as 0
    // and is accepted.
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\0'))
        ++i;
    bool digits = false;
    for (; i < n && p[i] >= '0' && p[i] <= '7'; ++i) {
        out = out * 8 + static_cast<unsigned>(p[i] - '0');
        digits = true;
    }
    // After the digits only padding may follow: "644 " is read as octal 644, but "64 4" is
    // refused.
    for (; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    (void)digits;
    return true;
}

bool headerChecksumOk(const char* h)
{
    unsigned long long stored = 0;
    if (!number(h + 148, 8, stored))
        return false;
    unsigned long sum = 0;
    // The checksum's own eight bytes count as spaces, as they did when the sum was made. The other
    // bytes are added unsigned, so a name with bytes above 0x7f gives the same sum whatever the
    // sign of char.
    for (int i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
    return sum == stored;
}

bool allZero(const char* h)
{
    for (int i = 0; i < kBlock; ++i)
        if (h[i])
            return false;
    return true;
}

// "len key=value\n" records of a pax header.
void paxRecords(const QByteArray& data, std::map<std::string, std::string>& out)
{
    // The length counts the whole record with its own digits, the space and the newline. In "12
    // path=a/b" plus a newline the space is at 2, the text is the 12 - 2 - 2 = 8 bytes from 3 on,
    // and the next record starts at 12.
    int pos = 0;
    while (pos < data.size()) {
        const int space = data.indexOf(' ', pos);
        if (space < 0)
            return;
        bool ok = false;
        const int len = data.mid(pos, space - pos).toInt(&ok);
        // The length must reach past the space and stay within the data. Otherwise reading stops
        // here and the records found before are kept.
        if (!ok || len <= space - pos || pos + len > data.size())
            return;
        const QByteArray rec = data.mid(space + 1, pos + len - space - 2);  // without the newline
        const int eq = rec.indexOf('=');
        // A record with an empty key is skipped; a key that comes again replaces its earlier
        // value.
        if (eq > 0)
            out[rec.left(eq).toStdString()] = rec.mid(eq + 1).toStdString();
        pos += len;
    }
}

}  // namespace

bool isUsableVersion(const std::string& version)
{
    if (!kvupserver::isPlainVersion(version))
        return false;
    if (version.find('/') != std::string::npos)
        return false;
    // At least one character must be something other than a dot, so ".." is no version.
    return version.find_first_not_of('.') != std::string::npos;
}

bool matchStickName(const QString& fileName, kvupserver::PackageType& type, QString& version, bool* refused)
{
    // Set to true only when model and type fit but the version is unusable, so a caller can tell
    // such a package from an unrelated file. type and version are written only on a match.
    if (refused)
        *refused = false;
    static const QString pattern = QStringLiteral("(\\S+)-(\\S+)-(\\d+.\\d+.\\d+\\S*)-(\\d+)(.tar.xz)");
    QRegExp rx(pattern);
    // "Tessel6K-software-1.2.3-4.tar.xz" gives the model "Tessel6K", the type word "software" and
    // the version "1.2.3". The number after it must be there but is not handed out.
    if (rx.indexIn(fileName) < 0)
        return false;
    static const struct {
        const char* word;
        kvupserver::PackageType type;
    } kinds[] = {{"software", kvupserver::PACKAGE_SOFTWARE},
                 {"library", kvupserver::PACKAGE_LIBRARY},
                 {"kernel", kvupserver::PACKAGE_KERNEL},
                 {"control", kvupserver::PACKAGE_CONTROL}};
    for (const auto& k : kinds) {
        if (rx.cap(2) != QLatin1String(k.word))
            continue;
        if (rx.cap(1) != QLatin1String(kModel))
            return false;
        if (!isUsableVersion(rx.cap(3).toStdString())) {
            if (refused)
                *refused = true;
            return false;
        }
        type = k.type;
        version = rx.cap(3);
        return true;
    }
    return false;
}

bool plainMemberPath(const std::string& path, std::string& out)
{
    out.clear();
    if (path.empty() || path[0] == '/')
        return false;
    std::vector<std::string> kept;
    // "./a//b/" becomes "a/b", while ".." is refused anywhere, even in "a/../b", which would stay
    // inside. A path such as "./" succeeds with an empty result, so callers must decide what the
    // top folder means to them.
    for (const std::string& part : split(path)) {
        if (part == "..")
            return false;
        if (part != ".")
            kept.push_back(part);
    }
    out = join(kept, kept.size());
    return true;
}

bool listTar(const QString& tarPath, std::vector<Member>& members, QString* why)
{
    members.clear();
    QFile f(tarPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot open %1").arg(tarPath);
        return false;
    }
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // These come from records that describe the member after them. They are kept from one turn of
    // the loop to the next and cleared once a member has used them.
    std::string longName, longLink;
    std::map<std::string, std::string> pax;
    bool sawEnd = false;
    while (true) {
        // Running out of data here leaves sawEnd false, so an archive without its zero block is
        // refused after the loop.
        const QByteArray block = f.read(kBlock);
        if (block.isEmpty())
            break;
        if (block.size() != kBlock)
            return fail(QStringLiteral("cut-short header"));
        const char* h = block.constData();
        if (allZero(h)) {
            // The end: only zeros may follow. BusyBox tar reads on past a
            // lone zero block and would extract what comes after it.
            while (!f.atEnd()) {
                const QByteArray rest = f.read(64 * 1024);
                if (rest.isEmpty())
                    return fail(QStringLiteral("unreadable archive"));
                for (char c : rest)
                    if (c)
                        return fail(QStringLiteral("data after the end of the archive"));
            }
            sawEnd = true;
            break;
        }
        if (!headerChecksumOk(h))
            return fail(QStringLiteral("damaged header"));
        unsigned long long size = 0;
        if (!number(h + 124, 12, size))
            return fail(QStringLiteral("damaged size"));
        const char type = h[156];
        // Data fills whole blocks: a size of 1000 takes 1024 bytes, a size of 0 takes none.
        const qint64 padded = static_cast<qint64>((size + kBlock - 1) / kBlock * kBlock);
        auto readData = [&](QByteArray& data) {
            // Name and header records are read into memory, so a claimed size above 1 MiB is
            // refused before anything is read.
            if (size > 1024 * 1024)
                return false;
            data = f.read(padded);
            if (data.size() != padded)
                return false;
            // The padding was read to reach the next header and is cut off again here.
            data.truncate(static_cast<int>(size));
            return true;
        };
        QByteArray data;
        switch (type) {
        case 'L':
            if (!readData(data))
                return fail(QStringLiteral("bad long name"));
            longName = field(data.constData(), static_cast<size_t>(data.size()));
            continue;
        case 'K':
            if (!readData(data))
                return fail(QStringLiteral("bad long link"));
            longLink = field(data.constData(), static_cast<size_t>(data.size()));
            continue;
        case 'x':
            if (!readData(data))
                return fail(QStringLiteral("bad extended header"));
            paxRecords(data, pax);
            continue;
        case 'g': {
            // A global header may not rename members.
            std::map<std::string, std::string> global;
            if (!readData(data))
                return fail(QStringLiteral("bad global header"));
            paxRecords(data, global);
            if (global.count("path") || global.count("linkpath"))
                return fail(QStringLiteral("global header names a path"));
            continue;
        }
        case '0':
        case '\0':
        case '7':
        case '1':
        case '2':
        case '5':
            break;
        // Devices, FIFOs and other kinds end the listing with an error instead of being skipped.
        default:
            return fail(QStringLiteral("unsupported member type '%1'").arg(QLatin1Char(type ? type : '?')));
        }
        Member m;
        // The old NUL type and type '7' are stored as '0', so the later checks need to know only
        // one code for a file.
        m.type = (type == '\0' || type == '7') ? '0' : type;
        std::string name = field(h, 100);
        // The prefix field exists only with the magic "ustar" and a NUL. GNU tar's own format has
        // a space there and uses those bytes for other things.
        const bool posix = std::memcmp(h + 257, "ustar\0", 6) == 0;
        if (posix) {
            const std::string prefix = field(h + 345, 155);
            if (!prefix.empty())
                name = prefix + "/" + name;
        }
        // The order sets the precedence: a pax path wins over a GNU long name, which wins over the
        // header's name. The link target follows the same rule.
        m.name = !longName.empty() ? longName : name;
        m.link = !longLink.empty() ? longLink : field(h + 157, 100);
        if (pax.count("path"))
            m.name = pax["path"];
        if (pax.count("linkpath"))
            m.link = pax["linkpath"];
        // A pax size replaces the header's size, and the skip to the next header below depends on
        // it.
        if (pax.count("size")) {
            bool ok = false;
            size = QByteArray::fromStdString(pax["size"]).toULongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("bad extended size"));
        }
        longName.clear();
        longLink.clear();
        pax.clear();
        // Only files have data; folders and links get size 0 and nothing is skipped after them.
        m.size = (m.type == '0') ? size : 0;
        // The header has just been read, so the position is where the member's data starts.
        // repackTar() seeks to it later.
        m.offset = static_cast<unsigned long long>(f.pos());
        // A number that cannot be read is no reason to refuse the archive; the member keeps the
        // value it was created with.
        unsigned long long value = 0;
        if (number(h + 100, 8, value))
            m.mode = static_cast<unsigned>(value & 07777);
        if (number(h + 108, 8, value))
            m.uid = value;
        if (number(h + 116, 8, value))
            m.gid = value;
        if (number(h + 136, 12, value))
            m.mtime = value;
        members.push_back(m);
        if (m.type == '0') {
            // Worked out again instead of using padded, which was taken from the header's size
            // before a pax size could replace it.
            const qint64 skip = static_cast<qint64>((size + kBlock - 1) / kBlock * kBlock);
            // Checked before the seek, because a seek past the end of a file can succeed and would
            // hide the missing data.
            if (f.size() - f.pos() < skip)
                return fail(QStringLiteral("cut-short member %1").arg(QString::fromStdString(m.name)));
            f.seek(f.pos() + skip);
        }
    }
    if (!sawEnd)
        return fail(QStringLiteral("no end of archive"));
    if (members.empty())
        return fail(QStringLiteral("empty archive"));
    return true;
}

bool membersStayInside(const std::vector<Member>& members, QString* why)
{
    auto fail = [&](const std::string& name, const char* reason) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(QString::fromStdString(name), QLatin1String(reason));
        return false;
    };
    // First the plain paths, the kinds and the links of the whole archive:
    // a link may be stored after a member that goes through it.
    std::map<std::string, std::string> symlinks;
    // Filled in archive order, so while the first loop runs it knows just the members stored so
    // far.
    std::map<std::string, char> kinds;
    std::vector<std::string> paths;
    for (const Member& m : members) {
        std::string path;
        if (!plainMemberPath(m.name, path))
            return fail(m.name, "absolute path or \"..\"");
        // Only a folder may stand for the top folder itself. This also means that a link has at
        // least one path part, which the second loop relies on.
        if (path.empty() && m.type != '5')
            return fail(m.name, "not a file name");
        // A path may come twice as a file or folder, but not when either one is a symbolic link: a
        // file stored after a link of the same name could be written through it.
        if (!path.empty() && kinds.count(path) && (kinds[path] == '2' || m.type == '2'))
            return fail(m.name, "a link stored twice");
        if (m.type == '1') {
            std::string target;
            // A hard link's target is counted from the top of the archive, not from the link's own
            // folder as with a symbolic link.
            if (!plainMemberPath(m.link, target) || target.empty())
                return fail(m.name, "hard link out of the folder");
            // The target must be a file stored earlier. A link to a later file, to a folder or to
            // another link is refused.
            auto it = kinds.find(target);
            if (it == kinds.end() || it->second != '0')
                return fail(m.name, "hard link to no file of the package");
        }
        if (m.type == '2') {
            if (m.link.empty() || m.link[0] == '/')
                return fail(m.name, "link leaves the folder");
            symlinks[path] = m.link;
        }
        if (!path.empty())
            kinds[path] = m.type;
        paths.push_back(path);
    }
    for (size_t k = 0; k < members.size(); ++k) {
        const Member& m = members[k];
        // The loop below tests the parents only: for "a/b/c" it looks up "a" and "a/b", not the
        // member itself.
        const std::vector<std::string> parts = split(paths[k]);
        // Nothing is written through a link: no member beneath a link member.
        for (size_t i = 1; i < parts.size(); ++i)
            if (symlinks.count(join(parts, i)))
                return fail(m.name, "beneath a link");
        if (m.type != '2')
            continue;
        // Where the link leads, following the package's own links.
        std::vector<std::string> at(parts.begin(), parts.end() - 1);
        std::vector<std::string> todo = split(m.link);
        int hops = 0;
        while (!todo.empty()) {
            const std::string part = todo.front();
            todo.erase(todo.begin());
            if (part == ".")
                continue;
            if (part == "..") {
                if (at.empty())
                    return fail(m.name, "link leaves the folder");
                at.pop_back();
                continue;
            }
            at.push_back(part);
            auto l = symlinks.find(join(at, at.size()));
            if (l != symlinks.end()) {
                // Links that lead to each other, such as a to b and b to a, would never end; the
                // 41st link followed is refused.
                if (++hops > 40)
                    return fail(m.name, "too many links");
                // The link's name is taken off again and its target's parts go in front of the
                // remaining steps, so they are walked from the folder that holds that link.
                at.pop_back();
                std::vector<std::string> more = split(l->second);
                todo.insert(todo.begin(), more.begin(), more.end());
            }
        }
    }
    return true;
}

bool readChecksumList(const QByteArray& text, std::vector<std::string>& names, QString* why)
{
    names.clear();
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        QByteArray line = raw;
        // Lists with Windows line ends are accepted too; otherwise the carriage return would
        // become part of the name.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // "<32 hex digits>  name" or "<32 hex digits> *name"
        if (line.size() < 35 || line[32] != ' ' || (line[33] != ' ' && line[33] != '*')) {
            if (why)
                *why = QStringLiteral("bad checksum line");
            return false;
        }
        // The digest is checked for its form only and not handed out; the caller gets just the
        // names.
        for (int i = 0; i < 32; ++i)
            if (!isxdigit(static_cast<unsigned char>(line[i]))) {
                if (why)
                    *why = QStringLiteral("bad checksum line");
                return false;
            }
        std::string name;
        // The name starts at 34, after 32 digits, a space and the second space or star. It is
        // stored in plain form, so "./a" in the list matches a member "a".
        if (!plainMemberPath(line.mid(34).toStdString(), name) || name.empty()) {
            if (why)
                *why = QStringLiteral("checksum list names a path outside the package");
            return false;
        }
        names.push_back(name);
    }
    // A list with nothing but blank lines is refused.
    if (names.empty()) {
        if (why)
            *why = QStringLiteral("empty checksum list");
        return false;
    }
    return true;
}

bool listCoversMembers(const std::vector<Member>& members, const std::vector<std::string>& listed, QString* why)
{
    const std::set<std::string> names(listed.begin(), listed.end());
    bool hasList = false;
    for (const Member& m : members) {
        std::string path;
        if (!plainMemberPath(m.name, path))
            return false;
        // The list cannot hold its own checksum, so it needs no line in itself, but it must be
        // stored as a file and not as a link or folder.
        if (path == "md5sum.list") {
            hasList = m.type == '0';
            continue;
        }
        // Files and hard links need a line; folders and symbolic links do not. A listed name
        // without a member is not refused here.
        if ((m.type == '0' || m.type == '1') && !names.count(path)) {
            if (why)
                *why = QStringLiteral("%1 is not in the checksum list").arg(QString::fromStdString(path));
            return false;
        }
    }
    if (!hasList) {
        if (why)
            *why = QStringLiteral("no md5sum.list");
        return false;
    }
    return true;
}

}  // namespace UpdatePackages
