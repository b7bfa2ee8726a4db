/*
 * Builds a modal edit dialog from an EditDeclaration. Each distinct group gets a group box with a
 * form, and each field gets a widget chosen by its declaration, bound to the shared dataset
 * through FieldBinder and watched by FieldNavigation. The widgets are kept under their upper-cased
 * field names in declaration order, and fieldWidget, fillLookup and setConsultMode search that
 * list. accept commits the checked fields, posts the record and calls afterValider only after the
 * post succeeds; reject cancels the record's changes. Extra buttons go into the button column
 * above its stretch, and extra areas go below everything.
 */
#include "EditScreen.h"

#include "AmountEdit.h"
#include "CheckedEdit.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "FieldBinder.h"
#include "FieldCaptions.h"
#include "FieldNavigation.h"
#include "HourEdit.h"
#include "LookupCombo.h"
#include "ScreenRights.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

// Text, and any kind the switch does not return for, falls through to a plain QLineEdit.
QWidget *createFieldWidget(ValueKind kind, QWidget *parent)
{
    switch (kind) {
    case ValueKind::Money:
        return new AmountEdit(parent);
    case ValueKind::Date:
        return new DateEdit(parent);
    case ValueKind::Hour:
        return new HourEdit(parent);
    case ValueKind::Integer: {
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(edit));
        return edit;
    }
    case ValueKind::Text:
        break;
    }
    return new QLineEdit(parent);
}

QWidget *createChoiceWidget(const QStringList &choices, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // Editable, so free text is accepted. Index -1 leaves nothing chosen until the binder loads
    // the record's value.
    box->setEditable(true);
    box->addItems(choices);
    box->setCurrentIndex(-1);
    return box;
}

namespace {

// Only the values of a table, as they are when the screen opens.
QWidget *createLookupWidget(const QStringList &values, QWidget *parent)
{
    auto *box = new LookupCombo(parent);
    // The leading empty item lets a record without a value show blank. Each table value is given
    // as both members of its item.
    QList<LookupCombo::Item> items{{}}; // no value yet
    for (const QString &value : values)
        items.append({value, value});
    box->setItems(items);
    return box;
}

} // namespace

namespace {

// Shown, not typed in: on the window's background.
void shownOnly(QWidget *widget)
{
    QPalette palette = widget->palette();
    // The Base role is where a line edit paints behind its text, so giving it the Window colour
    // makes the field look like part of the background.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
}

} // namespace

EditScreen::EditScreen(Dataset &dataset, EditDeclaration d, QWidget *parent)
    : QDialog(parent), declaration(std::move(d)), record(dataset), binder(new FieldBinder(dataset, this)),
      navigation(new FieldNavigation(this))
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);

    auto *frames = new QVBoxLayout;
    std::map<QString, QFormLayout *> forms;
    // The first pass creates the group boxes in the order their groups first appear, so the frames
    // stack in that order and each group has its form before any field is placed.
    for (const EditField &f : declaration.fields) {
        if (forms.count(f.group))
            continue;
        auto *box = new QGroupBox(f.group, this);
        forms[f.group] = new QFormLayout(box);
        frames->addWidget(box);
    }
    for (const EditField &f : declaration.fields) {
        QFormLayout *form = forms[f.group];
        QWidget *frame = form->parentWidget();
        // Precedence: pickList, then lookup, then the kind's own widget when there are no choices,
        // and otherwise an editable choice list. lookup is called here, once for each time the
        // screen is built.
        QWidget *widget = f.pickList          ? new LookupCombo(frame)
            : f.lookup                        ? createLookupWidget(f.lookup(), frame)
            : f.choices.isEmpty()             ? createFieldWidget(f.kind, frame)
                                              : createChoiceWidget(f.choices, frame);
        widget->setObjectName(f.field);
        if (auto *amount = qobject_cast<AmountEdit *>(widget))
            amount->setSign(f.sign);
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            edit->setReadOnly(f.readOnly);
            if (f.upperCase)
                connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
                    const int at = edit->cursorPosition();
                    edit->setText(text.toUpper());
                    edit->setCursorPosition(at);
                });
            // Long texts, and shown values whose length nothing bounds, get the wide field.
            const bool wide = f.maxLength > 30 || (f.readOnly && f.kind == ValueKind::Text && f.maxLength == 0);
            // And every field shows the longest value its column holds, up to a sensible width.
            const int longest = edit->fontMetrics().horizontalAdvance(QString(f.maxLength, u'0')) + 16;
            // With '0' 7 pixels wide: maxLength 10 gives 86, so the width is 160; maxLength 80
            // gives 576, capped at 480, above the wide minimum of 320; maxLength 0 gives 16, so
            // the width is 160, or 320 for an unbounded read-only text.
            edit->setMinimumWidth(std::max(wide ? 320 : 160, std::min(longest, 480)));
        }
        if (f.readOnly) {
            // Not a tab stop; a shown text can still be clicked into, to be selected and
            // copied, and Enter or Up arrow there goes on to the fields around it. A list
            // takes no focus, or its arrow keys would change the value.
            widget->setFocusPolicy(qobject_cast<QLineEdit *>(widget) ? Qt::ClickFocus : Qt::NoFocus);
            shownOnly(widget);
        }
        // A field gets a row of its own only when it has notes or an echo beside it.
        if (f.notes.isEmpty() && !f.echoed) {
            form->addRow(f.label, widget);
        } else {
            auto *row = new QHBoxLayout;
            row->addWidget(widget);
            if (f.echoed) {
                // The echo is bound to the same field, so it shows the value the look-up holds.
                // Its name is the field's name plus "_choisi".
                auto *echo = new QLineEdit(frame);
                echo->setObjectName(f.field + QStringLiteral("_choisi"));
                echo->setReadOnly(true);
                echo->setFocusPolicy(Qt::NoFocus);
                shownOnly(echo);
                binder->bind(echo, f.field);
                row->addWidget(echo);
            }
            for (const QString &note : f.notes)
                row->addWidget(new QLabel(note, frame));
            row->addStretch();
            form->addRow(f.label, row);
        }
        // The data layer's messages about the field name it as the screen does.
        FieldCaptions::declare(dataset.table(), f.field, f.label);
        // Binding loads the record's current value into the widget at once.
        binder->bind(widget, f.field);
        navigation->watch(widget);
        // The key is upper-cased so that fieldWidget finds a field whatever the case of the name
        // it is given.
        widgets.emplace_back(f.field.toUpper(), widget);
    }

    buttonValider = ScreenRights::ownButton(QStringLiteral("Valider"), this);
    buttonFermer = ScreenRights::ownButton(declaration.cancelCaption, this);
    // With auto-default off, a button does not become the default when it takes focus, so Enter is
    // not turned into a click on it.
    buttonValider->setAutoDefault(false);
    buttonFermer->setAutoDefault(false);
    navigation->watch(buttonValider);
    connect(buttonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonFermer, &QPushButton::clicked, this, &QDialog::reject);

    buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(buttonValider);
    buttonColumn->addWidget(buttonFermer);
    buttonColumn->addStretch();
    auto *layout = new QHBoxLayout;
    layout->addLayout(frames, 1);
    layout->addLayout(buttonColumn);
    areas = new QVBoxLayout(this);
    areas->addLayout(layout);
    // The dialog keeps the size its contents need and cannot be resized. Areas added later make it
    // grow.
    areas->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order is the order of creation: the fields as declared, then the buttons.
    for (const auto &[field, widget] : widgets) {
        // Read-only fields take no tab focus, so the first field that can be typed in starts with
        // the focus.
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus();
            break;
        }
    }
}

LookupCombo *EditScreen::fillLookup(const QString &field, Dataset &rows, const QString &column,
                                    const QStringList &captions)
{
    // The field must be bound to a LookupCombo, as a pickList field is, because the cast result is
    // used directly.
    auto *box = qobject_cast<LookupCombo *>(fieldWidget(field));
    // With no captions given, the column itself is what the list shows.
    box->fill(rows, column, captions.isEmpty() ? QStringList{column} : captions);
    box->setValue(record.value(field).toString());
    return box;
}

QPushButton *EditScreen::addButton(QPushButton *button, int position)
{
    button->setAutoDefault(false);
    // With Valider, Fermer and the stretch, count is 3 and last is 2. Position -1 places the new
    // button after Fermer, 0 places it before Valider, and 5 is clamped to 2.
    const int last = buttonColumn->count() - 1; // the stretch stays below the buttons
    buttonColumn->insertWidget(position < 0 ? last : std::min(position, last), button);
    return button;
}

void EditScreen::addArea(QWidget *area)
{
    areas->addWidget(area);
}

QWidget *EditScreen::fieldWidget(const QString &field) const
{
    // Both sides are upper-cased, so "client" finds the widget stored as "CLIENT".
    const auto it = std::find_if(widgets.begin(), widgets.end(), [&](const auto &w) { return w.first == field.toUpper(); });
    return it == widgets.end() ? nullptr : it->second;
}

void EditScreen::setConsultMode(bool consult)
{
    consulting = consult;
    buttonValider->setEnabled(!consult);
    for (const auto &[name, widget] : widgets)
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setReadOnly(consult || edit->isReadOnly());
        else if (auto *list = qobject_cast<QComboBox *>(widget))
            list->setEnabled(!consult);
}

void EditScreen::accept()
{
    // In consult mode nothing is posted. When a field refuses its text, the dialog stays open with
    // that text.
    if (consulting || !CheckedEdit::commitAll(this))
        return;
    // A field being typed in gives its value before the post.
    QWidget *focused = focusWidget();
    // If the post fails, the focus is given back to the field the clerk was in.
    if (focused)
        focused->clearFocus();
    if (!record.post()) {
        Dialogs::showError(this, record.lastError());
        if (focused)
            focused->setFocus();
        return;
    }
    // afterValider runs only after the record has been stored, and before the dialog closes.
    afterValider();
    QDialog::accept();
}

void EditScreen::reject()
{
    // Escape and the window's close button also reach reject, so each way of leaving without
    // Valider cancels the record's changes.
    record.cancel();
    QDialog::reject();
}

void EditScreen::keyPressEvent(QKeyEvent *event)
{
    // F10 posts only on screens that declare it; on the others it goes to QDialog.
    if (event->key() == Qt::Key_F10 && declaration.f10Valide) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
