// Two logs of one well open side by side: a bed written in one is read again
// by the other when it next draws, without waiting for the next re-read of
// what colleagues stored.
#include "program_fixture.h"
#include "app/reloads_settled.h"

#include "app/log_frame.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "logview/pane_view.h"
#include "print/pane_print.h"
#include "schema/log_sets.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using kvtest::ProgramTest;

namespace {

// The beds the lithology layer of a log holds.
int BedsShown(CSplitFrame* frame) {
    QCoreApplication::processEvents();
    for (CPaneView* p : TrackPanesOf(*frame->GetDocument())) {
        p->grab(); // a paint, as the window system asks for one
        for (const auto& l : p->m_layers)
            if (auto* lith = dynamic_cast<CLithologyView*>(l.get()))
                return lith->GetIntervalBuffer() ? lith->GetIntervalBuffer()->GetCount() : -1;
    }
    ADD_FAILURE() << "no lithology layer";
    return -1;
}

// LOG1 of W1 with a lithology layer, and LOG2, a second log of the well
// with a lithology layer of the same log; one bed stored.
void SeedTwoLogsOfW1(CDynaDatabase& db) {
    db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
               "LITH_LOG_ID) VALUES ('LOG1', 'C1', 'T2', 'Lithology', 12, 1, 'Y', 'GEOLOGIST')");
    // A second log of the well with a lithology layer of the same log.
    db.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('LOG2', 'W1', 'vert')");
    db.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, "
               "BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID, FG_COLOR, BG_COLOR) VALUES ('LOG2', "
               "'C1', 1, 240, 1, 1000, 1000, 4000, 'N', 0, 'L', 5, 7)");
    db.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY, ACTIVE_LAYER_ID) "
               "VALUES ('LOG2', 'C1', 'L', 1, 1.5, 'Y', 'Lithology')");
    db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
               "LITH_LOG_ID) VALUES ('LOG2', 'C1', 'L', 'Lithology', 12, 1, 'Y', 'GEOLOGIST')");
    db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
               "VALUES ('W1', 'GEOLOGIST', 1000, 1010)");
    db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
               "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
               "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 100, 1)");
}

// LOG2 opened by File > Open beside LOG1, which was in front: the two frames.
std::pair<CSplitFrame*, CSplitFrame*> OpenTheSecondLog(CMainFrame* main, QString& openEntry) {
    auto* first = dynamic_cast<CSplitFrame*>(main->activeChild());
    openEntry = QStringLiteral("V  LOG2");
    main->executeCommand(ID_FILE_OPEN);
    QCoreApplication::processEvents();
    openEntry.clear();
    return {first, dynamic_cast<CSplitFrame*>(main->activeChild())};
}

// The lithology layer of a log.
CLithologyView* LithologyViewOf(CKelvaneDoc* doc) {
    CLithologyView* lith = nullptr;
    for (CPaneView* p : TrackPanesOf(*doc))
        for (const auto& l : p->m_layers)
            if (auto* v = dynamic_cast<CLithologyView*>(l.get()))
                lith = v;
    return lith;
}

TEST_F(ProgramTest, ABedWrittenInOneLogIsReadByTheOtherLogOfTheWellAtItsNextDraw) {
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), SeedTwoLogsOfW1);
    ASSERT_NE(main, nullptr);
    const auto [first, second] = OpenTheSecondLog(main, openEntry_);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetDocument(), first->GetDocument());
    ASSERT_EQ(BedsShown(first), 1);
    ASSERT_EQ(BedsShown(second), 1);

    // Back in the first log, a bed is added as its lithology editors write one.
    main->activateChild(first);
    CKelvaneDoc* doc = first->GetDocument();
    QString logId = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* beds = doc->FindWellCache("W1")->GetLithIntervalBuffer(logId);
    ASSERT_NE(beds, nullptr);
    auto bed = std::make_unique<CLithIntervalData>();
    bed->m_dTopDepth = 1010;
    bed->m_dBaseDepth = 1020;
    bed->m_cStatus = 'a';
    QString error;
    ASSERT_TRUE(beds->CommitChange(nullptr, bed.get(), &error, "Add Rock", false)) << error.toStdString();
    bed.release();
    doc->RefreshData(1);
    EXPECT_EQ(BedsShown(first), 2);

    // The other log reads the beds again once, when it draws.
    EXPECT_EQ(BedsShown(second), 2);
    EXPECT_EQ(second->GetDocument()->m_reloadFlags, 0);
    EXPECT_TRUE(second->GetDocument()->m_reloadUwi.isEmpty());
}

// The rock type builder of one log closes when another log comes to the
// front, and asks first about a typed bed: it never saves into a log that is
// not shown.
TEST_F(ProgramTest, TheRockTypeBuilderClosesWithItsLogsTurnAndAsksAboutATypedBed) {
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), SeedTwoLogsOfW1);
    ASSERT_NE(main, nullptr);
    const auto [first, second] = OpenTheSecondLog(main, openEntry_);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    main->activateChild(first);
    QCoreApplication::processEvents();
    CKelvaneDoc* doc = first->GetDocument();
    CLithologyView* lith = LithologyViewOf(doc);
    ASSERT_NE(lith, nullptr);
    CRockTypeBuilderDlg* b = kv::lithology::ShowRockTypeBuilder(doc, lith, lith->GetIntervalBuffer());
    ASSERT_NE(b, nullptr);
    b->setItemText(CRockTypeBuilderDlg::IdTop, "1030");
    b->setItemText(CRockTypeBuilderDlg::IdBase, "1035");
    b->SelectRockType("rock:dol");
    ASSERT_TRUE(b->HasUnsavedEntry());

    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    main->activateChild(second);
    QTest::qWait(20);
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr) << "the builder stayed on the log behind";
    bool asked = false;
    for (const auto& box : ui_->boxes)
        asked = asked || box.text.contains(QString::fromUtf8("The bed 1030.00 – 1035.00 (")) && box.text.contains("you typed is not saved");
    EXPECT_TRUE(asked);
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND TOP_DEPTH > 1029 AND "
                               "TOP_DEPTH < 1031")
                  .at(0)
                  .at(0),
              "1");
}

// The log brought back to the front is the one the program acts on: the tool
// of the log now behind closes, and what a colleague stored meanwhile is read
// into the log in front.
TEST_F(ProgramTest, TheLogBroughtBackToTheFrontIsTheOneTheProgramActsOn) {
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), SeedTwoLogsOfW1);
    ASSERT_NE(main, nullptr);
    const auto [first, second] = OpenTheSecondLog(main, openEntry_);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(BedsShown(first), 1);
    // The builder of the second log, untouched.
    CKelvaneDoc* secondDoc = second->GetDocument();
    CLithologyView* lith = LithologyViewOf(secondDoc);
    ASSERT_NE(lith, nullptr);
    ASSERT_NE(kv::lithology::ShowRockTypeBuilder(secondDoc, lith, lith->GetIntervalBuffer()), nullptr);

    // A colleague stores a bed while the first log is behind.
    auto colleague = db_.openSecondConnection();
    colleague->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                       "VALUES ('W1', 'GEOLOGIST', 1040, 1050)");
    main->activateChild(first);
    QTest::qWait(20);
    ASSERT_TRUE(kvtest::ReloadsSettled(2000));
    EXPECT_EQ(app_->m_pActiveDoc, static_cast<CKelvaneDoc*>(first->GetDocument()));
    EXPECT_EQ(secondDoc->m_pModelessDialog.data(), nullptr) << "the builder stayed on the log behind";
    EXPECT_EQ(BedsShown(first), 2) << "the colleague's bed is not read into the log in front";
}

// Closing a log, by File > Close or by its window's close box, asks about the
// bed typed in its Rock Type Builder as the builder's Exit does: Yes stores it.
TEST_F(ProgramTest, ClosingALogAsksAboutTheBedTypedInItsBuilder) {
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), SeedTwoLogsOfW1);
    ASSERT_NE(main, nullptr);
    OpenTheSecondLog(main, openEntry_);
    struct Case {
        const char* how;
        const char* top;
        int answer;
        const char* stored;
    };
    for (const Case& c : {Case{"File > Close", "1030", kv::IdYes, "1"}, Case{"close box", "1060", kv::IdNo, "0"}}) {
        SCOPED_TRACE(c.how);
        auto* frame = dynamic_cast<CSplitFrame*>(main->activeChild());
        ASSERT_NE(frame, nullptr);
        CKelvaneDoc* doc = frame->GetDocument();
        CLithologyView* lith = LithologyViewOf(doc);
        ASSERT_NE(lith, nullptr);
        CRockTypeBuilderDlg* b = kv::lithology::ShowRockTypeBuilder(doc, lith, lith->GetIntervalBuffer());
        ASSERT_NE(b, nullptr);
        b->setItemText(CRockTypeBuilderDlg::IdTop, c.top);
        b->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(QString(c.top).toInt() + 5));
        b->SelectRockType("rock:dol");
        ASSERT_TRUE(b->HasUnsavedEntry());
        ui_->boxes.clear();
        ui_->answers = {c.answer};
        if (std::string(c.how) == "File > Close")
            main->executeCommand(57602);
        else
            main->mdiArea()->activeSubWindow()->close();
        QTest::qWait(20);
        int asked = 0;
        for (const auto& box : ui_->boxes)
            asked += box.text.contains("you typed is not saved") ? 1 : 0;
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(db_->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND "
                                                  "TOP_DEPTH = %1")
                                       .arg(c.top))
                      .at(0)
                      .at(0),
                  c.stored);
    }
    EXPECT_EQ(main->activeChild(), nullptr);
}

} // namespace
