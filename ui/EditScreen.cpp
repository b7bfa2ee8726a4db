#include "EditScreen.h"

#include "AmountEdit.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "FieldBinder.h"
#include "FieldNavigation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *createFieldWidget(ValueKind kind, QWidget *parent)
{
    switch (kind) {
    case ValueKind::Money:
        return new AmountEdit(parent);
    case ValueKind::Date:
        return new DateEdit(parent);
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

EditScreen::EditScreen(Dataset &dataset, EditDeclaration d, QWidget *parent)
    : QDialog(parent), declaration(std::move(d)), record(dataset), binder(new FieldBinder(dataset, this)),
      navigation(new FieldNavigation(this))
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);

    auto *frame = new QGroupBox(this);
    auto *form = new QFormLayout(frame);
    for (const EditField &f : declaration.fields) {
        QWidget *widget = createFieldWidget(f.kind, frame);
        widget->setObjectName(f.field);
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
            edit->setMinimumWidth(f.maxLength > 30 ? 320 : 160);
        }
        if (f.readOnly)
            widget->setFocusPolicy(Qt::NoFocus);
        form->addRow(f.label, widget);
        binder->bind(widget, f.field);
        navigation->watch(widget);
        widgets[f.field.toUpper()] = widget;
    }

    buttonValider = new QPushButton(QStringLiteral("Valider"), this);
    buttonFermer = new QPushButton(declaration.cancelCaption, this);
    buttonValider->setAutoDefault(false);
    buttonFermer->setAutoDefault(false);
    navigation->watch(buttonValider);
    connect(buttonValider, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonFermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(buttonValider);
    buttons->addWidget(buttonFermer);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order: the fields as declared, then the buttons.
    QWidget *previous = nullptr;
    for (const EditField &f : declaration.fields) {
        QWidget *w = widgets[f.field.toUpper()];
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    if (previous) {
        setTabOrder(previous, buttonValider);
        setTabOrder(buttonValider, buttonFermer);
    }
    for (const EditField &f : declaration.fields) {
        if (!f.readOnly) {
            widgets[f.field.toUpper()]->setFocus();
            break;
        }
    }
}

QWidget *EditScreen::fieldWidget(const QString &field) const
{
    const auto it = widgets.find(field.toUpper());
    return it == widgets.end() ? nullptr : it->second;
}

void EditScreen::setConsultMode(bool consult)
{
    consulting = consult;
    buttonValider->setEnabled(!consult);
    for (const auto &[name, widget] : widgets)
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setReadOnly(consult || edit->isReadOnly());
}

void EditScreen::accept()
{
    if (consulting)
        return;
    // A field being typed in gives its value before the post.
    QWidget *focused = focusWidget();
    if (focused)
        focused->clearFocus();
    if (!record.post()) {
        Dialogs::showError(this, record.lastError());
        if (focused)
            focused->setFocus();
        return;
    }
    afterValider();
    QDialog::accept();
}

void EditScreen::reject()
{
    record.cancel();
    QDialog::reject();
}

void EditScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && declaration.f10Valide) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
