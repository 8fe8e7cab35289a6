// Where the main window's frame goes in the screen's free area, whatever its size.
#include "window_system/window_placement.h"

#include <QTest>

using fusefield::placedFrameTopLeft;

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void frameTopLeft_data();
    void frameTopLeft();
};

void TestWindowPlacement::frameTopLeft_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    // The area need not start at the screen's corner: a bar may take its top or left edge.
    const QRect screen(0, 0, 1280, 1024);
    const QRect belowBar(0, 30, 1280, 994);
    const QRect small(0, 0, 640, 480);
    QTest::newRow("fits, even room") << QSize(154, 188) << screen << QPoint(563, 418);
    QTest::newRow("fits, odd room: the half pixel goes right and down")
        << QSize(153, 187) << screen << QPoint(563, 418);
    QTest::newRow("fits below a bar") << QSize(154, 188) << belowBar << QPoint(563, 433);
    QTest::newRow("exactly the area") << QSize(640, 480) << small << QPoint(0, 0);
    // The largest board on a small screen: too tall, and with a frame too wide as well.
    QTest::newRow("too tall: top edge, still centred across")
        << QSize(600, 565) << small << QPoint(20, 0);
    QTest::newRow("too wide and too tall: top-left corner")
        << QSize(624, 565) << QRect(0, 0, 620, 480) << QPoint(0, 0);
    QTest::newRow("too wide: left edge of an area that starts right of a bar")
        << QSize(700, 200) << QRect(40, 0, 600, 480) << QPoint(40, 140);
}

void TestWindowPlacement::frameTopLeft() {
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    QCOMPARE(placedFrameTopLeft(outer, area), topLeft);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
