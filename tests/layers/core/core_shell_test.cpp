// The core photo layers in the running program: a log with a magnify track
// opens and settles in one layout at the magnified width, and the Core
// Graphics tool opens by a double click, closes with Escape, stays open
// through "Scaled View" and Undo, and asks before stepping away from edits.
#include "app/shell_fixture.h"
#include "app/pane_rebuilds.h"

#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_mag_view.h"
#include "layers/core/install.h"
#include "logview/doc_access.h"
#include "logview/install.h"
#include "logview/pane_view.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {

class CoreShell : public kvtest::ShellFixture {
protected:
    // A right click on the magnifier at 1015, its menu closed: the magnify
    // commands then take 1015.
    void RightClickAt1015(CCorePhotoMagView* mag) {
        kv::logview::docx::UpdateCursorDepth(doc(), mag->DepthToPixel(1015));
        mag->ShowContextMenu(0, 10, mag->DepthToPixel(1015));
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    }
    void SetUp() override {
        ShellFixture::SetUp();
        static const bool installed = [] {
            kv::logview::InstallLogViewPanes();
            InstallCoreLayers();
            return true;
        }();
        (void)installed;
    }
    void TearDown() override {
        if (CKelvaneDoc* d = doc())
            d->CloseModelessDialog();
        ShellFixture::TearDown();
    }
    // LOG1 with the photo layer in T1 (1 inch) and the magnify layer of the
    // same group in T2 (0.5 inch); one core 1010 .. 1030 cut from a 300 pixel
    // wide photo in two sections.
    CSplitFrame* Open() {
        CreateTables();
        CDynaDatabase& db = db_.db();
        kvtest::SeedLog(db, "LOG1", "W1", false, {{"T1", 1.0, "Y"}, {"T2", 0.5, "Y"}});
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        db.execute("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G1')");
        db.execute("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, RECOVERED) "
                   "VALUES ('W1', 'G1', 'C1', 'core.png', 1010, 1030, 20)");
        for (int i = 0; i < 2; ++i)
            db.execute("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, GRAPHIC_FILE, "
                       "TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT, PIC_BOTTOM, PIC_RIGHT, BOX_ID, ORIENT, TYPE, "
                       "TOP_LOCK, BASE_LOCK) VALUES ('W1', 'G1', 'C1', 'core.png', ?, ?, 0, 0, 100, 300, ?, 0, "
                       "'Core', 0, 0)",
                       {1010 + 10 * i, 1020 + 10 * i, i});
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                   "CORE_ANALYSIS_GROUP_ID) VALUES ('LOG1', 'C1', 'T1', 'P1', 70, 1, 'Y', 'G1')");
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                   "CORE_ANALYSIS_GROUP_ID) VALUES ('LOG1', 'C1', 'T2', 'M1', 80, 1, 'Y', 'G1')");
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        return StartShowingLog({1200, 800});
    }
    CKelvaneDoc* doc() const {
        CMainFrame* main = app_ ? app_->GetMainFrame() : nullptr;
        auto* frame = main ? dynamic_cast<CSplitFrame*>(main->activeChild()) : nullptr;
        return frame ? frame->GetDocument() : nullptr;
    }
    static CPaneView* Pane(CSplitFrame* frame, int column) {
        return dynamic_cast<CPaneView*>(frame->GetSplitter()->GetPane(0, column));
    }
    template <class View>
    static View* LayerOf(CSplitFrame* frame, int column) {
        CPaneView* pane = Pane(frame, column);
        return pane && !pane->m_layers.empty() ? dynamic_cast<View*>(pane->m_layers.front().get()) : nullptr;
    }
    QStringList Widths() {
        QStringList out;
        for (const QStringList& r : db_->selectTexts("SELECT WIDTH FROM KV_LOG_TRACK WHERE PRJ_ID = 'LOG1' ORDER BY SEQ_NO"))
            out << QString::number(r.value(0).toDouble());
        return out;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static int Column(CSplitFrame* frame, int index) {
        int current = 0, minimum = 0;
        frame->GetSplitter()->GetColumnInfo(index, current, minimum);
        return current;
    }
    static int Pixels(double inches) { return CalibratedPixels(LogicalInches(nullptr), 'X', inches); }
    static void DoubleClick(QWidget* w, QPoint p) {
        const QPointF at(p);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
        QApplication::sendEvent(w, &dbl);
        QApplication::sendEvent(w, &release);
    }
    static void Key(QWidget* w, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    CCoreAnalysisDlg* Tool() {
        CKelvaneDoc* d = doc();
        return d && d->m_modelessKind == CCoreAnalysisView::kToolKind
                   ? dynamic_cast<CCoreAnalysisDlg*>(d->m_pModelessDialog.data())
                   : nullptr;
    }
};

TEST_F(CoreShell, AMagnifyTrackSettlesInOneLayoutAtTheMagnifiedWidth) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CExtSplitterWnd* layout = frame->GetSplitter();
    ASSERT_NE(layout, nullptr);
    CCorePhotoMagView* mag = LayerOf<CCorePhotoMagView>(frame, 1);
    ASSERT_NE(mag, nullptr);
    Settle();
    // No rebuild: the same splitter and the same views.
    EXPECT_EQ(frame->GetSplitter(), layout);
    EXPECT_EQ(LayerOf<CCorePhotoMagView>(frame, 1), mag);
    // Opening the log keeps the widths stored for its tracks (as the user set
    // them); the magnifier shows its 300-pixel pictures whole at 1:1.
    EXPECT_EQ(Widths(), (QStringList{"1", "0.5"}));
    EXPECT_EQ(Column(frame, 0), Pixels(1.0));
    EXPECT_EQ(Column(frame, 1), Pixels(3.13));

    // A scale from the popup widens the track in place and keeps the view's scale:
    // 300 picture pixels twice over are 6.25 inches.
    mag->OnCommand(230); // x2
    Settle();
    EXPECT_EQ(frame->GetSplitter(), layout);
    EXPECT_EQ(LayerOf<CCorePhotoMagView>(frame, 1), mag);
    EXPECT_EQ(mag->m_dMagnify, 2.0);
    EXPECT_EQ(Column(frame, 1), Pixels(6.25));
    // Shown only: the log's layout keeps the widths the user gave its tracks.
    EXPECT_EQ(Widths(), (QStringList{"1", "0.5"}));

    // A width set in the builder survives the log's rebuild.
    db_->execute("UPDATE KV_LOG_TRACK SET WIDTH = 2 WHERE PRJ_ID = 'LOG1' AND ID = 'T1'");
    ASSERT_TRUE(doc()->RecalcLogLayout(*kv::PaneRebuild::Find(QStringLiteral("Options > Log Configuration Builder"))));
    Settle();
    EXPECT_EQ(Widths().value(0), QStringLiteral("2"));
    EXPECT_EQ(Column(frame, 0), Pixels(2.0));
    EXPECT_EQ(Column(frame, 1), Pixels(6.25));
}

// View > Refresh Data builds the panes again: the magnifier keeps the scale and
// depth the user chose, so its track keeps its width and its picture.
TEST_F(CoreShell, RefreshDataKeepsTheMagnifiersScaleDepthAndWidth) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCorePhotoMagView* mag = LayerOf<CCorePhotoMagView>(frame, 1);
    ASSERT_NE(mag, nullptr);
    // Right-click at 1015 and "Magnify 1:2 @ 1015.00": 150 of the 300 picture pixels wide.
    RightClickAt1015(mag);
    mag->OnCommand(233);
    Settle();
    ASSERT_EQ(Column(frame, 1), Pixels(1.56));
    ASSERT_TRUE(app_->GetMainFrame()->executeCommand(10203));
    Settle();
    CCorePhotoMagView* again = LayerOf<CCorePhotoMagView>(frame, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_dMagnify, 20.0);
    EXPECT_EQ(again->m_magDepth, 1015.0);
    EXPECT_EQ(Widths(), (QStringList{"1", "0.5"}));
    EXPECT_EQ(Column(frame, 1), Pixels(1.56));
    Pane(frame, 1)->repaint();
    EXPECT_EQ(again->m_nCoresDrawn, 1);
}

// The magnifier at 1:1 around 1015, then the log scrolled with the wheel: its
// ruler and picture move with the chosen depth, and once that depth has left
// the window no magnified label stands beside depths it does not name.
TEST_F(CoreShell, TheMagnifiersRulerFollowsTheScroll) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCorePhotoMagView* mag = LayerOf<CCorePhotoMagView>(frame, 1);
    ASSERT_NE(mag, nullptr);
    CPaneView* pane = Pane(frame, 1);
    RightClickAt1015(mag);
    mag->OnCommand(232); // Magnify 1:1
    Settle();
    auto wheel = [&](int notches) {
        const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
        QWheelEvent e(at, pane->mapToGlobal(at), QPoint(0, -120 * notches), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pane, &e);
        Settle();
    };
    // The red line's rows in the pane as painted.
    auto redRows = [&] {
        const QImage img = pane->grab().toImage();
        std::vector<int> rows;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<int> before = redRows();
    ASSERT_FALSE(before.empty()) << "the chosen depth's line";
    EXPECT_TRUE(mag->m_rulerLabels.contains(QStringLiteral("1015.01")));
    const int y1015 = mag->DepthToPixel(1015);
    EXPECT_NEAR(before.front(), y1015, 2);
    // A notch down: the line and the ruler move up with 1015.
    wheel(1);
    ASSERT_LT(mag->DepthToPixel(1015), y1015);
    const std::vector<int> moved = redRows();
    ASSERT_FALSE(moved.empty());
    EXPECT_NEAR(moved.front(), mag->DepthToPixel(1015), 2);
    EXPECT_TRUE(mag->m_rulerLabels.contains(QStringLiteral("1015.01")));
    // Far down, 1015 above the window: no line, no label, no picture.
    for (int i = 0; i < 20 && doc()->m_topDepth < 1016; ++i)
        wheel(1);
    ASSERT_GT(doc()->m_topDepth, 1015.0);
    EXPECT_TRUE(redRows().empty());
    EXPECT_TRUE(mag->m_rulerLabels.isEmpty()) << mag->m_rulerLabels.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(mag->m_nCoresDrawn, 0);
}

// The magnifier's ruler at the scales that step it finely (1:3) and at those
// that label it near its ticks (1:5): every label stands whole, clear of the
// next and of its tick, so no tick runs through a digit.
TEST_F(CoreShell, TheMagnifiersRulerLabelsStandClearOfEachOtherAndOfTheTicks) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCorePhotoMagView* mag = LayerOf<CCorePhotoMagView>(frame, 1);
    ASSERT_NE(mag, nullptr);
    CPaneView* pane = Pane(frame, 1);
    RightClickAt1015(mag);
    auto black = [](const QImage& img, int x, int y) {
        const QRgb c = img.pixel(x, y);
        return qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128;
    };
    for (const int command : {237, 234}) { // 1:3, 1:5
        SCOPED_TRACE(command);
        mag->OnCommand(command);
        Settle();
        const QImage img = pane->grab().toImage();
        ASSERT_FALSE(mag->m_rulerLabels.isEmpty());
        const int top = mag->DepthToPixel(1000) + 2, bottom = img.height() - 4;
        // Ticks: rows inked all along from the track's left edge.
        std::vector<bool> tick(size_t(img.height()), false);
        for (int y = top; y < bottom; ++y) {
            bool all = true;
            for (int x = 2; x < 20 && all; ++x)
                all = black(img, x, y);
            tick[size_t(y)] = all;
        }
        // The labels' rows (from the ticks' end on); runs of them, one a label.
        int runs = 0;
        bool in = false;
        for (int y = top; y < bottom; ++y) {
            bool ink = false;
            for (int x = 27; x < img.width() - 3 && !ink; ++x)
                ink = black(img, x, y);
            runs += ink && !in ? 1 : 0;
            in = ink;
        }
        // Every label drawn stands alone (the centre's own label with them).
        EXPECT_GE(runs, int(mag->m_rulerLabels.size())) << "labels run into each other";
        // Next to a tick's rows, nothing of a label under the tick's length.
        int touching = 0;
        for (int y = top + 1; y < bottom - 1; ++y) {
            if (tick[size_t(y)])
                continue;
            if (!tick[size_t(y - 1)] && !tick[size_t(y + 1)])
                continue;
            for (int x = 8; x < 25; ++x)
                touching += black(img, x, y) ? 1 : 0;
        }
        EXPECT_EQ(touching, 0) << "a tick runs through a label";
    }
}

// Scaled View off shows the track at the pictures' full size, the width stored
// for it untouched; on again, the track gets back the width it had (the
// user's), not the half inch the pictures need at the log's scale.
TEST_F(CoreShell, ScaledViewOffAndOnAgainGivesTheTrackItsWidthBack) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCoreAnalysisView* photo = LayerOf<CCoreAnalysisView>(frame, 0);
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(Widths().value(0), QStringLiteral("1"));
    photo->OnCommand(218);
    Settle();
    EXPECT_EQ(Column(frame, 0), Pixels(3.13));
    EXPECT_EQ(Widths().value(0), QStringLiteral("1"));
    photo->OnCommand(218);
    Settle();
    EXPECT_EQ(Widths().value(0), QStringLiteral("1"));
    EXPECT_EQ(Column(frame, 0), Pixels(1.0));
}

TEST_F(CoreShell, EscapeClosesTheToolADoubleClickReopensItAndScaledViewKeepsIt) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CPaneView* pane = Pane(frame, 0);
    CCoreAnalysisView* photo = LayerOf<CCoreAnalysisView>(frame, 0);
    ASSERT_TRUE(pane && photo);
    const QPoint at(10, photo->DepthToPixel(1015));
    DoubleClick(pane, at);
    QPointer<CCoreAnalysisDlg> tool = Tool();
    ASSERT_FALSE(tool.isNull());
    EXPECT_EQ(tool->m_nSectionIndex, 0);
    kv::profile().writeInt("Dialog positions", "CCoreAnalysisDlgX", 10);

    // F1 opens the tool's topic through the application's help (not installed here).
    Key(tool, Qt::Key_F1);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.back().text.startsWith(QStringLiteral("The help file"))) << ui_->boxes.back().text.toStdString();
    // Over the tracker's bottom edge the pointer becomes the sizing arrow.
    pane->repaint();
    ASSERT_FALSE(photo->m_tracker.m_rect.isEmpty());
    const kv::Rect r = photo->m_tracker.m_rect;
    QCursor::setPos(pane->mapToGlobal(QPoint((r.left + r.right) / 2, r.bottom - 2)));
    EXPECT_TRUE(photo->OnLayerSetCursor());
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeVerCursor);

    // "Scaled View" fits the track in place: the tool stays, the log is not
    // rebuilt. Off, the track takes the 300 picture pixels (3.13 inches).
    CExtSplitterWnd* layout = frame->GetSplitter();
    photo->OnCommand(218);
    Settle();
    EXPECT_EQ(Tool(), tool.data());
    EXPECT_EQ(frame->GetSplitter(), layout);
    EXPECT_EQ(Column(frame, 0), Pixels(3.13));

    // Escape: the slot is free, the window goes and the layer leaves its edit mode.
    tool->move(140, 120);
    Key(tool, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_TRUE(tool.isNull());
    EXPECT_FALSE(photo->ToolOpen());
    EXPECT_FALSE(photo->OnLayerLButtonDown(0, at.x(), at.y()));
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "CCoreAnalysisDlgX", 0), 140);

    // A double click brings a new tool back, at the kept position.
    DoubleClick(pane, at);
    tool = Tool();
    ASSERT_FALSE(tool.isNull());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->x(), 140);
}

TEST_F(CoreShell, StepsAfterAnEditAskAndUndoKeepsTheTool) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCoreAnalysisView* photo = LayerOf<CCoreAnalysisView>(frame, 0);
    ASSERT_NE(photo, nullptr);
    DoubleClick(Pane(frame, 0), QPoint(10, photo->DepthToPixel(1025)));
    QPointer<CCoreAnalysisDlg> tool = Tool();
    ASSERT_FALSE(tool.isNull());
    ASSERT_EQ(tool->m_nSectionIndex, 1);

    // A typed base, then <<<: the question; Yes writes the section first.
    tool->setItemText(CCoreAnalysisDlg::IdBase, "1029");
    ASSERT_TRUE(tool->m_bDirty);
    ui_->answers = {kv::IdYes};
    tool->clickButton(CCoreAnalysisDlg::IdPrevious);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().text, QStringLiteral("Do you wish to save changes?"));
    EXPECT_EQ(ui_->boxes.back().caption, QStringLiteral("Unsaved Data"));
    EXPECT_EQ(tool->m_nSectionIndex, 0);
    EXPECT_FALSE(tool->m_bDirty);
    EXPECT_EQ(db_->selectTexts("SELECT BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE BOX_ID = 1")[0][0].toDouble(),
              1029.0);

    // No: the typed value is dropped.
    tool->setItemText(CCoreAnalysisDlg::IdTop, "1011");
    ui_->answers = {kv::IdNo};
    const size_t shown = ui_->boxes.size();
    tool->clickButton(CCoreAnalysisDlg::IdNext);
    EXPECT_EQ(ui_->boxes.size(), shown + 1);
    EXPECT_EQ(db_->selectTexts("SELECT TOP_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE BOX_ID = 0")[0][0].toDouble(),
              1010.0);

    // Undo restores the section and the tool stays on it.
    doc()->OnUndo();
    Settle();
    EXPECT_EQ(Tool(), tool.data());
    EXPECT_EQ(db_->selectTexts("SELECT BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE BOX_ID = 1")[0][0].toDouble(),
              1030.0);
    EXPECT_EQ(tool->m_nSectionIndex, 1);
}

} // namespace

// "Toggle Magnify View" with the tool open: the log is laid out again without
// the magnify track and the tool stays open at its section, over the new
// view; after an edit, Delete Section leaves the core list usable again.
TEST_F(CoreShell, ToggleMagnifyKeepsTheToolAndDeleteSectionFreesTheCoreList) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCoreAnalysisView* photo = LayerOf<CCoreAnalysisView>(frame, 0);
    ASSERT_NE(photo, nullptr);
    DoubleClick(Pane(frame, 0), QPoint(10, photo->DepthToPixel(1025)));
    ASSERT_NE(Tool(), nullptr);
    ASSERT_EQ(Tool()->m_nSectionIndex, 1);
    const std::size_t panes = frame->GetSplitter()->paneCount();
    photo->OnCommand(251);
    Settle();
    EXPECT_EQ(std::size_t(frame->GetSplitter()->paneCount()), panes - 1) << "the magnify track is hidden";
    CCoreAnalysisDlg* tool = Tool();
    ASSERT_NE(tool, nullptr) << "the tool stays open";
    EXPECT_EQ(tool->m_nSectionIndex, 1);
    EXPECT_EQ(tool->m_pView, LayerOf<CCoreAnalysisView>(frame, 0));

    tool->setItemText(CCoreAnalysisDlg::IdBase, "1029");
    ASSERT_TRUE(tool->m_bDirty);
    ui_->answers = {kv::IdYes, kv::IdYes};
    ASSERT_TRUE(tool->DeleteSection());
    EXPECT_FALSE(tool->m_bDirty);
    EXPECT_TRUE(tool->item(CCoreAnalysisDlg::IdCoreList)->isEnabled());
    EXPECT_FALSE(tool->item(CCoreAnalysisDlg::IdUpdate)->isEnabled());
}

// Update starts from the cores as stored now: a colleague's change to the
// other sleeve since the tool opened is kept and counted in the recovery;
// Delete Section takes nothing when a typed depth is not a number.
TEST_F(CoreShell, UpdateReadsTheStoredCoresAndDeleteSectionReadsTheFieldsFirst) {
    CSplitFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    Settle();
    CCoreAnalysisView* photo = LayerOf<CCoreAnalysisView>(frame, 0);
    ASSERT_NE(photo, nullptr);
    DoubleClick(Pane(frame, 0), QPoint(10, photo->DepthToPixel(1015)));
    CCoreAnalysisDlg* tool = Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->m_nSectionIndex, 0);
    // The colleague shortens the lower sleeve to 1027.
    db_->execute("UPDATE KV_CORE_ANALYSIS_SECTIONS SET BASE_DEPTH = 1027 WHERE CORE_ANALYSIS_ID = 'C1' AND BOX_ID = 1");
    db_->execute("UPDATE KV_CORE_ANALYSIS SET RECOVERED = 17 WHERE ID = 'C1'");
    tool->setItemText(CCoreAnalysisDlg::IdBase, "1019");
    ASSERT_TRUE(tool->UpdateSection());
    auto sections = db_->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS "
                                     "WHERE CORE_ANALYSIS_ID = 'C1' ORDER BY TOP_DEPTH");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_DOUBLE_EQ(sections[0].value(1).toDouble(), 1019);
    EXPECT_DOUBLE_EQ(sections[1].value(1).toDouble(), 1027);
    auto recovered = db_->selectTexts("SELECT RECOVERED FROM KV_CORE_ANALYSIS WHERE ID = 'C1'");
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_DOUBLE_EQ(recovered[0].value(0).toDouble(), 9 + 7);

    tool->setItemText(CCoreAnalysisDlg::IdTop, "ten");
    ui_->answers = {kv::IdYes, kv::IdYes};
    EXPECT_FALSE(tool->DeleteSection());
    EXPECT_EQ(db_->selectTexts("SELECT BOX_ID FROM KV_CORE_ANALYSIS_SECTIONS WHERE CORE_ANALYSIS_ID = 'C1'").size(), 2u);
}
