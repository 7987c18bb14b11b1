/*
 * Describes four survey tables as static data: column names tied to members, key terms and archive
 * rules. The CTableSet base walks these lists to bind, clear and copy fields and to build key
 * filters, so one edit here changes all of that together. Two steps are written by hand: the
 * header copy that leaves the date alone, and the point filter that also asks for a depth. Column
 * order matters, because it is the binding order and also the order of the archive row.
 */
#include "schema/survey_sets.h"

// UWI W1 and ID 2 give UWI = 'W1' AND ID = '2'. The filter names one record, so an UPDATE import
// changes that row in place instead of adding another beside it.
const TableDef<CDirSurveySet>& CDirSurveySet::Def() {
    using C = CDirSurveySet;
    // Built on the first call and shared by every object of the class. An archive gate runs from
    // its column to the next gate: version 3.2 supplies KICKOFF_INC to TVD_ID, while the three
    // USER_CALC columns become empty and PROGNOSIS becomes N. A column inserted into the list
    // falls under the gate before it and moves the later ones along the archive row.
    static const TableDef<C> def{
        .table = "KV_DIRECTIONAL_SURVEY",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("ID", &C::m_ID),
                    Text("SURVEY_COMPANY", &C::m_SURVEY_COMPANY),
                    Text("DIRECTIONAL_DRILLER", &C::m_DIRECTIONAL_DRILLER),
                    Text("MWD_HAND", &C::m_MWD_HAND),
                    Text("SURVEY_TYPE", &C::m_SURVEY_TYPE),
                    Text("SURVEY_MODE", &C::m_SURVEY_MODE),
                    Date("SURVEY_DATE", &C::m_SURVEY_DATE),
                    Text("CALCULATION_METHOD", &C::m_CALCULATION_METHOD),
                    Num("VERT_SECTION_PLANE", &C::m_VERT_SECTION_PLANE, 2, "6"),
                    Num("KICK_OFF_DEPTH", &C::m_KICK_OFF_DEPTH, 2),
                    Num("KICK_OFF_TVD", &C::m_KICK_OFF_TVD, 2),
                    Text("KICK_OFF_LONGITUDE", &C::m_KICK_OFF_LONGITUDE),
                    Text("KICK_OFF_LATITUDE", &C::m_KICK_OFF_LATITUDE),
                    Text("KICK_OFF_NS", &C::m_KICK_OFF_NS),
                    Text("KICK_OFF_EW", &C::m_KICK_OFF_EW),
                    Num("TIE_IN_DEPTH", &C::m_TIE_IN_DEPTH, 2),
                    Num("TIE_IN_TVD", &C::m_TIE_IN_TVD, 2),
                    Text("TIE_IN_LONGITUDE", &C::m_TIE_IN_LONGITUDE),
                    Text("TIE_IN_LATITUDE", &C::m_TIE_IN_LATITUDE),
                    Text("TIE_IN_NS", &C::m_TIE_IN_NS),
                    Text("TIE_IN_EW", &C::m_TIE_IN_EW),
                    Text("REMARK", &C::m_REMARK, 40000),
                    Num("KICKOFF_INC", &C::m_KICKOFF_INC, 5),
                    Num("KICKOFF_AZ", &C::m_KICKOFF_AZ, 5),
                    Num("KICKOFF_E", &C::m_KICKOFF_E, 5),
                    Num("KICKOFF_N", &C::m_KICKOFF_N, 5),
                    Num("KICKOFF_VSEC", &C::m_KICKOFF_VSEC, 5),
                    Num("KICKOFF_DOGLEG", &C::m_KICKOFF_DOGLEG, 5),
                    Num("TIEIN_DOGLEG", &C::m_TIEIN_DOGLEG, 5),
                    Num("TIEIN_VSEC", &C::m_TIEIN_VSEC, 5),
                    Num("TIEIN_N", &C::m_TIEIN_N, 5),
                    Num("TIEIN_E", &C::m_TIEIN_E, 5),
                    Num("TIEIN_AZ", &C::m_TIEIN_AZ, 5),
                    Num("TIEIN_INC", &C::m_TIEIN_INC, 5),
                    Num("DLSC", &C::m_DLSC, 5),
                    Text("TVD_ID", &C::m_TVD_ID),
                    Text("USER_CALC", &C::m_USER_CALC),
                    Text("USER_CALC_METHOD", &C::m_USER_CALC_METHOD),
                    Text("USER_CALC_FROM", &C::m_USER_CALC_FROM),
                    Text("PROGNOSIS", &C::m_PROGNOSIS, 255, "N")},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"KICKOFF_INC", "3.2"},
                              {"USER_CALC", "3.2.5"},
                              {"PROGNOSIS", "12.0.0.0", "N"}},
                    .clampDates = {"SURVEY_DATE"}},
        .rowName = "directional survey",
        .rowsName = "directional surveys",
    };
    return def;
}

void CDirSurveySet::CopyFrom(const CDirSurveySet& other) {
    // The base copy overwrites each bound member, the date included, so this row's date is saved
    // first and put back afterwards. AssignFields called directly does copy the date.
    const kv::DbTimestamp ownDate = m_SURVEY_DATE;
    CTableSet::CopyFrom(other);
    m_SURVEY_DATE = ownDate;
}

// Survey 2 of well W1 at depth 1500 gives UWI = 'W1' AND DIR_SURVEY_ID = '2' AND MEASURED_DEPTH =
// 1500. The depth is written from its parsed value, so 1500 and 1500.0 select the same station.
const TableDef<CDirSurveyPointSet>& CDirSurveyPointSet::Def() {
    using C = CDirSurveyPointSet;
    // The columns up to ALIGNMENT have no gate and are read from an archive of any version; MISRUN
    // and POSX become empty when the archive is older than their gates.
    static const TableDef<C> def{
        .table = "KV_DIRECTIONAL_SURVEY_POINT",
        .columns = {Text("UWI", &C::m_UWI), Text("DIR_SURVEY_ID", &C::m_DIR_SURVEY_ID),
                    Num("MEASURED_DEPTH", &C::m_MEASURED_DEPTH, 2),
                    Num("TV_DEPTH", &C::m_TV_DEPTH, 2), Text("DERIVED_IND", &C::m_DERIVED_IND),
                    Num("DEVIATION_N", &C::m_DEVIATION_N, 2),
                    Num("DEVIATION_E", &C::m_DEVIATION_E, 2),
                    Num("DEVIATION_ANGLE", &C::m_DEVIATION_ANGLE, 6),
                    Num("DEVIATION_AZIMUTH", &C::m_DEVIATION_AZIMUTH, 6),
                    Num("DOG_LEG_SERVERITY", &C::m_DOG_LEG_SERVERITY, 2),
                    Text("N_S_DIR", &C::m_N_S_DIR),
                    Num("VERTICAL_SECTION", &C::m_VERTICAL_SECTION, 2),
                    Text("E_W_DIR", &C::m_E_W_DIR), Num("DISPLAY_DEPTH", &C::m_DISPLAY_DEPTH, 2),
                    Text("ALIGNMENT", &C::m_ALIGNMENT), Text("MISRUN", &C::m_MISRUN),
                    Num("POSX", &C::m_POSX, 2)},
        .key = {.guard = "DIR_SURVEY_ID",
                .terms = {{"UWI = ", "UWI"},
                          {" AND DIR_SURVEY_ID = ", "DIR_SURVEY_ID"},
                          {" AND MEASURED_DEPTH = ", "MEASURED_DEPTH"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"MISRUN", "3.2"}, {"POSX", "10.0.0.2"}}, .recordByName = true},
        .rowName = "survey point",
        .rowsName = "survey points",
    };
    return def;
}

void CDirSurveyPointSet::BuildKeyFilter() {
    // The survey is the guard of the description; the depth is a second one.
    if (m_MEASURED_DEPTH.IsNull()) {
        // Without this exit the base would write MEASURED_DEPTH = NULL, which matches no row.
        // Clearing also drops the filter of a point this object held before.
        m_keyFilter.clear();
        return;
    }
    // The base still applies its guard, so a depth with an empty DIR_SURVEY_ID gives an empty
    // filter too.
    CTableSet::BuildKeyFilter();
}

const TableDef<CMasterDirSurveyGroupSet>& CMasterDirSurveyGroupSet::Def() {
    using C = CMasterDirSurveyGroupSet;
    // The first gate stands on the first column, so an archive older than 3.2.5 leaves the whole
    // row empty, and one of version 3.2.5 leaves only WELL_PATH_CURVE_ID empty.
    static const TableDef<C> def{
        .table = "KV_MASTER_DIR_SURVEY_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("GROUP_ID", &C::m_GROUP_ID), Text("DIR_SURVEY_ID", &C::m_DIR_SURVEY_ID),
                    Text("WELL_PATH_CURVE_ID", &C::m_WELL_PATH_CURVE_ID)},
        // Recorded by name only from 3.2.5 on, WELL_PATH_CURVE_ID only from 3.3 on.
        .archive = {.gates = {{"UWI", "3.2.5"}, {"WELL_PATH_CURVE_ID", "3.3"}},
                    .recordByName = true},
    };
    return def;
}

// The key holds the well alone and selects a series: an UPDATE import keeps the stored rows of the
// well and adds the file's beside them.
const TableDef<CSurveyCoordsSet>& CSurveyCoordsSet::Def() {
    using C = CSurveyCoordsSet;
    // The gate names an older value, so COORD_TYPE becomes 1 from an archive before 2016.0.2.0,
    // not empty.
    static const TableDef<C> def{
        .table = "KV_SURVEY_COORDS",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("EAST", &C::m_EAST, 2),
                    Num("NORTH", &C::m_NORTH, 2),
                    Num("UNIT", &C::m_UNIT),
                    Text("CORNER", &C::m_CORNER),
                    Text("BLOCK", &C::m_BLOCK),
                    Text("QRT_UNIT", &C::m_QRT_UNIT),
                    Num("ROAD", &C::m_ROAD, 2),
                    Num("TWN", &C::m_TWN),
                    Num("SEC", &C::m_SEC),
                    Num("SERIES", &C::m_SERIES, 2),
                    Num("SHEET", &C::m_SHEET, 2),
                    Num("NS_CORNER", &C::m_NS_CORNER, 2),
                    Num("EW_CORNER", &C::m_EW_CORNER, 2),
                    Text("AREA", &C::m_AREA),
                    Num("DEG_N", &C::m_DEG_N, 6),
                    Num("MIN_N", &C::m_MIN_N, 6),
                    Num("SEC_N", &C::m_SEC_N, 6),
                    Num("DEG_W", &C::m_DEG_W, 6),
                    Num("MIN_W", &C::m_MIN_W, 6),
                    Num("SEC_W", &C::m_SEC_W, 6),
                    Num("MERIDIAN", &C::m_MERIDIAN),
                    Num("RANGE", &C::m_RANGE),
                    Num("COORD_TYPE", &C::m_COORD_TYPE)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
        .archive = {.gates = {{"COORD_TYPE", "2016.0.2.0", "1"}}},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CDirSurveySet>;
template class CTableSet<CDirSurveyPointSet>;
template class CTableSet<CMasterDirSurveyGroupSet>;
// A new table class needs its line here as well as the extern one in the header; with only the
// extern line the link fails.
template class CTableSet<CSurveyCoordsSet>;
