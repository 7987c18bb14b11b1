#pragma once
// A metric vertical log "LOG A" (configuration C1) of well W1 on a database
// with every table of the program, a recording interaction seam and settings
// in a folder of their own, and track T1. Layers are rows
// added with addLayer() and shown by makePane(). Depth d lies on pixel row
// dpi + pixelsPerUnit (d - top) below the one-inch header. Fixtures of layer
// kinds set the window in their constructor and install their makers in
// InstallMakers().
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "logview/pane_view.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QImage>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace kvtest {

class LayerLogHost : public CKelvaneDocHost {
public:
    explicit LayerLogHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }
    QString UserId() override { return QStringLiteral("GEOLOGIST"); }
    bool UsesRatioScales() override { return ratioScales; }
    kv::MainFrame* MainFrame() override { return mainFrame; }
    bool ratioScales = true;
    kv::MainFrame* mainFrame = nullptr; // not owned

private:
    CDynaDatabase* db_;
};

class LayerLog : public ::testing::Test {
protected:
    // The window and the track; fixtures change them in their constructor.
    double top = 1000, base = 1100, pixelsPerUnit = 10;
    int trackWidth = 1;

    // Registers the makers of the layers under test (once per program).
    virtual void InstallMakers() {}

    void SetUp() override {
        InstallMakers();
        kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
        CreateProgramTables(tdb, false);
        host = std::make_unique<LayerLogHost>(&tdb.db());
        auto seam = std::make_unique<RecordingUi>();
        rui = seam.get();
        oldUi = kv::setInteraction(std::move(seam));
        doc = std::make_unique<CKelvaneDoc>(*host);
        doc->m_pDatabase = &tdb.db();
        doc->m_userId = QStringLiteral("GEOLOGIST");
        if (!doc->m_pProjectSet)
            doc->m_pProjectSet = new CProjectSet(&tdb.db());
        if (!doc->m_pConfigSet)
            doc->m_pConfigSet = new CLogConfigSet(&tdb.db());
        doc->m_pProjectSet->m_ID = QStringLiteral("LOG A");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_pProjectSet->m_MEASURE_UNITS = QStringLiteral("M");
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_PRJ_ID = QStringLiteral("LOG A");
        c.m_ID = QStringLiteral("C1");
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        doc->m_isVertical = true;
        doc->m_hasAccess = true;
        doc->m_units = QStringLiteral("M");
        doc->m_topDepth = top;
        doc->m_bottomDepth = base;
        doc->m_pixelsPerUnit = pixelsPerUnit;
        doc->m_headerHeight = 96;
        doc->m_accuracyStep = 0.01;
        doc->m_logScale = 240;
        doc->m_depthMode = 2;
        // The user may see every well (layers of correlated wells are checked).
        exec(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')"));
        exec(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY, "
                            "ACTIVE_LAYER_ID, LEFT_BORDER, RIGHT_BORDER, SHOW_HEADER_BORDER) "
                            "VALUES ('LOG A', 'C1', 'T1', 1, ?, 'Y', 'L1', 'N', 'N', 'N')"),
             {trackWidth});
    }
    void TearDown() override {
        pane.reset();
        doc.reset();
        kv::setModalDriver({});
        kv::setInteraction(std::move(oldUi));
        kv::setProfilePath(QString());
    }

    void exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    // Rows as texts, numbers in their shortest form (the engines print them differently).
    std::vector<QStringList> rows(const QString& sql, const QVariantList& params = {}) {
        std::vector<QStringList> out = tdb->selectTexts(sql, params);
        for (QStringList& r : out)
            for (QString& v : r)
                if (const std::optional<double> d = kv::parseNumber(v))
                    v = kv::numberText(*d);
        return out;
    }
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        for (const QStringList& row : rows(sql, params))
            out << row.value(0);
        return out;
    }
    // A layer of `type` in the track; `settings` are further "COL = value" assignments.
    void addLayer(double type, const QString& settings = {}, const QString& id = QStringLiteral("L1")) {
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                            "DISPLAY) VALUES ('LOG A', 'C1', 'T1', ?, ?, 1, 'Y')"),
             {id, type});
        if (!settings.isEmpty())
            exec(QStringLiteral("UPDATE KV_LOG_LAYER SET ") + settings + QStringLiteral(" WHERE ID = ?"), {id});
    }
    CPaneView& makePane(int w = 100, int h = 600) {
        trackSet = std::make_unique<CLogTrackSet>(&tdb.db());
        trackSet->m_filter = QStringLiteral("ID = 'T1'");
        trackSet->Open();
        layerSet = std::make_unique<CLogLayerSet>(&tdb.db());
        layerSet->m_filter = QStringLiteral("PRJ_ID = 'LOG A' AND LOG_CONFIG_ID = 'C1'");
        layerSet->m_sort = QStringLiteral("TRACK_ID, SEQ_NO");
        layerSet->Open();
        pane = std::make_unique<CPaneView>();
        pane->resize(w, h);
        pane->SetLogDocument(doc.get());
        pane->CreateLayerViews(*trackSet, *layerSet, 0, 0.0, 0);
        return *pane;
    }
    template <class View>
    View* layer() {
        return pane && !pane->m_layers.empty() ? dynamic_cast<View*>(pane->m_layers.front().get()) : nullptr;
    }
    QImage render(int dpi = 96) {
        QImage img = kv::makeImage(pane->width(), pane->height(), dpi);
        pane->RenderTo(img);
        return img;
    }
    // The header is one inch: 96 pixels on the screen, more on finer devices.
    int row(double depth, int dpi = 96) const { return int(dpi + pixelsPerUnit * (depth - top)); }
    static bool dark(const QImage& img, int x, int y) {
        const QRgb c = img.pixel(x, y);
        return qRed(c) + qGreen(c) + qBlue(c) < 3 * 128;
    }
    static int darkInRow(const QImage& img, int y, int x0 = 0, int x1 = -1) {
        if (x1 < 0)
            x1 = img.width();
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += dark(img, x, y) ? 1 : 0;
        return n;
    }
    static int inkInRect(const QImage& img, int l, int t, int r, int b) {
        int n = 0;
        for (int y = std::max(0, t); y < std::min(b, img.height()); ++y)
            for (int x = std::max(0, l); x < std::min(r, img.width()); ++x)
                n += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    }

    QTemporaryDir settingsDir;
    TestDatabase tdb;
    std::unique_ptr<LayerLogHost> host;
    RecordingUi* rui = nullptr;
    std::unique_ptr<kv::Interaction> oldUi;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CLogTrackSet> trackSet;
    std::unique_ptr<CLogLayerSet> layerSet;
    std::unique_ptr<CPaneView> pane;
};

} // namespace kvtest
