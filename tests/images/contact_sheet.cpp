// Renders every picture of the image set, enlarged, and two composed Beginner windows into
// one PNG, so the whole set can be judged at a glance.
#include "board_window/layout.h"
#include "images/image_set.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

using fusefield::ImageSet;
namespace picture = fusefield::picture;

// Draws the pictures of an ImageSet and two composed windows onto one sheet and saves it as a PNG
// at the path given on the command line. Control runs from main through groups(), which collects
// labelled tiles under titles, to render(), which gives each group a row of its own. For the
// window tiles, freshBoard() and boardInPlay() describe a state as picture IDs and composeWindow()
// paints it. Zooming happens while the tiles are made, so render() places every image at the size
// it already has. The exit code is 2 for wrong usage and 1 when the file cannot be written.
constexpr int zoom = 8;
constexpr int windowZoom = 4;
constexpr int margin = 24;
// Separates the tiles of a row and also one group from the next; half of it on either side of a
// tile goes to the label.
constexpr int gap = 24;
constexpr int labelHeight = 22;
constexpr int titleHeight = 30;
const QColor background(58, 62, 70);
const QColor ink(235, 235, 235);

struct Tile {
    QString label;
    QImage image; // already enlarged
};

struct Group {
    QString title;
    std::vector<Tile> tiles;
};

// Nearest-neighbour only: the sheet must show the pixels exactly as they are.
QImage enlarged(const QImage& image, int factor) {
    // Each source pixel becomes a factor x factor block: a 16 x 16 cell at zoom 8 comes out as 128
    // x 128.
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

Tile tileOf(const ImageSet& set, int id) {
    return {QString::number(id), enlarged(set.image(id), zoom)};
}

// What a Beginner-sized window shows: a picture ID for each cell, the face, six digits.
struct Board {
    int across;
    int down;
    // Picture IDs, across * down of them, with cell (x, y) at index y * across + x;
    // composeWindow() relies on that count.
    std::vector<int> cells; // row by row
    QImage face;
    // Offsets from picture::digit0, not characters: 10 picks the picture ten places on, which
    // serves as the minus sign.
    std::array<int, 6> digits;
};

// Lays the window out as the game does: the frame pieces, the two panels, the face, the cells
// and the digits, in that drawing order.
QImage composeWindow(const ImageSet& set, const Board& board) {
    namespace layout = fusefield::layout;
    const int a = board.across;
    const int d = board.down;
    QImage window(layout::clientSize(a, d), QImage::Format_RGB32);
    window.fill(Qt::magenta); // any gap in the frame would show
    QPainter p(&window);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const layout::Frame frame = layout::frame(a, d);
    // Pieces given only a corner point keep their own size; those given a whole rectangle, such as
    // the band and the walls, are stretched to fill it.
    p.drawImage(frame.bandLeft.topLeft(), set.image(picture::bandLeft));
    p.drawImage(frame.band, set.image(picture::band));
    p.drawImage(frame.bandRight.topLeft(), set.image(picture::bandRight));
    p.drawImage(frame.wallLeft, set.image(picture::wall));
    p.drawImage(frame.wallRight, set.image(picture::wall));
    p.drawImage(frame.cornerLeft.topLeft(), set.image(picture::cornerLeft));
    p.drawImage(frame.bottom, set.image(picture::bottom));
    p.drawImage(frame.cornerRight.topLeft(), set.image(picture::cornerRight));
    p.drawImage(layout::panelRect(0, a).topLeft(), set.image(picture::panel));
    p.drawImage(layout::panelRect(1, a).topLeft(), set.image(picture::panel));
    p.drawImage(layout::faceRect(a).topLeft(), board.face);
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < a; ++x)
            p.drawImage(layout::cellRect(x, y).topLeft(), set.image(board.cells[y * a + x]));
    }
    // The layout counts digits from 1 and the array from 0, so digit 4 is taken from digits[3].
    for (int j = 1; j <= 6; ++j)
        p.drawImage(layout::digitRect(j, a).topLeft(),
                    set.image(picture::digit0 + board.digits[j - 1]));
    return window;
}

// Clues of a sample 8 x 5 board, chosen so that every number appears.
constexpr std::string_view sampleClues[] = {
    "11210000", "18332100", "24575210", "13643310", "01222100",
};

Board freshBoard(const ImageSet& set) {
    // The size must agree with sampleClues, five strings of eight characters, because the loop
    // below only appends what it finds there.
    Board board{8, 5, {}, set.initialFaceImage(), {0, 0, 5, 0, 0, 0}};
    for (std::string_view row : sampleClues) {
        for (char c : row)
            board.cells.push_back(picture::cell0 + (c - '0'));
    }
    return board;
}

// The same board later on: flags, highlights, the marks of a check, a negative mine count.
Board boardInPlay(const ImageSet& set) {
    Board board = freshBoard(set);
    board.face = set.image(picture::surprised);
    board.digits = {10, 0, 2, 1, 3, 7};
    // Returns a reference so that cells can be assigned through it. The 8 repeats the width set in
    // freshBoard(): at(3, 2) is cells[19].
    const auto at = [&](int x, int y) -> int& { return board.cells[y * 8 + x]; };
    at(1, 1) = picture::flag;
    at(3, 2) = picture::flag;
    at(6, 4) = picture::flag;
    at(4, 2) = picture::mine;
    at(7, 0) = picture::cross;
    // Only cells that still hold a plain clue may be listed, since the clue is recovered by
    // subtraction. Cell (2, 1) shows a 3, so cell0 + 3 becomes yellowCell0 + 3; a flag or mine
    // would give an offset that is no clue.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {5, 3}, {6, 3}}) {
        const int clue = at(x, y) - picture::cell0;
        at(x, y) = picture::yellowCell0 + clue;
    }
    return board;
}

std::vector<Group> groups(const ImageSet& set) {
    std::vector<Group> all;
    Group faces{"Faces and icons", {}};
    for (int id : {picture::smile, picture::smilePressed, picture::surprised, picture::sunglasses})
        faces.tiles.push_back(tileOf(set, id));
    // These four are fetched by their own calls instead of by picture ID, so tileOf() cannot make
    // them.
    faces.tiles.push_back({"initial face", enlarged(set.initialFaceImage(), zoom)});
    faces.tiles.push_back({"icon 101, 16", enlarged(set.windowIconImage(16), zoom)});
    faces.tiles.push_back({"icon 101, 32", enlarged(set.windowIconImage(32), zoom)});
    faces.tiles.push_back({"program icon", enlarged(set.programIconImage(), zoom)});
    all.push_back(faces);

    Group digits{"LED digits", {}};
    for (int id = picture::digit0; id <= picture::minus; ++id)
        digits.tiles.push_back(tileOf(set, id));
    all.push_back(digits);

    Group cells{"Cells", {}};
    for (int id = picture::cell0; id <= picture::cell0 + 8; ++id)
        cells.tiles.push_back(tileOf(set, id));
    all.push_back(cells);

    Group yellow{"Highlighted cells", {}};
    for (int id = picture::yellowCell0; id <= picture::yellowCell0 + 8; ++id)
        yellow.tiles.push_back(tileOf(set, id));
    all.push_back(yellow);

    Group marks{"Marks, panel and corners", {}};
    for (int id : {picture::flag, picture::mine, picture::cross, picture::panel,
                   picture::cornerLeft, picture::cornerRight, picture::bottom, picture::wall})
        marks.tiles.push_back(tileOf(set, id));
    all.push_back(marks);

    Group frame{"Top band", {}};
    for (int id : {picture::bandLeft, picture::band, picture::bandRight})
        frame.tiles.push_back(tileOf(set, id));
    all.push_back(frame);

    Group windows{"Beginner window, new and in play (x4, and at x1)", {}};
    // Composed once and used twice below, so the enlarged tile and the x1 tile show the same
    // pixels.
    const QImage fresh = composeWindow(set, freshBoard(set));
    const QImage inPlay = composeWindow(set, boardInPlay(set));
    windows.tiles.push_back({"new game", enlarged(fresh, windowZoom)});
    windows.tiles.push_back({"in play", enlarged(inPlay, windowZoom)});
    windows.tiles.push_back({"x1", fresh});
    windows.tiles.push_back({"x1", inPlay});
    all.push_back(windows);
    return all;
}

// Two passes over the groups: the first measures the sheet, the second paints it. Both must
// advance by the same amounts, or rows would run off the sheet.
QImage render(const std::vector<Group>& all) {
    int width = 0;
    int height = margin;
    for (const Group& group : all) {
        int rowWidth = margin;
        int rowHeight = 0;
        for (const Tile& tile : group.tiles) {
            rowWidth += tile.image.width() + gap;
            rowHeight = std::max(rowHeight, tile.image.height());
        }
        // The gap after the last tile gives way to the right margin: two 128-pixel tiles make 24 +
        // 152 + 152 - 24 + 24 = 328.
        width = std::max(width, rowWidth - gap + margin);
        height += titleHeight + rowHeight + labelHeight + gap;
    }
    height += margin - gap;

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(background);
    QPainter p(&sheet);
    QFont font("DejaVu Sans");
    // A size in pixels keeps the text within the fixed title and label heights whatever the screen
    // resolution.
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(ink);
    int y = margin;
    for (const Group& group : all) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(margin, y, width - 2 * margin, titleHeight), Qt::AlignLeft, group.title);
        p.setFont(font);
        y += titleHeight;
        int x = margin;
        int rowHeight = 0;
        for (const Tile& tile : group.tiles) {
            p.drawImage(x, y, tile.image);
            // The box reaches half a gap beyond the tile on both sides, so neighbouring boxes
            // touch without overlapping: an 88-pixel tile at x = 24 gets 12 to 124, where the next
            // box starts.
            p.drawText(QRect(x - gap / 2, y + tile.image.height() + 2, tile.image.width() + gap,
                             labelHeight),
                       Qt::AlignHCenter | Qt::AlignTop, tile.label);
            x += tile.image.width() + gap;
            rowHeight = std::max(rowHeight, tile.image.height());
        }
        y += rowHeight + labelHeight + gap;
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Checked after the application object is built, because Qt removes the options it knows, such
    // as -platform, from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fusefield_contact_sheet OUTPUT.png\n");
        return 2;
    }
    const ImageSet set;
    const QImage sheet = render(groups(set));
    // The format is named outright, so the file's extension does not decide it.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
