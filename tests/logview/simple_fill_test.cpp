// The plain fill layer and its interval dialog, and the empty template layer,
// through their own interfaces (no layer type of the program makes them).
#include "log_fixture.h"
#include "data/buffer.h"
#include "logview/child_layer_template.h"
#include "logview/simple_fill.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

namespace {

struct Interval : CBufferDataObject {
    double top = 0, base = 0;
};
class IntervalBuffer : public CBuffer {
public:
    // Rows go in before the first: add them from the deepest up.
    void AddAbove(double top, double base) {
        auto* row = new Interval;
        row->top = top;
        row->base = base;
        InsertAt(0, row);
    }
    double GetRowDepth(const CRowArray& rows, int i) const override { return static_cast<Interval*>(rows[i])->top; }
    double GetRowBaseDepth(const CRowArray& rows, int i) const override {
        return static_cast<Interval*>(rows[i])->base;
    }
};

class SimpleFill : public ::testing::Test {
protected:
    void SetUp() override {
        log.addTrack(QStringLiteral("T"), QStringLiteral("A"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
        pane = log.makePane(QStringLiteral("T"), 100, 600);
        row.m_ID = QStringLiteral("FILL");
    }
    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
    std::unique_ptr<CPaneView> pane;
    CLogLayerSet row;
};

} // namespace

TEST_F(SimpleFill, ViewHooks) {
    CSimpleFillView view(pane.get(), log.doc.get(), row);
    EXPECT_TRUE(view.m_bMenuEnabled);
    EXPECT_FALSE(view.IsEditToolActive());
    // A value only in edit-tool state 23.
    EXPECT_EQ(view.GetValueAt(50), 0.0);
    log.doc->m_editToolState = 23;
    EXPECT_DOUBLE_EQ(view.GetValueAt(50), view.PixelToScaleValue(50));
    log.doc->m_editToolState = 0;
    // The release ends the drag feedback.
    log.doc->m_dragFeedback = true;
    view.m_bTracking = true;
    view.m_bmpSaved = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(view.OnLayerLButtonUp(0, 10, 10));
    EXPECT_FALSE(log.doc->m_dragFeedback);
    EXPECT_FALSE(view.m_bTracking);
    EXPECT_TRUE(view.m_bmpSaved.isNull());
    // The sizing cursor within 4 pixels of the tool rectangle's top or base.
    pane->SetSelectionRect(kv::Rect(10, 200, 90, 300));
    const struct {
        int y;
        Qt::CursorShape shape;
    } cases[] = {{196, Qt::SizeVerCursor}, {204, Qt::SizeVerCursor}, {205, Qt::ArrowCursor},
                 {250, Qt::ArrowCursor},   {303, Qt::SizeVerCursor}, {305, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        EXPECT_EQ(view.SetToolCursor(50, c.y), c.shape) << c.y;
        EXPECT_EQ(pane->cursor().shape(), c.shape) << c.y;
    }
}

TEST(SimpleFillDialog, FindsTheIntervalHoldingADepthAndAppliesTheOffset) {
    IntervalBuffer rows;
    rows.AddAbove(120, 130.5);
    rows.AddAbove(100, 110);
    ASSERT_EQ(rows.GetCount(), 2);
    CSimpleFillDialog dlg;
    dlg.m_pBuffer = &rows;
    EXPECT_TRUE(dlg.SelectIntervalAt(125));
    EXPECT_EQ(dlg.m_top.GetText(), QStringLiteral("120.00"));
    EXPECT_EQ(dlg.m_base.GetText(), QStringLiteral("130.50"));
    EXPECT_TRUE(dlg.SelectIntervalAt(100));
    EXPECT_EQ(dlg.m_top.GetValue(-1), 100);
    // In a gap, above every row or with no rows: nothing changes.
    for (double d : {115.0, 90.0, 131.0})
        EXPECT_FALSE(dlg.SelectIntervalAt(d)) << d;
    EXPECT_EQ(dlg.m_base.GetValue(-1), 110);
    CSimpleFillDialog empty;
    EXPECT_FALSE(empty.SelectIntervalAt(5));
    EXPECT_TRUE(empty.m_top.GetText().isEmpty());
    dlg.m_value1.SetValue(7.5);
    dlg.ApplyOffset(2.25);
    EXPECT_DOUBLE_EQ(dlg.m_value2.GetValue(0), 9.75);
}

// The template layer draws nothing and leaves commands to the base.
TEST_F(SimpleFill, TemplateLayerDrawsNothing) {
    auto* tmpl = new CChildLayerTMPLTView(pane.get(), log.doc.get(), row);
    pane->m_layers.clear();
    pane->m_layers.emplace_back(tmpl);
    pane->m_pActiveLayer = tmpl;
    const QImage img = log.render(*pane);
    int dark = 0;
    for (int y = 150; y < 600; ++y)
        for (int x = 2; x < 98; ++x)
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_EQ(dark, 0);
    tmpl->OnLayerDoubleClick(1, 50, 300);
    EXPECT_FALSE(tmpl->OnCommand(999999));
    EXPECT_TRUE(ui->boxes.empty());
}
