// Tool windows on a real log, through the application, its main frame, the
// log frame and the track panes: builders, entry dialogs and tools open as
// child windows of the main window beside the track they edit and stay above
// it; Escape closes them for good and gives the document's tool slot back,
// so that a double click on the layer opens them again.
#include "app/shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/log_windows.h"
#include "app/track_splitter.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "program/program_parts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using kvtest::ShellFixture;

namespace {

// A layer kind and the window a double click on it opens.
struct ToolCase {
    int type;
    const char* window;
};

const ToolCase kTools[] = {
    {12, "Rock Type Builder"},
    {29, "sedimentary structure builder"},
    {41, "bioturbation builder"},
    {31, "trace fossil builder"},
    {53, "diagenesis builder"},
    {55, "fracture builder"},
    {42, "geological permeability builder"},
    {36, "Rock Accessory Builder"},
    {69, "user symbol builder"},
    {34, "sedimentary structure entry"},
    {44, "bioturbation entry"},
    {35, "trace fossil entry"},
    {52, "diagenesis entry"},
    {54, "fracture entry"},
    {59, "Sneider Rock Type (Geo) entry"},
    {37, "rock accessory entry"},
    {68, "user symbol entry"},
    {17, "Oil Show Builder"},
    {38, "oil stain entry"},
    {57, "oil stain entry (bed-restricted)"},
    {13, "Grain Size Builder"},
    {50, "Grain Size Matrix Builder"},
    {14, "Porosity Builder"},
    {15, "Porosity Type Builder"},
    {16, "Framework Builder"},
    {18, "Rounding Builder"},
    {19, "Sorting Builder"},
    {39, "Carbonate Texture Builder"},
    {51, "Carbonate Texture Builder (matrix)"},
    {27, "Percent Lithology Builder"},
    {70, "Core Graphics"},
    {74, "Core Interval Test"},
    {75, "Rido Stark Intervals"},
    {76, "Core Point Test"},
    {32, "formation dialog"},
    {23, "Well Formation"},
    {65, "Casing Strings"},
    {24, "survey stations"},
    {26, "slide / rotate entry"},
    {67, "visual ranges"},
    {8, "Bit Records and Related Data"},
};

class ToolWindows : public ShellFixture {
protected:
    // A log of one track per layer kind, one bed of sandstone from 1000 to 1020.
    static void SetUpTestSuite() {
        static bool installed = false;
        if (!installed)
            InstallProgramParts();
        installed = true;
    }
    void OpenLog(const std::vector<int>& types, QSize frameSize = {1000, 700}) {
        CreateTables();
        std::vector<kvtest::TrackRow> tracks;
        for (size_t i = 0; i < types.size(); ++i)
            tracks.push_back({QStringLiteral("T%1").arg(i + 1), 1.0, QStringLiteral("Y")});
        kvtest::SeedLog(db_.db(), "LOG1", "W1", false, tracks);
        CDynaDatabase& db = db_.db();
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        for (size_t i = 0; i < types.size(); ++i) {
            db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                      "DISPLAY) VALUES ('LOG1', 'C1', 'T%1', 'L%1', %2, 1, 'Y')")
                           .arg(i + 1)
                           .arg(types[i]));
            db.execute(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L%1' WHERE ID = 'T%1'").arg(i + 1));
        }
        // The groups the layers show, so that none asks for one.
        db.execute("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'mycat', CORE_ANALYSIS_GROUP_ID = 'G1', "
                   "VISUAL_GROUP_ID = 'V1'");
        db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                   "VALUES ('W1', 'GEOLOGIST', 1000, 1020)");
        db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 1000, 1020, 'ss', "
                   "'whole bed', 100, 1)");
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        CKelvaneApp& app = MakeApp();
        // Dialogs the layers ask on the way end as Cancel.
        previousDriver_ = kv::setModalDriver([](QDialog& d) { d.reject(); });
        ASSERT_TRUE(app.InitInstance());
        main_ = app.GetMainFrame();
        main_->move(0, 0);
        main_->resize(frameSize);
        main_->show();
        QCoreApplication::processEvents();
        auto* frame = dynamic_cast<CSplitFrame*>(main_->activeChild());
        ASSERT_TRUE(frame);
        doc_ = dynamic_cast<CKelvaneDoc*>(frame->GetDocument());
        ASSERT_TRUE(doc_);
        for (size_t i = 0; i < types.size(); ++i) {
            panes_.push_back(dynamic_cast<CPaneView*>(frame->GetSplitter()->GetPane(0, int(i))));
            ASSERT_TRUE(panes_.back()) << i;
        }
    }
    void TearDown() override {
        kv::setModalDriver(std::move(previousDriver_));
        ShellFixture::TearDown();
    }
    // A double click as the desktop delivers it: press, release, double click, release.
    void DoubleClick(CPaneView* pane, double depth = 1005) {
        const QPoint at(pane->width() / 2, doc_->DepthToPixel(depth));
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }
    // Posted work done and windows given up deleted.
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QRect ScreenRect(const QWidget* w) const { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
    // The document's open tool (the bit records sheet has a slot of its own).
    QWidget* OpenTool() const {
        return doc_->m_pModelessDialog ? doc_->m_pModelessDialog.data()
                                       : doc_->m_pBitRecordsSheet.data();
    }
    // Escape on the open tool; the bit sheet's new bit is left unsaved.
    void EscapeTool() {
        QPointer<QWidget> tool = OpenTool();
        if (!tool)
            return;
        if (doc_->m_pBitRecordsSheet)
            ui_->answers = {kv::IdNo};
        QTest::keyClick(tool, Qt::Key_Escape);
        Settle();
        ui_->answers.clear();
        ASSERT_TRUE(tool.isNull());
    }
    int PaneOf(int type) const {
        for (size_t i = 0; i < std::size(kTools); ++i)
            if (kTools[i].type == type)
                return int(i);
        return -1;
    }

    CMainFrame* main_ = nullptr;
    CKelvaneDoc* doc_ = nullptr;
    std::vector<CPaneView*> panes_;
    kv::ModalDriver previousDriver_;
};

} // namespace

TEST_F(ToolWindows, EscapeClosesEveryToolAndADoubleClickOpensItAgain) {
    std::vector<int> types;
    for (const ToolCase& c : kTools)
        types.push_back(c.type);
    OpenLog(types);
    for (size_t i = 0; i < std::size(kTools); ++i) {
        SCOPED_TRACE(kTools[i].window);
        CPaneView* pane = panes_[i];
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
            DoubleClick(pane);
            QPointer<QWidget> tool =
                doc_->m_pModelessDialog ? doc_->m_pModelessDialog.data() : doc_->m_pBitRecordsSheet.data();
            ASSERT_TRUE(tool);
            EXPECT_TRUE(tool->isVisible());
            // A window of its own, owned by the main window: the window system
            // keeps it above the main window whatever is clicked there.
            EXPECT_TRUE(tool->isWindow());
            EXPECT_EQ(tool->parentWidget(), main_);
            ASSERT_TRUE(tool->windowHandle());
            EXPECT_EQ(tool->windowHandle()->transientParent(), main_->windowHandle());
            // The bit sheet opens on a new bit at the clicked depth, with no number
            // yet: nothing typed, Escape leaves it without a word, as a record
            // form does.
            const bool newBit = doc_->m_pBitRecordsSheet != nullptr;
            ui_->boxes.clear();
            ui_->answers.clear();
            if (newBit)
                ui_->answers = {kv::IdNo};
            QTest::keyClick(tool, Qt::Key_Escape);
            Settle();
            EXPECT_TRUE(ui_->boxes.empty()) << ui_->boxes.front().text.toStdString();
            EXPECT_TRUE(tool.isNull()) << "still there after Escape";
            EXPECT_EQ(doc_->m_pModelessDialog, nullptr);
            EXPECT_EQ(doc_->m_pBitRecordsSheet, nullptr);
            EXPECT_EQ(doc_->m_modelessKind, 0);
            EXPECT_EQ(doc_->m_pModelessOwnerView, nullptr);
        }
    }
}

// The Rock Type Builder and its Toolbox on a first opening: beside the track
// they edit, neither at the screen's corner nor one under the other; a
// click on the log leaves them above it.
TEST_F(ToolWindows, BuilderOpensBesideTheTrackAndStaysAboveTheLog) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    OpenLog({12}, screen.size() - QSize(20, 20));
    CPaneView* pane = panes_[0];
    DoubleClick(pane);
    auto* builder = doc_->m_pModelessDialog.data();
    ASSERT_TRUE(builder);
    QWidget* toolbox = nullptr;
    for (QWidget* w : builder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible())
            toolbox = w;
    ASSERT_TRUE(toolbox) << "the Toolbox opens with the builder";
    const QRect track = ScreenRect(pane);
    for (QWidget* w : {builder, toolbox}) {
        SCOPED_TRACE(qPrintable(w->windowTitle()));
        const QRect r = w->frameGeometry();
        EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_FALSE(r.topLeft() - screen.topLeft() == QPoint(10, 10)) << "at the screen's corner";
        // Beside the track, unless the screen has no room for that.
        if (r.width() <= screen.right() - track.right() - 8)
            EXPECT_FALSE(r.intersects(track));
    }
    EXPECT_FALSE(toolbox->frameGeometry().intersects(builder->frameGeometry()));
    // Beside its builder, top to top: it is placed once the builder has its
    // place (opened while the builder was built, it stood at the screen's top).
    const QRect tb = toolbox->frameGeometry(), bb = builder->frameGeometry();
    EXPECT_EQ(tb.top(), bb.top());
    EXPECT_LE(std::min(std::abs(tb.left() - bb.right()), std::abs(bb.left() - tb.right())), 10);
    // The Toolbox is the builder's: above the builder, which is above the main window.
    EXPECT_EQ(toolbox->windowHandle()->transientParent(), builder->windowHandle());
    EXPECT_EQ(builder->windowHandle()->transientParent(), main_->windowHandle());

    // A click on the log below the bed: the builder stays open and above the log.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(pane->width() / 2, doc_->DepthToPixel(1050)));
    QTest::qWait(5);
    Settle();
    EXPECT_EQ(doc_->m_pModelessDialog.data(), builder);
    EXPECT_TRUE(builder->isVisible());
    EXPECT_EQ(builder->windowHandle()->transientParent(), main_->windowHandle());
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
}

// A saved place is kept, pulled inside the screen.
TEST_F(ToolWindows, SavedPlaceIsKeptInsideTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    kv::profile().writeInt("Dialog positions", "RckBdrX", 40);
    kv::profile().writeInt("Dialog positions", "RckBdrY", screen.bottom() - 20);
    // The Toolbox's saved place lies where the builder comes.
    kv::profile().writeInt("Dialog positions", "BdrTbxX", 60);
    kv::profile().writeInt("Dialog positions", "BdrTbxY", screen.bottom() - 120);
    OpenLog({12}, screen.size() - QSize(20, 20));
    DoubleClick(panes_[0]);
    QWidget* builder = doc_->m_pModelessDialog.data();
    ASSERT_TRUE(builder);
    const QRect r = builder->frameGeometry();
    EXPECT_EQ(r.x(), 40);
    EXPECT_EQ(r.bottom(), screen.bottom());
    // It stands beside the builder, not over it.
    auto* toolbox = builder->findChild<QWidget*>(QStringLiteral("Toolbox"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(toolbox && toolbox->isVisible());
    EXPECT_FALSE(toolbox->frameGeometry().intersects(r));
}

// Opened and closed again and again, the builder and its Toolbox come back
// where they were, not a frame's width higher each time. Under a window
// manager (the xcb platform) each window is looked at once it is framed.
TEST_F(ToolWindows, TheBuilderAndItsToolboxComeBackWhereTheyWere) {
    kv::profile().writeInt("Dialog positions", "RckBdrX", 40);
    kv::profile().writeInt("Dialog positions", "RckBdrY", 200);
    OpenLog({12});
    const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
    std::vector<QPoint> builders, toolboxes;
    for (int i = 0; i < 3; ++i) {
        DoubleClick(panes_[0]);
        QWidget* builder = doc_->m_pModelessDialog.data();
        ASSERT_TRUE(builder);
        Settle();
        if (framed)
            QTest::qWait(400);
        builders.push_back(builder->frameGeometry().topLeft());
        auto* toolbox = builder->findChild<QWidget*>(QStringLiteral("Toolbox"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(toolbox);
        toolboxes.push_back(toolbox->frameGeometry().topLeft());
        doc_->CloseModelessDialog();
        Settle();
    }
    EXPECT_EQ(builders[0], QPoint(40, 200));
    EXPECT_EQ(builders[2], builders[0]);
    EXPECT_EQ(toolboxes[2], toolboxes[0]);
}

// The builders that keep a place of their own come back where they were at
// every opening, whatever way they close: the Sedimentary Structures
// builder, and the Rock Type Builder of a login that may only read the well
// (its last line, which says why, makes it taller). Under a window manager
// each window is looked at once it is framed.
TEST_F(ToolWindows, BuildersWithAPlaceOfTheirOwnDoNotCreep) {
    kv::profile().writeInt("Dialog positions", "RckBdrX", 40);
    kv::profile().writeInt("Dialog positions", "RckBdrY", 200);
    kv::profile().writeInt("Dialog positions", "CSedStructureDlgX", 60);
    kv::profile().writeInt("Dialog positions", "CSedStructureDlgY", 220);
    OpenLog({12, 29});
    const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
    kv::SetLogReadOnly(doc_, QStringLiteral("You may read the well W1 but not change it."),
                       QString(), false);
    for (size_t pane = 0; pane < 2; ++pane) {
        SCOPED_TRACE(pane == 0 ? "Rock Type Builder, read only" : "Sedimentary Structures builder");
        if (pane == 1)
            kv::SetLogReadOnly(doc_, QString(), QString(), false);
        std::vector<QPoint> corners;
        for (int i = 0; i < 4; ++i) {
            DoubleClick(panes_[pane]);
            QWidget* builder = doc_->m_pModelessDialog.data();
            ASSERT_TRUE(builder);
            Settle();
            if (framed)
                QTest::qWait(400);
            // The window system's own word: the widget's frame may predate the frame.
            corners.push_back(builder->windowHandle()->framePosition());
            // Closed by the user (Escape) and by the program in turn.
            if (i % 2 == 0)
                QTest::keyClick(builder, Qt::Key_Escape);
            else
                doc_->CloseModelessDialog();
            Settle();
        }
        EXPECT_EQ(corners[0], pane == 0 ? QPoint(40, 200) : QPoint(60, 220));
        for (const QPoint& c : corners)
            EXPECT_EQ(c, corners[0]) << c.x() << "," << c.y();
    }
}

// F1 on a track opens the help of its active layer in the browser, at an
// anchor the shipped help holds.
TEST_F(ToolWindows, F1OnATrackOpensItsLayersTopic) {
    std::vector<int> types;
    for (const ToolCase& c : kTools)
        types.push_back(c.type);
    OpenLog(types);
    const QString help = QStringLiteral(KV_HELP_SOURCE_DIR);
    QDir().mkpath(programDir_ + "/Manual");
    for (const QFileInfo& f : QDir(help).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), programDir_ + "/Manual/" + f.fileName()));
    ui_->boxes.clear();
    for (size_t i = 0; i < std::size(kTools); ++i) {
        SCOPED_TRACE(kTools[i].window);
        ui_->openedUrls.clear();
        QTest::keyClick(panes_[i], Qt::Key_F1);
        ASSERT_EQ(ui_->openedUrls.size(), 1u);
        const QUrl url = ui_->openedUrls.front();
        QFile chapter(url.toLocalFile());
        ASSERT_TRUE(chapter.open(QIODevice::ReadOnly)) << qPrintable(url.toLocalFile());
        EXPECT_NE(QFileInfo(url.toLocalFile()).fileName(), "Introduction.htm") << "the layer has a topic of its own";
        if (url.hasFragment())
            EXPECT_TRUE(chapter.readAll().contains(("id=\"" + url.fragment() + "\"").toUtf8()));
    }
    EXPECT_TRUE(ui_->boxes.empty());
}

namespace {

// The first showing of every window: whether it had its owner then. A
// window shown without one and given it after is taken down and put up
// again, which a window manager may leave unmapped.
class FirstShows : public QObject {
public:
    FirstShows() { qApp->installEventFilter(this); }
    ~FirstShows() override { qApp->removeEventFilter(this); }
    std::vector<QString> withoutOwner;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::Show && w && w->isWindow() && !w->inherits("QMenu") &&
            !w->inherits("QTipLabel") && !dynamic_cast<CMainFrame*>(w) && seen_.insert(w).second &&
            !w->parentWidget())
            withoutOwner.push_back(w->windowTitle() + " (" + w->metaObject()->className() + ")");
        return false;
    }

private:
    std::set<QObject*> seen_;
};

// Counts the raises a window hears.
class Raises : public QObject {
public:
    explicit Raises(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange)
            ++count;
        return false;
    }
};

} // namespace

// Every tool a double click opens has the main window as its owner before it
// first shows, opened anew and after another tool stood open, and opens on
// the screen below the main window's menus.
TEST_F(ToolWindows, EveryToolIsOwnedBeforeItShowsAndOpensBelowTheMenus) {
    std::vector<int> types;
    for (const ToolCase& c : kTools)
        types.push_back(c.type);
    OpenLog(types);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QWidget* bar = main_->menuWidget();
    ASSERT_TRUE(bar);
    const int menuBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    FirstShows shows;
    for (size_t i = 0; i < std::size(kTools); ++i) {
        SCOPED_TRACE(kTools[i].window);
        DoubleClick(panes_[i]);
        QWidget* tool = OpenTool();
        ASSERT_TRUE(tool);
        const QRect r = tool->frameGeometry();
        EXPECT_TRUE(screen.contains(r.topLeft())) << r.x() << "," << r.y();
        EXPECT_GE(r.top(), menuBottom) << "over the menus";
        EscapeTool();
    }
    // One tool making way for the next, the Formation form after Casing.
    for (int round = 0; round < 3; ++round)
        for (int type : {65, 23, 65, 32, 75, 23}) {
            DoubleClick(panes_[PaneOf(type)]);
            EXPECT_TRUE(OpenTool() && OpenTool()->isVisible()) << type;
        }
    EscapeTool();
    for (const QString& w : shows.withoutOwner)
        ADD_FAILURE() << "shown before it had its owner: " << w.toStdString();
}

// A second double click on a layer whose tool stands open brings that tool
// before the user: shown again when it was minimised, put back on
// the screen, raised over what stood in front of it and made the active
// window, once the double click's own mouse events are done.
TEST_F(ToolWindows, ASecondDoubleClickBringsTheToolToTheFront) {
    std::vector<int> types;
    for (const ToolCase& c : kTools)
        types.push_back(c.type);
    OpenLog(types);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(screen.adjusted(20, 20, -20, -20));
    enum Case { Behind, Minimised, OffScreen };
    for (size_t i = 0; i < std::size(kTools); ++i) {
        SCOPED_TRACE(kTools[i].window);
        DoubleClick(panes_[i]);
        auto tool = [this] { return QPointer<QWidget>(OpenTool()); };
        ASSERT_TRUE(tool());
        for (Case c : {Behind, Minimised, OffScreen}) {
            SCOPED_TRACE(c);
            QPointer<QWidget> open = tool();
            ASSERT_TRUE(open);
            other.show();
            other.raise();
            other.activateWindow();
            if (c == Minimised)
                open->showMinimized();
            else if (c == OffScreen)
                open->move(screen.right() - 5, screen.bottom() - 5);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 2000));
            Raises raises(open);
            DoubleClick(panes_[i]);
            QPointer<QWidget> front = tool();
            ASSERT_TRUE(front);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == front; }, 2000))
                << "active: "
                << (QApplication::activeWindow()
                        ? qPrintable(QApplication::activeWindow()->windowTitle())
                        : "none");
            EXPECT_TRUE(front->isVisible());
            EXPECT_FALSE(front->isMinimized());
            ASSERT_TRUE(front->windowHandle());
            EXPECT_TRUE(front->windowHandle()->isVisible());
            EXPECT_TRUE(screen.contains(front->frameGeometry().topLeft()))
                << front->x() << "," << front->y();
            EXPECT_TRUE(front != open || raises.count > 0) << "not raised";
        }
        EscapeTool();
    }
}

// ---- On a display, under a window manager ---------------------------------------------------
//
// What a user sees is what the X server and its window manager say: which
// window is active, how the windows are stacked, whether a window is mapped
// (x11-utils); the clicks go through the X server as a user's do (xdotool),
// so that the window manager sees them too. Run by the ctest
// "tool_windows_on_a_display" (tool_windows_display.sh); elsewhere skipped.

namespace {

// The program keeps taking its events meanwhile, as it does for a user.
QString RunX(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 15000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return p.exitStatus() == QProcess::NormalExit
               ? QString::fromLocal8Bit(p.readAllStandardOutput())
               : QString();
}

// The window ids of an xprop line "NAME(WINDOW): window id # 0x1, 0x2".
std::vector<WId> XWindowIds(const QString& line) {
    std::vector<WId> ids;
    const qsizetype hash = line.indexOf(QLatin1String("# "));
    if (hash < 0)
        return ids;
    for (const QString& id : line.mid(hash + 2).split(u',', Qt::SkipEmptyParts))
        if (const WId w = id.trimmed().toULongLong(nullptr, 0))
            ids.push_back(w);
    return ids;
}

WId ActiveXWindow() {
    const std::vector<WId> ids = XWindowIds(RunX("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    return ids.empty() ? 0 : ids.front();
}

// The managed windows, bottom to top.
std::vector<WId> XStacking() {
    return XWindowIds(RunX("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

int StackPlace(WId id) {
    const std::vector<WId> s = XStacking();
    const auto it = std::find(s.begin(), s.end(), id);
    return it == s.end() ? -1 : int(it - s.begin());
}

bool XMapped(WId id) {
    return RunX("xwininfo", {"-id", QString::number(id)}).contains(QLatin1String("IsViewable"));
}

// Presses as a user's hand gives them, through the X server.
void XClicks(QPoint global, int count) {
    // Without --sync, which waits for ever when the pointer stands there already.
    RunX("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y())});
    QTest::qWait(150);
    RunX("xdotool", {"click", "--repeat", QString::number(count), "--delay", "90", "1"});
}

class ToolWindowsOnADisplay : public ToolWindows {
protected:
    void SetUp() override {
        ToolWindows::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (tool_windows_display.sh)";
        for (const char* tool : {"xprop", "xwininfo", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (RunX("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).indexOf(QLatin1String("# ")) < 0)
            GTEST_SKIP() << "no window manager runs on the display";
        // Kept places at their defaults: the screen's top-left corner.
    }
    // Where a double click on a track lands on the screen.
    QPoint TrackPoint(CPaneView* pane, double depth = 1005) const {
        return pane->mapToGlobal(QPoint(pane->width() / 2, doc_->DepthToPixel(depth)));
    }
    void XDoubleClick(CPaneView* pane) {
        XClicks(TrackPoint(pane), 2);
        Settle();
    }
    // Waits for what the display shows; the program keeps running meanwhile.
    static bool Until(const std::function<bool()>& shown, int ms = 8000) {
        return QTest::qWaitFor(shown, ms);
    }
    static QString Describe(WId id) { return QStringLiteral("0x%1").arg(id, 0, 16); }
    // A tool the user sees in front: mapped, the active window, above `over`.
    ::testing::AssertionResult InFront(QWidget* tool, std::initializer_list<const QWidget*> over) {
        if (!tool)
            return ::testing::AssertionFailure() << "no tool open";
        const WId id = tool->winId();
        if (!Until([&] { return XMapped(id) && ActiveXWindow() == id; }))
            return ::testing::AssertionFailure()
                   << qPrintable(tool->windowTitle()) << (XMapped(id) ? " mapped" : " not mapped")
                   << ", active " << qPrintable(Describe(ActiveXWindow())) << " not "
                   << qPrintable(Describe(id));
        for (const QWidget* w : over)
            if (StackPlace(id) < StackPlace(w->winId()))
                return ::testing::AssertionFailure() << qPrintable(tool->windowTitle()) << " below "
                                                     << qPrintable(w->windowTitle());
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// A second double click brings the Casing, Rido-Stark and Formation windows
// before the user: with a window of another program in front of them, after
// a click on the log, and (Rido-Stark) moved off the screen. (Minimising a
// window the main window owns minimises the main window with it.)
TEST_F(ToolWindowsOnADisplay, ASecondDoubleClickBringsTheToolToTheFront) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    OpenLog({65, 75, 23}, screen.size() - QSize(60, 60));
    ASSERT_TRUE(Until([&] { return XMapped(main_->winId()); }));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    for (size_t i = 0; i < panes_.size(); ++i) {
        XDoubleClick(panes_[i]);
        QPointer<QWidget> tool = OpenTool();
        ASSERT_TRUE(tool) << i;
        SCOPED_TRACE(qPrintable(tool->windowTitle()));
        EXPECT_TRUE(InFront(tool, {main_}));

        // A window of another program over it, made active as a click on it does.
        other.setGeometry(tool->frameGeometry().adjusted(-10, -10, 10, 10));
        other.show();
        ASSERT_TRUE(Until([&] { return XMapped(other.winId()); }));
        RunX("xdotool", {"windowactivate", "--sync", QString::number(other.winId())});
        ASSERT_TRUE(Until([&] { return ActiveXWindow() == other.winId(); }));
        XDoubleClick(panes_[i]);
        EXPECT_EQ(OpenTool(), tool.data());
        EXPECT_TRUE(InFront(tool, {main_, &other})) << "another window in front";
        other.hide();

        // A click on the log makes the log the active window.
        XClicks(TrackPoint(panes_[i], 1030), 1);
        ASSERT_TRUE(Until([&] { return ActiveXWindow() == main_->winId(); }));
        XDoubleClick(panes_[i]);
        EXPECT_TRUE(InFront(tool, {main_})) << "after a click on the log";

        if (doc_->m_modelessKind == 47) { // Rido-Stark, dragged off the screen
            tool->move(screen.right() - 28, screen.bottom() - 5);
            ASSERT_TRUE(Until([&] { return !screen.contains(tool->frameGeometry()); }));
            XDoubleClick(panes_[i]);
            EXPECT_TRUE(InFront(tool, {main_})) << "off the screen";
            EXPECT_TRUE(Until([&] { return screen.contains(tool->frameGeometry()); }))
                << tool->frameGeometry().x() << "," << tool->frameGeometry().y();
        }
        EscapeTool();
    }
}

// The Formation form opened over the Casing form again and again: each form
// is mapped and in front when it opens, and a double click brings it back.
TEST_F(ToolWindowsOnADisplay, TheFormationFormAfterCasingIsNeverLeftUnmapped) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    OpenLog({65, 23}, screen.size() - QSize(60, 60));
    ASSERT_TRUE(Until([&] { return XMapped(main_->winId()); }));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        XDoubleClick(panes_[0]);
        QPointer<QWidget> casing = OpenTool();
        ASSERT_TRUE(casing);
        EXPECT_EQ(doc_->m_modelessKind, 43);
        EXPECT_TRUE(InFront(casing, {main_}));
        XDoubleClick(panes_[1]);
        QPointer<QWidget> formation = OpenTool();
        ASSERT_TRUE(formation);
        EXPECT_EQ(doc_->m_modelessKind, 38);
        EXPECT_TRUE(Until([&] { return casing.isNull() || !casing->isVisible(); }))
            << "the Casing form stays";
        EXPECT_TRUE(InFront(formation, {main_}));
        // And once more: the same form, still mapped and in front.
        XDoubleClick(panes_[1]);
        EXPECT_EQ(OpenTool(), formation.data());
        EXPECT_TRUE(InFront(formation, {main_})) << "second double click";
    }
    EscapeTool();
}

// The forms met over the menus at the screen's top-left corner, opened from
// the menus with their kept places at the default: framed by the window
// manager, each stands on the screen with its title bar below the menu bar.
TEST_F(ToolWindowsOnADisplay, FormsOpenOnTheScreenBelowTheMenuBar) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    OpenLog({65});
    main_->showMaximized();
    ASSERT_TRUE(Until(
        [&] { return XMapped(main_->winId()) && main_->frameGeometry() != main_->geometry(); }));
    QTest::qWait(300);
    const QWidget* bar = main_->menuWidget();
    ASSERT_TRUE(bar);
    const int menuBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    std::map<QString, QRect> frames;
    auto look = [&](QWidget& w) {
        // Framed: the window manager has put its frame around it.
        Until([&] { return XMapped(w.winId()) && w.frameGeometry() != w.geometry(); }, 5000);
        frames[w.windowTitle()] = w.frameGeometry();
    };
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        look(d);
        d.reject();
    });
    // Sidewall Cores, Morning Report, Core and Sample Description, the core
    // point test export.
    for (int id : {10344, 6045, 2, 6029, 10461}) {
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        main_->executeCommand(id);
        Settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && !w->inherits("QMenu") &&
                !w->inherits("QTipLabel")) {
                look(*w);
                w->close();
            }
        Settle();
    }
    kv::setModalDriver(std::move(previous));
    for (const char* title : {"Sidewall Core Runs", "Morning Report", "Core Description",
                              "Sample Description", "Export Core Test Points"}) {
        SCOPED_TRACE(title);
        const auto it = frames.find(QString::fromLatin1(title));
        ASSERT_NE(it, frames.end());
        const QRect r = it->second;
        EXPECT_TRUE(screen.contains(r.topLeft())) << r.x() << "," << r.y();
        EXPECT_GE(r.top(), menuBottom)
            << "its title bar over the menu bar at " << r.x() << "," << r.y();
    }
}
