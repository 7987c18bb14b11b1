// User symbol categories: creation writes its rows, the layer's value, the
// metafile and the editor request in one action; renames touch only their
// category and keep bed user symbols resolving.
#include "common/sibling_launcher.h"
#include "symbol_fixture.h"

#include <gtest/gtest.h>

using kv::symlayers::CategoryCode;
using kv::symlayers::CreateUserSymbolCategory;
using kv::symlayers::RenameUserSymbol;
using kv::symlayers::UserSymbolNames;
using kvtest::SymbolFixture;

// The code is a decimal text of the summed character bytes: "ab" is 97 + 98 = 195.
TEST(UserCategories, CategoryCodeSumsSignedBytes) {
    EXPECT_EQ(CategoryCode(QStringLiteral("a")), QStringLiteral("97"));
    EXPECT_EQ(CategoryCode(QStringLiteral("ab")), QStringLiteral("195"));
    // Upper case is folded first: 97 + 98 + 99 = 294, where the capitals themselves would sum to
    // 198.
    EXPECT_EQ(CategoryCode(QStringLiteral("ABC")), QStringLiteral("294"));
    // One byte per character, taken as signed: 0xE9 is 233, and 233 - 256 = -23. Two UTF-8 bytes
    // would give another sum.
    EXPECT_EQ(CategoryCode(QString(QChar(0xE9))), QStringLiteral("-23"));
}

namespace {
class UserCategoryCreation : public ::testing::Test {
protected:
    UserCategoryCreation() : f(68) {
        QDir().mkpath(f.home.filePath(QStringLiteral("symbol")));
        QFile t(f.home.filePath(QStringLiteral("symbol/tmpltnod.wmf")));
        t.open(QIODevice::WriteOnly);
        // Plain text will do, since the tests look only at whether the new file exists, not at its
        // content.
        t.write("template");
        t.close();
        // No program is started: the arguments are kept for the test and success is reported. The
        // lambda holds this, so the destructor must put the old starter back before the object
        // goes.
        oldStarter = kv::setSiblingStarter([this](const kv::SiblingStart& s, QString&) {
            started << s.arguments;
            return true;
        });
        // The same layer id under another configuration of the log.
        f.exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                              "DISPLAY) VALUES ('LOG A', 'C2', 'T', 'L', 68, 1, 'Y')"));
        f.log.openRows(QStringLiteral("T"));
        // Only the C1 row is left in the set. The C2 row has the same layer id and serves as a
        // control: it must stay empty whatever is assigned to C1.
        f.log.layerSet->m_filter = QStringLiteral("LOG_CONFIG_ID = 'C1'");
        f.log.layerSet->Open();
    }
    ~UserCategoryCreation() override { kv::setSiblingStarter(oldStarter); }
    // One text per configuration, C1 first; "C2|" means that no category is assigned there.
    QStringList layerValues() {
        return f.column(QStringLiteral("SELECT LOG_CONFIG_ID, GENERIC_SYMBOL_ID FROM KV_LOG_LAYER ORDER BY LOG_CONFIG_ID"));
    }
    SymbolFixture f;
    QStringList started;
    kv::SiblingStarter oldStarter;
};
} // namespace

// The names go in with capitals and are expected in lower case in every table, in the layer's
// value and in the file name.
TEST_F(UserCategoryCreation, NewCategoryWritesRowsLayerFileAndEditorRequest) {
    ASSERT_TRUE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet,
                                         {QStringLiteral("Core Marks"), QStringLiteral("Glauconite Nodule"),
                                          QStringLiteral("GN")}));
    // The file name is the short form followed directly by the category: "gn" and "core marks"
    // give "gncore marks.wmf".
    EXPECT_EQ(f.column(QStringLiteral("SELECT LONG_FORM, SHORT_FORM, CATEGORY, FILENAME, UDC FROM KV_SYMBOL")),
              QStringList({"glauconite nodule|gn|core marks|gncore marks.wmf|y"}));
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY, SHORT_FORM, LONG_FORM FROM KV_CHOICE_LIST")),
              QStringList({"core marks|gn|glauconite nodule"}));
    // The reference row ties the category's code to its name; for "core marks" the code is 999.
    EXPECT_EQ(f.column(QStringLiteral("SELECT REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM FROM "
                                      "KV_SYMBOL_REFERENCE")),
              QStringList({"gn|" + CategoryCode(QStringLiteral("core marks")) + "|core marks|gn"}));
    EXPECT_EQ(layerValues(), QStringList({"C1|core marks", "C2|"}));
    const QString file = f.home.filePath(QStringLiteral("symbol/gncore marks.wmf"));
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(started.size(), 1);
    // The editor must be asked to open the new metafile, not the template.
    EXPECT_TRUE(started[0].contains(file));

    // Choosing the existing category with no names only assigns it.
    f.log.layerSet->m_GENERIC_SYMBOL_ID.clear();
    // Emptied so that the check below sees only requests from the second call.
    started.clear();
    ASSERT_TRUE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet, {QStringLiteral("core marks"), {}, {}}));
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL")).size(), 1);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UserCategoryCreation, FailureAfterTheCopyLeavesNothing) {
    // With the table renamed, writing the reference row fails, which forces the creation to undo
    // the steps it has already done.
    f.exec(QStringLiteral("ALTER TABLE KV_SYMBOL_REFERENCE RENAME TO KV_SYMBOL_REFERENCE_GONE"));
    EXPECT_FALSE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet,
                                          {QStringLiteral("marks"), QStringLiteral("nodule"), QStringLiteral("gn")}));
    f.exec(QStringLiteral("ALTER TABLE KV_SYMBOL_REFERENCE_GONE RENAME TO KV_SYMBOL_REFERENCE"));
    EXPECT_TRUE(f.column(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL")).isEmpty());
    EXPECT_TRUE(f.column(QStringLiteral("SELECT CATEGORY FROM KV_CHOICE_LIST")).isEmpty());
    // The assignment to the layer is part of the same action, so it must be undone with the rows.
    EXPECT_EQ(layerValues(), QStringList({"C1|", "C2|"}));
    EXPECT_FALSE(QFileInfo::exists(f.home.filePath(QStringLiteral("symbol/gnmarks.wmf"))));
    EXPECT_TRUE(started.isEmpty());
    // The user is told of the failure once, not once for each step undone.
    EXPECT_EQ(f.ui->boxes.size(), 1u);
}

TEST_F(UserCategoryCreation, RefusedNames) {
    // An existing metafile, a name with an apostrophe, a new category without names.
    QFile(f.home.filePath(QStringLiteral("symbol/gnmarks.wmf"))).open(QIODevice::WriteOnly);
    // The tables hold no such symbol, so it is the file left by the line above that causes the
    // refusal. The temporary QFile creates it empty and closes it at the end of its statement.
    EXPECT_FALSE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet,
                                          {QStringLiteral("marks"), QStringLiteral("nodule"), QStringLiteral("gn")}));
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Entry Exists."));
    EXPECT_FALSE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet,
                                          {QStringLiteral("o'marks"), QStringLiteral("x"), QStringLiteral("y")}));
    // Leaving out the names is accepted only for a category that exists already, as the creation
    // test shows with "core marks".
    EXPECT_FALSE(CreateUserSymbolCategory(f.log.doc.get(), *f.log.layerSet, {QStringLiteral("fresh"), {}, {}}));
    EXPECT_TRUE(f.column(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL")).isEmpty());
    EXPECT_EQ(layerValues(), QStringList({"C1|", "C2|"}));
}

// Renames touch only the symbol's category; a bed user symbol stored under the
// category code still resolves after its short name changed.
TEST(UserCategoryRename, TouchesOnlyItsCategory) {
    SymbolFixture f(69);
    auto& db = f.log.tdb.db();
    // "marks" sums to 542. Bed entries keep this code as their category instead of the name.
    const QString code = CategoryCode(QStringLiteral("marks"));
    // Both categories use the short form gn, so a rename that matched on the short form alone
    // would change the wrong one too.
    f.exec(QStringLiteral("INSERT INTO KV_SYMBOL (LONG_FORM, SHORT_FORM, CATEGORY, UDC) VALUES "
                          "('nodule', 'gn', 'marks', 'y'), ('green', 'gn', 'other', 'y')"));
    f.exec(QStringLiteral("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
                          "VALUES ('gn', ?, 'marks', 'gn')"),
           {code});
    // This gn is a rock type, not a user symbol, and has to keep its name through the renames.
    f.bed(1, 2, QStringLiteral("gn"));
    f.freeSymbol(1, 2, 0, QStringLiteral("gn"), QStringLiteral("other"), 1);
    f.freeSymbol(1, 2, 0, QStringLiteral("gn"), QStringLiteral("marks"), 1, QStringLiteral("n"), QStringLiteral("y"));
    f.bed(1002, 1030);
    f.bedSymbol(1002, 1030, code, QStringLiteral("gn"), QStringLiteral("0.00|1.00"), QStringLiteral("1005.00,1006.00"),
                QStringLiteral("Y"));

    QString error;
    // The apostrophe is refused and nothing is changed, so the next call still finds the old
    // names.
    EXPECT_FALSE(RenameUserSymbol(db, {"marks", "nodule", "gn"}, {"o'marks", "nodule", "gn"}, &error));
    // Category, long form and short form all change in one call.
    ASSERT_TRUE(RenameUserSymbol(db, {"marks", "nodule", "gn"}, {"core marks", "glauconite", "gl"}, &error))
        << error.toStdString();
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY, SHORT_FORM, LONG_FORM FROM KV_SYMBOL ORDER BY CATEGORY")),
              QStringList({"core marks|gl|glauconite", "other|gn|green"}));
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY, SHORT_FORM FROM KV_NBR_SYMBOL ORDER BY CATEGORY")),
              QStringList({"core marks|gl", "other|gn"}));
    // Sorted by depth, the gn bed at 1 comes before the default ss bed at 1002.
    EXPECT_EQ(f.column(QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE ORDER BY TOP_DEPTH")),
              QStringList({"gn", "ss"}));

    // A later short-name rename follows the code the entry was stored under,
    // not the code of the category's new name.
    ASSERT_TRUE(RenameUserSymbol(db, {"core marks", "glauconite", "gl"}, {"core marks", "glauconite", "gx"}, &error))
        << error.toStdString();
    // The entry went from gn to gl to gx. It is found through 542, the code of "marks", although
    // "core marks" would give 999.
    EXPECT_EQ(f.column(QStringLiteral("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE")), QStringList({"gx"}));

    // The bed entry still draws through its reference row.
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'core marks'"));
    f.dict.m_pDatabase = &db;
    // The references are read after the renames, and need the database pointer set first.
    f.dict.LoadSymbolRefDictionary(true);
    // The key is the short form, a space and the category, both in their new names; under the old
    // names the layer would not find the tile.
    f.tile(QStringLiteral("gx core marks"), kv::kBlack);
    auto pane = f.pane();
    f.render(*pane);
    auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
    // One box drawn means that the stored code led to the renamed symbol.
    EXPECT_EQ(v->m_drawnBoxes.size(), 1u);
}
