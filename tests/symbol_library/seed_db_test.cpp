// The seed rows of the default symbol library in a database: they load with
// the counts the files hold on either engine, the dictionary finds a symbol for
// every choice entry and every rock text the layers form, and the rock choice
// box shows its entries with their pictures.
#include "annotations/db_dictionary.h"
#include "forms/forms_fixtures.h"
#include "forms/symbol_choice.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "schema/schema_registry.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "symbol_library/library_fixture.h"
#include "symbols/symbol.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvtest::Library;

class SymbolSeedDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Library().ok) << Library().error.toStdString();
        kv::setProfilePath(dir_.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", Library().home.path());
        const std::vector<CTableClassEntry> classes = {
            TableClass<CChoiceListSet>("CChoiceListSet"), TableClass<CSymbolSet>("CSymbolSet"),
            TableClass<CSymbolRefSet>("CSymbolRefSet")};
        created_ = CreateMissingTables(db_.db(), classes, kvtest::SourceSeedDir());
    }
    void TearDown() override { kv::setProfilePath(QString()); }

    int count(const QString& table) {
        const auto v = db_->selectTexts("SELECT COUNT(*) FROM " + table);
        return v.empty() || v.front().isEmpty() ? -1 : v.front().front().toInt();
    }

    QTemporaryDir dir_;
    kvtest::ScopedUi ui_;
    kvtest::TestDatabase db_;
    QStringList created_;
};

TEST_F(SymbolSeedDb, TheSeedRowsLoadWithTheCountsOfTheFiles) {
    EXPECT_EQ(created_.size(), 3);
    for (const char* table : {"KV_SYMBOL", "KV_SYMBOL_REFERENCE", "KV_CHOICE_LIST"}) {
        SCOPED_TRACE(table);
        const int rows = int(kvtest::SeedRows(table).size());
        EXPECT_GT(rows, 50);
        EXPECT_EQ(count(table), rows);
    }
}

// Where each choice list finds its pictures: the symbol category its entries
// are looked up in.
QString symbolCategoryOf(const QString& choiceCategory) {
    if (choiceCategory.startsWith("rc "))
        return "rkc";
    if (choiceCategory == "cement")
        return "cem";
    if (choiceCategory == "matrix")
        return "mtx";
    return choiceCategory;
}

TEST_F(SymbolSeedDb, EveryEntryAndEveryRockTextFindsItsSymbol) {
    CDBDictionary d;
    d.m_pDatabase = &db_.db();
    d.LoadChoiceDictionary(true);
    d.LoadSymbolDictionary(true);
    d.LoadSymbolRefDictionary(true);
    EXPECT_TRUE(ui_->boxes.empty());
    auto find = [&](const QString& key) {
        const QString k = key.toLower();
        return d.m_symbols.count(d.m_symbolRefs.value(k, k).toLower()) > 0;
    };
    const QStringList textLists = {"dunham", "gs wentworth", "gs canstrat", "xls wentworth",
                                   "xls canstrat"};
    QStringList rocks;
    int entries = 0;
    for (int i = 0; i < d.m_choices.GetCount(); ++i) {
        const auto* c = static_cast<const CChoiceData*>(d.m_choices.GetAt(i));
        if (textLists.contains(c->m_strCategory))
            continue;
        ++entries;
        QString key;
        if (c->m_strCategory == "tbd") // "ss stringers": the sub-category is the symbol's category
            key = c->m_strShortForm;
        else
            key = c->m_strShortForm + ' ' + symbolCategoryOf(c->m_strCategory);
        EXPECT_TRUE(find(key)) << c->m_strCategory.toStdString() << ": " << key.toStdString();
        if (c->m_strCategory == "rock")
            rocks << c->m_strShortForm;
    }
    EXPECT_GT(entries, 200);
    for (const char* r : {"ss", "sltst", "sh", "clyst", "cly", "mrl", "ls", "dol", "chk", "cht",
                          "cgl", "brec", "coal", "anhy", "gyp", "salt", "tuff", "ign", "meta"})
        EXPECT_TRUE(rocks.contains(r)) << r;

    // Rock texts the lithology layers form from the entries: the rock and its
    // colour or modifier, the shale and claystone defaults, and the colours the
    // shale bed rules keep.
    QStringList texts;
    for (const QString& r : rocks)
        texts << r;
    const QStringList colours = {"m gy", "gy", "lt gy", "dk gy", "blk", "grn", "dk rd", "brn", "cold"};
    for (const char* r : {"ss", "sltst", "sh"})
        for (const QString& c : colours)
            texts << QString(r) + ' ' + c;
    for (const char* r : {"clyst", "cly"})
        for (const char* c : {"gy", "m gy", "grn", "cold"})
            texts << QString(r) + ' ' + c;
    for (const QString& t : texts)
        EXPECT_TRUE(find(t + " rock")) << t.toStdString();
    // Aliases share one picture.
    for (const auto& [a, b] : std::vector<std::pair<QString, QString>>{
             {"sh gy", "sh m gy"}, {"sh cold", "sh grn"}, {"clyst grn", "clyst cold"}, {"clyst gy", "clyst m gy"}})
        EXPECT_EQ(d.FindSymbol(a, "rock")->m_strColorFile, d.FindSymbol(b, "rock")->m_strColorFile)
            << a.toStdString();
    // The packstone the dictionary seeds is the one of the library.
    EXPECT_TRUE(find("pkst rkc"));
    EXPECT_TRUE(find("qtz grs rkc"));
}

TEST_F(SymbolSeedDb, TheRockChoiceBoxShowsSandstoneWithItsPicture) {
    CDBDictionary d;
    d.m_pDatabase = &db_.db();
    d.LoadSymbolDictionary(true);
    d.LoadSymbolRefDictionary(true);
    // The choice rows as stored, so the long forms keep their case.
    kvtest::MemoryDictionary dict;
    CChoiceListSet rs(&db_.db());
    rs.m_filter = "CATEGORY = 'rock'";
    rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        dict.add(rs.m_CATEGORY, rs.m_SHORT_FORM, rs.m_LONG_FORM, rs.m_SEQ_NO.GetText().toInt());
    rs.Close();
    dict.sortRows();
    for (auto it = d.m_symbolRefs.begin(); it != d.m_symbolRefs.end(); ++it)
        dict.references.insert(it.key(), it.value().toLower());
    for (const auto& [key, symbol] : d.m_symbols)
        dict.symbols[key] = symbol.get();

    CBmpChoiceCbx box;
    box.m_pChoiceBuffer = &dict;
    box.m_strCategory = "rock";
    box.m_strQualifier = "rock";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << static_cast<QComboBox&>(box).itemText(i);
    // The box shows its entries in lower case, as the dictionary holds them.
    ASSERT_TRUE(items.contains("ss [sandstone]")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("sh [shale]"));
    kv::CSymbol* picture = box.FindItemSymbol("ss [sandstone]");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->m_strText.isEmpty());
    ASSERT_FALSE(picture->m_bmpScreen.isNull());
    // The picture is the sandstone pattern on its colour, not a blank.
    const QImage img = picture->m_bmpScreen.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    EXPECT_GE(colours.size(), 2);
    EXPECT_TRUE(colours.contains(qRgb(255, 235, 130)));
}

} // namespace
