// The day's LAS files: the examples of the CWLS standards (the wrapped ones
// unwrapped on the way) and a file in feet, imported whole through the LAS
// reader program into a metric well, its depths converted, and drawn at once.
#include "geologist_day.h"
#include "app/reloads_settled.h"

#include "app/app_settings.h"
#include "app/colleague_changes.h"
#include "app/depth_selection.h"
#include "common/sibling_launcher.h"
#include "schema/well_sets.h"
#include "import/las_field_fixtures.h"
#include "import/las_well_import.h"
#include "layers/lithology/rock_type_builder.h"

#include <QTemporaryDir>

using kvtest::GeologistDay;

namespace {

// 5413.39 ft to 5479.00 ft: 1650.00 m to 1670.00 m, a gamma ray climbing
// from 40 to 120 API.
QByteArray FeetFile() {
    QByteArray text = "~Version\n VERS. 2.0 : CWLS LAS 2.0\n WRAP. NO : one line per depth step\n"
                      "~Well\n STRT.FT 5413.39 : start\n STOP.FT 5479.00 : stop\n STEP.FT 0.5 : step\n"
                      " NULL. -999.25 : null\n COMP. Kelly Oil : company\n WELL. Las 1 : well\n UWI. W-LAS : uwi\n"
                      "~Curve\n DEPT.FT : depth\n GR.API : gamma ray\n~A\n";
    int n = 0;
    for (double ft = 5413.39; ft <= 5479.0 + 1e-9; ft += 0.5, ++n)
        text += QByteArray::number(ft, 'f', 2) + ' ' + QByteArray::number(40 + (n % 80)) + '\n';
    return text;
}

bool greenish(QRgb c) {
    return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
}

// The bytes as a file of that name in the folder; its path.
QString Written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The picture, kept in KV_DAY_PICTURES under `name` when that is set.
QImage Kept(const QImage& picture, const char* name) {
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        picture.save(qEnvironmentVariable("KV_DAY_PICTURES") + '/' + QLatin1String(name));
    return picture;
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

TEST_F(GeologistDay, LasFilesImportedWholeIntoAMetricWellAndDrawnAtOnce) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-LAS", "Las 1", "SYSTEM", 1640), nullptr) << Describe();

    QTemporaryDir files;
    QStringList examples;
    for (const char* f : {"1.2/sample.las", "1.2/sample_curve_api.las", "1.2/sample_minimal.las",
                          "1.2/sample_wrapped.las", "2.0/sample_2.0.las", "2.0/sample_2.0_based.las",
                          "2.0/sample_2.0_minimal.las", "2.0/sample_2.0_wrapped.las", "3.0/sample_3.0.las",
                          "3.0/sample_las3.0_full.las"}) {
        const QString to = files.filePath(QFileInfo(QString::fromLatin1(f)).fileName());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_LAS_DATA_DIR "/") + f, to)) << f;
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        examples << to;
    }
    const QString feet = files.filePath("gr_feet.las");
    {
        QFile f(feet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FeetFile());
    }

    // Import LAS starts the reader on the log's well; the user imports the
    // files, converting depths and unwrapping where the reader asks.
    QStringList paths;
    QString launched, output;
    std::map<QString, int> exits;
    kv::setSiblingDirectory(programDir_);
    QString header;
    kv::setSiblingStarter([&](const kv::SiblingStart& start, QString&) {
        launched = QFileInfo(start.path).fileName();
        // The header the reader shows before importing.
        RunCompanion(start, {"--check", paths.front()}, &header);
        for (const QString& p : paths)
            exits[QFileInfo(p).fileName()] =
                RunCompanion(start, {"--import", p, "--depths", "convert", "--unwrap", "--yes"}, &output);
        kvtest::EndLater(start);
        return true;
    });
    paths = examples;
    frame->executeCommand(6059);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    EXPECT_EQ(launched, "korvelan-lasreader");
    // Every example with depths is imported, the wrapped ones through their
    // unwrapped copies; the 3.0 example without a data section is refused,
    // and so is the one indexed by time in seconds, named as such. Two 2.0
    // examples give the samples of sample_2.0.las again: the well holds them
    // already, nothing is stored, and that ends as work not done.
    EXPECT_EQ(exits.size(), 10u);
    for (const auto& [file, code] : exits)
        EXPECT_EQ(code, file == "sample_3.0.las" || file == "sample_2.0_based.las" ||
                                file == "sample_2.0_minimal.las" || file == "sample_2.0_wrapped.las"
                            ? 1
                            : 0)
            << file.toStdString() << "\n"
            << output.toStdString();
    EXPECT_TRUE(output.contains(
        "Nothing was stored from sample_2.0_minimal.las: well W-LAS already holds what was "
        "chosen of it"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("is indexed by time (ETIM in S")) << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(files.filePath("uw_sample_2.0_wrapped.las")));
    EXPECT_TRUE(QFileInfo::exists(files.filePath("uw_sample_wrapped.las")));
    EXPECT_TRUE(output.contains("samples")) << output.toStdString();
    QStringList ids;
    for (const auto& r : db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = 'W-LAS'"))
        ids << r.value(0).toUpper();
    for (const char* c : {"DT", "ILD", "NPHI", "RHOB", "SP", "YME"})
        EXPECT_TRUE(ids.contains(c)) << c << " " << ids.join(",").toStdString();
    EXPECT_FALSE(ids.contains("BFR1"));

    // A file in feet into a new metric well: its depths converted, and the
    // reader's end reloads the log: GR is drawn at once in the Gamma Ray
    // layer between 1650 and 1670 m, nowhere else.
    CSplitFrame* log = NewLog(frame, "W-FT", "Feet 1", "SYSTEM", 1640);
    ASSERT_NE(log, nullptr) << Describe();
    paths = {feet};
    output.clear();
    frame->executeCommand(6059);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    kv::setSiblingDirectory(QString());
    EXPECT_EQ(exits["gr_feet.las"], 0) << output.toStdString();
    for (const char* shown : {"W-LAS", "Kelly Oil", "5413.39", "5479", "-999.25"})
        EXPECT_TRUE(header.contains(shown)) << shown << "\n" << header.toStdString();
    // The user was asked and agreed; the reader says what it stored.
    EXPECT_TRUE(output.contains("Convert the depths to m")) << output.toStdString();
    EXPECT_TRUE(output.contains("132 samples stored, depths converted from FT to m")) << output.toStdString();
    const auto depths = db_->selectTexts("SELECT DEPTH_UNITS FROM KV_DIGITAL_CURVE WHERE UWI = 'W-FT' AND ID = 'GR'");
    ASSERT_EQ(depths.size(), 1u);
    EXPECT_EQ(depths[0].value(0), "m");
    CPaneView* curves = PaneOf(log, "Curves");
    ASSERT_NE(curves, nullptr);
    CKelvaneDoc* doc = log->GetDocument();
    const QImage picture = Kept(Picture(curves), "las-feet.png");
    const int top = doc->DepthToPixel(1650), base = doc->DepthToPixel(1670);
    ASSERT_GT(base - top, 40);
    EXPECT_GT(Count(picture, top + 2, base - 2, greenish), (base - top) / 2);
    EXPECT_EQ(Count(picture, base + 6, picture.height() - 1, greenish), 0);
    EXPECT_EQ(Count(picture, doc->DepthToPixel(1641), top - 6, greenish), 0);
}

// A colleague imports a curve into the well of the open log, on another
// login, as the LAS reader does: the log draws it once it reads again what
// colleagues stored (the program made active again), with no Refresh Data.
TEST_F(GeologistDay, AColleaguesLasImportIsDrawnAtTheNextRead) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-COL", "Colleague 1", "SYSTEM", 10);
    ASSERT_NE(log, nullptr) << Describe();
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = log->GetDocument();
    auto greenIn = [&](double top, double base) {
        CPaneView* curves = PaneOf(dynamic_cast<CSplitFrame*>(frame->activeChild()), "Curves");
        return curves ? Count(Picture(curves), doc->DepthToPixel(top) + 2, doc->DepthToPixel(base) - 2, greenish) : -1;
    };
    ASSERT_EQ(greenIn(12, 18), 0);

    QTemporaryDir files;
    auto colleague = db_.openSecondConnection();
    CLasWellImport import(colleague.get());
    ASSERT_TRUE(import.Read(Written(files, "gr.las", ShallowGrFile()))) << import.Error().toStdString();
    CLasWellImport::Options options;
    options.uwi = "W-COL";
    options.curves = import.AllCurves();
    const CLasWellImport::Result stored = import.Import(options);
    ASSERT_TRUE(stored.ok) << stored.message.toStdString();
    EXPECT_EQ(greenIn(12, 18), 0) << "drawn before the log read again";

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    ASSERT_EQ(frame->activeChild(), log);
    const int top = doc->DepthToPixel(12), base = doc->DepthToPixel(18);
    EXPECT_GT(greenIn(12, 18), (base - top) / 2);
    EXPECT_EQ(greenIn(20, 24), 0);

    // A merge of new values that reaches deeper (the curve's size changes)
    // while the user types a bed in the rock type builder: the values show at
    // the next read, and the builder keeps her typing; Refresh Data then
    // draws nothing else.
    auto curvesPicture = [&] {
        CPaneView* curves = PaneOf(dynamic_cast<CSplitFrame*>(frame->activeChild()), "Curves");
        return curves ? Picture(curves).copy(0, top, curves->width(), doc->DepthToPixel(20) - top) : QImage();
    };
    const QImage before = curvesPicture();
    CPaneView* lith = PaneOf(log, "Lithology");
    ASSERT_NE(lith, nullptr);
    DoubleClick(lith, QPoint(lith->width() / 2, doc->DepthToPixel(30)));
    auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "30");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "32");
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    QByteArray flat;
    for (int i = 0; i <= 80; ++i)
        flat += QByteArray::number(12 + i * 0.1, 'f', 1) + (i <= 30 ? " 120\n" : " 42\n");
    CLasWellImport merge(colleague.get());
    ASSERT_TRUE(merge.Read(Written(files, "gr2.las",
                                   kvtest::SmallLasFile(" GR.GAPI : gamma ray\n", flat, " VERS. 2.0 : v\n WRAP. NO : w\n",
                                                        " STRT.M 12 : s\n STOP.M 20 : s\n STEP.M 0.1 : s\n"))));
    const CLasWellImport::Result merged = merge.Import(options);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    QTest::qWait(1100); // the double click's own read
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(20);
    const QImage read = curvesPicture();
    EXPECT_NE(read, before) << "the merged values are not drawn";
    EXPECT_GT(greenIn(18, 20), 0) << "the samples the merge added are not drawn";
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop), "30");

    // The LAS reader's own word to the program after its import (a request to
    // redraw the well, which builds the panes again) reads the samples at
    // once too; only the rebuild waits for the builder.
    QByteArray low;
    for (int i = 0; i <= 80; ++i)
        low += QByteArray::number(12 + i * 0.1, 'f', 1) + " 41\n";
    CLasWellImport again(colleague.get());
    ASSERT_TRUE(again.Read(Written(files, "gr3.las",
                                   kvtest::SmallLasFile(" GR.GAPI : gamma ray\n", low, " VERS. 2.0 : v\n WRAP. NO : w\n",
                                                        " STRT.M 12 : s\n STOP.M 20 : s\n STEP.M 0.1 : s\n"))));
    ASSERT_TRUE(again.Import(options).ok);
    app_->RefreshWell("WELL W-COL");
    QTest::qWait(300);
    EXPECT_NE(curvesPicture(), read) << "the redraw request read nothing while the builder held typing";
    ASSERT_EQ(doc->m_pModelessDialog.data(), builder);
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdTop), "30");
    const QImage requested = curvesPicture();
    frame->executeCommand(10203); // View > Refresh Data
    QTest::qWait(20);
    EXPECT_EQ(curvesPicture(), requested) << "Refresh Data draws what the reads did not";
}

// LAS files as they come from the field, each imported through the LAS
// reader the program starts on the log's well: the wrapped survey file in
// feet, a file whose UWI and well name begin with digits, a LAS 1.2 well
// section, and a UTF-8 file with a curve name Windows-1252 cannot carry.
TEST_F(GeologistDay, FieldLasFilesImportedThroughTheReaderRowByRow) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-FIELD", "Field 1", "SYSTEM", 0), nullptr) << Describe();
    QTemporaryDir files;
    auto write = [&](const char* name, const QByteArray& bytes) { return Written(files, name, bytes); };
    const QStringList paths = {write("survey.las", kvtest::WrappedSurveyFile()), write("digits.las", kvtest::DigitItemsFile()),
                               write("old.las", kvtest::Las12File()), write("utf8.las", kvtest::Utf8CurveFile())};
    QString output;
    std::vector<int> exits;
    kv::setSiblingDirectory(programDir_);
    kv::setSiblingStarter([&](const kv::SiblingStart& start, QString&) {
        for (const QString& p : paths)
            exits.push_back(RunCompanion(start, {"--import", p, "--depths", "convert", "--unwrap", "--yes"}, &output));
        kvtest::EndLater(start);
        return true;
    });
    frame->executeCommand(6059);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    kv::setSiblingDirectory(QString());
    EXPECT_EQ(exits, (std::vector<int>{0, 0, 0, 0})) << output.toStdString();

    // The survey file: 25 curves, their depths converted from feet.
    const QStringList names = kvtest::SurveyCurveNames();
    for (int k : {1, 2, 25}) {
        SCOPED_TRACE(names[k - 1].toStdString());
        const auto rows = db_->selectTexts("SELECT DEPTH_UNITS FROM KV_DIGITAL_CURVE WHERE UWI = 'W-FIELD' AND ID = ?",
                                           {names[k - 1]});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(0), "m");
    }
    // The files are of other wells: their headers fill none of this well's fields, and the reader says so.
    EXPECT_EQ(db_->selectTexts("SELECT OPERATOR, ASSIGNED_FIELD, PROVINCE_STATE FROM KV_WELL WHERE UWI = 'W-FIELD'").front(),
              (QStringList{"", "", ""}));
    EXPECT_TRUE(output.contains("the well's fields were not filled from the header")) << output.toStdString();
    EXPECT_TRUE(output.contains("new curves, each given a first scale")) << output.toStdString();
    EXPECT_FALSE(output.contains("Nothing was imported")) << output.toStdString();
    for (const char* id : {"GAMN", "GR", "_B"})
        EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = 'W-FIELD' AND CURVE_ID = ?",
                                   {QString::fromLatin1(id)})
                      .front()
                      .value(0),
                  "1")
            << id;
}

// The pane's LAS reader start writes the section the reader reads, with the
// connection and the pane's own log, and says when the reader is missing.
TEST_F(GeologistDay, ThePanesLasReaderStartWritesWhatTheReaderReads) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-PANE", "Pane 1", "SYSTEM", 100);
    ASSERT_NE(log, nullptr) << Describe();
    CPaneView* pane = PaneOf(log, "Curves");
    ASSERT_NE(pane, nullptr);
    const QString section = QStringLiteral("Las Transfer Parameters");
    WriteProfileString(section, QStringLiteral("UWI"), QStringLiteral("stale"));
    kv::SiblingStart seen;
    kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        seen = s;
        kvtest::EndLater(s); // the next start is not refused as a second one
        return true;
    });
    ASSERT_TRUE(pane->StartLasReader());
    // The reader's end builds the panes again: the pane is taken anew.
    ASSERT_TRUE(kvtest::ReloadsSettled());
    pane = PaneOf(log, "Curves");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(seen.path.endsWith(kv::siblingExecutable(kv::Sibling::LasReader)));
    CKelvaneApp* app = theApp();
    const std::pair<const char*, QString> keys[] = {
        {"DSN", app->m_strDataSource},  {"UserID", app->m_strUserID},
        {"UWI", QStringLiteral("W-PANE")}, {"Well Name", log->GetDocument()->m_pWellSet->m_WELL_NAME},
        {"Project", log->GetDocument()->GetLogId()},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(GetProfileString(section, QString::fromLatin1(key), QStringLiteral("unset")), value) << key;
    EXPECT_FALSE(app->m_strDataSource.isEmpty());

    kv::setSiblingStarter([](const kv::SiblingStart&, QString& error) {
        error = QStringLiteral("The LAS reader is not installed");
        return false;
    });
    EXPECT_FALSE(pane->StartLasReader());
    kv::setSiblingStarter({});
    bool said = false;
    for (const auto& b : ui_->boxes)
        said = said || b.text.contains(QStringLiteral("The LAS reader is not installed"));
    EXPECT_TRUE(said) << Describe();
}

// File > Import > LAS with files that are not what their headers say: the
// reader the program starts checks them and names every finding, keeps both
// columns of one mnemonic, reads a decimal comma on a Yes, refuses a merge
// into a curve of another kind, widens the first scale for merged samples,
// and the log draws the curve with a gap where it has no data.
TEST_F(GeologistDay, LasFilesThatContradictThemselvesAreCheckedKeptWholeAndDrawnWithTheirGaps) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W1", "Findings 1", "SYSTEM", 0);
    ASSERT_NE(log, nullptr) << Describe();
    QTemporaryDir files;
    auto write = [&](const char* name, const QByteArray& bytes) { return Written(files, name, bytes); };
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
        kvtest::EndLater(start);
        return true;
    });
    frame->executeCommand(6059);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    kv::setSiblingDirectory(QString());

    // Every inconsistency is a finding with its line and what the import does.
    for (const char* finding :
         {"Finding: Warning: the curve SFLU is defined again (first at line 12); the import offers "
          "this one as SFLU:2, into the curve SFLU_2 (line 14)",
          "Finding: Warning: the value \"123,420\" of SFLU is not a number: a decimal comma is the "
          "likely cause",
          "Finding: Warning: the ~Version section has no WRAP line; the data are read as one line "
          "per depth step (line 1)",
          "Finding: Warning: STOP 136.6 (line 6) is not the last depth of the data, 12.2",
          "Finding: Warning: 147 data row(s) repeat a depth read before, the first 1670; the "
          "import keeps the first row "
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
    const QImage picture = Kept(Picture(curves), "las-gap.png");
    const int top = doc->DepthToPixel(12), base = doc->DepthToPixel(18);
    ASSERT_GT(base - top, 20);
    ASSERT_LT(base + 40, picture.height());
    EXPECT_GT(Count(picture, top + 2, base - 2, greenish), (base - top) / 2);
    EXPECT_EQ(Count(picture, base + 6, picture.height() - 1, greenish), 0);
}

// A LAS file imported the user's way into a log of the template: the curve's
// scale is written in the heading and not again over the top of the curve,
// unless the scale in force there is another one (a second scale row from
// 14 m). With the scale narrowed to 0-100 and no backup, the samples beyond
// it are written as numbers at their depths, each clear of the last.
TEST_F(GeologistDay, AnImportedCurvesScaleIsWrittenOnceAndItsOffscaleNumbersApart) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-SC", "Scale 1", "SYSTEM", 10);
    ASSERT_NE(log, nullptr) << Describe();
    QTemporaryDir files;
    const QString gr = Written(files, "gr.las", ShallowGrFile());
    QString output;
    int exit = -1;
    kv::setSiblingDirectory(programDir_);
    kv::setSiblingStarter([&](const kv::SiblingStart& start, QString&) {
        exit = RunCompanion(start, {"--import", gr, "--yes"}, &output);
        kvtest::EndLater(start);
        return true;
    });
    frame->executeCommand(6059);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    kv::setSiblingDirectory(QString());
    ASSERT_EQ(exit, 0) << output.toStdString();
    CKelvaneDoc* doc = log->GetDocument();
    auto picture = [&](const char* name) {
        CPaneView* curves = PaneOf(dynamic_cast<CSplitFrame*>(frame->activeChild()), "Curves");
        return curves ? Kept(Picture(curves), name) : QImage();
    };
    auto refresh = [&] {
        ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
        ASSERT_TRUE(kvtest::ReloadsSettled());
    };

    // The curve starts at 12 m: between the heading and 11.5 m only scale
    // labels could be green.
    const QImage first = picture("scale-once.png");
    ASSERT_FALSE(first.isNull());
    const int header = doc->m_headerHeight;
    ASSERT_GT(header, 40);
    EXPECT_GT(Count(first, 0, header - 3, greenish), 20) << "the scale in the heading";
    EXPECT_EQ(Count(first, header + 2, doc->DepthToPixel(11.5), greenish), 0) << "the scale written again";

    // A second scale from 14 m, the window's top at 15 m: the labels there
    // name the scale in force, which the heading does not show.
    db_->execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, BACKUP_SCALE_TYPE, "
                 "LEFT_SCALE, RIGHT_SCALE) VALUES ('W-SC', 'GR', 14, 0, 'straight shift', 0, 300)");
    refresh();
    // Go to: 15, as typed in the selection bar.
    auto goTo = [&](const char* depth) {
        ISelectionBar* bar = doc->SelectionBar();
        ASSERT_NE(bar, nullptr);
        bar->SetEditText(SelectionBarId::kDepth, QString::fromLatin1(depth));
        doc->OnDepthComboEnter();
        QCoreApplication::processEvents();
    };
    goTo("15");
    ASSERT_EQ(doc->m_topDepth, 15.0);
    const QImage deeper = picture("scale-deeper.png");
    EXPECT_GT(Count(deeper, header + 2, header + 18, greenish), 10) << "the scale in force at the top";
    goTo("10");

    // One scale, 0-100 without backup: 100 to 123 API from about 16.4 m are
    // offscale. Their numbers, and nothing else, differ from the picture with
    // the numbers off; every run of rows they take is one line high.
    db_->execute("DELETE FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = 'W-SC' AND TOP_DEPTH = 14");
    db_->execute("UPDATE KV_DIGITAL_CURVE_SCALE SET BACKUP_SCALE_TYPE = '', RIGHT_SCALE = 100 WHERE UWI = 'W-SC'");
    refresh();
    const QImage numbers = picture("offscale-numbers.png");
    WriteProfileString(QStringLiteral("General"), QStringLiteral("Offscale Numeric"), QStringLiteral("n"));
    refresh();
    const QImage plain = picture("offscale-plain.png");
    WriteProfileString(QStringLiteral("General"), QStringLiteral("Offscale Numeric"), QStringLiteral("y"));
    ASSERT_EQ(numbers.size(), plain.size());
    std::vector<int> runs;
    int run = 0, firstInk = -1, lastInk = -1;
    for (int y = header + 1; y < numbers.height(); ++y) {
        bool ink = false;
        for (int x = 3; x < numbers.width() - 3 && !ink; ++x)
            ink = numbers.pixel(x, y) != plain.pixel(x, y);
        if (ink) {
            firstInk = firstInk < 0 ? y : firstInk;
            lastInk = y;
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 2u) << "numbers along the offscale stretch";
    // A 9-point line at the screen's 96 dpi.
    for (int r : runs)
        EXPECT_LE(r, 16) << "numbers written over each other";
    // Each at its sample: within half a line of the offscale stretch.
    EXPECT_GE(firstInk, doc->DepthToPixel(16.35) - 8);
    EXPECT_LE(lastInk, doc->DepthToPixel(18) + 8);
}
