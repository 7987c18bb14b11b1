// A curve scale row keeps its whole backup type.
#include "curve_fixture.h"

#include "forms/record_protocol.h"
#include "layers/curves/curve_dialogs.h"

#include <gtest/gtest.h>

// Goes through the dialog as a user would, by add, fill and save, then reads the column straight
// from the table. The full text has 14 characters; a cut after twelve would leave "straight shi",
// which the scale tests also use as a type, so only an exact comparison shows the loss.
TEST(CurveScaleStore, StraightShiftIsStoredWhole) {
    kvtest::CurveFixture f;
    CKVCurveScaleDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.show();
    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    for (auto [id, text] : {std::pair{int(CKVCurveScaleDlg::IdFrom), "1650"}, {int(CKVCurveScaleDlg::IdTo), "1700"},
                            {int(CKVCurveScaleDlg::IdLeft), "0"}, {int(CKVCurveScaleDlg::IdRight), "200"}})
        dlg.setItemText(id, QString::fromLatin1(text));
    dlg.setCurSel(CKVCurveScaleDlg::IdBackup, dlg.findStringExact(CKVCurveScaleDlg::IdBackup, -1, "straight shift"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    const auto rows = f.tdb->selectTexts(QStringLiteral("SELECT BACKUP_SCALE_TYPE FROM KV_DIGITAL_CURVE_SCALE"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("straight shift"));
}
