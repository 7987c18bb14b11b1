// The older fixed-column import: survey stations and curve samples by column
// number from a start line on.
#include "common/xy_binary.h"
#include "import/curve_import_dlg.h"
#include "import/fixed_column_import.h"
#include "platform/profile.h"
#include "schema/digital_curve_sets.h"
#include "schema/survey_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so the folder, database and recorded boxes start
// fresh. Members are destroyed bottom up, so the folder outlives the other two.
class FixedColumns : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, so that settings the dialog reads or writes go to a file in the test's own
        // folder.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        CDirSurveySet s(&tdb.db());
        CDirSurveyPointSet p(&tdb.db());
        CDigitalCurveSet c(&tdb.db());
        // The list type is spelled out because the pointers are of three different classes, from
        // which a bare braced list could not deduce one element type.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&s, &p, &c})
            tdb.createTable(*rs);
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'S1')");
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'SYSTEM')");
    }
    void TearDown() override { kv::setProfilePath(QString()); }
    // One file name serves the whole test, so a second call replaces the first content. The QFile
    // closes as it goes out of scope, which flushes the bytes before the caller opens the path.
    QString Write(const QByteArray& bytes) {
        const QString path = dir.filePath("data.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    CFixedColumnImport Engine(const QByteArray& bytes, QChar delimiter = u' ', int start = 0) {
        CFixedColumnImport imp;
        imp.dataFile = Write(bytes);
        imp.delimiter = delimiter;
        imp.startLine = start;
        return imp;
    }
    // Gives one text per station, such as "100|1|45|r|N". Numbers are rewritten with up to ten
    // significant digits, so their stored form does not matter; a cell that does not parse, an
    // empty one included, is kept as it is.
    QStringList Stations() {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT MEASURED_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, "
                                                     "MISRUN FROM KV_DIRECTIONAL_SURVEY_POINT ORDER BY MEASURED_DEPTH")) {
            QStringList cells;
            for (const QString& c : r) {
                bool ok = false;
                const double v = c.toDouble(&ok);
                cells << (ok ? QString::number(v, 'g', 10) : c);
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Lists the stored pairs without sorting them, so a compare also checks the order in which the
    // import wrote them.
    QString Samples(const QString& id, QString* nul = nullptr) {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "ID = '" + id + "'";
        s.Open();
        if (nul)
            *nul = s.m_NULL_VALUE.GetText();
        CXYBinary b;
        b.SetBytes(s.m_DIGITS);
        QString out;
        for (int i = 0; i < b.GetCount(); ++i)
            out += QStringLiteral("%1=%2 ").arg(b.GetX(i)).arg(b.GetY(i));
        return out.trimmed();
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(FixedColumns, SurveyStationsFirstOfADepthWinsWhateverTheOrder) {
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES ('W1', 'S1', 10)");
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES ('W1', 'S1', 900)");
    // The heading is passed over, the double tab counts as one gap, the first 300 wins, "1,2"
    // becomes 12 and 2.1234567 is stored as 2.123457.
    const QByteArray file = "MD INC AZ\n300 2.1234567 90\n100\t\t1 45\n300 9 9\n200 1.5 1,2\n";
    // The second pass imports the file over its own result: again three rows, and no doubled
    // stations.
    for (int pass = 0; pass < 2; ++pass) {
        const CColumnImportResult r = Engine(file).ImportSurvey(tdb.db(), "W1", "S1", 1, 2, 3);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.rowsWritten, 3);
    }
    // The dashes just mark empty cells for the reader and are removed before the compare. Station
    // 10, shallower than the file's first depth of 100, survives; 900 is gone.
    EXPECT_EQ(Stations(), (QStringList{"10|-|-|-|-", "100|1|45|r|N", "200|1.5|12|r|N", "300|2.123457|90|r|N"}).replaceInStrings("-", ""));
}

TEST_F(FixedColumns, BadLinesAreSkippedAndListedAndBadGroupsRefused) {
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES ('W1', 'S1', 10)");
    // The second group holds quotes that would change a condition if pasted into SQL text; it must
    // get the same refusal as SYSTEM.
    for (const char* group : {"SYSTEM", "S1' OR 'x'='x"}) {
        const CColumnImportResult r = Engine("100 1 2\n").ImportSurvey(tdb.db(), "W1", group, 1, 2, 3);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Please select a Directional Survey Group to import into.");
    }
    EXPECT_EQ(Stations(), QStringList{"10||||"});
    // Negative values, missing columns and non-numbers skip their lines; the rest is imported.
    const CColumnImportResult r =
        Engine("100 1 -2\n200 1\n300 1x 3\n400 4 5\n").ImportSurvey(tdb.db(), "W1", "S1", 1, 2, 3);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "Imported Successfully.\n3 line(s) of the file were left out or taken in part:\n"
                         "Line 1: \"-2\" in column 3 is negative; the line was skipped.\n"
                         "Line 2: column 3 is missing; the line was skipped.\n"
                         "Line 3: \"1x\" in column 2 is not a number; the line was skipped.");
    EXPECT_EQ(Stations(), (QStringList{"10||||", "400|4|5|r|N"}));
}

TEST_F(FixedColumns, ACurveFileWithoutSamplesLeavesTheCurve) {
    ASSERT_TRUE(Engine("5,1\n", u',').ImportCurve(tdb.db(), "W1", "GR", 1, 2, false).ok);
    // The last argument asks to replace the curve. With no sample read, the import must fail
    // before the stored 5=1 is touched.
    const CColumnImportResult r = Engine("depth,value\nN/A,N/A\n", u',').ImportCurve(tdb.db(), "W1", "GR", 1, 2, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "No Data Imported!.");
    EXPECT_EQ(Samples("GR"), "5=1");
}

TEST_F(FixedColumns, CurveSamplesSortedMergedAndNoNullValueInvented) {
    const QByteArray file = "7,0\n5,1\n5,2\n6,0\n";
    CColumnImportResult r = Engine(file, u',').ImportCurve(tdb.db(), "W1", "GR", 1, 2, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Starts as "x", so an empty text afterwards proves that it was read from the record.
    QString nul = "x";
    EXPECT_EQ(Samples("GR", &nul), "5=1 6=0 7=0");
    EXPECT_TRUE(nul.isEmpty());
    // Without replacing, the new samples are merged: 6 changes from 0 to 9, 8 is added, 5 and 7
    // stay. The same file with replacing leaves just its own two.
    r = Engine("6,9\n8,3\n", u',').ImportCurve(tdb.db(), "W1", "GR", 1, 2, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Samples("GR"), "5=1 6=9 7=0 8=3");
    r = Engine("6,9\n8,3\n", u',').ImportCurve(tdb.db(), "W1", "GR", 1, 2, true);
    EXPECT_EQ(Samples("GR"), "6=9 8=3");
}

TEST_F(FixedColumns, SurveyModeDialogImportsIntoTheChosenGroup) {
    kv::profile().writeString("General", "Import Survey Group ID", "SYSTEM");
    CDrSvImp dlg;
    dlg.CheckDatabase(&tdb.db(), "W1");
    dlg.show();
    EXPECT_TRUE(dlg.m_strSurvey.isEmpty()); // a SYSTEM group is never taken
    // Answers are queued before the click, because the dialog asks for them while the click is
    // being handled.
    ui->fileNames.push_back(Write("MD,INC,AZ\n100,1,2\n200,3,4\n"));
    dlg.clickButton(CDrSvImp::IdChooseFile);
    dlg.setCurSel(CDrSvImp::IdDelimiter, 2); // comma
    dlg.ReadFile();
    ASSERT_EQ(dlg.count(CDrSvImp::IdStartList), 3);
    dlg.setCurSel(CDrSvImp::IdStartList, 0);
    dlg.setCurSel(CDrSvImp::IdDepthColumn, 0);
    dlg.setCurSel(CDrSvImp::IdDataColumn, 1);
    // Data and azimuth now share column 1, yet the next click reports the missing group: that
    // check comes before the one for equal columns.
    dlg.setCurSel(CDrSvImp::IdAzimuthColumn, 1);
    // Without a group the user is asked to choose one (Cancel here).
    ui->answers.push_back(kv::IdCancel);
    dlg.clickButton(CDrSvImp::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Please select a Directional Survey Group to import into.");
    dlg.m_strSurvey = "S1";
    dlg.clickButton(CDrSvImp::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Cannot select the same columns.\nPlease choose unique colums for each data set.");
    dlg.setCurSel(CDrSvImp::IdAzimuthColumn, 2);
    ui->answers.push_back(kv::IdNo); // no survey calculation now
    dlg.clickButton(CDrSvImp::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Do you wish to calculate your directional surveys now?");
    // Counts successful imports, not stations: two stations were written, and the two refused
    // clicks added nothing.
    EXPECT_EQ(dlg.m_nImported, 1);
    EXPECT_EQ(Stations(), (QStringList{"100|1|2|r|N", "200|3|4|r|N"}));
    // The column is remembered by its zero-based list index, and the chosen S1 replaces SYSTEM as
    // the remembered group.
    EXPECT_EQ(kv::profile().readString("Dir Survey Imports", "AZ col"), "2");
    EXPECT_EQ(kv::profile().readString("General", "Import Survey Group ID"), "S1");
}

} // namespace
