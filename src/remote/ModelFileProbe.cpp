/*
 * Looks at the path twice, independently: an open descriptor gives the size, a separate check the
 * existence.
 */
#include "remote/ModelFileProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include "core/Utils.h"

ModelFileFacts ModelFileProbe::probe(const QString& path)
{
    ModelFileFacts facts;
    if (path.isEmpty())
        return facts;
    const QByteArray pathUtf8 = path.toUtf8();
    const int fd = ::open(pathUtf8.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0)
            facts.size = static_cast<long>(st.st_size);
        ::close(fd);
    }
    // Asked even after a failed open, so an unreadable file can count as there with size 0.
    facts.exists = Utils::isFileExist(path);
    return facts;
}
