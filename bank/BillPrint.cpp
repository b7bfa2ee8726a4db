/*
 * Lays a stored bill of exchange onto its pre-printed form. One query reads the bill, its
 * account's bank and agency, and the company's name and address. A single detail band then places
 * each entry of `form` at a fixed position on a 210 × 116 mm sheet. Every position is shifted by
 * the workstation's offsets from the Impression section of its configuration file, so the print
 * can be moved to fit the form without changing the table.
 */
#include "BillPrint.h"

#include "AmountInWords.h"
#include "ConnectionSettings.h"
#include "ListReport.h"
#include "StoreError.h"

#include <QDir>
#include <QSettings>

using namespace ListReport;

namespace {

// Height in millimetres of every placed field; each field holds one line of text.
constexpr double line = 4.5;
const QString amount = QStringLiteral("### ##0.000");

// One field of the form: its column name, its rectangle's left, top and width in millimetres from
// the band's corner, and an optional mask, alignment and point size.
struct Placed {
    const char *field;
    double left, top, width;
    QString mask = {};
    Qt::Alignment align = Qt::AlignLeft;
    double points = 0; // the report's 10 pt unless given
};

const QString date = QStringLiteral("dd/mm/yyyy");

// Positions from the band's top-left corner, 10 mm from the sheet's top and left edges.
const Placed form[] = {
    {"LIEU", 103.2, 0.3, 45},
    {"ECHEANCE", 72.0, 5.6, 20.1, date},
    {"DATE_EMISSION", 103.5, 5.6, 20.1, date},
    {"MONTANT", 152.4, 14.3, 25.1, amount, Qt::AlignRight},
    {"NCOMPTE", 70.1, 15.6, 70},
    {"MONTANT", 152.4, 28.8, 24.9, amount, Qt::AlignRight},
    {"LIBELLE_OPERATION", 64.8, 32.3, 80},
    {"ENLETTRES", 17.2, 38.4, 182.8},
    {"DATE_EMISSION", 52.1, 48.7, 20.1, date},
    {"ECHEANCE", 79.1, 48.7, 20.1, date},
    {"LIEU", 21.2, 49.5, 30},
    {"BANQUE", 159.8, 56.4, 40, {}, Qt::AlignLeft, 8},
    {"NCOMPTE", 21.2, 58.5, 65},
    {"RAISON_SOCIAL", 89.7, 61.9, 68, {}, Qt::AlignLeft, 8},
    {"AGENCE", 159.8, 63.5, 40, {}, Qt::AlignLeft, 8},
    {"ADRESSE", 90.0, 66.1, 68, {}, Qt::AlignLeft, 8},
};

} // namespace

// Missing keys read as 0, so an absent file or section gives no shift.
BillPrint::Offsets BillPrint::Offsets::fromConfiguration(const QString &iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    return {.horizontal = ini.value(QStringLiteral("Impression/EffetDecalageHorizontal"), 0).toDouble(),
            .vertical = ini.value(QStringLiteral("Impression/EffetDecalageVertical"), 0).toDouble()};
}

BillPrint::Offsets BillPrint::Offsets::ofWorkstation()
{
    return fromConfiguration(ConnectionSettings::configurationPath(QDir::currentPath()));
}

PreparedReport BillPrint::prepare(TDataFinance &finance, int lg, const Offsets &offsets)
{
    auto bill =
        rowsOf(finance,
               QStringLiteral("select E.LIEU, E.ECHEANCE, E.DATE_EMISSION, E.MONTANT, E.NCOMPTE, E.LIBELLE_OPERATION,"
                              "       B.BANQUE, B.AGENCE,"
                              "       (select first 1 RAISON_SOCIAL from SOCIETE) as RAISON_SOCIAL,"
                              "       (select first 1 ADRESSE from SOCIETE) as ADRESSE"
                              "  from EMISSION_EFFET E left join COMPTE_BANCAIRE B on B.CODE_COMPTE = E.CODE_COMPTE"
                              " where E.LG = :lg"),
               {{QStringLiteral("lg"), lg}});
    // The query returns no row when no bill has this LG.
    if (bill->rowCount() == 0)
        throw StoreError(QStringLiteral("L'effet N° %1 n'est pas enregistré.").arg(lg));
    const double montant = bill->value(0, QStringLiteral("MONTANT")).toDouble();
    // The amount in words is computed here from MONTANT; the query returns no column for it.
    const QString words = AmountInWords::ConvTTCLettre(montant);

    ReportBand band{.height = 70};
    for (const Placed &p : form) {
        // ENLETTRES is the only entry that is not a query column: it becomes fixed text holding
        // the words. Every other entry binds to its row field by name.
        ReportElement element =
            QLatin1String(p.field) == QLatin1String("ENLETTRES") ? fixed(words) : field(QString::fromLatin1(p.field));
        // Every rectangle gets the same shift, so the whole form moves as one. Example: a
        // horizontal offset of 1.5 moves the first LIEU from 103.2 to 104.7 mm.
        element.rect = {p.left + offsets.horizontal, p.top + offsets.vertical, p.width, line};
        element.mask = p.mask;
        element.align = p.align;
        element.font.pointSize = p.points;
        band.elements.push_back(std::move(element));
    }
    // The right margin is 0 because the widest field reaches the sheet's edge: ENLETTRES ends at
    // 17.2 + 182.8 = 200 mm, and the 10 mm left margin brings that to 210, the paper's width.
    return {.definition = {.title = QStringLiteral("Effet N° %1").arg(lg),
                           .paper = Paper::millimetres(210, 116),
                           .margins = {.left = 10, .top = 10, .right = 0, .bottom = 10},
                           .detail = band},
            .rows = std::move(bill)};
}
