// Scrolling a log of 40 cores page by page through a core photo track on
// SQLite, each core a 3,000 x 2,000 JPEG photograph cut into four sleeves:
// the time of one repaint, and the decoded photos held against the budget.
#include "app/kelvane_doc.h"
#include "bench_db.h"
#include "bench_log.h"
#include "common/core_photo_cache.h"
#include "layers/core/install.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kCores = 40;
constexpr double kCoreLength = 9.0; // metres, one per 10 m


struct CorePhotoLog : kvbench::BenchLog {
    qint64 peakBytes = 0;

    CorePhotoLog() : BenchLog(QStringLiteral("KVCPBENCH"), 400, 1000, 4) {
        db.execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G1')"));
        // Photos like core photos: shaded rock with grain, a few megabytes as JPEG.
        QImage photo(3000, 2000, QImage::Format_RGB32);
        unsigned seed = 12345;
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                const int grain = int((seed >> 16) & 31) - 16;
                const int base = 120 + ((x / 40 + y / 25) % 7) * 10 + grain;
                line[x] = qRgb(std::clamp(base + 20, 0, 255), std::clamp(base, 0, 255), std::clamp(base - 30, 0, 255));
            }
        }
        for (int k = 0; k < kCores; ++k) {
            const QString file = dir.filePath(QStringLiteral("core%1.jpg").arg(k));
            photo.save(file, "JPEG", 85);
            const double top = 10.0 * k;
            db.execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, "
                                      "BASE_DEPTH, RECOVERED) VALUES ('W1', 'G1', ?, ?, ?, ?, ?)"),
                       {QString::number(k), file, top, top + kCoreLength, kCoreLength});
            // Four sleeves across the photo, each a column 750 pixels wide, turned a quarter.
            for (int s = 0; s < 4; ++s)
                db.execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, "
                                          "GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT, PIC_BOTTOM, "
                                          "PIC_RIGHT, BOX_ID, ORIENT, TYPE) VALUES ('W1', 'G1', ?, ?, ?, ?, 0, ?, "
                                          "2000, ?, ?, 90, 'Core')"),
                           {QString::number(k), file, top + s * 2.25, top + (s + 1) * 2.25, s * 750, (s + 1) * 750, s});
        }
        db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                  "DISPLAY, CORE_ANALYSIS_GROUP_ID) VALUES ('BENCH', 'C1', 'T1', 'PHOTO', 70, 1, 'Y', "
                                  "'G1')"));

        InstallCoreLayers();
        OpenDocument(100, 40); // a core of 9 m fills 360 pixels: two or three cores a page
        doc->m_topDepth = 0;
        doc->m_bottomDepth = 20;
        OpenPane();
    }
};

CorePhotoLog& Log() {
    static CorePhotoLog log;
    return log;
}

// Argument 1: the scaled view (the default; pictures divided by the log
// scale), 0: pictures at their own pixel width, the widest case.
void BM_CorePhotoScrollByPages(benchmark::State& state) {
    CorePhotoLog& log = Log();
    kv::CorePhotoCache& cache = kv::CorePhotoCache::instance();
    if (kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), 1) != int(state.range(0)))
        cache.Clear(); // another view: start cold
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), int(state.range(0)));
    log.peakBytes = 0;
    const double page = (log.image.height() - 96) / log.doc->m_pixelsPerUnit;
    const double end = 10.0 * kCores;
    double top = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        log.pane->RenderTo(log.image);
        log.peakBytes = std::max(log.peakBytes, cache.UsedBytes());
        top += page;
        if (top + page > end)
            top = 0;
    }
    state.counters["peak_MB"] = double(log.peakBytes) / (1024.0 * 1024.0);
    state.counters["budget_MB"] = double(cache.Budget()) / (1024.0 * 1024.0);
    state.counters["decodes"] = cache.DecodeCount();
}

BENCHMARK(BM_CorePhotoScrollByPages)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
