// Editing a generic-category layer with the mouse while its fill entry is
// open: Ctrl + hover frames the fill under the pointer and arms its edges
// (sizing cursor), an armed edge moves alone, drags snap onto neighbouring
// edges, a bed-restricted drag outside every bed shows no marker and adds
// nothing, Shift + press draws the deletion band, and the Fills menu shows
// each fill type's sample.
#include "app/kelvane_doc.h"
#include "data/generic_write_back.h"
#include "fills_fixture.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/generic_data_dlg.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeft = 0x1, kShift = 0x4, kCtrl = 0x8;

class FillEditing : public ::testing::Test {
protected:
    explicit FillEditing(double type = 47) : f(type) {
        f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G1"));
        f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("GEOLOGIST"));
        f.fillType(QStringLiteral("G1"), QStringLiteral("A"), kv::RGB(200, 0, 0));
        f.fillType(QStringLiteral("G1"), QStringLiteral("B"), kv::RGB(0, 0, 200), QStringLiteral("HS_CROSS"));
    }
    // The pane drawn once (the layer learns its rectangle) and the fill entry open.
    void open(double at = 1005) {
        pane = f.pane(200, 800);
        view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
        ASSERT_TRUE(view && view->m_bHasData);
        f.render(*pane);
        f.log.doc->m_cursorDepth.SetValue(at);
        view->OnLayerDoubleClick(0, 50, f.y(at));
        ASSERT_TRUE(view->IsEditToolActive());
        view->m_pFillDlg->m_strFillId = QStringLiteral("B");
    }
    void drag(int flags, double from, std::initializer_list<double> through) {
        pane->OnLButtonDown(flags | kLeft, 50, f.y(from));
        for (double d : through)
            pane->OnMouseMove(flags | kLeft, 50, f.y(d));
    }
    void release(int flags, double at) { pane->OnLButtonUp(flags, 50, f.y(at)); }
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, FILL_ID FROM "
                                                          "KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH")))
            out << QStringLiteral("%1-%2:%3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(kv::fills::FillIdProper(r[2]));
        return out.join(QLatin1Char(' '));
    }
    Qt::CursorShape cursor() const { return pane->cursor().shape(); }

    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CGenericCategoryView* view = nullptr;
};

class BedRestrictedEditing : public FillEditing {
protected:
    BedRestrictedEditing() : FillEditing(49) {}
};

} // namespace

TEST_F(FillEditing, CtrlHoverFramesTheFillAndArmsItsEdges) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1010, 1020);
    open(1040);
    const kv::Rect layer = view->m_rcLayer;
    pane->OnMouseMove(kCtrl, 50, f.y(1015));
    ASSERT_TRUE(view->m_pFillDlg->m_bLoaded);
    const kv::Rect frame(layer.left, f.y(1010), layer.right, f.y(1020));
    EXPECT_EQ(pane->FrameOverlay(), frame);
    EXPECT_EQ(view->m_rcHighlight, frame);
    EXPECT_EQ(view->m_crHighlight, kv::RGB(200, 0, 0)) << "the fill's colour erases the frame";
    EXPECT_FALSE(view->m_bDraggingEdge);
    const QImage shown = pane->grab().toImage();
    EXPECT_EQ(kvtest::PixelColour(shown, 100, f.y(1010)), kv::RGB(0, 0, 255));
    EXPECT_EQ(kvtest::PixelColour(shown, 100, f.y(1020) - 1), kv::RGB(0, 0, 255));
    EXPECT_EQ(kvtest::PixelColour(shown, 100, f.y(1015)), kv::RGB(200, 0, 0));

    // Each edge band reaches 5 pixels either side, its last line excluded.
    struct {
        int y;
        int edge;
        Qt::CursorShape shape;
    } cases[] = {{f.y(1010) + 4, 1, Qt::SizeVerCursor},
                 {f.y(1020) - 5, 2, Qt::SizeVerCursor},
                 {f.y(1010) + 5, 0, Qt::ArrowCursor},
                 {f.y(1010) - 5, 1, Qt::SizeVerCursor}, // above the fill: the loaded fill stays while armed
                 {f.y(1020) + 4, 2, Qt::SizeVerCursor}};
    for (const auto& c : cases) {
        pane->setCursor(Qt::ArrowCursor);
        pane->OnMouseMove(kCtrl, 50, c.y);
        EXPECT_EQ(cursor(), c.shape) << c.y;
        EXPECT_EQ(view->m_bDraggingEdge, c.edge != 0) << c.y;
        EXPECT_EQ(view->m_pFillDlg->m_bTopChanged, c.edge == 1) << c.y;
        EXPECT_EQ(view->m_pFillDlg->m_bBaseChanged, c.edge == 2) << c.y;
    }
    // Releasing Ctrl takes the frame away and disarms the edge.
    pane->OnKeyUp(17, 1, 0);
    EXPECT_TRUE(pane->FrameOverlay().isEmpty());
    EXPECT_FALSE(view->m_bDraggingEdge);
    // A plain move shows the arrow again.
    pane->setCursor(Qt::SizeVerCursor);
    pane->OnMouseMove(0, 50, f.y(1015));
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(FillEditing, CtrlDragMovesTheArmedEdgeOnly) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1010, 1020);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1030, 1040);
    open(1060);
    const QString before = table();
    // The base edge, dragged down: the marker never rises above the fill's top.
    pane->OnMouseMove(kCtrl, 50, f.y(1020) - 2);
    ASSERT_TRUE(view->m_pFillDlg->m_bBaseChanged);
    drag(kCtrl, 1020, {1022, 1025});
    EXPECT_EQ(view->m_rcMarker.top, f.y(1020));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1025));
    release(kCtrl, 1025);
    const QString grown = QStringLiteral("1010-1025:A 1030-1040:A");
    EXPECT_EQ(table(), grown);
    // The top edge, dragged up: the marker runs from the drag end to the fill's base.
    pane->OnKeyUp(17, 1, 0);
    pane->OnMouseMove(0, 50, f.y(1015));
    pane->OnMouseMove(kCtrl, 50, f.y(1010) + 1);
    ASSERT_TRUE(view->m_pFillDlg->m_bTopChanged);
    drag(kCtrl, 1010, {1008, 1005});
    EXPECT_EQ(view->m_rcMarker.top, f.y(1005));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1025));
    release(kCtrl, 1005);
    const QString raised = QStringLiteral("1005-1025:A 1030-1040:A");
    EXPECT_EQ(table(), raised);
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), grown);
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), raised);
    // A Ctrl drag from the middle of a fill moves no edge, not even one armed before.
    pane->OnMouseMove(kCtrl, 50, f.y(1015));
    drag(kCtrl, 1015, {1017, 1019});
    release(kCtrl, 1019);
    EXPECT_EQ(table(), raised);
}

TEST_F(FillEditing, SnappedDragStartsAndEndsOnNeighbourEdges) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1020, 1030);
    open(1060);
    view->m_pFillDlg->m_bSnapToNearest = true;
    pane->OnMouseMove(0, 50, f.y(1050)); // the gesture starts afresh
    // A quarter inch of screen: 24 pixels, 2.4 units at ten pixels a unit.
    EXPECT_NEAR(view->SnapTolerance(), 2.4, 1e-6);
    drag(0, 1011, {1014, 1018});
    EXPECT_DOUBLE_EQ(kv::logview::docx::PressDepth(f.log.doc.get()), 1010);
    EXPECT_TRUE(view->m_bSnappedToBase && view->m_bSnappedToTop);
    EXPECT_EQ(view->m_rcMarker.top, f.y(1010));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1020));
    release(0, 1018);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A 1010-1020:B 1020-1030:A"));
    // While an edge is dragged the fill's own edges are no snap targets: its
    // base, dragged 2 units down, stays there instead of snapping back.
    pane->OnMouseMove(kCtrl, 50, f.y(1030) - 2);
    ASSERT_TRUE(view->m_pFillDlg->m_bBaseChanged);
    drag(kCtrl, 1030, {1031, 1032});
    release(kCtrl, 1032);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A 1010-1020:B 1020-1032:A"));
    pane->OnKeyUp(17, 1, 0);
    // Without snapping the drag keeps its own ends.
    view->m_pFillDlg->m_bSnapToNearest = false;
    view->m_pFillDlg->m_strFillId = QStringLiteral("B");
    pane->OnMouseMove(0, 50, f.y(1050));
    drag(0, 1041, {1044, 1048});
    release(0, 1048);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A 1010-1020:B 1020-1032:A 1041-1048:B"));
}

TEST_F(BedRestrictedEditing, DragOutsideEveryBedShowsNoMarkerAndAddsNothing) {
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.bed(1010, 1030, QStringLiteral("ls"));
    open(1005);
    drag(0, 1050, {1052, 1055});
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("No lithology @ 1055.00 - Bed restricted layer"));
    EXPECT_TRUE(view->m_rcMarker.isEmpty());
    release(0, 1055);
    EXPECT_EQ(table(), QString());
    // Inside a bed the marker stops at the bed's base.
    drag(0, 1012, {1020, 1045});
    EXPECT_EQ(view->m_rcMarker.top, f.y(1012));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1030));
    release(0, 1045);
    EXPECT_EQ(table(), QStringLiteral("1012-1030:B"));
}

// "Snap to nearest" on a bed-restricted layer: a drag's ends go to the edges
// of the fills held by the bed above and below, of any group.
TEST_F(BedRestrictedEditing, SnappedDragStartsAndEndsOnNeighbourFills) {
    f.bed(1000, 1030, QStringLiteral("ss"));
    f.fill(QStringLiteral("G1"), QStringLiteral("A"), 1000, 1010);
    f.fill(QStringLiteral("G2"), QStringLiteral("X"), 1020, 1030); // another group's fill counts too
    open(1015);
    view->m_pFillDlg->m_bSnapToNearest = true;
    pane->OnMouseMove(0, 50, f.y(1050));
    drag(0, 1011, {1014, 1018});
    EXPECT_TRUE(view->m_bSnappedToBase && view->m_bSnappedToTop);
    EXPECT_DOUBLE_EQ(kv::logview::docx::PressDepth(f.log.doc.get()), 1010);
    EXPECT_EQ(view->m_rcMarker.top, f.y(1010));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1020));
    release(0, 1018);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A 1010-1020:B 1020-1030:X"));
    // Drawing clears bit 25 of the document's pending-reload mask.
    f.log.doc->m_reloadFlags = (1 << 25) | 1;
    f.render(*pane);
    EXPECT_EQ(f.log.doc->m_reloadFlags, 1);
}

// The edge of a bed-restricted fill stays in the fill's own bed: dragged from
// the bed's base into the next bed it moves nowhere.
TEST_F(BedRestrictedEditing, DraggedEdgeStaysInTheFillsBed) {
    f.bed(1010, 1030, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("ls"));
    f.fill(QStringLiteral("G1"), QStringLiteral("A"), 1010, 1030);
    open(1050);
    pane->OnMouseMove(kCtrl, 50, f.y(1030) - 2);
    ASSERT_TRUE(view->m_pFillDlg->m_bBaseChanged);
    drag(kCtrl, 1030, {1033, 1035});
    EXPECT_TRUE(view->m_rcMarker.isEmpty()) << "no marker in the next bed";
    EXPECT_TRUE(f.ui->statusTexts.back().endsWith(QStringLiteral(" - Bed restricted layer")));
    release(kCtrl, 1035);
    EXPECT_EQ(table(), QStringLiteral("1010-1030:A"));
    // Inside its bed the edge moves as usual.
    pane->OnKeyUp(17, 1, 0);
    pane->OnMouseMove(0, 50, f.y(1020));
    pane->OnMouseMove(kCtrl, 50, f.y(1030) - 2);
    ASSERT_TRUE(view->m_pFillDlg->m_bBaseChanged);
    drag(kCtrl, 1030, {1027, 1025});
    release(kCtrl, 1025);
    EXPECT_EQ(table(), QStringLiteral("1010-1025:A"));
}

TEST_F(FillEditing, ShiftPressDrawsTheBandAndNeverSelects) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1020, 1030);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1040, 1050);
    open(1060);
    view->m_pFillDlg->SelectFillAt(1045);
    pane->OnLButtonDown(kShift | kLeft, 20, f.y(1005));
    ASSERT_EQ(pane->ActiveTracker(), &view->m_tracker);
    EXPECT_EQ(view->m_pFillDlg->m_nSelected, 2) << "the press loads nothing";
    f.ui->answers = {kv::IdYes};
    pane->ActiveTracker()->OnMouseMove(80, f.y(1025));
    pane->ActiveTracker()->OnButtonUp(80, f.y(1025));
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Delete these Generic Fills?"));
    EXPECT_EQ(table(), QStringLiteral("1040-1050:A"));
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    EXPECT_TRUE(view->m_tracker.m_rect.isEmpty());
}

TEST_F(FillEditing, FillsMenuShowsEachFillTypesSample) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    open(1005);
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    const auto fills = std::find_if(menu.begin(), menu.end(), [](const LayerMenuItem& m) { return m.text == "Fills"; });
    ASSERT_NE(fills, menu.end());
    ASSERT_EQ(fills->children.size(), 2u);
    const LayerMenuItem& a = fills->children[0];
    const LayerMenuItem& b = fills->children[1];
    EXPECT_EQ(a.id, 230);
    EXPECT_EQ(b.id, 231);
    ASSERT_FALSE(a.picture.isNull());
    EXPECT_EQ(a.picture.height(), 20);
    EXPECT_GT(a.picture.width(), 100) << "the swatch and the fill ID beside it";
    EXPECT_EQ(kvtest::PixelColour(a.picture, 50, 10), kv::RGB(200, 0, 0));
    // The hatched type: its foreground lines and its background both show.
    int fg = 0, bg = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y) {
            const kv::ColorRef c = kvtest::PixelColour(b.picture, x, y);
            fg += c == kv::kBlack;
            bg += c == kv::RGB(0, 0, 200);
        }
    EXPECT_GT(fg, 100);
    EXPECT_GT(bg, 500);
    // The text area beside the swatch holds the fill ID.
    EXPECT_GT(kvtest::DarkIn(a.picture, 100, 0, a.picture.width(), 20), 5);
}
