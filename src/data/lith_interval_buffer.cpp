/*
 * Loads the beds of one lithology log of a well, with their components, detail rows, interbed,
 * symbols and fills, and keeps them as an in-memory row list sorted by depth. A load starts in
 * OnLoadBegin, which reads the detail tables into cursors. CreateRowFromRecordset then builds a
 * bed from the interval record and OnRowLoaded attaches the detail rows to it, until OnLoadEnd
 * drops the cursors. Cursors move forward only, so beds must arrive by rising top depth, and the
 * sort orders used here have to agree with each other. The rest reloads one bed, finds bed edges
 * and components, edits the cached rows, and hands changes to the undo store.
 */
#include "data/lith_interval_buffer.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/well_read_door.h"
#include "data/doc_services.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/lithology_sets.h"

#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

const char* const kOverlapMessage =
    "Lithology interval overlap detected. Run Lithology Integrity Check to correct the problem.";

CNumberText numText(const QString& t) {
    CNumberText n;
    n.SetText(t);
    return n;
}

// Depths go into SQL text with two decimals, the same number SetRecordsetFields gives the key
// depths, so a bed that was written is matched by a filter on its exact depths.
QString n2(double v) {
    return FormatFixed(v, 2);
}

// A number column read as text: parsed without a copy (databases give plain
// decimal or exponent forms).
double val(const QString& text, double def = 0.0) {
    const qsizetype n = text.size();
    // An empty text gives the default. One longer than 63 characters might not fit the buffer
    // below and takes the slower general parser instead.
    if (n == 0 || n > 63)
        return n == 0 ? def : [&] {
            double v = def;
            return ParseDoubleText(text, v) ? v : def;
        }();
    char buf[64];
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            break;
        // std::from_chars accepts neither a leading space nor a plus sign, so these are dropped
        // until the first other character: "  +12.5" is parsed as "12.5".
        if (k == 0 && (c == u' ' || c == u'+'))
            continue;
        buf[k++] = char(c);
    }
    double v = def;
    // Parsing stops at the first character that cannot belong to the number, so "12.5 m" gives
    // 12.5. A text with no number at its start, or one out of range for a double, gives the
    // default.
    const auto r = std::from_chars(buf, buf + k, v);
    return r.ec == std::errc() ? v : def;
}

QString columnList(CDynaDatabase* db, const QStringList& cols) {
    QStringList out;
    for (const QString& c : cols)
        out << kv::sqlName(c, db->engine());
    return out.join(QStringLiteral(", "));
}

// The rows of one well's beds: none of a well the login may not read.
std::vector<QStringList> selectRows(CDynaDatabase* db, const QString& uwi, const QString& table,
                                    const QStringList& cols, const QString& filter,
                                    const QString& sort) {
    // The four texts go in through one arg call, which replaces the markers in a single pass. A
    // value in the filter that holds "%3" is therefore not mistaken for a marker.
    return kv::SelectWellTexts(db, uwi,
                               QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                   .arg(columnList(db, cols), table, filter, sort));
}

// Column indexes of one sub-table, resolved once.
struct LithColumns {
    int top = -1, base = -1, mrt = -1, bt = -1, category = -1, displayX = -1, displayY = -1,
        color = -1, prefixCmt = -1, matrix = -1, isGeneric = -1;
};

// Built on the first call and shared from then on. The vector is filled in enum order, which is
// what lets the table value serve as its index; LithTable::Count itself is not a valid argument.
const LithColumns& columnsOf(LithTable t) {
    static const std::vector<LithColumns> all = [] {
        std::vector<LithColumns> v;
        for (int k = 0; k < int(LithTable::Count); ++k) {
            const LithTableLayout& l = LithLayout(LithTable(k));
            LithColumns c;
            c.top = l.indexOf("TOP_DEPTH");
            c.base = l.indexOf("BASE_DEPTH");
            c.mrt = l.indexOf("MAJOR_ROCK_TYPE");
            c.bt = l.indexOf("BEDDING_TYPE");
            c.category = l.indexOf("CATEGORY");
            c.displayX = l.indexOf("DISPLAY_X");
            c.displayY = l.indexOf("DISPLAY_Y");
            c.color = l.indexOf("COLOR");
            c.prefixCmt = l.indexOf("PREFIX_CMT");
            c.matrix = l.indexOf("MATRIX");
            c.isGeneric = l.indexOf("IS_GENERIC");
            v.push_back(c);
        }
        return v;
    }();
    return all[size_t(t)];
}

// Forward cursor over the rows of one table read for one load.
struct Cursor {
    std::vector<QStringList> rows;
    size_t pos = 0;
    // The defaults suit the rock types and the interbeds, whose records attachRows also reads at 2
    // and 3. For the other tables readSubTables sets both from the layout.
    int top = 2, base = 3;           // column indexes of TOP_DEPTH / BASE_DEPTH
    std::vector<double> tops, bases; // parsed once per load
    // Has to run after the rows are read and before one of them is used up. Later depth tests use
    // these parsed values, so they still work once takeSubRow has moved the texts out of a row.
    void prepare() {
        tops.resize(rows.size());
        bases.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            tops[i] = val(rows[i][top]);
            bases[i] = val(rows[i][base]);
        }
    }
    bool ok() const { return pos < rows.size(); }
    QStringList& cur() { return rows[pos]; }
    double t() const { return tops[pos]; }
    double b() const { return bases[pos]; }
    // Both depths must match. With the cursor on a row 10 to 12, a bed 10 to 15 does not get it,
    // and skipAbove drops the row when a deeper bed comes.
    bool atBed(double T, double B) const {
        return ok() && DoubleEqual(t(), T) && DoubleEqual(b(), B);
    }
    // Rows passed here are not visited again, which is why a bed must not be attached after a
    // deeper one.
    void skipAbove(double T) {
        while (ok() && T > t())
            ++pos;
    }
};

// Indexed by the first eight LithTable values. The leading three columns repeat the sort of the
// rock type read, because attachRows walks components and sub-rows side by side; a different order
// would leave sub-rows unmatched.
const char* const kSubSorts[] = {
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH",           // colours
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH",           // classifications
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH",           // grain sizes
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH",           // oil shows
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH", // sub-intervals 1
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, TOTAL_FROM DESC, SEQ_NO",
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, PCT_DISTRIBUTION DESC",
    "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH", // carbonate textures
};

// The list of a category in a component (LithComponent::lists): the other
// categories of the sub-intervals go to the list after the known ones.
int listIndex(LithTable t, const QString& cat) {
    // Case does not matter here, so takeSubRow can ask for the index before it lowers the stored
    // category.
    auto find = [&](const char* const* list, int n) {
        for (int i = 0; i < n; ++i)
            if (cat.compare(QLatin1String(list[i]), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    switch (t) {
    // Known categories give 0 to 4 and anything else gives 5, the list behind them. takeSubRow
    // tests against the same limits, so a longer category table means changing both places.
    case LithTable::Subinterval1: {
        const int i = find(kSub1Categories, 5);
        return i < 0 ? 5 : i;
    }
    case LithTable::Subinterval2: {
        const int i = find(kSub2Categories, 6);
        return i < 0 ? 6 : i;
    }
    case LithTable::CategoryType: {
        const int i = find(kCatTypeCategories, 5);
        return i < 0 ? 5 : i;
    }
    default:
        // Tables without a category split keep their rows in a single list.
        return 0;
    }
}

// Lowers a text in place only when it holds a capital (no copy otherwise).
void lowerInPlace(QString& s) {
    for (QChar c : std::as_const(s))
        if (c.isUpper()) {
            s = s.toLower();
            // The loop must end here: the assignment replaces the text that it is walking over.
            return;
        }
}

// A sub-row taken from a record of its table (columns in the layout's order);
// the record's texts are moved, not copied. *list gets the category list index.
LithSubRow takeSubRow(LithTable t, QStringList& rec, int* list) {
    const LithColumns& k = columnsOf(t);
    LithSubRow r(t, LithSubRow::NoValues{});
    // The values are appended in record order, so position i in m_values is column i of the
    // layout. The at() helper below depends on that.
    r.m_values.reserve(size_t(rec.size()));
    for (QString& v : rec)
        r.m_values.push_back(std::move(v));
    // No bounds check is made, and an index of -1 would become a huge size_t. Each case below
    // therefore uses just the columns that belong to its own table.
    auto at = [&](int i) -> QString& { return r.m_values[size_t(i)]; };
    *list = 0;
    switch (t) {
    case LithTable::RockColor: {
        QString& c = at(k.color);
        // Two stored codes are folded into "grn" in the held row. The comparison is case
        // sensitive, so "GN" stays as it was read.
        if (c == QLatin1String("gn") || c == QLatin1String("cold"))
            c = QStringLiteral("grn");
        break;
    }
    case LithTable::GrainSize:
        r.m_bFlag = at(k.prefixCmt) == QLatin1String("y");
        break;
    case LithTable::CarbTexture:
        r.m_bFlag = at(k.matrix) == QLatin1String("y");
        break;
    case LithTable::Subinterval1:
        *list = listIndex(t, at(k.category));
        if (*list < 5) // a category of another program keeps its text as stored
            lowerInPlace(at(k.category));
        break;
    case LithTable::Subinterval2:
        *list = listIndex(t, at(k.category));
        // Rows of an unknown category keep their display texts unparsed, and m_Points is not
        // filled for them.
        if (*list < 6) {
            lowerInPlace(at(k.category));
            CLithIntervalBuffer::ParseValueList(&r.m_Points, &at(k.displayX), &at(k.displayY));
        }
        break;
    case LithTable::CategoryType: {
        // Lowered before the tests below, and here for unknown categories too, unlike in the two
        // sub-interval tables.
        QString& cat = at(k.category);
        lowerInPlace(cat);
        *list = listIndex(t, cat);
        // The generic mark counts just for a category outside the five known ones; a known
        // category with IS_GENERIC set to "y" keeps the flag off.
        r.m_bFlag =
            *list == 5 && at(k.isGeneric).compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
        // The same two display columns hold either a symbol list or a value list. The category or
        // the generic flag decides which parser reads them, so m_bFlag has to be set before this
        // test.
        if (IsSymbolCategory(cat) || r.m_bFlag)
            CLithIntervalBuffer::ParseSymbolList(&r.m_Items, at(k.displayX), at(k.displayY));
        else
            CLithIntervalBuffer::ParseValueList(&r.m_Points, &at(k.displayX), &at(k.displayY));
        break;
    }
    default:
        break;
    }
    return r;
}

} // namespace

// The rows of the twelve sub-tables read for one load, walked in step with the intervals.
struct LithLoadCursors {
    Cursor rockTypes;
    // Indexed by LithTable value, in step with kSubSorts.
    Cursor sub[8];
    Cursor interbeds;
    Cursor symbols;
    Cursor fills;
};

// ---------------------------------------------------------------------------

CLithIntervalBuffer::CLithIntervalBuffer() = default;

CLithIntervalBuffer::CLithIntervalBuffer(CDynaDatabase* db) : CTableBuffer(db) {}

CLithIntervalBuffer::~CLithIntervalBuffer() = default;

bool CLithIntervalBuffer::HasKeys() const {
    return !m_strUWI.isEmpty() && !m_strLithLogId.isEmpty();
}

// Shows the queued errors, but not while a transaction is open, so that no modal box holds it up;
// the queue then waits for a later call.
void CLithIntervalBuffer::flushMessages() {
    if (m_transactionDepth > 0)
        return;
    // The queue is copied and emptied before the first box opens. A modal box runs its own event
    // loop, and a message queued meanwhile stays for the next flush instead of changing the list
    // being walked.
    const QStringList pending = m_pendingMessages;
    m_pendingMessages.clear();
    for (const QString& text : pending) {
        TaskModalMessageBox(nullptr, text, QString(), kv::mb::IconError);
        m_strShownError = text;
    }
}

// Hands the text to the caller if it gave a place for it, and queues it either way. Nothing is
// shown until flushMessages runs outside a transaction.
void CLithIntervalBuffer::dbError(const QString& text, QString* error) {
    if (error)
        *error = text;
    m_pendingMessages.push_back(text);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

QString keyTerms(const CLithIntervalBuffer& buf) {
    return QStringLiteral("UWI = %1 AND LITH_LOG_ID = %2")
        .arg(kv::sqlQuote(buf.m_strUWI), kv::sqlQuote(buf.m_strLithLogId));
}

// Beds of the window t .. b, and the bed that starts above it and reaches into it.
QString rangeTerms(double t, double b) {
    // Starts with AND, so it has to follow another condition. For a window 100 to 200, a bed 95 to
    // 105 is read and so is 200 to 210, since a top equal to the window base counts, but 90 to 100
    // is not.
    return QStringLiteral(" AND ((TOP_DEPTH >= %1 AND TOP_DEPTH <= %2) OR (TOP_DEPTH < %1 AND "
                          "BASE_DEPTH > %1))")
        .arg(n2(t), n2(b));
}

// Reads the twelve tables of the beds of (t, b) into cursors. One statement
// first counts each table's rows there: most beds have rows in a few of them,
// and a read of the empty ones costs a statement each (a bed is read again
// before and after every write, to see a colleague's change).
void readSubTables(const CLithIntervalBuffer& buf, CDynaDatabase* db, double t, double b,
                   LithLoadCursors& cur) {
    const QString range = rangeTerms(t, b);
    const QString K = keyTerms(buf);
    const QString uwi = kv::sqlQuote(buf.m_strUWI);
    // Decides which fills are read below: a facies log takes those marked Facies, other logs take
    // the rest.
    const bool facies = buf.m_strLithLogId.compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0;
    struct Read {
        QString table;
        QStringList columns;
        QString filter;
        QString sort;
        Cursor* cursor;
    };
    // The position in this list is the number that ties a count to its table further down.
    std::vector<Read> reads;
    reads.push_back({QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), LithRockTypeColumns(), K + range,
                     QStringLiteral("TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE"), &cur.rockTypes});
    // These eight tables share the key of the rock types, so the same filter serves them.
    for (int k = 0; k < 8; ++k) {
        const LithTableLayout& l = LithLayout(LithTable(k));
        cur.sub[k].top = columnsOf(LithTable(k)).top;
        cur.sub[k].base = columnsOf(LithTable(k)).base;
        reads.push_back({l.table, l.columns, K + range, QLatin1String(kSubSorts[k]), &cur.sub[k]});
    }
    const LithTableLayout& ls = LithLayout(LithTable::BedSymbol);
    cur.symbols.top = columnsOf(LithTable::BedSymbol).top;
    cur.symbols.base = columnsOf(LithTable::BedSymbol).base;
    // Symbols are selected by well and not by log, and just those restricted to a bed.
    reads.push_back({ls.table, ls.columns, QStringLiteral("UWI = %1 AND BED_RESTRICTED = 'y'").arg(uwi) + range,
                     QStringLiteral("TOP_DEPTH"), &cur.symbols});
    const LithTableLayout& lf = LithLayout(LithTable::GenericFill);
    cur.fills.top = columnsOf(LithTable::GenericFill).top;
    cur.fills.base = columnsOf(LithTable::GenericFill).base;
    // A NULL SYSTEM_INFO is a lithology fill, not a fill of neither kind.
    reads.push_back({lf.table, lf.columns,
                     QStringLiteral("UWI = %1 AND NOT ((Right([FILL_ID],5)='   []'))").arg(uwi) + range +
                         (facies ? QStringLiteral(" AND SYSTEM_INFO = 'Facies'")
                                 : QStringLiteral(" AND (SYSTEM_INFO IS NULL OR SYSTEM_INFO <> 'Facies')")),
                     QStringLiteral("TOP_DEPTH"), &cur.fills});
    reads.push_back({QStringLiteral("KV_LITH_INTERBEDS"), LithInterbedColumns(),
                     QStringLiteral("UWI = %1 AND ID = %2").arg(uwi, kv::sqlQuote(buf.m_strLithLogId)) + range,
                     QStringLiteral("TOP_DEPTH"), &cur.interbeds});
    QStringList counts;
    // Each SELECT returns its own number, as UNION ALL promises no row order. The number is filled
    // in before the table and filter, so that a marker-like text in the filter cannot take its
    // place.
    for (std::size_t i = 0; i < reads.size(); ++i)
        counts << QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3").arg(i).arg(reads[i].table, reads[i].filter);
    // A table counts as empty until its count says otherwise, so when the count query returns no
    // rows, no table is read.
    std::vector<bool> held(reads.size(), false);
    for (const QStringList& row : kv::SelectWellTexts(db, buf.m_strUWI, counts.join(QStringLiteral(" UNION ALL "))))
        if (const int i = row.value(0).toInt(); i >= 0 && std::size_t(i) < held.size())
            held[std::size_t(i)] = row.value(1).toLongLong() > 0;
    for (std::size_t i = 0; i < reads.size(); ++i)
        if (held[i])
            reads[i].cursor->rows =
                selectRows(db, buf.m_strUWI, reads[i].table, reads[i].columns, reads[i].filter, reads[i].sort);
    // Cursors that were not read are prepared too; they have no rows and report the end at once.
    cur.rockTypes.prepare();
    for (Cursor& c : cur.sub)
        c.prepare();
    cur.symbols.prepare();
    cur.fills.prepare();
    cur.interbeds.prepare();
}

// Whole-bed components first, then by decreasing share (the first of equal shares first).
void orderComponents(std::vector<LithComponent>& comps) {
    const size_t n = comps.size();
    if (n < 2)
        return;
    // The order is worked out on indexes first, so that each large component is moved once into
    // the new vector.
    std::vector<size_t> order;
    order.reserve(n);
    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i)
        if (comps[i].m_strBeddingType == QLatin1String("whole bed")) {
            order.push_back(i);
            taken[i] = true;
        }
    while (order.size() < n) {
        // The value n means that nothing is picked yet. The strict comparison keeps the earlier of
        // equal shares: with A 30, B whole bed 20, C 50 and D 50 the result is B, C, D, A.
        size_t pick = n;
        for (size_t i = 0; i < n; ++i)
            if (!taken[i] && (pick == n || int(comps[i].m_strMajorRockTypePct.GetValue(0)) >
                                               int(comps[pick].m_strMajorRockTypePct.GetValue(0))))
                pick = i;
        order.push_back(pick);
        taken[pick] = true;
    }
    std::vector<LithComponent> ordered;
    ordered.reserve(n);
    for (size_t i : order)
        ordered.push_back(std::move(comps[i]));
    comps = std::move(ordered);
}

// Moves the texts out of the cursor rows into the bed and steps the cursors past them, so a row
// can be attached once. Beds must be passed in by rising top depth.
void attachRows(LithLoadCursors& cur, CLithIntervalData& R) {
    const double T = R.m_dTopDepth, B = R.m_dBaseDepth;
    cur.rockTypes.skipAbove(T);
    // Room for the bed's components at once: a component is large to move.
    size_t components = 0;
    for (size_t p = cur.rockTypes.pos; p < cur.rockTypes.rows.size() && DoubleEqual(cur.rockTypes.tops[p], T) &&
                                       DoubleEqual(cur.rockTypes.bases[p], B);
         ++p)
        ++components;
    R.m_Components.reserve(R.m_Components.size() + components);
    while (cur.rockTypes.atBed(T, B)) {
        // The fixed positions follow the column order of LithRockTypeColumns; a change to that
        // list has to be made here as well.
        QStringList& rec = cur.rockTypes.cur();
        R.m_Components.emplace_back();
        LithComponent& c = R.m_Components.back();
        c.m_strTopDepth = numText(rec[2]);
        c.m_strBaseDepth = numText(rec[3]);
        c.m_strMajorRockType = std::move(rec[4]);
        c.m_strRockModifier = std::move(rec[5]);
        c.m_strBeddingType = std::move(rec[6]);
        // Empty numbers stay empty, so that writing the bed back keeps them so.
        if (!rec[7].isEmpty())
            c.m_strSeqNo = CNumberText(val(rec[7]), 0);
        if (!rec[8].isEmpty())
            c.m_strMajorRockTypePct = CNumberText(val(rec[8]), 0);
        c.m_strCatDisplayInd = std::move(rec[9]);
        c.m_strDrilledSection = rec[10].toLower();
        c.m_strBriefCmt = std::move(rec[11]);
        c.m_strPrefixCmt = std::move(rec[12]);
        c.m_strSuffixCmt = std::move(rec[13]);
        c.m_strLithDesc = std::move(rec[14]);
        // An empty angle stays empty, so that writing the bed back keeps it so.
        c.m_strDipAngle = rec[15].isEmpty() ? LithComponent().m_strDipAngle : CNumberText(val(rec[15]), 4);
        c.m_strTvdExtentTop = numText(rec[16]);
        c.m_strTvdExtentBase = numText(rec[17]);
        c.m_strTopBeddingContact = std::move(rec[18]);
        c.m_strBaseBeddingContact = std::move(rec[19]);
        // A cursor stops at the first sub-row of another component and goes on from there when the
        // next component is handled. This works because both reads sort by top, rock type and
        // bedding type.
        for (int k = 0; k < 8; ++k) {
            const LithTable t = LithTable(k);
            Cursor& s = cur.sub[k];
            const LithColumns& cols = columnsOf(t);
            s.skipAbove(T);
            // The key columns compare without regard to case, as the database
            // and its foreign keys compare them: no row of the bed is left unheld.
            while (s.atBed(T, B) && s.cur()[cols.bt].compare(c.m_strBeddingType, Qt::CaseInsensitive) == 0 &&
                   s.cur()[cols.mrt].compare(c.m_strMajorRockType, Qt::CaseInsensitive) == 0) {
                int li = 0;
                LithSubRow row = takeSubRow(t, s.cur(), &li);
                c.list(t, li)->push_back(std::move(row));
                // The row's texts are gone after takeSubRow, so the cursor must move on before the
                // loop condition looks at the key columns again.
                ++s.pos;
            }
        }
        // Adjacent grain sizes of the same size range are one description,
        // unless together they would span the whole component.
        auto& g = c.m_GrainSizes;
        // After a merge i stays put, so the grown row is compared with its new neighbour. In a
        // component 10 to 20 with equal sizes at 10-12, 12-15 and 15-20, the first two become
        // 10-15, and the last stays apart because joining it would cover 10 to 20.
        for (size_t i = 0; i + 1 < g.size();) {
            if (g[i].subBase() == g[i + 1].subTop() &&
                g[i].col("SIZE_FROM") == g[i + 1].col("SIZE_FROM") &&
                g[i].col("SIZE_TO") == g[i + 1].col("SIZE_TO") &&
                (g[i + 1].subBase() != c.m_strBaseDepth.GetValue(0) ||
                 g[i].subTop() != c.m_strTopDepth.GetValue(0))) {
                g[i].col("SUB_BASE_DEPTH") = g[i + 1].col("SUB_BASE_DEPTH");
                g.erase(g.begin() + qsizetype(i + 1));
            } else {
                ++i;
            }
        }
        ++cur.rockTypes.pos;
    }
    // The interbed row of the bed.
    cur.interbeds.skipAbove(T);
    // A bed holds one interbed, so if several rows match its depths, the last one read is kept.
    while (cur.interbeds.atBed(T, B)) {
        QStringList& r = cur.interbeds.cur();
        CLithInterbedData& ib = R.m_Interbed;
        ib.m_strUWI = std::move(r[0]);
        ib.m_strId = std::move(r[1]);
        ib.m_strTopDepth = numText(r[2]);
        ib.m_strBaseDepth = numText(r[3]);
        ib.m_strMainLithology = std::move(r[4]);
        ib.m_strSecLithology = std::move(r[5]);
        ib.m_strTopPercent = numText(r[6]);
        ib.m_strBasePercent = numText(r[7]);
        ib.m_strBeddingType = std::move(r[8]);
        ib.m_strSecGrainSizeFrom = std::move(r[9]);
        ib.m_strSecGrainSizeTo = std::move(r[10]);
        ib.m_strSecCarbTexFrom = std::move(r[11]);
        ib.m_strSecCarbTexTo = std::move(r[12]);
        ib.m_strInclined = std::move(r[13]);
        ++cur.interbeds.pos;
    }
    // Bed symbols and fills inside the bed go to the component read first; one
    // that reaches below the bed belongs to no bed and is passed over.
    for (int k = 0; k < 2; ++k) {
        Cursor& s = k == 0 ? cur.symbols : cur.fills;
        const LithTable t = k == 0 ? LithTable::BedSymbol : LithTable::GenericFill;
        s.skipAbove(T);
        // Stops at the first row that starts at or below the bed's base and leaves it for the next
        // bed. For a bed 10 to 15, a symbol 11-12 is taken, 14-16 is passed over and 15-18 waits.
        while (s.ok() && !DoubleGreaterEqual(s.t(), B)) {
            if (DoubleGreaterEqual(s.t(), T) && DoubleLessEqual(s.b(), B) &&
                !R.m_Components.empty()) {
                int li = 0;
                R.m_Components.front().list(t, 0)->push_back(takeSubRow(t, s.cur(), &li));
            }
            ++s.pos;
        }
    }
    // Must come last: the symbols and fills above go to front() while the components are still in
    // read order.
    orderComponents(R.m_Components);
}

} // namespace

// Mode 's' selects the bed whose depths are exactly the loaded window. Other modes take the beds
// that start in the window and one that reaches into it from above.
void CLithIntervalBuffer::BuildFilter(char mode) {
    if (mode == 's')
        m_pSet->m_filter =
            keyTerms(*this) + QStringLiteral(" AND TOP_DEPTH = %1 AND BASE_DEPTH = %2")
                                  .arg(n2(m_dLoadedTop), n2(m_dLoadedBase));
    else
        m_pSet->m_filter = keyTerms(*this) + rangeTerms(m_dLoadedTop, m_dLoadedBase);
}

// The overlap test in CreateRowFromRecordset and the forward cursors both rely on this order.
void CLithIntervalBuffer::SetSortColumn() {
    m_pSet->m_sort = QStringLiteral("TOP_DEPTH");
}

double CLithIntervalBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_dTopDepth;
}

double CLithIntervalBuffer::GetRowBaseDepth(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_dBaseDepth;
}

bool CLithIntervalBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

// Returns a new object that the caller has to take over. A status of 0 leaves the status as
// CopyFrom left it.
CBufferDataObject* CLithIntervalBuffer::CloneWorkingRow(char status) {
    // The interval alone: its depths and texts, no components, no interbed.
    auto* r = new CLithIntervalData;
    r->CopyFrom(&m_WorkingRow);
    r->m_Components.clear();
    r->m_Interbed = CLithInterbedData();
    if (status)
        r->m_cStatus = status;
    return r;
}

bool CLithIntervalBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    CLithIntervalSet& rs = *m_pSet;
    rs.m_UWI = m_strUWI;
    rs.m_LITH_LOG_ID = m_strLithLogId;
    rs.m_TOP_DEPTH = CNumberText(m_WorkingRow.m_dTopDepth, 2);
    rs.m_BASE_DEPTH = CNumberText(m_WorkingRow.m_dBaseDepth, 2);
    rs.m_CYCLE_BED = m_WorkingRow.m_strCycleBed;
    rs.m_STRUCTURE_TYPE = m_WorkingRow.m_strStructureType;
    rs.m_THIN_BED_IND = m_WorkingRow.m_strThinBedInd;
    rs.m_SAMPLE_QUAL = m_WorkingRow.m_strSampleQual;
    rs.m_NO_DATA_DESC = m_WorkingRow.m_strNoDataDesc;
    rs.m_SAMPLE_ID = m_WorkingRow.m_strSampleId;
    return true;
}

CBufferDataObject* CLithIntervalBuffer::CreateRowFromRecordset(char status) {
    const CLithIntervalSet& rs = *m_pSet;
    const double T = rs.m_TOP_DEPTH.GetValue(0), B = rs.m_BASE_DEPTH.GetValue(0);
    // Refuses a bed without thickness and one that starts above the base of the last accepted bed.
    // After 10-20, a bed 15-25 is refused and 20-30 is accepted, because a refused bed does not
    // move m_dLastBase.
    if (DoubleGreaterEqual(T, B) || m_dLastBase > T) {
        m_strLoadMessage = QLatin1String(kOverlapMessage);
        return nullptr;
    }
    m_dLastBase = B;
    auto* r = new CLithIntervalData;
    r->m_dTopDepth = T;
    r->m_dBaseDepth = B;
    r->m_strCycleBed = rs.m_CYCLE_BED;
    r->m_strStructureType = rs.m_STRUCTURE_TYPE;
    r->m_strThinBedInd = rs.m_THIN_BED_IND;
    r->m_strSampleQual = rs.m_SAMPLE_QUAL;
    r->m_strNoDataDesc = rs.m_NO_DATA_DESC;
    r->m_strSampleId = rs.m_SAMPLE_ID;
    if (status)
        r->m_cStatus = status;
    return r;
}

bool CLithIntervalBuffer::OnLoadBegin(char mode, double top, double base) {
    // Starts far above real depths, so the first bed has no earlier base to overlap.
    m_dLastBase = -9999999.0;
    // Mode 'p' reloads part of the window, so the prints of the other beds have to stay.
    if (mode != 'p')
        m_readPrints.clear();
    m_cursors = std::make_unique<LithLoadCursors>();
    const double t = mode == 'p' ? top : m_dLoadedTop;
    const double b = mode == 'p' ? base : m_dLoadedBase;
    // A sub-table that cannot be read ends the whole load: the error goes to
    // the caller's one report, and no bed is held without its details.
    try {
        readSubTables(*this, db(), t, b, *m_cursors);
    } catch (...) {
        // Without cursors OnRowLoaded attaches nothing, so half-read tables cannot reach a bed.
        m_cursors.reset();
        throw;
    }
    return true;
}

bool CLithIntervalBuffer::OnRowLoaded(int index, bool) {
    if (m_cursors)
        if (CLithIntervalData* r = GetAt(index)) {
            attachRows(*m_cursors, *r);
            // The print is taken after attachRows, so that it is made from the bed with its
            // details. A quiet load leaves the stored prints alone.
            if (!m_bQuietLoad)
                m_readPrints[bedKey(r->m_dTopDepth, r->m_dBaseDepth)] = FullBedPrint(*r);
        }
    return true;
}

bool CLithIntervalBuffer::OnLoadEnd() {
    m_cursors.reset();
    m_strOverlapMessage = m_strLoadMessage;
    // The overlapping beds are not drawn: the user is told why.
    if (!m_bQuietLoad)
        ReportLoadProblem(m_strOverlapMessage);
    return true;
}

void CLithIntervalBuffer::reloadHeld() {
    m_bAllLoaded = false;
    Load(m_dLoadedTop, m_dLoadedBase);
}

// Drops the held beds that lie inside top to base and reads the bed with exactly these depths
// again. Returns false when there is no row list or no database.
bool CLithIntervalBuffer::ReloadInterval(double top, double base, int mode) {
    (void)mode;
    if (!m_pRows || !db())
        return false;
    CRowArray& rows = *m_pRows;
    size_t i = 0;
    // Beds that merely reach into the range are kept. The loop leaves i at the place where the
    // reloaded bed belongs: for 10 to 20 with beds 5-10, 10-20 and 20-25 held, the middle one goes
    // and i ends at 1.
    while (i < rows.size() && !DoubleGreaterEqual(GetAt(int(i))->m_dTopDepth, base)) {
        const CLithIntervalData* r = GetAt(int(i));
        if (DoubleGreaterEqual(r->m_dTopDepth, top) && DoubleLessEqual(r->m_dBaseDepth, base)) {
            delete r;
            rows.erase(rows.begin() + qsizetype(i));
        } else {
            ++i;
        }
    }
    // OnLoadEnd overwrites the overlap message with the result of this small load; the message of
    // the whole window is kept here and put back afterwards.
    const QString message = m_strOverlapMessage;
    try {
        if (m_pSet->IsOpen())
            m_pSet->Close();
        m_pSet->m_filter =
            keyTerms(*this) +
            QStringLiteral(" AND TOP_DEPTH = %1 AND BASE_DEPTH = %2").arg(n2(top), n2(base));
        SetSortColumn();
        if (m_pSet->Open(CDynaRecordset::snapshot) && !m_pSet->IsEOF()) {
            OnLoadBegin('p', top, base);
            for (; !m_pSet->IsEOF(); m_pSet->MoveNext()) {
                CBufferDataObject* row = CreateRowFromRecordset(0);
                if (!row)
                    continue;
                // The row goes into the list first, because OnRowLoaded fetches it by its index.
                // From here on the list owns it.
                rows.insert(rows.begin() + qsizetype(i), row);
                OnRowLoaded(int(i), false);
                ++i;
            }
        }
    } catch (const kv::DbError& e) {
        // The error is shown here and not passed on. The steps below still run to drop the cursors
        // and close the set, and the method returns true.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
    }
    OnLoadEnd();
    if (m_pSet->IsOpen())
        m_pSet->Close();
    m_strLoadMessage.clear();
    m_strOverlapMessage = message;
    // The loaded window can grow here but not shrink.
    m_dLoadedTop = std::min(m_dLoadedTop, top);
    m_dLoadedBase = std::max(m_dLoadedBase, base);
    return true;
}

// ---------------------------------------------------------------------------
// Lookups and cache

double CLithIntervalBuffer::SnapDepth(double a, double tol) {
    // Looks for a bed edge within tol of a and returns its depth, or -1 when there is none.
    // Candidates are the base of the bed found above and the top of the bed found below.
    const int i = FindByDepth(a, QStringLiteral("<="), 1);
    if (i < 0) {
        const int j = FindByDepth(a, QStringLiteral(">="), 1);
        if (j < 0)
            return -1.0;
        const double e = GetAt(j)->m_dTopDepth;
        return (a < e && e <= a + tol) ? e : -1.0;
    }
    bool hasG = false, hasF = false;
    double g = 0, f = 0;
    const double ib = GetAt(i)->m_dBaseDepth;
    // The base counts just when it is at or above a. If a lies inside the bed, its base is deeper
    // and is not a candidate here.
    if (a - tol <= ib && ib <= a) {
        hasG = true;
        g = ib;
    }
    const int j = FindByDepth(a, QStringLiteral(">="), 1);
    if (j >= 0) {
        const double jt = GetAt(j)->m_dTopDepth;
        if (a <= jt && jt <= a + tol) {
            hasF = true;
            f = jt;
        }
    }
    if (!hasG && !hasF)
        return -1.0;
    if (hasG != hasF)
        return hasG ? g : f;
    // The nearer edge wins and a tie goes to the lower bed's top. With a at 10, edges 9.5 and 10.2
    // give 10.2, and edges 9.5 and 10.5 give 10.5.
    return (f - a > a - g) ? g : f;
}

// Returns the first matching component, or null for a null interval, one without thickness, or no
// match. The pointer leads into m_Components and is no longer valid once that vector reallocates
// or is reordered.
LithComponent* CLithIntervalBuffer::GetWholeBedComponent(CLithIntervalData* interval) {
    if (!interval || DoubleGreaterEqual(interval->m_dTopDepth, interval->m_dBaseDepth))
        return nullptr;
    // In a facies log a component with the bedding type "facies" stands for the whole bed as well.
    const bool facies = m_strLithLogId.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
    for (LithComponent& c : interval->m_Components) {
        if (c.m_strBeddingType == QLatin1String("whole bed"))
            return &c;
        if (facies && c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

static void widenChanged(double& ct, double& cb, double t, double b) {
    // Equal ends mean that no change is noted yet, so the first range replaces them. From 0 and 0,
    // adding 10-20 gives 10-20, and adding 30-40 then gives 10-40, gap included.
    if (DoubleEqual(ct, cb)) {
        ct = t;
        cb = b;
    } else {
        ct = std::min(ct, t);
        cb = std::max(cb, b);
    }
}

// Puts the given object itself into the row list, not a copy, so the caller must not delete it
// afterwards. A null interval counts as done.
bool CLithIntervalBuffer::InsertCachedInterval(CLithIntervalData* interval, QString*) {
    if (!interval)
        return true;
    const int i = FindByDepth(interval->m_dTopDepth, QStringLiteral("<="), 1);
    if (!m_pRows)
        m_pRows = new CRowArray;
    interval->SetStatus(' ');
    // Goes right behind the row found at or above its top, or to the front when there is none,
    // which keeps the list sorted by depth.
    m_pRows->insert(m_pRows->begin() + (i < 0 ? 0 : i + 1), interval);
    m_dLoadedTop = std::min(m_dLoadedTop, interval->m_dTopDepth);
    m_dLoadedBase = std::max(m_dLoadedBase, interval->m_dBaseDepth);
    widenChanged(m_dChangedTop, m_dChangedBase, interval->m_dTopDepth, interval->m_dBaseDepth);
    return true;
}

bool CLithIntervalBuffer::RemoveCachedInterval(CLithIntervalData* interval, QString*) {
    if (!interval)
        return true;
    // Copied first, since the interval passed in may be the very row that RemoveAt takes out.
    const double t = interval->m_dTopDepth, b = interval->m_dBaseDepth;
    // The row is found by its top depth and not by its address, so a copy of the bed can be
    // passed. The changed range below grows even when no row was found.
    const int i = FindByDepth(t, QStringLiteral("="), 1);
    if (i >= 0) {
        RemoveAt(i);
        m_dLoadedTop = std::min(m_dLoadedTop, t);
        m_dLoadedBase = std::max(m_dLoadedBase, b);
    }
    widenChanged(m_dChangedTop, m_dChangedBase, t, b);
    return true;
}

bool CLithIntervalBuffer::RegisterUndo(const QString& label, CLithIntervalData* before,
                                       CLithIntervalData* after, bool newGroup) {
    // While an undo or redo is replayed, nothing new is recorded and both copies are deleted here.
    // The caller gives up both objects with the call and must not use them afterwards.
    if (m_bReplaying) {
        delete before;
        delete after;
        return false;
    }
    return RecordUndo(kUndoKind, label, before, after, newGroup);
}
