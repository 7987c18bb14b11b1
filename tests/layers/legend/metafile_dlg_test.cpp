// "Metafile Options" and the category picker, driven headless over a small
// symbol library.
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/sibling_launcher.h"
#include "forms/symbol_choice.h"
#include "layers/legend/metafile_dlg.h"
#include "logview/log_fixture.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "symbols/symbol.h"
#include "symbols/symbol_files.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The seeded tables are small but chosen for their exceptions: one rock that does not repeat, one
// user symbol without a choice entry, and two thin-bed entries of different sub-categories.
class MetafileDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile path is redirected before the first write, so the home directory entry lands
        // in the temporary folder and not in real settings.
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("symbol")));
        kvtest::CreateProgramTables(tdb, false);
        // The columns are short form, category, long form, repeatable and user-defined. Only chert
        // has "n" for repeatable, which sets off the edit warning, and only gem is user-defined.
        // The categories are the stored codes, which differ from the names the dialog shows.
        for (const auto& s : std::vector<QStringList>{{"pyr", "accessory", "pyrite", "y", "n"},
                                                      {"qtz", "grain", "quartz grains", "y", "n"},
                                                      {"chert", "rock", "chert", "n", "n"},
                                                      {"ss", "rock", "sandstone", "y", "n"},
                                                      {"s", "slide", "slide", "y", "n"},
                                                      {"burrow", "c_other", "burrows", "y", "n"},
                                                      {"calc", "mtx", "calcareous", "y", "n"},
                                                      {"xyz", "nodules", "xyz nodule", "y", "n"},
                                                      {"gem", "minerals", "gem stone", "y", "y"}}) {
            tdb->execute(QStringLiteral(
                             "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, "
                             "REPEATABLE, UDC, SYMBOL_TYPE, ORIGINAL_SCALE, WIDTH, HEIGHT) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, 240, 50, 21)"),
                         {s[0], s[1], s[2], s[0] + QStringLiteral(".wmf"), s[3], s[4],
                          s[4] == QLatin1String("y") ? QStringLiteral("user-defined")
                                                     : QStringLiteral("global")});
            // Each symbol also gets a real metafile on disk under the name stored in its row, as
            // short form plus .wmf in the symbol folder.
            kvtest::writeSymbol(dir, QStringLiteral("symbol/") + s[0] + QStringLiteral(".wmf"),
                                kvtest::symbolMetafile());
        }
        // These are the entries the dialog lists, as category, short form and long form. Gem is
        // left out on purpose. Both "tbd" rows carry their sub-category as the last word of the
        // short form, so "xyz nodules" is symbol xyz of nodules.
        for (const auto& c : std::vector<QStringList>{{"rc grain", "qtz grs", "quartz grains"},
                                                      {"rc accessory", "pyr", "pyrite"},
                                                      {"rock", "chert", "chert"},
                                                      {"rock", "ss", "sandstone"},
                                                      {"matrix", "calc", "calcareous"},
                                                      {"tbd", "xyz nodules", "xyz nodule nodules"},
                                                      {"tbd", "chert clasts", "chert clasts"}})
            tdb->execute(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, "
                                        "LONG_FORM) VALUES (?, ?, ?)"),
                         {c[0], c[1], c[2]});
        // A reference leads from a choice entry to a symbol whose short form or category differs:
        // "qtz grs" under rkc is drawn by symbol qtz of category grain.
        for (const auto& r : std::vector<QStringList>{{"qtz grs", "rkc", "grain", "qtz"},
                                                      {"pyr", "rkc", "accessory", "pyr"}})
            tdb->execute(
                QStringLiteral(
                    "INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, "
                    "SHORT_FORM) VALUES (?, ?, ?, ?)"),
                {r[0], r[1], r[2], r[3]});
        // The database has to be set before the loads, and the loads have to follow the inserts
        // above, since the dictionary is filled from the tables at this point.
        dict.m_pDatabase = &tdb.db();
        dict.LoadChoiceDictionary(true);
        dict.LoadSymbolDictionary(true);
        dict.LoadSymbolRefDictionary(true);
        // Replaces the process-wide starter, so no editor is launched and the arguments are kept
        // for the tests. The previous starter is saved for TearDown.
        oldStarter = kv::setSiblingStarter([this](const kv::SiblingStart& s, QString& error) {
            // The attempt is recorded before the check for an installed editor, so a refused start
            // counts in started as well.
            started << s.arguments;
            if (editorInstalled)
                return true;
            error = s.role + QStringLiteral(" is not installed (") + s.path + QLatin1Char(')');
            return false;
        });
    }
    // The starter installed in SetUp captures this, so it must be taken out before the fixture is
    // destroyed; a later start would otherwise call into a dead object.
    void TearDown() override {
        kv::setSiblingStarter(oldStarter);
        kv::setProfilePath(QString());
    }

    QStringList entries(kv::Dialog& dlg, int id) {
        QStringList out;
        for (int i = 0; i < dlg.count(id); ++i)
            out << dlg.stringAt(id, i);
        return out;
    }
    // The symbol list is a Qt list widget held by the dialog and not a control reached by id, so
    // entries() cannot read it.
    QStringList symbols(CMetafileDlg& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.m_lbSymbols->count(); ++i)
            out << dlg.m_lbSymbols->item(i)->text();
        return out;
    }
    // Choosing takes two steps: set the selection, then send the change notification that makes
    // the dialog fill its symbol list. The search starts from -1, before the first entry. A name
    // that is missing is not reported here and shows up only in the checks that follow.
    void chooseCategory(CMetafileDlg& dlg, const QString& name) {
        dlg.setCurSel(CMetafileDlg::IdCategories,
                      dlg.findStringExact(CMetafileDlg::IdCategories, -1, name));
        dlg.sendCommand(CMetafileDlg::IdCategories, kv::Notify::SelChange);
    }
    // ASSERT_EQ leaves only this helper when the text is missing or doubled. The calling test goes
    // on without a new selection, so later failures in it may be a consequence.
    void chooseSymbol(CMetafileDlg& dlg, const QString& text) {
        const auto found = dlg.m_lbSymbols->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        dlg.m_lbSymbols->setCurrentItem(found[0]);
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    // Declared after the database it points to. Members are destroyed in reverse order, so the
    // dictionary goes first and never outlives its database.
    CDBDictionary dict;
    kvtest::ScopedUi ui;
    QList<QStringList> started;
    // Read by the starter at each call, so a test can take the editor away halfway through.
    bool editorInstalled = true;
    kv::SiblingStarter oldStarter;
};

} // namespace

// Eight stored categories give six names: grain and accessory are both shown under components, mtx
// appears as matrix, and slide gets no name of its own. Entries read "short [long]" and come
// sorted.
TEST_F(MetafileDlgTest, CategoriesAndTheirFilters) {
    CMetafileDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_pDictionary = &dict;
    dlg.show();
    EXPECT_EQ(entries(dlg, CMetafileDlg::IdCategories),
              QStringList({"components", "matrix", "minerals", "nodules", "rock", "sed. structs"}));
    chooseCategory(dlg, QStringLiteral("components"));
    EXPECT_EQ(symbols(dlg), QStringList({"pyr [pyrite]", "qtz grs [quartz grains]"}));
    chooseSymbol(dlg, QStringLiteral("qtz grs [quartz grains]"));
    EXPECT_EQ(dlg.itemText(CMetafileDlg::IdLongForm), QStringLiteral("quartz grains"));
    chooseCategory(dlg, QStringLiteral("matrix"));
    EXPECT_EQ(symbols(dlg), QStringList({"calc [calcareous]"}));
    // Thin-bed entries of the sub-category only, their symbol without it.
    chooseCategory(dlg, QStringLiteral("nodules"));
    EXPECT_EQ(symbols(dlg), QStringList({"xyz nodules [xyz nodule nodules]"}));
    // The lookup takes the text exactly as listed. The fatal check guards the dereference on the
    // next line.
    ASSERT_NE(dlg.FindSymbol(QStringLiteral("xyz nodules [xyz nodule nodules]")), nullptr);
    EXPECT_EQ(dlg.FindSymbol(QStringLiteral("xyz nodules [xyz nodule nodules]"))->m_strShortForm,
              QStringLiteral("xyz"));
}

// One dialog is taken through each outcome of Edit in turn: no selection, question declined,
// question accepted, editor absent, and no home directory. The recorded boxes and starts carry
// over between the steps unless they are cleared.
TEST_F(MetafileDlgTest, EditAsksBeforeANonRepeatingRockAndNamesTheFileWithoutEditor) {
    CMetafileDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_pDictionary = &dict;
    dlg.show();
    // Nothing selected: nothing happens.
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdEdit));
    EXPECT_TRUE(started.isEmpty());
    chooseCategory(dlg, QStringLiteral("rock"));
    chooseSymbol(dlg, QStringLiteral("chert [chert]"));
    // Answers are queued before the click, because the question is asked and answered while the
    // click is being handled.
    ui->answers.push_back(kv::IdNo);
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdEdit));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption,
              QStringLiteral("Metafile Warning - Non Repeating Pattern Selected"));
    EXPECT_TRUE(started.isEmpty());
    ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdEdit));
    ASSERT_EQ(started.size(), 1);
    // The expected argument comes from the dictionary and is not spelled out, so the check is that
    // the editor gets exactly the symbol's colour file and nothing else.
    const QString chert =
        dict.FindSymbol(QStringLiteral("chert"), QStringLiteral("rock"))->m_strColorFile;
    EXPECT_EQ(started[0], QStringList({chert}));
    // A repeating one is not asked about; without the editor the file is named.
    editorInstalled = false;
    chooseSymbol(dlg, QStringLiteral("ss [sandstone]"));
    // Clearing the boxes makes the count below belong to this click. Exactly one box, the message
    // about the missing editor, shows that no question was asked for a repeating symbol.
    ui->boxes.clear();
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdEdit));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains(QStringLiteral("not installed")));
    EXPECT_TRUE(ui->boxes[0].text.contains(
        dict.FindSymbol(QStringLiteral("ss"), QStringLiteral("rock"))->m_strColorFile));
    // An empty home directory starts nothing.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                              QString());
    ui->boxes.clear();
    // The refused start above was recorded too, so the list is emptied before checking that an
    // empty home directory stops the edit ahead of the starter.
    started.clear();
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdEdit));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Home Directory is invalid!"));
    EXPECT_TRUE(started.isEmpty());
}

// Pyr has "n" in the user-defined column, so neither command may touch it, even when the user
// agrees to the deletion.
TEST_F(MetafileDlgTest, DeleteAndRenameWorkOnUserSymbolsOnly) {
    CMetafileDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_pDictionary = &dict;
    dlg.show();
    QStringList renamed;
    const kv::DialogMaker old =
        kv::RegisterDialogMaker(kv::dialogs::kRenameSymbols, [&](kv::DialogArgs& a) {
            renamed = std::any_cast<QStringList>(a.in);
            return int(kv::IdCancel);
        });
    chooseCategory(dlg, QStringLiteral("minerals"));
    // The user symbol has no choice entry here: the list shows nothing to pick.
    EXPECT_TRUE(symbols(dlg).isEmpty());
    chooseCategory(dlg, QStringLiteral("components"));
    chooseSymbol(dlg, QStringLiteral("pyr [pyrite]"));
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdRename));
    EXPECT_TRUE(renamed.isEmpty()); // a library symbol
    // The Yes is there to show that agreeing is not enough: the command still ends with the
    // refusal, and the row is counted again below to prove it survived.
    ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(dlg.clickButton(CMetafileDlg::IdDelete));
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[1].text, QStringLiteral("pyr not found as user defined"));
    EXPECT_EQ(tdb->selectTexts(
                  QStringLiteral("SELECT COUNT(*) FROM KV_SYMBOL WHERE SHORT_FORM = 'pyr'"))[0][0],
              QStringLiteral("1"));
    kv::RegisterDialogMaker(kv::dialogs::kRenameSymbols, old);
}

// Three user rows lead to two entries: gem in minerals and a in Minerals differ only in case and
// merge, while b in grain appears as components. Categories that hold library symbols only, such
// as rock, are left out.
TEST_F(MetafileDlgTest, CategoryPickerListsUserCategoriesOnce) {
    tdb->execute(
        QStringLiteral("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, UDC) VALUES "
                       "('a', 'Minerals', 'a', 'y'), ('b', 'grain', 'b', 'y')"));
    CSymbolCategorySelectDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.show();
    EXPECT_EQ(entries(dlg, CSymbolCategorySelectDlg::IdCategory),
              QStringList({"components", "minerals"}));
    // Index 1 is minerals in the list just checked. The choice is read from m_strCategory, which
    // holds it once OK has been pressed.
    dlg.setCurSel(CSymbolCategorySelectDlg::IdCategory, 1);
    ASSERT_TRUE(dlg.clickButton(kv::IdOk));
    EXPECT_EQ(dlg.m_strCategory, QStringLiteral("minerals"));
}

// Command 10338 is sent to a real log document while the dialog itself is replaced, so only the
// routing is tested: the command is handled, the maker runs once, and its context is that very
// document.
TEST(MetafileOptionsCommand, TheLogOpensItForItsWell) {
    kvtest::ScopedUi ui;
    kvtest::LogFixture log;
    void* context = nullptr;
    int calls = 0;
    const kv::DialogMaker old =
        kv::RegisterDialogMaker(kv::dialogs::kMetafileOptions, [&](kv::DialogArgs& a) {
            context = a.context;
            ++calls;
            return int(kv::IdCancel);
        });
    EXPECT_TRUE(log.doc->dispatchCommand(10338));
    EXPECT_EQ(calls, 1);
    // The addresses are compared, so a copy or another open document would not pass.
    EXPECT_EQ(context, log.doc.get());
    kv::RegisterDialogMaker(kv::dialogs::kMetafileOptions, old);
}
