#pragma once
// AppendCopyOf of the log-structure tables: a new row on `self` copied from the
// source's current row, for the caller to key and save.
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/table_def.h"

#include <cstring>
#include <initializer_list>

namespace tabledef {

// A closed source is opened as a snapshot and must then have a current row; an
// open one is copied from its members as they stand. Columns in `skip` stay
// null in the new row. No row to copy: nothing added, true. A database error is
// shown (driver text, empty caption), the half-made row dropped, false.
template <class T> bool AppendCopy(T& self, T& source, std::initializer_list<const char*> skip) {
    try {
        if (!source.IsOpen()) {
            if (!source.Open(CDynaRecordset::snapshot))
                return true;
            if (source.IsBOF() || source.IsEOF())
                return true;
        }
        self.AddNew();
        for (const ColumnDef<T>& c : T::Def().columns) {
            bool skipped = false;
            for (const char* s : skip)
                skipped = skipped || std::strcmp(s, c.name) == 0;
            if (skipped)
                continue;
            if (c.text)
                self.*c.text = source.*c.text;
            else if (c.number)
                self.*c.number = source.*c.number;
            else if (c.timestamp)
                self.*c.timestamp = source.*c.timestamp;
            else if (c.binary)
                self.*c.binary = source.*c.binary;
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        if (self.IsAdding())
            self.CancelUpdate();
        return false;
    }
    return true;
}

} // namespace tabledef
