// The print loop: a job of title, legend, log and tops pages printed to
// images at 300 dpi and to PDF, with the stock templates.
#include "common/progress_sink.h"
#include "print/log_print_job.h"
#include "print/print_templates.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three tracks of 2 inches, 100 pixels a metre at 300 dpi.
class ThreeTrackHost : public ILogPrintHost {
public:
    // 11 inches at 300 dpi. At 100 pixels a metre a full page holds 33 m. The PDF test replaces
    // this with the printer's own height.
    int pageHeight = 3300;
    std::vector<std::pair<double, double>> windows;
    // The window last set. DrawLogPage takes its length from these two, so SetDepthWindow must be
    // called before each log page is drawn.
    double top = 0, bottom = 0;
    int symbolsToCollect = 0;

    int DepthDirection() const override { return 1; }
    void PrepareLogPage(int, bool) override {}
    double PixelsPerDepth() const override { return 100; }
    int OverlapPixels() const override { return 75; }
    int HeaderHeight(bool show) override { return show ? 300 : 0; }
    int DeviceExtent() const override { return pageHeight; }
    void SetDepthWindow(double t, double b) override {
        top = t;
        bottom = b;
        windows.emplace_back(t, b);
    }
    void DrawLogPage(kv::DC& dc, const CLogPrintOptions& o, int x, int y) override {
        // Pixels down the page for the current window: 1066 to 1080 gives 14 * 100 = 1400.
        const int length = int((bottom - top) * 100);
        dc.selectPen(kv::makePen(kv::ps::Solid, 2, kv::kBlack));
        for (int t = 0; t < 3; ++t) {
            const int left = x + t * 600;
            dc.moveTo(left, y);
            dc.lineTo(left, y + length);
        }
        // The closing line is drawn only on the page that reaches the interval's base. With a base
        // of 1080, pages ending at 1033 and 1066 get none.
        if (DoubleGreaterEqual(o.m_dPageBottom - o.m_dIntervalBase, 0.0)) {
            dc.moveTo(x, y + length - 2);
            dc.lineTo(x + 1800, y + length - 2);
        }
    }
    void CollectLegendSymbols(std::vector<CSymbolDesc>& symbols) override {
        // The list is emptied first, so collecting twice for one job does not double the symbols.
        // The number in each text and file name keeps the entries distinct.
        symbols.clear();
        for (int i = 0; i < symbolsToCollect; ++i) {
            CSymbolDesc d;
            d.m_strCategory = QStringLiteral("lithology");
            d.m_strLegendText = QStringLiteral("Rock %1").arg(i);
            d.m_strFileName = QStringLiteral("r%1.wmf").arg(i);
            symbols.push_back(d);
        }
    }
};

// Sets up one well with one formation top in a test database and report settings that point at it.
// The settings hold the address of the fixture's database, so jobs must not outlive the fixture.
// Message boxes are recorded in ui for the tests to inspect.
class PrintJob : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    ReportSettings settings;

    void SetUp() override {
        CWellSet well(nullptr);
        CWorkScheduleSet work(nullptr);
        CFormationSet tops(nullptr);
        CMudTypeSet mud(nullptr);
        // All four tables are created, but only the well and the formation tops get a row. The
        // work schedule and mud type tables stay empty.
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&well, &work, &tops, &mud})
            tdb.createTable(*s);
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, OPERATOR, WELL_NAME) VALUES ('W1', 'Acme', 'Test 1')"));
        tdb->execute(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, SEQ_NO, FORMATION, LOG_TOP_MD) "
                                    "VALUES ('W1', 1, 1, 'Viking', 1200)"));
        settings.database = &tdb.db();
        settings.uwi = QStringLiteral("W1");
        settings.homeDir = QStringLiteral(KV_HOME_DIR);
        settings.titleFolder = settings.legendFolder = settings.overflowFolder = QStringLiteral(KV_HOME_DIR "/REPORT");
        // Colour and monochrome templates have separate folders, which lets the Auto colour test
        // spoil one and leave the other usable.
        settings.legendFolderMono = settings.overflowFolderMono = QStringLiteral(KV_HOME_DIR "/REPORTM");
    }
    // A job with every section the tests need: title, dynamic legend, log from 1000 to 1080 and
    // tops. A test that switches a section off must set m_nSection from FirstSection again,
    // because the value stored here still belongs to the full job.
    CLogPrintOptions Options() {
        CLogPrintOptions o;
        const QString paper = QStringLiteral("letter portrait");
        o.m_bTitlePage = true;
        o.m_strHeaderTemplate = kv::print::HeaderTemplateName(paper, false);
        o.m_bDynamicLegend = true;
        o.m_strLegendTemplate1 = kv::print::LegendTemplateName(paper, 1, true);
        o.m_strLegendTemplate2 = kv::print::LegendTemplateName(paper, 2, true);
        o.m_strOverflowTemplate = kv::print::OverflowTemplateName(paper);
        o.m_bPrintLog = true;
        // Page top and bottom both start at the interval's top, meaning no log page has been
        // printed yet. The first window then begins at 1000.
        o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = 1000;
        o.m_dIntervalBase = 1080;
        o.m_bFormationTops = true;
        o.m_strTopsTemplate = kv::print::TopsTemplateName(paper);
        o.m_strRemark1 = QStringLiteral("Printed for the test");
        o.m_nSection = o.FirstSection();
        return o;
    }
};

TEST_F(PrintJob, PagesCaptionsAndDepthWindowsAt300Dpi) {
    CLogPrintOptions o = Options();
    ThreeTrackHost host;
    host.symbolsToCollect = 5; // all fit on legend page 1
    // 8.5 by 11 inches at 300 dpi is 2550 by 3300 pixels, which agrees with the host's page
    // height.
    CImagePageSink sink(8.5, 11, 300);
    CLogPrintJob job(o, host, sink, settings);
    ASSERT_TRUE(job.Run());
    EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : qPrintable(ui->boxes[0].text));
    // The 80 m interval needs three log pages at 33 m each: two full ones and a last one cut off
    // at the base, 14 m long.
    const std::vector<QString> want = {
        QStringLiteral("Title Page"), QStringLiteral("Legend Page 1"),
        QStringLiteral("Log Interval: 1000.00 to 1080.00\nPrinting: 1000.00 to 1033.00"),
        QStringLiteral("Log Interval: 1000.00 to 1080.00\nPrinting: 1033.00 to 1066.00"),
        QStringLiteral("Log Interval: 1000.00 to 1080.00\nPrinting: 1066.00 to 1080.00"), QStringLiteral("Footer")};
    EXPECT_EQ(job.m_captions, want);
    // This has to stop the test on a mismatch, since pages 0, 1 and 4 are indexed below.
    ASSERT_EQ(sink.m_pages.size(), want.size());
    // The title page has ink; the last log page its closing line at 14 m.
    auto ink = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(ink(sink.m_pages[0]), 100);
    EXPECT_GT(ink(sink.m_pages[1]), 50);
    // The line is drawn 2 pixels above the 1400 pixel end, at 1398. A pen 2 pixels wide can fall
    // on either side of that row, so the darkest of three rows is taken.
    EXPECT_LT(std::min({qGray(sink.m_pages[4].pixel(900, 1397)), qGray(sink.m_pages[4].pixel(900, 1398)), qGray(sink.m_pages[4].pixel(900, 1399))}), 128);
    // A hundred pixels below the end of the interval the page must be blank paper.
    EXPECT_GT(qGray(sink.m_pages[4].pixel(900, 1500)), 128);
}

TEST_F(PrintJob, OverflowBlankFirstPageAndNothingChosen) {
    CLogPrintOptions o = Options();
    o.m_bPrintLog = false;
    o.m_bFormationTops = false;
    o.m_bTitlePage = false;
    o.m_bBlankFirstPage = true;
    // Title, log and tops are now off, so the section has to be worked out again; the one from
    // Options pointed at the title page.
    o.m_nSection = o.FirstSection();
    ThreeTrackHost host;
    host.symbolsToCollect = 400; // more than pages 1 and 2 and one overflow page hold
    CImagePageSink sink(8.5, 11, 100);
    CLogPrintJob job(o, host, sink, settings);
    ASSERT_TRUE(job.Run());
    // Pages 1 and 2 and at least two overflow pages. The check must stop the test here, because
    // the captions are indexed next.
    ASSERT_GE(job.m_captions.size(), 4u);
    EXPECT_EQ(job.m_captions[0], QStringLiteral("Legend Page 1"));
    EXPECT_EQ(job.m_captions[1], QStringLiteral("Legend Page 2"));
    EXPECT_EQ(job.m_captions[2], QStringLiteral("Legend Page 3"));
    // The blank page reaches the sink but gets no caption, which explains the difference of one.
    EXPECT_EQ(sink.m_pages.size(), job.m_captions.size() + 1); // the blank first page

    CLogPrintOptions none;
    CImagePageSink empty(8.5, 11, 100);
    CLogPrintJob nothing(none, host, empty, settings);
    // A job with nothing chosen counts as a success and sends no page at all.
    EXPECT_TRUE(nothing.Run());
    EXPECT_TRUE(empty.m_pages.empty());
}

class CancelAt : public kv::ProgressSink {
public:
    int calls = 0, at = 2;
    // Counts the call before comparing. With at = 2 the first call returns true and the second
    // false, and from then on cancelled() holds as well.
    bool progress(double, const QString&) override { return ++calls < at; }
    bool cancelled() const override { return calls >= at; }
};

TEST_F(PrintJob, PdfHasThePageCountAndCancelStops) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("log.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    CLogPrintOptions o = Options();
    ThreeTrackHost host;
    // The host must plan its log pages for the printer's resolution, not for 300 dpi. The number
    // of pages then depends on the device, so it is compared with the captions and not with a
    // fixed figure.
    host.pageHeight = printer.height();
    CPrinterPageSink sink(printer);
    CLogPrintJob job(o, host, sink, settings);
    ASSERT_TRUE(job.Run(nullptr, QStringLiteral("Test log")));
    QFile pdf(dir.filePath("log.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The character after "/Type /Page" is part of each pattern, so that the "/Type /Pages" node
    // of the page tree is not counted as a page.
    EXPECT_EQ(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/") +
                  bytes.count("/Type /Page>")),
              int(job.m_captions.size()));

    CLogPrintOptions o2 = Options();
    CImagePageSink images(8.5, 11, 100);
    ThreeTrackHost host2;
    CLogPrintJob cancelled(o2, host2, images, settings);
    CancelAt cancel;
    EXPECT_FALSE(cancelled.Run(&cancel));
    // The sink cancels at its second progress call, by which time only the first page has its
    // caption.
    EXPECT_EQ(cancelled.m_captions.size(), 1u);
}

// Pages as images whose page ends fail from a given one on, with a code.
class FailingSink : public CImagePageSink {
public:
    FailingSink(int failFrom, int code) : CImagePageSink(8.5, 11, 100), failFrom_(failFrom), code_(code) {}
    // The image page is ended first and only the result is replaced. The count goes up before the
    // test, so failFrom 0 fails the first page end and failFrom 2 lets two pass and fails the
    // third.
    bool EndPage() override {
        CImagePageSink::EndPage();
        return ++ends <= failFrom_;
    }
    int EndPageError() const override { return code_; }
    int ends = 0;

private:
    int failFrom_, code_;
};

TEST_F(PrintJob, PageEndFailuresNameTheirReason) {
    // The codes -5 to -1 each have a text. The last entry, -7, shows that a code outside that
    // range gets the same text as -1.
    const struct {
        int code;
        const char* reason;
    } cases[] = {{-5, " Not enough memory."},
                 {-4, " Not enough disk space."},
                 {-3, " User Abort."},
                 {-2, " Application Abort."},
                 {-1, " General error. May have run out of disk space or memory."},
                 {-7, " General error. May have run out of disk space or memory."}};
    for (const auto& c : cases) {
        CLogPrintOptions o = Options();
        ThreeTrackHost host;
        FailingSink sink(0, c.code);
        CLogPrintJob job(o, host, sink, settings);
        EXPECT_FALSE(job.Run());
        EXPECT_EQ(job.m_strError, QStringLiteral("Printing Error: EndPage failed.") + QLatin1String(c.reason));
        EXPECT_EQ(job.m_captions.size(), 1u); // the job stops at the page
    }
    // Cancel in the status dialog ends the job as the spooler's user abort.
    CLogPrintOptions o = Options();
    ThreeTrackHost host;
    CImagePageSink images(8.5, 11, 100);
    CLogPrintJob job(o, host, images, settings);
    CancelAt cancel;
    // With at = 1 the very first progress call already returns false. The sink here never fails,
    // so the error text comes from the cancel alone and equals that of code -3.
    cancel.at = 1;
    EXPECT_FALSE(job.Run(&cancel));
    EXPECT_EQ(job.m_strError, QStringLiteral("Printing Error: EndPage failed. User Abort."));
}

// Overflow legend pages end their own pages: a failure there is reported
// with the page loop's texts; the loop's own page end after them is not.
TEST_F(PrintJob, OverflowPagesEndTheirOwnPages) {
    // Leaves the dynamic legend as the only section and recomputes the first section to match.
    auto legendOnly = [this] {
        CLogPrintOptions o = Options();
        o.m_bPrintLog = false;
        o.m_bFormationTops = false;
        o.m_bTitlePage = false;
        o.m_nSection = o.FirstSection();
        return o;
    };
    ThreeTrackHost host;
    // Enough symbols to fill legend pages 1 and 2 and run on into overflow pages.
    host.symbolsToCollect = 400;
    // Page 1 and page 2 end well; the first overflow page's end fails.
    {
        CLogPrintOptions o = legendOnly();
        FailingSink sink(2, -4);
        CLogPrintJob job(o, host, sink, settings);
        EXPECT_FALSE(job.Run());
        EXPECT_EQ(job.m_strError, QStringLiteral("Printing Error: EndPage failed. Not enough disk space."));
        // Exactly three page ends: the two good ones and the failed one. A fourth would mean that
        // the job went on after the error.
        EXPECT_EQ(sink.ends, 3);
    }
    // An overflow template that cannot be read: its own message, one page.
    {
        CLogPrintOptions o = legendOnly();
        o.m_strOverflowTemplate = QStringLiteral("no-such-overflow.tpt");
        CImagePageSink sink(8.5, 11, 100);
        CLogPrintJob job(o, host, sink, settings);
        // A missing overflow template does not fail the job. It is reported in a message box, and
        // Run still returns true.
        EXPECT_TRUE(job.Run());
        // The boxes are not cleared between the two blocks, so a count of one also shows that the
        // failed page end above went to m_strError without a box.
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Failed to print overflow legend"));
        EXPECT_FALSE(ui->boxes[0].caption.isEmpty()); // the page's reason
        EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
        EXPECT_EQ(sink.m_pages.size(), 3u);
    }
}

// "Auto" prints monochrome on a device of one plane and one bit a pixel, a
// printer set to grey: its legend comes from the monochrome folder.
TEST_F(PrintJob, AutoColourFollowsThePrinter) {
    // Only the colour folder is made unusable. A message box then tells which folder the job
    // turned to: none for monochrome, at least one for colour.
    settings.legendFolder = QStringLiteral(KV_HOME_DIR "/NO-COLOUR-TEMPLATES");
    for (bool grey : {true, false}) {
        // The recorder is shared by both rounds, so boxes from one must not be counted in the
        // next.
        ui->boxes.clear();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("log.pdf"));
        printer.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
        CLogPrintOptions o = Options();
        o.m_nColorOption = 0;
        o.m_bPrintLog = o.m_bTitlePage = o.m_bFormationTops = false;
        o.m_nSection = o.FirstSection();
        ThreeTrackHost host;
        host.symbolsToCollect = 3;
        CPrinterPageSink sink(printer);
        CLogPrintJob job(o, host, sink, settings);
        // True in both rounds, even when the colour template cannot be found; the box is the only
        // sign of it.
        EXPECT_TRUE(job.Run());
        EXPECT_EQ(ui->boxes.empty(), grey) << grey; // colour looks in the missing folder
    }
    // Mono asks the printer for grey pages.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("mono.pdf"));
    CLogPrintOptions o = Options();
    // No colour mode was set on this printer, so the grey mode checked after the run is the job's
    // doing.
    o.m_nColorOption = 2;
    ThreeTrackHost host;
    CPrinterPageSink sink(printer);
    CLogPrintJob job(o, host, sink, settings);
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
}

} // namespace

