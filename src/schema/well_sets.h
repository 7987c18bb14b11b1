/*
 * Row classes for the well header and a few smaller well tables. Each class derives from CTableSet
 * instantiated on itself and holds one row's columns in plain members. A static Def() hands out
 * the class's table definition, and InitFromDef(), called in the constructor, sets the object up
 * from it. Callers read and change a row through the members, so member types and the definitions
 * have to change together.
 */
#pragma once
// The well header and the smaller well tables: second and third UWI lists,
// print sections and cores cut in a well.
#include "schema/table_def.h"

// The header row of a well. Numeric columns are CNumberText and dates are kv::DbTimestamp, while
// coordinates such as the surface longitude are plain QString, so code that calculates with them
// has to parse the text first.
class CWellSet : public CTableSet<CWellSet> {
public:
    explicit CWellSet(CDynaDatabase* db = nullptr);

    QString m_UWI;
    QString m_STORAGE_UNITS;
    QString m_AGENT;
    QString m_LICENSEE;
    QString m_OPERATOR;
    QString m_SURFACE_LONGITUDE;
    QString m_SURFACE_LATITUDE;
    QString m_SURFACE_NS;
    QString m_SURFACE_EW;
    QString m_BASE_LONGITUDE;
    QString m_BASE_LATITUDE;
    QString m_BASE_NS;
    QString m_BASE_EW;
    QString m_TERMINATING_FORM;
    QString m_CONFIDENTIAL_FORM;
    QString m_ASSIGNED_FIELD;
    CNumberText m_CONF_INDEX_RATIO;
    CNumberText m_CONF_INDEX_LEVEL;
    CNumberText m_WHIPSTOCK_DEPTH;
    QString m_WELL_NO;
    QString m_WELL_NAME;
    QString m_WATER_DEPTH_REF;
    CNumberText m_WATER_DEPTH;
    CNumberText m_TVD_DEPTH;
    kv::DbTimestamp m_SPUD_DATE;
    QString m_SHORT_NAME;
    kv::DbTimestamp m_RIG_RELEASE_DATE;
    CNumberText m_REF_ELEV;
    QString m_PROVINCE_STATE;
    QString m_PROPRIETARY_IND;
    CNumberText m_PLUGBACK_DEPTH;
    QString m_PLOT_SYMBOL;
    QString m_DISTRICT;
    QString m_DISCOVERY_IND;
    QString m_DEVIATION_IND;
    QString m_COUNTY;
    QString m_COUNTRY;
    QString m_CONFIDLTY_TYPE;
    kv::DbTimestamp m_CONFIDLTY_RM_DATE;
    QString m_CONFIDLTY_IND;
    QString m_PLOT_NAME;
    QString m_ORIGINAL_UNITS;
    QString m_LEASE_NUMBER;
    QString m_LEASE_NAME;
    CNumberText m_KB_ELEV;
    QString m_INITIAL_CLASS;
    QString m_HOLE_DIRECTION;
    CNumberText m_GROUND_ELEV;
    QString m_GOVT_ASSIGN_NUMBER;
    QString m_GEOLOGIC_PROVINCE;
    kv::DbTimestamp m_FINAL_DRILL_DATE;
    QString m_FIELD_POOL_WILDCAT;
    QString m_FAULTED_IND;
    QString m_ELEVATION_REF;
    CNumberText m_DRILL_TOTAL_DEPTH;
    QString m_DISTRICT_NUMBER;
    CNumberText m_CONFIDLTY_DEPTH;
    CNumberText m_CASING_FLANGE_ELEV;
    CNumberText m_CONFIDENCE_INDEX;
    QString m_CLASS;
    CNumberText m_CUT;
    CNumberText m_FILL;
    CNumberText m_KB_TO_GROUND;
    CNumberText m_STEEL_LINE_DEPTH;
    CNumberText m_STEEL_LINE_TVD;
    CNumberText m_LOGGER_DEPTH;
    CNumberText m_LOGGER_TVD;
    QString m_REMARK;
    QString m_WELL_STATUS;
    CNumberText m_UTM_NORTH;
    CNumberText m_UTM_EAST;
    QString m_HOLE_ID;
    QString m_ICP_LONGITUDE;
    QString m_ICP_LATITUDE;
    QString m_ICP_NS;
    QString m_ICP_EW;
    CNumberText m_RIG_NO;
    QString m_SURFACE_LOCATION;

    // Not bound; kept for callers, reset with every new row.
    int m_nUser1 = 0;
    int m_nUser2 = 0;
    int m_nUser3 = 0;
    QString m_strUser;

    // Static and returned by reference: the definition belongs to the class, not to an object, and
    // is not to be modified through an instance.
    static const TableDef<CWellSet>& Def();

    QString GetFieldCaption(const QString& column) override;
    // The key and the name come straight from the members, so both follow the current row and
    // change as soon as a caller edits m_UWI or m_WELL_NAME.
    QString GetKeyText() override { return m_UWI; }
    QString GetNameText() override { return m_WELL_NAME; }
    // Deliberately empty override: moving to another row runs no further step for the header.
    void OnAfterMove() override {}
    // The four user members are no columns, so this override is the place that clears them. A
    // further unbound member has to be added there too, or a new row would start with the previous
    // row's value.
    void ResetUnboundMembers() override;
};
// Keeps including files from instantiating the base class themselves. It needs one matching
// explicit instantiation in a source file, otherwise the program does not link.
extern template class CTableSet<CWellSet>;

class CWell2Set : public CTableSet<CWell2Set> {
public:
    // InitFromDef() is called in the constructor body, when the members already exist; the base
    // constructor runs before they do. The connection may be null at construction.
    explicit CWell2Set(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    static const TableDef<CWell2Set>& Def();
};
extern template class CTableSet<CWell2Set>;

class CWell3Set : public CTableSet<CWell3Set> {
public:
    explicit CWell3Set(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    static const TableDef<CWell3Set>& Def();
};
extern template class CTableSet<CWell3Set>;

// One row holds four pairs of top and base depths to print (vertical, build, horizontal and
// today), so a further section kind means two more columns, not another row.
class CWellSectionSet : public CTableSet<CWellSectionSet> {
public:
    explicit CWellSectionSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_VERT_PRINT_TOP_DEPTH;
    CNumberText m_VERT_PRINT_BASE_DEPTH;
    CNumberText m_BUILD_PRINT_TOP_DEPTH;
    CNumberText m_BUILD_PRINT_BASE_DEPTH;
    CNumberText m_HORZ_PRINT_TOP_DEPTH;
    CNumberText m_HORZ_PRINT_BASE_DEPTH;
    CNumberText m_TODAY_PRINT_TOP_DEPTH;
    CNumberText m_TODAY_PRINT_BASE_DEPTH;

    static const TableDef<CWellSectionSet>& Def();
};
extern template class CTableSet<CWellSectionSet>;

// One row per core. Depths, diameters and the fill colour are all number texts.
class CWellCoreSet : public CTableSet<CWellCoreSet> {
public:
    explicit CWellCoreSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_ID;
    kv::DbTimestamp m_CORING_DATE;
    QString m_FORMATION;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_RECOVERED_AMOUNT;
    CNumberText m_DIAMETER;
    QString m_CORING_COMPANY;
    QString m_CORING_REPS;
    QString m_BIT_MAKE;
    QString m_BIT_TYPE;
    QString m_BIT_SERIAL_NO;
    CNumberText m_BIT_OUTSIDE_DIAM;
    CNumberText m_HOLE_SIZE;
    QString m_REMARK;
    QString m_KV_DIGITAL_CURVE_ID;
    CNumberText m_FILL_RGB;

    static const TableDef<CWellCoreSet>& Def();
};
extern template class CTableSet<CWellCoreSet>;
