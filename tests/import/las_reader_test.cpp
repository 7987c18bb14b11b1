// The LAS reader program's work on the test database: every CWLS example
// (the wrapped ones through their unwrap) checked and imported whole, depths
// in feet converted or stored as they are, the well header and core data, and
// a cancel or a failure leaving the database as it was; then its window run
// headless.
#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "common/progress_sink.h"
#include "common/well_read_door.h"
#include "common/xy_binary.h"
#include "import/las_field_fixtures.h"
#include "import/las_fixtures.h"
#include "import/las3.h"
#include "import/las_import_common.h"
#include "import/las_reader_dlg.h"
#include "import/las_well_import.h"
#include "schema/digital_curve_sets.h"
#include "schema/replaced_rows.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stops at a chosen report (0: never).
class StopAt final : public kv::ProgressSink {
public:
    // The argument is the number of the report that stops the work, counted from 1. With 3 the
    // first two reports return true and the third returns false; with 0 or less no report stops
    // it.
    explicit StopAt(int at) : at_(at) {}
    bool progress(double, const QString&) override {
        // The stop latches: once stopped_ is true the right side is skipped, so calls_ stays at
        // at_ and each later report returns false as well. Testing at_ > 0 first keeps a sink made
        // with 0 from counting at all.
        stopped_ = stopped_ || (at_ > 0 && ++calls_ >= at_);
        return !stopped_;
    }
    // Answers from the same latch as progress(), so code that polls between reports sees the stop
    // only once a report has been refused.
    bool cancelled() const override { return stopped_; }

private:
    int at_;
    int calls_ = 0;
    bool stopped_ = false;
};

// A LAS 3.0 file with comma-separated data: one log curve, GR, with three rows, and a core section
// with two rows. Its UWI is the W1 that the fixture stores, and its company and country are fields
// which that well has empty. Several tests share it, and one edits a copy by exact text, so a
// change to its spelling or to the log rows must be carried over there.
const QByteArray kCoreFile = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
                             "~Well\n STRT.M 1000.0 : s\n STOP.M 1002.0 : s\n STEP.M 1.0 : s\n NULL. -999.25 : n\n"
                             " WELL. Core well : w\n COMP. Core company : c\n UWI . W1 : u\n CTRY. CA : c\n"
                             "~Log_Parameter\n RUNS. 1 : r\n~Log_Definition\n DEPT.M : d {F}\n GR .API : g {F}\n"
                             "~Log_Data | Log_Definition\n1000.0,10\n1001.0,20\n1002.0,30\n"
                             "~Core_Parameter\n C_SRS. 1 : c\n~Core_Definition\n CORET.M : top {F}\n COREB.M : base {F}\n"
                             " POR .% : porosity {F}\n CDES . : description {S}\n"
                             "~Core_Data | Core_Definition\n1000.5,1000.6,12.5,Sandstone\n1001.5,1001.6,8.25,Shale\n";

// An unwrapped LAS 2.0 file whose index is in feet, for the well W1 that is stored in metres. With
// 0.3048 m to the foot its rows lie at 3280 ft = 999.744 m, 3285 ft = 1001.268 m and 3290 ft =
// 1002.792 m.
QByteArray FeetFile() {
    QByteArray las = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.FT 3280 : s\n STOP.FT 3290 : s\n"
                     " STEP.FT 5 : s\n NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n DEPT.FT : d\n GR.API : g\n~A\n";
    return las + "3280 10\n3285 20\n3290 30\n";
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// database, recorded boxes and folder, and no test may count on rows another one stored. The
// importers and windows are locals of the test bodies, so they are gone before the database they
// point to is destroyed.
class LasReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables have to exist before the wells go in. W1 gets a name but no operator or
        // country, which is what lets the header test tell a kept field from a filled one.
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Typed name', 'Metric')");
        tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('100123401234W500', 'Metric')");
    }
    // Puts a fixture file into the temporary folder under its bare file name and returns the new
    // path. The tests read copies because an unwrap writes its result beside the file it read,
    // which would otherwise land among the fixtures. The folder part is dropped, so two fixtures
    // of the same file name would replace each other.
    QString Copy(const QString& relative) {
        const QString path = dir.filePath(QFileInfo(relative).fileName());
        // QFile::copy refuses to overwrite, so without this a second copy of the same fixture in
        // one test would leave whatever stood there before.
        QFile::remove(path);
        QFile::copy(kvtest::LasPath(relative), path);
        // QFile::copy carries the permissions of its source along. Setting them here makes the
        // copy readable and writable even when the fixtures are checked out read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Writes the bytes as they are, with no text mode, so that line ends and UTF-16 data reach the
    // reader unchanged. A file of the same name is truncated, which lets a table of cases reuse
    // one name. The file object is destroyed on return, and that flushes and closes it before the
    // caller reads the path.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Meant for queries that always give one row, such as SELECT COUNT(*): front() is taken
    // without a check for an empty result.
    int Count(const QString& sql) { return tdb->selectTexts(sql).front().value(0).toInt(); }
    // Gives the stored curve as pairs of depth and value. A curve the well does not hold comes
    // back as an empty list, which tests use to show that nothing was stored under a name.
    std::vector<std::pair<double, double>> Samples(const QString& uwi, const QString& id) {
        return kvtest::StoredCurveSamples(tdb.db(), uwi, id);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

TEST_F(LasReader, EveryCwlsExampleIsCheckedAndImportedWhole) {
    struct Case {
        const char* file;
        bool wrapped;
        int curves;  // importable curves (a curve of nulls only is not)
        int samples; // per curve; 0: the file holds no data and is refused; -1: its index is time
                     // in seconds, which is no depth: refused as it is read
    } cases[] = {
        {"1.2/sample.las", false, 7, 3},          {"1.2/sample_minimal.las", false, 7, 2},
        {"1.2/sample_wrapped.las", true, 31, 5},  {"1.2/sample_curve_api.las", false, 7, 3},
        {"2.0/sample_2.0.las", false, 7, 3},      {"2.0/sample_2.0_minimal.las", false, 7, 2},
        {"2.0/sample_2.0_based.las", false, 0, -1}, {"2.0/sample_2.0_wrapped.las", true, 31, 2},
        {"3.0/sample_3.0.las", false, 0, 0},     {"3.0/sample_las3.0_full.las", false, 13, 3},
    };
    // Each round goes through Read and then Import with one importer. The refused cases leave
    // after Read, each with its own checks, and the others must store exactly curves times samples
    // readings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Both tables are emptied so that the counts below belong to this file alone and each of
        // its curves counts as new. It also keeps the merge question, raised by readings already
        // stored, out of the round. After the loop only the rows of the last case remain.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE_SCALE");
        ui->boxes.clear();
        ui->answers.clear(); // every question answered Yes: unwrap, another well's file
        CLasWellImport import(&tdb.db());
        const bool read = import.Read(Copy(QString::fromLatin1(c.file)));
        if (c.samples == 0) {
            EXPECT_FALSE(read);
            // A header without a data section names what is missing.
            EXPECT_EQ(import.Error(), "The file holds no curve data to import:\nThe file has no data section: no ~A "
                                      "title (~ASCII, or ~Log_Data | Log_Definition in LAS 3.0) follows its curve "
                                      "section (line 28). Add the data under such a title, one row per depth, and "
                                      "read the file again.");
            continue;
        }
        if (c.samples < 0) {
            // A file indexed by time is refused by Read itself: no curve is offered, and the user
            // is asked nothing on the way.
            EXPECT_FALSE(read);
            EXPECT_TRUE(import.Error().contains("indexed by time (ETIM in S")) << import.Error().toStdString();
            EXPECT_TRUE(import.AllCurves().isEmpty());
            EXPECT_TRUE(ui->boxes.empty());
            continue;
        }
        ASSERT_TRUE(read) << import.Error().toStdString();
        // The flag has to match in both directions: a file that was not wrapped must not be
        // reported as unwrapped either.
        EXPECT_EQ(import.WasUnwrapped(), c.wrapped);
        EXPECT_TRUE(import.HeaderText().startsWith("UWI: "));
        EXPECT_EQ(import.AllCurves().size(), c.curves);
        CLasWellImport::Options options;
        // Naming the well here overrides the UWI the file carries, so all the examples go into W1.
        // The question this raises for a file of another well is answered Yes by the empty answer
        // list.
        options.uwi = "W1";
        options.curves = import.AllCurves();
        const CLasWellImport::Result r = import.Import(options);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.curves, c.curves);
        // Every importable curve has a reading on every row, so the total is a plain product: the
        // wrapped 1.2 example gives 31 * 5 = 155. A single lost row or curve changes it.
        EXPECT_EQ(r.samples, (long long)c.curves * c.samples);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE WHERE UWI = 'W1'"), c.curves);
        // Each new curve has a first scale, so a layer bound to it draws it.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = 'W1'"), c.curves);
        EXPECT_EQ(r.newCurves.size(), c.curves);
    }
    // The unwrapped copy keeps the file's own names.
    EXPECT_FALSE(Samples("W1", "RHOB").empty());
    EXPECT_EQ(tdb->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = 'W1' AND ID = 'RHOB'").front().value(0),
              "RHOB");
    // The unwrapped file stands beside the one that was read, under the same name with uw_ in
    // front. It is found in the temporary folder only because Copy put the wrapped file there.
    EXPECT_TRUE(QFile::exists(dir.filePath("uw_sample_2.0_wrapped.las")));
}

// The reader's check of a UTF-8 file with a byte-order mark and of a UTF-16
// file: both read; one without its mark is refused, the reason first.
TEST_F(LasReader, AUtf8OrUtf16FileWithAMarkIsReadAndUtf16WithoutOneIsRefusedByName) {
    for (const char* name : {"encodings/utf8_bom.las", "encodings/utf16.las"}) {
        SCOPED_TRACE(name);
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(Copy(name))) << import.Error().toStdString();
        EXPECT_EQ(import.AllCurves(), QStringList{"GR"});
        // The u with its two dots is the real check of the decoding: plain ASCII letters would
        // survive a wrong choice of 8-bit encoding, this one would not.
        EXPECT_TRUE(import.HeaderText().contains(QString::fromUtf8("Bohrung S\u00fcd 1")))
            << import.HeaderText().toStdString();
    }
    QFile wide(Copy("encodings/utf16.las"));
    ASSERT_TRUE(wide.open(QIODevice::ReadOnly));
    // The byte-order mark of UTF-16 is two bytes long, so dropping two bytes leaves the same text
    // in the same byte order with nothing to announce it.
    const QString bare = Write("bare.las", wide.readAll().mid(2));
    CLasWellImport refused(&tdb.db());
    EXPECT_FALSE(refused.Read(bare));
    EXPECT_TRUE(refused.Error().startsWith("Critical: The file is written in UTF-16")) << refused.Error().toStdString();
}

TEST_F(LasReader, AWrappedFileWhoseUnwrapIsDeclinedImportsNothing) {
    // The question about unwrapping is raised inside Read, so the answer has to be queued before
    // the call.
    ui->answers = {kv::IdNo};
    CLasWellImport import(&tdb.db());
    // Declining makes Read itself fail, so there is no half-read file that a later Import could
    // take up.
    EXPECT_FALSE(import.Read(Copy("2.0/sample_2.0_wrapped.las")));
    EXPECT_EQ(import.Error(), "sample_2.0_wrapped.las is wrapped: it was not unwrapped, so nothing can be imported.");
    EXPECT_EQ(ui->boxes.front().caption, "Wrapped LAS File");
    // A declined unwrap must leave no converted file behind in the user's folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("uw_sample_2.0_wrapped.las")));
}

TEST_F(LasReader, FeetIntoAMetricWellAreConvertedStoredAsTheyAreOrNotAtAll) {
    // One file serves all three answers, so any difference in what is stored comes from the answer
    // alone.
    const QString path = Write("feet.las", FeetFile());
    struct Case {
        // The button pressed on the depth units question: Yes converts to the unit of the well, No
        // stores the numbers as they stand and records feet as the curve's unit, Cancel gives up
        // the whole import.
        int answer;
        bool ok;
        std::vector<double> depths;
        const char* depthUnits;
    } cases[] = {
        {kv::IdYes, true, {999.744, 1001.268, 1002.792}, "m"},
        {kv::IdNo, true, {3280, 3285, 3290}, "ft"},
        {kv::IdCancel, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this the second round would meet the readings of the first, and the question
        // about stored data could come up besides the one under test.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(path));
        // Queued after Read and before Import, because the units are settled only when the depths
        // are about to be stored.
        ui->answers = {c.answer};
        CLasWellImport::Options options;
        options.curves = import.AllCurves(); // the file's own UWI names the well
        const CLasWellImport::Result r = import.Import(options);
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_EQ(ui->boxes.front().caption, "Depth Units");
        const auto stored = Samples("W1", "GR");
        // An assertion that ends the test, since the loop below indexes both lists with one
        // counter. In the Cancel case both are empty and the loop does not run.
        ASSERT_EQ(stored.size(), c.depths.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            EXPECT_NEAR(stored[i].first, c.depths[i], 1e-9);
        // DEPTH_UNITS is read with front(), which needs a stored row, so it is looked at only in
        // the cases that import. After a Cancel the message is checked instead.
        if (c.ok)
            EXPECT_EQ(tdb->selectTexts("SELECT DEPTH_UNITS FROM KV_DIGITAL_CURVE").front().value(0), c.depthUnits);
        else
            EXPECT_EQ(r.message, "Nothing was imported: the depth units were not settled.");
    }
}

TEST_F(LasReader, HeaderFillsOnlyTheWellsEmptyFieldsAndCoresBecomePlugs) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("core.las", kCoreFile))) << import.Error().toStdString();
    // Core rows are counted by Read alone, before anything is stored, so the number is known while
    // the user can still choose.
    EXPECT_EQ(import.CoreRowCount(), 2);
    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = import.AllCurves();
    // The options leave the header and core choices at their defaults, so the checks below also
    // show that both are imported unless somebody turns them off.
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The typed well name stays; the empty operator takes the file's company.
    const auto well = tdb->selectTexts("SELECT WELL_NAME, OPERATOR, COUNTRY FROM KV_WELL WHERE UWI = 'W1'").front();
    EXPECT_EQ(well.value(0), "Typed name");
    EXPECT_EQ(well.value(1), "Core company");
    EXPECT_EQ(well.value(2), "CA");
    // Only fields that were really written are listed. The well name is absent, although the file
    // gives one, because the stored name was kept.
    EXPECT_EQ(r.headerFields, (QStringList{"Operator", "Country"}));
    EXPECT_EQ(r.corePlugs, 2);
    // The order by depth makes plugs[0] the row at 1000.5, whatever order the database would
    // return them in.
    const auto plugs = tdb->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH, POR_MEAS, REMARKS, SAMPLE_NO FROM "
                                        "KV_CORE_PLUG_DATA WHERE UWI = 'W1' AND GROUP_ID = '1' ORDER BY TOP_DEPTH");
    ASSERT_EQ(plugs.size(), 2u);
    EXPECT_DOUBLE_EQ(plugs[0].value(0).toDouble(), 1000.5);
    EXPECT_DOUBLE_EQ(plugs[0].value(1).toDouble(), 1000.6);
    EXPECT_DOUBLE_EQ(plugs[0].value(2).toDouble(), 12.5);
    EXPECT_EQ(plugs[0].value(3), "Sandstone");
    // The sample number is not a column of the file; the second plug of group 1 gets 1-2.
    EXPECT_EQ(plugs[1].value(4), "1-2");
    EXPECT_TRUE(r.message.contains("2 core plug(s) stored"));
    EXPECT_EQ(Samples("W1", "GR").size(), 3u);
}

TEST_F(LasReader, ACancelOrAFailureLeavesTheDatabaseAsItWas) {
    const QString path = Write("core.las", kCoreFile);
    // One row that holds every table the import writes to: curves, scales, plugs and the operator
    // of the well. The operator is included because filling a header field changes no row count.
    // In W1 it is empty, so a header left behind by a failed import would show as Core company.
    auto snapshot = [&] {
        return tdb->selectTexts("SELECT (SELECT COUNT(*) FROM KV_DIGITAL_CURVE), (SELECT COUNT(*) FROM "
                                "KV_DIGITAL_CURVE_SCALE), (SELECT COUNT(*) FROM KV_CORE_PLUG_DATA), "
                                "(SELECT OPERATOR FROM KV_WELL WHERE UWI = 'W1')")
            .front();
    };
    const QStringList before = snapshot();
    // Cancelled at the last report, after every row was written.
    for (int at : {1, 3}) {
        // Stopping at the first report and at the third shows that the outcome does not depend on
        // how far the work had come: the same message and the same untouched tables are expected.
        SCOPED_TRACE(at);
        // Declared before the importer, which is given a pointer to it, so it is destroyed after
        // the importer.
        StopAt stop(at);
        CLasWellImport import(&tdb.db());
        // The sink is attached only after Read has returned, so the reports counted towards the
        // stop are those of Import alone.
        ASSERT_TRUE(import.Read(path));
        import.m_pProgress = &stop;
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        const CLasWellImport::Result r = import.Import(options);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.message, "The import was cancelled; nothing was stored.");
        EXPECT_EQ(snapshot(), before);
    }
    // A well the database does not hold; a table the database refuses.
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(path));
    CLasWellImport::Options options;
    // The file itself names W1, which exists. The UWI set in the options wins over it, so the
    // import has to fail on this one.
    options.uwi = "NO SUCH WELL";
    options.curves = import.AllCurves();
    CLasWellImport::Result r = import.Import(options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Unique Well ID for the given file could not be found in the database. (NO SUCH WELL) The LAS "
                         "file cannot be imported: that UWI cannot be used. Type another UWI, or pick a well from the "
                         "Well List.");
    // With the table for core plugs gone, the import fails at the core data of the file. Whatever
    // it had written of curves, scales and header by then must be taken back with it.
    tdb->execute("DROP TABLE KV_CORE_PLUG_DATA");
    options.uwi = "W1";
    // The importer is used again after a refused import: the file it read is still held, so only
    // the options have to change.
    r = import.Import(options);
    EXPECT_FALSE(r.ok);
    // Only the opening words are compared, because what follows is the database's own error text
    // and differs between SQLite and PostgreSQL.
    EXPECT_TRUE(r.message.startsWith("Nothing was stored: ")) << r.message.toStdString();
    // The snapshot query cannot be used here, as it names the dropped table. The three remaining
    // columns are compared with fields 0, 1 and 3 of the earlier snapshot; field 2 was the count
    // of plugs.
    EXPECT_EQ(tdb->selectTexts("SELECT (SELECT COUNT(*) FROM KV_DIGITAL_CURVE), (SELECT COUNT(*) FROM "
                               "KV_DIGITAL_CURVE_SCALE), (SELECT OPERATOR FROM KV_WELL WHERE UWI = 'W1')")
                  .front(),
              (QStringList{before.value(0), before.value(1), before.value(3)}));
}

// The reader connects on its own and may be started with any well: a well
// the user may not see is refused with nothing stored, in the words a UWI no
// well holds gets, so that nothing confirms the well; once granted, the same
// import goes through.
TEST_F(LasReader, AWellNotOnTheUsersAccessListIsRefused) {
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    // The importer works on the connection of the member role, while the counts further down go
    // through the owner's connection, which sees the rows whether or not the member may.
    CLasWellImport import(&anna.db());
    ASSERT_TRUE(import.Read(Write("core.las", kCoreFile)));
    CLasWellImport::Options options;
    options.curves = import.AllCurves();
    options.userId = anna.user();
    // Tries an import into the given well, expects a refusal, and returns the message with the UWI
    // replaced by a placeholder. That makes the messages for two different wells comparable as
    // plain text. The lambda changes the shared options, so they keep the UWI of the last call.
    auto refusal = [&](const QString& uwi) {
        options.uwi = uwi;
        const CLasWellImport::Result r = import.Import(options);
        EXPECT_FALSE(r.ok);
        return QString(r.message).replace(uwi, QStringLiteral("<UWI>"));
    };
    const QString hidden = refusal(QStringLiteral("W1"));
    // Equality is the point: any difference in wording between a hidden well and one that does not
    // exist would tell the user that the hidden one is there.
    EXPECT_EQ(hidden, refusal(QStringLiteral("NO SUCH WELL")));
    EXPECT_TRUE(hidden.endsWith("that UWI cannot be used. Type another UWI, or pick a well from the Well List."))
        << hidden.toStdString();
    EXPECT_FALSE(hidden.contains("access")) << hidden.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_CORE_PLUG_DATA"), 0);
    // The grant is made by the owner while the importer stays as it is, so the import that follows
    // differs from the refused one only in this row.
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')",
                 {anna.grantee()});
    // Set again because the last call of the lambda left the other UWI in the options.
    options.uwi = "W1";
    const CLasWellImport::Result r = import.Import(options);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    // One curve, because the file has GR alone beside its depth column, and the index is not
    // stored as a curve.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE"), 1);
}

// The database refuses the curves (a login that may only read, or on SQLite a
// trigger standing in for it): the refusal is said once, in the result, and
// nothing is stored.
TEST_F(LasReader, ADatabaseRefusalIsSaidOnceAndStoresNothing) {
    // Held at function level, since db may point into this role for the rest of the test. It stays
    // null on SQLite, where the owner's connection is used.
    std::unique_ptr<kvtest::TestRole> carl;
    CDynaDatabase* db = &tdb.db();
    QString user;
    if (tdb.isPostgres()) {
        carl = std::make_unique<kvtest::TestRole>(tdb, "carl", kvtest::TestRole::Kind::ReadOnly);
        // The well has to be granted first. Otherwise the import would end at the access check, as
        // in the test before, and would not reach the insert that the database refuses.
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')",
                     {carl->grantee()});
        db = &carl->db();
        user = carl->user();
    } else {
        // SQLite has no roles to take rights from, so a trigger aborts the insert. Its text names
        // the table in lower case, so that one check of the message serves both databases.
        tdb->execute("CREATE TRIGGER KV_TEST_REFUSE BEFORE INSERT ON KV_DIGITAL_CURVE "
                     "BEGIN SELECT RAISE(ABORT, 'permission denied for table kv_digital_curve'); END");
    }
    CLasWellImport import(db);
    ASSERT_TRUE(import.Read(Write("core.las", kCoreFile)));
    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = import.AllCurves();
    options.userId = user;
    // Boxes shown while the file was read are dropped, so whatever is found afterwards was raised
    // by Import.
    ui->boxes.clear();
    const CLasWellImport::Result r = import.Import(options);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Nothing was stored: ")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("kv_digital_curve")) << r.message.toStdString();
    // Any box here would say the refusal a second time. Each one is reported with its text, which
    // tells more than a failed count would.
    for (const kvtest::ShownBox& b : ui->boxes)
        ADD_FAILURE() << "a box besides the result: " << b.text.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE"), 0);
}

// The reader's window started with a well the login may not read offers
// none of its curves to import into; once granted, they are offered.
TEST_F(LasReader, TheWindowOffersNoCurveOfAWellTheLoginMayNotRead) {
    // A curve of the well that the file does not hold, so the target list can have this name only
    // from the database.
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'Private Gamma', 'API')");
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        if (granted)
            tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')",
                         {anna.grantee()});
        // Called after the grant and before the window is built, so that what the round without
        // access found out does not decide the second round.
        kv::ForgetReadAccess();
        // The window is built anew for each round, and its database and well are set before it is
        // shown.
        CLasReaderDlg dlg;
        dlg.m_pDatabase = &anna.db();
        dlg.m_strUwi = "W1";
        dlg.show();
        // Stands for the user's choice in the file dialog: the name has to be queued before the
        // button that opens the dialog is clicked.
        ui->fileNames.push_back(Copy("3.0/sample_las3.0_full.las"));
        dlg.clickButton(CLasReaderDlg::IdSelectFile);
        ASSERT_TRUE(dlg.Importer() && dlg.Importer()->IsRead());
        // The search gives a negative index when the name is not in the list, so the comparison
        // yields whether the curve is offered, and that must equal whether access was granted.
        EXPECT_EQ(dlg.findStringExact(CLasReaderDlg::IdTarget, -1, "Private Gamma") >= 0, granted);
    }
}

// A file the window cannot read: while its refusal is shown nothing of the
// file read before stays in the window; a UTF-16 file with its mark is read.
TEST_F(LasReader, TheWindowShowsNothingOfThePreviousFileBehindARefusal) {
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    // Hands the window a sink that does not stop, so the work runs to its end without a real
    // progress window.
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
    dlg.show();
    ui->fileNames.push_back(Copy("encodings/utf16.las"));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    ASSERT_TRUE(dlg.Importer() && dlg.Importer()->IsRead());
    EXPECT_TRUE(dlg.itemText(CLasReaderDlg::IdHeader).contains(QString::fromUtf8("Bohrung S\u00fcd 1")));
    // There must be something on show before the second file is chosen, or finding the window
    // empty later would prove nothing.
    ASSERT_FALSE(dlg.itemText(CLasReaderDlg::IdFindings).isEmpty());

    QFile wide(Copy("encodings/utf16.las"));
    ASSERT_TRUE(wide.open(QIODevice::ReadOnly));
    ui->fileNames.push_back(Write("bare.las", wide.readAll().mid(2)));
    QStringList behind;
    // Runs at the moment a box is on the screen and notes what the window shows behind it. After
    // the click returns it would be too late, as the findings have been filled again by then.
    ui->whileShown = [&](const kvtest::ShownBox&) {
        behind << dlg.itemText(CLasReaderDlg::IdHeader) << dlg.itemText(CLasReaderDlg::IdFindings);
    };
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    // The callback refers to locals of this test while the recorder belongs to the fixture and
    // outlives them, so it is taken off as soon as it has served.
    ui->whileShown = nullptr;
    // Two empty entries mean both fields were blank and also that one box was shown: a second box
    // would have added two more.
    EXPECT_EQ(behind, (QStringList{"", ""}));
    EXPECT_EQ(dlg.itemText(CLasReaderDlg::IdStatus), "The file cannot be imported.");
    // Once the box is closed, the reason for the refusal takes the place of the old findings, so
    // it can still be read in the window.
    EXPECT_TRUE(dlg.itemText(CLasReaderDlg::IdFindings).startsWith("Critical: The file is written in UTF-16"))
        << dlg.itemText(CLasReaderDlg::IdFindings).toStdString();
}

TEST_F(LasReader, TheWindowImportsTheChosenCurvesIntoTheChosenCurves) {
    // The well already holds this curve, though without readings, so it can serve as the target of
    // a file curve that has another name.
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'Gamma Ray', 'OHMM')");
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_strWellName = "Typed name";
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
    QStringList told;
    // Stands for the call that tells a running program about the import. It notes the well and
    // answers that nobody was reached, with a reason that must turn up in the result message.
    dlg.m_tellProgram = [&](const QString& uwi, QString* why) {
        told << uwi;
        *why = "no program runs";
        return false;
    };
    dlg.show();
    EXPECT_EQ(dlg.itemText(CLasReaderDlg::IdWell), "W1 - Typed name");
    // With no file read there is nothing to import, so the button has to be off until a file is
    // accepted.
    EXPECT_FALSE(dlg.isItemEnabled(CLasReaderDlg::IdImport));
    ui->fileNames.push_back(Copy("3.0/sample_las3.0_full.las"));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    ASSERT_TRUE(dlg.Importer() && dlg.Importer()->IsRead());
    EXPECT_TRUE(dlg.itemText(CLasReaderDlg::IdHeader).contains("Company: ANY OIL COMPANY INC."));
    EXPECT_TRUE(dlg.itemText(CLasReaderDlg::IdFindings).contains("Country missing"));
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        dlg.grab().save("/tmp/las_reader.png");
    // The text curve CDES is listed, not chosen.
    const int cdes = dlg.findStringExact(CLasReaderDlg::IdCurves, -1, "CDES");
    // The index is used in the next check, so the test stops here if the curve is not listed.
    ASSERT_GE(cdes, 0);
    EXPECT_FALSE(dlg.isSelected(CLasReaderDlg::IdCurves, cdes));
    // GR into the well's "Gamma Ray", DT as itself.
    for (int i = 0; i < dlg.count(CLasReaderDlg::IdCurves); ++i)
        dlg.setSel(CLasReaderDlg::IdCurves, i, false);
    const int dt = dlg.findStringExact(CLasReaderDlg::IdCurves, -1, "DT");
    // ILD is the curve that is sent to Gamma Ray below; gr holds its row in the list.
    const int gr = dlg.findStringExact(CLasReaderDlg::IdCurves, -1, "ILD");
    // The order matters: ILD is selected alone, the window is notified, and only then is the
    // target typed, so the name applies to ILD. DT is added to the selection afterwards and so
    // keeps its own name. The notifications are sent by hand because the test changes the controls
    // from code.
    dlg.setSel(CLasReaderDlg::IdCurves, gr, true);
    dlg.sendCommand(CLasReaderDlg::IdCurves, kv::Notify::SelChange);
    dlg.setItemText(CLasReaderDlg::IdTarget, "Gamma Ray");
    dlg.sendCommand(CLasReaderDlg::IdTarget, kv::Notify::EditChange);
    dlg.setSel(CLasReaderDlg::IdCurves, dt, true);
    // Leaves the header out. The file does name a company, so the operator staying empty further
    // down shows that the box is obeyed.
    dlg.setCheck(CLasReaderDlg::IdWellHeader, 0);
    ui->boxes.clear();
    ui->answers.clear();
    dlg.clickButton(CLasReaderDlg::IdImport);
    ASSERT_TRUE(dlg.LastResult().ok) << dlg.LastResult().message.toStdString();
    EXPECT_EQ(Samples("W1", "Gamma Ray").size(), 3u);
    EXPECT_EQ(Samples("W1", "DT").size(), 3u);
    // The readings went under the target name only; no second copy is kept under the file's own
    // name.
    EXPECT_TRUE(Samples("W1", "ILD").empty());
    EXPECT_EQ(ui->boxes.back().text, dlg.LastResult().message);
    // Two curves with three readings each give the 6 samples.
    EXPECT_TRUE(dlg.LastResult().message.contains("2 curve(s), 6 samples stored"));
    EXPECT_TRUE(tdb->selectTexts("SELECT OPERATOR FROM KV_WELL WHERE UWI = 'W1'").front().value(0).isEmpty());
    EXPECT_EQ(dlg.ImportsDone(), 1);
    // The log is told when the import ends, with the window still open; the
    // user hears when nobody was.
    EXPECT_EQ(told, QStringList{"W1"});
    EXPECT_TRUE(dlg.LastResult().message.contains("no open log was told to redraw (no program runs)"));

    // Replacing what the well holds: asked once, by name; No keeps it all.
    CXYBinary typed;
    // A single reading at depth 5, far from the depths of the file. If it is still there alone at
    // the end, the refusal kept the stored curve; had the file been imported, three other readings
    // would stand in its place.
    typed.Append(5, 50);
    tdb->execute("UPDATE KV_DIGITAL_CURVE SET DIGITS = ? WHERE UWI = 'W1' AND ID = 'DT'", {typed.GetBytes()});
    dlg.setCheck(CLasReaderDlg::IdReplace, 1);
    ui->boxes.clear();
    // The answers are used up in the order the questions come, so Yes lets the import past the
    // first question and No meets the second.
    ui->answers = {kv::IdYes, kv::IdNo}; // the file is of another well; then the rows
    dlg.clickButton(CLasReaderDlg::IdImport);
    EXPECT_FALSE(dlg.LastResult().ok);
    EXPECT_TRUE(dlg.LastResult().keptStoredRows);
    // Two questions and then the result. The question about stored data is therefore box 1 and the
    // result box 2.
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[1].caption, kv::kReplaceStoredDataCaption);
    EXPECT_TRUE(ui->boxes[1].text.contains("DT: all 1 stored reading(s) are replaced by the file's 3.")) << ui->boxes[1].text.toStdString();
    // The style holds more than the icon, so it is masked first. Keeping one's data is a choice
    // and not an error, hence the information icon.
    EXPECT_EQ(ui->boxes[2].style & kv::mb::IconMask, unsigned(kv::mb::IconInformation));
    EXPECT_EQ(Samples("W1", "DT"), (std::vector<std::pair<double, double>>{{5, 50}}));
    EXPECT_EQ(dlg.itemText(CLasReaderDlg::IdStatus), "Nothing was imported.");
    // Still 1 from the first import: an import that the user declined is not counted.
    EXPECT_EQ(dlg.ImportsDone(), 1);
}

// Choosing some of the curves imports those curves: the core data and the
// other sections stay as the well holds them unless the user ticks them.
TEST_F(LasReader, TheWindowsSectionBoxesFollowTheCurvesChosenUntilTheUserSetsThem) {
    // Works on a copy, so the shared constant stays as it is. A replace whose text is not found
    // changes nothing and gives no error, so the two texts below must match the constant to the
    // letter.
    QByteArray las = kCoreFile;
    las.replace("GR .API : g {F}\n", "GR .API : g {F}\n DT .US/M : dt {F}\n");
    // The new column in the definition needs a value in every data row, or the rows would be one
    // value short of the curves declared.
    las.replace("1000.0,10\n1001.0,20\n1002.0,30\n", "1000.0,10,100\n1001.0,20,110\n1002.0,30,120\n");
    las += "~Tops_Definition\n TOPN. : name {S}\n TOPT.M : top {F}\n~Tops_Data | Tops_Definition\nViking,1000.2\n";
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
    dlg.m_tellProgram = [](const QString&, QString*) { return true; };
    dlg.show();
    ui->fileNames.push_back(Write("tops.las", las));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    ASSERT_TRUE(dlg.Importer() && dlg.Importer()->IsRead()) << dlg.Importer()->Error().toStdString();
    // Every curve chosen: the whole file.
    EXPECT_EQ(dlg.checkState(CLasReaderDlg::IdCores), 1);
    EXPECT_EQ(dlg.checkState(CLasReaderDlg::IdSections), 1);
    const int dt = dlg.findStringExact(CLasReaderDlg::IdCurves, -1, "DT");
    const int gr = dlg.findStringExact(CLasReaderDlg::IdCurves, -1, "GR");
    // Taking GR out leaves DT alone chosen. The notification then makes the window work out its
    // section boxes afresh, and both go off.
    dlg.setSel(CLasReaderDlg::IdCurves, gr, false);
    dlg.sendCommand(CLasReaderDlg::IdCurves, kv::Notify::SelChange);
    EXPECT_EQ(dlg.checkState(CLasReaderDlg::IdCores), 0);
    EXPECT_EQ(dlg.checkState(CLasReaderDlg::IdSections), 0);
    ui->boxes.clear();
    dlg.clickButton(CLasReaderDlg::IdImport);
    ASSERT_TRUE(dlg.LastResult().ok) << dlg.LastResult().message.toStdString();
    EXPECT_EQ(Samples("W1", "DT").size(), 3u);
    // The file holds one top and two core rows, so zero in both tables shows that the cleared
    // boxes were obeyed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_FORMATION"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_CORE_PLUG_DATA"), 0);
    EXPECT_TRUE(dlg.LastResult().message.contains("formation tops were not chosen")) << dlg.LastResult().message.toStdString();
    // A box the user ticks stays ticked whatever is chosen after.
    dlg.clickButton(CLasReaderDlg::IdSections);
    ASSERT_EQ(dlg.checkState(CLasReaderDlg::IdSections), 1);
    // DT was chosen all along, so what matters is the notification after it. The selection is
    // still only part of the curves, which cleared this box earlier; now the user's tick has to
    // win.
    dlg.setSel(CLasReaderDlg::IdCurves, dt, true);
    dlg.sendCommand(CLasReaderDlg::IdCurves, kv::Notify::SelChange);
    EXPECT_EQ(dlg.checkState(CLasReaderDlg::IdSections), 1);
    dlg.clickButton(CLasReaderDlg::IdImport);
    ASSERT_TRUE(dlg.LastResult().ok) << dlg.LastResult().message.toStdString();
    // The tick carries through to the import: the one top of the file, Viking, is stored this
    // time.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_FORMATION"), 1);
}

// A file the reader refuses says why in the window, with the lines.
TEST_F(LasReader, TheWindowNamesTheLinesOfARefusal) {
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
    dlg.show();
    ui->fileNames.push_back(
        Write("noperiod.las", "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n"
                              " STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n"
                              "~Curve\n DEPT M : d\n GR API : g\n~A\n1000 10\n1001 20\n"));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    EXPECT_EQ(dlg.itemText(CLasReaderDlg::IdStatus), "The file cannot be imported.");
    const QString shown = dlg.itemText(CLasReaderDlg::IdFindings);
    for (const char* said : {"There is no curve information in this file:",
                             "Data Line Error ( no period delimiter for MNEM) (line 10)",
                             "Data Line Error ( no period delimiter for MNEM) (line 11)"})
        EXPECT_TRUE(shown.contains(said)) << said << "\n" << shown.toStdString();
}

// A merge over stored readings asks first, naming what becomes of them: the
// readings that take the file's values and those that become gaps at the
// file's nulls, by depth; No keeps them all.
TEST_F(LasReader, TheQuestionNamesTheReadingsThatBecomeGapsAndNoKeepsThem) {
    // The shared head of both files, ending just before the data. The depths, steps of an eighth,
    // have exact binary values, so they print in the question without rounding.
    const QByteArray head = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1669.75 : s\n STOP.M 1670 : s\n"
                            " STEP.M 0.125 : s\n NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n DEPT.M : d\n RHOB.K/M3 : r\n~A\n";
    CLasWellImport first(&tdb.db());
    ASSERT_TRUE(first.Read(Write("c.las", head + "1669.75 2550\n1669.875 2551\n1670 2552\n")));
    CLasWellImport::Options options;
    // No UWI is set, so the one in the file decides the well. The same options serve the later
    // imports, because both files offer the curve under the same name.
    options.curves = first.AllCurves();
    ASSERT_TRUE(first.Import(options).ok);
    const auto stored = Samples("W1", "RHOB");
    ASSERT_EQ(stored.size(), 3u);

    // Each row meets the stored curve in another way: 2550 meets a null and becomes a gap, 2551
    // meets 2600 and changes, 2552 meets the same value and is not counted. The largest value goes
    // from 2552 to 2600, which is why the scale widens.
    const QString nulls = Write("g.las", head + "1669.75 -999.25\n1669.875 2600\n1670 2552\n");
    // No has to come first: it leaves the three readings as they were, so the Yes round starts
    // from the same state and must get the same question.
    for (const int answer : {kv::IdNo, kv::IdYes}) {
        SCOPED_TRACE(answer);
        ui->boxes.clear();
        ui->answers = {answer};
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(nulls));
        const CLasWellImport::Result r = import.Import(options);
        ASSERT_FALSE(ui->boxes.empty());
        const QString question = ui->boxes.front().text;
        EXPECT_EQ(ui->boxes.front().caption, kv::kReplaceStoredDataCaption);
        EXPECT_TRUE(question.contains(
            "The curves of the well W1: 1 curve, 1 curve scale.\n  RHOB: 1 stored reading(s) "
            "take the file's values (at 1669.875 m); 1 stored reading(s) become gaps at the "
            "file's nulls (at 1669.75 m); its first scale widens from (2550 to 2552) to "
            "(2550 to 2600)."))
            << question.toStdString();
        EXPECT_FALSE(question.contains("changed to the file's values")) << question.toStdString();
        const auto now = Samples("W1", "RHOB");
        if (answer == kv::IdNo) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.keptStoredRows);
            EXPECT_EQ(now, stored);
            continue;
        }
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // What the question said is what the database now holds.
        const double null = tdb->selectTexts("SELECT NULL_VALUE FROM KV_DIGITAL_CURVE WHERE ID = 'RHOB'")
                                .front()
                                .value(0)
                                .toDouble();
        // Still three readings: the null did not remove its depth from the curve.
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[0].second, null);
        EXPECT_EQ(now[1].second, 2600);
        EXPECT_EQ(now[2].second, 2552);
    }
}

// Readings added at depths the curve does not hold change none it holds:
// the question says so and names the first scale that moves, not "changed
// to the file's values".
TEST_F(LasReader, AMergeThatOnlyAddsReadingsNamesTheScaleThatMoves) {
    const QByteArray head = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n UWI. W1 : u\n"
                            "~Curve\n DEPT.M : d\n GR.API : g\n~A\n";
    CLasWellImport first(&tdb.db());
    ASSERT_TRUE(first.Read(Write("a.las", head + "1000 10\n1001 20\n1002 30\n")));
    CLasWellImport::Options options;
    options.curves = first.AllCurves();
    ASSERT_TRUE(first.Import(options).ok);
    // Gives the left and right ends of the GR scale, or an empty list when there is no scale row,
    // so the size must be checked before an end is used.
    auto scale = [&] {
        const auto rows = tdb->selectTexts("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'");
        return rows.empty() ? QStringList() : rows.front();
    };
    const QStringList before = scale();
    ASSERT_EQ(before.size(), 2);

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    CLasWellImport more(&tdb.db());
    // The depths 2000 to 2002 lie apart from the stored 1000 to 1002, so nothing is replaced, but
    // values up to 300 exceed the old range of 10 to 30.
    ASSERT_TRUE(more.Read(Write("b.las", head + "2000 100\n2001 200\n2002 300\n")));
    const CLasWellImport::Result r = more.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_FALSE(ui->boxes.empty());
    const QString question = ui->boxes.front().text;
    EXPECT_EQ(ui->boxes.front().caption, kv::kReplaceStoredDataCaption);
    const QStringList after = scale();
    ASSERT_EQ(after.size(), 2);
    // Without a scale that really moved, the sentence checked below would have nothing to
    // describe, so the test ends here.
    ASSERT_NE(after, before);
    // Brings the database's text for a number into its shortest form, so that the expected
    // sentence does not depend on how the column prints it.
    auto number = [](const QString& text) { return kv::shortestNumberText(text.toDouble()); };
    EXPECT_TRUE(question.contains(
        QStringLiteral("  GR: no stored reading changes; 3 reading(s) added where it holds "
                       "none; its first scale widens from (%1 to %2) to (%3 to %4).")
            .arg(number(before[0]), number(before[1]), number(after[0]), number(after[1]))))
        << question.toStdString();
    // The rows the measurement found changed are the ones it words.
    EXPECT_TRUE(question.contains("The curves of the well W1: 1 curve, 1 curve scale.\n")) << question.toStdString();
    EXPECT_FALSE(question.contains("changed to the file's values")) << question.toStdString();
    EXPECT_FALSE(question.contains("removed")) << question.toStdString();
    // Three old readings and three new ones: a merge adds to the curve instead of putting the file
    // in its place.
    EXPECT_EQ(Samples("W1", "GR").size(), 6u);
}

// A LAS 3.0 file's log data sets each have an index of their own: a curve
// of one set is never merged into another set's curve of the same name, and
// every set's rows are stored.
TEST_F(LasReader, TheLogDataSetsOfALas3FileStayApart) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Copy("3.0/two_log_sets.las"))) << import.Error().toStdString();
    // Two names for each curve: the one it is offered and chosen under, and the ID it will be
    // stored as. For the second set these differ, TVD (set 2) against TVD_2.
    QStringList offered, into;
    for (const CLasWellImport::FileCurve& c : import.Curves()) {
        offered << c.mnemonic;
        into << c.into;
    }
    EXPECT_EQ(offered, (QStringList{"GR", "TVD", "TVD (set 2)"}));
    EXPECT_EQ(into, (QStringList{"GR", "TVD", "TVD_2"}));
    EXPECT_TRUE(import.Findings().contains("Note: the log data set 2 (line 28) has curves of the same names as an "
                                           "earlier set; each set keeps its own depths, so they are kept apart and "
                                           "offered as TVD (set 2)"))
        << import.Findings().toStdString();
    CLasWellImport::Options options;
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    using S = std::vector<std::pair<double, double>>;
    // Both sets use the depths 1000 to 1002 and their values differ by 0.5, so a reading that
    // slipped from one set into the other would show at once.
    EXPECT_EQ(Samples("W1", "TVD"), (S{{1000, 999}, {1001, 1000}, {1002, 1001}}));
    EXPECT_EQ(Samples("W1", "TVD_2"), (S{{1000, 998.5}, {1001, 999.5}, {1002, 1000.5}}));
    EXPECT_EQ(Samples("W1", "GR").size(), 3u);

    // The curve layer's import offers each set's curve on its own too.
    std::vector<std::pair<double, double>> samples;
    QString why;
    // Asked for by the offered name, the one with the set in it, since plain TVD belongs to the
    // first set.
    ASSERT_TRUE(kv::las::CollectCurveSamples(*import.Reader(), "TVD (set 2)", samples, why)) << why.toStdString();
    EXPECT_EQ(samples, (S{{1000, 998.5}, {1001, 999.5}, {1002, 1000.5}}));

    // A depth the later set gives twice: its first row is kept, and that is said.
    QFile fixture(kvtest::LasPath("3.0/two_log_sets.las"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    CLasWellImport repeated(&tdb.db());
    ASSERT_TRUE(repeated.Read(Write("repeated.las", fixture.readAll() + "1001.0 999.75\n")));
    EXPECT_TRUE(repeated.Findings().contains("1 data row(s) repeat a depth read before, the first 1001; the import "
                                             "keeps the first row of each depth (line 32)"))
        << repeated.Findings().toStdString();
    // Only the second set's curve is chosen, so the note in the result has to come from the set
    // that has the repeated depth.
    options.curves = QStringList{"TVD (set 2)"};
    const CLasWellImport::Result again = repeated.Import(options);
    EXPECT_TRUE(again.message.contains("1 data row(s) repeat a depth read before (the first at line 32)"))
        << again.message.toStdString();
}

// A file whose data are in a Drilling section is refused with the section
// named and what to do, beside the reader's other findings; the advice works.
TEST_F(LasReader, ADrillingSectionFileIsRefusedWithTheSectionAndWhatToDo) {
    const QByteArray las = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . TAB : d\n~Well\n STRT.M 1000 : s\n"
                           " STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n"
                           "~Drilling_Definition\n DEPT.M : depth {F}\n ROP .M/HR : rate of penetration {F}\n"
                           "~Drilling_Data | Drilling_Definition\n1000\t12.5\n1001\t13\n";
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
    dlg.show();
    ui->fileNames.push_back(Write("drilling.las", las));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    EXPECT_EQ(dlg.itemText(CLasReaderDlg::IdStatus), "The file cannot be imported.");
    const QString shown = dlg.itemText(CLasReaderDlg::IdFindings);
    for (const char* said : {"There is no curve information in this file:\nIts data are in the LAS "
                             "3.0 section ~Drilling_Data (2 row(s) "
                             "from line 15), drilling data, which the program does not store.",
                             "Its first column, DEPT, is a depth index: to import its columns as "
                             "curves, save a copy of the file with "
                             "the titles ~Drilling_Definition and ~Drilling_Data | "
                             "Drilling_Definition renamed to ~Log_Definition and "
                             "~Log_Data | Log_Definition and read the copy.",
                             // The reader's other findings are shown too.
                             "Note: the file has no parameter section (~Drilling_Parameter) beside "
                             "~Drilling_Definition"})
        EXPECT_TRUE(shown.contains(said)) << said << "\n" << shown.toStdString();

    // Read as the message says, its columns import as curves.
    QByteArray renamed = las;
    // The leading ~ and the line end make this match the definition title alone; the data title
    // also contains the words Drilling_Definition, but without a ~ directly before them. That
    // title is replaced as a whole by the next call.
    renamed.replace("~Drilling_Definition\n", "~Log_Definition\n");
    renamed.replace("~Drilling_Data | Drilling_Definition", "~Log_Data | Log_Definition");
    CLasWellImport copy(&tdb.db());
    ASSERT_TRUE(copy.Read(Write("renamed.las", renamed))) << copy.Error().toStdString();
    CLasWellImport::Options options;
    options.curves = copy.AllCurves();
    ASSERT_TRUE(copy.Import(options).ok);
    // The second column comes in as a curve over the first, so following the advice of the message
    // gives the readings of both rows.
    EXPECT_EQ(Samples("W1", "ROP"), (std::vector<std::pair<double, double>>{{1000, 12.5}, {1001, 13}}));
}

// A curve line with a stray period before its mnemonic reads as that
// mnemonic in its unit, not as a nameless curve in a unit named after it.
TEST_F(LasReader, ACurveLineStartingWithAPeriodReadsAsItsMnemonicInItsUnit) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("p.las", "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n"
                                           " UWI. W1 : u\n~Curve\n DEPT.M : d\n.ILM .OHMM 07 120 44 0 : medium\n"
                                           "~A\n1000 10\n1001 20\n")));
    // One curve only: DEPT is the index, and the line with the stray period must give neither a
    // second curve nor none.
    ASSERT_EQ(import.Curves().size(), 1u);
    EXPECT_EQ(import.Curves().front().mnemonic, "ILM");
    EXPECT_EQ(import.Curves().front().unit, "OHMM");
    EXPECT_EQ(import.Curves().front().into, "ILM");
    EXPECT_TRUE(import.Findings().contains("starts with a period before its mnemonic ILM")) << import.Findings().toStdString();
    CLasWellImport::Options options;
    options.curves = import.AllCurves();
    ASSERT_TRUE(import.Import(options).ok);
    // The repaired name and unit must reach the database as well, not only the list of curves that
    // is offered.
    EXPECT_EQ(tdb->selectTexts("SELECT ID, UNITS FROM KV_DIGITAL_CURVE").front(), (QStringList{"ILM", "OHMM"}));
}

// Each log data set is read by what it declares: its own index gives the
// unit its depths are converted from, a set indexed by time is left out
// with a finding while the others are stored, a file indexed by time
// throughout is refused as it is read, and names the file gives oddly or not
// at all are stored under the name the finding states. The window's count
// of curves that can be imported is what its Import stores.
TEST_F(LasReader, EachDataSetIsReadByItsOwnIndexAndTheWindowCountsWhatImportStores) {
    using S = std::vector<std::pair<double, double>>;
    const QByteArray las3 = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n"
                            " STOP.M 1002 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n"
                            "~Log_Definition[1]\n DEPT.M : depth {F}\n GR .API : gamma {F}\n"
                            "~Log_Data[1] | Log_Definition[1]\n1000 10\n1001 20\n1002 30\n";
    const QByteArray las2 = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n"
                            " STEP.M 1 : s\n NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n DEPT.M : depth\n";
    // One curve expected in the database, by its stored ID, its unit and all its readings in order
    // of depth.
    struct Stored {
        const char* id;
        const char* unit;
        S samples;
    };
    // The cases change one thing at a time about index or names. In the first, the feet of set 2
    // must be converted while the metres of set 1 stay: 3300 * 0.3048 = 1005.84. In the fourth,
    // the file runs in time but has a depth column, so that column becomes the index and ETIM is
    // stored as an ordinary curve.
    const struct Case {
        const char* name;
        QByteArray las;
        int importable; // 0: refused as it is read
        std::vector<Stored> stored;
        QStringList said; // among the findings (or the refusal)
        // Texts that would betray a wrong reading, such as 1000 in the findings when the number on
        // a nameless curve line is taken for a unit.
        QStringList notSaid;
        // How many times the import may ask about depth units: once when a set in feet goes into
        // the metric well, and not at all otherwise.
        int depthQuestions;
    } cases[] = {
        {"metres and feet",
         las3 + "~Log_Definition[2]\n DEPT.F : depth {F}\n GR .API : gamma {F}\n"
                "~Log_Data[2] | Log_Definition[2]\n3300 40\n3310 50\n3320 60\n",
         2,
         {{"GR", "API", {{1000, 10}, {1001, 20}, {1002, 30}}},
          {"GR_2", "API", {{3300 * 0.3048, 40}, {3310 * 0.3048, 50}, {3320 * 0.3048, 60}}}},
         {"offered as GR (set 2)"},
         {"indexed by"},
         1},
        {"a set in time",
         las3 + "~Log_Definition[2]\n ETIM.S : elapsed time {F}\n PRES.KPA : pressure {F}\n"
                "~Log_Data[2] | Log_Definition[2]\n0 100\n1 101\n2 102\n",
         1,
         {{"GR", "API", {{1000, 10}, {1001, 20}, {1002, 30}}}},
         {"The log data set 2 (line 22) is indexed by time (ETIM in S, line 20), not by depth: its curves PRES are "
          "left out"},
         {},
         0},
        {"LAS 2.0 in time",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.S 0 : s\n STOP.S 0.6 : s\n STEP.S 0.3 : s\n"
         " NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n ETIM.S : time\n BFR1.OHMM : r\n BSG1.PSIG : p\n"
         "~A\n0 0.2 16564\n0.3 0.2 16565\n0.6 0.3 16566\n",
         0,
         {},
         {"The log data (line 14) is indexed by time (ETIM in S, line 11), not by depth: its curves BFR1, BSG1 are "
          "left out: a depth log cannot take curves logged against time."},
         {"can be imported"},
         0},
        {"time with depths beside it",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.S 0 : s\n STOP.S 1 : s\n STEP.S 1 : s\n"
         " NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n ETIM.S : time\n DEPT.M : depth\n GR.API : g\n"
         "~A\n0 1000 10\n1 1001 20\n",
         2,
         {{"GR", "API", {{1000, 10}, {1001, 20}}}, {"ETIM", "S", {{1000, 0}, {1001, 1}}}},
         {},
         {"indexed by"},
         0},
        {"a name backups cannot carry",
         las2 + QByteArray(" \xd0\xbf\xd0\xbb.API : g\n~A\n1000 1\n1001 2\n"),
         1,
         {{"CURVE_1", "API", {{1000, 1}, {1001, 2}}}},
         {QString::fromUtf8("offered as the curves: \u043f\u043b as CURVE_1")},
         {},
         0},
        {"periods in mnemonics",
         las2 + " Cond..MS/M : conductivity\n I. Res..OHM-M : resistivity\n~A\n1000 2550 12.5\n1001 2551 13\n",
         2,
         {{"Cond.", "MS/M", {{1000, 2550}, {1001, 2551}}}, {"I. Res.", "OHM-M", {{1000, 12.5}, {1001, 13}}}},
         {"the mnemonic Cond. holds a period of its own before the unit's; it is read as Cond. in MS/M (line 12)",
          "the mnemonic I. Res. holds a period of its own before the unit's; it is read as I. Res. in OHM-M (line 13)"},
         {},
         0},
        {"no mnemonic",
         las2 + ". 1000.5 : no name\n .OHMM : rxo\n GR.API : gamma\n~A\n1000 1 2 3\n1001 4 5 6\n",
         3,
         {{"CURVE_1", "N/A", {{1000, 1}, {1001, 4}}},
          {"CURVE_2", "OHMM", {{1000, 2}, {1001, 5}}},
          {"GR", "API", {{1000, 3}, {1001, 6}}}},
         {"the curve line gives no mnemonic; the import offers the curve as CURVE_1 (line 12)",
          "the curve line gives no mnemonic; the import offers the curve as CURVE_2 (line 13)"},
         {"1000", "defined again"},
         0},
    };
    // One case's failure stops that case only.
    auto run = [&](const Case& c) {
        // All cases import into W1 and share curve names such as GR, so the rows of the case
        // before must go, or its readings would be merged with the new ones.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        CLasReaderDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.m_makeProgress = [](const QString&) { return std::make_unique<StopAt>(0); };
        dlg.m_tellProgram = [](const QString&, QString*) { return true; };
        dlg.show();
        ui->boxes.clear();
        ui->answers.clear(); // every question answered Yes
        ui->fileNames.push_back(Write("sets.las", c.las));
        dlg.clickButton(CLasReaderDlg::IdSelectFile);
        // Taken before the Import click, so the texts compared are what the user sees while still
        // deciding.
        const QString findings = dlg.itemText(CLasReaderDlg::IdFindings);
        for (const QString& said : c.said)
            EXPECT_TRUE(findings.contains(said)) << said.toStdString() << "\n" << findings.toStdString();
        for (const QString& said : c.notSaid)
            EXPECT_FALSE(findings.contains(said)) << said.toStdString() << "\n" << findings.toStdString();
        const QString status = dlg.itemText(CLasReaderDlg::IdStatus);
        // The text of the box is fetched only when the check fails, that is when there is one, so
        // front() is not called on an empty list.
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
        if (c.importable == 0) {
            // Refused before any question: nothing to import, nothing counted.
            EXPECT_EQ(status, "The file cannot be imported.");
            EXPECT_FALSE(dlg.isItemEnabled(CLasReaderDlg::IdImport));
            EXPECT_EQ(dlg.count(CLasReaderDlg::IdCurves), 0);
            return;
        }
        // The status starts with the count of curves, so its first word is the number. Any other
        // word converts to 0, which fails the comparison, since refused files have left by now.
        const int counted = status.section(u' ', 0, 0).toInt();
        EXPECT_EQ(counted, c.importable) << status.toStdString();
        ASSERT_TRUE(dlg.isItemEnabled(CLasReaderDlg::IdImport));
        dlg.clickButton(CLasReaderDlg::IdImport);
        const CLasWellImport::Result& r = dlg.LastResult();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The number shown before the import, the number the result reports and the number of rows
        // in the table have to be the same.
        EXPECT_EQ(r.curves, counted);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIGITAL_CURVE WHERE UWI = 'W1'"), counted);
        int asked = 0;
        // Other questions may come up as well, so only boxes with this caption are added to the
        // count.
        for (const auto& box : ui->boxes)
            asked += box.caption == "Depth Units";
        EXPECT_EQ(asked, c.depthQuestions);
        if (c.depthQuestions > 0)
            EXPECT_TRUE(r.message.contains("- the depths of log data set 2 (DEPT, line 20) converted from F to m"))
                << r.message.toStdString();
        for (const Stored& want : c.stored) {
            SCOPED_TRACE(want.id);
            const auto unit = tdb->selectTexts("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE UWI = 'W1' AND ID = ?",
                                               {QString::fromUtf8(want.id)});
            // The unit is taken from the first row, and exactly one row also shows that the name
            // was not stored twice.
            ASSERT_EQ(unit.size(), 1u);
            // Trimmed, so that blanks around the stored unit do not decide the comparison.
            EXPECT_EQ(unit.front().value(0).trimmed(), QString::fromUtf8(want.unit));
            const S got = Samples("W1", QString::fromUtf8(want.id));
            ASSERT_EQ(got.size(), want.samples.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Converted depths are products with 0.3048 and need a small tolerance. The values
                // are stored as the file gives them and must match exactly.
                EXPECT_NEAR(got[i].first, want.samples[i].first, 1e-9);
                EXPECT_EQ(got[i].second, want.samples[i].second);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

} // namespace
