// The benchmark program: speed of a new game, a paint, a right release and a tick on every
// level, the area each repaints, and start-up time and memory against a bare window.
#include "app/program.h"
#include "board_window/form1.h"
#include "images/image_set.h"
#include "puzzle/levels.h"
#include "puzzle/puzzle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QProcess>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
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

struct LevelResult {
    int level = 0;
    int across = 0;
    int down = 0;
    int mines = 0;
    double newGame = 0;
    double paint = 0;
    double ratio = 0; // median of the paired ratios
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

LevelResult measureLevel(Program& program, PaintRecorder& recorder, int level, int reps) {
    Form1& form1 = program.form1;
    program.puzzle.chooseLevel(level);
    program.form1.Form_Load();
    settle(300); // the window takes its new size and position

    LevelResult result;
    result.level = level;
    result.across = program.puzzle.module().across;
    result.down = program.puzzle.module().down;
    result.mines = program.puzzle.module().minecount;

    QImage image = windowImage(form1);
    const auto paint = [&] { form1.render(&image); };

    std::vector<double> newGames;
    std::vector<double> paints;
    for (int r = 0; r < reps; ++r) {
        newGames.push_back(timeOnce([&] {
            form1.Form_Load();
            paint();
        }));
        // What the window system asks for afterwards is not part of the measurement.
        QCoreApplication::processEvents();
        paints.push_back(timeOnce(paint));
    }
    result.newGame = median(newGames);
    result.paint = median(paints);
    // Each new game is paired with the paint that follows it, so that a stretch of a busy
    // machine slows both sides of a ratio alike.
    std::vector<double> ratios;
    for (std::size_t r = 0; r < newGames.size(); ++r)
        ratios.push_back(newGames[r] / paints[r]);
    result.ratio = median(ratios);

    // The start-up sequence step by step, on a fresh game each time.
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
            {"setElements", [&] { form1.view().setElements(form1.view().elements()); }},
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
// start, and resident memory, once the first paint event has been painted; then quits.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(long long spawnedAt) : spawnedAt_(spawnedAt) {}

    // Notes how far the start-up had come at a named point, for the report of the first frame.
    void mark(const char* name) {
        marks_ += std::string(" ") + name +
                  "_ms=" + std::to_string((monotonicNanoseconds() - spawnedAt_) / 1e6);
    }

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
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return true;
    }

private:
    long long spawnedAt_;
    bool done_ = false;
    std::string marks_;
};

void prepareApplication() {
    // As the game does: whole-number scale factors.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

int startupChild(int argc, char* argv[], const std::string& kind, long long spawnedAt) {
    prepareApplication();
    FirstFrame reporter(spawnedAt);
    reporter.mark("main");
    QApplication app(argc, argv);
    reporter.mark("app");
    if (kind == "game") {
        QApplication::setApplicationName(QStringLiteral("Fusefield"));
        Program program;
        reporter.mark("built");
        QApplication::setWindowIcon(program.images.programIcon());
        program.form1.view().installEventFilter(&reporter);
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

bool runChild(const QString& kind, StartupSample& sample) {
    QProcess child;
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

const char* levelName(int level) {
    return levelAt(level).name;
}

int runBenchmark(int argc, char* argv[], int reps, int startupRuns, bool startup) {
    prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fusefield"));

    Program program;
    // The largest board: a custom game of 37 x 27 cells, every one a mine.
    program.puzzle.setCustomFields([] { return CustomTexts{"37", "27", "999"}; });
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

    PaintRecorder recorder(program.form1, program.form1.view());
    // A short pass first, so that no level pays for caches that the first one fills.
    for (int level = 1; level <= levelCount; ++level)
        measureLevel(program, recorder, level, std::max(1, reps / 10));
    std::vector<LevelResult> results;
    for (int level = 1; level <= levelCount; ++level)
        results.push_back(measureLevel(program, recorder, level, reps));

    std::printf("%-12s %-11s %10s %9s %6s %7s %10s %11s %8s %9s\n", "level", "board", "new game",
                "paint", "ratio", "<=1.3", "release", "rel. area", "tick", "tick area");
    std::printf("%-12s %-11s %10s %9s %6s %7s %10s %11s %8s %9s\n", "", "", "us", "us", "", "",
                "us", "px", "us", "px");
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
        std::printf("%-12s %-11s %10.1f %9.1f %6.2f %7s %10.2f %11s %8.2f %9s\n",
                    levelName(r.level), board, r.newGame, r.paint, r.ratio, verdict(fast),
                    r.release, rel, r.tick, tick);
        allHold = allHold && fast && r.releaseArea.holds && r.tickArea.holds;
    }
    std::printf(
        "(ratio: median of new game / the paint measured right after it; areas: pixels "
        "repainted over all repetitions, '!' marks a repaint outside the allowed area)\n\n");

    std::printf("Form_Load step by step, then parts of imageload (us):\n%-12s", "level");
    for (const auto& [name, time] : results.front().steps)
        std::printf(" %12s", name.c_str());
    std::printf("\n");
    for (const LevelResult& r : results) {
        std::printf("%-12s", levelName(r.level));
        for (const auto& [name, time] : r.steps)
            std::printf(" %12.1f", time);
        std::printf("\n");
    }
    std::printf("\n");

    for (const LevelResult& r : results) {
        std::printf("%-12s release repaints only the cell, the face and the mine digits: %s "
                    "(%lld px of %lld allowed)\n",
                    levelName(r.level), verdict(r.releaseArea.holds), r.releaseArea.pixels,
                    r.releaseArea.allowedPixels);
        if (!r.releaseArea.detail.empty())
            std::printf("             %s\n", r.releaseArea.detail.c_str());
        std::printf("%-12s tick repaints only the three seconds digits: %s (%lld px of %lld "
                    "allowed)\n",
                    levelName(r.level), verdict(r.tickArea.holds), r.tickArea.pixels,
                    r.tickArea.allowedPixels);
        if (!r.tickArea.detail.empty())
            std::printf("             %s\n", r.tickArea.detail.c_str());
    }
    std::printf("solved messages during the runs: %d\n\n", messages);

    if (startup) {
        std::vector<StartupSample> game;
        std::vector<StartupSample> bare;
        StartupSample warm;
        // One of each first, so that neither pays for a cold page cache.
        runChild(QStringLiteral("game"), warm);
        runChild(QStringLiteral("bare"), warm);
        for (int r = 0; r < startupRuns; ++r) {
            // Alternate which goes first, so that neither always follows the other.
            for (int k = 0; k < 2; ++k) {
                const bool gameNow = (r + k) % 2 == 0;
                StartupSample sample;
                if (!runChild(gameNow ? QStringLiteral("game") : QStringLiteral("bare"), sample)) {
                    std::printf("a start-up child failed\n");
                    return 2;
                }
                (gameNow ? game : bare).push_back(sample);
            }
        }
        StartupSample g = summarise(game);
        StartupSample b = summarise(bare);
        std::printf("start-up to the first painted frame (%zu runs each, medians; ms from the "
                    "parent's spawn unless noted):\n",
                    game.size());
        std::printf("%-26s %8s %8s %8s %8s %11s %14s %9s %9s\n", "", "main()", "app", "built",
                    "started", "first frame", "(from start)", "PSS KiB", "RSS KiB");
        for (auto* row : {&g, &b}) {
            StartupSample& r = *row;
            std::printf("%-26s %8.2f %8.2f %8.2f %8.2f %11.2f %14.1f %9.0f %9.0f\n",
                        row == &g ? "game (Program, Beginner)" : "bare window 622x542",
                        r["main_ms"], r["app_ms"], r["built_ms"], r["started_ms"],
                        r["first_frame_ms"], r["since_start_ms"], r["pss_kb"], r["rss_kb"]);
        }
        const double timeRatio = g["first_frame_ms"] / b["first_frame_ms"];
        const double memoryRatio = g["pss_kb"] / b["pss_kb"];
        std::printf("start-up ratio %.3f (<= 1.1: %s), PSS ratio %.3f (<= 1.1: %s)\n\n", timeRatio,
                    verdict(timeRatio <= 1.1), memoryRatio, verdict(memoryRatio <= 1.1));
        allHold = allHold && timeRatio <= 1.1 && memoryRatio <= 1.1;
    }
    std::printf("all goals: %s\n", allHold ? "hold" : "NOT all hold");
    return 0;
}

} // namespace

} // namespace fusefield::bench

int main(int argc, char* argv[]) {
    int reps = 200;
    int startupRuns = 21;
    bool startup = true;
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
        } else if (arg == "--help") {
            std::printf("usage: %s [--reps N] [--startup-runs N] [--no-startup]\n"
                        "Run under a display (QT_QPA_PLATFORM=xcb with DISPLAY, or offscreen).\n",
                        argv[0]);
            return 0;
        }
    }
    return fusefield::bench::runBenchmark(argc, argv, reps, startupRuns, startup);
}
