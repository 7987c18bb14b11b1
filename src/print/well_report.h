#pragma once
// The report printer's work: the morning report and the well-end report of a
// well, each one page laid out by its report template ("morning.tpt",
// "wellend.tpt" in the home directory's REPORT folder, REPORTI for imperial
// wells) and printed through the program's page sinks: a printer or a PDF.
#include <QString>

#include <algorithm>

class CDynaDatabase;
class IPageSink;
class QPrinter;
class QWidget;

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
// The pages chosen to print, counted from 1 over the whole report; 0 to 0
// (or a range past its end) prints them all.
struct PageRange {
    int from = 0, to = 0;
    bool all() const { return from <= 0 && to <= 0; }
    bool holds(int page) const { return all() || (page >= std::max(1, from) && (to <= 0 || page <= to)); }
};
// Prints the report of the well: a page per report day (and the pages its
// rows go on on, each with the day's heading), those of the range only; a
// morning report day with a page in the range is printed whole.
Result PrintWellReport(CDynaDatabase* db, const QString& uwi, const QString& units, const QString& kind,
                       const QString& templatePath, const QString& homeDir, IPageSink& sink,
                       kv::ProgressSink* progress = nullptr, PageRange range = {});
// The report's print dialog: titled "Print " and the report's title, the
// pages to print offered; false on Cancel.
bool ChoosePrinter(QPrinter& printer, const QString& kind, QWidget* owner = nullptr);
// Prints the report on `printer`: the pages chosen in its print dialog.
Result PrintWellReport(CDynaDatabase* db, const QString& uwi, const QString& units, const QString& kind,
                       const QString& templatePath, const QString& homeDir, QPrinter& printer,
                       kv::ProgressSink* progress = nullptr);

} // namespace kv::reports
