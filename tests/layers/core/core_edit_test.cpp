// Editing core photos with the Core Graphics tool open: split, locks, types,
// colours; rows written once per action and one undo restoring them.
#include "core_fixture.h"

#include "app/log_windows.h"
#include "app/undo_redo.h"
#include "common/core_graphic_profile.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_id_dlg.h"
#include "support/test_role.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTransform>

namespace {

using kvtest::CoreLog;

class CoreEdit : public CoreLog {
protected:
    CCoreAnalysisView* open() {
        addGroup();
        addCore(QStringLiteral("C1"), 1010, 1030, photo);
        addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 1);
        addSection(QStringLiteral("C1"), 1020, 1030, 0, QStringLiteral("Core"), 1);
        addLayer(70);
        makePane();
        auto* v = layer<CCoreAnalysisView>();
        if (v)
            v->OpenCoreTool(10, row(1015));
        return v;
    }
    std::vector<QStringList> sections() {
        return rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_BOTTOM, BOX_ID, TYPE, TOP_LOCK, BASE_LOCK "
                                   "FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH, BASE_DEPTH"));
    }
    void TearDown() override {
        if (doc)
            doc->CloseModelessDialog();
        CoreLog::TearDown();
    }
};

TEST_F(CoreEdit, WithoutTheToolClicksAndEditingCommandsDoNothing) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020);
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->OnLayerLButtonDown(0, 10, row(1015)));
    const auto before = sections();
    v->m_ptPopup = QPoint(10, row(1015));
    v->OnCommand(211);
    v->OnCommand(213);
    EXPECT_EQ(sections(), before);
    v->ShowContextMenu(0, 10, row(1015));
    ASSERT_FALSE(v->m_lastMenu.empty());
    EXPECT_EQ(v->m_lastMenu.front().id, 251);
}

// Paging with <<< and >>> shows the sections as stored: nothing is typed,
// and Exit asks nothing. Edits dropped at "Do you wish to save changes?"
// are gone from the fields too.
TEST_F(CoreEdit, PagingIsNoTypingAndDroppedEditsLeaveTheFields) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    QPointer<CCoreAnalysisDlg> tool = v->CoreTool();
    ASSERT_TRUE(tool);
    const auto stored = sections();
    const auto press = [&](int id) {
        QTest::mouseClick(tool->item(id), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    press(CCoreAnalysisDlg::IdNext);
    ASSERT_EQ(tool->m_dTop, 1020.0);
    EXPECT_FALSE(kv::HoldsTyping(tool));
    auto* top = qobject_cast<QLineEdit*>(tool->item(CCoreAnalysisDlg::IdTop));
    ASSERT_NE(top, nullptr);
    QTest::mouseClick(top, Qt::LeftButton);
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(top, QStringLiteral("1021"));
    ASSERT_TRUE(kv::HoldsTyping(tool));
    rui->boxes.clear();
    rui->answers = {kv::IdNo};
    press(CCoreAnalysisDlg::IdPrevious);
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes.front().text, QStringLiteral("Do you wish to save changes?"));
    EXPECT_EQ(tool->m_dTop, 1010.0);
    EXPECT_FALSE(kv::HoldsTyping(tool));
    // The last section: >>> past it keeps it, and nothing is typed.
    press(CCoreAnalysisDlg::IdNext);
    press(CCoreAnalysisDlg::IdNext);
    EXPECT_EQ(tool->m_dTop, 1020.0);
    // Typing at Exit: the question offers "Update"; Cancel keeps the tool.
    QTest::mouseClick(top, Qt::LeftButton);
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(top, QStringLiteral("1021"));
    rui->boxes.clear();
    rui->answers = {kv::IdCancel};
    tool->clickButton(kv::IdOk);
    QCoreApplication::processEvents();
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes.front().text, QStringLiteral("Save what was typed in \"Core Group G1\"?"));
    EXPECT_EQ(rui->boxes.front().style & kv::mb::ButtonMask, kv::mb::YesNoCancel);
    ASSERT_TRUE(tool && tool->isVisible());
    EXPECT_EQ(sections(), stored);
    QTest::mouseClick(top, Qt::LeftButton);
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(top, QStringLiteral("1020"));
    rui->boxes.clear();
    tool->clickButton(kv::IdOk);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_FALSE(tool && tool->isVisible());
    EXPECT_EQ(sections(), stored);
}

// An Update leaves what the fields show as loaded as it is stored: a lock
// and a rotation another program left empty stay empty.
TEST_F(CoreEdit, AnUpdateKeepsEmptyLocksAndRotationsItShowsAsLoaded) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    exec(QStringLiteral(
        "UPDATE KV_CORE_ANALYSIS_SECTIONS SET TOP_LOCK = NULL, BASE_LOCK = NULL, ORIENT = NULL "
        "WHERE BOX_ID = 1"));
    doc->RefreshData(-1);
    render();
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    tool->SelectCoreAtDepth(1025);
    ASSERT_EQ(tool->m_dTop, 1020.0);
    tool->setItemText(CCoreAnalysisDlg::IdBase, QStringLiteral("1029"));
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, TOP_LOCK, BASE_LOCK, ORIENT FROM "
                                  "KV_CORE_ANALYSIS_SECTIONS WHERE BOX_ID = 1")),
              (std::vector<QStringList>{{"1020", "1029", "", "", ""}}));
}

TEST_F(CoreEdit, SplitWritesOnceAndOneUndoRestores) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_nCoreIndex, 0);
    EXPECT_EQ(tool->m_nSectionIndex, 0);
    const auto before = sections();
    const int undo = doc->m_pUndoRedo->UndoCount();
    // Splitting at the section's top does nothing.
    v->m_ptPopup = QPoint(10, row(1010));
    v->OnCommand(211);
    EXPECT_EQ(sections(), before);
    // A cut at 1014: the upper part keeps 40 picture rows, the lower part the other 60;
    // the upper part's base lock goes, the new part keeps the box, the type and the lock below.
    v->m_ptPopup = QPoint(10, row(1014));
    v->OnCommand(211);
    EXPECT_EQ(sections(), (std::vector<QStringList>{{"1010", "1014", "0", "40", "0", "Core", "0", "0"},
                                                    {"1014", "1020", "40", "100", "0", "Core", "0", "1"},
                                                    {"1020", "1030", "0", "100", "1", "Core", "0", "0"}}));
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), undo + 1);
    doc->m_pUndoRedo->Undo();
    EXPECT_EQ(sections(), before);
    doc->m_pUndoRedo->Redo();
    EXPECT_EQ(sections().size(), 3u);
}

TEST_F(CoreEdit, LocksTypesAndRemoveAllLocks) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    v->OnCommand(213); // the working edge is the top: locked
    EXPECT_EQ(sections()[0][6], QStringLiteral("1"));
    v->ShowContextMenu(0, 10, row(1015));
    ASSERT_GT(v->m_lastMenu.size(), 2u);
    EXPECT_EQ(v->m_lastMenu[1].text, QStringLiteral("Lock Section"));
    EXPECT_TRUE(v->m_lastMenu[1].checked);
    v->OnCommand(213);
    EXPECT_EQ(sections()[0][6], QStringLiteral("0"));

    v->OnCommand(223); // "Rubble"
    EXPECT_EQ(sections()[0][5], QStringLiteral("Rubble"));

    rui->answers.push_back(kv::IdNo);
    v->OnCommand(231);
    EXPECT_EQ(sections()[0][7], QStringLiteral("1"));
    rui->answers.push_back(kv::IdYes);
    v->OnCommand(231);
    for (const QStringList& r : sections()) {
        EXPECT_EQ(r[6], QStringLiteral("0"));
        EXPECT_EQ(r[7], QStringLiteral("0"));
    }
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Are you sure you want to remove all locks?"));
}

TEST_F(CoreEdit, ToolSummaryAndAColourStoredAsAWindowsValue) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_strCoreInfo,
              QStringLiteral("Top: 1010.00              Base: 1030.00          Rec.: 20 (100.00)"));
    EXPECT_EQ(tool->m_strSleeve, QStringLiteral("Sleeve 1"));
    // A core without length shows no percentage.
    CCoreAnalysisData flat;
    flat.m_strTopDepth.SetValue(100);
    flat.m_strBaseDepth.SetValue(100);
    flat.m_strRecovered.SetValue(0);
    EXPECT_TRUE(CCoreAnalysisDlg::SummaryText(flat).endsWith(QStringLiteral("()")));

    rui->colors.push_back(kv::RGB(10, 20, 30));
    EXPECT_TRUE(tool->ChangeGroupColor(CCoreAnalysisDlg::IdLostCoreColor));
    EXPECT_EQ(rows(QStringLiteral("SELECT LOSTCORECLR FROM KV_CORE_ANALYSIS_GROUP")),
              (std::vector<QStringList>{{QString::number(10 + 20 * 256 + 30 * 65536)}}));
    rui->colors.push_back(std::nullopt);
    EXPECT_FALSE(tool->ChangeGroupColor(CCoreAnalysisDlg::IdCoreColor));
}

} // namespace

namespace {

class CoreNew : public CoreEdit {
protected:
    QString profileFile(int n) {
        CCoreGraphicProfile p;
        for (int i = 0; i < n; ++i)
            p.records.push_back({0, i * 100, 200, (i + 1) * 100});
        const QString path = dir.filePath(QStringLiteral("p%1.cgp").arg(n));
        p.StoreFile(path);
        return path;
    }
    // Fills the New Core ID dialog and presses OK (it stays open on refusal: then Cancel).
    kvtest::ModalScope fill(QString id, QString graphic, QString profile, QString top, QString sleeve) {
        return kvtest::ModalScope([=](QDialog& d) {
            auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
            dlg.setItemText(CCoreIDDlg::IdId, id);
            dlg.setItemText(CCoreIDDlg::IdGraphic, graphic);
            dlg.setItemText(CCoreIDDlg::IdProfile, profile);
            dlg.setItemText(CCoreIDDlg::IdTop, top);
            dlg.setItemText(CCoreIDDlg::IdSleeve, sleeve);
            dlg.clickButton(kv::IdOk);
            if (d.isVisible())
                dlg.clickButton(kv::IdCancel);
        });
    }
};

TEST_F(CoreNew, MessagesDefaultsSleevesNumberedOnAndAZeroSleeve) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    {
        auto scope = fill({}, {}, {}, QStringLiteral("0"), QStringLiteral("75"));
        EXPECT_FALSE(tool->NewCore());
    }
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("\n") + CCoreIDDlg::ProfileMissingText() + QStringLiteral("\nGraphic Missing.\nID Missing."));
    EXPECT_TRUE(CCoreIDDlg::ProfileMissingText().contains(QStringLiteral("Options > Core Photo Profile Tool")));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Error or Required Data Missing"));
    {
        auto scope = fill(QStringLiteral("C1"), photo, profileFile(1), QStringLiteral("0"), QStringLiteral("75"));
        EXPECT_FALSE(tool->NewCore());
    }
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Core ID already exists."));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Failed to add core"));

    // C1 again on another photo: its sleeves number on from the existing two (0, 1).
    const QString other = dir.filePath(QStringLiteral("other.png"));
    kvtest::QuadrantPhoto().save(other);
    {
        auto scope = fill(QStringLiteral("C1"), other, profileFile(2), QStringLiteral("1040"), QStringLiteral("50"));
        EXPECT_TRUE(tool->NewCore());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, BOX_ID, ORIENT, PIC_TOP FROM KV_CORE_ANALYSIS_SECTIONS "
                                  "WHERE GRAPHIC_FILE = '") + other + QStringLiteral("' ORDER BY TOP_DEPTH")),
              (std::vector<QStringList>{{"1040", "1040.5", "2", "90", "0"}, {"1040.5", "1041", "3", "90", "100"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, BASE_DEPTH, RECOVERED, SCALE_PCT FROM KV_CORE_ANALYSIS WHERE GRAPHIC_FILE = '") +
                   other + QStringLiteral("'")),
              (std::vector<QStringList>{{"W1", "1041", "1", "100"}}));
    // The defaults were kept for the next run.
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"), QStringLiteral("AddCoreSleeve")), QStringLiteral("50.00"));

    // A zero sleeve: no sections, the base at the top and nothing recovered.
    {
        auto scope = fill(QStringLiteral("C9"), other, profileFile(2), QStringLiteral("1060"), QStringLiteral("0"));
        EXPECT_TRUE(tool->NewCore());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, RECOVERED FROM KV_CORE_ANALYSIS WHERE ID = 'C9'")),
              (std::vector<QStringList>{{"1060", "1060", "0"}}));
    // Delete Core asks first, naming the core: No keeps it, Yes deletes it;
    // one undo brings it back.
    tool->m_nCoreIndex = -1;
    for (int i = 0; i < v->CoreBuffer()->GetCount(); ++i)
        if (v->CoreBuffer()->RowAt(i)->m_strId == QStringLiteral("C9"))
            tool->m_nCoreIndex = i;
    for (const int answer : {int(kv::IdNo), int(kv::IdYes)}) {
        rui->boxes.clear();
        rui->answers = {answer};
        EXPECT_EQ(tool->DeleteCore(), answer == kv::IdYes);
        ASSERT_EQ(rui->boxes.size(), 1u) << "Delete Core asked nothing";
        EXPECT_TRUE(rui->boxes.front().text.startsWith(QStringLiteral("Delete core C9 (1060.00 - 1060.00)")))
            << rui->boxes.front().text.toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM KV_CORE_ANALYSIS WHERE ID = 'C9'")).size(),
                  answer == kv::IdYes ? 0u : 1u);
    }
    doc->m_pUndoRedo->Undo();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM KV_CORE_ANALYSIS WHERE ID = 'C9'")).size(), 1u);
}

// A core record typed on the Core form cuts the photo's sleeves at its
// recovered length: New Core says what it left out, and the typed figure stays.
TEST_F(CoreNew, NewCoreSaysWhatTheCoreRecordCutAndKeepsItsRecovery) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
                        "('W1', '2', 1040, 1050, 3.5)"));
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    rui->boxes.clear();
    {
        auto scope = fill(QStringLiteral("C2"), photo, profileFile(3), QStringLiteral("1040"), QStringLiteral("200"));
        EXPECT_TRUE(tool->NewCore());
    }
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("New Core"));
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("Core C2: the sleeves end at 1043.50, where the core record's 3.50 recovered ends; 2 of the "
                             "profile's 3 sleeves were laid."));
    EXPECT_EQ(column(QStringLiteral("SELECT RECOVERED_AMOUNT FROM KV_WELL_CORE")), QStringList{"3.5"});
}

// The first core of a group the log's layer names (the template's "Core
// Photos"), made with New Core in the tool: drawn as soon as OK is pressed,
// not only after Change Group wrote the group's row; undo takes the core back.
TEST_F(CoreNew, TheFirstCoreOfANewGroupIsDrawnAtOnce) {
    addLayer(70); // group G1, which has no row yet
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1015));
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    render();
    EXPECT_EQ(v->m_nCoresDrawn, 0);
    {
        auto scope = fill(QStringLiteral("C1"), photo, profileFile(2), QStringLiteral("1010"), QStringLiteral("500"));
        EXPECT_TRUE(tool->NewCore());
    }
    render();
    EXPECT_EQ(v->m_nCoresDrawn, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, ID FROM KV_CORE_ANALYSIS_GROUP")),
              (std::vector<QStringList>{{"W1", "G1"}}));
    doc->OnUndo();
    render();
    EXPECT_EQ(v->m_nCoresDrawn, 0);
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM KV_CORE_ANALYSIS")).empty());
}

// An upright photograph chosen in New Core is laid upright: its length runs
// down the depth (orientation 0) unless the user picked another orientation.
TEST_F(CoreNew, AnUprightPhotographIsProposedUpright) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    const QString upright = dir.filePath(QStringLiteral("upright.png"));
    kvtest::QuadrantPhoto().transformed(QTransform().rotate(90)).save(upright); // 100 x 200
    const auto newCore = [&](const QString& id, const QString& picture, const QString& pick) {
        rui->fileNames.push_back(picture);
        kvtest::ModalScope scope([=](QDialog& d) {
            auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
            dlg.setItemText(CCoreIDDlg::IdId, id);
            if (!pick.isEmpty()) {
                // The user picks it in the list.
                auto* combo = qobject_cast<QComboBox*>(dlg.item(CCoreIDDlg::IdOrientation));
                combo->setCurrentIndex(combo->findText(pick));
                emit combo->activated(combo->currentIndex());
            }
            dlg.clickButton(CCoreIDDlg::IdGraphicBrowse);
            dlg.setItemText(CCoreIDDlg::IdProfile, profileFile(1));
            dlg.setItemText(CCoreIDDlg::IdTop, QStringLiteral("1050"));
            dlg.clickButton(kv::IdOk);
            if (d.isVisible())
                dlg.clickButton(kv::IdCancel);
        });
        EXPECT_TRUE(tool->NewCore());
        return column(QStringLiteral("SELECT ORIENT FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = '") + id +
                      QStringLiteral("'"));
    };
    EXPECT_EQ(newCore(QStringLiteral("U1"), upright, {}), QStringList{"0"});
    // A wide photograph keeps the stored default; a picked orientation holds.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("AddCoreOrient"), QStringLiteral("90"));
    EXPECT_EQ(newCore(QStringLiteral("W1"), photo, {}), QStringList{"90"});
    EXPECT_EQ(newCore(QStringLiteral("U2"), upright, QStringLiteral("270")), QStringList{"270"});
}

} // namespace

namespace {

// Edit Core shows the core as stored, its greyed fields too: a core whose
// photo stands at 0 degrees is shown at 0, with its photo file; for each
// rotation the sections hold.
TEST_F(CoreEdit, EditCoreShowsTheStoredRotationAndPhoto) {
    CCoreAnalysisView* v = open();
    ASSERT_NE(v, nullptr);
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    for (const char* orient : {"0", "180", "270"}) {
        exec(QStringLiteral("UPDATE KV_CORE_ANALYSIS_SECTIONS SET ORIENT = ") + QLatin1String(orient));
        doc->RefreshData(-1);
        const double stored = rows(QStringLiteral("SELECT ORIENT FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH"))
                                  .at(0)
                                  .at(0)
                                  .toDouble();
        QString shownOrient, shownPhoto;
        bool greyed = false;
        {
            kvtest::ModalScope scope([&](QDialog& d) {
                auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
                shownOrient = dlg.itemText(CCoreIDDlg::IdOrientation);
                shownPhoto = dlg.itemText(CCoreIDDlg::IdGraphic);
                greyed = !dlg.item(CCoreIDDlg::IdOrientation)->isEnabled();
                dlg.clickButton(kv::IdCancel);
            });
            tool->clickButton(CCoreAnalysisDlg::IdEditCore);
        }
        EXPECT_EQ(shownOrient, QString::number(stored));
        EXPECT_EQ(shownPhoto, photo);
        EXPECT_TRUE(greyed);
    }
}

TEST_F(CoreEdit, FitSectionsLaysSectionsEndToEndAndRefusesLocks) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo); // RECOVERED 20
    addSection(QStringLiteral("C1"), 1012, 1016, 0, QStringLiteral("Core"), 0);
    addSection(QStringLiteral("C1"), 1020, 1026, 0, QStringLiteral("Core"), 1);
    addSection(QStringLiteral("C1"), 1026, 1027, 0, QStringLiteral("Empty"), 2);
    addCore(QStringLiteral("C2"), 1040, 1050, photo);
    addSection(QStringLiteral("C2"), 1040, 1045, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 1, 0);
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1014));
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->FitSections());
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = 'C1' "
                                  "ORDER BY BOX_ID")),
              (std::vector<QStringList>{{"1010", "1018"}, {"1018", "1030"}, {"1026", "1027"}}));
    tool->SelectCoreAtDepth(1042);
    EXPECT_FALSE(tool->FitSections());
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Core has locked sections"));
}

} // namespace

namespace {

TEST_F(CoreEdit, TrackerDragsResizeMoveSnapAndRefuse) {
    CCoreAnalysisView* v = open(); // C1 1010..1030: 1010..1020 (base locked), 1020..1030
    ASSERT_NE(v, nullptr);
    auto drag = [&](QPoint from, QPoint to) {
        ASSERT_TRUE(v->OnLayerLButtonDown(0, from.x(), from.y()));
        ASSERT_NE(pane->ActiveTracker(), nullptr);
        v->m_tracker.OnMouseMove(to.x(), to.y());
        v->m_tracker.OnButtonUp(to.x(), to.y());
    };
    // The locked first section refuses.
    drag(QPoint(100, row(1010)), QPoint(100, row(1012)));
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Core is locked!"));

    // The second: its base edge up to 1028, No to snapping.
    const auto before = sections();
    rui->answers = {kv::IdNo};
    drag(QPoint(100, row(1030) - 1), QPoint(100, row(1028) - 1));
    EXPECT_EQ(sections()[1][1], QStringLiteral("1028"));
    EXPECT_EQ(rows(QStringLiteral("SELECT RECOVERED FROM KV_CORE_ANALYSIS")), (std::vector<QStringList>{{"18"}}));
    // A corner gives "Resize Error".
    drag(QPoint(1, row(1020) + 1), QPoint(5, row(1022)));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Resize Error"));
    // Beyond the core's base: "Data Error", nothing written.
    const auto now = sections();
    drag(QPoint(100, row(1028) - 1), QPoint(100, row(1035)));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Data Error"));
    EXPECT_EQ(sections(), now);
    // Moved down inside by 1 with Yes to snapping: it snaps onto the core's base.
    rui->answers = {kv::IdYes};
    drag(QPoint(100, row(1024)), QPoint(100, row(1025)));
    EXPECT_EQ(sections()[1][0], QStringLiteral("1022"));
    EXPECT_EQ(sections()[1][1], QStringLiteral("1030"));
    // Every drag was one undo entry; undoing them all gives the start again.
    while (doc->m_pUndoRedo->CanUndo())
        doc->m_pUndoRedo->Undo();
    EXPECT_EQ(sections(), before);
}

} // namespace

namespace {

class CoreSnap : public CoreEdit {
protected:
    void drag(CCoreAnalysisView* v, QPoint from, QPoint to) {
        ASSERT_TRUE(v->OnLayerLButtonDown(0, from.x(), from.y()));
        ASSERT_NE(pane->ActiveTracker(), nullptr);
        v->m_tracker.OnMouseMove(to.x(), to.y());
        v->m_tracker.OnButtonUp(to.x(), to.y());
    }
    // Core C1 1010..1030 cut in the sleeves given (boxes 0, 1, ...), the tool open at `at`.
    CCoreAnalysisView* openSleeves(std::initializer_list<std::pair<double, double>> sleeves, double at) {
        addGroup();
        addCore(QStringLiteral("C1"), 1010, 1030, photo);
        int box = 0;
        for (const auto& [top, base] : sleeves)
            addSection(QStringLiteral("C1"), top, base, 0, QStringLiteral("Core"), box++);
        addLayer(70);
        makePane();
        auto* v = layer<CCoreAnalysisView>();
        if (v)
            v->OpenCoreTool(10, row(at));
        return v;
    }
    std::vector<QStringList> byBox() {
        return rows(QStringLiteral("SELECT BOX_ID, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY BOX_ID"));
    }
    QStringList recovered() { return column(QStringLiteral("SELECT RECOVERED FROM KV_CORE_ANALYSIS")); }
};

TEST_F(CoreSnap, ADraggedSectionPushesItsNeighboursWithoutSwapOverlapOrOverfill) {
    CCoreAnalysisView* v = openSleeves({{1010, 1015}, {1015, 1020}, {1020, 1025}}, 1012);
    ASSERT_NE(v, nullptr);
    const auto start = byBox();
    // The first section dragged 1 m down moves 1 m; the two below it are pushed
    // down end to end, in their order.
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1012)), QPoint(100, row(1013)));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1011", "1016"}, {"1", "1016", "1021"}, {"2", "1021", "1026"}}));
    EXPECT_EQ(recovered(), QStringList{"15"});
    QString undo;
    EXPECT_TRUE(doc->m_pUndoRedo->CanUndo(&undo));
    EXPECT_EQ(undo, QStringLiteral("Update Core Section"));
    // 6.5 m further would push the last section out of the core: refused, nothing written.
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1012)), QPoint(100, row(1018.5)));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Data Error"));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1011", "1016"}, {"1", "1016", "1021"}, {"2", "1021", "1026"}}));
    // Its base edge 3 m down: the section grows and pushes the others; recovery stays within the core.
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1016) - 1), QPoint(100, row(1019) - 1));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1011", "1019"}, {"1", "1019", "1024"}, {"2", "1024", "1029"}}));
    EXPECT_EQ(recovered(), QStringList{"18"});
    // The last one 1 m up pushes the two above it up, down to the core's top.
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1026)), QPoint(100, row(1025)));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1010", "1018"}, {"1", "1018", "1023"}, {"2", "1023", "1028"}}));
    while (doc->m_pUndoRedo->CanUndo())
        doc->m_pUndoRedo->Undo();
    EXPECT_EQ(byBox(), start);
}

// The pieces of a split sleeve share its box: a plain resize (No to snapping)
// of one over the other pushes it as a move does, or is refused when the
// core has no room; two sections never cover the same depths.
TEST_F(CoreSnap, APlainResizeOfASplitSleeveNeverLaysItOverTheOtherPiece) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0);
    addSection(QStringLiteral("C1"), 1020, 1026, 0, QStringLiteral("Core"), 1);
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1012));
    v->m_ptPopup = QPoint(10, row(1014));
    v->OnCommand(211); // Split
    const auto spans = [&] {
        return rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH, BASE_DEPTH"));
    };
    const auto recovered = [&] { return column(QStringLiteral("SELECT RECOVERED FROM KV_CORE_ANALYSIS")); };
    ASSERT_EQ(spans(), (std::vector<QStringList>{{"1010", "1014"}, {"1014", "1020"}, {"1020", "1026"}}));
    ASSERT_EQ(v->CoreTool()->m_nSectionIndex, 0);
    // The upper piece's base 2 m down: the lower piece and the next sleeve go down end to end.
    rui->answers = {kv::IdNo};
    drag(v, QPoint(100, row(1014) - 1), QPoint(100, row(1016) - 1));
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"1010", "1016"}, {"1016", "1022"}, {"1022", "1028"}}));
    EXPECT_EQ(recovered(), QStringList{"18"});
    // 3 m further would push the last sleeve out of the core: refused, nothing written.
    rui->answers = {kv::IdNo};
    drag(v, QPoint(100, row(1016) - 1), QPoint(100, row(1019) - 1));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Data Error"));
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"1010", "1016"}, {"1016", "1022"}, {"1022", "1028"}}));
    EXPECT_EQ(recovered(), QStringList{"18"});
    // Depths typed in the tool and Update: refused the same, nothing written.
    CCoreAnalysisDlg* tool = v->CoreTool();
    tool->setItemText(CCoreAnalysisDlg::IdBase, QStringLiteral("1018"));
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Section Edit Error"));
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"1010", "1016"}, {"1016", "1022"}, {"1022", "1028"}}));
    EXPECT_EQ(recovered(), QStringList{"18"});
    // Within the room left it is written.
    tool->setItemText(CCoreAnalysisDlg::IdTop, QStringLiteral("1012"));
    tool->setItemText(CCoreAnalysisDlg::IdBase, QStringLiteral("1016"));
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"1012", "1016"}, {"1016", "1022"}, {"1022", "1028"}}));
}

// Yes to snapping after dragging one edge moves that edge against the next
// section or the core's edge; the other edge stays where it was.
TEST_F(CoreSnap, ASnappedResizeMovesOnlyTheDraggedEdge) {
    CCoreAnalysisView* v = openSleeves({{1010, 1014}, {1016, 1022}}, 1012);
    ASSERT_NE(v, nullptr);
    struct Case {
        double at, from, to;
        std::vector<QStringList> sections;
        QString recovered;
    };
    const Case cases[] = {
        // The first sleeve's base 1 m down: against the second's top.
        {1012, 1014, 1015, {{"0", "1010", "1016"}, {"1", "1016", "1022"}}, "12"},
        // The second's base 2 m down: against the core's base.
        {1019, 1022, 1024, {{"0", "1010", "1016"}, {"1", "1016", "1030"}}, "20"},
    };
    for (const Case& c : cases) {
        v->CoreTool()->SelectCoreAtDepth(c.at);
        rui->answers = {kv::IdYes};
        drag(v, QPoint(100, row(c.from) - 1), QPoint(100, row(c.to) - 1));
        EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Resize Sleeve"))) << c.at;
        EXPECT_EQ(byBox(), c.sections) << c.at;
        EXPECT_EQ(recovered(), QStringList{c.recovered}) << c.at;
    }
    // The first sleeve's top 1 m down, then Yes: back against the core's top.
    v->CoreTool()->SelectCoreAtDepth(1012);
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1010) + 1), QPoint(100, row(1011) + 1));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1010", "1016"}, {"1", "1016", "1030"}}));
}

// A sleeve moved up into a gap, Yes to snapping: it lies against the sleeve
// above, which stays where it was.
TEST_F(CoreSnap, ASnappedMoveIntoAGapLiesAgainstTheSectionAbove) {
    CCoreAnalysisView* v = openSleeves({{1010, 1014}, {1015, 1020}}, 1017);
    ASSERT_NE(v, nullptr);
    rui->answers = {kv::IdYes};
    drag(v, QPoint(100, row(1017)), QPoint(100, row(1016.5)));
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Move Sleeve 2 to 1014.50 - 1019.50?")));
    EXPECT_EQ(byBox(), (std::vector<QStringList>{{"0", "1010", "1014"}, {"1", "1014", "1019"}}));
}

TEST_F(CoreSnap, AResizeThatFillsTheCoreSetsRecoveredAndFitSectionsKeepsIt) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0);
    addSection(QStringLiteral("C1"), 1020, 1028, 0, QStringLiteral("Core"), 1);
    exec(QStringLiteral("UPDATE KV_CORE_ANALYSIS SET RECOVERED = 18"));
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1025));
    rui->answers = {kv::IdNo}; // no snapping
    drag(v, QPoint(100, row(1028) - 1), QPoint(100, row(1030) - 1));
    EXPECT_EQ(column(QStringLiteral("SELECT RECOVERED FROM KV_CORE_ANALYSIS")), QStringList{"20"});
    ASSERT_TRUE(v->CoreTool()->FitSections());
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS ORDER BY BOX_ID")),
              (std::vector<QStringList>{{"1010", "1020"}, {"1020", "1030"}}));
}

} // namespace

namespace {

// The tool's writes name the section it shows, whatever another login did
// to the core since; the dialog shows what was stored.
class CoreToolRows : public CoreSnap {
protected:
    CCoreAnalysisDlg* openAt(double depth) {
        CCoreAnalysisView* v = open(); // C1 1010..1030: 1010..1020 (base locked), 1020..1030
        if (!v)
            return nullptr;
        view = v;
        CCoreAnalysisDlg* tool = v->CoreTool();
        if (tool)
            tool->SelectCoreAtDepth(depth);
        return tool;
    }
    std::vector<QStringList> spans() {
        return rows(QStringLiteral("SELECT BOX_ID, TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_BOTTOM FROM "
                                   "KV_CORE_ANALYSIS_SECTIONS ORDER BY TOP_DEPTH"));
    }
    CCoreAnalysisView* view = nullptr;
};

TEST_F(CoreToolRows, UpdateWritesTheShownSectionAfterAnotherLoginSplitTheCore) {
    CCoreAnalysisDlg* tool = openAt(1025);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->m_nSectionIndex, 1);
    // Another login cuts the first sleeve in two: the shown section is now the third row.
    exec(QStringLiteral("UPDATE KV_CORE_ANALYSIS_SECTIONS SET BASE_DEPTH = 1015, PIC_BOTTOM = 50 WHERE BOX_ID = 0"));
    addSection(QStringLiteral("C1"), 1015, 1020, 0, QStringLiteral("Core"), 0, QRect(0, 50, 200, 50));
    tool->setItemText(CCoreAnalysisDlg::IdTop, QStringLiteral("1021"));
    tool->setItemText(CCoreAnalysisDlg::IdBase, QStringLiteral("1029"));
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"0", "1010", "1015", "0", "50"},
                                                 {"0", "1015", "1020", "50", "100"},
                                                 {"1", "1021", "1029", "0", "100"}}));
    EXPECT_EQ(recovered(), QStringList{"18"});
    // The dialog shows the written section and the new recovery at once.
    EXPECT_EQ(tool->m_dTop, 1021.0);
    EXPECT_EQ(tool->m_strCoreInfo,
              QStringLiteral("Top: 1010.00              Base: 1030.00          Rec.: 18 (90.00)"));

    // Another login moves the shown section: Update refuses and writes nothing.
    exec(QStringLiteral("UPDATE KV_CORE_ANALYSIS_SECTIONS SET TOP_DEPTH = 1022 WHERE BOX_ID = 1"));
    const auto theirs = spans();
    tool->setItemText(CCoreAnalysisDlg::IdBase, QStringLiteral("1028"));
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Section Edit Error"));
    EXPECT_EQ(spans(), theirs);
}

// The recovery typed on the Core form is the one measured on the core: a
// change of the photo's sections leaves it, even when it equals what the
// sections held, and says so; only a record with no figure takes theirs.
TEST_F(CoreToolRows, DeleteSectionAsksAndTheTypedRecoveryStays) {
    // The core as Reports > Core... records it, and another well's core of the same top.
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
                        "('W1', '1', 1010, 1030, 20), ('W2', '1', 1010, 1030, 20)"));
    const auto recordRecovery = [&] {
        return column(QStringLiteral("SELECT RECOVERED_AMOUNT FROM KV_WELL_CORE ORDER BY UWI"));
    };
    CCoreAnalysisDlg* tool = openAt(1025);
    ASSERT_NE(tool, nullptr);
    const auto before = spans();
    rui->answers = {kv::IdNo};
    tool->clickButton(CCoreAnalysisDlg::IdDeleteSection);
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Delete Section"));
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Delete Sleeve 2 (1020.00 - 1030.00) of core C1?")));
    EXPECT_EQ(spans(), before);
    rui->answers = {kv::IdYes};
    rui->statusTexts.clear();
    tool->clickButton(CCoreAnalysisDlg::IdDeleteSection);
    EXPECT_EQ(spans(), (std::vector<QStringList>{{"0", "1010", "1020", "0", "100"}}));
    EXPECT_EQ(recovered(), QStringList{"10"});
    // The typed 20 (the sections' figure before the delete) stays; the tool
    // shows the sections' 10 and names the core form's 20 beside it.
    EXPECT_EQ(recordRecovery(), (QStringList{"20", "20"}));
    EXPECT_TRUE(tool->m_strCoreInfo.contains(QStringLiteral("Rec.: 10 (50.00)\n")))
        << tool->m_strCoreInfo.toStdString();
    EXPECT_TRUE(tool->m_strCoreInfo.endsWith(QStringLiteral("Core form's Rec.: 20.00 (100.00)")))
        << tool->m_strCoreInfo.toStdString();
    EXPECT_NE(std::find(rui->statusTexts.begin(), rui->statusTexts.end(),
                        QStringLiteral("Core C1: the core record at 1010.00 keeps its recovered 20.00; the photo's "
                                       "sections hold 10.00.")),
              rui->statusTexts.end());
    doc->m_pUndoRedo->Undo();
    EXPECT_EQ(spans(), before);
    EXPECT_EQ(recovered(), QStringList{"20"});
    EXPECT_EQ(recordRecovery(), (QStringList{"20", "20"}));
    // A figure typed otherwise on the Core form is named by the tool and stays.
    exec(QStringLiteral("UPDATE KV_WELL_CORE SET RECOVERED_AMOUNT = 19.5 WHERE UWI = 'W1'"));
    tool->SelectCoreAtDepth(1025);
    EXPECT_TRUE(tool->m_strCoreInfo.endsWith(QStringLiteral("Core form's Rec.: 19.50 (97.50)")))
        << tool->m_strCoreInfo.toStdString();
    rui->answers = {kv::IdYes};
    rui->statusTexts.clear();
    tool->clickButton(CCoreAnalysisDlg::IdDeleteSection);
    EXPECT_EQ(recovered(), QStringList{"10"});
    EXPECT_EQ(recordRecovery(), (QStringList{"19.5", "20"}));
    EXPECT_NE(std::find(rui->statusTexts.begin(), rui->statusTexts.end(),
                        QStringLiteral("Core C1: the core record at 1010.00 keeps its recovered 19.50; the photo's "
                                       "sections hold 10.00.")),
              rui->statusTexts.end());
    // A record with no figure takes the sections'.
    exec(QStringLiteral("UPDATE KV_WELL_CORE SET RECOVERED_AMOUNT = NULL WHERE UWI = 'W1'"));
    // A write of the whole group (the layer's drags) carries a new recovery
    // too; a core given another cut is no longer the record's core.
    CCoreAnalysisGroupBuffer* group = view->GroupBuffer();
    ASSERT_NE(group, nullptr);
    const auto writeGroup = [&](double base, double rec) {
        group->LoadWindow(1000, 1100, true, true);
        ASSERT_GT(group->GetCount(), 0);
        CCoreAnalysisGroupData* row = group->RowAt(0);
        auto* copy = (new CCoreAnalysisGroupData())->CopyFrom(*row);
        copy->GetAt(0)->m_strBaseDepth.SetValue(base);
        copy->GetAt(0)->m_strRecovered.SetValue(rec);
        copy->SetStatus('u');
        QString error;
        ASSERT_TRUE(group->CommitChange(row, copy, &error, QStringLiteral("Update Core"))) << error.toStdString();
    };
    writeGroup(1030, 8);
    EXPECT_EQ(recordRecovery(), (QStringList{"8", "20"}));
    // Then the figure is the record's: a later change leaves it.
    writeGroup(1030, 7);
    EXPECT_EQ(recordRecovery(), (QStringList{"8", "20"}));
    writeGroup(1032, 9);
    EXPECT_EQ(recordRecovery(), (QStringList{"8", "20"}));
}

// Ben, on a login of his own, adds a core above the one the tool shows, and
// later deletes one above it; the log reads its cores again under the open
// tool. Fit Sections and Delete Core act on the core the tool shows, never on
// the core that now stands at its place in the list.
TEST_F(CoreToolRows, FitAndDeleteActOnTheShownCoreAfterAColleaguesCoreAbove) {
    kvtest::TestRole ben(tdb, QStringLiteral("ben"), kvtest::TestRole::Kind::Member);
    ben.grantWell(QStringLiteral("W1"));
    addGroup();
    for (const auto& [id, top] : {std::pair{"C1", 1010.0}, {"C2", 1030.0}, {"C3", 1050.0}}) {
        addCore(QString::fromLatin1(id), top, top + 10, photo);
        addSection(QString::fromLatin1(id), top + 2, top + 6, 0, QStringLiteral("Core"), 0);
    }
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1034));
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetCurrentCore()->m_strId, QStringLiteral("C2"));
    const auto cores = [&] { return column(QStringLiteral("SELECT ID FROM KV_CORE_ANALYSIS ORDER BY TOP_DEPTH")); };
    const auto sectionsOf = [&](const char* id) {
        return rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE "
                                   "CORE_ANALYSIS_ID = '%1'").arg(QLatin1String(id)));
    };
    // Ben's core above; the log reads it (as on coming back to the program).
    ben.db().execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, "
                                    "BASE_DEPTH, RECOVERED) VALUES ('W1', 'G1', 'C0', ?, 1000, 1005, 5)"),
                     {photo});
    doc->RefreshData(-1);
    ASSERT_EQ(tool->m_pCoreBuffer->RowAt(1)->m_strId, QStringLiteral("C1")) << "the list index names another core now";
    ASSERT_TRUE(tool->FitSections());
    EXPECT_EQ(sectionsOf("C2"), (std::vector<QStringList>{{"1030", "1040"}})) << "the shown core is fitted";
    EXPECT_EQ(sectionsOf("C1"), (std::vector<QStringList>{{"1012", "1016"}}));
    EXPECT_EQ(tool->GetCurrentCore()->m_strId, QStringLiteral("C2"));
    // Ben's core read again: Delete Core takes the shown one.
    ben.db().execute(QStringLiteral("UPDATE KV_CORE_ANALYSIS SET RECOVERED = 4 WHERE ID = 'C0'"));
    doc->RefreshData(-1);
    tool->clickButton(CCoreAnalysisDlg::IdDeleteCore);
    EXPECT_EQ(cores(), (QStringList{"C0", "C1", "C3"}));

    // The tool on C3; ben deletes C1 above it, the log reads again.
    tool->SelectCoreAtDepth(1054);
    ASSERT_EQ(tool->GetCurrentCore()->m_strId, QStringLiteral("C3"));
    ben.db().execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = 'C1'"));
    ben.db().execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS WHERE ID = 'C1'"));
    doc->RefreshData(-1);
    tool->clickButton(CCoreAnalysisDlg::IdDeleteCore);
    EXPECT_EQ(cores(), (QStringList{"C0"}));
}

// After a colleague's core above is read, the frame on the log and <<< / >>>
// follow the core and section the tool shows, not their old places in the list.
TEST_F(CoreToolRows, StepsAndTheFrameFollowTheShownSectionAfterAColleaguesCoreAbove) {
    addGroup();
    for (const auto& [id, top] : {std::pair{"C1", 1010.0}, {"C2", 1030.0}}) {
        addCore(QString::fromLatin1(id), top, top + 10, photo);
        addSection(QString::fromLatin1(id), top + 1, top + 4, 0, QStringLiteral("Core"), 0);
        addSection(QString::fromLatin1(id), top + 4, top + 8, 0, QStringLiteral("Core"), 1);
    }
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1032));
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->m_dTop, 1031.0);
    exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, "
                        "RECOVERED) VALUES ('W1', 'G1', 'C0', ?, 1000, 1005, 5)"),
         {photo});
    doc->RefreshData(-1);
    render();
    EXPECT_EQ(v->m_tracker.m_rect.top, row(1031)) << "the frame stays on the section shown";
    tool->clickButton(CCoreAnalysisDlg::IdNext);
    EXPECT_EQ(tool->m_dTop, 1034.0);
    EXPECT_EQ(tool->m_strCoreItem.section(QLatin1Char(' '), 0, 0), QStringLiteral("C2"));
    tool->clickButton(CCoreAnalysisDlg::IdPrevious);
    EXPECT_EQ(tool->m_dTop, 1031.0);
}

TEST_F(CoreToolRows, FitSectionsShowsTheFittedDepths) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1012, 1016, 0, QStringLiteral("Core"), 0);
    addSection(QStringLiteral("C1"), 1020, 1026, 0, QStringLiteral("Core"), 1);
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    v->OpenCoreTool(10, row(1022));
    CCoreAnalysisDlg* tool = v->CoreTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->m_dTop, 1020.0);
    ASSERT_TRUE(tool->FitSections());
    EXPECT_EQ(tool->m_dTop, 1018.0);
    EXPECT_EQ(tool->m_dBase, 1030.0);
}

// A drag asks one question that says what each answer does; a press near the
// base edge away from its handle drags the edge, not the whole section.
TEST_F(CoreToolRows, ADragNearAnEdgeResizesAfterOneQuestion) {
    CCoreAnalysisDlg* tool = openAt(1025);
    ASSERT_NE(tool, nullptr);
    const size_t asked = rui->boxes.size();
    rui->answers = {kv::IdNo};
    drag(view, QPoint(30, row(1030) - 3), QPoint(30, row(1027) - 3));
    ASSERT_EQ(rui->boxes.size(), asked + 1);
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Confirm Resize"));
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Resize Sleeve 2 to 1020.00 - 1027.00?")));
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("No: place it exactly at the dragged depths.")));
    EXPECT_EQ(spans()[1], (QStringList{"1", "1020", "1027", "0", "100"}));
    // Cancel leaves it.
    rui->answers = {kv::IdCancel};
    drag(view, QPoint(30, row(1023)), QPoint(30, row(1024)));
    EXPECT_EQ(spans()[1], (QStringList{"1", "1020", "1027", "0", "100"}));
    // A plain move keeps the length, and its question says Move.
    rui->answers = {kv::IdNo};
    drag(view, QPoint(30, row(1023)), QPoint(30, row(1024)));
    EXPECT_EQ(spans()[1], (QStringList{"1", "1021", "1028", "0", "100"}));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Confirm Move"));
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Move Sleeve 2 to 1021.00 - 1028.00?")))
        << rui->boxes.back().text.toStdString();
}

} // namespace
