// Painting, hit-testing and per-button press tracking of the picture elements.
#include "board_window/element_view.h"

#include "images/image_set.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace fusefield {

ElementView::ElementView(const ImageSet& images, QWidget* parent)
    : QWidget(parent), images_(images) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

const QPixmap& ElementView::pixmapOf(int pictureId) const {
    return pictureId == initialFacePicture ? images_.initialFace() : images_.picture(pictureId);
}

void ElementView::setElements(std::vector<Element> elements) {
    elements_ = std::move(elements);
    QRect bounds;
    for (const Element& e : elements_) {
        if (e.visible)
            bounds |= e.rect;
    }
    fixedSize_ = bounds.size();
    pressedOn_.clear();
    setFixedSize(fixedSize_);
    update();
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

} // namespace fusefield
