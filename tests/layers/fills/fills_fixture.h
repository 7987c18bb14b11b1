/*
 * Writes rows straight into the test log's database, normally before a test builds the pane that
 * loads them. Values are bound rather than pasted into the SQL, so IDs with quotes are stored
 * unchanged. Reads come back as rows of text, and rendered pixels as the same colour type the fill
 * types are seeded with, so both compare directly.
 */
#pragma once
// The lithology fixture with the fill layers installed and small seeding
// helpers for fill types, fills, percent rows, detailed beds and samples.
#include "layers/fills/install.h"
#include "layers/lithology/lith_fixture.h"

namespace kvtest {

class FillsFixture : public LithFixture {
public:
    explicit FillsFixture(double type) : LithFixture(type) {
        InstallFillLayers();
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), QStringLiteral("0"));
    }
    // A column name cannot be bound, so it is pasted in. Without a WHERE clause every layer row
    // changes: add further layers afterwards.
    void layerColumn(const QString& column, const QVariant& v) {
        exec(QStringLiteral("UPDATE KV_LOG_LAYER SET %1 = ?").arg(column), {v});
    }
    // An empty long name, pattern or gradient is stored as NULL, not as empty text.
    void fillType(const QString& group, const QString& id, kv::ColorRef bg, const QString& pattern = {},
                  const QString& gradient = {}, const QString& longName = QStringLiteral("Long"),
                  kv::ColorRef fg = kv::kBlack) {
        exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                            "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, "
                            "PATTERN, GRADIENT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {group, id, longName.isEmpty() ? QVariant() : QVariant(longName), kv::GetRValue(bg), kv::GetGValue(bg),
              kv::GetBValue(bg), kv::GetRValue(fg), kv::GetGValue(fg), kv::GetBValue(fg),
              pattern.isEmpty() ? QVariant() : QVariant(pattern),
              gradient.isEmpty() ? QVariant() : QVariant(gradient)});
    }
    // The fill ID is stored as given, so the caller decides whether it carries the "   []" tail.
    void fill(const QString& group, const QString& storedId, double top, double base,
              const QString& displayFill = QStringLiteral("y"), const QString& uwi = QStringLiteral("W1")) {
        exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                            "DISPLAY_FILL, DISPLAY_TEXT, TEXT_ORIENTATION) VALUES (?, ?, ?, ?, ?, ?, 'n', 'h')"),
             {uwi, group, storedId, top, base, displayFill});
    }
    std::vector<QStringList> rows(const QString& sql, const QVariantList& p = {}) {
        return log.tdb->selectTexts(sql, p);
    }
};

inline kv::ColorRef PixelColour(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return kv::RGB(qRed(p), qGreen(p), qBlue(p));
}

} // namespace kvtest
