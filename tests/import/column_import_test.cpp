// The delimited line rules and the column-mapping imports of curves, core
// plugs and core photos, on the test database.
#include "common/core_graphic_profile.h"
#include "common/progress_sink.h"
#include "import/ascii_curve_import.h"
#include "import/column_import_dlgs.h"
#include "import/core_imports.h"
#include "import/delimited_lines.h"
#include "import/install.h"
#include "import/las_import_dlg.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/profile.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/log_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// There is no explicit close: the destructor of f flushes and closes the file before the caller
// gets the path, so an import can read it at once. An existing file of that name is replaced.
QString Write(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// ---- line rules ------------------------------------------------------------------

TEST(DelimitedLines, CollapseCountAndSplit) {
    // The code is the number of the delimiter used throughout these tests: 0 for comma, 1 for tab,
    // 2 for blank. The line is changed in place, hence the copy made from each case below.
    struct Collapse {
        QString in;
        int code;
        QString out;
    };
    const Collapse collapses[] = {
        {"  1   2  ", 2, "1 2"},
        {"a\t\tb", 1, "a\t\tb"},   // tab columns keep their empty field
        {"1 \t2", 1, "1\t2"},      // a blank beside a tab is no column
        {"1 \t 2", 2, "1 2"},      // with blanks a run is one break
        {"1  2\t3", 1, "1 2\t3"},
    };
    for (const Collapse& c : collapses) {
        QString line = c.in;
        CollapseBlankRuns(line, c.code);
        EXPECT_EQ(line, c.out) << c.in.toStdString();
    }
    // The count is not simply delimiters plus one: "1,2," gives 3, but "1,,," gives 3 as well, and
    // a lone comma gives 1. An empty line still counts as one column.
    EXPECT_EQ(CountColumns("1,2,3", ","), 3);
    EXPECT_EQ(CountColumns("1,2,", ","), 3);
    EXPECT_EQ(CountColumns("1,,,", ","), 3);
    EXPECT_EQ(CountColumns("", ","), 1);
    EXPECT_EQ(CountColumns(",", ","), 1);
    // Empty fields at the start or in the middle are kept, as they hold a column's place, while up
    // to two at the end are dropped in these cases: "1,," leaves one field and "1,,," leaves two.
    // The result can thus be shorter than CountColumns says: "1,2," counts 3 and splits into 2, so
    // an index must be checked against the list itself.
    EXPECT_EQ(SplitFields("1,,3", ","), QStringList({"1", "", "3"}));
    EXPECT_EQ(SplitFields("1,2,", ","), QStringList({"1", "2"}));
    EXPECT_EQ(SplitFields("", ","), QStringList());
    EXPECT_EQ(SplitFields(",", ","), QStringList());
    EXPECT_EQ(SplitFields("1,,", ","), QStringList({"1"}));
    EXPECT_EQ(SplitFields("1,,,", ","), QStringList({"1", ""}));
    EXPECT_EQ(SplitFields(",1", ","), QStringList({"", "1"}));
    EXPECT_EQ(SplitFields("a b", " "), QStringList({"a", "b"}));
}

TEST(DelimitedLines, QuotedFieldsAndNumbers) {
    QStringList f;
    // A delimiter between quotes does not split, and the quotes themselves are removed.
    ASSERT_TRUE(SplitQuotedFields("A1,\"shale, grey\",12.5", ",", f));
    EXPECT_EQ(f, QStringList({"A1", "shale, grey", "12.5"}));
    // An empty field in the middle stays and the one after the last comma goes, as with
    // SplitFields.
    ASSERT_TRUE(SplitQuotedFields("\"x\",,3,", ",", f));
    EXPECT_EQ(f, QStringList({"x", "", "3"}));
    // An unclosed quote is reported by the return value; the core plug import below turns such a
    // line into a skipped one.
    EXPECT_FALSE(SplitQuotedFields("1,\"open,2", ",", f));

    // The start value differs from what is expected, so a call that writes nothing would be
    // noticed.
    double v = -1;
    EXPECT_TRUE(ReadFieldNumber("1,234.5", v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    // An empty field reads as 0 and succeeds. A caller for which empty means "no value" has to
    // test for that before it asks for the number.
    EXPECT_TRUE(ReadFieldNumber("", v));
    EXPECT_DOUBLE_EQ(v, 0);
    // A failed read must leave the variable alone; 7 is neither 0 nor a value the text could give.
    v = 7;
    EXPECT_FALSE(ReadFieldNumber("-", v));
    EXPECT_DOUBLE_EQ(v, 7);

    // A line whose first field is a number is data, and signs and exponents belong to a number, so
    // "1.5e3" must not be taken for a word.
    EXPECT_FALSE(IsCurveHeaderLine("1.5e3,20", ","));
    EXPECT_TRUE(IsCurveHeaderLine("DEPTH,GR", ","));
    EXPECT_TRUE(IsCurveHeaderLine("# note", ","));
    EXPECT_FALSE(IsCurveHeaderLine("-1.5 +2", " "));
}

TEST(CoreGraphicProfile, StoresAndLoads) {
    CCoreGraphicProfile p;
    p.scale = 2.5;
    p.records = {{1, 2, 3, 4}, {-5, 6, 7, 8}, {9, 10, 11, 12}};
    const QByteArray bytes = p.Store();
    // The size for three records is pinned, so a change to the stored layout fails here before old
    // files become unreadable.
    EXPECT_EQ(bytes.size(), 60);
    CCoreGraphicProfile q;
    // The target already holds a record, so a Load that appended instead of replacing would give
    // four.
    q.records = {{0, 0, 1, 1}};
    ASSERT_TRUE(q.Load(bytes));
    EXPECT_EQ(q.records, p.records);
    EXPECT_DOUBLE_EQ(q.scale, 2.5);
    // An empty profile keeps its scale; a short file is refused.
    CCoreGraphicProfile empty;
    empty.scale = 3;
    // q still holds the three records from above; loading the empty profile has to remove them and
    // not just leave them as they were.
    ASSERT_TRUE(q.Load(empty.Store()));
    EXPECT_TRUE(q.records.empty());
    EXPECT_DOUBLE_EQ(q.scale, 3);
    EXPECT_FALSE(q.Load(bytes.left(40)));
}

// ---- the curve import ------------------------------------------------------------

class ColumnImports : public ::testing::Test {
protected:
    // The settings file is moved into the temporary directory before anything reads or writes it,
    // so a test does not touch the user's own. SaveMapping refuses to work without the home
    // directory, so that is set here too.
    void SetUp() override {
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", dir.path());
        // The sets are needed just long enough to describe their tables, and each is deleted once
        // its table exists.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{
                 new CDigitalCurveSet(&tdb.db()), new CLogLayerSet(&tdb.db()), new CCorePlugDataSet(&tdb.db()),
                 new CCorePlugGroupSet(&tdb.db()), new CCoreAnalysisSet(&tdb.db()),
                 new CCoreAnalysisSectionsSet(&tdb.db()), new CCoreAnalysisGroupSet(&tdb.db()),
                 new CWellCoreSet(&tdb.db())}) {
            tdb.createTable(*rs);
            delete rs;
        }
    }
    // The path is reset while dir still exists; otherwise the next test could go on using an INI
    // file in a directory that has been removed.
    void TearDown() override { kv::setProfilePath(QString()); }

    // Stores a curve of the well W'1 and a layer of the project P1 that refers to it. Both are
    // needed: the mapping lists curves by the project's layers, and the import then looks the
    // curve up in the well. The apostrophe in the UWI makes SQL without proper quoting fail. `nul`
    // is the curve's null value, which the import writes for empty fields.
    void AddCurve(const QString& id, const std::vector<std::pair<double, double>>& samples, const QString& nul) {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "W'1";
        s.m_ID = id;
        s.m_UNITS = "API";
        s.m_NULL_VALUE.SetText(nul);
        CXYBinary b;
        for (const auto& p : samples)
            b.Append(p.first, p.second);
        // The samples are packed into one block of bytes; with an empty list the curve exists but
        // holds no samples.
        s.m_DIGITS = b.GetBytes();
        ASSERT_TRUE(s.Update());
        CLogLayerSet l(&tdb.db());
        l.Open();
        l.AddNew();
        l.m_PRJ_ID = "P1";
        l.m_LOG_CONFIG_ID = "L1";
        l.m_TRACK_ID = "T1";
        l.m_ID = id + "-layer";
        l.m_OBJ_TYPE.SetText("1");
        // This link leads from the layer the user maps onto to the curve that gets the samples.
        // The layer has a name of its own, so messages can be checked for naming the right one.
        l.m_KV_DIGITAL_CURVE_ID = id;
        ASSERT_TRUE(l.Update());
    }

    // Gives the stored samples as "depth=value" pairs in stored order, so an expected text checks
    // sorting and duplicates as well as values. The id goes into the filter as it is and must not
    // hold an apostrophe.
    QString Samples(const QString& id) {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "ID = '" + id + "'";
        s.Open();
        CXYBinary b;
        b.SetBytes(s.m_DIGITS);
        QString out;
        for (int i = 0; i < b.GetCount(); ++i)
            out += QStringLiteral("%1=%2 ").arg(b.GetX(i)).arg(b.GetY(i));
        return out.trimmed();
    }

    // Brings a mapping to the point where columns can be dropped: the curve list comes from the
    // project, the columns from scanning the file, and the scan needs file and delimiter first.
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    CAsciiCurveMapping Mapped(const QString& file, int code) {
        CAsciiCurveMapping m;
        m.FillCurveList(tdb.db(), "P1");
        m.dataFile = file;
        m.delimiterCode = code;
        EXPECT_TRUE(m.ScanDataFile());
        return m;
    }

    // The core photo list dialog of the well `uwi`, opened on the comma
    // separated `file` as the user picks it.
    void OpenPhotoDialog(CDragDropCorePhotoImportDlg& dlg, const QString& uwi, const QString& file) {
        // Everything is set before show(), because opening the dialog already asks for the file
        // and the delimiter. The queued file name answers the first question and the function here
        // the second, with code 0 for comma.
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = uwi;
        dlg.m_strGroup = "Core Photos";
        dlg.m_askDelimiter = [](const QString&, int& code) {
            code = 0;
            return true;
        };
        ui->fileNames.push_back(file);
        dlg.show();
    }
    // The file's first five columns dropped on the first five fields, and
    // `picked` (when given) chosen in the list `id`.
    static void MapPhotoColumns(CDragDropCorePhotoImportDlg& dlg, int id, const char* picked) {
        // The first five fields are Core ID, Graphic, Profile, Top and Sleeve Length, so column i
        // belongs to field i when the list has them in this order. A failed ASSERT leaves just
        // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(dlg.DropColumn(i, i));
        if (picked) {
            ASSERT_GE(dlg.selectString(id, -1, QString::fromLatin1(picked)), 0);
            // The change message is sent as well, as it would come with a user's pick, so that the
            // dialog takes note of the new selection.
            dlg.sendCommand(id, kv::Notify::SelChange);
        }
    }

    // Data files, picture profiles, mapping files and the INI file of a test are written here and
    // go with the fixture.
    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    // Stands in for the user: tests queue file names and answers in it and read the message boxes
    // that were shown.
    kvtest::ScopedUi ui;
};

TEST_F(ColumnImports, CurvesAppendAndReplaceFromCommaAndTabFiles) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int code;
        bool append;
        const char* gr;
        const char* rt;
    };
    // In the first case the stored GR is 99=0, 100=5, 103=7. The file's 10 replaces the 5 at depth
    // 100, the later line with 99 at the same depth is ignored, the empty field at 102 becomes the
    // null value -1, and 99 and 103 stay. The lines are out of order, yet the result is sorted.
    // With REPLACE the stored 99 and 103 go.
    const Case cases[] = {
        {"comma CRLF append", "DEPTH,GR,RT\r\n102,,7\r\n100,10,1.5e3\r\n100,99,99\r\n101,15,2\r\n", 0, true,
         "99=0 100=10 101=15 102=-1 103=7", "100=1500 101=2 102=7"},
        {"tab replace", "100\t10\t1\n101\t\t2\n", 1, false, "100=10 101=-1", "100=1 101=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied, since the curves are added anew for each case and a leftover
        // layer would add a row to the mapping.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        tdb->execute("DELETE FROM KV_LOG_LAYER");
        AddCurve("GR", {{99, 0}, {100, 5}, {103, 7}}, "-1");
        AddCurve("RT", {}, "-999.25");
        CAsciiCurveMapping m = Mapped(Write(dir, "curves.txt", c.bytes), c.code);
        // The depth counts as a column, so three columns feed two curves.
        ASSERT_EQ(m.columnCount, 3);
        ASSERT_EQ(m.curves.size(), 2u);
        EXPECT_FALSE(m.DropColumn(0, 0, c.append)); // the depth column stays
        // Column and curve row are both counted from 0 here, while the names shown to the user
        // start at "Column 1".
        ASSERT_TRUE(m.DropColumn(1, 0, c.append)) << m.columns.join(",").toStdString();
        EXPECT_FALSE(m.DropColumn(1, 1, c.append)); // a column feeds one curve
        ASSERT_TRUE(m.DropColumn(2, 1, c.append));
        const CAsciiCurveMapping::Result r = m.Import(tdb.db(), "W'1");
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(Samples("GR"), c.append ? c.gr : "100=10 101=-1");
        EXPECT_EQ(Samples("RT"), c.rt);
    }
}

TEST_F(ColumnImports, CurveImportListsBadLinesAndNeverEmptiesACurve) {
    AddCurve("GR", {{100, 5}}, "-1");
    // Short lines and non-numbers give no sample and are listed with their
    // numbers; the rest is imported.
    CAsciiCurveMapping m = Mapped(Write(dir, "bad.txt", "100,1\n101\n102,-\nx5,3\n103,2\n"), 0);
    // Passing false chooses REPLACE, so the stored 100=5 must not survive beside the new samples.
    ASSERT_TRUE(m.DropColumn(1, 0, false));
    CAsciiCurveMapping::Result r = m.Import(tdb.db(), "W'1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The line "x5,3" starts with a word and is therefore counted as a header line, although it
    // stands fourth in the file. It is not among the listed lines; those keep their position in
    // the file.
    EXPECT_EQ(r.message, "Imported Successfully.\n1 header line(s) were skipped.\n"
                         "2 line(s) of the file were left out or taken in part:\n"
                         "Line 2: the line has 1 columns; the curve GR takes column 2 and got no sample from it.\n"
                         "Line 3: \"-\" in column 2 is not a number; the curve GR got no sample from it.");
    EXPECT_EQ(Samples("GR"), "100=1 103=2");

    // A file of "N/A" rows only with REPLACE: the stored curve stays and the
    // user is told that nothing was imported.
    m = Mapped(Write(dir, "na.txt", "N/A,N/A\nN/A,N/A\n"), 0);
    // The columns are set by hand, so the test does not hang on what the scan makes of a file
    // without a single number.
    m.columns = {"Column 1", "Column 2"};
    m.columnCount = 2;
    ASSERT_TRUE(m.DropColumn(1, 0, false));
    // REPLACE is the action that could empty the curve, so the test is worth nothing if the drop
    // had chosen APPEND.
    ASSERT_EQ(m.curves[0].action, "REPLACE");
    r = m.Import(tdb.db(), "W'1");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Nothing was imported")) << r.message.toStdString();
    EXPECT_EQ(Samples("GR"), "100=1 103=2");

    m = Mapped(Write(dir, "ok.txt", "100,1\n"), 0);
    // A mapping needs the column's number: "Column" alone names none, and the import fails instead
    // of taking some default.
    m.curves[0].mapped = "Column";
    EXPECT_FALSE(m.Import(tdb.db(), "W'1").ok);
    m.curves[0].mapped = "Column 2";
    // The curve is checked against the well when the import runs, not when the column is mapped.
    // The message names curve, layer and well, so the user can see which row to change.
    m.curves[0].curveId = "NOPE";
    EXPECT_EQ(m.Import(tdb.db(), "W'1").message, "The curve NOPE of layer GR-layer is not a curve of the well W'1. "
                                                "Map the column to a curve of this well, or add the curve to it first "
                                                "(Add Curve).");
    // Neither refused import has touched the stored samples.
    EXPECT_EQ(Samples("GR"), "100=1 103=2");
}

TEST_F(ColumnImports, MappingFileRoundTripAndHelpers) {
    AddCurve("GR", {}, "-1");
    AddCurve("RT", {}, "-1");
    CAsciiCurveMapping m = Mapped(Write(dir, "m.txt", "1 2 3\n"), 2);
    // The two columns are crossed over and given different actions, so a loader that went by
    // position or used one action for both would be caught.
    ASSERT_TRUE(m.DropColumn(2, 0, true));
    ASSERT_TRUE(m.DropColumn(1, 1, false));
    const QString path = dir.filePath("map.acm");
    ASSERT_TRUE(m.SaveMapping(path));
    // One entry per curve row, with layer, curve, column and action divided by bars. Saved mapping
    // files depend on this order.
    EXPECT_EQ(kv::IniFile(path).readString("ASCII Curve Mapping", "CURVE0"), "GR-layer|GR|Column 3|APPEND");
    // A second mapping is filled and scanned by itself first; LoadMapping then puts the stored
    // columns and actions onto its rows.
    CAsciiCurveMapping n = Mapped(m.dataFile, 2);
    ASSERT_TRUE(n.LoadMapping(path));
    EXPECT_EQ(n.curves[0].mapped, "Column 3");
    EXPECT_EQ(n.curves[1].action, "REPLACE");
    // The column is counted from 1 here, unlike in DropColumn: "Column 2" was dropped with index 1
    // and sits on curve row 1. A column that feeds no curve gives -1.
    EXPECT_EQ(n.FindRowForColumn(2), 1);
    EXPECT_EQ(n.FindRowForColumn(4), -1);
    // Index 2 is "Column 3", which feeds the first curve. Making it the depth column takes it away
    // from that curve, as a column cannot be both.
    n.SetDepthColumn(2);
    EXPECT_FALSE(n.curves[0].IsMapped());
    n.SwitchAction(1);
    EXPECT_EQ(n.curves[1].action, "APPEND");

    QString before = "b", after = "a";
    // The marker is "-|-". A line that starts with # gives two empty parts even if it holds the
    // marker, and a line without the marker leaves both variables as they were; `before` is set
    // again below so that this can be seen.
    CAsciiCurveMapping::SplitAtMarker("left-|-right", before, after);
    EXPECT_EQ(before + "/" + after, "left/right");
    CAsciiCurveMapping::SplitAtMarker("#x-|-y", before, after);
    EXPECT_EQ(before + "/" + after, "/");
    before = "b";
    CAsciiCurveMapping::SplitAtMarker("plain", before, after);
    EXPECT_EQ(before, "b");

    // Without a home directory the save is refused, although the path given is a full one. The
    // reason comes back through the optional second argument.
    kv::profile().writeString("General", "Home Directory", QString());
    QString why;
    EXPECT_FALSE(m.SaveMapping(path, &why));
    EXPECT_EQ(why, "Home Directory is invalid!");
}

// ---- core plugs ----------------------------------------------------------------------

TEST_F(ColumnImports, CorePlugsReplaceGroupOneInOneTransaction) {
    {
        // A plug already stored in group 1 of the well; the import replaces that group, so this
        // row must be gone afterwards. The set is closed by the end of the block before the import
        // starts.
        CCorePlugDataSet old(&tdb.db());
        old.Open();
        old.AddNew();
        old.m_UWI = "W'1";
        old.m_GROUP_ID = "1";
        old.m_SAMPLE_NO = "OLD";
        old.m_TOP_DEPTH.SetText("1");
        ASSERT_TRUE(old.Update());
    }
    CCorePlugImport imp;
    imp.delimiterCode = 0;
    // Fields are mapped by the names the user sees, units included, and columns by their number
    // from 1.
    imp.mapping.MapFieldToColumn("Sample Code", "Column 1");
    imp.mapping.MapFieldToColumn("Sample #", "Column 2");
    imp.mapping.MapFieldToColumn("Top", "Column 3");
    imp.mapping.MapFieldToColumn("Base", "Column 4");
    imp.mapping.MapFieldToColumn("Remarks", "Column 5");
    imp.mapping.MapFieldToColumn("Den. [kg/m\u00b3] (grain)", "Column 6");
    imp.mapping.MapFieldToColumn("Den. [kg/m\u00b3] (bulk)", "Column 7");
    // An empty text means that no mandatory field is missing; otherwise it is the message to show.
    EXPECT_TRUE(imp.CheckMandatoryFields().isEmpty());
    imp.dataFile = Write(dir, "plugs.csv",
                         "Code,No,Top,Base,Remark,Grain,Bulk\n"
                         "C1,,12.3,12.5,\"shaly, tight\",n/a,n/a\n"
                         "C2,S2,0,0,zero,1,1\n"
                         "C3,S3,13,12.8,ok,2650,2400\n");
    // C1 has no sample number and takes its sample code instead, and its "n/a" densities stay
    // empty. C2 has 0 for top and base and is skipped. In C3 the base lies above the top: the
    // length is still 0.2, and the top stays 13 as given.
    const CColumnImportResult r = imp.Import(tdb.db(), "W'1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.rowsWritten, 2);
    CCorePlugDataSet s(&tdb.db());
    s.m_sort = "TOP_DEPTH";
    s.Open();
    QString got;
    for (; !s.IsEOF(); s.MoveNext())
        got += s.m_SAMPLE_NO + "|" + s.m_TOP_DEPTH.GetText() + "|" + s.m_REP_LENGTH.GetText() + "|" + s.m_REMARKS + "|" +
               s.m_DEN_GRAIN.GetText() + "|" + s.m_DEN_BULK.GetText() + ";";
    EXPECT_EQ(got, "C1|12.3|0.2|shaly, tight||;S3|13|0.2|ok|2650|2400;");
    EXPECT_EQ(r.message, "Imported Successfully.\n1 line(s) of the file were left out or taken in part:\n"
                         "Line 3: the sample has no top and base depth; the line was skipped.");

    // An unclosed quote skips its line; with no other line nothing changes.
    imp.dataFile = Write(dir, "bad.csv", "C9,S9,1,2,\"open\n");
    // With no usable line the stored group must stay: deleting it first and then finding nothing
    // to write would lose the two plugs.
    const CColumnImportResult bad = imp.Import(tdb.db(), "W'1");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "No Data Imported!.\n1 line(s) of the file were left out or taken in part:\n"
                           "Line 1: a quote is not closed; the line was skipped.");
    // The open set still shows the rows it read earlier; Requery reads what is stored now.
    s.Requery();
    int rows = 0;
    for (; !s.IsEOF(); s.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 2);

    const QString map = dir.filePath("plugs.cdm");
    ASSERT_TRUE(imp.SaveMapping(map));
    // The mapping file uses the database column as its key, not the shown field name.
    EXPECT_EQ(kv::IniFile(map).readString("Core Plug Data Mapping", "TOP_DEPTH"), "Column 3");
    CCorePlugImport again;
    ASSERT_TRUE(again.LoadMapping(map));
    // FieldForColumn counts from 1, so 6 is the grain density. The name carries a non-ASCII
    // character, which has to survive the way through the file.
    EXPECT_EQ(again.mapping.FieldForColumn(6), QString::fromUtf8("Den. [kg/m\u00b3] (grain)"));
    again.mapping.ClearAllMapping();
    EXPECT_EQ(again.CheckMandatoryFields(), "Mandatory Field(s): Either Top, Base or Sample # Not Mapped");
}

// ---- core photos ---------------------------------------------------------------------

TEST_F(ColumnImports, CorePhotosStartAtTheirTopsWithSectionsEndToEnd) {
    // Each record is the rectangle of one sleeve in the photograph, so this profile stands for a
    // photo with two sleeves.
    CCoreGraphicProfile two;
    two.records = {{0, 0, 10, 50}, {0, 50, 10, 100}};
    ASSERT_TRUE(two.StoreFile(dir.filePath("two.cgp")));
    // A profile without records is a valid file: its core is stored, but there are no sleeves to
    // lay.
    ASSERT_TRUE(CCoreGraphicProfile().StoreFile(dir.filePath("none.cgp")));
    CCorePhotoImport imp;
    imp.group = "G1";
    imp.delimiterCode = 0;
    const char* map[][2] = {{"Core ID", "Column 1"}, {"Graphic", "Column 2"}, {"Profile", "Column 3"},
                            {"Top", "Column 4"}, {"Sleeve Length", "Column 5"}};
    for (auto& m : map)
        imp.mapping.MapFieldToColumn(m[0], m[1]);
    EXPECT_TRUE(imp.CheckMandatoryFields().isEmpty());
    // The header says cm, so 300 is 3 m and two sleeves make 6 m: C1 runs from 100 to 106. C3 has
    // no sleeves in its profile and C4 a sleeve length of 0, so both end where they start. The
    // last line gives no core, and the checks below expect no note about it.
    imp.dataFile = Write(dir, "photos.csv",
                         "Core ID,Graphic,Profile,Top,Sleeve Length (cm)\n"
                         "C1,c1.jpg,two.cgp,100,300\n"
                         "C2,c2.jpg,two.cgp,150,300\n"
                         "C3,c3.jpg,none.cgp,200,300\n"
                         "C4,c4.jpg,two.cgp,250,0\n"
                         "skip'd,x.jpg,two.cgp,1,1\n");
    CColumnImportResult r = imp.Import(tdb.db(), "W'1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The header names the columns: it is not a line left out.
    EXPECT_FALSE(r.message.contains("Line 1")) << r.message.toStdString();
    EXPECT_TRUE(r.skipped.empty()) << r.message.toStdString();
    // The group's row is made with its first photos.
    EXPECT_EQ(tdb->selectTexts("SELECT ID FROM KV_CORE_ANALYSIS_GROUP WHERE UWI = 'W''1'"),
              (std::vector<QStringList>{{"G1"}}));
    CCoreAnalysisSet a(&tdb.db());
    a.m_sort = "TOP_DEPTH";
    a.Open();
    // The -9 is a fallback no real depth here could have, so an empty value would show in the text
    // instead of passing as 0.
    QString cores;
    for (; !a.IsEOF(); a.MoveNext())
        cores += a.m_ID + QStringLiteral(" %1-%2 r%3 s%4;")
                              .arg(a.m_TOP_DEPTH.GetValue(-9))
                              .arg(a.m_BASE_DEPTH.GetValue(-9))
                              .arg(a.m_RECOVERED.GetValue(-9))
                              .arg(a.m_SCALE_PCT.GetValue(-9));
    // Each core at the top its line gives, gaps between cores kept.
    EXPECT_EQ(cores, "C1 100-106 r6 s100;C2 150-156 r6 s100;C3 200-200 r0 s100;C4 250-250 r0 s100;");
    CCoreAnalysisSectionsSet s(&tdb.db());
    s.m_sort = "TOP_DEPTH";
    s.Open();
    QString sections;
    for (; !s.IsEOF(); s.MoveNext())
        sections += s.m_CORE_ANALYSIS_ID + QStringLiteral(" %1 %2-%3;")
                                              .arg(s.m_BOX_ID.GetValue(-9))
                                              .arg(s.m_TOP_DEPTH.GetValue(-9))
                                              .arg(s.m_BASE_DEPTH.GetValue(-9));
    // Sections are numbered from 0 within each core and follow one another without a gap. C3 and
    // C4 have none.
    EXPECT_EQ(sections, "C1 0 100-103;C1 1 103-106;C2 0 150-153;C2 1 153-156;");

    // A first line holding words but no top or sleeve is no header: it is listed.
    imp.dataFile = Write(dir, "photos1.csv", "C0,c0.jpg,two.cgp,,\nC1,c1.jpg,two.cgp,100,3\n");
    // No header names a unit here, so the sleeve of 3 is read in metres, and C1 is laid again from
    // 100 to 106.
    r = imp.Import(tdb.db(), "W'1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 1: no top and no sleeve length; the line was skipped."))
        << r.message.toStdString();

    // Re-imported (imperial: sleeves in inches): the core the list names goes
    // with its sections, none doubled or left behind, and the cores it does not
    // name stay; a line whose profile cannot be read is left out and listed.
    imp.metric = false;
    imp.dataFile = Write(dir, "photos2.csv", "C1,c1.jpg,two.cgp,100,36\nC5,c5.jpg,missing.cgp,200,36\n");
    // Sleeves of 36 inches are 3 feet, and two of them make 6, so C1 has the same depths as
    // before. What is tested is that its old sections were removed, as they would otherwise appear
    // twice.
    r = imp.Import(tdb.db(), "W'1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 2: the core graphic profile \"missing.cgp\" cannot be read")) << r.message.toStdString();
    a.Requery();
    cores.clear();
    for (; !a.IsEOF(); a.MoveNext())
        cores += a.m_ID + QStringLiteral(" %1-%2;").arg(a.m_TOP_DEPTH.GetValue(-9)).arg(a.m_BASE_DEPTH.GetValue(-9));
    // C5 is missing because its profile file does not exist, while C2 to C4 are kept although this
    // list does not name them.
    EXPECT_EQ(cores, "C1 100-106;C2 150-156;C3 200-200;C4 250-250;");
    s.Requery();
    sections.clear();
    for (; !s.IsEOF(); s.MoveNext())
        sections += s.m_CORE_ANALYSIS_ID + QStringLiteral(" %1 %2-%3;")
                                              .arg(s.m_BOX_ID.GetValue(-9))
                                              .arg(s.m_TOP_DEPTH.GetValue(-9))
                                              .arg(s.m_BASE_DEPTH.GetValue(-9));
    EXPECT_EQ(sections, "C1 0 100-103;C1 1 103-106;C2 0 150-153;C2 1 153-156;");

    // The missing group is reported even though no file and no mapping have been set either.
    CCorePhotoImport none;
    EXPECT_EQ(none.Import(tdb.db(), "W'1").message, "No Core Photo Group selected to import into");
}

// Each column is read in the unit its header names; without one, sleeves in
// metres in a metric well (10.6 m barrels too) and in inches in an imperial
// one, the top in the well's unit. A length no sleeve can have in that unit
// is not guessed at: its line is left out and the message says why.
TEST_F(ColumnImports, CorePhotoColumnsAreReadInTheUnitTheirHeaderNames) {
    CCoreGraphicProfile two;
    two.records = {{0, 0, 10, 50}, {0, 50, 10, 100}};
    ASSERT_TRUE(two.StoreFile(dir.filePath("two.cgp")));
    // With the feet header the tops are converted (100 ft is 30.48 m, 150 ft is 45.72 m) while the
    // sleeves stay 3 m, as each column has its own unit. In the case of 300 without a unit, just
    // the line of C1 is dropped and C2 is still laid. In the imperial case 36 inches give 3 feet.
    struct Case {
        const char* header; // empty: none
        bool metric;
        const char* sleeves; // of C1 and C2
        const char* sections;
        // Part of the message that must appear. Null means that the message must not speak of
        // units at all, so an ordinary import does not bother the user.
        const char* said;
    } const cases[] = {
        {"", true, "3,3", "C1 100-103;C1 103-106;C2 150-153;C2 153-156;", nullptr},
        {"", true, "10.6,7.02", "C1 100-110.6;C1 110.6-121.2;C2 150-157.02;C2 157.02-164.04;", nullptr},
        {"Core,Photo,Profile,Top,Sleeve Length (cm)", true, "300,95",
         "C1 100-103;C1 103-106;C2 150-150.95;C2 150.95-151.9;", "The sleeve lengths were read in cm, as the header "
                                                                 "names them."},
        {"Core,Photo,Profile,Top (ft),SleeveLength [m]", true, "3,3",
         "C1 30.48-33.48;C1 33.48-36.48;C2 45.72-48.72;C2 48.72-51.72;", "The sleeve lengths were read in m"},
        {"", true, "300,3", "C2 150-153;C2 153-156;",
         "Line 1: the sleeve length 300.00 read in m (the header names no unit) is longer than any core barrel: give "
         "its unit in the header, as \"Sleeve Length (cm)\", or in \"Sleeve Length in:\"; the line was skipped."},
        {"", false, "36,36", "C1 100-103;C1 103-106;C2 150-153;C2 153-156;", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.sleeves);
        // The cases use the same core names and depths, so what one case stored must go before the
        // next; otherwise a dropped line would still show its core from the case before.
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS_SECTIONS");
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS");
        CCorePhotoImport imp;
        imp.group = "G1";
        imp.delimiterCode = 0;
        imp.metric = c.metric;
        int column = 0;
        // The column number grows with the field, which maps Core ID to "Column 1" and so on up to
        // Sleeve Length on "Column 5".
        for (const char* field : {"Core ID", "Graphic", "Profile", "Top", "Sleeve Length"})
            imp.mapping.MapFieldToColumn(field, QStringLiteral("Column %1").arg(++column));
        const QStringList sleeve = QString(c.sleeves).split(',');
        // Without a header the first line of the file is already data.
        const QString header = *c.header ? QString(c.header) + '\n' : QString();
        imp.dataFile = Write(dir, "photos.csv",
                             (header + QStringLiteral("C1,c1.jpg,two.cgp,100,%1\nC2,c2.jpg,two.cgp,150,%2\n")
                                           .arg(sleeve[0], sleeve[1]))
                                 .toUtf8());
        const CColumnImportResult r = imp.Import(tdb.db(), "W1");
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        if (c.said)
            EXPECT_TRUE(r.message.contains(c.said)) << r.message.toStdString();
        else
            EXPECT_FALSE(r.message.contains("unit")) << r.message.toStdString();
        QString sections;
        for (const QStringList& row : tdb->selectTexts("SELECT CORE_ANALYSIS_ID, TOP_DEPTH, BASE_DEPTH FROM "
                                                       "KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH"))
            sections += row[0] + QStringLiteral(" %1-%2;").arg(row[1].toDouble()).arg(row[2].toDouble());
        EXPECT_EQ(sections, c.sections);
    }
}

// A line skipped because its core would lie over a core the list leaves out
// leaves its own core where it is: a line that would lay another core over
// that one is skipped too, and no core of the group lies over another.
TEST_F(ColumnImports, CorePhotoListLaysNoCoreOverOneWhoseLineIsSkipped) {
    CCoreGraphicProfile two;
    two.records = {{0, 0, 10, 50}, {0, 50, 10, 100}};
    ASSERT_TRUE(two.StoreFile(dir.filePath("two.cgp")));
    CCorePhotoImport imp;
    imp.group = "G1";
    imp.delimiterCode = 0;
    int column = 0;
    for (const char* field : {"Core ID", "Graphic", "Profile", "Top", "Sleeve Length"})
        imp.mapping.MapFieldToColumn(field, QStringLiteral("Column %1").arg(++column));
    // Two sleeves of 3 m each put C2 at 100 to 106 and C3 at 150 to 156.
    imp.dataFile = Write(dir, "photos.csv", "C2,c2.jpg,two.cgp,100,3\nC3,c3.jpg,two.cgp,150,3\n");
    ASSERT_TRUE(imp.Import(tdb.db(), "W1").ok);
    // The picture's name is read too, so a core that kept its depths but took the new photograph
    // would be noticed.
    const auto cores = [&] {
        return tdb->selectTexts("SELECT ID, TOP_DEPTH, BASE_DEPTH, GRAPHIC_FILE FROM KV_CORE_ANALYSIS ORDER BY ID");
    };
    const auto before = cores();
    // Ordering by column positions makes two dumps comparable row by row without naming the
    // columns.
    const auto sectionsBefore = tdb->selectTexts("SELECT * FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY 1, 2, 3, 4, 5");
    imp.dataFile = Write(dir, "photos2.csv", "C1,c1.jpg,two.cgp,100,3\nC2,c2b.jpg,two.cgp,149,3\n");
    // The second line has to be settled before the first. Moved to 149, C2 would end at 155 and
    // lie over C3, so its line is skipped and C2 stays at 100 to 106. Just because of that, C1 at
    // 100 is in the way, though it would have been free had C2 moved. A single pass from top to
    // bottom would let C1 through.
    const CColumnImportResult r = imp.Import(tdb.db(), "W1");
    // Both lines skipped: nothing imported.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("No Data Imported!.")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 2: the core C2 at 149.00 – 155.00 would lie over the core C3 (150.00 – "
                                   "156.00), which the list does not name; the line was skipped."))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 1: the core C1 at 100.00 – 106.00 would lie over the core C2 (100.00 – "
                                   "106.00)"))
        << r.message.toStdString();
    // The condition on the IDs takes each pair once and never a core with itself. The strict
    // comparisons let two cores touch, so one may start at the depth where another ends.
    EXPECT_TRUE(tdb->selectTexts("SELECT a.ID, b.ID FROM KV_CORE_ANALYSIS a, KV_CORE_ANALYSIS b WHERE a.UWI = b.UWI "
                                 "AND a.GROUP_ID = b.GROUP_ID AND a.ID < b.ID AND a.TOP_DEPTH < b.BASE_DEPTH AND "
                                 "b.TOP_DEPTH < a.BASE_DEPTH")
                    .empty())
        << "a core lies over another";
    EXPECT_EQ(cores(), before);
    EXPECT_EQ(tdb->selectTexts("SELECT * FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY 1, 2, 3, 4, 5"), sectionsBefore);
}

// A list whose every line is skipped stores nothing and says so, with why.
TEST_F(ColumnImports, CorePhotoListWithEveryLineSkippedSaysNothingWasImported) {
    CCoreGraphicProfile two;
    two.records = {{0, 0, 10, 50}, {0, 50, 10, 100}};
    ASSERT_TRUE(two.StoreFile(dir.filePath("two.cgp")));
    CCorePhotoImport imp;
    imp.group = "G1";
    imp.delimiterCode = 0;
    int column = 0;
    for (const char* field : {"Core ID", "Graphic", "Profile", "Top", "Sleeve Length"})
        imp.mapping.MapFieldToColumn(field, QStringLiteral("Column %1").arg(++column));
    imp.dataFile = Write(dir, "photos.csv", "C2,c2.jpg,two.cgp,100,3\nC3,c3.jpg,two.cgp,150,3\n");
    ASSERT_TRUE(imp.Import(tdb.db(), "W1").ok);
    // The group table is included, since an import that stores nothing must not leave a change
    // there either.
    const auto all = [&] {
        return std::vector{
            tdb->selectTexts("SELECT * FROM KV_CORE_ANALYSIS_GROUP ORDER BY 1, 2"),
            tdb->selectTexts("SELECT * FROM KV_CORE_ANALYSIS ORDER BY 1, 2, 3"),
            tdb->selectTexts("SELECT * FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY 1, 2, 3, 4, 5")};
    };
    const auto before = all();
    // C8 would run from 101 to 107 over C2 at 100 to 106, and C9 from 151 to 157 over C3 at 150 to
    // 156. Neither stored core is named by the list, so both must stay and both lines fall out.
    imp.dataFile = Write(dir, "photos2.csv", "C8,c8.jpg,two.cgp,101,3\nC9,c9.jpg,two.cgp,151,3\n");
    const CColumnImportResult r = imp.Import(tdb.db(), "W1");
    EXPECT_FALSE(r.ok);
    // No row is written, and the result counts as a failure, so a caller does not report success
    // for a list that had no effect.
    EXPECT_EQ(r.rowsWritten, 0);
    EXPECT_TRUE(r.message.startsWith("No Data Imported!.")) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("Imported Successfully")) << r.message.toStdString();
    EXPECT_TRUE(
        r.message.contains("Line 1: the core C8 at 101.00 – 107.00 would lie over the core C2"))
        << r.message.toStdString();
    EXPECT_TRUE(
        r.message.contains("Line 2: the core C9 at 151.00 – 157.00 would lie over the core C3"))
        << r.message.toStdString();
    EXPECT_EQ(all(), before);
}

// A list replaces the cores its lines name and no other: a core of the group
// it leaves out (above, between or below its cores) keeps its sections with
// every edit made to them; a line whose core would lie over such a core, or
// that names a core named before, is left out and listed.
TEST_F(ColumnImports, CorePhotoListReplacesOnlyTheCoresItNames) {
    CCoreGraphicProfile two;
    two.records = {{0, 0, 10, 50}, {0, 50, 10, 100}};
    ASSERT_TRUE(two.StoreFile(dir.filePath("two.cgp")));
    CCorePhotoImport imp;
    imp.group = "G1";
    imp.delimiterCode = 0;
    int column = 0;
    for (const char* field : {"Core ID", "Graphic", "Profile", "Top", "Sleeve Length"})
        imp.mapping.MapFieldToColumn(field, QStringLiteral("Column %1").arg(++column));
    // This gives C0 at 50 to 54 and C1, C2 and C3 at 100, 150 and 200 with 6 m each. The second
    // list names C1 alone of these, which leaves cores above and below it that must not change.
    imp.dataFile = Write(dir, "photos.csv",
                         "C0,c0.jpg,two.cgp,50,2\nC1,c1.jpg,two.cgp,100,3\nC2,c2.jpg,two.cgp,150,3\n"
                         "C3,c3.jpg,two.cgp,200,3\n");
    ASSERT_TRUE(imp.Import(tdb.db(), "W1").ok);
    // Another group's and another well's cores, and a Core Graphics edit of C2 and C3.
    tdb->execute("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G2'), ('W2', 'G1')");
    // Both rows carry the ID C1 in another group or another well, so a deletion by core ID alone
    // would show up in the dumps.
    tdb->execute("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, RECOVERED) "
                 "VALUES ('W1', 'G2', 'C1', 'g.jpg', 100, 110, 10), ('W2', 'G1', 'C1', 'g.jpg', 100, 110, 10)");
    // An import would not write these values, so they would be lost if the sections of C2 or C3
    // were built again, even at the same depths.
    tdb->execute("UPDATE KV_CORE_ANALYSIS_SECTIONS SET TYPE = 'Rubble Removed', TOP_LOCK = 1 WHERE "
                 "CORE_ANALYSIS_ID IN ('C2', 'C3') AND BOX_ID = 0");
    // Leaves out just the rows the second list may change, C1 and C9 of the group G1 in the well
    // W1. What remains must be the same before and after. The ID column is a parameter because the
    // two tables name it differently.
    const auto dump = [&](const char* table, const char* id) {
        return tdb->selectTexts(QStringLiteral("SELECT * FROM %1 WHERE NOT (UWI = 'W1' AND GROUP_ID = 'G1' AND %2 IN "
                                               "('C1', 'C9')) ORDER BY 1, 2, 3, 4, 5")
                                    .arg(table, id));
    };
    const auto coresBefore = dump("KV_CORE_ANALYSIS", "ID");
    const auto sectionsBefore = dump("KV_CORE_ANALYSIS_SECTIONS", "CORE_ANALYSIS_ID");

    imp.dataFile = Write(dir, "photos2.csv",
                         "C1,c1b.jpg,two.cgp,100,4\nC9,c9.jpg,two.cgp,149,3\nC1,c1c.jpg,two.cgp,300,1\n");
    const CColumnImportResult r = imp.Import(tdb.db(), "W1");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 2: the core C9 at 149.00 – 155.00 would lie over the core C2 (150.00 – "
                                   "156.00), which the list does not name; the line was skipped."))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Line 3: the core C1 is named by an earlier line; the line was skipped."))
        << r.message.toStdString();
    EXPECT_EQ(dump("KV_CORE_ANALYSIS", "ID"), coresBefore);
    EXPECT_EQ(dump("KV_CORE_ANALYSIS_SECTIONS", "CORE_ANALYSIS_ID"), sectionsBefore);
    // Numbers are printed again from the double, so the comparison does not depend on how the
    // database writes them as text.
    const auto numbers = [&](const char* sql) {
        QStringList out;
        for (const QStringList& row : tdb->selectTexts(sql)) {
            QStringList line;
            for (const QString& v : row) {
                bool number = false;
                const double d = v.toDouble(&number);
                line << (number ? QString::number(d) : v);
            }
            out << line.join(' ');
        }
        return out;
    };
    // A single row is expected: C1 with the picture and depths of the first line, and no row for
    // C9.
    EXPECT_EQ(numbers("SELECT GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS WHERE UWI = 'W1' AND "
                      "GROUP_ID = 'G1' AND ID IN ('C1', 'C9')"),
              QStringList{"c1b.jpg 100 108"});
    EXPECT_EQ(numbers("SELECT BOX_ID, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = 'W1' "
                      "AND GROUP_ID = 'G1' AND CORE_ANALYSIS_ID = 'C1' ORDER BY BOX_ID"),
              (QStringList{"0 100 104", "1 104 108"}));
}

// Photos of a core whose record says 38.2 of 40 m were recovered: the
// sleeves end there (the last one's picture cut to match, along the depth the
// photo's orientation gives), the rest of the cored interval is lost core, and
// the import says so; the photo core then tells the recovery the core form does.
TEST_F(ColumnImports, CorePhotosEndWhereTheCoreRecordsRecoveryEnds) {
    // The third sleeve runs from 5040 to 5055 but ends at 5048.2, so 8.2/15 or about 0.547 of its
    // picture 0 200 10 300 is kept. With orientation 0 the bottom becomes 200 + 54.7, so 255; with
    // 180 depth runs upwards and the top becomes 300 - 54.7, so 245. Across the width of 10,
    // orientation 90 keeps the left 5.47, rounded to 5, and 270 starts at 4.53, also rounded to 5.
    struct Cut {
        const char* orientation;
        const char* rect; // the last sleeve's picture: 8.2 of its 15 m
    } const cuts[] = {{"0", "0 200 10 255"}, {"90", "0 200 5 300"}, {"180", "0 245 10 300"}, {"270", "5 200 10 300"}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.orientation);
        // The three tables are emptied for each orientation, since the same record and cores are
        // stored again.
        tdb->execute("DELETE FROM KV_WELL_CORE");
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS_SECTIONS");
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS");
        // The record covers 40 m, and the recovered 38.2 counted from its top ends at 5048.2. It
        // exists for the core at 5010 alone; C3 at 6000 has none.
        tdb->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                     "VALUES ('W1', '2', 5010, 5050, 38.2)");
        CCoreGraphicProfile four;
        four.records = {{0, 0, 10, 100}, {0, 100, 10, 200}, {0, 200, 10, 300}, {0, 300, 10, 400}};
        ASSERT_TRUE(four.StoreFile(dir.filePath("four.cgp")));
        CCorePhotoImport imp;
        imp.group = "G1";
        imp.delimiterCode = 0;
        imp.orientation = cut.orientation;
        const char* map[][2] = {{"Core ID", "Column 1"}, {"Graphic", "Column 2"}, {"Profile", "Column 3"},
                                {"Top", "Column 4"}, {"Sleeve Length", "Column 5"}};
        for (auto& m : map)
            imp.mapping.MapFieldToColumn(m[0], m[1]);
        // Sleeves of 15 m: the third ends in 5048.2, the fourth lies below it.
        imp.dataFile = Write(dir, "photos.csv", "C2,c2.jpg,four.cgp,5010,15\nC3,c3.jpg,four.cgp,6000,10\n");
        const CColumnImportResult r = imp.Import(tdb.db(), "W1");
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The fourth sleeve would start at 5055, below the end of the recovery, so it is not laid
        // at all and the message counts it out.
        EXPECT_TRUE(r.message.contains("Core C2: the sleeves end at 5048.20, where the core record's 38.20 recovered ends; "
                                       "3 of its 4 sleeves were laid."))
            << r.message.toStdString();
        EXPECT_EQ(tdb->selectTexts("SELECT ID, TOP_DEPTH, BASE_DEPTH, RECOVERED FROM KV_CORE_ANALYSIS ORDER BY TOP_DEPTH")
                      .size(), 2u);
        const auto cores = tdb->selectTexts("SELECT BASE_DEPTH, RECOVERED FROM KV_CORE_ANALYSIS WHERE ID = 'C2'");
        ASSERT_EQ(cores.size(), 1u);
        // The base is that of the record, not the end of the last sleeve: the core spans the whole
        // cored interval, and 5048.2 to 5050 is the part that was lost.
        EXPECT_DOUBLE_EQ(cores[0].value(0).toDouble(), 5050);
        EXPECT_NEAR(cores[0].value(1).toDouble(), 38.2, 1e-6);
        const auto sleeves = tdb->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH, PIC_LEFT, PIC_TOP, PIC_RIGHT, PIC_BOTTOM "
                                              "FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = 'C2' ORDER BY TOP_DEPTH");
        ASSERT_EQ(sleeves.size(), 3u);
        // The picture's four edges are the columns 2 to 5 of the query, after the two depths.
        auto rect = [](const QStringList& row) {
            QStringList out;
            for (int c = 2; c < 6; ++c)
                out << QString::number(row.value(c).toDouble());
            return out.join(' ');
        };
        EXPECT_NEAR(sleeves[1].value(1).toDouble(), 5040, 1e-6);
        // A sleeve that lies wholly inside the recovery keeps its full picture, so the cut touches
        // just the last one.
        EXPECT_EQ(rect(sleeves[1]), "0 100 10 200");
        EXPECT_NEAR(sleeves[2].value(0).toDouble(), 5040, 1e-6);
        EXPECT_NEAR(sleeves[2].value(1).toDouble(), 5048.2, 1e-6);
        EXPECT_EQ(rect(sleeves[2]), cut.rect);
        // A core without a record is laid whole.
        EXPECT_EQ(tdb->selectTexts("SELECT BOX_ID FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = 'C3'").size(), 4u);
    }
}

// The recovery typed on the Core form is the measured figure: a photo list
// whose line has no sleeves yet (length 0), or whose sleeves hold another
// length, leaves it and says so. Only a record without a figure takes the
// photos' (said too); the figure it then holds stays at the next import.
TEST_F(ColumnImports, CorePhotosLeaveTheRecoveryTypedOnTheCoreForm) {
    // One core from 3120 to 3175 with 53 of its 55 m recovered. The four sleeves used below hold
    // at most 40 m, so the photos never agree with this figure.
    tdb->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                 "VALUES ('W1', '1', 3120, 3175, 53.0)");
    CCoreGraphicProfile four;
    four.records = {{0, 0, 10, 100}, {0, 100, 10, 200}, {0, 200, 10, 300}, {0, 300, 10, 400}};
    ASSERT_TRUE(four.StoreFile(dir.filePath("four.cgp")));
    // A new importer for each step, so a step can learn of the one before it through the database
    // alone.
    auto import = [&](const char* line) {
        CCorePhotoImport imp;
        imp.group = "G1";
        imp.delimiterCode = 0;
        const char* map[][2] = {{"Core ID", "Column 1"}, {"Graphic", "Column 2"}, {"Profile", "Column 3"},
                                {"Top", "Column 4"}, {"Sleeve Length", "Column 5"}};
        for (auto& m : map)
            imp.mapping.MapFieldToColumn(m[0], m[1]);
        imp.dataFile = Write(dir, "photos.csv", line);
        return imp.Import(tdb.db(), "W1");
    };
    // NULL is turned into -1, as an empty recovery would otherwise read as 0. front() relies on
    // the table holding its one record.
    auto record = [&] { return tdb->selectTexts("SELECT COALESCE(RECOVERED_AMOUNT, -1) FROM KV_WELL_CORE").front().value(0).toDouble(); };
    // The steps build on one another and must stay in this order. Sleeves of 10 m hold 4 x 10 =
    // 40. Only after the figure has been set to NULL does the record take the 40, and the last
    // step with 4 x 8 = 32 shows that a figure taken from photos is then kept like a typed one.
    const struct {
        const char* line;
        const char* typed; // the record's figure before the import; null: as the step before left it
        double after;
        const char* said;
    } steps[] = {
        {"C1,c1.jpg,four.cgp,3120,0\n", nullptr, 53.0,
         "Core C1: no sleeve was laid (sleeve length 0.00), so its core record's recovery stays as it is."},
        {"C1,c1.jpg,four.cgp,3120,10\n", nullptr, 53.0,
         "Core C1: the core record at 3120.00 keeps its recovered 53.00; the photo's sections hold 40.00."},
        {"C1,c1.jpg,four.cgp,3120,10\n", "NULL", 40.0,
         "Core C1: the core record at 3120.00 takes the recovery of the photo's sections, 40.00 (it held none)."},
        {"C1,c1.jpg,four.cgp,3120,8\n", nullptr, 40.0,
         "Core C1: the core record at 3120.00 keeps its recovered 40.00; the photo's sections hold 32.00."},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        // The text "NULL" goes into the SQL as the keyword and empties the figure, whereas a null
        // pointer skips the update.
        if (step.typed)
            tdb->execute(QStringLiteral("UPDATE KV_WELL_CORE SET RECOVERED_AMOUNT = %1").arg(step.typed));
        const CColumnImportResult r = import(step.line);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_NEAR(record(), step.after, 1e-6);
        EXPECT_TRUE(r.message.contains(step.said)) << r.message.toStdString();
    }
}

} // namespace

// ---- the dialogs, driven headless ------------------------------------------------------

#include "import/column_import_dlgs.h"
#include "import/curve_import_dlg.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

TEST(DelimiterDialog, ExampleFollowsTheChosenDelimiter) {
    // The example text shows where the line would be broken; text without the delimiter comes back
    // unchanged.
    EXPECT_EQ(CDirSurveyImportDelimDlg::ExampleFor("12.5,GR,100", 0), "12.5<column-break>GR<column-break>100");
    EXPECT_EQ(CDirSurveyImportDelimDlg::ExampleFor("no break", 0), "no break");
    CDirSurveyImportDelimDlg dlg;
    // Delimiter and sample line are set before the dialog opens, so the first example is already
    // right.
    dlg.m_nDelimiter = 0;
    dlg.m_strExample = "1 2,3";
    dlg.show();
    EXPECT_EQ(dlg.itemText(CDirSurveyImportDelimDlg::IdExample), "1 2<column-break>3");
    // Checking the button by code is followed by its command, as a click would send both; the
    // example is expected to change after that.
    dlg.checkRadioButton(CDirSurveyImportDelimDlg::IdComma, CDirSurveyImportDelimDlg::IdSpace,
                         CDirSurveyImportDelimDlg::IdSpace);
    dlg.sendCommand(CDirSurveyImportDelimDlg::IdSpace);
    EXPECT_EQ(dlg.itemText(CDirSurveyImportDelimDlg::IdExample), "1<column-break>2,3");
    // The choice is kept as the same code the imports take, 2 for a blank.
    EXPECT_EQ(dlg.m_nDelimiter, 2);
    CDirSurveyDelimEditBox box; // an edit of its own with no behaviour
    EXPECT_TRUE(box.toPlainText().isEmpty());
}

TEST_F(ColumnImports, CorePlugDialogMapsAndImports) {
    const QString file = Write(dir, "plugs.csv", "S1,10,11\nS2,12,13\n");
    CDragDropCoreImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W'1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 0;
        return true;
    };
    // The file name has to be waiting before show(), because the dialog asks for the file as it
    // opens.
    ui->fileNames.push_back(file);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Core Plug Data Import -- plugs.csv");
    ASSERT_EQ(dlg.count(CDragDropImportDlg::IdColumns), 3);
    ASSERT_EQ(dlg.count(CDragDropImportDlg::IdFields), 27);
    // Core plugs are imported without a choice of group, so the dialog's group item is hidden
    // here.
    EXPECT_FALSE(dlg.isItemShown(CDragDropImportDlg::IdGroup));
    // The refusals are tried in the order a user meets them: first with nothing mapped, then with
    // Sample # alone, and at last with Top and Base as well.
    dlg.clickButton(CDragDropImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "No Columns Mapped");
    // Column and field are counted from 0: field 1 is Sample #, 2 is Top and 3 is Base.
    ASSERT_TRUE(dlg.DropColumn(0, 1)); // Sample #
    EXPECT_FALSE(dlg.DropColumn(0, 2)); // a mapped column is not dragged again
    dlg.clickButton(CDragDropImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Mandatory Field(s): Either Top, Base or Sample # Not Mapped");
    ASSERT_TRUE(dlg.DropColumn(1, 2));
    ASSERT_TRUE(dlg.DropColumn(2, 3));
    // Here the column is counted from 1, so 3 is the one that was dropped with index 2.
    EXPECT_EQ(dlg.FieldForColumn(3), "Base");
    dlg.clickButton(CDragDropImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Imported Successfully.");
    CCorePlugDataSet s(&tdb.db());
    s.Open();
    int rows = 0;
    for (; !s.IsEOF(); s.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 2);
    // The argument is the row of the field, so 2 clears Top. That frees its column, which can then
    // be dropped once more.
    dlg.ClearMapping(2);
    EXPECT_TRUE(dlg.FieldForColumn(2).isEmpty());
    EXPECT_TRUE(dlg.DropColumn(1, 2)); // the column is free again
}

// The photo list's dialog lays each photograph upright until the user picks
// an orientation: a JPEG taller than wide (its depth runs down it) takes 0, a
// wide one the dialog's 90; an orientation picked holds for both.
TEST_F(ColumnImports, CorePhotoDialogLaysEachPhotographUprightUnlessOneIsPicked) {
    const std::pair<const char*, QSize> photos[] = {{"tall", QSize(100, 400)}, {"wide", QSize(400, 100)}};
    for (const auto& [name, size] : photos) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(qRgb(150, 110, 60));
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromLatin1(name) + ".jpg")));
        CCoreGraphicProfile profile;
        // One sleeve that covers the whole picture, so the shape of the photograph is also the
        // shape of its sleeve.
        profile.records.push_back({0, 0, size.width(), size.height()});
        ASSERT_TRUE(profile.StoreFile(dir.filePath(QString::fromLatin1(name) + ".cgp")));
    }
    const QString file = Write(dir, "photos.csv",
                               "Core ID,Graphic,Profile,Top,Sleeve Length (cm)\n"
                               "T,tall.jpg,tall.cgp,100,300\nW,wide.jpg,wide.cgp,110,300\n");
    struct Case {
        const char* picked;
        QStringList stored; // ORIENT of T, then W
    };
    // The second case imports the same two cores again. As the list names both, their sections are
    // replaced, and the query finds one row for each core in both cases.
    const Case cases[] = {{nullptr, {"0", "90"}}, {"180", {"180", "180"}}};
    for (const Case& c : cases) {
        CDragDropCorePhotoImportDlg dlg;
        OpenPhotoDialog(dlg, "W'1", file);
        ASSERT_NO_FATAL_FAILURE(MapPhotoColumns(dlg, CDragDropCorePhotoImportDlg::IdOrient, c.picked));
        dlg.clickButton(CDragDropImportDlg::IdImport);
        EXPECT_TRUE(ui->boxes.back().text.startsWith("Imported Successfully.")) << ui->boxes.back().text.toStdString();
        QStringList stored;
        // Sorting by the core's name puts T before W, the order used in the expected lists.
        for (const QStringList& r : tdb->selectTexts("SELECT ORIENT FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY CORE_ANALYSIS_ID"))
            stored << QString::number(r.value(0).toDouble());
        EXPECT_EQ(stored, c.stored) << (c.picked ? c.picked : "none picked");
    }
}

// A list whose header names no unit: the dialog offers the well's unit for
// its sleeve lengths (metres in a metric well) and reads them in the unit the
// user picks instead.
TEST_F(ColumnImports, CorePhotoDialogReadsSleevesInTheUnitTheUserPicks) {
    CCoreGraphicProfile one;
    one.records = {{0, 0, 10, 50}};
    ASSERT_TRUE(one.StoreFile(dir.filePath("one.cgp")));
    const QString file = Write(dir, "photos.csv", "C1,c1.jpg,one.cgp,100,300\n");
    // Read in metres, 300 is too long for a sleeve, so the line is skipped and no section is
    // stored. Read in cm it is 3 m, which gives 100 to 103.
    const struct {
        const char* picked;
        const char* said;
        QStringList sections;
    } cases[] = {
        {nullptr, "Line 1: the sleeve length 300.00 read in m (the header names no unit)", {}},
        {"cm", "Imported Successfully.", {"100-103"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked ? c.picked : "none picked");
        // Emptied before each case, so the list of sections shows what this case stored.
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS_SECTIONS");
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS");
        CDragDropCorePhotoImportDlg dlg;
        OpenPhotoDialog(dlg, "W1", file);
        EXPECT_TRUE(dlg.isItemShown(CDragDropCorePhotoImportDlg::IdSleeveUnit));
        // The offered unit is checked before the user picks one, as it depends on the well and the
        // missing header alone.
        EXPECT_EQ(dlg.itemText(CDragDropCorePhotoImportDlg::IdSleeveUnit), "m");
        ASSERT_NO_FATAL_FAILURE(MapPhotoColumns(dlg, CDragDropCorePhotoImportDlg::IdSleeveUnit, c.picked));
        dlg.clickButton(CDragDropImportDlg::IdImport);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes.back().text.contains(c.said)) << ui->boxes.back().text.toStdString();
        QStringList sections;
        for (const QStringList& row : tdb->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS"))
            sections << QStringLiteral("%1-%2").arg(row[0].toDouble()).arg(row[1].toDouble());
        EXPECT_EQ(sections, c.sections);
    }
}

// A photo list with a header: the dialog names its columns by the header and
// asks for the delimiter over the file's first lines; a list without one keeps
// "Column n". The mapping file and the import still go by column number.
TEST_F(ColumnImports, CorePhotoDialogNamesColumnsByTheHeaderAndShowsTheFirstLines) {
    CCoreGraphicProfile one;
    one.records = {{0, 0, 10, 50}};
    ASSERT_TRUE(one.StoreFile(dir.filePath("one.cgp")));
    const struct {
        const char* text;
        QStringList columns;
    } cases[] = {
        {"Core,Photo,Outline,Top,Sleeve\nC1,c1.jpg,one.cgp,100,3\nC2,c2.jpg,one.cgp,110,3\nC3,c3.jpg,one.cgp,120,3\n",
         {"Core", "Photo", "Outline", "Top", "Sleeve"}},
        {"C1,c1.jpg,one.cgp,100,3\nC2,c2.jpg,one.cgp,110,3\nC3,c3.jpg,one.cgp,120,3\n",
         {"Column 1", "Column 2", "Column 3", "Column 4", "Column 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS");
        tdb->execute("DELETE FROM KV_CORE_ANALYSIS_SECTIONS");
        const QString file = Write(dir, "photos.csv", c.text);
        CDragDropCorePhotoImportDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W'1";
        dlg.m_strGroup = "Core Photos";
        // Keeps the sample the dialog hands to the delimiter question, so it can be compared with
        // the file after show().
        QString shown;
        dlg.m_askDelimiter = [&shown](const QString& sample, int& code) {
            shown = sample;
            code = 0;
            return true;
        };
        ui->fileNames.push_back(file);
        dlg.show();
        const QStringList lines = QString::fromLatin1(c.text).split(u'\n', Qt::SkipEmptyParts);
        // The sample's lines are joined by CR LF although the file ends them with LF alone.
        EXPECT_EQ(shown.split(QStringLiteral("\r\n")), lines) << "the first lines, in the file's order";
        QStringList columns;
        for (int i = 0; i < dlg.count(CDragDropImportDlg::IdColumns); ++i)
            columns << dlg.stringAt(CDragDropImportDlg::IdColumns, i);
        EXPECT_EQ(columns, c.columns);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(dlg.DropColumn(i, i));
        // The header name is for display only: the same field is stored in the mapping as "Column
        // 4", so a saved mapping also fits a list with other headings.
        EXPECT_EQ(dlg.subItemText(CDragDropImportDlg::IdFields, 3, 1), c.columns[3]);
        EXPECT_EQ(dlg.FieldForColumn(4), "Top");
        EXPECT_EQ(dlg.CurrentMapping().mapped.at("Top"), "Column 4");
        // Clearing the field in row 3 must set its column free in the other list as well; the two
        // lists have to agree on what is mapped.
        dlg.ClearMapping(3);
        EXPECT_EQ(dlg.itemData(CDragDropImportDlg::IdColumns, 3).toInt(), CDragDropImportDlg::kFree);
        // Applying a stored "Column 4" has to bring back the header's name in the list and mark
        // the column as used again, as if it had been dropped by hand.
        dlg.ApplyFieldMapping("Top", "Column 4");
        EXPECT_EQ(dlg.subItemText(CDragDropImportDlg::IdFields, 3, 1), c.columns[3]);
        EXPECT_EQ(dlg.itemData(CDragDropImportDlg::IdColumns, 3).toInt(), CDragDropImportDlg::kMappedColumn);
        dlg.clickButton(CDragDropImportDlg::IdImport);
        EXPECT_EQ(ui->boxes.back().text.left(22), "Imported Successfully.") << ui->boxes.back().text.toStdString();
        EXPECT_FALSE(ui->boxes.back().text.contains("skipped")) << ui->boxes.back().text.toStdString();
        // Three cores in both cases: the header line has become no core and was not reported as
        // skipped either.
        EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_CORE_ANALYSIS").front().value(0), "3");
    }
}

TEST_F(ColumnImports, AsciiCurveDialogImportsWithTheMapping) {
    AddCurve("GR", {{100, 5}}, "-1");
    CDragDropASCII_ImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W'1";
    dlg.m_strProjectId = "P1";
    // Code 1 stands for tab, the delimiter of the file below.
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 1;
        return true;
    };
    const QString file = Write(dir, "c.txt", "100\t7\n101\t8\n");
    ui->fileNames.push_back(file);
    dlg.show();
    ASSERT_EQ(dlg.count(CDragDropASCII_ImportDlg::IdColumns), 2);
    EXPECT_EQ(dlg.subItemText(CDragDropASCII_ImportDlg::IdColumns, 0, 1), "DEPTH");
    // The dialog's DropColumn takes no action, and the row then shows APPEND as the default.
    ASSERT_TRUE(dlg.DropColumn(1, 0));
    EXPECT_EQ(dlg.subItemText(CDragDropASCII_ImportDlg::IdCurves, 0, 3), "APPEND");
    dlg.clickButton(CDragDropASCII_ImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Imported Successfully.");
    // APPEND still overwrites at equal depths: the stored 100=5 becomes 7, and 101 is new.
    EXPECT_EQ(Samples("GR"), "100=7 101=8");

    // A refusal is shown under what stopped it: a curve the well lacks is no
    // fault of the file; a file that cannot be read is.
    dlg.m_map.curves[0].curveId = "NOPE";
    // The mapping is changed behind the dialog to name a curve the well does not have, which the
    // import notices when it looks the curve up.
    dlg.clickButton(CDragDropASCII_ImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().caption, "ASCII Curve Import");
    EXPECT_TRUE(ui->boxes.back().text.endsWith("(Add Curve).")) << ui->boxes.back().text.toStdString();
    dlg.m_map.curves[0].curveId = "GR";
    // The file was read when it was picked, but the import reads it again, so removing it now
    // makes the import itself fail.
    ASSERT_TRUE(QFile::remove(file));
    dlg.clickButton(CDragDropASCII_ImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().caption, "File Parsing Error");
    EXPECT_EQ(Samples("GR"), "100=7 101=8");
}

// Presses on a row of one list view of a dialog, moves over a row of another
// and lets go there, as a user drags.
void DragRow(kv::Dialog& dlg, int fromList, int fromRow, int toList, int toRow,
             const std::function<void()>& whileDragging = {}) {
    // Drives the lists by mouse events, so it covers the dragging code that a direct call of
    // DropColumn passes by. A failed ASSERT here ends just this helper.
    auto* source = qobject_cast<QTreeWidget*>(dlg.item(fromList));
    auto* target = qobject_cast<QTreeWidget*>(dlg.item(toList));
    ASSERT_TRUE(source && target);
    const QPoint from = source->visualItemRect(source->topLevelItem(fromRow)).center();
    // The target point is converted to the source's coordinates, since all events go to the
    // source: the widget that got the press keeps the mouse until the button is released.
    const QPoint to = source->viewport()->mapFromGlobal(
        target->viewport()->mapToGlobal(target->visualItemRect(target->topLevelItem(toRow)).center()));
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(source->viewport()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(source->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A short move with the button held comes first, as a drag begins near the point of the press;
    // the next one goes to the target row.
    send(QEvent::MouseMove, from + QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // Runs while the button is still down, the one moment at which the picture of the dragged row
    // can be looked at.
    if (whileDragging)
        whileDragging();
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The popup of the mapping dialogs, opened by a right click on a row; runs
// the item with the text.
void RunPopupItem(kv::Dialog& dlg, int list, int row, const QString& text) {
    // Opens the menu through a real right press, so the row under the pointer is the one its items
    // work on.
    auto* tree = qobject_cast<QTreeWidget*>(dlg.item(list));
    ASSERT_TRUE(tree);
    const QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &e);
    // The menu is found by its object name among the dialog's children, without being shown as a
    // blocking popup.
    auto* menu = dlg.findChild<QMenu*>(QStringLiteral("DRAGDLG PP"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    // The empty text is the separator before "Switch Action".
    EXPECT_EQ(texts, (QStringList{"Clear Mapping", "Clear All Mapping", "Open File", "Open Map File", "Save Map File",
                                  "", "Switch Action"}));
    for (QAction* a : menu->actions())
        if (a->text() == text)
            a->trigger();
    menu->close();
    // Deleted at once, because a menu left over would carry the same name and could be found in
    // place of the next one.
    delete menu;
}

// The ASCII import maps as the instructions say: columns dragged onto curve
// layers with the mouse, rows marked, a popup to clear a mapping or switch
// its action.
TEST_F(ColumnImports, AsciiCurveDialogMapsByDragAndDrop) {
    // GR and RT give the two rows of the curve list, in this order; GR alone has samples before
    // the import.
    AddCurve("GR", {{100, 5}}, "-1");
    AddCurve("RT", {}, "-1");
    CDragDropASCII_ImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W'1";
    dlg.m_strProjectId = "P1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 2;
        return true;
    };
    // The heading starts with a word and so is no data; the blank is the delimiter, chosen by code
    // 2.
    ui->fileNames.push_back(Write(dir, "c.las", "~A DEPTH GR RT\n100 7 1\n101 8 2\n"));
    dlg.show();
    using D = CDragDropASCII_ImportDlg;
    auto* columns = qobject_cast<QTreeWidget*>(dlg.item(D::IdColumns));
    auto* curves = qobject_cast<QTreeWidget*>(dlg.item(D::IdCurves));
    ASSERT_EQ(columns->topLevelItemCount(), 3);
    ASSERT_EQ(curves->topLevelItemCount(), 2);
    // The depth column carries its mark and cannot be dragged.
    EXPECT_EQ(columns->topLevelItem(0)->checkState(0), Qt::Checked);
    // The key identifies the icon's content, so a later difference shows that the row got another
    // picture once it was mapped.
    const qint64 freeIcon = curves->topLevelItem(0)->icon(0).cacheKey();
    DragRow(dlg, D::IdColumns, 0, D::IdCurves, 0);
    EXPECT_TRUE(dlg.subItemText(D::IdCurves, 0, 2).isEmpty());
    // "Column 2" onto the GR layer, "Column 3" onto RT. The dragged row's
    // picture follows the pointer until it is let go.
    DragRow(dlg, D::IdColumns, 1, D::IdCurves, 0, [&] {
        // Looked up during the drag, as the label exists for that time only. It must be visible,
        // hold a picture and cover a point 14 pixels right of and below the pointer.
        auto* image = dlg.findChild<QLabel*>(QStringLiteral("DragImage"));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible());
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_TRUE(image->geometry().contains(curves->viewport()->mapToGlobal(
            curves->visualItemRect(curves->topLevelItem(0)).center() + QPoint(14, 14))));
    });
    // The label is removed by a deferred delete, which needs these events to be handled before the
    // search can find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("DragImage")), nullptr);
    EXPECT_EQ(dlg.subItemText(D::IdCurves, 0, 2), "Column 2");
    EXPECT_EQ(dlg.subItemText(D::IdCurves, 0, 3), "APPEND");
    EXPECT_NE(qobject_cast<QTreeWidget*>(dlg.item(D::IdCurves))->topLevelItem(0)->icon(0).cacheKey(), freeIcon);
    EXPECT_EQ(qobject_cast<QTreeWidget*>(dlg.item(D::IdColumns))->topLevelItem(1)->checkState(0), Qt::Checked);
    DragRow(dlg, D::IdColumns, 1, D::IdCurves, 1); // a mapped column is not dragged again
    EXPECT_TRUE(dlg.subItemText(D::IdCurves, 1, 2).isEmpty());
    DragRow(dlg, D::IdColumns, 2, D::IdCurves, 1);
    EXPECT_EQ(dlg.subItemText(D::IdCurves, 1, 2), "Column 3");
    // The popup: Switch Action on GR, then Clear Mapping on RT.
    RunPopupItem(dlg, D::IdCurves, 0, "Switch Action");
    // The dropped row had APPEND, so one switch gives REPLACE; that is why the stored 100=5 plays
    // no part in the result below.
    EXPECT_EQ(dlg.subItemText(D::IdCurves, 0, 3), "REPLACE");
    RunPopupItem(dlg, D::IdCurves, 1, "Clear Mapping");
    EXPECT_TRUE(dlg.subItemText(D::IdCurves, 1, 2).isEmpty());
    // With the mapping its tick must go too, otherwise "Column 3" would look used and could not be
    // dragged again.
    EXPECT_EQ(qobject_cast<QTreeWidget*>(dlg.item(D::IdColumns))->topLevelItem(2)->checkState(0), Qt::Unchecked);
    dlg.clickButton(D::IdImport);
    EXPECT_TRUE(ui->boxes.back().text.startsWith("Imported Successfully.")) << ui->boxes.back().text.toStdString();
    EXPECT_EQ(Samples("GR"), "100=7 101=8");
}

TEST_F(ColumnImports, OldMethodCurveImport) {
    AddCurve("GR", {{100, 5}, {105, 6}}, "-1");
    CCurveImport dlg;
    // Hands over the database and the well; curve and name are set after it and before the dialog
    // opens.
    dlg.CheckDatabase(&tdb.db(), "W'1");
    dlg.m_strCurveId = "GR";
    dlg.m_strCurveName = "Gamma";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Choose data file...");
    // Import and the column choice are locked until a file has been chosen, since there are no
    // columns to pick from before that.
    EXPECT_FALSE(dlg.isItemEnabled(CDrSvImp::IdImport));
    EXPECT_FALSE(dlg.isItemEnabled(CDrSvImp::IdDataColumn));
    EXPECT_EQ(dlg.itemText(CDrSvImp::IdCurveName), "Gamma");
    EXPECT_FALSE(dlg.isItemShown(CDrSvImp::IdAzimuthColumn));
    ui->fileNames.push_back(Write(dir, "old.txt", "DEPTH GR\n102 2\n101 1\n101 9\n"));
    dlg.clickButton(CDrSvImp::IdChooseFile);
    // Four lines are listed, the heading among them: the user marks the line where the data
    // starts, so the heading is passed over by choosing index 1.
    ASSERT_EQ(dlg.count(CDrSvImp::IdStartList), 4);
    dlg.setCurSel(CDrSvImp::IdStartList, 1);
    dlg.setCurSel(CDrSvImp::IdDepthColumn, 0);
    dlg.setCurSel(CDrSvImp::IdDataColumn, 1);
    dlg.clickButton(CDrSvImp::IdImport);
    // The new samples are merged into the stored ones and sorted. The depth 101 comes twice, and
    // its first value 1 is kept, not the 9.
    EXPECT_EQ(Samples("GR"), "100=5 101=1 102=2 105=6");
    EXPECT_EQ(dlg.m_nImported, 1);
    // The chosen column is remembered by its index from 0 for the next import.
    EXPECT_EQ(kv::profile().readString("ASCII Imports", "Curve col"), "1");
}

// "with new data" over stored samples: one question, naming the curve; No keeps them and is no failure.
TEST_F(ColumnImports, OldMethodCurveImportAsksOnceBeforeReplacingStoredSamples) {
    AddCurve("GR", {{100, 5}, {105, 6}}, "-1");
    for (const int answer : {kv::IdNo, kv::IdYes}) { // No keeps the samples the Yes then replaces
        CCurveImport dlg;
        dlg.CheckDatabase(&tdb.db(), "W'1");
        dlg.m_strCurveId = "GR";
        dlg.show();
        ui->fileNames.push_back(Write(dir, "new.txt", "101 1\n102 2\n"));
        dlg.clickButton(CDrSvImp::IdChooseFile);
        dlg.setCurSel(CDrSvImp::IdStartList, 0);
        dlg.setCurSel(CDrSvImp::IdDepthColumn, 0);
        dlg.setCurSel(CDrSvImp::IdDataColumn, 1);
        dlg.setCheck(CDrSvImp::IdNewData, 1);
        // The boxes are recorded in one list for the whole test, so the count before the click
        // marks where this import's boxes begin.
        const std::size_t before = ui->boxes.size();
        // The answer has to be queued before the click, as the question is asked and answered
        // within it.
        ui->answers.push_back(answer);
        dlg.clickButton(CDrSvImp::IdImport);
        ASSERT_GE(ui->boxes.size(), before + 1);
        EXPECT_TRUE(ui->boxes[before].text.contains("GR")) << ui->boxes[before].text.toStdString();
        // The low four bits of the style tell which buttons a box has, so plain notices are not
        // counted as questions.
        const auto questions = std::count_if(ui->boxes.begin() + long(before), ui->boxes.end(),
                                             [](const auto& b) { return (b.style & 0xFu) == kv::mb::YesNo; });
        EXPECT_EQ(questions, 1);
        // After No the two stored samples are unchanged. After Yes they are gone, not merged,
        // since "new data" drops what was there.
        EXPECT_EQ(Samples("GR"), answer == kv::IdNo ? "100=5 105=6" : "101=1 102=2");
        if (answer == kv::IdNo)
            EXPECT_TRUE(ui->boxes.back().style & kv::mb::IconInformation) << ui->boxes.back().text.toStdString();
    }
}

// The curve layer opens both imports by name with the well, the curve and the document.
TEST_F(ColumnImports, CurveLayerOpensBothImportsByName) {
    AddCurve("GR", {{100, 5}}, "-1");
    // Registers the makers that the two names below are looked up by; without this no dialog would
    // open.
    InstallImportDialogs();
    kvtest::TestDoc doc;
    kvtest::ScopedActiveDoc active(&doc);
    const QString file = Write(dir, "byname.txt", "100 7\n101 8\n");
    QString label;
    IKelvaneDoc* lasDoc = nullptr;
    // The driver takes the place of the modal loop: it gets each dialog as it opens, tells by its
    // type which import it is, and works it as a user would. The first import is carried through,
    // the second one only looked at.
    auto previous = kv::setModalDriver([&](QDialog& d) {
        if (auto* ascii = dynamic_cast<CCurveImport*>(&d)) {
            label = ascii->itemText(CDrSvImp::IdCurveName);
            ui->fileNames.push_back(file);
            ascii->clickButton(CDrSvImp::IdChooseFile);
            ascii->setCurSel(CDrSvImp::IdStartList, 0);
            ascii->setCurSel(CDrSvImp::IdDepthColumn, 0);
            ascii->setCurSel(CDrSvImp::IdDataColumn, 1);
            ascii->clickButton(CDrSvImp::IdImport);
        } else if (auto* las = dynamic_cast<CLasImportDlg*>(&d)) {
            label = las->itemText(CLasImportDlg::IdCurveLabel);
            lasDoc = las->m_pDoc;
            EXPECT_EQ(las->m_strUwi, "W'1");
        } else {
            // Another dialog here would mean that a name is registered with the wrong maker.
            ADD_FAILURE() << "unexpected dialog";
        }
        // Ends the dialog in each case, so that the call that opened it returns. Cancel does not
        // undo the import, which has already stored its samples.
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    // The key carries the curve's ID and the context the document; the checks below show that both
    // reach the dialogs.
    kv::DialogArgs a;
    a.db = &tdb.db();
    a.uwi = "W'1";
    a.key = "GR";
    a.context = &doc;
    kv::OpenRegisteredDialog(kv::dialogs::kAsciiCurveImport, a);
    // Checked before the second dialog opens, because that one writes its own text into the same
    // variable.
    EXPECT_EQ(label, "GR");
    EXPECT_EQ(Samples("GR"), "100=7 101=8");
    kv::OpenRegisteredDialog(kv::dialogs::kLasCurveImport, a);
    // The earlier driver is put back, since this one refers to local variables and must not
    // outlive them.
    kv::setModalDriver(previous);
    EXPECT_EQ(label, "Importing into curve: GR");
    EXPECT_EQ(lasDoc, &doc);
    // Empty makers take the place of the two registered ones, so a test that runs later does not
    // find them by accident.
    kv::RegisterDialogMaker(kv::dialogs::kAsciiCurveImport, {});
    kv::RegisterDialogMaker(kv::dialogs::kLasCurveImport, {});
}

} // namespace
