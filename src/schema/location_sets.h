/*
 * Declares the record classes for location nodes, their survey descriptions and a well's steering
 * rows, each a CTableSet of itself with the column values as public members. A constructor hands
 * the database pointer, null by default, to the base and calls InitFromDef() once the fields
 * exist. Def() ties each column name to its member. CMetesBoundsSet alone adds behaviour, by
 * overriding AssignNewId().
 */
#pragma once
// Location nodes (lower-case tables: nodes, their DLS/NTS and metes-and-bounds
// descriptions) and the steering data of horizontal wells.
#include "schema/table_def.h"

class CNodeSet : public CTableSet<CNodeSet> {
public:
    explicit CNodeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    // Together with m_loc_qual this is the key, so a node can have one row for each qualifier.
    QString m_node_id;
    QString m_loc_qual;
    CNumberText m_longitude;
    CNumberText m_latitude;
    CNumberText m_node_x;
    CNumberText m_node_z;
    QString m_node_zone;
    CNumberText m_node_y;
    QString m_node_position;
    QString m_datum;
    QString m_map_projection;
    static const TableDef<CNodeSet>& Def();
};
extern template class CTableSet<CNodeSet>;

class CDLSNTSSet : public CTableSet<CDLSNTSSet> {
public:
    explicit CDLSNTSSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_n_node_id;
    QString m_source;
    QString m_n_loc_qual;
    // Last part of a four-part key. AssignNewId() is not overridden in this class, so the fixed
    // number of CMetesBoundsSet does not apply here.
    QString m_loc_obs_no;
    QString m_dls_range;
    QString m_meridian_dir;
    QString m_meridian;
    QString m_township_modifier;
    QString m_sixteenth;
    QString m_range_modifier;
    QString m_quarter_unit;
    QString m_prim_quadrangle;
    QString m_nts_unit;
    QString m_nts_block;
    QString m_dls_township;
    QString m_legal_subdivision;
    QString m_letter_quadrangle;
    QString m_loc_exception;
    QString m_event_sequence;
    QString m_dls_section;
    static const TableDef<CDLSNTSSet>& Def();
};
extern template class CTableSet<CDLSNTSSet>;

class CMetesBoundsSet : public CTableSet<CMetesBoundsSet> {
public:
    explicit CMetesBoundsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_n_node_id;
    QString m_n_loc_qual;
    // Text, not CNumberText, so the value is held exactly as assigned, "1.0" and not 1.
    QString m_loc_obs_no;
    QString m_e_w_boundary;
    QString m_e_w_dir;
    QString m_n_s_boundary;
    CNumberText m_n_s_dist;
    QString m_surface_loc;
    QString m_reference_loc;
    QString m_n_s_dir;
    CNumberText m_e_w_dist;
    QString m_remark;
    static const TableDef<CMetesBoundsSet>& Def();

    // Every new description is observation "1.0".
    bool AssignNewId() override;
};
extern template class CTableSet<CMetesBoundsSet>;

class CSteerCurveSet : public CTableSet<CSteerCurveSet> {
public:
    explicit CSteerCurveSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    // Filling m_LAYER or m_ID does not narrow the key filter, which looks at m_UWI only; to pick
    // one curve, compare these fields row by row.
    QString m_LAYER;
    QString m_ID;
    CNumberText m_CLR;
    CNumberText m_LINE_SIZE;
    CNumberText m_LINE_TYPE;
    CNumberText m_LSCALE;
    CNumberText m_RSCALE;
    CNumberText m_GRID_MIN;
    CNumberText m_GRID_MAJ;
    CNumberText m_NULL_VALUE;
    CNumberText m_SKIP_NULL;
    QString m_REF_UWI;
    static const TableDef<CSteerCurveSet>& Def();
};
extern template class CTableSet<CSteerCurveSet>;

// One object holds one row, while the key stands for the whole well, so a well with ten reference
// rows takes ten steps through the result.
class CSteerRefSet : public CTableSet<CSteerRefSet> {
public:
    explicit CSteerRefSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_MD_DEPTH;
    CNumberText m_VS_DEPTH;
    CNumberText m_DIP_ANGLE;
    CNumberText m_AZIMUTH;
    CNumberText m_TYPE_OFFSET;
    CNumberText m_IN_ZONE;
    CNumberText m_OUT_ZONE;
    static const TableDef<CSteerRefSet>& Def();
};
extern template class CTableSet<CSteerRefSet>;

class CSteerZoneSet : public CTableSet<CSteerZoneSet> {
public:
    explicit CSteerZoneSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RSD_DEPTH;
    CNumberText m_CLR;
    CNumberText m_LINE_SIZE;
    CNumberText m_LINE_TYPE;
    QString m_LBLTXT;
    CNumberText m_TOP_OF_ZONE;
    CNumberText m_BASE_OF_ZONE;
    static const TableDef<CSteerZoneSet>& Def();
};
extern template class CTableSet<CSteerZoneSet>;

// The segment's extent is held twice, as m_MD_ and as m_RSD_ depths. Nothing in this class derives
// one pair from the other, so code that moves a segment must set both.
class CSegmentSet : public CTableSet<CSegmentSet> {
public:
    explicit CSegmentSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_MD_TOP_DEPTH;
    CNumberText m_MD_BASE_DEPTH;
    CNumberText m_RSD_TOP_DEPTH;
    CNumberText m_RSD_BASE_DEPTH;
    CNumberText m_SEG_ANGLE;
    CNumberText m_SEG_AZIMUTH;
    CNumberText m_SEG_THROW;
    CNumberText m_SEG_COLOR;
    CNumberText m_SEG_ON;
    static const TableDef<CSegmentSet>& Def();
};
extern template class CTableSet<CSegmentSet>;
