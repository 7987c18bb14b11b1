/*
 * Builds fixed-column DBL records for a list of wells and writes them to disk. Export calls
 * BuildWellRecords for one well at a time, with a fresh text for each, so a well that is refused
 * halfway contributes nothing. Refusals and errors are collected in separate lists and the loop
 * goes on to the next well. With multiple files each text is written at once; otherwise the texts
 * are joined and appended to the target after the last well. A value too wide for its column
 * travels as an Overflow exception from Right to BuildWellRecords, which turns it into a refusal.
 */
#include "export/dbl_export.h"

#include "common/export_file.h"
#include "export/table_rows.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/core_plug_sets.h"

#include <QDir>

using kv::exports::ExportResult;
using kv::exports::NumberOf;
using kv::exports::TableRows;

namespace {

// A field that does not fit would lose its leading digits: refused instead.
struct Overflow {
    // Column name and value as they appear in the refusal message.
    QString field;
    QString value;
};

// The text is fitted a second time at width 400 and trimmed to learn its real length, because the
// fitted text alone cannot show that something was cut. For width 9, 123456.78 fits with nine
// characters, while 1234567.89 has ten and throws.
QString Right(const QString& field, const QString& text, int width) {
    const QString fitted = dbl::RightField(text, width);
    const QString whole = dbl::RightField(text, 400).trimmed();
    if (whole.size() > width)
        throw Overflow{field, text};
    return fitted;
}

// Text that yields no number is written as zero.
QString Fixed2(const QString& text) { return kv::sqlFixed(NumberOf(text, 0), 2); }

} // namespace

// A fill ID without the marker comes back whole; the callers then fit it into six columns.
QString CDblExport::FillCode(const QString& fillId) {
    const qsizetype at = fillId.indexOf(QLatin1String("   []"));
    return at >= 0 ? fillId.left(at) : fillId;
}

// Checks come before output: access, the well row, its hole ID, then both category groups. An
// overflow can strike after records were added, so `text` may hold part of a well when the result
// is false and the caller must drop it. A kv::DbError is not caught here and reaches Export.
bool CDblExport::BuildWellRecords(const Well& well, QString& text, QString& reason) {
    if (!kv::MayReadWellOrSay(m_db, well.uwi, QStringLiteral("Not exported"), &reason))
        return false;
    const QString filter = kv::exports::UwiFilter(well.uwi);
    TableRows wells(m_db, QStringLiteral("KV_WELL"), filter, m_rowHook);
    if (wells.empty()) {
        reason = QStringLiteral("the well is not in the database");
        return false;
    }
    const QString hole = wells.text(0, "HOLE_ID");
    if (hole.isEmpty()) {
        reason = QStringLiteral("Hole ID is not set in Well.");
        return false;
    }
    // Facies and members are rows of the same table, told apart by GROUP_ID. Both groups are
    // needed, since a "3 " record pairs a facies with the member around it.
    TableRows facies(m_db, QStringLiteral("KV_GENERIC_CATEGORY"), filter + QStringLiteral(" AND GROUP_ID = 'FACIES'"), m_rowHook);
    TableRows members(m_db, QStringLiteral("KV_GENERIC_CATEGORY"), filter + QStringLiteral(" AND GROUP_ID = 'MEMBER'"), m_rowHook);
    if (facies.empty() || members.empty()) {
        reason = QStringLiteral("FACIES and/or MEMBER categories are not present for well ") + well.name;
        return false;
    }
    // Shared by all three record types, so that a well's records carry the same hole ID in the
    // same columns.
    const QString holeField = dbl::LeftField(hole, 15);
    try {
        // The parts add up to 2 + 15 + 13 + 13 + 9 + 11 + 21 + 20 = 104 columns. The blanks hold
        // the place of columns this export leaves empty; changing their number shifts the UWI.
        text += QStringLiteral("1 ") + holeField + Right(QStringLiteral("UTM_EAST"), Fixed2(wells.text(0, "UTM_EAST")), 13) +
                Right(QStringLiteral("UTM_NORTH"), Fixed2(wells.text(0, "UTM_NORTH")), 13) +
                Right(QStringLiteral("GROUND_ELEV"), Fixed2(wells.text(0, "GROUND_ELEV")), 9) +
                Right(QStringLiteral("DRILL_TOTAL_DEPTH"), Fixed2(wells.text(0, "DRILL_TOTAL_DEPTH")), 11) + QString(21, u' ') +
                dbl::LeftField(wells.text(0, "UWI"), 20) + u'\n';
        // Sorted once and reused for each member.
        const std::vector<int> faciesOrder = facies.orderBy("TOP_DEPTH");
        for (int m : members.orderBy("TOP_DEPTH")) {
            const double top = members.number(m, "TOP_DEPTH"), base = members.number(m, "BASE_DEPTH");
            const QString memberCode = dbl::LeftField(FillCode(members.text(m, "FILL_ID")), 6);
            for (int f : faciesOrder) {
                // The defaults make an interval with a missing depth fail the test below: a
                // missing top becomes far too small and a missing base far too large.
                const double ft = NumberOf(facies.text(f, "TOP_DEPTH"), -1e300);
                const double fb = NumberOf(facies.text(f, "BASE_DEPTH"), 1e300);
                // The facies must lie wholly inside the member, shared limits included. In a
                // member from 100 to 120 a facies from 105 to 110 is written with thickness 5.00,
                // while one from 118 to 122 is left out. Where members overlap, a facies inside
                // both is written once under each.
                if (!(ft >= top && fb <= base))
                    continue;
                const QString code = dbl::LeftField(FillCode(facies.text(f, "FILL_ID")), 6);
                // Depths go out as stored and only the thickness is computed. The facies code
                // stands twice, 59 blanks apart; the record is 2 + 15 + 3 x 11 + 6 + 14 + 6 + 59 +
                // 6 = 141 columns long.
                text += QStringLiteral("3 ") + holeField + Right(QStringLiteral("TOP_DEPTH"), facies.text(f, "TOP_DEPTH"), 11) +
                        Right(QStringLiteral("BASE_DEPTH"), facies.text(f, "BASE_DEPTH"), 11) +
                        Right(QStringLiteral("thickness"), kv::sqlFixed(fb - ft, 2), 11) + memberCode + QString(14, u' ') + code +
                        QString(59, u' ') + code + u'\n';
            }
        }
        // Core plugs: of each run of rows with one top and base, the last.
        CCorePlugDataSet plugs(m_db);
        plugs.m_filter = filter;
        // The row ID settles the order of plugs with the same top, which decides which row of a
        // run is the last one.
        plugs.m_sort = QStringLiteral("TOP_DEPTH, ") + m_db->rowIdColumn();
        plugs.m_nPercentMode = m_conversion;
        plugs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        // Depths are kept as numbers beside the finished line, so runs can be found without
        // parsing the text again.
        struct Plug {
            double top, base;
            QString line;
        };
        std::vector<Plug> rows;
        while (!plugs.IsEOF()) {
            if (m_rowHook)
                m_rowHook(QStringLiteral("KV_CORE_PLUG_DATA"));
            // The results of these calls are dropped on purpose: they run only so that a value too
            // wide for its column throws. The line itself comes from FormatExportLine. The
            // fraction texts are made with the chosen conversion, because turning a decimal into a
            // percentage can make it longer.
            Right(QStringLiteral("TOP_DEPTH"), plugs.m_TOP_DEPTH.m_strText, 11);
            Right(QStringLiteral("BASE_DEPTH"), plugs.m_BASE_DEPTH.m_strText, 11);
            Right(QStringLiteral("REP_LENGTH"), plugs.m_REP_LENGTH.m_strText, 11);
            Right(QStringLiteral("ST_BLK_MASS_FRC_OIL"), dbl::FractionText(plugs.m_ST_BLK_MASS_FRC_OIL, m_conversion, 3, -99.999), 11);
            Right(QStringLiteral("ST_BLK_MASS_FRC_WTR"), dbl::FractionText(plugs.m_ST_BLK_MASS_FRC_WTR, m_conversion, 2, -99.99), 11);
            Right(QStringLiteral("ST_BLK_MASS_FRC_SOLIDS"), dbl::FractionText(plugs.m_ST_BLK_MASS_FRC_SOLIDS, m_conversion, 2, -99.99), 11);
            Right(QStringLiteral("ST_BLK_MASS_FRC_TOTAL"), dbl::FractionText(plugs.m_ST_BLK_MASS_FRC_TOTAL, m_conversion, 2, -99.99), 11);
            Right(QStringLiteral("ST_BLK_MASS_FRC_FLUIDS"), dbl::FractionText(plugs.m_ST_BLK_MASS_FRC_FLUIDS, m_conversion, 2, -99.99), 10);
            // A missing depth becomes -1e300, so neighbouring plugs that both lack a depth count
            // as equal in it.
            rows.push_back({plugs.m_TOP_DEPTH.GetValue(-1e300), plugs.m_BASE_DEPTH.GetValue(-1e300),
                            QStringLiteral("4 ") + holeField + plugs.FormatExportLine()});
            plugs.MoveNext();
        }
        plugs.Close();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Only neighbours are compared, and by exact value. Of the rows 100-101, 100-101 and
            // 101-102 the first is dropped because the second shares its depths; the second and
            // third are written.
            const bool sharedWithNext = i + 1 < rows.size() && rows[i + 1].top == rows[i].top && rows[i + 1].base == rows[i].base;
            if (!sharedWithNext)
                text += rows[i].line + u'\n';
        }
    } catch (const Overflow& o) {
        reason = QStringLiteral("%1 %2 does not fit its DBL field").arg(o.field, o.value);
        return false;
    }
    return true;
}

// A refused well goes to `skipped` and a database or file error to `failed`. The difference
// matters at the end, where only `failed` turns the whole result into a failure.
ExportResult CDblExport::Export(const std::vector<Well>& wells) {
    QStringList skipped;
    QStringList failed;
    QString single;
    int written = 0;
    for (const Well& w : wells) {
        QString text, reason;
        try {
            if (!BuildWellRecords(w, text, reason)) {
                skipped << w.name + QStringLiteral(": ") + reason;
                continue;
            }
        } catch (const kv::DbError& e) {
            failed << w.name + QStringLiteral(": ") + e.text();
            continue;
        }
        // Nothing is written yet in this mode, so `written` counts wells waiting in `single`.
        if (!m_multipleFiles) {
            single += text;
            ++written;
            continue;
        }
        // The well name becomes part of a path, so a name that is not a single file name is turned
        // down before the path is built.
        if (!kv::isSingleFileName(w.name + QStringLiteral(".dbl"))) {
            skipped << w.name + QStringLiteral(": the well name cannot be a file name");
            continue;
        }
        const QString path = QDir(m_target).filePath(w.name + QStringLiteral(".dbl"));
        kv::ExportFile file(path);
        if (!file.open() || !file.write(text) || !file.commit()) {
            failed << kv::cannotOpenMessage(path) + QStringLiteral(" (") + file.error() + u')';
            continue;
        }
        ++written;
    }
    // With no well to write, the target is not opened at all. Opening with true appends, so
    // earlier exports in the file stay.
    if (!m_multipleFiles && written > 0) {
        kv::ExportFile file(m_target);
        if (!file.open(true) || !file.write(single) || !file.commit()) {
            failed << kv::cannotOpenMessage(m_target) + QStringLiteral(" (") + file.error() + u')';
            // The wells counted so far existed only in `single`, so none of them was exported.
            written = 0;
        }
    }
    QString message = written > 0 ? QStringLiteral("Exported DBL FORMATS") : QStringLiteral("No well was exported.");
    if (!skipped.isEmpty())
        message += QStringLiteral("\n\nNot exported:\n") + skipped.join(u'\n');
    if (!failed.isEmpty())
        message += QStringLiteral("\n\nFailed:\n") + failed.join(u'\n');
    // Three wells of which one is refused still end as Written, with the refused one listed. If
    // all are refused, the result is Failed although no error occurred.
    const bool ok = failed.isEmpty() && written > 0;
    return ExportResult::fail(ok ? ExportResult::Written : ExportResult::Failed, message, QStringLiteral("Export"));
}
