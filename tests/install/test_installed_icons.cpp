// One picture everywhere: every installed theme icon and the window's own icon is the 16-pixel
// window icon, each pixel enlarged to a whole block without smoothing.
#include "images/image_set.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using fusefield::ImageSet;

namespace {

constexpr int sourceSize = 16;

QString themeIcon(int size) {
    return QStringLiteral(FUSEFIELD_ICON_THEME_DIR "/%1x%1/apps/"
                                                   "io.github.fusefield.Fusefield.png")
        .arg(size);
}

QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A fully transparent pixel has no colour worth comparing.
bool samePixel(QRgb a, QRgb b) {
    return a == b || (qAlpha(a) == 0 && qAlpha(b) == 0);
}

// The picture each factor x factor block stands for, or the first pixel that breaks its block.
struct Reduction {
    QImage image;
    std::optional<QPoint> stray;
};

Reduction reduced(const QImage& big, int factor) {
    Reduction out{QImage(big.size() / factor, QImage::Format_ARGB32), std::nullopt};
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            const QRgb corner = big.pixel(x - x % factor, y - y % factor);
            if (!samePixel(big.pixel(x, y), corner)) {
                out.stray = QPoint(x, y);
                return out;
            }
            out.image.setPixel(x / factor, y / factor, corner);
        }
    }
    return out;
}

QString hex(QRgb c) {
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

} // namespace

class TestInstalledIcons : public QObject {
    Q_OBJECT

private slots:
    void reducesToTheWindowIcon_data();
    void reducesToTheWindowIcon();
    void sideBySide();

private:
    ImageSet images_;
};

void TestInstalledIcons::reducesToTheWindowIcon_data() {
    QTest::addColumn<QImage>("icon");
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage installed;
        installed.load(themeIcon(size), "PNG");
        QTest::addRow("installed %d", size) << installed << size;
    }
    // What the window system gets from the window, at both sizes it is given.
    const QIcon window = images_.windowIcon();
    for (int size : {16, 32})
        QTest::addRow("window %d", size) << window.pixmap(size).toImage() << size;
}

void TestInstalledIcons::reducesToTheWindowIcon() {
    QFETCH(QImage, icon);
    QFETCH(int, size);
    QVERIFY2(!icon.isNull(), qPrintable(themeIcon(size)));
    QCOMPARE(icon.size(), QSize(size, size));
    const int factor = size / sourceSize;
    QCOMPARE(factor * sourceSize, size);

    const QImage source = argb(images_.windowIconImage(sourceSize));
    const Reduction reduction = reduced(argb(icon), factor);
    if (reduction.stray)
        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs from its %3 x %3 block: smoothed")
                             .arg(reduction.stray->x())
                             .arg(reduction.stray->y())
                             .arg(factor)));
    for (int y = 0; y < sourceSize; ++y) {
        for (int x = 0; x < sourceSize; ++x) {
            const QRgb want = source.pixel(x, y);
            const QRgb got = reduction.image.pixel(x, y);
            if (!samePixel(want, got))
                QFAIL(qPrintable(QStringLiteral("block (%1, %2) is %3, the window icon has %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(hex(got), hex(want))));
        }
    }
}

// Every installed size and the window's two, side by side at their own sizes, for the eye.
void TestInstalledIcons::sideBySide() {
    struct Tile {
        QString label;
        QImage image;
    };
    std::vector<Tile> tiles;
    for (int size : {16, 32, 48, 64, 128, 256})
        tiles.push_back({QString::number(size), QImage(themeIcon(size), "PNG")});
    for (int size : {16, 32})
        tiles.push_back(
            {QStringLiteral("window %1").arg(size), images_.windowIcon().pixmap(size).toImage()});

    constexpr int margin = 16;
    constexpr int labelHeight = 20;
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Each tile as wide as its picture or its label, whichever is wider.
    const auto columnOf = [&metrics](const Tile& tile) {
        return std::max(tile.image.width(), metrics.horizontalAdvance(tile.label) + 8);
    };
    int width = margin;
    int height = 0;
    for (const Tile& tile : tiles) {
        QVERIFY2(!tile.image.isNull(), qPrintable(tile.label));
        width += columnOf(tile) + margin;
        height = std::max(height, tile.image.height());
    }
    QImage sheet(width, margin + height + labelHeight + margin, QImage::Format_ARGB32);
    sheet.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&sheet);
    painter.setFont(font);
    int x = margin;
    for (const Tile& tile : tiles) {
        const int column = columnOf(tile);
        // Bottoms aligned, as icons of several sizes stand in a launcher.
        painter.drawImage(x + (column - tile.image.width()) / 2,
                          margin + height - tile.image.height(), tile.image);
        painter.drawText(QRect(x, margin + height, column, labelHeight), Qt::AlignCenter,
                         tile.label);
        x += column + margin;
    }
    painter.end();
    QVERIFY2(sheet.save(QStringLiteral(FUSEFIELD_ICON_SHEET), "PNG"), FUSEFIELD_ICON_SHEET);
}

QTEST_MAIN(TestInstalledIcons)
#include "test_installed_icons.moc"
