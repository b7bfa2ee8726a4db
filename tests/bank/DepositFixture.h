#pragma once

#include "Clock.h"
#include "Dataset.h"
#include "DepositPicker.h"
#include "TDataFinance.h"
#include "TestDatabase.h"

#include <QDate>
#include <functional>

// The rows the deposit tests start from, and the steps of a deposit as a workstation
// takes them.
namespace DepositFixture {

// A customer's payment holding two cheques (lines 1 and 2) and two bills (3 with its
// bank, 4 without).
inline void fillPortfolio(const std::function<void(const QString &, const QVariantList &)> &exec)
{
    exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')", {});
    exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Dar d''Or')", {});
    exec("insert into CLIENTREG (NREGLEMENT, CLIENT, IDENTITE, DATELE) values (1, 1, 'Dar d''Or', ?)",
         {QDate(2026, 3, 1)});
    const QString line = "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, PIECE, NUMEROPIECE, MOTANT, "
                         "ECHEANCE, BANQUE, TITULAIRECHEQUE) values (1, ?, ?, ?, ?, ?, ?, ?, ?)";
    exec(line, {1, "Chèque", "Chèque 4471", "4471", 100.0, QDate(2026, 3, 20), "STB", "Ali Ben Salah"});
    exec(line, {2, "Chèque", "Chèque 4472", "4472", 250.5, QDate(2026, 3, 25), "BNA", QVariant()});
    exec(line, {3, "Effet", "Effet E-9", "E-9", 300.0, QDate(2026, 4, 30), "STB", "Dar d'Or"});
    exec(line, {4, "Effet", "Effet E-10", "E-10", 80.0, QDate(2026, 5, 30), QVariant(), "Dar d'Or"});
}

// A fresh database holding the portfolio above, on the 10th of March 2026.
inline std::unique_ptr<TestDatabase> companyWithPortfolio()
{
    Clock::setToday(QDate(2026, 3, 10));
    auto base = std::make_unique<TestDatabase>();
    fillPortfolio([&base](const QString &sql, const QVariantList &values) { base->exec(sql, values); });
    return base;
}

// A column of the payment line `lg`, empty for no value.
inline QString pieceValue(TestDatabase &base, int lg, const char *column = "ETATPIECE")
{
    return base.value(QStringLiteral("select coalesce(%1, '') from CLIENTREGDETAIL where LG = ?").arg(column), {lg})
        .toString();
}

inline Dataset &candidates(TDataFinance &finance, const DepositKind &kind)
{
    Dataset &rows = finance.datasets()["IpiecesEnCaisse"];
    rows.close();
    rows.setParam("nature", kind.nature);
    rows.open();
    rows.fetchAll();
    return rows;
}

// A new deposit on BIAT, its lines open.
inline bool newDeposit(TDataFinance &finance, const QString &deposits, const DepositKind &kind, const QDate &date)
{
    Dataset &d = finance.datasets()[deposits];
    if (!d.isOpen() && !d.open())
        return false;
    if (!d.append())
        return false;
    d.setValue("CODECOMPTE", "BIAT");
    d.setValue("DATEJOURNE", date);
    if (!d.post()) {
        qWarning("%s", qPrintable(d.lastError()));
        return false;
    }
    Dataset &lines = finance.datasets()[kind.lines];
    lines.close();
    lines.setParam("lg", d.value("LG"));
    return lines.open();
}

// Adds the payment line `lg` as the candidates showed it; the reason when refused.
inline QString deposit(TDataFinance &finance, const DepositKind &kind, Dataset &shown, int lg)
{
    const int row = shown.find({"LG"}, {lg});
    if (row < 0)
        return "not shown";
    QString error;
    return DepositLines::ajouter(finance, kind, shown, row, &error) ? QString() : error;
}

} // namespace DepositFixture
