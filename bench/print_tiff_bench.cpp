// Print to TIFF and to PDF of a 3,000 m log of five tracks: time and peak
// memory. The tracks draw a curve and depth lines for the band or page they
// are given, as the panes do; the image is written in bands, never whole.
// The panes' TIFF is also drawn with a dense curve (a sample every 0.125 m)
// in the first track, over the 72 bands of the log at 1:240 and 300 dpi.
#include "bench_log.h"
#include "bench_memory.h"
#include "data/curve_buffers.h"
#include "layers/curves/curve_view.h"
#include "print/log_print_job.h"
#include "print/pane_print.h"
#include "print/tiff_image.h"
#include "print/tiff_print_dlg.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Measures printing a long log by two routes: synthetic tracks drawn by DrawTracks, and real panes
// filled from a scratch database. For TIFF, a job is given sections or built from the panes, and
// its Write produces the file; for PDF, a print job or PrintLogPages sends pages to a sink around
// a QPrinter. PaneLog has to be complete, with the dense curve added if wanted, before printing
// starts. The benchmarks run a single iteration, so a reported time is one whole print.
constexpr double kLogLength = 3000.0; // metres
constexpr int kTracks = 5;

// Five 2-inch tracks from `firstDepth` at `pixelsPerMetre`, drawn for rows
// [rowTop, rowBottom) of the log with the context's origin at the log's top.
void DrawTracks(kv::DC& dc, int trackWidth, double pixelsPerMetre, int rowTop, int rowBottom) {
    // Rows are counted from the top of the log and not from the top of the band, so neighbouring
    // bands compute the same positions and their lines meet.
    for (int t = 0; t < kTracks; ++t) {
        const int left = t * trackWidth;
        dc.selectPen(kv::makePen(kv::ps::Solid, 1, kv::kBlack));
        dc.moveTo(left, rowTop);
        dc.lineTo(left, rowBottom);
        // Depth lines every 10 m.
        const double first = std::ceil(rowTop / pixelsPerMetre / 10.0) * 10.0;
        // Starts at the first multiple of 10 m at or below the band's top edge. At 15.75 pixels
        // per metre, row 1000 is 63.5 m, so the first line is 70 m, at row 1102.
        for (double d = first; d * pixelsPerMetre < rowBottom; d += 10.0) {
            const int y = int(d * pixelsPerMetre);
            dc.moveTo(left, y);
            dc.lineTo(left + trackWidth, y);
        }
        // A curve sampled every 0.125 m.
        dc.selectPen(kv::makePen(kv::ps::Solid, 1, kv::RGB(200, 0, 0)));
        const double step = 0.125 * pixelsPerMetre;
        bool moved = false;
        // Starts at the last sample at or above the band and runs one step past its end, so a
        // segment that crosses an edge is drawn in both bands and the curve shows no gap.
        for (double y = std::floor(rowTop / step) * step; y < rowBottom + step; y += step) {
            const double depth = y / pixelsPerMetre;
            // The sine moves the curve up to 0.4 of the width either side of the middle, so it
            // stays between 10% and 90% of the track. The factor t + 1 gives the tracks different
            // curves.
            const int x = left + trackWidth / 2 + int(trackWidth * 0.4 * std::sin(depth * (t + 1) * 0.37));
            if (!moved) {
                // The first sample only places the pen; without this the curve would begin with a
                // stray line from the end of the last depth line.
                dc.moveTo(x, int(y));
                moved = true;
            } else {
                dc.lineTo(x, int(y));
            }
        }
    }
}

void BM_PrintToTiff(benchmark::State& state) {
    const int scale = int(state.range(0));
    const int dpi = 96;
    // Dots per inch over 0.0254 gives dots per metre of paper, and dividing by the scale gives
    // dots per metre of log: about 15.75 at 1:240 and 78.74 at 1:48.
    const double ppm = dpi / 0.0254 / scale; // pixels per metre of log
    const int trackWidth = 2 * dpi;
    QTemporaryDir dir;
    for (auto _ : state) {
        CTiffImageJob job;
        job.m_nWidth = trackWidth * kTracks + dpi / 10;
        // 3,000 m comes to 47,244 rows at 1:240 and 236,220 at 1:48.
        const int logRows = int(kLogLength * ppm);
        TiffImageSection title;
        title.rect = QRect(0, 0, int(8.5 * dpi), 11 * dpi);
        title.drawPage = [](kv::DC& dc) { dc.rectangle(10, 10, 700, 1000); };
        job.m_sections.push_back(title);
        TiffImageSection log;
        log.rect = QRect(0, 11 * dpi, trackWidth * kTracks, logRows);
        // Captures the track width and scale by reference, so the job must be written while these
        // locals are alive, as it is below. QRect::bottom() is the last row inside the rectangle,
        // and the 1 added turns it into the exclusive end DrawTracks expects.
        log.drawBand = [&](kv::DC& dc, const QRect& visible) {
            DrawTracks(dc, trackWidth, ppm, visible.top(), visible.bottom() + 1);
        };
        job.m_sections.push_back(log);
        // Must equal the title page plus the log rows, because the log section starts right below
        // the title: 1,056 + 47,244 = 48,300 rows at 1:240.
        job.m_nHeight = 11 * dpi + logRows;
        if (!job.Write(dir.filePath("log.tif"), nullptr))
            state.SkipWithError("the TIFF was not written");
        state.counters["rows"] = job.m_nHeight;
    }
    state.counters["peak_MiB"] = kvbench::PeakMiB();
    // Read before the function returns, since the temporary directory deletes the file when it is
    // destroyed.
    state.counters["file_MB"] = QFile(dir.filePath("log.tif")).size() / 1048576.0;
}
BENCHMARK(BM_PrintToTiff)->Arg(240)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(1);

// Stands in for the panes when CLogPrintJob runs. The caller sets extent and ppm first; the job
// then passes a depth window through SetDepthWindow, and DrawLogPage draws whatever window was
// stored last, so the window must be set before the page is drawn.
class BenchHost : public ILogPrintHost {
public:
    int extent = 0, dpi = 300;
    double ppm = 0, top = 0, bottom = 0;
    int DepthDirection() const override { return 1; }
    void PrepareLogPage(int, bool) override {}
    double PixelsPerDepth() const override { return ppm; }
    // A quarter of an inch, 75 pixels at 300 dpi.
    int OverlapPixels() const override { return dpi / 4; }
    int HeaderHeight(bool) override { return 0; }
    int DeviceExtent() const override { return extent; }
    void SetDepthWindow(double t, double b) override {
        top = t;
        bottom = b;
    }
    void DrawLogPage(kv::DC& dc, const CLogPrintOptions&, int x, int y) override {
        dc.saveDC();
        // Moves the origin up by the rows above the window, so that the window's first row lands
        // on y. With a top of 50 m at 49.21 pixels per metre, the log's origin lies 2,460 rows
        // above y.
        dc.setViewportOrg(x, y - int(top * ppm));
        // The width works out at 300 pixels a track, so the five tracks take 1,500 pixels across.
        DrawTracks(dc, 2 * dpi / 2, ppm, int(top * ppm), int(bottom * ppm));
        // Undoes the saveDC above, so the shifted origin and the pens chosen by DrawTracks do not
        // carry over to what the caller draws next.
        dc.restoreDC(-1);
    }
};

// A letter-size PDF at 300 dpi.
void SetUpPdf(QPrinter& printer, const QString& path) {
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
}

void BM_PrintToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::PrinterResolution);
        SetUpPdf(printer, dir.filePath("log.pdf"));
        BenchHost host;
        // Read after SetUpPdf, because the height in pixels depends on the page size and
        // resolution set there.
        host.extent = printer.height();
        host.ppm = 300 / 0.0254 / 240;
        CLogPrintOptions o;
        o.m_bPrintLog = true;
        o.m_dIntervalBase = kLogLength;
        o.m_nSection = o.FirstSection();
        CPrinterPageSink sink(printer);
        CLogPrintJob job(o, host, sink, ReportSettings{});
        if (!job.Run())
            state.SkipWithError("the PDF was not written");
        pages = int(job.m_captions.size());
    }
    state.counters["pages"] = pages;
    state.counters["peak_MiB"] = kvbench::PeakMiB();
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same through the log's own panes: five 2-inch tracks, each with a
// depth layer, over a 3,000 m log of the scratch database.
struct PaneLog {
    // Declared before the panes so that it is destroyed after them: the panes point at its
    // document. The raw list owns nothing and repeats the pane pointers in track order for the
    // print functions.
    kvbench::BenchLog log;
    std::vector<std::unique_ptr<CPaneView>> panes;
    std::vector<CPaneView*> raw;
    // A data source name of its own for each run (one connection a name).
    explicit PaneLog(const QString& dsn) : log(dsn, 100, 100, 2.0) {
        // Starts at 2, while the loops below also use T1, so BenchLog has to supply the first
        // track.
        for (int t = 2; t <= kTracks; ++t)
            log.db.execute(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) "
                                          "VALUES ('BENCH', 'C1', ?, ?, 2, 'Y')"),
                           {QStringLiteral("T%1").arg(t), t});
        for (int t = 1; t <= kTracks; ++t)
            log.db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, "
                                          "SEQ_NO, DISPLAY) VALUES ('BENCH', 'C1', ?, ?, 4, 1, 'Y')"),
                           {QStringLiteral("T%1").arg(t), QStringLiteral("D%1").arg(t)});
        // Opened after the track and layer rows are inserted, so the document and the recordsets
        // below find them in the database.
        log.OpenDocument(240, 10);
        // Five tracks of width 2 fill a workspace of 10.
        log.doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetText(QString::number(2 * kTracks));
        for (int t = 1; t <= kTracks; ++t) {
            CLogTrackSet track(&log.db);
            track.m_filter = QStringLiteral("ID = 'T%1'").arg(t);
            track.Open();
            CLogLayerSet rows(&log.db);
            rows.m_filter = QStringLiteral("TRACK_ID = 'T%1'").arg(t);
            rows.Open();
            auto pane = std::make_unique<CPaneView>();
            pane->SetLogDocument(log.doc.get());
            pane->CreateLayerViews(track, rows, t - 1, 0.0, 0);
            pane->m_nColumn = t - 1;
            pane->m_bShowWarnings = false;
            // The plain pointer is taken before the move, which leaves pane empty. It stays valid
            // when the vector grows, as the pane itself does not move.
            raw.push_back(pane.get());
            panes.push_back(std::move(pane));
        }
    }

    // A curve sampled every 0.125 m down the whole log, in the first track.
    std::unique_ptr<CKVCurveBuffer> curve;
    // The curve view holds plain pointers to this buffer and to the curve buffer, so both must
    // stay in place while the panes are printed.
    std::unique_ptr<CKVCurveScaleBuffer> scale;
    // Builds the layer row, samples and scale in memory, without the database, and appends the
    // view to the first pane. Call it at most once, before printing: a second call would replace
    // the two buffers while the first view still points at them.
    void AddDenseCurve() {
        CPaneView* pane = raw.front();
        CLogLayerSet row;
        row.m_ID = QStringLiteral("GR");
        row.m_TRACK_ID = QStringLiteral("T1");
        row.m_OBJ_TYPE.SetText(QStringLiteral("1"));
        row.m_DISPLAY = QStringLiteral("Y");
        row.m_X_GRID_TYPE = QStringLiteral("Linear");
        row.m_X_MAJOR_CYCLE.SetText(QStringLiteral("5"));
        row.m_LINE_PATTERN = QStringLiteral("PtoP");
        row.m_LINE_WIDTH.SetText(QStringLiteral("1"));
        row.m_KV_DIGITAL_CURVE_ID = row.m_ID;
        auto* v = new CCurveView(pane, log.doc.get(), row);
        curve = std::make_unique<CKVCurveBuffer>();
        auto* data = new CDigitalCurveDataData;
        data->m_Samples.SetAllocSizes(16, 0);
        // Eight samples a metre with both ends included: i runs from 0 to 24,000, which gives
        // 24,001 samples from 0 to 3,000 m.
        for (int i = 0; i <= int(kLogLength * 8); ++i)
            data->m_Samples.Append(i * 0.125,
                                   75 + 70 * std::sin(i * 0.37) + 60 * std::sin(i * 0.011));
        // The sample values lie between -55 and 205, so none of them can be taken for the null
        // value.
        data->m_dNullValue = -999.25;
        curve->InsertAt(0, data);
        curve->m_strCurveId = row.m_ID;
        scale = std::make_unique<CKVCurveScaleBuffer>();
        auto* r = new CDigitalCurveScaleData;
        r->m_dTopDepth = 0;
        r->m_dLeftScale = 0;
        r->m_dRightScale = 300;
        scale->InsertAt(0, r);
        // The layer row, the curve buffer and the scale buffer carry the same curve ID, GR.
        scale->m_strCurveId = row.m_ID;
        v->m_pCurveBuffer = curve.get();
        v->m_pScaleBuffer = scale.get();
        // Set by hand because the buffers were filled directly and not by a load.
        v->m_bDataAvailable = true;
        v->m_pTrack = pane->m_pTrack.get();
        pane->m_layers.emplace_back(v);
    }
};

// Prints the whole log to a TIFF through the Print to TIFF dialog's choices,
// at the given scale and, when dpi is not 0, resolution.
void PrintLogToTiff(benchmark::State& state, PaneLog& p, int scale, int dpi) {
    // The dialog is not shown; its fields are filled in as a user's choices would be, and
    // BuildTiffImage turns them into a job. The database and panes are already built when the loop
    // starts, so the time covers building the job and writing the file.
    QTemporaryDir dir;
    for (auto _ : state) {
        CPrintToBMPDlg dlg;
        dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg.m_dFrom = 0;
        dlg.m_dTo = kLogLength;
        dlg.m_strScale = QString::number(scale);
        // With 0 the resolution stays at the dialog's own default.
        if (dpi > 0)
            dlg.m_nDpi = dpi;
        dlg.m_bHeader = 1;
        dlg.m_dMargin = 0.1;
        // Declared before the job, so it lives through both the build and the write and is
        // destroyed after the job.
        CPrintDocState restore(*p.log.doc);
        CTiffImageJob job;
        BuildTiffImage(*p.log.doc, p.raw, dlg, job);
        if (!job.Write(dir.filePath("log.tif"), nullptr))
            state.SkipWithError("the TIFF was not written");
        state.counters["rows"] = job.m_nHeight;
        // Rounds up so that a part-filled last band counts: 1,000 rows in bands of 256 would give
        // 1,255 / 256 = 4.
        state.counters["bands"] = (job.m_nHeight + job.m_nBandRows - 1) / job.m_nBandRows;
    }
    state.counters["peak_MiB"] = kvbench::PeakMiB();
}

void BM_PrintPanesToTiff(benchmark::State& state) {
    // The scale is part of the name, so the runs at 1:240 and 1:48 use different data sources.
    PaneLog p(QStringLiteral("print_bench_tiff_%1").arg(state.range(0)));
    PrintLogToTiff(state, p, int(state.range(0)), 0);
}
BENCHMARK(BM_PrintPanesToTiff)->Arg(240)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same at 1:240 and 300 dpi with a dense curve in the first track.
void BM_PrintDenseCurveToTiff(benchmark::State& state) {
    PaneLog p(QStringLiteral("print_bench_dense"));
    // Has to come before the print, which draws the layers the panes hold at that moment.
    p.AddDenseCurve();
    PrintLogToTiff(state, p, 240, 300);
}
BENCHMARK(BM_PrintDenseCurveToTiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintPanesToPdf(benchmark::State& state) {
    PaneLog p(QStringLiteral("print_bench_pdf"));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::PrinterResolution);
        SetUpPdf(printer, dir.filePath("log.pdf"));
        CLogPrintOptions o;
        o.m_bPrintLog = true;
        // The page estimate below repeats this scale, so the two must change together.
        o.m_nLogScale = 240;
        o.m_dIntervalBase = kLogLength;
        o.m_nSection = o.FirstSection();
        CPrinterPageSink sink(printer);
        QString error;
        if (!PrintLogPages(*p.log.doc, p.raw, o, sink, nullptr, &error))
            state.SkipWithError("the PDF was not written");
        // Worked out from the sink's height and not counted while printing. A page 3,000 pixels
        // high holds 60.96 m at 49.21 pixels per metre, and 3,000 m then needs 49.2 pages, rounded
        // up to 50. A height of 0 gives 0 pages instead of a division by zero.
        pages = int(sink.Height() > 0 ? std::ceil(kLogLength / (sink.Height() / (300 / 0.0254 / 240))) : 0);
    }
    state.counters["pages"] = pages;
    state.counters["peak_MiB"] = kvbench::PeakMiB();
}
BENCHMARK(BM_PrintPanesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Replaces any platform set in the environment, and must come before QApplication, which reads
    // it on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the panes are widgets
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
