/*
 * Copies the kernel files found in a folder onto the boot partition, one after the other.
 * installKernel() mounts the partition first and hands each file to installFile(), which leaves
 * errno set for the log line when it fails. The first failure ends the run; files replaced before
 * it stay replaced.
 */
#include "system/KernelInstaller.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/LogWrite.h"
#include "system/MountDevice.h"
#include "core/Utils.h"

namespace {

// Copies src to dir/name through "name_new": written whole, synced, then
// renamed over the old file, so a power cut leaves the old file or the new
// one, never neither.
bool installFile(const QString& src, const QString& dir, const QString& name)
{
    const std::string from = src.toUtf8().toStdString();
    const std::string tmp = Utils::joinPath(dir, name + QStringLiteral("_new")).toUtf8().toStdString();
    const std::string to = Utils::joinPath(dir, name).toUtf8().toStdString();
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write() may take fewer bytes than asked, so the rest is offered again until the whole
        // block is out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // The data must be on the disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file.
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), to.c_str()) != 0)
        ok = false;
    if (!ok) {
        // unlink() can change errno, which the caller prints, so the first error is kept across
        // it.
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return false;
    }
    // The rename is an entry in the folder, so the folder is synced too. A failure here is not
    // reported, as the new file is already in place.
    int d = ::open(dir.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

}  // namespace

KernelInstaller::KernelInstaller(std::function<QString()> codePage) : m_codePage(std::move(codePage)) {}

int KernelInstaller::installKernel(const std::string& dir)
{
    QString boot;
    if (!mountDevice(QStringLiteral("mmcblk0p1"), boot, m_codePage ? m_codePage() : QStringLiteral("437")) || boot.isEmpty()) {
        LOGE("installKernel: the boot partition cannot be mounted");
        return 0;
    }
    const QString from = QString::fromUtf8(dir.c_str());
    static const char* const files[] = {"script.bin", "uImage", "boot.scr", "sun8i-s3-korvane.dtb"};
    for (const char* f : files) {
        const QString name = QString::fromLatin1(f);
        const QString src = Utils::joinPath(from, name);
        // A package need not hold every file; one that is missing leaves the installed one as it
        // is.
        if (!Utils::isFileExist(src))
            continue;
        if (!installFile(src, boot, name)) {
            LOGE("installKernel: %s not installed: %s", f, std::strerror(errno));
            return 0;
        }
        if (name != QLatin1String("sun8i-s3-korvane.dtb")) {
            printf("install %s\n", f);
            fflush(stdout);
        }
    }
    return 1;
}
