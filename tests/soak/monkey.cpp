// The monkey: plays the generator's events on a whole program, and after each one holds the
// program to the invariants and to the account of what the events did.
#include "tests/soak/monkey.h"

#include "tests/soak/checks.h"
#include "tests/soak/event_generator.h"
#include "tests/soak/findings.h"
#include "tests/soak/invariants.h"
#include "tests/support/seeded_random.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <deque>

namespace fusefield::soak {

namespace {

// Plays seeded random events on a whole program until they run out or a rule breaks. For each
// event, run takes a step from the generator, logs it, carries it out through menu actions, mouse
// and key events or direct calls, and reports it to Checks, which keeps the account. Invariants
// then looks at the program's state and Checks at the account, and both write to one Findings. The
// generator looks at the game through the Scene that Monkey implements, so its picks depend on how
// the program has behaved so far.
bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// As a Scene it passes most questions on to Checks; only the frames are read from the real view.
class Monkey final : public Scene {
public:
    explicit Monkey(const MonkeyOptions& options);

    MonkeyReport run();

    BoardGeometry board() const override { return checks_.board(); }
    bool initialFace() const override { return checks_.initialFace(); }
    bool dialogShown() const override { return checks_.dialogShown(); }
    std::vector<QRect> frames() const override;
    bool flagged(int n) const override { return checks_.flagged(n); }
    bool mined(int n) const override { return checks_.mined(n); }

private:
    void perform(const Step& step);
    void mouse(QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint point);
    void press(const Step& step);
    void release(const Step& step);
    void tick();
    void edit(const Step& step);
    void ok(const Step& step);
    void cancel();
    void closeDialog();
    void dialogKey(const Step& step);
    void gameStarted();
    QLineEdit* field(int f);
    QPushButton* dialogButton(const char* name);

    MonkeyOptions options_;
    // Members are built in the order declared here. The program comes before the references into
    // it, the report and findings before the two checkers that hold on to them, and the generator
    // last, as it is given this object.
    Program program_;
    Form1& form1_;
    PlayControls& controls_;
    ElementView& view_;
    QAction* mnuNew_ = nullptr;
    QAction* mnuShow_ = nullptr;
    QAction* mnuHowTo_ = nullptr;
    std::array<QAction*, levelCount + 1> mnuGame_{}; // by level; 0 unused

    MonkeyReport report_;
    Findings findings_;
    Invariants invariants_;
    Checks checks_;
    EventGenerator events_;
    // Descriptions of the latest events, which go into the failure text.
    std::deque<std::string> recent_;
};

// The program's random numbers get a seed derived from the run's, so that the deals and the events
// do not draw the same sequence. Seed 0 at level 1, for example, gives 0xA5A5A5A6.
Monkey::Monkey(const MonkeyOptions& options)
    : options_(options),
      program_(std::make_unique<testing::SeededRandom<>>(
          (options.seed ^ 0xA5A5A5A5ULL) + static_cast<unsigned>(options.startLevel))),
      form1_(program_.form1), controls_(program_.controls), view_(program_.form1.view()),
      invariants_(program_, findings_), checks_(program_, findings_, report_),
      events_(options.seed, options.startLevel, *this) {
    // The handler returns at once, so nobody has to close a box. Invariants looks first, which
    // makes its finding the one kept if both object.
    controls_.setMessageBox([this](const QString& title, const QString& text) {
        invariants_.message(title, text);
        checks_.messageShown(title);
    });
    QObject::connect(&form1_, &Form1::gameStarted, [this] { checks_.gamesCounted(); });
    // findChild gives null for a name it does not find; run checks all these pointers before the
    // first use.
    mnuNew_ = form1_.findChild<QAction*>(QStringLiteral("mnuNew"));
    mnuShow_ = form1_.findChild<QAction*>(QStringLiteral("mnuShow"));
    mnuHowTo_ = form1_.findChild<QAction*>(QStringLiteral("mnuHowTo"));
    for (int k = 1; k <= levelCount; ++k)
        mnuGame_[static_cast<std::size_t>(k)] =
            form1_.findChild<QAction*>(QStringLiteral("mnuGame%1").arg(k));
}

std::vector<QRect> Monkey::frames() const {
    std::vector<QRect> found;
    for (const Element& e : view_.elements()) {
        if (e.kind == ElementKind::Frame)
            found.push_back(e.rect);
    }
    return found;
}

// In each case the program acts first and the account follows, so that the checks after the step
// compare two finished states.
void Monkey::perform(const Step& step) {
    switch (step.type) {
    case Step::Press:
    case Step::DClick:
        press(step);
        break;
    case Step::Release:
        release(step);
        break;
    case Step::Tick:
        tick();
        break;
    case Step::Ticks:
        // The counters and the clock are checked after each tick, so a fault in the middle of a
        // series is caught there and ends it.
        for (int i = 0; i < step.count && findings_.clean(); ++i) {
            tick();
            invariants_.counters();
            checks_.clock();
        }
        break;
    case Step::NewGame:
        mnuNew_->trigger();
        gameStarted();
        break;
    case Step::Show:
        mnuShow_->trigger();
        checks_.shown();
        break;
    case Step::Level:
        mnuGame_[static_cast<std::size_t>(step.count)]->trigger();
        // A choice that starts no game must skip gameStarted, or the old board would be checked as
        // if freshly dealt.
        if (checks_.levelChosen(step.count))
            gameStarted();
        break;
    case Step::HowTo:
        mnuHowTo_->trigger();
        checks_.howTo();
        break;
    case Step::Edit:
        edit(step);
        break;
    case Step::Ok:
        ok(step);
        break;
    case Step::Cancel:
        cancel();
        break;
    case Step::CloseDialog:
        closeDialog();
        break;
    case Step::DialogKey:
        dialogKey(step);
        break;
    // The generator replaces a solve with the clicks it stands for, so nothing is left to do here.
    case Step::Solve:
        break;
    }
}

void Monkey::mouse(QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint point) {
    // isNull is true only when both coordinates are 0; a point such as 0,5 goes through QTest like
    // the rest.
    if (!point.isNull()) {
        if (type == QEvent::MouseButtonRelease)
            QTest::mouseRelease(&view_, b, mods, point);
        else if (type == QEvent::MouseButtonDblClick)
            QTest::mouseDClick(&view_, b, mods, point);
        else
            QTest::mousePress(&view_, b, mods, point);
        return;
    }
    // QTest takes the point 0,0 for "the middle of the widget"; the corner pixel, where the
    // hidden template element lies, gets the same event built by hand.
    Qt::MouseButtons down;
    // The generator has already counted this step, so held() includes the button being pressed and
    // leaves out the one being released, as Qt expects of a mouse event's buttons.
    for (Qt::MouseButton h : events_.held())
        down |= h;
    QMouseEvent event(type, QPointF(point), view_.mapToGlobal(QPointF(point)), b, down, mods);
    // Marks the event as if it came from the window system, as QTest does for its own.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(&view_, &event);
}

// The target is worked out before the event is sent, because the press may change the face and
// with it the area that counts as hit.
void Monkey::press(const Step& step) {
    const Target t = board().hit(step.point, initialFace());
    mouse(step.type == Step::DClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
          step.button, step.modifiers, step.point);
    checks_.pressed(step.button, t);
}

void Monkey::release(const Step& step) {
    mouse(QEvent::MouseButtonRelease, step.button, step.modifiers, step.point);
    // Checks decides from its account whether this release starts a game; only then is the board
    // examined as a new one.
    if (checks_.released(step.button))
        gameStarted();
}

void Monkey::tick() {
    // The timer's tick reaches the window only while the timer runs.
    if (!checks_.timerRunning())
        return;
    // The handler is called directly, so a second of play needs no real waiting.
    form1_.Second_Timer();
    checks_.ticked();
}

// Null if there is no dialog or it lacks the field. f must be 0 to 2: the value 3, which stands
// for the dialog itself, would read past fieldNames.
QLineEdit* Monkey::field(int f) {
    const Form2* dialog = controls_.form2();
    return dialog == nullptr ? nullptr
                             : dialog->findChild<QLineEdit*>(QString::fromLatin1(fieldNames[f]));
}

QPushButton* Monkey::dialogButton(const char* name) {
    const Form2* dialog = controls_.form2();
    return dialog == nullptr ? nullptr : dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

void Monkey::edit(const Step& step) {
    QLineEdit* edit = field(step.count);
    if (edit == nullptr) {
        findings_.fail("the dialog has no field " + std::string(fieldNames[step.count]));
        return;
    }
    const QString& text = step.text.text;
    switch (step.how) {
    case 0:
        // Replaces the whole text without key events, so it also takes characters that cannot be
        // typed.
        edit->setText(text);
        break;
    case 1:
        // The first typed character replaces the selection. An empty text types nothing, so the
        // old text stays.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        break;
    default:
        // End puts the cursor behind the old text, so the new characters are appended.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, text);
        break;
    }
    // The field's actual text and its limit go along because a line edit cuts what is too long: of
    // 40000 digits only maxLength remain.
    checks_.edited(step.count, step.text, step.how, edit->text(), edit->maxLength());
}

// Each press of OK is taken to start a game, whatever the fields hold. The button is not touched
// after the click, which may close the dialog that owns it.
void Monkey::ok(const Step& step) {
    QPushButton* ok = dialogButton("OK");
    if (ok == nullptr) {
        findings_.fail("the dialog has no OK button");
        return;
    }
    if (step.how == 0)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(ok, Qt::Key_Space);
    checks_.okPressed();
    gameStarted();
}

void Monkey::cancel() {
    QPushButton* cancel = dialogButton("Cancel");
    if (cancel == nullptr) {
        findings_.fail("the dialog has no Cancel button");
        return;
    }
    QTest::mouseClick(cancel, Qt::LeftButton);
    checks_.cancelled();
}

void Monkey::closeDialog() {
    Form2* dialog = controls_.form2();
    if (dialog == nullptr) {
        findings_.fail("the dialog is gone although it was shown");
        return;
    }
    dialog->close();
    // Deferred deletions normally wait for the event loop. Delivering them here lets a closed
    // dialog really go before the account is updated, so the pointer must not be used any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    checks_.dialogClosed();
}

void Monkey::dialogKey(const Step& step) {
    Form2* dialog = controls_.form2();
    if (dialog == nullptr) {
        findings_.fail("the dialog is gone although it was shown");
        return;
    }
    // A count of 3 sends the key to the dialog itself. Checks is not told of the key, so the check
    // after the step expects an unchanged account.
    QWidget* to = step.count < 3 ? static_cast<QWidget*>(field(step.count)) : dialog;
    QTest::keyClick(to, step.key);
}

// The account moves to the new game before the board is examined.
void Monkey::gameStarted() {
    checks_.gameStarted();
    invariants_.newBoard();
}

MonkeyReport Monkey::run() {
    // Slot 0 of the level entries is never filled, so the search starts at 1.
    if (mnuNew_ == nullptr || mnuShow_ == nullptr || mnuHowTo_ == nullptr ||
        std::any_of(mnuGame_.begin() + 1, mnuGame_.end(), [](QAction* a) { return !a; })) {
        report_.failure = "a menu entry is missing";
        return report_;
    }
    program_.start();
    if (offscreen()) {
        // Let the window system expose the window once, the clock held meanwhile so that no
        // tick arrives; from then on the pending repaints can be run and read back.
        auto* second = form1_.findChild<QTimer*>(QStringLiteral("Second"));
        second->stop();
        if (!QTest::qWaitForWindowExposed(&form1_))
            findings_.fail("the main window was never exposed");
        second->start();
    }
    // The first game comes from start() and not from an event, so it has its own entry in the
    // account. The opening plan follows once that board has been checked.
    checks_.firstGame();
    invariants_.newBoard();
    events_.planStart();

    long long event = 1;
    for (; event <= options_.events && findings_.clean(); ++event) {
        const Step step = events_.next();
        std::string line(1, '#');
        line.append(std::to_string(event)).append(1, ' ');
        // Described before it is performed, since the step may change the board and the face that
        // the description refers to.
        line.append(describe(step, board(), initialFace()));
        recent_.push_back(std::move(line));
        if (recent_.size() > 12)
            recent_.pop_front();
        perform(step);
        // If the step itself broke a rule, the general checks are skipped; they could add nothing
        // to the first finding.
        if (findings_.clean()) {
            invariants_.check();
            checks_.check();
            if (event % 20 == 0 && invariants_.rendering())
                ++report_.renders;
        }
        // Set for a failing event too, so the failure text names the event that broke the rule. It
        // stays as it was if the start already failed.
        report_.events = event;
    }
    // One more comparison ends a clean run, whatever its length. If all comparisons succeed, 100
    // events give 5 in the loop and this one, so renders is 6.
    if (findings_.clean() && invariants_.rendering())
        ++report_.renders;
    // Tested afresh instead of in an else, because the last rendering may have found something
    // itself.
    if (!findings_.clean()) {
        std::string text = "event " + std::to_string(report_.events) + ": " + findings_.first() +
                           "\nlast events, oldest first:";
        for (const std::string& e : recent_)
            text += "\n  " + e;
        report_.failure = text;
    }
    return report_;
}

} // namespace

// Each call builds its own program and account and destroys them on return, so runs share nothing
// through the monkey.
MonkeyReport runMonkey(const MonkeyOptions& options) {
    Monkey monkey(options);
    return monkey.run();
}

} // namespace fusefield::soak
