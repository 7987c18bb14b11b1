#pragma once
// A metric log on a database with every table: one track of core photo layers
// over 1000 .. 1100 m at 10 pixels a metre below a one-inch header, so depth
// d lies on pixel row dpi + 10 (d - 1000). Photos are made by the tests.
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/core_photo_cache.h"
#include "layers/core/install.h"
#include "logview/deferred_report.h"
#include "logview/install.h"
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
#include <QPainter>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

class CoreHost : public CKelvaneDocHost {
public:
    explicit CoreHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }
    QString UserId() override { return QStringLiteral("GEOLOGIST"); }

private:
    CDynaDatabase* db_;
};

// The test photo: 200 x 100 pixels in four quadrants, red top-left, green
// top-right, blue bottom-left, yellow bottom-right.
inline QImage QuadrantPhoto() {
    QImage img(200, 100, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 100, 50, QColor(255, 0, 0));
    p.fillRect(100, 0, 100, 50, QColor(0, 255, 0));
    p.fillRect(0, 50, 100, 50, QColor(0, 0, 255));
    p.fillRect(100, 50, 100, 50, QColor(255, 255, 0));
    return img;
}

class CoreLog : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool installed = [] {
            InstallCoreLayers();
            return true;
        }();
        (void)installed;
        kv::CorePhotoCache::instance().Clear();
        kv::logview::ResetPaintReports();
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        CreateProgramTables(tdb, false);
        host = std::make_unique<CoreHost>(&tdb.db());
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
                            "VALUES ('LOG A', 'C1', 'T1', 1, 3, 'Y', 'L1', 'N', 'N', 'N')"));
        photo = dir.filePath(QStringLiteral("quad.png"));
        QuadrantPhoto().save(photo);
        // Pictures at their own pixel size unless a test wants the scaled view.
        kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), 0);
    }
    void TearDown() override {
        pane.reset();
        doc.reset();
        kv::setInteraction(std::move(oldUi));
        kv::setProfilePath(QString());
        kv::CorePhotoCache::instance().Clear();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    std::vector<QStringList> rows(const QString& sql) {
        std::vector<QStringList> out = tdb->selectTexts(sql);
        for (QStringList& r : out)
            for (QString& v : r)
                if (const std::optional<double> d = kv::parseNumber(v))
                    v = kv::numberText(*d);
        return out;
    }
    void addGroup(const QString& id = QStringLiteral("G1"), const QString& uwi = QStringLiteral("W1"),
                  QVariant lostColor = {}) {
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID, LOSTCORECLR) VALUES (?, ?, ?)"),
             {uwi, id, lostColor});
    }
    void addCore(const QString& id, double top, double base, const QString& file, QVariant scale = {},
                 const QString& group = QStringLiteral("G1"), const QString& uwi = QStringLiteral("W1")) {
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, "
                            "RECOVERED, SCALE_PCT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {uwi, group, id, file, top, base, base - top, scale});
    }
    // A section over the whole photo unless a rectangle is given.
    void addSection(const QString& core, double top, double base, int orient = 0,
                    const QString& type = QStringLiteral("Core"), int box = 0, QRect pic = QRect(0, 0, 200, 100),
                    int topLock = 0, int baseLock = 0, const QString& file = {},
                    const QString& group = QStringLiteral("G1"), const QString& uwi = QStringLiteral("W1")) {
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, GRAPHIC_FILE, "
                            "TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT, PIC_BOTTOM, PIC_RIGHT, BOX_ID, ORIENT, TYPE, "
                            "TOP_LOCK, BASE_LOCK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {uwi, group, core, file.isEmpty() ? photo : file, top, base, pic.top(), pic.left(),
              pic.top() + pic.height(), pic.left() + pic.width(), box, orient, type, topLock, baseLock});
    }
    void addLayer(int type, const QString& settings = {}, const QString& id = QStringLiteral("L1")) {
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                            "DISPLAY, CORE_ANALYSIS_GROUP_ID) VALUES ('LOG A', 'C1', 'T1', ?, ?, 1, 'Y', 'G1')"),
             {id, type});
        if (!settings.isEmpty())
            exec(QStringLiteral("UPDATE KV_LOG_LAYER SET ") + settings + QStringLiteral(" WHERE ID = ?"), {id});
    }
    CPaneView& makePane(int w = 300, int h = 1200) {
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
    QImage render(int dpi = 96, bool printing = false) {
        QImage img = kv::makeImage(pane->width(), pane->height(), dpi);
        if (printing) {
            img.fill(Qt::white);
            kv::DC dc(&img);
            dc.setPrinting(true);
            pane->m_rcPaint = kv::Rect(0, 0, img.width(), img.height());
            pane->onDraw(dc);
        } else {
            pane->RenderTo(img);
        }
        return img;
    }
    static int row(double depth, int dpi = 96) { return int(dpi + 10 * (depth - 1000)); }
    static bool near(QRgb c, QRgb want) {
        return std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
               std::abs(qBlue(c) - qBlue(want)) < 40;
    }
    static int count(const QImage& img, QRgb want, int l, int t, int r, int b) {
        int n = 0;
        for (int y = std::max(0, t); y < std::min(b, img.height()); ++y)
            for (int x = std::max(0, l); x < std::min(r, img.width()); ++x)
                n += img.pixel(x, y) == want ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QString photo;
    TestDatabase tdb;
    std::unique_ptr<CoreHost> host;
    RecordingUi* rui = nullptr;
    std::unique_ptr<kv::Interaction> oldUi;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CLogTrackSet> trackSet;
    std::unique_ptr<CLogLayerSet> layerSet;
    std::unique_ptr<CPaneView> pane;
};

// Runs every doModal of its lifetime through `drive`.
class ModalScope {
public:
    explicit ModalScope(kv::ModalDriver drive) : previous_(kv::setModalDriver(std::move(drive))) {}
    ~ModalScope() { kv::setModalDriver(previous_); }

private:
    kv::ModalDriver previous_;
};

} // namespace kvtest
