#include "data/lith_interval_buffer.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/lithology_sets.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxRows = 15000;
constexpr int kListLimit = 1000;
const char* const kOverlapMessage =
    "Lithology interval overlap detected. Run Lithology Integrity Check to correct the problem.";

CNumberText numText(const QString& t) {
    CNumberText n;
    n.SetText(t);
    return n;
}

QString n2(double v) { return FormatFixed(v, 2); }

double val(const QString& text, double def = 0.0) {
    double v = def;
    if (text.isEmpty() || !ParseDoubleText(text, v))
        return def;
    return v;
}

const QStringList kIntervalCols{"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH", "CYCLE_BED", "STRUCTURE_TYPE",
                                "THIN_BED_IND", "SAMPLE_QUAL", "NO_DATA_DESC", "SAMPLE_ID"};
const QStringList kRockTypeCols{"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH", "MAJOR_ROCK_TYPE",
                                "ROCK_MODIFIER", "BEDDING_TYPE", "SEQ_NO", "MAJOR_ROCK_TYPE_PCT",
                                "CAT_DISPLAY_IND", "DRILLED_SECTION", "BRIEF_CMT", "PREFIX_CMT", "SUFFIX_CMT",
                                "LITH_DESC", "DIP_ANGLE", "TOP_BEDDING_CONTACT", "BASE_BEDDING_CONTACT",
                                "TVD_EXTENT_TOP", "TVD_EXTENT_BASE"};
const QStringList kInterbedCols{"UWI", "ID", "TOP_DEPTH", "BASE_DEPTH", "MAIN_LITHOLOGY", "SEC_LITHOLOGY",
                                "TOP_PERCENT", "BASE_PERCENT", "BEDDING_TYPE", "SEC_GRAIN_SIZE_FROM",
                                "SEC_GRAIN_SIZE_TO", "SEC_CARB_TEX_FROM", "SEC_CARB_TEX_TO", "INCLINED"};

QString columnList(CDynaDatabase* db, const QStringList& cols) {
    QStringList out;
    for (const QString& c : cols)
        out << kv::sqlName(c, db->engine());
    return out.join(QStringLiteral(", "));
}

std::vector<QStringList> selectRows(CDynaDatabase* db, const QString& table, const QStringList& cols,
                                    const QString& filter, const QString& sort) {
    return db->selectTexts(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                               .arg(columnList(db, cols), table, filter, sort));
}

// Forward cursor over rows read for one load.
struct Cursor {
    std::vector<QStringList> rows;
    size_t pos = 0;
    int top = 2, base = 3; // column indexes of TOP_DEPTH / BASE_DEPTH
    std::vector<double> tops, bases; // parsed once per load
    void prepare() {
        tops.resize(rows.size());
        bases.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            tops[i] = val(rows[i][top]);
            bases[i] = val(rows[i][base]);
        }
    }
    bool ok() const { return pos < rows.size(); }
    const QStringList& cur() const { return rows[pos]; }
    double t() const { return tops[pos]; }
    double b() const { return bases[pos]; }
    void skipAbove(double T) {
        while (ok() && T > t())
            ++pos;
    }
};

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

int listIndex(LithTable t, const QString& cat) {
    auto find = [&](const char* const* list, int n) {
        for (int i = 0; i < n; ++i)
            if (cat == QLatin1String(list[i]))
                return i;
        return -1;
    };
    switch (t) {
    case LithTable::Subinterval1: return find(kSub1Categories, 5);
    case LithTable::Subinterval2: return find(kSub2Categories, 6);
    case LithTable::CategoryType: {
        const int i = find(kCatTypeCategories, 5);
        return i < 0 ? 5 : i;
    }
    default: return 0;
    }
}

// A sub-row from a record of its table (columns in the layout's order).
LithSubRow makeSubRow(LithTable t, const QStringList& rec) {
    LithSubRow r(t);
    for (size_t i = 0; i < r.m_values.size() && i < size_t(rec.size()); ++i)
        r.m_values[i] = rec[qsizetype(i)];
    switch (t) {
    case LithTable::RockColor: {
        QString& c = r.col("COLOR");
        if (c == QLatin1String("gn") || c == QLatin1String("cold"))
            c = QStringLiteral("grn");
        break;
    }
    case LithTable::GrainSize: r.m_bFlag = r.col("PREFIX_CMT") == QLatin1String("y"); break;
    case LithTable::CarbTexture: r.m_bFlag = r.col("MATRIX") == QLatin1String("y"); break;
    case LithTable::Subinterval1: r.col("CATEGORY") = r.col("CATEGORY").toLower(); break;
    case LithTable::Subinterval2: {
        r.col("CATEGORY") = r.col("CATEGORY").toLower();
        const QString x = r.col("DISPLAY_X"), y = r.col("DISPLAY_Y");
        CLithIntervalBuffer::ParseValueList(&r.m_Points, &x, &y);
        break;
    }
    case LithTable::CategoryType: {
        const QString cat = r.col("CATEGORY").toLower();
        r.col("CATEGORY") = cat;
        r.m_bFlag = r.col("IS_GENERIC").compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
        if (listIndex(LithTable::CategoryType, cat) < 5)
            r.m_bFlag = false;
        const QString x = r.col("DISPLAY_X"), y = r.col("DISPLAY_Y");
        if (IsSymbolCategory(cat) || r.m_bFlag)
            CLithIntervalBuffer::ParseSymbolList(&r.m_Items, x, y);
        else
            CLithIntervalBuffer::ParseValueList(&r.m_Points, &x, &y);
        break;
    }
    default: break;
    }
    return r;
}


} // namespace

// ---------------------------------------------------------------------------

CLithIntervalBuffer::CLithIntervalBuffer(CDynaDatabase* db) : m_db(db) {}

CLithIntervalBuffer::~CLithIntervalBuffer() { clearRows(); }

void CLithIntervalBuffer::clearRows() {
    for (CLithIntervalData* r : m_rows)
        delete r;
    m_rows.clear();
}

CLithIntervalData* CLithIntervalBuffer::GetAt(int i) const {
    return i < 0 || i >= int(m_rows.size()) ? nullptr : m_rows[size_t(i)];
}

bool CLithIntervalBuffer::HasKeys() {
    m_dLastBase = -9999999.0;
    return !m_strUWI.isEmpty() && !m_strLithLogId.isEmpty();
}

void CLithIntervalBuffer::flushMessages() {
    if (m_transactionDepth > 0)
        return;
    const QStringList pending = m_pendingMessages;
    m_pendingMessages.clear();
    for (const QString& text : pending)
        TaskModalMessageBox(nullptr, text, QString(), kv::mb::IconError);
}

void CLithIntervalBuffer::dbError(const QString& text, QString* error) {
    if (error)
        *error = text;
    m_pendingMessages.push_back(text);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

struct LoadCursors {
    Cursor rockTypes;
    Cursor sub[8];
    Cursor interbeds;
    Cursor symbols;
    Cursor fills;
};

} // namespace

static void attachRows(CLithIntervalBuffer& buf, LoadCursors& cur, CLithIntervalData& R) {
    (void)buf;
    const double T = R.m_dTopDepth, B = R.m_dBaseDepth;
    cur.rockTypes.skipAbove(T);
    while (cur.rockTypes.ok() && DoubleEqual(cur.rockTypes.t(), T) && DoubleEqual(cur.rockTypes.b(), B)) {
        const QStringList& rec = cur.rockTypes.cur();
        LithComponent c;
        c.m_strTopDepth = numText(rec[2]);
        c.m_strBaseDepth = numText(rec[3]);
        c.m_strMajorRockType = rec[4];
        c.m_strRockModifier = rec[5];
        c.m_strBeddingType = rec[6];
        c.m_strSeqNo = CNumberText(val(rec[7]), 0);
        c.m_strMajorRockTypePct = CNumberText(val(rec[8]), 0);
        c.m_strCatDisplayInd = rec[9];
        c.m_strDrilledSection = rec[10].toLower();
        c.m_strBriefCmt = rec[11];
        c.m_strPrefixCmt = rec[12];
        c.m_strSuffixCmt = rec[13];
        c.m_strLithDesc = rec[14];
        c.m_strDipAngle = CNumberText(val(rec[15]), 4);
        c.m_strTopBeddingContact = rec[16];
        c.m_strBaseBeddingContact = rec[17];
        c.m_strTvdExtentTop = numText(rec[18]);
        c.m_strTvdExtentBase = numText(rec[19]);
        for (int k = 0; k < 8; ++k) {
            const LithTable t = LithTable(k);
            Cursor& s = cur.sub[k];
            const LithTableLayout& l = LithLayout(t);
            const int mrt = l.indexOf("MAJOR_ROCK_TYPE"), bt = l.indexOf("BEDDING_TYPE");
            s.skipAbove(T);
            while (s.ok() && DoubleEqual(s.t(), T) && DoubleEqual(s.b(), B) &&
                   s.cur()[bt] == c.m_strBeddingType &&
                   (t == LithTable::GrainSize
                        ? s.cur()[mrt].compare(c.m_strMajorRockType, Qt::CaseInsensitive) == 0
                        : s.cur()[mrt] == c.m_strMajorRockType)) {
                LithSubRow row = makeSubRow(t, s.cur());
                const int li = listIndex(t, row.category());
                if (li >= 0)
                    c.lists(t)[size_t(li)]->push_back(std::move(row));
                ++s.pos;
            }
        }
        // Adjacent grain sizes of the same size range are one description,
        // unless together they would span the whole component.
        auto& g = c.m_GrainSizes;
        for (size_t i = 0; i + 1 < g.size();) {
            if (g[i].subBase() == g[i + 1].subTop() && g[i].col("SIZE_FROM") == g[i + 1].col("SIZE_FROM") &&
                g[i].col("SIZE_TO") == g[i + 1].col("SIZE_TO") &&
                (g[i + 1].subBase() != c.m_strBaseDepth.GetValue(0) || g[i].subTop() != c.m_strTopDepth.GetValue(0))) {
                g[i].col("SUB_BASE_DEPTH") = g[i + 1].col("SUB_BASE_DEPTH");
                g.erase(g.begin() + qsizetype(i + 1));
            } else {
                ++i;
            }
        }
        R.m_Components.push_back(std::move(c));
        ++cur.rockTypes.pos;
    }
    // The interbed row of the bed.
    cur.interbeds.skipAbove(T);
    while (cur.interbeds.ok() && DoubleEqual(cur.interbeds.t(), T) && DoubleEqual(cur.interbeds.b(), B)) {
        const QStringList& r = cur.interbeds.cur();
        CLithInterbedData& ib = R.m_Interbed;
        ib.m_strUWI = r[0];
        ib.m_strId = r[1];
        ib.m_strTopDepth = numText(r[2]);
        ib.m_strBaseDepth = numText(r[3]);
        ib.m_strMainLithology = r[4];
        ib.m_strSecLithology = r[5];
        ib.m_strTopPercent = numText(r[6]);
        ib.m_strBasePercent = numText(r[7]);
        ib.m_strBeddingType = r[8];
        ib.m_strSecGrainSizeFrom = r[9];
        ib.m_strSecGrainSizeTo = r[10];
        ib.m_strSecCarbTexFrom = r[11];
        ib.m_strSecCarbTexTo = r[12];
        ib.m_strInclined = r[13];
        ++cur.interbeds.pos;
    }
    // Bed symbols and fills inside the bed go to the component read first; one
    // that reaches below the bed belongs to no bed and is passed over.
    for (int k = 0; k < 2; ++k) {
        Cursor& s = k == 0 ? cur.symbols : cur.fills;
        const LithTable t = k == 0 ? LithTable::BedSymbol : LithTable::GenericFill;
        s.skipAbove(T);
        while (s.ok() && !DoubleGreaterEqual(s.t(), B)) {
            if (DoubleGreaterEqual(s.t(), T) && DoubleLessEqual(s.b(), B) && !R.m_Components.empty())
                R.m_Components.front().lists(t)[0]->push_back(makeSubRow(t, s.cur()));
            ++s.pos;
        }
    }
    // Whole-bed component first, then by decreasing share.
    if (R.m_Components.size() >= 2) {
        std::vector<LithComponent> rest = std::move(R.m_Components), ordered;
        while (!rest.empty()) {
            size_t pick = rest.size();
            for (size_t i = 0; i < rest.size() && pick == rest.size(); ++i)
                if (rest[i].m_strBeddingType == QLatin1String("whole bed"))
                    pick = i;
            if (pick == rest.size()) {
                pick = 0;
                for (size_t i = 1; i < rest.size(); ++i)
                    if (int(rest[i].m_strMajorRockTypePct.GetValue(0)) > int(rest[pick].m_strMajorRockTypePct.GetValue(0)))
                        pick = i;
            }
            ordered.push_back(std::move(rest[pick]));
            rest.erase(rest.begin() + qsizetype(pick));
        }
        R.m_Components = std::move(ordered);
    }
}

namespace {

// Reads the twelve tables of the beds of (t, b) into cursors.
void readSubTables(CLithIntervalBuffer& buf, CDynaDatabase* db, double t, double b, LoadCursors& cur) {
    const QString T = n2(t), Bs = n2(b);
    const QString range = QStringLiteral(" AND ((TOP_DEPTH >= %1 AND TOP_DEPTH <= %2) OR (TOP_DEPTH < %1 AND BASE_DEPTH > %1))")
                              .arg(T, Bs);
    const QString K = QStringLiteral("UWI = %1 AND LITH_LOG_ID = %2")
                          .arg(kv::sqlQuote(buf.m_strUWI), kv::sqlQuote(buf.m_strLithLogId));
    cur.rockTypes.rows = selectRows(db, QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), kRockTypeCols, K + range,
                                    QStringLiteral("TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE"));
    for (int k = 0; k < 8; ++k) {
        const LithTableLayout& l = LithLayout(LithTable(k));
        cur.sub[k].top = l.indexOf("TOP_DEPTH");
        cur.sub[k].base = l.indexOf("BASE_DEPTH");
        cur.sub[k].rows = selectRows(db, l.table, l.columns, K + range, QLatin1String(kSubSorts[k]));
    }
    const LithTableLayout& ls = LithLayout(LithTable::BedSymbol);
    cur.symbols.top = ls.indexOf("TOP_DEPTH");
    cur.symbols.base = ls.indexOf("BASE_DEPTH");
    cur.symbols.rows = selectRows(db, ls.table, ls.columns,
                                  QStringLiteral("UWI = %1 AND BED_RESTRICTED = 'y'").arg(kv::sqlQuote(buf.m_strUWI)) + range,
                                  QStringLiteral("TOP_DEPTH"));
    const LithTableLayout& lf = LithLayout(LithTable::GenericFill);
    cur.fills.top = lf.indexOf("TOP_DEPTH");
    cur.fills.base = lf.indexOf("BASE_DEPTH");
    const bool facies = buf.m_strLithLogId.compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0;
    // A NULL SYSTEM_INFO is a lithology fill, not a fill of neither kind.
    cur.fills.rows = selectRows(
        db, lf.table, lf.columns,
        QStringLiteral("UWI = %1 AND NOT ((Right([FILL_ID],5)='   []'))").arg(kv::sqlQuote(buf.m_strUWI)) + range +
            (facies ? QStringLiteral(" AND SYSTEM_INFO = 'Facies'")
                    : QStringLiteral(" AND (SYSTEM_INFO IS NULL OR SYSTEM_INFO <> 'Facies')")),
        QStringLiteral("TOP_DEPTH"));
    cur.interbeds.rows = selectRows(db, QStringLiteral("KV_LITH_INTERBEDS"), kInterbedCols,
                                    QStringLiteral("UWI = %1 AND ID = %2")
                                            .arg(kv::sqlQuote(buf.m_strUWI), kv::sqlQuote(buf.m_strLithLogId)) +
                                        range,
                                    QStringLiteral("TOP_DEPTH"));
    cur.rockTypes.prepare();
    for (Cursor& c : cur.sub)
        c.prepare();
    cur.symbols.prepare();
    cur.fills.prepare();
    cur.interbeds.prepare();
}

} // namespace

int CLithIntervalBuffer::Load(double top, double base) {
    if (!HasKeys() || !m_db)
        return 0;
    m_dLoadedTop = top;
    m_dLoadedBase = base;
    m_strLoadMessage.clear();
    clearRows();
    m_rowsAllocated = false;
    int n = 0;
    try {
        const QString t = n2(top), b = n2(base);
        const QString filter =
            QStringLiteral("UWI = %1 AND LITH_LOG_ID = %2 AND ((TOP_DEPTH >= %3 AND TOP_DEPTH <= %4) OR "
                           "(TOP_DEPTH < %3 AND BASE_DEPTH > %3))")
                .arg(kv::sqlQuote(m_strUWI), kv::sqlQuote(m_strLithLogId), t, b);
        const std::vector<QStringList> rows =
            selectRows(m_db, QStringLiteral("KV_LITH_INTERVAL"), kIntervalCols, filter, QStringLiteral("TOP_DEPTH"));
        if (rows.empty())
            return 0;
        m_rowsAllocated = true;
        LoadCursors cur;
        try {
            readSubTables(*this, m_db, top, base, cur);
        } catch (const kv::DbError& e) {
            TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        }
        for (const QStringList& rec : rows) {
            if (n > kMaxRows)
                break;
            ++n;
            const double T = val(rec[2]), B = val(rec[3]);
            if (DoubleGreaterEqual(T, B) || m_dLastBase > T) {
                m_strLoadMessage = QLatin1String(kOverlapMessage);
                continue;
            }
            m_dLastBase = B;
            auto* r = new CLithIntervalData;
            r->m_dTopDepth = T;
            r->m_dBaseDepth = B;
            r->m_strCycleBed = rec[4];
            r->m_strStructureType = rec[5];
            r->m_strThinBedInd = rec[6];
            r->m_strSampleQual = rec[7];
            r->m_strNoDataDesc = rec[8];
            r->m_strSampleId = rec[9];
            m_rows.push_back(r);
            attachRows(*this, cur, *r);
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
    }
    return n;
}

bool CLithIntervalBuffer::ReloadInterval(double top, double base, int mode) {
    (void)mode;
    if (!m_rowsAllocated || !m_db)
        return false;
    size_t i = 0;
    while (i < m_rows.size() && !DoubleGreaterEqual(m_rows[i]->m_dTopDepth, base)) {
        if (DoubleGreaterEqual(m_rows[i]->m_dTopDepth, top) && DoubleLessEqual(m_rows[i]->m_dBaseDepth, base)) {
            delete m_rows[i];
            m_rows.erase(m_rows.begin() + qsizetype(i));
        } else {
            ++i;
        }
    }
    try {
        const QString filter = QStringLiteral("UWI = %1 AND LITH_LOG_ID = %2 AND TOP_DEPTH = %3  AND BASE_DEPTH = %4")
                                   .arg(kv::sqlQuote(m_strUWI), kv::sqlQuote(m_strLithLogId), n2(top), n2(base));
        const auto rows = selectRows(m_db, QStringLiteral("KV_LITH_INTERVAL"), kIntervalCols, filter,
                                     QStringLiteral("TOP_DEPTH"));
        LoadCursors cur;
        readSubTables(*this, m_db, top, base, cur);
        m_dLastBase = -9999999.0;
        for (const QStringList& rec : rows) {
            const double T = val(rec[2]), B = val(rec[3]);
            if (DoubleGreaterEqual(T, B) || m_dLastBase > T)
                continue;
            m_dLastBase = B;
            auto* r = new CLithIntervalData;
            r->m_dTopDepth = T;
            r->m_dBaseDepth = B;
            r->m_strCycleBed = rec[4];
            r->m_strStructureType = rec[5];
            r->m_strThinBedInd = rec[6];
            r->m_strSampleQual = rec[7];
            r->m_strNoDataDesc = rec[8];
            r->m_strSampleId = rec[9];
            m_rows.insert(m_rows.begin() + qsizetype(i), r);
            attachRows(*this, cur, *r);
            ++i;
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
    }
    if (top < m_dLoadedTop)
        m_dLoadedTop = top;
    if (base > m_dLoadedBase)
        m_dLoadedBase = base;
    return true;
}

// ---------------------------------------------------------------------------
// Lookups and cache

int CLithIntervalBuffer::FindByDepth(double depth, const QString& op, int which) {
    const int count = int(m_rows.size());
    if (count == 0)
        return -1;
    auto d = [&](int k) { return which == 1 ? m_rows[size_t(k)]->m_dTopDepth : m_rows[size_t(k)]->m_dBaseDepth; };
    int lo = 0, hi = count - 1, cur = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        cur = mid;
        const double v = d(mid);
        if (DoubleEqual(v, depth)) {
            if (op.contains(QLatin1Char('=')))
                return mid;
            if (op == QLatin1String("<"))
                return mid - 1;
            if (op == QLatin1String(">"))
                return mid == count - 1 ? -1 : mid + 1;
        }
        if (depth > v)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    const double v = d(cur);
    if (v > depth) {
        if (op.contains(QLatin1Char('>')))
            return cur;
        if (op.contains(QLatin1Char('<')))
            return cur - 1;
        return -1;
    }
    if (op.contains(QLatin1Char('<')))
        return cur;
    if (op.contains(QLatin1Char('>')))
        return cur + 1 < count ? cur + 1 : -1;
    return -1;
}

double CLithIntervalBuffer::SnapDepth(double a, double tol) {
    const int i = FindByDepth(a, QStringLiteral("<="), 1);
    if (i < 0) {
        const int j = FindByDepth(a, QStringLiteral(">="), 1);
        if (j < 0)
            return -1.0;
        const double e = m_rows[size_t(j)]->m_dTopDepth;
        return (a < e && e <= a + tol) ? e : -1.0;
    }
    bool hasG = false, hasF = false;
    double g = 0, f = 0;
    const double ib = m_rows[size_t(i)]->m_dBaseDepth;
    if (a - tol <= ib && ib <= a) {
        hasG = true;
        g = ib;
    }
    const int j = FindByDepth(a, QStringLiteral(">="), 1);
    if (j >= 0) {
        const double jt = m_rows[size_t(j)]->m_dTopDepth;
        if (a <= jt && jt <= a + tol) {
            hasF = true;
            f = jt;
        }
    }
    if (!hasG && !hasF)
        return -1.0;
    if (hasG != hasF)
        return hasG ? g : f;
    return (f - a > a - g) ? g : f;
}

LithComponent* CLithIntervalBuffer::GetWholeBedComponent(CLithIntervalData* interval) {
    if (!interval || DoubleGreaterEqual(interval->m_dTopDepth, interval->m_dBaseDepth))
        return nullptr;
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
    if (DoubleEqual(ct, cb)) {
        ct = t;
        cb = b;
    } else {
        ct = std::min(ct, t);
        cb = std::max(cb, b);
    }
}

bool CLithIntervalBuffer::InsertCachedInterval(CLithIntervalData* interval, QString*) {
    if (!interval)
        return true;
    const int i = FindByDepth(interval->m_dTopDepth, QStringLiteral("<="), 1);
    m_rowsAllocated = true;
    interval->SetStatus(' ');
    m_rows.insert(m_rows.begin() + (i < 0 ? 0 : i + 1), interval);
    m_dLoadedTop = std::min(m_dLoadedTop, interval->m_dTopDepth);
    m_dLoadedBase = std::max(m_dLoadedBase, interval->m_dBaseDepth);
    widenChanged(m_dChangedTop, m_dChangedBase, interval->m_dTopDepth, interval->m_dBaseDepth);
    return true;
}

bool CLithIntervalBuffer::RemoveCachedInterval(CLithIntervalData* interval, QString*) {
    if (!interval)
        return true;
    const double t = interval->m_dTopDepth, b = interval->m_dBaseDepth;
    const int i = FindByDepth(t, QStringLiteral("="), 1);
    if (i >= 0) {
        delete m_rows[size_t(i)];
        m_rows.erase(m_rows.begin() + i);
        m_dLoadedTop = std::min(m_dLoadedTop, t);
        m_dLoadedBase = std::max(m_dLoadedBase, b);
    }
    widenChanged(m_dChangedTop, m_dChangedBase, t, b);
    return true;
}

bool CLithIntervalBuffer::RegisterUndo(const QString& label, CLithIntervalData* before, CLithIntervalData* after,
                                       bool newGroup) {
    if (!m_undo || m_bReplaying)
        return false;
    return m_undo->AddAction(1, label, this, before, after, newGroup);
}
