// Build-time tool: writes the program's window icon as the PNG files of the hicolor theme.
#include "images/image_set.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The image set holds pixmaps, which need an application object (offscreen will do).
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const QDir outDir(args.at(1));
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }

    // Every size is the one 16-pixel face, each pixel a whole block, so the launcher, the task
    // switcher and the window show the same picture and the pixel art stays as drawn.
    const QImage face = fusefield::ImageSet().windowIconImage(16);
    for (const QString& arg : args.mid(2)) {
        bool ok = false;
        const int size = arg.toInt(&ok);
        if (!ok || size <= 0 || size % face.width() != 0) {
            std::fprintf(stderr, "icon size %s is no whole multiple of %d\n", qPrintable(arg),
                         face.width());
            return 2;
        }
        const QImage image = face.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString path = outDir.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
