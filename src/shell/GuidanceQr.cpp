// Build-time tool: writes the guidance QR code image shipped beside the
// program ("Guidance_QRcode.png", 260 x 260). Usage: make_guidance_qr URL OUT
#include "core/Utils.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// The image alone: the build's output stays quiet. The program's log lines
// (it echoes them on standard output) are not the build's business, and the
// toolkit gets a runtime directory of its own so it has nothing to warn
// about.
int makeImage(const char* url, const char* path, int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QPixmap code;
    if (Utils::getQRCode(QStringLiteral("qrencode -s 6"), QString::fromUtf8(url), &code) != 0 || code.isNull()) {
        std::fprintf(stderr, "%s: could not encode the QR code\n", argv[0]);
        return 1;
    }
    const QPixmap out = code.scaled(260, 260, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!out.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL OUT.png\n", argv[0]);
        return 2;
    }
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    char runtime[] = "/tmp/guidance-qr.XXXXXX";
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && ::mkdtemp(runtime);
    if (ownRuntime)
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    const int status = makeImage(argv[1], argv[2], argc, argv);
    if (ownRuntime)
        ::rmdir(runtime);
    return status;
}
