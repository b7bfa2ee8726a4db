/*
 * Runs a report command: prompts for criteria, which default to empty ones when there is no
 * prompt, and builds the PreparedReport. The report then goes to the preview, or through
 * ReportLayout to a PDF file or to one PNG per page. run shows a StoreError to the user, while
 * writePdf and writePng let it propagate. queryRows reads a whole query into TableRows, with
 * column names upper-cased as QueryRows uses them.
 */
#include "ReportCommand.h"

#include "Dialogs.h"
#include "PrivateFile.h"
#include "QueryRows.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void ReportCommands::run(const ReportCommand &command, TDataFinance &finance, QWidget *parent)
{
    // A missing prompt means default criteria; a cancelled prompt returns no criteria and nothing
    // runs.
    const std::optional<ReportCriteria> criteria = command.prompt ? command.prompt(finance, parent) : ReportCriteria{};
    if (!criteria)
        return;
    PreparedReport report;
    try {
        // The wait cursor covers only the build, and it is restored on success and on a StoreError
        // alike.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        report = command.build(finance, *criteria);
        QGuiApplication::restoreOverrideCursor();
    } catch (const StoreError &error) {
        QGuiApplication::restoreOverrideCursor();
        Dialogs::showError(parent, error.message());
        return;
    }
    // The preview gets the rows by reference; report keeps owning them until run returns.
    ReportPreview::preview(report.definition, *report.rows, parent);
}

void ReportCommands::writePdf(const ReportCommand &command, TDataFinance &finance, const ReportCriteria &criteria,
                              const QString &path)
{
    const PreparedReport report = command.build(finance, criteria);
    ReportLayout layout(report.definition, *report.rows);
    if (!ReportExport::toPdf(layout, path))
        throw StoreError(QStringLiteral("Impossible d'écrire %1").arg(path));
}

QStringList ReportCommands::writePng(const ReportCommand &command, TDataFinance &finance,
                                    const ReportCriteria &criteria, const QString &path)
{
    const PreparedReport report = command.build(finance, criteria);
    ReportLayout layout(report.definition, *report.rows);
    // The sheet is taken once, before the pages, and each page image is drawn against it.
    const PrintedReport sheet = layout.sheet();
    QStringList written;
    while (const std::optional<PrintedPage> page = layout.nextPage()) {
        QString name = path;
        // Page 2 of "out.png" is written as "out-2.png"; a path without a lowercase ".png" ending
        // gets the suffix at its very end ("out" gives "out-2").
        if (page->number > 1)
            name.insert(path.endsWith(QStringLiteral(".png")) ? path.size() - 4 : path.size(),
                        QStringLiteral("-%1").arg(page->number));
        // A page that cannot be written stops the export, and the pages already written stay on
        // disk.
        if (!PrivateFile::writeWith(name, [&] { return ReportPainter::pageImage(sheet, *page).save(name, "PNG"); }))
            throw StoreError(QStringLiteral("Impossible d'écrire %1").arg(name));
        written << name;
    }
    return written;
}

std::unique_ptr<TableRows> ReportCommands::queryRows(Session &session, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = QueryRows::open(session, sql, params);
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i).toUpper();
    auto rows = std::make_unique<TableRows>(fields);
    while (query.next())
        rows->append(QueryRows::current(query, record.count()));
    // A read cut short is no shorter report.
    if (query.lastError().isValid())
        throw StoreError(session.failure(query.lastError()));
    return rows;
}
