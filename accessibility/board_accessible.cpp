// The board view's interface: its four parts, made with it, and the factory that offers it.
#include "accessibility/board_accessible.h"

#include "accessibility/cell_accessible.h"
#include "accessibility/counter_accessible.h"
#include "accessibility/cursor_accessible.h"
#include "accessibility/face_accessible.h"
#include "accessibility/table_accessible.h"
#include "board_window/form1.h"

namespace fusefield {

// Presents the board view as a pane whose four parts are registered with Qt's accessibility cache.
// The cache owns the parts and the pane keeps only their ids, so every access looks a part up
// again, and the typed getters rely on the order of registration. Only the table is ever replaced,
// by renewTable(). The factory makes a pane just for a view whose window is a Form1, which the
// other methods build on.
BoardAccessible::BoardAccessible(ElementView* view)
    : QAccessibleWidget(view, QAccessible::Pane),
      partIds_{QAccessible::registerAccessibleInterface(
                   new CounterAccessible(*this, CounterAccessible::Which::Mines)),
               QAccessible::registerAccessibleInterface(new FaceAccessible(*this)),
               QAccessible::registerAccessibleInterface(
                   new CounterAccessible(*this, CounterAccessible::Which::Seconds)),
               QAccessible::registerAccessibleInterface(new TableAccessible(*this))} {}

BoardAccessible::~BoardAccessible() {
    // The cache would keep the parts beyond this object, leaving them with a reference to a board
    // that is gone.
    for (const QAccessible::Id id : partIds_)
        QAccessible::deleteAccessibleInterface(id);
}

// Null when the view's window is no Form1; isValid() reports that case.
Form1* BoardAccessible::form1() const {
    return qobject_cast<Form1*>(widget()->window());
}

QAccessibleInterface* BoardAccessible::focusChild() const {
    if (!widget()->hasFocus())
        return nullptr;
    // Either step can give null: the table may have no such cell, and a cell has a cursor only
    // while the cursor stands on it.
    CellAccessible* cell = table().cell(form1()->cursor().cell());
    CursorAccessible* cursor = cell != nullptr ? cell->cursor() : nullptr;
    // The news cursor inside it while it holds one: where the focus last went.
    if (cursor != nullptr && cursor->news() != nullptr)
        return cursor->news();
    return cursor;
}

CounterAccessible& BoardAccessible::mines() const {
    // The cast is unchecked, so this index and those in the getters below must match the
    // constructor's order.
    return static_cast<CounterAccessible&>(part(0));
}

FaceAccessible& BoardAccessible::face() const {
    return static_cast<FaceAccessible&>(part(1));
}

CounterAccessible& BoardAccessible::seconds() const {
    return static_cast<CounterAccessible&>(part(2));
}

TableAccessible& BoardAccessible::table() const {
    return static_cast<TableAccessible&>(part(3));
}

void BoardAccessible::renewTable() {
    // The event refers to the old table by id, so it has to be sent while that table is still
    // registered.
    QAccessibleEvent gone(&table(), QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(partIds_[3]);
    partIds_[3] = QAccessible::registerAccessibleInterface(new TableAccessible(*this));
    // table() finds the new table here only because its id has already been stored.
    QAccessibleEvent made(&table(), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&made);
}

namespace {

QAccessibleInterface* boardFactory(const QString& key, QObject* object) {
    // Qt asks with the class names of an object from the most derived upwards. Null lets it go on
    // to other factories and base classes.
    if (key != QLatin1String(ElementView::staticMetaObject.className()))
        return nullptr;
    auto* view = static_cast<ElementView*>(object);
    if (qobject_cast<Form1*>(view->window()) == nullptr)
        return nullptr;
    return new BoardAccessible(view);
}

} // namespace

void installBoardAccessible() {
    QAccessible::installFactory(boardFactory);
}

} // namespace fusefield
