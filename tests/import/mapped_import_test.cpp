// The column-mapping imports of well data (dip meter, MDT, perforations, range
// and percent data, survey stations, slides) on a seeded well.
#include "common/progress_sink.h"
#include "import/mapped_imports.h"
#include "platform/profile.h"
#include "schema/generic_sets.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates or overwrites a file in dir and returns its path. The QFile closes on return, so an
// import started afterwards finds the bytes on disk.
QString Write(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Cancels once the writing is half done.
class CancelHalfWay : public kv::ProgressSink {
public:
    // Returning false asks the import to stop. The flag stays set once the fraction has passed
    // 0.5, so a later, smaller fraction cannot resume the work: 0.5 still goes on, 0.51 stops.
    bool progress(double fraction, const QString&) override {
        stopped = stopped || fraction > 0.5;
        return !stopped;
    }
    bool cancelled() const override { return stopped; }
    bool stopped = false;
};

// Seeds a well whose name holds a quote, with the groups, run, surveys and log layers that the
// imports check their targets against. Make prepares an import for a test, and Rows reads back
// what was stored in a form that can be compared as text.
class MappedImports : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set before the setting is written, so that the home directory lands in the
        // temporary profile.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", dir.path());
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{
                 new CDipMeterSet(&tdb.db()), new CDipMeterGroupSet(&tdb.db()), new CMDTSet(&tdb.db()),
                 new CMdtRunSet(&tdb.db()), new CGenericSet(&tdb.db()), new CRangeDataSet(&tdb.db()),
                 new CPercentSet(&tdb.db()), new CLogLayerSet(&tdb.db()), new CDirSurveySet(&tdb.db()),
                 new CDirSurveyPointSet(&tdb.db())}) {
            // The recordset is needed only for its table definition, and is deleted as soon as the
            // table exists.
            tdb.createTable(*rs);
            delete rs;
        }
        // The quote in the group name, like the one in the well's, would break a statement put
        // together without escaping. G2 is the neighbour that an import into G'1 must leave alone.
        tdb->execute("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES (?, ?)", {kUwi, "G'1"});
        tdb->execute("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES (?, ?)", {kUwi, "G2"});
        // The well's only run; any other number has to be refused as a target.
        tdb->execute("INSERT INTO KV_MDT_RUN (UWI, RUN_NO) VALUES (?, 3)", {kUwi});
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES (?, ?)", {kUwi, "1"});
        // Exists in the table but must not be accepted as a group to import into.
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES (?, ?)", {kUwi, "SYSTEM"});
        // Each ID gets two layers of different OBJ_TYPE. SYSTEM_X is there to be left out when the
        // data IDs are listed.
        for (const char* id : {"GasShows", "SYSTEM_X"}) {
            tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, PERCENT_ID) "
                         "VALUES ('P1', 'C', 'T', ?, 71, ?)",
                         {QString::fromLatin1(id) + "-r", id});
            tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, PERCENT_ID) "
                         "VALUES ('P1', 'C', 'T', ?, 48, ?)",
                         {QString::fromLatin1(id) + "-p", id});
        }
    }
    // The profile path outlives the fixture, so it is reset before the temporary directory is
    // removed.
    void TearDown() override { kv::setProfilePath(QString()); }

    // Rows as "a|b|c" lines, numbers written shortest so both engines agree.
    QStringList Rows(const QString& sql) {
        QStringList out;
        for (const QStringList& row : tdb->selectTexts(sql)) {
            QStringList cells;
            for (const QString& c : row) {
                bool ok = false;
                const double v = c.toDouble(&ok);
                // Null is tested first and becomes "-", which keeps it apart from an empty text.
                // What parses as a number is written with at most six significant digits, so 2.50
                // and 2.5 both give "2.5"; expected values must fit into that. Text made of digits
                // is rewritten in the same way.
                cells << (c.isNull() ? QStringLiteral("-") : ok ? QString::number(v) : c);
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // Builds an import of the given bytes for the fixture's well. The n-th caption in map goes to
    // the file's n-th column. The group is left unset, so a test for a kind that needs one sets it
    // before Import.
    CMappedImport Make(MappedKind kind, const QByteArray& bytes, int code, std::initializer_list<const char*> map,
                       const QStringList& ids = {}) {
        CMappedImport imp(kind, ids);
        imp.uwi = kUwi;
        // The same name each time: a new import overwrites the data file of the one before.
        imp.dataFile = Write(dir, "data.txt", bytes);
        imp.delimiterCode = code;
        int n = 1;
        for (const char* caption : map) {
            // An empty caption leaves its column unmapped but still counts. {"Top Depth", "",
            // "Base Depth"} maps columns 1 and 3.
            if (*caption)
                imp.mapping.MapFieldToColumn(QString::fromUtf8(caption), QStringLiteral("Column %1").arg(n));
            ++n;
        }
        return imp;
    }

    // The quote makes each test with this well also a test of how values get into the SQL.
    static constexpr const char* kUwi = "W'1";
    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(MappedImports, DipMeterRoundsKeepsTypesAndReplacesTheGroup) {
    // One old row in each of two groups; only the one in G'1 may be replaced. The doubled quote is
    // SQL's way of writing one.
    tdb->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH) VALUES (?, 'G''1', 5)", {kUwi});
    tdb->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH) VALUES (?, 'G2', 5)", {kUwi});
    // Mixes a caption line, CRLF ends, an exponent, a line that is one cell short and an empty
    // quality, in no order of depth.
    const QByteArray forward = "Depth,Dip,Azimuth,Quality,Type\r\n"
                               "812.347,12.34,45,0.456,12\r\n"
                               "1.5E3,1,2,1\r\n"
                               "900,3,4,,sand\r\n";
    const QByteArray reversed = "900,3,4,,sand\n1.5E3,1,2,1\n812.347,12.34,45,0.456,12\n";
    // A type of digits only is no type: the group stands in for it.
    const QStringList expected = {"812.35|12.3|45|0.46|G'1", "900|3|4|-|sand", "1500|1|2|1|G'1"};
    // The repeated forward file shows that an import replaces the group: three rows remain, not
    // six. The reversed one has no caption line and other line ends, and must give the same rows.
    for (const QByteArray& bytes : {forward, forward, reversed}) {
        CMappedImport imp = Make(MappedKind::DipMeter, bytes, 0, {"Depth", "Dip Degree", "Dip Azimuth", "Quality", "Type"});
        imp.group = "G'1";
        const CColumnImportResult r = imp.Import(tdb.db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.rowsWritten, 3);
        // Depth and quality keep two decimals and the dip one: 812.347 becomes 812.35, 0.456
        // becomes 0.46 and 12.34 becomes 12.3. The empty quality is stored as null, and the line
        // without a type gets the group's name.
        EXPECT_EQ(Rows("SELECT DEPTH, DIP, AZIM, QUAL, TYPE FROM KV_DIP_METER WHERE GROUP_ID = 'G''1' ORDER BY DEPTH"),
                  expected);
    }
    EXPECT_EQ(Rows("SELECT DEPTH FROM KV_DIP_METER WHERE GROUP_ID = 'G2'"), QStringList{"5"});

    // Blank-delimited: thousands commas go, runs of blanks are one break.
    CMappedImport blank = Make(MappedKind::DipMeter, "1,500.5   10  20\n", 2, {"Depth", "Dip Degree", "Dip Azimuth"});
    // This time G2 is the target, so its old row at depth 5 goes. No type column is mapped, and
    // the group's name is stored instead.
    blank.group = "G2";
    ASSERT_TRUE(blank.Import(tdb.db()).ok);
    EXPECT_EQ(Rows("SELECT DEPTH, TYPE FROM KV_DIP_METER WHERE GROUP_ID = 'G2'"), QStringList{"1500.5|G2"});
}

TEST_F(MappedImports, BadTargetsAreRefusedAndChangeNothing) {
    // Rows that a refused import could wrongly delete; without them an unchanged table would prove
    // little.
    tdb->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH) VALUES (?, 'G''1', 5)", {kUwi});
    tdb->execute("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES (?, 3, 1, 7)", {kUwi});
    struct Case {
        const char* what;
        MappedKind kind;
        const char* group;
        QByteArray bytes;
        std::initializer_list<const char*> map;
        const char* message;
    };
    // The first four cases fail on the target, before the file's content matters. The last two
    // name a valid target, but their files hold no usable line: ",5,6" lacks its depth and N45E
    // puts letters into the survey line. Even then the group's old rows must stay.
    const Case cases[] = {
        {"a group that is not the well's", MappedKind::DipMeter, "G'1' OR '1'='1", "1,2,3\n", {"Depth", "Dip Degree", "Dip Azimuth"},
         "\"G'1' OR '1'='1\" is not one of this well's Dip Meter Groups. A new group is made by a double click on the "
         "log's Dip Meter layer."},
        {"no group", MappedKind::DipMeter, "", "1,2,3\n", {"Depth", "Dip Degree", "Dip Azimuth"},
         "No Dip Meter Group selected to import into"},
        {"a run not the well's", MappedKind::Mdt, "4", "1,100\n", {"Seq. No.", "Measured Depth"},
         "\"4\" is not one of this well's MDT Runs. A new run is made with Reports > MDT... first."},
        {"a SYSTEM survey", MappedKind::Survey, "SYSTEM", "100,1,2\n", {"MEASURED_DEPTH"},
         "\"SYSTEM\" is not one of this well's Directional Survey Groups. A new group is made with Reports > "
         "Directional Survey... first."},
        {"only bad lines", MappedKind::DipMeter, "G'1", ",5,6\n", {"Depth", "Dip Degree", "Dip Azimuth"},
         "No Data Imported!.\n1 line(s) of the file were left out or taken in part:\n"
         "Line 1: the Depth is missing; the line was skipped."},
        {"survey lines of letters only", MappedKind::Survey, "1", "100,N45E,2\n", {"MEASURED_DEPTH", "DEVIATION_ANGLE"},
         "No Data was Imported.\n\nNo Valid Data found in File\n\t*Note: APLPHBETIC characters not allowed in data"},
    };
    // Taken once before the loop, so a change made by any of the cases shows in the comparison at
    // the end.
    const QString before = Rows("SELECT UWI, GROUP_ID, DEPTH FROM KV_DIP_METER").join(';') +
                           Rows("SELECT RUN_NO, SEQ_NO FROM KV_MDT").join(';');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMappedImport imp = Make(c.kind, c.bytes, 0, c.map, {"GasShows"});
        imp.group = c.group;
        const CColumnImportResult r = imp.Import(tdb.db());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(Rows("SELECT UWI, GROUP_ID, DEPTH FROM KV_DIP_METER").join(';') + Rows("SELECT RUN_NO, SEQ_NO FROM KV_MDT").join(';'),
              before);
    // The table starts out empty, so one stored station would be enough to fail here.
    EXPECT_TRUE(Rows("SELECT MEASURED_DEPTH FROM KV_DIRECTIONAL_SURVEY_POINT").isEmpty());
}

// A messy file imports what it can: lines missing a mandatory value or
// repeating a survey depth are left out, a value that is not a number is left
// empty, and every one is named with its line at the end.
TEST_F(MappedImports, MessyFilesImportTheRestAndNameEveryBadLine) {
    struct Case {
        const char* what;
        MappedKind kind;
        const char* group;
        QByteArray bytes;
        std::initializer_list<const char*> map;
        const char* rowsSql;
        QStringList rows;
        const char* listed;
    };
    const Case cases[] = {
        {"dip meter", MappedKind::DipMeter, "G'1", "100,1,2\n---,3,4\n110,---,5\n12ft,6,7\n,8,9\n120,10,11\n",
         {"Depth", "Dip Degree", "Dip Azimuth"},
         "SELECT DEPTH, DIP, AZIM FROM KV_DIP_METER WHERE GROUP_ID = 'G''1' ORDER BY DEPTH",
         {"100|1|2", "110|-|5", "120|10|11"},
         "4 line(s) of the file were left out or taken in part:\n"
         "Line 2: the Depth \"---\" in column 1 is not a number; the line was skipped.\n"
         "Line 3: \"---\" in column 2 (Dip Degree) is not a number; the value was left out.\n"
         "Line 4: the Depth \"12ft\" in column 1 is not a number; the line was skipped.\n"
         "Line 5: the Depth is missing; the line was skipped."},
        {"MDT", MappedKind::Mdt, "3", "1,100,215bar\n2,x,1\n3,102,7\n",
         {"Seq. No.", "Measured Depth", "Formation Prs."},
         "SELECT SEQ_NO, MEASURED_DEPTH, FORM_P FROM KV_MDT ORDER BY SEQ_NO", {"1|100|-", "3|102|7"},
         "2 line(s) of the file were left out or taken in part:\n"
         "Line 1: \"215bar\" in column 3 (Formation Prs.) is not a number; the value was left out.\n"
         "Line 2: the Measured Depth \"x\" in column 2 is not a number; the line was skipped."},
        {"survey", MappedKind::Survey, "1", "100,1,2\n200,1,2\n100.001,3,4\n-,5,6\n300,7,8\n",
         {"MEASURED_DEPTH", "DEVIATION_ANGLE", "DEVIATION_AZIMUTH"},
         "SELECT MEASURED_DEPTH, DEVIATION_ANGLE FROM KV_DIRECTIONAL_SURVEY_POINT ORDER BY MEASURED_DEPTH",
         {"100|1", "200|1", "300|7"},
         "2 line(s) of the file were left out or taken in part:\n"
         "Line 3: the measured depth 100.00 repeats line 1; the line was skipped.\n"
         "Line 4: the MEASURED_DEPTH \"-\" in column 1 is not a number; the line was skipped."},
        {"range", MappedKind::Range, "", "100,110,5\n120,,6\n130,140,five\n150,160,7\n",
         {"Top Depth", "Base Depth", "GasShows"},
         "SELECT ID, TOP_DEPTH, NUM_DATA FROM KV_RANGE_DATA ORDER BY TOP_DEPTH", {"GasShows|100|5", "GasShows|150|7"},
         "2 line(s) of the file were left out or taken in part:\n"
         "Line 2: the Base Depth is missing; the line was skipped.\n"
         "Line 3: \"five\" in column 3 (GasShows) is not a number; the value was left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMappedImport imp = Make(c.kind, c.bytes, 0, c.map, {"GasShows"});
        imp.group = c.group;
        const CColumnImportResult r = imp.Import(tdb.db());
        // Bad lines alone do not make the import fail, as long as something could be stored.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The whole text is compared, so the count, the order of the lines and the reason given
        // for each are fixed here.
        EXPECT_EQ(r.message, "Imported Successfully.\n" + QString::fromUtf8(c.listed));
        EXPECT_EQ(Rows(c.rowsSql), c.rows);
    }
}

TEST_F(MappedImports, DatabaseErrorAtTheLastRowAndCancelKeepEverything) {
    tdb->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH) VALUES (?, 'G2', 5)", {kUwi});
    // Makes a repeated depth an error of the database, which comes only when the row is inserted.
    tdb->execute("CREATE UNIQUE INDEX KV_DIP_TEST_IDX ON KV_DIP_METER (UWI, GROUP_ID, DEPTH)");
    QByteArray bytes;
    for (int i = 1; i <= 3000; ++i)
        bytes += QByteArray::number(i) + ",1,2\n";
    // Row 3001 repeats depth 3000, so the failure comes after the old row was due for replacement
    // and all the good rows were handed over.
    CMappedImport imp = Make(MappedKind::DipMeter, bytes + "3000,1,2\n", 0, {"Depth", "Dip Degree", "Dip Azimuth"});
    imp.group = "G2";
    CColumnImportResult r = imp.Import(tdb.db());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    // Depth 5 alone remains: the replacement of the old row and the 3000 inserts were undone
    // together.
    EXPECT_EQ(Rows("SELECT DEPTH FROM KV_DIP_METER"), QStringList{"5"});

    // The same import without the repeated line, so that only the cancelling can stop it.
    imp.dataFile = Write(dir, "ok.txt", bytes);
    CancelHalfWay cancel;
    r = imp.Import(tdb.db(), &cancel);
    // A cancelled import is reported as such and also counts as not ok; a caller that wants to
    // tell it from an error has to look at this flag.
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Rows("SELECT DEPTH FROM KV_DIP_METER"), QStringList{"5"});
}

TEST_F(MappedImports, MdtKeepsTheFileTextAndTextFieldsTakeDigits) {
    // Tab-delimited. "# run 3" is counted as a header line, the comma in 2,101.5 is a thousands
    // mark, and the second record has no formation pressure.
    CMappedImport imp = Make(MappedKind::Mdt, "# run 3\n1\t2,101.5\t215.50\t12\tnote\n2\t2102\t\tBrent\tx\n", 1,
                             {"Seq. No.", "Measured Depth", "Formation Prs.", "Formation", "Remarks"});
    imp.group = "3";
    const CColumnImportResult r = imp.Import(tdb.db());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "Imported Successfully.\n1 header line(s) skipped.");
    // The formation "12" is stored although it is only digits, unlike a dip meter type. The
    // missing pressure is null, and so is DISPLAY_DEPTH, which the import does not fill.
    EXPECT_EQ(Rows("SELECT RUN_NO, SEQ_NO, MEASURED_DEPTH, FORM_P, FORMATION, COMMENT, DISPLAY_DEPTH FROM KV_MDT "
                   "ORDER BY SEQ_NO"),
              (QStringList{"3|1|2101.5|215.5|12|note|-", "3|2|2102|-|Brent|x|-"}));
}

TEST_F(MappedImports, PerforationsAndSlidesReplaceFromTheShallowestTop) {
    // One stored perforation above the file's shallowest top and, below, one beneath it. Only the
    // deeper one may be replaced.
    tdb->execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                 "VALUES (?, 'SYSTEM_PERFORATION', 'P   []', 50, 60)",
                 {kUwi});
    tdb->execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                 "VALUES (?, 'SYSTEM_PERFORATION', 'P   []', 150, 160)",
                 {kUwi});
    // The second pass imports the same file over its own rows and must not double them.
    for (int pass = 0; pass < 2; ++pass) {
        // The shallowest top, 95.5, is on the second line, so the whole file has to be read before
        // it is known where the replacing starts.
        CMappedImport imp = Make(MappedKind::Perforation, "120 130\n95.50 99\n", 2, {"Top Depth", "Base Depth"});
        imp.horizontal = true;
        ASSERT_TRUE(imp.Import(tdb.db()).ok);
    }
    // 50 lies above 95.5 and stays as it was, with its other fields null; 150 lies below and is
    // gone. The new rows carry "h" because horizontal was set.
    EXPECT_EQ(Rows("SELECT TOP_DEPTH, BASE_DEPTH, FILL_ID, TEXT_ORIENTATION, DISPLAY_TEXT, DISPLAY_FILL FROM "
                   "KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH"),
              (QStringList{"50|60|P   []|-|-|-", "95.5|99|P   []|h|y|y", "120|130|P   []|h|y|y"}));
}

TEST_F(MappedImports, SlideOrientations) {
    struct Case {
        const char* what;
        bool verbal, merged;
        int code;
        QByteArray line;
        std::initializer_list<const char*> map;
        const char* row; // NUM_DATA1|TEXT_DATA1
    };
    // Without verbal the sign gives the side: -150 is stored as 150 L, 45 as 45 R, while 0 and 180
    // become HS and LS. Merged cells carry number and side together, and LS alone gives 180. With
    // separate columns the later one decides the number: 170 then LS ends as 180, LS then 170 as
    // 170. An empty tool face gives null at the end of the line but 0 in the middle.
    const Case cases[] = {
        {"numeric -150", false, false, 0, "10,20,-150", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "150|L"},
        {"numeric 45", false, false, 0, "10,20,45", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "45|R"},
        {"numeric 0", false, false, 0, "10,20,0", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "0|HS"},
        {"numeric 180", false, false, 0, "10,20,180", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "180|LS"},
        {"numeric -180", false, false, 0, "10,20,-180", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "180|L"},
        {"merged 150L", true, true, 0, "10,20,150L", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "150|L"},
        {"merged LS", true, true, 0, "10,20,LS", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "180|LS"},
        {"merged 20 left", true, true, 0, "10,20,20 left", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "20|L"},
        {"merged high side", true, true, 0, "10,20,high side", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "0|HS"},
        {"merged 180", true, true, 0, "10,20,180", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "180|LS"},
        {"merged 95", true, true, 0, "10,20,95", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "95|HS"},
        {"separate face then LS", true, false, 0, "10,20,170,LS", {"Top Depth", "Base Depth", "Tool Face \u00b0", "Orientation"},
         "180|LS"},
        {"separate LS then face", true, false, 0, "10,20,LS,170", {"Top Depth", "Base Depth", "Orientation", "Tool Face \u00b0"},
         "170|LS"},
        {"empty tool face", false, false, 0, "10,20,", {"Top Depth", "Base Depth", "Tool Face \u00b0"}, "-|-"},
        {"empty middle tool face", false, false, 0, "10,,,20", {"Top Depth", "", "Tool Face \u00b0", "Base Depth"}, "0|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not built with Make: the two flags have to be set before RebuildSlideFields, and the
        // fields have to be in place before captions are mapped to columns.
        CMappedImport imp(MappedKind::Slide);
        imp.verbal = c.verbal;
        imp.merged = c.merged;
        imp.RebuildSlideFields();
        imp.uwi = kUwi;
        imp.dataFile = Write(dir, "slides.txt", c.line + "\n");
        imp.delimiterCode = c.code;
        int n = 1;
        for (const char* caption : c.map) {
            // The empty caption in the last case skips a column, which moves Base Depth to column
            // 4.
            if (*caption)
                imp.mapping.MapFieldToColumn(QString::fromUtf8(caption), QStringLiteral("Column %1").arg(n));
            ++n;
        }
        const CColumnImportResult r = imp.Import(tdb.db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Exactly one row is expected each time. The slides of all cases start at 10, so each
        // import also has to replace the row of the case before.
        EXPECT_EQ(Rows("SELECT NUM_DATA1, TEXT_DATA1 FROM KV_GENERIC_CATEGORY WHERE GROUP_ID = 'SYSTEM_RESERVED'"),
                  QStringList{c.row});
        // The orientation is "v" here because horizontal was left unset.
        EXPECT_EQ(Rows("SELECT FILL_ID, TEXT_ORIENTATION FROM KV_GENERIC_CATEGORY"), QStringList{"S   []|v"});
    }
}

TEST_F(MappedImports, RangeAndPercentPerDataIdFromTheShallowestTop) {
    // Two layers use GasShows, yet it is listed once, and SYSTEM_X is not offered at all.
    const QStringList ids = CMappedImport::DataIdsOf(tdb.db(), MappedKind::Percent, "P1", true);
    EXPECT_EQ(ids, QStringList{"GasShows"});
    // Stored in another letter case than the layer's ID, at depths above and below what the files
    // cover.
    tdb->execute("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES ('gasshows', ?, 10, 20, 1)",
                 {kUwi});
    tdb->execute("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES ('gasshows', ?, 300, 310, 1)",
                 {kUwi});
    // The same two records in both orders, once with a caption line. Replacing starts at the
    // shallowest top, 100: the row at 10 stays and the one at 300 goes. Percentages are stored as
    // whole numbers, so 37.6 becomes 38.
    for (const QByteArray& bytes : {QByteArray("Top Base Gas\n200 210 37.6\n100 110 5\n"), QByteArray("100 110 5\n200 210 37.6\n")}) {
        CMappedImport imp = Make(MappedKind::Percent, bytes, 2, {"Top Depth", "Base Depth", "GasShows"}, ids);
        const CColumnImportResult r = imp.Import(tdb.db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The layer's own ID: rows stored before in lower case are replaced all the same.
        EXPECT_EQ(Rows("SELECT ID, TOP_DEPTH, BASE_DEPTH, PCTVAL FROM KV_PERCENT_LAYER ORDER BY TOP_DEPTH"),
                  (QStringList{"gasshows|10|20|1", "GasShows|100|110|5", "GasShows|200|210|38"}));
    }
    // The second line has nothing in column 3; its 9 stands in column 4, which is not mapped.
    CMappedImport range = Make(MappedKind::Range, "100,110,1.234\n120,130,,9\n", 0, {"Top Depth", "Base Depth", "GasShows"}, ids);
    ASSERT_TRUE(range.Import(tdb.db()).ok);
    // Values keep two decimals, 1.234 becoming 1.23. An empty value is stored as 0, whereas one
    // that is not a number leaves no row.
    EXPECT_EQ(Rows("SELECT ID, TOP_DEPTH, NUM_DATA FROM KV_RANGE_DATA ORDER BY TOP_DEPTH"),
              (QStringList{"GasShows|100|1.23", "GasShows|120|0"}));
}

TEST_F(MappedImports, SurveyStationsTwoDecimalsFromTheShallowestDepth) {
    // Stations above and below the file's depths: 50 has to survive, 500 has to go.
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES (?, '1', 50)", {kUwi});
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES (?, '1', 500)", {kUwi});
    // The second file has the stations in the other order and no caption line, and has to replace
    // the first one's rows with equal ones.
    for (const QByteArray& bytes : {QByteArray("MD\tINC\tAZ\n200\t1.234\t0\n100\t2\t359.999\n"), QByteArray("100\t2\t359.999\n200\t1.234\t0\n")}) {
        CMappedImport imp = Make(MappedKind::Survey, bytes, 1, {"MEASURED_DEPTH", "DEVIATION_ANGLE", "DEVIATION_AZIMUTH"});
        imp.group = "1";
        const CColumnImportResult r = imp.Import(tdb.db());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Rounding to two decimals turns 359.999 into 360, which is not folded back to 0. TV_DEPTH
        // stays null, as the import stores only what was measured.
        EXPECT_EQ(Rows("SELECT MEASURED_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, TV_DEPTH FROM "
                       "KV_DIRECTIONAL_SURVEY_POINT ORDER BY MEASURED_DEPTH"),
                  (QStringList{"50|-|-|-|-", "100|2|360|r|-", "200|1.23|0|r|-"}));
    }
}

TEST_F(MappedImports, MappingFilesRoundTripPerKind) {
    const QStringList ids{"gasshows"};
    for (MappedKind kind : {MappedKind::DipMeter, MappedKind::Mdt, MappedKind::Perforation, MappedKind::Range,
                            MappedKind::Percent, MappedKind::Survey, MappedKind::Slide}) {
        SCOPED_TRACE(CMappedImport::Section(kind));
        CMappedImport a(kind, ids);
        a.group = "1";
        int n = 1;
        // Maps each field to a column of its own, so the round trip covers every key that the kind
        // writes.
        for (const CMappedField& f : a.fields)
            a.mapping.MapFieldToColumn(f.caption, QStringLiteral("Column %1").arg(n++));
        const QString path = dir.filePath(QStringLiteral("map.") + CMappedImport::Extension(kind));
        ASSERT_TRUE(a.SaveMapping(path));
        // A fresh import, so its mapping can come only from the file.
        CMappedImport b(kind, ids);
        ASSERT_TRUE(b.LoadMapping(path));
        EXPECT_EQ(b.mapping.mapped, a.mapping.mapped);
        // Another kind's file maps nothing.
        CMappedImport other(kind == MappedKind::DipMeter ? MappedKind::Mdt : MappedKind::DipMeter, ids);
        // Loading succeeds although nothing in the file belongs to this kind; a caller has to ask
        // Any() to learn whether something was mapped.
        ASSERT_TRUE(other.LoadMapping(path));
        EXPECT_FALSE(other.mapping.Any());
    }
    // An old range file's NUM_DATA maps the layer's data ID.
    QFile f(dir.filePath("old.rng"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Range Data Mapping]\nTOP_DEPTH=Column 1\nNUM_DATA=Column 3\n");
    f.close();
    CMappedImport old(MappedKind::Range, ids);
    // Set before loading, because NUM_DATA names no data ID itself. It is matched to the list
    // regardless of case, and the field keeps the list's spelling: GasShows finds gasshows.
    old.preselectedId = "GasShows";
    ASSERT_TRUE(old.LoadMapping(f.fileName()));
    EXPECT_EQ(old.mapping.FieldForColumn(3), "gasshows");

    // Nothing mapped, and no home directory.
    QString why;
    EXPECT_FALSE(CMappedImport(MappedKind::DipMeter).SaveMapping(dir.filePath("none.dmm"), &why));
    EXPECT_EQ(why, "No Mapping, File was not created");
    // From here on there is no home directory, which stops both saving and loading.
    kv::profile().writeString("General", "Home Directory", QString());
    CMappedImport c(MappedKind::DipMeter);
    // One field is mapped so that saving gets past the check for an empty mapping and reaches the
    // one for the home directory.
    c.mapping.MapFieldToColumn("Depth", "Column 1");
    EXPECT_FALSE(c.SaveMapping(dir.filePath("x.dmm"), &why));
    EXPECT_EQ(why, "Home Directory is invalid!");
    EXPECT_FALSE(c.LoadMapping(dir.filePath("map.dmm"), &why));
    // Depth was mapped before the load, so a failed load leaves the mapping empty instead of
    // keeping the old one.
    EXPECT_FALSE(c.mapping.Any());
}

} // namespace
