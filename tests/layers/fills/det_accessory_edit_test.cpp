// The detailed lithology layer with the rock accessory builder open in its
// detailed mode: what the mouse and the context menu ask of the builder (a
// recording stand-in), and with the real builder the rows a click, a move, a
// Shift rubber band and the Delete command leave, each one undo step.
#include "app/app_dialogs.h"
#include "app/undo_redo.h"
#include "common/accessory_tool.h"
#include "common/dialog_registry.h"
#include "data/det_lithology_buffer.h"
#include "fills_fixture.h"
#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "logview/doc_access.h"
#include "platform/dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

using kvtest::PixelColour;
namespace docx = kv::logview::docx;

namespace {

constexpr int kLeft = 0x1, kShift = 0x4;

// Records what the layer asks; hit tests answer from `hit`.
class FakeTool : public QWidget, public kv::IAccessoryTool {
public:
    CKelvaneDoc* doc = nullptr;
    QStringList calls;
    int hit = -1;
    bool placing = false;
    kv::DetailedAccessoryArgs det;

    QString pick() const {
        return doc->m_pressDepth.GetText() + QLatin1Char('/') + QString::number(doc->m_pressValue.GetValue(0));
    }
    bool PlaceAccessory() override {
        calls << QStringLiteral("Place ") + pick();
        return true;
    }
    int SelectIntervalAt(int, int) override { return -1; }
    int SelectDetailedAccessoryAt(int x, int y) override {
        calls << QStringLiteral("Hit %1,%2 ").arg(x).arg(y) + pick();
        placing = hit >= 0;
        return hit;
    }
    bool DeleteAccessoryAt(int x, int y, bool towardsLarger) override {
        calls << QStringLiteral("Delete %1,%2 %3").arg(x).arg(y).arg(towardsLarger ? 1 : 0);
        return true;
    }
    bool MoveAccessory(int, int) override { return false; }
    void SelectAccessory(const QString& entry) override { calls << QStringLiteral("Select ") + entry; }
    void SelectListEntry(const QString& contact) override { calls << QStringLiteral("Contact ") + contact; }
    bool IsPlacing() const override { return placing; }
    int AccessoryMode() const override { return 2; }
    void OpenRockTypeBuilder() override { calls << QStringLiteral("RockTypeBuilder"); }
    void SetJoinedUndo(bool joined) override { calls << QStringLiteral("Joined %1").arg(joined ? 1 : 0); }
    void SetThinbed(const QString& s) override { calls << QStringLiteral("Thinbed ") + s; }
    void SetCement(const QString& s) override { calls << QStringLiteral("Cement ") + s; }
    void SetMatrix(const QString& s) override { calls << QStringLiteral("Matrix ") + s; }
    void SetAccessory(const QString& s) override { calls << QStringLiteral("Accessory ") + s; }
    kv::DetailedAccessoryArgs DetailedArgs() const override { return det; }
};

class DetAccessoryEdit : public ::testing::Test {
protected:
    DetAccessoryEdit() : f(25) {
        previous = docx::SetDictionaryOverride(&f.dict);
        kv::oilshow::InstallRockAccessoryBuilder();
        f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("D1"));
        f.layerColumn(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, "
                              "RIGHT_SCALE) VALUES ('W1', 'D1', 0, 0, 0, 100)"));
        f.tile(QStringLiteral("calc cem"), kv::RGB(0, 0, 200));
        f.log.doc->m_accuracyStep = 0.01;
    }
    ~DetAccessoryEdit() override {
        if (f.log.doc)
            f.log.doc->CloseModelessDialog();
        kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        docx::SetDictionaryOverride(previous);
    }
    void accessory(double md, double tvd, const char* category, const char* type) {
        f.exec(QStringLiteral("INSERT INTO KV_DET_ACCESSARY (UWI, GROUP_ID, MD, TVD, CATEGORY, OBJ_TYPE) "
                              "VALUES ('W1', 'D1', ?, ?, ?, ?)"),
               {md, tvd, QString::fromLatin1(category), QString::fromLatin1(type)});
    }
    CDetLithologyView* makePane() {
        pane = f.pane(200, 800);
        view = dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
        EXPECT_TRUE(view && view->m_bHasData);
        if (view)
            f.render(*pane);
        return view;
    }
    // The pane column of a TVD value (0 .. 100 across the layer).
    int x(double tvd) const { return view->m_rcLayer.left + int(tvd * view->m_rcLayer.width() / 100.0); }
    FakeTool* openFake(const QString& group = QStringLiteral("D1")) {
        auto* t = new FakeTool;
        t->doc = f.log.doc.get();
        t->det.uwi = QStringLiteral("W1");
        t->det.groupId = group;
        f.log.doc->SetModelessDialog(t, CRockAccBuilderDlg::kKind, view);
        return t;
    }
    CRockAccBuilderDlg* openBuilder() {
        view->OpenAccessoryBuilder();
        auto* b = dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
        EXPECT_NE(b, nullptr);
        if (b) {
            QComboBox* cement = b->m_lists[1];
            cement->addItem(QStringLiteral("calc [calcite]"));
            cement->setCurrentIndex(cement->findText(QStringLiteral("calc [calcite]")));
        }
        return b;
    }
    void click(int flags, int px, double depth) {
        pane->OnMouseMove(flags, px, f.y(depth));
        pane->OnLButtonDown(flags | kLeft, px, f.y(depth));
        pane->OnLButtonUp(flags, px, f.y(depth));
        pane->m_mouseLeft.FlushPending();
    }
    void drag(int x0, double d0, int x1, double d1) {
        pane->OnMouseMove(0, x0, f.y(d0));
        pane->OnLButtonDown(kLeft, x0, f.y(d0));
        pane->OnMouseMove(kLeft, (x0 + x1) / 2, (f.y(d0) + f.y(d1)) / 2);
        pane->OnMouseMove(kLeft, x1, f.y(d1));
        pane->OnLButtonUp(0, x1, f.y(d1));
    }
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : f.log.tdb->selectTexts(
                 QStringLiteral("SELECT MD, TVD, CATEGORY, OBJ_TYPE FROM KV_DET_ACCESSARY ORDER BY MD, TVD")))
            out << QString::number(r.value(0).toDouble()) + QLatin1Char('|') +
                       QString::number(r.value(1).toDouble()) + QLatin1Char('|') + r.value(2) + QLatin1Char('|') +
                       r.value(3);
        return out;
    }
    void undoRedo(const QStringList& before, const QStringList& after) {
        ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanUndo());
        f.log.doc->m_pUndoRedo->Undo();
        EXPECT_EQ(rows(), before);
        ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanRedo());
        f.log.doc->m_pUndoRedo->Redo();
        EXPECT_EQ(rows(), after);
    }
    bool asked(const QString& text, const QString& caption) {
        for (const kvtest::ShownBox& b : f.ui->boxes)
            if (b.text == text && b.caption == caption)
                return true;
        return false;
    }

    kvtest::FillsFixture f;
    CDBDictionary* previous = nullptr;
    std::unique_ptr<CPaneView> pane;
    CDetLithologyView* view = nullptr;
};

} // namespace

// A click away from every accessory places the chosen item at the pick: the
// depth on 0.1 and the value across the layer at the press.
TEST_F(DetAccessoryEdit, ClickPlacesAtThePick) {
    ASSERT_TRUE(makePane());
    FakeTool* t = openFake();
    ASSERT_EQ(view->AccessoryTool(), t);
    click(0, x(30), 1012.34);
    ASSERT_EQ(t->calls.size(), 2) << t->calls.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(t->calls[0].startsWith(QStringLiteral("Hit %1,%2 1012.30/").arg(x(30)).arg(f.y(1012.34))))
        << t->calls[0].toStdString();
    EXPECT_EQ(t->calls[1], QStringLiteral("Place 1012.30/30"));
    // The value read-out while the builder is open: 1 decimal.
    EXPECT_DOUBLE_EQ(view->GetValueAt(x(30) + 1), 30.5);
    EXPECT_EQ(view->GetValueText(x(30)), QStringLiteral("30"));
    // A builder of another group leaves the layer alone.
    f.log.doc->CloseModelessDialog();
    FakeTool* other = openFake(QStringLiteral("D2"));
    EXPECT_EQ(view->AccessoryTool(), nullptr);
    EXPECT_EQ(view->GetValueText(x(30)), QString());
    click(0, x(30), 1012.34);
    EXPECT_TRUE(other->calls.isEmpty());
}

// A press on an accessory picks it up: its item goes to the builder's field
// of its category, the marker sits on it and the click places nothing.
TEST_F(DetAccessoryEdit, PressOnAnAccessoryLoadsItsItem) {
    accessory(1012, 30, "cem", "calc");
    accessory(1015, 40, "rkc", "pyr");
    accessory(1018, 50, "tbd", "coal");
    accessory(1021, 60, "mtx", "mic");
    ASSERT_TRUE(makePane());
    FakeTool* t = openFake();
    const struct {
        int row;
        double md, tvd;
        const char* call;
    } cases[] = {{0, 1012, 30, "Cement calc"},
                 {1, 1015, 40, "Accessory pyr"},
                 {2, 1018, 50, "Thinbed coal"},
                 {3, 1021, 60, "Matrix mic"}};
    for (const auto& c : cases) {
        t->calls.clear();
        t->hit = c.row;
        click(0, x(c.tvd) + 3, c.md + 0.3);
        EXPECT_TRUE(t->calls.contains(QString::fromLatin1(c.call))) << t->calls.join(QStringLiteral("; ")).toStdString();
        EXPECT_FALSE(t->calls.filter(QStringLiteral("Place")).size()) << c.call;
        EXPECT_EQ(view->m_ptClick, QPoint(x(c.tvd), f.y(c.md)));
        EXPECT_EQ(view->m_ntPendingDepth.GetValue(0), c.md);
        EXPECT_EQ(view->m_rcMarker.left, x(c.tvd) - 5);
    }
}

// The context menu with the accessory builder: favourites (with pictures),
// Delete, Rock Builder and Scale; the commands go to the builder.
TEST_F(DetAccessoryEdit, MenuCommands) {
    f.dict.m_accessories = {QStringLiteral("cem:calc"), QStringLiteral("rkc:none")};
    ASSERT_TRUE(makePane());
    FakeTool* t = openFake();
    view->ShowContextMenu(0, x(40), f.y(1020));
    std::vector<int> ids;
    for (const LayerMenuItem& item : view->m_lastMenu)
        ids.push_back(item.id);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{0, 211, 217, 216}));
    const LayerMenuItem& popup = view->m_lastMenu.front();
    EXPECT_EQ(popup.text, QStringLiteral("Accessories"));
    ASSERT_EQ(popup.children.size(), 1u) << "a favourite without a symbol gets no item";
    EXPECT_EQ(popup.children[0].id, 280);
    EXPECT_FALSE(popup.children[0].picture.isNull());

    EXPECT_TRUE(view->OnCommand(280));
    EXPECT_EQ(t->calls.back(), QStringLiteral("Select cem:calc"));
    // Delete: the accessory under the menu's point; values grow to the right.
    t->calls.clear();
    t->hit = 0;
    EXPECT_TRUE(view->OnCommand(211));
    ASSERT_EQ(t->calls.size(), 2);
    EXPECT_EQ(t->calls[1], QStringLiteral("Delete %1,%2 1").arg(x(40)).arg(f.y(1020)));
    // Nothing is deleted where nothing is hit.
    t->calls.clear();
    t->hit = -1;
    view->OnCommand(211);
    EXPECT_TRUE(t->calls.filter(QStringLiteral("Delete")).isEmpty());
    EXPECT_TRUE(view->OnCommand(217));
    EXPECT_EQ(t->calls.back(), QStringLiteral("RockTypeBuilder"));
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
}

// The increment grid follows the Show Grid value handed over to the accessory builder.
TEST_F(DetAccessoryEdit, GridOfTheAccessoryBuilder) {
    ASSERT_TRUE(makePane());
    auto dots = [&](const QImage& img) {
        int n = 0;
        for (int px = 0; px < 180; ++px)
            n += PixelColour(img, px, f.y(1005)) == kv::kBlack ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dots(f.render(*pane)), 0);
    FakeTool* t = openFake();
    t->det.state = 1;
    t->det.value1 = 5;  // MD increment
    t->det.value2 = 25; // TVD increment
    const int n = dots(f.render(*pane));
    EXPECT_GT(n, 20);
    EXPECT_LT(n, 170);
    // Increments of zero draw nothing and do not hang.
    t->det.value1 = t->det.value2 = 0;
    EXPECT_EQ(dots(f.render(*pane)), 0);
}

// ---- with the real builder: the rows ---------------------------------------------------

TEST_F(DetAccessoryEdit, ClickAddsARowWithUndo) {
    ASSERT_TRUE(makePane());
    ASSERT_TRUE(openBuilder());
    EXPECT_EQ(view->AccessoryTool(), dynamic_cast<kv::IAccessoryTool*>(f.log.doc->m_pModelessDialog.data()));
    click(0, x(30) + 1, 1012.34);
    const QStringList one = {QStringLiteral("1012.3|30.5|cem|calc")};
    EXPECT_EQ(rows(), one);
    undoRedo({}, one);
}

TEST_F(DetAccessoryEdit, DragMovesAnAccessoryInOneUndoStep) {
    accessory(1012, 30, "cem", "calc");
    accessory(1040, 70, "cem", "calc");
    ASSERT_TRUE(makePane());
    CRockAccBuilderDlg* b = openBuilder();
    ASSERT_TRUE(b);
    // Nothing chosen in the lists: the moved accessory's item is placed.
    b->m_lists[1]->setCurrentIndex(-1);
    const QStringList before = rows();
    drag(x(30) + 4, 1012.4, x(60), 1025);
    const QStringList after = {QStringLiteral("1025|60|cem|calc"), QStringLiteral("1040|70|cem|calc")};
    EXPECT_EQ(rows(), after);
    undoRedo(before, after);
    // A drag that starts away from every accessory moves and adds nothing.
    drag(x(90), 1060, x(10), 1070);
    EXPECT_EQ(rows(), after);
}

TEST_F(DetAccessoryEdit, ShiftBandDeletesInsideInOneUndoStep) {
    accessory(1012, 30, "cem", "calc");
    accessory(1016, 40, "cem", "calc");
    accessory(1030, 80, "cem", "calc");
    ASSERT_TRUE(makePane());
    ASSERT_TRUE(openBuilder());
    const QStringList before = rows();
    auto band = [&] {
        pane->OnLButtonDown(kShift | kLeft, x(25), f.y(1010));
        ASSERT_NE(pane->ActiveTracker(), nullptr);
        pane->ActiveTracker()->OnMouseMove(x(50), f.y(1020));
        pane->ActiveTracker()->OnButtonUp(x(50), f.y(1020));
    };
    // No: nothing goes.
    f.ui->answers.push_back(kv::IdNo);
    band();
    EXPECT_TRUE(asked(QStringLiteral("Delete these Accessories?"), QStringLiteral("Confirm Multiple Delete")));
    EXPECT_EQ(rows(), before);
    band();
    const QStringList after = {QStringLiteral("1030|80|cem|calc")};
    EXPECT_EQ(rows(), after);
    undoRedo(before, after);
}

TEST_F(DetAccessoryEdit, DeleteCommandRemovesTheAccessoryUnderThePoint) {
    accessory(1012, 30, "cem", "calc");
    accessory(1030, 80, "cem", "calc");
    ASSERT_TRUE(makePane());
    ASSERT_TRUE(openBuilder());
    const QStringList before = rows();
    // Beside it: nothing.
    view->ShowContextMenu(0, x(60), f.y(1012.5));
    view->OnCommand(211);
    EXPECT_EQ(rows(), before);
    view->ShowContextMenu(0, x(30) + 3, f.y(1012.5));
    view->OnCommand(211);
    const QStringList after = {QStringLiteral("1030|80|cem|calc")};
    EXPECT_EQ(rows(), after);
    undoRedo(before, after);
}

// "Acc Builder" hands the rock type builder's grid over and takes its place;
// the accessory builder's "Rock Builder" without its maker keeps it open.
TEST_F(DetAccessoryEdit, BuildersTakeEachOthersPlace) {
    ASSERT_TRUE(makePane());
    auto builder = std::make_unique<CDetRockTypeBuilderDlg>();
    view->m_pBuilder = builder.get();
    view->m_pBuilder->m_nShowGrid = 1;
    view->m_pBuilder->m_ntMdInc.SetValue(0.5);
    view->m_pBuilder->m_ntTvdInc.SetValue(10);
    view->ShowContextMenu(0, x(40), f.y(1020));
    std::vector<int> ids;
    for (const LayerMenuItem& item : view->m_lastMenu)
        ids.push_back(item.id);
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{0, 210, 212, 215, 216}));
    EXPECT_EQ(view->m_lastMenu.front().text, QStringLiteral("Rocks"));
    EXPECT_TRUE(view->OnCommand(215));
    EXPECT_TRUE(view->m_pBuilder.isNull());
    auto* b = dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nMode, 2);
    const kv::DetailedAccessoryArgs det = b->DetailedArgs();
    EXPECT_EQ(det.groupId, QStringLiteral("D1"));
    EXPECT_EQ(det.state, 1);
    EXPECT_DOUBLE_EQ(det.value1, 0.5);
    EXPECT_DOUBLE_EQ(det.value2, 10);
    ASSERT_TRUE(det.tvdToPixel);
    EXPECT_EQ(det.tvdToPixel(1020, 50), x(50));
    EXPECT_EQ(det.mdToPixel(1020), f.y(1020));
    kv::RegisterDialogMaker(kv::dialogs::kDetailedRockTypeBuilder, {});
    EXPECT_TRUE(view->OnCommand(217));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
}

// With the rock type builder a Ctrl drag adds an axis-parallel bed whose two
// values both come through the scale interval at its top, snapped to the
// increments; the value read-out snaps the same way.
TEST_F(DetAccessoryEdit, RockBuilderCtrlDragUsesTheTopInterval) {
    f.exec(QStringLiteral("UPDATE KV_DET_LITHOLOGY_SCALE SET TOP_DEPTH = 1000, BASE_DEPTH = 1020"));
    f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, "
                          "RIGHT_SCALE) VALUES ('W1', 'D1', 1020, 0, 0, 200)"));
    ASSERT_TRUE(makePane());
    view->OnLayerDoubleClick(0, x(10), f.y(1005));
    ASSERT_FALSE(view->m_pBuilder.isNull());
    view->m_pBuilder->m_strRockType = QStringLiteral("ss [Sandstone]");
    view->m_pBuilder->m_bSnapToGrid = true;
    view->m_pBuilder->m_ntMdInc.SetValue(1);
    view->m_pBuilder->m_ntTvdInc.SetValue(5);
    constexpr int kCtrl = 0x8;
    pane->OnMouseMove(0, x(21), f.y(1010.2));
    EXPECT_DOUBLE_EQ(view->GetValueAt(x(21)), 20) << "snapped to 5";
    pane->OnLButtonDown(kLeft | kCtrl, x(21), f.y(1010.2));
    pane->OnMouseMove(kLeft | kCtrl, x(40), f.y(1020));
    EXPECT_TRUE(pane->HasRubberRect());
    pane->OnMouseMove(kLeft | kCtrl, x(49), f.y(1029.8));
    pane->OnLButtonUp(kCtrl, x(49), f.y(1029.8));
    EXPECT_FALSE(pane->HasRubberRect());
    // 49 % across is 49 through the top interval (98 through the lower one), snapped to 50.
    std::vector<QStringList> beds =
        f.rows(QStringLiteral("SELECT MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, MD_4, TVD_4 FROM KV_DET_LITHOLOGY"));
    ASSERT_EQ(beds.size(), 1u);
    QStringList got;
    for (const QString& v : beds[0])
        got << QString::number(v.toDouble());
    EXPECT_EQ(got.join(QLatin1Char(' ')), QStringLiteral("1010 20 1010 50 1030 20 1030 50"));
}

// A group without scale intervals asks for one when the layer binds; the
// Scale command opens the same dialog for the group.
TEST_F(DetAccessoryEdit, ScaleDialogForTheGroup) {
    f.exec(QStringLiteral("DELETE FROM KV_DET_LITHOLOGY_SCALE"));
    QStringList opened;
    const auto previous = kv::setModalDriver([&](QDialog& d) {
        if (auto* scale = dynamic_cast<CDetLithScaleDlg*>(&d))
            opened << scale->m_strGroupId;
    });
    // The log's reading opens no form; the layer's Scale command does.
    ASSERT_TRUE(makePane());
    EXPECT_EQ(opened, QStringList());
    openFake();
    EXPECT_TRUE(view->OnCommand(216));
    kv::setModalDriver(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("D1")});
}
