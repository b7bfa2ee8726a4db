#pragma once

#include "Users.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TDataFinance;

// The sign-in of a workstation, slowed down against guessing and leaving a trace: after
// three failures under a name, each further attempt under that name first waits 1 s,
// then 2, 4... up to a minute, until one succeeds. Every failure is recorded in
// CONNEXION_ECHOUEE with its date, hour, workstation and the name typed, never the
// password. On a server the server checks the password and opens the connection as the
// person: a refused one is recorded by the workstation's next connection.
class SignInGuard {
public:
    using Sleeper = std::function<void(std::chrono::seconds)>;

    explicit SignInGuard(TDataFinance &finance);

    // Waits as the name's failures require, then signs in as Users::signIn does. Throws
    // StoreError.
    std::optional<Users::SignedIn> signIn(const QString &identite, const QString &password);
    // The wait of the next attempt under this name.
    std::chrono::seconds delay(const QString &identite) const;

    // How a wait is spent: the program keeps its windows drawn meanwhile; tests only note it.
    Sleeper sleeper;

private:
    struct Failure {
        QDate date;
        QTime time;
        QString identite;
    };
    std::optional<Users::SignedIn> signInOnServer(const QString &identite, const QString &password);
    void record();

    TDataFinance &finance;
    std::map<QString, int> failures; // by name as the sign-in compares it
    std::vector<Failure> pending;    // failures not recorded yet
};
