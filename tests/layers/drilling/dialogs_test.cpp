// The drilling dialogs: formation dips in the settings, total flow area,
// the bit sheet's drilled length, new bits and each bit's own pumps, the plug and
// schedule record dialogs.
#include "layers/drilling/drilling_fixture.h"

#include "forms/bit_record_sheet.h"
#include "forms/casing_dlgs.h"
#include "forms/dip_meter_dlgs.h"
#include "forms/dips_dlg.h"
#include "forms/lookup_table.h"
#include "forms/record_dialog.h"
#include "platform/dialog.h"
#include "platform/ini_file.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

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
    EXPECT_EQ(ini.readString(QStringLiteral("Dips"), QStringLiteral("W1000001")), QString::fromUtf8("812.50 12.00°"));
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
    kv::IniFile& ini = kv::profile();
    const QString dips = QStringLiteral("Dips");
    // Pairs stored before keep their bare keys and are still read ("AB1" pair 2).
    ini.writeString(dips, QStringLiteral("AB12"), QString::fromUtf8("50.00 0.50°"));
    ini.writeInt(dips, QStringLiteral("size"), 2);
    // Thirteen pairs more, the two wells alternating: "AB" reaches number 12 and
    // beyond without reading "AB1"'s pairs, and the other way round.
    QStringList ab, ab1{QString::fromUtf8("50.00 0.50°")};
    for (int i = 0; i < 13; ++i) {
        const QString uwi = i % 2 ? QStringLiteral("AB1") : QStringLiteral("AB");
        const QString key = AddFormationDip(uwi, 100 * (i + 1), i);
        (i % 2 ? ab1 : ab) << FormationDipText(100 * (i + 1), i);
        EXPECT_EQ(key, uwi + QString::number(i + 3).rightJustified(6, QLatin1Char('0')));
    }
    EXPECT_EQ(ReadFormationDips(QStringLiteral("AB")), ab);
    EXPECT_EQ(ReadFormationDips(QStringLiteral("AB1")), ab1);
    EXPECT_EQ(ini.readInt(dips, QStringLiteral("size"), 0), 15);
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
    // The refused field's reason is said in the data error box.
    EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("Mandatory field cannot be empty.")))
        << shown.join(QLatin1Char('|')).toStdString();
    rui->boxes.clear();
    // The plug number takes what its column holds: typed keys are stored whole.
    dlg.setItemText(CAbandonmentPlugDlg::IdId, QString());
    auto* id = qobject_cast<QLineEdit*>(dlg.item(CAbandonmentPlugDlg::IdId));
    ASSERT_NE(id, nullptr);
    id->insert(QStringLiteral("12345678901"));
    EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdId), QStringLiteral("12345678901"));
    dlg.setItemText(CAbandonmentPlugDlg::IdTop, QStringLiteral("100"));
    dlg.setItemText(CAbandonmentPlugDlg::IdBase, QStringLiteral("120"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    for (const auto& b : rui->boxes)
        shown << b.text;
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_WELL_ABANDONMENT_PLUG")), QStringList{QStringLiteral("12345678901")})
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

// The schedule's form holds its record buttons whole, Last among them.
TEST_F(DrillingDialogs, TheScheduleFormShowsEveryRecordButton) {
    CDrillingScheduleDlg dlg(&tdb.db(), QStringLiteral("W1"));
    dlg.show();
    for (const kv::ControlEntry& c : RecordButtonBar()) {
        QWidget* button = dlg.item(c.id);
        ASSERT_NE(button, nullptr) << c.text.toStdString();
        EXPECT_TRUE(dlg.rect().contains(button->geometry())) << c.text.toStdString();
    }
}

TEST_F(DrillingDialogs, BitSheetDrilledRateNewBitsAndEachBitsOwnPumps) {
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, ROTATING_HOURS, PUMP1_MODEL, "
                        "PUMP1_SPM) VALUES ('W1', '9', 1000, 1250, 10, 'PZ-8', 120)"));
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN) VALUES ('W1', '10', 1250)"));
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdDrilled), QStringLiteral("250.00"));
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdRate).toDouble(), 25);
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdNozzleCaption1 + 3), QStringLiteral("* Nozzle Size (mm):"));
    {
        CBitRecordSheet feet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("F"));
        feet.create();
        EXPECT_EQ(feet.m_records.itemText(CDBPropPageBitRecords::IdNozzleCaption1),
                  QStringLiteral("* Nozzle Size (/32 in):"));
        QWidget* caption = feet.m_records.item(CDBPropPageBitRecords::IdNozzleCaption1);
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(QStringLiteral("* Nozzle Size (/32 in):")),
                  caption->width());
    }
    // Bit 10 (after bit 9 in depth order) has no pumps: its page shows none,
    // not bit 9's.
    p.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    EXPECT_EQ(p.m_pSet->m_BIT_NO, QStringLiteral("10"));
    sheet.setActivePage(2);
    EXPECT_EQ(sheet.m_pumps.itemText(CDBPropPagePumps::IdModel1), QString());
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

// A new bit saved on its first page (the Shortcut Options cancelled), then
// each further page typed and saved once: every page's values are stored by
// that first Save, and a Save that stores nothing never says it saved.
TEST_F(DrillingDialogs, EveryPageOfANewBitIsStoredByItsFirstSave) {
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    // A page other than the first cannot store anything before the bit exists.
    sheet.setActivePage(1);
    sheet.m_drill.setItemText(1694, QStringLiteral("5"));
    sheet.m_drill.clickButton(CRecordProtocol::ID_FILE_SAVE);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("Save the bit on the Bit Records page first")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD")).empty());
    sheet.m_drill.setItemText(1694, QString());
    sheet.setActivePage(0);
    p.setItemText(CDBPropPageBitRecords::IdBitNo, QStringLiteral("1"));
    p.setItemText(CDBPropPageBitRecords::IdDepthIn, QStringLiteral("25"));
    p.setItemText(CDBPropPageBitRecords::IdDepthOut, QStringLiteral("900"));
    p.clickButton(CRecordProtocol::ID_FILE_SAVE); // Shortcut Options: Cancel
    ASSERT_EQ(column(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD")), QStringList{QStringLiteral("1")});
    struct Page {
        int index;
        kv::Dialog* page;
        int id;
        const char* value;
        const char* column;
    };
    const Page pages[] = {{1, &sheet.m_drill, 1694, "8000", "FOB_MIN"},
                          {2, &sheet.m_pumps, CDBPropPagePumps::IdModel1, "PZ-9", "PUMP1_MODEL"},
                          {3, &sheet.m_grade, CDBPropPageBitGrade::IdRemarks, "worn", "BIT_COND_REMARK"}};
    for (const Page& pg : pages) {
        rui->boxes.clear();
        sheet.setActivePage(pg.index);
        pg.page->setItemText(pg.id, QLatin1String(pg.value));
        pg.page->clickButton(CRecordProtocol::ID_FILE_SAVE);
        QStringList shown;
        for (const auto& b : rui->boxes)
            shown << b.text;
        const QString stored =
            column(QStringLiteral("SELECT %1 FROM KV_BIT_RECORD WHERE BIT_NO = '1'").arg(QLatin1String(pg.column))).value(0);
        EXPECT_EQ(stored.toDouble() ? QString::number(stored.toDouble()) : stored, QLatin1String(pg.value))
            << pg.column << ": " << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Record saved successfully."))) << shown.join(QLatin1Char('|')).toStdString();
        // The page shows what was stored.
        EXPECT_EQ(pg.page->itemText(pg.id).toDouble() ? QString::number(pg.page->itemText(pg.id).toDouble())
                                                       : pg.page->itemText(pg.id),
                  QLatin1String(pg.value));
    }
    // Saved again with nothing typed: nothing is written and the box says so.
    rui->boxes.clear();
    sheet.m_grade.clickButton(CRecordProtocol::ID_FILE_SAVE);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("No field was changed: nothing was saved."));
    // Page 1's values survived the later pages' saves.
    EXPECT_EQ(column(QStringLiteral("SELECT DEPTH_OUT FROM KV_BIT_RECORD")).value(0).toDouble(), 900);
}

// The IADC code typed whole ("1-1-7", "M323") into a box of the code is
// spread over its four boxes, and the gauges take "I" and a fraction of an
// inch as a dull grade writes them; neither is refused as not a number.
TEST_F(DrillingDialogs, TheBitFormTakesTheIadcCodeAndGaugesAsWritten) {
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("I"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    using P = CDBPropPageBitRecords;
    struct Case {
        const char* bit;
        int box;
        const char* typed;
        const char* stored; // IADC_CHAR, IADC_SERIES, IADC_TYPE, IADC_NUM
    };
    const Case cases[] = {{"1", P::IdIadcSeries, "1-1-7", "|1|1|7"},
                          {"2", P::IdIadcSeries, "5-1-7-G", "G|5|1|7"},
                          {"3", P::IdIadcChar, "M323", "M|3|2|3"},
                          {"4", P::IdIadcType, "437", "|4|3|7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rui->boxes.clear();
        p.clickButton(CRecordProtocol::ID_RECORD_ADD);
        p.setItemText(P::IdBitNo, QLatin1String(c.bit));
        p.setItemText(c.box, QLatin1String(c.typed));
        p.clickButton(CRecordProtocol::ID_FILE_SAVE);
        for (const auto& b : rui->boxes)
            EXPECT_FALSE(b.text.contains(QStringLiteral("Enter a number"))) << b.text.toStdString();
        // The save says where the code's parts went, naming the box typed in.
        const bool said = std::any_of(rui->boxes.begin(), rui->boxes.end(), [&](const auto& b) {
            return b.text.startsWith(QStringLiteral("Stored otherwise than typed:")) &&
                   b.text.contains(p.fieldCaption(c.box) + QStringLiteral(": \"") +
                                   QLatin1String(c.typed)) &&
                   b.text.contains(QStringLiteral("IADC code"));
        });
        EXPECT_TRUE(said) << "the code was stored in parts without a word";
        EXPECT_EQ(rows(QStringLiteral("SELECT IADC_CHAR, IADC_SERIES, IADC_TYPE, IADC_NUM FROM KV_BIT_RECORD "
                                      "WHERE BIT_NO = ?"),
                       {QLatin1String(c.bit)})
                      .front()
                      .join(u'|'),
                  QLatin1String(c.stored));
    }
    // A text that is no code is still refused in a number box.
    rui->boxes.clear();
    p.clickButton(CRecordProtocol::ID_RECORD_ADD);
    p.setItemText(P::IdBitNo, QStringLiteral("5"));
    p.setItemText(P::IdIadcSeries, QStringLiteral("1-1"));
    p.clickButton(CRecordProtocol::ID_FILE_SAVE);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.front().text.contains(QStringLiteral("Enter a number"))) << rui->boxes.front().text.toStdString();
    EXPECT_TRUE(rows(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD WHERE BIT_NO = '5'")).empty());
    p.setItemText(P::IdIadcSeries, QString());
    p.clickButton(CRecordProtocol::ID_FILE_SAVE);

    ASSERT_EQ(column(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD WHERE BIT_NO = '5'")).size(), 1);

    // The grades of bit 5: "I" in one gauge, 1/8 in (two sixteenths) out in the other.
    sheet.setActivePage(3);
    rui->boxes.clear();
    sheet.m_grade.setItemText(1732, QStringLiteral("I"));
    sheet.m_grade.setItemText(1745, QStringLiteral("1/8\""));
    sheet.m_grade.clickButton(CRecordProtocol::ID_FILE_SAVE);
    for (const auto& b : rui->boxes)
        EXPECT_FALSE(b.text.contains(QStringLiteral("Enter a number"))) << b.text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT TBG_GAGE, IADC_GAGE FROM KV_BIT_RECORD WHERE BIT_NO = '5'")).front(),
              (QStringList{QStringLiteral("0"), QStringLiteral("2")}));

    // Read back, each gauge shows the row's value as a grade writes it; the
    // save says the number each typed grade is stored as, and what it means.
    struct Gauge {
        const char* typed;
        const char* stored;
        const char* shown;
        const char* note;
    };
    for (const Gauge& g :
         {Gauge{"I", "0", "I", "IADC Gage: \"I\" is stored as 0 (in gauge)."},
          Gauge{"1/16", "1", "1/16",
                "IADC Gage: \"1/16\" is stored as 1 (1/16 of an inch out of gauge)."},
          Gauge{"1/8\"", "2", "2/16",
                "IADC Gage: \"1/8\"\" is stored as 2 (2/16 of an inch out of gauge)."},
          Gauge{"3", "3", "3/16",
                "IADC Gage: 3 is stored as 3/16 (sixteenths of an inch out of gauge)."}}) {
        SCOPED_TRACE(g.typed);
        rui->boxes.clear();
        sheet.m_grade.setItemText(1745, QLatin1String(g.typed));
        sheet.m_grade.clickButton(CRecordProtocol::ID_FILE_SAVE);
        EXPECT_EQ(rows(QStringLiteral("SELECT IADC_GAGE FROM KV_BIT_RECORD WHERE BIT_NO = '5'")).front().front(),
                  QLatin1String(g.stored));
        // The page read again from the row.
        sheet.m_grade.updateData(false);
        EXPECT_EQ(sheet.m_grade.itemText(1745), QLatin1String(g.shown));
        EXPECT_EQ(sheet.m_grade.itemText(1732), QStringLiteral("I"));
        const bool said = std::any_of(rui->boxes.begin(), rui->boxes.end(), [&](const auto& b) {
            return b.text.contains(QStringLiteral("Stored otherwise than typed")) &&
                   b.text.contains(QString::fromUtf8(g.note));
        });
        EXPECT_TRUE(said) << (rui->boxes.empty() ? std::string()
                                                 : rui->boxes.back().text.toStdString());
        // Saved again untouched, the shown grade is no typing: nothing is said of it.
        rui->boxes.clear();
        sheet.m_grade.setItemText(CDBPropPageBitGrade::IdRemarks,
                                  QString::fromUtf8(g.typed) + " grade");
        sheet.m_grade.clickButton(CRecordProtocol::ID_FILE_SAVE);
        ASSERT_FALSE(rui->boxes.empty());
        EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Record saved successfully.")) << g.typed;
    }
}

// An IADC code typed in Series / Density asks before it replaces what is
// typed in the other IADC boxes: No keeps the typing (the code, no number,
// is then refused, naming its box once); Yes fills the boxes, and the save's
// note names them as the form labels them.
TEST_F(DrillingDialogs, AnIadcCodeAsksBeforeItReplacesTypedBoxes) {
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    using P = CDBPropPageBitRecords;
    p.clickButton(CRecordProtocol::ID_RECORD_ADD);
    p.setItemText(P::IdBitNo, QStringLiteral("1"));
    p.setItemText(P::IdIadcType, QStringLiteral("7"));
    p.setItemText(P::IdIadcNum, QStringLiteral("3"));
    p.setItemText(P::IdIadcSeries, QStringLiteral("1-1-5"));
    QStringList shown;
    auto save = [&](int answer) {
        rui->boxes.clear();
        rui->answers = {answer};
        p.clickButton(CRecordProtocol::ID_FILE_SAVE);
        shown.clear();
        for (const auto& b : rui->boxes)
            shown << b.text;
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(
            shown.front(),
            QStringLiteral("Series / Density: \"1-1-5\" is an IADC code. Put it into the IADC "
                           "boxes as Series / Density 1, Type 1, Bearing / Profile 5?\n\n"
                           "That replaces what is typed in Type (\"7\") and Bearing / Profile "
                           "(\"3\").\n\nYes fills the boxes. No keeps what you typed."));
    };
    save(kv::IdNo);
    EXPECT_EQ(p.itemText(P::IdIadcType), QStringLiteral("7"));
    EXPECT_EQ(p.itemText(P::IdIadcNum), QStringLiteral("3"));
    EXPECT_EQ(p.itemText(P::IdIadcSeries), QStringLiteral("1-1-5"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD")).empty());
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1].count(QStringLiteral("Series / Density")), 1) << shown[1].toStdString();
    EXPECT_EQ(shown.count(shown.front()), 1) << "asked twice in one save";
    save(kv::IdYes);
    EXPECT_EQ(rows(QStringLiteral("SELECT IADC_SERIES, IADC_TYPE, IADC_NUM FROM KV_BIT_RECORD"))
                  .front()
                  .join(u'|'),
              QStringLiteral("1|1|5"));
    const bool noted = std::any_of(shown.begin(), shown.end(), [](const QString& t) {
        return t.contains(
                   QStringLiteral("stored as Series / Density 1, Type 1, Bearing / Profile 5.")) &&
               !t.contains(QStringLiteral("Features"));
    });
    EXPECT_TRUE(noted) << shown.join(u'|').toStdString();
    // The two gauges are told apart by their labels.
    EXPECT_EQ(sheet.m_grade.fieldCaption(1732), QStringLiteral("T/B/G Gage"));
    EXPECT_EQ(sheet.m_grade.fieldCaption(1745), QStringLiteral("IADC Gage"));
}

// A bit whose IADC box holds a whole code as stored ("517X", kept so after
// No to the question) is no typing: Next, Prev and Cancel ask nothing and
// change nothing. After a save, the Shortcut Options' Move to Next Record
// shows the next bit with the navigation of its place, and neither choice is
// followed by a second "Record saved successfully.".
TEST_F(DrillingDialogs, ABitAsStoredAsksNothingAndTheShortcutsReachTheNextBit) {
    for (const char* row :
         {"('W1', '1', 0, 1000, '517X', 3)", "('W1', '2', 1000, 2000, NULL, NULL)",
          "('W1', '3', 2000, 3000, NULL, NULL)"})
        exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, "
                            "IADC_CHAR, IADC_TYPE) "
                            "VALUES %1")
                 .arg(QLatin1String(row)));
    const auto bits = [this] {
        return rows(
            QStringLiteral("SELECT BIT_NO, MAKE, IADC_CHAR, IADC_SERIES, IADC_TYPE, IADC_NUM FROM "
                           "KV_BIT_RECORD ORDER BY BIT_NO"));
    };
    const auto before = bits();
    using P = CDBPropPageBitRecords;
    {
        CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
        sheet.create();
        CDBPropPageBitRecords& p = sheet.m_records;
        ASSERT_EQ(p.itemText(P::IdIadcChar), QStringLiteral("517X"));
        rui->boxes.clear();
        p.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        EXPECT_EQ(p.itemText(P::IdBitNo), QStringLiteral("2"));
        p.clickButton(CRecordProtocol::ID_RECORD_PREV);
        EXPECT_EQ(p.itemText(P::IdBitNo), QStringLiteral("1"));
        sheet.pressButton(kv::IdCancel);
        EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
        EXPECT_EQ(bits(), before);
    }

    int shortcut = 2; // Move to Next Record
    kv::setModalDriver(
        [&shortcut](QDialog& d) { static_cast<kv::Dialog&>(d).endDialog(shortcut); });
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    ASSERT_EQ(p.itemText(P::IdBitNo), QStringLiteral("1"));
    p.setItemText(P::IdMake, QStringLiteral("Acme"));
    rui->boxes.clear();
    p.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT MAKE FROM KV_BIT_RECORD WHERE BIT_NO = '1'")).front().front(),
        QStringLiteral("Acme"));
    EXPECT_EQ(p.itemText(P::IdBitNo), QStringLiteral("2"));
    for (const int id : {CRecordProtocol::ID_RECORD_FIRST, CRecordProtocol::ID_RECORD_PREV,
                         CRecordProtocol::ID_RECORD_NEXT, CRecordProtocol::ID_RECORD_LAST})
        EXPECT_TRUE(p.isItemEnabled(id)) << id;
    // Start New Record: a new bit is begun, and nothing more is said.
    shortcut = 1;
    p.setItemText(P::IdMake, QStringLiteral("Varel"));
    p.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_EQ(p.itemText(P::IdBitNo), QString());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT MAKE FROM KV_BIT_RECORD WHERE BIT_NO = '2'")).front().front(),
        QStringLiteral("Varel"));
}

TEST(BitCodes, IadcCodesAndGaugeGrades) {
    for (const char* text : {"1-1", "12", "G1-1-7X", "1-1-7-8", "abc", ""})
        EXPECT_FALSE(ParseIadcCode(QLatin1String(text))) << text;
    const std::optional<IadcCode> pdc = ParseIadcCode(QStringLiteral(" m-3-2-3 "));
    ASSERT_TRUE(pdc);
    EXPECT_EQ(pdc->letters + pdc->series + pdc->type + pdc->bearing, QStringLiteral("M323"));
    const std::pair<const char*, std::optional<int>> gauges[] = {
        {"I", 0}, {"i", 0}, {"IG", 0}, {"1/16", 1}, {"1/8", 2}, {"3/16\"", 3}, {"1/4 in", 4},
        {"1 1/16", 17}, {"2", std::nullopt}, {"1/3", std::nullopt}, {"1/0", std::nullopt}, {"X", std::nullopt}};
    for (const auto& [text, sixteenths] : gauges)
        EXPECT_EQ(ParseGaugeGrade(QLatin1String(text)), sixteenths) << text;
}

// Typing on a page, then the sheet's Cancel (or Exit): Cancel at "Save it
// before exit?" keeps the sheet on the page with the typing, asked once; Yes
// stores it and closes; the other pages ask nothing more.
TEST_F(DrillingDialogs, CancelAtTheSaveQuestionKeepsTheSheetAndItsTyping) {
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '1', 25, 900)"));
    struct Case {
        bool modeless; // the log's sheet, with Exit
        int page;
        int id;
        const char* value;
        const char* column;
    } cases[] = {{false, 2, CDBPropPagePumps::IdModel1, "PZ-9", "PUMP1_MODEL"},
                 {true, 3, CDBPropPageBitGrade::IdRemarks, "worn", "BIT_COND_REMARK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
        if (c.modeless)
            sheet.CreateModeless();
        else
            sheet.create();
        kv::Dialog* pages[] = {&sheet.m_records, &sheet.m_drill, &sheet.m_pumps, &sheet.m_grade};
        for (int i = 1; i <= c.page; ++i) // every page visited, as a user leafs through
            ASSERT_TRUE(sheet.setActivePage(i));
        pages[c.page]->setItemText(c.id, QLatin1String(c.value));
        auto close = [&] { ASSERT_TRUE(sheet.pressButton(c.modeless ? int(CDBPropertySheet::IdExit) : kv::IdCancel)); };
        rui->boxes.clear();
        rui->answers = {kv::IdCancel};
        close();
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_EQ(rui->boxes[0].text, QStringLiteral("Changes made to current record. Save it before exit?"));
        EXPECT_FALSE(sheet.isEnded());
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.activeIndex(), c.page);
        EXPECT_EQ(pages[c.page]->itemText(c.id), QLatin1String(c.value));
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM KV_BIT_RECORD").arg(QLatin1String(c.column))).value(0), QString());
        rui->boxes.clear();
        rui->answers = {kv::IdYes};
        close();
        QStringList shown;
        for (const auto& b : rui->boxes)
            shown << b.text;
        EXPECT_EQ(shown.count(QStringLiteral("Changes made to current record. Save it before exit?")), 1)
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM KV_BIT_RECORD").arg(QLatin1String(c.column))).value(0),
                  QLatin1String(c.value));
    }
}

// Reports > Bit Record..., New: the new bit's pages show that bit, not the
// bit before it; leaving a page nobody typed on asks nothing; a stored
// Formations Drilled text shows from its first line when the bit is shown again.
// Page 1 in rows: each number of nozzles beside the nozzle size it counts,
// the total flow area under the sizes.
TEST_F(DrillingDialogs, EachNumberOfNozzlesSitsBesideTheSizeItCounts) {
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("F"));
    sheet.create();
    sheet.show();
    CDBPropPageBitRecords& p = sheet.m_records;
    const auto at = [&](int id) { return p.item(id)->mapTo(&p, QPoint(0, 0)); };
    for (int i = 0; i < 4; ++i) {
        const QPoint count = at(CDBPropPageBitRecords::IdNozzleCount1 + i), size = at(CDBPropPageBitRecords::IdNozzleSize1 + i);
        EXPECT_EQ(count.y(), size.y()) << "nozzles " << i + 1;
        EXPECT_LT(count.x(), size.x()) << "nozzles " << i + 1;
    }
    EXPECT_GT(at(CDBPropPageBitRecords::IdTfa).y(), at(CDBPropPageBitRecords::IdNozzleSize1 + 3).y());
    EXPECT_EQ(at(CDBPropPageBitRecords::IdTfa).x(), at(CDBPropPageBitRecords::IdNozzleSize1).x());
}

TEST_F(DrillingDialogs, ANewBitShowsItsOwnPagesAndAsksOnlyAboutTyping) {
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, PUMP1_MODEL, PUMP1_SPM, "
                        "BIT_COND_REMARK) VALUES ('W1', '1', 0, 1000, 'PZ-9', 100, 'bit 1 worn')"));
    const QString formations = QStringLiteral("Pierre Shale, Niobrara\nGreenhorn, Dakota");
    {
        CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("F"));
        sheet.create();
        CDBPropPageBitRecords& p = sheet.m_records;
        p.clickButton(CRecordProtocol::ID_RECORD_ADD);
        p.setItemText(CDBPropPageBitRecords::IdBitNo, QStringLiteral("2"));
        p.setItemText(CDBPropPageBitRecords::IdDepthIn, QStringLiteral("1000"));
        p.setItemText(CDBPropPageBitRecords::IdDepthOut, QStringLiteral("2000"));
        p.clickButton(CRecordProtocol::ID_FILE_SAVE); // Shortcut Options: Cancel
        ASSERT_EQ(column(QStringLiteral("SELECT BIT_NO FROM KV_BIT_RECORD ORDER BY BIT_NO")),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        rui->boxes.clear();
        ASSERT_TRUE(sheet.setActivePage(1));
        sheet.m_drill.setItemText(1694, QStringLiteral("8000"));
        sheet.m_drill.setItemText(CDBPropPageDrillPipe::IdFormations, formations);
        sheet.m_drill.clickButton(CRecordProtocol::ID_FILE_SAVE);
        rui->boxes.clear();
        ASSERT_TRUE(sheet.setActivePage(2));
        EXPECT_EQ(sheet.m_pumps.itemText(CDBPropPagePumps::IdModel1), QString()) << "bit 2 has no pumps";
        EXPECT_EQ(sheet.m_pumps.itemText(1718), QString());
        ASSERT_TRUE(sheet.setActivePage(3));
        EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
        EXPECT_EQ(sheet.m_grade.itemText(CDBPropPageBitGrade::IdRemarks), QString());
        ASSERT_TRUE(sheet.setActivePage(0));
        EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT PUMP1_MODEL FROM KV_BIT_RECORD WHERE BIT_NO = '2'")), QStringList{QString()});
    EXPECT_EQ(column(QStringLiteral("SELECT FORMATION_DRILLED FROM KV_BIT_RECORD WHERE BIT_NO = '2'")),
              QStringList{formations});
    // Shown again: the box holds two lines, its first in view.
    CBitRecordSheet again(&tdb.db(), QStringLiteral("W1"), QStringLiteral("F"));
    again.create();
    again.show();
    again.m_records.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    ASSERT_EQ(again.m_records.m_pSet->m_BIT_NO, QStringLiteral("2"));
    ASSERT_TRUE(again.setActivePage(1));
    auto* box = qobject_cast<QPlainTextEdit*>(again.m_drill.item(CDBPropPageDrillPipe::IdFormations));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), formations);
    const QRectF first = box->document()->documentLayout()->blockBoundingRect(box->document()->firstBlock());
    EXPECT_GE(box->viewport()->height(), 2 * box->fontMetrics().lineSpacing());
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
    EXPECT_GT(first.height(), 0);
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

// The list buttons: the pick list holds the dialog's well only, in its
// order; the chosen row is shown; in query mode the button does nothing.
class PickLists : public DrillingDialogs {
protected:
    void SetUp() override {
        DrillingDialogs::SetUp();
        kv::setModalDriver([this](QDialog& d) {
            auto* list = dynamic_cast<CLookupTable*>(&d);
            if (!list) {
                static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
                return;
            }
            ++opened;
            caption = list->windowTitle();
            QStringList items;
            if (auto* shown = list->findChild<QListWidget*>())
                for (int i = 0; i < shown->count(); ++i)
                    items << shown->item(i)->text();
            listed = items;
            if (pick < 0) {
                list->endDialog(kv::IdCancel);
                return;
            }
            list->SelectItem(pick);
            list->clickButton(kv::IdOk);
        });
    }
    int pick = 1;
    int opened = 0;
    QString caption;
    QStringList listed;
};

TEST_F(PickLists, CasingScheduleAndPlugShowTheChosenRow) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH) VALUES "
                        "('W1', 1, 'Surface', 300), ('W1', 2, 'Production', 2000), ('W1', 3, 'Tubing', 1500), "
                        "('W2', 4, 'Liner', 100)"));
    exec(QStringLiteral("INSERT INTO KV_WELL_ABANDONMENT_PLUG (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W1', 'A', 500, 520), ('W1', 'B''X', 100, 120), ('W2', 'C', 50, 60)"));
    const QVariant day(QDateTime::fromString(QStringLiteral("2026-03-01T00:00:00"), Qt::ISODate));
    for (double top : {1000.0, 1100.0, 1200.0})
        exec(QStringLiteral("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE, DISPLAY_FORMAT) "
                            "VALUES ('W1', ?, ?, 'MMM DD')"),
             {top, day});
    {
        CCasingDlg dlg(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
        dlg.show();
        dlg.clickButton(CCasingDlg::IdStringList);
        EXPECT_EQ(caption, QStringLiteral("Casing String List"));
        // The first page of the list: the well's strings by ID, none of another well.
        EXPECT_EQ(listed.mid(0, 2), (QStringList{QStringLiteral("1 (Surface, 300)"), QStringLiteral("2 (Production, 2000)")}));
        EXPECT_FALSE(listed.join(u'|').contains(QStringLiteral("Liner")));
        EXPECT_EQ(dlg.itemText(CCasingDlg::IdId).toDouble(), 2);
        EXPECT_EQ(dlg.itemText(CCasingDlg::IdType), QStringLiteral("Production"));
        EXPECT_FALSE(dlg.m_bQueryMode);
        // Cancelled: the dialog stays where it was.
        pick = -1;
        dlg.clickButton(CCasingDlg::IdStringList);
        EXPECT_EQ(dlg.itemText(CCasingDlg::IdId).toDouble(), 2);
        // In query mode the button is ignored.
        dlg.clickButton(CRecordProtocol::ID_RECORD_QUERY);
        ASSERT_TRUE(dlg.m_bQueryMode);
        const int before = opened;
        dlg.clickButton(CCasingDlg::IdStringList);
        EXPECT_EQ(opened, before);
        pick = 1;
    }
    {
        CAbandonmentPlugDlg dlg(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
        dlg.show();
        EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdId), QStringLiteral("B'X")); // sorted by depth
        pick = 0; // the list is sorted by ID: "A" first
        dlg.clickButton(CAbandonmentPlugDlg::IdPlugList);
        EXPECT_EQ(caption, QStringLiteral("Abandonment Plug List"));
        EXPECT_EQ(listed.size(), 2);
        EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdId), QStringLiteral("A"));
        EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdTop).toDouble(), 500.00);
        // A quote in the chosen key is kept as data.
        pick = 1;
        dlg.clickButton(CAbandonmentPlugDlg::IdPlugList);
        EXPECT_EQ(dlg.itemText(CAbandonmentPlugDlg::IdId), QStringLiteral("B'X"));
    }
    {
        CDrillingScheduleDlg dlg(&tdb.db(), QStringLiteral("W1"));
        dlg.show();
        pick = 1;
        dlg.clickButton(CDrillingScheduleDlg::IdDepthList);
        EXPECT_EQ(caption, QStringLiteral("Drilling Schedule List"));
        EXPECT_EQ(dlg.itemText(CDrillingScheduleDlg::IdDepth).toDouble(), 1100.00);
    }
    {
        // Opened to start a new row: the pick list shows, the new row stays.
        CDrillingScheduleDlg dlg(&tdb.db(), QStringLiteral("W1"));
        dlg.m_nOpenMode = 3;
        dlg.show();
        ASSERT_EQ(dlg.m_nMode, 3);
        const int before = opened;
        const QString shown = dlg.itemText(CDrillingScheduleDlg::IdDepth);
        dlg.clickButton(CDrillingScheduleDlg::IdDepthList);
        EXPECT_EQ(opened, before + 1);
        EXPECT_EQ(dlg.itemText(CDrillingScheduleDlg::IdDepth), shown);
        EXPECT_FALSE(dlg.m_bQueryMode);
    }
}

TEST_F(PickLists, DipMeterAndBitSheetReopenOnTheChosenRow) {
    exec(QStringLiteral("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP) VALUES ('W1', 'g', 1000, 10), "
                        "('W1', 'g', 1010, 20), ('W1', 'g', 1020, 30), ('W1', 'h', 1005, 40), ('W2', 'g', 1001, 50)"));
    {
        CDipMeterDataDlg dlg(&tdb.db(), QStringLiteral("W1"), QStringLiteral("g"));
        dlg.show();
        EXPECT_EQ(dlg.itemText(CDipMeterDataDlg::IdDepth).toDouble(), 1020.00); // opens on the last
        pick = 1;
        dlg.clickButton(CDipMeterDataDlg::IdDepthList);
        EXPECT_EQ(caption, QStringLiteral("Dip Meter List [ g ]"));
        // The group's readings of the well only, from the top.
        EXPECT_TRUE(listed.value(0).startsWith(QStringLiteral("1000 "))) << listed.join(u'|').toStdString();
        EXPECT_TRUE(listed.value(1).startsWith(QStringLiteral("1010 "))) << listed.join(u'|').toStdString();
        EXPECT_EQ(dlg.itemText(CDipMeterDataDlg::IdDepth).toDouble(), 1010.00);
        EXPECT_EQ(dlg.itemText(CDipMeterDataDlg::IdDip).toDouble(), 20.00);
        // The readings below follow in order.
        dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        EXPECT_EQ(dlg.itemText(CDipMeterDataDlg::IdDepth).toDouble(), 1020.00);
    }
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN) VALUES ('W1', '9', 1000), "
                        "('W1', '10', 1250), ('W2', '7', 900)"));
    CBitRecordSheet sheet(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    sheet.create();
    CDBPropPageBitRecords& p = sheet.m_records;
    EXPECT_EQ(p.m_pSet->m_BIT_NO, QStringLiteral("9"));
    pick = 1;
    p.clickButton(CDBPropPageBitRecords::IdBitList);
    EXPECT_EQ(caption, QStringLiteral("Bit Record List"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("9 (1000 - )"), QStringLiteral("10 (1250 - )")}));
    EXPECT_EQ(p.m_pSet->m_BIT_NO, QStringLiteral("10"));
    EXPECT_EQ(p.itemText(CDBPropPageBitRecords::IdBitNo), QStringLiteral("10"));
    EXPECT_FALSE(p.m_bQueryMode);
}

} // namespace
