// Tools on a log act on the row they show, found by its key at each use:
// a colleague on a second login enters rows above it and changes the row
// itself, the log reads again and paints, then the tool's drag (press, moves
// with a paint after each, release), Save and Delete change that row or ask,
// and leave every other row as it was.
#include "context_menu_fixture.h"

#include "annotations/db_dictionary.h"
#include "app/colleague_changes.h"
#include "app/kelvane_app.h"
#include "app/log_windows.h"
#include "app/reloads_settled.h"
#include "data/casing_buffer.h"
#include "data/dictionary_buffers.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "forms/bit_record_sheet.h"
#include "forms/casing_dlgs.h"
#include "forms/generic3_button_dlg.h"
#include "forms/record_protocol.h"
#include "layers/core/core_interval_test_dlg.h"
#include "layers/core/core_point_test_dlg.h"
#include "layers/core/rido_stark_dlg.h"
#include "layers/drilling/bit_record_view.h"
#include "layers/drilling/casing_view.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/fills/pct_lith_builder.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/oilshow/oil_show_builder.h"
#include "layers/texture/builders.h"
#include "layers/welldata/dir_survey_dlg.h"
#include "layers/welldata/formation_view.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/doc_access.h"
#include "logview/layer_factory.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "platform/sql_text.h"
#include "support/test_role.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace {

// A window that shows one stored row in its fields, with Save and Delete:
// the layer kind whose double click opens it, where a click takes the row
// (entered from 1014 to 1018), its rows ({layer}: the layer's ID), how a row
// is entered ({id}; top and base bound), a colleague's change of a row
// outside its key (none: every column is its key), the fields typed before
// Save (its "Save" button) and what the row then holds ("Delete" or "Del"
// deletes it).
struct RowToolCase {
    int kind;
    double at;
    const char* rows;
    const char* add;
    const char* change;
    std::vector<std::pair<int, const char*>> typed;
    QStringList saved;
};

const RowToolCase kRowTools[] = {
    {75, 1016, "SELECT DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP FROM KV_RIDO_STARK WHERE UWI = 'W1'",
     "INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES ('W1', '{id}', ?, ?, 'd')",
     "UPDATE KV_RIDO_STARK SET DSCRIP = 'theirs' WHERE UWI = 'W1' AND DS_ID = '1'",
     {{CRidoStarkDlg::IdTop, "1013"}, {CRidoStarkDlg::IdBase, "1019"}},
     {"1", "1013", "1019", "d"}},
    {74, 1016, "SELECT TEST_ID, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_TEST WHERE UWI = 'W1' AND TEST_TYPE = '{layer}'",
     "INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TOP_DEPTH, BASE_DEPTH, TEST_TYPE, SINGLE_POINT) VALUES ('W1', {id}, ?, ?, "
     "'{layer}', 'n')",
     nullptr, {{CCoreIntervalTestDlg::IdTop, "1013"}, {CCoreIntervalTestDlg::IdBase, "1019"}},
     {"1", "1013", "1019"}},
    {76, 1014, "SELECT TEST_ID, TOP_DEPTH FROM KV_CORE_TEST WHERE UWI = 'W1' AND TEST_TYPE = '{layer}'",
     "INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TOP_DEPTH, BASE_DEPTH, TEST_TYPE, SINGLE_POINT) VALUES ('W1', {id}, ?, "
     "?, '{layer}', 'y')",
     nullptr, {{CCorePointTestDlg::IdDepth, "1015"}},
     {"1", "1015"}},
    {23, 1014, "SELECT ID, SAMPLE_TOP_MD, LOG_TOP_MD, EVALUATION, CONCLUSION FROM KV_FORMATION WHERE UWI = 'W1'",
     "INSERT INTO KV_FORMATION (UWI, ID, SAMPLE_TOP_MD, LOG_TOP_MD, FORMATION, EVALUATION, CONCLUSION, DISPLAY_TYPE) "
     "VALUES ('W1', {id}, ?, ?, 'F', 'e', 'c', 1)",
     "UPDATE KV_FORMATION SET CONCLUSION = 'theirs' WHERE UWI = 'W1' AND ID = 1",
     {{CFormationDlg::IdEvaluation, "mine"}},
     {"1", "1014", "1018", "mine", "theirs"}},
    {67, 1016, "SELECT POSX, TOP_DEPTH, BASE_DEPTH FROM KV_VISUAL_RANGE WHERE UWI = 'W1'",
     "INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, DIR_TYPE, POSX) VALUES ('W1', 'V1', ?, ?, 0, "
     "{id})",
     nullptr, {{CVisualRangeDlg::IdTop, "1013"}, {CVisualRangeDlg::IdBase, "1019"}}, {"1", "1013", "1019"}},
    {65, 1016, "SELECT ID, LANDED_DEPTH FROM KV_WELL_CASING_STRING WHERE UWI = 'W1'",
     "INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) VALUES ('W1', {id}, 'Casing', "
     "? / 100, ?)",
     nullptr, {{CCasingDlg::IdLanded, "1019"}},
     {"1", "1019"}},
    {24, 1014,
     "SELECT DEVIATION_AZIMUTH, MEASURED_DEPTH, DEVIATION_ANGLE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = 'W1'",
     "INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
     "DEVIATION_AZIMUTH) VALUES ('W1', '1', ?, ?, 1, {id})",
     nullptr, {{CDirSurveyPointDlg::IdAngle, "12"}},
     {"1", "1014", "12"}},
    {8, 1014, "SELECT BIT_NO, DEPTH_IN, DEPTH_OUT FROM KV_BIT_RECORD WHERE UWI = 'W1'",
     "INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '{id}', ?, ?)", nullptr,
     {{CDBPropPageBitRecords::IdDepthOut, "1019"}}, {"1", "1014", "1019"}},
};


// A lithology bed ({v}: its rock), and a colleague's change of the rock.
const std::vector<const char*> kLithBed{
    "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', ?, ?)",
    "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
    "MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, ?, {v}, 'whole bed', 100, 1)"};
const char* const kLithChange = "UPDATE KV_LITH_MAJOR_ROCK_TYPE SET MAJOR_ROCK_TYPE = {v} WHERE TOP_DEPTH = 1014";

// A bed builder: the layer kind whose double click opens it on the bed there,
// the table its Save writes for the bed, what is typed before Save (a pick
// other than the one shown), whether the layer drags the bed's base (Ctrl and
// the left button), and whether the builder lets the bed go after each write
// (a click takes it up again) and its Del takes the whole bed, not its row.
// A builder of samples of its own enters them ({v}; top and base bound) and
// names them in its question in place of lithology beds; the values are the
// shown bed's, the colleague's beds' and the colleague's three changes.
struct BedToolCase {
    int kind;
    const char* table;
    std::function<void(QWidget*)> type;
    bool dragsBed = false;
    bool wholeBed = false;
    std::vector<const char*> add = kLithBed;
    const char* change = kLithChange;
    std::array<const char*, 5> values{"'ss'", "'sh'", "'ls'", "'dol'", "'ls'"};
    const char* asked = "Another user has changed the bed 1014.00 – ";
    const char* top = "TOP_DEPTH"; // the column of a bed's top
};

// The entry of a list after the one shown (the first when none is).
void PickAnother(QComboBox* box) {
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 1);
    box->setCurrentIndex(box->currentIndex() + 1 < box->count() ? box->currentIndex() + 1 : 1);
    emit box->activated(box->currentIndex());
}

template <class Builder> std::function<void(QWidget*)> Typing(std::function<void(Builder&)> f) {
    return [f](QWidget* w) {
        auto* b = dynamic_cast<Builder*>(w);
        ASSERT_NE(b, nullptr) << kvtest::ClassName(*w).toStdString();
        f(*b);
    };
}

const BedToolCase kBedTools[] = {
    {12, "KV_LITH_MAJOR_ROCK_TYPE", Typing<CRockTypeBuilderDlg>([](CRockTypeBuilderDlg& b) {
         int pick = -1;
         for (int i = 0; i < b.count(CRockTypeBuilderDlg::IdRockType) && pick < 0; ++i) {
             const QString e = b.stringAt(CRockTypeBuilderDlg::IdRockType, i);
             if (!e.startsWith("ss") && !e.startsWith("ls"))
                 pick = i;
         }
         ASSERT_GE(pick, 0);
         b.setCurSel(CRockTypeBuilderDlg::IdRockType, pick);
         b.sendCommand(CRockTypeBuilderDlg::IdRockType, kv::Notify::SelChange);
     }),
     true, true},
    {13, "KV_LITH_GRAIN_SIZE", Typing<CGrainSizeBuilderDlg>([](CGrainSizeBuilderDlg& b) { PickAnother(b.m_pSizeFrom); })},
    {39, "KV_LITH_CARB_TEXTURE",
     Typing<CCarbonateTextureBuilderDlg>([](CCarbonateTextureBuilderDlg& b) { PickAnother(b.m_pSizeFrom); })},
    {14, "KV_LITH_CATEGORY_SUBINTERVAL_1",
     Typing<CPorosityBuilderDlg>([](CPorosityBuilderDlg& b) { kvtest::TypeInto(b.m_pEntireGrade, "3"); })},
    {16, "KV_LITH_CATEGORY_SUBINTERVAL_1",
     Typing<CFrameworkBuilderDlg>([](CFrameworkBuilderDlg& b) { PickAnother(b.m_pEntirePercent); })},
    {18, "KV_LITH_CATEGORY_SUBINTERVAL_2",
     Typing<CRoundingBuilderDlg>([](CRoundingBuilderDlg& b) { PickAnother(b.m_pEntireFrom); })},
    {19, "KV_LITH_CATEGORY_SUBINTERVAL_2",
     Typing<CSortingBuilderDlg>([](CSortingBuilderDlg& b) { PickAnother(b.m_pEntireFrom); })},
    {17, "KV_LITH_OIL_SHOW",
     Typing<COilShowBuilderDlg>([](COilShowBuilderDlg& b) { PickAnother(b.m_cbEntireStain); })},
    {27, "KV_GEOLOGY_DESC_TEXT", Typing<CPctLithBuilderDlg>([](CPctLithBuilderDlg& b) {
         using D = CPctLithBuilderDlg;
         int line = -1;
         for (int k = 0; k < b.count(D::IdList); ++k)
             if (b.stringAt(D::IdList, k).startsWith("Sandstone "))
                 line = k;
         ASSERT_GE(line, 0);
         b.setCurSel(D::IdList, line);
         b.sendCommand(D::IdList, kv::Notify::SelChange);
         b.setItemText(D::IdPercent, "30");
         ASSERT_TRUE(b.clickButton(D::IdUpdate));
     }),
     false, false,
     {"INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, PL_ROCK_TYPE) VALUES "
      "('W1', ?, ?, 'Sandstone', {v}, 'ss')"},
     "UPDATE KV_GEOLOGY_DESC_TEXT SET ROCK_PCT = {v} WHERE TOP_DEPTH = 1014", {"60", "70", "50", "40", "50"},
     "Another user has changed the sample 1014.00 to "},
    {25, "KV_DET_LITHOLOGY", Typing<CDetRockTypeBuilderDlg>([](CDetRockTypeBuilderDlg& b) {
         PickAnother(qobject_cast<QComboBox*>(b.item(CDetRockTypeBuilderDlg::IdStackingSeq)));
     }),
     false, false,
     {"INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, MD_4, TVD_4, "
      "MAJOR_ROCK_TYPE, SEQ_NO) VALUES ('W1', 'DETLITH', ?, 0, ?, 100, ?, 0, ?, 100, {v}, 1)"},
     "UPDATE KV_DET_LITHOLOGY SET MAJOR_ROCK_TYPE = {v} WHERE MD_1 = 1014", {"'ss'", "'sh'", "'ls'", "'dol'", "'ls'"},
     "Another user has changed the bed 1014.00 – ", "MD_1"},
};

class ToolRows : public kvtest::ContextMenus {
protected:
    QPoint At(int track, double depth) const { return QPoint(Pane(track)->width() / 2, doc_->DepthToPixel(depth)); }
    // What colleagues stored read as the program reads it while the user
    // works (a key on the log once the interval is over), then a paint of
    // every track.
    void ReadAgain() {
        app_->ColleagueChanges()->SetInterval(0);
        QTest::keyClick(Pane(0), Qt::Key_Shift);
        ASSERT_TRUE(kvtest::ReloadsSettled());
        Settle();
        for (int i = 0; i < trackCount_; ++i)
            if (CPaneView* p = Pane(i))
                p->repaint();
    }
    // A drag as a user makes it: the press, moves each followed by a paint
    // of the pane (as the desktop paints while the mouse moves), the release.
    // `pressed` runs between the press and the first move.
    void Drag(int track, QPoint from, QPoint to, int steps = 6, Qt::KeyboardModifiers keys = Qt::NoModifier,
              const std::function<void()>& pressed = {}) {
        CPaneView* pane = Pane(track);
        ASSERT_NE(pane, nullptr);
        QTest::mousePress(pane, Qt::LeftButton, keys, from);
        if (pressed)
            pressed();
        for (int k = 1; k <= steps; ++k) {
            const QPoint at = from + (to - from) * k / steps;
            QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(pane, &move);
            pane->repaint();
        }
        QTest::mouseRelease(pane, Qt::LeftButton, keys, to);
        Settle();
    }
    // The rows a query selects, numbers as numbers (SQLite and PostgreSQL
    // write them differently).
    // The rows a query selects by their first column (the row's own ID).
    std::map<QString, QStringList> RowsById(const QString& sql) {
        std::map<QString, QStringList> out;
        for (const QStringList& r : Rows(sql))
            out[r.value(0)] = r;
        return out;
    }
    std::vector<QStringList> Rows(const QString& sql) {
        std::vector<QStringList> rows = db_->selectTexts(sql);
        for (QStringList& r : rows)
            for (QString& v : r) {
                bool number = false;
                const double d = v.toDouble(&number);
                if (number)
                    v = QString::number(d);
            }
        return rows;
    }
    // The window's first shown button of one of the texts, clicked.
    static void Press(QWidget* window, std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->isVisible() && b->isEnabled() && b->text().remove(QLatin1Char('&')) == QLatin1String(text)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        ADD_FAILURE() << "no button " << *texts.begin();
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : ui_->boxes)
            out << b.text;
        return out;
    }
};

// The Rido-Stark tool: an edge dragged with paints between the moves, a
// second drag into the neighbour refused, Save and Delete after a
// colleague's rows above and a colleague's change of the interval itself.
TEST_F(ToolRows, RidoStarkDragSaveAndDeleteActOnTheShownInterval) {
    OpenLog({75});
    const char* kRows = "SELECT DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP FROM KV_RIDO_STARK WHERE UWI = 'W1' ORDER BY TOP_DEPTH";
    db_->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                 "('W1', 'A1', 1014, 1018, 'first')");
    db_->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                 "('W1', 'A2', 1022, 1026, 'second')");
    ReadAgain();
    auto* tool = dynamic_cast<CRidoStarkDlg*>(OpenTool(0, At(0, 1016)));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdId), "A1");

    // A1's base dragged down 2 m, the track painted (and its rows read
    // again) at every move.
    Drag(0, At(0, 1018) - QPoint(0, 3), At(0, 1020.4) - QPoint(0, 3));
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"A1", "1014", "1020", "first"}, {"A2", "1022", "1026", "second"}}));

    // A colleague's row above, read: A1's top dragged up (to 1012, where the mouse is let go), then its base into A2 (refused).
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B1', 1008, 1010, 'above')");
    ReadAgain();
    Drag(0, At(0, 1014) + QPoint(0, 3), At(0, 1012) + QPoint(0, 3));
    Drag(0, At(0, 1020) - QPoint(0, 3), At(0, 1024.4) - QPoint(0, 3));
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"B1", "1008", "1010", "above"},
                                                      {"A1", "1012", "1020", "first"},
                                                      {"A2", "1022", "1026", "second"}}));

    // A colleague enters a row above and changes A1's description.
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B0', 990, 992, 'higher')");
    colleague->execute("UPDATE KV_RIDO_STARK SET DSCRIP = 'theirs' WHERE UWI = 'W1' AND DS_ID = 'A1'");
    ReadAgain();
    ASSERT_EQ(doc_->m_pModelessDialog.data(), tool);
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("Another user has changed the Rido Stark interval A1 (1012.00 – 1020.00)"))
        << ui_->boxes[0].text.toStdString();
    const std::vector<QStringList> kept{{"B0", "990", "992", "higher"},
                                        {"B1", "1008", "1010", "above"},
                                        {"A1", "1012", "1020", "theirs"},
                                        {"A2", "1022", "1026", "second"}};
    EXPECT_EQ(Rows(kRows), kept);
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdDescription), "theirs") << "No shows theirs";
    // Yes writes over their change, on A1 alone.
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    colleague->execute("UPDATE KV_RIDO_STARK SET DSCRIP = 'theirs again' WHERE UWI = 'W1' AND DS_ID = 'A1'");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    EXPECT_EQ(ui_->boxes.size(), 1u);
    auto mine = kept;
    mine[2][3] = "mine";
    EXPECT_EQ(Rows(kRows), mine);

    // Another row above, then Delete: A1 goes, no other.
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B00', 980, 982, 'highest')");
    ReadAgain();
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    tool->clickButton(CRidoStarkDlg::IdDelete);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(ui_->boxes[0].text, "Delete the Rido Stark interval A1 (1012.00 – 1020.00)?");
    EXPECT_EQ(ui_->boxes[0].style & (kv::mb::DefButton2 | kv::mb::DefButton3), unsigned(kv::mb::DefButton2)) << "No is the default";
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"B00", "980", "982", "highest"},
                                                      {"B0", "990", "992", "higher"},
                                                      {"B1", "1008", "1010", "above"},
                                                      {"A2", "1022", "1026", "second"}}));

    // A2 made current, then moved by the colleague: Save stores nothing and says so.
    tool = dynamic_cast<CRidoStarkDlg*>(OpenTool(0, At(0, 1024)));
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), "A2");
    colleague->execute("UPDATE KV_RIDO_STARK SET TOP_DEPTH = 1023 WHERE UWI = 'W1' AND DS_ID = 'A2'");
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    ui_->boxes.clear();
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("Another user has deleted the Rido Stark interval A2 (1022.00 – 1026.00)"))
        << ui_->boxes[0].text.toStdString();
    EXPECT_EQ(Rows(kRows).back(), (QStringList{"A2", "1023", "1026", "second"}));
    EXPECT_EQ(Rows(kRows).size(), 4u);
}

// New in the Rido-Stark tool starts a new interval whatever is shown: Save
// adds it beside a colleague's interval shown and beside the user's own, and
// each stays as it was.
TEST_F(ToolRows, RidoStarkNewThenSaveAddsBesideTheShownIntervalAlsoAColleagues) {
    OpenLog({75});
    const char* kRows = "SELECT DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP FROM KV_RIDO_STARK WHERE UWI = 'W1' ORDER BY TOP_DEPTH";
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'RS1', 1010, 1012, 'anna sample')");
    ReadAgain();
    auto* tool = dynamic_cast<CRidoStarkDlg*>(OpenTool(0, At(0, 1011)));
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), "RS1");
    const auto enter = [&](const char* id, const char* top, const char* base, const char* desc) {
        ui_->boxes.clear();
        Press(tool, {"New"});
        kvtest::TypeInto(tool->item(CRidoStarkDlg::IdId), id);
        kvtest::TypeInto(tool->item(CRidoStarkDlg::IdTop), top);
        kvtest::TypeInto(tool->item(CRidoStarkDlg::IdBase), base);
        kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), desc);
        Press(tool, {"Save"});
        Settle();
        EXPECT_TRUE(ui_->boxes.empty()) << Boxes().join(" | ").toStdString();
    };
    enter("RS0", "1007", "1009.5", "ben sample");
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"RS0", "1007", "1009.5", "ben sample"},
                                                      {"RS1", "1010", "1012", "anna sample"}}));
    // The interval just added is shown: New then Save adds again.
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), "RS0");
    enter("RS2", "1014", "1015", "third");
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"RS0", "1007", "1009.5", "ben sample"},
                                                      {"RS1", "1010", "1012", "anna sample"},
                                                      {"RS2", "1014", "1015", "third"}}));
    // Delete asks, naming the interval clicked; No keeps it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, At(0, 1011));
    Settle();
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), "RS1");
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    Press(tool, {"Delete"});
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, "Delete the Rido Stark interval RS1 (1010.00 – 1012.00)?");
    EXPECT_EQ(Rows(kRows).size(), 3u);
}

// A locked interval test dragged from one Rido-Stark sample into the next
// while a colleague, on her own login, changes the samples; every paint of
// the drag reads them again. A sample she enters above leaves the test on
// the two samples dragged over; the start sample moved adds nothing and says
// so.
TEST_F(ToolRows, ALockedTestDragHoldsItsStartSampleByKey) {
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("LockDS"), 1);
    OpenLog({74});
    kvtest::TestRole anna(db_, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    const char* kTests = "SELECT TOP_DEPTH, BASE_DEPTH, TOP_ID, BASE_ID FROM KV_CORE_TEST WHERE UWI = 'W1'";
    const struct {
        const char* what;
        const char* hers; // between the press and the first move
        std::vector<QStringList> tests;
        const char* told; // how the one message starts, or none
    } cases[] = {
        {"a sample entered above",
         "INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES ('W1', 'B0', 1002, 1004, 'hers')",
         {{"1012", "1020", "A1", "A2"}}, nullptr},
        {"the start sample moved", "UPDATE KV_RIDO_STARK SET TOP_DEPTH = 1011 WHERE DS_ID = 'A1'", {},
         "Another user has deleted the Rido Stark interval A1 (1012.00 – 1016.00) or changed its ID or depths"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseTools();
        db_->execute("DELETE FROM KV_CORE_TEST");
        db_->execute("DELETE FROM KV_RIDO_STARK");
        db_->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                     "('W1', 'A1', 1012, 1016, 'a'), ('W1', 'A2', 1016, 1020, 'b')");
        ASSERT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
        Settle();
        ASSERT_NE(dynamic_cast<CCoreIntervalTestDlg*>(OpenTool(0, At(0, 1008))), nullptr);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        ui_->boxes.clear();
        Drag(0, At(0, 1014), At(0, 1018), 6, Qt::NoModifier, [&] { anna.db().execute(c.hers); });
        EXPECT_EQ(Rows(kTests), c.tests);
        if (c.told) {
            ASSERT_EQ(ui_->boxes.size(), 1u) << Boxes().join(" | ").toStdString();
            EXPECT_TRUE(ui_->boxes[0].text.startsWith(c.told)) << ui_->boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(ui_->boxes.empty()) << Boxes().join(" | ").toStdString();
        }
    }
}

// The casing label's drag (Ctrl and the left button) and its menu hold the
// string by its key. Between the press and the release, or between the right
// click and the command, a colleague on her own login enters a string landed
// above, and the log reads it: the string under the mouse changes, no other.
// The string's landed depth changed meanwhile: nothing changes, and the user
// is told.
TEST_F(ToolRows, TheCasingLabelsDragAndMenuHoldTheStringByKey) {
    OpenLog({65});
    kvtest::TestRole anna(db_, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    const char* kStrings =
        "SELECT ID, LANDED_DEPTH, TEXT_ALIGN, SHOW_LEFT FROM KV_WELL_CASING_STRING WHERE UWI = 'W1' ORDER BY ID";
    enum Way { kDrag, kMenu };
    const struct {
        const char* what;
        Way way;
        const char* hers;
        std::vector<QStringList> strings;
        bool told;
    } cases[] = {
        {"drag, a string entered above", kDrag,
         "INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) VALUES "
         "('W1', 2, 'Surface', 340, 1010)",
         {{"1", "1030", "9", "y"}, {"2", "1010", "", ""}}, false},
        {"menu, a string entered above", kMenu,
         "INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) VALUES "
         "('W1', 2, 'Surface', 340, 1010)",
         {{"1", "1030", "3", "n"}, {"2", "1010", "", ""}}, false},
        {"drag, the string moved", kDrag, "UPDATE KV_WELL_CASING_STRING SET LANDED_DEPTH = 1031 WHERE ID = 1",
         {{"1", "1031", "", ""}}, true},
        {"menu, the string moved", kMenu, "UPDATE KV_WELL_CASING_STRING SET LANDED_DEPTH = 1031 WHERE ID = 1",
         {{"1", "1031", "", ""}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseTools();
        db_->execute("DELETE FROM KV_WELL_CASING_STRING");
        db_->execute("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) VALUES "
                     "('W1', 1, 'Production', 177.8, 1030)");
        ASSERT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
        Settle();
        ASSERT_NE(OpenTool(0, At(0, 1025)), nullptr);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        Pane(0)->repaint();
        // What she stores, read by the log as a re-read of colleagues' rows reads it.
        const auto hers = [&] {
            anna.db().execute(c.hers);
            doc_->RefreshData(-1);
        };
        ui_->boxes.clear();
        if (c.way == kDrag) {
            auto* view = dynamic_cast<CCasingView*>(TrackLayer(0));
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->Buffer()->GetCount(), 1);
            const QRect label = static_cast<const CCasingData*>(view->Buffer()->GetAt(0))->m_rcLabel;
            ASSERT_FALSE(label.isEmpty());
            Drag(0, label.center(), label.center() + QPoint(0, 40), 6, Qt::ControlModifier, hers);
        } else {
            QMenu* menu = RightClick(Pane(0), At(0, 1025));
            ASSERT_NE(menu, nullptr);
            std::vector<kvtest::MenuPath> items;
            kvtest::CollectItems(menu, {}, {}, items);
            const auto left = std::find_if(items.begin(), items.end(),
                                           [](const kvtest::MenuPath& p) { return p.text == "Show Left"; });
            ASSERT_NE(left, items.end());
            hers();
            Pane(0)->repaint();
            Choose(menu, *left);
            Settle();
        }
        EXPECT_EQ(Rows(kStrings), c.strings);
        if (c.told) {
            ASSERT_EQ(ui_->boxes.size(), 1u) << Boxes().join(" | ").toStdString();
            EXPECT_TRUE(ui_->boxes[0].text.startsWith("Another user has deleted casing string 1 landed at 1030.00"))
                << ui_->boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(ui_->boxes.empty()) << Boxes().join(" | ").toStdString();
        }
    }
}

// A Ctrl-drag of a bit's or a formation top's label, its form open: a
// colleague's row above it, read in between the press and the release, takes
// the dragged row's place in the list; the drag still moves the row it took.
TEST_F(ToolRows, ABitsAndAFormationTopsLabelDragHoldsItsRowByKey) {
    const struct {
        int layer;
        const char* mine;
        const char* hers;
        const char* after;
        std::function<QRect(CLayerView*)> label;
    } cases[] = {
        {8, "INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, IN_ALIGNMENT, OUT_ALIGNMENT) VALUES "
         "('W1', '1', 1016, 1026, 'l', 'r')",
         "INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, IN_ALIGNMENT, OUT_ALIGNMENT) VALUES "
         "('W1', '0', 1003, 1008, 'l', 'r')",
         "SELECT BIT_NO, CASE WHEN IN_DISPLAY_DEPTH IS NULL THEN 0 ELSE 1 END FROM KV_BIT_RECORD WHERE UWI = 'W1' ORDER BY BIT_NO",
         [](CLayerView* v) -> QRect {
             auto* view = dynamic_cast<CBitRecordView*>(v);
             return view && view->Buffer()->GetCount() == 1
                        ? static_cast<const CBitRecordData*>(view->Buffer()->GetAt(0))->m_rcInLabel.toQRect()
                        : QRect();
         }},
        {23, "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, LOG_TOP_MD, DISPLAY_DEPTH, ALIGNMENT) VALUES "
         "('W1', 1, 'Alpha', 1020, 1020, 1020, 'c')",
         "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, LOG_TOP_MD, DISPLAY_DEPTH, ALIGNMENT) VALUES "
         "('W1', 0, 'Beta', 1006, 1006, 1006, 'c')",
         "SELECT ID, CASE WHEN POSX IS NULL OR DISPLAY_DEPTH = 1006 OR DISPLAY_DEPTH = 1020 THEN 0 ELSE 1 END FROM KV_FORMATION WHERE UWI = 'W1' ORDER BY ID",
         [](CLayerView* v) -> QRect {
             auto* view = dynamic_cast<CFormationView*>(v);
             return view && view->Buffer()->GetCount() == 1 ? view->Buffer()->RowAt(0)->m_rcLabel.toQRect() : QRect();
         }},
    };
    OpenLog({cases[0].layer, cases[1].layer});
    kvtest::TestRole anna(db_, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    for (const auto& c : cases)
        db_->execute(c.mine);
    ASSERT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
    Settle();
    for (int track = 0; track < 2; ++track) {
        const auto& c = cases[track];
        SCOPED_TRACE(c.layer);
        ASSERT_NE(OpenTool(track, At(track, 1028)), nullptr) << Boxes().join(" | ").toStdString();
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        Pane(track)->repaint();
        const QRect label = c.label(TrackLayer(track));
        ASSERT_FALSE(label.isEmpty());
        ui_->boxes.clear();
        Drag(track, label.center(), label.center() + QPoint(0, 40), 6, Qt::ControlModifier, [&] {
            anna.db().execute(c.hers);
            doc_->RefreshData(-1);
        });
        // Hers stays as she stored it; mine took the drag.
        const auto rows = Rows(c.after);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].value(1), "0");
        EXPECT_EQ(rows[1].value(1), "1");
        CloseTools();
    }
}

// Every window of the table: a colleague's row above the one it shows (and a
// change of that row), read by the log; Save changes that row (its questions
// answered Yes), and after another row above, Delete takes it; no other row
// changes.
TEST_F(ToolRows, EveryRowWindowActsOnTheRowItShows) {
    std::vector<int> kinds;
    for (const RowToolCase& c : kRowTools)
        kinds.push_back(c.kind);
    // Interval tests by depth, not locked to the Rido-Stark samples.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("LockDS"), 0);
    OpenLog(kinds);
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W1', '1', 0, 0)");
    // A record form's "Shortcut Options" after Save: Cancel, the form stays on the record.
    kv::setModalDriver([](QDialog& d) {
        if (auto* shortcuts = dynamic_cast<CGeneric3ButtonDlg*>(&d))
            shortcuts->endDialog(4);
        else if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
            w->endDialog(kv::IdCancel);
        else
            d.reject();
    });
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    for (size_t i = 0; i < std::size(kRowTools); ++i) {
        const RowToolCase& c = kRowTools[i];
        SCOPED_TRACE(QStringLiteral("layer kind %1").arg(c.kind).toStdString());
        const QString layer = QStringLiteral("L%1").arg(i + 1);
        const QString rows = QString::fromLatin1(c.rows).replace(QLatin1String("{layer}"), layer);
        const auto add = [&](const char* id) {
            return QString::fromLatin1(c.add).replace(QLatin1String("{layer}"), layer).replace(QLatin1String("{id}"),
                                                                                              QLatin1String(id));
        };
        db_->execute(add("1"), {1014, 1018});
        db_->execute(add("2"), {1022, 1026});
        CloseTools();
        ASSERT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
        Settle();
        QWidget* window = OpenTool(int(i), At(int(i), c.at));
        ASSERT_NE(window, nullptr);
        // A sheet's fields are those of its page in front.
        auto* tool = dynamic_cast<kv::Dialog*>(window);
        if (CRecordProtocol* page = kv::RecordFormIn(window); page && window != dynamic_cast<QWidget*>(page))
            tool = dynamic_cast<kv::Dialog*>(page);
        ASSERT_NE(tool, nullptr);
        // A click on the row with the window open makes it the one shown.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(Pane(int(i)), Qt::LeftButton, Qt::NoModifier, At(int(i), c.at));
        Settle();

        colleague->execute(add("3"), {1008, 1010});
        if (c.change)
            colleague->execute(QString::fromLatin1(c.change));
        ReadAgain();
        auto before = RowsById(rows);
        for (const auto& [id, text] : c.typed)
            kvtest::TypeInto(tool->item(id), QString::fromLatin1(text));
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes};
        Press(window, {"Save"});
        Settle();
        auto expected = before;
        expected["1"] = c.saved;
        EXPECT_EQ(RowsById(rows), expected);

        colleague->execute(add("4"), {1002, 1004});
        ReadAgain();
        expected = RowsById(rows);
        ui_->answers = {kv::IdYes};
        Press(window, {"Delete", "Del"});
        Settle();
        expected.erase("1");
        EXPECT_EQ(RowsById(rows), expected);
        CloseTools();
    }
}


// Every bed builder of the table: opened on a bed, a colleague enters a bed
// above and changes the rock of the bed shown; the log reads it and paints.
// Where the layer drags beds, the bed's base is dragged; the builder's Save
// asks before it writes over the colleague's change, and Del (its question
// answered Yes) takes the bed's row; no other bed changes.
TEST_F(ToolRows, EveryBedBuilderActsOnTheBedItShows) {
    std::vector<int> kinds;
    for (const BedToolCase& c : kBedTools)
        kinds.push_back(c.kind);
    OpenLog(kinds);
    // Codes for the rounding and sorting lists, and the samples' rock.
    CDBDictionary* dict = kv::logview::docx::Dictionary();
    ASSERT_NE(dict, nullptr);
    if (!dict->m_choices.m_pRows)
        dict->m_choices.m_pRows = new CRowArray;
    for (const char* code : {"ss", "sh", "ls", "dol"}) {
        auto rock = std::make_unique<CChoiceData>();
        rock->m_strCategory = QStringLiteral("rock");
        rock->m_strShortForm = QLatin1String(code);
        rock->m_strLongForm = QStringLiteral("rock %1").arg(QLatin1String(code));
        dict->m_choices.m_pRows->push_back(rock.release());
    }
    for (const char* category : {"rounding type", "sorting type"})
        for (const char* code : {"a", "b", "c"}) {
            auto row = std::make_unique<CChoiceData>();
            row->m_strCategory = QLatin1String(category);
            row->m_strShortForm = QLatin1String(code);
            row->m_strLongForm = QStringLiteral("code %1").arg(QLatin1String(code));
            dict->m_choices.m_pRows->push_back(row.release());
        }
    // The detailed lithology's scale across its track.
    db_->execute("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, RIGHT_SCALE) "
                 "VALUES ('W1', 'DETLITH', 0, 0, 0, 100)");
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    for (size_t i = 0; i < std::size(kBedTools); ++i) {
        const BedToolCase& c = kBedTools[i];
        SCOPED_TRACE(QStringLiteral("layer kind %1").arg(c.kind).toStdString());
        const auto with = [&](const char* sql, int value) {
            return QString::fromLatin1(sql).replace(QLatin1String("{v}"), QLatin1String(c.values[size_t(value)]));
        };
        // The tables a bed is entered in, and the builder's own.
        std::vector<QString> tables;
        for (const char* sql : c.add)
            tables.push_back(QString::fromLatin1(sql).section(QLatin1Char(' '), 2, 2));
        if (std::find(tables.begin(), tables.end(), QLatin1String(c.table)) == tables.end())
            tables.push_back(QLatin1String(c.table));
        // Top and base bound, or with four marks the top twice, then the base twice.
        const auto bed = [&](CDynaDatabase& db, double top, double base, int value) {
            for (const char* sql : c.add)
                db.execute(with(sql, value), QString::fromLatin1(sql).count(QLatin1Char('?')) == 4
                                                 ? QVariantList{top, top, base, base}
                                                 : QVariantList{top, base});
        };
        CloseTools();
        db_->execute("DELETE FROM KV_LITH_ROCK_COLOR");
        for (auto t = tables.rbegin(); t != tables.rend(); ++t)
            db_->execute(QStringLiteral("DELETE FROM %1").arg(*t));
        bed(db_.db(), 1014, 1018, 0);
        bed(db_.db(), 1022, 1026, 0);
        ASSERT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
        Settle();
        // Every row of the bed tables the builder touches, but those of the shown bed.
        const auto others = [&] {
            std::vector<QStringList> out;
            for (const QString& t : tables)
                for (QStringList r : Rows(QStringLiteral("SELECT * FROM %1 WHERE %2 <> 1014 ORDER BY %2")
                                              .arg(t, QLatin1String(t == QLatin1String(c.table) ? c.top : "TOP_DEPTH")))) {
                    r.prepend(t);
                    out.push_back(r);
                }
            return out;
        };
        const auto shown = [&] {
            return Rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = 1014").arg(QLatin1String(c.table), QLatin1String(c.top)));
        };
        QWidget* window = OpenTool(int(i), At(int(i), 1016));
        ASSERT_NE(window, nullptr);

        bed(*colleague, 1008, 1010, 1);
        colleague->execute(with(c.change, 2));
        ReadAgain();
        auto before = others();
        const auto askedOverTheirs = [&] {
            return std::count_if(ui_->boxes.begin(), ui_->boxes.end(),
                                 [&](const auto& b) { return b.text.startsWith(QString::fromUtf8(c.asked)); });
        };
        if (c.dragsBed) {
            // The base dragged with Ctrl held: the resize asked, and the
            // builder's copy of the bed is older than the colleague's change.
            const auto dragBase = [&](std::deque<int> answers) {
                ui_->boxes.clear();
                ui_->answers = std::move(answers);
                QMouseEvent hover(QEvent::MouseMove, At(int(i), 1017.9),
                                  Pane(int(i))->mapToGlobal(At(int(i), 1017.9)), Qt::NoButton, Qt::NoButton,
                                  Qt::ControlModifier);
                QApplication::sendEvent(Pane(int(i)), &hover);
                Drag(int(i), At(int(i), 1017.9), At(int(i), 1019.4), 6, Qt::ControlModifier);
            };
            const auto base = [&] { return Rows("SELECT BASE_DEPTH FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1014"); };
            // No keeps theirs: nothing moves, the builder takes their bed up.
            dragBase({kv::IdYes, kv::IdNo});
            EXPECT_EQ(askedOverTheirs(), 1) << Boxes().join(" | ").toStdString();
            EXPECT_EQ(base(), (std::vector<QStringList>{{"1018"}}));
            EXPECT_EQ(Rows("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1014"),
                      (std::vector<QStringList>{{"ls"}}));
            // Dragged again: the resize alone is asked.
            dragBase({kv::IdYes});
            EXPECT_EQ(askedOverTheirs(), 0) << Boxes().join(" | ").toStdString();
            EXPECT_EQ(base(), (std::vector<QStringList>{{"1019"}}));
            EXPECT_EQ(others(), before);
        }
        // A click on the bed with the builder open takes it up.
        const auto takeUp = [&] {
            if (!c.wholeBed)
                return;
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseMove(Pane(int(i)), At(int(i), 1016));
            QTest::mouseClick(Pane(int(i)), Qt::LeftButton, Qt::NoModifier, At(int(i), 1016));
            Settle();
        };
        takeUp();

        // The colleague changes the bed again; No keeps theirs.
        colleague->execute(with(c.change, 3));
        ReadAgain();
        const auto asRead = shown();
        c.type(window);
        ui_->boxes.clear();
        ui_->answers = {kv::IdNo};
        Press(window, {"Save"});
        Settle();
        EXPECT_EQ(askedOverTheirs(), 1) << Boxes().join(" | ").toStdString();
        EXPECT_EQ(shown(), asRead) << "No keeps the colleague's bed";
        EXPECT_EQ(others(), before);

        // Again; Yes writes this user's change on the shown bed alone.
        takeUp();
        colleague->execute(with(c.change, 4));
        ReadAgain();
        c.type(window);
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes, kv::IdYes};
        Press(window, {"Save"});
        Settle();
        EXPECT_EQ(askedOverTheirs(), 1) << Boxes().join(" | ").toStdString();
        EXPECT_NE(shown(), asRead) << "Yes writes over theirs";
        EXPECT_EQ(others(), before);

        bed(*colleague, 1002, 1004, 1);
        ReadAgain();
        before = others();
        takeUp();
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes, kv::IdYes};
        Press(window, {"Del"});
        Settle();
        EXPECT_TRUE(shown().empty());
        if (c.add == kLithBed)
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1014"),
                      (std::vector<QStringList>{{c.wholeBed ? "0" : "1"}}));
        EXPECT_EQ(others(), before);
        CloseTools();
    }
}

// Every bed builder of the table whose list shows the bed's stored code: a
// bed stored under a code that another entry of that list extends ("ss" and
// "ss blk", both taken from the list as the builder loads it) shows its own
// code, and Save with nothing changed leaves its rows byte for byte as they
// were. The builders covered and those whose list holds no such pair are
// printed.
TEST_F(ToolRows, EveryBedBuilderShowsAStoredCodeAnotherExtendsAndSavesItUnchanged) {
    std::vector<int> kinds;
    for (const BedToolCase& c : kBedTools)
        kinds.push_back(c.kind);
    OpenLog(kinds);
    db_->execute("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
                 "LEFT_SCALE, RIGHT_SCALE) "
                 "VALUES ('W1', 'DETLITH', 0, 0, 0, 100)");
    QStringList covered, withoutPair, withoutList, notStored, rewritten;
    for (size_t i = 0; i < std::size(kBedTools); ++i) {
        const BedToolCase& c = kBedTools[i];
        SCOPED_TRACE(QStringLiteral("layer kind %1").arg(c.kind).toStdString());
        std::vector<QString> tables;
        for (const char* sql : c.add)
            tables.push_back(QString::fromLatin1(sql).section(QLatin1Char(' '), 2, 2));
        if (std::find(tables.begin(), tables.end(), QLatin1String(c.table)) == tables.end())
            tables.push_back(QLatin1String(c.table));
        // The bed at 1014 alone, its value quoted as SQL text.
        const auto storeBed = [&](const QString& value) {
            CloseTools();
            db_->execute("DELETE FROM KV_LITH_ROCK_COLOR");
            for (auto t = tables.rbegin(); t != tables.rend(); ++t)
                db_->execute(QStringLiteral("DELETE FROM %1").arg(*t));
            for (const char* sql : c.add)
                db_->execute(QString::fromLatin1(sql).replace(QLatin1String("{v}"), value),
                             QString::fromLatin1(sql).count(QLatin1Char('?')) == 4
                                 ? QVariantList{1014, 1014, 1018, 1018}
                                 : QVariantList{1014, 1018});
            EXPECT_TRUE(main_->executeCommand(10203)); // View > Refresh Data
            Settle();
            return OpenTool(int(i), At(int(i), 1016));
        };
        // Every row of the bed's tables as the database gives its text, its
        // columns apart from the database's own row id; with `ids` that id alone.
        const auto stored = [&](bool ids = false) {
            const QString rowId = db_->rowIdColumn();
            std::vector<QStringList> out;
            for (const QString& t : tables)
                for (QStringList r : db_->selectTexts(
                         QStringLiteral("SELECT %1 AS kv_id, t.* FROM %2 t").arg(rowId, t))) {
                    const QString id = r.takeFirst();
                    if (db_->engine() == kv::DbEngine::PostgreSQL)
                        r.removeLast(); // the row id again
                    out.push_back(ids ? QStringList{t, id} : QStringList{t} + r);
                }
            std::sort(out.begin(), out.end());
            return out;
        };
        // A code of the list as loaded that another entry's code extends, and that entry's code.
        const auto pairIn = [](const QComboBox* box) {
            for (int a = 0; a < box->count(); ++a)
                for (int e = 0; e < box->count(); ++e) {
                    const QString x = kv::ChoiceCode(box->itemText(a)),
                                  y = kv::ChoiceCode(box->itemText(e));
                    if (!x.isEmpty() && y.size() > x.size() && y.startsWith(x))
                        return std::make_pair(x, y);
                }
            return std::make_pair(QString(), QString());
        };
        const auto listAt = [](QWidget* window, int b) {
            return window ? window->findChildren<QComboBox*>().value(b) : nullptr;
        };
        // Opened on the bed as stored now: the list shows the code, and an
        // unchanged Save leaves every row as it was.
        const auto shownAndSavedUnchanged = [&](int b, const QString& shorter) {
            QWidget* window = OpenTool(int(i), At(int(i), 1016));
            QComboBox* box = listAt(window, b);
            if (!box)
                return false;
            const QString name = kvtest::ClassName(*window);
            const auto before = stored();
            EXPECT_EQ(kv::ChoiceCode(box->currentText()), shorter)
                << name.toStdString() << " list " << b << " shows \""
                << box->currentText().toStdString() << "\" for \"" << shorter.toStdString() << "\"";
            const auto idsBefore = stored(true);
            ui_->boxes.clear();
            ui_->answers = {kv::IdYes, kv::IdYes};
            Press(window, {"Save"});
            Settle();
            if (stored(true) != idsBefore)
                rewritten << name + " list " + QString::number(b);
            EXPECT_EQ(stored(), before)
                << name.toStdString() << " list " << b << ": an unchanged Save of \""
                << shorter.toStdString() << "\" {" << Boxes().join(" | ").toStdString() << "}";
            CloseTools();
            return true;
        };
        const QString value = QString::fromLatin1(c.values[0]);
        QWidget* window = storeBed(value);
        ASSERT_NE(window, nullptr);
        const QString name = kvtest::ClassName(*window);
        const int lists = int(window->findChildren<QComboBox*>().size());
        // The list that shows the bed's stored code: a bed stored under the shorter code.
        int list = -1;
        if (value.startsWith(QLatin1Char('\'')))
            for (int b = 0; b < lists && list < 0; ++b)
                if (QComboBox* box = listAt(window, b);
                    box->isVisible() &&
                    kv::ChoiceCode(box->currentText()) == value.mid(1, value.size() - 2))
                    list = b;
        if (list >= 0) {
            const auto [shorter, longer] = pairIn(listAt(window, list));
            if (shorter.isEmpty()) {
                withoutPair << name + " (its bed's list)";
            } else {
                storeBed(kv::sqlQuote(shorter));
                CloseTools();
                if (shownAndSavedUnchanged(list, shorter))
                    covered << name + " (its bed's list) \"" + shorter + "\" / \"" + longer + "\"";
            }
        } else {
            withoutList << name;
        }
        // Its other lists: the shorter code picked and saved as a user does,
        // then the bed opened again.
        for (int b = 0; b < lists; ++b) {
            if (b == list)
                continue;
            window = storeBed(value);
            QComboBox* box = listAt(window, b);
            if (!box || !box->isVisible() || !box->isEnabled())
                continue;
            const QString where =
                name + " list " + QString::number(b) +
                (box->objectName().isEmpty() ? QString() : " " + box->objectName());
            const auto [shorter, longer] = pairIn(box);
            if (shorter.isEmpty()) {
                withoutPair << where;
                continue;
            }
            int at = -1;
            for (int a = 0; a < box->count() && at < 0; ++a)
                if (kv::ChoiceCode(box->itemText(a)) == shorter)
                    at = a;
            box->setCurrentIndex(at);
            emit box->activated(at);
            Settle();
            const auto picked = stored();
            ui_->boxes.clear();
            ui_->answers = {kv::IdYes, kv::IdYes};
            Press(window, {"Save"});
            Settle();
            if (stored() == picked) {
                notStored << where + " \"" + shorter + "\" {" + Boxes().join(" | ") + "}";
                continue;
            }
            CloseTools();
            if (shownAndSavedUnchanged(b, shorter))
                covered << where + " \"" + shorter + "\" / \"" + longer + "\"";
        }
        CloseTools();
    }
    std::cout << "covered: " << covered.join("; ").toStdString()
              << "\nno pair in the list: " << withoutPair.join("; ").toStdString()
              << "\nthe value shown by no list: " << withoutList.join("; ").toStdString()
              << "\nthe pick not stored: " << notStored.join("; ").toStdString()
              << "\nrewritten under a new row id: " << rewritten.join("; ").toStdString()
              << std::endl;
    EXPECT_FALSE(covered.isEmpty());
}

// The windows a double click opens on each layer kind the program builds:
// those holding Save and Delete edit a row they show, and each is exercised
// by a case of the table above, or named below until it has one.
TEST_F(ToolRows, EveryRowWindowOfALayerHasACase) {
    // Row windows without a case here yet, by class (none now).
    const std::set<QString> withoutCase;
    std::set<int> cased;
    for (const RowToolCase& c : kRowTools)
        cased.insert(c.kind);
    for (const BedToolCase& c : kBedTools)
        cased.insert(c.kind);
    const std::vector<int> kinds = Kinds(1, kv::logview::kMaxLayerType);
    OpenLog(kinds);
    std::map<QString, std::set<int>> rowWindows; // class -> kinds opening it
    for (size_t i = 0; i < kinds.size(); ++i) {
        ASSERT_NE(Pane(int(i)), nullptr) << kinds[i];
        QWidget* w = OpenTool(int(i), At(int(i), 1005));
        if (!w)
            continue;
        bool save = false, del = false;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            const QString text = b->text().remove(QLatin1Char('&'));
            save = save || text == u"Save";
            del = del || text == u"Delete" || text == u"Del";
        }
        if (save && del)
            rowWindows[kvtest::ClassName(*w)].insert(kinds[i]);
        CloseTools();
    }
    ASSERT_FALSE(rowWindows.empty());
    for (const auto& [window, opened] : rowWindows) {
        const bool hasCase = std::any_of(opened.begin(), opened.end(), [&](int k) { return cased.count(k) > 0; });
        EXPECT_TRUE(hasCase || withoutCase.count(window)) << window.toStdString() << " edits rows and has no case";
        EXPECT_FALSE(hasCase && withoutCase.count(window)) << window.toStdString() << " has a case now";
    }
}


} // namespace
