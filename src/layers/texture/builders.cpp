/*
 * Runs the modeless builder dialogs that edit texture data of lithology beds: grain size,
 * carbonate texture, porosity grade and type, framework, rounding and sorting. CTextureBuilderDlg
 * holds the common work and an editor with the selected bed, while the derived dialogs check their
 * controls, fill rows from them and show rows in them. A save runs from the check through a row
 * filler into the editor, then shows the bed again and redraws the changed depths. A bed has to be
 * selected before its entire interval can be saved or deleted. The functions at the end reuse or
 * create a builder for a layer and turn a mouse drag into a new sub-interval.
 */
#include "layers/texture/builders.h"

#include "annotations/db_dictionary.h"
#include "app/depth_window.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/field_exchange.h"
#include "common/named_position.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/dictionary_buffers.h"
#include "data/lith_interval_buffer.h"
#include "forms/choice_combo.h"
#include "layers/texture/category_views.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/help.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace kv;
using namespace kv::texture;
namespace docx = kv::logview::docx;

namespace {
const QString kGeneral = QStringLiteral("General");
const QStringList kSizes10{"0.1", "0.2", "0.25", "0.5", "1", "2", "5", "10", "15", "20"};
const QStringList kSizes12{"0.1", "0.2", "0.25", "0.5", "1", "2", "3", "4", "5", "10", "15", "20"};
// The order matters: defaultScale falls back on index 2, Wentworth.
const QStringList kScales{"Amstrat", "Canstrat", "Wentworth"};
// Index 1 selects the crystalline size lists, and the first letter, "G" or "C", is what gets
// stored in TYPE_IND.
const QStringList kTypes{"Grain", "Crystalline"};
// The first letter is the stored code, "C" or "F", and the blank entry stands for no sequence.
// sequenceText and SetSequence use the positions 1 and 2 directly.
const QStringList kSequences{"", "Coarsening Upwards", "Fining Upwards"};

// "1.50" -> "1.5", "2.00" -> "2".
QString trimmedNumber(double v) {
    // The fixed two decimals protect whole numbers: 20 becomes "20.00", loses its zeros down to
    // "20." and then the point. Without them the loop would turn "20" into "2".
    QString t = QString::number(std::round(v * 100.0) / 100.0, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// Commas are dropped as thousands separators, so "1,250.5" reads as 1250.5. The output is left
// untouched on failure, which lets callers preset a default, and it may be null.
bool parseNumber(const QString& text, double* v) {
    bool ok = false;
    const double d = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (ok && v)
        *v = d;
    return ok;
}

// Matches whole entries without regard to case. A text that is not listed goes into the edit field
// of an editable box; in a fixed list it clears the selection, and ShowEntireRow of the grain size
// builder relies on that to notice an unknown scale.
void selectText(QComboBox* box, const QString& text) {
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
    else if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(text.isEmpty() ? box->findText(QString()) : -1);
}

QComboBox* dropList(QWidget* parent, const QStringList& items) {
    auto* b = new QComboBox(parent);
    b->addItems(items);
    return b;
}

QComboBox* choiceBox(QWidget* parent) {
    auto* b = new QComboBox(parent);
    b->setEditable(true);
    return b;
}

// The entries of a choice-list category, each as "short  [long]"; the edit text stays.
void fillChoices(QComboBox* box, const QString& category) {
    // The text has to be taken before clear(), which wipes it. Its short form is selected again at
    // the end, so refilling with a list that has the same code keeps the user's choice.
    const QString keep = GetChoiceText(box);
    box->clear();
    const CDBDictionary* dict = docx::Dictionary();
    if (dict && dict->m_choices.m_pRows)
        for (const CBufferDataObject* o : *dict->m_choices.m_pRows)
            if (const auto* c = dynamic_cast<const CChoiceData*>(o))
                if (c->m_strCategory.compare(category, Qt::CaseInsensitive) == 0)
                    box->addItem(ChoiceItemText(c->m_strShortForm, c->m_strLongForm));
    SelectChoiceByShortForm(box, ShortFormOf(keep));
}

QString shortOf(const QComboBox* box) { return ShortFormOf(GetChoiceText(box)).trimmed(); }

// Drops the present selection first, so that a code without an entry cannot leave the former one
// selected.
void setChoice(QComboBox* box, const QString& code) {
    box->setCurrentIndex(-1);
    SelectChoiceByShortForm(box, code);
}

// Looks at the first letter only, in either case. Anything else, an empty code included, means no
// sequence.
QString sequenceText(const QString& code) {
    if (code.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
        return kSequences[1];
    if (code.startsWith(QLatin1Char('F'), Qt::CaseInsensitive))
        return kSequences[2];
    return {};
}

// Returns the spelling of the list and not that of the option, so "canstrat" gives "Canstrat". A
// missing dictionary or an unknown option gives Wentworth.
QString defaultScale() {
    const CDBDictionary* dict = docx::Dictionary();
    const QString option = dict ? dict->m_strGrainSizeScale.trimmed() : QString();
    for (const QString& s : kScales)
        if (s.compare(option, Qt::CaseInsensitive) == 0)
            return s;
    return kScales[2];
}

// Zero, a negative number and text that is no number fail alike, with one message and the focus on
// the control.
bool greaterThanZero(QWidget* control, const QString& text) {
    double v = 0;
    if (parseNumber(text, &v) && v > 0)
        return true;
    ui().messageBox(FieldExchangeMessage(IDS_A_GREATER_B), QString(), mb::Ok | mb::IconWarning);
    if (control)
        control->setFocus();
    return false;
}

CTextureBuilderDlg::Labels labelsOf(const QString& caption, const QString& addSub, const QString& saveEntire,
                                    const QString& deleteSub, const QString& deleteEntire,
                                    const QString& errorTitle, int hint) {
    CTextureBuilderDlg::Labels l;
    l.caption = caption;
    l.addSub = addSub;
    // Both save labels get one text here. Only the grain size labels, built in textureLabels, tell
    // them apart.
    l.saveEntire = l.entireFromSub = saveEntire;
    l.deleteSub = deleteSub;
    l.deleteEntire = deleteEntire;
    l.errorTitle = errorTitle;
    l.hint = hint;
    return l;
}
} // namespace

// ---- the common frame -----------------------------------------------------------------

CTextureBuilderDlg::CTextureBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                                       SubIntervalFamily family, Labels labels, Settings settings,
                                       QWidget* parent)
    : QDialog(parent), m_editor(doc, buffer, std::move(family)), m_labels(std::move(labels)),
      m_settings(std::move(settings)), m_pDoc(doc), m_pBuffer(buffer), m_nKind(kind) {
    setWindowTitle(m_labels.caption);
    // Modeless, so the user can go on picking beds and dragging in the log while the builder is
    // open.
    setModal(false);
    m_editor.m_strErrorTitle = m_labels.errorTitle;
    auto* outer = new QVBoxLayout(this);
    // Only a starting text: the derived dialog's ShowEntireRow cannot be reached from here, since
    // virtual calls in a base constructor do not go to the derived class.
    m_pBedText = new QLabel(QStringLiteral("Not Exists"), this);
    m_pBedText->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_pBedText);
    auto* form = new QFormLayout;
    // The derived constructors find this layout by its object name and add their rows to it. With
    // another name they would get a null pointer.
    form->setObjectName(QStringLiteral("form"));
    outer->addLayout(form);
    auto* boxes = new QHBoxLayout;
    outer->addLayout(boxes);
    const QString& section = m_settings.section;
    // A builder without a section has neither check box. The destructor tests the same condition
    // before it reads them, so the two must stay alike.
    if (!section.isEmpty()) {
        m_pSnap = new QCheckBox(QStringLiteral("Snap to closest lithology"), this);
        m_pSnap->setChecked(profile().readInt(section, m_settings.snapKey, 1) != 0);
        m_pIntervalEntry = new QCheckBox(QStringLiteral("Dbl Click Interval Entry"), this);
        m_pIntervalEntry->setChecked(profile().readInt(section, QStringLiteral("IntervalEntry"), 1) != 0);
        boxes->addWidget(m_pSnap);
        boxes->addWidget(m_pIntervalEntry);
    }
    if (!m_settings.edgeKey.isEmpty()) {
        m_pSoftEdges = new QCheckBox(QStringLiteral("Soft Edges"), this);
        // Restored before the signal is connected; otherwise opening a builder with soft edges on
        // would write the profile and redraw the views.
        m_pSoftEdges->setChecked(profile().readInt(kGeneral, m_settings.edgeKey, 0) != 0);
        boxes->addWidget(m_pSoftEdges);
        QObject::connect(m_pSoftEdges, &QCheckBox::toggled, this, [this](bool on) {
            profile().writeInt(kGeneral, m_settings.edgeKey, on ? 1 : 0);
            if (m_pDoc)
                m_pDoc->RedrawAllViews();
        });
    }
    if (!m_settings.sizeKey.isEmpty()) {
        m_pSubSize = new QComboBox(this);
        m_pSubSize->setEditable(true);
        m_pSubSize->addItems(m_settings.sizes);
        // Hidden here, yet it still carries the value: SubIntervalSize reads its text and the
        // destructor stores it.
        m_pSubSize->setVisible(false);
        // The profile holds whole hundredths: 25 stands for 0.25 and 100 for 1.
        const int stored = profile().readInt(kGeneral, m_settings.sizeKey, m_settings.sizeDefault);
        SetSubIntervalSize(stored / 100.0);
    }
    // The porosity type builder works on sub-intervals only, so it gets no buttons for the entire
    // interval.
    if (m_nKind != kToolPorosityType) {
        m_pSave = new QPushButton(QStringLiteral("&Save"), this);
        m_pSave->setDefault(true);
        m_pDelete = new QPushButton(QStringLiteral("Del"), this);
        boxes->addWidget(m_pSave);
        boxes->addWidget(m_pDelete);
        QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { SaveEntireInterval(); });
        QObject::connect(m_pDelete, &QPushButton::clicked, this, [this] { DeleteEntireInterval(); });
    }
    // Positions kept under names win over those kept under a template number. The destructor
    // follows the same order, so a position is read back from where it was written.
    if (!m_settings.positionX.isEmpty())
        RestoreNamedPosition(this, m_settings.positionX, m_settings.positionY);
    else if (m_settings.templateId)
        RestoreDialogPosition(this, m_settings.templateId);
}

// Stores the settings and undoes what opening did. The child controls can still be read here, as
// Qt deletes them later, in the base class destructor.
CTextureBuilderDlg::~CTextureBuilderDlg() {
    if (!m_settings.section.isEmpty()) {
        profile().writeInt(m_settings.section, m_settings.snapKey, m_pSnap->isChecked() ? 1 : 0);
        profile().writeInt(m_settings.section, QStringLiteral("IntervalEntry"),
                           m_pIntervalEntry->isChecked() ? 1 : 0);
    }
    if (m_pSubSize) {
        const double size = SubIntervalSize();
        // Rounded and not cut: 0.29 * 100 is slightly below 29 in floating point and would end up
        // as 28. An unreadable or zero size stores the default.
        profile().writeInt(kGeneral, m_settings.sizeKey,
                           size > 0 ? int(std::lround(size * 100.0)) : m_settings.sizeDefault);
    }
    if (!m_settings.positionX.isEmpty())
        SaveNamedPosition(this, m_settings.positionX, m_settings.positionY);
    else if (m_settings.templateId)
        SaveDialogPosition(this, m_settings.templateId);
    // Gives the pane the size it had before WidenPane, even when the user has resized it in the
    // meantime.
    if (m_pSplitter && m_nSavedPaneSize >= 0)
        SetPaneSize(m_nSavedPaneSize);
    // A builder that another one replaced leaves that one registered.
    UnregisterBuilder(m_pDoc, this, m_nKind);
}

// Makes the pane of the edited layer at least two inches wide, or high in a horizontal log. A
// second call does nothing, because it would record the widened size as the original one.
void CTextureBuilderDlg::WidenPane(QWidget* pane) {
    if (!pane || !m_settings.widenPane || m_pSplitter)
        return;
    CExtSplitterWnd* split = nullptr;
    // Climbs the parents to the nearest splitter; outer splitters are left alone.
    for (QWidget* w = pane->parentWidget(); w && !split; w = w->parentWidget())
        split = dynamic_cast<CExtSplitterWnd*>(w);
    if (!split)
        return;
    const bool vertical = split->IsVertical();
    const int index = split->IndexOfPane(pane);
    // Nothing has been recorded up to here, so after this return the destructor has nothing to
    // restore.
    if (index < 0)
        return;
    // The frame holding the splitter keeps the total track size and the scroll range.
    for (QWidget* w = split->parentWidget(); w && !m_pFrame; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CSplitFrame*>(w); frame && frame->GetSplitter() == split)
            m_pFrame = frame;
    int current = 0, minimum = 0;
    if (vertical)
        split->GetColumnInfo(index, current, minimum);
    else
        split->GetRowInfo(index, current, minimum);
    // Inches of the screen, as the track widths are measured.
    const int twoInches = CalibratedPixels(LogicalInches(nullptr), vertical ? 'X' : 'Y', 2.0);
    // Recorded even if the pane is large enough already, so closing brings back this size in
    // either case. The test below only enlarges and never shrinks.
    m_pSplitter = split;
    m_nPaneIndex = index;
    m_nSavedPaneSize = current;
    if (current < twoInches)
        SetPaneSize(twoInches);
}

void CTextureBuilderDlg::SetPaneSize(int pixels) {
    if (!m_pSplitter)
        return;
    // Goes through the frame while it still holds this splitter, so that its track sizes agree
    // with the pane. Without a frame the splitter is set directly; its present minimum is read
    // first because the setter wants both values.
    if (m_pFrame && m_pFrame->GetSplitter() == m_pSplitter) {
        m_pFrame->SetTrackPaneSize(m_nPaneIndex, pixels);
        return;
    }
    int current = 0, minimum = 0;
    if (m_pSplitter->IsVertical()) {
        m_pSplitter->GetColumnInfo(m_nPaneIndex, current, minimum);
        m_pSplitter->SetColumnInfo(m_nPaneIndex, pixels, minimum);
    } else {
        m_pSplitter->GetRowInfo(m_nPaneIndex, current, minimum);
        m_pSplitter->SetRowInfo(m_nPaneIndex, pixels, minimum);
    }
    m_pSplitter->RecalcLayout();
}

// Not part of the constructor: OpenBuilderFor registers the dialog once the derived object is
// complete.
void CTextureBuilderDlg::Register() { RegisterBuilder(m_pDoc, this, m_nKind); }

// Builders without the check box answer false, so callers need not know which kind they hold.
bool CTextureBuilderDlg::SnapToBeds() const { return m_pSnap && m_pSnap->isChecked(); }
bool CTextureBuilderDlg::IntervalEntry() const { return m_pIntervalEntry && m_pIntervalEntry->isChecked(); }

// Gives 0 when the builder has no size box or its text is no number.
double CTextureBuilderDlg::SubIntervalSize() const {
    double v = 0;
    return m_pSubSize && parseNumber(m_pSubSize->currentText(), &v) ? v : 0.0;
}

void CTextureBuilderDlg::SetSubIntervalSize(double size) {
    // A negative size becomes 0, and the text is cut to two decimals: 0.333 shows as "0.33".
    if (m_pSubSize)
        m_pSubSize->setEditText(trimmedNumber(std::max(0.0, size)));
}

// Blanks alone count as empty. The result is meant for chains with &&, where the first missing
// field ends the check and the user sees one message at a time.
bool CTextureBuilderDlg::Mandatory(QWidget* control, const QString& value) {
    if (!value.trimmed().isEmpty())
        return true;
    ui().messageBox(FieldExchangeMessage(IDS_MANDATORY_FIELD), QString(), mb::Ok | mb::IconWarning);
    if (control)
        control->setFocus();
    return false;
}

// Brings the header text and the entire line in step with the editor. No bed gives "Not Selected",
// a bed with neither an entire row nor a component gives "Not Exists", and otherwise its depths
// are shown. A null row makes the derived dialog clear its entire line.
void CTextureBuilderDlg::showBed() {
    if (!m_editor.HasBed()) {
        m_pBedText->setText(QStringLiteral("Not Selected"));
        ShowEntireRow(nullptr);
        return;
    }
    const CLithIntervalData& bed = m_editor.Bed();
    LithSubRow* entire = m_editor.EntireRow();
    m_pBedText->setText(entire || m_editor.Component()
                            ? QString::asprintf("%.2lf to %.2lf", bed.m_dTopDepth, bed.m_dBaseDepth)
                            : QStringLiteral("Not Exists"));
    ShowEntireRow(entire);
}

// The display is renewed even if no bed was found, so it cannot go on showing values of the former
// one. A negative result means no bed.
int CTextureBuilderDlg::SelectInterval(double depth) {
    const int i = m_editor.SelectInterval(depth);
    showBed();
    return i;
}

void CTextureBuilderDlg::SelectSubIntervalAtCursor() {
    const double depth = docx::CursorDepth(m_pDoc);
    // The base is not part of the bed: for 100 to 110 a cursor at exactly 110 shows no
    // sub-interval.
    if (SelectInterval(depth) < 0 || DoubleGreaterEqual(depth, m_editor.Bed().m_dBaseDepth))
        return;
    // Without a sub-interval at the cursor the sub controls keep what the user entered.
    if (const LithSubRow* row = m_editor.subRowAt(depth))
        ShowSubRow(*row);
}

// Redraws just the depth span the buffer reports as changed, turned into pixels with negative
// values cut to 0. Call it after the edit, when that span is up to date.
void CTextureBuilderDlg::RefreshViews() {
    if (!m_pDoc || !m_pBuffer)
        return;
    kv::Rect band(0, std::max(0, m_pDoc->DepthToPixel(m_pBuffer->m_dChangedTop)), 0,
                  std::max(0, m_pDoc->DepthToPixel(m_pBuffer->m_dChangedBase)));
    m_pDoc->updateAllViews(nullptr, m_labels.hint, &band);
    if (m_settings.redrawAll)
        m_pDoc->RedrawAllViews();
}

void CTextureBuilderDlg::ReloadLithology() {
    if (!m_pDoc)
        return;
    const bool had = m_editor.HasBed();
    // Copied before the reload, because the bed the editor refers to is read anew. The top depth
    // is then used to find the same bed again.
    const double top = m_editor.Bed().m_dTopDepth;
    m_pDoc->RefreshData(ReloadMask::kLithology);
    // The beds were read again: the working copy follows the reloaded one.
    if (had)
        SelectInterval(top);
}

// The bed is shown again even after a failure. The reload has to come before RefreshViews, so that
// the views draw the beds that were just read.
bool CTextureBuilderDlg::AddSubInterval(double a, double b, const CSubIntervalEditor::RowFiller& fill) {
    const bool ok = m_editor.AddSubInterval(a, b, fill, m_labels.addSub, m_labels.entireFromSub);
    showBed();
    if (ok && m_settings.reloadAfterAdd)
        ReloadLithology();
    if (ok)
        RefreshViews();
    return ok;
}

// An empty label stands for the builder's usual one.
bool CTextureBuilderDlg::SaveEntire(const CSubIntervalEditor::RowFiller& fill, const QString& label) {
    const bool ok = m_editor.SaveEntire(fill, label.isEmpty() ? m_labels.saveEntire : label);
    showBed();
    if (ok)
        RefreshViews();
    return ok;
}

// Leaves the controls as they are; only the views are redrawn.
bool CTextureBuilderDlg::DeleteSubAt(double depth) {
    const bool ok = m_editor.DeleteSubAt(depth, m_labels.deleteSub);
    if (ok)
        RefreshViews();
    return ok;
}

// Sets the display itself instead of calling showBed, which would print the depths of a bed that
// still has a component although its entire row is gone.
bool CTextureBuilderDlg::DeleteEntire() {
    const bool ok = m_editor.DeleteEntire(m_labels.deleteEntire);
    if (ok) {
        ShowEntireRow(nullptr);
        m_pBedText->setText(QStringLiteral("Not Exists"));
        RefreshViews();
    }
    return ok;
}

bool CTextureBuilderDlg::UpdateSubAt(double depth, const CSubIntervalEditor::RowFiller& change,
                                     const QString& label) {
    const bool ok = m_editor.UpdateSubAt(depth, change, label);
    if (ok)
        RefreshViews();
    return ok;
}

// Finds the family's first row, in stored order, that starts strictly below the bed's top. In a
// bed from 100 to 110 the rows 100 to 110 and 100 to 102 are passed over and 103 to 105 is
// returned. The pointer leads into the component's own rows, so use it before they change.
const LithSubRow* CTextureBuilderDlg::FirstSubRow() {
    const CLithIntervalData& bed = m_editor.Bed();
    if (LithComponent* c = m_editor.Component())
        for (const LithSubRow& r : FamilyRows(*c, m_editor.m_family))
            if (IsFamilyRow(r, m_editor.m_family) && DoubleGreater(r.subTop(), bed.m_dTopDepth) &&
                DoubleLessEqual(r.subBase(), bed.m_dBaseDepth))
                return &r;
    return nullptr;
}

// Bed and component are tested before the controls, so that no message about an empty field
// appears when there is nothing to save to. An empty label asks the derived dialog for one that
// fits the change.
bool CTextureBuilderDlg::SaveEntireInterval(const QString& label) {
    if (!m_editor.HasBed() || !m_editor.Component() || !CheckEntire())
        return false;
    return SaveEntire([this](LithSubRow& r) { FillEntire(r); }, label.isEmpty() ? EntireSaveLabel() : label);
}

bool CTextureBuilderDlg::DeleteEntireInterval() { return m_editor.HasBed() && DeleteEntire(); }

// The range comes from the caller; the controls supply the other values through FillSub.
bool CTextureBuilderDlg::AddSubIntervalFromControls(double a, double b) {
    if (!CheckSub())
        return false;
    return AddSubInterval(a, b, [this](LithSubRow& r) { FillSub(r); });
}

bool CTextureBuilderDlg::AddSubIntervalOfSize(double start) {
    if (!CheckSub())
        return false;
    // The size box gives the length: a start of 1200 with size 0.25 adds 1200 to 1200.25.
    const double size = SubIntervalSize();
    return AddSubInterval(start, start + size, [this](LithSubRow& r) { FillSub(r); });
}

// ---- grain size and carbonate texture -------------------------------------------------

namespace {
// For carbonate texture, saving the entire interval has a single label in both modes. Grain size
// has one for each mode and another for an entire row that comes from adding a sub-interval.
CTextureBuilderDlg::Labels textureLabels(bool matrix, bool texture) {
    CTextureBuilderDlg::Labels l;
    if (texture) {
        l.caption = matrix ? QStringLiteral("Carbonate Texture Matrix Builder")
                           : QStringLiteral("Carbonate Texture Builder");
        l.addSub = matrix ? QStringLiteral("Carbonate Tex. Matrix Sub Interval")
                          : QStringLiteral("Carbonate Tex. Sub Interval");
        l.saveEntire = l.entireFromSub = QStringLiteral("Carbonate Tex. Entire Interval");
        l.deleteSub = QStringLiteral("Carbonate Tex. Delete");
        l.deleteEntire = matrix ? QStringLiteral("Carbonate Tex. Matrix Delete Entire")
                                : QStringLiteral("Carbonate Tex. Delete Entire");
        l.errorTitle = QStringLiteral("Carbonate Texture Error");
        l.hint = kHintCarbTexture;
        return l;
    }
    l.caption = matrix ? QStringLiteral("Grain Size Matrix Builder") : QStringLiteral("Grain Size Builder");
    l.addSub = matrix ? QStringLiteral("Grain Size Matrix Sub Interval") : QStringLiteral("Grain Size Sub Interval");
    l.saveEntire = matrix ? QStringLiteral("Grain Size Matrix Save Data") : QStringLiteral("Grain Size Save Data");
    l.entireFromSub = QStringLiteral("Grain Size Entire Interval");
    l.deleteSub = matrix ? QStringLiteral("Grain Size Matrix Delete") : QStringLiteral("Grain Size Delete");
    l.deleteEntire = matrix ? QStringLiteral("Grain Size Matrix Delete Entire")
                            : QStringLiteral("Grain Size Delete Entire");
    l.errorTitle = QStringLiteral("Grain Size Error");
    l.hint = 0x22;
    return l;
}

CTextureBuilderDlg::Settings textureSettings(bool texture) {
    CTextureBuilderDlg::Settings s;
    const QString name = texture ? QStringLiteral("CCarbonateTextureBuilderDlg") : QStringLiteral("CGrainSizeBuilderDlg");
    s.section = name;
    // The porosity grade builder uses this key too, so the size left in one of these builders is
    // offered by the next one opened. The default of 100 means 1.
    s.sizeKey = QStringLiteral("Subinterval Size 2");
    s.sizeDefault = 100;
    s.positionX = name + QLatin1Char('X');
    s.positionY = name + QLatin1Char('Y');
    s.edgeKey = texture ? QStringLiteral("CARB EDGE TYPE") : QStringLiteral("EDGE TYPE");
    s.sizes = kSizes10;
    s.widenPane = true;
    return s;
}
} // namespace

CGrainSizeBuilderDlg::CGrainSizeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, bool matrix,
                                           bool texture)
    : CTextureBuilderDlg(doc, buffer, texture ? kToolCarbTexture : kToolGrainSize,
                         texture ? SubIntervalFamily::CarbTexture(matrix) : SubIntervalFamily::GrainSize(matrix),
                         textureLabels(matrix, texture), textureSettings(texture)),
      m_bTexture(texture) {
    auto* form = findChild<QFormLayout*>(QStringLiteral("form"));
    // Builds one line of controls and stores them through the references, so a single body serves
    // the entire and the sub line.
    auto line = [&](const QString& label, QComboBox*& type, QComboBox*& seq, QComboBox*& from,
                    QComboBox*& to, QComboBox*& scale, bool entire) {
        type = dropList(this, kTypes);
        seq = dropList(this, kSequences);
        from = choiceBox(this);
        to = choiceBox(this);
        scale = dropList(this, kScales);
        // The scale box is hidden but in use: it picks the size lists and is saved with the row,
        // and the user sees the entire line's scale as text below. For carbonate texture the type
        // box is hidden in the same way.
        scale->setVisible(false);
        type->setVisible(!texture);
        auto* row = new QHBoxLayout;
        row->addWidget(type);
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("to"), this));
        row->addWidget(to);
        row->addWidget(new QLabel(texture ? QStringLiteral("Sequence:") : QStringLiteral("Size / Sequence:"), this));
        row->addWidget(seq);
        form->addRow(label, row);
        // Another type or scale brings other size codes, so both sizes are emptied after the
        // refill. The activated signal comes from user actions only, so showing a stored row does
        // not wipe its sizes. The box pointers are captured by value because the lambda outlives
        // this call.
        auto refill = [this, entire, from, to] {
            FillSizeLists(entire);
            from->setEditText(QString());
            to->setEditText(QString());
        };
        QObject::connect(type, qOverload<int>(&QComboBox::activated), this, refill);
        QObject::connect(scale, qOverload<int>(&QComboBox::activated), this, refill);
    };
    line(QStringLiteral("Entire Interval:"), m_pType, m_pSequence, m_pSizeFrom, m_pSizeTo, m_pScale, true);
    line(QStringLiteral("Sub-Interval:"), m_pSubType, m_pSubSequence, m_pSubSizeFrom, m_pSubSizeTo, m_pSubScale,
         false);
    m_pScaleText = new QLabel(this);
    m_pScaleText->setEnabled(false);
    form->addRow(m_pScaleText);
    // Shows an empty entire line with the default scale. Since a null row leaves the sub line
    // alone, that line gets its scale and lists separately below.
    ShowEntireRow(nullptr);
    selectText(m_pSubScale, defaultScale());
    FillSizeLists(false);
}

// Names the choice category from type and scale, such as "gs wentworth" or "xls amstrat";
// carbonate texture has the fixed list "dunham". Scale and type must be set before the call.
void CGrainSizeBuilderDlg::FillSizeLists(bool entire) {
    QComboBox* type = entire ? m_pType : m_pSubType;
    QComboBox* scale = entire ? m_pScale : m_pSubScale;
    QString category = QStringLiteral("dunham");
    if (!m_bTexture)
        category = (type->currentText() == kTypes[1] ? QStringLiteral("xls ") : QStringLiteral("gs ")) +
                   scale->currentText().toLower();
    fillChoices(entire ? m_pSizeFrom : m_pSubSizeFrom, category);
    fillChoices(entire ? m_pSizeTo : m_pSubSizeTo, category);
}

// Stores codes and not the displayed texts: the short form of each size, the scale in lower case,
// and the first letter of type and sequence, so "Fining Upwards" becomes "F" and the blank entry
// an empty text. ShowEntireRow reads the same columns back.
void CGrainSizeBuilderDlg::FillEntire(LithSubRow& r) const {
    r.col("SIZE_FROM") = shortOf(m_pSizeFrom);
    r.col("SIZE_TO") = shortOf(m_pSizeTo);
    r.col("SCALE_SOURCE") = m_pScale->currentText().toLower();
    r.col("TYPE_IND") = m_pType->currentText().left(1);
    r.col("COARSENING_SEQ") = m_pSequence->currentText().left(1);
}

void CGrainSizeBuilderDlg::FillSub(LithSubRow& r) const {
    r.col("SIZE_FROM") = shortOf(m_pSubSizeFrom);
    r.col("SIZE_TO") = shortOf(m_pSubSizeTo);
    r.col("SCALE_SOURCE") = m_pSubScale->currentText().toLower();
    r.col("TYPE_IND") = m_pSubType->currentText().left(1);
    r.col("COARSENING_SEQ") = m_pSubSequence->currentText().left(1);
}

// The upper size is optional, as one size is enough to describe an interval.
bool CGrainSizeBuilderDlg::CheckEntire() {
    return Mandatory(m_pScale, m_pScale->currentText()) && Mandatory(m_pType, m_pType->currentText()) &&
           Mandatory(m_pSizeFrom, shortOf(m_pSizeFrom));
}

bool CGrainSizeBuilderDlg::CheckSub() {
    return Mandatory(m_pSubScale, m_pSubScale->currentText()) &&
           Mandatory(m_pSubType, m_pSubType->currentText()) && Mandatory(m_pSubSizeFrom, shortOf(m_pSubSizeFrom));
}

// The order is essential: scale and type choose the size lists, and the stored sizes can only be
// selected once the lists are filled. A null row resets the line to its defaults.
void CGrainSizeBuilderDlg::ShowEntireRow(const LithSubRow* row) {
    selectText(m_pScale, row && !row->col("SCALE_SOURCE").isEmpty() ? row->col("SCALE_SOURCE") : defaultScale());
    // A stored scale that is not in the list has cleared the selection; the default takes its
    // place, as the list category needs a scale name.
    if (m_pScale->currentIndex() < 0)
        selectText(m_pScale, defaultScale());
    selectText(m_pType, row && row->col("TYPE_IND").startsWith(QLatin1Char('C'), Qt::CaseInsensitive)
                            ? kTypes[1] : kTypes[0]);
    selectText(m_pSequence, row ? sequenceText(row->col("COARSENING_SEQ")) : QString());
    FillSizeLists(true);
    setChoice(m_pSizeFrom, row ? row->col("SIZE_FROM") : QString());
    setChoice(m_pSizeTo, row ? row->col("SIZE_TO") : QString());
    // Without a row the sub line is left alone, so the entries of the user survive a move to a bed
    // without data.
    if (row) {
        // The sub line takes the entire line's scale and type.
        m_pSubScale->setCurrentIndex(m_pScale->currentIndex());
        m_pSubType->setCurrentIndex(m_pType->currentIndex());
        FillSizeLists(false);
    }
    m_pScaleText->setText(QStringLiteral("scale: ") + m_pScale->currentText());
}

// Same order as for the entire line: scale and type, lists, then sizes. A row without a scale
// keeps the one selected now.
void CGrainSizeBuilderDlg::ShowSubRow(const LithSubRow& row) {
    if (!row.col("SCALE_SOURCE").isEmpty())
        selectText(m_pSubScale, row.col("SCALE_SOURCE"));
    selectText(m_pSubType, row.col("TYPE_IND").startsWith(QLatin1Char('C'), Qt::CaseInsensitive) ? kTypes[1]
                                                                                                 : kTypes[0]);
    selectText(m_pSubSequence, sequenceText(row.col("COARSENING_SEQ")));
    FillSizeLists(false);
    setChoice(m_pSubSizeFrom, row.col("SIZE_FROM"));
    setChoice(m_pSubSizeTo, row.col("SIZE_TO"));
}

// Type and scale of the sub line stay as they are, so the codes have to belong to the lists loaded
// at the moment.
void CGrainSizeBuilderDlg::SetSubInterval(double thickness, const QString& from, const QString& to) {
    SetSubIntervalSize(std::max(0.0, thickness));
    setChoice(m_pSubSizeFrom, from);
    setChoice(m_pSubSizeTo, to);
}

void CGrainSizeBuilderDlg::SetEntireSizes(const QString& from, const QString& to) {
    setChoice(m_pSizeFrom, from);
    setChoice(m_pSizeTo, to);
}

// Names the save by what it will do: a new row, a changed sequence, or a general save. It compares
// the stored row with the controls, so it has to run before the save; a row with "C" and "Fining
// Upwards" selected gives the sequence label.
QString CGrainSizeBuilderDlg::EntireSaveLabel() {
    const bool matrix = IsMatrixMode();
    const LithSubRow* row = m_editor.EntireRow();
    if (!row)
        return m_bTexture ? (matrix ? QStringLiteral("Carbonate Tex. Matrix Interval") : QStringLiteral("Carbonate Tex. Interval"))
                          : (matrix ? QStringLiteral("Grain Size Matrix Interval") : QStringLiteral("Grain Size Interval"));
    if (row->col("COARSENING_SEQ").trimmed() != m_pSequence->currentText().left(1))
        return m_bTexture ? (matrix ? QStringLiteral("Carbonate Tex.  Matrix Sub Sequence")
                                    : QStringLiteral("Carbonate Tex. Sub Sequence"))
                          : (matrix ? QStringLiteral("Grain Size Matrix Sub Sequence")
                                    : QStringLiteral("Grain Size Sub Sequence"));
    return m_labels.saveEntire;
}

void CGrainSizeBuilderDlg::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored; F1 with Shift, Ctrl or Alt goes on to the base class.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        ShowHelp();
        return;
    }
    CTextureBuilderDlg::keyPressEvent(event);
}

bool CGrainSizeBuilderDlg::ShowHelp() {
    const bool matrix = IsMatrixMode();
    return kv::showHelp(m_bTexture ? (matrix ? QStringLiteral("Chapter Eight-Lithology Layers.htm#an")
                                             : QStringLiteral("Chapter Eight-Lithology Layers.htm#www"))
                                   : (matrix ? QStringLiteral("Chapter Eight-Lithology Layers.htm#bbb")
                                             : QStringLiteral("Chapter Eight-Lithology Layers.htm#uu")));
}

bool CGrainSizeBuilderDlg::SetSequence(bool entire, bool fining, bool blocky) {
    // Blocky wins over fining and clears the sequence; with neither flag set the result is
    // coarsening.
    const QString text = blocky ? QString() : fining ? kSequences[2] : kSequences[1];
    const bool matrix = IsMatrixMode();
    const QString subLabel = m_bTexture ? (matrix ? QStringLiteral("Carbonate Tex.  Matrix Sub Sequence")
                                                  : QStringLiteral("Carbonate Tex. Sub Sequence"))
                                        : (matrix ? QStringLiteral("Grain Size Matrix Sub Sequence")
                                                  : QStringLiteral("Grain Size Sub Sequence"));
    // The carbonate builder names its save by what changed.
    const QString saveLabel = m_bTexture ? QString() : QStringLiteral("Grain Size Sequence");
    if (entire) {
        selectText(m_pSequence, text);
        return SaveEntireInterval(saveLabel);
    }
    selectText(m_pSubSequence, text);
    const double depth = docx::CursorDepth(m_pDoc);
    const CLithIntervalData& bed = m_editor.Bed();
    // Selects a new bed only if the cursor has left the present one, whose base counts as outside.
    // This avoids refilling the entire line, and losing unsaved entries, when the cursor is still
    // in the same bed.
    if (!m_editor.HasBed() || DoubleLess(depth, bed.m_dTopDepth) || DoubleGreaterEqual(depth, bed.m_dBaseDepth))
        if (SelectInterval(depth) < 0)
            return false;
    if (!m_editor.Component())
        return false;
    // The sub-interval takes its sequence first: a bed of sub-intervals only has
    // no complete entire line, and only that line's save is refused then.
    const QString code = text.left(1);
    if (!UpdateSubAt(depth, [&](LithSubRow& r) { r.col("COARSENING_SEQ") = code; }, subLabel))
        return false;
    // Reached only when the sub-interval was updated, so a false result from here means that its
    // sequence is written and just the entire line was not.
    return SaveEntireInterval(saveLabel);
}

// ---- porosity grade ---------------------------------------------------------------------

namespace {
// Runs parallel to kPatternNames: the same index means the same pattern, for example 5 for the
// horizontal hatch. Index 0 is no pattern. Insert or move entries in both lists together.
const QStringList kPatternItems{"",
                                "Downward hatch (left to right) at 45 degrees",
                                "Horizontal and vertical crosshatch",
                                "Crosshatch at 45 degrees",
                                "Upward hatch (left to right) at 45 degrees",
                                "Horizontal hatch",
                                "Vertical hatch"};
const QStringList kPatternNames{"", "HS_FDIAGONAL", "HS_CROSS", "HS_DIAGCROSS", "HS_BDIAGONAL", "HS_HORIZONTAL",
                                "HS_VERTICAL"};

void paintSwatch(QLabel* swatch, ColorRef c) {
    // Two padded hex digits for each part, so 255, 0, 10 gives "#ff000a". Text and background take
    // the same color, which turns the label into a plain patch.
    const QString css = QStringLiteral("#%1%2%3")
                            .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
                            .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
                            .arg(GetBValue(c), 2, 16, QLatin1Char('0'));
    swatch->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(css));
}
} // namespace

CPorosityBuilderDlg::CPorosityBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer)
    : CTextureBuilderDlg(doc, buffer, kToolPorosityGrade, SubIntervalFamily::Category(QStringLiteral("por"), true),
                         labelsOf(QStringLiteral("Porosity Builder"), QStringLiteral("Porosity Grade: Add Sub"),
                                  QStringLiteral("Porosity Grade: Save Major"),
                                  QStringLiteral("Porosity Grade: Delete Sub"),
                                  QStringLiteral("Porosity Grade: Delete Major"), QStringLiteral("Porosity Grade Error"),
                                  kHintPorosityGrade),
                         [] {
                             // Filled in a lambda because the base class needs the settings before
                             // the body of this constructor runs. No position names are given, so
                             // the template number keys the window position.
                             Settings s;
                             s.section = QStringLiteral("CPorosityBuilderDlg");
                             s.snapKey = QStringLiteral("SnapToLith");
                             s.sizeKey = QStringLiteral("Subinterval Size 2");
                             s.sizeDefault = 100;
                             s.templateId = 10415;
                             s.edgeKey = QStringLiteral("Por Grade EDGE TYPE");
                             s.sizes = kSizes10;
                             s.widenPane = true;
                             s.reloadAfterAdd = true;
                             s.redrawAll = true;
                             return s;
                         }()) {
    // The base class has created these two boxes because the settings name a section; they only
    // get shorter texts here.
    m_pIntervalEntry->setText(QStringLiteral("Dbl Click Interval"));
    m_pSnap->setText(QStringLiteral("Snap To"));
    auto* form = findChild<QFormLayout*>(QStringLiteral("form"));
    form->addRow(new QLabel(QStringLiteral("Grade (%)"), this));
    m_pEntireGrade = new QLineEdit(this);
    form->addRow(QStringLiteral("Entire Interval:"), m_pEntireGrade);
    m_pSubGrade = new QLineEdit(this);
    form->addRow(QStringLiteral("Sub-Interval:"), m_pSubGrade);
    m_pPattern = dropList(this, kPatternItems);
    form->addRow(QStringLiteral("Pattern:"), m_pPattern);
    auto* colorRow = new QHBoxLayout;
    m_pPatternColor = new QLabel(QStringLiteral("AAA"), this);
    m_pColorButton = new QPushButton(QStringLiteral("..."), this);
    colorRow->addWidget(m_pPatternColor);
    colorRow->addWidget(m_pColorButton);
    form->addRow(QStringLiteral("Pattern Color:"), colorRow);
    m_crHatch = ColorRef(profile().readInt(kGeneral, QStringLiteral("Porosity Grade Hatch Color"), 0));
    paintSwatch(m_pPatternColor, m_crHatch);
    // The pattern the log's porosity-grade layers carry.
    if (doc)
        if (auto* grade = dynamic_cast<CPorosityGradeView*>(doc->m_pCurrentLayerView)) {
            const int i = PatternIndexFromName(grade->m_strPattern);
            // An unknown pattern gives -1 and a blank one 0; both leave the blank first entry
            // selected.
            if (i > 0)
                m_pPattern->setCurrentIndex(i);
        }
    // Listens to choices of the user only, so the preselection above does not write the pattern
    // back to the layer.
    QObject::connect(m_pPattern, qOverload<int>(&QComboBox::activated), this, [this] { OnPatternChanged(); });
    QObject::connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnHatchColor(); });
}

// An index outside the list, such as -1 for no selection, gives the empty name, which stands for
// no pattern.
QString CPorosityBuilderDlg::PatternNameFromSelection(int index) {
    return index >= 0 && index < kPatternNames.size() ? kPatternNames[index] : QString();
}

// Ignores blanks around the name and its case, so " hs_cross " gives 2. A blank name is 0 and an
// unknown one -1, which callers can tell apart.
int CPorosityBuilderDlg::PatternIndexFromName(const QString& name) {
    const int i = kPatternNames.indexOf(name.trimmed().toUpper());
    return name.trimmed().isEmpty() ? 0 : i;
}

// Writes the chosen pattern to the active layer at once, without a save. The view must be a
// porosity grade view and its layer must also have the expected type number, otherwise the user
// gets a message and nothing changes.
bool CPorosityBuilderDlg::OnPatternChanged() {
    auto* grade = m_pDoc ? dynamic_cast<CPorosityGradeView*>(m_pDoc->m_pCurrentLayerView) : nullptr;
    if (!grade || grade->m_pLayer->m_OBJ_TYPE.GetValue(0) != 14) {
        ui().messageBox(QStringLiteral("Active Layer is not a porosity grade layer"), QStringLiteral("System Message"),
                        mb::Ok | mb::IconError);
        return false;
    }
    const bool ok = grade->SetPattern(PatternNameFromSelection(m_pPattern->currentIndex()));
    RefreshViews();
    return ok;
}

bool CPorosityBuilderDlg::OnHatchColor() {
    // The color dialog works on a copy, so a cancel leaves the present color as it was.
    ColorRef c = m_crHatch;
    if (!ui().chooseColor(c, QStringLiteral("Pattern Color")))
        return false;
    m_crHatch = c;
    m_pPatternColor->setText(QStringLiteral("Color"));
    m_pPatternColor->setFocus();
    paintSwatch(m_pPatternColor, c);
    profile().writeInt(kGeneral, QStringLiteral("Porosity Grade Hatch Color"), int(c));
    return true;
}

// Puts grade and thickness into the controls first, so that the range passes the same checks and
// filler as a manual entry. The thickness is taken without sign because the two depths may come in
// either order; equal depths give 0, which CheckSub refuses.
bool CPorosityBuilderDlg::AddSubInterval(double a, double b, int grade) {
    m_pSubGrade->setText(QString::number(grade));
    SetSubIntervalSize(std::fabs(b - a));
    return AddSubIntervalFromControls(a, b);
}

// Takes the full span of the selected bed, from top to base; the cursor is not read here.
bool CPorosityBuilderDlg::AddIntervalAtCursor(int grade) {
    if (!m_editor.HasBed())
        return false;
    const CLithIntervalData& bed = m_editor.Bed();
    return AddSubInterval(bed.m_dTopDepth, bed.m_dBaseDepth, grade);
}

void CPorosityBuilderDlg::FillEntire(LithSubRow& r) const { r.col("TOTAL_FROM") = m_pEntireGrade->text().trimmed(); }
void CPorosityBuilderDlg::FillSub(LithSubRow& r) const { r.col("TOTAL_FROM") = m_pSubGrade->text().trimmed(); }

bool CPorosityBuilderDlg::CheckEntire() { return Mandatory(m_pEntireGrade, m_pEntireGrade->text()); }

// The size is required even though the range is passed separately; callers that know the range
// fill the size box beforehand.
bool CPorosityBuilderDlg::CheckSub() {
    return Mandatory(m_pSubGrade, m_pSubGrade->text()) && Mandatory(m_pSubSize, m_pSubSize->currentText()) &&
           greaterThanZero(m_pSubSize, m_pSubSize->currentText());
}

void CPorosityBuilderDlg::ShowEntireRow(const LithSubRow* row) {
    m_pEntireGrade->setText(row ? row->col("TOTAL_FROM") : QString());
}

// ---- framework ----------------------------------------------------------------------------

namespace {
// A blank entry followed by 5, 10 and so on up to 100, which makes 21 items. The blank at index 0
// is the starting state.
QStringList percentItems() {
    QStringList items{QString()};
    for (int p = 5; p <= 100; p += 5)
        items << QString::number(p);
    return items;
}
// A questionable value is stored as a negative number: 30 with the box checked becomes "-30".
// Without the check the number keeps the sign it was typed with, and text that is no number is
// passed on trimmed.
QString signedPercent(const QComboBox* box, const QCheckBox* questionable) {
    double v = 0;
    if (!parseNumber(box->currentText(), &v))
        return box->currentText().trimmed();
    return QString::number(questionable->isChecked() ? -std::fabs(v) : v, 'g', 12);
}
} // namespace

CFrameworkBuilderDlg::CFrameworkBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer)
    : CTextureBuilderDlg(doc, buffer, kToolFramework, SubIntervalFamily::Category(QStringLiteral("fwk"), false),
                         labelsOf(QStringLiteral("Framework Builder"), QStringLiteral("Add Framework [Sub Interval]"),
                                  QStringLiteral("Add Framework [Entire Interval]"),
                                  QStringLiteral("Delete Framework [Sub Interval]"),
                                  QStringLiteral("Delete Framework [Entire Interval]"), QStringLiteral("Framework Error"),
                                  kHintFramework),
                         [] {
                             Settings s;
                             // Rounding and sorting use this key as well, so the three builders
                             // share their last size; 25 stands for 0.25. Without a section there
                             // are no snap and interval entry boxes.
                             s.sizeKey = QStringLiteral("Subinterval Size");
                             s.sizeDefault = 25;
                             s.positionX = QStringLiteral("CFrameworkBuilderDlgX");
                             s.positionY = QStringLiteral("CFrameworkBuilderDlgY");
                             s.sizes = kSizes12;
                             return s;
                         }()) {
    auto* form = findChild<QFormLayout*>(QStringLiteral("form"));
    auto line = [&](const QString& label, QComboBox*& box, QCheckBox*& q) {
        box = dropList(this, percentItems());
        box->setEditable(true);
        q = new QCheckBox(QStringLiteral("?"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(new QLabel(QStringLiteral("%"), this));
        row->addWidget(q);
        form->addRow(label, row);
    };
    line(QStringLiteral("Entire Interval:"), m_pEntirePercent, m_pEntireQuestionable);
    line(QStringLiteral("Sub-Interval:"), m_pSubPercent, m_pSubQuestionable);
    m_pEntirePercent->setCurrentIndex(0);
    m_pSubPercent->setCurrentIndex(0);
}

void CFrameworkBuilderDlg::SetEntirePercent(int p) {
    // Releases the selected entry first and then sets the text, so that values between the steps,
    // such as 33, can be shown too.
    m_pEntirePercent->setCurrentIndex(-1);
    m_pEntirePercent->setEditText(QString::number(p));
}
void CFrameworkBuilderDlg::SetEntireQuestionable(bool on) { m_pEntireQuestionable->setChecked(on); }
void CFrameworkBuilderDlg::SetSubPercent(int p) {
    m_pSubPercent->setCurrentIndex(-1);
    m_pSubPercent->setEditText(QString::number(p));
}
void CFrameworkBuilderDlg::SetSubQuestionable(bool on) { m_pSubQuestionable->setChecked(on); }

void CFrameworkBuilderDlg::FillEntire(LithSubRow& r) const {
    r.col("TOTAL_FROM") = signedPercent(m_pEntirePercent, m_pEntireQuestionable);
}
void CFrameworkBuilderDlg::FillSub(LithSubRow& r) const {
    r.col("TOTAL_FROM") = signedPercent(m_pSubPercent, m_pSubQuestionable);
}

// A typed zero or minus sign is refused, as the sign is reserved for the questionable mark.
bool CFrameworkBuilderDlg::CheckEntire() {
    return Mandatory(m_pEntirePercent, m_pEntirePercent->currentText()) &&
           greaterThanZero(m_pEntirePercent, m_pEntirePercent->currentText());
}

bool CFrameworkBuilderDlg::CheckSub() {
    return Mandatory(m_pSubPercent, m_pSubPercent->currentText()) &&
           greaterThanZero(m_pSubPercent, m_pSubPercent->currentText()) &&
           Mandatory(m_pSubSize, m_pSubSize->currentText()) && greaterThanZero(m_pSubSize, m_pSubSize->currentText());
}

void CFrameworkBuilderDlg::ShowEntireRow(const LithSubRow* row) {
    const double v = row ? row->num("TOTAL_FROM") : 0.0;
    // Undoes signedPercent: a stored "-30" shows as "30" with the question mark box checked. An
    // empty column gives an empty field, not 0.
    m_pEntirePercent->setEditText(row && !row->col("TOTAL_FROM").isEmpty() ? QString::number(std::fabs(v), 'g', 12)
                                                                          : QString());
    m_pEntireQuestionable->setChecked(v < 0);
    // The sub field is filled from the bed only while it is blank, so a value the user has entered
    // stays when another bed is selected.
    if (!row || !m_pSubPercent->currentText().trimmed().isEmpty())
        return;
    if (const LithSubRow* sub = FirstSubRow())
        m_pSubPercent->setEditText(sub->col("TOTAL_FROM"));
}

void CFrameworkBuilderDlg::ShowSubRow(const LithSubRow& row) { m_pSubPercent->setEditText(row.col("TOTAL_FROM")); }

// ---- rounding and sorting -----------------------------------------------------------------

CCodeBuilderDlg::CCodeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, bool rounding)
    : CTextureBuilderDlg(doc, buffer, rounding ? kToolRounding : kToolSorting,
                         SubIntervalFamily::Category(rounding ? QStringLiteral("rnd") : QStringLiteral("srt"), false),
                         [rounding] {
                             // The word goes into the caption and all the labels, as in "Add
                             // Rounding [Sub Interval]", so both builders can share this class.
                             const QString what = rounding ? QStringLiteral("Rounding") : QStringLiteral("Sorting");
                             return labelsOf(what + QStringLiteral(" Builder"),
                                             QStringLiteral("Add %1 [Sub Interval]").arg(what),
                                             QStringLiteral("Add %1 [Entire Interval]").arg(what),
                                             QStringLiteral("Delete %1 [Sub Interval]").arg(what),
                                             QStringLiteral("Delete %1 [Entire Interval]").arg(what),
                                             what + QStringLiteral(" Error"), rounding ? 0x102 : kHintSorting);
                         }(),
                         [rounding] {
                             Settings s;
                             s.sizeKey = QStringLiteral("Subinterval Size");
                             s.sizeDefault = 25;
                             s.templateId = rounding ? 10419 : 10418;
                             s.sizes = kSizes12;
                             return s;
                         }()),
      m_bRounding(rounding) {
    const QString category = rounding ? QStringLiteral("rounding type") : QStringLiteral("sorting type");
    auto* form = findChild<QFormLayout*>(QStringLiteral("form"));
    m_pEntireFrom = choiceBox(this);
    fillChoices(m_pEntireFrom, category);
    auto* entire = new QHBoxLayout;
    entire->addWidget(m_pEntireFrom);
    // Only rounding has a range. For sorting the second box stays null, and the methods below test
    // for that.
    if (rounding) {
        m_pEntireTo = choiceBox(this);
        fillChoices(m_pEntireTo, category);
        entire->addWidget(new QLabel(QStringLiteral("to"), this));
        entire->addWidget(m_pEntireTo);
    }
    form->addRow(QStringLiteral("Entire Interval:"), entire);
    m_pSubCode = choiceBox(this);
    fillChoices(m_pSubCode, category);
    form->addRow(QStringLiteral("Sub-Interval:"), m_pSubCode);
    // Qt selects the first item when an empty box is filled. Clearing that makes the mandatory
    // check catch a choice the user forgot, where otherwise the first code would be saved unasked.
    for (QComboBox* b : {m_pEntireFrom, m_pEntireTo, m_pSubCode})
        if (b)
            b->setCurrentIndex(-1);
}

void CCodeBuilderDlg::SetEntireFromCode(const QString& code) { setChoice(m_pEntireFrom, code); }
// Does nothing for sorting, which lets ShowEntireRow call it for both builders.
void CCodeBuilderDlg::SetEntireToCode(const QString& code) {
    if (m_pEntireTo)
        setChoice(m_pEntireTo, code);
}
void CCodeBuilderDlg::SetSubCode(const QString& code) { setChoice(m_pSubCode, code); }

void CCodeBuilderDlg::FillEntire(LithSubRow& r) const {
    // The upper code is written only where the builder has a box for it, so sorting rows keep that
    // column untouched.
    r.col("OBJ_TYPE") = shortOf(m_pEntireFrom);
    if (m_pEntireTo)
        r.col("OBJ_TYPE_TO") = shortOf(m_pEntireTo);
}

void CCodeBuilderDlg::FillSub(LithSubRow& r) const { r.col("OBJ_TYPE") = shortOf(m_pSubCode); }

// The upper end of a rounding range may stay empty.
bool CCodeBuilderDlg::CheckEntire() { return Mandatory(m_pEntireFrom, shortOf(m_pEntireFrom)); }

bool CCodeBuilderDlg::CheckSub() {
    return Mandatory(m_pSubCode, shortOf(m_pSubCode)) && Mandatory(m_pSubSize, m_pSubSize->currentText()) &&
           greaterThanZero(m_pSubSize, m_pSubSize->currentText());
}

void CCodeBuilderDlg::ShowEntireRow(const LithSubRow* row) {
    SetEntireFromCode(row ? row->col("OBJ_TYPE") : QString());
    SetEntireToCode(row ? row->col("OBJ_TYPE_TO") : QString());
    // Same rule as in the framework builder: the first sub-interval of the bed is offered only
    // while no sub code is chosen.
    if (!row || !shortOf(m_pSubCode).isEmpty())
        return;
    if (const LithSubRow* sub = FirstSubRow())
        SetSubCode(sub->col("OBJ_TYPE"));
}

void CCodeBuilderDlg::ShowSubRow(const LithSubRow& row) { SetSubCode(row.col("OBJ_TYPE")); }

// ---- porosity type --------------------------------------------------------------------------

CPorosityTypeBuilderDlg::CPorosityTypeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer)
    : CTextureBuilderDlg(doc, buffer, kToolPorosityType, SubIntervalFamily::CategoryTypes(QStringLiteral("por")),
                         [] {
                             // There are no labels for the entire interval, as this builder has no
                             // buttons to save or delete one.
                             Labels l;
                             l.caption = QStringLiteral("Porosity Type Builder");
                             l.addSub = QStringLiteral("Add Porosity Type");
                             l.deleteSub = QStringLiteral("Delete Porosity Type");
                             l.errorTitle = QStringLiteral("Porosity Type Error");
                             l.hint = 0x12;
                             return l;
                         }(),
                         [] {
                             Settings s;
                             // With just a template number set, the base class creates no check
                             // boxes and no size box, and only the window position is remembered.
                             s.templateId = 10411;
                             return s;
                         }()) {
    auto* form = findChild<QFormLayout*>(QStringLiteral("form"));
    m_pType = choiceBox(this);
    form->addRow(QStringLiteral("Porosity Type:"), m_pType);
    // The list has to be filled before the default is set, so that its entry can be found.
    FillTypeList();
    SetType(QStringLiteral("intgran"));
}

// May be run again at any time: fillChoices puts the present choice back.
void CPorosityTypeBuilderDlg::FillTypeList() { fillChoices(m_pType, QStringLiteral("porosity type")); }
void CPorosityTypeBuilderDlg::SetType(const QString& code) { setChoice(m_pType, code); }
QString CPorosityTypeBuilderDlg::Type() const { return shortOf(m_pType); }

// ---- opening and the drag -----------------------------------------------------------------

namespace kv::texture {

// The matrix flag matters only for grain size and carbonate texture. The caller gets a new dialog
// that is neither registered nor shown, and null for an unknown kind.
CTextureBuilderDlg* CreateBuilder(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix) {
    switch (kind) {
    case kToolGrainSize:
        return new CGrainSizeBuilderDlg(doc, buffer, matrix);
    case kToolCarbTexture:
        return new CCarbonateTextureBuilderDlg(doc, buffer, matrix);
    case kToolPorosityGrade:
        return new CPorosityBuilderDlg(doc, buffer);
    case kToolFramework:
        return new CFrameworkBuilderDlg(doc, buffer);
    case kToolRounding:
        return new CRoundingBuilderDlg(doc, buffer);
    case kToolSorting:
        return new CSortingBuilderDlg(doc, buffer);
    case kToolPorosityType:
        return new CPorosityTypeBuilderDlg(doc, buffer);
    default:
        return nullptr;
    }
}

CTextureBuilderDlg* OpenTextureBuilder(const CKelvaneDoc* doc, int kind) {
    // Gives null both when nothing is registered for the kind and when the registered window is no
    // texture builder.
    return dynamic_cast<CTextureBuilderDlg*>(OpenBuilder(doc, kind));
}

// Example: an open matrix builder is taken for the plain carbonate layer, but an open plain
// builder is not taken for the carbonate matrix layer. Null never fits.
bool TakesOpenBuilder(const CTextureBuilderDlg* open, int kind, bool matrix) {
    // The carbonate texture layer works with its builder in either mode; the
    // others, and the carbonate matrix layer, only with their own mode.
    return open && (open->IsMatrixMode() == matrix || (kind == kToolCarbTexture && !matrix));
}

// Gives the layer a builder that fits its kind and mode, with the bed at the cursor selected. A
// fitting open one is brought forward; otherwise a new one is made. Null means that nothing was
// opened.
CTextureBuilderDlg* OpenBuilderFor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix,
                                   QWidget* pane) {
    if (!doc || !buffer)
        return nullptr;
    CTextureBuilderDlg* b = OpenTextureBuilder(doc, kind);
    if (TakesOpenBuilder(b, kind, matrix)) {
        PresentToolWindow(b);
    } else {
        // Asked before the new dialog is created, so a refusal leaves nothing to clean up.
        if (!doc->MakeWayForTool())
            return nullptr;
        b = CreateBuilder(doc, buffer, kind, matrix);
        if (!b)
            return nullptr;
        // Closing deletes the dialog, and its destructor stores the settings, restores the pane
        // and ends the registration. Without this flag a closed builder would stay registered and
        // keep the pane wide.
        b->setAttribute(Qt::WA_DeleteOnClose);
        b->Register();
        b->WidenPane(pane);
        b->show();
    }
    // Runs for a reused builder as well, which may still show another bed.
    b->SelectSubIntervalAtCursor();
    return b;
}

// Turns the drag into an ordered depth range, so dragging upwards works like dragging downwards.
// With snapping on it also selects a bed in the editor as a side effect.
void DraggedRange(CTextureBuilderDlg& builder, CKelvaneDoc* doc, double* topOut, double* baseOut) {
    double press = docx::PressDepth(doc);
    const double end = docx::DragDepth(doc);
    if (builder.SnapToBeds()) {
        // Only the press end snaps, and only from inside its bed: within a
        // quarter inch below the top it takes the top, above the base the base.
        const bool inBed = builder.m_editor.SelectInterval(press) >= 0;
        // A press outside the beds does not snap, but the bed under the end of the drag is
        // selected so that the editor can work on it.
        if (!inBed)
            builder.m_editor.SelectInterval(end);
        if (inBed && builder.m_editor.HasBed()) {
            const CLithIntervalData& bed = builder.m_editor.Bed();
            const double ppu = docx::PixelsPerUnit(doc);
            // With 48 pixels per unit this is 0.5: in a bed from 100 to 110 a press at 100.3
            // becomes 100, one at 109.6 becomes 110, and 105 stays. Without a scale only exact
            // hits remain, which change nothing.
            const double q = ppu > 0 ? 24.0 / ppu : 0.0; // a quarter inch at 96 dpi
            if (press >= bed.m_dTopDepth && press <= bed.m_dTopDepth + q)
                press = bed.m_dTopDepth;
            else if (press >= bed.m_dBaseDepth - q && press <= bed.m_dBaseDepth)
                press = bed.m_dBaseDepth;
        }
    }
    *topOut = std::min(press, end);
    *baseOut = std::max(press, end);
}

// Draws the band for the running drag. It needs a bed, taken at the press depth if none is
// selected, and returns false without one. v0 and v1 are passed on as the extent across the depth
// axis.
bool ShowDragBand(CLayerView& view, CKelvaneDoc* doc, CTextureBuilderDlg& builder, int v0, int v1) {
    if (!builder.m_editor.HasBed())
        builder.SelectInterval(docx::PressDepth(doc));
    if (!builder.m_editor.HasBed())
        return false;
    const CLithIntervalData& bed = builder.m_editor.Bed();
    // Keeps the moving end inside the bed: for 100 to 110 a cursor at 113 draws the band to 110.
    const double end = std::clamp(docx::CursorDepth(doc), bed.m_dTopDepth, bed.m_dBaseDepth);
    // Bed and drag depths are converted to display depths before they become pixels, so that the
    // band lies where the view draws the bed.
    const int a = view.DepthToPixel(view.ToDisplayDepth(docx::PressDepth(doc), 1));
    const int c = view.DepthToPixel(view.ToDisplayDepth(end, 1));
    const kv::logview::BedFrame f(view.IsVertical(), true);
    view.m_rcMarker = f.make(a, c, v0, v1);
    if (view.m_pPane)
        view.m_pPane->SetMarkerOverlay(view.m_rcMarker, view.m_crMarker, false);
    return true;
}

// For callers with a row filler of their own: the controls are neither checked nor changed, unlike
// in the overload below.
bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc,
                           const CSubIntervalEditor::RowFiller& fill) {
    double top = 0, base = 0;
    DraggedRange(builder, doc, &top, &base);
    return builder.AddSubInterval(top, base, fill);
}

bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc) {
    double top = 0, base = 0;
    DraggedRange(builder, doc, &top, &base);
    // Set before the add, because the checks of several builders read the size box. A drag from
    // 101 to 102.5 shows "1.5"; the box rounds to two decimals, but the row gets the exact depths.
    builder.SetSubIntervalSize(base - top);
    return builder.AddSubIntervalFromControls(top, base);
}

} // namespace kv::texture
