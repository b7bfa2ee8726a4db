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

// The demonstration company is written as a story: every amount that moves is entered once,
// on the side where the user would type it (a supplier payment by cheque, a customer
// transfer), and each area then writes the rows it implies there (the issued cheque, the
// bank transfer, the cash expense), so that parties, banks and registers tell the same story.
void DemoCompany::fill(QSqlDatabase db, const QDate &today)
{
    if (!db.transaction())
        throw StoreError(EngineRefusal::explain(db.lastError(), db));
    try {
        const Demo::Rows rows(db, today);
        ToolsDemo::company(rows);
        BankDemo::accounts(rows);
        CustomerDemo::fill(rows);
        SupplierDemo::fill(rows);
        BankDemo::instruments(rows);
        BankDemo::operations(rows);
        CashDemo::fill(rows);
        ToolsDemo::agendaAndDirectory(rows);
        if (!db.commit())
            throw StoreError(EngineRefusal::explain(db.lastError(), db));
    } catch (...) {
        db.rollback();
        throw;
    }
}
