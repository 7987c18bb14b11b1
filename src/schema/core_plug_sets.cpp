/*
 * Binds database tables of core laboratory results to recordset fields and formats a plug row as
 * fixed-width export text. Each Def() builds one static description on its first call and returns
 * the same object afterwards, pairing column names with member pointers and stating the key terms
 * and, where needed, the archive order. CCorePlugDataSet also turns its current row into text:
 * FormatExportLine passes mass fractions through FractionText, then pads every field but the
 * closing literal with RightField or LeftField. It reads m_nPercentMode, so the export must set
 * that before asking for lines.
 */
#include "schema/core_plug_sets.h"

// ------------------------------------------------------ KV_CORE_PLUG_DATA

const TableDef<CCorePlugDataSet>& CCorePlugDataSet::Def() {
    using C = CCorePlugDataSet;
    // The columns list and the archive order are separate lists over the same 29 names. They
    // differ in places: SOLIDS, FLUIDS, TOTAL are bound in that order but archived as TOTAL,
    // FLUIDS, SOLIDS. A new column belongs in both, since a name left out of the order does not
    // travel in the archive. The key stops at the group and is not marked OneRecord, because a
    // group holds many plugs.
    static const TableDef<C> def{
        .table = "KV_CORE_PLUG_DATA",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("SAMPLE_NO", &C::m_SAMPLE_NO),
                    Num("REP_LENGTH", &C::m_REP_LENGTH, 2),
                    Num("ACTUAL_LENGTH", &C::m_ACTUAL_LENGTH, 2),
                    Num("ST_BLK_MASS_FRC_OIL", &C::m_ST_BLK_MASS_FRC_OIL, 4),
                    Num("ST_BLK_MASS_FRC_WTR", &C::m_ST_BLK_MASS_FRC_WTR, 4),
                    Num("ST_BLK_MASS_FRC_SOLIDS", &C::m_ST_BLK_MASS_FRC_SOLIDS, 4),
                    Num("ST_BLK_MASS_FRC_FLUIDS", &C::m_ST_BLK_MASS_FRC_FLUIDS, 4),
                    Num("ST_BLK_MASS_FRC_TOTAL", &C::m_ST_BLK_MASS_FRC_TOTAL, 4),
                    Num("ST_GRAIN_MASS_FRC_OIL", &C::m_ST_GRAIN_MASS_FRC_OIL, 4),
                    Num("ST_GRAIN_MASS_FRC_WTR", &C::m_ST_GRAIN_MASS_FRC_WTR, 4),
                    Text("SAMPLE_CODE", &C::m_SAMPLE_CODE),
                    Num("ST_PORE_VOL_OIL", &C::m_ST_PORE_VOL_OIL, 4),
                    Num("ST_PORE_VOL_WTR", &C::m_ST_PORE_VOL_WTR, 4),
                    Num("ST_FRC_PORE_VOL_OIL", &C::m_ST_FRC_PORE_VOL_OIL, 4),
                    Num("ST_FRC_PORE_VOL_WTR", &C::m_ST_FRC_PORE_VOL_WTR, 4),
                    Num("GAS_PERM_KAIR", &C::m_GAS_PERM_KAIR, 2),
                    Num("GAS_PERM_KMAX", &C::m_GAS_PERM_KMAX, 2),
                    Num("GAS_PERM_K90", &C::m_GAS_PERM_K90, 2),
                    Num("GAS_PERM_KV", &C::m_GAS_PERM_KV, 2),
                    Num("DEN_GRAIN", &C::m_DEN_GRAIN, 2),
                    Num("DEN_BULK", &C::m_DEN_BULK, 2),
                    Num("POR_MEAS", &C::m_POR_MEAS, 4),
                    Num("POR_CALC", &C::m_POR_CALC, 4),
                    Num("POR_HE", &C::m_POR_HE, 4),
                    Text("REMARKS", &C::m_REMARKS)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}}},
        .archive = {.order = {"UWI", "GROUP_ID", "TOP_DEPTH", "BASE_DEPTH", "SAMPLE_NO", "REP_LENGTH",
                              "ACTUAL_LENGTH", "ST_BLK_MASS_FRC_OIL", "ST_BLK_MASS_FRC_WTR",
                              "ST_BLK_MASS_FRC_TOTAL", "ST_BLK_MASS_FRC_FLUIDS", "ST_BLK_MASS_FRC_SOLIDS",
                              "ST_GRAIN_MASS_FRC_OIL", "ST_GRAIN_MASS_FRC_WTR", "SAMPLE_CODE",
                              "ST_PORE_VOL_OIL", "ST_PORE_VOL_WTR", "ST_FRC_PORE_VOL_OIL",
                              "ST_FRC_PORE_VOL_WTR", "GAS_PERM_KAIR", "GAS_PERM_KMAX", "GAS_PERM_K90",
                              "GAS_PERM_KV", "DEN_GRAIN", "DEN_BULK", "POR_MEAS", "POR_CALC", "POR_HE",
                              "REMARKS"}},
        .rowName = "core plug",
        .rowsName = "core plugs",
    };
    return def;
}

namespace dbl {

// With width 11, "1234" becomes "1234.00" and "1234.5" becomes "1234.50"; both are seven
// characters long and get four blanks in front. An empty text comes out as ".00" after eight
// blanks.
QString RightField(QString text, int width) {
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".00");
    // The step above guarantees a point, so lastIndexOf finds one. For "1234.5" the sum is 6 - 4 -
    // 1 = 1, and one zero is added.
    if (text.size() - text.lastIndexOf(QLatin1Char('.')) - 1 < 2)
        text += QLatin1Char('0');
    // Cutting keeps the fields that follow in their columns, and it also keeps the blank count
    // below from going negative.
    if (text.size() >= width)
        return text.right(width);
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

// Unlike RightField this adds no decimals, so an identifier keeps its own characters: "A-17" in
// width 10 is followed by six blanks.
QString LeftField(const QString& text, int width) {
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// Scales first, rounds second. A stored 0.1234 in mode 1 becomes 12.34; a stored 12.34 in mode 2
// becomes 0.1234, which three decimals show as 0.123.
QString FractionText(const CNumberText& value, int percentMode, int decimals, double missing) {
    // A working copy, so the record's own field stays unscaled. Eight decimals leave room for the
    // division: a four-decimal 12.3456 divided by 100 needs six.
    CNumberText fine(0.0, 8);
    fine.SetValue(value.GetValue(0));
    if (percentMode == 1)
        fine.SetValue(fine.m_dValue * 100);
    else if (percentMode == 2)
        fine.SetValue(fine.m_dValue / 100);
    // The output precision is applied only after scaling. Rounding 0.1234 to two decimals before
    // the factor of 100 would give 12 instead of 12.34.
    CNumberText out(0.0, decimals);
    out.SetValue(fine.m_dValue);
    // A zero and a negative fraction both end up as the marker, so the exported line does not tell
    // a stored zero from an absent value. The marker is written with the same number of decimals,
    // which is why callers pair 3 with -99.999 and 2 with -99.99.
    if (out.m_dValue <= 0)
        out.SetValue(missing);
    return out.m_strText;
}

} // namespace dbl

// The widths are a fixed layout: depths and length fill columns 1 to 33, the five fractions 34 to
// 87, the sample number 88 to 97 and the closing literal 98 to 100. Changing one width shifts
// everything after it.
QString CCorePlugDataSet::FormatExportLine() {
    if (!IsOpen())
        return {};
    QString line;
    // The two depths and the length skip FractionText: they are neither scaled by the percent mode
    // nor replaced by a missing marker.
    line += dbl::RightField(m_TOP_DEPTH.m_strText, 11);
    line += dbl::RightField(m_BASE_DEPTH.m_strText, 11);
    line += dbl::RightField(m_REP_LENGTH.m_strText, 11);
    // Oil is the one fraction written with three decimals, hence its longer marker.
    line += dbl::RightField(dbl::FractionText(m_ST_BLK_MASS_FRC_OIL, m_nPercentMode, 3, -99.999), 11);
    line += dbl::RightField(dbl::FractionText(m_ST_BLK_MASS_FRC_WTR, m_nPercentMode, 2, -99.99), 11);
    line += dbl::RightField(dbl::FractionText(m_ST_BLK_MASS_FRC_SOLIDS, m_nPercentMode, 2, -99.99), 11);
    line += dbl::RightField(dbl::FractionText(m_ST_BLK_MASS_FRC_TOTAL, m_nPercentMode, 2, -99.99), 11);
    // Total goes before fluids here, unlike in the column binding, and fluids gets ten columns
    // where the other fractions get eleven.
    line += dbl::RightField(dbl::FractionText(m_ST_BLK_MASS_FRC_FLUIDS, m_nPercentMode, 2, -99.99), 10);
    // No separator is written between fields. A sample number of ten characters or more runs
    // straight into the literal, so a reader has to split the line by position.
    line += dbl::LeftField(m_SAMPLE_NO, 10);
    line += QStringLiteral("SGS");
    return line;
}

// ------------------------------------------------ KV_CORE_PLUG_DATA_GROUP

const TableDef<CCorePlugGroupSet>& CCorePlugGroupSet::Def() {
    using C = CCorePlugGroupSet;
    // The group term is quoted like every text value, so a group ID such as
    // "A 1" or "x' OR 'a'='a" stays one value.
    static const TableDef<C> def{
        .table = "KV_CORE_PLUG_DATA_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID), Text("REMARKS", &C::m_REMARKS)},
        .key = {.terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty}}, .selects = KeyDef::OneRecord},
    };
    return def;
}

// ------------------------------------------------------------ KV_CORE_TEST

const TableDef<CCoreTestSet>& CCoreTestSet::Def() {
    using C = CCoreTestSet;
    // The key names only the well, so the set covers all its tests; TEST_ID is an ordinary column
    // here and does not narrow the selection.
    static const TableDef<C> def{
        .table = "KV_CORE_TEST",
        .columns = {Text("UWI", &C::m_UWI), Num("TEST_ID", &C::m_TEST_ID), Text("TEST_TYPE", &C::m_TEST_TYPE),
                    Text("SINGLE_POINT", &C::m_SINGLE_POINT), Text("TOP_ID", &C::m_TOP_ID),
                    Text("BASE_ID", &C::m_BASE_ID), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2)},
        // A blank follows the closing quote.
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
    };
    return def;
}

// --------------------------------------------------- KV_CORE_PERMEABILITY

const TableDef<CCorePermeabilitySet>& CCorePermeabilitySet::Def() {
    using C = CCorePermeabilitySet;
    static const TableDef<C> def{
        .table = "KV_CORE_PERMEABILITY",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("A_TYPE_PCT", &C::m_A_TYPE_PCT), Num("B_TYPE_PCT", &C::m_B_TYPE_PCT),
                    Num("C_TYPE_PCT", &C::m_C_TYPE_PCT), Num("D_TYPE_PCT", &C::m_D_TYPE_PCT),
                    Num("ONE_TYPE_PCT", &C::m_ONE_TYPE_PCT), Num("TWO_TYPE_PCT", &C::m_TWO_TYPE_PCT)},
        // The base key filter (the current filter) applies.
        .archive = {.gates = {{"UWI", "5.1.1"}}},
    };
    return def;
}

// ----------------------------------------------------------- KV_RIDO_STARK

const TableDef<CRidoStarkDataSet>& CRidoStarkDataSet::Def() {
    using C = CRidoStarkDataSet;
    // Keyed by well alone like the core tests, so intervals of different DS_ID values come
    // together in one set.
    static const TableDef<C> def{
        .table = "KV_RIDO_STARK",
        .columns = {Text("UWI", &C::m_UWI), Text("DS_ID", &C::m_DS_ID), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("DSCRIP", &C::m_DSCRIP)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
    };
    return def;
}

// ---------------------------------------------- KV_SIDEWALL_CORE_RUN / CORE

const TableDef<CSideWallCoreRunSet>& CSideWallCoreRunSet::Def() {
    using C = CSideWallCoreRunSet;
    // Both key terms are unconditional and the guard is the run number rather than the well,
    // because a single run is meant. Leaving TEST_DATE out of the archive order is what keeps it
    // out of the archive, although it is still bound as a column.
    static const TableDef<C> def{
        .table = "KV_SIDEWALL_CORE_RUN",
        .columns = {Text("UWI", &C::m_UWI), Num("RUN_NO", &C::m_RUN_NO), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Date("TEST_DATE", &C::m_TEST_DATE),
                    Text("GEOLOGIST", &C::m_GEOLOGIST), Text("SERVICE_COMPANY", &C::m_SERVICE_COMPANY),
                    Text("TOOL_TYPE", &C::m_TOOL_TYPE), Num("CORES_REQUESTED", &C::m_CORES_REQUESTED),
                    Num("CORES_OBTAINED", &C::m_CORES_OBTAINED), Num("CORES_LOST", &C::m_CORES_LOST),
                    Text("DISPLAY", &C::m_DISPLAY)},
        .key = {.guard = "RUN_NO", .terms = {{"UWI = ", "UWI"}, {" AND RUN_NO = ", "RUN_NO"}}, .selects = KeyDef::OneRecord},
        // The run date does not travel in the archive.
        .archive = {.order = {"UWI", "RUN_NO", "TOP_DEPTH", "BASE_DEPTH", "GEOLOGIST", "SERVICE_COMPANY",
                              "TOOL_TYPE", "CORES_REQUESTED", "CORES_OBTAINED", "CORES_LOST", "DISPLAY"},
                    .gates = {{"UWI", "5.1.1"}}},
    };
    return def;
}

const TableDef<CSideWallCoreSet>& CSideWallCoreSet::Def() {
    using C = CSideWallCoreSet;
    // The key narrows as fields are filled. With only the well set, neither optional term is
    // added; with run 2 and no core number the filter ends at the run; with both it reaches one
    // core. The run and core terms are independent, so a core number without a run would match
    // that number in any run of the well.
    static const TableDef<C> def{
        .table = "KV_SIDEWALL_CORE",
        .columns = {Text("UWI", &C::m_UWI), Num("RUN_NO", &C::m_RUN_NO), Num("CORE_NO", &C::m_CORE_NO),
                    Num("TV_DEPTH", &C::m_TV_DEPTH, 2), Num("MEASURED_DEPTH", &C::m_MEASURED_DEPTH, 2),
                    Num("RECOVERED", &C::m_RECOVERED, 2), Text("ROCK_TYPE", &C::m_ROCK_TYPE),
                    Text("ROCK_TYPE_LONG", &C::m_ROCK_TYPE_LONG), Text("REMARK_LONG", &C::m_REMARK_LONG, 40000),
                    Text("REMARK", &C::m_REMARK, 40000), Text("FLUOR", &C::m_FLUOR), Text("STAIN", &C::m_STAIN),
                    Text("DISPLAY", &C::m_DISPLAY), Text("LOST", &C::m_LOST)},
        .key = {.terms = {{"UWI = ", "UWI"},
                          {" AND RUN_NO = ", "RUN_NO", KeyTerm::IfNotEmpty},
                          {" AND CORE_NO = ", "CORE_NO", KeyTerm::IfNotEmpty}}, .selects = KeyDef::OneRecord},
        .archive = {.order = {"UWI", "RUN_NO", "CORE_NO", "TV_DEPTH", "MEASURED_DEPTH", "RECOVERED", "ROCK_TYPE",
                              "ROCK_TYPE_LONG", "REMARK", "REMARK_LONG", "FLUOR", "STAIN", "DISPLAY", "LOST"},
                    .gates = {{"UWI", "5.1.1"}}},
        .rowName = "sidewall core",
        .rowsName = "sidewall cores",
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CCorePlugDataSet>;
// Each extern declaration in the header needs its line here; without it, uses of that table class
// can fail at link time.
template class CTableSet<CCorePlugGroupSet>;
template class CTableSet<CCoreTestSet>;
template class CTableSet<CCorePermeabilitySet>;
template class CTableSet<CRidoStarkDataSet>;
template class CTableSet<CSideWallCoreRunSet>;
template class CTableSet<CSideWallCoreSet>;
