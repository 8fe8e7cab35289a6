// Tests of the board's straight copy of pictures: it leaves exactly the pixels that the painter
// leaves drawing the same pictures in the same order, and leaves to the painter what it cannot.
#include "board_window/pixel_copy.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <vector>

using namespace fusefield;

namespace {

// A picture whose every pixel differs from its neighbours, opaque unless asked otherwise.
QImage picture(int width, int height, quint32 seed, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           0xff000000u | (seed * 2654435761u + static_cast<quint32>(x) * 40503u +
                                          static_cast<quint32>(y) * 9973u) %
                                             0xffffffu);
    return image;
}

// A picture over a rectangle, as the board's view hands them on.
struct Placed {
    QRect target;
    QImage picture;
};

QImage canvas() {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30));
    return image;
}

// The pictures drawn by the painter, one after another, within the clip, as the oracle.
QImage painted(const std::vector<Placed>& pictures, const QRegion& clip) {
    QImage image = canvas();
    if (!clip.isEmpty())
        image.paintEngine()->setSystemClip(clip);
    QPainter painter(&image);
    for (const Placed& p : pictures)
        painter.drawImage(p.target, p.picture);
    return image;
}

} // namespace

class TestPixelCopy : public QObject {
    Q_OBJECT

private slots:
    void copiesWhatThePainterDraws_data();
    void copiesWhatThePainterDraws();
    void leavesToThePainterWhatItCannotCopy();
};

void TestPixelCopy::copiesWhatThePainterDraws_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<std::vector<Placed>>("pictures");
    QTest::addColumn<QRegion>("clip"); // the system clip; none where empty
    const QImage cell = picture(16, 16, 1);
    const QImage other = picture(16, 16, 2);
    QTest::newRow("side by side, one over another") << 1
                                                    << std::vector<Placed>{{{0, 0, 16, 16}, cell},
                                                                           {{16, 0, 16, 16}, other},
                                                                           {{8, 8, 16, 16}, other}}
                                                    << QRegion();
    QTest::newRow("across the image's edges")
        << 1 << std::vector<Placed>{{{-5, -3, 16, 16}, cell}, {{56, 40, 16, 16}, other}}
        << QRegion();
    QTest::newRow("blocks of three")
        << 3 << std::vector<Placed>{{{1, 2, 48, 48}, cell}, {{30, 5, 16, 16}, other}} << QRegion();
    QTest::newRow("stretched across, in blocks down")
        << 2 << std::vector<Placed>{{{0, 0, 64, 20}, picture(1, 10, 3)}, {{3, 4, 16, 16}, cell}}
        << QRegion();
    QTest::newRow("stretched down, in blocks across")
        << 2 << std::vector<Placed>{{{5, 0, 24, 48}, picture(12, 1, 4)}} << QRegion();
    QTest::newRow("within a clip of two rectangles")
        << 1
        << std::vector<Placed>{{{0, 0, 64, 12}, picture(1, 12, 5)},
                               {{4, 10, 16, 16}, cell},
                               {{14, 14, 16, 16}, other},
                               {{40, 30, 16, 16}, cell}}
        << (QRegion(2, 3, 20, 15) + QRegion(35, 28, 10, 30));
    // Bands of cells as the board lies: a column of cells a band high, off the band grid.
    std::vector<Placed> column;
    for (int k = 0; k < 4; ++k)
        column.push_back({{20, 3 + 16 * k, 16, 16}, k % 2 == 0 ? cell : other});
    column.push_back({{0, 0, 12, 48}, picture(12, 1, 6)});
    QTest::newRow("a column of cells, then a wall over them") << 1 << column << QRegion();
}

void TestPixelCopy::copiesWhatThePainterDraws() {
    QFETCH(int, scale);
    QFETCH(std::vector<Placed>, pictures);
    QFETCH(QRegion, clip);
    QImage copied = canvas();
    if (!clip.isEmpty())
        copied.paintEngine()->setSystemClip(clip);
    {
        QPainter painter(&copied);
        PixelCopy copy;
        QVERIFY(copy.begin(painter, scale));
        for (const Placed& p : pictures)
            QVERIFY(copy.add(p.target, p.picture));
        copy.copy();
    }
    QCOMPARE(copied, painted(pictures, clip));
}

void TestPixelCopy::leavesToThePainterWhatItCannotCopy() {
    PixelCopy copy;
    QImage image = canvas();
    {
        QPainter painter(&image);
        QVERIFY(copy.begin(painter, 2));
        QVERIFY(!copy.add({0, 0, 16, 16}, picture(16, 16, 1, QImage::Format_ARGB32)));
        QVERIFY(!copy.add({0, 0, 20, 16}, picture(16, 16, 1)));
        QVERIFY(!copy.add({0, 0, 16, 24}, picture(16, 16, 1)));
        painter.translate(1, 0);
        QVERIFY(!copy.begin(painter, 1));
        painter.resetTransform();
        painter.setClipRect(0, 0, 8, 8);
        QVERIFY(!copy.begin(painter, 1));
    }
    QImage other(16, 16, QImage::Format_RGB16);
    QPainter painter(&other);
    QVERIFY(!copy.begin(painter, 1));
}

QTEST_MAIN(TestPixelCopy)
#include "test_pixel_copy.moc"
