#pragma once
// Digital curves of a well: the curve row with its samples copied into
// memory, the curve's scale ranges, and the curve fill analyses with the
// scale ranges of their curve. All load whole and only read.
#include "common/number_text.h"
#include "common/xy_binary.h"
#include "data/buffer.h"
#include "schema/curve_analysis_sets.h"
#include "schema/digital_curve_sets.h"

class CDigitalCurveDataData : public CBufferDataObject {
    KV_DECLARE_ROW(CDigitalCurveDataData)
public:
    CDigitalCurveDataData() { m_Samples.Free(); }

    CXYBinary m_Samples; // no block, length 0 when built
    double m_dNullValue = 0.0;
    QString m_strUnits;

    CDigitalCurveDataData* CopyFrom(const CDigitalCurveDataData& other);
};

class CDigitalCurveScaleData : public CBufferDataObject {
    KV_DECLARE_ROW(CDigitalCurveScaleData)
public:
    double m_dTopDepth = 0.0;
    double m_dBottomDepth = 0.0;
    QString m_strBackupScaleType;
    double m_dLeftScale = 0.0;
    double m_dRightScale = 0.0;

    CDigitalCurveScaleData* CopyFrom(const CDigitalCurveScaleData& other);
};

// The curve m_strCurveId of well m_strUWI: one row holding the samples.
class CKVCurveBuffer : public CTableBuffer<CDigitalCurveSet, CDigitalCurveDataData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CKVCurveBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetWorkingRowDepth() const override { return 0.0; }
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strCurveId.isEmpty(); }
    // The samples come from DIGITS under every dialect but SYBASE, whose
    // curves are kept in chunk rows.
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    QString GetTitle(int) const override { return QStringLiteral("Curve for ") + m_strUWI; }

    QString m_strUWI;
    QString m_strCurveId;
};

// The scale ranges of one curve, in order of top depth; always loaded whole.
class CKVCurveScaleBuffer : public CTableBuffer<CDigitalCurveScaleSet, CDigitalCurveScaleData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CKVCurveScaleBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_dTopDepth; }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dTopDepth; }
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strCurveId.isEmpty(); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
    }
    QString GetTitle(int) const override { return QStringLiteral("Curve Scales for ") + m_strUWI; }

    QString m_strUWI;
    QString m_strCurveId;
};

class CCurveFillData : public CBufferDataObject {
    KV_DECLARE_ROW(CCurveFillData)
public:
    QString m_strUWI;
    int m_nId = 1;
    QString m_strCurve1Id;
    QString m_strCurve2Id;
    QString m_strAnalysisMethod;
    QString m_strAnalysisMode;
    int m_nFgColor = -1;
    int m_nFillToValue = 0;
    int m_nBgColor = -1;
    double m_dSurroundCurveWidth = 0.0;
    double m_dFillToValue = 0.0;
    QString m_strMajorRockType;
    QString m_strRockModifier;
    QString m_strRockColor;
    bool m_bLithFill = false;    // ANALYSIS_METHOD is exactly "LITH"
    bool m_bHasRockType = false; // a major rock type is set

    CCurveFillData* CopyFrom(const CCurveFillData& other);
};

class CCurveAnalysisScaleData : public CBufferDataObject {
    KV_DECLARE_ROW(CCurveAnalysisScaleData)
public:
    CCurveAnalysisScaleData() { Clear(); }

    QString m_strUWI;
    CNumberText m_strCurveId;     // 0 decimals
    CNumberText m_strTopDepth;    // 2
    CNumberText m_strBottomDepth; // 2
    QString m_strText;            // not read from the table
    CNumberText m_strRightScale;  // 5
    CNumberText m_strLeftScale;   // 5

    void Clear();
    CCurveAnalysisScaleData* CopyFrom(const CCurveAnalysisScaleData& other);
};

// The scale ranges of the curve a fill draws.
class CCurveAnalysisScaleBuffer : public CTableBuffer<CDigitalCurveScaleSet, CCurveAnalysisScaleData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CCurveAnalysisScaleBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0);
    }
    bool HasKeys() const override { return !m_strUWI.isEmpty() || !m_strCurveId.isEmpty(); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char status) override { (void)status; return nullptr; }

    QString m_strUWI;
    QString m_strCurveId;
    QString m_strCurve1Id; // the analysis's first curve, for the owner
};

// The analyses m_strAnalysisId of well m_strUWI, with the owned scale buffer.
class CCurveFillBuffer : public CTableBuffer<CCurveAnalysisSet, CCurveFillData> {
public:
    CCurveFillBuffer();
    explicit CCurveFillBuffer(CDynaDatabase* database);
    ~CCurveFillBuffer() override;
    const char* GetClassName() const override { return "CCurveFillBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetWorkingRowDepth() const override { return 0.0; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    QString GetTitle(int) const override { return QStringLiteral("Curve Fill for ") + m_strUWI; }
    bool SetRecordsetFields() override { return true; }
    CBufferDataObject* CloneWorkingRow(char status) override { (void)status; return nullptr; }

    CCurveAnalysisScaleBuffer* m_pScales;
    QString m_strUWI;
    QString m_strAnalysisId; // a number
};
