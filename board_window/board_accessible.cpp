// The board's accessible interfaces: one for the view, with the counters, the face and a table
// whose children are the cells, all read from the window as it stands.
#include "board_window/board_accessible.h"

#include "board_window/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <array>
#include <vector>

namespace fusefield {

namespace {

// Puts the window's puzzle, view and cursor in front of assistive tools as a tree of QAccessible
// objects, and sends events when something in it changes. Reads start at boardFactory, which
// builds a BoardAccessible for the view; that registers four parts, and the table among them
// registers a cell the first time it is asked for. Parts and cells refer upwards and read Form1 at
// the moment of the question, so an answer needs no refresh. Changes travel the other way: the
// announce functions find the live board through listeningBoard and send an event for the part
// concerned. Interfaces are held by QAccessible id, and whoever registered an id also deletes it.
class BoardAccessible;

// Something drawn on the board that is no widget of its own: no object behind it, no children
// unless it says otherwise, and no text a tool may set.
class DrawnAccessible : public QAccessibleInterface {
public:
    // With no QObject to hang on, the interface can't be found or dropped through one. That is why
    // the owners below register each instance and keep its id.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};

// A part of the board that lives as long as the board's own interface.
class PartAccessible : public DrawnAccessible {
public:
    // Runs while BoardAccessible is still filling partIds_, so it may do no more than store the
    // reference; looking up a sibling part here would read ids that are not there yet.
    explicit PartAccessible(BoardAccessible& board) : board_(board) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;

protected:
    Form1& form() const;
    // Takes a rectangle in the view's coordinates and gives it in global ones, which is what
    // rect() and childAt() deal in.
    QRect onScreen(QRect inView) const;

    BoardAccessible& board_;
};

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
    // The cast has to come before the pointer turns into void*: with two base classes the text
    // interface lies at a different address from the object's start, and void* can't be adjusted
    // afterwards.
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
    // The end offset is exclusive, so the length is the difference: for "-12", offsets 1 and 3
    // give "12".
    QString text(int startOffset, int endOffset) const override {
        return value().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(value().size()); }
    // Single digits have no geometry here: an empty rectangle and offset -1 say so, while rect()
    // gives the place of the whole counter.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole number is one run without attributes: whatever offset is asked about, the run goes
    // from 0 to the character count.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString value() const;

    Which which_;
    // The text last sent by announce(). It starts empty, which no number is, so the first call
    // sends an event with an empty old text.
    QString announced_;
};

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
    // Just names the key for the tool to read out; nothing here binds it. A name other than the
    // press action gets an empty list.
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{QStringLiteral("F2")} : QStringList{};
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QStringLiteral("New game");
        // Read from the picture the face shows at this moment, so announceFace has no text to hand
        // over: it says that the description changed, and the tool comes back here for it.
        if (t == QAccessible::Description)
            return faceMood(form().view().element(form().smilePosition()).pictureId);
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override {
        return onScreen(form().view().element(form().smilePosition()).rect);
    }
};

// Needed ahead of its body because the two classes refer to each other: a cell keeps a reference
// to its table, and the table's inline code creates cells and so needs CellAccessible complete.
// The cell's methods that use the table are therefore defined further down.
class TableAccessible;

// One cell of the board, by its Box index; what it says follows the picture it shows.
class CellAccessible final : public DrawnAccessible, public QAccessibleTableCellInterface {
public:
    // The index counts from 1. The table outlives the cell, since its destructor deletes the cells
    // it registered, so a plain reference is enough.
    CellAccessible(TableAccessible& table, int index) : table_(table), index_(index) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    int index() const { return index_; }

private:
    TableAccessible& table_;
    int index_;
};

// The cells as a table of `down` rows and `across` columns, child i being cell i + 1.
class TableAccessible final : public PartAccessible, public QAccessibleTableInterface {
public:
    using PartAccessible::PartAccessible;
    // Qt holds the registered cells and would keep them after the table, each with a reference to
    // it.
    ~TableAccessible() override { forgetCells(); }

    // Cells are not parts of the board themselves, so they can't call the protected form(); this
    // is their way to the window.
    Form1& form1() const { return form(); }
    BoardAccessible& board() const { return board_; }
    QRect cellRect(int index) const {
        return onScreen(form().view().element(form().boxPosition(index)).rect);
    }

    // The interface of cell index, made when first asked for.
    CellAccessible* cell(int index) const {
        // The one range check that child(), cellAt() and focusChild() rely on: index 0 or one past
        // the board gives null, not a new interface.
        if (index < 1 || index > cellCount())
            return nullptr;
        // One slot more than there are cells, so that a Box index is used as it stands and slot 0
        // stays empty: 81 cells need 82 slots. Growing fills the new slots with 0, the mark for a
        // cell not made yet, and keeps the ids already there.
        if (cells_.size() < static_cast<std::size_t>(cellCount()) + 1)
            cells_.resize(static_cast<std::size_t>(cellCount()) + 1, 0);
        QAccessible::Id& id = cells_[static_cast<std::size_t>(index)];
        // The const_cast is there because child() and its like are const in Qt's interface, while
        // a cell keeps a non-const reference to its table.
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new CellAccessible(const_cast<TableAccessible&>(*this), index));
        return static_cast<CellAccessible*>(QAccessible::accessibleInterface(id));
    }
    // A new board's cells are new objects to the tools that cached the old ones.
    void forgetCells() {
        // Deleting by id destroys the interface too, so a pointer obtained from cell() must not be
        // kept across this call.
        for (const QAccessible::Id id : cells_) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
        cells_.clear();
    }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Board") : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override {
        // Cells are numbered row by row, so the first and the last are opposite corners and their
        // union spans the grid. An empty board has neither, hence the check.
        return cellCount() == 0 ? QRect() : cellRect(1) | cellRect(cellCount());
    }
    int childCount() const override { return cellCount(); }
    QAccessibleInterface* child(int i) const override { return cell(i + 1); }
    // Looks just at cells already made, since a pointer to one that was never made can't be passed
    // in. Slot i is child i - 1, and a stranger gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 1; i < cells_.size(); ++i) {
            if (cells_[i] != 0 && QAccessible::accessibleInterface(cells_[i]) == child)
                return static_cast<int>(i) - 1;
        }
        return -1;
    }
    // Compares rectangles first and asks for the interface after a hit, so a search under the
    // pointer makes at most one cell.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 1; index <= cellCount(); ++index) {
            if (cellRect(index).contains(x, y))
                return cell(index);
        }
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Both limits are needed, as the range check in cell() would not catch a column that is
        // too large: on a board 9 across, row 0 and column 9 would run on to index 10, the first
        // cell of row 1.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(cellIndex(column, row, columnCount()));
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return form().puzzle().module.across; }
    int rowCount() const override { return form().puzzle().module.down; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The kind of change is not looked at: whatever the event says, the cells are dropped and made
    // anew when next asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

    int cellCount() const { return form().puzzle().cellCount(); }

private:
    mutable std::vector<QAccessible::Id> cells_; // by Box index; 0 while not made
};

// The board view: the mines counter, the face, the seconds counter and the cells, in the order
// a reader meets them on screen.
class BoardAccessible final : public QAccessibleWidget {
public:
    // The order of registration is the child order, and mines(), face(), seconds() and table()
    // rely on it by position. A part moved or added here needs the same change there.
    explicit BoardAccessible(ElementView* view)
        : QAccessibleWidget(view, QAccessible::Pane),
          partIds_{QAccessible::registerAccessibleInterface(
                       new CounterAccessible(*this, CounterAccessible::Which::Mines)),
                   QAccessible::registerAccessibleInterface(new FaceAccessible(*this)),
                   QAccessible::registerAccessibleInterface(
                       new CounterAccessible(*this, CounterAccessible::Which::Seconds)),
                   QAccessible::registerAccessibleInterface(new TableAccessible(*this))} {}
    // Deleting the table's id runs its destructor, which in turn deletes the cells, so the whole
    // tree goes with the board.
    ~BoardAccessible() override {
        for (const QAccessible::Id id : partIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    Form1* form1() const { return qobject_cast<Form1*>(widget()->window()); }
    QWidget* view() const { return widget(); }
    // The base is asked first, so that form1() does not go through a widget that is gone. A view
    // whose window is not a Form1 makes the board invalid, and with it the parts and cells.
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
    // Goes one level down: a point over a cell gives the table, whose own childAt() then finds the
    // cell.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y))
                return child(i);
        }
        return nullptr;
    }
    // Keyboard focus belongs to the view as a whole; which cell has it is the cursor's matter. The
    // answer is therefore a cell, a grandchild of the board, and null if the cursor's number is
    // off the board.
    QAccessibleInterface* focusChild() const override {
        if (!widget()->hasFocus())
            return nullptr;
        return table().cell(form1()->cursor().cell());
    }

    CounterAccessible& mines() const { return part<CounterAccessible>(0); }
    FaceAccessible& face() const { return part<FaceAccessible>(1); }
    CounterAccessible& seconds() const { return part<CounterAccessible>(2); }
    TableAccessible& table() const { return part<TableAccessible>(3); }

private:
    // The static_cast checks nothing at run time: Part must be the class registered at position i
    // in the constructor.
    template <class Part> Part& part(std::size_t i) const {
        return *static_cast<Part*>(QAccessible::accessibleInterface(partIds_[i]));
    }

    std::array<QAccessible::Id, 4> partIds_;
};

bool PartAccessible::isValid() const {
    return board_.isValid();
}

QWindow* PartAccessible::window() const {
    return board_.window();
}

QAccessibleInterface* PartAccessible::parent() const {
    return &board_;
}

// Holds while isValid() is true; form1() is null for a view outside a Form1 window.
Form1& PartAccessible::form() const {
    return *board_.form1();
}

// Only the corner is mapped and the size is kept: with the view's origin at (100, 50) on screen, a
// rectangle at (12, 16) lands at (112, 66).
QRect PartAccessible::onScreen(QRect inView) const {
    const QWidget* view = board_.view();
    return {view->mapToGlobal(inView.topLeft()), inView.size()};
}

void FaceAccessible::doAction(const QString& name) {
    if (name != pressAction())
        return;
    // After the tool has its answer: the new game rebuilds what it may still be reading.
    ElementView* view = &form().view();
    const int face = form().smilePosition();
    // Captures the view and the position by value and not this interface, which may be deleted
    // before the queued call runs. With the view as context object, Qt drops the call if the view
    // is destroyed first.
    const auto activate = [view, face] { view->activate(face); };
    QMetaObject::invokeMethod(view, activate, Qt::QueuedConnection);
}

QString CounterAccessible::value() const {
    const Puzzle& puzzle = form().puzzle();
    return QString::number(which_ == Which::Mines ? puzzle.module.minecount : puzzle.seconds);
}

QRect CounterAccessible::rect() const {
    // The digits' boxes follow the cells, three to a counter. With 81 cells the mines take 82 to
    // 84 and the seconds 85 to 87; uniting the first digit with the third covers the middle one.
    const int first = form().puzzle().cellCount() + (which_ == Which::Mines ? 1 : 4);
    const ElementView& view = form().view();
    return onScreen(view.element(form().boxPosition(first)).rect |
                    view.element(form().boxPosition(first + 2)).rect);
}

// Compares the number in the puzzle and not the drawn digits. When 99 becomes 100 and three digits
// are redrawn, the first call sends "99" to "100" and the next two find nothing new.
void CounterAccessible::announce() {
    const QString now = value();
    if (now == announced_)
        return;
    // Built before announced_ is overwritten, since it needs the old text. The new text is stored
    // before sending, so a call that comes back in during the update finds no difference.
    QAccessibleTextUpdateEvent event(this, 0, announced_, now);
    announced_ = now;
    QAccessible::updateAccessibility(&event);
}

// A cell a tool still holds can lie beyond a smaller new board: index 400 is no longer valid once
// there are 81 cells.
bool CellAccessible::isValid() const {
    return table_.isValid() && index_ <= table_.cellCount();
}

QWindow* CellAccessible::window() const {
    return table_.window();
}

QAccessibleInterface* CellAccessible::parent() const {
    return &table_;
}

// The name comes from the picture shown, so a picture cellName() has no words for leaves it empty
// and gives away nothing more than the screen does.
QString CellAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? cellName(table_.form1().boxPicture(index_)) : QString();
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    const Form1& form1 = table_.form1();
    // Both conditions are needed to agree with focusChild(): the cursor keeps its cell while the
    // focus is elsewhere, and that cell must not claim it.
    s.focused = form1.view().hasFocus() && form1.cursor().cell() == index_;
    return s;
}

QRect CellAccessible::rect() const {
    return table_.cellRect(index_);
}

// The index counts from 1, so 1 comes off before the division. On a board 9 across, index 9 is
// column 8 of row 0 and index 10 is column 0 of row 1.
int CellAccessible::columnIndex() const {
    return (index_ - 1) % table_.columnCount();
}

int CellAccessible::rowIndex() const {
    return (index_ - 1) / table_.columnCount();
}

QAccessibleInterface* CellAccessible::table() const {
    return &table_;
}

// Qt offers the object's class name and then those of its base classes; null passes the question
// on. A key that matches ElementView therefore also proves that the static_cast below is right.
QAccessibleInterface* boardFactory(const QString& key, QObject* object) {
    if (key != QLatin1String(ElementView::staticMetaObject.className()))
        return nullptr;
    auto* view = static_cast<ElementView*>(object);
    // An ElementView in some other window has no puzzle to read and is left to Qt's ordinary
    // widget interface.
    if (qobject_cast<Form1*>(view->window()) == nullptr)
        return nullptr;
    return new BoardAccessible(view);
}

// The board's interface when a tool is listening; null otherwise, so that a run without one
// makes none of these objects.
BoardAccessible* listeningBoard(Form1& form1) {
    if (!QAccessible::isActive())
        return nullptr;
    // Asking for the interface creates it through the factory if there is none yet. The
    // dynamic_cast gives null if the view has an interface of another kind, and the callers then
    // send nothing.
    return dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&form1.view()));
}

} // namespace

// Has to run before the view's interface is first asked for: Qt keeps the interface it made for an
// object, so a factory installed later would not replace it.
void installBoardAccessible() {
    QAccessible::installFactory(boardFactory);
}

// Relies on each set of number pictures having nine consecutive ids: cell0 + 3 reads "3" and
// yellowCell0 + 3 reads "3, highlighted". An id outside the known ones gives an empty name.
QString cellName(int pictureId) {
    if (pictureId >= picture::cell0 && pictureId <= picture::cell0 + 8)
        return QString::number(pictureId - picture::cell0);
    if (pictureId >= picture::yellowCell0 && pictureId <= picture::yellowCell0 + 8)
        return QStringLiteral("%1, highlighted").arg(pictureId - picture::yellowCell0);
    switch (pictureId) {
    case picture::flag:
        return QStringLiteral("flagged");
    case picture::mine:
        return QStringLiteral("mine");
    case picture::cross:
        return QStringLiteral("wrong flag");
    default:
        return {};
    }
}

QString faceMood(int pictureId) {
    switch (pictureId) {
    case initialFacePicture:
    case picture::smile:
        return QStringLiteral("smiling");
    case picture::smilePressed:
        return QStringLiteral("pressed");
    case picture::surprised:
        return QStringLiteral("surprised");
    case picture::sunglasses:
        return QStringLiteral("sunglasses");
    default:
        return {};
    }
}

// Takes the index of any redrawn box, digits included, and sorts it from the top down. With 81
// cells, 85 and up go to the seconds, 82 to 84 to the mines and 1 to 81 to a cell, which is made
// now if no tool has asked for it yet. Index 0 sends nothing.
void announceBox(Form1& form1, int index) {
    BoardAccessible* board = listeningBoard(form1);
    if (board == nullptr)
        return;
    const int cells = form1.puzzle().cellCount();
    if (index > cells + 3) {
        board->seconds().announce();
    } else if (index > cells) {
        board->mines().announce();
    } else if (CellAccessible* cell = board->table().cell(index)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceFace(Form1& form1) {
    if (BoardAccessible* board = listeningBoard(form1)) {
        QAccessibleEvent event(&board->face(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceCursor(Form1& form1) {
    BoardAccessible* board = listeningBoard(form1);
    // Without the focus on the view the cursor may still move, but a focus event would draw the
    // tool away from where the keyboard really is.
    if (board == nullptr || !form1.view().hasFocus())
        return;
    if (CellAccessible* cell = board->table().cell(form1.cursor().cell())) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// To be called when the puzzle and the cursor already hold the new board, as the cursor's cell is
// looked up against the new cell count. The reset has to go out before the focus event: the other
// way round it would delete the very cell the focus was just reported on.
void announceNewBoard(Form1& form1) {
    BoardAccessible* board = listeningBoard(form1);
    if (board == nullptr)
        return;
    // Qt hands the event to the table first, which forgets the old board's cells.
    QAccessibleTableModelChangeEvent event(&board->table(),
                                           QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
    // The focus was on a cell that is gone; it is on the new board's first cell now.
    announceCursor(form1);
}

} // namespace fusefield
