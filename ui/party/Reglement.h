#pragma once

#include "PaymentSide.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dataset;
class DatasetUse;
class Session;
class TDataFinance;

// The work on one payment of a customer or a supplier, without a screen: its party and
// situation, its instrument lines, and how their amount is spent on the party's open
// invoices and opening balance. The payment is the current row of the shared header
// dataset; its lines, allocations and the party's open invoices are the shared datasets
// the screens show. Everything is saved when it is made. A step that fails returns false
// and leaves its message in lastError().
class Reglement : public QObject {
    Q_OBJECT
public:
    Reglement(TDataFinance &finance, const PaymentSide &side, QObject *parent = nullptr);
    ~Reglement() override;

    const PaymentSide &side() const { return declared; }
    Dataset &header() const { return payments; }
    Dataset &lines() const { return details; }
    Dataset &allocations() const { return settled; }
    Dataset &openInvoices() const { return invoices; }
    Dataset &parties() const { return partyRows; }

    int number() const { return payment; }
    QString lastError() const { return error; }

    // Opens what the payment screen shows; closing clears the invoices' markers and lets
    // go of the shared datasets.
    bool open();
    void close();
    // Other screens go on showing the shared datasets; the last one to let go closes them.
    void letGo();

    // The party: a code looked up in the parties, or the one picked there.
    bool findParty(const QString &code);
    bool copyParty();
    // After the code was left or picked: the name again, the open invoices, and for a
    // new payment its situation and the amount carried from the party's last one.
    bool partyChosen();
    bool readSituation();
    double carriedForward();

    struct OpeningBalance {
        double report = 0;  // REPORT of the party
        double settled = 0; // REGSOLDEINITIAL
        double paid = 0;    // REGLEMENT
    };
    OpeningBalance openingBalance();
    // What the party's earlier payments put on the opening balance.
    double earlierOnOpeningBalance();

    bool saveHeader();

    // Instrument lines. A line is saved if it was changed and dropped otherwise when
    // it is left; saving or deleting one cancels the payment's allocation.
    bool openLines();
    bool addLine();
    bool editLine();
    bool saveLine();
    bool leaveLine();
    bool deleteLine();
    void dropLine();
    bool lineChanged() const { return changed; }
    // Column "Libellé Pièce" of a new line left: a cash line of no amount yet.
    void lineStarted();
    QStringList accountNumbers() const;
    bool takeAccount(const QString &numero);
    // A copy of the current line falling due `days` later, saved at once.
    bool duplicateLine(int days);

    // Allocation to the party's open invoices.
    bool toggleMark(int row);
    bool anyMarked();
    bool allocate();
    bool cancelAllocation();
    bool cancelLastAllocation();
    bool reloadOpenInvoices();

    // The opening balance: what the payment puts on it, once per allocation.
    bool canImputeOpeningBalance() const;
    // "Reste à Payer" after the imputation; nothing when it failed.
    std::optional<double> imputeOpeningBalance();

    // TOTALREG and TOTALREMISE from the lines as saved.
    bool computeTotals();

    static double round3(double amount);

signals:
    // A line was saved, its transaction committed; `changed` names the fields it was
    // given (every field of a new line).
    void lineSaved(int lg, const QStringList &changed);

protected:
    // What one side adds: re-read when the party or the payment is opened, closed with
    // the screen, and kept in step within the write of a line.
    virtual bool reloadExtras() { return true; }
    virtual void closeExtras() {}
    virtual void afterLineWrite() {}

    bool attempt(const std::function<void()> &step);
    void check(Dataset &dataset, bool ok) const;
    QVariant party() const;
    void keepOnPayment();
    void undoHeader();
    static QString text(const QVariant &value);
    static bool sameText(const QString &a, const QString &b);
    static bool pending(const Dataset &d);

    TDataFinance &finance;
    Session &session;
    const PaymentSide &declared;
    Dataset &payments;
    Dataset &details;
    Dataset &settled;
    Dataset &invoices;
    Dataset &partyRows;
    int payment = 0;
    QString error;
    bool changed = false;
    bool quiet = false; // values the screen sets itself are no change of the user's

private:
    bool writeLine(bool remove);
    QString sql(const char *pattern) const;
    void openAllocations();
    void clearMarks(const QVariant &code);
    void cancelAllocationRows(bool resetHeader);
    bool cancelAllocations(bool resetOpeningBalance);
    void resync();
    void resyncAfterFailure();

    std::vector<std::pair<QString, QString>> accounts; // CODE_COMPTE, NUMERO_COMPTE
    std::vector<std::unique_ptr<DatasetUse>> holds;    // last: let go of before the rest goes
};
