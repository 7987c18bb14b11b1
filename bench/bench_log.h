#pragma once
// The document host of the log benchmarks: the scratch database, nothing
// else; a vertical metric log of one well at 1:240, a pane with one layer of
// a type, and the benchmarks' main.
#include "app/kelvane_doc.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>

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
