// The Annotation Builder on the test database: its refusals, adds and updates
// of one ID, deletes with undo and redo, its own hit test, display scales of
// metric and imperial wells, its settings and position, closing, and the log
// frame's gestures reaching it through the frame's interfaces.
#include "anno_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/units.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"
#include "logview/split_frame_draw.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "support/test_role.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace an = kv::annotations;
using kvtest::AnnoRow;

namespace {

// Adds to the annotation log fixture an active layer and a way to reach a builder ready for input.
// Message boxes are recorded by the test UI and answered from a list, so no test waits for a user.
class Builder : public kvtest::AnnoLog {
protected:
    void SetUp() override {
        AnnoLog::SetUp();
        activeLayer();
    }
    // A fresh builder with the text given (through its edit, as the user types it).
    CAnnoBuilderDlg* fresh(const QString& text = QStringLiteral("Sand: fine")) {
        // Reuses a builder that is still open. Clearing the selection makes the next save an add
        // instead of an update, and the recorded boxes are emptied last so that nothing from this
        // setup counts in the test.
        CAnnoBuilderDlg* b = builder ? builder.data() : openBuilder(false);
        b->ClearSelection();
        b->setItemText(CAnnoBuilderDlg::IdTextEdit, text);
        rui->boxes.clear();
        return b;
    }
    // Joins text and caption of each recorded box, in the order shown, so one comparison covers
    // wording, title and number of messages.
    QStringList shown() const {
        QStringList out;
        for (const auto& box : rui->boxes)
            out << box.text + "|" + box.caption;
        return out;
    }
};

// The list dialog is modal, so a driver acts in place of the user while it is open. The test
// compares cancelling with choosing the same row.
TEST_F(Builder, ListLoadsTheChosenAnnotation) {
    AnnoRow sand;
    add(sand);
    AnnoRow shale;
    shale.id = 2;
    // The row is not among those loaded for the visible depths. That it is listed and can be
    // chosen shows that the list does not depend on the loaded window.
    shale.y = 3000; // beyond the loaded window
    shale.x = 1.5;
    shale.text = QStringLiteral("Shale: grey");
    shale.textDisplay = QStringLiteral("N");
    add(shale);
    CAnnoBuilderDlg* b = fresh();
    QStringList listed;
    auto choose = [&](int index, int answer) {
        // The driver runs inside the modal call. The items are copied before the choice is made,
        // since the dialog is gone once it has been closed.
        const kv::ModalDriver previous = kv::setModalDriver([&, index, answer](QDialog& d) {
            auto* dlg = dynamic_cast<CRTFListDlg*>(&d);
            ASSERT_TRUE(dlg);
            listed.clear();
            for (int i = 0; i < dlg->List()->count(); ++i)
                listed << dlg->List()->itemText(i);
            dlg->List()->setCurrentIndex(index);
            if (answer == QDialog::Accepted)
                dlg->OnSelect();
            else
                dlg->reject();
        });
        // The click returns after the dialog has closed, so the copied items are complete here.
        // The previous driver is then put back for whatever opens a dialog next.
        b->clickButton(CAnnoBuilderDlg::IdList);
        kv::setModalDriver(previous);
    };
    // Cancel loads nothing.
    choose(1, QDialog::Rejected);
    // An item is the depth, five blanks and the text. The first number is the depth and not the
    // ID, as 3000 for the annotation with ID 2 shows.
    EXPECT_EQ(listed, (QStringList{"1010     Sand: fine grained", "3000     Shale: grey"}));
    EXPECT_FALSE(b->m_bEditing);
    // OK loads the row: hidden text puts the builder in line mode.
    choose(1, QDialog::Accepted);
    EXPECT_TRUE(b->m_bEditing);
    EXPECT_EQ(b->m_nEditedId, 2);
    EXPECT_EQ(b->m_strText, "Shale: grey");
    // The saved box takes its position from the chosen row, so a later save has the stored place
    // to go by.
    EXPECT_EQ(b->m_savedBox.depth, 3000);
    EXPECT_EQ(b->m_savedBox.x, 1.5);
    EXPECT_EQ(b->Mode(), an::BuilderMode::Line);
    EXPECT_EQ(b->checkState(CAnnoBuilderDlg::IdEditing), 1);
}

// Each case starts from an empty table and a cleared form and changes just what it is about. The
// expected messages matter as much as the result, since some refusals are silent.
TEST_F(Builder, RefusalsWriteNothing) {
    const QString needShow = "Need to show either text, box  or line.|System Message";
    const QString tooShort = "Line too short.|System Message";
    const QString noSize =
        "A box without words shows only at a size of its own: drag it on the log, or type its "
        "words. Nothing is saved.|System Message";
    const QString hidden =
        "With \"Text\" unticked only a line shows. Tick \"Text\", or tick \"Line\" and draw one. "
        "Nothing is saved.|System Message";
    struct Case {
        const char* name;
        std::function<void(CAnnoBuilderDlg&)> set;
        bool saved;
        QStringList messages;
    } cases[] = {
        {"empty text, no box or line", [](CAnnoBuilderDlg& b) {
             b.setItemText(CAnnoBuilderDlg::IdTextEdit, "");
             b.SetTextBox(1010, 0.5, 1, 0.5);
         }, false, {needShow}},
        {"line 0.05 across and 0.3 deep", [](CAnnoBuilderDlg& b) { b.SetLine(1010, 0.5, 1010.3, 0.55); }, false,
         {tooShort}},
        {"line 0.05 across and 1.0 deep", [](CAnnoBuilderDlg& b) { b.SetLine(1010, 0.5, 1011, 0.55); }, true, {}},
        {"line with an unset end", [](CAnnoBuilderDlg& b) { b.SetLine(1010, 0.5, 1010.1, -1); }, true, {}},
        {"box under 0.05 inch", [](CAnnoBuilderDlg& b) { b.SetTextBox(1010, 0.5, 0.04, 1); }, false, {}},
        {"box without a depth and no line", [](CAnnoBuilderDlg& b) { b.SetTextBox(-1, 0.5, -1, -1); }, false, {}},
        {"unsized box at a depth", [](CAnnoBuilderDlg& b) { b.SetTextBox(1010, 0.5, -1, -1); }, true, {}},
        // Nothing is stored that the log would never draw.
        {"box without words or a size", [](CAnnoBuilderDlg& b) {
             // An empty text and a size of -1 leave nothing that could be seen. The last case has
             // the same empty text but a size of 1 by 0.5 and is saved.
             b.setItemText(CAnnoBuilderDlg::IdTextEdit, "");
             b.setCheck(CAnnoBuilderDlg::IdBox, 1);
             b.SetTextBox(1010, 0.5, -1, -1);
         }, false, {noSize}},
        {"box with its text hidden", [](CAnnoBuilderDlg& b) {
             b.setCheck(CAnnoBuilderDlg::IdBox, 1);
             b.SetTextBox(1010, 0.5, 1, 0.5);
             b.setCheck(CAnnoBuilderDlg::IdText, 0);
         }, false, {hidden}},
        {"box without words at a size", [](CAnnoBuilderDlg& b) {
             b.setItemText(CAnnoBuilderDlg::IdTextEdit, "");
             b.setCheck(CAnnoBuilderDlg::IdBox, 1);
             b.SetTextBox(1010, 0.5, 1, 0.5);
         }, true, {}},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM KV_RTF_ANNOTATION");
        // The table was emptied behind the buffer's back, so the window is loaded again. Otherwise
        // the buffer would still hold the row of the previous case.
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        CAnnoBuilderDlg* b = fresh();
        c.set(*b);
        EXPECT_EQ(b->SaveAnnotation(), c.saved) << c.name;
        EXPECT_EQ(count(), c.saved ? 1 : 0) << c.name;
        EXPECT_EQ(shown(), c.messages) << c.name;
        // After a successful add the builder goes on editing the new row. After a refusal it must
        // not, or the next save would look for a row that was never written.
        EXPECT_EQ(b->EditChecked(), c.saved) << c.name;
    }
}

// The Save button says what it stored, or why it stored nothing where the
// builder itself says nothing (a mouse gesture that placed nothing).
TEST_F(Builder, TheSaveButtonSaysWhatItDidOrWhyNot) {
    // Compares two ways to save the same form: SaveAnnotation, as a mouse gesture calls it, and a
    // click on the Save button. The button is the one that explains itself.
    CAnnoBuilderDlg* b = fresh("Shale: grey");
    rui->statusTexts.clear();
    b->clickButton(CAnnoBuilderDlg::IdSave);
    EXPECT_EQ(shown(),
              QStringList{
                  "The annotation has no place on the log yet: drag its box there in text mode, or "
                  "draw its line in line mode. Nothing is saved.|System Message"});
    EXPECT_EQ(count(), 0);
    // A width of 0.02 is below the smallest box. The gesture is refused without a message, because
    // a mere click on the log would otherwise raise one.
    b->SetTextBox(1010, 0.5, 0.02, 0.5);
    rui->boxes.clear();
    EXPECT_FALSE(b->SaveAnnotation()); // a gesture: nothing said
    EXPECT_TRUE(shown().isEmpty());
    b->SetTextBox(1010, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    // The gesture stored the row without a status text. The click that follows reports ID and
    // depth in the status line and opens no message box.
    EXPECT_TRUE(rui->statusTexts.empty());
    b->clickButton(CAnnoBuilderDlg::IdSave);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(rui->statusTexts,
              std::vector<QString>{
                  QStringLiteral("Annotation %1 saved at 1010.00.").arg(b->m_nEditedId)});
    // The click updated the row the gesture had added, so there is still one row and not two.
    EXPECT_EQ(count(), 1);
}

// The ID from the first save decides the rest: later saves go to that row. The test also separates
// what the Save button writes from what SaveAnnotation writes.
TEST_F(Builder, AnAddThenSaveUpdatesTheSameRow) {
    CAnnoBuilderDlg* b = fresh("Shale: grey");
    b->SetTextBox(1010, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    EXPECT_TRUE(b->EditChecked());
    EXPECT_EQ(b->checkState(CAnnoBuilderDlg::IdEditing), 1);
    const int id = b->m_nEditedId;
    EXPECT_GE(id, 1);
    // The mouse moves the box, but only the frame saves a move: Save keeps it.
    b->SetTextBox(1050, 2.0, 1.0, 0.5);
    b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Shale: dark grey");
    // The button stores the new text but leaves the stored place, so TEXT_Y is still 1010 and
    // TEXT_X still 0.5, although the box was set to 1050 and 2.0 before.
    b->clickButton(CAnnoBuilderDlg::IdSave);
    EXPECT_EQ(rows("SELECT ID, TEXT_DESC, TEXT_Y, TEXT_X, TEXT_RIGHT, TEXT_BOTTOM, TEXT_DISPLAY, LINE_DISPLAY, "
                   "LINE_HEAD_ARROW, GROUP_ID FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{QString::number(id), "Shale: dark grey", "1010", "0.5", "1", "0.5", "Y", "N",
                                         "N", "LOG A"}}));
    // The frame's move is saved with SetTextBox then SaveAnnotation.
    b->SetTextBox(1050, 2.0, 1.0, 0.5);
    // Called directly, the save takes the box just set, and the same ID now has the place 1050 and
    // 2.
    ASSERT_TRUE(b->SaveAnnotation());
    EXPECT_EQ(rows("SELECT ID, TEXT_Y, TEXT_X FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{QString::number(id), "1050", "2"}}));
}

TEST_F(Builder, DeleteAsksFirstAndUndoBringsTheWholeRowBack) {
    CAnnoBuilderDlg* b = fresh();
    // Not editing: nothing is asked.
    b->OnDelete();
    EXPECT_TRUE(rui->boxes.empty());
    // Sets a format besides the text and the place, so that the comparison after the undo covers
    // more than the description.
    b->m_nHeadingColor = 1;
    b->updateData(false);
    b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Coal: black");
    b->SetTextBox(1020, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    // A copy of the row taken before the deletion; the row brought back by the undo is compared
    // with it.
    const std::vector<QStringList> stored =
        rows("SELECT ID, TEXT_DESC, HEADING_COLOR, TEXT_Y FROM KV_RTF_ANNOTATION");
    ASSERT_EQ(stored.size(), 1u);
    rui->answers = {kv::IdNo};
    b->OnDelete();
    ASSERT_EQ(shown(), QStringList{"Do you really want to DELETE?|Confirmation"});
    // The second button is the default, so pressing Enter without reading does not confirm the
    // deletion.
    EXPECT_EQ(rui->boxes.back().style & kv::mb::DefButton2, kv::mb::DefButton2);
    EXPECT_EQ(count(), 1);
    rui->answers = {kv::IdYes};
    b->OnDelete();
    EXPECT_EQ(count(), 0);
    // The deleted row must not stay selected, or a save afterwards would aim at a row that is
    // gone.
    EXPECT_FALSE(b->HasSelection());
    doc->OnUndo();
    const std::vector<QStringList> back = rows("SELECT TEXT_DESC, HEADING_COLOR, TEXT_Y FROM KV_RTF_ANNOTATION");
    ASSERT_EQ(back.size(), 1u);
    // mid(1) drops the ID from the earlier copy, since the second query does not read it. The test
    // makes no claim about the ID of the row that comes back.
    EXPECT_EQ(back[0], stored[0].mid(1));
    doc->OnRedo();
    EXPECT_EQ(count(), 0);
}

// Text and bold are changed in one save, so a single undo has to take back both columns together.
TEST_F(Builder, UndoOfAnUpdateRestoresTheTextAndFormats) {
    CAnnoBuilderDlg* b = fresh("Lime: white");
    b->SetTextBox(1020, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Lime: buff");
    b->setCheck(CAnnoBuilderDlg::IdTextBold, 1);
    b->clickButton(CAnnoBuilderDlg::IdSave);
    EXPECT_EQ(column("SELECT TEXT_BOLD FROM KV_RTF_ANNOTATION"), QStringList{"Y"});
    doc->OnUndo();
    EXPECT_EQ(rows("SELECT TEXT_DESC, TEXT_BOLD FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"Lime: white", "N"}}));
}

// At x = 50 the flat line has y = 10, so 14 and 6 are within 5 pixels and 16 is not. The steep
// line is measured across: at y = 50 it has x = 10, and 14 is in but 16 is out. Points past an
// end, such as 104, are out, and the order of the ends does not matter.
TEST_F(Builder, LineBandFollowsTheSteeperAxis) {
    struct Case {
        QPoint a, b, p;
        bool in;
    } cases[] = {
        // Below 45 degrees the band runs 5 pixels above and below the line.
        {{0, 0}, {100, 20}, {50, 14}, true},
        {{0, 0}, {100, 20}, {50, 16}, false},
        {{0, 0}, {100, 20}, {50, 6}, true},
        {{0, 0}, {100, 20}, {104, 20}, false},
        // Above 45 degrees, 5 pixels left and right.
        {{0, 0}, {20, 100}, {14, 50}, true},
        {{0, 0}, {20, 100}, {16, 50}, false},
        {{20, 100}, {0, 0}, {6, 50}, true},
        {{0, 0}, {20, 100}, {10, 104}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAnnoBuilderDlg::InLineBand(c.a, c.b, c.p), c.in) << c.p.x() << "," << c.p.y();
}

TEST_F(Builder, OwnHitTestFindsBoxesAndShownLines) {
    add({.id = 1, .y = 1010, .x = 0.5, .text = "box"});
    // The text is hidden and just the line is shown, so this row can be hit through its line
    // alone.
    add({.id = 2, .y = 1030, .x = 0.5, .text = "hidden", .textDisplay = "N", .line = "Y", .headX = 1.0,
         .headY = 1030, .tailX = 3.0, .tailY = 1032});
    // PickAt searches the buffer it is given, so the two rows have to be loaded before the first
    // pick.
    buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
    CAnnoBuilderDlg* b = fresh();
    const ScreenCalibration cal = LogicalInches(nullptr);
    // Screen positions are worked out from the same calibration and depth scale as the log, so the
    // test does not depend on the resolution of the machine.
    const int x1 = CalibratedPixels(cal, 'X', 0.5), y1 = doc->DepthToPixel(1010);
    // The result is the position in the buffer, 0 for the first row, and not the ID. In the same
    // way the second row gives 1 while its edited ID is 2.
    EXPECT_EQ(b->PickAt(buffer(), 1010, x1 + 50, y1 + 10), 0);
    EXPECT_EQ(b->m_strText, "box");
    EXPECT_EQ(b->Mode(), an::BuilderMode::Text);
    const int mid = (CalibratedPixels(cal, 'X', 1.0) + CalibratedPixels(cal, 'X', 3.0)) / 2;
    const int yMid = (doc->DepthToPixel(1030) + doc->DepthToPixel(1032)) / 2;
    // Three pixels below the middle of the line is inside the band of 5. As the row shows no text,
    // the pick puts the builder in line mode.
    EXPECT_EQ(b->PickAt(buffer(), 1030, mid, yMid + 3), 1);
    EXPECT_EQ(b->m_nEditedId, 2);
    EXPECT_EQ(b->Mode(), an::BuilderMode::Line);
    // A miss gives -1 and also drops the earlier selection, so a following save or delete cannot
    // reach the old row.
    EXPECT_EQ(b->PickAt(buffer(), 1030, mid, yMid + 30), -1);
    EXPECT_FALSE(b->HasSelection());
}

TEST_F(Builder, DisplayScalesOfMetricAndImperialWells) {
    EXPECT_EQ(CAnnoBuilderDlg::DisplayScaleItems(true).mid(0, 2), (QStringList{"0", "48"}));
    EXPECT_EQ(CAnnoBuilderDlg::DisplayScaleItems(false).mid(0, 2), (QStringList{"0", "0.25"}));
    struct Case {
        QString units;
        // Whether the host works with ratio scales. In an imperial well this changes what is
        // stored: with it on, the choice "5" ends up as an empty value, while the items offered
        // are still in inches.
        bool ratio;
        QString chosen;
        // What the column holds is a ratio, also for a choice in inches: 5 inches for 100 feet is
        // 1200 / 5 = 240.
        QString stored;
    } cases[] = {
        {"M", true, "240", "240"},
        {"I", false, "5", "240"},
        {"I", false, "0.25", QString::number(ScaleRatioFromInches(0.25))},
        {"I", true, "5", ""},
    };
    for (const Case& c : cases) {
        // The items of the scale list depend on the well's units, so each case gets a newly opened
        // builder. Deleting it empties the fixture's pointer, and fresh() then opens another.
        if (builder)
            delete builder.data();
        exec("DELETE FROM KV_RTF_ANNOTATION");
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        doc->m_units = c.units;
        host->ratioScales = c.ratio;
        CAnnoBuilderDlg* b = fresh();
        EXPECT_EQ(b->stringAt(CAnnoBuilderDlg::IdDisplayScale, 1), c.units == "M" ? "48" : "0.25");
        // The entry is looked up by its text, since the same index stands for different scales in
        // the two lists.
        b->setCurSel(CAnnoBuilderDlg::IdDisplayScale,
                     b->findStringExact(CAnnoBuilderDlg::IdDisplayScale, -1, c.chosen));
        b->SetTextBox(1010, 0.5, 1, 0.5);
        ASSERT_TRUE(b->SaveAnnotation()) << qPrintable(c.chosen);
        EXPECT_EQ(column("SELECT DISPLAY_SCALE FROM KV_RTF_ANNOTATION"), QStringList{c.stored})
            << qPrintable(c.units + " " + c.chosen);
        // The builder's own pick shows the imperial ratio as inches again.
        if (c.units == "I" && !c.ratio) {
            const ScreenCalibration cal = LogicalInches(nullptr);
            ASSERT_EQ(b->PickAt(buffer(), 1010, CalibratedPixels(cal, 'X', 0.5) + 2, doc->DepthToPixel(1010) + 2), 0);
            // The stored ratio has to be turned back into inches on loading, so the user sees the
            // value chosen and not 240.
            EXPECT_EQ(b->itemText(CAnnoBuilderDlg::IdDisplayScale), c.chosen);
        }
    }
}

// Settings pass through the profile in both directions. They are written before the builder is
// opened, read back from the form, changed on the form, and then read from the profile once the
// builder has closed.
TEST_F(Builder, SettingsAreReadAtOpeningAndAfterNewAndWrittenAtClose) {
    kv::IniFile& ini = kv::profile();
    ini.writeInt("General", "AnnoBldFont", 14);
    ini.writeString("General", "AnnoHeadInd", "#");
    ini.writeInt("General", "AnnoTextBLD", 1);
    ini.writeInt("General", "AnnoLineSz", 3);
    ini.writeInt("General", "AnnoTextClr", 3);
    ini.writeInt("Dialog positions", "AnnoX", 150);
    ini.writeInt("Dialog positions", "AnnoY", 120);
    CAnnoBuilderDlg* b = openBuilder(true);
    EXPECT_EQ(b->itemText(CAnnoBuilderDlg::IdFontSize), "14");
    EXPECT_EQ(b->itemText(CAnnoBuilderDlg::IdHeadInd), "#");
    EXPECT_EQ(b->checkState(CAnnoBuilderDlg::IdTextBold), 1);
    EXPECT_EQ(b->itemText(CAnnoBuilderDlg::IdLineThickness), "3");
    EXPECT_EQ(b->m_nTextColor, 3);
    EXPECT_EQ(b->windowTitle(), "Annotation Builder [Log Layer]");
    // Opened for the log layer, the builder does not offer the alignment. The narrow layout test
    // below shows the opposite case.
    EXPECT_FALSE(b->isItemEnabled(CAnnoBuilderDlg::IdAlign));
    EXPECT_EQ(b->QWidget::pos(), QPoint(150, 120));
    // Changed on the form, then New: the settings again.
    b->setItemText(CAnnoBuilderDlg::IdHeadInd, "%");
    b->clickButton(CAnnoBuilderDlg::IdNew);
    // New discards the "%" typed on the form and reads the profile again, so the value is "#" and
    // not the last one typed.
    EXPECT_EQ(b->itemText(CAnnoBuilderDlg::IdHeadInd), "#");
    EXPECT_EQ(b->windowTitle(), "Annotation Builder [LOG A] (TEXT Mode)");
    // Closing writes them, forgets the builder and ends annotation mode.
    b->setItemText(CAnnoBuilderDlg::IdHeadInd, "=");
    // Selects by index; the expected setting "240" further down shows that the text of the entry
    // is stored and not its number.
    b->setCurSel(CAnnoBuilderDlg::IdDisplayScale, 6);
    b->move(200, 180);
    b->close();
    // Closing only schedules the deletion. No event loop runs in the test, so the pending delete
    // has to be carried out here before the pointer can be seen to be empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(builder.isNull());
    EXPECT_FALSE(doc->m_annotationMode);
    EXPECT_EQ(doc->m_modelessKind, 0);
    EXPECT_EQ(ini.readString("General", "AnnoHeadInd"), "=");
    EXPECT_EQ(ini.readString("General", "AnnoDisScl"), "240");
    EXPECT_EQ(ini.readInt("Dialog positions", "AnnoX", 0), 200);
    EXPECT_EQ(ini.readInt("Dialog positions", "AnnoY", 0), 180);
}

// The builder is made directly on the stack and not through the fixture, with the narrow layout
// chosen by the last argument. It goes away at the end of the test by itself.
TEST_F(Builder, TheNarrowLayoutHidesTheTextEdit) {
    CAnnoBuilderDlg narrow(nullptr, doc.get(), buffer(), true);
    narrow.CreateModeless();
    EXPECT_EQ(narrow.templateId(), CAnnoBuilderDlg::IDD_NARROW);
    EXPECT_FALSE(narrow.isItemShown(CAnnoBuilderDlg::IdTextEdit));
    EXPECT_FALSE(narrow.isItemShown(CAnnoBuilderDlg::IdHelp));
    // Outside the log frame the alignment is the saved one and may be chosen.
    EXPECT_TRUE(narrow.isItemEnabled(CAnnoBuilderDlg::IdAlign));
    EXPECT_EQ(narrow.GetAlignmentText(), "left");
    narrow.SetAlignment("top");
    EXPECT_EQ(narrow.GetAlignmentText(), "top");
}

// Goes the way of a real user action: the frame opens the builder through the installed makers,
// and mouse and command calls reach it from the frame. The test reads the result from the table.
TEST_F(Builder, FrameGesturesReachTheInstalledBuilder) {
    // Installs makers that are shared by the whole program. They are taken out again at the end,
    // so that later tests do not get this builder.
    InstallLogAnnotations();
    CSplitFrameDraw frame;
    frame.SetLogDocument(doc.get());
    frame.resize(800, 1200);
    frame.m_bShowMenus = false;
    frame.OnLogLayerAnnotations();
    ASSERT_TRUE(doc->m_annotationMode);
    auto* b = dynamic_cast<CAnnoBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(b, nullptr);
    // Hands the frame's builder to the fixture, whose pointer is used below to see that the
    // builder was really destroyed.
    builder = b;
    EXPECT_TRUE(b->m_bLogLayer);
    EXPECT_EQ(doc->m_modelessKind, 2);
    auto paint = [&] {
        QImage img(frame.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        kv::DC dc(&img);
        frame.PaintOverlay(dc, img.rect());
    };
    paint();
    // Line mode: press at 1010, release at 1040; the row is written with the shallower end as head.
    an::IAnnotationBuilder* ib = b;
    // The mode is set through the interface the frame itself works with, not through the dialog
    // class.
    ib->SetMode(an::BuilderMode::Line);
    const QPoint press(120, doc->DepthToPixel(1010)), release(300, doc->DepthToPixel(1040));
    // The mouse events below carry pixels only. The depths of press and drag are kept by the
    // document, so the test sets them to match the two points.
    doc->m_pressDepth.SetValue(1010);
    doc->m_dragDepth.SetValue(1040);
    frame.OnFrameLButtonDown(1, press.x(), press.y());
    frame.OnFrameMouseMove(1, release.x(), release.y());
    frame.OnFrameLButtonUp(0, release.x(), release.y());
    // The gesture alone saves the row; no button is pressed. The text place takes the depth of the
    // line's head, 1010.
    EXPECT_EQ(rows("SELECT LINE_DISPLAY, LINE_HEAD_Y, LINE_TAIL_Y, TEXT_Y, TEXT_DISPLAY FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"Y", "1010", "1040", "1010", "Y"}}));
    // The popup's Delete reaches the builder's confirmation.
    rui->answers = {kv::IdYes};
    // The line just drawn has to be the selected annotation, as the Delete command works on the
    // selection.
    ASSERT_TRUE(b->HasSelection());
    frame.OnFrameCommand(211);
    EXPECT_EQ(count(), 0);
    // Command 10356 again ends annotation mode and closes the builder.
    frame.OnLogLayerAnnotations();
    // As after a normal close, the builder is destroyed when the pending deletion is processed,
    // and that has to happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(doc->m_annotationMode);
    EXPECT_TRUE(builder.isNull());
    an::SetAnnotationDrawerMaker({});
    an::SetAnnotationBuilderMaker({});
    an::SetAnnotationEditEnder({});
    kv::RegisterDialogMaker(kv::dialogs::kAnnotation, {});
}

} // namespace

namespace {

// A colleague changes the text of the annotation the builder shows. A Save
// that leaves the text as read (a format, a move) keeps theirs; typed text
// asks first: No keeps theirs and shows it, Yes writes the typed text.
TEST_F(Builder, SaveKeepsAColleaguesTextUnlessTheUserAnswersYes) {
    // A second database user with access to the well. Her changes go through a connection of her
    // own, so the builder does not learn of them until it saves.
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    CAnnoBuilderDlg* b = fresh("Lime: white");
    b->SetTextBox(1020, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    const int id = b->m_nEditedId;
    auto annaWrites = [&](const QString& text) {
        anna.db().execute("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ? WHERE ID = ?", {text, id});
    };
    auto stored = [&] { return column("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION").value(0); };
    // The stored text now differs from the one the builder read. The next save changes bold only,
    // so it must write the format without the old text and without asking.
    annaWrites("Lime: white, anna");
    rui->boxes.clear();
    b->setCheck(CAnnoBuilderDlg::IdTextBold, 1);
    b->clickButton(CAnnoBuilderDlg::IdSave);
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_EQ(rows("SELECT TEXT_DESC, TEXT_BOLD FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"Lime: white, anna", "Y"}}));
    for (const int answer : {int(kv::IdNo), int(kv::IdYes)}) {
        SCOPED_TRACE(answer);
        // She changes the text again in each round, with a different value per answer. Without
        // this the second round would find no foreign change and ask nothing.
        annaWrites(QString("anna %1").arg(answer));
        b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Lime: buff");
        rui->boxes.clear();
        rui->answers = {answer};
        b->clickButton(CAnnoBuilderDlg::IdSave);
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_TRUE(rui->boxes[0].text.startsWith("Another user has changed this description since you opened it."));
        EXPECT_EQ(stored(), answer == kv::IdYes ? QString("Lime: buff") : QString("anna %1").arg(answer));
        // After No the builder takes over the stored text, so the form and the table agree again
        // and the typed words are no longer shown.
        if (answer == kv::IdNo)
            EXPECT_EQ(b->m_strText, QString("anna %1").arg(answer));
    }
}

// The builder's annotations go under the log's name: after another user
// renamed or deleted the log, a Save stores nothing under the old name and
// says why, the text on the clipboard; edits of a stored row neither.
TEST_F(Builder, NothingIsStoredUnderTheNameOfALogAnotherUserRenamedOrDeleted) {
    CAnnoBuilderDlg* b = fresh("Shale: grey");
    b->SetTextBox(1010, 0.5, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    const auto stored = [&] { return rows("SELECT GROUP_ID, TEXT_DESC FROM KV_RTF_ANNOTATION ORDER BY ID"); };
    // The one stored row as it was before the log changed. Both rounds are compared with it, so
    // neither a changed text nor an added row would go unnoticed.
    const std::vector<QStringList> before = stored();
    ASSERT_EQ(before.size(), 1u);
    // The order matters: the log is first renamed from LOG A to LOG B and then deleted under its
    // new name. In both rounds the builder still holds the name LOG A.
    for (const char* colleague : {"UPDATE KV_PROJECT SET ID = 'LOG B' WHERE ID = 'LOG A'",
                                  "DELETE FROM KV_PROJECT WHERE ID = 'LOG B'"}) {
        SCOPED_TRACE(colleague);
        exec(QString::fromLatin1(colleague));
        b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Shale: dark grey");
        rui->boxes.clear();
        EXPECT_FALSE(b->SaveAnnotation());
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_TRUE(rui->boxes[0].text.startsWith("Another user has deleted or renamed the log LOG A: the annotation "
                                                  "is not saved under it."))
            << rui->boxes[0].text.toStdString();
        // The refused text is put on the clipboard, so the user can paste the typed words
        // elsewhere and does not lose them.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "Shale: dark grey");
        // Without a selection the next save is an add, and that must be refused as well. The
        // second round starts from this cleared state, so its first save is an add too.
        b->ClearSelection();
        b->setItemText(CAnnoBuilderDlg::IdTextEdit, "Coal");
        b->SetTextBox(1030, 0.5, 1.0, 0.5);
        EXPECT_FALSE(b->SaveAnnotation());
        EXPECT_EQ(stored(), before);
    }
}

} // namespace
