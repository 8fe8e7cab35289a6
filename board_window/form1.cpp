// The main window's start-up sequence, layout and counters.
#include "board_window/form1.h"

#include "board_window/layout.h"
#include "board_window/led.h"
#include "images/picture_sizes.h"

#include <QCloseEvent>
#include <QLayout>

namespace fusefield {

// The layout places the pictures that keep their own size at exactly that size, and the
// stretched frame pieces keep the fixed side of their pictures.
static_assert(pictureSize::cell == QSize(layout::cellSide, layout::cellSide));
static_assert(pictureSize::digit == layout::digitSize);
static_assert(pictureSize::panel == layout::panelSize);
static_assert(pictureSize::initialFace == QSize(layout::initialFaceSide, layout::initialFaceSide));
static_assert(pictureSize::face == QSize(layout::faceSide, layout::faceSide));
static_assert(pictureSize::bandEnd == QSize(layout::wallWidth, layout::bandHeight));
static_assert(pictureSize::corner == QSize(layout::wallWidth, layout::bottomHeight));

Form1::Form1(Puzzle& puzzle, const ImageSet& images, QWidget* parent)
    : QMainWindow(parent), puzzle_(puzzle), images_(images), view_(new ElementView(images_, this)),
      second_(this), placement_(*this, [this](bool visible) { QMainWindow::setVisible(visible); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Fusefield"));
    setWindowIcon(images_.programIcon());
    setCentralWidget(view_);
    // The window takes exactly the size of its board and menu bar; the player cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    second_.setObjectName(QStringLiteral("Second"));
    second_.setInterval(1000);
    connect(&second_, &QTimer::timeout, this, &Form1::Second_Timer);
    connect(view_, &ElementView::pressed, this, &Form1::reportPress);
    connect(view_, &ElementView::released, this, &Form1::reportRelease);

    view_->setFocus();
    connect(view_, &ElementView::pictureChanged, this, [this](int position) {
        if (position == smile_)
            emit faceDrawn();
        else if (const int index = boxIndexAt(position); index > 0)
            emit boxDrawn(index);
    });
    // Fixed in size from the start, so that the window manager is asked about the frame of a
    // window that cannot be resized.
    layout()->activate();
    placement_.askFrame();
}

void Form1::Form_Load() {
    second_.start();
    puzzle_.reseed();
    puzzle_.resetSeconds();
    puzzle_.setlevel();
    emit levelSet(puzzle_.module().level);
    puzzle_.mineset();
    puzzle_.minecheck();
    imageload();
    mine(0);
    centre();
    emit gameStarted();
}

void Form1::imageload() {
    const int a = puzzle_.module().across;
    const int d = puzzle_.module().down;
    const int n = a * d;

    // The ten frame pieces, the template Box(0), the face, the cells and the six LED digits,
    // written over the elements of the board before: a new game of the same size keeps the
    // storage and the elements, and only their fields change.
    std::vector<Element> list = std::move(spareElements_);
    list.resize(static_cast<std::size_t>(n) + 18);
    int next = 0;
    const auto put = [&list, &next](ElementKind kind, const QString& name, int index, QRect rect,
                                    int pictureId, bool visible, bool stretch) {
        setElement(list[static_cast<std::size_t>(next)], kind, name, index, rect, pictureId,
                   visible, stretch);
        return next++;
    };
    const layout::Frame pieces = layout::frame(a, d);
    const auto framePiece = [&put](const QString& name, int index, QRect rect, int pictureId,
                                   bool stretch) {
        put(ElementKind::Frame, name, index, rect, pictureId, true, stretch);
    };
    framePiece(QStringLiteral("FrameL"), -1, pieces.bandLeft, picture::bandLeft, false);
    framePiece(QStringLiteral("FrameM"), -1, pieces.band, picture::band, true);
    framePiece(QStringLiteral("FrameR"), -1, pieces.bandRight, picture::bandRight, false);
    framePiece(QStringLiteral("FrameW"), 0, pieces.wallLeft, picture::wall, true);
    framePiece(QStringLiteral("FrameW"), 1, pieces.wallRight, picture::wall, true);
    framePiece(QStringLiteral("FrameCL"), -1, pieces.cornerLeft, picture::cornerLeft, false);
    framePiece(QStringLiteral("FrameB"), -1, pieces.bottom, picture::bottom, true);
    framePiece(QStringLiteral("FrameCR"), -1, pieces.cornerRight, picture::cornerRight, false);
    // The panels lie in front of the top band.
    framePiece(QStringLiteral("FrameN"), 0, layout::panelRect(0, a), picture::panel, false);
    framePiece(QStringLiteral("FrameN"), 1, layout::panelRect(1, a), picture::panel, false);

    const QString box = QStringLiteral("Box");
    boxes_.assign(static_cast<std::size_t>(n) + 7, -1);
    boxes_[0] =
        put(ElementKind::Box, box, 0, {0, 0, layout::cellSide, layout::cellSide}, -1, false, false);

    // The face is centred on its initial 26-pixel width, in front of the frame.
    smile_ = put(ElementKind::Smile, QStringLiteral("Smile"), -1, layout::faceRect(a),
                 initialFacePicture, true, false);

    // Cells column by column, each in front of everything created before it, showing its
    // number on a board without flags, highlights or marks.
    puzzle_.resetMarks();
    for (int x = 0; x < a; ++x) {
        for (int y = 0; y < d; ++y) {
            const int i = cellIndex(x, y, a);
            boxes_[static_cast<std::size_t>(i)] =
                put(ElementKind::Box, box, i, layout::cellRect(x, y), puzzle_.cellPicture(i), true,
                    false);
        }
    }
    // The LED digits come last, so on narrow boards they lie over the face and the panels.
    for (int j = 1; j <= 6; ++j) {
        boxes_[static_cast<std::size_t>(n + j)] = put(
            ElementKind::Box, box, n + j, layout::digitRect(j, a), picture::digit0, true, false);
    }
    Q_ASSERT(static_cast<std::size_t>(next) == list.size());

    // Handing the window system the same icon again costs more than the rest of the layout.
    if (const QIcon icon = images_.windowIcon(); windowIcon().cacheKey() != icon.cacheKey())
        setWindowIcon(icon);
    spareElements_ = view_->setElements(std::move(list));
    cursor_.reset(a, d);
    emit boardBuilt();
}

int Form1::boxIndexAt(int position) const {
    const Element& e = view_->element(position);
    return e.kind == ElementKind::Box ? e.index : -1;
}

// The frame, the panels and the hidden template Box(0) report nothing.
void Form1::reportPress(int position, Qt::MouseButton button) {
    if (position == smile_)
        emit smilePressed(button);
    else if (const int index = boxIndexAt(position); index > 0)
        emit boxPressed(index, button);
}

void Form1::reportRelease(int position, Qt::MouseButton button) {
    if (position == smile_)
        emit smileReleased(button);
    else if (const int index = boxIndexAt(position); index > 0)
        emit boxReleased(index, button);
}

void Form1::drawCounter(int firstIndex, int value) {
    const auto pictures = ledPictures(value);
    for (int j = 0; j < 3; ++j)
        setBoxPicture(firstIndex + j, pictures[static_cast<std::size_t>(j)]);
}

void Form1::mine(int plus) {
    puzzle_.moveMinecount(plus);
    drawCounter(digitIndex(1), puzzle_.module().minecount);
}

void Form1::Second_Timer() {
    puzzle_.tick();
    drawCounter(digitIndex(4), puzzle_.seconds());
}

void Form1::centre() {
    placement_.centre();
}

void Form1::setVisible(bool visible) {
    placement_.setVisible(visible);
}

void Form1::steerCursor(CursorStep step) {
    const int before = cursor_.cell();
    const bool wasShown = cursor_.shown();
    cursor_.step(step);
    view_->setOutline(layout::cellRect(cursor_.x(), cursor_.y()));
    emit cursorSteered(step, wasShown && cursor_.cell() == before);
}

void Form1::hideCursor() {
    cursor_.hide();
    view_->setOutline(QRect());
}

void Form1::closeEvent(QCloseEvent* event) {
    emit closing();
    QMainWindow::closeEvent(event);
}

} // namespace fusefield
