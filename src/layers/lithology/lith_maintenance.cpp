/*
 * Does the database work behind the lithology dialogs: finds and removes inconsistent intervals,
 * lists and deletes intervals and interbeds, and reads and writes bed contact angles and extents.
 * Lists hand depths out as two-decimal texts, and the writes turn those back into numbers and bind
 * them as part of the row's key. Writes run inside a Transaction that rolls back unless commit was
 * reached. Database errors are caught here and returned as a flag, a result code or a text, so
 * callers show the messages. After a successful deletion the caller uses NoteBedRewritten to tell
 * the open buffers.
 */
#include "layers/lithology/lith_maintenance.h"

#include "app/rows_rewritten.h"

#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "platform/db_error.h"
#include "schema/access_sets.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace kv::lithology {

namespace {
// A whole text that is a number (C locale); nothing before or after it.
bool strictNumber(const QString& text, double* out) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // The conversion can also yield infinity or not-a-number from words such as "inf" and "nan";
    // these are turned away so that they never reach a depth comparison or a bound value.
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}
// Depth and number texts as the lists show them: two decimals, "" for NULL.
QString fixed2(const QString& stored) {
    if (stored.isNull() || stored.trimmed().isEmpty())
        return {};
    double v = 0;
    // "1234.5" becomes "1234.50". A text that is no number is shown as stored, so the user sees it
    // instead of a blank.
    return strictNumber(stored, &v) ? FormatFixed(v, 2) : stored;
}
// A depth text from a list ("1,002.50"): commas go, the rest must be a number.
bool depthOf(const QString& text, double* out) {
    QString t = text;
    t.remove(QLatin1Char(','));
    return strictNumber(t, out);
}
// An absent value becomes a null QVariant, which is bound as SQL NULL: this is how an emptied
// field clears its column.
QVariant optional(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}
// Rolls back the transaction it opened unless committed.
class Transaction {
public:
    explicit Transaction(CDynaDatabase* db) : db_(db) { db_->beginTransaction(); }
    ~Transaction() {
        if (open_ && db_->inTransaction()) {
            // The destructor may run while a DbError is already on its way out; a second exception
            // leaving it would end the program, so a failing rollback is swallowed.
            try {
                db_->rollback();
            } catch (const kv::DbError&) {
            }
        }
    }
    void commit() {
        // open_ is cleared only after commit has returned, so a commit that throws still leads to
        // the rollback.
        db_->commit();
        open_ = false;
    }

private:
    CDynaDatabase* db_;
    bool open_ = true;
};
} // namespace

// ---- integrity --------------------------------------------------------------------------

namespace {
// An offending interval in words: depths, rock types, and why it offends.
QString describeInterval(CDynaDatabase* db, const QString& uwi, const QStringList& row, bool numbers,
                         double top, double base, double prevTop, double prevBase) {
    // The raw texts are shown here, because a missing depth has no number to format.
    if (!numbers)
        return QStringLiteral("%1 – %2 (a depth is missing)").arg(row.value(0), row.value(1));
    QString text = FormatFixed(top, 2) + QStringLiteral(" – ") + FormatFixed(base, 2);
    QStringList rocks;
    for (const QStringList& c : db->selectTexts(
             QStringLiteral("SELECT MAJOR_ROCK_TYPE, ROCK_MODIFIER FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = ? "
                            "AND LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH = ? AND BASE_DEPTH = ? ORDER BY SEQ_NO"),
             {uwi, top, base}))
        rocks << (c.value(0) + QLatin1Char(' ') + c.value(1)).trimmed();
    // A rock row with neither type nor modifier trims to an empty text; dropping those avoids
    // stray commas in the list.
    rocks.removeAll(QString());
    if (!rocks.isEmpty())
        text += QLatin1Char(' ') + rocks.join(QStringLiteral(", "));
    // Thickness is judged before overlap, so an interval from 105 to 105 is reported as having
    // none even if it also lies inside its neighbour. What remains after this test can only be an
    // overlap.
    if (!(top < base))
        return text + QStringLiteral(" (no thickness)");
    return text + QStringLiteral(" (overlaps %1 – %2)").arg(FormatFixed(prevTop, 2), FormatFixed(prevBase, 2));
}
} // namespace

// Walks the geologist's intervals by top depth and compares each with the last good one, not
// simply with the one before it. From 100–110, 105–120 and 115–130 the second is an error; the
// third is measured against 110 and stays. With fix, offending intervals are deleted in the same
// pass and in one transaction, so either all of them go or none.
IntegrityResult CheckIntervals(CDynaDatabase* db, const QString& uwiIn, bool fix) {
    IntegrityResult r;
    const QString uwi = uwiIn.left(20);
    if (!db || uwi.isEmpty())
        return r;
    try {
        // Another's well is neither checked nor fixed, and its rows not listed.
        if (!kv::MayReadWellOrSay(db, uwi, fix ? QStringLiteral("Not fixed") : QStringLiteral("Not checked"),
                                  &r.dbError)) {
            // The reason for the refusal is carried in dbError, so callers show it the way they
            // show a database failure.
            r.ok = false;
            return r;
        }
        Transaction t(db);
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = ? AND "
                           "LITH_LOG_ID = 'GEOLOGIST' ORDER BY TOP_DEPTH"),
            {uwi});
        // Lies far above any real depth, so the first interval has nothing to overlap.
        double prevBase = -9999999.0;
        double prevTop = 0.0;
        for (const QStringList& row : rows) {
            double top = 0, base = 0;
            const bool numbers = depthOf(row.value(0), &top) && depthOf(row.value(1), &base);
            // A base equal to the next top is accepted: 100–110 followed by 110–120 is sound. Only
            // accepted intervals move prevTop and prevBase on.
            if (numbers && top < base && prevBase <= top) {
                prevTop = top;
                prevBase = base;
                continue;
            }
            ++r.errors;
            // Described before the deletion below, since the rock types are read from rows that go
            // with the bed.
            r.rows << describeInterval(db, uwi, row, numbers, top, base, prevTop, prevBase);
            if (fix) {
                // A missing depth cannot be matched with "=", as nothing equals NULL in SQL. The
                // other branch therefore uses IS NULL, which takes all such rows of the log at
                // once; repeats for further rows find nothing. These rows are counted and listed
                // but not put in deleted, having no depths to announce.
                if (numbers) {
                    r.deleted.emplace_back(top, base);
                    // The bed's fills and interbed go with it, as an edit's delete takes them.
                    db->execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE UWI = ? AND "
                                               "LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                                {uwi, top, base});
                    // The returned texts are added indented, so the report shows what was lost
                    // beneath its interval.
                    for (const QString& fill : DeleteBedDetails(db, uwi, QStringLiteral("GEOLOGIST"), top, base))
                        r.rows << QStringLiteral("    ") + fill;
                } else
                    db->execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE UWI = ? AND "
                                               "LITH_LOG_ID = 'GEOLOGIST' AND (TOP_DEPTH IS NULL OR BASE_DEPTH IS NULL)"),
                                {uwi});
            }
        }
        t.commit();
    } catch (const kv::DbError& e) {
        // By now the transaction has been rolled back, yet errors, rows and deleted keep what was
        // gathered up to the failure. Callers must look at ok before they use them.
        r.ok = false;
        r.dbError = e.text();
    }
    return r;
}

QString IntegrityMessage(int errors, bool fix) {
    return QStringLiteral("%1 errors %2.").arg(errors).arg(fix ? QStringLiteral("fixed") : QStringLiteral("found"));
}

// One overlap that was fixed gives "1 errors fixed.", a blank line, "Deleted:" and then the
// described rows; without rows the first sentence stands alone.
QString IntegrityReport(const IntegrityResult& r, bool fix) {
    QString text = IntegrityMessage(r.errors, fix);
    if (!r.rows.isEmpty())
        text += (fix ? QStringLiteral("\n\nDeleted:\n") : QStringLiteral("\n\n")) + r.rows.join(QLatin1Char('\n'));
    return text;
}

// ---- intervals of every log ------------------------------------------------------------------

std::vector<LogIntervalRow> ListLogIntervals(CDynaDatabase* db, const QString& uwi) {
    std::vector<LogIntervalRow> out;
    if (!db)
        return out;
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_QUAL, NO_DATA_DESC FROM "
                           "KV_LITH_INTERVAL WHERE UWI = ? ORDER BY LITH_LOG_ID, TOP_DEPTH"),
            {uwi});
        // The log's id goes into type, the field DeleteLogIntervals later binds as LITH_LOG_ID.
        for (const QStringList& r : rows)
            out.push_back({r.value(0), fixed2(r.value(1)), fixed2(r.value(2)), r.value(3), r.value(4)});
    } catch (const kv::DbError&) {
        // The list shows what was read.
    }
    return out;
}

int DeleteLogIntervals(CDynaDatabase* db, const QString& uwi, const std::vector<LogIntervalRow>& rows,
                       std::vector<bool>* deleted, QString* error) {
    // Sized to match rows from the start, so an early return or a skipped row leaves a plain false
    // in its place.
    if (deleted)
        deleted->assign(rows.size(), false);
    int count = 0;
    if (!db)
        return 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        double top = 0, base = 0;
        // An interval whose depths cannot be read has no usable key; it is skipped and stays false
        // in deleted.
        if (!depthOf(rows[i].top.left(50), &top) || !depthOf(rows[i].base.left(50), &base))
            continue;
        try {
            // One transaction for each row: what was deleted before a failure stays deleted, and a
            // bed never loses its interval without its details.
            Transaction t(db);
            const long long n =
                db->execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE UWI = ? AND TOP_DEPTH = ? AND "
                                           "BASE_DEPTH = ? AND LITH_LOG_ID = ?"),
                            {uwi, top, base, rows[i].type.left(50)});
            if (n != 0)
                DeleteBedDetails(db, uwi, rows[i].type.left(50), top, base);
            t.commit();
            // A row that matched nothing stays listed (the driver may not tell: -1).
            if (n == 0)
                continue;
            ++count;
            if (deleted)
                (*deleted)[i] = true;
        } catch (const kv::DbError& e) {
            if (error)
                *error = e.text();
            // The first failure ends the run. If the second of three rows fails, the result is 1
            // and deleted reads true, false, false.
            break;
        }
    }
    return count;
}

// ---- bed contact angles -----------------------------------------------------------------------

double DefaultEncounterExtent(bool metric) {
    // Extents are offsets from the bed: a negative one reaches above its top. ListBedContacts uses
    // this value for the encounter and its negative for the departure.
    return metric ? -300.0 : -1500.0;
}

// Lists the rock rows of all the well's logs by base depth. Default extents are filled in for
// display where none are stored; nothing is written here.
std::vector<BedContactRow> ListBedContacts(CDynaDatabase* db, const QString& uwi, bool metric) {
    std::vector<BedContactRow> out;
    if (!db)
        return out;
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT LITH_LOG_ID, MAJOR_ROCK_TYPE, ROCK_MODIFIER, DIP_ANGLE, TOP_DEPTH, "
                           "BASE_DEPTH, TVD_EXTENT_TOP, TVD_EXTENT_BASE FROM KV_LITH_MAJOR_ROCK_TYPE "
                           "WHERE UWI = ? ORDER BY BASE_DEPTH"),
            {uwi});
        const double enc0 = DefaultEncounterExtent(metric);
        for (const QStringList& r : rows) {
            BedContactRow b;
            b.logId = r.value(0);
            b.rock = r.value(1);
            b.modifier = r.value(2);
            b.angle = r.value(3).isNull() ? QString() : r.value(3);
            b.top = fixed2(r.value(4));
            b.base = fixed2(r.value(5));
            b.encounter = r.value(6).isEmpty() ? FormatFixed(enc0, 2) : fixed2(r.value(6));
            b.departure = r.value(7).isEmpty() ? FormatFixed(-enc0, 2) : fixed2(r.value(7));
            double top = 0, base = 0, e = 0, d = 0;
            depthOf(b.top, &top);
            depthOf(b.base, &base);
            depthOf(b.encounter, &e);
            depthOf(b.departure, &d);
            // In metric units a bed from 1000 to 1010 without stored extents shows -300.00 and
            // 300.00, and so covers "700.00 - 1310.00".
            b.covered = FormatFixed(top + e, 2) + QStringLiteral(" - ") + FormatFixed(base + d, 2);
            out.push_back(b);
        }
    } catch (const kv::DbError&) {
    }
    return out;
}

// Separates three cases: a blank text returns true with no value, a number returns true with that
// value, and anything else returns false and leaves *value untouched.
bool ParseOptionalNumber(const QString& text, std::optional<double>* value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value->reset();
        return true;
    }
    double v = 0;
    if (!strictNumber(t, &v))
        return false;
    *value = v;
    return true;
}

WriteResult UpdateBedContact(CDynaDatabase* db, const QString& uwi, const BedContactRow& row,
                             const QString& angle, const QString& encounter, const QString& departure,
                             QString* error) {
    // Compared as texts, so retyping "5" as "5.0" counts as a change and is written.
    if (angle == row.angle && encounter == row.encounter && departure == row.departure)
        return WriteResult::Unchanged;
    std::optional<double> a, e, d;
    if (!ParseOptionalNumber(angle, &a) || !ParseOptionalNumber(encounter, &e) ||
        !ParseOptionalNumber(departure, &d))
        return WriteResult::NotANumber;
    double top = 0, base = 0;
    if (!depthOf(row.top, &top) || !depthOf(row.base, &base))
        return WriteResult::NotANumber;
    if (!db)
        return WriteResult::DbError;
    try {
        Transaction t(db);
        // All three columns are written, whichever field was edited; a blank field stores NULL.
        // The order must follow the placeholders of the statement below.
        QVariantList params{optional(a), optional(e), optional(d), uwi, row.logId, top, base};
        // The rock type narrows the update, as several rock rows can share one bed's depths. Its
        // term comes last in the statement, so params must already hold the other values when it
        // is handed over.
        const QString rock = kv::lithology::KeyTextTerm("MAJOR_ROCK_TYPE", row.rock, params);
        db->execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET DIP_ANGLE = ?, TVD_EXTENT_TOP = ?, "
                                   "TVD_EXTENT_BASE = ? WHERE UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? "
                                   "AND BASE_DEPTH = ?") + rock,
                    params);
        t.commit();
    } catch (const kv::DbError& ex) {
        if (error)
            *error = ex.text();
        return WriteResult::DbError;
    }
    return WriteResult::Written;
}

WriteResult ApplyBedContactRange(CDynaDatabase* db, const QString& uwi, const QString& logId,
                                 const QString& fromText, const QString& toText, const QString& angle,
                                 const QString& encounter, const QString& departure, int* changed,
                                 QString* error) {
    if (changed)
        *changed = 0;
    if (fromText.trimmed().isEmpty() || toText.trimmed().isEmpty())
        return WriteResult::Unchanged;
    // Besides sparing a pointless write, this makes sure that at least one column ends up in the
    // SET list; without one the statement would not be valid SQL.
    if (angle.trimmed().isEmpty() && encounter.trimmed().isEmpty() && departure.trimmed().isEmpty())
        return WriteResult::Unchanged;
    std::optional<double> from, to, a, e, d;
    if (!ParseOptionalNumber(fromText, &from) || !ParseOptionalNumber(toText, &to) ||
        !ParseOptionalNumber(angle, &a) || !ParseOptionalNumber(encounter, &e) ||
        !ParseOptionalNumber(departure, &d))
        return WriteResult::NotANumber;
    if (!db)
        return WriteResult::DbError;
    // Only the columns given change; the others keep their values.
    QStringList sets;
    // A blank value means "leave alone" here, unlike in UpdateBedContact, where it clears the
    // column. Each assignment and its parameter are added together so that they stay in step.
    QVariantList params;
    if (a) {
        sets << QStringLiteral("DIP_ANGLE = ?");
        params << *a;
    }
    if (e) {
        sets << QStringLiteral("TVD_EXTENT_TOP = ?");
        params << *e;
    }
    if (d) {
        sets << QStringLiteral("TVD_EXTENT_BASE = ?");
        params << *d;
    }
    // The key values follow the SET values because their placeholders come later in the statement.
    params << uwi << logId << *from << *to;
    try {
        Transaction t(db);
        // The limits are compared with the base depth and both are included: from 1000 to 1010
        // takes beds with bases at 1000 and 1010, but not one at 1010.5.
        const long long n = db->execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET ") + sets.join(QStringLiteral(", ")) +
                                            QStringLiteral(" WHERE UWI = ? AND LITH_LOG_ID = ? AND BASE_DEPTH >= ? AND BASE_DEPTH <= ?"),
                                        params);
        t.commit();
        // A driver that cannot tell the number of rows gives -1, which is reported as 0.
        if (changed)
            *changed = int(std::max(0LL, n));
    } catch (const kv::DbError& ex) {
        if (error)
            *error = ex.text();
        return WriteResult::DbError;
    }
    return WriteResult::Written;
}

// ---- interbeds -------------------------------------------------------------------------------------

bool DeleteInterbed(CDynaDatabase* db, const QString& uwi, const QString& logId, double top, double base,
                    const QString& mainLithology, QString* error) {
    if (!db)
        return false;
    // Depths are rounded to hundredths before they serve as keys: 1234.5678 is looked up as
    // 1234.57.
    const double t2 = std::round(top * 100) / 100, b2 = std::round(base * 100) / 100;
    try {
        Transaction t(db);
        const QVariantList key{uwi, logId, t2, b2, mainLithology};
        const QString where = QStringLiteral(" FROM KV_LITH_INTERBEDS WHERE UWI = ? AND ID = ? AND "
                                             "TOP_DEPTH = ? AND BASE_DEPTH = ? AND MAIN_LITHOLOGY = ?");
        // Looks first, because the count from a delete may be unknown. Finding nothing returns
        // false with error untouched, which lets a caller tell "no such row" from a database
        // failure; leaving here rolls the transaction back.
        if (db->selectTexts(QStringLiteral("SELECT UWI") + where, key).empty())
            return false;
        db->execute(QStringLiteral("DELETE") + where, key);
        // The interval's NO_DATA_DESC is cleared in the same transaction, so the interbed row and
        // that text change together or not at all.
        db->execute(QStringLiteral("UPDATE KV_LITH_INTERVAL SET NO_DATA_DESC = NULL WHERE UWI = ? AND "
                                   "LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                    {uwi, logId, t2, b2});
        t.commit();
    } catch (const kv::DbError& ex) {
        if (error)
            *error = ex.text();
        return false;
    }
    return true;
}

// Announces a bed that was changed directly in the database. The bed passed on carries just its
// two depths; well and log are matched on the buffers themselves.
void NoteBedRewritten(const QString& uwi, const QString& logId, double top, double base, CKelvaneDoc* doc) {
    CLithIntervalData bed;
    bed.m_dTopDepth = top;
    bed.m_dBaseDepth = base;
    NoteRowsRewritten(
        [&](const CBuffer& b) {
            // Buffers of other kinds give a null pointer here and are passed over. Well and log
            // are compared without regard to case.
            const auto* lith = dynamic_cast<const CLithIntervalBuffer*>(&b);
            return lith && lith->m_strUWI.compare(uwi, Qt::CaseInsensitive) == 0 &&
                   lith->m_strLithLogId.compare(logId, Qt::CaseInsensitive) == 0;
        },
        bed, doc);
}

} // namespace kv::lithology
