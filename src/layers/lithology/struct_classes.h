#pragma once
// Grain-size and carbonate-texture sub-rows of a rock component read through
// one set of accessors; each holder keeps its own copy of one sub-row.
#include "common/number_text.h"
#include "data/lith_interval_data.h"

#include <QString>

#include <memory>

namespace kv::lithology {

class CStructClasses {
public:
    virtual ~CStructClasses() = default;
    virtual QString GetKindName() const { return {}; }
    virtual char GetStatus() const { return ' '; }
    virtual QString GetCoarseningSeq() const { return {}; }
    virtual QString GetLabel() const { return {}; }
    virtual QString GetScaleSource() const { return {}; }
    virtual QString GetSizeFrom() const { return {}; }
    virtual QString GetSizeTo() const { return {}; }
    virtual CNumberText GetSubTopDepth() const { return {}; }
    virtual CNumberText GetSubBaseDepth() const { return {}; }
    virtual QString GetTypeInd() const { return {}; }
    virtual QString GetPrefixCmt() const { return {}; }
    virtual QString GetSuffixCmt() const { return {}; }
};

// The common part of the two holders: one owned sub-row of a kind.
class CStructSubRow : public CStructClasses {
public:
    explicit CStructSubRow(LithTable kind);
    // A copy of the row's status, label and columns; null changes nothing.
    void SetFrom(const LithSubRow* row);
    const LithSubRow* Row() const { return m_pRow.get(); }

    char GetStatus() const override;
    QString GetCoarseningSeq() const override { return text("COARSENING_SEQ"); }
    QString GetLabel() const override { return m_pRow ? m_pRow->m_strSpare : QString(); }
    QString GetScaleSource() const override { return text("SCALE_SOURCE"); }
    QString GetSizeFrom() const override { return text("SIZE_FROM"); }
    QString GetSizeTo() const override { return text("SIZE_TO"); }
    CNumberText GetSubTopDepth() const override;
    CNumberText GetSubBaseDepth() const override;
    QString GetTypeInd() const override { return text("TYPE_IND"); }

protected:
    QString text(const char* column) const { return m_pRow ? m_pRow->col(column) : QString(); }
    LithTable m_kind;
    std::unique_ptr<LithSubRow> m_pRow;
};

class CStructLithCarbonateTexture : public CStructSubRow {
public:
    CStructLithCarbonateTexture() : CStructSubRow(LithTable::CarbTexture) {}
    QString GetKindName() const override { return QStringLiteral("Carbonate Texture"); }
};

class CStructLithGrainSize : public CStructSubRow {
public:
    CStructLithGrainSize() : CStructSubRow(LithTable::GrainSize) {}
    QString GetKindName() const override { return QStringLiteral("Grain Size"); }
    QString GetPrefixCmt() const override { return text("PREFIX_CMT"); }
    QString GetSuffixCmt() const override { return text("SUFFIX_CMT"); }
};

// Holds nothing: every accessor gives its default.
class CStructLithologyBoundary : public CStructClasses {};

} // namespace kv::lithology
