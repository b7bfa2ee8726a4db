#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;

// The sign-in dialog: a user name picked or typed, and a password.
class TFrmMotPasseUser : public QDialog {
    Q_OBJECT
public:
    TFrmMotPasseUser(const QStringList &identities, QWidget *parent = nullptr);
    QString identite() const;
    QString password() const;

    // The name and password typed, or nothing when the dialog was closed otherwise.
    static std::optional<std::pair<QString, QString>> ask(QWidget *parent, const QStringList &identities);

private:
    QComboBox *eIdentite;
    QLineEdit *eMotPasse;
};
