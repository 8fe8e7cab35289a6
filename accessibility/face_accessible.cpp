// The face's mood, its place, and its press on a tool's behalf.
#include "accessibility/face_accessible.h"

#include "accessibility/accessible_names.h"
#include "board_window/form1.h"

namespace fusefield {

QString FaceAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return QStringLiteral("New game");
    if (t == QAccessible::Description)
        return faceMood(form().view().element(form().smilePosition()).pictureId);
    return {};
}

QString FaceAccessible::shownText() const {
    return text(QAccessible::Name) + QStringLiteral(", ") + text(QAccessible::Description);
}

QRect FaceAccessible::rect() const {
    return onScreen(form().view().element(form().smilePosition()).rect);
}

void FaceAccessible::doAction(const QString& name) {
    if (name != pressAction())
        return;
    // After the tool has its answer: the new game rebuilds what it may still be reading.
    ElementView* view = &form().view();
    const int face = form().smilePosition();
    const auto activate = [view, face] { view->activate(face); };
    QMetaObject::invokeMethod(view, activate, Qt::QueuedConnection);
}

} // namespace fusefield
