#pragma once
// Core photos (groups, photos, sections of a photo), core boxes and their rows,
// and the core description header of a well.
#include "common/core_graphic_profile.h"
#include "schema/table_def.h"

#include <optional>
#include <vector>

class CCoreAnalysisData;

// Writes the group's row of a well when it has none (kv::DbError on failure);
// inside the caller's transaction.
void EnsureCoreAnalysisGroup(CDynaDatabase& db, const QString& uwi, const QString& group);

// The well's core record (KV_WELL_CORE) that starts where a photographed core
// starts: the cut the core was given and the recovery typed for it.
struct WellCoreRecordSpan {
    bool found = false;
    double top = 0, base = 0;
    std::optional<double> recovered;
};
WellCoreRecordSpan WellCoreRecordAt(CDynaDatabase& db, const QString& uwi, double top);

// The recovery of a core as a percentage of its cut; none for a core of no length.
std::optional<double> CoreRecoveryPercent(double recovered, double top, double base);

// A core's cut and recovery, wherever they are shown, printed or exported: its
// core record's when one starts at the core's top, else the photographed core's own.
struct CoreRecovery {
    double top = 0, base = 0, recovered = 0;
    bool fromRecord = false;
    std::optional<double> percent() const { return CoreRecoveryPercent(recovered, top, base); }
};
CoreRecovery CoreRecoveryAt(CDynaDatabase& db, const QString& uwi, double top, double base, double recovered);

// What a photo's write did to its core record's recovery, so that undoing the
// write can give the record back its own figure.
struct FollowedRecovery {
    bool written = false;
    double recordTop = 0;
    std::optional<double> before; // the record's figure before the write (none: empty)
    double after = 0;
    // Not written: the record holds a figure of its own (typed on the Core
    // form), kept; `before` holds it.
    bool kept = false;
};

// The sections of a photographed core hold its recovery: the core record of
// the same cut takes their length (inside the caller's transaction) only while
// it has no figure. A figure it holds (typed on the Core form) stays, and the
// result says so.
FollowedRecovery FollowCoreRecovery(CDynaDatabase& db, const QString& uwi, double top, double base,
                                    double recovered);
// What a follow did, for the user: the record's figure changed or kept; empty
// when nothing is to be said.
QString FollowedRecoveryText(const QString& core, const FollowedRecovery& followed, double photoFigure);
// Gives the record back the figure it held before the write, unless it has
// since been given another one (inside the caller's transaction).
void RestoreCoreRecovery(CDynaDatabase& db, const QString& uwi, const FollowedRecovery& followed);

// The sleeves of a core photograph laid from the core's top, `sleeve` depth
// units each, in the profile's order. A core record starting at that top bounds
// them: none lies below its recovered length (or its base) and the picture of
// the one that ends there is cut with it; the core reaches the record's base.
struct LaidSleeve {
    double top = 0, base = 0;
    CCoreGraphicRect picture;
};
struct LaidCore {
    std::vector<LaidSleeve> sleeves;
    double base = 0;       // the core's base: the record's, or the last sleeve's
    double recovered = 0;  // what the sleeves hold
    bool cutByRecord = false; // fewer sleeves than the profile's were laid
    std::optional<double> recordRecovered;
};
LaidCore LayCoreSleeves(CDynaDatabase* db, const QString& uwi, double top, double sleeve,
                        const std::vector<CCoreGraphicRect>& pictures, int orient);

class CCoreAnalysisGroupSet : public CTableSet<CCoreAnalysisGroupSet> {
public:
    explicit CCoreAnalysisGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_ID;
    CNumberText m_CORECLR;
    CNumberText m_RUBBLECLR;
    CNumberText m_PRESERVEDCLR;
    CNumberText m_LOSTCORECLR;
    static const TableDef<CCoreAnalysisGroupSet>& Def();
};
extern template class CTableSet<CCoreAnalysisGroupSet>;

class CCoreAnalysisSet : public CTableSet<CCoreAnalysisSet> {
public:
    explicit CCoreAnalysisSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    QString m_ID;
    QString m_GRAPHIC_FILE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_RECOVERED;
    CNumberText m_SCALE_PCT;
    CNumberText m_ORG_TOP_DEPTH;
    CNumberText m_NUM1;
    CNumberText m_NUM2;
    QString m_TXT1;
    QString m_TXT2;
    static const TableDef<CCoreAnalysisSet>& Def();
};
extern template class CTableSet<CCoreAnalysisSet>;

class CCoreAnalysisSectionsSet : public CTableSet<CCoreAnalysisSectionsSet> {
public:
    explicit CCoreAnalysisSectionsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    QString m_CORE_ANALYSIS_ID;
    QString m_GRAPHIC_FILE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_PIC_TOP;
    CNumberText m_PIC_LEFT;
    CNumberText m_PIC_BOTTOM;
    CNumberText m_PIC_RIGHT;
    CNumberText m_ORIENT; // bound after BOX_ID
    CNumberText m_BOX_ID;
    QString m_TYPE;
    CNumberText m_TOP_LOCK;
    CNumberText m_BASE_LOCK;
    static const TableDef<CCoreAnalysisSectionsSet>& Def();
};
extern template class CTableSet<CCoreAnalysisSectionsSet>;

class CCoreBoxSet : public CTableSet<CCoreBoxSet> {
public:
    explicit CCoreBoxSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_BOX_NUMBER;
    CNumberText m_CORE_NUMBER;
    CNumberText m_CORE_TOP_DEPTH;
    CNumberText m_CORE_BASE_DEPTH;
    CNumberText m_ROW_NUMBER;
    static const TableDef<CCoreBoxSet>& Def();
    void BuildKeyFilter() override;
};
extern template class CTableSet<CCoreBoxSet>;

class CCoreRowSet : public CTableSet<CCoreRowSet> {
public:
    explicit CCoreRowSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_ROW_NUMBER;
    CNumberText m_BOX_NUMBER;
    CNumberText m_CORE_NUMBER;
    CNumberText m_CORE_TOP_DEPTH;
    CNumberText m_CORE_BASE_DEPTH;
    CNumberText m_ROW_TOP_DEPTH;
    CNumberText m_ROW_BASE_DEPTH;
    static const TableDef<CCoreRowSet>& Def();
};
extern template class CTableSet<CCoreRowSet>;

class CCoreHeaderSet : public CTableSet<CCoreHeaderSet> {
public:
    explicit CCoreHeaderSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    kv::DbTimestamp m_CORE_DATE;
    QString m_LOGGED_BY;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_ON_DEPTH_REMARK;
    QString m_SLABBED;
    QString m_QA;
    QString m_REMARKS;
    CNumberText m_TOTAL_CORE_RECOV;
    CNumberText m_CALC_CORE_RECOV;
    CNumberText m_CASING_DEPTH;
    QString m_WELL_LEASE;
    QString m_LABORATORY;
    QString m_PROJECT;
    static const TableDef<CCoreHeaderSet>& Def();
};
extern template class CTableSet<CCoreHeaderSet>;
