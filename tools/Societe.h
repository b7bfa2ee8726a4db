#pragma once

#include "EditScreen.h"

class QCheckBox;
class TDataFinance;

// The company's settings: its identity printed on reports, and whether and where the
// application reads the commercial-management database. "OK" re-points that
// connection; "Annuler" leaves it as it was.
class TFrmSociete : public EditScreen {
    Q_OBJECT
public:
    explicit TFrmSociete(TDataFinance &finance, QWidget *parent = nullptr);

    QCheckBox *integration() const { return applicationIntegree; }
    void choisirBase();
    void accept() override;

    // TFrmAbout: the application's name and version.
    static void about(QWidget *parent);

private:
    TDataFinance &finance;
    QCheckBox *applicationIntegree;
};
