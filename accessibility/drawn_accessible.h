// The base of what the board draws for assistive tools without a widget of its own.
#pragma once

#include <QAccessibleInterface>

namespace fusefield {

// Something drawn on the board that is no widget of its own: no object behind it, no children
// unless it says otherwise, and no text a tool may set.
class DrawnAccessible : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};

} // namespace fusefield
