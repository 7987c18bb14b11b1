// The selection bar and the log's commands through the main frame, as a user
// works them: typing and choosing in the bar's lists, the commands of the
// track pane and the document reached from the main frame, Go to Depth.
#include "program_fixture.h"

#include "app/goto_depth_dlg.h"
#include "logconfig/layer_order_dlg.h"
#include "logconfig/layer_sheet.h"
#include "logview/depth_view.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "print/log_print_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using kvtest::ProgramFixture;

namespace {
class SelectionBarTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        SeedWell();
        // The master survey: vertical to 1000 m, then 1500 m MD at 1440 m TVD.
        db_.db().execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W1', "
                         "'SYSTEM', 0, 0)");
        const double stations[][3] = {{500, 500, 0}, {1000, 980, 20}, {1500, 1440, 30}, {2000, 1880, 35}};
        for (const auto& st : stations)
            db_.db().execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                             "DEVIATION_ANGLE, DEVIATION_AZIMUTH, VERTICAL_SECTION) VALUES ('W1', 'SYSTEM', ?, ?, ?, "
                             "90, 0)",
                             {st[0], st[1], st[2]});
        ASSERT_NE(StartAndOpen(), nullptr);
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    }
    void TearDown() override {
        kv::setModalDriver({});
        ProgramFixture::TearDown();
    }
    QComboBox* List(int id) const { return Main()->SelectionList(id); }
    QString Stored(const char* column) {
        const auto rows = db_->selectTexts(QStringLiteral("SELECT %1 FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'LOG1'")
                                               .arg(QLatin1String(column)));
        return rows.empty() ? QString() : rows[0].value(0);
    }
    // Rows of the depth track that hold ink (its labels).
    std::vector<int> LabelRows() {
        const QImage shot = Grab();
        const QRect r = PaneRect(1);
        std::vector<int> rows;
        for (int y = r.top() + Doc()->m_headerHeight + 1; y < r.bottom(); ++y)
            if (InkShare(shot, QRect(r.left() + 2, y, r.width() - 6, 1)) > 0)
                rows.push_back(y - r.top());
        return rows;
    }
    // Types into a list's edit field and presses Enter, as a user does.
    void TypeInto(QComboBox* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};
} // namespace

// The lists show the log's values once it is open: its layers, scale, step and mode.
TEST_F(SelectionBarTest, ListsShowTheOpenLog) {
    EXPECT_EQ(List(IDC_LAYER_LIST)->count(), 1);
    EXPECT_EQ(List(IDC_LAYER_LIST)->currentText().trimmed(), "Gamma Ray");
    EXPECT_EQ(List(IDC_LOG_SCALE)->currentText(), "1:240");
    EXPECT_EQ(List(IDC_SCREEN_ACCURACY)->currentText(), "1");
    EXPECT_EQ(List(IDC_VIEW_MODE)->currentText(), "MD");
    // The bar has a row of its own.
    EXPECT_TRUE(Main()->toolBarBreak(Main()->toolBar(ID_SELECTION_BAR)));
}

// 1:500 typed into the scale list rescales the log, stores the scale and
// moves the depth labels; TVD chosen in the mode list shows true vertical
// depths from the master survey.
TEST_F(SelectionBarTest, ScaleAndDepthModeChangeTheLog) {
    const std::vector<int> before = LabelRows();
    ASSERT_FALSE(before.empty());
    const double ppuBefore = Doc()->m_pixelsPerUnit;
    TypeInto(List(IDC_LOG_SCALE), "1:500");
    EXPECT_EQ(Doc()->m_logScale, 500);
    EXPECT_NEAR(Doc()->m_pixelsPerUnit, ppuBefore * 240 / 500, 1e-9);
    EXPECT_EQ(Stored("LOG_SCALE").toDouble(), 500.0);
    const std::vector<int> rescaled = LabelRows();
    EXPECT_NE(rescaled, before);

    const double mdTop = Doc()->m_topDepth;
    QComboBox* mode = List(IDC_VIEW_MODE);
    mode->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(mode, Qt::Key_Down); // from "MD" to "TVD"
    QCoreApplication::processEvents();
    EXPECT_EQ(mode->currentText(), "TVD");
    EXPECT_EQ(Doc()->m_depthMode, 3);
    EXPECT_LT(Doc()->m_topDepth, mdTop);
    EXPECT_NEAR(Doc()->ViewDepthToMd("W1", Doc()->m_topDepth, 0), mdTop, 1e-6);
    auto* depthView = dynamic_cast<CDepthView*>(Pane(1)->m_layers.front().get());
    ASSERT_NE(depthView, nullptr);
    EXPECT_NEAR(depthView->m_dLabelTop, Doc()->m_topDepth, 1e-6);
    EXPECT_NE(LabelRows(), rescaled);
    EXPECT_TRUE(CDepthView::LabelText(1600, true, true, 3, true).contains("tvd"));
}

// A refused scale leaves the log as it was and selects the typed text.
TEST_F(SelectionBarTest, RefusedScaleChangesNothing) {
    TypeInto(List(IDC_LOG_SCALE), "1:6000");
    EXPECT_EQ(Doc()->m_logScale, 240);
    EXPECT_EQ(List(IDC_LOG_SCALE)->lineEdit()->selectedText(), "1:6000");
    EXPECT_EQ(Stored("LOG_SCALE").toDouble(), 240.0);
}

// A depth typed into the go-to-depth list moves the window there and is
// remembered; an accuracy chosen is the snapping step.
TEST_F(SelectionBarTest, DepthAndAccuracyLists) {
    TypeInto(List(IDC_GOTO_DEPTH), "1700");
    EXPECT_DOUBLE_EQ(Doc()->m_topDepth, 1700.0);
    EXPECT_EQ(Main()->GotoDepthHistory().value(0), "1700");
    EXPECT_EQ(List(IDC_GOTO_DEPTH)->itemText(0), "1700");
    EXPECT_EQ(Stored("LOG_DEPTH").toDouble(), 1700.0);

    QComboBox* accuracy = List(IDC_SCREEN_ACCURACY);
    accuracy->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(accuracy, Qt::Key_Down); // from "1" to "0.5"
    EXPECT_EQ(accuracy->currentText(), "0.5");
    EXPECT_DOUBLE_EQ(Doc()->m_accuracyStep, 0.5);
    EXPECT_EQ(Stored("LOG_INC").toDouble(), 0.5);
}

// Go to Depth (10250) through the main frame asks for the depth, refuses a
// text that is no number, and moves the window to the whole depth.
TEST_F(SelectionBarTest, GoToDepthMovesTheWindow) {
    int asked = 0;
    kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CGotoDepthDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        ++asked;
        dlg->setItemText(CGotoDepthDlg::IdDepth, "deep");
        dlg->clickButton(kv::IdOk);
        EXPECT_TRUE(dlg->isVisible()) << "a text that is no number is refused";
        dlg->setItemText(CGotoDepthDlg::IdDepth, "1723.6");
        dlg->clickButton(kv::IdOk);
    });
    EXPECT_TRUE(Main()->queryCommand(10250).enabled());
    EXPECT_TRUE(Main()->executeCommand(10250));
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(Doc()->m_topDepth, 1724.0);
    EXPECT_EQ(List(IDC_GOTO_DEPTH)->currentText(), "1724");
    // The depth bar's thumb stands at the new top (a unit a pixel from the log's first depth).
    QScrollBar* bar = Frame()->scrollBar(Qt::Vertical);
    EXPECT_EQ(bar->value(), int(std::lround((1724.0 - 1640.0) * Doc()->m_pixelsPerUnit)));
    EXPECT_EQ(ui_->boxes.size(), 1u);
}

// With a log open the pane's commands are live on the main frame's bars:
// printing reaches the print dialog, the track and layer commands their
// dialogs, the layer buttons their layers.
TEST_F(SelectionBarTest, PaneCommandsAreEnabledAndReached) {
    for (int id : {57607, 10450, 6061, 6062, 6056, 6057, 6058, 10000})
        EXPECT_TRUE(Main()->queryCommand(id).enabled()) << id;
    // The curve layer is active: its digits can be shown.
    EXPECT_TRUE(Main()->queryCommand(10206).enabled());
    QString shown;
    kv::setModalDriver([&](QDialog& d) {
        shown = QString::fromLatin1(typeid(d).name());
        EXPECT_NE(dynamic_cast<CExtLogPrintDlg*>(&d), nullptr);
        d.reject();
    });
    EXPECT_TRUE(Main()->executeCommand(57607));
    EXPECT_FALSE(shown.isEmpty()) << "Print reached its dialog";
}

// F1 in the layer list just used: the chosen layer's help, as F1 on the log
// gives it, not the introduction.
TEST_F(SelectionBarTest, F1InTheLayerListOpensTheChosenLayersHelp) {
    QComboBox* layers = List(IDC_LAYER_LIST);
    layers->setFocus(Qt::MouseFocusReason);
    ui_->boxes.clear();
    ui_->browserFound = false;
    QTest::keyClick(layers, Qt::Key_F1);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.contains("Chapter Ten - Curves.htm")) << ui_->boxes[0].text.toStdString();
}

// The layer list makes the chosen layer of the active track the active one
// (shown again when it was hidden, for this login only); the depth
// offset typed for it is kept, a text that is no number refused.
TEST_F(SelectionBarTest, LayerAndDepthOffsetLists) {
    Quit();
    db_.db().execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                     "KV_DIGITAL_CURVE_ID) VALUES ('LOG1', 'C1', 'Curves', 'Sonic', 1, 2, 'N', 'GR')");
    ASSERT_NE(StartAndOpen(), nullptr);
    QComboBox* layers = List(IDC_LAYER_LIST);
    ASSERT_EQ(layers->count(), 2);
    layers->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(layers, Qt::Key_Down);
    CPaneView* pane = Pane(0);
    ASSERT_NE(pane->m_pActiveLayer, nullptr);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), "Sonic");
    EXPECT_EQ(layers->currentText(), pane->m_pActiveLayer->GetComboText());
    // The login's own view: the team's layout rows are not written.
    const auto stored = db_->selectTexts("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'LOG1' AND ID = 'Curves'");
    EXPECT_NE(stored.at(0).value(0), "Sonic");
    EXPECT_EQ(db_->selectTexts("SELECT DISPLAY FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG1' AND ID = 'Sonic'").at(0).value(0), "N");

    QComboBox* offset = List(IDC_DEPTH_OFFSET);
    TypeInto(offset, "abc");
    EXPECT_EQ(offset->lineEdit()->selectedText(), "abc");
    EXPECT_TRUE(db_->selectTexts("SELECT DEPTH_OFFSET FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG1' AND ID = 'Sonic'").at(0).value(0).isEmpty());
    ui_->boxes.clear();
    TypeInto(offset, "5");
    EXPECT_EQ(db_->selectTexts("SELECT DEPTH_OFFSET FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG1' AND ID = 'Sonic'").at(0).value(0).toDouble(), 5.0);
    // What was set is said: a depth typed into this list by mistake is seen at once.
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.back().text.contains("\"Sonic\" is now 5.00")) << ui_->boxes.back().text.toStdString();
}

// A layer picked in the list is the login's own view only until a later
// choice is stored: Edit Layer with "Show Layer on Track" unticked hides it
// at the rebuild; the Layers Organizer's active layer and hiding hold at the
// next opening; another login of the same database never takes the pick,
// and the login's own pick holds where nothing was stored since.
TEST_F(SelectionBarTest, ALayerPickGivesWayToEveryLaterStoredChoice) {
    Quit();
    db_.db().execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                     "KV_DIGITAL_CURVE_ID) VALUES ('LOG1', 'C1', 'Curves', 'Sonic', 1, 2, 'Y', 'GR')");
    db_.db().execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'Gamma Ray' WHERE PRJ_ID = 'LOG1' AND ID = 'Curves'");
    const auto start = [&](const QString& user) {
        Quit();
        MakeApp();
        app_->m_fnConnectDialog = [this, user](CKelvaneApp& a) {
            a.AttachConnection(&db_.db(), false, kvtest::testDsn(), user, QString(), QStringLiteral("MICROSOFT JET"));
            return true;
        };
        return StartAndOpen() != nullptr && Pane(0);
    };
    // Sonic picked in the list: the second layer of the track.
    const auto pickSonic = [&] {
        QComboBox* layers = List(IDC_LAYER_LIST);
        layers->setFocus(Qt::MouseFocusReason);
        layers->setCurrentIndex(0);
        QTest::keyClick(layers, Qt::Key_Down);
        QCoreApplication::processEvents();
    };
    // What the track shows: its active layer, and each layer shown or not.
    const auto shown = [&] {
        QStringList out;
        CPaneView* pane = Pane(0);
        if (!pane)
            return QStringList{"no pane"};
        out << (pane->m_pActiveLayer ? pane->m_pActiveLayer->LayerId() : QString("none"));
        for (const auto& v : pane->m_layers)
            out << v->LayerId() + (v->m_bVisible ? "=shown" : "=hidden");
        return out;
    };
    const auto stored = [&] {
        return db_->selectTexts("SELECT T.ACTIVE_LAYER_ID, L.DISPLAY FROM KV_LOG_TRACK T, KV_LOG_LAYER L WHERE "
                                "T.PRJ_ID = 'LOG1' AND T.ID = 'Curves' AND L.PRJ_ID = 'LOG1' AND L.ID = 'Sonic'")
            .at(0)
            .join('/');
    };
    ASSERT_TRUE(start("korvelan"));
    pickSonic();
    EXPECT_EQ(shown(), (QStringList{"Sonic", "Gamma Ray=shown", "Sonic=shown"}));

    // Edit Layer on the picked layer, "Show Layer on Track" unticked, OK.
    kv::setModalDriver([&](QDialog& d) {
        if (auto* sheet = dynamic_cast<CLayerSheet*>(&d)) {
            sheet->m_common.setCheck(CDBPropPageLayerCommon::IdShow, 0);
            sheet->pressButton(kv::IdOk);
        }
    });
    EXPECT_TRUE(Main()->executeCommand(6062));
    kv::setModalDriver({});
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), "Gamma Ray/N");
    EXPECT_EQ(shown(), (QStringList{"Gamma Ray", "Gamma Ray=shown", "Sonic=hidden"}));
    ASSERT_TRUE(start("korvelan"));
    EXPECT_EQ(shown(), (QStringList{"Gamma Ray", "Gamma Ray=shown", "Sonic=hidden"}));

    // Picked again (shown for this login only), then the Layers Organizer
    // makes Gamma Ray active and keeps Sonic hidden: the next opening
    // shows what the organizer stored.
    pickSonic();
    EXPECT_EQ(shown(), (QStringList{"Sonic", "Gamma Ray=shown", "Sonic=shown"}));
    kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CLayerOrderDlg*>(&d);
        if (!dlg)
            return;
        for (int i = 0; i < dlg->count(CLayerOrderDlg::IdList); ++i)
            if (dlg->stringAt(CLayerOrderDlg::IdList, i).endsWith("\tGamma Ray")) {
                dlg->setCurSel(CLayerOrderDlg::IdList, i);
                dlg->sendCommand(CLayerOrderDlg::IdList, kv::Notify::SelChange);
                dlg->clickButton(CLayerOrderDlg::IdActive);
            }
        for (int i = 0; i < dlg->count(CLayerOrderDlg::IdList); ++i)
            if (dlg->stringAt(CLayerOrderDlg::IdList, i) .endsWith("\tSonic") &&
                dlg->stringAt(CLayerOrderDlg::IdList, i).startsWith("Y")) {
                dlg->setCurSel(CLayerOrderDlg::IdList, i);
                dlg->sendCommand(CLayerOrderDlg::IdList, kv::Notify::SelChange);
                dlg->clickButton(CLayerOrderDlg::IdShowHide);
            }
        dlg->clickButton(kv::IdOk);
    });
    EXPECT_TRUE(Main()->executeCommand(6058));
    kv::setModalDriver({});
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), "Gamma Ray/N");
    EXPECT_EQ(shown(), (QStringList{"Gamma Ray", "Gamma Ray=shown", "Sonic=hidden"}));
    ASSERT_TRUE(start("korvelan"));
    EXPECT_EQ(shown(), (QStringList{"Gamma Ray", "Gamma Ray=shown", "Sonic=hidden"}));

    // A pick nothing stored has overridden since holds at the next opening
    // of the same login, and only there.
    pickSonic();
    ASSERT_TRUE(start("ben"));
    EXPECT_EQ(shown(), (QStringList{"Gamma Ray", "Gamma Ray=shown", "Sonic=hidden"}));
    ASSERT_TRUE(start("korvelan"));
    EXPECT_EQ(shown(), (QStringList{"Sonic", "Gamma Ray=shown", "Sonic=shown"}));
    EXPECT_EQ(stored(), "Gamma Ray/N");
}
