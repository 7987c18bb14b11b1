// The Print to TIFF dialog's values: first use, settings read back, the
// header template per title type and the texts of the chosen cores.
#include "platform/profile.h"
#include "common/units.h"
#include "print/log_print_dlg.h"
#include "print/tiff_print_dlg.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TiffDlg : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kvtest::ScopedUi ui;
    void SetUp() override { kv::setProfilePath(dir.filePath("KORVELAN32.INI")); }
    void TearDown() override { kv::setProfilePath(QString()); }
};

TEST_F(TiffDlg, FirstUseStartsFromTheLogThenRoundTrips) {
    // Nothing stored: the printer's paper, the log's scale, the described
    // interval (else the well's, else the window), no margin, the header.
    struct Case {
        double lithTop, lithBase, wellTop, wellBase, from, to;
    };
    for (const Case& c : {Case{110, 125.004, 0, 300, 110, 125}, Case{0, 0, 50, 300, 50, 300},
                          Case{0, 0, 0, 0, 100, 130}}) {
        CPrintToBMPDlg f;
        f.PaperFromPrinter(kv::PrinterSelection{});
        f.m_nDocScale = 500;
        f.m_dViewTop = 100, f.m_dViewBottom = 130;
        f.m_dLithTop = c.lithTop, f.m_dLithBase = c.lithBase, f.m_dWellTop = c.wellTop, f.m_dWellBase = c.wellBase;
        f.LoadSettings();
        EXPECT_DOUBLE_EQ(f.m_dFrom, c.from);
        EXPECT_DOUBLE_EQ(f.m_dTo, c.to);
        EXPECT_EQ(f.m_strPaperText, QStringLiteral("A4 portrait")); // the selection's paper
        EXPECT_EQ(f.m_nPaper, CPrintToBMPDlg::Papers().indexOf(QStringLiteral("A4 portrait")));
        EXPECT_EQ(f.m_strScale, QStringLiteral("500 "));
        EXPECT_EQ(f.m_strCoreScale, QStringLiteral("120 "));
        EXPECT_DOUBLE_EQ(f.m_dMargin, 0);
        EXPECT_EQ(f.m_bHeader, 1);
        EXPECT_EQ(f.m_nDpi, 300);
    }
    // A feet log with inch scales starts at its own scale in inches per 100 ft.
    for (const auto& [scale, inches] : {std::pair{1200, "1 "}, std::pair{240, "5 "}, std::pair{480, "2.5 "}}) {
        CPrintToBMPDlg f;
        f.m_strDbUnits = QStringLiteral("I");
        f.m_nDocScale = scale;
        f.LoadSettings();
        EXPECT_EQ(f.m_strScale, QLatin1String(inches));
        EXPECT_EQ(f.ScaleRatio(f.m_strScale), scale);
    }
    // A landscape printer paper outside the six starts on that paper.
    {
        kv::PrinterSelection a4;
        a4.orientation = 2;
        CPrintToBMPDlg f;
        f.PaperFromPrinter(a4);
        f.LoadSettings();
        ASSERT_TRUE(f.OnOK(nullptr));
        EXPECT_EQ(f.m_strPaperText, QStringLiteral("A4 landscape"));
        kv::setProfilePath(dir.filePath("second.ini"));
    }
    CPrintToBMPDlg d;
    d.LoadSettings();
    EXPECT_EQ(d.m_bTitlePage, -1);
    EXPECT_DOUBLE_EQ(d.m_dMargin, 0);
    QString why;
    EXPECT_TRUE(d.OnOK(nullptr, &why)) << why.toStdString();
    d.m_dMargin = 0.5;
    d.m_nPaper = 5;
    d.m_bTitlePage = 1;
    d.m_nTitleType = 0;
    d.m_bLogo = 1;
    d.m_strScale = QStringLiteral("240 ");
    d.m_views[3] = 1;
    ASSERT_TRUE(d.OnOK(nullptr));
    EXPECT_EQ(d.m_strPaperText, QStringLiteral("tabloid landscape"));
    EXPECT_EQ(d.m_strHeaderTemplate, QStringLiteral("headltabl.tpt"));
    CPrintToBMPDlg e;
    e.LoadSettings();
    EXPECT_EQ(e.m_nPaper, 5);
    EXPECT_EQ(e.m_bLogo, 1);
    EXPECT_EQ(e.m_bLegend, 0); // unchecked once stored
    EXPECT_EQ(e.m_views[3], 1);
    EXPECT_EQ(e.m_strScale, QStringLiteral("240 "));
    EXPECT_DOUBLE_EQ(e.m_dMargin, 0.5);
}

// Print Log and Print to TIFF one after the other, of a metric and a feet
// log, with ratio scales on and off: each shows the scales chosen last in
// the style in force and prints the log and its core pages at them.
TEST_F(TiffDlg, ScalesKeepTheirRatioAcrossLogsAndStyles) {
    const QString section = QStringLiteral("Quillane Print Settings");
    {
        // Nothing stored: the core pages start at 1:120 in every style.
        CExtLogPrintDlg p;
        p.m_strUnits = QStringLiteral("I");
        p.LoadSettings();
        EXPECT_EQ(p.m_strCoreScale, QStringLiteral("10 "));
        CLogPrintOptions o;
        ASSERT_TRUE(p.Build(o));
        EXPECT_EQ(o.m_nCoreScale, 120);
    }
    struct Step {
        const char* units;
        bool ratioStyle;
        int log, core; // the scales the user picks in this step
    };
    int log = 0, core = 120; // chosen last
    for (const Step& step : {Step{"M", true, 480, 96}, Step{"I", false, 240, 120}, Step{"I", true, 1200, 48},
                             Step{"I", false, 480, 240}, Step{"M", false, 240, 120}, Step{"I", true, 240, 96}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(step.units)).arg(step.ratioStyle).toStdString());
        const bool ratio = QLatin1String(step.units) == u"M" || step.ratioStyle;
        // Print Log: the log's own scale and the core scale chosen last.
        CExtLogPrintDlg p;
        p.m_strUnits = QString::fromLatin1(step.units);
        p.m_bMetricStyle = step.ratioStyle;
        p.m_nDocScale = 240;
        p.LoadSettings();
        EXPECT_EQ(p.ScaleRatio(p.m_strLogScale, p.m_bMetricStyle), 240);
        EXPECT_EQ(p.m_strCoreScale.trimmed(), ScaleTextFromRatio(core, ratio));
        p.m_strLogScale = p.ScaleText(step.log, p.m_bMetricStyle);
        CLogPrintOptions o;
        ASSERT_TRUE(p.Build(o));
        EXPECT_EQ(o.m_nLogScale, step.log);
        EXPECT_EQ(o.m_nCoreScale, core);
        p.m_strCoreScale = p.ScaleText(step.core, p.m_bMetricStyle);
        ASSERT_TRUE(p.Build(o));
        EXPECT_EQ(o.m_nCoreScale, step.core);
        p.SaveSettings();
        CPrintToBMPDlg::KeepPrintLogChoices(p);
        log = step.log, core = step.core;
        // Print to TIFF right after: what Print Log printed, in its style.
        CPrintToBMPDlg t;
        t.m_strDbUnits = p.m_strUnits;
        t.m_bMetricStyle = step.ratioStyle;
        t.LoadSettings();
        EXPECT_EQ(t.m_strScale, ScaleTextFromRatio(log, ratio) + u' ');
        EXPECT_EQ(t.ScaleRatio(t.m_strCoreScale), core);
        EXPECT_TRUE(CPrintToBMPDlg::CoreCaption("1", "0", "1", "1", "", p.m_strUnits, t.ScaleRatio(t.m_strCoreScale))
                        .title.startsWith(QStringLiteral("Expanded Core Log (1:%1)").arg(core)));
        // A TIFF of its own scales, read by the next step in its style.
        t.m_strScale = ScaleTextFromRatio(step.log * 2, ratio);
        t.m_strCoreScale = ScaleTextFromRatio(step.core, ratio);
        ASSERT_TRUE(t.OnOK(nullptr));
        CPrintToBMPDlg again;
        again.m_strDbUnits = QLatin1String(step.units) == u"M" ? QStringLiteral("I") : QStringLiteral("M");
        again.m_bMetricStyle = !step.ratioStyle;
        again.LoadSettings();
        EXPECT_EQ(again.ScaleRatio(again.m_strScale), step.log * 2);
        EXPECT_EQ(again.ScaleRatio(again.m_strCoreScale), step.core);
        // Stored as ratios only.
        for (const char* key : {"scale", "core scale"})
            EXPECT_EQ(kv::profile().readString(QStringLiteral("BMP Print Settings"), QLatin1String(key), "none"), "none");
        EXPECT_EQ(kv::profile().readString(section, QStringLiteral("Core Scale"), "none"), "none");
    }

    // A settings file written before: its texts read as they were read then,
    // in the style in force, and written anew as ratios.
    kv::setProfilePath(dir.filePath("earlier.ini"));
    kv::profile().writeString(section, QStringLiteral("Core Scale"), QStringLiteral("48"));
    kv::profile().writeString(QStringLiteral("BMP Print Settings"), QStringLiteral("scale"), QStringLiteral("2.5"));
    kv::profile().writeString(QStringLiteral("BMP Print Settings"), QStringLiteral("core scale"), QStringLiteral("10"));
    CExtLogPrintDlg p;
    p.m_strUnits = QStringLiteral("I");
    p.LoadSettings();
    EXPECT_EQ(p.m_strCoreScale, QStringLiteral("48 "));
    p.SaveSettings();
    EXPECT_EQ(kv::profile().readInt(section, QStringLiteral("Core Scale Ratio"), 0), 25);
    CPrintToBMPDlg t;
    t.m_strDbUnits = QStringLiteral("I");
    t.LoadSettings();
    EXPECT_EQ(t.ScaleRatio(t.m_strScale), 480);
    EXPECT_EQ(t.ScaleRatio(t.m_strCoreScale), 120);
    t.SaveSettings();
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("BMP Print Settings"), QStringLiteral("scale ratio"), 0), 480);
    EXPECT_EQ(kv::profile().readString(QStringLiteral("BMP Print Settings"), QStringLiteral("scale"), "none"), "none");

    // The interval is the well's it was chosen for: another well's log
    // starts from its own window.
    t.m_strUwi = QStringLiteral("METRIC-1");
    t.m_dFrom = 1800, t.m_dTo = 1830;
    t.SaveSettings();
    for (const char* uwi : {"METRIC-1", "FEET-1"}) {
        CPrintToBMPDlg other;
        other.m_strUwi = QLatin1String(uwi);
        other.m_dViewTop = 5000, other.m_dViewBottom = 5100;
        other.LoadSettings();
        EXPECT_DOUBLE_EQ(other.m_dFrom, QLatin1String(uwi) == u"FEET-1" ? 5000 : 1800) << uwi;
    }
}

TEST_F(TiffDlg, TitleTypesAndHorizontalLogs) {
    CPrintToBMPDlg d;
    d.m_dMargin = 0;
    d.m_nPaper = 0;
    d.m_nTitleType = 3;
    ASSERT_TRUE(d.OnOK(nullptr));
    EXPECT_EQ(d.m_strHeaderTemplate, QStringLiteral("bore hole"));
    EXPECT_EQ(d.m_nSpecialTitlePage, 1);
    d.m_nTitleType = -1;
    ASSERT_TRUE(d.OnOK(nullptr));
    EXPECT_EQ(d.m_strHeaderTemplate, QString());
    CPrintToBMPDlg h;
    h.m_bVertical = false;
    EXPECT_EQ(h.TitleTypes(), (QStringList{QStringLiteral("standard"), QStringLiteral("bore hole title")}));
    ui->fileNames.push_back(QStringLiteral("/data/header.hdr"));
    EXPECT_TRUE(h.ChooseCustomTitlePage());
    EXPECT_EQ(h.m_strCustomTitlePage, QStringLiteral("/data/header.hdr"));
}

TEST_F(TiffDlg, CoreTextsAndAZeroCut) {
    const auto c = CPrintToBMPDlg::CoreCaption(QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("1018"),
                                               QStringLiteral("17.1"), QStringLiteral("Mar 04, 01"), QStringLiteral("m"),
                                               120);
    EXPECT_EQ(c.caption, QStringLiteral("Core #1 Interval: 1000m to 1018m Cut: 18m Recovered: 17.1m (95%)"));
    EXPECT_EQ(c.top, QStringLiteral("1000.00"));
    EXPECT_EQ(c.title, QStringLiteral("Expanded Core Log (1:120) Mar 04, 01"));
    const auto zero = CPrintToBMPDlg::CoreCaption(QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("5"),
                                                  QStringLiteral("0"), {}, QStringLiteral("i"), 120);
    EXPECT_EQ(zero.caption, QStringLiteral("Core #2 Interval: 5ft to 5ft Cut: 0ft Recovered: 0ft (%)"));

    kvtest::TestDatabase tdb;
    CWellCoreSet cores(nullptr);
    tdb.createTable(cores);
    tdb->execute(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                                "VALUES ('W''1', 'C1', 1000, 1009, 9)"));
    tdb->execute(QStringLiteral("UPDATE KV_WELL_CORE SET CORING_DATE = '2025-03-12 00:00:00'"));
    CPrintToBMPDlg d;
    d.m_strUwi = QStringLiteral("W'1");
    d.m_dMargin = 0;
    d.m_coreIds = {QStringLiteral("C1"), QStringLiteral("C9")};
    d.m_selectedCores = {1, 0}; // C9 has no row: skipped
    d.m_strCoreScale = QStringLiteral("120 ");
    ASSERT_TRUE(d.OnOK(&tdb.db()));
    ASSERT_EQ(d.m_coreCaptions.size(), 1);
    EXPECT_TRUE(d.m_coreCaptions[0].endsWith(QStringLiteral("(100%)")));
    EXPECT_EQ(d.m_coreBases[0], QStringLiteral("1009.00"));
    // Depths and date as the printed log writes them.
    EXPECT_TRUE(d.m_coreCaptions[0].startsWith(QStringLiteral("Core #C1 Interval: 1000.00m to 1009.00m ")))
        << d.m_coreCaptions[0].toStdString();
    EXPECT_EQ(d.m_coreTitles[0], QStringLiteral("Expanded Core Log (1:120) Mar 12, 2025"));

    // A feet log with inch scales, as the print's owner passes its units: the
    // list's "10" is 10 in per 100 ft, 1:120, and the depths are in feet.
    d.m_strDbUnits = QStringLiteral("I");
    d.m_bMetricStyle = false;
    d.m_strCoreScale = QStringLiteral("10 ");
    ASSERT_TRUE(d.OnOK(&tdb.db()));
    ASSERT_EQ(d.m_coreTitles.size(), 1);
    EXPECT_EQ(d.m_coreTitles[0], QStringLiteral("Expanded Core Log (1:120) Mar 12, 2025"));
    EXPECT_TRUE(d.m_coreCaptions[0].startsWith(QStringLiteral("Core #C1 Interval: 1000.00ft to 1009.00ft ")))
        << d.m_coreCaptions[0].toStdString();
    EXPECT_EQ(d.ScaleRatio(QStringLiteral("5")), 240);
    d.m_bMetricStyle = true;
    EXPECT_EQ(d.ScaleRatio(QStringLiteral("240 ")), 240);
}

} // namespace
