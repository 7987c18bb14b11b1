// The shared sub-interval edit of the texture and category builders on both
// engines: a table of drags gives the exact stored rows, the cached bed
// equals a fresh reload, undo and redo replay the change, grain and matrix
// rows stay apart, and a failed write leaves table, cache and copy alone.
#include "texture_fixture.h"

#include "app/well_cache.h"
#include "layers/texture/sub_interval_edit.h"

#include <gtest/gtest.h>

using kv::texture::CSubIntervalEditor;
using kv::texture::SubIntervalFamily;
using kvtest::TextureFixture;

namespace {

// Fixed decimals make the number format of the database irrelevant: 1000 and 1000.0 both give
// "1000.00". NULL shows as "-", so it can't pass for zero.
QString fmt(const QString& t) { return t.isNull() ? QStringLiteral("-") : QString::number(t.toDouble(), 'f', 2); }

// Seeds one well and reads the rows of a category from two sides, the table through stored() and
// the cache through held(). Both give the same text form, so a single expected list serves for
// either.
class SubEdit : public ::testing::Test {
protected:
    std::unique_ptr<TextureFixture> fx = std::make_unique<TextureFixture>(13);
    // seed() and category() both use this rock, so a test that changes it must first delete the
    // seeded beds and then call seed() again.
    QString rock = QStringLiteral("ss");

    void SetUp() override { seed(); }
    // A fresh well (the table of cases starts each case from the seed).
    void reseed() {
        // The old fixture goes before the new one is built. The assignment alone would construct
        // the second while the first still existed, and the first one's destructor would then
        // reset the carbonate repairs after the new setup.
        fx.reset();
        fx = std::make_unique<TextureFixture>(13);
        seed();
    }
    // Two adjoining beds: the tests edit the upper one, and the lower one gives a drag past 1020 a
    // neighbour it must not reach.
    void seed() {
        fx->interval(1000, 1020);
        fx->component(1000, 1020, rock, {}, QStringLiteral("whole bed"), 100);
        fx->interval(1020, 1030);
        fx->component(1020, 1030, QStringLiteral("sh"), {}, QStringLiteral("whole bed"), 100);
    }
    // Writes straight to the table, past the editor and its undo, so call it before buffer() loads
    // the window. The row belongs to the bed 1000-1020, and the bound rock may hold a quote.
    void category(const QString& cat, double subTop, double subBase, double value) {
        fx->exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
                              "VALUES ('W1', 'GEOLOGIST', 1000, 1020, ?, 'whole bed', ?, ?, ?, ?)"),
               {rock, cat, subTop, subBase, value});
    }
    // The window 900-1100 takes in both seeded beds. reseed() replaces the document this buffer
    // comes from, so fetch it again after each reseed.
    CLithIntervalBuffer* buffer() {
        QString log = QStringLiteral("GEOLOGIST");
        CLithIntervalBuffer* b = fx->log.doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
        b->LoadWindow(900, 1100, true, false);
        return b;
    }
    // Stored rows of a category as "top-base:value", in depth order.
    std::vector<QString> stored(const QString& cat) {
        std::vector<QString> out;
        for (const QStringList& r : fx->log.tdb->selectTexts(
                 QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM FROM KV_LITH_CATEGORY_SUBINTERVAL_1 "
                                "WHERE CATEGORY = ? ORDER BY SUB_TOP_DEPTH, SUB_BASE_DEPTH"),
                 {cat}))
            out.push_back(fmt(r[0]) + "-" + fmt(r[1]) + ":" + fmt(r[2]));
        return out;
    }
    // The same rows as the cache holds them, in list order.
    static std::vector<QString> held(CLithIntervalBuffer* b, const SubIntervalFamily& fam) {
        std::vector<QString> out;
        // Depth 1005 lies inside the upper bed, the one that category() fills.
        CLithIntervalData* bed = b->GetAt(b->FindByDepth(1005, QStringLiteral("<="), 1));
        // Without a bed the list is empty, so a comparison with expected rows fails instead of the
        // test crashing.
        if (!bed)
            return out;
        LithComponent* c = b->GetWholeBedComponent(bed);
        // The filter keeps the rows of this family alone, as the CATEGORY condition does in
        // stored().
        for (const LithSubRow& r : kv::texture::FamilyRows(*c, fam))
            if (kv::texture::IsFamilyRow(r, fam))
                out.push_back(fmt(r.col("SUB_TOP_DEPTH")) + "-" + fmt(r.col("SUB_BASE_DEPTH")) + ":" +
                              fmt(r.col("TOTAL_FROM")));
        // Sorting as text gives the order of the depths here, because every depth the tests use
        // has four digits before the point. That matches the ORDER BY in stored().
        std::sort(out.begin(), out.end());
        return out;
    }
    // Builds the callback that fills in the edited row. The number is captured by copy, so the
    // callback stays usable after value() returns.
    static auto value(double v) {
        return [v](LithSubRow& r) { r.setNum("TOTAL_FROM", v, 2); };
    }
};

} // namespace

TEST_F(SubEdit, DragsGiveTheExactRows) {
    struct Case {
        const char* name;
        // With split, a new sub-interval cuts older ones: 1006-1008 inside 1005-1010 leaves
        // 1005-1006 and 1008-1010 at 20 with the new 5 between them. Without it the old row stays
        // whole under the new one.
        bool split;
        double a, b; // the drag's two ends, in the order dragged
        // The entire row 1000-1020 is never cut, even with split. A drag over the whole bed
        // changes its value from 10 to 5 and leaves the sub-interval, a drag to 1040 ends at the
        // bed base 1020, and a drag of no length changes nothing.
        std::vector<QString> rows;
    };
    // Seed: entire row 10, sub-interval 1005-1010 at 20.
    const std::vector<Case> cases = {
        {"inside, split", true, 1006, 1008,
         {"1000.00-1020.00:10.00", "1005.00-1006.00:20.00", "1006.00-1008.00:5.00", "1008.00-1010.00:20.00"}},
        {"inside, overlap kept", false, 1006, 1008,
         {"1000.00-1020.00:10.00", "1005.00-1010.00:20.00", "1006.00-1008.00:5.00"}},
        {"straddling its base", true, 1008, 1012,
         {"1000.00-1020.00:10.00", "1005.00-1008.00:20.00", "1008.00-1012.00:5.00"}},
        {"straddling its top, dragged upwards", true, 1007, 1003,
         {"1000.00-1020.00:10.00", "1003.00-1007.00:5.00", "1007.00-1010.00:20.00"}},
        {"covering it", true, 1004, 1011, {"1000.00-1020.00:10.00", "1004.00-1011.00:5.00"}},
        {"starting at its top", true, 1005, 1007,
         {"1000.00-1020.00:10.00", "1005.00-1007.00:5.00", "1007.00-1010.00:20.00"}},
        {"past the bed base", true, 1015, 1040,
         {"1000.00-1020.00:10.00", "1005.00-1010.00:20.00", "1015.00-1020.00:5.00"}},
        {"whole bed: the entire row", true, 1000, 1020, {"1000.00-1020.00:5.00", "1005.00-1010.00:20.00"}},
        {"click", true, 1006, 1006, {"1000.00-1020.00:10.00", "1005.00-1010.00:20.00"}},
    };
    for (const Case& c : cases) {
        reseed();
        category(QStringLiteral("por"), 1000, 1020, 10);
        category(QStringLiteral("por"), 1005, 1010, 20);
        const SubIntervalFamily fam = SubIntervalFamily::Category(QStringLiteral("por"), c.split);
        CLithIntervalBuffer* b = buffer();
        CSubIntervalEditor ed(fx->log.doc.get(), b, fam);
        // The smaller end picks the bed whichever way the drag went. For 1015 to 1040 the larger
        // end would lie below both seeded beds.
        ed.SelectInterval(std::min(c.a, c.b));
        // The ends go in as dragged, so 1007 before 1003 also tests that the editor orders them.
        // The result isn't asserted here; the rows decide, for the click too.
        ed.AddSubInterval(c.a, c.b, value(5), QStringLiteral("Porosity Grade: Add Sub"),
                          QStringLiteral("Porosity Grade: Save Major"));
        EXPECT_EQ(stored(QStringLiteral("por")), c.rows) << c.name;
        EXPECT_EQ(held(b, fam), c.rows) << c.name << " (cache)";
        // The cache was compared once as the edit left it. Loading the window again and comparing
        // once more shows that the edit left nothing there that differs from the table.
        b->LoadWindow(900, 1100, true, false);
        EXPECT_EQ(held(b, fam), c.rows) << c.name << " (reload)";
        EXPECT_TRUE(fx->ui->boxes.empty()) << c.name;
    }
}

TEST_F(SubEdit, UndoRestoresAndRedoReapplies) {
    category(QStringLiteral("fwk"), 1000, 1020, 40);
    const SubIntervalFamily fam = SubIntervalFamily::Category(QStringLiteral("fwk"), false);
    CLithIntervalBuffer* b = buffer();
    CSubIntervalEditor ed(fx->log.doc.get(), b, fam);
    // No bed is selected beforehand; the depths of the drag are enough for the editor to find it.
    ASSERT_TRUE(ed.AddSubInterval(1004, 1006, value(-30), QStringLiteral("Add Framework [Sub Interval]"), {}));
    const std::vector<QString> after{"1000.00-1020.00:40.00", "1004.00-1006.00:-30.00"};
    ASSERT_EQ(stored(QStringLiteral("fwk")), after);
    // Undo and redo go through the document, not the editor, and both the table and the buffer
    // must follow. The same buffer pointer and editor are used again afterwards.
    fx->log.doc->OnUndo();
    EXPECT_EQ(stored(QStringLiteral("fwk")), std::vector<QString>{"1000.00-1020.00:40.00"});
    EXPECT_EQ(held(b, fam), std::vector<QString>{"1000.00-1020.00:40.00"});
    fx->log.doc->OnRedo();
    EXPECT_EQ(stored(QStringLiteral("fwk")), after);
    EXPECT_EQ(held(b, fam), after);
    // Deleting the sub-interval, then the entire row.
    ASSERT_TRUE(ed.DeleteSubAt(1005, QStringLiteral("Delete Framework [Sub Interval]")));
    EXPECT_FALSE(ed.DeleteSubAt(1012, QStringLiteral("x"))); // only the entire row there
    // DeleteEntire takes no depth: it works on the bed the editor holds from the calls above.
    ASSERT_TRUE(ed.DeleteEntire(QStringLiteral("Delete Framework [Entire Interval]")));
    EXPECT_TRUE(stored(QStringLiteral("fwk")).empty());
    // One undo takes back one command, here the deletion of the entire row. The sub-interval
    // deleted before it stays away, so a single row returns.
    fx->log.doc->OnUndo();
    EXPECT_EQ(stored(QStringLiteral("fwk")), std::vector<QString>{"1000.00-1020.00:40.00"});
}

// Both kinds share one table and differ in PREFIX_CMT: "y" marks a matrix row, "n" or NULL a grain
// row. The matrix row 1004-1008 lies inside the new grain interval 1003-1010, so an edit that
// ignored the mark would cut or remove it.
TEST_F(SubEdit, GrainAndMatrixRowsNeverTouchEachOther) {
    fx->texture(1000, 1020, 1000, 1020, QStringLiteral("m snd"), {}, {}, false);
    fx->texture(1000, 1020, 1004, 1008, QStringLiteral("f snd"), {}, {}, true);
    fx->exec(QStringLiteral("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM) VALUES "
                          "('W1', 'GEOLOGIST', 1000, 1020, 'ss', 'whole bed', 1012, 1014, 'c snd')")); // NULL PREFIX_CMT: grain
    CLithIntervalBuffer* b = buffer();
    CSubIntervalEditor grain(fx->log.doc.get(), b, SubIntervalFamily::GrainSize(false));
    ASSERT_TRUE(grain.AddSubInterval(1003, 1010, [](LithSubRow& r) { r.col("SIZE_FROM") = QStringLiteral("vc snd"); },
                                     QStringLiteral("Grain Size Sub Interval"), {}));
    // Reads the table anew at each call. Sorting by PREFIX_CMT first puts the "n" rows before the
    // "y" row, so the matrix row comes last although 1004 is above 1012.
    auto rows = [&] {
        std::vector<QString> out;
        for (const QStringList& r : fx->log.tdb->selectTexts(QStringLiteral(
                 "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, PREFIX_CMT FROM KV_LITH_GRAIN_SIZE "
                 "ORDER BY PREFIX_CMT, SUB_TOP_DEPTH")))
            out.push_back(fmt(r[0]) + "-" + fmt(r[1]) + ":" + r[2] + ":" + r[3]);
        return out;
    };
    // The row inserted with NULL comes back as "n": adding one grain row also writes the bed's
    // other grain rows again, with their mark filled in.
    const std::vector<QString> expected{"1000.00-1020.00:m snd:n", "1003.00-1010.00:vc snd:n",
                                        "1012.00-1014.00:c snd:n", "1004.00-1008.00:f snd:y"};
    EXPECT_EQ(rows(), expected);
    CSubIntervalEditor matrix(fx->log.doc.get(), b, SubIntervalFamily::GrainSize(true));
    ASSERT_TRUE(matrix.DeleteSubAt(1005, QStringLiteral("Grain Size Matrix Delete")));
    // Dropping the last expected entry drops the matrix row; the three grain rows must remain as
    // they were.
    EXPECT_EQ(rows(), std::vector<QString>(expected.begin(), expected.end() - 1));
}

TEST_F(SubEdit, FailedWriteLeavesTableCacheAndCopyAlone) {
    category(QStringLiteral("por"), 1000, 1020, 10);
    const SubIntervalFamily fam = SubIntervalFamily::Category(QStringLiteral("por"), true);
    CLithIntervalBuffer* b = buffer();
    CSubIntervalEditor ed(fx->log.doc.get(), b, fam);
    ed.m_strErrorTitle = QStringLiteral("Porosity Grade Error");
    ASSERT_GE(ed.SelectInterval(1005), 0);
    // The function answers true for a commit and false for a rollback, so the failure comes at the
    // end of the transaction, after its statements have run, and the rollback itself can still go
    // through.
    fx->log.tdb->setEndTransactionFault([](bool commit) { return commit; });
    EXPECT_FALSE(ed.AddSubInterval(1004, 1006, value(5), QStringLiteral("Porosity Grade: Add Sub"), {}));
    // The fault is lifted here because the add at the end of the test has to succeed.
    fx->log.tdb->setEndTransactionFault({});
    // This must stop the test when it fails, since the next lines read the first box.
    ASSERT_EQ(fx->ui->boxes.size(), 1u);
    EXPECT_EQ(fx->ui->boxes[0].caption, QStringLiteral("Porosity Grade Error"));
    EXPECT_FALSE(fx->ui->boxes[0].text.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("por")), std::vector<QString>{"1000.00-1020.00:10.00"});
    EXPECT_EQ(held(b, fam), std::vector<QString>{"1000.00-1020.00:10.00"});
    // The builder's copy lost the unwritten row: the next change writes only its own.
    std::vector<QString> copy;
    // The rows are listed without the family filter, so a leftover of any kind in the copy would
    // show.
    for (const LithSubRow& r : kv::texture::FamilyRows(*ed.Component(), fam))
        copy.push_back(fmt(r.col("SUB_TOP_DEPTH")) + "-" + fmt(r.col("SUB_BASE_DEPTH")));
    EXPECT_EQ(copy, std::vector<QString>{"1000.00-1020.00"});
    // Had the failed row 1004-1006 stayed in the copy, this add would write it too and the table
    // would hold three rows.
    ASSERT_TRUE(ed.AddSubInterval(1010, 1012, value(7), QStringLiteral("Porosity Grade: Add Sub"), {}));
    EXPECT_EQ(stored(QStringLiteral("por")),
              (std::vector<QString>{"1000.00-1020.00:10.00", "1010.00-1012.00:7.00"}));
}

TEST_F(SubEdit, QuotesInKeysRoundTrip) {
    // SetUp has already seeded the beds with the plain rock name. They are removed so that the
    // same depths can be seeded again under the quoted one.
    fx->exec(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE"));
    fx->exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL"));
    rock = QStringLiteral("o'ss");
    seed();
    category(QStringLiteral("fwk"), 1000, 1020, 1);
    CLithIntervalBuffer* b = buffer();
    // The bed has no entire row for "por", only one for "fwk". The add must work without it and
    // write a single row.
    CSubIntervalEditor ed(fx->log.doc.get(), b, SubIntervalFamily::Category(QStringLiteral("por"), true));
    ASSERT_TRUE(ed.AddSubInterval(1002, 1004, value(3), QStringLiteral("Porosity Grade: Add Sub"), {}));
    const auto r = fx->log.tdb->selectTexts(
        QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_CATEGORY_SUBINTERVAL_1 WHERE CATEGORY = 'por'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], QStringLiteral("o'ss"));
    // Rows of other categories of the bed stay.
    EXPECT_EQ(stored(QStringLiteral("fwk")), std::vector<QString>{"1000.00-1020.00:1.00"});
}

// A bed without a rock type is keyed by NULL: each edit replaces its rows
// instead of writing them again beside the old ones.
TEST_F(SubEdit, EditsOfABedWithoutRockKeepOneSetOfRows) {
    fx->exec(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE"));
    fx->exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL"));
    rock = QString("");
    seed();
    category(QStringLiteral("por"), 1000, 1020, 10);
    const SubIntervalFamily fam = SubIntervalFamily::Category(QStringLiteral("por"), true);
    CLithIntervalBuffer* b = buffer();
    CSubIntervalEditor ed(fx->log.doc.get(), b, fam);
    // In SQL a comparison with = doesn't match NULL, so a delete that looked for the rock that way
    // would find nothing and each round would add another set. Three equal edits must end with the
    // same two rows as one.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ed.AddSubInterval(1004, 1006, value(5), QStringLiteral("Porosity Grade: Add Sub"), {}));
    const std::vector<QString> rows{"1000.00-1020.00:10.00", "1004.00-1006.00:5.00"};
    EXPECT_EQ(stored(QStringLiteral("por")), rows);
    b->LoadWindow(900, 1100, true, true);
    EXPECT_EQ(held(b, fam), rows);
    CSubIntervalEditor grain(fx->log.doc.get(), b, SubIntervalFamily::GrainSize(false));
    // SaveEntire is given no depth, so the bed has to be selected first.
    ASSERT_GE(grain.SelectInterval(1005), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(grain.SaveEntire([](LithSubRow& r) { r.col("SIZE_FROM") = QStringLiteral("m snd"); },
                                     QStringLiteral("Grain Size Save")));
    // No other grain rows were seeded in this test, so the count over the whole table is the count
    // for this bed.
    EXPECT_EQ(fx->log.tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_LITH_GRAIN_SIZE"))[0][0].toInt(), 1);
}
