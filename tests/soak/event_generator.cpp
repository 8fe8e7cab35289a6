// How the soak test's player picks its events: weights, places to click, and planned sequences.
#include "tests/soak/event_generator.h"

#include "puzzle/levels.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace fusefield::soak {

namespace {

// Turns a seed into a stream of player steps that the same build can repeat. next() hands out one
// step at a time, from the front of the plan if there is one and otherwise from randomStep(),
// which may itself plan a sequence and return its first step. The set of held buttons changes as
// steps are handed out, not when they are planned, so random choices fit what the player is
// holding. A Solve step is a marker that is replaced by clicks worked out from the scene at that
// moment. describe() puts a step into words.
constexpr std::array<Qt::MouseButton, 3> buttons{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

const char* buttonName(Qt::MouseButton b) {
    return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
}

std::string quoted(const QString& text) {
    // The text is cut before line breaks and tabs are escaped, so an escape is not split. A text
    // of 30 characters shows its first 24, three dots and its full length.
    QString shown = text.size() > 24 ? text.left(24) + QStringLiteral("...") : text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
    std::string s(1, '\'');
    s.append(shown.toStdString()).append(1, '\'');
    if (text.size() > 24)
        s.append(" (").append(std::to_string(text.size())).append(" chars)");
    return s;
}

} // namespace

EventGenerator::EventGenerator(std::uint64_t seed, int startLevel, const Scene& scene)
    : rng_(seed * 31 + static_cast<unsigned>(startLevel)), startLevel_(startLevel), scene_(scene) {}

// Both ends are included, and low must not be above high. Callers therefore pass size - 1 for an
// index or a pixel offset.
int EventGenerator::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng_);
}

bool EventGenerator::chance(double p) {
    return std::bernoulli_distribution(p)(rng_);
}

// Nothing is planned for level 1, since a run begins with a game at that level.
void EventGenerator::planStart() {
    // Go to the run's level the way a player would.
    if (startLevel_ != 1 && presetFor(startLevel_)) {
        Step step;
        step.type = Step::Level;
        step.count = startLevel_;
        plan_.push_back(step);
    } else if (startLevel_ == customLevel) {
        Step step;
        step.type = Step::Level;
        step.count = customLevel;
        plan_.push_back(step);
        for (int f = 0; f < 3; ++f) {
            Step text;
            text.type = Step::Edit;
            text.count = f;
            // Across and down are random, while 999 mines is at least the cell count of any board
            // drawn here (37 x 27 is 999). The program's limits thus decide the number: a 10 x 10
            // board has only 100 cells.
            const int v = f == 0 ? between(5, 37) : f == 1 ? between(1, 27) : 999;
            // The value travels with the text, so the checks know how this field reads.
            text.text = {QString::number(v), static_cast<double>(v)};
            plan_.push_back(text);
        }
        Step ok;
        ok.type = Step::Ok;
        plan_.push_back(ok);
    }
}

// A double-click press holds the button down just as a plain press does, so it needs its own
// release.
Step EventGenerator::next() {
    const Step step = fromPlanOrRandom();
    if (step.type == Step::Press || step.type == Step::DClick)
        held_.insert(step.button);
    else if (step.type == Step::Release)
        held_.erase(step.button);
    return step;
}

Step EventGenerator::fromPlanOrRandom() {
    // Loops because a solve may plan no clicks at all, when the flags are already right. The next
    // planned step, or a random one, is then taken.
    while (true) {
        if (plan_.empty())
            return randomStep();
        Step step = plan_.front();
        plan_.pop_front();
        if (step.type != Step::Solve)
            return step;
        // Expanding the marker only when it reaches the front lets the clicks reflect the flags as
        // they are after the steps before it.
        planSolve();
    }
}

// Cells count from 1 along the rows: with 9 across, cell 11 is column 1 of row 1, both counted
// from 0.
QPoint EventGenerator::pointInCell(int n) {
    const int across = scene_.board().across;
    const int x = (n - 1) % across;
    const int y = (n - 1) / across;
    const QRect cell = layout::cellRect(x, y);
    return {cell.x() + between(0, cell.width() - 1), cell.y() + between(0, cell.height() - 1)};
}

QPoint EventGenerator::randomPoint() {
    const BoardGeometry board = scene_.board();
    const int w = board.client().width();
    const int h = board.client().height();
    const int r = between(0, 99);
    // The shares are 45 in 100 for cells, 8 digits, 3 face, 10 frames and panels, 7 edges and
    // corners, 6 outside, and 21 anywhere in the window.
    if (r < 45)
        return pointInCell(between(1, board.cells()));
    if (r < 53) {
        const QRect d = board.digit(between(1, 6));
        return {d.x() + between(0, d.width() - 1), d.y() + between(0, d.height() - 1)};
    }
    if (r < 56) {
        // The area depends on whether the initial picture is still showing, as that one has its
        // own size.
        const QRect face = board.face(scene_.initialFace());
        return {face.x() + between(0, face.width() - 1), face.y() + between(0, face.height() - 1)};
    }
    if (r < 66) {
        // Somewhere on a frame piece or an LED panel; what lies on top decides who gets it.
        const std::vector<QRect> frames = scene_.frames();
        const QRect f =
            frames.at(static_cast<std::size_t>(between(0, static_cast<int>(frames.size()) - 1)));
        return {f.x() + between(0, f.width() - 1), f.y() + between(0, f.height() - 1)};
    }
    if (r < 73) {
        // The window's edges and corners.
        switch (between(0, 7)) {
        case 0:
            return {0, 0};
        case 1:
            return {w - 1, 0};
        case 2:
            return {0, h - 1};
        case 3:
            return {w - 1, h - 1};
        case 4:
            return {0, between(0, h - 1)};
        case 5:
            return {w - 1, between(0, h - 1)};
        case 6:
            return {between(0, w - 1), 0};
        default:
            return {between(0, w - 1), h - 1};
        }
    }
    if (r < 79) {
        // Outside every element: just beyond an edge, or far away.
        switch (between(0, 4)) {
        case 0:
            return {between(-40, -1), between(-40, h + 40)};
        case 1:
            return {between(w, w + 40), between(-40, h + 40)};
        case 2:
            return {between(-40, w + 40), between(-40, -1)};
        case 3:
            return {between(-40, w + 40), between(h, h + 40)};
        default:
            return {between(-5000, 5000), between(-5000, 5000)};
        }
    }
    return {between(0, w - 1), between(0, h - 1)};
}

Qt::KeyboardModifiers EventGenerator::randomModifiers() {
    if (!chance(0.1))
        return Qt::NoModifier;
    constexpr std::array<Qt::KeyboardModifier, 3> all{Qt::ShiftModifier, Qt::ControlModifier,
                                                      Qt::AltModifier};
    return all[static_cast<std::size_t>(between(0, 2))];
}

int EventGenerator::randomLevel() {
    // The other draw covers the levels from 1 to levelCount and may give the run's own level
    // again.
    return chance(0.6) ? startLevel_ : between(1, levelCount);
}

// The release copies the button and modifiers of the press but may be at another point. Both are
// only queued, so held_ does not change yet.
void EventGenerator::planClick(Qt::MouseButton b, QPoint press, QPoint release) {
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

void EventGenerator::planRelease() {
    // Walking through held_ is possible here because planning leaves it alone; next() removes a
    // button when its release is handed out.
    for (Qt::MouseButton b : held_) {
        Step up;
        up.type = Step::Release;
        up.button = b;
        up.point = randomPoint();
        plan_.push_back(up);
    }
}

void EventGenerator::planSolve() {
    const int cells = scene_.board().cells();
    std::vector<int> wrong;
    for (int n = 1; n <= cells; ++n) {
        // A cell is wrong if it has a flag without a mine or a mine without a flag. Either way one
        // click puts it right.
        if (scene_.flagged(n) != scene_.mined(n))
            wrong.push_back(n);
    }
    std::shuffle(wrong.begin(), wrong.end(), rng_);
    std::deque<Step> clicks;
    // Steps already waiting are set aside so that the solving clicks run first, and are put back
    // behind them at the end.
    std::swap(clicks, plan_);
    for (int n : wrong) {
        // A wrong flag may go with the left button, which runs no solution test.
        const Qt::MouseButton b =
            scene_.flagged(n) && chance(0.3) ? Qt::LeftButton : Qt::RightButton;
        // The release may land elsewhere, since the cell that was pressed is the one that changes.
        planClick(b, pointInCell(n), chance(0.7) ? pointInCell(n) : randomPoint());
    }
    if (chance(0.4)) {
        // Off and on again: the flags are right once more and the message comes again.
        const int n = between(1, cells);
        planClick(Qt::RightButton, pointInCell(n), pointInCell(n));
        planClick(Qt::RightButton, pointInCell(n), pointInCell(n));
    }
    plan_.insert(plan_.end(), clicks.begin(), clicks.end());
}

Step EventGenerator::randomStep() {
    Step step;
    // Weights out of 645, and 145 more for the dialog's events while it is shown.
    const int r = between(0, scene_.dialogShown() ? 789 : 644);
    // Gives a random button that is not held down, or nothing when all three are.
    const auto freeButton = [this]() -> std::optional<Qt::MouseButton> {
        std::vector<Qt::MouseButton> free;
        for (Qt::MouseButton b : buttons) {
            if (held_.count(b) == 0)
                free.push_back(b);
        }
        if (free.empty())
            return std::nullopt;
        return free[static_cast<std::size_t>(between(0, static_cast<int>(free.size()) - 1))];
    };
    if (r < 250) {
        // Presses and releases one at a time, interleaved across the buttons.
        const std::optional<Qt::MouseButton> b = freeButton();
        // With nothing held this is always a press, so the release branch has at least one held
        // button to choose from.
        const bool press = b && (held_.empty() || chance(0.5));
        step.type = press ? Step::Press : Step::Release;
        if (press) {
            step.button = *b;
        } else {
            auto it = held_.begin();
            std::advance(it, between(0, static_cast<int>(held_.size()) - 1));
            step.button = *it;
        }
        step.point = randomPoint();
        step.modifiers = randomModifiers();
        return step;
    }
    if (r < 290) {
        // A double click: press, release, the double-click press, release, on one spot.
        const std::optional<Qt::MouseButton> b = freeButton();
        // A click needs a free button. With all three held, another step is drawn instead.
        if (!b)
            return randomStep();
        const QPoint p = randomPoint();
        planClick(*b, p, p);
        Step again;
        again.type = Step::DClick;
        again.button = *b;
        again.point = p;
        // The same Step is queued twice, first as the double-click press and then, with its type
        // changed, as the release.
        plan_.push_back(again);
        again.type = Step::Release;
        plan_.push_back(again);
        // The plan was empty when this random step was asked for, so this returns the first press
        // just queued.
        return fromPlanOrRandom();
    }
    if (r < 520) {
        // A click on a cell, released there or anywhere else.
        const std::optional<Qt::MouseButton> b = freeButton();
        if (!b)
            return randomStep();
        const int n = between(1, scene_.board().cells());
        // Half the picks are the right button, three eighths the left and one eighth the middle. A
        // pick that is already held gives way to the free button found above.
        const Qt::MouseButton pick = chance(0.5)    ? Qt::RightButton
                                     : chance(0.75) ? Qt::LeftButton
                                                    : Qt::MiddleButton;
        const Qt::MouseButton button = held_.count(pick) == 0 ? pick : *b;
        planClick(button, pointInCell(n), chance(0.6) ? pointInCell(n) : randomPoint());
        return fromPlanOrRandom();
    }
    if (r < 600) {
        step.type = Step::Tick;
        return step;
    }
    if (r < 603) {
        step.type = Step::Ticks;
        // The long runs can carry the clock past the point where it stops at 999; the short ones
        // rarely do.
        step.count = chance(0.5) ? between(1, 100) : between(900, 1500);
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
    // The custom level has a share of its own, so the dialog opens regularly in runs at the preset
    // levels too.
    if (r < 638) {
        step.type = Step::Level;
        step.count = customLevel;
        return step;
    }
    if (r < 641) {
        step.type = Step::HowTo;
        return step;
    }
    if (r < 645) {
        // Held buttons are let go first, so the solving clicks start with none of them down.
        planRelease();
        Step solve;
        solve.type = Step::Solve;
        plan_.push_back(solve);
        return fromPlanOrRandom();
    }
    if (r < 725) {
        step.type = Step::Edit;
        step.count = between(0, 2);
        step.text = randomFieldText(rng_, static_cast<Field>(step.count));
        const bool canType = typeable(step.text.text) && step.text.text.size() <= 40;
        // Text that cannot be typed, or has more than 40 characters, gives 0 and is set directly.
        // For the rest, 5 in 10 are set, 4 replace the old text by typing and 1 is typed after it.
        const int r2 = canType ? between(0, 9) : 0;
        step.how = r2 < 5 ? 0 : r2 < 9 ? 1 : 2;
        return step;
    }
    if (r < 750) {
        step.type = Step::Ok;
        step.how = chance(0.8) ? 0 : 1;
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
    step.key = keys[static_cast<std::size_t>(between(0, 2))];
    step.count = between(0, 3); // 0..2 a field, 3 the dialog itself
    return step;
}

// The board and face state must be those of the moment the step is played, because hit() uses them
// to name what lies under the point.
std::string describe(const Step& step, const BoardGeometry& board, bool initialFace) {
    char buffer[200];
    const auto where = [&](QPoint p) {
        const Target t = board.hit(p, initialFace);
        char out[80];
        const char* kind = t.kind == Kind::Cell    ? "cell"
                           : t.kind == Kind::Digit ? "digit"
                           : t.kind == Kind::Face  ? "face"
                           : t.kind == Kind::Frame ? "frame"
                                                   : "outside";
        // Only cells and digits have a number. Digits continue after the cells, so on a 10 x 10
        // board the first digit is 101.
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
        return std::string(how) + " " + quoted(step.text.text) + " in " + fieldNames[step.count];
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
    // next() does not hand out a Solve step, as it is replaced by clicks first, so no wording is
    // needed for it.
    case Step::Solve:
        break;
    }
    return "?";
}

} // namespace fusefield::soak
