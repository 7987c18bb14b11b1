// The log window of a log made by File > New from the template (which stores
// no depth limits), over a well whose curves lie at 12-18 m and at
// 909.9-910 m: the wheel, the page keys, the depth bar, Home and End, and the
// scale box, worked as a user works them, and the scale after a restart.
#include "geologist_day.h"

#include "app/main_frame.h"
#include "common/xy_binary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

using kvtest::GeologistDay;

namespace {

class LogWindowDay : public GeologistDay {
protected:
    void Open() {
        frame_ = Start();
        ASSERT_NE(frame_, nullptr);
        log_ = NewLog(frame_, "W-N", "New 1", "SYSTEM", 0);
        ASSERT_NE(log_, nullptr) << Describe();
        doc_ = log_->GetDocument();
        // The template's limits: none.
        ASSERT_EQ(doc_->m_pConfigSet->m_TOP_DEPTH.GetValue(0.0), doc_->m_pConfigSet->m_BASE_DEPTH.GetValue(0.0));
        // A LAS import meanwhile: GR at 12-18 m and two samples at 909.9-910 m.
        CXYBinary samples;
        for (double d = 12; d <= 18; d += 0.5)
            samples.Append(d, 60);
        samples.Append(909.9, 70);
        samples.Append(910, 70);
        db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) "
                     "VALUES (?, 'GR', 'gapi', 'm', -999.25, ?)",
                     {doc_->GetPrimaryUwi(), samples.GetBytes()});
        ASSERT_TRUE(frame_->executeCommand(10203)); // View > Refresh Data
        QCoreApplication::processEvents();
        pane_ = PaneOf(log_, "Lithology");
        ASSERT_NE(pane_, nullptr);
        ASSERT_EQ(doc_->m_topDepth, 0.0);
    }
    void Roll(int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPointF at(pane_->width() / 2.0, pane_->height() / 2.0);
            const QPoint delta(0, notches > 0 ? 120 : -120);
            QWheelEvent e(at, pane_->mapToGlobal(at), delta, delta, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate,
                          false);
            QApplication::sendEvent(pane_, &e);
        }
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(pane_, key);
    }
    // The window's top when the curve's last sample stands 5 m above the
    // bottom of what the window shows.
    double LowestTop() const { return 910 - (doc_->VisibleBottomDepth() - doc_->m_topDepth - 5); }
    // Types into an editable list of the selection bar and presses Enter.
    void TypeInto(int list, const QString& text) {
        QComboBox* box = frame_->SelectionList(list);
        QLineEdit* edit = box->lineEdit();
        box->setFocus(Qt::MouseFocusReason);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QRect BarPart(QScrollBar* bar, QStyle::SubControl part) const {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
    }

    CMainFrame* frame_ = nullptr;
    CSplitFrame* log_ = nullptr;
    CKelvaneDoc* doc_ = nullptr;
    CPaneView* pane_ = nullptr;
};

} // namespace

// The wheel and Page Up/Down stop at the log's top (0 m) and where its last
// sample (910 m) stands 5 m above the window's bottom.
TEST_F(LogWindowDay, TheWheelAndThePageKeysStayOverANewLog) {
    Open();
    Roll(30); // up, from the top
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 0.0);
    Roll(-300); // down, past the base
    EXPECT_NEAR(doc_->m_topDepth, LowestTop(), 1e-6);
    Key(Qt::Key_PageDown, 3);
    EXPECT_NEAR(doc_->m_topDepth, LowestTop(), 1e-6);
    Key(Qt::Key_PageUp, 100);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 0.0);
    Key(Qt::Key_PageUp);
    Roll(5);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 0.0);
}

// The depth bar: its thumb dragged down moves the log down, a click in the
// trough below the thumb pages down; End and Home from 500 m go to the base
// and the top, where the curve's first sample stands (12 m); the wheel
// reaches the bar's top above it.
TEST_F(LogWindowDay, TheDepthBarsThumbTroughAndEndMoveANewLog) {
    Open();
    TypeInto(IDC_GOTO_DEPTH, "22");
    ASSERT_DOUBLE_EQ(doc_->m_topDepth, 22.0);
    QScrollBar* bar = log_->scrollBar(Qt::Vertical);
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_GT(bar->maximum(), bar->minimum());

    // The thumb, pressed and dragged 60 pixels down as the mouse moves it.
    const QPoint from = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int dy = 5; dy <= 60; dy += 5) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy)), bar->mapToGlobal(QPointF(from + QPoint(0, dy))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, 60));
    const double dragged = doc_->m_topDepth;
    EXPECT_GT(dragged, 22.0 + 30) << "the log moves down with the thumb";
    EXPECT_LE(dragged, LowestTop() + 1e-6);

    // The trough below the thumb: three quarters of the window down.
    const double span = doc_->m_bottomDepth - doc_->m_topDepth;
    const QRect below = BarPart(bar, QStyle::SC_ScrollBarAddPage);
    ASSERT_FALSE(below.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, below.center());
    EXPECT_NEAR(doc_->m_topDepth, std::min(LowestTop(), dragged + 0.75 * span), 1e-6);

    TypeInto(IDC_GOTO_DEPTH, "500");
    ASSERT_DOUBLE_EQ(doc_->m_topDepth, 500.0);
    Key(Qt::Key_End);
    EXPECT_NEAR(doc_->m_topDepth, LowestTop(), 1e-6);
    EXPECT_EQ(bar->value(), bar->maximum());
    TypeInto(IDC_GOTO_DEPTH, "500");
    Key(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 12.0);
    EXPECT_GT(bar->value(), 0);
    Roll(10);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 0.0);
    EXPECT_EQ(bar->value(), 0);
}

// A scale typed in the scale box and Enter scales the log and is stored; a
// scale out of range is refused and said so, and the box goes back to the
// log's scale when the user leaves it. After a restart the box shows the
// log's scale, which the list does not hold.
TEST_F(LogWindowDay, AScaleTypedAndEnterScalesTheLogAndIsShownAfterARestart) {
    Open();
    QComboBox* box = frame_->SelectionList(IDC_LOG_SCALE);
    const int items = box->count();
    const QVariantList key = {doc_->m_pConfigSet->m_PRJ_ID, doc_->m_pConfigSet->m_ID};
    const auto stored = [&] {
        return db_->selectTexts("SELECT LOG_SCALE FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = ? AND ID = ?", key)
            .at(0)
            .value(0)
            .toDouble();
    };
    for (const auto& [typed, scale] : {std::pair{"1:600", 600}, std::pair{"1:4800", 4800}}) {
        const double pixelsBefore = doc_->m_pixelsPerUnit;
        TypeInto(IDC_LOG_SCALE, typed);
        EXPECT_EQ(doc_->m_logScale, scale) << typed;
        EXPECT_EQ(stored(), scale) << typed;
        EXPECT_NE(doc_->m_pixelsPerUnit, pixelsBefore) << typed;
        EXPECT_EQ(box->currentText(), typed);
    }
    TypeInto(IDC_LOG_SCALE, "1:6000");
    EXPECT_EQ(doc_->m_logScale, 4800);
    EXPECT_EQ(stored(), 4800.0);
    EXPECT_TRUE(frame_->StatusPaneText(0).contains("1:5000")) << frame_->StatusPaneText(0).toStdString();
    EXPECT_EQ(box->findText("1:6000"), -1) << "a refused scale is not added to the list";
    pane_->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->currentText(), "1:4800");
    EXPECT_EQ(doc_->m_logScale, 4800);
    EXPECT_LE(box->count(), items + 2);

    // The program closed and started again through its settings file.
    app_.reset();
    CKelvaneApp& app = MakeProgram(true);
    app.m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
        choice.chosenEntry = QStringLiteral("V  New 1");
        return true;
    };
    frame_ = StartShown(app);
    ASSERT_NE(frame_, nullptr);
    auto* log = dynamic_cast<CSplitFrame*>(frame_->activeChild());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetDocument()->m_logScale, 4800);
    EXPECT_EQ(frame_->SelectionList(IDC_LOG_SCALE)->currentText(), "1:4800");
}

// F1 on the log without a web browser: one box naming the active layer's
// chapter, and no second one for the introduction.
TEST_F(LogWindowDay, F1OnTheLogAnswersOnceWithTheLayersChapter) {
    Open();
    CPaneView* curves = PaneOf(log_, "Curves");
    ASSERT_NE(curves, nullptr);
    ui_->boxes.clear();
    ui_->browserFound = false;
    curves->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(curves, Qt::Key_F1);
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(ui_->boxes[0].text.contains("Chapter Ten - Curves.htm")) << ui_->boxes[0].text.toStdString();
}

// A drilling well without curves: its deepest data are a top, a casing shoe,
// the total depth and a bit pulled below it. The wheel reaches them all, the
// deepest 5 m above what the window shows; a wheel step down after Go to near
// the bottom never moves the log up; a colleague's deeper casing counts once
// the log reads the data again.
TEST_F(LogWindowDay, TheWheelReachesTheDeepestDataOfEveryKind) {
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    log_ = NewLog(frame_, "W-D", "Drill 1", "SYSTEM", 0);
    ASSERT_NE(log_, nullptr) << Describe();
    doc_ = log_->GetDocument();
    const QString uwi = doc_->GetPrimaryUwi();
    db_->execute("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 900 WHERE UWI = ?", {uwi});
    db_->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD) VALUES (?, 1, 'Bakken', 852)", {uwi});
    db_->execute("INSERT INTO KV_WELL_CASING_STRING (UWI, LANDED_DEPTH) VALUES (?, 895)", {uwi});
    db_->execute("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES (?, '3', 700, 905)", {uwi});
    ASSERT_TRUE(frame_->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    pane_ = PaneOf(log_, "Lithology");
    ASSERT_NE(pane_, nullptr);

    Roll(-400);
    EXPECT_NEAR(doc_->VisibleBottomDepth(), 905 + 5, 1e-6) << "the bit pulled at 905 m shows";
    const double lowest = doc_->m_topDepth;

    TypeInto(IDC_GOTO_DEPTH, "880");
    ASSERT_DOUBLE_EQ(doc_->m_topDepth, 880.0);
    Roll(-1);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 880.0) << "a step down past the base stays";
    Roll(1);
    EXPECT_LT(doc_->m_topDepth, 880.0);

    // A colleague lands a liner deeper: the log knows of it once it reads again.
    auto colleague = db_.openSecondConnection();
    colleague->execute("INSERT INTO KV_WELL_CASING_STRING (UWI, LANDED_DEPTH) VALUES (?, 1200)", {uwi});
    Roll(-400);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, lowest);
    ASSERT_TRUE(frame_->executeCommand(10203));
    QCoreApplication::processEvents();
    pane_ = PaneOf(log_, "Lithology"); // the panes were built again
    ASSERT_NE(pane_, nullptr);
    Roll(-400);
    EXPECT_NEAR(doc_->VisibleBottomDepth(), 1200 + 5, 1e-6);
}

// A deviated well drawn in TVD and in SSL: the wheel still stops where the
// deepest data (the survey's last station at 1000 m MD, below TD and the bit)
// stand 5 m above the window's bottom, measured along the hole, and rolls back
// up to the log's top.
TEST_F(LogWindowDay, TheWheelReachesTheDeepestDataInTvdAndSsl) {
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    log_ = NewLog(frame_, "W-T", "Dev 1", "SYSTEM", 0);
    ASSERT_NE(log_, nullptr) << Describe();
    doc_ = log_->GetDocument();
    const QString uwi = doc_->GetPrimaryUwi();
    db_->execute("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 900, KB_ELEV = 850 WHERE UWI = ?", {uwi});
    db_->execute("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES (?, '3', 700, 905)", {uwi});
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES (?, 'SYSTEM', 0, 0)",
                 {uwi});
    for (const auto& [md, tvd] : std::vector<std::pair<double, double>>{{300, 300}, {600, 580}, {1000, 900}})
        db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                     "DEVIATION_ANGLE, DEVIATION_AZIMUTH, VERTICAL_SECTION) VALUES (?, 'SYSTEM', ?, ?, 20, 90, 0)",
                     {uwi, md, tvd});
    ASSERT_TRUE(frame_->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    for (const int mode : {DepthMode::kTvd, DepthMode::kSsl}) {
        SCOPED_TRACE(mode == DepthMode::kTvd ? "TVD" : "SSL");
        ASSERT_TRUE(doc_->SetDepthMode(mode)) << Describe();
        QCoreApplication::processEvents();
        pane_ = PaneOf(log_, "Lithology");
        ASSERT_NE(pane_, nullptr);
        Roll(-400);
        EXPECT_NEAR(doc_->ViewDepthToMd(uwi, doc_->VisibleBottomDepth(), 0), 1000 + 5, 0.01)
            << "the last station shows 5 m above the bottom";
        Roll(400);
        EXPECT_NEAR(doc_->ViewDepthToMd(uwi, doc_->m_topDepth, 0), 0, 0.01) << "back at the log's top";
    }
}

// A log begun at 1000 m by File > New, its beds from 1000 m: Home goes to
// 1000 m, where its data starts, not to 0 m where it shows nothing.
TEST_F(LogWindowDay, HomeGoesWhereTheWellsDataStarts) {
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    log_ = NewLog(frame_, "W-1000", "Deep 1", "SYSTEM", 1000);
    ASSERT_NE(log_, nullptr) << Describe();
    doc_ = log_->GetDocument();
    for (const auto& [top, base] : {std::pair{1000, 1005}, std::pair{1005, 1040}})
        db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, 'GEOLOGIST', ?, ?)",
                     {doc_->GetPrimaryUwi(), top, base});
    ASSERT_TRUE(frame_->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    pane_ = PaneOf(log_, "Lithology");
    ASSERT_NE(pane_, nullptr);
    TypeInto(IDC_GOTO_DEPTH, "1020");
    ASSERT_DOUBLE_EQ(doc_->m_topDepth, 1020.0);
    Key(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(doc_->m_topDepth, 1000.0);
    // The wheel still reaches above it.
    Roll(3);
    EXPECT_LT(doc_->m_topDepth, 1000.0);
}

// A log begun at 1660 m by File > New whose Deep Resistivity layer (its track
// shown) is bound to a curve stored at 5586-5593 m, its Gamma Ray curve at
// 8.4-1677 m and beds at 1660-1677 m: Home shows the log's top, the
// shallowest sample, and End and the depth bar reach the deep curve's base.
TEST_F(LogWindowDay, HomeAndEndReachEveryCurveTheLogShows) {
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE LOG_CONFIG_ID = 'Striplog' AND ID = "
                 "'Curves and Fills'");
    db_->execute(
        "UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = 'TGAS' WHERE LOG_CONFIG_ID = 'Striplog' AND "
        "ID = 'Deep Resistivity'");
    log_ = NewLog(frame_, "W-1660", "Orion 1", "SYSTEM", 1660);
    ASSERT_NE(log_, nullptr) << Describe();
    doc_ = log_->GetDocument();
    const QString uwi = doc_->GetPrimaryUwi();
    CXYBinary gr, gas;
    for (const double d : {8.382, 1500.0, 1669.75, 1677.0})
        gr.Append(d, 60);
    for (double d = 5586.07; d <= 5593.1; d += 0.5)
        gas.Append(d, 3);
    for (const auto& [id, samples] : {std::pair{"GR", &gr}, std::pair{"TGAS", &gas}})
        db_->execute(
            "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) "
            "VALUES (?, ?, 'x', 'm', -999.25, ?)",
            {uwi, QString::fromLatin1(id), samples->GetBytes()});
    db_->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                 "(?, 'GEOLOGIST', 1660, 1677)",
                 {uwi});
    ASSERT_TRUE(frame_->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    pane_ = PaneOf(log_, "Lithology");
    ASSERT_NE(pane_, nullptr);
    const double deepest = gas.GetX(gas.GetCount() - 1);
    auto lowestTop = [&] { return deepest - (doc_->VisibleBottomDepth() - doc_->m_topDepth - 5); };
    QScrollBar* bar = log_->scrollBar(Qt::Vertical);
    ASSERT_TRUE(bar);

    TypeInto(IDC_GOTO_DEPTH, "1700");
    Key(Qt::Key_Home);
    EXPECT_NEAR(doc_->m_topDepth, 8.382, 1e-6) << "the log's top, not its bottom";
    Key(Qt::Key_End);
    EXPECT_NEAR(doc_->m_topDepth, lowestTop(), 1e-6)
        << "the deep curve's base stands 5 m above the bottom";
    EXPECT_EQ(bar->value(), bar->maximum());
    // The bar's whole range: dragged to its end it shows the same.
    TypeInto(IDC_GOTO_DEPTH, "1700");
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    EXPECT_NEAR(doc_->m_topDepth, lowestTop(), 1e-6);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCoreApplication::processEvents();
    EXPECT_LE(doc_->m_topDepth, 8.382 + 1e-6);
}
