/*
 * Ties a recordset type to a row type through CTableBuffer and overrides the hooks in which the
 * kinds differ: filter, sort column, row depths, key text, and making a row from the current
 * record. The keys are plain public members, so assigning one does not by itself touch rows
 * already cached; set them before a load. HasKeys reports whether enough of them are filled. Six
 * kinds also override the deleted mark and the working row's depth, while the other four return
 * null from CloneWorkingRow.
 */
#pragma once
// Buffers of the read-only well data kinds. Each caches the rows of one well
// (and one survey, run, group or range ID where the kind has one) and writes
// nothing back: the dialogs write the tables and the document reloads.
#include "data/buffer.h"
#include "data/welldata_rows.h"
#include "schema/core_plug_sets.h"
#include "schema/drilling_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"

// Keyed by the well alone. CloneWorkingRow is not overridden, so the base version has to suit
// CFormationData, whose depths are number texts rather than plain doubles.
class CFormationBuffer : public CTableBuffer<CFormationSet, CFormationData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CFormationBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // isEmpty is true for a null and a zero-length QString alike, but a UWI of blanks counts as
    // filled.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override;

    QString m_strUWI;
};

// Has the widest set of depth hooks here: besides the row depth it supplies a base, a third and an
// alternative depth. m_prepareLoaded starts out empty, and invoking an empty std::function throws
// std::bad_function_call, so test it before calling it.
class CDirSurveyPointBuffer : public CTableBuffer<CDirSurveyPointSet, CDirSurveyPointData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CDirSurveyPointBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    double GetRowBaseDepth(const CRowArray& rows, int i) const override;
    double GetRowThirdDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    // The station depth is a plain double that starts at 0.0, so a working row not yet filled
    // gives 0 and cannot be told from a station at the surface.
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dMeasuredDepth; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char status) override;
    // Both parts are required, because a well can have several surveys: with a UWI set but no
    // survey ID this is false.
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strSurveyId.isEmpty(); }
    QString GetTitle(int) const override;
    double GetRowAltDepth(const CRowArray& rows, int i) const override;
    bool OnLoadEnd() override;

    QString m_strUWI;
    QString m_strSurveyId;
    // Set on the master group's buffer: turns the rows just read into the
    // prepared stations the depth conversions need, whoever reads them again.
    std::function<void(CDirSurveyPointBuffer&)> m_prepareLoaded;
};

// A bit run covers an interval, so this buffer gives a base depth as well as a row depth. Both,
// and the working row's depth, must follow the same choice of m_bByDisplayDepth, or tops and bases
// would be on different scales.
class CBitRecordBuffer : public CTableBuffer<CBitRecordSet, CBitRecordData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CBitRecordBuffer"; }
    // Takes a field index, as CBitRecordData::GetFieldText does. Keep the two numberings in step,
    // 0 to 21, or a caption will stand beside another field's text.
    QString GetFieldCaption(int field) const override;
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    double GetRowBaseDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override;

    bool m_bByDisplayDepth = false; // depths are the label depths while set
    QString m_strUWI;
};

// Gives only a row depth and no base depth of its own, although CWellTestData carries
// m_strBaseDepth.
class CWellTestBuffer : public CTableBuffer<CWellTestSet, CWellTestData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CWellTestBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override;

    QString m_strUWI;
};

// Overrides SetRecordsetFields and CloneWorkingRow on top of the usual hooks. Its rows hold a
// depth, a timestamp and a text derived from that timestamp, so a clone must carry all three in
// agreement.
class CDrillingScheduleBuffer : public CTableBuffer<CDrillingScheduleSet, CDrillingScheduleData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CDrillingScheduleBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dTopDepth; }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char status) override;
    // Not overridden: a buffer without a UWI still loads (and finds nothing).
    QString GetTitle(int) const override;

    QString m_strUWI;
};

// Caches the points of one well and run. The constructors are written out instead of inherited
// because each must give m_strRunNo zero decimals; a further constructor has to do the same.
class CMDTBuffer : public CTableBuffer<CMDTSet, CMDTData> {
public:
    CMDTBuffer() { m_strRunNo.SetDecimals(0); }
    explicit CMDTBuffer(CDynaDatabase* db) : CTableBuffer(db) { m_strRunNo.SetDecimals(0); }
    const char* GetClassName() const override { return "CMDTBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // There is no copy of the working row for this kind, so code working through the base class
    // must be ready for null.
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // The run number is not tested: a buffer with a UWI and an empty m_strRunNo still reports that
    // it has its keys.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override;
    // Belongs with GetRowKeyText, which supplies a row's key as text. If the form of that text
    // changes, this comparison has to change too.
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;

    QString m_strUWI;
    CNumberText m_strRunNo;
    bool m_bDisplay = true; // the run is drawn
};

// Can be keyed by well, by group or by both, so the filter must cope with either member being
// empty. GetTitle is not overridden, which leaves the base title in use.
class CDipMeterBuffer : public CTableBuffer<CDipMeterSet, CDipMeterData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CDipMeterBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // Either key is enough.
    bool HasKeys() const override { return !m_strUWI.isEmpty() || !m_strGroupId.isEmpty(); }

    QString m_strUWI;
    QString m_strGroupId;
};

// Unlike the dip meter buffer, this one needs both keys: a UWI with an empty m_strId gives false
// from HasKeys, since the ID picks one set of range data within the well.
class CRangeDataBuffer : public CTableBuffer<CRangeDataSet, CRangeData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CRangeDataBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strId.isEmpty(); }
    QString GetTitle(int) const override;

    QString m_strUWI;
    QString m_strId;
};

// HasKeys is not overridden, so the base answer applies even while m_strUWI is empty, as with
// CDrillingScheduleBuffer. The row key is handled as text, with GetRowKeyText and CompareKeyText
// overridden as a pair.
class CSideWallCoreBuffer : public CTableBuffer<CSideWallCoreSet, CSideWallCoreData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CSideWallCoreBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;

    QString m_strUWI;
};

// The class name differs from its row and recordset types, which are called CSlideRotate; search
// for both when tracing this kind.
class CSlideBuffer : public CTableBuffer<CSlideRotateSet, CSlideRotateData> {
public:
    using CTableBuffer::CTableBuffer;
    // The literal is typed by hand in each class, so renaming a class means changing its string as
    // well.
    const char* GetClassName() const override { return "CSlideBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override;

    QString m_strUWI;
};
