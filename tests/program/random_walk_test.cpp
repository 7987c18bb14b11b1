// A seeded random walk through the running program: the real main frame on a
// log of beds, text boxes, a curve and a track of every other layer kind,
// worked as a user works it (menu commands, layer menus, tool windows opened
// and closed, typing in a text box, keys on the log, drags on every kind of
// layer with paints between the moves, the log closed and opened again, a
// second window of it, another log in front, the log printed to a file, Curve
// Maintenance's Update Mapping and the log's configuration changed with tools
// or a text box typed into open, and every other command that lays the log
// out again) while
// the companions end and a colleague on a second login writes. After every
// step: a log window is there unless the step closed it (the walk then opens
// the log again), the stored beds do not overlap, no unexpected error was
// shown, what was typed in a text box is still there, stored, or was asked
// about, and once the log has read what others stored, it holds what the
// tables hold.
//
// KV_WALK_SEED and KV_WALK_STEPS choose another walk (a long one belongs in
// the sanitizer build); a failure names the seed and step that show it.
#include "context_menu_fixture.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_app.h"
#include "app/pane_rebuilds.h"
#include "app/reloads_settled.h"
#include "app/well_cache.h"
#include "data/annotation_write_back.h"
#include "data/lith_interval_buffer.h"
#include "forms/log_structure_copier.h"
#include "print/log_print_dlg.h"
#include "layers/curves/curve_dialogs.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "logview/layer_factory.h"
#include "logview/layer_view.h"
#include "support/test_role.h"
#include "common/xy_binary.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>

#include <algorithm>
#include <map>
#include <random>

namespace {

using kvtest::ContextMenus;
using kvtest::MenuPath;

int EnvInt(const char* name, int fallback) {
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
}

// Menu commands the walk leaves alone: they end the session or the login.
bool LeftAlone(const QString& text) {
    static const char* words[] = {"Exit", "Disconnect", "Backup", "Log Off", "Revoke", "Drop"};
    const QString plain = QString(text).remove(QLatin1Char('&'));
    for (const char* w : words)
        if (plain.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

void CollectCommands(QMenu* menu, std::vector<std::pair<int, QString>>& out) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectCommands(a->menu(), out);
        else if (!a->isSeparator() && a->data().toInt() > 0 && !LeftAlone(a->text()))
            out.emplace_back(a->data().toInt(), QString(a->text()).remove(QLatin1Char('&')));
    }
}

class RandomWalk : public ContextMenus {
protected:
    // Tracks: a curve, the beds, the text boxes.
    void Open() {
        // Then one track of every other kind the program builds, for the drags.
        std::vector<int> kinds{1, 12, 3};
        for (int kind : Kinds(1, kv::logview::kMaxLayerType))
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                kinds.push_back(kind);
        OpenLog(kinds);
        colleague_ = std::make_unique<kvtest::TestRole>(db_, QStringLiteral("anna"), kvtest::TestRole::Kind::Member);
        for (int i = 0; main_->menu(i); ++i)
            CollectCommands(main_->menu(i), commands_);
        ASSERT_FALSE(commands_.empty());
        // LOG2, a second log of the well built like LOG1, to put in front.
        db_->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('LOG2', 'W1', 'vert')");
        CProjectStructure copier;
        copier.m_pSrcDatabase = copier.m_pDatabase = &db_.db();
        copier.m_strSrcPrjId = QStringLiteral("LOG1");
        copier.m_strPrjId = QStringLiteral("LOG2");
        copier.m_strUWI = QStringLiteral("W1");
        ASSERT_TRUE(copier.CopyConfigurations(false, true));
        // Two sampled curves of the well, for Update Mapping to choose between.
        for (const char* id : {"GR", "RHOB"}) {
            CXYBinary samples;
            for (int d = 990; d <= 1050; ++d)
                samples.Append(d, d % 7 * 10.0);
            db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES "
                         "('W1', ?, 'api', 'm', -999.25, ?)",
                         {QString::fromLatin1(id), samples.GetBytes()});
        }
        // Printing goes to a file, a short interval of the log; Print Setup
        // is cancelled.
        app_->m_fnPrintSetupDialog = [](QWidget*, kv::PrinterSelection&) { return false; };
        kv::PrinterSelection printer;
        printer.device = printer.port = dir_.path() + QStringLiteral("/walk.pdf");
        printer.paperSize = 1;
        app_->PrinterStore().Replace(printer);
        app_->m_printer = printer;
        kv::ModalDriver others = kv::setModalDriver({});
        kv::setModalDriver([this, others](QDialog& d) {
            // Curve Maintenance: the curve layer and a curve chosen, Update Mapping, Exit.
            if (auto* cm = dynamic_cast<CCurveMaintenanceDlg*>(&d); cm && !mapTo_.isEmpty()) {
                auto* layers = qobject_cast<QListWidget*>(cm->item(CCurveMaintenanceDlg::IdLayers));
                auto* curves = qobject_cast<QListWidget*>(cm->item(CCurveMaintenanceDlg::IdCurves));
                const int layer = cm->findString(CCurveMaintenanceDlg::IdLayers, -1, QStringLiteral("T1\tL1"));
                const int line = cm->findString(CCurveMaintenanceDlg::IdCurves, -1, mapTo_);
                if (layers && curves && layer >= 0 && line >= 0) {
                    layers->setCurrentRow(layer);
                    cm->OnLayerSelChange();
                    curves->setCurrentRow(line);
                    cm->OnCurveSelChange();
                    cm->clickButton(CCurveMaintenanceDlg::IdUpdateMapping);
                }
                if (cm->isVisible())
                    cm->endDialog(kv::IdCancel);
                return;
            }
            if (auto* print = dynamic_cast<CExtLogPrintDlg*>(&d)) {
                print->setCurSel(CExtLogPrintDlg::IdSection, 1);
                print->setItemText(CExtLogPrintDlg::IdFrom, QStringLiteral("1000"));
                print->setItemText(CExtLogPrintDlg::IdTo, QStringLiteral("1040"));
                print->clickButton(kv::IdOk);
                if (print->isVisible())
                    print->endDialog(kv::IdCancel);
                return;
            }
            others(d);
        });
    }

    // The log window in front and its document, or null when no log is open.
    void FollowTheFront() {
        frame_ = dynamic_cast<CSplitFrame*>(main_->activeChild());
        doc_ = frame_ ? frame_->GetDocument() : nullptr;
    }
    // File > Open of a log, as the Open dialog answers it.
    void OpenFromFile(const QString& log) {
        openEntry_ = QStringLiteral("V  ") + log;
        main_->executeCommand(ID_FILE_OPEN);
        openEntry_.clear();
    }

    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QPoint At(int track, double depth) const {
        CPaneView* p = Pane(track);
        return QPoint(p ? p->width() / 2 : 10, doc_ ? doc_->DepthToPixel(depth) : 10);
    }

    // One step; a line that says what it did.
    QString Step() {
        ui_->answers.clear();
        for (int k = 0; k < 3; ++k)
            ui_->answers.push_back(Pick(3) == 0 ? kv::IdNo : kv::IdYes);
        switch (Pick(11)) {
        case 0:
        case 1: {
            const auto& [id, text] = commands_[size_t(Pick(int(commands_.size())))];
            if (!main_->queryCommand(id).enabled())
                return QStringLiteral("menu %1 (greyed)").arg(text);
            main_->executeCommand(id);
            return QStringLiteral("menu %1 (%2)").arg(text).arg(id);
        }
        case 2: {
            const int track = Pick(trackCount_);
            CPaneView* pane = Pane(track);
            if (!pane)
                return QStringLiteral("layer menu: track %1 not shown").arg(track + 1);
            QMenu* menu = RightClick(pane, At(track, 1000 + Pick(40)));
            if (!menu)
                return QStringLiteral("layer menu: none");
            std::vector<MenuPath> items;
            kvtest::CollectItems(menu, {}, QString(), items);
            if (items.empty()) {
                CloseMenus();
                return QStringLiteral("layer menu: empty");
            }
            const MenuPath& item = items[size_t(Pick(int(items.size())))];
            acceptDialogs_ = Pick(2) == 0;
            Choose(menu, item);
            acceptDialogs_ = false;
            return QStringLiteral("layer menu %1: %2").arg(track + 1).arg(item.text);
        }
        case 3: {
            // A text box: clicked, maybe typed in, then a click in another track.
            CPaneView* pane = Pane(2);
            if (!pane)
                return QStringLiteral("text box: track not shown");
            const QPoint at(pane->width() / 4, doc_->DepthToPixel(1004) + 3);
            QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at);
            QString typed;
            auto* view = dynamic_cast<CExtRichEditView*>(pane->m_pActiveLayer);
            if (view && view->Editor() && Pick(2) == 0) {
                typed = QStringLiteral(" w%1").arg(Pick(1000));
                QTest::keyClick(view->Editor(), Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(view->Editor(), typed);
            }
            if (Pick(3) == 0)
                QTest::keyClick(frame_, Qt::Key_End);
            if (CPaneView* other = Pane(0))
                QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, At(0, 1030));
            return QStringLiteral("text box%1").arg(typed.isEmpty() ? QString() : QStringLiteral(" typed") + typed);
        }
        case 4: {
            switch (Pick(4)) {
            case 0:
                app_->ReloadActiveLogOf(QStringLiteral("W1"), -1); // the LAS reader's end
                return QStringLiteral("companion end: reload");
            case 1:
                app_->RefreshWell(QStringLiteral("refresh W1")); // an import's end
                return QStringLiteral("companion end: refresh well");
            case 2:
                app_->RefreshSymbols();
                return QStringLiteral("companion end: symbols");
            default:
                app_->ReadColleaguesChanges();
                return QStringLiteral("colleague re-read");
            }
        }
        case 5:
            return ColleagueWrites();
        case 6: {
            if (Pick(2) == 0)
                return DragStep();
            static const Qt::Key keys[] = {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp};
            const Qt::Key key = keys[Pick(4)];
            QTest::keyClick(frame_, key);
            return QStringLiteral("key %1").arg(int(key), 0, 16);
        }
        case 7:
            return WindowStep();
        case 8:
            return ToolStep();
        case 9:
            return RebuildStep();
        default: {
            const int track = Pick(trackCount_);
            if (!Pane(track))
                return QStringLiteral("tool: track not shown");
            QWidget* tool = OpenTool(track, At(track, 1000 + Pick(40)));
            return QStringLiteral("tool of track %1: %2").arg(track + 1).arg(tool ? kvtest::ClassName(*tool) : "none");
        }
        }
    }

    // A drag on a layer, its tool window open or not: a click selects what
    // lies there, then a press on it, moves each followed by a paint of the
    // track (as the desktop paints while the mouse moves) and the release;
    // Ctrl or Shift held now and then.
    QString DragStep() {
        const int track = Pick(trackCount_);
        if (!Pane(track))
            return QStringLiteral("drag: track %1 not shown").arg(track + 1);
        const bool withTool = Pick(2) == 0;
        if (withTool)
            OpenTool(track, At(track, 1000 + Pick(40)));
        CPaneView* pane = Pane(track);
        if (!pane)
            return QStringLiteral("drag: track %1 went").arg(track + 1);
        static const Qt::KeyboardModifiers held[] = {Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier,
                                                     Qt::ShiftModifier};
        const Qt::KeyboardModifiers keys = held[Pick(4)];
        const double from = 1000 + Pick(40), to = from + Pick(9) - 4;
        const QPoint start = At(track, from), end = At(track, to) + QPoint(Pick(21) - 10, 0);
        QPointer<CPaneView> guard(pane);
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, start);
        if (!guard)
            return QStringLiteral("drag: track %1 went at the click").arg(track + 1);
        QTest::mousePress(pane, Qt::LeftButton, keys, start);
        const int moves = 2 + Pick(4);
        for (int k = 1; k <= moves && guard; ++k) {
            QTest::mouseMove(pane, start + (end - start) * k / moves);
            if (guard)
                guard->repaint();
        }
        if (guard)
            QTest::mouseRelease(pane, Qt::LeftButton, keys, end);
        const CLayerView* layer = guard ? guard->m_pActiveLayer : nullptr;
        return QStringLiteral("drag on track %1 (kind %2%3%4) from %5 to %6")
            .arg(track + 1)
            .arg(layer ? layer->ObjectType() : -1)
            .arg(withTool ? QStringLiteral(", tool open") : QString())
            .arg(keys == Qt::ControlModifier ? QStringLiteral(", Ctrl")
                 : keys == Qt::ShiftModifier ? QStringLiteral(", Shift")
                                             : QString())
            .arg(from)
            .arg(to);
    }

    // The windows of the logs: a second window of the log, another log, one
    // brought to the front from the Window menu, the front one closed, or the
    // log printed (to the file the printer names).
    QString WindowStep() {
        switch (Pick(5)) {
        case 0:
            OpenFromFile(QStringLiteral("LOG1"));
            return QStringLiteral("File > Open LOG1");
        case 1:
            OpenFromFile(QStringLiteral("LOG2"));
            return QStringLiteral("File > Open LOG2");
        case 2: {
            for (int i = 0; QMenu* menu = main_->menu(i); ++i) {
                if (!menu->title().contains(QLatin1String("Window")))
                    continue;
                emit menu->aboutToShow();
                std::vector<QAction*> entries;
                for (QAction* a : menu->actions())
                    if (a->property("kvWindowEntry").toBool() && !a->isSeparator())
                        entries.push_back(a);
                if (entries.empty())
                    return QStringLiteral("Window: no log open");
                QAction* a = entries[size_t(Pick(int(entries.size())))];
                const QString text = a->text();
                a->trigger();
                return QStringLiteral("Window > %1").arg(text);
            }
            return QStringLiteral("Window: no menu");
        }
        case 3:
            main_->executeCommand(57602);
            return QStringLiteral("File > Close");
        default: {
            const QString typed = Pick(2) == 0 ? TypeInTextBox() : QString();
            main_->executeCommand(57607);
            return QStringLiteral("File > Print Log%1").arg(typed);
        }
        }
    }

    // The tool windows open now (a step may leave them open for the next).
    std::vector<QWidget*> Tools() const {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main_ && !w->inherits("QMenu") && !w->inherits("QTipLabel"))
                out.push_back(w);
        return out;
    }
    // In an open tool window: a few characters typed into one of its boxes,
    // or one of its buttons pressed.
    QString ToolStep() {
        std::vector<QWidget*> tools = Tools();
        if (tools.empty() && Pane(1)) {
            // The beds' builder, on the stored bed.
            OpenTool(1, At(1, 1002 + Pick(16)));
            tools = Tools();
        }
        if (tools.empty())
            return QStringLiteral("tool: none open");
        QWidget* tool = tools[size_t(Pick(int(tools.size())))];
        const QString name = kvtest::ClassName(*tool);
        if (Pick(2) == 0) {
            QList<QLineEdit*> edits;
            for (QLineEdit* e : tool->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
                    edits << e;
            if (edits.isEmpty())
                return QStringLiteral("tool %1: no box").arg(name);
            QLineEdit* edit = edits[Pick(int(edits.size()))];
            static const char* texts[] = {"1", "1010", "x", " sand"};
            const QString typed = QString::fromLatin1(texts[Pick(4)]);
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            return QStringLiteral("tool %1: typed \"%2\"").arg(name, typed);
        }
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : tool->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled())
                buttons << b;
        if (buttons.isEmpty())
            return QStringLiteral("tool %1: no button").arg(name);
        QAbstractButton* b = buttons[Pick(int(buttons.size()))];
        const QString text = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
        return QStringLiteral("tool %1: pressed \"%2\"").arg(name, text);
    }

    // The log laid out again with a tool left open now and then: Curve
    // Maintenance's Update Mapping, a track's width changed as the Log
    // Configuration Builder stores it, or any command that lays the log out.
    QString RebuildStep() {
        QString tool;
        if (Pick(3) != 0) {
            const int track = Pick(trackCount_);
            if (Pane(track))
                if (QWidget* w = OpenTool(track, At(track, 1000 + Pick(40))))
                    tool = QStringLiteral(" (%1 open)").arg(kvtest::ClassName(*w));
        }
        if (!doc_)
            return QStringLiteral("rebuild: no log");
        // A text box opens only while no tool is.
        if (tool.isEmpty() && Pick(2) == 0)
            tool = TypeInTextBox();
        switch (Pick(3)) {
        case 0: {
            mapTo_ = Pick(2) == 0 ? QStringLiteral("GR") : QStringLiteral("RHOB");
            main_->executeCommand(10241); // Edit > Curve Maintenance...
            const QString to = mapTo_;
            mapTo_.clear();
            return QStringLiteral("Curve Maintenance: Update Mapping to %1%2").arg(to, tool);
        }
        case 1: {
            const int track = 1 + Pick(trackCount_);
            const double width = 0.5 + 0.25 * Pick(4);
            db_->execute("UPDATE KV_LOG_TRACK SET WIDTH = ? WHERE PRJ_ID = 'LOG1' AND ID = ?",
                         {width, QStringLiteral("T%1").arg(track)});
            if (doc_->GetLogId() == QLatin1String("LOG1"))
                if (const kv::PaneRebuild* builder =
                        kv::PaneRebuild::Find(QStringLiteral("Options > Log Configuration Builder")))
                    builder->Run(*doc_);
            return QStringLiteral("Log Configuration: track %1 %2 in wide%3").arg(track).arg(width).arg(tool);
        }
        default: {
            const std::vector<const kv::PaneRebuild*> all = kv::PaneRebuild::All();
            const kv::PaneRebuild* command = all[size_t(Pick(int(all.size())))];
            command->Run(*doc_);
            return QStringLiteral("rebuild: %1%2").arg(command->Name(), tool);
        }
        }
    }
    // The text box at 1004 clicked open and a word typed at its end; the box
    // is left open for the next command. What the step's line says of it.
    QString TypeInTextBox() {
        CPaneView* pane = Pane(2);
        if (!pane || !doc_)
            return QString();
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(pane->width() / 4, doc_->DepthToPixel(1004) + 3));
        auto* view = dynamic_cast<CExtRichEditView*>(pane->m_pActiveLayer);
        if (!view || !view->Editor())
            return QStringLiteral(" (text box not opened)");
        typedInBox_ = QStringLiteral("tb%1x").arg(++typings_);
        QTest::keyClick(view->Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view->Editor(), QStringLiteral(" ") + typedInBox_);
        return QStringLiteral(" (text box typed \"%1\")").arg(typedInBox_);
    }
    // The word typed in the text box before the step is still in a box on
    // the screen, or stored, or the user was asked about it (a No drops it).
    QStringList TypingKept() {
        const QString word = std::exchange(typedInBox_, QString());
        if (word.isEmpty())
            return {};
        for (CAnnoRichEditCtrl* box : main_->findChildren<CAnnoRichEditCtrl*>())
            if (box->toPlainText().contains(word))
                return {};
        const auto stored = db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE UWI = 'W1' AND TEXT_DESC "
                                             "LIKE ?",
                                             {QStringLiteral("%") + word + QStringLiteral("%")});
        if (!stored.empty() && stored.front().value(0).toDouble() > 0)
            return {};
        for (const kvtest::ShownBox& b : ui_->boxes)
            if (b.text.startsWith(QLatin1String("Save what was typed in the text box")) || b.text.contains(word))
                return {};
        return {QStringLiteral("\"%1\" typed in the text box went without a question").arg(word)};
    }
    // Whether the panes of the log hold `view` now.
    bool Live(const CLayerView* view) const {
        for (kv::View* v : doc_->views())
            if (auto* pane = dynamic_cast<CPaneView*>(v))
                for (const auto& layer : pane->m_layers)
                    if (layer.get() == view)
                        return true;
        return false;
    }

    // The colleague stores a change of a text box or a bed.
    QString ColleagueWrites() {
        CDynaDatabase& db = colleague_->db();
        try {
            switch (Pick(4)) {
            case 0:
                db.execute("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ? WHERE UWI = 'W1' AND GROUP_ID = 'G1' AND ID = 1",
                           {QStringLiteral("anna %1").arg(Pick(1000))});
                return QStringLiteral("colleague: text of box 1");
            case 1: {
                const int id = 100 + Pick(100);
                db.execute("DELETE FROM KV_RTF_ANNOTATION WHERE UWI = 'W1' AND GROUP_ID = 'G1' AND ID = ?", {id});
                db.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                           "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) VALUES ('W1', 'G1', ?, ?, 0.1, ?, 0.8, 0.3, 'Y', "
                           "'Y')",
                           {id, QStringLiteral("anna box %1").arg(id), 1040 + Pick(40)});
                return QStringLiteral("colleague: box %1").arg(id);
            }
            case 2: {
                const int top = 1040 + 5 * Pick(8);
                const auto clash = db.selectTexts(
                    "SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST' AND "
                    "TOP_DEPTH < ? AND BASE_DEPTH > ?",
                    {top + 5, top});
                if (!clash.empty() && clash.front().value(0).toDouble() > 0)
                    return QStringLiteral("colleague: no room at %1").arg(top);
                db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', "
                           "'GEOLOGIST', ?, ?)",
                           {top, top + 5});
                db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                           "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, "
                           "?, 'sh', 'whole bed', 100, 1)",
                           {top, top + 5});
                return QStringLiteral("colleague: bed %1").arg(top);
            }
            default: {
                const auto beds = db.selectTexts("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND "
                                                 "LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH >= 1040");
                if (beds.empty())
                    return QStringLiteral("colleague: no bed to delete");
                const QString top = beds[size_t(Pick(int(beds.size())))].value(0);
                db.execute("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST' AND "
                           "TOP_DEPTH = ?",
                           {top.toDouble()});
                db.execute("DELETE FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST' AND "
                           "TOP_DEPTH = ?",
                           {top.toDouble()});
                return QStringLiteral("colleague: deleted bed %1").arg(top);
            }
            }
        } catch (const kv::DbError& e) {
            return QStringLiteral("colleague refused: ") + e.text();
        }
    }

    // What must hold after every step; empty when it holds.
    QStringList Faults() {
        QStringList out;
        if (!frame_ || !doc_)
            return {};
        CDynaDatabase& db = db_.db();
        const auto overlaps = db.selectTexts(
            "SELECT a.TOP_DEPTH, a.BASE_DEPTH, b.TOP_DEPTH, b.BASE_DEPTH FROM KV_LITH_INTERVAL a, KV_LITH_INTERVAL b "
            "WHERE a.UWI = 'W1' AND b.UWI = 'W1' AND a.LITH_LOG_ID = b.LITH_LOG_ID AND a.TOP_DEPTH < b.BASE_DEPTH "
            "AND b.TOP_DEPTH < a.BASE_DEPTH AND (a.TOP_DEPTH < b.TOP_DEPTH OR (a.TOP_DEPTH = b.TOP_DEPTH AND "
            "a.BASE_DEPTH < b.BASE_DEPTH))");
        for (const QStringList& r : overlaps)
            out << QStringLiteral("stored beds overlap: %1").arg(r.join(QLatin1Char(' ')));
        const auto twins = db.selectTexts("SELECT TOP_DEPTH, COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W1' GROUP BY "
                                          "LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH HAVING COUNT(*) > 1");
        for (const QStringList& r : twins)
            out << QStringLiteral("a bed stored twice at %1").arg(r.value(0));
        for (const kvtest::ShownBox& b : ui_->boxes)
            if (b.caption == QLatin1String("Database Error") || b.text.contains(QLatin1String("unexpected error")))
                out << QStringLiteral("error shown: %1 | %2").arg(b.caption, b.text.left(200));
        // Nothing of the log points into panes a rebuild let go.
        if (doc_->m_pModelessOwnerView && !Live(doc_->m_pModelessOwnerView))
            out << QStringLiteral("the open tool's view is not one the panes hold");
        // A tool left open holds the log's re-reads while it holds typing.
        if (!Tools().empty())
            return out;
        // Once the log has read what others stored, its text boxes are the stored ones.
        app_->ReadColleaguesChanges();
        Settle();
        // The re-read waits for nothing the user holds open: nothing is left open now.
        if (!kvtest::ReloadsSettled(2000))
            out << QStringLiteral("a reload still waits: ") + kv::ProgramReloads()->WhyNotNow();
        FollowTheFront();
        if (!frame_ || !doc_)
            return out << QStringLiteral("the log window went at the re-read");
        CWellCache* cache = doc_->GetWellCache(QStringLiteral("W1"));
        CRTFAnnoBuffer* boxes = cache ? cache->GetRtfAnnotationBuffer(QStringLiteral("G1")) : nullptr;
        if (boxes) {
            // Every box the log holds is stored with its text, and every stored
            // box of the loaded measured-depth window is held.
            std::map<int, QString> shown, stored;
            std::map<int, double> storedAt;
            for (int i = 0; i < boxes->GetCount(); ++i)
                if (CRTFAnnoData* r = boxes->RowAt(i))
                    shown[r->m_nId] = kv::annotations::RtfToPlain(r->m_strTextDesc).trimmed();
            for (const QStringList& r : db.selectTexts("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION WHERE "
                                                       "UWI = 'W1' AND GROUP_ID = 'G1'")) {
                const int id = int(r.value(0).toDouble());
                stored[id] = kv::annotations::RtfToPlain(r.value(1)).trimmed();
                storedAt[id] = r.value(2).toDouble();
            }
            for (const auto& [id, text] : shown) {
                const auto it = stored.find(id);
                if (it == stored.end())
                    out << QStringLiteral("text box %1 \"%2\" shown, not stored").arg(id).arg(text);
                else if (it->second != text)
                    out << QStringLiteral("text box %1 shows \"%2\", stored \"%3\"").arg(id).arg(text, it->second);
            }
            if (doc_->m_depthMode == 2)
                for (const auto& [id, text] : stored)
                    if (!shown.count(id) && storedAt[id] >= boxes->m_dLoadedTop && storedAt[id] <= boxes->m_dLoadedBase)
                        out << QStringLiteral("text box %1 \"%2\" stored, not shown").arg(id).arg(text);
        }
        return out;
    }

    // An open text box holds the log's re-reads until its user leaves it: a
    // click in another track, as a user ends the editing.
    void LeaveTextBox() {
        CPaneView* pane = Pane(2);
        auto* view = pane ? dynamic_cast<CExtRichEditView*>(pane->m_pActiveLayer) : nullptr;
        if (!view || !view->Editor())
            return;
        if (CPaneView* other = Pane(0))
            QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, At(0, 1030));
        Settle();
        if (view->Editor())
            view->EndEditing(true);
        Settle();
    }

    void Walk(unsigned seed, int steps) {
        rng_.seed(seed);
        Open();
        QStringList trail;
        for (int step = 1; step <= steps; ++step) {
            ui_->boxes.clear();
            // The walk works in the log in front; with none open, the user
            // opens the log again.
            FollowTheFront();
            if (!frame_) {
                OpenFromFile(QStringLiteral("LOG1"));
                Settle();
                FollowTheFront();
                trail << QStringLiteral("%1: File > Open LOG1 (none was open)").arg(step);
                if (!frame_) {
                    ADD_FAILURE() << "seed " << seed << " step " << step << ": the log did not open again";
                    return;
                }
            }
            const int logs = int(main_->children().size());
            const QString did = Step();
            Settle();
            // A window goes only by a command that closes one (a close, a
            // delete, a window of a log deleted or taken away).
            FollowTheFront();
            QStringList faults;
            if (!frame_ && !LeftAlone(did) && !did.contains(QLatin1String("Close")) &&
                !did.contains(QLatin1String("Delete")) && !did.contains(QLatin1String("Access")))
                faults << QStringLiteral("the log window went (%1 open before)").arg(logs);
            faults << TypingKept();
            CloseMenus();
            // Now and then the tools stay open into the next steps.
            if (Pick(2) != 0)
                CloseTools();
            LeaveTextBox();
            trail << QStringLiteral("%1: %2").arg(step).arg(did);
            FollowTheFront();
            faults << Faults();
            if (!faults.isEmpty()) {
                ADD_FAILURE() << "seed " << seed << " step " << step << ": " << faults.join("; ").toStdString()
                              << "\nthe walk:\n" << trail.mid(std::max(0, int(trail.size()) - 12)).join('\n').toStdString();
                return;
            }
        }
        if (qEnvironmentVariableIsSet("KV_WALK_TRAIL"))
            std::fprintf(stderr, "%s\n", qPrintable(trail.join('\n')));
    }

    std::mt19937 rng_;
    std::unique_ptr<kvtest::TestRole> colleague_;
    std::vector<std::pair<int, QString>> commands_;
    QString mapTo_; // the curve Curve Maintenance maps the curve layer to, while set
    QString typedInBox_; // the word typed in the text box before the step, until checked
    int typings_ = 0;
};

TEST_F(RandomWalk, NothingBreaksAndTheLogHoldsWhatIsStored) {
    Walk(unsigned(EnvInt("KV_WALK_SEED", 88)), EnvInt("KV_WALK_STEPS", 60));
}

} // namespace
