// Curve names and units, and the well's header values, through the LAS 2.0
// curve export and back through this program's LAS reader: every name the LAS
// import stores comes back as it is; a name a curve line cannot hold goes out
// under one that reads back, and a header value that comes back otherwise
// is named, and the export says so.
#include "export/las_curve_export.h"
#include "export/las_export_dlg.h"
#include "export_fixture.h"

#include "common/progress_sink.h"
#include "import/las3.h"
#include "import/las_well_import.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* stored; // the curve's ID
    const char* unit;
    const char* written; // the curve line up to its value
    // What the Python LAS reader lasio takes from that line: worked out by
    // hand from its header-line rules (a name ends at the first period,
    // unless the line holds a double period after a non-blank before its
    // colon, when it ends at the last such double period; the unit runs to
    // the first blank), not run here.
    const char* lasioName;
    const char* lasioUnit;
};

// The names and units of the LAS reader's odd item lines as the import
// stores them, and names typed by hand that a curve line cannot hold.
const NameCase kCases[] = {
    {"STRT", "M", "STRT .M", "STRT", "M"},
    {"UWI", "", "UWI .", "UWI", ""},
    {"DATE", "", "DATE .", "DATE", ""},
    {"X", "", "X .", "X", ""},
    {"Q", "", "Q .", "Q", ""},
    {"NMR[1]", "ms", "NMR[1] .ms", "NMR[1]", "ms"},
    {"MATR", "", "MATR .", "MATR", ""},
    {"R", "", "R .", "R", ""},
    {"ILM", "OHMM", "ILM .OHMM", "ILM", "OHMM"},
    {"Cond.", "MS/M", "Cond..MS/M", "Cond.", "MS/M"},
    {"I. Res.", "OHM-M", "I. Res..OHM-M", "I. Res.", "OHM-M"},
    {"RUN", "", "RUN .", "RUN", ""},
    {"COMP", "", "COMP .", "COMP", ""},
    // Names the import gives curves itself (a later set's twin, a line
    // without a mnemonic or with one a backup cannot carry).
    {"GR_2", "API", "GR_2 .API", "GR_2", "API"},
    {"ETIM", "S", "ETIM .S", "ETIM", "S"},
    {"CURVE_1", "N/A", "CURVE_1 .N/A", "CURVE_1", "N/A"},
    {"CURVE_2", "OHMM", "CURVE_2 .OHMM", "CURVE_2", "OHMM"},
    // The file's depth curve is DEPT already.
    {"DEPT", ".1IN", "DEPT_2 ..1IN", "DEPT_2", ".1IN"},
    {"A.B", "API", "A_B .API", "A_B", "API"},
    {"Res:1", "OHMM", "Res_1 .OHMM", "Res_1", "OHMM"},
    {"GR", "API", "GR .API", "GR", "API"},
};

TEST(LasCurveNames, EveryStoredNameReadsBackAsItIsOrAsTheExportSays) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    const QString uwi = QStringLiteral("W1");
    kvtest::InsertRow(tdb.db(), "KV_WELL",
                      {{"UWI", uwi}, {"WELL_NAME", uwi}, {"STORAGE_UNITS", "M"}});
    QStringList ids;
    for (const NameCase& c : kCases) {
        kvtest::AddSeedCurve(tdb.db(), uwi, QString::fromUtf8(c.stored), QString::fromUtf8(c.unit),
                             {{1000, 1}, {1001, 2}}, "-999.25", "d");
        ids << QString::fromUtf8(c.stored);
    }
    CLasCurveExport e(&tdb.db(), uwi, uwi);
    QString error;
    ASSERT_TRUE(e.Load(&error)) << error.toStdString();
    CLasCurveExport::Options o;
    o.curves = ids;
    const QString path = dir.filePath("names.las");
    const CLasCurveExport::Result r = e.Export(path, o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    CLasWellImport back(&tdb.db());
    ASSERT_TRUE(back.Read(path)) << back.Error().toStdString();
    ASSERT_EQ(back.Curves().size(), std::size(kCases));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const NameCase& c = kCases[i];
        SCOPED_TRACE(c.stored);
        const QString written = QString::fromUtf8(c.written);
        EXPECT_TRUE(text.contains("\r\n" + written + "  ")) << text.toStdString();
        // Both readers take the same name from the line, and the stored unit.
        const QString expectedName = QString::fromUtf8(c.lasioName);
        EXPECT_EQ(back.Curves()[i].into, expectedName);
        EXPECT_EQ(back.Curves()[i].unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(QString::fromUtf8(c.lasioUnit), QString::fromUtf8(c.unit));
        if (expectedName == QString::fromUtf8(c.stored))
            EXPECT_FALSE(r.message.contains(QString::fromUtf8(c.stored) + " as "))
                << r.message.toStdString();
        else
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.stored) + " as " + expectedName))
                << r.message.toStdString();
    }
    // Without a rename the result says nothing of names.
    CLasCurveExport::Options plain;
    plain.curves = QStringList{"Cond.", "I. Res.", "GR"};
    const CLasCurveExport::Result p = e.Export(dir.filePath("plain.las"), plain);
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    EXPECT_FALSE(p.message.contains("another name")) << p.message.toStdString();
    CLasWellImport plainBack(&tdb.db());
    ASSERT_TRUE(plainBack.Read(dir.filePath("plain.las"))) << plainBack.Error().toStdString();
    QStringList read;
    for (const auto& c : plainBack.Curves())
        read << c.into + " in " + c.unit;
    EXPECT_EQ(read, (QStringList{"Cond. in MS/M", "I. Res. in OHM-M", "GR in API"}));
}

} // namespace

namespace {

// A well's header fields holding what a LAS 2.0 header line may or may not
// carry: each comes back through this program's LAS reader as stored, or the
// export names it as it reads back.
struct HeaderCase {
    const char* column; // of KV_WELL
    const char* stored;
    Clas3Header::WellItem item; // where the export writes it
    const char* readBack;       // what the reader takes
};
const HeaderCase kHeaderCases[] = {
    {"OPERATOR", "ACME: Oil", Clas3Header::COMP, "ACME"},
    {"ASSIGNED_FIELD", "North: Block 7", Clas3Header::FLD, "North"},
    {"SURFACE_LOCATION", "Sec 12: T5N R3W", Clas3Header::LOC, "Sec 12"},
    {"PROVINCE_STATE", "Alberta", Clas3Header::PROV, "Alberta"},
    {"WELL_NAME", "Shift 12:30:45 well", Clas3Header::WELL, "Shift 12:30:45 well"},
};

} // namespace

// The export reads every header line it wrote back through the LAS reader:
// a value that would come back cut is named in the result, as it reads back,
// and a value that comes back whole is not; what an import of the file
// stores in a well with empty fields is the stored value, or the one named.
TEST(LasWellHeader, EveryValueReadsBackAsStoredOrTheExportNamesIt) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    kvtest::RowValues well{{"UWI", "W1"}, {"STORAGE_UNITS", "M"}, {"AGENT", "Logs: Inc"}};
    for (const HeaderCase& c : kHeaderCases)
        well.push_back({c.column, QString::fromUtf8(c.stored)});
    kvtest::InsertRow(tdb.db(), "KV_WELL", well);
    kvtest::AddSeedCurve(tdb.db(), "W1", "GR", "API", {{1000, 1}, {1001, 2}}, "-999.25", "d");

    CLasCurveExport e(&tdb.db(), "W1", QString());
    QString error;
    ASSERT_TRUE(e.Load(&error)) << error.toStdString();
    CLasCurveExport::Options o;
    o.curves = QStringList{"GR"};
    const QString path = dir.filePath("header.las");
    const CLasCurveExport::Result r = e.Export(path, o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    CLasWellImport back(&tdb.db());
    ASSERT_TRUE(back.Read(path)) << back.Error().toStdString();
    QStringList named;
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        const QString read = back.Reader()->GetWellText(c.item);
        EXPECT_EQ(read, QString::fromUtf8(c.readBack));
        const QString line =
            QStringLiteral("%1 \"%2\" reads back as \"%3\"")
                .arg(QLatin1String(Clas3Header::WellItemName(c.item)), stored, read);
        if (read == stored) {
            EXPECT_FALSE(r.message.contains(stored)) << r.message.toStdString();
        } else {
            EXPECT_TRUE(r.headerNotReadBack.contains(line))
                << r.headerNotReadBack.join('\n').toStdString();
            EXPECT_TRUE(r.message.contains(line)) << r.message.toStdString();
            named << line;
        }
    }
    // The other header lines (version, wrap, depths, null, UWI) come back as written.
    EXPECT_EQ(r.headerNotReadBack, named);

    // Into the well with its fields emptied: the stored values, but those named.
    tdb->execute(
        "UPDATE KV_WELL SET OPERATOR = NULL, ASSIGNED_FIELD = NULL, SURFACE_LOCATION = NULL, "
        "PROVINCE_STATE = NULL WHERE UWI = 'W1'");
    CLasWellImport into(&tdb.db());
    ASSERT_TRUE(into.Read(path)) << into.Error().toStdString();
    CLasWellImport::Options io;
    io.curves = QStringList{"GR"};
    ui->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
    const CLasWellImport::Result imported = into.Import(io);
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.column);
        const QString got =
            tdb->selectTexts(
                   QStringLiteral("SELECT %1 FROM KV_WELL WHERE UWI = 'W1'").arg(c.column))
                .front()
                .value(0);
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_TRUE(got == stored ||
                    r.headerNotReadBack.contains(
                        QStringLiteral("%1 \"%2\" reads back as \"%3\"")
                            .arg(QLatin1String(Clas3Header::WellItemName(c.item)), stored, got)))
            << got.toStdString();
    }
}

// A stored value holding a line break keeps the file's lines: the item is
// written on one line, and the export names it.
TEST(LasWellHeader, ALineBreakInAValueStaysOnItsLineAndIsNamed) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    kvtest::InsertRow(tdb.db(), "KV_WELL",
                      {{"UWI", "W1"},
                       {"STORAGE_UNITS", "M"},
                       {"SURFACE_LOCATION", "Sec 12\r\nT5N R3W"},
                       {"OPERATOR", "~Acme"}});
    kvtest::AddSeedCurve(tdb.db(), "W1", "GR", "API", {{1000, 1}, {1001, 2}}, "-999.25", "d");
    CLasCurveExport e(&tdb.db(), "W1", QString());
    QString error;
    ASSERT_TRUE(e.Load(&error)) << error.toStdString();
    CLasCurveExport::Options o;
    o.curves = QStringList{"GR"};
    const QString path = dir.filePath("lines.las");
    const CLasCurveExport::Result r = e.Export(path, o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.headerNotReadBack,
              QStringList{"LOC \"Sec 12 / T5N R3W\" reads back as \"Sec 12 T5N R3W\""});
    CLasWellImport back(&tdb.db());
    ASSERT_TRUE(back.Read(path)) << back.Error().toStdString();
    EXPECT_EQ(back.Reader()->GetWellText(Clas3Header::COMP), "~Acme");
    EXPECT_EQ(back.Curves().size(), 1u);
}

namespace {

// The LAS Export window with its own proposals, as a user meets it: a curve
// converted from feet (its top 297.89118984 m) and a curve of another grid.
// Every step the result counts is a row, the first sample's included; the
// samples the proposed grid does not write as stored are counted by curve.
TEST(LasExportWindow, TheProposedGridWritesEveryStepItCountsAndSaysWhatItMisses) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    kvtest::InsertRow(tdb.db(), "KV_WELL", {{"UWI", "W1"}, {"STORAGE_UNITS", "Metric"}});
    std::vector<std::pair<double, double>> gr;
    for (int i = 0; i < 2; ++i)
        gr.emplace_back((977.3333 + 0.5 * i) * 0.3048, 30 + i);
    kvtest::AddSeedCurve(tdb.db(), "W1", "GR", "API", gr, "-999.25");

    CLasCurveExport e(&tdb.db(), "W1", QString());
    QString error;
    ASSERT_TRUE(e.Load(&error)) << error.toStdString();
    struct NoProgress final : kv::ProgressSink {
        bool progress(double, const QString&) override { return true; }
        bool cancelled() const override { return false; }
    };
    auto exportAll = [&](const QString& path) {
        CLasExportDlg dlg(e);
        dlg.m_makeProgress = [](const QString&) { return std::make_unique<NoProgress>(); };
        dlg.show();
        dlg.setItemText(CLasExportDlg::IdFile, path);
        dlg.clickButton(CLasExportDlg::IdExport);
        EXPECT_EQ(dlg.itemText(CLasExportDlg::IdTop), "297.89118984");
        return dlg.LastResult();
    };
    const QString path = dir.filePath("gr.las");
    CLasCurveExport::Result r = exportAll(path);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.startsWith("1 curve(s) of well W1, 2 depth steps from 297.89118984 to 298.04358984 (step "
                                     "0.1524)"))
        << r.message.toStdString();
    EXPECT_EQ(ui->boxes.back().text, r.message);
    CLas3 las;
    ASSERT_TRUE(las.Parse(path)) << las.GetErrorText().toStdString();
    const Clas3DataSet& data = las.GetCurves()->m_dataSets.at(0);
    ASSERT_EQ(data.m_columns.at(0).RowCount(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(data.m_columns[0].Number(k), gr[std::size_t(k)].first, 1e-9) << k;
        EXPECT_EQ(data.m_columns[1].Number(k), gr[std::size_t(k)].second) << k;
    }

    // Three rows 0.125 m apart and a grid of 0.1524 m: said, by curve.
    kvtest::AddSeedCurve(tdb.db(), "W1", "ILD", "OHMM", {{1669.75, 105.6}, {1669.875, 105.6}, {1670, 105.6}},
                         "-999.25");
    ASSERT_TRUE(e.Load(&error)) << error.toStdString();
    r = exportAll(dir.filePath("both.las"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.samplesOffGrid, 3);
    EXPECT_EQ(r.offGrid, QStringList{"ILD 3 of 3"});
    EXPECT_TRUE(r.message.contains("3 stored sample(s) of the interval lie between the depths of this grid or below "
                                   "its last depth and are not written as stored (ILD 3 of 3)"))
        << r.message.toStdString();
}

} // namespace
