/*
 * Moves rich-text and plain-text annotations between their database records and the cached rows,
 * and keeps the cache in step when a row is added or removed. Loading goes from BuildFilter to
 * CreateRowFromRecordset; for saving, FillColumns puts a row into the recordset, and
 * ReadBackRecord takes the stored values back into a row. The ID of a new annotation comes from
 * TakeAnnotationId, which needs an open transaction around both itself and the insert. Rich-text
 * rows keep values much as stored, while plain-text rows hold converted numbers and flags.
 */
#include "data/annotation_write_back.h"

#include "data/welldata_rows.h"

#include <cmath>

KV_IMPLEMENT_ROW(CRTFAnnoData)
KV_IMPLEMENT_ROW(CAnnotationData)

int TakeAnnotationId(CDynaDatabase* db, const char* table, const QString& uwi, const QString& group) {
    // Fails with an exception rather than a return value, so no caller can mistake an error for an
    // ID.
    if (!db)
        throw kv::DbError(QStringLiteral("No database connection."), QString());
    const QString name = QString::fromLatin1(table);
    // Lock first: a second writer waits here until this transaction ends, and
    // then sees the ID taken by it.
    switch (db->engine()) {
    // This lock mode conflicts with itself and with the locks of INSERT, UPDATE and DELETE, but
    // lets plain SELECTs go on. PostgreSQL holds it until the transaction ends, so the ID must be
    // taken in the same transaction that inserts the row.
    case kv::DbEngine::PostgreSQL:
        db->execute(QStringLiteral("LOCK TABLE ") + name + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
        break;
    case kv::DbEngine::SQLite:
        // A write statement takes the database's write lock (none is changed).
        db->execute(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ID = ID WHERE 1 = 0"));
        break;
    default:
        break;
    }
    // The ID is sought among the rows of this well and group, so the same ID may occur in another
    // group. A row is identified by UWI, GROUP_ID and ID together.
    const QString filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
                           CExtRecordset::SqlTextTerm("GROUP_ID", group);
    return int(tabledef::NextMaxId(db, name, QStringLiteral("ID"), filter));
}

// Gives the smallest depth an annotation reaches, text or line. With the text at 1200 and a line
// from 1190 to 1210 the result is 1190; with a line from 1230 to 1250 it stays 1200. A negative
// lineHeadX means there is no line, and its depths are then ignored.
double AnnotationUpperDepth(double textY, double lineHeadX, double lineHeadY, double lineTailY) {
    if (lineHeadX >= 0) {
        const double line = std::min(lineHeadY, lineTailY);
        if (line <= textY)
            return line;
    }
    return textY;
}

// ---- Rows -------------------------------------------------------------------

CRTFAnnoData::CRTFAnnoData()
    : m_strTextX(EmptyNumber(4)), m_strTextY(EmptyNumber(2)), m_strTextRight(EmptyNumber(4)),
      m_strTextBottom(EmptyNumber(4)), m_strTextColor(EmptyNumber(0)), m_strHeadingColor(EmptyNumber(0)),
      m_strFontSize(EmptyNumber(0)), m_strLineHeadX(EmptyNumber(4)), m_strLineHeadY(EmptyNumber(2)),
      m_strLineTailX(EmptyNumber(4)), m_strLineTailY(EmptyNumber(2)), m_strDisplayScale(EmptyNumber(0)),
      m_strLineThickness(EmptyNumber(0)) {}

// The copy takes over all fields but starts as unchanged, whatever the status of the source row.
CBufferDataObject* CRTFAnnoData::Clone() const {
    auto* row = new CRTFAnnoData(*this);
    row->m_cStatus = kUnchanged;
    return row;
}

void CRTFAnnoData::GetSelectColumns(QString& columns) const {
    const QString gap = QStringLiteral(" \t\t\t\t");
    columns = QStringLiteral("GROUP_ID,RTF_TEXT,TOP_DEPTH,BOX_WIDTH,BOX_HEIGHT,") + gap +
              QStringLiteral("BOX_LEFT,TEXT_DISPLAY,BOX_DISPLAY,BOX_ALIGNMENT,LINE_HEAD_X,LINE_HEAD_Y,LINE_HEAD_ARROW,") +
              gap +
              QStringLiteral("LINE_TAIL_X,LINE_TAIL_Y,LINE_TAIL_ARROW,LINE_DISPLAY,DISPLAY_SCALE,LINE_STYLE,LINE_HEAD_END,") +
              gap + QStringLiteral("LINE_TAIL_END,LINE_THICKNESS,HEAD_INDICATOR,TMP_DATA");
}

// ---- Rich-text annotations -------------------------------------------------------

QString CRTFAnnoBuffer::GetFieldCaption(int field) const {
    static const char* const captions[] = {
        "Group ID",      "Text (RTF)",      "Top Depth",     "Box Width",      "Box Height",     "Box Left",
        "Text Display",  "Box Display",     "Box Alignment", "Line Head (X)",  "Line Head (Y)",  "Head Arrow",
        "Line Tail (X)", "Line Tail (Y)",   "Line Tail Arrow", "Line Display", "Display Scale",  "Line Style",
        "Line Head End", "Line Tail End",   "Line Thickness", "Heading Indicator.", "Temp"};
    // An index outside the table yields an empty caption instead of reading past the array.
    if (field < 0 || field >= int(std::size(captions)))
        return {};
    return QString::fromLatin1(captions[field]);
}

// Returns false and leaves the recordset alone when no custom sort is set. Otherwise it sets the
// sort and selects the whole group, since mode 'a' adds no depth limit in BuildFilter. The rows
// may then be in an order other than by depth.
bool CRTFAnnoBuffer::ApplyCustomSort() {
    if (m_strCustomSort.isEmpty())
        return false;
    m_pSet->m_sort = m_strCustomSort;
    BuildFilter('a');
    return true;
}

// Mode 'r' limits the group to the loaded range, both ends included, and 's' to text exactly at
// the loaded top. Any other mode selects the whole group.
void CRTFAnnoBuffer::BuildFilter(char mode) {
    QString f = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId);
    if (mode == 'r')
        f += QStringLiteral(" AND TEXT_Y >= ") + FormatLoadDepth(m_dLoadedTop) + QStringLiteral("  AND TEXT_Y <= ") +
             FormatLoadDepth(m_dLoadedBase);
    else if (mode == 's')
        f += QStringLiteral("  AND TEXT_Y = ") + FormatLoadDepth(m_dLoadedTop);
    m_pSet->m_filter = f;
}

CBufferDataObject* CRTFAnnoBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CRTFAnnoData();
    ReadBackRecord(r, m_pSet);
    // The two flags have opposite defaults: text is shown unless the record says "N", and a box is
    // drawn just for "Y". An empty column thus gives visible text without a box. ReadBackRecord
    // itself leaves the stored text as it is.
    r->m_strTextDisplay = r->m_strTextDisplay == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("Y");
    r->m_strBoxDisplay = r->m_strBoxDisplay == QLatin1String("Y") ? QStringLiteral("Y") : QString();
    return r;
}

// Fills an existing row from the current record, keys and ID included, and leaves its status
// alone. A null row or recordset makes it do nothing. CreateRowFromRecordset uses it too, so
// loading and reading back share one list of columns.
void CRTFAnnoBuffer::ReadBackRecord(CRTFAnnoData* r, CRTFAnnotationSet* rs) {
    if (!r || !rs)
        return;
    r->m_strUWI = rs->m_UWI;
    r->m_strGroupId = rs->m_GROUP_ID;
    r->m_nId = int(rs->m_ID.GetValue(0.0));
    r->m_strTextDesc = rs->m_TEXT_DESC;
    r->m_strTextX = rs->m_TEXT_X;
    r->m_strTextY = rs->m_TEXT_Y;
    r->m_strTextRight = rs->m_TEXT_RIGHT;
    r->m_strTextBottom = rs->m_TEXT_BOTTOM;
    r->m_strTextDisplay = rs->m_TEXT_DISPLAY;
    r->m_strTextAlignment = rs->m_TEXT_ALIGNMENT;
    r->m_strTextBold = rs->m_TEXT_BOLD;
    r->m_strTextItalic = rs->m_TEXT_ITALIC;
    r->m_strTextUnderline = rs->m_TEXT_UNDERLINE;
    r->m_strTextColor = rs->m_TEXT_COLOR;
    r->m_strHeadingBold = rs->m_HEADING_BOLD;
    r->m_strHeadingItalic = rs->m_HEADING_ITALIC;
    r->m_strHeadingUnderline = rs->m_HEADING_UNDERLINE;
    r->m_strHeadingColor = rs->m_HEADING_COLOR;
    r->m_strHeadingInd = rs->m_HEADING_IND;
    r->m_strFontSize = rs->m_FONT_SIZE;
    r->m_strBoxDisplay = rs->m_BOX_DISPLAY;
    r->m_strBoxAlignment = rs->m_BOX_ALIGNMENT;
    r->m_strLineHeadX = rs->m_LINE_HEAD_X;
    r->m_strLineHeadY = rs->m_LINE_HEAD_Y;
    r->m_strLineHeadArrow = rs->m_LINE_HEAD_ARROW;
    r->m_strLineTailX = rs->m_LINE_TAIL_X;
    r->m_strLineTailY = rs->m_LINE_TAIL_Y;
    r->m_strLineTailArrow = rs->m_LINE_TAIL_ARROW;
    r->m_strLineDisplay = rs->m_LINE_DISPLAY;
    r->m_strDisplayScale = rs->m_DISPLAY_SCALE;
    r->m_strLineStyle = rs->m_LINE_STYLE;
    r->m_strLineThickness = rs->m_LINE_THICKNESS;
    r->m_strLineHeadEnd = rs->m_LINE_HEAD_END;
    r->m_strLineTailEnd = rs->m_LINE_TAIL_END;
}

// Every column but UWI, GROUP_ID and ID.
void CRTFAnnoBuffer::FillColumns(CRTFAnnotationSet& rs, CRTFAnnoData& r, bool) {
    // These columns mirror the list in ReadBackRecord. A column added to just one of the two would
    // be lost either on saving or on reading.
    rs.m_TEXT_DESC = r.m_strTextDesc;
    rs.m_TEXT_X = r.m_strTextX;
    rs.m_TEXT_Y = r.m_strTextY;
    rs.m_TEXT_RIGHT = r.m_strTextRight;
    rs.m_TEXT_BOTTOM = r.m_strTextBottom;
    rs.m_TEXT_DISPLAY = r.m_strTextDisplay;
    rs.m_TEXT_ALIGNMENT = r.m_strTextAlignment;
    rs.m_TEXT_BOLD = r.m_strTextBold;
    rs.m_TEXT_ITALIC = r.m_strTextItalic;
    rs.m_TEXT_UNDERLINE = r.m_strTextUnderline;
    rs.m_TEXT_COLOR = r.m_strTextColor;
    rs.m_HEADING_BOLD = r.m_strHeadingBold;
    rs.m_HEADING_ITALIC = r.m_strHeadingItalic;
    rs.m_HEADING_UNDERLINE = r.m_strHeadingUnderline;
    rs.m_HEADING_COLOR = r.m_strHeadingColor;
    rs.m_HEADING_IND = r.m_strHeadingInd;
    rs.m_FONT_SIZE = r.m_strFontSize;
    rs.m_BOX_DISPLAY = r.m_strBoxDisplay;
    rs.m_BOX_ALIGNMENT = r.m_strBoxAlignment;
    rs.m_LINE_HEAD_X = r.m_strLineHeadX;
    rs.m_LINE_HEAD_Y = r.m_strLineHeadY;
    rs.m_LINE_HEAD_ARROW = r.m_strLineHeadArrow;
    rs.m_LINE_TAIL_X = r.m_strLineTailX;
    rs.m_LINE_TAIL_Y = r.m_strLineTailY;
    rs.m_LINE_TAIL_ARROW = r.m_strLineTailArrow;
    rs.m_LINE_DISPLAY = r.m_strLineDisplay;
    rs.m_DISPLAY_SCALE = r.m_strDisplayScale;
    rs.m_LINE_STYLE = r.m_strLineStyle;
    rs.m_LINE_THICKNESS = r.m_strLineThickness;
    rs.m_LINE_HEAD_END = r.m_strLineHeadEnd;
    rs.m_LINE_TAIL_END = r.m_strLineTailEnd;
}

// Searches row by row and ignores the depth, because a custom sort may have put the rows in
// another order and the depth of an annotation may have changed. Returns -1 when no row has the
// ID.
int CRTFAnnoBuffer::FindRowById(double, int id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (RowAt(i)->m_nId == id)
            return i;
    return -1;
}

bool CRTFAnnoBuffer::RemoveCachedRow(CRTFAnnoData* row) {
    // No row means nothing to remove, which counts as success; false is kept for a row that is not
    // in the cache.
    if (!row)
        return true;
    const int i = FindRowById(row->m_strTextY.GetValue(0.0), row->m_nId);
    if (i < 0)
        return false;
    RemoveAt(i);
    return true;
}

bool CRTFAnnoBuffer::InsertCachedRow(CRTFAnnoData* row) {
    // The position is that of the cached row with the same ID, or -1 when there is none.
    PlaceRowAfter(FindRowById(row->m_strTextY.GetValue(0.0), row->m_nId), row);
    // The upper depth is passed on instead of the text depth, because a line can begin above its
    // text.
    WidenForAnnotation(AnnotationUpperDepth(row->m_strTextY.GetValue(0.0), row->m_strLineHeadX.GetValue(0.0),
                                            row->m_strLineHeadY.GetValue(0.0), row->m_strLineTailY.GetValue(0.0)));
    return true;
}

// ---- Plain-text annotations ------------------------------------------------------------

namespace {

double ValueOr(const CNumberText& n, double empty) { return n.GetValue(empty); }
// Cuts off decimals and turns an empty or negative number into 0: 12.7 gives 12 and -3 gives 0.
int IntOf(const CNumberText& n) {
    const double v = n.GetValue(0.0);
    return v < 0 ? 0 : int(v);
}
// Just the capital "Y" counts as yes; an empty column or a small "y" reads as no.
bool IsYes(const QString& text) { return text == QLatin1String("Y"); }
QString YesNo(bool flag) { return flag ? QStringLiteral("Y") : QStringLiteral("N"); }
void SetNumber(CNumberText& n, double value) { n.SetValue(value); }

} // namespace

// Unlike the rich-text filter, every mode but 's' is limited to the loaded range, so m_dLoadedTop
// and m_dLoadedBase must be set before the call.
void CAnnotationBuffer::BuildFilter(char mode) {
    QString f = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId);
    if (mode == 's')
        f += QStringLiteral("  AND TEXT_Y = ") + FormatLoadDepth(m_dLoadedTop);
    else
        f += QStringLiteral(" AND TEXT_Y >= ") + FormatLoadDepth(m_dLoadedTop) + QStringLiteral("  AND TEXT_Y <= ") +
             FormatLoadDepth(m_dLoadedBase);
    m_pSet->m_filter = f;
}

CBufferDataObject* CAnnotationBuffer::CreateRowFromRecordset(char status) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CAnnotationData();
    r->m_nId = int(m_pSet->m_ID.GetValue(0.0));
    r->m_strTextDesc = m_pSet->m_TEXT_DESC;
    // Empty coordinates become -1, which cannot be confused with a stored 0.
    r->m_dTextX = ValueOr(m_pSet->m_TEXT_X, -1);
    r->m_dTextY = ValueOr(m_pSet->m_TEXT_Y, -1);
    r->m_dTextRight = ValueOr(m_pSet->m_TEXT_RIGHT, -1);
    r->m_dTextBottom = ValueOr(m_pSet->m_TEXT_BOTTOM, -1);
    r->m_bTextDisplay = IsYes(m_pSet->m_TEXT_DISPLAY);
    r->m_strTextAlignment = m_pSet->m_TEXT_ALIGNMENT;
    r->m_bTextBold = IsYes(m_pSet->m_TEXT_BOLD);
    r->m_bTextItalic = IsYes(m_pSet->m_TEXT_ITALIC);
    r->m_bTextUnderline = IsYes(m_pSet->m_TEXT_UNDERLINE);
    r->m_nTextColor = IntOf(m_pSet->m_TEXT_COLOR);
    r->m_bHeadingBold = IsYes(m_pSet->m_HEADING_BOLD);
    r->m_bHeadingItalic = IsYes(m_pSet->m_HEADING_ITALIC);
    r->m_bHeadingUnderline = IsYes(m_pSet->m_HEADING_UNDERLINE);
    r->m_nHeadingColor = IntOf(m_pSet->m_HEADING_COLOR);
    r->m_strHeadingInd = m_pSet->m_HEADING_IND;
    r->m_nFontSize = IntOf(m_pSet->m_FONT_SIZE);
    r->m_bBoxDisplay = IsYes(m_pSet->m_BOX_DISPLAY);
    r->m_strBoxAlignment = m_pSet->m_BOX_ALIGNMENT;
    // The -1 for an empty head position has a meaning later on: AnnotationUpperDepth takes a
    // negative value as an annotation without a line.
    r->m_dLineHeadX = ValueOr(m_pSet->m_LINE_HEAD_X, -1);
    r->m_dLineHeadY = ValueOr(m_pSet->m_LINE_HEAD_Y, -1);
    r->m_bLineHeadArrow = IsYes(m_pSet->m_LINE_HEAD_ARROW);
    r->m_dLineTailX = ValueOr(m_pSet->m_LINE_TAIL_X, -1);
    r->m_dLineTailY = ValueOr(m_pSet->m_LINE_TAIL_Y, -1);
    r->m_bLineTailArrow = IsYes(m_pSet->m_LINE_TAIL_ARROW);
    r->m_bLineDisplay = IsYes(m_pSet->m_LINE_DISPLAY);
    r->m_nDisplayScale = IntOf(m_pSet->m_DISPLAY_SCALE);
    r->m_strLineStyle = m_pSet->m_LINE_STYLE;
    // A status of 0 keeps the status from construction.
    if (status)
        r->m_cStatus = status;
    return r;
}

// Refreshes an existing row from the current record. The ID and the status are not touched, so the
// row keeps its identity in the cache; a null argument makes the call do nothing.
void CAnnotationBuffer::ReadBackRecord(CAnnotationData* r, CAnnotationSet* rs) {
    if (!r || !rs)
        return;
    r->m_strTextDesc = rs->m_TEXT_DESC;
    r->m_dTextX = ValueOr(rs->m_TEXT_X, 0);
    r->m_dTextY = ValueOr(rs->m_TEXT_Y, 0);
    r->m_dTextRight = ValueOr(rs->m_TEXT_RIGHT, 0);
    r->m_dTextBottom = ValueOr(rs->m_TEXT_BOTTOM, 0);
    r->m_dLineHeadX = ValueOr(rs->m_LINE_HEAD_X, 0);
    r->m_dLineHeadY = ValueOr(rs->m_LINE_HEAD_Y, 0);
    r->m_dLineTailX = ValueOr(rs->m_LINE_TAIL_X, 0);
    r->m_dLineTailY = ValueOr(rs->m_LINE_TAIL_Y, 0);
    r->m_nTextColor = int(rs->m_TEXT_COLOR.GetValue(0.0));
    r->m_nHeadingColor = int(rs->m_HEADING_COLOR.GetValue(0.0));
    r->m_nFontSize = int(rs->m_FONT_SIZE.GetValue(0.0));
    r->m_nDisplayScale = int(rs->m_DISPLAY_SCALE.GetValue(0.0));
    r->m_strTextAlignment = rs->m_TEXT_ALIGNMENT;
    r->m_strHeadingInd = rs->m_HEADING_IND;
    r->m_strBoxAlignment = rs->m_BOX_ALIGNMENT;
    r->m_strLineStyle = rs->m_LINE_STYLE;
    r->m_bTextDisplay = IsYes(rs->m_TEXT_DISPLAY);
    r->m_bTextBold = IsYes(rs->m_TEXT_BOLD);
    r->m_bTextItalic = IsYes(rs->m_TEXT_ITALIC);
    r->m_bTextUnderline = IsYes(rs->m_TEXT_UNDERLINE);
    r->m_bHeadingBold = IsYes(rs->m_HEADING_BOLD);
    r->m_bHeadingItalic = IsYes(rs->m_HEADING_ITALIC);
    r->m_bHeadingUnderline = IsYes(rs->m_HEADING_UNDERLINE);
    r->m_bBoxDisplay = IsYes(rs->m_BOX_DISPLAY);
    r->m_bLineHeadArrow = IsYes(rs->m_LINE_HEAD_ARROW);
    r->m_bLineTailArrow = IsYes(rs->m_LINE_TAIL_ARROW);
    r->m_bLineDisplay = IsYes(rs->m_LINE_DISPLAY);
}

// Writes the row's values into the recordset but not UWI, GROUP_ID or ID, which the caller has to
// provide. Flags are written as "Y" or "N", so a flag that was empty in the record is stored as
// "N" after a save.
void CAnnotationBuffer::FillColumns(CAnnotationSet& rs, CAnnotationData& r, bool) {
    rs.m_TEXT_DESC = r.m_strTextDesc;
    rs.m_HEADING_IND = r.m_strHeadingInd;
    rs.m_LINE_STYLE = r.m_strLineStyle;
    SetNumber(rs.m_TEXT_X, r.m_dTextX);
    SetNumber(rs.m_TEXT_Y, r.m_dTextY);
    SetNumber(rs.m_TEXT_RIGHT, r.m_dTextRight);
    SetNumber(rs.m_TEXT_BOTTOM, r.m_dTextBottom);
    SetNumber(rs.m_LINE_HEAD_X, r.m_dLineHeadX);
    SetNumber(rs.m_LINE_HEAD_Y, r.m_dLineHeadY);
    SetNumber(rs.m_LINE_TAIL_X, r.m_dLineTailX);
    SetNumber(rs.m_LINE_TAIL_Y, r.m_dLineTailY);
    SetNumber(rs.m_TEXT_COLOR, r.m_nTextColor);
    SetNumber(rs.m_HEADING_COLOR, r.m_nHeadingColor);
    SetNumber(rs.m_FONT_SIZE, r.m_nFontSize);
    SetNumber(rs.m_DISPLAY_SCALE, r.m_nDisplayScale);
    rs.m_TEXT_DISPLAY = YesNo(r.m_bTextDisplay);
    rs.m_TEXT_BOLD = YesNo(r.m_bTextBold);
    rs.m_TEXT_ITALIC = YesNo(r.m_bTextItalic);
    rs.m_TEXT_UNDERLINE = YesNo(r.m_bTextUnderline);
    rs.m_HEADING_BOLD = YesNo(r.m_bHeadingBold);
    rs.m_HEADING_ITALIC = YesNo(r.m_bHeadingItalic);
    rs.m_HEADING_UNDERLINE = YesNo(r.m_bHeadingUnderline);
    rs.m_BOX_DISPLAY = YesNo(r.m_bBoxDisplay);
    rs.m_LINE_HEAD_ARROW = YesNo(r.m_bLineHeadArrow);
    rs.m_LINE_TAIL_ARROW = YesNo(r.m_bLineTailArrow);
    rs.m_LINE_DISPLAY = YesNo(r.m_bLineDisplay);
    // The alignment codes are cut to one and two characters: a text alignment of "Left" is stored
    // as "L".
    rs.m_TEXT_ALIGNMENT = r.m_strTextAlignment.left(1);
    rs.m_BOX_ALIGNMENT = r.m_strBoxAlignment.left(2);
}

// Finds a row by depth and ID with a binary search, so the rows must be in ascending order of
// m_dTextY. Several annotations may share a depth, and the ID picks among them. Returns -1 when
// the ID is not found at that depth, even if it exists at another one.
int CAnnotationBuffer::FindRowIndex(double depth, int id) const {
    // Depths are compared after rounding to ten decimals, so that 1234.5 and 1234.50000000001
    // count as equal despite tiny differences from calculation.
    const auto round10 = [](double v) { return std::round(v * 1e10) / 1e10; };
    const double d = round10(depth);
    // The first row at or below the depth, then the rows at that depth.
    int lo = 0;
    int hi = GetCount();
    // For depths 100, 200, 200, 300 and a search for 200, mid is 2, then 1, then 0, and lo ends at
    // 1, the first of the equal rows. The loop below then checks rows 1 and 2 and stops at 300.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (round10(RowAt(mid)->m_dTextY) < d)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < GetCount() && round10(RowAt(i)->m_dTextY) == d; ++i)
        if (RowAt(i)->m_nId == id)
            return i;
    return -1;
}

bool CAnnotationBuffer::RemoveCachedRow(CAnnotationData* row) {
    if (!row)
        return true;
    int i = FindRowIndex(row->m_dTextY, row->m_nId);
    // This slower search by ID alone runs just when the lookup by depth failed, and ends at the
    // first match because i is then no longer negative.
    for (int k = 0; i < 0 && k < GetCount(); ++k) // stored elsewhere by another user's change
        if (RowAt(k)->m_nId == row->m_nId)
            i = k;
    if (i < 0)
        return false;
    RemoveAt(i);
    // The range is widened for the removed annotation as well, using the top of its line when that
    // lies above the text.
    WidenForAnnotation(AnnotationUpperDepth(row->m_dTextY, row->m_dLineHeadX, row->m_dLineHeadY, row->m_dLineTailY));
    return true;
}

bool CAnnotationBuffer::InsertCachedRow(CAnnotationData* row) {
    // The place is looked up by depth rather than by ID, because the binary search in FindRowIndex
    // relies on the rows staying in depth order.
    PlaceRowAfter(FindByDepth(row->m_dTextY, QStringLiteral("<="), 1), row);
    WidenForAnnotation(AnnotationUpperDepth(row->m_dTextY, row->m_dLineHeadX, row->m_dLineHeadY, row->m_dLineTailY));
    return true;
}
