// Every command that builds a log's panes again (each kv::PaneRebuild the
// program makes), run while each window a log's layers open is open: after
// it, neither the document nor an open window points into the panes that
// went, and each button of a window still open does its work without a fault.
// Curve Maintenance's Update Mapping is driven through its own dialog under
// the Curve Average window, the Rock Type Builder and Go to Depth; typing in
// a window is asked about first, and Cancel keeps window and panes. A text
// box open for typing is asked about by every rebuild, as File > Close asks.
#include "context_menu_fixture.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/log_windows.h"
#include "app/pane_rebuilds.h"
#include "common/xy_binary.h"
#include "layers/curves/curve_average.h"
#include "layers/curves/curve_dialogs.h"
#include "layers/curves/curve_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>

#include <set>

namespace {

using kvtest::ContextMenus;
using kvtest::MenuPath;

// A window a log's layer opens: by a double click on the track, or by an item
// of its menu.
struct WindowKind {
    int track = 0;
    std::vector<int> item; // empty: the double click
    QString name;
};

class PaneRebuildWindows : public ContextMenus {
protected:
    // A track of every layer kind the factory builds (the curve first, the
    // beds second), the curve GR mapped and RHOB beside it, both sampled.
    void OpenEveryKind() {
        std::vector<int> kinds{1, 12};
        for (int kind : Kinds(1, kv::logview::kMaxLayerType))
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                kinds.push_back(kind);
        OpenLog(kinds);
        if (HasFatalFailure())
            return;
        AddCurves();
    }
    void AddCurves() {
        for (const char* id : {"GR", "RHOB"}) {
            CXYBinary samples;
            for (int d = 990; d <= 1050; ++d)
                samples.Append(d, d % 7 * 10.0);
            db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES "
                         "('W1', ?, 'api', 'm', -999.25, ?)",
                         {QString::fromLatin1(id), samples.GetBytes()});
        }
        main_->executeCommand(10203); // View > Refresh Data
        Settle();
        frame_ = dynamic_cast<CSplitFrame*>(main_->activeChild());
    }

    // Whether the panes hold `view` now.
    bool Live(const CLayerView* view) const {
        for (kv::View* v : doc_->views())
            if (auto* pane = dynamic_cast<CPaneView*>(v))
                for (const auto& layer : pane->m_layers)
                    if (layer.get() == view)
                        return true;
        return false;
    }
    // The windows open on the log now: its registry and its tool slot.
    std::vector<QPointer<QWidget>> OpenWindows() const {
        std::vector<QPointer<QWidget>> out;
        std::set<QWidget*> seen;
        std::vector<QWidget*> all = kv::WindowsOnLog(doc_);
        all.push_back(doc_->m_pModelessDialog.data());
        all.push_back(doc_->m_pBitRecordsSheet.data());
        for (QWidget* w : all)
            if (w && w->isVisible() && seen.insert(w).second)
                out.emplace_back(w);
        return out;
    }
    QPoint At(int track, double depth = 1005) const {
        CPaneView* p = Pane(track);
        return QPoint(p ? p->width() / 2 : 10, doc_->DepthToPixel(depth));
    }

    // Every window the layers of the log open: the double click on each
    // track, and each item of a layer's menu that names a window it opens.
    std::vector<WindowKind> WindowKinds() {
        std::vector<WindowKind> kinds;
        for (int i = 0; i < trackCount_; ++i) {
            CLayerView* layer = TrackLayer(i);
            if (!layer)
                continue;
            const QString kind = QStringLiteral("kind %1").arg(layer->ObjectType());
            if (QWidget* w = OpenTool(i, At(i)))
                kinds.push_back({i, {}, kind + QStringLiteral(" double click: ") + kvtest::ClassName(*w)});
            CloseTools();
            QMenu* menu = RightClick(Pane(i), At(i));
            if (!menu)
                continue;
            std::vector<MenuPath> items;
            kvtest::CollectItems(menu, {}, QString(), items);
            CloseMenus();
            for (const MenuPath& item : items)
                if (QString(item.text).remove(QLatin1Char('&')).contains(QLatin1String("Window")))
                    kinds.push_back({i, item.steps, kind + QStringLiteral(" menu: ") + item.text});
        }
        return kinds;
    }
    // Opens one; the windows it left open on the log.
    std::vector<QPointer<QWidget>> Open(const WindowKind& kind) {
        if (!Pane(kind.track))
            return {};
        if (kind.item.empty()) {
            OpenTool(kind.track, At(kind.track));
        } else if (QMenu* menu = RightClick(Pane(kind.track), At(kind.track))) {
            Choose(menu, {kind.item, kind.name});
            Settle();
        }
        return OpenWindows();
    }

    // No pointer of the document's into panes that went; each open tool's
    // owner is a view the panes hold.
    void ExpectNothingPointsIntoOldPanes() {
        if (doc_->m_pModelessOwnerView)
            EXPECT_TRUE(Live(doc_->m_pModelessOwnerView)) << "the tool's owner view went with the old panes";
        if (doc_->m_pCurrentLayerView)
            EXPECT_TRUE(Live(doc_->m_pCurrentLayerView)) << "the current layer went with the old panes";
        if (auto* average = dynamic_cast<CCurveAverageDlg*>(doc_->m_pModelessDialog.data()))
            EXPECT_TRUE(average->View() && Live(average->View()));
    }

    // Each button of each window, as a user clicks it; dialogs they start end
    // as Cancel, questions as No (nothing typed is saved).
    int PressEveryButton(const std::vector<QPointer<QWidget>>& windows) {
        int pressed = 0;
        for (const QPointer<QWidget>& window : windows) {
            if (!window || !window->isVisible())
                continue;
            QList<QPointer<QAbstractButton>> buttons;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                buttons << b;
            for (const QPointer<QAbstractButton>& b : buttons) {
                if (!window || !window->isVisible())
                    break;
                if (!b || !b->isVisible() || !b->isEnabled())
                    continue;
                SCOPED_TRACE(QString(b->text()).remove(QLatin1Char('&')).toStdString());
                ui_->answers.assign(4, kv::IdNo);
                QTest::mouseClick(b, Qt::LeftButton);
                Settle();
                CloseMenus();
                ++pressed;
            }
        }
        return pressed;
    }

    // Curve Maintenance as a user works it: the curve layer of track 1 chosen,
    // then `curve`, Update Mapping, Exit.
    void UpdateMappingTo(const QString& curve) {
        kv::ModalDriver others = kv::setModalDriver({});
        kv::setModalDriver([curve, others](QDialog& d) {
            auto* dlg = dynamic_cast<CCurveMaintenanceDlg*>(&d);
            if (!dlg) {
                others(d);
                return;
            }
            auto* layers = qobject_cast<QListWidget*>(dlg->item(CCurveMaintenanceDlg::IdLayers));
            auto* curves = qobject_cast<QListWidget*>(dlg->item(CCurveMaintenanceDlg::IdCurves));
            ASSERT_TRUE(layers && curves);
            const int layer = dlg->findString(CCurveMaintenanceDlg::IdLayers, -1, QStringLiteral("T1\tL1"));
            const int line = dlg->findString(CCurveMaintenanceDlg::IdCurves, -1, curve);
            ASSERT_GE(layer, 0);
            ASSERT_GE(line, 0);
            layers->setCurrentRow(layer);
            dlg->OnLayerSelChange();
            curves->setCurrentRow(line);
            dlg->OnCurveSelChange();
            dlg->clickButton(CCurveMaintenanceDlg::IdUpdateMapping);
            dlg->endDialog(kv::IdCancel); // Exit
        });
        main_->executeCommand(10241); // Edit > Curve Maintenance...
        Settle();
        kv::setModalDriver(std::move(others));
    }
    QString MappedCurve() {
        const auto r = db_->selectTexts("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG1' AND "
                                        "ID = 'L1'");
        return r.empty() ? QString() : r.front().value(0);
    }
};

// The table: every rebuild command crossed with every window the layers open.
TEST_F(PaneRebuildWindows, EveryRebuildUnderEveryWindowLeavesNothingPointingIntoTheOldPanes) {
    OpenEveryKind();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<const kv::PaneRebuild*> commands = kv::PaneRebuild::All();
    ASSERT_FALSE(commands.empty());
    const std::vector<WindowKind> kinds = WindowKinds();
    ASSERT_FALSE(kinds.empty());
    int pressed = 0;
    for (const kv::PaneRebuild* command : commands) {
        SCOPED_TRACE(command->Name().toStdString());
        for (const WindowKind& kind : kinds) {
            SCOPED_TRACE(kind.name.toStdString());
            if (!frame_ || !Pane(kind.track))
                continue; // a command before hid its track
            const std::vector<QPointer<QWidget>> windows = Open(kind);
            ui_->answers.assign(4, kv::IdNo);
            QPointer<CSplitFrame> frame(frame_);
            command->Run(*doc_);
            Settle();
            ASSERT_TRUE(frame) << "the log window went";
            ExpectNothingPointsIntoOldPanes();
            pressed += PressEveryButton(windows);
            ExpectNothingPointsIntoOldPanes();
            for (const kvtest::ShownBox& b : ui_->boxes)
                EXPECT_FALSE(b.caption == QLatin1String("Database Error") ||
                             b.text.contains(QLatin1String("unexpected error")))
                    << b.text.toStdString();
            ui_->boxes.clear();
            CloseTools();
        }
    }
    EXPECT_GT(pressed, 0);
}

// The Curve Average window holds its layer's key: across Update Mapping it
// stays open on the layer's new view and calculates on the curve now mapped.
TEST_F(PaneRebuildWindows, CurveAverageFollowsUpdateMapping) {
    OpenLog({1, 12});
    ASSERT_FALSE(HasFatalFailure());
    AddCurves();
    QMenu* menu = RightClick(Pane(0), At(0));
    ASSERT_TRUE(menu);
    std::vector<MenuPath> items;
    kvtest::CollectItems(menu, {}, QString(), items);
    const auto open = std::find_if(items.begin(), items.end(),
                                   [](const MenuPath& p) { return p.text.contains(QLatin1String("Curve Average")); });
    ASSERT_NE(open, items.end());
    Choose(menu, *open);
    Settle();
    QPointer<CCurveAverageDlg> average = dynamic_cast<CCurveAverageDlg*>(doc_->m_pModelessDialog.data());
    ASSERT_TRUE(average);
    CLayerView* before = doc_->m_pModelessOwnerView;
    ASSERT_TRUE(before);

    UpdateMappingTo(QStringLiteral("RHOB"));
    ASSERT_EQ(MappedCurve(), QStringLiteral("RHOB"));
    ASSERT_TRUE(average) << "the window closed although its layer is still there";
    EXPECT_TRUE(Live(doc_->m_pModelessOwnerView));
    EXPECT_EQ(doc_->m_pModelessOwnerView, average->View());
    EXPECT_EQ(average->m_strCurveId, QStringLiteral("RHOB"));
    // Calculate, as on the display after the same steps.
    average->setItemText(CCurveAverageDlg::IdTop, QStringLiteral("1010"));
    average->setItemText(CCurveAverageDlg::IdBase, QStringLiteral("1020"));
    ASSERT_TRUE(average->clickButton(CCurveAverageDlg::IdCalculate));
    EXPECT_GT(average->m_Result.GetValue(-1), 0.0);
    EXPECT_EQ(average->m_TopDepth.GetValue(0), 1010);
}

// The Curve Average window opened again on its curve is the one open, as it
// stands: the depths typed in it stay and nothing is said. Opened on another
// curve, it asks about them first, and Cancel keeps it as typed.
TEST_F(PaneRebuildWindows, CurveAverageOpenedAgainKeepsWhatWasTyped) {
    OpenLog({1, 12});
    ASSERT_FALSE(HasFatalFailure());
    AddCurves();
    const auto openAverage = [&] {
        QMenu* menu = RightClick(Pane(0), At(0));
        if (!menu)
            return;
        std::vector<MenuPath> items;
        kvtest::CollectItems(menu, {}, QString(), items);
        const auto open = std::find_if(items.begin(), items.end(), [](const MenuPath& p) {
            return p.text.contains(QLatin1String("Curve Average"));
        });
        if (open != items.end())
            Choose(menu, *open);
        Settle();
    };
    openAverage();
    QPointer<CCurveAverageDlg> average = dynamic_cast<CCurveAverageDlg*>(doc_->m_pModelessDialog.data());
    ASSERT_TRUE(average);
    auto* top = qobject_cast<QLineEdit*>(average->item(CCurveAverageDlg::IdTop));
    auto* base = qobject_cast<QLineEdit*>(average->item(CCurveAverageDlg::IdBase));
    ASSERT_TRUE(top && base);
    for (QLineEdit* field : {top, base}) {
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, field == top ? QStringLiteral("1010") : QStringLiteral("1020"));
    }
    ui_->boxes.clear();
    openAverage();
    EXPECT_TRUE(ui_->boxes.empty()) << ui_->boxes.front().text.toStdString();
    ASSERT_TRUE(average) << "the window with the typing was closed";
    EXPECT_EQ(doc_->m_pModelessDialog.data(), average.data());
    EXPECT_TRUE(average->isVisible());
    EXPECT_EQ(top->text(), QStringLiteral("1010"));
    EXPECT_EQ(base->text(), QStringLiteral("1020"));
    // Let go for another tool: one true question. No keeps it as typed; Yes
    // lets it go with nothing more said.
    ui_->answers = {kv::IdNo};
    EXPECT_FALSE(doc_->MayCloseModelessDialog());
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes.front().style & kv::mb::ButtonMask, kv::mb::YesNo) << ui_->boxes.front().text.toStdString();
    ASSERT_TRUE(average);
    EXPECT_EQ(top->text(), QStringLiteral("1010"));
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(doc_->MayCloseModelessDialog());
    doc_->CloseModelessDialog();
    Settle();
    EXPECT_EQ(ui_->boxes.size(), 1u) << "told again after the answer: " << ui_->boxes.back().text.toStdString();
    EXPECT_FALSE(average && average->isVisible());
}

// With the Rock Type Builder open on a bed, Update Mapping lets it go; Go to
// Depth and the builder's own buttons (had it stayed) reach no freed view.
TEST_F(PaneRebuildWindows, BuilderLetGoAtUpdateMappingAndGoToDepthWorks) {
    OpenLog({1, 12});
    ASSERT_FALSE(HasFatalFailure());
    AddCurves();
    QPointer<QWidget> builder = OpenTool(1, At(1, 1005));
    ASSERT_TRUE(builder);
    UpdateMappingTo(QStringLiteral("RHOB"));
    EXPECT_FALSE(builder && builder->isVisible()) << "a tool bound to a freed view stayed open";
    EXPECT_EQ(doc_->m_pModelessOwnerView, nullptr);
    acceptDialogs_ = true; // the depth dialog's OK
    doc_->GoToDepth();
    acceptDialogs_ = false;
    Settle();
    ExpectNothingPointsIntoOldPanes();
}

// Typing in a tool is asked about before the panes go: Cancel keeps the tool
// and the panes as they are (they are built once the tool closes), No drops
// the typing and closes the tool.
TEST_F(PaneRebuildWindows, TypingIsAskedAboutAndCancelKeepsToolAndPanes) {
    OpenLog({1, 12});
    ASSERT_FALSE(HasFatalFailure());
    QPointer<QWidget> builder = OpenTool(1, At(1, 1005));
    ASSERT_TRUE(builder);
    QLineEdit* field = nullptr;
    for (QLineEdit* e : builder->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
            field = e;
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("7"));
    Settle();
    ASSERT_TRUE(kv::HoldsTyping(builder));
    const kv::PaneRebuild* curveMaintenance = kv::PaneRebuild::Find(QStringLiteral("Edit > Curve Maintenance"));
    ASSERT_TRUE(curveMaintenance);
    QPointer<CPaneView> pane = Pane(1);

    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    curveMaintenance->Run(*doc_);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(builder && builder->isVisible());
    EXPECT_TRUE(pane) << "the panes were built again although the user kept the tool";
    EXPECT_TRUE(kv::HoldsTyping(builder));

    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    curveMaintenance->Run(*doc_);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_FALSE(builder && builder->isVisible());
    EXPECT_FALSE(pane) << "the panes were not built again";
    EXPECT_EQ(doc_->m_pModelessOwnerView, nullptr);
}

// Every rebuild of the panes, as registered, with a text box open on the log
// and typed into: each asks about the typing once, as File > Close does
// (Cancel too for a command of the user's). Cancel keeps the box, its typing
// and the panes; Yes stores the typing, No drops it; either builds the panes.
TEST_F(PaneRebuildWindows, EveryRebuildAsksAboutTheTypingOfAnOpenTextBox) {
    OpenLog({3});
    ASSERT_FALSE(HasFatalFailure());
    const auto stored = [this] {
        const auto r = db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W1' AND GROUP_ID = 'G1' "
                                        "AND ID = 1");
        return r.empty() ? QString() : kv::annotations::RtfToPlain(r.front().value(0)).trimmed();
    };
    // The box at 1004 clicked (open already after a Cancel), words typed at its end.
    const auto typeInBox = [this](const QString& words) -> QPointer<CAnnoRichEditCtrl> {
        CPaneView* pane = Pane(0);
        if (!pane)
            return nullptr;
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(30, doc_->DepthToPixel(1004) + 8));
        Settle();
        auto* view = dynamic_cast<CExtRichEditView*>(TrackLayer(0));
        QPointer<CAnnoRichEditCtrl> editor = view ? view->Editor() : nullptr;
        if (editor) {
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor, words);
        }
        return editor;
    };
    const std::vector<const kv::PaneRebuild*> commands = kv::PaneRebuild::All();
    ASSERT_FALSE(commands.empty());
    int n = 0;
    for (const kv::PaneRebuild* command : commands) {
        SCOPED_TRACE(command->Name().toStdString());
        std::vector<int> answers{kv::IdYes, kv::IdNo};
        if (command->UserCommand())
            answers.insert(answers.begin(), kv::IdCancel);
        for (int answer : answers) {
            SCOPED_TRACE(answer == kv::IdCancel ? "Cancel" : answer == kv::IdYes ? "Yes" : "No");
            const QString word = QStringLiteral(" w%1x").arg(++n);
            QPointer<CAnnoRichEditCtrl> editor = typeInBox(word);
            ASSERT_TRUE(editor) << "the click opened no box";
            const QString shown = editor->toPlainText();
            ASSERT_TRUE(shown.endsWith(word));
            const QString before = stored();
            QPointer<CPaneView> pane = Pane(0);
            ui_->boxes.clear();
            ui_->answers = {answer};
            command->Run(*doc_);
            Settle();
            QStringList asked;
            for (const kvtest::ShownBox& b : ui_->boxes)
                asked << b.text;
            ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
            EXPECT_TRUE(asked.front().startsWith("Save what was typed in the text box at 1004"))
                << asked.front().toStdString();
            EXPECT_EQ(ui_->boxes.front().style & kv::mb::ButtonMask,
                      command->UserCommand() ? kv::mb::YesNoCancel : kv::mb::YesNo);
            if (answer == kv::IdCancel) {
                EXPECT_TRUE(editor && editor->isVisible()) << "Cancel closed the box";
                EXPECT_EQ(editor ? editor->toPlainText() : QString(), shown) << "the typing went";
                EXPECT_TRUE(pane) << "the panes were built again although the user kept the box";
                EXPECT_EQ(stored(), before);
                continue;
            }
            EXPECT_FALSE(editor && editor->isVisible()) << "the box stayed open";
            EXPECT_FALSE(pane) << "the panes were not built again";
            if (answer == kv::IdYes)
                EXPECT_EQ(stored(), shown.trimmed()) << "Yes did not store the typing";
            else
                EXPECT_EQ(stored(), before) << "No stored the typing";
            ASSERT_TRUE(frame_ && Pane(0)) << "the log window or its track went";
        }
    }
}

// Every rebuild of the panes, as registered, under a new text box dragged
// out and left untouched: nothing is asked, and the box is not kept.
TEST_F(PaneRebuildWindows, NoRebuildKeepsAnUntouchedNewBox) {
    OpenLog({3});
    ASSERT_FALSE(HasFatalFailure());
    const auto count = [this] {
        return db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0);
    };
    const QString before = count();
    const std::vector<const kv::PaneRebuild*> commands = kv::PaneRebuild::All();
    ASSERT_FALSE(commands.empty());
    for (const kv::PaneRebuild* command : commands) {
        SCOPED_TRACE(command->Name().toStdString());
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
        ui_->boxes.clear();
        ui_->answers = {kv::IdCancel};
        command->Run(*doc_);
        Settle();
        EXPECT_TRUE(ui_->boxes.empty()) << ui_->boxes.front().text.toStdString();
        EXPECT_EQ(count(), before) << "the untouched box was kept";
        ASSERT_TRUE(frame_ && Pane(0)) << "the log window or its track went";
    }
}

} // namespace
