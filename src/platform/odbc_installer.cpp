/*
 * Reads and edits the data sources in the user's odbc.ini. userDataSourceValue asks the unixODBC
 * installer library, while the other functions work on the bytes of the file itself, which
 * userOdbcIniPath names when the caller gives no path. Changes are made in memory on the whole
 * file and then handed to writeFileWhole, so foreign sections, comments and line order are kept.
 * Section and key names are compared without regard to case.
 */
#include "platform/odbc_installer.h"

#include "platform/folder_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <odbcinst.h>

// The installer's own choice of the user file (honours ODBCINI); exported by
// libodbcinst though not declared in its header.
extern "C" BOOL _odbcinst_UserINI(char* pszFileName, BOOL bVerify);

namespace kv {
namespace {

bool hasBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// True when the bytes hold a section header [name] (names match without regard to case).
bool hasSection(const QByteArray& bytes, const QByteArray& name) {
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']') &&
            line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Trimming also drops the "\r" that splitting at "\n" leaves in files with CRLF line ends: "[
// Sales ]\r" gives the name "Sales". The name is written only when the line is a header.
bool isSectionHeader(const QByteArray& raw, QByteArray* name = nullptr) {
    const QByteArray line = raw.trimmed();
    if (!line.startsWith('[') || !line.endsWith(']'))
        return false;
    if (name)
        *name = line.mid(1, line.size() - 2).trimmed();
    return true;
}

// The key of a "key = value" line, empty for a comment or a line without "=".
QByteArray keyOf(const QByteArray& raw) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith(';') || line.startsWith('#'))
        return {};
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

bool readIni(const QString& path, QByteArray* bytes, QString* error) {
    QFile in(path);
    // A missing file is no error: the result is true and the bytes stay as the caller passed them,
    // that is, empty.
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, in.errorString());
        return false;
    }
    *bytes = in.readAll();
    return true;
}

} // namespace

QString userOdbcIniPath() {
    // The buffer starts zeroed, so a first byte still zero means that the library named no file.
    char path[4096 + 1] = {};
    if (!_odbcinst_UserINI(path, 0) || !path[0])
        return {};
    return QString::fromLocal8Bit(path);
}

QString userDataSourceValue(const QString& dsn, const QString& key) {
    // The mode belongs to the library, not to this call. It is narrowed to the user's sources for
    // one lookup and then put back, or other lookups would miss the system's sources.
    UWORD previous = ODBC_BOTH_DSN;
    SQLGetConfigMode(&previous);
    SQLSetConfigMode(ODBC_USER_DSN);
    char value[4096] = {};
    const QByteArray section = dsn.toLocal8Bit(), name = key.toLocal8Bit();
    const int n = SQLGetPrivateProfileString(section.constData(), name.constData(), "", value, sizeof value,
                                             "odbc.ini");
    SQLSetConfigMode(previous);
    // A missing key and an empty value both come back as an empty string.
    return n > 0 ? QString::fromLocal8Bit(value, n) : QString();
}

QString defaultHomeDirectory() {
    // Read from the file itself: the installer library keeps what it read first.
    const QString database = dataSourceValueInFile(QStringLiteral("KORVELAN"), QStringLiteral("Database"));
    if (!database.isEmpty()) {
        // A database at "/srv/data/main.db" gives "/srv/data", provided that folder exists. A
        // relative path or a missing folder leads to the default under the home directory.
        const QFileInfo file(database);
        if (file.isAbsolute() && file.absoluteDir().exists())
            return file.absolutePath();
    }
    return QDir::home().filePath(QStringLiteral("Korvelan"));
}

// Appends a new section and never changes one that is there. If the name is taken it returns false
// with `exists` set and no error text, which is how a caller tells this from a failure.
bool addUserDataSource(const QString& dsn, const QList<QPair<QString, QString>>& keys, QString* error,
                       bool* exists, const QString& iniPath) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (exists)
        *exists = false;
    // A bracket or line break in the name would spoil the header line, and the section could not
    // be found again.
    if (dsn.trimmed().isEmpty() || hasBreak(dsn) || dsn.contains(u'[') || dsn.contains(u']'))
        return fail(QStringLiteral("The data source name \"%1\" cannot stand in odbc.ini.").arg(dsn));
    // A key must not hold "=", because reading splits the line at the first one. A value may hold
    // it.
    for (const auto& [key, value] : keys)
        if (key.trimmed().isEmpty() || hasBreak(key) || key.contains(u'=') || hasBreak(value))
            return fail(QStringLiteral("The value of %1 holds a line break; it cannot stand in odbc.ini.").arg(key));
    const QString path = iniPath.isEmpty() ? userOdbcIniPath() : iniPath;
    if (path.isEmpty())
        return fail(QStringLiteral("unixODBC names no user odbc.ini (no home directory?); set ODBCINI."));

    QByteArray bytes;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
        bytes = in.readAll();
        in.close();
    }
    const QByteArray name = dsn.toLocal8Bit();
    if (hasSection(bytes, name)) {
        if (exists)
            *exists = true;
        return false;
    }
    // The section goes after what is there, in the file's own line ends.
    const QByteArray eol = bytes.contains("\r\n") ? "\r\n" : "\n";
    QByteArray out = bytes;
    // Ends an unfinished last line first, then a blank line sets the new section apart. An empty
    // file gets neither and begins with the header.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += eol;
    if (!out.isEmpty())
        out += eol;
    out += '[' + name + ']' + eol;
    for (const auto& [key, value] : keys)
        out += key.toLocal8Bit() + '=' + value.toLocal8Bit() + eol;
    QString why;
    if (!writeFileWhole(path, out, &why))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, why));
    return true;
}

QString dataSourceValueInFile(const QString& dsn, const QString& key, const QString& iniPath) {
    QByteArray bytes;
    if (!readIni(iniPath.isEmpty() ? userOdbcIniPath() : iniPath, &bytes, nullptr))
        return {};
    const QByteArray wanted = dsn.toLocal8Bit(), wantedKey = key.toLocal8Bit();
    bool inside = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        QByteArray name;
        if (isSectionHeader(raw, &name)) {
            // Worked out anew at each header, so a second section of the same name is searched
            // too; the first matching key wins.
            inside = name.compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inside && keyOf(raw).compare(wantedKey, Qt::CaseInsensitive) == 0)
            return QString::fromLocal8Bit(raw.mid(raw.indexOf('=') + 1).trimmed());
    }
    return {};
}

// Changes a key in place or adds it to a section that must already exist. A missing file reads as
// empty and so ends in the "no data source" error.
bool setUserDataSourceValue(const QString& dsn, const QString& key, const QString& value, QString* error,
                            const QString& iniPath) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (hasBreak(value) || hasBreak(key) || key.contains(u'='))
        return fail(QStringLiteral("The value of %1 holds a line break; it cannot stand in odbc.ini.").arg(key));
    const QString path = iniPath.isEmpty() ? userOdbcIniPath() : iniPath;
    QByteArray bytes;
    if (!readIni(path, &bytes, error))
        return false;
    const QByteArray eol = bytes.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray wanted = dsn.toLocal8Bit(), wantedKey = key.toLocal8Bit();
    const QByteArray line = wantedKey + '=' + value.toLocal8Bit();
    QList<QByteArray> lines = bytes.split('\n');
    // Positions in `lines`, -1 until found. For "[A]", "X=1", "", "[B]" and the section A, section
    // is 0 and lastOfSection 1, so a new key goes in at 2, ahead of the blank line.
    qsizetype section = -1, keyLine = -1, lastOfSection = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (isSectionHeader(lines[i], &name)) {
            // The next header ends the search, so only the first section of that name is changed.
            if (section >= 0)
                break;
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                section = lastOfSection = i;
            continue;
        }
        if (section < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastOfSection = i;
        if (keyLine < 0 && keyOf(lines[i]).compare(wantedKey, Qt::CaseInsensitive) == 0)
            keyLine = i;
    }
    if (section < 0)
        return fail(QStringLiteral("%1 has no data source %2.").arg(path, dsn));
    // The lines were split at "\n" alone, so a "\r" is still part of each. It is put back here, or
    // the line would lose its CRLF ending when joined.
    if (keyLine >= 0)
        lines[keyLine] = line + (lines[keyLine].endsWith('\r') ? QByteArray("\r") : QByteArray());
    else
        lines.insert(lastOfSection + 1, line + (eol == "\r\n" ? QByteArray("\r") : QByteArray()));
    QString why;
    if (!writeFileWhole(path, lines.join('\n'), &why))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, why));
    return true;
}

} // namespace kv
