/*
 * Shows wells in a four-column list, one item for each row of m_set that passes the search
 * pattern. AddRow tests the set's current row and inserts it. Column widths live in the profile:
 * Requery stores them before the base class refills the list and reads them back afterwards. The
 * page size comes from the attached list, or from the geometry set beforehand when none is
 * attached.
 */
#include "forms/well_list_ctrl.h"

#include "common/date_format.h"
#include "platform/profile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

const QString kSection = QStringLiteral("WellList Setup");
constexpr int kDefaultChars[4] = {40, 20, 30, 15};

QString widthKey(int column) { return QStringLiteral("Column%1").arg(column + 1); }

} // namespace

CWellListCtrl::CWellListCtrl() {
    const char* const headings[4] = {"Well Name", "UWI", "Spud Date", "Total Depth"};
    const int avg = QFontMetrics(QApplication::font()).averageCharWidth();
    for (int i = 0; i < 4; ++i) {
        m_nWidths[i] = kDefaultChars[i] * avg;
        InsertColumnItem(QString::fromLatin1(headings[i]), i, m_nWidths[i]);
    }
}

CWellListCtrl::~CWellListCtrl() = default;

void CWellListCtrl::SetListGeometry(int listHeight, int itemHeight) {
    listHeight_ = listHeight;
    itemHeight_ = itemHeight;
}

void CWellListCtrl::ComputePageSize() {
    int H = listHeight_;
    int h = itemHeight_;
    if (QTreeWidget* list = AttachedList()) {
        H = list->viewport()->height();
        if (list->topLevelItemCount() > 0)
            h = list->visualItemRect(list->topLevelItem(0)).height();
        else
            h = list->fontMetrics().height() + 2;
    }
    // Keeps the divisor h + 1 below at 1 or more.
    if (h < 0)
        h = 0;
    // One row height comes off first and one row off the result: H = 400 and h = 19 give 381000 /
    // 20 = 19050, then 19, so 18.
    m_nPageSize = (H - h) * 1000 / (h + 1) / 1000 - 1;
    if (m_nPageSize < 0)
        m_nPageSize = 0;
}

bool CWellListCtrl::Requery() {
    SaveColumnWidths();
    const bool ok = CExtListCtrl::Requery();
    LoadColumnWidths();
    return ok;
}

// A leading star is tested first: "*12" matches endings, "12*" beginnings and plain "12" any
// position. Case counts only when the flag pointer is set and its target is true.
bool CWellListCtrl::MatchesPattern(const QString& value) const {
    if (m_strPattern.isEmpty())
        return true;
    const bool exact = m_pCaseFlag && *m_pCaseFlag;
    const QString v = exact ? value : value.toUpper();
    QString p = exact ? m_strPattern : m_strPattern.toUpper();
    if (p.startsWith(u'*'))
        return v.endsWith(p.mid(1));
    if (p.endsWith(u'*')) {
        p.chop(1);
        return v.startsWith(p);
    }
    return v.contains(p);
}

// A month above 12 or a day above 31 gives an empty cell.
QString CWellListCtrl::SpudDateText(const kv::DbTimestamp& d) {
    if (d.month > 12 || d.day > 31)
        return {};
    return FormatStampDateByName(d, QStringLiteral("MMM DD, YYYY"));
}

bool CWellListCtrl::AddRow(QString& buffer, int index) {
    (void)buffer;
    if (!MatchesPattern(m_set.m_WELL_NAME) && !MatchesPattern(m_set.m_UWI))
        return false;
    InsertItem(index, {m_set.m_WELL_NAME, m_set.m_UWI, SpudDateText(m_set.m_SPUD_DATE),
                       m_set.m_DRILL_TOTAL_DEPTH.m_strText});
    return true;
}

void CWellListCtrl::LoadColumnWidths() {
    for (int i = 0; i < 4; ++i) {
        // The current width is the fallback, so a column with no stored value keeps its default.
        m_nWidths[i] = kv::profile().readInt(kSection, widthKey(i), m_nWidths[i]);
        if (QTreeWidget* list = AttachedList())
            list->setColumnWidth(i, m_nWidths[i]);
    }
    widthsLoaded_ = true;
}

void CWellListCtrl::SaveColumnWidths() {
    // Widths the user never saw are not written over the stored ones.
    if (!widthsLoaded_)
        return;
    for (int i = 0; i < 4; ++i) {
        if (QTreeWidget* list = AttachedList())
            m_nWidths[i] = list->columnWidth(i);
        kv::profile().writeInt(kSection, widthKey(i), m_nWidths[i]);
    }
}
