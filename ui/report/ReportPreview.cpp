/*
 * Shows a report in a maximised dialog around a ReportView, and prints or saves it from buttons
 * along the top. The dialog keeps its own copy of the definition and a reference to the rows. The
 * view lays out pages for the screen, while print and save each build a new ReportLayout from the
 * same definition, rows and locale, so screen, paper and files each start from the first row.
 * Store failures raised while printing or writing are caught and shown in a warning box, and the
 * dialog stays open.
 */
#include "ReportPreview.h"

#include "ReportExport.h"
#include "ReportPainter.h"
#include "ReportView.h"
#include "ScreenRights.h"
#include "StoreError.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Shared by every preview: when set, save asks it for the path instead of opening the save dialog.
ReportPreview::FileChooser fileChooser;

struct FormatInfo {
    QString caption;
    QString suffix;
    QString filter;
};

// Gives the dialog caption, the file suffix without its dot and the save dialog's filter for each
// format; a value outside the enum gives three empty strings.
FormatInfo infoOf(ReportPreview::Format format)
{
    switch (format) {
    case ReportPreview::Format::Pdf:
        return {QStringLiteral("Enregistrer en PDF"), QStringLiteral("pdf"), QStringLiteral("Document PDF (*.pdf)")};
    case ReportPreview::Format::Xlsx:
        return {QStringLiteral("Enregistrer en Excel"), QStringLiteral("xlsx"), QStringLiteral("Classeur Excel (*.xlsx)")};
    case ReportPreview::Format::Rtf:
        return {QStringLiteral("Enregistrer en Word (RTF)"), QStringLiteral("rtf"), QStringLiteral("Texte enrichi (*.rtf)")};
    }
    return {};
}

} // namespace

void ReportPreview::chooseFilesWith(FileChooser chooser)
{
    fileChooser = std::move(chooser);
}

ReportPreview::ReportPreview(ReportDefinition report, const RowSource &source, QWidget *parent, const QLocale &locale)
    : QDialog(parent), definition(std::move(report)), rows(source), numbers(locale)
{
    setWindowTitle(definition.title.isEmpty() ? QStringLiteral("Aperçu") : definition.title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Maximised where the window manager allows it; a large page either way, and when restored.
    if (const QScreen *shown = screen())
        resize(shown->availableGeometry().size() * 0.9);
    setWindowState(Qt::WindowMaximized);

    view = new ReportView(definition, rows, numbers, this);
    view->setObjectName(QStringLiteral("Apercu"));

    auto *buttons = new QHBoxLayout;
    const auto addButton = [&](const QString &text, const QString &name) {
        auto *button = ScreenRights::ownButton(text, this);
        button->setObjectName(name);
        // Turned off so that Return in the dialog does not press whichever button has the focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("Imprimer"), QStringLiteral("BtnImprimer")), &QPushButton::clicked, this,
            &ReportPreview::print);
    connect(addButton(QStringLiteral("PDF"), QStringLiteral("BtnPDF")), &QPushButton::clicked, this,
            [this] { save(Format::Pdf); });
    connect(addButton(QStringLiteral("Excel"), QStringLiteral("BtnExcel")), &QPushButton::clicked, this,
            [this] { save(Format::Xlsx); });
    connect(addButton(QStringLiteral("Word (RTF)"), QStringLiteral("BtnRTF")), &QPushButton::clicked, this,
            [this] { save(Format::Rtf); });
    buttons->addStretch();
    connect(addButton(QStringLiteral("Fermer"), QStringLiteral("BtnFermer")), &QPushButton::clicked, this,
            &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view, 1);
}

void ReportPreview::preview(const ReportDefinition &definition, const RowSource &rows, QWidget *parent)
{
    ReportPreview window(definition, rows, parent);
    window.exec();
}

void ReportPreview::print()
{
    // The workstation's single printer is shared by every print; it is set to this report's paper
    // before the dialog opens, so the dialog shows that paper.
    QPrinter &target = ReportPainter::workstationPrinter();
    ReportLayout layout(definition, rows, numbers);
    ReportPainter::setUpPrinter(target, layout.sheet());
    QPrintDialog dialog(&target, this);
    dialog.setWindowTitle(QStringLiteral("Imprimer"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Raised while rows are read during painting: painting stops there and the message is shown.
    try {
        if (!ReportPainter::paint(layout, target))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("L'impression n'a pas pu se faire."));
    } catch (const StoreError &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
}

bool ReportPreview::save(Format format)
{
    const FormatInfo info = infoOf(format);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Suggests the window title in the Documents folder, e.g. the title Balance with Xlsx gives
    // Documents/Balance.xlsx.
    const QString suggested = QDir(folder).filePath(windowTitle() + u'.' + info.suffix);
    QString path = fileChooser ? fileChooser(this, info.caption, suggested, info.filter)
                               : QFileDialog::getSaveFileName(this, info.caption, suggested, info.filter);
    // An empty path means cancelled: false, with no message.
    if (path.isEmpty())
        return false;
    // The suffix is added only when it is missing, ignoring case: bilan becomes bilan.pdf, while
    // BILAN.PDF is kept.
    if (!path.endsWith(u'.' + info.suffix, Qt::CaseInsensitive))
        path += u'.' + info.suffix;

    ReportLayout layout(definition, rows, numbers);
    bool written = false;
    try {
        // Rtf is the remaining branch, so every format that is not Pdf or Xlsx is written as RTF.
        written = format == Format::Pdf    ? ReportExport::toPdf(layout, path)
                  : format == Format::Xlsx ? ReportExport::toXlsx(layout, path)
                                           : ReportExport::toRtf(layout, path);
    } catch (const StoreError &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
        return false;
    }
    if (!written)
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Impossible d'écrire le fichier %1.").arg(path));
    return written;
}
