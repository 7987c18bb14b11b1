// File > Import > LAS with files that are not what their headers say: the
// reader the program starts checks them and names every finding, keeps both
// columns of one mnemonic, reads a decimal comma on a Yes, refuses a merge
// into a curve of another kind, widens the first scale for merged samples,
// and the log draws the curve with a gap where it has no data.
#include "geologist_day.h"

#include "common/sibling_launcher.h"
#include "import/las_field_fixtures.h"

#include <QTemporaryDir>

using kvtest::GeologistDay;

namespace {

bool greenish(QRgb c) {
    return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
}

// GR at 12 to 18 m by 0.1, 41 to 123 API.
QByteArray ShallowGrFile() {
    QByteArray data;
    for (int i = 0; i <= 60; ++i)
        data += QByteArray::number(12 + i * 0.1, 'f', 1) + ' ' + QByteArray::number(41 + (i * 82) / 60) + '\n';
    return kvtest::SmallLasFile(" GR.GAPI : gamma ray\n", data, " VERS. 2.0 : v\n WRAP. NO : w\n",
                                " STRT.M 12 : s\n STOP.M 18 : s\n STEP.M 0.1 : s\n");
}

} // namespace

TEST_F(GeologistDay, LasFilesThatContradictThemselvesAreCheckedKeptWholeAndDrawnWithTheirGaps) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W1", "Findings 1", "SYSTEM", 0);
    ASSERT_NE(log, nullptr) << Describe();
    QTemporaryDir files;
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString two = write("two_sflu.las", kvtest::TwoSfluFile());
    const QString comma = write("comma.las", kvtest::DecimalCommaFile());
    const QString noWrap = write("no_wrap.las", kvtest::NoWrapFile());
    const QString beyond = write("beyond.las", kvtest::HeaderBeyondDataFile());
    const QString repeated = write("repeated.las", kvtest::RepeatedDepthsFile(50));
    const QString deep = write("deep.las", kvtest::SmallLasFile(" GR.GAPI : gamma ray\n", "910 96.5\n909.875 92.1\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                                                                " STRT.M 910 : s\n STOP.M 909.875 : s\n STEP.M -0.125 : s\n"));
    const QString shallow = write("shallow.las", ShallowGrFile());
    const QString sonic = write("sonic.las", kvtest::SmallLasFile(" DD.US/M : dummy data\n", "20 300\n20.1 301\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                                                                  " STRT.M 20 : s\n STOP.M 20.1 : s\n STEP.M 0.1 : s\n"));

    QString checks, imports, refused;
    std::vector<int> exits;
    kv::setSiblingDirectory(programDir_);
    kv::setSiblingStarter([&](const kv::SiblingStart& start, QString&) {
        for (const QString& p : {two, comma, noWrap, beyond, repeated})
            RunCompanion(start, {"--check", p}, &checks);
        for (const QString& p : {two, comma, deep, shallow})
            exits.push_back(RunCompanion(start, {"--import", p, "--yes"}, &imports));
        exits.push_back(RunCompanion(start, {"--import", sonic, "--into", "DD=GR", "--yes"}, &refused));
        if (start.finished)
            start.finished(0);
        return true;
    });
    frame->executeCommand(6059);
    kv::setSiblingDirectory(QString());

    // Every inconsistency is a finding with its line and what the import does.
    for (const char* finding :
         {"Finding: Warning: the curve SFLU is defined again (first at line 12); the import offers this one as SFLU:2 (line 14)",
          "Finding: Warning: the value \"123,420\" of SFLU is not a number: a decimal comma is the likely cause",
          "Finding: Warning: the ~Version section has no WRAP line; the data are read as one line per depth step (line 1)",
          "Finding: Warning: STOP 136.6 (line 6) is not the last depth of the data, 12.2",
          "Finding: Warning: 147 data row(s) repeat a depth read before, the first 1670; the import keeps the first row "
          "of each depth (line 17)"})
        EXPECT_TRUE(checks.contains(QString::fromUtf8(finding))) << finding << "\n" << checks.toStdString();
    EXPECT_FALSE(checks.contains("No problems found.")) << checks.toStdString();

    EXPECT_EQ(exits, (std::vector<int>{0, 0, 0, 0, 1})) << imports.toStdString() << refused.toStdString();
    // Both SFLU columns are stored, the second under a name of its own; the
    // comma was read as the decimal mark.
    EXPECT_DOUBLE_EQ(kvtest::StoredCurveSamples(db_.db(), "W1", "SFLU_2").at(0).second, 125.45);
    const auto sflu = kvtest::StoredCurveSamples(db_.db(), "W1", "SFLU");
    ASSERT_EQ(sflu.size(), 3u);
    EXPECT_DOUBLE_EQ(sflu[1].second, 123.42);
    // GR's first scale grew with the shallow samples; DD in US/M never went into it.
    EXPECT_TRUE(imports.contains("GR: its first scale widened from")) << imports.toStdString();
    EXPECT_TRUE(refused.contains("cannot be merged into the well's curve GR (GAPI)")) << refused.toStdString();
    EXPECT_EQ(db_->selectTexts("SELECT UNITS, REMARK FROM KV_DIGITAL_CURVE WHERE UWI = 'W1' AND ID = 'GR'").front(),
              (QStringList{"GAPI", "gamma"})); // as the first file gave them
    const QStringList scale =
        db_->selectTexts("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = 'W1' AND CURVE_ID = 'GR'").front();
    EXPECT_LE(scale[0].toDouble(), 41);
    EXPECT_GE(scale[1].toDouble(), 123);

    // The log reloaded: GR between 12 and 18 m, and nothing below it down to
    // the window's end, where the next sample is at 909.875 m.
    CPaneView* curves = PaneOf(log, "Curves");
    ASSERT_NE(curves, nullptr);
    CKelvaneDoc* doc = log->GetDocument();
    const QImage picture = Picture(curves);
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        picture.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/las-gap.png");
    const int top = doc->DepthToPixel(12), base = doc->DepthToPixel(18);
    ASSERT_GT(base - top, 20);
    ASSERT_LT(base + 40, picture.height());
    EXPECT_GT(Count(picture, top + 2, base - 2, greenish), (base - top) / 2);
    EXPECT_EQ(Count(picture, base + 6, picture.height() - 1, greenish), 0);
}
