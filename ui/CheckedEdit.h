#pragma once

#include <QLineEdit>

// A field whose typed text becomes its value when it is left. A text that is no value
// keeps the clerk where it was: the message, then the focus back in the field with the
// typed text selected; nothing is taken from it until it is corrected.
class CheckedEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Takes the typed text; false, after the message, when it is no value.
    bool commitText();
    // Takes the text of every field of `form`; false when one refuses, that one focused.
    static bool commitAll(QWidget *form);
    // The field holds a text it refused, being corrected.
    bool holdsRefusedText() const { return refused; }

protected:
    // Reads the text into the value; false when it is no value.
    virtual bool takeText() = 0;
    // What the clerk is told about a text that is no value.
    virtual QString rejection() const = 0;

    void focusOutEvent(QFocusEvent *event) override;

private:
    bool telling = false;
    bool refused = false;
};
