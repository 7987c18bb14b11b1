/*
 * Checks a record counter kept inside a fixed-layout file, then the helpers for directions, well
 * identifiers, depth lists and curves. The fixture writes the file into a temporary folder, lets
 * NextRecordIdIn or NextRecordId advance it, and compares the whole file byte for byte afterwards.
 * The folder lookup depends on process-wide settings, so the test that changes them also puts them
 * back.
 */
#include "common/record_id.h"
#include "common/well_text.h"
#include "common/xy_binary.h"
#include "platform/profile.h"
#include "print_qstring.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <unistd.h>

namespace {

class RecordIdTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("license.sys"); }
    // A failed ASSERT leaves only this helper, not the calling test. The file is closed, and so
    // flushed, when f goes out of scope, before the code under test opens it.
    void put(const QByteArray& bytes) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    QByteArray get() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds the 40 bytes the reader expects: 10 of header, the 6-character prefix ABCDEF, 14
    // counter digits and 10 of trailer. The id is the prefix followed by the new counter, 20
    // characters in all.
    static QByteArray counterFile(const QByteArray& counter) {
        return "HEAD012345ABCDEF" + counter + "TAIL6789\r\n";
    }
};

TEST_F(RecordIdTest, IncrementsTheCounterAndKeepsTheOtherBytes) {
    put(counterFile("00000000000041"));
    QString id, error;
    ASSERT_TRUE(NextRecordIdIn(dir.path(), id, &error)) << error.toStdString();
    EXPECT_EQ(id, "ABCDEF00000000000042");
    EXPECT_EQ(get(), counterFile("00000000000042"));
    ASSERT_TRUE(NextRecordIdIn(dir.path(), id, &error));
    EXPECT_EQ(id, "ABCDEF00000000000043");
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"license.sys"});
}

TEST_F(RecordIdTest, DamagedOrExhaustedFilesAreRefusedAndLeftAsTheyWere) {
    struct Case { QByteArray contents; const char* reason; };
    // The blank-padded counter has the right length but is still refused: all 14 places must be
    // digits. The last case has no successor, since adding one would need a fifteenth digit and
    // break the layout.
    const Case cases[] = {
        {counterFile("00000000000041").left(39), "holds 39 bytes instead of 40"},
        {QByteArray(), "holds 0 bytes instead of 40"},
        {counterFile("0000000000004x"), "is not a number"},
        {counterFile("  000000000041"), "is not a number"},
        {counterFile("99999999999999"), "reached 99999999999999"},
    };
    for (const Case& c : cases) {
        put(c.contents);
        // The marker shows that a refused call leaves the caller's id alone.
        QString id = "unchanged", error;
        EXPECT_FALSE(NextRecordIdIn(dir.path(), id, &error)) << c.reason;
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(id, "unchanged");
        EXPECT_EQ(get(), c.contents);
    }
    QString id, error;
    EXPECT_FALSE(NextRecordIdIn(dir.filePath("missing"), id, &error));
    EXPECT_TRUE(error.contains("cannot be opened")) << error.toStdString();
}

TEST_F(RecordIdTest, FolderThatTakesNoNewFileIsUpdatedInPlace) {
    // Root may write into a folder whatever its mode, so the refusal this test needs would not
    // happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    put(counterFile("00000000000041"));
    // Without write permission on the folder no file can be created beside the counter, yet the
    // counter file itself can still be written.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString id, error;
    const bool ok = NextRecordIdIn(dir.path(), id, &error);
    // Restored before the assertion, which may leave the test, so that the temporary folder can
    // still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(id, "ABCDEF00000000000042");
    EXPECT_EQ(get(), counterFile("00000000000042"));
}

TEST_F(RecordIdTest, ConcurrentIncrementsLoseNoCount) {
    put(counterFile("00000000000000"));
    constexpr int kThreads = 8, kEach = 40;
    // Sized before the threads start, and each thread appends only to its own list, so the test
    // needs no lock of its own.
    std::vector<std::vector<QString>> ids(kThreads);
    std::vector<std::thread> threads;
    const QString folder = dir.path();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                QString id;
                if (NextRecordIdIn(folder, id, nullptr))
                    ids[t].push_back(id);
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<QString> all;
    for (const auto& v : ids)
        all.insert(v.begin(), v.end());
    // 8 threads times 40 calls make 320 ids. The set folds duplicates and failed calls add
    // nothing, so either would bring the size below 320; the file must end at 00000000000320.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
    EXPECT_EQ(get(), counterFile(QByteArray::number(kThreads * kEach).rightJustified(14, '0')));
}

TEST_F(RecordIdTest, FolderIsTheHomeDirectoryElseTheSettingsFolder) {
    QTemporaryDir settings;
    kv::setProfilePath(settings.filePath("KORVELAN32.INI"));
    EXPECT_EQ(RecordIdFolder(), QDir(settings.path()).absolutePath());
    kv::profile().writeString("General", "Home Directory", dir.path());
    EXPECT_EQ(RecordIdFolder(), dir.path());
    SetRecordIdFolder("/somewhere/else");
    EXPECT_EQ(RecordIdFolder(), "/somewhere/else");
    // An empty folder removes the override, so the calls below find the counter through the "Home
    // Directory" entry again.
    SetRecordIdFolder(QString());

    // Through the profile, with failures reported by the application's rule.
    put(counterFile("00000000000009"));
    kvtest::ScopedUi ui;
    QString id;
    ASSERT_TRUE(NextRecordId(id));
    EXPECT_EQ(id, "ABCDEF00000000000010");
    put("short");
    EXPECT_FALSE(NextRecordId(id));
    ASSERT_EQ(ui->statusTexts.size(), 1u);
    EXPECT_TRUE(ui->statusTexts[0].contains("damaged"));
    // The profile path is shared by the process and its folder is deleted with this test, so it
    // must not stay set for later ones.
    kv::setProfilePath(QString());
}

TEST(WellText, AzimuthToQuadrant) {
    struct Case { double azimuth; const char* ns; const char* ew; const char* angle; };
    // The angle is measured from north or south: 135 is 180 - 135 = 45 towards the east from
    // south, and 200.25 is 20.25 towards the west. On an axis one letter is empty and the angle is
    // 0, and 1e-12 counts as due north.
    const Case cases[] = {
        {0, "N", "", "0"},     {90, "", "E", "0"},    {180, "S", "", "0"},  {270, "", "W", "0"},
        {360, "N", "", "0"},   {135, "S", "E", "45"}, {315, "N", "W", "45"}, {30.5, "N", "E", "30.5"},
        {200.25, "S", "W", "20.25"}, {1e-12, "N", "", "0"},
    };
    for (const Case& c : cases) {
        // Both letters start as "x" so that an empty result proves the letter was cleared and not
        // just skipped.
        QString ns = "x", ew = "x";
        CNumberText angle(0.0, 2);
        EXPECT_TRUE(AzimuthToQuadrant(c.azimuth, ns, ew, angle)) << c.azimuth;
        EXPECT_EQ(ns, c.ns) << c.azimuth;
        EXPECT_EQ(ew, c.ew) << c.azimuth;
        EXPECT_EQ(angle.m_strText, c.angle) << c.azimuth;
    }
    QString ns = "kept", ew = "kept";
    CNumberText angle;
    EXPECT_FALSE(AzimuthToQuadrant(360.5, ns, ew, angle));
    EXPECT_FALSE(AzimuthToQuadrant(-0.1, ns, ew, angle));
    EXPECT_FALSE(AzimuthToQuadrant(std::nan(""), ns, ew, angle));
    EXPECT_EQ(ns, "kept");
}

TEST(WellText, UwiDisplay) {
    // Only the 16-character text starting with 100 is split into groups here; the 15-character one
    // and the one starting with 200 are merely put in upper case.
    EXPECT_EQ(FormatUwiDisplay("100141607420w500"), "100/14-16-074-20W5/0");
    EXPECT_EQ(FormatUwiDisplay("10014160742w500"), "10014160742W500");
    EXPECT_EQ(FormatUwiDisplay("200141607420w500"), "200141607420W500");
}

TEST(WellText, ShiftDepthLists) {
    QString values = "1 2 ", depths = "10 20 ";
    // Depth 10 moves to 15 and stays with its value 1. Depth 20 moves to 25, which is the base
    // itself, so it is dropped together with its value 2.
    ShiftDepthLists(12, 25, 5, values, depths);
    EXPECT_EQ(values, "1.00 ");
    EXPECT_EQ(depths, "15.00 ");

    values = "3 4 5|x";
    depths = "10,12 14,16 20,30";
    ShiftDepthLists(10, 20, -1, values, depths);
    // 9-11 starts above the top; 13-15 fits; 19-29 runs past the base.
    EXPECT_EQ(values, "4.00|x");
    EXPECT_EQ(depths, "13.00,15.00 ");

    // A zero shift still rewrites the lists with two decimals. The interval starting exactly at
    // the top, 10, is kept, and the text after the bar is carried along.
    values = "3 4|x";
    depths = "10,12 14,16";
    ShiftDepthLists(10, 20, 0, values, depths);
    EXPECT_EQ(values, "3.00 4.00|x");
    EXPECT_EQ(depths, "10.00,12.00 14.00,16.00 ");

    values = "1";
    depths = "5";
    ShiftDepthLists(10, 20, 0, values, depths);
    EXPECT_EQ(values, "");
    EXPECT_EQ(depths, "");
}

} // namespace

namespace {

// One string shows the number, order and values of the samples, so a single comparison covers them
// all.
QString samples(const CXYBinary& b) {
    QStringList out;
    for (int i = 0; i < b.GetCount(); ++i)
        out << QString("%1:%2").arg(b.GetX(i)).arg(b.GetY(i));
    return out.join(' ');
}

CXYBinary curve(std::initializer_list<std::pair<double, double>> points) {
    CXYBinary b;
    for (const auto& [x, y] : points)
        b.Append(x, y);
    return b;
}

TEST(WellText, ResampleCurve) {
    struct Case { const char* name; CXYBinary source; double step; const char* expected; };
    // Depth 101.5 lies a quarter of the way from 20 down to 0, giving 15. Next to a null the
    // result is null, as blending with -999.25 would invent a reading. With step 0.3 the output
    // ends at 0.9, because 1.2 would pass the last depth. A step that cannot advance yields just
    // the first sample.
    const Case cases[] = {
        {"interpolates", curve({{100, 10}, {101, 20}, {103, 0}}), 0.5,
         "100:10 100.5:15 101:20 101.5:15 102:10 102.5:5 103:0"},
        {"null neighbours give null", curve({{0, 1}, {1, -999.25}, {2, 3}}), 0.5,
         "0:1 0.5:-999.25 1:-999.25 1.5:-999.25 2:3"},
        {"last depth not on a step", curve({{0, 0}, {1, 10}}), 0.3, "0:0 0.3:3 0.6:6 0.9:9"},
        {"descending source", curve({{2, 20}, {0, 0}}), 1, "0:0 1:10 2:20"},
        {"one sample", curve({{5, 1}}), 1, "5:1"},
        {"no step", curve({{0, 0}, {1, 1}}), 0, "0:0"},
        {"negative step", curve({{0, 0}, {1, 1}}), -1, "0:0"},
        {"nan step", curve({{0, 0}, {1, 1}}), std::nan(""), "0:0"},
        {"empty", CXYBinary(), 1, ""},
    };
    for (const Case& c : cases) {
        // The output starts with a stale point, so each case also proves that old samples are
        // replaced, even by an empty source.
        CXYBinary out = curve({{9, 9}});
        ResampleCurve(c.source, c.step, out, -999.25);
        EXPECT_EQ(samples(out), c.expected) << c.name;
    }
    // Many steps do not drift off the grid.
    CXYBinary out;
    // 0.1 has no exact binary form, so adding it up 10000 times would gather error. Both ends
    // count, which makes 10001 samples.
    ResampleCurve(curve({{0, 0}, {1000, 1000}}), 0.1, out, -999.25);
    ASSERT_EQ(out.GetCount(), 10001);
    EXPECT_DOUBLE_EQ(out.GetX(10000), 1000);
    EXPECT_NEAR(out.GetY(5000), 500, 1e-9);
}

} // namespace
