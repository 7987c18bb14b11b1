// The description form driven headless: automatic transfer of saved rows onto
// the log, the depth helpers, the remaining percentage and the options.
#include "desc_fixture.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/undo_redo.h"
#include "data/annotation_write_back.h"
#include "descriptions/description_transfer.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "schema/geology_desc_sets.h"
#include "forms/generic3_button_dlg.h"
#include "forms/lookup_table.h"
#include "platform/early_keys.h"
#include "platform/qtinteraction.h"
#include "platform/wmf.h"
#include "symbols/symbol.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QTest>

namespace {

using kvtest::DescLog;
using kvtest::Modal;
using D = CGeologyDescTextDlg;
using P = CRecordProtocol;

// The shortcut question answered "Start New Record"; any other dialog cancelled.
void StartNew(QDialog& d) {
    if (dynamic_cast<CGeneric3ButtonDlg*>(&d))
        static_cast<kv::ModalWindow&>(d).endDialog(1);
    else
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
}

class DescriptionForm : public DescLog {
protected:
    std::unique_ptr<D> open(const QString& kind = QStringLiteral("sample")) {
        auto dlg = std::make_unique<D>();
        dlg->m_pDoc = doc.get();
        dlg->m_strKind = kind;
        dlg->show();
        return dlg;
    }
    void type(D& dlg, const char* top, const char* base, const char* heading, const char* pct, const char* text) {
        dlg.setItemText(D::IdTop, QString::fromLatin1(top));
        dlg.setItemText(D::IdBase, QString::fromLatin1(base));
        dlg.setItemText(D::IdHeading, QString::fromLatin1(heading));
        if (dlg.isItemShown(D::IdPercent))
            dlg.setItemText(D::IdPercent, QString::fromLatin1(pct));
        dlg.setItemText(D::IdText, QString::fromLatin1(text));
    }
    void transferTo(D& dlg, const QString& group, bool range = true, bool percent = true) {
        dlg.setCheck(D::IdAutoTransfer, 1);
        dlg.setCheck(D::IdTransferRange, range ? 1 : 0);
        dlg.setCheck(D::IdTransferPct, percent ? 1 : 0);
        dlg.setCheck(D::IdShortForm, 1);
        dlg.setItemText(D::IdGroupCombo, group);
    }
    QStringList annotationTexts() {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(QStringLiteral("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION ORDER BY TEXT_Y")))
            out << kv::annotations::RtfToPlain(r.value(0));
        return out;
    }
};

TEST_F(DescriptionForm, AutomaticTransferStacksSavesOfOneTopAfterTheSave) {
    Modal modal(StartNew);
    auto dlg = open();
    transferTo(*dlg, QStringLiteral("desc"));
    type(*dlg, "850.50", "852.00", "SS", "40", "f gr");
    dlg->clickButton(P::ID_FILE_SAVE);
    type(*dlg, "850.50", "852.00", "SH", "35", "blk");
    dlg->clickButton(P::ID_FILE_SAVE);
    type(*dlg, "850.50", "852.00", "LS", "25", "");
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"3"});
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY TEXT_Y")),
              (QStringList{"850.5", "851.5", "852.5"}));
    EXPECT_EQ(annotationTexts(), (QStringList{"850.5 - 852m SS: (40%) f gr", "850.5 - 852m SH: (35%) blk",
                                              "850.5 - 852m LS: (25%) "}));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT GROUP_ID FROM KV_RTF_ANNOTATION")), QStringList{"desc"});
    // The box has no size yet; samples keep no display scale.
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT TEXT_X, TEXT_RIGHT, TEXT_BOTTOM, DISPLAY_SCALE, TEXT_DISPLAY, "
                                              "BOX_DISPLAY, LINE_DISPLAY FROM KV_RTF_ANNOTATION"))
                  .size(),
              3u);
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TEXT_X FROM KV_RTF_ANNOTATION")), QStringList{"0.01"});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TEXT_RIGHT FROM KV_RTF_ANNOTATION")), QStringList{"-1"});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TEXT_BOTTOM FROM KV_RTF_ANNOTATION")), QStringList{"1"});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT DISPLAY_SCALE FROM KV_RTF_ANNOTATION")), QStringList{"0"});
    // The long forms were rebuilt from the short ones when saved.
    EXPECT_EQ(column(QStringLiteral("SELECT LONG_TEXT FROM KV_GEOLOGY_DESC_TEXT WHERE HEADING = 'SS'")),
              QStringList{"fine grained"});
    // Undo takes the last annotation away again.
    doc->OnUndo();
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY TEXT_Y")),
              (QStringList{"850.5", "851.5"}));
}

// A long form the user typed is stored as typed; one left alone follows the
// short form through the dictionary, and an edited record keeps its stored one.
TEST_F(DescriptionForm, SaveKeepsTheLongFormTyped) {
    Modal modal(StartNew);
    auto dlg = open(QStringLiteral("core"));
    type(*dlg, "4940", "4960", "Core 1", "", "ss lt gy m gr");
    dlg->setItemText(D::IdLongText, QStringLiteral("Sandstone, light grey, medium grained."));
    dlg->setItemText(D::IdLongHeading, QStringLiteral("Core one"));
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT LONG_HEADING, LONG_TEXT FROM KV_GEOLOGY_DESC_TEXT")),
              (std::vector<QStringList>{{"Core one", "Sandstone, light grey, medium grained."}}));
    // Nothing typed into the long form: it is the short form's translation.
    type(*dlg, "4960", "4980", "Core 2", "", "f gr");
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT LONG_TEXT FROM KV_GEOLOGY_DESC_TEXT WHERE HEADING = 'Core 2'")),
              QStringList{"fine grained"});
}

// The caret coming to a long form the program filled from the short one
// finds it selected: the long form typed replaces it, nothing merges.
TEST_F(DescriptionForm, ALongFormTypedReplacesTheOneFilledIn) {
    Modal modal(StartNew);
    auto dlg = open(QStringLiteral("core"));
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    type(*dlg, "4940", "4960", "Core 1", "", "f gr");
    for (const int id : {D::IdLongHeading, D::IdLongText}) {
        ASSERT_FALSE(dlg->itemText(id).isEmpty()) << id; // filled from the short form
        dlg->item(id)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dlg->item(id), "Fine sand");
        EXPECT_EQ(dlg->itemText(id), QStringLiteral("Fine sand")) << id;
    }
}

TEST_F(DescriptionForm, CoreTransferOnAHorizontalLogOffersTheCoreScale) {
    struct Case {
        const char* units;
        int answer;
        int scale;
        const char* question;
    } cases[] = {
        {"M", kv::IdYes, 120, "Transferring Core Descriptions. Do you wish to change screen scale to 1:120 so you can see "
                              "the core descriptions?"},
        {"I", kv::IdNo, 240, "Transferring Core Descriptions. Do you wish to change screen scale to 10\" so you can see "
                             "the core descriptions?"},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM KV_RTF_ANNOTATION"));
        exec(QStringLiteral("DELETE FROM KV_GEOLOGY_DESC_TEXT"));
        doc->m_isVertical = false;
        doc->m_units = QString::fromLatin1(c.units);
        doc->m_logScale = 240;
        Modal modal(StartNew);
        auto dlg = open(QStringLiteral("core"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Core Description"));
        EXPECT_FALSE(dlg->isItemShown(D::IdTransferPct));
        transferTo(*dlg, QStringLiteral("cores"), false, true);
        type(*dlg, "900.00", "901.00", "SS", "", "f");
        rui->boxes.clear();
        rui->answers = {c.answer};
        dlg->clickButton(P::ID_FILE_SAVE);
        EXPECT_EQ(annotationTexts(), QStringList{"SS: f"});
        EXPECT_EQ(column(QStringLiteral("SELECT DESC_TYPE FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"C"});
        EXPECT_EQ(column(QStringLiteral("SELECT TEXT_X FROM KV_RTF_ANNOTATION")), QStringList{"-1"});
        EXPECT_EQ(column(QStringLiteral("SELECT TEXT_RIGHT FROM KV_RTF_ANNOTATION")), QStringList{"2"});
        EXPECT_EQ(column(QStringLiteral("SELECT TEXT_BOTTOM FROM KV_RTF_ANNOTATION")), QStringList{"-1"});
        EXPECT_EQ(column(QStringLiteral("SELECT DISPLAY_SCALE FROM KV_RTF_ANNOTATION")), QStringList{"120"});
        ASSERT_FALSE(rui->boxes.empty());
        EXPECT_EQ(rui->boxes.front().text, QString::fromLatin1(c.question));
        EXPECT_EQ(rui->boxes.front().caption, QStringLiteral("System Verification"));
        EXPECT_EQ(doc->m_logScale, c.scale);
    }
}

// Save > "Start New Record" on a log drawn at 1:240: the scale question comes
// with the save, before the shortcut options, never once the form waits for
// the next record; the next record is stored as typed.
TEST_F(DescriptionForm, TheCoreScaleQuestionNeverOpensWhileTheNextRecordIsTyped) {
    doc->m_logScale = 240;
    int boxesAtShortcuts = -1;
    Modal modal([&](QDialog& d) {
        if (dynamic_cast<CGeneric3ButtonDlg*>(&d))
            boxesAtShortcuts = int(rui->boxes.size());
        StartNew(d);
    });
    auto dlg = open(QStringLiteral("core"));
    transferTo(*dlg, QStringLiteral("cores"), true, false);
    rui->boxes.clear();
    type(*dlg, "4920", "4950", "Core 1 upper", "", "good oil stain");
    rui->answers = {kv::IdNo};
    dlg->clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Transferring Core Descriptions.")));
    EXPECT_EQ(boxesAtShortcuts, 1);
    // The new record starts at the last base.
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("4950"));
    type(*dlg, "4950", "4980", "Core 1 lower", "", "tight");
    rui->answers = {kv::IdYes};
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(boxesAtShortcuts, 2);
    EXPECT_EQ(boxTexts().size(), 2) << boxTexts().join('|').toStdString();
    EXPECT_EQ(doc->m_logScale, 120);
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GEOLOGY_DESC_TEXT ORDER BY TOP_DEPTH")), (QStringList{"4920", "4950"}));
    EXPECT_EQ(column(QStringLiteral("SELECT BASE_DEPTH FROM KV_GEOLOGY_DESC_TEXT ORDER BY TOP_DEPTH")), (QStringList{"4950", "4980"}));
    EXPECT_EQ(column(QStringLiteral("SELECT HEADING FROM KV_GEOLOGY_DESC_TEXT ORDER BY TOP_DEPTH")),
              (QStringList{"Core 1 upper", "Core 1 lower"}));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION")), QStringList{"2"});
}

TEST_F(DescriptionForm, NoGroupOrARefusedSaveWritesNoAnnotation) {
    Modal modal(StartNew);
    auto dlg = open();
    transferTo(*dlg, QString());
    type(*dlg, "850", "852", "SS", "40", "f gr");
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(boxTexts(), QStringList{"Please choose an Annotation Group to transfer to"});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"0"});
    // The base is mandatory: the save is refused and nothing lands on the log.
    dlg->setItemText(D::IdGroupCombo, QStringLiteral("desc"));
    dlg->setItemText(D::IdBase, QString());
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"0"});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION")), QStringList{"0"});
    // Saved again once mended: one annotation, not two.
    dlg->setItemText(D::IdBase, QStringLiteral("852"));
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION")), QStringList{"1"});
}

TEST_F(DescriptionForm, RemainingPercentAutoNextAndAutoInc) {
    addDescription(850, 852, QStringLiteral("SS"), 70, QStringLiteral("a"));
    addDescription(850, 852, QStringLiteral("SH"), 50, QStringLiteral("b"));
    Modal modal;
    auto dlg = open();
    EXPECT_EQ(dlg->itemText(D::IdRemainingBox), QStringLiteral("-20"));
    EXPECT_EQ(dlg->itemText(D::IdIncrement), QStringLiteral("5.00"));
    // Ascending: the next top is the base shown in Auto Next.
    EXPECT_EQ(dlg->itemText(D::IdAutoNextBox), QStringLiteral("852"));
    dlg->clickButton(D::IdAutoNext);
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("852"));
    dlg->clickButton(D::IdAutoInc);
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("857.00"));
    EXPECT_EQ(dlg->itemText(D::IdBase), QStringLiteral("857.00"));
    dlg->clickButton(D::IdAscending); // a click turns the box off
    dlg->setItemText(D::IdIncrement, QStringLiteral("2.5"));
    dlg->clickButton(D::IdAutoInc);
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("854.50"));
    dlg->setItemText(D::IdAutoNextBox, QStringLiteral("860"));
    dlg->clickButton(D::IdAutoNext);
    EXPECT_EQ(dlg->itemText(D::IdBase), QStringLiteral("860"));
    dlg->clickButton(D::IdRemaining);
    EXPECT_EQ(dlg->itemText(D::IdRemainingBox), QString());
}

TEST_F(DescriptionForm, ExclusiveDepthBoxesAndOptionsWrittenOnClose) {
    // The options are written when the fields shown are valid: open on saved rows.
    addDescription(850, 852, QStringLiteral("SS"), 40, QStringLiteral("a"));
    addDescription(860, 861, QStringLiteral("CO"), QVariant(), QStringLiteral("b"), QStringLiteral("C"));
    Modal modal;
    for (const char* kind : {"sample", "core"}) {
        auto dlg = open(QString::fromLatin1(kind));
        dlg->setCheck(D::IdTransferRange, 0);
        dlg->setCheck(D::IdTopOnly, 0);
        dlg->clickButton(D::IdTransferRange); // clicks check the boxes
        dlg->clickButton(D::IdTopOnly);
        EXPECT_EQ(dlg->checkState(D::IdTransferRange), 0);
        dlg->clickButton(D::IdTransferRange);
        EXPECT_EQ(dlg->checkState(D::IdTopOnly), 0);
        EXPECT_EQ(dlg->checkState(D::IdTransferRange), 1);
        dlg->setItemText(D::IdGroupCombo, QString::fromLatin1(kind) + QStringLiteral("s"));
        dlg->destroyWindow();
    }
    const QString s = QStringLiteral("Geo Desc Transfer Options");
    EXPECT_EQ(kv::profile().readString(s, QStringLiteral("Interval")), QStringLiteral("y"));
    EXPECT_EQ(kv::profile().readString(s, QStringLiteral("TopOnly")), QStringLiteral("n"));
    EXPECT_EQ(kv::profile().readString(s, QStringLiteral("LithologyGroup")), QStringLiteral("samples"));
    EXPECT_EQ(kv::profile().readString(s, QStringLiteral("LithologyGroup-C")), QStringLiteral("cores"));
    EXPECT_TRUE(kv::profile().readString(QStringLiteral("Dialog positions"), QStringLiteral("GTextX")).toInt() > 0);

    // A new record left half typed (its heading empty) when the form is closed
    // by the program (its log closing), No to saving it: that one question, no
    // field judged after it.
    auto dlg = open();
    dlg->clickButton(P::ID_RECORD_ADD);
    dlg->setItemText(D::IdTop, QStringLiteral("870"));
    rui->boxes.clear();
    rui->answers = {kv::IdNo, kv::IdNo};
    dlg->destroyWindow();
    EXPECT_EQ(rui->boxes.size(), 1u) << boxTexts().join(" | ").toStdString();
}

TEST_F(DescriptionForm, IntervalListShowsTheRowsFromTheChosenOne) {
    addDescription(850, 852, QStringLiteral("SS"), 70, QStringLiteral("a"));
    addDescription(860, 862, QStringLiteral("O'SH"), 50, QStringLiteral("b"));
    addDescription(870, 872, QStringLiteral("LS"), 50, QStringLiteral("c"));
    addDescription(880, 882, QStringLiteral("CORE"), 50, QStringLiteral("d"), QStringLiteral("C"));
    Modal modal([](QDialog& d) {
        if (auto* list = dynamic_cast<CLookupTable*>(&d)) {
            list->SelectItem(1);
            list->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    auto dlg = open();
    dlg->clickButton(D::IdInterval);
    EXPECT_EQ(dlg->itemText(D::IdHeading), QStringLiteral("O'SH"));
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("860"));
    EXPECT_NE(dlg->m_pSet->m_filter.indexOf(QStringLiteral("HEADING = 'O''SH'")), -1);
}

TEST_F(DescriptionForm, PositionRestoredExactlyAndKeptOnTheDesktop) {
    Modal modal;
    const QString section = QStringLiteral("Dialog positions");
    kv::profile().writeInt(section, QStringLiteral("GTextX"), 37);
    kv::profile().writeInt(section, QStringLiteral("GTextY"), 41);
    {
        auto dlg = open();
        EXPECT_EQ(dlg->QWidget::pos(), QPoint(37, 41));
        dlg->move(52, 61);
        dlg->destroyWindow();
    }
    EXPECT_EQ(kv::profile().readInt(section, QStringLiteral("GTextX"), 0), 52);
    EXPECT_EQ(kv::profile().readInt(section, QStringLiteral("GTextY"), 0), 61);
    kv::profile().writeInt(section, QStringLiteral("GTextX"), 100000);
    kv::profile().writeInt(section, QStringLiteral("GTextY"), -5);
    auto dlg = open();
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dlg->x() + dlg->width(), desk.right() + 1);
    EXPECT_EQ(dlg->y(), 10);
}

TEST_F(DescriptionForm, TextAnnotationVariantStacksTwoApartInOneGroup) {
    namespace ds = kv::descriptions;
    exec(QStringLiteral("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y, TEXT_DESC) VALUES "
                        "('W1', 'g''1', 7, 900, 'dummy'), ('W1', 'other', 1, 900, 'x')"));
    ASSERT_TRUE(ds::AddTextAnnotation(&tdb.db(), "W1", "g'1", 900, "SS: a", true, 0.01, false, 10));
    ASSERT_TRUE(ds::AddTextAnnotation(&tdb.db(), "W1", "g'1", 900, "SH: b", false, 0.5, true, 10));
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_Y FROM KV_ANNOTATION WHERE GROUP_ID = 'g''1' AND TEXT_DESC <> 'dummy' "
                                    "ORDER BY TEXT_Y")),
              (QStringList{"900", "902"}));
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_ANNOTATION WHERE GROUP_ID = 'g''1' ORDER BY ID")),
              (QStringList{"7", "8", "9"}));
    const std::vector<QStringList> rows = tdb->selectTexts(QStringLiteral(
        "SELECT TEXT_ALIGNMENT, TEXT_DISPLAY, HEADING_IND, TEXT_COLOR, HEADING_COLOR, DISPLAY_SCALE, TEXT_RIGHT "
        "FROM KV_ANNOTATION WHERE GROUP_ID = 'g''1' AND TEXT_DESC <> 'dummy' ORDER BY TEXT_Y"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("l"));
    EXPECT_EQ(rows[0].value(1), QStringLiteral("Y"));
    EXPECT_EQ(rows[0].value(2), QStringLiteral(":"));
    EXPECT_EQ(kv::parseNumber(rows[0].value(3)), 8.0);
    EXPECT_EQ(kv::parseNumber(rows[0].value(4)), 1.0);
    EXPECT_EQ(kv::parseNumber(rows[0].value(5)), 0.0);
    EXPECT_EQ(kv::parseNumber(rows[1].value(5)), 120.0);
    EXPECT_EQ(kv::parseNumber(rows[1].value(6)), 2.0);
    EXPECT_EQ(rows[1].value(0), QString());
}

} // namespace

namespace {
// The plotted-rock choices show the picture of a rock that has a library
// symbol; a rock without one keeps its text alone.
TEST_F(DescriptionForm, PlottedRockChoicesShowTheirSymbols) {
    QTemporaryDir folder;
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(kv::RGB(200, 0, 0))));
    const QPoint pts[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
    rec.polygon(pts, 4);
    const QString file = folder.filePath(QStringLiteral("ss.wmf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kv::placeableHeaderBytes(96, 8, 8) + rec.finish());
    out.close();
    CDBDictionary dict;
    auto symbol = std::make_unique<kv::CSymbol>();
    symbol->SetProperties(nullptr, 240, file, file, 240, 8, 8, true, 900, 900, ' ', false, false, false, kv::kWhite,
                          QStringLiteral("ss"), QStringLiteral("ss"), QStringLiteral("rock"));
    dict.m_symbols[QStringLiteral("ss rock")] = std::move(symbol);
    auto dlg = open();
    auto* combo = qobject_cast<QComboBox*>(dlg->item(D::IdRockCombo));
    ASSERT_NE(combo, nullptr);
    combo->clear();
    combo->addItems({QStringLiteral("ss"), QStringLiteral("zz")});
    dlg->ShowRockPictures(dict);
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    EXPECT_TRUE(combo->itemIcon(1).isNull());
    EXPECT_EQ(combo->count(), 2); // nothing left out
}
} // namespace

namespace {

// Typing on right after Save: the keys that reach the shortcut choice as it
// opens (a space would press its button) are not its answers, nor are they
// typed into the next record's field that only takes the caret afterwards.
// After "Start New Record" the caret stands in the filled base, selected so
// that what is typed then replaces it, and Tab goes on to the heading.
TEST_F(DescriptionForm, TypingOnAfterASaveGoesIntoTheNextRecord) {
    bool answeredByKeys = false;
    Modal modal([&](QDialog& d) {
        auto* choice = dynamic_cast<CGeneric3ButtonDlg*>(&d);
        if (!choice) {
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        QTest::keyClicks(choice->item(CGeneric3ButtonDlg::IdButton1), "49 60");
        answeredByKeys = !choice->isVisible();
        if (!answeredByKeys)
            choice->endDialog(1);
    });
    auto dlg = open(QStringLiteral("core"));
    type(*dlg, "4920", "4940", "Core 1 upper", "", "ss");
    dlg->clickButton(P::ID_FILE_SAVE);
    EXPECT_FALSE(answeredByKeys);
    EXPECT_EQ(dlg->itemText(D::IdTop), QStringLiteral("4940"));
    auto* base = qobject_cast<QLineEdit*>(dlg->item(D::IdBase));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(dlg->focusWidget(), base);
    EXPECT_EQ(base->selectedText(), QStringLiteral("4940")); // filled from the record before
    QTest::qWait(20);
    EXPECT_EQ(base->text(), QStringLiteral("4940")) << "keys typed elsewhere landed in the next record";
    QTest::keyClick(base, Qt::Key_Tab);
    EXPECT_EQ(dlg->focusWidget(), dlg->item(D::IdHeading));
}

// Delete of a description takes its box off the log with it, in the one
// transaction; a box of the same depth the user wrote and the other
// description's box stay.
TEST_F(DescriptionForm, DeleteTakesTheDescriptionsBoxOffTheLog) {
    doc->m_logScale = 120;
    int saves = 0; // "Start New Record", then "Cancel": the form stays on the saved record
    Modal modal([&saves](QDialog& d) {
        const bool shortcuts = dynamic_cast<CGeneric3ButtonDlg*>(&d) != nullptr;
        static_cast<kv::ModalWindow&>(d).endDialog(!shortcuts ? kv::IdCancel : ++saves == 1 ? 1 : 4);
    });
    auto dlg = open(QStringLiteral("core"));
    transferTo(*dlg, QStringLiteral("cores"), true, false);
    type(*dlg, "4920", "4950", "Core 1 upper", "", "good oil stain");
    dlg->clickButton(P::ID_FILE_SAVE);
    type(*dlg, "4950", "4980", "Core 1 lower", "", "tight");
    dlg->clickButton(P::ID_FILE_SAVE);
    CRTFAnnoBuffer* buffer = doc->GetWellCache(QStringLiteral("W1"))->GetRtfAnnotationBuffer(QStringLiteral("cores"));
    ASSERT_NE(buffer, nullptr);
    const QString mine = QStringLiteral("4920m Core 1 upper: my own note");
    tdb->execute(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_Y) VALUES "
                                "('W1', 'cores', 99, ?, 4921)"),
                 {mine});
    buffer->Reload();
    ASSERT_EQ(buffer->GetCount(), 3);
    dlg->clickButton(P::ID_RECORD_FIRST);
    ASSERT_EQ(dlg->itemText(D::IdHeading), QStringLiteral("Core 1 upper")) << boxTexts().join('|').toStdString();
    rui->answers = {kv::IdYes};
    dlg->clickButton(P::ID_RECORD_DELETE);
    EXPECT_EQ(column(QStringLiteral("SELECT HEADING FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"Core 1 lower"})
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(annotationTexts(), (QStringList{mine, "4950 - 4980m Core 1 lower: tight"}));
    EXPECT_EQ(buffer->GetCount(), 2) << "the log drops the box";
    for (int i = 0; i < buffer->GetCount(); ++i)
        EXPECT_NE(kv::annotations::RtfToPlain(buffer->RowAt(i)->m_strTextDesc), "4920 - 4950m Core 1 upper: good oil stain");
    // The box's delete is an undo step of its own, the transfer's before it.
    QString label;
    ASSERT_TRUE(doc->m_pUndoRedo->CanUndo(&label));
    EXPECT_EQ(label, "Delete Annotation");
    rui->boxes.clear();
    doc->OnUndo();
    EXPECT_EQ(annotationTexts().size(), 3);
    EXPECT_TRUE(rui->boxes.empty()) << boxTexts().join('|').toStdString();
}

} // namespace

namespace {

// Cuttings often repeat: three descriptions of the same words each put their
// own box on the log (the first one below a note of the user's at its top).
// Deleting the first takes its box alone; the others' boxes and the note stay.
TEST_F(DescriptionForm, DeletingOneOfEqualDescriptionsTakesOnlyItsOwnBox) {
    int saves = 0; // "Start New Record" at each save, then "Cancel"
    Modal modal([&saves](QDialog& d) {
        const bool shortcuts = dynamic_cast<CGeneric3ButtonDlg*>(&d) != nullptr;
        static_cast<kv::ModalWindow&>(d).endDialog(!shortcuts ? kv::IdCancel : ++saves <= 2 ? 1 : 4);
    });
    tdb->execute(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_Y) VALUES "
                                "('W1', 'Notes1', 99, 'my note', 1800)"));
    auto dlg = open();
    transferTo(*dlg, QStringLiteral("Notes1"), false, false);
    for (const auto& [top, base] : {std::pair{"1800", "1805"}, {"1805", "1810"}, {"1810", "1815"}}) {
        type(*dlg, top, base, "SH", "", "sh gy");
        dlg->clickButton(P::ID_FILE_SAVE);
    }
    const auto boxes = [&] { return column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY TEXT_Y")); };
    ASSERT_EQ(boxes(), (QStringList{"1800", "1801", "1805", "1810"}));
    ASSERT_EQ(annotationTexts(), (QStringList{"my note", "SH: sh gy", "SH: sh gy", "SH: sh gy"}));
    dlg->clickButton(P::ID_RECORD_FIRST);
    ASSERT_EQ(dlg->itemText(D::IdTop).toDouble(), 1800.0);
    rui->answers = {kv::IdYes};
    dlg->clickButton(P::ID_RECORD_DELETE);
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GEOLOGY_DESC_TEXT ORDER BY TOP_DEPTH")),
              (QStringList{"1805", "1810"}));
    EXPECT_EQ(boxes(), (QStringList{"1800", "1805", "1810"}));
}

// The Core Description form's depths as a user meets them: New proposes the
// top where the shown record ends with the base selected, a click into the
// proposed top selects it (typing replaces it); a save refuses a base that is
// not a number and a top below its base, each in a box that names the field,
// and stores nothing.
TEST_F(DescriptionForm, NewProposesSelectedDepthsAndASaveRefusesWhatTheFormForbids) {
    Modal modal(StartNew);
    auto dlg = open(QStringLiteral("core"));
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    type(*dlg, "3120", "3150", "Upper sandstone", "", "ss");
    dlg->clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"1"});
    dlg->clickButton(P::ID_RECORD_FIRST);
    ASSERT_EQ(dlg->itemText(D::IdTop), QStringLiteral("3120"));

    // New with the mouse: the top where the shown record ends, the base selected.
    QTest::mouseClick(qobject_cast<QWidget*>(dlg->item(P::ID_RECORD_ADD)), Qt::LeftButton);
    auto* top = qobject_cast<QLineEdit*>(dlg->item(D::IdTop));
    auto* base = qobject_cast<QLineEdit*>(dlg->item(D::IdBase));
    ASSERT_TRUE(top && base);
    EXPECT_EQ(top->text(), QStringLiteral("3150"));
    EXPECT_EQ(dlg->focusWidget(), base);
    EXPECT_EQ(base->selectedText(), base->text());
    // A click into the proposed top selects it: what is typed replaces it.
    QTest::mouseClick(top, Qt::LeftButton);
    QTest::qWait(10);
    QTest::keyClicks(top, "3230");
    EXPECT_EQ(top->text(), QStringLiteral("3230"));

    // A base that is not a number: a box names the field.
    rui->boxes.clear();
    dlg->setItemText(D::IdHeading, QStringLiteral("Lower"));
    dlg->setItemText(D::IdBase, QStringLiteral("zzz"));
    dlg->clickButton(P::ID_FILE_SAVE);
    ASSERT_FALSE(rui->boxes.empty()) << "the refusal was not said";
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("Base: Enter a number.")))
        << rui->boxes.back().text.toStdString();
    // A top below its base.
    rui->boxes.clear();
    dlg->setItemText(D::IdBase, QStringLiteral("3200"));
    dlg->clickButton(P::ID_FILE_SAVE);
    ASSERT_FALSE(rui->boxes.empty()) << "a top below its base was stored without a word";
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("lies below the base")))
        << rui->boxes.back().text.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"1"});
}

} // namespace

namespace {

// The desktop's own questions over the form, answered by keys as a user
// answers them (the recording seam answers without keys).
class DesktopQuestions {
public:
    DesktopQuestions() : previousInterval_(kv::setEarlyKeyInterval(60)) {
        previous_ = kv::setInteraction(std::make_unique<kv::QtInteraction>());
    }
    ~DesktopQuestions() {
        kv::setInteraction(std::move(previous_));
        kv::setEarlyKeyInterval(previousInterval_);
    }
    // Each question that opens from now is answered by `key`, typed once the
    // question has been read.
    void AnswerEachWith(int key) {
        key_ = key;
        watch_.setInterval(20);
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == answering_)
                return;
            answering_ = box;
            ++asked_;
            QTimer::singleShot(200, box, [box, this] {
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key_));
            });
        });
        watch_.start();
    }
    int asked() const { return asked_; }

private:
    std::unique_ptr<kv::Interaction> previous_;
    int previousInterval_ = 0;
    QTimer watch_;
    QPointer<QMessageBox> answering_;
    int key_ = 0;
    int asked_ = 0;
};

// Del on a stored description, answered No with the "n" key; the user types
// on (" y"). The caret is back in the field he typed in: the space and the
// "y" are text there, not a second Del and its Yes.
TEST_F(DescriptionForm, KeysTypedAfterADeleteQuestionGoToTheFieldNotToDel) {
    tdb->execute(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, DESC_TYPE, HEADING, "
                                "TEXT) VALUES ('W1', 4920, 4940, 'C', 'Core 1', 'ss')"));
    auto dlg = open(QStringLiteral("core"));
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    dlg->clickButton(P::ID_RECORD_FIRST);
    ASSERT_EQ(dlg->itemText(D::IdHeading), QStringLiteral("Core 1"));
    auto* text = qobject_cast<QPlainTextEdit*>(dlg->item(D::IdText));
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(text->viewport()->width() - 4, 6));
    ASSERT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    auto* del = qobject_cast<QPushButton*>(dlg->item(P::ID_RECORD_DELETE));
    ASSERT_TRUE(del && del->isEnabled());

    DesktopQuestions questions;
    questions.AnswerEachWith(Qt::Key_N);
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_EQ(questions.asked(), 1) << "Del asked nothing";
    questions.AnswerEachWith(Qt::Key_Y); // were " y" to open the question again, its "y" would answer it
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), " y");
    QTest::qWait(400);
    EXPECT_EQ(questions.asked(), 1) << "the typed space pressed Del again";
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT")), QStringList{"1"})
        << "typed keys deleted the record";
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ss y"));
}

} // namespace
