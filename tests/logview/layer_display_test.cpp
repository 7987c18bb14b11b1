// The display buffer every layer holds: nothing is read until the layer
// reloads it; a reload reads the rows of the layer's ID and DIP_ID in the log
// again and keeps the row of the layer's own track.
#include "app/well_cache.h"
#include "data/display_buffers.h"
#include "logview/layer_view.h"
#include "support/layer_log.h"

#include <gtest/gtest.h>

namespace {

class LayerDisplay : public kvtest::LayerLog {};

TEST_F(LayerDisplay, AReloadReadsTheLayersOwnRowAgain) {
    addLayer(4, QStringLiteral("DIP_ID = 'g1'"));
    makePane();
    render();
    CLayerView* view = pane->m_layers.front().get();
    EXPECT_EQ(view->m_displayBuffer->m_nLoadSerial, 0);
    EXPECT_EQ(view->m_pDisplayRow, nullptr);

    // The layer's row in its track, a row of the same layer ID in another
    // track, and one of another group.
    exec(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, REF_ID, TXT1) VALUES "
                        "('LOG A', 'C1', 'T2', 'L1', 'g1', 'other track'), ('LOG A', 'C1', 'T1', 'L1', 'g1', 'own'), "
                        "('LOG A', 'C1', 'T1', 'L1', 'g2', 'other group')"));
    CWellCache* cache = doc->GetWellCache(QString());
    view->m_strCachedText = QStringLiteral("stale");
    EXPECT_EQ(view->ReloadLayerBuffer(cache), 2);
    EXPECT_TRUE(view->m_strCachedText.isEmpty());
    ASSERT_NE(view->m_pDisplayRow, nullptr);
    EXPECT_EQ(view->m_pDisplayRow->m_strTxt1, QStringLiteral("own"));

    // Another user's change shows after the next reload.
    exec(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET TXT1 = 'changed' WHERE TRACK_ID = 'T1' AND REF_ID = 'g1'"));
    view->ReloadLayerBuffer(cache);
    ASSERT_NE(view->m_pDisplayRow, nullptr);
    EXPECT_EQ(view->m_pDisplayRow->m_strTxt1, QStringLiteral("changed"));

    // Without a well cache nothing is read and no row is kept.
    EXPECT_EQ(view->ReloadLayerBuffer(nullptr), 0);
    EXPECT_EQ(view->m_pDisplayRow, nullptr);
}

} // namespace
