#pragma once
// The log of the layer benchmarks: one well ("W1" in project "BENCH",
// configuration "C1", track "T1") on a scratch SQLite database holding every
// table of the program. A benchmark inserts its rows and its KV_LOG_LAYER
// rows, installs its layers, then opens the document and the pane. Others
// build one layer of a type over a log set up in memory.
#include "app/kelvane_doc.h"
#include "bench_db.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

class CDBDictionary;

namespace kvbench {

class BenchHost : public CKelvaneDocHost {
public:
    explicit BenchHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }

private:
    CDynaDatabase* db_;
};

// "WITH RECURSIVE c(x) ..." counting x from 0 to n - 1, to put before an
// INSERT ... SELECT ... FROM c.
inline QString Series(int n) {
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ").arg(n - 1);
}

struct BenchLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CPaneView> pane;
    QImage image;

    // The database with its tables and track T1 of the width given (inches).
    BenchLog(const QString& dsn, int width, int height, double trackWidth)
        : image(width, height, QImage::Format_RGB32) {
        OpenScratchSqlite(db, dir, dsn);
        SetUpDatabase(db, QDir(dir.filePath(QStringLiteral("no-seed"))));
        db.execute(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) "
                                  "VALUES ('BENCH', 'C1', 'T1', 1, ?, 'Y')"),
                   {trackWidth});
    }

    // The document on the log, metric and vertical with a 96-pixel header, at
    // the scale given.
    void OpenDocument(double logScale, double pixelsPerUnit) {
        host = std::make_unique<BenchHost>(&db);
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
        doc->m_logScale = logScale;
        doc->m_pixelsPerUnit = pixelsPerUnit;
        doc->m_headerHeight = 96;
        doc->m_accuracyStep = 0.01;
        doc->m_isVertical = true;
        doc->m_hasAccess = true;
    }

    // The pane over track T1's layers in SEQ_NO order, the size of the image.
    void OpenPane() {
        CLogTrackSet track(&db);
        track.m_filter = QStringLiteral("ID = 'T1'");
        track.Open();
        CLogLayerSet rows(&db);
        rows.m_filter = QStringLiteral("PRJ_ID = 'BENCH'");
        rows.m_sort = QStringLiteral("SEQ_NO");
        rows.Open();
        pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->CreateLayerViews(track, rows, 0, 0.0, 0);
        pane->m_bShowWarnings = false;
    }

    // Draws the page from `top` (a 96-pixel header above it) and moves `top`
    // to the next one, back to 0 where the next would pass `base`.
    void RenderNextPage(double& top, double base) {
        const double page = (image.height() - 96) / doc->m_pixelsPerUnit;
        doc->m_topDepth = top;
        doc->m_bottomDepth = top + page;
        pane->RenderTo(image);
        top += page;
        if (top + page > base)
            top = 0;
    }
};

// A vertical metric log of well W1 at 1:240, ten pixels a unit, over top .. base.
inline void SetUpLog(CKelvaneDoc& doc, CDynaDatabase* db, double top, double base) {
    doc.m_pDatabase = db;
    doc.m_pProjectSet->m_ID = QStringLiteral("BENCH");
    doc.m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
    doc.m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("Y");
    doc.m_pConfigSet->m_HEADER_LENGTH.SetText(QStringLiteral("1"));
    doc.m_units = QStringLiteral("M");
    doc.m_logScale = 240;
    doc.m_pixelsPerUnit = 10;
    doc.m_accuracyStep = 1;
    doc.m_isVertical = true;
    doc.m_topDepth = top;
    doc.m_bottomDepth = base;
}

// A pane of w x h pixels showing one layer built for its type from a layer row.
inline std::unique_ptr<CPaneView> MakeLayerPane(CKelvaneDoc& doc, int type, CLogLayerSet& row, int w, int h,
                                                CDBDictionary* dict) {
    auto pane = std::make_unique<CPaneView>();
    pane->resize(w, h);
    pane->SetLogDocument(&doc);
    pane->m_pTrack->m_ID = QStringLiteral("T");
    pane->m_bShowWarnings = false;
    CLayerView* v = kv::logview::CreateLayerView(type, pane.get(), &doc, row);
    v->m_pTrack = pane->m_pTrack.get();
    v->m_pDictionary = dict;
    pane->m_layers.emplace_back(v);
    pane->m_pActiveLayer = v;
    return pane;
}

// A further layer of a type on a pane made by MakeLayerPane.
inline CLayerView* AddPaneLayer(CPaneView& pane, CKelvaneDoc& doc, int type, CLogLayerSet& row, CDBDictionary* dict) {
    CLayerView* v = kv::logview::CreateLayerView(type, &pane, &doc, row);
    v->m_pTrack = pane.m_pTrack.get();
    v->m_pDictionary = dict;
    pane.m_layers.emplace_back(v);
    return v;
}

// The main of a benchmark program drawing offscreen.
inline int RunOffscreen(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
