/*
 * Seeds a log database with core photo rows, builds a pane over them and renders it to an image
 * whose pixels tests compare. SetUp empties the shared photo cache and writes the quadrant picture
 * before a test adds its group, cores, sections and layer. The default ids tie those rows
 * together, and makePane has to come before render, which draws through the pane. A separate scope
 * object swaps the modal dialog driver and puts the former one back.
 */
#pragma once
// The shared log with one track of core photo layers over 1000 .. 1100 m at
// 10 pixels a metre. Photos are made by the tests.
#include "common/core_photo_cache.h"
#include "layers/core/install.h"
#include "logview/deferred_report.h"
#include "logview/install.h"
#include "platform/sql_text.h"
#include "support/layer_log.h"

#include <QPainter>

#include <cstdlib>

namespace kvtest {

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

class CoreLog : public LayerLog {
protected:
    CoreLog() { trackWidth = 3; }
    void InstallMakers() override {
        // The static's initialiser runs on the first call only, so the makers are installed once
        // per process however many tests run.
        static const bool installed = [] {
            InstallCoreLayers();
            return true;
        }();
        (void)installed;
    }
    void SetUp() override {
        // The cache is shared by the whole process, so photos decoded by an earlier test would
        // otherwise still count in UsedBytes.
        kv::CorePhotoCache::instance().Clear();
        kv::logview::ResetPaintReports();
        LayerLog::SetUp();
        photo = dir.filePath(QStringLiteral("quad.png"));
        // PNG is lossless, so the quadrant colours come back exact and can be counted by equality.
        QuadrantPhoto().save(photo);
        // Pictures at their own pixel size unless a test wants the scaled view.
        kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), 0);
    }
    void TearDown() override {
        LayerLog::TearDown();
        kv::CorePhotoCache::instance().Clear();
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
        // The far edges are stored as top + height and left + width because QRect::bottom() and
        // right() are one less: the default rectangle gives 100 and 200, not 99 and 199. An empty
        // file name falls back to the quadrant photo.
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
        // The settings text is spliced in as raw SQL assignments, so it must carry its own
        // quoting; only the id is bound.
        if (!settings.isEmpty())
            exec(QStringLiteral("UPDATE KV_LOG_LAYER SET ") + settings + QStringLiteral(" WHERE ID = ?"), {id});
    }
    CPaneView& makePane(int w = 300, int h = 1200) { return LayerLog::makePane(w, h); }
    QImage render(int dpi = 96, bool printing = false) {
        QImage img = kv::makeImage(pane->width(), pane->height(), dpi);
        // The printing flag must be on the DC before drawing starts, so this path calls onDraw
        // itself and sets the paint rectangle to the whole image.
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
    // Each channel may differ by at most 39, so a red of 216 matches 255 and 215 does not; alpha
    // is ignored.
    static bool near(QRgb c, QRgb want) {
        return std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
               std::abs(qBlue(c) - qBlue(want)) < 40;
    }
    // The right and bottom edges are excluded: columns 101 to 106 over ten rows cover 50 pixels.
    // The box is clamped to the image, and an empty one counts 0.
    static int count(const QImage& img, QRgb want, int l, int t, int r, int b) {
        int n = 0;
        for (int y = std::max(0, t); y < std::min(b, img.height()); ++y)
            for (int x = std::max(0, l); x < std::min(r, img.width()); ++x)
                n += img.pixel(x, y) == want ? 1 : 0;
        return n;
    }


    QTemporaryDir& dir = settingsDir;
    QString photo;
};

// Runs every doModal of its lifetime through `drive`.
class ModalScope {
public:
    // Keeps the driver that was in force, so nested scopes unwind in reverse order.
    explicit ModalScope(kv::ModalDriver drive) : previous_(kv::setModalDriver(std::move(drive))) {}
    ~ModalScope() { kv::setModalDriver(previous_); }

private:
    kv::ModalDriver previous_;
};

} // namespace kvtest
