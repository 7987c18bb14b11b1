/*
 * Maps columns of a delimited text file onto stored curves and writes the file's samples into
 * them. FillCurveList supplies the curve rows and ScanDataFile the column names; dropping a column
 * or loading a mapping file then sets a row's column text and action, which Import reads. A column
 * is known by its text "Column n", so matching, saving and importing all depend on that spelling.
 * Import checks the mapped rows first, then reads the whole file into memory, and opens the write
 * step last, so a refusal or a cancel while reading leaves the database untouched.
 */
#include "import/ascii_curve_import.h"

#include "schema/replaced_rows.h"

#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/core_imports.h"
#include "import/delimited_lines.h"
#include "import/las_transfer_db.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/ini_file.h"
#include "schema/digital_curve_sets.h"
#include "schema/log_sets.h"
#include "schema/replaced_rows.h"

#include <QFile>

#include <algorithm>

namespace {

// Takes a one-based number, while the indexes of columns and depthColumn are zero-based; callers
// add 1 when they come from an index.
QString ColumnName(int n) { return QStringLiteral("Column %1").arg(n); }

// The column number after the first blank of "Column n"; 0 when there is none.
int ColumnNumber(const QString& mapped) {
    const qsizetype blank = mapped.indexOf(u' ');
    if (blank < 0)
        return 0;
    bool ok = false;
    // The number is read as a double and cut to an integer: "Column 12" gives 12 and "Column 2.7"
    // gives 2, while "Column 0" and "Column x" give 0, which Import refuses.
    const double n = mapped.mid(blank + 1).trimmed().toDouble(&ok);
    return ok && n >= 1 ? int(n) : 0;
}

} // namespace


// Rebuilds the rows with empty column and action texts, so calling it again drops the mappings
// made so far.
void CAsciiCurveMapping::FillCurveList(CDynaDatabase& db, const QString& projectId) {
    curves.clear();
    CLogLayerSet layers(&db);
    layers.m_filter = CExtRecordset::SqlTextTerm("PRJ_ID", projectId) +
                      QStringLiteral(" AND OBJ_TYPE = 1 AND KV_DIGITAL_CURVE_ID <> ''");
    layers.Open();
    for (; !layers.IsEOF(); layers.MoveNext())
        curves.push_back({layers.m_ID, layers.m_KV_DIGITAL_CURVE_ID, QString(), QString()});
    layers.Close();
}

// Counts the columns on the first data line alone; later lines may be shorter or longer, and
// Import deals with those line by line. On failure the list of column names stays empty. On
// success the depth column goes back to the first one.
bool CAsciiCurveMapping::ScanDataFile(QString* error) {
    columnCount = -1;
    columns.clear();
    firstDataLine.clear();
    kv::LineSource in;
    if (!in.openFile(dataFile)) {
        if (error)
            *error = QStringLiteral("Failed to open data file.");
        return false;
    }
    const QString delimiter = kv::delim::DelimiterText(delimiterCode);
    std::string_view raw;
    while (in.next(raw)) {
        QString line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size())));
        // Blank runs are collapsed before the line is tested and counted, as Import does before
        // splitting, so the columns offered are those of the first line Import would take as data.
        CollapseBlankRuns(line, delimiterCode);
        if (line.isEmpty() || IsCurveHeaderLine(line, delimiter))
            continue;
        columnCount = CountColumns(line, delimiter);
        firstDataLine = line;
        break;
    }
    if (in.failed()) {
        if (error)
            *error = QStringLiteral("Failed to open data file.");
        return false;
    }
    for (int n = 1; n <= columnCount; ++n)
        columns << ColumnName(n);
    depthColumn = 0;
    return true;
}

QString CAsciiCurveMapping::Preview(int maxLines) const {
    kv::LineSource in;
    if (!in.openFile(dataFile))
        return QString();
    QString text;
    std::string_view raw;
    // The line count is tested before the next read, so no line beyond the limit is fetched.
    while (in.lineNumber() < maxLines && in.next(raw))
        text += kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))) + QStringLiteral("\r\n");
    return text.replace(kv::delim::DelimiterText(delimiterCode), QStringLiteral("     "));
}

// Refuses the drop without touching the row when an index is out of range or a rule below forbids
// it. The append flag counts for this drop alone; SwitchAction can change the row's action later.
bool CAsciiCurveMapping::DropColumn(int columnIndex, int curveRow, bool append) {
    if (columnIndex < 0 || columnIndex >= columns.size() || curveRow < 0 || curveRow >= int(curves.size()))
        return false;
    CurveRow& row = curves[std::size_t(curveRow)];
    const QString name = columns[columnIndex];
    // The depth column and a column already mapped cannot be dragged; a
    // mapped curve refuses drops.
    if (row.IsMapped() || columnIndex == depthColumn || FindRowForColumn(columnIndex + 1) >= 0)
        return false;
    row.mapped = name;
    row.action = append ? QStringLiteral("APPEND") : QStringLiteral("REPLACE");
    return true;
}

// The action texts stay on the rows, but saving and importing pass over rows without a column.
void CAsciiCurveMapping::ClearAllMapping() {
    for (CurveRow& r : curves)
        r.mapped.clear();
}

void CAsciiCurveMapping::ClearMapping(int curveRow) {
    if (curveRow >= 0 && curveRow < int(curves.size()))
        curves[std::size_t(curveRow)].mapped.clear();
}

void CAsciiCurveMapping::SwitchAction(int curveRow) {
    if (curveRow < 0 || curveRow >= int(curves.size()) || !curves[std::size_t(curveRow)].IsMapped())
        return;
    QString& a = curves[std::size_t(curveRow)].action;
    // Any text other than "APPEND" turns into "APPEND", which also covers an unknown action read
    // from a mapping file.
    a = a == u"APPEND" ? QStringLiteral("REPLACE") : QStringLiteral("APPEND");
}

void CAsciiCurveMapping::SetDepthColumn(int columnIndex) {
    if (columnIndex < 0 || columnIndex >= columns.size())
        return;
    depthColumn = columnIndex;
    // A column cannot be depth and curve value at once, so the row that used it is freed. The
    // former depth column becomes free for dragging.
    const int row = FindRowForColumn(columnIndex + 1);
    if (row >= 0)
        curves[std::size_t(row)].mapped.clear();
}

bool CAsciiCurveMapping::SaveMapping(const QString& path, QString* error) const {
    if (std::none_of(curves.begin(), curves.end(), [](const CurveRow& r) { return r.IsMapped(); })) {
        if (error)
            *error = QStringLiteral("There are no mappings to save");
        return false;
    }
    if (!MappingHomeDirectorySet()) {
        if (error)
            *error = QStringLiteral("Home Directory is invalid!");
        return false;
    }
    kv::IniFile file(path);
    // Counts the mapped rows and not the list positions, so the keys have no gaps: if rows 0 and 3
    // are mapped, they become CURVE0 and CURVE1. LoadMapping relies on this, as it stops at the
    // first key without a value.
    int counter = 0;
    for (const CurveRow& r : curves) {
        if (!r.IsMapped())
            continue;
        const QString value = r.layer + u'|' + r.curveId + u'|' + r.mapped + u'|' + r.action;
        if (!file.writeString(QLatin1String(kSection), QStringLiteral("CURVE%1").arg(counter++), value)) {
            if (error)
                *error = file.lastError();
            return false;
        }
    }
    return true;
}

bool CAsciiCurveMapping::LoadMapping(const QString& path) {
    // The present mappings go before the home directory is checked, so a return of false also
    // leaves the rows unmapped.
    ClearAllMapping();
    if (!MappingHomeDirectorySet())
        return false;
    const kv::IniFile file(path);
    // There is no stored count; the first missing or empty key ends the list, and a file without
    // any keys still returns true.
    for (int counter = 0;; ++counter) {
        const QString value = file.readString(QLatin1String(kSection), QStringLiteral("CURVE%1").arg(counter));
        if (value.isEmpty())
            break;
        ApplyMappingLine(value);
    }
    return true;
}

void CAsciiCurveMapping::ApplyMappingLine(const QString& value) {
    if (value.isEmpty())
        return;
    const QStringList parts = value.split(u'|');
    if (parts.size() < 4)
        return;
    // Everything after the third bar belongs to the action, so "L1|GR|Column 3|APPEND" gives
    // "APPEND", and further bars would be kept in the text.
    const QString action = QStringList(parts.mid(3)).join(u'|');
    for (CurveRow& r : curves) {
        if (r.layer != parts[0])
            continue;
        if (r.curveId == parts[1]) {
            // The column text is taken as it stands; Import later turns it into a number and
            // refuses the import if it names none.
            r.mapped = parts[2];
            r.action = action;
        }
        return; // only the first row of that layer
    }
}

int CAsciiCurveMapping::FindRowForColumn(int n) const {
    // Whole texts are compared, so a search for column 1 does not hit "Column 10".
    const QString name = ColumnName(n);
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (curves[i].mapped == name)
            return int(i);
    return -1;
}

void CAsciiCurveMapping::SplitAtMarker(const QString& text, QString& before, QString& after) {
    if (text.startsWith(u'#')) {
        before.clear();
        after.clear();
        return;
    }
    const qsizetype at = text.indexOf(QLatin1String("-|-"));
    if (at < 0)
        return;
    before = text.left(at);
    // The marker is three characters long: "a-|-b" gives "a" and "b".
    after = text.mid(at + 3);
}

CAsciiCurveMapping::Result CAsciiCurveMapping::Import(CDynaDatabase& db, const QString& uwi,
                                                      kv::ProgressSink* progress) const {
    Result result;
    // Returns a copy of the shared result, so flags such as cancelled have to be set before the
    // call.
    auto fail = [&](const QString& text, Failure why = Failure::Input) {
        result.message = text;
        result.failure = why;
        return result;
    };
    if (std::none_of(curves.begin(), curves.end(), [](const CurveRow& r) { return r.IsMapped(); }))
        return fail(QStringLiteral("No Columns Mapped"));
    if (dataFile.isEmpty())
        return fail(QStringLiteral("No File Name -- Import File Missing!"));

    // Every mapped curve: its field and its stored row, checked before reading.
    struct Target {
        // Points into curves, which stays unchanged while this const method runs.
        const CurveRow* row;
        int field;
        double nullValue = 0;
        CXYBinary stored;
        std::vector<std::pair<double, double>> samples;
    };
    std::vector<Target> targets;
    try {
        for (const CurveRow& r : curves) {
            if (!r.IsMapped())
                continue;
            const int n = ColumnNumber(r.mapped);
            // One bad mapping stops the whole import here, before the file is opened.
            if (n < 1)
                return fail(QStringLiteral("The curve %1 is mapped to \"%2\", which names no column.").arg(r.curveId, r.mapped),
                            Failure::Mapping);
            // A mapped row without a curve ID or layer is passed over and does not stop the other
            // rows.
            if (r.curveId.isEmpty() || r.layer.isEmpty())
                continue;
            CDigitalCurveSet set(&db);
            set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
                           CExtRecordset::SqlTextTerm("ID", r.curveId);
            set.Open();
            if (set.IsEOF())
                return fail(QStringLiteral("The curve %1 of layer %2 is not a curve of the well %3. Map the column "
                                           "to a curve of this well, or add the curve to it first (Add Curve).")
                                .arg(r.curveId, r.layer, uwi),
                            Failure::Mapping);
            // The field index is zero-based: "Column 3" reads fields[2].
            Target t{&r, n - 1};
            t.nullValue = set.m_NULL_VALUE.GetValue(0);
            // The stored samples are kept from this first read, because an APPEND merges the new
            // ones into them.
            t.stored.SetBytes(set.m_DIGITS);
            set.Close();
            targets.push_back(std::move(t));
        }
    } catch (const kv::DbError& e) {
        return fail(e.text(), Failure::Database);
    }

    kv::LineSource in;
    if (!in.openFile(dataFile))
        return fail(in.errorText(), Failure::File);
    const QString delimiter = kv::delim::DelimiterText(delimiterCode);
    std::vector<CSkippedLine> skipped;
    // The closing text: what happened, the header lines and every skipped line.
    auto closing = [&](const QString& text) {
        QString out = text;
        if (result.headerLines > 0)
            out += QStringLiteral("\n%1 header line(s) were skipped.").arg(result.headerLines);
        if (!skipped.empty())
            out += u'\n' + SkippedLinesText(skipped);
        return out;
    };
    std::string_view raw;
    while (in.next(raw)) {
        // Progress is reported once every 1024 lines, and reading takes the first 80 percent of
        // the bar.
        if ((in.lineNumber() & 0x3FF) == 0 && progress &&
            !progress->progress(0.8 * in.fraction(), QStringLiteral("Reading File..."))) {
            result.cancelled = true;
            return fail(QStringLiteral("The import was cancelled; nothing was stored."));
        }
        QString line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size())));
        CollapseBlankRuns(line, delimiterCode);
        if (line.isEmpty())
            continue;
        if (IsCurveHeaderLine(line, delimiter)) {
            ++result.headerLines;
            continue;
        }
        const QStringList fields = SplitFields(line, delimiter);
        const int lineNo = in.lineNumber();
        // A line without a depth is skipped; a curve whose value cannot be read
        // gets no sample from the line. Each is listed at the end.
        double depth = 0;
        if (depthColumn >= fields.size() || fields[depthColumn].trimmed().isEmpty()) {
            skipped.push_back({lineNo, QStringLiteral("no depth in column %1; the line was skipped.").arg(depthColumn + 1)});
            continue;
        }
        if (!ReadFieldNumber(fields[depthColumn], depth)) {
            skipped.push_back({lineNo, QStringLiteral("the depth \"%1\" in column %2 is not a number; the line was skipped.")
                                           .arg(fields[depthColumn].trimmed())
                                           .arg(depthColumn + 1)});
            continue;
        }
        for (Target& t : targets) {
            if (t.field >= fields.size()) {
                skipped.push_back({lineNo, QStringLiteral("the line has %1 columns; the curve %2 takes column %3 and "
                                                          "got no sample from it.")
                                               .arg(fields.size())
                                               .arg(t.row->curveId)
                                               .arg(t.field + 1)});
                continue;
            }
            const QString& f = fields[t.field];
            // A blank field is a sample and not a gap: it takes the curve's null value. With a
            // null value of -999, depth 12.5 and a blank field give the pair (12.5, -999), whereas
            // unreadable text gives no pair.
            double value = t.nullValue;
            if (!f.trimmed().isEmpty() && !ReadFieldNumber(f, value)) {
                skipped.push_back({lineNo, QStringLiteral("\"%1\" in column %2 is not a number; the curve %3 got no "
                                                          "sample from it.")
                                               .arg(f.trimmed())
                                               .arg(t.field + 1)
                                               .arg(t.row->curveId)});
                continue;
            }
            t.samples.emplace_back(depth, value);
        }
    }
    // The read loop ends in the same way at the end of the file and on a read error; this test
    // tells them apart before anything is written.
    if (in.failed())
        return fail(QStringLiteral("File Error"), Failure::File);

    if (progress && !progress->progress(0.85, QStringLiteral("Import values..."))) {
        result.cancelled = true;
        return fail(QStringLiteral("The import was cancelled; nothing was stored."));
    }
    // Only curves the file gave samples are written: a REPLACE never empties a curve.
    targets.erase(std::remove_if(targets.begin(), targets.end(), [](const Target& t) { return t.samples.empty(); }),
                  targets.end());
    if (targets.empty())
        return fail(closing(QStringLiteral("Nothing was imported: no line of the file gave a sample for the mapped "
                                           "curves; the stored curves are unchanged.")),
                    Failure::Nothing);
    // Asked first when the curves' stored samples (or anything else of the
    // well) would be removed or changed.
    bool cancelled = false, kept = false;
    QString error;
    const bool written = kv::WriteAfterAsking(
        db, {.wells = {uwi}},
        [&] {
            // Set back on entry, so the count is right even if the lambda is run more than once.
            result.curvesWritten = 0;
            for (Target& t : targets) {
                // Depth order, the first of equal depths kept.
                std::stable_sort(t.samples.begin(), t.samples.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                CXYBinary fresh;
                fresh.SetAllocSizes(int(t.samples.size()) * CXYBinary::kRecordSize + 16, 0);
                // Comparing with the last appended depth is enough because the samples are sorted
                // by now.
                for (const auto& s : t.samples)
                    if (fresh.GetCount() == 0 || !DoubleEqual(fresh.GetX(fresh.GetCount() - 1), s.first))
                        fresh.Append(s.first, s.second);
                // Only the exact text "APPEND" merges; any other action replaces the stored
                // samples.
                const CXYBinary block =
                    t.row->action == u"APPEND" ? CDTLASODBCSource::MergeSamples(t.stored, fresh) : fresh;
                CDigitalCurveSet set(&db);
                set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
                               CExtRecordset::SqlTextTerm("ID", t.row->curveId);
                set.Open();
                set.Edit();
                set.m_DIGITS = block.GetBytes();
                set.Update();
                set.Close();
                ++result.curvesWritten;
                // Writing fills the last 15 percent of the bar: after one curve of four it stands
                // at 0.8875.
                if (progress && !progress->progress(0.85 + 0.15 * result.curvesWritten / double(targets.size()),
                                                    QStringLiteral("Finalizing and Updating values..."))) {
                    // The flag lets the code below tell a cancel from a database error, since both
                    // come back as not written.
                    cancelled = true;
                    return false;
                }
            }
            return true;
        },
        &error, &kept);
    if (!written) {
        // Curves counted before the write was given up must not be reported as stored.
        result.curvesWritten = 0;
        if (cancelled) {
            result.cancelled = true;
            return fail(QStringLiteral("The import was cancelled; nothing was stored."));
        }
        result.keptStoredRows = kept;
        if (kept)
            return fail(QStringLiteral("Not imported: the rows the database holds were kept. Nothing was changed."),
                        Failure::Nothing);
        return fail(QStringLiteral("Nothing was stored: ") + error, Failure::Database);
    }
    result.ok = true;
    result.message = closing(QStringLiteral("Imported Successfully."));
    return result;
}
