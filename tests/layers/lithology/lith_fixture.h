/*
 * Seeds a test well and turns its painted lithology column into an image whose pixels can be
 * counted. Rows go through exec into the program's tables, while tile and contactFile write
 * metafiles below a temporary home folder that the constructor enters in the profile. The tests
 * seed first, then pane builds a pane whose layers draw from the fixture's own dictionary, and
 * render paints it. IsDark and DarkIn read the result, with y turning a depth into a pixel row.
 */
#pragma once
// A seeded well for the lithology layers: the log fixture of the pane tests
// with the program's tables, lithology rows the tests choose, and library
// symbols the tests build (solid or striped tiles, contact outlines).
#include "annotations/db_dictionary.h"
#include "layers/lithology/install.h"
#include "logview/deferred_report.h"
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
#include <vector>

namespace kvtest {

// A placeable metafile of w x h units at 96 units per inch holding one polygon.
inline QByteArray PolygonMetafile(int w, int h, const std::vector<QPoint>& pts,
                                  kv::ColorRef color = kv::kBlack) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(color)));
    // The outline has the fill's colour and is inked too, so a shape reaches slightly past its
    // corner points.
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, color)));
    rec.polygon(pts.data(), int(pts.size()));
    return kv::placeableHeaderBytes(96, w, h) + rec.finish();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool IsDark(const QImage& img, int x, int y) {
    // Points outside the image count as light, so DarkIn may be given a box that runs over the
    // edge.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    // Black counts as dark, while the greys of 150 and 160 that tests give to a second rock count
    // as light.
    return qGray(img.pixel(x, y)) < 100;
}
// x1 and y1 are excluded: a box from 0, y to 100, y + 1 is one row and yields at most 100.
inline int DarkIn(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += IsDark(img, x, y) ? 1 : 0;
    return n;
}

class LithFixture {
public:
    explicit LithFixture(double type = 12) {
        CreateProgramTables(log.tdb, false);
        kv::lithology::InstallLithologyLayers();
        // Paint reports outlive a fixture, so they are cleared here and in the destructor to keep
        // one test's messages out of the next.
        kv::logview::ResetPaintReports();
        log.doc->m_logScale = 240;
        // With the lines off, dark pixels come from patterns and symbols alone. A test may switch
        // this between two renders of the same pane.
        log.doc->m_showBeddingLines = false;
        log.doc->m_showAccessories = true;
        log.addTrack(QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("N"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("L"), type, 1});
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), home.path());
    }
    ~LithFixture() { kv::logview::ResetPaintReports(); }

    void exec(const QString& sql, const QVariantList& p = {}) { log.tdb->execute(sql, p); }

    // An interval with one whole-bed component.
    void bed(double top, double base, const QString& rock, const QString& modifier = {},
             const QString& baseContact = {}, const QString& noData = {},
             const QString& sampleQual = {}, const QString& log_ = QStringLiteral("GEOLOGIST")) {
        interval(top, base, noData, sampleQual, log_);
        // A null rock leaves the interval without a component, as a no-data bed needs. An empty
        // string that is not null would still insert one.
        if (!rock.isNull())
            component(top, base, rock, modifier, QStringLiteral("whole bed"), 100, baseContact, log_);
    }
    void interval(double top, double base, const QString& noData = {}, const QString& sampleQual = {},
                  const QString& log_ = QStringLiteral("GEOLOGIST")) {
        // Empty texts are bound as SQL NULL, not as empty strings.
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "NO_DATA_DESC, SAMPLE_QUAL) VALUES ('W1', ?, ?, ?, ?, ?)"),
             {log_, top, base, noData.isEmpty() ? QVariant() : QVariant(noData),
              sampleQual.isEmpty() ? QVariant() : QVariant(sampleQual)});
    }
    void component(double top, double base, const QString& rock, const QString& modifier,
                   const QString& bedding, double pct, const QString& baseContact = {},
                   const QString& log_ = QStringLiteral("GEOLOGIST")) {
        exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, ROCK_MODIFIER, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO, "
                            "BASE_BEDDING_CONTACT) VALUES ('W1', ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
             {log_, top, base, rock, modifier.isEmpty() ? QVariant() : QVariant(modifier), bedding, pct,
              baseContact.isEmpty() ? QVariant() : QVariant(baseContact)});
    }
    // The percentages are the secondary rock's share of the width, measured from the right. In a
    // pane 100 pixels wide, 20 and 60 put the boundary near x = 80 at the top and x = 40 at the
    // base. The tests pair this row with a bed of the same depths whose noData is "IB", in either
    // case.
    void interbed(double top, double base, const QString& main, const QString& sec, double topPct,
                  double basePct, const QString& bedding = {}) {
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, "
                            "SEC_LITHOLOGY, TOP_PERCENT, BASE_PERCENT, BEDDING_TYPE) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, ?, ?, ?, ?)"),
             {top, base, main, sec, topPct, basePct, bedding.isEmpty() ? QVariant() : QVariant(bedding)});
    }
    void accessory(double top, double base, const QString& rock, const QString& category,
                   const QString& objType, double pct) {
        // Log and bedding type are fixed to what bed writes by default; callers repeat the bed's
        // depths and rock.
        exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, "
                            "IS_GENERIC) VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', ?, ?, ?, 1, 'N')"),
             {top, base, rock, category, objType, pct});
    }

    // A repeatable 8 x 8 pixel tile: solid, or with its top `stripe` rows inked.
    kv::CSymbol* tile(const QString& key, kv::ColorRef color, int stripe = 8) {
        const QString f = home.filePath(QStringLiteral("tiles/") + QString(key).replace(' ', '_') +
                                        QStringLiteral(".wmf"));
        // The corners at -1 and 10 push the side and top outlines off the tile, leaving no light
        // seam between repeats. The lower outline adds a row: stripe 4 inks rows 0 to 4 and leaves
        // 5 to 7 white.
        WriteBytes(f, PolygonMetafile(8, 8, {{-1, -1}, {10, -1}, {10, stripe}, {-1, stripe}}, color));
        auto s = std::make_unique<kv::CSymbol>();
        s->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false, false,
                         kv::kWhite, {}, {}, {});
        // The dictionary owns the symbol after the move; the returned pointer only lets a test
        // inspect it. A second tile with the same key replaces the first.
        kv::CSymbol* raw = s.get();
        dict.m_symbols[key] = std::move(s);
        return raw;
    }
    // A contact outline in the symbol folders: 20 x 10 units, flat top with a pocket.
    void contactFile(const QString& file) {
        // The edge lies at 2 and dips to 6 at x = 10, with ink from there down to 10.
        const QByteArray wmf = PolygonMetafile(20, 10, {{0, 2}, {8, 2}, {10, 6}, {12, 2}, {20, 2}, {20, 10}, {0, 10}});
        WriteBytes(home.filePath(QStringLiteral("symbol/") + file), wmf);
        WriteBytes(home.filePath(QStringLiteral("symbolm/") + file), wmf);
    }

    std::unique_ptr<CPaneView> pane(int w = 100, int h = 600) {
        auto p = log.makePane(QStringLiteral("T"), w, h);
        // The layers keep the address of dict, so a pane must not be painted after its fixture is
        // gone.
        for (auto& l : p->m_layers)
            l->m_pDictionary = &dict;
        return p;
    }
    QImage render(CPaneView& p) {
        QImage img = log.render(p);
        // Numbering restarts at 1 with each fixture, so later tests overwrite the pictures of
        // earlier ones.
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/lith_%1.png").arg(++saved));
        return img;
    }
    // The pixel row of a depth in the fixture's window (96 + 10 per unit).
    int y(double depth) const { return 96 + int(std::lround((depth - log.doc->m_topDepth) * 10)); }

    LogFixture log;
    ScopedUi ui;
    QTemporaryDir home;
    CDBDictionary dict;
    int saved = 0;
};

} // namespace kvtest
