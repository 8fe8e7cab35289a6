// The entry of the game: one application, one main window.
#include "app/program.h"
#include "window_system/platform.h"
#include "window_system/start_up.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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

} // namespace

int main(int argc, char* argv[]) {
    // A scale factor the toolkit derives from the screen (from Xft.dpi on X) is rounded to a
    // whole number, at which every picture pixel becomes a square block of device pixels, all
    // of one size. One the user sets stands as set: QT_SCALE_FACTOR is never rounded, and
    // QT_SCREEN_SCALE_FACTORS is rounded from Qt 6.8 on only. At a fractional factor each
    // picture pixel is still one solid block of its own colour, never smoothed, but one or two
    // device pixels across, so that dotted lines and LED segments come out uneven.
    Utf8Locale locale;
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    const bool ownList = fusefield::preferX11(argc, argv);
    fusefield::WithoutSessionManager withoutSessionManager;
    fusefield::StartupWatch startupWatch(argc, argv, ownList);
    QApplication app(argc, argv);
    startupWatch.end();
    locale.restore();
    withoutSessionManager.restore();
    // The choice was for the toolkit alone, not for anything the game might start.
    if (ownList)
        qunsetenv("QT_QPA_PLATFORM");
    if (!fusefield::screenCanShowColours())
        return 1;
    QApplication::setApplicationName(QStringLiteral("Fusefield"));
    QApplication::setApplicationVersion(QStringLiteral(FUSEFIELD_VERSION));
    // Lets the task bar find the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FUSEFIELD_APP_ID));
    fusefield::Program program;
    QApplication::setWindowIcon(program.images.programIcon());
    fusefield::DestroyedFromOutside destroyedFromOutside(program.form1);
    app.installNativeEventFilter(&destroyedFromOutside);
    const fusefield::KeyboardFocusCheck keyboardFocusCheck;
    program.start();
    return QApplication::exec();
}
