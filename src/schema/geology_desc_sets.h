#pragma once
// The written geology of a well: description texts (with two aggregates over
// them), dated summaries, description templates and their names, the geology
// dictionary and free comments attached to other rows.
#include "schema/table_def.h"

class CGeologyDescTextSet : public CTableSet<CGeologyDescTextSet> {
public:
    explicit CGeologyDescTextSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_HEADING;
    CNumberText m_ROCK_PCT;
    QString m_DESC_TYPE;
    QString m_TEXT;
    QString m_LONG_HEADING;
    QString m_LONG_TEXT;
    QString m_PL_ROCK_TYPE;
    QString m_PL_ROCK_MODIFIER;
    QString m_PL_ROCK_COLOR;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
    // Built only when both depths and the heading are set.
    void BuildKeyFilter() override;

    static const TableDef<CGeologyDescTextSet>& Def();
};
extern template class CTableSet<CGeologyDescTextSet>;

// MAX(TOP_DEPTH) of the description texts under the caller's filter.
class CMaxTopDepthGeologyDescTextSet : public CTableSet<CMaxTopDepthGeologyDescTextSet> {
public:
    explicit CMaxTopDepthGeologyDescTextSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_MAX_TOP_DEPTH;
    static const TableDef<CMaxTopDepthGeologyDescTextSet>& Def();
};
extern template class CTableSet<CMaxTopDepthGeologyDescTextSet>;

// SUM(ROCK_PCT) of the description texts under the caller's filter: how much
// of an interval is already described.
class CPctUsedGeologyDescTextSet : public CTableSet<CPctUsedGeologyDescTextSet> {
public:
    explicit CPctUsedGeologyDescTextSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_SUM_ROCK_PCT;
    static const TableDef<CPctUsedGeologyDescTextSet>& Def();
};
extern template class CTableSet<CPctUsedGeologyDescTextSet>;

class CLithDescSummarySet : public CTableSet<CLithDescSummarySet> {
public:
    explicit CLithDescSummarySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    kv::DbTimestamp m_REPORT_DATE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_REMARK;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
    // UWI and the report date in the dialect's date form, then the top when set;
    // empty without a valid date.
    void BuildKeyFilter() override;

    static const TableDef<CLithDescSummarySet>& Def();
};
extern template class CTableSet<CLithDescSummarySet>;

class CLithDescTpSet : public CTableSet<CLithDescTpSet> {
public:
    explicit CLithDescTpSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_TP_ID;
    QString m_ROCK_TYPE;
    CNumberText m_SEQ_NO;
    CNumberText m_PROPERTY_ID;

    static const TableDef<CLithDescTpSet>& Def();
};
extern template class CTableSet<CLithDescTpSet>;

// DISTINCT(TP_ID): the names of all description templates.
class CDistinctLithDescTpSet : public CTableSet<CDistinctLithDescTpSet> {
public:
    explicit CDistinctLithDescTpSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_TP_ID;
    static const TableDef<CDistinctLithDescTpSet>& Def();
};
extern template class CTableSet<CDistinctLithDescTpSet>;

class CGeologyDictSet : public CTableSet<CGeologyDictSet> {
public:
    explicit CGeologyDictSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_SHORT_FORM;
    QString m_LONG_FORM;
    QString m_CATEGORY;
    QString m_STYLE;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CGeologyDictSet>& Def();
};
extern template class CTableSet<CGeologyDictSet>;

class CCommentSet : public CTableSet<CCommentSet> {
public:
    explicit CCommentSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_REF_ID;
    QString m_CATEGORY;
    QString m_OBJ_TYPE;
    QString m_REMARK;

    static const TableDef<CCommentSet>& Def();
};
extern template class CTableSet<CCommentSet>;
