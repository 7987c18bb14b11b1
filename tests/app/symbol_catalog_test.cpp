// The well's own symbols, references and choices merged into the dictionary.
#include "app/symbol_catalog.h"

#include "annotations/db_dictionary.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "symbols/symbol.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test fills the well tables by SQL, loads them with LoadWellSymbolCatalog into dict_ and
// inspects the maps and rows. The database, the home directory and the dictionary are new for each
// test.
class SymbolCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is switched first, so the Home Directory written next lands in the temporary
        // settings file.
        kv::setProfilePath(dir_.path() + "/KORVELAN32.INI");
        kv::profile().writeString("General", "Home Directory", dir_.path());
        CWellSymbolSet s(&db_.db());
        CWellSymbolRefSet r(&db_.db());
        CWellChoiceSet c(&db_.db());
        CColorTypeSet colors(&db_.db());
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&s, &r, &c, &colors})
            db_.createTable(*rs);
    }
    // The profile path outlives the fixture, so it is reset before dir_ and its settings file go
    // away.
    void TearDown() override { kv::setProfilePath(QString()); }
    void Exec(const QString& sql, const QVariantList& p = {}) { db_->execute(sql, p); }
    // Lists the keys in the order of the row array, without sorting, so a test can check where a
    // row was inserted. A null row array gives an empty list.
    QStringList ChoiceKeys() {
        QStringList keys;
        if (dict_.m_choices.m_pRows)
            for (CBufferDataObject* o : *dict_.m_choices.m_pRows) {
                // The array holds base pointers; the cast relies on each row being a CChoiceData.
                auto* c = static_cast<CChoiceData*>(o);
                keys << WellChoiceKey(c->m_strCategory, c->m_strShortForm, c->m_strUD);
            }
        return keys;
    }
    kvtest::ScopedUi ui_;
    QTemporaryDir dir_;
    kvtest::TestDatabase db_;
    CDBDictionary dict_;
};

TEST_F(SymbolCatalog, KeysAreTrimmedAndLowerCaseAndNothingIsReplaced) {
    // The blanks and capitals must vanish from the key: well, short form and category, joined by
    // single spaces, give "w1 ool rock acc".
    Exec("INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, FILENAME, LONG_FORM) VALUES "
         "('W1', '  OOL  ', 'ROCK ACC', 'ool.wmf', 'Ooliths')");
    Exec("INSERT INTO KV_WELL_SYMBOL_REFERENCE (UWI, REF_SHORT_FORM, REF_CATEGORY, SHORT_FORM, CATEGORY) VALUES "
         "('W1', 'Ref', 'CAT', 'Ool', 'Rock Acc')");
    ASSERT_TRUE(LoadWellSymbolCatalog(&db_.db(), "W1", dict_));
    ASSERT_EQ(dict_.m_symbols.count("w1 ool rock acc"), 1u);
    kv::CSymbol* first = dict_.m_symbols["w1 ool rock acc"].get();
    // Only the key is lowered; the value keeps the case of the stored text.
    EXPECT_EQ(dict_.m_symbolRefs.value("w1 ref cat"), "Ool Rock Acc");
    // A second activation keeps what is there.
    ASSERT_TRUE(LoadWellSymbolCatalog(&db_.db(), "W1", dict_));
    // The same address shows that the first object was kept, not swapped for an equal one.
    EXPECT_EQ(dict_.m_symbols["w1 ool rock acc"].get(), first);
    EXPECT_EQ(dict_.m_symbols.size(), 1u);
}

TEST_F(SymbolCatalog, ChoicesGoInKeyOrderOnceAndPastTheEnd) {
    dict_.m_choices.m_pRows = new CRowArray;
    for (const char* cat : {"b", "d"}) {
        auto* row = new CChoiceData;
        row->m_strCategory = cat;
        row->m_strShortForm = "x";
        row->m_strUD = "W1";
        dict_.m_choices.m_pRows->push_back(row);
    }
    // Against the rows b and d, "a" goes in front, "C" between them despite its capital, and "z"
    // after the end. "b" repeats an existing key, so five rows result, not six.
    for (const char* cat : {"C", "a", "z", "b"})
        Exec("INSERT INTO KV_WELL_CHOICE_LIST (UWI, CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('W1', ?, 'x', 'L', 1)",
             {QString::fromLatin1(cat)});
    ASSERT_TRUE(LoadWellSymbolCatalog(&db_.db(), "W1", dict_));
    EXPECT_EQ(ChoiceKeys(), (QStringList{"a x w1", "b x w1", "c x w1", "d x w1", "z x w1"}));
}

TEST_F(SymbolCatalog, RefusesPathComponentsAndAnEmptyHome) {
    Exec("INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, FILENAME) VALUES ('W1', 'A', 'C', '../../etc/passwd')");
    Exec("INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, FILENAME) VALUES ('W1', 'B', 'C', 'sub/b.wmf')");
    Exec("INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, FILENAME) VALUES ('W1', 'D', 'C', 'd.wmf')");
    ASSERT_TRUE(LoadWellSymbolCatalog(&db_.db(), "W1", dict_));
    EXPECT_EQ(dict_.m_symbols.size(), 1u);
    EXPECT_EQ(dict_.m_symbols.count("w1 d c"), 1u);
    // Two rows are refused, yet one box is shown.
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.contains("../../etc/passwd"));

    kv::profile().writeString("General", "Home Directory", QString());
    // A new dictionary, since dict_ already holds the symbol of the first load.
    CDBDictionary fresh;
    EXPECT_FALSE(LoadWellSymbolCatalog(&db_.db(), "W1", fresh));
    EXPECT_EQ(ui_->boxes.back().text, "Home Directory is invalid!");
    EXPECT_TRUE(fresh.m_symbols.empty());
}

TEST_F(SymbolCatalog, QuotesTheWell) {
    // The doubled quote is SQL for one apostrophe; the load gets the plain name.
    Exec("INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, FILENAME) VALUES ('O''Neil', 'A', 'C', 'a.wmf')");
    ASSERT_TRUE(LoadWellSymbolCatalog(&db_.db(), "O'Neil", dict_));
    EXPECT_EQ(dict_.m_symbols.count("o'neil a c"), 1u);
}

} // namespace
