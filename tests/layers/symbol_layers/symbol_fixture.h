/*
 * Sets up a small database well and drives symbol layers through a pane without a real window
 * system. Rows go in through SQL helpers and symbols go straight into a dictionary; pane() then
 * gives that dictionary to the layers, render() paints them, and the gesture helpers call the
 * pane's mouse handlers. Tests read the outcome back as text rows or count pixels near a colour.
 * Panes hold a plain pointer to the fixture's dictionary, so a pane has to be destroyed before its
 * fixture.
 */
#pragma once
// A seeded well for the symbol layers: the log fixture with the program's
// tables, one layer of the type a test chooses, beds and bed symbols, free
// symbol rows and library symbols made of solid tiles.
#include "annotations/db_dictionary.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/free_symbols.h"
#include "layers/symbol_layers/install.h"
#include "layers/symbol_layers/user_categories.h"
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

class SymbolFixture {
public:
    // The type is the layer's object type and decides which view class the pane builds. Hooks set
    // here reach beyond this object, so the destructor puts the category asker back.
    explicit SymbolFixture(double type, bool vertical = true) : log(vertical) {
        CreateProgramTables(log.tdb, false);
        InstallSymbolLayers();
        // No modal creation dialog in tests: a user layer without category gets none.
        oldAsker = kv::symlayers::SetCategoryAsker([](CKelvaneDoc*, kv::symlayers::UserSymbolNames&) { return false; });
        // Reports are cleared here and again in the destructor, so that none passes from one
        // fixture to the next.
        kv::logview::ResetPaintReports();
        log.doc->m_logScale = 240;
        log.addTrack(QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("N"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("L"), type, 1});
        // The home directory is a temporary folder, so files a test creates under it disappear
        // with the fixture.
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), home.path());
    }
    ~SymbolFixture() {
        kv::symlayers::SetCategoryAsker(oldAsker);
        kv::logview::ResetPaintReports();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { log.tdb->execute(sql, p); }
    // Joins the columns of a row with a bar, so a row of gn and marks reads "gn|marks" and an
    // empty last column leaves a trailing bar. No rows give an empty list.
    QStringList column(const QString& sql) {
        QStringList out;
        for (const QStringList& r : log.tdb.db().selectTexts(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    // An interval with one whole-bed component.
    void bed(double top, double base, const QString& rock = QStringLiteral("ss")) {
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?)"),
             {top, base});
        exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                            "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', 100, 1)"),
             {top, base, rock});
    }
    // A bed symbol entry with its occurrence texts.
    void bedSymbol(double top, double base, const QString& category, const QString& objType, const QString& xs,
                   const QString& ys, const QString& generic = QStringLiteral("N")) {
        // Top and base are those of the bed, and the rock is fixed to 'ss', so the entry fits a
        // bed() made with the default rock. The symbol's own place is in the texts: "0.42|0.00"
        // with "1010.00,1020.00" is x 0.42, abundance 0, from 1010 to 1020.
        exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, "
                            "DISPLAY_X, DISPLAY_Y, IS_GENERIC) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', "
                            "?, ?, 0, 1, ?, ?, ?)"),
             {top, base, category, objType, xs, ys, generic});
    }
    // Here top and base are the symbol's own depths and no bed is needed. The short form also
    // fills LONG_FORM, and an empty generic is bound as a null value, not as empty text.
    void freeSymbol(double top, double base, double x, const QString& shortForm, const QString& category,
                    int abundance, const QString& restricted = QStringLiteral("n"),
                    const QString& generic = QString()) {
        exec(QStringLiteral("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, "
                            "CATEGORY, ABUNDANCE, BED_RESTRICTED, IS_GENERIC) VALUES ('W1', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {top, base, x, shortForm, shortForm, category, abundance, restricted,
              generic.isEmpty() ? QVariant() : QVariant(generic)});
    }

    // A repeatable 8 x 8 solid tile under a dictionary key.
    kv::CSymbol* tile(const QString& key, kv::ColorRef color, const QString& shortForm = {},
                      const QString& category = {}) {
        kv::MetafileRecorder rec;
        rec.selectObject(rec.createBrush(kv::solidBrush(color)));
        rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, color)));
        // The corners lie outside the 8 x 8 extent on each side, so the colour fills the tile up
        // to its borders.
        const QPoint pts[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
        rec.polygon(pts, 4);
        return addSymbol(key, rec, shortForm, category);
    }
    // A repeatable 8 x 8 symbol of two-pixel lines (recoloured by abundance).
    kv::CSymbol* lines(const QString& key, kv::ColorRef color = kv::kBlack, const QString& shortForm = {},
                       const QString& category = {}) {
        kv::MetafileRecorder rec;
        rec.selectObject(rec.createBrush(kv::nullBrush()));
        rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 2, color)));
        // Three separate strokes leave background between them, unlike the solid tile.
        for (int y : {1, 4, 7}) {
            const QPoint pts[] = {{0, y}, {8, y}};
            rec.polyline(pts, 2);
        }
        return addSymbol(key, rec, shortForm, category);
    }
    // Writes the recording as a metafile under the home folder, with spaces in the key turned to
    // underscores: "trof xlam" becomes tiles/trof_xlam.wmf. The dictionary owns the symbol, so the
    // returned pointer lasts only until the same key is added again or the fixture ends.
    kv::CSymbol* addSymbol(const QString& key, const kv::MetafileRecorder& rec, const QString& shortForm,
                           const QString& category) {
        const QString f = home.filePath(QStringLiteral("tiles/") + QString(key).replace(' ', '_') +
                                        QStringLiteral(".wmf"));
        QDir().mkpath(QFileInfo(f).path());
        QFile file(f);
        if (file.open(QIODevice::WriteOnly))
            file.write(kv::placeableHeaderBytes(96, 8, 8) + rec.finish());
        // Closing flushes the data before the symbol is given the path.
        file.close();
        auto s = std::make_unique<kv::CSymbol>();
        s->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false, false, kv::kWhite,
                         shortForm, shortForm, category);
        // The plain pointer is taken before the move, which leaves s empty.
        kv::CSymbol* raw = s.get();
        dict.m_symbols[key] = std::move(s);
        return raw;
    }

    // A general choice-list row, as the dictionary holds it (lower case).
    void choice(const QString& category, const QString& shortForm, const QString& longForm) {
        if (!dict.m_choices.m_pRows)
            dict.m_choices.m_pRows = new CRowArray;
        auto* row = new CChoiceData;
        row->m_strCategory = category;
        row->m_strShortForm = shortForm;
        row->m_strLongForm = longForm;
        dict.m_choices.m_pRows->push_back(row);
    }

    std::unique_ptr<CPaneView> pane(int w = 100, int h = 600) {
        auto p = log.makePane(QStringLiteral("T"), w, h);
        // The layers get the dictionary before the first paint.
        for (auto& l : p->m_layers)
            l->m_pDictionary = &dict;
        return p;
    }
    QImage render(CPaneView& p) {
        QImage img = log.render(p);
        // With KV_SAVE_IMAGES set, each render is also kept on disk. The counter starts again with
        // every fixture, so a later test overwrites /tmp/sym_1.png.
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/sym_%1.png").arg(++saved));
        return img;
    }
    // The pixel row of a depth (96 + 10 per unit from the window top).
    int y(double depth) const { return 96 + int(std::lround((depth - log.doc->m_topDepth) * 10)); }

    // Mouse gestures through the pane's tracking.
    void click(CPaneView& p, int x, int y, int flags = 0) {
        // Bit 1 says the left button is held; it is set on press and moves and missing on release.
        // Other flags, such as a modifier key, go with both.
        p.OnLButtonDown(1 | flags, x, y);
        p.OnLButtonUp(flags, x, y);
        // Work the tracker has put off is carried out now, so a test can check the result right
        // after the click.
        p.m_mouseLeft.FlushPending();
    }
    // The pointer first goes half way along y and only then across: from (10, 100) to (50, 200)
    // the moves are (10, 150) and (50, 200).
    void drag(CPaneView& p, int x0, int y0, int x1, int y1, int flags = 0) {
        p.OnLButtonDown(1 | flags, x0, y0);
        p.OnMouseMove(1 | flags, x0, (y0 + y1) / 2);
        p.OnMouseMove(1 | flags, x1, y1);
        p.OnLButtonUp(flags, x1, y1);
    }
    // Moves the window to a new top (100 units tall) and paints: the layer reloads.
    void scrollTo(CPaneView& p, double top) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + 100;
        render(p);
    }
    void doubleClick(CPaneView& p, int x, int y) {
        // A second press arrives as a double click message after a complete first click, the order
        // in which Windows sends them.
        p.OnLButtonDown(1, x, y);
        p.OnLButtonUp(0, x, y);
        p.OnLButtonDblClk(1, x, y);
        p.OnLButtonUp(0, x, y);
    }

    // Members are destroyed from the last to the first, so the symbols in dict go before the
    // folder with their files, and both before the log.
    LogFixture log;
    ScopedUi ui;
    QTemporaryDir home;
    CDBDictionary dict;
    int saved = 0;
    kv::symlayers::CategoryAsker oldAsker;
};

// The rows of a second read of a table that the first did not hold.
inline QStringList ChangedRows(const QStringList& before, const QStringList& after) {
    QStringList out;
    // Rows are compared as whole texts: {a, b} then {a, c} gives {c}. A deleted row does not show,
    // nor does an added one that equals an earlier row.
    for (const QString& r : after)
        if (!before.contains(r))
            out << r;
    return out;
}

// Each channel may differ by up to tol, the limit included, and alpha is ignored. The channels are
// read through each type's own accessors, so their byte order does not matter.
inline bool Near(QRgb c, kv::ColorRef want, int tol = 40) {
    return std::abs(qRed(c) - kv::GetRValue(want)) <= tol && std::abs(qGreen(c) - kv::GetGValue(want)) <= tol &&
           std::abs(qBlue(c) - kv::GetBValue(want)) <= tol;
}
// The rectangle is clipped to the image, so one wholly outside counts 0. QRect's right and bottom
// are inclusive, hence the <= in both loops.
inline int CountNear(const QImage& img, const QRect& r, kv::ColorRef want, int tol = 40) {
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
            n += Near(img.pixel(x, y), want, tol) ? 1 : 0;
    return n;
}

} // namespace kvtest
