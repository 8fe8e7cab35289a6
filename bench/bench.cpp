// The benchmark program: speed of a new game, a paint, a right release and a tick on every
// level, the area each repaints, and start-up time and memory against a bare window.
#include "app/program.h"
#include "bench/first_frame.h"
#include "board_window/form1.h"
#include "board_window/layout.h"
#include "images/image_set.h"
#include "puzzle/levels.h"
#include "puzzle/puzzle.h"
#include "window_system/window_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fusefield::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The environment the benchmark was started in, before it changed its own as the game does:
// the start-up children run in this one, and each changes its own as it would.
QProcessEnvironment& launchEnvironment() {
    static QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

template <typename F> double timeOnce(F&& f) {
    const auto start = Clock::now();
    f();
    return microsecondsSince(start);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

long long area(const QRegion& region) {
    long long pixels = 0;
    for (const QRect& r : region)
        pixels += static_cast<long long>(r.width()) * r.height();
    return pixels;
}

std::string describe(const QRegion& region) {
    std::string text;
    for (const QRect& r : region) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(r.width()) + "x" + std::to_string(r.height()) + "@" +
                std::to_string(r.x()) + "," + std::to_string(r.y());
    }
    return text.empty() ? "nothing" : text;
}

// Runs the event loop for a while, so that resizes, moves and exposures of the window system
// are over before a measurement records what is repainted.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Records the paint events of every widget of one window while it is switched on.
class PaintRecorder : public QObject {
public:
    PaintRecorder(QWidget& window, QWidget& view) : window_(window), view_(view) {
        qApp->installEventFilter(this);
    }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    void start() {
        recording_ = true;
        viewRegion_ = QRegion();
        otherWidgets_.clear();
    }
    void stop() { recording_ = false; }
    // Between the timings: what is painted meanwhile is neither recorded nor counted.
    void pause() { recording_ = false; }
    void resume() { recording_ = true; }

    // The paints of the view recorded so far.
    int paints() const { return viewPaints_; }

    const QRegion& viewRegion() const { return viewRegion_; }
    const std::vector<std::string>& otherWidgets() const { return otherWidgets_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (recording_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == &window_) {
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                if (widget == &view_) {
                    ++viewPaints_;
                    viewRegion_ += region;
                } else {
                    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` for an
                    // overlapping copy and warns (-Wrestrict).
                    std::string entry = widget->metaObject()->className();
                    if (!widget->objectName().isEmpty()) {
                        entry += ' ';
                        entry += widget->objectName().toStdString();
                    }
                    entry += ' ';
                    entry += describe(region);
                    otherWidgets_.push_back(std::move(entry));
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QWidget& view_;
    bool recording_ = false;
    QRegion viewRegion_;
    std::vector<std::string> otherWidgets_;
    int viewPaints_ = 0;
};

struct RepaintCheck {
    long long pixels = 0;
    long long allowedPixels = 0;
    bool holds = false;
    std::string detail;
};

RepaintCheck judge(const PaintRecorder& recorder, const QRegion& allowed, const QRect& required) {
    RepaintCheck check;
    const QRegion painted = recorder.viewRegion();
    check.pixels = area(painted);
    check.allowedPixels = area(allowed);
    const QRegion outside = painted.subtracted(allowed);
    const bool coversRequired = required.isEmpty() || painted.contains(required);
    check.holds = outside.isEmpty() && recorder.otherWidgets().empty() && coversRequired;
    if (!outside.isEmpty())
        check.detail += "painted outside the allowed area: " + describe(outside) + "; ";
    if (!coversRequired)
        check.detail += "did not repaint the changed cell; ";
    for (const std::string& other : recorder.otherWidgets())
        check.detail += "also painted " + other + "; ";
    if (!check.detail.empty())
        check.detail += "painted in all: " + describe(painted);
    return check;
}

// A board to measure: a level of the Game menu, and for the custom level the dialog's texts.
struct Board {
    int level = 1;
    CustomTexts custom;
};

struct LevelResult {
    std::string name;
    int across = 0;
    int down = 0;
    int mines = 0;
    double newGame = 0;    // F2 to the pixels on the X server
    double repaint = 0;    // a full repaint of the board's view to the pixels, the same board
    double paint = 0;      // the board's view painted into an image, by itself
    double ratio = 0;      // median of the paired ratios new game / repaint
    double paintRatio = 0; // median of the paired ratios new game / paint
    double release = 0;    // a right release on a cell to the pixels
    double tick = 0;       // a tick of the seconds to the pixels
    RepaintCheck releaseArea;
    RepaintCheck tickArea;
    int missedPaints = 0; // timings after which no paint of the view came within 20 ms
    // Form_Load taken apart, for finding where a slow new game spends its time.
    std::vector<std::pair<std::string, double>> steps;
};

QRect boxRect(Form1& form1, int index) {
    return form1.view().element(form1.boxPosition(index)).rect;
}

QImage viewImage(const ElementView& view) {
    const qreal ratio = view.devicePixelRatioF();
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Delivers the repaint that something has just asked for, as the event loop does (the paint
// of the view into the window's backing store and its flush to the X server), and waits until
// the server has the pixels. The recorder tells that the view was painted; without a paint
// within 20 ms the timing counts as missed.
bool toPixels(PaintRecorder& recorder) {
    const int before = recorder.paints();
    QCoreApplication::processEvents();
    if (recorder.paints() == before) {
        QElapsedTimer timer;
        timer.start();
        while (recorder.paints() == before && timer.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    syncWindowSystem();
    return recorder.paints() != before;
}

// The state each timing starts from, the same for every kind: the one the running game starts
// every new game and every paint from, at rest. The event loop has just delivered everything
// pending, a full repaint of the view included (a new game asks for one, and so does this),
// the window system has carried it out, and nothing is left to do. So no side is timed in
// caches that another has just warmed, or beside the window system's work that another left
// behind.
void quiesce(Form1& form1) {
    form1.view().update();
    QCoreApplication::processEvents();
    syncWindowSystem();
    QCoreApplication::processEvents();
}

// A second client of the game's X server, as a player's input and eyes: it plays keys and
// buttons into the server with XTEST, as a keyboard and a mouse would, and hears of the game's
// pixels from the DAMAGE extension, as a compositor would. Neither extension has a call in
// xcb's core library; their few requests are written out here. Without either, or on another
// platform, it is not ok() and the input timings are left out.
class Player {
public:
    Player() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        xtestOpcode_ = majorOpcode("XTEST", nullptr);
        damageOpcode_ = majorOpcode("DAMAGE", &damageEvent_);
        if (xtestOpcode_ == 0 || damageOpcode_ == 0)
            return;
        // DAMAGE answers nothing before a client has told it its version.
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint32_t clientMajor, clientMinor;
        } version{damageOpcode_, 0, 3, 1, 1};
        send(&version, sizeof version, true);
        std::free(xcb_wait_for_reply(connection_, sequence_, nullptr));
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        firstKeycode_ = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(
                connection_, setup->min_keycode,
                static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        if (mapping == nullptr)
            return;
        keysymsPerCode_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
        std::free(mapping);
        ok_ = true;
    }
    ~Player() {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool ok() const { return ok_; }

    // Watches the window's pixels from now on: a report whenever they change after the last
    // forget().
    void watch(xcb_window_t window) {
        damage_ = xcb_generate_id(connection_);
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint32_t damage, drawable;
            std::uint8_t level, pad[3];
        } create{damageOpcode_, 1, 4, damage_, window, 3 /* NonEmpty */, {}};
        send(&create, sizeof create);
        sync();
    }
    // Forgets every change so far, and every report of one.
    void forget() {
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint32_t damage, repair, parts;
        } subtract{damageOpcode_, 3, 4, damage_, 0, 0};
        send(&subtract, sizeof subtract);
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }
    // Waits until the window's pixels have changed since the last forget(), for at most a
    // second; whether they did.
    bool waitForChange() {
        const auto start = Clock::now();
        while (microsecondsSince(start) < 1e6) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool damage = (event->response_type & 0x7f) == damageEvent_;
                std::free(event);
                if (damage)
                    return true;
            }
            if (xcb_connection_has_error(connection_) != 0)
                return false;
            pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&wait, 1, 100);
        }
        return false;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const {
        for (std::size_t i = 0; keysymsPerCode_ > 0 && i < keysyms_.size(); ++i)
            if (keysyms_[i] == keysym)
                return static_cast<xcb_keycode_t>(firstKeycode_ +
                                                  static_cast<int>(i) / keysymsPerCode_);
        return 0;
    }
    // Plays one event of the keyboard or the mouse, and sends it at once.
    void input(std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint8_t type, detail, pad0[2];
            std::uint32_t time;
            xcb_window_t root;
            std::uint8_t pad1[8];
            std::int16_t x, y;
            std::uint8_t pad2[7], device;
        } fake{xtestOpcode_,
               2,
               9,
               type,
               detail,
               {},
               XCB_CURRENT_TIME,
               root_,
               {},
               static_cast<std::int16_t>(at.x()),
               static_cast<std::int16_t>(at.y()),
               {},
               0};
        send(&fake, sizeof fake);
        xcb_flush(connection_);
    }
    void focus(xcb_window_t window) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }
    // Where a point of a window lies on the screen, in the server's pixels.
    QPoint onScreen(xcb_window_t window, QPoint at) {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection_,
            xcb_translate_coordinates(connection_, window, root_, static_cast<std::int16_t>(at.x()),
                                      static_cast<std::int16_t>(at.y())),
            nullptr);
        const QPoint point = reply != nullptr ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
        std::free(reply);
        return point;
    }
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    std::uint8_t majorOpcode(const char* name, std::uint8_t* firstEvent) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection_,
            xcb_query_extension(connection_, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        std::uint8_t opcode = 0;
        if (reply != nullptr && reply->present != 0) {
            opcode = reply->major_opcode;
            if (firstEvent != nullptr)
                *firstEvent = reply->first_event;
        }
        std::free(reply);
        return opcode;
    }
    // A request written out whole, its length field included.
    void send(void* request, std::size_t size, bool withReply = false) {
        iovec parts[3] = {};
        parts[2].iov_base = request;
        parts[2].iov_len = size;
        xcb_protocol_request_t kind = {1, nullptr, static_cast<std::uint8_t*>(request)[0],
                                       withReply ? std::uint8_t{0} : std::uint8_t{1}};
        sequence_ = xcb_send_request(connection_, XCB_REQUEST_RAW, parts + 2, &kind);
    }

    xcb_connection_t* connection_ = nullptr;
    bool ok_ = false;
    std::uint8_t xtestOpcode_ = 0;
    std::uint8_t damageOpcode_ = 0;
    std::uint8_t damageEvent_ = 0;
    std::uint32_t damage_ = 0;
    unsigned int sequence_ = 0;
    xcb_window_t root_ = 0;
    int firstKeycode_ = 0;
    int keysymsPerCode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

// Runs f on the main thread, where the game lives, and waits for it to return.
void onMain(const std::function<void()>& f) {
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}

// Lets the game's event loop fall idle, waiting for the window system, as it is between a
// player's inputs.
void letIdle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// From one input event played until the X server reports the game's window changed;
// microseconds, or a negative value when nothing changed within a second. The game's event
// loop runs meanwhile on the main thread as in play, waking for the input.
double inputToPixels(Player& player, std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
    player.forget();
    letIdle();
    const auto start = Clock::now();
    player.input(type, detail, at);
    return player.waitForChange() ? microsecondsSince(start) : -1;
}

// The same from something asked of the game's event loop, as a timer's timeout would.
double askedToPixels(Player& player, const std::function<void()>& ask) {
    player.forget();
    letIdle();
    const auto start = Clock::now();
    QMetaObject::invokeMethod(qApp, ask, Qt::QueuedConnection);
    return player.waitForChange() ? microsecondsSince(start) : -1;
}

// Measures one board on a thread of its own, as a player beside the game: the main thread runs
// the game's event loop throughout, and everything done to the game is done there. Without a
// player (no XTEST or DAMAGE, or no X server) the game's handlers are called instead, and
// timed on the main thread to the round trip after the repaint's flush.
LevelResult measureLevel(Program& program, PaintRecorder& recorder, Player& player,
                         const Board& board, CustomTexts& customTexts, int reps) {
    Form1& form1 = program.form1;
    ElementView& view = form1.view();
    LevelResult result;
    onMain([&] {
        customTexts = board.custom;
        program.puzzle.chooseLevel(board.level);
        program.form1.Form_Load();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the new size and position
    onMain([&] {
        result.name = levelAt(board.level).name;
        result.across = program.puzzle.module().across;
        result.down = program.puzzle.module().down;
        result.mines = program.puzzle.module().minecount;
    });

    QImage image;
    onMain([&] { image = viewImage(view); });
    const xcb_keycode_t f2 = player.ok() ? player.keycode(0xffbf /* F2 */) : 0;
    const auto counted = [&result](double time) {
        if (time < 0)
            ++result.missedPaints;
        return time;
    };
    // Without a player: the handler, then the round trip after the repaint's flush.
    const auto called = [&](const std::function<void()>& f) {
        double time = 0;
        onMain([&] {
            time = timeOnce([&] {
                f();
                if (!toPixels(recorder))
                    ++result.missedPaints;
            });
        });
        return time;
    };
    const auto rest = [&] { onMain([&] { quiesce(form1); }); };

    // A new game is what F2 does, from the key's press until the X server reports the pixels
    // of the new board: the game's event loop wakes for the key, Game, New Game builds the
    // board, the loop repaints the board's view and flushes it. The same board at the same
    // size, so nothing else of the window is repainted, as in play. The repaint is the same
    // full repaint of the view to the pixels without a new board; the paint is the view painted
    // into an image alone, with no window system. Each repetition times one of each, each from
    // the game at rest, in turns which goes first, and pairs them, so that a stretch of a busy
    // machine slows all sides of a ratio alike.
    std::vector<double> newGames;
    std::vector<double> repaints;
    std::vector<double> paints;
    std::vector<double> ratios;
    std::vector<double> paintRatios;
    onMain([&] { recorder.start(); });
    for (int r = 0; r < reps; ++r) {
        double newGame = 0;
        double repaint = 0;
        double alone = 0;
        for (int turn = 0; turn < 3; ++turn) {
            rest();
            switch ((r + turn) % 3) {
            case 0:
                if (f2 != 0) {
                    newGame = counted(inputToPixels(player, XCB_KEY_PRESS, f2));
                    player.input(XCB_KEY_RELEASE, f2);
                } else {
                    newGame = called([&] { program.controls.mnuNew_Click(); });
                }
                break;
            case 1:
                repaint = player.ok() ? counted(askedToPixels(player, [&] { view.update(); }))
                                      : called([&] { view.update(); });
                break;
            default:
                onMain([&] { alone = timeOnce([&] { view.render(&image); }); });
                break;
            }
        }
        newGames.push_back(newGame);
        repaints.push_back(repaint);
        paints.push_back(alone);
        ratios.push_back(newGame / repaint);
        paintRatios.push_back(newGame / alone);
    }
    onMain([&] { recorder.stop(); });
    result.newGame = median(newGames);
    result.repaint = median(repaints);
    result.paint = median(paints);
    result.ratio = median(ratios);
    result.paintRatio = median(paintRatios);

    onMain([&] {
        // The start-up sequence step by step, on a fresh game each time. The steps run back to
        // back, in warm caches, so they add up to less than a Form_Load timed from quiesce().
        {
            std::vector<std::pair<std::string, std::function<void()>>> steps = {
                {"timer+reseed",
                 [&] {
                     form1.findChild<QTimer*>(QStringLiteral("Second"))->start();
                     program.puzzle.reseed();
                     program.puzzle.resetSeconds();
                 }},
                {"setlevel", [&] { program.puzzle.setlevel(); }},
                {"mineset", [&] { program.puzzle.mineset(); }},
                {"minecheck", [&] { program.puzzle.minecheck(); }},
                {"imageload", [&] { form1.imageload(); }},
                {"mine(0)", [&] { form1.mine(0); }},
                {"centre", [&] { form1.centre(); }},
                // Parts of imageload that a new game could be spending its time on.
                {"icon build", [&] { (void)form1.images().windowIcon(); }},
                {"icon set", [&] { form1.setWindowIcon(form1.images().windowIcon()); }},
                {"setElements", [&] { (void)view.setElements(view.elements()); }},
            };
            std::vector<std::vector<double>> times(steps.size());
            for (int r = 0; r < reps; ++r) {
                for (std::size_t s = 0; s < steps.size(); ++s)
                    times[s].push_back(timeOnce(steps[s].second));
                QCoreApplication::processEvents();
            }
            for (std::size_t s = 0; s < steps.size(); ++s)
                result.steps.emplace_back(steps[s].first, median(times[s]));
        }
    });

    // A right release on a cell in the middle of the board, flag on and off again, to the
    // pixels on the X server: with a player, from the button's release over the cell, pressed
    // there just before.
    int cell = 0;
    QRegion allowed;
    QPoint cellOnScreen;
    QRect cellRect;
    QRegion digits;
    onMain([&] {
        form1.Form_Load();
        form1.stopClock(); // no tick may paint into the release's area
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    onMain([&] {
        const int n = program.puzzle.cellCount();
        cell = cellIndex(result.across / 2, result.down / 2, result.across);
        cellRect = boxRect(form1, cell);
        allowed = QRegion(cellRect);
        allowed += view.element(form1.smilePosition()).rect;
        for (int j = 1; j <= 3; ++j)
            allowed += boxRect(form1, n + j);
        for (int j = 4; j <= 6; ++j)
            digits += boxRect(form1, n + j);
        if (player.ok())
            cellOnScreen =
                player.onScreen(static_cast<xcb_window_t>(form1.winId()),
                                view.mapTo(&form1, cellRect.center()) * form1.devicePixelRatioF());
    });
    if (player.ok()) {
        player.input(XCB_MOTION_NOTIFY, 0, cellOnScreen);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int releaseReps = reps * 5;
    std::vector<double> releases;
    // The areas are the releases' repaints alone, without the full repaints of quiesce().
    onMain([&] {
        recorder.start();
        recorder.pause();
    });
    for (int r = 0; r < releaseReps; ++r) {
        rest();
        double release = 0;
        if (player.ok()) {
            // The press changes the face; the release is timed once that is on the screen.
            counted(inputToPixels(player, XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_3, cellOnScreen));
            rest();
            onMain([&] { recorder.resume(); });
            release = counted(
                inputToPixels(player, XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_3, cellOnScreen));
        } else {
            onMain([&] { recorder.resume(); });
            release = called([&] { program.controls.Box_MouseUp(cell, Qt::RightButton); });
        }
        releases.push_back(release);
        onMain([&] { recorder.pause(); });
    }
    onMain([&] {
        recorder.stop();
        result.releaseArea = judge(recorder, allowed, cellRect);
    });
    result.release = median(releases);

    // Ticks of the seconds counter, wrapped before it reaches 999 where it stops changing.
    std::vector<double> ticks;
    onMain([&] {
        program.puzzle.resetSeconds();
        recorder.start();
        recorder.pause();
    });
    for (int r = 0; r < releaseReps; ++r) {
        onMain([&] {
            if (program.puzzle.seconds() >= 990)
                program.puzzle.resetSeconds();
        });
        rest();
        onMain([&] { recorder.resume(); });
        ticks.push_back(player.ok() ? counted(askedToPixels(player, [&] { form1.Second_Timer(); }))
                                    : called([&] { form1.Second_Timer(); }));
        onMain([&] { recorder.pause(); });
    }
    onMain([&] {
        recorder.stop();
        result.tickArea = judge(recorder, digits, boxRect(form1, program.puzzle.cellCount() + 6));
    });
    result.tick = median(ticks);
    return result;
}

// --- start-up, in a child process ---------------------------------------------------------

// What one child reported: every "name=value" of its line.
using StartupSample = std::map<std::string, double>;

bool runChild(const QString& kind, const QProcessEnvironment& environment, StartupSample& sample) {
    QProcess child;
    child.setProcessEnvironment(environment);
    const long long spawnedAt = monotonicNanoseconds();
    // The game and the bare window are programs of their own beside this one, so that each
    // carries only what it starts with.
    child.start(QCoreApplication::applicationDirPath() +
                    (kind == QStringLiteral("bare") ? QStringLiteral("/fusefield_bare_window")
                                                    : QStringLiteral("/fusefield_game_window")),
                {QString::number(spawnedAt)});
    if (!child.waitForFinished(20000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return false;
    }
    std::istringstream out(child.readAllStandardOutput().toStdString());
    std::string pair;
    while (out >> pair) {
        const auto equals = pair.find('=');
        if (equals != std::string::npos)
            sample[pair.substr(0, equals)] = std::strtod(pair.c_str() + equals + 1, nullptr);
    }
    return sample.count("first_frame_ms") != 0 && sample.count("pss_kb") != 0;
}

// The median of every reported value over the runs.
StartupSample summarise(const std::vector<StartupSample>& samples) {
    std::map<std::string, std::vector<double>> values;
    for (const StartupSample& s : samples) {
        for (const auto& [key, value] : s)
            values[key].push_back(value);
    }
    StartupSample medians;
    for (const auto& [key, list] : values)
        medians[key] = median(list);
    return medians;
}

const char* verdict(bool holds) {
    return holds ? "holds" : "FAILS";
}

// --- the places start-up is measured in --------------------------------------------------

// A private X server for the start-up rows, with or without a window manager in it, so that
// each row starts from a fresh server and no window manager of the user's takes part.
class PrivateDisplay {
public:
    PrivateDisplay() {
        server_.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd picks a free display and writes its number to the given descriptor.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-noreset")});
        if (!server_.waitForStarted(5000))
            return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.contains('\n'))
            return;
        name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        connection_ = xcb_connect(name_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
    }
    ~PrivateDisplay() {
        stop(windowManager_);
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
        stop(server_);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return connection_ != nullptr; }
    const QString& name() const { return name_; }

    // Starts a window manager in its own empty home and waits until it is ready, as the tests
    // wait for one.
    bool startWindowManager(const QString& program, const QStringList& arguments) {
        if (!home_.isValid())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), name_);
        environment.insert(QStringLiteral("HOME"), home_.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), home_.path());
        windowManager_.setProcessEnvironment(environment);
        windowManager_.setStandardOutputFile(QProcess::nullDevice());
        windowManager_.setStandardErrorFile(QProcess::nullDevice());
        windowManager_.start(program, arguments);
        return windowManager_.waitForStarted(5000) &&
               windowManager::waitUntilReady(connection_, root(), 20000);
    }

    bool windowManagerRuns() const { return windowManager::runs(connection_, root()); }

private:
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    QProcess server_;
    QProcess windowManager_;
    QTemporaryDir home_;
    QString name_;
    xcb_connection_t* connection_ = nullptr;
};

struct StartupPlace {
    std::string name;
    QString windowManager; // none when empty
    QStringList arguments;
};

// The goal of start-up: the first frame on the server at most this many times the bare window's.
constexpr double startupGoal = 1.02;

// Start-up of the game against the bare window in one place: alternating runs, medians.
bool measureStartupIn(const StartupPlace& place, const QProcessEnvironment& environment, int runs,
                      bool reportMemory) {
    std::vector<StartupSample> game;
    std::vector<StartupSample> bare;
    StartupSample warm;
    // One of each first, so that neither pays for a cold page cache.
    runChild(QStringLiteral("game"), environment, warm);
    runChild(QStringLiteral("bare"), environment, warm);
    for (int r = 0; r < runs; ++r) {
        // Alternate which goes first, so that neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const bool gameNow = (r + k) % 2 == 0;
            StartupSample sample;
            if (!runChild(gameNow ? QStringLiteral("game") : QStringLiteral("bare"), environment,
                          sample)) {
                std::printf("%-20s a start-up child failed\n", place.name.c_str());
                return false;
            }
            (gameNow ? game : bare).push_back(sample);
        }
    }
    StartupSample g = summarise(game);
    StartupSample b = summarise(bare);
    const double timeRatio = g["first_frame_ms"] / b["first_frame_ms"];
    // The runs of a round ran back to back: their ratios, paired.
    std::vector<double> paired;
    for (std::size_t r = 0; r < game.size() && r < bare.size(); ++r)
        paired.push_back(game[r]["first_frame_ms"] / bare[r]["first_frame_ms"]);
    const double pairedRatio = median(paired);
    const double memoryRatio = g["pss_kb"] / b["pss_kb"];
    // Centred: the framed window's centre within a pixel of the work area's, or its frame's
    // top at the work area's top when the window is too tall to be centred.
    bool centred = true;
    double worstX = 0;
    double worstY = 0;
    for (StartupSample& s : game) {
        const double dx = s["centre_dx2"] / 2;
        const double dy = s["centre_dy2"] / 2;
        if (std::abs(dx) > std::abs(worstX))
            worstX = dx;
        if (std::abs(dy) > std::abs(worstY))
            worstY = dy;
        centred = centred && std::abs(dx) <= 1 && std::abs(dy) <= 1;
    }
    std::printf("%-20s %9.2f %9.2f %6.3f %6.3f %7s %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f %6.3f "
                "%11s %+5.1f,%+5.1f\n",
                place.name.c_str(), g["first_frame_ms"], b["first_frame_ms"], timeRatio,
                pairedRatio, verdict(timeRatio <= startupGoal), g["built_ms"] - g["app_ms"],
                b["built_ms"] - b["app_ms"], g["started_ms"] - g["built_ms"],
                b["started_ms"] - b["built_ms"], g["pss_kb"], b["pss_kb"], memoryRatio,
                centred ? "yes" : "NO", worstX, worstY);
    return timeRatio <= startupGoal && centred && (!reportMemory || memoryRatio <= 1.1);
}

// The start-up rows: no window manager, openbox and fluxbox, each in a fresh private X server
// (or, without Xvfb, the one row of the display the benchmark runs on).
bool measureStartup(int runs) {
    const QSize bareSize = layout::clientSize(levelAt(1).preset->across, levelAt(1).preset->down);
    std::printf("start-up to the first frame on the X server: the game (Program, Beginner) "
                "against a bare window of the same size (%dx%d and a menu bar) in the same "
                "environment; %d runs each in turns, medians, ms from the parent's spawn:\n",
                bareSize.width(), bareSize.height(), runs);
    std::printf("%-20s %9s %9s %6s %6s %7s %8s %8s %8s %8s %8s %8s %6s %11s %11s\n", "where",
                "game", "bare", "ratio", "paired", "<=1.02", "game", "bare", "game", "bare",
                "game PSS", "bare PSS", "PSS", "centred", "worst off");
    std::printf("%-20s %9s %9s %6s %6s %7s %8s %8s %8s %8s %8s %8s %6s %11s %11s\n", "", "ms", "ms",
                "", "", "", "built ms", "built ms", "shown ms", "shown ms", "KiB", "KiB", "ratio",
                "(all runs)", "px x,y");
    const std::vector<StartupPlace> places = {
        {"no window manager", {}, {}},
        {"openbox", QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}},
        {"fluxbox", QStringLiteral("fluxbox"), {}},
    };
    bool holds = true;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("(no Xvfb: only the display the benchmark runs on)\n");
        return measureStartupIn({"this display", {}, {}}, launchEnvironment(), runs, true);
    }
    for (const StartupPlace& place : places) {
        if (!place.windowManager.isEmpty() &&
            QStandardPaths::findExecutable(place.windowManager).isEmpty()) {
            std::printf("%-20s not installed\n", place.name.c_str());
            continue;
        }
        PrivateDisplay display;
        if (!display.ok()) {
            std::printf("%-20s no private X server could be started\n", place.name.c_str());
            holds = false;
            continue;
        }
        if (!place.windowManager.isEmpty() &&
            !display.startWindowManager(place.windowManager, place.arguments)) {
            std::printf("%-20s the window manager did not start\n", place.name.c_str());
            holds = false;
            continue;
        }
        if (place.windowManager.isEmpty() && display.windowManagerRuns()) {
            std::printf("%-20s a window manager runs where none should\n", place.name.c_str());
            holds = false;
            continue;
        }
        QProcessEnvironment environment = launchEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        holds = measureStartupIn(place, environment, runs, place.windowManager.isEmpty()) && holds;
    }
    std::printf("(first frame: the first paint's flush and a round trip after it; ratio: of the "
                "medians; paired: median of the ratios of the runs of each round; built: from the "
                "application made to the window built; shown: from the window built to show() "
                "returned, Form_Load and its centring included; centred: the framed window's "
                "centre within 1 px of the work "
                "area's, 300 ms after the first frame; worst off: the largest distance seen)\n\n");
    return holds;
}

int runBenchmark(int argc, char* argv[], int reps, int startupRuns, bool measureBoards,
                 bool startup) {
    (void)launchEnvironment(); // before the benchmark changes its own
    prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fusefield"));

    Program program;
    // The custom boards read their texts from here.
    CustomTexts customTexts{"37", "27", "999"};
    program.puzzle.setCustomFields([&customTexts] { return customTexts; });
    int messages = 0;
    program.controls.setMessageBox([&messages](const QString&, const QString&) { ++messages; });
    program.start();
    QElapsedTimer exposed;
    exposed.start();
    while (
        (program.form1.windowHandle() == nullptr || !program.form1.windowHandle()->isExposed()) &&
        exposed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle(300);

    std::string cpu = "unknown";
    {
        std::ifstream info("/proc/cpuinfo");
        std::string line;
        while (std::getline(info, line)) {
            if (line.rfind("model name", 0) == 0) {
                cpu = line.substr(line.find(':') + 2);
                break;
            }
        }
    }
    std::printf("Fusefield benchmark\n");
    std::printf("machine: %ld CPUs (nproc), %s\n", sysconf(_SC_NPROCESSORS_ONLN), cpu.c_str());
    std::printf("platform: %s%s%s, device pixel ratio %.2f, %d repetitions (x5 for release and "
                "tick), medians\n\n",
                QGuiApplication::platformName().toStdString().c_str(),
                qEnvironmentVariableIsSet("DISPLAY") ? " DISPLAY=" : "",
                qgetenv("DISPLAY").constData(), program.form1.devicePixelRatioF(), reps);

    if (!measureBoards) {
        const bool holds = measureStartup(startupRuns);
        std::printf("all goals measured: %s\n", holds ? "hold" : "NOT all hold");
        return 0;
    }

    // The smallest board the dialog allows, every preset, and the largest board with every
    // cell a mine, where placing the last mines takes the most draws.
    std::vector<Board> boards = {{levelCount, {"5", "1", "1"}}};
    for (int level = 1; level <= levelCount; ++level) {
        if (presetFor(level))
            boards.push_back({level, {}});
    }
    boards.push_back({levelCount, {"37", "27", "999"}});

    PaintRecorder recorder(program.form1, program.form1.view());
    // The player's keys and button go to the game's window.
    Player player;
    if (player.ok()) {
        player.watch(static_cast<xcb_window_t>(program.form1.winId()));
        player.focus(static_cast<xcb_window_t>(program.form1.winId()));
        settle(100);
    }
    std::printf("input: %s\n\n",
                player.ok() ? "played into the X server (XTEST), pixels reported by DAMAGE"
                            : "no XTEST or DAMAGE: handlers called, a round trip after the flush");
    std::vector<LevelResult> results;
    {
        QEventLoop loop;
        std::thread measuring([&] {
            // A short pass first, so that no board pays for caches that the first one fills.
            for (const Board& board : boards)
                measureLevel(program, recorder, player, board, customTexts, std::max(1, reps / 10));
            for (const Board& board : boards)
                results.push_back(
                    measureLevel(program, recorder, player, board, customTexts, reps));
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        measuring.join();
    }

    // The goal of a new game: at most 1.5 times a release at scale 1, 2.5 times at scale 2.
    const double ratio = program.form1.devicePixelRatioF();
    const double newGameGoal = ratio > 1.5 ? 2.5 : 1.5;
    std::printf("%-12s %-11s %8s %8s %8s %6s %6s %8s %6s %6s %7s %9s %9s %6s\n", "level", "board",
                "new game", "repaint", "paint", "/rep.", "/paint", "release", "/rel.", "goal",
                "tick", "rel. area", "tick area", "missed");
    std::printf("%-12s %-11s %8s %8s %8s %6s %6s %8s %6s %6s %7s %9s %9s %6s\n", "", "", "us", "us",
                "us", "", "", "us", "", "", "us", "px", "px", "");
    bool allHold = true;
    for (const LevelResult& r : results) {
        char board[32];
        std::snprintf(board, sizeof board, "%dx%d/%d", r.across, r.down, r.mines);
        const double perRelease = r.newGame / r.release;
        char rel[32];
        char tick[32];
        std::snprintf(rel, sizeof rel, "%lld%s", r.releaseArea.pixels,
                      r.releaseArea.holds ? "" : "!");
        std::snprintf(tick, sizeof tick, "%lld%s", r.tickArea.pixels, r.tickArea.holds ? "" : "!");
        std::printf("%-12s %-11s %8.1f %8.1f %8.1f %6.2f %6.2f %8.1f %6.2f %6s %7.1f %9s %9s %6d\n",
                    r.name.c_str(), board, r.newGame, r.repaint, r.paint, r.ratio, r.paintRatio,
                    r.release, perRelease, verdict(perRelease <= newGameGoal), r.tick, rel, tick,
                    r.missedPaints);
        allHold = allHold && perRelease <= newGameGoal && r.releaseArea.holds && r.tickArea.holds &&
                  r.missedPaints == 0;
    }
    std::printf("(each to the pixels on the X server, from the event loop at rest after a full "
                "repaint of the view. new game: from F2 played into the server; release: from a "
                "right button's release over a cell, flag on and off; repaint: from a full "
                "repaint of the board's view asked for; tick: from a tick of the seconds; paint: "
                "the view painted into an image alone; /rep. and /paint: medians of new game / "
                "repaint and new game / paint over triples timed in turns; /rel.: new game / "
                "release, goal %.1f at this scale; areas: pixels repainted over all repetitions, "
                "'!' marks a repaint outside the allowed area; missed: timings whose pixels did "
                "not come)\n\n",
                newGameGoal);

    std::printf("Form_Load step by step, then parts of imageload (us):\n%-12s", "level");
    for (const auto& [name, time] : results.front().steps)
        std::printf(" %12s", name.c_str());
    std::printf("\n");
    for (const LevelResult& r : results) {
        std::printf("%-12s", r.name.c_str());
        for (const auto& [name, time] : r.steps)
            std::printf(" %12.1f", time);
        std::printf("\n");
    }
    std::printf("\n");

    for (const LevelResult& r : results) {
        std::printf("%-12s release repaints only the cell, the face and the mine digits: %s "
                    "(%lld px of %lld allowed)\n",
                    r.name.c_str(), verdict(r.releaseArea.holds), r.releaseArea.pixels,
                    r.releaseArea.allowedPixels);
        if (!r.releaseArea.detail.empty())
            std::printf("             %s\n", r.releaseArea.detail.c_str());
        std::printf("%-12s tick repaints only the three seconds digits: %s (%lld px of %lld "
                    "allowed)\n",
                    r.name.c_str(), verdict(r.tickArea.holds), r.tickArea.pixels,
                    r.tickArea.allowedPixels);
        if (!r.tickArea.detail.empty())
            std::printf("             %s\n", r.tickArea.detail.c_str());
    }
    std::printf("solved messages during the runs: %d\n\n", messages);

    if (startup)
        allHold = measureStartup(startupRuns) && allHold;
    std::printf("all goals: %s\n", allHold ? "hold" : "NOT all hold");
    return 0;
}

} // namespace

} // namespace fusefield::bench

int main(int argc, char* argv[]) {
    int reps = 200;
    int startupRuns = 21;
    bool startup = true;
    bool boards = true;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--reps" && k + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++k]));
        } else if (arg == "--startup-runs" && k + 1 < argc) {
            startupRuns = std::max(1, std::atoi(argv[++k]));
        } else if (arg == "--no-startup") {
            startup = false;
        } else if (arg == "--startup-only") {
            boards = false;
        } else if (arg == "--help") {
            std::printf("usage: %s [--reps N] [--startup-runs N] [--no-startup | --startup-only]\n"
                        "Run under a display (QT_QPA_PLATFORM=xcb with DISPLAY, or offscreen);\n"
                        "start-up is measured in private X servers of its own (Xvfb), without\n"
                        "a window manager, with openbox and with fluxbox.\n",
                        argv[0]);
            return 0;
        }
    }
    return fusefield::bench::runBenchmark(argc, argv, reps, startupRuns, boards, startup);
}
