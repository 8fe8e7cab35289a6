// The monkey: random mouse, menu, timer and dialog events, and a model of what each must do.
#include "tests/soak/monkey.h"

#include "app/program.h"
#include "board_window/layout.h"
#include "board_window/led.h"
#include "tests/soak/field_texts.h"
#include "tests/support/messages.h"
#include "tests/support/seeded_random.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace fusefield::soak {

namespace {

using testing::howToText;
using testing::howToTitle;
using testing::SeededRandom;
using testing::solvedText;
using testing::solvedTitle;

enum class Kind { Nothing, Cell, Digit, Face, Frame };

struct Target {
    Kind kind = Kind::Nothing;
    int index = 0;
};

struct Step {
    enum Type {
        Press,
        DClick,
        Release,
        Tick,
        Ticks,
        NewGame,
        Show,
        Level,
        HowTo,
        Edit,
        Ok,
        Cancel,
        CloseDialog,
        DialogKey,
        Solve, // expands, when its turn comes, into the clicks that solve the board as it is then
    };
    Type type = Tick;
    Qt::MouseButton button = Qt::LeftButton;
    QPoint point;
    Qt::KeyboardModifiers modifiers;
    int count = 0; // ticks in a row, the level, or the field (0 Acr, 1 Dwn, 2 TM, 3 the dialog)
    // Edit: 0 sets the text, 1 selects all and types, 2 types after the text.
    // Ok: 0 clicks the button, 1 presses the space bar on it.
    int how = 0;
    FieldText text;
    Qt::Key key = Qt::Key_Escape;
};

struct Message {
    QString title;
    QString text;
    bool flagsEqualMines = false;
    bool timerRunning = false;
    int face = 0;
};

constexpr std::array<Qt::MouseButton, 3> buttons{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
constexpr std::array<const char*, 3> fieldNames{"Acr", "Dwn", "TM"};

struct Size {
    int across;
    int down;
    int mines;
};

constexpr std::array<Size, 4> presets{{{8, 5, 5}, {10, 10, 15}, {16, 16, 45}, {30, 16, 100}}};

const char* buttonName(Qt::MouseButton b) {
    return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
}

std::string quoted(const QString& text) {
    QString shown = text.size() > 24 ? text.left(24) + QStringLiteral("...") : text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    std::string s = "'" + shown.toStdString() + "'";
    if (text.size() > 24)
        s += " (" + std::to_string(text.size()) + " chars)";
    return s;
}

class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options)
        : options_(options), rng_(options.seed * 31 + static_cast<unsigned>(options.startLevel)),
          program_(std::make_unique<SeededRandom<>>((options.seed ^ 0xA5A5A5A5ULL) +
                                                    static_cast<unsigned>(options.startLevel))),
          form1_(program_.form1), controls_(program_.controls), puzzle_(program_.puzzle),
          view_(program_.form1.view()) {
        controls_.setMessageBox(
            [this](const QString& title, const QString& text) { recordMessage(title, text); });
        QObject::connect(&form1_, &Form1::levelApplied, [this](int) { ++gamesStarted_; });
        mnuNew_ = form1_.findChild<QAction*>(QStringLiteral("mnuNew"));
        mnuShow_ = form1_.findChild<QAction*>(QStringLiteral("mnuShow"));
        mnuHowTo_ = form1_.findChild<QAction*>(QStringLiteral("mnuHowTo"));
        for (int k = 1; k <= 5; ++k)
            mnuGame_[static_cast<std::size_t>(k)] =
                form1_.findChild<QAction*>(QStringLiteral("mnuGame%1").arg(k));
    }

    MonkeyReport run();

private:
    // --- event generation -------------------------------------------------------------------
    Step nextStep();
    Step randomStep();
    QPoint randomPoint();
    QPoint pointInCell(int n);
    Qt::KeyboardModifiers randomModifiers();
    int randomLevel();
    void planClick(Qt::MouseButton b, QPoint press, QPoint release);
    void planRelease();
    void planSolve();

    // --- performing events and the model's answer -------------------------------------------
    void perform(const Step& step);
    void mouse(QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint point);
    void pressed(Qt::MouseButton b, QPoint point, bool doubleClick, Qt::KeyboardModifiers mods);
    void released(Qt::MouseButton b, QPoint point, Qt::KeyboardModifiers mods);
    void tick();
    void level(int k);
    void show();
    void edit(const Step& step);
    void okPressed(const Step& step);
    void cancelPressed();
    void closeDialog();
    void dialogKey(const Step& step);
    void gameStarted();
    std::string describe(const Step& step);

    // --- the model ----------------------------------------------------------------------------
    Target hit(QPoint p) const;
    QRect digitRect(int j) const;
    int statePicture(int n) const;
    bool flagsEqualMines() const;
    int remaining() const { return startMines_ - flags_; }
    void recordMessage(const QString& title, const QString& text);
    std::optional<double> known(const QString& text) const;
    void remember(const QString& text, double value) { known_[text] = value; }
    QLineEdit* field(int f);
    QPushButton* dialogButton(const char* name);

    // --- the checks ---------------------------------------------------------------------------
    void fail(const std::string& what);
    template <typename... Args> void failf(const char* format, Args... args) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        fail(buffer);
    }
    void checkStart(const std::optional<Size>& expected, bool firstOfRun);
    void check(long long event);
    void checkCells();
    void checkCounters();
    void checkFaceAndMenus();
    void checkDialog();
    void checkElementsUnchanged();
    void checkRendering();

    MonkeyOptions options_;
    std::mt19937_64 rng_;
    Program program_;
    Form1& form1_;
    PlayControls& controls_;
    Puzzle& puzzle_;
    ElementView& view_;
    QAction* mnuNew_ = nullptr;
    QAction* mnuShow_ = nullptr;
    QAction* mnuHowTo_ = nullptr;
    std::array<QAction*, 6> mnuGame_{};

    std::deque<Step> plan_;
    std::deque<std::string> recent_;
    std::set<Qt::MouseButton> held_; // what the physical mouse holds down
    std::string problem_;
    long long event_ = 0;
    MonkeyReport report_;

    // The model of the game in play.
    int level_ = 0;
    int across_ = 0;
    int down_ = 0;
    int cells_ = 0;
    int startMines_ = 0;
    int flags_ = 0;
    std::vector<char> flag_;
    std::vector<char> mark_;
    std::vector<int> showMark_; // 402 or 404 while Show's mark is still drawn, else 0
    std::vector<char> mines_;
    std::vector<int> clues_;
    std::vector<QRect> elementRects_;
    int seconds_ = 0;
    bool timer_ = false;
    int face_ = initialFacePicture;
    bool faceMayBeSurprised_ = false; // a press on a digit may show 103 or leave the face
    std::map<Qt::MouseButton, Target> pressedOn_; // per button, as the board remembers it
    long long solvedExpected_ = 0;
    long long howToExpected_ = 0;
    long long gamesExpected_ = 0;
    long long gamesStarted_ = 0;
    std::vector<Message> messages_;
    long long solvedMessages_ = 0;
    long long howToMessages_ = 0;

    // The model of the dialog.
    bool dialogExists_ = false;
    bool dialogVisible_ = false;
    std::array<QString, 3> texts_;
    const Form2* fieldsOf_ = nullptr;
    std::array<QLineEdit*, 3> fields_{};
    std::unordered_map<QString, double> known_; // texts whose reading is settled
};

// --- event generation ---------------------------------------------------------------------

bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

int between(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool chance(std::mt19937_64& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}

QRect Monkey::digitRect(int j) const {
    return layout::digitRect(j, across_);
}

QPoint Monkey::pointInCell(int n) {
    const int x = (n - 1) % across_;
    const int y = (n - 1) / across_;
    const QRect cell = layout::cellRect(x, y);
    return {cell.x() + between(rng_, 0, 15), cell.y() + between(rng_, 0, 15)};
}

QPoint Monkey::randomPoint() {
    const int w = layout::clientSize(across_, down_).width();
    const int h = layout::clientSize(across_, down_).height();
    const int r = between(rng_, 0, 99);
    if (r < 45)
        return pointInCell(between(rng_, 1, cells_));
    if (r < 53) {
        const QRect d = digitRect(between(rng_, 1, 6));
        return {d.x() + between(rng_, 0, d.width() - 1), d.y() + between(rng_, 0, d.height() - 1)};
    }
    if (r < 56) {
        const int size = face_ == initialFacePicture ? 26 : 25;
        const QPoint face = layout::faceRect(across_).topLeft();
        return {face.x() + between(rng_, 0, size - 1), face.y() + between(rng_, 0, size - 1)};
    }
    if (r < 66) {
        // Somewhere on a frame piece or an LED panel; what lies on top decides who gets it.
        std::vector<QRect> frames;
        for (const Element& e : view_.elements()) {
            if (e.kind == ElementKind::Frame)
                frames.push_back(e.rect);
        }
        const QRect f = frames.at(
            static_cast<std::size_t>(between(rng_, 0, static_cast<int>(frames.size()) - 1)));
        return {f.x() + between(rng_, 0, f.width() - 1), f.y() + between(rng_, 0, f.height() - 1)};
    }
    if (r < 73) {
        // The window's edges and corners.
        switch (between(rng_, 0, 7)) {
        case 0:
            return {0, 0};
        case 1:
            return {w - 1, 0};
        case 2:
            return {0, h - 1};
        case 3:
            return {w - 1, h - 1};
        case 4:
            return {0, between(rng_, 0, h - 1)};
        case 5:
            return {w - 1, between(rng_, 0, h - 1)};
        case 6:
            return {between(rng_, 0, w - 1), 0};
        default:
            return {between(rng_, 0, w - 1), h - 1};
        }
    }
    if (r < 79) {
        // Outside every element: just beyond an edge, or far away.
        switch (between(rng_, 0, 4)) {
        case 0:
            return {between(rng_, -40, -1), between(rng_, -40, h + 40)};
        case 1:
            return {between(rng_, w, w + 40), between(rng_, -40, h + 40)};
        case 2:
            return {between(rng_, -40, w + 40), between(rng_, -40, -1)};
        case 3:
            return {between(rng_, -40, w + 40), between(rng_, h, h + 40)};
        default:
            return {between(rng_, -5000, 5000), between(rng_, -5000, 5000)};
        }
    }
    return {between(rng_, 0, w - 1), between(rng_, 0, h - 1)};
}

Qt::KeyboardModifiers Monkey::randomModifiers() {
    if (!chance(rng_, 0.1))
        return Qt::NoModifier;
    constexpr std::array<Qt::KeyboardModifier, 3> all{Qt::ShiftModifier, Qt::ControlModifier,
                                                      Qt::AltModifier};
    return all[static_cast<std::size_t>(between(rng_, 0, 2))];
}

int Monkey::randomLevel() {
    return chance(rng_, 0.6) ? options_.startLevel : between(rng_, 1, 5);
}

void Monkey::planClick(Qt::MouseButton b, QPoint press, QPoint release) {
    Step down;
    down.type = Step::Press;
    down.button = b;
    down.point = press;
    down.modifiers = randomModifiers();
    Step up = down;
    up.type = Step::Release;
    up.point = release;
    plan_.push_back(down);
    plan_.push_back(up);
}

void Monkey::planRelease() {
    for (Qt::MouseButton b : held_) {
        Step up;
        up.type = Step::Release;
        up.button = b;
        up.point = randomPoint();
        plan_.push_back(up);
    }
}

void Monkey::planSolve() {
    std::vector<int> wrong;
    for (int n = 1; n <= cells_; ++n) {
        if ((flag_[n] != 0) != (mines_[n] != 0))
            wrong.push_back(n);
    }
    std::shuffle(wrong.begin(), wrong.end(), rng_);
    std::deque<Step> clicks;
    std::swap(clicks, plan_);
    for (int n : wrong) {
        // A wrong flag may go with the left button, which runs no solution test.
        const Qt::MouseButton b =
            flag_[n] != 0 && chance(rng_, 0.3) ? Qt::LeftButton : Qt::RightButton;
        planClick(b, pointInCell(n), chance(rng_, 0.7) ? pointInCell(n) : randomPoint());
    }
    if (chance(rng_, 0.4)) {
        // Off and on again: the flags are right once more and the message comes again.
        const int n = between(rng_, 1, cells_);
        planClick(Qt::RightButton, pointInCell(n), pointInCell(n));
        planClick(Qt::RightButton, pointInCell(n), pointInCell(n));
    }
    plan_.insert(plan_.end(), clicks.begin(), clicks.end());
}

Step Monkey::nextStep() {
    while (true) {
        if (plan_.empty())
            return randomStep();
        Step step = plan_.front();
        plan_.pop_front();
        if (step.type != Step::Solve)
            return step;
        planSolve();
    }
}

Step Monkey::randomStep() {
    Step step;
    // Weights out of 645, and 145 more for the dialog's events while it is shown.
    const int r = between(rng_, 0, dialogVisible_ ? 789 : 644);
    const auto freeButton = [this]() -> std::optional<Qt::MouseButton> {
        std::vector<Qt::MouseButton> free;
        for (Qt::MouseButton b : buttons) {
            if (held_.count(b) == 0)
                free.push_back(b);
        }
        if (free.empty())
            return std::nullopt;
        return free[static_cast<std::size_t>(between(rng_, 0, static_cast<int>(free.size()) - 1))];
    };
    if (r < 250) {
        // Presses and releases one at a time, interleaved across the buttons.
        const std::optional<Qt::MouseButton> b = freeButton();
        const bool press = b && (held_.empty() || chance(rng_, 0.5));
        step.type = press ? Step::Press : Step::Release;
        if (press) {
            step.button = *b;
        } else {
            auto it = held_.begin();
            std::advance(it, between(rng_, 0, static_cast<int>(held_.size()) - 1));
            step.button = *it;
        }
        step.point = randomPoint();
        step.modifiers = randomModifiers();
        return step;
    }
    if (r < 290) {
        // A double click: press, release, the double-click press, release, on one spot.
        const std::optional<Qt::MouseButton> b = freeButton();
        if (!b)
            return randomStep();
        const QPoint p = randomPoint();
        planClick(*b, p, p);
        Step again;
        again.type = Step::DClick;
        again.button = *b;
        again.point = p;
        plan_.push_back(again);
        again.type = Step::Release;
        plan_.push_back(again);
        return nextStep();
    }
    if (r < 520) {
        // A click on a cell, released there or anywhere else.
        const std::optional<Qt::MouseButton> b = freeButton();
        if (!b)
            return randomStep();
        const int n = between(rng_, 1, cells_);
        const Qt::MouseButton pick = chance(rng_, 0.5)    ? Qt::RightButton
                                     : chance(rng_, 0.75) ? Qt::LeftButton
                                                          : Qt::MiddleButton;
        const Qt::MouseButton button = held_.count(pick) == 0 ? pick : *b;
        planClick(button, pointInCell(n), chance(rng_, 0.6) ? pointInCell(n) : randomPoint());
        return nextStep();
    }
    if (r < 600) {
        step.type = Step::Tick;
        return step;
    }
    if (r < 603) {
        step.type = Step::Ticks;
        step.count = chance(rng_, 0.5) ? between(rng_, 1, 100) : between(rng_, 900, 1500);
        return step;
    }
    if (r < 607) {
        step.type = Step::NewGame;
        return step;
    }
    if (r < 625) {
        step.type = Step::Show;
        return step;
    }
    if (r < 634) {
        step.type = Step::Level;
        step.count = randomLevel();
        return step;
    }
    if (r < 638) {
        step.type = Step::Level;
        step.count = 5;
        return step;
    }
    if (r < 641) {
        step.type = Step::HowTo;
        return step;
    }
    if (r < 645) {
        planRelease();
        Step solve;
        solve.type = Step::Solve;
        plan_.push_back(solve);
        return nextStep();
    }
    if (r < 725) {
        step.type = Step::Edit;
        step.count = between(rng_, 0, 2);
        step.text = randomFieldText(rng_, static_cast<Field>(step.count));
        const bool canType = typeable(step.text.text) && step.text.text.size() <= 40;
        const int r2 = canType ? between(rng_, 0, 9) : 0;
        step.how = r2 < 5 ? 0 : r2 < 9 ? 1 : 2;
        return step;
    }
    if (r < 750) {
        step.type = Step::Ok;
        step.how = chance(rng_, 0.8) ? 0 : 1;
        return step;
    }
    if (r < 765) {
        step.type = Step::Cancel;
        return step;
    }
    if (r < 775) {
        step.type = Step::CloseDialog;
        return step;
    }
    step.type = Step::DialogKey;
    constexpr std::array<Qt::Key, 3> keys{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter};
    step.key = keys[static_cast<std::size_t>(between(rng_, 0, 2))];
    step.count = between(rng_, 0, 3); // 0..2 a field, 3 the dialog itself
    return step;
}

// --- performing events ------------------------------------------------------------------------

Target Monkey::hit(QPoint p) const {
    // Drawing order from the front: the digits (a later one over an earlier one), the cells,
    // the face, then the frame and the panels.
    const QRect window(QPoint(0, 0), layout::clientSize(across_, down_));
    if (!window.contains(p))
        return {};
    for (int j = 6; j >= 1; --j) {
        if (digitRect(j).contains(p))
            return {Kind::Digit, cells_ + j};
    }
    const QRect board = layout::boardRect(across_, down_);
    if (board.contains(p)) {
        const QPoint at = p - board.topLeft();
        return {Kind::Cell, at.x() / layout::cellSide + across_ * (at.y() / layout::cellSide) + 1};
    }
    const int size = face_ == initialFacePicture ? 26 : 25;
    if (layout::faceRect(across_, size).contains(p))
        return {Kind::Face, 0};
    return {Kind::Frame, 0};
}

std::string Monkey::describe(const Step& step) {
    char buffer[200];
    const auto where = [this](QPoint p) {
        const Target t = hit(p);
        char out[80];
        const char* kind = t.kind == Kind::Cell    ? "cell"
                           : t.kind == Kind::Digit ? "digit"
                           : t.kind == Kind::Face  ? "face"
                           : t.kind == Kind::Frame ? "frame"
                                                   : "outside";
        if (t.kind == Kind::Cell || t.kind == Kind::Digit)
            std::snprintf(out, sizeof out, "(%d,%d) on %s %d", p.x(), p.y(), kind, t.index);
        else
            std::snprintf(out, sizeof out, "(%d,%d) on %s", p.x(), p.y(), kind);
        return std::string(out);
    };
    switch (step.type) {
    case Step::Press:
    case Step::DClick:
    case Step::Release:
        std::snprintf(buffer, sizeof buffer, "%s %s at %s%s",
                      step.type == Step::Press    ? "press"
                      : step.type == Step::DClick ? "double-click press"
                                                  : "release",
                      buttonName(step.button), where(step.point).c_str(),
                      step.modifiers != Qt::NoModifier ? " with a modifier" : "");
        return buffer;
    case Step::Tick:
        return "timer tick";
    case Step::Ticks:
        return std::to_string(step.count) + " timer ticks in a row";
    case Step::NewGame:
        return "Game > New Game";
    case Step::Show:
        return "Game > Show";
    case Step::Level:
        return "Game > level " + std::to_string(step.count);
    case Step::HowTo:
        return "Help > How to Play";
    case Step::Edit: {
        const char* how = step.how == 0   ? "set text"
                          : step.how == 1 ? "select all and type"
                                          : "type after the text";
        return std::string(how) + " " + quoted(step.text.text) + " in " +
               fieldNames[static_cast<std::size_t>(step.count)];
    }
    case Step::Ok:
        return step.how == 0 ? "click OK" : "space bar on OK";
    case Step::Cancel:
        return "click Cancel";
    case Step::CloseDialog:
        return "close the dialog with its close control";
    case Step::DialogKey:
        return std::string(step.key == Qt::Key_Escape   ? "Escape"
                           : step.key == Qt::Key_Return ? "Return"
                                                        : "Enter") +
               " in the dialog" +
               (step.count < 3 ? std::string(" field ") + fieldNames[step.count] : std::string());
    case Step::Solve:
        break;
    }
    return "?";
}

void Monkey::perform(const Step& step) {
    switch (step.type) {
    case Step::Press:
        pressed(step.button, step.point, false, step.modifiers);
        break;
    case Step::DClick:
        pressed(step.button, step.point, true, step.modifiers);
        break;
    case Step::Release:
        released(step.button, step.point, step.modifiers);
        break;
    case Step::Tick:
        tick();
        break;
    case Step::Ticks:
        for (int i = 0; i < step.count && problem_.empty(); ++i) {
            tick();
            checkCounters();
        }
        break;
    case Step::NewGame:
        mnuNew_->trigger();
        gameStarted();
        break;
    case Step::Show:
        show();
        break;
    case Step::Level:
        level(step.count);
        break;
    case Step::HowTo:
        mnuHowTo_->trigger();
        ++howToExpected_;
        break;
    case Step::Edit:
        edit(step);
        break;
    case Step::Ok:
        okPressed(step);
        break;
    case Step::Cancel:
        cancelPressed();
        break;
    case Step::CloseDialog:
        closeDialog();
        break;
    case Step::DialogKey:
        dialogKey(step);
        break;
    case Step::Solve:
        break;
    }
}

void Monkey::mouse(QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint point) {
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
    for (Qt::MouseButton h : held_)
        down |= h;
    QMouseEvent event(type, QPointF(point), view_.mapToGlobal(QPointF(point)), b, down, mods);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(&view_, &event);
}

void Monkey::pressed(Qt::MouseButton b, QPoint point, bool doubleClick,
                     Qt::KeyboardModifiers mods) {
    const Target t = hit(point);
    faceMayBeSurprised_ = false;
    held_.insert(b);
    mouse(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, b, mods, point);
    pressedOn_[b] = t;
    switch (t.kind) {
    case Kind::Cell:
        face_ = picture::surprised;
        break;
    case Kind::Digit:
        faceMayBeSurprised_ = true;
        break;
    case Kind::Face:
        face_ = picture::smilePressed;
        break;
    default:
        break;
    }
}

void Monkey::released(Qt::MouseButton b, QPoint point, Qt::KeyboardModifiers mods) {
    held_.erase(b);
    mouse(QEvent::MouseButtonRelease, b, mods, point);
    const auto it = pressedOn_.find(b);
    if (it == pressedOn_.end())
        return;
    const Target t = it->second;
    pressedOn_.erase(it);
    if (t.kind == Kind::Face) {
        gameStarted();
        return;
    }
    if (t.kind != Kind::Cell)
        return;
    const int n = t.index;
    face_ = picture::smile;
    if (b == Qt::RightButton) {
        flag_[n] = flag_[n] != 0 ? 0 : 1;
        flags_ += flag_[n] != 0 ? 1 : -1;
        showMark_[n] = 0;
        if (flagsEqualMines()) {
            ++solvedExpected_;
            ++report_.solves;
            face_ = picture::sunglasses;
            timer_ = false;
        }
    } else if (b == Qt::LeftButton) {
        if (flag_[n] != 0)
            --flags_;
        flag_[n] = 0;
        mark_[n] = mark_[n] != 0 ? 0 : 1;
        showMark_[n] = 0;
    }
}

void Monkey::tick() {
    // The timer's tick reaches the window only while the timer runs.
    if (!timer_)
        return;
    form1_.Second_Timer();
    seconds_ = std::min(seconds_ + 1, 999);
}

void Monkey::show() {
    mnuShow_->trigger();
    ++report_.shows;
    for (int n = 1; n <= cells_; ++n) {
        if (flag_[n] != 0 && mines_[n] == 0)
            showMark_[n] = picture::cross;
        if (flag_[n] == 0 && mines_[n] != 0)
            showMark_[n] = picture::mine;
    }
}

void Monkey::level(int k) {
    const bool existed = dialogExists_;
    mnuGame_[static_cast<std::size_t>(k)]->trigger();
    level_ = k;
    if (k <= 4) {
        gameStarted();
        return;
    }
    timer_ = false;
    if (!existed) {
        // A new dialog is filled from the values of this moment: the board's size and the
        // remaining-mines counter without its sign.
        dialogExists_ = true;
        texts_ = {QString::number(across_), QString::number(down_),
                  QString::number(std::abs(remaining()))};
        for (const QString& t : texts_)
            remember(t, t.toDouble());
    }
    dialogVisible_ = true;
}

QLineEdit* Monkey::field(int f) {
    const Form2* dialog = controls_.form2();
    if (dialog == nullptr)
        return nullptr;
    if (dialog != fieldsOf_) {
        fieldsOf_ = dialog;
        for (int i = 0; i < 3; ++i)
            fields_[static_cast<std::size_t>(i)] = dialog->findChild<QLineEdit*>(
                QString::fromLatin1(fieldNames[static_cast<std::size_t>(i)]));
    }
    return fields_.at(static_cast<std::size_t>(f));
}

QPushButton* Monkey::dialogButton(const char* name) {
    const Form2* dialog = controls_.form2();
    return dialog == nullptr ? nullptr : dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

void Monkey::edit(const Step& step) {
    QLineEdit* edit = field(step.count);
    if (edit == nullptr) {
        fail("the dialog has no field " + std::string(fieldNames[step.count]));
        return;
    }
    const QString& text = step.text.text;
    switch (step.how) {
    case 0:
        edit->setText(text);
        break;
    case 1:
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        break;
    default:
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, text);
        break;
    }
    const QString now = edit->text();
    ++report_.dialogTexts;
    if (step.how == 2) {
        // A full field takes no more characters.
        const QString expected =
            (texts_[static_cast<std::size_t>(step.count)] + text).left(edit->maxLength());
        if (now != expected)
            failf("typing after the text gave '%s', not '%s'", qPrintable(now.left(60)),
                  qPrintable(expected.left(60)));
    }
    if (now == text && step.text.value)
        remember(now, *step.text.value);
    texts_[static_cast<std::size_t>(step.count)] = now;
}

void Monkey::okPressed(const Step& step) {
    QPushButton* ok = dialogButton("OK");
    if (ok == nullptr) {
        fail("the dialog has no OK button");
        return;
    }
    if (step.how == 0)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(ok, Qt::Key_Space);
    dialogVisible_ = false;
    gameStarted();
}

void Monkey::cancelPressed() {
    QPushButton* cancel = dialogButton("Cancel");
    if (cancel == nullptr) {
        fail("the dialog has no Cancel button");
        return;
    }
    QTest::mouseClick(cancel, Qt::LeftButton);
    // What Cancel does to the dialog is the dialog's own choice; it must not touch the game.
    const Form2* dialog = controls_.form2();
    dialogExists_ = dialog != nullptr;
    dialogVisible_ = dialog != nullptr && dialog->isVisible();
    for (int f = 0; f < 3 && dialogExists_; ++f)
        texts_[static_cast<std::size_t>(f)] = field(f)->text();
}

void Monkey::closeDialog() {
    Form2* dialog = controls_.form2();
    if (dialog == nullptr) {
        fail("the dialog is gone although it was shown");
        return;
    }
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialogExists_ = false;
    dialogVisible_ = false;
    fieldsOf_ = nullptr;
    ++report_.dialogCloses;
}

void Monkey::dialogKey(const Step& step) {
    Form2* dialog = controls_.form2();
    if (dialog == nullptr) {
        fail("the dialog is gone although it was shown");
        return;
    }
    QWidget* to = step.count < 3 ? static_cast<QWidget*>(field(step.count)) : dialog;
    QTest::keyClick(to, step.key);
}

void Monkey::gameStarted() {
    // Values of the game that ends, which a newly created dialog would be filled from.
    const int oldAcross = across_;
    const int oldDown = down_;
    const int oldRemaining = remaining();
    ++gamesExpected_;
    std::optional<Size> expected;
    if (level_ >= 1 && level_ <= 4) {
        expected = presets[static_cast<std::size_t>(level_ - 1)];
    } else if (level_ == 5) {
        if (!dialogExists_) {
            // Created hidden, to be read.
            dialogExists_ = true;
            dialogVisible_ = false;
            texts_ = {QString::number(oldAcross), QString::number(oldDown),
                      QString::number(std::abs(oldRemaining))};
            for (const QString& t : texts_)
                remember(t, t.toDouble());
        }
        const std::optional<double> a = known(texts_[0]);
        const std::optional<double> d = known(texts_[1]);
        const std::optional<double> m = known(texts_[2]);
        if (a && d && m) {
            double across = *a;
            double down = *d;
            double mines = *m;
            if (across > 37)
                across = 37;
            if (across < 5)
                across = 8;
            if (down > 27)
                down = 27;
            if (down < 1)
                down = 1;
            if (mines > across * down)
                mines = across * down;
            if (mines < 1)
                mines = 1;
            expected =
                Size{static_cast<int>(across), static_cast<int>(down), static_cast<int>(mines)};
        }
    }
    checkStart(expected, false);
}

// --- the model ------------------------------------------------------------------------------

int Monkey::statePicture(int n) const {
    if (flag_[n] != 0)
        return picture::flag;
    const int clue = clues_[static_cast<std::size_t>(n)];
    return mark_[n] != 0 ? picture::yellowCell0 + clue : picture::cell0 + clue;
}

bool Monkey::flagsEqualMines() const {
    for (int n = 1; n <= cells_; ++n) {
        if ((flag_[n] != 0) != (mines_[n] != 0))
            return false;
    }
    return true;
}

std::optional<double> Monkey::known(const QString& text) const {
    const auto it = known_.find(text);
    if (it == known_.end())
        return std::nullopt;
    return it->second;
}

void Monkey::recordMessage(const QString& title, const QString& text) {
    Message m{title, text, true, form1_.Second().isActive(), 0};
    for (int n = 1; n <= puzzle_.cellCount(); ++n) {
        const auto slot = static_cast<std::size_t>(n);
        if (puzzle_.flagmap[slot] != puzzle_.minemap[slot])
            m.flagsEqualMines = false;
    }
    m.face = view_.element(form1_.smilePosition()).pictureId;
    messages_.push_back(m);
    if (title == solvedTitle)
        ++solvedMessages_;
    else
        ++howToMessages_;
}

// --- the checks -----------------------------------------------------------------------------

void Monkey::fail(const std::string& what) {
    if (problem_.empty())
        problem_ = what;
}

void Monkey::checkStart(const std::optional<Size>& expected, bool firstOfRun) {
    const Module1& m = puzzle_.module;
    const int a = m.across;
    const int d = m.down;
    const int n = a * d;
    if (a < 5 || a > 37 || d < 1 || d > 27 || n > 999 || m.minecount < 1 || m.minecount > n) {
        failf("a game started outside the limits: %d x %d with %d mines", a, d, m.minecount);
        return;
    }
    if (m.level != level_)
        failf("a game started at level %d, not %d", m.level, level_);
    if (expected &&
        (expected->across != a || expected->down != d || expected->mines != m.minecount))
        failf("level %d started %d x %d with %d mines, not %d x %d with %d", level_, a, d,
              m.minecount, expected->across, expected->down, expected->mines);
    if (firstOfRun && (a != 8 || d != 5 || m.minecount != 5 || m.level != 1))
        fail("the first game of the run is not a Beginner game");
    if (gamesStarted_ != gamesExpected_)
        failf("%lld games started where %lld were expected", gamesStarted_, gamesExpected_);
    gamesStarted_ = gamesExpected_;

    across_ = a;
    down_ = d;
    cells_ = n;
    startMines_ = m.minecount;
    flags_ = 0;
    flag_.assign(static_cast<std::size_t>(n) + 1, 0);
    mark_.assign(static_cast<std::size_t>(n) + 1, 0);
    showMark_.assign(static_cast<std::size_t>(n) + 1, 0);
    mines_.assign(static_cast<std::size_t>(n) + 1, 0);
    clues_.assign(static_cast<std::size_t>(n) + 1, 0);
    seconds_ = 0;
    timer_ = true;
    face_ = initialFacePicture;
    faceMayBeSurprised_ = false;
    pressedOn_.clear();
    ++report_.games;
    ++report_.gamesAtLevel[static_cast<std::size_t>(level_)];
    report_.largestBoard = std::max(report_.largestBoard, n);

    // The board itself: the mines, the true clues, nothing flagged or highlighted.
    int mines = 0;
    for (int t = 1; t <= n; ++t) {
        const auto slot = static_cast<std::size_t>(t);
        mines_[slot] = puzzle_.minemap[slot] ? 1 : 0;
        clues_[slot] = puzzle_.cluemap[slot];
        mines += mines_[slot];
        if (puzzle_.flagmap[slot] || puzzle_.markmap[slot] != 0)
            failf("cell %d starts flagged or highlighted", t);
    }
    if (mines != startMines_)
        failf("%d mines were placed for a count of %d", mines, startMines_);
    for (int x = 0; x < a; ++x) {
        for (int y = 0; y < d; ++y) {
            const int t = x + a * y + 1;
            const int clue = clues_[static_cast<std::size_t>(t)];
            if (clue < 0 || clue > 8) {
                failf("cell %d shows the number %d", t, clue);
                continue;
            }
            if (mines_[static_cast<std::size_t>(t)] != 0)
                continue;
            int around = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx != 0 || dy != 0) && nx >= 0 && nx < a && ny >= 0 && ny < d)
                        around += mines_[static_cast<std::size_t>(nx + a * ny + 1)];
                }
            }
            if (clue != around)
                failf("safe cell %d (column %d, row %d) shows %d with %d mines around it", t, x, y,
                      clue, around);
        }
    }

    // The layout of the new board.
    const QSize client = layout::clientSize(a, d);
    if (view_.size() != client)
        failf("the board of %d x %d cells is %d x %d pixels, not %d x %d", a, d, view_.width(),
              view_.height(), client.width(), client.height());
    const QRect area(QPoint(0, 0), client);
    elementRects_.clear();
    for (const Element& e : view_.elements()) {
        elementRects_.push_back(e.rect);
        if (e.visible && !area.contains(e.rect))
            failf("element %s(%d) at %d,%d %dx%d lies outside the window", qPrintable(e.name),
                  e.index, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height());
    }
    for (int x = 0; x < a; ++x) {
        for (int y = 0; y < d; ++y) {
            const int t = x + a * y + 1;
            const Element& e = view_.element(form1_.boxPosition(t));
            if (e.rect != layout::cellRect(x, y) || !e.visible ||
                e.pictureId != picture::cell0 + clues_[static_cast<std::size_t>(t)])
                failf("cell %d does not start as a plain number in its place", t);
        }
    }
    for (int j = 1; j <= 6; ++j) {
        const Element& e = view_.element(form1_.boxPosition(n + j));
        if (e.rect != digitRect(j) || !e.visible)
            failf("LED digit %d is not in its place", j);
    }
    const Element& face = view_.element(form1_.smilePosition());
    if (face.rect != layout::faceRect(a) || face.pictureId != initialFacePicture)
        fail("the face does not start as the initial face in its place");
}

void Monkey::checkCells() {
    const auto& elements = view_.elements();
    for (int n = 1; n <= cells_; ++n) {
        const auto slot = static_cast<std::size_t>(n);
        if (puzzle_.flagmap[slot] != (flag_[slot] != 0) ||
            puzzle_.markmap[slot] != (mark_[slot] != 0 ? -1 : 0)) {
            failf("cell %d is %s and %s; it should be %s and %s", n,
                  puzzle_.flagmap[slot] ? "flagged" : "unflagged",
                  puzzle_.markmap[slot] == 0    ? "plain"
                  : puzzle_.markmap[slot] == -1 ? "highlighted"
                                                : "marked with a stray value",
                  flag_[slot] != 0 ? "flagged" : "unflagged",
                  mark_[slot] != 0 ? "highlighted" : "plain");
            return;
        }
        const int state = statePicture(n);
        const int expected = showMark_[slot] != 0 ? showMark_[slot] : state;
        if (puzzle_.cellPicture(n) != expected) {
            failf("cellPicture(%d) is %d; the cell's state calls for %d", n, puzzle_.cellPicture(n),
                  expected);
            return;
        }
        const int shown = elements[static_cast<std::size_t>(form1_.boxPosition(n))].pictureId;
        if (shown != expected) {
            failf("cell %d shows picture %d, not %d%s", n, shown, expected,
                  showMark_[slot] != 0 ? " (Show's mark)" : "");
            return;
        }
    }
}

void Monkey::checkCounters() {
    const int left = remaining();
    if (puzzle_.module.minecount != left)
        failf("the remaining-mines count is %d; %d mines less %d flags is %d",
              puzzle_.module.minecount, startMines_, flags_, left);
    // Counts of 0..999 are plain digits; below 0 the counter's own rule decides.
    const std::array<int, 3> mines =
        left >= 0
            ? std::array<int, 3>{picture::digit0 + left / 100, picture::digit0 + left / 10 % 10,
                                 picture::digit0 + left % 10}
            : ledPictures(left);
    for (int j = 0; j < 3; ++j) {
        const int shown = form1_.boxPicture(cells_ + 1 + j);
        if (shown != mines[static_cast<std::size_t>(j)])
            failf("mine counter digit %d shows %d for a count of %d", j + 1, shown, left);
    }
    if (puzzle_.seconds != seconds_ || seconds_ < 0 || seconds_ > 999)
        failf("seconds is %d, not %d", puzzle_.seconds, seconds_);
    const std::array<int, 3> secs{picture::digit0 + seconds_ / 100,
                                  picture::digit0 + seconds_ / 10 % 10,
                                  picture::digit0 + seconds_ % 10};
    for (int j = 0; j < 3; ++j) {
        const int shown = form1_.boxPicture(cells_ + 4 + j);
        if (shown != secs[static_cast<std::size_t>(j)])
            failf("seconds digit %d shows %d at %d seconds", j + 1, shown, seconds_);
    }
    if (form1_.Second().isActive() != timer_)
        fail(timer_ ? "the Second timer has stopped" : "the Second timer runs");
}

void Monkey::checkFaceAndMenus() {
    const Element& face = view_.element(form1_.smilePosition());
    if (faceMayBeSurprised_ && face.pictureId == picture::surprised)
        face_ = picture::surprised;
    faceMayBeSurprised_ = false;
    if (face.pictureId != face_)
        failf("the face shows %d, not %d", face.pictureId, face_);
    const int size = face_ == initialFacePicture ? 26 : 25;
    if (face.rect != layout::faceRect(across_, size) || !face.visible)
        failf("the face lies at %d,%d %dx%d", face.rect.x(), face.rect.y(), face.rect.width(),
              face.rect.height());
    if (view_.element(form1_.boxPosition(0)).visible)
        fail("Box(0) is visible");
    if (puzzle_.module.level != level_)
        failf("level is %d, not %d", puzzle_.module.level, level_);
    for (int k = 1; k <= 5; ++k) {
        if (mnuGame_[static_cast<std::size_t>(k)]->isChecked() != (k == level_))
            failf("level entry %d is %schecked at level %d", k,
                  mnuGame_[static_cast<std::size_t>(k)]->isChecked() ? "" : "not ", level_);
    }
    if (gamesStarted_ != gamesExpected_)
        failf("%lld games started where %lld were expected", gamesStarted_, gamesExpected_);
    if (solvedMessages_ != solvedExpected_)
        failf("%lld solved messages for %lld solves", solvedMessages_, solvedExpected_);
    if (howToMessages_ != howToExpected_)
        failf("%lld How to Play messages for %lld commands", howToMessages_, howToExpected_);
    for (const Message& m : messages_) {
        if (m.title == solvedTitle) {
            if (m.text != solvedText)
                fail("the solved message has the wrong text");
            if (!m.flagsEqualMines)
                fail("the solved message came while the flags were not the mines");
            if (m.timerRunning)
                fail("the solved message came while the clock still ran");
            if (m.face != picture::sunglasses)
                failf("the solved message came with face %d", m.face);
        } else if (m.title != howToTitle || m.text != howToText) {
            failf("a message titled '%s' was shown", qPrintable(m.title));
        }
    }
    messages_.clear();
    if (!form1_.isVisible())
        fail("the main window is not shown");
}

void Monkey::checkDialog() {
    Form2* dialog = controls_.form2();
    if ((dialog != nullptr) != dialogExists_) {
        fail(dialogExists_ ? "the dialog is gone" : "a dialog exists that nothing created");
        return;
    }
    if (dialog == nullptr)
        return;
    if (dialog->isVisible() != dialogVisible_)
        fail(dialogVisible_ ? "the dialog is hidden" : "the dialog is shown");
    for (int f = 0; f < 3; ++f) {
        QLineEdit* edit = field(f);
        if (edit == nullptr) {
            fail("a field of the dialog is missing");
            return;
        }
        if (edit->text() != texts_[static_cast<std::size_t>(f)])
            failf("field %s holds '%s', not '%s'", fieldNames[static_cast<std::size_t>(f)],
                  qPrintable(edit->text().left(40)),
                  qPrintable(texts_[static_cast<std::size_t>(f)].left(40)));
    }
}

void Monkey::checkElementsUnchanged() {
    const auto& elements = view_.elements();
    if (elements.size() != elementRects_.size()) {
        fail("elements were added or removed during a game");
        return;
    }
    const int smile = form1_.smilePosition();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (static_cast<int>(i) != smile && elements[i].rect != elementRects_[i])
            failf("element %s(%d) moved or changed its size during a game",
                  qPrintable(elements[i].name), elements[i].index);
    }
    for (int n = 1; n <= cells_; ++n) {
        const auto slot = static_cast<std::size_t>(n);
        if (puzzle_.cluemap[slot] != clues_[slot] || puzzle_.minemap[slot] != (mines_[slot] != 0))
            failf("cell %d's number or mine changed during the game", n);
    }
}

void Monkey::checkRendering() {
    // The board painted afresh must show every element's picture; and what the window shows
    // after the pending repaints (its backing store, where no other window can cover it) must
    // equal that fresh painting, or a picture change repainted the wrong place.
    const QImage shot = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.size() != view_.size()) {
        failf("the board paints as %d x %d pixels", shot.width(), shot.height());
        return;
    }
    if (offscreen()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const QPoint origin = view_.mapTo(&form1_, QPoint(0, 0));
        const QImage shown =
            form1_.screen()
                ->grabWindow(form1_.winId(), origin.x(), origin.y(), view_.width(), view_.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (shown.size() != shot.size()) {
            failf("the window reads back as %d x %d pixels", shown.width(), shown.height());
            return;
        }
        for (int y = 0; y < shot.height(); ++y) {
            const auto* painted = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            const auto* onScreen = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                if (painted[x] != onScreen[x]) {
                    failf("the window shows a stale pixel at %d,%d", x, y);
                    return;
                }
            }
        }
    }
    ++report_.renders;
    const ImageSet& images = form1_.images();
    const auto compare = [&](const QImage& picture, QPoint at, const char* what, int index) {
        const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (shot.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y)) {
                    failf("%s %d is drawn wrong at pixel %d,%d", what, index, x, y);
                    return;
                }
            }
        }
    };
    for (int n = 1; n <= cells_ && problem_.empty(); ++n) {
        const Element& e = view_.element(form1_.boxPosition(n));
        compare(images.image(e.pictureId), e.rect.topLeft(), "cell", n);
    }
    // On narrow boards the digits overlap the face and each other; compare them where not.
    if (across_ >= 8) {
        for (int j = 1; j <= 6 && problem_.empty(); ++j) {
            const Element& e = view_.element(form1_.boxPosition(cells_ + j));
            compare(images.image(e.pictureId), e.rect.topLeft(), "LED digit", j);
        }
        const Element& face = view_.element(form1_.smilePosition());
        compare(face.pictureId == initialFacePicture ? images.initialFaceImage()
                                                     : images.image(face.pictureId),
                face.rect.topLeft(), "face picture", face.pictureId);
    }
}

void Monkey::check(long long event) {
    checkCells();
    checkCounters();
    checkFaceAndMenus();
    checkDialog();
    checkElementsUnchanged();
    if (event % 20 == 0)
        checkRendering();
}

MonkeyReport Monkey::run() {
    if (mnuNew_ == nullptr || mnuShow_ == nullptr || mnuHowTo_ == nullptr ||
        std::any_of(mnuGame_.begin() + 1, mnuGame_.end(), [](QAction* a) { return !a; })) {
        report_.failure = "a menu entry is missing";
        return report_;
    }
    program_.start();
    if (offscreen()) {
        // Let the window system expose the window once, the clock held meanwhile so that no
        // tick arrives; from then on the pending repaints can be run and read back.
        form1_.Second().stop();
        if (!QTest::qWaitForWindowExposed(&form1_))
            fail("the main window was never exposed");
        form1_.Second().start();
    }
    ++gamesExpected_;
    level_ = 1;
    checkStart(std::nullopt, true);

    // Go to the run's level the way a player would.
    if (options_.startLevel >= 2 && options_.startLevel <= 4) {
        Step step;
        step.type = Step::Level;
        step.count = options_.startLevel;
        plan_.push_back(step);
    } else if (options_.startLevel == 5) {
        Step step;
        step.type = Step::Level;
        step.count = 5;
        plan_.push_back(step);
        for (int f = 0; f < 3; ++f) {
            Step text;
            text.type = Step::Edit;
            text.count = f;
            const int v = f == 0 ? between(rng_, 5, 37) : f == 1 ? between(rng_, 1, 27) : 999;
            text.text = {QString::number(v), static_cast<double>(v)};
            plan_.push_back(text);
        }
        Step ok;
        ok.type = Step::Ok;
        plan_.push_back(ok);
    }

    for (event_ = 1; event_ <= options_.events && problem_.empty(); ++event_) {
        const Step step = nextStep();
        recent_.push_back("#" + std::to_string(event_) + " " + describe(step));
        if (recent_.size() > 12)
            recent_.pop_front();
        perform(step);
        if (problem_.empty())
            check(event_);
        report_.events = event_;
    }
    if (problem_.empty())
        checkRendering();
    if (!problem_.empty()) {
        std::string text = "event " + std::to_string(report_.events) + ": " + problem_ +
                           "\nlast events, oldest first:";
        for (const std::string& e : recent_)
            text += "\n  " + e;
        report_.failure = text;
    }
    return report_;
}

} // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) {
    Monkey monkey(options);
    return monkey.run();
}

} // namespace fusefield::soak
