/*
 * Four buffers, each joining a recordset class to a row class through CTableBuffer and supplying
 * what differs per table: the filter, the sort, the depth of a row and the making of a row from
 * the current record. The public key fields are plain members that the owner fills in before a
 * load. Three of the buffers report through HasKeys whether their UWI is set, while the
 * permeability buffer leaves that question to the base class. Where a kind has no use for a
 * working row, CloneWorkingRow returns null.
 */
#pragma once
// Buffers of the read-only core kinds: core boxes (with the depths of their box
// row), core plugs, core permeability rock types and well cores.
#include "data/buffer.h"
#include "data/core_rows.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"
#include "schema/well_sets.h"

class CCoreBoxBuffer : public CTableBuffer<CCoreBoxSet, CCoreBoxData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CCoreBoxBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    // "<box> <core>": not the order of the rows (by core top), so searched linearly.
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    bool IsKeyOrdered(int) const override { return false; }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // The UWI is the whole test here: until the owner has set it, the buffer counts as having no
    // keys.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Core Data for ") + m_strUWI; }

    QString m_strUWI;
};

class CCorePlugBuffer : public CTableBuffer<CCorePlugDataSet, CCorePlugData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CCorePlugBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    // Works as a pair with GetRowKeyText: both must agree on the form of the key text, or a search
    // by key would miss its row.
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Core Plug Data for ") + m_strUWI; }

    QString m_strUWI;
};

class CCorePermeabilityBuffer : public CTableBuffer<CCorePermeabilitySet, CCorePermeabilityData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CCorePermeabilityBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // Always true: a load runs even without a UWI (and finds nothing).

    QString m_strUWI;
    QString m_strGroupId;
};

// The one buffer here that leaves CloneWorkingRow to the base class, gives a depth for its working
// row and decides itself which rows count as deleted.
class CWellCoreBuffer : public CTableBuffer<CWellCoreSet, CWellCoreData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CWellCoreBuffer"; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    // A working row without a top depth falls back to 0.0 and so counts as lying at depth zero.
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Cores for ") + m_strUWI; }

    QString m_strUWI;
};
