// Tests of the main window at a whole screen scale factor: every picture pixel is drawn as a
// uniform square block of the picture's own colour, never smoothed.
#include "board_window/layout.h"
#include "tests/support/pixels.h"
#include "tests/support/scripted_program.h"

#include <QApplication>
#include <QTest>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

constexpr int scale = SCALE_FACTOR;

// The first device pixel of a scaled rendering whose block disagrees with the plain rendering,
// as "x,y" in plain pixels; empty when every block matches.
QString firstBadBlock(const QImage& scaled, const QImage& plain) {
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = plain.pixel(x, y) | 0xff000000u;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if ((scaled.pixel(x * scale + dx, y * scale + dy) | 0xff000000u) != want)
                        return QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace

class TestBoardWindowHiDpi : public QObject {
    Q_OBJECT

private slots:
    void grabIsScaled();
    void cellsAreBlocksOfTheirPictures();
    void wholeWindowIsBlocksOfThePlainRendering_data();
    void wholeWindowIsBlocksOfThePlainRendering();
};

void TestBoardWindowHiDpi::grabIsScaled() {
    ScriptedProgram game;
    QVERIFY(game.start());
    QCOMPARE(game.view().devicePixelRatio(), qreal(scale));
    const QPixmap shot = game.view().grab();
    QCOMPARE(shot.devicePixelRatio(), qreal(scale));
    QCOMPARE(shot.size(), layout::clientSize(8, 5) * scale);
    // The layout stays in the window's own pixels.
    QCOMPARE(game.faceRect(), layout::faceRect(8));
    game.pressAt(game.boxRect(1).center(), Qt::LeftButton);
    QCOMPARE(game.faceRect(), layout::faceRect(8, layout::faceSide));
}

void TestBoardWindowHiDpi::cellsAreBlocksOfTheirPictures() {
    ScriptedProgram game;
    QVERIFY(game.start());
    game.click(7, Qt::RightButton);
    game.click(30, Qt::LeftButton);
    QCOMPARE(game.form1().boxPicture(7), 401);
    const QImage shot = game.view().grab().toImage();
    const ImageSet& images = game.form1().images();
    for (int cell = 1; cell <= game.cells(); ++cell) {
        const int picture = game.form1().boxPicture(cell);
        const QString at =
            firstMismatch(shot, game.boxRect(cell).topLeft(), images.image(picture), scale);
        QVERIFY2(at.isEmpty(), qPrintable(QStringLiteral("cell %1 at %2").arg(cell).arg(at)));
    }
    QVERIFY(firstMismatch(shot, game.faceRect().topLeft(), images.image(101), scale).isEmpty());
    QVERIFY(firstMismatch(shot, game.boxRect(game.cells() + 1).topLeft(), images.image(200), scale)
                .isEmpty());
}

void TestBoardWindowHiDpi::wholeWindowIsBlocksOfThePlainRendering_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("Beginner") << 1;
    QTest::newRow("Master") << 4;
}

// Stretched frame pieces and the initial face included: the scaled window is the plain one
// with each pixel made a block.
void TestBoardWindowHiDpi::wholeWindowIsBlocksOfThePlainRendering() {
    QFETCH(int, level);
    ScriptedProgram game;
    game.puzzle().chooseLevel(level);
    QVERIFY(game.start());
    QImage plain(game.view().size(), QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    plain.fill(Qt::magenta);
    game.view().render(&plain);
    const QImage scaled = game.view().grab().toImage();
    QCOMPARE(scaled.size(), plain.size() * scale);
    const QString at = firstBadBlock(scaled, plain);
    QVERIFY2(at.isEmpty(), qPrintable(at));
}

int main(int argc, char* argv[]) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    TestBoardWindowHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_board_window_hidpi.moc"
