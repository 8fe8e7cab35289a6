// The benchmark program: speed of a new game, a paint, a right release and a tick on every
// level, the area each repaints, and start-up time and memory against a bare window.
#include "app/program.h"
#include "board_window/form1.h"
#include "images/image_set.h"
#include "puzzle/levels.h"
#include "puzzle/puzzle.h"
#include "window_system/platform.h"
#include "window_system/start_up.h"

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
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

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
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fusefield::bench {

namespace {

using Clock = std::chrono::steady_clock;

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
        paints_ = 0;
    }
    void stop() { recording_ = false; }

    // Delivers what is pending, then waits briefly for a repaint that has been asked for.
    void flush() {
        const int before = paints_;
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        while (paints_ == before && timer.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }

    const QRegion& viewRegion() const { return viewRegion_; }
    const std::vector<std::string>& otherWidgets() const { return otherWidgets_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (recording_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == &window_) {
                ++paints_;
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                if (widget == &view_) {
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
    int paints_ = 0;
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
    double newGame = 0;
    double formLoad = 0;    // the new game's Form_Load alone
    double paintInGame = 0; // the new game's paint alone
    double paint = 0;       // a paint timed by itself
    double ratio = 0;       // median of the paired ratios new game / paint
    double release = 0;
    double tick = 0;
    RepaintCheck releaseArea;
    RepaintCheck tickArea;
    // Form_Load taken apart, for finding where a slow new game spends its time.
    std::vector<std::pair<std::string, double>> steps;
};

QRect boxRect(Form1& form1, int index) {
    return form1.view().element(form1.boxPosition(index)).rect;
}

QImage windowImage(Form1& form1) {
    const qreal ratio = form1.devicePixelRatioF();
    QImage image(form1.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Waits until the X server has carried out every request sent so far, such as copying the
// window's last repaint, so that it no longer works beside a measurement. Nothing to wait for
// on other platforms.
void syncWindowSystem() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface is there on every platform; only xcb has a connection behind it.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection != nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The state each timing of a new game or a paint starts from, the same for both: the one the
// running game starts every new game and every paint from, at rest. The event loop has just
// delivered everything pending, a full repaint of the window included (a new game asks for
// one, and so does this), the window system has carried it out, and nothing is left to do. So
// neither side is timed in caches that the other has just warmed, or beside the window
// system's work that the other left behind, as the paint used to be.
void quiesce(Form1& form1) {
    form1.update();
    QCoreApplication::processEvents();
    syncWindowSystem();
    QCoreApplication::processEvents();
}

LevelResult measureLevel(Program& program, PaintRecorder& recorder, const Board& board,
                         CustomTexts& customTexts, int reps) {
    Form1& form1 = program.form1;
    customTexts = board.custom;
    program.puzzle.chooseLevel(board.level);
    program.form1.Form_Load();
    settle(300); // the window takes its new size and position

    LevelResult result;
    result.name = levelAt(board.level).name;
    result.across = program.puzzle.module().across;
    result.down = program.puzzle.module().down;
    result.mines = program.puzzle.module().minecount;

    QImage image = windowImage(form1);
    const auto paint = [&] { form1.render(&image); };

    // A new game is Form_Load and then the full paint of the window it calls for; the paint
    // is the same paint of the same board into the same image. Each repetition times one of
    // each, each from quiesce(), in turns which goes first, and pairs them, so that a stretch
    // of a busy machine slows both sides of a ratio alike. The new game's own paint is timed
    // too: that it matches the paint timed by itself shows that the two run alike.
    std::vector<double> newGames;
    std::vector<double> formLoads;
    std::vector<double> paintsInGame;
    std::vector<double> paints;
    std::vector<double> ratios;
    for (int r = 0; r < reps; ++r) {
        double newGame = 0;
        double alone = 0;
        for (int turn = 0; turn < 2; ++turn) {
            quiesce(form1);
            if ((r + turn) % 2 == 0) {
                const auto start = Clock::now();
                form1.Form_Load();
                const auto loaded = Clock::now();
                paint();
                newGame = microsecondsSince(start);
                formLoads.push_back(
                    std::chrono::duration<double, std::micro>(loaded - start).count());
                paintsInGame.push_back(microsecondsSince(loaded));
            } else {
                alone = timeOnce(paint);
            }
        }
        newGames.push_back(newGame);
        paints.push_back(alone);
        ratios.push_back(newGame / alone);
    }
    result.newGame = median(newGames);
    result.formLoad = median(formLoads);
    result.paintInGame = median(paintsInGame);
    result.paint = median(paints);
    result.ratio = median(ratios);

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
            {"setElements", [&] { (void)form1.view().setElements(form1.view().elements()); }},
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

    // A right release on a cell in the middle of the board, flag on and off again.
    form1.Form_Load();
    form1.stopClock(); // no tick may paint into the release's area
    settle(200);
    const int n = program.puzzle.cellCount();
    const int cell = cellIndex(result.across / 2, result.down / 2, result.across);
    QRegion allowed = QRegion(boxRect(form1, cell));
    allowed += form1.view().element(form1.smilePosition()).rect;
    for (int j = 1; j <= 3; ++j)
        allowed += boxRect(form1, n + j);
    const int releaseReps = reps * 5;
    std::vector<double> releases;
    recorder.start();
    for (int r = 0; r < releaseReps; ++r) {
        releases.push_back(timeOnce([&] { program.controls.Box_MouseUp(cell, Qt::RightButton); }));
        recorder.flush();
    }
    recorder.stop();
    result.release = median(releases);
    result.releaseArea = judge(recorder, allowed, boxRect(form1, cell));

    // Ticks of the seconds counter, wrapped before it reaches 999 where it stops changing.
    QRegion digits;
    for (int j = 4; j <= 6; ++j)
        digits += boxRect(form1, n + j);
    std::vector<double> ticks;
    program.puzzle.resetSeconds();
    recorder.start();
    for (int r = 0; r < releaseReps; ++r) {
        if (program.puzzle.seconds() >= 990)
            program.puzzle.resetSeconds();
        ticks.push_back(timeOnce([&] { form1.Second_Timer(); }));
        recorder.flush();
    }
    recorder.stop();
    result.tick = median(ticks);
    result.tickArea = judge(recorder, digits, boxRect(form1, n + 6));
    return result;
}

// --- start-up, in a child process ---------------------------------------------------------

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds since this process started, by the kernel's own start time (clock-tick
// resolution, 10 ms on most systems).
double millisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 3 (state) is the first after the name; the start time is field 22.
    for (int k = 3; k <= 22 && (fields >> field); ++k) {
    }
    const double ticks = std::strtod(field.c_str(), nullptr);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1000.0 + boot.tv_nsec / 1e6;
    return nowMs - ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long long smapsRollup(const char* key) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(rollup, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atoll(line.c_str() + length + 1);
    }
    return -1;
}

// Reports the first frame of a widget: time from the parent's spawn, time from process
// start, and resident memory, once the first paint event has been painted. For the game it
// then waits a moment for the window manager's frame and reports where the framed window lies
// against the middle of the work area; then it quits.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(long long spawnedAt) : spawnedAt_(spawnedAt) {}

    // Notes how far the start-up had come at a named point, for the report of the first frame.
    void mark(const char* name) {
        marks_ += std::string(" ") + name +
                  "_ms=" + std::to_string((monotonicNanoseconds() - spawnedAt_) / 1e6);
    }
    void reportPlacementOf(QWidget* window) { window_ = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        done_ = true;
        // Let the widget paint first: the frame counts once it is drawn.
        watched->event(event);
        const double sinceSpawn = (monotonicNanoseconds() - spawnedAt_) / 1e6;
        const double sinceStart = millisecondsSinceProcessStart();
        std::printf("first_frame_ms=%.3f since_start_ms=%.1f pss_kb=%lld rss_kb=%lld%s\n",
                    sinceSpawn, sinceStart, smapsRollup("Pss"), smapsRollup("Rss"), marks_.c_str());
        std::fflush(stdout);
        if (window_ == nullptr) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return true;
        }
        // A window manager that tells its frame only after mapping has done so by now.
        QTimer::singleShot(300, qApp, [this] {
            const QRect frame = window_->frameGeometry();
            const QRect area = window_->screen()->availableGeometry();
            // Twice the distance of the centres, in whole pixels: half pixels stay exact.
            std::printf("centre_dx2=%d centre_dy2=%d frame_top=%d\n",
                        2 * frame.x() + frame.width() - (2 * area.x() + area.width()),
                        2 * frame.y() + frame.height() - (2 * area.y() + area.height()),
                        frame.top() - area.top());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return true;
    }

private:
    long long spawnedAt_;
    bool done_ = false;
    std::string marks_;
    QWidget* window_ = nullptr;
};

void prepareApplication() {
    // As the game does: whole-number scale factors.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

int startupChild(int argc, char* argv[], const std::string& kind, long long spawnedAt) {
    const bool game = kind == "game";
    prepareApplication();
    if (game)
        avoidSharedMemoryPaints();
    FirstFrame reporter(spawnedAt);
    reporter.mark("main");
    // As the game does: no session manager, and the watch over the toolkit's start.
    std::optional<WithoutSessionManager> withoutSessionManager;
    std::optional<StartupWatch> startupWatch;
    if (game) {
        withoutSessionManager.emplace();
        startupWatch.emplace(argc, argv, false);
    }
    QApplication app(argc, argv);
    if (game) {
        startupWatch->end();
        withoutSessionManager->restore();
    }
    reporter.mark("app");
    if (game) {
        // What the game's main does, in its order.
        if (!screenCanShowColours())
            return 1;
        QApplication::setApplicationName(QStringLiteral("Fusefield"));
        Program program;
        reporter.mark("built");
        QApplication::setWindowIcon(program.images.programIcon());
        DestroyedFromOutside destroyedFromOutside(program.form1);
        app.installNativeEventFilter(&destroyedFromOutside);
        program.form1.view().installEventFilter(&reporter);
        reporter.reportPlacementOf(&program.form1);
        program.start();
        reporter.mark("started");
        return QApplication::exec();
    }
    // The baseline: a main window with a menu bar and a fixed central widget of the largest
    // game window's size, nothing else.
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("New Game"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("How to Play"));
    auto* central = new QWidget;
    central->setFixedSize(622, 542);
    window.setCentralWidget(central);
    central->installEventFilter(&reporter);
    reporter.mark("built");
    window.show();
    reporter.mark("started");
    return QApplication::exec();
}

// What one child reported: every "name=value" of its line.
using StartupSample = std::map<std::string, double>;

bool runChild(const QString& kind, const QProcessEnvironment& environment, StartupSample& sample) {
    QProcess child;
    child.setProcessEnvironment(environment);
    const long long spawnedAt = monotonicNanoseconds();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--startup-child"), kind, QString::number(spawnedAt)});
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

    // Starts a window manager in its own empty home and waits until it manages the screen.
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
        if (!windowManager_.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!windowManagerRuns() && waited.elapsed() < 10000)
            QThread::msleep(20);
        // Let it finish setting up the screen (panels, work area) before anything is measured.
        QThread::msleep(500);
        return windowManagerRuns();
    }

    // Whether a window manager has put up its check window, and that window is still there.
    bool windowManagerRuns() const {
        const xcb_window_t check = windowProperty(root(), "_NET_SUPPORTING_WM_CHECK");
        return check != XCB_NONE && windowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check;
    }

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
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_NONE};
        std::free(reply);
        return atom;
    }
    // The first window of a WINDOW property, or none; none too for a window that is gone.
    xcb_window_t windowProperty(xcb_window_t window, const char* name) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, atom(name), XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t value = XCB_NONE;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
        std::free(reply);
        return value;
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
    std::printf("%-20s %9.2f %9.2f %6.3f %7s %9.2f %9.2f %8.0f %8.0f %6.3f %11s %+5.1f,%+5.1f\n",
                place.name.c_str(), g["first_frame_ms"], b["first_frame_ms"], timeRatio,
                verdict(timeRatio <= 1.1), g["started_ms"] - g["built_ms"],
                b["started_ms"] - b["built_ms"], g["pss_kb"], b["pss_kb"], memoryRatio,
                centred ? "yes" : "NO", worstX, worstY);
    return timeRatio <= 1.1 && centred && (!reportMemory || memoryRatio <= 1.1);
}

// The start-up rows: no window manager, openbox and fluxbox, each in a fresh private X server
// (or, without Xvfb, the one row of the display the benchmark runs on).
bool measureStartup(int runs) {
    std::printf("start-up to the first painted frame: the game (Program, Beginner) against a bare "
                "window of 622x542 with a menu bar; %d runs each in turns, medians, ms from the "
                "parent's spawn:\n",
                runs);
    std::printf("%-20s %9s %9s %6s %7s %9s %9s %8s %8s %6s %11s %11s\n", "where", "game", "bare",
                "ratio", "<=1.1", "game made", "bare made", "game PSS", "bare PSS", "PSS",
                "centred", "worst off");
    std::printf("%-20s %9s %9s %6s %7s %9s %9s %8s %8s %6s %11s %11s\n", "", "ms", "ms", "", "",
                "to shown", "to shown", "KiB", "KiB", "ratio", "(all runs)", "px x,y");
    const std::vector<StartupPlace> places = {
        {"no window manager", {}, {}},
        {"openbox", QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}},
        {"fluxbox", QStringLiteral("fluxbox"), {}},
    };
    bool holds = true;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("(no Xvfb: only the display the benchmark runs on)\n");
        return measureStartupIn({"this display", {}, {}}, QProcessEnvironment::systemEnvironment(),
                                runs, true);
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        holds = measureStartupIn(place, environment, runs, place.windowManager.isEmpty()) && holds;
    }
    std::printf("(made to shown: from the window built to show() returned, Form_Load and its "
                "centring included; centred: the framed window's centre within 1 px of the work "
                "area's, 300 ms after the first frame; worst off: the largest distance seen)\n\n");
    return holds;
}

int runBenchmark(int argc, char* argv[], int reps, int startupRuns, bool measureBoards,
                 bool startup) {
    prepareApplication();
    avoidSharedMemoryPaints(); // as the game does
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
    // A short pass first, so that no board pays for caches that the first one fills.
    for (const Board& board : boards)
        measureLevel(program, recorder, board, customTexts, std::max(1, reps / 10));
    std::vector<LevelResult> results;
    for (const Board& board : boards)
        results.push_back(measureLevel(program, recorder, board, customTexts, reps));

    std::printf("%-12s %-11s %9s %9s %9s %9s %6s %7s %8s %9s %7s %9s\n", "level", "board",
                "new game", "Form_Load", "its paint", "paint", "ratio", "<=1.3", "release",
                "rel. area", "tick", "tick area");
    std::printf("%-12s %-11s %9s %9s %9s %9s %6s %7s %8s %9s %7s %9s\n", "", "", "us", "us", "us",
                "us", "", "", "us", "px", "us", "px");
    bool allHold = true;
    for (const LevelResult& r : results) {
        char board[32];
        std::snprintf(board, sizeof board, "%dx%d/%d", r.across, r.down, r.mines);
        const bool fast = r.ratio <= 1.3;
        char rel[32];
        char tick[32];
        std::snprintf(rel, sizeof rel, "%lld%s", r.releaseArea.pixels,
                      r.releaseArea.holds ? "" : "!");
        std::snprintf(tick, sizeof tick, "%lld%s", r.tickArea.pixels, r.tickArea.holds ? "" : "!");
        std::printf("%-12s %-11s %9.1f %9.1f %9.1f %9.1f %6.2f %7s %8.2f %9s %7.2f %9s\n",
                    r.name.c_str(), board, r.newGame, r.formLoad, r.paintInGame, r.paint, r.ratio,
                    verdict(fast), r.release, rel, r.tick, tick);
        allHold = allHold && fast && r.releaseArea.holds && r.tickArea.holds;
    }
    std::printf("(new game: Form_Load and then the paint of the whole window, which is timed "
                "apart as \"its paint\"; paint: the same paint by itself; each from the event "
                "loop at rest after a full repaint of the window; ratio: median of new game / "
                "paint over pairs timed in turns; areas: pixels repainted over all repetitions, "
                "'!' marks a repaint outside the allowed area)\n\n");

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
        if (arg == "--startup-child" && k + 2 < argc)
            return fusefield::bench::startupChild(argc, argv, argv[k + 1], std::atoll(argv[k + 2]));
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
