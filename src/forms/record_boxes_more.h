#pragma once
// Record boxes described as data: each names its key members, the terms of its
// filter, its start column, its sort and the columns of its list line, and one
// implementation (CRecDescribedBox) turns that into the box's filter, sort and
// item text. Boxes with a rule the description cannot say override a hook.
#include "forms/record_boxes.h"
#include "forms/query_filter.h"

#include "schema/access_sets.h"
#include "schema/generic_sets.h"
#include "schema/location_sets.h"
#include "schema/sample_desc_sets.h"
#include "schema/wireline_sets.h"

#include <QSet>

#include <vector>

// One piece of a list line: a column's text as fetched (nothing when empty),
// or a literal.
struct RecItemPiece {
    const char* column = nullptr;
    const char* text = nullptr;
};
inline RecItemPiece Col(const char* column) { return {column, nullptr}; }
inline RecItemPiece Lit(const char* text) { return {nullptr, text}; }

template <class Box>
struct RecBoxDef {
    struct Term {
        const char* before = "";
        QString Box::*key = nullptr; // null: `before` is a fixed term of the program
        bool number = false;         // written bare, refused when it is not a number
        const char* field = nullptr; // names a number key in the refusal
    };
    std::vector<Term> keys;
    // The start column's term (" AND TOP_DEPTH >= "); null: no start column.
    const char* start = nullptr;
    bool startNumber = false;
    const char* sort = "";
    std::vector<RecItemPiece> item; // empty: the box formats its own line
    bool noLongBinaries = false;    // rows are fetched without their long binaries
};

// The list line of a described row.
template <class Set>
QString RecItemText(const Set& set, const std::vector<RecItemPiece>& pieces) {
    QString line;
    for (const RecItemPiece& p : pieces)
        line += p.column ? set.ColumnText(p.column) : QString::fromLatin1(p.text);
    return line;
}

template <class Box, class Set>
class CRecDescribedBox : public CRecBoxOf<Set> {
public:
    CRecDescribedBox() {
        if (Box::Describe().noLongBinaries)
            this->m_set.m_fetchLongBinaries = false;
    }

    void BuildFilter() override {
        const RecBoxDef<Box>& def = Box::Describe();
        if (def.noLongBinaries)
            this->m_set.m_fetchLongBinaries = false;
        QString typed;
        if (def.start && !this->TypedStartText(typed))
            return;
        const Box& self = static_cast<const Box&>(*this);
        CQueryFilter f;
        for (const auto& term : def.keys) {
            const QString before = QString::fromLatin1(term.before);
            if (!term.key)
                f.Raw(before);
            else if (term.number)
                f.Number(before, self.*term.key, QString::fromLatin1(term.field));
            else
                f.Text(before, self.*term.key);
        }
        if (def.start && !typed.isEmpty()) {
            const QString start = QString::fromLatin1(def.start);
            if (def.startNumber)
                this->AppendNumberStart(f, start, typed);
            else
                f.Start(start, typed);
        }
        this->ApplyFilter(f);
    }
    void SetSortOrder() override { this->m_set.m_sort = QString::fromLatin1(Box::Describe().sort); }
    void FormatItemText(QString& text) override {
        text = RecItemText(this->m_set, Box::Describe().item);
    }
};

// ---- boxes over the sub-records of one lithology bed --------------------------------

// The key of the bed whose sub-records are listed; depths as text, written bare.
struct CLithBedKeys {
    QString m_strUWI;
    QString m_strLithLogID;
    QString m_strTopDepth;
    QString m_strBaseDepth;
    QString m_strMajorRockType;
    QString m_strBeddingType;
};

template <class Box>
std::vector<typename RecBoxDef<Box>::Term> LithBedTerms() {
    return {
        {"UWI = ", &Box::m_strUWI},
        {" AND LITH_LOG_ID = ", &Box::m_strLithLogID},
        {" AND TOP_DEPTH = ", &Box::m_strTopDepth, true, "Top Depth"},
        {"  AND BASE_DEPTH = ", &Box::m_strBaseDepth, true, "Base Depth"},
        {"  AND MAJOR_ROCK_TYPE = ", &Box::m_strMajorRockType},
        {" AND BEDDING_TYPE = ", &Box::m_strBeddingType},
    };
}

#define KV_DESCRIBED_BOX(Name, Set, Keys)                                                          \
    class Name : public CRecDescribedBox<Name, Set>, public Keys {                                 \
    public:                                                                                        \
        static const RecBoxDef<Name>& Describe();                                                  \
    };

KV_DESCRIBED_BOX(CRecLithGrainSizeBox, CLithGrainSizeSet, CLithBedKeys)
KV_DESCRIBED_BOX(CRecLithOilShowBox, CLithOilShowSet, CLithBedKeys)
KV_DESCRIBED_BOX(CRecLithRockClassBox, CLithRockClassSet, CLithBedKeys)
KV_DESCRIBED_BOX(CRecLithRockColorBox, CLithRockColorSet, CLithBedKeys)

struct CLithBedCategoryKeys : CLithBedKeys {
    QString m_strCategory;
};

class CRecLithCatSubInterval1Box
    : public CRecDescribedBox<CRecLithCatSubInterval1Box, CLithCatSubInterval1Set>,
      public CLithBedCategoryKeys {
public:
    static const RecBoxDef<CRecLithCatSubInterval1Box>& Describe();
    // "(10 - 20%)" with both totals, "(10%)" without the second.
    void FormatItemText(QString& text) override;
};

class CRecLithCatSubInterval2Box
    : public CRecDescribedBox<CRecLithCatSubInterval2Box, CLithCatSubInterval2Set>,
      public CLithBedCategoryKeys {
public:
    static const RecBoxDef<CRecLithCatSubInterval2Box>& Describe();
    // The object types and the range in "mD" for permeability, else "%".
    void FormatItemText(QString& text) override;
};

// ---- further boxes with fixed filters --------------------------------------------------

struct CWellKey {
    QString m_strUWI;
};
struct CWellLithLogKeys {
    QString m_strUWI;
    QString m_strLithLogID;
};
struct CProjectKey {
    QString m_strProjectID;
};
struct CGranteeKey {
    QString m_strGranteeID;
};
struct CNoKeys {};

KV_DESCRIBED_BOX(CRecAccCtlWellBox, CAccCtlWellSet, CGranteeKey)
KV_DESCRIBED_BOX(CRecBusinessAssociateBox, CBusinessAssociateSet, CNoKeys)
KV_DESCRIBED_BOX(CRecLithIntervalBox, CLithIntervalSet, CWellLithLogKeys)
KV_DESCRIBED_BOX(CRecLithLogBox, CLithLogSet, CWellKey)
KV_DESCRIBED_BOX(CRecLogConfigBox, CLogConfigSet, CProjectKey)
KV_DESCRIBED_BOX(CRecNodeBox, CNodeSet, CNoKeys)
KV_DESCRIBED_BOX(CRecSampleDescBox, CSampleDescSet, CWellKey)
// Every fill type, by group; the patterns stay unfetched.
KV_DESCRIBED_BOX(CFillTypeBox, CFillTypesSet, CNoKeys)

// Each group ID once: an ID already shown, in this or an earlier filling of
// the same box, gives no line.
class CGenericGroupsBox : public CRecDescribedBox<CGenericGroupsBox, CGenericGroupSet> {
public:
    static const RecBoxDef<CGenericGroupsBox>& Describe();
    QSet<QString> m_mapShown;
    void FormatItemText(QString& text) override;
};

// The wireline curves of a well. Choosing one also looks up the depth units
// of its first pass and the scales of that pass.
class CRecCurveBox : public CRecDescribedBox<CRecCurveBox, CWellLogCurvesSet>, public CWellKey {
public:
    static const RecBoxDef<CRecCurveBox>& Describe();
    QString m_strDepthUnits;
    double m_dLeftScale = 0;
    double m_dRightScale = 0;
    QString m_strBackupScaleType;
    // False when nothing is selected or a lookup cannot be opened; a database
    // error while opening goes to the caller. Without a pass row the scales
    // are not looked up and stay as they were.
    bool SelectCurrentRecord() override;
};

#undef KV_DESCRIBED_BOX
