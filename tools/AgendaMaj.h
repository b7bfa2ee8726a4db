#pragma once

#include "EditScreen.h"
#include "SelectionDialog.h"

class DateEdit;
class TDataFinance;

namespace AgendaScreens {

// The next task number: the largest one plus one, 1 for the first task.
int nextNumero(TDataFinance &finance);
// The type picker, TFRMTYPEAGENDAselect.
const SelectionDeclaration &typeSelection();
// True when `text` is a stored type, ignoring letter case and outer blanks.
bool isType(TDataFinance &finance, const QString &text);

} // namespace AgendaScreens

// One task: its type must be a stored one (else the picker opens), and a task given
// the verdict "Reportée" is copied, pending, to its report date when stored.
class TFrmagendamaj : public EditScreen {
    Q_OBJECT
public:
    explicit TFrmagendamaj(TDataFinance &finance, QWidget *parent = nullptr);

    DateEdit *dateReport() const { return report; }
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool reportee() const;
    void verifierType();
    void copierReportee(const QDate &date);

    TDataFinance &finance;
    DateEdit *report;
    bool choosing = false;
};
