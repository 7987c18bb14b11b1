// Log > Directional Survey with the survey family's own dialog maker: the
// dialog gets the log, and a change made in it reloads the whole log.
#include "program_fixture.h"

#include <QTest>

#include "app/app_dialogs.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/welldata_buffers.h"
#include "forms/well_dlg.h"
#include "layers/welldata/dir_survey_dlg.h"

using kvtest::ProgramTest;

namespace {
// Reports > Directional Survey..., its Points `times` over, each seen by
// `look` and left with Exit, then the form's Exit.
void OpenSurveyPoints(CMainFrame* frame, int times, const std::function<void(CDirSurveyPointDlg&)>& look) {
    const kv::ModalDriver fixtureDriver = kv::setModalDriver([&](QDialog& d) {
        if (auto* p = dynamic_cast<CDirSurveyPointDlg*>(&d)) {
            look(*p);
            p->clickButton(kv::IdCancel);
        } else if (auto* form = dynamic_cast<CDirSurveyDlg*>(&d)) {
            for (int i = 0; i < times; ++i)
                form->clickButton(CDirSurveyDlg::IdPoints);
            form->clickButton(kv::IdCancel);
        } else {
            static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
        }
    });
    EXPECT_TRUE(frame->executeCommand(6037));
    kv::setModalDriver(fixtureDriver);
}
} // namespace

TEST_F(ProgramTest, DirectionalSurveyCommandsHandTheDialogTheLogAndReloadAfterAChange) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    CWellTestBuffer* tests = doc->GetWellCache("W1")->GetWellTestBuffer();
    ASSERT_NE(tests, nullptr);
    const size_t before = tests->m_pRows ? tests->m_pRows->size() : 0;

    struct Seen {
        CKelvaneDoc* doc = nullptr;
        QString uwi;
        int prognosis = -1;
    };
    std::vector<Seen> seen;
    int row = 0;
    const kv::ModalDriver fixtureDriver = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDirSurveyDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        seen.push_back({dlg->m_pDoc, dlg->m_strUwi, dlg->m_bPrognosis});
        // Another change of the well while the dialog is open, and a station edited.
        db_->execute(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO) VALUES ('W1', %1, 'T')")
                         .arg(++row));
        dlg->m_bDataChanged = 1;
        dlg->endDialog(kv::IdCancel);
    });
    // The maker reaches the log through the well-dialog services it is given.
    QStringList servedWells;
    kv::DialogMaker real;
    real = kv::RegisterDialogMaker(kv::dialogs::kDirSurveys, [&](kv::DialogArgs& a) {
        EXPECT_NE(a.context, static_cast<void*>(doc));
        if (auto* log = static_cast<IWellDlgLog*>(a.context))
            servedWells << log->GetPrimaryUwi();
        return real(a);
    });
    for (int id : {6037, 10292, 10446})
        EXPECT_TRUE(frame->executeCommand(id)) << id;
    kv::RegisterDialogMaker(kv::dialogs::kDirSurveys, real);
    kv::setModalDriver(fixtureDriver);
    EXPECT_EQ(servedWells, QStringList({"W1", "W1", "W1"}));

    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.doc, doc);
        EXPECT_EQ(s.uwi, "W1");
    }
    EXPECT_EQ(seen[0].prognosis, 0);
    EXPECT_EQ(seen[2].prognosis, 1);
    // Every buffer of the log was reloaded: the rows written meanwhile are there.
    ASSERT_NE(tests->m_pRows, nullptr);
    EXPECT_EQ(tests->m_pRows->size(), before + 3);
}

// Reports > Directional Survey..., Survey Points, Exit and Exit: the TVD the
// forms fill from a typed MD is still interpolated between the master
// group's stations, not the TVD of the station above.
TEST_F(ProgramTest, TheMasterSurveyStillInterpolatesAfterTheSurveyFormAndItsPointsClose) {
    CMainFrame* frame = OpenSeededLog(QStringLiteral("M"), [](CDynaDatabase& db) {
        db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, SURVEY_TYPE, TIE_IN_DEPTH, TIE_IN_TVD) "
                                  "VALUES ('W1', 'SYSTEM', 'gyroscopic', 0, 0)"));
        for (const auto& [md, tvd] : std::vector<std::pair<double, double>>{{5, 5}, {1005, 1005}, {2005, 2005}, {3005, 2900}})
            db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                      "TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH, MISRUN, ALIGNMENT) "
                                      "VALUES ('W1', 'SYSTEM', ?, ?, 0, 0, 'N', 'r')"),
                       {md, tvd});
    });
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    const double expected = 2005 + 495.0 * (2900 - 2005) / 1000;
    EXPECT_NEAR(doc->MdToTvd("W1", 2500, 0), expected, 0.005);
    int points = 0;
    OpenSurveyPoints(frame, 1, [&](CDirSurveyPointDlg&) { ++points; });
    EXPECT_EQ(points, 1);
    EXPECT_NEAR(doc->MdToTvd("W1", 2500, 0), expected, 0.005);
    EXPECT_NEAR(doc->MdToTvd("W1", 1500, 0), 1500, 0.005);
}

// Reports > Directional Survey..., Points, Exit, three times: the Points
// window opens where it was, not a title bar lower each time (which shows
// under a window manager: run on the xcb platform with one).
TEST_F(ProgramTest, TheSurveyPointsWindowOpensWhereItWasLeft) {
    CMainFrame* frame = OpenSeededLog(QStringLiteral("M"), [](CDynaDatabase& db) {
        db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, SURVEY_TYPE, TIE_IN_DEPTH, TIE_IN_TVD) "
                                  "VALUES ('W1', 'S1', 'gyroscopic', 0, 0)"));
    });
    ASSERT_NE(frame, nullptr);
    std::vector<QPoint> places;
    OpenSurveyPoints(frame, 3, [&](CDirSurveyPointDlg& p) {
        QCoreApplication::processEvents();
        // Under a window manager (the xcb platform) looked at once framed.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QTest::qWait(400);
        places.push_back(p.frameGeometry().topLeft());
    });
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
}
