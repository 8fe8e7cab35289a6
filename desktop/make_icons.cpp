// Build-time tool: writes the program's built-in icons as the PNG files of the hicolor theme.
#include "images/image_set.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// Each pixel becomes a factor x factor block, so the pixel art stays exactly as drawn.
QImage enlarged(const QImage& source, int factor) {
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.width() * factor, src.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, src.pixel(x / factor, y / factor));
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    // The image set holds pixmaps, which need an application object (offscreen will do).
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const fusefield::ImageSet images;
    const QImage small = images.windowIconImage(16);
    const QImage program = images.programIconImage();
    struct Icon {
        int size;
        const QImage& source;
        int factor;
    };
    // 48 is no whole multiple of 32, so it comes from the 16-pixel window icon.
    const Icon icons[] = {{16, small, 1},   {32, program, 1},  {48, small, 3},
                          {64, program, 2}, {128, program, 4}, {256, program, 8}};
    for (const Icon& icon : icons) {
        const QImage image = enlarged(icon.source, icon.factor);
        const QString path = outDir.filePath(QStringLiteral("%1.png").arg(icon.size));
        if (image.size() != QSize(icon.size, icon.size) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
