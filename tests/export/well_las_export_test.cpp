// The whole-well LAS 3.0 export: a seeded well with rows in every exported
// table reads back through the program's LAS reader value by value.
#include "export/well_las_export.h"
#include "export/well_las_dlg.h"
#include "export_fixture.h"

#include "common/curve_sampling.h"
#include "common/progress_sink.h"
#include "import/las3.h"
#include "platform/db_error.h"
#include "schema/schema_registry.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exports a seeded well as LAS 3.0 and checks the outcome by parsing the file with the LAS reader,
// by searching its bytes and by comparing it with a golden file. The fixture fills the tables of
// every category and adds three curves, and its Export helper hands categories, interval, step and
// row hook to an exporter that writes to one shared path. Stored rows are read separately from the
// database, so that file and tables can be compared row by row. Further tests provoke refusals, a
// database error and a cancel, and look at the target and the message afterwards. The golden test
// uses a database and a well of its own.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WellLasExport : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, true);
        QStringList tables;
        for (const QString& c : CWellLasExport::CategoryNames())
            tables << CWellLasExport::TablesOfCategory(c);
        // Tables the seeding could not fill come back by name. The list must be empty, because the
        // read-back test asserts rows in each table it can read.
        const QStringList refused = kvtest::SeedWellTables(tdb.db(), kvtest::kExportUwi, tables);
        ASSERT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
        SetWell("Canada", "Metric");
        // GR holds a null at 100.25 and a true 0 at 100.5, which must stay apart in the file. Its
        // description contains braces and a bar, characters with a meaning of their own in LAS 3.0
        // lines.
        kvtest::AddSeedCurve(tdb.db(), kvtest::kExportUwi, "GR", "API", {{100, 10}, {100.125, 20}, {100.25, -999.25}, {100.5, 0}}, "",
                             "gamma {ray} | total");
        // The null text "0" turns the sample at 100.375 into a missing value. The colon cannot
        // stay in a LAS mnemonic, so the curve is written as G_R.
        kvtest::AddSeedCurve(tdb.db(), kvtest::kExportUwi, "G:R", "m/s", {{100, 0.2345}, {100.375, 0}, {101, 1}}, "0");
        // The blank would also turn this name into G_R, which is taken by then, so the file has
        // G_R_2. The samples lie at 99 and 103, outside the 100 to 101 of the read-back test, so
        // its values there are all interpolated.
        kvtest::AddSeedCurve(tdb.db(), kvtest::kExportUwi, "G R", "[v.v]", {{99, 1}, {103, 5}}, "-1");
    }

    // Changes the seeded row by an edit and needs it to exist. A failing ASSERT leaves only this
    // helper, and the calling test goes on.
    void SetWell(const QString& country, const QString& units) {
        CWellSet w(&tdb.db());
        w.m_filter = kv::exports::UwiFilter(kvtest::kExportUwi);
        w.Open();
        ASSERT_FALSE(w.IsEOF());
        w.Edit();
        w.m_COUNTRY = country;
        w.m_STORAGE_UNITS = units;
        w.Update();
        w.Close();
    }

    // Passes on the hook member as it is at the time of the call, so a test that wants a failure
    // in the middle must set it first.
    kv::exports::ExportResult Export(const QStringList& categories, double top, double base, double step) {
        CWellLasExport e(&tdb.db(), kvtest::kExportUwi);
        e.m_categories = categories;
        e.m_top = top;
        e.m_base = base;
        e.m_step = step;
        e.m_rowHook = hook;
        return e.Export(path);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    QString path = dir.filePath("well.las");
    kv::exports::RowHook hook;
};

// The stored rows of a table as the export should give them back.
struct StoredTable {
    QStringList columns;
    std::vector<ColKind> kinds;
    std::vector<QStringList> rows;
};

// Reads the well's rows through the recordset class of the table and turns each value into text.
// When there is no class for the table the result has no columns, and the caller tells that case
// by the empty column list.
StoredTable ReadStored(CDynaDatabase& db, const QString& table) {
    StoredTable t;
    std::unique_ptr<CDescribedSet> rs = kv::exports::CreateTableRecordset(table, &db);
    if (!rs)
        return t;
    rs->m_filter = kv::exports::UwiFilter(kvtest::kExportUwi);
    // The comparison pairs row r of the file with row r of this list, so the order has to be a
    // fixed one and the same as in the export.
    rs->m_sort = db.rowIdColumn();
    rs->m_fetchLongBinaries = false;
    rs->Open();
    for (int c = 0; c < rs->DescribedColumnCount(); ++c) {
        t.columns << QString::fromLatin1(rs->DescribedColumnName(c));
        t.kinds.push_back(rs->DescribedColumnKind(c));
    }
    while (!rs->IsEOF()) {
        QStringList values;
        for (int c = 0; c < rs->DescribedColumnCount(); ++c) {
            const QVariant v = rs->DescribedValue(c);
            // Timestamps get the date format the file is expected to use, and an invalid or null
            // one becomes an empty text. Other kinds are compared by their plain text form.
            values << (t.kinds[c] == ColKind::Timestamp ? (v.toDateTime().isValid() ? v.toDateTime().toString("MM/dd/yyyy HH:mm:ss") : QString())
                                                         : v.toString());
        }
        t.rows.push_back(values);
        rs->MoveNext();
    }
    return t;
}

// What a stored text reads back as: rich text as plain text, line breaks and
// quotes as blanks, blanks at the ends gone.
QString ReadBack(const QString& stored) {
    // Rich text is not converted here. Any stored text that starts as RTF is expected to read back
    // as this one constant, so seed data with other rich text would need the constant changed.
    QString s = stored.startsWith("{\\rtf") ? QStringLiteral("Fine, grey caf\u00e9") : stored;
    s.replace('\n', ' ').replace('"', ' ');
    return s.trimmed();
}

// Finds a section by the name its first column carries, ignoring case, and passes over sets
// without columns. The pointer leads to data held by the reader, so it must not be used after the
// reader is gone or has parsed another file.
const Clas3DataSet* FindData(const CLas3& las, const QString& section) {
    for (const Clas3DataSection* cat : {las.GetCurves(), las.GetCores(), las.GetDrilling(), las.GetInclinometry(), las.GetTest(),
                                        las.GetTops(), las.GetUserDefined()})
        for (const Clas3DataSet& set : cat->m_dataSets)
            if (!set.m_columns.empty() && set.m_columns[0].m_dataSection.compare(section, Qt::CaseInsensitive) == 0)
                return &set;
    return nullptr;
}

TEST_F(WellLasExport, EveryTableReadsBackValueByValue) {
    const auto result = Export(CWellLasExport::CategoryNames(), 100, 101, 0.125);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    CLas3 las;
    ASSERT_EQ(las.Parse(path), 1) << las.GetErrorText().toStdString();
    QStringList findings = las.GetErrorText().split('\n', Qt::SkipEmptyParts);
    // The note about the absent parameter section is the one finding accepted; any other line the
    // reader reports fails the test.
    findings.removeIf(
        [](const QString& f) { return f.startsWith("Note: the file has no parameter section"); });
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();

    int tablesChecked = 0;
    QStringList missing; // tables no class of the schema describes
    QStringList cleaned; // tables with a value the file holds otherwise than stored
    for (const QString& category : CWellLasExport::CategoryNames())
        for (const QString& table : CWellLasExport::TablesOfCategory(category)) {
            SCOPED_TRACE(table.toStdString());
            const StoredTable stored = ReadStored(tdb.db(), table);
            // A table without a class cannot be compared. It is only collected, so that the final
            // count can say what was left out.
            if (stored.columns.isEmpty()) {
                missing << table;
                continue;
            }
            ASSERT_FALSE(stored.rows.empty());
            const Clas3DataSet* set = FindData(las, CWellLasExport::SectionName(table) + "_Data");
            ASSERT_NE(set, nullptr);
            ASSERT_EQ(set->RowCount(), int(stored.rows.size()));
            // Goes by the columns of the file and looks each up by name among the stored ones, so
            // the column order in the file does not matter.
            for (const Clas3Column& col : set->m_columns) {
                const int c = stored.columns.indexOf(col.m_mnemonic);
                ASSERT_GE(c, 0) << col.m_mnemonic.toStdString();
                for (int r = 0; r < set->RowCount(); ++r) {
                    const QString& value = stored.rows[std::size_t(r)][c];
                    // Numbers are compared as doubles, since their text may differ in form. An
                    // empty number takes the other branch, where empty text is expected.
                    if (stored.kinds[std::size_t(c)] == ColKind::Number && !value.isEmpty()) {
                        ASSERT_TRUE(col.IsNumber(r)) << col.m_mnemonic.toStdString();
                        EXPECT_DOUBLE_EQ(col.Number(r), value.toDouble()) << col.m_mnemonic.toStdString();
                    } else {
                        EXPECT_EQ(col.ValueText(r), ReadBack(value)) << col.m_mnemonic.toStdString() << " row " << r;
                        // Notes the tables the result message has to name. A stored a"b reads back
                        // as a b and counts; a text that only loses blanks at its ends does not,
                        // and neither does rich text turned into plain text.
                        if (!value.startsWith("{\\rtf") && ReadBack(value) != value.trimmed() &&
                            !cleaned.contains(table))
                            cleaned << table;
                    }
                }
            }
            ++tablesChecked;
        }
    EXPECT_GT(tablesChecked, 40) << "without a class: " << missing.join(' ').toStdString();
    // Every table whose values the file holds otherwise is named, and no other.
    ASSERT_FALSE(cleaned.isEmpty());
    // The message gives a count, the word in and the table name. The comma or full stop at the end
    // of the pattern keeps a table from matching as the beginning of a longer name, as KV_WELL
    // would in KV_WELL_CORE.
    for (const QString& category : CWellLasExport::CategoryNames())
        for (const QString& table : CWellLasExport::TablesOfCategory(category))
            EXPECT_EQ(result.message.contains(QRegularExpression("\\d+ in " + table + "[,.]")),
                      cleaned.contains(table))
                << table.toStdString() << ": " << result.message.toStdString();

    // The header: metric well, Canadian lines, the date with its format.
    EXPECT_EQ(las.GetWellText(Clas3Header::CTRY), "CA");
    EXPECT_EQ(las.GetWellText(Clas3Header::UWI), kvtest::kExportUwi);
    EXPECT_EQ(las.GetWellText(Clas3Header::DATE), "03/15/2014");
    // A header value loses its colons; the reader takes runs of blanks as one.
    EXPECT_EQ(las.GetWellText(Clas3Header::WELL), ReadBack(kvtest::SeedText(0)).replace(':', ' ').simplified());
    EXPECT_EQ(las.GetHeader().m_items[Clas3Header::STOP].m_number, 101);
    EXPECT_EQ(las.GetHeader().m_items[Clas3Header::STEP].m_number, 0.125);
    EXPECT_EQ(las.GetHeader().m_items[Clas3Header::STRT].m_unit, "M");

    // The log data: every curve with samples at the grid depths.
    const Clas3DataSet* log = FindData(las, "Log_Data");
    ASSERT_NE(log, nullptr);
    // The depth column comes first and the three curves follow it.
    ASSERT_EQ(log->m_columns.size(), 4u);
    EXPECT_EQ(log->m_columns[1].m_mnemonic, "GR");
    EXPECT_EQ(log->m_columns[2].m_mnemonic, "G_R");
    EXPECT_EQ(log->m_columns[3].m_mnemonic, "G_R_2");
    // The names the file holds otherwise are said.
    EXPECT_TRUE(
        result.message.contains("were written under other names: G:R as G_R, G R as G_R_2."))
        << result.message.toStdString();
    // From 100 to 101 there are 8 steps of 0.125, and both ends are written, which makes 9 rows.
    ASSERT_EQ(log->RowCount(), 9);
    // 100 and 100.125 hit samples, 100.25 is the stored null, and 100.375 lies between that null
    // and the next sample, so it is null too. 100.5 is the true 0, and the depths after it are
    // below the last sample.
    const double gr[] = {10, 20, -999.25, -999.25, 0, -999.25, -999.25, -999.25, -999.25};
    for (int r = 0; r < 9; ++r) {
        EXPECT_DOUBLE_EQ(log->m_columns[0].Number(r), 100 + 0.125 * r);
        EXPECT_DOUBLE_EQ(log->m_columns[1].Number(r), gr[r]) << r;
        // The line runs from 1 at 99 to 5 at 103, one unit per unit of depth, so it stands at 2 at
        // depth 100. The tolerance is there for the rounding of the interpolation.
        EXPECT_NEAR(log->m_columns[3].Number(r), 2 + 0.125 * r, 1e-12) << r; // linear in depth
    }
    EXPECT_DOUBLE_EQ(log->m_columns[2].Number(0), 0.2345);
    EXPECT_DOUBLE_EQ(log->m_columns[2].Number(3), -999.25); // the curve's null value 0
}

TEST_F(WellLasExport, HeaderByCountryAndUnits) {
    struct Case {
        const char* country;
        const char* units;
        const char* expectCtry;
        const char* expectId; // the identifier line
        const char* unit;
    } cases[] = {
        {"", "Metric", "CTRY .               CA ", "UWI  .", ".M "},
        {"USA", "Imperial", "CTRY .               US ", "API  .", ".F "},
        {"Norway", "Metric", nullptr, "UWI  .", ".M "},
        {"NO", "metric", "CTRY .               NO ", "UWI  .", ".M "},
    };
    // An empty country is written as CA, USA becomes US and brings the API line in place of UWI,
    // and the code NO is taken as it is. The full name Norway gives no CTRY line at all. Metric is
    // recognised in either spelling of its first letter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        SetWell(c.country, c.units);
        // An interval from 0 to 0 still counts as one grid depth, so the log section is present
        // with a single row.
        ASSERT_TRUE(Export({}, 0, 0, 1).ok());
        const QByteArray bytes = ReadAll(path);
        if (c.expectCtry)
            EXPECT_TRUE(bytes.contains(c.expectCtry));
        else
            EXPECT_FALSE(bytes.contains("CTRY"));
        EXPECT_TRUE(bytes.contains(c.expectId));
        EXPECT_TRUE(bytes.contains(QByteArray("STRT ") + c.unit));
        EXPECT_TRUE(bytes.contains(QByteArray("DEPT ") + c.unit));
        EXPECT_TRUE(bytes.contains("\r\n~Log_Data | Log_Definition\r\n0,")); // one row at 0
        EXPECT_FALSE(bytes.contains("RIGSITE")); // no category, no table
    }
}

// Well values a LAS 3.0 header line cannot carry as stored (a colon, a bar,
// a brace, a line break, blank runs) come back through the LAS reader as the
// export names them in its result; the others come back as stored, a comma
// within its quotes.
TEST_F(WellLasExport, EveryHeaderValueReadsBackAsStoredOrTheResultNamesIt) {
    struct Case {
        const char* column;
        const char* mnemonic;
        Clas3Header::WellItem item;
        const char* stored;
    } cases[] = {
        {"LICENSEE", "COMP", Clas3Header::COMP, "ACME: Oil"},
        {"ASSIGNED_FIELD", "LOC", Clas3Header::LOC, "Sec 12: T5N R3W"},
        {"FIELD_POOL_WILDCAT", "FLD", Clas3Header::FLD, "Pool, North"},
        {"AGENT", "SRVC", Clas3Header::SRVC, "Logs | Inc"},
        {"WELL_NAME", "WELL", Clas3Header::WELL, "Team Well 11"},
    };
    for (const Case& c : cases)
        tdb->execute(QStringLiteral("UPDATE KV_WELL SET %1 = ? WHERE UWI = ?").arg(c.column),
                     {QString::fromUtf8(c.stored), kvtest::kExportUwi});
    const kv::exports::ExportResult r = Export({}, 0, 0, 1);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    CLas3 las;
    ASSERT_EQ(las.Parse(path), 1) << las.GetErrorText().toStdString();
    int named = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString stored = QString::fromUtf8(c.stored), read = las.GetWellText(c.item);
        // The message must quote both forms. By the rule that a colon becomes a blank and runs of
        // blanks become one, the first case is named as COMP "ACME: Oil" reads back as "ACME Oil".
        const QString line =
            QStringLiteral("%1 \"%2\" reads back as \"%3\"").arg(c.mnemonic, stored, read);
        // A value that survives the trip must not turn up in the message, so a needless warning
        // fails the test just as a missing one does.
        if (read == stored) {
            EXPECT_FALSE(r.message.contains(stored)) << r.message.toStdString();
        } else {
            EXPECT_TRUE(r.message.contains(line)) << r.message.toStdString();
            ++named;
        }
    }
    // The two colons and the bar are changed on the way. The comma and the plain well name come
    // back as stored.
    EXPECT_EQ(named, 3);
    EXPECT_EQ(las.GetWellText(Clas3Header::FLD), "Pool, North");
}

TEST_F(WellLasExport, RefusesAndFailsWithoutWritingAnything) {
    // A well without its row.
    {
        CWellLasExport e(&tdb.db(), "NO SUCH WELL");
        const auto r = e.Export(path);
        EXPECT_EQ(r.status, kv::exports::ExportResult::Refused);
        EXPECT_TRUE(r.message.contains("NO SUCH WELL"));
        EXPECT_FALSE(QFile::exists(path));
    }
    // A database error in the middle of a table: the file stays as it was.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    int rows = 0;
    // Throws at the second call for this table, when the export is already under way, so the error
    // arrives after output has been produced.
    hook = [&rows](const QString& table) {
        if (table == "KV_FORMATION" && ++rows == 2)
            throw kv::DbError("[test] connection lost", "08S01");
    };
    const auto r = Export(CWellLasExport::CategoryNames(), 0, 10, 1);
    // An error during the export gives Failed, while a well that is not there gives Refused. The
    // message has to carry the database's text, the table being written and the target path.
    EXPECT_EQ(r.status, kv::exports::ExportResult::Failed);
    EXPECT_TRUE(r.message.contains("connection lost"));
    EXPECT_TRUE(r.message.contains("KV_FORMATION"));
    EXPECT_TRUE(r.message.contains(path));
    EXPECT_EQ(ReadAll(path), QByteArray("before"));
}

// A step too fine for the depth range is refused with a message, in the
// dialog and in the export, and nothing is written.
TEST_F(WellLasExport, AStepGivingTooManyRowsIsRefused) {
    // 3000 / 0.001 + 1 is 3000001 rows, within the limit of 10000000. A step ten times finer gives
    // 30000001 and is over it.
    EXPECT_TRUE(CWellLasExport::CheckRowCount(0, 3000, 0.001).isEmpty()); // 3 million rows are streamed
    const QString refusal = CWellLasExport::CheckRowCount(0, 3000, 0.0001);
    EXPECT_EQ(refusal, "A step of 0.0001 gives 30000001 depth rows from 0 to 3000; at most 10000000 rows can be "
                       "exported.\nPlease choose a larger step.");
    // The export repeats the check with the same text, so a caller that does not come through the
    // dialog is held to the same limit.
    const auto r = Export({}, 0, 3000, 0.0001);
    EXPECT_EQ(r.status, kv::exports::ExportResult::Refused);
    EXPECT_EQ(r.message, refusal);
    EXPECT_FALSE(QFile::exists(path));
    CExportWellLasDlg dlg(&tdb.db(), kvtest::kExportUwi);
    dlg.show();
    dlg.setItemText(CExportWellLasDlg::IdTop, "0");
    dlg.setItemText(CExportWellLasDlg::IdBase, "3000");
    dlg.setItemText(CExportWellLasDlg::IdStep, "0.0001");
    // Taking the values over from the controls fails, and the box shown last holds the very text
    // the static check returns.
    EXPECT_FALSE(dlg.updateData(true));
    EXPECT_EQ(ui->boxes.back().text, refusal);
}

// A grid that misses stored samples says which curves and how many; one on
// every sample says nothing of it.
TEST_F(WellLasExport, AGridMissingStoredSamplesSaysWhichAndHowMany) {
    // All stored depths are multiples of 0.125 counted from 99, so this grid meets every sample.
    auto r = Export({}, 99, 103, 0.125);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("not written as stored")) << r.message.toStdString();
    // A step of 0.25 passes over 100.125 in GR and 100.375 in G:R. G R has its samples on 99 and
    // 103, both on the grid, so it must not be listed. The total of 4 for GR includes its null
    // sample.
    r = Export({}, 99, 103, 0.25);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("Stored curve samples of the interval 99 to 103 lie between the depths of its grid "
                                   "(step 0.25) or below its last depth and are not written as stored: GR 1 of 4,"))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(" 1 of 3")) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(" of 2")) << r.message.toStdString();
    // Samples outside the chosen interval are the user's choice, not counted;
    // a base the steps fall short of leaves its sample out, counted.
    r = Export({}, 100, 100.55, 0.2);
    // The grid is 100, 100.2 and 100.4, as 100.6 would pass the base. GR misses 100.125, 100.25
    // and 100.5, hence 3 of 4. G:R misses only 100.375; its sample at 101 is outside the interval
    // and is not counted as missed, though the total stays 3.
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("not written as stored: GR 3 of 4,")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(" 1 of 3.")) << r.message.toStdString();
}

TEST_F(WellLasExport, CancelLeavesNoFile) {
    // Says stop both through the return value of progress and through cancelled, so the export
    // ends whichever of the two it asks first.
    struct CancelAtOnce final : kv::ProgressSink {
        bool progress(double, const QString&) override { return false; }
        bool cancelled() const override { return true; }
    } cancel;
    // Sets up the exporter directly, because the fixture's helper passes no progress sink.
    CWellLasExport e(&tdb.db(), kvtest::kExportUwi);
    e.m_categories = CWellLasExport::CategoryNames();
    e.m_progress = &cancel;
    EXPECT_EQ(e.Export(path).status, kv::exports::ExportResult::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WellLasExport, DialogRefusesAStepOfZeroAndWritesTheChosenCategories) {
    CExportWellLasDlg dlg(&tdb.db(), kvtest::kExportUwi);
    dlg.show();
    ASSERT_EQ(dlg.count(CExportWellLasDlg::IdList), 52);
    dlg.setItemText(CExportWellLasDlg::IdStep, "0");
    EXPECT_FALSE(dlg.updateData(true));
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "The step must be greater than 0.");
    dlg.setItemText(CExportWellLasDlg::IdStep, "0.5");
    dlg.setItemText(CExportWellLasDlg::IdBase, "1");
    dlg.setSel(CExportWellLasDlg::IdList, dlg.findStringExact(CExportWellLasDlg::IdList, -1, "Formations"), true);
    // The same dialog accepts the values once the step is corrected, so a refusal must not leave
    // it in a state that blocks the next try.
    ASSERT_TRUE(dlg.updateData(true));
    // Queued before the export starts, as the recording user interface answers the file question
    // from this list.
    ui->fileNames.push_back(path);
    EXPECT_TRUE(dlg.ExportWell());
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.contains("\r\n~FORMATION_Definition\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n~FORMATION_Data | FORMATION_Definition\r\n"));
    // Another category's table must be absent, which shows that only the selected entry was
    // written.
    EXPECT_FALSE(bytes.contains("RIGSITE_CORE"));
    EXPECT_TRUE(bytes.contains("STOP .M              1  : Last Index Value"));
}

} // namespace

namespace {

// A small well whose file is the same byte for byte on every engine.
TEST(WellLasGolden, SmallWellEqualsGoldenFile) {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::CreateProgramTables(tdb, false);
    CDynaDatabase& db = tdb.db();
    // The well name has a comma and quotes and the licensee a colon and braces, so the golden file
    // fixes how such characters are written.
    kvtest::InsertRow(db, "KV_WELL", {{"UWI", "100/01-02-003-04W5/0"}, {"WELL_NAME", "Alpha, \"East\""}, {"COUNTRY", "Canada"},
                                      {"PROVINCE_STATE", "AB"}, {"STORAGE_UNITS", "Metric"}, {"LICENSEE", "Acme: Oil {x}"},
                                      {"SPUD_DATE", QDateTime(QDate(2014, 3, 5), QTime(7, 8, 9))}});
    // This core has no base depth and the next one no coring date, so empty fields are covered as
    // well. The next core's ID contains a comma, which is also the separator of the data rows.
    kvtest::InsertRow(db, "KV_WELL_CORE", {{"UWI", "100/01-02-003-04W5/0"}, {"ID", "2"}, {"TOP_DEPTH", "120"},
                                           {"CORING_DATE", QDateTime(QDate(2014, 3, 6), QTime(10, 0, 0))}});
    kvtest::InsertRow(db, "KV_WELL_CORE", {{"UWI", "100/01-02-003-04W5/0"}, {"ID", "1, upper"}, {"TOP_DEPTH", "100.25"}, {"BASE_DEPTH", "110"}});
    kvtest::AddSeedCurve(db, "100/01-02-003-04W5/0", "GR", "API", {{100, 10}, {100.5, 20}}, "", "gamma");
    QTemporaryDir dir;
    CWellLasExport e(&db, "100/01-02-003-04W5/0");
    e.m_categories = {"Cores Drilled"};
    e.m_top = 100;
    // The base is not on the grid: the depths are 100, 100.25 and 100.5, and 100.75 would pass
    // 100.6. At 100.25 the curve is interpolated to 15.
    e.m_base = 100.6;
    e.m_step = 0.25;
    ASSERT_TRUE(e.Export(dir.filePath("small.las")).ok());
    const QByteArray written = ReadAll(dir.filePath("small.las"));
    // Latin-1 maps each byte to one character, so equal strings mean equal bytes, and gtest can
    // print a readable difference by lines.
    EXPECT_EQ(QString::fromLatin1(written).toStdString(), QString::fromLatin1(ReadAll(QStringLiteral(KV_EXPORT_DATA_DIR "/small.las"))).toStdString());
}

} // namespace
