/*
 * Pins down how kv::IniFile reads and changes a settings file, often down to the byte, and covers
 * the Windows-1252 conversion and the profile. The fixture reads and writes the raw file without
 * going through IniFile, so a test can lay down odd bytes, act through the store and compare what
 * is left on disk. Those direct writes also play the part of another program changing the file
 * between two reads, which the store has to notice.
 */
#include "platform/cp1252.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory, so the file is missing until put or a first
// successful write makes it.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("KORVELAN32.INI"); }
    // Replaces the whole file, since WriteOnly truncates. The bytes are on disk when this returns,
    // because the QFile closes as it goes out of scope. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both give an empty array, so this cannot tell them apart.
    QByteArray get() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    kv::IniFile ini(path());
    EXPECT_EQ(ini.readString("General", "Home Directory", "C:\\KORVELAN"), "C:\\KORVELAN");
    EXPECT_TRUE(ini.readString("General", "Home Directory").isEmpty());
    EXPECT_EQ(ini.readInt("Dialog positions", "10349x", 10), 10);
    ASSERT_TRUE(ini.writeString("General", "Dynaset", "y"));
    EXPECT_EQ(get(), "[General]\r\nDynaset=y\r\n");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
    kv::IniFile ini(path());
    ASSERT_TRUE(ini.writeString("GENERAL", "Show Status Bar", "Y"));
    EXPECT_EQ(ini.readString("General", "show status bar"), "Y");
    ASSERT_TRUE(ini.writeString("general", "SHOW STATUS BAR", "n"));
    EXPECT_EQ(ini.readString("General", "Show Status Bar"), "n");
    // One section, one key: the key keeps the spelling it was first written with.
    EXPECT_EQ(get(), "[GENERAL]\r\nShow Status Bar=n\r\n");
}

TEST_F(IniFileTest, KeysWithBlanksAndPercentAndGeneralAreOrdinary) {
    kv::IniFile ini(path());
    ASSERT_TRUE(ini.writeString("General", "% Lith 3", "SS"));
    ASSERT_TRUE(ini.writeString("General", "% Grade EDGE TYPE", "2"));
    ASSERT_TRUE(ini.writeString("Quillane Print Settings", "Core %d", "x"));
    EXPECT_EQ(ini.readString("General", "% Lith 3"), "SS");
    EXPECT_EQ(ini.readInt("General", "% Grade EDGE TYPE", 0), 2);
    EXPECT_EQ(ini.readString("Quillane Print Settings", "Core %d"), "x");
    // A new section is set off from the one before it by a blank line, and percent signs are
    // stored as they are.
    EXPECT_EQ(get(), "[General]\r\n% Lith 3=SS\r\n% Grade EDGE TYPE=2\r\n\r\n"
                     "[Quillane Print Settings]\r\nCore %d=x\r\n");
}

TEST_F(IniFileTest, NullValueRemovesKeyAndNullKeyRemovesSection) {
    put("[Data Transfer Parameters]\nDSN=KORVELAN\nUWI=100\n\n[General]\nFirstRun=0\n");
    kv::IniFile ini(path());
    ASSERT_TRUE(ini.writeString("data transfer parameters", "uwi", QString()));
    EXPECT_EQ(ini.readString("Data Transfer Parameters", "UWI", "none"), "none");
    EXPECT_EQ(ini.readString("Data Transfer Parameters", "DSN"), "KORVELAN");
    // An empty, non-null value is a value.
    ASSERT_TRUE(ini.writeString("Data Transfer Parameters", "Project", ""));
    EXPECT_EQ(ini.readString("Data Transfer Parameters", "Project", "none"), "");
    // A null key drops the header, the keys left under it and the blank line that followed, so the
    // file then starts at [General].
    ASSERT_TRUE(ini.writeString("Data Transfer Parameters", QString(), QString()));
    EXPECT_EQ(ini.readString("Data Transfer Parameters", "DSN", "gone"), "gone");
    EXPECT_EQ(get(), "[General]\nFirstRun=0\n");
    // Removing what is not there leaves the file alone.
    EXPECT_TRUE(ini.writeString("Nothing", QString(), QString()));
    EXPECT_TRUE(ini.writeString("General", "Nothing", QString()));
    EXPECT_EQ(get(), "[General]\nFirstRun=0\n");
}

TEST_F(IniFileTest, ExistingFileRoundTripsCommentsOrderAndOddLines) {
    const QByteArray original =
        "; Korvelan settings\r\n"
        "stray line before any section\r\n"
        "[General]\r\n"
        "  Home Directory = C:\\KORVELAN  \r\n"
        "; the next line has no equals sign\r\n"
        "just some words\r\n"
        "=no key\r\n"
        "[broken header\r\n"
        "Dynaset=n\r\n"
        "\r\n"
        "[Dialog positions]\r\n"
        "10349x=120\r\n"
        "last line without end";
    put(original);
    kv::IniFile ini(path());
    // Blanks around the key and the value are ignored in reading, yet the line keeps them on disk,
    // as the byte comparison below shows.
    EXPECT_EQ(ini.readString("General", "Home Directory"), "C:\\KORVELAN");
    // A header without its bracket is no header: its keys stay in General.
    EXPECT_EQ(ini.readString("General", "Dynaset"), "n");
    EXPECT_EQ(ini.readString("General", "just some words", "d"), "d");
    EXPECT_EQ(ini.readString("General", "", "d"), "d");
    EXPECT_EQ(ini.readString("broken header", "Dynaset", "d"), "d");

    // A write that changes nothing else keeps every other byte.
    ASSERT_TRUE(ini.writeInt("Dialog positions", "10349x", 120));
    EXPECT_EQ(get(), original);

    ASSERT_TRUE(ini.writeString("General", "Dynaset", "y"));
    ASSERT_TRUE(ini.writeString("General", "CursorLib", "n"));
    QByteArray expected = original;
    // A new key goes after the last key line of its section, not at the section's end: CursorLib
    // lands before the blank line that precedes [Dialog positions].
    expected.replace("Dynaset=n\r\n", "Dynaset=y\r\nCursorLib=n\r\n");
    EXPECT_EQ(get(), expected);

    ASSERT_TRUE(ini.writeInt("Dialog positions", "10349y", 80));
    // The same rule puts 10349y ahead of the stray last line, which still has no line end
    // afterwards.
    expected.replace("10349x=120\r\n", "10349x=120\r\n10349y=80\r\n");
    EXPECT_EQ(get().toStdString(), expected.toStdString());
}

TEST_F(IniFileTest, ReadsFirstOfDuplicatesAndStripsMatchingQuotes) {
    put("[A]\nk=first\nk=second\nq=\"quoted value\"\nh='half\n[a]\nk=third\nz=in second a\n");
    kv::IniFile ini(path());
    EXPECT_EQ(ini.readString("a", "K"), "first");
    EXPECT_EQ(ini.readString("A", "q"), "quoted value");
    // A quote without its partner belongs to the value and stays.
    EXPECT_EQ(ini.readString("A", "h"), "'half");
    EXPECT_EQ(ini.readString("A", "z"), "in second a");
    // Removal takes every copy, so the default comes back.
    ASSERT_TRUE(ini.writeString("A", "k", QString()));
    // Three copies of k stood in two sections that differ in case; had one been left, its value
    // would come back instead of d.
    EXPECT_EQ(ini.readString("A", "k", "d"), "d");
}

TEST_F(IniFileTest, IntegersReadLikeThePlatform) {
    put("[S]\na=42\nb= -20 \nc=12abc\nd=abc\ne=\nf=+7\ng=99999999999\nh=-99999999999\n");
    kv::IniFile ini(path());
    struct Case { const char* key; int expected; };
    // The default of 5 comes back only for a missing key or an empty value. Text that starts with
    // no number gives 0, 12abc gives its leading 12, and numbers out of range stop at the limits
    // of int.
    const Case cases[] = {{"a", 42}, {"b", -20}, {"c", 12}, {"d", 0}, {"e", 5}, {"f", 7},
                          {"g", INT_MAX}, {"h", INT_MIN}, {"missing", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.readInt("S", c.key, 5), c.expected) << c.key;
}

TEST_F(IniFileTest, RefusesLineBreaksAndKeepsFileOnFailure) {
    put("[General]\nA=1\n");
    kv::IniFile ini(path());
    // Written as it is, this value would read back as a new section with a key of its own, so the
    // whole write is refused.
    EXPECT_FALSE(ini.writeString("General", "B", "x\n[Other]\nC=2"));
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_FALSE(ini.writeString("General", "", "x"));
    EXPECT_EQ(get(), "[General]\nA=1\n");

    // The parent folder does not exist, so the write has to fail and leave an error text.
    kv::IniFile nowhere(dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(nowhere.writeString("General", "A", "1"));
    EXPECT_FALSE(nowhere.lastError().isEmpty());
}

TEST_F(IniFileTest, TextIsWindows1252OnDisk) {
    kv::IniFile ini(path());
    ASSERT_TRUE(ini.writeString("General", QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("5 \u20ac \u2013 \u00bd")));
    // Each character takes one byte: the euro sign is 0x80, the en dash 0x96 and the half 0xBD.
    EXPECT_EQ(get(), QByteArray("[General]\r\nCaf\xe9=5 \x80 \x96 \xbd\r\n"));
    // Matching without regard to case covers accented letters too, not just ASCII.
    EXPECT_EQ(ini.readString("general", QString::fromUtf8("CAF\u00c9")), QString::fromUtf8("5 \u20ac \u2013 \u00bd"));
}

TEST_F(IniFileTest, ArbitraryBytesNeverBreakTheStore) {
    // Files made of the characters that matter to the syntax, in random order.
    const char alphabet[] = "[]=; \t\r\naAbB\x80\xff\"'";
    // A fixed seed makes every run build the same files, so the round number printed on failure is
    // enough to find the bytes again.
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int size = int(next() % 200);
        for (int i = 0; i < size; ++i)
            bytes.append(alphabet[next() % (sizeof alphabet - 1)]);
        put(bytes);
        kv::IniFile ini(path());
        ini.readString("a", "b");
        ini.readInt("A", "B", 1);
        // Removing what is not there keeps every byte.
        ASSERT_TRUE(ini.writeString("zz", QString(), QString()));
        ASSERT_EQ(get(), bytes) << round;
        ASSERT_TRUE(ini.writeString("a", "b", "value"));
        ASSERT_EQ(ini.readString("A", "B"), "value") << round;
        // The random bytes may hold several copies of the key in either case, and all of them must
        // go for the default to return.
        ASSERT_TRUE(ini.writeString("a", "b", QString()));
        ASSERT_EQ(ini.readString("a", "b", "gone"), "gone") << round;
    }
}

TEST(Cp1252, EveryByteRoundTripsAndForeignCharactersAreReplaced) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = kv::fromCp1252(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    // Windows-1252 assigns no character to 0x81; mapping it to the code point of the same number
    // lets all 256 bytes survive the round trip.
    EXPECT_EQ(text[0x81], QChar(0x0081));
    EXPECT_EQ(kv::toCp1252(text), all);
    EXPECT_TRUE(kv::fitsCp1252(text));
    EXPECT_EQ(kv::toCp1252(QString::fromUtf8("a\u4e2db")), "a?b");
    EXPECT_FALSE(kv::fitsCp1252(QString::fromUtf8("\u4e2d")));
}

TEST(Profile, PointsAtTheGivenFileAndDefaultsBesideTheExecutable) {
    QTemporaryDir dir;
    const QString file = dir.filePath("KORVELAN32.INI");
    kv::setProfilePath(file);
    EXPECT_EQ(kv::profile().path(), file);
    ASSERT_TRUE(kv::profile().writeString("General", "Home Directory", dir.path()));
    EXPECT_EQ(kv::profile().readString("GENERAL", "home directory"), dir.path());
    // An empty path brings back the default one, and keeps the profile from pointing into the
    // temporary directory after it is deleted.
    kv::setProfilePath(QString());
    EXPECT_TRUE(kv::profile().path().endsWith("/KORVELAN32.INI"));
    EXPECT_EQ(kv::profile().path(), kv::defaultProfilePath());
}

} // namespace

namespace {

// One parse serves every read; a change on disk (another program, another
// store on the same file) is seen at the next read.
TEST_F(IniFileTest, ReadsAgainOnlyWhatChangedOnDisk) {
    put("[General]\r\nDynaset=y\r\n");
    kv::IniFile ini(path());
    kv::IniFile other(path());
    EXPECT_EQ(ini.readString("General", "Dynaset"), "y");
    // The same size, written by someone else.
    put("[General]\r\nDynaset=n\r\n");
    // Both contents are 22 bytes long, so comparing sizes alone would still answer y.
    EXPECT_EQ(ini.readString("General", "Dynaset"), "n");
    ASSERT_TRUE(other.writeString("General", "CursorLib", "y"));
    EXPECT_EQ(ini.readString("General", "CursorLib"), "y");
    ASSERT_TRUE(ini.writeString("General", "Dynaset", "y"));
    EXPECT_EQ(other.readString("General", "Dynaset"), "y");
    QFile::remove(path());
    // With the file gone the values read earlier must not be served any more.
    EXPECT_EQ(ini.readString("General", "Dynaset", "gone"), "gone");
    // Duplicate sections count as one; the first key of a name wins.
    put("[A]\nk=1\n[B]\nk=2\n[a]\nk=3\nj=4\n");
    EXPECT_EQ(ini.readString("a", "K"), "1");
    // j stands only in the second [a], after [B], so the lookup must go on past the first section
    // of that name.
    EXPECT_EQ(ini.readString("A", "j"), "4");
    ASSERT_TRUE(ini.writeString("A", "j", QString()));
    EXPECT_EQ(ini.readString("A", "j", "none"), "none");
    EXPECT_EQ(ini.readString("B", "k"), "2");
}

// A settings file of many lines or one long line reads like any other (its
// speed is bench/settings_read_bench's: 200,000 lines, a 10 MB line).
TEST_F(IniFileTest, HugeFilesReadCorrectly) {
    QByteArray big = "[General]\r\nHome Directory=/data\r\n[Noise]\r\n";
    for (int i = 0; i < 20000; ++i)
        big += "Key" + QByteArray::number(i) + "=v\r\n";
    big += "[Last]\r\nX=1\r\n" + QByteArray(1024 * 1024, 'a') + "\r\n";
    put(big);
    kv::IniFile ini(path());
    for (int i = 0; i < 443; ++i)
        ASSERT_EQ(ini.readString("General", "Home Directory"), "/data");
    EXPECT_EQ(ini.readString("Noise", "key19999"), "v");
    EXPECT_EQ(ini.readInt("Last", "X", 0), 1);
    ASSERT_TRUE(ini.writeString("Last", "Y", "2"));
    EXPECT_EQ(ini.readString("Last", "Y"), "2");
    // The file grows by exactly the five bytes of the new line, so the noise keys and the megabyte
    // line without an equals sign are kept.
    EXPECT_EQ(get().size(), big.size() + qsizetype(strlen("Y=2\r\n")));
}

} // namespace

// Writing a key's own value again leaves the file alone: start-up writes many
// keys as they are, and each write of a large file would rewrite all of it.
TEST_F(IniFileTest, AnUnchangedValueIsNotWrittenAgain) {
    put("[General]\r\nMRU1=V  LOG\r\nDynaset=y\r\n");
    kv::IniFile ini(path());
    ASSERT_TRUE(ini.writeString("general", "mru1", "V  LOG"));
    // The file was not replaced: a marker appended by hand is still there.
    {
        // The inner block closes the file, so the marker is on disk before the next write.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("; mine\r\n");
    }
    ASSERT_TRUE(ini.writeString("General", "Dynaset", "y"));
    EXPECT_TRUE(get().endsWith("; mine\r\n"));
    ASSERT_TRUE(ini.writeString("General", "Dynaset", "n"));
    // A real change starts from what is on disk now, so the marker added behind the store's back
    // survives.
    EXPECT_EQ(get(), "[General]\r\nMRU1=V  LOG\r\nDynaset=n\r\n; mine\r\n");
    // A key spelt otherwise on disk keeps its spelling; a new value is written.
    ASSERT_TRUE(ini.writeString("GENERAL", "DYNASET", "n"));
    EXPECT_EQ(ini.readString("General", "Dynaset"), "n");
}
