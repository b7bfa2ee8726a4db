#pragma once

#include "ReleveCsv.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// "Colonnes du relevé": the profile of a bank's CSV files set over a preview of the file
// as decoded: its encoding, the row of its captions, which column holds what, and the
// order of its dates.
class ProfilReleveDialog : public QDialog {
    Q_OBJECT
public:
    ProfilReleveDialog(QByteArray content, const ReleveCsv::Profil &propose, QWidget *parent = nullptr);

    // Nothing when cancelled.
    static std::optional<ReleveCsv::Profil> choisir(const QByteArray &content, const ReleveCsv::Profil &propose,
                                                    QWidget *parent);
    ReleveCsv::Profil profil() const;
    void accept() override;

private:
    // The preview and the columns offered, after a change of encoding or captions row.
    void relire();
    // The row of the line chosen for the captions; -1 for none.
    int captionsRow() const;

    QByteArray content;
    CsvFile file;
    QLineEdit *nom;
    QComboBox *encodage;
    QSpinBox *titres;
    QComboBox *ordre;
    std::vector<QComboBox *> colonnes;
    QTableWidget *apercu;
};
