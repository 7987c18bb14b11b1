// Dictionary and well symbol tables: new-row tests of the archive import,
// colour numbers from the counter table, key filters, trimmed file names, and
// the seed colours.
#include "schema/dictionary_sets.h"
#include "schema/schema_registry.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The first value of a query (QString::toDouble reads the C form whatever the locale).
double Count(kvtest::TestDatabase& db, const QString& sql) {
    // Takes the first column of the first row, so the query must return at least one row. COUNT(*)
    // does so even when nothing matches; a lookup by name does so only if the name is there.
    return db->selectTexts(sql).front().front().toDouble();
}

// IsNewRecord answers whether the import should add a row, so false covers both "already stored"
// and "not to be imported".
TEST(DictionaryTables, ChoiceListNewRecord) {
    kvtest::TestDatabase db;
    CChoiceListSet s(&db.db());
    db.createTable(s);
    db->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('lith', 'sh', 'shale')");
    // The doubled apostrophe is SQL's way of writing a single one: the stored category is O'Brien,
    // which the third case looks up.
    db->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM) VALUES ('O''Brien', 'x')");
    // Leaves CATEGORY out so that the column holds NULL, which an ordinary comparison with ''
    // would not match on engines that keep the two apart.
    db->execute("INSERT INTO KV_CHOICE_LIST (SHORT_FORM) VALUES ('nocat')");
    struct Case {
        const char* category;
        const char* shortForm;
        bool isNew;
    } cases[] = {
        {"lith", "sh", false},
        {"lith", "ss", true},
        {"O'Brien", "x", false},
        {"wentworth grain size", "new", false}, // never imported, whatever the table holds
        {"old canstrat", "new", false},
        {"Wentworth", "new", true}, // the test is case-sensitive: looked up like any other
        {"", "nocat", false},       // an empty key matches the stored NULL, not every row
        {"", "sh", true},
        {"lith", "", true},
    };
    // Each case uses a new set, so no answer can depend on an earlier lookup. The pair of an empty
    // category and "sh" is new although "sh" is stored under "lith": an empty key is compared, not
    // skipped.
    for (const Case& c : cases) {
        CChoiceListSet row(&db.db());
        row.m_CATEGORY = c.category;
        row.m_SHORT_FORM = c.shortForm;
        EXPECT_EQ(row.IsNewRecord(), c.isNew) << c.category << "/" << c.shortForm;
    }
}

TEST(DictionaryTables, NewRecordOfSymbolsAndReferencesAndErrors) {
    kvtest::TestDatabase db;
    CSymbolSet sym(&db.db());
    CSymbolRefSet ref(&db.db());
    db.createTable(sym);
    db.createTable(ref);
    db->execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY) VALUES ('pyr', 'acc')");
    db->execute("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
                "VALUES ('py', 'acc', 'acc', 'pyr')");
    // The sets are not opened for these tests; filling in the key fields is enough for the lookup.
    sym.m_SHORT_FORM = "pyr";
    sym.m_CATEGORY = "acc";
    EXPECT_FALSE(sym.IsNewRecord());
    // Only the category changes, and the same short form counts as new: both fields make up the
    // key.
    sym.m_CATEGORY = "fos";
    EXPECT_TRUE(sym.IsNewRecord());
    // CATEGORY and SHORT_FORM of the reference are left unset, and the stored row is still
    // recognised, so the two REF_ fields alone identify it.
    ref.m_REF_SHORT_FORM = "py";
    ref.m_REF_CATEGORY = "acc";
    EXPECT_FALSE(ref.IsNewRecord());
    ref.m_REF_SHORT_FORM = "qtz";
    EXPECT_TRUE(ref.IsNewRecord());

    // A table that cannot be read: the error is shown and the row is not added.
    kvtest::ScopedUi ui;
    // KV_CHOICE_LIST was not created in this database, which makes the lookup fail.
    CChoiceListSet missing(&db.db());
    missing.m_CATEGORY = "lith";
    missing.m_SHORT_FORM = "sh";
    EXPECT_FALSE(missing.IsNewRecord());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_FALSE(ui->boxes[0].text.isEmpty());
    // This set puts the database state into the caption, where CFillTypesSet leaves the caption
    // empty.
    EXPECT_TRUE(ui->boxes[0].caption.contains("State:")) << ui->boxes[0].caption.toStdString();
    // With no connection there is nothing to look up, and the answer is again the one that adds no
    // row.
    CSymbolSet unconnected;
    EXPECT_FALSE(unconnected.IsNewRecord());
}

TEST(DictionaryTables, SymbolFileNamesLoseTrailingWhiteSpace) {
    kvtest::TestDatabase db;
    CSymbolSet s(&db.db());
    CWellSymbolStagingSet staging(&db.db());
    db.createTable(s);
    db.createTable(staging);
    // A condition that is never true opens the set without reading any rows, which is all that
    // adding one needs.
    s.m_filter = "1 = 2";
    ASSERT_TRUE(s.Open());
    s.AddNew();
    s.m_SHORT_FORM = "pyr";
    s.m_CATEGORY = "acc";
    // White space at both ends, with a tab among the trailing characters: the end is cut and the
    // leading blank stays.
    s.m_FILENAME = " pyrite.wmf \t ";
    ASSERT_TRUE(s.Update());
    // Reads the column with plain SQL. Reading through the set would trim the name again and hide
    // one that was stored untrimmed.
    EXPECT_EQ(db->selectTexts("SELECT FILENAME FROM KV_SYMBOL").front().front(), " pyrite.wmf");

    // Rows written by others are trimmed when read.
    db->execute("INSERT INTO KV_WELL_SYMBOL_STAGING (UWI, FILENAME) VALUES ('W1', 'a.wmf   ')");
    staging.m_filter = "UWI = 'W1'";
    ASSERT_TRUE(staging.Open());
    EXPECT_EQ(staging.m_FILENAME, "a.wmf");
}

// The number is normalised before it is quoted, so "8.0" and "8" give the same filter. Text that
// is no number gives ID = NULL, a comparison that is never true in SQL and so selects no row. An
// empty ID gives no filter.
TEST(DictionaryTables, ColourKeyFilter) {
    struct Case {
        const char* id;
        const char* expected;
    } cases[] = {{"", ""}, {"8", "ID = '8'"}, {"8.0", "ID = '8'"}, {"1'; DELETE", "ID = NULL"}};
    for (const Case& c : cases) {
        CColorTypeSet s;
        s.m_ID.SetText(c.id);
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, c.expected) << c.id;
    }
    // The quoted number finds its row on the engine.
    kvtest::TestDatabase db;
    CColorTypeSet s(&db.db());
    db.createTable(s);
    db->execute("INSERT INTO KV_COLOR_TYPE (ID, NAME) VALUES (8, 'black')");
    // An ID that also begins with 8, so the end-of-set check below shows that the whole number is
    // compared and not just its start.
    db->execute("INSERT INTO KV_COLOR_TYPE (ID, NAME) VALUES (80, 'other')");
    s.m_ID.SetText("8");
    s.BuildKeyFilter();
    s.m_filter = s.m_keyFilter;
    ASSERT_TRUE(s.Open());
    ASSERT_FALSE(s.IsEOF());
    EXPECT_EQ(s.m_NAME, "black");
    s.MoveNext();
    EXPECT_TRUE(s.IsEOF());
}

TEST(DictionaryTables, ColourNumbersComeFromTheCounter) {
    // With no connection the call reports failure by its return value; it does not throw.
    CColorTypeSet unconnected;
    EXPECT_FALSE(unconnected.AssignNewId());

    kvtest::TestDatabase db;
    CColorTypeSet s(&db.db());
    db.createTable(s);
    // The counter table is created by hand and left empty at first, so that the missing row can be
    // tested before the normal case.
    db->execute("CREATE TABLE KV_SEQUENCE (NAME VARCHAR(255), NEXT_VALUE DOUBLE PRECISION)");
    {
        // Without the "COLOR" row the error is shown and passed on.
        kvtest::ScopedUi ui;
        s.m_filter = "1 = 2";
        ASSERT_TRUE(s.Open());
        s.AddNew();
        // The exception reaches the caller after the box has been shown, so a caller that shows it
        // again would report the same error twice.
        EXPECT_THROW(s.AssignNewId(), kv::DbError);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_TRUE(ui->boxes[0].caption.isEmpty());
        // The style holds several settings in one number; the mask keeps just the icon part for
        // the comparison.
        EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconWarning);
        // Ends the attempt whose row was never passed to Update, so that the set can be opened
        // again below. The filter that matches nothing stays in force.
        s.Close();
    }
    // NEXT_VALUE is the number to be given out next: mauve gets 100, teal gets 101, and the
    // counter is left at 102.
    db->execute("INSERT INTO KV_SEQUENCE (NAME, NEXT_VALUE) VALUES ('COLOR', 100)");
    db->execute("INSERT INTO KV_SEQUENCE (NAME, NEXT_VALUE) VALUES ('OTHER', 5)");
    ASSERT_TRUE(s.Open());
    for (const char* name : {"mauve", "teal"}) {
        s.AddNew();
        s.m_NAME = name;
        // Called between AddNew and Update, because the number goes into the row being added and
        // must be there when that row is written.
        ASSERT_TRUE(s.AssignNewId());
        ASSERT_TRUE(s.Update());
    }
    EXPECT_EQ(Count(db, "SELECT ID FROM KV_COLOR_TYPE WHERE NAME = 'mauve'"), 100);
    EXPECT_EQ(Count(db, "SELECT ID FROM KV_COLOR_TYPE WHERE NAME = 'teal'"), 101);
    EXPECT_EQ(Count(db, "SELECT NEXT_VALUE FROM KV_SEQUENCE WHERE NAME = 'COLOR'"), 102);
    // The counters share one table, so this shows that the update was limited to the COLOR row.
    EXPECT_EQ(Count(db, "SELECT NEXT_VALUE FROM KV_SEQUENCE WHERE NAME = 'OTHER'"), 5);
}

TEST(DictionaryTables, FavouriteKeyFilterNeverSelectsOtherRows) {
    kvtest::TestDatabase db;
    CFavoritesSet s(&db.db());
    db.createTable(s);
    db->execute("INSERT INTO KV_FAVORITES (LONG_FORM, SHORT_FORM, CATEGORY) VALUES ('pyrite', 'pyr', 'acc')");
    db->execute("INSERT INTO KV_FAVORITES (LONG_FORM, SHORT_FORM, CATEGORY) VALUES ('O''Brien', 'ob', 'acc')");
    // An empty short form must match nothing. If its term were dropped, "acc" alone would select
    // both rows, and two empty keys would select the whole table.
    struct Case {
        const char* category;
        const char* shortForm;
        int matches;
    } cases[] = {{"acc", "ob", 1}, {"acc", "pyr", 1}, {"acc", "", 0}, {"", "", 0}};
    for (const Case& c : cases) {
        CFavoritesSet row(&db.db());
        row.m_CATEGORY = c.category;
        row.m_SHORT_FORM = c.shortForm;
        row.BuildKeyFilter();
        // The filter is appended to WHERE below, so an empty one would leave a statement that is
        // not valid SQL.
        ASSERT_FALSE(row.m_keyFilter.isEmpty());
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM KV_FAVORITES WHERE " + row.m_keyFilter), c.matches)
            << row.m_keyFilter.toStdString();
    }
}

// The copying half works in memory on sets without a connection. One staged object is used
// throughout, so each check also shows that the next copy replaces the values of the one before.
TEST(DictionaryTables, StagedSymbolsAndTheirFiles) {
    CWellSymbolSet well;
    well.m_UWI = "W1";
    well.m_LONG_FORM = "my rock";
    well.m_SHORT_FORM = "mr";
    well.m_FILENAME = "mr.wmf";
    well.m_WIDTH.SetText("20");
    CWellSymbolStagingSet staged;
    staged.SetFrom(well);
    EXPECT_EQ(staged.m_UWI, "W1");
    EXPECT_EQ(staged.m_LONG_FORM, "my rock");
    EXPECT_EQ(staged.m_WIDTH.GetText(), "20");
    EXPECT_EQ(staged.m_WELL_SPECIFIC, "YES");
    // An empty new name means "keep the old one", so the long form still comes from the well
    // symbol.
    staged.SetFromRenamed(well, "");
    EXPECT_EQ(staged.m_LONG_FORM, "my rock");
    EXPECT_EQ(staged.m_WELL_SPECIFIC, "YES") << "left as it was";
    staged.SetFromRenamed(well, "renamed");
    EXPECT_EQ(staged.m_LONG_FORM, "renamed");
    CSymbolSet library;
    library.m_SHORT_FORM = "ss";
    library.m_FILENAME = "ss.wmf";
    // A library symbol belongs to no well, so the UWI is passed in and the row is marked as not
    // specific to a well.
    staged.SetFrom(library, "W2");
    EXPECT_EQ(staged.m_UWI, "W2");
    EXPECT_EQ(staged.m_FILENAME, "ss.wmf");
    EXPECT_EQ(staged.m_WELL_SPECIFIC, "NO");
    // A symbol record: its own well wins over the one given.
    CSymbolRecord record;
    record.m_SHORT_FORM = "rec";
    record.m_HEIGHT.SetText("30");
    staged.SetFrom(record, "W3");
    EXPECT_EQ(staged.m_UWI, "W3");
    EXPECT_EQ(staged.m_HEIGHT.GetText(), "30");
    EXPECT_EQ(staged.m_WELL_SPECIFIC, "NO");
    // The same record now has a well of its own: W4 is used in place of the W3 passed in, and the
    // mark changes from NO to YES.
    record.m_UWI = "W4";
    staged.SetFrom(record, "W3");
    EXPECT_EQ(staged.m_UWI, "W4");
    EXPECT_EQ(staged.m_SHORT_FORM, "rec");
    EXPECT_EQ(staged.m_WELL_SPECIFIC, "YES");

    // Removing a file stays inside the folder given.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("W2"));
    // This file lies directly in the base folder, outside any well's subfolder, and has the same
    // name as the one in W2.
    QFile outside(dir.filePath("ss.wmf"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    QFile inside(dir.filePath("W2/ss.wmf"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    staged.m_files.m_strFolder = dir.path();
    // The UWI serves as the name of the subfolder, so ".." would lead out of the base folder.
    staged.m_UWI = "..";
    EXPECT_FALSE(staged.RemoveSymbolFile());
    staged.m_UWI = "W2";
    // W2/../ss.wmf leads to the file created above. That file exists, so the false result is a
    // refusal and not just a file that was not found.
    staged.m_FILENAME = "../ss.wmf";
    EXPECT_FALSE(staged.RemoveSymbolFile());
    EXPECT_TRUE(QFile::exists(dir.filePath("ss.wmf")));
    staged.m_FILENAME = "ss.wmf";
    EXPECT_TRUE(staged.RemoveSymbolFile());
    EXPECT_FALSE(QFile::exists(dir.filePath("W2/ss.wmf")));
}

// The colours a new database starts with: black is 8, every number is below
// the counter's start (100), and the names the program looks up are there.
TEST(DictionaryTables, SeedColours) {
    // The folder is a macro joined to the file name as adjacent string literals, so the build has
    // to define it as a quoted string.
    const QString path = QStringLiteral(KV_SOURCE_SEED_DIR "/KV_COLOR_TYPE.tsv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QTextStream in(&f);
    // Also moves past the heading line, so the loop sees only data. The column order checked here
    // is what the field indexes below rely on.
    EXPECT_EQ(in.readLine(), "ID\tNAME\tRED\tGREEN\tBLUE");
    QSet<int> ids;
    QMap<QString, int> byName;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split('\t');
        // An ASSERT, because the indexes up to 4 used below would run past the end of a shorter
        // line.
        ASSERT_EQ(fields.size(), 5);
        const int id = fields[0].toInt();
        // toInt gives 0 for text that is no number, so the lower bound rejects such an ID too. The
        // upper bound keeps seed colours clear of the numbers the counter gives out from 100 on.
        EXPECT_TRUE(id > 0 && id < 100) << id;
        EXPECT_FALSE(ids.contains(id)) << id;
        ids.insert(id);
        EXPECT_EQ(fields[1], fields[1].toLower()) << "names are looked up in lower case";
        EXPECT_FALSE(byName.contains(fields[1]));
        byName.insert(fields[1], id);
        for (int i = 2; i < 5; ++i)
            EXPECT_TRUE(fields[i].toInt() >= 0 && fields[i].toInt() <= 255);
    }
    EXPECT_EQ(byName.value("black"), 8);
    for (const char* name : {"black", "blue", "brown", "dark green", "dark red", "gray", "green", "greenly brown",
                             "light blue", "light gray", "light yellow", "orange", "purple", "red", "violet",
                             "white", "yellow", "cyan", "magenta", "grey"})
        EXPECT_TRUE(byName.contains(name)) << name;

    // The set-up loads them as they stand.
    kvtest::TestDatabase db;
    CColorTypeSet colours(&db.db());
    db.createTable(colours);
    // Returns the number of rows loaded. The names were checked to be unique, so the size of the
    // map equals the number of lines read.
    EXPECT_EQ(LoadSeedFile(db.db(), colours, path), byName.size());
    // Found under 'BLACK' although the file has it in lower case, so the engine compares without
    // regard to case. The ID is still 8, taken from the file: this database has no counter table.
    EXPECT_EQ(Count(db, "SELECT ID FROM KV_COLOR_TYPE WHERE NAME = 'BLACK'"), 8);
}

} // namespace
