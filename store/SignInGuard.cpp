/*
 * Slows sign-in per name and records failed attempts. Failure counts live in memory only, keyed on
 * the trimmed, case-folded name. signIn first waits as delay() says, then checks the password on
 * the server or locally, as the settings say. A success clears that name's count and writes out
 * the queued failures. A failure raises the count and queues a row that record() writes once a
 * connection is open.
 */
#include "SignInGuard.h"

#include "Clock.h"
#include "ComptesServeur.h"
#include "StoreError.h"
#include "Session.h"
#include "TDataFinance.h"

#include <QEventLoop>
#include <QSysInfo>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int freeAttempts = 3;
constexpr std::chrono::seconds longestWait{60};

QString key(const QString &identite)
{
    // " Alice" and "alice" share one count.
    return identite.trimmed().toCaseFolded();
}

void waitWithEvents(std::chrono::seconds wait)
{
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

SignInGuard::SignInGuard(TDataFinance &finance) : sleeper(waitWithEvents), finance(finance)
{
}

std::chrono::seconds SignInGuard::delay(const QString &identite) const
{
    const auto found = failures.find(key(identite));
    const int beyond = found == failures.end() ? -1 : found->second - freeAttempts;
    if (beyond < 0)
        return std::chrono::seconds(0);
    // Doubling from one second; the shift stops before it could overflow.
    return std::min(std::chrono::seconds(1LL << std::min(beyond, 10)), longestWait);
}

std::optional<Users::SignedIn> SignInGuard::signIn(const QString &identite, const QString &password)
{
    if (const std::chrono::seconds wait = delay(identite); wait.count() > 0)
        sleeper(wait);
    const bool onServer = finance.settings().signInOnServer(finance.isConnected());
    std::optional<Users::SignedIn> user =
        onServer ? signInOnServer(identite, password) : Users::signIn(finance, identite, password);
    if (user) {
        // A success starts the name's slowdown over.
        failures.erase(key(identite));
        record();
        return user;
    }
    ++failures[key(identite)];
    // The name is trimmed and cut to 64 characters before it is queued.
    pending.push_back({Clock::today(), QTime::currentTime(), identite.trimmed().left(64)});
    // On a server a refused password opens no connection: the failure waits for the
    // workstation's next one.
    if (!onServer)
        record();
    return std::nullopt;
}

std::optional<Users::SignedIn> SignInGuard::signInOnServer(const QString &identite, const QString &password)
{
    const QString account = ComptesServeur::nom(identite);
    // The server's own administrator is no person of the finance database.
    if (account.isEmpty() || account == QStringLiteral("SYSDBA"))
        return std::nullopt;
    switch (finance.connecterPersonne(account, password.trimmed())) {
    case TDataFinance::Ouverture::Refusee:
        return std::nullopt;
    case TDataFinance::Ouverture::Echouee:
        throw StoreError(finance.lastError());
    case TDataFinance::Ouverture::Ouverte:
        break;
    }
    std::optional<Users::SignedIn> user = Users::signedInOnServer(finance, identite);
    if (!user) {
        // An account of the server that is no user here: nobody stays signed in on it.
        finance.designer(finance.settings());
        finance.signedIn = false;
        finance.matricule.clear();
        finance.droits.attribuer({});
    }
    return user;
}

void SignInGuard::record()
{
    // Without a connection the queue stays for a later call.
    if (pending.empty() || !finance.isConnected())
        return;
    Session &session = finance.session();
    Session::Write write(session);
    for (const Failure &failure : pending)
        session.exec(QStringLiteral("insert into CONNEXION_ECHOUEE (LG, DATEECHEC, HEUREECHEC, POSTE, IDENTITE) "
                                    "values (gen_id(GEN_CONNEXION_ECHOUEE, 1), ?, ?, ?, ?)"),
                     {failure.date, failure.time.toString(QStringLiteral("HH:mm:ss")),
                      QSysInfo::machineHostName().left(64), failure.identite});
    write.commit();
    // Cleared only after the commit: if an insert throws, the Write rolls back and the failures
    // stay queued.
    pending.clear();
}
