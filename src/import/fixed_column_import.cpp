/*
 * Imports a directional survey or one digital curve from columns chosen by number. ReadRows turns
 * the file into rows of numbers and is shared by both paths; ReadStations and ReadSamples shape
 * those rows, and ImportSurvey and ImportCurve write them. The whole file is read and checked
 * before the database is changed, and an empty result ends the import with the stored data left
 * alone. Lines that cannot be used are gathered with their line number and reason, and do not stop
 * the import.
 */
#include "import/fixed_column_import.h"

#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/las_transfer_db.h"
#include "import/mapped_imports.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/db_prepared.h"
#include "schema/digital_curve_sets.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool HoldsLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
}

// The entire text has to be a number once its commas are gone: "1,234" gives 1234, but "12ft" is
// refused rather than read as 12.
bool WholeNumber(const QString& text, double& value) {
    const QByteArray b = QString(text).remove(u',').toLatin1();
    return kv::parseWholeNumber(std::string_view(b.constData(), std::size_t(b.size())), value);
}

// Also serves as the mark of a cancel: the readers return only false and a text, and the import
// methods compare that text with this one to set result.cancelled. Reword it here only, never at a
// single place of use.
const QString kCancelled = QStringLiteral("The import was cancelled; nothing was stored.");

} // namespace

// simplified() turns tabs into blanks too, so a blank delimiter also cuts a tabbed line:
// "10<tab>20" becomes "10 20".
QString CFixedColumnImport::CollapseLine(const QString& line) { return line.simplified(); }

// Fields count from 1. An empty field is not a failure here: in "1,,3" field 2 is an empty string,
// and field 4 is "FAIL". ReadRows treats both as missing.
QString CFixedColumnImport::FieldOf(const QString& line, QChar delimiter, int n) {
    const QStringList parts = line.split(delimiter);
    if (n < 1 || n > parts.size())
        return QStringLiteral("FAIL");
    return parts[n - 1];
}

// Each row holds one value for each entry of columns, in the same order, so callers may index it
// without checking its size. Column numbers must be 1 or more, as 0 in badColumn means that no
// column was bad.
bool CFixedColumnImport::ReadRows(const std::vector<int>& columns, std::vector<std::pair<int, std::vector<double>>>& rows,
                                  QString* error, int* headers, kv::ProgressSink* progress,
                                  std::vector<CSkippedLine>* skipped) const {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    kv::LineSource in;
    if (!in.openFile(dataFile))
        return fail(in.errorText());
    std::string_view raw;
    while (in.next(raw)) {
        if ((in.lineNumber() & 0x3FF) == 0 && progress && !progress->progress(0.5 * in.fraction(), QStringLiteral("Reading file...")))
            return fail(kCancelled);
        if (in.lineNumber() - 1 < startLine)
            continue;
        const QString line = CollapseLine(kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))));
        if (line.isEmpty())
            continue;
        std::vector<double> values;
        bool words = true; // every chosen field a word
        QString bad;
        int badColumn = 0;
        for (int c : columns) {
            const QString field = FieldOf(line, delimiter, c);
            const bool missing = field == u"FAIL" || field.isEmpty();
            double v = 0;
            if (!missing && WholeNumber(field.trimmed(), v)) {
                words = false;
                values.push_back(v);
                continue;
            }
            // One number or one missing field is enough to make the line data rather than a title.
            // "Depth GR" in columns 1 and 2 is a title, while "100 abc" is reported as a bad line
            // because 100 has already cleared the flag.
            words = words && !missing && HoldsLetter(field);
            // Only the first bad column is reported, though the loop goes on, since the title test
            // needs every chosen field.
            if (badColumn == 0) {
                badColumn = c;
                bad = missing ? QString() : field;
            }
        }
        // values is complete only when no column was bad; after a bad one it is short and its
        // positions no longer match columns, so it must not be used.
        if (badColumn == 0) {
            rows.emplace_back(in.lineNumber(), std::move(values));
            continue;
        }
        // A title line (words in every chosen column) is not data.
        if (words) {
            if (headers)
                ++*headers;
            continue;
        }
        if (skipped)
            skipped->push_back({in.lineNumber(), bad.isEmpty()
                                                     ? QStringLiteral("column %1 is missing; the line was skipped.").arg(badColumn)
                                                     : QStringLiteral("\"%1\" in column %2 is not a number; the line was "
                                                                      "skipped.")
                                                           .arg(bad)
                                                           .arg(badColumn)});
    }
    if (in.failed())
        return fail(QStringLiteral("File Error"));
    return true;
}

bool CFixedColumnImport::ReadStations(int mdColumn, int incColumn, int azColumn, std::vector<Station>& stations,
                                      QString* error, kv::ProgressSink* progress,
                                      std::vector<CSkippedLine>* skipped) const {
    std::vector<std::pair<int, std::vector<double>>> rows;
    if (!ReadRows({mdColumn, incColumn, azColumn}, rows, error, nullptr, progress, skipped))
        return false;
    std::set<double> seen;
    const int cols[] = {mdColumn, incColumn, azColumn};
    for (const auto& [line, v] : rows) {
        int negative = -1;
        // Stops at the first negative value, so the report names the leftmost in the order depth,
        // inclination, azimuth. This runs before the depth is recorded as seen, so a refused line
        // does not block a later good line at the same depth.
        for (int k = 0; k < 3 && negative < 0; ++k)
            if (v[std::size_t(k)] < 0)
                negative = k;
        if (negative >= 0) {
            if (skipped)
                skipped->push_back({line, QStringLiteral("\"%1\" in column %2 is negative; the line was skipped.")
                                              .arg(QString::number(v[std::size_t(negative)]))
                                              .arg(cols[negative])});
            continue;
        }
        // Depths are compared after rounding to hundredths: 100.001 and 100.004 both become 100
        // and count as one station. Rounding first also makes exact comparison of doubles in the
        // set workable. A repeated depth is dropped without a report.
        const double md = std::round(v[0] * 100.0) / 100.0;
        if (!seen.insert(md).second)
            continue; // the first line of a depth stays
        stations.push_back({line, md, v[1], v[2]});
    }
    return true;
}

CColumnImportResult CFixedColumnImport::ImportSurvey(CDynaDatabase& db, const QString& uwi, const QString& group,
                                                     int mdColumn, int incColumn, int azColumn,
                                                     kv::ProgressSink* progress) const {
    CColumnImportResult result;
    try {
        // The group is checked before the file is read, so a wrong choice is reported at once. The
        // lookup can throw, hence its own handler outside the transaction.
        if (group.isEmpty() || !CMappedImport::GroupsOf(db, MappedKind::Survey, uwi).contains(group)) {
            result.message = QStringLiteral("Please select a Directional Survey Group to import into.");
            return result;
        }
    } catch (const kv::DbError& e) {
        result.message = e.text();
        return result;
    }
    std::vector<Station> stations;
    if (!ReadStations(mdColumn, incColumn, azColumn, stations, &result.message, progress, &result.skipped)) {
        result.cancelled = result.message == kCancelled;
        return result;
    }
    // Has to come before the delete: without stations there is no least depth to delete from.
    if (stations.empty()) {
        result.message = QStringLiteral("No Data Imported!.");
        result.ListSkipped();
        return result;
    }
    // Stations keep the order of the file, so the shallowest is not necessarily the first and has
    // to be searched for.
    double least = HUGE_VAL;
    for (const Station& s : stations)
        least = std::min(least, s.md);
    const bool ok = InOneTransaction(db, {.wells = {uwi}}, result, [&] {
        // Replaces everything from the shallowest new depth down, not just matching depths. With
        // 0, 500, 1000 and 1500 stored and 1000 and 1200 in the file, 0 and 500 stay and 1500
        // goes. The small margin catches a stored depth that differs from the rounded one in its
        // last digits. Delete and inserts belong in one transaction body; apart, a cancel between
        // them would leave the survey cut short.
        db.execute(QStringLiteral("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ? AND "
                                  "MEASURED_DEPTH >= ?"),
                   {uwi, group, least - 1e-7});
        kv::DbPrepared ins(db, QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                              "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) "
                                              "VALUES (?, ?, ?, ?, ?, 'r', 'N')"));
        for (std::size_t i = 0; i < stations.size(); ++i) {
            // Reading took the first half of the progress, so writing fills the second: station
            // 1024 of 2048 shows 0.75.
            if ((i & 0x3FF) == 0 && progress &&
                !progress->progress(0.5 + 0.5 * double(i) / double(stations.size()), QStringLiteral("Importing Directional Surveys: "))) {
                result.cancelled = true;
                result.message = kCancelled;
                return false;
            }
            const Station& s = stations[i];
            ins.run({uwi, group, s.md, RoundedFixed(s.inc, 6), RoundedFixed(s.az, 6)});
            ++result.rowsWritten;
        }
        return true;
    });
    if (ok) {
        result.ok = true;
        result.message = QStringLiteral("Imported Successfully.");
        result.ListSkipped();
    }
    return result;
}

bool CFixedColumnImport::ReadSamples(int depthColumn, int dataColumn, CXYBinary& samples, QString* error,
                                     kv::ProgressSink* progress, std::vector<CSkippedLine>* skipped) const {
    std::vector<std::pair<int, std::vector<double>>> rows;
    if (!ReadRows({depthColumn, dataColumn}, rows, error, nullptr, progress, skipped))
        return false;
    CXYBinary read;
    for (const auto& [line, v] : rows)
        read.Append(v[0], v[1]);
    // Assigned only after a full read, so a failure leaves the caller's samples as they were.
    samples = CDTLASODBCSource::SortedSamples(read);
    return true;
}

CColumnImportResult CFixedColumnImport::ImportCurve(CDynaDatabase& db, const QString& uwi, const QString& curveId,
                                                    int depthColumn, int dataColumn, bool replace,
                                                    kv::ProgressSink* progress) const {
    CColumnImportResult result;
    CXYBinary fresh;
    if (!ReadSamples(depthColumn, dataColumn, fresh, &result.message, progress, &result.skipped)) {
        result.cancelled = result.message == kCancelled;
        return result;
    }
    // No sample: the stored curve stays as it is, even when replacing.
    if (fresh.GetCount() == 0) {
        result.message = QStringLiteral("No Data Imported!.");
        result.ListSkipped();
        return result;
    }
    // The last point at which the user can cancel; the curve is then written as one block with no
    // further checks.
    if (progress && !progress->progress(0.75, QStringLiteral("Writing data to Database...."))) {
        result.cancelled = true;
        result.message = kCancelled;
        return result;
    }
    const bool ok = InOneTransaction(db, {.wells = {uwi}}, result, [&] {
        CDigitalCurveSet set(&db);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", curveId);
        set.Open();
        CXYBinary stored;
        if (set.IsEOF()) {
            set.AddNew();
            set.m_UWI = uwi;
            set.m_ID = curveId;
            set.m_UNITS = QStringLiteral("N/A");
        } else {
            // The stored block is taken out before m_DIGITS is overwritten below, as the merge
            // needs it. For a new curve it stays empty and the merge has only the fresh samples to
            // work with.
            stored.SetBytes(set.m_DIGITS);
            set.Edit();
            // A unit already stored is kept; the file gives none, so only an empty one is filled.
            if (set.m_UNITS.isEmpty())
                set.m_UNITS = QStringLiteral("N/A");
        }
        const CXYBinary block = replace ? fresh : CDTLASODBCSource::MergeSamples(stored, fresh);
        set.m_DIGITS = block.GetBytes();
        set.Update();
        set.Close();
        // Counts the samples read from the file, not those in the merged block.
        result.rowsWritten = fresh.GetCount();
        return true;
    });
    if (ok) {
        result.ok = true;
        result.message = QStringLiteral("Imported Successfully.");
        result.ListSkipped();
    }
    return result;
}
