#pragma once
// Base of every row cache. A buffer holds the rows of one data kind for one
// well (or one dictionary table), read through its own table recordset for a
// depth window, kept in the kind's sort order, searched by depth or key text.
//
// A kind is written as a small set of traits over CTableBuffer<Set, Row>:
//
//   class CSymbolBuffer : public CTableBuffer<CSymbolSet, CSymbolData> {
//   public:
//       using CTableBuffer::CTableBuffer;       // (CDynaDatabase*) and default
//       void BuildFilter(char mode) override;   // m_pSet->m_filter from the keys
//       void SetSortColumn() override;          // m_pSet->m_sort
//       double GetRowDepth(const CRowArray& rows, int i) const override;
//       QString GetRowKeyText(const CRowArray& rows, int i) const override;
//       CBufferDataObject* CreateRowFromRecordset(char status) override;
//       bool HasKeys() const override;          // false: the buffer never queries
//   };
//
// Key searches compare with CompareKeyText, which must order texts as the
// rows are sorted: a kind whose key texts embed numbers compares them with
// CompareKeyTextNumeric; a kind whose key text does not follow the sort at all
// answers IsKeyOrdered(which) false and is searched linearly.
//
// Writing kinds implement CommitRowChange (one transaction, then the cache,
// then the undo action on the owner document: RecordUndo), and UndoChange /
// RedoChange with ReplayChange. RunWriteTransaction and the cache helpers
// below do the shared parts.
#include "common/dyna_database.h"
#include "common/ext_recordset.h"
#include "data/buffer_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IKelvaneDoc;

using CRowArray = std::vector<CBufferDataObject*>;

class CBuffer {
public:
    static constexpr int kDefaultMaxRows = 15000; // a load keeps at most this + 1 rows
    static constexpr double kWindowWidening = 10.0;

    CBuffer();
    virtual ~CBuffer(); // deletes every row and the array (ClearRows)
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    virtual const char* GetClassName() const { return "CBuffer"; }

    // ---- Non-virtual operations ------------------------------------------
    // Makes the rows cover top .. base (widened by 10): queries only when the
    // window leaves the held extent and the cached rows do not straddle it.
    void LoadWindow(double top, double base, bool loadAll, bool force);
    // Queries the table for the extent top .. base and rebuilds the rows;
    // returns the number of records read. A database error is shown (warning,
    // empty caption) and the rows read so far stay.
    int Load(double top, double base);
    // A load for a check of the caller's own: a database error is thrown to
    // the caller instead of being shown here.
    bool m_bThrowLoadErrors = false;
    // Reads the stored window again (forced: the table changed behind the buffer).
    void Reload();
    // Drops every row.
    void Unload();

    CBufferDataObject* GetAt(int i) const;
    // The number of rows; -1 when there is no row array (treat as empty).
    int GetCount() const;
    // Inserts before row i (or at 0 of an empty array) and takes ownership.
    bool InsertAt(int i, CBufferDataObject* row);
    // Deletes row i.
    bool RemoveAt(int i);
    // Takes row i out of the array without deleting it; nullptr when out of range.
    CBufferDataObject* DetachAt(int i);

    // The first row at the same GetRowDepth as row i.
    int FirstIndexAtSameDepth(int i) const;
    // Linear search for rows sorted only in runs (which 1: GetRowDepth, else GetRowBaseDepth).
    int FindByDepthLinear(double depth, const QString& op, int which) const;
    // The last row whose first two text fields equal first and second (any case).
    int FindByTwoTextKeys(const QString& first, const QString& second) const;

    void SetMargins(double upper, double lower);
    // Attaches the recordset to the connection and returns it.
    CExtRecordset* SetDatabase(CDynaDatabase* database);
    CDynaDatabase* GetDatabase() const;
    double GetLoadTop() const;
    double GetLoadBase() const;

    // The document whose well cache owns the buffer: its undo stack records
    // this buffer's changes. Without one the active document is used.
    void SetOwnerDocument(IKelvaneDoc* doc) { m_pOwnerDoc = doc; }
    IKelvaneDoc* GetOwnerDocument() const { return m_pOwnerDoc; }
    // The owner document, else the active one; may be null.
    IKelvaneDoc* GetUndoDocument() const;
    // The well whose rows the buffer writes: the owner document's primary well
    // unless the kind keys its rows by a well of its own. Every write first
    // asks MayWriteWell for it (access can be revoked while a log is open).
    virtual QString WellOfRows() const;
    bool MayWriteRows(QString* error) const;
    // The last failure the buffer has shown the user itself (a refused write,
    // a database error): a caller with the same text in hand shows it no more.
    const QString& ShownError() const { return m_strShownError; }

    // ---- Virtual operations (the kind's traits) ---------------------------
    virtual QString GetFieldCaption(int field) const; // "virtual function not overridden yet"
    // The kind's commit of a change (old row, new row; see the class comment).
    virtual bool CommitRowChange(CBufferDataObject* oldRow, CBufferDataObject* newRow, QString* error,
                                 const QString& undoLabel, bool noUndo);
    virtual CBufferDataObject* CreateEmptyRow(bool create) { (void)create; return nullptr; }
    virtual bool ApplyCustomSort() { return false; }
    virtual void SetCustomSort(const QString& sort) { (void)sort; }
    virtual CExtRecordset* GetRecordset() const { return nullptr; }
    // Sets the recordset's filter: 'a' the whole well (or table), 'r' the rows
    // in m_dLoadedTop .. m_dLoadedBase, 's' the rows at one key.
    virtual void BuildFilter(char mode) { (void)mode; }
    virtual void SetSortColumn() {}
    virtual double GetRowDepth(const CRowArray& rows, int i) const { (void)rows; (void)i; return 0.0; }
    virtual double GetRowBaseDepth(const CRowArray& rows, int i) const { (void)rows; (void)i; return 0.0; }
    virtual double GetRowThirdDepth(const CRowArray& rows, int i) const { (void)rows; (void)i; return 0.0; }
    virtual QString GetRowKeyText(const CRowArray& rows, int i) const { (void)rows; (void)i; return {}; }
    // Text field `field` (0 or 1) of row i: the row class's first two text
    // fields, for FindByTwoTextKeys.
    virtual QString GetRowTextField(const CRowArray& rows, int i, int field) const {
        (void)rows; (void)i; (void)field; return {};
    }
    // A second key text, in lower case.
    virtual QString GetRowSecondKeyText(const CRowArray& rows, int i) const { (void)rows; (void)i; return {}; }
    virtual bool IsRowMarkedDeleted(const CRowArray& rows, int i) const { (void)rows; (void)i; return false; }
    virtual double GetWorkingRowDepth() const { return -9999999.0; }
    virtual QString GetWorkingRowKeyText() const { return {}; }
    // Marks every field non-null and copies the working row into the bound members.
    virtual bool SetRecordsetFields() { return false; }
    // A new row from the recordset's current record; a status other than 0 is
    // stamped on it. nullptr skips the record.
    virtual CBufferDataObject* CreateRowFromRecordset(char status) { (void)status; return nullptr; }
    virtual CBufferDataObject* CloneWorkingRow(char status) { (void)status; return nullptr; }
    // False while the key strings that select the rows are not set: no query.
    virtual bool HasKeys() const { return true; }
    // Binary search by key text (which 0: GetRowKeyText, else GetRowSecondKeyText
    // with the key lowered); ops "=", "<", ">", "<=", ">=". "=" gives the first equal row.
    virtual int FindByKey(const QString& key, const QString& op, int which);
    // Binary search by depth (which 1: GetRowDepth, 2: GetRowBaseDepth, else
    // GetRowThirdDepth) with the tolerant comparisons.
    virtual int FindByDepth(double depth, const QString& op, int which);
    virtual double SnapDepth(double depth, double tolerance) { (void)depth; (void)tolerance; return -1.0; }
    virtual CBufferDataObject* SelectRowByKey(const QString& key) { (void)key; return nullptr; }
    virtual bool OnLoadBegin(char mode, double, double) { (void)mode; return true; }
    virtual bool OnRowLoaded(int index, bool percentTitle) { (void)index; (void)percentTitle; return true; }
    virtual bool OnLoadEnd() { return true; }
    // A hook no kind uses: it accepts and does nothing more.
    virtual bool ReservedHook(int, int, double, double) { return true; }
    virtual QString GetTitle(int) const { return {}; }
    virtual double GetRowAltDepth(const CRowArray& rows, int i) const { (void)rows; (void)i; return 0.0; }
    // Undo and redo of a committed change held as two copies (the undo stack
    // keeps owning them); the base does nothing and succeeds.
    virtual bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                            bool* refresh, bool flag);
    virtual bool RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                            bool* refresh, bool flag);
    // What is stored now where `row` is found (its keys), as one text to compare,
    // "" when nothing is stored there; a null text when the kind does not compare.
    // Undo and redo compare it with what they left, so that a colleague's later
    // change is written over only when the user says so.
    virtual QString StoredRowPrint(const CBufferDataObject* row);
    // Names what lies where `row` is found, for the question about a colleague's
    // change ("the bed 5.00 – 10.00"); empty: the question names the step.
    virtual QString StoredRowName(const CBufferDataObject* row) { (void)row; return {}; }
    // Which stored row `row` names (two rows with one key are one row); empty
    // when the kind does not compare.
    virtual QString StoredRowKey(const CBufferDataObject* row) { (void)row; return {}; }
    // What `row` holds in words ("sh gy"), and what is stored where it is found
    // now; empty when the kind does not say.
    virtual QString RowSummary(const CBufferDataObject* row) { (void)row; return {}; }
    virtual QString StoredRowSummary(const CBufferDataObject* row) { (void)row; return {}; }
    // Lines naming what writing `gives` where `row` is found would take out of
    // what is stored there now, and bring back, beyond the summaries ("\nUndo
    // removes:\tcrinoid ..."); `who` starts each line. Empty when nothing more.
    virtual QString StoredRowChanges(const CBufferDataObject* row, const CBufferDataObject* gives,
                                     const QString& who) {
        (void)row, (void)gives, (void)who;
        return {};
    }
    // Deletes every row and the array; *rows becomes null.
    virtual void ClearRows(CRowArray** rows);

    // Ordering of a row's key text against a search key, as the rows are
    // sorted (<0, 0, >0). The base compares code unit by code unit (case matters).
    virtual int CompareKeyText(const QString& rowText, const QString& key, int which) const;
    // False when the key texts of `which` do not follow the row order: the
    // key search is then linear.
    virtual bool IsKeyOrdered(int which) const { (void)which; return true; }

    // ---- State (the names the kinds and the well cache use) --------------
    QString m_strCustomSort;
    CRowArray* m_pRows = nullptr;
    double m_dLowerMargin = 10.0;
    double m_dUpperMargin = 10.0;
    double m_dWindowTop = 0.0;
    double m_dWindowBase = 0.0;
    double m_dLoadedTop = 0.0;
    double m_dLoadedBase = -1.0; // top 0, base -1: nothing loaded
    int m_nMaxBufferSize = kDefaultMaxRows;
    int m_nCurIndex = 0;
    bool m_bAllLoaded = false;
    bool m_bLoadAll = false;
    bool m_bWellCacheOwned = false;
    double m_dChangedTop = 0.0;
    double m_dChangedBase = 0.0;
    QString m_strLoadMessage;
    // Set by Load when the row cap cut the load short (the extent then ends at
    // the last row read, so the rest is fetched when the window moves there).
    bool m_bCapped = false;
    // Counts the queries that rebuilt the rows: views that derive data from
    // the rows rebuild it only when this moved.
    int m_nLoadSerial = 0;

protected:
    // ---- Helpers for writing kinds ----------------------------------------
    // Runs `work` in one transaction on `db`. A kv::DbError rolls back; its
    // text goes to *error and is shown after the rollback (error icon, empty
    // caption). Returns whether it committed. Inside a transaction the caller
    // already holds, the work joins it and an error is rethrown to the caller.
    static bool RunWriteTransaction(CDynaDatabase* db, const std::function<void()>& work, QString* error);
    // Runs the steps of an undo or redo (several commits) as one transaction:
    // a failure or a database error rolls all of them back, is shown once and
    // reads the rows again. Inside a caller's transaction the steps join it
    // and a database error goes on to that caller.
    bool RunReplay(const std::function<bool()>& steps, QString* error);
    // Throws kv::DbError("<what>: no row was found") when an update or delete
    // touched no row, so that RunWriteTransaction rolls back and reports it.
    static void RequireAffected(long long affected, const QString& what);
    // Pushes the change onto the owner document's undo stack (else the active
    // one). Takes ownership of both copies; without a stack they are deleted.
    bool RecordUndo(int kind, const QString& label, CBufferDataObject* oldCopy, CBufferDataObject* newCopy,
                    bool newGroup);
    // Tells the owner document's undo stack that a row was written without
    // an undo action (see IUndoStack::RowRewritten).
    void NoteRowRewritten(const CBufferDataObject* row);
    // True while an undo or redo replays through this buffer.
    bool m_bReplayWrite = false;
    // Inserts a row after the last cached row whose GetRowDepth is at or above
    // its own (the row's depth taken by inserting it first); returns its index.
    int InsertRowByDepth(CBufferDataObject* row);

    IKelvaneDoc* m_pOwnerDoc = nullptr;

    mutable QString m_strShownError;

private:
    int FindKeyLinear(const QString& key, const QString& op, int which);
    QString KeyTextOf(const CRowArray& rows, int k, int which) const;
};

// Orders two key texts whose runs of digits (with a decimal point) are
// numbers: "W 9.5" < "W 10". Case is folded when `cs` is Qt::CaseInsensitive.
int CompareKeyTextNumeric(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Depth bounds of a load filter, written with two decimals.
QString FormatLoadDepth(double depth);

// A buffer over one table class Set and one row class Row: owns the
// recordset m_pSet and the working row, and gives typed access to the rows.
// Row needs a default constructor and Row* CopyFrom(const Row&).
template <class Set, class Row>
class CTableBuffer : public CBuffer {
public:
    using SetType = Set;
    using RowType = Row;

    CTableBuffer() : m_pSet(new Set(nullptr)) {}
    explicit CTableBuffer(CDynaDatabase* database) : m_pSet(new Set(nullptr)) { SetDatabase(database); }
    ~CTableBuffer() override {
        if (m_pSet->IsOpen())
            m_pSet->Close();
        delete m_pSet;
    }

    CExtRecordset* GetRecordset() const override { return m_pSet; }

    Row* RowAt(int i) const { return static_cast<Row*>(GetAt(i)); }
    static const Row* RowOf(const CRowArray& rows, int i) { return static_cast<const Row*>(rows[size_t(i)]); }

    CBufferDataObject* CloneWorkingRow(char status) override {
        Row* row = new Row();
        row->CopyFrom(m_WorkingRow);
        if (status)
            row->m_cStatus = status;
        return row;
    }

    Set* m_pSet;
    Row m_WorkingRow;

protected:
    // Replays a change through CommitRowChange with undo off, in one
    // transaction: a copy of `toRemove` stamped 'd', then a copy of `toAdd`
    // stamped 'a'. Either may be null. On failure nothing of it stays.
    bool ReplayChange(const CBufferDataObject* toRemove, const CBufferDataObject* toAdd, QString* error) {
        if (!this->MayWriteRows(error))
            return false;
        const bool was = std::exchange(m_bReplayWrite, true);
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{m_bReplayWrite, was};
        return RunReplay(
            [&] {
                if (toRemove) {
                    Row gone;
                    gone.CopyFrom(*static_cast<const Row*>(toRemove));
                    gone.m_cStatus = CBufferDataObject::kDeleted;
                    if (!CommitRowChange(&gone, nullptr, error, QString(), true)) // the old row stays ours
                        return false;
                }
                if (toAdd) {
                    auto added = std::make_unique<Row>();
                    added->CopyFrom(*static_cast<const Row*>(toAdd));
                    added->m_cStatus = CBufferDataObject::kAdded;
                    if (!CommitRowChange(nullptr, added.get(), error, QString(), true))
                        return false;
                    added.release(); // a cached row now
                }
                return true;
            },
            error);
    }
};
