#pragma once
// MDT runs own their pressure points and well tests own their periods: a
// renamed or deleted parent re-keys or deletes its children in the same
// transaction, so no child is left without its parent.
#include <QString>

class CDynaDatabase;

namespace kv::welldata {

struct WellTestKey {
    double runNo = 0;
    QString testNo;
    QString testType;
};

// How many children the parent has; -1 after a database error (reported).
int CountMdtPoints(CDynaDatabase& db, const QString& uwi, double runNo);
int CountTestPeriods(CDynaDatabase& db, const QString& uwi, const WellTestKey& key);
// The question shown before a parent with children is deleted.
QString DeleteParentQuestion(const QString& parent, int children, const QString& childName);

// One transaction each; false after a database error (reported, nothing changed).
bool RenameMdtRun(CDynaDatabase& db, const QString& uwi, double oldRun, double newRun);
bool DeleteMdtRun(CDynaDatabase& db, const QString& uwi, double runNo);
bool RenameWellTest(CDynaDatabase& db, const QString& uwi, const WellTestKey& oldKey, const WellTestKey& newKey);
bool DeleteWellTest(CDynaDatabase& db, const QString& uwi, const WellTestKey& key);

} // namespace kv::welldata
