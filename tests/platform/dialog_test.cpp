/*
 * Exercises the kv dialog layer from the outside: controls built from a table, values moved
 * between members and controls, commands, modal runs and message boxes. Many tests share
 * SampleDlg, whose table holds nearly every kind of control. Showing it fills the lists in
 * onInitDialog, then the base class loads the members through doDataExchange; updateData(true) or
 * the OK button runs the same exchange the other way. Message boxes land in a ScopedUi recorder,
 * which also supplies the answers, so no test waits for a user. The modal driver and the message
 * routine are set through free functions and outlive a dialog, so the tests that replace them put
 * the previous one back.
 */
#include "platform/appmessage.h"
#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "support/recording_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using kv::Ctl;
using kv::Notify;
namespace cs = kv::cs;

namespace {

// Delivers a key press straight to the target, without a release and without going through the
// focus. sendEvent returns only when the event is handled, so a caller may check the result on the
// next line.
void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// The three radio ids must stay consecutive: the tests pass IdRadioA and IdRadioC as the ends of a
// range, and a kind of 1 stands for IdRadioA + 1, which is IdRadioB.
enum : int {
    IdName = 1001,
    IdCount = 1002,
    IdDepth = 1003,
    IdFlag = 1004,
    IdRadioA = 1005,
    IdRadioB = 1006,
    IdRadioC = 1007,
    IdCombo = 1008,
    IdDropList = 1009,
    IdList = 1010,
    IdReport = 1011,
    IdNotes = 1012,
    IdHidden = 1013,
    IdConnect = 1020,
    IdDisabled = 1021,
    IdProgress = 1022,
    IdTabs = 1023,
};

// Places and sizes are in dialog units, not pixels. Order matters here: the "&Name:" label stands
// directly before the edit its mnemonic leads to, and the Group flags on radio A and on the combo
// box after C mark where the radio group starts and ends. Entries with id -1 cannot be looked up
// through item().
kv::DialogTemplate sampleTemplate() {
    return {500,
            "Sample",
            220,
            170,
            {
                {-1, Ctl::Static, "&Name:", 4, 4, 40, 9},
                {IdName, Ctl::Edit, "", 50, 4, 80, 12},
                {IdCount, Ctl::Edit, "", 50, 20, 80, 12, cs::AlignRight},
                {IdDepth, Ctl::Edit, "", 50, 36, 80, 12},
                {IdFlag, Ctl::CheckBox, "Flag", 4, 52, 60, 10, cs::TriState},
                {-1, Ctl::GroupBox, "Kind", 2, 62, 46, 40},
                {IdRadioA, Ctl::RadioButton, "A", 4, 64, 40, 10, cs::Group},
                {IdRadioB, Ctl::RadioButton, "B", 4, 76, 40, 10},
                {IdRadioC, Ctl::RadioButton, "C", 4, 88, 40, 10},
                {IdCombo, Ctl::ComboBox, "", 50, 64, 80, 60, cs::Group | cs::Sort},
                {IdDropList, Ctl::ComboBox, "", 50, 80, 80, 60, cs::DropList},
                {IdList, Ctl::ListBox, "", 140, 4, 76, 40, cs::Sort},
                {IdReport, Ctl::ListCtrl, "", 140, 48, 76, 40},
                {IdNotes, Ctl::Edit, "", 4, 104, 120, 24, cs::Multiline},
                {IdHidden, Ctl::CheckBox, "Hidden", 4, 130, 60, 10, cs::Hidden},
                {IdProgress, Ctl::Progress, "", 130, 130, 80, 8},
                {IdTabs, Ctl::Tab, "", 130, 92, 80, 12},
                {kv::IdOk, Ctl::PushButton, "OK", 4, 150, 50, 14, cs::Default | cs::Group},
                {kv::IdCancel, Ctl::PushButton, "Cancel", 60, 150, 50, 14},
                {IdConnect, Ctl::PushButton, "&Connect", 116, 150, 50, 14},
                {IdDisabled, Ctl::PushButton, "Off", 170, 150, 40, 14, cs::Disabled},
            }};
}

// The dialog shared by the tests. Its public members are the values exchanged with the controls,
// so a test sets them before show() to choose what is loaded and reads them after a save. Changing
// a member while the dialog is open shows nothing until updateData(false).
class SampleDlg : public kv::Dialog {
public:
    SampleDlg() : Dialog(sampleTemplate()) {}

    QString name = "Well A";
    int number = 3;
    double depth = 1234.5;
    int flag = 1;
    // Zero-based position in the radio group: 0 is A, 1 is B, 2 is C, and -1 means that none is
    // checked.
    int kind = 1;
    QString comboText = "be";
    int dropIndex = 2;
    // Matched by text and not by place. The list is sorted, so "Gamma", although added first, ends
    // up at index 2.
    QString listText = "Gamma";
    QString notes = "line 1\nline 2";
    // Read afresh at each exchange, so a test can load with one limit and save with another.
    int maxName = 10;
    double minDepth = 0, maxDepth = 5000;
    // Every command that reached onCommand, oldest first, including those sent while the dialog
    // was loading; tests clear it when only later ones count.
    std::vector<std::pair<int, Notify>> commands;

    // The lists have to be filled before the base class is called, because that call loads the
    // members: dropIndex 2 and listText "Gamma" can only be selected once their entries exist. The
    // strings are added out of order so that sorted and unsorted controls can be told apart.
    bool onInitDialog() override {
        for (const char* s : {"Charlie", "alpha", "Bravo"})
            addString(IdCombo, s);
        for (const char* s : {"one", "two", "three"})
            addString(IdDropList, s);
        for (const char* s : {"Gamma", "Alpha", "Beta"})
            addString(IdList, s);
        return Dialog::onInitDialog();
    }
    // One body serves loading and saving, and the order of the calls is the order of the exchange.
    // When the count fails on saving, the name before it has already been stored, while number
    // keeps its old value. The failure test relies on this order.
    void doDataExchange(kv::DataExchange& dx) override {
        dx.text(IdName, name);
        // Takes the value but no control id, so it belongs directly after the text() call of its
        // field. On loading it limits what can be typed; on saving it checks the length.
        dx.maxChars(name, maxName);
        dx.text(IdCount, number);
        dx.text(IdDepth, depth);
        dx.minMax(depth, minDepth, maxDepth);
        dx.check(IdFlag, flag);
        // Only the first button is named; the others of the group follow from the table.
        dx.radio(IdRadioA, kind);
        dx.comboText(IdCombo, comboText);
        dx.comboIndex(IdDropList, dropIndex);
        dx.listText(IdList, listText);
        dx.text(IdNotes, notes);
    }
    // Records first and acts afterwards, so that a command which closes the dialog is in the list
    // too. Connect ends with 1000, a result that neither OK nor Cancel gives; the rest goes to the
    // base class, which handles those two.
    bool onCommand(int id, Notify code) override {
        commands.emplace_back(id, code);
        if (id == IdConnect && code == Notify::Clicked) {
            endDialog(1000);
            return true;
        }
        return Dialog::onCommand(id, code);
    }
    // Tells whether this exact pair of id and code was recorded, at any position and however
    // often.
    bool sawCommand(int id, Notify code) const {
        return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) !=
               commands.end();
    }
};

} // namespace

// Family names are matched without regard to case, and one without a substitute comes back
// unchanged.
TEST(DialogUnits, FontMappingAndBaseUnits) {
    EXPECT_EQ(kv::substituteFontFamily("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(kv::substituteFontFamily("ms sans serif"), "Liberation Sans");
    EXPECT_EQ(kv::substituteFontFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(kv::substituteFontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(kv::substituteFontFamily("Some Font"), "Some Font");

    // The real font's metrics differ between machines, so only a plausible range is checked. The
    // exact arithmetic below uses fixed units instead.
    const kv::DialogBaseUnits units = kv::dialogBaseUnits(kv::dialogFont());
    EXPECT_GE(units.cx, 4);
    EXPECT_LE(units.cx, 9);
    EXPECT_GE(units.cy, 10);
    EXPECT_LE(units.cy, 18);

    // Four horizontal units make one base width and eight vertical units one base height. With 6
    // by 13, x 40 gives 40 * 6 / 4 = 60, y 64 gives 64 * 13 / 8 = 104, and the height 13 gives
    // 21.125, rounded to 21.
    const kv::DialogBaseUnits fixed{6, 13};
    EXPECT_EQ(kv::dluToPixelsX(4, fixed), 6);
    EXPECT_EQ(kv::dluToPixelsY(8, fixed), 13);
    EXPECT_EQ(kv::dluToPixels(QRect(40, 64, 64, 13), fixed), QRect(60, 104, 96, 21));
}

// Needs no show(): the controls can be reached as soon as the dialog is constructed.
TEST(Dialog, BuildsControlsFromTheTable) {
    SampleDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Sample");
    EXPECT_EQ(dlg.font().family(), "Liberation Sans");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(dlg.item(IdName)));
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(dlg.item(IdNotes)));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dlg.item(IdFlag)));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dlg.item(IdRadioB)));
    auto* combo = qobject_cast<QComboBox*>(dlg.item(IdCombo));
    auto* dropList = qobject_cast<QComboBox*>(dlg.item(IdDropList));
    ASSERT_TRUE(combo && dropList);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_FALSE(dropList->isEditable());
    EXPECT_TRUE(qobject_cast<QListWidget*>(dlg.item(IdList)));
    EXPECT_TRUE(qobject_cast<QTreeWidget*>(dlg.item(IdReport)));
    EXPECT_TRUE(qobject_cast<QProgressBar*>(dlg.item(IdProgress)));
    EXPECT_TRUE(qobject_cast<QTabBar*>(dlg.item(IdTabs)));
    EXPECT_EQ(dlg.itemKind(IdReport), Ctl::ListCtrl);
    // Id -1 is shared by the label and the group box, so it finds neither, just as an unknown id
    // finds nothing.
    EXPECT_EQ(dlg.item(-1), nullptr);
    EXPECT_EQ(dlg.item(4242), nullptr);

    auto* ok = qobject_cast<QPushButton*>(dlg.item(kv::IdOk));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());
    // The text comes back with its mnemonic mark, as the table gives it.
    EXPECT_EQ(dlg.itemText(IdConnect), "&Connect");
    EXPECT_FALSE(dlg.isItemEnabled(IdDisabled));
    EXPECT_FALSE(dlg.isItemShown(IdHidden));
    // The dialog itself has not been shown yet, so this asks for the control's own state and not
    // whether it is on the screen.
    EXPECT_TRUE(dlg.isItemShown(IdName));

    // Places come from dialog units with the dialog's font.
    EXPECT_EQ(dlg.item(IdName)->geometry(), dlg.mapDialogRect(QRect(50, 4, 80, 12)));
    // The size in the table is that of the area inside the frame, which is what QWidget::size()
    // measures as well.
    const QRect whole = dlg.mapDialogRect(QRect(0, 0, 220, 170));
    EXPECT_EQ(dlg.size(), whole.size());

    // The label's mnemonic leads to the edit after it.
    QLabel* label = nullptr;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->text() == "&Name:")
            label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->buddy(), dlg.item(IdName));
    EXPECT_EQ(dlg.findChildren<QGroupBox*>().size(), 1);
}

// A caption the dialog is given after it is built (a record's name in it,
// "Dip Meter Data for Group ID FMI Run 1") widens it so that the title bar
// shows it whole; a shorter one leaves it as it is.
TEST(Dialog, ALongerCaptionSetLaterWidensTheDialog) {
    SampleDlg dlg;
    // The width that the table and the first caption led to; a short caption must not shrink the
    // dialog below it.
    const int built = dlg.width();
    dlg.setWindowTitle(QStringLiteral("S"));
    EXPECT_EQ(dlg.width(), built);
    const QString caption = QStringLiteral("Sample Data for Group ID FMI Run 1 of the Upper Reservoir Sands");
    // Guards the test itself: a caption that fitted the built width would make the last check pass
    // without any widening.
    ASSERT_GT(kv::titleBarWidth(caption), built);
    dlg.setWindowTitle(caption);
    EXPECT_GE(dlg.width(), kv::titleBarWidth(caption));
}

// A drop list of many entries drops a list below the box as tall as the
// table gives (80 units here), scrolled to the chosen entry: not a popup
// that covers the screen and stands each time where the choice happens to be.
TEST(Dialog, ADropListOfManyEntriesDropsAListAsTallAsTheTableGives) {
    // For a combo box the height in the table, 80 here, is that of the dropped list and not of the
    // box.
    kv::Dialog dlg({0, QStringLiteral("Rocks"), 160, 120,
                    {{100, Ctl::ComboBox, {}, 4, 4, 120, 80, kv::cs::DropList}}});
    dlg.show();
    auto* combo = qobject_cast<QComboBox*>(dlg.item(100));
    ASSERT_TRUE(combo);
    // The number is padded to three digits, "rock 007". At 300 entries the whole list is far
    // taller than 80 units, so it has to scroll.
    for (int i = 0; i < 300; ++i)
        combo->addItem(QStringLiteral("rock %1").arg(i, 3, 10, QLatin1Char('0')));
    const QRect screen = combo->screen()->availableGeometry();
    // 80 units turned into pixels, plus two box heights of slack for frame and rounding. Only the
    // height of the mapped rectangle matters, hence the width of 1.
    const int allowed = dlg.mapDialogRect(QRect(0, 0, 1, 80)).height() + 2 * combo->height();
    QRect first, second;
    // One entry near the start and one near the end: a popup placed over the chosen entry would
    // open at two different heights.
    for (int chosen : {40, 250}) {
        combo->setCurrentIndex(chosen);
        combo->showPopup();
        // The view is only a child; its window is the popup whose place and size count.
        QWidget* popup = combo->view()->window();
        const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        (chosen == 40 ? first : second) = shown;
        EXPECT_LE(shown.height(), allowed) << "screen " << screen.height();
        // visualRect is in viewport coordinates, so an overlap with the viewport means that the
        // chosen entry has been scrolled into view.
        EXPECT_TRUE(combo->view()->visualRect(combo->view()->currentIndex()).intersects(combo->view()->viewport()->rect()));
        combo->hidePopup();
    }
    // The same place whichever entry is chosen.
    EXPECT_EQ(first.top(), second.top());
}

// A two-line button whose caption is wider than the button shows it whole
// on two lines (as Metafile Options' "Delete User Defined Symbol"); the text
// read back keeps its spaces, and a caption that fits stays on one line.
TEST(Dialog, ALongCaptionOnATallButtonIsShownWhole) {
    // The same caption appears on a button 24 units high, with room for two lines, and on one of
    // 10 units, with room for one. The 14-unit button has a caption that needs no break.
    kv::Dialog dlg({0, QStringLiteral("Buttons"), 120, 60,
                    {{101, Ctl::PushButton, QStringLiteral("Delete User Defined Symbol"), 4, 4, 64, 24},
                     {102, Ctl::PushButton, QStringLiteral("Refresh Symbols"), 4, 32, 64, 14},
                     {103, Ctl::PushButton, QStringLiteral("Delete User Defined Symbol"), 4, 48, 64, 10}}});
    auto* tall = qobject_cast<QPushButton*>(dlg.item(101));
    ASSERT_TRUE(tall);
    const QFontMetrics fm(tall->font());
    // The wrap is a real line break in the button's text, while itemText() gives the caption back
    // with the space in its place.
    const QStringList lines = tall->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2) << tall->text().toStdString();
    for (const QString& line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), tall->width()) << line.toStdString();
    EXPECT_LE(int(lines.size()) * fm.height(), tall->height());
    EXPECT_EQ(dlg.itemText(101), QStringLiteral("Delete User Defined Symbol"));
    EXPECT_EQ(qobject_cast<QPushButton*>(dlg.item(102))->text(), QStringLiteral("Refresh Symbols"));
    // One line high: nothing to wrap into.
    EXPECT_EQ(qobject_cast<QPushButton*>(dlg.item(103))->text(), QStringLiteral("Delete User Defined Symbol"));
}

// Three passes through one dialog: load the members, change the controls and save, then change
// members and load again.
TEST(Dialog, DataExchangeRoundTripForEveryKind) {
    kvtest::ScopedUi ui;
    // German writes a decimal comma. The fields must still show and read "1234.5" with a point, so
    // the exchange may not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SampleDlg dlg;
    dlg.show(); // starts the dialog: onInitDialog loads the controls

    EXPECT_EQ(dlg.itemText(IdName), "Well A");
    EXPECT_EQ(dlg.itemText(IdCount), "3");
    EXPECT_EQ(dlg.itemText(IdDepth), "1234.5");
    EXPECT_EQ(dlg.checkState(IdFlag), 1);
    // kind 1 is the second button of the group. The range call answers with the id of the checked
    // button, or 0 when there is none.
    EXPECT_EQ(dlg.checkedRadioButton(IdRadioA, IdRadioC), IdRadioB);
    EXPECT_EQ(dlg.itemText(IdCombo), "be"); // no entry begins with it: typed into the edit field
    EXPECT_EQ(dlg.curSel(IdCombo), -1);
    EXPECT_EQ(dlg.curSel(IdDropList), 2);
    EXPECT_EQ(dlg.stringAt(IdList, dlg.curSel(IdList)), "Gamma");
    EXPECT_EQ(dlg.itemText(IdNotes), "line 1\nline 2");

    dlg.setItemText(IdName, "Well B");
    // Blanks around an integer are accepted, and so is the plus sign in the next field.
    dlg.setItemText(IdCount, " -42 ");
    dlg.setItemText(IdDepth, "+0.125");
    dlg.setCheck(IdFlag, 2);
    dlg.clickButton(IdRadioC);
    dlg.setItemText(IdCombo, "typed text");
    dlg.setCurSel(IdDropList, 0);
    // The sorted list reads Alpha, Beta, Gamma, so row 0 is "Alpha" and not the first string
    // added.
    dlg.setCurSel(IdList, 0);
    dlg.setItemText(IdNotes, "new");
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(dlg.name, "Well B");
    EXPECT_EQ(dlg.number, -42);
    EXPECT_DOUBLE_EQ(dlg.depth, 0.125);
    EXPECT_EQ(dlg.flag, 2);
    EXPECT_EQ(dlg.kind, 2);
    EXPECT_EQ(dlg.comboText, "typed text");
    EXPECT_EQ(dlg.dropIndex, 0);
    EXPECT_EQ(dlg.listText, "Alpha");
    EXPECT_EQ(dlg.notes, "new");
    EXPECT_TRUE(ui->boxes.empty());

    // Loading again: no radio for -1, a combo entry chosen by its text ignoring
    // case; a text that only begins an entry stays as it is.
    dlg.kind = -1;
    dlg.comboText = "CHARLIE";
    dlg.flag = 0;
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.checkedRadioButton(IdRadioA, IdRadioC), 0);
    EXPECT_EQ(dlg.itemText(IdCombo), "Charlie");
    dlg.comboText = "CH";
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.itemText(IdCombo), "CH");
    EXPECT_EQ(dlg.curSel(IdCombo), -1);
    EXPECT_EQ(dlg.checkState(IdFlag), 0);
    // With no button checked, saving gives -1 back, so the value survives a load and a save
    // unchanged.
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(dlg.kind, -1);
    // The default locale belongs to the whole process; left at German it would reach the tests
    // that run after this one.
    QLocale::setDefault(QLocale::c());
}

// Each row spoils one field and presses OK. The dialog must stay open, show exactly one message
// and put the focus on the field at fault.
TEST(Dialog, FailedCheckKeepsDialogOpenFocusesControlAndShowsMessage) {
    // A row names the field to spoil, the text put into it, and the message and box style
    // expected. Text that is no number gets a plain box; a value outside its limits gets the
    // warning icon as well.
    struct Case {
        const char* what;
        int control;
        QString text;
        QString message;
        unsigned style;
    };
    // "1e999" is well formed but too large for a double, and is refused like text that is no
    // number. "ABCDEFGHIJK" has 11 characters, one more than allowed.
    const Case cases[] = {
        {"not an integer", IdCount, "12x", "Enter an integer.", kv::mb::Ok},
        {"empty number", IdDepth, "", "Enter a number.", kv::mb::Ok},
        {"exponent overflow", IdDepth, "1e999", "Enter a number.", kv::mb::Ok},
        {"out of range", IdDepth, "6000", "Enter a number between 0 and 5000.",
         kv::mb::Ok | kv::mb::IconWarning},
        {"too long", IdName, "ABCDEFGHIJK", "Enter no more than 10 characters.",
         kv::mb::Ok | kv::mb::IconWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder and a new dialog for each row, so that the count of one box below holds
        // for this row alone.
        kvtest::ScopedUi ui;
        SampleDlg dlg;
        dlg.maxName = 100; // loading limits the edit; lift the limit to type more
        dlg.show();
        dlg.maxName = 10;
        // Changes the member only; the edit still holds the loaded "Well A". Finding "Well A" in
        // name afterwards therefore proves that the name was saved before a later field failed.
        dlg.name = "kept";
        dlg.setItemText(c.control, c.text);
        const int numberBefore = dlg.number;
        dlg.clickButton(kv::IdOk);
        EXPECT_FALSE(dlg.isEnded());
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.message);
        EXPECT_EQ(ui->boxes[0].style, c.style);
        EXPECT_EQ(ui->boxes[0].caption, kv::applicationCaption());
        EXPECT_EQ(dlg.focusWidget(), dlg.item(c.control));
        EXPECT_EQ(dlg.focusId(), c.control);
        if (c.control == IdCount) {
            EXPECT_EQ(dlg.number, numberBefore); // the failing member is left alone
        }
        // Left out for the name row, where the name is itself the field being tested.
        if (c.control != IdName) {
            EXPECT_EQ(dlg.name, "Well A"); // exchanged before the failure
        }
    }
}

// The limit of 10 applies to what the user types, not to what the program loads: a value of 22
// characters is shown whole and saved whole.
TEST(Dialog, MaxCharsLimitsTypingButNeverCutsAValue) {
    kvtest::ScopedUi ui;
    SampleDlg dlg;
    dlg.name = "A name longer than ten";
    dlg.show();
    auto* edit = qobject_cast<QLineEdit*>(dlg.item(IdName));
    EXPECT_EQ(edit->text(), "A name longer than ten"); // loaded whole
    edit->end(false);
    edit->insert("X"); // nothing more can be typed
    EXPECT_EQ(edit->text(), "A name longer than ten");
    dlg.clickButton(kv::IdOk); // and saving takes it as loaded
    EXPECT_TRUE(dlg.isEnded());
    // The streamed text is evaluated only when the expectation fails, and then there is a box, so
    // front() is never called on an empty list.
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(dlg.name, "A name longer than ten");

    // Once the long value is gone the limit shows its ordinary effect: ten characters go in and
    // the eleventh is refused.
    dlg.setItemText(IdName, "");
    edit->insert("0123456789");
    edit->insert("X"); // the user types past the limit: refused
    EXPECT_EQ(edit->text(), "0123456789");

    auto* notes = qobject_cast<QPlainTextEdit*>(dlg.item(IdNotes));
    // The multi-line edit follows the same rule through a limit set directly: the program may
    // exceed it, while inserted text stops at five characters.
    dlg.limitText(IdNotes, 5);
    dlg.setItemText(IdNotes, "longer than five");
    EXPECT_EQ(dlg.itemText(IdNotes), "longer than five");
    notes->clear();
    notes->insertPlainText("12345");
    notes->insertPlainText("6");
    EXPECT_EQ(dlg.itemText(IdNotes), "12345");
}

// A paste longer than the room a field has left is never cut unsaid: the
// user is told what the field takes and what the paste holds, before
// anything is pasted; Yes pastes the part that fits, No pastes nothing. A
// paste that fits goes in without a word. Every way of pasting: Ctrl+V,
// Shift+Insert, the field's own context menu.
TEST(Dialog, APasteThatDoesNotFitIsToldBeforeAnythingIsCut) {
    kvtest::ScopedUi ui;
    SampleDlg dlg;
    dlg.show();
    dlg.limitText(IdNotes, 5);
    // How the text is pasted: with either keyboard shortcut, or through the context menu.
    enum class Way { CtrlV, ShiftInsert, Menu };
    // before is the text in the field, answer the reply waiting should a question come, after the
    // text expected, and told a part of the message. The room is the limit less what is there:
    // with "abc" in a field of 10, seven characters fit, so Yes gives "abc0123456". In a full
    // field even Yes pastes nothing. Pastes that fit carry a No, which would show in the result if
    // the question were asked after all.
    struct Case {
        int id;
        const char* before;
        const char* paste;
        Way way;
        int answer;
        const char* after;
        const char* told; // empty: nothing asked
    } cases[] = {
        {IdName, "", "0123456789ABCDEF", Way::CtrlV, kv::IdNo, "",
         "This field takes 10 characters; the text to paste holds 16."},
        {IdName, "", "0123456789ABCDEF", Way::CtrlV, kv::IdYes, "0123456789", "Paste only its first 10 characters?"},
        {IdName, "abc", "0123456789", Way::ShiftInsert, kv::IdYes, "abc0123456", "first 7 characters"},
        {IdName, "abc", "defg", Way::CtrlV, kv::IdNo, "abcdefg", ""},
        {IdName, "abc", "0123456789", Way::Menu, kv::IdNo, "abc", "the text to paste holds 10"},
        {IdName, "0123456789", "X", Way::CtrlV, kv::IdYes, "0123456789", "nothing is pasted"},
        {IdNotes, "ab", "cdefgh", Way::CtrlV, kv::IdYes, "abcde", "This field takes 5 characters; the text to paste holds 6."},
        {IdNotes, "ab", "cdefgh", Way::Menu, kv::IdNo, "ab", "first 3 characters"},
        {IdNotes, "ab", "cd", Way::Menu, kv::IdNo, "abcd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.paste + " way " + std::to_string(int(c.way)));
        // One dialog serves all the rows, so the field is set anew and the cursor moved to its
        // end; the paste then adds to the text and replaces nothing.
        dlg.setItemText(c.id, QString::fromLatin1(c.before));
        QWidget* field = dlg.item(c.id);
        if (auto* e = qobject_cast<QLineEdit*>(field))
            e->end(false);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(field))
            p->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.paste));
        ui->boxes.clear();
        // Assigned and not appended: a row without a question leaves its answer unused, and the
        // next row would otherwise get it.
        ui->answers = {c.answer};
        switch (c.way) {
        case Way::CtrlV:
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::Menu: {
            // A QPlainTextEdit is a scroll area and receives context menu events through its
            // viewport, a line edit directly.
            QWidget* at = qobject_cast<QPlainTextEdit*>(field) ? qobject_cast<QPlainTextEdit*>(field)->viewport() : field;
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), at->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(at, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no context menu";
            QAction* paste = nullptr;
            // The label can hold a mnemonic mark and a shortcut after the word, so the mark is
            // removed and only the beginning compared.
            for (QAction* a : menu->actions())
                if (a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")))
                    paste = a;
            ASSERT_NE(paste, nullptr);
            // The menu is closed before the entry is triggered, as when a user picks one. The
            // action is used after close(), so the menu may not be destroyed inside that call.
            menu->close();
            paste->trigger();
            break;
        }
        }
        EXPECT_EQ(dlg.itemText(c.id), QString::fromLatin1(c.after));
        // An empty told means that the paste fits, and then no box at all may appear.
        if (*c.told) {
            ASSERT_EQ(ui->boxes.size(), 1u) << "a paste that does not fit was cut without a word";
            EXPECT_TRUE(ui->boxes.front().text.contains(QString::fromLatin1(c.told))) << ui->boxes.front().text.toStdString();
        } else {
            EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
        }
    }
}

// The Number flag filters what is typed: "a" is dropped and "12" stays. Text set by the program is
// not filtered, so "-3.5" goes in whole, and an edit without the flag takes anything.
TEST(Dialog, NumberEditsTakeDigitsOnlyFromTheKeyboard) {
    SampleDlg dlg;
    dlg.show();
    auto* edit = qobject_cast<QLineEdit*>(dlg.item(IdName));
    dlg.setItemText(IdName, "");
    // The template has no number field; make one the way a table entry does.
    kv::Dialog numbers({700, "Numbers", 60, 30, {{1, Ctl::Edit, "", 2, 2, 40, 12, cs::Number}}});
    numbers.show();
    auto* digits = qobject_cast<QLineEdit*>(numbers.item(1));
    digits->insert("12");
    digits->insert("a");
    EXPECT_EQ(digits->text(), "12");
    numbers.setItemText(1, "-3.5");
    EXPECT_EQ(numbers.itemText(1), "-3.5");
    edit->insert("free text");
    EXPECT_EQ(edit->text(), "free text");
}

// Every block has its own dialog, since one that has ended keeps its result.
TEST(Dialog, ButtonsEndTheDialogWithTheirResult) {
    kvtest::ScopedUi ui;
    {
        SampleDlg dlg;
        // Makes the dialog visible and returns without waiting, so the click that follows can end
        // it.
        dlg.create();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.clickButton(kv::IdOk));
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        SampleDlg dlg;
        dlg.show();
        // The change reaches only the control. Cancel must close without saving, so the member
        // keeps its loaded value.
        dlg.setItemText(IdName, "changed");
        dlg.clickButton(kv::IdCancel);
        EXPECT_EQ(dlg.dialogResult(), kv::IdCancel);
        EXPECT_EQ(dlg.name, "Well A"); // Cancel exchanges nothing
    }
    {
        SampleDlg dlg;
        dlg.show();
        // A click on a disabled button is refused and reported as false, and no command is sent.
        EXPECT_FALSE(dlg.clickButton(IdDisabled));
        EXPECT_FALSE(dlg.isEnded());
        dlg.clickButton(IdConnect);
        EXPECT_EQ(dlg.dialogResult(), 1000);
    }
    {
        SampleDlg dlg; // Escape and the close box arrive as IDCANCEL
        dlg.show();
        // Sent to an edit and not to the dialog, so the key must find its way up from the control
        // that has the focus.
        pressKey(dlg.item(IdName), Qt::Key_Escape);
        EXPECT_EQ(dlg.dialogResult(), kv::IdCancel);
        EXPECT_TRUE(dlg.sawCommand(kv::IdCancel, Notify::Clicked));
    }
    {
        SampleDlg dlg; // Enter in an edit presses the default button
        dlg.show();
        dlg.setFocusTo(IdName);
        pressKey(dlg.item(IdName), Qt::Key_Return);
        EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
    }
}

// doModal() hands the running dialog to the modal driver and returns the result it ended with. The
// three runs cover having no driver, a driver that ends the dialog and one that does nothing.
TEST(Dialog, DoModalRunsThroughTheDriverAndNeverBlocksHeadless) {
    kvtest::ScopedUi ui;
    {
        SampleDlg dlg; // no driver on the offscreen platform: ends at once
        EXPECT_EQ(dlg.doModal(), kv::IdCancel);
    }
    bool sawInit = false;
    // Called while the dialog runs, in place of a user. It captures sawInit by reference, so it
    // must not stay installed after this test.
    auto previous = kv::setModalDriver([&](QDialog& d) {
        auto& dlg = dynamic_cast<SampleDlg&>(d);
        sawInit = dlg.itemText(IdName) == "Well A";
        dlg.setItemText(IdName, "By driver");
        dlg.clickButton(kv::IdOk);
    });
    SampleDlg dlg;
    EXPECT_EQ(dlg.doModal(), kv::IdOk);
    EXPECT_TRUE(sawInit);
    EXPECT_EQ(dlg.name, "By driver");

    // A second run starts from fresh controls: the lists are filled once.
    kv::setModalDriver([](QDialog& d) { dynamic_cast<kv::Dialog&>(d).endDialog(1000); });
    // Were the controls of the first run kept, onInitDialog would add its three strings again and
    // the count below would be 6. The members do carry over, so the name is still the one saved
    // before.
    EXPECT_EQ(dlg.doModal(), 1000);
    EXPECT_EQ(dlg.count(IdCombo), 3);
    EXPECT_EQ(dlg.itemText(IdName), "By driver");

    kv::setModalDriver([](QDialog&) {}); // a driver that leaves it running
    SampleDlg idle;
    // A dialog that nobody ended when the driver returned counts as cancelled, so doModal() cannot
    // hang.
    EXPECT_EQ(idle.doModal(), kv::IdCancel);
    // The driver found before the first replacement goes back; the drivers returned by the later
    // calls are deliberately not kept.
    kv::setModalDriver(previous);
}

TEST(Dialog, NotificationsReachOnCommand) {
    SampleDlg dlg;
    dlg.show();
    // Drops whatever loading recorded, so that an EditChange found below comes from this
    // setItemText. For an edit, unlike a selection, a change made by the program is reported.
    dlg.commands.clear();
    dlg.setItemText(IdName, "x");
    EXPECT_TRUE(dlg.sawCommand(IdName, Notify::EditChange));

    dlg.clickButton(IdFlag);
    EXPECT_TRUE(dlg.sawCommand(IdFlag, Notify::Clicked));

    // Selections made by the program are quiet; the user's are not.
    dlg.commands.clear();
    dlg.setCurSel(IdList, 1);
    dlg.setCurSel(IdDropList, 1);
    EXPECT_TRUE(dlg.commands.empty());
    auto* list = qobject_cast<QListWidget*>(dlg.item(IdList));
    // The row has to differ from the current one, 1, or the widget would signal no change.
    list->setCurrentRow(2); // as a click would
    EXPECT_TRUE(dlg.sawCommand(IdList, Notify::SelChange));
    auto* dropList = qobject_cast<QComboBox*>(dlg.item(IdDropList));
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so
    // emitting it here stands for such a choice.
    emit dropList->activated(0);
    EXPECT_TRUE(dlg.sawCommand(IdDropList, Notify::SelChange));

    // A push button taking or losing the focus (Tab, a press) is no command:
    // only its click is. An edit's focus is told.
    dlg.commands.clear();
    // Both controls get the same pair of focus events, so any difference comes from the kind of
    // control.
    for (int id : {IdConnect, IdName}) {
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(dlg.item(id), &in);
        QApplication::sendEvent(dlg.item(id), &out);
    }
    EXPECT_FALSE(dlg.sawCommand(IdConnect, Notify::SetFocus));
    EXPECT_FALSE(dlg.sawCommand(IdConnect, Notify::KillFocus));
    EXPECT_TRUE(dlg.sawCommand(IdName, Notify::SetFocus));
    EXPECT_TRUE(dlg.sawCommand(IdName, Notify::KillFocus));
    // Connect ends the dialog with 1000 when clicked, so this also shows that the focus events
    // were not taken for a click.
    EXPECT_NE(dlg.dialogResult(), 1000);

    // Without a code the command counts as a click, so it takes the same path as the button.
    dlg.sendCommand(IdConnect);
    EXPECT_EQ(dlg.dialogResult(), 1000);
}

// A stored code finds its own entry, never one whose code only begins with
// it; type-ahead takes the entry of what is typed before those that extend it.
TEST(Dialog, AChoiceIsFoundByItsExactCode) {
    // An entry is a code, often followed by a description in brackets. "ss" must find index 2
    // although "ss blk" stands earlier. "ss b" is no entry's code, so the exact search gives -1,
    // while type-ahead takes index 0, the first entry beginning with it. Case is ignored, the
    // whole entry text is accepted too, and an empty value finds nothing in either search.
    QStringList entries{"ss blk [Sandstone, blk]", "ss brn", "ss [Sandstone]", "sltst", "sh  [Shale]"};
    struct Case {
        const char* value;
        int found, typeAhead;
    };
    const Case cases[] = {
        {"ss", 2, 2},     {"SS", 2, 2},      {"ss blk", 0, 0}, {"ss b", -1, 0}, {"s", -1, 0},
        {"sh", 4, 4},     {"sh  [Shale]", 4, 4}, {"dol", -1, -1}, {"", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::FindChoice(entries, c.value), c.found) << c.value;
        EXPECT_EQ(kv::TypeAheadChoice(entries, c.value), c.typeAhead) << c.value;
    }
    // Ordering by code puts "ss" ahead of the longer codes that begin with it, "ss blk" and "ss
    // brn".
    kv::SortChoicesByCode(entries);
    EXPECT_EQ(entries, (QStringList{"sh  [Shale]", "sltst", "ss [Sandstone]", "ss blk [Sandstone, blk]", "ss brn"}));
}

// Runs the list calls against combo box, drop list, list box and tabs. The steps build on each
// other, so the expected indexes depend on the strings added earlier.
TEST(Dialog, ComboAndListOperations) {
    SampleDlg dlg;
    dlg.show();
    // Sorted controls keep their order, ignoring case.
    EXPECT_EQ(dlg.stringAt(IdCombo, 0), "alpha");
    EXPECT_EQ(dlg.stringAt(IdCombo, 1), "Bravo");
    EXPECT_EQ(dlg.stringAt(IdCombo, 2), "Charlie");
    // Returns the place the string was given: sorted without regard to case, the list is now
    // alpha, beta, Bravo, Charlie.
    EXPECT_EQ(dlg.addString(IdCombo, "beta"), 1);
    // Unsorted ones append.
    EXPECT_EQ(dlg.addString(IdDropList, "a first"), 3);
    // An explicit index is obeyed. The drop list now reads zero, one, two, three, a first, which
    // is why index 1 is "one" further down.
    EXPECT_EQ(dlg.insertString(IdDropList, 0, "zero"), 0);

    EXPECT_EQ(dlg.findStringExact(IdCombo, -1, "BRAVO"), 2);
    EXPECT_EQ(dlg.findStringExact(IdCombo, -1, "Brav"), -1);
    // The search begins after the index given, and -1 begins at the top. "b" fits beta at 1 and
    // Bravo at 2: after 1 it finds 2, and after 2 it goes round to 1.
    EXPECT_EQ(dlg.findString(IdCombo, -1, "b"), 1);
    EXPECT_EQ(dlg.findString(IdCombo, 1, "b"), 2);
    EXPECT_EQ(dlg.findString(IdCombo, 2, "b"), 1); // wraps round

    dlg.setItemData(IdCombo, 2, 77);
    dlg.setItemData(IdCombo, 0, QStringLiteral("code"));
    EXPECT_EQ(dlg.itemData(IdCombo, 2).toInt(), 77);
    EXPECT_EQ(dlg.itemData(IdCombo, 0).toString(), "code");
    EXPECT_EQ(dlg.itemData(IdCombo, 1).toLongLong(), 0); // never set reads as 0

    // Finds by beginning and selects in one step; "char" is enough for "Charlie" at 3.
    EXPECT_EQ(dlg.selectString(IdCombo, -1, "char"), 3);
    EXPECT_EQ(dlg.curSel(IdCombo), 3);
    dlg.setCurSel(IdCombo, -1);
    EXPECT_EQ(dlg.curSel(IdCombo), -1);
    EXPECT_EQ(dlg.itemText(IdCombo), "");

    // Returns how many entries are left, 3 of 4, or -1 for an index that does not exist.
    EXPECT_EQ(dlg.deleteString(IdCombo, 0), 3);
    EXPECT_EQ(dlg.deleteString(IdCombo, 9), -1);
    dlg.resetContent(IdCombo);
    EXPECT_EQ(dlg.count(IdCombo), 0);

    // A drop-list shows its selected entry as its text, nothing without one.
    dlg.setCurSel(IdDropList, 1);
    EXPECT_EQ(dlg.itemText(IdDropList), "one");
    dlg.setCurSel(IdDropList, -1);
    EXPECT_EQ(dlg.itemText(IdDropList), "");

    // List box selection.
    dlg.setCurSel(IdList, -1);
    EXPECT_EQ(dlg.curSel(IdList), -1);
    dlg.setCurSel(IdList, 1);
    EXPECT_TRUE(dlg.isSelected(IdList, 1));
    EXPECT_EQ(dlg.selectedIndexes(IdList), std::vector<int>{1});

    // Tabs are a list as well.
    dlg.addString(IdTabs, "First");
    dlg.addString(IdTabs, "Second");
    dlg.setCurSel(IdTabs, 1);
    EXPECT_EQ(dlg.curSel(IdTabs), 1);
    EXPECT_EQ(dlg.count(IdTabs), 2);

    dlg.setRange(IdProgress, 0, 10);
    dlg.setPos(IdProgress, 7);
    EXPECT_EQ(dlg.pos(IdProgress), 7);
}

// The list control answers to the same calls as the simple lists, with the cells of a row reached
// by column.
TEST(Dialog, ListControlColumnsRowsAndSelection) {
    SampleDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.insertColumn(IdReport, 0, "Well", 80), 0);
    EXPECT_EQ(dlg.insertColumn(IdReport, 1, "Depth", 50, 1), 1);
    EXPECT_EQ(dlg.columnCount(IdReport), 2);
    // Index -1 appends. The later insert at 0 pushes both rows down, leaving W0, W1, W2, so row 1
    // below is W1.
    EXPECT_EQ(dlg.insertString(IdReport, -1, "W1"), 0);
    EXPECT_EQ(dlg.insertString(IdReport, -1, "W2"), 1);
    EXPECT_EQ(dlg.insertString(IdReport, 0, "W0"), 0);
    dlg.setSubItemText(IdReport, 1, 1, "1200.5");
    dlg.setItemData(IdReport, 2, 9);
    EXPECT_EQ(dlg.subItemText(IdReport, 1, 0), "W1");
    EXPECT_EQ(dlg.subItemText(IdReport, 1, 1), "1200.5");
    EXPECT_EQ(dlg.itemData(IdReport, 2).toInt(), 9);
    EXPECT_EQ(dlg.count(IdReport), 3);
    auto* tree = qobject_cast<QTreeWidget*>(dlg.item(IdReport));
    EXPECT_EQ(tree->headerItem()->text(1), "Depth");

    // A column inserted in front moves the cells right.
    dlg.insertColumn(IdReport, 0, "No.", 30);
    EXPECT_EQ(dlg.subItemText(IdReport, 1, 1), "W1");
    EXPECT_EQ(dlg.subItemText(IdReport, 1, 2), "1200.5");

    EXPECT_EQ(dlg.curSel(IdReport), -1);
    dlg.setCurSel(IdReport, 2);
    EXPECT_EQ(dlg.curSel(IdReport), 2);
    // Two rows are left. The selection stays with its row, W2, which moves from index 2 to 1.
    EXPECT_EQ(dlg.deleteString(IdReport, 0), 2);
    EXPECT_EQ(dlg.curSel(IdReport), 1);
}

TEST(Dialog, ControlColoursFollowTheVirtual) {
    // Overrides the colour of one control behind a switch. An invalid QColor means that the
    // control keeps its normal colour.
    struct Coloured : SampleDlg {
        bool on = false;
        QColor controlColor(int id) const override {
            return on && id == IdName ? QColor(255, 255, 0) : QColor();
        }
    } dlg;
    dlg.show();
    // Taken while the switch is off, as the reference for the neighbouring control and for the way
    // back.
    const QColor normal = dlg.item(IdName)->palette().color(QPalette::Base);
    dlg.on = true;
    // Flipping the switch alone changes no palette; the dialog has to ask controlColor() again.
    dlg.refreshColors();
    EXPECT_EQ(dlg.item(IdName)->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(dlg.item(IdCount)->palette().color(QPalette::Base), normal);
    dlg.on = false;
    dlg.refreshColors();
    EXPECT_EQ(dlg.item(IdName)->palette().color(QPalette::Base), normal);
}

// Without a routine of its own, appMessageBox goes to the user interface seam, where the recorder
// gives the waiting answer. An installed routine decides for itself what still goes there.
TEST(AppMessage, GoesThroughTheSeamUntilReplaced) {
    kvtest::ScopedUi ui;
    ui->answers.push_back(kv::IdNo);
    EXPECT_EQ(kv::appMessageBox("Sure?", kv::mb::YesNo), kv::IdNo);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, kv::applicationCaption());

    std::vector<QString> status;
    // Captures status by reference, so the previous routine has to be back before this test
    // returns.
    auto previous = kv::setAppMessageRoutine([&](const QString& text, unsigned style) {
        // Plain OK messages without the error icon are collected and answered with 0. Questions
        // and errors need to be seen, so they still go to a real box.
        if ((style & kv::mb::ButtonMask) == kv::mb::Ok &&
            (style & kv::mb::IconMask) != kv::mb::IconError) {
            status.push_back(text);
            return 0;
        }
        return kv::ui().messageBox(text, kv::applicationCaption(), style);
    });
    EXPECT_EQ(kv::appMessageBox("to the status bar"), 0);
    EXPECT_EQ(status, std::vector<QString>{"to the status bar"});
    // Still the one box from the question: the second message went to the routine alone.
    EXPECT_EQ(ui->boxes.size(), 1u);
    kv::setAppMessageRoutine(previous);
}

TEST(Dialog, CustomControlsAndSpinBuddies) {
    // Declares no Q_OBJECT, so qobject_cast cannot tell it from QComboBox; the check below uses
    // dynamic_cast.
    class Fancy : public QComboBox {
    public:
        using QComboBox::QComboBox;
    };
    // The spin control follows the edit in the table, and AutoBuddy pairs it with that edit, id 2.
    // SetBuddyInt makes it write its position there as text.
    struct Dlg : kv::Dialog {
        Dlg()
            : Dialog({600,
                      "Custom",
                      120,
                      60,
                      {{1, Ctl::ComboBox, "", 4, 4, 60, 40, cs::DropList},
                       {2, Ctl::Edit, "", 4, 20, 30, 12},
                       {3, Ctl::Spin, "", 34, 20, 10, 12, cs::AutoBuddy | cs::SetBuddyInt}}}) {}
        // Lets a subclass supply the widget for a table entry; nullptr leaves it to the dialog. A
        // call from the base constructor would not reach this override, so the controls have to be
        // made after construction. The new widget has the dialog as its parent and is deleted with
        // it.
        QWidget* createControl(const kv::ControlEntry& entry) override {
            return entry.id == 1 ? new Fancy(this) : nullptr;
        }
        std::vector<std::pair<int, Notify>> seen;
        bool onCommand(int id, Notify code) override {
            seen.emplace_back(id, code);
            return Dialog::onCommand(id, code);
        }
    } dlg;
    dlg.show();
    ASSERT_TRUE(dynamic_cast<Fancy*>(dlg.item(1)));
    dlg.addString(1, "made by the subclass");
    // A widget supplied by the subclass must be wired like a built-in one, so that its choice
    // arrives in onCommand.
    emit static_cast<QComboBox*>(dlg.item(1))->activated(0);
    EXPECT_NE(std::find(dlg.seen.begin(), dlg.seen.end(), std::make_pair(1, Notify::SelChange)),
              dlg.seen.end());

    // The position starts one below the top: the first click goes from 4 to 5, and the second has
    // nowhere to go. It changes nothing and sends no second Scroll command.
    dlg.setRange(3, 0, 5);
    dlg.setPos(3, 4);
    const auto arrows = dlg.item(3)->findChildren<QAbstractButton*>();
    ASSERT_EQ(arrows.size(), 2);
    arrows[0]->click(); // up
    EXPECT_EQ(dlg.pos(3), 5);
    EXPECT_EQ(dlg.itemText(2), "5");
    arrows[0]->click(); // at the top already
    EXPECT_EQ(dlg.pos(3), 5);
    EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), std::make_pair(3, Notify::Scroll)), 1);
}

// A log-in dialog in the program's manner: sorted data-source list, password
// field, a default button that ends with its own code, messages through the
// application's routine.
TEST(Dialog, LoginStyleDialogEndsWithItsOwnCode) {
    // Has no OK button. Its default button carries the id 1000, so Enter leads to the branch in
    // onCommand and not to the base class's handling of OK.
    struct Login : kv::Dialog {
        Login()
            : Dialog({104,
                      "Connect Database",
                      179,
                      125,
                      {{-1, Ctl::Static, "Databases:", 4, 4, 47, 9},
                       {1007, Ctl::ListBox, "", 4, 16, 172, 43, cs::Sort},
                       {-1, Ctl::Static, "User ID:", 4, 68, 32, 9, cs::AlignRight},
                       {1010, Ctl::Edit, "", 40, 64, 64, 13},
                       {-1, Ctl::Static, "Password:", 0, 84, 36, 8, cs::AlignRight},
                       {1011, Ctl::Edit, "", 40, 80, 64, 12, cs::Password},
                       {1000, Ctl::PushButton, "Connect", 120, 64, 50, 14, cs::Default},
                       {kv::IdCancel, Ctl::PushButton, "Cancel", 120, 80, 50, 14}}}) {}
        QString entry, password, user = "korvelan";
        // Selects row 0 after both strings are in, when sorting has settled the order. entry is
        // still empty when the base class then loads the members, and the selection has to survive
        // that.
        bool onInitDialog() override {
            addString(1007, "KorvelanWells (SQLite3 ODBC Driver)");
            addString(1007, "korvelan_demo (PostgreSQL Unicode)");
            setCurSel(1007, 0);
            return Dialog::onInitDialog();
        }
        void doDataExchange(kv::DataExchange& dx) override {
            dx.listText(1007, entry);
            dx.text(1011, password);
            dx.maxChars(password, 20);
            dx.text(1010, user);
            dx.maxChars(user, 20);
        }
        // Saves first, since the check looks at the members and not at the controls. With anything
        // missing the dialog stays open after a message; either way the command counts as handled.
        bool onCommand(int id, Notify code) override {
            if (id == 1000 && code == Notify::Clicked) {
                updateData(true);
                if (entry.isEmpty() || user.isEmpty() || password.isEmpty())
                    kv::appMessageBox("DB: User ID or password missing.");
                else
                    endDialog(1000);
                return true;
            }
            return Dialog::onCommand(id, code);
        }
    };
    kvtest::ScopedUi ui;
    auto previous = kv::setModalDriver([](QDialog& d) {
        auto& dlg = dynamic_cast<Login&>(d);
        // The string added second comes first: the two agree in their first eight letters once
        // case is ignored, and then '_' sorts ahead of 'w'.
        EXPECT_EQ(dlg.stringAt(1007, 0), "korvelan_demo (PostgreSQL Unicode)");
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.item(1011))->echoMode(), QLineEdit::Password);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.item(1011))->maxLength(), 20);
        // Enter is pressed twice, in different edits. The first time the password is empty, which
        // gives the single box counted below; the second time all three values are there and the
        // dialog ends with 1000.
        pressKey(dlg.item(1010), Qt::Key_Return); // no password yet
        EXPECT_FALSE(dlg.isEnded());
        dlg.setItemText(1011, "secret");
        pressKey(dlg.item(1011), Qt::Key_Return);
    });
    Login dlg;
    EXPECT_EQ(dlg.doModal(), 1000);
    // Restored before the checks that follow, so that an ASSERT which leaves the test early cannot
    // leave this driver installed.
    kv::setModalDriver(previous);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "DB: User ID or password missing.");
    EXPECT_EQ(dlg.entry, "korvelan_demo (PostgreSQL Unicode)");
    EXPECT_EQ(dlg.user, "korvelan");
    EXPECT_EQ(dlg.password, "secret");
}
