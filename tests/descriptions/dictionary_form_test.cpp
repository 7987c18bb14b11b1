// The geology dictionary form: a save reloads the dictionary and rewrites its
// cache file; typed and picked short forms are found by query.
#include "desc_fixture.h"

#include "common/dialog_registry.h"
#include "app/app_dialogs.h"
#include "descriptions/geology_dict_dlg.h"
#include "schema/geology_desc_sets.h"
#include "forms/generic3_button_dlg.h"
#include "forms/lookup_table.h"

#include <QFile>

namespace {

using kvtest::DescLog;
using kvtest::Modal;
using G = CGeologyDictDlg;
using P = CRecordProtocol;

class DictionaryForm : public DescLog {};

TEST_F(DictionaryForm, ASaveReloadsTheDictionaryAndRewritesItsCache) {
    exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) VALUES ('lst', 'limestone', 'rock')"));
    const QString cache = settingsDir.filePath(QStringLiteral("home/geology.dic"));
    {
        Modal modal;
        G dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.show();
        dlg.destroyWindow();
        EXPECT_FALSE(dlg.Saved()); // nothing saved: nothing reloaded
        EXPECT_FALSE(QFile::exists(cache));
    }
    bool saved = false;
    {
        // Driven through the registry as the main frame opens it.
        Modal modal([&](QDialog& d) {
            if (auto* form = dynamic_cast<G*>(&d)) {
                form->clickButton(P::ID_RECORD_ADD);
                form->setItemText(G::IdShortForm, QStringLiteral("dol"));
                form->setItemText(G::IdLongForm, QStringLiteral("dolomite"));
                form->setCheck(G::IdUnderline, 1);
                form->clickButton(P::ID_FILE_SAVE);
                form->clickButton(kv::IdCancel);
                return;
            }
            static_cast<kv::ModalWindow&>(d).endDialog(4); // the shortcut question: stay
        });
        kv::DialogArgs args;
        args.db = &tdb.db();
        kv::OpenRegisteredDialog(kv::dialogs::kGeologyDictionary, args);
        saved = std::any_cast<bool>(args.out);
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(column(QStringLiteral("SELECT STYLE FROM KV_GEOLOGY_DICTIONARY WHERE SHORT_FORM = 'dol'")),
              QStringList{"U"});
    // The application's dictionary now holds the table's terms (and only those).
    EXPECT_EQ(dictionary.m_geology.Translate(QStringLiteral("dol, lst, ss"), true),
              QStringLiteral("dolomite, limestone, ss"));
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("dolomite"));
}

TEST_F(DictionaryForm, ShortFormsWithQuotesAreFoundByQuery) {
    exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY, STYLE) VALUES "
                        "('a''b', 'quoted', 'x', NULL), ('cc', 'plain', 'x', NULL), ('dd', 'other', 'y', NULL)"));
    Modal modal([](QDialog& d) {
        if (auto* list = dynamic_cast<CLookupTable*>(&d)) {
            list->SelectItem(1); // sorted by category and long form: "quoted"
            list->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    G dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.show();
    dlg.clickButton(G::IdTerms);
    EXPECT_EQ(dlg.itemText(G::IdShortForm), QStringLiteral("a'b"));
    EXPECT_EQ(dlg.itemText(G::IdLongForm), QStringLiteral("quoted"));
    EXPECT_EQ(dlg.checkState(G::IdUnderline), 0);
    // Typed in query mode: short and long form both narrow.
    dlg.clickButton(P::ID_RECORD_QUERY);
    dlg.setItemText(G::IdShortForm, QStringLiteral("b'"));
    dlg.setItemText(G::IdLongForm, QStringLiteral("p"));
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_EQ(dlg.m_pSet->m_filter, QStringLiteral("SHORT_FORM >= 'b''' AND LONG_FORM >= 'p'"));
    EXPECT_EQ(dlg.itemText(G::IdShortForm), QStringLiteral("cc"));
}

} // namespace
