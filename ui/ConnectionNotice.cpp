#include "ConnectionNotice.h"

#include "ConnectionFailure.h"
#include "Dialogs.h"
#include "TDataFinance.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

ConnectionNotice::ConnectionNotice(TDataFinance &data, QObject *parent) : QObject(parent), finance(data)
{
    // Either of the notice and the data module may go first.
    finance.session().onLoss = [notice = QPointer<ConnectionNotice>(this)] {
        if (notice)
            notice->schedule();
    };
    Dialogs::interceptErrors([](const QString &text) { return ConnectionFailure::isLostMessage(text); });
}

ConnectionNotice::~ConnectionNotice()
{
    Dialogs::interceptErrors({});
}

void ConnectionNotice::schedule()
{
    if (pending || telling)
        return;
    pending = true;
    // Told once the action that met the loss has ended, whatever else of it failed.
    QTimer::singleShot(0, this, &ConnectionNotice::tell);
}

void ConnectionNotice::tell()
{
    pending = false;
    telling = true;
    QWidget *parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QString text = ConnectionFailure::lost(finance.session().takeLossMoment(), finance.database().databaseName());
    while (Dialogs::choose(parent, title, text, QStringLiteral("Reconnecter"), QStringLiteral("Fermer"))) {
        if (finance.reconnect()) {
            if (!finance.reconnectionNotes().isEmpty())
                Dialogs::inform(parent, title, finance.reconnectionNotes().join(u'\n'));
            break;
        }
        text = finance.lastError();
    }
    // What failed while the notice was shown belongs to it.
    finance.session().takeLossMoment();
    telling = false;
}
