/*
 * Offers to record the "Impayé" payment line for a returned instrument. proposer reads the
 * instrument, stops if a payment for it already exists, asks the clerk, records the line, then
 * refreshes the payment lists this workstation shows. designation and article build the French
 * sentence, and any StoreError raised along the way is shown instead of propagating.
 */
#include "ImpayeOffre.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "FinanceDatasets.h"
#include "Money.h"
#include "RetourImpaye.h"
#include "StoreError.h"
#include "TDataFinance.h"

namespace {

const QString titre = QStringLiteral("Impayé");

// Example: cheque 123 from bank B, drawn by X, gives "chèque n° 123 (B) de X, <amount>,". A
// missing number prints as "?", and a missing bank drops the brackets. The trailing comma is kept
// for the question and chopped off for the already-recorded message.
QString designation(const RetourImpaye::Instrument &i)
{
    const bool cheque = i.nature == QStringLiteral("Chèque");
    QString text = QStringLiteral("%1 n° %2")
                       .arg(cheque ? QStringLiteral("chèque") : QStringLiteral("effet"),
                            i.numero.isEmpty() ? QStringLiteral("?") : i.numero);
    if (!i.banque.isEmpty())
        text += QStringLiteral(" (%1)").arg(i.banque);
    return text + QStringLiteral(" de %1, %2,").arg(i.identite, Money::format(i.montant));
}

QString article(const RetourImpaye::Instrument &i)
{
    // Matches designation's lower-case noun: "Le chèque …" or "L'effet …".
    return i.nature == QStringLiteral("Chèque") ? QStringLiteral("Le ") : QStringLiteral("L'");
}

} // namespace

void ImpayeOffre::proposer(TDataFinance &finance, int typee, const QVariantList &key, QWidget *parent)
{
    const bool ligneRetour = RetourImpaye::estRetour(typee);
    // A return line carries no date of its own: it follows the line of its deposit.
    const QString explication =
        ligneRetour ? QStringLiteral("Cette ligne est le retour impayé d'un instrument versé, datée par l'avis de la"
                                     " banque ; ses dates se pointent sur la ligne du versement.\n\n")
                    : QString();
    try {
        const std::optional<RetourImpaye::Instrument> instrument = RetourImpaye::lire(finance.session(), typee, key);
        // Without an instrument, a deposit line closes silently; only a return line explains
        // itself.
        if (!instrument) {
            if (ligneRetour)
                Dialogs::inform(parent, titre,
                                explication + QStringLiteral("Aucun client n'est lié à cet instrument."));
            return;
        }
        const QString quoi = designation(*instrument);
        // An instrument that already has a payment is reported with its number and never offered
        // again, so it is not recorded twice.
        if (const std::optional<int> numero = RetourImpaye::paiementExistant(finance.session(), *instrument)) {
            Dialogs::inform(parent, titre,
                            explication + QStringLiteral("La ligne « Impayé » du %1 est déjà enregistrée au"
                                                         " règlement n° %2.")
                                              .arg(quoi.chopped(1))
                                              .arg(*numero));
            return;
        }
        const QString question =
            explication +
            QStringLiteral("%1%2 est revenu impayé le %3.\n\nEnregistrer la ligne « Impayé » au compte du client ?")
                .arg(article(*instrument), quoi, instrument->retour.toString(QStringLiteral("dd/MM/yyyy")));
        // On No, nothing is written.
        if (!Dialogs::propose(parent, titre, question))
            return;
        RetourImpaye::enregistrer(finance.session(), *instrument);
        // The payments this workstation shows, unless one is being typed, list the new one.
        for (const char *name : {"Iregclient", "ICLIENTREGDETAIL"}) {
            // Each payment dataset is looked up by name. A failed refresh is shown but does not
            // undo the record just written.
            Dataset &shown = finance.datasets()[QLatin1String(name)];
            if (shown.isOpen() && shown.state() == Dataset::State::Browse && !shown.refresh())
                Dialogs::showError(parent, shown.lastError());
        }
    } catch (const StoreError &error) {
        // Covers the read, the check for an existing payment and the write alike.
        Dialogs::showError(parent, error.message());
    }
}
