/*
 * Drives the survey export dialog against a seeded database and compares the files it writes byte
 * for byte. Export builds a fresh dialog on each call, sets the choices, queues a file name,
 * clicks the button and reads that file back. The messages shown collect in ui->boxes, where the
 * last one tells how the run ended. An answer queued in ui->answers decides the confirmation; with
 * none queued the export goes ahead.
 */
#include "layers/welldata/survey_export_dlg.h"

#include "layers/welldata/survey_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using survey_test::SurveyFixture;

class SurveyExport : public SurveyFixture {
protected:
    QTemporaryDir dir;

    // Runs the dialog: the combo text, the format, the answers; returns the file's bytes.
    QByteArray Export(const QString& comboText, int format, const QString& units, const QString& name) {
        // The database and well are set before show(), because the group list is already filled
        // when it returns.
        CDirSurveyExportDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.m_strUnitLetter = units;
        dlg.show();
        dlg.setItemText(CDirSurveyExportDlg::IdSurvey, comboText);
        // A negative format checks no button; otherwise it counts from IdComma, so 1 gives the
        // tab-separated file.
        if (format >= 0)
            dlg.checkRadioButton(CDirSurveyExportDlg::IdComma, CDirSurveyExportDlg::IdSpace,
                                 CDirSurveyExportDlg::IdComma + format);
        const QString path = dir.filePath(name);
        // A refused export may leave its name unused, so only this path stays queued.
        ui->fileNames.clear();
        ui->fileNames.push_back(path);
        dlg.clickButton(CDirSurveyExportDlg::IdExport);
        QFile f(path);
        // The marker tells a file that was never written from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
};

TEST_F(SurveyExport, FormatsAndUnitsByteExact) {
    SeedGroup("W1", "1");
    SeedStation("W1", "1", 100, 2.5, 45);
    // There is no WHERE clause, so this must run before the second station is seeded; that
    // station's computed columns stay NULL and print as 0.00.
    Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET TV_DEPTH = 99.99, DEVIATION_N = -1.234, DEVIATION_E = 1.235, "
         "VERTICAL_SECTION = 0, DOG_LEG_SERVERITY = 2.5");
    SeedStation("W1", "1", 200, 0, 0, "Y"); // a misrun, empty computed values
    // The # stands for the separator under test. Values are rounded, -1.234 to -1.23 and 1.235 to
    // 1.24.
    const QByteArray rows = "100.00#99.99#2.50#45.00#-1.23#1.24#0.00#2.50\r\n"
                            "200.00#0.00#0.00#0.00#0.00#0.00#0.00#0.00\r\n";
    struct Case {
        int format;
        const char* units;
        const char* sep;
        QByteArray unitLine;
    };
    // The unit letter changes only the unit line; the rows carry the same numbers for M and I.
    const Case cases[] = {{0, "M", ",", "m#m#deg#deg#m#m#m#deg/30m\r\n"},
                          {1, "I", "\t", "ft#ft#deg#deg#ft#ft#ft#deg/100ft\r\n"},
                          {2, "M", " ", "m#m#deg#deg#m#m#m#deg/30m\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QByteArray expected = "DEPTH#TVD#HDEVI#HAZI#NDIST#EDIST#VTSECT#DOGLEG\r\n" + c.unitLine +
                              " #Depth#Deviation#Azimuth#Coord.#Coord.#Vertical Sec.#Dog Leg\r\n" + rows;
        expected.replace('#', c.sep);
        EXPECT_EQ(Export("1 - gyroscopic", c.format, c.units, QStringLiteral("s%1.out").arg(c.format)), expected);
        EXPECT_EQ(ui->boxes.back().caption, "Survey Export File Created");
    }
}

TEST_F(SurveyExport, EmptyGroupHugeValuesAndQuotedId) {
    SeedGroup("W1", "O'Neil");
    const QByteArray header = "DEPTH,TVD,HDEVI,HAZI,NDIST,EDIST,VTSECT,DOGLEG\r\nm,m,deg,deg,m,m,m,deg/30m\r\n"
                              " ,Depth,Deviation,Azimuth,Coord.,Coord.,Vertical Sec.,Dog Leg\r\n";
    EXPECT_EQ(Export("O'Neil - gyroscopic", 0, "M", "empty.csv"), header);
    // 1e300 takes 301 digits before the decimal point, which tests that long values are written
    // whole.
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH) "
         "VALUES ('W1', 'O''Neil', 1e300, -1e300)");
    const QByteArray big = Export("O'Neil - gyroscopic", 0, "M", "big.csv");
    const QByteArray line = big.mid(header.size());
    EXPECT_TRUE(line.startsWith(QByteArray::number(1e300, 'f', 2) + ",-" + QByteArray::number(1e300, 'f', 2) + ","))
        << line.left(40).toStdString();
    EXPECT_TRUE(line.endsWith(",0.00\r\n"));
}

TEST_F(SurveyExport, MissingChoicesAndReadErrors) {
    SeedGroup("W1", "1");
    // No format, no group, a bare ID: each refused before any file is chosen.
    EXPECT_EQ(Export("1 - gyroscopic", -1, "M", "a.csv"), "<no file>");
    EXPECT_EQ(ui->boxes.back().text, "Please choose a format type for output file.");
    EXPECT_EQ(Export("", 0, "M", "b.csv"), "<no file>");
    EXPECT_EQ(ui->boxes.back().text, "Please choose a Survey Group to export.");
    EXPECT_EQ(Export("1", 0, "M", "c.csv"), "<no file>");
    EXPECT_EQ(ui->boxes.back().caption, "No Survey Group Specified");
    // Declining the confirmation writes nothing.
    ui->answers.push_back(kv::IdNo);
    EXPECT_EQ(Export("1 - gyroscopic", 0, "M", "d.csv"), "<no file>");
    EXPECT_EQ(ui->boxes.back().caption, "System Information- Directional Survey Export");
    // A read error leaves no file and is not reported as created.
    Exec("DROP TABLE KV_DIRECTIONAL_SURVEY_POINT");
    EXPECT_EQ(Export("1 - gyroscopic", 0, "M", "e.csv"), "<no file>");
    EXPECT_NE(ui->boxes.back().caption, "Survey Export File Created");
    // The exports above share this directory, so a partial file left under another name is caught
    // too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SurveyExport, ListOffersEveryGroupButTheMaster) {
    // Seeded out of order, so finding group 1 first shows that the list is sorted.
    SeedGroup("W1", "2");
    SeedGroup("W1", "1");
    SeedGroup("W1", "SYSTEM");
    CDirSurveyExportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    ASSERT_EQ(dlg.count(CDirSurveyExportDlg::IdSurvey), 2);
    EXPECT_EQ(dlg.stringAt(CDirSurveyExportDlg::IdSurvey, 0), "1 - gyroscopic");
    EXPECT_EQ(dlg.curSel(CDirSurveyExportDlg::IdSurvey), -1);
}

} // namespace
