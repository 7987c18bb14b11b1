/*
 * Exercises the command routing, document, view, frame, tool bar, status bar and splitter code of
 * the kv platform through small test subclasses. The fixture builds an application, a main frame
 * and one document template, and tests open documents through that template. Mapped handlers
 * append a line to a shared trace when they run, so a test can compare who answered a command and
 * in what order. Message boxes are recorded by the scoped UI and read back from it. Several
 * effects arrive only on an idle step or once posted events run, so tests call runIdle or
 * processEvents before checking them.
 */
#include "platform/application.h"
#include "platform/db_error.h"
#include "platform/dc.h"
#include "platform/docview.h"
#include "platform/mainframe.h"
#include "platform/ini_file.h"
#include "platform/profile.h"
#include "platform/qtinteraction.h"

#include "support/recording_ui.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <QToolBar>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kv;

// Points at the running fixture's trace vector. The handlers that write here capture nothing, so
// they reach the vector through this global; while it is null, Trace drops the text.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace)
        g_trace->push_back(s);
}

// Answers 20 and the whole range 30 to 39. Command 20 is mapped by TestFrame too, which lets a
// test see which of the two is asked first.
class TestDoc : public Document {
public:
    TestDoc() {
        mapCommand(20, [] { Trace("doc 20"); });
        // One handler serves ten commands and receives the id that was run, so 35 leaves "doc 35"
        // in the trace.
        mapCommandRange(30, 39, [](int id) { Trace("doc " + std::to_string(id)); });
        // 31 lies inside the range above, so it has a command handler as well as this update
        // handler; the menu item ends up enabled, checked and renamed.
        mapUpdate(31, [](CmdUI& ui) { ui.setCheck(1); ui.setText("Thirty-one"); });
    }
    // Must be set before the template starts the new document, because onNewDocument turns it into
    // a refusal.
    bool failNew = false;
    bool onNewDocument() override { return !failNew; }
};

class TestView : public View {
public:
    TestView() {
        // The application maps 10 as well. With a view open this handler wins; without one the
        // command falls through to the application.
        mapCommand(10, [] { Trace("view 10"); });
        mapCommand(66, [] { throw std::runtime_error("table is locked"); });
        mapCommand(67, [] { throw DbError("[SQLite]no such table: KV_WELL (1)", "42S02", 1); });
        // No object here maps a command handler for 11, only this update handler, so the item can
        // be shown disabled but never leaves a trace.
        mapUpdate(11, [](CmdUI& ui) { ui.enable(false); });
    }
    // Hints in order of arrival. A view opened through openDocumentFile starts with a single 0
    // from the initial update.
    std::vector<long> hints;
    bool throwInDraw = false;
    void onUpdate(View* sender, long hint, void*) override {
        hints.push_back(hint);
        (void)sender;
    }
    // Throws before painting anything when asked to; otherwise it fills a red block that covers
    // pixel (5,5) and leaves (15,15) alone.
    void onDraw(DC& dc) override {
        if (throwInDraw)
            throw std::runtime_error("cannot draw");
        dc.fillSolidRect(Rect{2, 3, 12, 8}, RGB(255, 0, 0));
    }
};

class TestFrame : public ChildFrame {
public:
    // Appended on each activation change, so the sequence shows order as well as the final state.
    std::vector<int> activations; // 1 activated, 0 deactivated
    void onActivate(bool active) override { activations.push_back(active ? 1 : 0); }
    TestFrame() {
        mapCommand(40, [] { Trace("frame 40"); });
        mapCommand(20, [] { Trace("frame 20"); }); // the document gets it first
    }
};

class Fixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the application goes first, while the trace and the
    // recording UI still exist.
    kvtest::ScopedUi ui;
    std::vector<std::string> trace;
    Application app;
    MainFrame* main = nullptr;
    DocTemplate* tmpl = nullptr;
    TestDoc* lastNewDoc = nullptr;

    // The trace is connected before any handler can run. The template is handed over by
    // unique_ptr, so tmpl is only a borrowed pointer into the application.
    void SetUp() override {
        g_trace = &trace;
        main = new MainFrame;
        main->resize(800, 600);
        main->mapCommand(50, [] { Trace("main 50"); });
        app.mapCommand(60, [] { Trace("app 60"); });
        app.mapCommand(10, [] { Trace("app 10"); });
        tmpl = app.addDocTemplate(std::make_unique<DocTemplate>(
            "Project", [] { return std::make_unique<TestDoc>(); }, [] { return new TestFrame; },
            [] { return new TestView; }));
    }
    // Documents are closed while the main frame still holds their child frames, then the frame is
    // deleted, and only then is the trace disconnected. The application itself is a member and
    // outlives all three steps.
    void TearDown() override {
        app.closeAllDocuments();
        delete main;
        g_trace = nullptr;
    }
    // The unchecked cast holds because every view factory used by these tests makes a TestView.
    TestView* viewOf(Document* doc) { return static_cast<TestView*>(doc->views().at(0)); }
};

TEST_F(Fixture, CommandsTravelViewDocumentFrameMainApplication) {
    Document* doc = tmpl->openDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(main->activeDocument(), doc);
    ASSERT_NE(main->activeView(), nullptr);
    // Two ids have more than one taker: 10 is mapped by view and application, 20 by document and
    // frame. Each shows up once in the trace, under the first object on the route, so routing
    // stops at the first handler.
    for (int id : {10, 20, 35, 40, 50, 60})
        EXPECT_TRUE(main->executeCommand(id)) << id;
    EXPECT_EQ(trace, (std::vector<std::string>{"view 10", "doc 20", "doc 35", "frame 40", "main 50",
                                                "app 60"}));
    // Nobody handles 70: disabled, not run.
    EXPECT_FALSE(main->queryCommand(70).enabled());
    EXPECT_FALSE(main->executeCommand(70));
}

TEST_F(Fixture, WithoutChildTheMainFrameAndApplicationStillAnswer) {
    EXPECT_TRUE(main->executeCommand(10));
    EXPECT_TRUE(main->executeCommand(50));
    EXPECT_EQ(trace, (std::vector<std::string>{"app 10", "main 50"}));
    // 20 is mapped only by the document and the child frame, and neither exists here.
    EXPECT_FALSE(main->queryCommand(20).enabled());
}

TEST_F(Fixture, UpdateHandlersEnableCheckAndNameMenuItemsAndButtons) {
    tmpl->openDocumentFile(QString());
    // An item with id 0 and no text is a separator. Text after the tab becomes the shortcut, so
    // "&Ten\tCtrl+T" yields the label "&Ten" and the key Ctrl+T.
    main->setMenus({{"&File", {{10, "&Ten\tCtrl+T"}, {0}, {11, "Eleven"}, {31, "31"}, {70, "None"}}, {}}});
    QAction* ten = main->action(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->text(), "&Ten");
    EXPECT_EQ(ten->shortcut(), QKeySequence("Ctrl+T"));
    // Emitting the signal by hand runs the update pass that opening the menu would run, without
    // showing a pop-up.
    emit main->menu(0)->aboutToShow();
    EXPECT_TRUE(main->action(10)->isEnabled());
    EXPECT_FALSE(main->action(11)->isEnabled()); // update handler says no, though the app... has none
    EXPECT_FALSE(main->action(70)->isEnabled());
    EXPECT_TRUE(main->action(31)->isChecked());
    EXPECT_EQ(main->action(31)->text(), "Thirty-one");
    // A disabled command is not run even when its action fires.
    main->action(11)->setEnabled(true);
    // QAction ignores trigger() while disabled, so the action is forced on first to let the
    // command reach the router. The router asks the update handler again, refuses to run it, and
    // puts the action back to disabled.
    main->action(11)->trigger();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(main->action(11)->isEnabled());

    // Tool-bar buttons are brought up to date on idle.
    main->addToolBar({100, "Main Toolbar", {{50, "", "", "", "Fifty"}, {0}, {70, "", "", "", "Seventy"}}});
    // Forced on so that the disabled state seen after runIdle can only come from the idle pass.
    main->action(70)->setEnabled(true);
    app.runIdle();
    EXPECT_FALSE(main->action(70)->isEnabled());
    EXPECT_TRUE(main->action(50)->isEnabled());
    EXPECT_EQ(main->action(50)->toolTip(), "Fifty");
}

TEST_F(Fixture, HandlerExceptionsAreReportedAtTheRoutingBoundary) {
    tmpl->openDocumentFile(QString());
    bool handled = false;
    EXPECT_NO_THROW(handled = main->executeCommand(66));
    // A handler that throws still counts as having taken the command; the failure shows up as a
    // recorded box, not as a false return.
    EXPECT_TRUE(handled);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "table is locked");
    // The style holds button and icon bits together, so the mask isolates the icon before
    // comparing.
    EXPECT_EQ(ui->boxes[0].style & mb::IconMask, mb::IconError);
    EXPECT_NO_THROW(main->executeCommand(67));
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[1].text, "[SQLite]no such table: KV_WELL (1)");
    EXPECT_EQ(ui->boxes[1].caption, "Database Error");

    // A throwing update handler disables its command and is reported once.
    main->mapUpdate(50, [](CmdUI&) { throw std::runtime_error("update broke"); });
    // Asked twice on purpose: the count goes from two boxes to three, not four, since the second
    // failure of the same update handler stays silent. Update handlers run on every idle step, so
    // repeated reports would flood the user.
    EXPECT_FALSE(main->queryCommand(50).enabled());
    EXPECT_FALSE(main->queryCommand(50).enabled());
    EXPECT_EQ(ui->boxes.size(), 3u);
}

TEST_F(Fixture, UpdateAllViewsSkipsTheSenderAndClosingTheLastFrameClosesTheDocument) {
    Document* doc = tmpl->openDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    TestView* first = viewOf(doc);
    EXPECT_EQ(first->hints, (std::vector<long>{0})); // initial update
    ChildFrame* second = tmpl->createNewFrame(doc);
    ASSERT_NE(second, nullptr);
    // createNewFrame attaches a view to the document, but the main frame learns of the new child
    // only here.
    main->addChild(second);
    ASSERT_EQ(doc->views().size(), 2u);
    auto* other = static_cast<TestView*>(doc->views()[1]);
    doc->updateAllViews(first, 128);
    EXPECT_EQ(first->hints, (std::vector<long>{0}));
    // Only 128 is present: a frame made with createNewFrame and added by hand got no initial 0,
    // unlike the first one.
    EXPECT_EQ(other->hints, (std::vector<long>{128}));

    // Destroying one of two frames removes its view but leaves the document open; the document
    // goes with the last frame. Events are processed after each step before the result is checked.
    first->frame()->destroyFrame();
    QCoreApplication::processEvents();
    ASSERT_EQ(tmpl->documents().size(), 1u); // one view left
    second->destroyFrame();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tmpl->documents().empty());
    EXPECT_TRUE(main->children().empty());
}

TEST_F(Fixture, RefusedDocumentLeavesNoFrameAndOpenedFilesAreRemembered) {
    auto* refusing = app.addDocTemplate(std::make_unique<DocTemplate>(
        "Refusing",
        [] {
            // The flag is set inside the factory because the template calls onNewDocument before
            // the test gets hold of the document.
            auto d = std::make_unique<TestDoc>();
            d->failNew = true;
            return d;
        },
        nullptr, [] { return new TestView; }));
    EXPECT_EQ(refusing->openDocumentFile(QString()), nullptr);
    EXPECT_TRUE(refusing->documents().empty());
    EXPECT_TRUE(main->children().empty());
    EXPECT_EQ(app.findDocTemplate("Refusing"), refusing);

    // The list holds four paths, newest first. After "/e.db" it reads e, d, c, b; "/B.DB" then
    // goes to the front and "/b.db" is gone, leaving B, e, d, c. All six opens still yield a
    // document of their own.
    for (const char* f : {"/a.db", "/b.db", "/c.db", "/d.db", "/e.db", "/B.DB"})
        tmpl->openDocumentFile(f);
    EXPECT_EQ(app.recentFiles().entries(), (QStringList{"/B.DB", "/e.db", "/d.db", "/c.db"}));
    EXPECT_EQ(tmpl->documents().size(), 6u);
    // The document list is empty as soon as the call returns, while the child frames are checked
    // only after pending events have run.
    app.closeAllDocuments();
    EXPECT_TRUE(tmpl->documents().empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->children().empty());
}

TEST_F(Fixture, ViewsDrawThroughTheDeviceContext) {
    TestView view;
    TestView* v = &view;
    v->resize(20, 20);
    QImage img(20, 20, QImage::Format_RGB32);
    // A white background makes the untouched pixel distinguishable from the red block.
    img.fill(Qt::white);
    v->render(&img);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(15, 15), QColor(255, 0, 0));

    // A failing draw is reported after the paint, not from inside it.
    v->throwInDraw = true;
    // Two failing paints before any event is processed leave the box list empty, then produce a
    // single report once events run.
    v->render(&img);
    v->render(&img);
    EXPECT_TRUE(ui->boxes.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(ui->boxes.size(), 1u); // once, not per repaint
    EXPECT_EQ(ui->boxes[0].text, "cannot draw");
    // A successful draw rearms the report, so the next failure is announced again and the total
    // reaches two.
    v->throwInDraw = false;
    v->render(&img);
    v->throwInDraw = true;
    v->render(&img);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->boxes.size(), 2u);
}

TEST_F(Fixture, IdleRunsTemplateHooksAndTheInstalledHook) {
    int hooks = 0;
    app.setIdleHook([&] { ++hooks; });
    app.runIdle();
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(app.onIdle(1));
    // The event loop runs the idle step when it runs out of work.
    hooks = 0;
    QEventLoop loop;
    // The timer bounds the wait. How many idle steps fit in 20 ms depends on the machine, hence
    // the check for at least one.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(hooks, 1);
}

TEST_F(Fixture, ActivatingAChildTellsBothFrames) {
    tmpl->openDocumentFile(QString());
    auto* first = static_cast<TestFrame*>(main->activeChild());
    tmpl->openDocumentFile(QString());
    auto* second = static_cast<TestFrame*>(main->activeChild());
    ASSERT_NE(first, second);
    main->activateChild(first);
    EXPECT_EQ(main->activeChild(), first);
    // Opened (1), displaced by the second window (0), then activated again (1). The second frame
    // sees the mirror image, 1 then 0.
    EXPECT_EQ(first->activations, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(second->activations, (std::vector<int>{1, 0}));
}

TEST_F(Fixture, RecentFilesAndBarStateLiveInTheProfile) {
    QTemporaryDir dir;
    // The profile path is global to the process, so it is kept here and put back at the end,
    // before the temporary directory disappears.
    const QString saved = profile().path();
    setProfilePath(dir.filePath("KORVELAN32.INI"));
    RecentFileList list(4);
    for (const char* f : {"/w/a.db", "/w/b.db"})
        list.add(f);
    list.save("Recent File List");
    RecentFileList again(4);
    again.load("Recent File List");
    EXPECT_EQ(again.entries(), (QStringList{"/w/b.db", "/w/a.db"}));

    main->addToolBar({10261, "Import Toolbar", {{6059, "", "", "", "Import LAS"}}});
    main->show();
    main->showToolBar(10261, false);
    main->saveBarState(dir.filePath("KORVELAN32.INI"));
    // Shown again after saving, so the hidden state found after loading must have come from the
    // file.
    main->showToolBar(10261, true);
    main->loadBarState(dir.filePath("KORVELAN32.INI"));
    EXPECT_FALSE(main->isToolBarVisible(10261));
    main->hide();
    setProfilePath(saved);
}

// A frame of panes side by side, each at its own width, rebuilt at run time.
class PaneFrame : public SplitChildFrame {
public:
    // One pane is made per entry, read afresh on each rebuild; changing it has no effect until
    // rebuild runs.
    std::vector<int> widths{120, 80, 10};
    // Receives the scroll action and the proposed position. While empty, scroll requests are
    // dropped.
    std::function<void(int, int)> onScrollHook;
    void onScroll(Qt::Orientation, int action, int position) override {
        if (onScrollHook)
            onScrollHook(action, position);
    }
    // The first layout and later ones share the same path.
    bool onCreateClient(const CreateContext&) override { return rebuild(); }
    // Fills a new splitter completely before setSplitter swaps it in. The new views therefore
    // exist before the old ones go, and the document is not closed for want of a view.
    bool rebuild() {
        PaneSplitter* s = newSplitter(Qt::Horizontal);
        for (int w : widths)
            s->addPane(createView(s), w);
        setSplitter(s);
        return true;
    }
};

TEST_F(Fixture, SplitterPanesKeepTheirPixelWidthsAndScroll) {
    auto* t = app.addDocTemplate(std::make_unique<DocTemplate>(
        "Log", [] { return std::make_unique<TestDoc>(); }, [] { return new PaneFrame; },
        [] { return new TestView; }));
    Document* doc = t->openDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<PaneFrame*>(main->activeChild());
    ASSERT_NE(frame, nullptr);
    PaneSplitter* s = frame->splitter();
    ASSERT_EQ(s->paneCount(), 3);
    EXPECT_EQ(doc->views().size(), 3u);
    s->resize(150, 100); // narrower than the panes: they are not squeezed
    EXPECT_EQ(s->pane(0)->width(), 120);
    EXPECT_EQ(s->pane(1)->width(), 80);
    // The second pane starts after the first pane's full 120 pixels and one gap, although the
    // splitter is only 150 wide.
    EXPECT_EQ(s->pane(1)->mapTo(s, QPoint(0, 0)).x(), 120 + s->gap());
    // 120 + 80 + 10 = 210, plus the two gaps between three panes.
    EXPECT_EQ(s->totalSize(), 210 + 2 * s->gap());

    s->setPaneSize(0, 200);
    EXPECT_EQ(s->pane(0)->width(), 200);
    EXPECT_EQ(s->pane(1)->mapTo(s, QPoint(0, 0)).x(), 200 + s->gap());
    // A negative origin shifts the content left, as scrolling 50 pixels to the right would.
    s->setOrigin(-50);
    EXPECT_EQ(s->pane(0)->mapTo(s, QPoint(0, 0)).x(), -50);

    // The frame's own scroll bar proposes; the frame decides.
    std::vector<int> asked;
    frame->setScrollBars(true, false);
    ASSERT_NE(frame->scrollBar(Qt::Horizontal), nullptr);
    EXPECT_EQ(frame->scrollBar(Qt::Vertical), nullptr);
    frame->setScrollRange(Qt::Horizontal, 0, 10, 4);
    frame->onScrollHook = [&](int action, int pos) {
        asked.push_back(action);
        asked.push_back(pos);
    };
    // Starting at 0 with a page of 4, the bar proposes 0 + 4 = 4. The hook receives that number,
    // yet the value stays 0 until setScrollPos is called.
    frame->scrollBar(Qt::Horizontal)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(asked, (std::vector<int>{QAbstractSlider::SliderPageStepAdd, 4}));
    EXPECT_EQ(frame->scrollBar(Qt::Horizontal)->value(), 0); // the hook did not move it
    frame->setScrollPos(Qt::Horizontal, 3);
    EXPECT_EQ(frame->scrollBar(Qt::Horizontal)->value(), 3);

    // Rebuilding swaps the panes; the document stays open throughout.
    frame->widths = {60, 10};
    frame->rebuild();
    QCoreApplication::processEvents();
    // Summed over both templates: only the "Log" document is open, and it survived the replacement
    // of all its views.
    ASSERT_EQ(tmpl->documents().size() + t->documents().size(), 1u);
    EXPECT_EQ(frame->splitter()->paneCount(), 2);
    EXPECT_EQ(doc->views().size(), 2u);
    // The view that was active went with the old splitter, so the first new pane takes over.
    EXPECT_EQ(main->activeView(), frame->splitter()->pane(0));
}

TEST_F(Fixture, ToolBarsShowAndHideAndTheStatusBarHasPanesAndAMeter) {
    main->addToolBar({10256, "Main Toolbar", {{6014, "", "", "", "Connect"}}});
    main->show();
    EXPECT_TRUE(main->isToolBarVisible(10256));
    main->showToolBar(10256, false);
    EXPECT_FALSE(main->isToolBarVisible(10256));
    main->showToolBar(10256, true);
    EXPECT_TRUE(main->isToolBarVisible(10256));
    // An id with no tool bar reads as not visible.
    EXPECT_FALSE(main->isToolBarVisible(1));

    StatusBar* bar = main->statusPanes();
    bar->setIndicators({{6068, "KORVELAN"}, {6065, "UPDATE"}, {6063, " ", 220}});
    // Three indicators give four panes, because pane 0 is reserved for message text. Indicators
    // are numbered from 1 in the order given, so 6063 is pane 3, and an unknown id gives -1.
    EXPECT_EQ(bar->paneCount(), 4);
    EXPECT_EQ(bar->paneIndex(6068), 1);
    EXPECT_EQ(bar->paneIndex(6063), 3);
    EXPECT_EQ(bar->paneIndex(1), -1);
    EXPECT_EQ(bar->paneText(1), "KORVELAN");
    bar->setPaneText(bar->paneIndex(6068), "GEOLOGIST");
    EXPECT_EQ(bar->paneText(1), "GEOLOGIST");

    // Pane 0 is where the interaction seam's status text lands.
    QtInteraction qt;
    qt.setStatusBar(bar);
    qt.statusText("Refreshing data...");
    EXPECT_EQ(bar->paneText(0), "Refreshing data...");

    // Indicators follow their update handlers on idle; one without a handler stays.
    main->mapUpdate(6065, [](CmdUI& ui) { ui.enable(false); });
    main->mapUpdate(6063, [](CmdUI& ui) { ui.setText("MD 1520.00"); });
    app.runIdle();
    EXPECT_FALSE(bar->isPaneEnabled(2));
    EXPECT_EQ(bar->paneText(2), "UPDATE"); // kept, just not shown
    EXPECT_EQ(bar->paneText(3), "MD 1520.00");
    // 6068 has no update handler, so the idle pass leaves both its state and the text set above
    // alone.
    EXPECT_TRUE(bar->isPaneEnabled(1));
    EXPECT_EQ(bar->paneText(1), "GEOLOGIST");

    bar->showMeter(true);
    EXPECT_TRUE(bar->isMeterShown());
    bar->setPercent(40);
    EXPECT_EQ(bar->percent(), 40);
    // Values above the range are clamped: 140 is stored as 100.
    bar->setPercent(140);
    EXPECT_EQ(bar->percent(), 100);
    // Without an index the text goes to pane 0.
    bar->setPaneText("Loading System Options...");
    EXPECT_EQ(bar->paneText(0), "Loading System Options...");
    bar->showMeter(false);
    EXPECT_FALSE(bar->isMeterShown());
    main->hide();
}

TEST_F(Fixture, PopUpsSitWhereTheirItemNamesThemAndButtonsKeepTheirOwnNames) {
    // An item with id 0 and a text is a placeholder for the pop-up of that name, while a bare 0 is
    // a separator. "&Import" therefore lands second, and "&Recent", which no item names, is
    // appended after "E&xit".
    main->setMenus({{"&File",
                     {{57600, "&New\tCtrl+N"}, {0, "&Import"}, {0}, {57665, "E&xit"}},
                     {{"&Import", {{6059, "LAS..."}}, {}}, {"&Recent", {{57601, "&Open..."}}, {}}}}});
    QStringList file;
    for (QAction* a : main->menu(0)->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // A pop-up named by an item takes its place; the others follow the items.
    EXPECT_EQ(file, QStringList({"&New", "&Import", "-", "E&xit", "&Recent"}));

    // A button and a menu item of one command share its action, each with its own name.
    main->addToolBar({100, "Main Toolbar", {{57600, "New Log", "", "", "Start a new log"}}});
    QAction* fresh = main->action(57600);
    EXPECT_EQ(fresh->text(), "&New");
    EXPECT_EQ(fresh->iconText(), "New Log");
    EXPECT_EQ(fresh->toolTip(), "Start a new log");
    // QAction derives its icon text from its text only while none has been set explicitly, so
    // renaming the menu item leaves the button's "New Log" in place.
    fresh->setText("&New log of a well"); // as an update handler names the item
    EXPECT_EQ(fresh->iconText(), "New Log");
}

TEST_F(Fixture, TheWindowMenuListsTheOpenWindowsAndArrangesThem) {
    tmpl->openDocumentFile(QString());
    tmpl->openDocumentFile(QString());
    MenuSpec window("&Window", {{ID_WINDOW_CASCADE, "&Cascade"}, {ID_WINDOW_TILE, "&Tile"}});
    window.windowList = true;
    main->setMenus({window});
    QMenu* menu = main->menu(0);
    emit menu->aboutToShow();
    // A second opening must replace the window entries; had they been added again there would be
    // six texts instead of four.
    emit menu->aboutToShow(); // made anew, not added twice
    QStringList entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << a->text();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[2].startsWith("&1 "));
    EXPECT_TRUE(entries[3].startsWith("&2 "));
    EXPECT_TRUE(menu->actions().last()->isChecked()); // the newest is active
    EXPECT_TRUE(main->action(ID_WINDOW_TILE)->isEnabled());
    ChildFrame* first = main->children().front();
    // The separator counts as an action: Cascade is 0, Tile 1, the separator 2, so the first
    // window is 3, though it was entries[2] in the filtered list.
    menu->actions()[3]->trigger(); // "&1 ..." after the separator
    EXPECT_EQ(main->activeChild(), first);
    EXPECT_TRUE(main->executeCommand(ID_WINDOW_CASCADE));
}

TEST_F(Fixture, MenusAreReplacedWhole) {
    main->setMenus({{"&File", {{6014, "Connect..."}}, {}}});
    main->setMenus({{"&File", {{6015, "Disconnect"}}, {{"&Recent", {{57600, "&New\tCtrl+N"}}, {}}}},
                    {"&Help", {{57666, "&Index"}}, {}}});
    ASSERT_NE(main->menu(1), nullptr);
    EXPECT_EQ(main->menu(2), nullptr);
    // Had the second call merged instead of replaced, "Connect..." would make this three.
    EXPECT_EQ(main->menu(0)->actions().size(), 2); // Disconnect and the pop-up
    // An item inside a nested pop-up is also registered under its id and has its shortcut split
    // off.
    EXPECT_EQ(main->action(57600)->shortcut(), QKeySequence("Ctrl+N"));
}

} // namespace
