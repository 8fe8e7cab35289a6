// The game as its executable builds it, with one leak of its own planted on the way of every key
// press: the sanitizer run with an AT-SPI client attached must still fail on it, so the leaks
// that run forgives the toolkit hide none of the program's.
#include "app/program.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Each press drops the block of the press before.
void* volatile lastBlock = nullptr;

[[gnu::noinline]] void leakOnKeyPress() {
    lastBlock = new char[48];
}

class LeakOnKeys : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The exit key comes as a shortcut, asked about first; other keys come as presses.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            leakOnKeyPress();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    fusefield::Program program;
    program.start();
    // On the window and each widget in it, whichever has the focus.
    LeakOnKeys leak;
    program.form1.installEventFilter(&leak);
    for (QWidget* widget : program.form1.findChildren<QWidget*>())
        widget->installEventFilter(&leak);
    return QApplication::exec();
}
