/*
 * Shows the annotations of one well and group in a combo box with a preview, and acts on the
 * chosen one. Items and m_ids are filled side by side, so an item's index gives its row ID.
 * Reading goes straight to the database through snapshot sets; deleting goes through the
 * annotation buffer of the document's well cache, after which the views are redrawn and the list
 * is read again. Without a document or a database the window opens with an empty list.
 */
#include "layers/rtf_annotation/rtf_list_dlg.h"

#include "annotations/rich_edit_ctrl.h"
#include "app/depth_selection.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "data/annotation_write_back.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/rtf_document.h"
#include "platform/sql_text.h"
#include "schema/annotation_sets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

CRTFListDlg::CRTFListDlg(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& group,
                         CKelvaneDoc* doc, bool modal)
    : QDialog(parent), m_db(db), m_uwi(uwi), m_group(group), m_doc(doc), m_modal(modal) {
    setWindowTitle(QStringLiteral("Annotation List"));
    auto* grid = new QGridLayout(this);
    m_list = new QComboBox;
    m_preview = new CAnnoRichEditCtrl;
    m_preview->setReadOnly(true);
    auto* del = new QPushButton(QStringLiteral("Delete"));
    m_moveTo = new QPushButton(QStringLiteral("Move To"));
    auto* copy = new QPushButton(QStringLiteral("Copy to Clip"));
    auto* select = new QPushButton(QStringLiteral("Select"));
    auto* exitButton = new QPushButton(QStringLiteral("Exit"));
    grid->addWidget(m_list, 0, 0, 1, 5);
    grid->addWidget(m_preview, 1, 0, 1, 5);
    grid->addWidget(del, 2, 0);
    grid->addWidget(m_moveTo, 2, 1);
    grid->addWidget(copy, 2, 2);
    grid->addWidget(select, 2, 3);
    grid->addWidget(exitButton, 2, 4);
    select->setVisible(modal);
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int i) { OnSelChange(i); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_moveTo, &QPushButton::clicked, this, [this] { OnMoveTo(); });
    connect(copy, &QPushButton::clicked, this, [this] { OnCopyToClip(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // A modeless window frees itself on closing; a modal one has to outlive its loop, since the
    // caller reads m_strSelected and SelectedId() afterwards.
    if (!modal)
        setAttribute(Qt::WA_DeleteOnClose);
    if (m_doc && m_db) {
        Fill();
        // Asked once, at opening: Move To is off when an annotation was being edited on the log at
        // that moment.
        m_moveTo->setEnabled(!IsRtfEditorOpen(m_doc));
    }
}

bool CRTFListDlg::Fill() {
    // Clearing and adding items change the current index; unblocked, that would run OnSelChange
    // while the items and m_ids are out of step.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_ids.clear();
    try {
        CRTFAnnotationSet set(m_db);
        set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_uwi) + QStringLiteral(" AND GROUP_ID = ") +
                       kv::sqlQuote(m_group);
        set.m_sort = QStringLiteral("TEXT_Y");
        set.Open(CRTFAnnotationSet::snapshot);
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString text = set.m_TEXT_DESC.contains(QLatin1String("\\rtf1"))
                                     ? kv::annotations::RtfToPlain(set.m_TEXT_DESC)
                                     : set.m_TEXT_DESC;
            m_list->addItem(set.m_TEXT_Y.GetText() + QStringLiteral("     ") + text);
            m_ids.push_back(int(set.m_ID.GetValue(0)));
        }
        set.Close();
    } catch (const kv::DbError& e) {
        // Items read before the error stay in the list.
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok);
        return false;
    }
    return true;
}

void CRTFListDlg::OnSelChange(int index) {
    // An emptied combo box reports index -1.
    if (index < 0 || index >= int(m_ids.size()))
        return;
    try {
        CRTFAnnotationSet set(m_db);
        set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_uwi) + QStringLiteral(" AND GROUP_ID = ") +
                       kv::sqlQuote(m_group) + QStringLiteral(" AND ID = ") + kv::sqlNumber(m_ids[size_t(index)]);
        set.Open(CRTFAnnotationSet::snapshot);
        if (!set.IsEOF())
            m_preview->StreamInText(set.m_TEXT_DESC.contains(QLatin1String("\\rtf1")) ? kv::annotations::kStreamRtf
                                                                                      : kv::annotations::kStreamText,
                                    set.m_TEXT_DESC);
        set.Close();
    } catch (const kv::DbError&) {
        // the preview stays as it was
    }
}

void CRTFListDlg::OnDelete() {
    const int index = m_list->currentIndex();
    if (index < 0 || index >= int(m_ids.size()) || !m_doc)
        return;
    CWellCache* cache = m_doc->GetWellCache(m_uwi);
    CRTFAnnoBuffer* buffer = cache ? cache->GetRtfAnnotationBuffer(m_group) : nullptr;
    if (!buffer)
        return;
    // Only the chosen annotation goes, wherever in the group it lies.
    int i = buffer->FindRowById(0, m_ids[size_t(index)]);
    // The buffer may hold only some depths of the group; this range takes in the rest before the
    // second search.
    if (i < 0) {
        buffer->Load(-1e12, 1e12);
        i = buffer->FindRowById(0, m_ids[size_t(index)]);
    }
    if (i >= 0) {
        // The commit gets a copy marked deleted and no new row.
        CRTFAnnoData old;
        old.CopyFrom(*buffer->RowAt(i));
        old.m_cStatus = CBufferDataObject::kDeleted;
        QString error;
        buffer->CommitChange(&old, nullptr, &error, QStringLiteral("Delete Annotation"));
    }
    kv::logview::docx::RedrawAllViews(m_doc);
    Fill();
    // The same position is chosen again, so the annotation after the deleted one takes its place:
    // of 5 items with index 4 deleted, 4 stay and index 3 is chosen. An emptied list gives -1.
    m_list->setCurrentIndex(std::min(index, m_list->count() - 1));
}

void CRTFListDlg::OnMoveTo() {
    const QString item = m_list->currentText();
    // The depth ends at the item's first blank: "1250.50     Sand" has it at index 7 and gives
    // "1250.50".
    const int blank = int(item.indexOf(QLatin1Char(' ')));
    if (blank < 0 || !m_doc)
        return;
    const QString depth = item.left(blank).trimmed();
    // The depth goes into the selection bar's depth box, which moves the log.
    if (ISelectionBar* bar = m_doc->SelectionBar()) {
        bar->SetCurrentIndex(SelectionBarId::kDepth, -1);
        bar->SetEditText(SelectionBarId::kDepth, depth);
        m_doc->ApplyDepthCombo();
    }
}

void CRTFListDlg::OnCopyToClip() {
    // copy() takes only the selected text, so the whole preview is selected first.
    m_preview->selectAll();
    m_preview->copy();
}

int CRTFListDlg::SelectedId() const {
    const int index = m_list->currentIndex();
    return index >= 0 && index < int(m_ids.size()) ? m_ids[size_t(index)] : 0;
}

void CRTFListDlg::OnSelect() {
    m_strSelected = m_list->currentText();
    accept();
}
