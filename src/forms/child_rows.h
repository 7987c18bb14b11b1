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
