#pragma once
// The report printer's work: the morning report and the well-end report of a
// well, each one page laid out by its report template ("morning.tpt",
// "wellend.tpt" in the home directory's REPORT folder, REPORTI for imperial
// wells) and printed through the program's page sinks: a printer or a PDF.
#include <QString>

class CDynaDatabase;
class IPageSink;

namespace kv {
class ProgressSink;
}

namespace kv::reports {

// "morning.tpt" for "morning", "wellend.tpt" for "wellend", empty otherwise.
QString TemplateFileName(const QString& kind);
// "Morning Report" and "Well End Report".
QString ReportTitle(const QString& kind);
// The well's report units: "M" for metric storage, "I" otherwise; empty
// when the well is not in the database. Throws kv::DbError.
QString WellUnits(CDynaDatabase& db, const QString& uwi);
// The first of `folders` (each searched in its REPORT folder for the units,
// then itself) that holds the template; empty when none does.
QString FindTemplate(const QStringList& folders, const QString& units, const QString& kind);

struct Result {
    bool ok = false;
    QString message;
};
// Prints the report of the well on one page of the sink.
Result PrintWellReport(CDynaDatabase* db, const QString& uwi, const QString& units, const QString& kind,
                       const QString& templatePath, const QString& homeDir, IPageSink& sink,
                       kv::ProgressSink* progress = nullptr);

} // namespace kv::reports
