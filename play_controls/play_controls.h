// The player's controls: cell and face input, Show, the menus, and the solved message.
#pragma once

#include "board_window/form1.h"
#include "custom_field/form2.h"
#include "puzzle/levels.h"

#include <QAction>
#include <QMessageBox>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace fusefield {

class PlayControls : public QObject {
    Q_OBJECT

public:
    // Shows a modal message with one OK button and no icon, and waits for it.
    using MessageBox = std::function<void(const QString& title, const QString& text)>;

    PlayControls(Form1& form1, Puzzle& puzzle, QObject* parent = nullptr);

    // Tests record the messages instead of answering real boxes.
    void setMessageBox(MessageBox box) { messageBox_ = std::move(box); }

    void Box_MouseDown(int index, Qt::MouseButton button);
    void Box_MouseUp(int index, Qt::MouseButton button);
    void Smile_MouseDown(Qt::MouseButton button);
    void Smile_MouseUp(Qt::MouseButton button);
    void wincheck();

    void mnuNew_Click();
    void mnuShow_Click();
    void mnuGame_Click(int index);
    void mnuExit_Click();
    void mnuHowTo_Click();

    // The dialog if it exists now; null before its first need and after its close control.
    Form2* form2() const { return form2_.get(); }
    QAction* mnuGame(int index) const { return mnuGame_.at(static_cast<std::size_t>(index)); }

signals:
    // Show has drawn the board's errors.
    void errorsShown();
    // One of the program's own message boxes is about to be shown.
    void messageOpening(QMessageBox& box);

private:
    void buildMenus();
    void newGame();
    void setChecks(int level);
    Form2& ensureForm2();

    Form1& form1_;
    Puzzle& puzzle_;
    MessageBox messageBox_;
    // Owned here, not by the main window, so that it is a window of its own wherever it is put.
    std::unique_ptr<Form2> form2_;
    std::array<QAction*, levelCount + 1> mnuGame_{}; // by level; 0 unused, levels count from 1
};

} // namespace fusefield
