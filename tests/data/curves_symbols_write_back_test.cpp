// Multi-array curves, free-standing symbols, generic category intervals and
// fills, geological permeability and oil stains: the conformance suite over
// the writing kinds, and what each kind does of its own.
#include "data/write_back_conformance.h"
#include "data/write_back_kinds_curves_symbols.h"

#include <QSet>

namespace {

using CurvesSymbolsKinds = ::testing::Types<kvtest::NBRSymbolKind, kvtest::GenericKind,
                                            kvtest::GeoPermeabilityKind, kvtest::MultiArrayKind>;
// GenericKind and MultiArrayKind do double duty: they plug a buffer into the shared conformance
// cases here, and tests further down borrow their helpers (Make, Cells, CreateTables, SetKeys). A
// change to one of those helpers therefore affects both places.
INSTANTIATE_TYPED_TEST_SUITE_P(WriteBackCurvesSymbols, WriteBackConformance, CurvesSymbolsKinds);

using kvtest::Num;

// Reads the first column of a query and sorts the texts, so a test can compare stored rows without
// relying on the order the engine returns them. The sort is by character code: upper case comes
// before lower case, and "Sand" before "Sand   []". Expected lists must be written in that order,
// which can differ from the order in a buffer.
QStringList Column(kvtest::TestDatabase& tdb, const QString& sql) {
    QStringList out;
    for (const QStringList& r : tdb->selectTexts(sql))
        out << r.value(0);
    out.sort();
    return out;
}

// ---- Free-standing symbols -------------------------------------------------------

class NBRSymbolTest : public ::testing::Test {
protected:
    // Creates the table from the set's own column description and fills it with ten rows for W-1
    // and one for W-2. The short form is different in each row, so a list of short forms tells
    // exactly which rows a buffer loaded.
    void SetUp() override {
        CNBRSymbolSet s(&tdb.db());
        tdb.createTable(s);
        struct Seed {
            const char *uwi, *top, *category, *shortForm, *bed, *generic;
        };
        // The two "fractures" rows differ in the bed flag, and the last two W-1 rows are the
        // generic ones. The W-2 row repeats depth 10 and category "xbed", so a load that forgot
        // the well would show "x2" next to "xb".
        const Seed seeds[] = {
            {"W-1", "10", "xbed", "xb", "n", "n"},        {"W-1", "11", "bio", "bu", "n", "n"},
            {"W-1", "12", "trace fossils", "tf", "n", "n"}, {"W-1", "13", "rkc", "rk", "n", "n"},
            {"W-1", "14", "fractures", "fo", "n", "n"},   {"W-1", "15", "fractures", "fi", "y", "n"},
            {"W-1", "16", "diagenesis", "dg", "n", "n"},  {"W-1", "17", "geo perm", "gp", "n", "n"},
            {"W-1", "18", "my shells", "sh", "n", "y"},   {"W-1", "19", "my shelves", "sv", "n", "y"},
            {"W-2", "10", "xbed", "x2", "n", "n"},
        };
        // The %2 placeholder appears twice, and both take the top; the database adds the 1. The
        // row seeded with top 10 is thus stored with base 11.
        for (const Seed& s : seeds)
            tdb->execute(QStringLiteral("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, "
                                        "SHORT_FORM, CATEGORY, ABUNDANCE, BED_RESTRICTED, IS_GENERIC) VALUES ('%1', "
                                        "%2, %2 + 1, 0.5, 'name', '%3', '%4', 1, '%5', '%6')")
                             .arg(QLatin1String(s.uwi), QLatin1String(s.top), QLatin1String(s.shortForm),
                                  QLatin1String(s.category), QLatin1String(s.bed), QLatin1String(s.generic)));
    }
    // Points the buffer at well W-1, loads it and returns the short forms in the order of the
    // cache, not sorted. A buffer left without rows gives an empty list, as the loop does not run
    // for a count of zero or below.
    QStringList Loaded(CNBRSymbolBuffer& b, bool window = false) {
        b.SetDatabase(&tdb.db());
        b.m_strUWI = QStringLiteral("W-1");
        // The two branches differ in the third argument alone. The bounds 0 to 100 enclose all the
        // seeded depths, so loading by window and loading without one must find the same rows.
        if (window)
            b.LoadWindow(0, 100, false, true);
        else
            b.LoadWindow(0, 100, true, true);
        QStringList out;
        for (int i = 0; i < b.GetCount(); ++i)
            out << b.RowAt(i)->m_strShortForm;
        return out;
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// The key given to the constructor chooses the categories a buffer reads, and m_bBedRestricted
// narrows them by the stored flag. The expected lists are in depth order, for example "xb" at 10
// before "bu" at 11. The generic rows "sh" and "sv" must not turn up for any of these keys.
TEST_F(NBRSymbolTest, EachFamilyLoadsItsOwnRows) {
    struct Case {
        const char* key;
        bool bedRestricted;
        QStringList rows;
    };
    // "Sed" and "Bio" share the same two rows, while "Frac" returns "fo" or "fi" depending on the
    // flag. The last case asks for restricted "Dia" symbols; the one diagenesis row is stored with
    // "n", so the result is empty.
    const Case cases[] = {
        {"Sed", false, {"xb", "bu"}},  {"Bio", false, {"xb", "bu"}},  {"Trace", false, {"tf"}},
        {"Rocks", false, {"rk"}},      {"Frac", false, {"fo"}},       {"Frac", true, {"fi"}},
        {"Dia", false, {"dg"}},        {"Geo Perm", false, {"gp"}},   {"Dia", true, {}},
    };
    for (const Case& c : cases) {
        // A new buffer is made for each load, because a filter left in the set by an earlier load
        // could hide a key that builds none.
        for (bool window : {false, true}) {
            CNBRSymbolBuffer b{QString::fromLatin1(c.key)};
            b.m_bBedRestricted = c.bedRestricted;
            EXPECT_EQ(Loaded(b, window), c.rows) << c.key << " restricted " << c.bedRestricted << " window " << window;
        }
    }
}

// With m_bGeneric set, the category text itself forms the condition. Plain text is compared with
// "=", and text holding a "%" with LIKE, so "my she%" finds both "my shells" and "my shelves".
TEST_F(NBRSymbolTest, GenericCategoriesCompareExactlyOrWithAWildcard) {
    CNBRSymbolBuffer exact;
    exact.m_bGeneric = true;
    exact.m_strGenericCategory = QStringLiteral("my shells");
    EXPECT_EQ(Loaded(exact), QStringList({"sh"}));
    // The filter text is checked as well as the rows, since LIKE 'my shells' would have found the
    // same single row.
    EXPECT_TRUE(exact.m_pSet->m_filter.contains(QStringLiteral("CATEGORY = 'my shells'")));

    CNBRSymbolBuffer wildcard;
    wildcard.m_bGeneric = true;
    wildcard.m_strGenericCategory = QStringLiteral("my she%");
    EXPECT_EQ(Loaded(wildcard), QStringList({"sh", "sv"}));
    EXPECT_TRUE(wildcard.m_pSet->m_filter.contains(QStringLiteral("CATEGORY LIKE 'my she%'")));

    // A quote in a category stays inside its text.
    CNBRSymbolBuffer quoted;
    quoted.m_bGeneric = true;
    // Put into the statement as it stands, this text would end the literal after x and add a
    // condition that holds for every row. With the quotes doubled it is just a category that no
    // row has.
    quoted.m_strGenericCategory = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(Loaded(quoted).isEmpty());
    // No message box means the statement ran and matched nothing; an SQL error would also have
    // left the list empty.
    EXPECT_TRUE(ui->boxes.empty());
}

// A key that stands for no family builds no filter of its own, so the load runs with what the set
// already holds. The preset filter names W-2 and the buffer W-1: getting "x2" back proves that the
// preset one was used.
TEST_F(NBRSymbolTest, AnUnknownKeyKeepsThePreviousFilter) {
    CNBRSymbolBuffer b{QStringLiteral("Nothing")};
    b.m_pSet->m_filter = QStringLiteral("UWI = 'W-2'");
    b.SetDatabase(&tdb.db());
    b.m_strUWI = QStringLiteral("W-1");
    b.LoadWindow(0, 100, true, true);
    ASSERT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b.RowAt(0)->m_strShortForm, QStringLiteral("x2"));
}

// Each "Frac" buffer writes its own flag, so a row added, reloaded and then
// updated through the same buffer stays that buffer's row.
TEST_F(NBRSymbolTest, EachFractureBufferReadsBackWhatItWrote) {
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        CNBRSymbolBuffer b{QStringLiteral("Frac"), &tdb.db()};
        b.m_bBedRestricted = restricted;
        b.m_strUWI = QStringLiteral("W-1");
        b.LoadWindow(0, 100, true, true);
        // This is 1 in both passes: "fo" for the unrestricted buffer and "fi" for the restricted
        // one. The "opn" row from the first pass is still stored in the second, but carries the
        // other flag and is not counted.
        const int before = b.GetCount();
        auto* row = new CNBRSymbolData();
        row->m_strUWI = QStringLiteral("W-1");
        row->m_strTopDepth.SetText(QStringLiteral("30.5"));
        row->m_strBaseDepth.SetText(QStringLiteral("31"));
        row->m_strPosX.SetText(QStringLiteral("0.75"));
        row->m_strCategory = QStringLiteral("fractures");
        row->m_strLongForm = QStringLiteral("open");
        row->m_strShortForm = restricted ? QStringLiteral("opy") : QStringLiteral("opn");
        row->m_strAbundance.SetText(QStringLiteral("1"));
        // The status letter tells CommitChange what to do: 'a' adds, 'u' updates and 'd' deletes.
        // An add has no earlier row, so the first argument is null, and after success the new row
        // belongs to the buffer's cache.
        row->m_cStatus = 'a';
        QString error;
        ASSERT_TRUE(b.CommitChange(nullptr, row, &error, QStringLiteral("Add fractures op symbol data")));
        EXPECT_EQ(row->m_strTopDepth.GetText(), QStringLiteral("30.50")); // depths written again with their decimals
        EXPECT_EQ(b.m_dChangedTop, 30.5);
        const QString flag = restricted ? QStringLiteral("y") : QStringLiteral("n");
        const QString shortForm = row->m_strShortForm; // the reload replaces the cached row
        // The test sets no bed flag on the row, so the stored value can come only from the
        // buffer's m_bBedRestricted.
        EXPECT_EQ(Column(tdb, QStringLiteral("SELECT BED_RESTRICTED FROM KV_NBR_SYMBOL WHERE SHORT_FORM = '%1'")
                                  .arg(shortForm)),
                  QStringList({flag}));
        b.Reload();
        ASSERT_EQ(b.GetCount(), before + 1);
        // An update keeps the row in its buffer.
        CNBRSymbolData* cached = nullptr;
        // The reload has built new row objects, so the added row is searched for by its short form
        // instead of through the old pointer.
        for (int i = 0; i < b.GetCount(); ++i)
            if (b.RowAt(i)->m_strShortForm == shortForm)
                cached = b.RowAt(i);
        ASSERT_NE(cached, nullptr);
        // An update takes two images: the old one, which stays the test's and is freed by the
        // unique_ptr, and the new one, which is handed to the buffer. CopyFrom returns the object
        // it filled, so creating and copying fit in one expression.
        std::unique_ptr<CNBRSymbolData> old((new CNBRSymbolData())->CopyFrom(*cached));
        auto* moved = (new CNBRSymbolData())->CopyFrom(*cached);
        moved->m_strAbundance.SetText(QStringLiteral("3"));
        moved->m_cStatus = 'u';
        ASSERT_TRUE(b.CommitChange(old.get(), moved, &error, QStringLiteral("Change"))) << error.toStdString();
        b.Reload();
        // The count must stay the same: one more would mean the update inserted a second row, one
        // less that the row had moved out of this buffer's filter.
        EXPECT_EQ(b.GetCount(), before + 1);
        EXPECT_EQ(Column(tdb, QStringLiteral("SELECT BED_RESTRICTED FROM KV_NBR_SYMBOL WHERE SHORT_FORM = '%1'")
                                  .arg(shortForm)),
                  QStringList({flag}));
    }
}

// The INSERT copies the "rk" row column by column, which leaves two rows that no column can tell
// apart. A delete by column values would match both, yet one must remain in the cache and in the
// table.
TEST_F(NBRSymbolTest, DeleteRemovesOnlyTheFirstOfTwoCachedTwins) {
    tdb->execute(QStringLiteral("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, "
                                "CATEGORY, ABUNDANCE, BED_RESTRICTED, IS_GENERIC) SELECT UWI, TOP_DEPTH, BASE_DEPTH, "
                                "POS_X, LONG_FORM, SHORT_FORM, CATEGORY, ABUNDANCE, BED_RESTRICTED, IS_GENERIC FROM "
                                "KV_NBR_SYMBOL WHERE SHORT_FORM = 'rk'"));
    CNBRSymbolBuffer b{QStringLiteral("Rocks"), &tdb.db()};
    b.m_strUWI = QStringLiteral("W-1");
    b.LoadWindow(0, 100, true, true);
    ASSERT_EQ(b.GetCount(), 2);
    // The row to delete is passed as a copy, so it remains valid when the cached row it was taken
    // from is removed.
    std::unique_ptr<CNBRSymbolData> gone((new CNBRSymbolData())->CopyFrom(*b.RowAt(0)));
    gone->m_cStatus = 'd';
    QString error;
    ASSERT_TRUE(b.CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(b.GetCount(), 1);
    // Column returns an entry for each stored row, so a single "rk" shows that exactly one twin is
    // left.
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT SHORT_FORM FROM KV_NBR_SYMBOL WHERE CATEGORY = 'rkc'")),
              QStringList({"rk"}));
}

// ---- Generic category intervals ----------------------------------------------------

class GenericTest : public ::testing::Test {
protected:
    // The buffer gets its well, group and document but is not loaded, so tests that call Add
    // straight away also cover a commit to a buffer that has read nothing yet.
    void SetUp() override {
        CGenericSet s(&tdb.db());
        tdb.createTable(s);
        buffer = std::make_unique<CGenericBuffer>(&tdb.db());
        buffer->m_strUWI = QStringLiteral("W-1");
        buffer->m_strGroupId = QStringLiteral("GRP1");
        buffer->SetOwnerDocument(&doc);
    }
    // Builds a row for W-1 that the caller owns until a commit takes it. The group may differ from
    // the buffer's. An empty systemInfo makes a free-standing interval and "Facies" a facies
    // interval, which decides how the fill ID is stored.
    CGenericData* Interval(const char* group, const char* fill, const char* top, const char* base,
                           const char* systemInfo = "") {
        auto* r = new CGenericData();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strGroupId = QString::fromLatin1(group);
        r->m_strFillId = QString::fromLatin1(fill);
        r->m_strTopDepth = Num(top, 2);
        r->m_strBaseDepth = Num(base, 2);
        r->m_strSystemInfo = QString::fromLatin1(systemInfo);
        r->m_strDisplayFill = QStringLiteral("y");
        r->m_strNumData1 = Num("0", 2);
        return r;
    }
    // On success the buffer owns the row, so callers must not free it. A failed ASSERT ends just
    // this helper: the test is marked as failed but runs on.
    void Add(CGenericData* r) {
        r->m_cStatus = 'a';
        QString error;
        ASSERT_TRUE(buffer->CommitChange(nullptr, r, &error, QStringLiteral("Add"))) << error.toStdString();
    }
    QStringList StoredFills() { return Column(tdb, QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")); }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    // Declared last and so destroyed first, while the database and the document it was given still
    // exist.
    std::unique_ptr<CGenericBuffer> buffer;
};

// StoredGenericFillId appends the ending "   []" when the system info is empty, does not add it
// twice, and leaves a "Facies" fill bare. The commits below must follow the same rule, so the two
// "Sand" intervals are stored under different fill IDs.
TEST_F(GenericTest, FreeStandingFillsStoreTheEndingAndFaciesFillsDoNot) {
    EXPECT_EQ(StoredGenericFillId(QStringLiteral("Sand"), QString()), QStringLiteral("Sand   []"));
    EXPECT_EQ(StoredGenericFillId(QStringLiteral("Sand   []"), QString()), QStringLiteral("Sand   []"));
    EXPECT_EQ(StoredGenericFillId(QStringLiteral("Sand"), QStringLiteral("Facies")), QStringLiteral("Sand"));

    CGenericData* free = Interval("GRP1", "Sand", "10", "12");
    Add(free);
    EXPECT_EQ(free->m_strFillId, QStringLiteral("Sand   []")); // the cache holds what a reload reads
    Add(Interval("GRP1", "Sand", "12", "14", "Facies"));
    EXPECT_EQ(StoredFills(), QStringList({"Sand", "Sand   []"}));

    // The facies interval is found by its fill without the ending.
    std::unique_ptr<CGenericData> gone(Interval("GRP1", "Sand", "12", "14", "Facies"));
    // The row is built by hand instead of copied from the cache, so the stored interval must be
    // found by its values. Adding the ending here would look for "Sand   []" from 12 to 14, which
    // does not exist.
    gone->m_cStatus = 'd';
    QString error;
    ASSERT_TRUE(buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(StoredFills(), QStringList({"Sand   []"}));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(doc.stack.undo.back().kind, CGenericBuffer::kUndoKind);
}

// Free-standing and facies intervals share one table. A buffer shows one of the two kinds, chosen
// by m_bFacies, and narrows it by group when a group is set.
TEST_F(GenericTest, LoadsTheIntervalsOfItsKindAndGroupInEveryMode) {
    Add(Interval("GRP1", "Sand", "10", "12"));
    Add(Interval("GRP1", "Silt", "500", "510"));
    Add(Interval("GRP2", "Clay", "5", "6"));
    Add(Interval("GRP1", "Reef", "20", "30", "Facies"));
    // This fill has neither the ending "   []" nor a "Facies" mark. It belongs to neither kind, so
    // none of the buffers below may list it, although its well and group match.
    tdb->execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                                "VALUES ('W-1', 'GRP1', 'BedBound', 1, 2)"));
    auto fills = [&](CGenericBuffer& b) {
        QStringList out;
        for (int i = 0; i < b.GetCount(); ++i)
            out << b.RowAt(i)->m_strFillId;
        return out;
    };
    for (bool all : {true, false}) {
        CGenericBuffer b(&tdb.db());
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("GRP1");
        // Silt lies at 500 to 510, far outside the window 0 to 15, and is still expected when all
        // is false: the depth bounds do not limit this buffer.
        b.LoadWindow(0, 15, all, true);
        EXPECT_EQ(fills(b), QStringList({"Sand   []", "Silt   []"})) << all;
    }
    // With no group set the intervals of both groups load, sorted by group first and then by
    // depth. Clay therefore comes last, though its top of 5 is the shallowest.
    CGenericBuffer every(&tdb.db());
    every.m_strUWI = QStringLiteral("W-1");
    every.LoadWindow(0, 100, true, true);
    EXPECT_EQ(fills(every), QStringList({"Sand   []", "Silt   []", "Clay   []"}));
    // Key 0 is the lower-cased group with the top to two decimals, and key 1 the group alone. Both
    // lead to Clay at index 2.
    EXPECT_EQ(every.FindByKey(QStringLiteral("grp2 5.00"), QStringLiteral("="), 0), 2);
    EXPECT_EQ(every.FindByKey(QStringLiteral("grp2"), QStringLiteral("="), 1), 2);

    CGenericBuffer facies(&tdb.db());
    facies.m_strUWI = QStringLiteral("W-1");
    facies.m_bFacies = true;
    facies.LoadWindow(0, 100, true, true);
    EXPECT_EQ(fills(facies), QStringList({"Reef"}));

    // A new interval of the second group goes after the first group's rows.
    every.SetOwnerDocument(&doc);
    // By depth alone a top of 1 would go to index 0. The group sorts first and is compared without
    // regard to case, so the row goes to index 2, ahead of Clay at 5.
    auto* late = Interval("grp2", "Marl", "1", "2");
    late->m_cStatus = 'a';
    QString error;
    ASSERT_TRUE(every.CommitChange(nullptr, late, &error, QStringLiteral("Add")));
    // Comparing pointers shows that the cache holds the very object passed in, not a copy.
    EXPECT_EQ(every.GetAt(2), late);
}

TEST_F(GenericTest, LookupsWithinTheGroup) {
    buffer->LoadWindow(0, 100, true, true); // an empty load leaves no row array
    // The result -2 means there is no row array at all; further down, with rows present but no
    // facies row at the depth, the same call gives -1.
    EXPECT_EQ(buffer->FindFaciesRowAt(Num("11", 2)), -2);
    Add(Interval("GRP1", "Sand", "10", "12"));
    Add(Interval("GRP1", "Silt", "12.5", "14"));
    // Clay overlaps both GRP1 intervals in depth, so a lookup that ignored the buffer's group
    // would return index 2 somewhere below.
    Add(Interval("GRP2", "Clay", "11", "13"));
    // Keys: lower-cased group and the top with two decimals.
    CRowArray& rows = *buffer->m_pRows;
    EXPECT_EQ(buffer->GetRowKeyText(rows, 1), QStringLiteral("grp1 12.50"));

    struct Case {
        const char* depth;
        const char* op;
        int index;
    };
    // Depth 11 with "<=" gives 0 because it lies inside Sand, 10 to 12. Depth 12 gives -1: it is
    // Sand's base, and Silt starts only at 12.5. The sign "~" is no operator the lookup knows and
    // finds nothing.
    const Case cases[] = {{"12", "<=", -1}, {"10", ">=", 0}, {"11", "<=", 0}, {"10", "<", -1}, {"11", ">", 1},
                          {"12.5", "=", 1}, {"11", "~", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(buffer->FindIntervalInGroup(Num(c.depth, 2), QString::fromLatin1(c.op)), c.index)
            << c.depth << c.op;
    // The result is the last GRP1 row whose top does not exceed the depth: for 13 that is Silt
    // with top 12.5, index 1. Depth 9 comes before the first top, 10, and gives -1.
    EXPECT_EQ(buffer->FindInsertIndexInGroup(Num("13", 2)), 1);
    EXPECT_EQ(buffer->FindInsertIndexInGroup(Num("9", 2)), -1);
    // The fill must be given as stored, with its ending.
    EXPECT_EQ(buffer->FindRow(QStringLiteral("GRP1"), QStringLiteral("Silt   []"), Num("12.5", 2),
                              Num("14", 2)),
              1);
    EXPECT_EQ(buffer->FindFaciesRowAt(Num("11", 2)), -1);
    // The row's first two texts are its well and group: the last match, in any case.
    EXPECT_EQ(buffer->FindByTwoTextKeys(QStringLiteral("w-1"), QStringLiteral("grp1")), 1);
    EXPECT_EQ(buffer->FindByTwoTextKeys(QStringLiteral("W-1"), QStringLiteral("GRP3")), -1);
}

// The described columns of the set are compared by position with the cells expected for the same
// row, so a field that is not copied, or is copied into the wrong column, shows up as a
// difference. No database is needed.
TEST_F(GenericTest, SetFromDataCopiesEveryColumn) {
    std::unique_ptr<CGenericData> r(kvtest::GenericKind::Make(2));
    CGenericSet set;
    SetFromData(set, *r);
    QStringList cells;
    for (int c = 0; c < set.DescribedColumnCount(); ++c)
        cells << set.DescribedValue(c).toString();
    EXPECT_EQ(cells, kvtest::GenericKind::Cells(*r));
}

// ---- Fill types -----------------------------------------------------------------------

TEST(FillTypeBufferTest, LoadsTheFillsOfItsGroupWithTrimmedLowerKeys) {
    // The group is stored with two leading blanks. The load compares it with the blanks in place,
    // while the row key drops them and is lower-cased; the blanks inside the fill ID stay in the
    // key.
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    CFillTypesSet s(&tdb.db());
    tdb.createTable(s);
    tdb->execute(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                                "SAMPLE_MIN) VALUES ('  Lith', 'Sand   []', 'Sandstone', 255, 1.5)"));
    tdb->execute(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID) VALUES ('Other', 'Clay')"));
    CFillTypeBuffer b(&tdb.db());
    b.m_strGroupId = QStringLiteral("  Lith");
    // Fill types have no depth, so the bounds are both 0 and the third argument asks for the rows
    // without a window.
    b.LoadWindow(0, 0, true, true);
    ASSERT_EQ(b.GetCount(), 1);
    const CFillTypeData& f = *b.RowAt(0);
    EXPECT_EQ(f.m_strLongName, QStringLiteral("Sandstone"));
    EXPECT_EQ(f.m_strBgColorRed.GetValue(0), 255);
    EXPECT_EQ(f.m_strSampleMin.GetValue(0), 1.5);
    EXPECT_EQ(b.GetRowKeyText(*b.m_pRows, 0), QStringLiteral("lith sand   []"));
    EXPECT_EQ(b.FindByKey(QStringLiteral("lith sand   []"), QStringLiteral("="), 0), 0);

    // Without a group this buffer loads the fills of all groups, two rows here; the oil stain
    // buffer further down loads none in that case.
    CFillTypeBuffer all(&tdb.db());
    all.LoadWindow(0, 0, true, true);
    EXPECT_EQ(all.GetCount(), 2);

    // A fill found by its group and fill ID (the generic category layers' lookup),
    // both compared without regard to case and whole.
    const struct {
        const char* group;
        const char* fill;
        int index;
    } cases[] = {{"  Lith", "Sand   []", 0}, {"  LITH", "sand   []", 0}, {"other", "CLAY", 1},
                 {"Lith", "Sand   []", -1}, {"Other", "Sand   []", -1}, {"", "", -1}};
    // The leading blanks count in this lookup, so "Lith" does not find "  Lith", though the row
    // key is trimmed. "Other" with "Sand   []" fails because both texts must match in the same
    // row.
    for (const auto& c : cases)
        EXPECT_EQ(all.FindByTwoTextKeys(QString::fromLatin1(c.group), QString::fromLatin1(c.fill)), c.index)
            << c.group << "/" << c.fill;
    CFillTypeBuffer none(&tdb.db());
    // After Unload there are no rows to walk through, and the lookup must answer -1 instead of
    // reading them.
    none.Unload();
    EXPECT_EQ(none.FindByTwoTextKeys(QStringLiteral("Other"), QStringLiteral("Clay")), -1);
}

// ---- Geological permeability -------------------------------------------------------------

class GeoPermeabilityTest : public ::testing::Test {
protected:
    // The buffer is a member and exists before the table does, so it gets its database here. The
    // keys must be set before LoadWindow, which reads an empty table and leaves the buffer ready
    // for Reload.
    void SetUp() override {
        CGeoPermeabilitySet s(&tdb.db());
        tdb.createTable(s);
        buffer.SetDatabase(&tdb.db());
        buffer.m_strUWI = QStringLiteral("W-1");
        buffer.m_strGroupId = QStringLiteral("0");
        buffer.SetOwnerDocument(&doc);
        buffer.LoadWindow(0, 1000, false, true);
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    CGeoPermeabilityBuffer buffer;
};

// The buffer's group goes with a new row, so a reload finds it again.
TEST_F(GeoPermeabilityTest, NewRowsCarryTheGroupAndStayAfterAReload) {
    auto* row = new CGeoPermeabilityData();
    row->m_strTopDepth = Num("40", 2);
    row->m_strBaseDepth = Num("45", 2);
    row->m_strPermeabilityType = QStringLiteral("good");
    row->m_cStatus = 'a';
    QString error;
    ASSERT_TRUE(buffer.CommitChange(nullptr, row, &error, QStringLiteral("Add Geo. Perm.")));
    // The test sets neither well nor group on the row; the commit fills them in from the buffer.
    // This is read before Reload, which builds the cache anew.
    EXPECT_EQ(row->m_strUWI, QStringLiteral("W-1"));
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT GROUP_ID FROM KV_GEO_PERMEABILITY")), QStringList({"0"}));
    buffer.Reload();
    ASSERT_EQ(buffer.GetCount(), 1);
    // The key starts with the top, followed by the well in its own case and the base.
    EXPECT_EQ(buffer.GetRowKeyText(*buffer.m_pRows, 0), QStringLiteral("40.00 W-1 45.00"));
    EXPECT_EQ(doc.stack.undo.back().kind, CGeoPermeabilityBuffer::kUndoKind);
}

// Two rows agree in well, top and base and differ in group. An update or delete that looked for
// well and depths alone would hit both, so the row of group 7 serves as the witness that must stay
// as it is.
TEST_F(GeoPermeabilityTest, ChangesActOnTheBuffersGroupOnly) {
    for (const char* group : {"7", "0"})
        tdb->execute(QStringLiteral("INSERT INTO KV_GEO_PERMEABILITY (UWI, TOP_DEPTH, BASE_DEPTH, GROUP_ID, "
                                    "PERMEABILITY_TYPE) VALUES ('W-1', 40, 45, '%1', 'group %1')")
                         .arg(QLatin1String(group)));
    // The rows were inserted past the buffer, so it has to read again. It sees one of them, the
    // row of its own group 0.
    buffer.Reload();
    ASSERT_EQ(buffer.GetCount(), 1);
    std::unique_ptr<CGeoPermeabilityData> before((new CGeoPermeabilityData())->CopyFrom(*buffer.RowAt(0)));
    before->m_cStatus = 'u';
    auto* after = (new CGeoPermeabilityData())->CopyFrom(*before);
    after->m_strPermeabilityType = QStringLiteral("changed");
    QString error;
    ASSERT_TRUE(buffer.CommitChange(before.get(), after, &error, QStringLiteral("Update Geo. Perm.")));
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT PERMEABILITY_TYPE FROM KV_GEO_PERMEABILITY")),
              QStringList({"changed", "group 7"}));

    std::unique_ptr<CGeoPermeabilityData> gone((new CGeoPermeabilityData())->CopyFrom(*buffer.RowAt(0)));
    gone->m_cStatus = 'd';
    ASSERT_TRUE(buffer.CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete Geo. Perm.")));
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT PERMEABILITY_TYPE FROM KV_GEO_PERMEABILITY")),
              QStringList({"group 7"}));
    EXPECT_EQ(buffer.GetCount(), 0);
}

// ---- Oil stains --------------------------------------------------------------------------

class OilStainTest : public ::testing::Test {
protected:
    // Group 2 gets the intervals 5 to 9.5, 10.5 to 12 and 20 to 25. The single row of group 3
    // fills the gap from 9.5 to 10.5 exactly, so loading it by mistake would change the row count
    // and the snapping in that gap.
    void SetUp() override {
        COilStainSet s(&tdb.db());
        tdb.createTable(s);
        const char* rows[][3] = {{"5", "9.5", "2"}, {"10.5", "12", "2"}, {"20", "25", "2"}, {"9.5", "10.5", "3"}};
        for (const auto& r : rows)
            tdb->execute(QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, COLOR, TYPE, "
                                        "GROUP_ID) VALUES ('W-1', %1, %2, 3, 'spotty', %3)")
                             .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])));
        buffer.SetDatabase(&tdb.db());
        buffer.m_strUWI = QStringLiteral("W-1");
        buffer.m_strGroupId = QStringLiteral("2");
        buffer.LoadWindow(0, 100, false, true);
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    COilStainBuffer buffer;
};

TEST_F(OilStainTest, LoadsTheGroupAndSnapsToTheNearestBoundary) {
    ASSERT_EQ(buffer.GetCount(), 3);
    EXPECT_EQ(buffer.RowAt(1)->m_strType, QStringLiteral("spotty"));
    EXPECT_EQ(buffer.GetTitle(0), QStringLiteral(" Oil Stains for W-1"));
    struct Case {
        double depth, tolerance, snapped;
    };
    // The tolerance itself still counts as within reach: 10.0 is 0.5 away from both 9.5 and 10.5
    // and snaps. At 9.7 the base 9.5 is 0.2 away and the next top 0.8, so the base wins. The
    // result -1 means that no boundary is near enough.
    const Case cases[] = {
        {10.0, 0.5, 10.5},  // a tie goes to the next row's top
        {10.5, 0.2, 10.5},  // on a boundary
        {12.0, 0.2, 12.0},  // on a base
        {9.7, 0.5, 9.5},    // the nearer base
        {4.6, 0.5, 5.0},    // above the first row, within reach
        {4.0, 0.5, -1.0},   // out of reach
        {16.0, 0.5, -1.0},  // between rows, far from both
        {30.0, 0.5, -1.0},  // below the last row
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(buffer.SnapDepth(c.depth, c.tolerance), c.snapped) << c.depth;
}

TEST_F(OilStainTest, AnEmptyGroupSelectsNothing) {
    COilStainBuffer b(&tdb.db());
    b.m_strUWI = QStringLiteral("W-1");
    b.LoadWindow(0, 100, true, true);
    // The count is negative when the load leaves no row array, and that is accepted here as no
    // rows.
    EXPECT_EQ(b.GetCount() < 0 ? 0 : b.GetCount(), 0);
}

// ---- Multi-array curves --------------------------------------------------------------------

class MultiArrayTest : public ::testing::Test {
protected:
    // The three curves are inserted out of order and with the same SEQ, so their order after a
    // load must come from the curve names. The doubled quote stores the group as M'A1. For LOST a
    // curve is stored here but no group row.
    void SetUp() override {
        kvtest::MultiArrayKind::CreateTables(tdb);
        for (const char* curve : {"NPHI", "gr", "DT"})
            tdb->execute(QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID, SEQ) VALUES "
                                        "('W-1', 'M''A1', '%1', 1)")
                             .arg(QLatin1String(curve)));
        tdb->execute(QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID, SEQ) VALUES "
                                    "('W-1', 'LOST', 'GR', 1)"));
    }
    // Returns the curve IDs in cache order, where case is ignored; Column, by contrast, sorts
    // upper case first.
    QStringList Curves(CMultiArrayBuffer& b) {
        QStringList out;
        for (int i = 0; i < b.GetCount(); ++i)
            out << b.RowAt(i)->m_strCurveId;
        return out;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
};

// The curve GR is stored for LOST, but its group row does not exist. The buffer must come up empty
// without showing a message.
TEST_F(MultiArrayTest, AGroupWithoutItsGroupRowLoadsNothing) {
    CMultiArrayBuffer lost(&tdb.db());
    lost.m_strUWI = QStringLiteral("W-1");
    lost.m_strGroupId = QStringLiteral("LOST");
    lost.LoadWindow(0, 0, true, true);
    EXPECT_TRUE(Curves(lost).isEmpty());
    EXPECT_TRUE(ui->boxes.empty());
}

// The colour is stored in the group's table and the curve ID in the curves' table, so this one
// commit has to write both. The cache must sort the renamed curve into its new place, and undo
// must reverse both writes.
TEST_F(MultiArrayTest, AColourChangeRewritesTheGroupOnceAndKeepsTheOrder) {
    CMultiArrayBuffer b(&tdb.db());
    kvtest::MultiArrayKind::SetKeys(b);
    b.SetOwnerDocument(&doc);
    b.LoadWindow(0, 0, true, true);
    ASSERT_EQ(Curves(b), QStringList({"DT", "gr", "NPHI"}));

    std::unique_ptr<CMultiArrayData> before((new CMultiArrayData())->CopyFrom(*b.RowAt(0)));
    before->m_cStatus = 'u';
    auto* after = (new CMultiArrayData())->CopyFrom(*before);
    after->m_strCurveId = QStringLiteral("RHOB");
    after->m_strFromRgb = Num("65280", 0);
    QString error;
    // The commit must also work without an error text to fill and with an empty label.
    ASSERT_TRUE(b.CommitChange(before.get(), after, nullptr, QString()));
    // The row was at index 0 as DT; renamed to RHOB it belongs after NPHI, at the end.
    EXPECT_EQ(Curves(b), QStringList({"gr", "NPHI", "RHOB"}));
    // One entry means the group row was replaced; a second insert would give two.
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT FROM_RGB FROM KV_MULTICURVE_ARRAY_GROUP")).size(), 1);
    // Both sides go through the same normalising, so the value is compared and not the way an
    // engine writes the number.
    EXPECT_EQ(kvtest::NormalisedCell(
                  Column(tdb, QStringLiteral("SELECT FROM_RGB FROM KV_MULTICURVE_ARRAY_GROUP")).value(0)),
              kvtest::NormalisedCell(QStringLiteral("65280")));
    EXPECT_EQ(Column(tdb, QStringLiteral("SELECT CURVE_ID FROM KV_MULTICURVE_ARRAY WHERE GROUP_ID = 'M''A1'")),
              QStringList({"NPHI", "RHOB", "gr"}));

    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(kvtest::NormalisedCell(
                  Column(tdb, QStringLiteral("SELECT FROM_RGB FROM KV_MULTICURVE_ARRAY_GROUP")).value(0)),
              kvtest::NormalisedCell(QStringLiteral("0")));
    // The cache is checked without a reload, so undo itself must have put DT back at the front.
    EXPECT_EQ(Curves(b), QStringList({"DT", "gr", "NPHI"}));
    EXPECT_EQ(doc.stack.redo.back().kind, CMultiArrayBuffer::kUndoKind);
}

} // namespace
