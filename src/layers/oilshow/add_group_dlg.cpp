/*
 * Asks for a group ID, typed in or taken from the registered group chooser, and makes the dialog
 * available under a registered name. The registered maker copies the arguments into the dialog's
 * fields, calls InitDialog, runs it and passes the ID back on OK. The chooser can also write
 * straight into an open layer record, at the moment of choosing and not at OK.
 */
#include "layers/oilshow/add_group_dlg.h"

#include "platform/dialog.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kv;

CAddGenericGroupDlg::CAddGenericGroupDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Group ID"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Enter New Group ID"), this), 0, 0);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setMaxLength(30);
    grid->addWidget(m_pEdit, 1, 0, 1, 2);
    auto* select = new QPushButton(QStringLiteral("Select Group"), this);
    grid->addWidget(select, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 2, 0, 1, 3);
    connect(select, &QPushButton::clicked, this, [this] { OnSelectGroup(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Call this after the fields are set: the constructor runs too early to know the group or layer
// ID, so the edit text and the title are filled in here.
void CAddGenericGroupDlg::InitDialog() {
    DoDataExchange(false);
    setWindowTitle(QStringLiteral("For Layer '") + m_strLayerId + QStringLiteral("'"));
}

bool CAddGenericGroupDlg::DoDataExchange(bool save) {
    if (save)
        m_strGroupId = m_pEdit->text().left(30);
    else
        m_pEdit->setText(m_strGroupId);
    return true;
}

void CAddGenericGroupDlg::OnOK() {
    if (!DoDataExchange(true))
        return;
    // Trimming is for the test alone, so an ID of blanks counts as empty. The registered maker
    // trims the ID again when it hands it out.
    if (m_strGroupId.trimmed().isEmpty()) {
        TaskModalMessageBox(this, QStringLiteral("Please enter in a Group ID"), QStringLiteral("System Message"),
                            mb::Ok | mb::IconError);
        return;
    }
    // The call is qualified because this class's accept() leads back to OnOK and would recurse
    // without end.
    QDialog::accept();
}

// The chooser has three outcomes: IdOk brings an ID for the layer and the edit box, 5001 empties
// the layer's field, and another result changes nothing.
void CAddGenericGroupDlg::OnSelectGroup() {
    DialogArgs args;
    args.parent = this;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    args.key = m_strLayerId;
    args.context = m_pDoc;
    args.in = m_strGroupType;
    const int result = OpenRegisteredDialog(dialogs::kGenericGroup, args);
    const bool open = m_pLayerRecord && m_pLayerRecord->IsOpen();
    if (result == IdOk) {
        // The cast gives null when the chooser left no QString in out; then neither the layer nor
        // the edit box is touched.
        const QString* chosen = std::any_cast<QString>(&args.out);
        if (!chosen)
            return;
        if (open) {
            m_pLayerRecord->m_LITHO_FACIES_ID = *chosen;
            // The null state is kept apart from the text, so it is set along with the value both
            // here and when clearing.
            m_pLayerRecord->SetFieldNull(&m_pLayerRecord->m_LITHO_FACIES_ID, false);
        }
        m_strGroupId = chosen->left(30);
        DoDataExchange(false);
    } else if (result == 5001) {
        // The layer's value only: what the user typed here stays.
        if (open) {
            m_pLayerRecord->m_LITHO_FACIES_ID.clear();
            m_pLayerRecord->SetFieldNull(&m_pLayerRecord->m_LITHO_FACIES_ID, true);
        }
    }
}

namespace kv::oilshow {
void InstallAddGroupDialog() {
    RegisterDialogMaker(dialogs::kAddGroupId, [](DialogArgs& args) {
        CAddGenericGroupDlg dlg(args.parent);
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(args.context);
        dlg.m_strLayerId = args.key;
        // The in argument holds either a group type or a layer record. With a type the record
        // pointer stays null and OnSelectGroup leaves the layer alone; with a record the group
        // type stays empty.
        if (const QString* type = std::any_cast<QString>(&args.in))
            dlg.m_strGroupType = *type;
        else if (CLogLayerSet* const* record = std::any_cast<CLogLayerSet*>(&args.in))
            dlg.m_pLayerRecord = *record;
        dlg.InitDialog();
        // Translates Qt's result code into the IdOk and IdCancel that callers of registered
        // dialogs compare with.
        const int r = kv::execDialog(dlg) == QDialog::Accepted ? int(IdOk) : int(IdCancel);
        if (r == IdOk)
            args.out = dlg.m_strGroupId.trimmed();
        return r;
    });
}
} // namespace kv::oilshow
