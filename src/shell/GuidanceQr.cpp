// Build-time tool: writes the guidance QR code image shipped beside the
// program ("Guidance_QRcode.png", 260 x 260). Usage: make_guidance_qr URL OUT
#include "core/Utils.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL OUT.png\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QPixmap code;
    if (Utils::getQRCode(QStringLiteral("qrencode -s 6"), QString::fromUtf8(argv[1]), &code) != 0 || code.isNull()) {
        std::fprintf(stderr, "%s: could not encode the QR code\n", argv[0]);
        return 1;
    }
    const QPixmap out = code.scaled(260, 260, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return out.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
