// The curve scroll log (3,000 m, ten curve layers of 30,000 samples each)
// with two curve fills added, a crosshatch between two curves ("BOTH") and an
// interpreted-lithology fill left of a curve over 300 beds, and one image
// layer of a 10-curve group: page by page at 1:240 and the whole log in one
// view. Reports the median repaint and the worst one (counter "worst_ms").
#include "app/kelvane_doc.h"
#include "data/curve_buffers.h"
#include "data/curve_write_back.h"
#include "data/lith_interval_buffer.h"
#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/multi_array_view.h"
#include "layers/curves/curve_view.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "platform/wmf.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A 16 x 16 hatch of two diagonals at 96 units per inch.
QByteArray HatchMetafile() {
    // The frame of 16 units at 96 per inch makes the hatch a sixth of an inch square.
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, kv::kBlack)));
    rec.moveTo(0, 16);
    rec.lineTo(16, 0);
    rec.moveTo(0, 0);
    rec.lineTo(16, 16);
    return kv::placeableHeaderBytes(96, 16, 16) + rec.finish();
}

// Fills a layer row by hand in place of a database read. The id doubles as the curve id, which
// ties a curve layer to its samples; the fills and the image layer get their curves by other
// means.
void LayerRow(CLogLayerSet& row, const QString& id, int type, const QString& pattern) {
    row.m_ID = id;
    row.m_OBJ_TYPE.SetText(QString::number(type));
    row.m_DISPLAY = QStringLiteral("Y");
    row.m_X_GRID_TYPE = QStringLiteral("Linear");
    row.m_X_MAJOR_CYCLE.SetText(QStringLiteral("5"));
    row.m_LINE_PATTERN = pattern;
    row.m_LINE_WIDTH.SetText(QStringLiteral("1"));
    row.m_KV_DIGITAL_CURVE_ID = id;
}

// A log held wholly in memory. The vectors own the curve and scale buffers while the views hold
// plain pointers to them, so a buffer must not be replaced once a view uses it. The host is
// declared before the document and the document before the pane, so those three are destroyed in
// the opposite order.
struct FillLog {
    QTemporaryDir home;
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CPaneView> pane;
    std::vector<std::unique_ptr<CKVCurveBuffer>> curves;
    std::vector<std::unique_ptr<CKVCurveScaleBuffer>> scales;
    CLithIntervalBuffer beds;
    CMultiArrayBuffer group;
    QImage image{400, 900, QImage::Format_RGB32};

    FillLog() {
        // The same hatch goes into both folders, and the profile is pointed at this home before
        // the document and the layers are made.
        for (const char* folder : {"symbol", "symbolm"}) {
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
            QFile f(QDir(home.path())
                        .filePath(QString::fromLatin1(folder) + QStringLiteral("/cross_45.wmf")));
            if (f.open(QIODevice::WriteOnly))
                f.write(HatchMetafile());
        }
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  home.path());
        doc = std::make_unique<CKelvaneDoc>(host);
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        doc->m_pProjectSet->m_ID = QStringLiteral("BENCH");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_units = QStringLiteral("M");
        doc->m_logScale = 240;
        doc->m_accuracyStep = 1;
        doc->m_isVertical = true;
        pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->m_pTrack->m_ID = QStringLiteral("T");
        pane->m_bShowWarnings = false;
        // One pattern for each of the ten curve layers; the loop below indexes this array, so the
        // two counts must stay equal.
        static const char* patterns[] = {"PtoP",  "PtoP2", "Box",  "Box2",  "PtoP",
                                         "Histo", "Point", "PtoP", "Track", "PtoP"};
        for (int l = 0; l < 10; ++l) {
            CLogLayerSet row;
            LayerRow(row, QStringLiteral("C%1").arg(l), 1, QString::fromLatin1(patterns[l]));
            auto* v = new CCurveView(pane.get(), doc.get(), row);
            auto curve = std::make_unique<CKVCurveBuffer>();
            auto* data = new CDigitalCurveDataData;
            data->m_Samples.SetAllocSizes(16, 0);
            // Samples lie every 0.1 m from 0 to 2,999.9 m. The two sines swing around 75 by up to
            // 130, so values can range from -55 to 205 and leave a 0 to 150 scale on both sides.
            // The fast wave repeats about every 1.7 m and the slow one about every 57 m.
            for (int i = 0; i < 30000; ++i) {
                double value = 75 + 70 * std::sin(i * 0.37 + l) + 60 * std::sin(i * 0.011);
                // Every 997th sample, starting with the first, is a gap. The value must equal the
                // null value given to both the data and the view below.
                if (i % 997 == 0)
                    value = -999.25;
                data->m_Samples.Append(i * 0.1, value);
            }
            data->m_dNullValue = -999.25;
            curve->InsertAt(0, data);
            curve->m_strCurveId = row.m_ID;
            auto scale = std::make_unique<CKVCurveScaleBuffer>();
            // The scale changes halfway down: 0 to 150 from the top, 0 to 300 from 1,500 m, so a
            // value of 180 is off scale above that depth and on scale below it.
            for (int s = 0; s < 2; ++s) {
                auto* r = new CDigitalCurveScaleData;
                r->m_dTopDepth = s * 1500;
                r->m_dLeftScale = 0;
                r->m_dRightScale = s == 0 ? 150 : 300;
                r->m_strBackupScaleType = QStringLiteral("straight shi");
                scale->InsertAt(s, r);
            }
            scale->m_strCurveId = row.m_ID;
            // Moving the unique_ptr into the vector further down leaves the buffer itself where it
            // is, so these raw pointers stay valid.
            v->m_pCurveBuffer = curve.get();
            v->m_pScaleBuffer = scale.get();
            v->m_bDataAvailable = true;
            v->m_dNullValue = -999.25;
            v->m_pTrack = pane->m_pTrack.get();
            pane->m_layers.emplace_back(v);
            curves.push_back(std::move(curve));
            scales.push_back(std::move(scale));
        }
        // 300 beds of 10 m, held whole.
        for (int b = 0; b < 300; ++b) {
            // Even beds are "sh" and odd ones "ss": bed 7 covers 70 to 80 m and is "ss". The rock
            // changes at every bed boundary.
            auto* bed = new CLithIntervalData;
            bed->m_dTopDepth = b * 10.0;
            bed->m_dBaseDepth = b * 10.0 + 10;
            LithComponent c;
            c.m_strMajorRockType = b % 2 ? QStringLiteral("ss") : QStringLiteral("sh");
            bed->m_Components.push_back(c);
            beds.InsertAt(b, bed);
        }
        // The rows were inserted by hand and no database is opened here, so the buffer is marked
        // complete.
        beds.m_bAllLoaded = true;
        // The fills refer to curves and scales by index, so they can be added only after the loop
        // above. F1 lies between C0 and C1; F2 passes C2 as both curves.
        addFill(QStringLiteral("F1"), QStringLiteral("DCROSS"), QStringLiteral("BOTH"), 0, 1);
        addFill(QStringLiteral("F2"), QStringLiteral("LITH"), QStringLiteral("L"), 2, 2);
        // One image layer of ten curves.
        for (int h = 0; h < 10; ++h) {
            // Each row names one of the ten curves already built and gives it a colour ramp from
            // white through orange to black.
            auto* r = new CMultiArrayData;
            r->m_strCurveId = QStringLiteral("C%1").arg(h);
            r->m_strLeftScale.SetValue(0);
            r->m_strRightScale.SetValue(150);
            r->m_strFromRgb.SetValue(double(kv::kWhite));
            r->m_strMidRgb.SetValue(double(kv::RGB(255, 128, 0)));
            r->m_strToRgb.SetValue(0);
            group.InsertAt(h, r);
        }
        group.m_bAllLoaded = true;
        CLogLayerSet row;
        LayerRow(row, QStringLiteral("IMG"), 62, QStringLiteral("PtoP"));
        row.m_MULTI_ID = QStringLiteral("G");
        auto* img = new CMultiArrayView(pane.get(), doc.get(), row);
        img->m_pGroupBuffer = &group;
        img->m_bDataBound = true;
        // Finds the curve by its id among the buffers of the curve layers, so the image layer
        // shares their samples and needs no copy. An unknown id gives null. The lambda captures
        // this, so the log must stay at its address.
        img->m_curveSource = [this](const QString& id) -> CKVCurveBuffer* {
            for (auto& c : curves)
                if (c->m_strCurveId == id)
                    return c.get();
            return nullptr;
        };
        img->m_pTrack = pane->m_pTrack.get();
        pane->m_layers.emplace_back(img);
        pane->m_pActiveLayer = pane->m_layers.front().get();
        pane->m_pActiveLayer->SetActiveFlag(true);
    }

    // main and second are indexes into curves and scales, which must already hold those entries.
    // The fill gets both the curve ids and direct pointers to the buffers.
    void addFill(const QString& id, const QString& method, const QString& mode, int main,
                 int second) {
        CLogLayerSet row;
        LayerRow(row, id, 28, QStringLiteral("PtoP"));
        auto* f = new CCurveFillExt(pane.get(), doc.get(), row);
        f->m_fill.curve1 = curves[size_t(main)]->m_strCurveId;
        f->m_fill.curve2 = curves[size_t(second)]->m_strCurveId;
        f->m_fill.method = method;
        f->m_fill.mode = mode;
        f->m_fill.fgColor = 8;
        f->m_fill.bgColor = 7;
        f->m_pMainSamples = curves[size_t(main)].get();
        f->m_pSecondSamples = curves[size_t(second)].get();
        f->m_pMainScales = scales[size_t(main)].get();
        f->m_pSecondScales = scales[size_t(second)].get();
        f->m_pLithBuffer = &beds;
        // Both fills are given the beds, but only the LITH method turns on the lithology flag.
        f->m_bLithFill = method == QLatin1String("LITH");
        f->m_bPatternFill = true;
        f->m_bLoaded = true;
        f->m_pTrack = pane->m_pTrack.get();
        pane->m_layers.emplace_back(f);
    }
};

// One log serves both benchmarks, so run sets the scale and the depth window anew each time.
FillLog& theLog() {
    static FillLog log;
    return log;
}

void run(benchmark::State& state, double pixelsPerUnit, bool scroll) {
    FillLog& log = theLog();
    log.doc->m_pixelsPerUnit = pixelsPerUnit;
    // At 1:240 a metre takes about 15.75 pixels, so the 804 pixels below the header show about 51
    // m.
    const double page = (log.image.height() - 96) / pixelsPerUnit;
    double top = scroll ? 0 : -1;
    double worst = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        // The framework reports a mean time per iteration, so each repaint is also timed here to
        // catch the slowest one.
        const auto t0 = std::chrono::steady_clock::now();
        log.pane->RenderTo(log.image);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        worst = std::max(worst, ms);
        benchmark::DoNotOptimize(log.image.constBits());
        if (scroll) {
            top += page;
            // A page may start anywhere above 3,000 m, so the last one can run past the end of the
            // data. At 1:240 a full pass takes 59 pages.
            if (top >= 3000)
                top = 0;
        }
    }
    // With aggregates only, the printed counter is itself a mean or median of the worst repaints
    // of the seven repetitions.
    state.counters["worst_ms"] = benchmark::Counter(worst);
}

void BM_CurveFillPagesAt240(benchmark::State& state) {
    run(state, 1000.0 / 25.4 * 96.0 / 240.0, true);
}
void BM_CurveFillWholeLog(benchmark::State& state) {
    // The 3,002 m fitted into the page match the start at -1 in run: the view spans -1 to 3,001 m,
    // one metre beyond the log at each end.
    run(state, (theLog().image.height() - 96) / 3002.0, false);
}
BENCHMARK(BM_CurveFillPagesAt240)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CurveFillWholeLog)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
