// Horizontal logs: depth runs to the right below a one-inch header on the
// left, so depth d lies on pixel column dpi + 10 (d - 1000).
#include "layers/welldata/formation_view.h"
#include "layers/welldata/mdt_view.h"
#include "layers/welldata/welldata_fixture.h"

#include "data/welldata_buffers.h"

namespace {

using kvtest::WellDataLog;

// Runs the well data layers with the document switched to a horizontal log, where depth becomes
// the x axis and the layer's scale runs along y. Each test stores its rows, adds layers with
// addLayer, builds a pane with makePane and renders it at 96 and 300 dpi. It then checks single
// pixels or the positions that the views recorded while drawing.
class HorizontalLog : public WellDataLog {
protected:
    // The base SetUp runs first because the flag is set on the document it provides.
    void SetUp() override {
        WellDataLog::SetUp();
        doc->m_isVertical = false;
    }
    // The mapping is the one row() uses for vertical logs: depth 1050 gives 596 at 96 dpi and 800
    // at 300 dpi, here read as x.
    int col(double depth, int dpi = 96) const { return row(depth, dpi); }
};

TEST_F(HorizontalLog, CoresTestsAndRangesAlongTheDepthAxis) {
    // Recovering 10 of the 20 units fills 1010 to 1020, so the probe at 1012 lies in the fill.
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT, FILL_RGB) "
                        "VALUES ('W1', '1', 1010, 1030, 10, 255)"));
    exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES ('W1', 'G', 1040, 1060, 50)"));
    struct Case {
        double type;
        QString settings;
        double depth;
        int inkY, blankY;
    };
    // A blankY of -1 skips the blank check. In the second case the value 50 covers half of the
    // 100-pixel height, and since the scale starts at the bottom, y = 75 is inked and y = 25 is
    // blank.
    const Case cases[] = {
        {21, QString(), 1012, 10, -1}, // clear of the centred label
        {71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"),
         1050, 75, 25},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(c.type, c.settings);
        makePane(1200, 100);
        for (int dpi : {96, 300}) {
            const QImage img = render(dpi);
            // FILL_RGB 255 carries red in its low byte, so the core's fill shows as pure red,
            // which is accepted beside dark ink.
            EXPECT_TRUE(dark(img, col(c.depth, dpi), c.inkY) || img.pixel(col(c.depth, dpi), c.inkY) == qRgb(255, 0, 0))
                << c.type << " " << dpi;
            if (c.blankY >= 0)
                EXPECT_FALSE(dark(img, col(c.depth, dpi), c.blankY)) << c.type << " " << dpi;
        }
    }
}

TEST_F(HorizontalLog, MdtSymbolBeforeItsDepthAndLabelsByAlignment) {
    exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y')"));
    exec(QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, 1050)"));
    exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT) VALUES "
                        "('W1', 1, 'Low', 1020, 'l'), ('W1', 2, 'High', 1060, 't')"));
    addLayer(66, QStringLiteral("MDT_RUN_NO = 1"));
    addLayer(23, QStringLiteral("SEQ_NO = 2"), QStringLiteral("L2"));
    makePane(1200, 200);
    auto* mdt = dynamic_cast<CMDTView*>(pane->m_layers[0].get());
    auto* tops = dynamic_cast<CFormationView*>(pane->m_layers[1].get());
    ASSERT_TRUE(mdt && tops);
    for (int dpi : {96, 300}) {
        // The image is not needed: drawing fills m_symbolCentres and the label rectangles. The
        // count stays at 1 on the second pass, so a render starts the list afresh.
        render(dpi);
        ASSERT_EQ(mdt->m_symbolCentres.size(), 1u);
        // The quarter-inch offset goes against the depth axis, here to the left: 596 - 24 = 572 at
        // 96 dpi. The y of 100 is half the pane's height.
        EXPECT_EQ(mdt->m_symbolCentres[0], QPoint(col(1050, dpi) - dpi / 4, 100)) << dpi;
        const kv::Rect low = tops->Buffer()->RowAt(0)->m_rcLabel;
        const kv::Rect high = tops->Buffer()->RowAt(1)->m_rcLabel;
        EXPECT_EQ(low.left, col(1020, dpi)) << dpi;
        EXPECT_EQ(high.left, col(1060, dpi)) << dpi;
        EXPECT_GT(low.top, high.top) << dpi; // "l" (bottom) sits lower than "t" (top)
    }
}

} // namespace
