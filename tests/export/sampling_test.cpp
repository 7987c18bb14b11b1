// The shared pieces of the exports: curve values on a grid, the export file
// (Windows-1252, CRLF, nothing written unless committed) and RTF as plain text.
#include "common/curve_sampling.h"
#include "common/export_file.h"
#include "common/rtf_text.h"
#include "common/number_text.h"
#include "common/xy_binary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

// Checks the helpers the exports have in common against small inputs worked out by hand. Curve
// samples are built in memory and looked up both one depth at a time and along a whole grid, and
// the two ways must agree. The file tests write through a temporary folder and read the target
// back as raw bytes, before and after the commit that makes the output visible. The last test
// turns short RTF strings into plain text.
CXYBinary Samples(std::initializer_list<std::pair<double, double>> pairs) {
    CXYBinary s;
    for (const auto& [x, y] : pairs)
        s.Append(x, y);
    return s;
}

TEST(CurveSampling, ValuesAtDepths) {
    // The spacing is uneven, so 101.25 lies 0.75 into the 1.5 between 100.5 and 102 and gives 20 +
    // 0.5 * 10 = 25.
    const CXYBinary s = Samples({{100, 10}, {100.5, 20}, {102, 30}, {103, -999.25}, {104, 0}});
    struct Case {
        double d;
        double expected;
    } cases[] = {
        {99.9, -999.25},  // above the first sample
        {100, 10},        // exact hit
        {100.25, 15},     // half way
        {101.25, 25},     // linear in depth, not by spacing (100.5..102)
        {102.5, -999.25}, // a bracketing null gives null, not a blend
        {103.5, -999.25},
        {104, 0},         // 0 is a value when the curve's null is -999.25
        {104.1, -999.25}, // below the last sample
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(kv::CurveValueAt(s, c.d, -999.25), c.expected) << c.d;
    // The grid walk gives what the single look-up gives.
    const std::vector<double> grid = kv::SampleCurveOnGrid(s, 99.5, 0.125, kv::GridCount(99.5, 104.5, 0.125), -999.25);
    // 5 divided by 0.125 is 40 steps, and both ends count, which makes 41 depths. The grid starts
    // above the first sample and ends below the last, so the walk crosses both null zones too.
    ASSERT_EQ(grid.size(), 41u);
    for (std::size_t k = 0; k < grid.size(); ++k)
        EXPECT_DOUBLE_EQ(grid[k], kv::CurveValueAt(s, kv::GridDepth(99.5, 0.125, long(k)), -999.25)) << k;
}

TEST(CurveSampling, CurveNullAndGrid) {
    CNumberText empty;
    EXPECT_EQ(kv::CurveNullValue(empty), -999.25);
    CNumberText zero;
    zero.SetText("0");
    const CXYBinary s = Samples({{0, 0}, {1, 5}});
    // With 0 as the curve's null the stored 0 is a missing value and comes out as -999.25. With no
    // null stated, the same sample is a real 0.
    EXPECT_EQ(kv::CurveValueAt(s, 0, kv::CurveNullValue(zero)), -999.25);
    EXPECT_EQ(kv::CurveValueAt(s, 0, kv::CurveNullValue(empty)), 0);
    EXPECT_EQ(kv::GridCount(0, 0, 1), 1);
    EXPECT_EQ(kv::GridCount(0, 1, 0), 0);
    EXPECT_EQ(kv::GridCount(5, 1, 1), 0);
    // In doubles 0.3 / 0.1 falls just short of 3, so plain truncation would lose the last depth.
    // The four are 0, 0.1, 0.2 and 0.3.
    EXPECT_EQ(kv::GridCount(0, 0.3, 0.1), 4);
    // 0.1 * 3 gives 0.30000000000000004 in doubles and EXPECT_EQ compares exactly, so the bare
    // product would fail here.
    EXPECT_EQ(kv::GridDepth(0, 0.1, 3), 0.3);
}

TEST(ExportFile, Cp1252CrlfAndCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        kv::ExportFile f(path);
        ASSERT_TRUE(f.open());
        f.write(u"caf\u00e9\nline 2\n");
        EXPECT_FALSE(QFile::exists(path)) << "nothing reaches the target before commit";
        ASSERT_TRUE(f.commit());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("caf\xe9\r\nline 2\r\n"));
}

TEST(ExportFile, UncommittedLeavesTargetAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    {
        // Leaving the block destroys the writer without a commit, and the new text must vanish
        // with it.
        kv::ExportFile f(path);
        ASSERT_TRUE(f.open());
        f.write(u"new\n");
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();
    // Appending keeps what is there.
    kv::ExportFile f(path);
    ASSERT_TRUE(f.open(true));
    f.write(u"+\n");
    ASSERT_TRUE(f.commit());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old+\r\n"));
}

TEST(ExportFile, UnwritableFolderFailsToOpen) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    kv::ExportFile f(sub + "/x.txt");
    const bool opened = f.open();
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Folder permissions do not bind the superuser, so opening may succeed there. No target file
    // may appear in either case, as nothing is committed.
    if (::geteuid() != 0) {
        EXPECT_FALSE(opened);
        EXPECT_FALSE(f.error().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(sub + "/x.txt"));
}

TEST(RtfText, PlainTextOfRtf) {
    struct Case {
        const char* rtf;
        const char* plain;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "\\f0\\fs20 Sandstone, \\b fine\\b0\\par grey\\tab caf\\'e9\\par}",
         "Sandstone, fine\ngrey\tcaf\xc3\xa9"},
        {"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"{\\rtf1\\uc1 x\\u233?y{\\*\\generator Riched20;}z}", "x\xc3\xa9yz"},
        {"plain text, not rtf", "plain text, not rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::RtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.plain)) << c.rtf;
}

} // namespace
