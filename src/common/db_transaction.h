#pragma once
// One user action, one transaction: runs the work, commits, and on a database
// error rolls back and hands the error back to the caller to report.
#include "platform/db_error.h"

#include <functional>
#include <optional>

class CDynaDatabase;

namespace kv {

// Inside a transaction the caller already holds, the work joins it and an
// error is rethrown to that caller.
std::optional<DbError> RunInTransaction(CDynaDatabase& db, const std::function<void()>& work);

} // namespace kv
