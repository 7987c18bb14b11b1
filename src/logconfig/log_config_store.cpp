/*
 * Builds the WHERE clauses for a project's configurations, tracks, layers and display rows, and
 * deletes or renames what depends on one of them. The narrower filters extend the wider ones, so a
 * statement stays within its own project and parents. The delete and rename functions open no
 * transaction; a caller that needs all or nothing wraps them in InTransaction or TryInTransaction.
 * PendingDelete serves a delete whose last step happens elsewhere: Begin removes the children,
 * then Commit or Abandon ends it.
 */
#include "logconfig/log_config_store.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"

namespace kv::logconfig {

namespace {

QString q(const QString& text) {
    return kv::sqlQuote(text);
}

} // namespace

// Matches all configurations of the project; callers add an ID condition to reach one of them.
QString ConfigFilter(const QString& prjId) {
    return QStringLiteral("PRJ_ID = ") + q(prjId);
}

QString TrackFilter(const QString& prjId, const QString& configId) {
    return ConfigFilter(prjId) + QStringLiteral(" AND LOG_CONFIG_ID = ") + q(configId);
}

// Picks the rows under a track by TRACK_ID, in the layer and display tables. OneTrackFilter
// instead matches the track's own row, where the same name is in ID.
QString LayerFilter(const QString& prjId, const QString& configId, const QString& trackId) {
    return TrackFilter(prjId, configId) + QStringLiteral(" AND TRACK_ID = ") + q(trackId);
}

QString OneTrackFilter(const QString& prjId, const QString& configId, const QString& trackId) {
    return TrackFilter(prjId, configId) + QStringLiteral(" AND ID = ") + q(trackId);
}

QString OneLayerFilter(const QString& prjId, const QString& configId, const QString& trackId,
                       const QString& layerId) {
    return LayerFilter(prjId, configId, trackId) + QStringLiteral(" AND ID = ") + q(layerId);
}

// One filter serves the three tables because tracks, layers and display rows all carry
// LOG_CONFIG_ID. The deepest level goes first, and the configuration row is left to the caller.
void DeleteConfigurationChildren(CDynaDatabase& db, const QString& prjId, const QString& configId) {
    const QString children = TrackFilter(prjId, configId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LAYER_DISPLAY WHERE ") + children);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE ") + children);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_TRACK WHERE ") + children);
}

void DeleteConfiguration(CDynaDatabase& db, const QString& prjId, const QString& configId) {
    DeleteConfigurationChildren(db, prjId, configId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_CONFIGURATION WHERE ") + ConfigFilter(prjId) +
                  QStringLiteral(" AND ID = ") + q(configId));
}

void DeleteTrackChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId) {
    const QString children = LayerFilter(prjId, configId, trackId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LAYER_DISPLAY WHERE ") + children);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE ") + children);
    // The configuration may name this track as its active one. The last condition clears the
    // reference only then: deleting T2 while T1 is active changes nothing here.
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET ACTIVE_TRACK_ID = NULL WHERE ") +
                  ConfigFilter(prjId) + QStringLiteral(" AND ID = ") + q(configId) +
                  QStringLiteral(" AND ACTIVE_TRACK_ID = ") + q(trackId));
}

void DeleteTrack(CDynaDatabase& db, const QString& prjId, const QString& configId,
                 const QString& trackId) {
    DeleteTrackChildren(db, prjId, configId, trackId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_TRACK WHERE ") +
                  OneTrackFilter(prjId, configId, trackId));
}

void DeleteLayerChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId, const QString& layerId) {
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LAYER_DISPLAY WHERE ") +
                  OneLayerFilter(prjId, configId, trackId, layerId));
    // Without this the track could go on naming a deleted layer as its active one.
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = NULL WHERE ") +
                  OneTrackFilter(prjId, configId, trackId) + QStringLiteral(" AND ACTIVE_LAYER_ID = ") +
                  q(layerId));
}

void DeleteLayer(CDynaDatabase& db, const QString& prjId, const QString& configId,
                 const QString& trackId, const QString& layerId) {
    DeleteLayerChildren(db, prjId, configId, trackId, layerId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE ") +
                  OneLayerFilter(prjId, configId, trackId, layerId));
}

void RenameConfigurationChildren(CDynaDatabase& db, const QString& prjId, const QString& oldId,
                                 const QString& newId) {
    // An unchanged name needs no work, and with an empty old one there is no earlier name whose
    // children could be moved.
    if (oldId == newId || oldId.isEmpty())
        return;
    const QString set = QStringLiteral(" SET LOG_CONFIG_ID = ") + q(newId) + QStringLiteral(" WHERE ");
    const QString where = TrackFilter(prjId, oldId);
    for (const char* table : {"KV_LAYER_DISPLAY", "KV_LOG_LAYER", "KV_LOG_TRACK"})
        db.ExecuteSQL(QStringLiteral("UPDATE ") + QLatin1String(table) + set + where);
}

void RenameTrackChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& oldId, const QString& newId) {
    if (oldId == newId || oldId.isEmpty())
        return;
    const QString set = QStringLiteral(" SET TRACK_ID = ") + q(newId) + QStringLiteral(" WHERE ");
    const QString where = LayerFilter(prjId, configId, oldId);
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LAYER_DISPLAY") + set + where);
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_LAYER") + set + where);
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET ACTIVE_TRACK_ID = ") + q(newId) +
                  QStringLiteral(" WHERE ") + ConfigFilter(prjId) + QStringLiteral(" AND ID = ") +
                  q(configId) + QStringLiteral(" AND ACTIVE_TRACK_ID = ") + q(oldId));
}

void RenameLayerChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId, const QString& oldId, const QString& newId) {
    if (oldId == newId || oldId.isEmpty())
        return;
    // Display rows hold the layer's name in ID, so that column itself is set. The KV_LOG_LAYER row
    // is not touched; renaming it is up to the caller.
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET ID = ") + q(newId) +
                  QStringLiteral(" WHERE ") + OneLayerFilter(prjId, configId, trackId, oldId));
    db.ExecuteSQL(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = ") + q(newId) +
                  QStringLiteral(" WHERE ") + OneTrackFilter(prjId, configId, trackId) +
                  QStringLiteral(" AND ACTIVE_LAYER_ID = ") + q(oldId));
}

void InTransaction(CDynaDatabase& db, const std::function<void()>& work) {
    // False means this call does not own a transaction: it then neither commits nor rolls back,
    // and an exception passes on for the caller to handle.
    const bool own = db.BeginTrans();
    try {
        work();
    } catch (...) {
        if (own)
            db.Rollback();
        throw;
    }
    if (own)
        db.CommitTrans();
}

// InTransaction has already rolled back its own transaction when the message appears, so none of
// its locks wait on the user. Exceptions other than kv::DbError pass through.
bool TryInTransaction(CDynaDatabase& db, const std::function<void()>& work) {
    try {
        InTransaction(db, work);
        return true;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
}

} // namespace kv::logconfig

#include "logconfig/cascading_set.h"

namespace kv::logconfig {

bool PendingDelete::Begin(CDynaDatabase* db, const std::function<void(CDynaDatabase&)>& children) {
    // db_ and own_ can track just one delete, so one left over from an earlier Begin is rolled
    // back first.
    Abandon();
    if (!db)
        return true;
    // Both members are set before the statements run, so that Abandon in the handler can undo
    // those that succeeded.
    db_ = db;
    own_ = db->BeginTrans();
    try {
        children(*db);
    } catch (const kv::DbError& e) {
        Abandon();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
    return true;
}

// Ends the transaction only if Begin opened it. Clearing db_ makes a following Abandon do nothing.
void PendingDelete::Commit() {
    if (db_ && own_)
        db_->CommitTrans();
    db_ = nullptr;
    own_ = false;
}

void PendingDelete::Abandon() {
    // The inTransaction check covers a transaction that has already ended on the connection, which
    // leaves nothing to roll back.
    if (db_ && own_ && db_->inTransaction())
        db_->Rollback();
    db_ = nullptr;
    own_ = false;
}

} // namespace kv::logconfig
