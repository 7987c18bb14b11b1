/*
 * Lets the user describe the oil shows of one lithology bed, as a whole and in pieces, through a
 * modeless dialog. SelectIntervalAt copies the bed at a depth into m_pBed and fills the fields.
 * The save and delete methods make a second copy of m_pBed, change its show rows and pass it to
 * commitBed. commitBed writes the copy through m_pBuffer, checked against m_pBed, and then selects
 * the bed again. DoDataExchange moves values between controls and members, so members set in code
 * must be pushed out with false before a save reads the controls with true.
 */
#include "layers/oilshow/oil_show_builder.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "data/dictionary_buffers.h"
#include "data/lith_interval_buffer.h"
#include "forms/choice_combo.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace kv;
using namespace kv::oilshow;
namespace docx = kv::logview::docx;

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kSizeKey = QStringLiteral("Subinterval Size");

// Two decimals, as in the selection label: 1234.5 becomes "1234.50".
QString fixed2(double v) {
    return QString::asprintf("%.2lf", v);
}
// Rounds to hundredths, halves away from zero, so 100.254 becomes 100.25. Depths pass through here
// before they are stored in show rows or compared with the bed's limits.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
void refuse(unsigned id) {
    // The framework's validation messages.
    TaskModalMessageBox(nullptr, FieldExchangeMessage(id), QString(), mb::IconWarning);
}
// MatchFixedString compares without regard to case, so a stored "Live" still finds "live". Text
// that is not in the list stays visible in an editable box; in a fixed list it leaves nothing
// selected.
void selectText(QComboBox* box, const QString& text) {
    if (!box)
        return;
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
    else if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(-1);
}
QString boxText(const QComboBox* box) {
    return box ? box->currentText().trimmed() : QString();
}
// The bed a depth lies in: the last row starting at or above it whose base is
// not above it; -1 when none.
int bedAt(CLithIntervalBuffer* buf, double depth) {
    if (!buf)
        return -1;
    const int row = buf->FindByDepth(depth, QStringLiteral("<="), 1);
    const CLithIntervalData* bed = row >= 0 ? buf->GetAt(row) : nullptr;
    // A row found by its top alone may end above the depth, which then lies in a gap between beds.
    // A depth exactly at the base still counts here, so callers that need the base excluded test
    // for that themselves.
    if (!bed || DoubleLess(depth, bed->m_dTopDepth) || DoubleGreater(depth, bed->m_dBaseDepth))
        return -1;
    return row;
}
} // namespace

// ---- the base ---------------------------------------------------------------------------

CSubintervalParentDlg::CSubintervalParentDlg(int templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId) {
    m_ntSize.SetDecimals(2);
    // The profile keeps whole hundredths: the default of 25 gives a size of 0.25.
    m_ntSize.SetValue(SizeFromProfile(profile().readInt(kGeneral, kSizeKey, 25)));
    m_ntSize.TrimZeros();
    ClearBed();
}

// An empty copy has top 0 and base -1, so top >= base means no bed. The same test rejects a bed
// without thickness.
bool CSubintervalParentDlg::HasBed() const {
    return m_pBed && !DoubleGreaterEqual(m_pBed->m_dTopDepth, m_pBed->m_dBaseDepth);
}

void CSubintervalParentDlg::ClearBed() {
    m_pBed = std::make_unique<CLithIntervalData>();
    m_pBed->m_dTopDepth = 0.0;
    m_pBed->m_dBaseDepth = -1.0;
}

// The member is set first and then pushed to the controls. A pending validation mode is dropped,
// since a change of size is not a save.
void CSubintervalParentDlg::SetSubintervalSize(double size) {
    m_nValidationMode = 0;
    m_ntSize.SetValue(size);
    m_ntSize.TrimZeros();
    DoDataExchange(false);
}

// Repaints the depth range that the buffer reports as changed, so it belongs after a successful
// commit. Depths that map above pixel 0 are clamped to 0. The update hint comes from the derived
// dialog and is passed to the views with the band.
void CSubintervalParentDlg::RedrawChangedRange() {
    if (!m_pDoc || !m_pBuffer)
        return;
    const int top = std::max(0, docx::DepthToPixel(m_pDoc, m_pBuffer->m_dChangedTop, nullptr));
    const int base = std::max(0, docx::DepthToPixel(m_pDoc, m_pBuffer->m_dChangedBase, nullptr));
    Rect band{0, top, 0, base};
    m_pDoc->updateAllViews(nullptr, long(GetUpdateHint()), &band);
}

// Runs on every way of hiding the window, so the position is stored without separate handling for
// each way of closing. InitDialog reads it back under the same template id.
void CSubintervalParentDlg::hideEvent(QHideEvent* event) {
    SaveDialogPosition(this, GetTemplateId());
    QDialog::hideEvent(event);
}

// ---- the oil show builder ----------------------------------------------------------------

COilShowBuilderDlg::COilShowBuilderDlg(QWidget* parent) : CSubintervalParentDlg(10412, parent) {
    setWindowTitle(QStringLiteral("Oil Show Builder"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto stainBox = [this] {
        auto* b = new QComboBox(this);
        // The blank first entry lets the user take a stain away again; it reads back as an empty
        // string, just as index -1 does.
        b->addItems({QString(), QStringLiteral("live"), QStringLiteral("fluorescence"), QStringLiteral("questionable")});
        b->setCurrentIndex(-1);
        return b;
    };
    auto pctBox = [this] {
        auto* b = new QComboBox(this);
        b->setEditable(true);
        // Offers 0, 5, 10 and so on up to 100; the box is editable, so values in between can be
        // typed.
        for (int p = 0; p <= 100; p += 5)
            b->addItem(QString::number(p));
        b->setCurrentIndex(-1);
        return b;
    };
    m_cbEntireStain = stainBox();
    m_pSubStainBox = stainBox();
    m_cbEntirePct = pctBox();
    m_cbSubPct = pctBox();
    m_cbEntireDead = new QComboBox(this);
    m_cbSubDead = new QComboBox(this);
    m_cbEntireDead->setEditable(true);
    m_cbSubDead->setEditable(true);
    m_cbSize = new QComboBox(this);
    m_cbSize->setEditable(true);
    m_cbSize->addItems({"0.1", "0.2", "0.25", "0.5", "1", "2", "3", "4", "5", "10", "15", "20"});
    m_cbSize->hide();
    m_lblSelection = new QLabel(m_strLabel, this);
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    // As the default button, Save answers the Enter key, which therefore stores the
    // entire-interval row and not the sub-interval one.
    save->setDefault(true);
    auto* del = new QPushButton(QStringLiteral("Del"), this);
    grid->addWidget(new QLabel(QStringLiteral("Stain"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dead Stain"), this), 0, 3);
    grid->addWidget(m_lblSelection, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Entire Interval:"), this), 1, 0);
    grid->addWidget(m_cbEntireStain, 1, 1);
    grid->addWidget(m_cbEntirePct, 1, 2);
    grid->addWidget(m_cbEntireDead, 1, 3);
    grid->addWidget(save, 1, 4);
    grid->addWidget(del, 1, 5);
    auto* subLabel = new QLabel(QStringLiteral("Sub-Interval:"), this);
    subLabel->hide();
    grid->addWidget(subLabel, 2, 0);
    grid->addWidget(m_pSubStainBox, 2, 1);
    grid->addWidget(m_cbSubPct, 2, 2);
    grid->addWidget(m_cbSubDead, 2, 3);
    grid->addWidget(m_cbSize, 2, 4);
    connect(save, &QPushButton::clicked, this, [this] { SaveEntireShow(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteEntireShow(); });
    // The signal comes from a choice by the user and not from setEditText, so a refresh in
    // DoDataExchange does not feed back into m_ntSize. A text that gives no number leaves the
    // previous size in force.
    connect(m_cbSize, qOverload<int>(&QComboBox::activated), this, [this] {
        CNumberText n(0.0, 2);
        n.SetText(m_cbSize->currentText());
        if (!n.IsNull())
            m_ntSize = n;
    });
    // A stain and a dead stain exclude each other in the sub-interval row.
    connect(m_cbSubDead, qOverload<int>(&QComboBox::activated), this, [this] {
        // The percent belongs to the stain, so it goes too. Both the index and the edit text are
        // reset, because the box is editable and may hold typed text that matches no entry.
        m_pSubStainBox->setCurrentIndex(-1);
        m_cbSubPct->setCurrentIndex(-1);
        m_cbSubPct->setEditText(QString());
    });
    // The opposite direction: choosing a stain empties the dead stain but keeps the percent, which
    // mode 2 of DoDataExchange demands together with a stain.
    connect(m_pSubStainBox, qOverload<int>(&QComboBox::activated), this, [this] { m_cbSubDead->setEditText(QString()); });
}

// The size outlives the dialog through the profile. A null, zero or negative size is replaced by
// 0.25 and stored as 25, so the next builder starts with a usable thickness. The pane pointer is
// tested because the pane may already be gone.
COilShowBuilderDlg::~COilShowBuilderDlg() {
    const double size = m_ntSize.GetValue(0.0) > 0 ? m_ntSize.GetValue(0.0) : 0.25;
    profile().writeInt(kGeneral, kSizeKey, SizeToProfile(size));
    if (m_pPane)
        m_pPane->update();
}

// The dead stain lists must be filled before the exchange, which selects entries in them by short
// form.
void COilShowBuilderDlg::InitDialog() {
    RestoreDialogPosition(this, GetTemplateId());
    fillDeadStainLists();
    DoDataExchange(false);
    if (m_pPane)
        m_pPane->update();
}

// Fills both dead stain lists from the dictionary choices in the category "hydc type", compared
// without regard to case. The blank entry at index 0 comes first, and SetEntireDeadStainCode
// counts on that order. Without a dictionary the blank entry is all there is.
void COilShowBuilderDlg::fillDeadStainLists() {
    const CDBDictionary* dict = docx::Dictionary();
    for (QComboBox* box : {m_cbEntireDead, m_cbSubDead}) {
        box->clear();
        box->addItem(QString());
        if (!dict || !dict->m_choices.m_pRows)
            continue;
        for (const CBufferDataObject* o : *dict->m_choices.m_pRows)
            if (const auto* c = dynamic_cast<const CChoiceData*>(o))
                if (c->m_strCategory.compare(QLatin1String("hydc type"), Qt::CaseInsensitive) == 0)
                    box->addItem(ChoiceItemText(c->m_strShortForm, c->m_strLongForm));
        box->setCurrentIndex(-1);
    }
}

// With save false the members go to the controls and nothing is checked. With save true the
// controls are read and then checked by the mode set just before the call: mode 1 for the entire
// interval, mode 2 for the sub-interval, mode 0 for number format alone. A refusal shows a message
// and returns false, and the caller must stop there.
bool COilShowBuilderDlg::DoDataExchange(bool save) {
    const int mode = m_nValidationMode;
    m_nValidationMode = 0; // a mode serves one exchange only
    if (!save) {
        selectText(m_cbEntireStain, m_strEntireStain);
        selectText(m_pSubStainBox, m_strSubStain);
        m_cbEntirePct->setEditText(m_ntEntirePct.GetText());
        m_cbSubPct->setEditText(m_ntSubPct.GetText());
        SelectChoiceByShortForm(m_cbEntireDead, m_strEntireDead);
        SelectChoiceByShortForm(m_cbSubDead, m_strSubDead);
        m_cbSize->setEditText(m_ntSize.GetText());
        m_lblSelection->setText(m_strLabel);
        return true;
    }
    m_strEntireStain = boxText(m_cbEntireStain);
    m_strSubStain = boxText(m_pSubStainBox);
    // A blank box gives a null number and is accepted here; whether a value is mandatory is
    // decided by the mode below. Text that does not parse is refused with a message.
    auto number = [](QComboBox* box, CNumberText& out) {
        const QString t = boxText(box);
        if (t.isEmpty()) {
            out = CNumberText(QString());
            return true;
        }
        double v = 0.0;
        if (!ParseDoubleText(t, v)) {
            TaskModalMessageBox(nullptr, QStringLiteral("Please enter a number."), QString(), mb::IconWarning);
            return false;
        }
        out.SetText(t);
        return true;
    };
    // The checks stop at the first refusal, so the user sees one message at a time.
    if (!number(m_cbEntirePct, m_ntEntirePct) || !number(m_cbSubPct, m_ntSubPct) || !number(m_cbSize, m_ntSize))
        return false;
    // The box shows short and long form together, while the member and the stored row hold the
    // short form alone.
    m_strEntireDead = ShortFormOf(GetChoiceText(m_cbEntireDead)).trimmed();
    m_strSubDead = ShortFormOf(GetChoiceText(m_cbSubDead)).trimmed();
    if (mode == 1) {
        // An entire-interval show needs a stain or a dead stain. A percent on its own is refused.
        if (m_strEntireStain.isEmpty() && m_strEntireDead.isEmpty()) {
            refuse(IDS_MANDATORY_FIELD);
            return false;
        }
    } else if (mode == 2) {
        // Without a stain the dead stain is mandatory and the percent is optional. With a stain
        // the percent is mandatory and the dead stain must be blank, so "live" with 40 passes and
        // "live" with 40 plus a dead stain does not.
        if (m_strSubStain.isEmpty()) {
            if (m_strSubDead.isEmpty()) {
                refuse(IDS_MANDATORY_FIELD);
                return false;
            }
        } else {
            if (m_ntSubPct.IsNull()) {
                refuse(IDS_MANDATORY_FIELD);
                return false;
            }
            if (!m_strSubDead.isEmpty()) {
                refuse(IDS_EMPTY_FIELD_EXPECTED);
                return false;
            }
        }
        if (m_ntSize.IsNull()) {
            refuse(IDS_MANDATORY_FIELD);
            return false;
        }
        // Zero and negative sizes are refused, because the size becomes the length of the new show
        // in ApplyAtSelection.
        if (!(m_ntSize.GetValue(0.0) > 0.0)) {
            refuse(IDS_A_GREATER_B);
            return false;
        }
    }
    return true;
}

// Replaces the private copy with the bed at the depth and returns its row, or -1 with an empty
// copy when no bed is there. The lookup uses m_pBuffer; the argument is ignored. The
// entire-interval fields are overwritten with what is stored, while the sub-interval fields are
// filled only where blank. It ends with an exchange to the controls, which also resets the
// validation mode.
int COilShowBuilderDlg::SelectIntervalAt(CBuffer*, double depth) {
    ClearBed();
    m_strLabel = QStringLiteral("Not Selected");
    m_strEntireStain.clear();
    m_strEntireDead.clear();
    m_ntEntirePct = CNumberText(QString());
    const int row = bedAt(m_pBuffer, depth);
    if (row < 0) {
        DoDataExchange(false);
        return -1;
    }
    m_pBed->CopyFrom(m_pBuffer->GetAt(row));
    m_pBed->SetStatus(' ');
    // Kept so that selectedRow can find this bed again later; a row number could shift when the
    // buffer changes.
    m_dSelectedTop = m_pBed->m_dTopDepth;
    m_strLabel = fixed2(m_pBed->m_dTopDepth) + QStringLiteral(" to ") + fixed2(m_pBed->m_dBaseDepth);
    if (LithComponent* c = m_pBuffer->GetWholeBedComponent(m_pBed.get())) {
        const int w = WholeBedShowIndex(*c, m_pBed->m_dTopDepth, m_pBed->m_dBaseDepth);
        if (w >= 0) {
            const LithSubRow& e = c->m_OilShows[size_t(w)];
            m_strEntireStain = e.col("STAIN_TYPE");
            m_ntEntirePct.SetText(e.col("STAIN_FROM"));
            m_strEntireDead = e.col("HYDROCARBON_TYPE");
            for (const LithSubRow& r : c->m_OilShows)
                if (DoubleGreater(r.subTop(), m_pBed->m_dTopDepth) && !DoubleGreater(r.subBase(), m_pBed->m_dBaseDepth)) {
                    // Takes the first show that starts below the bed's top and ends within the
                    // bed. In a bed from 100 to 102, a piece from 100.5 to 101 qualifies, while
                    // the whole-bed row does not because it starts at 100. Values already entered
                    // are kept.
                    if (m_strSubStain.isEmpty())
                        m_strSubStain = r.col("STAIN_TYPE");
                    if (m_ntSubPct.IsNull())
                        m_ntSubPct.SetText(r.col("STAIN_FROM"));
                    break;
                }
        }
    }
    DoDataExchange(false);
    return row;
}

// Finds the picked bed in the buffer afresh and returns its row. Both top and base must still
// equal those of the copy; if the bed was removed or its limits moved, the result is -1 and
// nothing may be written over the row found there.
int COilShowBuilderDlg::selectedRow() const {
    if (!HasBed() || !m_pBuffer)
        return -1;
    const int row = m_pBuffer->FindByDepth(m_dSelectedTop, QStringLiteral("<="), 1);
    const CLithIntervalData* held = row >= 0 ? m_pBuffer->GetAt(row) : nullptr;
    if (!held || !DoubleEqual(held->m_dTopDepth, m_pBed->m_dTopDepth) ||
        !DoubleEqual(held->m_dBaseDepth, m_pBed->m_dBaseDepth))
        return -1;
    return row;
}

// Selects the bed under the cursor and loads the piece there into the sub-interval fields. Ranges
// include their top and exclude their base, so at 101.00 a piece from 101.00 to 101.25 is found
// and one from 100.75 to 101.00 is not.
void COilShowBuilderDlg::ShowSubShowAtCursor() {
    const double d = docx::CursorDepth(m_pDoc);
    if (SelectIntervalAt(m_pBuffer, d) < 0 || !DoubleLess(d, m_pBed->m_dBaseDepth))
        return;
    LithComponent* c = m_pBuffer->GetWholeBedComponent(m_pBed.get());
    if (!c)
        return;
    const int w = WholeBedShowIndex(*c, m_pBed->m_dTopDepth, m_pBed->m_dBaseDepth);
    for (int i = 0; i < int(c->m_OilShows.size()); ++i) {
        const LithSubRow& r = c->m_OilShows[size_t(i)];
        if (i == w || DoubleGreater(r.subTop(), d) || !DoubleLess(d, r.subBase()))
            continue;
        m_strSubStain = r.col("STAIN_TYPE");
        m_ntSubPct.SetText(r.col("STAIN_FROM"));
        DoDataExchange(false);
        return;
    }
}

void COilShowBuilderDlg::FollowUndo() {
    if (!HasBed() || !m_pBuffer)
        return;
    const int row = selectedRow();
    // The undo changed the bed's limits or took the bed away, so whatever now lies at the old top
    // is selected, and the entire-interval fields are loaded from it.
    if (row < 0) {
        SelectIntervalAt(m_pBuffer, m_pBed->m_dTopDepth);
        return;
    }
    ClearBed(); // a copy adds its components to those held
    m_pBed->CopyFrom(m_pBuffer->GetAt(row));
    m_pBed->SetStatus(' ');
}

double COilShowBuilderDlg::SelectionTop() const {
    return m_pDoc ? m_pDoc->m_pressDepth.GetValue(0.0) : 0.0;
}

// Takes ownership of the edited copy. Returns false without writing when the picked bed can no
// longer be found in the buffer, and the copy is then freed.
bool COilShowBuilderDlg::commitBed(std::unique_ptr<CLithIntervalData> edited, const QString& label) {
    const int row = selectedRow();
    // Read before the reselection below, which replaces m_pBed.
    const double top = m_pBed->m_dTopDepth;
    if (row < 0 || !m_pBuffer)
        return false;
    CLithIntervalData* held = m_pBuffer->GetAt(row);
    edited->m_cStatus = 'u';
    QString error;
    // Checked against the bed as this builder took it at the pick: the edit
    // is made on that copy, and the log may have read a colleague's change
    // to the bed since.
    const bool ok = m_pBuffer->CommitChange(held, edited.get(), &error, label, false, m_pBed.get());
    if (ok) {
        // Ownership passes on only after success; on failure the unique_ptr still frees the copy.
        edited.release(); // the buffer holds the written bed now
        RedrawChangedRange();
        // What was typed is stored, whether Save or the log asked for it.
        kv::TypingTaken(this);
    } else if (error.isEmpty()) {
        TaskModalMessageBox(nullptr, QString(), QStringLiteral("Oil Show Error"), mb::IconError);
    }
    // The copy is taken from the buffer again: nothing unsaved stays in it.
    const QString label2 = m_strLabel;
    // After a failure this puts the stored show back into the entire-interval fields. After
    // success the old label is restored in the member alone, so a caller that wants it on screen
    // must run the exchange again.
    SelectIntervalAt(m_pBuffer, top);
    if (ok)
        m_strLabel = label2;
    return ok;
}

// Stores the entire-interval fields as the show covering the whole bed, updating the existing row
// or adding one. Returns true also when the stored show already equals the fields, although
// nothing is written then.
bool COilShowBuilderDlg::SaveEntireShow() {
    m_nValidationMode = 1;
    if (!HasBed() || !DoDataExchange(true))
        return false;
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pBed.get());
    // The component points into the edited copy, so it must not be used once that copy has been
    // moved into commitBed.
    LithComponent* c = m_pBuffer ? m_pBuffer->GetWholeBedComponent(edited.get()) : nullptr;
    if (!c)
        return false;
    const double top = round2(edited->m_dTopDepth), base = round2(edited->m_dBaseDepth);
    int w = WholeBedShowIndex(*c, top, base);
    if (w >= 0 && SameShow(c->m_OilShows[size_t(w)],
                           {m_strEntireStain, m_ntEntirePct.GetText(), m_strEntireDead})) {
        // The show as stored: a Save again writes nothing and leaves no undo step.
        kv::ui().statusText(QStringLiteral("No field was changed: nothing was saved."));
        kv::TypingTaken(this);
        return true;
    }
    if (w < 0) {
        LithSubRow r(LithTable::OilShow);
        r.m_strSpare = c->m_strMajorRockType;
        // A new whole-bed show goes to the front of the list, ahead of the pieces.
        c->m_OilShows.insert(c->m_OilShows.begin(), r);
        w = 0;
        c->m_OilShows.front().m_cStatus = 'a';
    } else {
        c->m_OilShows[size_t(w)].m_cStatus = 'u';
    }
    LithSubRow& e = c->m_OilShows[size_t(w)];
    e.setSubTop(top);
    e.setSubBase(base);
    e.col("STAIN_TYPE") = m_strEntireStain;
    e.col("STAIN_FROM") = m_ntEntirePct.GetText();
    e.col("HYDROCARBON_TYPE") = m_strEntireDead;
    const bool ok = commitBed(std::move(edited), QStringLiteral("Add Oil Show [Entire Interval]"));
    if (ok) {
        // commitBed restored the label from before the save, which may be "Not Exists" after a
        // delete, so the depths are written again and shown.
        m_strLabel = fixed2(top) + QStringLiteral(" to ") + fixed2(base);
        DoDataExchange(false);
    }
    return ok;
}

// Deletes the show whose limits equal those of the bed; pieces stay as they are. Returns false
// when there is no such show. The bed remains selected afterwards, so a new show can be saved at
// once.
bool COilShowBuilderDlg::DeleteEntireShow() {
    if (!HasBed() || !m_pBuffer)
        return false;
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pBed.get());
    LithComponent* c = m_pBuffer->GetWholeBedComponent(edited.get());
    if (!c)
        return false;
    const int w = WholeBedShowIndex(*c, edited->m_dTopDepth, edited->m_dBaseDepth);
    if (w < 0)
        return false;
    // Kept in the list marked deleted, so that the write takes the bed's rows again.
    c->m_OilShows[size_t(w)].m_cStatus = 'd';
    const bool ok = commitBed(std::move(edited), QStringLiteral("Delete Oil Show [Entire Interval]"));
    if (ok) {
        m_strLabel = QStringLiteral("Not Exists");
        m_strEntireStain.clear();
        m_strEntireDead.clear();
        m_ntEntirePct = CNumberText(QString());
        DoDataExchange(false);
    }
    return ok;
}

// Deletes the first piece that contains the cursor depth, with its top included and its base
// excluded. The whole-bed row is skipped, since it would contain every depth in the bed.
bool COilShowBuilderDlg::DeleteSubShowAtCursor() {
    const double d = docx::CursorDepth(m_pDoc);
    if (SelectIntervalAt(m_pBuffer, d) < 0 || !DoubleLess(d, m_pBed->m_dBaseDepth))
        return false;
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pBed.get());
    LithComponent* c = m_pBuffer->GetWholeBedComponent(edited.get());
    if (!c)
        return false;
    const int w = WholeBedShowIndex(*c, edited->m_dTopDepth, edited->m_dBaseDepth);
    for (int i = 0; i < int(c->m_OilShows.size()); ++i) {
        LithSubRow& r = c->m_OilShows[size_t(i)];
        if (i == w || DoubleGreater(r.subTop(), d) || !DoubleLess(d, r.subBase()))
            continue;
        r.m_cStatus = 'd';
        return commitBed(std::move(edited), QStringLiteral("Delete Oil Show [Sub Interval]"));
    }
    return false;
}

// Lays the sub-interval show over the bed, starting at the document's selection top and running
// for the chosen size. What it overlaps is cut back by ApplySubShow.
void COilShowBuilderDlg::ApplyAtSelection() {
    m_nValidationMode = 2;
    if (!DoDataExchange(true))
        return;
    const double d = round2(SelectionTop());
    // The copy is reused while the depth stays inside it and the log still has a bed with the same
    // limits. Otherwise the bed at the depth is selected first.
    if (!HasBed() || DoubleLess(d, m_pBed->m_dTopDepth) || !DoubleLess(d, m_pBed->m_dBaseDepth) || selectedRow() < 0) {
        // Selecting refreshes the controls from the members just read.
        SelectIntervalAt(m_pBuffer, d);
    }
    // A depth exactly at the base can still be selected by bedAt, but a show starting there would
    // have no length, so it is refused like a depth without rock.
    if (!HasBed() || !DoubleLess(d, m_pBed->m_dBaseDepth) || !m_pBuffer->GetWholeBedComponent(m_pBed.get())) {
        TaskModalMessageBox(nullptr, QStringLiteral("Rock does not exist at current depth."),
                            QStringLiteral("System Message"), mb::IconError);
        return;
    }
    double length = m_ntSize.GetValue(0.0);
    // A show may not run past its bed. In a bed ending at 102.00, a start at 101.90 with size 0.25
    // would reach 102.15, so the length is cut to 0.10.
    if (DoubleGreater(d + length, m_pBed->m_dBaseDepth))
        length = m_pBed->m_dBaseDepth - d;
    const double T = d, B = round2(d + length);
    if (DoubleEqual(T, m_pBed->m_dTopDepth) && DoubleEqual(B, m_pBed->m_dBaseDepth)) {
        // The show covers the bed: it is the whole-bed show.
        m_strEntireStain = m_strSubStain;
        // The values must reach the entire-interval controls before SaveEntireShow, because that
        // method reads them from the controls again.
        m_ntEntirePct = m_ntSubPct;
        m_strEntireDead = m_strSubDead;
        DoDataExchange(false);
        SaveEntireShow();
        return;
    }
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pBed.get());
    LithComponent* c = m_pBuffer->GetWholeBedComponent(edited.get());
    ApplySubShow(*c, edited->m_dTopDepth, edited->m_dBaseDepth, T, B,
                 {m_strSubStain, m_ntSubPct.GetText(), m_strSubDead});
    // A click again where the show stands so (in the bed as picked and as the
    // log holds it now): nothing to write, no undo step.
    const int row = selectedRow();
    // Both comparisons are needed. If only the picked copy matched, a change made in the log since
    // the pick would be passed over; with a difference, commitBed goes on and checks it.
    const LithComponent* picked = m_pBuffer->GetWholeBedComponent(m_pBed.get());
    const LithComponent* held = row >= 0 ? m_pBuffer->GetWholeBedComponent(m_pBuffer->GetAt(row)) : nullptr;
    if (picked && held && SameShows(*picked, *c) && SameShows(*held, *c)) {
        kv::ui().statusText(QStringLiteral("The show is stored so already: nothing was saved."));
        kv::TypingTaken(this);
        return;
    }
    commitBed(std::move(edited), QStringLiteral("Add Oil Show [Sub Interval]"));
}

// Fills the entire-interval fields without saving. A dead stain takes precedence: the stain and
// percent arguments are then ignored and their fields left blank.
void COilShowBuilderDlg::SetEntireShow(const QString& stain, int percent, const QString& dead) {
    m_nValidationMode = 1;
    m_strEntireStain.clear();
    m_strEntireDead.clear();
    m_ntEntirePct = CNumberText(QString());
    if (!dead.isEmpty()) {
        m_strEntireDead = dead;
    } else {
        m_strEntireStain = stain;
        m_ntEntirePct.SetText(QString::number(percent));
    }
    DoDataExchange(false);
}

// The same for the sub-interval fields; nothing is written until ApplyAtSelection runs.
void COilShowBuilderDlg::SetSubShow(const QString& stain, int percent, const QString& dead) {
    m_nValidationMode = 2;
    m_strSubStain.clear();
    m_strSubDead.clear();
    m_ntSubPct = CNumberText(QString());
    if (!dead.isEmpty()) {
        m_strSubDead = dead;
    } else {
        m_strSubStain = stain;
        m_ntSubPct.SetText(QString::number(percent));
    }
    DoDataExchange(false);
}

// Selects the first dead stain whose text starts with the code, in any case, and saves the
// entire-interval show at once. With 4 entries the order tried is 1, 2, 3, 0, so the blank one
// comes last. An empty code or an empty list matches nothing and returns false.
bool COilShowBuilderDlg::SetEntireDeadStainCode(const QString& code) {
    const int n = m_cbEntireDead->count();
    for (int k = 1; k <= n; ++k) {
        const int i = k % n; // after the first entry, ending with it
        if (m_cbEntireDead->itemText(i).startsWith(code, Qt::CaseInsensitive) && !code.isEmpty()) {
            m_cbEntireDead->setCurrentIndex(i);
            return SaveEntireShow();
        }
    }
    return false;
}

namespace kv::oilshow {
// Kind 7 is what the oil show builder reports from GetDialogKind. The cast gives null if the slot
// holds no such dialog, so callers must test the result.
COilShowBuilderDlg* OpenBuilder(CKelvaneDoc* doc) {
    if (!doc || doc->m_modelessKind != 7)
        return nullptr;
    return dynamic_cast<COilShowBuilderDlg*>(doc->m_pModelessDialog.data());
}
} // namespace kv::oilshow
