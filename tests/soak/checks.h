// The soak test's account of the game, kept from the events it played, and its comparison with
// the program: what each event must have changed, and nothing else.
#pragma once

#include "app/program.h"
#include "tests/soak/board_geometry.h"
#include "tests/soak/event_generator.h"
#include "tests/soak/findings.h"
#include "tests/soak/monkey.h"

#include <QLineEdit>
#include <QRect>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fusefield::soak {

// The Custom Field dialog as the events left it: whether it exists and shows, the texts of its
// fields, and the texts whose reading is settled.
struct DialogAccount {
    bool exists = false;
    bool visible = false;
    std::array<QString, 3> texts;
    std::unordered_map<QString, double> known;

    std::optional<double> reading(const QString& text) const;
    // Made afresh from the values of this moment; its texts read as they are written.
    void create(int across, int down, int remaining, bool shown);
};

class Checks {
public:
    Checks(Program& program, Findings& findings, MonkeyReport& report);

    // What the generator may know: the board, the face, the dialog, the flags it put down.
    BoardGeometry board() const { return {across_, down_}; }
    bool initialFace() const { return face_ == initialFacePicture; }
    bool dialogShown() const { return dialog_.visible; }
    bool flagged(int n) const { return flag_[static_cast<std::size_t>(n)] != 0; }
    bool mined(int n) const { return mines_[static_cast<std::size_t>(n)] != 0; }
    bool timerRunning() const { return timer_; }

    // The events, told after the program has had them. Those that start a game return true;
    // the game's start is then told by gameStarted().
    void firstGame();
    void pressed(Qt::MouseButton b, Target t);
    bool released(Qt::MouseButton b);
    void ticked();
    void shown();
    bool levelChosen(int k);
    void edited(int field, const FieldText& typed, int how, const QString& now, int maxLength);
    void okPressed();
    void cancelled();
    void dialogClosed();
    void howTo();
    void messageShown(const QString& title);
    void gamesCounted() { ++gamesStarted_; }
    void gameStarted();

    // After every event.
    void check();
    // The part of check() that a timer tick can change.
    void clock();

private:
    void startOfGame(const std::optional<std::array<int, 3>>& expected, bool firstOfRun);
    void cells();
    void faceAndMenus();
    void dialog();
    void elementsUnchanged();
    int statePicture(int n) const;
    bool flagsEqualMines() const;
    int remaining() const { return startMines_ - flags_; }
    QLineEdit* field(int f);

    Form1& form1_;
    PlayControls& controls_;
    const Puzzle& puzzle_;
    ElementView& view_;
    Findings& findings_;
    MonkeyReport& report_;

    int level_ = 0;
    int across_ = 0;
    int down_ = 0;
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

    long long gamesExpected_ = 0;
    long long gamesStarted_ = 0;
    long long solvedExpected_ = 0;
    long long solvedMessages_ = 0;
    long long howToExpected_ = 0;
    long long howToMessages_ = 0;

    DialogAccount dialog_;
    const Form2* fieldsOf_ = nullptr;
    std::array<QLineEdit*, 3> fields_{};
};

} // namespace fusefield::soak
