/*
 * Maps the program's open types and option bits onto the platform recordset's before opening it.
 */
#include "common/dyna_recordset.h"

CDynaRecordset::CDynaRecordset(CDynaDatabase* database) : kv::DbRecordset(database) {}
CDynaRecordset::~CDynaRecordset() = default;

CDynaDatabase* CDynaRecordset::GetDatabase() const {
    // The unchecked cast relies on the constructor, which takes only a CDynaDatabase.
    return static_cast<CDynaDatabase*>(connection());
}

bool CDynaRecordset::Open(int openType, const QString& sql, unsigned options) {
    using Type = kv::DbRecordset::OpenType;
    // Stays for snapshot and for unlisted values such as 2.
    Type type = Type::Snapshot;
    if (openType == dynaset)
        type = Type::Dynaset;
    else if (openType == forwardOnly)
        type = Type::ForwardOnly;
    unsigned opts = (options & readOnly) ? unsigned(kv::DbRecordset::ReadOnly)
                                         : unsigned(kv::DbRecordset::NoOptions);
    return open(type, sql, opts);
}
