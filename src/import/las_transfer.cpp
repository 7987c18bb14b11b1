/*
 * Moves well log curves from a source endpoint to a target endpoint, each a LAS file or a
 * database, through one transfer record that the driver owns and both endpoints point to. The
 * caller attaches the endpoints first and then runs one of the three transfers. Opening checks the
 * well and reads the headers and the curve list, after which rows or whole columns pass through
 * the record to the target. The endpoint base class answers most steps with plain success and
 * holds the shared arithmetic for resampling and scale ranges. Error text and the cancel flag
 * travel in the record, and Fail copies the text to the driver.
 */
#include "import/las_transfer.h"

#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/las_transfer_db.h"
#include "import/las_transfer_file.h"
#include "platform/interaction.h"

#include <algorithm>
#include <cmath>

double RoundTo(double value, int decimals) {
    // Infinity and NaN have no decimal digits to round and go back unchanged.
    if (!std::isfinite(value))
        return value;
    return CNumberText(value, decimals).GetValue(value);
}

// The first refusal by the sink sets the cancel flag, and from then on the sink is not asked again
// and the answer stays false until Opening clears the flag. Without a sink the work simply goes
// on.
bool CDTTransferData::Report(double fraction, const QString& text) {
    if (cancelled)
        return false;
    if (progress && !progress->progress(fraction, text))
        cancelled = true;
    return !cancelled;
}

// ---- defaults of an endpoint -------------------------------------------------

bool CDTSource::OpenRead(CDynaDatabase*, const QString&) { return true; }
// The defaults say success so that the driver can run the same sequence of calls on any endpoint,
// and a derived endpoint overrides only the steps that mean something for it.
bool CDTSource::SetReadFile(const QString&) { return true; }
bool CDTSource::OpenWrite(CDynaDatabase*, const QString&) { return true; }
bool CDTSource::SetWriteFile(const QString&) { return true; }
bool CDTSource::OpenFile() { return true; }
bool CDTSource::ReadHeader() { return true; }
bool CDTSource::ReadHeaderForTransfer() { return true; }
bool CDTSource::WriteVersionSection() { return true; }
bool CDTSource::ReadWellHeader() { return true; }
bool CDTSource::WriteWellSection() { return true; }
bool CDTSource::ReadCurveList() { return true; }
bool CDTSource::WriteCurveSection(int) { return true; }
bool CDTSource::Spare() { return true; }
bool CDTSource::ReadAllData() { return true; }
bool CDTSource::Resample() { return true; }
bool CDTSource::Close() { return true; }
bool CDTSource::StoreCurveScales() { return true; }
bool CDTSource::WriteAllData() { return true; }
bool CDTSource::CheckWell(const QString&) { return true; }
// This is a row code, not a bool: the driver's loops go on while the code is positive and not
// kRowClosed, and take a negative one for a failure.
int CDTSource::ReadRow(int, int) { return kRowEnd; }
bool CDTSource::WriteRow(int) { return true; }
bool CDTSource::Finish() { return true; }

// For a source read whole into columns: pairs each selected curve's values with the depths of
// curve 0, then runs the ordinary Finish. A selected number past the end of the curve list is
// skipped.
bool CDTSource::FinishFromValues() {
    if (data && !data->curves.empty())
        for (unsigned e : data->settings.selectedCurves)
            if (e < data->curves.size())
                SamplesFromValues(*data->curves[e], data->curves.front()->values);
    return Finish();
}

// Depths and values are paired by position, and the shorter column decides the count: 1000 depths
// with 998 values give 998 samples.
void SamplesFromValues(CDTCurve& curve, const CDTValues& depths) {
    const std::size_t n = std::min(depths.size(), curve.values.size());
    // The old samples go first, so a repeated call replaces them instead of appending to them.
    curve.samples.Free();
    curve.samples.SetAllocSizes(4096, 0);
    curve.samples.ReserveRecords(qsizetype(n));
    curve.samples.AppendRecords(depths.data(), curve.values.data(), qsizetype(n));
}

// Fills only the first summary entry, and needs the version item to have been read before.
bool CDTSource::BuildSummary(const QString& lineEnd) {
    data->summary[0] = data->version.mnemonic + QStringLiteral(" : LAS    ") + data->version.data + lineEnd;
    return true;
}

void CDTSource::OrderPair(double& high, double& low, double a, double b) {
    high = std::max(a, b);
    low = std::min(a, b);
}

// ---- resampling ----------------------------------------------------------------

namespace {

// The largest scale value: far beyond any log's, well inside a long long.
constexpr double kScaleLimit = 1e15;

// Beyond this many new depths a step is taken for a typing error.
constexpr double kMaxNewDepths = 50'000'000.0;

// Index of the first depth of a monotonic column that is not shallower
// (ascending column) or not deeper (descending column) than `depth`; size
// when none.
std::size_t FirstAtOrBeyond(const CDTValues& column, double depth, bool ascending) {
    // The search must use the order the column is sorted in. For a depth of 100.5 the column 100,
    // 101, 102 gives index 1, and 102, 101, 100 gives index 2.
    if (ascending)
        return std::size_t(std::lower_bound(column.begin(), column.end(), depth) - column.begin());
    return std::size_t(std::lower_bound(column.begin(), column.end(), depth, std::greater<double>()) - column.begin());
}

} // namespace

bool CDTSource::BuildResampledDepths() {
    const double step = data->settings.newStep;
    // A step of 0 would never leave the range, and the loop below has no other way out.
    if (!std::isfinite(step) || step == 0) {
        data->errorText = QStringLiteral("The new sampling interval must be a number other than 0.");
        return false;
    }
    if (data->curves.empty()) {
        data->errorText = QStringLiteral("The transfer has no depth curve to resample.");
        return false;
    }
    double high = 0, low = 0;
    // The extract limits may come in either order; the sign of the step alone sets the direction
    // of the column.
    OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    high = RoundTo(high, 3);
    low = RoundTo(low, 3);
    // The count is estimated before any memory is taken: a range of 3000 with a step of 0.00001
    // would ask for 300 million depths.
    if ((high - low) / std::fabs(step) > kMaxNewDepths) {
        data->errorText = QStringLiteral("The new sampling interval %1 gives too many depths.").arg(step);
        return false;
    }
    auto depths = std::make_unique<CDTCurve>();
    depths->item = data->curves.front()->item;
    const double first = step < 0 ? high : low;
    // Each depth from the first by whole steps: no drift over long columns.
    for (long long k = 0;; ++k) {
        const double d = first + double(k) * step;
        // Only the end test uses the rounded depth. A last depth that floating point puts a hair
        // past the limit still counts, while the column keeps the unrounded value.
        const double r = RoundTo(d, 3);
        if (r < low || r > high)
            break;
        depths->values.push_back(d);
    }
    data->outputCurves.push_back(std::move(depths));
    return true;
}

// Decides what the points from index on contribute and leaves it in segmentMode: 0 is a single
// point in depth1 and value1, 1 a line between two neighbours, 2 nothing. A value between nulls
// cannot form a line and is handed out alone. For the values 5, null, 7, null, null the calls give
// point 5, point 7, and then nothing.
void CDTSource::NextSegment(int count, double& depth1, double& depth2, double& value1, double& value2, int& index) {
    const auto& pts = data->currentPoints;
    const double nul = data->currentNull;
    auto valued = [&](int i) { return pts[std::size_t(i)].value != nul; };
    auto take = [&](int i, double& d, double& v) {
        d = pts[std::size_t(i)].depth;
        v = pts[std::size_t(i)].value;
    };
    // True when a point follows the pair at index, so false marks the last pair, where no later
    // call can pick up a value left alone.
    const bool hasR = index + 2 < count;
    if (count == 1) {
        segmentMode = 0;
        take(index, depth1, value1);
    } else if (index >= count - 1) {
        segmentMode = 2;
        // The last point was already looked at as the second of the pair before it, so moving
        // index to count ends the caller's loop.
        index = count;
    } else if (valued(index) && valued(index + 1)) {
        segmentMode = 1;
        take(index, depth1, value1);
        take(index + 1, depth2, value2);
    } else if (hasR && !valued(index) && !valued(index + 2)) {
        segmentMode = 0;
        // This middle point may itself be null; PlacePoint drops it then.
        take(index + 1, depth1, value1);
    } else if (!hasR && !valued(index) && valued(index + 1)) {
        segmentMode = 0;
        take(index + 1, depth1, value1);
    } else if (!hasR && valued(index) && !valued(index + 1)) {
        segmentMode = 0;
        take(index, depth1, value1);
    } else if (index == 0 && valued(index) && !valued(index + 1)) {
        segmentMode = 0;
        take(index, depth1, value1);
    } else {
        segmentMode = 2;
    }
}

// Gives a lone value to the first new depth at or beyond it in the column's direction: a point at
// 100.3 lands on 100.5 in a column of 100, 100.5, 101. A point beyond the last new depth is
// dropped.
bool CDTSource::PlacePoint(CDTCurve& curve, double depth, double value) {
    if (value == data->currentNull || data->outputCurves.empty())
        return true;
    const auto& column = data->outputCurves.front()->values;
    if (column.empty())
        return true;
    // A column of one depth has no direction, and its equal ends would read as descending, so it
    // is counted as ascending.
    const bool ascending = column.front() < column.back() || column.size() == 1;
    const std::size_t k = FirstAtOrBeyond(column, depth, ascending);
    if (k < column.size() && k < curve.values.size())
        curve.values[k] = value;
    return true;
}

// Fills the new depths between two valued points along a straight line: with 10 at depth 100 and
// 20 at 101, the new depth 100.25 gets 12.5. Depths outside the segment are left as they are.
bool CDTSource::InterpolateSegment(CDTCurve& curve, double depth1, double depth2, double value1, double value2) {
    if (data->outputCurves.empty())
        return true;
    const auto& column = data->outputCurves.front()->values;
    if (column.empty())
        return true;
    // Comparing at two decimals lets a new depth that differs from a point only by floating point
    // noise take that point's own value.
    const double d1 = RoundTo(depth1, 2), d2 = RoundTo(depth2, 2);
    const double lo = std::min(d1, d2), hi = std::max(d1, d2);
    const bool ascending = column.front() < column.back() || column.size() == 1;
    // The new depths inside the segment, whichever way the column and the
    // segment run; each takes the straight line between the two points.
    std::size_t k = FirstAtOrBeyond(column, ascending ? lo : hi, ascending);
    // The walk starts at the segment end that the column meets first, so leaving the range on
    // either side means no later depth can lie inside.
    for (; k < column.size() && k < curve.values.size(); ++k) {
        const double dk = RoundTo(column[k], 2);
        if (dk < lo || dk > hi)
            break;
        // The equal test also guards the division below: when both points round to the same depth,
        // any new depth in range equals d1 and the line formula is not reached.
        if (dk == d1)
            curve.values[k] = value1;
        else if (dk == d2)
            curve.values[k] = value2;
        else
            curve.values[k] = value1 + (value2 - value1) * (column[k] - depth1) / (depth2 - depth1);
    }
    return true;
}

// Turns the current points into one output curve on the new depths. The caller must have filled
// currentItem, currentPoints and currentNull, and the depth column must already be the first
// output curve.
bool CDTSource::ResampleCurrentCurve() {
    if (data->outputCurves.empty())
        return false;
    const std::size_t depthCount = data->outputCurves.front()->values.size();
    auto curve = std::make_unique<CDTCurve>();
    curve->item = data->currentItem;
    // Every depth starts as null, so those that no point or segment reaches stay gaps.
    curve->values.assign(depthCount, data->settings.outputNull);
    const int count = int(data->currentPoints.size());
    int index = 0;
    while (index < count) {
        double d1 = 0, d2 = 0, v1 = 0, v2 = 0;
        NextSegment(count, d1, d2, v1, v2, index);
        if (segmentMode == 0) {
            PlacePoint(*curve, d1, v1);
        } else if (segmentMode == 1) {
            InterpolateSegment(*curve, d1, d2, v1, v2);
            if (depthCount == 1)
                break;
        }
        // Moves by one point, not two, because the end of one segment is the start of the next.
        // NextSegment may have set index to count already; passing it by one still ends the loop.
        ++index;
    }
    data->outputCurves.push_back(std::move(curve));
    return true;
}

// Makes the resampled curves the transfer's curves, with the new depths as curve 0. Only item and
// values are copied, and the output curves stay in place, so ranges can still be asked of them.
bool CDTSource::ReplaceCurvesByOutput() {
    data->currentPoints.clear();
    data->curves.clear();
    for (const auto& out : data->outputCurves) {
        auto copy = std::make_unique<CDTCurve>();
        copy->item = out->item;
        copy->values = out->values;
        data->curves.push_back(std::move(copy));
    }
    return true;
}

void CDTSource::ValueRange(const CDTCurve& curve, double nullValue, double& min, double& max) {
    // Nulls are no values: a curve of nulls only keeps the null as its range.
    min = max = nullValue;
    // The first real value must replace the null and not be compared with it: with a null of
    // -999.25, the values 3 and 8 would otherwise give a low of -999.25.
    bool seen = false;
    for (double v : curve.values) {
        if (v == nullValue || !std::isfinite(v))
            continue;
        if (!seen) {
            min = max = v;
            seen = true;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
}

// On false, for an index out of range or a curve without values, min and max are left untouched. A
// curve holding nulls only answers true with the null in both.
bool CDTSource::GetCurveRange(int index, double& min, double& max) {
    if (index < 0 || std::size_t(index) >= data->curves.size() || data->curves[std::size_t(index)]->values.empty())
        return false;
    ValueRange(*data->curves[std::size_t(index)], data->NullValue(), min, max);
    return true;
}

bool CDTSource::GetOutputRange(int index, double& min, double& max) {
    if (index < 0 || std::size_t(index) >= data->outputCurves.size() ||
        data->outputCurves[std::size_t(index)]->values.empty())
        return false;
    ValueRange(*data->outputCurves[std::size_t(index)], data->NullValue(), min, max);
    return true;
}

// Works out the scale of a curve by moving its limits to multiples of roundingUnit, or of 10 when
// that is not positive: values from 3.2 to 87.5 give 0 to 90. A curve without values keeps the
// null as both limits.
CDTScaleRange CDTSource::ScaleRangeOf(const CDTCurve& curve, const CDTCurve& depths) const {
    const double nul = data->NullValue();
    double min = 0, max = 0;
    ValueRange(curve, nul, min, max);
    min = RoundTo(min, 3);
    max = RoundTo(max, 3);
    CDTScaleRange r;
    if (min != nul || max != nul) {
        // A scale is rounded in whole numbers: a value beyond any a track can
        // show (or a whole number can hold) limits the range instead.
        if (!(std::fabs(min) <= kScaleLimit && std::fabs(max) <= kScaleLimit)) {
            data->notes << QStringLiteral("The values of %1 reach %2: its scale range is limited to %3 to %4.")
                               .arg(curve.item.mnemonic, kv::shortestNumberText(std::fabs(min) > std::fabs(max) ? min : max),
                                    kv::shortestNumberText(-kScaleLimit), kv::shortestNumberText(kScaleLimit));
            min = std::clamp(min, -kScaleLimit, kScaleLimit);
            max = std::clamp(max, -kScaleLimit, kScaleLimit);
        }
        const long long unit = roundingUnit > 0 ? roundingUnit : 10;
        long long lo = (long long)std::trunc(min);
        const long long loRem = lo % unit;
        // The remainder takes the sign of the number, so a negative one is lifted by one unit
        // first: for -13 and unit 10 it is -3, 7 is taken off, and the low becomes -20.
        lo -= loRem < 0 ? loRem + unit : loRem;
        long long hi = (long long)std::trunc(max);
        const long long hiRem = hi % unit;
        // The high goes up to the next multiple: 87 becomes 90 and -13 becomes -10. When the whole
        // part is already a multiple, only a fraction cut off by trunc moves it on, so 90 stays 90
        // but 90.4 becomes 100.
        if (hiRem != 0)
            hi += hiRem > 0 ? unit - hiRem : -hiRem;
        else if (max != std::trunc(max))
            hi += unit;
        r.low = double(lo);
        r.high = double(hi);
    } else {
        r.low = min;
        r.high = max;
    }
    // The two ends are enough for top and bottom because a depth column runs in one direction, and
    // ordering them covers logs stored from the bottom up.
    if (!depths.values.empty()) {
        r.top = std::min(depths.values.front(), depths.values.back());
        r.bottom = std::max(depths.values.front(), depths.values.back());
    }
    return r;
}

bool CDTSource::AddScaleRanges() {
    if (data->curves.empty())
        return true;
    // Curve 0 is the depth column and gets no scale, so the first range added here belongs to
    // curve 1.
    for (std::size_t k = 1; k < data->curves.size(); ++k)
        data->scaleRanges.push_back(ScaleRangeOf(*data->curves[k], *data->curves.front()));
    return true;
}

bool CDTSource::AddOutputScaleRange(int index) {
    if (index < 0 || std::size_t(index) >= data->outputCurves.size() || data->outputCurves.empty())
        return false;
    // The depth limits come from the first output curve, which is why the new depth column has to
    // be built before this.
    data->scaleRanges.push_back(ScaleRangeOf(*data->outputCurves[std::size_t(index)], *data->outputCurves.front()));
    return true;
}

// ---- the driver ------------------------------------------------------------------

CDataTransfer::CDataTransfer() : data(std::make_unique<CDTTransferData>()) {}

CDataTransfer::~CDataTransfer() {
    // The endpoints close their files; the record outlives them.
    source.reset();
    target.reset();
}

// The kind kNone counts as success but attaches nothing; Opening later refuses to run without both
// endpoints. An unknown kind gives false and leaves the error text alone.
bool CDataTransfer::OpenDatabaseSource(int kind, CDynaDatabase* connection) {
    if (kind == kNone)
        return true;
    if (kind != kDatabase)
        return false;
    source = std::make_unique<CDTLASODBCSource>();
    // The endpoint gets only the address of the record, which stays owned by the driver and is
    // shared with the other endpoint.
    source->data = data.get();
    source->direction = 0;
    if (!source->OpenRead(connection, sqlDialect)) {
        data->errorText = QStringLiteral("Can not open database.");
        return false;
    }
    // Set only once the database is open; Opening reads it to leave out the summary, which is
    // built for file sources.
    data->databaseSource = 1;
    return true;
}

// The units are copied here, so they must be set on the driver before a LAS file is opened. Any
// units but M, in upper or lower case, make the well identified by API, and empty units count
// among these.
std::unique_ptr<CDTSource> CDataTransfer::MakeFileEndpoint(int direction) {
    auto file = std::make_unique<CDTLASFileSource>();
    file->data = data.get();
    file->units = units;
    if (units.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0)
        file->wellIdMnemonic = QStringLiteral("API");
    file->direction = direction;
    return file;
}

bool CDataTransfer::OpenLasSource(int kind, const QString& path) {
    if (kind == kNone)
        return true;
    if (kind != kLasFile)
        return false;
    source = MakeFileEndpoint(0);
    return source->SetReadFile(path);
}

bool CDataTransfer::OpenDatabaseTarget(int kind, CDynaDatabase* connection) {
    if (kind == kNone)
        return true;
    if (kind != kDatabase)
        return false;
    target = std::make_unique<CDTLASODBCSource>();
    target->data = data.get();
    // The direction is 1 for an endpoint that writes and 0 for one that reads, for files as well
    // as for databases.
    target->direction = 1;
    return target->OpenWrite(connection, sqlDialect);
}

bool CDataTransfer::OpenLasTarget(int kind, const QString& path) {
    if (kind == kNone)
        return true;
    if (kind != kLasFile)
        return false;
    target = MakeFileEndpoint(1);
    return target->SetWriteFile(path);
}

// An empty text means that the failing step has left its own message in the record, which is then
// kept. The answer is always false, so a caller can return it directly.
bool CDataTransfer::Fail(const QString& text) {
    if (!text.isEmpty())
        data->errorText = text;
    errorText = data->errorText;
    errorFlag = 1;
    return false;
}

// The common start of the three transfers. It clears the error and the cancel flag of an earlier
// run, then checks the well before the source's header is read.
bool CDataTransfer::Opening(int count) {
    if (!source || !target)
        return Fail(QStringLiteral("The transfer has no source or no target."));
    errorFlag = 0;
    errorText.clear();
    data->errorText.clear();
    data->cancelled = false;
    if (!target->CheckWell(uwi))
        return Fail(QStringLiteral("Unique Well ID for the given file could not be found in the database."));
    if (!source->ReadHeaderForTransfer())
        return Fail(QString());
    data->requestCount = count;
    source->ReadWellHeader();
    if (data->databaseSource == 0)
        target->BuildSummary(QStringLiteral("\r\n"));
    // The curves must be listed before the default choice below, which counts them. That choice
    // stays in the settings, so a later run with the same record finds it already made.
    source->ReadCurveList();
    // Without a choice every curve after the depth curve moves.
    if (data->settings.selectedCurves.empty())
        for (unsigned k = 1; k < data->curves.size(); ++k)
            data->settings.selectedCurves.push_back(k);
    return true;
}

namespace {

void ResetCurves(CDTTransferData& d) {
    const double nul = d.NullValue();
    for (auto& c : d.curves) {
        c->current = c->minimum = c->maximum = nul;
        // A block that is already there is kept for reuse; only a curve without one gets its
        // allocation sizes here.
        if (!c->samples.HasBlock())
            c->samples.SetAllocSizes(4096, 0);
    }
}

void FreeSamples(CDTTransferData& d) {
    for (auto& c : d.curves)
        c->samples.Free();
}

// The samples and the values a file read whole left.
void FreeRows(CDTTransferData& d) {
    FreeSamples(d);
    // Swapping with an empty column gives the memory back, whereas clear would keep the capacity.
    for (auto& c : d.curves)
        CDTValues().swap(c->values);
}

} // namespace

// Stores the selected curves in the database, either row by row or from columns read whole. Once
// BeginWork has succeeded, each way out passes through EndWork, with false after a failure.
bool CDataTransfer::TransferToDatabase(int count) {
    if (!Opening(count))
        return false;
    // A file of another well never lands on the chosen one.
    const QString fileUwi = data->Item(CDTTransferData::UWI).data.trimmed();
    // A file that names no well is let through. Otherwise the names must agree apart from case and
    // surrounding blanks.
    if (!fileUwi.isEmpty() && fileUwi.compare(uwi.trimmed(), Qt::CaseInsensitive) != 0) {
        source->Close();
        return Fail(QStringLiteral("The file is for the well %1, not for the well %2 it is to be stored in.")
                        .arg(fileUwi, uwi.trimmed()));
    }
    target->WriteVersionSection();
    target->WriteWellSection();
    target->WriteCurveSection(-1);
    ResetCurves(*data);
    // A file is read whole into its columns, and each curve's samples made
    // and stored before the next's: one block's memory serves every curve.
    const bool whole = source->ReadsWholeFile();
    // Reserving the expected rows spares the samples from growing again and again; a hint of 0
    // means that the count is not known.
    if (!whole)
        if (const std::size_t rows = source->RowsHint())
            for (unsigned e : data->settings.selectedCurves)
                if (e < data->curves.size())
                    data->curves[e]->samples.ReserveRecords(qsizetype(rows));
    if (!target->BeginWork())
        return Fail(QString());
    // Both ways of reading report through r, where a negative value is a failure. In the row loop
    // a positive code other than kRowRead writes nothing and reading goes on.
    int r = 0;
    if (whole)
        r = source->ReadKeptRows();
    else
        while ((r = source->ReadRow(0, -1)) > 0 && r != kRowClosed)
            if (r == kRowRead)
                target->WriteRow(-1);
    if (r < 0) {
        target->EndWork(false);
        FreeRows(*data);
        source->Close();
        return Fail(data->cancelled ? QStringLiteral("The transfer was cancelled; nothing was stored.") : QString());
    }
    if (!(whole ? target->FinishFromValues() : target->Finish())) {
        target->EndWork(false);
        FreeRows(*data);
        // The message box is for real write errors; a user who cancelled gets only the text set
        // below.
        if (!data->cancelled)
            kv::ui().messageBox(QStringLiteral("Error writing to database"), QStringLiteral("Database Error"),
                                kv::mb::Ok | kv::mb::IconError | kv::mb::TaskModal);
        source->Close();
        return Fail(data->cancelled ? QStringLiteral("The transfer was cancelled; nothing was stored.") : QString());
    }
    kv::ui().statusText(QStringLiteral("Processing curve scales..."));
    // The scales are stored before EndWork(true), so they belong to the same unit of work as the
    // curves. The result is tested only after the status text is cleared and the memory freed,
    // which must happen either way.
    const bool scales = target->StoreCurveScales();
    kv::ui().statusText(QString());
    FreeRows(*data);
    // EndWork(true) is not tried when the scales failed. If it is tried and fails itself,
    // EndWork(false) still follows.
    if (!scales || !target->EndWork(true)) {
        target->EndWork(false);
        return Fail(QString());
    }
    // The work is already kept at this point, so the answer is ignored and a late cancel does not
    // turn the result into a failure.
    data->Report(1.0);
    return true;
}

// Writes one curve row by row, without holding the whole log in memory.
bool CDataTransfer::TransferCurveToLas(int count, int selection) {
    if (!Opening(count))
        return false;
    target->WriteVersionSection();
    // Set after Opening, whose header reading could replace it, and before the well section is
    // written.
    data->Item(CDTTransferData::STEP).data = QStringLiteral("0.01");
    ResetCurves(*data);
    bool headed = false;
    int r = 0;
    for (int row = 0; (r = source->ReadRow(row, selection)) >= 1 && r != kRowClosed; ++row) {
        if (r != kRowRead)
            continue;
        // The well section needs the start and stop depths, which are taken from the source once
        // it has delivered its first row, so the header waits until then.
        if (!headed) {
            data->settings.extractTop = source->firstDepth;
            data->settings.extractBottom = source->lastDepth;
            data->Item(CDTTransferData::STRT).value = source->firstDepth;
            data->Item(CDTTransferData::STOP).value = source->lastDepth;
            target->WriteWellSection();
            target->WriteCurveSection(selection);
            headed = true;
        }
        // A failed write takes on the reader's error code, so both kinds of failure leave through
        // the one test after the loop.
        if (!target->WriteRow(selection)) {
            r = kRowError;
            break;
        }
    }
    kv::ui().statusText(QString());
    FreeSamples(*data);
    if (r < 0)
        return Fail(QString());
    return target->Close();
}

// Reads all data into memory first, so that it can be resampled or measured before anything is
// written.
bool CDataTransfer::TransferWhole(int count) {
    if (!Opening(count))
        return false;
    if (!source->ReadAllData())
        return Fail(QString());
    // The value kNoNewStep keeps the depths as read, and only then is computeScaleRanges looked at
    // here.
    if (data->settings.newStep != kNoNewStep) {
        if (!source->Resample())
            return Fail(QString());
    } else if (data->computeScaleRanges == 1) {
        source->AddScaleRanges();
    }
    if (!target->BeginWork())
        return Fail(QString());
    // The sections go out in the order a LAS file has them, and the first that fails stops the
    // rest.
    const bool ok = target->WriteVersionSection() && target->WriteWellSection() && target->WriteCurveSection(-1) &&
                    target->StoreCurveScales() && target->WriteAllData();
    // EndWork stands first in the test so that it runs after a failure too, with ok telling it
    // whether to keep the work.
    if (!target->EndWork(ok) || !ok) {
        target->Close();
        return Fail(QString());
    }
    return target->Close();
}

// Reads what a window needs to show the file, and so works without a target or a well. The summary
// comes from the source itself here, while Opening asks the target for it.
bool CDataTransfer::PreviewHeader() {
    if (!source)
        return Fail(QStringLiteral("The transfer has no source."));
    if (!source->ReadHeader())
        return Fail(QString());
    source->ReadWellHeader();
    source->BuildSummary(QStringLiteral("\r\n"));
    source->ReadCurveList();
    return true;
}
