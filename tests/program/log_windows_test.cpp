// The windows a user opens on a log live no longer than it, or work without
// it: the log closed under an open Annotation List or Sample/Core
// Description form, then the window's own buttons pressed, in the real main
// frame, log frame and panes.
#include "program_fixture.h"
#include "context_menu_fixture.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/backup.h"
#include "app/command_table.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_app.h"
#include "app/log_frame.h"
#include "app/log_windows.h"
#include "app/pane_rebuilds.h"
#include "app/well_cache.h"
#include "data/percent_buffer.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "forms/record_protocol.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/layer_factory.h"
#include "platform/modal_runs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

using kvtest::CollectItems;
using kvtest::ContextMenus;
using kvtest::MenuPath;

class LogWindows : public ContextMenus {
protected:
    template <class W>
    static W* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Keys typed into a field as a user types them (the field first clicked).
    static void Type(QWidget* field, const QString& text) {
        ASSERT_TRUE(field);
        QWidget* target = field;
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClicks(target, text);
    }
    static QPushButton* Button(QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    // The log window closed as with File > Close.
    void CloseLog() {
        main_->executeCommand(57602);
        Settle();
        doc_ = nullptr;
        frame_ = nullptr;
    }
};

// The Annotation List of a comments track goes with its log: Move To and
// Delete never reach the closed log.
TEST_F(LogWindows, AnnotationListClosesWithItsLog) {
    OpenLog({3});
    QMenu* menu = RightClick(Pane(0), QPoint(Pane(0)->width() / 2, doc_->DepthToPixel(1005)));
    ASSERT_TRUE(menu);
    std::vector<MenuPath> items;
    CollectItems(menu, {}, QString(), items);
    const auto list = std::find_if(items.begin(), items.end(), [](const MenuPath& p) { return p.text == "List..."; });
    ASSERT_NE(list, items.end());
    Choose(menu, *list);
    Settle();
    QPointer<CRTFListDlg> dlg = Shown<CRTFListDlg>();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->List()->count(), 1);
    EXPECT_EQ(kv::WindowsOnLog(doc_), std::vector<QWidget*>{dlg.data()});

    CloseLog();
    // A list still standing is pressed as the user would; nothing may reach the log.
    if (dlg && dlg->isVisible()) {
        QTest::mouseClick(dlg->MoveToButton(), Qt::LeftButton);
        QTest::mouseClick(Button(dlg, "Delete"), Qt::LeftButton);
        Settle();
    }
    EXPECT_TRUE(!dlg || !dlg->isVisible()) << "the list outlived its log";
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0), "1");
}

// The Sample/Core Description form goes with its log: closing the log asks
// about its typing once, and Yes stores the record (and its box on the log)
// before both close; no form is left working on a closed log.
TEST_F(LogWindows, DescriptionFormGoesWithItsLogAfterAskingAboutItsTyping) {
    OpenLog({3});
    main_->executeCommand(2); // Data > Core Description... (Sample Description is the same form)
    Settle();
    QPointer<CGeologyDescTextDlg> form = Shown<CGeologyDescTextDlg>();
    ASSERT_TRUE(form);
    form->clickButton(CRecordProtocol::ID_RECORD_ADD);
    Type(form->item(CGeologyDescTextDlg::IdTop), "1801");
    Type(form->item(CGeologyDescTextDlg::IdBase), "1802");
    Type(form->item(CGeologyDescTextDlg::IdHeading), "SS");
    Type(form->item(CGeologyDescTextDlg::IdText), "sandstone fine grained");
    form->setCheck(CGeologyDescTextDlg::IdAutoTransfer, 1);
    form->updateData(true);
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    CloseLog();
    EXPECT_EQ(ui_->boxes.size(), 1u) << "closing the log asked nothing, or asked twice";
    EXPECT_FALSE(form && form->isVisible()) << "the form outlived its log";
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT WHERE TOP_DEPTH = 1801").at(0).at(0), "1")
        << "Yes did not store the record";
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0), "1");
}

// The log's annotation builder, closed with its log, is taken down after the
// log is gone: it must not reach back into the closed log then (the
// sanitizer build sees the read of the freed log).
TEST_F(LogWindows, AnnotationBuilderGoesWithItsLog) {
    OpenLog({3});
    main_->executeCommand(10356); // the log frame's annotation builder
    Settle();
    QPointer<QWidget> builder = doc_->m_pModelessDialog.data();
    ASSERT_TRUE(builder && builder->isVisible());
    CloseLog();
    EXPECT_FALSE(builder) << "the builder outlived its log";
}

// Each window a user opens on a log, with a value typed into it, meets what
// reloads or rebuilds the log on its own and what the user does elsewhere:
// the window, its typing and the caret stay (or the typing is asked about);
// the log closed at the end asks about the typing and closes the window. The
// windows come from the layer factory's kinds and their menus (with the
// layer's tool open too), and from the main frame's command table, not from a
// list; a modal window a double click, a menu item or a command runs is typed
// into and meets the sources that can reach it while it runs.
class ToolsOnALog : public LogWindows {
protected:
    struct Source {
        const char* name;
        std::function<void()> fire;
        bool whileModal = false; // reaches a modal window too (it needs no menu of the main frame)
        bool userLeaves = false; // the user works elsewhere, then comes back to the window
    };
    std::vector<Source> Sources() {
        return {
            {"refresh request", [this] { app_->RefreshWell("WELL W1"); }, true},
            {"colleague re-read",
             [] {
                 emit qApp->applicationStateChanged(Qt::ApplicationInactive);
                 emit qApp->applicationStateChanged(Qt::ApplicationActive);
             },
             true},
            {"a rebuild asked for (a layer choice seen at a re-read)", [] { kv::RebuildLayoutLater("W1"); }, true},
            {"a companion's end", [this] { companionEnds_(0); }, true},
            {"View > Refresh Data", [this] { main_->executeCommand(10203); }},
            {"Edit > Undo", [this] { UndoAWrite(); }},
            // Last: the log sent behind closes its tool, asking about the typing.
            {"another log activated",
             [this] {
                 main_->activateWindow();
                 main_->activateChild(other_);
                 Settle();
                 main_->activateChild(frame_);
             },
             false, true},
        };
    }
    // The log of `kinds`, a second log of another well open beside it (the
    // first in front again), and a companion started from the first, the
    // data-transfer import, which asks the log to read its well when it ends.
    void OpenLogs(const std::vector<int>& kinds) {
        OpenLog(kinds);
        kvtest::SeedLog(db_.db(), "LOG2", "W2", false, {{"T1", 0.5, "Y"}});
        openEntry_ = "V  LOG2";
        main_->executeCommand(ID_FILE_OPEN);
        openEntry_.clear();
        Settle();
        other_ = dynamic_cast<CSplitFrame*>(main_->activeChild());
        ASSERT_TRUE(other_ && other_ != frame_) << "the second log did not open";
        main_->activateChild(frame_);
        Settle();
        const kv::SiblingStarter previous =
            kv::setSiblingStarter([this](const kv::SiblingStart& start, QString&) {
                companionEnds_ = start.finished;
                return true;
            });
        main_->executeCommand(10202); // File > Import > Import Log / Well...
        kv::setSiblingStarter(previous);
        ASSERT_TRUE(companionEnds_) << "the companion's end reaches nothing";
        // A modal window run while `holding_` is typed into and meets the
        // sources that can reach it; every modal window ends as Cancel.
        kv::setModalDriver([this](QDialog& d) {
            if (holding_ && kv::modalDialogsRunning() == 1) {
                d.setProperty(kHeldByTest, true);
                Hold(&d, *holding_ + ": modal " + kvtest::ClassName(d).toStdString(), true);
            }
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
    }
    // What the user does to open a window (a command, a double click, a menu
    // item), a modal window it runs held on the way.
    void Holding(const std::string& what, const std::function<void()>& open) {
        holding_ = what;
        open();
        holding_.reset();
    }
    // A write of this log with an undo step, then Edit > Undo as the user
    // chooses it (the item is greyed with nothing to undo).
    void UndoAWrite() {
        ASSERT_TRUE(doc_);
        auto* row = new CPercentData();
        row->m_strId = "P";
        row->m_strUWI = "W1";
        row->m_strTopDepth.SetText(QString::number(1100 + writes_));
        row->m_strBaseDepth.SetText(QString::number(1101 + writes_++));
        row->m_strPctVal.SetText("40");
        row->m_cStatus = CBufferDataObject::kAdded;
        QString error;
        ASSERT_TRUE(doc_->GetWellCache("")->GetPercentBuffer("P")->CommitChange(nullptr, row, &error, "Add Percent"))
            << error.toStdString();
        ASSERT_TRUE(main_->queryCommand(10359).enabled()) << "the write left nothing to undo";
        main_->executeCommand(10359);
    }
    // The first field a user can type into, shown and enabled.
    static QLineEdit* FirstField(QWidget* window) {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parent()))
                return e;
        return nullptr;
    }
    // Posted work done; within a modal window's run (`modal`), without
    // closing it as Settle does.
    void Pump(bool modal) {
        if (!modal)
            Settle();
        QTest::qWait(10);
        if (!modal)
            Settle();
    }
    // A window opened on the log (or a modal window a command runs on it):
    // typed into, then every source that reaches it fired at it.
    void Hold(QWidget* window, const std::string& what, bool modal = false) {
        SCOPED_TRACE(what);
        if (!modal)
            EXPECT_EQ(kv::LogOfWindow(window), doc_) << "the log does not know the window";
        QPointer<QLineEdit> field = FirstField(window);
        if (!field)
            return; // nothing to type into
        field->window()->activateWindow();
        kvtest::TypeInto(field, "12.5");
        const QString typed = field->text();
        const int caret = field->cursorPosition();
        if (!modal)
            ASSERT_TRUE(kv::HoldsTyping(window)) << "typing not seen";
        ++held_;
        for (const Source& source : Sources()) {
            if (modal && !source.whileModal)
                continue; // the main frame does not take a command while a modal window runs
            SCOPED_TRACE(source.name);
            ui_->boxes.clear();
            ui_->answers = {kv::IdCancel, kv::IdCancel};
            source.fire();
            Pump(modal);
            const bool asked = std::any_of(ui_->boxes.begin(), ui_->boxes.end(), [](const kvtest::ShownBox& b) {
                return (b.style & kv::mb::ButtonMask) != kv::mb::Ok;
            });
            // Cancel, where offered, keeps the window with the typing.
            const bool mayKeep = std::any_of(ui_->boxes.begin(), ui_->boxes.end(), [](const kvtest::ShownBox& b) {
                return (b.style & kv::mb::ButtonMask) == kv::mb::YesNoCancel;
            });
            if (asked && !mayKeep && !field)
                break; // the typing was asked about and the window closed
            if (asked && !mayKeep) {
                // A question without Cancel: an answer that stored the
                // typing leaves nothing for the window to hold.
                if (!kv::HoldsTyping(field->window()))
                    break;
                continue;
            }
            ASSERT_TRUE(field) << "the window went with the typing";
            if (source.userLeaves) {
                field->window()->activateWindow(); // back in the window
                Pump(modal);
            }
            EXPECT_TRUE(field->isVisible());
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(field->cursorPosition(), caret);
            EXPECT_EQ(QApplication::focusWidget(), field.data()) << "the caret moved";
        }
    }
    // The top-level windows shown now that were not in `before` (guarded: one
    // closed may take another with it, a builder its toolbox).
    std::vector<QPointer<QWidget>> NewWindows(const std::set<QWidget*>& before) const {
        std::vector<QPointer<QWidget>> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main_ && !w->inherits("QMenu") && !w->inherits("QTipLabel") &&
                !before.count(w) && w->objectName() != "accessNote")
                out.push_back(w);
        return out;
    }
    // The log closed under windows with typing: each is asked about and
    // closed, or stays with its typing when it works without the log.
    void CloseLogUnder(const std::vector<QPointer<QWidget>>& windows) {
        std::vector<std::pair<QPointer<QWidget>, bool>> typed; // the window, whether it outlives the log
        for (const QPointer<QWidget>& w : windows)
            if (w && w->isVisible() && kv::HoldsTyping(w))
                typed.emplace_back(w, kv::OutlivesLog(w));
        ASSERT_FALSE(typed.empty()) << "no window holds typing";
        ui_->boxes.clear();
        ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo, kv::IdNo, kv::IdNo, kv::IdNo};
        // The answer that lets the typing go ("Close it anyway?" is answered Yes).
        ui_->whileShown = [this](const kvtest::ShownBox& b) {
            if (b.text.endsWith("Close it anyway?"))
                ui_->answers.push_front(kv::IdYes);
        };
        CloseLog();
        ui_->whileShown = nullptr;
        for (const auto& [w, outlives] : typed) {
            if (outlives) {
                EXPECT_TRUE(w && w->isVisible() && kv::HoldsTyping(w))
                    << "a window working without the log lost its typing";
                continue;
            }
            EXPECT_FALSE(ui_->boxes.empty()) << "closing the log asked nothing about the typing";
            EXPECT_TRUE(!w || !w->isVisible()) << "a window outlived its log";
        }
    }
    // A value changed in the window as a user changes it: typed into its
    // first field, else the next entry of its first list box chosen with the
    // keyboard. The control changed, or null.
    static QWidget* Change(QWidget* window) {
        if (QLineEdit* field = FirstField(window)) {
            if (field->text() != "12.5")
                kvtest::TypeInto(field, "12.5");
            return field;
        }
        for (QComboBox* box : window->findChildren<QComboBox*>())
            if (box->isVisible() && box->isEnabled() && box->count() > 1) {
                QTest::mouseClick(box, Qt::LeftButton);
                CloseMenus();
                box->setFocus();
                QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
                return box;
            }
        return nullptr;
    }
    // The window's own way out as the user takes it: its Exit, Close or
    // Cancel button, else its close box.
    static void LeaveBy(QWidget* window) {
        for (const char* name : {"Exit", "Close", "Cancel"})
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->isVisible() && b->isEnabled() && b->text().remove(QLatin1Char('&')) == QLatin1String(name)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        window->close();
    }
    // The window's own Exit with a changed value in it: asked about, Cancel
    // keeps the window with the change, No closes it.
    void ExitOffersTyping(QPointer<QWidget> window, const std::string& what) {
        SCOPED_TRACE(what + ", its own Exit");
        if (!window || !window->isVisible() || !Change(window))
            return;
        if (!kv::HoldsTyping(window))
            return; // a change the window takes as it comes (a list choosing what it shows)
        ui_->boxes.clear();
        ui_->answers = {kv::IdCancel, kv::IdCancel};
        LeaveBy(window);
        Settle();
        ASSERT_FALSE(ui_->boxes.empty()) << "the Exit dropped the typing without a word";
        EXPECT_EQ(std::count_if(ui_->boxes.begin(), ui_->boxes.end(),
                                [](const kvtest::ShownBox& b) { return (b.style & kv::mb::ButtonMask) != kv::mb::Ok; }),
                  1)
            << "the Exit asked more than once";
        const kvtest::ShownBox asked = ui_->boxes.back();
        if ((asked.style & kv::mb::ButtonMask) == kv::mb::YesNoCancel)
            ASSERT_TRUE(window && window->isVisible()) << "Cancel closed the window";
        if (!window || !window->isVisible())
            return;
        EXPECT_TRUE(kv::HoldsTyping(window)) << "the window stays without the typing";
        // The answer that lets the typing go.
        const int drop = asked.text.endsWith("Close it anyway?") ? kv::IdYes : kv::IdNo;
        ui_->answers = {drop, kv::IdNo, kv::IdNo};
        LeaveBy(window);
        Settle();
        EXPECT_TRUE(!window || !window->isVisible()) << "the window stays with the typing let go";
    }
    int held_ = 0; // windows typed into and held
    int writes_ = 0;
    std::optional<std::string> holding_;
    QPointer<CSplitFrame> other_;
    std::function<void(int)> companionEnds_;

    void HoldEveryTool(const std::vector<int>& kinds) {
        OpenLogs(kinds);
        for (int i = trackCount_ - 1; i >= 0; --i) {
            if (!TrackLayer(i))
                continue;
            const int type = TrackLayer(i)->ObjectType();
            const QPoint at(Pane(i)->width() / 2, doc_->DepthToPixel(1005));
            const std::string clicked = "double click on layer kind " + std::to_string(type);
            QPointer<QWidget> tool;
            Holding(clicked, [&] { tool = OpenTool(i, at); });
            const bool hasTool = tool;
            if (tool) {
                Hold(tool, clicked);
                ExitOffersTyping(tool, clicked);
            }
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            CloseTools();
            // The menu's items that leave a window open on the log: those of
            // the bare layer, then those its tool adds, chosen with it open.
            std::vector<std::pair<MenuPath, bool>> items; // the item, whether chosen with the tool open
            for (const bool withTool : {false, true}) {
                if (withTool && !(hasTool && OpenTool(i, at)))
                    break;
                QMenu* first = Pane(i) ? RightClick(Pane(i), at) : nullptr;
                std::vector<MenuPath> found;
                if (first)
                    CollectItems(first, {}, QString(), found);
                CloseMenus();
                CloseTools();
                for (const MenuPath& item : found)
                    if (std::none_of(items.begin(), items.end(), [&](const auto& had) { return had.first.text == item.text; }))
                        items.emplace_back(item, withTool);
            }
            for (const auto& [entry, withTool] : items) {
                const MenuPath& item = entry;
                if (!TrackLayer(i) || !doc_)
                    break;
                if (withTool && !OpenTool(i, at))
                    continue;
                QMenu* menu = RightClick(Pane(i), at);
                if (!menu)
                    break;
                const std::set<QWidget*> before = TopLevels();
                const std::string what = "layer kind " + std::to_string(type) + (withTool ? ", its tool open, " : ", ") +
                                         item.text.toStdString();
                Holding(what, [&] { Choose(menu, item); });
                Settle();
                for (const QPointer<QWidget>& w : NewWindows(before)) {
                    if (!w)
                        continue;
                    Hold(w, what);
                    ExitOffersTyping(w, what);
                }
                ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
                CloseTools();
            }
        }
        EXPECT_GT(held_, 0) << "no window to type into was reached";
        // The log closed under a tool with typing.
        for (int i = 0; i < trackCount_ && doc_; ++i) {
            if (!Pane(i))
                continue;
            QPointer<QWidget> tool = OpenTool(i, QPoint(Pane(i)->width() / 2, doc_->DepthToPixel(1005)));
            QLineEdit* field = tool ? FirstField(tool) : nullptr;
            if (!field)
                continue;
            kvtest::TypeInto(field, "12.5");
            CloseLogUnder({tool});
            break;
        }
    }
};

// The main frame's commands of the menus with a log open, from its command
// table, each issued on the log. What such a command leaves open is held as
// above; a modal window it runs is typed into and meets the sources that can
// reach it while it runs (nothing rebuilds beneath it). Left out: what ends
// the program or the connection (Exit; Disconnect; Connect, which closes the
// logs to connect again), File > Close (the last step here), and Print
// Setup, which runs the desktop's own printer chooser outside the program.
class CommandsOnALog : public ToolsOnALog {
protected:
    static bool LeftOut(int id) {
        return id == ID_APP_EXIT || id == ID_DISCONNECT || id == ID_CONNECT || id == kFileClose ||
               id == kPrintSetup;
    }
    void HoldEveryCommandWindow(const std::function<bool(const QString& menu)>& which) {
        OpenLogs({3});
        std::vector<int> leftOpen; // the commands that left a window open
        for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
            if (!row.id || !row.menu || !(row.menus & kv::commands::kMenu4) || LeftOut(row.id) ||
                !which(QString::fromUtf8(row.menu)))
                continue;
            ASSERT_TRUE(doc_ && main_->activeChild() == frame_) << "the log went before " << row.id;
            if (!main_->queryCommand(row.id).enabled())
                continue;
            const std::string what = std::to_string(row.id) + " " + kv::commands::CommandName(row.id).toStdString();
            const std::set<QWidget*> before = TopLevels();
            Holding(what, [&] { main_->executeCommand(row.id); });
            Settle();
            const std::vector<QPointer<QWidget>> windows = NewWindows(before);
            for (const QPointer<QWidget>& w : windows) {
                if (!w)
                    continue;
                const std::string name = what + ": " + kvtest::ClassName(*w).toStdString();
                Hold(w, name);
                ExitOffersTyping(w, name);
            }
            if (!windows.empty())
                leftOpen.push_back(row.id);
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            CloseTools();
        }
        EXPECT_GT(held_, 0) << "no window to type into was reached";
        // The log closed under the windows these commands leave open, typed into.
        std::vector<QPointer<QWidget>> typed;
        for (int id : leftOpen) {
            const std::set<QWidget*> before = TopLevels();
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            main_->executeCommand(id);
            Settle();
            for (const QPointer<QWidget>& w : NewWindows(before))
                if (QLineEdit* field = w ? FirstField(w) : nullptr) {
                    kvtest::TypeInto(field, "12.5");
                    typed.emplace_back(w);
                }
        }
        if (!leftOpen.empty())
            CloseLogUnder(typed);
    }
    static constexpr int kFileClose = 57602;
    static constexpr int kPrintSetup = 57606;
};

// The core test tools' own Exit offers what was typed and not saved: Cancel
// keeps the tool with the typing, No closes it and stores nothing.
TEST_F(LogWindows, CoreTestToolsAskBeforeTheirExitDropsTyping) {
    OpenLog({74, 76});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "Core Interval Test" : "Core Point Test");
        QPointer<QWidget> tool = OpenTool(i, QPoint(Pane(i)->width() / 2, doc_->DepthToPixel(1005)));
        ASSERT_TRUE(tool);
        QPointer<QLineEdit> field;
        for (QLineEdit* e : tool->findChildren<QLineEdit*>())
            if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                field = e;
        ASSERT_TRUE(field);
        kvtest::TypeInto(field, "1005.5");
        ui_->boxes.clear();
        ui_->answers = {kv::IdCancel};
        QTest::mouseClick(Button(tool, "Exit"), Qt::LeftButton);
        Settle();
        ASSERT_EQ(ui_->boxes.size(), 1u) << "the Exit asked nothing, or asked twice";
        EXPECT_TRUE(ui_->boxes.front().text.startsWith("Save what was typed in"));
        ASSERT_TRUE(tool && tool->isVisible()) << "Cancel closed the tool";
        EXPECT_EQ(field->text(), "1005.5");
        ui_->answers = {kv::IdNo};
        QTest::mouseClick(Button(tool, "Exit"), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(!tool || !tool->isVisible());
    }
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_CORE_TEST").at(0).at(0), "0");
}

// Typing held by a text box open in place on the log, and by a Core
// Description whose save was refused, survives File > Close and File > Exit
// (after "Exit without Backup"): each asks about it once, with Cancel, or
// leaves it in a window that works without the log. Cancel keeps the
// program, the log, the window and the typing as typed; the last answer
// stores it (Yes) or leaves the database as it was (No).
class TypingAtClose : public LogWindows {
protected:
    // File > Close or File > Exit with "Exit without Backup", every question
    // answered `answer`: the questions asked, marked when they offered Cancel.
    QStringList Leave(bool exit, int answer) {
        ui_->boxes.clear();
        ui_->answers = {answer, answer, answer, answer};
        if (exit) {
            main_->m_fnConfirmClose = [this] { return app_->ConfirmExit(); };
            kv::setModalDriver([](QDialog& d) {
                if (auto* e = dynamic_cast<CExitDlg*>(&d))
                    e->clickButton(kv::IdOk); // Exit without Backup
                else if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                    w->endDialog(kv::IdCancel);
                else
                    d.reject();
            });
            main_->executeCommand(ID_APP_EXIT);
        } else {
            main_->executeCommand(57602);
        }
        Settle();
        QStringList asked;
        for (const kvtest::ShownBox& b : ui_->boxes)
            if ((b.style & kv::mb::ButtonMask) != kv::mb::Ok)
                asked << b.text + ((b.style & kv::mb::ButtonMask) == kv::mb::YesNoCancel ? " [Cancel]" : "");
        return asked;
    }
    // Asked once, with Cancel; Cancel kept the program and `shown` as typed.
    void CancelKeeps(bool exit, const std::function<QString()>& shown, bool logStays = true) {
        SCOPED_TRACE(exit ? "File > Exit, Cancel" : "File > Close, Cancel");
        const QString typed = shown();
        const QStringList asked = Leave(exit, kv::IdCancel);
        ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
        EXPECT_TRUE(asked.front().endsWith("[Cancel]")) << asked.front().toStdString();
        EXPECT_TRUE(main_->isVisible()) << "Cancel ended the program";
        if (logStays)
            EXPECT_TRUE(doc_ && main_->activeChild() == frame_) << "Cancel closed the log";
        EXPECT_EQ(shown(), typed) << "the typing went";
    }
};

TEST_F(TypingAtClose, InATextBoxOpenOnTheLog) {
    OpenLog({3});
    auto* view = dynamic_cast<CExtRichEditView*>(TrackLayer(0));
    ASSERT_TRUE(view);
    // A click on the box opens it for the keys.
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, doc_->DepthToPixel(1004) + 8));
    Settle();
    QPointer<CAnnoRichEditCtrl> editor = view->Editor();
    ASSERT_TRUE(editor) << "the click opened no box";
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, " shale");
    const auto shown = [&] { return editor ? editor->toPlainText() : QString(); };
    const auto stored = [&] { return db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION").at(0).at(0); };
    ASSERT_TRUE(shown().endsWith(" shale"));
    const QString before = stored();
    CancelKeeps(false, shown);
    CancelKeeps(true, shown);
    EXPECT_EQ(stored(), before);
    const QStringList asked = Leave(true, kv::IdYes);
    EXPECT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_FALSE(main_->isVisible()) << "Yes did not end the program";
    doc_ = nullptr;
    frame_ = nullptr;
    EXPECT_TRUE(stored().contains("shale")) << "Yes did not store the typing";
}

// The Core Description's New on a record whose save is refused (the top below
// the base) keeps the top as typed, and Prev asks about it. File > Close and
// File > Exit each ask about it once, with Cancel.
TEST_F(TypingAtClose, InACoreDescriptionWhoseSaveWasRefused) {
    OpenLog({3});
    const auto count = [&] { return db_->selectTexts("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT").at(0).at(0); };
    // A record stored, so that Prev has somewhere to go.
    db_->execute("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, DESC_TYPE, HEADING) "
                 "VALUES ('W1', 1800, 1810, 'C', 'LS')");
    main_->executeCommand(2); // Data > Core Description...
    Settle();
    QPointer<CGeologyDescTextDlg> form = Shown<CGeologyDescTextDlg>();
    ASSERT_TRUE(form);
    const auto shown = [&] {
        return form ? form->itemText(CGeologyDescTextDlg::IdTop) + "|" + form->itemText(CGeologyDescTextDlg::IdText)
                    : QString();
    };
    QTest::mouseClick(Button(form, "New"), Qt::LeftButton);
    Settle();
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdTop), "1830");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdBase), "1820");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdHeading), "SS");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdText), "sandstone fine grained");
    // New, on to the next piece: the save is refused, the typing stays.
    ui_->boxes.clear();
    ui_->answers = {kv::IdOk, kv::IdOk};
    QTest::mouseClick(Button(form, "New"), Qt::LeftButton);
    Settle();
    ASSERT_FALSE(ui_->boxes.empty()) << "the top below the base was saved";
    EXPECT_TRUE(ui_->boxes.front().text.contains("below the base")) << ui_->boxes.front().text.toStdString();
    EXPECT_EQ(shown(), "1830|sandstone fine grained") << "New wrote over the typing";
    const QString before = count();
    // Prev asks; Cancel stays on the typing.
    QPushButton* prev = Button(form, "Prev");
    ASSERT_TRUE(prev && prev->isEnabled());
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel, kv::IdCancel};
    QTest::mouseClick(prev, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(ui_->boxes.empty()) << "Prev left the typing without a word";
    EXPECT_EQ(shown(), "1830|sandstone fine grained");
    // File > Close: asked with Cancel, or the form stays with the typing.
    const bool outlives = kv::OutlivesLog(form);
    if (outlives) {
        const QStringList asked = Leave(false, kv::IdCancel);
        EXPECT_TRUE(form && form->isVisible()) << "the form went with the log";
        EXPECT_EQ(shown(), "1830|sandstone fine grained");
        doc_ = nullptr;
        frame_ = nullptr;
    } else {
        CancelKeeps(false, shown);
    }
    CancelKeeps(true, shown, !outlives);
    const QStringList asked = Leave(true, kv::IdNo);
    EXPECT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_FALSE(main_->isVisible()) << "No did not end the program";
    doc_ = nullptr;
    frame_ = nullptr;
    EXPECT_EQ(count(), before);
}

// The Rock Type Builder's typing, asked about by File > Exit as by File >
// Close: Cancel keeps the program with it, No lets it go.
TEST_F(TypingAtClose, InTheRockTypeBuilder) {
    OpenLog({12});
    QPointer<QWidget> builder = OpenTool(0, QPoint(Pane(0)->width() / 2, doc_->DepthToPixel(1005)));
    ASSERT_TRUE(builder) << "no builder";
    QPointer<QLineEdit> field;
    for (QLineEdit* e : builder->findChildren<QLineEdit*>())
        if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parent()))
            field = e;
    ASSERT_TRUE(field);
    kvtest::TypeInto(field, "1012.5");
    ASSERT_TRUE(kv::HoldsTyping(builder));
    const auto shown = [&] { return field ? field->text() : QString(); };
    CancelKeeps(true, shown);
    const QStringList asked = Leave(true, kv::IdNo);
    EXPECT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_FALSE(main_->isVisible()) << "No did not end the program";
    doc_ = nullptr;
    frame_ = nullptr;
}

// A new text box dragged out and left untouched is not stored by File >
// Close nor by File > Exit: nothing is asked, and the rows stored before are
// all that remain.
class UntouchedBoxAtClose : public TypingAtClose {
protected:
    void LeaveANewBox(bool exit) {
        OpenLog({3});
        ASSERT_FALSE(HasFatalFailure());
        const auto count = [&] {
            return db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0);
        };
        const QString before = count();
        CPaneView* pane = Pane(0);
        auto* view = dynamic_cast<CExtRichEditView*>(TrackLayer(0));
        ASSERT_TRUE(pane && view);
        const QPoint from(10, doc_->DepthToPixel(1020)),
            to(pane->width() * 3 / 4, doc_->DepthToPixel(1024));
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 4; ++k)
            QTest::mouseMove(pane, from + (to - from) * k / 4);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
        ASSERT_TRUE(view->Editor()) << "the drag made no box";
        ASSERT_EQ(count().toInt(), before.toInt() + 1);
        const QStringList asked = Leave(exit, kv::IdCancel);
        EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
        if (exit)
            EXPECT_FALSE(main_->isVisible()) << "the program did not end";
        doc_ = nullptr;
        frame_ = nullptr;
        EXPECT_EQ(count(), before) << "the untouched box was stored";
    }
};

TEST_F(UntouchedBoxAtClose, FileClose) {
    LeaveANewBox(false);
}

TEST_F(UntouchedBoxAtClose, FileExit) {
    LeaveANewBox(true);
}

// A rebuild the user put off (System Options' OK, Cancel to the Rock Type
// Builder's typed bed) still waits when File > Close is chosen: every window
// going with the log is asked about once (the builder, the Bit Records sheet,
// the Core Description form), No lets the typing go, and the log closes with
// them, without its document reading what it has freed (the sanitizer build
// sees such a read).
TEST_F(TypingAtClose, UnderARebuildThatWaitsForATool) {
    OpenLog({3, 12});
    // The builder on a new bed below the stored one, its rock chosen.
    QPointer<CRockTypeBuilderDlg> builder = dynamic_cast<CRockTypeBuilderDlg*>(
        OpenTool(1, QPoint(Pane(1)->width() / 2, doc_->DepthToPixel(1021))));
    ASSERT_TRUE(builder) << "no builder";
    builder->setItemText(CRockTypeBuilderDlg::IdTop, "1030");
    builder->setItemText(CRockTypeBuilderDlg::IdBase, "1032");
    ASSERT_GT(builder->count(CRockTypeBuilderDlg::IdRockType), 0);
    builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
    ASSERT_TRUE(kv::WindowHoldsWork(builder)) << "the typed bed is not seen";
    // Options > System Options saved; Cancel keeps the builder, the rebuild waits.
    const kv::PaneRebuild* options = kv::PaneRebuild::Find("Options > System Options");
    ASSERT_TRUE(options);
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    options->Run(*doc_);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes.front().text.contains("Save it before the Rock Type Builder closes?"))
        << ui_->boxes.front().text.toStdString();
    ASSERT_TRUE(builder && builder->isVisible());
    ASSERT_TRUE(doc_->m_bRebuildAfterTools) << "no rebuild waits for the builder";
    // The Bit Records sheet, which goes with the log, typed into.
    main_->executeCommand(6038); // Reports > Bit Record...
    Settle();
    QPointer<QWidget> bits = doc_->m_pBitRecordsSheet.data();
    ASSERT_TRUE(bits) << "no Bit Records sheet";
    QLineEdit* bitField = nullptr;
    for (QLineEdit* e : bits->findChildren<QLineEdit*>())
        if (!bitField && e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
            !qobject_cast<QComboBox*>(e->parent()))
            bitField = e;
    ASSERT_TRUE(bitField);
    kvtest::TypeInto(bitField, "12.5");
    ASSERT_TRUE(kv::WindowHoldsWork(bits)) << "the typing is not seen";
    // A Core Description typed into.
    main_->executeCommand(2); // Data > Core Description...
    Settle();
    QPointer<CGeologyDescTextDlg> form = Shown<CGeologyDescTextDlg>();
    ASSERT_TRUE(form);
    QTest::mouseClick(Button(form, "New"), Qt::LeftButton);
    Settle();
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdTop), "1771");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdBase), "1772");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdHeading), "MDST");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdText), "mudstone dark grey");
    const auto described = [&] {
        return form ? form->itemText(CGeologyDescTextDlg::IdTop) + "|" +
                          form->itemText(CGeologyDescTextDlg::IdText)
                    : QString();
    };
    ASSERT_EQ(described(), "1771|mudstone dark grey");
    const auto count = [&](const char* table) {
        return db_->selectTexts(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).at(0).at(0);
    };
    const QString beds = count("KV_LITH_INTERVAL"), descriptions = count("KV_GEOLOGY_DESC_TEXT"),
                  bitRows = count("KV_BIT_RECORD");

    QPointer<CSplitFrame> frame(frame_);
    const QStringList asked = Leave(false, kv::IdNo);
    doc_ = nullptr;
    frame_ = nullptr;
    // One question per window holding typing: the builder, the bit sheet's
    // record and the Core Description's record.
    ASSERT_EQ(asked.size(), 3) << asked.join(" | ").toStdString();
    EXPECT_EQ(asked.filter("Save it before the Rock Type Builder closes? [Cancel]").size(), 1)
        << asked.join(" | ").toStdString();
    EXPECT_EQ(asked.filter("Changes made to current record. Save it before exit? [Cancel]").size(),
              2)
        << asked.join(" | ").toStdString();
    EXPECT_FALSE(frame) << "the log stayed open";
    EXPECT_FALSE(builder && builder->isVisible()) << "the builder outlived its log";
    EXPECT_FALSE(form && form->isVisible()) << "the Core Description outlived its log";
    EXPECT_EQ(count("KV_LITH_INTERVAL"), beds) << "No stored the bed";
    EXPECT_FALSE(bits && bits->isVisible()) << "the Bit Records sheet outlived its log";
    EXPECT_EQ(count("KV_BIT_RECORD"), bitRows) << "No stored the bit";
    EXPECT_EQ(count("KV_GEOLOGY_DESC_TEXT"), descriptions) << "No stored the description";
}

// A top and a base typed in the Rock Type Builder before any rock is chosen
// are typing too: File > Close asks about them (Cancel keeps the log and the
// builder with them), and so does the log window's own close box; No closes.
TEST_F(TypingAtClose, InTheRockTypeBuilderHoldingATopAndABaseOnly) {
    OpenLog({12});
    // A double click below the stored bed: a new one.
    QPointer<CRockTypeBuilderDlg> builder = dynamic_cast<CRockTypeBuilderDlg*>(
        OpenTool(0, QPoint(Pane(0)->width() / 2, doc_->DepthToPixel(1021))));
    ASSERT_TRUE(builder) << "no builder";
    kvtest::TypeInto(builder->item(CRockTypeBuilderDlg::IdTop), "1030");
    kvtest::TypeInto(builder->item(CRockTypeBuilderDlg::IdBase), "1032");
    ASSERT_TRUE(builder->itemText(CRockTypeBuilderDlg::IdRockType).trimmed().isEmpty())
        << "a rock is chosen";
    const auto shown = [&] {
        return builder ? builder->itemText(CRockTypeBuilderDlg::IdTop) + "|" +
                             builder->itemText(CRockTypeBuilderDlg::IdBase)
                       : QString();
    };
    ASSERT_EQ(shown(), "1030|1032");
    CancelKeeps(false, shown);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.front().text.toStdString(),
              "The bed 1030.00 – 1032.00 you typed is not saved.\n\nSave it before the Rock Type "
              "Builder closes?");
    // The log window's close box asks the same.
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    frame_->close();
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << "the close box did not ask";
    ASSERT_TRUE(doc_ && builder && builder->isVisible()) << "Cancel closed the log";
    EXPECT_EQ(shown(), "1030|1032");
    const QString beds = db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL").at(0).at(0);
    QPointer<CSplitFrame> frame(frame_);
    const QStringList asked = Leave(false, kv::IdNo);
    doc_ = nullptr;
    frame_ = nullptr;
    EXPECT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_FALSE(frame) << "No kept the log";
    EXPECT_FALSE(builder && builder->isVisible());
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL").at(0).at(0), beds);
}

// The log window's close box with typing in Data > Core Description: one
// question; Cancel keeps the log and the form with the typing; No closes
// both, and the form never stays on without its log.
TEST_F(TypingAtClose, InACoreDescriptionByTheLogWindowsCloseBox) {
    OpenLog({3});
    db_->execute("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, DESC_TYPE, HEADING, TEXT) "
                 "VALUES ('W1', 1800, 1810, 'C', 'LS', 'lime')");
    const auto stored = [&] { return db_->selectTexts("SELECT TOP_DEPTH, TEXT FROM KV_GEOLOGY_DESC_TEXT"); };
    const auto before = stored();
    main_->executeCommand(2); // Data > Core Description...
    Settle();
    QPointer<CGeologyDescTextDlg> form = Shown<CGeologyDescTextDlg>();
    ASSERT_TRUE(form);
    form->clickButton(CRecordProtocol::ID_RECORD_FIRST);
    Settle();
    ASSERT_EQ(form->itemText(CGeologyDescTextDlg::IdText), "lime");
    kvtest::TypeInto(form->item(CGeologyDescTextDlg::IdText), "limestone, oolitic");
    const auto shown = [&] { return form ? form->itemText(CGeologyDescTextDlg::IdText) : QString(); };
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel, kv::IdCancel};
    frame_->close();
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << "the close box asked nothing, or asked twice";
    EXPECT_TRUE(doc_ && main_->activeChild() == frame_) << "Cancel closed the log";
    ASSERT_TRUE(form && form->isVisible()) << "Cancel closed the form";
    EXPECT_EQ(shown(), "limestone, oolitic");
    QPointer<CSplitFrame> frame(frame_);
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo, kv::IdNo};
    frame_->close();
    Settle();
    doc_ = nullptr;
    frame_ = nullptr;
    EXPECT_EQ(ui_->boxes.size(), 1u);
    EXPECT_FALSE(frame && frame->isVisible()) << "No kept the log";
    EXPECT_FALSE(form && form->isVisible()) << "the form outlived its log";
    EXPECT_EQ(stored(), before) << "No stored the typing";
}

// On a log the login may not change, a window holding typing (the Formation
// form of Reports > Formation, the Rock Type Builder) is never closed unasked
// by another window opened over it. The openers come from the layer
// factory's kinds (each one's double click and the items of its menu that
// open a window) and from the command table's Data and Reports menus, not
// from a list. One that would close the held window asks first, saying the
// typing cannot be saved: No keeps the window with its typing, Yes lets it
// go and the other window opens.
class ToolsOverTypingOnAReadOnlyLog : public LogWindows {
protected:
    struct Opener {
        std::string name;
        std::function<void()> open;
    };
    void OpenReadOnlyLog() {
        std::vector<int> kinds{12};
        for (int kind : Kinds(1, kv::logview::kMaxLayerType))
            if (kind != 12)
                kinds.push_back(kind);
        OpenLog(kinds);
        ASSERT_FALSE(HasFatalFailure());
        MakeReadOnly();
    }
    // The log as a login that may read the well but not change it sees it
    // (the embedded database lets every login change: the line is set here).
    void MakeReadOnly() {
        if (doc_)
            kv::SetLogReadOnly(doc_,
                               QStringLiteral("You (GEO) may read the well W1 but not change it."),
                               QString(), false);
    }
    static QLineEdit* FirstField(QWidget* window) {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
                !qobject_cast<QComboBox*>(e->parent()))
                return e;
        return nullptr;
    }
    // Reports > Formation..., a formation name typed.
    QPointer<QWidget> HoldFormation() {
        main_->executeCommand(6036);
        Settle();
        QPointer<QWidget> form = doc_->m_pModelessDialog.data();
        if (auto* dlg = dynamic_cast<CFormationDlg*>(form.data()))
            kvtest::TypeInto(dlg->item(CFormationDlg::IdFormation), "TYPED FM");
        return form;
    }
    // The Rock Type Builder on a new bed, its base typed and a rock chosen.
    QPointer<QWidget> HoldBuilder() {
        auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(
            OpenTool(0, QPoint(Pane(0)->width() / 2, doc_->DepthToPixel(1021))));
        if (!builder)
            return nullptr;
        kvtest::TypeInto(builder->item(CRockTypeBuilderDlg::IdBase), "1032");
        if (builder->count(CRockTypeBuilderDlg::IdRockType) > 0) {
            builder->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
            builder->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
        }
        return builder;
    }
    std::vector<Opener> Openers() {
        std::vector<Opener> out;
        for (int i = 0; i < trackCount_; ++i) {
            CLayerView* layer = TrackLayer(i);
            if (!layer)
                continue;
            const std::string kind = "layer kind " + std::to_string(layer->ObjectType());
            const QPoint at(Pane(i)->width() / 2, doc_->DepthToPixel(1005));
            out.push_back({"double click on " + kind, [this, i, at] {
                               if (Pane(i))
                                   OpenTool(i, at);
                           }});
            QMenu* menu = RightClick(Pane(i), at);
            std::vector<MenuPath> items;
            if (menu)
                CollectItems(menu, {}, QString(), items);
            CloseMenus();
            for (const MenuPath& item : items) {
                const QString text = QString(item.text).remove(QLatin1Char('&'));
                if (!text.endsWith(QLatin1String("...")) && !text.contains(QLatin1String("Window")))
                    continue;
                out.push_back({kind + " menu: " + text.toStdString(), [this, i, at, item] {
                                   if (QMenu* m = Pane(i) ? RightClick(Pane(i), at) : nullptr)
                                       Choose(m, item);
                               }});
            }
        }
        for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
            if (!row.id || !row.menu || !(row.menus & kv::commands::kMenu4))
                continue;
            const QString menu = QString::fromUtf8(row.menu);
            if (!menu.startsWith("&Data") && !menu.startsWith("&Reports"))
                continue;
            const int id = row.id;
            out.push_back({"command " + std::to_string(id) + " " +
                               kv::commands::CommandName(id).toStdString(),
                           [this, id] {
                               if (main_->queryCommand(id).enabled())
                                   main_->executeCommand(id);
                           }});
        }
        return out;
    }
    // Every opener over the window `hold` makes, No to every question.
    void NothingClosesItUnasked(const std::function<QPointer<QWidget>()>& hold) {
        const std::vector<Opener> openers = Openers();
        ASSERT_GT(openers.size(), 20u);
        QStringList faults, askedBy;
        for (const Opener& opener : openers) {
            SCOPED_TRACE(opener.name);
            ASSERT_TRUE(doc_ && frame_);
            // A rebuild reads the login's rights again (all of them, here).
            MakeReadOnly();
            QPointer<QWidget> held = hold();
            ASSERT_TRUE(held) << "nothing to hold";
            ASSERT_TRUE(kv::WindowHoldsWork(held)) << "the typing is not seen";
            // Every question answered to keep what it asks about: Cancel where
            // offered, else No.
            ui_->boxes.clear();
            ui_->answers.clear();
            ui_->whileShown = [this](const kvtest::ShownBox& b) {
                ui_->answers.push_front((b.style & kv::mb::ButtonMask) == kv::mb::YesNoCancel
                                            ? kv::IdCancel
                                            : kv::IdNo);
            };
            opener.open();
            Settle();
            const bool asked =
                std::any_of(ui_->boxes.begin(), ui_->boxes.end(), [](const kvtest::ShownBox& b) {
                    return (b.style & kv::mb::ButtonMask) != kv::mb::Ok;
                });
            if (asked)
                askedBy << QString::fromStdString(opener.name);
            if (!held || !held->isVisible())
                faults << QString::fromStdString(opener.name) +
                              (asked ? ": closed though kept" : ": closed unasked");
            else if (!kv::WindowHoldsWork(held))
                faults << QString::fromStdString(opener.name) + ": the typing went";
            // Let go at last, of every window, storing nothing.
            ui_->whileShown = [this](const kvtest::ShownBox& b) {
                const bool letGo =
                    b.text.contains("Close it anyway?") || b.text.contains("without them?");
                ui_->answers.push_front(letGo ? kv::IdYes : kv::IdNo);
            };
            CloseTools();
            CloseMenus();
            ui_->whileShown = nullptr;
        }
        EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
        EXPECT_FALSE(askedBy.isEmpty()) << "no opener closes the held window";
        RecordProperty("asked", askedBy.join(" ; ").toStdString());
    }
};

TEST_F(ToolsOverTypingOnAReadOnlyLog, NothingClosesTheFormationFormUnasked) {
    OpenReadOnlyLog();
    NothingClosesItUnasked([this] { return HoldFormation(); });
    // Yes lets the typing go: Reports > Formation... then opens an empty form.
    MakeReadOnly();
    QPointer<QWidget> held = HoldFormation();
    ASSERT_TRUE(held && kv::WindowHoldsWork(held));
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    main_->executeCommand(6036);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes.front().text.contains("cannot be saved"))
        << ui_->boxes.front().text.toStdString();
    EXPECT_FALSE(held && held->isVisible());
    auto* form = dynamic_cast<CFormationDlg*>(doc_->m_pModelessDialog.data());
    ASSERT_TRUE(form && form != held) << "no new Formation form";
    EXPECT_EQ(form->itemText(CFormationDlg::IdFormation), QString())
        << "the new form shows the old typing";
}

TEST_F(ToolsOverTypingOnAReadOnlyLog, NothingClosesTheRockTypeBuilderUnasked) {
    OpenReadOnlyLog();
    NothingClosesItUnasked([this] { return HoldBuilder(); });
}

TEST_F(ToolsOnALog, WindowsOfTheFirstKindsKeepTheirTyping) {
    HoldEveryTool(Kinds(1, 40));
}
TEST_F(ToolsOnALog, WindowsOfTheOtherKindsKeepTheirTyping) {
    HoldEveryTool(Kinds(41, kv::logview::kMaxLayerType));
}
TEST_F(CommandsOnALog, WindowsOfTheReportsMenuKeepTheirTyping) {
    HoldEveryCommandWindow([](const QString& menu) { return menu.startsWith("&Reports"); });
}
TEST_F(CommandsOnALog, WindowsOfTheOtherMenusKeepTheirTyping) {
    HoldEveryCommandWindow([](const QString& menu) { return !menu.startsWith("&Reports"); });
}

} // namespace
