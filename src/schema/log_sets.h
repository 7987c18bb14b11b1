#pragma once
// The layout of a log: configurations, tracks, layers, per-layer display
// settings, layer kinds and project curve sets.
#include "schema/table_def.h"

// KV_LOG_CONFIGURATION: one configuration (page, depth scale, grid, header) of a log.
class CLogConfigSet : public CTableSet<CLogConfigSet> {
public:
    explicit CLogConfigSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_PRJ_ID;
    QString m_ID;
    QString m_REMARK;
    CNumberText m_SEQ_NO;
    CNumberText m_WORKSPACE_WIDTH;
    CNumberText m_WORKSPACE_LENGTH;
    CNumberText m_LOG_SCALE;
    CNumberText m_LOG_INC;
    CNumberText m_LOG_DEPTH;
    QString m_GRID_INC_L_STYLE;
    CNumberText m_GRID_INC_L_WIDTH;
    QString m_GRID_MINOR_L_STYLE;
    CNumberText m_GRID_MINOR_L_WIDTH;
    QString m_GRID_MAJOR_L_STYLE;
    CNumberText m_GRID_MAJOR_L_WIDTH;
    CNumberText m_Y_GRID_INC;
    CNumberText m_Y_GRID_MINOR;
    CNumberText m_Y_GRID_MAJOR;
    QString m_Y_GRID_TYPE;
    CNumberText m_Y_GRID_CYCLE;
    CNumberText m_FG_COLOR;
    CNumberText m_BG_COLOR;
    QString m_ACTIVE_TRACK_ID;
    QString m_HEADER_DISPLAY;
    CNumberText m_HEADER_LENGTH;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;

    static const TableDef<CLogConfigSet>& Def();

    // A new row copied from the source's current row (every column); the caller
    // sets the new keys and saves.
    bool AppendCopyOf(CLogConfigSet& source);
};
extern template class CTableSet<CLogConfigSet>;

// KV_LOG_TRACK: one track of a configuration.
class CLogTrackSet : public CTableSet<CLogTrackSet> {
public:
    explicit CLogTrackSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_PRJ_ID;
    QString m_LOG_CONFIG_ID;
    QString m_ID;
    QString m_REMARK;
    CNumberText m_SEQ_NO;
    CNumberText m_ORIGIN_X;
    CNumberText m_ORIGIN_Y;
    CNumberText m_WIDTH;
    CNumberText m_LENGTH;
    CNumberText m_DEPTH_OFFSET;
    CNumberText m_FG_COLOR;
    CNumberText m_BG_COLOR;
    QString m_DISPLAY;
    QString m_ACTIVE_LAYER_ID;
    QString m_HEADER_LINE_1;
    QString m_FMT_HEADER_LINE_1;
    QString m_HEADER_LINE_2;
    QString m_FMT_HEADER_LINE_2;
    QString m_HEADER_LINE_3;
    QString m_FMT_HEADER_LINE_3;
    QString m_LEFT_BORDER;
    QString m_RIGHT_BORDER;
    QString m_SHOW_HEADER_BORDER;

    static const TableDef<CLogTrackSet>& Def();

    // Empty, then the three borders back at "Y" (the constructor's state).
    void ClearFields() override;
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
    bool AppendCopyOf(CLogTrackSet& source);
};
extern template class CTableSet<CLogTrackSet>;

// KV_LOG_LAYER: one layer of a track.
class CLogLayerSet : public CTableSet<CLogLayerSet> {
public:
    explicit CLogLayerSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_PRJ_ID;
    QString m_LOG_CONFIG_ID;
    QString m_TRACK_ID;
    QString m_ID;
    QString m_REMARK;
    CNumberText m_OBJ_TYPE;
    CNumberText m_DATASET; // kept as text in the table
    CNumberText m_SEQ_NO;
    CNumberText m_FG_COLOR;
    CNumberText m_BG_COLOR;
    QString m_DISPLAY;
    CNumberText m_DISPLAY_FORMAT;
    CNumberText m_DEPTH_OFFSET;
    QString m_MEASURE_UNITS;
    QString m_Y_GRID_STYLE;
    QString m_Y_SCALE_DIRECTION;
    QString m_Y_GRID_ALIGNMENT;
    CNumberText m_X_INC_CYCLE;
    CNumberText m_X_MINOR_CYCLE;
    CNumberText m_X_MAJOR_CYCLE;
    QString m_X_GRID_TYPE;
    CNumberText m_X_GRID_CYCLE;
    QString m_X_GRID_STYLE;
    QString m_X_SCALE_DIRECTION;
    QString m_X_GRID_ALIGNMENT;
    CNumberText m_X_GRID_LEFT_SCALE;
    CNumberText m_X_GRID_RIGHT_SCALE;
    QString m_X_GRID_SCALE_UNITS;
    QString m_LINE_PATTERN;
    CNumberText m_LINE_WIDTH;
    QString m_LINE_STYLE;
    CNumberText m_LINE_COLOR;
    QString m_X_GRID_DISPLAY;
    QString m_Y_GRID_DISPLAY;
    QString m_X_SCALE_DISPLAY;
    QString m_KV_DIGITAL_CURVE_ID;
    QString m_PPDM_DIGITAL_CURVE_ID;
    QString m_LITH_LOG_ID;
    QString m_ANNOTATION_GROUP_ID;
    QString m_DIR_SURVEY_ID;
    QString m_UWI;
    QString m_SCALE_CHANGES;
    QString m_POINT_INDICATOR;
    QString m_BACKUP_SCALE;
    CNumberText m_SCALE_INTERVAL;
    CNumberText m_SCALE_START;
    CNumberText m_BITMASK;
    QString m_LITHO_FACIES_ID;
    QString m_PERCENT_ID;
    QString m_GRAPHICS_ID;
    QString m_CORE_PLUG_DATA_ID;
    QString m_DIP_ID;
    CNumberText m_X_GRID_LEFT_SCALE2;
    CNumberText m_X_GRID_RIGHT_SCALE2;
    QString m_MULTI_ID;
    CNumberText m_MDT_RUN_NO;
    QString m_VISUAL_GROUP_ID;
    QString m_GENERIC_SYMBOL_ID;
    QString m_DISPLAY_SCALE_LINE;
    QString m_CORE_ANALYSIS_GROUP_ID;

    static const TableDef<CLogLayerSet>& Def();

    // Empty, then BITMASK 5, the bits a new layer starts with.
    void ClearFields() override;
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
    // Every column but GRAPHICS_ID, DIP_ID and MDT_RUN_NO, which stay null: a copied
    // layer does not draw the source's pictures, dips or MDT run.
    bool AppendCopyOf(CLogLayerSet& source);
};
extern template class CTableSet<CLogLayerSet>;

// KV_LAYER_DISPLAY: extra display settings of a layer, told apart by OBJ_TYPE and REF_ID.
class CLayerDisplaySet : public CTableSet<CLayerDisplaySet> {
public:
    explicit CLayerDisplaySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_PRJ_ID;
    QString m_LOG_CONFIG_ID;
    QString m_TRACK_ID;
    QString m_ID;
    CNumberText m_OBJ_TYPE; // kept as text in the table
    QString m_REF_ID;
    QString m_TXT1;
    QString m_TXT2;
    QString m_TXT3;
    QString m_TXT4;
    QString m_TXT5;
    CNumberText m_NUM1;
    CNumberText m_NUM2;
    CNumberText m_NUM3;
    CNumberText m_NUM4;
    CNumberText m_NUM5;

    static const TableDef<CLayerDisplaySet>& Def();

    // Every bound member but REF_ID, which keeps its value.
    CLayerDisplaySet& AssignFields(const CLayerDisplaySet& other);

    // Copies a layer display row (CLayerDisplayData of the data library) into
    // the bound members: PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE,
    // NUM1..NUM5, TXT1..TXT5; REF_ID keeps its value. A template, so that the
    // table library needs nothing of the data library.
    template <class LayerDisplayRow>
    CLayerDisplaySet& SetFromData(const LayerDisplayRow& row) {
        m_PRJ_ID = row.m_strPrjId;
        m_LOG_CONFIG_ID = row.m_strLogConfigId;
        m_TRACK_ID = row.m_strTrackId;
        m_ID = row.m_strId;
        m_OBJ_TYPE = row.m_strObjType;
        m_NUM1 = row.m_strNum1;
        m_NUM2 = row.m_strNum2;
        m_NUM3 = row.m_strNum3;
        m_NUM4 = row.m_strNum4;
        m_NUM5 = row.m_strNum5;
        m_TXT1 = row.m_strTxt1;
        m_TXT2 = row.m_strTxt2;
        m_TXT3 = row.m_strTxt3;
        m_TXT4 = row.m_strTxt4;
        m_TXT5 = row.m_strTxt5;
        return *this;
    }
};
extern template class CTableSet<CLayerDisplaySet>;

// KV_LAYER_TYPE: the names of the layer kinds (ID = a layer's OBJ_TYPE).
class CLayerTypeSet : public CTableSet<CLayerTypeSet> {
public:
    explicit CLayerTypeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    CNumberText m_ID;
    QString m_NAME;

    static const TableDef<CLayerTypeSet>& Def();

    // The next value of the "DOC LAYER TYPE" counter. False without a
    // connection; a database error (also a missing counter row) is shown in a
    // warning box and passed on.
    bool AssignNewId() override;
};
extern template class CTableSet<CLayerTypeSet>;

// KV_PRJ_CURVE_SET: one curve of a curve set of a project.
class CPrjCurveSetSet : public CTableSet<CPrjCurveSetSet> {
public:
    explicit CPrjCurveSetSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_ID;
    QString m_SEQ_NO;
    QString m_CURVE_HEADING;
    QString m_CURVE_TYPE;
    QString m_WL_JOB_ID;
    CNumberText m_LOG_RUN; // kept as text in the table
    QString m_CURVE_ID;
    CNumberText m_PASS_NO; // kept as text in the table
    QString m_PRJ_DOC_LAYER_ID;

    static const TableDef<CPrjCurveSetSet>& Def();

    // Every column but ID, then AssignNewId.
    bool AppendCopyOf(CPrjCurveSetSet& source);
};
extern template class CTableSet<CPrjCurveSetSet>;
