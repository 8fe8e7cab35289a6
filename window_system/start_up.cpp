// The watch over the toolkit's start, and the start without a session manager.
#include "window_system/start_up.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <xcb/xcb.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fusefield {

namespace {

constexpr unsigned localDeadline = 5; // seconds
constexpr unsigned networkDeadline = 30;

// A message handler and a signal handler are plain functions, hence this state, used only
// while the application is made.
struct Watch {
    QtMessageHandler toolkit = nullptr;
    bool ownList = false;
    bool connected = false; // the toolkit's platform has started
    QString source;         // what named the platforms: QT_QPA_PLATFORM or -platform
    QStringList platforms;  // in the order the toolkit tries them
    qsizetype trying = 0;
    bool failing = false; // a platform has failed: messages are held from here on
    bool xFailed = false;
    QString display; // the X display the toolkit could not open, as it names it
    std::vector<std::pair<QString, std::string>> failures; // a platform and why it failed
    struct Held {
        QtMsgType type;
        const char* category; // the toolkit's category names are string literals
        QString text;
    };
    std::vector<Held> held;
    int realStderr = -1; // standard error while the libraries' writes to it are held back
    int heldStderr = -1;
} watch;

// The line for a deadline passed, by the platform being tried; read by the signal handler.
std::array<std::string, 2> silentLines;
volatile std::sig_atomic_t silentIndex = 0;
int deadlineStderr = STDERR_FILENO;

extern "C" void deadlinePassed(int) {
    const std::string& line = silentLines[static_cast<std::size_t>(silentIndex)];
    [[maybe_unused]] const ssize_t written = ::write(deadlineStderr, line.data(), line.size());
    _exit(1);
}

// A display on this machine: no host before the display number, "unix", or a socket's path.
bool localDisplay(const std::string& display) {
    const std::string host = display.substr(0, display.rfind(':'));
    return host.empty() || host == "unix" || host.front() == '/';
}

std::string silentLine(const QString& platform, const std::string& display, unsigned seconds) {
    const std::string waited = " but has not answered in " + std::to_string(seconds) + " seconds\n";
    if (platform == QLatin1String("xcb"))
        return "fusefield: cannot open the display \"" + display +
               "\": its server took the connection" + waited;
    return "fusefield: cannot start on the platform \"" + platform.toStdString() +
           "\": its display server took the connection" + waited;
}

void tryNextPlatform() {
    watch.failing = true;
    ++watch.trying;
    if (watch.trying < watch.platforms.size()) {
        const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
        silentLines[1] = silentLine(watch.platforms[watch.trying], display,
                                    localDisplay(display) ? localDeadline : networkDeadline);
        silentIndex = 1;
    }
}

// Puts standard error back where it was, and hands on what the libraries wrote meanwhile.
void releaseStderr(bool handOn) {
    if (watch.realStderr < 0)
        return;
    dup2(watch.realStderr, STDERR_FILENO);
    close(watch.realStderr);
    // The held descriptor shares its offset with the writes: it is read from the start.
    QFile held;
    if (handOn && lseek(watch.heldStderr, 0, SEEK_SET) == 0 &&
        held.open(watch.heldStderr, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        const QByteArray written = held.readAll();
        [[maybe_unused]] const ssize_t done =
            ::write(STDERR_FILENO, written.constData(), static_cast<std::size_t>(written.size()));
    }
    held.close();
    close(watch.heldStderr);
    watch.realStderr = watch.heldStderr = -1;
    deadlineStderr = STDERR_FILENO;
}

// Run by the toolkit as soon as its platform has started, connected to its display.
void connectedNow() {
    if (watch.connected || watch.toolkit == nullptr)
        return;
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
    watch.connected = true;
    // What X wrote when it refused is no news either when another of the program's own
    // platforms started.
    releaseStderr(!(watch.ownList && watch.xFailed));
}

struct Probe {
    bool connected = false;
    std::string refusal; // the server's reason, empty when no server answered
};

// A connection of the program's own to the display that the toolkit could not open: whether
// it is made, or else what the server said when it refused it (libxcb writes the server's reason
// to standard error).
Probe probe(const QString& display) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const int stderrNow = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    dup2(stderrNow, STDERR_FILENO);
    close(stderrNow);
    // Every writing end is closed by now, so the reading ends where the reason does.
    QFile pipe;
    QByteArray said;
    if (pipe.open(pipeEnds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        said = pipe.readAll();
    else
        close(pipeEnds[0]);
    pipe.close();
    return {connected, QString::fromLocal8Bit(said).simplified().toStdString()};
}

// Why the X platform failed, as the end of a line.
std::string whyNoX() {
    if (watch.display.isEmpty())
        return "cannot open a display: DISPLAY is not set";
    const std::string display = watch.display.toStdString();
    const Probe tried = probe(watch.display);
    if (tried.connected)
        return "cannot open the display \"" + display + "\": the toolkit's connection failed";
    const std::string& reason = tried.refusal;
    if (reason.empty())
        return "cannot open the display \"" + display + "\": no display server runs there";
    const QString said = QString::fromStdString(reason);
    const bool authorization = said.contains(QLatin1String("uthoriz")) ||
                               said.contains(QLatin1String("protocol")) ||
                               said.contains(QLatin1String("MIT-MAGIC-COOKIE"));
    return "cannot open the display \"" + display + "\": its server refused the connection (\"" +
           reason + "\")" +
           (authorization ? ": this user has no key to it, as after su or sudo, or XAUTHORITY "
                            "names the wrong file"
                          : "");
}

constexpr std::string_view missingPlatform = "the toolkit has no such platform";

// Whether a failure is the X platform's failure to connect, whose reason is found out later.
bool noXConnection(const std::pair<QString, std::string>& failure) {
    return failure.first == QLatin1String("xcb") && failure.second.empty();
}

// The one line for the toolkit's fatal error while the application is made.
std::string fatalLine(const QString& fatal) {
    if (watch.failures.empty())
        return "fusefield: the toolkit could not start: " +
               fatal.section(QLatin1Char('\n'), 0, 0).toStdString();
    const QString available = fatal.section(QStringLiteral("Available platform plugins are: "), 1)
                                  .section(QLatin1Char('\n'), 0, 0)
                                  .trimmed();
    const auto why = [&available](const std::pair<QString, std::string>& failure) {
        if (noXConnection(failure))
            return whyNoX();
        if (failure.second != missingPlatform || available.isEmpty())
            return failure.second;
        return failure.second + " (it has " +
               (available.endsWith(QLatin1Char('.')) ? available.chopped(1) : available)
                   .toStdString() +
               ")";
    };
    // The program's own list tries X first, and X is what the player needs to hear about.
    if (watch.ownList || watch.source.isEmpty()) {
        auto told = watch.failures.back();
        for (const auto& failure : watch.failures)
            if (failure.first == QLatin1String("xcb"))
                told = failure;
        if (noXConnection(told))
            return "fusefield: " + whyNoX();
        return "fusefield: cannot start on the platform \"" + told.first.toStdString() +
               "\": " + why(told);
    }
    const std::string source = watch.source.toStdString();
    if (watch.failures.size() == 1) {
        const auto& failure = watch.failures.front();
        if (noXConnection(failure))
            return "fusefield: " + whyNoX();
        return "fusefield: cannot start on the platform \"" + failure.first.toStdString() +
               "\" that " + source + " names: " + why(failure);
    }
    std::string line = "fusefield: cannot start on any platform that " + source + " names:";
    for (const auto& failure : watch.failures)
        line += (&failure == &watch.failures.front() ? " \"" : "; \"") +
                failure.first.toStdString() + "\": " + why(failure);
    return line;
}

// The platform a message of the plugin loader names: the text between the first two quotes.
QString quotedPlatform(const QString& text) {
    return text.section(QLatin1Char('"'), 1, 1);
}

void watchTheStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (watch.connected) {
        watch.toolkit(type, context, text);
        return;
    }
    // Where the login made no runtime folder (su - without a session, say), the toolkit takes
    // one of its own under the temporary folder and says so: a choice made, as for the locale,
    // and no news to the player.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR "
                                                              "not set, defaulting to")))
        return;
    const QString noConnection = QStringLiteral("could not connect to display");
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
        text.startsWith(noConnection)) {
        watch.xFailed = true;
        watch.display = text.mid(noConnection.size()).trimmed();
        watch.failures.emplace_back(QStringLiteral("xcb"), std::string());
    } else if (qstrcmp(context.category, "qt.qpa.plugin") == 0) {
        // Of any type: the toolkit tells some of these as information only.
        const QString platform = quotedPlatform(text);
        if (text.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
            watch.failures.emplace_back(platform, std::string(missingPlatform));
            tryNextPlatform();
        } else if (text.startsWith(QLatin1String("Could not load the Qt platform plugin"))) {
            // X's failure to connect is told just before, and recorded then.
            if (platform != QLatin1String("xcb") || !watch.xFailed)
                watch.failures.emplace_back(platform,
                                            platform.startsWith(QLatin1String("wayland"))
                                                ? "it could not connect to a Wayland compositor"
                                                : "it could not start");
            tryNextPlatform();
        }
    }
    if (type == QtFatalMsg) {
        alarm(0);
        releaseStderr(false);
        const std::string line = fatalLine(text) + '\n';
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1); // nothing is saved, so nothing is lost by skipping the clean-up
    }
    if (!watch.failing && !watch.xFailed)
        watch.toolkit(type, context, text);
    else
        watch.held.push_back({type, context.category, text});
}

} // namespace

StartupWatch::StartupWatch(int argc, char* argv[], bool ownList) {
    watch.ownList = ownList;
    QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (!platforms.isEmpty() && !ownList)
        watch.source = QStringLiteral("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) {
            platforms = QString::fromLocal8Bit(argv[i + 1]);
            watch.source = QStringLiteral("-platform");
        }
        if (qstrcmp(argv[i], "-display") == 0 || qstrcmp(argv[i], "--display") == 0)
            display = argv[i + 1];
    }
    // Each name may carry the platform's options after a colon.
    for (const QString& name : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        watch.platforms.append(name.section(QLatin1Char(':'), 0, 0));
    if (watch.platforms.isEmpty())
        watch.platforms.append(QStringLiteral("xcb"));
    const unsigned deadline = localDisplay(display) ? localDeadline : networkDeadline;
    silentLines[0] = silentLine(watch.platforms.front(), display, deadline);
    silentIndex = 0;

    // The libraries' own writes to standard error go to an unnamed file in memory meanwhile.
    // That takes two file descriptors while the toolkit starts; under a limit so low that the
    // toolkit itself runs short of them, they are left to it.
    rlimit descriptors{};
    const bool plenty = getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur >= 64;
    watch.heldStderr = plenty ? memfd_create("fusefield-start", MFD_CLOEXEC) : -1;
    if (watch.heldStderr >= 0)
        watch.realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (watch.realStderr >= 0 && dup2(watch.heldStderr, STDERR_FILENO) >= 0) {
        deadlineStderr = watch.realStderr;
    } else {
        if (watch.heldStderr >= 0)
            close(watch.heldStderr);
        if (watch.realStderr >= 0)
            close(watch.realStderr);
        watch.realStderr = watch.heldStderr = -1;
    }

    static bool routineAdded = false;
    if (!routineAdded)
        qAddPreRoutine(connectedNow);
    routineAdded = true;
    watch.toolkit = qInstallMessageHandler(watchTheStart);
    struct sigaction onDeadline = {};
    onDeadline.sa_handler = deadlinePassed;
    onDeadline.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &onDeadline, nullptr);
    alarm(deadline);
}

StartupWatch::~StartupWatch() {
    end();
}

void StartupWatch::end() {
    if (watch.toolkit == nullptr)
        return;
    connectedNow();
    qInstallMessageHandler(watch.toolkit);
    for (const Watch::Held& message : watch.held)
        if (!(watch.ownList && watch.xFailed) || (qstrcmp(message.category, "qt.qpa.xcb") != 0 &&
                                                  qstrcmp(message.category, "qt.qpa.plugin") != 0))
            watch.toolkit(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                          message.text);
    watch = {};
}

WithoutSessionManager::WithoutSessionManager() {
    if (const char* address = std::getenv("SESSION_MANAGER")) {
        address_ = address;
        unsetenv("SESSION_MANAGER");
    }
}

void WithoutSessionManager::restore() {
    if (address_)
        setenv("SESSION_MANAGER", address_->c_str(), 1);
    address_.reset();
}

} // namespace fusefield
