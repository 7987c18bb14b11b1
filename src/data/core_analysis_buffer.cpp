/*
 * Loads, holds and writes back core analyses with their sections, either one analysis per row or a
 * whole group as one row that owns its analyses. On a load the main record becomes a row first,
 * and OnRowLoaded then attaches the children from a second recordset. On a write the statuses of
 * row and sections decide what is inserted, rewritten or deleted, and the recovery may be passed
 * on to the well's core record. The outcome of that last step is kept in m_recordRecovery and
 * carried to the undo copies, so that an undo, marked by m_bUndoing, can take it back.
 */
#include "data/core_analysis_buffer.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "data/welldata_rows.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/picture_file.h"
#include "platform/sql_text.h"

#include <algorithm>
#include <utility>
#include <cmath>

// Registers both row classes under their names, so CreateRowByClassName can build them.
KV_IMPLEMENT_ROW(CCoreAnalysisData)
KV_IMPLEMENT_ROW(CCoreAnalysisGroupData)

namespace {

// The filter for sets opened only to add records, in InsertSections and in the group's WriteRows.
const QString kNoRow = QStringLiteral("UWI = ''");

// The photo file is part of the key, so one core ID can stand for several analyses with different
// photos.
QString AnalysisFilter(const QString& uwi, const QString& group, const QString& id, const QString& file) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GROUP_ID", group) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("ID", id) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GRAPHIC_FILE", file);
}

// The same four values as AnalysisFilter, but the section table holds the analysis's ID in
// CORE_ANALYSIS_ID.
QString SectionsOfFilter(const QString& uwi, const QString& group, const QString& id, const QString& file) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GROUP_ID", group) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("CORE_ANALYSIS_ID", id) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GRAPHIC_FILE", file);
}

// The stored record of one section of an analysis.
QString SectionFilter(const QString& uwi, const QString& group, const QString& analysisId,
                      const CoreAnalysisSection& s) {
    // Pass the section as it was before the edit: top depth, box and type are searched for here,
    // and an edit may have changed them.
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GROUP_ID", group) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("CORE_ANALYSIS_ID", analysisId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("TOP_DEPTH", s.m_strTopDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("BOX_ID", s.m_strBoxId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("TYPE", s.m_strType);
}

// The analysis columns; UWI and GROUP_ID are the buffer's keys.
void FillAnalysis(CCoreAnalysisSet& rs, const QString& uwi, const QString& group, const CCoreAnalysisData& row) {
    // SetFromData also writes the row's own UWI and group, so the buffer's keys must be set after
    // it; in the other order a row with different keys would be stored under those.
    SetFromData(rs, row);
    rs.m_UWI = uwi;
    rs.m_GROUP_ID = group;
}

// The four linking columns come from the buffer's keys and the owning analysis, not from the
// section. Sections written again after the core's ID or photo file changed are thereby linked to
// the new values.
void FillSection(CCoreAnalysisSectionsSet& rs, const QString& uwi, const QString& group,
                 const CCoreAnalysisData& owner, const CoreAnalysisSection& s) {
    rs.m_UWI = uwi;
    rs.m_GROUP_ID = group;
    rs.m_CORE_ANALYSIS_ID = owner.m_strId;
    rs.m_GRAPHIC_FILE = owner.m_strGraphicFile;
    rs.m_TOP_DEPTH = s.m_strTopDepth;
    rs.m_BASE_DEPTH = s.m_strBaseDepth;
    rs.m_PIC_LEFT = s.m_strPicLeft;
    rs.m_PIC_RIGHT = s.m_strPicRight;
    rs.m_PIC_TOP = s.m_strPicTop;
    rs.m_PIC_BOTTOM = s.m_strPicBottom;
    rs.m_BOX_ID = s.m_strBoxId;
    rs.m_TYPE = s.m_strType;
    rs.m_ORIENT = s.m_strOrient;
    rs.m_TOP_LOCK = s.m_strTopLock;
    rs.m_BASE_LOCK = s.m_strBaseLock;
}

// The caller owns the new section. It is put into the m_sections of an analysis, which frees it.
// UWI, group, core ID and photo file are not taken over, since FillSection gets them from the
// owner.
CoreAnalysisSection* SectionFromRecord(const CCoreAnalysisSectionsSet& rs) {
    auto* s = new CoreAnalysisSection();
    s->m_strTopDepth = rs.m_TOP_DEPTH;
    s->m_strBaseDepth = rs.m_BASE_DEPTH;
    s->m_strPicTop = rs.m_PIC_TOP;
    s->m_strPicLeft = rs.m_PIC_LEFT;
    s->m_strPicBottom = rs.m_PIC_BOTTOM;
    s->m_strPicRight = rs.m_PIC_RIGHT;
    s->m_strBoxId = rs.m_BOX_ID;
    s->m_strOrient = rs.m_ORIENT;
    s->m_strTopLock = rs.m_TOP_LOCK;
    s->m_strBaseLock = rs.m_BASE_LOCK;
    s->m_strType = rs.m_TYPE;
    return s;
}

// Used by both buffers. It fills the stored columns only; the sections, the image and
// m_recordRecovery stay as they were.
void CopyAnalysisRecord(CCoreAnalysisData& a, const CCoreAnalysisSet& rs) {
    a.m_strUWI = rs.m_UWI;
    a.m_strGroupId = rs.m_GROUP_ID;
    a.m_strId = rs.m_ID;
    a.m_strGraphicFile = rs.m_GRAPHIC_FILE;
    a.m_strTopDepth = rs.m_TOP_DEPTH;
    a.m_strBaseDepth = rs.m_BASE_DEPTH;
    a.m_strRecovered = rs.m_RECOVERED;
    a.m_strScalePct = rs.m_SCALE_PCT;
    a.m_strOrgTopDepth = rs.m_ORG_TOP_DEPTH;
    a.m_strNum1 = rs.m_NUM1;
    a.m_strNum2 = rs.m_NUM2;
    a.m_strTxt1 = rs.m_TXT1;
    a.m_strTxt2 = rs.m_TXT2;
}

// Inside the caller's transaction.
void InsertSections(CDynaDatabase* db, const QString& uwi, const QString& group, const CCoreAnalysisData& owner,
                    const std::vector<CoreAnalysisSection*>& sections) {
    CCoreAnalysisSectionsSet rs(db);
    rs.m_filter = kNoRow;
    rs.Open(CDynaRecordset::snapshot);
    // Null entries are skipped, and an empty list adds nothing. The section statuses are not
    // looked at here, so the caller must pass just the sections it wants stored.
    for (const CoreAnalysisSection* s : sections) {
        if (!s)
            continue;
        rs.AddNew();
        rs.SetFieldNull(nullptr, false);
        FillSection(rs, uwi, group, owner, *s);
        rs.Update();
    }
    rs.Close();
}

// The row passed must carry the ID and photo file that are in the table now. After an edit of
// either, that is the old row; with the new one the statement would match no section of this
// analysis.
void DeleteStoredSections(CDynaDatabase* db, const QString& uwi, const QString& group, const CCoreAnalysisData& of) {
    db->execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = ? AND GROUP_ID = ? AND "
                               "CORE_ANALYSIS_ID = ? AND GRAPHIC_FILE = ?"),
                {uwi, group, of.m_strId, of.m_strGraphicFile});
}

// Opens a read-only section set of one analysis; a database error is shown
// and gives no set (the load goes on).
std::unique_ptr<CCoreAnalysisSectionsSet> OpenSectionSet(CDynaDatabase* db, const QString& filter) {
    auto set = std::make_unique<CCoreAnalysisSectionsSet>(db);
    set->m_filter = filter;
    // Sections arrive from the top down, and this order becomes their index in m_sections, by
    // which WriteSections pairs old and new ones.
    set->m_sort = QStringLiteral("CORE_ANALYSIS_ID,TOP_DEPTH");
    try {
        set->Open(CDynaRecordset::snapshot);
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return nullptr;
    }
    return set;
}

// Takes a null or unopened set too, so the destructors and OnLoadEnd can call it whatever state
// the load was left in.
void CloseSet(CExtRecordset* set) {
    if (set && set->IsOpen())
        set->Close();
}

// The sections hold the core's recovery: the well's core record (Reports >
// Core...) that starts where the photographed core starts takes their length
// when a photo is laid or its recovery changes, so the Core form, the log, the
// printed title, the Core Graphics tool and the sleeve export give one figure;
// but only while the record has no figure: one it holds is the user's and
// stays. Either is said. The row keeps what the write did, for its undo.
void FollowRecoveryInCoreRecord(CDynaDatabase& db, const QString& uwi, const CCoreAnalysisData* oldRow,
                                CCoreAnalysisData& newRow) {
    // Cleared before the early returns, so that a row for which nothing is written now does not
    // keep the outcome of an earlier write, which an undo would then take back.
    newRow.m_recordRecovery = {};
    // The core record is looked up by depth and given the recovered length, so all three figures
    // must be present.
    if (newRow.m_strRecovered.IsNull() || newRow.m_strTopDepth.IsNull() || newRow.m_strBaseDepth.IsNull())
        return;
    const double after = newRow.m_strRecovered.GetValue(0.0);
    // Half a unit of the second decimal counts as no change: 8.500 to 8.504 stops here, 8.50 to
    // 8.51 goes on. Without an old row, or with an old row that had no recovery, the write is
    // tried.
    if (oldRow && !oldRow->m_strRecovered.IsNull() && std::fabs(oldRow->m_strRecovered.GetValue(0.0) - after) < 0.005)
        return;
    newRow.m_recordRecovery = FollowCoreRecovery(db, uwi, newRow.m_strTopDepth.GetValue(0.0),
                                                 newRow.m_strBaseDepth.GetValue(0.0), after);
    // An empty text means there is nothing to tell the user. The hint about undo is added only
    // when the core record was really written.
    const QString said = FollowedRecoveryText(newRow.m_strId, newRow.m_recordRecovery, after);
    if (!said.isEmpty())
        kv::ui().statusText(newRow.m_recordRecovery.written ? said + QStringLiteral(" Edit > Undo gives it back.") : said);
}

// An undo replays the change as the newer row gone and the older added: the
// core record gets back the figure the newer row's write replaced, and the
// older row, whose write is undone, leaves the record as it is. A redo writes
// again over the figure the first write replaced.
void ReplayRecoveryInCoreRecord(CDynaDatabase& db, const QString& uwi, bool undoing, const CCoreAnalysisData* gone,
                                CCoreAnalysisData* added) {
    // The callers pass one row at a time, a delete the gone one and an add the added one. So two
    // cases do nothing: a delete outside an undo and an add during one.
    if (gone && undoing)
        RestoreCoreRecovery(db, uwi, gone->m_recordRecovery);
    // No old row is passed, which skips the comparison with the former recovery and makes a redo
    // write again.
    if (added && !undoing)
        FollowRecoveryInCoreRecord(db, uwi, nullptr, *added);
}

} // namespace

// ---- Rows -------------------------------------------------------------------

CoreAnalysisSection::CoreAnalysisSection()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)), m_strBoxId(EmptyNumber(0)),
      m_strPicTop(EmptyNumber(0)), m_strPicLeft(EmptyNumber(0)), m_strPicBottom(EmptyNumber(0)),
      m_strPicRight(EmptyNumber(0)), m_strOrient(EmptyNumber(0)), m_strTopLock(EmptyNumber(0)),
      m_strBaseLock(EmptyNumber(0)) {}

CCoreAnalysisData::CCoreAnalysisData() { Clear(); }

// The row owns its sections through raw pointers. Copy it with CopyFrom, which makes new sections;
// two rows sharing the pointers would both delete them.
CCoreAnalysisData::~CCoreAnalysisData() { DeleteSections(); }

void CCoreAnalysisData::Clear() {
    m_strUWI.clear();
    m_strGroupId.clear();
    m_strId.clear();
    m_strGraphicFile.clear();
    for (CNumberText* n : {&m_strTopDepth, &m_strBaseDepth, &m_strRecovered, &m_strScalePct, &m_strOrgTopDepth,
                           &m_strNum1, &m_strNum2})
        *n = EmptyNumber(2);
    m_strTxt1.clear();
    m_strTxt2.clear();
    m_dCoreLength = -1.0;
    m_recordRecovery = {};
    DeleteSections();
}

// Frees the sections but only forgets the image, which belongs to the buffer's image cache.
void CCoreAnalysisData::DeleteSections() {
    for (CoreAnalysisSection* s : m_sections)
        delete s;
    m_sections.clear();
    m_pImage = nullptr;
}

CCoreAnalysisData* CCoreAnalysisData::CopyFrom(const CCoreAnalysisData& o) {
    // Without this test a copy onto itself would delete the very sections it is about to read.
    if (&o == this)
        return this;
    m_strUWI = o.m_strUWI;
    m_strGroupId = o.m_strGroupId;
    m_strId = o.m_strId;
    m_strGraphicFile = o.m_strGraphicFile;
    m_strTopDepth = o.m_strTopDepth;
    m_strBaseDepth = o.m_strBaseDepth;
    m_strRecovered = o.m_strRecovered;
    m_strScalePct = o.m_strScalePct;
    m_strOrgTopDepth = o.m_strOrgTopDepth;
    m_strNum1 = o.m_strNum1;
    m_strNum2 = o.m_strNum2;
    m_strTxt1 = o.m_strTxt1;
    m_strTxt2 = o.m_strTxt2;
    m_cStatus = o.m_cStatus;
    m_recordRecovery = o.m_recordRecovery;
    // Not done through DeleteSections, because that would also reset m_pImage; the target keeps
    // its image pointer across a copy.
    for (CoreAnalysisSection* s : m_sections)
        delete s;
    m_sections.clear();
    // Each section is duplicated, so both rows can be freed independently. Null entries are left
    // out, which moves later ones down: of {A, null, B} the copy holds {A, B}, with B at index 1
    // instead of 2.
    for (const CoreAnalysisSection* s : o.m_sections)
        if (s)
            m_sections.push_back(new CoreAnalysisSection(*s));
    return this;
}

// An updated row marks its sections 'm', not 'u', so that WriteSections replaces the whole stored
// set instead of editing one section. Other statuses pass to the sections unchanged: 'a' gives 'a'
// throughout.
void CCoreAnalysisData::SetStatus(char status) {
    m_cStatus = status;
    for (CoreAnalysisSection* s : m_sections)
        if (s)
            s->m_cStatus = status == kUpdated ? kModifiedSection : status;
}

// Sections of these types, in upper or lower case, do not count when the top, bottom or next
// section is sought. Null counts as excluded, so BestSection may use whatever passes this test.
bool CCoreAnalysisData::IsExcludedSection(const CoreAnalysisSection* s) {
    if (!s)
        return true;
    for (const char* type : {"Rubble Removed", "Slough", "Empty"})
        if (s->m_strType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The counted section with the lowest (or highest) top, strictly beyond the
// depth when one is given; the first of equals wins.
CoreAnalysisSection* CCoreAnalysisData::BestSection(bool lowest, const double* depth, int* index) const {
    // The start values lie outside the expected depths; a section whose top is 999999 or more
    // would not be found as the lowest.
    double best = lowest ? 999999.0 : -999999.0;
    CoreAnalysisSection* found = nullptr;
    int at = -1;
    for (size_t k = 0; k < m_sections.size(); ++k) {
        CoreAnalysisSection* s = m_sections[k];
        if (IsExcludedSection(s))
            continue;
        const double top = s->m_strTopDepth.GetValue(0.0);
        // Strictly beyond, so a section starting at the given depth is passed over. With tops 100,
        // 105 and 110 and a depth of 105, the search for the lowest gives 110 and the one for the
        // highest gives 100.
        if (depth && (lowest ? !(top > *depth) : !(top < *depth)))
            continue;
        if (lowest ? top < best : top > best) {
            best = top;
            found = s;
            at = int(k);
        }
    }
    // Set to -1 when no section qualifies, so the caller does not keep an old index.
    if (index)
        *index = at;
    return found;
}

CoreAnalysisSection* CCoreAnalysisData::FindTopSection(int* index) const { return BestSection(true, nullptr, index); }

// Bottom means the deepest top; the base depths are not compared.
CoreAnalysisSection* CCoreAnalysisData::FindBottomSection(int* index) const {
    return BestSection(false, nullptr, index);
}

// Passing a section's own top gives the next counted one. A null depth is taken as 0, so the
// result is then the first section that starts below 0.
CoreAnalysisSection* CCoreAnalysisData::FindSectionBelow(const CNumberText* depth, int* index) const {
    const double d = depth ? depth->GetValue(0.0) : 0.0;
    return BestSection(true, &d, index);
}

CoreAnalysisSection* CCoreAnalysisData::FindSectionAbove(const CNumberText* depth, int* index) const {
    const double d = depth ? depth->GetValue(0.0) : 0.0;
    return BestSection(false, &d, index);
}

// Box text and both depths must match exactly, so pass values taken from the same stored numbers.
// Excluded types such as "Slough" are found here as well, unlike in the searches above.
CoreAnalysisSection* CCoreAnalysisData::FindSection(const QString& boxId, double top, double base) const {
    for (CoreAnalysisSection* s : m_sections)
        if (s && s->m_strBoxId.GetText() == boxId && s->m_strTopDepth.GetValue(0.0) == top &&
            s->m_strBaseDepth.GetValue(0.0) == base)
            return s;
    return nullptr;
}

CCoreAnalysisGroupData::CCoreAnalysisGroupData() { Clear(); }

void CCoreAnalysisGroupData::Clear() {
    m_strUWI.clear();
    m_strId.clear();
    for (CNumberText* n : {&m_strCoreColor, &m_strRubbleColor, &m_strPreservedColor, &m_strLostCoreColor})
        *n = EmptyNumber(0);
}

// Deleting an analysis frees its sections too, so pointers to either are invalid after this.
void CCoreAnalysisGroupData::DeleteAnalyses() {
    for (CCoreAnalysisData* a : m_analyses)
        delete a;
    m_analyses.clear();
}

CCoreAnalysisGroupData* CCoreAnalysisGroupData::CopyFrom(const CCoreAnalysisGroupData& o) {
    if (&o == this)
        return this;
    m_strUWI = o.m_strUWI;
    m_strId = o.m_strId;
    m_cStatus = o.m_cStatus;
    DeleteAnalyses();
    // CopyFrom returns the row it was called on, which is why the new analysis can be pushed
    // directly. The copies are owned by this group and have sections of their own.
    for (const CCoreAnalysisData* a : o.m_analyses)
        if (a)
            m_analyses.push_back((new CCoreAnalysisData())->CopyFrom(*a));
    return this;
}

// Differs from the analysis's own SetStatus in that a section already marked 'm' keeps its mark.
// With status 'u' the other sections become 'm' as well; with 'a' they become 'a'.
void CCoreAnalysisGroupData::SetStatus(char status) {
    m_cStatus = status;
    for (CCoreAnalysisData* a : m_analyses) {
        if (!a)
            continue;
        a->m_cStatus = status;
        for (CoreAnalysisSection* s : a->m_sections)
            if (s && s->m_cStatus != kModifiedSection)
                s->m_cStatus = status == kUpdated ? kModifiedSection : status;
    }
}

// An index out of range gives nullptr. WriteRows relies on this when the old group holds fewer
// analyses than the new one.
CCoreAnalysisData* CCoreAnalysisGroupData::GetAt(int i) const {
    return i >= 0 && size_t(i) < m_analyses.size() ? m_analyses[size_t(i)] : nullptr;
}

// Compares group, core ID and photo file. The analysis returned still belongs to this group.
CCoreAnalysisData* CCoreAnalysisGroupData::FindMatching(const CCoreAnalysisData* a) const {
    if (!a)
        return nullptr;
    for (CCoreAnalysisData* x : m_analyses)
        if (x && x->m_strGroupId == a->m_strGroupId && x->m_strId == a->m_strId &&
            x->m_strGraphicFile == a->m_strGraphicFile)
            return x;
    return nullptr;
}

CCoreAnalysisData* CCoreAnalysisGroupData::FindByTwoKeys(const QString& id, const QString& graphicFile) const {
    for (CCoreAnalysisData* x : m_analyses)
        if (x && x->m_strId == id && x->m_strGraphicFile == graphicFile)
            return x;
    return nullptr;
}

// Both ways out answer nullptr, so m_pImage is null after a load. What changes is the list of
// names, which ignores case: "A.jpg" followed by "a.JPG" leaves one entry.
const QImage* CoreImageCache::Find(const QString& fileName) {
    // Photos are decoded when first drawn (kv::CorePhotoCache), never while
    // a depth window loads: the buffer only keeps the names it met.
    for (const QString& n : m_names)
        if (n.compare(fileName, Qt::CaseInsensitive) == 0)
            return nullptr;
    m_names.append(fileName);
    return nullptr;
}

// Copies the row's own keys along with its values and leaves the sections to FillSection. The set
// is returned for use in the same expression.
CCoreAnalysisSet& SetFromData(CCoreAnalysisSet& set, const CCoreAnalysisData& row) {
    set.m_UWI = row.m_strUWI;
    set.m_GROUP_ID = row.m_strGroupId;
    set.m_ID = row.m_strId;
    set.m_GRAPHIC_FILE = row.m_strGraphicFile;
    set.m_TOP_DEPTH = row.m_strTopDepth;
    set.m_BASE_DEPTH = row.m_strBaseDepth;
    set.m_RECOVERED = row.m_strRecovered;
    set.m_SCALE_PCT = row.m_strScalePct;
    set.m_ORG_TOP_DEPTH = row.m_strOrgTopDepth;
    set.m_NUM1 = row.m_strNum1;
    set.m_NUM2 = row.m_strNum2;
    set.m_TXT1 = row.m_strTxt1;
    set.m_TXT2 = row.m_strTxt2;
    return set;
}

// ---- Analyses of one group ---------------------------------------------------------

CCoreAnalysisBuffer::~CCoreAnalysisBuffer() {
    CloseSet(m_pSectionSet.get());
    ClearRows(&m_pRows); // before the image cache the rows point into
}

// The mode is not used and no depth limit is set, so all analyses of the group are selected.
void CCoreAnalysisBuffer::BuildFilter(char) {
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId);
    m_pSet->m_sort = QStringLiteral("TOP_DEPTH");
}

// The row has no sections yet; OnRowLoaded attaches them once it stands in the row array.
CBufferDataObject* CCoreAnalysisBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* a = new CCoreAnalysisData();
    CopyAnalysisRecord(*a, *m_pSet);
    a->m_pImage = m_images.Find(a->m_strGraphicFile);
    return a;
}

int CCoreAnalysisBuffer::FindByDepth(double depth, const QString& op, int) {
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        for (const CoreAnalysisSection* s : RowAt(i)->m_sections) {
            if (!s)
                continue;
            const double top = s->m_strTopDepth.GetValue(0.0);
            const double base = s->m_strBaseDepth.GetValue(0.0);
            // A section that contains the depth matches whatever the operator. With analyses
            // covering 100 to 110 and 120 to 130, a depth of 115 and "<=" gives index 0, since 115
            // lies below the base of the first only.
            if ((top <= depth && depth <= base) || (op == QLatin1String(">=") && depth <= top) ||
                (op == QLatin1String("<=") && depth >= base)) {
                found = i;
                break;
            }
        }
    }
    return found;
}

// A hit also moves the current selection and goes back to section 0, which decides what
// WriteSections writes. A miss leaves the selection alone. Where several photos share the ID, the
// first row is taken; FindByTwoKeys tells them apart.
CBufferDataObject* CCoreAnalysisBuffer::SelectRowByKey(const QString& key) {
    for (int i = 0; i < GetCount(); ++i) {
        if (RowAt(i)->m_strId == key) {
            m_nCurAnalysis = i;
            m_nCurSection = 0;
            return RowAt(i);
        }
    }
    return nullptr;
}

CCoreAnalysisData* CCoreAnalysisBuffer::FindByTwoKeys(const QString& id, const QString& graphicFile) {
    for (int i = 0; i < GetCount(); ++i) {
        CCoreAnalysisData* a = RowAt(i);
        if (a->m_strId == id && a->m_strGraphicFile == graphicFile) {
            m_nCurAnalysis = i;
            m_nCurSection = 0;
            return a;
        }
    }
    return nullptr;
}

bool CCoreAnalysisBuffer::OnLoadBegin(char, double, double) {
    // Takes core ID and photo file from the record m_pSet stands on, so it must run while that is
    // the record being loaded. If opening fails the set is null and the analysis loads without
    // sections.
    m_pSectionSet = OpenSectionSet(m_pSet->GetDatabase(), SectionsOfFilter(m_strUWI, m_strGroupId, m_pSet->m_ID,
                                                                          m_pSet->m_GRAPHIC_FILE));
    return true;
}

bool CCoreAnalysisBuffer::OnRowLoaded(int index, bool) {
    // The section set is filtered to a single analysis. The first row uses the one opened when the
    // load began; each later row needs a new one for its own record. The arguments passed on are
    // not used by OnLoadBegin.
    if (index > 0) {
        OnLoadEnd();
        OnLoadBegin(m_bLoadAll ? 'a' : 'r', 1.0, -1.0);
    }
    AttachSections(index);
    return true;
}

void CCoreAnalysisBuffer::AttachSections(int i) {
    CCoreAnalysisSectionsSet* rs = m_pSectionSet.get();
    if (!rs || !rs->IsOpen() || rs->IsEOF())
        return;
    // Every section of the analysis, also those above the window: a section
    // rewrite replaces the stored sections of the analysis by the held ones.
    try {
        for (; !rs->IsEOF(); rs->MoveNext())
            RowAt(i)->m_sections.push_back(SectionFromRecord(*rs));
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
}

bool CCoreAnalysisBuffer::OnLoadEnd() {
    CloseSet(m_pSectionSet.get());
    m_pSectionSet.reset();
    return true;
}

bool CCoreAnalysisBuffer::UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                                     bool* refresh, bool flag) {
    // The replayed rows need not have the section that was last selected, so writing starts from
    // the first one again.
    m_nCurSection = 0;
    // WriteRows reads the flag during the replay, to restore the core record's recovery instead of
    // writing a new one. The earlier value is put back afterwards, not simply false, so an
    // enclosing undo would keep its flag.
    const bool was = std::exchange(m_bUndoing, true);
    const bool ok = CWriteBackBuffer::UndoChange(oldCopy, newCopy, error, refresh, flag);
    m_bUndoing = was;
    return ok;
}

bool CCoreAnalysisBuffer::RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                                     bool* refresh, bool flag) {
    // m_bUndoing is not raised here, so an analysis added again by the redo also writes its
    // recovery to the core record again.
    m_nCurSection = 0;
    return CWriteBackBuffer::RedoChange(oldCopy, newCopy, error, refresh, flag);
}

bool CCoreAnalysisBuffer::InsertCachedRow(CCoreAnalysisData* row) {
    if (!row)
        return true;
    // The row now agrees with the table, so it and its sections lose their change marks. It is
    // placed without a search by depth.
    row->SetStatus(CBufferDataObject::kUnchanged);
    PlaceRowAfter(-1, row);
    return true;
}

// UWI and group come from the buffer, core ID and photo file from the row, matching what
// FillAnalysis stores.
QString CCoreAnalysisBuffer::StoredRowFilter(const CCoreAnalysisData& row) const {
    return AnalysisFilter(m_strUWI, m_strGroupId, row.m_strId, row.m_strGraphicFile);
}

void CCoreAnalysisBuffer::FillColumns(CCoreAnalysisSet& rs, CCoreAnalysisData& row, bool) {
    FillAnalysis(rs, m_strUWI, m_strGroupId, row);
}

bool CCoreAnalysisBuffer::SameStoredRow(const CCoreAnalysisData& cached, const CCoreAnalysisData& row) const {
    return cached.m_strGroupId == row.m_strGroupId && cached.m_strId == row.m_strId;
}

void CCoreAnalysisBuffer::AfterCommitCopies(CCoreAnalysisData*, CCoreAnalysisData* newRow, CCoreAnalysisData*,
                                            CCoreAnalysisData* newCopy) {
    if (!newRow || !newCopy)
        return;
    // The write may have changed the new row: its m_recordRecovery is set and a deleted section is
    // removed from it. The copy has to show the same, but CopyFrom brings the status along too, so
    // the copy's own is saved and put back.
    const char status = newCopy->m_cStatus;
    newCopy->CopyFrom(*newRow);
    newCopy->m_cStatus = status;
}

// An added analysis brings all its sections, a deleted one takes all its
// sections along; an update writes the sections as their statuses say.
bool CCoreAnalysisBuffer::WriteRows(CCoreAnalysisSet& rs, char status, CCoreAnalysisData* oldRow,
                                    CCoreAnalysisData* newRow) {
    // The analysis record is written first; if that fails, neither the sections nor the core
    // record are touched.
    if (!CWriteBackBuffer::WriteRows(rs, status, oldRow, newRow))
        return false;
    CDynaDatabase* db = GetDatabase();
    if (status == CBufferDataObject::kAdded) {
        // The group's row comes with its first core: the log draws a group's
        // cores through it.
        EnsureCoreAnalysisGroup(*db, m_strUWI, m_strGroupId);
        InsertSections(db, m_strUWI, m_strGroupId, *newRow, newRow->m_sections);
        // A new photo, or an undo or redo (the old row gone and the other added).
        ReplayRecoveryInCoreRecord(*db, m_strUWI, m_bUndoing, nullptr, newRow);
        return true;
    }
    if (status == CBufferDataObject::kDeleted) {
        // The old row holds the keys under which the sections are stored.
        DeleteStoredSections(db, m_strUWI, m_strGroupId, *oldRow);
        ReplayRecoveryInCoreRecord(*db, m_strUWI, m_bUndoing, oldRow, nullptr);
        return true;
    }
    if (!WriteSections(db, oldRow, newRow))
        return false;
    // Reached only after the sections were written. The old row lets the call stop early when the
    // recovery did not change.
    if (newRow)
        FollowRecoveryInCoreRecord(*db, m_strUWI, oldRow, *newRow);
    return true;
}

bool CCoreAnalysisBuffer::WriteSections(CDynaDatabase* db, CCoreAnalysisData* oldRow, CCoreAnalysisData* newRow) {
    CoreAnalysisSection* ns = nullptr;
    CoreAnalysisSection* os = nullptr;
    // The selected index is applied to both rows. With index 2, three old sections and two new
    // ones, only the old section is found, and its status counts. A negative index takes the first
    // new section and no old one.
    const int i = m_nCurSection;
    if (i >= 0) {
        if (newRow && size_t(i) < newRow->m_sections.size())
            ns = newRow->m_sections[size_t(i)];
        if (oldRow && size_t(i) < oldRow->m_sections.size())
            os = oldRow->m_sections[size_t(i)];
    } else if (newRow && !newRow->m_sections.empty()) {
        ns = newRow->m_sections.front();
    }
    if (!ns && !os)
        return true; // nothing to write
    char status = ns ? ns->m_cStatus : os->m_cStatus;
    // A deleted analysis row overrides whatever its section says.
    if (oldRow && oldRow->m_cStatus == CBufferDataObject::kDeleted)
        status = CBufferDataObject::kDeleted;

    switch (status) {
    // This status is not one of the base class's constants. It adds the selected section alone,
    // while 'a' below adds all sections of the row.
    case '1':
        if (ns && newRow)
            InsertSections(db, m_strUWI, m_strGroupId, *newRow, {ns});
        return true;
    case CBufferDataObject::kAdded:
        if (newRow)
            InsertSections(db, m_strUWI, m_strGroupId, *newRow, newRow->m_sections);
        return true;
    case CBufferDataObject::kModifiedSection:
        // Deletes under the old keys and inserts under the new ones, so a changed core ID or photo
        // file carries the sections along. One of the two rows is present, because a section was
        // found in it.
        DeleteStoredSections(db, m_strUWI, m_strGroupId, oldRow ? *oldRow : *newRow);
        if (newRow)
            InsertSections(db, m_strUWI, m_strGroupId, *newRow, newRow->m_sections);
        return true;
    case CBufferDataObject::kUpdated:
    case CBufferDataObject::kDeleted: {
        // Editing or deleting a single section needs the old one to find the record by; without it
        // there is nothing to write, and that is no error.
        if (!os || !oldRow)
            return true;
        CCoreAnalysisSectionsSet ss(db);
        ss.m_filter = SectionFilter(m_strUWI, m_strGroupId, oldRow->m_strId, *os);
        ss.Open(CDynaRecordset::snapshot);
        if (ss.IsBOF() && ss.IsEOF()) {
            // The false result goes back through WriteRows, which then skips the core record and
            // reports failure.
            ss.Close();
            return false; // someone else changed the section
        }
        if (status == CBufferDataObject::kDeleted) {
            ss.Delete();
        } else if (ns && newRow) {
            ss.Edit();
            FillSection(ss, m_strUWI, m_strGroupId, *newRow, *ns);
            ss.Update();
        }
        ss.Close();
        // Once the stored record is deleted the section also leaves the new row, which moves later
        // sections down one index. It is certain to be found, since ns was taken from this same
        // list, and it must leave the list before it is freed.
        if (status == CBufferDataObject::kDeleted && ns && newRow) {
            newRow->m_sections.erase(std::find(newRow->m_sections.begin(), newRow->m_sections.end(), ns));
            delete ns;
        }
        return true;
    }
    // An unchanged section, status ' ', ends here: nothing is written and the call succeeds.
    default:
        return true;
    }
}

// ---- The group row with all its analyses ------------------------------------------

CCoreAnalysisGroupBuffer::~CCoreAnalysisGroupBuffer() {
    CloseSet(m_pAnalysisSet.get());
    CloseSet(m_pSectionSet.get());
    ClearRows(&m_pRows);
}

void CCoreAnalysisGroupBuffer::BuildFilter(char) {
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", m_strId);
}

// Reads the group's keys and colours only; AttachAnalyses adds the analyses afterwards.
CBufferDataObject* CCoreAnalysisGroupBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* g = new CCoreAnalysisGroupData();
    g->m_strUWI = m_pSet->m_UWI;
    g->m_strId = m_pSet->m_ID;
    g->m_strCoreColor = m_pSet->m_CORECLR;
    g->m_strRubbleColor = m_pSet->m_RUBBLECLR;
    g->m_strPreservedColor = m_pSet->m_PRESERVEDCLR;
    g->m_strLostCoreColor = m_pSet->m_LOSTCORECLR;
    return g;
}

CBufferDataObject* CCoreAnalysisGroupBuffer::SelectRowByKey(const QString& key) {
    for (int i = 0; i < GetCount(); ++i)
        if (RowAt(i)->m_strId == key)
            return RowAt(i);
    return nullptr;
}

bool CCoreAnalysisGroupBuffer::OnLoadBegin(char, double, double) {
    // The set is held locally until it is open. After a database error the member is not replaced
    // by an unopened set, and the load goes on.
    auto set = std::make_unique<CCoreAnalysisSet>(m_pSet->GetDatabase());
    set->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                    CExtRecordset::SqlTextTerm("GROUP_ID", m_strId);
    set->m_sort = QStringLiteral("TOP_DEPTH");
    try {
        set->Open(CDynaRecordset::snapshot);
        m_pAnalysisSet = std::move(set);
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
    return true;
}

bool CCoreAnalysisGroupBuffer::OnRowLoaded(int index, bool) {
    // Reading a row's analyses runs the set to its end, so a later row needs it opened again.
    if (index > 0) {
        OnLoadEnd();
        OnLoadBegin(m_bLoadAll ? 'a' : 'r', 1.0, -1.0);
    }
    AttachAnalyses(index);
    return true;
}

void CCoreAnalysisGroupBuffer::AttachAnalyses(int i) {
    CCoreAnalysisSet* rs = m_pAnalysisSet.get();
    if (!rs || !rs->IsOpen() || rs->IsEOF())
        return;
    CCoreAnalysisGroupData* group = RowAt(i);
    // Every analysis of the group, also those above the window (the group is
    // written back as a whole).
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            auto* a = new CCoreAnalysisData();
            CopyAnalysisRecord(*a, *rs);
            // Replaces the value read from the record by the group row's own ID, so that
            // FindMatching compares equal group IDs.
            a->m_strGroupId = group->m_strId;
            a->m_pImage = m_images.Find(a->m_strGraphicFile);
            // The section set is filtered to one analysis, so the previous one is closed and a new
            // one opened for each. If that fails, the analysis is still attached, without
            // sections.
            CloseSet(m_pSectionSet.get());
            m_pSectionSet = OpenSectionSet(m_pSet->GetDatabase(),
                                           SectionsOfFilter(m_strUWI, m_strId, a->m_strId, a->m_strGraphicFile));
            if (m_pSectionSet)
                for (; !m_pSectionSet->IsEOF(); m_pSectionSet->MoveNext())
                    a->m_sections.push_back(SectionFromRecord(*m_pSectionSet));
            group->m_analyses.push_back(a);
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
}

bool CCoreAnalysisGroupBuffer::OnLoadEnd() {
    CloseSet(m_pAnalysisSet.get());
    m_pAnalysisSet.reset();
    CloseSet(m_pSectionSet.get());
    m_pSectionSet.reset();
    return true;
}

bool CCoreAnalysisGroupBuffer::InsertCachedRow(CCoreAnalysisGroupData* row) {
    if (!row)
        return true;
    row->SetStatus(CBufferDataObject::kUnchanged);
    // Drops other cached rows of the same stored group, so that the group is held once. Going from
    // the end keeps the indexes still to be visited valid after RemoveAt: with matches at 3 and 1,
    // removing 3 does not move 1.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (RowAt(i) != row && SameStoredRow(*RowAt(i), *row))
            RemoveAt(i);
    PlaceRowAfter(-1, row);
    return true;
}

// Each analysis of the group (the new one, else the old one) in turn, with
// the old group's analysis at the same place.
bool CCoreAnalysisGroupBuffer::WriteRows(CCoreAnalysisGroupSet&, char status, CCoreAnalysisGroupData* oldRow,
                                         CCoreAnalysisGroupData* newRow) {
    // The recordset parameter is unnamed because the group's own record is not written here; each
    // analysis opens a set of its own.
    CDynaDatabase* db = GetDatabase();
    const CCoreAnalysisGroupData* group = newRow ? newRow : oldRow;
    for (size_t k = 0; k < group->m_analyses.size(); ++k) {
        CCoreAnalysisData* a = group->m_analyses[k];
        // A null entry ends the writing; analyses after it are not reached.
        if (!a)
            break;
        const CCoreAnalysisData* o = oldRow ? oldRow->GetAt(int(k)) : nullptr;
        CCoreAnalysisSet rs(db);
        if (status == CBufferDataObject::kAdded) {
            rs.m_filter = kNoRow;
            rs.Open(CDynaRecordset::snapshot);
            rs.AddNew();
            rs.SetFieldNull(nullptr, false);
            FillAnalysis(rs, m_strUWI, m_strId, *a);
            rs.Update();
            rs.Close();
            InsertSections(db, m_strUWI, m_strId, *a, a->m_sections);
            ReplayRecoveryInCoreRecord(*db, m_strUWI, m_bUndoing, nullptr, a);
            continue;
        }
        // The stored row is found by its old keys: an edit may change the core's ID.
        const CCoreAnalysisData* key = o && o->m_strGraphicFile == a->m_strGraphicFile ? o : a;
        rs.m_filter = AnalysisFilter(m_strUWI, m_strId, key->m_strId, key->m_strGraphicFile);
        rs.Open(CDynaRecordset::snapshot);
        // The record to change is no longer there, so the whole group write is reported as failed.
        if (rs.IsBOF() && rs.IsEOF()) {
            rs.Close();
            return false;
        }
        if (status == CBufferDataObject::kDeleted) {
            rs.Delete();
            rs.Close();
            DeleteStoredSections(db, m_strUWI, m_strId, *a);
            ReplayRecoveryInCoreRecord(*db, m_strUWI, m_bUndoing, a, nullptr);
            continue;
        }
        rs.Edit();
        FillAnalysis(rs, m_strUWI, m_strId, *a);
        rs.Update();
        rs.Close();
        FollowRecoveryInCoreRecord(*db, m_strUWI, o, *a);
        // The status of the first section speaks for all of them. If the new analysis has none
        // left, the old one's first section decides, so that a marked removal of all sections
        // still reaches the table.
        const CoreAnalysisSection* first = !a->m_sections.empty()         ? a->m_sections.front()
                                           : o && !o->m_sections.empty() ? o->m_sections.front()
                                                                          : nullptr;
        if (!first)
            continue;
        if (first->m_cStatus == CBufferDataObject::kAdded) {
            InsertSections(db, m_strUWI, m_strId, *a, a->m_sections);
        } else if (first->m_cStatus == CBufferDataObject::kModifiedSection) {
            // The stored set is replaced as a whole, deleted by the old keys and inserted by the
            // new ones. With an empty new list this leaves no sections stored. Statuses other than
            // 'a' and 'm' leave the stored sections as they are.
            DeleteStoredSections(db, m_strUWI, m_strId, o ? *o : *a);
            InsertSections(db, m_strUWI, m_strId, *a, a->m_sections);
        }
    }
    return true;
}

bool CCoreAnalysisGroupBuffer::UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                                          bool* refresh, bool flag) {
    // Raised for the replay only, so that WriteRows gives the core record back its former recovery
    // for each analysis that goes.
    const bool was = std::exchange(m_bUndoing, true);
    const bool ok = CWriteBackBuffer::UndoChange(oldCopy, newCopy, error, refresh, flag);
    m_bUndoing = was;
    return ok;
}

void CCoreAnalysisGroupBuffer::AfterCommitCopies(CCoreAnalysisGroupData*, CCoreAnalysisGroupData* newRow,
                                                 CCoreAnalysisGroupData*, CCoreAnalysisGroupData* newCopy) {
    if (!newRow || !newCopy)
        return;
    // Only the outcome of the recovery write is carried over, paired by index up to the shorter
    // list. An undo of the copy needs it to know what to restore; everything else in the copy
    // stays.
    for (size_t k = 0; k < newRow->m_analyses.size() && k < newCopy->m_analyses.size(); ++k)
        if (newRow->m_analyses[k] && newCopy->m_analyses[k])
            newCopy->m_analyses[k]->m_recordRecovery = newRow->m_analyses[k]->m_recordRecovery;
}
