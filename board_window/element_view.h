// The window's pictures as a list of elements, painted and hit-tested by one widget.
#pragma once

#include "board_window/pixel_copy.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtMath>

#include <map>
#include <vector>

namespace fusefield {

class ImageSet;

enum class ElementKind { Frame, Smile, Box };

struct Element {
    ElementKind kind = ElementKind::Frame;
    QString name;   // the element's name: "Box", "Smile", "FrameL", "FrameW", ...
    int index = -1; // Box(i), FrameW(i), FrameN(i); -1 for a single element
    QRect rect;
    int pictureId = 0; // an image set ID, or initialFacePicture
    bool visible = true;
    bool stretch = false; // stretched elements keep their size; the others take their picture's
};

// Gives every field of e a new value, in place: cheaper than assigning e a new Element, which
// a board of a thousand elements notices. A new field of Element is set here too.
inline void setElement(Element& e, ElementKind kind, const QString& name, int index, QRect rect,
                       int pictureId, bool visible, bool stretch) {
    e.kind = kind;
    e.name = name;
    e.index = index;
    e.rect = rect;
    e.pictureId = pictureId;
    e.visible = visible;
    e.stretch = stretch;
}

// The face a newly built window starts with; not an ID of the image set.
inline constexpr int initialFacePicture = 0;

// Where the view's own pixels fall among the device pixels of what it is drawn on: a scale and
// the device position of the view's corner, neither of them whole at every screen scale. An
// edge between the view's pixels goes to the nearest edge between device pixels, so that
// neighbouring elements share their edge at every scale: each device pixel belongs to exactly
// one of them, and is painted and hit as that one.
struct DeviceGrid {
    qreal scale = 1;
    QPointF origin;

    int x(int at) const { return qFloor(origin.x() + at * scale + 0.5); }
    int y(int at) const { return qFloor(origin.y() + at * scale + 0.5); }
    QRect map(QRect r) const {
        return QRect(QPoint(x(r.left()), y(r.top())),
                     QPoint(x(r.left() + r.width()) - 1, y(r.top() + r.height()) - 1));
    }
};

class ElementView : public QWidget {
    Q_OBJECT

public:
    explicit ElementView(const ImageSet& images, QWidget* parent = nullptr);

    // Replaces every element, in drawing order (later elements lie in front), and repaints once.
    // Hands back the list it replaced, so that the next list can be written over it, in its
    // storage.
    std::vector<Element> setElements(std::vector<Element> elements);
    const std::vector<Element>& elements() const { return elements_; }
    const Element& element(int position) const { return elements_.at(position); }

    // Changes one element's picture, repainting only its rectangle and only when it changed.
    void setPicture(int position, int pictureId);

    // A left click on the element, for a tool that presses it on the player's behalf.
    void activate(int position);

    // The topmost visible element at a point of the widget, or -1.
    int elementAt(QPoint point) const;
    // The topmost visible element drawn on a device pixel of the window, or -1.
    int elementAtDevicePixel(QPoint pixel) const;
    // How the view lies on its window's device pixels now.
    DeviceGrid windowGrid() const;

    const QPixmap& pixmapOf(int pictureId) const;
    // The same picture for a whole device pixel ratio: pixmapOf() enlarged `scale` times.
    const QPixmap& pixmapOf(int pictureId, int scale) const;
    // The same pictures as images, which painting copies from.
    const QImage& imageOf(int pictureId, int scale) const;
    // Makes ready the pictures that the next whole paint draws, at the view's scale now, so
    // that the paint only copies them: for the time the window waits for the window system.
    void preparePictures() const;

    // A thin two-tone frame drawn in front of every element, over rect; none while rect is
    // empty. It covers the edge of what lies under it and changes no element's picture.
    void setOutline(QRect rect);

    QSize sizeHint() const override { return fixedSize_; }

signals:
    void pressed(int position, Qt::MouseButton button);
    // Delivered to the element on which that button was pressed, wherever the pointer is now.
    void released(int position, Qt::MouseButton button);
    // A key went down or up while the board had the focus; the window system's repeats of a
    // held key are not reported.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(int key);
    void focusEntered();
    void focusLeft();
    // An element now shows another picture.
    void pictureChanged(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const ImageSet& images_;
    std::vector<Element> elements_;
    // Each button remembers its own element; a new board forgets them all, so a release never
    // reaches an element of a discarded board.
    std::map<Qt::MouseButton, int> pressedOn_;
    QSize fixedSize_;
    QRect outline_;
    PixelCopy copy_; // kept between paints for its storage
};

} // namespace fusefield
