// The board view as assistive tools find it: the two counters, the face and a table of cells.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <array>

namespace fusefield {

class CounterAccessible;
class ElementView;
class FaceAccessible;
class Form1;
class TableAccessible;

// Lets Qt's accessibility ask this program for the board's interfaces. Installing it twice
// changes nothing.
void installBoardAccessible();

// The board view: the mines counter, the face, the seconds counter and the cells, in the order
// a reader meets them on screen.
class BoardAccessible final : public QAccessibleWidget {
public:
    explicit BoardAccessible(ElementView* view);
    ~BoardAccessible() override;

    Form1* form1() const;
    QWidget* view() const { return widget(); }
    bool isValid() const override { return QAccessibleWidget::isValid() && form1() != nullptr; }

    int childCount() const override { return static_cast<int>(partIds_.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(partIds_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override;

    CounterAccessible& mines() const;
    FaceAccessible& face() const;
    CounterAccessible& seconds() const;
    TableAccessible& table() const;
    // A new board is a new table: tools that keep what a table told them, such as its size,
    // meet the new one as another object. The tools are told the old one went and the new one
    // came.
    void renewTable();

private:
    QAccessibleInterface& part(std::size_t i) const {
        return *QAccessible::accessibleInterface(partIds_[i]);
    }

    std::array<QAccessible::Id, 4> partIds_;
};

} // namespace fusefield
