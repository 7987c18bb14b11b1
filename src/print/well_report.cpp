/*
 * Finds the template, units and title of a well's printed report and prints it page by page to a
 * page sink. The main PrintWellReport checks that the well may be read, lists the report days,
 * builds a CReportPage for each entry and only then begins the document. Each page object is laid
 * out at least once and again while it has rows left, so one entry can take several sheets.
 * Failures come back as a Result with ok false and a message. The QPrinter overload wraps the
 * printer in a sink and passes on the pages chosen in its dialog.
 */
#include "print/well_report.h"

#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "platform/db_error.h"
#include "platform/dc.h"
#include "platform/print_dialog.h"
#include "print/log_print_job.h"
#include "print/print_templates.h"
#include "print/report_page.h"
#include "schema/access_sets.h"
#include "schema/well_sets.h"

#include <QDir>
#include <QImage>
#include <QFileInfo>

#include <climits>
#include <memory>
#include <vector>

namespace kv::reports {

// The match is exact and case-sensitive. An unknown kind gives an empty name, which FindTemplate
// takes as no template at all.
QString TemplateFileName(const QString& kind) {
    if (kind == u"morning")
        return QStringLiteral("morning.tpt");
    if (kind == u"wellend")
        return QStringLiteral("wellend.tpt");
    return {};
}

// Every kind but "morning" gets the well-end title, unlike TemplateFileName, which knows both
// kinds by name.
QString ReportTitle(const QString& kind) {
    return kind == u"morning" ? QStringLiteral("Morning Report") : QStringLiteral("Well End Report");
}

QString WellUnits(CDynaDatabase& db, const QString& uwi) {
    CWellSet well(&db);
    well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    well.Open();
    QString units;
    if (!well.IsEOF()) {
        const QString u = well.m_STORAGE_UNITS.trimmed().toLower();
        // Blank units count as metric, and so does whatever starts with "m" once trimmed and
        // lowered: " Metric" gives "M", "ft" gives "I". The result stays empty only when the well
        // has no row, so a caller can tell the two cases apart.
        units = u.isEmpty() || u.startsWith(u'm') ? QStringLiteral("M") : QStringLiteral("I");
    }
    well.Close();
    return units;
}

// Folder order comes first, then the units folder before the plain one: a template lying directly
// in the first folder wins over one in the units folder of the second.
QString FindTemplate(const QStringList& folders, const QString& units, const QString& kind) {
    const QString name = TemplateFileName(kind);
    if (name.isEmpty())
        return {};
    for (const QString& folder : folders) {
        // Qt takes an empty path as the working directory, so without this skip a blank entry
        // would search wherever the program happens to run.
        if (folder.isEmpty())
            continue;
        for (const QString& dir : {kv::print::TemplateFolder(folder, units), folder}) {
            const QString path = QDir(dir).filePath(name);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

namespace {

// How far right the page is moved for its panes to stand in the middle of
// the sheet: margins alike left and right on any paper and printer.
int CentringShift(const CReportPage& page, kv::DC& dc, const kv::Rect& paper) {
    // The extremes start crossed over, so left stays greater than right when no pane counts and
    // the shift is then 0.
    int left = INT_MAX, right = INT_MIN;
    for (const auto& pane : page.m_panes) {
        if (!pane->m_pBeginPane || pane->m_commands.empty())
            continue;
        const kv::Rect r = pane->DeviceRect(dc);
        left = std::min(left, r.left);
        right = std::max(right, r.right);
    }
    if (left > right)
        return 0;
    // The shift is half the difference between the sums of the edges. For paper from 0 to 2400 and
    // panes from 100 to 2000 it is (2400 - 2100) / 2 = 150, which leaves 250 on both sides.
    return ((paper.left + paper.right) - (left + right)) / 2;
}

} // namespace

Result PrintWellReport(CDynaDatabase* db, const QString& uwi, const QString& units, const QString& kind,
                       const QString& templatePath, const QString& homeDir, IPageSink& sink,
                       kv::ProgressSink* progress, PageRange range) {
    Result result;
    try {
        if (!kv::MayReadWellOrSay(db, uwi, QStringLiteral("Not printed"), &result.message))
            return result;
    } catch (const kv::DbError& e) {
        result.message = e.text();
        return result;
    }
    const QString title = ReportTitle(kind) + QStringLiteral(" - ") + uwi;
    // The morning report prints a page for each report day, the first first;
    // a well without reports, and the well-end report, print one page.
    QStringList days;
    if (kind == QLatin1String("morning")) {
        try {
            for (const QStringList& row :
                 db->selectTexts(QStringLiteral("SELECT DISTINCT REPORT_DATE FROM KV_MORNING_REPORT WHERE UWI = ? AND "
                                                "REPORT_DATE IS NOT NULL ORDER BY REPORT_DATE"),
                                 {uwi}))
                days << row.value(0);
        } catch (const kv::DbError& e) {
            result.message = e.text();
            return result;
        }
    }
    // One empty day stands for a report without days, so the code below always has at least one
    // page to build.
    if (days.isEmpty())
        days << QString();
    // A report's further page, when its template has one beside it
    // ("wellend2.tpt" after "wellend.tpt"): the well-end drilling record.
    QStringList templates(days.size(), templatePath);
    const QFileInfo main(templatePath);
    const QString more = main.dir().filePath(main.completeBaseName() + QStringLiteral("2.") + main.suffix());
    // `templates` and `days` are read by the same index, so both must grow together. With a
    // further page the well-end report has two templates and two empty days.
    if (kind == QLatin1String("wellend") && QFileInfo(more).isFile()) {
        templates << more;
        days << QString();
    }
    const bool morning = kind == QLatin1String("morning");
    // Builds entry i from scratch, with its rows at the start. On failure it returns null with
    // result.message already set, so callers only have to leave.
    const auto makePage = [&](qsizetype i) -> std::unique_ptr<CReportPage> {
        const QString& day = days[i];
        auto page = std::make_unique<CReportPage>();
        page->m_pDatabase = db;
        page->m_strUwi = uwi;
        page->m_strReportDay = day;
        page->m_strUnits = units;
        page->m_strHomeDir = homeDir;
        page->m_bBanner = false;
        page->m_bVertical = true;
        page->m_nMetafileMode = 2;
        page->m_bContinueRows = true;
        // A day's further page says which day it is of.
        page->m_bRepeatRecords = morning;
        if (!page->ReadTemplate(templates[i], false)) {
            result.message = page->m_strError;
            return nullptr;
        }
        // Frames of rows may grow down to a margin below as wide as the
        // one above the first pane.
        const int dpi = std::max(1, sink.Dpi());
        const int top = !page->m_panes.empty() && page->m_panes.front()->m_pBeginPane
                            ? page->m_panes.front()->m_pBeginPane->m_y
                            : 0;
        // The paper's bottom is turned from device pixels into tenths of a millimetre, 254 to the
        // inch, the unit `top` must share. At 300 dpi a bottom of 3300 gives 2794, and a first
        // pane at 100 leaves 2694.
        page->m_nRoomBottom = std::max(0, int(double(sink.Paper().bottom) * 254.0 / dpi) - top);
        return page;
    };
    // All templates are read before BeginDocument, so one that can't be read ends the run with no
    // print job started.
    std::vector<std::unique_ptr<CReportPage>> pages;
    for (qsizetype i = 0; i < days.size(); ++i) {
        pages.push_back(makePage(i));
        if (!pages.back())
            return result;
    }
    if (progress && !progress->progress(0.2, QStringLiteral("Printing ") + title)) {
        result.message = QStringLiteral("Printing was cancelled.");
        return result;
    }
    if (!sink.BeginDocument(title)) {
        result.message = QStringLiteral("Could not start print job.");
        return result;
    }
    // A page outside the range is laid out all the same, off the paper, so
    // that the pages after it go on where it ends.
    QImage scratch = kv::makeImage(1, 1, std::max(1, sink.Dpi()));
    // `number` counts every page of the report, printed or not; `printed` those sent to the sink;
    // `beyondRange` those printed only because their day is kept whole. With three days of two
    // pages each and range 2 to 3, they end as 6, 4 and 2.
    int number = 0, printed = 0, beyondRange = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        // A morning report day is printed whole when a page of it is in the
        // range: its rows are all on its pages. Its pages are counted off
        // the paper first, then laid out anew.
        bool whole = false;
        if (morning && !range.all()) {
            int count = 0;
            for (bool first = true; first || pages[i]->HasMoreRows(); first = false) {
                if (!first)
                    pages[i]->ContinueRows();
                // `number` still stands at the last page of the day before, so number + count is
                // this page's place in the report. Once `whole` is true the count stops rising,
                // which does no harm as nothing else reads it.
                whole = whole || range.holds(number + ++count);
                kv::DC off(&scratch);
                off.setPrinting(true);
                pages[i]->LayoutPanes(off);
            }
            // The counting pass has used up the page's rows, so printing needs a new object that
            // starts again at the first row.
            pages[i] = makePage(qsizetype(i));
            if (!pages[i]) {
                sink.Abort();
                return result;
            }
        }
        // Rows beyond a frame (many bits, stations or days) go on on further
        // pages of the same template.
        for (bool first = true; first || pages[i]->HasMoreRows(); first = false) {
            if (!first)
                pages[i]->ContinueRows();
            // The increment has to stay in the first operand, which is always evaluated; behind
            // `!whole` it would be skipped for days printed whole and the numbering would slip.
            if (!range.holds(++number) && !whole) {
                kv::DC off(&scratch);
                off.setPrinting(true);
                pages[i]->LayoutPanes(off);
                continue;
            }
            kv::DC* dc = sink.BeginPage();
            if (!dc) {
                sink.Abort();
                result.message = QStringLiteral("Could not start a page.");
                return result;
            }
            ++printed;
            if (!range.holds(number))
                ++beyondRange;
            // The white fill comes before the shift, so it covers the whole sheet and not a
            // displaced one.
            dc->fillSolidRect(kv::Rect(0, 0, sink.Width(), sink.Height()), kv::kWhite);
            dc->saveDC();
            // The shift is measured before it is applied, and the save and restore around it keep
            // it from carrying over to later drawing.
            dc->offsetViewportOrg(CentringShift(*pages[i], *dc, sink.Paper()), 0);
            pages[i]->LayoutPanes(*dc);
            dc->restoreDC(-1);
            if (!sink.EndPage()) {
                sink.EndDocument();
                result.message = QStringLiteral("The page could not be printed.");
                return result;
            }
        }
        // Page objects share the span from 0.2 to 1.0: after the second of four the bar stands at
        // 0.6.
        if (progress)
            progress->progress(0.2 + 0.8 * double(i + 1) / double(pages.size()));
    }
    // Reached when the range lies past the end, such as 5 to 6 of a three-page report. The
    // document is already begun, so it is aborted.
    if (printed == 0) {
        sink.Abort();
        result.message = QStringLiteral("Nothing was printed: the report has %1 page(s), none from %2 to %3.")
                             .arg(number)
                             .arg(range.from)
                             .arg(range.to);
        return result;
    }
    sink.EndDocument();
    if (progress)
        progress->progress(1.0);
    result.ok = true;
    // Each day takes at least one page, so as many pages as days means exactly one each.
    const QString dayPages = qsizetype(number) == days.size()
                                 ? QStringLiteral("%1 report days, a page each").arg(days.size())
                                 : QStringLiteral("%1 report days on %2 pages").arg(days.size()).arg(number);
    result.message =
        ReportTitle(kind) + QStringLiteral(" of well ") + uwi + QStringLiteral(" printed") +
        (printed < number ? QStringLiteral(" (%1 of its %2 pages%3).")
                                .arg(printed)
                                .arg(number)
                                .arg(beyondRange > 0 ? QStringLiteral("; a report day with a page in the range is "
                                                                      "printed whole, %1 page(s) past the range")
                                                           .arg(beyondRange)
                                                     : QString())
         : morning && days.size() > 1 ? QStringLiteral(" (%1).").arg(dayPages)
                                      : QStringLiteral("."));
    return result;
}

// The chosen pages stay with `printer`, from which the QPrinter overload of PrintWellReport reads
// them, so the same object must be passed on.
bool ChoosePrinter(QPrinter& printer, const QString& kind, QWidget* owner) {
    return kv::runPrintDialog(printer, owner, QStringLiteral("Print ") + ReportTitle(kind), true);
}

Result PrintWellReport(CDynaDatabase* db, const QString& uwi, const QString& units, const QString& kind,
                       const QString& templatePath, const QString& homeDir, QPrinter& printer,
                       kv::ProgressSink* progress) {
    const kv::ChosenPages pages = kv::chosenPages(printer);
    CPrinterPageSink sink(printer);
    return PrintWellReport(db, uwi, units, kind, templatePath, homeDir, sink, progress, {pages.from, pages.to});
}

} // namespace kv::reports
