#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class Dataset;
class Session;

// The shared datasets of the data module, one per table or use, each with its default
// text, its table and key, looked up by the name the screens know them by ("Iclient").
class FinanceDatasets {
public:
    // `gestion` is the commercial-management connection, read by the few datasets of its tables.
    FinanceDatasets(Session &session, Session &gestion);
    ~FinanceDatasets();
    FinanceDatasets(const FinanceDatasets &) = delete;
    FinanceDatasets &operator=(const FinanceDatasets &) = delete;

    // Throws StoreError for a name that is not one of ours.
    Dataset &operator[](const QString &name) const;
    // At the end of the run, whoever still holds them.
    void closeAll();
    // Around a reconnection: the datasets in use let go of their cursors, then read
    // their rows again on the new connection; what those that could not said, once each.
    void suspendAll();
    QStringList resumeAll();

    // Prepares QueryMaxNumero for a caller that numbers a record itself: closed and
    // emptied; the caller sets a text selecting MaxNumero and opens it.
    void InitialiserQueryMax();

private:
    std::map<QString, std::unique_ptr<Dataset>> byName;
};
