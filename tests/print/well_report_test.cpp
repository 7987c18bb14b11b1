// The report printer's pages: the morning and well-end templates laid out
// for a seeded well on an image page, the template found by the well's units.
#include "platform/dialog.h"
#include "print/log_print_job.h"
#include "print/report_data.h"
#include "print/well_report.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Dark pixels inside a box of the page.
int DarkIn(const QImage& img, const QRect& box) {
    int n = 0;
    for (int y = std::max(0, box.top()); y <= std::min(img.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(img.width() - 1, box.right()); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

TEST(WellReport, TemplatesFoundByUnitsAndPrintedWithTheWellsRows) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, OPERATOR) VALUES ('W1', 'Test', 'Metric', 'Op')");
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W2', 'Imperial')");
    for (int i = 0; i < 5; ++i)
        tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, LOG_TOP_MD) VALUES ('W1', ?, ?, ?)",
                     {QStringLiteral("Formation %1").arg(i), double(i), 1000.0 + 50 * i});
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W1"), "M");
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W2"), "I");
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W9"), "");

    // The home directory's own template first, the stock one otherwise.
    QTemporaryDir home;
    QDir().mkpath(home.filePath("REPORTI"));
    QFile own(home.filePath("REPORTI/wellend.tpt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("BeginPane[10, 10, 100, 20, s]\nEndPane[]\n");
    own.close();
    const QStringList folders{home.path(), QStringLiteral(KV_HOME_DIR)};
    EXPECT_EQ(kv::reports::FindTemplate(folders, "I", "wellend"), home.filePath("REPORTI/wellend.tpt"));
    EXPECT_EQ(kv::reports::FindTemplate(folders, "M", "wellend"), QStringLiteral(KV_HOME_DIR "/REPORT/wellend.tpt"));
    EXPECT_EQ(kv::reports::FindTemplate(folders, "M", "weekly"), "");

    // Letter paper at 50 dpi: the formation tops pane (109 to 179 mm) holds
    // a row of text per formation.
    auto page = [&](const QString& uwi) {
        CImagePageSink sink(8.5, 11, 50);
        const kv::reports::Result r = kv::reports::PrintWellReport(
            &tdb.db(), uwi, "M", "wellend", QStringLiteral(KV_HOME_DIR "/REPORT/wellend.tpt"), KV_HOME_DIR, sink);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(sink.m_pages.size(), 2u); // the tops page, then the drilling record
        return sink.m_pages.empty() ? QImage() : sink.m_pages.front();
    };
    const QImage filled = page("W1"), empty = page("W2");
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        filled.save("/tmp/wellend.png");
    // Inside the frame of the tops pane, below its headings (about 2 pixels a millimetre).
    const QRect rows(30, 246, 350, 100);
    EXPECT_GT(DarkIn(filled, rows), 50);
    EXPECT_EQ(DarkIn(empty, rows), 0);

    // A template that cannot be read: nothing printed, and why.
    CImagePageSink sink(8.5, 11, 50);
    const kv::reports::Result bad =
        kv::reports::PrintWellReport(&tdb.db(), "W1", "M", "wellend", home.filePath("none.tpt"), home.path(), sink);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.endsWith(" can not be opened for processing.")) << bad.message.toStdString();
    EXPECT_TRUE(sink.m_pages.empty());
}

namespace {

// Rows of ink between y0 and y1 at columns x0..x1, as runs [first, last]
// (a gap of a row or two inside a run, as of a smoothed line, is bridged).
std::vector<std::pair<int, int>> InkBands(const QImage& img, int x0, int x1, int y0, int y1) {
    std::vector<std::pair<int, int>> bands;
    for (int y = y0; y <= y1; ++y) {
        if (DarkIn(img, QRect(x0, y, x1 - x0 + 1, 1)) == 0)
            continue;
        if (bands.empty() || bands.back().second < y - 3)
            bands.emplace_back(y, y);
        else
            bands.back().second = y;
    }
    return bands;
}

class MorningAndWellEnd : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Deviated', 'Imperial')");
    }
    // The pages at 100 dpi (about 3.94 pixels a millimetre) of the stock template.
    std::vector<QImage> Pages(const QString& report) {
        CImagePageSink sink(8.5, 11, 100);
        const kv::reports::Result r = kv::reports::PrintWellReport(
            &tdb.db(), "W1", "I", report, QStringLiteral(KV_HOME_DIR "/REPORTI/") + report + ".tpt", KV_HOME_DIR,
            sink);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return sink.m_pages;
    }
    // The morning report's last page (the latest report day's); the
    // well-end report's first (its tops).
    QImage Page(const QString& report) {
        const std::vector<QImage> pages = Pages(report);
        return pages.empty() ? QImage() : report == "morning" ? pages.back() : pages.front();
    }
    // A box given in the template's millimetres: its frames (12 to 198 mm)
    // stand in the middle of the letter sheet.
    static QRect Mm(double x, double y, double w, double h) {
        const double px = 100 / 25.4, dx = (8.5 * 25.4 - 186) / 2 - 12;
        return QRect(int((x + dx) * px), int(y * px), int(w * px), int(h * px));
    }
    kvtest::TestDatabase tdb;
};

// The morning report of three days, a page each; the third day's: its
// progress since the day before, every gas it has figures for, and both
// drilling fluids inside their frame.
TEST_F(MorningAndWellEnd, TheMorningReportShowsTheDayWhole) {
    for (const auto& [day, depth] : {std::pair{1, 2000.0}, std::pair{2, 5000.0}, std::pair{3, 8500.0}})
        tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH) VALUES ('W1', ?, ?)",
                     {QDateTime(QDate(2026, 12, day), QTime(6, 0)), depth});
    tdb->execute("INSERT INTO KV_GAS_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, TG_MIN, TG_MAX, C1_MIN, "
                 "C1_MAX) VALUES ('W1', ?, 8000, 8500, 10, 20, 1000, 2000)",
                 {QDateTime(QDate(2026, 12, 3), QTime(6, 0))});
    tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 0, 2000, 'Water')");
    tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 2000, 9000, 'Invert OBM')");
    // A page for each day, the first day first: each shows its own day.
    const std::vector<QImage> days = Pages("morning");
    ASSERT_EQ(days.size(), 3u);
    const QRect dayLines = Mm(12, 91 + 8, 186, 16);
    EXPECT_NE(days[0].copy(dayLines), days[2].copy(dayLines));
    EXPECT_NE(days[0].copy(dayLines), days[1].copy(dayLines));
    const QImage page = days.back();
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        page.save("/tmp/morning.png");
    // "Progress:" has its value right of it, on the day's fourth line.
    EXPECT_GT(DarkIn(page, Mm(12 + 127, 91 + 21, 40, 3.5)), 20);
    // Every gas of the day prints, C2 to nC5 each in its column.
    const QRect gases = Mm(12 + 78, 186 + 9, 100, 3.5);
    EXPECT_EQ(DarkIn(page, gases), 0);
    tdb->execute("UPDATE KV_GAS_SUMMARY SET C2_MIN = 100, C2_MAX = 200, C3_MIN = 10, C3_MAX = 20, IC4_MIN = 0.1, "
                 "IC4_MAX = 0.4, NC4_MIN = 0.2, NC4_MAX = 0.5, IC5_MIN = 0.05, IC5_MAX = 0.1, NC5_MIN = 0.01, "
                 "NC5_MAX = 0.02");
    const QImage all = Page("morning");
    for (double column : {78, 95, 112, 129, 146, 163})
        EXPECT_GT(DarkIn(all, Mm(12 + column, 186 + 9, 14, 3.5)), 20) << "column at " << column << " mm";
    // A long remark has a line of its own below the figures, inside the frame.
    tdb->execute("UPDATE KV_GAS_SUMMARY SET REMARK = 'Connection gas 45 units at 7150 ft, trip gas 55 units at "
                 "8450 ft, background 12 units'");
    const QImage remark = Page("morning");
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        remark.save("/tmp/morning-remark.png");
    EXPECT_GT(DarkIn(remark, Mm(12 + 44, 186 + 13, 100, 3.5)), 100);
    EXPECT_EQ(DarkIn(remark, Mm(12 + 182, 186 + 9, 3, 10)), 0) << "the remark runs into the frame";
    // The casing columns have their headings.
    const QRect headings = Mm(12 + 45, 255 + 4, 110, 3);
    EXPECT_GT(DarkIn(page, headings), 40);
    // Two fluid lines, each a whole line of text, above the frame's bottom.
    const QRect fluids = Mm(12 + 3, 232, 30, 22.5);
    std::vector<std::pair<int, int>> bands = InkBands(page, fluids.left(), fluids.right(), fluids.top(), fluids.bottom());
    // Last the frame's bottom, a bare line; above it the two lines of text.
    ASSERT_GE(bands.size(), 3u);
    const auto n = bands.size();
    const auto height = [&](size_t i) { return bands[i].second - bands[i].first; };
    EXPECT_LE(height(n - 1), 2);
    EXPECT_GE(bands[n - 1].first - bands[n - 2].second, 3);
    EXPECT_GE(height(n - 2), 6);
    EXPECT_NEAR(height(n - 3), height(n - 2), 1); // a line of text, not the heading
}

// Header values of about 120 characters (as a LAS import stores them) stay
// in their column: wrapped in a smaller font where needed, the labels beside
// and below them untouched, nothing run into or cut at the frame.
TEST_F(MorningAndWellEnd, LongHeaderValuesStayInTheirColumn) {
    const QString operatorName = QStringLiteral("Northgate Energy Exploration and Production Company Limited, a "
                                                "subsidiary of Northgate Holdings International Inc.");
    const QString location = QStringLiteral("NE 1/4 SE 1/4 Section 12 Township 5 North Range 3 West of the Sixth "
                                            "Principal Meridian, Laramie County, Wyoming");
    const struct {
        const char* report;
        double top, leftLabel; // the well pane's top, the left labels' right end
    } cases[] = {{"morning", 28, 32}, {"wellend", 35, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        tdb->execute("UPDATE KV_WELL SET OPERATOR = 'Op', SHORT_NAME = 'Loc'");
        const QImage shortValues = Page(c.report);
        tdb->execute("UPDATE KV_WELL SET OPERATOR = ?, SHORT_NAME = ?", {operatorName, location});
        const QImage longValues = Page(c.report);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            longValues.save(QStringLiteral("/tmp/%1-long-header.png").arg(c.report));
        // The labels right of and below the values are as they were.
        for (const QRect& label : {Mm(12 + 124 - 14, c.top + 4, 14, 3.5), Mm(12 + 124 - 14, c.top + 11, 14, 3.5),
                                   Mm(12 + 124 - 14, c.top + 18, 14, 3.5),
                                   Mm(12 + c.leftLabel - 8, c.top + 11, 8, 3.5)})
            EXPECT_EQ(shortValues.copy(label), longValues.copy(label))
                << "overprinted at " << label.x() << "," << label.y();
        // Both values take a further line below their first...
        EXPECT_GT(DarkIn(longValues, Mm(12 + c.leftLabel + 2, c.top + 4 + 3.2, 30, 3)), 20) << "operator";
        EXPECT_GT(DarkIn(longValues, Mm(12 + 126, c.top + 11 + 3.2, 30, 3)), 20) << "location";
        // ... and stop short of the frame, where the location once ran into it.
        EXPECT_EQ(DarkIn(longValues, Mm(12 + 186 - 2, c.top + 11, 1.2, 7)), 0);
    }
}

// A long value in a column of rows wraps before the next column, its row
// taking the lines it needs: the next column's value stands beside it whole.
TEST_F(MorningAndWellEnd, ALongValueOfARowWrapsBeforeTheNextColumn) {
    tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, LOG_TOP_MD) VALUES ('W1', ?, 1, 8852)",
                 {QStringLiteral("Upper Cretaceous Niobrara Formation, Smoky Hill Chalk Member")});
    tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, LOG_TOP_MD) VALUES ('W1', 'Carlile', 2, 9100)");
    const QImage page = Page("wellend");
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        page.save("/tmp/wellend-long-top.png");
    // The gap before "Log Top" (56 mm) is clear on the row's lines; the name
    // goes on on the line below its first.
    EXPECT_EQ(DarkIn(page, Mm(12 + 53.5, 109 + 15, 2, 10)), 0) << "the name runs into Log Top";
    EXPECT_GT(DarkIn(page, Mm(12 + 4, 109 + 15 + 6, 40, 3)), 20) << "the name's second line";
    EXPECT_GT(DarkIn(page, Mm(12 + 56, 109 + 15, 20, 3)), 20) << "the log top";
}

// Hours and gas figures carry their units.
TEST(ReportDataUnits, HoursAndGas) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    const QDateTime day(QDate(2026, 12, 6), QTime(6, 0));
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, TVD_MORNING_DEPTH, DRILLING_HOURS) "
                 "VALUES ('W1', ?, 7200, 6204.8, 22.5)",
                 {day});
    auto morning = MakeReportDataGroup("morning");
    morning->m_pDatabase = &tdb.db();
    morning->m_strUwi = "W1";
    morning->SetUnits("I");
    ASSERT_TRUE(morning->Open());
    EXPECT_EQ(morning->GetFieldText("hours"), "22.5 hrs");
    // Depth and TVD alike, with two decimals; the SSL once the well has a KB.
    EXPECT_EQ(morning->GetFieldText("depth"), "7200.00 ft");
    EXPECT_EQ(morning->GetFieldText("tvd"), "6204.80 ft");
    EXPECT_EQ(morning->GetFieldText("ssl"), "");
    tdb->execute("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 3118)");
    EXPECT_EQ(morning->GetFieldText("ssl"), "-3086.80 ft");
}

// The survey stations as surveyed, not again as the master group's copy;
// the master group where the well has nothing else.
TEST(ReportDataSurvey, StationsListedOnce) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    for (const auto& [uwi, group] : {std::pair{"W1", "MWD"}, std::pair{"W1", "SYSTEM"}, std::pair{"W2", "SYSTEM"}})
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES (?, ?, 100)",
                     {QString::fromLatin1(uwi), QString::fromLatin1(group)});
    for (const auto& [uwi, listed] : {std::pair{"W1", "MWD"}, std::pair{"W2", "SYSTEM"}}) {
        auto survey = MakeReportDataGroup("survey");
        survey->m_pDatabase = &tdb.db();
        survey->m_strUwi = QString::fromLatin1(uwi);
        ASSERT_TRUE(survey->Open());
        EXPECT_EQ(survey->GetFieldText("survey"), QString::fromLatin1(listed)) << uwi;
        EXPECT_FALSE(survey->MoveNext()) << uwi;
    }
}

// The well-end report's tops give their true vertical depths beside their
// measured ones.
TEST_F(MorningAndWellEnd, TheWellEndTopsHaveTheirTvd) {
    tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, LOG_TOP_MD, SAMPLE_TOP_MD) "
                 "VALUES ('W1', 'Bakken', 1, 8852, 8855)");
    const QImage measured = Page("wellend");
    tdb->execute("UPDATE KV_FORMATION SET LOG_TOP_TVD = 7100.5, SAMPLE_TOP_TVD = 7103.25");
    const QImage both = Page("wellend");
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        both.save("/tmp/wellend-tvd.png");
    const QRect row = Mm(12, 109 + 15, 186, 4);
    EXPECT_GT(DarkIn(both, row), DarkIn(measured, row) + 100);
    // Each beside its measured depth: two new figures on the row.
    int changedColumns = 0;
    for (int x = row.left(); x <= row.right(); ++x)
        changedColumns += DarkIn(both, QRect(x, row.top(), 1, row.height())) !=
                          DarkIn(measured, QRect(x, row.top(), 1, row.height()));
    EXPECT_GT(changedColumns, 40);
}

// A word of a PDF page as pdftotext places it, in points.
struct PdfWord {
    QString text;
    QRectF box;
};

// Three days of a well drilled in feet: spudded Dec 1, casing landed on each
// day, TD reached on Dec 3, a report each morning at its own time, the first
// day's summary longer than a line of its frame.
class ReportDays : public MorningAndWellEnd {
protected:
    void SetUp() override {
        MorningAndWellEnd::SetUp();
        tdb->execute("UPDATE KV_WELL SET SPUD_DATE = ?, FINAL_DRILL_DATE = ?, RIG_RELEASE_DATE = ?, "
                     "DRILL_TOTAL_DEPTH = 8600, LOGGER_DEPTH = 8595 WHERE UWI = 'W1'",
                     {QDateTime(QDate(2026, 12, 1), QTime(4, 0)), QDateTime(QDate(2026, 12, 3), QTime(0, 0)),
                      QDateTime(QDate(2026, 12, 4), QTime(18, 0))});
        const struct {
            int day, time;
            double depth, landed;
            const char* type;
        } days[] = {{1, 600, 1600, 1515, "Surface"}, {2, 630, 5000, 4985, "Intermediate"},
                    {3, 1430, 8600, 8590, "Production"}};
        for (const auto& d : days) {
            const QDateTime date(QDate(2026, 12, d.day), QTime(0, 0));
            QString summary = QStringLiteral("Drilled ahead to %1 ft.").arg(d.depth);
            if (d.day == 1)
                for (int i = 1; i <= 40; ++i)
                    summary += QStringLiteral(" word%1").arg(i);
            tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_TIME, REPORT_DEPTH, "
                         "OPERATIONAL_SUMMARY) VALUES ('W1', ?, ?, ?, ?)",
                         {date, d.time, d.depth, summary});
            tdb->execute("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH, CASING_DATE) "
                         "VALUES ('W1', ?, ?, ?, ?)",
                         {d.day, QString::fromLatin1(d.type), d.landed, date});
        }
    }
    // The report printed to a PDF file on letter paper: each page's words.
    std::vector<std::vector<PdfWord>> PdfPages(const QString& report, double* frameRight,
                                               kv::reports::PageRange range = {}, QString* said = nullptr) {
        const QString pdf = dir.filePath(report + QStringLiteral(".pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(paper);
            // The frames' right edge: 93 mm right of the sheet's middle.
            *frameRight = printer.pageLayout().fullRectPoints().width() / 2.0 + 93 / 25.4 * 72;
            CPrinterPageSink sink(printer);
            const kv::reports::Result r = kv::reports::PrintWellReport(
                &tdb.db(), "W1", "I", report, TemplateOf(report), KV_HOME_DIR, sink, nullptr, range);
            EXPECT_TRUE(r.ok) << r.message.toStdString();
            if (said)
                *said = r.message;
        }
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            QFile::copy(pdf, QStringLiteral("/tmp/") + report + QStringLiteral("-days.pdf"));
        return PdfWords(pdf);
    }
    static QString TemplateOf(const QString& report) {
        return QStringLiteral(KV_HOME_DIR "/REPORTI/") + report + QStringLiteral(".tpt");
    }
    // Each page's words of a PDF file, as pdftotext places them.
    static std::vector<std::vector<PdfWord>> PdfWords(const QString& pdf) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        std::vector<std::vector<PdfWord>> pages;
        static const QRegularExpression tag(
            QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">([^<]*)</word>"));
        for (auto it = tag.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0).startsWith(QStringLiteral("<page"))) {
                pages.emplace_back();
                continue;
            }
            if (pages.empty())
                continue;
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            pages.back().push_back({m.captured(5), QRectF(from, to)});
        }
        return pages;
    }
    // Work begun on each day (Alice on the first, Bob the second, Carol the
    // third) and the fluids of three intervals, the last drilled on day 3.
    void AddWorkAndMud() {
        const struct {
            const char* who;
            int day;
        } work[] = {{"Alice", 1}, {"Bob", 2}, {"Carol", 3}};
        for (const auto& w : work)
            tdb->execute("INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH, BASE_DEPTH, START_DATE, END_DATE, "
                         "WORKER) VALUES ('W1', 'geology', 1000, 8600, ?, ?, ?)",
                         {QDateTime(QDate(2026, 12, w.day), QTime(7, 0)), QDateTime(QDate(2026, 12, 9), QTime(0, 0)),
                          QString::fromLatin1(w.who)});
        tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 0, 1520, 'Spudmud')");
        tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 1520, 6000, 'Invert')");
        tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 6000, 8600, 'Brine')");
    }
    static constexpr const char* kRowWords[] = {"Alice", "Bob", "Carol", "Spudmud", "Invert", "Brine"};
    static QString Text(const std::vector<PdfWord>& words) {
        QStringList all;
        for (const PdfWord& w : words)
            all << w.text;
        return all.join(u' ');
    }
    // The day a morning report page is of, as its "Report Date:" says.
    static QString DayOf(const QString& text) {
        static const QRegularExpression date(QStringLiteral("Report Date: (\\S+ \\S+ \\S+)"));
        return date.match(text).captured(1);
    }
    // The words of each day's pages together, the days in page order.
    static QStringList Days(const std::vector<std::vector<PdfWord>>& pages) {
        QStringList days;
        QString last;
        for (const auto& page : pages) {
            const QString text = Text(page);
            const QString day = DayOf(text);
            if (days.isEmpty() || (!day.isEmpty() && day != last))
                days << text;
            else
                days.back() += u' ' + text;
            if (!day.isEmpty())
                last = day;
        }
        return days;
    }
    QTemporaryDir dir;
    QPageSize paper{QPageSize::Letter};
};

// Each morning report page shows what was true on its day: the casing landed
// by then, the TD (and what was measured at it) only from its day on, and the
// report's own time beside its date.
TEST_F(ReportDays, EachMorningPageHoldsItsDaysCasingTdAndTime) {
    double right = 0;
    // A day's page and the pages its rows go on on.
    const QStringList days = Days(PdfPages("morning", &right));
    ASSERT_EQ(days.size(), 3);
    const struct {
        const char* when;
        QStringList casing, notYet;
        bool td;
    } expected[] = {
        {"Dec 1, 2026 @ 06:00hrs", {"1515"}, {"4985", "8590"}, false},
        {"Dec 2, 2026 @ 06:30hrs", {"1515", "4985"}, {"8590"}, false},
        {"Dec 3, 2026 @ 14:30hrs", {"1515", "4985", "8590"}, {}, true},
    };
    for (qsizetype i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(expected[i].when);
        const QString& text = days[i];
        EXPECT_TRUE(text.contains(QLatin1String(expected[i].when))) << text.toStdString();
        for (const QString& landed : expected[i].casing)
            EXPECT_TRUE(text.contains(landed + QStringLiteral(" ft"))) << landed.toStdString();
        for (const QString& landed : expected[i].notYet)
            EXPECT_FALSE(text.contains(landed)) << landed.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Dec 3, 2026")), expected[i].td) << "the TD date";
        EXPECT_EQ(text.contains(QStringLiteral("8595 ft")), expected[i].td) << "the logger's TD";
        EXPECT_TRUE(text.contains(QStringLiteral("Dec 1, 2026 @ 04:00hrs"))) << "the spud";
    }
}

// Each morning page lists the work begun and the drilling fluids of the hole
// drilled by its day, none of a later day; a page range prints those pages
// only, the days after it going on where the others end.
TEST_F(ReportDays, EachMorningPageHoldsItsDaysRowsAndARangeItsPages) {
    AddWorkAndMud();
    auto days = [&](kv::reports::PageRange range) {
        double right = 0;
        return Days(PdfPages("morning", &right, range));
    };
    const QStringList all = days({});
    ASSERT_EQ(all.size(), 3);
    const QStringList expected[] = {{"Alice", "Spudmud", "Invert"},
                                    {"Alice", "Bob", "Spudmud", "Invert"},
                                    {"Alice", "Bob", "Carol", "Spudmud", "Invert", "Brine"}};
    for (int d = 0; d < 3; ++d)
        for (const char* word : kRowWords)
            EXPECT_EQ(all[d].contains(QLatin1String(word)), expected[d].contains(QLatin1String(word)))
                << "day " << d + 1 << ": " << word;
    // The pages chosen, whatever pages the days before them took.
    double right = 0;
    const auto second = PdfPages("morning", &right, {2, 2});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(Text(second.front()).contains(QStringLiteral("Dec 2, 2026 @ 06:30hrs")));
    const auto last = PdfPages("morning", &right, {2, 3});
    const QStringList lastDays = Days(last);
    ASSERT_EQ(lastDays.size(), 2);
    EXPECT_TRUE(lastDays.back().contains(QStringLiteral("Dec 3, 2026 @ 14:30hrs")));
}

// A day with more work and fluid lines than its frames hold goes on on a
// further page of that day, dated as its first, and the message counts the
// pages as they are. A range holding the day's first page prints the day
// whole: every line of it, none of another day.
TEST_F(ReportDays, ADayWithMoreRowsThanAPageHoldsPrintsThemAllOnItsPages) {
    AddWorkAndMud();
    tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 8000, 8600, 'Kill')");
    const QString when = QStringLiteral("Dec 3, 2026 @ 14:30hrs");
    const QStringList lines{"Alice", "Bob", "Carol", "Spudmud", "Invert", "Brine", "Kill"};
    double right = 0;
    QString said;
    const auto all = PdfPages("morning", &right, {}, &said);
    std::vector<int> third; // the third day's pages, from 1
    QString text;
    for (size_t p = 0; p < all.size(); ++p)
        if (Text(all[p]).contains(when)) {
            third.push_back(int(p) + 1);
            text += Text(all[p]) + u' ';
        }
    ASSERT_GE(third.size(), 2u) << "the day's lines went on on a page that does not say its day";
    EXPECT_EQ(size_t(third.back()), all.size());
    for (const QString& line : lines)
        EXPECT_EQ(text.count(line), 1) << line.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("a page each"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("%1 pages").arg(all.size()))) << said.toStdString();

    const auto alone = PdfPages("morning", &right, {third.front(), third.front()}, &said);
    ASSERT_EQ(alone.size(), third.size()) << said.toStdString();
    QString aloneText;
    for (const auto& page : alone) {
        EXPECT_TRUE(Text(page).contains(when));
        aloneText += Text(page) + u' ';
    }
    for (const QString& line : lines)
        EXPECT_EQ(aloneText.count(line), 1) << line.toStdString();
    EXPECT_FALSE(aloneText.contains(QStringLiteral("06:30hrs")));
}

// Reports > Print Morning Report, then in its print dialog Options, "Pages
// from 2 to 2" typed and Print, as the user does it: the file holds the
// second day's page alone, with the rows of that day and none of the third.
TEST_F(ReportDays, PagesTwoToTwoChosenInThePrintDialogPrintTheSecondDayAlone) {
    AddWorkAndMud();
    const QString pdf = dir.filePath(QStringLiteral("day2.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QString title, trouble = QStringLiteral("the print dialog was not shown");
    // The print dialog runs as every modal window does: the driver works it.
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& shown) {
        auto* dialog = qobject_cast<QPrintDialog*>(&shown);
        if (!dialog)
            return;
        title = dialog->windowTitle();
        auto button = [&](const QString& text) -> QPushButton* {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text().remove(u'&').section(u' ', 0, 0) == text && b->isVisible())
                    return b;
            return nullptr;
        };
        auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        QPushButton* options = button(QStringLiteral("Options"));
        trouble = !options ? QStringLiteral("no Options button")
                  : !range || !from || !to ? QStringLiteral("no page range")
                                           : QString();
        if (!trouble.isEmpty()) {
            dialog->reject();
            return;
        }
        QTest::mouseClick(options, Qt::LeftButton);
        if (!range->isVisible() || !range->isEnabled())
            trouble = QStringLiteral("the page range is not offered");
        QTest::mouseClick(range, Qt::LeftButton);
        for (QSpinBox* box : {from, to}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("2"));
        }
        QPushButton* print = button(QStringLiteral("Print"));
        if (!print) {
            trouble = QStringLiteral("no Print button");
            dialog->reject();
            return;
        }
        QTest::mouseClick(print, Qt::LeftButton);
    });
    const bool chosen = kv::reports::ChoosePrinter(printer, QStringLiteral("morning"));
    kv::setModalDriver(std::move(previous));
    ASSERT_TRUE(chosen) << trouble.toStdString();
    ASSERT_TRUE(trouble.isEmpty()) << trouble.toStdString();
    EXPECT_EQ(title, "Print Morning Report");
    const kv::reports::Result r = kv::reports::PrintWellReport(&tdb.db(), "W1", "I", "morning", TemplateOf("morning"),
                                                               KV_HOME_DIR, printer);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const auto pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const QString text = Text(pages.front());
    EXPECT_TRUE(text.contains(QStringLiteral("Dec 2, 2026 @ 06:30hrs"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Dec 1, 2026 @ 06:00hrs"))) << text.toStdString();
    const QStringList day2{"Alice", "Bob", "Spudmud", "Invert"};
    for (const char* word : kRowWords)
        EXPECT_EQ(text.contains(QLatin1String(word)), day2.contains(QLatin1String(word))) << word;
}

// The day's summary longer than its frame wraps inside it and goes on on a
// further page of that day: every word printed, none past the frame.
TEST_F(ReportDays, TheMorningSummaryWrapsAndGoesOn) {
    QString summary = QStringLiteral("Drilled ahead.");
    for (int i = 1; i <= 600; ++i)
        summary += QStringLiteral(" word%1").arg(i);
    tdb->execute("UPDATE KV_MORNING_REPORT SET OPERATIONAL_SUMMARY = ? WHERE REPORT_DEPTH = 1600", {summary});
    double right = 0;
    const auto pages = PdfPages("morning", &right);
    std::map<QString, size_t> pageOf;
    std::map<QString, double> lineOf;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PdfWord& w : pages[p]) {
            EXPECT_LE(w.box.right(), right) << w.text.toStdString() << " past the frame on page " << p + 1;
            if (!pageOf.count(w.text)) {
                pageOf[w.text] = p;
                lineOf[w.text] = w.box.center().y();
            }
        }
    for (int i = 1; i <= 600; ++i)
        ASSERT_TRUE(pageOf.count(QStringLiteral("word%1").arg(i))) << "word" << i;
    // Over several lines, the last ones on the first day's further page.
    EXPECT_GT(lineOf[QStringLiteral("word20")], lineOf[QStringLiteral("word1")] + 5);
    EXPECT_EQ(pageOf[QStringLiteral("word1")], 0u);
    EXPECT_GT(pageOf[QStringLiteral("word600")], 0u);
    ASSERT_TRUE(pageOf.count(QStringLiteral("06:30hrs")));
    EXPECT_GT(pageOf[QStringLiteral("06:30hrs")], pageOf[QStringLiteral("word600")])
        << "the second day after the first day's pages";
}

// The well-end report's daily summaries wrap inside their frame, a long one
// over several lines, and the rows that no longer fit go on on the next page:
// every word printed, none past the frame.
TEST_F(ReportDays, TheWellEndSummariesWrapInsideTheirFrame) {
    // Days enough to fill the frame with the long first one.
    for (int day = 4; day <= 9; ++day)
        tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, OPERATIONAL_SUMMARY) "
                     "VALUES ('W1', ?, 8600, ?)",
                     {QDateTime(QDate(2026, 12, day), QTime(0, 0)),
                      QStringLiteral("Logging and casing operations, day%1 of the completion, waiting on "
                                     "cement and the service rig, pressure test to 3000 psi good").arg(day)});
    double right = 0;
    const auto pages = PdfPages("wellend", &right);
    ASSERT_GE(pages.size(), 3u);
    std::map<QString, size_t> pageOf;
    std::map<QString, double> lineOf;
    for (size_t p = 1; p < pages.size(); ++p)
        for (const PdfWord& w : pages[p]) {
            EXPECT_LE(w.box.right(), right) << w.text.toStdString() << " past the frame on page " << p + 1;
            if (!pageOf.count(w.text)) {
                pageOf[w.text] = p;
                lineOf[w.text] = w.box.center().y();
            }
        }
    // The long summary whole, over several lines of its row.
    for (int i = 1; i <= 40; ++i)
        EXPECT_TRUE(pageOf.count(QStringLiteral("word%1").arg(i))) << "word" << i;
    EXPECT_GT(lineOf[QStringLiteral("word40")], lineOf[QStringLiteral("word1")] + 5);
    // The last day's summary on a later page than the first day's.
    ASSERT_TRUE(pageOf.count(QStringLiteral("day9")));
    EXPECT_GT(pageOf[QStringLiteral("day9")], pageOf[QStringLiteral("word1")]);
}

// On A4 the frames stand in the middle of the sheet, as far from its left
// edge as from its right; a day whose work and fluid lines overflow their
// frames by what the page has room for keeps them on its page, the frames
// below moved down and none past the bottom margin.
TEST_F(ReportDays, OnA4EachDayKeepsItsRowsOnItsPageBetweenEqualMargins) {
    AddWorkAndMud();
    // The third day's third fluid over the two lines of its frame.
    tdb->execute("DELETE FROM KV_WORK_SCHEDULE WHERE WORKER = 'Carol'");
    tdb->execute("DELETE FROM KV_WELL_CASING_STRING WHERE OBJ_TYPE = 'Production'");
    paper = QPageSize(QPageSize::A4);
    double right = 0;
    QString said;
    const auto pages = PdfPages("morning", &right, {}, &said);
    ASSERT_EQ(pages.size(), 3u) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("a page each"))) << said.toStdString();
    const double width = 210 / 25.4 * 72, height = 297 / 25.4 * 72;
    for (const auto& page : pages) {
        double titleLeft = 0, titleRight = 0;
        for (const PdfWord& w : page) {
            EXPECT_LE(w.box.bottom(), height - 20) << w.text.toStdString() << " in the bottom margin";
            if (w.text == u"MORNING")
                titleLeft = w.box.left();
            if (w.text == u"REPORT" && titleRight == 0)
                titleRight = w.box.right();
        }
        // "MORNING REPORT" centred in its frame, the frame in the sheet.
        EXPECT_NEAR((titleLeft + titleRight) / 2, width / 2, 2);
        EXPECT_NEAR(width - right, 12 / 25.4 * 72, 1) << "the right margin";
    }
    const QString third = Text(pages.back());
    for (const char* word : {"Alice", "Bob", "Spudmud", "Invert", "Brine", "1515", "4985"})
        EXPECT_TRUE(third.contains(QLatin1String(word))) << word;
}

// Many bits, stations and days: the drilling record goes on over further
// pages, every row whole on one of them, none past a frame, none twice.
TEST_F(ReportDays, TheDrillingRecordGoesOnOverFurtherPages) {
    const int stations = 28, days = 14;
    for (int i = 0; i < stations; ++i)
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                     "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', 'MWD', ?, ?, 10, 75)",
                     {300.0 * i, 295.5 * i});
    for (int i = 0; i < days; ++i)
        tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, OPERATIONAL_SUMMARY) "
                     "VALUES ('W1', ?, ?, 'Reaming ahead')",
                     {QDateTime(QDate(2026, 12, 10 + i), QTime(6, 0)), 600.0 * i});
    tdb->execute("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '1', 0, 1520)");
    // The master group the TVD calculation writes is a copy of the stations:
    // listed once, as surveyed.
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                 "DEVIATION_ANGLE, DEVIATION_AZIMUTH) SELECT UWI, 'SYSTEM', MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
                 "DEVIATION_AZIMUTH FROM KV_DIRECTIONAL_SURVEY_POINT");
    double right = 0;
    const auto pages = PdfPages("wellend", &right);
    ASSERT_GE(pages.size(), 3u);
    std::map<QString, int> count;
    for (size_t p = 1; p < pages.size(); ++p)
        for (const PdfWord& w : pages[p]) {
            EXPECT_LE(w.box.right(), right) << w.text.toStdString() << " past the frame on page " << p + 1;
            ++count[w.text];
        }
    EXPECT_EQ(count["MWD"], stations);
    EXPECT_EQ(count["SYSTEM"], 0);
    EXPECT_EQ(count["Reaming"], days);
    EXPECT_EQ(count["1520.00"], 1); // the bit, once
}

// The well-end survey table is never split around other frames: its rows
// come one after another, the frames below it after its last row, on the
// pages after as far as they go, and every row once.
TEST_F(ReportDays, TheWellEndSurveyTableIsWholeBeforeTheFramesBelowIt) {
    AddWorkAndMud();
    for (int i = 0; i < 40; ++i)
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                     "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', 'Gyro', ?, ?, 10, 75)",
                     {1000.5 + 25 * i, 500.0 + 10 * i});
    double right = 0;
    const auto pages = PdfPages("wellend", &right);
    // Each word's place in reading order: its page, then its line.
    std::vector<std::pair<QString, std::pair<size_t, double>>> order;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PdfWord& w : pages[p])
            order.push_back({w.text, {p, w.box.top()}});
    std::pair<size_t, double> lastStation{0, 0}, firstBelow{SIZE_MAX, 0};
    QStringList depths;
    for (const auto& [text, at] : order) {
        if (text == u"Gyro")
            lastStation = std::max(lastStation, at);
        if (text == u"Fluids" || text == u"Readings" || text == u"Summaries")
            firstBelow = std::min(firstBelow, at);
        if (text.endsWith(QStringLiteral(".50")))
            depths << text;
    }
    EXPECT_LT(lastStation, firstBelow) << "a frame stands between the survey's rows";
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(depths.count(QStringLiteral("%1.50").arg(1000 + 25 * i)), 1) << 1000 + 25 * i;
    for (const char* word : {"Spudmud", "Invert", "Brine"})
        EXPECT_TRUE(std::any_of(order.begin(), order.end(), [&](const auto& o) { return o.first == word; })) << word;
}

} // namespace
