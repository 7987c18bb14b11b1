// The shale-volume layers on a seeded well: the output curves they store
// (values, units and the default scale row) and read back through the well
// cache with the layer's display row, the options dialogs driven headless, and
// their refusals.
#include "derived_fixture.h"

#include "app/well_cache.h"
#include "layers/curve_derived/vshale_dialogs.h"
#include "layers/curve_derived/vshale_views.h"
#include "platform/dialog.h"
#include "platform/help.h"

#include <QListWidget>

#include <gtest/gtest.h>

using kvtest::DerivedFixture;

namespace {

// Installs a driver that handles modal windows in place of a user and puts the former one back on
// destruction, also when an ASSERT leaves the test early. Declare it after the locals its lambda
// captures by reference, so that it is destroyed before them.
struct ModalGuard {
    explicit ModalGuard(kv::ModalDriver d) : previous(kv::setModalDriver(std::move(d))) {}
    ~ModalGuard() { kv::setModalDriver(previous); }
    kv::ModalDriver previous;
};

// Reads the samples of a curve of well W1 from the database, not from a view's buffer, so tests
// see what was really stored. Without such a row the result is a default CXYBinary, so check the
// count before reading samples.
CXYBinary StoredDigits(DerivedFixture& f, const QString& id) {
    CDigitalCurveSet set(&f.tdb.db());
    set.m_filter = QStringLiteral("UWI = 'W1' AND ID = '%1'").arg(id);
    set.Open();
    CXYBinary xy;
    if (!set.IsEOF())
        xy.SetBytes(set.m_DIGITS);
    return xy;
}

// Returns UNITS, DEPTH_UNITS, REMARK and NULL_VALUE in that order, or an empty list when the curve
// has no row. Reading the latter with value(0) gives an empty string, not an index error.
QStringList CurveRow(DerivedFixture& f, const QString& id) {
    const auto rows =
        f.tdb->selectTexts(QStringLiteral("SELECT UNITS, DEPTH_UNITS, REMARK, NULL_VALUE FROM "
                                          "KV_DIGITAL_CURVE WHERE UWI = 'W1' AND ID = ?"),
                           {id});
    return rows.empty() ? QStringList() : rows.front();
}

// Adds the layer row first, since the UPDATE would change nothing without it, then fills the
// columns the V-shale layers read: the two input curves, the clean and shale values in the grid
// scale ends, and the method name in X_GRID_SCALE_UNITS. Call it before makePane, which builds the
// layers from these rows. An empty method is stored as NULL.
void AddVShaleLayer(DerivedFixture& f, const QString& id, int type, const QVariant& first,
                    const QVariant& second, double left, double right,
                    const QString& method = QString()) {
    f.addLayer(QStringLiteral("T"), {id, double(type), 1});
    f.tdb->execute(
        QStringLiteral(
            "UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = ?, PPDM_DIGITAL_CURVE_ID = ?, "
            "X_GRID_LEFT_SCALE = ?, X_GRID_RIGHT_SCALE = ?, X_GRID_SCALE_UNITS = ?, "
            "LINE_PATTERN = 'PtoP', X_GRID_TYPE = 'Linear', LINE_COLOR = 8, LINE_WIDTH = 1 "
            "WHERE ID = ?"),
        {first, second, left, right, method.isEmpty() ? QVariant() : QVariant(method), id});
}

} // namespace

TEST(VShaleLayer, GammaRayOutputCurveRoundTrips) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("GR"),
               DerivedFixture::samples({{1000, 0}, {1005, 75}, {1008, -999.25}, {1010, 150}}));
    AddVShaleLayer(f, QStringLiteral("VSH"), 77, QStringLiteral("GR"), QVariant(), 0, 150,
                   QStringLiteral("tertiary"));
    // NUM1 is the line colour, 65280 being 255 * 256 and so pure green, NUM2 the width, and the
    // 'V' in TXT1 asks for vertical text.
    f.tdb->execute(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, NUM1, NUM2, TXT1) "
                                  "VALUES ('LOG A', 'C1', 'T', 'VSH', 65280, 4, 'V')"));
    // Building the pane is enough to compute and store the output curve; no command is sent before
    // the stored samples are read.
    auto pane = f.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CVShaleView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    // The scale-change line as the layer's display row keeps it.
    EXPECT_EQ(view->m_nScaleLineWidth, 4);
    EXPECT_EQ(view->m_crScaleLine, kv::RGB(0, 255, 0));
    EXPECT_TRUE(view->m_bScaleTextVertical);
    const CXYBinary out = StoredDigits(f, QStringLiteral("VSH"));
    // The null sample keeps its place, so the output has as many samples as the input.
    ASSERT_EQ(out.GetCount(), 4);
    EXPECT_NEAR(out.GetY(0), 0, 1e-9);
    // Gamma 75 between 0 and 150 is an index of 0.5, and 0.083 * (2^(3.7 * 0.5) - 1) is about
    // 0.2162. At index 1 the same relation gives 0.9957, which is why the shale end stays just
    // short of 100. The lower-case method name is accepted.
    EXPECT_NEAR(out.GetY(1), 21.6215, 1e-3);
    EXPECT_EQ(out.GetY(2), -999.25);
    EXPECT_NEAR(out.GetY(3), 99.5671, 1e-3);
    EXPECT_EQ(CurveRow(f, QStringLiteral("VSH")),
              (QStringList{QStringLiteral("%"), QStringLiteral("m"), QStringLiteral("N/A"),
                           QStringLiteral("-999.25")}));
    const auto scale =
        f.tdb->selectTexts(QStringLiteral("SELECT BACKUP_SCALE_TYPE, LEFT_SCALE, RIGHT_SCALE FROM "
                                          "KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'VSH'"));
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale.front().value(0), QStringLiteral("straight shift"));
    // The layer draws its output curve.
    ASSERT_NE(view->m_pCurveBuffer, nullptr);
    // Equal bytes show that the view is bound to the stored output and not to the input GR.
    EXPECT_EQ(view->m_pCurveBuffer->RowAt(0)->m_Samples.GetBytes(), out.GetBytes());

    // A method from the menu recomputes and stores; fraction output divides by 100.
    view->m_bOutputPercent = false;
    EXPECT_TRUE(view->OnCommand(412)); // "Index"
    // The chosen method is also written to the layer's row, in the column that AddVShaleLayer
    // fills.
    EXPECT_EQ(f.tdb
                  ->selectTexts(QStringLiteral(
                      "SELECT X_GRID_SCALE_UNITS FROM KV_LOG_LAYER WHERE ID = 'VSH'"))
                  .front()
                  .value(0),
              QStringLiteral("Index"));
    const CXYBinary fraction = StoredDigits(f, QStringLiteral("VSH"));
    // The index method gives (75 - 0) / (150 - 0) = 0.5.
    EXPECT_NEAR(fraction.GetY(1), 0.5, 1e-9);
    // The null value is passed through unscaled; divided by 100 it would no longer be recognised
    // as null.
    EXPECT_EQ(fraction.GetY(2), -999.25);
    EXPECT_EQ(view->m_pCurveBuffer->RowAt(0)->m_Samples.GetBytes(), fraction.GetBytes());
}

// The gamma index divides by shale minus clean, so equal ends have no usable scale and OK must not
// accept them.
TEST(VShaleLayer, GammaOptionsRefuseEqualEnds) {
    CVShaleOptionsDlg dlg;
    dlg.show();
    dlg.setItemText(CVShaleOptionsDlg::IdClean, QStringLiteral("60"));
    dlg.setItemText(CVShaleOptionsDlg::IdShale, QStringLiteral("60"));
    // Must exist before the click, so that the message is recorded in boxes.
    kvtest::ScopedUi ui;
    dlg.clickButton(kv::IdOk);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes.front().text,
              QStringLiteral("Gamma Ray Clean and Gamma Ray Shale must differ."));
    // The refusal leaves the dialog open for the user to correct the values.
    EXPECT_TRUE(dlg.isVisible());
}

TEST(VShaleLayer, PorosityOptionsComputeOnAGrid) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("DPHI"), DerivedFixture::samples({{1000, 0.10}, {1001, 0.10}}));
    f.addCurve(QStringLiteral("NPHI"), DerivedFixture::samples({{1000.5, 25}, {1002, 25}}));
    // The scale ends hold the shale values of the two curves here: 0 for density and 0.3 for
    // neutron.
    AddVShaleLayer(f, QStringLiteral("VSP"), 78, QStringLiteral("DPHI"), QStringLiteral("NPHI"), 0,
                   0.3);
    auto pane = f.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CVShalePorosityView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    // The output exists (empty) and is what the layer binds, not an input curve.
    EXPECT_EQ(CurveRow(f, QStringLiteral("VSP")).value(0), QStringLiteral("%"));
    EXPECT_EQ(view->m_pCurveBuffer, view->m_pWellCache->GetKVCurveBuffer(QStringLiteral("VSP")));
    // The reference cast throws if any other dialog opens, so a wrong window cannot pass
    // unnoticed.
    ModalGuard driver([](QDialog& d) {
        auto& dlg = dynamic_cast<CVshalePorosityDlg&>(d);
        dlg.setCheck(CVshalePorosityDlg::IdNeutronFractional, 0); // the neutron curve is in percent
        dlg.clickButton(kv::IdOk);
    });
    EXPECT_TRUE(view->EditOptions());
    const CXYBinary out = StoredDigits(f, QStringLiteral("VSP"));
    // The grid has a step of 0.1, starts at the smaller first depth and ends at the shallower last
    // depth, though the neutron curve goes on to 1002. Index 5 is 1000.5, the first depth where
    // both curves have data.
    ASSERT_EQ(out.GetCount(), 11);      // 1000.0 .. 1001.0
    EXPECT_EQ(out.GetY(0), -999.25);    // neutron not yet started
    EXPECT_NEAR(out.GetY(5), 50, 1e-6); // (0.25 - 0.10) / 0.3
    EXPECT_NEAR(out.GetY(10), 50, 1e-6);
}

// A dialog without curves reports both in one message, a line for each, so the user need not press
// OK twice to learn of the second.
TEST(VShaleLayer, PorosityOptionsRefuseMissingCurves) {
    CVshalePorosityDlg dlg;
    dlg.show();
    kvtest::ScopedUi ui;
    dlg.clickButton(kv::IdOk);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(
        ui->boxes.front().text,
        QStringLiteral("Required Data Missing - Density curve missing\nNeutron curve missing"));
    EXPECT_EQ(ui->boxes.front().caption, QStringLiteral("VShale Porosity Error"));
}

TEST(VShaleLayer, MinimumMergesAndNamesAMissingInput) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("VG"), DerivedFixture::samples({{1000, 40}, {1001, 10}}));
    f.addCurve(QStringLiteral("VP"), DerivedFixture::samples({{1000, 20}, {1002, 20}}));
    // The minimum layer takes only its two inputs; the scale ends are left at 0.
    AddVShaleLayer(f, QStringLiteral("VMIN"), 79, QStringLiteral("VG"), QStringLiteral("VP"), 0, 0);
    auto pane = f.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CVshaleMinimumView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    ModalGuard driver([](QDialog& d) { dynamic_cast<kv::Dialog&>(d).clickButton(kv::IdOk); });
    EXPECT_TRUE(view->EditOptions());
    const CXYBinary out = StoredDigits(f, QStringLiteral("VMIN"));
    ASSERT_EQ(out.GetCount(), 11);
    // At 1000 the smaller of 40 and 20 is 20; at 1001 the smaller of 10 and 20 is 10, so each
    // input wins once.
    EXPECT_NEAR(out.GetY(0), 20, 1e-9);
    EXPECT_NEAR(out.GetY(10), 10, 1e-9);

    // Changed in the loaded layer only, not in the database, so the next computation looks for a
    // curve the well does not have.
    view->m_pLayer->m_PPDM_DIGITAL_CURVE_ID = QStringLiteral("NOPE");
    EXPECT_FALSE(view->ComputeVShaleMinimum());
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes.back().text.contains(QStringLiteral("NOPE")));
    EXPECT_EQ(StoredDigits(f, QStringLiteral("VMIN")).GetBytes(), out.GetBytes()); // left as it was
}

// A layer named like its source would write its output over the input curve:
// every V-shale kind refuses before any sample is written, and the source
// list leaves the layer's own curve out.
TEST(VShaleLayer, OutputNamedLikeItsSourceIsRefused) {
    // The layer is always called GR. The cases cover a first input that differs only in case, an
    // equal first input and an equal second input.
    struct Case {
        int type;
        const char* first;
        const char* second;
    } cases[] = {{77, "gr", nullptr}, {78, "GR", "NPHI"}, {79, "VGR", "GR"}};
    for (const Case& c : cases) {
        DerivedFixture f;
        // Three samples 5 m apart: an output written over them on the 0.1 grid would show in the
        // count, and one from the gamma relation in the middle value.
        const CXYBinary gr = DerivedFixture::samples({{1000, 10}, {1005, 75}, {1010, 150}});
        // All the named inputs exist, so a refusal cannot come from a missing curve.
        for (const char* id : {"GR", "NPHI", "VGR"})
            f.addCurve(QLatin1String(id), gr);
        AddVShaleLayer(f, QStringLiteral("GR"), c.type, QLatin1String(c.first),
                       c.second ? QVariant(QLatin1String(c.second)) : QVariant(), 0, 150);
        auto pane = f.makePane(QStringLiteral("T"));
        // Recomputed as the layer's commands do.
        bool computed = true;
        // The flag starts as true, so a layer that is none of the three kinds fails the
        // expectation below instead of passing untested.
        if (auto* g = dynamic_cast<CVShaleView*>(pane->m_layers.at(0).get()))
            computed = g->ApplyGammaRaySource();
        else if (auto* p = dynamic_cast<CVShalePorosityView*>(pane->m_layers.at(0).get()))
            computed = p->ComputeVShalePorosity();
        else if (auto* m = dynamic_cast<CVshaleMinimumView*>(pane->m_layers.at(0).get()))
            computed = m->ComputeVShaleMinimum();
        EXPECT_FALSE(computed) << c.type;
        const CXYBinary stored = StoredDigits(f, QStringLiteral("GR"));
        ASSERT_EQ(stored.GetCount(), 3) << c.type;
        EXPECT_EQ(stored.GetY(1), 75) << c.type; // the measured samples stay
        ASSERT_FALSE(f.ui->boxes.empty()) << c.type;
        EXPECT_TRUE(f.ui->boxes.front().text.startsWith(QStringLiteral("The V-shale curve GR would be written over")))
            << f.ui->boxes.front().text.toStdString();
        // The refusal must also come before the default scale row is added, or the measured curve
        // would be left with one.
        EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'"))
                      .front()
                      .value(0)
                      .toInt(),
                  0)
            << c.type;
    }
    // The source list: every curve of the well but the layer's own.
    DerivedFixture f;
    for (const char* id : {"GR", "VSH"})
        f.addCurve(QLatin1String(id), DerivedFixture::samples({{1000, 1}}));
    QStringList offered;
    // Collects the offered entries and cancels. If the dialog had no list, offered would stay
    // empty and the comparison below would fail.
    ModalGuard guard([&](QDialog& d) {
        if (auto* list = d.findChild<QListWidget*>())
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
        d.reject();
    });
    // The layer's own name is given in lower case while the curve is VSH, so leaving it out must
    // ignore case.
    kv::vshale::PickCurve(nullptr, &f.tdb.db(), QStringLiteral("W1"), QStringLiteral("pick"), QStringLiteral("vsh"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("GR (gapi)")});
}

// The second "VShale Minimum" dialog that nothing opens: OK and Cancel end it,
// F1 opens its help topic.
TEST(VShaleLayer, SecondMinimumDialogEndsAndHelps) {
    kvtest::ScopedUi ui;
    // Each button gets a new dialog, because a click ends it; the result must be the ID of the
    // button pressed.
    for (const int button : {int(kv::IdOk), int(kv::IdCancel)}) {
        CVShaleMinDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VShale Minimum"));
        dlg.show();
        ASSERT_TRUE(dlg.clickButton(button));
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_EQ(dlg.dialogResult(), button);
    }
    QString topic;
    // The replacement router records the topic and returns true for handled. It captures a local
    // by reference, so the former router has to be put back before the test returns.
    kv::HelpRouter previous = kv::setHelpRouter([&](const QString& t, unsigned) {
        topic = t;
        return true;
    });
    CVShaleMinDlg dlg;
    dlg.show();
    EXPECT_TRUE(dlg.onHelpInfo());
    kv::setHelpRouter(std::move(previous));
    EXPECT_EQ(topic, QStringLiteral("Chapter Eight-Lithology Layers.htm#am"));
}

// The three V-shale layers without their input curves chosen open no window
// when they are built or refreshed (every reload and rebuild does that); the
// user chooses the inputs from the layer's menu, which asks.
TEST(VShaleLayer, ARefreshOpensNoWindow) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("GR"), DerivedFixture::samples({{1000, 0}, {1010, 150}}));
    // These rows are added without AddVShaleLayer, so no input curve is set. The gamma layer comes
    // first because it is fetched with at(0) below.
    f.addLayer(QStringLiteral("T"), {QStringLiteral("VSH"), 77, 1});
    f.addLayer(QStringLiteral("T"), {QStringLiteral("VPOR"), 78, 2});
    f.addLayer(QStringLiteral("T"), {QStringLiteral("VMIN"), 79, 3});
    QStringList opened;
    // Records every window and cancels it at once. A kv::ModalWindow is ended through endDialog,
    // any other dialog through reject.
    ModalGuard driver([&opened](QDialog& d) {
        opened << d.windowTitle();
        if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
            w->endDialog(kv::IdCancel);
        else
            d.reject();
    });
    // The driver is already in place, so windows opened while the layers are being built are
    // counted along with those from RefreshLayer.
    auto pane = f.makePane(QStringLiteral("T"));
    ASSERT_EQ(pane->m_layers.size(), 3u);
    for (auto& layer : pane->m_layers)
        layer->RefreshLayer();
    EXPECT_EQ(opened, QStringList()) << "a refresh opened a window";
    auto* gamma = dynamic_cast<CVShaleView*>(pane->m_layers.at(0).get());
    ASSERT_NE(gamma, nullptr);
    // The command counts as handled although the window is cancelled. The one recorded title also
    // proves that the driver does see windows, so the empty list above means something.
    EXPECT_TRUE(gamma->OnCommand(410)); // "Select Gamma Ray Source"
    EXPECT_EQ(opened.size(), 1) << "the user's choice asks";
}
