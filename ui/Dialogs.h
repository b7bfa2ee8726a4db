#pragma once

#include <QString>
#include <functional>

class QWidget;

// The system's message boxes, behind one seam so that tests can answer them.
namespace Dialogs {

// A Yes/No question without icon before destroying something; true for Yes. Enter
// answers "Non": nothing is lost by a key pressed too fast.
bool confirm(QWidget *parent, const QString &title, const QString &question);
// A Yes/No question without icon offering to do something; true for Yes, Enter's answer.
bool propose(QWidget *parent, const QString &title, const QString &question);
// A plain message with an OK button.
void inform(QWidget *parent, const QString &title, const QString &text);
// The text of an error from the database or the data layer; the engine's own text, when
// the error carries one, is in the box's details.
void showError(QWidget *parent, const QString &text);
// A question with two buttons of their own captions; true for the first.
bool choose(QWidget *parent, const QString &title, const QString &text, const QString &accept, const QString &reject);

// Errors some other part of the system tells in its own way: an interceptor that
// returns true has taken the error, and showError or inform shows nothing.
using Interceptor = std::function<bool(const QString &text)>;
void interceptErrors(Interceptor interceptor); // an empty function shows every error again

// The file chosen in an open-file dialog; empty when cancelled. `filter` as Qt writes
// it: "Fichiers de base de donnee (*.gdb)".
QString openFile(QWidget *parent, const QString &title, const QString &filter);

// Tests: every box is answered by this function instead of being shown; it receives
// the box's text and returns the answer to a question (ignored for messages).
using Answerer = std::function<bool(const QString &text)>;
void answerWith(Answerer answerer); // an empty function shows the boxes again
// Tests: open-file dialogs are answered by this function, given the dialog's title.
using FileChooser = std::function<QString(const QString &title)>;
void chooseFilesWith(FileChooser chooser); // an empty function shows the dialogs again

} // namespace Dialogs
