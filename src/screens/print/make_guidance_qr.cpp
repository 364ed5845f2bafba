// Writes the guidance screen's QR code image: make_guidance_qr <out.png> <text>
// A 260 x 260 PNG, black modules on white with a quiet zone, made with
// libqrencode at build time.
#include <qrencode.h>

#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guidance_qr <out.png> <text>\n");
        return 2;
    }
    QRcode* code = QRcode_encodeString(argv[2], 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        std::fprintf(stderr, "make_guidance_qr: cannot encode the text\n");
        return 1;
    }
    const int side = 260;
    const int modules = code->width + 8;  // four modules of quiet zone each side
    const int scale = side / modules;
    const int offset = (side - code->width * scale) / 2;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect(offset + x * scale, offset + y * scale, scale, scale, Qt::black);
    p.end();
    QRcode_free(code);
    return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
