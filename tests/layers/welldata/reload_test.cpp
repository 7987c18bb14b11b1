// Paints of the ranged-data, MDT and visual-range layers read their table
// again only when the window leaves the rows held or the table was written
// by one of the program's writers; a write made through them shows at once.
#include "welldata_fixture.h"

#include "common/table_serials.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/mdt_view.h"
#include "layers/welldata/range_data_list.h"
#include "layers/welldata/range_data_view.h"
#include "layers/welldata/visual_range_view.h"
#include "layers/welldata/welldata_forms.h"

namespace {

class WellDataReloads : public kvtest::WellDataLog {};

TEST_F(WellDataReloads, RangedRowsReloadOnWindowMovesAndWritesOnly) {
    exec(QStringLiteral(
        "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES ('W1', 'G', "
        "1010, 1020, 50)"));
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, "
                                "X_GRID_RIGHT_SCALE = 100"));
    makePane(100, 1200);
    auto* view = layer<CRangeDataView>();
    ASSERT_NE(view, nullptr);
    render();
    const int loaded = view->Buffer()->m_nLoadSerial;
    render();
    EXPECT_EQ(view->Buffer()->m_nLoadSerial, loaded); // same window, nothing written
    // The list writes the table: the next paint shows the new interval.
    CRangeDataList list(&tdb.db(), 1, QStringLiteral("W1"), QStringLiteral("G"));
    list.Refill();
    ASSERT_TRUE(list.Add(1040, 1050, 50));
    const QImage img = render();
    EXPECT_GT(view->Buffer()->m_nLoadSerial, loaded);
    EXPECT_TRUE(dark(img, 25, row(1045)));
    // A window far below the rows held reads them again.
    const int before = view->Buffer()->m_nLoadSerial;
    doc->m_topDepth = 3000;
    doc->m_bottomDepth = 3100;
    render();
    EXPECT_GT(view->Buffer()->m_nLoadSerial, before);
}

TEST_F(WellDataReloads, PointAndRangeFormsMarkTheirTables) {
    exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y')"));
    exec(QStringLiteral(
        "INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, 1020)"));
    addLayer(66, QStringLiteral("MDT_RUN_NO = 1"));
    makePane();
    auto* view = layer<CMDTView>();
    ASSERT_NE(view, nullptr);
    render();
    EXPECT_EQ(view->m_symbolCentres.size(), 1u);
    const int mdt = kv::TableWriteSerial(QStringLiteral("KV_MDT"));
    const int visual = kv::TableWriteSerial(QStringLiteral("KV_VISUAL_RANGE"));
    {
        CMDTDataDlg points(doc.get(), &tdb.db(), QStringLiteral("W1"));
        points.m_runNo = CNumberText(QStringLiteral("1"));
        points.show();
        points.clickButton(CRecordProtocol::ID_RECORD_ADD);
        points.setItemText(CMDTDataDlg::IdSeqNo, QStringLiteral("2"));
        points.setItemText(CMDTDataDlg::IdMd, QStringLiteral("1060"));
        points.clickButton(CRecordProtocol::ID_FILE_SAVE);
    }
    EXPECT_GT(kv::TableWriteSerial(QStringLiteral("KV_MDT")), mdt);
    render();
    EXPECT_EQ(view->m_symbolCentres.size(), 2u);
    {
        CVisualRangeDlg ranges(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("V"));
        ranges.show();
        ranges.setItemText(CVisualRangeDlg::IdTop, QStringLiteral("1010"));
        ranges.setItemText(CVisualRangeDlg::IdBase, QStringLiteral("1020"));
        ranges.clickButton(CRecordProtocol::ID_FILE_SAVE);
    }
    EXPECT_GT(kv::TableWriteSerial(QStringLiteral("KV_VISUAL_RANGE")), visual);
}

} // namespace
