/*
 * Lets the user set up a log print and turns the choices into a CLogPrintOptions. SetDocument
 * supplies the well's units, depths and page layout; onInitDialog then fills the lists, loads the
 * stored settings into members and shows them. After that, values pass between members and
 * controls through doDataExchange, while onCommand keeps dependent controls in step. OK exchanges,
 * validates, confirms the width, builds the options and saves, in that order, and a failure at a
 * step before the save leaves the window open. List boxes and their backing lists share indexes,
 * so they must be filled together and before a selection is restored.
 */
#include "print/log_print_dlg.h"

#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "common/units.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "print/pane_print.h"
#include "print/print_templates.h"

#include <QDir>
#include <cmath>
#include <QFontMetrics>
#include <QRegularExpression>

#include <cmath>

namespace {
// The one profile section that both LoadSettings and SaveSettings use. A key renamed in one of
// them must be renamed in the other, or the stored value is lost.
const QString kSection = QStringLiteral("Quillane Print Settings");
// The order is that of m_bViews, of the views array in doDataExchange and of the flags set in
// Build: index 3, for instance, is "m_bEndView" here, the Cross Section box there and m_bEndView
// in the options.
const char* const kViewKeys[5] = {"m_bTopDownView", "m_bPerspectiveView", "m_bAzimuthView", "m_bEndView",
                                  "m_bMultiView"};



// Lays out the window as data. Controls that code addresses carry an id from the dialog class;
// captions and frames have -1. Each entry gives x, y, width and height, all within the 464 by 278
// given at the end.
kv::DialogTemplate PrintLogTemplate() {
    using D = CExtLogPrintDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    std::vector<kv::ControlEntry> c;
    // The text sits 2 below the y given, so a caller passes the same y as the field beside it and
    // the two look level: "Paper:" at 14 is placed at 16.
    auto label = [&](const char* text, int x, int y, int w = 60) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(text), x, y + 2, w, 10});
    };
    auto check = [&](int id, const char* text, int x, int y, int w = 110, unsigned style = 0) {
        c.push_back({id, Ctl::CheckBox, QString::fromLatin1(text), x, y, w, 10, style});
    };
    // Title page.
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Title Page"), 4, 4, 230, 150});
    label("Paper:", 8, 14, 30);
    c.push_back({D::IdPaper, Ctl::ComboBox, {}, 40, 14, 120, 80, cs::DropList});
    check(D::IdTitlePage, "Strip Log Title Page", 8, 30);
    check(D::IdCoreTitle, "Core Log Title Page", 120, 30);
    check(D::IdCoreTitle2, "Core Log Title Page Alt", 8, 42);
    check(D::IdBoreHoleTitle, "Bore Hole Log Title Page", 120, 42);
    check(D::IdAerUwi, "AER UWI Format", 8, 54);
    // Hidden, but still part of the template because doDataExchange exchanges its state with
    // m_bCustomTitle.
    check(D::IdCustomTitle, "Custom Title Page", 120, 54, 110, cs::Hidden);
    check(D::IdLogo, "Logo", 8, 68, 40);
    c.push_back({D::IdLogoFile, Ctl::ComboBox, {}, 50, 66, 120, 80, cs::DropList});
    label("Remarks:", 8, 82, 40);
    c.push_back({D::IdComment1, Ctl::Edit, {}, 50, 82, 180, 12});
    c.push_back({D::IdComment2, Ctl::Edit, {}, 50, 96, 180, 12});
    check(D::IdLocationMap, "Location Map", 8, 112, 66);
    c.push_back({D::IdLocationMapFile, Ctl::Edit, {}, 76, 110, 134, 12, cs::ReadOnly});
    c.push_back({D::IdLocationMapBrowse, Ctl::PushButton, QStringLiteral("..."), 212, 110, 18, 12});
    check(D::IdPlanView, "Plan View", 8, 128, 66);
    check(D::IdUserView, "User Defined", 76, 128, 72);
    check(D::IdAzimuthView, "Azimuth View", 150, 128, 76);
    check(D::IdCrossSection, "Cross Section", 8, 140, 66);
    check(D::IdMultiView, "Multi Views", 76, 140, 72);
    // Legend.
    check(D::IdLegend, "Legend", 8, 160, 50);
    check(D::IdDynamicLegend, "Use Dynamic Legend", 64, 160);
    // Log.
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Log"), 240, 4, 220, 150});
    c.push_back({D::IdLogScaleLabel, Ctl::Static, QStringLiteral("Scale 1:"), 244, 16, 30, 10});
    c.push_back({D::IdLogScale, Ctl::ComboBox, {}, 276, 14, 60, 80});
    check(D::IdLogHeader, "Header", 344, 14, 50);
    check(D::IdLogFooter, "Footer", 400, 14, 50);
    check(D::IdCoreAccessories, "Core Accessories", 244, 30, 80);
    c.push_back({D::IdSection, Ctl::ListBox, {}, 244, 44, 212, 50});
    label("From", 244, 98, 20);
    c.push_back({D::IdFrom, Ctl::Edit, {}, 266, 98, 60, 12});
    label("To", 332, 98, 14);
    c.push_back({D::IdTo, Ctl::Edit, {}, 348, 98, 60, 12});
    label("Interval per Page", 244, 114, 70);
    // Read-only because the text is worked out by ShowIntervalPerPage and is not read back by the
    // exchange.
    c.push_back({D::IdIntervalPerPage, Ctl::Edit, {}, 316, 114, 140, 12, cs::ReadOnly});
    c.push_back({D::IdLogWidth, Ctl::Static, {}, 244, 130, 120, 10});
    // Cores.
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Cores"), 240, 158, 220, 96});
    c.push_back({D::IdCoreScaleLabel, Ctl::Static, QStringLiteral("Scale 1:"), 244, 170, 30, 10});
    c.push_back({D::IdCoreScale, Ctl::ComboBox, {}, 276, 168, 60, 80});
    check(D::IdCoreHeader, "Header", 344, 168, 50);
    check(D::IdCoreFooter, "Footer", 400, 168, 50);
    // Several cores can be chosen. A row's position is also its index into m_coreIds, so the rows
    // must stay in the order in which the cores were read.
    c.push_back({D::IdCores, Ctl::ListBox, {}, 244, 184, 212, 66, cs::MultiSel});
    // Pages and method.
    check(D::IdFormationTops, "Formation Tops", 8, 176, 80);
    check(D::IdBlankFirst, "Blank First Page", 8, 188, 80);
    check(D::IdOverlap, "Page Overlap", 8, 200, 80);
    label("Page Margin", 100, 176, 44);
    c.push_back({D::IdMargin, Ctl::Edit, {}, 146, 176, 40, 12});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Print Method"), 4, 214, 110, 40});
    // The Group style opens a run of radio buttons, and the exchange is handed the id of this
    // first one. The number kept for the run is held within 0 to 2 when settings are loaded.
    c.push_back({D::IdMethodDefault, Ctl::RadioButton, QStringLiteral("Default"), 8, 224, 50, 10, cs::Group});
    c.push_back({D::IdMethodPixel, Ctl::RadioButton, QStringLiteral("Pixel Matching"), 8, 236, 60, 10,
                 cs::Hidden | cs::Disabled});
    c.push_back({D::IdMethodMeta, Ctl::RadioButton, QStringLiteral("Meta File"), 60, 224, 50, 10});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Color"), 120, 214, 114, 40});
    c.push_back({D::IdColorAuto, Ctl::RadioButton, QStringLiteral("Auto"), 124, 224, 32, 10, cs::Group});
    c.push_back({D::IdColorColor, Ctl::RadioButton, QStringLiteral("Color"), 157, 224, 37, 10});
    c.push_back({D::IdColorMono, Ctl::RadioButton, QStringLiteral("Mono"), 195, 224, 37, 10});
    label("Printer:", 4, 262, 30);
    c.push_back({D::IdPrinterName, Ctl::Static, {}, 36, 262, 150, 10});
    label("Quality", 190, 262, 30);
    c.push_back({D::IdQuality, Ctl::ComboBox, {}, 222, 260, 60, 60, cs::DropList});
    c.push_back({D::IdPrinterSetup, Ctl::PushButton, QStringLiteral("Printer &Setup..."), 290, 258, 60, 14});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("Print"), 356, 258, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 410, 258, 50, 14});
    return {D::IDD, QStringLiteral("Print Log"), 464, 278, c};
}

} // namespace

// No printer is known yet, so the paper list starts as the one offered without a printer;
// onInitDialog replaces it through FillPapers.
CExtLogPrintDlg::CExtLogPrintDlg(QWidget* parent)
    : kv::Dialog(PrintLogTemplate(), parent), m_papers(kv::print::PapersOffered(std::nullopt)) {}

CExtLogPrintDlg::~CExtLogPrintDlg() = default;

// Call this before the window opens, since onInitDialog reads cores and sections with the
// database, well and depth function set here. Two stored functions keep the document's pointer, so
// the document must outlive their use. A null document leaves the dialog as it was.
void CExtLogPrintDlg::SetDocument(CKelvaneDoc* doc) {
    if (!doc)
        return;
    m_pDatabase = doc->GetDatabase();
    m_strUwi = doc->GetPrimaryUwi();
    m_strUnits = doc->m_units.isEmpty() ? QStringLiteral("M") : doc->m_units;
    m_bVertical = doc->IsVerticalLog();
    m_nDepthMode = doc->GetDepthMode();
    // A local copy for the function below to capture by value, so that it does not depend on this
    // dialog's member.
    const QString uwi = m_strUwi;
    m_toView = [doc, uwi](double md) { return doc->MdToViewDepth(uwi, md, 0); };
    // A value of 0 or less counts as no scale of its own, and LoadSettings then turns to the
    // stored one.
    m_nDocScale = doc->m_logScale;
    // Hands over the print's own page layout as a function, so that ShowIntervalPerPage can ask
    // for page spans without knowing the document.
    m_fnLogPageSpans = [doc](const CLogPrintOptions& o, double inches, int dpi) {
        return LogPageSpans(*doc, o, inches, dpi);
    };
}

// The order matters: papers, cores and sections are read first, because LoadSettings checks stored
// choices against them and the exchange selects by position in the filled lists. The figures that
// depend on the controls are shown after the exchange.
bool CExtLogPrintDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    if (m_strUnits.isEmpty())
        m_strUnits = QStringLiteral("M");
    // Every paper the printer takes, its own paper chosen.
    m_strPaper = kv::print::PaperFromPrinter(m_printer);
    // Runs after the paper is taken from the printer and before LoadSettings, which accepts a
    // stored paper if this list contains it.
    FillPapers();
    const kv::print::CoreLines cores = kv::print::ReadCoreLines(m_pDatabase, m_strUwi, m_toView);
    m_coreLines = cores.lines;
    m_coreIds = cores.ids;
    for (const QString& line : m_coreLines)
        addString(IdCores, line);
    if (m_strHomeDir.isEmpty())
        m_strHomeDir = kv::print::HomeDirectory();
    m_logoFiles = kv::print::LogoFiles(m_strHomeDir);
    for (const QString& f : m_logoFiles)
        addString(IdLogoFile, f);
    // The depths must be in place before SectionLines is called, since the line texts are made
    // from them.
    const kv::print::SectionDepths s = kv::print::ReadSections(m_pDatabase, m_strUwi, m_bVertical, m_toView);
    m_dTodayTop = s.todayTop, m_dTodayBase = s.todayBase, m_dWellTop = s.wellTop, m_dWellBase = s.wellBase;
    m_dLithTop = s.lithTop, m_dLithBase = s.lithBase;
    for (const QString& line : SectionLines())
        addString(IdSection, line);
    for (const QString& scale : ScaleList(m_bMetricStyle)) {
        addString(IdCoreScale, scale);
        addString(IdLogScale, scale);
    }
    // Inch scales are no ratio: the boxes say what their numbers are.
    if (!RatioScales())
        for (int id : {int(IdLogScaleLabel), int(IdCoreScaleLabel)}) {
            setItemText(id, QStringLiteral("Inches:"));
            if (QWidget* w = item(id))
                w->setToolTip(QStringLiteral("Inches per 100 ft"));
        }
    if (!m_strPrintQuality.isEmpty())
        addString(IdQuality, m_strPrintQuality);
    setCurSel(IdQuality, 0);
    // Needs the paper list, the section depths and the core ids from above. It changes members
    // only; the exchange below puts them on the screen.
    LoadSettings();
    // While this is set, onCommand leaves notifications to the base class. Without it, filling the
    // From and To boxes could be taken for typing and move the section to "User-defined Interval".
    m_bLoading = true;
    updateData(false);
    NormaliseScaleCombo(IdLogScale);
    NormaliseScaleCombo(IdCoreScale);
    m_bLoading = false;
    // Reads the scale, paper and title boxes themselves, so it has to follow the exchange and the
    // normalised scales.
    ShowIntervalPerPage();
    ShowPrinterName();
    setItemText(IdLogWidth, QStringLiteral("Log Width: ") + QString::asprintf("%.2f", m_dLogWidth) + QStringLiteral(" \""));
    setWindowTitle(kv::print::ViewModeCaption(m_nDepthMode));
    // Core pages belong to vertical logs: the members are cleared, the boxes unticked to match,
    // and the controls disabled so they cannot be set again.
    if (!m_bVertical) {
        OnHorizontalLog();
        setCheck(IdCoreTitle, 0);
        setCheck(IdCoreTitle2, 0);
        for (int id : {int(IdCoreTitle), int(IdCoreTitle2), int(IdCoreScale), int(IdCoreHeader), int(IdCoreFooter),
                       int(IdCores)})
            enableItem(id, false);
    }
    // Taken last, so that values put in by loading and normalising do not count as the user's
    // changes when onCancel compares.
    m_setupAsOpened = ShownSetup();
    return true;
}

// The same function gives the state at opening and at Cancel, so two lists that compare equal mean
// nothing was changed.
QStringList CExtLogPrintDlg::ShownSetup() const {
    return kv::print::ShownSetup(*this);
}

// Serves both directions: when loading, members go to the controls, otherwise the controls are
// read into members. List selections need their own branch because members hold texts or row
// numbers; the calls after it work either way.
void CExtLogPrintDlg::doDataExchange(kv::DataExchange& dx) {
    // The check exchange works on an int, so the bool passes through one and comes back as true
    // for any value but 0.
    auto box = [&](int id, bool& value) {
        int v = value ? 1 : 0;
        dx.check(id, v);
        value = v != 0;
    };
    if (dx.loading()) {
        setCurSel(IdPaper, m_papers.indexOf(m_strPaper));
        setCurSel(IdLogoFile, m_logoFiles.indexOf(m_strLogoFile));
        // Found by the whole line, depths included, so m_strPrintSection must hold a line exactly
        // as SectionLines makes it; otherwise the index is -1.
        setCurSel(IdSection, SectionLines().indexOf(m_strPrintSection));
        for (int i = 0; i < count(IdCores); ++i)
            setSel(IdCores, i, m_selectedCores.contains(i));
    } else {
        // With no row chosen the former paper is kept, so a paper that is missing from the list is
        // not wiped by reading the controls.
        const int paper = curSel(IdPaper);
        if (paper >= 0 && paper < m_papers.size())
            m_strPaper = m_papers[paper];
        // Unlike the paper, no selection here means no logo, and the name is emptied.
        const int logo = curSel(IdLogoFile);
        m_strLogoFile = logo >= 0 ? stringAt(IdLogoFile, logo) : QString();
        const int section = curSel(IdSection);
        if (section >= 0)
            m_strPrintSection = stringAt(IdSection, section);
        m_selectedCores.clear();
        for (int i : selectedIndexes(IdCores))
            m_selectedCores << i;
    }
    box(IdTitlePage, m_bTitlePage);
    box(IdCoreTitle, m_bCoreTitle);
    box(IdCoreTitle2, m_bCoreTitle2);
    box(IdBoreHoleTitle, m_bBoreHoleTitle);
    box(IdAerUwi, m_bAerUwi);
    dx.check(IdCustomTitle, m_bCustomTitle);
    box(IdLogo, m_bLogo);
    dx.text(IdComment1, m_strComment1);
    dx.text(IdComment2, m_strComment2);
    box(IdLocationMap, m_bLocationMap);
    dx.text(IdLocationMapFile, m_strLocationMapFile);
    // Position v in this array is the index into m_bViews, so the order must stay that of
    // kViewKeys.
    const int views[5] = {IdPlanView, IdUserView, IdAzimuthView, IdCrossSection, IdMultiView};
    for (int v = 0; v < 5; ++v)
        box(views[v], m_bViews[size_t(v)]);
    box(IdLegend, m_bLegend);
    box(IdDynamicLegend, m_bDynamicLegend);
    dx.comboText(IdLogScale, m_strLogScale);
    box(IdLogHeader, m_bLogHeader);
    box(IdLogFooter, m_bLogFooter);
    box(IdCoreAccessories, m_bCoreAccessories);
    dx.text(IdFrom, m_dIntervalFrom);
    dx.text(IdTo, m_dIntervalTo);
    dx.comboText(IdCoreScale, m_strCoreScale);
    box(IdCoreHeader, m_bCoreHeader);
    box(IdCoreFooter, m_bCoreFooter);
    box(IdFormationTops, m_bFormationTops);
    box(IdBlankFirst, m_bBlankFirstPage);
    box(IdOverlap, m_bPageOverlap);
    dx.text(IdMargin, m_dPageMargin);
    // The margin is in inches and is limited to 0 through 1. A value outside makes the exchange
    // fail, which onOK and onCancel see as false from updateData.
    dx.minMax(m_dPageMargin, 0.0, 1.0);
    dx.radio(IdMethodDefault, m_nPrintMethod);
    dx.radio(IdColorAuto, m_nColorOption);
}

// Brings the box's text into the normal form, selects the matching row, adding one for a scale not
// yet listed, and stores the text in the member. Typing "350" in a list without it adds "350 " as
// a row of its own.
void CExtLogPrintDlg::NormaliseScaleCombo(int id) {
    const QString text = NormaliseScale(itemText(id));
    // NormaliseScale puts a space after the text, so its result is not empty even for an empty
    // box; the trim is what detects that case.
    if (text.trimmed().isEmpty())
        return;
    int found = -1;
    for (int i = 0; i < count(id) && found < 0; ++i)
        if (stringAt(id, i).compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    // The index returned by the addition is the row selected below, so a typed scale stays chosen.
    if (found < 0)
        found = addString(id, text);
    setCurSel(id, found);
    (id == IdLogScale ? m_strLogScale : m_strCoreScale) = text;
}

// Works from the controls, not the members, because it also runs while a scale is being typed,
// before an exchange has taken place. It first makes a plain estimate from the page's extent, then
// prefers the spans of the real page layout where these are available.
void CExtLogPrintDlg::ShowIntervalPerPage() {
    // A blank, unreadable or half-typed scale that gives no positive ratio clears the figure
    // instead of leaving the one for the previous scale.
    const int ratio = ScaleRatio(itemText(IdLogScale), m_bMetricStyle);
    if (itemText(IdLogScale).trimmed().isEmpty() || ratio <= 0) {
        setItemText(IdIntervalPerPage, QString());
        return;
    }
    // In the log's own unit, whichever style its scales are written in, as
    // the print lays its pages: the page's extent over the pixels per unit.
    const double inches = PageExtentInches();
    // This is the unit of the depths, not the style of the scales: a log in feet shown with metric
    // style scales still gets its figure in ft.
    const bool metric = m_strUnits == u"M";
    // A calibration of 1.0 makes one pixel equal one inch, so the result is inches of paper for
    // one unit of depth. At 0.05 inch a foot, an extent of 10 inches holds 10 / 0.05 = 200 ft.
    const double perInch = ComputePixelsPerUnit(ScreenCalibration{1.0, 1.0}, m_bVertical, ratio, metric);
    // Written as "not greater than 0" so that a NaN ends here too, and a division by zero cannot
    // follow.
    if (!(inches > 0) || !(perInch > 0)) {
        setItemText(IdIntervalPerPage, QString());
        return;
    }
    // Until the layout says otherwise, the first page is taken to hold as much as the later ones.
    double first = inches / perInch, later = first;
    if (m_fnLogPageSpans) {
        // The page layout of the print itself: the header and a title block
        // shorten the first page.
        CLogPrintOptions o;
        // These options are filled from the boxes as they stand, since ticking Header or Page
        // Overlap refreshes this figure without an exchange into the members.
        o.m_nLogScale = ratio;
        o.m_bLogHeader = checkState(IdLogHeader) != 0;
        o.m_bPageOverlap = checkState(IdOverlap) != 0;
        o.m_bCoreTitlePage = checkState(IdCoreTitle) != 0;
        o.m_bAltCoreTitlePage = checkState(IdCoreTitle2) != 0;
        o.m_bBoreHoleTitlePage = checkState(IdBoreHoleTitle) != 0;
        // An empty or non-numeric quality converts to 0, and 300 dots per inch is used in its
        // place.
        const int quality = itemText(IdQuality).trimmed().toInt();
        const auto [a, b] = m_fnLogPageSpans(o, inches, quality > 0 ? quality : 300);
        // The layout's answer is used when both spans are positive; otherwise the plain estimate
        // stands for both pages.
        if (a > 0 && b > 0)
            first = a, later = b;
    }
    // Rounded down: the figure never promises more than a page holds.
    const auto down = [](double v) { return std::floor(v * 100.0 + 1e-6) / 100.0; };
    const char* unit = metric ? "m" : "ft";
    // The small term in the rounding guards against binary fractions: 0.29 * 100 comes to
    // 28.999999999999996, which would floor to 0.28 without it. Both spans are rounded before they
    // are compared, so two that show the same hundredths appear as one figure.
    first = down(first);
    later = down(later);
    setItemText(IdIntervalPerPage, first == later
                                       ? QString::asprintf("%.2f %s", later, unit)
                                       : QString::asprintf("%.2f %s on page 1, then %.2f %s", first,
                                                           unit, later, unit));
}

// Keeps the last result under a key of paper, orientation, printer, port and quality, because the
// figure is refreshed at each change to the scale text. The extent is measured again when a part
// of the key differs.
double CExtLogPrintDlg::PageExtentInches() {
    const int paper = curSel(IdPaper);
    // The paper shown in the box comes first, as the member may lag behind it until the next
    // exchange; the member serves when no row is chosen.
    const QString text = paper >= 0 && paper < m_papers.size() ? m_papers[paper] : m_strPaper;
    QString key = text + u'|' + QString::number(m_bVertical);
    if (m_printer)
        key += u'|' + m_printer->device + u'|' + m_printer->port + u'|' + QString::number(m_printer->printQuality);
    if (key != m_extentKey) {
        m_extentKey = key;
        m_dExtentInches = kv::print::PrintableExtentInches(m_printer, text, m_bVertical);
    }
    return m_dExtentInches;
}

void CExtLogPrintDlg::EnableControls() {}

// Returns true for what it has dealt with and passes the rest to the base class. Edits, focus
// changes and selections are handled first, so the switch sees clicks only.
bool CExtLogPrintDlg::onCommand(int id, kv::Notify code) {
    if (m_bLoading)
        return kv::Dialog::onCommand(id, code);
    // A depth typed by hand no longer belongs to a named section, so the list moves to the user's
    // own interval. Only the selection changes here; m_strPrintSection follows at the next
    // exchange.
    if (code == kv::Notify::EditChange && (id == IdFrom || id == IdTo)) {
        setCurSel(IdSection, SectionLines().indexOf(QStringLiteral("User-defined Interval")));
        return true;
    }
    // The text is rewritten only when the focus leaves the box. Doing it at each keystroke would
    // alter the scale under the user's hands.
    if (code == kv::Notify::KillFocus && (id == IdLogScale || id == IdCoreScale)) {
        NormaliseScaleCombo(id);
        if (id == IdLogScale)
            ShowIntervalPerPage();
        return true;
    }
    if (code == kv::Notify::EditChange && id == IdLogScale) {
        ShowIntervalPerPage(); // as the scale is typed
        return true;
    }
    if (code == kv::Notify::SelChange && (id == IdLogScale || id == IdPaper)) {
        ShowIntervalPerPage();
        return true;
    }
    // The exchange first saves what is on the screen, so the second one, which shows the section's
    // depths, does not put older values back in the other fields.
    if (code == kv::Notify::SelChange && id == IdSection) {
        updateData(true);
        const int sel = curSel(IdSection);
        const QString line = sel >= 0 ? stringAt(IdSection, sel) : QString();
        if (line.contains(u"Lithology Section") || line.contains(u"Today Section") || line.contains(u"Well Section")) {
            PickSection(line);
            // Writing the new depths must not look like typing in From or To, which would turn the
            // section just picked into "User-defined Interval".
            m_bLoading = true;
            updateData(false);
            m_bLoading = false;
        }
        setFocusTo(IdFrom);
        return true;
    }
    if (code != kv::Notify::Clicked)
        return kv::Dialog::onCommand(id, code);
    switch (id) {
    case IdTitlePage:
    case IdCoreTitle:
    case IdCoreTitle2:
    case IdBoreHoleTitle: {
        // The four title pages exclude one another. The boxes are read, CheckTitle leaves just the
        // one ticked, and the result is shown again; unticking a box skips CheckTitle and may
        // leave none. The interval figure follows, as a title block can shorten the first page.
        updateData(true);
        const int which = id == IdTitlePage ? 0 : id == IdCoreTitle ? 1 : id == IdCoreTitle2 ? 2 : 3;
        if (checkState(id))
            CheckTitle(which);
        updateData(false);
        ShowIntervalPerPage();
        return true;
    }
    case IdLogHeader:
    case IdOverlap:
        ShowIntervalPerPage();
        return true;
    case IdLegend:
    // Works as the title boxes do: ticking one legend clears the other, and unticking leaves both
    // off.
    case IdDynamicLegend:
        updateData(true);
        if (checkState(id))
            CheckLegend(id == IdDynamicLegend);
        updateData(false);
        return true;
    case IdLocationMapBrowse: {
        const QString path = kv::print::ChooseLocationMapBitmap();
        // An empty path means nothing was chosen, and the earlier file stays.
        if (!path.isEmpty()) {
            m_strLocationMapFile = path;
            setItemText(IdLocationMapFile, path);
        }
        return true;
    }
    case IdPrinterSetup:
        // Without a setup function, or when it returns false, everything stays as it was.
        if (m_fnPrinterSetup && m_fnPrinterSetup(*this)) {
            // The paper set up for the printer is the paper printed.
            updateData(true);
            // Must follow the exchange above, which would otherwise set the paper back to the row
            // still selected in the box.
            m_strPaper = kv::print::PaperFromPrinter(m_printer);
            // FillPapers only appends rows, so the box is emptied first; leftover rows would put
            // its positions out of step with m_papers.
            resetContent(IdPaper);
            FillPapers();
            setCurSel(IdPaper, m_papers.indexOf(m_strPaper));
            ShowPrinterName();
            resetContent(IdQuality);
            addString(IdQuality, m_strPrintQuality);
            setCurSel(IdQuality, 0);
            ShowIntervalPerPage();
        }
        return true;
    default:
        return kv::Dialog::onCommand(id, code);
    }
}

// Each step may end the attempt with the window still open. ConfirmLogWidth can change the paper,
// so it has to come before Build, which copies the paper and derives template names from it.
void CExtLogPrintDlg::onOK() {
    if (!updateData(true))
        return;
    QString why;
    if (!Validate(&why)) {
        kv::ui().messageBox(why, QString(), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    if (!ConfirmLogWidth())
        return;
    // Built in a separate object and handed to m_pOptions only on success, so a failed Build
    // leaves the earlier options as they were.
    auto options = std::make_unique<CLogPrintOptions>();
    if (!Build(*options)) {
        kv::ui().messageBox(QStringLiteral("User Data is NULL, "), QString(), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    m_pOptions = std::move(options);
    // Runs after Build has succeeded, so a refused print does not replace the stored settings.
    SaveSettings(m_pPrinterStore);
    endDialog(kv::IdOk);
}

void CExtLogPrintDlg::onCancel() {
    // A setup left as it opened has nothing to save.
    if (ShownSetup() != m_setupAsOpened &&
        kv::ui().messageBox(QStringLiteral("Do you want to save your print setup?"),
                            QStringLiteral("Print Options"), kv::mb::YesNo) == kv::IdYes) {
        // A value its check refuses has been said, on its field: the window
        // stays for it, as Yes promised a save.
        if (!updateData(true))
            return;
        // Reached only after the exchange has succeeded, so the members saved are those on the
        // screen. Answering No skips the save and still closes the window.
        SaveSettings(m_pPrinterStore);
    }
    endDialog(kv::IdCancel);
}

// Finds a paper whose width, less both margins, takes the log. An empty result means that none of
// the offered papers does, which ConfirmLogWidth tells the user.
QString CExtLogPrintDlg::PaperForWidth(double inches) const {
    // The margin is taken from both sides: with 0.5 inch, paper 8.5 inches wide leaves 7.5. The
    // 0.005 inch allowed in the test below lets a log of 7.504 inches still count as fitting.
    const double margins = 2 * std::clamp(m_dPageMargin, 0.0, 1.0);
    auto fits = [&](const QString& paper) { return kv::print::PaperInches(paper).width() - margins >= inches - 0.005; };
    // The chosen paper turned, else the smallest paper that takes the log,
    // of the chosen paper's family (ISO or North American) first.
    QString turned = m_strPaper;
    // Only the last word is exchanged, 8 letters for "portrait" and 9 for "landscape", so the
    // paper's name and the space stay: "A4 portrait" becomes "A4 landscape".
    if (turned.endsWith(u" portrait"))
        turned.replace(turned.size() - 8, 8, QStringLiteral("landscape"));
    else if (turned.endsWith(u" landscape"))
        turned.replace(turned.size() - 9, 9, QStringLiteral("portrait"));
    // A name without either ending is unchanged and is passed over here. The turned paper must
    // also be one the printer offers.
    if (turned != m_strPaper && m_papers.contains(turned) && fits(turned))
        return turned;
    // Matches names that begin with A or B and a digit, such as "A4"; "Letter" and "Legal" do not
    // match. Being static, it is compiled once.
    static const QRegularExpression iso(QStringLiteral("^[AB]\\d"));
    const bool chosenIso = iso.match(m_strPaper).hasMatch();
    QString best;
    double bestArea = 0;
    // Starts above both family numbers, 0 for the same family and 1 for the other, so the first
    // paper that fits is taken whichever family it belongs to.
    int bestFamily = 2;
    for (const QString& p : m_papers) {
        if (!fits(p))
            continue;
        const QSizeF in = kv::print::PaperInches(p);
        const int family = iso.match(p).hasMatch() == chosenIso ? 0 : 1;
        const double area = in.width() * in.height();
        // Family outranks area. With A4 chosen and a log 13 inches wide, A3 landscape is preferred
        // to the smaller Legal landscape. Among equal areas the first listed stays, as the next
        // must be smaller by more than 1e-6.
        if (family < bestFamily || (family == bestFamily && area < bestArea - 1e-6)) {
            best = p;
            bestArea = area;
            bestFamily = family;
        }
    }
    return best;
}

// True lets the print go on, false returns to the window. It is asked with the members up to date,
// after the exchange in onOK.
bool CExtLogPrintDlg::ConfirmLogWidth() {
    // There is nothing to ask when the log is not vertical, its width is unknown or no log section
    // is printed.
    if (!m_bVertical || m_dLogWidth <= 0 || m_strPrintSection == u"None")
        return true;
    const double across = kv::print::PaperInches(m_strPaper).width() - 2 * std::clamp(m_dPageMargin, 0.0, 1.0);
    // The same 0.005 inch allowance as in PaperForWidth, so a log that one accepts on this paper
    // is not refused by the other.
    if (m_dLogWidth <= across + 0.005)
        return true;
    QString text = QStringLiteral("The log is %1\" wide, and %2 paper prints %3\" of it across: the tracks beyond "
                                  "would be cut off.\n\n")
                       .arg(m_dLogWidth, 0, 'f', 2)
                       .arg(m_strPaper)
                       .arg(std::max(0.0, across), 0, 'f', 2);
    const QString hint = QStringLiteral("\n\n(Options > Log Configuration Builder hides tracks or makes them narrower.)");
    const QString paper = PaperForWidth(m_dLogWidth);
    // With no wider paper to offer, the choice is between a cut print and going back, so OK and
    // Cancel are enough.
    if (paper.isEmpty()) {
        text += QStringLiteral("No paper the printer takes is that wide. OK prints the log cut at the page's edge; "
                               "Cancel goes back to the print options.") +
                hint;
        return kv::ui().messageBox(text, QStringLiteral("Print Log"), kv::mb::OkCancel | kv::mb::IconWarning) ==
               kv::IdOk;
    }
    text += QStringLiteral("Yes prints it whole on %1 paper; No prints it cut at the page's edge; Cancel goes back "
                           "to the print options.")
                .arg(paper) +
            hint;
    const int answer =
        kv::ui().messageBox(text, QStringLiteral("Print Log"), kv::mb::YesNoCancel | kv::mb::IconWarning);
    if (answer == kv::IdCancel)
        return false;
    // Yes changes both the member, which Build reads, and the box, so that window and print agree.
    // No keeps the paper and prints the log cut.
    if (answer == kv::IdYes) {
        m_strPaper = paper;
        setCurSel(IdPaper, m_papers.indexOf(paper));
        ShowIntervalPerPage();
    }
    return true;
}

// Fills list and box from the same source in the same order, since a row number in the box is used
// directly as an index into m_papers. The box must be empty beforehand.
void CExtLogPrintDlg::FillPapers() {
    m_papers = kv::print::PapersOffered(m_printer);
    for (const QString& p : m_papers)
        addString(IdPaper, p);
}

void CExtLogPrintDlg::ShowPrinterName() {
    // A long name (a file's path) keeps its end, where the file's own name is.
    setItemText(IdPrinterName, m_strPrinterName);
    // The full name goes into the tooltip, and the label gets a version shortened to its current
    // width. The lower limit of 1 keeps a label not yet laid out from passing a width of 0.
    if (QWidget* w = item(IdPrinterName)) {
        w->setToolTip(m_strPrinterName);
        const QFontMetrics fm(w->font());
        setItemText(IdPrinterName, fm.elidedText(m_strPrinterName, Qt::ElideLeft, std::max(1, w->width())));
    }
}

// Made afresh from the depths at each call. The same depths must give the same texts, because
// selections are stored and found again by the whole line.
QStringList CExtLogPrintDlg::SectionLines() const {
    return kv::print::SectionLineTexts(
        {m_dTodayTop, m_dTodayBase, m_dWellTop, m_dWellBase, m_dLithTop, m_dLithBase});
}

// A log in metres uses ratio scales whatever the style asked for; the style makes a difference
// only for other units. ScaleText and ScaleRatio follow the same rule.
QStringList CExtLogPrintDlg::ScaleList(bool metricStyle) const {
    return kv::print::ScaleTexts(m_strUnits == u"M" || metricStyle);
}

// The common form of a scale text is trimmed with one space after it, so " 240" and "240" both
// become "240 ". Blank text becomes a single space, so a test for an empty scale has to trim.
QString CExtLogPrintDlg::NormaliseScale(const QString& text) { return text.trimmed() + u' '; }

bool CExtLogPrintDlg::RatioScales() const { return m_strUnits == u"M" || m_bMetricStyle; }

QString CExtLogPrintDlg::ScaleText(int ratio, bool metricStyle) const {
    return NormaliseScale(ScaleTextFromRatio(ratio, m_strUnits == u"M" || metricStyle));
}

// The reverse of ScaleText. Both must be given the same style, or a number of inches would be read
// as a ratio.
int CExtLogPrintDlg::ScaleRatio(const QString& text, bool metricStyle) const {
    return ScaleRatioFromText(text, m_strUnits == u"M" || metricStyle);
}

// Takes 0 to 3 and leaves exactly that title set. Only members change, so the caller has to
// exchange before and after.
void CExtLogPrintDlg::CheckTitle(int which) {
    m_bTitlePage = which == 0;
    m_bCoreTitle = which == 1;
    m_bCoreTitle2 = which == 2;
    m_bBoreHoleTitle = which == 3;
}

void CExtLogPrintDlg::CheckLegend(bool dynamic) {
    m_bDynamicLegend = dynamic;
    m_bLegend = !dynamic;
}

// Copies a section's depths into the interval shown in From and To. A line that names none of the
// three sections leaves the interval alone but is still recorded as the choice.
void CExtLogPrintDlg::PickSection(const QString& line) {
    // Applied to the lithology depths only, so 1234.567 is shown as 1234.57. Build goes back to
    // the unrounded depths as long as that section stays chosen.
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    if (line.contains(u"Lithology Section")) {
        m_dIntervalFrom = round2(m_dLithTop);
        m_dIntervalTo = round2(m_dLithBase);
    } else if (line.contains(u"Today Section")) {
        m_dIntervalFrom = m_dTodayTop;
        m_dIntervalTo = m_dTodayBase;
    } else if (line.contains(u"Well Section")) {
        m_dIntervalFrom = m_dWellTop;
        m_dIntervalTo = m_dWellBase;
    }
    m_strPrintSection = line;
}

// Also drops the core titles from the members, since a setup stored from a vertical log may have
// them set.
void CExtLogPrintDlg::OnHorizontalLog() {
    m_bVertical = false;
    m_bCoreTitle = false;
    m_bCoreTitle2 = false;
}

// Some flags are stored as "y" or "n" and others as 0 or 1, so each key has to be read with the
// partner of the helper that SaveSettings writes it with. A flag stored as "y" and read as a
// number would be lost.
void CExtLogPrintDlg::LoadSettings() {
    const kv::IniFile& ini = kv::profile();
    // Only the exact text "y" counts as set; a missing key or other text is false.
    auto yes = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key)) == u"y"; };
    auto flag = [&](const char* key) { return ini.readInt(kSection, QString::fromLatin1(key), 0) != 0; };
    // Text that is not a number converts to 0, the same as a missing key.
    auto dbl = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key), QStringLiteral("0")).toDouble(); };
    // A stored paper the list does not offer leaves the printer's paper.
    const QString paper = ini.readString(kSection, QStringLiteral("Paper"), m_strPaper);
    if (m_papers.contains(paper))
        m_strPaper = paper;
    m_bTitlePage = flag("Title Page");
    m_bCoreTitle = yes("Core Log Title");
    m_bCoreTitle2 = yes("Core Log Title2");
    m_bBoreHoleTitle = yes("Sample Log Title");
    // The key "EUB" holds the choice shown as "AER UWI Format"; changing the key would lose
    // settings already stored.
    m_bAerUwi = yes("EUB");
    m_bLogo = flag("Logo");
    m_strLogoFile = ini.readString(kSection, QStringLiteral("Logo File"));
    m_strComment1 = ini.readString(kSection, QStringLiteral("Comment 1"));
    m_strComment2 = ini.readString(kSection, QStringLiteral("Comment 2"));
    m_bLocationMap = flag("m_bLocationMap");
    m_strLocationMapFile = ini.readString(kSection, QStringLiteral("m_strLocationMapFile"));
    for (int i = 0; i < 5; ++i)
        m_bViews[size_t(i)] = flag(kViewKeys[i]);
    m_bLegend = flag("Legend");
    m_bDynamicLegend = yes("Dynamic Legend");
    // Scales are stored as ratios and shown in the scale style in force. The
    // log prints at its own scale unless the user picks another.
    const int logRatio = kv::print::StoredScaleRatio(ini, kSection, QStringLiteral("Log Scale Ratio"),
                                                     QStringLiteral("Log Scale"), RatioScales());
    // The document's scale comes first, then the stored ratio, then 240. With no document scale
    // and a stored 600, the box shows 600.
    m_strLogScale = ScaleText(m_nDocScale > 0 ? m_nDocScale : logRatio > 0 ? logRatio : 240, m_bMetricStyle);
    m_bLogHeader = flag("Log Header");
    m_bLogFooter = yes("Strip Log Footer");
    // The regular pages show the cored interval's accessories as the screen
    // does unless the user has unticked the box.
    m_bCoreAccessories = ini.readInt(kSection, QStringLiteral("Core Acc In Regular Log"), 1) != 0;
    // The name is stored without its depths, so it is compared with the start of each current
    // line; that finds the section again after its depths have changed. With no match, the user's
    // own interval stays.
    const QString section = ini.readString(kSection, QStringLiteral("Print Section"), QStringLiteral("User-defined Interval"));
    m_strPrintSection = QStringLiteral("User-defined Interval");
    for (const QString& line : SectionLines())
        if (line.startsWith(section))
            m_strPrintSection = line;
    m_dIntervalFrom = dbl("Interval From");
    m_dIntervalTo = dbl("Interval To");
    const int coreRatio = kv::print::StoredScaleRatio(ini, kSection, QStringLiteral("Core Scale Ratio"),
                                                      QStringLiteral("Core Scale"), RatioScales());
    m_strCoreScale = ScaleText(coreRatio > 0 ? coreRatio : 120, m_bMetricStyle);
    m_bCoreHeader = flag("Core Header");
    m_bCoreFooter = yes("Core Log Footer");
    m_selectedCores.clear();
    // Up to 20 stored rows are read, -1 standing for none. Rows beyond the cores this well has are
    // dropped, as are repeats, so the selection holds valid indexes into m_coreIds.
    for (int i = 0; i < 20; ++i) {
        const int line = ini.readInt(kSection, QStringLiteral("Core %1").arg(i), -1);
        if (line >= 0 && line < m_coreIds.size() && !m_selectedCores.contains(line))
            m_selectedCores << line;
    }
    // The key "Footer" belongs to the formation tops; the log and core footers have the keys
    // "Strip Log Footer" and "Core Log Footer".
    m_bFormationTops = flag("Footer");
    m_bBlankFirstPage = flag("Blank First Page");
    m_bPageOverlap = flag("Page Overlap");
    m_dPageMargin = std::clamp(dbl("Page Margin"), 0.0, 1.0);
    // The clamp keeps a stored number within the three buttons: 7 becomes 2, which is also the
    // value for a missing key.
    m_nPrintMethod = std::clamp(ini.readInt(kSection, QStringLiteral("Print Algorithm"), 2), 0, 2);
    m_nColorOption = std::clamp(ini.readInt(kSection, QStringLiteral("Color Option"), 1), 0, 2);
    // Comes last, because the lines above may have set the core titles again from the stored
    // setup.
    if (!m_bVertical)
        OnHorizontalLog();
}

// Writes the members, not the controls, so an exchange has to come first. A null printer skips its
// settings, and everything else is still written.
void CExtLogPrintDlg::SaveSettings(CPrinterSettings* printer) {
    kv::IniFile& ini = kv::profile();
    if (printer) {
        printer->Save(QStringLiteral("quilprntsettings"));
        ini.writeString(kSection, QStringLiteral("Settings File"), QStringLiteral("quilprntsettings"));
    }
    auto yn = [&](const char* key, bool v) {
        ini.writeString(kSection, QString::fromLatin1(key), v ? QStringLiteral("y") : QStringLiteral("n"));
    };
    auto i = [&](const char* key, int v) { ini.writeInt(kSection, QString::fromLatin1(key), v); };
    auto s = [&](const char* key, const QString& v) {
        QString clean = v;
        clean.remove(u'\r').remove(u'\n'); // one line a key
        ini.writeString(kSection, QString::fromLatin1(key), clean);
    };
    // Five decimals are kept, and the text goes through the string helper: 1234.5 is stored as
    // "1234.50000", which LoadSettings turns back into a number.
    auto d = [&](const char* key, double v) { s(key, QString::asprintf("%.5lf", v)); };
    s("Paper", m_strPaper);
    i("Title Page", m_bTitlePage);
    yn("Core Log Title", m_bCoreTitle);
    yn("Core Log Title2", m_bCoreTitle2);
    yn("Sample Log Title", m_bBoreHoleTitle);
    yn("EUB", m_bAerUwi);
    i("Logo", m_bLogo);
    s("Logo File", m_strLogoFile);
    s("Comment 1", m_strComment1);
    s("Comment 2", m_strComment2);
    i("m_bLocationMap", m_bLocationMap);
    s("m_strLocationMapFile", m_strLocationMapFile);
    for (int v = 0; v < 5; ++v)
        i(kViewKeys[v], m_bViews[size_t(v)]);
    i("Legend", m_bLegend);
    yn("Dynamic Legend", m_bDynamicLegend);
    kv::print::StoreScaleRatio(ini, kSection, QStringLiteral("Log Scale Ratio"), QStringLiteral("Log Scale"),
                               ScaleRatio(m_strLogScale, m_bMetricStyle));
    i("Log Header", m_bLogHeader);
    yn("Strip Log Footer", m_bLogFooter);
    i("Core Acc In Regular Log", m_bCoreAccessories);
    // Cuts the line at the opening bracket, so "Well Section (10.00 - 20.00)" would be stored as
    // "Well Section". LoadSettings can then match it when the depths are different.
    const qsizetype paren = m_strPrintSection.indexOf(QStringLiteral(" ("));
    const QString section = paren < 0 ? m_strPrintSection.trimmed() : m_strPrintSection.left(paren).trimmed();
    s("Print Section", section.isEmpty() ? m_strPrintSection : section);
    d("Interval From", m_dIntervalFrom);
    d("Interval To", m_dIntervalTo);
    kv::print::StoreScaleRatio(ini, kSection, QStringLiteral("Core Scale Ratio"), QStringLiteral("Core Scale"),
                               ScaleRatio(m_strCoreScale, m_bMetricStyle));
    i("Core Header", m_bCoreHeader);
    yn("Core Log Footer", m_bCoreFooter);
    // The 20 slots are emptied first; otherwise a core no longer selected would come back at the
    // next load.
    for (int c = 0; c < 20; ++c)
        ini.writeString(kSection, QStringLiteral("Core %1").arg(c), QString());
    // Slot and value are the same row number: rows 1 and 4 give "Core 1" = 1 and "Core 4" = 4. The
    // slots cover rows 0 to 19, the range LoadSettings reads.
    for (int line : m_selectedCores)
        if (line >= 0 && line < 20)
            i(QStringLiteral("Core %1").arg(line).toLatin1().constData(), line);
    i("Footer", m_bFormationTops);
    i("Blank First Page", m_bBlankFirstPage);
    i("Page Overlap", m_bPageOverlap);
    d("Page Margin", m_dPageMargin);
    i("Print Algorithm", m_nPrintMethod);
    i("Color Option", m_nColorOption);
}

// Checks the members after an exchange and stops at the first value refused, setting the message
// only then. Both scales are checked, even when just the log or just the cores will be printed.
bool CExtLogPrintDlg::Validate(QString* why) const {
    // Inch scales can be fractions, so units of "I" in either case go down to 0.25, while other
    // units start at 1.
    const double min = m_strUnits.trimmed().compare(u"i", Qt::CaseInsensitive) == 0 ? 0.25 : 1.0;
    auto number = [](const QString& t, double& v) {
        bool ok = false;
        v = t.trimmed().toDouble(&ok);
        return ok;
    };
    double v = 0;
    // Stated as the negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(m_dPageMargin >= 0 && m_dPageMargin <= 1)) {
        *why = QStringLiteral("Please enter a number between 0 and 1.");
        return false;
    }
    // The conversion comes first in the condition, so the limits are tested only on a value that
    // was really read.
    if (!number(m_strLogScale, v) || v < min || v > 6000) {
        *why = QStringLiteral("Please enter a number between %1 and 6000.").arg(min);
        return false;
    }
    if (!number(m_strCoreScale, v) || v < min || v > 5000) {
        *why = QStringLiteral("Please enter a number between %1 and 5000.").arg(min);
        return false;
    }
    return true;
}

// Turns the members into options for the print, writing the logo, survey and map templates it
// needs on the way. It fails only when a logo is chosen and there is no home directory to find it
// in.
bool CExtLogPrintDlg::Build(CLogPrintOptions& o) {
    // Template names are made from this form of the paper, while the options keep the full name
    // the user chose.
    const QString paper = kv::print::TemplatePaper(m_strPaper);
    // Starts from defaults, so fields that the branches below leave alone do not carry values from
    // an earlier use of the object.
    o = CLogPrintOptions{};
    o.m_strPaper = m_strPaper;
    o.m_bCoreTitlePage = m_bCoreTitle;
    o.m_bAltCoreTitlePage = m_bCoreTitle2;
    o.m_bBoreHoleTitlePage = m_bBoreHoleTitle;
    // The strip log title gives way to either core title, even if both flags are set.
    o.m_bTitlePage = m_bTitlePage && !m_bCoreTitle && !m_bCoreTitle2;
    o.m_bAerUwiFormat = m_bAerUwi;
    o.m_strHeaderTemplate = kv::print::HeaderTemplateName(paper, m_bLogo);
    if (m_bLogo && !m_strLogoFile.isEmpty()) {
        if (m_strHomeDir.isEmpty())
            return false;
        o.m_bPrintLogo = true;
        o.m_strLogoFile = QDir(m_strHomeDir).filePath(QStringLiteral("LOGO/") + m_strLogoFile);
        // The header written for this logo replaces the standard template chosen above; if none
        // could be written, the empty name leaves the standard one in place.
        const QString temp = kv::print::WriteLogoHeaderTemplate(m_strHomeDir, m_strUnits, paper, m_strLogoFile);
        if (!temp.isEmpty())
            o.m_strHeaderTemplate = temp;
    }
    o.m_strRemark1 = m_strComment1;
    o.m_strRemark2 = m_strComment2;
    o.m_nLegendPage = m_bLegend ? 1 : 0;
    o.m_bDynamicLegend = m_bDynamicLegend;
    o.m_strLegendTemplate1 = kv::print::LegendTemplateName(paper, 1, m_bDynamicLegend);
    o.m_strLegendTemplate2 = kv::print::LegendTemplateName(paper, 2, m_bDynamicLegend);
    o.m_strOverflowTemplate = kv::print::OverflowTemplateName(paper);
    o.m_strTopsTemplate = kv::print::TopsTemplateName(paper);
    o.m_bBlankFirstPage = m_bBlankFirstPage;
    o.m_bLogHeader = m_bLogHeader;
    o.m_bLogFooter = m_bLogFooter;
    o.m_bCoreFooter = m_bCoreFooter;
    o.m_bCoreAccessories = m_bCoreAccessories;
    const int logRatio = ScaleRatio(m_strLogScale, m_bMetricStyle);
    // The same 240 that LoadSettings falls back on, for a text that gives no positive ratio.
    o.m_nLogScale = logRatio > 0 ? logRatio : 240;
    o.m_bPrintLog = m_strPrintSection != u"None";
    // Matched by part of the line because the lines can carry depths after the name. "None" meets
    // none of the branches, so the interval keeps its default.
    if (m_strPrintSection.contains(u"User-defined")) {
        o.m_dIntervalTop = m_dIntervalFrom;
        o.m_dIntervalBase = m_dIntervalTo;
    } else if (m_strPrintSection.contains(u"Lithology Section")) {
        o.m_dIntervalTop = m_dLithTop;
        o.m_dIntervalBase = m_dLithBase;
    } else if (m_strPrintSection.contains(u"Today Section")) {
        o.m_dIntervalTop = m_dTodayTop;
        o.m_dIntervalBase = m_dTodayBase;
    } else if (m_strPrintSection.contains(u"Well Section")) {
        o.m_dIntervalTop = m_dWellTop;
        o.m_dIntervalBase = m_dWellBase;
    }
    // Set once the interval is known: the page range begins empty at the top of the interval.
    o.m_dPageTop = o.m_dPageBottom = o.m_dIntervalTop;
    o.m_nColorOption = m_nColorOption;
    o.m_nPrintMethod = m_nPrintMethod;
    o.m_bPageOverlap = m_bPageOverlap;
    o.m_bFormationTops = m_bFormationTops;
    // The state for a print without cores; the block that follows the core ids changes both values
    // when cores are to be printed.
    o.m_chCoreState = 'u';
    o.m_nCoreIndex = -1;
    o.m_bCoreHeader = m_bCoreHeader;
    const int coreRatio = ScaleRatio(m_strCoreScale, m_bMetricStyle);
    o.m_nCoreScale = coreRatio > 0 ? coreRatio : 120;
    // Turns the selected rows into core ids, skipping rows outside the list.
    for (int line : m_selectedCores)
        if (line >= 0 && line < m_coreIds.size())
            o.m_coreIds << m_coreIds[line];
    // Cores are printed for vertical logs only, beginning with the first selected one at index 0.
    if (!o.m_coreIds.isEmpty() && m_bVertical) {
        o.m_bPrintCores = true;
        o.m_nCoreIndex = 0;
        o.m_chCoreState = 'b';
    }
    o.m_bTopDownView = m_bViews[0];
    o.m_bPerspectiveView = m_bViews[1];
    o.m_bAzimuthView = m_bViews[2];
    o.m_bEndView = m_bViews[3];
    o.m_bMultiView = m_bViews[4];
    // A template is written only for a ticked view, in the slot with the view's own number, so
    // unticked views leave their slots empty. This needs the order shared with kViewKeys.
    for (int v = 0; v < 5; ++v)
        if (m_bViews[size_t(v)])
            o.m_strSurveyTemplates[size_t(v)] =
                kv::print::WriteSurveyViewTemplate(m_strHomeDir, m_strUnits, paper, v, m_strUwi);
    o.m_bLocationMap = m_bLocationMap;
    o.m_strLocationMapFile = m_strLocationMapFile;
    if (m_bLocationMap && !m_strLocationMapFile.isEmpty()) {
        // On success the field holds the path of the template, which is made from the chosen
        // bitmap; otherwise the bitmap's own path stays.
        const QString loc = kv::print::WriteLocationMapTemplate(m_strHomeDir, m_strUnits, paper, m_strLocationMapFile);
        if (!loc.isEmpty())
            o.m_strLocationMapFile = loc;
    }
    o.m_dPageMargin = m_dPageMargin;
    // Asked last, since the options object works out its first section from its own contents,
    // which have to be complete.
    o.m_nSection = o.FirstSection();
    return true;
}
