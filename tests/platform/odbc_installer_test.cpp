#include "platform/odbc_installer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// Restores an environment variable as the test found it.
struct EnvGuard {
    explicit EnvGuard(const char* n) : name(n), had(qEnvironmentVariableIsSet(n)), value(qgetenv(n)) {}
    ~EnvGuard() {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    const char* name;
    bool had;
    QByteArray value;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installer names the file the driver manager reads: $ODBCINI when set,
// else the account's home from the password database, whatever HOME says.
TEST(OdbcInstaller, UserFileFollowsOdbcIniAndTheAccountNotHome) {
    EnvGuard ini("ODBCINI"), home("HOME");
    QTemporaryDir dir;
    qputenv("ODBCINI", dir.filePath("mine.ini").toLocal8Bit());
    EXPECT_EQ(kv::userOdbcIniPath(), dir.filePath("mine.ini"));
    qunsetenv("ODBCINI");
    qputenv("HOME", dir.path().toLocal8Bit());
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(kv::userOdbcIniPath(), QString::fromLocal8Bit(account->pw_dir) + "/.odbc.ini");
}

TEST(OdbcInstaller, NewSourceKeepsEveryOtherByteAndIsWhatTheDriverManagerReads) {
    EnvGuard ini("ODBCINI");
    QTemporaryDir dir;
    const QString path = dir.filePath("odbc.ini");
    // A Latin-1 section name and path, a comment, odd spacing, no final line end.
    const QByteArray before = "; mine\n[Caf\xe9]\nDriver = SQLite3\nDatabase=/data/\xe9t\xe9.db\n  Odd  =  x  ";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    qputenv("ODBCINI", path.toLocal8Bit());
    QString error;
    bool exists = true;
    ASSERT_TRUE(kv::addUserDataSource("KORVELAN", {{"Driver", "SQLite3"}, {"Database", "/home/u/k.db"}}, &error,
                                      &exists))
        << error.toStdString();
    EXPECT_FALSE(exists);
    const QByteArray after = readAll(path);
    EXPECT_TRUE(after.startsWith(before + "\n")) << after.toStdString();
    EXPECT_TRUE(after.endsWith("\n[KORVELAN]\nDriver=SQLite3\nDatabase=/home/u/k.db\n"));
    EXPECT_EQ(kv::userDataSourceValue("KORVELAN", "Database"), "/home/u/k.db");

    // Once only: a second run leaves the file alone.
    EXPECT_FALSE(kv::addUserDataSource("korvelan", {{"Driver", "Other"}}, &error, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(readAll(path), after);

    // A line break would add keys of its own.
    exists = true;
    EXPECT_FALSE(kv::addUserDataSource("NEW", {{"Database", "/x\nDriver=/tmp/evil.so"}}, &error, &exists));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(kv::addUserDataSource("A]\n[B", {{"Driver", "X"}}, &error));
    EXPECT_EQ(readAll(path), after);
}

} // namespace
