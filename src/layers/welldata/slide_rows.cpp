/*
 * Converts old slide rows into rows of the generic category table and supplies the rules for
 * naming and recognising slides. The conversion reads the old rows of a well, then inserts and
 * deletes row by row inside one transaction, so a second run after a success finds nothing left to
 * do.
 */
#include "layers/welldata/slide_rows.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "layers/welldata/welldata_common.h"
#include "platform/sql_text.h"

#include <optional>

namespace kv::welldata {

// The side counts only between the two exact angles: 180 with left set gives "LS", 150 with left
// set gives "L".
QString SlideOrientationCode(double angle, bool left) {
    if (angle == 0)
        return QStringLiteral("HS");
    if (angle == 180)
        return QStringLiteral("LS");
    return left ? QStringLiteral("L") : QStringLiteral("R");
}

QString SlideText(const QString& angleText, const QString& code) {
    if (angleText.isEmpty())
        return QStringLiteral("S");
    return angleText + QStringLiteral("\u00B0 ") + (code.isEmpty() ? QStringLiteral("HS") : code);
}

bool IsSlideFill(const QString& fillId) {
    return fillId == QLatin1String("S") || fillId == QLatin1String(kSlideFill);
}

int ConvertOldSlides(CDynaDatabase& db, const QString& uwi) {
    int handled = 0;
    const auto error = RunInTransaction(db, [&] {
        const auto old = db.selectTexts(
            QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_SLIDE_ROTATE WHERE UWI = ?"), {uwi});
        for (const QStringList& row : old) {
            const std::optional<double> top = parseNumber(row.value(0));
            const std::optional<double> base = parseNumber(row.value(1));
            const QVariant baseValue = base ? QVariant(*base) : QVariant();
            // The base depth identifies a slide. Old rows with bases 1200, 1200 and none give two
            // new rows, as the second 1200 finds the first, yet all three count as handled.
            const auto existing = base ? db.selectTexts(QStringLiteral("SELECT BASE_DEPTH FROM KV_GENERIC_CATEGORY WHERE "
                                                                       "UWI = ? AND GROUP_ID = ? AND BASE_DEPTH = ?"),
                                                        {uwi, QString::fromLatin1(kSlideGroup), *base})
                                       : std::vector<QStringList>{};
            if (existing.empty())
                db.execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                                          "BASE_DEPTH, TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, TEXT_ORIENTATION, "
                                          "DISPLAY_FILL, DISPLAY_TEXT, DISPLAY_LONGFORM, DISPLAY_TEXT_OPAQUE) "
                                          "VALUES (?, ?, ?, ?, ?, 'center', 'center', 'h', 'y', 'y', 'n', 'n')"),
                           {uwi, QString::fromLatin1(kSlideGroup), QString::fromLatin1(kSlideFill),
                            top ? QVariant(*top) : QVariant(), baseValue});
            // SQL's "= NULL" matches no row, so a missing base needs IS NULL; otherwise that row
            // would be converted again on the next run.
            if (base)
                db.execute(QStringLiteral("DELETE FROM KV_SLIDE_ROTATE WHERE UWI = ? AND BASE_DEPTH = ?"), {uwi, *base});
            else
                db.execute(QStringLiteral("DELETE FROM KV_SLIDE_ROTATE WHERE UWI = ? AND BASE_DEPTH IS NULL"), {uwi});
            ++handled;
        }
    });
    if (error) {
        ReportDbError(*error, QStringLiteral("Slide / Rotate"));
        return -1;
    }
    return handled;
}

} // namespace kv::welldata
