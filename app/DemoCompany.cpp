#include "DemoCompany.h"

#include "BankDemo.h"
#include "CashDemo.h"
#include "CustomerDemo.h"
#include "DemoRows.h"
#include "EngineRefusal.h"
#include "StoreError.h"
#include "SupplierDemo.h"
#include "ToolsDemo.h"

#include <QSqlError>
#include <QSqlQuery>

// The demonstration company is written as a story: every amount that moves is entered once,
// on the side where the user would type it (a supplier payment by cheque, a customer
// transfer), and each area then writes the rows it implies there (the issued cheque, the
// bank transfer, the cash expense), so that parties, banks and registers tell the same story.
void DemoCompany::fill(QSqlDatabase db, const QDate &today)
{
    if (!db.transaction())
        throw StoreError(EngineRefusal::explain(db.lastError(), db));
    // Who typed what, as the journal of changes shows it: the manager set the company and
    // its accounts up, the sales clerk keeps customers and registers, the accountant the
    // suppliers and the bank.
    const auto typedBy = [&db](const QString &person) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select rdb$set_context('USER_SESSION', 'FINANCE_PERSONNE', '%1') from "
                                       "rdb$database")
                            .arg(person)) ||
            !query.next())
            throw StoreError(EngineRefusal::explain(query.lastError(), db));
    };
    const QString gerant = QStringLiteral("Mourad Gharbi"), ventes = QStringLiteral("Leila Ben Ammar"),
                  comptable = QStringLiteral("Karim Jaziri");
    try {
        const Demo::Rows rows(db, today);
        typedBy(gerant);
        ToolsDemo::company(rows);
        BankDemo::accounts(rows);
        typedBy(ventes);
        CustomerDemo::fill(rows);
        typedBy(comptable);
        SupplierDemo::fill(rows);
        BankDemo::instruments(rows);
        BankDemo::operations(rows);
        typedBy(ventes);
        CashDemo::fill(rows);
        ToolsDemo::agendaAndDirectory(rows);
        if (!db.commit())
            throw StoreError(EngineRefusal::explain(db.lastError(), db));
    } catch (...) {
        db.rollback();
        throw;
    }
}
