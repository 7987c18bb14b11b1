#pragma once
// Symbols and intervals described along a well with their own depths:
// free-standing symbols of every family (KV_NBR_SYMBOL), geological
// permeability classes (KV_GEO_PERMEABILITY), both written back with undo,
// and oil stain intervals (KV_OIL_STAINS), which are only read.
#include "common/number_text.h"
#include "data/category_rows.h"
#include "data/write_back.h"
#include "schema/geo_property_sets.h"

// The symbols of one family of one well: chosen by a category key ("Sed",
// "Bio", "Trace", "Rocks", "Dia", "Frac", "Geo Perm") or, with m_bGeneric,
// by a user-defined category (which may hold the wildcard "%").
class CNBRSymbolBuffer : public CWriteBackBuffer<CNBRSymbolSet, CNBRSymbolData> {
public:
    static constexpr int kDefaultUndoKind = 0x20000;

    CNBRSymbolBuffer() = default;
    explicit CNBRSymbolBuffer(const QString& categoryKey) : m_strCategoryKey(categoryKey) {}
    CNBRSymbolBuffer(const QString& categoryKey, CDynaDatabase* database)
        : CWriteBackBuffer(database), m_strCategoryKey(categoryKey) {}
    explicit CNBRSymbolBuffer(CDynaDatabase* database) : CWriteBackBuffer(database) {}
    const char* GetClassName() const override { return "CNBRSymbolBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
    }
    QString GetRowKeyText(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strTopDepth.GetText(); }
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override {
        (void)which;
        return CompareKeyTextNumeric(rowText, key);
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral(" Sedimentary Structures for ") + m_strUWI; }

    // The filter builders, one per family; each sets the recordset's filter
    // (and for the whole well its sort).
    virtual void BuildSedBioFilter(char mode);
    virtual void BuildTraceFossilFilter(char mode);
    virtual void BuildRockAccessoryFilter(char mode);
    virtual void BuildDiagenesisFilter(char mode);
    virtual void BuildGeoPermFilter(char mode);
    virtual void BuildGenericFilter(char mode);
    virtual void BuildFractureFilter(char mode);

    // One change with undo. noCopies or noUndo: nothing reaches the undo stack.
    bool CommitChange(CNBRSymbolData* oldRow, CNBRSymbolData* newRow, QString* error, const QString& description,
                      bool noCopies = false, bool noUndo = false) {
        return CWriteBackBuffer::CommitChange(oldRow, newRow, error, description, noCopies || noUndo, true);
    }
    bool InsertCachedSymbol(CNBRSymbolData* row) { return InsertCachedRow(row); }
    bool RemoveCachedSymbol(CNBRSymbolData* row) { return RemoveCachedRow(row); }
    bool InsertCachedRow(CNBRSymbolData* row) override;
    bool RemoveCachedRow(CNBRSymbolData* row) override;

    bool m_bGeneric = false;
    QString m_strGenericCategory;
    QString m_strUWI;
    QString m_strCategoryKey;
    bool m_bBedRestricted = false;
    // Keyed buffers that nobody set a kind for reload as the default does.
    int m_nUndoKind = kDefaultUndoKind;

protected:
    int UndoKind() const override { return m_nUndoKind; }
    QString StoredRowFilter(const CNBRSymbolData& row) const override;
    void FillColumns(CNBRSymbolSet& rs, CNBRSymbolData& row, bool adding) override;
    bool SameStoredRow(const CNBRSymbolData& cached, const CNBRSymbolData& row) const override;

private:
    // "UWI = 'w'" + clause + the depth terms of the mode (+ tail).
    void SetFamilyFilter(char mode, const QString& clause, const QString& tail, bool sortRange);
};

class CGeoPermeabilityData : public CBufferDataObject {
    KV_DECLARE_ROW(CGeoPermeabilityData)
public:
    CGeoPermeabilityData();
    CGeoPermeabilityData* CopyFrom(const CGeoPermeabilityData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    QString m_strUWI;
    CNumberText m_strTopDepth;  // 2 decimals
    CNumberText m_strBaseDepth; // 2 decimals
    QString m_strGroupId;
    QString m_strPermeabilityType;
};

// The permeability classes of one well and group ("0" in the well cache).
// Rows are written with the buffer's well and group, and found by them, so
// a new row is read again by the same buffer.
class CGeoPermeabilityBuffer : public CWriteBackBuffer<CGeoPermeabilitySet, CGeoPermeabilityData> {
public:
    static constexpr int kUndoKind = 0x800000;

    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CGeoPermeabilityBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
    }
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override {
        (void)which;
        return CompareKeyTextNumeric(rowText, key);
    }
    bool SetRecordsetFields() override { return false; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;

    // One change with undo; noCopies: none is recorded.
    bool CommitChange(CGeoPermeabilityData* oldRow, CGeoPermeabilityData* newRow, QString* error,
                      const QString& description, bool noCopies = false, bool newGroup = true) {
        return CWriteBackBuffer::CommitChange(oldRow, newRow, error, description, noCopies, newGroup);
    }
    bool InsertCachedPermeability(CGeoPermeabilityData* row) { return InsertCachedRow(row); }
    bool RemoveCachedPermeability(CGeoPermeabilityData* row) { return RemoveCachedRow(row); }
    bool InsertCachedRow(CGeoPermeabilityData* row) override;

    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CGeoPermeabilityData& row) const override;
    void FillColumns(CGeoPermeabilitySet& rs, CGeoPermeabilityData& row, bool adding) override;
    bool SameStoredRow(const CGeoPermeabilityData& cached, const CGeoPermeabilityData& row) const override;
};

class COilStainData : public CBufferDataObject {
    KV_DECLARE_ROW(COilStainData)
public:
    COilStainData();
    COilStainData* CopyFrom(const COilStainData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    CNumberText m_strTopDepth;  // 5 decimals when built
    CNumberText m_strBaseDepth; // 5 decimals when built
    CNumberText m_strColor;     // 0 decimals: the colour code
    QString m_strType;
    QString m_strText; // not loaded
};

// The oil stain intervals of one well and numeric group, read for a window.
class COilStainBuffer : public CTableBuffer<COilStainSet, COilStainData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "COilStainBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
    }
    double GetRowBaseDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strBaseDepth.GetValue(0.0);
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    // The row boundary nearest to depth within tolerance, or -1.0; a tie goes
    // to the top of the row below.
    double SnapDepth(double depth, double tolerance) override;
    QString GetTitle(int) const override { return QStringLiteral(" Oil Stains for ") + m_strUWI; }

    QString m_strUWI;
    QString m_strGroupId; // a number
};
