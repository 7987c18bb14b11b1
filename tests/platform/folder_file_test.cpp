/*
 * Checks that a file name stays inside its folder, and that paths stored in Windows form find the
 * real folders whatever their case. Real folders in a temporary directory back the second test, so
 * case is matched against the disk.
 */
#include "platform/folder_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FolderFile, SingleNamesOnly) {
    const struct { const char* name; bool ok; } cases[] = {
        {"symbol.dic", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"a\\b", false}, {"C:x", false}, {"x\ny", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::isSingleFileName(QString::fromUtf8(c.name)), c.ok) << c.name;
    EXPECT_TRUE(kv::fileInFolder(QStringLiteral("/tmp"), QStringLiteral("../etc/passwd")).isEmpty());
}

TEST(FolderFile, StoredWindowsPathsMapOntoExistingFoldersWhateverTheCase) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Korvelan/Symbol")));
    QFile f(tmp.path() + QStringLiteral("/Korvelan/Symbol/Sand.WMF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // Gives a real path the stored form: /tmp/x becomes C:\tmp\x\KORVELAN\symbol, which must map
    // back to /tmp/x/Korvelan/Symbol.
    QString windows = tmp.path();
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString mapped = kv::mapStoredPath(QStringLiteral("C:") + windows + QStringLiteral("\\KORVELAN\\symbol"));
    EXPECT_EQ(mapped, tmp.path() + QStringLiteral("/Korvelan/Symbol"));
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(kv::fileInFolder(mapped, QStringLiteral("sand.wmf")), mapped + QStringLiteral("/Sand.WMF"));
    // A part that does not exist yet is kept as written.
    EXPECT_EQ(kv::mapStoredPath(tmp.path() + QStringLiteral("/korvelan/New")),
              tmp.path() + QStringLiteral("/Korvelan/New"));
    EXPECT_TRUE(kv::mapStoredPath(QStringLiteral("  ")).isEmpty());
}

} // namespace
