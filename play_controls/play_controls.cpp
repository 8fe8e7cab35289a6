// How the board, the face and the menus answer the player.
#include "play_controls/play_controls.h"

#include "play_controls/key_controls.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace fusefield {

namespace {

// A level's shortcut letter is its Qt key: Qt numbers the letter keys by their upper-case codes.
static_assert(Qt::Key_A == 'A' && Qt::Key_Z == 'Z');
// buildMenus casts the letter straight to a Qt::Key, which works for capitals only: 'B' is 66, the
// value of Qt::Key_B, while 'b' is 98.
static_assert(std::ranges::all_of(levels, [](const Level& level) {
    return level.shortcut >= 'A' && level.shortcut <= 'Z';
}));

const char* const howToText =
    "Unlike normal Fusefield, in this game you are already given all of the clues. However, some "
    "of the clues are fake! Your object is to flag the fake clues so that each visible number is "
    "surrounded by that number of flagged fake clues. The two bars on right will show you how "
    "many mines are left and how much time you've taken. Use Show in the menu to show your "
    "errors, but only use it as a last resort and if you are a beginner. Have fun, and try to get "
    "good at the Master level!";

} // namespace

PlayControls::PlayControls(Form1& form1, Puzzle& puzzle, QObject* parent)
    : QObject(parent), form1_(form1), puzzle_(puzzle) {
    // The default box, which setMessageBox can replace. exec() returns only when the player has
    // answered, so whatever a caller does after messageBox_ waits for that.
    messageBox_ = [this](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, &form1_);
        // Some styles put a picture on the button too; the box shows none at all.
        box.button(QMessageBox::Ok)->setIcon(QIcon());
        // Sent before exec(), which blocks. The box lives on the stack, so a receiver must not
        // keep the reference.
        emit messageOpening(box);
        box.exec();
    };
    // The dialog is looked up at each request rather than captured, because closing it destroys
    // it. A request while there is none makes a hidden one and reads its initial texts.
    puzzle_.setCustomFields([this] { return ensureForm2().texts(); });
    // Comes before levelSet is connected, since setChecks dereferences the level actions, which
    // are null until the menus are built.
    buildMenus();

    connect(&form1_, &Form1::boxPressed, this, &PlayControls::Box_MouseDown);
    connect(&form1_, &Form1::boxReleased, this, &PlayControls::Box_MouseUp);
    connect(&form1_, &Form1::smilePressed, this, &PlayControls::Smile_MouseDown);
    connect(&form1_, &Form1::smileReleased, this, &PlayControls::Smile_MouseUp);
    connect(&form1_, &Form1::levelSet, this, &PlayControls::setChecks);
    // Closing the main window ends the program, the dialog with it, shown or hidden.
    connect(&form1_, &Form1::closing, this, [] { QCoreApplication::quit(); });
    new KeyControls(form1_, *this, this); // a child of these controls, which own it
}

void PlayControls::buildMenus() {
    QMenuBar* bar = form1_.menuBar();
    QMenu* game = bar->addMenu(QStringLiteral("Game"));
    game->setObjectName(QStringLiteral("mnumnuGame"));
    // Entries and separators appear in the menu in the order of these calls.
    const auto add = [game](const char* name, const char* caption, QKeySequence key) {
        QAction* action = game->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    const auto separator = [game](const char* name) {
        game->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    connect(add("mnuNew", "New Game", Qt::Key_F2), &QAction::triggered, this,
            &PlayControls::mnuNew_Click);
    separator("menuSep0");
    connect(add("mnuShow", "Show", Qt::CTRL | Qt::Key_S), &QAction::triggered, this,
            &PlayControls::mnuShow_Click);
    separator("mnuSep1");
    for (int index = 1; index <= levelCount; ++index) {
        const Level& entry = levelAt(index);
        // The buffer needs to live only through the call to add, which copies the name into a
        // QString.
        const QByteArray name = "mnuGame" + QByteArray::number(index);
        QAction* action = add(name.constData(), entry.caption, Qt::CTRL | Qt::Key(entry.shortcut));
        action->setCheckable(true);
        mnuGame_[static_cast<std::size_t>(index)] = action;
        // The index is captured by value, as each action must keep its own level after the loop
        // moves on.
        connect(action, &QAction::triggered, this, [this, index] { mnuGame_Click(index); });
    }
    separator("mnuSep2");
    connect(add("mnuExit", "Exit", Qt::CTRL | Qt::Key_X), &QAction::triggered, this,
            &PlayControls::mnuExit_Click);

    // F10 opens the Game menu, as it does in the desktop's other programs.
    auto* openGame = new QAction(&form1_);
    openGame->setObjectName(QStringLiteral("openGameMenu"));
    openGame->setShortcut(Qt::Key_F10);
    // An action's shortcut works only once the action belongs to a widget, and this one is in no
    // menu.
    form1_.addAction(openGame);
    connect(openGame, &QAction::triggered, bar,
            [bar, game] { bar->setActiveAction(game->menuAction()); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* howTo = help->addAction(QStringLiteral("&How to Play"));
    howTo->setObjectName(QStringLiteral("mnuHowTo"));
    connect(howTo, &QAction::triggered, this, &PlayControls::mnuHowTo_Click);
}

// Qt toggles a checkable action when it is clicked, so picking the current level again would clear
// its mark; setting all the marks here restores it. setChecked does not emit triggered, so this
// never re-enters mnuGame_Click.
void PlayControls::setChecks(int level) {
    for (int index = 1; index <= levelCount; ++index)
        mnuGame(index)->setChecked(false);
    mnuGame(level)->setChecked(true);
}

void PlayControls::newGame() {
    form1_.Form_Load();
}

// Makes the dialog at first need without showing it. The reference holds only until the dialog is
// rejected, so callers fetch it anew instead of storing it.
Form2& PlayControls::ensureForm2() {
    if (!form2_) {
        form2_ = std::make_unique<Form2>(puzzle_);
        connect(form2_.get(), &Form2::newGameRequested, this, &PlayControls::newGame);
        // Only the close control rejects the dialog. It is forgotten at once, so that whatever
        // runs next makes a new one, and deleted once its own close handling has returned.
        connect(form2_.get(), &QDialog::rejected, this,
                [this] { form2_.release()->deleteLater(); });
    }
    return *form2_;
}

// The button is ignored: any press on a cell surprises the face, and only the release tells the
// buttons apart. KeyControls calls this pair directly for Space and Return.
void PlayControls::Box_MouseDown(int index, Qt::MouseButton) {
    // A press on an LED digit leaves the face alone, as its release does.
    if (form1_.isCell(index))
        form1_.setFace(picture::surprised);
}

void PlayControls::Box_MouseUp(int index, Qt::MouseButton button) {
    if (!form1_.isCell(index))
        return;
    // Set before the button is handled, so that the sunglasses wincheck may put on are not
    // overwritten. A button other than left or right does nothing more than this.
    form1_.setFace(picture::smile);
    if (button == Qt::RightButton) {
        // The puzzle changes first, then the cell is redrawn from its new state, and the returned
        // change goes to the mine counter.
        const int plus = puzzle_.toggleFlag(index);
        form1_.drawCell(index);
        form1_.mine(plus);
        // Last, because a win opens a message that blocks; the final flag and the count are
        // already drawn behind it.
        wincheck();
    } else if (button == Qt::LeftButton) {
        if (const int plus = puzzle_.toggleHighlight(index); plus != 0)
            form1_.mine(plus);
        form1_.drawCell(index);
    }
}

void PlayControls::Smile_MouseDown(Qt::MouseButton) {
    form1_.setFace(picture::smilePressed);
}

void PlayControls::Smile_MouseUp(Qt::MouseButton) {
    form1_.setFace(picture::smile);
    newGame();
}

// Does nothing until the puzzle is solved. The clock stops before the message, so the time the
// player spends reading it is not counted.
void PlayControls::wincheck() {
    if (!puzzle_.solved())
        return;
    form1_.stopClock();
    form1_.setFace(picture::sunglasses);
    messageBox_(QStringLiteral("Congratulations!"),
                QStringLiteral("You have solved this level! Congratulations!"));
}

void PlayControls::mnuNew_Click() {
    form1_.stopClock();
    puzzle_.resetSeconds();
    newGame();
}

// Redraws just the cells that showErrors returns, and signals once the last of them is drawn.
void PlayControls::mnuShow_Click() {
    for (const int n : puzzle_.showErrors())
        form1_.drawCell(n);
    emit errorsShown();
}

// The level is chosen before any board is loaded. Level 4 has a preset, 30 x 16 with 100 mines,
// and starts at once; level 5 has none, so the game starts only when the dialog asks for it
// through newGameRequested.
void PlayControls::mnuGame_Click(int index) {
    puzzle_.chooseLevel(index);
    setChecks(index);
    if (presetFor(index)) {
        newGame();
        return;
    }
    form1_.stopClock();
    // May return a dialog that is already open, which is then left as it is. show() does not wait
    // for an answer, unlike the message boxes.
    Form2& dialog = ensureForm2();
    if (!dialog.isVisible())
        dialog.show();
}

// Only asks the event loop to end, so this handler still returns normally.
void PlayControls::mnuExit_Click() {
    QCoreApplication::quit();
}

void PlayControls::mnuHowTo_Click() {
    messageBox_(QStringLiteral("Fusefield"), QString::fromLatin1(howToText));
}

} // namespace fusefield
