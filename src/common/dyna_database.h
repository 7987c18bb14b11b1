#pragma once
// The program's single connection, the data-source enumerator, and the rules
// that read the SQL dialect off a data-source entry.
#include "platform/db_connection.h"

#include <QString>

#include <memory>

// Dialect names, as stored in "Database Server" of "Data Transfer Parameters".
inline constexpr const char* kDialectJet = "MICROSOFT JET";
inline constexpr const char* kDialectOracle = "ORACLE";
inline constexpr const char* kDialectSybase = "SYBASE";
inline constexpr const char* kDialectWatcom = "WATCOM";

class CDynaDatabase : public kv::DbConnection {
public:
    CDynaDatabase();
    ~CDynaDatabase() override;

    // Every table recordset opened through this connection opens as a dynaset.
    bool m_useDynaset = true;
    // "MICROSOFT JET", "ORACLE" or "SYBASE"; set by the Connect command.
    QString m_dialect;

    // Connects to a data source. User and password are separate arguments (never
    // a connect string); nothing keeps the password. `useCursorLib` is accepted
    // for the dialect's setting: unixODBC has no cursor library, the drivers
    // scroll themselves. Throws kv::DbError; returns true when connected.
    virtual bool Open(const QString& dsn, const QString& user, const QString& password,
                      bool useCursorLib = false);
    void Close() { close(); }
    bool IsOpen() const { return isOpen(); }
    void SetLoginTimeout(int seconds) { setLoginTimeout(seconds); }

    // Executes directly; throws kv::DbError.
    void ExecuteSQL(const QString& sql) { execute(sql); }
    // Executes; a database error becomes false and, unless quiet, a message box
    // (empty caption, OK) with the driver's text, a line break and the state line.
    virtual bool TryExecuteSQL(const QString& sql, bool quiet);

    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();

    // Every change to the rows of a well asks the well-write guard first
    // (well_write_guard.h); within one transaction a well is asked once. A
    // row of a log's layout asks for the log's primary well.
    void beforeWrite(const QString& sql, const QVariantList& params) override;
    void beforeRowWrite(const QString& table, const QString& column, const QStringList& keyValues) override;
    PreparedWrite preparedWrite(const QString& sql) const override;
    QStringList rowWriteKeys(const QString& table) const override;

private:
    void RequireWells(const QStringList& uwis);
    // The primary wells of the logs of these names that are stored.
    QStringList WellsOfLogs(const QStringList& logs);
    // Whether the values of `column` of `table` name wells (else logs).
    static bool NamesWells(const QString& table, const QString& column);
    unsigned m_allowedSerial = 0;
    QStringList m_allowedWells; // in the transaction m_allowedSerial
};

// Lists data sources as "name (driver)" entries, the form the Connect dialog
// shows and parses back.
class CDataSource : public CDynaDatabase {
public:
    CDataSource();
    ~CDataSource() override;
    // False at the end of the list, leaving `entry` as it was. Throws kv::DbError.
    bool GetFirstDataSource(QString& entry);
    bool GetNextDataSource(QString& entry);

private:
    std::unique_ptr<kv::DataSourceLister> lister_;
};

// "SYBASE" when the entry in capitals holds SYBASE, else "ORACLE" when it holds
// ORACLE, else "MICROSOFT JET".
QString DialectFromDataSourceEntry(const QString& entry);
// The data-source name of an entry "name (driver)": the text before " (";
// empty when the entry has no "(".
QString DataSourceNameFromEntry(const QString& entry);
// Whether the data source asks for a password: the embedded SQLite database
// has none to check, so the Connect dialog lets it connect with an empty one;
// nor does an entry without a driver name, so the driver manager's answer is shown.
bool DataSourceNeedsPassword(const QString& entry);
// Connection options that follow the dialect, from section "General":
// "Dynaset" (default "y" under MICROSOFT JET, else "n") and "CursorLib"
// (default "y" under ORACLE, else "n").
bool DynasetSettingFor(const QString& dialect);
bool CursorLibSettingFor(const QString& dialect);
