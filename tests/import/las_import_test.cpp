// The LAS curve import run headless through its dialog, on the test database.
#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "import/las_fixtures.h"
#include "import/las_import_dlg.h"
#include "import/las_unwrap.h"
#include "schema/digital_curve_sets.h"
#include "schema/replaced_rows.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Samples = std::vector<std::pair<double, double>>;

// Counts reports and stops at a chosen one (0: never).
class CountingSink final : public kv::ProgressSink {
public:
    // The counter is borrowed and must outlive the sink. The dialog's progress factory hands each
    // sink over by unique_ptr, so the count is kept outside, where a test can still read it after
    // the sink is gone.
    CountingSink(int* calls, int stopAt) : calls_(calls), stopAt_(stopAt) {}
    // Returns true to go on and false to stop. With stopAt 2 the first report returns true, the
    // second returns false, and so does any later one.
    bool progress(double, const QString&) override {
        ++*calls_;
        // Once set, the flag stays set, so work that goes on reporting after a refusal is still
        // told to stop, even if the shared counter is set back to 0 meanwhile.
        stopped_ = stopped_ || (stopAt_ > 0 && *calls_ >= stopAt_);
        return !stopped_;
    }
    bool cancelled() const override { return stopped_; }

private:
    int* calls_;
    int stopAt_;
    bool stopped_ = false;
};

// Gives each test a database of its own with empty curve and scale tables and one metric well.
// Tests put in what the well already holds with AddCurve, drive the dialog with Import, and read
// the result back from the table with Stored rather than from the dialog.
class LasImport : public ::testing::Test {
protected:
    void SetUp() override {
        CDigitalCurveSet curves(&tdb.db());
        tdb.createTable(curves);
        CDigitalCurveScaleSet scales(&tdb.db());
        tdb.createTable(scales);
        CWellSet wells(&tdb.db());
        tdb.createTable(wells);
        wells.Open();
        wells.AddNew();
        // The apostrophe is deliberate: a filter or statement that names this well has to double
        // it ('W''1'), so a key pasted unescaped into SQL breaks these tests.
        wells.m_UWI = "W'1";
        // Metric makes m the unit depths are stored in, which is why files in FT, F or .1IN raise
        // the depth unit question below.
        wells.m_STORAGE_UNITS = "Metric";
        ASSERT_TRUE(wells.Update());
    }

    // Puts in the GR row the well holds before an import. The depth unit is left unset, which the
    // merge question later reports as "was none". The default remark serves as a marker: if it
    // still reads "kept" afterwards, the import updated the row and did not write a new one over
    // it.
    void AddCurve(const Samples& samples, const QString& nullValue, const QString& remark = "kept") {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "W'1";
        s.m_ID = "GR";
        s.m_UNITS = "API";
        s.m_REMARK = remark;
        s.m_NULL_VALUE.SetText(nullValue);
        CXYBinary b;
        for (const auto& p : samples)
            b.Append(p.first, p.second);
        // The bytes are taken after the last Append, so they hold the whole list; an empty list
        // gives a curve row that exists but has no sample.
        s.m_DIGITS = b.GetBytes();
        ASSERT_TRUE(s.Update());
    }

    struct Row {
        bool exists = false;
        Samples samples;
        QString units, remark, depthUnits, nullValue;
    };
    // Reads the GR row through a new recordset, so it sees what the table holds and not what a
    // dialog has in memory. Without a row it returns exists = false and empty samples. An existing
    // curve without samples looks the same but for that flag, so check exists where the difference
    // matters.
    Row Stored() {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "UWI = 'W''1' AND ID = 'GR'";
        s.Open();
        Row r;
        if (s.IsEOF())
            return r;
        r.exists = true;
        CXYBinary b;
        // The samples come from the curve's own row; those kept in chunk rows do not show here,
        // which the SYBASE test relies on.
        b.SetBytes(s.m_DIGITS);
        for (int i = 0; i < b.GetCount(); ++i)
            r.samples.emplace_back(b.GetX(i), b.GetY(i));
        r.units = s.m_UNITS;
        r.remark = s.m_REMARK;
        r.depthUnits = s.m_DEPTH_UNITS;
        r.nullValue = s.m_NULL_VALUE.GetText();
        return r;
    }

    // A dialog on the test database, started headless.
    std::unique_ptr<CLasImportDlg> Dialog(int stopAt = 0) {
        // Well, curve, database and document are set before show(), so the dialog already has them
        // when it starts.
        auto dlg = std::make_unique<CLasImportDlg>();
        dlg->m_strUwi = "W'1";
        dlg->m_strCurveId = "GR";
        dlg->m_pDatabase = &tdb.db();
        dlg->m_pDoc = &doc;
        // Each sink the dialog asks for counts into the same progressCalls. A stopAt therefore
        // counts reports since the fixture's counter was last 0, not since that sink was made.
        dlg->m_makeProgress = [this, stopAt](const QString&) {
            return std::make_unique<CountingSink>(&progressCalls, stopAt);
        };
        dlg->show();
        return dlg;
    }

    // The file is closed when f goes out of scope, so the bytes are on disk before the caller uses
    // the path. WriteOnly alone truncates in Qt, so a name used again, such as r.las, holds the
    // new content only.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Chooses the file and the curve, then presses IMPORT.
    void Import(CLasImportDlg& dlg, const QString& path, const QString& mnemonic) {
        // The file name has to be queued before the click, because the button asks for it at once.
        ui->fileNames.push_back(path);
        ASSERT_TRUE(dlg.clickButton(CLasImportDlg::IdSelectFile));
        // The mnemonic is the text as listed, so a repeated column is "GR:2" and one of a later
        // set "GR (set 2)". Case does not matter: a test below finds RHOB as "rhob".
        const int index = dlg.findStringExact(CLasImportDlg::IdCurveList, -1, mnemonic);
        // A fatal assertion here leaves this helper but not the test that called it, so the
        // caller's own checks still run and may fail as a consequence. Look at this failure first.
        ASSERT_GE(index, 0) << mnemonic.toStdString();
        dlg.setCurSel(CLasImportDlg::IdCurveList, index);
        // The result of the click is not checked, because many tests expect the import to be
        // refused; they look at isEnded, LastOutcome and the boxes instead.
        dlg.clickButton(CLasImportDlg::IdImport);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    QTemporaryDir dir;
    // Runs on over all dialogs of one test unless the test sets it back to 0.
    int progressCalls = 0;
};

const QByteArray kLas2 = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1003 : s\n"
                         " NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n RHOB.K/M3 : r\n~A\n";

// No curve row exists beforehand, so the import has to create it. The "N/A" remark and units
// belong to such a new row; on a row that exists the stored ones stay, as the merge test shows.
TEST_F(LasImport, SpecExampleImportsDtAscendingAndTheDocumentReloads) {
    auto dlg = Dialog();
    Import(*dlg, kvtest::LasPath("3.0/sample_las3.0_full.las"), "DT");
    EXPECT_TRUE(dlg->isEnded());
    EXPECT_EQ(dlg->LastOutcome(), CLasImportDlg::Outcome::Written);
    const Row r = Stored();
    ASSERT_TRUE(r.exists);
    // The samples come back in ascending depth, the order the other tests expect too, whichever
    // way their file runs.
    EXPECT_EQ(r.samples, (Samples{{1669.75, 123.45}, {1669.875, 123.45}, {1670, 123.45}}));
    EXPECT_EQ(r.remark, "N/A");
    EXPECT_EQ(r.units, "N/A");
    EXPECT_EQ(r.depthUnits, "m");
    EXPECT_EQ(r.nullValue, "-999.25");
    // Exactly one refresh reaches the document after a successful import; the refusal tests expect
    // none.
    EXPECT_EQ(doc.refreshMasks, std::vector<int>{0x80});
    EXPECT_EQ(dlg->itemText(CLasImportDlg::IdCurveLabel), QStringLiteral("Importing into curve: GR"));
    EXPECT_GT(progressCalls, 0);
}

TEST_F(LasImport, RefusalsNameTheirLineAndChangeNothing) {
    struct Case {
        const char* name;
        QByteArray text;
        QString mnemonic;
        QString message;
    } cases[] = {
        {"no data", QByteArray(), "DT", "The file has no data for the curve definitions at line"},
        {"non-numeric", kLas2 + "1000 10 2\n1001 abc 2\n", "GR", "The value \"abc\" of GR at line 14 is not a number."},
        {"short row", kLas2 + "1000 10 2\n1001 11\n", "GR",
         "was rejected: Critical: Curve Definitions and values in ASCII block do not match (line 14)"},
        {"wrapped", kvtest::LasBytes("2.0/sample_2.0_wrapped.las"), "DT", "File is WRAPPED.  Unwrap before importing."},
    };
    // The well gets one sample that no file here contains, so both an overwrite and an added
    // sample would show in the comparison after each case.
    AddCurve({{5, 50}}, "-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        ui->answers = {kv::IdNo}; // the wrapped file: the unwrap declined
        auto dlg = Dialog();
        // A case with empty text stands for the example file kept with the tests; the others are
        // written to the temporary folder.
        const QString path = c.text.isEmpty() ? kvtest::LasPath("3.0/sample_3.0.las") : WriteFile("bad.las", c.text);
        Import(*dlg, path, c.mnemonic);
        EXPECT_FALSE(dlg->isEnded());
        // Must be fatal, because back() on an empty list is undefined. The last box is the one
        // compared, since the wrapped file first asks about unwrapping and only then gives its
        // refusal.
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes.back().text.contains(c.message)) << ui->boxes.back().text.toStdString();
        EXPECT_EQ(Stored().samples, (Samples{{5, 50}}));
    }
    EXPECT_TRUE(doc.refreshMasks.empty());
}

TEST_F(LasImport, MergeKeepsStoredNullsAndReplaceAsksOnce) {
    // Of the stored depths the file gives only 1001. The value 7 there is replaced by 11, the
    // first of the file's two rows at that depth, while 999 and 1010 stay. New are 1000, 1002 and
    // 1003, the 3 readings the question counts as added; the null at 1002 is among them.
    AddCurve({{999, -1}, {1001, 7}, {1010, 8}}, "-1");
    auto dlg = Dialog();
    Import(*dlg, WriteFile("m.las", kLas2 + "1003 13 2\n1002 -999.25 2\n1001 11 2\n1001 99 2\n1000 10 2\n"), "GR");
    ASSERT_TRUE(dlg->isEnded());
    // The merge writes over the stored samples at 1001: asked (Yes) once.
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    // It says what becomes of the stored readings, not "changed to the file's values".
    EXPECT_TRUE(ui->boxes[0].text.contains("The curves of the well W'1: 1 curve.\n  GR: 1 stored reading(s) take the file's "
                                           "values (at 1001 m); 3 reading(s) added where it holds none; its depth unit "
                                           "becomes m (was none)."))
        << ui->boxes[0].text.toStdString();
    EXPECT_FALSE(ui->boxes[0].text.contains("changed to the file's values")) << ui->boxes[0].text.toStdString();
    Row r = Stored();
    // Descending file stored ascending; the first of equal depths kept; the
    // file's null became the stored null value.
    EXPECT_EQ(r.samples, (Samples{{999, -1}, {1000, 10}, {1001, 11}, {1002, -1}, {1003, 13}, {1010, 8}}));
    // The row keeps its own null value in a merge. That is why the file's -999.25 at 1002 has to
    // be stored as -1: left as it was, it would read as a real measurement.
    EXPECT_EQ(r.nullValue, "-1");
    EXPECT_EQ(r.remark, "kept");
    EXPECT_EQ(r.units, "API");

    // Replace: asked once; No writes nothing.
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    auto no = Dialog();
    // Replace drops the stored samples instead of merging, so the question counts all 6 of them
    // against the file's 2 and announces the change of null value.
    no->setCheck(CLasImportDlg::IdReplace, 1);
    Import(*no, WriteFile("r.las", kLas2 + "1000 1 2\n1001 2 2\n"), "GR");
    EXPECT_FALSE(no->isEnded());
    // The comparison is with the row read after the merge, so a No must leave exactly that state.
    EXPECT_EQ(Stored().samples, r.samples);
    // Two boxes are expected: the question and then the outcome.
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    EXPECT_TRUE(ui->boxes[0].text.contains("The curves of the well W'1: 1 curve.\n  GR: all 6 stored reading(s) are replaced "
                                           "by the file's 2; its null value becomes -999.25 (was -1)."))
        << ui->boxes[0].text.toStdString();
    // The user's No is told as kept, not as a failure.
    EXPECT_EQ(ui->boxes[1].text, "Not imported: the rows the database holds were kept. Nothing was changed.");
    // The style also carries the button bits, so the icon is masked out before it is compared.
    EXPECT_EQ(ui->boxes[1].style & kv::mb::IconMask, unsigned(kv::mb::IconInformation));
    EXPECT_EQ(no->LastOutcome(), CLasImportDlg::Outcome::Kept);

    ui->boxes.clear();
    auto yes = Dialog();
    yes->setCheck(CLasImportDlg::IdReplace, 1);
    // The well holds 6 samples, at 999, 1000, 1001, 1002, 1003 and 1010. The file gives 1000 and
    // 1001, so 2 are stored and the message reports the other 4 as removed.
    Import(*yes, WriteFile("r.las", kLas2 + "1000 1 2\n1001 -999.25 2\n"), "GR");
    EXPECT_TRUE(yes->isEnded());
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    // What was stored is said; the curve has no scale, so the layer cannot draw it.
    EXPECT_EQ(ui->boxes[1].text, "2 samples of GR were stored in curve GR; 4 sample(s) removed from curve GR (the "
                                 "file gives none at their depths).\n\nThe curve has no scale yet, so its layer "
                                 "cannot draw it: right-click the curve layer and choose Scale to set one.");
    r = Stored();
    // Unlike in the merge, the file's null is stored unchanged, because the row takes over the
    // file's null value with it. Samples and null value have to change together or the gap would
    // turn into a reading.
    EXPECT_EQ(r.samples, (Samples{{1000, 1}, {1001, -999.25}}));
    EXPECT_EQ(r.nullValue, "-999.25");
}

// Stored readings at depths where the file has its null would become gaps:
// the question names them, and No keeps them.
TEST_F(LasImport, AMergeNamesTheReadingsThatBecomeGapsAndNoKeepsThem) {
    // The sample at 1000 has the same value in the file, so it is not counted; the question speaks
    // of the one at 1001 alone.
    AddCurve({{1000, 5}, {1001, 7}}, "-1");
    ui->answers = {kv::IdNo};
    auto dlg = Dialog();
    Import(*dlg, WriteFile("g.las", kLas2 + "1000 5 2\n1001 -999.25 2\n"), "GR");
    EXPECT_FALSE(dlg->isEnded());
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    EXPECT_TRUE(ui->boxes[0].text.contains("GR: 1 stored reading(s) become gaps at the file's nulls (at 1001 m);"))
        << ui->boxes[0].text.toStdString();
    EXPECT_EQ(ui->boxes[1].style & kv::mb::IconMask, unsigned(kv::mb::IconInformation));
    EXPECT_EQ(Stored().samples, (Samples{{1000, 5}, {1001, 7}}));
}

// A curve as Add Curve leaves it holds no sample: filling it writes over
// nothing, so nothing is asked.
TEST_F(LasImport, ACurveThatHoldsNoSampleYetIsFilledWithoutAQuestion) {
    AddCurve({}, "-1");
    auto dlg = Dialog();
    Import(*dlg, WriteFile("e.las", kLas2 + "1000 10 2\n1001 11 2\n"), "GR");
    EXPECT_TRUE(dlg->isEnded());
    // The message that reports the result may still appear, so the loop looks for the caption of
    // the replace question rather than for an empty list.
    for (const kvtest::ShownBox& b : ui->boxes)
        EXPECT_NE(b.caption, kv::kReplaceStoredDataCaption) << b.text.toStdString();
    EXPECT_EQ(Stored().samples, (Samples{{1000, 10}, {1001, 11}}));
    EXPECT_EQ(Stored().remark, "kept");
}

// Under SYBASE the samples live in chunk rows: a merge reads them and writes
// them back whole; the curve's own row is left as it is.
TEST_F(LasImport, UnderSybaseTheChunkRowsAreMerged) {
    // SetUp does not create the table of the chunk rows, so this test has to do it before
    // SaveDigits.
    CDigitalCurveDigitSet digits(&tdb.db());
    tdb.createTable(digits);
    // The curve's own row is created without samples, so whatever the import merges can have come
    // only from the chunk rows saved next.
    AddCurve({}, "-1");
    {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "UWI = 'W''1' AND ID = 'GR'";
        s.Open();
        s.m_Samples.Append(999, 5);
        s.m_Samples.Append(1001, 7);
        ASSERT_TRUE(s.SaveDigits());
    }
    // The dialect is switched on just for the dialog's work and cleared again before the checks,
    // so the test's own reads run as in the other tests.
    tdb.db().m_dialect = kDialectSybase;
    auto dlg = Dialog();
    Import(*dlg, WriteFile("s.las", kLas2 + "1000 10 2\n1001 11 2\n"), "GR");
    tdb.db().m_dialect.clear();
    ASSERT_TRUE(dlg->isEnded()) << (ui->boxes.empty() ? std::string() : ui->boxes.back().text.toStdString());
    CDigitalCurveSet s(&tdb.db());
    s.m_filter = "UWI = 'W''1' AND ID = 'GR'";
    s.Open();
    ASSERT_TRUE(s.LoadDigits());
    Samples merged;
    for (int i = 0; i < s.m_Samples.GetCount(); ++i)
        merged.emplace_back(s.m_Samples.GetX(i), s.m_Samples.GetY(i));
    // 999 was stored and is not in the file, so it stays; 1000 is new; at 1001 the file's 11
    // replaces the stored 7.
    EXPECT_EQ(merged, (Samples{{999, 5}, {1000, 10}, {1001, 11}}));
    EXPECT_EQ(Stored().remark, "kept");
    // The row's own sample field must still be empty: the merged samples went back to the chunk
    // rows and were not written to both places.
    EXPECT_TRUE(Stored().samples.empty());
}

TEST_F(LasImport, TypedLimitsOnADescendingFile) {
    auto dlg = Dialog();
    ui->fileNames.push_back(kvtest::LasPath("2.0/sample_2.0.las")); // 1670 down to 1669.75
    dlg->clickButton(CLasImportDlg::IdSelectFile);
    dlg->setCheck(CLasImportDlg::IdUseFileInterval, 0);
    // setCheck changes only the state of the box. The command has to be sent as well for the
    // dialog to react and enable the limit fields.
    dlg->sendCommand(CLasImportDlg::IdUseFileInterval);
    EXPECT_TRUE(dlg->isItemEnabled(CLasImportDlg::IdStart));
    // Out of range: refused, the file's own limit comes back.
    dlg->setItemText(CLasImportDlg::IdStart, "1700");
    // A limit is checked when its field loses the focus, so that notification is sent by hand
    // after the text is set.
    dlg->sendCommand(CLasImportDlg::IdStart, kv::Notify::KillFocus);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "START Depth out of data range.");
    EXPECT_EQ(dlg->itemText(CLasImportDlg::IdStart), "1670");
    dlg->setItemText(CLasImportDlg::IdStop, "x");
    dlg->sendCommand(CLasImportDlg::IdStop, kv::Notify::KillFocus);
    EXPECT_EQ(ui->boxes.back().text, "Please enter a number for STOP depth.");
    // The limits are given lower first although the file runs downwards. 1669.75 lies below 1669.8
    // and is left out; 1669.875 and 1670 are kept, the upper limit itself included.
    dlg->setItemText(CLasImportDlg::IdStart, "1669.8");
    dlg->setItemText(CLasImportDlg::IdStop, "1670");
    dlg->setCurSel(CLasImportDlg::IdCurveList, dlg->findStringExact(CLasImportDlg::IdCurveList, -1, "RHOB"));
    dlg->clickButton(CLasImportDlg::IdImport);
    ASSERT_TRUE(dlg->isEnded());
    EXPECT_EQ(Stored().samples, (Samples{{1669.875, 2550}, {1670, 2550}}));
}

TEST_F(LasImport, UnwrappedCopyImportsTheWrappedValues) {
    // Work is done on a copy in the temporary folder because the unwrapped file is written beside
    // its source; the example files must not gain a uw_ file.
    const QString wrapped = WriteFile("Sample_Wrapped.las", kvtest::LasBytes("2.0/sample_2.0_wrapped.las"));
    CLasUnwrapDlg unwrap;
    unwrap.show();
    ui->fileNames.push_back(wrapped);
    unwrap.clickButton(CLasUnwrapDlg::IdChoose);
    EXPECT_EQ(unwrap.itemText(CLasUnwrapDlg::IdFileName), "Sample_Wrapped.las");
    unwrap.clickButton(CLasUnwrapDlg::IdUnwrap);
    const QString copy = dir.filePath("uw_Sample_Wrapped.las");
    ASSERT_TRUE(QFile::exists(copy)) << ui->boxes.back().text.toStdString();
    EXPECT_EQ(ui->boxes.back().caption, "File Success");

    auto dlg = Dialog();
    Import(*dlg, copy, "rhob");
    ASSERT_TRUE(dlg->isEnded());
    const Row r = Stored();
    EXPECT_EQ(r.samples, (Samples{{909.875, 2712.6460}, {910.0, 2692.7075}}));
}

TEST_F(LasImport, DepthsInFeetConvertedOrStoredAsTheyAreOrNotAtAll) {
    // The start, the stop and the depth column are all changed to feet, so the header does not
    // contradict itself about the depth unit.
    QByteArray feet = kLas2;
    feet.replace("STRT.M", "STRT.FT");
    feet.replace("STOP.M", "STOP.FT");
    feet.replace("DEPT.M", "DEPT.FT");
    const QString path = WriteFile("f.las", feet + "1000 1 2\n1001 2 2\n");
    struct Case {
        int answer;
        bool stored;
        Samples samples;
        const char* depthUnits;
        const char* said;
    } cases[] = {
        {kv::IdCancel, false, {}, "", ""},
        {kv::IdYes, true, {{304.8, 1}, {305.1048, 2}}, "m", "2 samples of GR were stored in curve GR, their depths converted from FT to m."},
        {kv::IdNo, true, {{1000, 1}, {1001, 2}}, "ft", "2 samples of GR were stored in curve GR, their depths as the file gives them (FT)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without a stored row there is nothing to replace, so the unit question is the first box
        // and the result the second, as the checks below count them.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        ui->answers = {c.answer};
        auto dlg = Dialog();
        Import(*dlg, path, "GR");
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_EQ(ui->boxes[0].caption, "Depth Units");
        EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNoCancel);
        EXPECT_TRUE(ui->boxes[0].text.startsWith("The file's depths are in FT, but the well stores depths in Metric (m)."));
        EXPECT_EQ(dlg->isEnded(), c.stored);
        const Row r = Stored();
        EXPECT_EQ(r.exists, c.stored);
        if (!c.stored)
            continue;
        ASSERT_EQ(r.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            // Yes multiplies by 0.3048: 1000 ft becomes 304.8 m and 1001 ft becomes 305.1048 m.
            // The product may carry a rounding error, hence the tolerance; the curve's values are
            // not converted and are compared exactly.
            EXPECT_NEAR(r.samples[i].first, c.samples[i].first, 1e-9);
            EXPECT_EQ(r.samples[i].second, c.samples[i].second);
        }
        EXPECT_EQ(r.depthUnits, c.depthUnits);
        ASSERT_EQ(ui->boxes.size(), 2u);
        EXPECT_TRUE(ui->boxes[1].text.startsWith(c.said)) << ui->boxes[1].text.toStdString();
    }
}

// A length the well never stores in (tenths of an inch) is converted on Yes;
// a unit that is no length the import knows is refused by name.
TEST_F(LasImport, OtherDepthUnitsConvertedOrRefusedByName) {
    // The first unit starts with a dot itself, so the header reads "STRT..1IN", and the reader
    // must take the unit from after the first dot.
    for (const auto& [unit, stored] : {std::pair{".1IN", true}, std::pair{"KFT", false}}) {
        SCOPED_TRACE(unit);
        QByteArray las = kLas2;
        for (const char* item : {"STRT", "STOP", "DEPT"})
            las.replace(QByteArray(item) + ".M", QByteArray(item) + "." + unit);
        const QString path = WriteFile("u.las", las + "1000 1 2\n1001 2 2\n");
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        // Yes is queued for the refused unit too, so an answer that agrees to a conversion still
        // must not get KFT stored.
        ui->answers = {kv::IdYes};
        auto dlg = Dialog();
        Import(*dlg, path, "GR");
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes[0].text.contains(unit)) << ui->boxes[0].text.toStdString();
        const Row r = Stored();
        EXPECT_EQ(r.exists, stored);
        if (stored) {
            ASSERT_EQ(r.samples.size(), 2u);
            // 1000 tenths of an inch are 100 inches, and 100 × 0.0254 m is 2.54 m.
            EXPECT_NEAR(r.samples[0].first, 2.54, 1e-9);
            EXPECT_EQ(r.depthUnits, "m");
        }
    }
}

TEST_F(LasImport, TheDepthColumnsOwnUnitRulesBehindATimeIndex) {
    // A TIME index first, STRT in seconds, the depths in feet.
    const QString path = WriteFile("time.las", "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.S 0 : s\n"
                                               " STOP.S 1 : s\n STEP.S 1 : s\n NULL. -999.25 : n\n~Curve\n"
                                               " TIME.hh:mm:ss : time\n DEPT.FT : depth\n GR.API : g\n~A\n"
                                               "00:00:00 1000 10\n00:00:01 1001 20\n");
    // STRT is in seconds here, so a unit taken from the header or from the first column would not
    // lead to the question about feet.
    ui->answers = {kv::IdYes};
    auto dlg = Dialog();
    Import(*dlg, path, "GR");
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes[0].caption, "Depth Units");
    EXPECT_TRUE(ui->boxes[0].text.startsWith("The file's depths are in FT")) << ui->boxes[0].text.toStdString();
    const Row r = Stored();
    ASSERT_EQ(r.samples.size(), 2u);
    EXPECT_NEAR(r.samples[0].first, 304.8, 1e-9);
    EXPECT_EQ(r.depthUnits, "m");
}

TEST_F(LasImport, EachColumnOfOneMnemonicIsOfferedOnItsOwn) {
    // The header is cut before ~A to add a fourth column that is again called GR. In the rows it
    // holds 7 and 8, where the first GR holds 1 and 2.
    const QString path = WriteFile("two.las", kLas2.left(kLas2.indexOf("~A")) + " GR.API : second\n~A\n1000 1 2 7\n1001 2 2 8\n");
    auto dlg = Dialog();
    ui->fileNames.push_back(path);
    ASSERT_TRUE(dlg->clickButton(CLasImportDlg::IdSelectFile));
    QStringList listed;
    for (int i = 0; i < dlg->count(CLasImportDlg::IdCurveList); ++i)
        listed << dlg->stringAt(CLasImportDlg::IdCurveList, i);
    // The list keeps the order of the file. The first column of a name keeps it plain and the
    // second gets ":2".
    EXPECT_EQ(listed, (QStringList{"DEPT", "GR", "RHOB", "GR:2"}));
    dlg.reset();
    dlg = Dialog();
    Import(*dlg, path, "GR:2");
    // 7 and 8 prove that the chosen column was read and not the first one of the same mnemonic.
    EXPECT_EQ(Stored().samples, (Samples{{1000, 7}, {1001, 8}}));
}

// The curve layer's import reads a later log data set by its own index: in
// feet it is converted by the feet's factor, in time it is refused by the
// set's finding and nothing is stored.
TEST_F(LasImport, ALaterDataSetIsReadByItsOwnIndex) {
    // The text stops just after the title of the second definition section, so each case supplies
    // the index line that sets the unit of set 2. Set 1 stays in metres and the header with it.
    const QByteArray head = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n"
                            " STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n CTRY. CA : c\n"
                            "~Log_Definition[1]\n DEPT.M : d {F}\n GR .API : g {F}\n"
                            "~Log_Data[1] | Log_Definition[1]\n1000 10\n1001 20\n~Log_Definition[2]\n";
    const struct {
        const char* index;
        bool stored;
        const char* said;
    } cases[] = {{"DEPT.F", true, "The file's depths are in F"}, {"ETIM.S", false, "is indexed by time (ETIM in S"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        // The answer is queued for the time index too; it must not lead to anything being stored.
        ui->answers = {kv::IdYes};
        const QString path = WriteFile("sets.las", head + " " + c.index + " : i {F}\n GR .API : g {F}\n"
                                                                      "~Log_Data[2] | Log_Definition[2]\n3300 40\n3310 50\n");
        auto dlg = Dialog();
        Import(*dlg, path, "GR (set 2)");
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes[0].text.contains(QLatin1String(c.said))) << ui->boxes[0].text.toStdString();
        const Row r = Stored();
        if (!c.stored) {
            EXPECT_FALSE(r.exists);
            continue;
        }
        ASSERT_EQ(r.samples.size(), 2u);
        // 3300 ft are 1005.84 m. Had the set been read by the header's unit, 3300 would have been
        // stored as metres.
        EXPECT_NEAR(r.samples[0].first, 3300 * 0.3048, 1e-9);
        EXPECT_NEAR(r.samples[1].first, 3310 * 0.3048, 1e-9);
        EXPECT_EQ(r.samples[1].second, 50);
    }
}

// Limits typed in the header's unit (m) choose the samples of a later set
// indexed in feet by their depths in m: 3300 and 3400 ft (1005.84 and
// 1036.32 m) lie within 1000-1050 m, 3500 ft does not.
TEST_F(LasImport, TypedLimitsChooseALaterSetsSamplesInTheHeadersUnit) {
    const QString path = WriteFile(
        "feet.las",
        "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n"
        " STOP.M 1100 : s\n STEP.M 50 : s\n NULL. -999.25 : n\n CTRY. CA : c\n"
        "~Log_Definition[1]\n DEPT.M : d {F}\n GR .API : g {F}\n"
        "~Log_Data[1] | Log_Definition[1]\n1000 10\n1050 20\n1100 30\n"
        "~Log_Definition[2]\n DEPT.F : d {F}\n GR .API : g {F}\n"
        "~Log_Data[2] | Log_Definition[2]\n3300 40\n3400 50\n3500 60\n3600 70\n");
    auto dlg = Dialog();
    ui->fileNames.push_back(path);
    ASSERT_TRUE(dlg->clickButton(CLasImportDlg::IdSelectFile));
    dlg->setCheck(CLasImportDlg::IdUseFileInterval, 0);
    dlg->sendCommand(CLasImportDlg::IdUseFileInterval);
    // Compared without conversion, 3300 would lie far above 1050 and no sample would be chosen.
    // Set 1 also has two samples within these limits, so the depths and the value 50 are checked
    // below, not just the count.
    dlg->setItemText(CLasImportDlg::IdStart, "1000");
    dlg->setItemText(CLasImportDlg::IdStop, "1050");
    ui->answers = {kv::IdYes}; // convert F to m
    dlg->setCurSel(CLasImportDlg::IdCurveList,
                   dlg->findStringExact(CLasImportDlg::IdCurveList, -1, "GR (set 2)"));
    dlg->clickButton(CLasImportDlg::IdImport);
    ASSERT_TRUE(dlg->isEnded()) << (ui->boxes.empty() ? std::string()
                                                      : ui->boxes.back().text.toStdString());
    const Samples stored = Stored().samples;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NEAR(stored[0].first, 3300 * 0.3048, 1e-9);
    EXPECT_NEAR(stored[1].first, 3400 * 0.3048, 1e-9);
    EXPECT_EQ(stored[1].second, 50);
}

TEST_F(LasImport, AWrappedFileIsOfferedTheUnwrapAndImportsItsCopy) {
    // With a scale row present, the closing message must leave out the hint about a missing scale;
    // the exact comparison at the end depends on this.
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID) VALUES ('W''1', 'GR')");
    const QString wrapped = WriteFile("Wrapped.las", kvtest::LasBytes("2.0/sample_2.0_wrapped.las"));
    auto dlg = Dialog();
    ui->answers = {kv::IdYes};
    Import(*dlg, wrapped, "RHOB");
    ASSERT_GE(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, "Wrapped LAS File");
    EXPECT_TRUE(QFile::exists(dir.filePath("uw_Wrapped.las")));
    // The path shown is that of the copy, so the dialog has moved on to the unwrapped file and
    // does not keep the wrapped one.
    EXPECT_TRUE(dlg->itemText(CLasImportDlg::IdInfo).startsWith(dir.filePath("uw_Wrapped.las")));
    // The header the user checks before importing.
    for (const char* line : {"UWI: 100123401234W500", "Well name: ANY ET AL 12-34-12-34", "Start: 910 M", "Stop: 909.5 M", "Step: -0.125 M", "Null: -999.25"})
        EXPECT_TRUE(dlg->itemText(CLasImportDlg::IdInfo).contains(QLatin1String(line))) << line;
    ASSERT_TRUE(dlg->isEnded());
    EXPECT_EQ(Stored().samples, (Samples{{909.875, 2712.6460}, {910.0, 2692.7075}}));
    // The curve has a scale: the message says no more than what was stored.
    EXPECT_EQ(ui->boxes.back().text, "2 samples of RHOB were stored in curve GR.");
}

TEST_F(LasImport, CancelDuringTheParseOrTheWriteLeavesTheCurve) {
    // Depth 5 lies outside the file's 1000 to 20999, so the merge could only add samples, and
    // anything that got through would show in the final comparison.
    AddCurve({{5, 50}}, "-1");
    QByteArray big = kLas2;
    // The 20000 rows make the work long enough to report progress more than once; with a few rows
    // the second report might never come.
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(1000 + i) + " " + QByteArray::number(i) + " 2\n";
    const QString path = WriteFile("big.las", big);
    // During the parse: the file is not read, nothing can be imported.
    auto parse = Dialog(2);
    ui->fileNames.push_back(path);
    parse->clickButton(CLasImportDlg::IdSelectFile);
    // An empty curve list shows that nothing of the half-read file is offered. The next check adds
    // that the user's own cancel brings up no message.
    EXPECT_EQ(parse->count(CLasImportDlg::IdCurveList), 0);
    EXPECT_TRUE(ui->boxes.empty());
    // During the write (after the row was updated, before the commit).
    progressCalls = 0;
    auto write = Dialog();
    ui->fileNames.push_back(path);
    write->clickButton(CLasImportDlg::IdSelectFile);
    // This dialog has read the file without a stop, so the counter now holds the reports of the
    // parse alone.
    const int parseCalls = progressCalls;
    // The factory is exchanged only after the parse. The counter runs on from parseCalls, so
    // parseCalls + 2 stops at the second report of the import itself.
    write->m_makeProgress = [this, parseCalls](const QString&) {
        return std::make_unique<CountingSink>(&progressCalls, parseCalls + 2);
    };
    // Index 0 is the DEPT column, so 1 is GR.
    write->setCurSel(CLasImportDlg::IdCurveList, 1);
    write->clickButton(CLasImportDlg::IdImport);
    EXPECT_EQ(write->LastOutcome(), CLasImportDlg::Outcome::Cancelled);
    EXPECT_FALSE(write->isEnded());
    EXPECT_EQ(Stored().samples, (Samples{{5, 50}}));
}

TEST_F(LasImport, ADatabaseErrorIsReportedAndTheDialogStays) {
    auto dlg = Dialog();
    // The table is dropped after the dialog has started, so the failure comes from the import's
    // own database access and not from opening the window.
    tdb->execute("DROP TABLE KV_DIGITAL_CURVE");
    Import(*dlg, WriteFile("e.las", kLas2 + "1000 1 2\n"), "GR");
    EXPECT_EQ(dlg->LastOutcome(), CLasImportDlg::Outcome::DatabaseError);
    EXPECT_FALSE(dlg->isEnded());
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().caption, "System Information");
    EXPECT_TRUE(doc.refreshMasks.empty());
}

TEST_F(LasImport, OlderDirectScanAndColumnImport) {
    auto dlg = Dialog();
    // The path is set directly and no file is chosen: ParseLasFile and ImportColumn are called
    // without the buttons.
    dlg->m_strPath = kvtest::LasPath("2.0/sample_2.0.las");
    ASSERT_TRUE(dlg->ParseLasFile()) << (ui->boxes.empty() ? std::string() : ui->boxes.back().text.toStdString());
    // The depth column is not among these names, unlike in the dialog's list. Index 0 is therefore
    // DT and ImportColumn(1) takes RHOB.
    EXPECT_EQ(dlg->m_curveMnemonics.size(), 7);
    EXPECT_EQ(dlg->m_curveMnemonics.front(), "DT");
    // The file runs from 1670 down to 1669.75, which gives 0 here; the samples are nevertheless
    // stored in ascending order.
    EXPECT_EQ(dlg->m_nDepthIncreasing, 0);
    EXPECT_TRUE(dlg->m_strInfo.startsWith("LAS Version: 2.0\nWRAP: No\n"));
    ASSERT_TRUE(dlg->ImportColumn(1)); // RHOB
    EXPECT_EQ(Stored().samples, (Samples{{1669.75, 2550}, {1669.875, 2550}, {1670, 2550}}));

    ui->boxes.clear();
    auto missing = Dialog();
    // The file has no start depth and a version this scan does not take. Both complaints are
    // gathered into one box, the missing start first and the version last.
    missing->m_strPath = WriteFile("m.las", "~V\n VERS. 3.0 : v\n");
    EXPECT_FALSE(missing->ParseLasFile());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "File Errors");
    EXPECT_TRUE(ui->boxes[0].text.startsWith("File error: Start Depth missing.\n"));
    EXPECT_TRUE(ui->boxes[0].text.endsWith("File Error: Wrong LAS Version\n"));
}

} // namespace
