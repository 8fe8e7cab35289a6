// Tests of the main window: layout, face, drawing order, fixed size, counters, repaints and
// rendering. What the player's input and the menus do to it is tested with the controls.
#include "tests/support/paint_recorder.h"
#include "tests/support/pixels.h"
#include "tests/support/scripted_program.h"

#include "board_window/layout.h"
#include "board_window/led.h"
#include "puzzle/levels.h"

#include <QMenuBar>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// Writes down, in order, each re-seed ("reseed"), each run of draws ("draws"), through the
// custom fields' seam each reading of the dialog ("fields"), and the window's signals of a start.
class StartUpLog {
public:
    class Source final : public RandomSource {
    public:
        explicit Source(StartUpLog& log) : log_(log) {}
        void reseed() override { log_.note("reseed"); }
        double next() override {
            log_.note("draws");
            return draws_.next();
        }

    private:
        StartUpLog& log_;
        ScriptedRandom draws_; // nothing scripted: its stepping finds every free cell
    };

    void note(const char* what) {
        if (steps.isEmpty() || steps.last() != QLatin1String(what))
            steps << QLatin1String(what);
    }
    QStringList steps;
};

} // namespace

class TestBoardWindow : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void captionAndIcon();
    void frameAndCells_data();
    void frameAndCells();
    void elementsAndDrawingOrder_data();
    void elementsAndDrawingOrder();

    void reportsBoxIndicesAndTheFace_data();
    void reportsBoxIndicesAndTheFace();
    void faceShrinksOnItsFirstChange();
    void newBoardOverPlayedBoardsIsBuiltAfresh();
    void windowHasFixedSize();

    void ledPicturesOfValues_data();
    void ledPicturesOfValues();
    void secondsHoldAt999();
    void startUpReseedsBeforeTheBoardIsBuilt_data();
    void startUpReseedsBeforeTheBoardIsBuilt();

    void pictureChangeRepaintsItsElement_data();
    void pictureChangeRepaintsItsElement();
    void tickRepaintsSecondsDigits();

    void rendersPictures();
    void rendersLaterDigitInFront();
    void newGameLeavesNoStalePixel_data();
    void newGameLeavesNoStalePixel();
};

// The one table of positions written out rather than taken from board_window/layout.h: these
// rows are what that module must give. Every other test takes its positions from layout.h or
// from the elements.
void TestBoardWindow::layout_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("faceLeft");
    QTest::addColumn<int>("rightPanelLeft");
    QTest::addColumn<QList<int>>("digitLefts");
    QTest::addColumn<QRect>("board"); // the cells together; the frame fills the rest
    QTest::addColumn<int>("firstDigit");

    QTest::newRow("Beginner 8x5") << 1 << 8 << 5 << QSize(152, 147) << 63 << 93
                                  << QList<int>{18, 31, 44, 95, 108, 121} << QRect(12, 55, 128, 80)
                                  << 41;
    QTest::newRow("Master 30x16") << 4 << 30 << 16 << QSize(504, 323) << 239 << 445
                                  << QList<int>{18, 31, 44, 447, 460, 473}
                                  << QRect(12, 55, 480, 256) << 481;
    // The outer 622 x 542 less the 6 x 43 allowed for the window's border and menu bar.
    QTest::newRow("largest 37x27")
        << customLevel << 37 << 27 << QSize(616, 499) << 295 << 557
        << QList<int>{18, 31, 44, 559, 572, 585} << QRect(12, 55, 592, 432) << 1000;
    QTest::newRow("7 columns") << customLevel << 7 << 3 << QSize(136, 115) << 55 << 77
                               << QList<int>{18, 31, 44, 79, 92, 105} << QRect(12, 55, 112, 48)
                               << 22;
    QTest::newRow("5 columns") << customLevel << 5 << 4 << QSize(104, 131) << 39 << 45
                               << QList<int>{18, 31, 44, 47, 60, 73} << QRect(12, 55, 80, 64) << 21;
}

void TestBoardWindow::layout() {
    QFETCH(int, level);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(QSize, client);
    QFETCH(int, faceLeft);
    QFETCH(int, rightPanelLeft);
    QFETCH(QList<int>, digitLefts);
    QFETCH(QRect, board);
    QFETCH(int, firstDigit);

    ScriptedProgram game;
    if (!presetFor(level))
        game.setCustom(across, down, 3);
    else
        game.puzzle().chooseLevel(level);
    QVERIFY(game.start());
    QCOMPARE(game.puzzle().module().across, across);
    QCOMPARE(game.puzzle().module().down, down);

    // The board fills the client area right below the menu bar.
    const int menuHeight = game.form1().menuBar()->height();
    QVERIFY(menuHeight > 0);
    QCOMPARE(game.view().geometry(), QRect(QPoint(0, menuHeight), client));
    QCOMPARE(game.form1().size(), QSize(client.width(), client.height() + menuHeight));

    QCOMPARE(game.faceRect(), QRect(faceLeft, 15, 26, 26));
    QCOMPARE(game.rect(QStringLiteral("FrameN"), 0), QRect(16, 15, 41, 25));
    QCOMPARE(game.rect(QStringLiteral("FrameN"), 1), QRect(rightPanelLeft, 15, 41, 25));

    // Cells of 16 pixels from the board's corner, column by column.
    for (const int n : {1, across, game.cells() - across + 1, game.cells()}) {
        const int x = (n - 1) % across;
        const int y = (n - 1) / across;
        QCOMPARE(game.boxRect(n), QRect(board.topLeft() + QPoint(16 * x, 16 * y), QSize(16, 16)));
    }
    QCOMPARE(game.boxRect(game.cells()).bottomRight(), board.bottomRight());
    // The frame: the band above the board, the walls beside it, the bottom below it, each
    // split in three where the board's edges run on.
    const int w = client.width();
    const int h = client.height();
    const int left = board.left();
    const int right = board.right() + 1;
    const int top = board.top();
    const int below = board.bottom() + 1;
    const std::pair<const char*, QRect> pieces[] = {
        {"FrameL", QRect(0, 0, left, top)},
        {"FrameM", QRect(left, 0, board.width(), top)},
        {"FrameR", QRect(right, 0, w - right, top)},
        {"FrameCL", QRect(0, below, left, h - below)},
        {"FrameB", QRect(left, below, board.width(), h - below)},
        {"FrameCR", QRect(right, below, w - right, h - below)},
    };
    for (const auto& [name, rect] : pieces)
        QCOMPARE(game.rect(QString::fromLatin1(name)), rect);
    QCOMPARE(game.rect(QStringLiteral("FrameW"), 0), QRect(0, top, left, board.height()));
    QCOMPARE(game.rect(QStringLiteral("FrameW"), 1), QRect(right, top, w - right, board.height()));

    QCOMPARE(game.cells() + 1, firstDigit);
    for (int j = 0; j < 6; ++j)
        QCOMPARE(game.boxRect(firstDigit + j), QRect(digitLefts[j], 17, 11, 21));
    QVERIFY(game.boxRect(firstDigit + 6).isNull());
}

void TestBoardWindow::captionAndIcon() {
    ScriptedProgram game;
    const ImageSet& images = game.form1().images();
    const auto shown = [&game](int size) {
        return game.form1().windowIcon().pixmap(size).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    const auto want = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    QCOMPARE(game.form1().windowTitle(), QStringLiteral("Fusefield"));
    // The program's own icon until the first board puts icon 101 on the window.
    QCOMPARE(shown(32), want(images.programIconImage()));
    QVERIFY(game.start());
    QCOMPARE(shown(32), want(images.windowIconImage(32)));
    QCOMPARE(shown(16), want(images.windowIconImage(16)));
    QCOMPARE(game.form1().windowTitle(), QStringLiteral("Fusefield"));
}

void TestBoardWindow::frameAndCells_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("stretch");

    QTest::newRow("Beginner FrameL") << 1 << "FrameL" << -1 << 501 << false;
    QTest::newRow("Beginner FrameM") << 1 << "FrameM" << -1 << 503 << true;
    QTest::newRow("Beginner FrameR") << 1 << "FrameR" << -1 << 502 << false;
    QTest::newRow("Beginner FrameW(0)") << 1 << "FrameW" << 0 << 507 << true;
    QTest::newRow("Beginner FrameW(1)") << 1 << "FrameW" << 1 << 507 << true;
    QTest::newRow("Beginner FrameCL") << 1 << "FrameCL" << -1 << 504 << false;
    QTest::newRow("Beginner FrameB") << 1 << "FrameB" << -1 << 506 << true;
    QTest::newRow("Beginner FrameCR") << 1 << "FrameCR" << -1 << 505 << false;
    QTest::newRow("Beginner FrameN(0)") << 1 << "FrameN" << 0 << 500 << false;
    QTest::newRow("Beginner FrameN(1)") << 1 << "FrameN" << 1 << 500 << false;
    QTest::newRow("Beginner top-left cell") << 1 << "Box" << 1 << 0 << false;
    QTest::newRow("Beginner top-right cell") << 1 << "Box" << 8 << 0 << false;
    QTest::newRow("Beginner second row") << 1 << "Box" << 9 << 0 << false;
    QTest::newRow("Beginner bottom-left cell") << 1 << "Box" << 33 << 0 << false;
    QTest::newRow("Beginner last cell") << 1 << "Box" << 40 << 0 << false;
    QTest::newRow("Master FrameM") << 4 << "FrameM" << -1 << 503 << true;
    QTest::newRow("Master FrameW(1)") << 4 << "FrameW" << 1 << 507 << true;
    QTest::newRow("Master FrameB") << 4 << "FrameB" << -1 << 506 << true;
    QTest::newRow("Master FrameCR") << 4 << "FrameCR" << -1 << 505 << false;
    QTest::newRow("Master last cell") << 4 << "Box" << 480 << 0 << false;
}

// Frame pieces and cells with their pictures, where the layout puts them (the positions
// themselves are the layout table's); a click on a cell finds it.
void TestBoardWindow::frameAndCells() {
    QFETCH(int, level);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, picture);
    QFETCH(bool, stretch);

    ScriptedProgram game;
    game.puzzle().chooseLevel(level);
    QVERIFY(game.start());
    const int p = game.position(name, index);
    QVERIFY(p >= 0);
    const Element& e = game.view().element(p);
    QCOMPARE(e.stretch, stretch);
    QVERIFY(e.visible);
    QVERIFY(!e.rect.isEmpty());
    if (name == u"Box") {
        QCOMPARE(e.rect,
                 layout::cellRect((index - 1) % game.across(), (index - 1) / game.across()));
        QCOMPARE(e.pictureId, 300 + game.puzzle().deal().cluemap[static_cast<std::size_t>(index)]);
        QCOMPARE(game.view().elementAt(e.rect.topLeft()), p);
        QCOMPARE(game.view().elementAt(e.rect.bottomRight()), p);
    } else {
        QCOMPARE(e.pictureId, picture);
        // A piece that keeps its picture's size has it.
        if (!stretch)
            QCOMPARE(e.rect.size(), game.form1().images().image(picture).size());
    }
}

void TestBoardWindow::elementsAndDrawingOrder_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("Beginner") << 8 << 5;
    QTest::newRow("tall and narrow") << 5 << 27;
    QTest::newRow("largest") << 37 << 27;
}

void TestBoardWindow::elementsAndDrawingOrder() {
    QFETCH(int, across);
    QFETCH(int, down);
    ScriptedProgram game;
    game.setCustom(across, down, 4);
    QVERIFY(game.start());
    const int n = across * down;

    // Exactly these elements, each once.
    QSet<QString> expected{
        QStringLiteral("FrameL/-1"), QStringLiteral("FrameM/-1"),  QStringLiteral("FrameR/-1"),
        QStringLiteral("FrameW/0"),  QStringLiteral("FrameW/1"),   QStringLiteral("FrameCL/-1"),
        QStringLiteral("FrameB/-1"), QStringLiteral("FrameCR/-1"), QStringLiteral("FrameN/0"),
        QStringLiteral("FrameN/1"),  QStringLiteral("Smile/-1")};
    for (int i = 0; i <= n + 6; ++i)
        expected.insert(QStringLiteral("Box/%1").arg(i));
    QSet<QString> seen;
    for (const Element& e : game.view().elements()) {
        const QString key = QStringLiteral("%1/%2").arg(e.name).arg(e.index);
        QVERIFY2(!seen.contains(key), qPrintable(key));
        seen.insert(key);
    }
    QCOMPARE(seen, expected);

    // The template is never shown, and no point of the window finds it.
    const int box0 = game.position(QStringLiteral("Box"), 0);
    QVERIFY(!game.view().element(box0).visible);
    for (int y = 0; y < game.view().height(); ++y)
        for (int x = 0; x < game.view().width(); ++x)
            QVERIFY(game.view().elementAt({x, y}) != box0);

    const int band = game.position(QStringLiteral("FrameM"));
    const int face = game.position(QStringLiteral("Smile"));
    QVERIFY(game.position(QStringLiteral("FrameN"), 0) > band);
    QVERIFY(game.position(QStringLiteral("FrameN"), 1) > band);
    for (const char* piece : {"FrameL", "FrameM", "FrameR", "FrameCL", "FrameB", "FrameCR"})
        QVERIFY2(face > game.position(QString::fromLatin1(piece)), piece);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(face > game.position(QStringLiteral("FrameW"), i));
        QVERIFY(face > game.position(QStringLiteral("FrameN"), i));
    }
    // Cells column by column, then the six digits, each in front of all before it.
    int previous = face;
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const int p = game.position(QStringLiteral("Box"), x + across * y + 1);
            QVERIFY(p > previous);
            previous = p;
        }
    }
    for (int i = n + 1; i <= n + 6; ++i) {
        const int p = game.position(QStringLiteral("Box"), i);
        QVERIFY(p > previous);
        previous = p;
    }
}

void TestBoardWindow::reportsBoxIndicesAndTheFace_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("box");       // the Box index reported, or -1 for none
    QTest::addColumn<bool>("smile");    // the face reported
    QTest::addColumn<QString>("under"); // the element the point must lie on

    // The Beginner board: 40 cells, digits Box(41) to Box(46).
    using namespace layout;
    const Frame pieces = frame(8, 5);
    QTest::newRow("first cell") << cellRect(0, 0).topLeft() << Qt::RightButton << 1 << false
                                << "Box";
    QTest::newRow("cell 2, 1") << cellRect(2, 1).center() << Qt::LeftButton << 11 << false << "Box";
    QTest::newRow("last cell") << cellRect(7, 4).bottomRight() << Qt::MiddleButton << 40 << false
                               << "Box";
    QTest::newRow("first mine digit")
        << digitRect(1, 8).topLeft() << Qt::LeftButton << 41 << false << "Box";
    QTest::newRow("last seconds digit")
        << digitRect(6, 8).bottomRight() << Qt::RightButton << 46 << false << "Box";
    QTest::newRow("face") << faceRect(8).center() << Qt::LeftButton << -1 << true << "Smile";
    QTest::newRow("LED panel") << panelRect(0, 8).topLeft() << Qt::LeftButton << -1 << false
                               << "FrameN";
    // Above the counters and the face.
    QTest::newRow("top band") << QPoint(pieces.band.center().x(), panelTop / 2) << Qt::RightButton
                              << -1 << false << "FrameM";
    QTest::newRow("left wall") << pieces.wallLeft.center() << Qt::LeftButton << -1 << false
                               << "FrameW";
    QTest::newRow("bottom edge") << pieces.bottom.center() << Qt::LeftButton << -1 << false
                                 << "FrameB";
}

// The window reports input as Box indices and the face, never as places in its drawing list.
void TestBoardWindow::reportsBoxIndicesAndTheFace() {
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, box);
    QFETCH(bool, smile);
    QFETCH(QString, under);
    ScriptedProgram game;
    QVERIFY(game.start());
    QCOMPARE(game.view().element(game.view().elementAt(at)).name, under);
    QSignalSpy boxDown(&game.form1(), &Form1::boxPressed);
    QSignalSpy boxUp(&game.form1(), &Form1::boxReleased);
    QSignalSpy smileDown(&game.form1(), &Form1::smilePressed);
    QSignalSpy smileUp(&game.form1(), &Form1::smileReleased);
    game.clickAt(at, button);

    const QList<QVariant> boxEvent{box, QVariant::fromValue(button)};
    for (QSignalSpy* spy : {&boxDown, &boxUp}) {
        QCOMPARE(spy->count(), box < 0 ? 0 : 1);
        if (box >= 0)
            QCOMPARE(spy->first(), boxEvent);
    }
    const QList<QVariant> smileEvent{QVariant::fromValue(button)};
    for (QSignalSpy* spy : {&smileDown, &smileUp}) {
        QCOMPARE(spy->count(), smile ? 1 : 0);
        if (smile)
            QCOMPARE(spy->first(), smileEvent);
    }
}

void TestBoardWindow::faceShrinksOnItsFirstChange() {
    ScriptedProgram game;
    QVERIFY(game.start());
    const QRect initial = layout::faceRect(8);
    const QRect later = layout::faceRect(8, layout::faceSide);
    QCOMPARE(game.face(), initialFacePicture);
    QCOMPARE(game.faceRect(), initial);

    game.pressAt(game.boxRect(12).center(), Qt::LeftButton);
    QCOMPARE(game.face(), 103);
    QCOMPARE(game.faceRect(), later);
    game.releaseAt(game.boxRect(12).center(), Qt::LeftButton);
    QCOMPARE(game.face(), 101);
    QCOMPARE(game.faceRect(), later);

    // The corner the 25-pixel face no longer covers belongs to what lies behind it again.
    QVERIFY(game.view().elementAt(initial.bottomRight()) != game.form1().smilePosition());
    QCOMPARE(game.view().elementAt(later.bottomRight()), game.form1().smilePosition());

    // A new board starts with the initial face again.
    game.program.controls.mnuNew_Click();
    QCOMPARE(game.face(), initialFacePicture);
    QCOMPARE(game.faceRect(), initial);
}

// A new board is written over the elements of an earlier one; whatever the earlier board went
// through, and whatever its size, the new one is laid out as a window's very first board.
void TestBoardWindow::newBoardOverPlayedBoardsIsBuiltAfresh() {
    ScriptedProgram game(firstBoard);
    QVERIFY(game.start());
    const auto play = [&game] {
        game.click(game.cell(0, 0), Qt::RightButton);
        game.click(game.cell(1, 0), Qt::LeftButton);
        game.click(game.cell(0, 0), Qt::LeftButton);
        game.click(game.cell(2, 0), Qt::RightButton);
        game.program.controls.mnuShow_Click();
        game.pressFace(Qt::LeftButton); // the face changes, and with it its size
        game.tick(3);
    };
    play();
    game.setCustom(37, 27, 999);
    game.program.controls.mnuNew_Click();
    QCOMPARE(game.cells(), 999);
    play();
    // Beginner again, twice: over the storage of the first board, played, then over that of
    // the largest, played too.
    for (int round = 0; round < 2; ++round) {
        game.program.controls.mnuGame_Click(1);
        ScriptedProgram fresh(firstBoard);
        QVERIFY(fresh.start());
        const std::vector<Element>& built = game.view().elements();
        const std::vector<Element>& first = fresh.view().elements();
        QCOMPARE(built.size(), first.size());
        for (std::size_t p = 0; p < built.size(); ++p) {
            const Element& e = built[p];
            const Element& f = first[p];
            const QString where =
                QStringLiteral("round %1, %2/%3").arg(round).arg(e.name).arg(e.index);
            QVERIFY2(e.kind == f.kind && e.name == f.name && e.index == f.index, qPrintable(where));
            QVERIFY2(e.rect == f.rect && e.visible == f.visible && e.stretch == f.stretch,
                     qPrintable(where));
            // A cell shows its own plain number; the fake ones differ, as they read the slots
            // the boards before left behind.
            const bool cell = e.kind == ElementKind::Box && e.index >= 1 && e.index <= game.cells();
            QVERIFY2(e.pictureId == (cell ? game.puzzle().cellPicture(e.index) : f.pictureId),
                     qPrintable(where));
        }
        QCOMPARE(game.view().size(), fresh.view().size());
        play();
    }
}

void TestBoardWindow::windowHasFixedSize() {
    ScriptedProgram game;
    QVERIFY(game.start());
    QMainWindow& window = game.form1();
    const QSize beginner = window.size();
    QCOMPARE(window.minimumSize(), beginner);
    QCOMPARE(window.maximumSize(), beginner);
    window.resize(beginner + QSize(100, 80));
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), beginner);

    // Each board fixes the size anew: larger for Master, and back for Beginner.
    game.program.controls.mnuGame_Click(4);
    QCoreApplication::processEvents();
    const int menuHeight = game.form1().menuBar()->height();
    QCOMPARE(window.size(), QSize(504, 323 + menuHeight));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    game.program.controls.mnuGame_Click(1);
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), beginner);
    QCOMPARE(window.maximumSize(), beginner);
}

void TestBoardWindow::ledPicturesOfValues_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("pictures");
    QTest::newRow("0") << 0 << QList<int>{200, 200, 200};
    QTest::newRow("7") << 7 << QList<int>{200, 200, 207};
    QTest::newRow("45") << 45 << QList<int>{200, 204, 205};
    QTest::newRow("999") << 999 << QList<int>{209, 209, 209};
    QTest::newRow("-1") << -1 << QList<int>{210, 200, 201};
    QTest::newRow("-2") << -2 << QList<int>{210, 200, 202};
    QTest::newRow("-99") << -99 << QList<int>{210, 209, 209};
    QTest::newRow("-150") << -150 << QList<int>{210, 209, 209};
}

void TestBoardWindow::ledPicturesOfValues() {
    QFETCH(int, value);
    QFETCH(QList<int>, pictures);
    const auto got = ledPictures(value);
    QCOMPARE((QList<int>{got[0], got[1], got[2]}), pictures);
}

void TestBoardWindow::secondsHoldAt999() {
    ScriptedProgram game;
    QVERIFY(game.start());
    const QList<std::pair<int, QString>> checkpoints{{1, "001"},   {10, "010"},  {100, "100"},
                                                     {998, "998"}, {999, "999"}, {1000, "999"},
                                                     {1500, "999"}};
    int ticks = 0;
    for (const auto& [after, shown] : checkpoints) {
        while (ticks < after) {
            game.form1().Second_Timer();
            ++ticks;
        }
        QCOMPARE(game.secondsCounter(), shown);
        QCOMPARE(int(game.puzzle().seconds()), std::min(after, 999));
    }
    QCOMPARE(game.mineCounter(), QStringLiteral("005"));
}

void TestBoardWindow::startUpReseedsBeforeTheBoardIsBuilt_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("eachStartUp");
    QTest::newRow("Beginner") << 1
                              << QStringList{"reseed", "levelSet 1", "draws", "boardBuilt",
                                             "gameStarted"};
    QTest::newRow("custom")
        << customLevel
        << QStringList{"reseed", "fields",     QStringLiteral("levelSet %1").arg(customLevel),
                       "draws",  "boardBuilt", "gameStarted"};
}

void TestBoardWindow::startUpReseedsBeforeTheBoardIsBuilt() {
    QFETCH(int, level);
    QFETCH(QStringList, eachStartUp);
    StartUpLog log;
    Puzzle puzzle(std::make_unique<StartUpLog::Source>(log));
    puzzle.setCustomFields([&log] {
        log.note("fields");
        return CustomTexts{"9", "4", "7"};
    });
    puzzle.chooseLevel(level);
    const ImageSet images;
    Form1 form1(puzzle, images);
    QObject::connect(&form1, &Form1::levelSet, [&log](int level) {
        log.note(qPrintable(QStringLiteral("levelSet %1").arg(level)));
    });
    QObject::connect(&form1, &Form1::boardBuilt, [&] {
        log.note("boardBuilt");
        // The board is in place, its counters not drawn yet.
        QCOMPARE(form1.boxPicture(puzzle.cellCount()), puzzle.cellPicture(puzzle.cellCount()));
    });
    QObject::connect(&form1, &Form1::gameStarted, [&] {
        log.note("gameStarted");
        // The whole start-up has run: the counters are drawn and the clock runs.
        QVERIFY(form1.Second().isActive());
        const int n = puzzle.cellCount();
        QCOMPARE(form1.boxPicture(n + 3), picture::digit0 + puzzle.module().minecount % 10);
    });
    QStringList expected;
    for (int startUp = 0; startUp < 3; ++startUp) {
        form1.Form_Load();
        expected << eachStartUp;
    }
    QCOMPARE(log.steps, expected);
}

void TestBoardWindow::pictureChangeRepaintsItsElement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // for Box: 1..40 a cell, 41.. a digit
    QTest::addColumn<int>("picture");
    QTest::newRow("cell to flag") << "Box" << 12 << 401;
    QTest::newRow("cell to yellow") << "Box" << 40 << 1303;
    QTest::newRow("mine digit") << "Box" << 43 << 207;
    QTest::newRow("seconds digit") << "Box" << 44 << 209;
    QTest::newRow("face") << "Smile" << -1 << 103;
}

void TestBoardWindow::pictureChangeRepaintsItsElement() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, picture);
    ScriptedProgram game;
    QVERIFY(game.start());
    PaintRecorder recorder(game.view());
    QCoreApplication::processEvents();
    recorder.clear();

    const int p = game.position(name, index);
    const QRect before = game.view().element(p).rect;
    game.view().setPicture(p, picture);
    QCoreApplication::processEvents();
    QVERIFY(!recorder.painted.isEmpty());
    QVERIFY((QRegion(game.view().element(p).rect) - recorder.painted).isEmpty());
    QVERIFY((recorder.painted - before).isEmpty());

    // Giving an element the picture it shows already paints nothing.
    recorder.clear();
    game.view().setPicture(p, picture);
    QCoreApplication::processEvents();
    QVERIFY(recorder.painted.isEmpty());
}

void TestBoardWindow::tickRepaintsSecondsDigits() {
    ScriptedProgram game;
    QVERIFY(game.start());
    QRegion seconds;
    for (int i = 44; i <= 46; ++i)
        seconds += game.boxRect(i);
    PaintRecorder recorder(game.view());
    QCoreApplication::processEvents();

    for (int tick = 1; tick <= 12; ++tick) {
        recorder.clear();
        game.form1().Second_Timer();
        QCoreApplication::processEvents();
        QVERIFY(!recorder.painted.isEmpty());
        QVERIFY2((recorder.painted - seconds).isEmpty(), qPrintable(QString::number(tick)));
        QVERIFY((QRegion(game.boxRect(46)) - recorder.painted).isEmpty());
    }
}

// The rendered window shows each element's own picture, pixel for pixel.
void TestBoardWindow::rendersPictures() {
    ScriptedProgram game;
    QVERIFY(game.start());
    const ImageSet& images = game.form1().images();
    const QRect initialFace = game.faceRect();
    QVERIFY(firstMismatch(game.view().grab().toImage(), initialFace.topLeft(),
                          images.initialFaceImage())
                .isEmpty());

    game.click(12, Qt::RightButton);
    game.click(13, Qt::LeftButton);
    const QImage shot = game.view().grab().toImage();
    QCOMPARE(shot.size(), layout::clientSize(8, 5));
    const Puzzle& puzzle = game.puzzle();

    for (int cell = 1; cell <= 40; ++cell) {
        const int picture = cell == 12 ? 401
                            : cell == 13
                                ? 1300 + puzzle.deal().cluemap[13]
                                : 300 + puzzle.deal().cluemap[static_cast<std::size_t>(cell)];
        const QString at = firstMismatch(shot, game.boxRect(cell).topLeft(), images.image(picture));
        QVERIFY2(at.isEmpty(), qPrintable(QStringLiteral("cell %1 at %2").arg(cell).arg(at)));
    }
    QVERIFY(firstMismatch(shot, game.faceRect().topLeft(), images.image(101)).isEmpty());
    // Where the 26-pixel face stood and the 25-pixel one does not, the top band shows again.
    const QImage band = images.image(503);
    const int right = initialFace.right();
    const int bottom = initialFace.bottom();
    for (int i = 0; i < initialFace.width(); ++i) {
        const int y = initialFace.top() + i;
        QCOMPARE(shot.pixel(right, y) | 0xff000000u, band.pixel(0, y) | 0xff000000u);
        QCOMPARE(shot.pixel(initialFace.left() + i, bottom) | 0xff000000u,
                 band.pixel(0, bottom) | 0xff000000u);
    }
    QVERIFY(firstMismatch(shot, game.rect(QStringLiteral("FrameL")).topLeft(), images.image(501))
                .isEmpty());
    // The panel shows above its digits.
    const QRect panel = game.rect(QStringLiteral("FrameN"), 0);
    const int aboveDigits = game.boxRect(game.form1().digitIndex(1)).top() - panel.top();
    QVERIFY(firstMismatch(shot, panel.topLeft(),
                          images.image(500).copy(0, 0, panel.width(), aboveDigits))
                .isEmpty());
    const Form1& form1 = game.form1();
    // 005 less the flag, and no seconds yet.
    QVERIFY(firstMismatch(shot, game.boxRect(form1.digitIndex(3)).topLeft(), images.image(204))
                .isEmpty());
    QVERIFY(firstMismatch(shot, game.boxRect(form1.digitIndex(4)).topLeft(), images.image(200))
                .isEmpty());
}

// On a 5-column board the first seconds digit covers the third mine digit where they meet.
void TestBoardWindow::rendersLaterDigitInFront() {
    ScriptedProgram game;
    game.setCustom(5, 3, 7);
    QVERIFY(game.start());
    QCOMPARE(game.mineCounter(), QStringLiteral("007"));
    const QImage shot = game.view().grab().toImage();
    const ImageSet& images = game.form1().images();
    const QRect third = game.boxRect(game.form1().digitIndex(3));
    const QRect fourth = game.boxRect(game.form1().digitIndex(4));
    QVERIFY(third.intersects(fourth));
    QVERIFY(firstMismatch(shot, fourth.topLeft(), images.image(200)).isEmpty());
    // The columns of the mine digit left of the seconds digit stay visible.
    const QImage uncovered =
        images.image(207).copy(0, 0, fourth.left() - third.left(), third.height());
    QVERIFY(firstMismatch(shot, third.topLeft(), uncovered).isEmpty());
}

// What the window's store holds under the board, as the window system is handed it.
static QImage storedBoard(ScriptedProgram& game) {
    QCoreApplication::processEvents();
    QWidget& view = game.view();
    const QPixmap window = view.screen()->grabWindow(view.window()->winId());
    const QPoint at = view.mapTo(view.window(), QPoint());
    const qreal ratio = window.devicePixelRatio();
    return window.toImage().copy(QRect(at * ratio, view.size() * ratio));
}

// After a new game the window's store holds pixel for pixel what a whole paint of the new board
// draws, whatever the boards before showed, at whatever size: nothing of an earlier board is
// left where a repaint of only what changed would miss it.
void TestBoardWindow::newGameLeavesNoStalePixel_data() {
    QTest::addColumn<QList<QSize>>("sizes"); // the boards before the last, in turn; 0 × 0 Beginner
    QTest::addColumn<bool>("outline");       // the keyboard cursor shown before each new game
    QTest::addColumn<bool>("hiddenBetween"); // the window hidden over the last new game
    const QSize beginner(0, 0);
    QTest::newRow("same size") << QList<QSize>{beginner} << false << false;
    QTest::newRow("same size, cursor shown") << QList<QSize>{beginner} << true << false;
    QTest::newRow("largest, then smaller")
        << QList<QSize>{QSize(37, 27), beginner} << false << false;
    QTest::newRow("smaller, then largest twice")
        << QList<QSize>{beginner, QSize(37, 27), QSize(37, 27)} << true << false;
    QTest::newRow("hidden over the new game") << QList<QSize>{beginner} << false << true;
}

void TestBoardWindow::newGameLeavesNoStalePixel() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, outline);
    QFETCH(bool, hiddenBetween);
    ScriptedProgram game(firstBoard);
    QVERIFY(game.start());
    const auto play = [&game, outline] {
        game.click(game.cell(0, 0), Qt::RightButton);
        game.click(game.cell(1, 0), Qt::LeftButton);
        game.click(game.cell(game.across() - 1, game.down() - 1), Qt::RightButton);
        game.program.controls.mnuShow_Click();
        game.pressFace(Qt::LeftButton);
        game.tick(12);
        if (outline)
            game.form1().steerCursor(CursorStep::Down);
        QCoreApplication::processEvents();
    };
    for (int round = 0; round <= static_cast<int>(sizes.size()); ++round) {
        play();
        const bool last = round == static_cast<int>(sizes.size());
        const QSize next = last ? QSize() : sizes[round];
        if (last || next.isEmpty()) {
            game.scriptBoard(round % 2 == 0 ? secondBoard : firstBoard);
            if (last && hiddenBetween)
                game.form1().hide();
            game.program.controls.mnuGame_Click(1);
            if (last && hiddenBetween) {
                game.form1().show();
                QVERIFY(QTest::qWaitForWindowExposed(&game.form1()));
            }
        } else {
            game.setCustom(next.width(), next.height(), 40);
            game.program.controls.mnuNew_Click();
        }
        const QImage stored = storedBoard(game);
        const QImage whole = game.view().grab().toImage().convertToFormat(stored.format());
        QCOMPARE(stored.size(), whole.size());
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(stored == whole, qPrintable(where));
    }
}

QTEST_MAIN(TestBoardWindow)
#include "test_board_window.moc"
