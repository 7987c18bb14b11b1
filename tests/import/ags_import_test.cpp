// AGS well lists: wells and their logs from a tab-separated list, copied
// from the template log, in one transaction.
#include "common/progress_sink.h"
#include "import/ags_import.h"
#include "schema/annotation_sets.h"
#include "schema/curve_analysis_sets.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/project_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// One list line with the given fields (1-based); the others empty.
QByteArray Line(const std::map<int, QString>& fields, int count = 33) {
    // Cells are placed by position, so a number missing from the map still takes an empty cell:
    // {{1, "200"}} with count 20 gives 20 cells and 19 tabs. A key above count is dropped, since
    // the loop ends at count.
    QStringList f;
    for (int i = 1; i <= count; ++i)
        f << (fields.count(i) ? fields.at(i) : QString());
    // The line end is part of the result, so calls can be added together into a whole file. The
    // field-splitting test chops these two characters off again.
    return f.join(u'\t').toUtf8() + "\r\n";
}

// Googletest builds a new fixture for each test, so a test starts with empty tables and an empty
// directory. The template log is not there until the test calls Template().
class AgsImport : public ::testing::Test {
protected:
    // The record sets serve only as table descriptions: createTable takes its definition from each
    // one, and no row is written here. A table an import touches has to be in this list, or its
    // SQL would fail.
    void SetUp() override {
        CWellSet w(&db());
        CProjectSet p(&db());
        CLogConfigSet c(&db());
        CLogTrackSet t(&db());
        CLogLayerSet l(&db());
        CLayerDisplaySet d(&db());
        CRTFAnnotationSet a(&db());
        CDetLithologyGroupSet g(&db());
        CCurveAnalysisSet ca(&db());
        CPercentFillSet pf(&db());
        CMultiArrayGroupSet m(&db());
        CMdtRunSet r(&db());
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&w, &p, &c, &t, &l, &d, &a, &g, &ca, &pf, &m, &r})
            tdb.createTable(*s);
    }
    CDynaDatabase& db() { return tdb.db(); }
    // One configuration, two tracks and one layer on T1: the counts expected of a copied log below
    // come from these rows, so a row added here changes those counts.
    void Template() {
        db().execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('AGS TEMPLATE', 'T')");
        db().execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO) VALUES ('AGS TEMPLATE', 'Main', 1)");
        db().execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH) VALUES "
                     "('AGS TEMPLATE', 'Main', 'T1', 1, 2), ('AGS TEMPLATE', 'Main', 'T2', 2, 2)");
        db().execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO) VALUES "
                     "('AGS TEMPLATE', 'Main', 'T1', 'Depth', 4, 1)");
    }
    // Cells are made comparable whatever the column type: NULL becomes "-", and text that reads as
    // a number is printed again from the double, so 1500.50 and 1500.5 look alike. Six significant
    // digits are kept, so longer numeric ids would come out rounded.
    QStringList Rows(const QString& sql) {
        QStringList out;
        for (const QStringList& row : db().selectTexts(sql)) {
            QStringList cells;
            for (const QString& c : row) {
                bool ok = false;
                const double v = c.toDouble(&ok);
                cells << (c.isNull() ? QStringLiteral("-") : ok ? QString::number(v) : c);
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Each run overwrites the same file and uses a new importer, so nothing but the database
    // carries over from one run to the next.
    CColumnImportResult Run(const QByteArray& bytes, kv::ProgressSink* progress = nullptr) {
        const QString path = dir.filePath("wells.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        // The importer opens the file by its path, so the buffered bytes must be on disk before it
        // starts.
        f.close();
        CAgsImport imp;
        imp.file = path;
        return imp.Import(db(), progress);
    }
    // Wells with their names, logs and tracks in one string, to compare before and after a failed
    // import. Configurations and layers are not part of it.
    QString Snapshot() {
        return (Rows("SELECT UWI, WELL_NAME FROM KV_WELL ORDER BY UWI") + Rows("SELECT ID FROM KV_PROJECT ORDER BY ID") +
                Rows("SELECT PRJ_ID, ID FROM KV_LOG_TRACK ORDER BY PRJ_ID, ID"))
            .join(';');
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(AgsImport, CreatesWellsAndLogsKeepingValues) {
    Template();
    const QByteArray header = "UWI\tWell Name\tOperator\r\n";
    const QByteArray list =
        header +
        Line({{1, "100/1'A"}, {2, "O'Brien & Sons, \"East\""}, {3, "Ops, Inc."}, {7, "imperial"}, {12, "1,500.5"},
              {13, "12"}, {18, "300"}, {19, "N"}, {26, "03/15/2001"}, {28, "2,000"}, {33, "drilling"}}) +
        Line({{1, "200"}, {2, "Second"}, {7, "Metric"}}, 20);
    // The second pass meets wells and logs that are already stored. It must report the same two
    // rows, and the row counts below show whether the template was copied a second time.
    for (int pass = 0; pass < 2; ++pass) {
        const CColumnImportResult r = Run(list);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.rowsWritten, 2);
    }
    // The thousands commas go ("1,500.5" is stored as 1500.5), and fields 18 and 19 are joined to
    // 300N. The second line stops at 20 fields, so its total depth and status are NULL, just like
    // the fields it leaves empty.
    EXPECT_EQ(Rows("SELECT UWI, WELL_NAME, OPERATOR, GROUND_ELEV, KB_ELEV, SURFACE_NS, DRILL_TOTAL_DEPTH, WELL_STATUS "
                   "FROM KV_WELL ORDER BY UWI"),
              (QStringList{"100/1'A|O'Brien & Sons, \"East\"|Ops, Inc.|1500.5|12|300N|2000|drilling",
                           "200|Second|-|-|-|-|-|-"}));
    // The apostrophe of the UWI is doubled for the SQL literal. Just the start of the date is
    // compared, so a time after it would not matter.
    const auto spud = db().selectTexts("SELECT SPUD_DATE FROM KV_WELL WHERE UWI = '100/1''A'");
    ASSERT_EQ(spud.size(), 1u);
    EXPECT_TRUE(spud[0][0].startsWith("2001-03-15")) << spud[0][0].toStdString();
    EXPECT_EQ(Rows("SELECT ID, OBJ_TYPE, MEASURE_UNITS, PRIMARY_UWI FROM KV_PROJECT WHERE ID <> 'AGS TEMPLATE' ORDER BY ID"),
              (QStringList{"O'Brien & Sons, \"East\"|vert|I|100/1'A", "Second|vert|M|200"}));
    // Imported twice, each log has the template's configuration once.
    EXPECT_EQ(Rows("SELECT PRJ_ID, LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Second' ORDER BY ID"),
              (QStringList{"Second|Main|T1", "Second|Main|T2"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'O''Brien & Sons, \"East\"'"), QStringList{"1"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'Second'"), QStringList{"1"});
}

TEST_F(AgsImport, BadLinesAreListedAndTheOtherWellsImported) {
    // Without the template nothing is read.
    CColumnImportResult r = Run(Line({{1, "1"}, {2, "A"}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The template log \"AGS TEMPLATE\" does not exist; nothing was imported.");
    Template();
    // A stored well with another name lets the test see two things: a good import renames it to A,
    // and a rollback must bring "Old" back.
    db().execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('1', 'Old')");
    const QString before = Snapshot();
    // A bad date and a bad number are left empty, a well without a name is left
    // out; every one is listed with its line, and the other wells are imported.
    r = Run(Line({{1, "1"}, {2, "A"}, {13, "12ft"}}) + Line({{1, "2"}, {2, "B"}, {26, "13/45/2001"}}) +
            Line({{1, "3"}, {2, ""}}) + Line({{1, "4"}, {2, "D"}, {13, "7"}}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.rowsWritten, 3);
    EXPECT_EQ(r.message, "3 well(s) imported.\n3 line(s) of the file were left out or taken in part:\n"
                         "Line 1: Error on well A - field 13 \"12ft\" is not a number; it was left empty.\n"
                         "Line 2: Error on well B - field 26 \"13/45/2001\" is not a date MM/DD/YYYY; it was left empty.\n"
                         "Line 3: Error on well  - field 2 (well name) is empty; the well was not imported.");
    EXPECT_EQ(Rows("SELECT UWI, WELL_NAME, KB_ELEV, SPUD_DATE FROM KV_WELL ORDER BY UWI"),
              (QStringList{"1|A|-|-", "2|B|-|-", "4|D|7|-"}));
    // A database error on the last well rolls every well back.
    db().execute("DELETE FROM KV_WELL");
    // The state from before the first import is built again by hand, so that the earlier snapshot
    // can serve for the rollback too. The ASSERT below stops the test if the two differ, as the
    // last comparison would then prove nothing.
    db().execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('1', 'Old')");
    db().execute("DELETE FROM KV_PROJECT WHERE ID <> 'AGS TEMPLATE'");
    db().execute("DELETE FROM KV_LOG_TRACK WHERE PRJ_ID <> 'AGS TEMPLATE'");
    db().execute("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID <> 'AGS TEMPLATE'");
    db().execute("DELETE FROM KV_LOG_CONFIGURATION WHERE PRJ_ID <> 'AGS TEMPLATE'");
    ASSERT_EQ(Snapshot(), before);
    db().execute("CREATE UNIQUE INDEX KV_AGS_TEST_IDX ON KV_WELL (OPERATOR)");
    r = Run(Line({{1, "1"}, {2, "A"}, {3, "X"}}) + Line({{1, "2"}, {2, "B"}}) + Line({{1, "3"}, {2, "C"}, {3, "X"}}));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(Snapshot(), before);
}

// A database whose other well already has a log named like a listed well (log
// names are unique in a database): that well is left out and said so, the
// other well's log keeps its layout and its well; the rest are imported.
TEST_F(AgsImport, ALogOfAnotherWellNamedLikeAListedWellStaysItsWells) {
    Template();
    db().execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('9', 'Other')");
    db().execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('Main', '9')");
    // This layout differs from the template's in configuration, track and width, so a copy of the
    // template over it would show.
    db().execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH) VALUES ('Main', 'Own', 'X', 1, 3)");
    const CColumnImportResult r = Run(Line({{1, "1"}, {2, "Main"}}) + Line({{1, "2"}, {2, "B"}}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.rowsWritten, 1);
    EXPECT_EQ(r.message, "1 well(s) imported.\n1 line(s) of the file were left out or taken in part:\n"
                         "Line 1: Error on well Main - the log \"Main\" belongs to the well 9 in this database; the "
                         "well was not imported");
    EXPECT_EQ(Rows("SELECT ID, PRIMARY_UWI FROM KV_PROJECT WHERE ID IN ('Main', 'B') ORDER BY ID"),
              (QStringList{"B|2", "Main|9"}));
    EXPECT_EQ(Rows("SELECT LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Main'"), QStringList{"Own|X"});
    // Well 1 is missing altogether: refusing its log keeps the well row out too, not just the log.
    EXPECT_EQ(Rows("SELECT UWI FROM KV_WELL ORDER BY UWI"), (QStringList{"2", "9"}));
}

TEST_F(AgsImport, SplitsThirtyThreeFields) {
    EXPECT_TRUE(CAgsImport::IsHeaderLine("x\tWell Name here"));
    // A short line is padded to 33 fields, so field numbers can be used as indexes without a check
    // of the size.
    EXPECT_EQ(CAgsImport::SplitLine("a\tb").size(), 33);
    // What follows the 33rd field stays in it, tab included; a 34th column does not make the list
    // longer.
    QStringList f = CAgsImport::SplitLine(QString(Line({{33, "last"}}, 33).chopped(2)) + "\textra");
    ASSERT_EQ(f.size(), 33);
    EXPECT_EQ(f[32], "last\textra");
}

} // namespace
