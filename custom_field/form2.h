// The Custom Field dialog: where the width, height and mine count of a custom board live.
#pragma once

#include "puzzle/puzzle.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fusefield {

// The close control rejects the dialog, and nothing else does (OK and Cancel only hide it): its
// owner destroys it then, and makes a new one when it is next needed.
class Form2 : public QDialog {
    Q_OBJECT

public:
    // Creating the dialog fills its fields from the puzzle's values of that moment.
    explicit Form2(Puzzle& puzzle, QWidget* parent = nullptr);

    // The three texts as they stand, in reading order: width, height, mines.
    CustomTexts texts() const;

signals:
    // OK was pressed: the values are held to the limits and the dialog is hidden; a new game
    // is the receiver's to start.
    void newGameRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OK_Click();
    void Cancel_Click();

    Puzzle& puzzle_;
    QLabel* hLabel_;
    QLineEdit* dwn_;
    QLabel* wLabel_;
    QLineEdit* acr_;
    QLabel* label1_;
    QLineEdit* tm_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // What the fields held when the dialog was last shown, for Cancel to put back.
    CustomTexts shownTexts_;
};

} // namespace fusefield
