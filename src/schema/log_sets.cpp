/*
 * Binds the tables of a log's layout to C++ members and adds the copying, resetting and numbering
 * that a plain binding cannot express. Each set's Def builds one constant description of its
 * table: column bindings, key terms and archive rules. The sets share the CTableSet base; their
 * few overrides call the base step first or wrap it, then preset or restore single members. The
 * keys nest: a configuration is found by PRJ_ID and ID, a track adds LOG_CONFIG_ID, a layer adds
 * TRACK_ID and a display row adds OBJ_TYPE. A copied row still carries its source's keys, except
 * in curve sets, so new keys must be set before it is saved.
 */
#include "schema/log_sets.h"

#include "schema/append_copy.h"

// ---- KV_LOG_CONFIGURATION ----

const TableDef<CLogConfigSet>& CLogConfigSet::Def() {
    using C = CLogConfigSet;
    // Initialised once, at the first call. The designated initialisers must keep the order in
    // which TableDef declares its members, and those left out take their defaults. Each key term
    // is a piece of text followed by the value of the named column, so PRJ_ID P1 and ID C7 give,
    // quoting aside, PRJ_ID = P1 AND ID = C7. The AND belongs to the piece itself, so the first
    // term must not have one and a term added later must bring its own.
    static const TableDef<C> def{
        .table = "KV_LOG_CONFIGURATION",
        .columns = {Text("PRJ_ID", &C::m_PRJ_ID),
                    Text("ID", &C::m_ID),
                    Text("REMARK", &C::m_REMARK),
                    Num("SEQ_NO", &C::m_SEQ_NO),
                    Num("WORKSPACE_WIDTH", &C::m_WORKSPACE_WIDTH, 2),
                    Num("WORKSPACE_LENGTH", &C::m_WORKSPACE_LENGTH, 2),
                    Num("LOG_SCALE", &C::m_LOG_SCALE),
                    Num("LOG_INC", &C::m_LOG_INC, 5),
                    Num("LOG_DEPTH", &C::m_LOG_DEPTH, 2),
                    Text("GRID_INC_L_STYLE", &C::m_GRID_INC_L_STYLE),
                    Num("GRID_INC_L_WIDTH", &C::m_GRID_INC_L_WIDTH),
                    Text("GRID_MINOR_L_STYLE", &C::m_GRID_MINOR_L_STYLE),
                    Num("GRID_MINOR_L_WIDTH", &C::m_GRID_MINOR_L_WIDTH),
                    Text("GRID_MAJOR_L_STYLE", &C::m_GRID_MAJOR_L_STYLE),
                    Num("GRID_MAJOR_L_WIDTH", &C::m_GRID_MAJOR_L_WIDTH),
                    Num("Y_GRID_INC", &C::m_Y_GRID_INC, 5),
                    Num("Y_GRID_MINOR", &C::m_Y_GRID_MINOR, 5),
                    Num("Y_GRID_MAJOR", &C::m_Y_GRID_MAJOR, 5),
                    Text("Y_GRID_TYPE", &C::m_Y_GRID_TYPE),
                    Num("Y_GRID_CYCLE", &C::m_Y_GRID_CYCLE),
                    Num("FG_COLOR", &C::m_FG_COLOR),
                    Num("BG_COLOR", &C::m_BG_COLOR),
                    Text("ACTIVE_TRACK_ID", &C::m_ACTIVE_TRACK_ID),
                    Text("HEADER_DISPLAY", &C::m_HEADER_DISPLAY),
                    Num("HEADER_LENGTH", &C::m_HEADER_LENGTH, 2),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2)},
        .key = {.guard = "ID", .terms = {{"PRJ_ID = ", "PRJ_ID"}, {" AND ID = ", "ID"}}},
        .primaryKey = {"PRJ_ID", "ID"},
        .rowName = "log configuration",
        .rowsName = "log configurations",
    };
    // A reference to the static object, which lives until the program ends; callers may keep it
    // and need not copy the column list.
    return def;
}

// The work is done by the shared AppendCopy, driven by the column list in Def, so a column added
// there is copied without a change here.
bool CLogConfigSet::AppendCopyOf(CLogConfigSet& source) {
    // The last argument lists the columns to leave out. It is empty, so PRJ_ID and ID arrive with
    // the source's values; together they are the primary key, and at least one must change before
    // saving or the new row would repeat the source's key.
    return tabledef::AppendCopy(*this, source, {});
}

// ---- KV_LOG_TRACK ----

const TableDef<CLogTrackSet>& CLogTrackSet::Def() {
    using C = CLogTrackSet;
    // A track's ID is unique only within its configuration, so the primary key needs all three of
    // PRJ_ID, LOG_CONFIG_ID and ID. The three border columns carry the default "Y", the same value
    // ClearFields gives their members. An archive older than a gate's version does not hold the
    // gated column and takes the gate's last value instead: SHOW_HEADER_BORDER becomes "Y" when
    // the archive is older than 10.0.0.11.
    static const TableDef<C> def{
        .table = "KV_LOG_TRACK",
        .columns = {Text("PRJ_ID", &C::m_PRJ_ID),
                    Text("LOG_CONFIG_ID", &C::m_LOG_CONFIG_ID),
                    Text("ID", &C::m_ID),
                    Text("REMARK", &C::m_REMARK),
                    Num("SEQ_NO", &C::m_SEQ_NO),
                    Num("ORIGIN_X", &C::m_ORIGIN_X),
                    Num("ORIGIN_Y", &C::m_ORIGIN_Y),
                    Num("WIDTH", &C::m_WIDTH, 2),
                    Num("LENGTH", &C::m_LENGTH, 2),
                    Num("DEPTH_OFFSET", &C::m_DEPTH_OFFSET, 2),
                    Num("FG_COLOR", &C::m_FG_COLOR),
                    Num("BG_COLOR", &C::m_BG_COLOR),
                    Text("DISPLAY", &C::m_DISPLAY),
                    Text("ACTIVE_LAYER_ID", &C::m_ACTIVE_LAYER_ID),
                    Text("HEADER_LINE_1", &C::m_HEADER_LINE_1),
                    Text("FMT_HEADER_LINE_1", &C::m_FMT_HEADER_LINE_1),
                    Text("HEADER_LINE_2", &C::m_HEADER_LINE_2),
                    Text("FMT_HEADER_LINE_2", &C::m_FMT_HEADER_LINE_2),
                    Text("HEADER_LINE_3", &C::m_HEADER_LINE_3),
                    Text("FMT_HEADER_LINE_3", &C::m_FMT_HEADER_LINE_3),
                    Text("LEFT_BORDER", &C::m_LEFT_BORDER, 255, "Y"),
                    Text("RIGHT_BORDER", &C::m_RIGHT_BORDER, 255, "Y"),
                    Text("SHOW_HEADER_BORDER", &C::m_SHOW_HEADER_BORDER, 255, "Y")},
        .key = {.guard = "ID",
                .terms = {{"PRJ_ID = ", "PRJ_ID"},
                          {" AND LOG_CONFIG_ID = ", "LOG_CONFIG_ID"},
                          {" AND ID = ", "ID"}}},
        .primaryKey = {"PRJ_ID", "LOG_CONFIG_ID", "ID"},
        // Recorded by name; the name list puts DEPTH_OFFSET after FMT_HEADER_LINE_3.
        .archive = {.gates = {{"LEFT_BORDER", "3.3", "Y"},
                              {"SHOW_HEADER_BORDER", "10.0.0.11", "Y"}},
                    .recordByName = true},
        .rowName = "track",
        .rowsName = "tracks",
    };
    return def;
}

// Overrides the base so that a cleared track still shows its borders; with the base version alone
// these members would be empty rather than "Y".
void CLogTrackSet::ClearFields() {
    CTableSet::ClearFields();
    // Must come after the base call, which would otherwise wipe the values again. The same "Y"
    // stands in Def as the column default and in the gates for older archives, so a new default
    // has to be changed in all of these places.
    m_LEFT_BORDER = m_RIGHT_BORDER = m_SHOW_HEADER_BORDER = QStringLiteral("Y");
}

// Nothing is left out, so the new row also keeps the source's LOG_CONFIG_ID and ID. To copy a
// track into another configuration it is enough to change LOG_CONFIG_ID: from P1, C1, T1 to P1,
// C2, T1 the primary key already differs.
bool CLogTrackSet::AppendCopyOf(CLogTrackSet& source) {
    return tabledef::AppendCopy(*this, source, {});
}

// ---- KV_LOG_LAYER ----

const TableDef<CLogLayerSet>& CLogLayerSet::Def() {
    using C = CLogLayerSet;
    // The column list and the archive order name the same columns and differ only in where
    // MDT_RUN_NO and MULTI_ID stand. A new column therefore goes into both lists, and it needs a
    // gate with the version that introduced it, so that older archives are not expected to hold
    // it. Names link the lists to each other, to the key and to the gates, so a renamed column
    // must be changed in each of them. DATASET is a number in memory but text in the table, hence
    // NumAsText.
    static const TableDef<C> def{
        .table = "KV_LOG_LAYER",
        .columns = {Text("PRJ_ID", &C::m_PRJ_ID),
                    Text("LOG_CONFIG_ID", &C::m_LOG_CONFIG_ID),
                    Text("TRACK_ID", &C::m_TRACK_ID),
                    Text("ID", &C::m_ID),
                    Text("REMARK", &C::m_REMARK),
                    Num("OBJ_TYPE", &C::m_OBJ_TYPE),
                    NumAsText("DATASET", &C::m_DATASET),
                    Num("SEQ_NO", &C::m_SEQ_NO),
                    Num("FG_COLOR", &C::m_FG_COLOR),
                    Num("BG_COLOR", &C::m_BG_COLOR),
                    Text("DISPLAY", &C::m_DISPLAY),
                    Num("DISPLAY_FORMAT", &C::m_DISPLAY_FORMAT),
                    Num("DEPTH_OFFSET", &C::m_DEPTH_OFFSET, 2),
                    Text("MEASURE_UNITS", &C::m_MEASURE_UNITS),
                    Text("Y_GRID_STYLE", &C::m_Y_GRID_STYLE),
                    Text("Y_SCALE_DIRECTION", &C::m_Y_SCALE_DIRECTION),
                    Text("Y_GRID_ALIGNMENT", &C::m_Y_GRID_ALIGNMENT),
                    Num("X_INC_CYCLE", &C::m_X_INC_CYCLE),
                    Num("X_MINOR_CYCLE", &C::m_X_MINOR_CYCLE),
                    Num("X_MAJOR_CYCLE", &C::m_X_MAJOR_CYCLE),
                    Text("X_GRID_TYPE", &C::m_X_GRID_TYPE),
                    Num("X_GRID_CYCLE", &C::m_X_GRID_CYCLE),
                    Text("X_GRID_STYLE", &C::m_X_GRID_STYLE),
                    Text("X_SCALE_DIRECTION", &C::m_X_SCALE_DIRECTION),
                    Text("X_GRID_ALIGNMENT", &C::m_X_GRID_ALIGNMENT),
                    Num("X_GRID_LEFT_SCALE", &C::m_X_GRID_LEFT_SCALE, 5),
                    Num("X_GRID_RIGHT_SCALE", &C::m_X_GRID_RIGHT_SCALE, 5),
                    Text("X_GRID_SCALE_UNITS", &C::m_X_GRID_SCALE_UNITS),
                    Text("LINE_PATTERN", &C::m_LINE_PATTERN),
                    Num("LINE_WIDTH", &C::m_LINE_WIDTH, 2),
                    Text("LINE_STYLE", &C::m_LINE_STYLE),
                    Num("LINE_COLOR", &C::m_LINE_COLOR),
                    Text("X_GRID_DISPLAY", &C::m_X_GRID_DISPLAY),
                    Text("Y_GRID_DISPLAY", &C::m_Y_GRID_DISPLAY),
                    Text("X_SCALE_DISPLAY", &C::m_X_SCALE_DISPLAY),
                    Text("KV_DIGITAL_CURVE_ID", &C::m_KV_DIGITAL_CURVE_ID),
                    Text("PPDM_DIGITAL_CURVE_ID", &C::m_PPDM_DIGITAL_CURVE_ID),
                    Text("LITH_LOG_ID", &C::m_LITH_LOG_ID),
                    Text("ANNOTATION_GROUP_ID", &C::m_ANNOTATION_GROUP_ID),
                    Text("DIR_SURVEY_ID", &C::m_DIR_SURVEY_ID),
                    Text("UWI", &C::m_UWI),
                    Text("SCALE_CHANGES", &C::m_SCALE_CHANGES),
                    Text("POINT_INDICATOR", &C::m_POINT_INDICATOR),
                    Text("BACKUP_SCALE", &C::m_BACKUP_SCALE),
                    Num("SCALE_INTERVAL", &C::m_SCALE_INTERVAL, 3),
                    Num("SCALE_START", &C::m_SCALE_START, 3),
                    Num("BITMASK", &C::m_BITMASK),
                    Text("LITHO_FACIES_ID", &C::m_LITHO_FACIES_ID),
                    Text("PERCENT_ID", &C::m_PERCENT_ID),
                    Text("GRAPHICS_ID", &C::m_GRAPHICS_ID),
                    Text("CORE_PLUG_DATA_ID", &C::m_CORE_PLUG_DATA_ID),
                    Text("DIP_ID", &C::m_DIP_ID),
                    Num("X_GRID_LEFT_SCALE2", &C::m_X_GRID_LEFT_SCALE2, 5),
                    Num("X_GRID_RIGHT_SCALE2", &C::m_X_GRID_RIGHT_SCALE2, 5),
                    Text("MULTI_ID", &C::m_MULTI_ID),
                    Num("MDT_RUN_NO", &C::m_MDT_RUN_NO),
                    Text("VISUAL_GROUP_ID", &C::m_VISUAL_GROUP_ID),
                    Text("GENERIC_SYMBOL_ID", &C::m_GENERIC_SYMBOL_ID),
                    Text("DISPLAY_SCALE_LINE", &C::m_DISPLAY_SCALE_LINE),
                    Text("CORE_ANALYSIS_GROUP_ID", &C::m_CORE_ANALYSIS_GROUP_ID)},
        .key = {.guard = "ID",
                .terms = {{"PRJ_ID = ", "PRJ_ID"},
                          {" AND LOG_CONFIG_ID = ", "LOG_CONFIG_ID"},
                          {" AND TRACK_ID = ", "TRACK_ID"},
                          {" AND ID = ", "ID"}}},
        .primaryKey = {"PRJ_ID", "LOG_CONFIG_ID", "TRACK_ID", "ID"},
        // MDT_RUN_NO travels before MULTI_ID. BITMASK of an archive before 5.0 (and
        // up to 8.0.0.0) and SCALE_INTERVAL before 3.3 are derived after loading;
        // OBJ_TYPE 26 below 11.0.0.0 ends with FG_COLOR 11.
        .archive = {.order = {"PRJ_ID",
                              "LOG_CONFIG_ID",
                              "TRACK_ID",
                              "ID",
                              "REMARK",
                              "OBJ_TYPE",
                              "DATASET",
                              "SEQ_NO",
                              "FG_COLOR",
                              "BG_COLOR",
                              "DISPLAY",
                              "DISPLAY_FORMAT",
                              "DEPTH_OFFSET",
                              "MEASURE_UNITS",
                              "Y_GRID_STYLE",
                              "Y_SCALE_DIRECTION",
                              "Y_GRID_ALIGNMENT",
                              "X_INC_CYCLE",
                              "X_MINOR_CYCLE",
                              "X_MAJOR_CYCLE",
                              "X_GRID_TYPE",
                              "X_GRID_CYCLE",
                              "X_GRID_STYLE",
                              "X_SCALE_DIRECTION",
                              "X_GRID_ALIGNMENT",
                              "X_GRID_LEFT_SCALE",
                              "X_GRID_RIGHT_SCALE",
                              "X_GRID_SCALE_UNITS",
                              "LINE_PATTERN",
                              "LINE_WIDTH",
                              "LINE_STYLE",
                              "LINE_COLOR",
                              "X_GRID_DISPLAY",
                              "Y_GRID_DISPLAY",
                              "X_SCALE_DISPLAY",
                              "KV_DIGITAL_CURVE_ID",
                              "PPDM_DIGITAL_CURVE_ID",
                              "LITH_LOG_ID",
                              "ANNOTATION_GROUP_ID",
                              "DIR_SURVEY_ID",
                              "UWI",
                              "SCALE_CHANGES",
                              "POINT_INDICATOR",
                              "BACKUP_SCALE",
                              "SCALE_INTERVAL",
                              "SCALE_START",
                              "BITMASK",
                              "LITHO_FACIES_ID",
                              "PERCENT_ID",
                              "GRAPHICS_ID",
                              "CORE_PLUG_DATA_ID",
                              "DIP_ID",
                              "X_GRID_LEFT_SCALE2",
                              "X_GRID_RIGHT_SCALE2",
                              "MDT_RUN_NO",
                              "MULTI_ID",
                              "VISUAL_GROUP_ID",
                              "GENERIC_SYMBOL_ID",
                              "DISPLAY_SCALE_LINE",
                              "CORE_ANALYSIS_GROUP_ID"},
                    // One gate per column; VISUAL_GROUP_ID (10.0.0.6) precedes
                    // GENERIC_SYMBOL_ID (10.0.0.4), so these two are not ascending.
                    .gates = {{"SCALE_CHANGES", "3.2", "Y"},
                              {"POINT_INDICATOR", "3.3", nullptr},
                              {"BACKUP_SCALE", "3.3", "N"},
                              {"SCALE_INTERVAL", "3.3", nullptr}, // "200" imperial, else "50"
                              {"SCALE_START", "3.3", "0"},
                              {"BITMASK", "5.0", nullptr}, // derived from the project
                              {"LITHO_FACIES_ID", "5.2", nullptr},
                              {"PERCENT_ID", "5.2.0", nullptr},
                              {"GRAPHICS_ID", "6.0", nullptr},
                              {"CORE_PLUG_DATA_ID", "7.1", nullptr},
                              {"DIP_ID", "9.0", nullptr},
                              {"X_GRID_LEFT_SCALE2", "9.0", nullptr},
                              {"MDT_RUN_NO", "9.0.0.5", nullptr},
                              {"MULTI_ID", "9.0.0.8", nullptr},
                              {"VISUAL_GROUP_ID", "10.0.0.6", nullptr},
                              {"GENERIC_SYMBOL_ID", "10.0.0.4", nullptr},
                              {"DISPLAY_SCALE_LINE", "10.0.0.13", "Y"},
                              {"CORE_ANALYSIS_GROUP_ID", "2015.0.0.0", nullptr}},
                    .recordByName = true},
        .rowName = "layer",
        .rowsName = "layers",
    };
    return def;
}

// Gives a cleared layer its starting state. The base call comes first because it empties the bound
// members, BITMASK among them; run last, it would undo the preset.
void CLogLayerSet::ClearFields() {
    CTableSet::ClearFields();
    // 5 is 4 + 1, binary 101, so the lowest and the third-lowest bit are set and the one between
    // them is clear.
    m_BITMASK.SetValue(5);
    // Sets the number of decimals, not a value: a run number is whole, and no run is chosen for a
    // new layer.
    m_MDT_RUN_NO.SetDecimals(0);
}

// The copy keeps the source's references to curves, surveys, annotation groups and the like, so
// both layers point to the same data; only the columns named below are held back.
bool CLogLayerSet::AppendCopyOf(CLogLayerSet& source) {
    // These names are matched against the column names in Def, as plain strings that the compiler
    // does not check. If one of the columns is renamed there, it must be renamed here too. The
    // keys are not in the list, so PRJ_ID, LOG_CONFIG_ID, TRACK_ID and ID come across and the
    // caller has to change at least one of them.
    return tabledef::AppendCopy(*this, source, {"GRAPHICS_ID", "DIP_ID", "MDT_RUN_NO"});
}

// ---- KV_LAYER_DISPLAY ----

const TableDef<CLayerDisplaySet>& CLayerDisplaySet::Def() {
    using C = CLayerDisplaySet;
    // The key starts with the four columns that identify the layer and adds OBJ_TYPE. REF_ID is
    // not part of it, so rows that differ only in REF_ID meet the same condition and one key can
    // select several rows. The archive order holds the same columns as the column list, with NUM1
    // to NUM5 moved ahead of TXT1 to TXT5; a new column belongs in both.
    static const TableDef<C> def{
        .table = "KV_LAYER_DISPLAY",
        .columns = {Text("PRJ_ID", &C::m_PRJ_ID), Text("LOG_CONFIG_ID", &C::m_LOG_CONFIG_ID),
                    Text("TRACK_ID", &C::m_TRACK_ID), Text("ID", &C::m_ID),
                    NumAsText("OBJ_TYPE", &C::m_OBJ_TYPE), Text("REF_ID", &C::m_REF_ID),
                    Text("TXT1", &C::m_TXT1), Text("TXT2", &C::m_TXT2), Text("TXT3", &C::m_TXT3),
                    Text("TXT4", &C::m_TXT4), Text("TXT5", &C::m_TXT5), Num("NUM1", &C::m_NUM1, 5),
                    Num("NUM2", &C::m_NUM2, 5), Num("NUM3", &C::m_NUM3, 5),
                    Num("NUM4", &C::m_NUM4, 5), Num("NUM5", &C::m_NUM5, 5)},
        .key = {.guard = "ID",
                .terms = {{"PRJ_ID = ", "PRJ_ID"},
                          {" AND LOG_CONFIG_ID = ", "LOG_CONFIG_ID"},
                          {" AND TRACK_ID = ", "TRACK_ID"},
                          {" AND ID = ", "ID"},
                          {" AND OBJ_TYPE = ", "OBJ_TYPE"}}},
        // The numbers travel before the texts; the whole row is gated.
        .archive = {.order = {"PRJ_ID", "LOG_CONFIG_ID", "TRACK_ID", "ID", "OBJ_TYPE", "REF_ID",
                              "NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "TXT1", "TXT2", "TXT3",
                              "TXT4", "TXT5"},
                    .gates = {{"PRJ_ID", "9.0.0.6", nullptr}},
                    .recordByName = true},
    };
    return def;
}

// Copies another row's settings while this row stays tied to its own REF_ID. With REF_ID A here
// and B in the other row, the result has the other row's keys, texts and numbers but still REF_ID
// A. SetFromData keeps REF_ID as well, there simply by not assigning it.
CLayerDisplaySet& CLayerDisplaySet::AssignFields(const CLayerDisplaySet& other) {
    // Saved before the base call, because REF_ID is a bound column like the others and is
    // overwritten by it.
    const QString refId = m_REF_ID;
    // The qualified name is needed: an unqualified call would find this method again and recurse
    // without end.
    CTableSet::AssignFields(other);
    m_REF_ID = refId;
    return *this;
}

// ---- KV_LAYER_TYPE ----

const TableDef<CLayerTypeSet>& CLayerTypeSet::Def() {
    using C = CLayerTypeSet;
    // The only table here with an ID rule of its own: IDs are numbers taken from the counter named
    // "DOC LAYER TYPE", which AssignNewId draws on. That name is looked up as data, so it must
    // match the counter's row exactly. hasRow is false, so layer types take no part in the
    // archive.
    static const TableDef<C> def{
        .table = "KV_LAYER_TYPE",
        .columns = {Num("ID", &C::m_ID), Text("NAME", &C::m_NAME)},
        .key = {.guard = "ID", .terms = {{"ID = ", "ID"}}},
        .id = {.kind = IdRule::Sequence, .idColumn = "ID", .sequence = "DOC LAYER TYPE"},
        .primaryKey = {"ID"},
        .archive = {.hasRow = false},
    };
    return def;
}

// Wraps the base version to tell the user about a database error. There are two ways to fail, and
// callers must handle both: a return of false, as when there is no connection, and an exception
// for a database error.
bool CLayerTypeSet::AssignNewId() {
    // Tested before the try block, so a missing connection gives a quiet false and no message box.
    if (!connection())
        return false;
    try {
        // The call has to stay inside the try block; only then does an error raised while drawing
        // the number reach the handler below.
        return CTableSet::AssignNewId();
    } catch (const kv::DbError& e) {
        // Shown before the error is passed on, so the user sees the database's own text whatever
        // the caller does with the exception. A caller that also reports it would show the message
        // twice.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        // A bare throw passes on the original exception object with its full type; throwing e
        // instead would cut a derived error down to kv::DbError.
        throw;
    }
}

// ---- KV_PRJ_CURVE_SET ----

const TableDef<CPrjCurveSetSet>& CPrjCurveSetSet::Def() {
    using C = CPrjCurveSetSet;
    // SEQ_NO is plain text in this table, unlike the numeric SEQ_NO of configurations, tracks and
    // layers, so comparing or sorting it as it stands puts "10" before "9". LOG_RUN and PASS_NO
    // are numbers in memory and text in the table. No ID rule is given, so AssignNewId works under
    // TableDef's default rule.
    static const TableDef<C> def{
        .table = "KV_PRJ_CURVE_SET",
        .columns = {Text("ID", &C::m_ID), Text("SEQ_NO", &C::m_SEQ_NO),
                    Text("CURVE_HEADING", &C::m_CURVE_HEADING),
                    Text("CURVE_TYPE", &C::m_CURVE_TYPE), Text("WL_JOB_ID", &C::m_WL_JOB_ID),
                    NumAsText("LOG_RUN", &C::m_LOG_RUN), Text("CURVE_ID", &C::m_CURVE_ID),
                    NumAsText("PASS_NO", &C::m_PASS_NO),
                    Text("PRJ_DOC_LAYER_ID", &C::m_PRJ_DOC_LAYER_ID)},
        .key = {.guard = "ID", .terms = {{"ID = ", "ID"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// Unlike the other copies in these sets, this one also asks for the new key. ID alone identifies a
// row here, so the caller has no parent key to fill in.
bool CPrjCurveSetSet::AppendCopyOf(CPrjCurveSetSet& source) {
    // ID is left out so that the source's key never reaches the new row. When the copy fails, the
    // method stops here and no ID is requested.
    if (!tabledef::AppendCopy(*this, source, {"ID"}))
        return false;
    // Asks for an ID only while a row is being added, so the ID of an existing row is not
    // replaced. It has to follow the copy, which is what starts the new row.
    if (IsAdding())
        AssignNewId();
    return true;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CLogConfigSet>;
// Each extern template line in the header needs its counterpart in this list. A set declared there
// but not instantiated here compiles, then fails to link wherever the base's members are used.
template class CTableSet<CLogTrackSet>;
template class CTableSet<CLogLayerSet>;
template class CTableSet<CLayerDisplaySet>;
template class CTableSet<CLayerTypeSet>;
template class CTableSet<CPrjCurveSetSet>;
