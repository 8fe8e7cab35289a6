// Tests of the Custom Field dialog, driven with real key presses and clicks.
#include "custom_field/form2.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace fusefield;

namespace {

// A puzzle whose module holds the given values, as a game in progress would.
std::unique_ptr<Puzzle> puzzleWith(int across, int down, int minecount, int level = 1) {
    // The braces refuse a silent narrowing from a variable int, so the level is cast to 16 bits by
    // hand. The mine count goes in unchecked, so a test can start from a negative counter.
    return std::make_unique<Puzzle>(
        std::make_unique<ClockRandom>(),
        Module1{across, down, minecount, static_cast<std::int16_t>(level)}, Deal{});
}

// Finds a child by object name and by type together, so a widget of the right name but another
// type counts as missing; asking for QWidget accepts any of them. The result is never null, so
// callers use it without a check of their own.
template <typename T> T* element(const Form2& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        // The test fails and goes on to its end with a stand-in that belongs to nothing shown;
        // the next test runs.
        QTest::qFail(qPrintable(QStringLiteral("the dialog has no %1").arg(QLatin1String(name))),
                     __FILE__, __LINE__);
        found = new T(nullptr);
        found->setParent(const_cast<Form2*>(&dialog));
        found->hide();
    }
    return found;
}

// A key as the user presses it: it goes to whatever has the keyboard focus.
void press(Form2& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // With no focus widget the key goes to the dialog itself. A key that the focused child ignores
    // travels up to its parent, so the dialog's own key handling is exercised as well.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
    QTest::keyClick(target, key, modifiers);
}

// Clicks into the field, selects what it holds and types the new text over it.
void retype(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // The deletion is a step of its own because typing an empty text sends no keys: without it,
    // retype(field, "") would leave the old text standing, and the rows with empty fields would
    // test nothing.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Keyboard focus exists only in the active window, so the tests that press keys or ask for the
// focus widget wait here first. QVERIFY leaves just this helper when it fails: the failure is
// recorded, but the calling test runs on. It also needs a function that returns void.
void showActive(Form2& dialog) {
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

// Drives Form2 through its widgets and watches three results: the values in the puzzle's module,
// the signals, and the texts left in the fields. Each test builds a puzzle and a dialog of its
// own, so no typed text passes from one to the next. A slot ending in _data is not run as a test
// but supplies the rows for the slot named without that ending, whose QFETCH names and types must
// match the columns added there.
class TestCustomField : public QObject {
    Q_OBJECT

private slots:
    void window();
    void elements_data();
    void elements();
    void captionsAreNotClipped();
    void noIconEvenWhenTheOwnerHasOne();
    void notCentredOnTheOwner();
    void focusStartsOnOkAndTabFollowsTheOrder();
    void accessKeysFocusTheirField_data();
    void accessKeysFocusTheirField();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void spaceOnAFocusedButtonClicksIt();
    void okHoldsTheValuesToTheLimits_data();
    void okHoldsTheValuesToTheLimits();
    void okLeavesTheTypedText();
    void pastesOfAnyLengthAreRead_data();
    void pastesOfAnyLengthAreRead();
    void fillsFromTheModuleAtCreation_data();
    void fillsFromTheModuleAtCreation();
    void fillsOnlyAtCreation();
    void cancelPutsBackTheTextOfTheLastShow();
    void onlyTheCloseControlRejects_data();
    void onlyTheCloseControlRejects();
};

void TestCustomField::window() {
    // The dialog works on this puzzle by reference, so the puzzle is declared first and is thus
    // destroyed last.
    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Field"));
    QCOMPARE(dialog.size(), QSize(225, 110));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(dialog.minimumSize(), QSize(225, 110));
    QCOMPARE(dialog.maximumSize(), QSize(225, 110));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // Modality is asked of the shown dialog and of the application too: a dialog can have no
    // modality set and the application still know of another modal window.
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestCustomField::elements_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // empty for a text field
    QTest::addColumn<QRect>("box");

    // A label and its field share a top edge: 16 for the height, 48 for the width, 80 for the
    // mines. The fields start at x 72, clear of the widest label, which ends at 8 + 49 = 57. The
    // buttons end at 142 + 73 = 215, ten pixels short of the window's 225.
    QTest::newRow("HLabel") << "HLabel"
                            << "&Height:" << QRect(8, 16, 34, 13);
    QTest::newRow("Dwn") << "Dwn"
                         << "" << QRect(72, 16, 57, 19);
    QTest::newRow("WLabel") << "WLabel"
                            << "&Width:" << QRect(8, 48, 49, 17);
    QTest::newRow("Acr") << "Acr"
                         << "" << QRect(72, 48, 57, 19);
    QTest::newRow("Label1") << "Label1"
                            << "&Mines:" << QRect(8, 80, 49, 17);
    QTest::newRow("TM") << "TM"
                        << "" << QRect(72, 80, 57, 19);
    QTest::newRow("OK") << "OK"
                        << "OK" << QRect(142, 16, 73, 20);
    QTest::newRow("Cancel") << "Cancel"
                            << "Cancel" << QRect(142, 40, 73, 20);
}

void TestCustomField::elements() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, box);

    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    // A child counts as visible only once its window is shown, so the visibility check below
    // depends on this call.
    dialog.show();

    auto* widget = dialog.findChild<QWidget*>(name);
    QVERIFY(widget);
    // Geometry is relative to the parent, so the expected boxes hold only for direct children of
    // the dialog.
    QCOMPARE(widget->parentWidget(), &dialog);
    QCOMPARE(widget->geometry(), box);
    QVERIFY(widget->isVisible());
    // The type found decides the check. Labels and buttons return their text with the ampersand of
    // the access key still in it, as the rows spell it; whatever is neither must be a text field,
    // and its caption column is not compared.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), caption);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
    else
        QVERIFY(qobject_cast<QLineEdit*>(widget));
}

void TestCustomField::captionsAreNotClipped() {
    // The largest values the dialog accepts, 37 by 27 with 999 mines, put the longest numbers into
    // the fields that are measured below.
    auto puzzle = puzzleWith(37, 27, 999);
    Form2 dialog(*puzzle);
    dialog.show();

    for (const char* name : {"HLabel", "WLabel", "Label1"}) {
        const auto* label = element<QLabel>(dialog, name);
        // The flag measures the caption as it is drawn, with the ampersand taken as an underline
        // mark and not as a character of its own.
        const QSize needed = QFontMetrics(label->font()).size(Qt::TextShowMnemonic, label->text());
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(), name);
    }
    for (const char* name : {"Acr", "Dwn", "TM"}) {
        const auto* field = element<QLineEdit>(dialog, name);
        const QFontMetrics metrics(field->font());
        // The frame takes its width from both sides. With a frame of 2, for example, a field of 57
        // by 19 leaves 53 by 15 for the text.
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        QVERIFY2(metrics.height() <= field->height() - 2 * frame, name);
        QVERIFY2(metrics.horizontalAdvance(field->text()) <= field->width() - 2 * frame, name);
    }
    for (const char* name : {"OK", "Cancel"}) {
        const auto* button = element<QPushButton>(dialog, name);
        const QFontMetrics metrics(button->font());
        QVERIFY2(metrics.horizontalAdvance(button->text()) < button->width(), name);
        QVERIFY2(metrics.height() < button->height(), name);
    }
}

void TestCustomField::noIconEvenWhenTheOwnerHasOne() {
    QPixmap ownIcon(16, 16);
    ownIcon.fill(Qt::red);
    QPixmap programIcon(32, 32);
    programIcon.fill(Qt::blue);
    // The program sets an application icon and the main window one of its own.
    QApplication::setWindowIcon(QIcon(programIcon));
    QWidget owner;
    owner.setWindowIcon(QIcon(ownIcon));
    auto puzzle = puzzleWith(8, 5, 5);
    auto* dialog = new Form2(*puzzle, &owner);
    dialog->show();
    // A window without an icon of its own reports the application's, so the answer means something
    // only while the blue icon is still set.
    const bool noIcon = dialog->windowIcon().isNull();
    // The reset comes before the checks because a failed check returns at once and would leave the
    // icon set for the tests that follow.
    QApplication::setWindowIcon(QIcon());

    QVERIFY(dialog->isWindow());
    // The icon the widget hands to the window system: none, so it shows its default.
    QVERIFY(noIcon);
}

void TestCustomField::notCentredOnTheOwner() {
    QWidget owner;
    // The owner lies well away from the screen's corner, so centring would show: it would put the
    // 225 by 110 dialog near x 300 + (600 - 225) / 2 = 487 and y 200 + (400 - 110) / 2 = 345.
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    auto puzzle = puzzleWith(8, 5, 5);
    auto* dialog = new Form2(*puzzle, &owner);
    const QPoint before = dialog->pos();

    // A QDialog places itself over its parent on its first show unless it is kept from doing so,
    // which is why the position is compared across this call.
    dialog->show();

    // Showing leaves the position to the window system: the dialog does not move itself.
    QCOMPARE(dialog->pos(), before);
    QVERIFY(!dialog->testAttribute(Qt::WA_Moved));
}

void TestCustomField::focusStartsOnOkAndTabFollowsTheOrder() {
    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);

    QCOMPARE(QApplication::focusWidget(), element<QPushButton>(dialog, "OK"));
    // Width before height although it stands below it; the labels take no focus.
    for (const char* next : {"Acr", "Dwn", "TM", "Cancel", "OK"}) {
        // Each Tab goes to the widget the previous one reached, so one wrong stop upsets the rest.
        // The fifth press returns to OK, which proves the order is a closed ring.
        press(dialog, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), element<QWidget>(dialog, next));
    }
}

void TestCustomField::accessKeysFocusTheirField_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");

    QTest::newRow("Alt+H height") << int(Qt::Key_H) << "Dwn";
    QTest::newRow("Alt+W width") << int(Qt::Key_W) << "Acr";
    QTest::newRow("Alt+M mines") << int(Qt::Key_M) << "TM";
}

void TestCustomField::accessKeysFocusTheirField() {
    QFETCH(int, key);
    QFETCH(QString, field);

    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);
    // Checked before the key is pressed, so that a field which had the focus from the start cannot
    // pass for one reached by its access key.
    QCOMPARE(QApplication::focusWidget(), element<QPushButton>(dialog, "OK"));

    press(dialog, Qt::Key(key), Qt::AltModifier);

    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget*>(field));
}

void TestCustomField::enterAndEscapeDoNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    // Four places of focus by three keys give twelve rows. Return is the main key and Enter the
    // one on the number pad; Qt reports them as different keys, so each is tried.
    for (const char* focus : {"OK", "Cancel", "Acr", "TM"}) {
        QTest::addRow("Return on %s", focus) << focus << int(Qt::Key_Return);
        QTest::addRow("Enter on %s", focus) << focus << int(Qt::Key_Enter);
        QTest::addRow("Escape on %s", focus) << focus << int(Qt::Key_Escape);
    }
}

// A plain QDialog clicks its default button on Enter and rejects on Escape. The typed 20 exposes
// either kind of reaction: an OK would carry it into the module in place of 8, and a Cancel would
// take it out of the field.
void TestCustomField::enterAndEscapeDoNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);

    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("20"));
    // Set after the typing, because the click in retype moves the focus to the width field.
    dialog.findChild<QWidget*>(focus)->setFocus();
    QSignalSpy newGame(&dialog, &Form2::newGameRequested);
    // A rejection would make the owner destroy the dialog.
    QSignalSpy rejections(&dialog, &QDialog::rejected);

    press(dialog, Qt::Key(key));

    QCOMPARE(rejections.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(newGame.count(), 0);
    QCOMPARE(element<QLineEdit>(dialog, "Acr")->text(), QStringLiteral("20"));
    QCOMPARE(puzzle->module().across, 8);
}

void TestCustomField::spaceOnAFocusedButtonClicksIt() {
    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("12"));
    QSignalSpy newGame(&dialog, &Form2::newGameRequested);

    element<QPushButton>(dialog, "OK")->setFocus();
    press(dialog, Qt::Key_Space);

    QCOMPARE(newGame.count(), 1);
    QVERIFY(dialog.isHidden());
    QCOMPARE(puzzle->module().across, 12);
}

// A width below 5 becomes 8, not the limit itself, and one above 37 becomes 37. The height is held
// between 1 and 27, and the mines between 1 and the number of cells.
void TestCustomField::okHoldsTheValuesToTheLimits_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("mines");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("minecount");

    QTest::newRow("width 4 gives 8, not 5") << "4"
                                            << "6"
                                            << "5" << 8 << 6 << 5;
    QTest::newRow("width 5 kept") << "5"
                                  << "6"
                                  << "5" << 5 << 6 << 5;
    QTest::newRow("width 6 kept") << "6"
                                  << "7"
                                  << "5" << 6 << 7 << 5;
    QTest::newRow("width 7 kept") << "7"
                                  << "6"
                                  << "5" << 7 << 6 << 5;
    QTest::newRow("width 38 gives 37") << "38"
                                       << "6"
                                       << "5" << 37 << 6 << 5;
    QTest::newRow("height 0 gives 1") << "9"
                                      << "0"
                                      << "5" << 9 << 1 << 5;
    QTest::newRow("height 28 gives 27") << "9"
                                        << "28"
                                        << "5" << 9 << 27 << 5;
    QTest::newRow("mines 0 give 1") << "9"
                                    << "6"
                                    << "0" << 9 << 6 << 1;
    QTest::newRow("mines on every cell accepted") << "9"
                                                  << "7"
                                                  << "63" << 9 << 7 << 63;
    QTest::newRow("mines above the cells cut to them") << "9"
                                                       << "7"
                                                       << "64" << 9 << 7 << 63;
    // The size is corrected first, to 37 by 27, and the mines are then cut to 37 * 27 = 999.
    // Measured against the typed 100 by 100, 5000 mines would have passed.
    QTest::newRow("mine limit uses the corrected size") << "100"
                                                        << "100"
                                                        << "5000" << 37 << 27 << 999;
    // An empty field counts as 0, which then meets the same limits as a typed 0: width 8, height
    // 1, one mine.
    QTest::newRow("empty fields") << ""
                                  << ""
                                  << "" << 8 << 1 << 1;
    QTest::newRow("letters read as 0") << "abc"
                                       << "xyz"
                                       << "q" << 8 << 1 << 1;
    QTest::newRow("negative values") << "-3"
                                     << "-3"
                                     << "-3" << 8 << 1 << 1;
    // Reading skips the blank, takes the digits and stops at the first letter, so " 12ab" gives
    // 12.
    QTest::newRow("leading blank, digits, then letters") << " 12ab"
                                                         << "6"
                                                         << "5" << 12 << 6 << 5;
    QTest::newRow("fractions cut toward zero") << "10.5"
                                               << "6.9"
                                               << "7.9" << 10 << 6 << 7;
}

void TestCustomField::okHoldsTheValuesToTheLimits() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, mines);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, minecount);

    // No row expects a height of 5 or 3 mines, so an OK that wrote nothing would fail in every
    // row.
    auto puzzle = puzzleWith(8, 5, 3, customLevel);
    Form2 dialog(*puzzle);
    showActive(dialog);
    QSignalSpy newGame(&dialog, &Form2::newGameRequested);

    retype(element<QLineEdit>(dialog, "Acr"), width);
    retype(element<QLineEdit>(dialog, "Dwn"), height);
    retype(element<QLineEdit>(dialog, "TM"), mines);
    QTest::mouseClick(element<QPushButton>(dialog, "OK"), Qt::LeftButton);

    QCOMPARE(puzzle->module().across, across);
    QCOMPARE(puzzle->module().down, down);
    QCOMPARE(puzzle->module().minecount, minecount);
    QCOMPARE(puzzle->module().level, customLevel);
    QCOMPARE(newGame.count(), 1);
    QVERIFY(dialog.isHidden());
}

void TestCustomField::okLeavesTheTypedText() {
    auto puzzle = puzzleWith(8, 5, 5, customLevel);
    Form2 dialog(*puzzle);
    showActive(dialog);
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("100"));
    retype(element<QLineEdit>(dialog, "TM"), QStringLiteral("0"));

    QTest::mouseClick(element<QPushButton>(dialog, "OK"), Qt::LeftButton);
    QCOMPARE(puzzle->module().across, 37);
    QCOMPARE(puzzle->module().minecount, 1);
    // Showing the dialog again must not replace the typed text with the corrected values 37 and 1
    // that the module now holds.
    dialog.show();

    QCOMPARE(element<QLineEdit>(dialog, "Acr")->text(), QStringLiteral("100"));
    QCOMPARE(element<QLineEdit>(dialog, "Dwn")->text(), QStringLiteral("5"));
    QCOMPARE(element<QLineEdit>(dialog, "TM")->text(), QStringLiteral("0"));
    const CustomTexts texts = dialog.texts();
    QCOMPARE(texts.acr, std::string("100"));
    QCOMPARE(texts.dwn, std::string("5"));
    QCOMPARE(texts.tm, std::string("0"));
}

void TestCustomField::pastesOfAnyLengthAreRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("minecount");
    // The fields start at 9, 6 and 5. Each paste is longer than the toolkit's default limit of
    // a line edit, 32,767 characters, which would keep only its start.
    const QString megabyteOfBlanks(1 << 20, QLatin1Char(' '));
    QTest::newRow("1 MB of blanks, then 9, as the width")
        << "Acr" << megabyteOfBlanks + QLatin1Char('9') << 9 << 6 << 5;
    // Cut to the default limit, the paste would be zeros alone and give a height of 1, not 12.
    QTest::newRow("40,000 zeros, then 12, as the height")
        << "Dwn" << QString(40000, QLatin1Char('0')) + QStringLiteral("12") << 9 << 12 << 5;
    // Blanks between digits are skipped, so the two digits join to 25, within the 9 * 6 = 54
    // cells. A paste cut to its start would read as 2.
    const QString twoBlanksFive = QLatin1Char('2') + QString(100000, QLatin1Char(' ')) + '5';
    QTest::newRow("2 and 5 with 100,000 blanks between, as the mines")
        << "TM" << twoBlanksFive << 9 << 6 << 25;
}

// A paste replaces the field's selected text whatever its length, and OK reads all of it.
void TestCustomField::pastesOfAnyLengthAreRead() {
    QFETCH(QString, name);
    QFETCH(QString, pasted);
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, minecount);
    auto puzzle = puzzleWith(9, 6, 5, customLevel);
    Form2 dialog(*puzzle);
    showActive(dialog);
    QLineEdit* field = element<QLineEdit>(dialog, name.toLatin1().constData());
    QApplication::clipboard()->setText(pasted);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // Compared before OK, so that a field that shortens the paste is told apart from a dialog that
    // misreads it.
    QCOMPARE(field->text().size(), pasted.size());
    QTest::mouseClick(element<QPushButton>(dialog, "OK"), Qt::LeftButton);
    QCOMPARE(puzzle->module().across, across);
    QCOMPARE(puzzle->module().down, down);
    QCOMPARE(puzzle->module().minecount, minecount);
}

void TestCustomField::fillsFromTheModuleAtCreation_data() {
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("minecount");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("mines");

    QTest::newRow("beginner with 2 flags") << 8 << 5 << 3 << "8"
                                           << "5"
                                           << "3";
    // The counter has gone below zero, 5 - 7 = -2, and the field shows it without its sign. The
    // next row keeps its 0, since the lower limit of one mine is applied by OK and not on filling.
    QTest::newRow("beginner with 7 flags: counter -2") << 8 << 5 << -2 << "8"
                                                       << "5"
                                                       << "2";
    QTest::newRow("counter at 0") << 10 << 10 << 0 << "10"
                                  << "10"
                                  << "0";
    QTest::newRow("master, untouched") << 30 << 16 << 100 << "30"
                                       << "16"
                                       << "100";
    QTest::newRow("largest board") << 37 << 27 << 999 << "37"
                                   << "27"
                                   << "999";
}

void TestCustomField::fillsFromTheModuleAtCreation() {
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, minecount);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, mines);

    auto puzzle = puzzleWith(across, down, minecount);
    // The dialog is never shown here, so the texts can come only from its construction.
    Form2 dialog(*puzzle);

    QCOMPARE(element<QLineEdit>(dialog, "Acr")->text(), width);
    QCOMPARE(element<QLineEdit>(dialog, "Dwn")->text(), height);
    QCOMPARE(element<QLineEdit>(dialog, "TM")->text(), mines);
    QCOMPARE(dialog.texts().acr, width.toStdString());
    QCOMPARE(dialog.texts().dwn, height.toStdString());
    QCOMPARE(dialog.texts().tm, mines.toStdString());
}

void TestCustomField::fillsOnlyAtCreation() {
    auto puzzle = puzzleWith(8, 5, 3);
    Form2 dialog(*puzzle);
    // The module changes behind the finished dialog. The shows that follow, a first one and a
    // repeated one, must both leave the fields as they were filled.
    puzzle->takeSize({16, 16, 40});

    dialog.show();
    dialog.hide();
    dialog.show();

    const CustomTexts texts = dialog.texts();
    QCOMPARE(texts.acr, std::string("8"));
    QCOMPARE(texts.dwn, std::string("5"));
    QCOMPARE(texts.tm, std::string("3"));
}

void TestCustomField::cancelPutsBackTheTextOfTheLastShow() {
    auto puzzle = puzzleWith(8, 5, 3, customLevel);
    Form2 dialog(*puzzle);
    showActive(dialog);
    // A first use through OK leaves typed text in the fields.
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("12"));
    retype(element<QLineEdit>(dialog, "Dwn"), QStringLiteral("9"));
    QTest::mouseClick(element<QPushButton>(dialog, "OK"), Qt::LeftButton);
    // Held as a copy, so the comparison after Cancel is with the values of this moment and not
    // with the live module.
    const Module1 afterOk = puzzle->module();

    showActive(dialog);
    // Created after the first OK, so that its request for a new game is not counted against
    // Cancel.
    QSignalSpy newGame(&dialog, &Form2::newGameRequested);
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("30"));
    retype(element<QLineEdit>(dialog, "Dwn"), QStringLiteral(""));
    retype(element<QLineEdit>(dialog, "TM"), QStringLiteral("77"));
    QTest::mouseClick(element<QPushButton>(dialog, "Cancel"), Qt::LeftButton);

    QVERIFY(dialog.isHidden());
    QCOMPARE(newGame.count(), 0);
    // Back to the text of this show, not of the creation.
    QCOMPARE(element<QLineEdit>(dialog, "Acr")->text(), QStringLiteral("12"));
    QCOMPARE(element<QLineEdit>(dialog, "Dwn")->text(), QStringLiteral("9"));
    // The first use never touched the mines, so at this show the field still held the 3 from the
    // creation.
    QCOMPARE(element<QLineEdit>(dialog, "TM")->text(), QStringLiteral("3"));
    QCOMPARE(puzzle->module().across, afterOk.across);
    QCOMPARE(puzzle->module().down, afterOk.down);
    QCOMPARE(puzzle->module().minecount, afterOk.minecount);
    QCOMPARE(puzzle->module().level, afterOk.level);
}

void TestCustomField::onlyTheCloseControlRejects_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rejected");
    QTest::addColumn<int>("newGames");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("across");
    // The rejection is the owner's cue to destroy the dialog, so nothing but the close may give it.
    QTest::newRow("close control") << "close" << 1 << 0 << false << 8;
    QTest::newRow("OK") << "OK" << 0 << 1 << false << 20;
    QTest::newRow("Cancel") << "Cancel" << 0 << 0 << false << 8;
}

void TestCustomField::onlyTheCloseControlRejects() {
    QFETCH(QString, how);
    QFETCH(int, rejected);
    QFETCH(int, newGames);
    QFETCH(bool, visible);
    QFETCH(int, across);
    auto puzzle = puzzleWith(8, 5, 5);
    Form2 dialog(*puzzle);
    showActive(dialog);
    // The typed 20 separates the outcomes: OK alone carries it into the module, while closing and
    // Cancel must leave the 8.
    retype(element<QLineEdit>(dialog, "Acr"), QStringLiteral("20"));
    QSignalSpy rejections(&dialog, &QDialog::rejected);
    QSignalSpy newGame(&dialog, &Form2::newGameRequested);

    // The other rows name the button to click, but "close" names no widget: it stands for the
    // window's close control, which is driven through close().
    if (how == "close")
        QVERIFY(dialog.close());
    else
        QTest::mouseClick(element<QPushButton>(dialog, how.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(rejections.count(), rejected);
    QCOMPARE(newGame.count(), newGames);
    QCOMPARE(dialog.isVisible(), visible);
    QCOMPARE(puzzle->module().across, across);
}

// Supplies main with a QApplication and runs the slots in the order of their declaration. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestCustomField)
#include "test_custom_field.moc"
