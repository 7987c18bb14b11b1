// The drilling dialogs: formation dips in the settings, total flow area,
// the bit sheet's drilled length, new bits and carried pumps, the plug and
// schedule record dialogs.
#include "layers/drilling/drilling_fixture.h"

#include "forms/bit_record_sheet.h"
#include "forms/casing_dlgs.h"
#include "forms/dips_dlg.h"
#include "platform/dialog.h"
#include "platform/ini_file.h"

#include <QDialog>

namespace {

class DrillingDialogs : public kvtest::DrillingLog {
protected:
    void SetUp() override {
        DrillingLog::SetUp();
        previous = kv::setModalDriver([](QDialog& d) { static_cast<kv::Dialog&>(d).endDialog(4); });
    }
    void TearDown() override {
        kv::setModalDriver(previous);
        DrillingLog::TearDown();
    }
    kv::ModalDriver previous;
};

TEST_F(DrillingDialogs, DipsAreStoredUnderTheNextFreeKey) {
    CDipsDlg dlg;
    dlg.m_bHasDocument = true;
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.show();
    dlg.setItemText(CDipsDlg::IdDepth, QStringLiteral("812.5"));
    dlg.setItemText(CDipsDlg::IdDegree, QStringLiteral("12"));
    dlg.clickButton(CDipsDlg::IdAdd);
    kv::IniFile& ini = kv::profile();
    EXPECT_EQ(ini.readString(QStringLiteral("Dips"), QStringLiteral("W11")), QString::fromUtf8("812.50 12.00°"));
    EXPECT_EQ(ini.readInt(QStringLiteral("Dips"), QStringLiteral("size"), 0), 1);
    EXPECT_EQ(dlg.count(CDipsDlg::IdList), 1);
    // 0 and 360 are taken; just outside is refused.
    for (const char* angle : {"0", "360", "360.01", "-0.01"}) {
        dlg.setItemText(CDipsDlg::IdDegree, QLatin1String(angle));
        dlg.clickButton(CDipsDlg::IdAdd);
    }
    EXPECT_EQ(ini.readInt(QStringLiteral("Dips"), QStringLiteral("size"), 0), 3);
    EXPECT_EQ(ReadFormationDips(QStringLiteral("W1")).size(), 3);
    // The RSD depth mode reads the pairs back: the last start depth at or above.
    EXPECT_DOUBLE_EQ(doc->GetWellCache(QStringLiteral("W1"))->LookupDip(900, false), 812.5);
}

TEST_F(DrillingDialogs, WellsSharingAKeyPrefixKeepTheirOwnPairs) {
    AddFormationDip(QStringLiteral("AB"), 100, 1);
    AddFormationDip(QStringLiteral("AB1"), 200, 2);
    AddFormationDip(QStringLiteral("AB"), 300, 3);
    AddFormationDip(QStringLiteral("AB1"), 400, 4);
    EXPECT_EQ(ReadFormationDips(QStringLiteral("AB")),
              (QStringList{QString::fromUtf8("100.00 1.00°"), QString::fromUtf8("300.00 3.00°")}));
    EXPECT_EQ(ReadFormationDips(QStringLiteral("AB1")),
              (QStringList{QString::fromUtf8("200.00 2.00°"), QString::fromUtf8("400.00 4.00°")}));
    // "AB" + 12 is "AB1" + 2: the used key is passed over, not overwritten.
    kv::profile().writeInt(QStringLiteral("Dips"), QStringLiteral("size"), 11);
    EXPECT_EQ(AddFormationDip(QStringLiteral("AB"), 500, 5), QStringLiteral("AB13"));
    EXPECT_EQ(kv::profile().readString(QStringLiteral("Dips"), QStringLiteral("AB12")), QString::fromUtf8("200.00 2.00°"));
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("Dips"), QStringLiteral("size"), 0), 13);
}

TEST(TotalFlowArea, MetricAndImperialNozzles) {
    const QString metric[4] = {"10", "10", "10", ""}, ones[4] = {"1", "1", "1", ""};
    EXPECT_EQ(FormatFixed(TotalFlowArea(metric, ones, true), 2), QStringLiteral("235.62"));
    const QString imperial[4] = {"12", "", "", ""}, three[4] = {"3", "", "", ""};
    EXPECT_EQ(FormatFixed(TotalFlowArea(imperial, three, false), 2), QStringLiteral("0.33"));
    const QString open[4] = {"-1", "0", "10", ""}, blank[4] = {"", "", "", ""};
    EXPECT_NEAR(TotalFlowArea(open, blank, true), 78.53982, 1e-9);
}

TEST_F(DrillingDialogs, PlugCaptionsLimitAndMandatoryFields) {
    struct Case {
        const char* units;
        const char* amount;
    };
    for (const Case& c : {Case{"M", "Amount (tonnes)"}, Case{"m", "Amount (tons)"}, Case{"I", "Amount (tons)"}}) {
        CAbandonmentPlugDlg dlg(&tdb.db(), QStringLiteral("W1"), QLatin1String(c.units));
        dlg.show();
        EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdAmountCaption), QLatin1String(c.amount));
    }
    CAbandonmentPlugDlg dlg(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdVolumeCaption), QString::fromUtf8("Volume (m³)"));
    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    dlg.setItemText(CAbandonmentPlugDlg::IdId, QStringLiteral("P1"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM KV_WELL_ABANDONMENT_PLUG")).empty());
    QStringList shown;
    for (const auto& b : rui->boxes)
        shown << b.text;
    EXPECT_TRUE(shown.contains(QStringLiteral("Mandatory field cannot be empty."))) << shown.join(QLatin1Char('|')).toStdString();
    rui->boxes.clear();
    dlg.setItemText(CAbandonmentPlugDlg::IdId, QStringLiteral("12345678901"));
    dlg.setItemText(CAbandonmentPlugDlg::IdTop, QStringLiteral("100"));
    dlg.setItemText(CAbandonmentPlugDlg::IdBase, QStringLiteral("120"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(rui->boxes.at(0).text, QStringLiteral("Enter no more than 10 characters."));
    dlg.setItemText(CAbandonmentPlugDlg::IdId, QStringLiteral("1234567890"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    for (const auto& b : rui->boxes)
        shown << b.text;
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_WELL_ABANDONMENT_PLUG")), QStringList{QStringLiteral("1234567890")})
        << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(DrillingDialogs, ScheduleFormatsWithTwoDigitYearsAreWidened) {
    exec(QStringLiteral("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE, DISPLAY_FORMAT) "
                        "VALUES ('W1', 1000, ?, 'MMM DD, YY')"),
         {QVariant(QDateTime::fromString(QStringLiteral("2026-03-01T00:00:00"), Qt::ISODate))});
    CDrillingScheduleDlg dlg(&tdb.db(), QStringLiteral("W1"));
    dlg.show();
    EXPECT_EQ(dlg.m_pSet->m_DISPLAY_FORMAT, QStringLiteral("MMM DD, YYYY"));
    EXPECT_TRUE(dlg.m_bChanged);
}

TEST_F(DrillingDialogs, BitSheetDrilledRateNewBitsAndCarriedPumps) {
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, ROTATING_HOURS, PUMP1_MODEL, "
                        "PUMP1_SPM) VALUES ('W1', '9', 1000, 1250, 10, 'PZ-8', 120)"));
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN) VALUES ('W1', '10', 1250)"));
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdDrilled), QStringLiteral("250.00"));
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdRate).toDouble(), 25);
    // Bit 10 (after bit 9 in depth order; "10" sorts before "9" as text) has no pumps.
    p.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    EXPECT_EQ(p.m_pSet->m_BIT_NO, QStringLiteral("10"));
    sheet.setActivePage(2);
    EXPECT_EQ(sheet.m_pumps.itemText(CDBPropPagePumps::IdModel1), QStringLiteral("PZ-8"));
    EXPECT_FALSE(sheet.m_pumps.isItemEnabled(CRecordProtocol::ID_RECORD_NEXT));
    sheet.m_pumps.clickButton(CRecordProtocol::ID_RECORD_REFRESH);
    EXPECT_FALSE(sheet.m_pumps.isItemEnabled(CRecordProtocol::ID_RECORD_NEXT));
    // A new bit aligns both labels right.
    rui->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
    sheet.setActivePage(0);
    p.clickButton(CRecordProtocol::ID_RECORD_ADD);
    EXPECT_EQ(p.m_pSet->m_IN_ALIGNMENT, QStringLiteral("r"));
    EXPECT_EQ(p.m_pSet->m_OUT_ALIGNMENT, QStringLiteral("r"));
    // The stored pumps of bit 9 were never touched.
    EXPECT_EQ(column(QStringLiteral("SELECT PUMP1_MODEL FROM KV_BIT_RECORD WHERE BIT_NO = '9'")),
              QStringList{QStringLiteral("PZ-8")});
}

TEST_F(DrillingDialogs, ADraggedBitRequeriesTheSheetFromItsDepthIn) {
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN) VALUES ('W1', '1', 1000), ('W1', '2', 1200), "
                        "('W1', '3', 1400)"));
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    EXPECT_EQ(sheet.m_records.m_pSet->m_BIT_NO, QStringLiteral("1"));
    RequeryBitSheet(&sheet, QStringLiteral("1200.00"));
    EXPECT_EQ(sheet.m_records.m_pSet->m_BIT_NO, QStringLiteral("2"));
    EXPECT_EQ(sheet.m_records.itemText(CDBPropPageBitRecords::IdBitNo), QStringLiteral("2"));
}

} // namespace
