// The entry of the game: one application, one main window.
#include "app/program.h"
#include "window_system/platform.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <langinfo.h>

namespace {

// The toolkit needs a locale whose characters are UTF-8. On one without (a login shell with no
// LANG has "C") it switches to one itself and says so in four lines on standard error, on every
// start. The program makes the same choice first, quietly: the locale's own language in UTF-8
// where it is installed, else C.UTF-8. The toolkit takes the locale from the environment, so the
// choice is put there (in LC_ALL when that is set, as it outranks the rest, else in LC_CTYPE)
// and taken back once the toolkit has set the locale, leaving nothing for what the game starts.
class Utf8Locale {
public:
    Utf8Locale() {
        std::setlocale(LC_ALL, "");
        const std::string_view codeset = nl_langinfo(CODESET);
        if (codeset == "UTF-8" || codeset == "utf8")
            return;
        std::string language = std::setlocale(LC_CTYPE, nullptr);
        language = language.substr(0, language.find_first_of(".@"));
        for (const std::string& name : {language + ".UTF-8", std::string("C.UTF-8")}) {
            if (std::setlocale(LC_CTYPE, name.c_str()) == nullptr)
                continue;
            const char* all = std::getenv("LC_ALL");
            variable_ = all != nullptr && *all != '\0' ? "LC_ALL" : "LC_CTYPE";
            if (const char* old = std::getenv(variable_))
                old_ = old;
            setenv(variable_, name.c_str(), 1);
            return;
        }
    }
    ~Utf8Locale() { restore(); }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

    void restore() {
        if (variable_ == nullptr)
            return;
        if (old_)
            setenv(variable_, old_->c_str(), 1);
        else
            unsetenv(variable_);
        variable_ = nullptr;
    }

private:
    const char* variable_ = nullptr;
    std::optional<std::string> old_;
};

// Without a display the toolkit warns that it could not connect, then aborts with advice to
// reinstall, which fixes nothing. While the application is made, its messages from that warning
// on are held back; if the fatal error follows, one line says what is wrong and the program ends
// with status 1. A message handler is a plain function, hence this state, used only then.
struct NoDisplayWatch {
    QtMessageHandler toolkit = nullptr;
    bool noConnection = false;
    QString display;
    struct Held {
        QtMsgType type;
        const char* category; // the toolkit's category names are string literals
        QString text;
    };
    std::vector<Held> held;
} watch;

void watchForNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QString noConnection = QStringLiteral("could not connect to display");
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
        text.startsWith(noConnection)) {
        watch.noConnection = true;
        watch.display = text.mid(noConnection.size()).trimmed();
    }
    if (!watch.noConnection) {
        watch.toolkit(type, context, text);
    } else if (type != QtFatalMsg) {
        watch.held.push_back({type, context.category, text});
    } else {
        const std::string line = watch.display.isEmpty()
                                     ? "fusefield: cannot open a display: DISPLAY is not set\n"
                                     : "fusefield: cannot open the display \"" +
                                           watch.display.toStdString() +
                                           "\": no display server runs there\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1); // nothing is saved, so nothing is lost by skipping the clean-up
    }
}

// Hands back what was held when the toolkit got past the missing connection after all (with
// another platform of a list, say). When the list was the program's own choice, trying X first
// is no news, and the complaints about the X platform that failed are left out.
void stopWatchingForNoDisplay(bool ownList) {
    qInstallMessageHandler(watch.toolkit);
    for (const NoDisplayWatch::Held& message : watch.held)
        if (!ownList || (qstrcmp(message.category, "qt.qpa.xcb") != 0 &&
                         qstrcmp(message.category, "qt.qpa.plugin") != 0))
            watch.toolkit(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                          message.text);
    watch = {};
}

} // namespace

int main(int argc, char* argv[]) {
    // Whole-number scale factors keep every picture pixel a clean square block.
    Utf8Locale locale;
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    fusefield::avoidSharedMemoryPaints();
    const bool ownList = fusefield::preferX11(argc, argv);
    watch.toolkit = qInstallMessageHandler(watchForNoDisplay);
    QApplication app(argc, argv);
    locale.restore();
    // The choice was for the toolkit alone, not for anything the game might start.
    if (ownList)
        qunsetenv("QT_QPA_PLATFORM");
    stopWatchingForNoDisplay(ownList);
    if (!fusefield::screenCanShowColours())
        return 1;
    QApplication::setApplicationName(QStringLiteral("Fusefield"));
    QApplication::setApplicationVersion(QStringLiteral(FUSEFIELD_VERSION));
    // Lets the task bar find the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FUSEFIELD_APP_ID));
    fusefield::Program program;
    QApplication::setWindowIcon(program.images.programIcon());
    fusefield::EndWhenDestroyed endWhenDestroyed(program.form1);
    app.installNativeEventFilter(&endWhenDestroyed);
    program.start();
    return QApplication::exec();
}
