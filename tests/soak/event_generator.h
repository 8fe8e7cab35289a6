// The soak test's player: random mouse, menu, timer and dialog events, seeded for replay.
#pragma once

#include "tests/soak/board_geometry.h"
#include "tests/soak/field_texts.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fusefield::soak {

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

inline constexpr const char* fieldNames[3] = {"Acr", "Dwn", "TM"};

// What the generator may look at when it picks the next event.
class Scene {
public:
    virtual ~Scene() = default;
    virtual BoardGeometry board() const = 0;
    virtual bool initialFace() const = 0;
    virtual bool dialogShown() const = 0;
    // The frame pieces and LED panels as they lie now.
    virtual std::vector<QRect> frames() const = 0;
    // For a solve: what the player believes is flagged, and where the mines are.
    virtual bool flagged(int n) const = 0;
    virtual bool mined(int n) const = 0;
};

class EventGenerator {
public:
    EventGenerator(std::uint64_t seed, int startLevel, const Scene& scene);

    // The events that take a run from its first game, a Beginner one, to its own level.
    void planStart();
    // The next event; the buttons it presses or releases count as held from then on.
    Step next();
    // What the mouse holds down after the events handed out so far.
    const std::set<Qt::MouseButton>& held() const { return held_; }

private:
    Step fromPlanOrRandom();
    Step randomStep();
    QPoint randomPoint();
    QPoint pointInCell(int n);
    Qt::KeyboardModifiers randomModifiers();
    int randomLevel();
    void planClick(Qt::MouseButton b, QPoint press, QPoint release);
    void planRelease();
    void planSolve();

    int between(int low, int high);
    bool chance(double p);

    std::mt19937_64 rng_;
    int startLevel_;
    const Scene& scene_;
    std::deque<Step> plan_;
    std::set<Qt::MouseButton> held_;
};

// One line for the run's log of recent events.
std::string describe(const Step& step, const BoardGeometry& board, bool initialFace);

} // namespace fusefield::soak
