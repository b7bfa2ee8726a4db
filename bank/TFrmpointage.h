#pragma once

#include <QDate>
#include <QWidget>
#include <memory>

class AmountEdit;
class Dataset;
class DateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class TDataFinance;

// The reconciliation of one account over a period: its statement lines with the
// balance carried from before, each line opened in the dialog of its kind to record the
// dates the bank applied, the book balance beside the reconciled one, and the import
// of the bank's own statement.
class TFrmpointage : public QWidget {
    Q_OBJECT
public:
    TFrmpointage(TDataFinance &finance, const QString &compte, const QDate &du, const QDate &au,
                 QWidget *parent = nullptr);
    ~TFrmpointage() override;

    // Brings the account's reconciliation to the front among the child windows of
    // `from`'s main window, on today, or opens it there.
    static void ouvrir(QWidget *from, TDataFinance &finance, const QString &compte);
    // "Pointage du Relevé Bancaire": the account and period asked first; nothing when cancelled.
    static QWidget *demander(TDataFinance &finance, QWidget *parent);

    QString compte() const { return code; }
    void setPeriode(const QDate &du, const QDate &au);
    Dataset &lignes() const { return *list; }
    QTableView *grid() const { return DBGreedClt; }
    double report() const;
    double soldeComptable() const;
    double soldePointe() const;

    void pointer();
    void imprimerReleve();
    void importerReleve();

private:
    void charger();
    void lireSoldes();
    void relire();

    TDataFinance &finance;
    QString code;
    std::unique_ptr<Dataset> list;
    QLineEdit *eCode, *eBanque, *eNumero;
    DateEdit *Edu, *eAu;
    AmountEdit *eReport, *eSoldeComptable, *eSoldePointe;
    QTableView *DBGreedClt;
    QLabel *ePeriodeVide;
};
