// The options of the settings file as the System Options sheet reads and
// writes them, and the Fonts page's font rows.
#include "kelvane_doc_fixture.h"

#include "app/system_options_sheet.h"
#include "platform/odbc_installer.h"
#include "platform/profile.h"
#include "schema/graphics_sets.h"

#include <QTemporaryDir>

namespace {

// Points the settings file at a new temporary directory for each test, so the tests start without
// keys and can compare exactly what LoadOptions reads and SaveOptions writes.
class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override { kv::setProfilePath(dir_.path() + "/KORVELAN32.INI"); }
    void TearDown() override { kv::setProfilePath(QString()); }
    // The marker default tells a key that was never written from one written with an empty value.
    QString Key(const char* section, const char* key) {
        return kv::profile().readString(QString::fromLatin1(section), QString::fromLatin1(key), "<absent>");
    }
    void Put(const char* section, const char* key, const QString& v) {
        kv::profile().writeString(QString::fromLatin1(section), QString::fromLatin1(key), v);
    }
    kvtest::ScopedUi ui_;
    QTemporaryDir dir_;
};

TEST_F(OptionsFile, DefaultsLoadAndSaveWithTheRoundedMonitorSize) {
    CSystemOptionValues v;
    // The units are set before the load, because they decide which lookahead and frequency are
    // shown.
    v.m_strUnits = "M";
    ASSERT_TRUE(v.LoadOptions());
    // The home the set-up made, never a Windows path.
    EXPECT_EQ(v.m_strHomeDirectory, kv::defaultHomeDirectory());
    EXPECT_FALSE(v.m_strHomeDirectory.startsWith("C:"));
    EXPECT_EQ(v.m_dShownLookahead, 100.0);
    EXPECT_EQ(v.m_dShownSymbolFrequency, 2.0);
    EXPECT_EQ(v.m_dMonitorHeight, 7.8);
    EXPECT_EQ(v.m_strDateFormat, "MMM DD, YYYY");
    EXPECT_EQ(v.m_nDepthOrient, 1); // "Horz" keys before a connection
    // The list has its full 50 places even though the file names no favourites.
    EXPECT_EQ(v.m_rockTypes.size(), 50);
    ASSERT_TRUE(v.SaveOptions());
    // Sizes are stored in hundredths with one decimal: 7.8 becomes "780.0".
    EXPECT_EQ(Key("General", "Monitor Height"), "780.0");
    EXPECT_EQ(Key("General", "Monitor Width"), "980.0");
    EXPECT_EQ(Key("General", "Data Lookahead"), "100");
    // The frequency is stored in hundredths too, so 2.0 becomes "200", while the lookahead above
    // is stored as it is.
    EXPECT_EQ(Key("General", "Symbol Frequency"), "200");
    EXPECT_EQ(Key("General", "Well Specific"), "y");
    EXPECT_EQ(Key("General", "DISABLE FILL"), "n");
    EXPECT_EQ(Key("General", "Bedding Lines"), "TRUE");
    EXPECT_EQ(Key("General", "Det Lith Lookback"), "<absent>");
    EXPECT_EQ(Key("Favorites", "Rock Types"), "0"); // nothing written, nothing counted
    EXPECT_EQ(ui_->statusTexts.back(), "options saved");
}

TEST_F(OptionsFile, FavouriteCountsAndLookback) {
    // A stored count above the list's 50 places is cut to 50.
    Put("Favorites", "Rock Acc", "70");
    // The count limits the load: five items are stored below, but only F0 to F2 are read.
    Put("Favorites", "Fractures", "3");
    for (int i = 0; i < 5; ++i)
        Put("General", QStringLiteral("Fractures %1").arg(i).toLatin1().constData(), QStringLiteral("F%1").arg(i));
    // A lookback of 5 loads as 20, while the 35 stored further down loads unchanged.
    Put("General", "Det Lith Lookback", "5");
    CSystemOptionValues v;
    v.LoadOptions();
    EXPECT_EQ(v.m_accessories.size(), 50);
    EXPECT_EQ(v.m_fractures, (QStringList{"F0", "F1", "F2"}));
    EXPECT_EQ(v.m_nDetLithLookback, 20u);
    Put("General", "Det Lith Lookback", "35");
    v.LoadOptions();
    EXPECT_EQ(v.m_nDetLithLookback, 35u);

    // A list whose third item is empty: the items before it, and their count.
    v.m_diagenesis = {"D0", "D1", "", "D3", "D4"};
    v.SaveOptions();
    EXPECT_EQ(Key("Favorites", "Diagenesis"), "2");
    EXPECT_EQ(Key("General", "Diagenesis 1"), "D1");
    // The item after the gap is not saved under its own number; its key exists but is empty. Item
    // numbers start at 0, so "Diagenesis 1" is the second item.
    EXPECT_EQ(Key("General", "Diagenesis 3"), "");
}

TEST_F(OptionsFile, UnitsChooseTheShownLookaheadAndFrequency) {
    // Metric and imperial keys get different values, so each expected figure shows which key was
    // read. Frequencies are in hundredths: 250 shows as 2.5 and 1000 as 10.
    Put("General", "Data Lookahead", "150");
    Put("General", "Imp Data Lookahead", "450");
    Put("General", "Symbol Frequency", "250");
    Put("General", "Imp Symbol Frequency", "1000");
    struct Case {
        const char* units;
        double lookahead, frequency;
        const char* savedMetric;
        const char* savedImperial;
    };
    // Each case shows the pair of its units and saves only to that lookahead key: "M" changes the
    // metric one and leaves 450 in the imperial one. The third case expects the same figures as
    // "I".
    for (const Case c : {Case{"M", 150, 2.5, "77", "450"}, Case{"I", 450, 10, "150", "77"},
                         Case{"", 450, 2.5, "150", "77"}}) {
        CSystemOptionValues v;
        v.m_strUnits = c.units;
        v.LoadOptions();
        EXPECT_EQ(v.m_dShownLookahead, c.lookahead) << c.units;
        EXPECT_EQ(v.m_dShownSymbolFrequency, c.frequency) << c.units;
        // The fraction is dropped on saving, not rounded: 77.9 is stored as "77", not "78".
        v.m_dShownLookahead = 77.9;
        v.SaveOptions();
        EXPECT_EQ(Key("General", "Data Lookahead"), c.savedMetric) << c.units;
        EXPECT_EQ(Key("General", "Imp Data Lookahead"), c.savedImperial) << c.units;
        // The save has overwritten one of the two keys, so both are put back for the next case.
        Put("General", "Data Lookahead", "150");
        Put("General", "Imp Data Lookahead", "450");
    }
}

TEST_F(OptionsFile, VerticalLogsUseTheVertKeys) {
    Put("General", "Vert Depth Orient", "1");
    Put("General", "Vert Show Units", "n");
    // The opposite value under the Horz key proves that the "n" read below comes from the Vert
    // key.
    Put("General", "Horz Show Units", "y");
    CSystemOptionValues v;
    // Must be set before LoadOptions, which picks the key prefix from it; SaveOptions uses the
    // same prefix.
    v.m_bVerticalLog = true;
    v.LoadOptions();
    EXPECT_EQ(v.m_nDepthOrient, 1);
    EXPECT_FALSE(v.m_bShowDepthUnits);
    v.m_nDepthOrient = 0;
    v.m_bShowDepthUnits = true;
    v.SaveOptions();
    EXPECT_EQ(Key("General", "Vert Depth Orient"), "0");
    EXPECT_EQ(Key("General", "Vert Show Units"), "y");
    // Saving a vertical log leaves the horizontal keys alone.
    EXPECT_EQ(Key("General", "Horz Depth Orient"), "<absent>");
}

TEST_F(OptionsFile, DisplayPageKeepsTheUsersFrequencyAndWritesTheSurveyChoice) {
    CSystemOptionsSheet sheet("System Options");
    // Set before the sheet is created, so that the page starts from 2 and the choice of 10 below
    // is a real change.
    sheet.m_values.m_dShownSymbolFrequency = 2.0;
    CSystemDisplayPage& page = sheet.m_display;
    sheet.create();
    ASSERT_TRUE(sheet.setActivePage(&page));
    page.setCurSel(1611, page.findStringExact(1611, -1, "10"));
    ASSERT_TRUE(page.updateData(true));
    EXPECT_EQ(sheet.m_values.m_dShownSymbolFrequency, 10.0);
    // Activating the page again must not bring back the earlier frequency. The updateData that
    // follows would copy a reset combo box into the values and lose the 10.
    page.onSetActive();
    page.onSetActive();
    ASSERT_TRUE(page.updateData(true));
    EXPECT_EQ(sheet.m_values.m_dShownSymbolFrequency, 10.0);
    page.setCurSel(10636, 1);
    // The handler stores the survey choice straight away; no updateData runs between the
    // notification and the check.
    page.sendCommand(10636, kv::Notify::SelChange);
    EXPECT_EQ(sheet.m_values.m_strSurveySymbol, "Quadrant");
    // The colour chooser: Cancel keeps the colour, OK takes it.
    ui_->colors.push_back(std::nullopt);
    page.clickButton(1311);
    // The two buttons set separate colours: this one keeps its 0 after Cancel, and the next one
    // takes the blue.
    EXPECT_EQ(sheet.m_values.m_nGrainSizeHatchColor, 0);
    ui_->colors.push_back(kv::RGB(0, 0, 255));
    page.clickButton(1312);
    EXPECT_EQ(sheet.m_values.m_nCarbHatchColor, int(kv::RGB(0, 0, 255)));
}

TEST_F(OptionsFile, FavouritePickersNeedAConnection) {
    // The sheet gets no document, so the picker answers with a message.
    CSystemOptionsSheet sheet("System Options");
    sheet.m_favorites.show();
    sheet.m_favorites.clickButton(10551);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().text, "Available after you connect to the database.");
    EXPECT_EQ(ui_->boxes.back().caption, "System Message");
}

// ---- Fonts -----------------------------------------------------------------------------

class FontsPage : public logdoc_test::LogFixture {
protected:
    void SetUp() override {
        // The base set-up runs first; the font table and the document opened below build on the
        // log fixture.
        LogFixture::SetUp();
        CRichFontSet fonts(&tdb.db());
        tdb.createTable(fonts);
        kv::setProfilePath(dir_.path() + "/KORVELAN32.INI");
        doc_ = Open();
        // The hook is shared by the whole program. The previous one is kept for TearDown, and this
        // one counts how often the page reports changed layer fonts.
        previousHook_ = SetLayerFontsChangedHook([this](CDynaDatabase*) { ++fontsChanged_; });
        sheet_ = std::make_unique<CSystemOptionsSheet>("System Options");
        sheet_->SetDocument(doc_.get());
    }
    void TearDown() override {
        // The sheet holds a plain pointer to the document, so it goes first. The hook captures
        // this fixture and must be replaced before the fixture ends.
        sheet_.reset();
        SetLayerFontsChangedHook(std::move(previousHook_));
        doc_.reset();
        kv::setProfilePath(QString());
    }
    // Stores a built-in format with only height and face changed, so a test can recognise its row
    // by the height.
    void StoreRow(const QString& uwi, const QString& type, int height, const QString& face = "Courier New") {
        kv::RichCharFormat f = CSystemFontsPage::DefaultFormat(type);
        f.height = height;
        f.faceName = face;
        CRichFontSet set(&tdb.db());
        // No test stores a row for this well, so the set opens empty and serves only to add one.
        set.m_filter = "UWI = 'none'";
        set.Open(CRichFontSet::dynaset);
        set.AddNew();
        set.SetCharFormat(f);
        set.m_UWI = uwi;
        set.m_TYPE = type;
        set.Update();
        set.Close();
    }
    // A missing row gives a default-constructed format, not a failure; tests that need to prove
    // absence count with Rows instead.
    kv::RichCharFormat Row(const QString& uwi, const QString& type) {
        CRichFontSet set(&tdb.db());
        set.m_filter = "UWI = '" + uwi + "' AND TYPE = '" + type + "'";
        set.Open();
        kv::RichCharFormat f;
        if (!set.IsEOF())
            set.GetCharFormat(f);
        set.Close();
        return f;
    }
    int Rows(const QString& uwi) { return Scalar("SELECT COUNT(*) FROM KV_RCH_FONTS WHERE UWI = ?", {uwi}).toInt(); }

    QTemporaryDir dir_;
    std::unique_ptr<CKelvaneDoc> doc_;
    std::unique_ptr<CSystemOptionsSheet> sheet_;
    LayerFontsChangedHook previousHook_;
    int fontsChanged_ = 0;
};

TEST_F(FontsPage, SamplesFallBackFromWellToUnitsToBuiltIn) {
    // Three levels are covered: the Bit font has a well row, which wins with 300 over the units'
    // 260; the Date font has only the units' row, 240; the Track font has neither and takes the
    // built-in format.
    StoreRow("W1", "RTF Bit Font", 300);
    StoreRow("SYSTEM (M)", "RTF Bit Font", 260);
    StoreRow("SYSTEM (M)", "RTF Date Font", 240);
    CSystemFontsPage& page = sheet_->m_fonts;
    ASSERT_TRUE(page.LoadFonts(true));
    EXPECT_EQ(page.m_samples.value("RTF Bit Font").height, 300);
    EXPECT_EQ(page.m_samples.value("RTF Date Font").height, 240);
    EXPECT_EQ(page.m_samples.value("RTF Track Font"), CSystemFontsPage::DefaultFormat("RTF Track Font"));
    // There is one sample for each of the 15 elements, stored or not.
    EXPECT_EQ(page.m_samples.size(), 15);
    const kv::RichCharFormat formTop = CSystemFontsPage::DefaultFormat("RTF Form Top Font");
    EXPECT_EQ(formTop.height, 200);
    EXPECT_EQ(formTop.effects, kv::cfe::Bold | kv::cfe::Italic);
    // Without a document the page says so and refuses.
    page.m_pDoc = nullptr;
    EXPECT_FALSE(page.LoadFonts(true));
    EXPECT_EQ(ui->boxes.back().text, "No Active Document");
}

TEST_F(FontsPage, SetStoresForTheWellAndTheDefaultUnlessCancelled) {
    CSystemFontsPage& page = sheet_->m_fonts;
    page.LoadFonts(true);
    ui->fonts.push_back(std::nullopt); // Cancel
    page.ChooseElementFont("RTF Layer Font", true);
    // Cancel writes no row and does not call the hook.
    EXPECT_EQ(Rows("W1"), 0);
    EXPECT_EQ(fontsChanged_, 0);

    kv::FontChoice choice;
    choice.font.faceName = "Liberation Serif";
    choice.font.weight = 700;
    // The chooser counts tenths of a point and the stored height twentieths: 140 is 14 points and
    // is stored as 280.
    choice.pointSize10 = 140;
    choice.color = kv::RGB(255, 0, 0);
    choice.withColor = true;
    ui->fonts.push_back(choice);
    page.ChooseElementFont("RTF Layer Font", true);
    EXPECT_EQ(Row("W1", "RTF Layer Font").height, 280);
    EXPECT_EQ(Row("W1", "RTF Layer Font").faceName, "Liberation Serif");
    // The default row is kept under the log's units, here metric, beside the well's own row.
    EXPECT_EQ(Row("SYSTEM (M)", "RTF Layer Font").height, 280);
    EXPECT_EQ(fontsChanged_, 1);

    // With the default switched off, only the well's row follows the new choice: 10 points give
    // 200, and the units' row stays at 280.
    page.m_bSetAsDefault = 0;
    choice.pointSize10 = 100;
    ui->fonts.push_back(choice);
    page.ChooseElementFont("RTF Layer Font", true);
    EXPECT_EQ(Row("W1", "RTF Layer Font").height, 200);
    EXPECT_EQ(Row("SYSTEM (M)", "RTF Layer Font").height, 280);
}

TEST_F(FontsPage, RestoreDefaultsOnlyOnYes) {
    CSystemFontsPage& page = sheet_->m_fonts;
    StoreRow("W1", "RTF Core Box Font", 400);
    page.LoadFonts(true);
    // No and Cancel both leave the stored font untouched.
    for (int answer : {int(kv::IdNo), int(kv::IdCancel)}) {
        ui->answers.push_back(answer);
        page.RestoreDefaults();
        EXPECT_EQ(Row("W1", "RTF Core Box Font").height, 400);
    }
    ui->answers.push_back(kv::IdYes);
    page.RestoreDefaults();
    // Yes writes a row for each of the 15 elements, although the well had only one before.
    EXPECT_EQ(Rows("W1"), 15);
    EXPECT_EQ(Row("W1", "RTF Core Box Font"), CSystemFontsPage::DefaultFormat("RTF Core Box Font"));
    EXPECT_EQ(ui->boxes.back().caption, "Restore Font Defaults");
}

TEST_F(FontsPage, ApplyToCurrentLogCopiesTheUnitsDefaults) {
    // The well and the units' defaults overlap only in the Depth font. Its 500 is replaced by 260,
    // the MDT font is added, and the Offscale font has no default and keeps 333, which makes three
    // rows.
    StoreRow("SYSTEM (M)", "RTF Depth Font", 260, "Arial");
    StoreRow("SYSTEM (M)", "RTF MDT Font", 180, "Arial");
    StoreRow("W1", "RTF Depth Font", 500);
    StoreRow("W1", "RTF Offscale Font", 333);
    CSystemFontsPage& page = sheet_->m_fonts;
    ASSERT_TRUE(page.ApplyToCurrentLog());
    EXPECT_EQ(Row("W1", "RTF Depth Font").height, 260);
    EXPECT_EQ(Row("W1", "RTF MDT Font").height, 180);
    EXPECT_EQ(Row("W1", "RTF Offscale Font").height, 333);
    EXPECT_EQ(Rows("W1"), 3);
    // The hook runs once for the whole copy, not once for each font.
    EXPECT_EQ(fontsChanged_, 1);

    // An error rolls the copy back and is shown.
    tdb->execute("DROP TABLE KV_RCH_FONTS");
    EXPECT_FALSE(page.ApplyToCurrentLog());
    EXPECT_EQ(ui->boxes.back().caption, "Database Error");
    // The count stays at 1, since a failed copy must not report changed fonts.
    EXPECT_EQ(fontsChanged_, 1);
}

TEST(SystemDipMeterPage, ExchangesWholeNumbers) {
    kvtest::ScopedUi ui;
    CSystemDipMeterPage page;
    page.m_nLeft = -90;
    page.m_nRight = 90;
    page.show();
    // Showing the page copies the members into the boxes. The way back needs updateData(true): the
    // text typed below reaches m_nRight only through that call.
    EXPECT_EQ(page.itemText(11103), "-90");
    page.setItemText(11104, "45");
    ASSERT_TRUE(page.updateData(true));
    EXPECT_EQ(page.m_nRight, 45);
}

} // namespace
