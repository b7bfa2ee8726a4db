#pragma once

#include "ReportCommand.h"

// Every report command of the main window, by its caption.
namespace ReportCatalogue {

const ReportCommand *find(const QString &caption);

} // namespace ReportCatalogue
