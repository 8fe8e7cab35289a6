// Tests of the image set: IDs and sizes, colours, the cell families, frame profiles, digits.
#include "images/image_set.h"
#include "images/picture_table.h"

#include <QTest>

#include <array>
#include <set>
#include <string_view>
#include <vector>

using fusefield::ImageSet;

namespace {

// Each colour carries alpha 255, so it compares equal to what at() returns and can also be matched
// against a raw pixel of an opaque picture.
constexpr QRgb black = 0xFF000000;
constexpr QRgb maroon = 0xFF800000;
constexpr QRgb green = 0xFF008000;
constexpr QRgb olive = 0xFF808000;
constexpr QRgb navy = 0xFF000080;
constexpr QRgb purple = 0xFF800080;
constexpr QRgb teal = 0xFF008080;
constexpr QRgb silver = 0xFFC0C0C0;
constexpr QRgb grey = 0xFF808080;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb yellow = 0xFFFFFF00;
constexpr QRgb blue = 0xFF0000FF;
constexpr QRgb white = 0xFFFFFFFF;

// The keys keep their alpha byte, so a lookup with a half-transparent pixel fails even when its
// red, green and blue are listed.
const std::set<QRgb> palette = {black,  maroon, green, olive,  navy, purple, teal,
                                silver, grey,   red,   yellow, blue, white};

// The table built from this type stands in the order ImageSet::ids() must return, because
// holdsNoOtherPicture compares the two lists element by element. A new picture goes in at its
// place in that order.
struct Expected {
    int id;
    int width;
    int height;
};

// Every picture of the set with its size.
constexpr Expected expectedPictures[] = {
    {101, 25, 25},  {102, 25, 25},  {103, 25, 25},  {105, 25, 25},  {200, 11, 21},  {201, 11, 21},
    {202, 11, 21},  {203, 11, 21},  {204, 11, 21},  {205, 11, 21},  {206, 11, 21},  {207, 11, 21},
    {208, 11, 21},  {209, 11, 21},  {210, 11, 21},  {300, 16, 16},  {301, 16, 16},  {302, 16, 16},
    {303, 16, 16},  {304, 16, 16},  {305, 16, 16},  {306, 16, 16},  {307, 16, 16},  {308, 16, 16},
    {401, 16, 16},  {402, 16, 16},  {404, 16, 16},  {500, 41, 25},  {501, 12, 55},  {502, 12, 55},
    {503, 1, 55},   {504, 12, 12},  {505, 12, 12},  {506, 1, 12},   {507, 12, 1},   {1300, 16, 16},
    {1301, 16, 16}, {1302, 16, 16}, {1303, 16, 16}, {1304, 16, 16}, {1305, 16, 16}, {1306, 16, 16},
    {1307, 16, 16}, {1308, 16, 16},
};

// The rectangle of a cell that a number may use.
const QRect glyphBox(QPoint(4, 3), QPoint(10, 12));

// Setting the alpha byte lets pixels of pictures with and without an alpha channel compare with
// the colours above. A transparent pixel stored as 0 reads as black here, so transparency has to
// be tested on image.pixel() itself, as usesOnlyThePalette does.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// A stretch of equal pixels. A list of runs describes a frame piece from its top or left end
// onwards.
struct Run {
    int length;
    QRgb colour;
};

// Pixel i of a profile given as runs of colours.
QRgb profileAt(const std::vector<Run>& runs, int i) {
    // Each run that ends before the pixel is subtracted from the index. For runs of 3 white, 6
    // silver and 3 grey, pixel 10 becomes 7, then 1, which falls in the grey run.
    for (const Run& run : runs) {
        if (i < run.length)
            return run.colour;
        i -= run.length;
    }
    // Past the last run the result is 0, whose alpha byte is 0, so it can never equal a value from
    // at() and a profile that is too short fails the comparison.
    return 0;
}

// The sum of the runs is the size the piece must have across its profile; 3 + 6 + 3 gives 12 for
// the bottom edge and the side wall.
int profileLength(const std::vector<Run>& runs) {
    int n = 0;
    for (const Run& run : runs)
        n += run.length;
    return n;
}

// The bevel of a raised square of side n at (x0, y0): light top and left, shadow bottom and
// right. Corners are left out: how the edges meet there is the drawing's choice.
void checkRaised(const QImage& image, int x0, int y0, int n) {
    // The white edges are checked only up to n - 3, which leaves open the pixel next to the black
    // edge as well as the corner. For n = 16 that is offsets 1 to 13.
    for (int i = 1; i <= n - 3; ++i) {
        QCOMPARE(at(image, x0 + i, y0), white);
        QCOMPARE(at(image, x0, y0 + i), white);
    }
    // The outer shadow is the last row and column, at offset n - 1, and is checked one pixel
    // further than the white, up to n - 2.
    for (int i = 1; i <= n - 2; ++i) {
        QCOMPARE(at(image, x0 + i, y0 + n - 1), black);
        QCOMPARE(at(image, x0 + n - 1, y0 + i), black);
    }
    // The inner shadow lies one pixel inside the black one. It starts at 2 and ends at n - 3, so
    // the places where it meets the light edges and its own corner are not checked.
    for (int i = 2; i <= n - 3; ++i) {
        QCOMPARE(at(image, x0 + i, y0 + n - 2), grey);
        QCOMPARE(at(image, x0 + n - 2, y0 + i), grey);
    }
}

// The same square pressed: black and grey at top and left, white at bottom and right.
void checkPressed(const QImage& image, int x0, int y0, int n) {
    // The ranges here are those of checkRaised turned by half a turn, with offset i becoming n - 1
    // - i. A change to one of the two functions usually needs its mirror in the other.
    for (int i = 1; i <= n - 2; ++i) {
        QCOMPARE(at(image, x0 + i, y0), black);
        QCOMPARE(at(image, x0, y0 + i), black);
    }
    for (int i = 2; i <= n - 3; ++i) {
        QCOMPARE(at(image, x0 + i, y0 + 1), grey);
        QCOMPARE(at(image, x0 + 1, y0 + i), grey);
    }
    // White starts at 2 because the raised square's white ends at n - 3, which turns into 2; the
    // pixel beside the black left or top edge stays open.
    for (int i = 2; i <= n - 2; ++i) {
        QCOMPARE(at(image, x0 + i, y0 + n - 1), white);
        QCOMPARE(at(image, x0 + n - 1, y0 + i), white);
    }
}

// Sample lines along the middle of each segment of an 11 x 21 digit, a to g: top, upper
// right, lower right, bottom, lower left, upper left, middle.
struct SegmentLine {
    // The name is the letter looked up in the lit strings of ledSegments_data. Sampling starts at
    // from and moves by step, one pixel along the segment each time.
    char name;
    QPoint from;
    QPoint step;
};
// Five samples keep clear of the segment ends, where neighbours meet. Segment a is read at x 3 to
// 7 of 11, and b and c at y 3 to 7 and 13 to 17 of 21, mirrored about the middle row 10.
constexpr int segmentSamples = 5;
const std::array<SegmentLine, 7> segmentLines = {{
    {'a', {3, 1}, {1, 0}},
    {'b', {9, 3}, {0, 1}},
    {'c', {9, 13}, {0, 1}},
    {'d', {3, 19}, {1, 0}},
    {'e', {1, 13}, {0, 1}},
    {'f', {1, 3}, {0, 1}},
    {'g', {3, 10}, {1, 0}},
}};

} // namespace

// Each slot that uses QFETCH is paired with a slot of the same name ending in _data, which Qt Test
// runs first to fill the rows; the test then runs once for each row. The names must stay in step,
// or the rows are not found.
class ImageSetTest : public QObject {
    Q_OBJECT

private:
    // One set serves all the slots, so pixmaps built by one test may already be cached when
    // another asks for them. No test may therefore rely on being the first to request a picture.
    ImageSet set_;

private slots:
    void holdsEveryPictureAtItsSize_data();
    void holdsEveryPictureAtItsSize();
    void holdsNoOtherPicture();
    void picturesAreCached();
    void enlargedPicturesAreSolidBlocks_data();
    void enlargedPicturesAreSolidBlocks();
    void picturesComeFromTheirRows_data();
    void picturesComeFromTheirRows();
    void familiesShareASizeAndDiffer_data();
    void familiesShareASizeAndDiffer();
    void usesOnlyThePalette_data();
    void usesOnlyThePalette();
    void numbersHaveTheirColours_data();
    void numbersHaveTheirColours();
    void numbersAreDistinct();
    void highlightTurnsOnlySilverYellow_data();
    void highlightTurnsOnlySilverYellow();
    void blankCellsShowNoNumber_data();
    void blankCellsShowNoNumber();
    void flatCellsHaveDottedEdges_data();
    void flatCellsHaveDottedEdges();
    void marksOnCells();
    void stretchedFrameProfiles_data();
    void stretchedFrameProfiles();
    void endPiecesContinueTheProfiles_data();
    void endPiecesContinueTheProfiles();
    void panelEdges();
    void ledSegments_data();
    void ledSegments();
    void faceButtons_data();
    void faceButtons();
    void pressedFaceMovesTwoPixels();
    void initialFace();
    void icons();
};

void ImageSetTest::holdsEveryPictureAtItsSize_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    for (const Expected& e : expectedPictures)
        QTest::addRow("%d", e.id) << e.id << QSize(e.width, e.height);
}

// The size is checked on both forms the set hands out, the QImage and the QPixmap, since code that
// paints may use either.
void ImageSetTest::holdsEveryPictureAtItsSize() {
    QFETCH(int, id);
    QFETCH(QSize, size);
    QCOMPARE(set_.image(id).size(), size);
    QCOMPARE(set_.picture(id).size(), size);
}

// Comparing whole vectors catches a missing, an extra, a repeated and a misplaced ID alike.
void ImageSetTest::holdsNoOtherPicture() {
    std::vector<int> expected;
    for (const Expected& e : expectedPictures)
        expected.push_back(e.id);
    QCOMPARE(ImageSet::ids(), expected);
}

// The addresses are compared, not the contents: a second request must return a reference to the
// same stored pixmap rather than to an equal copy.
void ImageSetTest::picturesAreCached() {
    const QPixmap& first = set_.picture(303);
    const QPixmap& again = set_.picture(303);
    QCOMPARE(&first, &again);
    // The pixmap's own pixel format depends on the platform, so both sides are brought to one
    // format before they are compared.
    QCOMPARE(first.toImage().convertToFormat(QImage::Format_RGB32),
             set_.image(303).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(&set_.initialFace(), &set_.initialFace());
}

// The first pixel of an enlarged picture that is not its source pixel's colour, as "x,y" in the
// source; empty when every block is solid and right.
QString firstWrongBlock(const QImage& enlarged, const QImage& source, int scale) {
    // Both pictures are brought to ARGB32 so that pixel() compares alpha as well as colour. The
    // caller checks first that the enlarged size is the source size times the scale, which keeps
    // the divided coordinates inside the source.
    const QImage big = enlarged.convertToFormat(QImage::Format_ARGB32);
    const QImage small = source.convertToFormat(QImage::Format_ARGB32);
    // Whole-number division maps each enlarged pixel to its source: at scale 3, pixel 7,4 belongs
    // to source pixel 2,1.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.pixel(x, y) != small.pixel(x / scale, y / scale))
                return QStringLiteral("%1,%2").arg(x / scale).arg(y / scale);
    return {};
}

void ImageSetTest::enlargedPicturesAreSolidBlocks_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 2") << 2;
    QTest::newRow("scale 3") << 3;
    QTest::newRow("scale 4") << 4;
}

// Every picture at a whole scale is its pixels as solid blocks, opaque where the picture is,
// and built once: asked again, the same pixmap comes back.
void ImageSetTest::enlargedPicturesAreSolidBlocks() {
    QFETCH(int, scale);
    for (const int id : ImageSet::ids()) {
        // The reference is held while the same picture is asked for again below, so the address
        // comparison shows that the cached pixmap neither moved nor was rebuilt.
        const QPixmap& enlarged = set_.picture(id, scale);
        const QImage& source = set_.image(id);
        QCOMPARE(enlarged.size(), source.size() * scale);
        QCOMPARE(enlarged.hasAlphaChannel(), source.hasAlphaChannel());
        const QString wrong = firstWrongBlock(enlarged.toImage(), source, scale);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("picture %1 at %2").arg(id).arg(wrong)));
        QCOMPARE(&set_.picture(id, scale), &enlarged);
        // The image that painting copies holds the same pixels, opaque as the picture is.
        const QImage& image = set_.image(id, scale);
        // The format follows the source's alpha channel: premultiplied ARGB where there is one,
        // plain RGB32 where there is not. The pixmap's image is converted to that same format
        // before the contents are compared.
        QCOMPARE(image.format(), source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
        QCOMPARE(image, enlarged.toImage().convertToFormat(image.format()));
    }
    // The first face is not in the list of IDs, so the loop above does not reach it and the same
    // checks are made here; at scale 2 it measures 52 x 52.
    const QPixmap& face = set_.initialFace(scale);
    QCOMPARE(face.size(), QSize(26, 26) * scale);
    QVERIFY(firstWrongBlock(face.toImage(), set_.initialFaceImage(), scale).isEmpty());
    QCOMPARE(&set_.initialFace(scale), &face);
    // Scale 1 and the call without a scale must share one cache entry, not hold two equal pixmaps.
    QCOMPARE(&set_.picture(303, 1), &set_.picture(303));
}

void ImageSetTest::picturesComeFromTheirRows_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QImage>("drawn");
    for (const fusefield::PictureRow& row : fusefield::pictureTable()) {
        // A row covers the IDs from first up to, but not including, first + count, and its build
        // function is called with the ID itself, not with the place in the row. A row with first
        // 300 and count 9 would give 300 to 308.
        for (int id = row.first; id < row.first + row.count; ++id)
            QTest::addRow("%d %s", id, row.what) << id << row.build(id);
    }
}

// The set hands out, for every ID, what the table's row for it draws.
void ImageSetTest::picturesComeFromTheirRows() {
    QFETCH(int, id);
    QFETCH(QImage, drawn);
    QCOMPARE(set_.image(id), drawn);
    // The pixmap goes through a conversion of its own, so it is checked against the drawn image
    // separately from the QImage.
    QCOMPARE(set_.picture(id).toImage().convertToFormat(QImage::Format_RGB32),
             drawn.convertToFormat(QImage::Format_RGB32));
}

void ImageSetTest::familiesShareASizeAndDiffer_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    for (const fusefield::PictureRow& row : fusefield::pictureTable()) {
        // A row with a single picture has nothing to differ from and would only compare its size
        // with itself.
        if (row.count > 1)
            QTest::addRow("%d.. %s", row.first, row.what) << row.first << row.count;
    }
}

// A family drawn by one builder from a place in it: each place gets a picture of its own.
void ImageSetTest::familiesShareASizeAndDiffer() {
    QFETCH(int, first);
    QFETCH(int, count);
    // The inner loop stops before i, so each pair is compared once: a family of 9 makes 36
    // comparisons.
    for (int i = first; i < first + count; ++i) {
        QCOMPARE(set_.image(i).size(), set_.image(first).size());
        for (int j = first; j < i; ++j)
            QVERIFY2(set_.image(i) != set_.image(j),
                     qPrintable(QStringLiteral("%1 is drawn like %2").arg(i).arg(j)));
    }
}

void ImageSetTest::usesOnlyThePalette_data() {
    QTest::addColumn<QImage>("image");
    for (int id : ImageSet::ids())
        QTest::addRow("%d", id) << set_.image(id);
    QTest::addRow("window icon 16") << set_.windowIconImage(16);
    QTest::addRow("window icon 32") << set_.windowIconImage(32);
}

void ImageSetTest::usesOnlyThePalette() {
    QFETCH(QImage, image);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The raw pixel is read here instead of at(), because at() would hide the alpha value
            // that the next lines test.
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) == 0)
                continue; // the icons' transparent surround
            // Anything between fully transparent and fully opaque fails, so blended or smoothed
            // edges are caught even where their colour is close to one in the palette.
            QVERIFY2(qAlpha(c) == 255 && palette.count(c) == 1,
                     qPrintable(QString("pixel %1,%2 is #%3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(c & 0xFFFFFF, 6, 16, QChar('0'))));
        }
    }
}

void ImageSetTest::numbersHaveTheirColours_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("1 blue") << 1 << blue;
    QTest::newRow("2 green") << 2 << green;
    QTest::newRow("3 red") << 3 << red;
    QTest::newRow("4 navy") << 4 << navy;
    QTest::newRow("5 maroon") << 5 << maroon;
    QTest::newRow("6 teal") << 6 << teal;
    QTest::newRow("7 purple") << 7 << purple;
    QTest::newRow("8 black") << 8 << black;
}

// Outside glyphBox a numbered cell must match the blank cell 300 pixel for pixel, dotted edges
// included. Inside it only silver and the number's own colour may appear, and the pixels of that
// colour are counted.
void ImageSetTest::numbersHaveTheirColours() {
    QFETCH(int, number);
    QFETCH(QRgb, colour);
    const QImage blank = set_.image(300);
    const QImage cell = set_.image(300 + number);
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!glyphBox.contains(x, y)) {
                QCOMPARE(at(cell, x, y), at(blank, x, y));
                continue;
            }
            const QRgb c = at(cell, x, y);
            QVERIFY2(c == silver || c == colour, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            inked += c == colour;
        }
    }
    // Enough ink for a legible figure, and not a filled box.
    QVERIFY(inked >= 16);
    // The box takes in both its corner points, so it is 7 x 10 and holds 70 pixels; a figure may
    // use 16 to 69 of them.
    QVERIFY(inked < glyphBox.width() * glyphBox.height());
}

// Only shape counts: each pixel is reduced to silver or not silver, so two numbers that differ in
// colour alone would fail. The loops stop at the first pixel that tells the pair apart.
void ImageSetTest::numbersAreDistinct() {
    for (int i = 1; i <= 8; ++i) {
        for (int j = i + 1; j <= 8; ++j) {
            const QImage a = set_.image(300 + i).copy(glyphBox);
            const QImage b = set_.image(300 + j).copy(glyphBox);
            bool differ = false;
            for (int y = 0; y < a.height() && !differ; ++y) {
                for (int x = 0; x < a.width() && !differ; ++x)
                    differ = (at(a, x, y) == silver) != (at(b, x, y) == silver);
            }
            QVERIFY2(differ, qPrintable(QString("%1 and %2 have one shape").arg(i).arg(j)));
        }
    }
}

void ImageSetTest::highlightTurnsOnlySilverYellow_data() {
    QTest::addColumn<int>("number");
    for (int c = 0; c <= 8; ++c)
        QTest::addRow("%d", c) << c;
}

// The highlighted picture has the plain one's ID plus 1000. Silver must become yellow, and all
// else, the figure and the black dots of the edges, must stay as it is.
void ImageSetTest::highlightTurnsOnlySilverYellow() {
    QFETCH(int, number);
    const QImage plain = set_.image(300 + number);
    const QImage yellowCell = set_.image(1300 + number);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb p = at(plain, x, y);
            QCOMPARE(at(yellowCell, x, y), p == silver ? yellow : p);
        }
    }
}

void ImageSetTest::blankCellsShowNoNumber_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QRgb>("ground");
    QTest::newRow("300") << 300 << silver;
    QTest::newRow("1300") << 1300 << yellow;
}

void ImageSetTest::blankCellsShowNoNumber() {
    QFETCH(int, id);
    QFETCH(QRgb, ground);
    const QImage cell = set_.image(id);
    // Row 15 and column 15 are left out because they hold the dotted edges, which
    // flatCellsHaveDottedEdges checks.
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x)
            QCOMPARE(at(cell, x, y), ground);
    }
}

void ImageSetTest::flatCellsHaveDottedEdges_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QRgb>("ground");
    for (int c = 0; c <= 8; ++c) {
        QTest::addRow("%d", 300 + c) << 300 + c << silver;
        QTest::addRow("%d", 1300 + c) << 1300 + c << yellow;
    }
    // The flag, 401, is missing from these rows because it stands on a raised cell and has a bevel
    // in place of the dots.
    QTest::newRow("402") << 402 << silver;
    QTest::newRow("404") << 404 << silver;
}

void ImageSetTest::flatCellsHaveDottedEdges() {
    QFETCH(int, id);
    QFETCH(QRgb, ground);
    const QImage cell = set_.image(id);
    const QImage blank = set_.image(300);
    for (int i = 0; i < 16; ++i) {
        const QRgb right = at(cell, 15, i);
        const QRgb bottom = at(cell, i, 15);
        QVERIFY(right == black || right == ground);
        QVERIFY(bottom == black || bottom == ground);
        // Neighbouring pixels along an edge must differ in being black, which makes the dots
        // strictly alternate; pixel 0 has no predecessor. With 16 pixels to a side, the
        // alternation also carries on into the next cell.
        if (i > 0) {
            QVERIFY((right == black) != (at(cell, 15, i - 1) == black));
            QVERIFY((bottom == black) != (at(cell, i - 1, 15) == black));
        }
        // The same dots in every cell, so that neighbours draw one grid.
        QCOMPARE(right == black, at(blank, 15, i) == black);
        // Alternation alone would accept dots shifted by one pixel, so their position is also tied
        // to the blank cell's.
        QCOMPARE(bottom == black, at(blank, i, 15) == black);
    }
}

void ImageSetTest::marksOnCells() {
    const auto count = [](const QImage& image, QRgb c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                n += at(image, x, y) == c;
        }
        return n;
    };
    // The flag stands on a raised cell, unlike every other cell picture.
    const QImage flag = set_.image(401);
    // With n = 16 the bevel takes up the whole picture. The helper leaves the corners open, so the
    // bottom right one is checked separately below.
    checkRaised(flag, 0, 0, 16);
    QVERIFY(count(flag, red) > 0);
    QVERIFY(count(flag, maroon) > 0);
    QCOMPARE(at(flag, 15, 15), black);

    const QImage mine = set_.image(402);
    QCOMPARE(count(mine, white), 1);
    // The alternating edges hold 8 black pixels each, at most 16 together, so more than 40 can't
    // be reached without the mine's own body.
    QVERIFY(count(mine, black) > 40);

    const QImage cross = set_.image(404);
    QVERIFY(count(cross, red) > 0);
    QVERIFY(count(cross, maroon) > 0);
}

void ImageSetTest::stretchedFrameProfiles_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<std::vector<Run>>("profile");
    // The runs add up to 3 + 6 + 2 + 33 + 2 + 6 + 3 = 55, the height of picture 503.
    QTest::newRow("503 top band") << 503 << true
                                  << std::vector<Run>{{3, white},   {6, silver}, {2, grey},
                                                      {33, silver}, {2, white},  {6, silver},
                                                      {3, grey}};
    QTest::newRow("506 bottom edge")
        << 506 << true << std::vector<Run>{{3, white}, {6, silver}, {3, grey}};
    QTest::newRow("507 side wall")
        << 507 << false << std::vector<Run>{{3, white}, {6, silver}, {3, grey}};
}

void ImageSetTest::stretchedFrameProfiles() {
    QFETCH(int, id);
    QFETCH(bool, vertical);
    QFETCH(std::vector<Run>, profile);
    const QImage piece = set_.image(id);
    const int n = profileLength(profile);
    // The length is checked before the pixels so that the loop below stays inside both the picture
    // and the runs.
    QCOMPARE(vertical ? piece.height() : piece.width(), n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(vertical ? at(piece, 0, i) : at(piece, i, 0), profileAt(profile, i));
}

void ImageSetTest::endPiecesContinueTheProfiles_data() {
    // The edge of an end or corner piece that touches a stretched piece repeats its profile,
    // except within the one corner square where a diagonal step may take the pixel.
    QTest::addColumn<int>("id");
    // The picture whose profile is repeated: 503 for the band, 506 for the bottom edge and 507 for
    // the side walls.
    QTest::addColumn<int>("stretched");
    QTest::addColumn<bool>("column");   // compare a column of the piece, else a row
    QTest::addColumn<int>("line");      // which column or row of the piece
    QTest::addColumn<int>("freePixel"); // the pixel a diagonal may take, or -1
    QTest::newRow("501 right edge, band") << 501 << 503 << true << 11 << -1;
    // This row and the one for the bottom of 502 both free the pixel 0,54. The band's profile ends
    // there in grey while the wall's begins in white, so no single colour could satisfy both.
    QTest::newRow("502 left edge, band") << 502 << 503 << true << 0 << 54;
    QTest::newRow("501 bottom, wall") << 501 << 507 << false << 54 << -1;
    QTest::newRow("502 bottom, wall") << 502 << 507 << false << 54 << 0;
    // Pixel 11,0 of picture 504 is free in this row and the next for the same reason: the wall's
    // profile ends in grey where the bottom edge's begins in white. In 505 both profiles begin in
    // white, so no pixel has to be freed.
    QTest::newRow("504 top, wall") << 504 << 507 << false << 0 << 11;
    QTest::newRow("504 right edge, bottom") << 504 << 506 << true << 11 << 0;
    QTest::newRow("505 top, wall") << 505 << 507 << false << 0 << -1;
    QTest::newRow("505 left edge, bottom") << 505 << 506 << true << 0 << -1;
}

void ImageSetTest::endPiecesContinueTheProfiles() {
    QFETCH(int, id);
    QFETCH(int, stretched);
    QFETCH(bool, column);
    QFETCH(int, line);
    QFETCH(int, freePixel);
    const QImage piece = set_.image(id);
    const QImage profile = set_.image(stretched);
    const int n = column ? piece.height() : piece.width();
    // The edge and the profile must be equally long, for example 55 for the right edge of 501
    // against 503, and 12 for its bottom against 507.
    QCOMPARE(column ? profile.height() : profile.width(), n);
    for (int i = 0; i < n; ++i) {
        if (i == freePixel)
            continue;
        const QRgb expected = column ? at(profile, 0, i) : at(profile, i, 0);
        QCOMPARE(column ? at(piece, line, i) : at(piece, i, line), expected);
    }
}

// The panel looks sunken: grey along the top and left, white along the bottom and right. The loops
// stop one pixel short of the two corners where grey and white meet, and those must be silver.
void ImageSetTest::panelEdges() {
    const QImage panel = set_.image(500);
    for (int x = 0; x <= 39; ++x)
        QCOMPARE(at(panel, x, 0), grey);
    for (int y = 0; y <= 23; ++y)
        QCOMPARE(at(panel, 0, y), grey);
    for (int x = 1; x <= 40; ++x)
        QCOMPARE(at(panel, x, 24), white);
    for (int y = 1; y <= 24; ++y)
        QCOMPARE(at(panel, 40, y), white);
    QCOMPARE(at(panel, 40, 0), silver);
    QCOMPARE(at(panel, 0, 24), silver);
    for (int y = 1; y <= 23; ++y) {
        for (int x = 1; x <= 39; ++x)
            QCOMPARE(at(panel, x, y), black);
    }
}

void ImageSetTest::ledSegments_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("lit");
    QTest::newRow("0") << 200 << "abcdef";
    QTest::newRow("1") << 201 << "bc";
    QTest::newRow("2") << 202 << "abdeg";
    QTest::newRow("3") << 203 << "abcdg";
    QTest::newRow("4") << 204 << "bcfg";
    QTest::newRow("5") << 205 << "acdfg";
    QTest::newRow("6") << 206 << "acdefg";
    QTest::newRow("7") << 207 << "abc";
    QTest::newRow("8") << 208 << "abcdefg";
    QTest::newRow("9") << 209 << "abcdfg";
    QTest::newRow("minus") << 210 << "g";
}

// A first pass allows only black, maroon and red anywhere in the digit. The second samples each of
// the seven segments, lit or not, so a segment lit by mistake fails just as a missing one does.
void ImageSetTest::ledSegments() {
    QFETCH(int, id);
    QFETCH(QString, lit);
    const QImage digit = set_.image(id);
    for (int y = 0; y < digit.height(); ++y) {
        for (int x = 0; x < digit.width(); ++x) {
            const QRgb c = at(digit, x, y);
            QVERIFY(c == black || c == maroon || c == red);
        }
    }
    for (const SegmentLine& segment : segmentLines) {
        const bool on = lit.contains(QChar(segment.name));
        QPoint p = segment.from;
        QRgb previous = 0;
        for (int i = 0; i < segmentSamples; ++i, p += segment.step) {
            const QRgb c = at(digit, p.x(), p.y());
            const QString where =
                QString("segment %1 at %2,%3").arg(segment.name).arg(p.x()).arg(p.y());
            if (on) {
                QVERIFY2(c == red, qPrintable(where + " is not lit"));
            } else {
                // An unlit segment is dotted: every second pixel maroon, the others black.
                QVERIFY2(c == maroon || c == black, qPrintable(where + " is not dotted"));
                // As only two colours are allowed here, differing from the previous sample means
                // strict alternation. The first sample has nothing to differ from, and either
                // colour may come first.
                if (i > 0)
                    QVERIFY2(c != previous, qPrintable(where + " is not dotted"));
            }
            previous = c;
        }
    }
}

void ImageSetTest::faceButtons_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("101 smiling") << 101 << false;
    QTest::newRow("102 pressed") << 102 << true;
    QTest::newRow("103 surprised") << 103 << false;
    QTest::newRow("105 sunglasses") << 105 << false;
}

void ImageSetTest::faceButtons() {
    QFETCH(int, id);
    QFETCH(bool, pressed);
    const QImage face = set_.image(id);
    // The outermost ring of the 25 x 25 button is a grey outline on all four sides; the bevel
    // checked next is the 23 x 23 square inside it, starting at 1,1.
    for (int i = 0; i < 25; ++i) {
        QCOMPARE(at(face, i, 0), grey);
        QCOMPARE(at(face, i, 24), grey);
        QCOMPARE(at(face, 0, i), grey);
        QCOMPARE(at(face, 24, i), grey);
    }
    if (pressed)
        checkPressed(face, 1, 1, 23);
    else
        checkRaised(face, 1, 1, 23);

    // A yellow face 17 pixels across with its black outline.
    QRect yellowPart;
    // The bounding box of the yellow pixels is gathered one by one, starting from a null
    // rectangle, which leaves the first pixel's rectangle unchanged when united with it.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 25; ++x) {
            if (at(face, x, y) == yellow)
                yellowPart |= QRect(x, y, 1, 1);
        }
    }
    // The outline lies one pixel outside the yellow, so a yellow part of 15 x 15 grows to 17 x 17.
    // The odd size gives a true middle pixel, at which the outline is tested on each of the four
    // sides.
    const QRect disc = yellowPart.adjusted(-1, -1, 1, 1);
    QCOMPARE(disc.size(), QSize(17, 17));
    const QPoint centre = disc.center();
    QCOMPARE(at(face, disc.left(), centre.y()), black);
    QCOMPARE(at(face, disc.right(), centre.y()), black);
    QCOMPARE(at(face, centre.x(), disc.top()), black);
    QCOMPARE(at(face, centre.x(), disc.bottom()), black);
}

void ImageSetTest::pressedFaceMovesTwoPixels() {
    const QImage up = set_.image(101);
    const QImage down = set_.image(102);
    // The smiling face's own pixels: everything inside the button that is not silver.
    int compared = 0;
    // The range 3 to 20 keeps clear of the outline and bevel of the raised button, and the shifted
    // position reaches 22 at most, which is still inside the pressed button's white edge at 23.
    for (int y = 3; y < 21; ++y) {
        for (int x = 3; x < 21; ++x) {
            const QRgb c = at(up, x, y);
            if (c == silver)
                continue;
            QCOMPARE(at(down, x + 2, y + 2), c);
            ++compared;
        }
    }
    // Guards against a test that skips nearly everything: 17 * 17 / 2 is 144 in whole numbers, so
    // at least 145 pixels must have been compared.
    QVERIFY(compared > 17 * 17 / 2);
}

// The first face is the smiling button moved one pixel right and down, with an extra row and
// column at the top and left. Its greys are one step darker than the palette's, 191 for 192 and
// 127 for 128, which is why usesOnlyThePalette does not include it.
void ImageSetTest::initialFace() {
    const QRgb firstGrey = qRgb(191, 191, 191);
    const QRgb firstShadow = qRgb(127, 127, 127);
    const QImage first = set_.initialFaceImage();
    const QImage smile = set_.image(101);
    QCOMPARE(first.size(), QSize(26, 26));
    QCOMPARE(set_.initialFace().size(), QSize(26, 26));
    for (int i = 0; i < 26; ++i) {
        QCOMPARE(at(first, i, 0), firstGrey);
        QCOMPARE(at(first, 0, i), firstGrey);
    }
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 25; ++x) {
            const QRgb c = at(smile, x, y);
            const QRgb expected = c == silver ? firstGrey : c == grey ? firstShadow : c;
            QCOMPARE(at(first, x + 1, y + 1), expected);
        }
    }
    // The palette's own silver and grey are left out on purpose, so a pixel that kept its shade of
    // 192 or 128 fails here too.
    const std::set<QRgb> allowed = {firstGrey, firstShadow, white, black, yellow};
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 26; ++x)
            QVERIFY(allowed.count(at(first, x, y)) == 1);
    }
}

void ImageSetTest::icons() {
    QCOMPARE(set_.windowIconImage(16).size(), QSize(16, 16));
    QCOMPARE(set_.windowIconImage(32).size(), QSize(32, 32));
    QCOMPARE(set_.programIconImage().size(), QSize(32, 32));
    // The sizes are looked up with contains, so the icon may offer further sizes without failing
    // the test.
    const QList<QSize> sizes = set_.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(set_.programIcon().availableSizes().contains(QSize(32, 32)));
}

// QTEST_MAIN creates the application object before the test object; pixmaps can't be used without
// one, so the variant without a GUI would not do here.
QTEST_MAIN(ImageSetTest)
#include "test_image_set.moc"
