#pragma once

#include "ReportDefinition.h"
#include "ReportLayout.h"

#include <QDialog>
#include <functional>

class ReportView;
class RowSource;

// The preview window of a report, maximised and at the page width, from which the user
// prints or saves it as PDF, spreadsheet or rich text. Every print and every file lays
// the report out afresh, so running values start again from their opening.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Format { Pdf, Xlsx, Rtf };

    // The rows must outlive the preview.
    ReportPreview(ReportDefinition definition, const RowSource &rows, QWidget *parent = nullptr,
                  const QLocale &locale = QLocale());

    // Shows the report modally; returns when the user closes it.
    static void preview(const ReportDefinition &definition, const RowSource &rows, QWidget *parent = nullptr);

    ReportView *previewWidget() const { return view; }

    void print();
    // Asks for a file and saves the report in it; false when cancelled or not written.
    bool save(Format format);

    // Tests: the file an export is saved in, instead of the save dialog's answer
    // (an empty name cancels). An empty function brings the dialog back.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                              const QString &filter)>;
    static void chooseFilesWith(FileChooser chooser);

private:
    ReportDefinition definition;
    const RowSource &rows;
    QLocale numbers;
    ReportView *view;
};
