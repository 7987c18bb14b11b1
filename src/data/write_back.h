#pragma once
// The write-back chain of every buffer edited on the log, written once:
// CommitChange (the write, then the undo action on the owner document),
// ApplyChange (the write, then the cache), WriteChange (one transaction on a
// second recordset of the buffer's table) and the undo / redo replay, which
// deletes one state and adds the other. A kind supplies its traits: its undo
// kind, the columns it writes, the filter that finds a stored row and how a
// row enters and leaves its cache.
//
// Failures are never reported as success: a database error rolls back and is
// shown once; an update or delete that finds no stored row rolls back, is
// shown once and reloads the buffer (someone else changed the table); a
// delete that reached the table but not the cache reloads and succeeds.
#include "data/buffer.h"
#include "platform/db_error.h"

#include <algorithm>
#include <memory>

QString WriteBackMissingRowText(const QString& title);

template <class Set, class Row>
class CWriteBackBuffer : public CTableBuffer<Set, Row> {
    using Base = CTableBuffer<Set, Row>;

public:
    using Base::Base;

    // Writes the change and records it for undo (unless noUndo). The new row
    // of an add or update becomes a cached row on success; the old row stays
    // the caller's.
    bool CommitChange(Row* oldRow, Row* newRow, QString* error, const QString& description,
                      bool noUndo = false, bool newGroup = true) {
        Row* oldCopy = nullptr;
        Row* newCopy = nullptr;
        if (!noUndo) {
            // The copies carry the status too: the replay reads it from them.
            if (oldRow) {
                oldCopy = (new Row())->CopyFrom(*oldRow);
                oldCopy->m_cStatus = oldRow->m_cStatus;
            }
            if (newRow) {
                newCopy = (new Row())->CopyFrom(*newRow);
                newCopy->m_cStatus = newRow->m_cStatus;
            }
        }
        const bool ok = ApplyChange(oldRow, newRow, error);
        if (ok && !noUndo) {
            AfterCommitCopies(oldRow, newRow, oldCopy, newCopy);
            this->RecordUndo(UndoKind(), description, oldCopy, newCopy, newGroup);
        } else {
            if (ok && !this->m_bReplayWrite && newRow)
                this->NoteRowRewritten(newRow);
            delete oldCopy;
            delete newCopy;
        }
        return ok;
    }

    bool CommitRowChange(CBufferDataObject* oldRow, CBufferDataObject* newRow, QString* error,
                         const QString& undoLabel, bool noUndo) override {
        return CommitChange(static_cast<Row*>(oldRow), static_cast<Row*>(newRow), error, undoLabel,
                            noUndo, true);
    }

    // The write, then the cache.
    bool ApplyChange(Row* oldRow, Row* newRow, QString* error) {
        this->m_dChangedTop = 0.0;
        this->m_dChangedBase = 0.0;
        const char status = ChangeStatus(oldRow, newRow);
        if (!HandlesStatus(status))
            return false;
        // The old row may be the cached row itself, which leaves the cache
        // (and is deleted) while the cache steps still read it: they read a copy.
        std::unique_ptr<Row> held;
        if (oldRow && this->m_pRows &&
            std::find(this->m_pRows->begin(), this->m_pRows->end(), oldRow) != this->m_pRows->end()) {
            held.reset((new Row())->CopyFrom(*oldRow));
            held->m_cStatus = oldRow->m_cStatus;
            oldRow = held.get();
        }
        if (!WriteChange(oldRow, newRow, error))
            return false;
        switch (status) {
        case CBufferDataObject::kAdded:
            return InsertCachedRow(newRow);
        case CBufferDataObject::kDeleted:
            // The table row is gone: a cache that cannot follow is reloaded.
            if (!RemoveCachedRow(oldRow))
                this->Reload();
            return true;
        default: // 'u'
            RemoveCachedRow(oldRow);
            return InsertCachedRow(newRow);
        }
    }

    // One transaction on a second recordset of the buffer's table, so that the
    // buffer's own recordset keeps its filter and position.
    bool WriteChange(Row* oldRow, Row* newRow, QString* error) {
        const char status = ChangeStatus(oldRow, newRow);
        if (!HandlesStatus(status))
            return false;
        if (!this->MayWriteRows(error))
            return false;
        CDynaDatabase* db = this->GetDatabase();
        bool missing = false;
        const bool ok = CBuffer::RunWriteTransaction(
            db,
            [&] {
                Set rs(db);
                if (!WriteRows(rs, status, oldRow, newRow)) {
                    missing = true;
                    throw kv::DbError(WriteBackMissingRowText(this->GetTitle(0)), QString());
                }
            },
            error);
        if (!ok && missing)
            this->Reload();
        return ok;
    }

    bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                    bool* refresh, bool flag) override {
        (void)refresh;
        (void)flag;
        switch (ChangeStatus(oldCopy, newCopy)) {
        case CBufferDataObject::kAdded:
            return this->ReplayChange(newCopy, nullptr, error);
        case CBufferDataObject::kDeleted:
            return this->ReplayChange(nullptr, oldCopy, error);
        case CBufferDataObject::kUpdated:
            return this->ReplayChange(newCopy, oldCopy, error);
        default:
            if (error)
                *error = UnknownStatusText(ChangeStatus(oldCopy, newCopy));
            return false;
        }
    }

    bool RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                    bool* refresh, bool flag) override {
        (void)refresh;
        (void)flag;
        switch (ChangeStatus(oldCopy, newCopy)) {
        case CBufferDataObject::kAdded:
            return this->ReplayChange(nullptr, newCopy, error);
        case CBufferDataObject::kDeleted:
            return this->ReplayChange(oldCopy, nullptr, error);
        case CBufferDataObject::kUpdated:
            return this->ReplayChange(oldCopy, newCopy, error);
        default:
            if (error)
                *error = UnknownStatusText(ChangeStatus(oldCopy, newCopy));
            return false;
        }
    }

    // Every column of the stored rows the row's filter finds (long binaries aside),
    // the rows in a fixed order: the database returns them in any (PostgreSQL in
    // the order they were last written).
    QString StoredRowPrint(const CBufferDataObject* row) override {
        if (!row || !this->GetDatabase())
            return {};
        QStringList rows;
        try {
            Set rs(this->GetDatabase());
            rs.m_filter = StoredRowFilter(*static_cast<const Row*>(row));
            rs.Open(CDynaRecordset::snapshot);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QString one;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    one += rs.fieldValueText(i) + QChar(0x1f);
                rows << one;
            }
            rs.Close();
        } catch (const kv::DbError&) {
            return {}; // the replay meets the same error and reports it
        }
        rows.sort();
        return QLatin1Char('=') + rows.join(QChar(0x1e)) + (rows.isEmpty() ? QString() : QString(QChar(0x1e)));
    }

    QString StoredRowKey(const CBufferDataObject* row) override {
        return row ? StoredRowFilter(*static_cast<const Row*>(row)) : QString();
    }

    // The cache: a new row object enters in key order (the buffer owns it),
    // a stored row's cached twin leaves. Kinds with their own rules override.
    virtual bool InsertCachedRow(Row* row) {
        if (!row)
            return true;
        this->InsertRowByDepth(row);
        return true;
    }
    virtual bool RemoveCachedRow(Row* row) {
        if (!row)
            return true;
        for (int i = 0; i < this->GetCount(); ++i) {
            if (SameStoredRow(*this->RowAt(i), *row)) {
                this->RemoveAt(i);
                return true;
            }
        }
        return false;
    }

protected:
    // The kind's bit of the well cache's reload mask.
    virtual int UndoKind() const = 0;
    // The statuses this kind writes ('a', 'd', 'u' unless told otherwise).
    virtual bool HandlesStatus(char status) const {
        return status == CBufferDataObject::kAdded || status == CBufferDataObject::kDeleted ||
               status == CBufferDataObject::kUpdated;
    }
    // The filter that finds the stored twin of a row (built with the quoting helpers).
    virtual QString StoredRowFilter(const Row& row) const = 0;
    // Fills the bound members of the recordset from a row (adding: a new record).
    virtual void FillColumns(Set& rs, Row& row, bool adding) = 0;
    // Whether a cached row is the twin of a given row.
    virtual bool SameStoredRow(const Row& cached, const Row& row) const = 0;
    // A kind whose write assigns values to the row (new IDs) passes them to the undo copies.
    virtual void AfterCommitCopies(Row* oldRow, Row* newRow, Row* oldCopy, Row* newCopy) {
        (void)oldRow;
        (void)newRow;
        (void)oldCopy;
        (void)newCopy;
    }

    // Inside the open transaction; false when the row to update or delete is
    // not stored. Throws kv::DbError. The default writes one row through the
    // recordset: "UWI = ''" selects none for an add.
    virtual bool WriteRows(Set& rs, char status, Row* oldRow, Row* newRow) {
        if (status == CBufferDataObject::kAdded) {
            rs.m_filter = QStringLiteral("UWI = ''");
            rs.Open(CDynaRecordset::snapshot);
            rs.AddNew();
            rs.SetFieldNull(nullptr, false);
            FillColumns(rs, *newRow, true);
            rs.Update();
            rs.Close();
            return true;
        }
        rs.m_filter = StoredRowFilter(*oldRow);
        rs.Open(CDynaRecordset::snapshot);
        if (rs.IsBOF() && rs.IsEOF()) {
            rs.Close();
            return false;
        }
        if (status == CBufferDataObject::kDeleted) {
            rs.Delete();
        } else {
            rs.Edit();
            FillColumns(rs, *newRow, false);
            rs.Update();
        }
        rs.Close();
        return true;
    }

    // Puts a row object after cached row i (at the front when i is negative).
    void PlaceRowAfter(int i, Row* row) {
        if (!this->m_pRows)
            this->m_pRows = new CRowArray();
        const size_t pos = std::min(this->m_pRows->size(), size_t(i < 0 ? 0 : i + 1));
        this->m_pRows->insert(this->m_pRows->begin() + std::ptrdiff_t(pos), row);
    }

    // Widens the loaded extent to take in a depth and the changed range by a span.
    void WidenLoaded(double depth) {
        if (depth < this->m_dLoadedTop)
            this->m_dLoadedTop = depth;
        if (depth > this->m_dLoadedBase)
            this->m_dLoadedBase = depth;
    }
    void WidenChanged(double top, double base) {
        if (this->m_dChangedTop == this->m_dChangedBase) {
            this->m_dChangedTop = top;
            this->m_dChangedBase = base;
        } else {
            this->m_dChangedTop = std::min(this->m_dChangedTop, top);
            this->m_dChangedBase = std::max(this->m_dChangedBase, base);
        }
    }
};
