/*
 * Reads and changes the fill types of whole groups in the database, along with the layers and beds
 * that refer to them. The functions keep no state and take the database from the caller. Each
 * change runs in one transaction, so its statements take effect together or not at all. Deleting
 * and ordering return the error text, while renaming throws the DbError, so its callers have to
 * catch it.
 */
#include "layers/fills/fill_groups.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/well_write_guard.h"
#include "layers/fills/fill_paint.h"
#include "platform/sql_text.h"

namespace kv::fills {

QStringList ListFillGroups(CDynaDatabase& db, const QString& type) {
    const bool facies = type.compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0;
    // The second query needs its NULL test: in SQL a comparison with NULL is not true, so TYPE <>
    // 'Facies' alone would lose the groups whose type was never set.
    const auto rows = db.selectTexts(facies ? QStringLiteral("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES WHERE TYPE = 'Facies'")
                                            : QStringLiteral("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES WHERE "
                                                             "TYPE <> 'Facies' OR TYPE IS NULL"));
    QStringList out;
    for (const QStringList& r : rows) {
        const QString g = r.value(0);
        // The table has a row per fill type, so a group's name comes back many times. The first
        // spelling met is kept: "Sand" followed by "SAND" lists only "Sand".
        if (g.contains(QLatin1String("SYSTEM_RESERVED")) || out.contains(g, Qt::CaseInsensitive))
            continue;
        out << g;
    }
    return out;
}

std::optional<QString> DeleteFillGroup(CDynaDatabase& db, const QString& group) {
    if (auto err = RunInTransaction(db, [&] {
            // The statements name no well, yet clear layers of every log.
            RequireEveryWellWrite(&db, QStringLiteral("The fill group %1 is not deleted").arg(group));
            db.execute(QStringLiteral("DELETE FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ?"), {group});
            db.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = '' WHERE LITHO_FACIES_ID = ?"), {group});
        }))
        return err->text();
    return std::nullopt;
}

// Positions count from 0 in list order. Fill types of the group that are not in the list keep
// their old SEQ_NO, and an empty list writes nothing yet counts as success.
std::optional<QString> SaveFillOrdering(CDynaDatabase& db, const QString& group, const QStringList& fillIds) {
    if (auto err = RunInTransaction(db, [&] {
            for (int i = 0; i < fillIds.size(); ++i)
                db.execute(QStringLiteral("UPDATE KV_FACIES_FILL_TYPES SET SEQ_NO = ? WHERE GROUP_ID = ? AND FILL_ID = ?"),
                           {i, group, fillIds[i]});
        }))
        return err->text();
    return std::nullopt;
}

// The group is always part of the filter, and an empty long name or fill ID adds no condition
// rather than asking for an empty value.
QString FillTypeFilter(const QString& group, const QString& longName, const QString& fillId) {
    QString f = QStringLiteral("GROUP_ID = ") + sqlQuote(group);
    if (!longName.isEmpty())
        f += QStringLiteral(" AND LONG_NAME = ") + sqlQuote(longName);
    if (!fillId.isEmpty())
        f += QStringLiteral(" AND FILL_ID = ") + sqlQuote(fillId);
    return f;
}

namespace {
long long RenameIn(CDynaDatabase& db, const QString& group, const QString& oldId,
                   const QString& newId, bool bedRestricted, const QString& tail) {
    // A facies bed names its fill by id in its rock column too: it follows,
    // whichever form an older save left there.
    if (bedRestricted) {
        // This update must run before the one on KV_GENERIC_CATEGORY: it finds the beds by the old
        // fill ID stored there, and once that is renamed the EXISTS test would match nothing. A
        // rock row belongs to a fill when well, top and base depth are all equal.
        const QString rocks = kv::sqlName(QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), db.engine());
        const QString fills = kv::sqlName(QStringLiteral("KV_GENERIC_CATEGORY"), db.engine());
        db.execute(QStringLiteral("UPDATE ") + rocks + QStringLiteral(" SET MAJOR_ROCK_TYPE = ? WHERE BEDDING_TYPE = 'facies' "
                                                                     "AND EXISTS (SELECT 1 FROM ") +
                       fills + QStringLiteral(" g WHERE g.UWI = ") + rocks + QStringLiteral(".UWI AND g.GROUP_ID = ? "
                                                                                       "AND g.FILL_ID = ? AND g.TOP_DEPTH = ") +
                       rocks + QStringLiteral(".TOP_DEPTH AND g.BASE_DEPTH = ") + rocks + QStringLiteral(".BASE_DEPTH)"),
                   {newId, group, oldId});
    }
    // The tail is added to both IDs, so a free-standing "SS   []" becomes "SH   []" while a plain
    // "SS" is left alone. The count returned covers these fills, not the rock rows changed above.
    return db.execute(QStringLiteral("UPDATE KV_GENERIC_CATEGORY SET FILL_ID = ? WHERE FILL_ID = ? AND GROUP_ID = ?"),
                      {newId + tail, oldId + tail, group});
}
} // namespace

long long RenameStoredFillId(CDynaDatabase& db, const QString& group, const QString& oldId,
                             const QString& newId, bool bedRestricted) {
    // An unchanged ID returns before the write check, so saving a fill type under its old name
    // needs no right to write to every well.
    if (oldId == newId)
        return 0;
    // The statement names no well, yet changes the beds of every well.
    RequireEveryWellWrite(&db, QStringLiteral("The fill %1 is not renamed in the beds").arg(oldId));
    const QString tail = bedRestricted ? QString() : QString::fromLatin1(kFreeStandingTail);
    // The beds' rocks and fills are renamed together or not at all.
    long long n = 0;
    if (const std::optional<DbError> error = RunInTransaction(
            db, [&] { n = RenameIn(db, group, oldId, newId, bedRestricted, tail); }))
        throw *error;
    return n;
}

} // namespace kv::fills
