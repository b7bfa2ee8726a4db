/*
 * Edits the single row of the company settings in an EditScreen built from a field declaration. A
 * check box for "INTEGRATION" is added by hand just above the database path, and a folder button
 * lets the user pick a database file. On OK, the check box is written to the row first, then
 * EditScreen stores it. Only after a successful store is the commercial-management connection
 * reopened from the stored settings. A static about box shows the application's name.
 */
#include "Societe.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "TDataFinance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

const EditDeclaration &societeDeclaration()
{
    static const EditDeclaration d{
        .name = "TFrmSociete",
        .caption = "Paramètres de la Societe",
        .fields =
            {
                {.label = "Code Société", .field = "CODE_SOCIETE", .maxLength = 30},
                {.label = "Raison Sociale", .field = "RAISON_SOCIAL", .maxLength = 40},
                {.label = "Forme Juridique", .field = "FORME_JURIDIQUE", .maxLength = 15},
                {.label = "Activité", .field = "ACTIVITE", .maxLength = 15},
                {.label = "Adreese", .field = "ADRESSE", .maxLength = 50},
                {.label = "Téléphone", .field = "TELEPHONE", .maxLength = 20},
                {.label = "Fax", .field = "FAXE", .maxLength = 20},
                {.label = "Chemin de la base", .field = "CHEMINBASE", .maxLength = 50},
                {.label = "Banque", .field = "BANQUE", .maxLength = 30},
                {.label = "Code TVA", .field = "TVA", .maxLength = 20},
                {.label = "Registre de Commerce", .field = "REGISTRE_COMMERCE", .maxLength = 15},
                {.label = "Délai de paiement (jours)", .field = "DELAIPAIEMENT", .kind = ValueKind::Integer},
            },
        .cancelCaption = "Annuler",
        .f10Valide = true,
    };
    return d;
}

Dataset &societe(TDataFinance &finance)
{
    // The single row, read afresh and put into editing.
    Dataset &row = finance.datasets()[QStringLiteral("Isociete")];
    // Closing first makes the open re-read the stored row. It is put into editing only if the open
    // succeeded.
    row.close();
    if (row.open())
        row.edit();
    return row;
}

} // namespace

TFrmSociete::TFrmSociete(TDataFinance &finance, QWidget *parent)
    : EditScreen(societe(finance), societeDeclaration(), parent), finance(finance)
{
    valider()->setText(QStringLiteral("OK"));
    QWidget *chemin = fieldWidget(QStringLiteral("CHEMINBASE"));
    auto *form = qobject_cast<QFormLayout *>(chemin->parentWidget()->layout());
    int row = 0;
    QFormLayout::ItemRole role;
    // The check box goes in at the path's row, which pushes the path one row down.
    form->getWidgetPosition(chemin, &row, &role);
    applicationIntegree = new QCheckBox(chemin->parentWidget());
    applicationIntegree->setObjectName(QStringLiteral("INTEGRATION"));
    // The stored value "O" checks the box; any other value leaves it unchecked.
    applicationIntegree->setChecked(dataset().value(QStringLiteral("INTEGRATION")).toString().trimmed() ==
                                    QLatin1String("O"));
    form->insertRow(row, QStringLiteral("Application Intégrée"), applicationIntegree);
    // The tab order follows the visual order: fax, then the check box, then the path.
    setTabOrder(fieldWidget(QStringLiteral("FAXE")), applicationIntegree);
    setTabOrder(applicationIntegree, chemin);

    // The path field is used as a QLineEdit so that it can carry a trailing folder-icon action.
    auto *picker = qobject_cast<QLineEdit *>(chemin)->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                                QLineEdit::TrailingPosition);
    picker->setToolTip(QStringLiteral("Selection de la base de donnee"));
    connect(picker, &QAction::triggered, this, &TFrmSociete::choisirBase);
}

void TFrmSociete::choisirBase()
{
    const QString path = Dialogs::openFile(this, QStringLiteral("Selection de la base de donnee"),
                                           QStringLiteral("Fichiers de base de donnee (*.gdb *.GDB *.fdb *.FDB)"));
    // A cancelled file dialog, or a row that cannot enter editing, leaves the path unchanged.
    if (path.isEmpty() || !dataset().edit())
        return;
    dataset().setValue(QStringLiteral("CHEMINBASE"), path);
}

void TFrmSociete::accept()
{
    // The check box has no field behind it, so its value is written to the row before the base
    // class stores it.
    if (dataset().edit())
        dataset().setValue(QStringLiteral("INTEGRATION"),
                           applicationIntegree->isChecked() ? QStringLiteral("O") : QStringLiteral("N"));
    EditScreen::accept();
    // If the store was refused, the dialog stays open and the connection is left alone.
    if (result() != QDialog::Accepted)
        return;
    // Stored; the connection follows the stored settings.
    QString error;
    if (!finance.ouvrirGestion(&error))
        Dialogs::showError(this, error);
}

void TFrmSociete::about(QWidget *parent)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("TFrmAbout"));
    box.setWindowTitle(QStringLiteral("About Kestavo"));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("<b>Kestavo</b><br>Version 1.1<br>Decembre 2018"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
