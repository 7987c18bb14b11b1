/*
 * Describes the tables holding a well's core analyses, boxes, rows and description header, and
 * carries recovery figures between photographed core sections and the well's record in
 * KV_WELL_CORE. Each Def() hands out one static description of a table's columns, key and archive
 * rules, which the CTableSet template works from. The functions that look up or change a stored
 * recovery all find the record through WellCoreRecordAt, so they agree on what counts as the same
 * core. FollowCoreRecovery reports what it did in a FollowedRecovery, which FollowedRecoveryText
 * turns into a message and RestoreCoreRecovery needs to undo the write. Nothing here opens a
 * transaction, so grouping the writes is up to the caller.
 */
#include "schema/core_image_sets.h"

#include "common/dyna_database.h"
#include "platform/sql_text.h"

#include <algorithm>
#include <cmath>

const TableDef<CCoreAnalysisGroupSet>& CCoreAnalysisGroupSet::Def() {
    using C = CCoreAnalysisGroupSet;
    // Built on the first call and shared by every set of this class afterwards, so it must hold
    // nothing that belongs to a single row or database. The same holds for the other Def()
    // functions below.
    static const TableDef<C> def{
        .table = "KV_CORE_ANALYSIS_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID), Num("CORECLR", &C::m_CORECLR),
                    Num("RUBBLECLR", &C::m_RUBBLECLR), Num("PRESERVEDCLR", &C::m_PRESERVEDCLR),
                    Num("LOSTCORECLR", &C::m_LOSTCORECLR)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"CORECLR", "2015.0.0.1"}}},
    };
    return def;
}

const TableDef<CCoreAnalysisSet>& CCoreAnalysisSet::Def() {
    using C = CCoreAnalysisSet;
    // The archive gate starts at ORG_TOP_DEPTH, so the place of a column in this list matters: the
    // later columns NUM1 to TXT2 stand behind the gate, those from UWI to SCALE_PCT ahead of it.
    static const TableDef<C> def{
        .table = "KV_CORE_ANALYSIS",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID), Text("ID", &C::m_ID),
                    Text("GRAPHIC_FILE", &C::m_GRAPHIC_FILE), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Num("RECOVERED", &C::m_RECOVERED, 2),
                    Num("SCALE_PCT", &C::m_SCALE_PCT, 2), Num("ORG_TOP_DEPTH", &C::m_ORG_TOP_DEPTH, 2),
                    Num("NUM1", &C::m_NUM1, 2), Num("NUM2", &C::m_NUM2, 2), Text("TXT1", &C::m_TXT1),
                    Text("TXT2", &C::m_TXT2)},
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"ORG_TOP_DEPTH", "2015.0.0.1"}}},
    };
    return def;
}

const TableDef<CCoreAnalysisSectionsSet>& CCoreAnalysisSectionsSet::Def() {
    using C = CCoreAnalysisSectionsSet;
    // Within one core analysis the key tells sections apart by GRAPHIC_FILE alone. Depths, picture
    // edges and BOX_ID are not part of it, so they can change without the row becoming another
    // record.
    static const TableDef<C> def{
        .table = "KV_CORE_ANALYSIS_SECTIONS",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Text("CORE_ANALYSIS_ID", &C::m_CORE_ANALYSIS_ID),
                    Text("GRAPHIC_FILE", &C::m_GRAPHIC_FILE), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Num("PIC_TOP", &C::m_PIC_TOP),
                    Num("PIC_LEFT", &C::m_PIC_LEFT), Num("PIC_BOTTOM", &C::m_PIC_BOTTOM),
                    Num("PIC_RIGHT", &C::m_PIC_RIGHT), Num("BOX_ID", &C::m_BOX_ID),
                    Num("ORIENT", &C::m_ORIENT), Text("TYPE", &C::m_TYPE),
                    Num("TOP_LOCK", &C::m_TOP_LOCK), Num("BASE_LOCK", &C::m_BASE_LOCK)},
        // No blank after the last equals sign: the filter's own spelling.
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"},
                          {" AND GROUP_ID = ", "GROUP_ID"},
                          {" AND CORE_ANALYSIS_ID = ", "CORE_ANALYSIS_ID"},
                          {" AND GRAPHIC_FILE =", "GRAPHIC_FILE"}}, .selects = KeyDef::OneRecord},
    };
    return def;
}

const TableDef<CCoreBoxSet>& CCoreBoxSet::Def() {
    using C = CCoreBoxSet;
    // The key has no guard because BuildKeyFilter tests the UWI itself. IfNotNegative on the depth
    // term mirrors the test made there, so a change to one needs the same change in the other.
    static const TableDef<C> def{
        .table = "KV_CORE_BOX_DATA",
        .columns = {Text("UWI", &C::m_UWI), Num("BOX_NUMBER", &C::m_BOX_NUMBER),
                    Num("CORE_NUMBER", &C::m_CORE_NUMBER), Num("CORE_TOP_DEPTH", &C::m_CORE_TOP_DEPTH, 2),
                    Num("CORE_BASE_DEPTH", &C::m_CORE_BASE_DEPTH, 2), Num("ROW_NUMBER", &C::m_ROW_NUMBER)},
        // The filter is written out below; the terms name its columns.
        .key = {.terms = {{"", "UWI"}, {"", "CORE_TOP_DEPTH", KeyTerm::IfNotNegative}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"UWI", "7.0"}}},
    };
    return def;
}

// UWI = 'w', then the depth term when the depth is 0 or more; a negative depth
// leaves the term out. Without a UWI there is no key; a box whose depth is
// empty is found by its null depth, so the filter never names a value it lacks.
void CCoreBoxSet::BuildKeyFilter() {
    // Cleared before the test, so that a set whose UWI has become empty does not go on using the
    // filter of its previous row.
    m_keyFilter.clear();
    if (m_UWI.isEmpty())
        return;
    m_keyFilter = QStringLiteral("UWI = ") + tabledef::TextValueSql(m_UWI);
    // Asked before any comparison because in SQL an equals test never matches a null; only IS NULL
    // finds such a box.
    if (m_CORE_TOP_DEPTH.IsNull()) {
        m_keyFilter += QStringLiteral(" AND CORE_TOP_DEPTH IS NULL");
        return;
    }
    // A depth of 0 is a real depth and adds the term. With -1 the filter stays at the UWI alone,
    // which fits every box of that well.
    if (m_CORE_TOP_DEPTH.GetValue(0) >= 0)
        m_keyFilter += QStringLiteral(" AND CORE_TOP_DEPTH = ") + tabledef::NumberValueSql(m_CORE_TOP_DEPTH);
}

const TableDef<CCoreRowSet>& CCoreRowSet::Def() {
    using C = CCoreRowSet;
    // The key is the UWI alone and is not marked OneRecord as the other tables' keys are: the
    // filter stands for all core rows of a well, not for one of them.
    static const TableDef<C> def{
        .table = "KV_CORE_ROW_DATA",
        .columns = {Text("UWI", &C::m_UWI), Num("ROW_NUMBER", &C::m_ROW_NUMBER),
                    Num("BOX_NUMBER", &C::m_BOX_NUMBER), Num("CORE_NUMBER", &C::m_CORE_NUMBER),
                    Num("CORE_TOP_DEPTH", &C::m_CORE_TOP_DEPTH, 2),
                    Num("CORE_BASE_DEPTH", &C::m_CORE_BASE_DEPTH, 2),
                    Num("ROW_TOP_DEPTH", &C::m_ROW_TOP_DEPTH, 2), Num("ROW_BASE_DEPTH", &C::m_ROW_BASE_DEPTH)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}}},
        .archive = {.gates = {{"UWI", "7.0"}}},
    };
    return def;
}

const TableDef<CCoreHeaderSet>& CCoreHeaderSet::Def() {
    using C = CCoreHeaderSet;
    // The archive order differs from the column order: CORE_DATE is second among the columns but
    // ninth in the archive, after REMARKS. That puts it where its gate begins, with the five later
    // fields behind it; a new field has to be placed in both lists with the gates in mind.
    static const TableDef<C> def{
        .table = "KV_CORE_HEADER",
        .columns = {Text("UWI", &C::m_UWI), Date("CORE_DATE", &C::m_CORE_DATE),
                    Text("LOGGED_BY", &C::m_LOGGED_BY), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("ON_DEPTH_REMARK", &C::m_ON_DEPTH_REMARK),
                    Text("SLABBED", &C::m_SLABBED), Text("QA", &C::m_QA), Text("REMARKS", &C::m_REMARKS, 40000),
                    Num("TOTAL_CORE_RECOV", &C::m_TOTAL_CORE_RECOV, 2),
                    Num("CALC_CORE_RECOV", &C::m_CALC_CORE_RECOV, 2),
                    Num("CASING_DEPTH", &C::m_CASING_DEPTH, 2), Text("WELL_LEASE", &C::m_WELL_LEASE),
                    Text("LABORATORY", &C::m_LABORATORY), Text("PROJECT", &C::m_PROJECT)},
        // One description header per well, which the core title reads.
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}}, .selects = KeyDef::OneRecord},
        // Before 5.2.0 nothing is read and the texts and numbers are emptied;
        // later, each skipped part keeps what it held.
        .archive = {.order = {"UWI", "LOGGED_BY", "TOP_DEPTH", "BASE_DEPTH", "ON_DEPTH_REMARK", "SLABBED",
                              "QA", "REMARKS", "CORE_DATE", "TOTAL_CORE_RECOV", "CALC_CORE_RECOV",
                              "CASING_DEPTH", "WELL_LEASE", "LABORATORY", "PROJECT"},
                    .gates = {{"UWI", "5.2.0"},
                              {.firstColumn = "CORE_DATE", .version = "7.1.0.0", .keep = true, .nested = true},
                              {.firstColumn = "TOTAL_CORE_RECOV", .version = "10.0.0.0", .keep = true,
                               .nested = true}},
                    // Also after storing.
                    .clampDates = {"CORE_DATE"}},
        .rowName = "core description header",
        .rowsName = "core description headers",
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CCoreAnalysisGroupSet>;
template class CTableSet<CCoreAnalysisSet>;
template class CTableSet<CCoreAnalysisSectionsSet>;
template class CTableSet<CCoreBoxSet>;
template class CTableSet<CCoreRowSet>;
template class CTableSet<CCoreHeaderSet>;

// Finds the well's core record whose top matches the given one, and returns a span with found
// unset when there is none. Records lacking a top or base are left out by the query, and the
// lowest ID wins when several match.
WellCoreRecordSpan WellCoreRecordAt(CDynaDatabase& db, const QString& uwi, double top) {
    WellCoreRecordSpan span;
    const auto rows = db.selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT FROM KV_WELL_CORE "
                                                    "WHERE UWI = ? AND TOP_DEPTH IS NOT NULL AND BASE_DEPTH IS NOT NULL "
                                                    "ORDER BY ID"),
                                     {uwi});
    for (const QStringList& row : rows) {
        if (row.size() < 3)
            continue;
        // A top within 0.005 counts as equal, so 100.004 finds the record at 100.00 while 100.01
        // does not. The base must lie below the top, which gives callers a record length above
        // zero to work with.
        const std::optional<double> t = kv::parseNumber(row[0]), b = kv::parseNumber(row[1]);
        // Depths are kept with two decimals.
        if (!t || !b || std::fabs(*t - top) >= 0.005 || !(*b > *t))
            continue;
        span.found = true;
        span.top = *t;
        span.base = *b;
        // A missing amount stays empty instead of becoming 0, since callers treat "not measured"
        // and "nothing recovered" differently.
        span.recovered = row[2].isNull() ? std::nullopt : kv::parseNumber(row[2]);
        break;
    }
    return span;
}

// Gives recovery as a percentage of the interval: 4.5 recovered between 100 and 105 is 90. An
// interval of practically no length has no percentage, which also avoids dividing by zero. The
// result is not limited to 100.
std::optional<double> CoreRecoveryPercent(double recovered, double top, double base) {
    if (std::fabs(base - top) < 1e-9)
        return std::nullopt;
    return recovered / (base - top) * 100.0;
}

// The record's figure is used only when it holds one, and then together with the record's own top
// and base, so that a percentage is taken over the interval the figure belongs to. Otherwise the
// caller's values come back unchanged; the last member tells which case applied.
CoreRecovery CoreRecoveryAt(CDynaDatabase& db, const QString& uwi, double top, double base, double recovered) {
    const WellCoreRecordSpan record = WellCoreRecordAt(db, uwi, top);
    if (record.found && record.recovered)
        return {record.top, record.base, *record.recovered, true};
    return {top, base, recovered, false};
}

// Passes the recovery of the photo's sections on to the core record, but only into a record that
// has none. The outcome is written, kept, or an empty result when no record matches, its base
// differs, or it already holds the same figure to within 0.005. For a record from 100 to 110
// without a figure, 8.5 is stored; if it held 9, the 9 stays and is returned in before.
FollowedRecovery FollowCoreRecovery(CDynaDatabase& db, const QString& uwi, double top, double base,
                                    double recovered) {
    const WellCoreRecordSpan record = WellCoreRecordAt(db, uwi, top);
    // A photographed core given another cut (Edit Core) is no longer the record's core.
    if (!record.found || std::fabs(record.base - base) >= 0.005 ||
        (record.recovered && std::fabs(*record.recovered - recovered) < 0.005))
        return {};
    // A figure the record holds is the one measured on the core, even when a
    // photo once gave the same: no photo edit is the user saying otherwise.
    if (record.recovered) {
        FollowedRecovery kept;
        kept.kept = true;
        kept.recordTop = record.top;
        kept.before = record.recovered;
        return kept;
    }
    // The condition uses the record's own top, not the caller's, because the lookup allows a small
    // difference while the SQL compares for equality.
    db.execute(QStringLiteral("UPDATE KV_WELL_CORE SET RECOVERED_AMOUNT = ") + kv::sqlFixed(recovered, 2) +
                   QStringLiteral(" WHERE UWI = ? AND TOP_DEPTH = ") + kv::sqlFixed(record.top, 2),
               {uwi});
    return {true, record.top, record.recovered, recovered};
}

namespace {
QString Fixed2(double v) { return QString::number(v, 'f', 2); }
} // namespace

// Gives the sentence for a written or a kept figure, and an empty string when there is nothing to
// tell. photoFigure is used only in the kept case; a written result carries its figure in after.
QString FollowedRecoveryText(const QString& core, const FollowedRecovery& followed, double photoFigure) {
    if (followed.written)
        return QStringLiteral("Core %1: the core record at %2 takes the recovery of the photo's sections, %3 (it held "
                              "%4).")
            .arg(core, Fixed2(followed.recordTop), Fixed2(followed.after),
                 followed.before ? Fixed2(*followed.before) : QStringLiteral("none"));
    if (followed.kept && followed.before)
        return QStringLiteral("Core %1: the core record at %2 keeps its recovered %3; the photo's sections hold %4.")
            .arg(core, Fixed2(followed.recordTop), Fixed2(*followed.before),
                 Fixed2(photoFigure));
    return {};
}

// Takes back a write made by FollowCoreRecovery. Results that wrote nothing are ignored, so any
// result may be passed in.
void RestoreCoreRecovery(CDynaDatabase& db, const QString& uwi, const FollowedRecovery& followed) {
    if (!followed.written)
        return;
    const WellCoreRecordSpan record = WellCoreRecordAt(db, uwi, followed.recordTop);
    // The figure is put back only while the record still holds the one that was written. If it has
    // since been changed or emptied, that later state stays.
    if (!record.found || !record.recovered || std::fabs(*record.recovered - followed.after) >= 0.005)
        return;
    // An empty before is written back as NULL, not 0, so the record again counts as having no
    // figure and can be filled by a later FollowCoreRecovery.
    db.execute(QStringLiteral("UPDATE KV_WELL_CORE SET RECOVERED_AMOUNT = ") +
                   (followed.before ? kv::sqlFixed(*followed.before, 2) : QStringLiteral("NULL")) +
                   QStringLiteral(" WHERE UWI = ? AND TOP_DEPTH = ") + kv::sqlFixed(record.top, 2),
               {uwi});
}

// Lays the pictures one below the other from top, each covering one sleeve length, and stops at
// the recovered length of the core record. With top 100, sleeve 3, three pictures and a record
// from 100 to 110 with 7.5 recovered, the sleeves are 100 to 103, 103 to 106 and 106 to 107.5;
// recovered is 7.5 and base 110. Without a database or a matching record nothing is cut.
LaidCore LayCoreSleeves(CDynaDatabase* db, const QString& uwi, double top, double sleeve,
                        const std::vector<CCoreGraphicRect>& pictures, int orient) {
    LaidCore laid;
    const WellCoreRecordSpan record = db ? WellCoreRecordAt(*db, uwi, top) : WellCoreRecordSpan{};
    laid.recordRecovered = record.found ? record.recovered : std::nullopt;
    // No sleeve lies below the recovered length, nor below the core's base.
    const std::optional<double> recoveredBase =
        record.found && record.recovered && *record.recovered > 0
            ? std::optional<double>(record.top + std::min(*record.recovered, record.base - record.top))
            : std::nullopt;
    // Runs down the core as sleeves are added. A sleeve length of 0 or less lays nothing, leaving
    // recovered at 0.
    double depth = top;
    if (sleeve > 0)
        for (CCoreGraphicRect r : pictures) {
            // The small slack keeps rounding in the summed depths from adding a sliver of a sleeve
            // at the end. cutByRecord is set only when a whole picture is left over, not when the
            // last one is merely shortened.
            if (recoveredBase && depth >= *recoveredBase - 1e-6) {
                laid.cutByRecord = true;
                break;
            }
            double base = depth + sleeve;
            if (recoveredBase && base > *recoveredBase) {
                // The share of the sleeve that lies above the limit, between 0 and 1: for a sleeve
                // from 106 to 109 and a limit of 107.5 it is 0.5. The divisor is the sleeve
                // length, already known to be above 0.
                const double kept = (*recoveredBase - depth) / (base - depth);
                // The depth runs down the picture at 0, up it at 180,
                // along its width from the left at 90 and from the right at 270.
                auto part = [kept](std::int32_t from, std::int32_t to) {
                    return std::int32_t(std::lround((to - from) * kept));
                };
                // Each case holds the edge where the depth begins and moves the opposite one. At
                // 180, a picture from 0 to 1000 with half kept becomes 500 to 1000. The loop works
                // on a copy, so the caller's pictures keep their full size.
                switch (orient) {
                case 90: r.right = r.left + part(r.left, r.right); break;
                case 180: r.top = r.bottom - part(r.top, r.bottom); break;
                case 270: r.left = r.right - part(r.left, r.right); break;
                default: r.bottom = r.top + part(r.top, r.bottom); break;
                }
                base = *recoveredBase;
            }
            laid.sleeves.push_back({depth, base, r});
            depth = base;
        }
    laid.recovered = depth - top;
    // The cored interval is the record's; sleeves reaching past it stay whole.
    laid.base = record.found ? std::max(record.base, depth) : depth;
    return laid;
}

// Adds the group row only when the well has none with this ID, so repeated calls neither duplicate
// it nor touch the other columns of an existing one.
void EnsureCoreAnalysisGroup(CDynaDatabase& db, const QString& uwi, const QString& group) {
    if (db.selectTexts(QStringLiteral("SELECT ID FROM KV_CORE_ANALYSIS_GROUP WHERE UWI = ? AND ID = ?"), {uwi, group})
            .empty())
        db.execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES (?, ?)"), {uwi, group});
}
