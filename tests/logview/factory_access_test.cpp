// The layer factory's table and the access check of correlated-well layers.
#include "log_fixture.h"
#include "logview/depth_view.h"
#include "logview/layer_factory.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv::logview;

// Checks the table from layer type to class name, the views built through it, and the check on
// whether a user may see a layer's well. The first two tests call free functions only, while the
// later ones take a LogFixture and mostly judge the finished pane or the access result.
// AccessCases adds a few grants and records message boxes, because a refusal shows a box and a
// silent skip does not. A registered layer maker outlasts the object that registered it, so the
// test that replaces one has to put the old one back.
TEST(LayerFactory, EveryTypeHasItsClassOrIsSkipped) {
    const std::set<int> skipped = {2, 5, 6, 7, 10, 11, 20, 46, 58};
    int built = 0;
    // The loop runs past both ends of the table, so -3 to 0 and 83 to 90 are proved to give null
    // as well as the skipped types.
    for (int t = -3; t <= 90; ++t) {
        const char* name = LayerClassName(t);
        if (t < 1 || t > 82 || skipped.count(t)) {
            EXPECT_EQ(name, nullptr) << t;
        } else {
            ASSERT_NE(name, nullptr) << t;
            ++built;
        }
    }
    // Types 1 to 82 less the nine skipped ones leave 82 - 9 = 73 names. A type added to or dropped
    // from the table must change the set or this count.
    EXPECT_EQ(built, 73);
    EXPECT_STREQ(LayerClassName(1), "CCurveView");
    EXPECT_STREQ(LayerClassName(4), "CDepthView");
    EXPECT_STREQ(LayerClassName(12), "CLithologyView");
    EXPECT_STREQ(LayerClassName(82), "CPerforatedIntervalView");
    EXPECT_STREQ(LayerClassName(73), "CExtFaciesView");
}

TEST(LayerFactory, ObjectTypeIsTruncatedAndEmptyIsNothing) {
    auto type = [](const QString& text) {
        CNumberText n;
        n.SetText(text);
        return LayerTypeOf(n);
    };
    // The fraction is cut, not rounded: 4.9 is type 4, where rounding would give 5, a type without
    // a class.
    EXPECT_EQ(type(QStringLiteral("4.9")), 4);
    EXPECT_EQ(type(QString()), 0);
    // A negative number passes through unchanged; the table has no class for it.
    EXPECT_EQ(type(QStringLiteral("-1")), -1);
    // 1e20 does not fit an int, so it has to be caught before the conversion, which C++ leaves
    // undefined for such a value. The result 0 is the same as for empty text and builds no layer.
    EXPECT_EQ(type(QStringLiteral("1e20")), 0);
}

TEST(LayerFactory, BuildsDepthViewsStandInsAndNothing) {
    kvtest::LogFixture log;
    CLogLayerSet row;
    row.m_ID = QStringLiteral("L");
    row.m_DISPLAY = QStringLiteral("Y");
    // The factory hands back a bare pointer that the caller owns. These owners are declared after
    // the fixture and the row, so the views are destroyed before both.
    std::unique_ptr<CLayerView> depth(CreateLayerView(4, nullptr, log.doc.get(), row));
    EXPECT_NE(dynamic_cast<CDepthView*>(depth.get()), nullptr);
    std::unique_ptr<CLayerView> curve(CreateLayerView(1, nullptr, log.doc.get(), row));
    auto* standIn = dynamic_cast<CUnbuiltLayerView*>(curve.get());
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->ClassName(), QStringLiteral("CCurveView"));
    EXPECT_TRUE(standIn->HeadingText().contains(QStringLiteral("not available yet")));
    // Null is kept for types without a class name: 2 is one of the skipped types and 83 lies just
    // past the table's end.
    EXPECT_EQ(CreateLayerView(2, nullptr, log.doc.get(), row), nullptr);
    EXPECT_EQ(CreateLayerView(83, nullptr, log.doc.get(), row), nullptr);
    // A layer library registers its class; the table serves it from then on.
    auto old = RegisterLayerMaker(12, [](CPaneView* p, CKelvaneDoc* d, CLogLayerSet& r) {
        return new CDepthView(p, d, r);
    });
    EXPECT_TRUE(HasLayerMaker(12));
    std::unique_ptr<CLayerView> lith(CreateLayerView(12, nullptr, log.doc.get(), row));
    EXPECT_NE(dynamic_cast<CDepthView*>(lith.get()), nullptr);
    // The maker returned by the registration goes back in. It was empty, so type 12 must again
    // count as having none; otherwise later tests in the same run would get depth views for type
    // 12.
    RegisterLayerMaker(12, old);
    EXPECT_FALSE(HasLayerMaker(12));
}

// Of T2's four rows the one of type 2 builds no view and takes no place in the list, so A, B and C
// end up at indexes 0, 1 and 2. T1's row X must not show up among them, although the layer set
// holds the rows of both tracks.
TEST(LayerFactory, PaneBuildsInOrderWithTheActiveLayer) {
    kvtest::LogFixture log;
    log.addTrack(QStringLiteral("T1"), QStringLiteral("GONE"));
    log.addTrack(QStringLiteral("T2"), QStringLiteral("B"));
    log.addLayer(QStringLiteral("T1"), {QStringLiteral("X"), 4, 1});
    log.addLayer(QStringLiteral("T2"), {QStringLiteral("A"), 4, 1});
    log.addLayer(QStringLiteral("T2"), {QStringLiteral("SKIP"), 2, 2});
    log.addLayer(QStringLiteral("T2"), {QStringLiteral("B"), 12, 3});
    // The type column holds a fraction on purpose: 4.9 is read as type 4, so this row builds a
    // view.
    log.addLayer(QStringLiteral("T2"), {QStringLiteral("C"), 4.9, 4});
    auto pane = log.makePane(QStringLiteral("T2"));
    ASSERT_EQ(pane->m_layers.size(), 3u);
    EXPECT_EQ(pane->m_layers[0]->LayerId(), QStringLiteral("A"));
    EXPECT_EQ(pane->m_layers[1]->LayerId(), QStringLiteral("B"));
    EXPECT_EQ(pane->m_layers[2]->LayerId(), QStringLiteral("C"));
    ASSERT_NE(pane->m_pActiveLayer, nullptr);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), QStringLiteral("B"));
    EXPECT_TRUE(pane->m_pActiveLayer->m_bActive);
    EXPECT_FALSE(pane->m_bShowWarnings);
    // A track whose active layer names no row makes its first view active.
    auto first = log.makePane(QStringLiteral("T1"));
    ASSERT_EQ(first->m_layers.size(), 1u);
    EXPECT_EQ(first->m_pActiveLayer, first->m_layers[0].get());
}

// Each quote inside a value is doubled, which keeps it part of the SQL literal. The filter also
// has to hold the pair PUBLIC and PUBLIC, the row that opens every well to everyone.
TEST(LayerAccess, FilterQuotesItsValues) {
    const QString f = AccessListFilter(QStringLiteral("O'NEIL"), QStringLiteral("W'2"));
    EXPECT_TRUE(f.contains(QStringLiteral("'O''NEIL'")));
    EXPECT_TRUE(f.contains(QStringLiteral("AC_OBJECT_ID = 'W''2'")));
    EXPECT_TRUE(f.contains(QStringLiteral("(AC_GRANTEE_ID = 'PUBLIC' AND AC_OBJECT_ID = 'PUBLIC')")));
}

// Three grants cover the cases: the test user's own for W2, another user's for W3 and a public one
// for W4. W1 is the log's primary well and has no grant row, because its access is decided for the
// log as a whole.
class AccessCases : public ::testing::Test {
protected:
    void SetUp() override {
        log.tdb->execute(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) "
                                        "VALUES ('GEOLOGIST', 'W2'), ('OTHER', 'W3'), ('PUBLIC', 'W4')"));
    }
    // Describes a layer in a log whose primary well W1 the user may see. Tests change only the
    // field they are about, so a refusal can be traced to the layer's well or to the user.
    AccessCheckInput input(const QString& uwi, const QString& user = QStringLiteral("GEOLOGIST")) {
        AccessCheckInput in;
        in.userId = user;
        in.ownerName = SchemaOwnerName(&log.tdb.db());
        in.layerUwi = uwi;
        in.primaryUwi = QStringLiteral("W1");
        in.primaryAccess = true;
        in.layerId = QStringLiteral("LAYER");
        return in;
    }
    kvtest::LogFixture log;
    // Collects message boxes instead of showing them, so a test can count them and read their
    // text.
    kvtest::ScopedUi ui;
};

TEST_F(AccessCases, CorrelatedWellsGrantedAndRefused) {
    // W2 passes by the user's own grant and W4 by the one to PUBLIC; neither may show a box.
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), input(QStringLiteral("W2"))), LayerAccess::Pass);
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), input(QStringLiteral("W4"))), LayerAccess::Pass);
    EXPECT_TRUE(ui->boxes.empty());
    // W3 is granted to OTHER only, so the row's existence alone must not let this user in.
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), input(QStringLiteral("W3"))), LayerAccess::Refused);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              QStringLiteral("Insufficent access privileges:\n\n\tLayer:\tLAYER\n\tWell:\tW3"));
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("System Message"));
    // A quote in the user ID cannot widen the grant.
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), input(QStringLiteral("W3"), QStringLiteral("X') OR ('1'='1"))),
              LayerAccess::Refused);
}

// Nobody granted W3 to the schema owner, who passes all the same. The ordinary user, refused W3 in
// the test above, passes once the row with PUBLIC on both sides exists.
TEST_F(AccessCases, PublicForEveryWellAndTheOwner) {
    AccessCheckInput in = input(QStringLiteral("W3"), SchemaOwnerName(&log.tdb.db()));
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), in), LayerAccess::Pass);
    log.tdb->execute(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) "
                                    "VALUES ('PUBLIC', 'PUBLIC')"));
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), input(QStringLiteral("W3"))), LayerAccess::Pass);
    EXPECT_TRUE(ui->boxes.empty());
}

// An empty well ID stands for the primary well, and so does W1 written out. For both the answer
// follows primaryAccess, and a negative one is Skipped, not Refused: the layer is left out without
// a box.
TEST_F(AccessCases, PrimaryWellFollowsTheLogDecision) {
    AccessCheckInput in = input(QString());
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), in), LayerAccess::Pass);
    in.primaryAccess = false;
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), in), LayerAccess::Skipped);
    in.layerUwi = QStringLiteral("W1");
    EXPECT_EQ(CheckLayerAccess(&log.tdb.db(), in), LayerAccess::Skipped);
    EXPECT_TRUE(ui->boxes.empty());
}

// The track names the refused layer as its active one, so the pane must both leave it out and fall
// back to the first view it did build. One refused row gives one box, and GRANTED moves up from
// the third row to index 1.
TEST_F(AccessCases, RefusedLayersAreLeftOutOfThePane) {
    log.addTrack(QStringLiteral("T"), QStringLiteral("REFUSED"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("OWN"), 4, 1});
    log.addLayer(QStringLiteral("T"), {QStringLiteral("REFUSED"), 4, 2, QStringLiteral("Y"), QStringLiteral("W3")});
    log.addLayer(QStringLiteral("T"), {QStringLiteral("GRANTED"), 4, 3, QStringLiteral("Y"), QStringLiteral("W2")});
    auto pane = log.makePane(QStringLiteral("T"));
    ASSERT_EQ(pane->m_layers.size(), 2u);
    EXPECT_EQ(pane->m_layers[1]->LayerId(), QStringLiteral("GRANTED"));
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), QStringLiteral("OWN"));
    EXPECT_EQ(ui->boxes.size(), 1u);
    // The layer of another well names it; one of the primary well names the primary well.
    EXPECT_EQ(pane->m_layers[1]->m_pLayer->m_UWI, QStringLiteral("W2"));
    EXPECT_EQ(pane->m_layers[0]->m_pLayer->m_UWI, QStringLiteral("W1"));
}

TEST_F(AccessCases, SchemaOwnerComesFromTheDatabase) {
    const QString owner = SchemaOwnerName(&log.tdb.db());
    // Only the non-Postgres database reports the fixed name; on Postgres the owner must be some
    // other name, and on neither may it be empty.
    if (log.tdb.isPostgres())
        EXPECT_NE(owner, QStringLiteral("KORVELAN"));
    else
        EXPECT_EQ(owner, QStringLiteral("KORVELAN"));
    EXPECT_FALSE(owner.isEmpty());
}
