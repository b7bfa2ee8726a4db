#pragma once

#include "AmountEdit.h"
#include "ButtonHost.h"
#include "GridModel.h"

#include <QDialog>
#include <functional>
#include <vector>

class Dataset;
class FieldBinder;
class FieldNavigation;
class QPushButton;

// One field of an edit screen, in tab order.
struct EditField {
    QString label;
    QString field;
    ValueKind kind = ValueKind::Text;
    int maxLength = 0;     // characters a text field accepts
    bool readOnly = false; // shown only; not a tab stop, so Enter and Tab go past it
    bool upperCase = false;
    bool pickList = false; // a LookupCombo, whose items the screen gives
    AmountSign sign = AmountSign::any; // what an amount field accepts
    QString group = {};       // the frame holding the field; fields without one share the first
    QStringList choices = {}; // offered in a drop-down list that also takes free text
    // A drop-down list of these only, read again each time the screen opens.
    std::function<QStringList()> lookup = {};
    QStringList notes = {}; // reminders shown beside the field, "1: Emi", "2: Reçu"
    bool echoed = false;    // a read-only box beside a look-up shows the value chosen
};

struct EditDeclaration {
    QString name;    // "TFrmClientMAJ"
    QString caption; // "Client"
    QList<EditField> fields;
    QString cancelCaption = QStringLiteral("Fermer");
    bool f10Valide = false; // F10 in any field posts and closes
};

// A modal dialog showing the shared dataset's current record in bound fields.
// "Valider" posts; a failed post keeps the dialog open with what was typed. Any
// other way of closing cancels the record's changes.
class EditScreen : public QDialog, public ButtonHost {
    Q_OBJECT
public:
    EditScreen(Dataset &dataset, EditDeclaration declaration, QWidget *parent = nullptr);

    Dataset &dataset() const { return record; }
    // The widget bound to a field, for a screen's own behaviour.
    QWidget *fieldWidget(const QString &field) const;
    QPushButton *valider() const { return buttonValider; }
    QPushButton *cancelButton() const { return buttonFermer; }
    // Gives a look-up field the values of a dataset's column (captions: those columns joined),
    // re-read now, and shows the record's value.
    class LookupCombo *fillLookup(const QString &field, Dataset &rows, const QString &column,
                                  const QStringList &captions = {});
    // Places a button made by ScreenRights under the standard ones, or at `position` (0 is
    // "Valider").
    QPushButton *addButton(QPushButton *button, int position = -1) override;
    // A part of the screen's own below the fields and buttons, across the whole width.
    void addArea(QWidget *area);

    // Consult mode: every field read-only, nothing can be stored.
    void setConsultMode(bool consult);
    bool consultMode() const { return consulting; }

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Called after a successful post, before the dialog closes.
    virtual void afterValider() {}

private:
    EditDeclaration declaration;
    Dataset &record;
    FieldBinder *binder;
    FieldNavigation *navigation;
    std::vector<std::pair<QString, QWidget *>> widgets; // by field, in tab order
    QPushButton *buttonValider;
    QPushButton *buttonFermer;
    class QVBoxLayout *buttonColumn;
    class QVBoxLayout *areas;
    bool consulting = false;
};

// Creates the widget for a kind of value: line edit, amount or date field.
QWidget *createFieldWidget(ValueKind kind, QWidget *parent);
// An editable drop-down list offering `choices`.
QWidget *createChoiceWidget(const QStringList &choices, QWidget *parent);
