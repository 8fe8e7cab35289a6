// The soak test's invariants, each stated on the program as it is after an event.
#include "tests/soak/invariants.h"

#include "puzzle/cell_look.h"
#include "puzzle/levels.h"
#include "tests/soak/board_geometry.h"
#include "tests/support/board_limits.h"
#include "tests/support/led_text.h"
#include "tests/support/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace fusefield::soak {

namespace {

using testing::howToTitle;
using testing::solvedText;
using testing::solvedTitle;

// True when Qt runs on its offscreen platform plugin, the one case in which rendering() reads the
// window's own pixels back.
bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Worked out afresh at each call, since the board's size can change with every game and a kept
// copy would go stale.
BoardGeometry geometryOf(const Puzzle& puzzle) {
    return {puzzle.module().across, puzzle.module().down};
}

} // namespace

// Only references are kept, so the program and the findings must outlive this object; each check
// reads the state as it is at that moment.
Invariants::Invariants(Program& program, Findings& findings)
    : program_(program), form1_(program.form1), puzzle_(program.puzzle),
      view_(program.form1.view()), findings_(findings) {}

// Counted from the flag map itself, so that counters() can hold the program's running count
// against it. Cells are numbered from 1, so slot 0 is left out.
int Invariants::flagsOnBoard() const {
    int flags = 0;
    for (int n = 1; n <= puzzle_.cellCount(); ++n)
        flags += puzzle_.marks().flagmap[static_cast<std::size_t>(n)] ? 1 : 0;
    return flags;
}

// Counted from the mine map and not taken from minecount, which goes down as flags are put up.
int Invariants::minesOnBoard() const {
    int mines = 0;
    for (int n = 1; n <= puzzle_.cellCount(); ++n)
        mines += puzzle_.deal().minemap[static_cast<std::size_t>(n)] ? 1 : 0;
    return mines;
}

// Must run straight after a deal, before any flag is set: only then is minecount the full number
// of mines and every cell's picture its plain number.
void Invariants::newBoard() {
    const Module1& m = puzzle_.module();
    const int a = m.across;
    const int d = m.down;
    const int n = a * d;
    if (!testing::withinLimits(a, d, m.minecount)) {
        findings_.failf("a game started outside the limits: %d x %d with %d mines", a, d,
                        m.minecount);
        // The checks below walk the maps by a * d cells, so they are not tried on a size outside
        // the limits.
        return;
    }

    // The board itself: the mines, the true clues, nothing flagged or highlighted.
    for (int t = 1; t <= n; ++t) {
        const auto slot = static_cast<std::size_t>(t);
        if (puzzle_.marks().flagmap[slot] || puzzle_.marks().markmap[slot] != 0)
            findings_.failf("cell %d starts flagged or highlighted", t);
    }
    // With no flags yet, the remaining count and the mines on the board must be the same number.
    const int mines = minesOnBoard();
    if (mines != m.minecount)
        findings_.failf("%d mines were placed for a count of %d", mines, m.minecount);
    for (int x = 0; x < a; ++x) {
        for (int y = 0; y < d; ++y) {
            // Indices run along the rows from 1: on a board 8 across, column 2 of row 1 is cell 1
            // * 8 + 2 + 1 = 11.
            const int t = cellIndex(x, y, a);
            const int clue = puzzle_.deal().cluemap[static_cast<std::size_t>(t)];
            // This range holds for mined cells too, because the number is added to picture::cell0
            // to pick the picture; 9 would pick one that is no clue.
            if (clue < 0 || clue > 8) {
                findings_.failf("cell %d shows the number %d", t, clue);
                continue;
            }
            // A mined cell's number needs only to be in range; the count of neighbours is compared
            // for safe cells alone.
            if (puzzle_.deal().minemap[static_cast<std::size_t>(t)])
                continue;
            int around = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Without the column bounds a neighbour would wrap into the next row: 8
                    // across, the cell right of (7, 0) would get index 9, which is (0, 1). A
                    // corner cell keeps three neighbours.
                    if ((dx != 0 || dy != 0) && nx >= 0 && nx < a && ny >= 0 && ny < d)
                        around +=
                            puzzle_.deal().minemap[static_cast<std::size_t>(cellIndex(nx, ny, a))]
                                ? 1
                                : 0;
                }
            }
            if (clue != around)
                findings_.failf("safe cell %d (column %d, row %d) shows %d with %d mines around it",
                                t, x, y, clue, around);
        }
    }

    // The layout of the new board.
    const BoardGeometry board = geometryOf(puzzle_);
    const QRect area(QPoint(0, 0), board.client());
    // Hidden elements may lie anywhere. A visible one may touch the window's edge but not cross
    // it.
    for (const Element& e : view_.elements()) {
        if (e.visible && !area.contains(e.rect))
            findings_.failf("element %s(%d) at %d,%d %dx%d lies outside the window",
                            qPrintable(e.name), e.index, e.rect.x(), e.rect.y(), e.rect.width(),
                            e.rect.height());
    }
    for (int t = 1; t <= n; ++t) {
        const Element& e = view_.element(form1_.boxPosition(t));
        // Mined cells are held to this as well: a cell with clue 3 starts as cell0 + 3 whether or
        // not it hides a mine, so the picture does not depend on it.
        if (e.rect != board.cell(t) || !e.visible ||
            e.pictureId != picture::cell0 + puzzle_.deal().cluemap[static_cast<std::size_t>(t)])
            findings_.failf("cell %d does not start as a plain number in its place", t);
    }
    // The six digits are numbered on from the last cell, so on a board of 64 cells they are boxes
    // 65 to 70.
    for (int j = 1; j <= 6; ++j) {
        const Element& e = view_.element(form1_.boxPosition(n + j));
        if (e.rect != board.digit(j) || !e.visible)
            findings_.failf("LED digit %d is not in its place", j);
    }
    const Element& face = view_.element(form1_.smilePosition());
    if (face.rect != board.face(true) || face.pictureId != initialFacePicture)
        findings_.fail("the face does not start as the initial face in its place");
}

// Findings keeps only the first failure, so this order decides which rule is named when one event
// breaks several.
void Invariants::check() {
    cells();
    counters();
    faceAndWindow();
    levelMarks();
}

// Compares two separate things, the puzzle's maps and the picture the form holds, so a state
// change that never reached the board is caught. It stops at the first bad cell, as later ones
// would not be kept.
void Invariants::cells() {
    for (int n = 1; n <= puzzle_.cellCount(); ++n) {
        const auto slot = static_cast<std::size_t>(n);
        const bool flagged = puzzle_.marks().flagmap[slot];
        const bool mine = puzzle_.deal().minemap[slot];
        // Show marks only a flag without a mine or a mine without a flag.
        const ShowMark mark = puzzle_.marks().showmap[slot];
        if ((mark == ShowMark::missedMine && (flagged || !mine)) ||
            (mark == ShowMark::wrongFlag && (!flagged || mine))) {
            findings_.failf("cell %d carries Show's mark %d while it is %s and %s", n,
                            static_cast<int>(mark), flagged ? "flagged" : "unflagged",
                            mine ? "a mine" : "safe");
            return;
        }
        const int look = cellPicture(flagged, puzzle_.marks().markmap[slot] != 0,
                                     puzzle_.deal().cluemap[slot], mark);
        const int shown = form1_.boxPicture(n);
        if (shown != look) {
            findings_.failf("cell %d shows picture %d; its state calls for %d", n, shown, look);
            return;
        }
    }
}

// Reads the count, the maps and the digits without changing them, so it can also run alone after a
// tick.
void Invariants::counters() {
    const int cells = puzzle_.cellCount();
    const int flags = flagsOnBoard();
    const int mines = minesOnBoard();
    const int left = puzzle_.module().minecount;
    // The count may go below zero: 10 mines with 12 flags must leave -2.
    if (left != mines - flags)
        findings_.failf("the remaining-mines count is %d; %d mines less %d flags is %d", left,
                        mines, flags, mines - flags);
    // Each counter reads as its count printed in three places, held at -99 and 999; the digit
    // pictures of each value are pinned by the window's table of cases.
    const auto reads = [&](int first) {
        // Turns three neighbouring digit boxes back into text by their pictures, so the comparison
        // is with what the player sees.
        return testing::ledText(
            {form1_.boxPicture(first), form1_.boxPicture(first + 1), form1_.boxPicture(first + 2)});
    };
    const QString mineCounter = reads(cells + 1);
    // The sign takes one of the three places: 7 reads 007, -2 reads -02, and -120 is held at -99.
    if (mineCounter != QString::asprintf("%03d", std::clamp(left, -99, 999)))
        findings_.failf("the mine counter reads %s for a count of %d", qPrintable(mineCounter),
                        left);
    const int seconds = puzzle_.seconds();
    // The seconds are not clamped before printing, so this range is what keeps their text to three
    // places.
    if (seconds < 0 || seconds > 999)
        findings_.failf("seconds is %d", seconds);
    const QString secondsCounter = reads(cells + 4);
    if (secondsCounter != QString::asprintf("%03d", seconds))
        findings_.failf("the seconds counter reads %s at %d seconds", qPrintable(secondsCounter),
                        seconds);
}

void Invariants::faceAndWindow() {
    const BoardGeometry board = geometryOf(puzzle_);
    if (view_.size() != board.client())
        findings_.failf("the board of %d x %d cells is %d x %d pixels, not %d x %d", board.across,
                        board.down, view_.width(), view_.height(), board.client().width(),
                        board.client().height());
    const Element& face = view_.element(form1_.smilePosition());
    // The initial face has a place of its own, so the picture now shown decides which rectangle is
    // expected.
    if (face.rect != board.face(face.pictureId == initialFacePicture) || !face.visible)
        findings_.failf("the face lies at %d,%d %dx%d", face.rect.x(), face.rect.y(),
                        face.rect.width(), face.rect.height());
    // Cells and digits are numbered from 1; box 0 stands for no cell and must stay hidden.
    if (view_.element(form1_.boxPosition(0)).visible)
        findings_.fail("Box(0) is visible");
    if (!form1_.isVisible())
        findings_.fail("the main window is not shown");
}

void Invariants::levelMarks() {
    const int level = puzzle_.module().level;
    int checked = 0;
    for (int k = 1; k <= levelCount; ++k) {
        const bool on = program_.controls.mnuGame(k)->isChecked();
        checked += on ? 1 : 0;
        if (on != (k == level))
            findings_.failf("level entry %d is %schecked at level %d", k, on ? "" : "not ", level);
    }
    // Catches what the loop cannot: at a level outside 1 to levelCount with no entry checked,
    // every comparison above agrees, yet the count is 0.
    if (checked != 1)
        findings_.failf("%d level entries are checked", checked);
}

// To be called while the box is opening, since the flags, the clock and the face are judged as
// they stand at that moment.
void Invariants::message(const QString& title, const QString& text) {
    if (title == solvedTitle) {
        if (text != solvedText)
            findings_.fail("the solved message has the wrong text");
        // Compared cell by cell, because equal totals are not enough: one wrong flag and one
        // missed mine would cancel out in a count.
        bool flagsAreMines = true;
        for (int n = 1; n <= puzzle_.cellCount(); ++n) {
            const auto slot = static_cast<std::size_t>(n);
            flagsAreMines =
                flagsAreMines && puzzle_.marks().flagmap[slot] == puzzle_.deal().minemap[slot];
        }
        if (!flagsAreMines)
            findings_.fail("the solved message came while the flags were not the mines");
        if (form1_.Second().isActive())
            findings_.fail("the solved message came while the clock still ran");
        const int face = view_.element(form1_.smilePosition()).pictureId;
        if (face != picture::sunglasses)
            findings_.failf("the solved message came with face %d", face);
    } else if (title != howToTitle) {
        // Every other box must be How to Play, known by its title; its words are the menu
        // tests' to check.
        findings_.failf("a message titled '%s' was shown", qPrintable(title));
    }
}

// Returns false once a size is wrong or a stale pixel turns up. A wrongly drawn picture is
// recorded in the findings, but the result is still true.
bool Invariants::rendering() {
    // The board painted afresh must show every element's picture; and what the window shows
    // after the pending repaints (its backing store, where no other window can cover it) must
    // equal that fresh painting, or a picture change repainted the wrong place.
    const QImage shot = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops below take their bounds and offsets from the view's size, so an image of another
    // size could not be compared pixel by pixel.
    if (shot.size() != view_.size()) {
        findings_.failf("the board paints as %d x %d pixels", shot.width(), shot.height());
        return false;
    }
    if (offscreen()) {
        // Delivers the repaints still waiting in the queue; otherwise a picture changed a moment
        // ago would look stale merely because its turn had not come.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        // The grab is measured from the window's corner, while the fresh painting starts at the
        // view's own, so the view's offset must be added.
        const QPoint origin = view_.mapTo(&form1_, QPoint(0, 0));
        const QImage shown =
            form1_.screen()
                ->grabWindow(form1_.winId(), origin.x(), origin.y(), view_.width(), view_.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (shown.size() != shot.size()) {
            findings_.failf("the window reads back as %d x %d pixels", shown.width(),
                            shown.height());
            return false;
        }
        for (int y = 0; y < shot.height(); ++y) {
            // Both images were converted to RGB32, 32 bits a pixel, which is what lets their lines
            // be read as QRgb values.
            const auto* painted = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            const auto* onScreen = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                if (painted[x] != onScreen[x]) {
                    findings_.failf("the window shows a stale pixel at %d,%d", x, y);
                    return false;
                }
            }
        }
    }
    const ImageSet& images = form1_.images();
    // Checks the area the picture covers from its top left corner and reports only its first wrong
    // pixel. The picture is converted to the painting's format so that only colours can differ.
    const auto compare = [&](const QImage& picture, QPoint at, const char* what, int index) {
        const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (shot.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y)) {
                    findings_.failf("%s %d is drawn wrong at pixel %d,%d", what, index, x, y);
                    return;
                }
            }
        }
    };
    const int cells = puzzle_.cellCount();
    // Stops once anything has failed, in this call or earlier, since a further finding would be
    // dropped and the pixel work wasted.
    for (int n = 1; n <= cells && findings_.clean(); ++n) {
        const Element& e = view_.element(form1_.boxPosition(n));
        compare(images.image(e.pictureId), e.rect.topLeft(), "cell", n);
    }
    // On narrow boards the digits overlap the face and each other; compare them where not.
    if (puzzle_.module().across >= 8) {
        for (int j = 1; j <= 6 && findings_.clean(); ++j) {
            const Element& e = view_.element(form1_.boxPosition(cells + j));
            compare(images.image(e.pictureId), e.rect.topLeft(), "LED digit", j);
        }
        const Element& face = view_.element(form1_.smilePosition());
        // The initial face is drawn from an image of its own, so its id is not looked up among the
        // others.
        compare(face.pictureId == initialFacePicture ? images.initialFaceImage()
                                                     : images.image(face.pictureId),
                face.rect.topLeft(), "face picture", face.pictureId);
    }
    return true;
}

} // namespace fusefield::soak
