// Core photos, core tests and annotations: the conformance chain, and what
// each of these kinds adds to it (sections, whole sets of tests, annotation IDs).
#include "data/write_back_conformance.h"
#include "data/write_back_kinds_core_annotations.h"

#include "common/core_photo_cache.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using kvtest::MakeAnalysis;
using kvtest::MakeCoreTest;

using CoreAnnotationKinds =
    ::testing::Types<kvtest::CoreAnalysisKind, kvtest::CoreAnalysisGroupKind, kvtest::CoreTestKind,
                     kvtest::CoreTestTableKind, kvtest::RtfAnnoKind, kvtest::TextAnnoKind>;
// Runs the shared chain of adds, updates, deletes, undos and redos on these six kinds too. The
// tests further down hold only what the chain can't express for every kind alike.
INSTANTIATE_TYPED_TEST_SUITE_P(CoreAnnotations, WriteBackConformance, CoreAnnotationKinds);

// Returns the first cell of the first row, or an empty text when the query gives no row. The cell
// passes through NormalisedCell, so a count is compared as "1.000000" and not as "1", whatever
// form the database returns it in.
QString Scalar(kvtest::TestDatabase& tdb, const QString& sql) {
    const auto rows = tdb->selectTexts(sql);
    return rows.empty() || rows.front().isEmpty() ? QString() : kvtest::NormalisedCell(rows.front().front());
}

// "top/box/type" of every stored section, by top.
QStringList StoredSections(kvtest::TestDatabase& tdb) {
    // Each entry starts with the ID of the owning analysis, as in "C1/1000.000000/1.000000/Core",
    // so a section stored under the wrong analysis shows up as a difference. The ORDER BY fixes
    // the sequence, as the lists are compared position by position.
    QStringList out;
    for (const QStringList& r : tdb->selectTexts(QStringLiteral(
             "SELECT CORE_ANALYSIS_ID, TOP_DEPTH, BOX_ID, TYPE FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH")))
        out << r[0] + QLatin1Char('/') + kvtest::NormalisedCell(r[1]) + QLatin1Char('/') +
                   kvtest::NormalisedCell(r[2]) + QLatin1Char('/') + r[3];
    return out;
}

// Builds the same texts as StoredSections, but from a row in memory. The sections are taken in the
// order they are held and are not sorted here, so comparing the two lists also checks that the
// cache keeps them by top depth.
QStringList SectionsOf(const CCoreAnalysisData& a) {
    QStringList out;
    for (const CoreAnalysisSection* s : a.m_sections)
        out << a.m_strId + QLatin1Char('/') + kvtest::NormalisedCell(s->m_strTopDepth.GetText()) +
                   QLatin1Char('/') + kvtest::NormalisedCell(s->m_strBoxId.GetText()) + QLatin1Char('/') +
                   s->m_strType;
    return out;
}

// The base of the tests that need a database. Members of a derived fixture and locals of a test
// body are destroyed before these, so a buffer holding pointers to tdb and doc goes before both.
// Keep buffers out of objects that live longer.
struct Fixture : ::testing::Test {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    QString error;
};

// ---- Core photos ---------------------------------------------------------------

struct CoreAnalysis : Fixture {
    // The keys are set before the load, which needs them to know which rows to read. The tables
    // are still empty, so the load brings in no row; its window 0 to 10000 takes in the depths
    // around 1000 that the tests add.
    void SetUp() override {
        kvtest::CreateCoreAnalysisTables(tdb);
        buffer = std::make_unique<CCoreAnalysisBuffer>(&tdb.db());
        kvtest::CoreAnalysisKind::SetKeys(*buffer);
        buffer->SetOwnerDocument(&doc);
        buffer->LoadWindow(0, 10000, true, true);
    }
    // Gives a new row that the caller must own, with sections of its own, so changing it leaves
    // the cache as it was. The buffer must hold at least one row.
    CCoreAnalysisData* CachedCopy() { return (new CCoreAnalysisData())->CopyFrom(*buffer->RowAt(0)); }
    std::unique_ptr<CCoreAnalysisBuffer> buffer;
};

TEST_F(CoreAnalysis, SectionsFollowTheirAnalysisThroughUndoAndRedo) {
    // The second argument picks a set of values and the third the number of sections: set 1 gives
    // tops 1000, 1003 and 1006, set 2 starts at 1000.5. The last is the status put on each
    // section.
    CCoreAnalysisData* added = MakeAnalysis("C1", 1, 3, 'a');
    added->m_cStatus = 'a';
    // After a successful commit the new row belongs to the buffer, so the test doesn't delete it.
    // The old row, passed first, stays with the caller, which is why the tests hold it in a
    // unique_ptr.
    ASSERT_TRUE(buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add Core")));
    const QStringList v1 = {"C1/1000.000000/1.000000/Core", "C1/1003.000000/2.000000/Core",
                            "C1/1006.000000/3.000000/Rubble"};
    EXPECT_EQ(StoredSections(tdb), v1);
    // A successful write sets the section status back to a blank. Left at 'a', the section would
    // look new again to the next commit.
    EXPECT_EQ(buffer->RowAt(0)->m_sections.front()->m_cStatus, ' ');

    std::unique_ptr<CCoreAnalysisData> before(CachedCopy());
    CCoreAnalysisData* after = MakeAnalysis("C1", 2, 2, ' ');
    after->SetStatus('u'); // every section 'm': all are rewritten
    ASSERT_TRUE(buffer->CommitChange(before.get(), after, &error, QStringLiteral("Update Core and Sections")));
    // The third section is gone although nothing marked it 'd': a full rewrite replaces the stored
    // set by the sections of the new row, here two in place of three.
    const QStringList v2 = {"C1/1000.500000/1.000000/Core", "C1/1003.500000/2.000000/Core"};
    EXPECT_EQ(StoredSections(tdb), v2);

    // For a delete the new row is null, so the status 'd' has to be carried by the old row.
    std::unique_ptr<CCoreAnalysisData> gone(CachedCopy());
    gone->m_cStatus = 'd';
    ASSERT_TRUE(buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete Core")));
    EXPECT_TRUE(StoredSections(tdb).isEmpty()); // the sections went with their analysis
    EXPECT_EQ(buffer->GetCount(), 0);

    // The commits left v1, v2 and then nothing. Three undos walk back through v2 and v1 to the
    // empty table; three redos go forward through v1 and v2 to the empty table again.
    const QStringList expected[] = {v2, v1, {}, v1, v2, {}};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        // Steps 0 to 2 undo and steps 3 to 5 redo.
        ASSERT_TRUE(step < 3 ? doc.stack.Undo(&error) : doc.stack.Redo(&error)) << error.toStdString();
        EXPECT_EQ(StoredSections(tdb), expected[step]);
        // An empty buffer has no row 0 to read, so it counts as an empty list, which is what the
        // table gives in that state.
        const QStringList cached = buffer->GetCount() > 0 ? SectionsOf(*buffer->RowAt(0)) : QStringList();
        EXPECT_EQ(cached, expected[step]);
        EXPECT_EQ(Scalar(tdb, QStringLiteral("SELECT COUNT(*) FROM KV_CORE_ANALYSIS")),
                  expected[step].isEmpty() ? "0.000000" : "1.000000");
    }
    // A failed commit leaves one entry in boxes, as tests below show, so an empty list means that
    // no step reported an error to the user.
    EXPECT_TRUE(ui->boxes.empty());
}

// Here the analysis is marked 'u' and a single section carries its own status: 'u' to update, 'd'
// to delete, '1' to insert. m_nCurSection must be the index of that section in the new row; the
// other sections stay as stored.
TEST_F(CoreAnalysis, SectionStatusesWriteOneSection) {
    CCoreAnalysisData* added = MakeAnalysis("C1", 1, 3, 'a');
    added->m_cStatus = 'a';
    ASSERT_TRUE(buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add Core")));

    // 'u' on section 1: that record alone changes.
    std::unique_ptr<CCoreAnalysisData> before(CachedCopy());
    // Two separate copies are needed: `before` keeps the old state for the undo, while `after` is
    // changed and handed to the buffer.
    CCoreAnalysisData* after = CachedCopy();
    after->m_cStatus = 'u';
    after->m_sections[1]->m_strType = QStringLiteral("Slough");
    after->m_sections[1]->m_cStatus = 'u';
    buffer->m_nCurSection = 1;
    ASSERT_TRUE(buffer->CommitChange(before.get(), after, &error, QStringLiteral("Update Core Section")));
    EXPECT_EQ(StoredSections(tdb), (QStringList{"C1/1000.000000/1.000000/Core", "C1/1003.000000/2.000000/Slough",
                                                "C1/1006.000000/3.000000/Rubble"}));

    // 'd' on section 0: the record goes, and the row (and its undo copy) lose it.
    before.reset(CachedCopy());
    after = CachedCopy();
    after->m_cStatus = 'u';
    after->m_sections[0]->m_cStatus = 'd';
    buffer->m_nCurSection = 0;
    ASSERT_TRUE(buffer->CommitChange(before.get(), after, &error, QStringLiteral("Delete Section")));
    const QStringList twoLeft = {"C1/1003.000000/2.000000/Slough", "C1/1006.000000/3.000000/Rubble"};
    EXPECT_EQ(StoredSections(tdb), twoLeft);
    EXPECT_EQ(SectionsOf(*buffer->RowAt(0)), twoLeft);
    // The entry just recorded must have lost the section as well. Otherwise its new state would
    // hold three sections while the table and the cache hold two.
    EXPECT_EQ(static_cast<CCoreAnalysisData*>(doc.stack.undo.back().newCopy.get())->m_sections.size(), 2u);

    // '1' inserts one new section.
    before.reset(CachedCopy());
    after = CachedCopy();
    after->m_cStatus = 'u';
    after->m_sections.push_back(kvtest::MakeSection(1020, 1022, 9, "Core", '1'));
    // Two sections were left, at indexes 0 and 1, so the one just pushed has index 2.
    buffer->m_nCurSection = 2;
    ASSERT_TRUE(buffer->CommitChange(before.get(), after, &error, QStringLiteral("Add Section")));
    EXPECT_EQ(StoredSections(tdb).size(), 3);

    // Undo of the three: the first state again.
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    // Four commits are on the stack and three were undone. The first add stays, so the expected
    // state is the three original sections and not an empty table.
    EXPECT_EQ(StoredSections(tdb), (QStringList{"C1/1000.000000/1.000000/Core", "C1/1003.000000/2.000000/Core",
                                                "C1/1006.000000/3.000000/Rubble"}));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(CoreAnalysis, UpdateOfASectionAnotherUserRemovedFails) {
    CCoreAnalysisData* added = MakeAnalysis("C1", 1, 2, 'a');
    added->m_cStatus = 'a';
    ASSERT_TRUE(buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add Core")));
    // The SQL goes past the buffer on purpose: the cache still holds two sections while the table
    // has only the first, as after a delete by someone else.
    tdb->execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS_SECTIONS WHERE BOX_ID = 2"));

    std::unique_ptr<CCoreAnalysisData> before(CachedCopy());
    // This commit is expected to fail, and a refused row stays with the caller. So `after` is held
    // in a unique_ptr here, unlike in the tests where the commit succeeds.
    std::unique_ptr<CCoreAnalysisData> after(CachedCopy());
    after->m_cStatus = 'u';
    after->m_sections[1]->m_cStatus = 'u';
    after->m_sections[1]->m_strType = QStringLiteral("Empty");
    buffer->m_nCurSection = 1;
    EXPECT_FALSE(buffer->CommitChange(before.get(), after.get(), &error, QStringLiteral("Update Core Section")));
    EXPECT_EQ(ui->boxes.size(), 1u);
    // Only the add is on the stack. The failed update must record nothing, or an undo would try to
    // reverse a change that was never stored.
    EXPECT_EQ(doc.stack.undo.size(), 1u);
    ASSERT_EQ(buffer->GetCount(), 1); // read again: one section left
    EXPECT_EQ(buffer->RowAt(0)->m_sections.size(), 1u);
}

TEST_F(CoreAnalysis, LoadSharesPhotosAndHoldsEverySection) {
    QTemporaryDir dir;
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("core.png"))));
    // Two photos name the same file in different letter cases; the third is missing.
    const QString files[] = {dir.filePath(QStringLiteral("core.png")), dir.filePath(QStringLiteral("CORE.PNG")),
                             dir.filePath(QStringLiteral("missing.png"))};
    for (int k = 0; k < 3; ++k) {
        CCoreAnalysisData* a = MakeAnalysis(k == 0 ? "C1" : k == 1 ? "C2" : "C3", 1, 3, 'a');
        a->m_strGraphicFile = files[k];
        // Tops 1000, 1001 and 1002 fix the order of the rows after a load: index 0 is C1, index 1
        // is C2 and index 2 is C3, the one whose photo is missing.
        a->m_strTopDepth.SetValue(1000 + k);
        a->m_cStatus = 'a';
        ASSERT_TRUE(buffer->CommitChange(nullptr, a, &error, QStringLiteral("Add Core"), true));
    }

    // A second buffer with no cached rows has to take everything from the tables, so the checks
    // below are about the load and not about what the commits left in memory.
    CCoreAnalysisBuffer fresh(&tdb.db());
    kvtest::CoreAnalysisKind::SetKeys(fresh);
    // All three analyses start above 1004 and are still expected, since they reach down into the
    // window.
    fresh.LoadWindow(1004, 1100, true, true);
    ASSERT_EQ(fresh.GetCount(), 3);
    // Nothing is decoded while loading; the two letter cases are one name.
    EXPECT_EQ(fresh.RowAt(0)->m_pImage, nullptr);
    // Three rows give two entries: one shared by the two spellings of core.png and one for the
    // missing file, which gets an entry like the others.
    EXPECT_EQ(fresh.m_images.GetCount(), 2);
    EXPECT_EQ(fresh.RowAt(2)->m_sections.size(), 3u);
    // A load starting below the top sections holds them too: a section
    // rewrite replaces the stored sections by the held ones.
    fresh.m_bAllLoaded = false;
    fresh.Load(1004, 1100);
    EXPECT_EQ(fresh.RowAt(2)->m_sections.size(), 3u);
    // Depth 1007 is answered with the last of the three rows. No row reaches up to 500, so "="
    // gives -1, while ">=" still settles on a row, again index 2.
    EXPECT_EQ(fresh.FindByDepth(1007, QStringLiteral("="), 1), 2);
    EXPECT_EQ(fresh.FindByDepth(500, QStringLiteral("="), 1), -1);
    EXPECT_EQ(fresh.FindByDepth(500, QStringLiteral(">="), 1), 2);

    // The group buffer attaches every section.
    CCoreAnalysisGroupBuffer group(&tdb.db());
    kvtest::CoreAnalysisGroupKind::SetKeys(group);
    group.LoadWindow(1004, 1100, true, true);
    // The three analyses share one group, so the group buffer shows them as a single row.
    ASSERT_EQ(group.GetCount(), 1);
    ASSERT_EQ(group.RowAt(0)->m_analyses.size(), 3u);
    for (const CCoreAnalysisData* a : group.RowAt(0)->m_analyses)
        EXPECT_EQ(a->m_sections.size(), 3u);
    EXPECT_EQ(group.RowAt(0)->m_strCoreColor.GetValue(0), 255);
}

// A photo stored under a Windows path (drive letter, backslashes, another
// letter case) is found on this machine.
TEST(CorePhotoCache, ReadsPhotosStoredUnderWindowsPathsOncePerName) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Photos")));
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("Photos/Core7.png"))));
    // For a folder /tmp/x this gives C:\tmp\x\PHOTOS\core7.PNG, while the file on disk is
    // /tmp/x/Photos/Core7.png. The folder and the file name both differ in letter case, so each
    // part of the path has to be matched.
    QString stored = QStringLiteral("C:") + dir.path() + QStringLiteral("/PHOTOS/core7.PNG");
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    kv::CorePhotoCache& cache = kv::CorePhotoCache::instance();
    // The cache is one instance for the whole process. Entries left by another test would upset
    // the pointers and the decode count checked below.
    cache.Clear();
    const std::shared_ptr<const QImage> image = cache.Photo(stored);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isNull());
    // The colour shows that the right file was decoded, and not merely that some image came back.
    EXPECT_EQ(image->pixel(0, 0), QColor(Qt::blue).rgb());
    // Compares pointers, not pixels: the second request must return the very same image object.
    EXPECT_EQ(cache.Photo(stored.toLower()), image); // one decode for both letter cases
    // A file that can't be found gives a null image, not a null pointer, so a caller has to ask
    // isNull() on the image.
    EXPECT_TRUE(cache.Photo(stored + QStringLiteral("x"))->isNull());
    // One decode for the photo and one for the missing file. The request in lower case adds none.
    EXPECT_EQ(cache.DecodeCount(), 2);
    cache.Clear();
}

TEST(CoreAnalysisRows, StatusesSearchesAndCopies) {
    std::unique_ptr<CCoreAnalysisData> a(MakeAnalysis("C1", 1, 3, ' '));
    a->SetStatus('u');
    for (const CoreAnalysisSection* s : a->m_sections)
        EXPECT_EQ(s->m_cStatus, 'm');

    CCoreAnalysisGroupData g;
    g.m_analyses.push_back(MakeAnalysis("C1", 1, 2, 'm'));
    g.m_analyses.push_back(MakeAnalysis("C2", 1, 2, ' '));
    // The status passes down only to analyses whose sections have none of their own: 'm' in the
    // first analysis survives, the blank in the second becomes 'a'.
    g.SetStatus('a');
    EXPECT_EQ(g.m_analyses[0]->m_sections[0]->m_cStatus, 'm');
    EXPECT_EQ(g.m_analyses[1]->m_sections[0]->m_cStatus, 'a');
    // Two analyses have indexes 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(g.GetAt(2), nullptr);
    EXPECT_EQ(g.FindByTwoKeys(QStringLiteral("C2"), g.m_analyses[1]->m_strGraphicFile), g.m_analyses[1]);

    a->m_sections[2]->m_strType = QStringLiteral("RUBBLE REMOVED");
    // Starts at 7, a value none of these searches returns, so a search that forgot to set the
    // index would be noticed.
    int index = 7;
    EXPECT_EQ(a->FindTopSection(&index), a->m_sections[0]);
    EXPECT_EQ(index, 0);
    // The type "RUBBLE REMOVED" takes the third section out of the search, so the bottom one is
    // the second. The lower-case spelling used further down counts the same.
    EXPECT_EQ(a->FindBottomSection(&index), a->m_sections[1]); // the third is not counted
    CNumberText depth = kvtest::Num("1000", 2);
    // The section starting at 1000 is not below depth 1000; the next one, at 1003, is. Nothing
    // lies above 1000, so that search returns null and sets the index to -1.
    EXPECT_EQ(a->FindSectionBelow(&depth, &index), a->m_sections[1]);
    EXPECT_EQ(a->FindSectionAbove(&depth, &index), nullptr);
    EXPECT_EQ(index, -1);
    for (CoreAnalysisSection* s : a->m_sections)
        s->m_strType = QStringLiteral("rubble removed");
    EXPECT_EQ(a->FindTopSection(&index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(a->FindSection(QStringLiteral("2"), 1003, 1006), a->m_sections[1]);

    // A copy owns new sections and no image; copying again replaces them.
    QImage image(1, 1, QImage::Format_RGB32);
    // The image is a local variable, so the row only points to it and must not delete it.
    a->m_pImage = &image;
    CCoreAnalysisData copy;
    copy.CopyFrom(*a);
    // Copying onto a row that already has three sections must leave three, not six.
    copy.CopyFrom(*a);
    EXPECT_EQ(copy.m_sections.size(), 3u);
    EXPECT_NE(copy.m_sections[0], a->m_sections[0]);
    EXPECT_EQ(copy.m_pImage, nullptr);
    EXPECT_EQ(copy.m_cStatus, 'u');
}

TEST(CoreAnalysisRows, SetFromDataCopiesEveryColumn) {
    // Made without sections, because the recordset compared here carries only the columns of the
    // analysis itself.
    std::unique_ptr<CCoreAnalysisData> a(MakeAnalysis("C1", 2, 0, ' '));
    // No database is needed: the recordset serves only as a set of fields to fill and read back.
    CCoreAnalysisSet rs(nullptr);
    SetFromData(rs, *a);
    CCoreAnalysisData back;
    // The way back is written out by hand, so a mistake in SetFromData can't be cancelled by the
    // same mistake in a matching reader. A new column has to be added here and in AnalysisCells,
    // or this test won't notice it.
    back.m_strUWI = rs.m_UWI;
    back.m_strGroupId = rs.m_GROUP_ID;
    back.m_strId = rs.m_ID;
    back.m_strGraphicFile = rs.m_GRAPHIC_FILE;
    back.m_strTopDepth = rs.m_TOP_DEPTH;
    back.m_strBaseDepth = rs.m_BASE_DEPTH;
    back.m_strRecovered = rs.m_RECOVERED;
    back.m_strScalePct = rs.m_SCALE_PCT;
    back.m_strOrgTopDepth = rs.m_ORG_TOP_DEPTH;
    back.m_strNum1 = rs.m_NUM1;
    back.m_strNum2 = rs.m_NUM2;
    back.m_strTxt1 = rs.m_TXT1;
    back.m_strTxt2 = rs.m_TXT2;
    EXPECT_EQ(kvtest::AnalysisCells(back), kvtest::AnalysisCells(*a));

    std::unique_ptr<CCoreTestData> t(MakeCoreTest(4, 512.25, "Perm", "y", "S-1"));
    CCoreTestSet ts(nullptr);
    SetFromData(ts, *t);
    CCoreTestData tb;
    // For core tests the way back is the class's own CopyFromRecordset, so this checks that the
    // two directions agree.
    tb.CopyFromRecordset(ts);
    EXPECT_EQ(kvtest::CoreTestCells(tb), kvtest::CoreTestCells(*t));
}

// Works on whole groups, so it takes the plain fixture and a local buffer. The undos must run
// inside the body, while that buffer still exists.
TEST_F(Fixture, CoreAnalysisGroupDeleteTakesTheSectionsAlong) {
    kvtest::CreateCoreAnalysisTables(tdb);
    CCoreAnalysisGroupBuffer buffer(&tdb.db());
    kvtest::CoreAnalysisGroupKind::SetKeys(buffer);
    buffer.SetOwnerDocument(&doc);
    buffer.LoadWindow(0, 10000, true, true);
    CCoreAnalysisGroupData* added = kvtest::CoreAnalysisGroupKind::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(buffer.CommitChange(nullptr, added, &error, QStringLiteral("Add Cores")));
    EXPECT_EQ(StoredSections(tdb).size(), 3);
    ASSERT_EQ(buffer.GetCount(), 1);

    std::unique_ptr<CCoreAnalysisGroupData> gone((new CCoreAnalysisGroupData())->CopyFrom(*buffer.RowAt(0)));
    gone->m_cStatus = 'd';
    ASSERT_TRUE(buffer.CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete Cores")));
    EXPECT_TRUE(StoredSections(tdb).isEmpty());
    // The first undo takes back the delete and returns the three sections with their analyses; the
    // second takes back the add and empties the table again.
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(StoredSections(tdb).size(), 3);
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_TRUE(StoredSections(tdb).isEmpty());
    EXPECT_TRUE(ui->boxes.empty());
}

// ---- Core tests -------------------------------------------------------------------

struct CoreTests : Fixture {
    // Four tests of one well: two Perm'Air interval tests, one Perm'Air point test and one
    // Porosity test. ID 1 occurs three times, so an ID alone doesn't identify a test. The
    // apostrophe in the type checks that SQL texts are quoted.
    void SetUp() override {
        kvtest::CoreTestTableKind::CreateTables(tdb);
        Store(MakeCoreTest(1, 100, "Perm'Air", "n", "S-1"));
        Store(MakeCoreTest(2, 110, "Perm'Air", "n", ""));
        Store(MakeCoreTest(1, 105, "Perm'Air", "y", ""));
        Store(MakeCoreTest(1, 120, "Porosity", "n", "S-9"));
    }
    // Takes over the row and writes it straight through a recordset. No buffer or undo stack hears
    // of it, so these rows are the stored state that the tests start from.
    void Store(CCoreTestData* t) {
        std::unique_ptr<CCoreTestData> owned(t);
        CCoreTestSet rs(&tdb.db());
        rs.m_filter = QStringLiteral("UWI = ''");
        rs.Open(CDynaRecordset::snapshot);
        // The order matters: the new record is begun first, then the null marks of its fields are
        // cleared, then the values are set, and only Update writes them.
        rs.AddNew();
        rs.SetFieldNull(nullptr, false);
        SetFromData(rs, *t);
        rs.Update();
        rs.Close();
    }
    // The condition goes into the SQL as it is, so the caller must double an apostrophe:
    // 'Perm''Air'. The answer is a text such as "3.000000".
    QString Count(const char* where) {
        return Scalar(tdb, QStringLiteral("SELECT COUNT(*) FROM KV_CORE_TEST WHERE ") + QString::fromLatin1(where));
    }
};

TEST_F(CoreTests, PointAndIntervalBuffersAreDisjointAndFindRowsWithoutSampleIds) {
    CCoreTestBuffer interval(&tdb.db()), point(&tdb.db());
    for (CCoreTestBuffer* b : {&interval, &point}) {
        b->m_strUWI = QStringLiteral("W-1");
        b->m_strTestType = QStringLiteral("Perm'Air");
        b->SetOwnerDocument(&doc);
    }
    point.m_bSinglePoint = true;
    interval.LoadWindow(0, 1000, true, true);
    point.LoadWindow(0, 1000, true, true);
    // Of the four stored tests two are Perm'Air intervals and one is a Perm'Air point. The
    // Porosity test belongs to neither buffer, as its type differs.
    EXPECT_EQ(interval.GetCount(), 2);
    EXPECT_EQ(point.GetCount(), 1);
    EXPECT_EQ(point.GetTitle(0), QStringLiteral("Core Tests (point) for well W-1"));

    // The test without TOP_ID is found by depths, type and ID.
    std::unique_ptr<CCoreTestData> before((new CCoreTestData())->CopyFrom(*interval.RowAt(1)));
    before->m_cStatus = 'u';
    CCoreTestData* after = (new CCoreTestData())->CopyFrom(*before);
    // No other test has base depth 119, so the count shows that exactly one record changed, and
    // after the undo that none kept the value.
    after->m_strBaseDepth.SetValue(119);
    ASSERT_TRUE(interval.CommitChange(before.get(), after, &error, QStringLiteral("Update Test")));
    EXPECT_EQ(Count("BASE_DEPTH = 119"), "1.000000");
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(Count("BASE_DEPTH = 119"), "0.000000");
    EXPECT_EQ(Count("1 = 1"), "4.000000");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(CoreTests, FillOverAnIntervalSetIsUndoneToThePreviousSet) {
    CCoreTestTableBuffer table(&tdb.db());
    table.m_strUWI = QStringLiteral("W-1");
    table.SetOwnerDocument(&doc);
    table.LoadWindow(0, 1000, true, true);
    // This buffer holds one row for the well, with all its tests inside, whatever their type.
    ASSERT_EQ(table.GetCount(), 1);
    ASSERT_EQ(table.RowAt(0)->m_tests.size(), 4u);

    // The fill command: a new set of interval tests of one type over the cached row.
    table.m_strTestType = QStringLiteral("Perm'Air");
    // The set that a fill replaces is given by the buffer's test type and by the tests being
    // intervals. The row itself carries only the well and the new tests.
    CCoreTestTableData* fill = new CCoreTestTableData();
    fill->m_strUWI = QStringLiteral("W-1");
    fill->m_cStatus = 'a';
    for (int k = 1; k <= 3; ++k)
        fill->m_tests.push_back(MakeCoreTest(k, 200 + 10 * k, "Perm'Air", "n", "DS"));
    // The cached row itself is passed as the old state, not a copy. The commit may replace it, so
    // the test fetches RowAt(0) again afterwards.
    ASSERT_TRUE(table.CommitChange(table.RowAt(0), fill, &error, QStringLiteral("Fill Core Test Interval [DS]")));
    EXPECT_EQ(Count("TEST_TYPE = 'Perm''Air' AND SINGLE_POINT = 'n'"), "3.000000");
    // Four tests less the two replaced intervals plus the three new ones makes 5.
    EXPECT_EQ(Count("1 = 1"), "5.000000"); // the point test and the other type stay
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.RowAt(0)->m_tests.size(), 5u);

    // The buffer's type changes before the undo: the undo still restores its own set.
    table.m_strTestType = QStringLiteral("Porosity");
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(Count("TEST_TYPE = 'Perm''Air' AND SINGLE_POINT = 'n'"), "2.000000");
    // The count of two could also come from wrong rows; the test at depth 100 shows that the
    // original set is back.
    EXPECT_EQ(Count("TEST_TYPE = 'Perm''Air' AND SINGLE_POINT = 'n' AND TOP_DEPTH = 100"), "1.000000");
    EXPECT_EQ(Count("1 = 1"), "4.000000");
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.RowAt(0)->m_tests.size(), 4u);

    // The buffer's type is still Porosity here, so the redo too must work from what was recorded
    // and not from the current setting.
    ASSERT_TRUE(doc.stack.Redo(&error)) << error.toStdString();
    EXPECT_EQ(Count("TEST_TYPE = 'Perm''Air' AND SINGLE_POINT = 'n'"), "3.000000");
    EXPECT_EQ(Count("1 = 1"), "5.000000");

    // A delete of the set leaves point tests and other types alone.
    table.m_strTestType = QStringLiteral("Perm'Air");
    std::unique_ptr<CCoreTestTableData> gone((new CCoreTestTableData())->CopyFrom(*table.RowAt(0)));
    // With its own type cleared, the row doesn't say which set to delete, and the buffer's type
    // decides. Three Perm'Air intervals go, and 5 - 3 leaves the point test and the Porosity test.
    gone->m_strTestType.clear();
    gone->m_cStatus = 'd';
    ASSERT_TRUE(table.CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(Count("1 = 1"), "2.000000");
    EXPECT_EQ(table.RowAt(0)->m_tests.size(), 2u);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(CoreTests, AFillIntoAnEmptyCacheLeavesOneRowWithEveryTestOfTheWell) {
    CCoreTestTableBuffer table(&tdb.db());
    table.m_strUWI = QStringLiteral("W-1");
    table.m_strTestType = QStringLiteral("Perm'Air");
    table.SetOwnerDocument(&doc);
    // The table buffer was never loaded, so there is no cached row to pass as the old state. The
    // row left after the commit must still include tests that the fill didn't bring.
    CCoreTestTableData* fill = new CCoreTestTableData();
    fill->m_strUWI = QStringLiteral("W-1");
    fill->m_cStatus = 'a';
    fill->m_tests.push_back(MakeCoreTest(1, 300, "Perm'Air", "n", "DS"));
    ASSERT_TRUE(table.CommitChange(nullptr, fill, &error, QStringLiteral("Fill Core Test Interval [DS]")));
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.RowAt(0)->m_tests.size(), 3u); // the fill, the point test and the other type
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    // Four stored tests less two replaced plus one new made 3. No old set was handed over, so the
    // undo only removes the fill, which leaves 2.
    EXPECT_EQ(Count("1 = 1"), "2.000000");
    EXPECT_EQ(table.RowAt(0)->m_tests.size(), 2u);
}

// ---- Annotations ------------------------------------------------------------------

struct RtfAnnotations : Fixture {
    void SetUp() override {
        kvtest::RtfAnnoKind::CreateTables(tdb);
        buffer = std::make_unique<CRTFAnnoBuffer>(&tdb.db());
        kvtest::RtfAnnoKind::SetKeys(*buffer);
        buffer->SetOwnerDocument(&doc);
        buffer->m_bLoadAll = true;
        buffer->LoadWindow(0, 10000, true, true);
    }
    // Marks the row as new and commits it. On success the row belongs to the buffer, and its m_nId
    // then holds the ID it was given.
    bool Add(CRTFAnnoData* row) {
        row->m_cStatus = 'a';
        return buffer->CommitChange(nullptr, row, &error, QStringLiteral("Add Annotation"));
    }
    QStringList StoredIds() {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(QStringLiteral("SELECT ID FROM KV_RTF_ANNOTATION ORDER BY ID")))
            out << kvtest::NormalisedCell(r[0]);
        return out;
    }
    std::unique_ptr<CRTFAnnoBuffer> buffer;
};

TEST_F(RtfAnnotations, IdsStartAtOneAndFollowTheLargest) {
    CRTFAnnoData* first = kvtest::MakeRtfAnno(1);
    first->m_nId = 0;
    ASSERT_TRUE(Add(first));
    // The ID is written into the row that was passed in, so the caller can read it right after the
    // commit.
    EXPECT_EQ(first->m_nId, 1);
    // Another group and another well do not count.
    tdb->execute(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W-1', 'A''1', 7), "
                                "('W-1', 'OTHER', 40), ('W-2', 'A''1', 50)"));
    CRTFAnnoData* next = kvtest::MakeRtfAnno(2);
    ASSERT_TRUE(Add(next));
    // The largest ID in this well and group is 7, so the next is 8. Counting the other group would
    // have given 41, and the other well 51.
    EXPECT_EQ(next->m_nId, 8);
    // The buffer keeps the very object it was given, not a copy.
    EXPECT_EQ(buffer->GetAt(0), next);
    EXPECT_EQ(buffer->FindRowById(0, 8), 0);
    // The loaded extent and the changed range cover the leader line's upper end.
    EXPECT_DOUBLE_EQ(buffer->m_dChangedTop, 1190);
    EXPECT_DOUBLE_EQ(buffer->m_dChangedBase, 1240);

    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(Scalar(tdb, QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE ID = 8")), "0.000000");
    EXPECT_EQ(buffer->FindRowById(0, 8), -1);
    ASSERT_TRUE(doc.stack.Redo(&error)) << error.toStdString();
    EXPECT_EQ(buffer->FindRowById(0, 8), 0);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RtfAnnotations, ReplaysFindRowsThatWereAddedBackUnderTheirIds) {
    ASSERT_TRUE(Add(kvtest::MakeRtfAnno(1)));
    ASSERT_TRUE(Add(kvtest::MakeRtfAnno(2)));
    // Delete the first; undo adds it back under its own ID, redo deletes it again.
    std::unique_ptr<CRTFAnnoData> gone((new CRTFAnnoData())->CopyFrom(*buffer->RowAt(buffer->FindRowById(0, 1))));
    gone->m_cStatus = 'd';
    ASSERT_TRUE(buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete Annotation")));
    EXPECT_EQ(StoredIds(), QStringList{"2.000000"});
    ASSERT_TRUE(doc.stack.Undo(&error));
    EXPECT_EQ(StoredIds(), (QStringList{"1.000000", "2.000000"}));
    ASSERT_TRUE(doc.stack.Redo(&error)) << error.toStdString();
    EXPECT_EQ(StoredIds(), QStringList{"2.000000"});
    EXPECT_EQ(buffer->GetCount(), 1);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RtfAnnotations, UndoOfAnEditByABareRowRestoresTheStoredTextAndFormats) {
    ASSERT_TRUE(Add(kvtest::MakeRtfAnno(1)));
    // The caller knows the record by its ID alone.
    CRTFAnnoData bare;
    bare.m_nId = 1;
    bare.m_cStatus = 'u';
    // Set 2 has other text and formats than the stored set 1, so a field that the undo failed to
    // restore would be seen.
    CRTFAnnoData* edited = kvtest::MakeRtfAnno(2);
    edited->m_cStatus = 'u';
    ASSERT_TRUE(buffer->CommitChange(&bare, edited, &error, QStringLiteral("Edit Annotation")))
        << error.toStdString();
    const QString sql = QStringLiteral("SELECT TEXT_DESC, TEXT_BOLD, FONT_SIZE FROM KV_RTF_ANNOTATION");
    EXPECT_EQ(tdb->selectTexts(sql).front().at(0), "{\\rtf1 It's shale}");
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    const QStringList back = tdb->selectTexts(sql).front();
    // The bare row never carried this text. To restore it, the commit must have kept the full old
    // record and not just the row it was handed.
    EXPECT_EQ(back.at(0), "{\\rtf1 Sandstone}");
    EXPECT_EQ(back.at(1), "Y");
    EXPECT_EQ(kvtest::NormalisedCell(back.at(2)), "10.000000");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RtfAnnotations, AnIdThatCannotBeTakenStopsTheAdd) {
    // Another user holds the table; this connection gives up waiting.
    std::unique_ptr<CDynaDatabase> other = tdb.openSecondConnection();
    // The lock lasts only as long as this transaction, so it has to be open before the lock is
    // taken.
    other->BeginTrans();
    if (tdb.isPostgres()) {
        // The timeout is set on the connection that will wait. Without it the add would wait for a
        // lock that this same thread releases only later, and the test would hang.
        tdb->execute(QStringLiteral("SET lock_timeout = '200ms'"));
        other->execute(QStringLiteral("LOCK TABLE KV_RTF_ANNOTATION IN ACCESS EXCLUSIVE MODE"));
    } else {
        tdb->execute(QStringLiteral("PRAGMA busy_timeout = 200"));
        // SQLite has no table lock to ask for, but it allows one writer at a time, so an
        // uncommitted insert blocks the other connection.
        other->execute(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('X', 'X', 1)"));
    }
    std::unique_ptr<CRTFAnnoData> row(kvtest::MakeRtfAnno(1));
    row->m_cStatus = 'a';
    EXPECT_FALSE(buffer->CommitChange(nullptr, row.get(), &error, QStringLiteral("Add Annotation")));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_LE(buffer->GetCount(), 0);
    EXPECT_TRUE(doc.stack.undo.empty());
    // Must come before the read below: the exclusive lock on PostgreSQL blocks readers too. It
    // also discards the insert used to block SQLite, so an empty table means that neither row was
    // stored.
    other->Rollback();
    EXPECT_TRUE(StoredIds().isEmpty());
}

TEST_F(RtfAnnotations, TwoUsersAddingAtOnceGetDifferentIds) {
    std::unique_ptr<CDynaDatabase> other = tdb.openSecondConnection();
    CRTFAnnoBuffer second(other.get());
    kvtest::RtfAnnoKind::SetKeys(second);

    // This user's add takes its ID inside a transaction still open ...
    ASSERT_TRUE(tdb->BeginTrans());
    CRTFAnnoData* mine = kvtest::MakeRtfAnno(1);
    ASSERT_TRUE(Add(mine));
    // ... while the other user adds too: it waits for the first to finish.
    CRTFAnnoData* theirs = kvtest::MakeRtfAnno(2);
    theirs->m_cStatus = 'a';
    bool theirsOk = false;
    QString theirError;
    // The commit runs in its own thread because it blocks until the transaction here ends. No
    // ASSERT may stand between this line and the join: leaving the test with the thread unjoined
    // would end the program.
    std::thread user([&] { theirsOk = second.CommitChange(nullptr, theirs, &theirError, QString(), true); });
    // Gives the other add time to reach its wait. If the thread starts late, it simply runs after
    // the commit and must still get ID 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tdb->CommitTrans();
    // theirsOk and theirError are written by the thread, so they may be read only after the join.
    user.join();
    ASSERT_TRUE(theirsOk) << theirError.toStdString();
    EXPECT_EQ(mine->m_nId, 1);
    EXPECT_EQ(theirs->m_nId, 2);
    EXPECT_EQ(StoredIds(), (QStringList{"1.000000", "2.000000"}));
}

TEST_F(RtfAnnotations, LoadReadsDisplayFlagsAndTakesACustomSortOnce) {
    tdb->execute(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y, TEXT_DISPLAY, BOX_DISPLAY) "
                                "VALUES ('W-1', 'A''1', 1, 10, 'n', 'y'), ('W-1', 'A''1', 2, 20, 'N', 'Y')"));
    // By TEXT_Y the order would be ID 1 at 10, then ID 2 at 20. The custom sort turns it round, so
    // row 0 is ID 2.
    buffer->SetCustomSort(QStringLiteral("ID DESC"));
    buffer->LoadWindow(0, 100, true, true);
    ASSERT_EQ(buffer->GetCount(), 2);
    EXPECT_EQ(buffer->RowAt(0)->m_nId, 2);
    // Row 1 holds the lower-case flags. For the text only "N" means no, so 'n' reads as "Y"; for
    // the box only "Y" means yes, so 'y' reads as empty.
    EXPECT_EQ(buffer->RowAt(1)->m_strTextDisplay, QStringLiteral("Y"));
    EXPECT_EQ(buffer->RowAt(1)->m_strBoxDisplay, QString());
    EXPECT_EQ(buffer->RowAt(0)->m_strTextDisplay, QStringLiteral("N"));
    EXPECT_EQ(buffer->RowAt(0)->m_strBoxDisplay, QStringLiteral("Y"));
    // The sort applied to one load only; the same call now gives the default order again.
    buffer->LoadWindow(0, 100, true, true);
    EXPECT_EQ(buffer->RowAt(0)->m_nId, 1); // by TEXT_Y again
    EXPECT_EQ(buffer->GetFieldCaption(21), QStringLiteral("Heading Indicator."));
    EXPECT_EQ(buffer->GetFieldCaption(23), QString());
}

struct TextAnnotations : Fixture {
    void SetUp() override {
        kvtest::TextAnnoKind::CreateTables(tdb);
        buffer = std::make_unique<CAnnotationBuffer>(&tdb.db());
        kvtest::TextAnnoKind::SetKeys(*buffer);
        buffer->SetOwnerDocument(&doc);
        buffer->LoadWindow(0, 10000, true, true);
    }
    std::unique_ptr<CAnnotationBuffer> buffer;
};

TEST_F(TextAnnotations, ValuesConvertBetweenRowAndTable) {
    tdb->execute(QStringLiteral("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y, TEXT_COLOR, TEXT_BOLD) "
                                "VALUES ('W-1', '1', 4, 50, -5, 'y')"));
    buffer->LoadWindow(0, 1000, false, true);
    ASSERT_EQ(buffer->GetCount(), 1);
    const CAnnotationData* r = buffer->RowAt(0);
    // The stored colour -5 is negative and is read as 0. The position of the line head was not
    // given in the insert and reads as -1.
    EXPECT_EQ(r->m_nTextColor, 0);
    EXPECT_DOUBLE_EQ(r->m_dLineHeadX, -1);
    EXPECT_FALSE(r->m_bTextBold); // only "Y" is yes

    CAnnotationData* added = kvtest::MakeTextAnno(1);
    added->m_strTextAlignment = QStringLiteral("Center");
    added->m_strBoxAlignment = QStringLiteral("TopLeft");
    added->m_cStatus = 'a';
    QString error;
    ASSERT_TRUE(buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    // The stored record has ID 4, so the new one gets 5.
    EXPECT_EQ(added->m_nId, 5);
    const QStringList stored = tdb->selectTexts(QStringLiteral(
        "SELECT TEXT_ALIGNMENT, BOX_ALIGNMENT, TEXT_DISPLAY FROM KV_ANNOTATION WHERE ID = 5")).front();
    // The table holds short forms: "Center" is written as "C" and "TopLeft" as "To".
    EXPECT_EQ(stored, (QStringList{"C", "To", "Y"}));
}

TEST_F(TextAnnotations, UndoOfADeleteByABareRowBringsBackTheStoredText) {
    CAnnotationData* a = kvtest::MakeTextAnno(1);
    a->m_cStatus = 'a';
    ASSERT_TRUE(buffer->CommitChange(nullptr, a, &error, QStringLiteral("Add")));
    CAnnotationData bare;
    // The row was handed to the buffer but is still alive there, so the ID it received can be read
    // from it.
    bare.m_nId = a->m_nId;
    bare.m_dTextY = a->m_dTextY;
    bare.m_cStatus = 'd';
    ASSERT_TRUE(buffer->CommitChange(&bare, nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(Scalar(tdb, QStringLiteral("SELECT COUNT(*) FROM KV_ANNOTATION")), "0.000000");
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    const QStringList back =
        tdb->selectTexts(QStringLiteral("SELECT TEXT_DESC, BOX_DISPLAY, TEXT_COLOR FROM KV_ANNOTATION"))
            .front();
    // The bare row held only an ID, a depth and a status. The text, box flag and colour must come
    // from the record as it was before the delete.
    EXPECT_EQ(back.at(0), "Top of reservoir");
    EXPECT_EQ(back.at(1), "Y");
    EXPECT_EQ(kvtest::NormalisedCell(back.at(2)), "255.000000");
}

TEST_F(TextAnnotations, DeleteAtAFinelyPlacedDepthSucceedsAndKeepsCacheAndTableTogether) {
    CAnnotationData* a = kvtest::MakeTextAnno(1);
    a->m_dTextY = 800.125;
    a->m_cStatus = 'a';
    ASSERT_TRUE(buffer->CommitChange(nullptr, a, &error, QStringLiteral("Add")));
    CAnnotationData* b = kvtest::MakeTextAnno(1);
    // Both annotations lie at the same depth, so the depth can't tell them apart and the delete
    // has to go by ID.
    b->m_dTextY = 800.125;
    b->m_cStatus = 'a';
    ASSERT_TRUE(buffer->CommitChange(nullptr, b, &error, QStringLiteral("Add")));
    ASSERT_EQ(buffer->GetCount(), 2);
    EXPECT_EQ(buffer->RowAt(1), b); // the second at the same depth follows the first

    // Copied before the commit, because the delete takes the original out of the buffer.
    std::unique_ptr<CAnnotationData> gone((new CAnnotationData())->CopyFrom(*a));
    gone->m_cStatus = 'd';
    EXPECT_TRUE(buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(Scalar(tdb, QStringLiteral("SELECT COUNT(*) FROM KV_ANNOTATION")), "1.000000");
    ASSERT_EQ(buffer->GetCount(), 1);
    // The row left is the second one, so the delete removed the right record of the two from the
    // cache, as it did from the table.
    EXPECT_EQ(buffer->RowAt(0)->m_nId, 2);
    // Two adds and one delete, each recorded once.
    EXPECT_EQ(doc.stack.undo.size(), 3u);
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace
