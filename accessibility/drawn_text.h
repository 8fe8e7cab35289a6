// The text interface of something drawn on the board that reads as one short line of words.
#pragma once

#include <QAccessibleTextInterface>
#include <QRect>
#include <QString>

namespace fusefield {

// A line that a tool may read but not edit: never selected, no caret to move. Every character
// lies on the whole of what is drawn, so that a screen reader's review of the screen finds the
// words where the picture is.
class DrawnText : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;
    virtual QRect shownRect() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int offset) const override {
        return offset >= 0 && offset < characterCount() ? shownRect() : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override {
        return shownRect().contains(point) ? 0 : -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

} // namespace fusefield
