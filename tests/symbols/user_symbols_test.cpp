// User symbols: adding writes the rows and both metafiles in one action,
// deleting removes them; failures leave nothing behind.
#include "common/sibling_launcher.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "symbols/add_metafile_page.h"
#include "symbols/symbol_categories.h"
#include "symbols/user_symbols.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kv::AddSymbolResult;
using kv::NewUserSymbol;

TEST(SymbolCategories, CodesAndNames) {
    // The code is the sum of the character codes: 97 + 98 + 99 = 294. A Latin-1 character above
    // 127 counts as a signed byte, so 0xE9 adds 233 - 256 = -23.
    EXPECT_EQ(kv::CategoryCode(QStringLiteral("abc")), QStringLiteral("294"));
    EXPECT_EQ(kv::CategoryCode(QStringLiteral("a") + QChar(0xE9)), QStringLiteral("74")); // 97 - 23
    EXPECT_EQ(kv::CategoryCode(QString()), QStringLiteral("0"));
    // Several stored categories share a shown name, and a category without a special name, such as
    // "minerals", is shown as it is stored.
    for (const auto& [stored, shown] :
         std::vector<std::pair<QString, QString>>{{"accessory", "components"},
                                                  {"grain", "components"},
                                                  {"mtx", "matrix"},
                                                  {"cem", "cement"},
                                                  {"c_other", "sed. structs"},
                                                  {"por", "porosity"},
                                                  {"minerals", "minerals"}})
        EXPECT_EQ(kv::CategoryDisplayName(stored), shown);
    // "components" stands for more than one stored category, so the way back gives the collective
    // code "rkc". "sed. structs" has a single source and returns to it.
    EXPECT_EQ(kv::SymbolCategoryOfDisplayName(QStringLiteral("components")), QStringLiteral("rkc"));
    EXPECT_EQ(kv::SymbolCategoryOfDisplayName(QStringLiteral("sed. structs")),
              QStringLiteral("c_other"));
}

TEST(UserSymbolRules, TemplatesAndRows) {
    // The lookup ignores case. For components the subcategory decides, and without one, or for a
    // name the table does not know, the general template is taken.
    EXPECT_EQ(kv::TemplateFileFor(QStringLiteral("Nodules"), {}), QStringLiteral("tmpltnod.wmf"));
    EXPECT_EQ(kv::TemplateFileFor(QStringLiteral("components"), QStringLiteral("grain")),
              QStringLiteral("tmpltgr.wmf"));
    EXPECT_EQ(kv::TemplateFileFor(QStringLiteral("components"), {}), QStringLiteral("tmplt.wmf"));
    // The template table knows "c_other", not the name users see.
    EXPECT_EQ(kv::TemplateFileFor(QStringLiteral("sed. structs"), {}), QStringLiteral("tmplt.wmf"));
    // The fields are category, subcategory, short name and long name. The shown category is
    // translated to its stored name first, and the reference code is computed from that stored
    // name, not from "sed. structs".
    const kv::UserSymbolRows sed = kv::RowsForNewSymbol({"sed. structs", "", "xyz", "Xyz Long"});
    EXPECT_EQ(sed.symbolCategory, QStringLiteral("c_other"));
    EXPECT_EQ(sed.choiceCategory, QStringLiteral("c_other"));
    EXPECT_EQ(sed.refCategory, kv::CategoryCode(QStringLiteral("c_other")));
    const kv::UserSymbolRows matrix = kv::RowsForNewSymbol({"matrix", "", "xyz", "Xyz"});
    EXPECT_EQ(matrix.symbolCategory, QStringLiteral("mtx"));
    EXPECT_FALSE(matrix.reference);
    const QStringList cats{"components", "porosity", "oilshow", "nodules"};
    // An empty text means that the category is allowed; otherwise the result is the message for
    // the user.
    EXPECT_TRUE(kv::CategoryRefusal({"nodules", "", "x", "y"}, cats).isEmpty());
    // Porosity is in the list passed in and is refused all the same, so being listed is not
    // enough. "rock" in the last check is refused because this list lacks it.
    EXPECT_EQ(
        kv::CategoryRefusal({"porosity", "", "x", "y"}, cats),
        QStringLiteral(
            "Category porosity is restricted or not in use.\nPlease choose a different category."));
    EXPECT_EQ(
        kv::CategoryRefusal({"components", "rock", "x", "y"}, cats),
        QStringLiteral(
            "Subcategory rock not allowed. Please choose existing subcategory from the list"));
    EXPECT_FALSE(kv::CategoryRefusal({"rock", "", "x", "y"}, cats).isEmpty());
}

namespace {

// Gives each test its own profile, home directory with both symbol folders, and program tables, so
// that rows and files can be compared exactly. Three library symbols and a few templates are the
// starting state; counts in the tests build on them.
class UserSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile path has to be switched before the first write, or the home directory would
        // be written to the profile in use until then.
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  home());
        QDir().mkpath(home() + QStringLiteral("/symbol"));
        QDir().mkpath(home() + QStringLiteral("/symbolm"));
        writeFile(QStringLiteral("symbol/tmpltnod.wmf"), "colour nodule");
        writeFile(QStringLiteral("symbolm/tmpltnod.wmf"), "mono nodule");
        // The general template exists only in colour. The grain test relies on this to see what
        // the monochrome copy falls back on.
        writeFile(QStringLiteral("symbol/tmplt.wmf"), "colour any");
        kvtest::CreateProgramTables(tdb, false);
        // The first symbol of a category lends its size and scales.
        for (const char* c : {"nodules", "grain", "rock"})
            tdb->execute(
                QStringLiteral(
                    "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, WIDTH, "
                    "HEIGHT, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, "
                    "SCALING_Y, UDC, SYMBOL_TYPE) VALUES ('lib', ?, 'library', 'lib.wmf', 60, "
                    "30, 100, 120, 'c', 'y', 'n', 'n', 'global')"),
                {QString::fromLatin1(c)});
    }
    // The profile file lies in the temporary directory, which is deleted after this, so the path
    // must not stay set for later tests.
    void TearDown() override { kv::setProfilePath(QString()); }

    QString home() const { return dir.filePath(QStringLiteral("home")); }
    // A failed ASSERT leaves only this helper and not the calling test, though the test is still
    // marked as failed.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(home() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) {
        QFile f(home() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QStringList column(const QString& sql) {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // Collects what adding a symbol wrote to the three tables, one text per row, tagged S for the
    // symbol, C for the choice list and R for the reference. Only KV_SYMBOL needs a filter, as the
    // library symbols stand there; the other two tables start empty. Empty columns bring the
    // shorter rows to the seven that UNION ALL needs, so their texts end in bars.
    QStringList userRows() {
        return column(QStringLiteral(
            "SELECT 'S', SHORT_FORM, CATEGORY, FILENAME, REPEATABLE, SYMBOL_TYPE, UDC "
            "FROM KV_SYMBOL WHERE SYMBOL_TYPE = 'user-defined' UNION ALL SELECT 'C', CATEGORY, "
            "SHORT_FORM, LONG_FORM, UD, '', '' FROM KV_CHOICE_LIST UNION ALL SELECT 'R', "
            "REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM, '', '' FROM "
            "KV_SYMBOL_REFERENCE"));
    }
    AddSymbolResult add(const NewUserSymbol& s) {
        return kv::AddUserSymbol(tdb.db(), s, categories);
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    QStringList categories{"components", "nodules", "rock", "porosity", "oilshow"};
};

} // namespace

TEST_F(UserSymbolTest, NodulesWritesRowsAndBothMetafiles) {
    kvtest::ScopedUi ui;
    QString file;
    // The category and short name are given in capitals on purpose: they are stored in lower case,
    // while the long name keeps its spelling.
    ASSERT_EQ(kv::AddUserSymbol(tdb.db(), {"Nodules", "", "XYZ", "Xyz Nodule"}, categories, &file),
              AddSymbolResult::Added);
    // A nodule gets no reference row. Its choice row stands under "tbd", with the category
    // appended to both names.
    EXPECT_EQ(userRows(), QStringList({"S|xyz|nodules|xyz_nodules.wmf|y|user-defined|n",
                                       "C|tbd|xyz nodules|Xyz Nodule nodules|y||"}));
    // Width, height, minimum scale, alignment and scaling come from the category's library row
    // inserted in SetUp. The ".0" is removed so that 60 and 60.0 compare equal, whichever way the
    // database returns the number.
    EXPECT_EQ(column(QStringLiteral(
                         "SELECT ORIGINAL_SCALE, WIDTH, HEIGHT, MIN_SCREEN_SCALE, ALIGNMENT, "
                         "SCALING_Y, BACKGROUND_COLOR FROM KV_SYMBOL WHERE SHORT_FORM = 'xyz'"))
                  .join(QString())
                  .remove(QStringLiteral(".0")),
              QStringLiteral("200|60|30|100|c|n|"));
    EXPECT_EQ(file, home() + QStringLiteral("/symbol/xyz_nodules.wmf"));
    // Each folder's copy comes from the template in the same folder, so the two files differ.
    EXPECT_EQ(readFile(QStringLiteral("symbol/xyz_nodules.wmf")), QByteArray("colour nodule"));
    EXPECT_EQ(readFile(QStringLiteral("symbolm/xyz_nodules.wmf")), QByteArray("mono nodule"));
    EXPECT_TRUE(ui->boxes.empty());

    // The same short name again, or a library symbol's in another category:
    // refused, as the second would be drawn and listed as the first.
    EXPECT_EQ(add({"nodules", "", "xyz", "Other"}), AddSymbolResult::Exists);
    // "LIB" meets the stored "lib", so the comparison ignores case as well. The text names the
    // symbol that holds the short name.
    EXPECT_EQ(add({"rock", "", "LIB", "My rock"}), AddSymbolResult::Exists);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("The short name xyz is taken: it is the symbol \"Xyz Nodule\" "
                                                 "(nodules). Choose another short name."));
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("System Message"));
    EXPECT_TRUE(ui->boxes[1].text.startsWith(QStringLiteral("The short name lib is taken: it is the symbol \"library\"")));
    EXPECT_EQ(userRows().size(), 2);
    // A file left without its row still refuses its name.
    tdb->execute(QStringLiteral("DELETE FROM KV_SYMBOL WHERE SHORT_FORM = 'xyz'"));
    EXPECT_EQ(add({"nodules", "", "xyz", "Other"}), AddSymbolResult::Exists);
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Entry Exists."));
}

TEST_F(UserSymbolTest, GrainComponentAddsReferenceAndDeletesWhole) {
    kvtest::ScopedUi ui;
    ASSERT_EQ(add({"components", "grain", "xyz", "Xyz Grain"}), AddSymbolResult::Added);
    // The row is stored under the subcategory "grain", but the file is named after the shown
    // category, "components". The reference row ties the two others together: its "xyz grs" is the
    // choice row's short name, and its "grain" and "xyz" lead to the symbol.
    EXPECT_EQ(userRows(),
              QStringList({"S|xyz|grain|xyz_components.wmf|y|user-defined|n",
                           "C|rc grain|xyz grs|Xyz Grain|y||", "R|xyz grs|rkc|grain|xyz||"}));
    // No grain template: the general one, also for the monochrome copy.
    EXPECT_EQ(readFile(QStringLiteral("symbol/xyz_components.wmf")), QByteArray("colour any"));
    EXPECT_EQ(readFile(QStringLiteral("symbolm/xyz_components.wmf")), QByteArray("colour any"));

    // A library symbol is not deleted.
    EXPECT_FALSE(kv::DeleteUserSymbol(tdb.db(), QStringLiteral("lib"), QStringLiteral("library"),
                                      QStringLiteral("grain")));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("lib not found as user defined"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_SYMBOL")), QStringList({"4"}));

    // Deleting by short name, long name and category clears all three tables and both folders. It
    // shows no message, so the box count below is still the one from the refusal.
    EXPECT_TRUE(kv::DeleteUserSymbol(tdb.db(), QStringLiteral("xyz"), QStringLiteral("Xyz Grain"),
                                     QStringLiteral("grain")));
    EXPECT_TRUE(userRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/symbol/xyz_components.wmf")));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/symbolm/xyz_components.wmf")));
    EXPECT_EQ(ui->boxes.size(), 1u);
}

TEST_F(UserSymbolTest, FailedLastInsertLeavesNoRowAndNoFile) {
    kvtest::ScopedUi ui;
    // With the table gone the reference row cannot be written, so the failure comes when other
    // parts of the symbol may already be in place.
    tdb->execute(
        QStringLiteral("ALTER TABLE KV_SYMBOL_REFERENCE RENAME TO KV_SYMBOL_REFERENCE_GONE"));
    EXPECT_EQ(add({"components", "grain", "xyz", "Xyz Grain"}), AddSymbolResult::Failed);
    // Three library rows and an empty choice list are the state SetUp left, so whatever was
    // written before the failure has been taken back. The same holds for the metafiles below.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_SYMBOL")), QStringList({"3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_CHOICE_LIST")), QStringList({"0"}));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/symbol/xyz_components.wmf")));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/symbolm/xyz_components.wmf")));
    // The user is told once, not once for each step that is undone. The wording depends on the
    // database's error, so only its presence is checked.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_FALSE(ui->boxes[0].text.isEmpty());
}

TEST_F(UserSymbolTest, RefusalsWriteNothing) {
    kvtest::ScopedUi ui;
    EXPECT_EQ(add({"nodules", "", "", "Long"}), AddSymbolResult::Missing);
    EXPECT_EQ(add({"porosity", "", "x", "Long"}), AddSymbolResult::Refused);
    EXPECT_EQ(add({"components", "rock", "x", "Long"}), AddSymbolResult::Refused);
    // The short name becomes part of a file name, so a separator or ".." is refused before any
    // path is built from it.
    EXPECT_EQ(add({"nodules", "", "a/b", "Long"}), AddSymbolResult::Refused);
    EXPECT_EQ(add({"nodules", "", "..", "Long"}), AddSymbolResult::Refused);
    QStringList texts;
    for (const auto& b : ui->boxes)
        texts << b.text;
    // Only the first three texts are compared in full. The two refusals of unusable file names are
    // checked by their result alone.
    EXPECT_EQ(texts.mid(0, 3),
              QStringList({"Required information missing!!\nFill in: Short Name.",
                           "Category porosity is restricted or not in use.\nPlease choose a "
                           "different category.",
                           "Subcategory rock not allowed. Please choose existing subcategory from "
                           "the list"}));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                              QString());
    // The input is valid this time, so the missing home directory alone is the reason for the
    // refusal.
    EXPECT_EQ(add({"nodules", "", "x", "Long"}), AddSymbolResult::NoHome);
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Home Directory is invalid!"));
    EXPECT_TRUE(userRows().isEmpty());
}

TEST_F(UserSymbolTest, RockJoinsThePercentLithologyListUnlessFull) {
    kvtest::ScopedUi ui;
    writeFile(QStringLiteral("symbol/tmpltrock.wmf"), "rock");
    auto& ini = kv::profile();
    // The list is a run of numbered keys starting at 0. With slot 0 taken, the new rock goes into
    // the first free one, "% Lith 1".
    ini.writeString(QStringLiteral("General"), QStringLiteral("% Lith 0"), QStringLiteral("ss"));
    ASSERT_EQ(add({"rock", "", "abc", "Abc Rock"}), AddSymbolResult::Added);
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("% Lith 1")),
              QStringLiteral("abc"));
    // Fills all 50 slots, 0 to 49, the two already used included. In the key, arg() replaces only
    // "%1"; the "%" before the space is not a place marker and stays.
    for (int i = 0; i < 50; ++i)
        ini.writeString(QStringLiteral("General"), QStringLiteral("% Lith %1").arg(i),
                        QStringLiteral("r%1").arg(i));
    // A full list does not stop the symbol: it is added, the last slot keeps "r49", and a message
    // tells the user that the list had no room.
    ASSERT_EQ(add({"rock", "", "def", "Def Rock"}), AddSymbolResult::Added);
    EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("% Lith 49")),
              QStringLiteral("r49"));
    // The first rock found a free slot and gave no message, so this one box belongs to the second.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith(QStringLiteral("The % lithology list is full")));
}

TEST(SymbolEditor, StartsWithThePathAsOneArgumentOrSaysWhichFileToOpen) {
    kvtest::ScopedUi ui;
    QStringList args;
    // The replaced starter only notes the arguments, so no program is started. setSiblingStarter
    // returns the previous starter, which is put back at the end because the setting outlives the
    // test.
    kv::SiblingStarter old = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        args = s.arguments;
        return true;
    });
    // The path contains a space and must still arrive as a single argument.
    EXPECT_TRUE(kv::StartSymbolEditor(QStringLiteral("/home/x/symbol/my sym.wmf")));
    EXPECT_EQ(args, QStringList({"/home/x/symbol/my sym.wmf"}));
    // This starter fails and supplies the reason. The message has to carry both that reason and
    // the file's path, so that the user can open the file by hand.
    kv::setSiblingStarter([](const kv::SiblingStart& s, QString& error) {
        error = s.role + QStringLiteral(" is not installed (") + s.path + QLatin1Char(')');
        return false;
    });
    EXPECT_FALSE(kv::StartSymbolEditor(QStringLiteral("/home/x/symbol/a.wmf")));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains(QStringLiteral("/home/x/symbol/a.wmf")));
    EXPECT_TRUE(ui->boxes[0].text.contains(QStringLiteral("not installed")));
    kv::setSiblingStarter(old);
}

TEST_F(UserSymbolTest, AddMetafilePageAddsTheSymbolAndStartsTheEditor) {
    kvtest::ScopedUi ui;
    QList<QStringList> started;
    const kv::SiblingStarter old = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        started << s.arguments;
        return true;
    });
    kv::PropertySheet sheet(QStringLiteral("Metafile Options"));
    CAddNewMetafilePage page;
    // The page is given its categories, database and starting category before the sheet is shown,
    // as its lists are read directly after show().
    page.m_pCategories = &categories;
    page.m_pDatabase = &tdb.db();
    page.m_strCategory = QStringLiteral("components");
    sheet.addPage(&page);
    sheet.show();
    QStringList shown, subs;
    for (int i = 0; i < page.count(CAddNewMetafilePage::IdCategory); ++i)
        shown << page.stringAt(CAddNewMetafilePage::IdCategory, i);
    for (int i = 0; i < page.count(CAddNewMetafilePage::IdSubCategory); ++i)
        subs << page.stringAt(CAddNewMetafilePage::IdSubCategory, i);
    // Porosity and oilshow are among the categories passed in but are not offered. The page leaves
    // out what AddUserSymbol would refuse as restricted.
    EXPECT_EQ(shown, QStringList({"components", "nodules", "rock"}));
    EXPECT_EQ(subs, QStringList({"grain", "accessory", "fossil", "texture"}));
    // Entry 0 is "grain", as the list compared above shows.
    page.setCurSel(CAddNewMetafilePage::IdSubCategory, 0);
    page.setItemText(CAddNewMetafilePage::IdShortName, QStringLiteral("xyz"));
    // A comma may not stand in a name: refused before anything is written.
    page.setItemText(CAddNewMetafilePage::IdLongName, QStringLiteral("Xyz, Grain"));
    // clickButton returns true because the button was pressed, not because a symbol was added. The
    // refusal shows in the sheet staying open and the tables staying empty.
    ASSERT_TRUE(page.clickButton(CAddNewMetafilePage::IdAdd));
    EXPECT_FALSE(sheet.isEnded());
    EXPECT_TRUE(userRows().isEmpty());
    page.setItemText(CAddNewMetafilePage::IdLongName, QStringLiteral("Xyz Grain"));
    ASSERT_TRUE(page.clickButton(CAddNewMetafilePage::IdAdd));
    // After a successful Add the sheet closes by itself with the OK result, without a press on its
    // own OK button.
    EXPECT_TRUE(sheet.isEnded());
    EXPECT_EQ(sheet.dialogResult(), kv::IdOk);
    EXPECT_EQ(userRows().size(), 3);
    // The editor is started once, on the colour file. The refused attempt with the comma started
    // nothing.
    EXPECT_EQ(started, QList<QStringList>({{home() + QStringLiteral("/symbol/xyz_components.wmf")}}));
    // The starter set above writes to the local list "started", so it must not stay in place after
    // this test returns.
    kv::setSiblingStarter(old);
}

TEST_F(UserSymbolTest, OkOnTheSheetAddsTheTypedSymbolInTheCategoryShown) {
    kvtest::ScopedUi ui;
    QList<QStringList> started;
    const kv::SiblingStarter old = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        started << s.arguments;
        return true;
    });
    // The member list is built anew for each test, so this addition does not reach the others.
    categories << QStringLiteral("sed. structs");
    // SetUp has no library symbol in "c_other", so this one gives the category a first symbol to
    // take the size from.
    tdb->execute(QStringLiteral("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, WIDTH, HEIGHT, "
                                "UDC, SYMBOL_TYPE) VALUES ('xb', 'c_other', 'cross beds', 'xb.wmf', 60, 30, 'n', "
                                "'global')"));
    // Opens a new sheet each time, types the two names, presses OK and returns whether the sheet
    // closed. False means that the page held it open.
    auto run = [&](const QString& shortName, const QString& longName) {
        kv::PropertySheet sheet(QStringLiteral("Metafile Options"));
        sheet.addSheetFlags(kv::psh::NoApplyNow);
        CAddNewMetafilePage page;
        page.m_pCategories = &categories;
        page.m_pDatabase = &tdb.db();
        page.m_strCategory = QStringLiteral("sed. structs");
        sheet.addPage(&page);
        sheet.show();
        page.setItemText(CAddNewMetafilePage::IdShortName, shortName);
        page.setItemText(CAddNewMetafilePage::IdLongName, longName);
        sheet.pressButton(kv::IdOk);
        return sheet.isEnded();
    };
    // Nothing typed: OK closes, nothing is made.
    EXPECT_TRUE(run(QString(), QString()));
    EXPECT_TRUE(userRows().isEmpty());
    // A name missing: said, and the sheet stays.
    EXPECT_FALSE(run(QStringLiteral("mysym"), QString()));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Required information missing!!\nFill in: Long Name."));
    EXPECT_TRUE(userRows().isEmpty());
    // Both names: OK adds it, as Add does, and the editor starts on its file.
    EXPECT_TRUE(run(QStringLiteral("mysym"), QStringLiteral("My structure")));
    // The rows use the stored name "c_other", while the file name uses the shown one, with the dot
    // and space of "sed. structs" turned into a single underscore. The reference code is the
    // character sum of "c_other", 740.
    EXPECT_EQ(userRows(), QStringList({"S|mysym|c_other|mysym_sed_structs.wmf|y|user-defined|n",
                                       "C|c_other|mysym|My structure|y||",
                                       QStringLiteral("R|mysym|%1|c_other|mysym||").arg(kv::CategoryCode("c_other"))}));
    // Three sheets were run and only the last one added a symbol, so the editor was started once.
    EXPECT_EQ(started, QList<QStringList>({{home() + QStringLiteral("/symbol/mysym_sed_structs.wmf")}}));
    kv::setSiblingStarter(old);
}
