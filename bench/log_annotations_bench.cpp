// One 1:240 page (80 m) of the log's free annotations drawn over the frame:
// from a group of 20,000 annotations along the well, and from a group that
// holds only the page's 200 rows. The big group should draw the page at most
// 1.5 times slower than the small one: only the rows near the window are drawn.
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "bench_db.h"
#include "bench_log.h"
#include "data/annotation_write_back.h"
#include "layers/log_annotations/annotation_drawer.h"
#include "layers/rtf_annotation/install.h"
#include "logview/pane_view.h"
#include "platform/dc.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// At 0.4 m apart these reach from 0 to almost 8000 m, which puts the page in the middle of the
// group.
constexpr int kBigGroup = 20000;
// The page is 80 m, or 200 annotations at 0.4 m; in the big group they are the rows x = 10000 to
// 10199.
constexpr double kPageTop = 4000, kPageBase = 4080;

// The document is built on the host and the pane on the document, and reverse destruction takes
// them down in the opposite order. It also holds a QWidget, so it must not be built before the
// QApplication.
struct FrameLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    std::unique_ptr<kvbench::BenchHost> host;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CPaneView> pane;
    QWidget frame;
    QImage image{800, 896, QImage::Format_RGB32};

    FrameLog() {
        kvbench::OpenScratchSqlite(db, dir, QStringLiteral("KVFRAMEANNO"));
        // The seed directory named here is one that this bench does not create.
        SetUpDatabase(db, QDir(dir.filePath("no-seed")));
        // 20,000 annotations 0.4 m apart from the top of the well, every one
        // with a heading, a box and a wavy leader line; the page's 200 again
        // in a group of their own.
        const QString insert = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, TEXT_BOTTOM, "
            "TEXT_DISPLAY, TEXT_COLOR, HEADING_COLOR, HEADING_IND, FONT_SIZE, BOX_DISPLAY, BOX_ALIGNMENT, "
            "LINE_HEAD_X, LINE_HEAD_Y, LINE_TAIL_X, LINE_TAIL_Y, LINE_DISPLAY, LINE_STYLE) "
            "SELECT 'W1', '%2', x + 1, 'Sandstone:' || x || ' light grey, fine grained, calcareous', "
            "0.2 + (x % 3) * 1.5, %3 + x * 0.4, -1, -1, 'Y', 3, 1, ':', 8, 'Y', '1', "
            "1.4 + (x % 3) * 1.5, %3 + x * 0.4, 1.9 + (x % 3) * 1.5, %3 + x * 0.4 + 1, 'Y', 'wavy' FROM c");
        // The recursion starts at 0 and stops once x reaches the limit, so the limit is the row
        // count less one: 19999 gives 20,000 rows. Each arg() call fills the lowest numbered mark
        // that is left, in all its places: limit, group, first depth. The space in "x % 3" keeps
        // that from being taken as a mark.
        db.execute(insert.arg(kBigGroup - 1).arg(QStringLiteral("BENCH")).arg(0));
        // 200 rows at 4000 to 4079.6 m, the same depths as the big group's rows on the page.
        db.execute(insert.arg(199).arg(QStringLiteral("PAGE")).arg(kPageTop));
        // The layer's group 'NONE' is neither of the two filled groups; DrawPage hands their
        // buffers to the drawer itself.
        db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                  "DISPLAY, ANNOTATION_GROUP_ID) VALUES ('BENCH', 'C1', 'T1', 'L', 3, 1, 'Y', 'NONE')"));
        db.execute(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) "
                                  "VALUES ('BENCH', 'C1', 'T1', 1, 6, 'Y')"));
        // Registers the annotation layers before CreateLayerViews builds the views from the rows.
        InstallRtfAnnotationLayers();
        host = std::make_unique<kvbench::BenchHost>(&db);
        doc = std::make_unique<CKelvaneDoc>(*host);
        doc->m_pDatabase = &db;
        doc->m_pProjectSet->m_ID = QStringLiteral("BENCH");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_PRJ_ID = QStringLiteral("BENCH");
        c.m_ID = QStringLiteral("C1");
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        doc->m_units = QStringLiteral("M");
        doc->m_logScale = 240;
        // 10 pixels per metre over 80 m are 800 pixels, and with the 96 of the header they make
        // the image height of 896.
        doc->m_pixelsPerUnit = 10;
        doc->m_headerHeight = 96;
        doc->m_accuracyStep = 0.01;
        doc->m_isVertical = true;
        doc->m_hasAccess = true;
        doc->m_topDepth = kPageTop;
        doc->m_bottomDepth = kPageBase;
        doc->m_trackWidthSum = 6;
        // The filters are set before Open, so each set is opened on the rows just inserted;
        // CreateLayerViews then reads from both.
        CLogTrackSet track(&db);
        track.m_filter = QStringLiteral("ID = 'T1'");
        track.Open();
        CLogLayerSet rows(&db);
        rows.m_filter = QStringLiteral("PRJ_ID = 'BENCH'");
        rows.Open();
        pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->CreateLayerViews(track, rows, 0, 0.0, 0);
        // Needs the call above to have made at least one layer, as front() on an empty list is
        // undefined.
        doc->m_pCurrentLayerView = pane->m_layers.front().get();
        frame.resize(image.size());
    }
    CRTFAnnoBuffer* Buffer(const QString& group) {
        return doc->GetWellCache(QStringLiteral("W1"))->GetPrimaryRtfAnnotationBuffer(group);
    }
};

FrameLog& Log() {
    static FrameLog log;
    return log;
}

// Draws the same page from either group. The group's buffer is loaded once before the loop, so the
// timing covers clearing the image, attaching the drawer and drawing, but no database read.
void DrawPage(benchmark::State& state, const QString& group) {
    FrameLog& log = Log();
    CRTFAnnoBuffer* buffer = log.Buffer(group);
    buffer->LoadWindow(kPageTop, kPageBase, false, true);
    CAnnotations drawer;
    int drawn = 0;
    for (auto _ : state) {
        log.image.fill(Qt::white);
        // Made anew in each pass and gone at its end, before the image is filled again.
        kv::DC dc(&log.image);
        drawer.Attach(&dc, &log.frame, log.doc.get(), buffer);
        drawer.SetOrigin(0, kPageTop, kPageBase);
        drawer.Draw();
        // Both indexes are included, hence the + 1: first 10000 and last 10199 would give 200.
        drawn = drawer.m_nLastDrawn - drawer.m_nFirstDrawn + 1;
    }
    // Beside rows_held this shows how much of the loaded buffer was actually drawn.
    state.counters["rows_drawn"] = drawn;
    state.counters["rows_held"] = buffer->GetCount();
}

void BM_FrameAnnotationsPageOfBigGroup(benchmark::State& state) {
    DrawPage(state, QStringLiteral("BENCH"));
}
void BM_FrameAnnotationsPageOnlyGroup(benchmark::State& state) {
    DrawPage(state, QStringLiteral("PAGE"));
}

BENCHMARK(BM_FrameAnnotationsPageOfBigGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAnnotationsPageOnlyGroup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is made, which reads it on construction. It replaces a value
    // already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
