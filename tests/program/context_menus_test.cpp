// Every item of every context menu, chosen as a user chooses it: a right click
// on the track of each layer kind of the factory, in the real main frame, log
// frame and panes, opens the menu; the item is taken with the keyboard inside
// the menu's own event. A command may rebuild the panes (and the menu with
// them) only after that event has returned: the menu must outlive it. The
// same for the text box's menu (run in its own loop) and the tool windows'.
#include "program_fixture.h"
#include "context_menu_fixture.h"
#include "forms/global_data_shift_dlg.h"
#include "data/symbol_write_back.h"
#include "data/category_rows.h"
#include "layers/symbol_layers/free_symbols.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "annotations/rich_edit_ctrl.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "logview/layer_factory.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "schema/log_sets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>


namespace {

using kvtest::ContextMenus;
using kvtest::MenuPath;
using kvtest::CollectItems;

// The layer kinds in four families of about the same size, a program each.
class LayerMenusA : public ContextMenus {};
class LayerMenusB : public ContextMenus {};
class LayerMenusC : public ContextMenus {};
class LayerMenusD : public ContextMenus {};

TEST_F(LayerMenusA, EveryItemRunsAfterItsMenuEvent) {
    OpenLog(Kinds(1, 20));
    EXPECT_GT(ChooseEveryLayerItem(), 0);
}
TEST_F(LayerMenusB, EveryItemRunsAfterItsMenuEvent) {
    OpenLog(Kinds(21, 40));
    EXPECT_GT(ChooseEveryLayerItem(), 0);
}
TEST_F(LayerMenusC, EveryItemRunsAfterItsMenuEvent) {
    OpenLog(Kinds(41, 60));
    EXPECT_GT(ChooseEveryLayerItem(), 0);
}
TEST_F(LayerMenusD, EveryItemRunsAfterItsMenuEvent) {
    OpenLog(Kinds(61, kv::logview::kMaxLayerType));
    EXPECT_GT(ChooseEveryLayerItem(), 0);
}

} // namespace

namespace {

// The layer kinds whose double click opens a tool window over the track.
const int kToolKinds[] = {12, 29, 41, 31, 53, 55, 42, 36, 69, 34, 44, 35, 52, 54, 59, 37, 68, 17, 38, 57,
                          13, 50, 14, 15, 16, 18, 19, 39, 51, 27, 70, 74, 75, 76, 32, 65, 24, 26, 67, 8};

// Ten kinds a program.
class ToolMenus : public ContextMenus {
protected:
    void ChooseWithTools(size_t first) {
        const size_t last = std::min(first + 10, std::size(kToolKinds));
        OpenLog(std::vector<int>(std::begin(kToolKinds) + first, std::begin(kToolKinds) + last));
        EXPECT_GT(ChooseEveryLayerItem(true), 0);
    }
};
class ToolMenusA : public ToolMenus {};
class ToolMenusB : public ToolMenus {};
class ToolMenusC : public ToolMenus {};
class ToolMenusD : public ToolMenus {};

TEST_F(ToolMenusA, EveryItemRunsAfterItsMenuEventWithTheToolOpen) {
    ChooseWithTools(0);
}
TEST_F(ToolMenusB, EveryItemRunsAfterItsMenuEventWithTheToolOpen) {
    ChooseWithTools(10);
}
TEST_F(ToolMenusC, EveryItemRunsAfterItsMenuEventWithTheToolOpen) {
    ChooseWithTools(20);
}
TEST_F(ToolMenusD, EveryItemRunsAfterItsMenuEventWithTheToolOpen) {
    ChooseWithTools(30);
}

class TextBoxMenu : public ContextMenus {
protected:
    // Options > Shift Data... moves the group's rows from 1000 to 1100 (no
    // backup, Yes to the shift).
    void ShiftDataBy100(const char* group) {
        auto previous = kv::setModalDriver([&](QDialog& d) {
            auto* shift = dynamic_cast<CGlobalDataShiftDlg*>(&d);
            if (!shift) {
                if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                    w->endDialog(kv::IdCancel);
                else
                    d.reject();
                return;
            }
            shift->setSel(CGlobalDataShiftDlg::IdDataGroups,
                          shift->findStringExact(CGlobalDataShiftDlg::IdDataGroups, -1, group), true);
            shift->setItemText(CGlobalDataShiftDlg::IdTopDepth, "1000");
            shift->setItemText(CGlobalDataShiftDlg::IdNewTopDepth, "1100");
            ui_->answers = {kv::IdNo, kv::IdYes};
            shift->clickButton(kv::IdOk);
            if (!shift->isEnded())
                shift->endDialog(kv::IdCancel);
        });
        main_->executeCommand(10204);
        Settle();
        kv::setModalDriver(std::move(previous));
    }
    // Edit > Undo while it is offered, answering nothing.
    void UndoEverything() {
        ui_->boxes.clear();
        ui_->answers.clear();
        for (int i = 0; i < 5 && main_->queryCommand(10359).enabled(); ++i) {
            main_->executeCommand(10359);
            Settle();
        }
    }
protected:
    // The box's editor, opened by a click on the box when it is not open.
    CAnnoRichEditCtrl* Editor() {
        auto* view = dynamic_cast<CExtRichEditView*>(TrackLayer(0));
        if (!view)
            return nullptr;
        if (!view->Editor()) {
            QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, doc_->DepthToPixel(1004) + 8));
            Settle();
        }
        return view->Editor();
    }
    // A right click on the editor: its menu runs its own loop inside the
    // control's context-menu event, and `inside` acts there.
    void RunMenu(CAnnoRichEditCtrl* editor, const std::function<void(QMenu*)>& inside) {
        QWidget* area = editor->viewport();
        const QPoint at(10, 10);
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                inside(menu);
        });
        // Nothing may wait for a user: a menu left open goes after a while.
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [] { CloseMenus(); });
        stop.start(3000);
        QPointer<QWidget> guard(area);
        QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, at);
        if (guard) {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
            QApplication::sendEvent(area, &menuEvent);
        }
        if (guard)
            QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, at);
        // The menu pops up and returns: it is worked from the event loop.
        QApplication::processEvents();
        CloseMenus();
    }
};

// One click on a text box lets it take the keys: End and the letters typed
// at once go into the box, not to the log, and a click outside stores them.
// A box clicked and left untouched leaves no undo step.
TEST_F(TextBoxMenu, OneClickOnABoxTakesTheKeysAndAnUntouchedBoxLeavesNoUndoStep) {
    OpenLog({3});
    const QPoint outside(30, doc_->DepthToPixel(1015));
    ASSERT_NE(Editor(), nullptr) << "a click on the box opens it";
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, outside);
    Settle();
    EXPECT_FALSE(main_->queryCommand(10359).enabled()) << "an untouched box left an undo step";

    CAnnoRichEditCtrl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QWidget* keys = main_->focusWidget(); // where the keyboard's keys go
    ASSERT_EQ(keys, editor) << "the keys go to " << (keys ? kvtest::ClassName(*keys).toStdString() : "nothing");
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(keys, " shale");
    EXPECT_TRUE(editor->toPlainText().endsWith(" shale")) << editor->toPlainText().toStdString();
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, outside);
    Settle();
    EXPECT_TRUE(main_->queryCommand(10359).enabled());
    EXPECT_TRUE(db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION").at(0).at(0).contains("shale"));
}

// Data > Shift Data moves the well's text boxes: Edit > Undo after it replays
// no step of a box at its old depth and names no other user.
TEST_F(TextBoxMenu, UndoAfterShiftDataLeavesTheMovedBoxWhereTheShiftPutIt) {
    OpenLog({3});
    const QPoint outside(30, doc_->DepthToPixel(1015));
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, outside);
    Settle();
    CAnnoRichEditCtrl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QWidget* keys = main_->focusWidget();
    ASSERT_EQ(keys, editor);
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(keys, " shale");
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, outside);
    Settle();
    ASSERT_TRUE(main_->queryCommand(10359).enabled()) << "the typing left an undo step";
    ShiftDataBy100("Annotations");
    const auto depths = [&] { return db_->selectTexts("SELECT TEXT_Y FROM KV_RTF_ANNOTATION"); };
    ASSERT_EQ(depths().size(), 1u);
    ASSERT_DOUBLE_EQ(depths().at(0).at(0).toDouble(), 1104) << "the shift moved the box";
    UndoEverything();
    ASSERT_EQ(depths().size(), 1u);
    EXPECT_DOUBLE_EQ(depths().at(0).at(0).toDouble(), 1104) << "no step replayed at the old depth";
    EXPECT_TRUE(db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION").at(0).at(0).contains("shale"));
    for (const auto& b : ui_->boxes)
        EXPECT_FALSE(b.text.contains("Another user")) << b.text.toStdString();
}

// The same for a free symbol: its step is not replayed at its old depth.
TEST_F(TextBoxMenu, UndoAfterShiftDataLeavesAMovedSymbolWhereTheShiftPutIt) {
    OpenLog({3, 54});
    auto* view = dynamic_cast<kv::symlayers::CNBRParentSymbolView*>(TrackLayer(1));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pSymbols, nullptr);
    auto* row = new CNBRSymbolData;
    row->m_strUWI = "W1";
    row->m_strTopDepth = CNumberText(1010, 2);
    row->m_strBaseDepth = CNumberText(1012, 2);
    row->m_strPosX = CNumberText(0.1, 2);
    row->m_strCategory = "fractures";
    row->m_strShortForm = "frac";
    row->m_strLongForm = "fracture";
    row->m_cStatus = CBufferDataObject::kAdded;
    QString error;
    ASSERT_TRUE(view->m_pSymbols->CommitChange(nullptr, row, &error, "Add Symbol")) << error.toStdString();
    Settle();
    ASSERT_TRUE(main_->queryCommand(10359).enabled());
    ShiftDataBy100("Fractures");
    const auto depths = [&] { return db_->selectTexts("SELECT TOP_DEPTH FROM KV_NBR_SYMBOL"); };
    ASSERT_EQ(depths().size(), 1u);
    ASSERT_DOUBLE_EQ(depths().at(0).at(0).toDouble(), 1110) << "the shift moved the symbol";
    UndoEverything();
    ASSERT_EQ(depths().size(), 1u) << "the symbol's add is not undone at its old depth";
    EXPECT_DOUBLE_EQ(depths().at(0).at(0).toDouble(), 1110);
    for (const auto& b : ui_->boxes)
        EXPECT_FALSE(b.text.contains("Another user")) << b.text.toStdString();
}

// A box dragged out, typed into and left: Edit > Undo of the typing takes
// the box with it (no empty box stays stored); Redo brings it back with its
// words, at its place and size.
TEST_F(TextBoxMenu, UndoOfTheWordsTypedIntoANewBoxTakesTheBoxAndRedoPutsItBackInPlace) {
    OpenLog({3});
    QWidget* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    const int y = doc_->DepthToPixel(1015) + 20;
    const QPoint outside(30, pane->height() - 10);
    ASSERT_LT(y + 60, outside.y());
    const QPoint from(8, y), to(pane->width() - 6, y + 50);
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 5; ++k) {
        const QPoint at = from + (to - from) * k / 5;
        QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
        pane->repaint();
    }
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
    Settle();
    const auto box = [&] {
        return db_->selectTexts("SELECT TEXT_X, TEXT_Y, TEXT_RIGHT, TEXT_BOTTOM FROM KV_RTF_ANNOTATION WHERE ID <> 1");
    };
    const auto text = [&] {
        const auto r = db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE ID <> 1");
        return r.empty() ? QString() : r.at(0).at(0);
    };
    ASSERT_EQ(box().size(), 1u) << "the drag made a box";
    CAnnoRichEditCtrl* editor = Editor();
    ASSERT_NE(editor, nullptr);
    Settle();
    const auto placed = box();
    QTest::keyClicks(editor, "Fault");
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, outside);
    Settle();
    ASSERT_TRUE(text().contains("Fault"));
    const auto typed = box();
    main_->executeCommand(10359);
    Settle();
    EXPECT_TRUE(box().empty()) << "an empty box stayed stored";
    main_->executeCommand(10360);
    Settle();
    EXPECT_EQ(box(), typed);
    EXPECT_TRUE(text().contains("Fault"));
}

// The text box's own menu: every item, Delete (answered Yes) last, which
// deletes the box and ends the editing from inside the control's event.
TEST_F(TextBoxMenu, EveryItemRunsAndTheControlOutlivesItsOwnMenuEvent) {
    OpenLog({3});
    CAnnoRichEditCtrl* first = Editor();
    ASSERT_NE(first, nullptr) << "a click on the box opens it";
    std::vector<MenuPath> items;
    RunMenu(first, [&](QMenu* menu) {
        CollectItems(menu, {}, QString(), items);
        menu->close();
    });
    ASSERT_GT(items.size(), 10u);
    std::stable_partition(items.begin(), items.end(),
                          [](const MenuPath& p) { return p.text != QStringLiteral("&Delete"); });
    ASSERT_EQ(items.back().text, QStringLiteral("&Delete"));
    for (const MenuPath& item : items) {
        SCOPED_TRACE(item.text.toStdString());
        CAnnoRichEditCtrl* editor = Editor();
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> control(editor);
        bool chosen = false;
        RunMenu(editor, [&](QMenu* menu) {
            chosen = true;
            EXPECT_EQ(VisibleMenus(), 1) << "the layer's menu opened beside the box's";
            EXPECT_TRUE(Choose(menu, item));
        });
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(control) << "the control went inside its own event";
        Settle();
    }
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0), QStringLiteral("0"));
    EXPECT_EQ(dynamic_cast<CExtRichEditView*>(TrackLayer(0))->Editor(), nullptr);
}

} // namespace
