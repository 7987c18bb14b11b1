// The archive's byte codec and its data-version rules.
#include "common/archive_codec.h"

#include <gtest/gtest.h>

namespace {

using kv::ArchiveReader;
using kv::ArchiveWriter;

// Lengths lie on both sides of each switch in prefix size, so a threshold moved by one fails here:
// 254 characters take one prefix byte and 255 take three, 0xFFFD take three and 0xFFFE take seven.
TEST(ArchiveCodec, StringPrefixesAndCodePage) {
    for (int n : {0, 1, 254, 255, 0xFFFD, 0xFFFE, 70000}) {
        ArchiveWriter w;
        // The accented letter is one byte in Windows-1252 but two in UTF-8, so the size check
        // below also proves which encoding was written.
        const QString text = QString(n, QChar(u'\u00e9'));
        w.writeString(text);
        // The longer forms nest: 0xFF in the one-byte length announces a two-byte length, and
        // 0xFFFF there announces a four-byte one, which gives 1, 1 + 2 or 1 + 2 + 4 bytes.
        const int prefix = n < 255 ? 1 : (n < 0xFFFE ? 3 : 7);
        EXPECT_EQ(w.size(), prefix + n) << n;
        ArchiveReader r(w.bytes());
        EXPECT_EQ(r.readString(), text);
        EXPECT_TRUE(r.atEnd());
    }
    ArchiveWriter w;
    w.writeString(QStringLiteral("\u20ac O'Brien"));
    EXPECT_EQ(w.bytes().at(1), char(0x80)); // the euro sign in Windows-1252
    // A character the code page lacks must raise an error, since a silent substitute would lose
    // text for good.
    EXPECT_THROW(w.writeString(QStringLiteral("\u4e2d")), kv::ArchiveEncodeError);
}

// Values come back through the matching read calls in the order they were written, and atEnd()
// then catches a reader that took too few bytes.
TEST(ArchiveCodec, NumbersTimestampsAndBinaries) {
    ArchiveWriter w;
    w.writeCount(0x1234);
    kv::DbTimestamp ts = kv::DbTimestamp::fromDate(2004, 6, 5, 13, 14, 15);
    ts.fraction = 123000000;
    w.writeTimestamp(ts);
    w.writeTimestamp(kv::DbTimestamp{});
    // 70000 is more than two bytes can count, so the long binary needs a wider length field;
    // 0xFFFF, used for the second byte array, is the largest two-byte number.
    w.writeLongBinary(QByteArray(70000, 'x'));
    w.writeByteArray(QByteArray(3, 'a'));
    w.writeByteArray(QByteArray(0xFFFF, 'b'));
    EXPECT_EQ(w.bytes().left(2), QByteArray("\x34\x12", 2));
    // Offset 18 skips the 2-byte count and the first timestamp's 16 bytes.
    EXPECT_EQ(w.bytes().mid(18, 16), QByteArray(16, '\0')); // a null timestamp: 16 zero bytes
    ArchiveReader r(w.bytes());
    EXPECT_EQ(r.readCount(), 0x1234);
    EXPECT_EQ(r.readTimestamp(), ts);
    EXPECT_TRUE(r.readTimestamp().isNull());
    EXPECT_EQ(r.readLongBinary().size(), 70000);
    EXPECT_EQ(r.readByteArray(), QByteArray(3, 'a'));
    EXPECT_EQ(r.readByteArray().size(), 0xFFFF);
    EXPECT_TRUE(r.atEnd());
}

TEST(ArchiveCodec, DeclaredLengthBeyondInputFailsBeforeAllocating) {
    {
        // The last four bytes, low byte first, declare 0x7FFFFFFF characters, and none follow.
        const QByteArray bytes("\xff\xff\xff\xff\xff\xff\x7f", 7);
        ArchiveReader r(bytes); // a 2 GB text
        EXPECT_THROW(r.readString(), kv::ArchiveFormatError);
    }
    {
        const QByteArray bytes("\xff\xff\xff\x7f", 4);
        ArchiveReader r(bytes); // a 2 GB long binary
        EXPECT_THROW(r.readLongBinary(), kv::ArchiveFormatError);
    }
    {
        // The literal is split because a hex escape would otherwise swallow the letters a, b and c
        // as further digits. Five characters are declared and three are there.
        const QByteArray bytes("\x05" "abc", 4);
        ArchiveReader r(bytes);
        EXPECT_THROW(r.readString(), kv::ArchiveFormatError);
    }
    {
        // A count needs two bytes, so half of one is an error and not a small number.
        const QByteArray bytes("\x01", 1);
        ArchiveReader r(bytes);
        EXPECT_THROW(r.readCount(), kv::ArchiveFormatError);
    }
}

TEST(ArchiveCodec, ParseDataVersion) {
    // Missing trailing parts read as zero, but a lone number is the second part: "7" gives 0, 7,
    // 0, 0.
    struct Case {
        const char* text;
        int a, b, c, d;
    } cases[] = {{"5.1.1", 5, 1, 1, 0}, {"1.92", 1, 92, 0, 0}, {"7", 0, 7, 0, 0}, {"2015.0.0.1", 2015, 0, 0, 1}, {"", 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // The four results start uninitialised, so the parser has to set each of them even for an
        // empty text.
        int a, b, cc, d;
        kv::ParseDataVersion(a, b, cc, d, QString::fromLatin1(c.text));
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        EXPECT_EQ(cc, c.c) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
    }
}

TEST(ArchiveCodec, CompareDataVersion) {
    struct Case {
        const char* archive;
        const char* given;
        const char* op;
        bool expected;
    } cases[] = {
        {"8.5.0.0", "9.0.0.0", "<", true},   {"10.0.0.0", "9.0.0.0", "<", false},
        {"3.2", "3.3", "<", true},           {"5.10", "5.1", ">=", true},
        {"5.1.9.0", "5.2.0.0", "<=", false}, {"5.2.3.0", "5.2.1.5", ">=", false},
        {"", "1.0", ">=", false},            {"1.0", "", ">=", false},
        {"1.0", "1.0", "~", false},          {"7.0", "7.0.0.0", "=", true},
        {"9.0.0.1", "9.0.0.0", ">", true},   {"12.0.0.0", "2015.0.0.0", "<", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::CompareDataVersion(QString::fromLatin1(c.archive), QString::fromLatin1(c.given),
                                         QString::fromLatin1(c.op)),
                  c.expected)
            << c.archive << ' ' << c.op << ' ' << c.given;
}

// Impossible parts are repaired; dates in the future are well formed and kept.
TEST(ArchiveCodec, ClampTimestampRepairsOnlyImpossibleDates) {
    // The flag is the expected return value: true means the timestamp was left alone. 1 January
    // 1900 returns false although its value stays the same.
    struct Case {
        kv::DbTimestamp in;
        kv::DbTimestamp out;
        bool unchanged;
    } cases[] = {
        {kv::DbTimestamp::fromDate(1900, 1, 1), kv::DbTimestamp::fromDate(1900, 1, 1), false},
        {kv::DbTimestamp::fromDate(1899, 5, 5), kv::DbTimestamp::fromDate(1900, 5, 5), false},
        {kv::DbTimestamp::fromDate(2021, 5, 5), kv::DbTimestamp::fromDate(2021, 5, 5), true},
        {kv::DbTimestamp::fromDate(2099, 5, 5), kv::DbTimestamp::fromDate(2099, 5, 5), true},
        {kv::DbTimestamp::fromDate(2004, 5, 5, 24, 0, 0), kv::DbTimestamp::fromDate(2004, 5, 5, 24, 0, 0), true},
    };
    for (Case& c : cases) {
        EXPECT_EQ(kv::ClampTimestamp(&c.in), c.unchanged);
        EXPECT_EQ(c.in, c.out);
    }
    // Parts are repaired one by one and in different ways: day 32 falls back to 1, while hour 25
    // comes down to 24 and minute 60 to 59.
    kv::DbTimestamp bad = kv::DbTimestamp::fromDate(2004, 5, 5);
    bad.day = 32;
    bad.hour = 25;
    bad.minute = 60;
    EXPECT_FALSE(kv::ClampTimestamp(&bad));
    EXPECT_EQ(bad, kv::DbTimestamp::fromDate(2004, 5, 1, 24, 59, 0));
    EXPECT_FALSE(kv::ClampTimestamp(nullptr));
    kv::DbTimestamp null;
    EXPECT_FALSE(kv::ClampTimestamp(&null));
}

TEST(ArchiveCodec, DateClausesByDialect) {
    const QString between = QStringLiteral("DELETE FROM KV_MORNING_REPORT WHERE REPORT_DATE BETWEEN 'Jun 05, 2004' AND 'Jun 09, 2004'");
    const QString hashes = QStringLiteral("DELETE FROM KV_MORNING_REPORT WHERE REPORT_DATE >= #Jun 05, 2004# AND REPORT_DATE <= #Jun 09, 2004#");
    // Jet gets the range rewritten with hash marks, and a clause that already has them passes
    // unchanged, so adapting twice does no harm.
    EXPECT_EQ(kv::AdaptDateClause(between, "MICROSOFT JET", "12.0"), hashes);
    EXPECT_EQ(kv::AdaptDateClause(between, "SYBASE", "12.0"), between);
    EXPECT_EQ(kv::AdaptDateClause(hashes, "MICROSOFT JET", "12.0"), hashes);
    // The doubled blank before BETWEEN is part of the expected text, as the comparison is exact.
    EXPECT_EQ(kv::AdaptDateClause(hashes, "ORACLE", "12.0"),
              QStringLiteral("DELETE FROM KV_MORNING_REPORT WHERE REPORT_DATE  BETWEEN '05-Jun-2004' AND '09-Jun-2004'"));
    EXPECT_EQ(kv::ToOracleDateRange(QStringLiteral("no marks")), QStringLiteral("no marks"));
    QString name = QStringLiteral("Well \u00e9 #1");
    kv::ReplaceInvalidNameChars(name);
    EXPECT_EQ(name, QStringLiteral("Well \u00e9 #1"));
}

} // namespace
