// Every command the program offers: where it sits (menu 2 before Connect,
// menu 4 after, a tool bar) and what issuing it does on a seeded log, through
// the real main frame, as a menu item or button sends it.
#include "program_fixture.h"

#include "app/command_table.h"
#include "app/log_frame.h"
#include "app/undo_redo.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>

#include <functional>
#include <map>
#include <set>

using kvtest::CommandEffect;
using kvtest::ProgramTest;

namespace {

// The command IDs of the command tables of the application, the log
// document, the main frame, the log frame and the track pane, and the
// framework's File and Window commands.
const std::vector<int>& PartCommands() {
    static const std::vector<int> ids = [] {
        std::vector<int> v = {
            // application: connection, logs, companion programs, dialogs, settings
            6014, 6015, 57600, 57601, 57602, 57665, 10201, 10202, 6059, 10340, 10249, 10347, 10348, 10361, 10422,
            10012, 10013, 10433, 10447, 10448, 10469, 10330, 10417, 6031, 6046, 6047, 10243, 10244, 10208, 10343,
            10393, 10211, 10423, 10424, 57606, 10245, 57664, 10853,
            // log document: data entry, imports, exports, tools
            2, 5, 6029, 6035, 6036, 6037, 6038, 6040, 6041, 6042, 6043, 6044, 6045, 10204, 10210, 10213, 10214,
            10240, 10282, 10291, 10292, 10341, 10344, 10346, 10349, 10352, 10353, 10355, 10357, 10363, 10377, 10379,
            10405, 10416, 10418, 10419, 10428, 10429, 10430, 10431, 10445, 10446, 10453, 10454, 10455, 10456, 10458,
            10459, 10460, 10461, 10462, 10465, 10466, 10467, 10468,
            // depth modes, refresh, undo and redo, header and go to depth
            10293, 10294, 10295, 10442, 10443, 10203, 59670, 10359, 10360, 6055, 10250,
            // scales and accuracies
            10335, 10334, 10333, 10332, 10251, 10252, 10253, 10254, 10420, 10255, 10256, 10257, 10421, 10258, 10259,
            10280, 10279, 10269, 10270, 10271, 10272, 10274, 10275, 10273, 10276, 10277, 10278, 10261, 10267, 10262,
            10263, 10264, 10265, 10266, 10441, 10440, 10336, 10435, 10436, 10437, 10439, 10438,
            // main frame: bars, dictionary, help, windows
            59392, 10380, 10390, 10400, 10402, 10403, 59393, 6028, 6030, 57666, 57668, 57669, 57650, 57651,
            // log frame, annotations, track pane, printing
            6032, 6060, 10241, 10356, 6056, 6057, 6058, 6061, 6062, 10338, 10206, 10331, 10000, 10395, 1026, 5014,
            5031, 5032, 5027, 1269, 1270, 57607, 10450,
            // the rich-text bar
            32801, 32792, 32793, 32794, 32795, 32798, 32799, 32800, 32797, 32803, 32802, 32796, 32804};
        return v;
    }();
    return ids;
}

// Commands in no menu and on no bar, and why.
const std::map<int, const char*>& Unplaced() {
    static const std::map<int, const char*> m = {
        {10853, "the About box's \"Visit us on the Web\" button"},
        {6028, "the selection bar's own ID; View > Selection Bar shows and hides the bar"},
        {10431, "Track Resize Mode: the log does nothing with it"},
        {10331, "a printing test that does nothing"},
        // buttons of the curve editor, the curve bar and the digitising tool
        {1026, "curve editor"}, {5014, "curve editor"}, {5031, "curve editor"}, {5032, "curve editor"},
        {5027, "curve bar"},    {1269, "curve bar"},    {1270, "curve bar"},    {10395, "digitising tool"},
    };
    return m;
}

// Where the manuals of the trade tell a geologist to look for a command: the
// record forms of a well under Reports, the survey group, sidetrack and log
// builder under Options, and so on. "Data" holds only the forms no other menu
// claims.
const std::map<int, QString>& MenuOfCommand() {
    static const std::map<int, QString> m = [] {
        std::map<int, QString> out;
        const std::pair<const char*, std::vector<int>> groups[] = {
            {"Reports", {6036, 6037, 10446, 6040, 10346, 10344, 6041, 10419, 6044, 6038, 6042, 6043, 10214, 10213,
                         6045, 10012, 10013}},
            {"Options", {6032, 10204, 10291, 10352}},
            {"View", {6058}},
            {"Edit", {10467}},
            {"Edit>Core / Sample Header", {10353, 10428}},
            {"File>Access Registration", {10243, 10244}},
            {"File>Export", {10357, 10459, 10460, 10461, 10462}},
            {"Data", {6035, 2, 6029, 10210}},
        };
        for (const auto& [menu, ids] : groups)
            for (int id : ids)
                out[id] = QString::fromLatin1(menu);
        return out;
    }();
    return m;
}

// The menu path of every command of a menu and its pop-ups ("File>Access
// Registration"), without the "&" marks.
void CollectPaths(QMenu* menu, const QString& path, std::map<int, QString>& out) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectPaths(a->menu(), path + u'>' + QString(a->text()).remove(u'&'), out);
        else if (!a->isSeparator() && a->data().isValid())
            out[a->data().toInt()] = path;
    }
}

// Every command of a menu and its pop-ups, with its text.
void CollectMenu(QMenu* menu, std::map<int, QString>& out) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            CollectMenu(a->menu(), out);
        else if (!a->isSeparator())
            out[a->data().toInt()] = a->text();
    }
}

std::map<int, QString> MenuCommands(CMainFrame* frame, int menuId) {
    frame->SetMenu(menuId);
    std::map<int, QString> out;
    for (int i = 0; frame->menu(i); ++i)
        CollectMenu(frame->menu(i), out);
    return out;
}

// Every button of every bar, with the name it shows.
std::map<int, QString> BarButtons(CMainFrame* frame) {
    std::map<int, QString> out;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && a->data().toInt() != 0)
                out[a->data().toInt()] = a->iconText();
    return out;
}

// Counts the paints of a widget while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* w, int& count) : count_(count) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count_;
        return false;
    }

private:
    int& count_;
};

// The View menu's bar commands and whether each one's bar shows.
const std::set<int> kBarCommands = {59392, 10380, 10390, 10400, 10402, 10403, 59393};
bool BarShown(CMainFrame* frame, int id) {
    return id == 59393 ? !frame->statusPanes()->isHidden() : frame->IsBarVisible(id);
}

// Mouse Pointer Help waits for the next click; Escape leaves it.
void ExpectContextHelpModeLeftByEscape(CKelvaneApp& app, CMainFrame* frame) {
    EXPECT_TRUE(app.IsContextHelpMode());
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_FALSE(app.IsContextHelpMode());
}

bool IsNumber(const QString& s) {
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

} // namespace

TEST_F(ProgramTest, EveryCommandHasItsPlaceAndButtonsShowNames) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    const std::map<int, QString> menu2 = MenuCommands(frame, 2);
    const std::map<int, QString> menu4 = MenuCommands(frame, 4);
    const std::map<int, QString> buttons = BarButtons(frame);
    for (int id : PartCommands()) {
        const bool placed = menu2.count(id) || menu4.count(id) || buttons.count(id);
        EXPECT_NE(kv::commands::FindCommand(id), nullptr) << id << " is not in the command table";
        EXPECT_EQ(placed, !Unplaced().count(id)) << id;
    }
    // The table says where each command is; the frame shows it there.
    for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
        if (!row.id)
            continue;
        if (row.menu) {
            EXPECT_EQ(menu2.count(row.id) == 1, (row.menus & kv::commands::kMenu2) != 0) << row.id;
            EXPECT_EQ(menu4.count(row.id) == 1, (row.menus & kv::commands::kMenu4) != 0) << row.id;
        }
        if (row.bar || row.elsewhere == kv::commands::Elsewhere::SelectionBar ||
            row.elsewhere == kv::commands::Elsewhere::LineBar)
            EXPECT_EQ(buttons.count(row.id), 1u) << row.id;
    }
    // A button shows its name, never a bare number; a menu item its text.
    for (const auto& [id, name] : buttons) {
        EXPECT_FALSE(name.trimmed().isEmpty() || IsNumber(name)) << id << " shows \"" << name.toStdString() << "\"";
        EXPECT_EQ(name, name.trimmed()) << id;
    }
    for (const auto& [id, text] : menu4)
        EXPECT_FALSE(text.isEmpty()) << id;
    EXPECT_EQ(buttons.at(10450), "Print to TIFF");
    EXPECT_EQ(buttons.at(10467), "Edit Formation Dips");
    EXPECT_EQ(buttons.at(32797), "Bullets");
    EXPECT_EQ(buttons.at(10292), "Calculate TVD");
    EXPECT_EQ(buttons.at(10241), "Curve Maintenance");
    EXPECT_EQ(menu4.at(10241), "Curve Maintenance...");
    EXPECT_EQ(menu4.at(57607), "&Print Log...");
    EXPECT_EQ(frame->action(57607)->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(frame->action(57600)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(frame->action(57601)->shortcut(), QKeySequence("Ctrl+O"));
    // Menu 2 holds what works without a connection.
    for (int id : {6014, 6015, 57606, 10424, 10423, 10245, 57665, 59392, 57666, 57664})
        EXPECT_TRUE(menu2.count(id)) << id;
    for (int id : {57600, 57601, 6035, 10211, 6031})
        EXPECT_FALSE(menu2.count(id)) << id;
}

// Each command sits in the menu a geologist is told to look in, and the Data
// menu holds nothing else.
TEST_F(ProgramTest, EveryCommandSitsInTheMenuItsUsersLookIn) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    frame->SetMenu(4);
    std::map<int, QString> paths;
    for (QAction* top : frame->menuBar()->actions())
        CollectPaths(top->menu(), QString(top->text()).remove(u'&'), paths);
    for (const auto& [id, menu] : MenuOfCommand())
        EXPECT_EQ(paths[id], menu) << id << " (" << qPrintable(kv::commands::CommandName(id)) << ")";
    for (const auto& [id, path] : paths)
        if (path == QLatin1String("Data"))
            EXPECT_EQ(MenuOfCommand().count(id) ? MenuOfCommand().at(id) : QString(), "Data") << id;
}

// The menu bar's order and the File menu's pop-ups where a user looks for them.
TEST_F(ProgramTest, MenusReadInTheirOrder) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    frame->SetMenu(4);
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Data", "&Reports", "&Options", "&Window", "&Help"}));
    QStringList file;
    for (QAction* a : frame->menu(0)->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, QStringList({"Connect...", "Disconnect", "-", "&New", "&Open...", "&Close", "-", "&Print Log...",
                                 "Print to TIFF", "Print Sections...", "P&rint Setup...", "-", "&Import", "&Export",
                                 "Access Registration", "-", "Backup", "-", "E&xit"}));
    frame->SetMenu(2);
    file.clear();
    for (QAction* a : frame->menu(0)->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, QStringList({"Connect...", "Disconnect", "-", "P&rint Setup...", "-", "&Import", "&Export", "-",
                                 "E&xit"}));
}

// Before Connect: menu 2's commands, then Connect gives menu 4 and Disconnect menu 2 again.
TEST_F(ProgramTest, MenuTwoBeforeConnecting) {
    CreateTables();
    CKelvaneApp& app = MakeProgram(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(frame->CurrentMenu(), 2);
    const std::map<int, QString> menu2 = MenuCommands(frame, 2);
    for (const auto& [id, text] : menu2) {
        if (id == 6014 || id == 57665)
            continue;
        const CommandEffect e = Issue(frame, id);
        if (id == 6015) { // Disconnect waits for a connection
            EXPECT_FALSE(e.enabled);
            continue;
        }
        EXPECT_TRUE(e.enabled && e.handled) << id << ": " << e.describe().toStdString();
        if (id == 57669) { // the pointer asks for help on what it clicks next
            ExpectContextHelpModeLeftByEscape(app, frame);
            continue;
        }
        if (kBarCommands.count(id)) { // hidden, then shown again
            EXPECT_FALSE(BarShown(frame, id)) << id;
            Issue(frame, id);
            EXPECT_TRUE(BarShown(frame, id)) << id;
            continue;
        }
        EXPECT_TRUE(e.didSomething()) << id << ": " << e.describe().toStdString();
    }
    AcceptConnect(app);
    EXPECT_TRUE(Issue(frame, 6014).handled);
    EXPECT_EQ(frame->CurrentMenu(), 4);
    EXPECT_FALSE(frame->queryCommand(6014).enabled());
    const CommandEffect disconnect = Issue(frame, 6015);
    EXPECT_EQ(disconnect.boxes, QStringList({"Do you really want to disconnect the database?"}));
    EXPECT_EQ(frame->CurrentMenu(), 2);
    Issue(frame, 57665);
    EXPECT_FALSE(frame->isVisible());
}

// With a log open, every command of menu 4 and the bars opens its dialog or
// does its work; none says it is not available.
TEST_F(ProgramTest, EveryCommandOnASeededLogOpensItsDialogOrDoesItsWork) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    auto* log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);

    // The companion programs the launchers start.
    const std::map<int, QString> programs = {
        {10201, "korvelan-transfer"},     {10202, "korvelan-transfer"},  {6059, "korvelan-lasreader"},
        {10340, "korvelan-lasexport"},    {10249, "korvelan-lithexport"}, {10347, "korvelan-lithexport"},
        {10348, "korvelan-lithexport"},   {10361, "korvelan-lithexport"}, {10422, "korvelan-lithexport"},
        {10012, "korvelan-reports"},      {10013, "korvelan-reports"},   {10433, "korvelan-reports-word"},
        {10447, "korvelan-surveyviewer"}, {10448, "korvelan-coregraphics"}};

    // Commands whose work shows in the log or the frame rather than in a window.
    std::map<int, std::function<void()>> work;
    auto flips = [&](int id, std::function<bool()> state) {
        const bool before = state();
        work[id] = [state, before, id] { EXPECT_NE(state(), before) << id; };
    };
    for (int id : kBarCommands)
        work[id] = [frame, id] { EXPECT_FALSE(BarShown(frame, id)) << id; };
    flips(6055, [doc] { return doc->HeaderShown(); });
    flips(10341, [doc] { return doc->m_showCrossHairs; });
    flips(10458, [doc] { return doc->m_tvdCutOff; });
    work[10293] = [doc] { EXPECT_EQ(doc->m_depthMode, 2); };
    CExtSplitterWnd* splitter = log->GetSplitter();
    work[10203] = [&] { EXPECT_NE(log->GetSplitter(), splitter); };
    work[59670] = [] {}; // a redraw: checked below through a pane's paint
    work[57650] = work[57651] = [frame] { EXPECT_FALSE(frame->mdiArea()->currentSubWindow()->isMaximized()); };
    work[57669] = [frame] { ExpectContextHelpModeLeftByEscape(*theApp(), frame); };
    // The pane of the first track, with its curve layer active over a depth
    // layer (found again each time: Refresh Data builds the panes anew).
    auto firstPane = [log]() -> CPaneView* {
        for (kv::View* v : log->views())
            if (auto* p = dynamic_cast<CPaneView*>(v); p && p->m_layers.size() == 2)
                return p;
        return nullptr;
    };
    ASSERT_NE(firstPane(), nullptr);
    auto shown = [firstPane] {
        QString s;
        if (CPaneView* pane = firstPane())
            for (const auto& layer : pane->m_layers)
                s += layer->m_bVisible ? u'Y' : u'N';
        return s;
    };
    work[6056] = [shown] { EXPECT_EQ(shown(), QStringLiteral("YN")); };
    work[6057] = [shown] { EXPECT_EQ(shown(), QStringLiteral("YY")); };
    flips(10206, [firstPane] {
        CPaneView* pane = firstPane();
        return pane && pane->m_pActiveLayer && pane->m_pActiveLayer->GetCommandCheck(10206);
    });
    work[57600] = [this] { EXPECT_EQ(newLogRuns_, 1); };
    work[57601] = [this] { EXPECT_EQ(openLogRuns_, 2); };
    for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
        if (!row.menu || !row.text)
            continue;
        const QString path = QString::fromUtf8(row.menu);
        const QString text = QString::fromUtf8(row.text).remove('\'').remove('"');
        if (path.endsWith(QLatin1String("Log Scale")) && text.startsWith(QLatin1String("1:"))) {
            const int n = text.mid(2).toInt();
            work[row.id] = [doc, n, id = row.id] { EXPECT_EQ(doc->m_logScale, n) << id; };
        } else if (path.endsWith(QLatin1String("Screen Accuracy"))) {
            const double step = text.toDouble();
            // The inch steps come after 0.01; a metric log has none of them and
            // keeps its step (they work on imperial logs, below).
            if (QString::fromUtf8(row.text).contains('"'))
                work[row.id] = [doc, id = row.id] { EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.01) << id; };
            else
                work[row.id] = [doc, step, id = row.id] { EXPECT_DOUBLE_EQ(doc->m_accuracyStep, step) << id; };
        }
    }

    // Disabled on a metric log, or until the pieces they need are there.
    const std::map<int, const char*> disabled = {
        {10442, "VS: always disabled"}, {10443, "OH: always disabled"},
        {10359, "nothing to undo yet (below)"}, {10360, "nothing to redo yet (below)"},
        {10280, "inch scales: imperial logs (below)"}, {10279, "inch"}, {10269, "inch"}, {10270, "inch"},
        {10271, "inch"}, {10272, "inch"}, {10274, "inch"}, {10275, "inch"}, {10273, "inch"}, {10276, "inch"},
        {10277, "inch"}, {10278, "inch"}};
    // The rich-text bar serves a rich-text layer that is being edited (its own tests).
    const std::set<int> pending = {32801, 32792, 32793, 32794, 32795, 32798, 32799,
                                   32800, 32797, 32803, 32802, 32796, 32804};
    // Issued on their own at the end: they end the log or the session.
    const std::set<int> last = {6014, 6015, 57602, 57665};

    std::set<int> issued;
    for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
        const bool offered = (row.menu && (row.menus & kv::commands::kMenu4)) || row.bar;
        if (!row.id || !offered || last.count(row.id) || pending.count(row.id) || !issued.insert(row.id).second)
            continue;
        ASSERT_EQ(frame->activeChild(), log) << "before " << row.id;
        const CommandEffect e = Issue(frame, row.id);
        const std::string what = std::to_string(row.id) + " " + kv::commands::CommandName(row.id).toStdString() +
                                 ": " + e.describe().toStdString();
        if (disabled.count(row.id)) {
            EXPECT_FALSE(e.enabled) << what;
            continue;
        }
        EXPECT_TRUE(e.enabled && e.handled) << what;
        for (const QString& box : e.boxes)
            EXPECT_FALSE(box.contains(QLatin1String("not available"))) << what;
        if (auto p = programs.find(row.id); p != programs.end())
            EXPECT_EQ(e.launched, QStringList({p->second})) << what;
        else if (auto w = work.find(row.id); w != work.end())
            w->second();
        else
            EXPECT_TRUE(e.didSomething()) << what;
        for (const QString& d : e.dialogs)
            EXPECT_FALSE(d.startsWith(QLatin1String("unwatched"))) << what;
        if (kBarCommands.count(row.id))
            Issue(frame, row.id); // the bar back
        if (row.id == 57650 || row.id == 57651)
            frame->mdiArea()->currentSubWindow()->showMaximized();
        if (row.id == 10203)
            splitter = log->GetSplitter();
    }

    // Refresh Window repaints the panes.
    int paints = 0;
    std::vector<std::unique_ptr<PaintCounter>> counters;
    for (kv::View* pane : log->views())
        if (pane->isVisible())
            counters.push_back(std::make_unique<PaintCounter>(pane, paints));
    ASSERT_FALSE(counters.empty());
    Issue(frame, 59670);
    EXPECT_GT(paints, 0);

    // File > Close ends the log; its commands go grey, the application's stay.
    EXPECT_TRUE(Issue(frame, 57602).handled);
    EXPECT_EQ(frame->activeChild(), nullptr);
    EXPECT_EQ(GetActiveLogDoc(), nullptr);
    for (int id : {6035, 6037, 10203, 10335, 6055, 57602})
        EXPECT_FALSE(frame->queryCommand(id).enabled()) << id;
    for (int id : {6031, 6046, 6047, 57601, 10417})
        EXPECT_TRUE(frame->queryCommand(id).enabled()) << id;
}

namespace {
// A test step that the undo list replays.
class CountedAction final : public CUndoAction {
public:
    explicit CountedAction(int& undone, int& redone) : undone_(undone), redone_(redone) {}
    bool UndoChange(QString&, bool&) override { return ++undone_ > 0; }
    bool RedoChange(QString&, bool&) override { return ++redone_ > 0; }

private:
    int& undone_;
    int& redone_;
};
} // namespace

// Edit > Undo and Redo name the action they replay; the buttons keep their names.
TEST_F(ProgramTest, UndoAndRedoShowTheirTexts) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    int undone = 0, redone = 0;
    doc->m_pUndoRedo->AddAction(0, QStringLiteral("Edit Annotation"), std::make_unique<CountedAction>(undone, redone),
                                true);
    QMenu* edit = frame->menu(1);
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_EQ(frame->action(10359)->text(), "Undo Edit Annotation");
    EXPECT_TRUE(frame->action(10359)->isEnabled());
    EXPECT_EQ(frame->action(10360)->text(), "Redo");
    EXPECT_FALSE(frame->action(10360)->isEnabled());
    EXPECT_EQ(frame->action(10359)->iconText(), "Undo");
    EXPECT_TRUE(Issue(frame, 10359).handled);
    EXPECT_EQ(undone, 1);
    emit edit->aboutToShow();
    EXPECT_EQ(frame->action(10359)->text(), "Undo");
    EXPECT_EQ(frame->action(10360)->text(), "Redo Edit Annotation");
    EXPECT_TRUE(Issue(frame, 10360).handled);
    EXPECT_EQ(redone, 1);
}

// An imperial log takes the inch scales as well as the ratio scales.
TEST_F(ProgramTest, InchScalesOnAnImperialLog) {
    CMainFrame* frame = OpenSeededLog(QStringLiteral("I"));
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    const std::map<int, int> inch = {{10280, 4800}, {10279, 2400}, {10269, 1200}, {10270, 600},
                                      {10271, 240},  {10272, 120},  {10274, 80},   {10275, 60},
                                      {10273, 48},   {10276, 40},   {10277, 30},   {10278, 24}};
    for (const auto& [id, n] : inch) {
        EXPECT_TRUE(Issue(frame, id).handled) << id;
        EXPECT_EQ(doc->m_logScale, n) << id;
    }
    EXPECT_TRUE(Issue(frame, 10255).handled);
    EXPECT_EQ(doc->m_logScale, 240);
    // The inch steps of the screen accuracy, in feet.
    const std::map<int, double> steps = {
        {10435, 0.5}, {10436, 0.25}, {10437, 1.0 / 6}, {10439, 1.0 / 12}, {10438, 1.0 / 24}, {10261, 5}};
    for (const auto& [id, step] : steps) {
        EXPECT_TRUE(Issue(frame, id).handled) << id;
        EXPECT_NEAR(doc->m_accuracyStep, step, 1e-9) << id;
    }
}
