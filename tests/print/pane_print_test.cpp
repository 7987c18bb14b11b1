// A seeded three-track log printed from its panes: pages, captions, depth
// windows, borders and closing line at 300 dpi, the same job as PDF, the
// title block and expanded core pages, and the Print to TIFF image read
// back with libtiff.
#include "logview/log_fixture.h"
#include "platform/dialog.h"
#include "platform/ini_file.h"
#include "print/log_print_dlg.h"
#include "print/page_sequence.h"
#include "print/pane_print.h"
#include "print/print_choices.h"
#include "print/print_templates.h"
#include "print/print_variants.h"
#include "print/tiff_print_dlg.h"
#include "print/title_block.h"
#include "schema/core_image_sets.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPpm300 = 100.0 / 240.0 / 2.54 * 300.0; // pixels a metre at 1:240, 300 dpi

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Share of the rows y0..y1 with ink at x or x - 1 (a 2-pixel line).
double columnInk(const QImage& img, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += dark(img, x, y) || dark(img, x - 1, y);
    return double(n) / (y1 - y0 + 1);
}

// Share of the columns x0..x1 with ink on one of the rows y0..y1.
double rowInk(const QImage& img, int y0, int y1, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
        bool any = false;
        for (int y = y0; y <= y1; ++y)
            any |= dark(img, x, y);
        n += any;
    }
    return double(n) / (x1 - x0 + 1);
}

class PanePrint : public ::testing::Test {
protected:
    kvtest::LogFixture f;
    kvtest::ScopedUi ui;
    std::vector<std::unique_ptr<CPaneView>> panes;
    std::vector<CPaneView*> raw;

    void SetUp() override {
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  QStringLiteral(KV_HOME_DIR));
        CWellSet well(nullptr);
        CWellCoreSet cores(nullptr);
        CCoreHeaderSet header(nullptr);
        CFormationSet tops(nullptr);
        CWorkScheduleSet work(nullptr);
        CMudTypeSet mud(nullptr);
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&well, &cores, &header, &tops, &work, &mud})
            f.tdb.createTable(*s);
        f.tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, WELL_NAME, KB_ELEV) VALUES ('W1', 'Test 1', 812.5)"));
        f.tdb->execute(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                                      "VALUES ('W1', '3', 234.5, 240, 5.2)"));
        f.addTrack(QStringLiteral("T1"), QStringLiteral("D1"));
        f.addTrack(QStringLiteral("T2"), QStringLiteral("D2"));
        f.addTrack(QStringLiteral("T3"), QStringLiteral("D3"), QStringLiteral("Y"), QStringLiteral("n"));
        for (int t = 1; t <= 3; ++t) {
            const QString track = QStringLiteral("T%1").arg(t);
            f.addLayer(track, kvtest::LayerRow(QStringLiteral("D%1").arg(t)));
        }
        for (int t = 1; t <= 3; ++t) {
            auto pane = f.makePane(QStringLiteral("T%1").arg(t));
            pane->m_nColumn = t - 1;
            pane->m_bShowWarnings = false;
            raw.push_back(pane.get());
            panes.push_back(std::move(pane));
        }
        f.doc->m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("N");
    }
    CLogPrintOptions LogOptions(double top, double base) {
        CLogPrintOptions o;
        o.m_bPrintLog = true;
        o.m_nLogScale = 240;
        o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = top;
        o.m_dIntervalBase = base;
        o.m_nSection = o.FirstSection();
        return o;
    }
};

TEST_F(PanePrint, LogPagesFromThePanesAt300Dpi) {
    const double top = f.doc->m_topDepth;
    CLogPrintOptions o = LogOptions(1000, 1100);
    o.m_bTitlePage = true;
    o.m_strHeaderTemplate = kv::print::HeaderTemplateName(QStringLiteral("letter portrait"), false);
    o.m_bFormationTops = true;
    o.m_strTopsTemplate = kv::print::TopsTemplateName(QStringLiteral("letter portrait"));
    o.m_nSection = o.FirstSection();
    CImagePageSink sink(8.5, 11, 300);
    QString error;
    ASSERT_TRUE(PrintLogPages(*f.doc, raw, o, sink, nullptr, &error)) << qPrintable(error);
    EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : qPrintable(ui->boxes[0].text));
    ASSERT_EQ(sink.m_pages.size(), 4u); // title, two log pages, tops
    const QImage& first = sink.m_pages[1];
    const QImage& last = sink.m_pages[2];
    // Track borders: 1 inch tracks; T3 has no right border.
    EXPECT_GT(columnInk(first, 1, 100, 3200), 0.95);
    EXPECT_GT(columnInk(first, 299, 100, 3200), 0.95);
    EXPECT_GT(columnInk(first, 600, 100, 3200), 0.95);
    EXPECT_LT(columnInk(first, 899, 100, 3200), 0.5);
    // The closing line on the last page only, at the interval base.
    const int base = int((1100 - (1000 + 3300 / kPpm300)) * kPpm300);
    EXPECT_GT(rowInk(last, base - 3, base - 1, 5, 895), 0.95);
    EXPECT_LT(rowInk(last, base + 20, base + 40, 5, 895), 0.05);
    EXPECT_LT(rowInk(first, 3296, 3299, 5, 895), 0.5);
    // The document is as it was.
    EXPECT_EQ(f.doc->m_topDepth, top);
    EXPECT_EQ(f.doc->m_logScale, 500);
    EXPECT_EQ(f.doc->m_pConfigSet->m_HEADER_DISPLAY, QStringLiteral("N"));
}

TEST_F(PanePrint, DepthWindowsWithHeaderOverlapAndAsPdf) {
    struct Case {
        bool header, overlap;
        int pages;
    } cases[] = {{false, false, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        CLogPrintOptions o = LogOptions(1000, 1100);
        o.m_bLogHeader = c.header;
        o.m_bPageOverlap = c.overlap;
        f.doc->m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("N");
        CImagePageSink sink(8.5, 11, 300);
        CPaneLogPrintHost host(*f.doc, raw, sink.Width(), sink.Height(), sink.Dpi());
        std::vector<std::pair<double, double>> windows;
        while (SelectNextPrintPage(o, host))
            windows.emplace_back(o.m_dPageTop, o.m_dPageBottom);
        ASSERT_EQ(int(windows.size()), c.pages);
        const double firstLength = (3300 - (c.header ? 300 : 0)) / kPpm300;
        EXPECT_NEAR(windows[0].second, 1000 + firstLength, 1e-6);
        EXPECT_NEAR(windows[1].first, windows[0].second - (c.overlap ? 75 / kPpm300 : 0), 1e-6);
        EXPECT_DOUBLE_EQ(windows[1].second, 1100);
    }
    // The same job as PDF has the same number of pages.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("log.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    CLogPrintOptions o = LogOptions(1000, 1100);
    CPrinterPageSink sink(printer);
    QString error;
    ASSERT_TRUE(PrintLogPages(*f.doc, raw, o, sink, nullptr, &error)) << qPrintable(error);
    QFile pdf(dir.filePath("log.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    const int pages = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/") +
                          bytes.count("/Type /Page>"));
    EXPECT_EQ(pages, int(std::ceil(100 / (printer.height() / (100.0 / 240 / 2.54 * printer.resolution())))));
}

TEST_F(PanePrint, TitleBlockShortensTheFirstPageAndSitsAtItsInches) {
    f.tdb->execute(QStringLiteral("INSERT INTO KV_CORE_HEADER (UWI, TOP_DEPTH, BASE_DEPTH, REMARKS, LOGGED_BY) "
                                  "VALUES ('W1', 1000, 1100, '', 'JS')"));
    CLogPrintOptions o = LogOptions(1000, 1100);
    o.m_bCoreTitlePage = true;
    o.m_nSection = o.FirstSection();
    CImagePageSink sink(8.5, 11, 300);
    QString error;
    ASSERT_TRUE(PrintLogPages(*f.doc, raw, o, sink, nullptr, &error)) << qPrintable(error);
    ASSERT_GE(sink.m_pages.size(), 2u);
    const QImage& page = sink.m_pages[0];
    // The 8-inch frame from 0.25 inch down; the first page's tracks start below it.
    EXPECT_TRUE(dark(page, 2399, 400) || dark(page, 2398, 400));
    EXPECT_TRUE(dark(page, 0, 400) || dark(page, 1, 400));
    EXPECT_FALSE(dark(page, 2405, 400));
    EXPECT_FALSE(dark(page, 1200, 40));
    bool frameTop = false;
    for (int y = 73; y <= 77; ++y)
        frameTop |= dark(page, 2300, y);
    EXPECT_TRUE(frameTop);

    // The layout step: (remark + 0.25 + 2.0 + 0.125) inches less depth on page 1.
    CLogPrintOptions l = LogOptions(1000, 1100);
    l.m_bCoreTitlePage = true;
    l.m_nSection = 3;
    l.m_strCoreTitleRemark = QStringLiteral("Remark:  \r\n");
    CPaneLogPrintHost host(*f.doc, raw, sink.Width(), sink.Height(), sink.Dpi());
    ASSERT_TRUE(SelectNextPrintPage(l, host));
    const int block = l.m_nCorePageHeaderHeight;
    EXPECT_GE(block, int(2.375 * 300));
    EXPECT_LT(block, int(3.0 * 300));
    EXPECT_NEAR(l.m_dPageBottom, 1000 + (3300 - block) / kPpm300, 1e-6);
    EXPECT_TRUE(l.m_strPageCaption.startsWith(QStringLiteral("Interval: 1000.00 to 1100.00")));
}

// A well whose core header was never filled: the core and bore-hole title
// blocks keep their height, so the first page's tracks start below the
// block's frame, on paper and in the TIFF.
TEST_F(PanePrint, TitleBlockWithoutACoreHeaderKeepsItsHeight) {
    for (const bool boreHole : {false, true}) {
        SCOPED_TRACE(boreHole);
        CLogPrintOptions o = LogOptions(1000, 1100);
        (boreHole ? o.m_bBoreHoleTitlePage : o.m_bCoreTitlePage) = true;
        o.m_nSection = o.FirstSection();
        CImagePageSink sink(8.5, 11, 300);
        QString error;
        ASSERT_TRUE(PrintLogPages(*f.doc, raw, o, sink, nullptr, &error)) << qPrintable(error);
        ASSERT_GE(sink.m_pages.size(), 1u);
        const QImage& page = sink.m_pages[0];
        // The frame's left side runs from 0.25 inch down past the last line at 1.75 inches.
        EXPECT_GT(columnInk(page, 1, 80, 540), 0.95);
        // The first track's border (about an inch across) starts below the
        // frame's 2.25 inches, not among the block's lines.
        int border = -1;
        for (int x = 280; x <= 320 && border < 0; ++x)
            if (columnInk(page, x, 760, 1000) > 0.9)
                border = x;
        ASSERT_GE(border, 0);
        EXPECT_LT(columnInk(page, border, 120, 640), 0.05);
    }
    // The TIFF's block image holds the lines too: 0.25 inch above the frame,
    // two inches of lines and an eighth below.
    CPrintToBMPDlg dlg;
    dlg.m_strPrintSection = QStringLiteral("None");
    dlg.m_bTitlePage = 1;
    dlg.m_nSpecialTitlePage = 1;
    dlg.m_strHeaderTemplate = QStringLiteral("core title");
    dlg.m_nDpi = 96;
    dlg.m_dMargin = 0;
    CTiffImageJob job;
    CPrintDocState state(*f.doc);
    ASSERT_TRUE(BuildTiffImage(*f.doc, raw, dlg, job));
    ASSERT_EQ(job.m_sections.size(), 1u);
    EXPECT_GE(job.m_sections[0].rect.height(), int(2.125 * 96));
    const QImage whole = job.RenderWhole();
    EXPECT_GT(rowInk(whole, int(1.0 * 96) - 6, int(1.0 * 96) + 6, 0, 300), 0.05); // "Hole ID:" at an inch
}

TEST_F(PanePrint, ExpandedCorePagesAndTheirBand) {
    CLogPrintOptions o;
    o.m_bPrintCores = true;
    o.m_coreIds = {QStringLiteral("missing"), QStringLiteral("3")};
    o.m_nCoreIndex = 0;
    o.m_chCoreState = 'b';
    o.m_nCoreScale = 10;
    o.m_bCoreHeader = true;
    o.m_nSection = o.FirstSection();
    ASSERT_EQ(o.m_nSection, 4);
    CImagePageSink sink(8.5, 11, 300);
    CPaneLogPrintHost host(*f.doc, raw, sink.Width(), sink.Height(), sink.Dpi());
    ASSERT_TRUE(SelectNextPrintPage(o, host)); // the core without a row is skipped
    EXPECT_EQ(o.m_strCorePageSubHeader,
              QStringLiteral("Core #3 Interval: 234.50m to 240.00m Cut: 5.5m Recovered: 5.2m (94.55%)"));
    EXPECT_TRUE(o.m_strCorePageHeader.startsWith(QStringLiteral("Expanded Core Log (1:10) ")));
    EXPECT_EQ(o.m_nCorePageHeaderHeight, 300);
    EXPECT_TRUE(o.m_strPageCaption.startsWith(QStringLiteral("Core #: 3\nInterval: 234.50 to 240.00")));
    // 1:10 at 300 dpi: the first page holds 2,700 pixels below the log
    // header and the band, later pages 3,300 (no header, no band).
    const double ppm = 100.0 / 10 / 2.54 * 300;
    EXPECT_NEAR(o.m_dPageBottom, 234.5 + 2700 / ppm, 1e-6);
    int pages = 1;
    while (SelectNextPrintPage(o, host)) {
        ++pages;
        EXPECT_TRUE(o.m_strCorePageHeader.isEmpty());
    }
    EXPECT_EQ(pages, 3);
    EXPECT_FALSE(o.m_bPrintCores);

    // The band: framed across the 8.5-inch workspace, 1 inch high.
    QImage band = kv::makeImage(2550, 600, 300);
    kv::DC dc(&band);
    CLogPrintOptions b;
    b.m_strCorePageHeader = QStringLiteral("Expanded Core Log (1:48)");
    b.m_strCorePageSubHeader = QStringLiteral("Core #3");
    b.m_nCorePageHeaderHeight = 300;
    kv::print::DrawCorePageHeader(dc, b, kv::Rect(0, 0, 2550, 3300), 8.5, true);
    EXPECT_TRUE(dark(band, 10, 0) || dark(band, 10, 1));
    EXPECT_TRUE(dark(band, 10, 299) || dark(band, 10, 298));
    EXPECT_FALSE(dark(band, 10, 320));
}

// A core log wider than the paper, printed cut: the band runs off the paper,
// its titles stand whole in the middle of what the paper shows of it.
TEST(CorePageHeader, TitlesStayOnPaperNarrowerThanTheLog) {
    QImage a4 = kv::makeImage(2480, 400, 300); // A4 portrait, 8.27 inches
    kv::DC dc(&a4);
    CLogPrintOptions o;
    o.m_strCorePageHeader = QStringLiteral("Expanded Core Log (1:120) Dec 18, 2026");
    o.m_strCorePageSubHeader =
        QStringLiteral("Core #1 Interval: 2410.00m to 2457.00m Cut: 47m Recovered: 44.6m (94.89%)");
    o.m_nCorePageHeaderHeight = 300;
    kv::print::DrawCorePageHeader(dc, o, kv::Rect(0, 0, 2480, 3508), 13.75, true);
    int left = a4.width(), right = 0;
    for (int y = 10; y < 290; ++y)
        for (int x = 10; x < a4.width(); ++x)
            if (dark(a4, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right) << "no titles";
    EXPECT_LT(right, a4.width() - 60) << "a title runs off the paper";
    EXPECT_NEAR((left + right) / 2, a4.width() / 2, 60);
}

TEST_F(PanePrint, CommandsAndTheCoreMagnifyRefusal) {
    const auto previous = CPaneView::s_printCommand;
    int asked = 0;
    CPaneView::s_printCommand = [&](CPaneView&, int id) {
        asked = id;
        return true;
    };
    EXPECT_TRUE(raw[0]->OnPaneCommand(10450));
    EXPECT_EQ(asked, 10450);
    CPaneView::s_printCommand = previous;

    EXPECT_FALSE(IsCoreMagnifyShown(*raw[0]));
    f.addLayer(QStringLiteral("T2"), kvtest::LayerRow(QStringLiteral("M1"), 80, 2));
    EXPECT_TRUE(IsCoreMagnifyShown(*raw[0]));
    ui->answers.push_back(kv::IdNo);
    OnPrintLog(*raw[0]); // refused before any dialog; the refusal says how to hide the track
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("Core Magnify Print Error"));
    EXPECT_TRUE(ui->boxes.back().text.contains(QStringLiteral("Toggle Magnify View")));
    EXPECT_TRUE(IsCoreMagnifyShown(*raw[0]));
    // A hidden magnify layer does not block.
    f.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY = 'N' WHERE ID = 'M1'"));
    EXPECT_FALSE(IsCoreMagnifyShown(*raw[0]));
    f.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY = 'Y' WHERE ID = 'M1'"));
    // Yes hides the track.
    ui->answers.push_back(kv::IdYes);
    OnPrintLog(*raw[0]);
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT DISPLAY FROM KV_LOG_TRACK WHERE ID = 'T2'")).at(0).at(0),
              QStringLiteral("N"));
    EXPECT_FALSE(IsCoreMagnifyShown(*raw[0]));
}

TEST_F(PanePrint, TiffImageOfTheLogReadBack) {
    QTemporaryDir dir;
    CPrintToBMPDlg dlg;
    dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
    dlg.m_dFrom = 1050;
    dlg.m_dTo = 1000; // either order
    dlg.m_strScale = QStringLiteral("240");
    dlg.m_bHeader = 1;
    dlg.m_dMargin = 0.1;
    dlg.m_bTops = 1;
    dlg.m_strPaperText = QStringLiteral("letter portrait");
    dlg.m_nDpi = 96;
    f.doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetText(QStringLiteral("3"));
    CTiffImageJob job;
    {
        CPrintDocState state(*f.doc);
        BuildTiffImage(*f.doc, raw, dlg, job);
        job.m_nBandRows = 300; // several bands across the log
        ASSERT_TRUE(job.Write(dir.filePath("log.tif"), nullptr));
        const QImage whole = job.RenderWhole();
        // The log of 50 m at 1:240 and 96 dpi with its 1-inch header and
        // its 1-inch footer, then the tops page.
        const int logLength = 96 + int(50 * 100.0 / 240 / 2.54 * 96);
        EXPECT_EQ(job.m_nHeight, 2 * 10 + logLength + 96 + 1056 + 19);
        EXPECT_EQ(job.m_nWidth, 816 + 2 * 10);
        TIFF* tif = TIFFOpen(dir.filePath("log.tif").toLocal8Bit().constData(), "r");
        ASSERT_NE(tif, nullptr);
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        EXPECT_EQ(int(w), job.m_nWidth);
        EXPECT_EQ(int(h), job.m_nHeight);
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
        int differ = 0, ink = 0;
        for (uint32_t y = 0; y < h; ++y) {
            ASSERT_EQ(TIFFReadScanline(tif, row.data(), y), 1);
            for (uint32_t x = 0; x < w; x += 2) {
                const QRgb p = whole.pixel(int(x), int(y));
                differ += row[x * 3] != qRed(p) || row[x * 3 + 1] != qGreen(p) || row[x * 3 + 2] != qBlue(p);
                ink += y > 10 && y < uint32_t(10 + logLength) && row[x * 3] < 128;
            }
        }
        TIFFClose(tif);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ink, 100); // the depth layers and header drew into the log
    }
    EXPECT_EQ(f.doc->m_logScale, 500);
}

// Print Log's "Interval per Page" is what the print's pages hold: with the
// header on, page 1 holds less than the pages after it and the dialog says
// both; without it one figure. The pages are the print's own layout of the
// same choices on letter paper at 300 dpi.
TEST_F(PanePrint, IntervalPerPageIsWhatThePrintedPagesHold) {
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "header" : "no header");
        CExtLogPrintDlg dlg;
        dlg.SetDocument(f.doc.get());
        dlg.m_strPrintQuality = QStringLiteral("300");
        dlg.show();
        dlg.setItemText(CExtLogPrintDlg::IdLogScale, QStringLiteral("240 "));
        dlg.sendCommand(CExtLogPrintDlg::IdLogScale, kv::Notify::KillFocus);
        dlg.setCheck(CExtLogPrintDlg::IdLogHeader, header ? 1 : 0);
        dlg.sendCommand(CExtLogPrintDlg::IdLogHeader, kv::Notify::Clicked);
        const QString shown = dlg.itemText(CExtLogPrintDlg::IdIntervalPerPage);
        dlg.close();

        CLogPrintOptions o = LogOptions(1000, 1400);
        o.m_bLogHeader = header;
        CImagePageSink sink(8.5, 11, 300);
        CPaneLogPrintHost host(*f.doc, raw, sink.Width(), sink.Height(), sink.Dpi());
        std::vector<double> spans;
        {
            CPrintDocState state(*f.doc);
            while (SelectNextPrintPage(o, host))
                spans.push_back(o.m_dPageBottom - o.m_dPageTop);
        }
        ASSERT_GE(spans.size(), 3u);
        static const QRegularExpression figures(
            QStringLiteral("^([0-9.]+) m(?: on page 1, then ([0-9.]+) m)?$"));
        const QRegularExpressionMatch m = figures.match(shown);
        ASSERT_TRUE(m.hasMatch()) << shown.toStdString();
        const double first = m.captured(1).toDouble();
        const double later = m.captured(2).isEmpty() ? first : m.captured(2).toDouble();
        EXPECT_NEAR(first, spans[0], 0.011) << shown.toStdString();
        EXPECT_NEAR(later, spans[1], 0.011) << shown.toStdString();
        EXPECT_EQ(m.captured(2).isEmpty(), !header) << shown.toStdString();
    }
}

// The older Print to TIFF: the title page of "headltp.tpt" above the log's
// window, rendered into one image that is saved as it is; a cancelled file
// choice writes nothing and keeps the image.
TEST_F(PanePrint, OlderTiffPrintTitlePageAndLogInOneImage) {
    QTemporaryDir dir;
    f.doc->m_topDepth = 1000;
    f.doc->m_bottomDepth = 1050;
    f.doc->m_logScale = 240;
    f.doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetText(QStringLiteral("3"));
    ui->fileNames.push_back(dir.filePath(QStringLiteral("old")));
    QImage bitmap;
    ASSERT_TRUE(kv::print::PrintToTiffOld(*raw[0], bitmap));
    const int logLength = 96 + int(50 * 100.0 / 240 / 2.54 * 96); // with its 1-inch header
    ASSERT_GT(bitmap.height(), 1056 + logLength);
    EXPECT_GE(bitmap.width(), 816);
    EXPECT_GT(rowInk(bitmap, 0, 1050, 0, 815), 0.1);                      // the title page
    EXPECT_GT(rowInk(bitmap, 1056 + 96, 1056 + logLength, 0, 287), 0.05); // the tracks
    EXPECT_EQ(f.doc->m_logScale, 240);
    EXPECT_EQ(f.doc->m_topDepth, 1000);
    TIFF* tif = TIFFOpen(dir.filePath(QStringLiteral("old.TIF")).toLocal8Bit().constData(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    int differ = 0;
    for (uint32_t y = 0; y < h; y += 7) {
        ASSERT_EQ(TIFFReadScanline(tif, row.data(), y), 1);
        for (uint32_t x = 0; x < w; x += 3) {
            const QRgb p = bitmap.pixel(int(x), int(y));
            differ += row[x * 3] != qRed(p) || row[x * 3 + 1] != qGreen(p) || row[x * 3 + 2] != qBlue(p);
        }
    }
    TIFFClose(tif);
    EXPECT_EQ(QSize(int(w), int(h)), bitmap.size());
    EXPECT_EQ(differ, 0);
    ui->fileNames.push_back(QString());
    EXPECT_FALSE(kv::print::PrintToTiffOld(*raw[0], bitmap));
    EXPECT_FALSE(bitmap.isNull());
}

// Print to TIFF on the papers beyond the templates' six: the formation tops
// page comes from the template of the paper Print Log maps it to and lies
// whole in its slot of the paper's size, its frame closed on the right and
// at the bottom (a smaller paper takes the page reduced).
TEST_F(PanePrint, TiffReportPagesLieWholeOnEveryPaper) {
    constexpr int dpi = 96;
    for (const char* paper : {"A4 portrait", "A4 landscape", "A3 portrait", "B4 landscape", "A5 portrait",
                              "B5 portrait", "executive portrait", "tabloid portrait"}) {
        SCOPED_TRACE(paper);
        CPrintToBMPDlg dlg;
        dlg.m_strPrintSection = QStringLiteral("None");
        dlg.m_bTops = 1;
        dlg.m_strPaperText = QString::fromLatin1(paper);
        dlg.m_nDpi = dpi;
        dlg.m_dMargin = 0;
        CTiffImageJob job;
        CPrintDocState state(*f.doc);
        ASSERT_TRUE(BuildTiffImage(*f.doc, raw, dlg, job));
        ASSERT_EQ(job.m_sections.size(), 1u);
        EXPECT_TRUE(ui->boxes.empty());
        const QRect slot = job.m_sections[0].rect;
        const QSizeF in = kv::print::PaperInches(dlg.m_strPaperText);
        EXPECT_EQ(slot.size(), QSize(int(std::lround(in.width() * dpi)), int(std::lround(in.height() * dpi))));
        const QImage whole = job.RenderWhole();
        // A column of the right half inked down the second quarter, and a
        // row of the lower half inked across its middle third.
        bool right = false, bottom = false;
        for (int x = slot.left() + slot.width() / 2; x <= slot.right() && !right; ++x)
            right = columnInk(whole, x, slot.top() + slot.height() / 4, slot.top() + slot.height() / 2) > 0.95;
        for (int y = slot.top() + slot.height() / 2; y <= slot.bottom() && !bottom; ++y)
            bottom = rowInk(whole, y, y, slot.left() + slot.width() / 3, slot.left() + slot.width() * 2 / 3) > 0.95;
        EXPECT_TRUE(right);
        EXPECT_TRUE(bottom);
    }
}

// Print to TIFF from its command lays the image out once: a report page
// whose template cannot be read is told once, and the file is written.
TEST_F(PanePrint, PrintToTiffBuildsEachReportPageOnce) {
    QTemporaryDir home;
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), home.path());
    kv::setModalDriver([](QDialog& d) {
        auto* dlg = dynamic_cast<CPrintToBMPDlg*>(&d);
        if (!dlg) {
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        dlg->m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg->m_dFrom = 1000;
        dlg->m_dTo = 1010;
        dlg->m_strScale = QStringLiteral("240");
        dlg->m_strCoreScale = QStringLiteral("120");
        dlg->m_bHeader = 0;
        dlg->m_bTops = 1;
        dlg->m_dMargin = 0;
        dlg->m_nDpi = 96;
        dlg->updateData(false);
        dlg->clickButton(kv::IdOk);
    });
    ui->fileNames.push_back(home.filePath(QStringLiteral("log.tif")));
    OnPrintToTiff(*raw[0]);
    kv::setModalDriver({});
    int told = 0;
    for (const auto& box : ui->boxes)
        told += box.caption != u"Print Size" && box.caption != u"Print to TIFF";
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("log.tif"))));
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("Print to TIFF"));
}

} // namespace

// The paper the print options chose is printed across its whole width, less
// only what the device cannot print (nothing in a PDF): a log the options
// found to fit the paper is not cut at its edge.
TEST(PrintPaper, APdfPrintsTheWholeWidthOfTheChosenPaper) {
    for (const QString paper :
         {QStringLiteral("A4 landscape"), QStringLiteral("letter portrait")}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        ASSERT_TRUE(kv::print::ApplyPaper(paper, printer)) << paper.toStdString();
        EXPECT_NEAR(double(printer.width()) / printer.resolution(),
                    kv::print::PaperInches(paper).width(), 0.01)
            << paper.toStdString();
    }
}
