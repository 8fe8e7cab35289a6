// Tests of the main window at a screen scale factor, whole or fractional: every device pixel of
// the window is painted, and a press on a device pixel reaches the cell drawn on it.
#include "tests/support/scripted_program.h"

#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

constexpr qreal scale = SCALE_FACTOR;
constexpr QRgb unpainted = 0xffff00ff; // a colour no picture has

// The window as the screen shows it, in device pixels from its corner, drawn on a colour that
// nothing paints: the menu bar and the board, without the window's own background, which would
// hide a device pixel that neither of them paints.
QImage deviceRendering(QWidget& window) {
    const QSize device(qCeil(window.width() * scale), qCeil(window.height() * scale));
    QImage image(device, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(unpainted);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

// Where two renderings differ, as the smallest rectangle holding every differing pixel.
QRect difference(const QImage& a, const QImage& b) {
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

QString firstUnpainted(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == unpainted)
                return QStringLiteral("%1,%2").arg(x).arg(y);
    return {};
}

// A press and release of the middle button, which changes no cell, with the pointer on a device
// pixel of the window, as the X server reports it: at that pixel's corner, in device pixels.
// Returns the Box index the window reported the press on, or -1 for none.
int boxPressedAt(ScriptedProgram& game, QPoint pixel) {
    static int time = 0;
    time += 1000; // far enough apart that no two presses make a double click
    QWindow* window = game.form1().windowHandle();
    QSignalSpy box(&game.form1(), &Form1::boxPressed);
    const QPointF local = QPointF(pixel) / scale;
    const QPointF global = local + QPointF(window->geometry().topLeft());
    qt_handleMouseEvent(window, local, global, Qt::MiddleButton, Qt::MiddleButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, time);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::MiddleButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, time + 1);
    return box.size() == 1 ? box.first().first().toInt() : -1;
}

} // namespace

class TestDevicePixels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDevicePixelIsPainted_data();
    void everyDevicePixelIsPainted();
    void repaintsLeaveTheWindowAsDrawnWhole();
    void pressHitsTheCellDrawnThere();
    void cursorLiesOnItsCell();
};

void TestDevicePixels::initTestCase() {
    ScriptedProgram game;
    QVERIFY(game.start());
    QCOMPARE(game.form1().devicePixelRatioF(), scale);
}

void TestDevicePixels::everyDevicePixelIsPainted_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("Beginner") << 8 << 5;
    QTest::newRow("one column more, one row more") << 9 << 6;
    QTest::newRow("tall and narrow") << 5 << 27;
    QTest::newRow("largest") << 37 << 27;
}

void TestDevicePixels::everyDevicePixelIsPainted() {
    QFETCH(int, across);
    QFETCH(int, down);
    ScriptedProgram game;
    game.setCustom(across, down, 4);
    QVERIFY(game.start());
    game.form1().steerCursor(CursorStep::Right);
    const QString at = firstUnpainted(deviceRendering(game.form1()));
    QVERIFY2(at.isEmpty(), qPrintable(at));
}

// Pictures changed one at a time repaint only their own places; what the screen shows then is
// what a whole new paint of the window shows.
void TestDevicePixels::repaintsLeaveTheWindowAsDrawnWhole() {
    ScriptedProgram game;
    QVERIFY(game.start());
    for (const int cell : {1, 2, 10, 19, 40})
        game.click(cell, Qt::RightButton);
    game.click(11, Qt::LeftButton);
    game.form1().steerCursor(CursorStep::Down);
    game.tick(3);
    QCoreApplication::processEvents();
    // What the window's device pixels hold now, repaints and all.
    const auto* store = dynamic_cast<const QImage*>(game.form1().backingStore()->paintDevice());
    QVERIFY(store != nullptr);
    QImage shown = store->copy();
    shown.setDevicePixelRatio(1);
    const QImage whole = deviceRendering(game.form1());
    QCOMPARE(shown.size(), whole.size());
    const QRect view(
        game.view().mapTo(&game.form1(), QPoint()) * scale,
        QSize(qFloor(game.view().width() * scale), qFloor(game.view().height() * scale)));
    QCOMPARE(difference(shown.copy(view), whole.copy(view)), QRect());
}

// The cell a device pixel shows is found from the pixels themselves: the device pixels that
// change when the cell's number turns yellow (silver turns yellow in every row and column of
// the picture). A press on any pixel along its edges, inside, reaches that cell; a press on the
// pixels just outside reaches another element.
void TestDevicePixels::pressHitsTheCellDrawnThere() {
    ScriptedProgram game;
    QVERIFY(game.start());
    const int side = qRound(16 * scale); // a cell keeps its 16 pixels at every scale
    QStringList wrong;
    for (int cell = 1; cell <= game.cells(); ++cell) {
        const QImage plain = deviceRendering(game.form1());
        const int p = game.form1().boxPosition(cell);
        const int picture = game.view().element(p).pictureId;
        game.view().setPicture(p, picture + 1000);
        const QRect drawn = difference(plain, deviceRendering(game.form1()));
        game.view().setPicture(p, picture);
        QCOMPARE(drawn.size(), QSize(side, side));
        const QRect ring = drawn.adjusted(-1, -1, 1, 1);
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            for (int x = ring.left(); x <= ring.right(); ++x) {
                const QPoint pixel(x, y);
                const bool edge = x <= drawn.left() || x >= drawn.right() || y <= drawn.top() ||
                                  y >= drawn.bottom();
                if (!edge)
                    continue;
                const int hit = boxPressedAt(game, pixel);
                if ((hit == cell) != drawn.contains(pixel))
                    wrong << QStringLiteral("cell %1 at %2,%3 hits %4")
                                 .arg(cell)
                                 .arg(x)
                                 .arg(y)
                                 .arg(hit);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 8).join(u'\n')));
}

// The keyboard cursor's rings stay within its cell as drawn, and its dark ring runs along the
// cell's outermost device pixels all round.
void TestDevicePixels::cursorLiesOnItsCell() {
    ScriptedProgram game;
    QVERIFY(game.start());
    const QImage plain = deviceRendering(game.form1());
    const int cell = game.cell(1, 1);
    const int p = game.form1().boxPosition(cell);
    const int picture = game.view().element(p).pictureId;
    game.view().setPicture(p, picture + 1000);
    const QRect drawn = difference(plain, deviceRendering(game.form1()));
    game.view().setPicture(p, picture);

    game.form1().steerCursor(CursorStep::Right);
    game.form1().steerCursor(CursorStep::Down);
    QCOMPARE(game.form1().cursor().cell(), cell);
    const QImage ringed = deviceRendering(game.form1());
    QVERIFY(drawn.contains(difference(plain, ringed)));
    for (int x = drawn.left(); x <= drawn.right(); ++x) {
        QCOMPARE(ringed.pixel(x, drawn.top()), qRgb(0, 0, 0));
        QCOMPARE(ringed.pixel(x, drawn.bottom()), qRgb(0, 0, 0));
    }
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        QCOMPARE(ringed.pixel(drawn.left(), y), qRgb(0, 0, 0));
        QCOMPARE(ringed.pixel(drawn.right(), y), qRgb(0, 0, 0));
    }
}

int main(int argc, char* argv[]) {
    // A factor the user sets stands as it is, fractional or not, under the program's policy.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    TestDevicePixels test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_device_pixels.moc"
