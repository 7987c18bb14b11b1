#pragma once
// Rows that hang on a record by part of its key (the gas summaries of a report
// date, the trips of a logging job) follow the record: a changed key re-keys
// them and a deleted record takes them along, in the transaction of the
// record's own write. The record form calls the hooks in this order:
//
//   Shown(key)            when a stored record is shown (OnRecordLoaded)
//   BeforeWrite(db, key)  before the record is written (ValidateRecord); opens
//                         the transaction when the key changed
//   AfterWrite(db)        after it was written (OnRecordSaved): moves the rows, commits
//   BeforeDelete / AfterDelete around a delete (CanDelete, OnRecordDeleted)
//   Abandon(db)           whenever a write may have failed before (next hook, close)
#include "forms/well_record_dialog.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class CDynaDatabase;

class CChildRows {
public:
    // `keyColumns` name the key in the parent and in every child table.
    CChildRows(QStringList childTables, QStringList keyColumns)
        : m_tables(std::move(childTables)), m_columns(std::move(keyColumns)) {}

    void Shown(const QVariantList& key) { m_shown = key; }
    void Forget() { m_shown.clear(); }
    bool BeforeWrite(CDynaDatabase& db, const QVariantList& key);
    bool AfterWrite(CDynaDatabase& db);
    bool BeforeDelete(CDynaDatabase& db);
    bool AfterDelete(CDynaDatabase& db);
    void Abandon(CDynaDatabase& db);

private:
    bool Run(CDynaDatabase& db, bool remove);

    QStringList m_tables;
    QStringList m_columns;
    QVariantList m_shown;   // the key of the stored record on show
    QVariantList m_pending; // the new key of a write under way
    bool m_own = false;     // a transaction of ours is open
};

// A well record dialog whose rows have children keyed by part of their key:
// the derived dialog names that key (ChildKey) and calls the base of the
// hooks it overrides too.
template <class Set>
class CParentRecordDialog : public CWellRecordDialog<Set> {
public:
    CParentRecordDialog(kv::DialogTemplate tmpl, CDynaDatabase* db, QString uwi, QWidget* parent,
                        QStringList childTables, QStringList keyColumns)
        : CWellRecordDialog<Set>(std::move(tmpl), db, std::move(uwi), parent),
          m_children(std::move(childTables), std::move(keyColumns)) {}
    ~CParentRecordDialog() override {
        if (this->m_pDatabase)
            m_children.Abandon(*this->m_pDatabase);
    }

    bool OnAddNew() override {
        m_children.Forget();
        return true;
    }
    bool OnRecordLoaded() override {
        m_children.Shown(ChildKey());
        return true;
    }
    bool ValidateRecord() override {
        if (!this->m_bQueryMode)
            m_children.BeforeWrite(*this->m_pSet->GetDatabase(), ChildKey());
        return true;
    }
    bool OnRecordSaved() override {
        m_children.AfterWrite(*this->m_pSet->GetDatabase());
        return true;
    }
    bool CanDelete() override {
        m_children.BeforeDelete(*this->m_pSet->GetDatabase());
        return true;
    }
    bool OnRecordDeleted() override {
        m_children.AfterDelete(*this->m_pSet->GetDatabase());
        return true;
    }

protected:
    // The key the children carry, as the current row holds it.
    virtual QVariantList ChildKey() = 0;

private:
    CChildRows m_children;
};
