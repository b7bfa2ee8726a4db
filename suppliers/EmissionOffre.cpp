/*
 * Offers to record the cheque or bill issue that matches a supplier payment line just saved.
 * proposer filters on the changed fields and asks EmissionFournisseur::aEmettre for an issue not
 * yet recorded. It then puts the question to the clerk, and on Yes records the issue and refreshes
 * the lists that show issues and cheques. Any StoreError on the way is shown to the clerk, not
 * thrown.
 */
#include "EmissionOffre.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "EmissionFournisseur.h"
#include "FinanceDatasets.h"
#include "Money.h"
#include "StoreError.h"
#include "TDataFinance.h"

namespace {

QString question(const EmissionFournisseur::Emission &e)
{
    const bool cheque = e.nature == EmissionFournisseur::cheque;
    const QString compte = e.banque.isEmpty() ? e.compte : QStringLiteral("%1 (%2)").arg(e.compte, e.banque);
    QString quoi = QStringLiteral("%1 %2 du compte %3, de %4, remis à %5 le %6")
                       .arg(cheque ? QStringLiteral("Le chèque") : QStringLiteral("L'effet"),
                            e.numero.isEmpty() ? QString() : QStringLiteral("N° %1").arg(e.numero), compte,
                            Money::format(e.montant), e.beneficiaire, e.date.toString(QStringLiteral("dd/MM/yyyy")));
    if (e.echeance.isValid() && e.echeance != e.date)
        quoi += QStringLiteral(", échéance le %1").arg(e.echeance.toString(QStringLiteral("dd/MM/yyyy")));
    // simplified collapses the double space left by an empty number, so "Le chèque  du compte"
    // becomes "Le chèque du compte".
    return quoi.simplified() +
           (cheque ? QStringLiteral(", n'est pas encore émis.\n\nEnregistrer l'émission de ce chèque ?")
                   : QStringLiteral(", n'est pas encore émis.\n\nEnregistrer l'émission de cet effet ?"));
}

} // namespace

void EmissionOffre::proposer(TDataFinance &finance, int reglement, int lg, const QStringList &changed, QWidget *parent)
{
    // When none of nature, account or number was changed, nothing is looked up or asked.
    if (!changed.contains(QStringLiteral("NATURE")) && !changed.contains(QStringLiteral("COMPTE")) &&
        !changed.contains(QStringLiteral("NUMEROPIECE")))
        return;
    try {
        const std::optional<EmissionFournisseur::Emission> emission =
            EmissionFournisseur::aEmettre(finance.session(), reglement, lg);
        if (!emission)
            return;
        const bool cheque = emission->nature == EmissionFournisseur::cheque;
        const QString titre = cheque ? QStringLiteral("Emission Chèque") : QStringLiteral("Emission Effet");
        if (!Dialogs::propose(parent, titre, question(*emission)))
            return;
        EmissionFournisseur::enregistrer(finance.session(), *emission);
        // The issues and the cheques this workstation shows, unless one is being typed, list it.
        for (const char *name : {cheque ? "IEmissionCheque" : "IEmissionEffet", "icheques"}) {
            Dataset &shown = finance.datasets()[QLatin1String(name)];
            // Only open lists in browse state are refreshed, so a record being typed there is left
            // alone. A failed refresh is reported, and the next list is still refreshed.
            if (shown.isOpen() && shown.state() == Dataset::State::Browse && !shown.refresh())
                Dialogs::showError(parent, shown.lastError());
        }
    } catch (const StoreError &error) {
        Dialogs::showError(parent, error.message());
    }
}
