/*
 * Runs the dialog in which the user builds one log annotation at a time: its text, box, line and
 * formats. The members hold the values, doDataExchange moves them to and from the controls, and
 * the log view supplies places through SetTextBox, SetLine and SetBoxAnchor. SaveAnnotation checks
 * the values, turns them into a record and commits it through the buffer; LoadRow goes the other
 * way. m_bEditing with m_nEditedId decides between updating a row and adding one. m_box and m_line
 * are the working places, m_savedBox and m_savedLine the stored ones to which an unfinished
 * gesture falls back.
 */
#include "layers/log_annotations/anno_builder_dlg.h"

#include "annotations/db_dictionary.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "common/field_exchange.h"
#include "common/units.h"
#include "common/window_helpers.h"
#include "data/annotation_write_back.h"
#include "forms/symbol_choice.h"
#include "layers/log_annotations/annotation_view.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/dictionary_sets.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPolygon>
#include <QScreen>

#include <cmath>

using kv::Ctl;
namespace cs = kv::cs;
namespace an = kv::annotations;
namespace docx = kv::logview::docx;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kPositions = QStringLiteral("Dialog positions");
// The default annotation font size of the system options.

const QStringList& LineStyleNames() {
    // These names serve when there is no dictionary or its style list is empty. The function
    // returns a reference, and createControl hands its address to the combo box, so the list has
    // to be static rather than a local.
    static const QStringList names{QStringLiteral("straight"), QStringLiteral("wavy"), QStringLiteral("sine")};
    const CDBDictionary* dict = docx::Dictionary();
    return dict && !dict->m_contactStyles.isEmpty() ? dict->m_contactStyles : names;
}

// Each entry holds id, control type, caption, x, y, width, height and styles; plain captions use
// -1 as their id. Both layouts carry the same ids, hidden text edit included, so the rest of the
// class can work without asking which one is in use.
kv::DialogTemplate BuilderTemplate(bool narrow) {
    using D = CAnnoBuilderDlg;
    std::vector<kv::ControlEntry> c;
    // The wide layout puts the text beside the formats; the narrow one stacks
    // everything and hides the text edit.
    const int tx = narrow ? 4 : 200;
    c.push_back({D::IdSave, Ctl::PushButton, QStringLiteral("&Save"), 4, 4, 36, 14});
    c.push_back({D::IdNew, Ctl::PushButton, QStringLiteral("&New"), 42, 4, 36, 14});
    c.push_back({D::IdDel, Ctl::PushButton, QStringLiteral("Del"), 80, 4, 36, 14});
    c.push_back({D::IdList, Ctl::PushButton, QStringLiteral("List"), 118, 4, 36, 14});
    c.push_back({D::IdHelp, Ctl::PushButton, QStringLiteral("F1 Help"), 156, 4, 38, 14, cs::Hidden});
    c.push_back({D::IdEditing, Ctl::CheckBox, {}, 4, 22, 12, 10, cs::Disabled});
    // The Group style here starts the radio pair and the one on the Text check box below ends it.
    // Keep the two mode buttons adjacent and in this order, because m_nMode is their index: 0 for
    // text, 1 for line.
    c.push_back({D::IdTextMode, Ctl::RadioButton, QStringLiteral("Text Mode"), 20, 22, 50, 10, cs::Group});
    c.push_back({D::IdLineMode, Ctl::RadioButton, QStringLiteral("Line Mode"), 74, 22, 50, 10});
    c.push_back({D::IdText, Ctl::CheckBox, QStringLiteral("Text"), 4, 36, 36, 10, cs::Group});
    c.push_back({D::IdLine, Ctl::CheckBox, QStringLiteral("Line"), 42, 36, 36, 10});
    c.push_back({D::IdBox, Ctl::CheckBox, QStringLiteral("Box"), 80, 36, 36, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Align:"), 4, 52, 40, 10});
    c.push_back({D::IdAlign, Ctl::ComboBox, {}, 46, 50, 60, 80, cs::DropList});
    c.push_back({-1, Ctl::Static, QStringLiteral("Font Size:"), 110, 52, 40, 10});
    c.push_back({D::IdFontSize, Ctl::ComboBox, {}, 152, 50, 40, 80});
    c.push_back({-1, Ctl::Static, QStringLiteral("Heading:"), 4, 68, 40, 10});
    c.push_back({D::IdHeadInd, Ctl::Edit, {}, 46, 66, 20, 12});
    c.push_back({D::IdHeadColor, Ctl::ComboBox, {}, 70, 66, 70, 80, cs::DropList});
    c.push_back({D::IdHeadBold, Ctl::CheckBox, QStringLiteral("b"), 144, 68, 16, 10});
    c.push_back({D::IdHeadItalic, Ctl::CheckBox, QStringLiteral("i"), 160, 68, 16, 10});
    c.push_back({D::IdHeadUnderline, Ctl::CheckBox, QStringLiteral("u"), 176, 68, 16, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Text:"), 4, 84, 40, 10});
    c.push_back({D::IdTextColor, Ctl::ComboBox, {}, 70, 82, 70, 80, cs::DropList});
    c.push_back({D::IdTextBold, Ctl::CheckBox, QStringLiteral("b"), 144, 84, 16, 10});
    c.push_back({D::IdTextItalic, Ctl::CheckBox, QStringLiteral("i"), 160, 84, 16, 10});
    c.push_back({D::IdTextUnderline, Ctl::CheckBox, QStringLiteral("u"), 176, 84, 16, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Display Scale:"), 4, 100, 60, 10});
    c.push_back({D::IdDisplayScale, Ctl::ComboBox, {}, 70, 98, 50, 100, cs::DropList});
    c.push_back({-1, Ctl::Static, QStringLiteral("Line Thickness:"), 4, 116, 60, 10});
    c.push_back({D::IdLineThickness, Ctl::ComboBox, {}, 70, 114, 50, 100});
    c.push_back({-1, Ctl::Static, QStringLiteral("Line Style:"), 4, 132, 60, 10});
    // A custom entry has no standard control behind it; createControl recognises the id and builds
    // the combo box that shows line styles.
    c.push_back({D::IdLineStyle, Ctl::Custom, {}, 70, 130, 80, 80, cs::DropList});
    c.push_back({D::IdShowSelect, Ctl::CheckBox, QStringLiteral("Show Select Box"), 4, 148, 80, 10});
    c.push_back({D::IdTextEdit, Ctl::Edit, {}, tx, narrow ? 162 : 4, narrow ? 190 : 180, narrow ? 40 : 154,
                 cs::Multiline | (narrow ? cs::Hidden : 0u)});
    return {narrow ? D::IDD_NARROW : D::IDD, QStringLiteral("Annotation Builder"), narrow ? 198 : 386,
            narrow ? 166 : 164, std::move(c)};
}

// Tells a placed coordinate from the -1 that stands for "none", with a little room for rounding:
// -1e-10 still counts as zero, -1 does not.
bool NonNegative(double v) {
    return v >= -1e-9;
}

QString YesNo(bool on) {
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Pixels of the screen as the log measures them.
int ScreenPx(char axis, double inches) {
    return CalibratedPixels(LogicalInches(nullptr), axis, inches);
}

} // namespace

CAnnoBuilderDlg::CAnnoBuilderDlg(QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer, bool narrow)
    : kv::Dialog(BuilderTemplate(narrow), parent), m_pDoc(doc), m_pBuffer(buffer), m_bNarrow(narrow) {
    setModal(false);
    setHelpTopic(QStringLiteral("::/Chapter Two-Edit Menu.htm#pp>Velmora Help"));
}

CAnnoBuilderDlg::~CAnnoBuilderDlg() {
    // The position is stored only after onInitDialog has run, so a dialog that was constructed but
    // never opened does not overwrite the remembered place.
    if (m_bInitialised)
        SavePosition();
    // Deleted while still the document's dialog: the document forgets it.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
}

QWidget* CAnnoBuilderDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdLineStyle) {
        auto* combo = new CBmpChoiceCbx(entry, this);
        combo->m_bLineStyles = true;
        combo->m_pLineStyles = &LineStyleNames();
        combo->m_bAddEmpty = false;
        return combo;
    }
    return nullptr;
}

bool CAnnoBuilderDlg::IsEditing(const CRTFAnnoData& row) const {
    return m_bEditing && m_nEditedId == row.m_nId;
}

bool CAnnoBuilderDlg::CreateModeless() {
    return create();
}

bool CAnnoBuilderDlg::Metric() const {
    return m_pDoc && m_pDoc->m_units == QLatin1String("M");
}

bool CAnnoBuilderDlg::RatioScales() const {
    return m_pDoc && m_pDoc->UsesRatioScales();
}

// Metric documents choose from scale ratios, the others from small inch values. "0" heads both
// lists and is what Reset selects. The exchange matches these texts exactly, so a new entry must
// be spelled as DisplayScaleText would write it.
QStringList CAnnoBuilderDlg::DisplayScaleItems(bool metric) {
    if (metric)
        return {"0", "48", "96", "120", "160", "180", "240", "360", "480", "600", "1200", "2400", "5000"};
    return {"0", "0.25", "0.5", "1", "2", "5", "10", "15", "20", "25", "30", "40", "50"};
}

// Only the two fractions found in the list keep their decimals. Everything else is cut to a whole
// number: 0.25 gives "0.25", 5.0 gives "5" and 7.9 gives "7".
QString CAnnoBuilderDlg::DisplayScaleText(double value) {
    if (std::abs(value - 0.25) < 1e-9)
        return QStringLiteral("0.25");
    if (std::abs(value - 0.5) < 1e-9)
        return QStringLiteral("0.5");
    return QString::number(static_cast<long long>(value));
}

// Fills the lists first and shows the values last, because a value can be selected only once its
// list entry exists. m_bLogLayer has to be set before the dialog is created, since it is read
// here.
bool CAnnoBuilderDlg::onInitDialog() {
    m_bInitialised = true;
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    FillColorTypeCombo(db, *this, IdTextColor, ReadNameIdRows<CColorTypeSet>);
    FillColorTypeCombo(db, *this, IdHeadColor, ReadNameIdRows<CColorTypeSet>);
    for (const char* a : {"", "left", "bottom", "center", "right", "top"})
        addString(IdAlign, QString::fromLatin1(a));
    for (int s = 6; s <= 20; ++s)
        addString(IdFontSize, QString::number(s));
    for (int s = 22; s <= 30; s += 2)
        addString(IdFontSize, QString::number(s));
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 40, 50})
        addString(IdLineThickness, QString::number(t));
    // Two characters keep a typed thickness at 99 or less; the list itself ends at 50.
    limitText(IdLineThickness, 2);
    for (const QString& s : DisplayScaleItems(Metric()))
        addString(IdDisplayScale, s);
    if (auto* styles = dynamic_cast<CBmpChoiceCbx*>(item(IdLineStyle)))
        styles->FillFromChoiceBuffer();

    // The remembered place, inside the desktop.
    const kv::IniFile& ini = kv::profile();
    int x = ini.readInt(kPositions, QStringLiteral("AnnoX"), 10);
    int y = ini.readInt(kPositions, QStringLiteral("AnnoY"), 10);
    // Zero and negative coordinates go back to 10, so a window left at the very edge reopens
    // slightly inside it. The clamp after this handles places beyond the far edges, for example
    // after a change of monitor.
    if (x <= 0)
        x = 10;
    if (y <= 0)
        y = 10;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->availableGeometry(), x, y);
    move(x, y);

    ClearSelection();
    // This has to follow ClearSelection, whose Reset writes the ordinary title and would replace
    // the one set here. A log layer has no alignment of its own: the value is emptied and the box
    // disabled.
    if (m_bLogLayer) {
        setWindowTitle(QStringLiteral("Annotation Builder [Log Layer]"));
        showItem(IdHelp, true);
        m_strAlignment.clear();
        enableItem(IdAlign, false);
    }
    ShowValues();
    return true;
}

// Runs in both directions: loading fills the controls from the members, saving reads them back. A
// thickness or font size that is not a number fails the exchange, and SaveAnnotation and OnSave
// give up when updateData(true) returns false.
void CAnnoBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_TextField(&dx, IdTextEdit, m_strText);
    // The word, or the letter it is stored by (the settings' "l").
    dx.comboText(IdAlign, m_strAlignment);
    dx.comboText(IdFontSize, m_strFontSize);
    dx.text(IdHeadInd, m_strHeadingInd);
    DDX_CBItemDataNA(&dx, IdHeadColor, m_nHeadingColor);
    DDX_CBItemDataNA(&dx, IdTextColor, m_nTextColor);
    // The exchange works on an int, so each flag takes a detour through one. Only a state of
    // exactly 1 counts as ticked.
    auto check = [&](int id, bool& flag) {
        int v = flag ? 1 : 0;
        dx.check(id, v);
        flag = v == 1;
    };
    check(IdHeadBold, m_bHeadingBold);
    check(IdHeadItalic, m_bHeadingItalic);
    check(IdHeadUnderline, m_bHeadingUnderline);
    check(IdTextBold, m_bTextBold);
    check(IdTextItalic, m_bTextItalic);
    check(IdTextUnderline, m_bTextUnderline);
    check(IdText, m_bTextShown);
    check(IdLine, m_bLineShown);
    check(IdBox, m_bBoxShown);
    check(IdShowSelect, m_bShowSelectBox);
    // The edit indicator only shows the state; the builder owns it.
    if (dx.loading())
        setCheck(IdEditing, m_bEditing ? 1 : 0);
    dx.radio(IdTextMode, m_nMode);
    dx.comboText(IdLineThickness, m_strLineThickness);
    if (dx.saving()) {
        // A blank thickness is accepted and stays blank, while other text must be a number. The
        // value is written back as a rounded whole number, so "07" becomes "7".
        const std::optional<double> t = kv::parseNumber(m_strLineThickness);
        if (!m_strLineThickness.trimmed().isEmpty() && !t) {
            dx.prepareControl(IdLineThickness);
            dx.message(QStringLiteral("Enter a number."));
            dx.fail();
        }
        if (t)
            m_strLineThickness = QString::number(static_cast<long long>(std::lround(*t)));
    }
    dx.comboTextExact(IdDisplayScale, m_strDisplayScale);
    dx.comboTextExact(IdLineStyle, m_strLineStyle);
    // Unlike the thickness, a blank font size gets no exception here.
    if (dx.saving() && !kv::parseNumber(m_strFontSize)) {
        dx.prepareControl(IdFontSize);
        dx.message(QStringLiteral("Enter a number."));
        dx.fail();
    }
}

// Before the window is started there are no controls to fill, so callers may change members at
// that stage and onInitDialog shows them later. Once started, this overwrites every exchanged
// control, so code that must keep what the user has just typed calls updateData(true) first, as
// SetMode does.
void CAnnoBuilderDlg::ShowValues() {
    if (isStarted())
        updateData(false);
}

void CAnnoBuilderDlg::SetText(const QString& text) {
    m_strText = text;
    ShowValues();
}

// ---- settings ---------------------------------------------------------------

void CAnnoBuilderDlg::ReadSettings() {
    const kv::IniFile& ini = kv::profile();
    auto flag = [&](const char* key) { return ini.readInt(kGeneral, QString::fromLatin1(key), 0) != 0; };
    m_strFontSize = QString::number(ini.readInt(kGeneral, QStringLiteral("AnnoBldFont"), 10));
    // Reset has just emptied the alignment; for a log layer it stays that way whatever the profile
    // holds.
    if (!m_bLogLayer)
        m_strAlignment = ini.readString(kGeneral, QStringLiteral("AnnoAlign"), QStringLiteral("l"));
    m_strHeadingInd = ini.readString(kGeneral, QStringLiteral("AnnoHeadInd"), QStringLiteral(":"));
    m_bHeadingBold = flag("AnnoHeadBLD");
    m_bHeadingItalic = flag("AnnoHeadITL");
    m_bHeadingUnderline = flag("AnnoHeadUDL");
    m_bTextBold = flag("AnnoTextBLD");
    m_bTextItalic = flag("AnnoTextITL");
    m_bTextUnderline = flag("AnnoTextUDL");
    m_strLineThickness = QString::number(ini.readInt(kGeneral, QStringLiteral("AnnoLineSz"), 1));
    m_nHeadingColor = ini.readInt(kGeneral, QStringLiteral("AnnoHeadClr"), 8);
    m_nTextColor = ini.readInt(kGeneral, QStringLiteral("AnnoTextClr"), 8);
}

// SaveAnnotation calls this before its checks, and onCancel calls it on closing. The formats are
// therefore remembered as defaults for the next annotation even when the current one is refused or
// abandoned.
void CAnnoBuilderDlg::WriteSettings() const {
    kv::IniFile& ini = kv::profile();
    auto put = [&](const char* key, const QString& v) { ini.writeString(kGeneral, QString::fromLatin1(key), v); };
    auto flag = [&](const char* key, bool on) { ini.writeInt(kGeneral, QString::fromLatin1(key), on ? 1 : 0); };
    put("AnnoBldFont", m_strFontSize);
    put("AnnoAlign", m_strAlignment);
    put("AnnoHeadInd", m_strHeadingInd);
    flag("AnnoHeadBLD", m_bHeadingBold);
    flag("AnnoHeadITL", m_bHeadingItalic);
    flag("AnnoHeadUDL", m_bHeadingUnderline);
    flag("AnnoTextBLD", m_bTextBold);
    flag("AnnoTextITL", m_bTextItalic);
    flag("AnnoTextUDL", m_bTextUnderline);
    put("AnnoLineSz", m_strLineThickness);
    ini.writeInt(kGeneral, QStringLiteral("AnnoHeadClr"), m_nHeadingColor);
    ini.writeInt(kGeneral, QStringLiteral("AnnoTextClr"), m_nTextColor);
    put("AnnoDisScl", m_strDisplayScale);
}

void CAnnoBuilderDlg::SavePosition() const {
    kv::IniFile& ini = kv::profile();
    ini.writeInt(kPositions, QStringLiteral("AnnoX"), QWidget::pos().x());
    ini.writeInt(kPositions, QStringLiteral("AnnoY"), QWidget::pos().y());
}

// ---- state ---------------------------------------------------------------------

an::BuilderMode CAnnoBuilderDlg::Mode() const {
    return m_nMode == 1 ? an::BuilderMode::Line : an::BuilderMode::Text;
}

// Entering a mode ticks the part it draws but does not untick the other, because one annotation
// can carry both text and a line. The controls are read first so that showing the values again
// does not lose pending input.
void CAnnoBuilderDlg::SetMode(an::BuilderMode mode) {
    if (isStarted())
        updateData(true);
    if (mode == an::BuilderMode::Text) {
        m_nMode = 0;
        m_bTextShown = true;
        UpdateTitle();
        ShowValues();
        if (m_pDoc)
            m_pDoc->RedrawAllViews();
        return;
    }
    m_nMode = 1;
    m_bLineShown = true;
    // Line mode has no use for the text editor on the log, so an edit in progress is ended there
    // before the title and controls change.
    if (auto* view = m_pDoc ? dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView) : nullptr)
        view->EndInPlaceEdit();
    UpdateTitle();
    ShowValues();
}

void CAnnoBuilderDlg::ToggleMode() {
    SetMode(m_nMode == 0 ? an::BuilderMode::Line : an::BuilderMode::Text);
}

bool CAnnoBuilderDlg::EditChecked() const {
    return m_bEditing;
}

// Reads the flag and clears it in one step. After PickAt has selected a row the first call returns
// true and the next false, so a caller can tell the click that selected from a later one.
bool CAnnoBuilderDlg::TakeFreshSelection() {
    return std::exchange(m_bFresh, false);
}

void CAnnoBuilderDlg::UpdateTitle() {
    const QString group = m_pBuffer ? m_pBuffer->m_strGroupId : QString();
    setWindowTitle(QStringLiteral("Annotation Builder [") + group + QStringLiteral("] (") +
                   (m_nMode == 1 ? QStringLiteral("LINE") : QStringLiteral("TEXT")) + QStringLiteral(" Mode)"));
}

// Puts back the starting values for a new annotation. The m_bEditing flag is not touched, so a
// caller that wants to leave the edited row goes through ClearSelection.
void CAnnoBuilderDlg::Reset() {
    m_bBoxShown = false;
    m_strDisplayScale = QStringLiteral("0");
    m_strFontSize = QString::number(DefaultAnnotationFontSize());
    m_strHeadingInd = QStringLiteral(":");
    m_bHeadingBold = m_bHeadingItalic = m_bHeadingUnderline = false;
    m_nHeadingColor = 8;
    m_bLineShown = false;
    m_strText = QStringLiteral("abc");
    m_strAlignment.clear();
    m_bTextBold = m_bTextItalic = m_bTextUnderline = false;
    m_nTextColor = 8;
    m_bTextShown = true;
    m_nMode = 0;
    m_nEditedId = 0;
    m_box = m_savedBox = AnnoBox();
    m_line = m_savedLine = AnnoLine();
    UpdateTitle();
    // Reading the profile comes last because it replaces the font size, heading mark, styles and
    // colours set above with the user's remembered ones. The sample text, the scale "0", the
    // hidden box and line and the empty places are left as set.
    ReadSettings();
}

// Leaves the edited row, so the next successful save adds a new one. The in-place editor is
// destroyed rather than ended, and a log layer skips that step.
void CAnnoBuilderDlg::ClearSelection() {
    m_bEditing = false;
    m_bFresh = false;
    if (!m_bLogLayer) {
        if (auto* view = m_pDoc ? dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView) : nullptr)
            view->DestroyInPlaceEditor();
    }
    Reset();
    ShowValues();
}

// Returns what the control shows at this moment, which may be newer than m_strAlignment, or an
// empty string when nothing is selected. The two colour getters below work the same way.
QString CAnnoBuilderDlg::GetAlignmentText() const {
    const int sel = curSel(IdAlign);
    return sel < 0 ? QString() : stringAt(IdAlign, sel);
}

void CAnnoBuilderDlg::SetAlignment(const QString& word) {
    m_strAlignment = word;
    if (isStarted())
        setCurSel(IdAlign, findStringExact(IdAlign, -1, word));
}

// Either pointer may be null when the caller needs only one key. Without a buffer the keys come
// back empty.
void CAnnoBuilderDlg::GetBufferKeys(QString* well, QString* group) const {
    if (well)
        *well = m_pBuffer ? m_pBuffer->m_strUWI : QString();
    if (group)
        *group = m_pBuffer ? m_pBuffer->m_strGroupId : QString();
}

QString CAnnoBuilderDlg::GetHeadingColorText() const {
    const int sel = curSel(IdHeadColor);
    return sel < 0 ? QString() : stringAt(IdHeadColor, sel);
}

QString CAnnoBuilderDlg::GetTextColorText() const {
    const int sel = curSel(IdTextColor);
    return sel < 0 ? QString() : stringAt(IdTextColor, sel);
}

// ---- placing ----------------------------------------------------------------------

void CAnnoBuilderDlg::SetTextBox(double depth, double x, double width, double height) {
    m_bTextShown = true;
    if (isStarted())
        setCheck(IdText, 1);
    m_box = {depth, x, width, height};
    // Only the box moves. A line drawn but not saved goes back to its stored place, so one gesture
    // changes one part.
    m_line = m_savedLine;
}

// Takes the two ends in any order. For example, ends at depth 120, x 2 and depth 100, x 1 are
// swapped: the head becomes 100 at 1 and the tail 120 at 2.
void CAnnoBuilderDlg::SetLine(double depth1, double x1, double depth2, double x2) {
    m_bLineShown = true;
    if (isStarted())
        setCheck(IdLine, 1);
    // The shallower end is the head; equal depths keep the given order.
    if (depth2 < depth1)
        m_line = {depth2, x2, depth1, x1};
    else
        m_line = {depth1, x1, depth2, x2};
    // An edited row keeps its stored box. A new annotation gets one anchored at the line's head,
    // which gives the record a depth, with -1 for width and height. That -1 also lets it pass the
    // minimum size test in SaveAnnotation.
    if (m_bEditing)
        m_box = m_savedBox;
    else
        m_box = {m_line.headDepth, m_line.headX, -1, -1};
}

// Fills in everything except the id and the status, which SaveAnnotation sets according to whether
// it adds or updates.
void CAnnoBuilderDlg::FillRecord(CRTFAnnoData& r) const {
    if (m_pBuffer) {
        r.m_strUWI = m_pBuffer->m_strUWI;
        r.m_strGroupId = m_pBuffer->m_strGroupId;
    }
    r.m_strTextDesc = m_strText;
    // TextX and TextY hold the box's offset and depth. Despite their names, the Right and Bottom
    // fields take the width and height, not the far edges, and LoadRow reads them the same way.
    r.m_strTextX.SetValue(m_box.x);
    r.m_strTextY.SetValue(m_box.depth);
    r.m_strTextRight.SetValue(m_box.width);
    r.m_strTextBottom.SetValue(m_box.height);
    r.m_strTextDisplay = YesNo(m_bTextShown);
    r.m_strBoxDisplay = YesNo(m_bBoxShown);
    r.m_strTextBold = YesNo(m_bTextBold);
    r.m_strTextItalic = YesNo(m_bTextItalic);
    r.m_strTextUnderline = YesNo(m_bTextUnderline);
    r.m_strHeadingBold = YesNo(m_bHeadingBold);
    r.m_strHeadingItalic = YesNo(m_bHeadingItalic);
    r.m_strHeadingUnderline = YesNo(m_bHeadingUnderline);
    // Only the first letter is stored: "center" becomes "c". A value that is already a letter, as
    // read from a row or the profile, is unchanged.
    r.m_strTextAlignment = m_strAlignment.left(1);
    r.m_strTextColor.SetValue(m_nTextColor);
    r.m_strHeadingColor.SetValue(m_nHeadingColor);
    r.m_strHeadingInd = m_strHeadingInd;
    // A size that cannot be read falls back to the default, and decimals are dropped, so "10.5" is
    // stored as 10.
    r.m_strFontSize.SetValue(static_cast<long long>(kv::parseNumber(m_strFontSize).value_or(DefaultAnnotationFontSize())));
    // The line thickness is kept in the field named for the box alignment; LoadRow takes it from
    // there as well, so the two must change together.
    r.m_strBoxAlignment = m_strLineThickness;
    r.m_strLineHeadX.SetValue(m_line.headX);
    r.m_strLineHeadY.SetValue(m_line.headDepth);
    r.m_strLineTailX.SetValue(m_line.tailX);
    r.m_strLineTailY.SetValue(m_line.tailDepth);
    r.m_strLineHeadArrow = QStringLiteral("N");
    r.m_strLineTailArrow = QStringLiteral("N");
    r.m_strLineDisplay = YesNo(m_bLineShown);
    // An unreadable scale counts as 0. Inch documents without ratio scales convert the chosen
    // value to a ratio before storing it, and metric ones store the chosen ratio as it is. In all
    // other cases the field is left blank.
    const double scale = kv::parseNumber(m_strDisplayScale).value_or(0.0);
    const QString units = m_pDoc ? m_pDoc->m_units : QString();
    if (units == QLatin1String("I") && !RatioScales())
        r.m_strDisplayScale.SetValue(ScaleRatioFromInches(scale));
    else if (units == QLatin1String("M"))
        r.m_strDisplayScale.SetValue(static_cast<long long>(scale));
    else
        r.m_strDisplayScale.SetText(QString());
    r.m_strLineStyle = m_strLineStyle;
}

// Builds the "before" side of an update or delete. The buffer must exist, and both callers check
// that first.
CRTFAnnoData CAnnoBuilderDlg::EditedRow(char status) const {
    // A copy of the cached row, so that undo gives back its text and formats;
    // without one, the key and the saved places.
    CRTFAnnoData old;
    const int i = m_pBuffer->FindRowById(m_savedBox.depth, m_nEditedId);
    if (i >= 0) {
        old.CopyFrom(*m_pBuffer->RowAt(i));
    } else {
        old.m_nId = m_nEditedId;
        // The saved places are used because m_box and m_line may already hold the new position by
        // the time this runs.
        old.m_strTextX.SetValue(m_savedBox.x);
        old.m_strTextY.SetValue(m_savedBox.depth);
        old.m_strLineHeadX.SetValue(m_savedLine.headX);
        old.m_strLineHeadY.SetValue(m_savedLine.headDepth);
        old.m_strLineTailX.SetValue(m_savedLine.tailX);
        old.m_strLineTailY.SetValue(m_savedLine.tailDepth);
    }
    old.m_cStatus = status;
    return old;
}

// Works in a fixed order: read the controls, remember the settings, refuse what cannot be stored,
// commit, then redraw. Some refusals open a message at once; those a mere mouse gesture can cause
// only fill m_strNotSaved, and OnSave shows that text.
bool CAnnoBuilderDlg::SaveAnnotation() {
    m_strNotSaved.clear();
    if (!m_pBuffer)
        return false;
    if (isStarted() && !updateData(true))
        return false;
    WriteSettings();
    if (!((m_bTextShown && !m_strText.isEmpty()) || m_bBoxShown || m_bLineShown)) {
        kv::ui().messageBox(QStringLiteral("Need to show either text, box  or line."), QStringLiteral("System Message"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    if (m_box.x < 0 && !m_bLogLayer)
        m_box.x = 0;
    // The line is refused only when both ends are placed and lie close together in both
    // directions. From 100.0 at x 1.0 to 100.3 at x 1.05 is too short; the same offsets ending at
    // depth 101 pass, because 1.0 is not below 0.5.
    if (NonNegative(m_line.headX) && NonNegative(m_line.tailX) && std::abs(m_line.tailX - m_line.headX) < 0.1 &&
        std::abs(m_line.tailDepth - m_line.headDepth) < 0.5) {
        kv::ui().messageBox(QStringLiteral("Line too short."), QStringLiteral("System Message"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // A gesture that placed nothing writes nothing and says nothing; the
    // Save button tells why.
    if (NonNegative(m_box.height) && (m_box.width < 0.05 || m_box.height < 0.05)) {
        // A height of -1 means the box has no size of its own and does not come here. A box 0.04
        // wide and 1 high does.
        m_strNotSaved =
            QStringLiteral("The annotation's box is smaller than 0.05 inch. Nothing is saved.");
        return false;
    }
    // A shown line can give the annotation its place, so a missing box depth matters only without
    // one.
    if (m_box.depth < 0 && !m_bLineShown) {
        m_strNotSaved = QStringLiteral(
            "The annotation has no place on the log yet: drag its box there in text mode, "
            "or draw its line in line mode. Nothing is saved.");
        return false;
    }
    // Nothing is stored that the log would never show: hidden text hides its
    // box too, and a box without words shows at a size of its own only.
    if (!m_bLineShown && !m_bTextShown) {
        kv::ui().messageBox(
            QStringLiteral(
                "With \"Text\" unticked only a line shows. Tick \"Text\", or tick \"Line\" "
                "and draw one. Nothing is saved."),
            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    if (!m_bLineShown && m_strText.isEmpty() && !(m_box.width > 0 && m_box.height > 0)) {
        kv::ui().messageBox(
            QStringLiteral(
                "A box without words shows only at a size of its own: drag it on the log, "
                "or type its words. Nothing is saved."),
            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }

    // The annotations go under the log's name: once another user deleted or
    // renamed it, a row stored so would belong to no log.
    if (docx::LogGoneFromDatabase(m_pDoc)) {
        if (!m_strText.isEmpty())
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(m_strText);
        kv::ui().messageBox(docx::LogGoneText(m_pDoc, QStringLiteral("the annotation")) +
                                (m_strText.isEmpty() ? QString()
                                                     : QStringLiteral(" Its text is on the clipboard, to paste where "
                                                                      "you want it.")),
                            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
    // Override cursors stack in Qt, so each one set needs exactly one restore. The editing branch
    // takes this one off while a question may be on screen and sets it again afterwards, which
    // leaves exactly one to restore on every way out.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool ok = false;
    // On success the record is left with the buffer. When the user declines or the commit fails,
    // it is deleted here, so a new early return below this line must delete it too.
    auto* fresh = new CRTFAnnoData();
    FillRecord(*fresh);
    if (m_bEditing) {
        // Undo gives back the row as it was, text and formats included.
        CRTFAnnoData old = EditedRow(CBufferDataObject::kUpdated);
        fresh->m_nId = m_nEditedId;
        fresh->m_cStatus = CBufferDataObject::kUpdated;
        // Text the user left as read keeps what is stored (a colleague may
        // have written it since); typed text asks before it replaces theirs.
        bool write = true;
        if (m_strText == m_strReadText) {
            fresh->m_strTextDesc = old.m_strTextDesc;
        } else {
            QApplication::restoreOverrideCursor();
            write = kv::annotations::MayWriteOverStoredText(m_pBuffer->GetDatabase(), m_pBuffer->m_strUWI,
                                                            m_pBuffer->m_strGroupId, m_nEditedId, m_strReadText,
                                                            m_strText);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        if (!write) {
            QApplication::restoreOverrideCursor();
            delete fresh;
            // After a refusal to overwrite, the buffer is read again and the dialog takes over the
            // row as now stored. The row is looked up by id because its index may have changed
            // with the reload.
            m_pBuffer->Reload();
            if (const int i = m_pBuffer->FindRowById(0, m_nEditedId); i >= 0)
                LoadRow(*m_pBuffer->RowAt(i), false);
            ShowValues();
            Redraw(m_pBuffer->m_dWindowTop, m_pBuffer->m_dWindowBase);
            return false;
        }
        ok = m_pBuffer->CommitChange(&old, fresh, &error, QStringLiteral("Update Annotation"));
        // The text just written becomes the new baseline. Otherwise the next save would treat it
        // as newly typed and go through the overwrite check again.
        if (ok)
            m_strReadText = m_strText;
        if (ok) {
            // The committed places become the stored ones. OnSave starts from these, so without
            // this step the next press of the button would move the annotation back.
            m_savedBox = m_box;
            m_savedLine = m_line;
        }
    } else {
        fresh->m_cStatus = CBufferDataObject::kAdded;
        ok = m_pBuffer->CommitChange(nullptr, fresh, &error, QStringLiteral("Add Annotation"));
        if (ok) {
            // From here on the dialog edits the row it has just added, so a second save updates it
            // instead of adding a twin. The id is read after the commit and belongs to the stored
            // record.
            m_nEditedId = fresh->m_nId;
            m_strReadText = m_strText;
            m_bEditing = true;
            m_savedBox = m_box;
            m_savedLine = m_line;
            ShowValues();
        }
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        delete fresh;
        if (!error.isEmpty())
            kv::ui().messageBox(error, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    Redraw(m_pBuffer->m_dWindowTop, m_pBuffer->m_dWindowBase);
    if (auto* view = m_pDoc ? dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView) : nullptr)
        view->DestroyInPlaceEditor();
    return true;
}

bool CAnnoBuilderDlg::ClearAndSave() {
    ClearSelection();
    return SaveAnnotation();
}

// Saves the texts and formats at the stored place. A box or line that was moved but not committed
// is dropped, since the gestures that place something save through SaveAnnotation.
void CAnnoBuilderDlg::OnSave() {
    if (isStarted() && !updateData(true))
        return;
    if (m_bEditing) {
        if (auto* view = m_pDoc ? dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView) : nullptr) {
            // Text typed into the editor on the log takes precedence over the dialog's own, unless
            // it is empty. This must happen before SaveAnnotation, which destroys that editor on
            // success.
            const QString edited = view->GetEditorText();
            if (!edited.isEmpty() && edited != m_strText) {
                m_strText = edited;
                ShowValues();
            }
        }
    }
    m_box = m_savedBox;
    m_line = m_savedLine;
    // The button says what it did, or why it did nothing.
    if (SaveAnnotation()) {
        kv::ui().statusText(
            QStringLiteral("Annotation %1 saved at %2.")
                .arg(m_nEditedId)
                .arg(QString::number(
                    m_savedBox.depth >= 0 ? m_savedBox.depth : m_savedLine.headDepth, 'f', 2)));
    } else if (!m_strNotSaved.isEmpty()) {
        kv::ui().messageBox(m_strNotSaved, QStringLiteral("System Message"),
                            kv::mb::Ok | kv::mb::IconInformation);
    }
}

void CAnnoBuilderDlg::OnNew() {
    ClearSelection();
    Redraw(-1, -1);
}

void CAnnoBuilderDlg::OnDelete() {
    if (!m_bEditing || !m_pBuffer)
        return;
    if (kv::ui().messageBox(QStringLiteral("Do you really want to DELETE?"), QStringLiteral("Confirmation"),
                            kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The undo step keeps the whole row, so undo brings back its text too.
    CRTFAnnoData old = EditedRow(CBufferDataObject::kDeleted);
    QString error;
    // A null new record makes this a delete, just as a null old one makes an add in
    // SaveAnnotation.
    const bool ok = m_pBuffer->CommitChange(&old, nullptr, &error, QStringLiteral("Delete Annotation"));
    QApplication::restoreOverrideCursor();
    if (ok) {
        ClearSelection();
        Redraw(m_pBuffer->m_dWindowTop, m_pBuffer->m_dWindowBase);
    } else if (!error.isEmpty()) {
        kv::ui().messageBox(error, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
    }
}

// The control has to change before OnSave, because OnSave reads the controls back and would
// otherwise restore the old state. While a row is being edited the change is saved at once; for a
// new annotation it waits for the save.
void CAnnoBuilderDlg::Toggle(int id, bool& flag) {
    flag = !flag;
    if (isStarted())
        setCheck(id, flag ? 1 : 0);
    if (m_bEditing)
        OnSave();
}

void CAnnoBuilderDlg::ToggleText() {
    Toggle(IdText, m_bTextShown);
}

void CAnnoBuilderDlg::ToggleLine() {
    Toggle(IdLine, m_bLineShown);
}

void CAnnoBuilderDlg::ToggleBox() {
    Toggle(IdBox, m_bBoxShown);
}

// This flag only affects the display and is not part of the record, so it causes a redraw and no
// save.
void CAnnoBuilderDlg::ToggleSelectBox() {
    m_bShowSelectBox = !m_bShowSelectBox;
    if (isStarted())
        setCheck(IdShowSelect, m_bShowSelectBox ? 1 : 0);
    Redraw(-1, -1);
}

// A depth of -1 means no band is known, and the whole pane is repainted. For a log layer, or
// without an annotation view, all views of the document are redrawn.
void CAnnoBuilderDlg::Redraw(double depth1, double depth2) {
    if (!m_pDoc)
        return;
    auto* view = dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView);
    if (!m_bLogLayer && view && view->m_pPane && depth1 != -1 && depth2 != -1) {
        // The band of the changed rows, 10 pixels either side.
        const int from = std::max(0, m_pDoc->DepthToPixel(depth1) - 10);
        // With a buffer the band ends at the base of its loaded window rather than at depth2. If
        // the depths fall on pixels 200 and 500, the band runs from 190 to 510 and is 320 pixels
        // long.
        const int to = std::max(0, m_pDoc->DepthToPixel(m_pBuffer ? m_pBuffer->m_dWindowBase : depth2) + 10);
        QWidget* pane = static_cast<QWidget*>(view->m_pPane);
        // Depth runs down the pane of a vertical log and across a horizontal one, so the band is a
        // full-width strip in the first case and a full-height one in the second.
        if (m_pDoc->m_isVertical)
            pane->update(QRect(0, from, pane->width(), to - from));
        else
            pane->update(QRect(from, 0, to - from, pane->height()));
        return;
    }
    if (!m_bLogLayer && view && view->m_pPane) {
        static_cast<QWidget*>(view->m_pPane)->update();
        return;
    }
    m_pDoc->RedrawAllViews();
}

// ---- loading a row ------------------------------------------------------------------

void CAnnoBuilderDlg::LoadRow(const CRTFAnnoData& row, bool convertScale) {
    // Sets only the members; the caller refreshes the controls with ShowValues afterwards. Places
    // missing from the row become -1, the mark for "not placed".
    m_bEditing = true;
    m_nEditedId = row.m_nId;
    // The second copy remembers the text as it was read, so that SaveAnnotation can tell whether
    // the user changed it.
    m_strText = m_strReadText = row.m_strTextDesc;
    m_savedBox = {row.m_strTextY.GetValue(-1), row.m_strTextX.GetValue(-1), row.m_strTextRight.GetValue(-1),
                  row.m_strTextBottom.GetValue(-1)};
    m_box = m_savedBox;
    // Text is shown unless the row says "N", while the box and the line need an explicit "Y". A
    // row with blank flags therefore shows its text alone.
    m_bTextShown = row.m_strTextDisplay != QLatin1String("N");
    m_strAlignment = row.m_strTextAlignment;
    m_bTextBold = row.m_strTextBold == QLatin1String("Y");
    m_bTextItalic = row.m_strTextItalic == QLatin1String("Y");
    m_bTextUnderline = row.m_strTextUnderline == QLatin1String("Y");
    m_nTextColor = std::max(0, int(row.m_strTextColor.GetValue(0)));
    m_strHeadingInd = row.m_strHeadingInd;
    m_bHeadingBold = row.m_strHeadingBold == QLatin1String("Y");
    m_bHeadingItalic = row.m_strHeadingItalic == QLatin1String("Y");
    m_bHeadingUnderline = row.m_strHeadingUnderline == QLatin1String("Y");
    m_nHeadingColor = std::max(0, int(row.m_strHeadingColor.GetValue(0)));
    m_strFontSize = QString::number(static_cast<long long>(row.m_strFontSize.GetValue(DefaultAnnotationFontSize())));
    m_bBoxShown = row.m_strBoxDisplay == QLatin1String("Y");
    m_savedLine = {row.m_strLineHeadY.GetValue(-1), row.m_strLineHeadX.GetValue(-1), row.m_strLineTailY.GetValue(-1),
                   row.m_strLineTailX.GetValue(-1)};
    m_line = m_savedLine;
    m_bLineShown = row.m_strLineDisplay == QLatin1String("Y");
    // Decimals are cut off, not rounded: "2.9" loads as "2". Text that is not a number loads as
    // "1".
    const std::optional<double> thickness = kv::parseNumber(row.m_strBoxAlignment);
    m_strLineThickness = thickness ? QString::number(static_cast<long long>(*thickness)) : QStringLiteral("1");
    // With convertScale, a stored ratio is turned back into inches for inch documents without
    // ratio scales, the reverse of what FillRecord does. Zero is left alone, as it stands for no
    // scale.
    double scale = row.m_strDisplayScale.GetValue(0);
    if (convertScale && m_pDoc && m_pDoc->m_units == QLatin1String("I") && scale > 0 && !RatioScales())
        scale = InchesFromScaleRatio(int(scale));
    m_strDisplayScale = DisplayScaleText(scale);
    // A style missing from the current list becomes "straight", because the combo box matches
    // names exactly and would have nothing to select.
    m_strLineStyle = LineStyleNames().contains(row.m_strLineStyle) ? row.m_strLineStyle : QStringLiteral("straight");
}

int DefaultAnnotationFontSize() {
    const CDBDictionary* dictionary = kv::logview::docx::Dictionary();
    return dictionary ? dictionary->m_nAnnoFontSize : 10;
}

void CAnnoBuilderDlg::OnList() {
    if (!m_pDoc || !m_pBuffer)
        return;
    CRTFListDlg dlg(MainWindow() ? MainWindow() : parentWidget(), m_pDoc->GetDatabase(), m_pDoc->GetPrimaryUwi(),
                    m_pBuffer->m_strGroupId, m_pDoc, true);
    if (kv::execDialog(dlg) != QDialog::Accepted)
        return;
    const int id = dlg.SelectedId();
    int i = id > 0 ? m_pBuffer->FindRowById(0, id) : -1;
    if (i < 0 && id > 0) {
        // The buffer may hold only a window of depths, and the chosen row can lie outside it. The
        // load is widened to practically all depths and the search repeated; if the row is still
        // absent, the current selection stays.
        m_pBuffer->LoadWindow(-1e9, 1e9, true, true);
        i = m_pBuffer->FindRowById(0, id);
    }
    if (i < 0)
        return;
    LoadRow(*m_pBuffer->RowAt(i), false);
    // A row whose text is hidden opens in line mode, any other in text mode.
    m_nMode = m_bTextShown ? 0 : 1;
    UpdateTitle();
    ShowValues();
    Redraw(-1, -1);
}

// ---- the builder's own hit test -------------------------------------------------------

bool CAnnoBuilderDlg::InLineBand(QPoint a, QPoint b, QPoint p) {
    // The band is the line shifted 5 pixels to either side, up and down for a flat line and left
    // and right for a steep one; shifting along the line would leave no area. From (0,0) to
    // (100,0) the angle is 0, so (50,4) is a hit and (50,8) is not.
    const double degrees = std::atan2(std::abs(b.y() - a.y()), std::abs(b.x() - a.x())) * 360.0 / 6.2832;
    const QPoint d = degrees < 45 ? QPoint(0, 5) : QPoint(5, 0);
    const QPolygon band({a - d, b - d, b + d, a + d});
    return band.containsPoint(p, Qt::OddEvenFill);
}

// Clears the selection before searching, so a miss leaves the dialog ready for a new annotation.
// Returns the index of the first row hit, or -1.
int CAnnoBuilderDlg::PickAt(CRTFAnnoBuffer* buffer, double depth, int x, int y) {
    ClearSelection();
    if (!buffer || !m_pDoc)
        return -1;
    const bool vertical = m_pDoc->m_isVertical;
    auto* view = dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView);
    const int bottom = m_bLogLayer || !view ? 0 : view->GetLayerRect().bottom;
    // On a vertical log the offset in inches runs across and depth runs down. On a horizontal one
    // depth runs across and the offset is measured upwards from the bottom of the layer, hence the
    // subtraction.
    auto point = [&](double px, double d) {
        return vertical ? QPoint(ScreenPx('X', px), m_pDoc->DepthToPixel(d))
                        : QPoint(m_pDoc->DepthToPixel(d), bottom - ScreenPx('Y', px));
    };
    const int count = buffer->GetCount();
    // Starts ten rows before the one found for the depth, since an annotation that begins higher
    // up may reach down to the point. An index of 25 starts at 15; 4 or -1 starts at 0.
    for (int i = std::max(0, buffer->FindByDepth(depth, QStringLiteral("<="), 1) - 10); i < count; ++i) {
        const CRTFAnnoData* row = buffer->RowAt(i);
        if (!row)
            break;
        const double w = row->m_strTextRight.GetValue(0), h = row->m_strTextBottom.GetValue(0);
        // A row without a size of its own is given a target of 100 by 20 pixels, so that it can
        // still be clicked.
        const QSize size = w > 0 && h > 0 ? QSize(ScreenPx('X', w), ScreenPx('Y', h)) : QSize(100, 20);
        bool hit = QRect(point(row->m_strTextX.GetValue(0), row->m_strTextY.GetValue(0)), size).contains(x, y);
        if (!hit && row->m_strLineDisplay == QLatin1String("Y"))
            hit = InLineBand(point(row->m_strLineHeadX.GetValue(0), row->m_strLineHeadY.GetValue(0)),
                             point(row->m_strLineTailX.GetValue(0), row->m_strLineTailY.GetValue(0)), QPoint(x, y));
        if (!hit)
            continue;
        LoadRow(*row, true);
        m_nMode = m_bTextShown ? 0 : 1;
        m_bFresh = true;
        UpdateTitle();
        ShowValues();
        return i;
    }
    return -1;
}

// Moves the annotation to a clicked place and saves it. When text is hidden, the click must first
// hit an existing row, and a miss ends here with -1. The result is that row's index, or 0 when no
// pick was needed.
int CAnnoBuilderDlg::SetBoxAnchor(double pickDepth, int pickX, int pickY, double depth, double x) {
    int result = 0;
    if (!m_bTextShown) {
        result = PickAt(m_pBuffer, pickDepth, pickX, pickY);
        if (result < 0)
            return result;
    }
    m_box.depth = depth;
    m_box.x = x;
    // A stored size is kept, so the move changes only the anchor. Without one, the working size
    // stays as it is.
    if (NonNegative(m_savedBox.height)) {
        m_box.width = m_savedBox.width;
        m_box.height = m_savedBox.height;
    }
    m_line = m_savedLine;
    SaveAnnotation();
    return result;
}

// ---- closing -------------------------------------------------------------------------

bool CAnnoBuilderDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSave: OnSave(); return true;
        case IdNew: OnNew(); return true;
        case IdDel: OnDelete(); return true;
        case IdList: OnList(); return true;
        case IdTextMode: SetMode(an::BuilderMode::Text); return true;
        case IdLineMode: SetMode(an::BuilderMode::Line); return true;
        case IdShowSelect:
            m_bShowSelectBox = checkState(IdShowSelect) == 1;
            Redraw(-1, -1);
            return true;
        // Clicks on these three boxes only record the state until the next save, whereas
        // ToggleText, ToggleLine and ToggleBox save an edited row straight away.
        case IdText: m_bTextShown = checkState(IdText) == 1; return true;
        case IdLine: m_bLineShown = checkState(IdLine) == 1; return true;
        case IdBox: m_bBoxShown = checkState(IdBox) == 1; return true;
        case IdHelp: return onHelpInfo();
        default: break;
        }
    }
    return kv::Dialog::onCommand(id, code);
}

void CAnnoBuilderDlg::onCancel() {
    // Closing can open a message box and end an edit in the view, either of which might lead back
    // here; the flag makes a second call do nothing.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // The result is ignored on purpose of closing: a field that fails the exchange must not keep
    // the dialog open.
    if (isStarted())
        updateData(true);
    if (m_bEditing) {
        if (auto* view = m_pDoc ? dynamic_cast<CAnnotationView*>(m_pDoc->m_pModelessOwnerView) : nullptr) {
            const QString edited = view->GetEditorText();
            if (!edited.isEmpty() && edited != m_strText &&
                kv::ui().messageBox(QStringLiteral("Do you wish to save the record?"), QStringLiteral("Save Annotation?"),
                                    kv::mb::YesNoCancel | kv::mb::IconError) == kv::IdYes)
                view->EndInPlaceEdit();
        }
    }
    WriteSettings();
    destroyWindow();
}

void CAnnoBuilderDlg::onDestroy() {
    kv::Dialog::onDestroy();
    // The document is released only if this is still its current dialog, so that another one
    // registered since is not cut off. Clearing the pointer also means the destructor finds
    // nothing left to undo.
    if (m_pDoc && m_pDoc->m_modelessKind == 2 && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
        if (m_bLogLayer)
            m_pDoc->m_annotationMode = false;
    }
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    // The dialog deletes itself, so callers must not keep its pointer after closing. Deletion
    // waits for the event loop because code of this object is still running.
    deleteLater();
}
