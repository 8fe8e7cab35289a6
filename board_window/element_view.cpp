// Painting, hit-testing and per-button press tracking of the picture elements.
#include "board_window/element_view.h"

#include "board_window/layout.h"
#include "images/image_set.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace fusefield {

ElementView::ElementView(const ImageSet& images, QWidget* parent)
    : QWidget(parent), images_(images) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The board takes the window's keys; nothing is drawn for the focus itself.
    setFocusPolicy(Qt::StrongFocus);
}

namespace {

// The scale of the copies of the pictures that a device pixel ratio paints from: the ratio
// itself where it is whole, and 1 where it is not, the pictures then enlarged as they are drawn.
int pictureScale(qreal ratio) {
    const int whole = qRound(ratio);
    return whole >= 1 && qFuzzyCompare(ratio, qreal(whole)) ? whole : 1;
}

} // namespace

const QPixmap& ElementView::pixmapOf(int pictureId) const {
    return pictureId == initialFacePicture ? images_.initialFace() : images_.picture(pictureId);
}

const QPixmap& ElementView::pixmapOf(int pictureId, int scale) const {
    return pictureId == initialFacePicture ? images_.initialFace(scale)
                                           : images_.picture(pictureId, scale);
}

const QImage& ElementView::imageOf(int pictureId, int scale) const {
    return pictureId == initialFacePicture ? images_.initialFaceImage(scale)
                                           : images_.image(pictureId, scale);
}

std::vector<Element> ElementView::setElements(std::vector<Element> elements) {
    elements_.swap(elements);
    // The bounding box of the visible elements, in whole numbers rather than by uniting a
    // thousand rectangles one by one.
    int left = std::numeric_limits<int>::max();
    int top = left;
    int right = std::numeric_limits<int>::min();
    int bottom = right;
    for (const Element& e : elements_) {
        if (!e.visible || e.rect.isEmpty())
            continue;
        left = std::min(left, e.rect.left());
        top = std::min(top, e.rect.top());
        right = std::max(right, e.rect.right());
        bottom = std::max(bottom, e.rect.bottom());
    }
    fixedSize_ = left <= right ? QSize(right - left + 1, bottom - top + 1) : QSize(0, 0);
    pressedOn_.clear();
    outline_ = QRect();
    setFixedSize(fixedSize_);
    update();
    return elements;
}

void ElementView::setPicture(int position, int pictureId) {
    Element& e = elements_.at(position);
    if (e.pictureId == pictureId)
        return;
    const QRect before = e.rect;
    e.pictureId = pictureId;
    // Elements live in window pixels, whatever device pixels a picture was made with.
    if (!e.stretch)
        e.rect.setSize(pixmapOf(pictureId).deviceIndependentSize().toSize());
    if (e.visible)
        update(before | e.rect);
    emit pictureChanged(position);
}

void ElementView::setOutline(QRect rect) {
    if (rect == outline_)
        return;
    update(outline_);
    outline_ = rect;
    update(outline_);
}

void ElementView::activate(int position) {
    emit pressed(position, Qt::LeftButton);
    emit released(position, Qt::LeftButton);
}

int ElementView::elementAt(QPoint point) const {
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const Element& e = elements_[static_cast<std::size_t>(i)];
        if (e.visible && e.rect.contains(point))
            return i;
    }
    return -1;
}

DeviceGrid ElementView::windowGrid() const {
    const qreal scale = devicePixelRatioF();
    return {scale, QPointF(mapTo(window(), QPoint())) * scale};
}

int ElementView::elementAtDevicePixel(QPoint pixel) const {
    const DeviceGrid grid = windowGrid();
    for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const Element& e = elements_[static_cast<std::size_t>(i)];
        if (e.visible && grid.map(e.rect).contains(pixel))
            return i;
    }
    return -1;
}

void ElementView::preparePictures() const {
    // At a whole scale a paint copies the pictures' images; at another it draws their pixmaps.
    const qreal ratio = devicePixelRatioF();
    const int scale = pictureScale(ratio);
    for (const Element& e : elements_) {
        if (!e.visible)
            continue;
        if (qFuzzyCompare(ratio, qreal(scale)))
            imageOf(e.pictureId, e.stretch ? 1 : scale);
        else
            pixmapOf(e.pictureId, scale);
    }
}

void ElementView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Pictures are pixel art: each picture pixel becomes a solid block of device pixels, never
    // smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Drawn in device pixels, each element in its rectangle's place on the device's grid:
    // rounded on their own at a fractional scale, neighbouring rectangles would leave a row of
    // device pixels between them that nothing paints, or both paint.
    const QTransform toDevice = painter.deviceTransform();
    const DeviceGrid grid{toDevice.m11(), QPointF(toDevice.dx(), toDevice.dy())};
    const QRect dirty = toDevice.mapRect(QRectF(event->rect())).toAlignedRect();
    painter.setWorldTransform(toDevice.inverted());
    // At a whole scale every picture is drawn from its copy at that scale, so that painting
    // copies pixels rather than enlarging them (the stretched pieces are one pixel thick along
    // their stretch, so they come out the same). At a fractional scale neighbouring blocks
    // differ by a device pixel, and the pictures are enlarged as they are drawn.
    const int scale = pictureScale(grid.scale);
    // Where every picture can be, the pictures are copied into the painter's image rather than
    // drawn one by one (a stretched piece from its one-pixel-thick picture, the others from their
    // copy at this scale), with the same pixels as a result.
    bool copied = qFuzzyCompare(grid.scale, qreal(scale)) && copy_.begin(painter, scale);
    for (auto e = elements_.cbegin(); copied && e != elements_.cend(); ++e) {
        const QRect target = grid.map(e->rect);
        if (e->visible && target.intersects(dirty))
            copied = copy_.add(target, imageOf(e->pictureId, e->stretch ? 1 : scale));
    }
    if (copied) {
        copy_.copy();
    } else {
        for (const Element& e : elements_) {
            if (!e.visible)
                continue;
            const QRect target = grid.map(e.rect);
            if (target.intersects(dirty))
                painter.drawPixmap(target, pixmapOf(e.pictureId, scale));
        }
    }
    if (!outline_.isEmpty() && outline_.intersects(event->rect())) {
        // Two rings along the inside of the rectangle, each a window pixel wide: a dark one on
        // the edge and a light one within it, so that one of them stands out on every picture,
        // light or dark.
        constexpr int w = layout::cursorWidth;
        const auto ring = [&painter, &grid](QRect r, const QColor& ink) {
            const QRect outer = grid.map(r);
            const QRect inner = grid.map(r.adjusted(w, w, -w, -w));
            painter.fillRect(
                QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), ink);
            painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(),
                                   outer.bottom() - inner.bottom()),
                             ink);
            painter.fillRect(
                QRect(outer.left(), outer.top(), inner.left() - outer.left(), outer.height()), ink);
            painter.fillRect(QRect(inner.right() + 1, outer.top(), outer.right() - inner.right(),
                                   outer.height()),
                             ink);
        };
        ring(outline_, QColor(Qt::black));
        ring(outline_.adjusted(w, w, -w, -w), QColor(Qt::white));
    }
}

void ElementView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    // The toolkit hands the widget its position rounded to a whole pixel, which at a scale
    // above 1 can lie in the next element, while the position in the window stays exact. The
    // widget lies at a whole pixel of the window, so the window's fraction is the widget's
    // too; with it, the device pixel under the pointer is the one the window system reported.
    const QPointF inWindow = event->scenePosition();
    const QPointF exact =
        QPointF(event->position().toPoint()) + (inWindow - QPointF(inWindow.toPoint()));
    const DeviceGrid grid = windowGrid();
    const QPointF device = grid.origin + exact * grid.scale;
    const int position =
        elementAtDevicePixel(QPoint(qFloor(device.x() + 0.5), qFloor(device.y() + 0.5)));
    pressedOn_[button] = position;
    if (position >= 0)
        emit pressed(position, button);
}

void ElementView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click is a second press, not a gesture of its own.
    mousePressEvent(event);
}

void ElementView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    const auto it = pressedOn_.find(button);
    if (it == pressedOn_.end())
        return;
    const int position = it->second;
    pressedOn_.erase(it);
    if (position >= 0)
        emit released(position, button);
}

void ElementView::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        emit keyPressed(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
}

void ElementView::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        emit keyReleased(event->key());
    QWidget::keyReleaseEvent(event);
}

void ElementView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusEntered();
}

void ElementView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit focusLeft();
}

} // namespace fusefield
