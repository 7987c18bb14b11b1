#pragma once
// Generic categories of a well: the groups, the intervals of each group and
// the fill types the intervals are drawn with.
#include "schema/table_def.h"

// Reserved groups beside the user's own (slide/rotate, oil stains, perforations).
inline constexpr const char* kGroupSystemReserved = "SYSTEM_RESERVED";
inline constexpr const char* kGroupSystemReserved2 = "SYSTEM_RESERVED2";
inline constexpr const char* kGroupSystemPerforation = "SYSTEM_PERFORATION";
// Ending of a FILL_ID drawn as a free-standing fill: three blanks and "[]".
inline constexpr const char* kFreeFillMarker = "   []";

class CGenericSet : public CTableSet<CGenericSet> {
public:
    explicit CGenericSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    QString m_FILL_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_TEXT_VERT_ALIGNMENT;
    QString m_TEXT_HORZ_ALIGNMENT;
    QString m_TEXT_ORIENTATION;
    QString m_DISPLAY_FILL;
    QString m_DISPLAY_TEXT;
    QString m_DISPLAY_LONGFORM;
    QString m_DISPLAY_TEXT_OPAQUE;
    QString m_SYSTEM_INFO;
    CNumberText m_NUM_DATA1;
    QString m_TEXT_DATA1;

    static const TableDef<CGenericSet>& Def();
};
extern template class CTableSet<CGenericSet>;

class CGenericGroupSet : public CTableSet<CGenericGroupSet> {
public:
    explicit CGenericGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_ID;
    QString m_TYPE;

    static const TableDef<CGenericGroupSet>& Def();

protected:
    void DeclareKeys(kv::TableDesc& table) override;
};
extern template class CTableSet<CGenericGroupSet>;

class CFillTypesSet : public CTableSet<CFillTypesSet> {
public:
    explicit CFillTypesSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_GROUP_ID;
    QString m_FILL_ID;
    QString m_LONG_NAME;
    CNumberText m_BG_COLOR_RED;
    CNumberText m_BG_COLOR_BLUE;
    CNumberText m_BG_COLOR_GREEN;
    CNumberText m_FG_COLOR_RED;
    CNumberText m_FG_COLOR_BLUE;
    CNumberText m_FG_COLOR_GREEN;
    QString m_PATTERN;
    QString m_GRADIENT;
    CNumberText m_SEQ_NO; // bound as plain text
    QString m_TYPE;
    QString m_TEXT1;
    CNumberText m_SAMPLE;
    CNumberText m_SAMPLE_MIN;
    CNumberText m_SAMPLE_MAX;
    CNumberText m_LC_MAX;
    QString m_FACIES_CODE;

    // True when the table has no fill type with this row's group and fill.
    // A database error is shown (empty caption) and gives false: nothing is
    // added on a guess.
    bool IsNewRecord() override;

    static const TableDef<CFillTypesSet>& Def();

protected:
    void DeclareKeys(kv::TableDesc& table) override;
};
extern template class CTableSet<CFillTypesSet>;
