#pragma once
// Buffers of the read-only annotation kinds (pictures, file links, comments)
// and of the lithology interbed rows.
#include "data/annotation_rows.h"
#include "data/buffer.h"
#include "schema/geology_desc_sets.h"
#include "schema/graphics_sets.h"
#include "schema/lithology_sets.h"

class CGraphicBuffer : public CTableBuffer<CGraphicsSet, CGraphicData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CGraphicBuffer"; }
    // Also starts the count of skipped pictures: every load builds its filter.
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    // A record whose picture is missing or unreadable is skipped (nullptr) and
    // counted; the load goes on with the next one.
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // Reports the skipped pictures once, on the status bar (never a box: the
    // load may run while a view paints).
    bool OnLoadEnd() override;

    // Pictures skipped by the last load, and the text reported for them.
    int GetSkippedCount() const { return m_nSkipped; }
    const QString& GetSkippedMessage() const { return m_strSkippedMessage; }

    QString m_strUWI;
    QString m_strGroupId;
    bool m_bUseGroup = false; // the filter is limited to m_strGroupId

private:
    int m_nSkipped = 0;
    QString m_strSkippedMessage;
};

class CLinksBuffer : public CTableBuffer<CLinksSet, CLinksData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CLinksBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }

    QString m_strLogId;
    QString m_strUWI;
};

class CCommentBuffer : public CTableBuffer<CCommentSet, CCommentData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CCommentBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    // The rows keep the stored order, so the key search is linear.
    bool IsKeyOrdered(int) const override { return false; }
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    QString GetWorkingRowKeyText() const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char status) override;

    QString m_strRefId;
};

class CLithInterbedBuffer : public CTableBuffer<CLithInterbedSet, CLithInterbedData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CLithInterbedBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Lithology Interbed Data for ") + m_strUWI; }

    QString m_strUWI;
};
