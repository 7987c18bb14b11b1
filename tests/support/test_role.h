#pragma once
// A second user of a test database. On PostgreSQL a login role of its own,
// with the rights of its kind on the test's schema, connected on a second
// connection and dropped again afterwards; its password is made here and goes
// to the server only. On SQLite, which knows no users, a second connection to
// the same file under that user's name (the program's access list still
// applies: the schema owner there is a fixed name).
#include "support/test_database.h"

#include "common/well_read_door.h"
#include "platform/db_error.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace kvtest {

class TestRole {
public:
    enum class Kind {
        Member,   // reads and writes every table, as the README's users group does
        ReadOnly, // reads only
        Outside,  // no right at all on the schema
    };

    TestRole(TestDatabase& tdb, const QString& name, Kind kind) : tdb_(tdb) {
        if (!tdb.isPostgres()) {
            user_ = name.toUpper();
            db_ = tdb.openSecondConnection();
            // It reads as that user, as a connection opened under the name does.
            kv::SetReadLogin(db_.get(), user_);
            return;
        }
        user_ = QStringLiteral("kvt_%1_%2").arg(name.toLower()).arg(getpid());
        schema_ = tdb->selectTexts(QStringLiteral("SELECT current_schema()")).at(0).at(0);
        password_ = QString::number(QRandomGenerator::global()->generate64(), 36) + "Aa1";
        const QString& password = password_;
        tdb->execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(user_));
        tdb->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(user_, password));
        created_ = true;
        if (kind != Kind::Outside) {
            tdb->execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema_, user_));
            tdb->execute(QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA %2 TO %3")
                             .arg(kind == Kind::Member ? "SELECT, INSERT, UPDATE, DELETE" : "SELECT",
                                  schema_, user_));
            tdb->execute(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                             .arg(schema_, user_));
        }
        db_ = std::make_unique<CDynaDatabase>();
        db_->Open(testDsn(), user_, password);
        db_->execute(QStringLiteral("SET search_path TO %1, public").arg(schema_));
    }

    ~TestRole() {
        if (db_)
            db_->close();
        if (!created_)
            return;
        try {
            if (granted_)
                tdb_->execute(QStringLiteral("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = ?"), {grantee()});
            tdb_->execute(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(schema_, user_));
            tdb_->execute(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1 FROM %2").arg(schema_, user_));
            tdb_->execute(QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(schema_, user_));
            tdb_->execute(QStringLiteral("DROP ROLE %1").arg(user_));
        } catch (const kv::DbError& e) {
            ADD_FAILURE() << "dropping the role " << user_.toStdString() << ": " << e.text().toStdString();
        }
    }
    TestRole(const TestRole&) = delete;
    TestRole& operator=(const TestRole&) = delete;

    // Grants the well as the owner does (File > Access Registration). The
    // server holds the access list on PostgreSQL, so a colleague must be
    // granted a well to see its rows; SQLite has no logins to hold it for.
    void grantWell(const QString& uwi) {
        if (!created_)
            return;
        tdb_->execute(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)"),
                      {grantee(), uwi});
        granted_ = true;
    }

    CDynaDatabase& db() { return *db_; }
    // The user ID as typed in the Connect dialog.
    const QString& user() const { return user_; }
    // As the access list holds it.
    QString grantee() const { return user_.toUpper(); }
    // What the user types at Connect (empty on SQLite).
    const QString& password() const { return password_; }

private:
    TestDatabase& tdb_;
    std::unique_ptr<CDynaDatabase> db_;
    QString user_;
    QString schema_;
    QString password_;
    bool created_ = false;
    bool granted_ = false;
};

} // namespace kvtest
