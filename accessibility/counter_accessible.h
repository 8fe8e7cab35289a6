// One of the two LED counters as assistive tools read it.
#pragma once

#include "accessibility/drawn_text.h"
#include "accessibility/part_accessible.h"

#include <QAccessibleValueInterface>
#include <QString>

namespace fusefield {

// One of the two LED counters: a label named for what it counts, whose value is the signed
// number and whose text says both ("Mines left 4"), as a review of the screen reads it.
class CounterAccessible final : public PartAccessible,
                                public DrawnText,
                                public QAccessibleValueInterface {
public:
    enum class Which { Mines, Seconds };
    CounterAccessible(BoardAccessible& board, Which which) : PartAccessible(board), which_(which) {}

    using DrawnText::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return name();
        if (t == QAccessible::Value)
            return QString::number(count());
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
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // Sends the change of the number, once per change however many digits it redrew.
    void announce();

    QString shownText() const override { return name() + u' ' + QString::number(count()); }
    QRect shownRect() const override { return rect(); }

    // The value: what three LED digits can show.
    QVariant currentValue() const override { return count(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 999; }
    QVariant minimumValue() const override { return -99; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QString name() const {
        return which_ == Which::Mines ? QStringLiteral("Mines left") : QStringLiteral("Seconds");
    }
    int count() const;

    Which which_;
    QString announced_;
};

} // namespace fusefield
