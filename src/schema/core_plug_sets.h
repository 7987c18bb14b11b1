#pragma once
// Laboratory results on core: plug analyses and their groups, core tests,
// permeability rock types, Rido-Stark intervals, sidewall core runs and cores.
#include "schema/table_def.h"

class CCorePlugDataSet : public CTableSet<CCorePlugDataSet> {
public:
    explicit CCorePlugDataSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    // How FormatExportLine scales the bulk mass fractions: 1 times 100, 2 by 100,
    // anything else as they are. Set by the DBL export from its own option.
    int m_nPercentMode = 0;

    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_SAMPLE_NO;
    CNumberText m_REP_LENGTH;
    CNumberText m_ACTUAL_LENGTH;
    CNumberText m_ST_BLK_MASS_FRC_OIL;
    CNumberText m_ST_BLK_MASS_FRC_WTR;
    CNumberText m_ST_BLK_MASS_FRC_TOTAL;  // the archive keeps this order of the
    CNumberText m_ST_BLK_MASS_FRC_FLUIDS; // three, the reverse of their binding
    CNumberText m_ST_BLK_MASS_FRC_SOLIDS;
    CNumberText m_ST_GRAIN_MASS_FRC_OIL;
    CNumberText m_ST_GRAIN_MASS_FRC_WTR;
    QString m_SAMPLE_CODE;
    CNumberText m_ST_PORE_VOL_OIL;
    CNumberText m_ST_PORE_VOL_WTR;
    CNumberText m_ST_FRC_PORE_VOL_OIL;
    CNumberText m_ST_FRC_PORE_VOL_WTR;
    CNumberText m_GAS_PERM_KAIR;
    CNumberText m_GAS_PERM_KMAX;
    CNumberText m_GAS_PERM_K90;
    CNumberText m_GAS_PERM_KV;
    CNumberText m_DEN_GRAIN;
    CNumberText m_DEN_BULK;
    CNumberText m_POR_MEAS;
    CNumberText m_POR_CALC;
    CNumberText m_POR_HE;
    QString m_REMARKS;

    static const TableDef<CCorePlugDataSet>& Def();

    // The current plug row as the core-plug part of a DBL record line (100
    // fixed columns); empty while the recordset is closed.
    QString FormatExportLine() override;
};
extern template class CTableSet<CCorePlugDataSet>;

class CCorePlugGroupSet : public CTableSet<CCorePlugGroupSet> {
public:
    explicit CCorePlugGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    QString m_REMARKS;
    static const TableDef<CCorePlugGroupSet>& Def();
};
extern template class CTableSet<CCorePlugGroupSet>;

class CCoreTestSet : public CTableSet<CCoreTestSet> {
public:
    explicit CCoreTestSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_TEST_ID;
    QString m_TEST_TYPE;
    QString m_SINGLE_POINT;
    QString m_TOP_ID;
    QString m_BASE_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    static const TableDef<CCoreTestSet>& Def();
};
extern template class CTableSet<CCoreTestSet>;

class CCorePermeabilitySet : public CTableSet<CCorePermeabilitySet> {
public:
    explicit CCorePermeabilitySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_GROUP_ID;
    CNumberText m_A_TYPE_PCT;
    CNumberText m_B_TYPE_PCT;
    CNumberText m_C_TYPE_PCT;
    CNumberText m_D_TYPE_PCT;
    CNumberText m_ONE_TYPE_PCT;
    CNumberText m_TWO_TYPE_PCT;
    static const TableDef<CCorePermeabilitySet>& Def();
};
extern template class CTableSet<CCorePermeabilitySet>;

class CRidoStarkDataSet : public CTableSet<CRidoStarkDataSet> {
public:
    explicit CRidoStarkDataSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_DS_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_DSCRIP;
    static const TableDef<CRidoStarkDataSet>& Def();
};
extern template class CTableSet<CRidoStarkDataSet>;

class CSideWallCoreRunSet : public CTableSet<CSideWallCoreRunSet> {
public:
    explicit CSideWallCoreRunSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    kv::DbTimestamp m_TEST_DATE;
    QString m_GEOLOGIST;
    QString m_SERVICE_COMPANY;
    QString m_TOOL_TYPE;
    CNumberText m_CORES_REQUESTED;
    CNumberText m_CORES_OBTAINED;
    CNumberText m_CORES_LOST;
    QString m_DISPLAY;
    static const TableDef<CSideWallCoreRunSet>& Def();
};
extern template class CTableSet<CSideWallCoreRunSet>;

class CSideWallCoreSet : public CTableSet<CSideWallCoreSet> {
public:
    explicit CSideWallCoreSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    CNumberText m_CORE_NO;
    CNumberText m_TV_DEPTH;
    CNumberText m_MEASURED_DEPTH;
    CNumberText m_RECOVERED;
    QString m_ROCK_TYPE;
    QString m_ROCK_TYPE_LONG;
    QString m_REMARK;      // bound after REMARK_LONG; the archive follows
    QString m_REMARK_LONG; // this declaration order
    QString m_FLUOR;
    QString m_STAIN;
    QString m_DISPLAY;
    QString m_LOST;
    static const TableDef<CSideWallCoreSet>& Def();
};
extern template class CTableSet<CSideWallCoreSet>;

// The DBL field helpers of FormatExportLine, exposed for their tests.
namespace dbl {
// Right-aligned in `width`: ".00" added to a text without a point, a "0" when
// fewer than two characters follow the last point; a longer text keeps its last
// `width` characters.
QString RightField(QString text, int width);
// Left-aligned in `width`; a longer text keeps its first `width` characters.
QString LeftField(const QString& text, int width);
// A mass fraction scaled by the percent mode and rounded to `decimals`; values
// not above 0 become `missing`.
QString FractionText(const CNumberText& value, int percentMode, int decimals, double missing);
} // namespace dbl
