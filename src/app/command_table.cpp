/*
 * Turns one constant table of command rows into menu trees, tool bar button lists and command
 * names. BuildMenus grows a temporary tree of MenuNode from the rows' menu paths, and spec() then
 * converts that tree, submenus included, into the menu descriptions it returns. ToolBarButtons
 * picks rows by bar and orders them by slot, independently of their menu place. FindCommand and
 * CommandName look a single row up by ID. The table is constant and nothing is cached, so the
 * functions can be called in any order and each call works from the rows afresh.
 */
#include "app/command_table.h"

#include <algorithm>
#include <map>

namespace kv::commands {
namespace {

// Short names for the masks in the fourth column of the table. A row marked M4 is left out of menu
// 2; one marked B is in both menus.
constexpr unsigned M4 = kMenu4;
constexpr unsigned B = kBothMenus;
// The plain tool bars (their IDs are those of the main frame).
constexpr int kMain = 10256;
// Bar IDs and command IDs are separate number ranges that overlap: 10261 is the import bar here
// and also the screen accuracy "5", and 10269 is the export bar and also the 1'' scale. Bar
// numbers are compared only with a row's bar, command numbers only with its id, so the two must
// not be mixed up.
constexpr int kRtf = 132;
constexpr int kImport = 10261;
constexpr int kExport = 10269;

// Menu paths are matched level by level as exact text, ampersands included. Each longer path must
// repeat its parent's spelling: a path starting with "File" instead of "&File" would open a second
// top menu. The order of the rows, not of these constants, decides where a menu appears.
constexpr const char* kFile = "&File";
constexpr const char* kImportMenu = "&File>&Import";
constexpr const char* kSurveys = "&File>&Import>Surveys";
constexpr const char* kExportMenu = "&File>&Export";
constexpr const char* kLithology = "&File>&Export>Lithology";
constexpr const char* kEdit = "&Edit";
constexpr const char* kAccess = "&File>Access Registration";
constexpr const char* kView = "&View";
constexpr const char* kModes = "&View>Depth View Mode";
constexpr const char* kScales = "&View>Log Scale";
constexpr const char* kAccuracy = "&View>Screen Accuracy";
constexpr const char* kData = "&Data";
// The slash is ordinary title text; only ">" separates levels, so this path has two levels and no
// title may contain ">".
constexpr const char* kHeader = "&Edit>Core / Sample Header";
constexpr const char* kReports = "&Reports";
constexpr const char* kOptions = "&Options";
// spec() also compares titles with this constant to mark the menu that takes the window list, so a
// new spelling here carries over to that test.
constexpr const char* kWindow = "&Window";
constexpr const char* kHelp = "&Help";

using E = Elsewhere;

// Menu order. Rows without a menu are on a bar or elsewhere only. The data
// commands of the open log (Edit, Data, most of File and View) are handled by
// its document; without a log they are disabled.
constexpr CommandRow kTable[] = {
    // File
    {6014, kFile, "Connect...", B, kMain, 1, "Connect"},
    {6015, kFile, "Disconnect", B, kMain, 2, "Disconnect"},
    {0, kFile, nullptr, B},
    {57600, kFile, "&New\tCtrl+N", M4, kMain, 3, "New Log"},
    {57601, kFile, "&Open...\tCtrl+O", M4, kMain, 4, "Open"},
    {57602, kFile, "&Close", M4},
    {0, kFile, nullptr, M4},
    {57607, kFile, "&Print Log...\tCtrl+P", M4, kMain, 6, "Print"},
    {10450, kFile, "Print to TIFF", M4, kMain, 7, "Print to TIFF"},
    {10240, kFile, "Print Sections...", M4},
    {57606, kFile, "P&rint Setup...", B},
    {0, kFile, nullptr, B},
    {10202, kImportMenu, "Import Log / Well...", M4, kImport, 1, "Import EXP File"},
    {6059, kImportMenu, "LAS...", M4, kImport, 2, "Import LAS"},
    {10405, kImportMenu, "Unwrap LAS", M4},
    {0, kImportMenu, nullptr, M4},
    {10282, kSurveys, "New Method", M4},
    {10430, kSurveys, "Old Method", M4},
    {5, nullptr, nullptr, 0, kImport, 3, "Import Surveys"},
    {10429, nullptr, nullptr, 0, kImport, 4, "Import Surveys - Old"},
    {10363, kImportMenu, "Core Data", M4, kImport, 5, "Import Core Data"},
    {10455, kImportMenu, "Core Photos", M4, kImport, 12, "Core Photo Import"},
    {10377, kImportMenu, "ASCII", M4},
    {10379, nullptr, nullptr, 0, kImport, 7, "ASCII Import"},
    {10416, kImportMenu, "Dip Meter", M4, kImport, 9, "Dip Meter"},
    {10418, kImportMenu, "MDT", M4, kImport, 10, "MDT Import"},
    {10445, kImportMenu, "Slide Rotate", M4, kImport, 11, "Slide Import"},
    {10453, kImportMenu, "Percent (%)", M4, kImport, 13, "Percent Import"},
    {10454, kImportMenu, "Ranged Data", M4, kImport, 14, "Range Import"},
    {10468, kImportMenu, "Perforations", M4, kImport, 15, "Import Perfs"},
    {10343, kImportMenu, "Import AGS Data", M4, kImport, 8, "AGS Import"},
    {0, kImportMenu, nullptr, M4},
    {10424, kImportMenu, "INI Settings File", B},
    {10201, kExportMenu, "Export Log / Well...", M4, kExport, 1, "Export to EXP file"},
    {10340, kExportMenu, "LAS Export", M4, kExport, 2, "Export LAS curves"},
    {10465, kExportMenu, "Well as LAS", M4, kExport, 14, "Export Well LAS"},
    {10466, kExportMenu, "WS format", M4, kExport, 15, "Alternate Export"},
    {10393, kExportMenu, "Tov Format", M4, kExport, 9, "Export Tov DBL"},
    {0, kExportMenu, nullptr, M4},
    {10249, kLithology, "Flat File Export...", M4},
    {10347, kLithology, "System Format", M4, kExport, 5, "System Lith Export"},
    {10348, kLithology, "Landmark Format", M4, kExport, 6, "Landmark Lith Export"},
    {10361, kLithology, "Qerm Format", M4, kExport, 7, "Qerm Lith Export"},
    {10422, kLithology, "Varel Format", M4},
    {10470, kLithology, "ASCII Lithology Export...", M4, kExport, 17, "Export ASCII Lithology"},
    {10357, kExportMenu, "Surveys", M4, kExport, 3, "Export Surveys"},
    {10469, kExportMenu, "Perforations", M4, kExport, 16, "Export Perfs"},
    {10330, kExportMenu, "Slide / Rotate", M4, kExport, 8, "Slide/Rotate export"},
    {0, kExportMenu, nullptr, M4},
    {10459, kExportMenu, "Rezo Zarize", M4, kExport, 10, "Export Rezo Zarize"},
    {10460, kExportMenu, "Core Sleeve Data", M4, kExport, 11, "Export Core Sleeve Data"},
    {10461, kExportMenu, "Core Point Tests", M4, kExport, 12, "Export Core Point Tests"},
    {10462, kExportMenu, "Core Interval Tests", M4, kExport, 13, "Export Core Interval Tests"},
    {10471, kExportMenu, "Core Data Intervals...", M4, kExport, 18, "Export Core Data Intervals"},
    {0, kExportMenu, nullptr, M4},
    {10423, kExportMenu, "INI Settings File", B},
    {10243, kAccess, "Grant Access", M4},
    {10244, kAccess, "Revoke Access", M4},
    {0, kFile, nullptr, M4},
    {10211, kFile, "Backup", M4},
    {0, kFile, nullptr, B},
    {57665, kFile, "E&xit", B},

    // Edit
    {10359, kEdit, "&Undo", M4, kMain, 26, "Undo"},
    {10360, kEdit, "&Redo", M4, kMain, 27, "Redo"},
    {0, kEdit, nullptr, M4},
    {6046, kEdit, "Log...", M4},
    {6047, kEdit, "Well...", M4},
    {10355, kEdit, "Well Abstract", M4},
    {0, kEdit, nullptr, M4},
    {6060, kEdit, "Log &Configuration...", M4, kMain, 13, "Edit Log"},
    {6061, kEdit, "&Track Configuration...", M4, kMain, 14, "Edit Track"},
    {6062, kEdit, "La&yer Configuration...", M4, kMain, 15, "Edit Layer"},
    {10241, kEdit, "Curve Maintenance...", M4, kMain, 12, "Curve Maintenance"},
    {10356, kEdit, "Log Layer &Annotations", M4, kMain, 21, "Edit Log Layer Annotations"},
    {10338, kEdit, "&Metafile Options", M4, kMain, 18, "Metafile Editor"},
    {0, kEdit, nullptr, M4},
    {10349, kEdit, "Delete &Generic Groups...", M4, kMain, 19, "Delete Generic Group"},
    {10456, kEdit, "Delete Log Interval...", M4},
    {0, kEdit, nullptr, M4},
    {10353, kHeader, "Standard Format", M4, kMain, 20, "Edit Core Header"},
    {10428, kHeader, "Alternate Format", M4},
    {10467, kEdit, "Edit Formation Dips", M4, kMain, 32, "Edit Formation Dips"},

    // View
    {59392, kView, "&Toolbar", B},
    {10380, kView, "Import Toolbar", B},
    {10390, kView, "Export Toolbar", B},
    {10400, kView, "RTF Toolbar", B},
    {10402, kView, "Selection Bar", B},
    {10403, kView, "Line Toolbar", B},
    {59393, kView, "&Status Bar", B},
    {0, kView, nullptr, M4},
    {10293, kModes, "MD", M4},
    {10294, kModes, "TVD", M4},
    {10295, kModes, "SSL", M4},
    {10442, kModes, "VS", M4},
    {10443, kModes, "OH", M4},
    {10335, kScales, "1:5", M4},
    {10334, kScales, "1:10", M4},
    {10333, kScales, "1:15", M4},
    {10332, kScales, "1:20", M4},
    {10251, kScales, "1:48", M4},
    {10252, kScales, "1:96", M4},
    {10253, kScales, "1:120", M4},
    {10254, kScales, "1:160", M4},
    {10420, kScales, "1:200", M4},
    {10255, kScales, "1:240", M4},
    {10256, kScales, "1:360", M4},
    {10257, kScales, "1:480", M4},
    {10421, kScales, "1:500", M4},
    {10258, kScales, "1:600", M4},
    {10259, kScales, "1:1200", M4},
    {0, kScales, nullptr, M4},
    {10280, kScales, "0.25", M4},
    {10279, kScales, "0.5", M4},
    {10269, kScales, "1''", M4},
    {10270, kScales, "2''", M4},
    {10271, kScales, "5''", M4},
    {10272, kScales, "10''", M4},
    {10274, kScales, "15''", M4},
    {10275, kScales, "20''", M4},
    {10273, kScales, "25''", M4},
    {10276, kScales, "30''", M4},
    {10277, kScales, "40''", M4},
    {10278, kScales, "50''", M4},
    {10261, kAccuracy, "5", M4},
    {10267, kAccuracy, "2", M4},
    {10262, kAccuracy, "1", M4},
    {10263, kAccuracy, "0.5", M4},
    {10264, kAccuracy, "0.25", M4},
    {10265, kAccuracy, "0.2", M4},
    {10266, kAccuracy, "0.1", M4},
    {10441, kAccuracy, "0.05", M4},
    {10440, kAccuracy, "0.02", M4},
    {10336, kAccuracy, "0.01", M4},
    {0, kAccuracy, nullptr, M4},
    {10435, kAccuracy, "6\"", M4},
    {10436, kAccuracy, "3\"", M4},
    {10437, kAccuracy, "2\"", M4},
    {10439, kAccuracy, "1\"", M4},
    {10438, kAccuracy, "0.5\"", M4},
    {10250, kView, "Go to Depth...", M4},
    {0, kView, nullptr, M4},
    {6055, kView, "Show/Hide Header", M4, 0, 0, "Header", E::SelectionBar},
    {6056, kView, "Show Active Layer", M4, 0, 0, "Active Layer", E::SelectionBar},
    {6057, kView, "Show All Layers", M4, 0, 0, "All Layers", E::SelectionBar},
    {6058, kView, "Layers Organizer", M4, 0, 0, "Organizer", E::SelectionBar},
    {10206, kView, "Show/Hide Digits", M4, 0, 0, "Digits", E::SelectionBar},
    {10341, kView, "Mouse Cross hairs", M4},
    {10458, kView, "TVD Cut Off @ 90\u00b0", M4},
    {0, kView, nullptr, M4},
    {10203, kView, "Refresh Data", M4},
    {59670, kView, "Refresh Window", M4},

    // Data: the description forms of the open log's well (their commands
    // have no other menu)
    {6035, kData, "Annotation...", M4},
    {0, kData, nullptr, M4},
    {2, kData, "Core Description...", M4},
    {6029, kData, "Sample Description...", M4},
    {10210, kData, "Sample / Core Description Transfer...", M4, kMain, 16, "Sample Transfer"},

    // Reports: the record dialogs of the open log's well, then the printed reports
    {6036, kReports, "Formation...", M4},
    {0, kReports, nullptr, M4},
    {6037, kReports, "Directional Survey...", M4},
    {10292, nullptr, nullptr, 0, kMain, 17, "Calculate TVD"},
    {10446, kReports, "Survey Prognosis", M4},
    {0, kReports, nullptr, M4},
    {6040, kReports, "Core...", M4},
    {10346, kReports, "Core Plugs...", M4},
    {10344, kReports, "Sidewall Cores...", M4},
    {0, kReports, nullptr, M4},
    {6041, kReports, "Test...", M4},
    {10419, kReports, "MDT...", M4},
    {6044, kReports, "Wireline Logging...", M4},
    {0, kReports, nullptr, M4},
    {6038, kReports, "Bit Record...", M4},
    {6042, kReports, "Casing String...", M4},
    {6043, kReports, "Abandonment Plug...", M4},
    {10214, kReports, "Mud Type...", M4},
    {10213, kReports, "Work Schedule...", M4},
    {6045, kReports, "Morning Report...", M4},
    {0, kReports, nullptr, M4},
    {10012, kReports, "Print Morning Report...", M4, kMain, 9, "Print AM Report"},
    {10013, kReports, "Print Well End Report...", M4, kMain, 10, "Print Well End Report"},
    {10433, kReports, "Print Reports to Word\u00ae", M4, kMain, 29, "Print Reports to Word\u00ae"},

    // Options
    {6031, kOptions, "System Options...", M4},
    {0, kOptions, nullptr, M4},
    {6032, kOptions, "Log Configuration Builder...", M4, kMain, 11, "Log Configuration"},
    {10204, kOptions, "Shift Data...", M4},
    {10291, kOptions, "Master Survey Group...", M4},
    {10352, kOptions, "Sidetrack", M4},
    {10417, kOptions, "Generic Group &Sorting", M4},
    {10208, kOptions, "Lithology Integrity Check...", M4},
    {6030, kOptions, "Geology Dictionary...", M4},
    {0, kOptions, nullptr, M4},
    {10447, kOptions, "Survey Viewer", M4, kMain, 30, "Survey Viewer"},
    {10448, kOptions, "Core Photo Profile Tool", M4, kMain, 31, "Core Photo Profile Tool"},
    {0, kOptions, nullptr, M4},
    {10245, kOptions, "Use Default Printer Settings", B},

    // Window: the open logs follow these
    {57650, kWindow, "&Cascade", M4},
    {57651, kWindow, "&Tile", M4},

    // Help
    {57666, kHelp, "&Index", B},
    {57668, kHelp, "&Using Help", B},
    {57669, kHelp, "Mouse Pointer Help", B, kMain, 24, "Mouse Pointer Help"},
    {0, kHelp, nullptr, B},
    {57664, kHelp, "&About Korvelan...", B, kMain, 23, "Help"},

    // The rich-text font bar: the active rich-text layer takes these
    {32801, nullptr, nullptr, 0, kRtf, 1, "Fonts"},
    {32792, nullptr, nullptr, 0, kRtf, 3, "Bold"},
    {32793, nullptr, nullptr, 0, kRtf, 4, "Italic"},
    {32794, nullptr, nullptr, 0, kRtf, 5, "Underline"},
    {32795, nullptr, nullptr, 0, kRtf, 6, "Strike"},
    {32798, nullptr, nullptr, 0, kRtf, 8, "Left"},
    {32799, nullptr, nullptr, 0, kRtf, 9, "Center"},
    {32800, nullptr, nullptr, 0, kRtf, 10, "Right"},
    {32797, nullptr, nullptr, 0, kRtf, 12, "Bullets"},
    {32803, nullptr, nullptr, 0, kRtf, 13, "Tab Left"},
    {32802, nullptr, nullptr, 0, kRtf, 14, "Tab Right"},
    {32796, nullptr, nullptr, 0, kRtf, 16, "Font Color"},
    {32804, nullptr, nullptr, 0, kRtf, 17, "Back Color"},

    // Buttons among the lists of the selection bar and the line bar: short
    // names, so that the lists stay in sight; their tips say more
    {10000, nullptr, nullptr, 0, 0, 0, "Edit Layer Data", E::SelectionBar},
    {45001, nullptr, nullptr, 0, 0, 0, "Align Box Left", E::LineBar},
    {45002, nullptr, nullptr, 0, 0, 0, "Align Box Center", E::LineBar},
    {45003, nullptr, nullptr, 0, 0, 0, "Align Box Right", E::LineBar},
    {45006, nullptr, nullptr, 0, 0, 0, "Show Text", E::LineBar},
    {45007, nullptr, nullptr, 0, 0, 0, "Show Line", E::LineBar},
    {45008, nullptr, nullptr, 0, 0, 0, "Show Box", E::LineBar},
    {45010, nullptr, nullptr, 0, 0, 0, "Heading Arrow", E::LineBar},
    {45011, nullptr, nullptr, 0, 0, 0, "Tail Arrow", E::LineBar},
    {45013, nullptr, nullptr, 0, 0, 0, "Heading End", E::LineBar},
    {45012, nullptr, nullptr, 0, 0, 0, "Tail End", E::LineBar},

    // Buttons of dialogs
    {10853, nullptr, nullptr, 0, 0, 0, "Visit us on the Web", E::DialogButton, "the About box"},
    {1026, nullptr, nullptr, 0, 0, 0, "Enter", E::DialogButton, "the curve editor"},
    {5014, nullptr, nullptr, 0, 0, 0, "Del", E::DialogButton, "the curve editor and the curve bar"},
    {5031, nullptr, nullptr, 0, 0, 0, "Shift", E::DialogButton, "the curve editor"},
    {5032, nullptr, nullptr, 0, 0, 0, "Curve Scales", E::DialogButton, "the curve editor"},
    {5027, nullptr, nullptr, 0, 0, 0, "Display digits", E::DialogButton, "the curve bar"},
    {1269, nullptr, nullptr, 0, 0, 0, "Display curve", E::DialogButton, "the curve bar"},
    {1270, nullptr, nullptr, 0, 0, 0, "Redraw", E::DialogButton, "the curve bar"},
    {10395, nullptr, nullptr, 0, 0, 0, "Auto Next", E::DialogButton, "the curve digitising tool"},

    // Offered nowhere
    {6028, nullptr, nullptr, 0, 0, 0, nullptr, E::Nowhere,
     "the selection bar's own ID: View > Selection Bar shows and hides the bar"},
    {10431, nullptr, nullptr, 0, 0, 0, "Track Resize Mode", E::Nowhere,
     "the log does nothing with it: the tracks are resized in the log configuration"},
    {10331, nullptr, nullptr, 0, 0, 0, nullptr, E::Nowhere, "a printing test that does nothing"},
};

// Levels of a menu path.
QStringList PathLevels(const char* path) {
    // "&File>&Import>Surveys" gives the three levels "&File", "&Import" and "Surveys". The
    // ampersands stay in, because the levels become the menu titles as they are.
    return QString::fromUtf8(path).split(QLatin1Char('>'));
}

// A menu under construction: items (ID 0 with the title of a child marks
// where that child goes) and its children.
struct MenuNode {
    // Identifies the node among its siblings, and links it to its marker in the parent's items.
    // The root's title stays empty and is not shown.
    QString title;
    std::vector<kv::CommandItem> items;
    // A node added to this vector may move the others, so a reference to a child holds only until
    // its parent gets another child.
    std::vector<MenuNode> children;

    // Finds the submenu with this title or creates it at the current end of the items. The first
    // row that names a submenu therefore fixes its place, and later rows join it even when other
    // items have come between.
    MenuNode& child(const QString& name) {
        for (MenuNode& c : children)
            if (c.title == name)
                return c;
        // The marker and the node are added together and carry the same title. Without the marker
        // the submenu would have no position among the items; without the node the marker would
        // count as a separator.
        items.push_back(kv::CommandItem(0, name));
        children.push_back(MenuNode{name, {}, {}});
        return children.back();
    }
    // Tells the two uses of ID 0 apart: a marker has the title of one of the children, while a
    // separator matches none of them.
    bool isChildPlace(const kv::CommandItem& item) const {
        return item.id == 0 && std::any_of(children.begin(), children.end(),
                                           [&](const MenuNode& c) { return c.title == item.text; });
    }
    // No separator leads, trails or doubles: rows of the other menu leave gaps.
    kv::MenuSpec spec() const {
        // Builds the cleaned item list in a copy and leaves the node unchanged. For example, the
        // items A, separator, separator, B, separator come out as A, separator, B.
        std::vector<kv::CommandItem> out;
        for (const kv::CommandItem& item : items) {
            const bool separator = item.id == 0 && !isChildPlace(item);
            // Drops a separator at the start or straight after another one. The second
            // isChildPlace test is needed because a submenu marker also has ID 0: a separator that
            // follows a submenu, such as the one between Access Registration and Backup, has to
            // stay.
            if (separator && (out.empty() || (out.back().id == 0 && !isChildPlace(out.back()))))
                continue;
            out.push_back(item);
        }
        // Whether a separator is the last item is known only after the loop, so the end is trimmed
        // here. A submenu marker at the end is kept.
        while (!out.empty() && out.back().id == 0 && !isChildPlace(out.back()))
            out.pop_back();
        std::vector<kv::MenuSpec> popups;
        // Converts the submenus by recursion, so the separator rules hold at each depth. The
        // popups come in the same order as their markers, since child() adds both at once.
        for (const MenuNode& c : children)
            popups.push_back(c.spec());
        kv::MenuSpec result(title, out, popups);
        // Set just for the Window menu, below whose fixed items the open logs are listed. The
        // table has Window rows for menu 4 only, so menu 2 gets no such menu.
        result.windowList = title == QLatin1String(kWindow);
        return result;
    }
};

// Reduces a menu text to a plain name: "&Print Log...\tCtrl+P" becomes "Print Log...". The dots
// stay, and each ampersand is removed, wherever it stands.
QString PlainText(const char* text) {
    // The table's texts must be UTF-8, since some hold characters outside ASCII, such as the
    // degree sign in "TVD Cut Off @ 90°".
    QString s = QString::fromUtf8(text);
    if (const int tab = s.indexOf(QLatin1Char('\t')); tab >= 0)
        s.truncate(tab);
    return s.remove(QLatin1Char('&'));
}

} // namespace

// The span refers to the table itself, which lives as long as the program, so callers may keep it
// or pointers to its rows.
std::span<const CommandRow> CommandTable() {
    return kTable;
}

// Searches the rows from the top, including those that are on a bar or in a dialog only. ID 0 is
// refused, as it would otherwise find the first separator. The returned pointer stays valid for
// the whole run.
const CommandRow* FindCommand(int id) {
    for (const CommandRow& row : kTable)
        if (row.id == id && id != 0)
            return &row;
    return nullptr;
}

// Rebuilds the whole tree for one of the two menus. Menus without a row for the chosen mask do not
// appear at all: menu 2 consists of File, View, Options and Help, while Edit, Data, Reports and
// Window come only with menu 4.
std::vector<kv::MenuSpec> BuildMenus(int menuId) {
    // Any number other than 2 selects menu 4. The masks are bits: a row marked kMenu4 (2) tested
    // against kMenu2 (1) gives 0 and is skipped, while kBothMenus (3) passes either test.
    const unsigned bit = menuId == 2 ? kMenu2 : kMenu4;
    MenuNode root;
    for (const CommandRow& row : kTable) {
        if (!row.menu || !(row.menus & bit))
            continue;
        // Walks down from the root for each row, creating missing levels on the way. Keeping a
        // bare pointer is sound because each step adds only below the current node, which does not
        // move it, and the walk starts again at the root for the next row.
        MenuNode* node = &root;
        for (const QString& level : PathLevels(row.menu))
            node = &node->child(level);
        // Separators have no text in the table, so they are made from the ID alone. A command's
        // text keeps its ampersand and the accelerator after the tab, unlike the names from
        // PlainText.
        node->items.push_back(row.id ? kv::CommandItem(row.id, QString::fromUtf8(row.text)) : kv::CommandItem(0));
    }
    std::vector<kv::MenuSpec> menus;
    // Only the root's children are converted. The markers that child() left in the root's own
    // items are not used, as the top menus simply follow the order of their first rows.
    for (const MenuNode& top : root.children)
        menus.push_back(top.spec());
    return menus;
}

// Expects the ID of a real bar: 0 stands for "on no bar" and would collect the commands that have
// no bar button. A bar ID that no row uses gives an empty list.
std::vector<kv::CommandItem> ToolBarButtons(int barId) {
    std::vector<const CommandRow*> rows;
    for (const CommandRow& row : kTable)
        if (row.bar == barId && row.id)
            rows.push_back(&row);
    // The table is in menu order, which differs from the bar's: Mouse Pointer Help (slot 24)
    // stands before About (slot 23). Rows with equal slots would keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const CommandRow* a, const CommandRow* b) { return a->slot < b->slot; });
    std::vector<kv::CommandItem> buttons;
    int last = 0;
    for (const CommandRow* row : rows) {
        // A skipped slot number becomes one separator, however wide the gap. On the font bar,
        // slots 1, 3, 4 give Fonts, separator, Bold, Italic. A gap before the first button adds
        // nothing, so a bar never starts with a separator. Renumbering a slot can thus add or
        // remove a separator.
        if (!buttons.empty() && row->slot > last + 1)
            buttons.push_back(kv::CommandItem(0));
        last = row->slot;
        const QString name = QString::fromUtf8(row->label);
        // The label is passed twice, as the button's name and as its tip. A row put on a bar
        // therefore needs a label, or its button has neither.
        buttons.push_back(kv::CommandItem(row->id, name, {}, {}, name));
    }
    return buttons;
}

// The label wins over the menu text, so 57600 is "New Log" rather than "New", while 57602, which
// has no label, gives "Close".
QString CommandName(int id) {
    const CommandRow* row = FindCommand(id);
    if (!row)
        return {};
    if (row->label)
        return QString::fromUtf8(row->label);
    // A known command can still have an empty name: 10331 has neither label nor text. An empty
    // result therefore does not prove that the ID is missing from the table.
    return row->text ? PlainText(row->text) : QString();
}

} // namespace kv::commands
