#pragma once

#include <QString>

class Session;

// A customer a measurement makes for itself, so that each run measures the same thing,
// and removes with its payments at the end.
namespace BenchCustomer {

// The new customer's code, committed.
int make(Session &session, const QString &name);
// An empty payment of the customer, committed; its number.
int addPayment(Session &session, int client, const QString &name);
// A cash line of 10,500 added to the payment by the engine alone, its write rules
// included, in the session's current write or one of its own.
void addLine(Session &session, int payment);
// The customer with its payments and their lines, committed.
void remove(Session &session, int client);

} // namespace BenchCustomer
