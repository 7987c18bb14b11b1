// One wheel notch over a log made as File > New makes one (no stored depth
// limits, so the limits come from the well's data), with the whole program
// installed: the window moves a quarter of its height and every view and the
// depth bar are told, painting left out. Twenty curves of 125,000 samples
// against one short curve: a notch must cost the same on both.
#include "bench_app.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/message_box.h"
#include "common/xy_binary.h"
#include "platform/dialog.h"
#include "platform/docview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// A log `project` of well `uwi` whose one track shows `curves` curves of
// `samples` samples down to 6,250 m.
void SeedLog(CDynaDatabase& d, const QString& project, const QString& uwi, int curves, int samples) {
    const double step = 6250.0 / samples;
    d.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES (?, ?, 'M')", {uwi, project});
    d.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES (?, ?, 'vert')", {project, uwi});
    d.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, "
              "BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID, FG_COLOR, BG_COLOR, Y_GRID_TYPE, "
              "Y_GRID_INC, Y_GRID_MINOR, Y_GRID_MAJOR) VALUES (?, 'C1', 1, 240, 1, 100, 0, 0, 'Y', 1.5, "
              "'Curves', 8, 7, 'Linear', 1, 5, 10)",
              {project});
    d.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
              "(?, 'C1', 'Curves', 1, 3, 'Y')",
              {project});
    for (int c = 0; c < curves; ++c) {
        const QString id = QStringLiteral("C%1").arg(c + 1);
        CXYBinary xy;
        xy.SetAllocSizes(samples * CXYBinary::kRecordSize + 16, 0);
        for (int i = 0; i < samples; ++i)
            xy.Append(i * step, 60 + 50 * ((i / 7 + c) % 3 - 1));
        d.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES (?, ?, "
                  "'gapi', 'm', -999.25, ?)",
                  {uwi, id, xy.GetBytes()});
        d.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                  "RIGHT_SCALE) VALUES (?, ?, 0, 0, 0, 150)",
                  {uwi, id});
        d.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                  "KV_DIGITAL_CURVE_ID, X_GRID_TYPE, X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, LINE_WIDTH, LINE_STYLE, "
                  "LINE_COLOR, LINE_PATTERN) VALUES (?, 'C1', 'Curves', ?, 1, ?, 'Y', ?, 'Linear', 0, 150, 1, "
                  "'Solid', 8, 'PtoP')",
                  {project, QStringLiteral("L%1").arg(c + 1), c + 1, id});
    }
}

kvbench::AppFixture* TheFixture() {
    static kvbench::AppFixture* f = [] {
        auto* made = new kvbench::AppFixture;
        const bool started = made->Start(QStringLiteral("KVWHEEL"), [](CDynaDatabase& d) {
            d.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
            SeedLog(d, QStringLiteral("BIG"), QStringLiteral("W1"), 20, 125000);
            SeedLog(d, QStringLiteral("SMALL"), QStringLiteral("W2"), 1, 200);
        });
        if (!started) {
            delete made;
            return static_cast<kvbench::AppFixture*>(nullptr);
        }
        return made;
    }();
    return f;
}

void WheelNotch(benchmark::State& state, const char* project) {
    kvbench::AppFixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("the application did not start");
        return;
    }
    f->app->closeAllDocuments();
    f->openEntry = QStringLiteral("V  ") + QLatin1String(project);
    f->app->OnFileOpen();
    QCoreApplication::processEvents();
    auto* frame = dynamic_cast<CSplitFrame*>(f->app->GetMainFrame()->activeChild());
    if (!frame || !frame->GetDocument()) {
        state.SkipWithError("the log did not open");
        return;
    }
    // From a window in the middle of the well, down and up in turn.
    frame->GetDocument()->m_topDepth = 40;
    frame->GetDocument()->UpdateWindowBottom();
    int delta = -120;
    for (auto _ : state) {
        frame->OnMouseWheelDelta(delta);
        delta = -delta;
    }
    state.counters["top"] = frame->GetDocument()->m_topDepth;
    f->app->closeAllDocuments();
    QCoreApplication::processEvents();
}

void BM_WheelNotchTwentyLongCurves(benchmark::State& state) { WheelNotch(state, "BIG"); }
void BM_WheelNotchOneShortCurve(benchmark::State& state) { WheelNotch(state, "SMALL"); }
BENCHMARK(BM_WheelNotchTwentyLongCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelNotchOneShortCurve)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunAppBenchmarks(argc, argv);
}
