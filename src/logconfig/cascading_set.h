#pragma once
// A table set whose rename carries the row's children along: an Update that
// changes the key runs `onRename(oldId, newId)` in the same transaction, so a
// renamed configuration, track or layer keeps what hangs below it.
#include "common/dyna_database.h"
#include "logconfig/log_config_store.h"

#include <functional>

namespace kv::logconfig {

template <class Base>
class CCascadingSet : public Base {
public:
    using Base::Base;

    // The key as stored, set by the form whenever a row is loaded.
    QString m_strStoredId;
    std::function<void(CDynaDatabase& db, const QString& oldId, const QString& newId)> onRename;

    bool Update() override {
        CDynaDatabase* db = this->GetDatabase();
        const QString oldId = m_strStoredId;
        const QString newId = this->m_ID;
        if (!db || !onRename || !this->IsEditing() || oldId.isEmpty() || oldId == newId)
            return Base::Update();
        bool result = false;
        InTransaction(*db, [&] {
            result = Base::Update();
            onRename(*db, oldId, newId);
        });
        m_strStoredId = newId;
        return result;
    }
};

} // namespace kv::logconfig

namespace kv::logconfig {

// A record form's delete with the row's children: Begin (from CanDelete)
// opens the transaction and removes the children, the form's recordset
// deletes the row, Commit (from OnRecordDeleted) ends it; Abandon rolls back a
// delete the recordset refused.
class PendingDelete {
public:
    // False (after showing the driver's text) when the children could not go.
    bool Begin(CDynaDatabase* db, const std::function<void(CDynaDatabase&)>& children);
    void Commit();
    void Abandon();

private:
    CDynaDatabase* db_ = nullptr;
    bool own_ = false;
};

} // namespace kv::logconfig
