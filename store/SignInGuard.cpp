#include "SignInGuard.h"

#include "Clock.h"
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
    std::optional<Users::SignedIn> user = Users::signIn(finance, identite, password);
    if (user) {
        failures.erase(key(identite));
        return user;
    }
    ++failures[key(identite)];
    record(identite);
    return std::nullopt;
}

void SignInGuard::record(const QString &identite)
{
    Session &session = finance.session();
    Session::Write write(session);
    session.exec(QStringLiteral("insert into CONNEXION_ECHOUEE (LG, DATEECHEC, HEUREECHEC, POSTE, IDENTITE) "
                                "values (gen_id(GEN_CONNEXION_ECHOUEE, 1), ?, ?, ?, ?)"),
                 {Clock::today(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                  QSysInfo::machineHostName().left(64), identite.trimmed().left(64)});
    write.commit();
}
