// The multi-array group dialog driven headless: list order and renumbering,
// the group and its curve rows written in one transaction (an error rolls
// back and keeps the dialog open), a changed unit stored, and the group
// deleted with its curve rows.
#include "derived_fixture.h"

#include "layers/curve_derived/multi_array_dialogs.h"
#include "layers/curve_derived/multi_array_view.h"

#include <QSlider>

#include <gtest/gtest.h>

using kvtest::DerivedFixture;

namespace {

// Every curve gets the same scale row, 10 to 90, so a scale taken over from any of them can be
// recognised.
void SeedCurves(DerivedFixture& f) {
    for (const char* c : {"A", "B", "C"}) {
        f.addCurve(QString::fromLatin1(c), DerivedFixture::samples({{1000, 1}, {1001, 2}}));
        f.addScale(QString::fromLatin1(c), 0, 10, 90);
    }
}

// The fields have to be set before show(), since the curve list and the stored group are already
// loaded when it returns.
void Open(CMultiArrayChannelDlg& dlg, DerivedFixture& f, const QString& group) {
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strScaleType = QStringLiteral("Linear");
    dlg.m_strGroupId = group;
    dlg.show();
}

// Sorted by curve and not by SEQ, so the result does not depend on the marking order.
std::vector<QStringList> CurveRows(DerivedFixture& f, const QString& group) {
    return f.tdb->selectTexts(
        QStringLiteral("SELECT CURVE_ID, SEQ FROM KV_MULTICURVE_ARRAY WHERE GROUP_ID = ? "
                       "ORDER BY CURVE_ID"),
        {group});
}

} // namespace

TEST(MultiArrayGroupDialog, OrderNumbersAndScaleFromTheFirstCurve) {
    DerivedFixture f;
    SeedCurves(f);
    CMultiArrayChannelDlg dlg;
    Open(dlg, f, QStringLiteral("G"));
    // The list runs from C to A, so row 0 is C, row 1 is B and row 2 is A. The row numbers in the
    // clicks below depend on this.
    ASSERT_EQ(dlg.m_curves, (std::vector<QString>{"C", "B", "A"}));
    EXPECT_EQ(dlg.subItemText(CMultiArrayChannelDlg::IdList, 0, 1), QStringLiteral("** not set**"));
    EXPECT_EQ(dlg.checkState(CMultiArrayChannelDlg::IdLogScale), 0); // a new group starts linear
    dlg.OnClickList(1);                                              // B
    dlg.OnClickList(2);                                              // A
    dlg.OnClickList(0);                                              // C
    // m_orders is indexed by list row and holds the click order: B was first, A second and C
    // third, which reads 3, 1, 2 from row C down.
    EXPECT_EQ(dlg.m_orders, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(dlg.m_ntLeft.GetValue(0), 10); // from B's first scale row
    EXPECT_EQ(dlg.m_ntRight.GetValue(0), 90);
    dlg.OnClickList(1); // unmark B
    // Unmarking sets B to 0 and closes the hole it leaves: A goes from 2 to 1 and C from 3 to 2.
    // The numbers stay 1 to n without gaps.
    EXPECT_EQ(dlg.m_orders, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(dlg.subItemText(CMultiArrayChannelDlg::IdList, 1, 1),
              QStringLiteral("** not set **"));
    dlg.OnClickList(1);
    // A curve marked again joins at the end and does not get its old number 1 back.
    EXPECT_EQ(dlg.m_orders[1], 3);
}

TEST(MultiArrayGroupDialog, SaveIsOneTransactionAndDeleteTakesTheCurveRows) {
    DerivedFixture f;
    SeedCurves(f);
    {
        CMultiArrayChannelDlg dlg;
        Open(dlg, f, QStringLiteral("G"));
        // Marks C as 1 and A as 2 and leaves B out, which the reopened dialog has to show again
        // further down.
        dlg.OnClickList(0);
        dlg.OnClickList(2);
        // Marking C has already filled in its scale, so both ends are overwritten to reach the
        // refused case of 0 and 0.
        dlg.setItemText(CMultiArrayChannelDlg::IdLeft, QStringLiteral("0"));
        dlg.setItemText(CMultiArrayChannelDlg::IdRight, QStringLiteral("0"));
        dlg.setItemText(CMultiArrayChannelDlg::IdUnits, QStringLiteral("%"));
        dlg.clickButton(kv::IdOk);
        ASSERT_FALSE(f.ui->boxes.empty());
        EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Scales are both zero (0)"));
        // A refused scale leaves the dialog open with its entries, so correcting the right end
        // alone is enough for the next OK.
        EXPECT_TRUE(dlg.isVisible());
        dlg.setItemText(CMultiArrayChannelDlg::IdRight, QStringLiteral("150"));
        dlg.clickButton(kv::IdOk);
        EXPECT_FALSE(dlg.isVisible());
    }
    const auto group =
        f.tdb->selectTexts(QStringLiteral("SELECT FROM_RGB, TO_RGB, MID_RGB, UNITS, RIGHT_SCALE "
                                          "FROM KV_MULTICURVE_ARRAY_GROUP WHERE GROUP_ID = 'G'"));
    ASSERT_EQ(group.size(), 1u);
    // 16777215 is 0xFFFFFF, white: a new group gets a white from colour, while its to colour stays
    // NULL.
    EXPECT_EQ(group.front().value(0).toDouble(), 16777215.0);
    EXPECT_TRUE(group.front().value(1).isEmpty());
    EXPECT_EQ(group.front().value(3), QStringLiteral("%"));
    EXPECT_EQ(CurveRows(f, QStringLiteral("G")).size(), 2u);

    // A changed unit of the existing group is stored; a failing insert rolls
    // everything back and the dialog stays open.
    {
        CMultiArrayChannelDlg dlg;
        Open(dlg, f, QStringLiteral("G"));
        // The stored rows come back as row numbers: C is 1, B is not in the group and so 0, A is
        // 2.
        EXPECT_EQ(dlg.m_orders, (std::vector<int>{1, 0, 2}));
        dlg.setItemText(CMultiArrayChannelDlg::IdUnits, QStringLiteral("ppm"));
        dlg.OnClickList(1);
        // The table is dropped only after the dialog has loaded from it, so the error strikes
        // during the save and not while opening.
        f.tdb->execute(QStringLiteral("DROP TABLE KV_MULTICURVE_ARRAY"));
        dlg.clickButton(kv::IdOk);
        EXPECT_TRUE(dlg.isVisible());
    }
    // The group table itself could take "ppm"; still finding "%" proves that the whole save was
    // undone.
    EXPECT_EQ(f.tdb
                  ->selectTexts(QStringLiteral(
                      "SELECT UNITS FROM KV_MULTICURVE_ARRAY_GROUP WHERE GROUP_ID = 'G'"))
                  .front()
                  .value(0),
              QStringLiteral("%"));
}

TEST(MultiArrayGroupDialog, DeleteGroupTakesItsCurveRows) {
    DerivedFixture f;
    SeedCurves(f);
    f.addGroup(QStringLiteral("G"), {QStringLiteral("A"), QStringLiteral("B")}, 0, 100, 16777215.0,
               QVariant(), QVariant());
    // H shares curve A with G, so a delete that went by curve instead of by group would take this
    // row too.
    f.addGroup(QStringLiteral("H"), {QStringLiteral("A")}, 0, 100, 16777215.0, QVariant(),
               QVariant());
    CMultiArrayChannelDlg dlg;
    Open(dlg, f, QStringLiteral("G"));
    // The answer is queued before the click because the question is asked and answered inside it.
    // With No, neither the dialog nor the flag may change.
    f.ui->answers.push_back(kv::IdNo);
    dlg.clickButton(CMultiArrayChannelDlg::IdDeleteGroup);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.m_bGroupDeleted);
    f.ui->answers.push_back(kv::IdYes);
    dlg.clickButton(CMultiArrayChannelDlg::IdDeleteGroup);
    EXPECT_TRUE(dlg.m_bGroupDeleted);
    EXPECT_TRUE(CurveRows(f, QStringLiteral("G")).empty());
    // The row of curve A in group H has survived.
    EXPECT_EQ(CurveRows(f, QStringLiteral("H")).size(), 1u);
    EXPECT_TRUE(f.tdb
                    ->selectTexts(QStringLiteral(
                        "SELECT GROUP_ID FROM KV_MULTICURVE_ARRAY_GROUP WHERE GROUP_ID = 'G'"))
                    .empty());
}

TEST(MultiArrayGroupDialog, LayerStoresTheChosenGroupAndScales) {
    DerivedFixture f;
    SeedCurves(f);
    f.addGroup(QStringLiteral("G"), {QStringLiteral("A"), QStringLiteral("B")}, 0, 100, 16777215.0,
               QVariant(), QVariant());
    // A layer without a group still loads; it just has no group buffer.
    f.addImageLayer(QString());
    auto pane = f.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CMultiArrayView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pGroupBuffer, nullptr);
    // One call changes two tables: the group id and grid type go to the layer row, the scale ends
    // 1 and 1000 to the group row, where the right end was 100.
    ASSERT_TRUE(
        view->StoreGroupChoice(QStringLiteral("G"), QStringLiteral("Logarithmic"), 3, 1, 1000));
    const auto layer = f.tdb->selectTexts(QStringLiteral(
        "SELECT MULTI_ID, X_GRID_TYPE, X_GRID_CYCLE FROM KV_LOG_LAYER WHERE ID = 'IMG'"));
    EXPECT_EQ(layer.front().value(0), QStringLiteral("G"));
    EXPECT_EQ(layer.front().value(1), QStringLiteral("Logarithmic"));
    EXPECT_EQ(f.tdb
                  ->selectTexts(QStringLiteral(
                      "SELECT RIGHT_SCALE FROM KV_MULTICURVE_ARRAY_GROUP WHERE GROUP_ID = 'G'"))
                  .front()
                  .value(0)
                  .toDouble(),
              1000.0);
    // Detaching empties the layer's MULTI_ID, so the layer is back to having no group.
    ASSERT_TRUE(view->DetachGroup());
    EXPECT_TRUE(
        f.tdb->selectTexts(QStringLiteral("SELECT MULTI_ID FROM KV_LOG_LAYER WHERE ID = 'IMG'"))
            .front()
            .value(0)
            .isEmpty());
}

// The scale dialog nothing opens: its slider's range and ticks, and the red
// block painted 30 units right and down of the hidden static.
TEST(MultiArrayScaleDialog, SliderAndTheRedBlock) {
    CMultiArrayScaleDlg dlg;
    dlg.show();
    auto* slider = qobject_cast<QSlider*>(dlg.item(CMultiArrayScaleDlg::IdSlider));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->tickInterval(), 10);
    const QWidget* box = dlg.item(CMultiArrayScaleDlg::IdStatic);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isHidden());
    const QImage img = dlg.grab().toImage();
    // The block has the static's size and starts at 30, 30, so adding half the width and height
    // hits its centre.
    const QPoint inside(30 + box->width() / 2, 30 + box->height() / 2);
    EXPECT_EQ(img.pixelColor(inside), QColor(255, 0, 0));
    // Three pixels past the right edge must not be red, which ties the block's width to the
    // static's.
    EXPECT_NE(img.pixelColor(30 + box->width() + 3, 30 + box->height() / 2), QColor(255, 0, 0));
}
