#pragma once
// The program's recordset layer over the platform recordset: the names a table
// class overrides (DoFieldExchange, GetDefaultSQL, GetDefaultConnect) and the
// operations callers use (Open, Move..., AddNew, Edit, Update, Delete).
#include "common/dyna_database.h"
#include "platform/db_recordset.h"

using CFieldExchange = kv::FieldExchange;

class CDynaRecordset : public kv::DbRecordset {
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 3 };
    enum OpenOptions : unsigned { none = 0, readOnly = 0x1 };

    explicit CDynaRecordset(CDynaDatabase* database);
    ~CDynaRecordset() override;

    CDynaDatabase* GetDatabase() const;

    // Opens on `sql` or GetDefaultSQL() with m_filter and m_sort. Returns false
    // without a connection; throws kv::DbError.
    virtual bool Open(int openType = snapshot, const QString& sql = {}, unsigned options = none);
    void Close() { close(); }
    bool IsOpen() const { return isOpen(); }
    void Requery() { requery(); }

    void MoveFirst() { moveFirst(); }
    void MoveNext() { moveNext(); }
    void MovePrev() { movePrev(); }
    void MoveLast() { moveLast(); }
    void Move(long long rows) { move(rows); }
    bool IsBOF() const { return isBOF(); }
    bool IsEOF() const { return isEOF(); }
    bool IsDeleted() const { return isDeleted(); }
    bool CanUpdate() const { return canUpdate(); }
    bool CanScroll() const { return canScroll(); }

    virtual void AddNew() { addNew(); }
    void Edit() { edit(); }
    // False when no field changed; throws kv::DbError without a pending edit or
    // when the driver refuses.
    virtual bool Update() { return update(); }
    void CancelUpdate() { cancelUpdate(); }
    void Delete() { deleteRow(); }
    bool IsEditing() const { return editMode() == EditMode::Edit; }
    bool IsAdding() const { return editMode() == EditMode::AddNew; }

    virtual void SetFieldNull(const void* field, bool null = true) { setFieldNull(field, null); }
    bool IsFieldNull(const void* field) const { return isFieldNull(field); }
    bool IsFieldDirty(const void* field) const { return isFieldDirty(field); }
    void SetFieldDirty(const void* field, bool dirty = true) { setFieldDirty(field, dirty); }
    int GetFieldCount() const { return fieldCount(); }

    // The column list and keys as the DDL sees them.
    kv::TableDesc DescribeTable() { return describeTable(); }

protected:
    // Binds the columns in column order with the RFX_ binders (common/rfx.h).
    virtual void DoFieldExchange(CFieldExchange* pFX) { (void)pFX; }
    // The table name (or a full SELECT for aggregate queries).
    virtual QString GetDefaultSQL() { return {}; }
    virtual QString GetDefaultConnect() { return {}; }
    // Primary key and foreign keys (ON DELETE CASCADE) for the DDL.
    virtual void DeclareKeys(kv::TableDesc& table) { (void)table; }

private:
    void exchangeFields(kv::FieldExchange& fx) final { DoFieldExchange(&fx); }
    QString defaultSql() final { return GetDefaultSQL(); }
    QString defaultConnect() final { return GetDefaultConnect(); }
    void declareKeys(kv::TableDesc& table) final { DeclareKeys(table); }
};
