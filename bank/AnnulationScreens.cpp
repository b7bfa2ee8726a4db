/*
 * Defines the cheque-cancellation list and its edit screen. The list opens TFrmannulationChequeMAJ
 * for a record. The screen fills the account look-up with one item per cheque book, so an account
 * with several books appears several times, and then offers the cheques of the selected book that
 * are not already cancelled. On acceptance a cheque is required, and when the account or cheque
 * changed, an issued cheque needs the user's confirmation before the base screen saves.
 */
#include "AnnulationScreens.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "IssueRules.h"
#include "ListScreen.h"
#include "LookupCombo.h"
#include "Money.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QSignalBlocker>
#include <algorithm>

namespace {

// One caption titles both the list and its edit screen.
const QString caption = QStringLiteral("Annulation des chèques");

const ListDeclaration cancellations{
    .name = "TFrmannulationCheque",
    .caption = caption,
    .dataset = "IchequeAnnuler",
    .table = "CHEQUE_ANNULER",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Compte", .field = "CODE_COMPTE", .width = 80, .search = "CODE_COMPTE"},
            {.title = "Banque", .field = "BANQUE", .width = 150, .search = "Banque"},
            {.title = "Date",
             .field = "DATE_ANNULATION",
             .width = 95,
             .search = "DATE_ANNULATION",
             .kind = ValueKind::Date},
            {.title = "N° Chèque", .field = "NUMEROCHEQUE", .width = 100, .search = "NUMEROCHEQUE"},
        },
};

const EditDeclaration cancellationScreen{
    .name = "TFrmannulationChequeMAJ",
    .caption = caption,
    .fields =
        {
            {.label = "Numéro", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            {.label = "Compte", .field = "CODE_COMPTE", .pickList = true},
            {.label = "Banque", .field = "BANQUE", .readOnly = true},
            {.label = "N°Compte", .field = "NCOMPTE", .readOnly = true},
            {.label = "Date Annulation", .field = "DATE_ANNULATION", .kind = ValueKind::Date},
            {.label = "Chèque", .field = "NUMEROCHEQUE", .pickList = true},
        },
    .cancelCaption = "Annuler",
};

} // namespace

QWidget *AnnulationScreens::createList(TDataFinance &finance)
{
    // The factory captures finance by reference, so finance must outlive the list and every screen
    // it opens.
    return new ListScreen(finance, cancellations,
                          [&finance](QWidget *parent) { return new TFrmannulationChequeMAJ(finance, parent); });
}

TFrmannulationChequeMAJ::TFrmannulationChequeMAJ(TDataFinance &finance, QWidget *parent)
    : AccountDocumentScreen(finance, finance.datasets()[QStringLiteral("IchequeAnnuler")], cancellationScreen,
                            {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NCOMPTE"}}, parent),
      chequeBox(qobject_cast<LookupCombo *>(fieldWidget(QStringLiteral("NUMEROCHEQUE"))))
{
    // Books first: chequesOfferts maps the look-up's current index through `carnets`, which
    // carnetsOfferts fills.
    carnetsOfferts();
    chequesOfferts();
}

QString TFrmannulationChequeMAJ::valeur(const QString &field) const
{
    // Field values are compared trimmed, so padding never makes two codes differ.
    return dataset().value(field).toString().trimmed();
}

void TFrmannulationChequeMAJ::carnetsOfferts()
{
    Dataset &books = finance().datasets()[QStringLiteral("IcarnetsComptes")];
    // Reopened and fully fetched so the loop's rowCount covers every book, including any added
    // since the last opening.
    books.close();
    books.open();
    books.fetchAll();
    QList<LookupCombo::Item> items;
    carnets.clear();
    for (int row = 0; row < books.rowCount(); ++row) {
        const QString code = books.value(row, QStringLiteral("CODE_COMPTE")).toString().trimmed();
        // Item value is the account code; its text shows the book's range. For account 512 with
        // cheques 100 to 150 it reads "512 - 100 - 150".
        items.append({code, QStringLiteral("%1 - %2 - %3")
                                .arg(code, books.value(row, QStringLiteral("CHEQUE_DEBUT")).toString().trimmed(),
                                     books.value(row, QStringLiteral("CHEQUE_FIN")).toString().trimmed())});
        // Kept parallel to the items: look-up index i stands for book number carnets[i].
        carnets.push_back(books.value(row, QStringLiteral("NUMERO")).toInt());
    }
    // Signals stay blocked while the items are replaced, so refilling emits nothing that could be
    // taken for the user's change.
    const QSignalBlocker quiet(compte());
    compte()->setItems(items);
    // A stored cancellation shows the book its cheque comes from.
    const QString numero = valeur(QStringLiteral("NUMEROCHEQUE"));
    if (numero.isEmpty())
        return;
    Dataset &cheques = finance().datasets()[QStringLiteral("IchequesCompte")];
    cheques.close();
    cheques.setParam(QStringLiteral("compte"), valeur(QStringLiteral("CODE_COMPTE")));
    // The stored cheque number is looked up among the account's cheques to find its book; a failed
    // open or unknown number leaves no book selected.
    const int row = cheques.open() ? cheques.find({QStringLiteral("NUMERO")}, {numero}) : -1;
    if (row < 0)
        return;
    const int book = cheques.value(row, QStringLiteral("CODE_CARNET")).toInt();
    // Items are matched on both book and account code, because each item's value alone is only the
    // account.
    for (size_t item = 0; item < carnets.size(); ++item)
        if (carnets[item] == book && compte()->itemData(int(item)).toString() == valeur(QStringLiteral("CODE_COMPTE")))
            compte()->setCurrentIndex(int(item));
}

void TFrmannulationChequeMAJ::chequesOfferts()
{
    const int item = compte()->currentIndex();
    // No selection, or an index outside `carnets`, gives book -1 and an empty cheque list.
    const int book = item >= 0 && size_t(item) < carnets.size() ? carnets[size_t(item)] : -1;
    // The cheque this cancellation already holds is cancelled by it, and stays offered.
    const QString own = dataset().oldValue(QStringLiteral("NUMEROCHEQUE")).toString().trimmed();
    Dataset &cheques = finance().datasets()[QStringLiteral("IchequesCompte")];
    cheques.close();
    cheques.setParam(QStringLiteral("compte"), valeur(QStringLiteral("CODE_COMPTE")));
    QList<LookupCombo::Item> items;
    if (book >= 0 && cheques.open()) {
        cheques.fetchAll();
        for (int row = 0; row < cheques.rowCount(); ++row) {
            const QString numero = cheques.value(row, QStringLiteral("NUMERO")).toString().trimmed();
            // Only the selected book's cheques are kept, and of those only the ones not cancelled,
            // apart from this record's own.
            if (cheques.value(row, QStringLiteral("CODE_CARNET")).toInt() == book &&
                (cheques.value(row, QStringLiteral("ETAT")).toString().trimmed() != IssueRules::annule ||
                 numero == own))
                items.append({numero, numero});
        }
    }
    // A cheque of another book is no longer the one chosen.
    if (std::none_of(items.begin(), items.end(),
                     [this](const LookupCombo::Item &item) { return item.value == chequeBox->value(); }))
        chequeBox->setCurrentIndex(-1);
    chequeBox->setItems(items);
}

void TFrmannulationChequeMAJ::accept()
{
    const QString compteChoisi = valeur(QStringLiteral("CODE_COMPTE"));
    const QString numero = valeur(QStringLiteral("NUMEROCHEQUE"));
    if (numero.isEmpty()) {
        Dialogs::inform(this, windowTitle(), QStringLiteral("Choisissez le compte puis le chèque annulé."));
        (compteChoisi.isEmpty() ? static_cast<QWidget *>(compte()) : chequeBox)->setFocus();
        return;
    }
    // Compared with the stored values, so saving again an unchanged cancellation skips the issue
    // check and its question.
    const bool changed = numero != dataset().oldValue(QStringLiteral("NUMEROCHEQUE")).toString().trimmed() ||
                         compteChoisi != dataset().oldValue(QStringLiteral("CODE_COMPTE")).toString().trimmed();
    try {
        // No issue found, or nothing changed, leaves `issue` empty and the record is saved without
        // asking.
        const auto issue = changed ? IssueRules::emission(dataset().session(), compteChoisi, numero) : std::nullopt;
        // Declining keeps the screen open with nothing saved.
        if (issue && !Dialogs::confirm(this, windowTitle(),
                                       QStringLiteral("Le chèque N° %1 a été émis le %2 (émission N° %3, %4, montant "
                                                      "%5).\nVoulez-vous vraiment l'annuler ?")
                                           .arg(numero, issue->date.toString(QStringLiteral("dd/MM/yyyy")))
                                           .arg(issue->lg)
                                           .arg(issue->libelle, Money::format(issue->montant))))
            return;
    } catch (const StoreError &error) {
        // A store error while reading the issue is shown, and nothing is saved.
        Dialogs::showError(this, error.message());
        return;
    }
    // The base screen saves the record only once every check above has passed.
    AccountDocumentScreen::accept();
}
