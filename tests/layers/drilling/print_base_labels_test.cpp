// A log printed down to the depth where a casing string, a survey station or
// a drilling date stands: the label is printed whole at the interval's base,
// on the pages of Print Log and in the Print to TIFF image, as it is printed
// where the interval runs on below it.
#include "layers/drilling/drilling_fixture.h"
#include "layers/welldata/survey_layer.h"

#include "print/log_print_job.h"
#include "print/log_print_options.h"
#include "print/pane_print.h"
#include "print/tiff_image.h"
#include "print/tiff_print_dlg.h"

#include <QDateTime>
#include <QDir>
#include <QPrinter>

namespace {

class PrintedBaseLabel : public kvtest::DrillingLog {
protected:
    QString what; // the label printed, for the images kept
    PrintedBaseLabel() { trackWidth = 2; }
    void SetUp() override {
        DrillingLog::SetUp();
        InstallDirSurveyLayer();
        doc->m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("N");
        exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    }
    // The ink of the track within an inch of 1100 m (the row `at` on an
    // image of `dpi` printed from 1000 m at 1:1000, one page), the rows of
    // the tick at 1100 m left out, and of the closing line at a base there.
    static int InkAround(const QImage& img, int dpi, bool atBase) {
        const int at = int(std::lround(100 * 100 / 1000.0 / 2.54 * dpi));
        if (atBase)
            return inkInRect(img, 0, at - dpi, 2 * dpi, at - 5);
        return inkInRect(img, 0, at - dpi, 2 * dpi, at - 2) + inkInRect(img, 0, at + 3, 2 * dpi, at + dpi);
    }
    // Printed by Print Log from 1000 m to `base` at 150 dots an inch.
    int PrintedInk(double base) {
        CLogPrintOptions o;
        o.m_bPrintLog = true;
        o.m_nLogScale = 1000;
        o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = 1000;
        o.m_dIntervalBase = base;
        o.m_nSection = o.FirstSection();
        CImagePageSink sink(8.5, 11, 150);
        QString error;
        EXPECT_TRUE(PrintLogPages(*doc, {pane.get()}, o, sink, nullptr, &error)) << error.toStdString();
        EXPECT_EQ(sink.m_pages.size(), 1u);
        if (sink.m_pages.empty())
            return -1;
        const QImage& page = sink.m_pages.back();
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            page.copy(0, int(100 * 100 / 1000.0 / 2.54 * 150) - 150, 300, 300).scaled(600, 600).save(QDir::temp().filePath(QStringLiteral("base-label-%1-%2.png").arg(what).arg(base)));
        return InkAround(page, 150, base == 1100);
    }
    // The same in the Print to TIFF image (96 dots an inch, no margin).
    int TiffInk(double base) {
        CPrintToBMPDlg dlg;
        dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg.m_dFrom = 1000;
        dlg.m_dTo = base;
        dlg.m_strScale = QStringLiteral("1000");
        dlg.m_bHeader = 0;
        dlg.m_dMargin = 0;
        dlg.m_nDpi = 96;
        doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetText(QStringLiteral("2"));
        CTiffImageJob job;
        QImage whole;
        {
            CPrintDocState state(*doc);
            EXPECT_TRUE(BuildTiffImage(*doc, {pane.get()}, dlg, job));
            job.m_nBandRows = 100; // the base in a band of its own
            whole = job.RenderWhole();
        }
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            whole.save(QDir::temp().filePath(QStringLiteral("base-label-%1-%2.tif.png").arg(what).arg(base)));
        return InkAround(whole, 96, base == 1100);
    }
};

// Each label alone in its track, at 1100 m: printed down to 1100 m it has the
// ink it has when the print runs on to 1150 m (its text, tick and shoes).
TEST_F(PrintedBaseLabel, ALabelAtTheIntervalsBaseIsPrintedWhole) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH, CASING_SIZE) "
                        "VALUES ('W1', 1, 'Production', 1100, 177.8)"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                        "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W1', '1', 1100, 1094.97, 34, "
                        "75, 'r', 'N')"));
    exec(QStringLiteral("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE, DISPLAY_FORMAT) "
                        "VALUES ('W1', 1100, ?, 'MMM DD')"),
         {QVariant(QDateTime::fromString(QStringLiteral("2026-12-09T00:00:00"), Qt::ISODate))});
    const struct {
        const char* what;
        int type;
    } labels[] = {{"casing", 65}, {"station", 24}, {"date", 9}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.what);
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(l.type, QStringLiteral("DIR_SURVEY_ID = '1'"));
        makePane(200, 1200);
        what = QLatin1String(l.what);
        const int open = PrintedInk(1150), atBase = PrintedInk(1100);
        ASSERT_GT(open, 200);
        EXPECT_NEAR(atBase, open, open / 10) << "on the page";
        const int tiffOpen = TiffInk(1150), tiffAtBase = TiffInk(1100);
        ASSERT_GT(tiffOpen, 100);
        EXPECT_NEAR(tiffAtBase, tiffOpen, tiffOpen / 10) << "in the TIFF";
    }
    // The three in one track, printed to a PDF to look at.
    if (!qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        return;
    exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
    int seq = 0;
    for (const auto& l : labels)
        addLayer(l.type, QStringLiteral("DIR_SURVEY_ID = '1', SEQ_NO = %1").arg(++seq), QString::fromLatin1(l.what));
    makePane(200, 1200);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("base-labels.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    CLogPrintOptions o;
    o.m_bPrintLog = true;
    o.m_nLogScale = 1000;
    o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = 1000;
    o.m_dIntervalBase = 1100;
    o.m_nSection = o.FirstSection();
    CPrinterPageSink sink(printer);
    QString error;
    EXPECT_TRUE(PrintLogPages(*doc, {pane.get()}, o, sink, nullptr, &error)) << error.toStdString();
}

} // namespace
