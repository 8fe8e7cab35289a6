// The face as assistive tools read it: a button for a new game, with its mood.
#pragma once

#include "accessibility/drawn_text.h"
#include "accessibility/part_accessible.h"

#include <QAccessibleActionInterface>
#include <QString>
#include <QStringList>

namespace fusefield {

// The face: a button that starts a new game, its mood in its description and, with its name,
// in its text ("New game, smiling"), as a review of the screen reads it.
class FaceAccessible final : public PartAccessible,
                             public QAccessibleActionInterface,
                             public DrawnText {
public:
    using PartAccessible::PartAccessible;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{QStringLiteral("F2")} : QStringList{};
    }

    using DrawnText::text;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override;

    QString shownText() const override;
    QRect shownRect() const override { return rect(); }
};

} // namespace fusefield
