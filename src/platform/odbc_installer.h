#pragma once
// User data sources through unixODBC's installer library (odbcinst): the file
// it names is the one the driver manager reads ($ODBCINI when set, else
// .odbc.ini in the account's home directory from the password database, which
// is not always $HOME: sudo -E, containers, a changed HOME).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv {

// The user odbc.ini the driver manager reads, as the installer names it.
QString userOdbcIniPath();

// The value of a key of a user data source as the installer reads it (what the
// driver manager will use); empty when the source or the key is missing.
QString userDataSourceValue(const QString& dsn, const QString& key);

// The home directory the set-up made: the folder of the database file of the
// embedded data source KORVELAN when that folder exists, else ~/Korvelan.
QString defaultHomeDirectory();

// Appends the section [dsn] with `keys` to the user odbc.ini (`iniPath`; the
// installer's file when empty). Every byte already in the file stays as it
// was: other sources' names and paths in any encoding, comments, spacing. A
// section of that name already there is left alone: false with `exists` set.
// Names and values holding a line break or a bracket in a name are refused.
// False with `error` on a refusal or a file error.
bool addUserDataSource(const QString& dsn, const QList<QPair<QString, QString>>& keys, QString* error,
                       bool* exists = nullptr, const QString& iniPath = QString());

// The value of `key` in section [dsn] of the odbc.ini `iniPath` (the
// installer's file when empty), read from the file itself; empty when the
// section or the key is missing.
QString dataSourceValueInFile(const QString& dsn, const QString& key, const QString& iniPath = QString());

// Sets `key` of the existing section [dsn] to `value` in that file, changing
// only that one line (or adding it at the section's end). False with `error`
// when the section is missing, the value holds a line break, or the file
// cannot be read or written.
bool setUserDataSourceValue(const QString& dsn, const QString& key, const QString& value, QString* error,
                            const QString& iniPath = QString());

} // namespace kv
