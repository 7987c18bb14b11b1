/*
 * Lets the user edit the options of one curve fill, pick or add fill records, and enter the TVD
 * scale rows of a fill. The options dialog keeps its state in members: SetOptions loads them, the
 * controls are set from them, the handlers write choices back, and Options hands them out, so
 * saving is left to the caller. Taking over another fill record replaces most of that state and
 * refreshes the controls. The two record dialogs instead exchange their controls directly with the
 * fields of a recordset, and a last small dialog only reports which editor was chosen.
 */
#include "layers/curve_derived/fill_dialogs.h"
#include "platform/help.h"

#include "layers/curve_derived/fill_codes.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_app.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/grain_size.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/curves/curve_scale.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using kv::Ctl;
using kv::Notify;
using namespace kv::curvefill;
namespace cs = kv::cs;

namespace {

// Offered in both colour lists. A colour is held by name, so a name that is missing here cannot be
// selected, but the member keeps it and Options still returns it.
const QStringList kColorNames = {"black",      "blue",         "brown",         "dark green",
                                 "gray",       "green",        "greenly brown", "light blue",
                                 "light gray", "light yellow", "orange",        "purple",
                                 "red",        "violet",       "white",         "yellow"};
// Modes of the one-curve list's entries 1-6 and 8 (entry 7, "Well Path", depends on the base).
const int kOneCurveModes[] = {0, kLeft, kRight, kSurround, kToValue, kFromValue, kValueToCurve};
const QStringList kBackups = {"",    "straight shift", "scale cutoff", "x 1",  "x 2",  "x 3", "x 4",
                              "x 5", "x 10",           "x 20",         "x 50", "x 100"};

// Labels that no code addresses have the id -1, while those greyed together with their field have
// ids of their own. The hidden second "TVD" button holds radio index 1, so that "SSL" is index 2,
// the value tested for the subsea base.
kv::DialogTemplate optionsTemplate() {
    using D = CCurveFillOptions;
    std::vector<kv::ControlEntry> c = {
        {-1, Ctl::Static, QStringLiteral("ID:"), 7, 9, 14, 8},
        {D::IdFillId, Ctl::Edit, QString(), 24, 7, 30, 12, cs::Number},
        {D::IdFillList, Ctl::PushButton, QStringLiteral("Curve fills List"), 60, 6, 70, 14},
        {D::IdNewFill, Ctl::PushButton, QStringLiteral("New Curve fill"), 134, 6, 70, 14},
        {D::IdMain, Ctl::PushButton, QStringLiteral("Set Main Curve"), 7, 26, 80, 14},
        {D::IdMainName, Ctl::Static, QString(), 92, 29, 110, 8},
        {D::IdSecond, Ctl::PushButton, QStringLiteral("Set SecondaryCurve"), 7, 44, 80, 14},
        {D::IdSecondName, Ctl::Static, QString(), 92, 47, 110, 8},
        {-1, Ctl::Static, QStringLiteral("Pattern Type"), 7, 64, 60, 8},
        {D::IdPatternType, Ctl::ComboBox, QString(), 70, 62, 60, 60, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Grid Type"), 7, 80, 60, 8},
        {D::IdGridType, Ctl::ComboBox, QString(), 70, 78, 60, 40, cs::DropList},
        {D::IdCyclesLabel, Ctl::Static, QStringLiteral("Log Cycles:"), 136, 80, 40, 8},
        {D::IdCycles, Ctl::Edit, QString(), 178, 78, 26, 12},
        {-1, Ctl::Static, QStringLiteral("Fill Modes - 2 Curves"), 7, 98, 90, 8},
        {D::IdTwoCurveModes, Ctl::ComboBox, QString(), 7, 108, 120, 60, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Fill Modes - 1 Curve"), 7, 126, 90, 8},
        {D::IdOneCurveModes, Ctl::ComboBox, QString(), 7, 136, 120, 100, cs::DropList},
        {D::IdWidthLabel, Ctl::Static, QStringLiteral("Width:"), 134, 138, 24, 8},
        {D::IdWidth, Ctl::Edit, QString(), 160, 136, 40, 12},
        {D::IdValueLabel, Ctl::Static, QStringLiteral("Value:"), 134, 154, 24, 8},
        {D::IdValue, Ctl::Edit, QString(), 160, 152, 40, 12},
        {D::IdWellPathGroup, Ctl::GroupBox, QStringLiteral("Well Path Options"), 7, 154, 120, 26},
        {D::IdTvd, Ctl::RadioButton, QStringLiteral("TVD"), 14, 165, 30, 10, cs::Group},
        {D::IdTvdHidden, Ctl::RadioButton, QStringLiteral("TVD"), 48, 165, 30, 10, cs::Hidden},
        {D::IdSsl, Ctl::RadioButton, QStringLiteral("SSL"), 82, 165, 30, 10},
        {-1, Ctl::Static, QStringLiteral("Fill Patterns"), 212, 9, 80, 8},
        {D::IdPatterns, Ctl::ComboBox, QString(), 212, 19, 160, 100, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Foreground color"), 212, 37, 80, 8},
        {D::IdForeground, Ctl::ComboBox, QString(), 212, 47, 80, 100, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Background color"), 296, 37, 80, 8},
        {D::IdBackground, Ctl::ComboBox, QString(), 296, 47, 80, 100, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Solid Rock Fill"), 212, 65, 80, 8},
        {D::IdRock, Ctl::ComboBox, QString(), 212, 75, 160, 100, cs::DropList},
        {-1, Ctl::Static, QStringLiteral("Example"), 212, 93, 60, 8},
        {D::IdPreview, Ctl::Picture, QString(), 212, 103, 100, 70, cs::Border},
        {D::IdWellPathScale, Ctl::PushButton, QStringLiteral("Well Path Scale"), 316, 103, 60, 14,
         cs::Hidden},
        {kv::IdOk, Ctl::PushButton, QStringLiteral("Save"), 250, 184, 50, 14, cs::Default},
        {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 310, 184, 50, 14},
    };
    return {D::IDD, QStringLiteral("Curve Fill Options"), 384, 204, std::move(c)};
}

} // namespace

// ---- Curve Fill Options -----------------------------------------------------------------

CCurveFillOptions::CCurveFillOptions(QWidget* parent) : Dialog(optionsTemplate(), parent) {}

// Only sets the members, so it has to run before the dialog opens, when onInitDialog shows them.
// The well-path base is a radio index taken from the mode: kWellPathSs gives 2 and every other
// mode 0, which is TVD.
void CCurveFillOptions::SetOptions(const FillOptions& o) {
    m_nFillId = o.fillId;
    m_strMainCurve = o.curve1;
    m_strSecondCurve = o.curve2;
    m_nModeIndex = o.modeIndex;
    m_nWellPathBase = o.modeIndex == kWellPathSs ? 2 : 0;
    m_nPatternIndex = o.patternIndex;
    m_strPatternCode = o.patternCode;
    m_strFgColor = o.fgName;
    m_strBgColor = o.bgName;
    m_strRockType = o.rockType;
    m_strRockModifier = o.rockModifier;
    m_strRockColor = o.rockColor;
    m_strWidth = o.width;
    m_dFillValue = o.fillValue;
    m_strPatternType = o.linePattern;
    m_strGridType = o.gridType;
    m_dLogCycles = o.logCycles;
}

// Mirror of SetOptions: a field added to FillOptions must be copied in both, or its default
// replaces the loaded value. The well-path base is not returned, since the mode index already
// carries it.
FillOptions CCurveFillOptions::Options() const {
    FillOptions o;
    o.fillId = m_nFillId;
    o.curve1 = m_strMainCurve;
    o.curve2 = m_strSecondCurve;
    o.modeIndex = m_nModeIndex;
    o.patternIndex = m_nPatternIndex;
    o.patternCode = m_strPatternCode;
    o.fgName = m_strFgColor;
    o.bgName = m_strBgColor;
    o.rockType = m_strRockType;
    o.rockModifier = m_strRockModifier;
    o.rockColor = m_strRockColor;
    o.width = m_strWidth;
    o.fillValue = m_dFillValue;
    o.linePattern = m_strPatternType;
    o.gridType = m_strGridType;
    o.logCycles = m_dLogCycles;
    return o;
}

// Fills the lists before RefreshControls selects in them. Positions matter: the handlers read the
// mode and pattern lists by index, and UpdateEnabling takes grid entry 1 as logarithmic.
// Reordering the texts therefore also means changing kOneCurveModes, the index arithmetic in
// RefreshControls and kListOrder.
bool CCurveFillOptions::onInitDialog() {
    for (const char* t : {"PtoP", "PtoP2", "Box", "Box2"})
        addString(IdPatternType, QString::fromLatin1(t));
    addString(IdGridType, QStringLiteral("Linear"));
    addString(IdGridType, QStringLiteral("Logarithmic"));
    for (const char* t : {"", "Fill between both", "Fill right of main", "Fill left of main"})
        addString(IdTwoCurveModes, QString::fromLatin1(t));
    for (const char* t :
         {"", "Fill to left edge", "Fill to right edge", "Surround curve", "Fill to Value",
          "Fill from Value to Curve", "Fill from Curve to Value", "Well Path", "Norrevel"})
        addString(IdOneCurveModes, QString::fromLatin1(t));
    for (const QString& t : PatternListTexts())
        addString(IdPatterns, t);
    for (const QString& c : kColorNames) {
        addString(IdForeground, c);
        addString(IdBackground, c);
    }
    // The rock entries, general and well-specific.
    if (m_pDatabase && m_pDatabase->isOpen()) {
        // When the query fails, the rock list stays empty and the dialog still opens, with the
        // other kinds of fill available.
        try {
            for (const QStringList& r : m_pDatabase->selectTexts(
                     QStringLiteral("SELECT DISTINCT SHORT_FORM FROM KV_CHOICE_LIST WHERE CATEGORY "
                                    "= ? ORDER BY SHORT_FORM"),
                     {QStringLiteral("rock")}))
                addString(IdRock, r.value(0));
        } catch (const kv::DbError&) {
        }
    }
    Dialog::onInitDialog();
    setItemText(IdMainName, m_strMainCurve);
    setItemText(IdSecondName, m_strSecondCurve);
    RefreshControls();
    return true;
}

// Serves both directions of updateData. Each range check follows the exchange of its own number,
// so it tests the value just read. The width stays text as typed and gets no range check here.
void CCurveFillOptions::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdFillId, m_nFillId);
    dx.minMax(m_nFillId, 1, 9999);
    dx.text(IdValue, m_dFillValue);
    dx.minMax(m_dFillValue, -32000.0, 32000.0);
    dx.comboText(IdGridType, m_strGridType);
    dx.text(IdCycles, m_dLogCycles);
    dx.minMax(m_dLogCycles, 0.0, 99999.0);
    dx.text(IdWidth, m_strWidth);
    // The index counts from IdTvd through its group: 0 is TVD, 1 the hidden button and 2 SSL.
    dx.radio(IdTvd, m_nWellPathBase);
    dx.comboText(IdRock, m_strRockChoice);
}

// Brings the controls in line with the members, on opening and after another record is taken over.
// The handlers for single choices don't call it; they update only what their choice affects.
void CCurveFillOptions::RefreshControls() {
    setCurSel(IdPatterns, PatternListPosition(m_nPatternIndex));
    setCurSel(IdForeground,
              m_strFgColor.isEmpty() ? -1 : findString(IdForeground, -1, m_strFgColor));
    setCurSel(IdBackground,
              m_strBgColor.isEmpty() ? -1 : findString(IdBackground, -1, m_strBgColor));
    if (m_nModeIndex == kRofM || m_nModeIndex == kLofM || m_nModeIndex == kBoth) {
        // The list order differs from the index order: kBoth (4) is entry 1, kRofM (2) entry 2 and
        // kLofM (3) entry 3. OnTwoCurveMode holds the reverse mapping, so the two must change
        // together.
        setCurSel(IdTwoCurveModes, m_nModeIndex == kBoth ? 1 : (m_nModeIndex == kRofM ? 2 : 3));
        setCurSel(IdOneCurveModes, -1);
    } else if (m_nModeIndex >= kLeft && m_nModeIndex <= kSteer) {
        // From kLeft to kValueToCurve the entry is the index less 4, so kToValue (8) selects entry
        // 4. The three well-path modes share entry 7, where the radio buttons tell the base, and
        // steering takes entry 8 instead of the 10 the subtraction gives.
        int entry = m_nModeIndex - 4;
        if (m_nModeIndex == kSteer)
            entry = 8;
        else if (m_nModeIndex >= kWellPath)
            entry = 7;
        setCurSel(IdOneCurveModes, entry);
        setCurSel(IdTwoCurveModes, -1);
    } else {
        setCurSel(IdOneCurveModes, -1);
    }
    // The entry is looked up as one text built from type, colour and modifier, joined by single
    // blanks with empty parts left out. A record without a rock clears the selection.
    QString rock = m_strRockType;
    if (!m_strRockColor.isEmpty())
        rock += QLatin1Char(' ') + m_strRockColor;
    if (!m_strRockModifier.isEmpty())
        rock += QLatin1Char(' ') + m_strRockModifier;
    setCurSel(IdRock, rock.isEmpty() ? -1 : findString(IdRock, -1, rock));
    // "PtoP" is also the beginning of "PtoP2", and "Box" of "Box2", so the whole text has to
    // match.
    setCurSel(IdPatternType, findStringExact(IdPatternType, -1, m_strPatternType));
    // This step leaves an existing selection alone; with none, an empty grid type counts as
    // "Linear".
    if (curSel(IdGridType) < 0)
        setCurSel(IdGridType, findStringExact(IdGridType, -1,
                                              m_strGridType.isEmpty() ? QStringLiteral("Linear")
                                                                      : m_strGridType));
    m_bModified = true;
    updateData(false);
    // Has to follow the list selections, because it reads the grid type back from its list rather
    // than from the member.
    UpdateEnabling();
    if (auto* label = qobject_cast<QLabel*>(item(IdPreview)))
        label->setPixmap(QPixmap::fromImage(PreviewPicture(m_nModeIndex, label->size())));
}

// Greys the fields the current mode does not use. The width belongs to the surround mode and the
// three well-path modes, the value to modes 8 to 10. Steering (14) lies outside both ranges, so it
// enables neither field, nor the TVD and SSL buttons.
void CCurveFillOptions::UpdateEnabling() {
    const bool width =
        m_nModeIndex == kSurround || (m_nModeIndex >= kWellPath && m_nModeIndex <= kWellPathSs);
    const bool value = m_nModeIndex >= kToValue && m_nModeIndex <= kValueToCurve;
    enableItem(IdWidth, width);
    enableItem(IdWidthLabel, width);
    enableItem(IdValue, value);
    enableItem(IdValueLabel, value);
    const bool wellPath = m_nModeIndex >= kWellPath && m_nModeIndex <= kWellPathSs;
    enableItem(IdWellPathGroup, wellPath);
    enableItem(IdTvd, wellPath);
    enableItem(IdSsl, wellPath);
    // Entry 1 is "Logarithmic", the only grid type for which a number of cycles can be entered.
    const bool log = curSel(IdGridType) == 1;
    enableItem(IdCycles, log);
    enableItem(IdCyclesLabel, log);
}

// Index and code are both taken from the list position, so the two members cannot disagree after a
// choice. A position of -1 gives the solid pattern.
void CCurveFillOptions::OnPatternChosen(int position) {
    m_nPatternIndex = PatternIndexAtPosition(position);
    m_strPatternCode = PatternCodeAtPosition(position);
    m_bModified = true;
    // Interpreted lithology takes its rocks from the log rather than from one chosen rock, so the
    // rock is dropped from the list and from all four members. The colours stay.
    if (m_nPatternIndex == kLith) {
        setCurSel(IdRock, -1);
        m_strRockChoice.clear();
        m_strRockType.clear();
        m_strRockModifier.clear();
        m_strRockColor.clear();
    }
}

// Sets the mode from the one-curve list. Both mode lists write the same mode index, so the other
// list loses its selection here.
void CCurveFillOptions::OnOneCurveMode(int entry) {
    // The blank first entry and a missing selection (-1) leave the mode as it was.
    if (entry <= 0)
        return;
    // Entry 0 of the table is only a filler, so the list position can be used directly: entry 3,
    // "Surround curve", gives kSurround. Entry 7 is not in the table, because its mode depends on
    // the chosen base.
    if (entry <= 6)
        m_nModeIndex = kOneCurveModes[entry];
    else if (entry == 7)
        m_nModeIndex = m_nWellPathBase == 2 ? kWellPathSs : kWellPathTvd;
    else
        m_nModeIndex = kSteer;
    m_bModified = true;
    setCurSel(IdTwoCurveModes, -1);
    // A one-curve fill has the main curve as its second.
    if (m_strSecondCurve != m_strMainCurve) {
        m_strSecondCurve = m_strMainCurve;
        setItemText(IdSecondName, m_strSecondCurve);
    }
    UpdateEnabling();
    if (auto* label = qobject_cast<QLabel*>(item(IdPreview)))
        label->setPixmap(QPixmap::fromImage(PreviewPicture(m_nModeIndex, label->size())));
}

// Counterpart of OnOneCurveMode for fills between two curves. It leaves both curve names alone, so
// after a one-curve mode the second curve is still the main one until the user picks another.
void CCurveFillOptions::OnTwoCurveMode(int entry) {
    if (entry <= 0)
        return;
    m_nModeIndex = entry == 1 ? kBoth : (entry == 2 ? kRofM : kLofM);
    m_bModified = true;
    setCurSel(IdOneCurveModes, -1);
    UpdateEnabling();
    if (auto* label = qobject_cast<QLabel*>(item(IdPreview)))
        label->setPixmap(QPixmap::fromImage(PreviewPicture(m_nModeIndex, label->size())));
}

// A rock and a pair of colours exclude each other: choosing a rock clears both colours, and
// choosing a colour clears the rock. The exchange has to come first, as it brings the chosen text
// into m_strRockChoice, which is then split into type, modifier and colour.
void CCurveFillOptions::OnRockChosen() {
    updateData(true);
    QString rock, q1, q2;
    SplitRockDescription(m_strRockChoice, rock, q1, q2);
    m_strRockType = rock;
    m_strRockModifier = q1;
    m_strRockColor = q2;
    setCurSel(IdForeground, -1);
    setCurSel(IdBackground, -1);
    m_strFgColor.clear();
    m_strBgColor.clear();
    // Finds "Solid Foreground" by its beginning and passes the position on as if the user had
    // picked it, so pattern index and code become solid. Since solid is not kLith, the rock
    // members set above survive.
    const int solid = selectString(IdPatterns, -1, QStringLiteral("Solid"));
    OnPatternChosen(solid);
    m_bModified = true;
}

// Replaces the dialog's state with a stored fill record and shows it. The line pattern, grid type
// and log cycles are kept, as they belong to the layer row and not to the record.
void CCurveFillOptions::TakeOverRecord(const CCurveAnalysisSet& rec) {
    CDBDictionary* dict = kv::logview::docx::Dictionary();
    // A null ID leaves the current fill number in place.
    m_nFillId = int(rec.m_ID.GetValue(m_nFillId));
    m_strMainCurve = rec.m_CURVE_1_ID;
    m_strSecondCurve = rec.m_CURVE_2_ID;
    // Records hold colour numbers while the dialog works with names, so the dictionary is needed
    // to translate them. Without one, the names shown before stay.
    if (dict) {
        m_strFgColor = dict->m_colors.GetNameById(int(rec.m_AREA_FILL_FG_COLOR.GetValue(-1)));
        m_strBgColor = dict->m_colors.GetNameById(int(rec.m_AREA_FILL_BG_COLOR.GetValue(-1)));
    }
    m_strPatternCode = rec.m_ANALYSIS_METHOD;
    // FillTypeIndex answers kSolid for unknown codes as well, so the text is compared to recognise
    // a real "SOLID". With an unknown code the pattern index keeps its earlier value, while the
    // code member holds the record's text.
    if (FillTypeIndex(rec.m_ANALYSIS_METHOD) != kSolid ||
        rec.m_ANALYSIS_METHOD == QLatin1String("SOLID"))
        m_nPatternIndex = FillTypeIndex(rec.m_ANALYSIS_METHOD);
    m_strRockColor = rec.m_AREA_FILL_ROCK_COLOR;
    m_strRockType = rec.m_AREA_FILL_MAJOR_ROCK_TYPE;
    m_strRockModifier = rec.m_AREA_FILL_ROCK_MODIFIER;
    // Every stored mode is taken over, the well-path and steering ones included.
    m_nModeIndex = FillModeIndex(rec.m_ANALYSIS_MODE);
    // Modes outside the well path leave the base alone, so the radio buttons keep their last
    // choice.
    if (m_nModeIndex == kWellPathSs)
        m_nWellPathBase = 2;
    else if (m_nModeIndex == kWellPathTvd || m_nModeIndex == kWellPath)
        m_nWellPathBase = 0;
    setItemText(IdMainName, m_strMainCurve);
    setItemText(IdSecondName, m_strSecondCurve);
    RefreshControls();
}

// Lets the user pick another fill of the same well. Cancelling the list changes nothing, and a
// database error, whether from the list or from taking over the record, ends in a message with the
// dialog still open.
void CCurveFillOptions::OnFillList() {
    CRecCurveFillBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUWI;
    try {
        if (RunLookupTable(box, this, QStringLiteral("Curve Fill List")) != kv::IdOk)
            return;
        // Picking the fill already shown is ignored, so unsaved changes in the dialog are not
        // overwritten by the stored record. A null ID falls back to the current number and is
        // ignored too.
        if (int(box.m_set.m_ID.GetValue(m_nFillId)) != m_nFillId)
            TakeOverRecord(box.m_set);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
    }
}

// Opens the fill records dialog and then looks at the record it was left on. The result of doModal
// is not used; the state of the recordset alone decides whether there is something to take over.
void CCurveFillOptions::OnNewFill() {
    CCurveFillOptionsDlg dlg(this);
    dlg.m_set.setConnection(m_pDatabase);
    dlg.m_pDatabase = m_pDatabase;
    dlg.m_strUWI = m_strUWI;
    dlg.m_ntFillId.SetValue(m_nFillId);
    dlg.doModal();
    const CCurveAnalysisSet& rec = dlg.m_set;
    // The set may be closed or stand before the first or after the last record when the dialog
    // ends, and its fields mean nothing then.
    if (!rec.IsOpen() || rec.IsEOF() || rec.IsBOF() || rec.m_ID.IsNull())
        return;
    const int id = int(rec.m_ID.GetValue(0));
    // For the fill already being edited, changed curves are taken over alone, so the other
    // settings in the dialog survive. If the curves are the same too, the whole record is loaded
    // without asking.
    if (id == m_nFillId) {
        if (rec.m_CURVE_1_ID != m_strMainCurve || rec.m_CURVE_2_ID != m_strSecondCurve) {
            m_strMainCurve = rec.m_CURVE_1_ID;
            m_strSecondCurve = rec.m_CURVE_2_ID;
            setItemText(IdMainName, m_strMainCurve);
            setItemText(IdSecondName, m_strSecondCurve);
            m_bModified = true;
            return;
        }
    } else if (kv::ui().messageBox(QStringLiteral("Would you like to change Curve Fills?"),
                                   QStringLiteral("Confirmation"),
                                   kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes) {
        return;
    }
    TakeOverRecord(rec);
}

// List selections and button clicks are handled here by control id; whatever is not recognised
// goes on to the base class.
bool CCurveFillOptions::onCommand(int id, Notify code) {
    if (code == Notify::SelChange) {
        switch (id) {
        case IdPatterns:
            OnPatternChosen(curSel(IdPatterns));
            return true;
        // Clears the rock in the list and in the members, the counterpart of OnRockChosen dropping
        // the colours.
        case IdForeground:
        case IdBackground:
            (id == IdForeground ? m_strFgColor : m_strBgColor) = stringAt(id, curSel(id));
            setCurSel(IdRock, -1);
            m_strRockChoice.clear();
            m_strRockType.clear();
            m_strRockModifier.clear();
            m_strRockColor.clear();
            m_bModified = true;
            return true;
        case IdRock:
            OnRockChosen();
            return true;
        case IdOneCurveModes:
            OnOneCurveMode(curSel(IdOneCurveModes));
            return true;
        case IdTwoCurveModes:
            OnTwoCurveMode(curSel(IdTwoCurveModes));
            return true;
        case IdPatternType:
            m_strPatternType = stringAt(IdPatternType, curSel(IdPatternType));
            m_bModified = true;
            return true;
        // The exchange only updates the member; the cycles field is enabled or greyed afterwards
        // from the new list selection.
        case IdGridType:
            updateData(true);
            UpdateEnabling();
            return true;
        default:
            break;
        }
    }
    if (code == Notify::Clicked) {
        switch (id) {
        case IdTvd:
        case IdSsl:
            updateData(true);
            // The base is remembered even when no well-path mode is active, so that choosing "Well
            // Path" later starts with it. An active one switches at once: SSL gives kWellPathSs
            // and TVD gives kWellPathTvd, also when the record held plain "WP".
            m_nWellPathBase = id == IdSsl ? 2 : 0;
            if (m_nModeIndex >= kWellPath && m_nModeIndex <= kWellPathSs)
                m_nModeIndex = id == IdSsl ? kWellPathSs : kWellPathTvd;
            UpdateEnabling();
            return true;
        // Both buttons run the same curve list for the well, and the id decides which name is
        // replaced. Cancelling keeps the old curve.
        case IdMain:
        case IdSecond: {
            CRecKVCurveBox box;
            box.m_set.setConnection(m_pDatabase);
            box.m_strUWI = m_strUWI;
            if (RunLookupTable(box, this, QStringLiteral("Curve List")) == kv::IdOk) {
                (id == IdMain ? m_strMainCurve : m_strSecondCurve) = box.m_set.m_ID;
                setItemText(id == IdMain ? IdMainName : IdSecondName, box.m_set.m_ID);
                m_bModified = true;
            }
            return true;
        }
        case IdFillList:
            OnFillList();
            return true;
        case IdNewFill:
            OnNewFill();
            return true;
        case IdWellPathScale: {
            CCurveFillTVDScaleDlg dlg(this);
            dlg.m_set.setConnection(m_pDatabase);
            dlg.m_strUWI = m_strUWI;
            dlg.m_ntFillId.SetValue(m_nFillId);
            dlg.doModal();
            return true;
        }
        default:
            break;
        }
    }
    return Dialog::onCommand(id, code);
}

// A failed exchange or range check keeps the dialog open, so the caller sees IdOk only with
// numbers that passed.
void CCurveFillOptions::onOK() {
    if (!updateData(true))
        return;
    endDialog(kv::IdOk);
}

bool CCurveFillOptions::onHelpInfo() {
    kv::showHelp(QStringLiteral("Chapter Eight-Lithology Layers.htm#ag"));
    return true;
}

// Draws a sketch of the fill mode from two made-up curves, without any well data. It needs only
// the mode and a size, and falls back to 100 by 70 when the label has no usable size yet.
QImage CCurveFillOptions::PreviewPicture(int mode, QSize size) {
    QImage img(size.isValid() && !size.isEmpty() ? size : QSize(100, 70), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Steering and unknown modes have no sketch and give a plain white picture.
    if (mode < kRofM || mode > kWellPathSs)
        return img;
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    // Two crossing curves (or one) and the area the mode fills, in grey.
    QPolygonF a, b;
    // The main curve a runs from upper left to lower right and b the other way, so they cross
    // about halfway down. In a picture 100 wide, a starts at x = 20 and ends near 76, while b
    // starts at 88 and ends near 13.
    for (int y = 0; y <= h; y += 2) {
        const double t = double(y) / h;
        a << QPointF(w * (0.2 + 0.6 * t + 0.08 * std::sin(t * 12)), y);
        b << QPointF(w * (0.8 - 0.6 * t + 0.08 * std::cos(t * 10)), y);
    }
    const QColor fill(150, 150, 150);
    // Closes a curve along the left or right picture edge, giving the whole area on that side of
    // it. The modes below are built by intersecting such areas.
    auto side = [&](const QPolygonF& c, bool right) {
        QPolygonF poly = c;
        poly.prepend(QPointF(right ? w : 0, 0));
        poly.append(QPointF(right ? w : 0, h));
        return poly;
    };
    QPainterPath area;
    const bool one = mode >= kLeft;
    switch (mode) {
    // Right of the main curve and at the same time left of the second, which leaves the part above
    // the crossing. kLofM swaps both sides and gets the part below it.
    case kRofM:
        area.addPolygon(side(a, true));
        area = area.intersected([&] {
            QPainterPath q;
            q.addPolygon(side(b, false));
            return q;
        }());
        break;
    case kLofM:
        area.addPolygon(side(a, false));
        area = area.intersected([&] {
            QPainterPath q;
            q.addPolygon(side(b, true));
            return q;
        }());
        break;
    // Joins the areas of the two one-sided modes, so the space between the curves is filled on
    // both sides of the crossing.
    case kBoth: {
        QPainterPath l, r;
        l.addPolygon(side(a, true));
        r.addPolygon(side(b, false));
        QPainterPath l2, r2;
        l2.addPolygon(side(a, false));
        r2.addPolygon(side(b, true));
        area = l.intersected(r).united(l2.intersected(r2));
        break;
    }
    case kLeft:
        area.addPolygon(side(a, false));
        break;
    case kRight:
        area.addPolygon(side(a, true));
        break;
    // The value is sketched as a vertical line at half the width. The area starts at the left edge
    // and ends at the curve or the line, whichever comes first.
    case kToValue: {
        area.addPolygon(side(a, false));
        QPainterPath v;
        v.addRect(0, 0, w / 2.0, h);
        area = area.intersected(v);
        break;
    }
    // Fills between the curve and the middle line, each mode on one side of the line. At width
    // 100, kFromValue fills from 50 to 75 where the curve is at 75, and kValueToCurve fills from
    // 20 to 50 where it is at 20.
    case kFromValue:
    case kValueToCurve: {
        area.addPolygon(side(a, mode == kValueToCurve));
        QPainterPath v;
        v.addRect(mode == kFromValue ? w / 2.0 : 0, 0, w / 2.0, h);
        area = area.intersected(v);
        break;
    }
    default:
        break; // the band modes draw a ribbon below
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(area, fill);
    // The band modes have no area. Their ribbon is the curve itself drawn 10 pixels wide in grey,
    // and the thin black line then goes on top, so the order of the two strokes matters.
    if (mode == kSurround || mode >= kWellPath)
        p.setPen(QPen(fill, 10));
    else
        p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(a);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(a);
    if (!one)
        p.drawPolyline(b);
    if (mode >= kToValue && mode <= kValueToCurve)
        p.drawLine(w / 2, 0, w / 2, h);
    return img;
}

// ---- Curve Fills ------------------------------------------------------------------------

namespace {
// The record button bar comes first and the dialog's own controls are placed below it, starting at
// y = 24.
kv::DialogTemplate fillsTemplate() {
    using D = CCurveFillOptionsDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("Curve Fill ID:"), 4, 26, 50, 8});
    c.push_back({D::IdFillId, Ctl::Edit, QString(), 60, 24, 40, 12});
    c.push_back({D::IdMainPick, Ctl::PushButton, QStringLiteral("Set Main Curve"), 4, 42, 80, 14});
    c.push_back({D::IdMain, Ctl::Edit, QString(), 90, 43, 120, 12});
    c.push_back(
        {D::IdSecondPick, Ctl::PushButton, QStringLiteral("Set SecondaryCurve"), 4, 60, 80, 14});
    c.push_back({D::IdSecond, Ctl::Edit, QString(), 90, 61, 120, 12});
    return {D::IDD, QStringLiteral("Curve Fills"), 222, 82, std::move(c)};
}

kv::DialogTemplate tvdTemplate() {
    using D = CCurveFillTVDScaleDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back(
        {D::IdInterval, Ctl::PushButton, QStringLiteral("Depth Interval..."), 4, 24, 70, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("from"), 80, 26, 20, 8});
    c.push_back({D::IdFrom, Ctl::Edit, QString(), 100, 24, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("to"), 155, 26, 10, 8});
    c.push_back({D::IdTo, Ctl::Edit, QString(), 165, 24, 50, 12});
    c.push_back({D::IdLeft, Ctl::Edit, QString(), 100, 42, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Left / Bottom"), 100, 56, 50, 8});
    c.push_back({D::IdRight, Ctl::Edit, QString(), 165, 42, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Right / Top"), 165, 56, 50, 8});
    c.push_back({10607, Ctl::Static, QStringLiteral("Backup Scale:"), 4, 72, 60, 8});
    c.push_back({D::IdBackup, Ctl::ComboBox, QString(), 100, 70, 80, 100, cs::DropList});
    return {D::IDD, QStringLiteral("Curve Fill TVD Scales"), 222, 92, std::move(c)};
}
} // namespace

CCurveFillOptionsDlg::CCurveFillOptionsDlg(QWidget* parent)
    : CRecordDialog(fillsTemplate(), parent) {
    m_arrMandatoryIDs = {IdFillId};
}

// Restricts the records to the current well but not to one fill, so all its fills can be browsed.
void CCurveFillOptionsDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUWI);
    ApplyFilter(f);
}

void CCurveFillOptionsDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("ID");
}

bool CCurveFillOptionsDlg::PrepareNewRecord() {
    m_ntFillId.SetText(m_set.m_ID.GetText());
    return true;
}

// A new record needs the well's UWI, which has no control in this dialog; without it the filter on
// UWI would not find the record again.
bool CCurveFillOptionsDlg::OnAddNew() {
    m_set.m_UWI = m_strUWI;
    return true;
}

// The fill ID is mandatory while a record is edited but may stay empty in query mode. The curve
// names may be empty in both.
void CCurveFillOptionsDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_FieldNumberText(&dx, IdFillId, m_set.m_ID, &m_set);
    DDV_MandatoryField(&dx, m_set.m_ID.GetText(), &m_set, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdMain, m_set.m_CURVE_1_ID, &m_set);
    DDX_FieldTextField(&dx, IdSecond, m_set.m_CURVE_2_ID, &m_set);
}

// Filter and sort order are set before the base class starts up.
bool CCurveFillOptionsDlg::onInitDialog() {
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    updateData(false);
    // It opens ready for a new fill record.
    OnRecordAdd();
    return true;
}

bool CCurveFillOptionsDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && (id == IdMainPick || id == IdSecondPick)) {
        CRecKVCurveBox box;
        // Falls back to the recordset's own connection when the caller gave the dialog no
        // database.
        box.m_set.setConnection(m_pDatabase ? m_pDatabase : m_set.GetDatabase());
        box.m_strUWI = m_strUWI;
        if (RunLookupTable(box, this, QStringLiteral("Curve Fill List")) == kv::IdOk) {
            (id == IdMainPick ? m_strMainCurve : m_strSecondCurve) = box.m_set.m_ID;
            setItemText(id == IdMainPick ? IdMain : IdSecond, box.m_set.m_ID);
            // The name was written only into the edit control, so the exchange is needed to carry
            // it into the record's curve field.
            updateData(true);
        }
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

// ---- Curve Fill TVD Scales ------------------------------------------------------------------

CCurveFillTVDScaleDlg::CCurveFillTVDScaleDlg(QWidget* parent)
    : CRecordDialog(tvdTemplate(), parent) {
    m_arrMandatoryIDs = {IdFrom, IdTo, IdLeft, IdRight, 10607};
}

// Selects the scale rows of one fill in one well. A top or base depth already present in the
// recordset narrows this to that interval, while null depths leave all rows of the fill.
void CCurveFillTVDScaleDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUWI);
    f.Number(QStringLiteral(" AND ID = "), m_ntFillId, QStringLiteral("ID"));
    if (!m_set.m_TOP_DEPTH.IsNull())
        f.Number(QStringLiteral(" AND TOP_DEPTH = "), m_set.m_TOP_DEPTH,
                 QStringLiteral("TOP_DEPTH"));
    if (!m_set.m_BASE_DEPTH.IsNull())
        f.Number(QStringLiteral(" AND BASE_DEPTH = "), m_set.m_BASE_DEPTH,
                 QStringLiteral("BASE_DEPTH"));
    ApplyFilter(f);
}

void CCurveFillTVDScaleDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("TOP_DEPTH");
}

// The well and the fill number come from the caller and have no controls here, so they are put
// into each new row to tie it to its fill.
bool CCurveFillTVDScaleDlg::PrepareNewRecord() {
    m_set.m_UWI = m_strUWI;
    m_set.m_ID.SetText(m_ntFillId.GetText());
    return true;
}

// Only two entered, equal ends are refused, such as 2500 and 2500. An empty end passes here, since
// the exchange already treats both scale fields as mandatory. Left may be larger than right, which
// reverses the scale.
bool CCurveFillTVDScaleDlg::ValidateRecord() {
    // Equal ends leave no range to map a TVD on.
    if (!m_set.m_LEFT_SCALE.IsNull() && !m_set.m_RIGHT_SCALE.IsNull() &&
        m_set.m_LEFT_SCALE.GetValue(0) == m_set.m_RIGHT_SCALE.GetValue(0)) {
        kv::ui().messageBox(
            QStringLiteral(
                "The left and right scale values cannot be equal, please enter a range of values"),
            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    return true;
}

// Every field of a scale row is mandatory, but the check is off in query mode, where empty fields
// must be allowed.
void CCurveFillTVDScaleDlg::doDataExchange(kv::DataExchange& dx) {
    const bool check = !m_bQueryMode;
    DDX_FieldNumberText(&dx, IdFrom, m_set.m_TOP_DEPTH, &m_set);
    DDV_MandatoryField(&dx, m_set.m_TOP_DEPTH.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdTo, m_set.m_BASE_DEPTH, &m_set);
    DDV_MandatoryField(&dx, m_set.m_BASE_DEPTH.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdLeft, m_set.m_LEFT_SCALE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_LEFT_SCALE.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdRight, m_set.m_RIGHT_SCALE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_RIGHT_SCALE.GetText(), &m_set, check);
    DDX_FieldCBText(&dx, IdBackup, m_set.m_BACKUP_SCALE_TYPE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_BACKUP_SCALE_TYPE, &m_set, check);
}

// The backup list is filled before the exchange, so that the stored text can be found in it.
bool CCurveFillTVDScaleDlg::onInitDialog() {
    for (const QString& b : kBackups)
        addString(IdBackup, b);
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    updateData(false);
    return true;
}

bool CCurveFillTVDScaleDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && id == IdInterval)
        return true; // "Depth Interval..." does nothing here
    return CRecordDialog::onCommand(id, code);
}

// ---- Choose Editor ------------------------------------------------------------------------

namespace {
kv::DialogTemplate chooseTemplate() {
    using D = CCurveFillWellPathOptDlg;
    return {D::IDD,
            QStringLiteral("Choose Editor"),
            200,
            50,
            {
                {D::IdFillOptions, Ctl::PushButton, QStringLiteral("Curve Fill Options"), 7, 10, 80,
                 14},
                {D::IdWellPathOptions, Ctl::PushButton, QStringLiteral("Well Path Options"), 95, 10,
                 80, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 70, 30, 50, 14},
            }};
}
} // namespace

// Asks which of two editors to open and does nothing else itself. The caller reads the answer from
// m_nChoice once the dialog has closed.
CCurveFillWellPathOptDlg::CCurveFillWellPathOptDlg(QWidget* parent)
    : Dialog(chooseTemplate(), parent) {}

bool CCurveFillWellPathOptDlg::onInitDialog() {
    // Reset on each opening, so an earlier answer does not remain when the user cancels.
    m_nChoice = -1;
    return Dialog::onInitDialog();
}

bool CCurveFillWellPathOptDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && (id == IdFillOptions || id == IdWellPathOptions)) {
        m_nChoice = id == IdFillOptions ? 1 : 2;
        // Both buttons end with the same result 0, so only m_nChoice tells them apart: 1 for the
        // fill options, 2 for the well path options and -1 for neither.
        endDialog(0);
        return true;
    }
    return Dialog::onCommand(id, code);
}
