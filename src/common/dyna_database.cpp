#include "common/dyna_database.h"

#include "common/well_write_guard.h"

#include "common/db_settings.h"
#include "common/message_box.h"
#include "platform/interaction.h"

CDynaDatabase::CDynaDatabase() = default;
CDynaDatabase::~CDynaDatabase() = default;

bool CDynaDatabase::Open(const QString& dsn, const QString& user, const QString& password,
                         bool useCursorLib) {
    (void)useCursorLib; // the drivers scroll by themselves
    open(dsn, user, password);
    return true;
}

bool CDynaDatabase::TryExecuteSQL(const QString& sql, bool quiet) {
    try {
        execute(sql);
        return true;
    } catch (const kv::DbError& e) {
        if (!quiet)
            TaskModalMessageBox(nullptr, e.text() + QLatin1Char('\n') + e.stateNativeOrigin(),
                                QString(), kv::mb::Ok);
        return false;
    }
}

bool CDynaDatabase::BeginTrans() {
    if (!canTransact() || inTransaction())
        return false;
    beginTransaction();
    return true;
}

bool CDynaDatabase::CommitTrans() {
    if (!inTransaction())
        return false;
    commit();
    return true;
}

bool CDynaDatabase::Rollback() {
    if (!inTransaction())
        return false;
    rollback();
    return true;
}

CDataSource::CDataSource() : lister_(std::make_unique<kv::DataSourceLister>()) {}
CDataSource::~CDataSource() = default;

static QString entryText(const kv::DataSourceEntry& e) {
    return e.name + QStringLiteral(" (") + e.driver + QLatin1Char(')');
}

bool CDataSource::GetFirstDataSource(QString& entry) {
    kv::DataSourceEntry e;
    if (!lister_ || !lister_->first(e))
        return false;
    entry = entryText(e);
    return true;
}

bool CDataSource::GetNextDataSource(QString& entry) {
    kv::DataSourceEntry e;
    if (!lister_ || !lister_->next(e))
        return false;
    entry = entryText(e);
    return true;
}

QString DialectFromDataSourceEntry(const QString& entry) {
    const QString upper = entry.toUpper();
    if (upper.contains(QLatin1String("SYBASE")))
        return QString::fromLatin1(kDialectSybase);
    if (upper.contains(QLatin1String("ORACLE")))
        return QString::fromLatin1(kDialectOracle);
    return QString::fromLatin1(kDialectJet);
}

QString DataSourceNameFromEntry(const QString& entry) {
    const qsizetype paren = entry.indexOf(QLatin1Char('('));
    if (paren < 0)
        return {};
    // The text before "(" less its last character, the blank of " (".
    return entry.left(paren > 0 ? paren - 1 : 0);
}

bool DynasetSettingFor(const QString& dialect) {
    const QString def = dialect == QLatin1String(kDialectJet) ? QStringLiteral("y") : QStringLiteral("n");
    return DbProfileString(QStringLiteral("General"), QStringLiteral("Dynaset"), def) ==
           QLatin1String("y");
}

bool CursorLibSettingFor(const QString& dialect) {
    const QString def = dialect == QLatin1String(kDialectOracle) ? QStringLiteral("y") : QStringLiteral("n");
    return DbProfileString(QStringLiteral("General"), QStringLiteral("CursorLib"), def) ==
           QLatin1String("y");
}

bool DataSourceNeedsPassword(const QString& entry) {
    const qsizetype paren = entry.indexOf(QLatin1Char('('));
    const QString driver = paren < 0 ? QString() : entry.mid(paren);
    // An entry without a driver (a damaged odbc.ini) goes to the driver
    // manager, whose answer names the fault.
    if (driver.trimmed() == QLatin1String("()"))
        return false;
    return !driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive);
}

void CDynaDatabase::RequireWells(const QStringList& uwis) {
    for (const QString& uwi : uwis) {
        if (uwi.isEmpty())
            continue;
        const bool cached = inTransaction() && m_allowedSerial == transactionSerial();
        if (cached && m_allowedWells.contains(uwi))
            continue;
        RequireWellWrite(this, uwi);
        if (!inTransaction())
            continue;
        if (!cached) {
            m_allowedWells.clear();
            m_allowedSerial = transactionSerial();
        }
        m_allowedWells << uwi;
    }
}

void CDynaDatabase::beforeWrite(const QString& sql, const QVariantList& params) {
    if (HasWellWriteGuard())
        RequireWells(WellsOfStatement(sql, params));
}

void CDynaDatabase::beforeRowWrite(const QStringList& keyValues) {
    if (HasWellWriteGuard())
        RequireWells(keyValues);
}
