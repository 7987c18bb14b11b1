/*
 * Counts, renames and deletes records kept as a parent table with a child table: KV_MDT_RUN with
 * KV_MDT, and KV_WELL_FORMATION_TEST with KV_WELL_TEST_PERIOD. Queries go through count() and
 * changes through run(), which hold the error handling, so the public functions only supply SQL
 * and parameters. None of them asks the user; a caller can count the children, show the text of
 * DeleteParentQuestion and then delete.
 */
#include "layers/welldata/parent_rows.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "layers/welldata/welldata_common.h"
#include "platform/sql_text.h"

namespace kv::welldata {

namespace {
int count(CDynaDatabase& db, const QString& sql, const QVariantList& params) {
    try {
        const auto rows = db.selectTexts(sql, params);
        return rows.empty() ? 0 : int(parseNumber(rows.front().value(0)).value_or(0));
    } catch (const DbError& e) {
        ReportDbError(e, QString());
        // -1 keeps a failed query apart from a parent without children, which gives 0.
        return -1;
    }
}
bool run(CDynaDatabase& db, const std::function<void()>& work) {
    const auto error = RunInTransaction(db, work);
    if (error)
        ReportDbError(*error, QString());
    return !error;
}
// Appended straight after a table name or SET list, hence the leading space. The bound values must
// end with well, run, test number and test type in this order.
const QString kTestKey = QStringLiteral(" WHERE UWI = ? AND RUN_NO = ? AND TEST_NO = ? AND TEST_TYPE = ?");
} // namespace

int CountMdtPoints(CDynaDatabase& db, const QString& uwi, double runNo) {
    return count(db, QStringLiteral("SELECT COUNT(*) FROM KV_MDT WHERE UWI = ? AND RUN_NO = ?"), {uwi, runNo});
}

int CountTestPeriods(CDynaDatabase& db, const QString& uwi, const WellTestKey& k) {
    return count(db, QStringLiteral("SELECT COUNT(*) FROM KV_WELL_TEST_PERIOD") + kTestKey,
                 {uwi, k.runNo, k.testNo, k.testType});
}

QString DeleteParentQuestion(const QString& parent, int children, const QString& childName) {
    QString text = QStringLiteral("Delete ") + parent + QLatin1Char('?');
    // Both 0 and the -1 of a failed count leave the sentence about children out.
    if (children > 0)
        text += QStringLiteral("\n\n") + QString::number(children) + QLatin1Char(' ') + childName +
                QStringLiteral(" of it will be deleted too.");
    return text;
}

bool RenameMdtRun(CDynaDatabase& db, const QString& uwi, double oldRun, double newRun) {
    return run(db, [&] {
        db.execute(QStringLiteral("UPDATE KV_MDT_RUN SET RUN_NO = ? WHERE UWI = ? AND RUN_NO = ?"), {newRun, uwi, oldRun});
        db.execute(QStringLiteral("UPDATE KV_MDT SET RUN_NO = ? WHERE UWI = ? AND RUN_NO = ?"), {newRun, uwi, oldRun});
    });
}

bool DeleteMdtRun(CDynaDatabase& db, const QString& uwi, double runNo) {
    return run(db, [&] {
        // Children go first, so no point is without its run even between the two statements.
        db.execute(QStringLiteral("DELETE FROM KV_MDT WHERE UWI = ? AND RUN_NO = ?"), {uwi, runNo});
        db.execute(QStringLiteral("DELETE FROM KV_MDT_RUN WHERE UWI = ? AND RUN_NO = ?"), {uwi, runNo});
    });
}

bool RenameWellTest(CDynaDatabase& db, const QString& uwi, const WellTestKey& o, const WellTestKey& n) {
    return run(db, [&] {
        // One list serves both updates: the first three values fill SET, the last four fill
        // kTestKey.
        const QVariantList params{n.runNo, n.testNo, n.testType, uwi, o.runNo, o.testNo, o.testType};
        db.execute(QStringLiteral("UPDATE KV_WELL_FORMATION_TEST SET RUN_NO = ?, TEST_NO = ?, TEST_TYPE = ?") + kTestKey,
                   params);
        db.execute(QStringLiteral("UPDATE KV_WELL_TEST_PERIOD SET RUN_NO = ?, TEST_NO = ?, TEST_TYPE = ?") + kTestKey,
                   params);
    });
}

bool DeleteWellTest(CDynaDatabase& db, const QString& uwi, const WellTestKey& k) {
    return run(db, [&] {
        const QVariantList params{uwi, k.runNo, k.testNo, k.testType};
        db.execute(QStringLiteral("DELETE FROM KV_WELL_TEST_PERIOD") + kTestKey, params);
        db.execute(QStringLiteral("DELETE FROM KV_WELL_FORMATION_TEST") + kTestKey, params);
    });
}

} // namespace kv::welldata
