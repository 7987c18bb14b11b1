/*
 * Runs the modeless window that edits the interbedding of one bed, in the lithology log and, when
 * set, in a facies log too. The bed's depths are noted at opening, and each load, save or delete
 * looks its row up again by them. LoadInterval fills m_form and the controls and keeps copies of
 * the beds as read; OnSave collects the controls into m_form and saves it to each log against
 * those copies. The document has one slot for a modeless tool, which the window gives up when it
 * closes or hands over to another builder.
 */
#include "layers/lithology/interbedding_dlg.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lith_maintenance.h"
#include "layers/lithology/rock_type_builder.h"
#include "logview/doc_access.h"

#include <cmath>

using namespace kv;
using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {

// The main lithology list is disabled: it shows the bed's rock but cannot change it here. Exit
// carries IdCancel, so it ends in onCancel, and it is the default button instead of Save.
kv::DialogTemplate interbeddingTemplate() {
    using D = CInterbeddingDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Interbedding"),
            300,
            230,
            {
                {-1, Ctl::GroupBox, QStringLiteral("Main Lithology"), 4, 4, 292, 76},
                {D::IdMain, Ctl::ComboBox, QString(), 10, 14, 280, 120, cs::DropList | cs::Disabled},
                {-1, Ctl::Static, QStringLiteral("Grain Size:"), 10, 32, 60, 8},
                {D::IdMainGrainFrom, Ctl::ComboBox, QString(), 70, 30, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("to"), 144, 32, 10, 8},
                {D::IdMainGrainTo, Ctl::ComboBox, QString(), 156, 30, 70, 100, cs::DropList},
                {D::IdGrainCoarsening, Ctl::CheckBox, QStringLiteral("Coarsening Upwards"), 10, 46, 90, 10},
                {D::IdGrainFining, Ctl::CheckBox, QStringLiteral("Finning Upwards"), 104, 46, 90, 10},
                {-1, Ctl::Static, QStringLiteral("Carbonate Texture:"), 10, 60, 60, 8},
                {D::IdMainTextureFrom, Ctl::ComboBox, QString(), 70, 58, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("to"), 144, 60, 10, 8},
                {D::IdMainTextureTo, Ctl::ComboBox, QString(), 156, 58, 70, 100, cs::DropList},
                {D::IdTextureCoarsening, Ctl::CheckBox, QStringLiteral("Coarsening Upwards"), 10, 70, 90, 10},
                {D::IdTextureFining, Ctl::CheckBox, QStringLiteral("Finning Upwards"), 104, 70, 90, 10},
                {-1, Ctl::GroupBox, QStringLiteral("Secondary Lithology -[ Interbed ]"), 4, 84, 292, 60},
                {D::IdSecondary, Ctl::ComboBox, QString(), 10, 94, 280, 120, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Grain Size:"), 10, 112, 60, 8},
                {D::IdSecGrainFrom, Ctl::ComboBox, QString(), 70, 110, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("to"), 144, 112, 10, 8},
                {D::IdSecGrainTo, Ctl::ComboBox, QString(), 156, 110, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Carbonate Texture:"), 10, 128, 60, 8},
                {D::IdSecTextureFrom, Ctl::ComboBox, QString(), 70, 126, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("to"), 144, 128, 10, 8},
                {D::IdSecTextureTo, Ctl::ComboBox, QString(), 156, 126, 70, 100, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Top Interbed % :"), 10, 152, 60, 8},
                {D::IdTopPercent, Ctl::Edit, QString(), 70, 150, 40, 12},
                {-1, Ctl::Static, QStringLiteral("Base Interbed % :"), 120, 152, 60, 8},
                {D::IdBasePercent, Ctl::Edit, QString(), 180, 150, 40, 12},
                {-1, Ctl::Static, QStringLiteral("Bedding Thickness"), 10, 170, 60, 8},
                {D::IdBedding, Ctl::ComboBox, QString(), 70, 168, 100, 60, cs::DropList},
                {D::IdInclined, Ctl::CheckBox, QStringLiteral("Inclined Beds"), 180, 170, 80, 10},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 10, 200, 50, 14},
                {D::IdDel, Ctl::PushButton, QStringLiteral("DEL"), 64, 200, 50, 14},
                {D::IdRockType, Ctl::PushButton, QStringLiteral("Rock Type"), 118, 200, 50, 14},
                {D::IdAccessory, Ctl::PushButton, QStringLiteral("Accessory"), 172, 200, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 240, 200, 50, 14, cs::Default},
            }};
}

// Selects the entry of the text ("ss" is not "ss blk"), else the first entry
// beginning with it (an empty text clears the selection).
void selectBeginning(Dialog& d, int id, const QString& text) {
    if (text.trimmed().isEmpty()) {
        d.setCurSel(id, -1);
        return;
    }
    QStringList entries;
    for (int i = 0; i < d.count(id); ++i)
        entries << d.stringAt(id, i);
    d.setCurSel(id, kv::TypeAheadChoice(entries, text));
}
// No selection reads as empty text, which the save then reports as a missing lithology or bedding
// type.
QString selected(const Dialog& d, int id) {
    const int i = d.curSel(id);
    return i < 0 ? QString() : d.stringAt(id, i);
}

} // namespace

CInterbeddingDlg::CInterbeddingDlg(QWidget* parent) : Dialog(interbeddingTemplate(), parent) {}

// Refills the four grain-size lists for one scale, falling back to the dictionary's when none is
// given: "Wentworth" asks for the choices of "gs wentworth", or "xls wentworth" if crystalline.
// The lists are emptied first, so the caller must select the form's values again afterwards.
void CInterbeddingDlg::FillGrainLists(const QString& scaleIn, bool crystalline) {
    QString scale = scaleIn.toLower();
    if (scale.isEmpty())
        if (const CDBDictionary* dict = docx::Dictionary())
            scale = dict->m_strGrainSizeScale.toLower();
    const QStringList entries = ChoiceEntries((crystalline ? QStringLiteral("xls ") : QStringLiteral("gs ")) + scale);
    for (int id : {int(IdMainGrainFrom), int(IdMainGrainTo), int(IdSecGrainFrom), int(IdSecGrainTo)}) {
        resetContent(id);
        // The blank entry lets the user clear one end of a range.
        addString(id, QString());
        for (const QString& e : entries)
            addString(id, e);
    }
}

// The lists are filled and the depths noted before LoadInterval, which needs the entries to select
// from and the depths to find the bed.
bool CInterbeddingDlg::onInitDialog() {
    const QStringList rocks = RockListEntries(m_pDoc ? m_pDoc->GetUwi() : QString());
    for (int id : {int(IdMain), int(IdSecondary)})
        for (const QString& r : rocks)
            addString(id, r);
    const QStringList textures = ChoiceEntries(QStringLiteral("dunham"));
    for (int id : {int(IdMainTextureFrom), int(IdMainTextureTo), int(IdSecTextureFrom), int(IdSecTextureTo)}) {
        addString(id, QString());
        for (const QString& t : textures)
            addString(id, t);
    }
    // The whole text is stored as the bedding type and found again by exact match, so rewording an
    // entry would leave beds already saved with no selection.
    for (const char* b : {"Millimeter (MM)", "Centimeter (CM)", "Decimeter (DM)"})
        addString(IdBedding, QString::fromLatin1(b));
    FillGrainLists(QString(), false);
    // From here on the beds are known by their depths, not by the rows the
    // buffers held when the dialog opened.
    auto depthsOf = [](CLithIntervalBuffer* b, int i, double* top, double* base) {
        if (b && i >= 0 && i < b->GetCount()) {
            *top = b->GetAt(i)->m_dTopDepth;
            *base = b->GetAt(i)->m_dBaseDepth;
        }
    };
    depthsOf(m_pLithBuffer, m_nHeldIndex, &m_dHeldTop, &m_dHeldBase);
    depthsOf(m_pFaciesLogBuffer, m_nFaciesIndex, &m_dFaciesTop, &m_dFaciesBase);
    if (!LoadInterval()) {
        TaskModalMessageBox(this, QStringLiteral("Error getting lithology information.\nThis dialog will now close."),
                            QStringLiteral("System Error"), mb::Ok | mb::IconError);
        Close();
        return false;
    }
    return true;
}

// Finds the row of the noted bed and updates the held index, or sets it to -1. Row numbers change
// as the buffer reloads, so earlier ones are not reused. Depths match to the hundredth, as in the
// form code.
int CInterbeddingDlg::FindHeld(CLithIntervalBuffer* buffer, bool facies) {
    const double top = facies ? m_dFaciesTop : m_dHeldTop;
    const double base = facies ? m_dFaciesBase : m_dHeldBase;
    int& index = facies ? m_nFaciesIndex : m_nHeldIndex;
    // A base above the top stands for "no bed noted" and ends quietly, without the message below.
    if (!buffer || base < top) {
        index = -1;
        return -1;
    }
    auto find = [&] {
        for (int i = 0; i < buffer->GetCount(); ++i) {
            const CLithIntervalData* r = buffer->GetAt(i);
            if (r && std::llround(r->m_dTopDepth * 100) == std::llround(top * 100) &&
                std::llround(r->m_dBaseDepth * 100) == std::llround(base * 100))
                return i;
        }
        return -1;
    };
    index = find();
    if (index < 0) {
        // The log's window may have moved off the bed: read it from the table.
        QString error;
        // Reading the bed in may renumber the rows, hence the second search.
        if (buffer->CacheStoredBeds(top, base, &error))
            index = find();
    }
    if (index < 0)
        TaskModalMessageBox(this,
                            QStringLiteral("The bed %1 is no longer stored: another user may have changed or "
                                           "deleted it. Nothing was written; close this window and select the "
                                           "bed again.")
                                .arg(CLithIntervalBuffer::BedDepthsText(top, base)),
                            QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
    return index;
}

// The facies log is shown in preference when there is one. It is read without the interbed buffer,
// so its secondary lithology comes from the bed's own interbed row. False means the bed was not
// found, and m_form is then unchanged.
bool CInterbeddingDlg::LoadInterval() {
    const bool facies = m_bFaciesLog && m_pFaciesLogBuffer;
    CLithIntervalBuffer* buffer = facies ? m_pFaciesLogBuffer : m_pLithBuffer;
    const int index = FindHeld(buffer, facies);
    if (!buffer || !LoadInterbedForm(*buffer, index, m_bFaciesLog ? nullptr : m_pInterbedBuffer, &m_form))
        return false;
    TakeAsRead();
    // A bed graded on its own scale needs that scale's entries in the lists before updateData can
    // select its sizes.
    if (!m_form.grainScale.isEmpty())
        FillGrainLists(m_form.grainScale, false);
    updateData(false);
    return true;
}

// Only the copies are taken again; what is typed in the fields stays. Without this, the next save
// would be compared with the bed as it was before the undo.
void CInterbeddingDlg::FollowUndo() {
    TakeAsRead();
}

// Keeps full copies of both beds, since the buffer's rows can be replaced while the window is
// open. A bed that is not noted or not found gives null, and SaveInterbedForm then gets no copy to
// compare with.
void CInterbeddingDlg::TakeAsRead() {
    auto asRead = [](CLithIntervalBuffer* b, double top, double base) -> std::shared_ptr<CLithIntervalData> {
        for (int i = 0; b && base >= top && i < b->GetCount(); ++i)
            if (const CLithIntervalData* r = b->GetAt(i); std::llround(r->m_dTopDepth * 100) == std::llround(top * 100) &&
                                                          std::llround(r->m_dBaseDepth * 100) == std::llround(base * 100)) {
                auto copy = std::make_shared<CLithIntervalData>();
                copy->CopyFrom(r);
                return copy;
            }
        return nullptr;
    };
    m_lithAsRead = asRead(m_pLithBuffer, m_dHeldTop, m_dHeldBase);
    m_faciesAsRead = asRead(m_pFaciesLogBuffer, m_dFaciesTop, m_dFaciesBase);
}

// Loading expects the bare codes LoadInterbedForm supplies, while saving stores whole list entries
// in m_form. The form must therefore be read from the bed again before it is shown again, as
// OnSave does through LoadInterval.
void CInterbeddingDlg::doDataExchange(kv::DataExchange& dx) {
    struct ListField {
        int id;
        QString* value;
    } const lists[] = {{IdMainGrainFrom, &m_form.mainGrainFrom}, {IdMainGrainTo, &m_form.mainGrainTo},
                       {IdMainTextureFrom, &m_form.mainTextureFrom}, {IdMainTextureTo, &m_form.mainTextureTo},
                       {IdSecGrainFrom, &m_form.secGrainFrom},       {IdSecGrainTo, &m_form.secGrainTo},
                       {IdSecTextureFrom, &m_form.secTextureFrom},   {IdSecTextureTo, &m_form.secTextureTo}};
    if (dx.loading()) {
        // The added " [" ends the code: "ss [" fits "ss [Sandstone]" but not "ss blk [...]".
        selectBeginning(*this, IdMain, m_form.mainLithology.isEmpty() ? QString() : m_form.mainLithology + QStringLiteral(" ["));
        selectBeginning(*this, IdSecondary, m_form.secLithology.isEmpty() ? QString() : m_form.secLithology + QStringLiteral(" ["));
        for (const ListField& l : lists)
            selectBeginning(*this, l.id, *l.value);
        const int b = findStringExact(IdBedding, -1, m_form.bedding);
        setCurSel(IdBedding, m_form.bedding.isEmpty() ? -1 : b);
    } else {
        m_form.mainLithology = selected(*this, IdMain);
        m_form.secLithology = selected(*this, IdSecondary);
        for (const ListField& l : lists)
            *l.value = selected(*this, l.id);
        m_form.bedding = selected(*this, IdBedding);
    }
    int gc = m_form.grainCoarsening, gf = m_form.grainFining, tc = m_form.textureCoarsening,
        tf = m_form.textureFining, inc = m_form.inclined;
    dx.check(IdGrainCoarsening, gc);
    dx.check(IdGrainFining, gf);
    dx.check(IdTextureCoarsening, tc);
    dx.check(IdTextureFining, tf);
    dx.check(IdInclined, inc);
    m_form.grainCoarsening = gc, m_form.grainFining = gf, m_form.textureCoarsening = tc, m_form.textureFining = tf;
    m_form.inclined = inc;
    dx.text(IdTopPercent, m_form.topPercent);
    // The same limits as in SaveInterbedForm; change both together.
    dx.minMax(m_form.topPercent, 0.0, 99.0);
    dx.text(IdBasePercent, m_form.basePercent);
    dx.minMax(m_form.basePercent, 0.0, 99.0);
}

// Saves m_form to one log and shows the reason if that fails. The buffer's address decides which
// copy goes along, so the facies bed is compared with the facies copy and the other with the
// lithology copy.
bool CInterbeddingDlg::SaveOne(CLithIntervalBuffer& buffer, int index) {
    QString message;
    const QString uwi = m_pDoc ? m_pDoc->GetUwi() : buffer.m_strUWI;
    const InterbedSave r = SaveInterbedForm(buffer, index, uwi, m_form, &message,
                                            (&buffer == m_pFaciesLogBuffer ? m_faciesAsRead : m_lithAsRead).get());
    switch (r) {
    case InterbedSave::Saved:
        return true;
    case InterbedSave::MissingMain:
    case InterbedSave::MissingSecondary:
    case InterbedSave::MissingBedding:
        TaskModalMessageBox(this, InterbedSaveMessage(r), QStringLiteral("Error"), mb::Ok | mb::IconError);
        return false;
    case InterbedSave::Refused:
        if (message != buffer.ShownError()) // what the buffer said is not said twice
            TaskModalMessageBox(this, message, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        // Their change kept: the fields show the bed as stored now.
        if (buffer.m_bKeptTheirs)
            LoadInterval();
        return false;
    default:
        return false;
    }
}

// Saves the same form to the facies log first, then to the lithology log. A bed that cannot be
// found or saved ends the run, so after a facies failure the lithology log is not tried.
bool CInterbeddingDlg::OnSave() {
    if (!updateData(true))
        return false;
    bool saved = false;
    if (m_bFaciesLog && m_pFaciesLogBuffer && m_dFaciesBase >= m_dFaciesTop) {
        const int index = FindHeld(m_pFaciesLogBuffer, true);
        if (index < 0 || !SaveOne(*m_pFaciesLogBuffer, index))
            return false;
        saved = true;
    }
    if (m_pLithBuffer && m_dHeldBase >= m_dHeldTop) {
        const int index = FindHeld(m_pLithBuffer, false);
        if (index < 0 || !SaveOne(*m_pLithBuffer, index))
            return false;
        saved = true;
    }
    if (saved && m_pDoc)
        docx::RefreshData(m_pDoc, 1);
    // The bed is read again after the refresh, so the fields show what is stored and the kept
    // copies include this save. With the old copies, the next save would take the user's own
    // change for someone else's.
    LoadInterval();
    return saved;
}

// Deletes the interbedding of the lithology log's bed only; the facies log is not touched. Returns
// true only if the delete went through.
bool CInterbeddingDlg::OnDel() {
    CLithIntervalBuffer* buffer = m_pLithBuffer;
    const int index = m_dHeldBase >= m_dHeldTop ? FindHeld(buffer, false) : -1;
    const CLithIntervalData* iv = index >= 0 ? buffer->GetAt(index) : nullptr;
    if (!iv)
        return false;
    // No and Cancel both leave the record alone.
    if (TaskModalMessageBox(this, QStringLiteral("Are you sure you want to delete this record?"),
                            QStringLiteral("Database Warning"), mb::YesNoCancel | mb::IconWarning) != IdYes)
        return false;
    QString main;
    if (!iv->m_Components.empty()) {
        const LithComponent& last = iv->m_Components.back();
        main = last.m_strMajorRockType + (last.m_strRockModifier.isEmpty() ? QString() : QLatin1Char(' ') + last.m_strRockModifier);
    }
    QString error;
    const QString uwi = m_pDoc ? m_pDoc->GetUwi() : buffer->m_strUWI;
    // Copied out of the row, so that the steps after the delete do not depend on iv still being
    // valid.
    const double top = iv->m_dTopDepth, base = iv->m_dBaseDepth;
    const bool deleted = DeleteInterbed(buffer->GetDatabase(), uwi, buffer->m_strLithLogId, top, base, main, &error);
    if (deleted)
        NoteBedRewritten(uwi, buffer->m_strLithLogId, top, base, m_pDoc);
    // No deletion and no error text: the data is refreshed and the window stays open. With an
    // error text, the message is shown and the window closes, as it does after a successful
    // delete.
    if (!deleted && error.isEmpty()) {
        if (m_pDoc)
            docx::RefreshData(m_pDoc, 1);
        return false;
    }
    if (!deleted)
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    if (m_pDoc)
        docx::RefreshData(m_pDoc, 1);
    Close();
    return deleted;
}

bool CInterbeddingDlg::MayHandOver() {
    // What is typed here goes with this dialog: asked about as a move is.
    return kv::OfferToSaveWork(this, true);
}

// Replaces this window with the rock type builder at the same bed, or at the cursor depth when no
// bed is noted. Nothing happens if the user declines the handover.
void CInterbeddingDlg::OnRockType() {
    CKelvaneDoc* doc = m_pDoc;
    if (!doc || !MayHandOver())
        return;
    const double top = m_pLithBuffer && m_dHeldBase >= m_dHeldTop ? m_dHeldTop : docx::CursorDepth(doc);
    auto* b = new CRockTypeBuilderDlg(parentWidget());
    b->m_pDoc = doc;
    b->m_pView = m_pView;
    b->m_pLithBuffer = m_pLithBuffer;
    CLayerView* view = m_pView;
    // The slot is emptied before closing so that onDestroy no longer finds this window in it and
    // leaves the document's tool fields alone. SetModelessDialog then enters the new window.
    doc->m_pModelessDialog = nullptr;
    Close();
    b->create();
    b->show();
    doc->SetModelessDialog(b, kRockTypeBuilderKind, view);
    b->SelectIntervalAtDepth(b->m_pLithBuffer, top, false);
}

void CInterbeddingDlg::OnAccessory() {
    kv::DialogArgs args;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    args.uwi = m_pDoc ? m_pDoc->GetUwi() : QString();
    args.context = m_pDoc;
    args.in = m_pLithBuffer;
    // Without a maker the registry says so and this dialog stays.
    if (!kv::IsDialogRegistered(kv::dialogs::kRockAccessoryBuilder)) {
        kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args);
        return;
    }
    // The user is asked before the slot is cleared; a refusal at either step keeps this window
    // open.
    if (!MayHandOver() || (m_pDoc && !m_pDoc->MakeWayForTool(this)))
        return;
    // Taken into locals because they are still needed after this window has closed.
    CKelvaneDoc* doc = m_pDoc;
    CLayerView* view = m_pView;
    if (doc)
        doc->m_pModelessDialog = nullptr;
    Close();
    kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args);
    // The owner view is set only if the accessory builder really took the slot; otherwise it would
    // be attached to some other tool.
    if (doc && doc->m_modelessKind == kAccessoryBuilderKind)
        doc->m_pModelessOwnerView = view;
}

bool CInterbeddingDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        // Ticking one direction clears its opposite. Unticking changes nothing else, so a bed may
        // have neither.
        auto exclusive = [&](int a, int b) {
            if (checkState(a))
                setCheck(b, 0);
        };
        switch (id) {
        case IdSave: OnSave(); return true;
        case IdDel: OnDel(); return true;
        case IdRockType: OnRockType(); return true;
        case IdAccessory: OnAccessory(); return true;
        case IdGrainCoarsening: exclusive(IdGrainCoarsening, IdGrainFining); return true;
        case IdGrainFining: exclusive(IdGrainFining, IdGrainCoarsening); return true;
        case IdTextureCoarsening: exclusive(IdTextureCoarsening, IdTextureFining); return true;
        case IdTextureFining: exclusive(IdTextureFining, IdTextureCoarsening); return true;
        // Copied into the form at once; the other boxes are read when updateData runs.
        case IdInclined: m_form.inclined = checkState(IdInclined) != 0; return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

// deleteLater puts off the deletion until control is back in the event loop, so handlers such as
// OnDel can still return through this object after closing it.
void CInterbeddingDlg::Close() {
    destroyWindow();
    deleteLater();
}

void CInterbeddingDlg::onCancel() {
    Close();
}

void CInterbeddingDlg::onDestroy() {
    // Clears the slot only while it still holds this window, so a tool that has taken over is not
    // unregistered by the old one's closing.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this && m_pDoc->m_modelessKind == kInterbeddingKind) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    Dialog::onDestroy();
}
