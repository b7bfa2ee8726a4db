/*
 * Shows the system's message boxes through hooks held at file level. A test's answerer or file
 * chooser, or another part's interceptor, can take a box's place, and then the hook's result is
 * used and nothing is shown. inform and showError offer the text first to the interceptor, then to
 * the answerer, and only then show a box whose engine detail EngineRefusal splits off. confirm and
 * propose share one Yes/No box and differ only in its default button.
 */
#include "Dialogs.h"

#include "EngineRefusal.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Empty until set. An empty std::function tests false, so the real boxes are shown.
Dialogs::Answerer answerer;
Dialogs::FileChooser chooser;
Dialogs::Interceptor interceptor;

// The engine's text a message carries goes under "Afficher les détails", for the
// administrator: the clerk reads the sentence alone.
void show(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, EngineRefusal::withoutDetail(text), QMessageBox::Ok, parent);
    if (const QString detail = EngineRefusal::detail(text); !detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}
} // namespace

void Dialogs::interceptErrors(Interceptor i)
{
    interceptor = std::move(i);
}

void Dialogs::chooseFilesWith(FileChooser c)
{
    chooser = std::move(c);
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter)
{
    // The chooser receives only the title; the filter and parent are not passed to it.
    if (chooser)
        return chooser(title);
    return QFileDialog::getOpenFileName(parent, title, {}, filter);
}

void Dialogs::answerWith(Answerer a)
{
    answerer = std::move(a);
}

namespace {
bool ask(QWidget *parent, const QString &title, const QString &question, QMessageBox::StandardButton byDefault)
{
    // The answerer sees only the question, not the title.
    if (answerer)
        return answerer(question);
    QMessageBox box(QMessageBox::NoIcon, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    box.setDefaultButton(byDefault);
    return box.exec() == QMessageBox::Yes;
}
} // namespace

bool Dialogs::confirm(QWidget *parent, const QString &title, const QString &question)
{
    return ask(parent, title, question, QMessageBox::No);
}

bool Dialogs::propose(QWidget *parent, const QString &title, const QString &question)
{
    return ask(parent, title, question, QMessageBox::Yes);
}

void Dialogs::inform(QWidget *parent, const QString &title, const QString &text)
{
    // The interceptor goes first, so an error it takes never reaches a test's answerer.
    if (interceptor && interceptor(text))
        return;
    if (answerer) {
        answerer(text);
        return;
    }
    show(QMessageBox::NoIcon, parent, title, text);
}

bool Dialogs::choose(QWidget *parent, const QString &title, const QString &text, const QString &accept,
                     const QString &reject)
{
    if (answerer)
        return answerer(text);
    // Unlike inform and showError, this box shows the text whole, with no details split off.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *first = box.addButton(accept, QMessageBox::AcceptRole);
    box.addButton(reject, QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.exec();
    // Any way of closing other than the first button, such as the reject button or Escape, gives
    // false.
    return box.clickedButton() == first;
}

void Dialogs::showError(QWidget *parent, const QString &text)
{
    if (interceptor && interceptor(text))
        return;
    if (answerer) {
        answerer(text);
        return;
    }
    show(QMessageBox::Critical, parent, QStringLiteral("Finance"), text);
}
