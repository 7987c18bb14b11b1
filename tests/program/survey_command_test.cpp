// Log > Directional Survey with the survey family's own dialog maker: the
// dialog gets the log, and a change made in it reloads the whole log.
#include "program_fixture.h"

#include "app/app_dialogs.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/welldata_buffers.h"
#include "forms/well_dlg.h"
#include "layers/welldata/dir_survey_dlg.h"

using kvtest::ProgramTest;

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
