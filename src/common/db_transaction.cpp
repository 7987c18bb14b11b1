#include "common/db_transaction.h"

#include "common/dyna_database.h"

namespace kv {

std::optional<DbError> RunInTransaction(CDynaDatabase& db, const std::function<void()>& work) {
    if (db.inTransaction()) {
        work();
        return std::nullopt;
    }
    try {
        db.beginTransaction();
        work();
        db.commit();
        return std::nullopt;
    } catch (const DbError& e) {
        if (db.inTransaction()) {
            try {
                db.rollback();
            } catch (const DbError&) {
                // The first error is the one the user needs to read.
            }
        }
        return e;
    }
}

} // namespace kv
