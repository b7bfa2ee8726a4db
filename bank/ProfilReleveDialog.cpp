/*
 * Lets the user set up a bank's CSV profile while looking at the file itself: the raw bytes are
 * kept, and CsvFile parses them again each time the encoding or the captions line changes. The
 * captions line is chosen as a file line number, the one the preview's row headers show, and
 * captionsRow() maps it back to a parsed row, which is what the profile stores. Each column combo
 * holds a zero-based column index as its data, or -1 for none, and each combo is tied, by its
 * position, to the entry of pieces that names the Colonnes member it fills.
 */
#include "ProfilReleveDialog.h"

#include "Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using ReleveCsv::Colonnes;
using TexteBancaire::OrdreDate;
using TextEncoding::Encodage;

namespace {

// One combo per entry: its caption, the Colonnes member it fills, and the text of its -1 item.
struct Piece {
    const char *caption;
    int Colonnes::*column;
    const char *none;
};

const Piece pieces[] = {
    {"Date", &Colonnes::date, "(à choisir)"},
    {"Libellé", &Colonnes::libelle, "(à choisir)"},
    {"Montant", &Colonnes::montant, "(aucune : débit et crédit)"},
    {"Sens", &Colonnes::sens, "(aucune : montant signé)"},
    {"Débit", &Colonnes::debit, "(aucune : montant signé)"},
    {"Crédit", &Colonnes::credit, "(aucune : montant signé)"},
    {"Date valeur", &Colonnes::valeur, "(aucune)"},
    {"Référence", &Colonnes::reference, "(aucune)"},
};

// Each OrdreDate is stored in the combo as an int and read back by profil().
const std::pair<const char *, OrdreDate> orders[] = {
    {"D'après les dates du fichier", OrdreDate::Inconnu},
    {"Jour/mois/année", OrdreDate::JourMoisAnnee},
    {"Mois/jour/année", OrdreDate::MoisJourAnnee},
    {"Année/mois/jour", OrdreDate::AnneeMoisJour},
};

// At most this many parsed rows are previewed, and no preview column is wider than this many
// pixels.
constexpr int previewRows = 15;
constexpr int previewColumnWidth = 220;

} // namespace

ProfilReleveDialog::ProfilReleveDialog(QByteArray bytes, const ReleveCsv::Profil &propose, QWidget *parent)
    : QDialog(parent), content(std::move(bytes)), nom(new QLineEdit(propose.nom, this)),
      encodage(new QComboBox(this)), titres(new QSpinBox(this)), ordre(new QComboBox(this)),
      apercu(new QTableWidget(this))
{
    setObjectName(QStringLiteral("TFrmColonnesReleve"));
    setWindowTitle(QStringLiteral("Colonnes du relevé"));
    nom->setObjectName(QStringLiteral("Profil"));
    nom->setMaxLength(40);
    encodage->setObjectName(QStringLiteral("Encodage"));
    for (const Encodage e : {Encodage::Utf8, Encodage::Windows1252})
        encodage->addItem(TextEncoding::nom(e), int(e));
    // A profile with no encoding falls back on the one detected in the bytes.
    const Encodage found = propose.encodage.value_or(TextEncoding::detect(content));
    encodage->setCurrentIndex(encodage->findData(int(found)));
    titres->setObjectName(QStringLiteral("LigneTitres"));
    titres->setRange(0, 999);
    titres->setSpecialValueText(QStringLiteral("aucune"));
    // Told as the line of the file, as the preview numbers them (blank lines hold no row).
    file = CsvFile::parse(content, found);
    // propose.titres is a row index, but the spin box shows the file line of that row: with
    // file.lignes {1, 2, 4}, row 2 is shown as 4. An index out of range gives 0, shown as
    // "aucune".
    titres->setValue(propose.titres >= 0 && size_t(propose.titres) < file.lignes.size()
                         ? file.lignes[size_t(propose.titres)]
                         : 0);
    ordre->setObjectName(QStringLiteral("OrdreDates"));
    for (const auto &[caption, o] : orders)
        ordre->addItem(QString::fromUtf8(caption), int(o));
    // If propose.ordre is not among the listed orders, findData gives -1 and the combo is left
    // with nothing selected.
    ordre->setCurrentIndex(ordre->findData(int(propose.ordre)));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Banque"), nom);
    form->addRow(QStringLiteral("Encodage"), encodage);
    form->addRow(QStringLiteral("Ligne des titres"), titres);
    for (const Piece &p : pieces) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromUtf8(p.caption));
        form->addRow(QString::fromUtf8(p.caption), box);
        colonnes.push_back(box);
    }
    form->addRow(QStringLiteral("Ordre des dates"), ordre);
    apercu->setObjectName(QStringLiteral("Apercu"));
    apercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The combos are filled by relire(), so it must run before the saved columns are selected; a
    // saved column it no longer offers falls back to the first item, the none entry.
    relire();
    for (size_t i = 0; i < colonnes.size(); ++i)
        colonnes[i]->setCurrentIndex(std::max(0, colonnes[i]->findData(propose.colonnes.*pieces[i].column)));
    // Connected only after the initial setup, so the constructor's own setCurrentIndex and
    // setValue trigger no extra reread.
    connect(encodage, &QComboBox::currentIndexChanged, this, &ProfilReleveDialog::relire);
    connect(titres, &QSpinBox::valueChanged, this, &ProfilReleveDialog::relire);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Valider"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ProfilReleveDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(
        QStringLiteral("Réglages des relevés de cette banque, gardés pour tous les postes et tous ses comptes :"), this));
    left->addLayout(form);
    left->addStretch();
    left->addWidget(buttons);
    layout->addLayout(left);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Début du fichier tel qu'il est lu :"), this));
    right->addWidget(apercu);
    layout->addLayout(right, 1);
    resize(1100, 560);
}

void ProfilReleveDialog::relire()
{
    // The whole content is parsed again, not only the previewed rows, since profil() and the
    // captions read the full parse.
    file = CsvFile::parse(content, Encodage(encodage->currentData().toInt()));
    // The preview is as wide as its widest row, so every combo offers that many columns even when
    // the captions row is shorter.
    const int rows = int(std::min<size_t>(file.rows.size(), previewRows));
    int width = 0;
    for (int r = 0; r < rows; ++r)
        width = std::max(width, int(file.rows[size_t(r)].size()));
    apercu->clear();
    apercu->setRowCount(rows);
    apercu->setColumnCount(width);
    QStringList lineNumbers;
    for (int r = 0; r < rows; ++r) {
        // Row headers give the file line, not the row index, which is what the spin box expects.
        lineNumbers << QString::number(file.lignes[size_t(r)]);
        for (int c = 0; c < int(file.rows[size_t(r)].size()); ++c)
            apercu->setItem(r, c, new QTableWidgetItem(file.rows[size_t(r)][c]));
    }
    apercu->setVerticalHeaderLabels(lineNumbers);
    apercu->resizeColumnsToContents();
    // A long line of account details above the captions would push the columns away.
    for (int c = 0; c < width; ++c)
        apercu->setColumnWidth(c, std::min(apercu->columnWidth(c), previewColumnWidth));

    // The captions are set in bold only when their row falls within the preview.
    const int row = captionsRow();
    for (int c = 0; row >= 0 && row < rows && c < width; ++c)
        if (QTableWidgetItem *caption = apercu->item(row, c)) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
        }
    // Captions come from the full parse, so a captions row past the preview still names the
    // columns; with none, the items read "Colonne n : " alone.
    const QStringList captions = row >= 0 && size_t(row) < file.rows.size() ? file.rows[size_t(row)] : QStringList();
    for (size_t i = 0; i < colonnes.size(); ++i) {
        QComboBox *box = colonnes[i];
        // The choice is carried over by column index across the rebuild; a column beyond the new
        // width falls back to the none item.
        const int chosen = box->currentData().isValid() ? box->currentData().toInt() : -1;
        box->clear();
        box->addItem(QString::fromUtf8(pieces[i].none), -1);
        for (int c = 0; c < width; ++c)
            box->addItem(QStringLiteral("Colonne %1 : %2").arg(c + 1).arg(captions.value(c).left(40)), c);
        box->setCurrentIndex(std::max(0, box->findData(chosen)));
    }
}

int ProfilReleveDialog::captionsRow() const
{
    // The first parsed row on the chosen line; a line that holds no parsed row, such as a blank
    // one, gives -1.
    const auto line = std::find(file.lignes.begin(), file.lignes.end(), titres->value());
    return line == file.lignes.end() ? -1 : int(line - file.lignes.begin());
}

ReleveCsv::Profil ProfilReleveDialog::profil() const
{
    // titres is stored as a parsed row index, not as the file line the spin box shows.
    ReleveCsv::Profil p{.nom = nom->text().trimmed(),
                        .encodage = Encodage(encodage->currentData().toInt()),
                        .titres = captionsRow(),
                        .colonnes = {},
                        .ordre = OrdreDate(ordre->currentData().toInt()),
                        .signature = {}};
    for (size_t i = 0; i < colonnes.size(); ++i)
        p.colonnes.*pieces[i].column = colonnes[i]->currentData().toInt();
    // The signature is taken from the captions row only when there is one; otherwise it stays
    // empty.
    if (p.titres >= 0 && size_t(p.titres) < file.rows.size())
        p.signature = ReleveCsv::signature(file.rows[size_t(p.titres)]);
    return p;
}

void ProfilReleveDialog::accept()
{
    const ReleveCsv::Profil p = profil();
    // The name is trimmed, so blanks alone count as empty; complete() decides which sets of
    // columns are enough.
    if (p.nom.isEmpty() || !p.colonnes.complete()) {
        Dialogs::inform(this, windowTitle(),
                        QStringLiteral("Nommer la banque, et choisir la colonne de la date, du libellé et du montant"
                                       " (ou du débit et du crédit)."));
        return;
    }
    QDialog::accept();
}

std::optional<ReleveCsv::Profil> ProfilReleveDialog::choisir(const QByteArray &content,
                                                             const ReleveCsv::Profil &propose, QWidget *parent)
{
    ProfilReleveDialog dialog(content, propose, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.profil();
}
