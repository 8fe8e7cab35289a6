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

const QPixmap& ElementView::pixmapOf(int pictureId) const {
    return pictureId == initialFacePicture ? images_.initialFace() : images_.picture(pictureId);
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

void ElementView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Pictures are pixel art: scaled by whole factors, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect dirty = event->rect();
    for (const Element& e : elements_) {
        if (e.visible && e.rect.intersects(dirty))
            painter.drawPixmap(e.rect, pixmapOf(e.pictureId));
    }
    if (!outline_.isEmpty() && outline_.intersects(dirty)) {
        // Two rings along the inside of the rectangle, in whole window pixels: a dark one on
        // the edge and a light one within it, so that one of them stands out on every picture,
        // light or dark.
        constexpr int w = layout::cursorWidth;
        const auto ring = [&painter](QRect r, const QColor& ink) {
            painter.fillRect(QRect(r.left(), r.top(), r.width(), w), ink);
            painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), ink);
            painter.fillRect(QRect(r.left(), r.top(), w, r.height()), ink);
            painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), ink);
        };
        ring(outline_, QColor(Qt::black));
        ring(outline_.adjusted(w, w, -w, -w), QColor(Qt::white));
    }
}

void ElementView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    const int position = elementAt(event->position().toPoint());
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

} // namespace fusefield
