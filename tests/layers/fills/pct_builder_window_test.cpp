// The "% Lithology Builder" window, opened by the percent lithology layer and
// worked through its controls: every action leaves an exact table, undo and
// redo restore and re-apply it, refusals write nothing, a failed resize moves
// no row, and closing the window ends the layer's editing.
#include "app/kelvane_doc.h"
#include "data/percent_buffer.h"
#include "layers/fills/pct_lith_builder.h"
#include "layers/fills/pct_lithology_view.h"
#include "fills_fixture.h"
#include "logview/doc_access.h"
#include "data/dictionary_buffers.h"

#include <QListWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

using D = CPctLithBuilderDlg;

// Drives the builder against a real table that starts with one sample, 1010 to 1020, holding
// Sandstone 60 and Limestone 40. A test opens the window with open(), works its controls through
// the helpers, and compares the text from table() before and after. The pane and view are shared
// by successive open() calls, while the window itself may be closed and reopened in between.
class PctBuilderWindow : public ::testing::Test {
protected:
    PctBuilderWindow() : f(27) {
        // dol gets a symbol and a list entry but no stored row, so the tests have a rock that they
        // can add to the sample.
        for (const char* rock : {"ss", "ls", "dol"}) {
            f.tile(QString::fromLatin1(rock) + QStringLiteral(" rock"), kv::RGB(0, 120, 0));
            choice(QString::fromLatin1(rock), QStringLiteral("long ") + QString::fromLatin1(rock));
        }
        row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
        row(1010, 1020, QStringLiteral("Limestone"), QStringLiteral("ls"), 40);
    }
    void choice(const QString& shortForm, const QString& longForm) {
        // The row array is made on the first call only; later calls append to it.
        if (!f.dict.m_choices.m_pRows)
            f.dict.m_choices.m_pRows = new CRowArray;
        auto* c = new CChoiceData;
        c->m_strCategory = QStringLiteral("rock");
        c->m_strShortForm = shortForm;
        c->m_strLongForm = longForm;
        f.dict.m_choices.m_pRows->push_back(c);
    }
    // The values are bound in column order, so pct goes before rock although the parameters come
    // the other way round.
    void row(double top, double base, const QString& heading, const QString& rock, double pct) {
        f.exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                              "PL_ROCK_TYPE) VALUES ('W1', ?, ?, ?, ?, ?)"),
               {top, base, heading, pct, rock});
    }
    // Opens the builder as a double click at a depth does (undo and redo close it).
    D& open(double depth = 1015) {
        // The pane is built on the first call and kept, so a second open() after an undo works on
        // the same view and tests that this view can make a new window.
        if (!pane) {
            pane = f.pane();
            view = dynamic_cast<CPctLithologyView*>(pane->m_layers.at(0).get());
        }
        EXPECT_NE(view, nullptr);
        // The document's cursor and the mouse position are set to the same depth, so the sample
        // that loads does not depend on which of the two is read.
        f.log.doc->m_cursorDepth.SetValue(depth);
        view->OnLayerDoubleClick(0, 10, f.y(depth));
        D* b = view->Builder();
        EXPECT_NE(b, nullptr);
        // The reference holds only while the window is open. Undo, redo and Cancel close it, after
        // which a test must call open() again.
        return *b;
    }
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, HEADING, PL_ROCK_TYPE, ROCK_PCT "
                                                          "FROM KV_GEOLOGY_DESC_TEXT")))
            out << QStringLiteral("%1-%2:%3/%4=%5").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2], r[3]).arg(r[4].toDouble());
        out.sort(); // the engines collate differently
        return out.join(QLatin1Char(' '));
    }
    // Returns the raw list strings. A line is the heading, the rock in [<>], a tab, the percentage
    // padded to three digits, a tab, and the action waiting for Save: none, add, update or delete.
    static QStringList lines(D& b) {
        QStringList out;
        for (int i = 0; i < b.count(D::IdList); ++i)
            out << b.stringAt(D::IdList, i);
        return out;
    }
    // Finds a line by its heading instead of a fixed position, as the tests do not rely on the
    // order in which stored rows are listed. The added blank keeps a heading from matching a
    // longer one that begins with it. The result is -1 when no line fits.
    static int lineOf(D& b, const QString& heading) {
        for (int i = 0; i < b.count(D::IdList); ++i)
            if (b.stringAt(D::IdList, i).startsWith(heading + QLatin1Char(' ')))
                return i;
        return -1;
    }
    // Sets the selection and then sends the change notice by hand, so the dialog's handler runs
    // and fills the rock and percentage fields as it would for a user's click.
    static void selectLine(D& b, int index) {
        b.setCurSel(D::IdList, index);
        b.sendCommand(D::IdList, kv::Notify::SelChange);
    }
    // Entries read like "ss [long ss]", so searching with the opening bracket matches the whole
    // short form. No notice is sent; Add and Update pick up the selection when they are clicked.
    static void chooseRock(D& b, const QString& shortForm) {
        b.setCurSel(D::IdRockType, b.findString(D::IdRockType, -1, shortForm + QStringLiteral(" [")));
    }

    kvtest::FillsFixture f;
    // Declared after f, so it is destroyed first and the pane goes while the document and database
    // are still there.
    std::unique_ptr<CPaneView> pane;
    // Points into a layer that the pane owns; it is valid as long as the pane and must not be
    // deleted.
    CPctLithologyView* view = nullptr;
};

} // namespace

TEST_F(PctBuilderWindow, OpensAsTheDocumentsToolWithTheSampleShown) {
    D& b = open();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.windowTitle(), QStringLiteral("% Lithology Builder"));
    // The document records both the kind of its open tool and the view that owns it; closing the
    // window sets the kind back to 0.
    EXPECT_EQ(f.log.doc->m_modelessKind, 16);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, view);
    QStringList shown = lines(b);
    // Sorted before comparing, so the check covers the content and not the order of the lines.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Limestone [<ls>]\t040\tnone"),
                                  QStringLiteral("Sandstone [<ss>]\t060\tnone")}));
    EXPECT_EQ(b.itemText(D::IdInterval), QStringLiteral("1010.00 to 1020.00"));
    EXPECT_EQ(b.itemText(D::IdTop), QStringLiteral("1010"));
    EXPECT_EQ(b.itemText(D::IdBase), QStringLiteral("1020"));
    // 60 + 40 gives 100, which leaves 0 remaining.
    EXPECT_EQ(b.itemText(D::IdTotal), QStringLiteral("100"));
    EXPECT_EQ(b.itemText(D::IdRemaining), QStringLiteral("0"));
    EXPECT_EQ(b.itemText(D::IdStep), kv::logview::docx::IsMetric(f.log.doc.get()) ? QStringLiteral("5")
                                                                                     : QStringLiteral("10"));
    // The rock list: every rock with a library symbol, sorted; the percentages in steps of 5.
    ASSERT_EQ(b.count(D::IdRockType), 3);
    // dol was registered last but sorts before ls and ss, so finding it at index 0 shows the
    // sorting.
    EXPECT_EQ(b.stringAt(D::IdRockType, 0), QStringLiteral("dol [long dol]"));
    EXPECT_EQ(b.curSel(D::IdRockType), -1);
    // 0 to 100 in steps of 5 makes 100 / 5 + 1 = 21 entries, the last at index 20.
    ASSERT_EQ(b.count(D::IdPercent), 21);
    EXPECT_EQ(b.stringAt(D::IdPercent, 20), QStringLiteral("100"));
    // Kept without behaviour: hidden; a click on the delete box only toggles it.
    EXPECT_FALSE(b.isItemShown(D::IdConfirmDelete));
    EXPECT_FALSE(b.isItemEnabled(D::IdConfirmDelete));
    EXPECT_FALSE(b.isItemShown(D::IdSetWindowPosition));
    b.sendCommand(D::IdConfirmDelete);
    EXPECT_FALSE(b.m_bConfirmDelete);
    // The lines are drawn in columns: the percentage starts at the stop of 90 dialog units.
    auto* list = qobject_cast<QListWidget*>(b.item(D::IdList));
    ASSERT_NE(list, nullptr);
    // Given a fixed size before the grab, so that the column after the stop lies inside the
    // picture.
    list->resize(400, 120);
    const QImage shot = list->grab().toImage();
    const QRect first = list->visualItemRect(list->item(0));
    // Dialog units depend on the font, so the stop is converted to pixels through the dialog and
    // then counted from the left edge of the item.
    const int stop = list->visualItemRect(list->item(0)).left() + b.mapDialogRect(QRect(0, 0, 90, 0)).width();
    const int mid = first.center().y();
    EXPECT_GT(kvtest::DarkIn(shot, stop, mid - 5, stop + 16, mid + 5), 0) << "the percentage at its stop";
    // The 13 pixel columns left of the stop must be empty over the full height of the line; a
    // heading run together with the percentage would leave ink there.
    EXPECT_EQ(kvtest::DarkIn(shot, stop - 14, first.top(), stop - 1, first.bottom()), 0) << "blank before the stop";
    // Selecting a line shows its rock and percentage.
    selectLine(b, lineOf(b, QStringLiteral("Sandstone")));
    EXPECT_EQ(b.itemText(D::IdRockType), QStringLiteral("ss [long ss]"));
    EXPECT_EQ(b.itemText(D::IdPercent), QStringLiteral("60"));
    // A second double click activates the same window; a depth outside every sample clears it.
    f.log.doc->m_cursorDepth.SetValue(1030);
    // 1030 lies below the only sample, so the list empties, the total is 0 and the remaining share
    // is 100 - 0 = 100.
    view->OnLayerDoubleClick(0, 10, f.y(1030));
    EXPECT_EQ(view->Builder(), &b);
    EXPECT_EQ(b.count(D::IdList), 0);
    EXPECT_EQ(b.itemText(D::IdInterval), QString());
    EXPECT_EQ(b.itemText(D::IdRemaining), QStringLiteral("100"));
}

TEST_F(PctBuilderWindow, UpdateDeleteAddAndSaveThroughTheControls) {
    D& b = open();
    const QString before = table();
    selectLine(b, lineOf(b, QStringLiteral("Sandstone")));
    // Only the percentage is typed; the rock field keeps what selecting the line put there.
    b.setItemText(D::IdPercent, QStringLiteral("30"));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    EXPECT_EQ(b.stringAt(D::IdList, lineOf(b, QStringLiteral("Sandstone"))),
              QStringLiteral("Sandstone [<ss>]\t030\tupdate"));
    selectLine(b, lineOf(b, QStringLiteral("Limestone")));
    // The answer must be queued before the click, because Delete asks its question during the
    // click.
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(b.clickButton(D::IdDelete));
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("System Information"));
    // The line stays in the list, marked delete, until Save; this is why the line added next lands
    // at index 2.
    EXPECT_EQ(b.stringAt(D::IdList, lineOf(b, QStringLiteral("Limestone"))),
              QStringLiteral("Limestone [<ls>]\t040\tdelete"));
    chooseRock(b, QStringLiteral("dol"));
    b.setItemText(D::IdPercent, QStringLiteral("20"));
    ASSERT_TRUE(b.clickButton(D::IdAdd));
    // An added rock takes its short form as the heading, here dol, and not the long name.
    EXPECT_EQ(b.stringAt(D::IdList, 2), QStringLiteral("dol [<dol>]\t020\tadd"));
    EXPECT_EQ(b.curSel(D::IdList), 2);
    // Sandstone 30 + dol 20 = 50; Limestone's 40 is left out because its line is marked delete.
    EXPECT_EQ(b.itemText(D::IdTotal), QStringLiteral("50")) << "lines marked delete do not count";
    EXPECT_EQ(b.itemText(D::IdRemaining), QStringLiteral("50"));
    EXPECT_EQ(table(), before) << "nothing is written before Save";

    ASSERT_TRUE(b.clickButton(D::IdSave));
    // Sandstone comes before dol because the sort puts capitals ahead of small letters.
    const QString after = QStringLiteral("1010-1020:Sandstone/ss=30 1010-1020:dol/dol=20");
    EXPECT_EQ(table(), after);
    QStringList shown = lines(b);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Sandstone [<ss>]\t030\tnone"),
                                  QStringLiteral("dol [<dol>]\t020\tnone")}))
        << "the sample is read again";
    // One undo takes back the update, the delete and the insert together, so a save is a single
    // undo step.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), after);
}

// A rock the list lacks, and a rock with a qualifier of its own, stay as
// stored when only the percentages change: the list shows the stored rock.
TEST_F(PctBuilderWindow, UpdatingAPercentageKeepsTheStoredRock) {
    // anhy has no entry in the rock list, and SS differs from the list's ss in letter case and
    // carries the qualifier vfg. Both would be lost if an update wrote back the list's entry
    // instead of the stored rock.
    f.exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                          "PL_ROCK_TYPE, PL_ROCK_MODIFIER) VALUES ('W1', 1030, 1040, 'Anhydrite', 50, 'anhy', ''), "
                          "('W1', 1030, 1040, 'Sandstone', 50, 'SS', 'vfg')"));
    D& b = open(1035);
    selectLine(b, lineOf(b, QStringLiteral("Anhydrite")));
    EXPECT_EQ(b.itemText(D::IdRockType), QStringLiteral("anhy")) << "the stored rock is shown";
    b.setItemText(D::IdPercent, QStringLiteral("40"));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    EXPECT_EQ(b.stringAt(D::IdList, lineOf(b, QStringLiteral("Anhydrite"))),
              QStringLiteral("Anhydrite [<anhy>]\t040\tupdate"));
    selectLine(b, lineOf(b, QStringLiteral("Sandstone")));
    // The stored SS finds the list entry ss whatever its letter case, yet the check after Save
    // expects SS and vfg unchanged in the table.
    EXPECT_EQ(b.itemText(D::IdRockType), QStringLiteral("ss [long ss]"));
    b.setItemText(D::IdPercent, QStringLiteral("60"));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    ASSERT_TRUE(b.clickButton(D::IdSave));
    // Reads the qualifier too, which table() leaves out, and only the sample at 1030, so the
    // sample of the constructor does not appear.
    const auto stored = [&] {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT HEADING, PL_ROCK_TYPE, PL_ROCK_MODIFIER, ROCK_PCT FROM "
                                                          "KV_GEOLOGY_DESC_TEXT WHERE TOP_DEPTH = 1030")))
            out << QStringLiteral("%1:%2/%3=%4").arg(r[0], r[1], r[2]).arg(r[3].toDouble());
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(stored(), QStringLiteral("Anhydrite:anhy/=40 Sandstone:SS/vfg=60"));
    // A rock chosen from the list still replaces the stored one.
    selectLine(b, lineOf(b, QStringLiteral("Anhydrite")));
    chooseRock(b, QStringLiteral("dol"));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    // Updates rewrite a line in place, so this index stays good until Save reads the sample again.
    const int anhy = lineOf(b, QStringLiteral("Anhydrite"));
    EXPECT_EQ(b.stringAt(D::IdList, anhy), QStringLiteral("Anhydrite [<dol>]\t040\tupdate"));
    // The stored rock's own entry, chosen back, is the line's rock again.
    b.setCurSel(D::IdRockType, b.findStringExact(D::IdRockType, -1, QStringLiteral("anhy")));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    EXPECT_EQ(b.stringAt(D::IdList, anhy), QStringLiteral("Anhydrite [<anhy>]\t040\tupdate"));
    chooseRock(b, QStringLiteral("dol"));
    ASSERT_TRUE(b.clickButton(D::IdUpdate));
    ASSERT_TRUE(b.clickButton(D::IdSave));
    // Replacing the rock of one line leaves the other line's SS and vfg alone, even through a
    // second save.
    EXPECT_EQ(stored(), QStringLiteral("Anhydrite:dol/=40 Sandstone:SS/vfg=60"));
    selectLine(b, lineOf(b, QStringLiteral("Anhydrite")));
    EXPECT_EQ(b.itemText(D::IdRockType), QStringLiteral("dol [long dol]"));
    EXPECT_EQ(b.findStringExact(D::IdRockType, -1, QStringLiteral("anhy")), -1) << "the stored rock's entry went";
}

TEST_F(PctBuilderWindow, NoSampleAndResizeThroughTheControls) {
    D& b = open();
    // A typed new base moves every stored row of the loaded sample and
    // applies the lines' actions (here an added rock) at the new interval.
    const QString before = table();
    // No percentage is picked before Add, so dol is stored with 0; the total stays at 100 and the
    // save is not refused.
    const QString moved = QStringLiteral("1010-1025:Limestone/ls=40 1010-1025:Sandstone/ss=60 1010-1025:dol/dol=0");
    chooseRock(b, QStringLiteral("dol"));
    ASSERT_TRUE(b.clickButton(D::IdAdd));
    b.setItemText(D::IdBase, QStringLiteral("1025"));
    ASSERT_TRUE(b.clickButton(D::IdSave));
    EXPECT_EQ(table(), moved);
    EXPECT_EQ(b.itemText(D::IdInterval), QStringLiteral("1010.00 to 1025.00"));
    EXPECT_EQ(b.count(D::IdList), 3);
    // The move of the stored rows and the insert of dol come back in one undo.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), moved);
    // Undone once more so that the second half of the test starts from the stored sample at 1010
    // to 1020.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(view->Builder(), nullptr) << "undo closes the document's tool";

    // Auto Inc starts the next sample below; "No Sample" adds the whole sample as one row.
    D& b2 = open();
    // A step that is not a number is 0.
    b2.setItemText(D::IdStep, QStringLiteral("x"));
    // The typed step reaches m_dStep when the field loses focus, so the notice is sent by hand
    // after setting the text.
    b2.sendCommand(D::IdStep, kv::Notify::KillFocus);
    EXPECT_EQ(b2.m_dStep, 0.0);
    b2.setItemText(D::IdStep, QStringLiteral("10"));
    b2.sendCommand(D::IdStep, kv::Notify::KillFocus);
    ASSERT_TRUE(b2.clickButton(D::IdAutoInc));
    // The old base 1020 becomes the new top, and 1020 + 10 gives the base 1030. The list is empty,
    // as nothing is stored there.
    EXPECT_EQ(b2.itemText(D::IdTop), QStringLiteral("1020"));
    EXPECT_EQ(b2.itemText(D::IdBase), QStringLiteral("1030"));
    EXPECT_EQ(b2.count(D::IdList), 0);
    // With the box checked, Add needs neither a rock nor a percentage: the line gets an empty rock
    // and 100.
    b2.setCheck(D::IdNoSample, 1);
    ASSERT_TRUE(b2.clickButton(D::IdAdd));
    EXPECT_EQ(b2.stringAt(D::IdList, 0), QStringLiteral("No Sample [<>]\t100\tadd"));
    ASSERT_TRUE(b2.clickButton(D::IdSave));
    // The new row sorts after the old ones because its text starts with 1020, so it can simply be
    // appended to the expected string.
    EXPECT_EQ(table(), before + QStringLiteral(" 1020-1030:No Sample/=100"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
}

// The sample's descriptions live in the same rows: every save, undo and redo
// keeps them, and a resize applies the lines changed since the load.
TEST_F(PctBuilderWindow, DescriptionsSurviveEveryEditUndoAndRedo) {
    // The descriptions are built from each row's own heading, so a text that ended up on the wrong
    // row would show in the comparison.
    f.exec(QStringLiteral("UPDATE KV_GEOLOGY_DESC_TEXT SET DESC_TYPE = 'LITH', TEXT = 'fine grained ' || HEADING, "
                          "LONG_HEADING = 'Long ' || HEADING, LONG_TEXT = 'well sorted ' || HEADING"));
    auto texts = [&] {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT HEADING, DESC_TYPE, TEXT, LONG_HEADING, LONG_TEXT "
                                                          "FROM KV_GEOLOGY_DESC_TEXT")))
            out << r.join(QLatin1Char('|'));
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    const QString described = texts();
    ASSERT_TRUE(described.contains(QStringLiteral("Sandstone|LITH|fine grained Sandstone|Long Sandstone|well sorted Sandstone")));
    const QString before = table();
    // A case pairs an edit, made through the controls but not saved, with the table expected after
    // Save. The third one changes the interval as well, so its update and delete have to be
    // applied together with the move.
    struct Case {
        const char* name;
        std::function<void(D&)> edit;
        const char* after;
    } cases[] = {
        {"update",
         [&](D& b) {
             selectLine(b, lineOf(b, QStringLiteral("Sandstone")));
             b.setItemText(D::IdPercent, QStringLiteral("30"));
             ASSERT_TRUE(b.clickButton(D::IdUpdate));
         },
         "1010-1020:Limestone/ls=40 1010-1020:Sandstone/ss=30"},
        {"delete",
         [&](D& b) {
             selectLine(b, lineOf(b, QStringLiteral("Limestone")));
             f.ui->answers = {kv::IdYes};
             ASSERT_TRUE(b.clickButton(D::IdDelete));
         },
         "1010-1020:Sandstone/ss=60"},
        {"resize with an update and a delete since the load",
         [&](D& b) {
             selectLine(b, lineOf(b, QStringLiteral("Sandstone")));
             b.setItemText(D::IdPercent, QStringLiteral("50"));
             ASSERT_TRUE(b.clickButton(D::IdUpdate));
             selectLine(b, lineOf(b, QStringLiteral("Limestone")));
             f.ui->answers = {kv::IdYes};
             ASSERT_TRUE(b.clickButton(D::IdDelete));
             b.setItemText(D::IdTop, QStringLiteral("1005"));
         },
         "1005-1020:Sandstone/ss=50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case, because the undo that ended the case before also closed the
        // window.
        D& b = open();
        c.edit(b);
        ASSERT_TRUE(b.clickButton(D::IdSave));
        EXPECT_EQ(table(), QString::fromLatin1(c.after));
        // Only Sandstone's texts are checked here, since two of the cases delete the Limestone
        // row.
        EXPECT_TRUE(texts().contains(QStringLiteral("Sandstone|LITH|fine grained Sandstone|Long Sandstone|"
                                                    "well sorted Sandstone")));
        // The second round shows that a redo leaves an entry that can be undone again with the
        // same result, and that restoring a deleted row brings back its texts each time.
        for (int round = 0; round < 2; ++round) {
            f.log.doc->OnUndo();
            EXPECT_EQ(table(), before);
            EXPECT_EQ(texts(), described);
            f.log.doc->OnRedo();
            EXPECT_EQ(table(), QString::fromLatin1(c.after));
        }
        // Leaves the table as it was at the start, which the next case relies on.
        f.log.doc->OnUndo();
        EXPECT_EQ(texts(), described);
    }
}

TEST_F(PctBuilderWindow, RefusalsTellTheUserAndWriteNothing) {
    D& b = open();
    const QString before = table();
    // Rows added to the list count for the total; a top not above the base is refused too.
    struct Case {
        const char* top;
        const char* base;
        const char* added; // a rock added at 5 %, or none
        const char* message;
    } cases[] = {
        {"1010", "1020", "dol", "Total Rock % must not exceed 100%"},
        {"1040", "1040", nullptr, "Top depth must be above Base depth!"},
        {"1050", "1040", nullptr, "Top depth must be above Base depth!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Loads the stored sample again, so that depths typed or rocks added in the case before do
        // not carry over.
        ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
        b.setItemText(D::IdTop, QString::fromLatin1(c.top));
        b.setItemText(D::IdBase, QString::fromLatin1(c.base));
        if (c.added) {
            chooseRock(b, QString::fromLatin1(c.added));
            b.setItemText(D::IdPercent, QStringLiteral("5"));
            ASSERT_TRUE(b.clickButton(D::IdAdd));
        }
        // Emptied just before Save, so the single box counted below comes from this click.
        f.ui->boxes.clear();
        // clickButton() is true although the save is refused; the refusal shows in the message and
        // the unchanged table, not in this result.
        ASSERT_TRUE(b.clickButton(D::IdSave));
        ASSERT_EQ(f.ui->boxes.size(), 1u);
        EXPECT_EQ(f.ui->boxes.back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("System Message"));
        EXPECT_EQ(table(), before);
    }
    // A heading equal to a live line's but for letter case is a duplicate.
    ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
    // Put straight into the lines, past the Add button. At 0 percent it keeps the total at 100, so
    // the total cannot be the reason for the refusal.
    b.m_lines << QStringLiteral("sandSTONE [<ss>]\t000\tadd");
    f.ui->boxes.clear();
    EXPECT_FALSE(b.OnSave());
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Duplicate records not allowed."));
    EXPECT_EQ(table(), before);
    // A top that is not a number stops at the field.
    ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
    b.setItemText(D::IdTop, QStringLiteral("abc"));
    f.ui->boxes.clear();
    f.ui->statusTexts.clear();
    ASSERT_TRUE(b.clickButton(D::IdSave));
    // One message in all, in the status line or in a box; the test accepts either place.
    EXPECT_TRUE(f.ui->statusTexts.size() + f.ui->boxes.size() == 1u);
    EXPECT_EQ(table(), before);
}

// A row refused in the middle of moving a sample: the rows already moved go
// back, the sample is never split between two intervals, and no undo is left.
TEST_F(PctBuilderWindow, FailedResizeMovesNoRow) {
    D& b = open();
    const QString before = table();
    // The trigger below refuses the row of the second line. The heading is read from the list
    // because the order of the rows is not fixed.
    const QString second = PctLithLine::Parse(b.stringAt(D::IdList, 1)).heading;
    ASSERT_FALSE(second.isEmpty());
    // PostgreSQL needs a function for its trigger to call, while SQLite takes the statement in the
    // trigger body. Both raise the same text, so one check of the message serves both.
    if (f.log.tdb.isPostgres()) {
        f.exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_refuse_row() RETURNS trigger AS "
                              "$$ BEGIN RAISE EXCEPTION 'row refused'; END $$ LANGUAGE plpgsql"));
        f.exec(QStringLiteral("CREATE TRIGGER kv_refuse_row BEFORE UPDATE ON KV_GEOLOGY_DESC_TEXT FOR EACH ROW "
                              "WHEN (OLD.HEADING = '%1') EXECUTE FUNCTION kv_refuse_row()")
                   .arg(second));
    } else {
        // ABORT undoes only the failing statement in SQLite and keeps earlier ones of the
        // transaction, so a row already moved returns only if the save itself rolls back.
        f.exec(QStringLiteral("CREATE TRIGGER kv_refuse_row BEFORE UPDATE ON KV_GEOLOGY_DESC_TEXT "
                              "WHEN OLD.HEADING = '%1' BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                   .arg(second));
    }
    // A new base means every row of the sample must be updated, so the refusing trigger is certain
    // to be met.
    b.setItemText(D::IdBase, QStringLiteral("1025"));
    f.ui->boxes.clear();
    ASSERT_TRUE(b.clickButton(D::IdSave));
    EXPECT_EQ(table(), before);
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes.back().text.contains(QStringLiteral("row refused"))) << f.ui->boxes.back().text.toStdString();
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("System Message"));
    // The typed base 1025 is gone as well; the window shows 1020 from the table.
    EXPECT_EQ(b.itemText(D::IdInterval), QStringLiteral("1010.00 to 1020.00")) << "the stored sample is shown again";
    EXPECT_EQ(b.count(D::IdList), 2);
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before) << "no undo entry of the refused save";
}

// "Delete" of the layer's menu: one question per row; a row answered No stays.
TEST_F(PctBuilderWindow, MenuDeleteAsksPerRowAndUndoes) {
    open();
    const QString before = table();
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].id, 210);
    EXPECT_EQ(menu[0].text, QStringLiteral("Delete"));
    // The second line is the one to be answered No, so its heading tells which row must remain.
    const QString kept = PctLithLine::Parse(view->Builder()->stringAt(D::IdList, 1)).heading;
    // The answers are used in the order of the questions: Yes for the first row, No for the
    // second.
    f.ui->answers = {kv::IdYes, kv::IdNo};
    EXPECT_TRUE(view->OnCommand(210));
    // The menu command writes at once, without a Save, and the expected row depends on which
    // heading was listed second.
    EXPECT_EQ(table(), kept == QLatin1String("Sandstone") ? QStringLiteral("1010-1020:Sandstone/ss=60")
                                                          : QStringLiteral("1010-1020:Limestone/ls=40"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    // Del: every row, then saved.
    D& b = open();
    f.ui->answers = {kv::IdYes, kv::IdYes};
    // Unlike IdDelete, which marks the selected line for a later Save, this button empties the
    // whole sample in the table with one click; two rows mean two queued answers.
    ASSERT_TRUE(b.clickButton(D::IdDel));
    EXPECT_EQ(table(), QString());
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), QString());
}

TEST_F(PctBuilderWindow, ExitEndsTheLayersEditingAndKeepsThePosition) {
    D& b = open();
    b.move(140, 120);
    // Copied before the window closes, as b cannot be used after Cancel.
    const QPoint at = b.QWidget::pos();
    // The layer gives a value only while its builder is open; the same call returns 0 after
    // Cancel.
    EXPECT_GT(view->GetValueAt(96), 0.0);
    ASSERT_TRUE(b.clickButton(kv::IdCancel));
    EXPECT_EQ(view->Builder(), nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
    EXPECT_EQ(view->GetValueAt(96), 0.0);
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    // The Delete entry is offered only with a builder open.
    EXPECT_TRUE(menu.empty());
    // The defaults are 0, so the comparison fails if the position was not stored on closing.
    const int x = kv::profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("PctLithX"), 0);
    const int y = kv::profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("PctLithY"), 0);
    EXPECT_EQ(QPoint(x, y), at);
    // A click on the layer no longer reaches a builder; a new one opens where the last one was.
    view->OnLayerClick(0, 10, f.y(1015));
    D& again = open();
    EXPECT_EQ(again.QWidget::pos(), at);
    // Another tool of the document closes this one.
    f.log.doc->CloseModelessDialog();
    EXPECT_EQ(view->Builder(), nullptr);
}
