// The "Generic Groups" window driven as a user would: opened by the layer as
// the document's modeless dialog, edits and choices saved through its
// buttons, the refusals, deletion at a point, the edge drag, the system
// groups' preset fill, and closing it ends the layer's editing.
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "fills_fixture.h"
#include "forms/record_protocol.h"
#include "forms/symbol_choice.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/generic_data_dlg.h"
#include "logview/doc_access.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

using D = CGenericDataDlg;
namespace docx = kv::logview::docx;

class FillWindow : public ::testing::Test {
protected:
    FillWindow() : f(47) {
        f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G1"));
        f.fillType(QStringLiteral("G1"), QStringLiteral("A"), kv::RGB(200, 0, 0), {}, {}, QStringLiteral("Red"));
        f.fillType(QStringLiteral("G1"), QStringLiteral("B"), kv::RGB(0, 0, 200), {}, {}, QStringLiteral("Blue"));
    }
    // Opens the window with a double-click at a depth.
    D* open(double depth) {
        pane = f.pane();
        view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
        if (!view)
            return nullptr;
        f.log.doc->m_cursorDepth.SetValue(depth);
        view->OnLayerDoubleClick(0, 50, f.y(depth));
        return view->m_pFillDlg;
    }
    // "top-base:fill" of every stored row in depth order.
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, FILL_ID FROM "
                                                          "KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH")))
            out << QStringLiteral("%1-%2:%3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(kv::fills::FillIdProper(r[2]));
        return out.join(QLatin1Char(' '));
    }
    static void pick(D& d, const QString& item) {
        const int i = d.findStringExact(D::IdFills, -1, item);
        ASSERT_GE(i, 0) << item.toStdString();
        d.setCurSel(D::IdFills, i);
        d.sendCommand(D::IdFills, kv::Notify::SelChange);
    }
    static void setList(D& d, int id, const QString& text) { d.setCurSel(id, d.findStringExact(id, -1, text)); }

    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CGenericCategoryView* view = nullptr;
};

// A derived entry with the unused hook filled in, reached through the base.
class HookedEntry : public CGenericDataDlg {
public:
    int calls = 0;
    void OnUnusedHook() override { ++calls; }
};

} // namespace

TEST_F(FillWindow, OpensAsTheDocumentsDialogWithTheLoadedFill) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(f.log.doc->m_pModelessDialog, d);
    EXPECT_EQ(f.log.doc->m_modelessKind, 28);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Fills for G1"));
    ASSERT_NE(d->FillChooser(), nullptr);
    EXPECT_EQ(d->count(D::IdFills), 2);
    EXPECT_EQ(d->itemText(D::IdFills), QStringLiteral("Red [A]"));
    EXPECT_EQ(d->itemText(D::IdLabel), QStringLiteral("Selected:( 1000.00m - 1010.00m )"));
    EXPECT_DOUBLE_EQ(d->itemText(D::IdTop).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(d->itemText(D::IdBase).toDouble(), 1010);
    EXPECT_FALSE(d->isItemShown(D::IdNumData));
    EXPECT_TRUE(d->isItemEnabled(D::IdAddEditFill));
    // Settings of a first run: both entry aids on.
    EXPECT_EQ(d->checkState(D::IdIntervalEntry), 1);
    EXPECT_EQ(d->checkState(D::IdSnapToNearest), 1);
    // The loaded fill's span on the layer, for the highlight and edge drag.
    EXPECT_EQ(d->m_rcSelection.top, f.y(1000));
    EXPECT_EQ(d->m_rcSelection.bottom, f.y(1010));
    // A click on the base of the fill selects the one below, here none.
    d->SetInterval(50, f.y(1010));
    EXPECT_EQ(d->itemText(D::IdLabel), QStringLiteral("None Selected"));
    EXPECT_EQ(d->m_nSelected, -1);
}

TEST_F(FillWindow, SaveWritesTheEditsOfTheControls) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1010, 1020);
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    const QString before = table();

    // Restyle the loaded fill: another fill type, no text, text at the top, horizontal.
    pick(*d, QStringLiteral("Blue [B]"));
    d->setCheck(D::IdDisplayText, 0);
    setList(*d, D::IdVertAlign, QStringLiteral("top"));
    setList(*d, D::IdOrientation, QStringLiteral("h"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT FILL_ID, DISPLAY_TEXT, TEXT_VERT_ALIGNMENT, TEXT_ORIENTATION FROM "
                                    "KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH"))
                  .at(0),
              (QStringList{QStringLiteral("B   []"), QStringLiteral("n"), QStringLiteral("top"), QStringLiteral("h")}));
    EXPECT_EQ(table(), QStringLiteral("1000-1010:B 1010-1020:A"));
    // Saved: the window is cleared for the next entry.
    EXPECT_EQ(d->itemText(D::IdLabel), QStringLiteral("None Selected"));
    EXPECT_TRUE(d->itemText(D::IdTop).isEmpty());
    EXPECT_EQ(d->curSel(D::IdFills), -1);

    // One edge moved in the edit: the neighbour is trimmed, one undo step.
    d->SetInterval(50, f.y(1005));
    d->setItemText(D::IdBase, QStringLiteral("1014"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    EXPECT_EQ(table(), QStringLiteral("1000-1014:B 1014-1020:A"));
    EXPECT_TRUE(f.ui->boxes.empty());

    // Nothing loaded: the edits give a new fill of the chosen type.
    pick(*d, QStringLiteral("Red [A]"));
    d->setItemText(D::IdTop, QStringLiteral("1030"));
    d->setItemText(D::IdBase, QStringLiteral("1040"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    EXPECT_EQ(table(), QStringLiteral("1000-1014:B 1014-1020:A 1030-1040:A"));

    // Undo closes the entry (the document's rule) and takes back each save.
    f.log.doc->OnUndo();
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(table(), QStringLiteral("1000-1014:B 1014-1020:A"));
    f.log.doc->OnUndo();
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
}

TEST_F(FillWindow, RefusedSavesSayWhyAndWriteNothing) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    const QString before = table();
    struct Case {
        bool load; // a fill loaded first
        const char* top;
        const char* base;
        const char* text; // empty: refused without a word
        const char* caption;
    } cases[] = {
        {true, "1002", "1008", "Cannot change both top and base at the same time.", "System Error"},
        {true, "1010", "1010", "Top depth must be above Base depth!", "Depth Error"},
        {true, "1000", "999", "Top depth must be above Base depth!", "Depth Error"},
        {false, "1020", "1012", "Top depth must be above Base depth!", "Depth Error"},
        {true, "abc", "1010", "Enter a number.", ""},
        {false, "0", "0", "", ""},
    };
    for (const Case& c : cases) {
        f.ui->boxes.clear();
        if (c.load) {
            d->SetInterval(50, f.y(1005));
            ASSERT_TRUE(d->m_bLoaded);
        } else {
            d->LoadInterval(nullptr);
            pick(*d, QStringLiteral("Red [A]"));
        }
        d->setItemText(D::IdTop, QLatin1String(c.top));
        d->setItemText(D::IdBase, QLatin1String(c.base));
        d->clickButton(D::IdSave);
        if (*c.text) {
            ASSERT_EQ(f.ui->boxes.size(), 1u) << c.top;
            EXPECT_EQ(f.ui->boxes[0].text, QLatin1String(c.text)) << c.top;
            if (*c.caption) {
                EXPECT_EQ(f.ui->boxes[0].caption, QLatin1String(c.caption));
            }
            // The edits stay for the user to mend.
            EXPECT_EQ(d->itemText(D::IdTop), QLatin1String(c.top));
        } else {
            EXPECT_TRUE(f.ui->boxes.empty()) << c.top;
        }
        EXPECT_EQ(table(), before) << c.top;
    }
}

TEST_F(FillWindow, DeleteAtAPointAndTheEdgeDrag) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("B   []"), 1010, 1020);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1030, 1040);
    D* d = open(1005);
    ASSERT_NE(d, nullptr);

    // The base edge dragged down to 1015: the fill below is trimmed.
    d->m_bBaseChanged = true;
    docx::SetDragDepth(f.log.doc.get(), 1015);
    ASSERT_TRUE(d->ResizeSelectedByDrag());
    EXPECT_EQ(table(), QStringLiteral("1000-1015:A 1015-1020:B 1030-1040:A"));
    EXPECT_EQ(d->m_rcSelection, kv::Rect());
    // Dropped onto the other edge: nothing.
    d->SetInterval(50, f.y(1005));
    d->m_bTopChanged = true;
    d->m_bBaseChanged = false;
    docx::SetDragDepth(f.log.doc.get(), 1015);
    EXPECT_FALSE(d->ResizeSelectedByDrag());
    EXPECT_EQ(table(), QStringLiteral("1000-1015:A 1015-1020:B 1030-1040:A"));

    // Delete mode at a point removes the fill there and clears the window.
    d->SetInterval(50, f.y(1035));
    ASSERT_TRUE(d->m_bLoaded);
    ASSERT_TRUE(d->SelectOrDeleteAtPoint(false, 50, f.y(1035)));
    EXPECT_EQ(table(), QStringLiteral("1000-1015:A 1015-1020:B"));
    EXPECT_FALSE(d->m_bLoaded);
    EXPECT_EQ(d->itemText(D::IdLabel), QStringLiteral("None Selected"));
    EXPECT_FALSE(d->SelectOrDeleteAtPoint(false, 50, f.y(1035)));
}

TEST_F(FillWindow, AddFromSelectionUsesTheChosenFillAndKeepsTheSettings) {
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    // Nothing chosen in a user group: nothing is added.
    docx::SetPressDepth(f.log.doc.get(), 1020);
    docx::SetDragDepth(f.log.doc.get(), 1012);
    EXPECT_FALSE(d->AddFromSelection(2));
    EXPECT_EQ(table(), QString());

    pick(*d, QStringLiteral("Blue [B]"));
    setList(*d, D::IdHorzAlign, QStringLiteral("right"));
    ASSERT_TRUE(d->AddFromSelection(2));
    EXPECT_EQ(table(), QStringLiteral("1012-1020:B"));
    // The selection is put in order in the document too.
    EXPECT_DOUBLE_EQ(docx::PressDepth(f.log.doc.get()), 1012);
    EXPECT_EQ(f.rows(QStringLiteral("SELECT TEXT_HORZ_ALIGNMENT FROM KV_GENERIC_CATEGORY")).at(0).at(0),
              QStringLiteral("right"));
    EXPECT_EQ(kv::profile().readString(QStringLiteral("Gen Cat Display ValuesG1"), QStringLiteral("HZ align")),
              QStringLiteral("right"));
    EXPECT_EQ(d->itemText(D::IdLabel), QStringLiteral("Selected:( 1012.00m - 1020.00m )"));
}

// A fill renamed through Add / Edit Fill stays the window's fill by its id:
// the loaded fill, a typed one and a dragged one are stored under the new id,
// and no stored fill names an id that no fill type has (drawn "missing").
TEST_F(FillWindow, AFillRenamedThroughAddEditFillIsKeptByItsNewId) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    kv::fills::InstallFillTypeBuilder();
    QString renameTo;
    const kv::ModalDriver previous = kv::setModalDriver([&](QDialog& dialog) {
        auto* b = dynamic_cast<CFillTypeBuilderDlg*>(&dialog);
        if (!b)
            return;
        b->setItemText(CFillTypeBuilderDlg::IdShortName, renameTo);
        b->clickButton(CRecordProtocol::ID_FILE_SAVE);
        b->clickButton(kv::IdCancel);
    });
    struct Restore {
        kv::ModalDriver driver;
        ~Restore() { kv::setModalDriver(std::move(driver)); }
    } restore{previous};
    auto rename = [&](D& d, const QString& to) {
        renameTo = to;
        ASSERT_TRUE(d.clickButton(D::IdAddEditFill));
        EXPECT_EQ(f.rows(QStringLiteral(
                      "SELECT FILL_ID FROM KV_FACIES_FILL_TYPES WHERE LONG_NAME = 'Red'")),
                  (std::vector<QStringList>{{to}}));
        EXPECT_EQ(d.itemText(D::IdFills), QStringLiteral("Red [%1]").arg(to));
    };
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    // Loaded, renamed, saved.
    rename(*d, QStringLiteral("AX"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    EXPECT_EQ(table(), QStringLiteral("1000-1010:AX"));
    // Chosen with nothing loaded, renamed, then typed depths saved and a drag.
    pick(*d, QStringLiteral("Red [AX]"));
    rename(*d, QStringLiteral("AY"));
    d->setItemText(D::IdTop, QStringLiteral("1030"));
    d->setItemText(D::IdBase, QStringLiteral("1040"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    pick(*d, QStringLiteral("Red [AY]"));
    rename(*d, QStringLiteral("AZ"));
    docx::SetPressDepth(f.log.doc.get(), 1050);
    docx::SetDragDepth(f.log.doc.get(), 1060);
    ASSERT_TRUE(d->AddFromSelection(2));
    EXPECT_EQ(table(), QStringLiteral("1000-1010:AZ 1030-1040:AZ 1050-1060:AZ"));
    for (const QStringList& r : f.rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")))
        EXPECT_NE(kv::fills::FindFillType(view->m_pFillTypeBuffer, QStringLiteral("G1"),
                                          kv::fills::FillIdProper(r[0])),
                  nullptr)
            << "Fill ID " << r[0].toStdString() << " missing";
}

// A fill deleted through Add / Edit Fill while it is the window's fill is no
// longer the window's: the chooser shows none, a drag stores nothing, and a
// Save of typed depths says why, keeps the depths and stores nothing. Neither
// stores the deleted id (drawn "missing").
TEST_F(FillWindow, AFillDeletedThroughAddEditFillIsNoLongerTheWindowsFill) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    kv::fills::InstallFillTypeBuilder();
    const kv::ModalDriver previous = kv::setModalDriver([this](QDialog& dialog) {
        auto* b = dynamic_cast<CFillTypeBuilderDlg*>(&dialog);
        if (!b)
            return;
        f.ui->answers = {kv::IdYes, kv::IdYes};
        b->clickButton(CRecordProtocol::ID_RECORD_DELETE);
        b->clickButton(kv::IdCancel);
    });
    struct Restore {
        kv::ModalDriver driver;
        ~Restore() { kv::setModalDriver(std::move(driver)); }
    } restore{previous};
    D* d = open(1030);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->m_bLoaded);
    pick(*d, QStringLiteral("Blue [B]"));
    ASSERT_TRUE(d->clickButton(D::IdAddEditFill));
    ASSERT_EQ(f.rows(QStringLiteral("SELECT FILL_ID FROM KV_FACIES_FILL_TYPES WHERE FILL_ID = 'B'"))
                  .size(),
              0u);
    EXPECT_EQ(d->curSel(D::IdFills), -1);
    EXPECT_EQ(d->m_strFillId, QString());
    const QString before = table();
    // A drag over the layer.
    docx::SetPressDepth(f.log.doc.get(), 1030);
    docx::SetDragDepth(f.log.doc.get(), 1040);
    EXPECT_FALSE(d->AddFromSelection(2));
    EXPECT_EQ(table(), before);
    // Typed depths and Save.
    f.ui->boxes.clear();
    d->setItemText(D::IdTop, QStringLiteral("1050"));
    d->setItemText(D::IdBase, QStringLiteral("1060"));
    d->clickButton(D::IdSave);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text,
              QStringLiteral("No fill is chosen: nothing is saved. Choose a fill, then Save."));
    EXPECT_EQ(d->itemText(D::IdTop), QStringLiteral("1050"));
    EXPECT_EQ(table(), before);
    // A fill chosen again: the typed depths are stored under it.
    pick(*d, QStringLiteral("Red [A]"));
    ASSERT_TRUE(d->clickButton(D::IdSave));
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A 1050-1060:A"));
}

TEST_F(FillWindow, ClosingEndsTheEditingAndKeepsTheSettings) {
    D* d = open(1005);
    ASSERT_NE(d, nullptr);
    d->move(140, 120);
    d->setCheck(D::IdSnapToNearest, 0);
    d->sendCommand(D::IdSnapToNearest);
    setList(*d, D::IdVertAlign, QStringLiteral("bottom"));
    d->updateData(true);
    QPointer<D> watch(d);
    d->reject(); // Escape or the close box
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(f.log.doc->m_pModelessDialog, nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("CGenericDataDlg"), QStringLiteral("SnapToNearest"), 1), 0);
    EXPECT_EQ(kv::profile().readString(QStringLiteral("Gen Cat Display ValuesG1"), QStringLiteral("VT align")),
              QStringLiteral("bottom"));
    EXPECT_NE(kv::profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("CGenericDataDlgX"), -1), -1);

    // Reopened, it comes back with them.
    d = open(1005);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->checkState(D::IdSnapToNearest), 0);
    EXPECT_EQ(d->itemText(D::IdVertAlign), QStringLiteral("bottom"));
    // Another modeless dialog of the log takes the place: this one goes.
    f.log.doc->CloseModelessDialog();
    EXPECT_FALSE(view->IsEditing());
}

TEST_F(FillWindow, MissingFillTypesCloseTheWindow) {
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    CGenericDataDlg d;
    d.m_pDoc = f.log.doc.get();
    d.m_strGroupId = QStringLiteral("NONE");
    d.m_pGenericBuffer = view->m_pGenericBuffer;
    d.create();
    EXPECT_TRUE(d.isEnded());
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text,
              QStringLiteral("Failed to initialize fills for NONE\n\nFill IDs are missing from the database!"));
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Dialog Creation Error"));
}

TEST_F(FillWindow, PerforationGroupPresetsItsOnlyFill) {
    const QString group = QStringLiteral("SYSTEM_PERFORATION");
    f.fillType(group, QStringLiteral("P"), kv::RGB(0, 0, 0), {}, {}, QStringLiteral("Perforation"));
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view && view->m_pWellCache);
    CGenericDataDlg d;
    d.m_pDoc = f.log.doc.get();
    d.m_strUwi = QStringLiteral("W1");
    d.m_strGroupId = group;
    d.m_pFillTypeBuffer = view->m_pWellCache->GetFillTypeBuffer(group);
    d.m_pGenericBuffer = view->m_pWellCache->GetGenericBuffer(group, 0);
    ASSERT_TRUE(d.m_pFillTypeBuffer && d.m_pGenericBuffer);
    d.create();
    ASSERT_FALSE(d.isEnded());
    EXPECT_FALSE(d.isItemShown(D::IdFills));
    EXPECT_FALSE(d.isItemShown(D::IdLabel));
    EXPECT_FALSE(d.isItemEnabled(D::IdAddEditFill));
    EXPECT_EQ(d.m_strFillId, QStringLiteral("P"));
    EXPECT_EQ(d.checkState(D::IdDisplayText), 0);
    // Even with the choice cleared the group's only fill is taken.
    d.LoadInterval(nullptr);
    EXPECT_TRUE(d.m_strFillId.isEmpty());
    docx::SetPressDepth(f.log.doc.get(), 1010);
    docx::SetDragDepth(f.log.doc.get(), 1012);
    ASSERT_TRUE(d.AddFromSelection(2));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT GROUP_ID, FILL_ID, DISPLAY_TEXT FROM KV_GENERIC_CATEGORY")),
              (std::vector<QStringList>{{group, QStringLiteral("P   []"), QStringLiteral("n")}}));
    d.destroyWindow();
}

TEST(FillEntryHooks, TheUncalledHookIsVirtualAndDoesNothingInTheBase) {
    HookedEntry derived;
    CGenericDataDlg& asBase = derived;
    asBase.OnUnusedHook();
    EXPECT_EQ(derived.calls, 1);
    CGenericDataDlg plain;
    plain.OnUnusedHook();
    EXPECT_FALSE(plain.m_bLoaded);
    EXPECT_EQ(plain.m_nSelected, -1);
}
