// The events the board sends to assistive tools: the focus following the cursor, a cell's new
// name on a flag, a highlight or Show, the counters' new values and the face's new mood. Qt
// sends them only while a tool listens, so this runs in an X server whose session has its
// accessibility bus up, and records them with QAccessible's hook for tests.
#include "tests/support/scripted_program.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace fusefield;
using namespace fusefield::testing;

namespace {

// What one event says, in words a test can compare: its kind and what it names.
struct Heard {
    QAccessible::Event type;
    QString role;
    QString name;
    QString detail; // a cell's name, the face's mood, a counter's new text

    bool operator==(const Heard&) const = default;
};

QString roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Cell:
        return QStringLiteral("cell");
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::StaticText:
        return QStringLiteral("text");
    case QAccessible::Table:
        return QStringLiteral("table");
    default:
        return QStringLiteral("other");
    }
}

// Whether an interface is the board view or lies inside it.
bool onTheBoard(QAccessibleInterface* iface) {
    for (int depth = 0; iface != nullptr && depth < 3; ++depth, iface = iface->parent()) {
        if (qobject_cast<ElementView*>(iface->object()) != nullptr)
            return true;
    }
    return false;
}

QList<Heard>& recorded() {
    static QList<Heard> list;
    return list;
}

// Qt's hook for every event it would send: what the board's events say, read as they are sent.
void record(QAccessibleEvent* event) {
    QAccessibleInterface* source = event->accessibleInterface();
    if (source == nullptr || !onTheBoard(source))
        return;
    Heard h{event->type(), roleName(source->role()), QString(), QString()};
    if (source->role() == QAccessible::Cell) {
        const QAccessibleTableCellInterface* cell = source->tableCellInterface();
        h.name = QStringLiteral("%1,%2").arg(cell->columnIndex()).arg(cell->rowIndex());
        h.detail = source->text(QAccessible::Name);
    } else {
        h.name = source->text(QAccessible::Name);
        if (event->type() == QAccessible::TextUpdated)
            h.detail = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        else if (event->type() == QAccessible::DescriptionChanged)
            h.detail = source->text(QAccessible::Description);
    }
    recorded().append(h);
}

// The board's events since the last call, oldest first.
QList<Heard> heard() {
    QCoreApplication::processEvents();
    return std::exchange(recorded(), {});
}

} // namespace

Q_DECLARE_METATYPE(QList<Heard>)

namespace QTest {
template <> char* toString(const Heard& h) {
    return qstrdup(
        qPrintable(QStringLiteral("{%1 %2 %3 %4}").arg(int(h.type)).arg(h.role, h.name, h.detail)));
}
} // namespace QTest

class TestAccessibleEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    void events_data();
    void events();
    void newBoardForgetsTheOldCells();
};

void TestAccessibleEvents::initTestCase() {
    QAccessible::installUpdateHandler(record);
    // The bridge to the accessibility bus turns on once it has found the bus.
    ScriptedProgram game(firstBoard);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestAccessibleEvents::events_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<Heard>>("expected");

    const auto cell = [](QAccessible::Event type, const char* at, const char* name) {
        return Heard{type, QStringLiteral("cell"), QLatin1String(at), QLatin1String(name)};
    };
    const auto face = [](const char* mood) {
        return Heard{QAccessible::DescriptionChanged, QStringLiteral("button"),
                     QStringLiteral("New game"), QLatin1String(mood)};
    };
    const auto minesLeft = [](const char* value) {
        return Heard{QAccessible::TextUpdated, QStringLiteral("text"), QStringLiteral("Mines left"),
                     QLatin1String(value)};
    };
    const Heard surprised = face("surprised");
    const Heard smiling = face("smiling");

    // firstBoard: mines at (0,0) (2,1) (7,1) (5,3) (0,4); (3,3) shows 0.
    QTest::newRow("steps move the focus")
        << "Right Down Down"
        << QList<Heard>{cell(QAccessible::Focus, "1,0", "2"), cell(QAccessible::Focus, "1,1", "2"),
                        cell(QAccessible::Focus, "1,2", "1")};
    QTest::newRow("a step against the edge")
        << "Left" << QList<Heard>{cell(QAccessible::Focus, "0,0", "2")};
    QTest::newRow("a flag") << "Right Space"
                            << QList<Heard>{cell(QAccessible::Focus, "1,0", "2"), surprised,
                                            smiling,
                                            cell(QAccessible::NameChanged, "1,0", "flagged"),
                                            minesLeft("4")};
    QTest::newRow("a highlight") << "Down Return"
                                 << QList<Heard>{
                                        cell(QAccessible::Focus, "0,1", "1"), surprised, smiling,
                                        cell(QAccessible::NameChanged, "0,1", "1, highlighted")};
    QTest::newRow("a highlight that takes a flag")
        << "Space Return"
        << QList<Heard>{surprised,
                        smiling,
                        cell(QAccessible::NameChanged, "0,0", "flagged"),
                        minesLeft("4"),
                        surprised,
                        smiling,
                        minesLeft("5"),
                        cell(QAccessible::NameChanged, "0,0", "2, highlighted")};
    QTest::newRow("Show") << "Show"
                          << QList<Heard>{cell(QAccessible::NameChanged, "0,0", "mine"),
                                          cell(QAccessible::NameChanged, "0,4", "mine"),
                                          cell(QAccessible::NameChanged, "2,1", "mine"),
                                          cell(QAccessible::NameChanged, "5,3", "mine"),
                                          cell(QAccessible::NameChanged, "7,1", "mine")};
}

void TestAccessibleEvents::events() {
    QFETCH(QString, keys);
    QFETCH(QList<Heard>, expected);

    ScriptedProgram game(firstBoard);
    Form1& form1 = game.program.form1;
    form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form1));
    QTRY_VERIFY(form1.view().hasFocus());
    QCoreApplication::processEvents();
    heard();

    for (const QString& key : keys.split(u' ')) {
        if (key == QLatin1String("Show")) {
            game.program.controls.mnuShow_Click();
            continue;
        }
        const Qt::Key k = key == QLatin1String("Right")    ? Qt::Key_Right
                          : key == QLatin1String("Left")   ? Qt::Key_Left
                          : key == QLatin1String("Down")   ? Qt::Key_Down
                          : key == QLatin1String("Space")  ? Qt::Key_Space
                          : key == QLatin1String("Return") ? Qt::Key_Return
                                                           : Qt::Key_unknown;
        QVERIFY2(k != Qt::Key_unknown, qPrintable(key));
        QTest::keyClick(&form1.view(), k);
    }
    QCOMPARE(heard(), expected);
}

// The cells of an old board are not the cells of the new one: tools are told, and each cell
// asked for again is a new object.
void TestAccessibleEvents::newBoardForgetsTheOldCells() {
    ScriptedProgram game(firstBoard);
    game.program.form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.program.form1));
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&game.view());
    QAccessibleInterface* table = board->child(3);
    QAccessibleInterface* first = table->child(0);
    const QAccessible::Id before = QAccessible::uniqueId(first);
    heard();

    game.program.controls.mnuGame_Click(4);
    const QList<Heard> events = heard();
    const Heard reset{QAccessible::TableModelChanged, QStringLiteral("table"),
                      QStringLiteral("Board"), QString()};
    QVERIFY(events.contains(reset));
    // The focus goes to the new board's first cell, on the cursor, after the reset.
    const auto focus = std::find_if(events.begin(), events.end(), [](const Heard& h) {
        return h.type == QAccessible::Focus && h.role == QLatin1String("cell");
    });
    QVERIFY(focus != events.end());
    QCOMPARE(focus->name, QStringLiteral("0,0"));
    QVERIFY(events.indexOf(reset) < focus - events.begin());
    QVERIFY(QAccessible::accessibleInterface(before) == nullptr);
    QCOMPARE(table->childCount(), 30 * 16);
    QAccessibleInterface* again = table->child(0);
    QVERIFY(again != nullptr);
    QCOMPARE(again->tableCellInterface()->rowIndex(), 0);
    QAccessibleInterface* last = table->child(30 * 16 - 1);
    QCOMPARE(last->tableCellInterface()->rowIndex(), 15);
    QCOMPARE(last->tableCellInterface()->columnIndex(), 29);
}

QTEST_MAIN(TestAccessibleEvents)
#include "test_accessible_events.moc"
