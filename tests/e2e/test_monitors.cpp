// The main window on a desk of several monitors (RandR monitors on one X screen): the first
// window opens on the monitor the player's pointer is on, a new game stays on the monitor the
// window is on, and a move onto a monitor of another scale takes that scale whole. Run bare,
// under openbox and under fluxbox.
#include "tests/e2e/e2e_game.h"
#include "tests/support/fake_window_manager.h"

#include <QElapsedTimer>
#include <QTest>
#include <QtMath>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace e2e;

namespace {

struct Monitor {
    QString name;
    QRect rect;
    bool primary = false;
};
using Monitors = QList<Monitor>;

QString geometryArgument(const QRect& r) {
    // Width/millimetres x height/millimetres + x + y; the millimetres matter to no test here.
    return QStringLiteral("%1/300x%2/200+%3+%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

// Replaces the server's monitors by these. The first takes over the server's one output, so
// that the whole screen is no monitor of its own any more.
bool setMonitors(const Monitors& monitors) {
    const QString xrandr = QStringLiteral("xrandr");
    const QStringList listed =
        run(xrandr, {QStringLiteral("--listmonitors")}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : listed.mid(1)) {
        // " 0: *R 1280/300x800/200+1280+0  screen": the name, less its flags.
        QString name = line.section(u' ', 1, 1, QString::SectionSkipEmpty);
        name.remove(u'*').remove(u'+');
        if (name != u"screen")
            run(xrandr, {QStringLiteral("--delmonitor"), name});
    }
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        run(xrandr,
            {QStringLiteral("--setmonitor"), (m.primary ? QStringLiteral("*") : QString()) + m.name,
             geometryArgument(m.rect), i == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
    }
    const QStringList now =
        run(xrandr, {QStringLiteral("--listmonitors")}).split(u'\n', Qt::SkipEmptyParts);
    return now.value(0) == QStringLiteral("Monitors: %1").arg(monitors.size());
}

// Whether the rectangle lies in the middle of the monitor, as near as whole pixels allow: of its
// free area, or of all of it. The window manager tells one free area for the whole desk, and
// the toolkit takes the monitor's part of it only where it can tell that a bar is on that
// monitor (fluxbox's bar at the foot of the desk, below two monitors one above the other,
// leaves the lower one whole to it).
bool centredIn(const Geometry& g, const QRect& monitor) {
    const auto centred = [&g](const QRect& area) {
        return qAbs(2 * (g.x - area.x()) + g.width - area.width()) <= 1 &&
               qAbs(2 * (g.y - area.y()) + g.height - area.height()) <= 1;
    };
    return centred(monitor & workArea()) || centred(monitor);
}

void movePointer(QPoint at) {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The board's cells as the screen shows them, in device pixels: below the menu bar, which
// takes what the window has above the client area of a board of `rows` rows at that scale.
QImage cellsShown(Game& game, int rows, int scale) {
    const Geometry g = game.geometry();
    const QSize client = layout::clientSize(8, rows) * scale;
    const QRect cells(layout::boardRect(8, rows).topLeft() * scale,
                      layout::boardRect(8, rows).size() * scale);
    return screenshot().copy(cells.translated(g.x, g.y + g.height - client.height()));
}

// A window manager that takes its time, as openbox does on a busy machine: it tells the frame
// of a window it takes on before it has placed the window, while the window still stands in
// the frame's corner at the desk's top-left, and deals with any request the window makes
// meanwhile only once it has placed it. It runs on this test's own connection, each step when
// pump() is called.
class SlowWindowManager {
public:
    SlowWindowManager() : x_(xcb_connect(nullptr, nullptr)) {}
    ~SlowWindowManager() {
        fusefield::testing::withdrawWindowManager(x_, server().root());
        xcb_disconnect(x_);
    }
    SlowWindowManager(const SlowWindowManager&) = delete;
    SlowWindowManager& operator=(const SlowWindowManager&) = delete;

    bool start() {
        if (xcb_connection_has_error(x_) != 0)
            return false;
        const XClient& x = server();
        const std::uint32_t redirect =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (const auto error = std::unique_ptr<xcb_generic_error_t, decltype(&std::free)>(
                xcb_request_check(x_, xcb_change_window_attributes_checked(
                                          x_, x.root(), XCB_CW_EVENT_MASK, &redirect)),
                &std::free))
            return false;
        fusefield::testing::announceWindowManager(x_, x.root(), {request_, extents_});
        return true;
    }

    // Deals with what has come; true once the window it took on is placed and shown.
    bool pump() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
            handle(event);
            std::free(event);
        }
        if (client_ != 0 && !frameTold_ && taken_.elapsed() > 200) {
            tellFrame(client_);
            frameTold_ = true;
        }
        if (client_ != 0 && !placed_ && taken_.elapsed() > 700)
            place();
        xcb_flush(x_);
        return placed_;
    }

private:
    static constexpr std::uint32_t left = 1, right = 1, top = 20, bottom = 1;

    void tellFrame(xcb_window_t window) {
        const std::uint32_t frame[] = {left, right, top, bottom};
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window, extents_, XCB_ATOM_CARDINAL, 32, 4,
                            frame);
    }

    void handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == request_)
                tellFrame(message->window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const auto* request = reinterpret_cast<const xcb_configure_request_event_t*>(event);
            if (request->window != client_)
                configure(*request);
            else if (!placed_)
                later_.push_back(*request);
            else
                move(*request);
            break;
        }
        case XCB_MAP_REQUEST:
            takeOn(reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
            break;
        default:
            break;
        }
    }

    // As the window asks, before the window manager has taken it on.
    void configure(const xcb_configure_request_event_t& r) {
        std::vector<std::uint32_t> values;
        for (const auto& [bit, value] : {std::pair<int, std::int32_t>{XCB_CONFIG_WINDOW_X, r.x},
                                         {XCB_CONFIG_WINDOW_Y, r.y},
                                         {XCB_CONFIG_WINDOW_WIDTH, r.width},
                                         {XCB_CONFIG_WINDOW_HEIGHT, r.height}})
            if ((r.value_mask & bit) != 0)
                values.push_back(static_cast<std::uint32_t>(value));
        const std::uint16_t mask =
            r.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                            XCB_CONFIG_WINDOW_HEIGHT);
        xcb_configure_window(x_, r.window, mask, values.data());
    }

    // Puts the window in a frame at the desk's corner and tells the window where it now is,
    // as the standards ask; tells the frame moments later, and places the window later still.
    void takeOn(xcb_window_t window) {
        const XClient& x = server();
        // The window's own requests come to the window manager in the frame too.
        const std::uint32_t redirect =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        client_ = window;
        // What this connection has configured meanwhile, done before it is read on another.
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        asked_ = x.geometry(window);
        frame_ = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, frame_, x.root(), 0, 0,
                          static_cast<std::uint16_t>(asked_.width() + left + right),
                          static_cast<std::uint16_t>(asked_.height() + top + bottom), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &redirect);
        xcb_reparent_window(x_, window, frame_, left, top);
        xcb_configure_notify_event_t told{};
        told.response_type = XCB_CONFIGURE_NOTIFY;
        told.event = window;
        told.window = window;
        told.x = left;
        told.y = top;
        told.width = static_cast<std::uint16_t>(asked_.width());
        told.height = static_cast<std::uint16_t>(asked_.height());
        xcb_send_event(x_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&told));
        taken_.start();
    }

    // Where the window asked to be before it was shown, its client area kept in place; then
    // what it asked for meanwhile.
    void place() {
        const std::uint32_t at[] = {static_cast<std::uint32_t>(asked_.x() - int(left)),
                                    static_cast<std::uint32_t>(asked_.y() - int(top))};
        xcb_configure_window(x_, frame_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        xcb_map_window(x_, client_);
        xcb_map_window(x_, frame_);
        for (const xcb_configure_request_event_t& r : later_)
            move(r);
        later_.clear();
        placed_ = true;
    }

    // The frame moved so that the client area lies where the window asks.
    void move(const xcb_configure_request_event_t& r) {
        if ((r.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) !=
            (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y))
            return;
        const std::uint32_t at[] = {static_cast<std::uint32_t>(r.x - int(left)),
                                    static_cast<std::uint32_t>(r.y - int(top))};
        xcb_configure_window(x_, frame_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    }

    xcb_connection_t* x_;
    xcb_atom_t request_ = server().atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents_ = server().atom("_NET_FRAME_EXTENTS");
    xcb_window_t client_ = 0;
    xcb_window_t frame_ = 0;
    QRect asked_;
    QElapsedTimer taken_;
    std::vector<xcb_configure_request_event_t> later_;
    bool frameTold_ = false;
    bool placed_ = false;
};

const QRect left(0, 0, 1280, 800);
const QRect right(1280, 0, 1280, 800);

} // namespace

class Desk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstWindowOnThePointersMonitor_data();
    void firstWindowOnThePointersMonitor();
    void newGameOnTheMonitorTheWindowIsOn();
    void moveOntoAnotherScaleTakesItWhole();
    void placedOnceTheWindowManagerHasPlacedIt();
    void fractionalScale_data();
    void fractionalScale();

private:
    bool setDesk(const Monitors& monitors);
    void moveBy(Game& game, int dx);

    std::unique_ptr<WindowManager> windowManager_;
};

// A window manager takes the monitors as it finds them when it starts, with the free area it
// keeps for its bars: it is started again on each new desk.
bool Desk::setDesk(const Monitors& monitors) {
    if (windowManager_ && !windowManager_->kill())
        return false;
    if (!setMonitors(monitors))
        return false;
    return !windowManager_ || windowManager_->start();
}

void Desk::initTestCase() {
    QVERIFY(xcb_connection_has_error(server().connection()) == 0);
    QCOMPARE(server().screenSize(), QSize(2560, 1600));
    startNamedWindowManager(windowManager_);
}

void Desk::cleanupTestCase() {
    windowManager_.reset();
}

void Desk::firstWindowOnThePointersMonitor_data() {
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("expected");
    const Monitors primaryRight{{QStringLiteral("L"), left}, {QStringLiteral("R"), right, true}};
    QTest::newRow("primary right, pointer on it") << primaryRight << QPoint(1900, 300) << right;
    QTest::newRow("primary right, pointer on the left") << primaryRight << QPoint(700, 500) << left;
    // Below the two monitors the pointer is on none of them.
    QTest::newRow("primary right, pointer on no monitor")
        << primaryRight << QPoint(700, 1300) << right;
    const QRect top(0, 0, 1280, 800);
    const QRect below(0, 800, 1280, 800);
    QTest::newRow("primary below, pointer on it")
        << Monitors{{QStringLiteral("T"), top}, {QStringLiteral("B"), below, true}}
        << QPoint(640, 1000) << below;
    const QRect a(0, 0, 853, 800);
    const QRect middle(853, 0, 854, 800);
    const QRect c(1707, 0, 853, 800);
    const Monitors three{
        {QStringLiteral("A"), a}, {QStringLiteral("M"), middle, true}, {QStringLiteral("C"), c}};
    QTest::newRow("primary in the middle of three, pointer on it")
        << three << QPoint(1300, 400) << middle;
    QTest::newRow("primary in the middle of three, pointer on the right")
        << three << QPoint(2000, 400) << c;
}

void Desk::firstWindowOnThePointersMonitor() {
    QFETCH(Monitors, monitors);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, expected);
    QVERIFY(setDesk(monitors));
    movePointer(pointer);
    Game game;
    QVERIFY(game.mainWindow() != 0);
    const QRect area = expected;
    QTRY_VERIFY2_WITH_TIMEOUT(centredIn(game.frame(), area),
                              qPrintable(describe(game.frame(), area)), 5000);
}

// Moved onto another monitor, the window stays there for the next game, centred on it.
void Desk::newGameOnTheMonitorTheWindowIsOn() {
    QVERIFY(setDesk({{QStringLiteral("L"), left}, {QStringLiteral("R"), right, true}}));
    movePointer({1900, 300});
    Game game;
    QVERIFY(game.mainWindow() != 0);
    QTRY_VERIFY2_WITH_TIMEOUT(centredIn(game.frame(), right),
                              qPrintable(describe(game.frame(), right)), 5000);
    xdotool({QStringLiteral("windowmove"), QString::number(game.mainWindow()),
             QStringLiteral("100"), QStringLiteral("100")});
    QTRY_VERIFY_WITH_TIMEOUT(game.geometry().x < left.right() - 200, 5000);
    game.keys(QStringLiteral("F2"));
    QTRY_VERIFY2_WITH_TIMEOUT(centredIn(game.frame(), left),
                              qPrintable(describe(game.frame(), left)), 5000);
    game.keys(QStringLiteral("ctrl+i"));
    const QSize intermediate = layout::clientSize(10, 10);
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().width, intermediate.width(), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(centredIn(game.frame(), left),
                              qPrintable(describe(game.frame(), left)), 5000);
}

// The left monitor at 100 %, the right one at 200 %: dragged onto the right one, the window
// takes twice its device pixels at once, and shows the whole board at twice the size; dragged
// back, it takes its own size again. The board is the one it was: no new game was started.
void Desk::moveOntoAnotherScaleTakesItWhole() {
    QVERIFY(setDesk({{QStringLiteral("L"), left, true}, {QStringLiteral("R"), right}}));
    movePointer({640, 400});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("L=1;R=2"));
    Game game(environment);
    QVERIFY(game.mainWindow() != 0);
    const QSize client = layout::clientSize(8, 5);
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().width, client.width(), 5000);
    const Geometry before = game.geometry();
    QTRY_VERIFY_WITH_TIMEOUT(centredIn(game.frame(), left), 5000);
    const QImage cells = cellsShown(game, 5, 1);

    moveBy(game, 1000);
    QVERIFY(game.waitForSize(2 * before.width, 2 * before.height));
    QVERIFY(right.contains(game.geometry().x, game.geometry().y));
    const QImage doubled = cells.scaled(cells.size() * 2);
    QTRY_VERIFY_WITH_TIMEOUT(cellsShown(game, 5, 2) == doubled, 5000);

    moveBy(game, -1000);
    QVERIFY(game.waitForSize(before.width, before.height));
    QVERIFY(left.contains(game.geometry().x, game.geometry().y));
    QTRY_VERIFY_WITH_TIMEOUT(cellsShown(game, 5, 1) == cells, 5000);
    // A new game on the monitor of 200 % is centred there, in its device pixels.
    moveBy(game, 1000);
    QVERIFY(game.waitForSize(2 * before.width, 2 * before.height));
    game.keys(QStringLiteral("F2"));
    QTRY_VERIFY2_WITH_TIMEOUT(centredIn(game.frame(), right),
                              qPrintable(describe(game.frame(), right)), 5000);
}

// Moves the window across by `dx` pixels: as the player does, by dragging its title bar with
// the pointer, where a window manager draws one; as a program does, where none does.
void Desk::moveBy(Game& game, int dx) {
    const Geometry g = game.geometry();
    if (!windowManager_) {
        xdotool({QStringLiteral("windowmove"), QString::number(game.mainWindow()),
                 QString::number(g.x + dx), QString::number(g.y)});
        return;
    }
    const Geometry frame = game.frame();
    const QPoint title(g.x + 40, (frame.y + g.y) / 2);
    xdotool({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        QThread::msleep(50); // a pointer moving, not jumping
        xdotool({QStringLiteral("mousemove"), QString::number(title.x() + dx * step / 10),
                 QString::number(title.y())});
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// A frame told before the window manager has placed the window says nothing of where the window
// is: placed again then, on the monitor the window seemed to be on, it ended on the one at the
// desk's corner. The window stays on the pointer's monitor, centred.
void Desk::placedOnceTheWindowManagerHasPlacedIt() {
    if (windowManager_)
        QSKIP("a real window manager runs");
    const QRect top(0, 0, 1280, 800);
    const QRect below(0, 800, 1280, 800);
    QVERIFY(setDesk({{QStringLiteral("T"), top}, {QStringLiteral("B"), below, true}}));
    movePointer({640, 1200});
    SlowWindowManager slow;
    QVERIFY(slow.start());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 5000);
    Game game;
    QTRY_VERIFY_WITH_TIMEOUT(slow.pump(), 30000);
    QVERIFY(game.mainWindow() != 0);
    // Past the moments in which a frame told places the window again.
    for (int i = 0; i < 30; ++i) {
        slow.pump();
        QTest::qWait(100);
    }
    QVERIFY2(centredIn(game.frame(), below), qPrintable(describe(game.frame(), below)));
}

void Desk::fractionalScale_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("125 %") << 1.25;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("175 %") << 1.75;
}

// At a scale the user sets, fractional or not: the window keeps exactly the size the toolkit
// asks for it, its minimum and its maximum (a window manager that fitted it to steps of two
// device pixels cut a device row off), and its frame lies in the middle of the monitor as near
// as whole pixels of the window's own allow.
void Desk::fractionalScale() {
    QFETCH(qreal, scale);
    QVERIFY(setDesk({{QStringLiteral("L"), left}, {QStringLiteral("R"), right, true}}));
    movePointer({1900, 400});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    Game game(environment);
    QVERIFY(game.mainWindow() != 0);
    const int width = qRound(layout::clientSize(8, 5).width() * scale);
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().width, width, 5000);
    // Flags, x, y, width, height, minimum width and height, maximum width and height.
    const QList<quint32> hints =
        server().property(game.mainWindow(), "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    QVERIFY(hints.size() >= 9);
    QCOMPARE(hints[5], hints[7]);
    QCOMPARE(hints[6], hints[8]);
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().height, static_cast<int>(hints[6]), 5000);
    QCOMPARE(game.geometry().width, static_cast<int>(hints[5]));

    const QRect area = right & workArea();
    const int slack = qCeil(scale) + 1;
    const auto centred = [&] {
        const Geometry g = game.frame();
        return qAbs(2 * (g.x - area.x()) + g.width - area.width()) <= slack &&
               qAbs(2 * (g.y - area.y()) + g.height - area.height()) <= slack;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(centred(), qPrintable(describe(game.frame(), area)), 5000);
    game.keys(QStringLiteral("ctrl+i"));
    QTRY_COMPARE_WITH_TIMEOUT(game.geometry().width,
                              qRound(layout::clientSize(10, 10).width() * scale), 5000);
    QTRY_VERIFY2_WITH_TIMEOUT(centred(), qPrintable(describe(game.frame(), area)), 5000);
}

QTEST_GUILESS_MAIN(Desk)
#include "test_monitors.moc"
