#pragma once

#include <QDate>

// "Today" for every default date of the system; tests fix it to make dates certain.
namespace Clock {

QDate today();
void setToday(const QDate &fixed); // an invalid date goes back to the real one

} // namespace Clock
