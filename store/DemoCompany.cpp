#include "DemoCompany.h"

void DemoCompany::fill(QSqlDatabase, const QDate &) {}
