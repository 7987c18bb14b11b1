/*
 * Moves a well's depth-keyed rows from an old range T to B so that T lands on N, with a function
 * per kind of data. A typical rule rounds its range with Normalise, builds its SQL from small text
 * helpers and runs in RunRule, which owns the transaction unless one is already open. Rules whose
 * rows could land on others delete a clear range first or pass through a parking range. Row counts
 * gather in g_pending and reach the counter in g_counter after the commit. Lithology intervals are
 * stretched as well as moved.
 */
#include "forms/data_shift_rules.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/symbol_positions.h"
#include "common/xy_binary.h"
#include "forms/dips_dlg.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/lithology_sets.h"
#include "schema/well_sets.h"

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>

namespace {

// Set by the constructor of ShiftRowCounter, so the counter constructed last receives the counts;
// null means that nobody is counting. Like g_pending it is a plain global without a lock, so rules
// have to run one thread at a time.
ShiftRowCounter* g_counter = nullptr;
// Rows changed by the rule in progress, by what changed them ("UPDATE KV_X",
// "DELETE FROM KV_X", or a rule's own key): the statements of a rule that move
// other columns of the same rows (the tie-in and the kick-off of a survey, the
// three depths of an annotation) count each row once.
std::map<QString, long long> g_pending;

// Keeps the largest count under a key and not the sum: two updates of one table that change 5 and
// 3 rows give 5. Statements that reach different rows therefore need different keys, or the
// smaller count is lost.
void Count(const QString& what, long long n) {
    long long& k = g_pending[what];
    k = std::max(k, n);
}

// Runs a statement and counts the rows it changed; `countAs` keeps apart the
// statements of one table that reach other rows.
void Exec(CDynaDatabase* db, const QString& sql, const QString& countAs = {}) {
    const long long n = db->execute(sql);
    // The key is cut from the statement itself: two words of "UPDATE KV_X SET ..." and three of
    // "DELETE FROM KV_X ...". The SQL therefore has to start with these words, parted by single
    // spaces.
    if (n > 0)
        Count(sql.section(QLatin1Char(' '), 0, sql.startsWith(QLatin1String("DELETE")) ? 2 : 1) + countAs, n);
}

// A step that only parks rows on their way: not counted.
void ExecUncounted(CDynaDatabase* db, const QString& sql) {
    db->execute(sql);
}

// Depths go into the statements with two decimals, lengths of the lithology
// mapping with five.
double Depth2(double v) {
    return CNumberText(v, 2).m_dValue;
}
QString D(double v) {
    return kv::sqlFixed(v, 2);
}
QString Q(const QString& s) {
    return kv::sqlQuote(s);
}

// T and B bound the old range and N is the depth T moves to; the offset N - T applies to the whole
// range.
struct Range {
    double T, B, N;
};

// Rounds to hundredths; a base above the top reaches to the end of the range.
Range Normalise(double T, double B, double N) {
    // Rounding comes before the comparison, so two depths that round to the same hundredth do not
    // count as reversed. With T 1200 and B 0 the base becomes kShiftDepthEnd and the range runs
    // from 1200 downwards.
    Range r{Depth2(T), Depth2(B), Depth2(N)};
    if (r.T > r.B)
        r.B = kShiftDepthEnd;
    return r;
}

// "A = A + (N - T),  B = B + (N - T)"
QString MoveSet(std::initializer_list<const char*> columns, const Range& r) {
    QString out;
    // The offset goes into the statement as a difference and the database adds it: with T 1000 and
    // N 1010 a column becomes itself + (1010.00 - 1000.00). A null column stays null, as SQL
    // arithmetic on null gives null.
    for (const char* c : columns) {
        if (!out.isEmpty())
            out += QStringLiteral(",  ");
        const QString col = QLatin1String(c);
        out += col + QStringLiteral(" = ") + col + QStringLiteral(" + (") + D(r.N) +
               QStringLiteral(" - ") + D(r.T) + QLatin1Char(')');
    }
    return out;
}

// For intervals that meet end to end: a row starting at B belongs to the next range and stays.
QString HalfOpen(const char* column, double T, double B) {
    const QString c = QLatin1String(column);
    return QStringLiteral("(") + c + QStringLiteral(" >= ") + D(T) + QStringLiteral(" AND ") + c +
           QStringLiteral(" < ") + D(B) + QLatin1Char(')');
}

QString Inclusive(const char* column, double T, double B) {
    return QStringLiteral("(") + QLatin1String(column) + QStringLiteral(" BETWEEN ") + D(T) +
           QStringLiteral(" AND ") + D(B) + QLatin1Char(')');
}

// "%" selects every group; any other group ID only itself.
QString GroupTerm(const char* column, const QString& G) {
    // A row whose group is null is matched by neither form, since a comparison or LIKE on null is
    // not true in SQL.
    if (G == QLatin1String("%"))
        return QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" LIKE '%'");
    return QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" = ") + Q(G);
}

QString WhereUwi(const QString& U) {
    return QStringLiteral(" WHERE UWI = ") + Q(U);
}

enum class Caption { Empty, State };

void ShowError(const kv::DbError& e, Caption caption) {
    TaskModalMessageBox(nullptr, e.text(),
                        caption == Caption::State ? e.stateNativeOrigin() : QString(),
                        kv::mb::Ok | kv::mb::IconError);
}

// Runs the body of a rule in one transaction: commits when it returns true,
// rolls back when it returns false or the database fails (the message shown).
// Inside the caller's transaction the body runs in it and errors go up, so the
// caller's work goes back with it.
template <class Body>
bool RunRule(CDynaDatabase* db, Body&& body, Caption caption = Caption::Empty) {
    if (!db || !db->IsOpen())
        return false;
    // A nested rule neither clears g_pending nor reports it, so its rows join the tally of the
    // outermost rule. ShiftDetailedLithologies relies on this: its scale and accessory rules run
    // nested, and a false from either makes the outer body return false and roll the lot back.
    const bool nested = db->inTransaction();
    bool own = false;
    try {
        if (!nested)
            g_pending.clear();
        own = !nested && db->BeginTrans();
        if (!body()) {
            if (own)
                db->Rollback();
            return false;
        }
        if (own)
            db->CommitTrans();
        // Counts are handed on after the commit, so a rule that was rolled back adds nothing.
        if (!nested && g_counter)
            for (const auto& [what, rows] : g_pending)
                g_counter->add(rows);
        return true;
    } catch (const kv::DbError& e) {
        if (nested)
            throw;
        if (own && db->inTransaction()) {
            // A second failure here is swallowed so that the message shows the error that stopped
            // the rule.
            try {
                db->Rollback();
            } catch (const kv::DbError&) {
            }
        }
        ShowError(e, caption);
        return false;
    }
}

// One UPDATE moving the given columns of the well's rows in the selection.
void MoveRows(CDynaDatabase* db, const char* table, std::initializer_list<const char*> columns,
              const QString& U, const QString& selection, const Range& r,
              const QString& extra = {}, const QString& countAs = {}) {
    // The SET expressions and the selection both see the values from before the statement, so a
    // key column can be tested and moved in one UPDATE.
    Exec(db, QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET ") +
                 MoveSet(columns, r) + WhereUwi(U) + QStringLiteral(" AND ") + selection + extra,
         countAs);
}

// A rule of one statement: its own transaction.
bool SimpleRule(CDynaDatabase* db, const char* table, std::initializer_list<const char*> columns,
                const char* key, bool halfOpen, const QString& U, double T, double B, double N,
                const QString& extra = {}, Caption caption = Caption::Empty) {
    // The key column alone decides whether a row moves, and then the listed columns shift by the
    // same offset. With the range 1000 to 1100 an interval from 1050 to 1120 moves whole, while
    // one from 990 to 1010 stays.
    const Range r = Normalise(T, B, N);
    return RunRule(
        db,
        [&] {
            MoveRows(db, table, columns, U,
                     halfOpen ? HalfOpen(key, r.T, r.B) : Inclusive(key, r.T, r.B), r, extra);
            return true;
        },
        caption);
}

// The clear range of a rule whose selection is half-open (mode "interval") or
// inclusive (mode "depth"), so that it starts past the last row moved.
void ClearRange(const Range& r, bool halfOpen, double& X1, double& X2) {
    // The mode has to fit the selection; a mismatch would either delete the row at B before it
    // could move or leave an old row where a moved one lands.
    ComputeClearRange(halfOpen ? QStringLiteral("interval") : QStringLiteral("depth"), r.T, r.B,
                      r.N, ComputeNewBase(r.T, r.B, r.N), X1, X2);
}

double SelectNumber(CDynaDatabase* db, const QString& sql, double fallback) {
    const auto rows = db->selectTexts(sql);
    // An aggregate such as MAX over no rows gives one row holding null, so null is treated like a
    // missing row and yields the fallback.
    if (rows.empty() || rows.front().isEmpty() || rows.front().front().isNull())
        return fallback;
    return kv::parseNumber(rows.front().front()).value_or(fallback);
}

void RefuseNoParking() {
    TaskModalMessageBox(nullptr,
                        QStringLiteral("No free depth range was found to move the rows through. "
                                       "Nothing was shifted."),
                        QString(), kv::mb::Ok | kv::mb::IconError);
}

// Dip meters and MDT runs move through a parking range past the deepest row
// of the well, so that no row takes the depth of one not yet moved and no
// other row is caught with the parked ones.
bool ParkAndMove(CDynaDatabase* db, const char* table, const char* column, const QString& U,
                 double T, double B, double N) {
    const Range r = Normalise(T, B, N);
    const QString col = QLatin1String(column);
    const QString tab = QLatin1String(table);
    return RunRule(db, [&] {
        const double deepest = SelectNumber(
            db, QStringLiteral("SELECT MAX(") + col + QStringLiteral(") FROM ") + tab + WhereUwi(U),
            -1e300);
        // The parking offset K is 9999 unless T + K would not pass the deepest row. With T 100 and
        // a deepest row at 12000.5, 10099 is too shallow, so K becomes ceil(11900.5) + 1 = 11902
        // and parking starts at 12002. For a well without rows the fallback of -1e300 keeps 9999.
        double K = 9999.0;
        if (r.T + K <= deepest)
            K = Depth2(std::ceil(deepest - r.T) + 1.0);
        const QString k = D(K);
        const QString parked = QStringLiteral("(") + col + QStringLiteral(" BETWEEN (") + D(r.T) +
                               QStringLiteral(" + ") + k + QStringLiteral(") AND (") + D(r.B) +
                               QStringLiteral(" + ") + k + QStringLiteral("))");
        if (SelectNumber(db,
                         QStringLiteral("SELECT COUNT(*) FROM ") + tab + WhereUwi(U) +
                             QStringLiteral(" AND ") + parked,
                         0) > 0) {
            RefuseNoParking();
            return false;
        }
        // Uncounted because the second statement changes the same rows again and counts them. With
        // T 100, N 110 and K 9999 a row at 105 goes to 10104 and from there to 10104 + (10 - 9999)
        // = 115.
        ExecUncounted(db, QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ") + col +
                     QStringLiteral(" = ") + col + QStringLiteral(" + (") + k +
                     QStringLiteral(" ) ") + WhereUwi(U) + QStringLiteral(" AND  ") +
                     Inclusive(column, r.T, r.B));
        Exec(db, QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ") + col +
                     QStringLiteral(" = ") + col + QStringLiteral(" + ((") + D(r.N) +
                     QStringLiteral(" - ") + D(r.T) + QStringLiteral(") - ") + k +
                     QStringLiteral(")") + WhereUwi(U) + QStringLiteral(" AND  ") + parked);
        return true;
    });
}

const QString kBioStatement = QStringLiteral(" AND CATEGORY = 'bio'");

// The symbol tables a category rule may name.
bool IsSymbolTable(const QString& table) {
    // The name is written into the SQL as an identifier and cannot be bound like a value, so a
    // name that is not listed here makes ShiftSymbolCategory return false.
    return table == QLatin1String("KV_NBR_SYMBOL");
}

} // namespace

ShiftRowCounter::ShiftRowCounter() {
    g_counter = this;
}
ShiftRowCounter::~ShiftRowCounter() {
    // The test leaves a counter constructed later registered when an earlier one goes away.
    if (g_counter == this)
        g_counter = nullptr;
}

double ComputeNewBase(double T, double B, double N) {
    return std::min(Depth2(B - T + N), kShiftDepthEnd);
}

void ComputeClearRange(const QString& mode, double T, double B, double N, double NB, double& X1,
                       double& X2) {
    X1 = -1;
    X2 = -1;
    const bool overlap = (DoubleGreaterEqual(T, N) && DoubleLessEqual(T, NB)) ||
                         (DoubleGreaterEqual(B, N) && DoubleLessEqual(B, NB));
    // Moving down with overlap, the part of the destination beyond the old range is cleared: for
    // 1000 to 1100 moved to 1050 that is 1100 to 1150, or from 1100.01 in "depth" mode, where the
    // row at 1100 is itself among the rows that move.
    if (overlap && N > T) {
        X1 = mode == QLatin1String("depth") ? Depth2(B + 0.01) : B;
        X2 = NB;
    } else if (overlap) {
        // Moving up with overlap, the part above the old top is cleared, ending a hundredth short
        // of the first row that can move: for 1000 to 1100 moved to 950 that is 950 to 999.99.
        X1 = N;
        X2 = Depth2(T - 0.01);
    } else {
        // Without overlap the whole destination is cleared: for 1000 to 1100 moved to 2000 that is
        // 2000 to 2100.
        X1 = N;
        X2 = NB;
    }
    X1 = std::min(X1, kShiftDepthEnd);
    X2 = std::min(X2, kShiftDepthEnd);
}

// ---- single-statement rules ---------------------------------------------------

bool ShiftAbandonmentPlugs(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_WELL_ABANDONMENT_PLUG", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH",
                      true, U, T, B, N);
}

bool ShiftBitRecords(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    // The bottoms-up depth lies within its bit's run: it moves with the run,
    // or it would end below the depth the bit came out at.
    return SimpleRule(db, "KV_BIT_RECORD",
                      {"DEPTH_IN", "IN_DISPLAY_DEPTH", "OUT_DISPLAY_DEPTH", "DEPTH_OUT", "BOTTOMS_UP_DEPTH"},
                      "DEPTH_IN", true, U, T, B, N);
}

bool ShiftCasingStrings(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_WELL_CASING_STRING", {"LANDED_DEPTH"}, "LANDED_DEPTH", false, U, T, B,
                      N);
}

bool ShiftCoreBoxes(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_CORE_BOX_DATA", {"CORE_TOP_DEPTH", "CORE_BASE_DEPTH"},
                      "CORE_TOP_DEPTH", true, U, T, B, N, {}, Caption::State);
}

bool ShiftCorePlugs(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_CORE_PLUG_DATA", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T,
                      B, N, {}, Caption::State);
}

bool ShiftCores(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_WELL_CORE", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T, B,
                      N);
}

bool ShiftRidoVoreru(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_RIDO_STARK", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N);
}

bool ShiftEnergyChanges(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_VISUAL_RANGE", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T,
                      B, N);
}

bool ShiftFormations(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    // The log tops were picked on the curves, which move with the same shift:
    // left behind, a top would lie above or below its own sample top.
    const Range r = Normalise(T, B, N);
    // Each top is selected by its own depth. Neither update touches the column the other selects
    // on, so their order does not matter.
    const QString sample = Inclusive("SAMPLE_TOP_MD", r.T, r.B), log = Inclusive("LOG_TOP_MD", r.T, r.B);
    return RunRule(db, [&] {
        // The two tops of a formation move apart: a row counts once, whichever moved.
        const double rows = SelectNumber(db, QStringLiteral("SELECT COUNT(*) FROM KV_FORMATION") + WhereUwi(U) +
                                                 QStringLiteral(" AND (") + sample + QStringLiteral(" OR ") + log +
                                                 QLatin1Char(')'),
                                         0);
        ExecUncounted(db, QStringLiteral("UPDATE KV_FORMATION SET ") +
                              MoveSet({"SAMPLE_TOP_MD", "SAMPLE_TOP_TVD", "DISPLAY_DEPTH"}, r) + WhereUwi(U) +
                              QStringLiteral(" AND ") + sample);
        ExecUncounted(db, QStringLiteral("UPDATE KV_FORMATION SET ") + MoveSet({"LOG_TOP_MD", "LOG_TOP_TVD"}, r) +
                              WhereUwi(U) + QStringLiteral(" AND ") + log);
        if (rows > 0)
            Count(QStringLiteral("UPDATE KV_FORMATION"), static_cast<long long>(rows));
        return true;
    });
}

bool ShiftFormationTests(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_WELL_FORMATION_TEST",
                      {"TOP_DEPTH", "TOP_TVD", "BASE_DEPTH", "BASE_TVD"}, "TOP_DEPTH", true, U, T,
                      B, N);
}

bool ShiftGraphics(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_GRAPHICS", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N);
}

bool ShiftLinks(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_LINKS", {"LINKDEPTH"}, "LINKDEPTH", false, U, T, B, N);
}

bool ShiftMasterSurveyGroups(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_MASTER_DIR_SURVEY_GROUP", {"TOP_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N);
}

bool ShiftOilStaining(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    // KV_OIL_STAINS also holds the rows of group 2, which ShiftBedOilStains moves; the GROUP_ID
    // term keeps the two rules from moving each other's rows.
    return SimpleRule(db, "KV_OIL_STAINS", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N, QStringLiteral(" AND GROUP_ID = 1"));
}

bool ShiftBedOilStains(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_OIL_STAINS", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T, B,
                      N, QStringLiteral(" AND GROUP_ID = 2"), Caption::State);
}

bool ShiftPercents(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_PERCENT_LAYER", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T,
                      B, N);
}

bool ShiftRangeData(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_RANGE_DATA", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N);
}

bool ShiftSidewallCores(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_SIDEWALL_CORE", {"MEASURED_DEPTH"}, "MEASURED_DEPTH", false, U, T, B,
                      N);
}

bool ShiftCorePermeability(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_CORE_PERMEABILITY", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false,
                      U, T, B, N);
}

bool ShiftInterbeds(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_LITH_INTERBEDS", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U,
                      T, B, N);
}

bool ShiftBioturbations(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    // Takes the bed-restricted rows of the category along with the rest. StretchLithIntervals can
    // move those too, so a caller that runs both passes bioturbationsMoved as true to keep them
    // from being shifted twice.
    return SimpleRule(db, "KV_NBR_SYMBOL", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N, kBioStatement);
}

bool ShiftRockAccessories(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(
        db, "KV_NBR_SYMBOL", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B, N,
        QStringLiteral(" AND (CATEGORY = 'tbd' OR CATEGORY = 'rkc' OR CATEGORY = 'cem' OR "
                       "CATEGORY = 'mtx')"));
}

bool ShiftSedStructures(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(
        db, "KV_NBR_SYMBOL", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B, N,
        QStringLiteral(" AND (CATEGORY = 'c_other' OR CATEGORY = 'xlam' OR CATEGORY = 'xbed')"));
}

bool ShiftGeoPermeability(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_NBR_SYMBOL", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N, QStringLiteral(" AND CATEGORY = 'geo perm'"));
}

bool ShiftTraceFossils(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_NBR_SYMBOL", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B,
                      N, QStringLiteral(" AND CATEGORY = 'trace fossils' "));
}

bool ShiftSymbolCategory(CDynaDatabase* db, const QString& table, const QString& category,
                         bool bedRestricted, const QString& U, double T, double B, double N) {
    const QString name = table.toUpper();
    if (name.isEmpty() || category.isEmpty() || !IsSymbolTable(name))
        return false;
    // Kept in a named variable because SimpleRule receives a bare pointer into it, which has to
    // stay valid until the statement has been built.
    const QByteArray tableName = name.toLatin1();
    return SimpleRule(
        db, tableName.constData(), {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U, T, B, N,
        QStringLiteral(" AND BED_RESTRICTED = '") + (bedRestricted ? u'Y' : u'N') +
            QStringLiteral("' AND (CATEGORY = ") + Q(category) + QStringLiteral(" )"));
}

bool ShiftGenericFills(CDynaDatabase* db, bool bedRestricted, const QString& U, double T, double B,
                       double N, bool leaveSlides) {
    // The last five characters of FILL_ID tell the two kinds apart: 'S   []' ends in three blanks
    // and an empty pair of brackets, so it belongs to the rows that are not bed-restricted.
    QString extra = bedRestricted ? QStringLiteral(" AND NOT ((Right([FILL_ID],5)= '   []'))")
                                  : QStringLiteral(" AND ((Right([FILL_ID],5)= '   []'))");
    // Leaves the slide rows to ShiftSlideRotate, which clears their destination before it moves
    // them; moved by both rules they would shift twice.
    if (leaveSlides)
        extra += QStringLiteral(" AND NOT (GROUP_ID = 'SYSTEM_RESERVED' AND FILL_ID = 'S   []')");
    return SimpleRule(db, "KV_GENERIC_CATEGORY", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", false, U,
                      T, B, N, extra);
}

// ---- rules of several statements ----------------------------------------------

bool ShiftAnnotations(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                      double N) {
    const Range r = Normalise(T, B, N);
    const QString g = GroupTerm("GROUP_ID", G.isEmpty() ? QStringLiteral("%") : G);
    return RunRule(db, [&] {
        // Each column is tested by its own value, so a line whose head lies in the range and whose
        // tail lies outside has its head moved alone.
        for (const char* col : {"TEXT_Y", "LINE_HEAD_Y", "LINE_TAIL_Y"})
            Exec(db, QStringLiteral("UPDATE KV_RTF_ANNOTATION SET ") + MoveSet({col}, r) +
                         WhereUwi(U) + g + QStringLiteral(" AND  ") + Inclusive(col, r.T, r.B));
        return true;
    });
}

bool ShiftCorePhotos(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    const Range r = Normalise(T, B, N);
    return RunRule(db, [&] {
        for (const char* table : {"KV_CORE_ANALYSIS", "KV_CORE_ANALYSIS_SECTIONS"})
            MoveRows(db, table, {"TOP_DEPTH", "BASE_DEPTH"}, U, Inclusive("TOP_DEPTH", r.T, r.B),
                     r);
        return true;
    });
}

bool ShiftCoreTests(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    const Range r = Normalise(T, B, N);
    const QString sel = Inclusive("TOP_DEPTH", r.T, r.B);
    return RunRule(db, [&] {
        // Interval and point rows are told apart by SINGLE_POINT. The countAs suffixes give them
        // separate keys, so 4 intervals and 3 points count as 7 and not as 4. A point row's base
        // is left untouched.
        MoveRows(
            db, "KV_CORE_TEST", {"TOP_DEPTH", "BASE_DEPTH"}, U,
            QStringLiteral(
                "TOP_DEPTH IS NOT NULL AND BASE_DEPTH IS NOT NULL AND SINGLE_POINT = 'n' AND ") +
                sel,
            r, {}, QStringLiteral(" intervals"));
        MoveRows(db, "KV_CORE_TEST", {"TOP_DEPTH"}, U,
                 QStringLiteral("TOP_DEPTH IS NOT NULL AND SINGLE_POINT = 'y' AND ") + sel, r, {},
                 QStringLiteral(" points"));
        return true;
    });
}

bool ShiftMudIntervals(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_MUD_TYPE", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T, B, N);
}

bool ShiftMorningReports(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    // A report's lithology and gas summaries are intervals of the well drilled
    // that day: they move by their own tops, as the mud does.
    const Range r = Normalise(T, B, N);
    return RunRule(db, [&] {
        MoveRows(db, "KV_MORNING_REPORT", {"REPORT_DEPTH", "TVD_MORNING_DEPTH"}, U,
                 Inclusive("REPORT_DEPTH", r.T, r.B), r);
        for (const char* table : {"KV_LITH_DESC_SUMMARY", "KV_GAS_SUMMARY"})
            MoveRows(db, table, {"TOP_DEPTH", "BASE_DEPTH"}, U, HalfOpen("TOP_DEPTH", r.T, r.B), r);
        return true;
    });
}

bool ShiftWorkSchedule(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_WORK_SCHEDULE", {"TOP_DEPTH", "BASE_DEPTH"}, "TOP_DEPTH", true, U, T, B, N);
}

bool ShiftDrillingSchedule(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return SimpleRule(db, "KV_DRILLING_SCHEDULE", {"TOP_DEPTH"}, "TOP_DEPTH", false, U, T, B, N);
}

bool ShiftTotalDepths(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    const Range r = Normalise(T, B, N);
    // Each pair is selected by its own measured depth, so one depth may move while the others
    // stay. The three updates share the key "UPDATE KV_WELL", and a well with three moved depths
    // counts as one row.
    return RunRule(db, [&] {
        // The driller's (tally and strap) and the logger's, each MD with its TVD.
        MoveRows(db, "KV_WELL", {"DRILL_TOTAL_DEPTH", "TVD_DEPTH"}, U, Inclusive("DRILL_TOTAL_DEPTH", r.T, r.B), r);
        MoveRows(db, "KV_WELL", {"STEEL_LINE_DEPTH", "STEEL_LINE_TVD"}, U, Inclusive("STEEL_LINE_DEPTH", r.T, r.B), r);
        MoveRows(db, "KV_WELL", {"LOGGER_DEPTH", "LOGGER_TVD"}, U, Inclusive("LOGGER_DEPTH", r.T, r.B), r);
        return true;
    });
}

bool ShiftFormationDipsOf(const QString& U, double T, double B, double N, const WellDepthConversion& depths) {
    const Range r = Normalise(T, B, N);
    // This rule does not use RunRule, so its count goes straight to the counter and not through
    // g_pending.
    const int moved = ShiftFormationDips(U, r.T, r.B, r.N, depths);
    if (g_counter)
        g_counter->add(moved);
    return true;
}

bool ShiftDipMeters(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return ParkAndMove(db, "KV_DIP_METER", "DEPTH", U, T, B, N);
}

bool ShiftMdtRuns(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    return ParkAndMove(db, "KV_MDT", "MEASURED_DEPTH", U, T, B, N);
}

bool ShiftSlideRotate(CDynaDatabase* db, const QString& U, double T, double B, double N) {
    const Range r = Normalise(T, B, N);
    double X1, X2;
    // Half-open mode: the slide starting at B is not among the moved rows, so it is cleared when
    // they would land on it.
    ClearRange(r, true, X1, X2);
    const QString slides =
        QStringLiteral(" AND GROUP_ID = 'SYSTEM_RESERVED' AND FILL_ID = 'S   []' ");
    return RunRule(db, [&] {
        // The delete has to come first. For 1000 to 1100 moved to 1050 it clears 1100 to 1150, and
        // a slide at 1060 then lands at 1110; run after the move, the delete would remove that
        // slide.
        Exec(db, QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY") + WhereUwi(U) + slides +
                     QStringLiteral(" AND TOP_DEPTH BETWEEN ") + D(X1) + QStringLiteral(" AND ") +
                     D(X2));
        // MoveRows puts AND before the selection and slides brings its own AND, so 1 = 1 fills the
        // place between them.
        MoveRows(db, "KV_GENERIC_CATEGORY", {"TOP_DEPTH", "BASE_DEPTH"}, U,
                 QStringLiteral("1 = 1") + slides + QStringLiteral(" AND ") +
                     HalfOpen("TOP_DEPTH", r.T, r.B),
                 r);
        return true;
    });
}

bool ShiftDirectionalSurveys(CDynaDatabase* db, const QString& U, const QString& G, double T,
                             double B, double N) {
    const Range r = Normalise(T, B, N);
    const QString group = G.isEmpty() ? QStringLiteral("%") : G;
    double X1, X2;
    // The survey points are selected inclusively, so the mode is "depth": for 1000 to 1100 moved
    // to 1050 the delete starts at 1100.01, and the point at 1100 survives to move to 1150.
    ClearRange(r, false, X1, X2);
    return RunRule(db, [&] {
        Exec(db, QStringLiteral("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT") + WhereUwi(U) +
                     GroupTerm("DIR_SURVEY_ID", group) + QStringLiteral(" AND ") +
                     Inclusive("MEASURED_DEPTH", X1, X2));
        Exec(db, QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY SET ") +
                     MoveSet({"TIE_IN_DEPTH", "TIE_IN_TVD"}, r) + WhereUwi(U) +
                     GroupTerm("ID", group) + QStringLiteral(" AND  ") +
                     Inclusive("TIE_IN_DEPTH", r.T, r.B));
        Exec(db, QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY SET ") +
                     MoveSet({"KICK_OFF_DEPTH", "KICK_OFF_TVD"}, r) + WhereUwi(U) +
                     GroupTerm("ID", group) + QStringLiteral(" AND  ") +
                     Inclusive("KICK_OFF_DEPTH", r.T, r.B));
        Exec(db, QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET ") +
                     MoveSet({"MEASURED_DEPTH", "TV_DEPTH", "DISPLAY_DEPTH"}, r) + WhereUwi(U) +
                     GroupTerm("DIR_SURVEY_ID", group) + QStringLiteral(" AND  ") +
                     Inclusive("MEASURED_DEPTH", r.T, r.B));
        return true;
    });
}

namespace {

// Scale rows of a group: rows with both depths 0 (a scale for the whole range)
// neither move nor go. The selection is inclusive, so the clear range starts
// past the rows at B, which move.
bool ShiftScaleRows(CDynaDatabase* db, const char* table, const char* groupColumn,
                    const char* baseColumn, const QString& U, const QString& G, double T, double B,
                    double N) {
    const Range r = Normalise(T, B, N);
    const QString g = GroupTerm(groupColumn, G.isEmpty() ? QStringLiteral("%") : G);
    double X1, X2;
    ClearRange(r, false, X1, X2);
    // The same condition stands in the delete and in the update; without it in the delete, a
    // whole-range scale would be lost whenever the clear range includes depth 0.
    const QString notWhole = QStringLiteral(" AND (TOP_DEPTH <> 0 OR ") +
                             QLatin1String(baseColumn) + QStringLiteral(" <> 0)");
    return RunRule(db, [&] {
        Exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table) + WhereUwi(U) + g +
                     QStringLiteral(" AND ") + Inclusive("TOP_DEPTH", X1, X2) + notWhole);
        MoveRows(db, table, {"TOP_DEPTH", baseColumn}, U,
                 QStringLiteral("1 = 1") + g + notWhole + QStringLiteral(" AND  ") +
                     Inclusive("TOP_DEPTH", r.T, r.B),
                 r);
        return true;
    });
}

} // namespace

bool ShiftDetLithologyScales(CDynaDatabase* db, const QString& U, const QString& G, double T,
                             double B, double N) {
    return ShiftScaleRows(db, "KV_DET_LITHOLOGY_SCALE", "GROUP_ID", "BASE_DEPTH", U, G, T, B, N);
}

bool ShiftDetAccessories(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                         double N) {
    const Range r = Normalise(T, B, N);
    const QString g = GroupTerm("GROUP_ID", G);
    double X1, X2;
    ClearRange(r, true, X1, X2); // the row at B stays: clear it where moved rows land
    return RunRule(db, [&] {
        Exec(db, QStringLiteral("DELETE FROM KV_DET_ACCESSARY") + WhereUwi(U) + g +
                     QStringLiteral(" AND MD BETWEEN ") + D(X1) + QStringLiteral(" AND ") + D(X2));
        MoveRows(db, "KV_DET_ACCESSARY", {"MD"}, U,
                 QStringLiteral("1 = 1") + g + QStringLiteral(" AND ") + HalfOpen("MD", r.T, r.B),
                 r);
        return true;
    });
}

bool ShiftDetailedLithologies(CDynaDatabase* db, const QString& U, const QString& G, double T,
                              double B, double N) {
    const Range r = Normalise(T, B, N);
    const QString g = GroupTerm("GROUP_ID", G);
    double X1, X2;
    ClearRange(r, true, X1, X2);
    return RunRule(db, [&] {
        Exec(db, QStringLiteral("DELETE FROM KV_DET_LITHOLOGY") + WhereUwi(U) + g +
                     QStringLiteral(" AND MD_1 BETWEEN ") + D(X1) + QStringLiteral(" AND ") +
                     D(X2));
        // The row moves whole by MD_1: its other three depths shift with it even when they lie
        // past B.
        MoveRows(db, "KV_DET_LITHOLOGY", {"MD_1", "MD_2", "MD_3", "MD_4"}, U,
                 QStringLiteral("1 = 1") + g + QStringLiteral(" AND ") + HalfOpen("MD_1", r.T, r.B),
                 r);
        // The scales and accessories run nested with the range as it was passed in and normalise
        // it themselves. A false from the first skips the second and rolls back the lithologies
        // too.
        return ShiftDetLithologyScales(db, U, G, T, B, N) && ShiftDetAccessories(db, U, G, T, B, N);
    });
}

bool ShiftCurveScales(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                      double N) {
    return ShiftScaleRows(db, "KV_DIGITAL_CURVE_SCALE", "CURVE_ID", "BOTTOM_DEPTH", U, G, T, B, N);
}

bool ShiftCurves(CDynaDatabase* db, const QString& dialect, const QString& U, const QString& G,
                 double T, double B, double N) {
    // The samples take the range as given: a base above the top is the last sample.
    const double t = Depth2(T), b = Depth2(B), n = Depth2(N);
    return RunRule(db, [&] {
        CDigitalCurveSet curves(db);
        curves.m_filter = QStringLiteral("UWI = ") + Q(U);
        if (G != QLatin1String("%"))
            curves.m_filter += QStringLiteral(" AND ID = ") + Q(G);
        curves.m_sort = QStringLiteral("ID");
        curves.Open(CDynaRecordset::dynaset);
        const bool sybase = dialect == QLatin1String(kDialectSybase);
        for (; !curves.IsEOF(); curves.MoveNext()) {
            // The two branches do the same job through different storage: with the Sybase dialect
            // the samples go through LoadDigits and SaveDigits, otherwise through the bytes of
            // m_DIGITS. A curve for which ShiftRange returns false is skipped without a write. The
            // tally grows by one per curve written, not per sample.
            if (sybase) {
                if (!curves.LoadDigits())
                    return false;
                if (!curves.m_Samples.ShiftRange(t, b, n))
                    continue;
                if (!curves.SaveDigits())
                    return false;
                ++g_pending[QStringLiteral("curve samples")];
                continue;
            }
            CXYBinary samples;
            samples.SetBytes(curves.m_DIGITS);
            if (!samples.ShiftRange(t, b, n))
                continue;
            curves.Edit();
            curves.m_DIGITS = samples.GetBytes();
            curves.SetFieldNull(&curves.m_DIGITS, curves.m_DIGITS.isEmpty());
            curves.SetFieldDirty(&curves.m_DIGITS);
            if (curves.Update())
                ++g_pending[QStringLiteral("curve samples")];
        }
        curves.Close();
        // The scale rule gets T, B and N as passed in and normalises them, so for the scales a
        // base above the top means the end of the depth range, unlike for the samples.
        return ShiftCurveScales(db, U, G, T, B, N);
    });
}

// ---- lithology intervals --------------------------------------------------------

bool IsFaciesWell(CDynaDatabase* db, const QString& U) {
    if (!db)
        return false;
    try {
        CWellSet well(db);
        well.m_filter = QStringLiteral("UWI = ") + Q(U);
        well.Open(CDynaRecordset::snapshot);
        return !well.IsEOF() &&
               well.m_CONFIDENTIAL_FORM.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
    } catch (const kv::DbError& e) {
        ShowError(e, Caption::Empty);
        return false;
    }
}

namespace {

// FLOOR((to + (col - from) * Lnew / Lold) * 100) / 100, with a tolerance so
// that an exact depth is not cut to the hundredth below it.
QString MapDepth(const char* column, double from, double to, const QString& lnew,
                 const QString& lold) {
    // With from 1000, to 1050, a new length of 50 and an old one of 100, depth 1040 gives 1050 +
    // 40 * 50 / 100 = 1070. The tolerance catches floating-point results such as 106999.9999999,
    // which FLOOR would turn into 1069.99. The old length must not be zero, as it is the divisor.
    return QStringLiteral("{ fn FLOOR((") + D(to) + QStringLiteral(" + (") + QLatin1String(column) +
           QStringLiteral(" - ") + D(from) + QStringLiteral(") * ") + lnew + QStringLiteral(" / ") +
           lold + QStringLiteral(") * 100 + 0.000001)} / 100");
}

QString LithKey(const QString& U, const QString& logId) {
    return QStringLiteral(" WHERE UWI = ") + Q(U) + QStringLiteral(" AND LITH_LOG_ID = ") +
           Q(logId);
}

// Maps the intervals whose top lies in [from, fromBase) onto the range that starts at `to`.
void MapIntervals(CDynaDatabase* db, const QString& U, const QString& logId, double from,
                  double fromBase, double to, const QString& lnew, const QString& lold) {
    // The top alone decides which intervals are mapped. Within the range adjacent intervals stay
    // adjacent, because a base and the next top at the same depth go through the same formula.
    Exec(db, QStringLiteral("UPDATE KV_LITH_INTERVAL SET TOP_DEPTH = ") +
                 MapDepth("TOP_DEPTH", from, to, lnew, lold) + QStringLiteral(",  BASE_DEPTH = ") +
                 MapDepth("BASE_DEPTH", from, to, lnew, lold) + LithKey(U, logId) +
                 QStringLiteral(" AND  ") + HalfOpen("TOP_DEPTH", from, fromBase));
}

template <class Set> void ShiftPositions(CDynaDatabase* db, const QString& filter, double offset) {
    Set rows(db);
    rows.m_filter = filter;
    rows.Open(CDynaRecordset::dynaset);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        if (rows.m_DISPLAY_X.isEmpty() && rows.m_DISPLAY_Y.isEmpty())
            continue;
        // Edited as copies, so that a row whose lists come out unchanged is not written. The
        // interval bounds are those of the row itself, which therefore has to have reached its new
        // depth before this runs.
        QString x = rows.m_DISPLAY_X, y = rows.m_DISPLAY_Y;
        // Positions stay inside their own interval.
        ParseSymbolList(rows.m_TOP_DEPTH.GetValue(0.0), rows.m_BASE_DEPTH.GetValue(0.0), offset, x,
                        y);
        if (x == rows.m_DISPLAY_X && y == rows.m_DISPLAY_Y)
            continue;
        rows.Edit();
        rows.m_DISPLAY_X = x;
        rows.m_DISPLAY_Y = y;
        rows.SetFieldDirty(&rows.m_DISPLAY_X);
        rows.SetFieldDirty(&rows.m_DISPLAY_Y);
        rows.Update();
    }
}

} // namespace

namespace {

// The sub-depths map from [FT, FB] onto [TT, TB]; the position lists move by
// `positionOffset` when given (once per shift: parking leaves them alone).
void StretchSubTables(CDynaDatabase* db, const QString& U, const QString& logId, double FT,
                      double FB, double TT, double TB, std::optional<double> positionOffset) {
    const QString lnew = kv::sqlFixed(TB - TT, 5);
    const QString lold = kv::sqlFixed(FB - FT, 5);
    // The detail rows of the intervals that now start in [TT, TB): their parent
    // depths followed the intervals already.
    const QString moved = HalfOpen("TOP_DEPTH", TT, TB);
    // The rows are found by their new top depth while their sub-depths are still the old ones, so
    // the mapping starts from FT but the selection uses [TT, TB). Called before MapIntervals, this
    // would look for the rows at depths they have not reached.
    auto mapSub = [&](const char* table) {
        Exec(db, QStringLiteral("UPDATE ") + QLatin1String(table) +
                     QStringLiteral(" SET SUB_TOP_DEPTH = ") +
                     MapDepth("SUB_TOP_DEPTH", FT, TT, lnew, lold) +
                     QStringLiteral(",  SUB_BASE_DEPTH = ") +
                     MapDepth("SUB_BASE_DEPTH", FT, TT, lnew, lold) + LithKey(U, logId) +
                     QStringLiteral(" AND  ") + moved);
    };
    for (const char* table :
         {"KV_LITH_ROCK_COLOR", "KV_LITH_GRAIN_SIZE", "KV_LITH_CLASSIFICATION", "KV_LITH_OIL_SHOW",
          "KV_LITH_CATEGORY_SUBINTERVAL_1", "KV_LITH_CATEGORY_SUBINTERVAL_2"})
        mapSub(table);
    const QString filter = QStringLiteral("UWI = ") + Q(U) + QStringLiteral(" AND LITH_LOG_ID = ") +
                           Q(logId) + QStringLiteral(" AND  ") + moved;
    if (positionOffset) {
        ShiftPositions<CLithCatSubInterval2Set>(db, filter, *positionOffset);
        ShiftPositions<CLithCatTypeSet>(db, filter, *positionOffset);
    }
    mapSub("KV_LITH_CARB_TEXTURE");
}

} // namespace

void StretchLithSubTables(CDynaDatabase* db, const QString& U, const QString& logId, double FT,
                          double FB, double TT, double TB) {
    // The position lists move rigidly by TT - FT, while the sub-depths are scaled to the new
    // length.
    StretchSubTables(db, U, logId, FT, FB, TT, TB, TT - FT);
}

bool StretchLithIntervals(CDynaDatabase* db, const QString& dialect, const QString& U,
                          const QString& logId, double T, double B, double N, double NB,
                          bool bioturbationsMoved) {
    if (!db || !db->IsOpen())
        return false;
    T = Depth2(T);
    B = Depth2(B);
    N = Depth2(N);
    NB = Depth2(NB);
    const QString key = LithKey(U, logId);
    try {
        const QString range = B > T ? QStringLiteral(" AND ") + Inclusive("TOP_DEPTH", T, B)
                                    : QStringLiteral(" AND TOP_DEPTH >= ") + D(T);
        // Nothing in the range means nothing to do and counts as success; the bed data further
        // down is then left alone too.
        if (SelectNumber(db, QStringLiteral("SELECT COUNT(*) FROM KV_LITH_INTERVAL") + key + range,
                         0) <= 0)
            return true;
        // A base above the top is replaced by the deepest base of this log, because the stretch
        // divides by the old length and needs the real one. A base equal to T is left as it is and
        // refused below.
        if (T > B)
            B = Depth2(SelectNumber(
                db, QStringLiteral("SELECT MAX(BASE_DEPTH) FROM KV_LITH_INTERVAL") + key, T));
    } catch (const kv::DbError& e) {
        ShowError(e, Caption::Empty);
        return false;
    }
    if (!(B > T)) {
        TaskModalMessageBox(nullptr,
                            QStringLiteral("The old depth range is empty. Nothing was shifted."),
                            QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // A new base above the new top means that the length is kept: with T 1000, B 1100, N 1050 and
    // NB 0 it becomes 1150, and both lengths are 100.
    if (N > NB)
        NB = Depth2(N + (B - T));
    double X1, X2;
    ComputeClearRange(QStringLiteral("interval"), T, B, N, NB, X1, X2);
    const QString lnew = kv::sqlFixed(NB - N, 5);
    const QString lold = kv::sqlFixed(B - T, 5);
    // True when log and well agree: the Facies log in a facies well, or another log in a well that
    // is not one. For the other two pairings the bed data below stays where it is.
    const bool description =
        (logId.compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0) == IsFaciesWell(db, U);

    return RunRule(db, [&] {
        // Cleared before the mapping, or the delete would take intervals that have just arrived.
        Exec(db, QStringLiteral("DELETE FROM KV_LITH_INTERVAL") + key + QStringLiteral(" AND ") +
                     Inclusive("TOP_DEPTH", X1, X2));
        if (dialect == QLatin1String(kDialectSybase)) {
            MapIntervals(db, U, logId, T, B, N, lnew, lold);
            StretchLithSubTables(db, U, logId, T, B, N, NB);
        } else {
            // Through a parking range past the deepest interval of the well, so
            // that no interval takes the key of one that has not moved yet.
            const double deepest = SelectNumber(
                db, QStringLiteral("SELECT MAX(BASE_DEPTH) FROM KV_LITH_INTERVAL") + WhereUwi(U),
                0.0);
            int first = 0;
            // Picks the first slot past the deepest base: for 50123, floor(12.3) + 1 = 13 gives
            // 50130. Slots are 10 apart, and for a deepest base above 50000 in the well, that is a
            // shallower one, the search starts at 50000.
            if (deepest >= 50000.0)
                first = int(std::floor((deepest - 50000.0) / 10.0)) + 1;
            double P = 0, Qb = 0;
            bool found = false;
            for (int i = first; i < first + 1000 && !found; ++i) {
                P = Depth2(50000.0 + 10.0 * i);
                Qb = Depth2(P + (B - T));
                // The fallback of 1 makes an unreadable count look occupied, so a slot is taken
                // only on a definite zero.
                found = SelectNumber(db,
                                     QStringLiteral("SELECT COUNT(*) FROM KV_LITH_INTERVAL") +
                                         WhereUwi(U) + QStringLiteral(" AND ") +
                                         Inclusive("TOP_DEPTH", P, Qb),
                                     1) == 0;
            }
            if (!found) {
                RefuseNoParking();
                return false;
            }
            // Passing lold twice gives a ratio of 1, so the intervals move without being
            // stretched; the stretch happens on the way out. For 1000 to 1100 going to 1050 to
            // 1100 with P 50000, a top at 1040 parks at 50040 and ends at 1050 + 40 * 50 / 100 =
            // 1070.
            MapIntervals(db, U, logId, T, B, P, lold, lold); // parked at the old length
            StretchSubTables(db, U, logId, T, B, P, Qb, std::nullopt);
            MapIntervals(db, U, logId, P, Qb, N, lnew, lold);
            // The position lists get their whole offset N - T here, since the parking pass left
            // them at the old depths.
            StretchSubTables(db, U, logId, P, Qb, N, NB, N - T);
        }
        if (!description)
            return true;
        // The bed data of the description log, in the same transaction.
        const QString sym = QStringLiteral("KV_NBR_SYMBOL");
        // These rules run nested and move by N - T without stretching. The chain stops at the
        // first false, which makes the body return false and undoes the interval changes as well.
        return ShiftSymbolCategory(db, sym, QStringLiteral("fractures"), true, U, T, B, N) &&
               ShiftSymbolCategory(db, sym, QStringLiteral("diagenesis"), true, U, T, B, N) &&
               (bioturbationsMoved ||
                ShiftSymbolCategory(db, sym, QStringLiteral("bio"), true, U, T, B, N)) &&
               ShiftBedOilStains(db, U, T, B, N) && ShiftGenericFills(db, true, U, T, B, N) &&
               ShiftInterbeds(db, U, T, B, N);
    });
}
