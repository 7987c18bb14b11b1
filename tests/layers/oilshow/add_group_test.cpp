// "Add Group ID": an empty ID is refused, the chooser's choice fills the edit,
// and its "Clear Field" empties only the layer's value.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "layers/oilshow/add_group_dlg.h"
#include "oilshow_fixture.h"
#include "schema/log_sets.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using kvtest::OilShowFixture;

namespace {
// Stands in for the fill group chooser: answers with a result and a group.
class ChooserStub {
public:
    // Registering returns the maker it displaces, which is kept in old so that the destructor can
    // put it back. The lambda captures this to record seenType, so the stub must outlive each
    // dialog call made through it. The any_cast throws if the caller passes anything but a
    // QString.
    ChooserStub(int result, QString group) {
        old = kv::RegisterDialogMaker(kv::dialogs::kGenericGroup, [=, this](kv::DialogArgs& a) {
            seenType = std::any_cast<QString>(a.in);
            a.out = group;
            return result;
        });
    }
    // Ending the scope reinstates the earlier maker, so two stubs in separate blocks cannot mix
    // their answers.
    ~ChooserStub() { kv::RegisterDialogMaker(kv::dialogs::kGenericGroup, old); }
    QString seenType;
    kv::DialogMaker old;
};
} // namespace

TEST(AddGroupDialog, EmptyIdIsRefused) {
    OilShowFixture f(4);
    CAddGenericGroupDlg dlg;
    dlg.m_strLayerId = QStringLiteral("L");
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("For Layer 'L'"));
    // The edit is still empty here, so OnOK reports and returns without accepting. The same dialog
    // stays usable and accepts on the second call.
    dlg.OnOK();
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Please enter in a Group ID"));
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("System Message"));
    dlg.m_pEdit->setText(QStringLiteral("SANDS"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.m_strGroupId, QStringLiteral("SANDS"));
}

TEST(AddGroupDialog, ChooserFillsTheEditAndClearEmptiesTheLayerOnly) {
    OilShowFixture f(4);
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = 'OLD'"));
    f.log.openRows(QStringLiteral("T"));
    CAddGenericGroupDlg dlg;
    dlg.m_pLayerRecord = f.log.layerSet.get();
    dlg.m_strGroupType = QStringLiteral("Facies");
    dlg.InitDialog();
    dlg.m_pEdit->setText(QStringLiteral("TYPED"));
    {
        // The answer 5001 empties the layer's 'OLD' but must not copy the stub's empty group into
        // the edit, which keeps 'TYPED'.
        ChooserStub stub(5001, QString());
        dlg.OnSelectGroup();
        EXPECT_EQ(stub.seenType, QStringLiteral("Facies"));
    }
    EXPECT_TRUE(f.log.layerSet->m_LITHO_FACIES_ID.isEmpty());
    EXPECT_EQ(dlg.m_pEdit->text(), QStringLiteral("TYPED"));
    {
        ChooserStub stub(kv::IdOk, QStringLiteral("SHALES"));
        dlg.OnSelectGroup();
    }
    EXPECT_EQ(f.log.layerSet->m_LITHO_FACIES_ID, QStringLiteral("SHALES"));
    EXPECT_EQ(dlg.m_pEdit->text(), QStringLiteral("SHALES"));

    // A closed layer record: only the edit changes.
    CAddGenericGroupDlg closed;
    // No m_pLayerRecord is set on this dialog, so the choice has just the edit to go to.
    closed.InitDialog();
    ChooserStub stub(kv::IdOk, QStringLiteral("LIMES"));
    closed.OnSelectGroup();
    EXPECT_EQ(closed.m_pEdit->text(), QStringLiteral("LIMES"));
}
