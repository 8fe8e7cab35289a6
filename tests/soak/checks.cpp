// How each event must change the game, and the comparison of that account with the program.
#include "tests/soak/checks.h"

#include "puzzle/puzzle.h"
#include "tests/support/board_limits.h"
#include "tests/support/messages.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fusefield::soak {

// Looks up the number recorded for a text. An empty result means that no value is known for it,
// and gameStarted then leaves the size of the new game uncompared.
std::optional<double> DialogAccount::reading(const QString& text) const {
    const auto it = known.find(text);
    if (it == known.end())
        return std::nullopt;
    return it->second;
}

void DialogAccount::create(int across, int down, int remaining, bool shown) {
    // The board's size and the remaining-mines counter without its sign.
    exists = true;
    // The texts are also entered in known below, so a custom start with untouched fields still has
    // readings. A remaining count of -3 gives the text "3" and the reading 3.
    visible = shown;
    texts = {QString::number(across), QString::number(down), QString::number(std::abs(remaining))};
    for (const QString& t : texts)
        known[t] = t.toDouble();
}

namespace {

// A whole reading as plain digits, held within a range far wider than any limit, so that the
// limits compare it as they would the exact value.
std::string plainly(double whole) {
    // The clamp has to come before the cast, because converting a double beyond the range of long
    // long is undefined behaviour. A reading of 1e300 comes out as "1000000000000".
    return std::to_string(static_cast<long long>(std::clamp(whole, -1e12, 1e12)));
}

} // namespace

Checks::Checks(Program& program, Findings& findings, MonkeyReport& report)
    : form1_(program.form1), controls_(program.controls), puzzle_(program.puzzle),
      view_(program.form1.view()), findings_(findings), report_(report) {}

// --- the account --------------------------------------------------------------------------

void Checks::firstGame() {
    // The count goes up first because startOfGame compares it with the number of games started. No
    // size is passed; the Beginner check there covers it.
    ++gamesExpected_;
    level_ = 1;
    startOfGame(std::nullopt, true);
}

// Remembers per button what the press landed on, since released acts on that target and not on
// where the pointer is by then.
void Checks::pressed(Qt::MouseButton b, Target t) {
    faceMayBeSurprised_ = false;
    pressedOn_[b] = t;
    switch (t.kind) {
    case Kind::Cell:
        face_ = picture::surprised;
        break;
    case Kind::Digit:
        // After a press on a digit both faces are acceptable, so face_ stays as it is and
        // faceAndMenus settles it from the picture it finds.
        faceMayBeSurprised_ = true;
        break;
    case Kind::Face:
        face_ = picture::smilePressed;
        break;
    default:
        break;
    }
}

// Returns true only when the press began on the face. A release with no remembered press changes
// nothing, which covers a button held down while a new game started, as startOfGame forgets the
// presses.
bool Checks::released(Qt::MouseButton b) {
    const auto it = pressedOn_.find(b);
    if (it == pressedOn_.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    const Target t = it->second;
    pressedOn_.erase(it);
    if (t.kind == Kind::Face)
        return true;
    if (t.kind != Kind::Cell)
        return false;
    const auto n = static_cast<std::size_t>(t.index);
    // Set before the buttons are told apart, so that a solving flag can still replace the smile
    // with sunglasses.
    face_ = picture::smile;
    if (b == Qt::RightButton) {
        // The right button toggles the flag and leaves mark_ alone, so a highlighted cell is
        // highlighted again once its flag goes.
        flag_[n] = flag_[n] != 0 ? 0 : 1;
        flags_ += flag_[n] != 0 ? 1 : -1;
        showMark_[n] = 0;
        // Tested after removing a flag as well as after placing one: with mines at 3 and 5 and
        // flags at 3, 5 and 7, taking the flag off 7 solves the board.
        if (flagsEqualMines()) {
            ++solvedExpected_;
            ++report_.solves;
            face_ = picture::sunglasses;
            timer_ = false;
        }
    } else if (b == Qt::LeftButton) {
        // A left click on a flagged cell both removes the flag and toggles the highlight, so a
        // flagged plain cell becomes unflagged and highlighted in one click. The flag count drops
        // only if there was a flag.
        if (flag_[n] != 0)
            --flags_;
        flag_[n] = 0;
        mark_[n] = mark_[n] != 0 ? 0 : 1;
        showMark_[n] = 0;
    }
    return false;
}

void Checks::ticked() {
    // The count stays at 999, the most that three digits can show.
    seconds_ = std::min(seconds_ + 1, 999);
}

// Lays Show's marks over the cells without touching flag_ or mark_. A correctly flagged mine gets
// no mark and keeps its flag picture. A mark lasts until its cell is clicked or a new game starts.
void Checks::shown() {
    ++report_.shows;
    for (std::size_t n = 1; n < flag_.size(); ++n) {
        if (flag_[n] != 0 && mines_[n] == 0)
            showMark_[n] = picture::cross;
        if (flag_[n] == 0 && mines_[n] != 0)
            showMark_[n] = picture::mine;
    }
}

// Returns true for a level with a preset size. Otherwise the dialog has to supply the size, so the
// clock stops and the dialog is expected on screen.
bool Checks::levelChosen(int k) {
    level_ = k;
    if (presetFor(k))
        return true;
    timer_ = false;
    // An existing dialog keeps the texts it holds; calling create again would replace them with
    // the current board's values.
    if (!dialog_.exists)
        dialog_.create(across_, down_, remaining(), true);
    dialog_.visible = true;
    return false;
}

void Checks::edited(int f, const FieldText& typed, int how, const QString& now, int maxLength) {
    const auto slot = static_cast<std::size_t>(f);
    ++report_.dialogTexts;
    // Here the typed text is appended to the old one. With a maximum length of 3, typing "12"
    // after "30" must give "301".
    if (how == 2) {
        // A full field takes no more characters.
        const QString expected = (dialog_.texts[slot] + typed.text).left(maxLength);
        if (now != expected)
            findings_.failf("typing after the text gave '%s', not '%s'", qPrintable(now.left(60)),
                            qPrintable(expected.left(60)));
    }
    // The value belongs to the typed text alone, so it is recorded only if the field holds exactly
    // that. A shortened or appended text has a reading only if the same text was recorded before.
    if (now == typed.text && typed.value)
        dialog_.known[now] = *typed.value;
    // The actual text is adopted even after a mismatch, so that dialog() does not report the same
    // difference again.
    dialog_.texts[slot] = now;
}

void Checks::okPressed() {
    dialog_.visible = false;
}

void Checks::cancelled() {
    // What Cancel does to the dialog is the dialog's own choice; it must not touch the game.
    const Form2* dialog = controls_.form2();
    // The account is taken from the program here, so the next check compares the dialog with the
    // state it was left in.
    dialog_.exists = dialog != nullptr;
    dialog_.visible = dialog != nullptr && dialog->isVisible();
    for (int f = 0; f < 3 && dialog_.exists; ++f)
        dialog_.texts[static_cast<std::size_t>(f)] = field(f)->text();
}

void Checks::dialogClosed() {
    dialog_.exists = false;
    dialog_.visible = false;
    // A later dialog could be allocated at the same address, and field() would then return
    // pointers to the destroyed line edits.
    fieldsOf_ = nullptr;
    ++report_.dialogCloses;
}

void Checks::howTo() {
    ++howToExpected_;
}

// Any title other than the solved one counts as How to Play, so an unexpected message shows up in
// faceAndMenus as a count that does not match.
void Checks::messageShown(const QString& title) {
    if (title == testing::solvedTitle)
        ++solvedMessages_;
    else
        ++howToMessages_;
}

// Works out the size that the chosen level calls for. This must happen before startOfGame, which
// overwrites the across_ and down_ of the ending game.
void Checks::gameStarted() {
    ++gamesExpected_;
    std::optional<std::array<int, 3>> expected;
    if (const std::optional<BoardSize> preset = presetFor(level_)) {
        expected = std::array<int, 3>{preset->across, preset->down, preset->minecount};
    } else {
        // A custom start-up reads the dialog, creating it hidden if it does not exist, from
        // the values of the game that ends.
        if (!dialog_.exists)
            dialog_.create(across_, down_, remaining(), false);
        // If any of the three readings is unknown, expected stays empty and only the comparison of
        // the size is skipped; the limits and the level are still checked.
        const std::optional<double> a = dialog_.reading(dialog_.texts[0]);
        const std::optional<double> d = dialog_.reading(dialog_.texts[1]);
        const std::optional<double> m = dialog_.reading(dialog_.texts[2]);
        if (a && d && m) {
            // The limits are pinned by the model's table of cases; here they see the readings
            // written out plainly, so that what is checked is the way from the fields to them.
            const BoardSize held = customSize({plainly(*a), plainly(*d), plainly(*m)});
            expected = std::array<int, 3>{held.across, held.down, held.minecount};
        }
    }
    startOfGame(expected, false);
}

// Checks the new game against the expectation, then resets the account to it. Mines and clues are
// copied from the program's deal, so they serve as the reference for the rest of the game.
void Checks::startOfGame(const std::optional<std::array<int, 3>>& expected, bool firstOfRun) {
    const Module1& m = puzzle_.module();
    const int a = m.across;
    const int d = m.down;
    const int n = a * d;
    // A board outside the limits is the invariants' to report; nothing here can follow it.
    if (!testing::withinLimits(a, d, m.minecount)) {
        findings_.fail("a game started outside the limits");
        return;
    }
    if (m.level != level_)
        findings_.failf("a game started at level %d, not %d", m.level, level_);
    if (expected && ((*expected)[0] != a || (*expected)[1] != d || (*expected)[2] != m.minecount))
        findings_.failf("level %d started %d x %d with %d mines, not %d x %d with %d", level_, a, d,
                        m.minecount, (*expected)[0], (*expected)[1], (*expected)[2]);
    const BoardSize first = *presetFor(1);
    if (firstOfRun &&
        (a != first.across || d != first.down || m.minecount != first.minecount || m.level != 1))
        findings_.fail("the first game of the run is not a Beginner game");
    if (gamesStarted_ != gamesExpected_)
        findings_.failf("%lld games started where %lld were expected", gamesStarted_,
                        gamesExpected_);
    // Brought level after a mismatch, so that one miscount is not reported again at each later
    // check.
    gamesStarted_ = gamesExpected_;

    across_ = a;
    down_ = d;
    startMines_ = m.minecount;
    flags_ = 0;
    // Slot 0 is unused so that cell numbers index directly; a 9 x 9 board needs 82 slots.
    const auto slotCount = static_cast<std::size_t>(n) + 1;
    flag_.assign(slotCount, 0);
    mark_.assign(slotCount, 0);
    showMark_.assign(slotCount, 0);
    mines_.assign(slotCount, 0);
    clues_.assign(slotCount, 0);
    for (std::size_t t = 1; t < slotCount; ++t) {
        mines_[t] = puzzle_.deal().minemap[t] ? 1 : 0;
        clues_[t] = puzzle_.deal().cluemap[t];
    }
    elementRects_.clear();
    for (const Element& e : view_.elements())
        elementRects_.push_back(e.rect);
    seconds_ = 0;
    timer_ = true;
    face_ = initialFacePicture;
    faceMayBeSurprised_ = false;
    pressedOn_.clear();
    ++report_.games;
    ++report_.gamesAtLevel[static_cast<std::size_t>(level_)];
    report_.largestBoard = std::max(report_.largestBoard, n);
}

// Gives the picture without Show's marks, which cells() puts first. A flag hides the number;
// otherwise a clue of 3 gives cell0 + 3, or yellowCell0 + 3 when highlighted.
int Checks::statePicture(int n) const {
    const auto slot = static_cast<std::size_t>(n);
    if (flag_[slot] != 0)
        return picture::flag;
    const int clue = clues_[slot];
    return mark_[slot] != 0 ? picture::yellowCell0 + clue : picture::cell0 + clue;
}

// Both directions count: an unflagged mine and a flag on a cell without a mine each make it false.
bool Checks::flagsEqualMines() const {
    for (std::size_t n = 1; n < flag_.size(); ++n) {
        if ((flag_[n] != 0) != (mines_[n] != 0))
            return false;
    }
    return true;
}

// Finds the line edits once per dialog and looks them up again when the dialog's pointer changes.
// The result is null without a dialog or when a field of that name is not found.
QLineEdit* Checks::field(int f) {
    const Form2* dialog = controls_.form2();
    if (dialog == nullptr)
        return nullptr;
    if (dialog != fieldsOf_) {
        fieldsOf_ = dialog;
        for (int i = 0; i < 3; ++i)
            fields_[static_cast<std::size_t>(i)] =
                dialog->findChild<QLineEdit*>(QString::fromLatin1(fieldNames[i]));
    }
    return fields_.at(static_cast<std::size_t>(f));
}

// --- the comparison -----------------------------------------------------------------------

void Checks::check() {
    cells();
    clock();
    faceAndMenus();
    dialog();
    elementsUnchanged();
}

// Stops at the first wrong cell, so that one fault does not produce a finding for every cell of
// the board.
void Checks::cells() {
    for (std::size_t n = 1; n < flag_.size(); ++n) {
        // The program stores a highlight as -1 where the account holds 1, so any markmap value
        // besides 0 and -1 is a mismatch too.
        if (puzzle_.marks().flagmap[n] != (flag_[n] != 0) ||
            puzzle_.marks().markmap[n] != (mark_[n] != 0 ? -1 : 0)) {
            findings_.failf("cell %d is %s and %s; it should be %s and %s", static_cast<int>(n),
                            puzzle_.marks().flagmap[n] ? "flagged" : "unflagged",
                            puzzle_.marks().markmap[n] == 0    ? "plain"
                            : puzzle_.marks().markmap[n] == -1 ? "highlighted"
                                                               : "marked with a stray value",
                            flag_[n] != 0 ? "flagged" : "unflagged",
                            mark_[n] != 0 ? "highlighted" : "plain");
            return;
        }
        // Zero stands for no mark from Show, which requires the mine and cross pictures to have
        // nonzero numbers.
        const int expected = showMark_[n] != 0 ? showMark_[n] : statePicture(static_cast<int>(n));
        if (puzzle_.cellPicture(static_cast<int>(n)) != expected) {
            findings_.failf("cellPicture(%d) is %d; the events call for %d", static_cast<int>(n),
                            puzzle_.cellPicture(static_cast<int>(n)), expected);
            return;
        }
        // The picture is compared twice: above as the puzzle computes it, here as the form
        // displays it, which catches a cell that was not redrawn.
        const int shown = form1_.boxPicture(static_cast<int>(n));
        if (shown != expected) {
            findings_.failf("cell %d shows picture %d, not %d%s", static_cast<int>(n), shown,
                            expected, showMark_[n] != 0 ? " (Show's mark)" : "");
            return;
        }
    }
}

void Checks::clock() {
    if (puzzle_.seconds() != seconds_)
        findings_.failf("seconds is %d, not %d", puzzle_.seconds(), seconds_);
    // timer_ is the expected state, so on a mismatch it also tells which way the timer is wrong.
    if (form1_.Second().isActive() != timer_)
        findings_.fail(timer_ ? "the Second timer has stopped" : "the Second timer runs");
}

void Checks::faceAndMenus() {
    const Element& face = view_.element(form1_.smilePosition());
    // Takes over the surprised face if a digit press brought it up. The permission ends with this
    // check, and later ones hold the face to the picture settled here.
    if (faceMayBeSurprised_ && face.pictureId == picture::surprised)
        face_ = picture::surprised;
    faceMayBeSurprised_ = false;
    if (face.pictureId != face_)
        findings_.failf("the face shows %d, not %d", face.pictureId, face_);
    if (puzzle_.module().level != level_)
        findings_.failf("level is %d, not %d", puzzle_.module().level, level_);
    if (gamesStarted_ != gamesExpected_)
        findings_.failf("%lld games started where %lld were expected", gamesStarted_,
                        gamesExpected_);
    if (solvedMessages_ != solvedExpected_)
        findings_.failf("%lld solved messages for %lld solves", solvedMessages_, solvedExpected_);
    if (howToMessages_ != howToExpected_)
        findings_.failf("%lld How to Play messages for %lld commands", howToMessages_,
                        howToExpected_);
}

void Checks::dialog() {
    Form2* dialog = controls_.form2();
    // Existence is compared first, since visibility and texts mean something only when both sides
    // agree that there is a dialog.
    if ((dialog != nullptr) != dialog_.exists) {
        findings_.fail(dialog_.exists ? "the dialog is gone"
                                      : "a dialog exists that nothing created");
        return;
    }
    if (dialog == nullptr)
        return;
    if (dialog->isVisible() != dialog_.visible)
        findings_.fail(dialog_.visible ? "the dialog is hidden" : "the dialog is shown");
    for (int f = 0; f < 3; ++f) {
        QLineEdit* edit = field(f);
        if (edit == nullptr) {
            findings_.fail("a field of the dialog is missing");
            return;
        }
        const QString& expected = dialog_.texts[static_cast<std::size_t>(f)];
        // The whole texts are compared; only the message is cut to 40 characters.
        if (edit->text() != expected)
            findings_.failf("field %s holds '%s', not '%s'", fieldNames[f],
                            qPrintable(edit->text().left(40)), qPrintable(expected.left(40)));
    }
}

void Checks::elementsUnchanged() {
    const auto& elements = view_.elements();
    // The sizes must agree before the loop, which indexes elementRects_ by the position in
    // elements.
    if (elements.size() != elementRects_.size()) {
        findings_.fail("elements were added or removed during a game");
        return;
    }
    const int smile = form1_.smilePosition();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The face is exempt because its size may change within a game: the later pictures are 25
        // pixels square, unlike the initial one.
        if (static_cast<int>(i) != smile && elements[i].rect != elementRects_[i])
            findings_.failf("element %s(%d) moved or changed its size during a game",
                            qPrintable(elements[i].name), elements[i].index);
    }
    // Compares the deal with the copy made by startOfGame, since clicks may change flags and
    // highlights but not the mines or numbers beneath.
    for (std::size_t n = 1; n < flag_.size(); ++n) {
        if (puzzle_.deal().cluemap[n] != clues_[n] || puzzle_.deal().minemap[n] != (mines_[n] != 0))
            findings_.failf("cell %d's number or mine changed during the game",
                            static_cast<int>(n));
    }
}

} // namespace fusefield::soak
