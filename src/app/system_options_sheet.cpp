/*
 * Runs the system options sheet, whose pages edit one shared CSystemOptionValues. The sheet loads
 * the values before it adds its pages, and the pages change them through a reference until
 * SaveOptions writes them. Fonts are handled differently: a chosen font goes to the database at
 * once, under the open log's UWI and, if asked, under a default record for its units, and a hook
 * is then called. SetDocument has to come before the Fonts page is activated, since that page
 * works on the open log. The dip meter page stands apart and keeps its own two values.
 */
#include "app/system_options_sheet.h"
#include "platform/help.h"
#include "annotations/rich_edit_ctrl.h"
#include "platform/rtf_document.h"

#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPalette>

#include <memory>
#include <vector>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// Holds the one hook of the program; as a function-local static it is built on first use and can
// be set during static initialisation.
LayerFontsChangedHook& fontsHook() {
    static LayerFontsChangedHook hook;
    return hook;
}

// An unset hook is passed over, since calling an empty std::function throws.
void FontsChanged(CDynaDatabase* db) {
    if (fontsHook())
        fontsHook()(db);
}

void Help(const char* topic) {
    kv::showHelp(QString::fromLatin1(topic));
}

// Each row gives id, kind, text, then x, y, width and height. The exchange and the handlers reach
// controls by id, so an id changed here must change there too; rows with -1 are not addressed.
// List 10501 may be sorted because it is exchanged by text, not by position.
kv::DialogTemplate GeneralTemplate() {
    return {10457,
            QStringLiteral("General"),
            250,
            150,
            {
                {-1, Ctl::Static, QStringLiteral("Home Directory:"), 7, 10, 60, 8},
                {10311, Ctl::Edit, {}, 70, 8, 170, 12},
                {-1, Ctl::Static, QStringLiteral("Date Format"), 7, 28, 100, 8},
                {10501, Ctl::ComboBox, {}, 7, 38, 100, 80, cs::DropList | cs::Sort},
                {-1, Ctl::Static, QStringLiteral("Version Compatibility"), 130, 28, 100, 8},
                {10544, Ctl::ComboBox, {}, 130, 38, 100, 60, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Data Buffer Lookahead"), 7, 60, 100, 8},
                {10314, Ctl::Edit, {}, 7, 70, 60, 12},
                {10638, Ctl::Static, QStringLiteral("m"), 70, 72, 20, 8},
                {11054, Ctl::CheckBox, QStringLiteral("Show All Wells at Startup"), 7, 92, 150, 10},
            }};
}

// Row order matters: cs::Group starts a group of radio buttons that runs to the next control with
// that style, and the exchange names a group by its first button. The hatch lists 10943 and 10944
// are left unsorted because their values are exchanged as positions, and 1611 because a sort by
// text would put "10" before "2".
kv::DialogTemplate DisplayTemplate() {
    return {10458,
            QStringLiteral("Display"),
            330,
            260,
            {
                {-1, Ctl::GroupBox, QStringLiteral("Symbology"), 4, 2, 160, 130},
                {10863, Ctl::CheckBox, QStringLiteral("Arrowed Subintervals"), 10, 12, 140, 10},
                {10306, Ctl::CheckBox, QStringLiteral("Transparent"), 10, 24, 140, 10},
                {10888, Ctl::CheckBox, QStringLiteral("Use Global Symbols"), 10, 36, 140, 10},
                {11010, Ctl::CheckBox, QStringLiteral("Interbed Line Display Type"), 10, 48, 140, 10},
                {11055, Ctl::CheckBox, QStringLiteral("Curve Backup Fill"), 10, 60, 140, 10},
                {10838, Ctl::CheckBox, QStringLiteral("Lithology Profile"), 10, 72, 140, 10},
                {10839, Ctl::CheckBox, QStringLiteral("Use Ratio Scales"), 10, 84, 140, 10},
                {-1, Ctl::Static, QStringLiteral("Frequency @"), 10, 100, 40, 8},
                {10637, Ctl::Static, QStringLiteral("1:240"), 50, 100, 30, 8},
                {-1, Ctl::Static, QStringLiteral(": 1 symbol every"), 10, 114, 55, 8},
                {1611, Ctl::ComboBox, {}, 68, 112, 40, 100, cs::DropList},
                {10639, Ctl::Static, QStringLiteral("m"), 112, 114, 20, 8},
                {-1, Ctl::GroupBox, QStringLiteral("Grain Size "), 168, 2, 158, 120},
                {-1, Ctl::Static, QStringLiteral("Scale:"), 174, 14, 30, 8},
                {1301, Ctl::ComboBox, {}, 206, 12, 80, 60, cs::DropList | cs::Sort},
                {10773, Ctl::RadioButton, QStringLiteral("Verbal Display:"), 174, 28, 70, 10, cs::Group},
                {10774, Ctl::RadioButton, QStringLiteral("(mm) Display:"), 246, 28, 70, 10},
                {11084, Ctl::RadioButton, QStringLiteral("Hard Edges"), 174, 42, 70, 10, cs::Group},
                {11085, Ctl::RadioButton, QStringLiteral("Soft Edges"), 246, 42, 70, 10},
                {-1, Ctl::Static, QStringLiteral("Fill Pattern"), 174, 56, 60, 8, cs::Group},
                {10943, Ctl::ComboBox, {}, 174, 66, 140, 80, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Pattern Color:"), 174, 84, 50, 8},
                {1311, Ctl::PushButton, QStringLiteral("..."), 228, 82, 16, 12},
                {11091, Ctl::Static, QStringLiteral("AAA"), 248, 82, 30, 12, cs::Border},
                {-1, Ctl::GroupBox, QStringLiteral("Carbonate Textures"), 168, 124, 158, 60},
                {10944, Ctl::ComboBox, {}, 174, 136, 140, 80, cs::DropList},
                {1312, Ctl::PushButton, QStringLiteral("..."), 174, 152, 16, 12},
                {11092, Ctl::Static, QStringLiteral("AAA"), 194, 152, 30, 12, cs::Border},
                {11086, Ctl::RadioButton, QStringLiteral("Hard Edges"), 174, 168, 70, 10, cs::Group},
                {11087, Ctl::RadioButton, QStringLiteral("Soft Edges"), 246, 168, 70, 10},
                {-1, Ctl::GroupBox, QStringLiteral("Interpreted Lithology Layer"), 4, 134, 160, 36, cs::Group},
                {10620, Ctl::CheckBox, QStringLiteral("Show Bedding Contacts:"), 10, 144, 140, 10},
                {10621, Ctl::CheckBox, QStringLiteral("Show Accessories:"), 10, 156, 140, 10},
                {-1, Ctl::GroupBox, QStringLiteral("Monitor"), 4, 172, 160, 40},
                {-1, Ctl::Static, QStringLiteral("Height"), 10, 184, 30, 8},
                {10312, Ctl::Edit, {}, 42, 182, 40, 12},
                {-1, Ctl::Static, QStringLiteral("Width"), 10, 198, 30, 8},
                {10318, Ctl::Edit, {}, 42, 196, 40, 12},
                {-1, Ctl::Static, QStringLiteral("inches"), 86, 190, 30, 8},
                {-1, Ctl::GroupBox, QStringLiteral("Other"), 168, 186, 158, 70},
                {-1, Ctl::Static, QStringLiteral("Directional Survey display:"), 174, 198, 90, 8},
                {10636, Ctl::ComboBox, {}, 264, 196, 56, 40, cs::DropList},
                {1267, Ctl::CheckBox, QStringLiteral("Display TVD"), 174, 212, 70, 10},
                {1268, Ctl::CheckBox, QStringLiteral("Display SSL"), 246, 212, 70, 10},
                {10912, Ctl::CheckBox, QStringLiteral("Sidewall Core Run and Core No."), 174, 226, 140, 10},
            }};
}

// The ids have to match the picker table in CSystemFavoritesPage::onCommand, which is how a button
// finds its dialog.
kv::DialogTemplate FavoritesTemplate() {
    return {10459,
            QStringLiteral("Favorites"),
            200,
            140,
            {
                {10551, Ctl::PushButton, QStringLiteral("Rock Favorites"), 10, 10, 85, 14},
                {10552, Ctl::PushButton, QStringLiteral("Acc Favorites"), 105, 10, 85, 14},
                {10553, Ctl::PushButton, QStringLiteral("% Lithology Sort Order"), 10, 30, 85, 14},
                {10867, Ctl::PushButton, QStringLiteral("Trace Fossil Favorites"), 105, 30, 85, 14},
                {10868, Ctl::PushButton, QStringLiteral("Sedimentary Favorites"), 10, 50, 85, 14},
                {10869, Ctl::PushButton, QStringLiteral("Diagenesis Favorites"), 105, 50, 85, 14},
                {10870, Ctl::PushButton, QStringLiteral("Fractures Favorites"), 10, 70, 85, 14},
                {10871, Ctl::PushButton, QStringLiteral("Generic Sym. Favorites"), 105, 70, 85, 14},
            }};
}

// `type` is the value of the TYPE field in the stored font records, so changing one here cuts it
// off from the records already written. The fifteen types also appear in kFontOrder; a type listed
// only here would get a caption and a button but no loaded sample and no restored default.
const std::vector<SystemFontType> kFontTypes = {
    {"Annotation Font", 11101, 11102, "RTF Font"},
    {"Survey Font", 11106, 11105, "RTF Dir Survey Font"},
    {"Bit Record Font", 11110, 11109, "RTF Bit Font"},
    {"Generic Category Font", 11108, 11107, "RTF GenCat Font"},
    {"Depth Font", 11103, 11104, "RTF Depth Font"},
    {"Track Header Font", 11114, 11113, "RTF Track Font"},
    {"Layer Header Font", 11116, 11115, "RTF Layer Font"},
    {"Formation Top Font", 11112, 11111, "RTF Form Top Font"},
    {"Offscale Font", 11118, 11117, "RTF Offscale Font"},
    {"Core Box Font", 11120, 11119, "RTF Core Box Font"},
    {"Casing String Font", 11122, 11121, "RTF Casing String Font"},
    {"Date Font", 11128, 11127, "RTF Date Font"},
    {"Core Sample Code Font", 11124, 11123, "RTF Core Code Font"},
    {"Sidewall Core Font", 11130, 11129, "RTF Sidewall Font"},
    {"MDT Font", 11132, 11131, "RTF MDT Font"},
};

// The order in which samples are loaded and defaults restored.
const char* const kFontOrder[] = {"RTF GenCat Font", "RTF Core Box Font",  "RTF Casing String Font",
                                  "RTF Date Font",   "RTF Core Code Font", "RTF Sidewall Font",
                                  "RTF MDT Font",    "RTF Offscale Font",  "RTF Font",
                                  "RTF Depth Font",  "RTF Layer Font",     "RTF Track Font",
                                  "RTF Form Top Font", "RTF Bit Font",     "RTF Dir Survey Font"};

kv::DialogTemplate FontsTemplate() {
    kv::DialogTemplate t{10475, QStringLiteral("Fonts"), 330, 250, {}};
    int i = 0;
    for (const SystemFontType& f : kFontTypes) {
        // Two columns, filled row by row: i = 3 has column 1 and row 1, so x is 168 and y is 32.
        // The fifteenth entry (i = 14) lands at 6, 188. A sixteenth would land at 168, 188, on top
        // of the depth orientation controls placed below.
        const int col = i % 2, row = i / 2;
        const int x = 6 + col * 162, y = 6 + row * 26;
        t.controls.push_back({-1, Ctl::Static, QString::fromLatin1(f.caption), x, y, 100, 8});
        t.controls.push_back({f.sampleId, Ctl::Static, QStringLiteral("AaBbCcDdEe"), x, y + 9, 110, 14,
                              cs::Border | cs::Disabled});
        t.controls.push_back({f.setId, Ctl::PushButton, QStringLiteral("Set"), x + 114, y + 9, 30, 14});
        ++i;
    }
    t.controls.push_back({-1, Ctl::Static, QStringLiteral("Depth Orientation:"), 168, 190, 60, 8});
    t.controls.push_back({11096, Ctl::RadioButton, QStringLiteral("Vert."), 230, 190, 40, 10, cs::Group});
    t.controls.push_back({11097, Ctl::RadioButton, QStringLiteral("Horz"), 272, 190, 40, 10});
    t.controls.push_back({1214, Ctl::CheckBox, QStringLiteral("Show Depth Units:"), 168, 204, 100, 10, cs::Group});
    t.controls.push_back({11125, Ctl::CheckBox, QStringLiteral("Set As Default Fonts:"), 6, 214, 100, 10});
    t.controls.push_back({11126, Ctl::PushButton, QStringLiteral("Apply to Current Log"), 6, 228, 90, 14});
    t.controls.push_back({11167, Ctl::PushButton, QStringLiteral("Restore Defaults"), 100, 228, 70, 14});
    // Hidden, yet 10313 has to stay in the template: doDataExchange still exchanges it with
    // m_nPrinterFontScaler.
    t.controls.push_back(
        {-1, Ctl::Static, QStringLiteral("Printed Font Size % of Screen Font (used to scale printed fonts):"), 168,
         218, 120, 8, cs::Hidden});
    t.controls.push_back({10313, Ctl::Edit, {}, 290, 216, 24, 12, cs::Hidden});
    t.controls.push_back({-1, Ctl::Static, QStringLiteral("%"), 316, 218, 8, 8, cs::Hidden});
    return t;
}

// Trailing zeros of a two-decimal value trimmed ("2", "0.25").
QString FrequencyText(double v) {
    QString s = QString::asprintf("%.2f", v);
    // The test for the point stops the trimming at whole numbers: 10 goes "10.00", "10.0", "10.",
    // "10" and keeps its last zero. The result then has the form of the entries in list 1611, such
    // as "2.5".
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

kv::FontChoice ToChoice(const kv::RichCharFormat& f) {
    return kv::rtf::ToFontChoice(f);
}

kv::RichCharFormat FromChoice(const kv::FontChoice& c, kv::RichCharFormat f) {
    return kv::rtf::FromFontChoice(c, f);
}

// Builds the stand-alone UWI under which default fonts are kept per unit system: units "Metric"
// give "SYSTEM (Metric)".
QString UnitsDefaultUwi(const QString& units) {
    return QStringLiteral("SYSTEM (") + units + QLatin1Char(')');
}

} // namespace

// Hands back the hook it replaces, so a caller can put it back later. There is one hook at a time:
// a new one displaces the old, and an empty one switches the notice off.
LayerFontsChangedHook SetLayerFontsChangedHook(LayerFontsChangedHook hook) {
    LayerFontsChangedHook previous = std::move(fontsHook());
    fontsHook() = std::move(hook);
    return previous;
}

// ---- General --------------------------------------------------------------------------

CSystemGeneralPage::CSystemGeneralPage(CSystemOptionValues& v) : kv::PropertyPage(GeneralTemplate()), m_v(v) {}

void CSystemGeneralPage::doDataExchange(kv::DataExchange& dx) {
    dx.text(10311, m_v.m_strHomeDirectory);
    dx.comboText(10501, m_v.m_strDateFormat);
    dx.comboText(10544, m_v.m_strVersionCompatibility);
    dx.text(10314, m_v.m_dShownLookahead);
    int autoLoad = m_v.m_bAutoLoadWells ? 1 : 0;
    dx.check(11054, autoLoad);
    m_v.m_bAutoLoadWells = autoLoad != 0;
}

// The lists are filled before the base class's onInitDialog, so their entries are there when the
// stored texts are selected. The template's "m" label is changed to "ft" only when there is an
// application and it is not metric.
bool CSystemGeneralPage::onInitDialog() {
    for (const char* f : {"MMM DD, YYYY", "MM/DD/YYYY", "MM-DD-YYYY", "YYYY/MM/DD", "YYYY-MM-DD"})
        addString(10501, QString::fromLatin1(f));
    addString(10544, QStringLiteral("V1.81"));
    addString(10544, QStringLiteral("V1.9"));
    const bool ok = kv::PropertyPage::onInitDialog();
    if (theApp() && !theApp()->IsMetric())
        setItemText(10638, QStringLiteral("ft"));
    return ok;
}

bool CSystemGeneralPage::onHelpInfo() {
    Help("Chapter Five-Options Menu.htm#uu");
    return true;
}

// ---- Display --------------------------------------------------------------------------

const QStringList& CSystemDisplayPage::HatchNames() {
    // The position in this list is the value kept for both fill pattern combos, with the empty
    // entry at 0. Reordering or inserting entries would change the meaning of values already
    // saved.
    static const QStringList names = {QString(""),
                                      QStringLiteral("Horizontal hatch"),
                                      QStringLiteral("Vertical hatch "),
                                      QStringLiteral("Downward hatch (left to right) at 45 degrees"),
                                      QStringLiteral("Upward hatch (left to right) at 45 degrees"),
                                      QStringLiteral("Horizontal and vertical crosshatch"),
                                      QStringLiteral("Crosshatch at 45 degrees")};
    return names;
}

CSystemDisplayPage::CSystemDisplayPage(CSystemOptionValues& v) : kv::PropertyPage(DisplayTemplate()), m_v(v) {}

// The survey symbol 10636 and the two hatch colours are not exchanged here; onCommand stores them
// as the user picks.
void CSystemDisplayPage::doDataExchange(kv::DataExchange& dx) {
    auto flag = [&dx](int id, bool& member) {
        int v = member ? 1 : 0;
        dx.check(id, v);
        member = v != 0;
    };
    flag(10863, m_v.m_bSubArrows);
    flag(10306, m_v.m_bSymbolTransparency);
    flag(10888, m_v.m_bUseGlobalSymbols);
    flag(11010, m_v.m_bInterbedLineDisplay);
    flag(11055, m_v.m_bCurveBackupFill);
    flag(10838, m_v.m_bLithologyProfile);
    flag(10839, m_v.m_bMetricStyleScales);
    QString frequency = FrequencyText(m_v.m_dShownSymbolFrequency);
    dx.comboText(1611, frequency);
    // Only saving needs the text parsed. The C locale makes "2.5" read as two and a half whatever
    // the user's decimal sign is; empty text does not parse. The control is named first, so that
    // the message and the failure concern 1611.
    if (dx.saving()) {
        bool ok = false;
        const double f = QLocale::c().toDouble(frequency.trimmed(), &ok);
        if (!ok) {
            dx.prepareControl(1611);
            dx.message(QStringLiteral("Enter a number."));
            dx.fail();
        }
        m_v.m_dShownSymbolFrequency = f;
    }
    dx.comboText(1301, m_v.m_strGrainSizeScale);
    dx.radio(10773, m_v.m_nGrainSizeVerbal);
    dx.radio(11084, m_v.m_nEdgeType);
    dx.comboIndex(10943, m_v.m_nGrainSizeFillTypeIdx);
    dx.comboIndex(10944, m_v.m_nCarbFillTypeIdx);
    dx.radio(11086, m_v.m_nCarbEdgeType);
    flag(10620, m_v.m_bBeddingLines);
    flag(10621, m_v.m_bAccessories);
    dx.text(10312, m_v.m_dMonitorHeight);
    dx.text(10318, m_v.m_dMonitorWidth);
    flag(1267, m_v.m_bSurveyTvd);
    flag(1268, m_v.m_bSurveySsl);
    flag(10912, m_v.m_bSidewallCoreDisplay);
}

// Both hatch combos get the same list in the same order, as their values are positions in
// HatchNames. The survey symbol is outside the data exchange, so it is selected by hand after the
// base call; text other than "Quadrant" selects Azimuth. refreshColors then makes the swatches
// show the loaded colours.
bool CSystemDisplayPage::onInitDialog() {
    for (const char* f : {"0.1", "0.2", "0.25", "0.5", "1", "2", "2.5", "3", "4", "5", "10", "15", "20", "25", "30",
                          "35", "40", "45", "50"})
        addString(1611, QString::fromLatin1(f));
    for (const char* s : {"Amstrat", "Canstrat", "Wentworth"})
        addString(1301, QString::fromLatin1(s));
    for (const QString& h : HatchNames()) {
        addString(10943, h);
        addString(10944, h);
    }
    addString(10636, QStringLiteral("Azimuth"));
    addString(10636, QStringLiteral("Quadrant"));
    const bool ok = kv::PropertyPage::onInitDialog();
    setCurSel(10636, m_v.m_strSurveySymbol == QLatin1String("Quadrant") ? 1 : 0);
    refreshColors();
    return ok;
}

// The unit labels are set on each activation, not once, so they follow a change of units while the
// sheet exists. Having no application counts as metric.
bool CSystemDisplayPage::onSetActive() {
    const bool metric = !theApp() || theApp()->IsMetric();
    setItemText(10639, metric ? QStringLiteral("m") : QStringLiteral("ft"));
    setItemText(10637, metric ? QStringLiteral("1:240") : QStringLiteral("5\""));
    // The user's frequency stays as it is on every activation.
    return kv::PropertyPage::onSetActive();
}

bool CSystemDisplayPage::onCommand(int id, kv::Notify code) {
    // updateData first stores the page's exchanged controls; this combo is then read by position,
    // where anything above 0 is Quadrant and the rest is Azimuth.
    if (id == 10636 && code == kv::Notify::SelChange) {
        updateData(true);
        m_v.m_strSurveySymbol = curSel(10636) > 0 ? QStringLiteral("Quadrant") : QStringLiteral("Azimuth");
        return true;
    }
    if (code == kv::Notify::Clicked && (id == 11084 || id == 11085 || id == 10839 || id == 1267 || id == 1268)) {
        updateData(true);
        return true;
    }
    if (code == kv::Notify::Clicked && (id == 1311 || id == 1312)) {
        // A reference to the chosen member lets both colour buttons share the code. Cancelling the
        // colour dialog leaves the member and the swatch as they were; accepting it also changes
        // the swatch's text from "AAA" to "Color".
        int& member = id == 1311 ? m_v.m_nGrainSizeHatchColor : m_v.m_nCarbHatchColor;
        kv::ColorRef color = kv::ColorRef(member);
        if (kv::ui().chooseColor(color, QStringLiteral("Color"))) {
            member = int(color);
            const int swatch = id == 1311 ? 11091 : 11092;
            setItemText(swatch, QStringLiteral("Color"));
            refreshColors();
            setFocusTo(swatch);
        }
        return true;
    }
    return kv::PropertyPage::onCommand(id, code);
}

QColor CSystemDisplayPage::controlColor(int id) const {
    // The colour is held with red in the low byte, then green, then blue: 0x0080FF gives red 255,
    // green 128 and blue 0.
    auto toColor = [](int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    if (id == 11091)
        return toColor(m_v.m_nGrainSizeHatchColor);
    if (id == 11092)
        return toColor(m_v.m_nCarbHatchColor);
    return kv::PropertyPage::controlColor(id);
}

bool CSystemDisplayPage::onHelpInfo() {
    Help("Chapter Five-Options Menu.htm#xx");
    return true;
}

// ---- Favorites ------------------------------------------------------------------------

CSystemFavoritesPage::CSystemFavoritesPage(CSystemOptionValues& v) : kv::PropertyPage(FavoritesTemplate()), m_v(v) {}

// Works on a copy of the chosen list, padded to kMaxFavorites entries, and hands the picker a
// pointer to that copy. The button id selects the row of the table, which names the dialog and, by
// pointer to member, the list to edit. Other ids go to the base class.
bool CSystemFavoritesPage::onCommand(int id, kv::Notify code) {
    struct Picker {
        int id;
        const QString* name;
        QStringList CSystemOptionValues::*list;
    };
    static const Picker pickers[] = {
        {10551, &kv::dialogs::kRockTypeFavorites, &CSystemOptionValues::m_rockTypes},
        {10552, &kv::dialogs::kRockAccFavorites, &CSystemOptionValues::m_accessories},
        {10553, &kv::dialogs::kPctLithSortOrder, &CSystemOptionValues::m_percentLithOrder},
        {10867, &kv::dialogs::kTraceFossilFavorites, &CSystemOptionValues::m_traceFossils},
        {10868, &kv::dialogs::kSedStructFavorites, &CSystemOptionValues::m_sedStructs},
        {10869, &kv::dialogs::kDiagenesisFavorites, &CSystemOptionValues::m_diagenesis},
        {10870, &kv::dialogs::kFractureFavorites, &CSystemOptionValues::m_fractures},
        {10871, &kv::dialogs::kGenericSymbolFavorites, nullptr},
    };
    if (code != kv::Notify::Clicked)
        return kv::PropertyPage::onCommand(id, code);
    for (const Picker& p : pickers) {
        if (p.id != id)
            continue;
        if (!theApp() || !theApp()->GetDictionary()) {
            kv::ui().messageBox(QStringLiteral("Available after you connect to the database."),
                                QStringLiteral("System Message"), kv::mb::Ok);
            return true;
        }
        // A null `list` in the table stands for the generic symbols, which the page keeps in its
        // own m_genericSymbols instead of the shared values.
        QStringList& list = p.list ? m_v.*(p.list) : m_genericSymbols;
        // The pickers work on the page's 50 entries.
        QStringList entries = list;
        while (entries.size() < CSystemOptionValues::kMaxFavorites)
            entries << QString();
        kv::DialogArgs args;
        args.parent = this;
        args.context = &entries;
        if (id == 10871) {
            // The user categories come from the open log's connection; without a log the picker stays empty.
            args.key = m_pDoc ? m_pDoc->GetUwi() : QString();
            args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
        }
        const bool percent = id == 10553;
        // args.in tells the picker how many of the padded entries are real; the sort order gets no
        // count and is taken back at its full padded length.
        if (!percent)
            args.in = int(list.size());
        const int result = kv::OpenRegisteredDialog(*p.name, args);
        if (percent) {
            list = entries;
        } else if (result == kv::IdOk) {
            // A picker that leaves args.out empty keeps the old count; one that sets it must put
            // an int there, as any_cast throws on another type. A count of 3 keeps the first three
            // entries, and one above kMaxFavorites is cut to that limit.
            const int count = args.out.has_value() ? std::any_cast<int>(args.out) : int(list.size());
            list = entries.mid(0, std::clamp(count, 0, CSystemOptionValues::kMaxFavorites));
        }
        return true;
    }
    return kv::PropertyPage::onCommand(id, code);
}

bool CSystemFavoritesPage::onHelpInfo() {
    Help("Chapter Five-Options Menu.htm#yy");
    return true;
}

// ---- Fonts ----------------------------------------------------------------------------

CSystemFontsPage::CSystemFontsPage(CSystemOptionValues& v) : kv::PropertyPage(FontsTemplate()), m_v(v) {}

const std::vector<SystemFontType>& CSystemFontsPage::FontTypes() {
    return kFontTypes;
}

// Starts from 9-point Arial (heights are in twentieths of a point, so 180 / 20 = 9) and changes
// only what a type differs in: track headers are 12-point bold, formation tops 10-point bold
// italic, survey and bit fonts bold, depths 11-point. An unknown type gets the plain start.
kv::RichCharFormat CSystemFontsPage::DefaultFormat(const QString& type) {
    kv::RichCharFormat f;
    f.size = kv::kRichCharFormatSize;
    f.mask = 0xE800001F;
    f.height = 180;
    f.faceName = QStringLiteral("Arial");
    if (type == QLatin1String("RTF Track Font")) {
        f.effects = kv::cfe::Bold;
        f.height = 240;
    } else if (type == QLatin1String("RTF Form Top Font")) {
        f.effects = kv::cfe::Bold | kv::cfe::Italic;
        f.height = 200;
    } else if (type == QLatin1String("RTF Dir Survey Font") || type == QLatin1String("RTF Bit Font")) {
        f.effects = kv::cfe::Bold;
    } else if (type == QLatin1String("RTF Depth Font")) {
        f.height = 220;
    }
    return f;
}

void CSystemFontsPage::doDataExchange(kv::DataExchange& dx) {
    dx.radio(11096, m_v.m_nDepthOrient);
    int units = m_v.m_bShowDepthUnits ? 1 : 0;
    dx.check(1214, units);
    m_v.m_bShowDepthUnits = units != 0;
    // This choice belongs to the page, not to the shared values, so it is not saved with the
    // options.
    dx.check(11125, m_bSetAsDefault);
    dx.text(10313, m_v.m_nPrinterFontScaler);
}

// Reads the stored fonts afresh each time the page is activated. Without an open log LoadFonts
// reports it, and false is returned before the base class has its turn.
bool CSystemFontsPage::onSetActive() {
    if (!LoadFonts(true))
        return false;
    return kv::PropertyPage::onSetActive();
}

// `records` chooses the source: true looks in the database first, false shows the built-in formats
// alone.
bool CSystemFontsPage::LoadFonts(bool records) {
    if (!m_pDoc) {
        kv::ui().messageBox(QStringLiteral("No Active Document"), QStringLiteral("System Fonts"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    for (const char* type : kFontOrder)
        ShowFontSample(QString::fromLatin1(type), records);
    return true;
}

// Looks for a format in three steps: the log's own record, then the default record of its units,
// then the built-in one it started from. The first record found ends the search, so a log's own
// font hides the default. After a database error the format reached so far is still shown.
void CSystemFontsPage::ShowFontSample(const QString& type, bool records) {
    kv::RichCharFormat format = DefaultFormat(type);
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (records && db) {
        try {
            for (const QString& uwi : {m_pDoc->GetUwi(), UnitsDefaultUwi(m_pDoc->m_units)}) {
                CRichFontSet set(db);
                set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND TYPE = ") +
                               kv::sqlQuote(type);
                if (set.Open(CRichFontSet::snapshot, {}, CRichFontSet::readOnly) && !set.IsEOF()) {
                    set.GetCharFormat(format);
                    set.Close();
                    break;
                }
                set.Close();
            }
        } catch (const kv::DbError& e) {
            kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        }
    }
    m_samples.insert(type, format);
    PaintSample(type);
}

// Paints from m_samples, so the type has to be inserted there first. If the control is missing or
// is no label, the sample stays stored and nothing is painted.
void CSystemFontsPage::PaintSample(const QString& type) {
    for (const SystemFontType& t : kFontTypes) {
        if (type != QLatin1String(t.type))
            continue;
        auto* label = qobject_cast<QLabel*>(item(t.sampleId));
        if (!label)
            return;
        const kv::RichCharFormat f = m_samples.value(type);
        QFont font(f.faceName);
        font.setPointSizeF(f.height / 20.0);
        font.setBold(f.effects & kv::cfe::Bold);
        font.setItalic(f.effects & kv::cfe::Italic);
        font.setUnderline(f.effects & kv::cfe::Underline);
        font.setStrikeOut(f.effects & kv::cfe::StrikeOut);
        label->setFont(font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(f.textColor & 0xFF, (f.textColor >> 8) & 0xFF, (f.textColor >> 16) & 0xFF));
        label->setPalette(pal);
        label->setText(QStringLiteral("AaBbCcDdEe"));
    }
}

bool CSystemFontsPage::StoreFormat(const QString& uwi, const QString& type, const kv::RichCharFormat& format) {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return false;
    try {
        kv::annotations::StoreFontRecord(db, uwi, type, format);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    return true;
}

// Interactive, it asks for a font with the current sample as the start, and Cancel leaves before
// anything is stored. Not interactive, it writes the current sample as it stands, which is how
// RestoreDefaults stores its formats. Without an open log the change ends at the sample on the
// page.
void CSystemFontsPage::ChooseElementFont(const QString& type, bool interactive) {
    if (!m_samples.contains(type))
        m_samples.insert(type, DefaultFormat(type));
    kv::RichCharFormat format = m_samples.value(type);
    if (interactive) {
        kv::FontChoice choice = ToChoice(format);
        if (!kv::ui().chooseFont(choice, QStringLiteral("Font")))
            return;
        format = FromChoice(choice, format);
    }
    m_samples.insert(type, format);
    PaintSample(type);
    if (!m_pDoc)
        return;
    // The log's own record is written each time; the units' default record, which other logs of
    // those units fall back on, only when the box is ticked.
    StoreFormat(m_pDoc->GetUwi(), type, format);
    if (m_bSetAsDefault)
        StoreFormat(UnitsDefaultUwi(m_pDoc->m_units), type, format);
    FontsChanged(m_pDoc->GetDatabase());
}

// Loads the built-in formats into the samples first, because ChooseElementFont stores whatever the
// samples hold. With the default box ticked, the units' default records are overwritten too. With
// a log open, the hook is called once for each of the fifteen types.
void CSystemFontsPage::RestoreDefaults() {
    if (kv::ui().messageBox(QStringLiteral("This will restore your fonts to system defaults, do you wish to continue?"),
                            QStringLiteral("Restore Font Defaults"), kv::mb::YesNoCancel | kv::mb::TaskModal) !=
        kv::IdYes)
        return;
    if (!LoadFonts(false))
        return;
    for (const char* type : kFontOrder)
        ChooseElementFont(QString::fromLatin1(type), false);
}

// Copies the default font records of the log's units over the log's own, type by type, in one
// transaction, so a database error undoes the whole copy. Having no default records means nothing
// is written, and the result is still true.
bool CSystemFontsPage::ApplyToCurrentLog() {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return false;
    const QString uwi = m_pDoc->GetUwi();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    db->BeginTrans();
    try {
        // The source rows are all read into memory, and the source closed, before the first write.
        // These objects are not opened themselves; they only carry field values.
        std::vector<std::unique_ptr<CRichFontSet>> defaults;
        CRichFontSet source(db);
        source.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(UnitsDefaultUwi(m_pDoc->m_units));
        if (source.Open(CRichFontSet::snapshot, {}, CRichFontSet::readOnly)) {
            for (; !source.IsEOF(); source.MoveNext()) {
                auto row = std::make_unique<CRichFontSet>(db);
                row->AssignFields(source);
                defaults.push_back(std::move(row));
            }
            source.Close();
        }
        for (const auto& row : defaults) {
            CRichFontSet target(db);
            target.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND TYPE = ") +
                              kv::sqlQuote(row->m_TYPE);
            target.Open(CRichFontSet::dynaset);
            if (target.IsEOF())
                target.AddNew();
            else
                target.Edit();
            target.AssignFields(*row);
            // Set after AssignFields, since the copied row carries the default record's UWI and
            // would otherwise be written under it.
            target.m_UWI = uwi;
            target.Update();
            target.Close();
        }
        db->CommitTrans();
    } catch (const kv::DbError& e) {
        db->Rollback();
        ok = false;
        // Override cursors stack in Qt. The wait cursor is taken off while the message is up and
        // then put back, so the restore after the block finds one to remove.
        QGuiApplication::restoreOverrideCursor();
        kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QGuiApplication::restoreOverrideCursor();
    if (ok)
        FontsChanged(db);
    return ok;
}

bool CSystemFontsPage::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        for (const SystemFontType& t : kFontTypes)
            if (t.setId == id) {
                ChooseElementFont(QString::fromLatin1(t.type), true);
                return true;
            }
        switch (id) {
        // Both boxes are stored at the click, so that ChooseElementFont already sees the new state
        // of the default box.
        case 11125:
        case 1214:
            updateData(true);
            return true;
        case 11126:
            ApplyToCurrentLog();
            return true;
        case 11167:
            RestoreDefaults();
            return true;
        default:
            break;
        }
    }
    return kv::PropertyPage::onCommand(id, code);
}

bool CSystemFontsPage::onHelpInfo() {
    Help("Chapter Five-Options Menu.htm#vv");
    return true;
}

// ---- Dip meter ------------------------------------------------------------------------

CSystemDipMeterPage::CSystemDipMeterPage()
    : kv::PropertyPage({10481,
                        QStringLiteral("Dip Meter Display"),
                        160,
                        60,
                        {
                            {-1, Ctl::GroupBox, QStringLiteral("Scale"), 4, 4, 150, 40},
                            {-1, Ctl::Static, QStringLiteral("Left"), 10, 18, 20, 8},
                            {11103, Ctl::Edit, {}, 32, 16, 40, 12, cs::Number},
                            {-1, Ctl::Static, QStringLiteral("Right"), 80, 18, 20, 8},
                            {11104, Ctl::Edit, {}, 102, 16, 40, 12, cs::Number},
                        }}) {
    setHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#j"));
}

// The two scale ends live in the page itself, not in the shared option values. The ids 11103 and
// 11104 also occur on the Fonts page; each pair belongs to its own template.
void CSystemDipMeterPage::doDataExchange(kv::DataExchange& dx) {
    dx.text(11103, m_nLeft);
    dx.text(11104, m_nRight);
}

// ---- the sheet ------------------------------------------------------------------------

CSystemOptionsSheet::CSystemOptionsSheet(const QString& caption, QWidget* parent, int selectPage)
    : CMyExpPropSheet(caption, parent, selectPage), m_general(m_values), m_display(m_values), m_favorites(m_values),
      m_fonts(m_values) {
    // The pages already hold references to m_values, so loading it here, before they are added,
    // lets them show the stored options.
    LoadOptions();
    addPage(&m_general);
    addPage(&m_fonts);
    addPage(&m_display);
    addPage(&m_favorites);
}

// The pages are members and are destroyed before the base class's destructor runs. Taking them out
// here keeps the sheet from still listing pages that no longer exist.
CSystemOptionsSheet::~CSystemOptionsSheet() {
    for (kv::PropertyPage* p : {static_cast<kv::PropertyPage*>(&m_general), static_cast<kv::PropertyPage*>(&m_fonts),
                                static_cast<kv::PropertyPage*>(&m_display), static_cast<kv::PropertyPage*>(&m_favorites)})
        removePage(p);
}

// Units and connection state come from the application and are set before the stored options are
// read; without an application they are empty and false.
bool CSystemOptionsSheet::LoadOptions() {
    CKelvaneApp* app = theApp();
    m_values.m_strUnits = app ? app->m_strDatabaseUnits : QString();
    // Set once a database is connected.
    m_values.m_bVerticalLog = app && app->IsConnected();
    return m_values.LoadOptions();
}

bool CSystemOptionsSheet::SaveOptions() {
    return m_values.SaveOptions();
}

// The two pages keep their own copies of the pointer, so a change of log has to come through here
// to reach them. With null the Fonts page reports that there is no document, and the Favorites
// page opens the generic symbols without a connection.
void CSystemOptionsSheet::SetDocument(CKelvaneDoc* doc) {
    m_pDoc = doc;
    m_fonts.m_pDoc = doc;
    m_favorites.m_pDoc = doc;
}
