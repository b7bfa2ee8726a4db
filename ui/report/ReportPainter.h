#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Draws laid-out pages on a printer, a PDF writer or an image.
namespace ReportPainter {

// The sheet of the report, without margins: the pages carry their own.
QPageLayout pageLayout(const PrintedReport &report);
// Prepares a printer for the report: its paper, full-page drawing, the job's name.
void setUpPrinter(QPrinter &printer, const PrintedReport &report);

// Paints every page as it is laid out, from the first; false when the device cannot be painted on.
bool paint(ReportLayout &layout, QPagedPaintDevice &device);
// One page on a painter whose device has `dotsPerMm` pixels per millimetre.
void paintPage(QPainter &painter, const PrintedPage &page, double dotsPerMm);
// One page of a sheet as a picture on white paper.
QImage pageImage(const PrintedReport &sheet, const PrintedPage &page, double dotsPerInch = 150);

// Prints on the default printer without a preview; false when there is none.
bool printDirect(ReportLayout &layout);
// The printer of this workstation as "Config Imprimante" set it up for the run; every
// print starts from it.
QPrinter &workstationPrinter();

} // namespace ReportPainter
