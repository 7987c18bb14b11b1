// Several cores moved at once with the Core Graphics tool open: Ctrl, Shift
// and Ctrl+Shift drags of the tool's section, closing a spacer's gap, Edit
// Core's pushes and resizes, and lost core written into the lithology. Each
// action is one group write: one undo restores everything.
#include "core_fixture.h"

#include "app/undo_redo.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_id_dlg.h"

namespace {

using Rows = std::vector<QStringList>;

class CoreShift : public kvtest::CoreLog {
protected:
    // C1 1010..1020 with a gap below it; C2 1025..1035 touching C3 1035..1045.
    CCoreAnalysisView* open(double clickDepth) {
        addGroup();
        addCore(QStringLiteral("C1"), 1010, 1020, photo);
        addSection(QStringLiteral("C1"), 1010, 1015, 0, QStringLiteral("Core"), 0);
        addSection(QStringLiteral("C1"), 1015, 1020, 0, QStringLiteral("Core"), 1);
        addCore(QStringLiteral("C2"), 1025, 1035, photo);
        addSection(QStringLiteral("C2"), 1025, 1030, 0, QStringLiteral("Core"), 0);
        addSection(QStringLiteral("C2"), 1030, 1035, 0, QStringLiteral("Core"), 1);
        addCore(QStringLiteral("C3"), 1035, 1045, photo);
        addSection(QStringLiteral("C3"), 1035, 1040, 0, QStringLiteral("Core"), 0);
        addSection(QStringLiteral("C3"), 1040, 1045, 0, QStringLiteral("Core"), 1);
        addLayer(70, QStringLiteral("LITH_LOG_ID = 'Interp'"));
        makePane();
        view = layer<CCoreAnalysisView>();
        if (view)
            view->OpenCoreTool(10, row(clickDepth));
        return view;
    }
    void TearDown() override {
        if (doc)
            doc->CloseModelessDialog();
        CoreLog::TearDown();
    }
    Rows cores() {
        return rows(QStringLiteral("SELECT ID, TOP_DEPTH, BASE_DEPTH, RECOVERED FROM KV_CORE_ANALYSIS ORDER BY ID"));
    }
    Rows sections(const QString& core) {
        return rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE "
                                   "CORE_ANALYSIS_ID = '") +
                    core + QStringLiteral("' ORDER BY BOX_ID"));
    }
    // Presses with the keys at a depth (selecting the section there) and drags the tracker to
    // another; `offset` pixels shift both points (-1 takes a bottom edge, +1 a top edge).
    void drag(int flags, double from, double to, int offset = 0) {
        const int fromY = row(from) + offset, toY = row(to) + offset;
        ASSERT_TRUE(view->OnLayerLButtonDown(flags, 100, fromY));
        ASSERT_NE(pane->ActiveTracker(), nullptr);
        view->m_tracker.OnMouseMove(100, toY);
        view->m_tracker.OnButtonUp(100, toY);
    }
    void undoAll() {
        while (doc->m_pUndoRedo->CanUndo())
            doc->m_pUndoRedo->Undo();
    }
    static constexpr int kCtrl = CCoreAnalysisView::kControlKey, kShift = CCoreAnalysisView::kShiftKey;
    CCoreAnalysisView* view = nullptr;
};

TEST_F(CoreShift, CtrlDragsPushPullAndSnap) {
    ASSERT_NE(open(1027), nullptr);
    const Rows start = cores();
    // C2 down by 1: the touching C3 is pushed, C1 above stays; no question (no gap reached).
    drag(kCtrl, 1027, 1028);
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1020", "10"}, {"C2", "1026", "1036", "10"}, {"C3", "1036", "1046", "10"}}));
    EXPECT_EQ(sections(QStringLiteral("C3")), (Rows{{"1036", "1041"}, {"1041", "1046"}}));
    EXPECT_TRUE(rui->boxes.empty());
    // Up by 2 into the 6 m gap above: "Snap to Core?" No moves by the drag only; the touching C3 follows.
    rui->answers = {kv::IdNo};
    drag(kCtrl, 1028, 1026);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Snap to Core?"));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Moving Cores"));
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1020", "10"}, {"C2", "1024", "1034", "10"}, {"C3", "1034", "1044", "10"}}));
    // Again up by 1 with Yes: C2 closes the gap and meets C1.
    rui->answers = {kv::IdYes};
    drag(kCtrl, 1026, 1025);
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1020", "10"}, {"C2", "1020", "1030", "10"}, {"C3", "1030", "1040", "10"}}));
    // Now C2 touches C1: up by 2 pushes C1 by the overlap.
    drag(kCtrl, 1022, 1020);
    EXPECT_EQ(cores(), (Rows{{"C1", "1008", "1018", "10"}, {"C2", "1018", "1028", "10"}, {"C3", "1028", "1038", "10"}}));
    // A click that does not move changes nothing.
    const Rows now = cores();
    drag(kCtrl, 1020, 1020);
    EXPECT_EQ(cores(), now);
    // Each drag was one undo entry.
    undoAll();
    EXPECT_EQ(cores(), start);
    doc->m_pUndoRedo->Redo();
    EXPECT_EQ(cores()[1], (QStringList{"C2", "1026", "1036", "10"}));
}

TEST_F(CoreShift, CtrlDragBetweenLocksOfOneCoreAndALockedSection) {
    addGroup();
    addCore(QStringLiteral("X"), 1010, 1040, photo);
    addSection(QStringLiteral("X"), 1010, 1020, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 1);
    addSection(QStringLiteral("X"), 1020, 1030, 0, QStringLiteral("Core"), 1);
    addSection(QStringLiteral("X"), 1030, 1040, 0, QStringLiteral("Core"), 2, QRect(0, 0, 200, 100), 1, 0);
    addCore(QStringLiteral("Y"), 1040, 1050, photo);
    addSection(QStringLiteral("Y"), 1040, 1050, 0, QStringLiteral("Core"), 0);
    addLayer(70);
    makePane();
    view = layer<CCoreAnalysisView>();
    ASSERT_NE(view, nullptr);
    view->OpenCoreTool(10, row(1025));
    const Rows before = cores();
    // "Update?" No writes nothing.
    rui->answers = {kv::IdNo};
    drag(kCtrl, 1025, 1027);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Update?"));
    EXPECT_EQ(sections(QStringLiteral("X")), (Rows{{"1010", "1020"}, {"1020", "1030"}, {"1030", "1040"}}));
    // Yes: only the section between the locks moves; the core and the other core stay.
    rui->answers = {kv::IdYes};
    drag(kCtrl, 1025, 1027);
    EXPECT_EQ(sections(QStringLiteral("X")), (Rows{{"1010", "1020"}, {"1022", "1030"}, {"1030", "1040"}}));
    EXPECT_EQ(cores(), before);
    // A locked section dragged with Ctrl toward a lock is refused.
    drag(kCtrl, 1035, 1036);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Section is Locked"));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Error in Move"));
    EXPECT_EQ(sections(QStringLiteral("X")), (Rows{{"1010", "1020"}, {"1022", "1030"}, {"1030", "1040"}}));
}

TEST_F(CoreShift, ShiftCreatesAndRemovesLostCoreAndCtrlShiftStretches) {
    ASSERT_NE(open(1017), nullptr);
    const Rows start = cores();
    // Create mode: the bottom edge of C1's lower section down by 1; the cores below follow.
    rui->answers = {kv::IdYes};
    drag(kShift, 1020, 1021, -1);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Create LC?"));
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1021", "10"}, {"C2", "1026", "1036", "10"}, {"C3", "1036", "1046", "10"}}));
    EXPECT_EQ(sections(QStringLiteral("C1")), (Rows{{"1010", "1015"}, {"1016", "1021"}}));
    // Remove mode: more than the lost core below the upper section does nothing, all of it closes it.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Remove Lost Core"), 1);
    const std::size_t asked = rui->boxes.size();
    drag(kShift, 1015, 1017, -1);
    EXPECT_EQ(rui->boxes.size(), asked);
    EXPECT_EQ(sections(QStringLiteral("C1")), (Rows{{"1010", "1015"}, {"1016", "1021"}}));
    rui->answers = {kv::IdYes};
    drag(kShift, 1015, 1016, -1);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Remove LC?"));
    EXPECT_EQ(cores()[0], (QStringList{"C1", "1011", "1021", "10"}));
    EXPECT_EQ(sections(QStringLiteral("C1")), (Rows{{"1011", "1016"}, {"1016", "1021"}}));
    // Dragging only the top edge moves no bottom: nothing happens.
    const Rows now = cores();
    drag(kShift, 1016, 1017, 1);
    EXPECT_EQ(cores(), now);
    // Ctrl+Shift: the last section's base up by 1 compresses the sections above; the core stays.
    drag(kCtrl | kShift, 1021, 1020, -1);
    EXPECT_EQ(sections(QStringLiteral("C1")), (Rows{{"1011", "1015.5"}, {"1015.5", "1020"}}));
    EXPECT_EQ(cores()[0], (QStringList{"C1", "1011", "1021", "10"}));
    undoAll();
    EXPECT_EQ(cores(), start);
}

TEST_F(CoreShift, SpacerGapClosesAndTheCoresBelowFollow) {
    ASSERT_NE(open(1027), nullptr);
    CCoreAnalysisDlg* tool = view->CoreTool();
    ASSERT_NE(tool, nullptr);
    // C2's lower section becomes "Empty"; "Remove Gap?" Yes with working tops: C2 ends at 1030, C3 follows up.
    tool->SelectCoreAtDepth(1032);
    rui->answers = {kv::IdYes};
    view->m_ptPopup = QPoint(100, row(1032));
    view->OnCommand(224);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Remove Gap?"));
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1020", "10"}, {"C2", "1025", "1030", "5"}, {"C3", "1030", "1040", "10"}}));
    EXPECT_EQ(sections(QStringLiteral("C3")), (Rows{{"1030", "1035"}, {"1035", "1040"}}));
}

// The layer menu's Delete Core asks first, as every delete does: No keeps
// the core, Yes deletes it; one undo brings it back.
TEST_F(CoreShift, DeleteCoreCommandAsksFirst) {
    ASSERT_NE(open(1015), nullptr);
    rui->boxes.clear();
    rui->answers = {kv::IdNo};
    view->OnCommand(215);
    ASSERT_EQ(rui->boxes.size(), 1u) << "Delete Core deleted without a question";
    EXPECT_TRUE(rui->boxes.front().text.startsWith(QStringLiteral("Delete core C1 (1010.00 - 1020.00)")))
        << rui->boxes.front().text.toStdString();
    EXPECT_EQ(cores().size(), 3u) << "No deleted the core";
    rui->answers = {kv::IdYes};
    view->OnCommand(215);
    EXPECT_EQ(cores().size(), 2u);
    doc->m_pUndoRedo->Undo();
    EXPECT_EQ(cores().size(), 3u);
}

TEST_F(CoreShift, EditCorePushesResizesAndRefuses) {
    ASSERT_NE(open(1027), nullptr);
    CCoreAnalysisDlg* tool = view->CoreTool();
    ASSERT_NE(tool, nullptr);
    auto edit = [&](const QString& top, const QString& base) {
        return kvtest::ModalScope([=](QDialog& d) {
            auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
            EXPECT_TRUE(dlg.m_bEditMode);
            dlg.setItemText(CCoreIDDlg::IdTop, top);
            dlg.setItemText(CCoreIDDlg::IdBase, base);
            dlg.clickButton(kv::IdOk);
            if (d.isVisible())
                dlg.clickButton(kv::IdCancel);
        });
    };
    const Rows start = cores();
    // C2's base 2 lower pushes the touching C3 by 2; the sections share the new length.
    {
        auto scope = edit(QStringLiteral("1025"), QStringLiteral("1037"));
        rui->answers = {kv::IdNo};
        EXPECT_FALSE(tool->EditCore());
        EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Core Move"));
        EXPECT_EQ(rui->boxes.back().text,
                  QStringLiteral("Moving Core ID: C2  Base by 2.00 \n----------\n\n\nThis will result in the "
                                 "repositioning of 1 other cores"));
        EXPECT_EQ(cores(), start);
        rui->answers = {kv::IdYes};
        EXPECT_TRUE(tool->EditCore());
    }
    EXPECT_EQ(cores(), (Rows{{"C1", "1010", "1020", "10"}, {"C2", "1025", "1037", "12"}, {"C3", "1037", "1047", "10"}}));
    EXPECT_EQ(sections(QStringLiteral("C2")), (Rows{{"1025", "1031"}, {"1031", "1037"}}));
    EXPECT_EQ(sections(QStringLiteral("C3")), (Rows{{"1037", "1042"}, {"1042", "1047"}}));
    // One undo restores every core.
    doc->m_pUndoRedo->Undo();
    EXPECT_EQ(cores(), start);

    // A shortened core pushes nobody and names no end.
    tool->SelectCoreAtDepth(1015);
    {
        auto scope = edit(QStringLiteral("1012"), QStringLiteral("1020"));
        rui->answers = {kv::IdYes};
        EXPECT_TRUE(tool->EditCore());
        EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Moving Core ID: C1\n----------\n"));
    }
    EXPECT_EQ(cores()[0], (QStringList{"C1", "1012", "1020", "8"}));
    EXPECT_EQ(sections(QStringLiteral("C1")), (Rows{{"1012", "1016"}, {"1016", "1020"}}));

    // A new ID alone is written, the sections following it.
    tool->SelectCoreAtDepth(1015);
    {
        kvtest::ModalScope scope([](QDialog& d) {
            auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
            dlg.setItemText(CCoreIDDlg::IdId, QStringLiteral("C1B"));
            dlg.clickButton(kv::IdOk);
        });
        rui->answers = {kv::IdYes};
        EXPECT_TRUE(tool->EditCore());
    }
    EXPECT_EQ(cores()[0], (QStringList{"C1B", "1012", "1020", "8"}));
    EXPECT_EQ(sections(QStringLiteral("C1B")), (Rows{{"1012", "1016"}, {"1016", "1020"}}));
    EXPECT_TRUE(sections(QStringLiteral("C1")).empty());

    // The checks of the new extent, in hundredths.
    CCoreAnalysisData c;
    c.m_strTopDepth.SetValue(1010);
    c.m_strBaseDepth.SetValue(1020);
    struct Case {
        double top, base, recovered;
        const char* result;
    } cases[] = {{1011, 1020, 9, "resize"},
                 {1010, 1020, 10, ""},
                 {1010, 1030, 25, "Core smaller than recovered amount"},
                 {1030, 1020, 0, "resize"}};
    for (const Case& k : cases)
        EXPECT_EQ(CCoreAnalysisDlg::CheckCoreEdit(c, k.top, k.base, k.recovered), QString::fromLatin1(k.result))
            << k.top << " " << k.base;
}

TEST_F(CoreShift, ALockedNeighbourTurnsTheMoveIntoAResize) {
    addGroup();
    addCore(QStringLiteral("C2"), 1025, 1035, photo);
    addSection(QStringLiteral("C2"), 1025, 1035, 0, QStringLiteral("Core"), 0);
    addCore(QStringLiteral("C3"), 1035, 1045, photo);
    addSection(QStringLiteral("C3"), 1035, 1045, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 1, 0);
    addLayer(70);
    makePane();
    view = layer<CCoreAnalysisView>();
    ASSERT_NE(view, nullptr);
    view->OpenCoreTool(10, row(1030));
    CCoreAnalysisDlg* tool = view->CoreTool();
    ASSERT_NE(tool, nullptr);
    kvtest::ModalScope scope([](QDialog& d) {
        auto& dlg = dynamic_cast<CCoreIDDlg&>(d);
        dlg.setItemText(CCoreIDDlg::IdBase, QStringLiteral("1037"));
        dlg.clickButton(kv::IdOk);
    });
    const Rows start = cores();
    rui->answers = {kv::IdNo};
    EXPECT_FALSE(tool->EditCore());
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Core Resize"));
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("Locked Sections below\n------------\n\nResize cores above to fit?"));
    EXPECT_EQ(cores(), start);
    // Yes, then Yes to the summary: the edited core is packed into the room left.
    rui->answers = {kv::IdYes, kv::IdYes};
    EXPECT_TRUE(tool->EditCore());
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Core Resize"));
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("C2 (1025.00-1035.00)\nTotal area: 10.00 between 1025.00 and 1035.00 affecting 1 cores"));
    EXPECT_EQ(cores(), (Rows{{"C2", "1027", "1035", "8"}, {"C3", "1035", "1045", "10"}}));
}

// Lost core goes into the lithology as the lost core layer paints it: where
// no sleeve of any group holds core, whichever group the layer shows; each
// stretch once. One run is one undo step, the bed it shortens with it.
TEST_F(CoreShift, LostCoreGoesIntoTheLithologyOnceAndUndoesInOneStep) {
    ASSERT_NE(open(1027), nullptr);
    // A second group: D1 photographs C2's interval with its lower half
    // missing, where C2's own sleeve lies; D2 has a gap of its own, which no
    // sleeve of either group covers.
    addGroup(QStringLiteral("G2"));
    addCore(QStringLiteral("D1"), 1025, 1035, photo, {}, QStringLiteral("G2"));
    addSection(QStringLiteral("D1"), 1025, 1028, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    addCore(QStringLiteral("D2"), 1060, 1070, photo, {}, QStringLiteral("G2"));
    addSection(QStringLiteral("D2"), 1062, 1070, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    // A slough section of C2 counts as lost core; a second photo of C2 in the
    // shown group has the same gap, and one reaching further up, where the
    // first photo's sleeve holds core: that stretch is not lost.
    exec(QStringLiteral("UPDATE KV_CORE_ANALYSIS_SECTIONS SET TYPE = 'Slough' WHERE CORE_ANALYSIS_ID = 'C2' AND "
                        "BOX_ID = 1"));
    const QString other = dir.filePath(QStringLiteral("other.png"));
    kvtest::QuadrantPhoto().save(other);
    addCore(QStringLiteral("C2"), 1025, 1035, other);
    addSection(QStringLiteral("C2"), 1025, 1029, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, other);
    // A described bed reaching into D2's gap.
    exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC) "
                        "VALUES ('W1', 'Interp', 1055, 1061, 'No Sample')"));
    const QString beds = QStringLiteral("SELECT UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC FROM "
                                        "KV_LITH_INTERVAL ORDER BY TOP_DEPTH");
    const Rows before = rows(beds);
    rui->answers = {kv::IdNo};
    view->OnCommand(229);
    EXPECT_EQ(rows(beds), before);
    const int steps = doc->m_pUndoRedo->UndoCount();
    // Yes, and Yes to shortening the described bed.
    rui->answers = {kv::IdYes, kv::IdYes};
    view->OnCommand(229);
    EXPECT_EQ(rui->boxes.front().caption, QStringLiteral("Add Lost Core to Interpreted Lithology"));
    const Rows added{{"W1", "Interp", "1030", "1035", "Lost Core"},
                     {"W1", "Interp", "1055", "1060", "No Sample"},
                     {"W1", "Interp", "1060", "1062", "Lost Core"}};
    EXPECT_EQ(rows(beds), added);
    // Run again: the intervals are there already; nothing is added or
    // asked, and it says so.
    rui->answers = {kv::IdYes, kv::IdOk};
    rui->boxes.clear();
    view->OnCommand(229);
    ASSERT_EQ(rui->boxes.size(), 2u);
    EXPECT_TRUE(rui->boxes[1].text.contains(QStringLiteral("\"Lost Core\" bed there already")))
        << rui->boxes[1].text.toStdString();
    EXPECT_EQ(rows(beds), added);
    // One Undo takes the whole run back, and one Redo brings it again.
    ASSERT_GT(doc->m_pUndoRedo->UndoCount(), steps);
    QString label;
    ASSERT_TRUE(doc->m_pUndoRedo->CanUndo(&label));
    EXPECT_TRUE(label.contains(QStringLiteral("Add Lost Core"))) << label.toStdString();
    EXPECT_TRUE(doc->m_pUndoRedo->Undo());
    EXPECT_EQ(rows(beds), before);
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), steps);
    EXPECT_TRUE(doc->m_pUndoRedo->Redo());
    EXPECT_EQ(rows(beds), added);
}

} // namespace
