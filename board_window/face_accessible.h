// The face as assistive tools read it: a button for a new game, with its mood.
#pragma once

#include "board_window/part_accessible.h"

#include <QAccessibleActionInterface>
#include <QString>
#include <QStringList>

namespace fusefield {

// The face: a button that starts a new game, its mood in its description.
class FaceAccessible final : public PartAccessible, public QAccessibleActionInterface {
public:
    using PartAccessible::PartAccessible;

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{QStringLiteral("F2")} : QStringList{};
    }

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override;
};

} // namespace fusefield
