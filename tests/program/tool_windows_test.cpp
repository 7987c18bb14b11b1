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
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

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
