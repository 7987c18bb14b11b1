/*
 * Keeps child rows in step with their parent record by sending one parameterised UPDATE or DELETE
 * per child table. The Before hooks open a transaction, and the After hooks run the statements
 * through Run and commit; m_own tells the After hook whether there is anything to run. On an error
 * Run rolls back through Abandon and then shows the message.
 */
#include "forms/child_rows.h"

#include "common/dyna_database.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

void CChildRows::Abandon(CDynaDatabase& db) {
    if (!m_own)
        return;
    m_own = false;
    m_pending.clear();
    if (db.inTransaction()) {
        try {
            db.rollback();
        } catch (const kv::DbError&) {
        }
    }
}

bool CChildRows::BeforeWrite(CDynaDatabase& db, const QVariantList& key) {
    Abandon(db);
    m_pending = key;
    if (m_shown.isEmpty() || key == m_shown || db.inTransaction())
        return true;
    db.beginTransaction();
    m_own = true;
    return true;
}

bool CChildRows::AfterWrite(CDynaDatabase& db) {
    // Copied first because Run empties m_pending whether it succeeds or fails. After a failure
    // m_shown keeps the old key, which the rolled back rows still carry.
    const QVariantList written = m_pending;
    const bool ok = !m_own || Run(db, false);
    m_pending.clear();
    if (ok)
        m_shown = written;
    return ok;
}

bool CChildRows::BeforeDelete(CDynaDatabase& db) {
    Abandon(db);
    if (m_shown.isEmpty() || db.inTransaction())
        return true;
    db.beginTransaction();
    m_own = true;
    return true;
}

bool CChildRows::AfterDelete(CDynaDatabase& db) {
    if (!m_own)
        return true;
    const bool ok = Run(db, true);
    m_shown.clear();
    return ok;
}

bool CChildRows::Run(CDynaDatabase& db, bool remove) {
    try {
        for (const QString& table : m_tables) {
            QStringList where;
            for (const QString& c : m_columns)
                where << c + QStringLiteral(" = ?");
            QString sql;
            QVariantList values;
            if (remove) {
                sql = QStringLiteral("DELETE FROM ") + table;
            } else {
                QStringList set;
                for (const QString& c : m_columns)
                    set << c + QStringLiteral(" = ?");
                sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", "));
                values = m_pending;
            }
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            // The new key fills the SET markers and the old key the WHERE markers: for columns A
            // and B the values are new A, new B, old A, old B. A delete has no new values and
            // binds the old key alone.
            db.execute(sql, values + m_shown);
        }
        db.commit();
        m_own = false;
        m_pending.clear();
        return true;
    } catch (const kv::DbError& e) {
        // The record's own write goes back with its rows.
        Abandon(db);
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
}
