/*
 * Resamples chosen digital curves of a well onto one common depth grid and writes them as a LAS
 * file. Load comes first: it checks access, takes over the stored UWI, name and depth unit, and
 * notes the depth range and step of each curve. DefaultGrid turns those notes into a grid for
 * whatever the caller left open. Export then fills a transfer record from the database, cuts it
 * down to the chosen curves, samples them one after another and writes the record to a partial
 * file that finally takes the target's place.
 */
#include "export/las_curve_export.h"

#include "common/curve_sampling.h"
#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "common/progress_sink.h"
#include "common/xy_binary.h"
#include "import/las_transfer.h"
#include "import/las_transfer_db.h"
#include "import/las_transfer_file.h"
#include "platform/db_error.h"
#include "schema/access_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QString CurveFilter(const QString& uwi, const QString& id) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") + CExtRecordset::SqlTextTerm("ID", id);
}

} // namespace

CLasCurveExport::CLasCurveExport(CDynaDatabase* db, QString uwi, QString wellName)
    : m_pDatabase(db), m_strUwi(std::move(uwi)), m_strWellName(std::move(wellName)) {}

// Fills m_curves with a summary of each curve; the samples themselves are not kept, and Export
// reads them again. The old list is dropped first, so after an early failure it is empty, while a
// database error in the loop leaves the curves read so far. The error pointer may be null.
bool CLasCurveExport::Load(QString* error) {
    m_curves.clear();
    if (!m_pDatabase || m_strUwi.isEmpty()) {
        if (error)
            *error = QStringLiteral("No well was given: open the well's log first.");
        return false;
    }
    try {
        if (!kv::MayReadWellOrSay(m_pDatabase, m_strUwi, QStringLiteral("Not exported"), error))
            return false;
        CWellSet well(m_pDatabase);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi);
        well.Open();
        const bool found = !well.IsEOF();
        if (found) {
            // From here on the UWI is used as the database spells it, in later queries as well as
            // in the file. A well name given by the caller wins over the stored one.
            m_strUwi = well.m_UWI;
            m_depthUnit = CDTLASODBCSource::DepthUnitOf(well.m_STORAGE_UNITS);
            if (m_strWellName.isEmpty())
                m_strWellName = well.m_WELL_NAME;
        }
        well.Close();
        if (!found) {
            if (error)
                *error = QStringLiteral("The well %1 is not in the database.").arg(m_strUwi);
            return false;
        }
        CDigitalCurveSet set(m_pDatabase);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi);
        set.m_sort = QStringLiteral("ID");
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            Curve c;
            c.id = set.m_ID;
            c.units = set.m_UNITS;
            c.remark = set.m_REMARK;
            CXYBinary samples;
            samples.SetBytes(set.m_DIGITS);
            c.samples = samples.GetCount();
            // Only the two end samples are compared, which suits curves stored from the top down
            // or from the bottom up, as long as the depths run in one direction. A curve without
            // samples stays in the list, and DefaultGrid passes over it.
            if (c.samples > 0) {
                c.top = std::min(samples.GetX(0), samples.GetX(c.samples - 1));
                c.base = std::max(samples.GetX(0), samples.GetX(c.samples - 1));
            }
            // The spacing of the first two samples stands for the whole curve. A single sample has
            // no spacing, so its step is not set here.
            if (c.samples > 1)
                c.step = std::fabs(samples.GetX(1) - samples.GetX(0));
            m_curves.push_back(c);
        }
        set.Close();
    } catch (const kv::DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

// Gives the range that covers the chosen curves and the step of the first one that has a step
// above zero. GR from 100 to 200 by 0.5, then SP from 150 to 300 by 0.25, gives 100 to 300 by 0.5;
// chosen the other way round, the step is 0.25.
void CLasCurveExport::DefaultGrid(const QStringList& curves, double& top, double& base, double& step) const {
    bool any = false;
    step = 0;
    // The selection is the outer loop so that the step follows the order of choice and not the
    // order of the IDs in the database.
    for (const QString& id : curves)
        for (const Curve& c : m_curves) {
            if (c.id.compare(id, Qt::CaseInsensitive) != 0 || c.samples == 0)
                continue;
            top = any ? std::min(top, c.top) : c.top;
            base = any ? std::max(base, c.base) : c.base;
            if (step <= 0)
                step = c.step;
            any = true;
        }
    if (!any)
        top = base = 0;
    // Reached when no chosen curve has a usable step: 0.1 for a well in metres, 0.5 for other
    // units.
    if (step <= 0)
        step = m_depthUnit == u"M" ? 0.1 : 0.5;
    // What converting depths leaves beyond the ninth decimal is noise; a
    // coarser rounding would move a converted step (0.1 ft is 0.03048 m)
    // and the grid would drift off the samples over a long curve.
    auto round9 = [](double v) { return std::round(v * 1e9) / 1e9; };
    step = round9(step);
    top = round9(top);
    base = round9(base);
}

// Each early return leaves result.ok unset and puts the reason in the message. The file at path is
// not touched until the partial file is complete, so a refusal, a cancel or a failed write leaves
// an earlier export in place.
CLasCurveExport::Result CLasCurveExport::Export(const QString& path, const Options& options, kv::ProgressSink* progress) {
    Result result;
    if (options.curves.isEmpty()) {
        result.message = QStringLiteral("Please select a curve to export.");
        return result;
    }
    double top = options.top, base = options.base, step = options.step;
    double defTop = 0, defBase = 0, defStep = 0;
    DefaultGrid(options.curves, defTop, defBase, defStep);
    // Top and base both at 0 mean "not given". A top of 0 with a base of 500 is taken as asked
    // for.
    if (top == 0 && base == 0) {
        top = defTop;
        base = defBase;
    }
    if (step <= 0)
        step = defStep;
    if (base < top)
        std::swap(top, base);
    const long long rows = kv::GridCount(top, base, step);
    if (rows <= 0) {
        result.message = QStringLiteral("The chosen curves hold no samples in the interval.");
        return result;
    }
    // Checked before any column is sized, since each chosen curve and the depth column take one
    // value per row.
    if (rows > kMaxRows) {
        result.message = QStringLiteral("A step of %1 over %2 to %3 gives %4 depth steps, more than %5: choose a larger step.")
                             .arg(kv::shortestNumberText(step), kv::shortestNumberText(top), kv::shortestNumberText(base))
                             .arg(rows)
                             .arg(kMaxRows);
        return result;
    }
    // The file's first and last depths are the grid's own, as written.
    const double first = kv::GridDepth(top, step, 0);
    // This can lie above base when the step does not divide the interval evenly. The header takes
    // this depth and not base, so STOP agrees with the last data row.
    const double last = kv::GridDepth(top, step, rows - 1);

    // Written beside the target and renamed over it when whole.
    const QString partial = path + QStringLiteral(".part");
    CDataTransfer transfer;
    transfer.uwi = m_strUwi;
    transfer.sqlDialect = m_pDatabase->m_dialect.isEmpty() ? QString::fromLatin1(kDialectJet) : m_pDatabase->m_dialect;
    // The record that the source fills and the target writes from; a failed step leaves its reason
    // in d.errorText, which is why the messages below are taken from there.
    CDTTransferData& d = *transfer.data;
    d.wellUwi = m_strUwi;
    d.wellName = m_strWellName;
    d.settings.extractTop = first;
    d.settings.extractBottom = last;
    d.settings.newStep = step;
    d.settings.newStepText = kv::shortestNumberText(step);
    d.settings.outputNull = options.nullValue;
    d.settings.wrapOutput = options.wrap ? 1 : 0;
    d.settings.reverseOutput = options.reverse ? 1 : 0;
    if (!transfer.OpenDatabaseSource(CDataTransfer::kDatabase, m_pDatabase)) {
        result.message = d.errorText;
        return result;
    }
    CDTSource& source = *transfer.source;
    if (!source.ReadHeaderForTransfer() || !source.ReadWellHeader() || !source.ReadCurveList()) {
        result.message = d.errorText.isEmpty() ? QStringLiteral("The well could not be read.") : d.errorText;
        return result;
    }
    // The file runs from the top down: STRT the first depth written, STOP the last.
    auto& start = d.Item(CDTTransferData::STRT);
    // Set after the header was read, so these replace whatever the source put there for the stored
    // well.
    start.value = first;
    start.data = kv::shortestNumberText(first);
    auto& stop = d.Item(CDTTransferData::STOP);
    stop.value = last;
    stop.data = kv::shortestNumberText(last);

    // The chosen curves alone, in the chosen order: the curve section lists
    // the curves in their order in the record, the data rows in the order of
    // the selection, so both orders must be the same.
    std::vector<std::unique_ptr<CDTCurve>> chosen;
    // The first entry is the depth column and keeps its place, so the chosen curve i stands at
    // position i + 1 from here on.
    chosen.push_back(std::move(d.curves.front()));
    for (const QString& id : options.curves) {
        // A curve already moved out leaves a null pointer behind, hence the test of c. An ID given
        // twice is therefore not found the second time, and the export ends with the message
        // below.
        auto it = std::find_if(d.curves.begin() + 1, d.curves.end(), [&](const std::unique_ptr<CDTCurve>& c) {
            return c && c->curveId.compare(id, Qt::CaseInsensitive) == 0;
        });
        if (it == d.curves.end()) {
            result.message = QStringLiteral("The well has no curve %1.").arg(id);
            return result;
        }
        chosen.push_back(std::move(*it));
    }
    d.curves = std::move(chosen);
    // A name a LAS 2.0 curve line cannot hold as it is, or one the file has
    // already, goes out under one that reads back; the result says which.
    QStringList taken{d.curves.front()->item.mnemonic};
    QStringList renamed, unitsRead;
    // Starts at 1 because the depth column keeps its name. That name is already in the taken list,
    // so no curve can go out under it.
    for (std::size_t k = 1; k < d.curves.size(); ++k) {
        CDTItem& item = d.curves[k]->item;
        const QString written = LasWritableMnemonic(item.mnemonic, item.unit, taken);
        if (written != item.mnemonic)
            renamed << QStringLiteral("%1 as %2").arg(item.mnemonic, written);
        item.mnemonic = written;
        taken << written;
        QString readName, readUnit;
        // The unit is only reported, not changed: the item keeps the stored text even when a
        // reader would get something else from the line.
        if (LasCurveLineReadBack(written, item.unit, &readName, &readUnit) && readUnit != item.unit)
            unitsRead << QStringLiteral("%1 (%2 reads back as %3)")
                             .arg(written, item.unit,
                                  readUnit.isEmpty() ? QStringLiteral("no unit") : readUnit);
    }

    CDTCurve& depths = *d.curves.front();
    depths.values.resize(std::size_t(rows));
    // Computed from the row number by the same function as first and last, so the rows match STRT
    // and STOP exactly.
    for (long long k = 0; k < rows; ++k)
        depths.values[std::size_t(k)] = kv::GridDepth(top, step, k);
    try {
        for (int i = 0; i < options.curves.size(); ++i) {
            const QString& id = options.curves[i];
            const std::size_t index = std::size_t(i) + 1;
            // Sampling takes the first 80 percent of the bar: with four curves the calls report 0,
            // 0.2, 0.4 and 0.6. A sink that returns false cancels, and at this point nothing is on
            // disk yet.
            if (progress && !progress->progress(0.8 * i / options.curves.size(), QStringLiteral("Sampling curve ") + id)) {
                result.cancelled = true;
                result.message = QStringLiteral("The export was cancelled; no file was written.");
                return result;
            }
            CDigitalCurveSet set(m_pDatabase);
            set.m_filter = CurveFilter(m_strUwi, id);
            set.Open();
            CXYBinary samples;
            if (!set.IsEOF())
                samples.SetBytes(set.m_DIGITS);
            // The null value stored with a curve may differ from the one the file uses, so the
            // sampler gets both. A curve whose record is no longer found is sampled as empty. The
            // fields are read before the set is closed.
            const double curveNull = set.IsEOF() ? options.nullValue : kv::CurveNullValue(set.m_NULL_VALUE);
            set.Close();
            const std::vector<double> values =
                kv::SampleCurveOnGrid(samples, top, step, rows, curveNull, options.nullValue);
            // Samples of the interval no depth of the grid falls on are
            // written only as they blend into their neighbours' depths, or
            // not at all.
            if (const long long off = kv::SamplesOffGrid(samples, top, base, step, rows); off > 0) {
                // The count is made against base, not the last grid depth, so samples between the
                // two are included. With a top of 100 and a step of 0.5, a sample at 100.25 counts
                // as off the grid.
                result.samplesOffGrid += off;
                result.offGrid << QStringLiteral("%1 %2 of %3").arg(id).arg(off).arg(samples.GetCount());
            }
            CDTCurve& curve = *d.curves[index];
            curve.values.assign(values.begin(), values.end());
            d.settings.selectedCurves.push_back(unsigned(index));
        }
    } catch (const kv::DbError& e) {
        result.message = e.text();
        return result;
    }
    // The last chance to cancel; the answer to the final progress call is ignored because the file
    // is in place by then.
    if (progress && !progress->progress(0.8, QStringLiteral("Writing ") + QFileInfo(path).fileName())) {
        result.cancelled = true;
        result.message = QStringLiteral("The export was cancelled; no file was written.");
        return result;
    }
    // Clears a partial file that an interrupted run may have left behind.
    QFile::remove(partial);
    if (!transfer.OpenLasTarget(CDataTransfer::kLasFile, partial)) {
        result.message = d.errorText;
        return result;
    }
    CDTSource& target = *transfer.target;
    // The sections must follow each other in this order in a LAS file, and the chain stops at the
    // first one that fails.
    const bool written = target.WriteVersionSection() && target.WriteWellSection() && target.WriteCurveSection(-1) &&
                         target.WriteAllData();
    // The header lines as a LAS reader reads them back.
    QStringList headerNotRead;
    if (const auto* file = dynamic_cast<const CDTLASFileSource*>(&target))
        headerNotRead = file->HeaderValuesNotReadBack();
    // Closed even after a failed write, because the file is removed or renamed next and an open
    // file may refuse both. An error on closing counts as a failed write, since buffered data may
    // reach the disk only then.
    const bool closed = target.Close();
    if (!written || !closed) {
        QFile::remove(partial);
        result.message = d.errorText.isEmpty() ? QStringLiteral("The file %1 could not be written.").arg(path) : d.errorText;
        return result;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        result.message = QStringLiteral("The file %1 could not be written.").arg(path);
        return result;
    }
    if (progress)
        progress->progress(1.0);
    // The only place where the result becomes a success. What follows only adds remarks to the
    // message; none of them turns the export into a failure.
    result.ok = true;
    result.rows = rows;
    result.message = QStringLiteral("%1 curve(s) of well %2, %3 depth steps from %4 to %5 (step %6), written to %7.")
                         .arg(options.curves.size())
                         .arg(m_strUwi)
                         .arg(rows)
                         .arg(kv::shortestNumberText(first), kv::shortestNumberText(last), kv::shortestNumberText(step),
                              path);
    // The total runs over the chosen curves together, while the list in parentheses names each one
    // with its own share, such as "GR 12 of 400".
    if (!result.offGrid.isEmpty())
        result.message += QStringLiteral(" %1 stored sample(s) of the interval lie between the depths of this grid or "
                                         "below its last depth and are not written as stored (%2): a value between "
                                         "two depths is blended into them, one below the last is left out. To write "
                                         "a curve's samples as stored, export it with its own top and step.")
                              .arg(result.samplesOffGrid)
                              .arg(result.offGrid.join(QStringLiteral(", ")));
    if (!renamed.isEmpty())
        result.message += QStringLiteral(" Written under another name, as a LAS 2.0 curve line "
                                         "cannot hold the stored one as it is: %1.")
                              .arg(renamed.join(QStringLiteral(", ")));
    if (!unitsRead.isEmpty())
        result.message += QStringLiteral(" Units a LAS 2.0 curve line cannot hold as they are: %1.")
                              .arg(unitsRead.join(QStringLiteral(", ")));
    // Handed over as a list as well as in the message, so a caller can use the values without
    // taking the text apart.
    result.headerNotReadBack = headerNotRead;
    if (!headerNotRead.isEmpty())
        result.message +=
            QStringLiteral(
                " Well values a LAS 2.0 header line cannot hold as they are stored (a value "
                "ends at its first colon and holds no line break): %1.")
                .arg(headerNotRead.join(QStringLiteral("; ")));
    return result;
}
