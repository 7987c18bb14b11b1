#pragma once
// Digital curves of a well: the curve rows with their sample block, the same
// block cut into numbered chunks (SYBASE), display-scale ranges and summarised
// values by depth.
#include "common/xy_binary.h"
#include "schema/table_def.h"

#include <QStringList>

// Largest chunk of a sample block in one KV_DIGITAL_CURVE_DIGIT row.
inline constexpr int kCurveDigitChunkBytes = 30000;

class CDigitalCurveSet : public CTableSet<CDigitalCurveSet> {
public:
    explicit CDigitalCurveSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_ID;
    QString m_UNITS;
    QString m_DEPTH_UNITS;
    CNumberText m_NULL_VALUE;
    QString m_REMARK;
    QByteArray m_DIGITS; // the sample block, except under SYBASE

    // The working sample block of the chunk rows (SYBASE).
    CXYBinary m_Samples;
    // Key of a row read from an archive under SYBASE; SaveDigits prefers them.
    QString m_strImportUWI;
    QString m_strImportID;
    // Curve IDs already read from an archive by this recordset (ORACLE).
    QStringList m_importedIDs;

    // m_Samples from the chunk rows of the current row's UWI and ID, in SEQ_NO
    // order. False after a database error (shown), with the chunks read so far.
    bool LoadDigits();
    // Replaces the curve's chunk rows by m_Samples. False after a database
    // error (shown); runs inside the caller's transaction when there is one.
    bool SaveDigits();
    // Stores `samples` for the row the current filter selects: in chunk rows
    // under SYBASE (in a transaction of its own), in DIGITS under every other
    // dialect. True also when the filter selects no row.
    bool StoreDigits(const QString& dialect, const CXYBinary& samples);

    static const TableDef<CDigitalCurveSet>& Def();

protected:
    void DeclareKeys(kv::TableDesc& table) override;
};
extern template class CTableSet<CDigitalCurveSet>;

class CDigitalCurveDigitSet : public CTableSet<CDigitalCurveDigitSet> {
public:
    explicit CDigitalCurveDigitSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_CURVE_ID;
    CNumberText m_SEQ_NO;
    QByteArray m_DIGITS;

    static const TableDef<CDigitalCurveDigitSet>& Def();
};
extern template class CTableSet<CDigitalCurveDigitSet>;

class CDigitalCurveScaleSet : public CTableSet<CDigitalCurveScaleSet> {
public:
    explicit CDigitalCurveScaleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_CURVE_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BOTTOM_DEPTH;
    QString m_BACKUP_SCALE_TYPE;
    QString m_MATRIX;
    QString m_VERT_SCALE_RATIO;
    QString m_TRANSFORM_TYPE;
    CNumberText m_LEFT_SCALE;
    CNumberText m_RIGHT_SCALE;

    // Whether the row just read from an archive may be inserted.
    bool m_bAcceptRow = true;

    // Built only when both depths are set; the curve ID is not part of it.
    void BuildKeyFilter() override;
    bool IsNewRecord() override { return m_bAcceptRow; }

    static const TableDef<CDigitalCurveScaleSet>& Def();
};
extern template class CTableSet<CDigitalCurveScaleSet>;

class CDigitalCurveDataSet : public CTableSet<CDigitalCurveDataSet> {
public:
    explicit CDigitalCurveDataSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_CURVE_ID;
    CNumberText m_DEPTH;
    CNumberText m_MIN_VALUE;
    CNumberText m_AVE_VALUE;
    CNumberText m_MAX_VALUE;

    static const TableDef<CDigitalCurveDataSet>& Def();
};
extern template class CTableSet<CDigitalCurveDataSet>;
