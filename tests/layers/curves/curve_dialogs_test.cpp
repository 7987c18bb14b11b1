// The curve maintenance dialog's lists and mapping, driven headless.
#include "curve_fixture.h"

#include "layers/curves/curve_dialogs.h"

#include <QListWidget>

#include <gtest/gtest.h>

using kvtest::CurveFixture;

TEST(CurveMaintenance, MapsALayerWhoseIdHoldsAQuote) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("O'Neil GR"), QString());
    f.addCurve(QStringLiteral("GR'2"), CurveFixture::samples({{1000, 1}}));
    f.addCurve(QStringLiteral("AAA"), CurveFixture::samples({{1000, 1}}));
    f.addScale(QStringLiteral("GR'2"), 1000, 0, 10);
    f.addScale(QStringLiteral("GR'2"), 500, 0, 20);
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    auto* layers = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdLayers));
    auto* curves = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdCurves));
    auto* scales = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdScales));
    ASSERT_TRUE(layers && curves && scales);
    ASSERT_EQ(layers->count(), 1);
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("T\tO'Neil GR\t"));
    ASSERT_EQ(curves->count(), 2);
    layers->setCurrentRow(0);
    dlg.OnLayerSelChange();
    EXPECT_EQ(dlg.m_strLayerId, QStringLiteral("O'Neil GR"));
    curves->setCurrentRow(1);
    dlg.OnCurveSelChange();
    // Scale rows in TOP_DEPTH order: 500 before 1000.
    ASSERT_EQ(scales->count(), 2);
    EXPECT_TRUE(scales->item(0)->text().startsWith(QStringLiteral("500")));
    dlg.clickButton(CCurveMaintenanceDlg::IdUpdateMapping);
    EXPECT_TRUE(dlg.m_bConfigChanged);
    EXPECT_TRUE(dlg.isVisible()); // Update Mapping stays open
    const auto rows =
        f.tdb->selectTexts(QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE ID = ?"), {QStringLiteral("O'Neil GR")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("GR'2"));
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("T\tO'Neil GR\tGR'2"));
    EXPECT_TRUE(f.ui->boxes.empty());
}

TEST(CurveMaintenance, ListErrorsAreReported) {
    CurveFixture f;
    f.tdb->execute(QStringLiteral("DROP TABLE KV_DIGITAL_CURVE"));
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Database Error"));
}

TEST(CurveScaleDialog, EqualEndsAreRefused) {
    CurveFixture f;
    CKVCurveScaleDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.show();
    dlg.setItemText(CKVCurveScaleDlg::IdRight, QStringLiteral("0"));
    dlg.setItemText(CKVCurveScaleDlg::IdLeft, QStringLiteral("0"));
    EXPECT_TRUE(dlg.itemText(CKVCurveScaleDlg::IdLeft).isEmpty());
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_EQ(f.ui->boxes.back().text,
              QStringLiteral("Digital Curve Scales cannot be 0 - 0, please enter a range of values"));
    const size_t shown = f.ui->boxes.size();
    dlg.setItemText(CKVCurveScaleDlg::IdLeft, QStringLiteral("5"));
    dlg.setItemText(CKVCurveScaleDlg::IdRight, QStringLiteral("5"));
    EXPECT_TRUE(dlg.itemText(CKVCurveScaleDlg::IdRight).isEmpty());
    EXPECT_EQ(f.ui->boxes.size(), shown + 1);
    // One empty edit passes.
    dlg.setItemText(CKVCurveScaleDlg::IdLeft, QString());
    dlg.setItemText(CKVCurveScaleDlg::IdRight, QStringLiteral("0"));
    EXPECT_EQ(f.ui->boxes.size(), shown + 1);
}
