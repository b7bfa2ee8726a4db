#pragma once

#include "ReportDefinition.h"
#include "RowSource.h"

#include <QDate>
#include <QVariantMap>
#include <memory>
#include <optional>

class QWidget;
class Session;
class TDataFinance;

// What a report is asked for: a party or an account or a register, a period, and
// whether parties with a zero balance are listed.
struct ReportCriteria {
    std::optional<int> client = {};
    std::optional<int> fournisseur = {};
    QString compte = {};
    QString caisse = {};
    QDate du = {};
    QDate au = {};
    bool soldeNul = false;
    std::optional<int> numero = {}; // one document, a bill
    // The journal of changes: one person, one table, one record.
    QString utilisateur = {};
    QString table = {};
    QString cle = {};
};

// A report ready to print: its layout and its rows.
struct PreparedReport {
    ReportDefinition definition;
    std::unique_ptr<RowSource> rows;
};

// A printed report reached by a command of the main window: its prompt, and how it
// is built from the criteria. The same build serves the preview and the command line.
struct ReportCommand {
    QString caption; // the main window's command, "Relevé Client"
    // Asks for the criteria; nothing when the prompt is cancelled.
    std::function<std::optional<ReportCriteria>(TDataFinance &, QWidget *parent)> prompt;
    // Reads the rows and lays the report out. Throws StoreError when a query fails.
    std::function<PreparedReport(TDataFinance &, const ReportCriteria &)> build;
};

namespace ReportCommands {

// Prompt, build and preview; a failure shows the database's message and no report.
void run(const ReportCommand &command, TDataFinance &finance, QWidget *parent);
// Builds the report and writes it as PDF. Throws StoreError.
void writePdf(const ReportCommand &command, TDataFinance &finance, const ReportCriteria &criteria,
              const QString &path);
// Builds the report and writes each page as a picture: the first at `path`, the next ones
// numbered after it (name-2.png). Returns the files written. Throws StoreError.
QStringList writePng(const ReportCommand &command, TDataFinance &finance, const ReportCriteria &criteria,
                     const QString &path);
// All rows of a query, read at once, by the query's column names: for the figures a
// report needs before its first page.
std::unique_ptr<TableRows> queryRows(Session &session, const QString &sql, const QVariantMap &params = {});

} // namespace ReportCommands
