// The Custom Field dialog: its fixed layout, the filling at creation, OK and Cancel.
#include "custom_field/form2.h"

#include "custom_field/form2_layout.h"
#include "puzzle/number_text.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>

#include <initializer_list>
#include <limits>

namespace fusefield {

namespace {

constexpr int smallestFontPixels = 6;

bool captionFits(const QFontMetrics& metrics, const QString& caption, QSize room) {
    const QSize needed = metrics.size(Qt::TextShowMnemonic, caption);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The elements' boxes are sized for a small dialog font, and the usual application font is
// too big for them. Keep the application's family and take the largest pixel size, no larger
// than its own, at which every caption and field text fits its box unclipped.
QFont fittingFont(const QWidget& dialog, std::initializer_list<const QLabel*> labels,
                  std::initializer_list<const QLineEdit*> fields,
                  std::initializer_list<const QPushButton*> buttons) {
    QFont font = QApplication::font();
    const QStyle* style = dialog.style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int buttonMargin = style->pixelMetric(QStyle::PM_ButtonMargin);
    for (int pixels = QFontInfo(font).pixelSize(); pixels >= smallestFontPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QLabel* label : labels)
            fits = fits && captionFits(metrics, label->text(), label->size());
        for (const QLineEdit* field : fields)
            fits = fits && metrics.height() <= field->height() - 2 * frame;
        for (const QPushButton* button : buttons)
            fits = fits && captionFits(metrics, button->text(),
                                       button->size() - QSize(2 * buttonMargin, 2 * frame));
        if (fits)
            return font;
    }
    return font;
}

QLabel* makeLabel(QWidget* dialog, const char* name, const QString& caption, QRect box,
                  QWidget* buddy) {
    auto* label = new QLabel(caption, dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(box);
    label->setBuddy(buddy);
    // Tools read the caption without its access-key marker ("&&" is a plain "&"): some toolkit
    // versions tell them the name with the marker in it.
    label->setAccessibleName(QString(caption).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
    // The label boxes differ in height; text at their tops stands the same way in every row.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// What the fields take (digits, signs, points, blanks) is on every keyboard as it is, and an
// input method has nothing to add to it; keys given to one whose daemon has died are lost.
// So the fields tell the toolkit that they take no input method, and the keys come to them
// straight. (A line edit answers that it takes one whatever its attribute says.)
class KeysOnlyField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }
};

QLineEdit* makeField(QWidget* dialog, const char* name, QRect box) {
    auto* field = new KeysOnlyField(dialog);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(box);
    // The toolkit keeps 32,767 characters of a line by default and drops the rest of a paste.
    // The number reading takes text of any length, blanks anywhere, so the fields keep it all.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    return field;
}

QPushButton* makeButton(QWidget* dialog, const char* name, const QString& caption, QRect box) {
    auto* button = new QPushButton(caption, dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(box);
    // A dialog makes its push buttons answer Enter unless told otherwise; these never do.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

Form2::Form2(Puzzle& puzzle, QWidget* parent) : QDialog(parent), puzzle_(puzzle) {
    setWindowTitle(QStringLiteral("Custom Field"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // An explicitly empty icon stops the lookup at this window, so it does not borrow the
    // main window's; the window system shows its default instead.
    setWindowIcon(QIcon());
    setModal(false);
    setFixedSize(form2Layout::dialog);

    // Fields first, so that the labels can name them as their buddies.
    dwn_ = makeField(this, "Dwn", form2Layout::heightField);
    acr_ = makeField(this, "Acr", form2Layout::widthField);
    tm_ = makeField(this, "TM", form2Layout::minesField);
    hLabel_ = makeLabel(this, "HLabel", QStringLiteral("&Height:"), form2Layout::heightLabel, dwn_);
    wLabel_ = makeLabel(this, "WLabel", QStringLiteral("&Width:"), form2Layout::widthLabel, acr_);
    label1_ = makeLabel(this, "Label1", QStringLiteral("&Mines:"), form2Layout::minesLabel, tm_);
    ok_ = makeButton(this, "OK", QStringLiteral("OK"), form2Layout::okButton);
    cancel_ = makeButton(this, "Cancel", QStringLiteral("Cancel"), form2Layout::cancelButton);

    setFont(fittingFont(*this, {hLabel_, wLabel_, label1_}, {dwn_, acr_, tm_}, {ok_, cancel_}));

    // The width field comes before the height field although it stands below it.
    setTabOrder(ok_, acr_);
    setTabOrder(acr_, dwn_);
    setTabOrder(dwn_, tm_);
    setTabOrder(tm_, cancel_);
    ok_->setFocus();

    connect(ok_, &QPushButton::clicked, this, &Form2::OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &Form2::Cancel_Click);

    acr_->setText(QString::fromStdString(fieldText(puzzle_.module().across)));
    dwn_->setText(QString::fromStdString(fieldText(puzzle_.module().down)));
    tm_->setText(QString::fromStdString(fieldText(puzzle_.module().minecount)));
    shownTexts_ = texts();
}

CustomTexts Form2::texts() const {
    return {acr_->text().toStdString(), dwn_->text().toStdString(), tm_->text().toStdString()};
}

void Form2::showEvent(QShowEvent* event) {
    // QDialog's own handler would centre the dialog on its parent or on the screen; this
    // dialog goes wherever the window system puts new windows, so it is skipped.
    QWidget::showEvent(event);
    // A spontaneous show is the window system restoring the window, not the program opening it.
    if (!event->spontaneous())
        shownTexts_ = texts();
}

void Form2::keyPressEvent(QKeyEvent* event) {
    // No button answers Enter and nothing answers Escape: swallow them here so that they
    // neither close the dialog nor reach anything else.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form2::OK_Click() {
    puzzle_.takeSize(customSize(texts()));
    // Hidden, not closed: the fields keep the text as typed for the next custom game.
    hide();
    emit newGameRequested();
}

void Form2::Cancel_Click() {
    acr_->setText(QString::fromStdString(shownTexts_.acr));
    dwn_->setText(QString::fromStdString(shownTexts_.dwn));
    tm_->setText(QString::fromStdString(shownTexts_.tm));
    hide();
}

} // namespace fusefield
