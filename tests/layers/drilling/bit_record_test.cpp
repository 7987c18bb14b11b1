// The bit record layer: label texts, where labels and marks land, hidden and
// case-sensitive alignment codes, menu alignments, dragging with the sheet
// open on the layer's own well.
#include "layers/drilling/bit_record_view.h"
#include "layers/drilling/drilling_fixture.h"

#include "data/welldata_buffers.h"

#include <QWidget>

namespace {

class BitLayer : public kvtest::DrillingLog {
protected:
    void bit(const QString& uwi, const QString& no, const QVariant& in, const QVariant& out, const QString& inAlign,
             const QString& outAlign, const QString& more = {}) {
        exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, IN_ALIGNMENT, OUT_ALIGNMENT) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {uwi, no, in, out, inAlign.isEmpty() ? QVariant() : QVariant(inAlign),
              outAlign.isEmpty() ? QVariant() : QVariant(outAlign)});
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE KV_BIT_RECORD SET ") + more + QStringLiteral(" WHERE UWI = ? AND BIT_NO = ?"),
                 {uwi, no});
    }
    CBitRecordView* view() { return layer<CBitRecordView>(); }
    CBitRecordData* row(int i) { return static_cast<CBitRecordData*>(view()->Buffer()->GetAt(i)); }
};

TEST_F(BitLayer, LabelTexts) {
    CBitRecordData r;
    r.m_strBitNo = QStringLiteral("7");
    EXPECT_EQ(CBitRecordView::InText(r), QStringLiteral("NB#7"));
    r.m_strMake = QStringLiteral("HTC");
    r.m_strBitType = QStringLiteral("R1");
    EXPECT_EQ(CBitRecordView::InText(r), QStringLiteral("NB#7 HTC R1"));
    r.m_strTbgTeeth = QStringLiteral("2");
    r.m_strTbgBearing = QStringLiteral("3");
    r.m_strTbgGage.SetText(QStringLiteral("0"));
    r.m_strRotatingHours.SetText(QStringLiteral("12"));
    QStringList out = CBitRecordView::OutLines(r);
    EXPECT_EQ(out[0], QStringLiteral("Bit#7 HTC R1"));
    EXPECT_EQ(out[1], QStringLiteral(" / 12 hrs")); // no depth in: no drilled length
    EXPECT_EQ(out[2], QStringLiteral("Cond 2-3-I"));
    r.m_strTbgGage.SetText(QStringLiteral("1.500"));
    EXPECT_EQ(CBitRecordView::OutLines(r)[2], QStringLiteral("Cond 2-3-1.5"));
    r.m_strIadcInnerRows = QStringLiteral("1");
    r.m_strIadcOuterRows = QStringLiteral("2");
    r.m_strIadcMajorDullChar = QStringLiteral("WT");
    r.m_strIadcLocation = QStringLiteral("A");
    r.m_strIadcShowConeNo = QStringLiteral("E");
    r.m_strIadcSealedBearing = QStringLiteral("X");
    r.m_strIadcOtherDullChar = QStringLiteral("NO");
    r.m_strIadcPulledReason1 = QStringLiteral("TD");
    out = CBitRecordView::OutLines(r);
    EXPECT_EQ(out[2], QStringLiteral("Cond 1-2-WT-A-"));
    EXPECT_EQ(out[3], QStringLiteral("E-X-I-NO-TD"));
    r.m_strIadcPulledReason2 = QStringLiteral("PR");
    EXPECT_EQ(CBitRecordView::OutLines(r)[3], QStringLiteral("E-X-I-NO-TD-PR"));
    // The bearing grade typed: a sealed bearing's letter, though the
    // non-sealed box holds 0; else the non-sealed grade.
    r.m_strIadcShowConeNo = QStringLiteral("1");
    r.m_strIadcNonsealedBearing = QStringLiteral("0");
    r.m_strIadcSealedBearing = QStringLiteral("E");
    EXPECT_EQ(CBitRecordView::OutLines(r)[3], QStringLiteral("1-E-I-NO-TD-PR"));
    r.m_strIadcNonsealedBearing = QStringLiteral("3");
    r.m_strIadcSealedBearing.clear();
    EXPECT_EQ(CBitRecordView::OutLines(r)[3], QStringLiteral("1-3-I-NO-TD-PR"));
}

TEST_F(BitLayer, LabelsAndMarksAtTheirPixels) {
    bit(QStringLiteral("W1"), QStringLiteral("1"), 1010, 1050, QStringLiteral("l"), QStringLiteral("r"));
    bit(QStringLiteral("W1"), QStringLiteral("2"), 1060, QVariant(), QStringLiteral("c"), QStringLiteral("r"));
    bit(QStringLiteral("W1"), QStringLiteral("3"), 1070, 1080, QStringLiteral("D"), QString());
    bit(QStringLiteral("W1"), QStringLiteral("4"), 1085, 1090, QStringLiteral("d"), QStringLiteral("L"));
    addLayer(8);
    makePane(300, 1200);
    const QImage img = render();
    const kv::Rect in1 = row(0)->m_rcInLabel, out1 = row(0)->m_rcOutLabel;
    // In: starts at the left edge (a twenty-fourth of an inch in, clear of
    // the track's border line), one line below the depth (its box from the depth down).
    EXPECT_EQ(in1.left, 4);
    EXPECT_NEAR(in1.top, depthRow(1010), 1);
    // Out: lines ending at the right edge above the depth; the empty fourth line's
    // box is widened by a line height to the right and down.
    EXPECT_LT(out1.left, 290);
    EXPECT_GT(out1.right, 299);
    EXPECT_LT(out1.top, depthRow(1050) - 40);
    EXPECT_GT(out1.bottom, depthRow(1050));
    EXPECT_LT(out1.bottom, depthRow(1050) + 30);
    EXPECT_NEAR((row(1)->m_rcInLabel.left + row(1)->m_rcInLabel.right) / 2.0, 150, 1);
    EXPECT_TRUE(row(1)->m_rcOutLabel.isEmpty()); // no depth out
    EXPECT_TRUE(row(2)->m_rcInLabel.isEmpty());
    EXPECT_TRUE(row(2)->m_rcOutLabel.isEmpty());
    EXPECT_TRUE(row(3)->m_rcInLabel.isEmpty()); // "d" hides too
    EXPECT_GT(row(3)->m_rcOutLabel.left, 200); // "L" is not "l": the high edge
    // The mark: two black squares at the right edge, above and below the depth.
    EXPECT_TRUE(dark(img, 297, depthRow(1010) - 2));
    EXPECT_TRUE(dark(img, 290, depthRow(1010) + 2));
    EXPECT_FALSE(dark(img, 297, depthRow(1010) + 2));
}

TEST_F(BitLayer, MenuAlignmentsChangeTheNamedLabelOfTheLayersWell) {
    bit(QStringLiteral("W2"), QStringLiteral("1"), 1010, 1050, QStringLiteral("l"), QStringLiteral("r"),
        QStringLiteral("POSX_IN = 1.5"));
    bit(QStringLiteral("W1"), QStringLiteral("1"), 1010, 1050, QStringLiteral("l"), QStringLiteral("r"));
    addLayer(8, QStringLiteral("UWI = 'W2'"));
    makePane(300, 1200);
    render();
    const kv::Rect out = row(0)->m_rcOutLabel;
    // A right click on the out label, then an IN command: the in label changes.
    view()->ShowContextMenu(0, out.right - 2, out.bottom - 2);
    ASSERT_GE(view()->m_lastMenu.size(), 2u);
    EXPECT_EQ(view()->m_lastMenu[0].text, QStringLiteral("IN Alignment"));
    view()->OnCommand(213);
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, IN_ALIGNMENT, POSX_IN, OUT_ALIGNMENT FROM KV_BIT_RECORD ORDER BY UWI")),
              (std::vector<QStringList>{{"W1", "l", "", "r"}, {"W2", "c", "0", "r"}}));
    // A click beside every label does nothing.
    view()->ShowContextMenu(0, 150, depthRow(1095));
    EXPECT_FALSE(view()->SaveAlignment(QStringLiteral("r"), false));
}

TEST_F(BitLayer, DraggedLabelsAlignByThirdsAndWriteTheLayersWell) {
    bit(QStringLiteral("W2"), QStringLiteral("1"), 1010, 1050, QStringLiteral("l"), QStringLiteral("r"));
    addLayer(8, QStringLiteral("UWI = 'W2'"));
    makePane(300, 1200);
    render();
    QImage probe = kv::makeImage(1, 1, 96);
    kv::DC dc(&probe);
    const auto l = view()->ComputeDrag(kv::Rect(10, depthRow(1020), 80, depthRow(1022)), false, &dc);
    EXPECT_EQ(l.code, QStringLiteral("l"));
    EXPECT_DOUBLE_EQ(l.displayDepth, 1020);
    EXPECT_NEAR(l.position, 10 / 96.0, 1e-9);
    const auto c = view()->ComputeDrag(kv::Rect(110, 400, 190, 440), true, &dc);
    EXPECT_EQ(c.code, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(c.displayDepth, 1000 + (440 - 96) / 10.0);
    EXPECT_EQ(view()->ComputeDrag(kv::Rect(250, 400, 290, 440), true, &dc).code, QStringLiteral("r"));
    // Without the sheet open a Ctrl-press is not taken.
    EXPECT_FALSE(view()->OnLayerLButtonDown(0x8, 5, depthRow(1011)));
    EXPECT_TRUE(view()->SaveLabelPosition(0, c, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT OUT_DISPLAY_DEPTH, OUT_ALIGNMENT FROM KV_BIT_RECORD")),
              (std::vector<QStringList>{{kv::numberText(c.displayDepth), "c"}}));
    // A failed write is shown and the cache goes back to the stored row.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_BIT_RECORD"), QStringLiteral("UPDATE"));
    EXPECT_FALSE(view()->SaveLabelPosition(0, l, false));
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("forced failure")));
    EXPECT_TRUE(row(0)->m_strPosXIn.IsNull());
}

} // namespace
