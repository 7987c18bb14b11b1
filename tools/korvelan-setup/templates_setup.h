#pragma once
#include <QDir>
#include <QString>

// Fills the report template folders of the home directory (REPORT, REPORTI,
// REPORTM, REPORTMI) from the stock templates beside the seed rows, adding
// only files that are missing: a template the user changed is kept. Says what
// it wrote, or that the set is up to date; false with a message on error.
bool SetUpReportTemplates(const QString& homeDir, const QDir& seedDir);
