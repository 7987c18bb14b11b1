#pragma once
// A log on a database with every table of the program: one track of core
// record layers over the window 1000 .. 1100 m at 10 pixels a metre below a
// one-inch header, so depth d lies on pixel row dpi + 10 (d - 1000); a small
// colour table.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "layers/core_records/core_record_views.h"
#include "layers/core_records/install.h"
#include "logview/doc_access.h"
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

#include <iterator>
#include <memory>

namespace kvtest {

class CoreRecordsHost : public CKelvaneDocHost {
public:
    explicit CoreRecordsHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }
    QString UserId() override { return QStringLiteral("GEOLOGIST"); }

private:
    CDynaDatabase* db_;
};

class CoreLog : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool installed = [] {
            InstallCoreRecordLayers();
            return true;
        }();
        (void)installed;
        kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
        CreateProgramTables(tdb, false);
        host = std::make_unique<CoreRecordsHost>(&tdb.db());
        auto seam = std::make_unique<RecordingUi>();
        rui = seam.get();
        oldUi = kv::setInteraction(std::move(seam));
        const struct {
            int id;
            const char* name;
            int r, g, b;
        } colors[] = {{7, "white", 255, 255, 255}, {8, "black", 0, 0, 0}, {1, "red", 255, 0, 0},
                      {3, "blue", 0, 0, 255},      {17, "dark red", 128, 0, 0}};
        for (auto it = std::rbegin(colors); it != std::rend(colors); ++it) {
            auto* row = new CColorTypeData;
            row->m_strId.SetText(QString::number(it->id));
            row->m_strName = QString::fromLatin1(it->name);
            row->m_strRed.SetText(QString::number(it->r));
            row->m_strGreen.SetText(QString::number(it->g));
            row->m_strBlue.SetText(QString::number(it->b));
            dictionary.m_colors.InsertAt(0, row);
        }
        oldDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);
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
        doc->m_topDepth = 1000;
        doc->m_bottomDepth = 1100;
        doc->m_pixelsPerUnit = 10;
        doc->m_headerHeight = 96;
        doc->m_accuracyStep = 0.01;
        doc->m_logScale = 240;
        doc->m_depthMode = 2;
        exec(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')"));
        exec(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY, "
                            "ACTIVE_LAYER_ID, LEFT_BORDER, RIGHT_BORDER, SHOW_HEADER_BORDER) "
                            "VALUES ('LOG A', 'C1', 'T1', 1, 1, 'Y', 'L1', 'N', 'N', 'N')"));
    }
    void TearDown() override {
        pane.reset();
        doc.reset();
        kv::logview::docx::SetDictionaryOverride(oldDictionary);
        kv::setModalDriver({});
        kv::setInteraction(std::move(oldUi));
        kv::setProfilePath(QString());
    }

    void exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(sql, params)) {
            QString v = r.value(0);
            if (const std::optional<double> d = kv::parseNumber(v))
                v = kv::numberText(*d);
            out << v;
        }
        return out;
    }
    void addLayer(double type, const QString& settings = {}, const QString& id = QStringLiteral("L1")) {
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                            "DISPLAY) VALUES ('LOG A', 'C1', 'T1', ?, ?, 1, 'Y')"),
             {id, type});
        if (!settings.isEmpty())
            exec(QStringLiteral("UPDATE KV_LOG_LAYER SET ") + settings + QStringLiteral(" WHERE ID = ?"), {id});
    }
    CPaneView& makePane(int w = 120, int h = 1200) {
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
    View* layer(int i = 0) {
        return pane && int(pane->m_layers.size()) > i ? dynamic_cast<View*>(pane->m_layers.at(size_t(i)).get()) : nullptr;
    }
    QImage render(int dpi = 96) {
        QImage img = kv::makeImage(pane->width(), pane->height(), dpi);
        pane->RenderTo(img);
        return img;
    }
    static int row(double depth, int dpi = 96) { return int(dpi + 10 * (depth - 1000)); }
    static bool dark(const QImage& img, int x, int y) {
        const QRgb c = img.pixel(x, y);
        return qRed(c) + qGreen(c) + qBlue(c) < 3 * 128;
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
    std::unique_ptr<CoreRecordsHost> host;
    RecordingUi* rui = nullptr;
    std::unique_ptr<kv::Interaction> oldUi;
    CDBDictionary dictionary;
    CDBDictionary* oldDictionary = nullptr;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CLogTrackSet> trackSet;
    std::unique_ptr<CLogLayerSet> layerSet;
    std::unique_ptr<CPaneView> pane;
};

} // namespace kvtest
