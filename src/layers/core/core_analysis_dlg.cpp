/*
 * Runs the tool window that edits photographed cores, their sections and the group's colours. Row
 * indexes can go stale when the shared buffer is read again, so the window also remembers the
 * shown core by ID and photograph and the shown section by its stored values. An edit or delete
 * reloads the buffer, finds the shown row again by those keys, changes a copy, commits it and then
 * refreshes the log. Afterwards the selection is found again by core and depth. One flag marks
 * edits the user has pending, another marks times when the program itself fills the fields.
 */
#include "layers/core/core_analysis_dlg.h"

#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/dyna_database.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_common.h"
#include "layers/core/core_id_dlg.h"
#include "layers/core/core_tool.h"
#include "common/core_graphic_profile.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;

namespace {

// Lays out the window. Exit carries kv::IdOk, which onCommand answers by storing the position and
// destroying the window.
DialogTemplate ToolTemplate() {
    namespace cs = kv::cs;
    using D = CCoreAnalysisDlg;
    return {D::IDD,
            QStringLiteral("Core Graphics"),
            260,
            250,
            {
                {D::IdNewCore, Ctl::PushButton, QStringLiteral("New Core"), 8, 6, 55, 14},
                {D::IdDeleteCore, Ctl::PushButton, QStringLiteral("Delete Core"), 68, 6, 55, 14},
                {D::IdEditCore, Ctl::PushButton, QStringLiteral("Edit Core"), 128, 6, 55, 14},
                {-1, Ctl::Static, QStringLiteral("Core ID"), 8, 26, 40, 10},
                {D::IdCoreList, Ctl::ComboBox, {}, 50, 24, 200, 80, cs::DropList},
                {D::IdSummary, Ctl::Static, {}, 8, 39, 244, 17},
                {-1, Ctl::Static, QStringLiteral("Graphic File"), 8, 58, 45, 10},
                {D::IdGraphicFile, Ctl::Edit, {}, 55, 56, 175, 12},
                {D::IdBrowse, Ctl::PushButton, QStringLiteral("..."), 234, 56, 18, 12},
                {-1, Ctl::GroupBox, QStringLiteral("Section Details"), 6, 74, 248, 120},
                {D::IdSleeve, Ctl::Static, {}, 90, 86, 80, 10, cs::AlignCenter},
                {D::IdPrevious, Ctl::PushButton, QStringLiteral("<<<"), 12, 84, 30, 14},
                {D::IdNext, Ctl::PushButton, QStringLiteral(">>>"), 218, 84, 30, 14},
                {-1, Ctl::Static, QStringLiteral("Top Depth:"), 12, 104, 45, 10},
                {D::IdTop, Ctl::Edit, {}, 60, 102, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Base Depth:"), 130, 104, 45, 10},
                {D::IdBase, Ctl::Edit, {}, 180, 102, 60, 12},
                {D::IdLocked, Ctl::CheckBox, QStringLiteral("Section Locked"), 12, 120, 80, 10},
                {-1, Ctl::Static, QStringLiteral("Type:"), 12, 136, 30, 10},
                {D::IdType, Ctl::ComboBox, {}, 45, 134, 80, 80, cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Clockwise Rotation"), 130, 126, 70, 10},
                {-1, Ctl::Static, QStringLiteral("Deg.\u00b0:"), 130, 136, 30, 10},
                {D::IdRotation, Ctl::ComboBox, {}, 165, 134, 50, 80, cs::DropList | cs::Sort},
                {D::IdDeleteSection, Ctl::PushButton, QStringLiteral("Delete Section"), 12, 158, 60, 14},
                {D::IdUpdate, Ctl::PushButton, QStringLiteral("Update"), 100, 158, 60, 14},
                {D::IdFitSections, Ctl::PushButton, QStringLiteral("Fit Sections"), 180, 158, 60, 14},
                {-1, Ctl::Static, QStringLiteral("Change Colors:"), 8, 202, 60, 10},
                {D::IdLostCoreColor, Ctl::PushButton, QStringLiteral("Lost Core"), 70, 200, 42, 12},
                {D::IdRubbleColor, Ctl::PushButton, QStringLiteral("Rubble"), 114, 200, 42, 12},
                {D::IdPreservedColor, Ctl::PushButton, QStringLiteral("Preserve"), 158, 200, 42, 12},
                {D::IdCoreColor, Ctl::PushButton, QStringLiteral("Core"), 202, 200, 42, 12},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 100, 226, 60, 14, cs::Default},
            }};
}

QString Fixed2(double v) {
    return QString::number(v, 'f', 2);
}

void ShowCommitError(const QString& error) {
    ui().messageBox(error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
}

} // namespace

CCoreAnalysisDlg::CCoreAnalysisDlg(QWidget* parent) : Dialog(ToolTemplate(), parent) {
    setHelpTopic(QStringLiteral("::/Chapter Eight-Lithology Layers.htm#ddddd>Velmora Help"));
}

QString CCoreAnalysisDlg::CoreItemText(const CCoreAnalysisData& core) {
    QString file = core.m_strGraphicFile;
    // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole text: "C:\pics\a.jpg"
    // becomes "a.jpg" and "a.jpg" stays as it is.
    file = file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1);
    return core.m_strId + QStringLiteral(" - ") + file;
}

// Builds the text from the stored core, not from the typed fields. The second line depends on a
// look-up of the core record at this depth range; without a buffer or database the core's own
// values stand in and no second figure is named.
QString CCoreAnalysisDlg::SummaryText(const CCoreAnalysisData& core, CCoreAnalysisBuffer* cores) {
    const double top = core.m_strTopDepth.GetValue(0.0), base = core.m_strBaseDepth.GetValue(0.0);
    const double rec = core.m_strRecovered.GetValue(0.0);
    const auto percent = [](std::optional<double> p) { return p ? Fixed2(*p) : QString(); };
    // A core without length has no percentage.
    const QString sections = core.m_strRecovered.GetText() + QStringLiteral(" (") +
                             percent(CoreRecoveryPercent(rec, top, base)) + QStringLiteral(")");
    const QString text = QStringLiteral("Top: ") + Fixed2(top) +
                         QStringLiteral("              Base: ") + Fixed2(base) +
                         QStringLiteral("          Rec.: ") + sections;
    // The figure is the photo core's, which every sleeve edit here changes. The
    // core record (Reports > Core...) keeps the recovery measured on the core,
    // which the Core form, the Cores layer and the printed core page show:
    // where the two differ both are named.
    CDynaDatabase* db = cores ? cores->GetDatabase() : nullptr;
    const CoreRecovery r =
        db ? CoreRecoveryAt(*db, cores->m_strUWI, top, base, rec) : CoreRecovery{top, base, rec};
    // Half of the last decimal shown: 12.004 against 12.000 counts as equal, while 12.01 against
    // 12.00 adds the second line.
    if (!r.fromRecord || std::fabs(r.recovered - rec) < 0.005)
        return text;
    return text + QStringLiteral("\nSections' Rec. above; Core form's Rec.: ") +
           Fixed2(r.recovered) + QStringLiteral(" (") + percent(r.percent()) + QStringLiteral(")");
}

// Rebuilds the list and forgets the shown section and any pending edit, so callers settle edits
// first. It makes the first core current but does not show it; that takes a ShowCore afterwards.
void CCoreAnalysisDlg::FillCoreList() {
    m_nCoreIndex = m_nSectionIndex = -1;
    m_shown.valid = false;
    m_bDirty = false;
    if (QComboBox* list = qobject_cast<QComboBox*>(item(IdCoreList)))
        list->clear();
    if (!m_pCoreBuffer) {
        UpdateButtons();
        return;
    }
    // Holds the key of each list item in list order, so that a chosen item can still be turned
    // into its core after the buffer's rows have moved.
    m_listedCores.clear();
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i)
        if (const CCoreAnalysisData* c = m_pCoreBuffer->RowAt(i)) {
            addString(IdCoreList, CoreItemText(*c));
            m_listedCores.push_back({c->m_strId, c->m_strGraphicFile});
        }
    // With no cores the index stays -1, which GetCurrentCore answers with null.
    if (m_pCoreBuffer->GetCount() > 0)
        m_nCoreIndex = 0;
    UpdateButtons(); // nothing is pending now: the list is free again
}

// Finds a row by ID and photograph together, ignoring case, since several rows may carry the same
// ID. Gives the first match, or -1 when there is none or no buffer.
int CCoreAnalysisDlg::IndexOfCore(const CoreKey& key) const {
    for (int i = 0; m_pCoreBuffer && i < m_pCoreBuffer->GetCount(); ++i) {
        const CCoreAnalysisData* r = m_pCoreBuffer->RowAt(i);
        if (r && r->m_strId.compare(key.id, Qt::CaseInsensitive) == 0 &&
            r->m_strGraphicFile.compare(key.graphic, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Brings the list in line with the buffer after rows were added, removed or reordered. Clearing
// the list drops its selection, so both callers go on to LoadControls, which sets it again from
// m_nCoreIndex.
void CCoreAnalysisDlg::SyncCoreList() {
    if (!m_pCoreBuffer)
        return;
    std::vector<CoreKey> now;
    QStringList texts;
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i)
        if (const CCoreAnalysisData* c = m_pCoreBuffer->RowAt(i)) {
            now.push_back({c->m_strId, c->m_strGraphicFile});
            texts << CoreItemText(*c);
        }
    // Same keys in the same order: the list stays untouched and keeps its selection.
    if (now == m_listedCores)
        return;
    if (QComboBox* list = qobject_cast<QComboBox*>(item(IdCoreList)))
        list->clear();
    for (const QString& t : texts)
        addString(IdCoreList, t);
    m_listedCores = std::move(now);
}

// Copies the members into the controls. The flag makes onCommand swallow the change notifications
// this raises; without it, showing a section would mark it as edited.
void CCoreAnalysisDlg::LoadControls() {
    m_bLoading = true;
    updateData(false);
    m_bLoading = false;
}

// Refuses to open without a buffer or a group. The drop-downs are filled before the base class
// runs, so that the texts to be selected are already there.
bool CCoreAnalysisDlg::onInitDialog() {
    if (!m_pCoreBuffer || m_strGroupId.isEmpty())
        return false;
    setWindowTitle(m_strCaption.isEmpty() ? QStringLiteral("Core Group ") + m_strGroupId : m_strCaption);
    for (const char* t : {"Core", "Empty", "Rubble", "Rubble Removed", "Slough", "Preserved"})
        addString(IdType, QString::fromLatin1(t));
    for (const char* t : {"0", "90", "180", "270"})
        addString(IdRotation, QString::fromLatin1(t));
    FillCoreList();
    int core = -1, section = -1;
    // FillCoreList has made the first core current; a click inside a core overrides that. If the
    // click hits no section of the core, the section stays -1 and ShowCore takes the first one.
    if (FindCoreAtDepth(m_dClickDepth, &core, &section)) {
        m_nCoreIndex = core;
        m_nSectionIndex = section;
    }
    // Notifications raised while the base class sets up the controls must not count as typing.
    m_bLoading = true;
    Dialog::onInitDialog();
    m_bLoading = false;
    // "Update" stores the section's edits: the question about them offers it.
    kv::NameSaveButton(this, qobject_cast<QAbstractButton*>(item(IdUpdate)));
    ShowCore();
    UpdateButtons();
    core::PlaceToolWindow(this, QStringLiteral("CCoreAnalysisDlg"));
    return true;
}

void CCoreAnalysisDlg::onDestroy() {
    // The layer leaves its edit mode: no slot, no pending moves, every view redrawn.
    m_moves.clear();
    m_pView = nullptr;
    core::ReleaseToolSlot(m_pDoc, this, 46);
    Dialog::onDestroy();
}

bool CCoreAnalysisDlg::onHelpInfo() {
    if (CKelvaneApp* app = theApp())
        app->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ddddd"));
    return true;
}

// Settles pending edits before the selection moves. Returns true only when UpdateSection stored
// them, and false without asking when nothing is pending.
bool CCoreAnalysisDlg::AskToSaveEdits() {
    if (!m_bDirty)
        return false;
    bool written = false;
    // An answer other than No is taken as Yes.
    if (ui().messageBox(QStringLiteral("Do you wish to save changes?"),
                        QStringLiteral("Unsaved Data"), mb::YesNo) != IdNo) {
        written = UpdateSection();
    } else {
        // No drops the edits: the section shown comes back as stored.
        kv::FormLoad load(this);
        // The rows may have moved since the section was shown, so the indexes are aimed at it
        // again first; otherwise the stored values of another section could come up.
        FollowShown();
        if (GetCurrentSection())
            ShowSection(m_nCoreIndex, m_nSectionIndex);
    }
    m_bDirty = false;
    UpdateButtons();
    return written;
}

// Moves one section up or down within the shown core. Pending edits are settled first because
// ShowSection overwrites the fields. Unlike ShowCore it also stops on spacer sections, so these
// can be reached and edited.
void CCoreAnalysisDlg::StepSection(bool forward) {
    AskToSaveEdits();
    // The section stepped to is shown as stored: nothing the user typed.
    kv::FormLoad load(this);
    FollowShown();
    const CCoreAnalysisData* c = GetCurrentCore();
    const int next = m_nSectionIndex + (forward ? 1 : -1);
    // At either end nothing moves: with five sections, a step forward from index 4 gives 5, which
    // fails the test.
    if (c && next >= 0 && next < int(c->m_sections.size())) {
        m_nSectionIndex = next;
        ShowSection(m_nCoreIndex, next);
    }
    if (m_pView)
        m_pView->UpdateSelectionRect();
}

// Serves both directions: updateData(true) reads the controls into the members and
// updateData(false) fills the controls from them.
void CCoreAnalysisDlg::doDataExchange(DataExchange& dx) {
    // Exchanged by index because two items can read alike: "A\x.jpg" and "B\x.jpg" under one core
    // ID both show the bare file name.
    dx.comboIndex(IdCoreList, m_nCoreIndex);
    dx.text(IdGraphicFile, m_strGraphicFile);
    dx.text(IdSummary, m_strCoreInfo);
    dx.text(IdSleeve, m_strSleeve);
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    dx.check(IdLocked, m_bSectionLocked);
    dx.comboText(IdType, m_strType);
    dx.comboTextExact(IdRotation, m_strRotation);
}

// Takes the first core that holds the depth, then its first non-spacer section there. The result
// is true as soon as a core is found, even if *section stays -1, so callers must test the section
// themselves.
bool CCoreAnalysisDlg::FindCoreAtDepth(double depth, int* core, int* section) const {
    *core = *section = -1;
    if (!m_pCoreBuffer)
        return false;
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i) {
        const CCoreAnalysisData* c = m_pCoreBuffer->RowAt(i);
        // The top is excluded and the base included, so a shared boundary belongs to the upper
        // core: with cores 100-110 and 110-120, a depth of 110 finds the first.
        if (!c || !(c->m_strTopDepth.GetValue(0.0) < depth && depth <= c->m_strBaseDepth.GetValue(0.0)))
            continue;
        *core = i;
        for (size_t j = 0; j < c->m_sections.size(); ++j) {
            const CoreAnalysisSection* s = c->m_sections[j];
            if (!s || core::IsSpacerSection(s))
                continue;
            // Comparing as float absorbs tiny differences between the clicked and the stored
            // depth: 1000.00001 and 1000.0 become the same float.
            const float top = float(s->m_strTopDepth.GetValue(0.0)), base = float(s->m_strBaseDepth.GetValue(0.0));
            if (top < float(depth) && float(depth) <= base) {
                *section = int(j);
                break;
            }
        }
        return true;
    }
    return false;
}

// Selects what lies at a depth of the log. It returns the core's index only when a section was hit
// too; a depth inside a core but in none of its sections keeps the current selection and gives -1.
int CCoreAnalysisDlg::SelectCoreAtDepth(double depth) {
    if (!m_pCoreBuffer || m_pCoreBuffer->GetCount() <= 0)
        return -1;
    // Comes before the search: saving can reload the buffer, after which indexes found earlier
    // might name other rows.
    AskToSaveEdits();
    kv::FormLoad load(this);
    int core = -1, section = -1;
    const bool found = FindCoreAtDepth(depth, &core, &section);
    int result = -1;
    if (found && section >= 0) {
        m_nCoreIndex = core;
        m_nSectionIndex = section;
        result = core;
    }
    if (found)
        ShowCore();
    return result;
}

// Gives the buffer's own row, or null when the index is out of range, so -1 safely means no core.
// The buffer owns the row, so fetch it again after each reload rather than keeping the pointer.
CCoreAnalysisData* CCoreAnalysisDlg::GetCurrentCore() const {
    if (!m_pCoreBuffer || m_nCoreIndex < 0 || m_nCoreIndex >= m_pCoreBuffer->GetCount())
        return nullptr;
    return m_pCoreBuffer->RowAt(m_nCoreIndex);
}

// The index counts within the current core, so both indexes have to be moved together. The result
// can be null and callers test it.
CoreAnalysisSection* CCoreAnalysisDlg::GetCurrentSection() const {
    const CCoreAnalysisData* c = GetCurrentCore();
    if (!c || m_nSectionIndex < 0 || m_nSectionIndex >= int(c->m_sections.size()))
        return nullptr;
    return c->m_sections[size_t(m_nSectionIndex)];
}

// Looks the shown core up by its key first, because the index may name another row after the log
// has read its cores again. The index serves only when no key matches.
const CCoreAnalysisData* CCoreAnalysisDlg::CoreShown() const {
    if (m_shownCore)
        if (const int i = IndexOfCore(*m_shownCore); i >= 0)
            return m_pCoreBuffer->RowAt(i);
    return GetCurrentCore();
}

// Same idea for the section: the remembered values decide, then the index.
const CoreAnalysisSection* CCoreAnalysisDlg::SectionShown() const {
    const CCoreAnalysisData* c = CoreShown();
    if (!c)
        return nullptr;
    if (const int j = FindShownSection(*c); j >= 0)
        return c->m_sections[size_t(j)];
    // The section index has a meaning only within the current core, so it is not applied to a
    // different one.
    return c == GetCurrentCore() ? GetCurrentSection() : nullptr;
}

// Aims both indexes at the core and section on screen after the buffer may have been reordered. If
// the core is gone the indexes stay as they are; if only the section has no match, just the core
// index moves.
void CCoreAnalysisDlg::FollowShown() {
    if (!m_shownCore)
        return;
    const int i = IndexOfCore(*m_shownCore);
    if (i < 0)
        return;
    const bool moved = i != m_nCoreIndex;
    m_nCoreIndex = i;
    if (const int j = FindShownSection(*m_pCoreBuffer->RowAt(i)); j >= 0)
        m_nSectionIndex = j;
    // Say a core was inserted above and the shown one went from row 2 to row 3: the list must be
    // refilled and its selection moved along. LoadControls puts the members over the fields, so
    // both callers here settle pending edits first.
    if (moved) {
        SyncCoreList();
        LoadControls();
    }
}

// Shows the current core with its current section, where a negative section index stands for the
// first one. If that section is missing or a spacer, the index returns to -1 and only the core's
// own data is refreshed.
void CCoreAnalysisDlg::ShowCore() {
    // The list item's own index names the core: texts can be ambiguous.
    const CCoreAnalysisData* c = GetCurrentCore();
    if (!c)
        return;
    // Remembered by key, so that ReloadCores and FollowShown can find this core wherever a reload
    // puts it.
    m_shownCore = CoreKey{c->m_strId, c->m_strGraphicFile};
    SyncCoreList();
    m_strGraphicFile = c->m_strGraphicFile;
    m_strCoreItem = CoreItemText(*c);
    // Cleared before a section is chosen; otherwise the values of a section shown earlier could be
    // matched while only the core is on screen.
    m_shown.valid = false;
    // The core without a section shown; ShowSection writes the summary itself.
    const auto showCoreOnly = [&] {
        m_strCoreInfo = SummaryText(*c, m_pCoreBuffer);
        LoadControls();
    };
    if (m_nSectionIndex < 0) {
        if (c->m_sections.empty()) {
            m_dTop = m_dBase = 0.0;
            m_picLeft = m_picTop = m_picRight = m_picBottom = 0;
            showCoreOnly();
            return;
        }
        m_nSectionIndex = 0;
    }
    const CoreAnalysisSection* s = GetCurrentSection();
    if (!s || core::IsSpacerSection(s)) {
        m_nSectionIndex = -1;
        showCoreOnly();
        return;
    }
    ShowSection(m_nCoreIndex, m_nSectionIndex);
}

// Copies a stored section into the members and the controls and records it as the one shown. It
// does not set the current indexes; callers do that before the call. Indexes out of range leave
// the window unchanged.
void CCoreAnalysisDlg::ShowSection(int i, int j) {
    if (!m_pCoreBuffer || i < 0 || i >= m_pCoreBuffer->GetCount())
        return;
    const CCoreAnalysisData* c = m_pCoreBuffer->RowAt(i);
    if (!c || j < 0 || j >= int(c->m_sections.size()) || !c->m_sections[size_t(j)])
        return;
    const CoreAnalysisSection& s = *c->m_sections[size_t(j)];
    m_dTop = s.m_strTopDepth.GetValue(0.0);
    m_dBase = s.m_strBaseDepth.GetValue(0.0);
    // The picture edges are held as whole pixels, so a stored 10.7 becomes 10. UpdateSection and
    // FindShownSection cut the same way, which keeps 10.7 from looking like a change.
    m_picLeft = int(std::trunc(s.m_strPicLeft.GetValue(0.0)));
    m_picTop = int(std::trunc(s.m_strPicTop.GetValue(0.0)));
    m_picRight = int(std::trunc(s.m_strPicRight.GetValue(0.0)));
    m_picBottom = int(std::trunc(s.m_strPicBottom.GetValue(0.0)));
    m_strRotation = QString::number(core::Orientation(s));
    // A section has one lock for each end, and the working mode chooses which one the check box
    // stands for. A value above zero means locked; an empty one reads as 0, unlocked.
    m_bSectionLocked = (core::WorkingTops() ? s.m_strTopLock : s.m_strBaseLock).GetValue(0.0) > 0 ? 1 : 0;
    // Box IDs count from 0 and the label from 1: box 0 is "Sleeve 1".
    m_strSleeve = QStringLiteral("Sleeve ") + QString::number(std::llround(s.m_strBoxId.GetValue(0.0) + 1));
    m_strType = s.m_strType;
    m_strCoreInfo = SummaryText(*c, m_pCoreBuffer);
    // A snapshot of what the user sees. After a reload it serves to recognise the same section and
    // to notice that its place was changed by someone else.
    m_shown = ShownSection{true,
                           s.m_strBoxId.GetText(),
                           s.m_strTopDepth.GetText(),
                           s.m_strBaseDepth.GetText(),
                           m_picLeft,
                           m_picTop,
                           m_picRight,
                           m_picBottom};
    LoadControls();
}

// Finds the section whose box, depths and picture edges all equal the snapshot, or gives -1. The
// box alone would not do, as one sleeve can be in several pieces. Type, rotation and lock are not
// compared, so a change to those elsewhere does not make the section count as changed.
int CCoreAnalysisDlg::FindShownSection(const CCoreAnalysisData& core) const {
    if (!m_shown.valid)
        return -1;
    for (size_t j = 0; j < core.m_sections.size(); ++j) {
        const CoreAnalysisSection* s = core.m_sections[j];
        // Box and depths are compared as stored text, so no rounding can make two different
        // sections look equal.
        if (s && s->m_strBoxId.GetText() == m_shown.box && s->m_strTopDepth.GetText() == m_shown.top &&
            s->m_strBaseDepth.GetText() == m_shown.base &&
            int(std::trunc(s->m_strPicLeft.GetValue(0.0))) == m_shown.picLeft &&
            int(std::trunc(s->m_strPicTop.GetValue(0.0))) == m_shown.picTop &&
            int(std::trunc(s->m_strPicRight.GetValue(0.0))) == m_shown.picRight &&
            int(std::trunc(s->m_strPicBottom.GetValue(0.0))) == m_shown.picBottom)
            return int(j);
    }
    return -1;
}

// Selects the core just written and the section at a depth, for use once the buffer has been
// refreshed. The snapshot cannot serve here, because the write itself may have changed the depths
// it holds.
void CCoreAnalysisDlg::ShowAfterWrite(const QString& id, const QString& graphic, double depth) {
    if (!m_pCoreBuffer)
        return;
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i) {
        const CCoreAnalysisData* r = m_pCoreBuffer->RowAt(i);
        if (!r || r->m_strId != id || r->m_strGraphicFile != graphic)
            continue;
        m_nCoreIndex = i;
        // If no section lies at the depth, -1 makes ShowCore fall back to the core's first
        // section.
        m_nSectionIndex = -1;
        for (size_t j = 0; j < r->m_sections.size(); ++j) {
            const CoreAnalysisSection* s = r->m_sections[j];
            // Both ends count here, so on a shared boundary the first of the two sections wins.
            if (s && !core::IsSpacerSection(s) && s->m_strTopDepth.GetValue(0.0) <= depth &&
                depth <= s->m_strBaseDepth.GetValue(0.0)) {
                m_nSectionIndex = int(j);
                break;
            }
        }
        break;
    }
    ShowCore();
    if (m_pView)
        m_pView->UpdateSelectionRect();
}

// The row of the shown section is gone or was changed by another login since it was shown.
bool CCoreAnalysisDlg::FindShownAfterReload(int* index) {
    // Relies on ReloadCores having set m_nCoreIndex just before; the index of the section is then
    // worked out anew from the snapshot.
    const CCoreAnalysisData* c = GetCurrentCore();
    *index = c ? FindShownSection(*c) : -1;
    if (*index >= 0)
        return true;
    ui().messageBox(QStringLiteral("The section shown was changed or deleted by another user since it was shown. "
                                   "Nothing was changed; the core is shown as it is stored now."),
                    QStringLiteral("Section Edit Error"), mb::Ok | mb::IconError);
    // The edits belonged to a section that no longer exists in that form, so they are dropped and
    // the core is shown from its first section.
    m_bDirty = false;
    m_nSectionIndex = -1;
    ShowCore();
    UpdateButtons();
    return false;
}

// Goes with each change of m_bDirty. Locking the list while edits wait keeps the choice of another
// core from overwriting them without a question.
void CCoreAnalysisDlg::UpdateButtons() {
    enableItem(IdUpdate, m_bDirty);
    enableItem(IdCoreList, !m_bDirty);
}

// Reads the cores of the window again, so that a write starts from what is
// stored now (a colleague's change included), and finds the chosen core by
// its ID and photograph, not by a list index the reload may have moved.
bool CCoreAnalysisDlg::ReloadCores() {
    // The core shown, which the log's own read of its cores may have moved
    // away from the index the tool holds.
    CoreKey key;
    // The key is copied out of the row, because the load below may replace the rows.
    if (m_shownCore) {
        key = *m_shownCore;
    } else if (const CCoreAnalysisData* c = GetCurrentCore()) {
        key = {c->m_strId, c->m_strGraphicFile};
    } else {
        return false;
    }
    // Rows fetched before this point are not used afterwards; the callers ask GetCurrentCore
    // again.
    if (m_pDoc)
        m_pCoreBuffer->LoadWindow(m_pDoc->m_topDepth, m_pDoc->m_bottomDepth, true, true);
    m_nCoreIndex = IndexOfCore(key);
    if (m_nCoreIndex >= 0)
        return true;
    ui().messageBox(QStringLiteral("Core ") + key.id + QStringLiteral(" is no longer stored: it was deleted meanwhile. "
                                                                      "Close the window and open it again."),
                    QStringLiteral("Section Edit Error"), mb::Ok | mb::IconError);
    return false;
}

// Stores the fields into the shown section. The fields are read first, then the buffer is reloaded
// and the section found again, so the edit lands on what is stored now. Returns true only after a
// successful commit; when the values are refused or the commit fails, the edits stay in the fields
// and remain pending.
bool CCoreAnalysisDlg::UpdateSection() {
    if (!updateData(true))
        return false;
    if (!ReloadCores())
        return false;
    int shown = -1;
    if (!FindShownAfterReload(&shown))
        return false;
    m_nSectionIndex = shown;
    CCoreAnalysisData* c = GetCurrentCore();
    if (!c)
        return false;
    // Equal depths are refused as well: a section from 100 to 100 has no length.
    if (m_dTop >= m_dBase) {
        ui().messageBox(QStringLiteral("Section Values: Base must be greater than Top"),
                        QStringLiteral("Section Edit Error"), mb::Ok | mb::IconError);
        UpdateButtons();
        return false;
    }
    // CommitChange takes the old and the new state. The old one stays owned here; the new one
    // belongs to the buffer once the commit succeeds, so each failing path before that has to
    // delete it.
    std::unique_ptr<CCoreAnalysisData> before((new CCoreAnalysisData())->CopyFrom(*c));
    auto* copy = (new CCoreAnalysisData())->CopyFrom(*c);
    copy->m_cStatus = 'u';
    if (m_nSectionIndex < 0 || m_nSectionIndex >= int(copy->m_sections.size())) {
        delete copy;
        return false;
    }
    CoreAnalysisSection& s = *copy->m_sections[size_t(m_nSectionIndex)];
    // The picture file belongs to the whole core, not to the section, and is part of the core's
    // key. That is why the selection at the end uses the key of the copy and not the one
    // remembered before.
    copy->m_strGraphicFile = m_strGraphicFile;
    s.m_strTopDepth.SetValue(m_dTop);
    s.m_strBaseDepth.SetValue(m_dBase);
    // What the fields show as it was loaded keeps its stored value: an empty
    // lock or rotation, a picture edge between two pixels, written by
    // another program, are not rewritten by an Update of something else.
    const auto keepOrSet = [](CNumberText& stored, double shown, double asShown) {
        if (asShown != shown)
            stored.SetValue(shown);
    };
    keepOrSet(s.m_strPicLeft, m_picLeft, std::trunc(s.m_strPicLeft.GetValue(0.0)));
    keepOrSet(s.m_strPicTop, m_picTop, std::trunc(s.m_strPicTop.GetValue(0.0)));
    keepOrSet(s.m_strPicRight, m_picRight, std::trunc(s.m_strPicRight.GetValue(0.0)));
    keepOrSet(s.m_strPicBottom, m_picBottom, std::trunc(s.m_strPicBottom.GetValue(0.0)));
    // A difference in case alone keeps the stored spelling.
    if (s.m_strType.compare(m_strType, Qt::CaseInsensitive) != 0)
        s.m_strType = m_strType;
    keepOrSet(s.m_strOrient, m_strRotation.toDouble(), core::Orientation(s));
    // The same choice of lock as in ShowSection, so the check box is written back to the value it
    // was read from and the other end's lock stays untouched.
    CNumberText& lock = core::WorkingTops() ? s.m_strTopLock : s.m_strBaseLock;
    keepOrSet(lock, m_bSectionLocked ? 1 : 0, lock.GetValue(0.0) > 0 ? 1 : 0);
    s.m_cStatus = 'u';
    // Typed depths never lay a section over another (a piece of its own sleeve
    // too) or outside its core; a core stored that way still takes edits.
    if (!core::SectionsFitCore(*copy) && core::SectionsFitCore(*before)) {
        delete copy;
        ui().messageBox(QStringLiteral("Section Values: the section would lie over another section or outside "
                                       "the core. Nothing was changed."),
                        QStringLiteral("Section Edit Error"), mb::Ok | mb::IconError);
        UpdateButtons();
        return false;
    }
    // Has to follow the changes of depth and type, because the sum is taken from the copy's
    // sections and a section turned spacer no longer counts towards it.
    copy->m_strRecovered.SetValue(core::RecoveredLength(*copy));
    m_pCoreBuffer->m_nCurAnalysis = m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = m_nSectionIndex;
    QString error;
    if (!m_pCoreBuffer->CommitChange(before.get(), copy, &error, QStringLiteral("Update Core"))) {
        delete copy;
        ShowCommitError(error);
        return false;
    }
    m_bDirty = false;
    UpdateButtons();
    // Taken as values now, since the refresh below can reload the buffer that owns the copy.
    const QString id = copy->m_strId, graphic = copy->m_strGraphicFile;
    const double top = m_dTop, base = m_dBase;
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    logview::docx::RedrawAllViews(m_pDoc);
    // A section turned spacer leaves a gap the user may close at once.
    if (m_pView && (m_strType.compare(QLatin1String("Slough"), Qt::CaseInsensitive) == 0 ||
                    m_strType.compare(QLatin1String("Empty"), Qt::CaseInsensitive) == 0 ||
                    m_strType.compare(QLatin1String("Rubble removed"), Qt::CaseInsensitive) == 0))
        m_pView->RemoveGapAfterSpacerEdit(top, base);
    // The middle of the section avoids its shared boundaries: a section from 100 to 103 is looked
    // for at 101.5, which its neighbours do not hold.
    ShowAfterWrite(id, graphic, (top + base) / 2.0);
    return true;
}

// Lets the user pick one of the four group colours and writes it to the table directly, without
// CommitChange. Returns true only when the database took it; a cancelled choice, an unknown button
// or an empty group buffer gives false.
bool CCoreAnalysisDlg::ChangeGroupColor(int which) {
    if (!m_pGroupBuffer || m_pGroupBuffer->GetCount() <= 0)
        return false;
    CCoreAnalysisGroupData* g = m_pGroupBuffer->RowAt(0);
    struct Column {
        int id;
        const char* name;
        CNumberText CCoreAnalysisGroupData::*field;
    };
    // Ties each button to its column and to the member that mirrors it, so one path serves all
    // four. A further colour needs a row here and a case in onCommand.
    static const Column columns[] = {
        {IdCoreColor, "CORECLR", &CCoreAnalysisGroupData::m_strCoreColor},
        {IdRubbleColor, "RUBBLECLR", &CCoreAnalysisGroupData::m_strRubbleColor},
        {IdPreservedColor, "PRESERVEDCLR", &CCoreAnalysisGroupData::m_strPreservedColor},
        {IdLostCoreColor, "LOSTCORECLR", &CCoreAnalysisGroupData::m_strLostCoreColor},
    };
    const Column* col = nullptr;
    for (const Column& c : columns)
        if (c.id == which)
            col = &c;
    if (!col)
        return false;
    // The stored colour is where the chooser starts, and the chosen one comes back in the same
    // variable.
    ColorRef color = ColorRef(std::llround((g->*(col->field)).GetValue(0.0)));
    if (!ui().chooseColor(color, QString()))
        return false;
    // The group of the layer's well: the buffer carries it.
    CDynaDatabase* db = logview::docx::Database(m_pDoc);
    bool stored = false;
    try {
        if (db) {
            // A column name cannot be bound as a parameter, so it is joined in from the fixed
            // table above; the well and the group ID are bound. The mask keeps the low 24 bits, so
            // 0xFF102030 is stored as 0x102030.
            db->execute(QStringLiteral("UPDATE KV_CORE_ANALYSIS_GROUP SET ") + QLatin1String(col->name) +
                            QStringLiteral(" = ") + sqlNumber(double(color & 0xFFFFFF)) +
                            QStringLiteral(" WHERE UWI = ? AND ID = ?"),
                        {g->m_strUWI.isEmpty() ? m_pGroupBuffer->m_strUWI : g->m_strUWI, g->m_strId});
            stored = true;
        }
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QStringLiteral("System Message"), mb::Ok | mb::IconError);
    }
    // Changed only after the table was, so that a failed write leaves the buffer's colour equal to
    // the stored one.
    if (stored)
        (g->*(col->field)).SetValue(double(color & 0xFFFFFF));
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    logview::docx::RedrawAllViews(m_pDoc);
    return stored;
}

// Sorts notifications into three kinds: a core chosen in the list, an edit of a field, and a
// button pressed. What fits none of them goes to the base class.
bool CCoreAnalysisDlg::onCommand(int id, Notify code) {
    if (code == Notify::SelChange && id == IdCoreList) {
        // The core chosen is shown as stored: no typing (the list is off
        // while edits wait).
        kv::FormLoad load(this);
        // Brings the chosen item's index into m_nCoreIndex.
        updateData(true);
        // The item chosen names its core; the buffer may hold it elsewhere now.
        if (m_nCoreIndex >= 0 && size_t(m_nCoreIndex) < m_listedCores.size())
            m_nCoreIndex = IndexOfCore(m_listedCores[size_t(m_nCoreIndex)]);
        // The old section index belonged to the core left behind; -1 asks ShowCore for the first
        // section of the new one.
        m_nSectionIndex = -1;
        ShowCore();
        if (m_pView)
            m_pView->UpdateSelectionRect();
        return true;
    }
    // The picture file typed is saved with the section like a browsed one.
    const bool edit = (code == Notify::EditChange && (id == IdTop || id == IdBase || id == IdGraphicFile)) ||
                      (code == Notify::SelChange && (id == IdType || id == IdRotation)) ||
                      (code == Notify::Clicked && id == IdLocked);
    if (edit && m_bLoading)
        return true; // the program is filling the fields
    if (edit) {
        m_bDirty = true;
        UpdateButtons();
        return true;
    }
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdUpdate: UpdateSection(); return true;
    case IdPrevious:
    case IdNext: StepSection(id == IdNext); return true;
    case IdCoreColor:
    case IdRubbleColor:
    case IdPreservedColor:
    case IdLostCoreColor: ChangeGroupColor(id); return true;
    case IdNewCore: NewCore(); return true;
    case IdDeleteCore: DeleteCore(); return true;
    case IdDeleteSection: DeleteSection(); return true;
    case IdFitSections: FitSections(); return true;
    case IdEditCore: EditCore(); return true;
    case IdBrowse: {
        // Reads the typed fields into the members first; otherwise LoadControls below would put
        // the old depths back over what the user has typed.
        updateData(true);
        const QString path = ui().openFileName(QStringLiteral("Open Picture File"), QString(),
                                               CCoreIDDlg::PictureFilter());
        if (path.isEmpty())
            return true;
        // Set by hand, because LoadControls suppresses the edit notification that filling in the
        // path would raise.
        m_bDirty = true;
        UpdateButtons();
        m_strGraphicFile = path;
        LoadControls();
        return true;
    }
    case kv::IdOk:
    case kv::IdCancel:
        // The position has to be stored while the window still exists.
        core::StoreToolPosition(this, QStringLiteral("CCoreAnalysisDlg"));
        destroyWindow();
        return true;
    default: return Dialog::onCommand(id, code);
    }
}

// Gives the first free box ID after those of each row with this core ID, whatever its photograph,
// so sleeves keep counting from one photograph to the next. Boxes 0, 1 and 2 give 3; a core
// without sections gives 0.
int CCoreAnalysisDlg::NextBoxId(const QString& id) const {
    int next = 0;
    if (!m_pCoreBuffer)
        return 0;
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i) {
        const CCoreAnalysisData* c = m_pCoreBuffer->RowAt(i);
        if (!c || c->m_strId != id)
            continue;
        for (const CoreAnalysisSection* s : c->m_sections)
            if (s)
                next = std::max(next, int(std::trunc(s->m_strBoxId.GetValue(0.0))) + 1);
    }
    return next;
}

// Asks for the core's data in a modal dialog and hands the new core to AddCoreFromProfile, which
// lays its sections and stores it.
bool CCoreAnalysisDlg::NewCore() {
    if (!m_pCoreBuffer)
        return false;
    const bool metric = logview::docx::IsMetric(m_pDoc);
    CCoreIDDlg dlg(metric);
    dlg.m_pCoreBuffer = m_pCoreBuffer;
    if (dlg.doModal() != IdOk)
        return false;
    auto* core = new CCoreAnalysisData();
    core->m_strGroupId = m_strGroupId;
    core->m_strUWI = m_pCoreBuffer->m_strUWI; // the layer's well
    core->m_strId = dlg.m_strId;
    core->m_strGraphicFile = dlg.m_strGraphicFile;
    core->m_strTopDepth.SetValue(dlg.m_dTop);
    core->m_strScalePct.SetValue(dlg.m_fScale);
    // The sleeve length is typed in hundredths of the depth unit for metric logs and in twelfths
    // otherwise: 150 becomes 1.5, and 36 becomes 3.
    const double sleeve = dlg.m_dSleeve / (metric ? 100.0 : 12.0);
    return AddCoreFromProfile(core, dlg.m_strProfile, dlg.m_strOrientation.toDouble(), sleeve);
}

// Takes ownership of the core from the moment of the call and frees it on each failing return. The
// sleeves come from the profile's records; an empty path passes on a profile with no file loaded.
bool CCoreAnalysisDlg::AddCoreFromProfile(CCoreAnalysisData* core, const QString& path, double orient,
                                          double sleeve) {
    std::unique_ptr<CCoreAnalysisData> owned(core);
    CCoreGraphicProfile profile;
    if (!path.isEmpty()) {
        m_strLastProfile = path;
        QString error;
        if (!profile.LoadFile(path, &error)) {
            // The loader's own message is shown if the file exists; a missing file gets the plain
            // one.
            ui().messageBox(QFileInfo(path).exists() ? error : QStringLiteral("Unable to open file."), QString(),
                            mb::Ok | mb::IconError);
            return false;
        }
    }
    const double top = core->m_strTopDepth.GetValue(0.0);
    // Continues the numbering of rows that share this core ID: if they end at box 3, the first
    // sleeve laid here gets box 4.
    int box = NextBoxId(core->m_strId);
    // Laid as the photo import lays them: the core is the cut its core record gives it.
    const LaidCore laid = LayCoreSleeves(m_pCoreBuffer->GetDatabase(), m_pCoreBuffer->m_strUWI, top, sleeve,
                                         profile.records, int(orient));
    for (const LaidSleeve& l : laid.sleeves) {
        auto* s = new CoreAnalysisSection();
        s->m_strTopDepth.SetValue(l.top);
        s->m_strBaseDepth.SetValue(l.base);
        s->m_strBoxId.SetValue(box++);
        s->m_strPicLeft.SetValue(l.picture.left);
        s->m_strPicTop.SetValue(l.picture.top);
        s->m_strPicRight.SetValue(l.picture.right);
        s->m_strPicBottom.SetValue(l.picture.bottom);
        s->m_strOrient.SetValue(orient);
        s->m_strType = QStringLiteral("Core");
        s->m_cStatus = 'a';
        core->m_sections.push_back(s);
    }
    // Base and recovery come from the laying, not from the dialog, so the core agrees with the
    // sleeves just added.
    core->m_strBaseDepth.SetValue(laid.base);
    core->m_strRecovered.SetValue(laid.recovered);
    core->m_cStatus = 'a';
    m_pCoreBuffer->m_nCurSection = -1;
    QString error;
    // No old state means an added core.
    if (!m_pCoreBuffer->CommitChange(nullptr, core, &error, QStringLiteral("Add Core"))) {
        ShowCommitError(error);
        return false;
    }
    // Only after the commit: a release before it would leave the core without an owner if the
    // commit failed.
    owned.release(); // the buffer holds it now
    // Copied before the refresh, which can replace the rows. The messages below read the core for
    // the same reason before RefreshData runs.
    const QString id = core->m_strId, file = core->m_strGraphicFile;
    // What the laying changed of the user's own: the sleeves the core record
    // cut, and its recovery taken or kept.
    QStringList said;
    if (laid.cutByRecord)
        said << QStringLiteral("Core %1: the sleeves end at %2, where the core record's %3 recovered ends; %4 of the "
                               "profile's %5 sleeves were laid.")
                    .arg(id, QString::number(top + laid.recovered, 'f', 2),
                         QString::number(laid.recordRecovered.value_or(0.0), 'f', 2))
                    .arg(laid.sleeves.size())
                    .arg(profile.records.size());
    if (const QString recovery = FollowedRecoveryText(id, core->m_recordRecovery, laid.recovered); !recovery.isEmpty())
        said << recovery;
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    // Resets the current core to the first one, so the new core has to be looked up by its key
    // afterwards.
    FillCoreList();
    for (int i = 0; i < m_pCoreBuffer->GetCount(); ++i)
        if (m_pCoreBuffer->RowAt(i)->m_strId == id && m_pCoreBuffer->RowAt(i)->m_strGraphicFile == file)
            m_nCoreIndex = i;
    m_nSectionIndex = -1;
    ShowCore();
    logview::docx::RedrawAllViews(m_pDoc);
    // Comes last, so the box opens over a log that already shows the new core.
    if (!said.isEmpty())
        ui().messageBox(said.join(u'\n'), QStringLiteral("New Core"), mb::Ok | mb::IconInformation);
    return true;
}

// Deletes the current core after a question. The buffer is read before the question, so that it
// names stored values, and again after it, since the core may have changed while the box was open.
bool CCoreAnalysisDlg::DeleteCore() {
    if (!ReloadCores())
        return false;
    CCoreAnalysisData* c = GetCurrentCore();
    if (!c)
        return false;
    // A delete asks first, as every other delete of the program does.
    const QString question = QStringLiteral("Delete core ") + c->m_strId + QStringLiteral(" (") +
                             Fixed2(c->m_strTopDepth.GetValue(0.0)) + QStringLiteral(" - ") +
                             Fixed2(c->m_strBaseDepth.GetValue(0.0)) + QStringLiteral(") with its ") +
                             QString::number(c->m_sections.size()) +
                             QStringLiteral(" section(s) and its photo placement?\n\nEdit > Undo brings it back.");
    // The second button is the default, so pressing Enter keeps the core.
    if (ui().messageBox(question, QStringLiteral("Delete Core"), mb::YesNo | mb::IconQuestion | mb::DefButton2) !=
        IdYes)
        return false;
    // The core asked about, as stored now.
    const QString id = c->m_strId, file = c->m_strGraphicFile;
    if (!ReloadCores())
        return false;
    c = GetCurrentCore();
    // The key is checked exactly here, case included, so nothing but the core named in the
    // question is deleted.
    if (!c || c->m_strId != id || c->m_strGraphicFile != file)
        return false;
    // An old state without a new one means a delete. The copy stays owned here, since the commit
    // gets it only through get().
    std::unique_ptr<CCoreAnalysisData> gone((new CCoreAnalysisData())->CopyFrom(*c));
    gone->m_cStatus = 'd';
    m_pCoreBuffer->m_nCurAnalysis = m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = m_nSectionIndex;
    QString error;
    if (!m_pCoreBuffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete Core"))) {
        ShowCommitError(error);
        return false;
    }
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    // The deleted core's index must not be used again: this starts over at the first core, and
    // ShowCore does nothing if none is left.
    FillCoreList();
    ShowCore();
    logview::docx::RedrawAllViews(m_pDoc);
    return true;
}

// Deletes the shown section and takes its length off the core's recovery. The section asked about
// is found again by its snapshot after the reload, so a section that has moved or been changed
// meanwhile is not deleted by its index.
bool CCoreAnalysisDlg::DeleteSection() {
    if (!updateData(true))
        return false;
    const CCoreAnalysisData* shownCore = GetCurrentCore();
    const CoreAnalysisSection* shownSection = GetCurrentSection();
    if (!shownCore || !shownSection)
        return false;
    const QString question = QStringLiteral("Delete ") + m_strSleeve + QStringLiteral(" (") +
                             Fixed2(shownSection->m_strTopDepth.GetValue(0.0)) + QStringLiteral(" - ") +
                             Fixed2(shownSection->m_strBaseDepth.GetValue(0.0)) +
                             QStringLiteral(") of core ") + shownCore->m_strId +
                             QStringLiteral("?\n\nIts interval becomes lost core and the core's recovery "
                                            "is reduced by its length.");
    if (ui().messageBox(question, QStringLiteral("Delete Section"), mb::YesNo | mb::IconQuestion) != IdYes)
        return false;
    if (!ReloadCores())
        return false;
    int index = -1;
    if (!FindShownAfterReload(&index))
        return false;
    // Fetched again, since the reload may have replaced the row the question was built from.
    CCoreAnalysisData* c = GetCurrentCore();
    std::unique_ptr<CCoreAnalysisData> before((new CCoreAnalysisData())->CopyFrom(*c));
    auto* copy = (new CCoreAnalysisData())->CopyFrom(*c);
    copy->m_cStatus = 'u';
    CoreAnalysisSection* s = copy->m_sections[size_t(index)];
    const double base = s->m_strBaseDepth.GetValue(0.0);
    // The recovery is what the sections left hold.
    const double gone = core::IsSpacerSection(s) ? 0.0 : base - s->m_strTopDepth.GetValue(0.0);
    // The section is still in the copy and still counted, so its length is subtracted: sections of
    // 3, 3 and 2 give 8, and deleting the last leaves 6.
    copy->m_strRecovered.SetValue(core::RecoveredLength(*copy) - gone);
    // The section stays in the list and is only marked, so that the commit can tell which one to
    // delete.
    s->m_cStatus = 'd';
    m_pCoreBuffer->m_nCurAnalysis = m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = index;
    QString error;
    if (!m_pCoreBuffer->CommitChange(before.get(), copy, &error, QStringLiteral("Delete Section"))) {
        delete copy;
        ShowCommitError(error);
        return false;
    }
    const QString id = copy->m_strId, graphic = copy->m_strGraphicFile;
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    // Resets both indexes, so ShowAfterWrite has to come after it.
    FillCoreList();
    logview::docx::RedrawAllViews(m_pDoc);
    // The old base leads to the section that follows: after deleting 100-103, a section from 103
    // to 106 holds the depth 103 and is shown. If none does, the core's first section is taken.
    ShowAfterWrite(id, graphic, base);
    return true;
}

// Lays the core's sections end to end over its recovered length. Without an argument it works on
// the current core, reloaded first; a core passed in is taken as it is, without a reload.
bool CCoreAnalysisDlg::FitSections(CCoreAnalysisData* core) {
    if (!core) {
        if (!ReloadCores())
            return false;
        core = GetCurrentCore();
    }
    if (!core || !m_pCoreBuffer)
        return false;
    // One lock at either end is enough to refuse, whichever end the working mode uses, because the
    // fit may move each section.
    for (const CoreAnalysisSection* s : core->m_sections)
        if (s && (s->m_strTopLock.GetValue(0.0) > 0 || s->m_strBaseLock.GetValue(0.0) > 0)) {
            ui().messageBox(QStringLiteral("Core has locked sections"), QStringLiteral("Fit Sections"),
                            mb::Ok | mb::IconInformation);
            return false;
        }
    std::unique_ptr<CCoreAnalysisData> before((new CCoreAnalysisData())->CopyFrom(*core));
    // Both states are owned here until the commit succeeds, so the returns below need no delete.
    std::unique_ptr<CCoreAnalysisData> copy((new CCoreAnalysisData())->CopyFrom(*core));
    // The laying works on the copy, so a refusal leaves the buffer's row unchanged.
    if (!core::LaySectionsEndToEnd(*copy, copy->m_strRecovered.GetValue(0.0), false))
        return false;
    copy->SetStatus('u');
    m_pCoreBuffer->m_nCurAnalysis = m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = std::max(0, m_nSectionIndex);
    QString error;
    if (!m_pCoreBuffer->CommitChange(before.get(), copy.get(), &error, QStringLiteral("Update Core"))) {
        ShowCommitError(error);
        return false;
    }
    const QString id = copy->m_strId, graphic = copy->m_strGraphicFile;
    // With no section selected, the first one is followed.
    const int at = std::max(0, m_nSectionIndex);
    const CoreAnalysisSection* fitted = size_t(at) < copy->m_sections.size() ? copy->m_sections[size_t(at)] : nullptr;
    // The middle of the section as it lies after the fit, since its old depths may belong to a
    // neighbour now. A core without that section uses its own top.
    const double depth = fitted ? (fitted->m_strTopDepth.GetValue(0.0) + fitted->m_strBaseDepth.GetValue(0.0)) / 2.0
                                : copy->m_strTopDepth.GetValue(0.0);
    // The buffer has held the copy since the commit; letting it be freed here would leave the
    // buffer with a dead pointer.
    copy.release();
    m_bDirty = false;
    UpdateButtons();
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    logview::docx::RedrawAllViews(m_pDoc);
    ShowAfterWrite(id, graphic, depth);
    return true;
}
