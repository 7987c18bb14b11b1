// Editing core photos with the Core Graphics tool open: split, locks, types,
// colours; rows written once per action and one undo restoring them.
#include "core_fixture.h"

#include "app/undo_redo.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"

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
