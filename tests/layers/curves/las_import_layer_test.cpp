// The LAS import of a curve layer (right-click > Import > LAS) on a seeded
// log: a file in feet into a metric well is converted when the user agrees,
// and the curve is drawn at once at the converted depths; a layer whose
// curve has no scale says so in its heading.
#include "curve_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "data/doc_services.h"
#include "import/install.h"
#include "import/las_field_fixtures.h"
#include "import/las_import_dlg.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kvtest::CurveFixture;

namespace {

const auto darkIn = &CurveFixture::darkIn;

// 3313 ft to 3346 ft (1009.8 m to 1019.9 m) in 3 ft steps, values 10 to 140.
QByteArray FeetFile() {
    QByteArray text = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.FT 3313 : s\n STOP.FT 3346 : s\n"
                      " STEP.FT 3 : s\n NULL. -999.25 : n\n UWI. W1 : u\n~Curve\n DEPT.FT : d\n GR.API : g\n~A\n";
    for (int i = 0; i <= 11; ++i)
        text += QByteArray::number(3313 + 3 * i) + ' ' + QByteArray::number(10 + 12 * i) + '\n';
    return text;
}

} // namespace

TEST(CurveLasImport, FeetIntoAMetricWellAreConvertedAndDrawnAtOnce) {
    CurveFixture f;
    f.tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')");
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CXYBinary());
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    // Depth d draws at y = 96 + (d - 1000) x 10.
    EXPECT_EQ(darkIn(f.render(*pane), 0, 100, 100, 600), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath("feet.las");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FeetFile());
    file.close();

    InstallImportDialogs();
    const auto previousDoc = SetActiveDocProvider([&] { return static_cast<IKelvaneDoc*>(f.doc.get()); });
    // The import run as a user does: the file, the curve, IMPORT; Yes converts.
    const auto previousDriver = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CLasImportDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        f.ui->fileNames.push_back(path);
        dlg->clickButton(CLasImportDlg::IdSelectFile);
        dlg->setCurSel(CLasImportDlg::IdCurveList, dlg->findStringExact(CLasImportDlg::IdCurveList, -1, "GR"));
        f.ui->answers = {kv::IdYes};
        dlg->clickButton(CLasImportDlg::IdImport);
    });
    EXPECT_TRUE(v->OnCommand(272));

    ASSERT_GE(f.ui->boxes.size(), 2u);
    EXPECT_EQ(f.ui->boxes[0].caption, "Depth Units");
    EXPECT_EQ(f.ui->boxes.back().text,
              "12 samples of GR were stored in curve GR, their depths converted from FT to m.");
    const auto stored = kvtest::StoredCurveSamples(f.tdb.db(), "W1", "GR");
    ASSERT_EQ(stored.size(), 12u);

    // The same file again: the curve held every sample, and that is what it says.
    f.ui->boxes.clear();
    EXPECT_TRUE(v->OnCommand(272));
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_EQ(f.ui->boxes.back().text.section(u'\n', 0, 0),
              "Nothing was stored: curve GR held every one of the 12 samples of GR already, with its value, their "
              "depths converted from FT to m.")
        << f.ui->boxes.back().text.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(f.tdb.db(), "W1", "GR"), stored);
    kv::setModalDriver(previousDriver);
    SetActiveDocProvider(previousDoc);
    // Drawn at once, between 1009.8 m and 1019.9 m: nothing above, nothing below.
    const QImage img = f.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/las_feet.png"));
    EXPECT_GT(darkIn(img, 0, 196, 100, 293), 40);
    EXPECT_EQ(darkIn(img, 0, 100, 100, 190), 0);
    EXPECT_EQ(darkIn(img, 0, 300, 100, 600), 0);
}

// The wrapped survey file from the field ("WRAP . YES", mixed-case names,
// 26 curves over five lines a step, feet): unwrapped when the file is chosen,
// one of its curves imported into the layer's curve with the depths converted.
TEST(CurveLasImport, AWrappedFieldFileIsUnwrappedAndImported) {
    CurveFixture f;
    f.tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')");
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CXYBinary());
    // A curve without a unit takes the file's values ("UNIT") as they are.
    f.tdb->execute("UPDATE KV_DIGITAL_CURVE SET UNITS = 'N/A'");
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("survey.las");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kvtest::WrappedSurveyFile());
    file.close();

    InstallImportDialogs();
    const auto previousDoc = SetActiveDocProvider([&] { return static_cast<IKelvaneDoc*>(f.doc.get()); });
    const auto previousDriver = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CLasImportDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        f.ui->fileNames.push_back(path);
        f.ui->answers = {kv::IdYes}; // unwrap it
        dlg->clickButton(CLasImportDlg::IdSelectFile);
        dlg->setCurSel(CLasImportDlg::IdCurveList, dlg->findStringExact(CLasImportDlg::IdCurveList, -1, "Rhob"));
        f.ui->answers = {kv::IdYes}; // convert the feet
        dlg->clickButton(CLasImportDlg::IdImport);
    });
    EXPECT_TRUE(v->OnCommand(272));
    kv::setModalDriver(previousDriver);
    SetActiveDocProvider(previousDoc);

    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_EQ(f.ui->boxes.front().caption, "Wrapped LAS File");
    EXPECT_EQ(f.ui->boxes.back().text, "5 samples of Rhob were stored in curve GR, their depths converted from FT to m.")
        << f.ui->boxes.back().text.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("uw_survey.las")));
    CDigitalCurveSet set(&f.tdb.db());
    set.m_filter = "UWI = 'W1' AND ID = 'GR'";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    CXYBinary stored;
    stored.SetBytes(set.m_DIGITS);
    set.Close();
    ASSERT_EQ(stored.GetCount(), kvtest::kSurveySteps);
    for (int s = 0; s < kvtest::kSurveySteps; ++s) {
        EXPECT_NEAR(stored.GetX(s), kvtest::SurveyDepthFeet(s) * 0.3048, 1e-9);
        EXPECT_DOUBLE_EQ(stored.GetY(s), kvtest::SurveyValue(2, s));
    }
}

// A file curve merged into (or replacing the samples of) the layer's curve
// of another unit: converted when the unit table knows both of one kind,
// refused for another kind, asked about when it knows neither; the curve
// keeps its unit. A curve without a unit takes the values as they are.
TEST(CurveLasImport, AnotherUnitIsConvertedRefusedOrAskedAsTheReaderDoes) {
    struct Case {
        const char* stored;
        const char* file;
        bool replace;
        int answer; // to the question, when one comes
        const char* unitAfter;
        double valueAfter; // of the file's sample at 1670 m; 0: nothing stored
        const char* said;  // the last box
    } cases[] = {
        {"US/M", "US/FT", false, 0, "US/M", 100 / 0.3048,
         "3 samples of DT were stored in curve GR.\nDT: its values converted from US/FT to US/M, the unit of the "
         "well's curve GR."},
        {"OHMM", "US/M", false, 0, "OHMM", 0,
         "Nothing was imported: the curve DT (US/M) cannot be merged into the well's curve GR (OHMM), a curve of "
         "another kind. Import it into a curve of its own (choose another curve it goes into)."},
        {"CPS", "US/M", false, kv::IdNo, "CPS", 0, ""},
        {"CPS", "US/M", false, kv::IdYes, "CPS", 100,
         "3 samples of DT were stored in curve GR.\nDT: merged into GR as they are; the curve keeps its unit CPS (the "
         "file gives US/M)."},
        {"US/M", "US/FT", true, 0, "US/M", 100 / 0.3048,
         "3 samples of DT were stored in curve GR; 2 sample(s) removed from curve GR (the file gives none at their "
         "depths).\nDT: its values converted from US/FT to US/M, the unit of the well's curve GR."},
        {"N/A", "US/M", false, 0, "N/A", 100, "3 samples of DT were stored in curve GR."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " <- " << c.file << (c.replace ? " replaced" : ""));
        CurveFixture f;
        f.tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')");
        f.addCurveLayer();
        f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 5}, {1001, 6}}));
        f.tdb->execute("UPDATE KV_DIGITAL_CURVE SET UNITS = ?", {QString::fromLatin1(c.stored)});
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        auto pane = f.makePane(QStringLiteral("T"));
        CCurveView* v = f.curveView(*pane);
        ASSERT_NE(v, nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath("dt.las");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kvtest::SmallLasFile(" DT." + QByteArray(c.file) + " : sonic\n",
                                        "1670.000 100\n1669.875 101\n1669.750 102\n"));
        file.close();
        InstallImportDialogs();
        const auto previousDoc = SetActiveDocProvider([&] { return static_cast<IKelvaneDoc*>(f.doc.get()); });
        const auto previousDriver = kv::setModalDriver([&](QDialog& d) {
            auto* dlg = dynamic_cast<CLasImportDlg*>(&d);
            ASSERT_NE(dlg, nullptr);
            f.ui->fileNames.push_back(path);
            dlg->clickButton(CLasImportDlg::IdSelectFile);
            dlg->setCurSel(CLasImportDlg::IdCurveList, dlg->findStringExact(CLasImportDlg::IdCurveList, -1, "DT"));
            dlg->setCheck(CLasImportDlg::IdReplace, c.replace ? 1 : 0);
            f.ui->answers = c.replace ? std::deque<int>{kv::IdYes} : std::deque<int>{};
            if (c.answer)
                f.ui->answers.push_back(c.answer);
            f.ui->boxes.clear();
            dlg->clickButton(CLasImportDlg::IdImport);
            if (!dlg->isEnded())
                dlg->clickButton(kv::IdCancel);
        });
        EXPECT_TRUE(v->OnCommand(272));
        kv::setModalDriver(previousDriver);
        SetActiveDocProvider(previousDoc);

        bool asked = false;
        for (const auto& b : f.ui->boxes)
            asked = asked || b.caption == "Curve Units";
        EXPECT_EQ(asked, c.answer != 0);
        if (*c.said) {
            ASSERT_FALSE(f.ui->boxes.empty());
            EXPECT_EQ(f.ui->boxes.back().text, QString::fromLatin1(c.said)) << f.ui->boxes.back().text.toStdString();
        }
        CDigitalCurveSet set(&f.tdb.db());
        set.m_filter = "UWI = 'W1' AND ID = 'GR'";
        set.Open();
        ASSERT_FALSE(set.IsEOF());
        EXPECT_EQ(set.m_UNITS, QString::fromLatin1(c.unitAfter));
        CXYBinary stored;
        stored.SetBytes(set.m_DIGITS);
        set.Close();
        const int at = stored.FindX(1670, "=");
        if (c.valueAfter == 0) {
            EXPECT_LT(at, 0) << "nothing stored";
            EXPECT_EQ(stored.GetCount(), 2);
        } else {
            ASSERT_GE(at, 0);
            EXPECT_NEAR(stored.GetY(at), c.valueAfter, 1e-9);
            EXPECT_EQ(stored.GetCount(), c.replace ? 3 : 5);
        }
    }
}

TEST(CurveLasImport, AHeadingWithoutScaleSaysWhereToSetIt) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1010, 15}, {1020, 30}}));
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->HeadingText(false), "GR (gapi) - no scale: right-click > Scale");
    EXPECT_EQ(v->HeadingText(true), "GR (gapi)");
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    f.doc->RefreshData(0x80);
    v = f.curveView(*pane);
    EXPECT_EQ(v->HeadingText(false), "GR (gapi)");
}

// A layer without a curve record cannot import: either import says so and
// offers to add the curve, and no import dialog opens.
TEST(CurveLasImport, WithoutACurveTheLayerOffersToAddOne) {
    for (const int command : {271, 272}) {
        CurveFixture f;
        f.addCurveLayer(QStringLiteral("GR"), QString());
        int added = 0, imports = 0;
        const auto previousAdd = kv::RegisterDialogMaker(kv::dialogs::kAddCurve, [&](kv::DialogArgs&) {
            ++added;
            return int(kv::IdCancel);
        });
        auto pane = f.makePane(QStringLiteral("T"));
        CCurveView* v = f.curveView(*pane);
        ASSERT_NE(v, nullptr);
        // The binding names the layer's own curve; here the layer lost it.
        v->m_pLayer->m_KV_DIGITAL_CURVE_ID.clear();
        added = 0;
        auto countImport = [&](kv::DialogArgs&) {
            ++imports;
            return int(kv::IdCancel);
        };
        const auto previousLas = kv::RegisterDialogMaker(kv::dialogs::kLasCurveImport, countImport);
        const auto previousAscii = kv::RegisterDialogMaker(kv::dialogs::kAsciiCurveImport, countImport);
        f.ui->boxes.clear();
        EXPECT_TRUE(v->OnCommand(command));
        kv::RegisterDialogMaker(kv::dialogs::kAddCurve, previousAdd);
        kv::RegisterDialogMaker(kv::dialogs::kLasCurveImport, previousLas);
        kv::RegisterDialogMaker(kv::dialogs::kAsciiCurveImport, previousAscii);
        ASSERT_EQ(f.ui->boxes.size(), 1u) << command;
        EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("No curve associated with this layer"));
        EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("System Information"));
        EXPECT_EQ(added, 1) << command;
        EXPECT_EQ(imports, 0) << command;
    }
}
