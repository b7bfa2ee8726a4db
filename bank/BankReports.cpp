/*
 * Gathers every bank report command into one list, built once on first call and kept for the life
 * of the program. Each command pairs a title with an optional picker and a builder that takes the
 * finance data and the criteria. The account listings come first, one per entry of
 * CompteListings::entries and in that order. Then come the statements, the authorisations, the
 * cheque book, the commitments and the treasury commands, and the bill print is last.
 */
#include "BankReports.h"

#include "BillPrint.h"
#include "CarnetEtat.h"
#include "CompteListings.h"
#include "CompteReleve.h"
#include "EngagementsComptes.h"
#include "EtatAutorisations.h"
#include "ListReport.h"
#include "StoreError.h"
#include "TresorerieEtat.h"

namespace {

// A listing for the account named by the criteria, its bank read from the account.
ReportCommand listing(int entry)
{
    // The command's title is the entry's own text. The second member stays empty here, while
    // CarnetEtat fills it with its picker. The lambda captures the entry by value, so each command
    // builds its own listing.
    return {CompteListings::entries()[entry], {}, [entry](TDataFinance &finance, const ReportCriteria &criteria) {
                // The account's bank is read again at each build, from the code the criteria give.
                const auto bank = ListReport::rowsOf(
                    finance, QStringLiteral("select BANQUE from COMPTE_BANCAIRE where CODE_COMPTE = :compte"),
                    {{QStringLiteral("compte"), criteria.compte}});
                const CompteListings::Account account{
                    .code = criteria.compte, .banque = bank->value(0, QStringLiteral("BANQUE")).toString().trimmed()};
                // The period comes straight from the criteria. CompteListings::build falls back to
                // today when `au` is not valid.
                return CompteListings::build(finance, entry, account, criteria.du, criteria.au);
            }};
}

} // namespace

const std::vector<ReportCommand> &BankReports::commands()
{
    // The lambda runs once and initialises the static, so the order of the pushes below is the
    // order every caller sees.
    static const std::vector<ReportCommand> all = [] {
        std::vector<ReportCommand> built;
        for (int entry = 0; entry < CompteListings::entries().size(); ++entry)
            built.push_back(listing(entry));
        built.push_back(CompteReleve::releveCommand());
        built.push_back(CompteReleve::releveCommand(CompteReleve::Dates::valeur));
        built.push_back(CompteReleve::soldesCommand());
        built.push_back(EtatAutorisations::command(EtatAutorisations::Kind::autorisations));
        built.push_back(EtatAutorisations::command(EtatAutorisations::Kind::cautions));
        built.push_back(CarnetEtat::command());
        built.push_back(EngagementsComptes::command());
        built.push_back(TresorerieEtat::command());
        built.push_back(
            {QStringLiteral("Impression Effet"), {}, [](TDataFinance &finance, const ReportCriteria &criteria) {
                 // Without --numero there is no bill to read, so this fails before any query runs.
                 if (!criteria.numero)
                     throw StoreError(QStringLiteral("Aucun effet choisi (--numero)."));
                 // The offsets are read at each build, from the configuration file located from
                 // the current directory.
                 return BillPrint::prepare(finance, *criteria.numero, BillPrint::Offsets::ofWorkstation());
             }});
        return built;
    }();
    return all;
}
