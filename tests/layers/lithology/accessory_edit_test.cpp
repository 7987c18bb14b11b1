// Editing the lithology layer with the rock accessory builder open: a click
// places the chosen item, a drag moves a held placement, a Shift rubber band
// deletes the placements inside it in one undo step, the context menu's
// accessory commands, the hand-over to the rock type builder and back, and
// the pane's rest notification.
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/undo_redo.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "data/dictionary_buffers.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/interbedding_dlg.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "lith_fixture.h"
#include "logview/doc_access.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {

constexpr int kLeft = 0x1, kShift = 0x4;

class AccessoryEditTest : public ::testing::Test {
protected:
    AccessoryEditTest() {
        previous = docx::SetDictionaryOverride(&f.dict);
        kv::oilshow::InstallRockAccessoryBuilder();
        f.log.doc->m_accuracyStep = 0.01;
        f.tile(QStringLiteral("ss rock"), kv::RGB(230, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
        f.tile(QStringLiteral("calc cem"), kv::RGB(0, 0, 200));
        f.bed(1010, 1020, QStringLiteral("ss"));
        f.bed(1020, 1030, QStringLiteral("ss"));
    }
    ~AccessoryEditTest() override {
        if (f.log.doc)
            f.log.doc->CloseModelessDialog();
        kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
        flushDeletes();
        docx::SetDictionaryOverride(previous);
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Builds the pane and opens the accessory builder with calcite cement chosen.
    CRockAccBuilderDlg* open() {
        pane = f.pane(100, 1200);
        view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        f.render(*pane);
        CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
        buffer->LoadWindow(0, 99999, false, true);
        kv::DialogArgs args;
        args.context = f.log.doc.get();
        args.in = buffer;
        EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args), kv::IdOk);
        f.log.doc->m_pModelessOwnerView = view;
        auto* b = dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(f.log.doc->m_modelessKind, kAccessoryBuilderKind);
        if (b) {
            b->m_nPaneRight = 100;
            chooseCement(b);
        }
        return b;
    }
    static void chooseCement(CRockAccBuilderDlg* b) {
        QComboBox* cement = b->m_lists[1];
        if (cement->findText(QStringLiteral("calc [calcite]")) < 0)
            cement->addItem(QStringLiteral("calc [calcite]"));
        cement->setCurrentIndex(cement->findText(QStringLiteral("calc [calcite]")));
    }
    void click(int flags, int x, double depth) {
        pane->OnMouseMove(flags, x, f.y(depth));
        pane->OnLButtonDown(flags | kLeft, x, f.y(depth));
        pane->OnLButtonUp(flags, x, f.y(depth));
        pane->m_mouseLeft.FlushPending();
    }
    // "top|DISPLAY_X|DISPLAY_Y" of every cement row.
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : f.log.tdb->selectTexts(
                 QStringLiteral("SELECT TOP_DEPTH, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE WHERE CATEGORY = "
                                "'cem' ORDER BY TOP_DEPTH")))
            out << QString::number(r.value(0).toDouble()) + QLatin1Char('|') + r.value(1) + QLatin1Char('|') +
                       r.value(2);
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
    bool boxShown(const QString& text, const QString& caption) {
        for (const kvtest::ShownBox& b : f.ui->boxes)
            if (b.text == text && b.caption == caption)
                return true;
        return false;
    }
    void choice(const char* category, const char* shortForm, const char* longForm) {
        if (!f.dict.m_choices.m_pRows)
            f.dict.m_choices.m_pRows = new CRowArray;
        auto* row = new CChoiceData;
        row->m_strCategory = QString::fromLatin1(category);
        row->m_strShortForm = QString::fromLatin1(shortForm);
        row->m_strLongForm = QString::fromLatin1(longForm);
        f.dict.m_choices.m_pRows->push_back(row);
    }
    // The pixel column of an offset in inches (the builder's hit boxes start there).
    static int px(double inches) { return int(std::lround(inches * 96)); }

    kvtest::LithFixture f;
    CDBDictionary* previous = nullptr;
    std::unique_ptr<CPaneView> pane;
    CLithologyView* view = nullptr;
};

const QString kReminder =
    QStringLiteral("\tAccessories are currently disabled.\n\n To enable accessories, Choose Options/System Options");

} // namespace

TEST_F(AccessoryEditTest, ClickPlacesTheChosenItemWithUndo) {
    ASSERT_TRUE(open());
    ASSERT_DOUBLE_EQ(view->GetValueAt(48), 48.0 / kv::screenDpiX());
    click(0, 48, 1012);
    const QStringList one = rows();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], QStringLiteral("1010|%1 |1012.00 ").arg(48.0 / kv::screenDpiX(), 0, 'f', 2));
    // The pane takes the placement's update: its band is drawn again at once.
    const kv::Rect band = pane->m_rcLastInvalid;
    EXPECT_TRUE(band.top <= f.y(1012) && f.y(1012) <= band.bottom) << band.top << "-" << band.bottom;
    undoRedo({}, one);
    EXPECT_FALSE(boxShown(kReminder, QStringLiteral("Reminder")));
    // A second click in the same bed extends the row; with accessories hidden
    // the user is reminded.
    f.log.doc->m_showAccessories = false;
    click(0, 20, 1015);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows()[0].endsWith(QStringLiteral("|1012.00 1015.00 ")));
    EXPECT_TRUE(boxShown(kReminder, QStringLiteral("Reminder")));
    undoRedo(one, rows());
    // Above every bed nothing is placed.
    const QStringList kept = rows();
    click(0, 48, 1005);
    EXPECT_EQ(rows(), kept);
}

TEST_F(AccessoryEditTest, ClickOnAPlacementPicksItUpAndADragMovesIt) {
    CRockAccBuilderDlg* b = open();
    ASSERT_TRUE(b);
    click(0, px(0.5), 1012);
    const QStringList placed = rows();
    ASSERT_EQ(placed.size(), 1);
    // A click on the placement holds it and places nothing more.
    click(0, px(0.5) + 2, 1012.2);
    EXPECT_EQ(rows(), placed);
    EXPECT_TRUE(b->IsPlacing());
    // Pressed on it and dragged: a red square follows the pointer, and the
    // release moves the placement there (its corner 5 pixels up and left).
    pane->OnMouseMove(0, px(0.5) + 2, f.y(1012.2));
    pane->OnLButtonDown(kLeft, px(0.5) + 2, f.y(1012.2));
    pane->OnMouseMove(kLeft, px(0.25) + 5, f.y(1025) + 5);
    EXPECT_EQ(view->m_rcMarker, kv::Rect(px(0.25), f.y(1025), px(0.25) + 10, f.y(1025) + 10));
    pane->OnLButtonUp(0, px(0.25) + 5, f.y(1025) + 5);
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1020|0.25 |1025.00 ")}));
    EXPECT_FALSE(b->IsPlacing());
    // One undo step puts it back.
    undoRedo(placed, rows());
}

TEST_F(AccessoryEditTest, ShiftRubberBandDeletesInsideInOneUndoStep) {
    ASSERT_TRUE(open());
    click(0, px(0.2), 1012);
    click(0, px(0.5), 1014);
    click(0, px(0.5), 1022);
    click(0, px(0.9), 1016);
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 2);
    // The band from 1011 to 1023, 0.4 to 0.7 inch wide: two placements inside.
    pane->OnLButtonDown(kShift | kLeft, px(0.4), f.y(1011));
    ASSERT_NE(pane->ActiveTracker(), nullptr);
    pane->ActiveTracker()->OnMouseMove(px(0.7), f.y(1023));
    pane->ActiveTracker()->OnButtonUp(px(0.7), f.y(1023));
    EXPECT_TRUE(boxShown(QStringLiteral("Delete these Accessories?"), QStringLiteral("Confirm Multiple Delete")));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1010|0.20 0.90 |1012.00 1016.00 ")}));
    undoRedo(before, rows());
    // No: nothing goes.
    const QStringList kept = rows();
    f.ui->answers.push_back(kv::IdNo);
    pane->OnLButtonDown(kShift | kLeft, 0, f.y(1010));
    pane->ActiveTracker()->OnButtonUp(99, f.y(1030));
    EXPECT_EQ(rows(), kept);
}

TEST_F(AccessoryEditTest, ContextMenuCommandsDriveTheBuilder) {
    f.dict.m_accessories = {QStringLiteral("cem:calc"), QStringLiteral("rkc:zzz"), QStringLiteral("tbd:ss rock")};
    f.dict.m_beddingContacts = {QStringLiteral("Gradational"), QStringLiteral("Sharp")};
    CRockAccBuilderDlg* b = open();
    ASSERT_TRUE(b);
    click(0, px(0.2), 1012);
    click(0, px(0.6), 1014);
    // Hold the first placement: the menu's Delete still takes the one under the menu.
    click(0, px(0.2) + 2, 1012.2);
    ASSERT_TRUE(b->IsPlacing());
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1014.2));
    ASSERT_TRUE(view->ShowContextMenu(0, px(0.6) + 2, f.y(1014.2)));
    const std::vector<LayerMenuItem>& menu = view->m_lastMenu;
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Accessories"));
    // An entry without a library symbol is left out; a thin bed's key is its short form alone.
    ASSERT_EQ(menu[0].children.size(), 2u);
    EXPECT_EQ(menu[0].children[0].id, 280);
    EXPECT_EQ(menu[0].children[1].id, 282);
    for (const LayerMenuItem& item : menu[0].children)
        EXPECT_FALSE(item.picture.isNull()) << item.text.toStdString();
    EXPECT_EQ(menu[1].text, QStringLiteral("Contact"));
    ASSERT_EQ(menu[1].children.size(), 2u);
    EXPECT_EQ(menu[1].children[1].id, 341);
    EXPECT_EQ(menu[2].id, 211);
    EXPECT_EQ(menu[3].id, 216);
    EXPECT_TRUE(view->m_bMenuActive);

    EXPECT_TRUE(view->OnCommand(211));
    EXPECT_FALSE(view->m_bMenuActive);
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1010|0.20 |1012.00 ")}));
    EXPECT_TRUE(view->OnCommand(341));
    EXPECT_EQ(b->m_lists[7]->currentText(), QStringLiteral("Sharp"));
    EXPECT_EQ(b->m_lists[1]->currentIndex(), -1) << "one list holds the choice";
    EXPECT_TRUE(view->OnCommand(280));
    EXPECT_EQ(b->m_lists[1]->currentText(), QStringLiteral("calc [calcite]"));
    EXPECT_EQ(b->m_lists[7]->currentIndex(), -1);

    // "Rock Builder": the rock type builder takes the slot and acts for this layer.
    EXPECT_TRUE(view->OnCommand(216));
    flushDeletes();
    auto* rt = dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
    EXPECT_EQ(rt->m_pView, view);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
    // Its "Acc Builder" hands the slot back to an accessory builder for the same layer.
    view->OnCommand(215);
    flushDeletes();
    EXPECT_EQ(f.log.doc->m_modelessKind, kAccessoryBuilderKind);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
}

TEST_F(AccessoryEditTest, MissingRockTypeBuilderKeepsTheAccessoryBuilder) {
    CRockAccBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const kv::DialogMaker saved = kv::RegisterDialogMaker(kv::dialogs::kRockTypeBuilder, {});
    b->OpenRockTypeBuilder();
    EXPECT_TRUE(boxShown(QStringLiteral("Rock Type Builder is not available."), QStringLiteral("System Message")));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
    kv::RegisterDialogMaker(kv::dialogs::kRockTypeBuilder, saved);
    // With the maker back, the button replaces it.
    b->OpenRockTypeBuilder();
    flushDeletes();
    EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
}

TEST_F(AccessoryEditTest, RestingPointerHitTestsThroughTheOpenTool) {
    CRockAccBuilderDlg* b = open();
    ASSERT_TRUE(b);
    click(0, px(0.5), 1012);
    ASSERT_EQ(rows().size(), 1);
    b->m_bSelected = 0;
    // A move asks the pane for the rest notification; when it comes, the
    // placement under the pointer is hit-tested and named in the status bar.
    pane->OnMouseMove(0, px(0.5) + 3, f.y(1012) + 3);
    EXPECT_TRUE(pane->HoverPending());
    pane->OnMouseHover();
    EXPECT_FALSE(pane->HoverPending());
    EXPECT_TRUE(b->IsPlacing());
    ASSERT_FALSE(f.ui->statusTexts.empty());
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("calc"));
    // Not while a rubber band is tracked on the pane.
    b->m_bSelected = 0;
    pane->OnLButtonDown(kShift | kLeft, 0, f.y(1011));
    ASSERT_NE(pane->ActiveTracker(), nullptr);
    view->m_ptMouse = QPoint(px(0.5) + 3, f.y(1012) + 3);
    view->OnLayerEditModeChanged();
    EXPECT_FALSE(b->IsPlacing());
    f.ui->answers.push_back(kv::IdNo);
    pane->ActiveTracker()->OnButtonUp(99, f.y(1030));
}

TEST_F(AccessoryEditTest, BuilderListsShowTheirSymbols) {
    choice("cement", "calc", "calcite");
    choice("cement", "zz", "unknown");
    CRockAccBuilderDlg* b = open();
    ASSERT_TRUE(b);
    QComboBox* cement = b->m_lists[1];
    const int calc = cement->findText(QStringLiteral("calc "), Qt::MatchStartsWith);
    const int zz = cement->findText(QStringLiteral("zz "), Qt::MatchStartsWith);
    ASSERT_GE(calc, 0);
    ASSERT_GE(zz, 0);
    EXPECT_FALSE(cement->itemIcon(calc).isNull());
    EXPECT_TRUE(cement->itemIcon(zz).isNull()) << "no library symbol, no picture";
}

TEST_F(AccessoryEditTest, InterbeddingAccHandsOverOrSaysTheBuilderIsMissing) {
    pane = f.pane(100, 1200);
    view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    f.render(*pane);
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1015));
    view->OpenInterbeddingDialog();
    auto* dlg = dynamic_cast<CInterbeddingDlg*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_NE(dlg, nullptr);
    // Without the accessory builder the registry says so and the dialog stays.
    kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
    dlg->OnAccessory();
    EXPECT_TRUE(boxShown(QStringLiteral("Rock Accessory Builder is not available."), QStringLiteral("System Message")));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), dlg);
    EXPECT_EQ(f.log.doc->m_modelessKind, kInterbeddingKind);
    // With it, the builder takes the slot for the same layer.
    kv::oilshow::InstallRockAccessoryBuilder();
    dlg->OnAccessory();
    flushDeletes();
    EXPECT_EQ(f.log.doc->m_modelessKind, kAccessoryBuilderKind);
    EXPECT_NE(dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data()), nullptr);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
}

namespace {
// The rock type builder of the layer, opened by a double-click where there is
// no bed (nothing held, nothing typed).
CRockTypeBuilderDlg* OpenRockBuilder(kvtest::LithFixture& f, CLithologyView* view, double depth) {
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(depth));
    view->OnLayerDoubleClick(kLeft, 50, f.y(depth));
    return dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
}
} // namespace

// A hand-over button asks about what is typed in the window it closes, as a
// move to another bed does: Cancel keeps the window with its typing, No
// hands over and stores nothing, Yes stores the typing and hands over. The
// Rock Type Builder's Interbeds on a picked bed whose rock was changed, and
// on a bed typed with no bed picked; the Interbedding dialog's Rock Type and
// Accessory with a share typed.
TEST_F(AccessoryEditTest, HandOverButtonsAskAboutTypingAsAMoveDoes) {
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 120, 0))->m_strLongForm = QStringLiteral("Shale");
    f.exec(QStringLiteral(
        "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
        "VALUES ('W2', 'GEOLOGIST', 1010, 1020)")); // another well's bed, same depths
    pane = f.pane(100, 1200);
    view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    f.render(*pane);
    auto stored = [&](const char* sql) {
        QStringList out;
        for (const QStringList& r : f.log.tdb->selectTexts(QString::fromLatin1(sql)))
            out << r.join(QLatin1Char('|'));
        return out;
    };
    auto rock1010 = [&] {
        return stored("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W1' AND "
                      "TOP_DEPTH = 1010");
    };
    auto close = [&] {
        f.log.doc->CloseModelessDialog();
        flushDeletes();
    };
    const QString question =
        QStringLiteral("The bed %1 you typed is not saved.\n\nSave it before the Rock Type "
                       "Builder closes?");
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo), int(kv::IdYes)}) {
        SCOPED_TRACE(answer);
        // A picked bed, its rock changed and not saved.
        CRockTypeBuilderDlg* b = OpenRockBuilder(f, view, 1005);
        ASSERT_TRUE(b);
        ASSERT_GE(b->PickIntervalAtDepth(view->GetIntervalBuffer(), 1015), 0);
        b->SelectRockType(QStringLiteral("rock:sh"));
        f.ui->boxes.clear();
        f.ui->answers = {answer};
        b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
        flushDeletes();
        ASSERT_EQ(f.ui->boxes.size(), 1u);
        EXPECT_EQ(f.ui->boxes[0].text, question.arg(QStringLiteral("1010.00 – 1020.00 (sh)")));
        EXPECT_EQ(rock1010(), QStringList{answer == kv::IdYes ? "sh" : "ss"});
        if (answer == kv::IdCancel) {
            ASSERT_EQ(f.log.doc->m_pModelessDialog.data(), b);
            EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)),
                      QStringLiteral("sh"));
            EXPECT_TRUE(b->HasUnsavedEntry());
            f.ui->answers = {int(kv::IdNo)};
        } else {
            // The dialog is open on the bed as stored now.
            auto* ib = dynamic_cast<CInterbeddingDlg*>(f.log.doc->m_pModelessDialog.data());
            ASSERT_NE(ib, nullptr);
            EXPECT_EQ(EntryShortForm(ib->itemText(CInterbeddingDlg::IdMain)),
                      QString::fromLatin1(answer == kv::IdYes ? "sh" : "ss"));
        }
        close();
        f.exec(QStringLiteral(
            "UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = 'ss' WHERE UWI = 'W1'"));
        f.log.doc->RefreshData(-1);
    }
    // No bed picked, a bed typed: a refusal keeps the typed depths.
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo), int(kv::IdYes)}) {
        SCOPED_TRACE(answer);
        CRockTypeBuilderDlg* b = OpenRockBuilder(f, view, 1045);
        ASSERT_TRUE(b);
        b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1040"));
        b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1042"));
        b->SelectRockType(QStringLiteral("rock:ss"));
        f.ui->boxes.clear();
        f.ui->answers = {answer};
        b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
        flushDeletes();
        ASSERT_GE(f.ui->boxes.size(), 1u);
        EXPECT_EQ(f.ui->boxes[0].text, question.arg(QStringLiteral("1040.00 – 1042.00 (ss)")));
        EXPECT_EQ(boxShown(QStringLiteral("No currently selected Interval."),
                           QStringLiteral("System Message")),
                  answer == kv::IdNo);
        EXPECT_EQ(stored("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1040").size(),
                  answer == kv::IdYes ? 1u : 0u);
        if (answer == kv::IdYes) {
            EXPECT_EQ(f.log.doc->m_modelessKind, kInterbeddingKind);
            f.log.doc->m_pUndoRedo->Undo();
        } else {
            ASSERT_EQ(f.log.doc->m_pModelessDialog.data(), b);
            EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop), QStringLiteral("1040"));
            EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdBase), QStringLiteral("1042"));
            EXPECT_TRUE(b->HasUnsavedEntry());
            f.ui->answers = {int(kv::IdNo)};
        }
        close();
    }

    // The Interbedding dialog with a share typed: Rock Type and Accessory ask.
    enum { RockType, Accessory };
    for (const int button : {RockType, Accessory})
        for (const int answer : {int(kv::IdCancel), int(kv::IdNo)}) {
            SCOPED_TRACE(button * 10 + answer);
            CRockTypeBuilderDlg* b = OpenRockBuilder(f, view, 1015);
            ASSERT_TRUE(b);
            b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
            flushDeletes();
            auto* ib = dynamic_cast<CInterbeddingDlg*>(f.log.doc->m_pModelessDialog.data());
            ASSERT_NE(ib, nullptr);
            ib->show();
            auto* share = qobject_cast<QLineEdit*>(ib->item(CInterbeddingDlg::IdTopPercent));
            ASSERT_TRUE(share);
            QTest::mouseClick(share, Qt::LeftButton);
            QTest::keyClick(share, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(share, QStringLiteral("30"));
            ASSERT_TRUE(kv::HoldsTyping(ib));
            f.ui->boxes.clear();
            f.ui->answers = {answer};
            ib->clickButton(button == RockType ? CInterbeddingDlg::IdRockType
                                               : CInterbeddingDlg::IdAccessory);
            flushDeletes();
            EXPECT_EQ(f.ui->boxes.size(), 1u);
            if (answer == kv::IdCancel) {
                ASSERT_EQ(f.log.doc->m_pModelessDialog.data(), ib);
                EXPECT_EQ(ib->itemText(CInterbeddingDlg::IdTopPercent), QStringLiteral("30"));
            } else {
                EXPECT_EQ(f.log.doc->m_modelessKind,
                          button == RockType ? kRockTypeBuilderKind : kAccessoryBuilderKind);
            }
            EXPECT_TRUE(stored("SELECT TOP_PERCENT FROM KV_LITH_INTERBEDS").isEmpty());
            close();
        }
}

// "Acc" while another tool beside the builder (the bit records sheet) holds
// typing: that tool is asked while the builder still stands; Cancel keeps
// both as they were, No lets the accessory builder take the builder's place.
TEST_F(AccessoryEditTest, AccWithAnotherToolHoldingTypingAsksBeforeTheBuilderGoes) {
    pane = f.pane(100, 1200);
    view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    f.render(*pane);
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo)}) {
        SCOPED_TRACE(answer);
        CRockTypeBuilderDlg* b = OpenRockBuilder(f, view, 1015);
        ASSERT_TRUE(b);
        QPointer<QWidget> sheet = new QWidget;
        int asked = 0;
        kv::HoldReloadsWhile(
            sheet, [] { return true; },
            [&](bool mayKeep) {
                ++asked;
                return !(mayKeep && answer == kv::IdCancel);
            });
        f.log.doc->m_pBitRecordsSheet = sheet;
        b->clickButton(CRockTypeBuilderDlg::IdAccessory);
        flushDeletes();
        EXPECT_GE(asked, 1);
        if (answer == kv::IdCancel) {
            EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
            EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(f.log.doc->m_pBitRecordsSheet.data(), sheet.data());
        } else {
            EXPECT_EQ(f.log.doc->m_modelessKind, kAccessoryBuilderKind);
            EXPECT_EQ(f.log.doc->m_pBitRecordsSheet.data(), nullptr);
        }
        f.log.doc->m_pBitRecordsSheet = nullptr;
        delete sheet.data();
        f.log.doc->CloseModelessDialog();
        flushDeletes();
    }
}

// The Rock Type Builder's Accessory button with a picked bed's rock changed
// and not saved asks first, as a move does: Cancel keeps the builder and its
// typing; No and Yes hand over, and nothing typed is kept aside to be lost
// later. Leaving the accessory builder by Exit, by closing the log or by its
// "Rock Type" asks nothing more, and the builder opened next shows the bed as
// stored (the typing after Yes, the stored rock after No).
TEST_F(AccessoryEditTest, AccessoryHandOverAsksFirstAndNoWayOutLosesTyping) {
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 120, 0))->m_strLongForm = QStringLiteral("Shale");
    pane = f.pane(100, 1200);
    view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    f.render(*pane);
    auto rock1010 = [&] {
        QStringList out;
        for (const QStringList& r : f.log.tdb->selectTexts(QStringLiteral(
                 "SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1010")))
            out << r.value(0);
        return out;
    };
    const QString question = QStringLiteral(
        "The bed 1010.00 – 1020.00 (sh) you typed is not saved.\n\nSave it before the Rock Type "
        "Builder hands over to the Rock Accessory Builder?");
    enum Way { Exit, CloseLog, RockType };
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo), int(kv::IdYes)})
        for (const Way way : {Exit, CloseLog, RockType}) {
            if (answer == kv::IdCancel && way != Exit)
                continue;
            SCOPED_TRACE(answer * 10 + way);
            CRockTypeBuilderDlg* b = OpenRockBuilder(f, view, 1005);
            ASSERT_TRUE(b);
            ASSERT_GE(b->PickIntervalAtDepth(view->GetIntervalBuffer(), 1015), 0);
            b->SelectRockType(QStringLiteral("rock:sh"));
            f.ui->boxes.clear();
            f.ui->answers = {answer};
            b->clickButton(CRockTypeBuilderDlg::IdAccessory);
            flushDeletes();
            ASSERT_EQ(f.ui->boxes.size(), 1u);
            EXPECT_EQ(f.ui->boxes[0].text, question);
            const char* expected = answer == kv::IdYes ? "sh" : "ss";
            EXPECT_EQ(rock1010(), QStringList{expected});
            if (answer == kv::IdCancel) {
                ASSERT_EQ(f.log.doc->m_pModelessDialog.data(), b);
                EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)), QStringLiteral("sh"));
                EXPECT_TRUE(b->HasUnsavedEntry());
                f.ui->answers = {int(kv::IdNo)};
                f.log.doc->CloseModelessDialog();
                flushDeletes();
                continue;
            }
            auto* acc = dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
            ASSERT_NE(acc, nullptr);
            f.ui->boxes.clear();
            f.ui->answers = {int(kv::IdYes), int(kv::IdYes)};
            CRockTypeBuilderDlg* back = nullptr;
            if (way == Exit) {
                for (QPushButton* button : acc->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("Exit"))
                        button->click();
                QCoreApplication::processEvents();
                flushDeletes();
                back = OpenRockBuilder(f, view, 1015);
            } else if (way == CloseLog) {
                EXPECT_TRUE(f.log.doc->MayCloseLog());
                f.log.doc->CloseModelessDialog();
                flushDeletes();
                back = OpenRockBuilder(f, view, 1015);
            } else {
                acc->OpenRockTypeBuilder();
                flushDeletes();
                back = dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
            }
            EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
            EXPECT_EQ(rock1010(), QStringList{expected});
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(EntryShortForm(back->itemText(CRockTypeBuilderDlg::IdRockType)), QString::fromLatin1(expected));
            EXPECT_FALSE(back->HasUnsavedEntry());
            f.log.doc->CloseModelessDialog();
            flushDeletes();
            f.exec(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = 'ss'"));
            f.log.doc->RefreshData(-1);
        }
}

// The Rock Accessory Builder's "Rock Type" while the bit records sheet holds
// typing: the sheet is asked while the accessory builder still stands; Cancel
// keeps it open in its place, No lets the rock type builder take it.
TEST_F(AccessoryEditTest, RockTypeWithTheBitSheetHoldingTypingAsksBeforeTheAccessoryBuilderGoes) {
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo)}) {
        SCOPED_TRACE(answer);
        CRockAccBuilderDlg* b = open();
        ASSERT_TRUE(b);
        QPointer<CRockAccBuilderDlg> alive(b);
        QPointer<QWidget> sheet = new QWidget;
        int asked = 0;
        kv::HoldReloadsWhile(
            sheet, [] { return true; },
            [&](bool mayKeep) {
                ++asked;
                return !(mayKeep && answer == kv::IdCancel);
            });
        f.log.doc->m_pBitRecordsSheet = sheet;
        b->OpenRockTypeBuilder();
        flushDeletes();
        EXPECT_GE(asked, 1);
        if (answer == kv::IdCancel) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
            EXPECT_EQ(f.log.doc->m_modelessKind, kAccessoryBuilderKind);
            EXPECT_EQ(f.log.doc->m_pBitRecordsSheet.data(), sheet.data());
        } else {
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
            EXPECT_EQ(f.log.doc->m_pBitRecordsSheet.data(), nullptr);
        }
        f.log.doc->m_pBitRecordsSheet = nullptr;
        delete sheet.data();
        f.log.doc->CloseModelessDialog();
        flushDeletes();
    }
}
