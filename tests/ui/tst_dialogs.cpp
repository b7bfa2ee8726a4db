/*
 * Tests the message boxes of Dialogs. Each call opens a modal QMessageBox and returns only once it
 * is closed. A zero-delay timer therefore runs inside that box's event loop, reads the box, and
 * answers it. showError is checked for splitting the engine's text into the details. confirm and
 * propose are checked for which button Return presses.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The error box as the clerk sees it: the sentence of the system, and the engine's own
// text kept under the box's details for the administrator.
class TestDialogs : public QObject {
    Q_OBJECT

    struct Shown {
        // The main text of the box, the sentence the clerk reads.
        QString text;
        // The box's detailed text, expected to be empty when the error carries no engine text.
        QString detail;
    };

    // Shows the error, reads the box and closes it.
    static Shown show(const QString &error)
    {
        Shown shown;
        // The lambda captures shown by reference. That is sound here because show() is still
        // inside showError, waiting for the box, when the timer fires.
        QTimer::singleShot(0, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = {box->text(), box->detailedText()};
            box->accept();
        });
        Dialogs::showError(nullptr, error);
        return shown;
    }

private slots:
    // The engine row has the sentence, a blank line, the "Détail du serveur : " prefix, and then
    // the engine text. The sentence must become the text and the engine text alone, without the
    // prefix, must become the detail. A plain sentence leaves the detail empty.
    void engineTextGoesToTheDetails_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::newRow("refusal of the engine")
            << "Le numéro 31 existe déjà dans les factures clients.\n\nDétail du serveur : violation of PRIMARY or "
               "UNIQUE KEY constraint \"PK_CLIFACTURE\" on table \"CLIFACTURE\""
            << "Le numéro 31 existe déjà dans les factures clients."
            << "violation of PRIMARY or UNIQUE KEY constraint \"PK_CLIFACTURE\" on table \"CLIFACTURE\"";
        QTest::newRow("message of the system") << "Aucun enregistrement à supprimer."
                                               << "Aucun enregistrement à supprimer." << "";
    }

    void engineTextGoesToTheDetails()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        const Shown shown = show(error);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.detail, detail);
    }

    // Enter gives the default answer: "Non" before destroying, "Oui" to an offer.
    void enterAnswersTheDefault_data()
    {
        QTest::addColumn<bool>("destroying");
        QTest::addColumn<QString>("defaultCaption");
        QTest::newRow("before destroying") << true << "Non";
        QTest::newRow("an offer") << false << "Oui";
    }
    void enterAnswersTheDefault()
    {
        QFETCH(bool, destroying);
        QFETCH(QString, defaultCaption);
        QString caption;
        // The timer records the default button's caption, then presses Return on the box so that
        // the default answers.
        QTimer::singleShot(0, [&caption] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box && box->defaultButton());
            caption = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const QString question = QStringLiteral("Vider la table Clients (CLIENT) : 3 ligne(s) seront supprimées définitivement. Continuer ?");
        // Before destroying, Return must answer Non, so confirm returns false. For an offer it
        // answers Oui, so propose returns true.
        const bool yes = destroying ? Dialogs::confirm(nullptr, "Confirmation", question)
                                    : Dialogs::propose(nullptr, "Confirmation", question);
        QCOMPARE(caption, defaultCaption);
        QCOMPARE(yes, !destroying);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
