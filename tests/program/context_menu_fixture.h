#pragma once
// The real program on a log of chosen layer kinds, with what a user does to
// it: right clicks that open a layer's menu, items taken with the keyboard
// inside the menu's event, tool windows opened by a double click, and the
// settling of posted work after each.
#include "program_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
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

namespace kvtest {


// The way to one item: the indexes of the actions from the top menu down.
struct MenuPath {
    std::vector<int> steps;
    QString text;
};

inline void CollectItems(QMenu* menu, std::vector<int> prefix, const QString& text, std::vector<MenuPath>& out) {
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        std::vector<int> steps = prefix;
        steps.push_back(i);
        const QString name = text.isEmpty() ? a->text() : text + QStringLiteral(" > ") + a->text();
        if (a->menu())
            CollectItems(a->menu(), steps, name, out);
        else
            out.push_back({steps, name});
    }
}

class ContextMenus : public kvtest::ProgramTest {
protected:
    // A log of one track per layer kind, each the template's first layer of
    // that kind, over one bed, a core, a photo group and a text box; `more`
    // adds rows before the program starts.
    void OpenLog(const std::vector<int>& types, const std::function<void(CDynaDatabase&)>& more = {}) {
        CreateTables();
        CDynaDatabase& db = db_.db();
        const QDir seed(QStringLiteral(KV_SOURCE_DIR "/../home/seed"));
        AddMissingTemplateRows(db, seed);
        QFile header(seed.filePath(QStringLiteral("KV_LOG_LAYER.tsv")));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        const QStringList columns = QString::fromUtf8(header.readLine()).trimmed().split(QLatin1Char('\t'));
        std::vector<kvtest::TrackRow> tracks;
        for (size_t i = 0; i < types.size(); ++i)
            tracks.push_back({QStringLiteral("T%1").arg(i + 1), 0.5, QStringLiteral("Y")});
        kvtest::SeedLog(db, "LOG1", "W1", false, tracks);
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        for (size_t i = 0; i < types.size(); ++i) {
            const auto keys = db.selectTexts(
                QStringLiteral("SELECT LOG_CONFIG_ID, TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND "
                               "OBJ_TYPE = ? ORDER BY TRACK_ID, SEQ_NO"),
                {double(types[i])});
            ASSERT_FALSE(keys.empty()) << "the template has no layer of type " << types[i];
            QStringList select;
            for (const QString& c : columns)
                select << (c == QLatin1String("PRJ_ID")          ? QStringLiteral("'LOG1'")
                           : c == QLatin1String("LOG_CONFIG_ID") ? QStringLiteral("'C1'")
                           : c == QLatin1String("TRACK_ID")      ? QStringLiteral("'T%1'").arg(i + 1)
                           : c == QLatin1String("ID")            ? QStringLiteral("'L%1'").arg(i + 1)
                           : c == QLatin1String("SEQ_NO")        ? QStringLiteral("1")
                           : c == QLatin1String("DISPLAY")       ? QStringLiteral("'Y'")
                                                                 : c);
            db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (") + columns.join(QLatin1String(", ")) +
                           QStringLiteral(") SELECT ") + select.join(QLatin1String(", ")) +
                           QStringLiteral(" FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND LOG_CONFIG_ID = ? AND "
                                          "TRACK_ID = ? AND ID = ?"),
                       {keys.front()[0], keys.front()[1], keys.front()[2]});
            db.execute(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L%1' WHERE ID = 'T%1'").arg(i + 1));
        }
        // The groups the layers show, so that none asks for one.
        db.execute("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'mycat', CORE_ANALYSIS_GROUP_ID = 'G1', "
                   "VISUAL_GROUP_ID = 'V1', ANNOTATION_GROUP_ID = 'G1' WHERE PRJ_ID = 'LOG1'");
        db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                   "VALUES ('W1', 'GEOLOGIST', 1000, 1020)");
        db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 1000, 1020, 'ss', "
                   "'whole bed', 100, 1)");
        // A core cut into two sections, for the photo layer and its tool.
        db.execute("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G1')");
        db.execute("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, RECOVERED) "
                   "VALUES ('W1', 'G1', 'C1', 'core.png', 1000, 1020, 20)");
        for (int k = 0; k < 2; ++k)
            db.execute("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, GRAPHIC_FILE, "
                       "TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT, PIC_BOTTOM, PIC_RIGHT, BOX_ID, ORIENT, TYPE, "
                       "TOP_LOCK, BASE_LOCK) VALUES ('W1', 'G1', 'C1', 'core.png', ?, ?, 0, 0, 100, 300, ?, 0, "
                       "'Core', 0, 0)",
                       {1000 + 10 * k, 1010 + 10 * k, k});
        db.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                   "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) VALUES ('W1', 'G1', 1, 'Core 1 upper', 0.1, 1004, 0.8, "
                   "0.5, 'Y', 'Y')");
        if (more)
            more(db);
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        CKelvaneApp& app = MakeApp();
        if (beforeStart_)
            beforeStart_(app);
        // Dialogs the commands start end as Cancel (the fixture puts its own
        // driver back at the end); questions are answered Yes.
        kv::setModalDriver([this](QDialog& d) {
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(acceptDialogs_ ? kv::IdOk : kv::IdCancel);
            else if (acceptDialogs_)
                d.accept();
            else
                d.reject();
        });
        ASSERT_TRUE(app.InitInstance());
        main_ = app.GetMainFrame();
        main_->move(0, 0);
        main_->resize(1400, 700); // every track in sight
        main_->show();
        Settle();
        frame_ = dynamic_cast<CSplitFrame*>(main_->activeChild());
        ASSERT_TRUE(frame_);
        doc_ = dynamic_cast<CKelvaneDoc*>(frame_->GetDocument());
        ASSERT_TRUE(doc_);
        trackCount_ = int(types.size());
    }

    // The pane of track i as the log shows it now (commands rebuild the panes
    // and may hide a track), found by the layer it was built with.
    CPaneView* Pane(int i) const {
        CExtSplitterWnd* s = frame_ ? frame_->GetSplitter() : nullptr;
        const QString id = QStringLiteral("L%1").arg(i + 1);
        for (int k = 0; s && k < s->paneCount(); ++k) {
            auto* pane = dynamic_cast<CPaneView*>(s->GetPane(0, k));
            if (pane && pane->m_pActiveLayer && pane->m_pActiveLayer->m_pLayer &&
                pane->m_pActiveLayer->m_pLayer->m_ID == id)
                return pane;
        }
        return nullptr;
    }
    // The layer the track was built with, while it is still shown and active.
    CLayerView* TrackLayer(int i) const {
        CPaneView* p = Pane(i);
        return p ? p->m_pActiveLayer : nullptr;
    }

    // A right click as the desktop delivers it: the press, the context-menu
    // event, the release. The menu that opened, or null.
    QMenu* RightClick(QWidget* target, QPoint at) {
        CloseMenus();
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menuEvent);
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static int VisibleMenus() {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() && w->inherits("QMenu") && !w->parentWidget()->inherits("QMenu") ? 1 : 0;
        return shown;
    }
    static void CloseMenus() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Takes one item with the keyboard inside the menu's event: true when the
    // menu (and so the window it belongs to) outlived that event.
    static bool Choose(QMenu* top, const MenuPath& path) {
        QMenu* menu = top;
        for (size_t k = 0; k + 1 < path.steps.size(); ++k) {
            QAction* sub = menu->actions().value(path.steps[k]);
            if (!sub || !sub->menu())
                return true;
            menu->setActiveAction(sub);
            if (!sub->menu()->isVisible())
                QTest::keyClick(menu, Qt::Key_Right);
            menu = sub->menu();
        }
        QAction* item = menu->actions().value(path.steps.back());
        if (!item)
            return true;
        menu->setActiveAction(item);
        QPointer<QMenu> guard(top);
        QTest::keyClick(menu, Qt::Key_Return);
        return !guard.isNull();
    }

    // Posted work done (queued commands among it), windows given up deleted,
    // and what a command left open closed. A dialog run outside the seams is
    // closed by the watchdog as a user would.
    static constexpr const char* kHeldByTest = "kvtestHeld";
    void Settle() {
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            // A modal window a test holds open is its own to end.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->property(kHeldByTest).toBool())
                modal->close();
            CloseMenus();
        });
        watchdog.start(100);
        for (int k = 0; k < 3; ++k) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        watchdog.stop();
    }
    void CloseTools() {
        if (doc_)
            doc_->CloseModelessDialog();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main_ && !w->inherits("QMenu") && !w->inherits("QTipLabel"))
                w->close();
        Settle();
    }

    // A double click as the desktop delivers it; the tool window it opened, or null.
    QWidget* OpenTool(int i, QPoint at) {
        CPaneView* pane = Pane(i);
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
        return doc_->m_pModelessDialog ? doc_->m_pModelessDialog.data() : doc_->m_pBitRecordsSheet.data();
    }

    // Every item of the menu of every track's layer, with the layer's tool
    // window open when `withTool` (its menu then has the tool's items); the
    // items reached.
    int ChooseEveryLayerItem(bool withTool = false) {
        int chosen = 0;
        // From the last track: the photo layer's Toggle Magnify View hides the
        // magnifier's track, which comes after it.
        for (int i = trackCount_ - 1; i >= 0; --i) {
            CLayerView* layer = TrackLayer(i);
            if (!layer)
                continue;
            const int type = layer->ObjectType();
            SCOPED_TRACE(QStringLiteral("track %1, layer kind %2").arg(i + 1).arg(type).toStdString());
            const QPoint at(Pane(i)->width() / 2, doc_->DepthToPixel(1005));
            if (withTool)
                EXPECT_TRUE(OpenTool(i, at)) << "no tool window";
            QMenu* first = RightClick(Pane(i), at);
            if (!first)
                continue; // a layer without a menu
            std::vector<MenuPath> items;
            CollectItems(first, {}, QString(), items);
            EXPECT_EQ(VisibleMenus(), 1) << "a second menu opened";
            CloseMenus();
            CloseTools();
            for (const MenuPath& item : items) {
                SCOPED_TRACE(item.text.toStdString());
                // A command before may have hidden or replaced the layer.
                if (!TrackLayer(i))
                    break;
                if (withTool)
                    OpenTool(i, at);
                QMenu* menu = RightClick(Pane(i), at);
                if (!menu)
                    break;
                QPointer<CSplitFrame> frame(frame_);
                // The sheets of the common block are left with OK: the log's
                // layout is built again, the menu's pane with it.
                acceptDialogs_ = item.text.startsWith(QStringLiteral("Edit Options > "));
                EXPECT_TRUE(Choose(menu, item)) << "the menu went inside its own event";
                Settle();
                acceptDialogs_ = false;
                CloseTools();
                if (!frame) {
                    ADD_FAILURE() << "the log window went";
                    return chosen;
                }
                ++chosen;
            }
        }
        return chosen;
    }

    // The kinds the factory builds, from `first` to `last`.
    static std::vector<int> Kinds(int first, int last) {
        std::vector<int> out;
        for (int type = first; type <= last; ++type)
            if (kv::logview::HasLayerMaker(type))
                out.push_back(type);
        return out;
    }

    CMainFrame* main_ = nullptr;
    CSplitFrame* frame_ = nullptr;
    CKelvaneDoc* doc_ = nullptr;
    int trackCount_ = 0;
    bool acceptDialogs_ = false; // the dialogs end as OK, not Cancel
    // Runs on the application before it starts (another login's connection).
    std::function<void(CKelvaneApp&)> beforeStart_;
};

} // namespace kvtest
