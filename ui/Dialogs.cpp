#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
Dialogs::Answerer answerer;
Dialogs::FileChooser chooser;
} // namespace

void Dialogs::chooseFilesWith(FileChooser c)
{
    chooser = std::move(c);
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter)
{
    if (chooser)
        return chooser(title);
    return QFileDialog::getOpenFileName(parent, title, {}, filter);
}

void Dialogs::answerWith(Answerer a)
{
    answerer = std::move(a);
}

bool Dialogs::confirm(QWidget *parent, const QString &title, const QString &question)
{
    if (answerer)
        return answerer(question);
    QMessageBox box(QMessageBox::NoIcon, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    return box.exec() == QMessageBox::Yes;
}

void Dialogs::inform(QWidget *parent, const QString &title, const QString &text)
{
    if (answerer) {
        answerer(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void Dialogs::showError(QWidget *parent, const QString &text)
{
    if (answerer) {
        answerer(text);
        return;
    }
    QMessageBox::critical(parent, QStringLiteral("Finance"), text);
}
