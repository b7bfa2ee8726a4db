#pragma once

#include <QObject>

class TDataFinance;

// Tells the clerk, once for each action that met it, that the connection to the
// database is lost, whichever screen met it, and offers "Reconnecter": the data module
// opens the connection again and the screens come back to their rows. The screens'
// own error boxes stay silent about the loss, so that it is said once.
class ConnectionNotice : public QObject {
    Q_OBJECT
public:
    explicit ConnectionNotice(TDataFinance &finance, QObject *parent = nullptr);
    ~ConnectionNotice() override;

    static inline const QString title = QStringLiteral("Connexion perdue");

private:
    void schedule();
    void tell();

    TDataFinance &finance;
    bool pending = false; // a notice is on its way
    bool telling = false; // the notice is shown, or the connection being opened again
};
