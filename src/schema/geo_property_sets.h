#pragma once
// Described geological properties: permeability type and oil stains of depth
// intervals, the rock properties of the description templates, and symbols
// placed freely by depth interval.
#include "schema/table_def.h"

class CGeoPermeabilitySet : public CTableSet<CGeoPermeabilitySet> {
public:
    explicit CGeoPermeabilitySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_GROUP_ID;
    QString m_PERMEABILITY_TYPE;

    static const TableDef<CGeoPermeabilitySet>& Def();
};
extern template class CTableSet<CGeoPermeabilitySet>;

class COilStainSet : public CTableSet<COilStainSet> {
public:
    explicit COilStainSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_COLOR;
    QString m_TYPE;
    CNumberText m_GROUP_ID;

    static const TableDef<COilStainSet>& Def();
};
extern template class CTableSet<COilStainSet>;

class CRockPropertySet : public CTableSet<CRockPropertySet> {
public:
    explicit CRockPropertySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    CNumberText m_ID;
    QString m_NAME;

    // ID = '<number>': the number in quotes, written from its parsed value.
    void BuildKeyFilter() override;

    static const TableDef<CRockPropertySet>& Def();
};
extern template class CTableSet<CRockPropertySet>;

class CNBRSymbolSet : public CTableSet<CNBRSymbolSet> {
public:
    explicit CNBRSymbolSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_POS_X;
    QString m_LONG_FORM;
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    CNumberText m_ABUNDANCE;
    QString m_BED_RESTRICTED;
    QString m_IS_GENERIC;

    // Built only when both depths are set.
    void BuildKeyFilter() override;
    bool IsNewRecord() override { return true; }

    static const TableDef<CNBRSymbolSet>& Def();
};
extern template class CTableSet<CNBRSymbolSet>;
