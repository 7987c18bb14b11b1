#pragma once
// "Annotation List": the annotations of a group by depth, each as its depth,
// five blanks and its plain text, with a preview; Delete removes the chosen
// annotation, Move To moves the log to it, Copy to Clip copies its text and
// Select (modal use) returns the chosen item.
#include "platform/doc_handle.h"
#include <QDialog>
#include <QString>

#include <vector>

class CAnnoRichEditCtrl;
class CDynaDatabase;
class CKelvaneDoc;
class QComboBox;
class QPushButton;

class CRTFListDlg : public QDialog {
public:
    CRTFListDlg(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& group, CKelvaneDoc* doc,
                bool modal);

    // Reads the group's rows into the list; false after a database error (shown).
    bool Fill();
    void OnSelChange(int index);
    void OnDelete();
    void OnMoveTo();
    void OnCopyToClip();
    void OnSelect();

    QComboBox* List() const { return m_list; }
    CAnnoRichEditCtrl* Preview() const { return m_preview; }
    QPushButton* MoveToButton() const { return m_moveTo; }
    QString m_strSelected; // the list text chosen with Select
    // The ID of the row chosen with Select (0 when none).
    int SelectedId() const;

private:
    CDynaDatabase* m_db;
    QString m_uwi, m_group;
    // The log the list was opened on; null once it has closed.
    kv::DocHandle<CKelvaneDoc> m_doc;
    bool m_modal;
    QComboBox* m_list = nullptr;
    CAnnoRichEditCtrl* m_preview = nullptr;
    QPushButton* m_moveTo = nullptr;
    std::vector<int> m_ids; // the row ID of each item
};
