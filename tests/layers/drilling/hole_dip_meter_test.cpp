// The hole dip meter layer: the same records as the dip meter layer drawn by
// the hole's deviation and azimuth, every symbol whole.
#include "layers/drilling/drilling_fixture.h"

#include "layers/drilling/hole_dip_meter_view.h"

namespace {

class HoleDipMeter : public kvtest::DrillingLog {};

TEST_F(HoleDipMeter, DrawsDeviationWithWholeSymbolsWhereTheDipLayerShowsTheDip) {
    // Low quality: the dip layer shrinks or part-fills its head, the hole layer does not.
    exec(QStringLiteral(
        "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM, QUAL, DEVI, HAZI) VALUES "
        "('W1', 'g1', 1020, 5, 90, 0.1, 40, 270)"));
    // Quality shown by size in the dip layer.
    exec(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, "
                        "REF_ID, TXT1, TXT2) VALUES "
                        "('LOG A', 'C1', 'T1', 'L1', 'g1', 'n', 'y')"));
    struct Drawn {
        QPoint centre;
        int radius;
    };
    const auto paint = [&](double type, int dpi) {
        pane.reset();
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(type, QStringLiteral("DIP_ID = 'g1'"));
        makePane(200, 600);
        render(dpi);
        auto* view = dynamic_cast<CDipMeterView*>(pane->m_layers.front().get());
        EXPECT_NE(view, nullptr);
        return view && view->m_heads.size() == 1
                   ? Drawn{view->m_heads[0].centre, view->m_heads[0].radius}
                   : Drawn{QPoint(-1, -1), -1};
    };
    for (int dpi : {96, 300}) {
        const Drawn dip = paint(63, dpi);
        const Drawn hole = paint(64, dpi);
        EXPECT_NE(dynamic_cast<CHoleDipMeterView*>(pane->m_layers.front().get()), nullptr);
        const int s = dpi / 96;
        EXPECT_EQ(hole.radius, 8 * s) << dpi;
        EXPECT_EQ(dip.radius, s) << dpi; // 10 percent of the reference: a tenth
        // Same depth row, another place across: 40 degrees of deviation against 5 of dip.
        EXPECT_EQ(hole.centre.y(), dip.centre.y()) << dpi;
        EXPECT_GT(hole.centre.x(), dip.centre.x()) << dpi;
    }
}

} // namespace
