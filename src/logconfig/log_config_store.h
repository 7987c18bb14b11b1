#pragma once
// Statements on the rows that make up a log's look: configurations, tracks,
// layers and their display rows. A configuration, track or layer owns the rows
// below it by key, so deleting or renaming one must carry its children (and
// the ACTIVE_TRACK_ID / ACTIVE_LAYER_ID pointing at it) along, or they are left
// orphaned, block later copies of the same names, or vanish from the log.
//
// Every key text goes into SQL through kv::sqlQuote. The functions throw
// kv::DbError; callers run them inside one transaction (LogConfigTransaction).
#include <QString>

#include <functional>

class CDynaDatabase;

namespace kv::logconfig {

// "PRJ_ID = '<log>'" and the longer filters of the key chain.
QString ConfigFilter(const QString& prjId);
QString TrackFilter(const QString& prjId, const QString& configId);
QString LayerFilter(const QString& prjId, const QString& configId, const QString& trackId);
// One row of each table by its whole key.
QString OneTrackFilter(const QString& prjId, const QString& configId, const QString& trackId);
QString OneLayerFilter(const QString& prjId, const QString& configId, const QString& trackId,
                       const QString& layerId);

// Deletes the row with every child row (tracks, layers, display rows) and
// clears the parent's reference to it.
void DeleteConfiguration(CDynaDatabase& db, const QString& prjId, const QString& configId);
void DeleteTrack(CDynaDatabase& db, const QString& prjId, const QString& configId,
                 const QString& trackId);
void DeleteLayer(CDynaDatabase& db, const QString& prjId, const QString& configId,
                 const QString& trackId, const QString& layerId);
// The same without the row itself (a form deletes it through its recordset).
void DeleteConfigurationChildren(CDynaDatabase& db, const QString& prjId, const QString& configId);
void DeleteTrackChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId);
void DeleteLayerChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId, const QString& layerId);

// Moves the child rows (and the parent's reference) of a renamed row to the new
// ID. The renamed row itself is written by the caller. Nothing for an
// unchanged name (compared as the database does, without letter case).
void RenameConfigurationChildren(CDynaDatabase& db, const QString& prjId, const QString& oldId,
                                 const QString& newId);
void RenameTrackChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& oldId, const QString& newId);
void RenameLayerChildren(CDynaDatabase& db, const QString& prjId, const QString& configId,
                         const QString& trackId, const QString& oldId, const QString& newId);

// Runs `work` in one transaction on the connection: commits when it returns,
// rolls back and rethrows when it throws. Inside a transaction already open
// (the caller's), it joins it and leaves commit and rollback to that caller.
void InTransaction(CDynaDatabase& db, const std::function<void()>& work);

// As InTransaction, but a database error is shown (the driver's text in a box
// with an empty caption) and gives false.
bool TryInTransaction(CDynaDatabase& db, const std::function<void()>& work);

} // namespace kv::logconfig
