/*
 * Finds the character format for a text of the log and turns formats into device fonts. Both
 * getters go through lookup, which asks the connection's cache, then the well's row, then the
 * system row, and keeps the built-in format when neither row exists. The caches sit in one static
 * table keyed by the connection's address. FontFromFormat is a separate step that takes whatever
 * format it is handed.
 */
#include "logview/layer_fonts.h"

#include "common/device_units.h"
#include "logview/deferred_report.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"

#include <QHash>


namespace kv::logview {

namespace {
struct FontCache {
    unsigned long long opening = 0;
    QHash<QString, RichCharFormat> formats;
};
QHash<const void*, FontCache>& allCaches() {
    static QHash<const void*, FontCache> all;
    return all;
}
// A connection opened again, or another one at the same address, reads afresh.
QHash<QString, RichCharFormat>& cacheFor(CDynaDatabase* db) {
    FontCache& c = allCaches()[db];
    const unsigned long long opening = db ? db->openSerial() : 0;
    // A null connection has its own entry with serial 0, so built-in formats are cached for it as
    // well.
    if (c.opening != opening) {
        c.opening = opening;
        c.formats.clear();
    }
    return c.formats;
}
int g_reads = 0;

// Reads one row; false when none. Throws kv::DbError.
bool readRow(CDynaDatabase* db, const QString& uwi, const QString& type, RichCharFormat& cf) {
    // Counted before the query runs, so failed and empty reads count too; a lookup that goes on to
    // the system row adds two.
    ++g_reads;
    CRichFontSet set(db);
    set.m_filter = QStringLiteral("UWI = %1 AND TYPE =%2").arg(sqlQuote(uwi), sqlQuote(type));
    if (!set.Open())
        return false;
    const bool found = !set.IsEOF();
    if (found)
        set.GetCharFormat(cf);
    set.Close();
    return found;
}
} // namespace

RichCharFormat DefaultLayerFontFormat(const QString& type) {
    RichCharFormat cf;
    cf.size = kRichCharFormatSize;
    cf.mask = 0xE800001F;
    cf.effects = 0;
    // Heights are twentieths of a point, which FontFromFormat divides by 20: 180 is 9 points, 200
    // is 10, 220 is 11 and 240 is 12.
    cf.height = 180;
    cf.textColor = 0;
    cf.faceName = QStringLiteral("Arial");
    if (type == QLatin1String(kFormTopFont)) {
        cf.effects |= cfe::Bold | cfe::Italic;
        cf.height = 200;
    } else if (type == QLatin1String(kDirSurveyFont) || type == QLatin1String(kBitFont)) {
        cf.effects |= cfe::Bold;
    } else if (type == QLatin1String(kTrackFont)) {
        cf.effects |= cfe::Bold;
        cf.height = 240;
    } else if (type == QLatin1String(kDepthFont)) {
        cf.effects |= cfe::Bold;
        cf.height = 220;
    }
    return cf;
}

RichCharFormat DefaultTrackFontFormat() {
    RichCharFormat cf;
    cf.size = kRichCharFormatSize;
    cf.mask = 0xE800001F;
    cf.height = 240;
    cf.textColor = 0;
    cf.charSet = 1; // DEFAULT_CHARSET
    cf.faceName = QStringLiteral("Arial");
    return cf;
}

static RichCharFormat lookup(CDynaDatabase* db, const QString& cacheKey,
                             const QString& uwi, const QString& type, const QString& fallbackUwi,
                             const RichCharFormat& builtIn) {
    auto& cache = cacheFor(db);
    auto it = cache.constFind(cacheKey);
    if (it != cache.constEnd())
        return *it;
    RichCharFormat cf = builtIn;
    if (db && db->isOpen()) {
        try {
            RichCharFormat row;
            // The fallback row is read just when the well has none. Reading into row instead of cf
            // keeps the built-in format whole if a query throws.
            if (readRow(db, uwi, type, row) || readRow(db, fallbackUwi, type, row))
                cf = row;
        } catch (const DbError& e) {
            ReportAfterPaint(e.text(), e.state(), mb::Ok | mb::IconError);
        }
    }
    // Stored after an error too, so a failing table is reported once per key and not again at each
    // paint.
    cache.insert(cacheKey, cf);
    return cf;
}

RichCharFormat GetLayerFontFormat(CDynaDatabase* db, const QString& uwi, const QString& type,
                                  bool metric) {
    const QString sys = metric ? QStringLiteral("SYSTEM (M)") : QStringLiteral("SYSTEM (I)");
    // The system name is part of the key because metric and imperial logs can get different rows
    // for the same well and type.
    return lookup(db, QStringLiteral("L|%1|%2|%3").arg(sys, uwi, type), uwi, type, sys,
                  DefaultLayerFontFormat(type));
}

RichCharFormat GetTrackFontFormat(CDynaDatabase* db, const QString& uwi) {
    return lookup(db, QStringLiteral("T|%1").arg(uwi), uwi, QString::fromLatin1(kTrackFont),
                  QStringLiteral("SYSTEM"), DefaultTrackFontFormat());
}

void InvalidateLayerFonts(CDynaDatabase* db) {
    if (db)
        allCaches().remove(db);
    else
        allCaches().clear();
}

int LayerFontReads() {
    return g_reads;
}

Font FontFromFormat(const DC* dc, const RichCharFormat& cf, int pointSize, int escapement,
                    int orientation) {
    // A negative pointSize takes the format's own size. The halving below is in whole points: a
    // height of 180 gives 9 high and 4 wide.
    const int s = pointSize < 0 ? cf.height / 20 : pointSize;
    Font f = CreateLogFont(ScreenFontPixels(dc, s, 'y'), ScreenFontPixels(dc, s / 2, 'x'),
                           escapement, orientation, (cf.effects & cfe::Bold) ? 700 : 400,
                           (cf.effects & cfe::Italic) != 0, (cf.effects & cfe::Underline) != 0,
                           cf.faceName.isEmpty() ? QStringLiteral("Arial") : cf.faceName);
    f.strikeOut = (cf.effects & cfe::StrikeOut) != 0;
    return f;
}

} // namespace kv::logview
