// The one-line texts of descriptions as the description form and the transfer
// dialog build them, and the transfer options in the settings file.
#include "annotations/geology_dictionary.h"
#include "descriptions/description_transfer.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace ds = kv::descriptions;

// Both the short pair (SS, f gr) and the long pair (Sandstone, fine grained) are filled, so an
// expected line shows which pair the options picked. The depths carry trailing zeros on purpose:
// 850.50 must come out as 850.5 and 852.00 as 852.
ds::Description Sample() {
    ds::Description d;
    d.top = CNumberText(QStringLiteral("850.50"));
    d.base = CNumberText(QStringLiteral("852.00"));
    d.percent = CNumberText(QStringLiteral("40"));
    d.heading = QStringLiteral("SS");
    d.text = QStringLiteral("f gr");
    d.longHeading = QStringLiteral("Sandstone");
    d.longText = QStringLiteral("fine grained");
    return d;
}

// Takes four adjacent bools, so a swapped pair still compiles: the order is interval, top only,
// percent, short form. The group is left as constructed; the settings test sets it itself.
ds::TransferOptions Opts(bool interval, bool topOnly, bool percent, bool shortForm) {
    ds::TransferOptions o;
    o.autoTransfer = true;
    o.interval = interval;
    o.topOnly = topOnly;
    o.percent = percent;
    o.shortForm = shortForm;
    return o;
}

TEST(TransferLine, FormLines) {
    struct Case {
        ds::TransferOptions o;
        bool metric, core;
        const char* line;
    } cases[] = {
        {Opts(true, false, true, true), true, false, "850.5 - 852m SS: (40%) f gr"},
        {Opts(false, true, false, true), true, false, "850.5m SS: f gr"},
        {Opts(false, false, false, false), false, false, "Sandstone: fine grained"},
        {Opts(true, false, false, false), false, false, "850.5 - 852ft Sandstone: fine grained"},
        // A core never shows its percent.
        {Opts(false, true, true, true), true, true, "850.5m SS: f gr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ds::FormLine(Sample(), c.o, c.metric, c.core), QString::fromLatin1(c.line));
    // The new top of 900 lies below the base of 852, which does not matter as a top-only line
    // leaves the base out. The percent option stays on, but an empty percent must drop the
    // brackets as well as the number.
    ds::Description d = Sample();
    d.top = CNumberText(QStringLiteral("900.00"));
    d.percent = CNumberText();
    EXPECT_EQ(ds::FormLine(d, Opts(false, true, true, true), true, false), QStringLiteral("900m SS: f gr"));
}

TEST(TransferLine, DialogLinesTranslateAndCut) {
    // Entries are in lower case, yet the heading SS has to find "ss". The translated heading is
    // put in capitals, while the text is translated word by word (f gr becomes fine grained) and
    // keeps its case.
    CGeologyDictionary dict;
    dict.Add("ss", "sandstone");
    dict.Add("f", "fine");
    dict.Add("gr", "grained");
    // The stored long forms do not count: the dialog translates.
    EXPECT_EQ(ds::DialogLine(Sample(), Opts(false, false, true, false), true, &dict),
              QStringLiteral("SANDSTONE: (40%) fine grained"));
    // The percent of a core row is transferred here.
    EXPECT_EQ(ds::DialogLine(Sample(), Opts(false, true, true, true), true, nullptr), QStringLiteral("850.5m SS: (40%) f gr"));
    // With no text and no percent the heading still keeps its colon and the space after it.
    ds::Description empty = Sample();
    empty.text.clear();
    empty.percent = CNumberText();
    EXPECT_EQ(ds::DialogLine(empty, Opts(false, false, true, true), true, nullptr), QStringLiteral("SS: "));
    // The limit covers the whole line and not just the text: "SS: " and 1500 letters make 1504
    // characters, and the cut to 1000 leaves 996 of the letters.
    ds::Description longOne = Sample();
    longOne.text = QString(1500, QLatin1Char('x'));
    const QString line = ds::DialogLine(longOne, Opts(false, false, false, true), true, nullptr);
    EXPECT_EQ(line.size(), 1000);
    EXPECT_TRUE(line.startsWith(QStringLiteral("SS: xxx")));
}

TEST(TransferOptions, YesOrNoWithCoreGroupKeys) {
    QTemporaryDir dir;
    kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
    // Nothing stored: every box off, the short form too.
    const ds::TransferOptions none = ds::ReadFormOptions(false);
    EXPECT_FALSE(none.shortForm);
    EXPECT_FALSE(none.autoTransfer);
    ds::TransferOptions o = Opts(false, true, true, true);
    o.group = QStringLiteral("samples");
    // Both writes share every key except the group, whose key depends on the core flag. The second
    // write therefore turns Percent to "n" for both, while "samples" and "cores" are kept side by
    // side.
    ds::WriteFormOptions(o, false);
    o.group = QStringLiteral("cores");
    o.percent = false;
    ds::WriteFormOptions(o, true);
    const QString section = QStringLiteral("Geo Desc Transfer Options");
    EXPECT_EQ(kv::profile().readString(section, QStringLiteral("AutoTransfer")), QStringLiteral("y"));
    EXPECT_EQ(kv::profile().readString(section, QStringLiteral("Interval")), QStringLiteral("n"));
    EXPECT_EQ(kv::profile().readString(section, QStringLiteral("Percent")), QStringLiteral("n"));
    EXPECT_EQ(kv::profile().readString(section, QStringLiteral("LithologyGroup")), QStringLiteral("samples"));
    EXPECT_EQ(kv::profile().readString(section, QStringLiteral("LithologyGroup-C")), QStringLiteral("cores"));
    EXPECT_EQ(ds::ReadFormOptions(true).group, QStringLiteral("cores"));
    // Both writes above stored this option as on, so the capital letter alone must turn it off.
    kv::profile().writeString(section, QStringLiteral("TopOnly"), QStringLiteral("Y"));
    EXPECT_FALSE(ds::ReadDialogOptions().topOnly); // only "y" is on
    // The path outlives this test but the temporary folder does not, so later tests must not be
    // left pointing into it.
    kv::setProfilePath(QString());
}

} // namespace
