// The rock accessory builder placing, hit-testing, deleting and moving items
// in a bed 10-15, each change one write with undo; the choice of the item by
// list and mode; detailed accessories at an MD and a TVD.
#include "app/log_windows.h"
#include "data/det_lithology_buffer.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "oilshow_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using kvtest::OilShowFixture;

namespace {

class RockAccBuilder : public ::testing::Test {
protected:
    RockAccBuilder() {
        f.bed(10, 15);
        f.bed(15, 20);
        f.tile(QStringLiteral("calc cem"), kv::kBlack);
        f.tile(QStringLiteral("qtz rkc"), kv::kBlack);
        f.tile(QStringLiteral("sh"), kv::kBlack);
        buf = f.buffer();
        b = std::make_unique<CRockAccBuilderDlg>();
        b->m_pDoc = f.log.doc.get();
        b->m_pLithBuffer = buf;
        b->m_strUwi = QStringLiteral("W1");
        b->InitDialog();
        b->m_nPaneRight = 100;
    }
    bool placeCement(double depth, double offset) {
        b->m_lists[1]->setEditable(true);
        b->m_lists[1]->setEditText(QStringLiteral("calc  [calcite]"));
        b->m_lists[1]->addItem(QStringLiteral("calc  [calcite]"));
        b->m_lists[1]->setCurrentIndex(b->m_lists[1]->count() - 1);
        f.log.doc->m_pressDepth.SetValue(depth);
        f.log.doc->m_pressValue.SetValue(offset);
        return b->PlaceAccessory();
    }
    QStringList rows(const char* category = "cem") {
        return f.column(QStringLiteral("SELECT MAJOR_ROCK_TYPE, OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM "
                                       "KV_LITH_CATEGORY_TYPE WHERE CATEGORY = ? ORDER BY MAJOR_ROCK_TYPE"),
                        {QLatin1String(category)});
    }
    // Pixel of a placement's hit box corner plus two.
    QPoint at(double offset, double depth) { return QPoint(int(offset * 96) + 2, f.y(depth) + 2); }

    OilShowFixture f{4};
    CLithIntervalBuffer* buf = nullptr;
    std::unique_ptr<CRockAccBuilderDlg> b;
};

} // namespace

TEST(RockAccItems, OneItemIsChosenByModeOrder) {
    CRockAccBuilderDlg b;
    EXPECT_EQ(kv::oilshow::ItemShortForm(QStringLiteral("qtz  [quartz]")), QStringLiteral("qtz"));
    EXPECT_EQ(kv::oilshow::ItemShortForm(QStringLiteral("qtz")), QStringLiteral("qtz"));
    struct Case {
        int mode;
        QString thinbed, accessory, grain, cement, matrix, contact;
        QString code, item;
    };
    const std::vector<Case> cases = {
        {1, "", "", "", "calc [calcite]", "", "Sharp", "cem", "calc"},
        {1, "", "", "", "", "", "Sharp", "cnt", "Sharp"},
        {1, "", "", "qtz [quartz]", "calc", "cly", "", "rkc", "qtz"},
        {1, "sh", "pyr", "", "", "", "", "tbd", "sh"},
        {2, "", "", "qtz", "calc", "", "", "cem", "calc"},
        {2, "", "", "qtz", "", "cly", "", "mtx", "cly"},
        {2, "", "", "", "", "", "Sharp", "", ""},
    };
    for (const Case& c : cases) {
        b.m_nMode = c.mode;
        b.m_strThinbed = c.thinbed;
        b.m_strAccessory = c.accessory;
        b.m_strGrain = c.grain;
        b.m_strCement = c.cement;
        b.m_strMatrix = c.matrix;
        b.m_strContact = c.contact;
        QString code, item;
        const bool chosen = b.ChooseItem(&code, &item);
        EXPECT_EQ(chosen, !c.code.isEmpty()) << c.mode << " " << c.code.toStdString();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(item, c.item);
    }
}

TEST(RockAccItems, ChoosingInOneListClearsTheOthers) {
    CRockAccBuilderDlg b;
    for (QComboBox* box : b.m_lists)
        box->addItems({QStringLiteral("a"), QStringLiteral("b")});
    b.m_lists[0]->setCurrentIndex(0);
    b.m_lists[2]->setCurrentIndex(1);
    emit b.m_lists[2]->activated(1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.m_lists[i]->currentIndex(), i == 2 ? 1 : -1) << i;
    b.SelectAccessory(QStringLiteral("mtx:b"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.m_lists[i]->currentIndex(), i == 0 ? 1 : -1) << i;
}

TEST_F(RockAccBuilder, SecondPlacementExtendsItsRow) {
    ASSERT_TRUE(placeCement(12, 0.5));
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 |12.00 "}));
    ASSERT_TRUE(placeCement(13, 0.7));
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 0.70 |12.00 13.00 "}));
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 |12.00 "}));
    f.log.doc->OnRedo();
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 0.70 |12.00 13.00 "}));
    // The base belongs to the bed below; above every bed nothing is placed.
    ASSERT_TRUE(placeCement(15, 0.1));
    EXPECT_EQ(f.column(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_CATEGORY_TYPE WHERE DISPLAY_Y = '15.00 '")).size(), 1);
    EXPECT_FALSE(placeCement(5, 0.1));
    EXPECT_TRUE(f.ui->boxes.empty());
}

// An item picked in the builder's lists and placed in a bed is stored: the
// builder holds no typing after it, and its Exit asks nothing.
TEST_F(RockAccBuilder, APlacementThatWroteLeavesNoTypingToAskAbout) {
    b->show();
    kv::AttachToLog(b.get(), f.log.doc.get());
    QComboBox* cement = b->m_lists[1];
    cement->addItem(QStringLiteral("calc  [calcite]"));
    cement->setCurrentIndex(-1);
    cement->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); // the user's pick
    QApplication::sendEvent(cement, &down);
    ASSERT_TRUE(kv::HoldsTyping(b.get())) << "the pick is not taken for the user's";
    ASSERT_TRUE(placeCement(12, 0.5));
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 |12.00 "}));
    EXPECT_FALSE(kv::HoldsTyping(b.get())) << "the stored placement is still taken for typing";
    f.ui->boxes.clear();
    EXPECT_TRUE(kv::OfferToSaveTypingIn(b.get(), true));
    EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
}

TEST_F(RockAccBuilder, MissingSymbolIsReported) {
    b->m_strGrain = QStringLiteral("zzz");
    b->m_bSelected = 1; // fields used as they stand
    b->m_ptPending = QPoint(50, f.y(12) + 5);
    EXPECT_FALSE(b->PlaceAccessory());
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Symbology not available for the selected accessory."));
    EXPECT_TRUE(rows("rkc").isEmpty());
}

TEST_F(RockAccBuilder, ContactGoesIntoEveryWholeBedComponentWithUndo) {
    f.exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 10, "
                          "15, 'ls', 'whole bed', 0, 2)"));
    buf->LoadWindow(0, 100, false, true);
    b->m_lists[7]->setEditText(QStringLiteral("Sharp"));
    f.log.doc->m_pressDepth.SetValue(11);
    f.log.doc->m_pressValue.SetValue(0.8);
    ASSERT_TRUE(b->PlaceAccessory());
    EXPECT_EQ(rows("cnt"), QStringList({"ls|Sharp|0.00 |11.00 ", "ss|Sharp|0.00 |11.00 "}));
    f.log.doc->OnUndo();
    EXPECT_TRUE(rows("cnt").isEmpty());
}

TEST_F(RockAccBuilder, RemovingTheLastPlacementKeepsARowWithAPercentage) {
    ASSERT_TRUE(placeCement(12, 0.5));
    f.log.doc->m_cursorDepth.SetValue(12);
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    EXPECT_EQ(b->m_strSelShortForm, QStringLiteral("calc"));
    ASSERT_TRUE(b->DeleteAccessoryAt(at(0.5, 12).x(), at(0.5, 12).y(), false));
    EXPECT_TRUE(rows().isEmpty());
    f.log.doc->OnUndo();
    EXPECT_EQ(rows().size(), 1);

    f.exec(QStringLiteral("UPDATE KV_LITH_CATEGORY_TYPE SET PCT_DISTRIBUTION = 10"));
    buf->LoadWindow(0, 100, false, true);
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    ASSERT_TRUE(b->DeleteAccessoryAt(at(0.5, 12).x(), at(0.5, 12).y(), false));
    const auto kept = f.log.tdb.db().selectTexts(QStringLiteral("SELECT OBJ_TYPE, PCT_DISTRIBUTION, DISPLAY_X FROM "
                                                                "KV_LITH_CATEGORY_TYPE"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][0], QStringLiteral("calc"));
    EXPECT_EQ(kept[0][1].toDouble(), 10.0);
    EXPECT_TRUE(kept[0][2].isEmpty());
}

TEST_F(RockAccBuilder, MoveIsOneUndoStepAndAFailedOneRestores) {
    ASSERT_TRUE(placeCement(12, 0.5));
    f.log.doc->m_cursorDepth.SetValue(12);
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    // The new point's corner is 5 pixels up and left of it.
    ASSERT_TRUE(b->MoveAccessory(int(0.25 * 96) + 5, f.y(14) + 5));
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.25 |14.00 "}));
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 |12.00 "}));
    QString label;
    f.log.doc->OnUndo();
    EXPECT_FALSE(f.log.doc->m_pUndoRedo->CanUndo(&label)) << label.toStdString();

    // A move onto no bed changes nothing.
    f.log.doc->OnRedo();
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    EXPECT_FALSE(b->MoveAccessory(50, f.y(40)));
    EXPECT_EQ(rows(), QStringList({"ss|calc|0.50 |12.00 "}));
}

// The beds read again between the hit and the drop (a drag that scrolled the
// log): the move takes the accessory of the bed that was hit, found by its
// depths, and leaves the bed that now has its row number alone.
TEST_F(RockAccBuilder, MoveAfterTheBedsWereReadAgainTakesTheHitBed) {
    f.bed(5, 10);
    buf->LoadWindow(0, 100, false, true);
    ASSERT_TRUE(placeCement(7, 0.5));
    ASSERT_TRUE(placeCement(12, 0.5));
    auto bedRows = [&](double top) {
        return f.column(QStringLiteral("SELECT OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE WHERE TOP_DEPTH = ?"),
                        {top});
    };
    const QStringList upper = bedRows(5);
    ASSERT_EQ(upper.size(), 1);
    f.log.doc->m_cursorDepth.SetValue(12);
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    // A bed above comes into the cache: the hit bed's row number now names the bed at 5.
    f.bed(0, 5);
    buf->LoadWindow(0, 100, false, true);
    ASSERT_TRUE(b->MoveAccessory(int(0.25 * 96) + 5, f.y(14) + 5));
    EXPECT_EQ(bedRows(5), upper);
    EXPECT_EQ(bedRows(10), QStringList({"calc|0.25 |14.00 "}));
}

// A hit names the symbol in the status bar by its short and long form; a
// library symbol without a long form by the stored short form.
TEST_F(RockAccBuilder, HitNamesTheSymbolInTheStatusBar) {
    kv::CSymbol* calc = f.tile(QStringLiteral("calc cem"), kv::kBlack);
    calc->m_strLongForm.clear();
    ASSERT_TRUE(placeCement(12, 0.5));
    f.log.doc->m_cursorDepth.SetValue(12);
    f.ui->statusTexts.clear();
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    ASSERT_FALSE(f.ui->statusTexts.empty());
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("calc"));
    calc->m_strShortForm = QStringLiteral("calc");
    calc->m_strLongForm = QStringLiteral("calcite");
    ASSERT_EQ(b->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("calc calcite"));
}

TEST_F(RockAccBuilder, FullPlacementListIsRefusedBedUnchanged) {
    QStringList xs, ys;
    for (int i = 0; i < 166; ++i) {
        xs << QStringLiteral("0.50");
        ys << QStringLiteral("12.00");
    }
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, DISPLAY_X, DISPLAY_Y) VALUES ('W1', "
                          "'GEOLOGIST', 10, 15, 'ss', 'whole bed', 'cem', 'calc', 0, ?, ?)"),
           {xs.join(' ') + ' ', ys.join(' ') + ' '});
    buf->LoadWindow(0, 100, false, true);
    const QStringList before = rows();
    EXPECT_FALSE(placeCement(13, 0.5));
    EXPECT_EQ(rows(), before);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Too many symbols."));
    EXPECT_EQ(buf->GetAt(0)->m_Components.front().m_CategoryTypes[2].front().m_Points.size(), 166u);
}

// A move whose placement fails (the target bed's list is full) takes the
// removal back: the builder, the document's open tool, stays open, the
// accessory stays where it was, and no undo step of the move is left.
TEST_F(RockAccBuilder, FailedReplacementKeepsTheBuilderAndTheAccessory) {
    QStringList xs, ys;
    for (int i = 0; i < 166; ++i) {
        xs << QStringLiteral("0.50");
        ys << QStringLiteral("17.00");
    }
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, DISPLAY_X, DISPLAY_Y) VALUES ('W1', "
                          "'GEOLOGIST', 15, 20, 'ss', 'whole bed', 'cem', 'calc', 0, ?, ?)"),
           {xs.join(' ') + ' ', ys.join(' ') + ' '});
    buf->LoadWindow(0, 100, false, true);
    // The builder as the document opens it: its tool, deleted when it closes.
    auto* tool = new CRockAccBuilderDlg();
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->m_pDoc = f.log.doc.get();
    tool->m_pLithBuffer = buf;
    tool->m_strUwi = QStringLiteral("W1");
    tool->InitDialog();
    tool->m_nPaneRight = 100;
    f.log.doc->SetModelessDialog(tool, CRockAccBuilderDlg::kKind, nullptr);
    QPointer<CRockAccBuilderDlg> alive(tool);
    b.reset(); // the fixture's own builder is not the document's
    tool->m_lists[1]->addItem(QStringLiteral("calc  [calcite]"));
    tool->m_lists[1]->setCurrentIndex(tool->m_lists[1]->count() - 1);
    f.log.doc->m_pressDepth.SetValue(12);
    f.log.doc->m_pressValue.SetValue(0.5);
    ASSERT_TRUE(tool->PlaceAccessory());
    const QStringList before = rows();
    f.log.doc->m_cursorDepth.SetValue(12);
    ASSERT_EQ(tool->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    f.ui->boxes.clear();
    EXPECT_FALSE(tool->MoveAccessory(int(0.25 * 96) + 5, f.y(17) + 5));
    ASSERT_FALSE(alive.isNull()) << "the builder stays open";
    EXPECT_EQ(f.log.doc->m_pModelessDialog, tool);
    EXPECT_EQ(f.log.doc->m_modelessKind, CRockAccBuilderDlg::kKind);
    EXPECT_EQ(rows(), before);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Too many symbols."));
    QString label;
    ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanUndo(&label));
    EXPECT_TRUE(label.startsWith(QStringLiteral("Add "))) << label.toStdString();
    // The builder still works: the same accessory moves within its bed.
    ASSERT_EQ(tool->SelectIntervalAt(at(0.5, 12).x(), at(0.5, 12).y()), 0);
    EXPECT_TRUE(tool->MoveAccessory(int(0.25 * 96) + 5, f.y(14) + 5));
    f.log.doc->CloseModelessDialog();
    EXPECT_TRUE(alive.isNull());
}

// Exit and Escape close the builder for good; F1 asks for its topic, and
// "Edit Favorites" opens the favourites page of the system options.
TEST_F(RockAccBuilder, ExitAndEscapeCloseForGood) {
    for (const bool escape : {false, true}) {
        auto* tool = new CRockAccBuilderDlg();
        tool->setAttribute(Qt::WA_DeleteOnClose);
        tool->m_pDoc = f.log.doc.get();
        tool->m_pLithBuffer = buf;
        tool->InitDialog();
        f.log.doc->SetModelessDialog(tool, CRockAccBuilderDlg::kKind, nullptr);
        tool->show();
        QPointer<CRockAccBuilderDlg> alive(tool);
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(tool, &key);
        } else {
            for (QPushButton* button : tool->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Exit"))
                    button->click();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << escape;
        EXPECT_EQ(f.log.doc->m_pModelessDialog, nullptr) << escape;
        EXPECT_EQ(f.log.doc->m_modelessKind, 0) << escape;
    }
    EXPECT_EQ(b->HelpTopic(), QStringLiteral("Chapter Eight-Lithology Layers.htm#i"));
    b->m_nMode = 2;
    EXPECT_EQ(b->HelpTopic(), QStringLiteral("Chapter Eight-Lithology Layers.htm#k"));
}

// The remembered position is kept inside the desktop.
TEST_F(RockAccBuilder, PositionIsKeptInsideTheDesktop) {
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrX"), 100000);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrY"), -5);
    CRockAccBuilderDlg dlg;
    dlg.InitDialog();
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dlg.x(), desk.right() - 299);
    EXPECT_EQ(dlg.y(), 10);
}

TEST_F(RockAccBuilder, DetailedRowsKeepTvdToOneDecimalAndAreHitAndPicked) {
    QString id = QStringLiteral("G1");
    ASSERT_NE(f.log.doc->GetWellCache(QStringLiteral("W1"))->GetDetailedLithologyBuffer(id), nullptr);
    CDetAccessoryBuffer* det = f.log.doc->GetWellCache(QStringLiteral("W1"))->GetDetAccessoryBuffer(id);
    ASSERT_NE(det, nullptr);
    det->LoadWindow(0, 100, false, true);
    b->m_nMode = 2;
    b->m_pDetAccBuffer = det;
    b->m_mdToPixel = [&](double md) { return f.y(md); };
    b->m_tvdToPixel = [](double, double tvd) { return int(tvd); };
    b->m_strMatrix = QStringLiteral("cly");
    b->m_lists[0]->addItem(QStringLiteral("cly"));
    b->m_lists[0]->setCurrentIndex(0);
    f.log.doc->m_pressDepth.SetValue(12.34);
    f.log.doc->m_pressValue.SetValue(30.27);
    ASSERT_TRUE(b->PlaceAccessory());
    const auto det1 = f.log.tdb.db().selectTexts(QStringLiteral("SELECT MD, TVD, CATEGORY, OBJ_TYPE FROM KV_DET_ACCESSARY"));
    ASSERT_EQ(det1.size(), 1u);
    EXPECT_EQ(det1[0][0].toDouble(), 12.34);
    EXPECT_EQ(det1[0][1].toDouble(), 30.3);
    EXPECT_EQ(det1[0][2] + det1[0][3], QStringLiteral("mtxcly"));
    // The 15-pixel box widened by 2 on every side in a vertical log.
    EXPECT_EQ(b->SelectDetailedAccessoryAt(30 - 2, f.y(12.34) + 16), 0);
    EXPECT_EQ(b->SelectDetailedAccessoryAt(30 - 3, f.y(12.34)), -1);
    // Pick box: 12.5 units below in MD and towards the chosen TVD side.
    b->m_nSelDetRow = -1;
    f.log.doc->m_pressDepth.SetValue(20);
    f.log.doc->m_pressValue.SetValue(25);
    EXPECT_FALSE(b->DeleteAccessoryAt(0, 0, true));
    EXPECT_TRUE(b->DeleteAccessoryAt(0, 0, false));
    EXPECT_TRUE(f.column(QStringLiteral("SELECT MD FROM KV_DET_ACCESSARY")).isEmpty());
}
