/*
 * Checks the combo box that offers dictionary entries as "short  [long]" and stores just the short
 * form. Rows go from a memory dictionary through FillFromChoiceBuffer into the box, and the DDX
 * functions then carry a value between the box and a string or a recordset column. A box needs its
 * dictionary and category before it is filled, and has to be filled before a value is loaded for
 * an entry to be found. Much of the checking concerns text that must survive a load and save
 * unchanged.
 */
#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "common/rfx.h"
#include "forms/choice_combo.h"
#include "forms/forms_fixtures.h"
#include "platform/dialog.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

using kv::Ctl;

namespace {

QStringList entries(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// The number in each row ranks it within its category: "ss" has 1 and comes first in "grain size"
// although it is added last. The three categories starting with "c_" serve the prefix test, and
// "c" has no long form so that the bare item text is covered.
kvtest::MemoryDictionary sampleDictionary() {
    kvtest::MemoryDictionary d;
    d.add("grain size", "vf", "very fine", 2);
    d.add("grain size", "f", "fine", 3);
    d.add("grain size", "c", "", 4);
    d.add("grain size", "ss", "sandstone", 1);
    d.add("c_other", "biotrb", "bioturbated", 1);
    d.add("c_x", "q", "quartz", 1);
    d.add("c_", "base", "base row", 1);
    d.add("rounding", "r", "rounded", 1, "W1");
    // Rows added later need another sortRows call before a box is filled, as the recordset test
    // does for "vcoarse".
    d.sortRows();
    return d;
}

} // namespace

// The text is cut at the first '[' and then loses its trailing blanks, while leading ones stay: "
// ss [x]" becomes "  ss " and then "  ss". With two brackets the first one counts, so "a[b] [c]"
// gives "a".
TEST(ChoiceText, ShortFormsAndItemTexts) {
    const struct {
        const char* text;
        const char* shortForm;
    } cases[] = {
        {"ss  [sandstone]", "ss"},
        {"ss [sandstone]", "ss"},
        {"ss", "ss"},
        {"ss   ", "ss"},
        {"  [x]", ""},
        {"  ss [x]", "  ss"},
        {"a[b] [c]", "a"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortFormOf(c.text), c.shortForm) << c.text;
    // Two blanks stand before the bracket; without a long form there is neither bracket nor
    // trailing blank.
    EXPECT_EQ(ChoiceItemText("ss", "sandstone"), "ss  [sandstone]");
    EXPECT_EQ(ChoiceItemText("c", ""), "c");
}

TEST(ChoiceCombo, FillsACategoryInDictionaryOrderAndKeepsTheChoice) {
    kvtest::MemoryDictionary dict = sampleDictionary();
    CExtChoiceCbx box;
    EXPECT_FALSE(box.FillFromChoiceBuffer()); // no dictionary yet
    box.m_pChoiceBuffer = &dict;
    box.m_strCategory = "grain size";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(entries(box), QStringList({"ss  [sandstone]", "vf  [very fine]", "f  [fine]", "c"}));
    // The box finds "f" at index 2 for "F", which sets up the remembered choice for the refills
    // below.
    box.SelectChoiceByShortForm("F");
    EXPECT_EQ(box.currentIndex(), 2);
    dict.rows.erase(dict.rows.begin()); // refilling keeps the chosen entry
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(box.GetChoiceShortForm(), "f");
    EXPECT_EQ(box.currentText(), "f  [fine]");

    box.m_strCategory = "Grain Size"; // categories match with case
    // A true result does not mean that rows were found: an unmatched category also returns true
    // and leaves the list empty.
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), "f  [fine]"); // the remembered text stays in the edit field
}

TEST(ChoiceCombo, PrefixCategoriesAndSortedBoxes) {
    kvtest::MemoryDictionary dict = sampleDictionary();
    CExtChoiceCbx box;
    box.m_pChoiceBuffer = &dict;
    box.m_bExactCategory = false;
    box.m_strCategory = "c_";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    // Prefix matching takes "c_" itself and then "c_other" and "c_x", in category order.
    EXPECT_EQ(entries(box),
              QStringList({"base  [base row]", "biotrb  [bioturbated]", "q  [quartz]"}));
    box.m_strCategory = "c_o"; // no row with exactly this category: the ones after it
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(entries(box), QStringList({"biotrb  [bioturbated]"}));
    box.m_strCategory = "zzz";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(box.count(), 0);

    // With the third argument set the entries stand in alphabetical order, and the dictionary
    // ranks no longer decide: "c" has rank 4 but comes first.
    CExtChoiceCbx sorted(nullptr, false, true);
    sorted.m_pChoiceBuffer = &dict;
    sorted.m_strCategory = "grain size";
    ASSERT_TRUE(sorted.FillFromChoiceBuffer());
    EXPECT_EQ(entries(sorted),
              QStringList({"c", "f  [fine]", "ss  [sandstone]", "vf  [very fine]"}));
}

// Just the short form is compared, so "SS [x]" finds "ss  [sandstone]" and the box shows the
// entry's own text. An unknown form is shown as given, with index -1. The cases share one box, so
// "v" also proves that the selection left by "c" is dropped.
TEST(ChoiceCombo, SelectsByShortFormWhateverTheCase) {
    kvtest::MemoryDictionary dict = sampleDictionary();
    CExtChoiceCbx box;
    box.m_pChoiceBuffer = &dict;
    box.m_strCategory = "grain size";
    box.FillFromChoiceBuffer();
    const struct {
        const char* text;
        int index;
        const char* shown;
    } cases[] = {
        {"SS", 0, "ss  [sandstone]"},
        {"SS [x]", 0, "ss  [sandstone]"},
        {"c", 3, "c"},
        {"v", -1, "v"}, // no prefix matching
        {"zz  [gone]", -1, "zz  [gone]"},
    };
    for (const auto& c : cases) {
        box.SelectChoiceByShortForm(c.text);
        EXPECT_EQ(box.currentIndex(), c.index) << c.text;
        EXPECT_EQ(box.GetChoiceText(), c.shown) << c.text;
    }
    CExtChoiceCbx list(nullptr, true);
    list.addItems({"a  [x]", "b"});
    // This box is built with the second argument set and keeps no unknown text: both the selection
    // and the choice text end up empty.
    list.SelectChoiceByShortForm("zz");
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.GetChoiceText(), "");
}

namespace {

enum { IdChoice = 300, IdPlain = 301 };

// A dialog with one choice box and one plain combo box, whose data exchange each test supplies as
// a function.
class ChoiceDlg : public kv::Dialog {
public:
    ChoiceDlg()
        : Dialog({910,
                  "Choices",
                  200,
                  80,
                  {{IdChoice, Ctl::Custom, "", 4, 4, 100, 60},
                   {IdPlain, Ctl::ComboBox, "", 4, 24, 100, 60}}}) {}
    // Supplies the box for the Custom entry; for the other entry nullptr is returned, and the
    // dialog still ends up with a working plain combo box.
    QWidget* createControl(const kv::ControlEntry& e) override {
        if (e.id == IdChoice)
            return box = new CExtChoiceCbx(e, this);
        return nullptr;
    }
    std::function<void(kv::DataExchange&)> exchange;
    void doDataExchange(kv::DataExchange& dx) override {
        // Calling an empty std::function throws, and the tests show the dialog before they set
        // one.
        if (exchange)
            exchange(dx);
    }
    // Null until createControl has run; the tests use it after show().
    CExtChoiceCbx* box = nullptr;
};

// Maps the two columns of the test table to members. The address of a member also names its
// column, as in IsFieldNull(&set.m_GRAIN).
class CChoiceValueSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_UWI;
    QString m_GRAIN;
    QString GetDefaultSQL() override { return "KV_TEST_CHOICE"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_TextField(pFX, "GRAIN", m_GRAIN, 4);
    }
};

} // namespace

TEST(ChoiceExchange, StringRoundTripsTheShortForm) {
    kvtest::MemoryDictionary dict = sampleDictionary();
    ChoiceDlg dlg;
    dlg.show();
    dlg.box->m_pChoiceBuffer = &dict;
    dlg.box->m_strCategory = "grain size";
    dlg.box->FillFromChoiceBuffer();
    QString value = "VF";
    // The value is captured by reference, so each later assignment to it is what the next
    // updateData(false) loads. updateData(true) goes the other way and writes the box back.
    dlg.exchange = [&](kv::DataExchange& dx) { DDX_ChoiceCombo(&dx, IdChoice, value); };
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.box->currentText(), "vf  [very fine]");
    // Left as loaded, the stored spelling stays; an entry chosen stores its own.
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(value, "VF");
    // No save happens between the two selections. Returning to the loaded entry must count as
    // unchanged, so the stored "VF" is not replaced by the entry's "vf".
    dlg.box->SelectChoiceByShortForm("f");
    dlg.box->SelectChoiceByShortForm("vf");
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(value, "VF") << "the entry loaded, chosen again";
    // A different entry does replace the value, in the dictionary's spelling.
    dlg.box->SelectChoiceByShortForm("f");
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(value, "f");

    // A text with line ends or trailing blanks another program stored is kept.
    for (const char* stored : {"vf\r\n", "gone  "}) {
        value = stored;
        ASSERT_TRUE(dlg.updateData(false));
        ASSERT_TRUE(dlg.updateData(true));
        EXPECT_EQ(value, stored);
    }

    value.clear(); // empty clears the selection, and saves empty
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.box->currentIndex(), -1);
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(value, "");

    value = "gone"; // a short form without an entry stays visible and saves back
    ASSERT_TRUE(dlg.updateData(false));
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(value, "gone");

    // A plain combo box of the dialog works the same; a missing control is skipped.
    dlg.addString(IdPlain, "ls  [limestone]");
    QString plain = "LS";
    dlg.exchange = [&](kv::DataExchange& dx) {
        DDX_ChoiceCombo(&dx, IdPlain, plain);
        DDX_ChoiceCombo(&dx, 999, plain);
    };
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.curSel(IdPlain), 0);
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(plain, "LS");
}

TEST(ChoiceExchange, RecordsetColumnWithNullsAndLengthCheck) {
    kvtest::ScopedUi ui;
    // The message routine is shared by the whole program, so the previous one is kept here and put
    // back at the end.
    const kv::AppMessageRoutine previous = InstallAppMessageBox();
    kvtest::TestDatabase tdb;
    CChoiceValueSet set(&tdb.db());
    tdb.createTable(set);
    tdb->execute("INSERT INTO KV_TEST_CHOICE (UWI, GRAIN) VALUES ('W1', 'f')");
    tdb->execute("INSERT INTO KV_TEST_CHOICE (UWI) VALUES ('W2')");
    // The sort makes W1, the row with a value, the current record after Open.
    set.m_sort = "UWI";
    ASSERT_TRUE(set.Open());

    kvtest::MemoryDictionary dict = sampleDictionary();
    dict.add("grain size", "vcoarse", "very coarse", 9);
    dict.sortRows();
    ChoiceDlg dlg;
    dlg.show();
    dlg.box->m_pChoiceBuffer = &dict;
    dlg.box->m_strCategory = "grain size";
    dlg.box->FillFromChoiceBuffer();
    // Refers to the member itself, so the exchange works on the current record. The 4 equals the
    // length given in DoFieldExchange.
    dlg.exchange = [&](kv::DataExchange& dx) {
        DDX_ChoiceComboEx(&dx, IdChoice, set.m_GRAIN, &set, 4);
    };

    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.box->currentText(), "f  [fine]");
    // The record must be in edit mode before the exchange writes to its field and Update stores
    // it.
    set.Edit();
    dlg.box->setEditText("ss  [sandstone]");
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_EQ(set.m_GRAIN, "ss");
    EXPECT_FALSE(set.IsFieldNull(&set.m_GRAIN));
    ASSERT_TRUE(set.Update());

    set.Edit(); // a short form longer than the column: the message, and no save
    dlg.box->SelectChoiceByShortForm("vcoarse");
    EXPECT_FALSE(dlg.updateData(true));
    // The application's rule puts an OK-only warning into the status bar.
    ASSERT_EQ(ui->statusTexts.size(), 1u);
    EXPECT_EQ(ui->statusTexts[0], "Enter no more than 4 characters.");
    // The refused text does not reach the member, which keeps the value saved before.
    EXPECT_EQ(set.m_GRAIN, "ss");

    // The Edit call above is still in force because the refused save did not end it, so this
    // change needs no second one.
    dlg.box->setEditText(""); // empty stores null
    ASSERT_TRUE(dlg.updateData(true));
    EXPECT_TRUE(set.IsFieldNull(&set.m_GRAIN));
    ASSERT_TRUE(set.Update());
    // Reading the row again shows that null was stored in the table and not just flagged in the
    // member.
    set.Requery();
    EXPECT_TRUE(set.IsFieldNull(&set.m_GRAIN));

    dlg.box->SelectChoiceByShortForm("f"); // loading a null column clears the box
    ASSERT_TRUE(dlg.updateData(false));
    EXPECT_EQ(dlg.box->currentIndex(), -1);
    EXPECT_EQ(dlg.box->GetChoiceText(), "");
    set.Close();
    kv::setAppMessageRoutine(previous);
}
