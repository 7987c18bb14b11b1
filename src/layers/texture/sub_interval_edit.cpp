/*
 * Edits the sub-interval rows of one family inside a private copy of a bed, then stores them. A
 * public edit selects the bed if needed, copies it as the state to return to, changes the family's
 * row list and ends in Commit. Commit does not turn single row changes into SQL: it deletes the
 * family's stored rows of the bed and inserts those left in the list. Pointers from Component,
 * EntireRow and subRowAt point into the working copy, so they must not be kept across
 * SelectInterval or a failed write.
 */
#include "layers/texture/sub_interval_edit.h"

#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace kv::texture {

namespace {
// Rounds to two decimals, 1234.567 to 1234.57. Commit keys its DELETE and its INSERTs by bed
// depths rounded this way, so both must go through the same rounding.
double r2(double v) { return std::round(v * 100.0) / 100.0; }

int indexIn(const char* const* list, int n, const QString& category) {
    for (int i = 0; i < n; ++i)
        if (category == QLatin1String(list[i]))
            return i;
    return -1;
}

// Stamps a row as belonging to the family. The flag and the mode column are set together because
// IsFamilyRow and Commit go by m_bFlag, while other readers of the row may look at the column's
// text. A family without a category leaves CATEGORY alone.
void setMode(LithSubRow& r, const SubIntervalFamily& f) {
    if (f.modeColumn) {
        r.m_bFlag = f.matrix;
        r.col(f.modeColumn) = f.matrix ? QStringLiteral("y") : QStringLiteral("n");
    }
    if (!f.category.isEmpty())
        r.col("CATEGORY") = f.category;
}

std::unique_ptr<CLithIntervalData> copyOf(const CLithIntervalData& src) {
    auto c = std::make_unique<CLithIntervalData>();
    c->CopyFrom(src);
    return c;
}
} // namespace

SubIntervalFamily SubIntervalFamily::GrainSize(bool matrix) {
    SubIntervalFamily f;
    f.table = LithTable::GrainSize;
    f.modeColumn = "PREFIX_CMT";
    f.matrix = matrix;
    return f;
}

SubIntervalFamily SubIntervalFamily::CarbTexture(bool matrix) {
    SubIntervalFamily f;
    f.table = LithTable::CarbTexture;
    f.modeColumn = "MATRIX";
    f.matrix = matrix;
    return f;
}

// A category found in kSub1Categories lives in the Subinterval1 table; any other one is taken to
// belong to Subinterval2.
SubIntervalFamily SubIntervalFamily::Category(const QString& category, bool split) {
    SubIntervalFamily f;
    f.category = category;
    f.table = indexIn(kSub1Categories, 5, category) >= 0 ? LithTable::Subinterval1
                                                          : LithTable::Subinterval2;
    f.split = split;
    return f;
}

SubIntervalFamily SubIntervalFamily::CategoryTypes(const QString& category) {
    SubIntervalFamily f;
    f.table = LithTable::CategoryType;
    f.category = category;
    f.split = false;
    return f;
}

// Picks the list by table and then by category. An unlisted category falls back to list 5 for
// category types and to list 0 for the two sub-interval tables, so a list may hold rows of several
// categories or modes, and callers filter with IsFamilyRow.
std::vector<LithSubRow>& FamilyRows(LithComponent& c, const SubIntervalFamily& f) {
    switch (f.table) {
    case LithTable::CategoryType: {
        const int i = indexIn(kCatTypeCategories, 5, f.category);
        return c.m_CategoryTypes[i < 0 ? 5 : i];
    }
    case LithTable::GrainSize:
        return c.m_GrainSizes;
    case LithTable::CarbTexture:
        return c.m_CarbTextures;
    case LithTable::Subinterval1: {
        const int i = indexIn(kSub1Categories, 5, f.category);
        return c.m_Subintervals1[i < 0 ? 0 : i];
    }
    default: {
        const int i = indexIn(kSub2Categories, 6, f.category);
        return c.m_Subintervals2[i < 0 ? 0 : i];
    }
    }
}

// With a mode column the flag alone decides, so grain and matrix rows share one list and are told
// apart here. The DELETE in Commit has to select the same rows as this test, or rows would be lost
// or stored twice.
bool IsFamilyRow(const LithSubRow& r, const SubIntervalFamily& f) {
    if (f.modeColumn)
        return r.m_bFlag == f.matrix;
    return r.category() == f.category;
}

// The pointer goes into the component's vector and dies with the next insert or erase there.
LithSubRow* FindEntireRow(LithComponent& c, const SubIntervalFamily& f, double top, double base) {
    for (LithSubRow& r : FamilyRows(c, f))
        if (IsFamilyRow(r, f) && DoubleEqual(r.subTop(), top) && DoubleEqual(r.subBase(), base))
            return &r;
    return nullptr;
}

// Works in three passes: trim or mark the old rows, insert the new one and drop the marked ones,
// then put back the lower parts of split rows. With an old row 10-20 and a new one 12-15 in a
// split family the result is 10-12, 12-15, 15-20. Without split the old 10-20 row keeps its depths
// and the new row lies over part of it.
void PlaceSubInterval(std::vector<LithSubRow>& rows, const SubIntervalFamily& f, double bedTop,
                      double bedBase, const LithSubRow& newRow) {
    const double s = newRow.subTop(), e = newRow.subBase();
    size_t insertAt = rows.size();
    bool insertFound = false;
    std::vector<LithSubRow> tails;
    for (size_t i = 0; i < rows.size(); ++i) {
        LithSubRow& r = rows[i];
        if (!IsFamilyRow(r, f))
            continue;
        const double t = r.subTop(), b = r.subBase();
        if (DoubleEqual(t, bedTop) && DoubleEqual(b, bedBase))
            continue; // the entire-interval row
        // Rows that only touch the new one do not overlap it: 10-12 stays as it is beside a new
        // 12-15.
        if (DoubleLessEqual(b, s))
            continue;
        if (DoubleGreaterEqual(t, e)) {
            if (!insertFound) {
                // The first family row starting at or below the new base marks the place, which
                // keeps the list in depth order.
                insertAt = i;
                insertFound = true;
            }
            continue;
        }
        r.m_cStatus = 'u';
        if (f.split && DoubleLessEqual(t, s) && DoubleLessEqual(e, b)) {
            if (DoubleGreater(b, e)) {
                // The tail is copied before the old row is cut, while it still has the old base.
                // It is held aside because inserting into rows here would invalidate r and shift
                // the loop.
                LithSubRow tail = r;
                tail.setSubTop(e);
                tail.m_cStatus = 'a';
                tails.push_back(std::move(tail));
            }
            r.setSubBase(s);
            // An old row that starts where the new one does has nothing left above it, so it goes
            // and only the tail remains.
            if (DoubleGreaterEqual(t, s))
                r.m_cStatus = 'd';
            continue;
        }
        // Both trims can hit the same row. An old 13-14 under a new 12-15 gets top 15 from this
        // one and base 12 from the next, and the reversed depths then mark it for removal. An old
        // 10-13 only has its base cut to 12.
        if (DoubleGreaterEqual(t, s) && t < e)
            r.setSubTop(e);
        if (b > s && DoubleLessEqual(b, e))
            r.setSubBase(s);
        if (DoubleGreaterEqual(r.subTop(), r.subBase()))
            r.m_cStatus = 'd';
    }
    LithSubRow added = newRow;
    added.m_cStatus = 'a';
    // Inserted before the marked rows are erased, because insertAt counts them too.
    rows.insert(rows.begin() + qsizetype(insertAt), std::move(added));
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const LithSubRow& r) { return r.m_cStatus == 'd'; }),
               rows.end());
    // Each tail looks up its place by depth, as the earlier insert and erase have moved the
    // indexes. It goes before the first family row that starts at or below the tail's base, or at
    // the end if there is none.
    for (auto it = tails.rbegin(); it != tails.rend(); ++it) {
        const double pieceBase = it->subBase();
        auto at = std::find_if(rows.begin(), rows.end(), [&](const LithSubRow& r) {
            return IsFamilyRow(r, f) && DoubleGreaterEqual(r.subTop(), pieceBase);
        });
        rows.insert(at, *it);
    }
}

// ---- editor ---------------------------------------------------------------------------

CSubIntervalEditor::CSubIntervalEditor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer,
                                       SubIntervalFamily family)
    : m_family(std::move(family)), m_pDoc(doc), m_pBuffer(buffer),
      m_bed(std::make_unique<CLithIntervalData>()) {
    m_bed->m_dTopDepth = 0;
    m_bed->m_dBaseDepth = -1;
}

CSubIntervalEditor::~CSubIntervalEditor() = default;

bool CSubIntervalEditor::HasBed() const { return m_bed->m_dTopDepth < m_bed->m_dBaseDepth; }

// Starts by dropping the old selection, so a miss leaves no bed rather than the former one. On a
// hit two separate copies are made: m_bed, which the edits change, and m_asRead, which stays as
// the baseline Commit compares with the stored bed.
int CSubIntervalEditor::SelectInterval(double depth) {
    m_bed = std::make_unique<CLithIntervalData>();
    m_bed->m_dTopDepth = 0;
    m_bed->m_dBaseDepth = -1;
    m_asRead.reset();
    if (!m_pBuffer)
        return -1;
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    CLithIntervalData* bed = i < 0 ? nullptr : m_pBuffer->GetAt(i);
    // The bed found must really hold the depth, so a depth in a gap selects nothing. The base
    // itself passes this test, which is why AddSubInterval, DeleteSubAt and AddMark test against
    // the base again.
    if (!bed || DoubleLess(depth, bed->m_dTopDepth) || DoubleGreater(depth, bed->m_dBaseDepth))
        return -1;
    m_bed->CopyFrom(bed);
    m_bed->m_dTopDepth = bed->m_dTopDepth;
    m_bed->m_dBaseDepth = bed->m_dBaseDepth;
    m_bed->SetStatus(' ');
    m_asRead = copyOf(*bed);
    m_asRead->m_dTopDepth = bed->m_dTopDepth;
    m_asRead->m_dBaseDepth = bed->m_dBaseDepth;
    return i;
}

LithComponent* CSubIntervalEditor::Component() {
    return m_pBuffer && HasBed() ? m_pBuffer->GetWholeBedComponent(m_bed.get()) : nullptr;
}

LithSubRow* CSubIntervalEditor::EntireRow() {
    LithComponent* c = Component();
    return c ? FindEntireRow(*c, m_family, m_bed->m_dTopDepth, m_bed->m_dBaseDepth) : nullptr;
}

LithSubRow* CSubIntervalEditor::subRowAt(double depth) {
    LithComponent* c = Component();
    if (!c)
        return nullptr;
    for (LithSubRow& r : FamilyRows(*c, m_family)) {
        if (!IsFamilyRow(r, m_family))
            continue;
        // The entire-interval row covers each depth of the bed and would otherwise hide the
        // sub-interval wanted.
        if (DoubleEqual(r.subTop(), m_bed->m_dTopDepth) && DoubleEqual(r.subBase(), m_bed->m_dBaseDepth))
            continue;
        if (DoubleLessEqual(r.subTop(), depth) && DoubleLess(depth, r.subBase()))
            return &r;
    }
    return nullptr;
}

// Reuses the selected bed when the upper depth lies in it, else selects by that depth, and failing
// that by the lower one. For a bed 100-110, a drag from 95 to 105 becomes 100-105 and one from 105
// to 120 becomes 105-110. A range with no thickness after the cut returns false without a write.
bool CSubIntervalEditor::AddSubInterval(double a, double b, const RowFiller& fill,
                                        const QString& undoLabel, const QString& entireLabel) {
    double s = std::min(a, b);
    const double end = std::max(a, b);
    if (!HasBed() || DoubleLess(s, m_bed->m_dTopDepth) || DoubleGreaterEqual(s, m_bed->m_dBaseDepth))
        SelectInterval(s);
    if (!HasBed() && SelectInterval(end) >= 0 && DoubleLess(s, m_bed->m_dTopDepth))
        s = m_bed->m_dTopDepth; // a drag from above the bed starts at its top
    if (!HasBed() || DoubleGreaterEqual(s, m_bed->m_dBaseDepth))
        return false;
    if (DoubleLess(s, m_bed->m_dTopDepth))
        s = m_bed->m_dTopDepth;
    const double e = std::min(end, m_bed->m_dBaseDepth);
    if (DoubleLessEqual(e, s))
        return false;
    LithComponent* c = Component();
    if (!c)
        return false;
    // PlaceSubInterval passes over rows spanning the bed, so a full-length range must be saved as
    // the entire row instead of being placed among the others.
    if (DoubleEqual(s, m_bed->m_dTopDepth) && DoubleEqual(e, m_bed->m_dBaseDepth))
        return SaveEntire(fill, entireLabel);
    const auto before = copyOf(*m_bed);
    LithSubRow row(m_family.table);
    row.m_strSpare = c->m_strMajorRockType;
    // The filler runs first; mode, category and depths are set after it, so it cannot move the row
    // out of its family or place.
    if (fill)
        fill(row);
    setMode(row, m_family);
    row.setSubTop(r2(s));
    row.setSubBase(r2(e));
    PlaceSubInterval(FamilyRows(*c, m_family), m_family, m_bed->m_dTopDepth, m_bed->m_dBaseDepth, row);
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

// Changes the entire row if the bed has one and creates it otherwise. The other sub-interval rows
// are left alone, and a null filler still saves the row with its mode and depths.
bool CSubIntervalEditor::SaveEntire(const RowFiller& fill, const QString& undoLabel) {
    LithComponent* c = Component();
    if (!c)
        return false;
    const auto before = copyOf(*m_bed);
    LithSubRow* row = EntireRow();
    std::vector<LithSubRow>& rows = FamilyRows(*c, m_family);
    if (!row) {
        LithSubRow fresh(m_family.table);
        fresh.m_strSpare = c->m_strMajorRockType;
        fresh.m_cStatus = 'a';
        // Goes to the front, ahead of the sub-intervals. The pointer is taken afterwards, since
        // the insert may move the vector's storage.
        rows.insert(rows.begin(), std::move(fresh));
        row = &rows.front();
    } else {
        row->m_cStatus = 'u';
    }
    if (fill)
        fill(*row);
    setMode(*row, m_family);
    row->setSubTop(m_bed->m_dTopDepth);
    row->setSubBase(m_bed->m_dBaseDepth);
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

// Erasing the row from the list is enough to delete it in the database, because Commit inserts
// only what the list still holds. The entire row is never removed here, as subRowAt skips it;
// DeleteEntire does that.
bool CSubIntervalEditor::DeleteSubAt(double depth, const QString& undoLabel) {
    if (!HasBed() || DoubleLess(depth, m_bed->m_dTopDepth) || DoubleGreaterEqual(depth, m_bed->m_dBaseDepth))
        SelectInterval(depth);
    if (!HasBed() || DoubleGreaterEqual(depth, m_bed->m_dBaseDepth))
        return false;
    LithSubRow* row = subRowAt(depth);
    if (!row)
        return false;
    const auto before = copyOf(*m_bed);
    std::vector<LithSubRow>& rows = FamilyRows(*Component(), m_family);
    // The pointer is turned into an index, which is valid only while row points into this same
    // vector.
    rows.erase(rows.begin() + (row - rows.data()));
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

bool CSubIntervalEditor::DeleteEntire(const QString& undoLabel) {
    LithSubRow* row = EntireRow();
    if (!row)
        return false;
    const auto before = copyOf(*m_bed);
    std::vector<LithSubRow>& rows = FamilyRows(*Component(), m_family);
    rows.erase(rows.begin() + (row - rows.data()));
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

// The callback works directly on the row, and nothing is stamped or placed again after it. It must
// therefore leave the category, the mode flag and the sub depths alone: a row that stops matching
// IsFamilyRow would not be inserted by Commit.
bool CSubIntervalEditor::UpdateSubAt(double depth, const RowFiller& change, const QString& undoLabel) {
    if (!HasBed() || DoubleLess(depth, m_bed->m_dTopDepth) || DoubleGreaterEqual(depth, m_bed->m_dBaseDepth))
        SelectInterval(depth);
    LithSubRow* row = HasBed() ? subRowAt(depth) : nullptr;
    if (!row)
        return false;
    const auto before = copyOf(*m_bed);
    if (change)
        change(*row);
    row->m_cStatus = 'u';
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

namespace {
// DISPLAY_X and DISPLAY_Y from the marks; false (and the marks cut) past the column's room.
void rebuildMarks(const CLithIntervalData& bed, LithSubRow& r) {
    QString x, y;
    CLithIntervalBuffer::FormatValueList(bed.m_dTopDepth, bed.m_dBaseDepth, &r.m_Points, &x, &y, 1000);
    r.col("DISPLAY_X") = x;
    r.col("DISPLAY_Y") = y;
}
} // namespace

// Selects the bed afresh even if one is held, then adds the mark to the entry of this type,
// creating that entry on first use. The depth is stored as the point's y, with x at 0.
bool CSubIntervalEditor::AddMark(double depth, const QString& type, const QString& undoLabel) {
    if (type.trimmed().isEmpty())
        return false;
    SelectInterval(depth);
    if (!HasBed() || DoubleGreaterEqual(depth, m_bed->m_dBaseDepth))
        return false;
    LithComponent* c = Component();
    if (!c)
        return false;
    const auto before = copyOf(*m_bed);
    std::vector<LithSubRow>& rows = FamilyRows(*c, m_family);
    auto it = std::find_if(rows.begin(), rows.end(), [&](const LithSubRow& r) {
        return IsFamilyRow(r, m_family) && r.col("OBJ_TYPE") == type;
    });
    if (it == rows.end()) {
        LithSubRow entry(m_family.table);
        entry.m_strSpare = c->m_strMajorRockType;
        entry.col("CATEGORY") = m_family.category;
        entry.col("OBJ_TYPE") = type;
        entry.col("PCT_DISTRIBUTION") = QStringLiteral("0");
        entry.col("SEQ_NO") = QString::number(rows.size() + 1);
        entry.col("IS_GENERIC") = QStringLiteral("N");
        entry.m_cStatus = 'a';
        rows.push_back(std::move(entry));
        // The push may have moved the vector, so the iterator is taken again.
        it = rows.end() - 1;
    }
    it->m_Points.push_back({0.0, depth});
    rebuildMarks(*m_bed, *it);
    m_bed->m_cStatus = 'u';
    return Commit(*before, undoLabel);
}

// Searches from the last entry and its last mark backwards, and returns after the first hit, so
// erasing inside the loops is harmless. A null hit matches nothing, and without a match nothing is
// written.
bool CSubIntervalEditor::DeleteMark(double depth, const std::function<bool(double)>& hit,
                                    const QString& undoLabel) {
    SelectInterval(depth);
    LithComponent* c = HasBed() ? Component() : nullptr;
    if (!c)
        return false;
    const auto before = copyOf(*m_bed);
    std::vector<LithSubRow>& rows = FamilyRows(*c, m_family);
    for (size_t i = rows.size(); i-- > 0;) {
        LithSubRow& r = rows[i];
        if (!IsFamilyRow(r, m_family))
            continue;
        for (size_t k = r.m_Points.size(); k-- > 0;) {
            if (!hit || !hit(r.m_Points[k].y))
                continue;
            r.m_Points.erase(r.m_Points.begin() + qsizetype(k));
            // The display columns are rebuilt from the points left, since Commit stores the
            // columns and not the point list.
            rebuildMarks(*m_bed, r);
            if (r.m_Points.empty() && r.num("PCT_DISTRIBUTION") <= 0)
                rows.erase(rows.begin() + qsizetype(i));
            m_bed->m_cStatus = 'u';
            return Commit(*before, undoLabel);
        }
    }
    return false;
}

// Replaces the whole working copy, which kills pointers into it, and leaves m_asRead alone, so a
// retry is still compared with the bed as first read. Returns false so that callers can pass it
// straight on.
bool CSubIntervalEditor::fail(const CLithIntervalData& before, const QString& text) {
    m_bed = copyOf(before);
    m_bed->m_dTopDepth = before.m_dTopDepth;
    m_bed->m_dBaseDepth = before.m_dBaseDepth;
    m_strLastError = text;
    ui().messageBox(text, m_strErrorTitle, mb::Ok | mb::IconError);
    return false;
}

// The order is: check for a change by others, write, read back, replace the cached bed, record
// undo. The caller has already changed m_bed and passes its earlier state as before. False means
// the edit was not stored; true means it was, even if the undo step could not be recorded.
bool CSubIntervalEditor::Commit(const CLithIntervalData& before, const QString& undoLabel) {
    LithComponent* c = Component();
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!c || !db || !m_pBuffer)
        return fail(before, QStringLiteral("The lithology interval is not available."));
    const SubIntervalFamily& f = m_family;
    const LithTableLayout& layout = LithLayout(f.table);
    const QString uwi = m_pBuffer->m_strUWI, log = m_pBuffer->m_strLithLogId;
    const double top = r2(m_bed->m_dTopDepth), base = r2(m_bed->m_dBaseDepth);
    // Checked against the bed as this editor took it: the log may have read a
    // colleague's change since, which the copy edited here does not hold.
    if (m_asRead) {
        std::unique_ptr<CLithIntervalData> storedNow;
        QString refused;
        if (!m_pBuffer->ConfirmUnchangedSinceRead(before, *m_bed, *m_asRead, &refused, &storedNow)) {
            // No: the lithology was read again; the editor takes the bed as stored now.
            m_strLastError = refused;
            // The middle depth, 105 for 100-110, finds the bed even if its ends have shifted a
            // little. If no bed is there now, the state before the edit comes back.
            if (SelectInterval((top + base) / 2) < 0)
                m_bed = copyOf(before);
            return false;
        }
        // Yes: the rows belong to the bed's rock as stored now.
        if (LithComponent* theirs = storedNow ? m_pBuffer->GetWholeBedComponent(storedNow.get()) : nullptr) {
            c->m_strMajorRockType = theirs->m_strMajorRockType;
            c->m_strBeddingType = theirs->m_strBeddingType;
        }
    }
    const auto err = RunInTransaction(*db, [&] {
        // Parameters are positional, so each further condition must add its value in the order of
        // the question marks.
        QVariantList params{uwi, log, top, base};
        QString where = QStringLiteral("UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?");
        where += kv::lithology::KeyTextTerm("MAJOR_ROCK_TYPE", c->m_strMajorRockType, params);
        where += kv::lithology::KeyTextTerm("BEDDING_TYPE", c->m_strBeddingType, params);
        if (!f.category.isEmpty()) {
            where += QStringLiteral(" AND CATEGORY = ?");
            params << f.category;
        }
        if (f.modeColumn) {
            // A NULL mode column counts as the plain (not matrix) rows.
            where += f.matrix ? QStringLiteral(" AND %1 = 'y'").arg(QLatin1String(f.modeColumn))
                              : QStringLiteral(" AND (%1 <> 'y' OR %1 IS NULL)").arg(QLatin1String(f.modeColumn));
        }
        db->execute(QStringLiteral("DELETE FROM ") + layout.table + QStringLiteral(" WHERE ") + where, params);
        QStringList names, marks;
        for (const QString& col : layout.columns) {
            names << sqlName(col, db->engine());
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(layout.table, names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        for (LithSubRow& r : FamilyRows(*c, f)) {
            // Rows of the other mode or category were not deleted above, so inserting them would
            // double them.
            if (!IsFamilyRow(r, f))
                continue;
            QVariantList v;
            // Values are built in the order of layout.columns, like the names above, and m_values
            // and numeric run parallel to it. Key columns come from the bed and not from the row's
            // own text, so a new or copied row lands under the same key as the rest.
            for (qsizetype k = 0; k < layout.columns.size(); ++k) {
                const QString& name = layout.columns[k];
                const QString& text = r.m_values[size_t(k)];
                if (name == QLatin1String("UWI"))
                    v << uwi;
                else if (name == QLatin1String("LITH_LOG_ID"))
                    v << log;
                else if (name == QLatin1String("TOP_DEPTH"))
                    v << top;
                else if (name == QLatin1String("BASE_DEPTH"))
                    v << base;
                else if (name == QLatin1String("MAJOR_ROCK_TYPE"))
                    v << c->m_strMajorRockType;
                else if (name == QLatin1String("BEDDING_TYPE"))
                    v << c->m_strBeddingType;
                else if (f.modeColumn && name == QLatin1String(f.modeColumn))
                    v << (r.m_bFlag ? QStringLiteral("y") : QStringLiteral("n"));
                else if (layout.numeric[size_t(k)]) {
                    // Empty or unreadable number text is stored as NULL, not as 0.
                    double d = 0;
                    v << (text.isEmpty() || !ParseDoubleText(text, d) ? QVariant() : QVariant(d));
                } else
                    v << (text.isEmpty() ? QVariant() : QVariant(text));
            }
            db->execute(insert, v);
        }
    });
    if (err)
        return fail(before, err->text());
    for (LithSubRow& r : FamilyRows(*c, f))
        r.m_cStatus = ' ';
    // This write is no other user's: the bed counts as read as it is stored
    // now, and the cache takes it so in place of the old one (a later pick
    // of the bed then compares equal).
    m_asRead.reset();
    try {
        auto stored = std::make_unique<CLithIntervalData>();
        if (m_pBuffer->ReadStoredBed(top, base, stored.get()))
            m_asRead = std::move(stored);
    } catch (const kv::DbError&) {
        // the next write meets the same error and reports it
    }
    // When the bed could not be read back, the working copy becomes the baseline. Left null, the
    // check for other users' changes would be skipped at the next write.
    if (!m_asRead)
        m_asRead = copyOf(*m_bed);
    m_asRead->m_dTopDepth = m_bed->m_dTopDepth;
    m_asRead->m_dBaseDepth = m_bed->m_dBaseDepth;
    m_pBuffer->m_dChangedTop = 0;
    m_pBuffer->m_dChangedBase = 0;
    // The old cached bed goes before the new one comes in, so the depth range is not held twice.
    // The cache gets its own copy, and release() hands that over, so later edits of m_bed do not
    // reach it.
    m_pBuffer->RemoveCachedInterval(m_bed.get());
    auto cached = copyOf(*m_asRead);
    cached->m_dTopDepth = m_bed->m_dTopDepth;
    cached->m_dBaseDepth = m_bed->m_dBaseDepth;
    m_pBuffer->InsertCachedInterval(cached.release());
    // Before the undo step, which takes the bed as stored from it.
    m_pBuffer->NoteBedWrittenHere(*m_bed);
    auto undoBefore = copyOf(before);
    auto undoAfter = copyOf(*m_bed);
    undoAfter->m_cStatus = 'u';
    // Both copies are handed over by release(). A failure here only shows a message: the
    // transaction is already committed, so the edit is not rolled back.
    if (!m_pBuffer->RegisterUndo(undoLabel, undoBefore.release(), undoAfter.release(), true)) {
        m_strLastError = QStringLiteral("The change could not be recorded for undo.");
        ui().messageBox(m_strLastError, m_strErrorTitle, mb::Ok | mb::IconError);
    }
    m_bed->SetStatus(' ');
    return true;
}

} // namespace kv::texture
