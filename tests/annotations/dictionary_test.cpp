// The dictionaries loaded after connecting: a database load fills every part
// and writes the cache files, a quick load from them gives the same, and a
// cache that is missing, truncated or corrupt is refused for the database.
#include "annotations/db_dictionary.h"
#include "annotations/dict_file.h"
#include "common/meter_bar.h"
#include "common/date_format.h"
#include "platform/interaction.h"
#include "platform/odbc_installer.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "schema/generic_sets.h"
#include "schema/geology_desc_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The buffers' rows as plain values, for comparing.
struct CDictChoice {
    // The defaulted equality compares the members in turn, so a wrong sequence number alone makes
    // two rows unequal. The zero is the value a hand-written expected row gets when it gives no
    // sequence.
    QString m_strCategory, m_strShortForm, m_strLongForm;
    int m_nSeqNo = 0;
    bool operator==(const CDictChoice&) const = default;
};
struct CDictSymbol {
    QString m_strCategory, m_strShortForm, m_strLongForm;
    bool operator==(const CDictSymbol&) const = default;
};

// Copies the rows out as values in buffer order, so the result outlives the dictionary and a
// comparison of two results checks the sort order as well as the content.
std::vector<CDictChoice> Choices(const CDBDictionary& d) {
    std::vector<CDictChoice> out;
    for (int i = 0; i < d.m_choices.GetCount(); ++i) {
        const auto* r = static_cast<const CChoiceData*>(d.m_choices.GetAt(i));
        out.push_back({r->m_strCategory, r->m_strShortForm, r->m_strLongForm, r->m_nSeqNo});
    }
    return out;
}

std::vector<CDictSymbol> SymbolRows(const CDBDictionary& d) {
    std::vector<CDictSymbol> out;
    for (int i = 0; i < d.m_symbolRows.GetCount(); ++i) {
        const auto* r = static_cast<const CSymbolData*>(d.m_symbolRows.GetAt(i));
        out.push_back({r->m_strCategory, r->m_strShortForm, r->m_strLongForm});
    }
    return out;
}

// Texts, percentages and show/hide all go into one list, so a test can check their order relative
// to each other. The pane index is dropped; a percentage is kept as text, 5 becoming "5%".
class RecordingMeter final : public CMeterBar {
public:
    std::vector<QString> events;
    void ShowMeter(bool on) override { events.push_back(on ? "show" : "hide"); }
    void SetPaneText(const QString& text, int) override { events.push_back(text); }
    void SetPercent(int percent) override { events.push_back(QString::number(percent) + "%"); }
};

// A file that cannot be opened and an empty file both give an empty array. A caller that must tell
// a missing cache from a written one has to check for that itself.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this one: when the open fails the test is
// marked as failed, but its caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Must come before the first writeString, so that the settings land in the temporary
        // folder's file.
        kv::setProfilePath(dir_.filePath("KORVELAN32.INI"));
        QDir(dir_.path()).mkpath("Home/Symbol");
        home_ = dir_.filePath("Home");
        // Stored as a Windows path in other letter case; mapped onto the folder.
        QString windows = "C:" + dir_.path() + "/HOME";
        // Gives, for a folder /tmp/x, the value C:\tmp\x\HOME, while the folder on disk is
        // /tmp/x/Home.
        windows.replace('/', '\\');
        kv::profile().writeString("General", "Home Directory", windows);
        kv::profile().writeString("General", "Date Format", "YYYY-MM-DD");
        // The meter is registered through a plain pointer to a fixture member, which is why
        // TearDown has to take it away again before the fixture is destroyed.
        SetMeterBar(&meter_);

        CChoiceListSet choice(&db_.db());
        CSymbolSet symbol(&db_.db());
        CSymbolRefSet ref(&db_.db());
        CColorTypeSet color(&db_.db());
        CGeologyDictSet geology(&db_.db());
        CFillTypesSet fill(&db_.db());
        // The element type is spelled out because the pointers are of six different classes, from
        // which a plain braced list could not deduce a common type. The recordsets serve here only
        // to create their tables.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&choice, &symbol, &ref,
                                                                         &color, &geology, &fill})
            db_.createTable(*rs);
        // The colours come in by name: the first symbol row below asks for 'red' and must find
        // 'Red', the second asks for 'nosuch' and must end up without a background.
        Exec("INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) VALUES (1, 'Red', 255, 0, 0)");
        Exec("INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) VALUES (2, 'Tan', 210, 180, "
             "140)");
        Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) "
             "VALUES ('Rock', 'SS', 'Sandstone', 2.7)");
        Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('rock', "
             "'sh', 'shale', 1)");
        Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) "
             "VALUES ('components', 'x', 'gone on load')");
        // The values are deliberately uneven: blanks around the category, capitals in the short
        // form, and 'left', 'n', 'yes' and 'y' as different spellings of options. The load must
        // bring the key to "pyr accessory" and the alignment to the single letter 'l'.
        Exec("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, "
             "WIDTH, "
             "HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, "
             "SCALING_Y, "
             "BACKGROUND_COLOR, UDC, SYMBOL_TYPE) VALUES ('Pyr', ' Accessory ', 'Pyrite', "
             "'pyr.wmf', 240, "
             "30, 20, 'Y', 100, 120, 'left', 'n', 'yes', 'red', 'y', 'well')");
        // Leaves alignment, scaling and repeat out, so that the test sees what NULL columns turn
        // into.
        Exec("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, "
             "WIDTH, "
             "HEIGHT, BACKGROUND_COLOR, SYMBOL_TYPE) VALUES ('glauc', 'accessory', 'Glauconite', "
             "'glauc.wmf', 200, 10, 10, 'nosuch', 'global')");
        Exec("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
             "VALUES ('Pyrite', 'Grain', 'accessory', 'pyr')");
        // An old style reference: the load is expected to turn its key "bentic rkc" into "bentic
        // accessory", still leading to "bent grain".
        Exec("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
             "VALUES ('bentic', 'rkc', 'grain', 'bent')");
        Exec("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) "
             "VALUES ('sst', 'sandstone', 'A')");
        // Same short form as the row before, in a later category. A lookup gives this row's long
        // form, though the cache file keeps both rows.
        Exec("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY, STYLE) "
             "VALUES ('sst', 'sand', 'B', 'U')");
    }
    // Both settings reach beyond the fixture: the meter pointer would dangle and the profile path
    // would name a deleted folder in the tests that follow.
    void TearDown() override {
        SetMeterBar(nullptr);
        kv::setProfilePath(QString());
    }

    void Exec(const QString& sql) { db_->execute(sql); }
    QString HomePath(const char* name) const { return home_ + "/" + name; }
    // Changes only the stored setting, so it counts from the next load on. SetUp does not write
    // it, and the tests make their first load, which writes the caches, before turning it on.
    void Quick(bool on) {
        kv::profile().writeString("General", "Quick Dictionary Load", on ? "y" : "n");
    }
    // Reads the first column of the first row, so the query must return at least one row, as a
    // bare COUNT(*) does.
    int Count(const QString& sql) { return db_->selectTexts(sql).front().front().toInt(); }

    // Members are destroyed in reverse order: the database goes first, then the meter and the
    // temporary folder, and the recorder of message boxes last.
    kvtest::ScopedUi ui_;
    QTemporaryDir dir_;
    QString home_;
    RecordingMeter meter_;
    kvtest::TestDatabase db_;
};

// What the quick load must reproduce.
struct Snapshot {
    // The two vectors also compare row order; the maps compare keys and values only. Geology is
    // not part of the snapshot, so a test has to check it separately.
    std::vector<CDictChoice> choices;
    std::vector<CDictSymbol> symbols;
    std::map<QString, QString> refs;
    std::map<QString, QString> symbolProps;
};

// Everything is copied, so a snapshot stays valid while the database or the dictionary changes.
// Each symbol becomes one '|' joined text, which shows the differing property in a failure
// message. The two global marks are left out because a quick load does not set them.
Snapshot Take(const CDBDictionary& d) {
    Snapshot s{Choices(d), SymbolRows(d), {}, {}};
    // Going into a std::map makes the comparison independent of the order in which the source
    // container is walked.
    for (auto it = d.m_symbolRefs.begin(); it != d.m_symbolRefs.end(); ++it)
        s.refs[it.key()] = it.value();
    for (const auto& [key, sym] : d.m_symbols)
        s.symbolProps[key] = QStringList{sym->m_strColorFile,
                                         sym->m_strMonoFile,
                                         QString::number(sym->m_nOriginalScale),
                                         QString::number(sym->m_nWidth),
                                         QString::number(sym->m_nHeight),
                                         QString::number(sym->m_bRepeatable),
                                         QString::number(sym->m_nMinScreenScale),
                                         QString::number(sym->m_nMinPrinterScale),
                                         QString(QChar(sym->m_chAlignment)),
                                         QString::number(sym->m_bScaleX),
                                         QString::number(sym->m_bScaleY),
                                         QString::number(sym->m_bHasBackground),
                                         QString::number(sym->m_crBackground),
                                         sym->m_strLongForm,
                                         sym->m_strShortForm,
                                         sym->m_strCategory}
                                 .join('|');
    return s;
}

// EXPECT rather than ASSERT, so that one run reports each part that differs.
void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.choices, b.choices);
    EXPECT_EQ(a.symbols, b.symbols);
    EXPECT_EQ(a.refs, b.refs);
    EXPECT_EQ(a.symbolProps, b.symbolProps);
}

TEST_F(DictionaryTest, DatabaseLoadFillsEveryPartAndWritesTheCaches) {
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement. It must exist before the load, which is to find it although the table says
    // 'pyr.wmf'.
    QFile(home_ + "/Symbol/PYR.WMF").open(QIODevice::WriteOnly);
    CDBDictionary d;
    d.Load(&db_.db());

    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui_->boxes.empty()) << ui_->boxes.front().text.toStdString();
    EXPECT_EQ(d.m_colors.GetCount(), 2);
    EXPECT_EQ(d.m_colors.GetColorAt(d.m_colors.FindByName("TAN")), kv::RGB(210, 180, 140));
    EXPECT_EQ(d.m_colors.FindByName("blue"), -1);

    // Lower case, the "components" rows left out (and left in the team's
    // table: loading writes nothing), the packstone choice seeded;
    // sorted by category, sequence and short form.
    const std::vector<CDictChoice> choices{{"rc texture", "pkst", "packstone", 0},
                                           {"rock", "sh", "shale", 1},
                                           {"rock", "ss", "sandstone", 2}};
    // Sandstone's stored sequence 2.7 arrives as 2, cut and not rounded to 3. 'Rock' and 'rock'
    // become one category, in which shale with sequence 1 comes before sandstone, although it was
    // inserted later.
    EXPECT_EQ(Choices(d), choices);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_CHOICE_LIST WHERE CATEGORY = 'components'"), 1);

    // Three are the two inserted symbols and the packstone seed.
    ASSERT_EQ(d.m_symbols.size(), 3u);
    const kv::CSymbol* pyr = d.FindSymbol("pyr", "accessory");
    ASSERT_NE(pyr, nullptr);
    EXPECT_EQ(pyr->m_strColorFile, home_ + "/Symbol/PYR.WMF"); // matched without regard to case
    EXPECT_TRUE(pyr->m_strMonoFile.endsWith("/symbolm/pyr.wmf"));
    EXPECT_EQ(pyr->m_nOriginalScale, 240);
    EXPECT_EQ(pyr->m_nMinPrinterScale, 120);
    EXPECT_TRUE(pyr->m_bRepeatable);
    EXPECT_EQ(pyr->m_chAlignment, 'l');
    EXPECT_FALSE(pyr->m_bScaleX);
    EXPECT_TRUE(pyr->m_bScaleY);
    EXPECT_TRUE(pyr->m_bHasBackground);
    EXPECT_EQ(pyr->m_crBackground, kv::RGB(255, 0, 0));
    // The row with type 'well' and UDC 'y' carries both marks; the row with type 'global' and no
    // UDC carries neither, as checked further down.
    EXPECT_TRUE(pyr->m_bGlobal);
    EXPECT_TRUE(pyr->m_bNonGlobal);
    const kv::CSymbol* glauc = d.FindSymbol("glauc", "accessory");
    ASSERT_NE(glauc, nullptr);
    EXPECT_FALSE(glauc->m_bHasBackground);
    EXPECT_FALSE(glauc->m_bGlobal);
    EXPECT_FALSE(glauc->m_bNonGlobal);
    EXPECT_EQ(glauc->m_chAlignment, ' ');
    EXPECT_NE(d.FindSymbol("pkst", "texture"), nullptr);

    // Keyed by the name descriptions use, leading to the library symbol.
    EXPECT_EQ(d.m_symbolRefs.value("pyrite grain"), "pyr accessory");
    // The old bentonite reference is repaired on the way.
    EXPECT_EQ(d.m_symbolRefs.value("bentic accessory"), "bent grain");
    EXPECT_FALSE(d.m_symbolRefs.contains("bentic rkc"));
    // The packstone seed is found the way a rock component looks it up.
    EXPECT_EQ(d.m_symbolRefs.value("pkst rkc"), "pkst texture");
    EXPECT_TRUE(d.SymbolExists("pkst rkc"));

    ASSERT_NE(d.m_geology.Find("sst"), nullptr);
    EXPECT_EQ(d.m_geology.Find("sst")->m_strLongForm, "sand"); // the last category wins
    EXPECT_EQ(CurrentDateFormat(), "YYYY-MM-DD");
    // SetUp creates this table empty, so the seven rows come from the load itself.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID LIKE 'SYSTEM_%'"), 7);

    for (const char* f : {"choice.dic", "symbol.dic", "symref.dic", "geology.dic"})
        EXPECT_TRUE(QFile::exists(HomePath(f))) << f;

    // Pins the order of the load too: colours come before symbols, whose backgrounds are given by
    // colour name. Each text is set before its percentage, and the meter is hidden after 70%
    // without reaching 100%.
    const std::vector<QString> events{"show",
                                      "Loading System Options...",
                                      "Loading Color Dictionary...",
                                      "5%",
                                      "Loading Geology Dictionary...",
                                      "10%",
                                      "Loading Symbol Dictionary...",
                                      "30%",
                                      "Loading Symbol Reference Dictionary...",
                                      "50%",
                                      "Loading Choice Dictionary...",
                                      "70%",
                                      "hide"};
    EXPECT_EQ(meter_.events, events);
}

TEST_F(DictionaryTest, QuickLoadGivesTheSameDictionariesAsTheDatabaseLoad) {
    CDBDictionary fromDb;
    fromDb.Load(&db_.db());
    // Taken before the tables are changed, so it describes what the caches hold.
    const Snapshot expected = Take(fromDb);

    // Rows added now are seen only by a database load.
    Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('rock', 'ls', "
         "'lime')");
    // With the table emptied, "sst" can be found below only if it came from the cache.
    Exec("DELETE FROM KV_GEOLOGY_DICTIONARY");
    Quick(true);
    CDBDictionary quick;
    quick.Load(&db_.db());
    EXPECT_TRUE(ui_->boxes.empty());
    ExpectSame(Take(quick), expected);
    ASSERT_NE(quick.m_geology.Find("sst"), nullptr);
    // The marks only a database load sets.
    EXPECT_FALSE(quick.FindSymbol("pyr", "accessory")->m_bGlobal);

    // Loading again reuses the same objects and fills them afresh.
    quick.Load();
    // The second load was given no database argument. Had it appended to the rows already there,
    // the vectors would be twice as long and this would fail.
    ExpectSame(Take(quick), expected);
}

TEST_F(DictionaryTest, BrokenOrMissingCachesFallBackToTheDatabase) {
    CDBDictionary first;
    first.Load(&db_.db());
    const QStringList files{"choice.dic", "symbol.dic", "symref.dic", "geology.dic"};
    // Each case starts from these intact bytes, so one kind of damage does not build on another.
    std::map<QString, QByteArray> good;
    for (const QString& f : files)
        good[f] = ReadBytes(home_ + "/" + f);

    // A row the caches do not hold shows which source a load used.
    Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('rock', 'ls', "
         "'lime')");
    // Each of the four tables gets one new row, so each dictionary shows by itself where it was
    // read from.
    Exec("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME) VALUES ('ls', 'rock', "
         "'Lime', 'ls.wmf')");
    Exec("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
         "VALUES ('lime', 'rock', 'rock', 'ls')");
    Exec("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM) VALUES ('ls', 'limestone')");
    Quick(true);

    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage; // null: remove the file
    };
    // The literals with \x00 in them need their length given, since a zero byte would otherwise
    // end the text. Cutting one byte leaves half of the two-byte end marker; cutting at half the
    // size usually lands inside the rows.
    const std::vector<Case> cases{
        {"missing", nullptr},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"end marker cut", [](const QByteArray& b) { return b.left(b.size() - 1); }},
        {"cut mid-record", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"bad end marker",
         [](const QByteArray& b) { return b.left(b.size() - 2) + QByteArray("\x02\x00", 2); }},
        {"bytes after the end", [](const QByteArray& b) { return b + QByteArray("\x01\x00", 2); }},
        {"length beyond the file",
         [](const QByteArray& b) {
             // Keeps the first two bytes, which in the geology cache are the mark before a row,
             // and puts a huge length in front of the first string's own. The reader is asked for
             // far more bytes than follow.
             return b.left(2) + QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + b.mid(2);
         }},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to each failure inside the loop, which would otherwise not
        // tell which damage was at work.
        SCOPED_TRACE(c.name);
        for (const QString& f : files) {
            // An empty std::function tests as false; that is how the "missing" case asks for the
            // file to be removed.
            if (c.damage)
                WriteBytes(home_ + "/" + f, c.damage(good[f]));
            else
                QFile::remove(home_ + "/" + f);
        }
        // A new dictionary for each case, so that no row found below can be left over from the
        // case before.
        CDBDictionary d;
        d.Load(&db_.db());
        EXPECT_TRUE(ui_->boxes.empty());
        const auto choices = Choices(d);
        // The row was inserted without SEQ_NO, which reads as 0.
        EXPECT_NE(std::find(choices.begin(), choices.end(), CDictChoice{"rock", "ls", "lime", 0}),
                  choices.end());
        EXPECT_NE(d.FindSymbol("ls", "rock"), nullptr);
        EXPECT_EQ(d.m_symbolRefs.value("lime rock"), "ls rock");
        EXPECT_NE(d.m_geology.Find("ls"), nullptr);
        // The caches are whole again and hold the new rows.
        for (const QString& f : files) {
            const QByteArray now = ReadBytes(home_ + "/" + f);
            EXPECT_TRUE(now.endsWith(QByteArray("\x00\x00", 2))) << f.toStdString();
            // One row more than the saved cache must make each file longer; equal size would mean
            // the file was restored without the new row.
            EXPECT_GT(now.size(), good[f].size()) << f.toStdString();
        }
        // Restore the old caches for the next case.
        for (const QString& f : files)
            WriteBytes(home_ + "/" + f, good[f]);
    }
}

TEST_F(DictionaryTest, AFailedReferenceWalkKeepsTheWholeOldCache) {
    CDBDictionary d;
    d.Load(&db_.db());
    const QByteArray before = ReadBytes(HomePath("symref.dic"));
    ASSERT_FALSE(before.isEmpty());
    Exec("DROP TABLE KV_SYMBOL_REFERENCE");
    // True asks for the database. The walk must fail because the table is gone, and the old file
    // must survive byte for byte rather than be emptied or half written.
    d.LoadSymbolRefDictionary(true);
    EXPECT_EQ(ReadBytes(HomePath("symref.dic")), before);

    // So a later quick load still gets every reference.
    Quick(true);
    CDBDictionary quick;
    // Set by hand because this test calls one part of the load directly, without Load, which is
    // otherwise given the database.
    quick.m_pDatabase = &db_.db();
    quick.LoadSymbolRefDictionary(false);
    EXPECT_EQ(quick.m_symbolRefs.value("pyrite grain"), "pyr accessory");
    // The two inserted references and the packstone seed. The table no longer exists, so they can
    // come only from the cache.
    EXPECT_EQ(quick.m_symbolRefs.size(), 3);
}

TEST_F(DictionaryTest, SeedsAreAddedOnceAndCheckForWhatTheyAdd) {
    // A reference and a choice under the old abbreviation do not stop the seed.
    Exec("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
         "VALUES ('pkst', 'rkc', 'texture', 'pckstn')");
    Exec("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('rc texture', "
         "'pckstn', 'Packstone')");
    CDBDictionary d;
    d.Load(&db_.db());
    // The second load is the point: a seed added without looking for itself first would now be
    // there twice, and the fill types would number 14.
    d.Load(&db_.db());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SYMBOL WHERE SHORT_FORM = 'pkst'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SYMBOL_REFERENCE WHERE SHORT_FORM = 'pkst'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_CHOICE_LIST WHERE SHORT_FORM = 'pkst'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_FACIES_FILL_TYPES"), 7);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_FACIES_FILL_TYPES WHERE FILL_ID = 'DK BRN' AND "
                    "BG_COLOR_RED = 128 AND BG_COLOR_GREEN = 64 AND PATTERN IS NULL"),
              1);

    // A database that already holds the packstone symbol gets nothing more.
    Exec("DELETE FROM KV_SYMBOL_REFERENCE WHERE SHORT_FORM = 'pkst'");
    Exec("DELETE FROM KV_CHOICE_LIST WHERE SHORT_FORM = 'pkst'");
    d.Load(&db_.db());
    // The packstone row in KV_SYMBOL is still there, and its presence alone holds back the
    // reference and the choice. Rows a team has deleted therefore do not return with the next
    // load.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_SYMBOL_REFERENCE WHERE SHORT_FORM = 'pkst'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_CHOICE_LIST WHERE SHORT_FORM = 'pkst'"), 0);
}

TEST_F(DictionaryTest, NoHomeDirectoryLeavesTheDictionariesEmpty) {
    kv::profile().writeString("General", "Home Directory", "");
    CDBDictionary d;
    d.Load(&db_.db());
    EXPECT_TRUE(Choices(d).empty());
    EXPECT_TRUE(d.m_symbols.empty());
    EXPECT_TRUE(d.m_symbolRefs.isEmpty());
    EXPECT_EQ(d.m_geology.GetCount(), 0);
    // Four boxes match the four dictionaries that keep a cache file in the home directory.
    ASSERT_EQ(ui_->boxes.size(), 4u);
    for (const auto& box : ui_->boxes) {
        EXPECT_EQ(box.text, "Home Directory is invalid!");
        EXPECT_EQ(box.caption, "INI Error");
        // Compares only the icon bits of the style, leaving the others open.
        EXPECT_EQ(box.style & kv::mb::IconMask, kv::mb::IconError);
    }
}

TEST_F(DictionaryTest, GeologyCacheFormat) {
    CGeologyDictionary g;
    ASSERT_TRUE(g.Load(&db_.db(), true));
    // Long form, short form, category, style; the rows in short form and category order.
    EXPECT_EQ(ReadBytes(HomePath("geology.dic")), QByteArray("\x01\x00\x09sandstone\x03sst\x01"
                                                             "A\x00"
                                                             "\x01\x00\x04sand\x03sst\x01"
                                                             "B\x01U\x00\x00",
                                                             36));

    // An end marker alone is a valid cache without rows. The load must succeed and empty the
    // dictionary filled above, and not turn to the table, which still has two rows.
    WriteBytes(HomePath("geology.dic"), QByteArray(2, '\0'));
    Quick(true);
    EXPECT_TRUE(g.Load(&db_.db(), false));
    EXPECT_EQ(g.GetCount(), 0);
}

TEST(DictionaryHelpers, SymbolExistsThroughReferences) {
    kvtest::ScopedUi ui;
    CDBDictionary d;
    // Only the keys matter here, so the symbols can stay default-built.
    d.m_symbols["pyr accessory"] = std::make_unique<kv::CSymbol>();
    d.m_symbols["qtz"] = std::make_unique<kv::CSymbol>();
    d.m_symbolRefs.insert("quartz", "qtz");
    // Keys are the symbol map's own: short form and category.
    EXPECT_TRUE(d.SymbolExists("PYR Accessory"));
    // Goes in two steps: "Quartz" in lower case is no symbol but a reference to "qtz", which is
    // one.
    EXPECT_TRUE(d.SymbolExists("Quartz"));
    EXPECT_FALSE(d.SymbolExists("calc accessory"));
    // Asking twice gives the same answer: a miss leaves nothing behind.
    EXPECT_TRUE(d.SymbolExists("qtz"));
    EXPECT_TRUE(d.SymbolExists("qtz"));
    // A lookup that inserted an empty entry for "calc accessory" would make this 2.
    EXPECT_EQ(d.m_symbolRefs.size(), 1);
    // With a category the name is the code and the category, as descriptions form it.
    d.m_symbols["qtz grain"] = std::make_unique<kv::CSymbol>();
    d.m_symbolRefs.insert("qtz grs rkc", "qtz grain");
    // The two parts join to "qtz grs rkc", which refers to "qtz grain". Swapped, they form "rkc
    // qtz grs", which is unknown.
    EXPECT_TRUE(d.SymbolExists("QTZ grs", "rkc"));
    EXPECT_FALSE(d.SymbolExists("rkc", "qtz grs"));
}

TEST(DictionaryHelpers, VocabularyOrderAndSingleCharacters) {
    QStringList l{"b:Zeta", "rthy", "a:Alpha", "Dull", "c:dull", "e"};
    CDBDictionary::SortVocabulary(l);
    // Sorted by the text after the colon, or the whole text if there is none, without regard to
    // case: Alpha, Dull, dull, e, rthy, Zeta. The prefixes "a:", "b:" and "c:" have no say.
    EXPECT_EQ(l, (QStringList{"a:Alpha", "Dull", "c:dull", "e", "rthy", "b:Zeta"}));
    QStringList plain{"b", "B", "a"};
    CDBDictionary::SortByExtremes(plain);
    // Here case does count: capital B comes before the small letters.
    EXPECT_EQ(plain, (QStringList{"B", "a", "b"}));
    EXPECT_TRUE(IsSingleCharText("y", 'y'));
    EXPECT_FALSE(IsSingleCharText("yes", 'y'));
    EXPECT_FALSE(IsSingleCharText("", 'y'));
}

TEST(DictionaryHelpers, CacheStringsRoundTripAndRefuseShortInput) {
    kv::DictFileWriter w;
    // The lengths sit at the edges of the format: 254 and 255 lie on either side of the value FF,
    // which announces a longer length, and 70000 does not fit in 16 bits.
    const QString s254(254, 'x'), s255(255, 'y'), s70000(70000, 'z');
    for (const QString& s : {QString(), QString("Grès"), s254, s255, s70000})
        w.string(s);
    // An empty string is just its zero length. It reads back equal to the null QString written,
    // since the two compare equal.
    EXPECT_EQ(w.bytes().mid(0, 1), QByteArray(1, '\0'));
    kv::DictFileWriter w300;
    w300.string(QString(300, 'a'));
    // 300 is 0x012C: the byte FF, then the length in two bytes, low byte first.
    EXPECT_EQ(w300.bytes().left(3), QByteArray("\xFF\x2C\x01", 3));
    kv::DictFileReader r(w.bytes());
    for (const QString& s : {QString(), QString("Grès"), s254, s255, s70000}) {
        QString got;
        ASSERT_TRUE(r.string(got));
        EXPECT_EQ(got, s);
    }
    EXPECT_TRUE(r.atEnd());
    kv::DictFileReader cut(w.bytes().left(w.bytes().size() - 1));
    QString got;
    // The missing byte belongs to the last string, so the first four still read well and only the
    // fifth must fail.
    for (int i = 0; i < 4; ++i)
        cut.string(got);
    EXPECT_FALSE(cut.string(got));
    EXPECT_TRUE(cut.failed());
}

} // namespace

namespace {

TEST(SystemOptions, ReadAsTheOptionsSheetReadsThem) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
    kv::IniFile& ini = kv::profile();
    ini.writeString("General", "Date Format", "MM/DD/YY");
    ini.writeString("General", "Det Lith Lookback", "7");
    ini.writeString("General", "Monitor Height", "775");
    ini.writeString("General", "Imp Symbol Frequency", "250");
    // This count decides how many "Acc n" entries are read: with 2 only Acc 0 and Acc 1, which is
    // why Acc 2 must not appear.
    ini.writeString("Favorites", "Rock Acc", "2");
    ini.writeString("General", "Acc 0", "pyr:Pyrite");
    ini.writeString("General", "Acc 1", "glauc:Glauconite");
    ini.writeString("General", "Acc 2", "not counted");
    ini.writeString("Favorites", "Fractures", "80");

    CSystemOptionValues o;
    ASSERT_TRUE(o.LoadOptions());
    EXPECT_EQ(o.m_strHomeDirectory, kv::defaultHomeDirectory());
    EXPECT_EQ(o.m_strDateFormat, "MM/DD/YYYY");
    // The stored 7 is not taken over; the option comes out as 20.
    EXPECT_EQ(o.m_nDetLithLookback, 20u);
    // The file holds hundredths: 775 stands for 7.75, which comes out rounded to one decimal. The
    // width was not stored and shows its default.
    EXPECT_DOUBLE_EQ(o.m_dMonitorHeight, 7.8);
    EXPECT_DOUBLE_EQ(o.m_dMonitorWidth, 9.8);
    EXPECT_DOUBLE_EQ(o.m_dImpSymbolFrequency, 2.5);
    EXPECT_EQ(o.m_accessories, (QStringList{"pyr:Pyrite", "glauc:Glauconite"}));
    // The 80 asked for is held to 50 entries, and a list with nothing stored has 50 as well.
    EXPECT_EQ(o.m_fractures.size(), 50);
    EXPECT_EQ(o.m_percentLithOrder.size(), 50);

    CDBDictionary d;
    d.LoadSystemOptions("M");
    // The dictionary sorts its copy, while the option values above keep the order of the file.
    EXPECT_EQ(d.m_accessories, (QStringList{"glauc:Glauconite", "pyr:Pyrite"}));
    EXPECT_EQ(CurrentDateFormat(), "MM/DD/YYYY");
    EXPECT_EQ(d.m_beddingContacts.front(), "Bioturbated");
    EXPECT_EQ(d.m_beddingContacts.back(), "Wavy");
    EXPECT_EQ(d.m_contactStyles, (QStringList{"sine", "straight", "wavy"}));
    EXPECT_EQ(d.m_carbonateAbbreviations.front(), "cly");
    EXPECT_EQ(ExpandYearFormat("MMM DD, YY"), "MMM DD, YYYY");
    kv::setProfilePath(QString());
    // Loading the options changed the current date format for the whole process, so it is set
    // again here for the tests that run later.
    SetCurrentDateFormat("MMM DD, YYYY");
}

} // namespace
