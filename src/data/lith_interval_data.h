#pragma once
// A lithology interval (one bed of one lithology log) with its rock components
// and every sub-row of those components. Sub-rows keep their columns as the
// texts of their table's columns, in the table's column order; the columns the
// code reasons about have accessors by name.
#include "common/number_text.h"
#include "data/annotation_rows.h"
#include "data/buffer_data.h"

#include <QString>
#include <QStringList>

#include <vector>

// The tables a lithology interval's rows come from.
enum class LithTable : int {
    RockColor,
    Classification,
    GrainSize,
    OilShow,
    Subinterval1,
    Subinterval2,
    CategoryType,
    CarbTexture,
    BedSymbol,
    GenericFill,
    Count
};

// Column layout of one table: names and which of them hold numbers.
struct LithTableLayout {
    QString table;
    QStringList columns;
    std::vector<bool> numeric;
    int indexOf(const char* column) const { return int(columns.indexOf(QLatin1String(column))); }
};
const LithTableLayout& LithLayout(LithTable t);
// Columns of KV_LITH_MAJOR_ROCK_TYPE as the buffer reads and writes them (the
// two bedding contacts last, so that a write may leave them out).
const QStringList& LithRockTypeColumns();
// Columns of KV_LITH_INTERBEDS as the buffer reads and writes them.
const QStringList& LithInterbedColumns();

struct LithDisplayPoint {
    double x = 0.0;
    double y = 0.0;
};

struct LithSymbolItem {
    double code = 0.0;
    double top = 0.0;
    double base = 0.0;
    int snapTop = 0;
    int snapBase = 0;
    int count = 0;
};

// One row of a lithology sub-table (or a bed symbol or generic fill held by a
// component). The key columns of the table are not meaningful here: they are
// the interval's keys and the component's match keys, written at each write.
struct LithSubRow {
    LithTable m_kind = LithTable::RockColor;
    QString m_strSpare;
    std::vector<QString> m_values; // one text per column of the table
    std::vector<LithDisplayPoint> m_Points;
    std::vector<LithSymbolItem> m_Items;
    bool m_bFlag =
        false; // grain size: PREFIX_CMT "y"; carbonate texture: MATRIX "y"; category type: generic
    int m_nWork[3] = {0, 0, 0};
    char m_cStatus = ' ';

    explicit LithSubRow(LithTable kind = LithTable::RockColor);
    // A row whose column texts the caller fills (in the layout's order).
    struct NoValues {};
    LithSubRow(LithTable kind, NoValues) : m_kind(kind) {}
    QString& col(const char* column);
    QString col(const char* column) const;
    double num(const char* column, double def = 0.0) const;
    void setNum(const char* column, double value, int decimals = 2);

    // SUB_TOP_DEPTH / SUB_BASE_DEPTH (sub-tables), TOP_DEPTH / BASE_DEPTH (symbols, fills).
    double subTop() const;
    double subBase() const;
    void setSubTop(double v);
    void setSubBase(double v);
    QString category() const { return col("CATEGORY").toLower(); }
};

using LithRockColorRow = LithSubRow;
using LithClassificationRow = LithSubRow;
using LithGrainSizeRow = LithSubRow;
using LithOilShowRow = LithSubRow;
using LithSubinterval1Row = LithSubRow;
using LithSubinterval2Row = LithSubRow;
using LithCategoryTypeRow = LithSubRow;
using LithCarbTextureRow = LithSubRow;

// Category lists of a component.
inline constexpr const char* kSub1Categories[5] = {"fwk", "por", "dig", "cem", "mtx"};
inline constexpr const char* kSub2Categories[6] = {"srt", "rnd", "rkc", "prm", "fis", "ind"};
inline constexpr const char* kCatTypeCategories[5] = {"por", "dig", "cem", "mtx",
                                                      "tbd"}; // sixth: the rest
// Category-type rows of these categories keep a symbol list.
bool IsSymbolCategory(const QString& lowerCategory);

struct LithComponent {
    QString m_strTopBeddingContact;
    QString m_strBaseBeddingContact;
    CNumberText m_strDipAngle{0.0, 4};
    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    QString m_strMajorRockType;
    QString m_strRockModifier;
    CNumberText m_strSeqNo{0.0, 0};
    CNumberText m_strMajorRockTypePct{0.0, 0};
    QString m_strBeddingType;
    QString m_strCatDisplayInd;
    QString m_strDrilledSection;
    QString m_strBriefCmt;
    QString m_strPrefixCmt;
    QString m_strSuffixCmt;
    QString m_strNoteText;
    QString m_strLithDesc;
    char m_cStatus = ' ';
    std::vector<LithSubRow> m_RockColors;
    std::vector<LithSubRow> m_Classifications;
    std::vector<LithSubRow> m_GrainSizes;
    std::vector<LithSubRow> m_OilShows;
    std::vector<LithSubRow> m_Subintervals1[5];
    std::vector<LithSubRow> m_Subintervals2[6];
    // Sub-interval rows of categories outside the lists above: held so that a
    // rewrite of the kind, or an undo of the bed, gives them back.
    std::vector<LithSubRow> m_OtherSubintervals1;
    std::vector<LithSubRow> m_OtherSubintervals2;
    std::vector<LithSubRow> m_CategoryTypes[6];
    std::vector<LithSubRow> m_CarbTextures;
    std::vector<LithSubRow> m_BedSymbols;
    std::vector<LithSubRow> m_GenericFills;
    CNumberText m_strTvdExtentTop;
    CNumberText m_strTvdExtentBase;

    LithComponent();
    // Every list of one sub-table (one for most; for the category kinds the
    // category lists, and for the sub-intervals then the list of other categories).
    std::vector<std::vector<LithSubRow>*> lists(LithTable t);
    // List i of lists(t), without building the whole set (the load's path).
    std::vector<LithSubRow>* list(LithTable t, int i);
    void setSubRowStatus(char status); // the eight sub-tables' rows, not symbols or fills
};

// The interbed description of a bed is CLithInterbedData (one row of
// KV_LITH_INTERBEDS), shared with the interbed buffer.

class CLithIntervalData : public CBufferDataObject {
    KV_DECLARE_ROW(CLithIntervalData)
public:
    double m_dTopDepth = 0.0;
    double m_dBaseDepth = 0.0;
    QString m_strCycleBed;
    QString m_strStructureType;
    QString m_strThinBedInd;
    QString m_strSampleQual;
    QString m_strNoDataDesc;
    QString m_strSampleId;
    std::vector<LithComponent> m_Components;
    CLithInterbedData m_Interbed;

    // Deep copy; components are appended after any already held.
    CLithIntervalData* CopyFrom(const CLithIntervalData* source);
    CLithIntervalData* CopyFrom(const CLithIntervalData& source) { return CopyFrom(&source); }
    CBufferDataObject* Clone() const override;
    // The interval, its components and their sub-table rows (not symbols or fills).
    void SetStatus(char status);
    void SetComponentsStatus(char status);
};
