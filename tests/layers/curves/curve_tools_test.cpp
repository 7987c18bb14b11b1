// The curve statistics and the add-curve proposals and rows.
#include "curve_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/well_read_door.h"
#include "layers/curves/add_curve.h"
#include "layers/curves/curve_average.h"
#include "schema/access_sets.h"
#include "support/test_role.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kv::curves;
using kvtest::CurveFixture;

namespace {
// Depths start at 100 and grow by the step, so with the default step n values lie at 100 to 100 +
// n - 1.
CXYBinary series(std::initializer_list<double> values, double step = 1.0) {
    CXYBinary xy;
    double d = 100;
    for (double v : values) {
        xy.Append(d, v);
        d += step;
    }
    return xy;
}
} // namespace

TEST(CurveStatistics, AverageMedianAndMode) {
    // Method 0 is the average, 1 the median, 2 the mode. An even count takes the upper of the two
    // middle values: 1, 5, 7, 9 gives 7. Mode classes are cut toward zero, so -1.5 and -1.2 share
    // class -1. The average leaves null values out: (2 + 4 + 6) / 3 = 4.
    struct Case {
        std::initializer_list<double> values;
        int method;
        double result;
        // Checked for the mode alone; the other methods carry a 0 that nothing compares.
        int count;
    } cases[] = {
        {{5, 1, 9}, 1, 5, 0},                       // median by value, not by depth
        {{5, 1, 9, 7}, 1, 7, 0},
        {{10.2, 10.7, 3.0, 3.1, 3.9}, 2, 3, 3},     // class 3 three times
        {{10.2, 10.7, 3.0, 3.1}, 2, 10, 2},         // a tie keeps the class met first
        {{3.5, 10.1, 3.2, 10.4, 3.9}, 2, 3, 3},     // classes counted over the interval, not in runs
        {{-1.5, -1.2, 0.5}, 2, -1, 2},
        {{2, 4, -999.25, 6}, 0, 4, 0},
        {{-999.25, -999.25}, 0, 0, 0},
        {{-999.25, -999.25}, 1, 0, 0},
        {{-999.25, -999.25}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const CXYBinary xy = series(c.values);
        const AverageResult r = ComputeCurveStatistic(xy, -999.25, 100, 100 + int(c.values.size()) - 1, c.method);
        // An interval of nothing but null values still counts as computed, with result 0; an empty
        // curve does not, as the next test shows.
        EXPECT_TRUE(r.computed);
        EXPECT_DOUBLE_EQ(r.value, c.result) << c.method << " first " << *c.values.begin();
        if (c.method == 2)
            EXPECT_EQ(r.modeCount, c.count);
    }
}

TEST(CurveStatistics, IntervalBetweenSamplesUsesTheBracketingOnes) {
    const CXYBinary xy = series({10, 20, 30, 40}, 10); // at 100, 110, 120, 130
    // No sample lies within 112..118, so the neighbours at 110 and 120 are taken: (20 + 30) / 2 =
    // 25.
    const AverageResult r = ComputeCurveStatistic(xy, -999.25, 112, 118, 0);
    EXPECT_EQ(r.samples, 2);
    EXPECT_DOUBLE_EQ(r.value, 25);
    EXPECT_FALSE(ComputeCurveStatistic(CXYBinary(), -999.25, 1, 2, 0).computed);
}

// Names match whatever their case, and "total porosity x" shows that extra words do not prevent a
// match. The well units can change the curve units, as ohmm against ftohms for the same name. An
// unknown name gets no proposals but still gets its depth units.
TEST(AddCurveDefaults, ProposalsByName) {
    struct Case {
        const char* name;
        const char* wellUnits;
        const char* units;
        const char* grid;
        const char* left;
        const char* right;
    } cases[] = {
        {"Gamma Ray", "M", "gapi", "Linear", "0", "150"},
        {"GAMMA RAY", "I", "gapi", "Linear", "0", "150"},
        {"Deep Induction", "M", "ohmm", "Logarithmic", "0.2", "2000"},
        {"Deep Induction", "I", "ftohms", "Logarithmic", "0.2", "2000"},
        {"sat bulk mass oil water", "M", "%", "Linear", "0", "0.21"},
        {"Hole Size", "I", "in", "Linear", "6", "16"},
        {"Bulk Density", "M", "Kg/m\u00b3", "Linear", "2500", "3000"},
        {"total porosity x", "M", "%", "Linear", "0", "0.5"},
        {"kvert", "M", "mD", "Logarithmic", "0.01", "100"},
        {"Something Else", "M", "", "", "", ""},
    };
    for (const Case& c : cases) {
        AddCurveValues v;
        v.curveName = QString::fromLatin1(c.name);
        v.wellUnits = QString::fromLatin1(c.wellUnits);
        ApplyCurveDefaults(v);
        // Read as UTF-8 because the cube sign in the density unit takes two bytes there; the other
        // columns are plain ASCII.
        EXPECT_EQ(v.units, QString::fromUtf8(c.units)) << c.name;
        EXPECT_EQ(v.gridType, QString::fromLatin1(c.grid)) << c.name;
        EXPECT_EQ(v.leftScale.GetText(), QString::fromLatin1(c.left)) << c.name;
        EXPECT_EQ(v.rightScale.GetText(), QString::fromLatin1(c.right)) << c.name;
        EXPECT_EQ(v.depthUnits, QString::fromLatin1(*c.wellUnits == 'M' ? "m" : "ft"));
    }
    // A name without units or scale ends is refused; the validation answers with a text, and an
    // empty one means accepted.
    AddCurveValues v;
    v.curveName = QStringLiteral("x");
    EXPECT_FALSE(ValidateAddCurve(v).isEmpty());
}

// The template is reached in steps: well W1 leads to its log LOG A, TP_NAME there names the
// template log, and that log's PRIMARY_UWI gives the well TW whose curve and scale are used. The
// stored names differ in case between the rows, and the log name holds an apostrophe, so the
// lookup must ignore the one and bear the other.
TEST(AddCurveDefaults, TemplateCurveOverridesTheTable) {
    CurveFixture f;
    f.tdb->execute(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, TP_NAME) VALUES ('LOG A', 'W1', 'Tmpl''s log')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('tmpl''s log', 'TW')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('TW', 'Gamma Ray', 'cps')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, LEFT_SCALE, "
                                  "RIGHT_SCALE, BACKUP_SCALE_TYPE) VALUES ('TW', 'gamma ray', 0, 10, 200, 'x 2')"));
    AddCurveValues v;
    v.uwi = QStringLiteral("W1");
    v.curveName = QStringLiteral("Gamma Ray");
    v.wellUnits = QStringLiteral("M");
    // The table's proposals go in first (gapi, 0 to 150, Linear), so the different values checked
    // below can only come from the template.
    ApplyCurveDefaults(v);
    LoadTemplateCurve(&f.tdb.db(), v);
    EXPECT_EQ(v.units, QStringLiteral("cps"));
    EXPECT_EQ(v.leftScale.GetText(), QStringLiteral("10"));
    EXPECT_EQ(v.rightScale.GetText(), QStringLiteral("200"));
    EXPECT_EQ(v.backupScale, QStringLiteral("x 2"));
    EXPECT_EQ(v.gridType, QStringLiteral("Logarithmic")); // no template layer: both ends non-zero
}

// A template log of a well the login may not read lends nothing: the
// table's defaults stand.
TEST(AddCurveDefaults, ATemplateOfAWellTheLoginMayNotReadLendsNothing) {
    CurveFixture f;
    // The access list is not among the fixture's tables, so this test creates it before it can
    // write a grant.
    CAccessCtlListSet access(&f.tdb.db());
    f.tdb.createTable(access);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, TP_NAME) VALUES ('LOG A', 'W1', 'Tmpl')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('tmpl', 'TW')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('TW', 'Gamma Ray', 'cps')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, LEFT_SCALE, "
                                  "RIGHT_SCALE, BACKUP_SCALE_TYPE) VALUES ('TW', 'gamma ray', 0, 10, 200, 'x 2')"));
    kvtest::TestRole anna(f.tdb, "anna", kvtest::TestRole::Kind::Member);
    // The grant covers W1 alone. The template's well TW gets none, and that is the one thing that
    // keeps its curve from being used.
    f.tdb->execute(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')"),
                   {anna.grantee()});
    // Has to come after the grant is written and before the first read through anna's connection,
    // so that no read right remembered from earlier decides the result.
    kv::ForgetReadAccess();
    AddCurveValues v;
    v.uwi = QStringLiteral("W1");
    v.curveName = QStringLiteral("Gamma Ray");
    v.wellUnits = QStringLiteral("M");
    ApplyCurveDefaults(v);
    // Kept before the template is tried, so the checks compare with what the table proposed and
    // need no fixed numbers.
    const QString units = v.units, left = v.leftScale.GetText(), right = v.rightScale.GetText();
    // Reads through anna's connection; the fixture's own one, as in the test before, would find
    // the template's values.
    LoadTemplateCurve(&anna.db(), v);
    EXPECT_EQ(v.units, units);
    EXPECT_EQ(v.leftScale.GetText(), left);
    EXPECT_EQ(v.rightScale.GetText(), right);
    EXPECT_NE(v.backupScale, QStringLiteral("x 2"));
}

// The three writes are the curve row, its scale row and the layer's curve id. They stand or fall
// together, and the layer object in memory has to agree with the table in both outcomes.
TEST(AddCurveRows, OkWritesThreeRowsAndAnErrorWritesNone) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("NEW"), QStringLiteral("NEW"));
    // The recordset is never opened; the four key fields set by hand are what tells the write
    // which layer row to change.
    CLogLayerSet layer(&f.tdb.db());
    layer.m_PRJ_ID = QStringLiteral("LOG A");
    layer.m_LOG_CONFIG_ID = QStringLiteral("C1");
    layer.m_TRACK_ID = QStringLiteral("T");
    layer.m_ID = QStringLiteral("NEW");
    AddCurveValues v;
    v.uwi = QStringLiteral("W1");
    v.curveName = QStringLiteral("O'Brien GR");
    v.wellUnits = QStringLiteral("M");
    v.gridCycle = 4;
    v.backupScale = QStringLiteral("straight shift");
    // The name is "gamma ray" just while the defaults are chosen, so that units and scale ends get
    // filled. The name with the apostrophe then returns, to prove that the writes bear a quote.
    // The backup type set before is still there afterwards.
    v.curveName = QStringLiteral("gamma ray");
    ApplyCurveDefaults(v);
    v.curveName = QStringLiteral("O'Brien GR");
    ASSERT_TRUE(WriteNewCurve(&f.tdb.db(), layer, v));
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE ID = ?"), {v.curveName}).size(), 1u);
    const auto scale = f.tdb->selectTexts(
        QStringLiteral("SELECT BACKUP_SCALE_TYPE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = ?"), {v.curveName});
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale[0].value(0), QStringLiteral("straight shift"));
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE ID = 'NEW'"))[0].value(0),
              v.curveName);
    EXPECT_EQ(layer.m_KV_DIGITAL_CURVE_ID, v.curveName);

    // A failing third write leaves nothing behind.
    f.tdb->execute(QStringLiteral("DROP TABLE KV_DIGITAL_CURVE_SCALE"));
    v.curveName = QStringLiteral("SECOND");
    // Names the value that must survive: after the failure both the layer row and this field still
    // have to show the earlier curve.
    layer.m_KV_DIGITAL_CURVE_ID = QStringLiteral("O'Brien GR");
    EXPECT_FALSE(WriteNewCurve(&f.tdb.db(), layer, v));
    EXPECT_TRUE(f.tdb->selectTexts(QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE ID = 'SECOND'")).empty());
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE ID = 'NEW'"))[0].value(0),
              QStringLiteral("O'Brien GR"));
    EXPECT_EQ(layer.m_KV_DIGITAL_CURVE_ID, QStringLiteral("O'Brien GR"));
    // Stops the test when no message was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes.back().text.startsWith(QStringLiteral("Error: ")));
}

// The words saying why Add Curve opens are shown whole above its fields.
TEST(AddCurveRows, ThePurposeIsShownWhole) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("Gamma Ray"));
    int purposes = 0;
    // The driver is called in place of a user for each modal dialog. It holds references to locals
    // of this test, so the previous one has to be put back before they go out of scope.
    const auto previous = kv::setModalDriver([&](QDialog& d) {
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("which this well does not have yet"))) {
                ++purposes;
                // A wrapped label is cut off when the height its text needs at the present width
                // exceeds the height it has.
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->width() << "x" << l->height();
            }
        // Without this the dialog would wait for input that never comes.
        static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
    });
    auto pane = f.makePane(QStringLiteral("T"));
    kv::setModalDriver(previous);
    // Guards the check inside the driver, which would pass unnoticed if the dialog or its label
    // never appeared.
    EXPECT_EQ(purposes, 1);
}

// The layer names a curve with no stored row, so building the pane asks for the Add Curve dialog.
// The maker stands in for it: it records what came in, fills the defaults as the dialog would, and
// answers OK. The view must then go on with the new curve in the same load.
TEST(AddCurveRows, MissingCurveOpensTheDialogAndBindsTheNewCurve) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("Gamma Ray"));
    AddCurveValues seen;
    const auto previous = kv::RegisterDialogMaker(kv::dialogs::kAddCurve, [&](kv::DialogArgs& a) {
        // Copied before the defaults are applied, so the checks below see what the caller
        // proposed, not what the dialog added.
        seen = std::any_cast<AddCurveValues>(a.in);
        AddCurveValues out = seen;
        ApplyCurveDefaults(out);
        a.out = out;
        return int(kv::IdOk);
    });
    auto pane = f.makePane(QStringLiteral("T"));
    kv::RegisterDialogMaker(kv::dialogs::kAddCurve, previous);
    CCurveView* v = f.curveView(*pane);
    EXPECT_EQ(seen.curveName, QStringLiteral("Gamma Ray"));
    EXPECT_EQ(seen.backupScale, QStringLiteral("straight shift"));
    // The dialog says why it is shown.
    EXPECT_TRUE(seen.purpose.contains(QStringLiteral("draws the curve Gamma Ray, which this well does not have yet")))
        << seen.purpose.toStdString();
    EXPECT_DOUBLE_EQ(seen.nullValue.GetValue(0), -999.25);
    // Data counts as available although the new curve has no samples from this test; the row and
    // its scale suffice.
    EXPECT_TRUE(v->m_bDataAvailable);
    EXPECT_EQ(v->ScaleRows().size(), 1u);
    EXPECT_EQ(v->m_strCurveUnits, QStringLiteral("gapi"));
}

// Declined once, the step is not offered again: neither on a reload nor at a
// later opening of the log (a new document).
TEST(AddCurveRows, ADeclinedAddCurveIsNotOfferedAgainAtTheNextOpening) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("Gamma Ray"));
    int offers = 0;
    const auto previous = kv::RegisterDialogMaker(kv::dialogs::kAddCurve, [&](kv::DialogArgs&) {
        ++offers;
        return int(kv::IdCancel);
    });
    auto first = f.makePane(QStringLiteral("T"));
    EXPECT_EQ(offers, 1);
    // The document's own list is emptied, so the count can stay at 1 only if the refusal is also
    // remembered elsewhere.
    f.doc->m_addCurveOffered.clear(); // the log closed and opened again
    auto second = f.makePane(QStringLiteral("T"));
    kv::RegisterDialogMaker(kv::dialogs::kAddCurve, previous);
    EXPECT_EQ(offers, 1);
    // A refusal must not leave a curve row behind.
    EXPECT_TRUE(f.tdb->selectTexts(QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE")).empty());
}

// The stored samples between top and base move to the new top in one
// transaction on either engine; what they land on is dropped, the rest stays;
// the layer draws the moved curve.
TEST(CurveDepthShift, MovesTheStoredSamples) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 1}, {1005, 2}, {1010, 3}, {1015, 4}, {1020, 5}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 10);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    // Opens a new recordset at each call, so the comparison is with the table and not with the
    // view's buffer, which is checked separately at the end.
    auto stored = [&] {
        CXYBinary xy;
        CDigitalCurveSet set(&f.tdb.db());
        set.m_filter = QStringLiteral("UWI = 'W1' AND ID = 'GR'");
        set.Open(CDynaRecordset::snapshot);
        xy.SetBytes(set.m_DIGITS);
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < xy.GetCount(); ++i)
            out.emplace_back(xy.GetX(i), xy.GetY(i));
        return out;
    };
    // Unchanged when the new top is the top, or the range runs backwards.
    v->m_dShiftTop = v->m_dShiftNewTop = 1005;
    v->m_dShiftBase = 1010;
    EXPECT_FALSE(v->ShiftCurveDepth());
    // The new top now differs from the top, which leaves the base of 1000 above the top of 1005 as
    // the sole reason for the refusal.
    v->m_dShiftNewTop = 1012;
    v->m_dShiftBase = 1000;
    EXPECT_FALSE(v->ShiftCurveDepth());
    // 1005 .. 1010 down by 7: onto 1012 and 1017, over 1015 (dropped).
    v->m_dShiftBase = 1010;
    ASSERT_TRUE(v->ShiftCurveDepth());
    EXPECT_TRUE(f.ui->boxes.empty());
    // The shift is 1012 - 1005 = 7. The moved samples span 1012 to 1017, and 1015 lies between
    // them, so five samples become four. Whole numbers of this size are exact in a double, so
    // plain equality will do.
    const std::vector<std::pair<double, double>> moved{{1000, 1}, {1012, 2}, {1017, 3}, {1020, 5}};
    EXPECT_EQ(stored(), moved);
    // The cache took the stored samples.
    ASSERT_NE(v->m_pCurveBuffer, nullptr);
    // The view's buffer has to be refreshed with the table, or the pane would go on drawing the
    // old depths.
    auto* row = dynamic_cast<CDigitalCurveDataData*>(v->m_pCurveBuffer->GetAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_Samples.GetCount(), 4);
    EXPECT_EQ(row->m_Samples.GetX(1), 1012);
}

// The curve average tool is the document's modeless tool of its kind, owned by
// its layer; it replaces an open tool, and a left-button drag on the layer
// shows the average of the dragged interval in it.
TEST(CurveAverageTool, RegisteredAsTheDocumentsToolOfItsLayer) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1001, 20}, {1002, 30}, {1003, 40}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    // A QPointer turns null when its widget is deleted, so it can be asked about the tool after
    // the document has let it go.
    QPointer<QWidget> other = new QWidget;
    f.doc->SetModelessDialog(other, 99, nullptr);
    v->OpenCurveAverage();
    // Deferred deletes wait for an event loop, and none runs here, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull() || !other->isVisible()); // the open tool went
    auto* dlg = dynamic_cast<CCurveAverageDlg*>(f.doc->m_pModelessDialog.data());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(f.doc->m_modelessKind, kCurveAverageToolKind);
    EXPECT_EQ(f.doc->m_pModelessOwnerView, v);
    EXPECT_EQ(dlg->View(), v);
    EXPECT_EQ(dlg->m_strCurveId, QStringLiteral("GR"));
    // The interval comes from the press and drag depths held by the document, not from the pixel
    // position handed to the mouse move. From 1000 to 1002 both ends count: (10 + 20 + 30) / 3 =
    // 20.
    f.doc->m_pressDepth.SetValue(1000);
    f.doc->m_dragDepth.SetValue(1002);
    v->OnLayerMouseMove(0x1, 10, 10);
    EXPECT_DOUBLE_EQ(dlg->m_Result.GetValue(-1), 20);
    EXPECT_DOUBLE_EQ(dlg->m_TopDepth.GetValue(-1), 1000);
    EXPECT_DOUBLE_EQ(dlg->m_BottomDepth.GetValue(-1), 1002);
    f.doc->CloseModelessDialog();
    // Kind 0 means that no tool is open.
    EXPECT_EQ(f.doc->m_modelessKind, 0);
}
