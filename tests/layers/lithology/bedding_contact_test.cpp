// The bedding-contact layer: the nine line shapes, hardground rungs by log
// scale, symbol contacts with their labels, base contacts of the last bed,
// and problems with contact files reported once after the paint.
#include "layers/lithology/bedding_contact_view.h"
#include "layers/lithology/lithology_boundary.h"
#include "lith_fixture.h"

#include <gtest/gtest.h>

using kvtest::DarkIn;
using kvtest::IsDark;

namespace {

// The tests store beds through the fixture, paint a pane into an image and count dark pixels in
// narrow bands around the row that f.y() gives for a contact's depth. A contact is stored with the
// upper bed as its base contact, so each check looks at that bed's base. Besides the pixels, they
// read the layer's count of drawn contacts and the message boxes the fixture captures, which for
// paint problems fill only after FlushPaintReports.
class BeddingContacts : public ::testing::Test {
protected:
    BeddingContacts() : f(40) {}
    // Gives null if the pane's first layer is of another type, and at() throws if there is no
    // layer at all.
    CBeddingContactView* layer(CPaneView& pane) {
        return dynamic_cast<CBeddingContactView*>(pane.m_layers.at(0).get());
    }
    // Two touching beds: the upper one's base contact lies at 1010.
    void twoBeds(const QString& contact) {
        f.bed(1002, 1010, QStringLiteral("ss"), {}, contact);
        f.bed(1010, 1020, QStringLiteral("ls"));
    }
    kvtest::LithFixture f;
};

} // namespace

TEST_F(BeddingContacts, EveryLineShapeDrawsInItsBand) {
    const char* shapes[] = {"Sharp",  "Gradational",        "Hardgrounds", "Firm Ground", "Nodular",
                            "Rooted", "Caliche / Calcrete", "Exposure",    "Truncation"};
    double top = 1002;
    // Each shape gets five depth units: the first pair is 1002 to 1006 over 1006 to 1007, with its
    // contact at 1006, and the next pair starts at 1007. The thin lower beds name no contact, so
    // the count at the end is one per shape.
    for (const char* s : shapes) {
        f.bed(top, top + 4, QStringLiteral("ss"), {}, QString::fromLatin1(s));
        f.bed(top + 4, top + 5, QStringLiteral("ls"));
        top += 5;
    }
    auto pane = f.pane(120, 600);
    const QImage img = f.render(*pane);
    ASSERT_NE(layer(*pane), nullptr);
    top = 1002;
    for (const char* s : shapes) {
        const int y = f.y(top + 4);
        EXPECT_GT(DarkIn(img, 0, y - 6, 120, y + 7), 20) << s;
        // Nothing far from the contact.
        EXPECT_EQ(DarkIn(img, 0, f.y(top + 1), 120, f.y(top + 3)), 0) << s;
        top += 5;
    }
    EXPECT_EQ(layer(*pane)->m_nContactsDrawn, 9);
}

TEST_F(BeddingContacts, HardgroundRungsFollowTheLogScale) {
    twoBeds(QStringLiteral("Hardgrounds"));
    auto pane = f.pane(100, 600);
    // Worked out once for all four scales, so the test relies on m_logScale leaving the contact's
    // row where it is.
    const int mid = f.y(1010);
    for (const auto& [scale, step] : {std::pair{240, 10}, std::pair{100, 10}, std::pair{480, 5},
                                      std::pair{1000, 5}}) {
        f.log.doc->m_logScale = scale;
        const QImage img = f.render(*pane);
        std::vector<int> rungs;
        for (int x = 0; x < 100; ++x)
            if (IsDark(img, x, mid))
                rungs.push_back(x);
        // Without this minimum a row with no rungs would pass, since the loop below would have
        // nothing to compare. A width of 100 gives about 10 rungs at step 10 and 20 at step 5.
        ASSERT_GE(rungs.size(), 5u) << scale;
        // Neighbouring dark pixels must lie exactly one step apart, so each rung has to be one
        // pixel wide on this row; a second pixel would give a gap of 1.
        for (size_t i = 1; i < rungs.size(); ++i)
            EXPECT_EQ(rungs[i] - rungs[i - 1], step) << scale;
    }
}

TEST_F(BeddingContacts, SymbolContactWithItsLabel) {
    f.contactFile(QStringLiteral("sequence boundary.wmf"));
    f.contactFile(QStringLiteral("glossifungitesbc.wmf"));
    twoBeds(QStringLiteral("Sequence Boundary"));
    f.bed(1030, 1040, QStringLiteral("ss"), {}, QStringLiteral("glossifungites"));
    f.bed(1040, 1050, QStringLiteral("ss"));
    auto pane = f.pane(200, 600);
    const QImage img = f.render(*pane);
    // Problems are held back during the paint, so an empty box list would prove nothing before
    // this call.
    kv::logview::FlushPaintReports();
    EXPECT_TRUE(f.ui->boxes.empty()) << (f.ui->boxes.empty() ? "" : f.ui->boxes[0].text.toStdString());
    const int y = f.y(1010);
    EXPECT_GT(DarkIn(img, 0, y - 8, 200, y + 8), 40);   // the outline
    EXPECT_GT(DarkIn(img, 0, y - 20, 200, y - 4), 5);   // "SB" above it
    const int g = f.y(1040);
    EXPECT_GT(DarkIn(img, 0, g - 8, 200, g + 8), 40);   // glossifungites, from its "bc" file
    // This band stops where the outline's band begins, so the outline's own pixels cannot spoil
    // the zero.
    EXPECT_EQ(DarkIn(img, 0, g - 20, 200, g - 8), 0);   // no label
    EXPECT_EQ(layer(*pane)->m_nContactsDrawn, 2);
}

TEST_F(BeddingContacts, ContactFileProblemsAreReportedOnceAfterThePaint) {
    // Contacts at 1008, 1018 and 1028 all lack their symbol file, yet a single box is expected.
    for (int i = 0; i < 3; ++i) {
        f.bed(1002 + 10 * i, 1008 + 10 * i, QStringLiteral("ss"), {}, QStringLiteral("Scour"));
        f.bed(1008 + 10 * i, 1012 + 10 * i, QStringLiteral("ls"));
    }
    auto pane = f.pane();
    f.render(*pane);
    EXPECT_TRUE(f.ui->boxes.empty()); // nothing from inside the paint
    kv::logview::FlushPaintReports();
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_TRUE(f.ui->boxes[0].text.startsWith(QStringLiteral("Failed to create symbol \n")));
    kv::logview::ResetPaintReports();
    // Otherwise the first half's box would still be at index 0 and the size would be 2.
    f.ui->boxes.clear();
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), QString());
    f.render(*pane);
    kv::logview::FlushPaintReports();
    // The directory problem replaces the symbol failure rather than adding a second box.
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Home Directory is invalid!"));
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("INI Error"));
}

TEST_F(BeddingContacts, LastBedGetsItsBaseContact) {
    f.bed(1002, 1010, QStringLiteral("ss"), {}, QStringLiteral("Sharp"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // A single row of 100 columns, so the line must run across nearly the whole width.
    EXPECT_GT(DarkIn(img, 0, f.y(1010), 100, f.y(1010) + 1), 90);
    // An interbed interval at the base does not count as a following bed.
    f.bed(1010, 1020, QStringLiteral("ls"), {}, {}, QStringLiteral("Ib"));
    const QImage again = f.render(*pane);
    EXPECT_GT(DarkIn(again, 0, f.y(1010), 100, f.y(1010) + 1), 90);
}

TEST_F(BeddingContacts, BaseContactIsDrawnWhateverTheCaseOfItsName) {
    // Imports and other programs store the names in their own case. Beds
    // apart: each is the last of its run and gets its base contact.
    const char* names[] = {"sharp", "SHARP", "gradational", "Gradational"};
    double top = 1002;
    for (const char* name : names) {
        // Beds of three units start every five, which leaves a gap of two below each; the first
        // contact lies at 1005.
        f.bed(top, top + 3, QStringLiteral("ss"), {}, QString::fromLatin1(name));
        top += 5;
    }
    auto pane = f.pane(100, 600);
    const QImage img = f.render(*pane);
    top = 1002;
    for (const char* name : names) {
        EXPECT_GT(DarkIn(img, 0, f.y(top + 3), 100, f.y(top + 3) + 1), 30) << name;
        EXPECT_EQ(DarkIn(img, 0, f.y(top + 0.5), 100, f.y(top + 2.5)), 0) << name;
        top += 5;
    }
}

TEST_F(BeddingContacts, HorizontalLogsDrawNoContacts) {
    twoBeds(QStringLiteral("Hardgrounds"));
    auto pane = f.pane();
    f.render(*pane);
    // Shows that this contact is drawn on a vertical log, so the zero below comes from the
    // orientation alone. It also shows that the count starts afresh with each paint.
    EXPECT_EQ(layer(*pane)->m_nContactsDrawn, 1);
    f.log.doc->m_isVertical = false;
    f.render(*pane);
    EXPECT_EQ(layer(*pane)->m_nContactsDrawn, 0);
}

TEST(LithologyBoundary, ContactLookupIsExact) {
    QImage img(10, 10, QImage::Format_RGB32);
    kv::DC dc(&img);
    kv::lithology::CLithologyBoundary b(dc, nullptr, nullptr, nullptr, 0, -1);
    // The lookup works on this list alone, so the null arguments above do no harm. It returns the
    // index of the entry, or -1 even for a depth only 0.00000001 away.
    b.m_contacts.push_back({CNumberText(100.0, 10), QStringLiteral("Sharp")});
    EXPECT_EQ(b.FindContact(100.0), 0);
    EXPECT_EQ(b.FindContact(100.00000001), -1);
    EXPECT_EQ(b.m_nUnit, 1);
}

TEST_F(BeddingContacts, DoubleClickOnlyInforms) {
    auto pane = f.pane();
    layer(*pane)->OnLayerDoubleClick(0, 10, 200);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Information Window"));
}
