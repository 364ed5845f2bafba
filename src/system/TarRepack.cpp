/*
 * Writes a new tar archive from a list of members, taking only the file data from the source
 * archive and building every header afresh. For each member it settles the plain name, the link
 * and the size, then writes any long-name records, the header, and the data padded to whole
 * blocks. The data is found through the member's stored offset, so the list must come from the
 * same, unchanged archive. The first failure ends the run with false, and what was written by then
 * stays in the output file.
 */
#include "system/TarRepack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QFile>

namespace UpdatePackages {

namespace {

const int kBlock = 512;

// An octal field of n bytes: n - 1 digits and a NUL.
void octal(char* p, int n, unsigned long long value)
{
    char text[32];
    // Leading zeros fill n - 1 digits: mode 0644 in an 8-byte field becomes "0000644" and a NUL.
    // Callers must keep the value within n - 1 octal digits, or the NUL is lost.
    std::snprintf(text, sizeof text, "%0*llo", n - 1, value);
    std::memcpy(p, text, static_cast<size_t>(n));
}

QByteArray header(const std::string& name, char type, unsigned long long size, const Member& m,
                  const std::string& link)
{
    char h[kBlock];
    std::memset(h, 0, sizeof h);
    std::memcpy(h, name.data(), std::min<size_t>(name.size(), 100));
    octal(h + 100, 8, m.mode & 07777);
    // Seven octal digits end at 07777777 (2097151); a larger owner number is written as 0.
    octal(h + 108, 8, m.uid <= 07777777 ? m.uid : 0);
    octal(h + 116, 8, m.gid <= 07777777 ? m.gid : 0);
    octal(h + 124, 12, size);
    octal(h + 136, 12, m.mtime <= 077777777777ULL ? m.mtime : 0);
    // The checksum counts its own eight bytes as spaces, so they are filled before the sum is
    // taken.
    std::memset(h + 148, ' ', 8);
    h[156] = type;
    std::memcpy(h + 157, link.data(), std::min<size_t>(link.size(), 100));
    // The literal is split so that the NUL and the digits after it are not read as one octal
    // escape.
    std::memcpy(h + 257, "ustar\0" "00", 8);
    unsigned long sum = 0;
    for (int i = 0; i < kBlock; ++i)
        sum += static_cast<unsigned char>(h[i]);
    char text[8];
    std::snprintf(text, sizeof text, "%06lo", sum);
    std::memcpy(h + 148, text, 7);  // six digits, NUL, and the space stays
    return QByteArray(h, kBlock);
}

// A GNU long-name ('L') or long-link ('K') record, when text does not fit.
QByteArray longRecord(char type, const std::string& text, const Member& m)
{
    // A text of exactly 100 bytes fills the header field without a NUL and needs no record.
    if (text.size() <= 100)
        return QByteArray();
    QByteArray data = header("././@LongLink", type, text.size() + 1, m, std::string());
    QByteArray body(QByteArray::fromStdString(text));
    body.append('\0');
    // The outer remainder avoids a needless block: a body of 512 bytes gets no padding, one of 513
    // gets 511 zeros.
    body.append(QByteArray(static_cast<int>((kBlock - body.size() % kBlock) % kBlock), '\0'));
    return data + body;
}

}  // namespace

bool repackTar(const QString& from, const std::vector<Member>& members, const QString& to, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1").arg(from));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(to));
    auto put = [&](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
    for (const Member& m : members) {
        std::string path;
        if (!plainMemberPath(m.name, path))
            return fail(QStringLiteral("%1: not a plain path").arg(QString::fromStdString(m.name)));
        if (path.empty())
            continue;  // the top folder: the unpack folder itself
        std::string name = path, link;
        unsigned long long size = 0;
        switch (m.type) {
        case '5':
            name += '/';
            break;
        case '1':
            if (!plainMemberPath(m.link, link))
                return fail(QStringLiteral("%1: not a plain link").arg(QString::fromStdString(m.name)));
            break;
        case '2':
            link = m.link;
            break;
        default:
            size = m.size;
            break;
        }
        // The size field holds eleven octal digits, so the largest file is one byte short of 8
        // GiB.
        if (size > 077777777777ULL)
            return fail(QStringLiteral("%1: too large").arg(QString::fromStdString(m.name)));
        // The long records must come before the header they describe, which itself keeps just the
        // first 100 bytes.
        if (!put(longRecord('L', name, m)) || !put(longRecord('K', link, m))
            || !put(header(name, m.type == '5' || m.type == '1' || m.type == '2' ? m.type : '0', size, m, link)))
            return fail(QStringLiteral("cannot write %1").arg(to));
        if (size == 0)
            continue;
        if (!in.seek(static_cast<qint64>(m.offset)))
            return fail(QStringLiteral("cannot read %1").arg(from));
        unsigned long long left = size;
        while (left > 0) {
            // Reads at most 64 KiB and never past the member's end, where the next header begins.
            const QByteArray chunk = in.read(static_cast<qint64>(std::min<unsigned long long>(left, 1 << 16)));
            if (chunk.isEmpty())
                return fail(QStringLiteral("cut-short member %1").arg(QString::fromStdString(m.name)));
            if (!put(chunk))
                return fail(QStringLiteral("cannot write %1").arg(to));
            left -= static_cast<unsigned long long>(chunk.size());
        }
        if (!put(QByteArray(static_cast<int>((kBlock - size % kBlock) % kBlock), '\0')))
            return fail(QStringLiteral("cannot write %1").arg(to));
    }
    if (!put(QByteArray(2 * kBlock, '\0')) || !out.flush())
        return fail(QStringLiteral("cannot write %1").arg(to));
    out.close();
    // close() returns nothing, so an error met while closing shows only here.
    if (out.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot write %1").arg(to));
    return true;
}

}  // namespace UpdatePackages
