/*
 * Shows a recordset one page at a time and keeps the list, the selection and the set's position in
 * step. Requery or Refill computes the page size, lets the derived box set filter and sort, opens
 * the set and calls FillPage, which reads rows forward and leaves the set on the row after the
 * page. MovePage and SelectCurrentRecord count back from that resting place, so code that moves
 * the set in between shifts their results. Items, typed text and selection live in the box and are
 * mirrored to widgets while these are attached.
 */
#include "forms/record_combo_box.h"

#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "common/text_validation.h"
#include "forms/query_filter.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>

void MoveRecordsetBy(CExtRecordset* rs, long long n) {
    if (n == 0 || (rs->IsBOF() && rs->IsEOF()))
        return;
    // From past the end, stepping onto the last row uses up one of the n steps. In a set of 7
    // rows, n = -3 goes to the last row, offset 6, then 2 further back to offset 4.
    if (n < 0 && rs->IsEOF()) {
        rs->MoveLast();
        ++n;
        if (n == 0)
            return;
    }
    if (n < 0 && rs->IsBOF())
        return;
    if (n == -1)
        rs->MovePrev();
    else if (n == 1)
        rs->MoveNext();
    else
        rs->Move(n);
}

CRecordComboBox::CRecordComboBox() { ResetPaging(); }

CRecordComboBox::~CRecordComboBox() = default;

void CRecordComboBox::ResetPaging() {
    m_nOpenAt = 0;
    m_nPageSize = 0;
    m_nRowsInPage = 0;
    m_bEmpty = true;
    m_bFirstFill = true;
    m_bSinglePage = false;
}

void CRecordComboBox::SetListGeometry(int listHeight, int itemHeight) {
    listHeight_ = listHeight;
    itemHeight_ = itemHeight;
}

void CRecordComboBox::ComputePageSize() {
    int height = listHeight_;
    int item = itemHeight_;
    if (list_) {
        height = list_->height();
        item = list_->count() > 0 ? list_->sizeHintForRow(0) : list_->fontMetrics().height() + 2;
    }
    // A size hint can be -1 for a row the list cannot measure, which would make the divisor below
    // zero.
    if (item <= 0)
        item = 1;
    // Each further item takes its height plus one pixel. A height of 100 with items of 13 gives 87
    // / 14 = 6, plus 1, so 7 rows.
    m_nPageSize = (height - item) / (item + 1) + 1;
    if (m_nPageSize < 1)
        m_nPageSize = 1;
}

// Returns true for an empty result as well; m_bEmpty is what tells callers there are no rows. A
// database error is shown, then rethrown with m_bEmpty set.
bool CRecordComboBox::OpenRecordset() {
    CExtRecordset* rs = OnGetOpenRecordset();
    if (!rs)
        return false;
    if (rs->IsOpen())
        rs->Close();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out of the function, including the rethrow below.
    struct CursorEnd {
        ~CursorEnd() { QGuiApplication::restoreOverrideCursor(); }
    } cursorEnd;
    rs->m_suppressAfterMove = true;
    try {
        rs->Open(CDynaRecordset::snapshot, QString(), CDynaRecordset::readOnly);
        m_bEmpty = !rs->IsOpen() || rs->IsBOF() || rs->IsEOF();
    } catch (const kv::DbError& e) {
        m_bEmpty = true;
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        throw;
    }
    return true;
}

void CRecordComboBox::clearList() {
    items_.clear();
    offsets_.clear();
    curSel_ = -1;
    if (list_)
        list_->clear();
}

// Keeps items_ and offsets_ parallel: SelectCurrentRecord looks up an item's row offset by its
// list index.
void CRecordComboBox::addItem(const QString& text, int offset) {
    items_ << text;
    offsets_.push_back(offset);
    if (list_)
        list_->addItem(text);
}

bool CRecordComboBox::FillPage() {
    clearList();
    if (m_bEmpty)
        return false;
    CExtRecordset* rs = OnGetRecordset();
    m_nRowsInPage = 0;
    // The limit counts rows read, not lines shown. If the second of three rows has no text, the
    // two items get offsets 0 and 2.
    while (!rs->IsEOF() && m_nRowsInPage < m_nPageSize) {
        QString text;
        FormatItemText(text);
        if (!text.isEmpty())
            addItem(text, m_nRowsInPage);
        rs->MoveNext();
        ++m_nRowsInPage;
    }
    // Reaching the end on the first fill means all rows fit on one page, so MovePage has nothing
    // to do.
    if (m_bFirstFill && rs->IsEOF())
        m_bSinglePage = true;
    m_bFirstFill = false;
    SetCurSel(-1);
    return true;
}

// Places the set on the first row of the wanted page and refills. The examples below take a full
// page of 7 lines on rows 10 to 16, which leaves the set on row 17.
bool CRecordComboBox::MovePage(int code) {
    if (m_bEmpty || m_bSinglePage)
        return false;
    CExtRecordset* rs = OnGetRecordset();
    switch (code) {
    case LineUp:
        // 8 rows back from 17 is row 9, one above the old page.
        MoveRecordsetBy(rs, -(long long)(GetCount() + 1));
        break;
    case LineDown:
        if (rs->IsEOF())
            return false;
        // 6 rows back from 17 is row 11, one below the old first row.
        MoveRecordsetBy(rs, -(long long)(m_nPageSize - 1));
        break;
    case PageUp:
        // 14 rows back from 17 is row 3, so rows 3 to 9 are shown.
        MoveRecordsetBy(rs, -2LL * m_nPageSize);
        break;
    case PageDown:
        if (rs->IsEOF())
            return false;
        // No move needed: the set already stands on the first row of the next page.
        break;
    case Top:
        rs->MoveFirst();
        break;
    case Bottom:
        if (rs->IsEOF())
            return false;
        rs->MoveLast();
        // Steps back from the last row so that the final page is full, not a single line.
        MoveRecordsetBy(rs, -(long long)(m_nPageSize - 1));
        break;
    default:
        return false;
    }
    // A move that ran past the start lands here and shows the first page.
    if (rs->IsBOF())
        rs->MoveFirst();
    return FillPage();
}

// Returns true once the set is open, even if it has no rows, unlike Refill, which returns
// FillPage's result.
bool CRecordComboBox::Requery() {
    ComputePageSize();
    if (CExtRecordset* rs = OnGetOpenRecordset())
        rs->m_filter.clear();
    BuildFilter();
    SetSortOrder();
    if (!OpenRecordset())
        return false;
    FillPage();
    if (m_nOpenAt == 3)
        MovePage(Bottom);
    return true;
}

bool CRecordComboBox::Refill() {
    // Also clears m_nOpenAt, so a refill starts on the first page.
    ResetPaging();
    ComputePageSize();
    BuildFilter();
    SetSortOrder();
    if (!OpenRecordset())
        return false;
    return FillPage();
}

bool CRecordComboBox::SelectCurrentRecord() {
    const int sel = GetCurSel();
    if (m_bEmpty || sel < 0 || sel >= GetCount())
        return false;
    CExtRecordset* rs = OnGetRecordset();
    // With 7 rows read and an item at offset 2, the set moves back 5 rows from the row after the
    // page.
    MoveRecordsetBy(rs, -(long long)(m_nRowsInPage - offsets_[size_t(sel)]));
    return true;
}

int CRecordComboBox::GetCurSel() const {
    if (list_)
        return list_->currentRow();
    return curSel_;
}

void CRecordComboBox::SetCurSel(int index) {
    curSel_ = (index >= 0 && index < GetCount()) ? index : -1;
    if (list_) {
        list_->setCurrentRow(curSel_);
        if (curSel_ < 0)
            list_->clearSelection();
    }
}

QString CRecordComboBox::GetWindowText() const {
    if (edit_)
        return edit_->text();
    return text_;
}

void CRecordComboBox::SetWindowText(const QString& text) {
    text_ = text;
    if (edit_)
        edit_->setText(text);
}

// The box's own items and text replace whatever the widgets held.
void CRecordComboBox::Attach(QLineEdit* edit, QListWidget* list) {
    edit_ = edit;
    list_ = list;
    if (list_) {
        list_->clear();
        list_->addItems(items_);
    }
    if (edit_)
        edit_->setText(text_);
}

// Copies the typed text and the selection back, so both outlast the widgets. A widget already
// destroyed reads as null here, and the box's stored value stays.
void CRecordComboBox::Detach() {
    if (edit_)
        text_ = edit_->text();
    if (list_)
        curSel_ = list_->currentRow();
    edit_ = nullptr;
    list_ = nullptr;
}

bool CRecordComboBox::TypedStartText(QString& typed) const {
    typed = GetWindowText();
    return ValidateNoQuotes(typed, QStringLiteral("Query Field"), false);
}

bool CRecordComboBox::AppendNumberStart(CQueryFilter& filter, const QString& prefix,
                                        const QString& typed) {
    return filter.Number(prefix, typed, QStringLiteral("Query Field"));
}

// A refused filter leaves the set's current m_filter untouched.
void CRecordComboBox::ApplyFilter(const CQueryFilter& filter) {
    if (filter.Refused())
        return;
    if (CExtRecordset* rs = OnGetOpenRecordset())
        rs->m_filter = filter.Sql();
}
