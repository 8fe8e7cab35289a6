// The keys of the board, passed on to the cursor and to the cell handlers.
#include "play_controls/key_controls.h"

#include "play_controls/play_controls.h"

#include <optional>

namespace fusefield {

namespace {

std::optional<CursorStep> stepFor(int key, bool control) {
    if (control) {
        if (key == Qt::Key_Home)
            return CursorStep::FirstCell;
        if (key == Qt::Key_End)
            return CursorStep::LastCell;
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_H:
        return CursorStep::Left;
    case Qt::Key_Right:
    case Qt::Key_L:
        return CursorStep::Right;
    case Qt::Key_Up:
    case Qt::Key_K:
        return CursorStep::Up;
    case Qt::Key_Down:
    case Qt::Key_J:
        return CursorStep::Down;
    case Qt::Key_Home:
        return CursorStep::RowStart;
    case Qt::Key_End:
        return CursorStep::RowEnd;
    case Qt::Key_PageUp:
        return CursorStep::FirstRow;
    case Qt::Key_PageDown:
        return CursorStep::LastRow;
    default:
        return std::nullopt;
    }
}

std::optional<Qt::MouseButton> buttonFor(int key) {
    switch (key) {
    case Qt::Key_Space:
        return Qt::RightButton;
    // Keypad Enter is left to the screen reader, whose own key it is.
    case Qt::Key_Return:
        return Qt::LeftButton;
    default:
        return std::nullopt;
    }
}

} // namespace

KeyControls::KeyControls(Form1& form1, PlayControls& controls, QObject* parent)
    : QObject(parent), form1_(form1), controls_(controls) {
    ElementView& view = form1_.view();
    connect(&view, &ElementView::keyPressed, this, &KeyControls::Form_KeyDown);
    connect(&view, &ElementView::keyReleased, this, &KeyControls::Form_KeyUp);
    // The player has taken the mouse: the cursor steps aside until the next arrow key.
    connect(&form1_, &Form1::boxPressed, this, [this](int index, Qt::MouseButton) {
        if (form1_.isCell(index))
            form1_.hideCursor();
    });
    connect(&form1_, &Form1::boardBuilt, this, [this] { pressedOn_.clear(); });
}

void KeyControls::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Keys with Ctrl, Alt or Shift belong to the menus, but for Ctrl+Home and Ctrl+End.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier) {
        if (const auto step = stepFor(key, true))
            form1_.steerCursor(*step);
        return;
    }
    if (held != Qt::NoModifier)
        return;
    if (const auto step = stepFor(key, false)) {
        form1_.steerCursor(*step);
    } else if (const auto button = buttonFor(key)) {
        const int cell = form1_.cursor().cell();
        pressedOn_[key] = cell;
        controls_.Box_MouseDown(cell, *button);
    }
}

void KeyControls::Form_KeyUp(int key) {
    const auto button = buttonFor(key);
    const auto it = pressedOn_.find(key);
    if (!button || it == pressedOn_.end())
        return;
    const int cell = it->second;
    pressedOn_.erase(it);
    controls_.Box_MouseUp(cell, *button);
}

} // namespace fusefield
