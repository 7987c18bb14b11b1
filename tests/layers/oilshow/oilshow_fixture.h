/*
 * Builds a small well database with one track and one layer of a chosen type, then lets a test add
 * beds and shows, open the pane, draw it and click on it. The constructor creates the tables
 * before any row is written and redirects symbol lookup to a dictionary owned by the fixture; the
 * destructor puts the earlier dictionary back. Rows written by the helpers share the well W1 and
 * the lithology log GEOLOGIST, which is what ties them to the layer. Panes point into the fixture,
 * so they must be destroyed before it.
 */
#pragma once
// A seeded well for the oil show and oil stain layers: the log fixture with
// the program's tables, beds the tests choose and the well's lithology buffer.
#include "annotations/db_dictionary.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/oilshow/install.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/log_fixture.h"
#include "platform/profile.h"
#include "platform/wmf.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace kvtest {

class OilShowFixture {
public:
    explicit OilShowFixture(double type = 17, bool vertical = true) : log(vertical) {
        CreateProgramTables(log.tdb, false);
        InstallOilShowLayers();
        // Paint reports are kept outside the fixture, so they are reset here and again at the end
        // to keep one test's reports out of the next.
        kv::logview::ResetPaintReports();
        log.doc->m_logScale = 240;
        log.doc->m_topDepth = 0;
        // Depths 0 to 50 end at pixel row 596 and so fit the default pane height of 600.
        log.doc->m_bottomDepth = 50;
        log.addTrack(QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("N"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("L"), type, 1});
        // There is no WHERE, but only the first layer exists at this point. Layers a test adds
        // later do not get the lithology log from here.
        exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITH_LOG_ID = 'GEOLOGIST'"));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), home.path());
        // The previous override is kept so that the destructor can restore it.
        oldDict = kv::logview::docx::SetDictionaryOverride(&dict);
    }
    // Runs before the members are destroyed, so the global override never points to a dictionary
    // that is gone.
    ~OilShowFixture() {
        kv::logview::docx::SetDictionaryOverride(oldDict);
        kv::logview::ResetPaintReports();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { log.tdb->execute(sql, p); }
    // Returns one string per row with the fields joined by a bar. A null field becomes empty text,
    // so a track without a group reads "T2|".
    QStringList column(const QString& sql, const QVariantList& p = {}) {
        QStringList out;
        for (const QStringList& r : log.tdb.db().selectTexts(sql, p))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    // An interval with one component (whole bed unless told).
    void bed(double top, double base, const QString& bedding = QStringLiteral("whole bed"),
             const QString& rock = QStringLiteral("ss")) {
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?)"),
             {top, base});
        // The component repeats the depths of its interval, which link the two rows, and makes up
        // 100 percent of the bed.
        exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, ?, 100, 1)"),
             {top, base, rock, bedding});
    }
    // A show row of the bed top .. base.
    void show(double top, double base, double subTop, double subBase, const QString& stain,
              const QVariant& pct = QVariant(), const QString& dead = QString(),
              const QString& bedding = QStringLiteral("whole bed")) {
        // The rock type is fixed to ss, so the bed must have been made with the default rock.
        // Empty stain and dead texts are stored as NULL, not as empty strings.
        exec(QStringLiteral("INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                            "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM, HYDROCARBON_TYPE) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', ?, ?, ?, ?, ?, ?)"),
             {top, base, bedding, subTop, subBase, stain.isEmpty() ? QVariant() : QVariant(stain), pct,
              dead.isEmpty() ? QVariant() : QVariant(dead)});
    }
    QStringList shows() {
        return column(QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM, HYDROCARBON_TYPE "
                                     "FROM KV_LITH_OIL_SHOW ORDER BY SUB_TOP_DEPTH, SUB_BASE_DEPTH"));
    }

    // Loads depths 0 to 100, more than the document shows, before handing the buffer out. The
    // result can be null, so callers have to check it.
    CLithIntervalBuffer* buffer() {
        QString id = QStringLiteral("GEOLOGIST");
        CLithIntervalBuffer* b = log.doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(id);
        if (b)
            b->LoadWindow(0, 100, false, true);
        return b;
    }

    // A repeatable 8 x 8 solid tile under a dictionary key.
    kv::CSymbol* tile(const QString& key, kv::ColorRef color) {
        kv::MetafileRecorder rec;
        rec.selectObject(rec.createBrush(kv::solidBrush(color)));
        rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, color)));
        // The polygon reaches past the 8 x 8 tile on all sides, so the colour covers its edges
        // too.
        const QPoint pts[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
        rec.polygon(pts, 4);
        // Turns the key into a file name: "ss 10%" becomes ss_10p.wmf. Keys that differ only in
        // these characters would share one file.
        const QString f = home.filePath(QStringLiteral("tiles/") + QString(key).replace(' ', '_').replace('%', 'p') +
                                        QStringLiteral(".wmf"));
        QDir().mkpath(QFileInfo(f).path());
        QFile file(f);
        if (file.open(QIODevice::WriteOnly))
            file.write(kv::placeableHeaderBytes(96, 8, 8) + rec.finish());
        file.close();
        auto s = std::make_unique<kv::CSymbol>();
        s->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false, false, kv::kWhite, key,
                         key, QString());
        // Taken before the move empties s. The dictionary owns the symbol, so the pointer lasts
        // only as long as its entry.
        kv::CSymbol* raw = s.get();
        dict.m_symbols[key] = std::move(s);
        return raw;
    }

    std::unique_ptr<CPaneView> pane(int w = 100, int h = 600) {
        auto p = log.makePane(QStringLiteral("T"), w, h);
        // Layers are also given the dictionary directly, after they have been constructed.
        for (auto& l : p->m_layers)
            l->m_pDictionary = &dict;
        return p;
    }
    QImage render(CPaneView& p) { return log.render(p); }
    // The pixel row of a depth (96 + 10 per unit from the window top).
    int y(double depth) const { return 96 + int(std::lround((depth - log.doc->m_topDepth) * 10)); }
    // A double click through the pane's tracking, as the window system sends it.
    void doubleClick(CPaneView& p, int x, int y) {
        // The second press arrives as a double click message instead of another button down, and
        // each press has its own release.
        p.OnLButtonDown(1, x, y);
        p.OnLButtonUp(0, x, y);
        p.OnLButtonDblClk(1, x, y);
        p.OnLButtonUp(0, x, y);
    }

    LogFixture log;
    ScopedUi ui;
    QTemporaryDir home;
    CDBDictionary dict;
    CDBDictionary* oldDict = nullptr;
};

} // namespace kvtest
