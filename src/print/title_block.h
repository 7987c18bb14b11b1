#pragma once
// The texts of the title block that opens a core log or a bore-hole log:
// lines from the well row and the core header row of the log's well.
#include "print/log_print_options.h"

class CDynaDatabase;

// Fills the title lines of `options` (the UWI line empty when the well has
// no row, and then no title block prints). A database error is shown and
// the lines prepared so far stay.
void PrepareTitleTexts(CDynaDatabase* db, const QString& uwi, const QString& units, bool boreHole,
                       CLogPrintOptions& options);
