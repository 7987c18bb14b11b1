/*
 * Declares the row types for percent layers and detailed lithology, each a set of public members
 * that Def binds to table columns. A constructor passes the connection to CTableSet and then calls
 * InitFromDef, which needs the members to exist already and so runs in the constructor's body. The
 * overrides adjust single decisions of the base: whether a record counts as new, which class level
 * applies and when a key filter is built.
 */
#pragma once
// Percent layers (values and their fills) and detailed lithology (groups,
// four-cornered polygons, scale ranges and accessory symbols).
#include "schema/table_def.h"

class CPercentSet : public CTableSet<CPercentSet> {
public:
    // The connection defaults to null, so a set can also be created just to hold values.
    explicit CPercentSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_ID;
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_PCTVAL;

    // Every archived value is taken as new.
    bool IsNewRecord() override { return true; }

    static const TableDef<CPercentSet>& Def();
};
// Stops each including file from instantiating the base again; the matching definition is in the
// .cpp file.
extern template class CTableSet<CPercentSet>;

class CPercentFillSet : public CTableSet<CPercentFillSet> {
public:
    explicit CPercentFillSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_ID;
    QString m_LOG_ID;
    CNumberText m_BG_COLOR_RED;
    CNumberText m_BG_COLOR_GREEN;
    CNumberText m_BG_COLOR_BLUE;
    CNumberText m_FG_COLOR_RED;
    CNumberText m_FG_COLOR_GREEN;
    CNumberText m_FG_COLOR_BLUE;
    QString m_PATTERN;
    QString m_GRADIENT;

    static const TableDef<CPercentFillSet>& Def();
};
extern template class CTableSet<CPercentFillSet>;

class CDetLithologyGroupSet : public CTableSet<CDetLithologyGroupSet> {
public:
    explicit CDetLithologyGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;

    // A level of 1 or more that was set explicitly wins; otherwise the level is 2. So 0 gives 2, 1
    // stays 1 and 3 stays 3.
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CDetLithologyGroupSet>& Def();
};
extern template class CTableSet<CDetLithologyGroupSet>;

class CDetLithologySet : public CTableSet<CDetLithologySet> {
public:
    explicit CDetLithologySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    // Corners are numbered 1 to 4, and MD and TVD with the same number describe the same corner;
    // change them together.
    CNumberText m_MD_1;
    CNumberText m_TVD_1;
    CNumberText m_MD_2;
    CNumberText m_TVD_2;
    CNumberText m_MD_3;
    CNumberText m_TVD_3;
    CNumberText m_MD_4;
    CNumberText m_TVD_4;
    QString m_MAJOR_ROCK_TYPE;
    QString m_ROCK_MODIFIER;
    QString m_COLOR;
    CNumberText m_SEQ_NO;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CDetLithologySet>& Def();
};
extern template class CTableSet<CDetLithologySet>;

class CDetLithScaleSet : public CTableSet<CDetLithScaleSet> {
public:
    explicit CDetLithScaleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    // Both depths are part of the row's key, so changing either one makes the key point to a
    // different range.
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_BACKUP_SCALE_TYPE;
    CNumberText m_LEFT_SCALE;
    CNumberText m_RIGHT_SCALE;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
    // Built only when both depths are set.
    void BuildKeyFilter() override;

    static const TableDef<CDetLithScaleSet>& Def();
};
extern template class CTableSet<CDetLithScaleSet>;

class CDetAccessorySet : public CTableSet<CDetAccessorySet> {
public:
    explicit CDetAccessorySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    // One depth rather than a top and a base: an accessory sits at a point, given both as MD and
    // as TVD.
    CNumberText m_MD;
    CNumberText m_TVD;
    QString m_CATEGORY;
    QString m_OBJ_TYPE;

    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CDetAccessorySet>& Def();
};
extern template class CTableSet<CDetAccessorySet>;
