#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dataset;
class Session;
class TDataFinance;

// The work on one customer payment, without a screen: its customer and situation, its
// instrument lines, and how their amount is spent on open invoices, on the customer's
// opening balance and on unpaid items. The payment is the current row of the shared
// Iregclient; its lines, allocations and the customer's open invoices are the shared
// datasets the screens show. Everything is saved when it is made. A step that fails
// returns false and leaves its message in lastError().
class ReglementClient : public QObject {
    Q_OBJECT
public:
    explicit ReglementClient(TDataFinance &finance, QObject *parent = nullptr);
    ~ReglementClient() override;

    Dataset &header() const { return payments; } // Iregclient
    Dataset &lines() const { return details; } // ICLIENTREGDETAIL
    Dataset &allocations() const { return settled; } // IfactureRegClient
    Dataset &openInvoices() const { return invoices; } // IfactureImpaye
    Dataset &unpaidItems() const { return *unpaid; } // REGIMPAYE of the customer
    Dataset &customers() const { return clients; } // Iclient

    int number() const { return payment; }
    QString lastError() const { return error; }

    // Opens what the payment screen shows; closing clears the invoices' markers first.
    bool open();
    void close();

    // The customer: a code looked up in the customers, or the one picked there.
    bool findCustomer(const QString &code);
    bool copyCustomer();
    // After the code was left or picked: the name again, the open invoices, and for a
    // new payment its situation and the amount carried from the customer's last one.
    bool customerChosen();
    bool readSituation();
    double carriedForward();

    struct OpeningBalance {
        double report = 0; // CLIENT.REPORT
        double settled = 0; // CLIENT.REGSOLDEINITIAL
    };
    OpeningBalance openingBalance();
    // What the customer's earlier payments put on the opening balance.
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
    // The customer's credit notes no payment uses yet.
    QStringList freeCreditNotes();
    bool takeCreditNote(const QString &reference);
    // A copy of the current line falling due `days` later, saved at once.
    bool duplicateLine(int days);

    // Allocation to the customer's open invoices.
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

    // An unpaid item of the customer regularised with what is left to allocate.
    bool regularise(int row);
    bool reloadUnpaid();

    // TOTALREG and TOTALREMISE from the lines as saved.
    bool computeTotals();

    static double round3(double amount);

private:
    bool writeLine(bool remove);
    bool attempt(const std::function<void()> &step);
    void check(Dataset &dataset, bool ok) const;
    QVariant customer() const;
    void keepOnPayment();
    void openAllocations();
    void clearMarks(const QVariant &client);
    void syncCreditNotes();
    void cancelAllocationRows(bool resetHeader);
    bool cancelAllocations(bool resetOpeningBalance);
    void resync();
    void resyncAfterFailure();
    void undoHeader();

    TDataFinance &finance;
    Session &session;
    Dataset &payments;
    Dataset &details;
    Dataset &settled;
    Dataset &invoices;
    Dataset &clients;
    std::unique_ptr<Dataset> unpaid;
    int payment = 0;
    QString error;
    bool changed = false;
    bool quiet = false; // values the screen sets itself are no change of the user's
    std::vector<std::pair<QString, QString>> accounts; // CODE_COMPTE, NUMERO_COMPTE
};
