// One of the two LED counters as assistive tools read it.
#pragma once

#include "board_window/part_accessible.h"

#include <QAccessibleTextInterface>
#include <QString>

namespace fusefield {

// One of the two LED counters, read as the signed number it counts.
class CounterAccessible final : public PartAccessible, public QAccessibleTextInterface {
public:
    enum class Which { Mines, Seconds };
    CounterAccessible(BoardAccessible& board, Which which) : PartAccessible(board), which_(which) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return which_ == Which::Mines ? QStringLiteral("Mines left")
                                          : QStringLiteral("Seconds");
        if (t == QAccessible::Value)
            return value();
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // Sends the change of the number, once per change however many digits it redrew.
    void announce();

    // The text interface: the number, never selected, no caret to move.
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
        return value().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString value() const;

    Which which_;
    QString announced_;
};

} // namespace fusefield
