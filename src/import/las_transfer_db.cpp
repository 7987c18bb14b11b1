/*
 * Serves as the database end of a LAS transfer. As a source it builds the header, the curve list
 * and the samples of the shared record from a well's rows, either row by row from each curve's
 * sample block or resampled from the depth rows. As a target it gathers samples on the curves,
 * then merges them into the stored block or replaces it. StoreCurve leaves the first scales and
 * the change counts on each curve, so StoreCurveScales belongs after it. CheckWell settles which
 * well is written, and BeginWork and EndWork put the writing in one transaction.
 */
#include "import/las_transfer_db.h"

#include "common/dyna_database.h"
#include "common/large_block_allocator.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/db_prepared.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

constexpr int kRemarkWidth = 255; // the width of KV_DIGITAL_CURVE.REMARK
// ReadRow passes over a sample whose depth or value reaches this magnitude.
constexpr double kSampleLimit = 999999999.0;

// Six decimals, as %lf prints them: 1500 becomes 1500.000000.
QString Lf(double v) { return QString::asprintf("%lf", v); }

// The numeric value stays 0, so a caller whose item is a number sets it as well, as ReadWellHeader
// does for STRT, STOP, STEP and NULL.
CDTItem MakeItem(const char* mnemonic, const QString& unit, const QString& data, const char* description) {
    CDTItem i;
    i.mnemonic = QLatin1String(mnemonic);
    i.unit = unit;
    i.data = data;
    i.description = QLatin1String(description);
    return i;
}

// The values a first scale is worked out from: the samples that are no
// null, every one up to kScaleSamples, else as many spread evenly over the
// curve (its percentiles stay, and a long log is not sorted whole).
constexpr int kScaleSamples = 1 << 18;
// Values are compared with both nulls exactly, and infinities and NaNs are left out too, since a
// percentile could not be taken over them.
std::vector<double> ScaleValues(const CXYBinary& samples, double null1, double null2) {
    std::vector<double> values;
    // Integer division keeps the stride at 1 until the count reaches 524,288. With 1,000,000
    // samples it is 3, which gives at most 333,334 values.
    const int stride = std::max(1, samples.GetCount() / kScaleSamples);
    values.reserve(std::size_t(samples.GetCount() / stride + 1));
    for (int i = 0; i < samples.GetCount(); i += stride)
        if (const double v = samples.GetY(i); v != null1 && v != null2 && std::isfinite(v))
            values.push_back(v);
    return values;
}

// StoreCurve writes N/A for a curve whose file gives no unit, so that text counts as no unit here.
bool IsNoUnit(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() || u.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

// The lower and higher end of a scale's texts; false when either is no number.
bool ScaleEnds(const QString& left, const QString& right, double& low, double& high) {
    // A text that is no number is read as 0, so low and high mean something only when the answer
    // is true. The ends come back sorted: 100 and 0 give low 0 and high 100, and a caller that
    // needs the direction has to look at the texts itself.
    bool okLeft = false, okRight = false;
    const double l = left.trimmed().toDouble(&okLeft), r = right.trimmed().toDouble(&okRight);
    low = std::min(l, r);
    high = std::max(l, r);
    return okLeft && okRight;
}

// The id alone does not name a curve, because several wells can hold a curve of the same id; the
// well is always part of the key.
QString CurveFilter(const QString& uwi, const QString& id) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") + CExtRecordset::SqlTextTerm("ID", id);
}

} // namespace

// An empty text counts as metric, and so does one that starts with m once trimmed and lower-cased:
// " Metres" gives M. Other texts give F.
QString CDTLASODBCSource::DepthUnitOf(const QString& storageUnits) {
    const QString u = storageUnits.trimmed().toLower();
    return u.isEmpty() || u == u"metric" || u.startsWith(u'm') ? QStringLiteral("M") : QStringLiteral("F");
}

// When the caller reports errors itself, no box is shown here; it finds the text in
// data->errorText where the failing method has put it there.
void CDTLASODBCSource::ShowDatabaseError(const QString& text) const {
    if (m_bCallerReportsErrors)
        return;
    kv::ui().messageBox(text, QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError | kv::mb::TaskModal);
}

// CheckWell clears the checked id before it looks, so after a failed check this falls back to the
// UWI item of the header.
QString CDTLASODBCSource::TargetUwi() const {
    // The well the caller checked; the file's own item only without a check.
    return m_checkedUwi.isEmpty() ? data->Item(CDTTransferData::UWI).data.trimmed() : m_checkedUwi;
}

// The connection and dialect are kept even when the answer is false. The connection must already
// be open; it is not opened here.
bool CDTLASODBCSource::OpenRead(CDynaDatabase* db, const QString& dialect) {
    connection = db;
    sqlDialect = dialect;
    return db && db->IsOpen();
}

// Answers true for a null or closed connection as well. BeginWork, StoreCurve and WriteAllData
// test the connection before they use it.
bool CDTLASODBCSource::OpenWrite(CDynaDatabase* db, const QString& dialect) {
    connection = db;
    sqlDialect = dialect;
    return true;
}

// Joins a transaction that already runs on the connection instead of starting a second one.
// m_ownTransaction records which case it was, so that EndWork ends only what was begun here.
bool CDTLASODBCSource::BeginWork() {
    if (!connection || !connection->IsOpen()) {
        data->errorText = QStringLiteral("Can not open database.");
        return false;
    }
    // Cleared before the early return below: a flag left from an earlier transfer would make
    // EndWork end a transaction that belongs to the caller.
    m_ownTransaction = false;
    if (connection->inTransaction())
        return true;
    try {
        connection->beginTransaction();
        m_ownTransaction = true;
        return true;
    } catch (const kv::DbError& e) {
        data->errorText = e.text();
        ShowDatabaseError(e.text());
        return false;
    }
}

// True means the work stands: its own commit went through, or the caller's transaction is still
// open and commit was asked for. After a rollback the answer is false even when the rollback
// itself succeeded.
bool CDTLASODBCSource::EndWork(bool commit) {
    if (!m_ownTransaction)
        return commit;
    // Cleared before the commit or rollback, so a second call does not touch the connection again.
    m_ownTransaction = false;
    try {
        if (commit) {
            connection->commit();
            return true;
        }
        connection->rollback();
    } catch (const kv::DbError& e) {
        data->errorText = e.text();
        // A failed commit can leave the transaction open. A later BeginWork would then take it for
        // the caller's and leave it unended, so it is rolled back here.
        if (connection->inTransaction()) {
            try {
                connection->rollback();
            } catch (const kv::DbError&) {
                // The first error is the one to read.
            }
        }
    }
    return false;
}

// Needs no query: the version is fixed at 2.0, and the wrap item follows the wrapOutput setting,
// where 1 gives YES and other values give NO.
bool CDTLASODBCSource::ReadHeaderForTransfer() {
    const bool wrapped = data->settings.wrapOutput == 1;
    data->version = MakeItem("VERS", QString(), QStringLiteral("2.0"), "CWLS log ASCII Standard - VERSION 2.0");
    data->version.value = 2.0;
    data->wrap = MakeItem("WRAP", QString(), wrapped ? QStringLiteral("YES") : QStringLiteral("NO"),
                          wrapped ? "Multiple lines per depth step." : "One line per depth step.");
    return true;
}

// Sets all twelve well items from the well row and the settings. Without a well row the texts
// taken from it stay empty and the depth unit becomes M. A database error is shown, but the header
// is still built and the answer is still true.
bool CDTLASODBCSource::ReadWellHeader() {
    using T = CDTTransferData;
    QString storage, field, district, province, company, location;
    try {
        CWellSet well(connection);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", data->wellUwi);
        well.Open();
        if (!well.IsEOF()) {
            storage = well.m_STORAGE_UNITS;
            field = well.m_ASSIGNED_FIELD;
            district = well.m_DISTRICT;
            province = well.m_PROVINCE_STATE;
            // The company of the well: its operator (where the LAS reader
            // puts COMP), else the licensee.
            company = well.m_OPERATOR.trimmed().isEmpty() ? well.m_LICENSEE : well.m_OPERATOR;
            // Its district, else its surface location (where the LAS reader puts LOC).
            location = district.trimmed().isEmpty() ? well.m_SURFACE_LOCATION : district;
        }
        well.Close();
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
    }
    const QString unit = DepthUnitOf(storage);
    const CDTSettings& s = data->settings;
    double high = 0, low = 0;
    OrderPair(high, low, s.extractTop, s.extractBottom);
    auto& w = data->wellItems;
    // The log is described from the bottom up: STRT takes the higher extract depth and STOP the
    // lower, which goes with the negative step text below.
    w[T::STRT] = MakeItem("STRT", unit, Lf(high), "Start Depth.");
    w[T::STRT].value = high;
    w[T::STOP] = MakeItem("STOP", unit, Lf(low), "Stop Depth.");
    w[T::STOP].value = low;
    // kNoNewStep is a marker and not a step, so an exact comparison is enough. With a real step
    // the item carries the setting's own text and is not formatted again from the number.
    const bool noStep = s.newStep == kNoNewStep;
    w[T::STEP] = MakeItem("STEP", unit, noStep ? QStringLiteral("-1.0") : s.newStepText, "Step.");
    w[T::STEP].value = noStep ? noStepValue : s.newStep;
    w[T::NUL] = MakeItem("NULL", QString(), Lf(s.outputNull), "Null Value.");
    w[T::NUL].value = s.outputNull;
    // Each value as stored: the file writer keeps it on its line and says
    // what does not read back.
    w[T::COMP] = MakeItem("COMP", w[T::COMP].unit, company, "Company.");
    // The unit argument is read before the new item is assigned, so COMP, WELL, SRVC and DATE keep
    // a unit they were given earlier. SRVC and DATE get an empty text because no field of the well
    // row is read for them.
    w[T::WELL] = MakeItem("WELL", w[T::WELL].unit, data->wellName, "Well.");
    w[T::FLD] = MakeItem("FLD", QString(), field, "Field.");
    // LOC is the standard's location item.
    w[T::LOC] = MakeItem("LOC", QString(), location, "Location.");
    w[T::PROV] = MakeItem("PROV", QString(), province, "Province.");
    w[T::SRVC] = MakeItem("SRVC", w[T::SRVC].unit, QString(), "Service Company.");
    w[T::DATE] = MakeItem("DATE", w[T::DATE].unit, QString(), "Log Date.");
    w[T::UWI] = MakeItem("UWI", QString(), data->wellUwi, "Unique Well Id.");
    return true;
}

// Curve 0 is a depth curve made up here, without a row of its own, and the stored curves follow
// from index 1. Resample starts at 1 and WriteAllData passes over 0 for that reason. After a
// database error the list can be partly filled, and the answer is false.
bool CDTLASODBCSource::ReadCurveList() {
    data->curves.clear();
    try {
        CDigitalCurveSet set(connection);
        // The list needs only names, units and nulls. The sample blocks stay in the database until
        // ReadRow loads them one curve at a time.
        set.m_fetchLongBinaries = false;
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", data->wellUwi);
        set.Open();
        auto depth = std::make_unique<CDTCurve>();
        depth->item.mnemonic = QStringLiteral("DEPT");
        depth->item.description = QStringLiteral("DEPTH");
        // The well's depth unit, as STRT says: a curve row's DEPTH_UNITS can
        // be empty, or the file unit of a curve imported as it was.
        CWellSet well(connection);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", data->wellUwi);
        well.Open();
        depth->item.unit = DepthUnitOf(well.IsEOF() ? QString() : well.m_STORAGE_UNITS);
        well.Close();
        data->curves.push_back(std::move(depth));
        for (; !set.IsEOF(); set.MoveNext()) {
            auto c = std::make_unique<CDTCurve>();
            c->item.mnemonic = set.m_ID;
            c->item.unit = set.m_UNITS;
            c->item.description = set.m_REMARK;
            c->nullValue = set.m_NULL_VALUE.GetValue(0);
            c->curveId = set.m_ID;
            data->curves.push_back(std::move(c));
        }
        set.Close();
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
        return false;
    }
    return true;
}

// Row 0 loads the curve's whole block into memory and later rows are served from there, so each
// selection has to start at row 0. The selection is an index into selectedCurves, whose entry in
// turn is an index into curves. kRowEnd is the answer after the last sample and also for a
// selection that names no curve.
int CDTLASODBCSource::ReadRow(int row, int selection) {
    const auto& sel = data->settings.selectedCurves;
    // A negative selection is read as the first selected curve.
    const std::size_t s = std::size_t(std::max(selection, 0));
    if (s >= sel.size() || sel[s] >= data->curves.size() || data->curves.empty())
        return kRowEnd;
    CDTCurve& curve = *data->curves[sel[s]];
    if (row <= 0) {
        try {
            CDigitalCurveSet set(connection);
            // The well comes from the UWI item of the header, so that item must be filled, as
            // ReadWellHeader does, before row 0 is asked for.
            set.m_filter = CurveFilter(data->Item(CDTTransferData::UWI).data, curve.item.mnemonic);
            set.Open();
            // Emptied first, so a curve whose row is gone has no samples and ends at once instead
            // of giving those of an earlier read.
            curve.samples = CXYBinary();
            if (!set.IsEOF()) {
                if (sqlDialect == QLatin1String(kDialectSybase)) {
                    set.LoadDigits();
                    curve.samples = set.m_Samples;
                } else {
                    // Every engine but SYBASE keeps the block in the row.
                    curve.samples.SetBytes(set.m_DIGITS);
                }
            }
            set.Close();
        } catch (const kv::DbError& e) {
            ShowDatabaseError(e.text());
            data->errorText = e.text();
            return kRowError;
        }
        const int n = curve.samples.GetCount();
        // First and last in stored order, whichever of the two is deeper; both are 0 for a curve
        // without samples.
        firstDepth = n ? curve.samples.GetX(0) : 0;
        lastDepth = n ? curve.samples.GetX(n - 1) : 0;
    }
    if (row >= curve.samples.GetCount())
        return kRowEnd;
    const double depth = curve.samples.GetX(row);
    double value = curve.samples.GetY(row);
    // Set before the limit test, so a skipped row still moves the current depth, while the curve's
    // current value stays that of the row before.
    data->curves.front()->current = depth;
    // Written as a negated less-than so that a NaN, which fails every comparison, is skipped as
    // well.
    if (!(std::fabs(depth) < kSampleLimit && std::fabs(value) < kSampleLimit))
        return kRowSkip;
    // The curve's own null becomes the transfer's: with -9999 stored and -999.25 as the header's
    // null, -9999 leaves as -999.25. The limit test comes first, so a null of a billion or more is
    // skipped and not translated.
    if (value == curve.nullValue)
        value = data->NullValue();
    curve.current = value;
    return kRowRead;
}

// Works from the single depth rows of KV_DIGITAL_CURVE_DATA, not from the sample blocks ReadRow
// uses. BuildResampledDepths has to come first, because the curve at the front of outputCurves
// gives the row count for the others. Each stored curve then adds one output curve, and at the end
// the output set takes the place of the curves.
bool CDTLASODBCSource::Resample() {
    if (!BuildResampledDepths())
        return false;
    double high = 0, low = 0;
    OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    const std::size_t depthCount = data->outputCurves.front()->values.size();
    try {
        for (std::size_t k = 1; k < data->curves.size(); ++k) {
            const QString id = data->curves[k]->curveId;
            CDigitalCurveSet curveRow(connection);
            curveRow.m_fetchLongBinaries = false;
            curveRow.m_filter = CurveFilter(data->wellUwi, id);
            curveRow.Open();
            // If the curve's row has gone since the list was read, the id stands in for the name,
            // and the unit and description stay empty.
            CDTItem item;
            item.mnemonic = curveRow.IsEOF() ? id : curveRow.m_ID;
            item.unit = curveRow.IsEOF() ? QString() : curveRow.m_UNITS;
            item.description = curveRow.IsEOF() ? QString() : curveRow.m_REMARK;
            const double nul = curveRow.IsEOF() ? 0 : curveRow.m_NULL_VALUE.GetValue(0);
            curveRow.Close();

            CDigitalCurveDataSet rows(connection);
            rows.m_filter = CExtRecordset::SqlTextTerm("UWI", data->wellUwi) + QStringLiteral(" AND ") +
                            CExtRecordset::SqlTextTerm("CURVE_ID", id) + QStringLiteral(" AND DEPTH >= ") +
                            kv::sqlNumber(low) + QStringLiteral(" AND DEPTH <= ") + kv::sqlNumber(high);
            // Deepest row first, the direction in which ReadWellHeader sets STRT and STOP.
            rows.m_sort = QStringLiteral("DEPTH DESC");
            rows.Open();
            data->currentPoints.clear();
            for (; !rows.IsEOF(); rows.MoveNext())
                data->currentPoints.push_back({rows.m_DEPTH.GetValue(0), rows.m_AVE_VALUE.GetValue(nul)});
            rows.Close();
            // A curve without rows in the range still gets a column, filled with the output null
            // to the length of the depths. Leaving it out would shift the curves behind it, and
            // the selected indices would point at the wrong ones.
            if (data->currentPoints.empty()) {
                auto empty = std::make_unique<CDTCurve>();
                empty->item = item;
                empty->values.assign(depthCount, data->settings.outputNull);
                data->outputCurves.push_back(std::move(empty));
                continue;
            }
            // ResampleCurrentCurve takes no arguments; the points, the item and the null reach it
            // through the shared record and must be set before the call.
            data->currentItem = item;
            data->currentNull = nul;
            ResampleCurrentCurve();
            data->currentPoints.clear();
        }
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
        data->errorText = e.text();
        return false;
    }
    return ReplaceCurvesByOutput();
}

// Keeps the UWI as the database holds it, so that later writes are keyed by the stored text and
// not by the caller's. A blank id, a missing connection, an unknown well and a database error all
// answer false; only the error leaves a text.
bool CDTLASODBCSource::CheckWell(const QString& uwi) {
    m_checkedUwi.clear();
    if (uwi.trimmed().isEmpty() || !connection)
        return false;
    try {
        CWellSet well(connection);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi.trimmed());
        well.Open();
        const bool found = !well.IsEOF();
        if (found)
            m_checkedUwi = well.m_UWI;
        well.Close();
        return found;
    } catch (const kv::DbError& e) {
        // A check can come before the endpoint has been given the shared record, so data is tested
        // here.
        if (data)
            data->errorText = e.text();
        ShowDatabaseError(e.text());
        return false;
    }
}

// Appends the current depth and value to each selected curve's samples in memory; the database is
// not touched until Finish. Each curve carries its own depths, so the curves can be stored
// independently. The row's selection argument is not used.
bool CDTLASODBCSource::WriteRow(int) {
    const double depth = data->curves.empty() ? 0 : data->curves.front()->current;
    for (unsigned e : data->settings.selectedCurves)
        if (e < data->curves.size())
            data->curves[e]->samples.Append(depth, data->curves[e]->current);
    return true;
}

// Answers a copy in rising depth. StrictOrder tells the cases apart: positive for rising, negative
// for falling, 0 when the depths repeat or change direction, which is the only case that needs the
// sort.
CXYBinary CDTLASODBCSource::SortedSamples(const CXYBinary& samples) {
    const int n = samples.GetCount();
    const int runs = samples.StrictOrder();
    const bool ordered = runs > 0, reversed = runs < 0;
    CXYBinary out;
    // Sized for all records at once, because Append runs once for each of them.
    out.SetAllocSizes(n * CXYBinary::kRecordSize + 16, 0);
    if (ordered || reversed) {
        // The common cases, a log run down or up the hole, without a sort.
        for (int i = 0; i < n; ++i) {
            const int k = reversed ? n - 1 - i : i;
            out.Append(samples.GetX(k), samples.GetY(k));
        }
        return out;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort leaves equal depths in stored order, and the loop below then keeps
    // the first of them: (100, 1), (50, 7), (100, 2) become (50, 7), (100, 1).
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return samples.GetX(a) < samples.GetX(b); });
    for (int k : order)
        if (out.GetCount() == 0 || !DoubleEqual(out.GetX(out.GetCount() - 1), samples.GetX(k)))
            out.Append(samples.GetX(k), samples.GetY(k));
    return out;
}

// Takes the caller's samples over. A strictly ordered log is moved and, when it falls, put into
// rising order in its own block, so a long curve needs no second copy. Only unordered samples go
// through SortedSamples.
CXYBinary CDTLASODBCSource::OrderedSamples(CXYBinary&& samples) {
    const int order = samples.StrictOrder();
    if (order == 0)
        return SortedSamples(samples);
    CXYBinary out = std::move(samples);
    if (order < 0)
        out.EnsureOrder(true);
    out.FitBlock();
    return out;
}

// Walks both sets by depth as in the merge step of a merge sort, with the fresh value winning at a
// shared depth. The fresh samples must already rise strictly, as OrderedSamples leaves them.
// Stored (100, 1), (101, 2) and fresh (101, 5), (102, 6) give (100, 1), (101, 5), (102, 6). The
// counts are kept only when over is given.
CXYBinary CDTLASODBCSource::MergeSamples(const CXYBinary& stored, const CXYBinary& fresh, WrittenOver* over) {
    const int m = stored.GetCount(), n = fresh.GetCount();
    const CXYBinary old = stored.IsMonotonic(true) ? stored : SortedSamples(stored);
    CXYBinary out;
    out.SetAllocSizes((m + n) * CXYBinary::kRecordSize + 16, 0);
    int i = 0;
    for (int j = 0; j < n; ++j) {
        const double x = fresh.GetX(j);
        while (i < m && DoubleLess(old.GetX(i), x)) {
            out.Append(old.GetX(i), old.GetY(i));
            ++i;
        }
        // A loop and not a single test, because more than one stored depth can equal the fresh one
        // within the tolerance of DoubleEqual. They all give way to the one fresh sample, and each
        // is counted.
        while (i < m && DoubleEqual(old.GetX(i), x)) {
            const double was = old.GetY(i), now = fresh.GetY(j);
            // At most five depths of each kind are kept by name; AccountFor gives the rest as a
            // number.
            constexpr std::size_t kNamed = 5;
            // A stored null counts as filled only when a real value arrives. Null over null is
            // counted nowhere, since nothing changes for the user.
            if (over && was == over->storedNull && now != over->freshNull) {
                ++over->filled;
                if (over->filledAt.size() < kNamed)
                    over->filledAt.push_back(x);
            } else if (over && was != over->storedNull) {
                if (now == over->freshNull) {
                    ++over->gaps;
                    if (over->gapsAt.size() < kNamed)
                        over->gapsAt.push_back(x);
                } else if (DoubleEqual(was, now)) {
                    ++over->same;
                } else {
                    ++over->changed;
                    if (over->changedAt.size() < kNamed)
                        over->changedAt.push_back(x);
                }
            }
            ++i;
        }
        out.Append(x, fresh.GetY(j));
    }
    for (; i < m; ++i)
        out.Append(old.GetX(i), old.GetY(i));
    return out;
}

// Expects the samples that WriteRow gathered on the curves.
bool CDTLASODBCSource::Finish() {
    return StoreSelectedCurves(false);
}

// The values are useless without depths, which StoreSelectedCurves takes from the first curve,
// hence the test for an empty list.
bool CDTLASODBCSource::FinishFromValues() {
    return !data->curves.empty() && StoreSelectedCurves(true);
}

// Stops at the first curve that fails or when the user cancels. The curves before it are already
// written by then, and taking them back is left to EndWork(false).
bool CDTLASODBCSource::StoreSelectedCurves(bool fromValues) {
    if (!connection || !connection->IsOpen())
        return false;
    // Each curve's block is copied by the driver and the engine: reused memory
    // instead of fresh pages for every copy.
    const kv::LargeBlockReuse reuse;
    const auto& sel = data->settings.selectedCurves;
    for (std::size_t k = 0; k < sel.size(); ++k) {
        if (sel[k] >= data->curves.size())
            continue;
        CDTCurve& c = *data->curves[sel[k]];
        // Storing fills the last tenth of the progress: index 5 of 10 selected curves reports
        // 0.95.
        if (!data->Report(0.9 + 0.1 * double(k) / double(sel.size()), QStringLiteral("Storing curve ") + c.item.mnemonic))
            return false;
        if (fromValues) {
            // Each curve's samples made just before it is stored: one block
            // serves every curve. The depths (curve 0) stay for the others.
            SamplesFromValues(c, data->curves.front()->values);
            // Swapping with an empty vector gives the memory back, where clear() would keep it.
            if (sel[k] != 0)
                CDTValues().swap(c.values);
        }
        if (!StoreCurve(c))
            return false;
    }
    return true;
}

// True only for a curve that has a row whose block is shorter than one sample record; a curve
// without a row answers false. A kv::DbError is not caught here and goes on to the caller.
bool CDTLASODBCSource::HoldsEmptyCurve(const QString& id) {
    if (sqlDialect != QLatin1String(kDialectSybase)) {
        // The length alone: a long curve's samples are read once, when stored.
        const auto rows = connection->selectTexts(QStringLiteral("SELECT LENGTH(DIGITS) FROM KV_DIGITAL_CURVE WHERE ") +
                                                  CurveFilter(TargetUwi(), id));
        return !rows.empty() && rows.front().value(0).toLongLong() < CXYBinary::kRecordSize;
    }
    CDigitalCurveSet set(connection);
    set.m_fetchLongBinaries = false;
    set.m_filter = CurveFilter(TargetUwi(), id);
    set.Open();
    if (set.IsEOF())
        return false;
    if (!set.LoadDigits())
        return false; // unread: taken as holding samples
    return set.m_Samples.GetCount() == 0;
}

// Stores one curve in a fixed order: sort the samples, turn their nulls into the curve's, compare
// them with the stored block, merge or replace, work out the scale, set the fields, and update
// only when something differs. The curve's samples are used up. What remains on the curve are the
// change counts and both first scales, which StoreCurveScales and WidenScale read afterwards.
bool CDTLASODBCSource::StoreCurve(CDTCurve& c) {
    if (!connection || !connection->IsOpen())
        return false;
    const QString uwi = TargetUwi();
    const double fileNull = data->NullValue();
    // Reset before anything can fail, so a curve that is not stored does not show the counts of an
    // earlier run.
    c.changedSamples = 0;
    c.rowChanged = false;
    c.removedSamples = 0;
    try {
        CXYBinary fresh = OrderedSamples(std::move(c.samples));
        CDigitalCurveSet set(connection);
        // For SYBASE the block is loaded by LoadDigits further down, so it is not fetched with the
        // row.
        set.m_fetchLongBinaries = sqlDialect != QLatin1String(kDialectSybase);
        set.m_filter = CurveFilter(uwi, c.item.mnemonic);
        set.Open();
        const bool isNew = set.IsEOF();
        const CNumberText storedNull = isNew ? CNumberText() : set.m_NULL_VALUE;
        // Only a stored curve that has a null value keeps it. Otherwise the file's null is written
        // to the row below, and the samples stay as they are.
        const bool keepNull = !isNew && !storedNull.IsNull();
        // The file's nulls become the null the stored curve already uses.
        if (keepNull && storedNull.GetValue(0) != fileNull) {
            // With -9999 on the row and -999.25 in the file, each fresh -999.25 becomes -9999.
            // Without this the block would hold a null that its row does not name, and readers
            // would take it for a value.
            const double to = storedNull.GetValue(0);
            CXYBinary converted;
            converted.SetAllocSizes(fresh.GetCount() * CXYBinary::kRecordSize + 16, 0);
            for (int i = 0; i < fresh.GetCount(); ++i)
                converted.Append(fresh.GetX(i), fresh.GetY(i) == fileNull ? to : fresh.GetY(i));
            fresh = std::move(converted);
        }
        const double storedNullValue = keepNull ? storedNull.GetValue(0) : fileNull;
        // A shareSamples of 1 asks for a replace, other values for a merge. A new curve has
        // nothing to merge with and always takes the replace path.
        const bool merge = data->settings.shareSamples != 1 && !isNew;
        CurveChange change;
        change.curve = c.item.mnemonic;
        // The fields as they were, to name the ones this changes.
        const QString unitsWas = set.m_UNITS.trimmed(), remarkWas = set.m_REMARK.trimmed(),
                      depthUnitsWas = set.m_DEPTH_UNITS.trimmed(), nullWas = set.m_NULL_VALUE.GetText().trimmed();
        CXYBinary block;
        bool removes = false;
        if (!isNew) {
            // The scale the samples stored before would have had: a scale
            // equal to it was the import's, and follows the samples.
            CXYBinary stored;
            if (sqlDialect == QLatin1String(kDialectSybase)) {
                set.LoadDigits();
                stored = set.m_Samples;
            } else {
                stored.SetBytes(set.m_DIGITS);
            }
            c.scaleBefore = FirstScale(ScaleValues(stored, fileNull, storedNullValue));
            if (merge) {
                // Both nulls are the same number at this point: either the fresh samples were
                // converted to the stored null above, or the row has none and the file's serves
                // for both.
                WrittenOver over{storedNullValue, keepNull ? storedNullValue : fileNull};
                block = MergeSamples(stored, fresh, &over);
                NoteWrittenOver(c.item.mnemonic, over);
                change.over = over;
                change.added = block.GetCount() - stored.GetCount();
                // Filled gaps and values turned into gaps count as changes; a depth given the
                // value it already had does not.
                c.changedSamples =
                    std::max(change.added, 0) + over.changed + over.gaps + over.filled;
            } else {
                c.changedSamples = SamplesNotHeld(stored, fresh);
                // Samples the file does not give are removed: a change too.
                c.removedSamples = DepthsNotGiven(stored, fresh);
                // Fresh minus changed is the number of fresh samples the curve already holds. If
                // the block has 101 records with one depth twice and the file gives the same 100
                // depths and values, no depth is missing, but 101 is more than 100, so the row is
                // still rewritten.
                removes = c.removedSamples > 0 || stored.GetCount() > fresh.GetCount() - c.changedSamples;
            }
            if (!merge && stored.GetCount() > 0 && (c.changedSamples > 0 || removes)) {
                change.replaced = true;
                change.held = stored.GetCount();
                change.fresh = fresh.GetCount();
                // A file that only leaves samples out replaced none: the
                // caller says what it removed.
                if (c.changedSamples > 0)
                    data->notes << QStringLiteral("%1: the %2 samples it held were replaced by the file's.")
                                       .arg(c.item.mnemonic)
                                       .arg(stored.GetCount());
            }
        }
        // Gives up the fresh samples, so every comparison that needs them has to stand above this
        // line.
        if (!merge)
            block = std::move(fresh);
        if (isNew)
            c.changedSamples = block.GetCount();
        // The first scale from the samples in hand: reading them back
        // from the database would cost more than the whole import.
        c.firstScale = FirstScale(ScaleValues(block, fileNull, storedNullValue));
        const QString fileUnit = c.item.unit.trimmed();
        const QString storedUnit = isNew ? QString() : set.m_UNITS.trimmed();
        if (isNew) {
            set.AddNew();
            // Only a new row takes the mnemonic as its ID; a stored one keeps the spelling it has.
            set.m_ID = c.item.mnemonic;
        } else {
            set.Edit();
        }
        set.m_UWI = uwi;
        // A merge keeps the curve's unit and description: the samples
        // stored before are in that unit. A curve without a unit takes
        // the file's; a replaced curve is the file's.
        if (!merge || IsNoUnit(storedUnit)) {
            set.m_UNITS = fileUnit.isEmpty() ? QStringLiteral("N/A") : fileUnit;
            // Reached with a real stored unit only on a replace. The note is left out when either
            // side has no unit or when they differ in case alone, as ohmm and OHMM do.
            if (!isNew && !IsNoUnit(storedUnit) && !IsNoUnit(fileUnit) &&
                storedUnit.compare(fileUnit, Qt::CaseInsensitive) != 0)
                data->notes << QStringLiteral("%1: its unit changed from %2 to %3 with its samples replaced.")
                                   .arg(c.item.mnemonic, storedUnit, fileUnit);
        }
        if (!merge || set.m_REMARK.trimmed().isEmpty() || set.m_REMARK.trimmed() == u"N/A")
            set.m_REMARK = c.item.description.trimmed().left(kRemarkWidth);
        // Set on a merge too, unlike the curve's unit: it always follows the unit of the STRT
        // item.
        set.m_DEPTH_UNITS = data->Item(CDTTransferData::STRT).unit;
        if (!keepNull)
            set.m_NULL_VALUE.SetText(kv::numberText(fileNull));
        if (sqlDialect == QLatin1String(kDialectSybase)) {
            set.m_Samples = block;
            set.m_strImportUWI = uwi;
            set.m_strImportID = c.item.mnemonic;
            set.SaveDigits();
        } else {
            set.m_DIGITS = block.GetBytes();
        }
        // Samples that went through the sort were copied and are still held here. Freeing them now
        // keeps the memory from growing with each stored curve.
        c.samples.Free();
        c.rowChanged = isNew;
        if (!isNew) {
            auto name = [](const QString& v) { return v.isEmpty() ? QStringLiteral("none") : v; };
            const struct {
                QString was, now;
                const char* what;
            } fields[] = {
                {unitsWas, set.m_UNITS.trimmed(), "unit"},
                {remarkWas, set.m_REMARK.trimmed(), "description"},
                {depthUnitsWas, set.m_DEPTH_UNITS.trimmed(), "depth unit"},
                {nullWas, set.m_NULL_VALUE.GetText().trimmed(), "null value"},
            };
            // Both sides were trimmed, so blanks alone are no change. An empty text is written as
            // none: "its unit becomes GAPI (was none)".
            for (const auto& f : fields)
                if (f.was != f.now) {
                    c.rowChanged = true;
                    change.fields << QStringLiteral("its %1 becomes %2 (was %3)")
                                         .arg(QString::fromLatin1(f.what), name(f.now), name(f.was));
                }
            // Only curves that were already stored are entered. One without any change is entered
            // as well, and AccountFor leaves it out for having nothing to say.
            if (m_pChanges)
                m_pChanges->push_back(std::move(change));
        }
        // A curve that takes nothing new stays the row it was.
        if (c.changedSamples == 0 && !c.rowChanged && !removes)
            set.cancelUpdate();
        else
            set.Update();
        set.Close();
    } catch (const kv::DbError& e) {
        data->errorText = e.text();
        ShowDatabaseError(e.text());
        return false;
    }
    return true;
}

// Counts the fresh samples that the curve lacks or holds with another value, in one pass over both
// sets in rising depth. Depths match within DoubleEqual, but values must be identical. Stored (1,
// 10), (2, 20) against fresh (1, 10), (2, 25), (3, 30) gives 2.
long long CDTLASODBCSource::SamplesNotHeld(const CXYBinary& stored, const CXYBinary& fresh) {
    const CXYBinary old = stored.IsMonotonic(true) ? stored : SortedSamples(stored);
    const CXYBinary now = fresh.IsMonotonic(true) ? fresh : SortedSamples(fresh);
    long long notHeld = 0;
    int i = 0;
    for (int j = 0; j < now.GetCount(); ++j) {
        const double x = now.GetX(j);
        while (i < old.GetCount() && DoubleLess(old.GetX(i), x))
            ++i;
        if (!(i < old.GetCount() && DoubleEqual(old.GetX(i), x) && old.GetY(i) == now.GetY(j)))
            ++notHeld;
    }
    return notHeld;
}

// The counterpart of SamplesNotHeld: counts stored depths for which there is no fresh sample,
// whatever the values. Stored depths 1, 2, 4 against fresh 1, 2, 3 give 1.
long long CDTLASODBCSource::DepthsNotGiven(const CXYBinary& stored, const CXYBinary& fresh) {
    const CXYBinary old = stored.IsMonotonic(true) ? stored : SortedSamples(stored);
    const CXYBinary now = fresh.IsMonotonic(true) ? fresh : SortedSamples(fresh);
    long long missing = 0;
    int j = 0;
    for (int i = 0; i < old.GetCount(); ++i) {
        const double x = old.GetX(i);
        while (j < now.GetCount() && DoubleLess(now.GetX(j), x))
            ++j;
        if (!(j < now.GetCount() && DoubleEqual(now.GetX(j), x)))
            ++missing;
    }
    return missing;
}

// Turns the counts of a merge into notes. Filled gaps have a note of their own, because held
// counts only depths that carried a value. With 8 the same and 2 changed, the second note speaks
// of 10 depths and lists 8 and 2; when no value was met it is left out.
void CDTLASODBCSource::NoteWrittenOver(const QString& curve, const WrittenOver& over) {
    const int held = over.same + over.changed + over.gaps;
    if (over.filled)
        data->notes << QStringLiteral("%1: %2 gap(s) it held (its null) filled with the file's values.")
                           .arg(curve)
                           .arg(over.filled);
    if (held == 0)
        return;
    QStringList parts;
    if (over.same)
        parts << QStringLiteral("%1 the same").arg(over.same);
    if (over.changed)
        parts << QStringLiteral("%1 replaced by the file's values").arg(over.changed);
    if (over.gaps)
        parts << QStringLiteral("%1 replaced by gaps (the file's nulls)").arg(over.gaps);
    data->notes << QStringLiteral("%1 already held values at %2 of the file's depths: %3.")
                       .arg(curve)
                       .arg(held)
                       .arg(parts.join(QStringLiteral(", ")));
}

// Writes one line for each changed curve and takes the curve and scale rows those lines cover out
// of rows, so the caller does not name them a second time. When no curve has anything to report,
// the answer is empty and rows stays as it was.
QString CDTLASODBCSource::AccountFor(const std::vector<CurveChange>& changes, std::vector<kv::ReplacedRow>& rows,
                                     const QString& uwi, const QString& depthUnit) {
    // With five depths kept out of eight and the unit M this gives " (at 100, 101, 102, 103, 104
    // and 3 more M)".
    auto depths = [&](const std::vector<double>& at, int count) {
        QStringList named;
        for (double d : at)
            named << kv::shortestNumberText(d);
        QString text = named.join(QStringLiteral(", "));
        if (count > int(at.size()))
            text += QStringLiteral(" and %1 more").arg(count - int(at.size()));
        return QStringLiteral(" (at ") + text + (depthUnit.isEmpty() ? QString() : u' ' + depthUnit) + u')';
    };
    auto isCurveRow = [](const kv::ReplacedRow& r, const QString& id) {
        return r.table.compare(QLatin1String("KV_DIGITAL_CURVE"), Qt::CaseInsensitive) == 0 &&
               r.words.compare(id, Qt::CaseInsensitive) == 0;
    };
    // A scale row is named by its depths, then its curve and its texts ("0: DT, straight shift").
    auto isScaleRow = [](const kv::ReplacedRow& r, const QString& id) {
        if (r.table.compare(QLatin1String("KV_DIGITAL_CURVE_SCALE"), Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype colon = r.words.indexOf(QLatin1String(": "));
        const QString names = colon >= 0 ? r.words.mid(colon + 2) : r.words;
        // The comma after the id keeps curve DT from claiming the rows of DTS. A row whose texts
        // are empty is matched by the bare id.
        return names.compare(id, Qt::CaseInsensitive) == 0 || names.startsWith(id + QStringLiteral(", "), Qt::CaseInsensitive);
    };
    QStringList lines;
    int curveRows = 0, scaleRows = 0;
    for (const CurveChange& ch : changes) {
        QStringList parts;
        // A replace touches the whole curve, so its totals say enough; the single kinds of change
        // are listed only for a merge.
        if (ch.replaced) {
            parts << QStringLiteral("all %1 stored reading(s) are replaced by the file's %2").arg(ch.held).arg(ch.fresh);
        } else {
            if (ch.over.changed)
                parts << QStringLiteral("%1 stored reading(s) take the file's values%2")
                             .arg(ch.over.changed)
                             .arg(depths(ch.over.changedAt, ch.over.changed));
            if (ch.over.gaps)
                parts << QStringLiteral("%1 stored reading(s) become gaps at the file's nulls%2")
                             .arg(ch.over.gaps)
                             .arg(depths(ch.over.gapsAt, ch.over.gaps));
            if (ch.over.filled)
                parts << QStringLiteral("%1 gap(s) it holds (its null) take the file's values%2")
                             .arg(ch.over.filled)
                             .arg(depths(ch.over.filledAt, ch.over.filled));
            // The second wording may say that no stored reading changes because it is used only
            // when none of the parts above was added.
            if (ch.added > 0 && !parts.isEmpty())
                parts << QStringLiteral("%1 reading(s) added where it holds none").arg(ch.added);
            else if (ch.added > 0)
                parts << QStringLiteral("no stored reading changes; %1 reading(s) added where it holds none").arg(ch.added);
        }
        parts << ch.fields;
        // The measured rows of this curve are said here: its row when its
        // readings or fields are named, its first scale when that is.
        const bool row = !parts.isEmpty();
        // Added after row has been worked out, so a change of scale alone leaves the curve's own
        // row in the caller's list.
        if (!ch.scale.isEmpty())
            parts << ch.scale;
        if (parts.isEmpty())
            continue;
        // Each comma expression counts the row and then answers true, which erases it. The counts
        // feed the heading below, so they cover exactly the rows removed.
        std::erase_if(rows, [&](const kv::ReplacedRow& r) {
            if (row && isCurveRow(r, ch.curve))
                return ++curveRows, true;
            if (!ch.scale.isEmpty() && isScaleRow(r, ch.curve))
                return ++scaleRows, true;
            return false;
        });
        lines << QStringLiteral("  %1: %2.").arg(ch.curve, parts.join(QStringLiteral("; ")));
    }
    if (lines.isEmpty())
        return {};
    // How many of the rows the database holds this says, in the words every
    // other question names them by.
    QStringList counted;
    const QLocale locale;
    auto count = [&](int n, const char* one, const char* many) {
        if (n > 0)
            counted << locale.toString(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
    };
    count(curveRows, CDigitalCurveSet::Def().rowName, CDigitalCurveSet::Def().rowsName);
    count(scaleRows, CDigitalCurveScaleSet::Def().rowName, CDigitalCurveScaleSet::Def().rowsName);
    return QStringLiteral("The curves of the well %1%2\n")
               .arg(uwi, counted.isEmpty() ? QStringLiteral(":") : QStringLiteral(": ") + counted.join(QStringLiteral(", ")) + u'.') +
           lines.join(u'\n');
}

// Gives a selected curve its first scale row when it has none, and otherwise leaves the decision
// to WidenScale. It depends on firstScale and scaleBefore, which StoreCurve has set.
bool CDTLASODBCSource::StoreCurveScales() {
    const QString uwi = TargetUwi();
    try {
        for (unsigned e : data->settings.selectedCurves) {
            if (e >= data->curves.size())
                continue;
            const CDTCurve& c = *data->curves[e];
            const QString id = c.item.mnemonic;
            CDigitalCurveScaleSet set(connection);
            set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
                           CExtRecordset::SqlTextTerm("CURVE_ID", id);
            set.Open();
            int rows = 0;
            QString left, right;
            // After the loop left and right hold the last row read. WidenScale is told the number
            // of rows too, and rewrites a scale only when there is just one.
            for (; !set.IsEOF(); set.MoveNext(), ++rows) {
                left = set.m_LEFT_SCALE.GetText();
                right = set.m_RIGHT_SCALE.GetText();
            }
            set.Close();
            if (rows > 0) {
                WidenScale(c, rows, left, right);
                continue;
            }
            // With a list at hand the new curves are gathered for the caller; without one the user
            // gets a message box for each curve.
            if (m_pNewCurves)
                m_pNewCurves->append(id);
            else
                kv::ui().messageBox(QStringLiteral("A New curve, ") + id +
                                        QStringLiteral(", has been added to the Database.\t\t\t\nYou must associate a "
                                                       "layer with it to display the data."),
                                    QStringLiteral("Reminder"), kv::mb::Ok | kv::mb::IconInformation | kv::mb::TaskModal);
            // The bulk of the samples, not their extremes: one spike would
            // squash the curve against an edge.
            std::pair<QString, QString> scale = c.firstScale;
            // FirstScale never answers an empty text, so an empty one means the curve did not go
            // through StoreCurve, and its scale has to come from the value array.
            if (scale.first.isEmpty()) {
                std::vector<double> values;
                const double nul = data->NullValue();
                values.reserve(c.values.size());
                for (double v : c.values)
                    if (v != nul && std::isfinite(v))
                        values.push_back(v);
                scale = FirstScale(std::move(values));
            }
            set.Open();
            set.AddNew();
            set.m_UWI = uwi;
            set.m_CURVE_ID = id;
            set.m_BACKUP_SCALE_TYPE = QStringLiteral("straight shift");
            set.m_TOP_DEPTH.SetText(QStringLiteral("0.00000"));
            set.m_BOTTOM_DEPTH.SetText(QStringLiteral("0.00000"));
            set.m_LEFT_SCALE.SetText(scale.first);
            set.m_RIGHT_SCALE.SetText(scale.second);
            set.Update();
            set.Close();
        }
    } catch (const kv::DbError& e) {
        data->errorText = e.text();
        ShowDatabaseError(e.text());
        return false;
    }
    return true;
}

// Compares the scale a curve has with the one its samples now ask for. If the row says 0 to 100,
// scaleBefore was 0 to 100 and the samples now give 0 to 150, the row is rewritten. Had a user set
// 0 to 120, only a note would offer the new scale. Texts that are no numbers end the matter
// without a note.
void CDTLASODBCSource::WidenScale(const CDTCurve& c, int rows, const QString& left, const QString& right) {
    double low = 0, high = 0, newLow = 0, newHigh = 0;
    if (c.firstScale.first.isEmpty() || !ScaleEnds(left, right, low, high) ||
        !ScaleEnds(c.firstScale.first, c.firstScale.second, newLow, newHigh))
        return;
    // The scale the first import gave (one row, the bulk of the samples
    // stored before) follows the samples, narrower as well as wider once the
    // values that widened it are gone; a scale a user set is only offered.
    double autoLow = 0, autoHigh = 0;
    const bool automatic = rows == 1 && !c.scaleBefore.first.isEmpty() &&
                           ScaleEnds(c.scaleBefore.first, c.scaleBefore.second, autoLow, autoHigh) &&
                           DoubleEqual(autoLow, low) && DoubleEqual(autoHigh, high);
    const bool inside = newLow >= low && newHigh <= high;
    // A user's scale that already takes in the samples is left alone however wide it is; an
    // automatic one is left only when it matches the new ends.
    if (inside && (!automatic || (DoubleEqual(newLow, low) && DoubleEqual(newHigh, high))))
        return; // the scale shows the samples already
    // A reversed scale (high value on the left) stays reversed.
    const double leftValue = left.trimmed().toDouble(), rightValue = right.trimmed().toDouble();
    const bool reversed = leftValue > rightValue;
    const QString was =
        QStringLiteral("(%1 to %2)")
            .arg(kv::shortestNumberText(leftValue), kv::shortestNumberText(rightValue));
    // firstScale runs from low to high, so its ends are swapped for a reversed curve: 100 to 0
    // becomes 150 to 0 when the samples reach 150.
    const QString wideLeft = reversed ? c.firstScale.second : c.firstScale.first;
    const QString wideRight = reversed ? c.firstScale.first : c.firstScale.second;
    if (!automatic) {
        data->notes
            << QStringLiteral(
                   "%1: the samples reach beyond its scale %2; a scale of (%3 to %4) shows them "
                   "(Curve Maintenance > Curve Scales).")
                   .arg(c.item.mnemonic, was, wideLeft, wideRight);
        return;
    }
    CDigitalCurveScaleSet set(connection);
    set.m_filter = CExtRecordset::SqlTextTerm("UWI", TargetUwi()) + QStringLiteral(" AND ") +
                   CExtRecordset::SqlTextTerm("CURVE_ID", c.item.mnemonic);
    set.Open();
    if (set.IsEOF()) {
        set.Close();
        return;
    }
    set.Edit();
    set.m_LEFT_SCALE.SetText(wideLeft);
    set.m_RIGHT_SCALE.SetText(wideRight);
    set.Update();
    set.Close();
    // Said as it changed: narrower, wider, or over other values altogether.
    const bool around = newLow <= low && newHigh >= high;
    if (m_pChanges) {
        // From 0 to 100, a new scale of 0 to 50 narrows, -50 to 150 widens, and 50 to 150 moves.
        const QString moved = QStringLiteral("its first scale %1 from %2 to (%3 to %4)")
                                  .arg(inside   ? QStringLiteral("narrows")
                                       : around ? QStringLiteral("widens")
                                                : QStringLiteral("moves"),
                                       was, wideLeft, wideRight);
        // StoreCurve has usually entered the curve already. Adding the scale to that entry lets
        // AccountFor tell both on one line.
        auto at = std::find_if(m_pChanges->begin(), m_pChanges->end(), [&](const CurveChange& ch) {
            return ch.curve.compare(c.item.mnemonic, Qt::CaseInsensitive) == 0;
        });
        if (at == m_pChanges->end()) {
            m_pChanges->push_back({});
            // push_back can move the elements, so the iterator from the search is no longer valid
            // and is taken anew.
            at = m_pChanges->end() - 1;
            at->curve = c.item.mnemonic;
        }
        at->scale = moved;
    }
    data->notes
        << (inside ? QStringLiteral(
                         "%1: its first scale narrowed from %2 to (%3 to %4) to follow the stored "
                         "samples.")
            : around
                ? QStringLiteral(
                      "%1: its first scale widened from %2 to (%3 to %4) for the samples added.")
                : QStringLiteral(
                      "%1: its first scale moved from %2 to (%3 to %4) to follow the stored "
                      "samples."))
               .arg(c.item.mnemonic, was, wideLeft, wideRight);
}

namespace {

// Drops a filler reading: one value repeated in many samples (a tool's
// "no reading" other than the file's null, -2324.28 say) that lies far
// outside the spread of the other values. A value repeated within that
// spread stays.
void DropFillers(std::vector<double>& values) {
    const std::size_t n = values.size();
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Three repeats are enough in a short curve; beyond that it takes one value in a hundred, so
    // 10 repeats among 1,000 values.
    const std::size_t many = std::max<std::size_t>(3, n / 100);
    std::vector<double> repeated, rest;
    // Equal values stand together in the sorted copy, so each run is counted in one pass. rest is
    // filled in sorted order, which the quartiles below rely on.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && sorted[j] == sorted[i])
            ++j;
        if (j - i >= many)
            repeated.push_back(sorted[i]);
        else
            rest.insert(rest.end(), sorted.begin() + std::ptrdiff_t(i), sorted.begin() + std::ptrdiff_t(j));
        i = j;
    }
    // Fewer than four other values show no spread to judge a repeated one by, so nothing is
    // dropped.
    if (repeated.empty() || rest.size() < 4)
        return;
    // With the other values spread evenly from 50 to 150 the quartiles are 75 and 125, the reach
    // is 150 and the fences lie at -75 and 275. A repeated -2324.28 is dropped, while a repeated 0
    // stays.
    const double q1 = rest[rest.size() / 4], q3 = rest[rest.size() * 3 / 4];
    // The second term gives the fences a little room when the quartiles coincide; at 100 and 100
    // the reach is 0.0003 instead of 0.
    const double reach = 3 * std::max(q3 - q1, std::max(std::fabs(q1), std::fabs(q3)) * 1e-6);
    const double lowFence = q1 - reach, highFence = q3 + reach;
    std::vector<double> fillers;
    for (double v : repeated)
        if (v < lowFence || v > highFence)
            fillers.push_back(v);
    if (fillers.empty())
        return;
    // Exact comparison finds every repeat, because the fillers are copies of these same values.
    std::erase_if(values, [&](double v) { return std::find(fillers.begin(), fillers.end(), v) != fillers.end(); });
}

} // namespace

// Finds a round scale for the bulk of the values, from the 1st to the 99th percentile, moved
// outwards to whole steps. From 3 to 147 the span is 144, a fifth of it 28.8 and the step 50,
// which gives 0 to 150. Without values the scale is 0 to 100. The values come by copy because they
// are thinned and reordered here.
std::pair<QString, QString> CDTLASODBCSource::FirstScale(std::vector<double> values) {
    DropFillers(values);
    if (values.empty())
        return {QStringLiteral("0"), QStringLiteral("100")};
    const std::size_t n = values.size();
    // For 1,000 values these are positions 9 and 990. For 50 values they are 0 and 49, so a short
    // curve is scaled by its extremes.
    const std::size_t lowAt = std::size_t(std::floor(0.01 * double(n - 1)));
    const std::size_t highAt = std::size_t(std::ceil(0.99 * double(n - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(lowAt), values.end());
    // Read before the second nth_element, which may move another value to this place.
    const double low = values[lowAt];
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(highAt), values.end());
    const double high = values[highAt];
    double span = high - low;
    if (!(span > 0))
        span = std::max(std::fabs(low) * 0.2, 1.0); // one value: a range around it
    // A round step of 1, 2, 2.5 or 5 times a power of ten, about five to a scale.
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 5 * power;
    // The decimals come from the power of ten: 0 for 10 or 1, 1 for 0.1. From 0.02 to 1.13 the
    // step is 0.25, so one more is added, and the ends read 0.00 and 1.25.
    int decimals = std::max(0, -int(std::floor(std::log10(power))));
    for (double f : {1.0, 2.0, 2.5}) {
        if (rough <= f * power) {
            step = f * power;
            if (f == 2.5 && power < 5)
                ++decimals; // 2.5, 0.25: one more decimal than the power of ten
            break;
        }
    }
    double left = std::floor(low / step) * step;
    double right = std::ceil(high / step) * step;
    // A single value that falls on a step leaves both ends equal. When all values are 50 the span
    // is 10 and the step 2, and 50 to 50 opens to 48 to 52.
    if (right - left < step / 2) {
        left -= step;
        right += step;
    }
    // Rounding a small negative value up to a step gives a negative zero, whose sign is taken off
    // here.
    auto text = [decimals](double v) {
        QString t = QString::number(v, 'f', decimals);
        return t == u"-0" ? QStringLiteral("0") : t;
    };
    return {text(left), text(right)};
}

// Writes one row for each depth and curve into KV_DIGITAL_CURVE_DATA, the table Resample reads,
// instead of the block StoreCurve writes. The two settings lists run side by side: selectedCurves
// says which values to take, curveIds under which id to store them, and entries beyond the shorter
// list are left out.
bool CDTLASODBCSource::WriteAllData() {
    if (!connection || !connection->IsOpen() || data->curves.empty())
        return false;
    const QString uwi = TargetUwi();
    const auto& sel = data->settings.selectedCurves;
    const auto& ids = data->settings.curveIds;
    const auto& depths = data->curves.front()->values;
    double high = 0, low = 0;
    OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    const double fileNull = data->NullValue();
    try {
        // Each curve's own null value, read once.
        std::vector<double> curveNulls(sel.size(), 0);
        for (std::size_t k = 0; k < sel.size() && k < ids.size(); ++k) {
            CDigitalCurveSet set(connection);
            set.m_fetchLongBinaries = false;
            set.m_filter = CurveFilter(uwi, ids[k]);
            set.Open();
            curveNulls[k] = set.IsEOF() ? 0 : set.m_NULL_VALUE.GetValue(0);
            set.Close();
        }
        // Prepared once and run with new values for each row, as a long log means a great many
        // inserts.
        kv::DbPrepared insert(*connection, QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_DATA (UWI, CURVE_ID, DEPTH, "
                                                          "AVE_VALUE) VALUES (?, ?, ?, ?)"));
        // Starts at nextRow, which is moved to the end only after every row went through; a
        // further call then writes nothing.
        std::size_t r = std::size_t(std::max(nextRow, 0));
        for (; r < depths.size(); ++r) {
            const double depth = depths[r];
            if (depth < low || depth > high)
                continue;
            // The mask is true once in 4,096 rows, and only for rows inside the extract range. A
            // cancel leaves the rows inserted so far to EndWork.
            if ((r & 0xFFF) == 0 && !data->Report(double(r) / double(depths.size()), QStringLiteral("Writing rows...")))
                return false;
            for (std::size_t k = 0; k < sel.size() && k < ids.size(); ++k) {
                const unsigned e = sel[k];
                // Index 0 is the depth curve, whose values already go into DEPTH on every row.
                if (e == 0 || e >= data->curves.size())
                    continue;
                const CDTCurve& c = *data->curves[e];
                // A curve shorter than the depth curve is filled up with the null, which the next
                // line turns into the stored curve's own null value.
                const double v = r < c.values.size() ? RoundTo(c.values[r], 2) : fileNull;
                insert.run({uwi, ids[k], RoundTo(depth, 2), v == fileNull ? curveNulls[k] : v});
            }
        }
        nextRow = int(depths.size());
    } catch (const kv::DbError& e) {
        data->errorText = e.text();
        ShowDatabaseError(e.text());
        return false;
    }
    return true;
}
