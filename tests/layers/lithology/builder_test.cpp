// Editing the lithology layer with the rock type builder: the mouse scenarios
// on a pane (drag to add, Ctrl-drag an edge, double-click a gap, Shift rubber
// band, snapping), each undone to the exact rows it started from and redone,
// and the refusals that change nothing.
#include "app/undo_redo.h"
#include "data/lith_interval_buffer.h"
#include "data/lith_interval_data.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "lith_fixture.h"
#include "logview/doc_access.h"

#include "app/app_dialogs.h"
#include "app/log_windows.h"
#include "common/dialog_registry.h"
#include "common/fill_type_args.h"
#include "forms/symbol_choice.h"
#include "layers/fills/fill_groups.h"
#include "layers/lithology/interbedding_dlg.h"
#include "support/force_failure.h"
#include "support/test_role.h"
#include "platform/db_error.h"
#include "schema/schema_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <QCoreApplication>
#include <QPointer>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {

constexpr int kLeft = 0x1, kShift = 0x4, kCtrl = 0x8;

class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() {
        previous = docx::SetDictionaryOverride(&f.dict);
        f.log.doc->m_accuracyStep = 0.1;
        f.tile(QStringLiteral("ss rock"), kv::RGB(230, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
        f.tile(QStringLiteral("sh rock"), kv::RGB(0, 120, 0))->m_strLongForm = QStringLiteral("Shale");
    }
    ~BuilderTest() override {
        if (f.log.doc)
            f.log.doc->CloseModelessDialog();
        docx::SetDictionaryOverride(previous);
    }
    // Builds the pane and opens the builder with sandstone chosen.
    CRockTypeBuilderDlg* open(const char* units = "M") {
        f.log.doc->m_units = QString::fromLatin1(units);
        pane = f.pane(100, 1200);
        view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
        EXPECT_NE(view, nullptr);
        f.render(*pane); // the layer learns its rectangle
        docx::UpdateCursorDepth(f.log.doc.get(), f.y(1005));
        view->OnLayerDoubleClick(kLeft, 50, f.y(1005));
        auto* b = dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
        if (b)
            b->SelectRockType(QStringLiteral("rock:ss"));
        return b;
    }
    void drag(int flags, double from, double to) {
        pane->OnLButtonDown(flags | kLeft, 50, f.y(from));
        pane->OnMouseMove(flags | kLeft, 50, f.y(to));
        pane->OnLButtonUp(flags, 50, f.y(to));
    }
    std::vector<QStringList> dump() {
        std::vector<QStringList> all;
        for (const char* q :
             {"SELECT LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC, SAMPLE_QUAL FROM KV_LITH_INTERVAL "
              "ORDER BY LITH_LOG_ID, TOP_DEPTH",
              "SELECT LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, ROCK_MODIFIER, BEDDING_TYPE, "
              "MAJOR_ROCK_TYPE_PCT, DIP_ANGLE, TVD_EXTENT_TOP, TVD_EXTENT_BASE, TOP_BEDDING_CONTACT, "
              "BASE_BEDDING_CONTACT FROM KV_LITH_MAJOR_ROCK_TYPE ORDER BY LITH_LOG_ID, TOP_DEPTH",
              "SELECT TOP_DEPTH, BASE_DEPTH, COLOR FROM KV_LITH_ROCK_COLOR ORDER BY TOP_DEPTH"})
            for (const QStringList& r : f.log.tdb->selectTexts(QString::fromLatin1(q)))
                all.push_back(r);
        return all;
    }
    using Spans = std::vector<std::pair<double, double>>;
    Spans intervals() {
        Spans out;
        for (const QStringList& r : f.log.tdb->selectTexts(
                 QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'GEOLOGIST' "
                                "ORDER BY TOP_DEPTH")))
            out.emplace_back(r.value(0).toDouble(), r.value(1).toDouble());
        return out;
    }
    static Spans spans(std::initializer_list<std::pair<double, double>> list) { return Spans(list); }
    // Undoes the last user action to `before` and redoes it to `after`.
    void undoRedo(const std::vector<QStringList>& before, const std::vector<QStringList>& after) {
        ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanUndo());
        f.log.doc->m_pUndoRedo->Undo();
        EXPECT_EQ(dump(), before);
        ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanRedo());
        f.log.doc->m_pUndoRedo->Redo();
        EXPECT_EQ(dump(), after);
    }
    bool boxShown(const QString& text, const QString& caption) {
        for (const kvtest::ShownBox& b : f.ui->boxes)
            if (b.text == text && b.caption == caption)
                return true;
        return false;
    }

    kvtest::LithFixture f;
    CDBDictionary* previous = nullptr;
    std::unique_ptr<CPaneView> pane;
    CLithologyView* view = nullptr;
};

} // namespace

TEST_F(BuilderTest, DragAddsABedUndoneAndRedone) {
    f.bed(1010, 1020, QStringLiteral("sh"), {}, QStringLiteral("Sharp"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    // Dragged upwards: the ends are put in order. While the button is held the
    // pane shows the range across the layer as its marker overlay.
    pane->OnLButtonDown(kLeft, 50, f.y(1028));
    pane->OnMouseMove(kLeft, 50, f.y(1020));
    EXPECT_EQ(view->m_rcMarker.top, f.y(1020));
    EXPECT_EQ(view->m_rcMarker.bottom, f.y(1028));
    EXPECT_EQ(view->m_rcMarker.left, view->m_rcLayer.left);
    EXPECT_EQ(view->m_rcMarker.right, view->m_rcLayer.right);
    pane->OnLButtonUp(0, 50, f.y(1020));
    const auto after = dump();
    EXPECT_EQ(intervals(), spans({{1010, 1020}, {1020, 1028}}));
    const auto rock = f.log.tdb->selectTexts(
        QStringLiteral("SELECT MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, TVD_EXTENT_TOP, TVD_EXTENT_BASE, "
                       "TOP_BEDDING_CONTACT FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1020"));
    ASSERT_EQ(rock.size(), 1u);
    EXPECT_EQ(rock[0].value(0), QStringLiteral("ss"));
    EXPECT_EQ(rock[0].value(1), QStringLiteral("whole bed"));
    EXPECT_DOUBLE_EQ(rock[0].value(3).toDouble(), -300);
    EXPECT_DOUBLE_EQ(rock[0].value(4).toDouble(), 300);
    // The bed above ends in a sharp contact: the new bed starts with it.
    EXPECT_EQ(rock[0].value(5), QStringLiteral("Sharp"));
    undoRedo(before, after);
}

// A bed dragged across the base of another, with Yes to the question: the
// document reads its buffers again after the write, and the one undo group
// gives back the bed above as it was and removes the new one, not another.
TEST_F(BuilderTest, DragAcrossABedShortensItAndIsUndoneExactly) {
    f.bed(1010, 1020, QStringLiteral("sh"), {}, QStringLiteral("Sharp"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    f.ui->answers.push_back(kv::IdYes);
    drag(0, 1015, 1025);
    EXPECT_TRUE(boxShown(QStringLiteral("Your bed 1015.00 – 1025.00 overlaps the stored bed 1010.00 – 1020.00 (sh)."
                                        "\n\nDo you want to RESIZE the existing interval?"),
                         QString()));
    EXPECT_EQ(intervals(), spans({{1010, 1015}, {1015, 1025}, {1030, 1040}}));
    const auto after = dump();
    undoRedo(before, after);
    f.log.doc->m_pUndoRedo->Undo();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(intervals(), spans({{1010, 1020}, {1030, 1040}}));
}

TEST_F(BuilderTest, CtrlDragMovesTopOrBase) {
    struct Case {
        double press, end;
        double top, base;
    } const cases[] = {
        {1010.3, 1005, 1005, 1020}, // top edge pulled up: the top follows
        {1010.3, 1015, 1015, 1020}, // top edge pushed down inside the bed
        {1019.7, 1016, 1010, 1016}, // base edge raised inside the bed
        {1019.7, 1025, 1010, 1025}, // base edge pulled down
    };
    f.bed(1010, 1020, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const auto before = dump();
        // Hovering with Ctrl over the edge arms the resize.
        pane->OnMouseMove(kCtrl, 50, f.y(c.press));
        ASSERT_TRUE(view->m_bResizeArmed);
        drag(kCtrl, c.press, c.end);
        EXPECT_EQ(intervals(), spans({{c.top, c.base}}));
        EXPECT_TRUE(boxShown(QStringLiteral("Do you really want to RESIZE interval from \n\n\t1010.00 - 1020.00 to "
                                            "\n\t%1 - %2?")
                                 .arg(FormatFixed(c.top, 2), FormatFixed(c.base, 2)),
                             QStringLiteral("System Verification")));
        undoRedo(before, dump());
        f.log.doc->m_pUndoRedo->Undo();
        EXPECT_EQ(dump(), before);
        f.log.doc->RefreshData(-1);
        b->ClearSelection();
    }
    // A drag that ends where it started changes nothing.
    const auto before = dump();
    pane->OnMouseMove(kCtrl, 50, f.y(1010.3));
    ASSERT_TRUE(view->m_bResizeArmed);
    docx::SetPressDepth(f.log.doc.get(), 1010.3);
    docx::SetDragDepth(f.log.doc.get(), 1010.3);
    view->OnLayerDragSelect(kCtrl, 50, f.y(1010.3));
    EXPECT_EQ(dump(), before);
}

TEST_F(BuilderTest, DoubleClickedGapByUnits) {
    // Metric: a gap of 150 m is refused.
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1170, 1180, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open("M");
    ASSERT_TRUE(b);
    const auto before = dump();
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1050));
    view->OnLayerDoubleClick(kLeft, 50, f.y(1050));
    EXPECT_TRUE(boxShown(QStringLiteral("Interval exceeds 100 meters, cannot add"), QStringLiteral("System Message")));
    EXPECT_EQ(dump(), before);
}

// A double click on an empty place of the column opens the builder with the
// clicked depth as the new bed's top; on a bed it shows that bed.
TEST_F(BuilderTest, DoubleClickOnAnEmptyColumnStartsTheBedThere) {
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1005.0, 0.1);
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdBase), QString());
    f.log.doc->CloseModelessDialog();
    f.bed(1000, 1010, QStringLiteral("sh"));
    b = open();
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(b->itemText(CRockTypeBuilderDlg::IdBase).toDouble(), 1010.0);
}

TEST_F(BuilderTest, DoubleClickedGapOf250FeetIsFilled) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1270, 1280, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open("I");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->DepthUnit(), QStringLiteral("ft"));
    const auto before = dump();
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1050));
    view->OnLayerDoubleClick(kLeft, 50, f.y(1050));
    EXPECT_EQ(intervals(), spans({{1010, 1020}, {1020, 1270}, {1270, 1280}}));
    undoRedo(before, dump());
}

// A click on a bed and a double-click on it (the user picks the bed) write
// nothing into the gap below; a double-click in the gap fills it. Beds that
// touch leave no gap: nothing is written and nothing is said.
TEST_F(BuilderTest, ADoubleClickOnABedWritesNothingOnlyTheGapIsFilled) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1020, 1025, QStringLiteral("sh"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    auto clickTwice = [&](double depth) {
        docx::UpdateCursorDepth(f.log.doc.get(), f.y(depth));
        view->OnLayerClick(0, 50, f.y(depth)); // the click picks the bed
        pane->OnLButtonDown(kLeft, 50, f.y(depth));
        pane->OnLButtonUp(0, 50, f.y(depth));
        pane->OnLButtonDblClk(kLeft, 50, f.y(depth));
        pane->OnLButtonUp(0, 50, f.y(depth));
    };
    for (double onBed : {1022.0, 1015.0}) {
        SCOPED_TRACE(onBed);
        f.ui->statusTexts.clear();
        f.ui->boxes.clear();
        clickTwice(onBed);
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(f.ui->boxes.empty());
        for (const QString& t : f.ui->statusTexts)
            EXPECT_FALSE(t.contains(QStringLiteral("must"))) << t.toStdString();
        EXPECT_EQ(b->m_pHeld->m_dBaseDepth, onBed < 1020 ? 1020.0 : 1025.0) << "the click picked the bed";
    }
    // The double-click alone (the pane takes its first click for it) picks the bed as well.
    b->ClearSelection();
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1015));
    pane->OnLButtonDown(kLeft, 50, f.y(1015));
    pane->OnLButtonUp(0, 50, f.y(1015));
    pane->OnLButtonDblClk(kLeft, 50, f.y(1015));
    pane->OnLButtonUp(0, 50, f.y(1015));
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange), QStringLiteral("1010.00 to 1020.00"));
    EXPECT_EQ(dump(), before);
    b->SelectRockType(QStringLiteral("rock:ss"));
    clickTwice(1027);
    EXPECT_EQ(intervals(), spans({{1010, 1020}, {1020, 1025}, {1025, 1030}, {1030, 1040}}));
}

// Exit with a typed bed that is not saved asks: Cancel keeps the builder and
// the typing, No closes it and stores nothing, Yes stores the bed. A picked
// bed left as it was, or a bed just saved, closes unasked.
TEST_F(BuilderTest, ExitAsksBeforeATypedBedIsDropped) {
    f.bed(1010, 1020, QStringLiteral("sh"));
    const auto before = dump();
    const QString question = QStringLiteral(
        "The bed 1050.00 – 1060.00 (ss) you typed is not saved.\n\nSave it before the Rock Type Builder closes?");
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo), int(kv::IdYes)}) {
        SCOPED_TRACE(answer);
        CRockTypeBuilderDlg* b = open();
        ASSERT_TRUE(b);
        b->SetTopText(1050, false);
        b->SetBaseText(1060, false);
        f.ui->boxes.clear();
        f.ui->answers = {answer};
        b->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.ui->boxes.size(), 1u);
        EXPECT_EQ(f.ui->boxes[0].text, question);
        EXPECT_EQ(f.log.doc->m_pModelessDialog.data() == b, answer == kv::IdCancel);
        EXPECT_EQ(intervals(), answer == kv::IdYes ? spans({{1010, 1020}, {1050, 1060}}) : spans({{1010, 1020}}));
        if (answer == kv::IdCancel) {
            EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop), QStringLiteral("1050.00"));
            // The program closing it asks too: No drops the typing.
            f.ui->answers = {int(kv::IdNo)};
            f.log.doc->CloseModelessDialog();
        }
    }
    f.log.doc->m_pUndoRedo->Undo();
    EXPECT_EQ(dump(), before);
    // Picked and left as it was; then a bed typed and saved: no question.
    for (const bool save : {false, true}) {
        CRockTypeBuilderDlg* b = open();
        ASSERT_TRUE(b);
        ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
        if (save) {
            b->SelectRockType(QStringLiteral("rock:ss"));
            b->SetTopText(1070, false);
            b->SetBaseText(1080, false);
            ASSERT_TRUE(b->OnSave());
        }
        f.ui->boxes.clear();
        b->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
        EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
    }
}

// The builder that comes back through the accessory builder's "Rock Type"
// after someone changed the held bed: left as picked, it shows the bed as
// stored now; with a rock typed, its Save asks before writing over the change.
TEST_F(BuilderTest, ABuilderTakenUpAgainDoesNotWriteOldValuesOverAChange) {
    f.bed(1010, 1020, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
    auto colleagueStores = [&](const char* rock) {
        f.exec(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = ? WHERE TOP_DEPTH = 1010"),
               {QString::fromLatin1(rock)});
        buffer->Reload(); // the log reads it
    };
    auto stored = [&] {
        return f.log.tdb->selectTexts(QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE")).at(0).at(0);
    };
    ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1015, false), 0);
    const RockBuilderEntry picked = b->CurrentEntry();
    EXPECT_FALSE(picked.typed);
    colleagueStores("ss");
    b->RestoreEntry(picked);
    EXPECT_TRUE(b->itemText(CRockTypeBuilderDlg::IdRockType).startsWith(QStringLiteral("ss")))
        << b->itemText(CRockTypeBuilderDlg::IdRockType).toStdString();

    ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1015, false), 0);
    b->SelectRockType(QStringLiteral("rock:sh"));
    const RockBuilderEntry typed = b->CurrentEntry();
    EXPECT_TRUE(typed.typed);
    colleagueStores("ls");
    b->RestoreEntry(typed);
    f.ui->boxes.clear();
    f.ui->answers = {kv::IdNo};
    EXPECT_FALSE(b->OnSave());
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes[0].text.startsWith(
        QStringLiteral("Another user has changed the bed 1010.00 – 1020.00 since you read it.\n\nStored now:\tls")))
        << f.ui->boxes[0].text.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("ls"));
}

// Ben, on a login of his own, changes the bed after this user read it: he
// places a fill in it, changes its interbed or its rock. The builder's Save, a
// Ctrl-drag of the bed's base and the Interbedding dialog's Save ask first and
// name what they would take out; No keeps his change stored, and the builder
// then shows the bed as he left it, so that its next Save does not write the
// typed rock over his.
TEST_F(BuilderTest, ASaveAsksBeforeTakingBackAColleaguesFillInterbedOrRock) {
    enum class Path { Builder, Drag, Interbedding };
    enum class Theirs { Fill, Interbed, Rock };
    kvtest::TestRole ben(f.log.tdb, QStringLiteral("ben"), kvtest::TestRole::Kind::Member);
    f.tile(QStringLiteral("ls rock"), kv::RGB(0, 0, 230))->m_strLongForm = QStringLiteral("Limestone");
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
    auto one = [&](const QString& sql) { return f.log.tdb->selectTexts(sql).at(0).at(0); };
    for (const Path path : {Path::Builder, Path::Drag, Path::Interbedding}) {
        for (const Theirs theirs : {Theirs::Fill, Theirs::Interbed, Theirs::Rock}) {
            if (path != Path::Builder && theirs == Theirs::Rock)
                continue; // the rock question is the older one, asked on every path alike
            SCOPED_TRACE(QString("path %1, their %2").arg(int(path)).arg(int(theirs)).toStdString());
            for (const char* t : {"KV_LITH_ROCK_COLOR", "KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERVAL",
                                  "KV_LITH_INTERBEDS", "KV_GENERIC_CATEGORY"})
                f.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"));
            f.interbed(1010, 1020, QStringLiteral("ss"), QStringLiteral("sh"), 20, 40, QStringLiteral("Millimeter (MM)"));
            f.log.doc->RefreshData(-1);
            b->ClearSelection();
            // This user reads the bed: picked in the builder with a rock typed,
            // in the Interbedding dialog with a percentage typed.
            CInterbeddingDlg* d = nullptr;
            if (path == Path::Builder) {
                ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1015, false), 0);
                b->SelectRockType(QStringLiteral("rock:sh"));
            } else if (path == Path::Interbedding) {
                d = new CInterbeddingDlg();
                d->m_pDoc = f.log.doc.get();
                d->m_pView = view;
                d->m_pLithBuffer = buffer;
                d->m_pInterbedBuffer = view->m_pInterbedBuffer;
                d->m_nHeldIndex = buffer->FindByDepth(1010, QStringLiteral("="), 1);
                ASSERT_GE(d->m_nHeldIndex, 0);
                d->create();
                d->setItemText(CInterbeddingDlg::IdTopPercent, QStringLiteral("30"));
            }
            switch (theirs) {
            case Theirs::Fill:
                ben.db().execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                                                "BASE_DEPTH) VALUES ('W1', 'Reef', 'coral', 1012, 1014)"));
                break;
            case Theirs::Interbed:
                ben.db().execute(QStringLiteral("UPDATE KV_LITH_INTERBEDS SET TOP_PERCENT = 60"));
                break;
            case Theirs::Rock:
                ben.db().execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = 'ls'"));
                break;
            }
            // The log reads his change (as on coming back to the program); the
            // tools still hold what they read. A drag works on the log's rows.
            if (path != Path::Drag)
                buffer->Reload();
            f.ui->boxes.clear();
            f.ui->answers.clear();
            if (path == Path::Drag) {
                f.ui->answers = {kv::IdYes, kv::IdNo}; // the resize, then keep his
                pane->OnMouseMove(kCtrl, 50, f.y(1019.7));
                ASSERT_TRUE(view->m_bResizeArmed);
                drag(kCtrl, 1019.7, 1018);
            } else {
                f.ui->answers = {kv::IdNo};
                EXPECT_FALSE(path == Path::Builder ? b->OnSave() : d->OnSave());
            }
            QStringList asked;
            for (const kvtest::ShownBox& box : f.ui->boxes)
                if (box.text.startsWith(QStringLiteral("Another user has changed the bed 1010.00 – 1020.00 since you read it.")))
                    asked << box.text;
            EXPECT_EQ(asked.size(), 1) << (f.ui->boxes.empty() ? std::string() : f.ui->boxes.back().text.toStdString());
            if (asked.size() == 1 && theirs == Theirs::Fill && path != Path::Interbedding) // the dialog keeps the rows the log read
                EXPECT_TRUE(asked[0].contains(QStringLiteral("\nYour change removes:\tfill coral (Reef) 1012.00 – 1014.00")))
                    << asked[0].toStdString();
            // No: his change stays, and nothing of this user's is written.
            EXPECT_EQ(intervals(), spans({{1010, 1020}}));
            EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KV_GENERIC_CATEGORY WHERE FILL_ID = 'coral' AND "
                                         "TOP_DEPTH = 1012 AND BASE_DEPTH = 1014")),
                      theirs == Theirs::Fill ? QStringLiteral("1") : QStringLiteral("0"));
            EXPECT_EQ(one(QStringLiteral("SELECT TOP_PERCENT FROM KV_LITH_INTERBEDS")).toDouble(),
                      theirs == Theirs::Interbed ? 60 : 20);
            EXPECT_EQ(one(QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE")),
                      theirs == Theirs::Rock ? QStringLiteral("ls") : QStringLiteral("ss"));
            if (path == Path::Builder) {
                // The builder shows the bed as stored now; its next Save asks
                // nothing and writes no rock of the earlier typing.
                EXPECT_TRUE(b->HasHeldInterval());
                const QString rock = theirs == Theirs::Rock ? QStringLiteral("ls") : QStringLiteral("ss");
                EXPECT_TRUE(b->itemText(CRockTypeBuilderDlg::IdRockType).startsWith(rock))
                    << b->itemText(CRockTypeBuilderDlg::IdRockType).toStdString();
                f.ui->boxes.clear();
                EXPECT_TRUE(b->OnSave());
                EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
                EXPECT_EQ(one(QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE")), rock);
            }
            if (d)
                d->clickButton(kv::IdCancel);
        }
    }
}

TEST_F(BuilderTest, ShiftRubberBandDeletesInOneUndoGroup) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    f.bed(1060, 1070, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    pane->OnLButtonDown(kShift | kLeft, 10, f.y(1005));
    ASSERT_NE(pane->ActiveTracker(), nullptr) << "the band is the pane's overlay";
    pane->ActiveTracker()->OnMouseMove(90, f.y(1045));
    pane->ActiveTracker()->OnButtonUp(90, f.y(1045));
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    EXPECT_TRUE(boxShown(QStringLiteral("Do you wish to delete all Intervals between 1005.00 and 1045.00?"),
                         QStringLiteral("Delete Intervals")));
    EXPECT_EQ(intervals(), spans({{1060, 1070}}));
    undoRedo(before, dump());
    // No: nothing goes.
    f.ui->answers.push_back(kv::IdNo);
    const auto kept = dump();
    pane->OnLButtonDown(kShift | kLeft, 10, f.y(1055));
    pane->ActiveTracker()->OnButtonUp(90, f.y(1075));
    EXPECT_EQ(dump(), kept);
}

// A delete the database refuses stops the band and says why, once.
TEST_F(BuilderTest, RubberBandDeleteFailureIsToldOnce) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    kvtest::ForceFailure(f.log.tdb, QStringLiteral("KV_LITH_INTERVAL"), QStringLiteral("DELETE"));
    const auto before = dump();
    f.ui->boxes.clear();
    pane->OnLButtonDown(kShift | kLeft, 10, f.y(1005));
    pane->ActiveTracker()->OnMouseMove(90, f.y(1045));
    pane->ActiveTracker()->OnButtonUp(90, f.y(1045));
    EXPECT_EQ(dump(), before);
    int told = 0;
    for (const auto& box : f.ui->boxes)
        if (box.caption == QLatin1String("System Message")) {
            ++told;
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("The interval 1010.00 - 1020.00 could not be deleted")))
                << box.text.toStdString();
        }
    EXPECT_EQ(told, 1);
}

// A menu opened with Shift held (state bit 4) leaves its commands to others.
TEST_F(BuilderTest, CommandsOfAMenuOpenedWithShiftAreNotTheLayers) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    ASSERT_TRUE(open());
    view->ShowContextMenu(kShift, 50, f.y(1015));
    EXPECT_FALSE(view->OnCommand(201));
    view->ShowContextMenu(0, 50, f.y(1015));
    EXPECT_TRUE(view->OnCommand(201));
}

TEST_F(BuilderTest, ReleaseWithinAnEighthInchSnaps) {
    struct Case {
        double release, base;
    } const cases[] = {
        {1029.2, 1030}, // 8 px from the next top: snapped
        {1028.0, 1028}, // 20 px away: as released
    };
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    b->setCheck(CRockTypeBuilderDlg::IdSnap, 1);
    b->m_bSnapTo = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        const auto before = dump();
        drag(0, 1022, c.release);
        EXPECT_EQ(intervals(), spans({{1010, 1020}, {1022, c.base}, {1030, 1040}}));
        undoRedo(before, dump());
        f.log.doc->m_pUndoRedo->Undo();
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(BuilderTest, RefusalsChangeNothing) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    // Both edges of the held bed changed.
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    b->SetTopText(1008, true);
    b->SetBaseText(1022, true);
    b->SaveFromView();
    EXPECT_TRUE(boxShown(QStringLiteral("You may only resize either top or base at a time."), QStringLiteral("System Message")));
    EXPECT_EQ(dump(), before);
    // A new bed over a whole bed.
    drag(0, 1025, 1045);
    EXPECT_TRUE(boxShown(QStringLiteral("Your bed 1025.00 – 1045.00 was not saved: it would cover the stored bed "
                                        "1030.00 – 1040.00 (sh) completely. To change that bed, click it and save; to "
                                        "replace it, delete it first."),
                         QStringLiteral("System Message")));
    EXPECT_EQ(dump(), before);
    // Status-bar refusals.
    struct Case {
        double top, base;
        const char* text;
    } const cases[] = {
        {-2, 5, "Cannont add lithology above 0"},
        {1050, 1150.01, "The length from 1050.00 to 1150.01 must be between 0.01 and 100.00"},
        {1060, 1050, "Not saved: the base 1050.00 must lie below the top 1060.00. Enter a deeper base, or drag over "
                     "the bed on the log."},
    };
    for (const Case& c : cases) {
        f.ui->statusTexts.clear();
        b->SetTopText(c.top, false);
        b->SetBaseText(c.base, false);
        b->SaveFromView();
        EXPECT_TRUE(std::find(f.ui->statusTexts.begin(), f.ui->statusTexts.end(), QString::fromLatin1(c.text)) !=
                    f.ui->statusTexts.end())
            << c.text;
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(BuilderTest, BuilderDisabledFlagKeepsTheBuilderShut) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.dict.m_bBuilderDisabled = true;
    pane = f.pane(100, 1200);
    view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    view->OnLayerDoubleClick(kLeft, 50, f.y(1015));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
    f.dict.m_bBuilderDisabled = false;
    view->OnLayerDoubleClick(kLeft, 50, f.y(1015));
    EXPECT_NE(dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data()), nullptr);
}

// What a builder kept for its log's return is that log's alone: a log
// opened where a closed one lay in memory is handed nothing.
TEST(RockBuilderEntry, KeptForALogIsNeverHandedToTheLogAfterIt) {
    alignas(kv::Document) unsigned char place[sizeof(kv::Document)];
    RockBuilderEntry typed;
    typed.top = QStringLiteral("1030");
    typed.base = QStringLiteral("1035");
    typed.typed = true;

    auto* closed = new (place) kv::Document;
    KeepRockBuilderEntry(closed, typed);
    closed->~Document();
    auto* next = new (place) kv::Document; // the same address
    EXPECT_FALSE(TakeRockBuilderEntry(next).has_value());
    // Its own entry comes back once.
    KeepRockBuilderEntry(next, typed);
    const auto back = TakeRockBuilderEntry(next);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->top, QStringLiteral("1030"));
    EXPECT_FALSE(TakeRockBuilderEntry(next).has_value());
    next->~Document();
}

TEST(RockText, ParseAndShow) {
    struct Case {
        const char* text;
        const char *code, *modifier, *colour;
    } const cases[] = {
        {"sh m gy", "sh", "m gy", "m gy"},
        {"cht dns [Chert]", "cht", "dns", ""},
        {"SS [Sandstone]", "ss", "", ""},
        {"clyst grn", "clyst", "grn", "grn"},
        {"lst", "lst", "", ""},
    };
    for (const Case& c : cases) {
        QString code, modifier, colour;
        ParseRockText(QString::fromLatin1(c.text), &code, &modifier, &colour);
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.text;
        EXPECT_EQ(modifier, QString::fromLatin1(c.modifier)) << c.text;
        EXPECT_EQ(colour, QString::fromLatin1(c.colour)) << c.text;
    }
    LithComponent shale;
    shale.m_strMajorRockType = QStringLiteral("sh");
    // No colour over the bed: the rock as stored, no colour taken for granted.
    EXPECT_EQ(ComponentRockText(shale, 10, 20), QStringLiteral("sh"));
    LithSubRow colour(LithTable::RockColor);
    colour.setSubTop(10);
    colour.setSubBase(20);
    colour.col("COLOR") = QStringLiteral("cold");
    shale.m_RockColors.push_back(colour);
    EXPECT_EQ(ComponentRockText(shale, 10, 20), QStringLiteral("sh grn"));
    LithComponent clay = shale;
    clay.m_strMajorRockType = QStringLiteral("clyst");
    clay.m_RockColors.front().col("COLOR") = QStringLiteral("grn");
    EXPECT_EQ(ComponentRockText(clay, 10, 20), QStringLiteral("clyst cold"));
}

TEST_F(BuilderTest, SaveUpdatesTheHeldBedAndDelDeletesIt) {
    f.tile(QStringLiteral("sh m gy rock"), kv::RGB(90, 90, 90))->m_strLongForm = QStringLiteral("Shale medium grey");
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1020, 1030, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    const auto before = dump();
    // Re-typed as a coloured shale: code, modifier and a colour row over the bed.
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange), QStringLiteral("1010.00 to 1020.00"));
    b->SelectRockType(QStringLiteral("rock:sh m gy"));
    ASSERT_TRUE(b->OnSave());
    const auto rock = f.log.tdb->selectTexts(QStringLiteral(
        "SELECT MAJOR_ROCK_TYPE, ROCK_MODIFIER FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1010"));
    ASSERT_EQ(rock.size(), 1u);
    EXPECT_EQ(rock[0], (QStringList{"sh", "m gy"}));
    const auto colour = f.log.tdb->selectTexts(QStringLiteral("SELECT MAJOR_ROCK_TYPE, COLOR FROM KV_LITH_ROCK_COLOR"));
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0], (QStringList{"sh", "m gy"}));
    // The saved bed stays shown, depths and all.
    EXPECT_TRUE(b->HasHeldInterval());
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop), QStringLiteral("1010.00"));
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdBase), QStringLiteral("1020.00"));
    EXPECT_FALSE(b->HasUnsavedEntry());
    undoRedo(before, dump());
    // Reading the bed back shows its rock text.
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    EXPECT_EQ(b->m_strRockType, QStringLiteral("sh m gy"));

    // Del without a held bed is refused; with one it asks and deletes.
    const auto updated = dump();
    b->ClearSelection();
    EXPECT_FALSE(b->OnDelete());
    EXPECT_TRUE(boxShown(QStringLiteral("Click on lithology to select an interval first."), QStringLiteral("System Message")));
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1025));
    b->DeleteAtCurrentDepth();
    EXPECT_TRUE(boxShown(QStringLiteral("Do you really want to DELETE \n\n\t1020.00 to 1030.00?"), QStringLiteral("Confirmation")));
    EXPECT_EQ(intervals(), spans({{1010, 1020}}));
    undoRedo(updated, dump());
}

// A click where there is no bed holds none: a bed typed after it is added
// (no question to resize the bed clicked before), and no bed moves, neither
// of this well, nor of another well, nor one a colleague stored meanwhile.
TEST_F(BuilderTest, AClickWhereThereIsNoBedHoldsNoneSoATypedBedIsAdded) {
    f.bed(1010, 1015, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    f.exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                          "VALUES ('W2', 'GEOLOGIST', 1010, 1015)"));
    f.exec(QStringLiteral(
        "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
        "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
        "VALUES ('W2', 'GEOLOGIST', 1010, 1015, 'ls', 'whole bed', 100, 1)"));
    f.bed(1020, 1025, QStringLiteral("sh")); // a colleague's, stored after the builder read
    auto click = [&](double depth) {
        docx::UpdateCursorDepth(f.log.doc.get(), f.y(depth));
        view->OnLayerClick(kLeft, 50, f.y(depth));
    };
    click(1012);
    ASSERT_TRUE(b->HasHeldInterval());
    click(1060);
    EXPECT_FALSE(b->HasHeldInterval());
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange), QString());
    b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1045"));
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1048"));
    b->SelectRockType(QStringLiteral("rock:ss"));
    f.ui->boxes.clear();
    f.ui->answers = {kv::IdYes}; // a resize question answered as a quick user would
    ASSERT_TRUE(b->OnSave());
    for (const kvtest::ShownBox& box : f.ui->boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("RESIZE"))) << box.text.toStdString();
    std::vector<QStringList> beds = f.log.tdb->selectTexts(QStringLiteral(
        "SELECT i.UWI, i.TOP_DEPTH, i.BASE_DEPTH, r.MAJOR_ROCK_TYPE FROM KV_LITH_INTERVAL i "
        "JOIN KV_LITH_MAJOR_ROCK_TYPE r ON r.UWI = i.UWI AND r.LITH_LOG_ID = i.LITH_LOG_ID "
        "AND r.TOP_DEPTH = i.TOP_DEPTH ORDER BY i.UWI, i.TOP_DEPTH"));
    for (QStringList& bed : beds)
        for (int i : {1, 2})
            bed[i] = QString::number(bed[i].toDouble());
    EXPECT_EQ(beds, (std::vector<QStringList>{{"W1", "1010", "1015", "ss"},
                                              {"W1", "1020", "1025", "sh"},
                                              {"W1", "1045", "1048", "ss"},
                                              {"W2", "1010", "1015", "ls"}}));
}

// Saved with new depths and a new rock text at once, the bed takes both: the
// rock, its modifier and its colour are not left as they were stored.
TEST_F(BuilderTest, AResizeSavesTheRockTextTypedWithIt) {
    f.tile(QStringLiteral("sh m gy rock"), kv::RGB(90, 90, 90));
    f.bed(1010, 1020, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    b->SelectRockType(QStringLiteral("rock:sh m gy"));
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1018"));
    b->sendCommand(CRockTypeBuilderDlg::IdBase, kv::Notify::EditChange);
    // The label says that Save moves the picked bed.
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange), QStringLiteral("1010.00 to 1020.00: Save resizes it"));
    const auto before = dump();
    f.ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(b->OnSave());
    EXPECT_EQ(intervals(), spans({{1010, 1018}}));
    undoRedo(before, dump());
    EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral(
                  "SELECT MAJOR_ROCK_TYPE, ROCK_MODIFIER FROM KV_LITH_MAJOR_ROCK_TYPE WHERE BASE_DEPTH = 1018")),
              (std::vector<QStringList>{{"sh", "m gy"}}));
    EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral("SELECT MAJOR_ROCK_TYPE, COLOR FROM KV_LITH_ROCK_COLOR "
                                                    "WHERE TOP_DEPTH = 1010 AND BASE_DEPTH = 1018")),
              (std::vector<QStringList>{{"sh", "m gy"}}));
}

TEST_F(BuilderTest, ContextMenuOffersTheBuilderCommands) {
    f.dict.m_rockTypes = QStringList{QStringLiteral("rock:ss"), QStringLiteral("rock:xx"), QStringLiteral("rock:sh")};
    f.dict.m_beddingContacts = QStringList{QStringLiteral("Gradational"), QStringLiteral("Sharp")};
    f.bed(1010, 1020, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    docx::UpdateCursorDepth(f.log.doc.get(), f.y(1015));
    ASSERT_TRUE(view->ShowContextMenu(0, 50, f.y(1015)));
    const std::vector<LayerMenuItem>& menu = view->m_lastMenu;
    ASSERT_GE(menu.size(), 6u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Rocks"));
    ASSERT_EQ(menu[0].children.size(), 2u) << "a rock without a symbol is left out";
    // Each rock shows its library symbol: the sandstone tile's colour.
    const QImage& picture = menu[0].children[0].picture;
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(230, 200, 0));
    EXPECT_EQ(menu[0].children[1].id, 222);
    EXPECT_EQ(menu[1].text, QStringLiteral("Base Contact"));
    EXPECT_EQ(menu[1].children[1].id, 341);
    std::vector<int> ids;
    for (size_t i = 2; i < 6; ++i)
        ids.push_back(menu[i].id);
    EXPECT_EQ(ids, (std::vector<int>{212, 210, 215, 217}));
    EXPECT_TRUE(view->m_bMenuActive);
    // A contact from the menu is saved at once on the held bed.
    const auto before = dump();
    EXPECT_TRUE(view->OnCommand(341));
    EXPECT_FALSE(view->m_bMenuActive);
    EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral("SELECT BASE_BEDDING_CONTACT FROM KV_LITH_MAJOR_ROCK_TYPE"))[0][0],
              QStringLiteral("Sharp"));
    undoRedo(before, dump());
    // Without an accessory builder the registry says so and the builder stays.
    view->OnCommand(215);
    EXPECT_TRUE(boxShown(QStringLiteral("Rock Accessory Builder is not available."), QStringLiteral("System Message")));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
    // "Interbedding" takes the tool slot for the bed at the cursor.
    view->OnCommand(217);
    EXPECT_EQ(f.log.doc->m_modelessKind, kInterbeddingKind);
}

TEST_F(BuilderTest, FaciesBuilderAddsAFaciesBed) {
    kvtest::LithFixture g(73);
    CDBDictionary* keep = docx::SetDictionaryOverride(&g.dict);
    g.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = 'FG'"));
    g.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, BG_COLOR_GREEN, "
                          "BG_COLOR_BLUE) VALUES ('FG', 'CH', 'Channel', 200, 0, 0)"));
    g.log.doc->m_accuracyStep = 0.1;
    auto p = g.pane(100, 1200);
    auto* v = dynamic_cast<CLithologyView*>(p->m_layers.at(0).get());
    ASSERT_TRUE(v);
    g.render(*p);
    v->OnLayerDoubleClick(kLeft, 50, g.y(1005));
    auto* b = dynamic_cast<CRockTypeBuilderDlg*>(g.log.doc->m_pModelessDialog.data());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsFacies());
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Facies Builder"));
    EXPECT_FALSE(b->isItemShown(CRockTypeBuilderDlg::IdInterbeds));
    EXPECT_TRUE(b->isItemShown(CRockTypeBuilderDlg::IdAddEditFill));
    ASSERT_EQ(b->count(CRockTypeBuilderDlg::IdRockType), 1);
    b->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    p->OnLButtonDown(kLeft, 50, g.y(1010));
    p->OnMouseMove(kLeft, 50, g.y(1020));
    p->OnLButtonUp(0, 50, g.y(1020));
    const auto comp = g.log.tdb->selectTexts(
        QStringLiteral("SELECT LITH_LOG_ID, MAJOR_ROCK_TYPE, BEDDING_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE"));
    ASSERT_EQ(comp.size(), 1u);
    EXPECT_EQ(comp[0], (QStringList{"Facies", "CH", "facies"}));
    const auto fill =
        g.log.tdb->selectTexts(QStringLiteral("SELECT GROUP_ID, FILL_ID, SYSTEM_INFO FROM KV_GENERIC_CATEGORY"));
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0], (QStringList{"FG", "CH", "Facies"}));
    // A resize writes the display check boxes into the fill row as a save does.
    ASSERT_GE(b->SelectIntervalAtDepth(v->GetIntervalBuffer(), 1015, false), 0);
    b->setCurSel(CRockTypeBuilderDlg::IdRockType, 0);
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1025"));
    b->ApplyDisplayOption(3); // Display Text off, then the save (a resize, answered Yes)
    const auto resized = g.log.tdb->selectTexts(
        QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, DISPLAY_TEXT, DISPLAY_FILL FROM KV_GENERIC_CATEGORY"));
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_DOUBLE_EQ(resized[0][1].toDouble(), 1025);
    EXPECT_EQ(resized[0][2], QStringLiteral("n"));
    EXPECT_EQ(resized[0][3], QStringLiteral("y"));
    // The builder's "Fills" menu: each fill of the group as its swatch and ID.
    std::vector<LayerMenuItem> menu;
    v->AddContextMenuItems(menu);
    const auto fills = std::find_if(menu.begin(), menu.end(), [](const LayerMenuItem& m) { return m.text == "Fills"; });
    ASSERT_NE(fills, menu.end());
    ASSERT_EQ(fills->children.size(), 1u);
    const LayerMenuItem& ch = fills->children[0];
    EXPECT_EQ(ch.id, 220);
    EXPECT_EQ(ch.text, QStringLiteral("CH"));
    ASSERT_EQ(ch.picture.height(), 20);
    EXPECT_GT(ch.picture.width(), 100);
    const QRgb swatch = ch.picture.pixel(50, 10);
    EXPECT_EQ(swatch, qRgb(200, 0, 0));
    EXPECT_GT(kvtest::DarkIn(ch.picture, 100, 0, ch.picture.width(), 20), 5); // "CH" beside the swatch
    g.log.doc->CloseModelessDialog();
    docx::SetDictionaryOverride(keep);
}

TEST_F(BuilderTest, NewBedAfterAnInterbeddedOneCopiesItsInterbed) {
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"));
    f.interbed(1010, 1020, QStringLiteral("ss"), QStringLiteral("sh"), 10, 30, QStringLiteral("Centimeter (CM)"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO) VALUES ('W1', 'GEOLOGIST', "
                          "1010, 1020, 'ss', 'whole bed', 1010, 1020, 'f ', 'm ')"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    EXPECT_FALSE(b->isItemEnabled(CRockTypeBuilderDlg::IdNoData)) << "an interbedded bed keeps its description";
    const auto before = dump();
    drag(0, 1030, 1040);
    EXPECT_EQ(intervals(), spans({{1010, 1020}, {1030, 1040}}));
    const auto ib = f.log.tdb->selectTexts(QStringLiteral(
        "SELECT ID, MAIN_LITHOLOGY, SEC_LITHOLOGY, TOP_PERCENT, BEDDING_TYPE FROM KV_LITH_INTERBEDS WHERE TOP_DEPTH = 1030"));
    ASSERT_EQ(ib.size(), 1u);
    EXPECT_EQ(ib[0].value(0), QStringLiteral("GEOLOGIST"));
    EXPECT_EQ(ib[0].value(2), QStringLiteral("sh"));
    EXPECT_EQ(ib[0].value(4), QStringLiteral("Centimeter (CM)"));
    const auto grain = f.log.tdb->selectTexts(QStringLiteral(
        "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM FROM KV_LITH_GRAIN_SIZE WHERE TOP_DEPTH = 1030"));
    ASSERT_EQ(grain.size(), 1u);
    EXPECT_DOUBLE_EQ(grain[0][0].toDouble(), 1030);
    EXPECT_DOUBLE_EQ(grain[0][1].toDouble(), 1040);
    EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1030"))[0][0],
              QStringLiteral("IB"));
    undoRedo(before, dump());
}

// "Edit Favorites" closes the Toolbox the builder owns before the options open.
TEST_F(BuilderTest, EditFavoritesClosesTheToolbox) {
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    b->CloseToolbox();
    auto* toolbox = new QWidget(b, Qt::Tool);
    toolbox->setObjectName(QStringLiteral("Toolbox"));
    QPointer<QWidget> watch(toolbox);
    auto* other = new QWidget(b, Qt::Tool); // another tool window stays
    QPointer<QWidget> kept(other);
    b->clickButton(CRockTypeBuilderDlg::IdEditFavorites);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(kept.isNull());
}

TEST_F(BuilderTest, InterbedsButtonHandsTheSlotOver) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    // Nothing held: the button finds no interval.
    b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
    EXPECT_TRUE(boxShown(QStringLiteral("No currently selected Interval."), QStringLiteral("System Message")));
    EXPECT_EQ(f.log.doc->m_modelessKind, kRockTypeBuilderKind);
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
    EXPECT_EQ(f.log.doc->m_modelessKind, kInterbeddingKind);
    EXPECT_NE(f.log.doc->m_pModelessDialog.data(), nullptr);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
}

TEST_F(BuilderTest, RestingPointerNamesTheRockUnderIt) {
    f.bed(1010, 1020, QStringLiteral("sh"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    // A bed written by someone else since the builder opened: the rest reloads first.
    f.bed(1030, 1040, QStringLiteral("ss"));
    pane->OnMouseMove(0, 50, f.y(1035));
    ASSERT_TRUE(pane->HoverPending());
    const size_t shown = f.ui->statusTexts.size();
    pane->OnMouseHover();
    ASSERT_GT(f.ui->statusTexts.size(), shown);
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("Sandstone"));
    // A bed added before a rest's reload is still undone and redone exactly.
    const auto before = dump();
    drag(0, 1022, 1028);
    const auto after = dump();
    ASSERT_NE(after, before);
    pane->OnMouseMove(0, 50, f.y(1035));
    pane->OnMouseHover();
    undoRedo(before, after);
    // Not while the builder-time menu is up.
    view->m_bMenuActive = true;
    pane->OnMouseMove(0, 50, f.y(1015));
    const size_t count = f.ui->statusTexts.size();
    pane->OnMouseHover();
    EXPECT_EQ(f.ui->statusTexts.size(), count);
}

// A bed whose rock code begins another entry's code ("ss" and "ss blk") shows
// its own code, and Save with nothing changed stores it as it was; typing the
// code picks it before the coloured variants.
TEST_F(BuilderTest, AStoredRockIsShownByItsOwnCodeAndSavedUnchanged) {
    for (const char* key : {"ss blk rock", "ss brn rock", "sltst blk rock", "sltst rock"})
        f.tile(QString::fromLatin1(key), kv::RGB(20, 20, 20));
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1020, 1030, QStringLiteral("sltst"));
    f.bed(1030, 1040, QStringLiteral("ss blk"));
    f.bed(1040, 1050, QStringLiteral("sh"));
    f.bed(1050, 1060, QStringLiteral("dol")); // a rock the list lacks
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    QStringList entries;
    for (int i = 0; i < b->count(CRockTypeBuilderDlg::IdRockType); ++i)
        entries << b->stringAt(CRockTypeBuilderDlg::IdRockType, i);
    EXPECT_LT(entries.indexOf("ss [Sandstone]"), entries.indexOf("ss blk"));
    for (const QStringList& row : f.log.tdb->selectTexts(
             QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE ORDER BY TOP_DEPTH"))) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const double middle = (row[0].toDouble() + row[1].toDouble()) / 2;
        ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), middle, false), 0);
        const int sel = b->curSel(CRockTypeBuilderDlg::IdRockType);
        ASSERT_GE(sel, 0);
        EXPECT_EQ(kv::ChoiceCode(b->stringAt(CRockTypeBuilderDlg::IdRockType, sel)), row[2]);
        const auto before = dump();
        ASSERT_TRUE(b->OnSave());
        EXPECT_EQ(dump(), before);
    }
    // Type-ahead: "ss" and "sltst" pick the plain rocks.
    auto* box = qobject_cast<QComboBox*>(b->item(CRockTypeBuilderDlg::IdRockType));
    ASSERT_TRUE(box);
    for (const char* typed : {"ss", "sltst"}) {
        box->setCurrentIndex(-1);
        QTest::keyClicks(box, QString::fromLatin1(typed));
        EXPECT_EQ(kv::ChoiceCode(box->currentText()), QString::fromLatin1(typed));
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
    }
}

namespace {

// Two fills of one long name in a facies group, a facies builder on the log.
struct FaciesCase {
    FaciesCase() {
        keep = docx::SetDictionaryOverride(&g.dict);
        g.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = 'FG'"));
        g.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                              "BG_COLOR_GREEN, BG_COLOR_BLUE) VALUES ('FG', 'c1', 'coral', 200, 0, 0), "
                              "('FG', 'c2', 'coral', 0, 200, 0)"));
        g.log.doc->m_accuracyStep = 0.1;
        p = g.pane(100, 1200);
        v = dynamic_cast<CLithologyView*>(p->m_layers.at(0).get());
        g.render(*p);
        v->OnLayerDoubleClick(kLeft, 50, g.y(1005));
        b = dynamic_cast<CRockTypeBuilderDlg*>(g.log.doc->m_pModelessDialog.data());
    }
    ~FaciesCase() {
        if (replaced)
            kv::RegisterDialogMaker(kv::dialogs::kFillTypeBuilder, previousMaker);
        g.log.doc->CloseModelessDialog();
        docx::SetDictionaryOverride(keep);
    }
    // Add / Edit Fill renames a fill's id, or its long name, as the Fill Type
    // Builder stores it, and hands back the ids it renamed.
    void renameOnAddEditFill(const QString& from, const QString& to, const QString& longName = {}) {
        kv::DialogMaker before = kv::RegisterDialogMaker(kv::dialogs::kFillTypeBuilder, [=, this](kv::DialogArgs& a) {
            if (!longName.isEmpty())
                g.exec(QStringLiteral("UPDATE KV_FACIES_FILL_TYPES SET LONG_NAME = ? WHERE FILL_ID = ?"), {longName, from});
            if (from != to) {
                g.exec(QStringLiteral("UPDATE KV_FACIES_FILL_TYPES SET FILL_ID = ? WHERE FILL_ID = ?"), {to, from});
                kv::fills::RenameStoredFillId(g.log.tdb.db(), QStringLiteral("FG"), from, to, true);
                a.out = std::vector<std::pair<QString, QString>>{{from, to}};
            }
            return int(kv::IdOk);
        });
        if (!replaced)
            previousMaker = std::move(before);
        replaced = true;
    }
    int entry(const QString& text) const {
        for (int i = 0; i < b->count(CRockTypeBuilderDlg::IdRockType); ++i)
            if (b->stringAt(CRockTypeBuilderDlg::IdRockType, i) == text)
                return i;
        return -1;
    }
    std::vector<QStringList> rows() {
        return g.log.tdb->selectTexts(QStringLiteral(
            "SELECT r.MAJOR_ROCK_TYPE, g.FILL_ID FROM KV_LITH_MAJOR_ROCK_TYPE r, KV_GENERIC_CATEGORY g "
            "WHERE r.UWI = g.UWI AND r.TOP_DEPTH = g.TOP_DEPTH ORDER BY r.TOP_DEPTH"));
    }

    kvtest::LithFixture g{73};
    CDBDictionary* keep = nullptr;
    std::unique_ptr<CPaneView> p;
    CLithologyView* v = nullptr;
    CRockTypeBuilderDlg* b = nullptr;
    kv::DialogMaker previousMaker;
    bool replaced = false;
};

} // namespace

// The facies a builder shows is found by its fill id: a typed pick follows its
// fill through a rename of the id or the long name, never to another fill of
// the same long name; a stored bed shows its own fill.
TEST_F(BuilderTest, AFaciesPickFollowsItsFillByIdThroughARename) {
    FaciesCase c;
    ASSERT_TRUE(c.b);
    // A stored bed with the second of two "coral" fills shows that one.
    c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry("coral [c2]"));
    c.b->setItemText(CRockTypeBuilderDlg::IdTop, "1010");
    c.b->setItemText(CRockTypeBuilderDlg::IdBase, "1020");
    ASSERT_TRUE(c.b->OnSave());
    ASSERT_GE(c.b->SelectIntervalAtDepth(c.v->GetIntervalBuffer(), 1015, false), 0);
    EXPECT_EQ(c.b->SelectedRockEntry(), "coral [c2]");

    // A typed pick of c1, then c1 renamed to c3: the pick is c3, and Save stores it.
    c.b->ClearSelection();
    c.b->setItemText(CRockTypeBuilderDlg::IdTop, "1030");
    c.b->setItemText(CRockTypeBuilderDlg::IdBase, "1040");
    c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry("coral [c1]"));
    c.renameOnAddEditFill("c1", "c3");
    c.b->ApplyDisplayOption(13);
    EXPECT_EQ(c.b->SelectedRockEntry(), "coral [c3]");
    // Then its long name changed: the pick stays.
    c.renameOnAddEditFill("c3", "c3", "reef");
    c.b->ApplyDisplayOption(13);
    EXPECT_EQ(c.b->SelectedRockEntry(), "reef [c3]");
    ASSERT_TRUE(c.b->OnSave());
    EXPECT_EQ(c.rows(), (std::vector<QStringList>{{"c2", "c2"}, {"c3", "c3"}}));
}

// A click on a facies bed whose fill type is gone takes no hold of it: the
// builder does not keep that bed behind the fields of the bed shown before.
TEST_F(BuilderTest, AFaciesBedWhoseFillIsGoneIsNotHeld) {
    FaciesCase c;
    ASSERT_TRUE(c.b);
    for (const auto& [entry, top, base] :
         {std::tuple{"coral [c1]", "1030", "1040"}, std::tuple{"coral [c2]", "1010", "1020"}}) {
        c.b->ClearSelection();
        c.b->setItemText(CRockTypeBuilderDlg::IdTop, QLatin1String(top));
        c.b->setItemText(CRockTypeBuilderDlg::IdBase, QLatin1String(base));
        c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry(QLatin1String(entry)));
        ASSERT_TRUE(c.b->OnSave());
    }
    // The fill c1 deleted; the builder reads the fills again.
    c.g.exec(QStringLiteral("DELETE FROM KV_FACIES_FILL_TYPES WHERE FILL_ID = 'c1'"));
    c.renameOnAddEditFill(QStringLiteral("c2"), QStringLiteral("c2"));
    c.b->ApplyDisplayOption(13);
    ASSERT_GE(c.b->SelectIntervalAtDepth(c.v->GetIntervalBuffer(), 1015, false), 0);
    EXPECT_EQ(c.b->SelectIntervalAtDepth(c.v->GetIntervalBuffer(), 1035, false), -1);
    EXPECT_FALSE(c.b->HasHeldInterval());
    EXPECT_EQ(c.b->itemText(CRockTypeBuilderDlg::IdTop), QString());
}

// A facies bed's rock column holds its fill id after the first save, after a
// re-save and after its fill is renamed.
TEST_F(BuilderTest, AFaciesBedStoresOneFormOfItsRock) {
    FaciesCase c;
    ASSERT_TRUE(c.b);
    c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry("coral [c1]"));
    c.b->setItemText(CRockTypeBuilderDlg::IdTop, "1010");
    c.b->setItemText(CRockTypeBuilderDlg::IdBase, "1020");
    ASSERT_TRUE(c.b->OnSave());
    EXPECT_EQ(c.rows(), (std::vector<QStringList>{{"c1", "c1"}}));
    ASSERT_GE(c.b->SelectIntervalAtDepth(c.v->GetIntervalBuffer(), 1015, false), 0);
    c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry("coral [c2]"));
    ASSERT_TRUE(c.b->OnSave());
    EXPECT_EQ(c.rows(), (std::vector<QStringList>{{"c2", "c2"}}));
    ASSERT_EQ(kv::fills::RenameStoredFillId(c.g.log.tdb.db(), QStringLiteral("FG"), "c2", "c9", true), 1);
    EXPECT_EQ(c.rows(), (std::vector<QStringList>{{"c9", "c9"}}));
}

// A bed typed and not saved, then a click, a double-click or a right-click on
// another bed: the builder asks as a move does. Cancel keeps the typing (and
// the right-click opens no menu), No shows the clicked bed and stores
// nothing, Yes stores the typed bed first. Another well's bed and a
// colleague's (stored by plain SQL after the builder read) stay as they were.
TEST_F(BuilderTest, APickOfAnotherBedAsksAboutATypedBed) {
    f.tile(QStringLiteral("tuff rock"), kv::RGB(200, 0, 200))->m_strLongForm =
        QStringLiteral("Tuff");
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                          "VALUES ('W2', 'GEOLOGIST', 1035, 1040)"));
    enum Gesture { Click, DoubleClick, RightClick };
    auto beds = [&] {
        return f.log.tdb->selectTexts(
            QStringLiteral("SELECT i.UWI, i.TOP_DEPTH, i.BASE_DEPTH, r.MAJOR_ROCK_TYPE FROM "
                           "KV_LITH_INTERVAL i LEFT JOIN "
                           "KV_LITH_MAJOR_ROCK_TYPE r ON r.UWI = i.UWI AND r.TOP_DEPTH = "
                           "i.TOP_DEPTH ORDER BY i.UWI, i.TOP_DEPTH"));
    };
    for (const Gesture gesture : {Click, DoubleClick, RightClick})
        for (const int answer : {int(kv::IdCancel), int(kv::IdNo), int(kv::IdYes)}) {
            SCOPED_TRACE(int(gesture) * 10 + answer);
            CRockTypeBuilderDlg* b = open();
            ASSERT_TRUE(b);
            f.bed(1050, 1060, QStringLiteral("sh")); // a colleague's
            const auto before = beds();
            b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1035"));
            b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1040"));
            b->SelectRockType(QStringLiteral("rock:tuff"));
            f.ui->boxes.clear();
            f.ui->answers = {answer};
            docx::UpdateCursorDepth(f.log.doc.get(), f.y(1015));
            view->m_lastMenu.clear();
            if (gesture == Click)
                view->OnLayerClick(kLeft, 50, f.y(1015));
            else if (gesture == DoubleClick)
                view->OnLayerDoubleClick(kLeft, 50, f.y(1015));
            else
                EXPECT_TRUE(view->ShowContextMenu(0, 50, f.y(1015)));
            ASSERT_GE(f.ui->boxes.size(), 1u);
            EXPECT_EQ(f.ui->boxes[0].text,
                      QStringLiteral("The bed 1035.00 – 1040.00 (tuff) you typed is not "
                                     "saved.\n\nSave it before the "
                                     "Rock Type Builder shows the bed 1010.00 – 1020.00?"));
            if (answer == kv::IdCancel) {
                EXPECT_EQ(beds(), before);
                EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop), QStringLiteral("1035"));
                EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)),
                          QStringLiteral("tuff"));
                EXPECT_FALSE(b->HasHeldInterval());
                EXPECT_TRUE(view->m_lastMenu.empty());
                f.ui->answers = {int(kv::IdNo)};
            } else {
                EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange),
                          QStringLiteral("1010.00 to 1020.00"));
                EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)),
                          QStringLiteral("ss"));
                auto expected = before;
                if (answer == kv::IdYes)
                    expected.insert(expected.begin() + 1,
                                    QStringList{"W1", "1035", "1040", "tuff"});
                std::vector<QStringList> now = beds();
                for (QStringList& r : now)
                    for (int i : {1, 2})
                        r[i] = QString::number(r[i].toDouble());
                for (QStringList& r : expected)
                    for (int i : {1, 2})
                        r[i] = QString::number(r[i].toDouble());
                EXPECT_EQ(now, expected);
                EXPECT_FALSE(b->HasUnsavedEntry());
                if (answer == kv::IdYes)
                    f.log.doc->m_pUndoRedo->Undo();
            }
            f.log.doc->CloseModelessDialog();
            f.exec(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1050"));
            f.exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1050"));
            f.log.doc->RefreshData(-1);
        }
}

// At a screen accuracy of 1 m a click 0.1 m below a bed's base lies outside
// it: it holds no bed, so the bed typed next is added without a RESIZE
// question. Told No to RESIZE, the builder says that nothing was stored.
TEST_F(BuilderTest, AClickJustBelowABedHoldsNoneAndNoToResizeSaysSo) {
    f.bed(1020, 1025, QStringLiteral("sh"));
    f.log.doc->m_accuracyStep = 1.0;
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    f.log.doc->CloseModelessDialog();
    // A double-click just below the base opens the builder there.
    const int below = f.y(1025) + 1; // 1025.1 m
    docx::UpdateCursorDepth(f.log.doc.get(), below);
    ASSERT_DOUBLE_EQ(docx::CursorDepth(f.log.doc.get()), 1025.0);
    view->OnLayerDoubleClick(kLeft, 50, below);
    b = dynamic_cast<CRockTypeBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->HasHeldInterval());
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop), QStringLiteral("1025.00"));
    // A click there holds none either; one just above the base holds the bed.
    view->OnLayerClick(kLeft, 50, f.y(1024.6));
    EXPECT_TRUE(b->HasHeldInterval());
    view->OnLayerClick(kLeft, 50, below);
    EXPECT_FALSE(b->HasHeldInterval());
    b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1025"));
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1030"));
    b->SelectRockType(QStringLiteral("rock:ss"));
    f.ui->boxes.clear();
    f.ui->answers = {int(kv::IdYes)};
    ASSERT_TRUE(b->OnSave());
    for (const kvtest::ShownBox& box : f.ui->boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("RESIZE"))) << box.text.toStdString();
    EXPECT_EQ(intervals(), spans({{1020, 1025}, {1025, 1030}}));

    // No (and Cancel) to RESIZE: nothing stored, and the status bar says so.
    for (const int answer : {int(kv::IdNo), int(kv::IdCancel)}) {
        ASSERT_GE(b->PickIntervalAtDepth(view->GetIntervalBuffer(), 1022), 0);
        const auto before = dump();
        b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1024"));
        f.ui->statusTexts.clear();
        f.ui->answers = {answer};
        EXPECT_FALSE(b->OnSave());
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(f.ui->statusTexts, std::vector<QString>{QStringLiteral(
                                         "Nothing was saved: the bed 1020.00 – 1025.00 keeps its "
                                         "depths. What you typed is kept.")});
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdBase), QStringLiteral("1024"));
        f.ui->answers = {int(kv::IdNo)};
        b->OnClearFields();
    }
    // A bed updated stays shown; with its depths emptied Save says there is
    // no bed to save, not "Enter a number.".
    ASSERT_GE(b->PickIntervalAtDepth(view->GetIntervalBuffer(), 1022), 0);
    b->SelectRockType(QStringLiteral("rock:sh"));
    ASSERT_TRUE(b->OnSave());
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1020);
    b->setItemText(CRockTypeBuilderDlg::IdTop, QString());
    b->SelectRockType(QStringLiteral("rock:ss"));
    f.ui->statusTexts.clear();
    EXPECT_FALSE(b->OnSave());
    EXPECT_EQ(f.ui->statusTexts,
              std::vector<QString>{QStringLiteral(
                  "No bed to save: enter its top and base depths, or drag over it on the log.")});
}

// The facies list shows each fill's sample, the rock list each rock's
// symbol; Add / Edit Fill opens the Fill Type Builder on the chosen facies.
TEST_F(BuilderTest, ListsShowPicturesAndAddEditFillOpensOnTheChosenFacies) {
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    auto* rocks = dynamic_cast<CBmpChoiceCbx*>(b->item(CRockTypeBuilderDlg::IdRockType));
    ASSERT_TRUE(rocks);
    auto colourShown = [](QWidget* box, QColor colour) {
        const QImage img = box->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QColor(img.pixel(x, y)) == colour)
                    return true;
        return false;
    };
    b->resize(b->width(), b->height());
    rocks->resize(200, 40);
    EXPECT_TRUE(colourShown(rocks, QColor(230, 200, 0))) << "the sandstone's symbol";
    f.log.doc->CloseModelessDialog();

    FaciesCase c;
    ASSERT_TRUE(c.b);
    auto* fills = dynamic_cast<CBmpChoiceCbx*>(c.b->item(CRockTypeBuilderDlg::IdRockType));
    ASSERT_TRUE(fills);
    fills->resize(200, 40);
    c.b->setCurSel(CRockTypeBuilderDlg::IdRockType, c.entry("coral [c2]"));
    EXPECT_TRUE(colourShown(fills, QColor(0, 200, 0))) << "the second coral's sample";
    std::optional<kv::fills::FillTypeBuilderArgs> seen;
    const kv::DialogMaker kept =
        kv::RegisterDialogMaker(kv::dialogs::kFillTypeBuilder, [&](kv::DialogArgs& a) {
            if (const auto* in = std::any_cast<kv::fills::FillTypeBuilderArgs>(&a.in))
                seen = *in;
            return int(kv::IdOk);
        });
    c.b->clickButton(CRockTypeBuilderDlg::IdAddEditFill);
    kv::RegisterDialogMaker(kv::dialogs::kFillTypeBuilder, kept);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->type, QStringLiteral("Facies"));
    EXPECT_EQ(seen->fillId, QStringLiteral("c2"));
    EXPECT_EQ(seen->longName, QStringLiteral("coral"));
}

// On a well the login may only read, what is typed cannot be saved: a click
// on another bed asks whether to let it go (No keeps it), never to save it.
TEST_F(BuilderTest, AReadOnlyBuilderAsksBeforeAPickLetsTypingGo) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    kv::SetLogReadOnly(f.log.doc.get(),
                       QStringLiteral("You may read the well W1 but not change it."), QString(),
                       false);
    b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1035"));
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1040"));
    const auto before = dump();
    for (const int answer : {int(kv::IdNo), int(kv::IdYes)}) {
        f.ui->boxes.clear();
        f.ui->answers = {answer};
        view->OnLayerClick(kLeft, 50, f.y(1015));
        ASSERT_EQ(f.ui->boxes.size(), 1u);
        EXPECT_EQ(
            f.ui->boxes[0].text,
            QStringLiteral(
                "What you typed in the Rock Type Builder cannot be saved (its last line says why)."
                "\n\nLet it go, so that the Rock Type Builder shows the bed 1010.00 – 1020.00?"));
        EXPECT_EQ(b->HasHeldInterval(), answer == kv::IdYes);
        EXPECT_DOUBLE_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(),
                         answer == kv::IdYes ? 1010 : 1035);
    }
    EXPECT_EQ(dump(), before);
    kv::SetLogReadOnly(f.log.doc.get(), QString(), QString(), false);
}

// ---- what another program stored, and what the builder leaves alone ------------------------------

namespace {

// Every table of the schema's registry the database holds, each row as text, sorted.
std::map<QString, std::vector<QStringList>> everyTable(kvtest::TestDatabase& tdb) {
    static QStringList names;
    if (names.isEmpty())
        for (const CTableClassEntry& e : AllTableClasses())
            if (const QString n = e.create(&tdb.db())->DescribeTable().name; !names.contains(n, Qt::CaseInsensitive))
                names << n;
    std::map<QString, std::vector<QStringList>> out;
    for (const QString& n : names) {
        try {
            auto rows = tdb->selectTexts(QStringLiteral("SELECT * FROM %1").arg(n));
            std::sort(rows.begin(), rows.end());
            out[n] = std::move(rows);
        } catch (const kv::DbError&) {
            // a table of the registry this database was not given
        }
    }
    return out;
}

QString longText(const char* tag, int length) {
    QString s;
    for (int i = 0; s.size() < length; ++i)
        s += QStringLiteral("%1-%2|").arg(QLatin1String(tag)).arg(i, 4, 10, QLatin1Char('0'));
    return s.left(length);
}

} // namespace

// Beds written by another program: a Sample Quality no list holds ("Good",
// "R", 450 characters), a no-data description of 400, a base contact the
// dictionary lacks, rows of another well and a colleague's. Picked and saved
// untouched, nothing of any table changes; each value is shown as stored.
// Resized, only the depths change.
TEST_F(BuilderTest, AnUntouchedSaveStoresNothingAndAResizeOnlyTheDepths) {
    kvtest::TestRole ben(f.log.tdb, QStringLiteral("ben"), kvtest::TestRole::Kind::Member);
    ben.grantWell(QStringLiteral("W1"));
    const QString quality450 = longText("SQ", 450), noData400 = longText("ND", 400);
    f.bed(1010, 1020, QStringLiteral("ss"), {}, QStringLiteral("wavy-foreign"), {}, QStringLiteral("Good"));
    f.bed(1020, 1030, QStringLiteral("ss"), {}, {}, QStringLiteral("y"), QStringLiteral("R"));
    f.interval(1030, 1040, noData400, quality450);
    f.bed(1040, 1050, QStringLiteral("sh"), QStringLiteral("gy"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR) VALUES ('W1', 'GEOLOGIST', 1040, 1050, "
                          "'sh', 'whole bed', 1040, 1050, 'gy')"));
    f.bed(1010, 1020, QStringLiteral("ls"), {}, {}, {}, QStringLiteral("Good"), QStringLiteral("OTHERLOG"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_QUAL) "
                          "VALUES ('W2', 'GEOLOGIST', 1010, 1020, 'R')"));
    ben.db().execute(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                                    "NO_DATA_DESC) VALUES ('W1', 'GEOLOGIST', 1060, 1070, 'Lost Core')"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    f.log.doc->RefreshData(-1);
    struct Shown {
        double depth;
        QString quality, noData, contact;
    };
    const Shown beds[] = {{1015, "Good", "", "wavy-foreign"},
                          {1025, "R", "y", ""},
                          {1035, quality450, noData400, ""},
                          {1045, "", "", ""},
                          {1065, "", "Lost Core", ""}};
    auto row = [&](double top) {
        return f.log.tdb->selectTexts(QStringLiteral("SELECT LENGTH(NO_DATA_DESC), LENGTH(SAMPLE_QUAL), "
                                                     "SUBSTR(NO_DATA_DESC, 390, 11), SAMPLE_QUAL FROM "
                                                     "KV_LITH_INTERVAL WHERE UWI = 'W1' AND LITH_LOG_ID = "
                                                     "'GEOLOGIST' AND TOP_DEPTH = ?"),
                                      {top});
    };
    const auto stored1030 = row(1030);
    ASSERT_EQ(stored1030.size(), 1u);
    EXPECT_EQ(stored1030[0][0], QStringLiteral("400"));
    EXPECT_EQ(stored1030[0][1], QStringLiteral("450"));
    const auto before = everyTable(f.log.tdb);
    for (const Shown& s : beds) {
        SCOPED_TRACE(s.depth);
        ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), s.depth, false), 0);
        // What the builder read it shows whole (the fetch of a long text is the platform's).
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdQuality), b->m_pHeld->m_strSampleQual);
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdNoData), b->m_pHeld->m_strNoDataDesc);
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdQuality).isEmpty(), s.quality.isEmpty());
        EXPECT_TRUE(s.quality.startsWith(b->itemText(CRockTypeBuilderDlg::IdQuality)));
        EXPECT_TRUE(s.noData.startsWith(b->itemText(CRockTypeBuilderDlg::IdNoData)));
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdContact), s.contact);
        f.ui->boxes.clear();
        EXPECT_TRUE(b->OnSave());
        EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
        EXPECT_FALSE(b->HasUnsavedEntry());
        EXPECT_TRUE(everyTable(f.log.tdb) == before);
        // Still shown: the depths stay in their fields.
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), std::floor(s.depth / 10) * 10);
    }
    EXPECT_FALSE(f.log.doc->m_pUndoRedo->CanUndo());
    EXPECT_EQ(row(1030), stored1030); // whole, whatever a fetch of it gives

    // Resized: only the depths move; quality, description and contact stay as stored.
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1035, false), 0);
    b->setItemText(CRockTypeBuilderDlg::IdBase, QStringLiteral("1039"));
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(b->OnSave());
    ASSERT_EQ(row(1030).size(), 1u);
    EXPECT_EQ(row(1030), stored1030);
    EXPECT_EQ(row(1030)[0][0], QStringLiteral("400"));
    ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
    b->setItemText(CRockTypeBuilderDlg::IdTop, QStringLiteral("1011"));
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(b->OnSave());
    EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral("SELECT i.SAMPLE_QUAL, r.MAJOR_ROCK_TYPE, r.BASE_BEDDING_CONTACT "
                                                    "FROM KV_LITH_INTERVAL i JOIN KV_LITH_MAJOR_ROCK_TYPE r ON "
                                                    "r.UWI = i.UWI AND r.LITH_LOG_ID = i.LITH_LOG_ID AND "
                                                    "r.TOP_DEPTH = i.TOP_DEPTH WHERE i.UWI = 'W1' AND "
                                                    "i.LITH_LOG_ID = 'GEOLOGIST' AND i.TOP_DEPTH = 1011")),
              (std::vector<QStringList>{{"Good", "ss", "wavy-foreign"}}));
    // The other well's, the other log's and the colleague's rows are as they were.
    auto others = [](std::map<QString, std::vector<QStringList>> all) {
        std::vector<QStringList> out;
        for (const QStringList& r : all[QStringLiteral("KV_LITH_INTERVAL")])
            if (r.join('|').contains(QLatin1String("W2")) || r.join('|').contains(QLatin1String("OTHERLOG")) ||
                r.join('|').contains(QLatin1String("Lost Core")))
                out.push_back(r);
        return out;
    };
    EXPECT_EQ(others(everyTable(f.log.tdb)), others(before));
}

// Another program gave the bed Sample Quality "R" and No Data Description
// "y". Changing only its rock (from the list or the Toolbox) writes the rock;
// both stay as stored and shown.
TEST_F(BuilderTest, ChangingOnlyTheRockKeepsWhatElseTheBedStores) {
    f.tile(QStringLiteral("ls rock"), kv::RGB(0, 0, 230))->m_strLongForm = QStringLiteral("Limestone");
    for (const bool fromList : {true, false}) {
        SCOPED_TRACE(fromList);
        for (const char* t : {"KV_LITH_ROCK_COLOR", "KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERVAL"})
            f.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        f.bed(1000, 1005, QStringLiteral("ss"));
        f.exec(QStringLiteral("UPDATE KV_LITH_INTERVAL SET SAMPLE_QUAL = 'R', NO_DATA_DESC = 'y' WHERE TOP_DEPTH = 1000"));
        CRockTypeBuilderDlg* b = open();
        ASSERT_TRUE(b);
        f.log.doc->RefreshData(-1);
        ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1002, false), 0);
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdNoData), QStringLiteral("y"));
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdQuality), QStringLiteral("R"));
        if (fromList) {
            int ls = -1;
            for (int i = 0; i < b->count(CRockTypeBuilderDlg::IdRockType); ++i)
                if (kv::ChoiceCode(b->stringAt(CRockTypeBuilderDlg::IdRockType, i)) == QLatin1String("ls"))
                    ls = i;
            ASSERT_GE(ls, 0);
            b->setCurSel(CRockTypeBuilderDlg::IdRockType, ls);
            b->sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
        } else {
            b->SelectRockType(QStringLiteral("rock:ls"));
        }
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdNoData), QStringLiteral("y"));
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdQuality), QStringLiteral("R"));
        f.ui->boxes.clear();
        ASSERT_TRUE(b->OnSave());
        EXPECT_EQ(f.log.tdb->selectTexts(QStringLiteral(
                      "SELECT i.SAMPLE_QUAL, i.NO_DATA_DESC, r.MAJOR_ROCK_TYPE FROM KV_LITH_INTERVAL i JOIN "
                      "KV_LITH_MAJOR_ROCK_TYPE r ON r.UWI = i.UWI AND r.TOP_DEPTH = i.TOP_DEPTH")),
                  (std::vector<QStringList>{{"R", "y", "ls"}}));
        f.log.doc->CloseModelessDialog();
    }
}

// Typing in the no-data description is asked about at every way out (Exit,
// closing the log, a click on another bed): on a held bed, after a Save, and
// with no depths at all (Clear Fields). Cancel keeps it; dropped, nothing is stored.
TEST_F(BuilderTest, EveryWayOutAsksAboutTypingInTheNoDataDescription) {
    f.interval(1010, 1020, QStringLiteral("No Sample"));
    f.bed(1030, 1040, QStringLiteral("ss"));
    const QString typed = longText("TY", 300);
    enum Where { Held, AfterSave, NoDepths };
    enum Way { Exit, CloseLog, Click };
    for (const Where where : {Held, AfterSave, NoDepths})
        for (const Way way : {Exit, CloseLog, Click}) {
            SCOPED_TRACE(int(where) * 10 + int(way));
            CRockTypeBuilderDlg* b = open();
            ASSERT_TRUE(b);
            ASSERT_GE(b->SelectIntervalAtDepth(view->GetIntervalBuffer(), 1015, false), 0);
            if (where == AfterSave) {
                b->setItemText(CRockTypeBuilderDlg::IdNoData, QStringLiteral("Lost Core %1").arg(int(way)));
                ASSERT_TRUE(b->OnSave());
                EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1010);
            } else if (where == NoDepths) {
                b->clickButton(CRockTypeBuilderDlg::IdClearFields);
            }
            auto* box = qobject_cast<QComboBox*>(b->item(CRockTypeBuilderDlg::IdNoData));
            ASSERT_TRUE(box && box->lineEdit());
            box->lineEdit()->end(false);
            QTest::keyClicks(box->lineEdit(), typed);
            ASSERT_TRUE(b->itemText(CRockTypeBuilderDlg::IdNoData).endsWith(typed));
            const QString inField = b->itemText(CRockTypeBuilderDlg::IdNoData);
            const auto stored = dump();
            auto leave = [&] {
                if (way == Exit)
                    b->clickButton(kv::IdCancel);
                else if (way == CloseLog)
                    f.log.doc->CloseModelessDialog();
                else
                    view->OnLayerClick(kLeft, 50, f.y(1035));
                QCoreApplication::processEvents();
            };
            // Kept: Cancel (without depths "Drop it?" No). The program's own
            // close of the log offers no Cancel: it is asked only once, below.
            if (way != CloseLog) {
                f.ui->boxes.clear();
                f.ui->answers = {where == NoDepths ? kv::IdNo : kv::IdCancel};
                leave();
                ASSERT_EQ(f.ui->boxes.size(), 1u);
                if (where == NoDepths)
                    EXPECT_TRUE(f.ui->boxes[0].text.startsWith(
                        QStringLiteral("What you typed in the Rock Type Builder (No Data Description \"")))
                        << f.ui->boxes[0].text.toStdString();
                else
                    EXPECT_TRUE(f.ui->boxes[0].text.startsWith(QStringLiteral("The bed 1010.00 – 1020.00 (")))
                        << f.ui->boxes[0].text.toStdString();
                ASSERT_EQ(f.log.doc->m_pModelessDialog.data(), b);
                EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdNoData), inField);
            }
            // Dropped: nothing is stored.
            f.ui->boxes.clear();
            f.ui->answers = {where == NoDepths ? kv::IdYes : kv::IdNo};
            leave();
            EXPECT_EQ(f.ui->boxes.size(), 1u);
            EXPECT_EQ(dump(), stored);
            f.log.doc->CloseModelessDialog();
            EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
        }
}

// A colleague (a login of his own) changes the bed the builder holds, or
// deletes it. When the log reads it (the program comes to the front) an
// untouched builder shows the bed as stored now; with typing it keeps the
// typing, and Save asks, naming a shale with its colour once.
TEST_F(BuilderTest, AColleaguesChangeIsShownWhenTheLogReadsIt) {
    kvtest::TestRole ben(f.log.tdb, QStringLiteral("ben"), kvtest::TestRole::Kind::Member);
    ben.grantWell(QStringLiteral("W1"));
    f.tile(QStringLiteral("mrl rock"), kv::RGB(0, 0, 230))->m_strLongForm = QStringLiteral("Marl");
    f.tile(QStringLiteral("sh gy rock"), kv::RGB(90, 90, 90))->m_strLongForm = QStringLiteral("Shale grey");
    f.bed(1010, 1015, QStringLiteral("ls"));
    f.bed(1020, 1025, QStringLiteral("sltst"));
    CRockTypeBuilderDlg* b = open();
    ASSERT_TRUE(b);
    f.log.doc->RefreshData(-1);
    CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
    ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1012, false), 0);
    // Untouched: the builder follows the log's read.
    ben.db().execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = 'mrl' WHERE TOP_DEPTH = 1010"));
    f.log.doc->RefreshData(-1);
    EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)), QStringLiteral("mrl"));
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdRange), QStringLiteral("1010.00 to 1015.00"));
    EXPECT_FALSE(b->HasUnsavedEntry());
    // Typed: the typing stays; Save asks, naming his shale once.
    b->SelectRockType(QStringLiteral("rock:ss"));
    ben.db().execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = 'sh', ROCK_MODIFIER = 'gy' "
                                    "WHERE TOP_DEPTH = 1010"));
    ben.db().execute(QStringLiteral("INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                                    "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR) VALUES "
                                    "('W1', 'GEOLOGIST', 1010, 1015, 'sh', 'whole bed', 1010, 1015, 'gy')"));
    f.log.doc->RefreshData(-1);
    EXPECT_EQ(EntryShortForm(b->itemText(CRockTypeBuilderDlg::IdRockType)), QStringLiteral("ss"));
    f.ui->boxes.clear();
    f.ui->answers = {kv::IdNo};
    EXPECT_FALSE(b->OnSave());
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes[0].text.contains(QStringLiteral("Stored now:\tsh gy\n"))) << f.ui->boxes[0].text.toStdString();
    // His delete of a bed this user types on is named as a delete.
    ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1022, false), 0);
    b->SelectRockType(QStringLiteral("rock:ss"));
    ben.db().execute(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1020"));
    ben.db().execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1020"));
    f.ui->boxes.clear();
    EXPECT_FALSE(b->OnSave());
    bool told = false;
    for (const kvtest::ShownBox& x : f.ui->boxes)
        told = told || x.text == QStringLiteral("The bed 1020.00 – 1025.00 was deleted by another user. The "
                                                "lithology is read again.");
    EXPECT_TRUE(told) << (f.ui->boxes.empty() ? std::string() : f.ui->boxes.back().text.toStdString());
    // Untouched over a bed he deletes: the fields empty, the builder stays.
    f.bed(1030, 1035, QStringLiteral("ss"));
    f.log.doc->RefreshData(-1);
    ASSERT_GE(b->SelectIntervalAtDepth(buffer, 1032, false), 0);
    ben.db().execute(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1030"));
    ben.db().execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1030"));
    f.log.doc->RefreshData(-1);
    EXPECT_FALSE(b->HasHeldInterval());
    EXPECT_TRUE(b->itemText(CRockTypeBuilderDlg::IdTop).isEmpty());
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
}
