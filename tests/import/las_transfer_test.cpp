// The LAS 2.0 transfer: the file endpoint's reading, checks and writing, the
// resampling of curves, and transfers into the test database.
#include "common/progress_sink.h"
#include "import/las_fixtures.h"
#include "import/las_transfer.h"
#include "import/las_transfer_db.h"
#include "import/las_transfer_file.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Owns a temporary directory that is removed together with this object, so it has to outlive every
// reader and writer that still uses one of its paths. The tests therefore declare it before the
// transfer, or hold it in the fixture.
class TempFiles {
public:
    // Each call with the default name replaces in.las. A second input written under that name
    // destroys the first, so a transfer still reading in.las must be finished before the next
    // write.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("in.las")) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        // The local QFile is closed by its destructor as the function returns, so the bytes are
        // flushed before the caller opens the path.
        return path;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    static QByteArray read(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    QTemporaryDir dir_;
};

// The file read whole: header, then every data row.
struct Read {
    // Held through a pointer so that a Read can be returned by value while the transfer object
    // itself stays at one address.
    std::unique_ptr<CDataTransfer> t = std::make_unique<CDataTransfer>();
    bool ok = false;
    QString error;
    CDTTransferData& d() { return *t->data; }
    // The depth column is curve 0 and stands for the row count. A header that failed before any
    // curve was read gives 0 instead of touching an empty vector.
    std::size_t rows() { return d().curves.empty() ? 0 : d().curves.front()->values.size(); }
    // Neither index is checked, so tests assert the row or curve count first wherever a wrong
    // count would lead to reading out of bounds.
    double value(std::size_t curve, std::size_t row) { return d().curves[curve]->values[row]; }
};

// Runs the usual reading order: open, header, data. Each step runs only if the one before
// succeeded, so the error kept is that of the first step that failed.
Read ReadLas(TempFiles& files, const QByteArray& bytes, const QString& units = QStringLiteral("M")) {
    Read r;
    // The units have to be set before opening, because the file source settles at that moment
    // whether the well is identified by the UWI or the API item.
    r.t->units = units;
    const bool opened = r.t->OpenLasSource(CDataTransfer::kLasFile, files.write(bytes));
    r.ok = opened && r.t->source->ReadHeader() && r.t->source->ReadAllData();
    // Copied out even on success, so a failed assertion can print it without reaching into the
    // transfer.
    r.error = r.d().errorText;
    return r;
}

QByteArray Fixture(const char* name) { return kvtest::LasBytes(QString::fromLatin1(name)); }

QByteArray ToCrlf(QByteArray b) {
    // Existing CRLF pairs are reduced to LF first. Without this step a line that already ends in
    // CRLF would come out as CR CR LF.
    b.replace("\r\n", "\n");
    b.replace("\n", "\r\n");
    return b;
}

// A small file of three curves; `data` replaces the rows and `well` may add
// lines to the ~W section.
QByteArray SmallLas(const QByteArray& data = "100 1 2\n100.5 -999.25 4\n101 5 6\n", const QByteArray& well = "",
                    const QByteArray& version = "VERS. 2.0 : v\nWRAP. NO : one line\n") {
    return "~VERSION INFORMATION\n" + version +
           "~WELL INFORMATION\nSTRT.M 100 : start\nSTOP.M 101 : stop\nSTEP.M 0.5 : step\nNULL. -999.25 : null\n"
           "UWI . W1 : uwi\n" +
           well +
           "~CURVE INFORMATION\nDEPT.M : depth\nGR.API : gamma\nRT.OHMM : res\n~A\n" + data;
}

TEST(LasTransferRead, CwlsFilesLoadHeaderCurvesAndRows) {
    TempFiles files;
    // Both line endings must give identical results, so the same expectations run on each form of
    // every file.
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        auto prep = [&](const char* name) { return crlf ? ToCrlf(Fixture(name)) : Fixture(name); };

        Read full = ReadLas(files, prep("2.0/sample_2.0.las"));
        ASSERT_TRUE(full.ok) << full.error.toStdString();
        EXPECT_EQ(full.d().curves.size(), 8u);
        EXPECT_EQ(full.d().curves[3]->item.mnemonic, "NPHI");
        // The data field keeps its inner blanks: the text between the unit and the colon is one
        // value, not a list of words.
        EXPECT_EQ(full.d().curves[1]->item.data, "60 520 32 00");
        ASSERT_EQ(full.rows(), 3u);
        EXPECT_DOUBLE_EQ(full.value(0, 2), 1669.75);
        EXPECT_DOUBLE_EQ(full.value(7, 0), 105.6);
        EXPECT_EQ(full.d().Item(CDTTransferData::UWI).data, "100123401234W500");
        EXPECT_EQ(full.d().Item(CDTTransferData::WELL).data, "AAAAA_2");
        EXPECT_DOUBLE_EQ(full.d().NullValue(), -999.25);
        full.t->source->BuildSummary("\n");
        // The interval reaches 1660 although the last row read is at 1669.75, so it does not come
        // from the depths of the rows.
        EXPECT_EQ(full.d().summary[4], "INTERVAL : 1670.0000 to 1660.0000\n");

        Read minimal = ReadLas(files, prep("2.0/sample_2.0_minimal.las"));
        ASSERT_TRUE(minimal.ok) << minimal.error.toStdString();
        EXPECT_EQ(minimal.d().curves.size(), 8u);
        ASSERT_EQ(minimal.rows(), 2u);
        EXPECT_DOUBLE_EQ(minimal.value(7, 1), 123.4);

        Read wrapped = ReadLas(files, prep("2.0/sample_2.0_wrapped.las"));
        ASSERT_TRUE(wrapped.ok) << wrapped.error.toStdString();
        // A wrapped row is spread over several lines, so 36 curves in 2 rows also proves that the
        // reader joins lines until a row is full and then starts the next one.
        EXPECT_EQ(wrapped.d().curves.size(), 36u);
        ASSERT_EQ(wrapped.rows(), 2u);
        EXPECT_DOUBLE_EQ(wrapped.value(0, 1), 909.875);
        EXPECT_DOUBLE_EQ(wrapped.value(1, 0), -999.25);
        EXPECT_DOUBLE_EQ(wrapped.value(35, 0), 0.0);
    }
}

TEST(LasTransferRead, TabsCommentsAndEmptyLinesAreNoData) {
    TempFiles files;
    QByteArray bytes = Fixture("2.0/sample_2.0.las");
    // Puts an empty line, a remark and another empty line between two rows, and a tab between two
    // values. The count must stay at three rows and the tab must separate values just as blanks
    // do.
    bytes.replace("1669.875   123.450", "\n# a remark\n\n1669.875\t123.450");
    bytes.replace("~WELL INFORMATION \n", "~WELL INFORMATION \n\n");
    // The conversion comes after the edits, so the inserted empty lines also end in CRLF and the
    // reader meets a lone CR where the line is empty.
    Read r = ReadLas(files, ToCrlf(bytes));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows(), 3u);
    EXPECT_DOUBLE_EQ(r.value(1, 1), 123.45);
    // The empty line in ~W ends nothing: the items after it are read.
    EXPECT_EQ(r.d().Item(CDTTransferData::UWI).data, "100123401234W500");
}

TEST(LasTransferRead, OlderVersionsAndTimeIndexedFilesAreRefusedNamingTheLine) {
    TempFiles files;
    for (const char* name : {"1.2/sample.las", "1.2/sample_big.las", "1.2/sample_minimal.las",
                             "1.2/sample_wrapped.las", "1.2/sample_curve_api.las"}) {
        Read r = ReadLas(files, Fixture(name));
        EXPECT_FALSE(r.ok) << name;
        // Only the start is compared because the version item may stand on a different line in
        // each file; the next check asks just that some line is named.
        EXPECT_TRUE(r.error.startsWith("LAS : Version used must be 2.0 or higher.")) << name << r.error.toStdString();
        EXPECT_TRUE(r.error.contains("(line ")) << name;
    }
    Read based = ReadLas(files, Fixture("2.0/sample_2.0_based.las"));
    EXPECT_FALSE(based.ok);
    EXPECT_EQ(based.error, "LAS : Units of measure used in Well section is not recognized. (line 6)");
}

TEST(LasTransferRead, MalformedInputsGiveTheirMessageWithTheLine) {
    struct Case {
        // `what` labels the case in failure output. `message` is the full expected text including
        // the line suffix, so a change in wording or in line counting both show up.
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const QByteArray goodVersion = "VERS. 2.0 : v\nWRAP. NO : one line\n";
    const Case cases[] = {
        {"unknown block", SmallLas("100 1 2\n", "~X odd\n"),
         "Fatal Error\n\nNon Standard Information block found -  ~X odd (line 10)"},
        {"no WRAP", SmallLas("100 1 2\n", "", "VERS. 2.0 : v\n"),
         "LAS : Missing mandatory parameter in Version section.\nExamine line of LAS file containing text 'VERS' for "
         "improper formating. (line 3)"},
        {"version unit", SmallLas("100 1 2\n", "", "VERS.S 2.0 : v\nWRAP. NO : w\n"),
         "LAS : Units of Measure used in Version section is not recognized. (line 2)"},
        {"version 1.2", SmallLas("100 1 2\n", "", "VERS. 1.2 : v\nWRAP. NO : w\n"),
         "LAS : Version used must be 2.0 or higher. (line 2)"},
        {"STOP unit", SmallLas().replace("STOP.M", "STOP.FT"), "LAS : STOP units do not match the ones in STRT (line 6)"},
        {"exponent", SmallLas().replace("STRT.M 100", "STRT.M 1.0E2"),
         "LAS : STRT contains non-numeric value in its Data area. (line 5)"},
        {"no UWI", SmallLas().replace("UWI . W1 : uwi\n", ""),
         "LAS : Missing mandatory parameter(s) in Well section.\nExamine line of LAS file containing text 'UWI' for "
         "improper formating. (line 9)"},
        {"depth name", SmallLas().replace("DEPT.M", "DEPTH.M"),
         "You Depth Name, DEPT, does not match the name of the depth column in the LAS file, DEPTH.\nPlease change "
         "your Depth Name (upper right) to match the name in the LAS file. (line 11)"},
        {"depth unit", SmallLas().replace("DEPT.M", "DEPT.F"),
         "LAS : Depth units of measure do not match the one in the Well section, Start Depth. (line 11)"},
        {"no depth unit", SmallLas().replace("DEPT.M", "DEPT."), "LAS : Missing units for mnemonic DEPT. (line 11)"},
        {"no ~A", SmallLas().left(SmallLas().indexOf("~A")), "LAS : The file has no ~A data section. (line 13)"},
        {"short row", SmallLas("100 1 2\n100.5 3\n"), "LAS : Missing a log digit. (line 16)"},
        {"long row", SmallLas("100 1 2 3\n"), "LAS : Too many log digits. (line 15)"},
        {"letters", SmallLas("100 1 2\n100.5 x1 2\n"), "LAS : The log value 'x1' is not a number. (line 16)"},
        {"wrapped short", SmallLas("100\n1\n", "", "VERS. 2.0 : v\nWRAP. YES : w\n"),
         "LAS : Missing a log digit. (line 15)"},
    };
    TempFiles files;
    for (const Case& c : cases) {
        Read r = ReadLas(files, c.bytes);
        // Non-fatal checks let the loop go on, so one wrong message does not hide the results of
        // the cases after it.
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.message) << c.what;
    }
}

TEST(LasTransferRead, LongLinesAndLongDescriptionsAreKept) {
    TempFiles files;
    // A row of 6,000 characters: blanks pad it, nothing is cut.
    const QByteArray row = "100 " + QByteArray(5990, ' ') + "1 2\n";
    // Long enough to show a description being cut by a fixed-size buffer of the usual 256
    // characters.
    const QByteArray desc(300, 'd');
    Read r = ReadLas(files, SmallLas(row).replace("GR.API : gamma", "GR.API : " + desc));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows(), 1u);
    EXPECT_DOUBLE_EQ(r.value(2, 0), 2);
    ASSERT_EQ(r.d().curves.size(), 3u);
    // Trimmed because the parser leaves the blank after the colon in the description, which would
    // make the size 301.
    EXPECT_EQ(r.d().curves[1]->item.description.trimmed().size(), 300);
}

TEST(LasTransferRead, HeaderLineSplitting) {
    CDTTransferData d;
    CDTLASFileSource f;
    // Line parsing needs the shared data object attached but no open file, so single lines can be
    // tried directly.
    f.data = &d;
    CDTItem i;
    EXPECT_EQ(f.ParseLine("~Version", i), CDTLASFileSource::kSection);
    // A # marks a comment only as the first character that is not blank; the item line below keeps
    // its # as part of the description.
    EXPECT_EQ(f.ParseLine("   # a note", i), CDTLASFileSource::kComment);
    EXPECT_EQ(f.ParseLine("~X other", i), CDTLASFileSource::kFatal);
    // The mnemonic ends at the dot, the unit runs from the dot to the first blank, the data goes
    // up to the colon and the description is the rest. Mnemonic and data lose their outer blanks,
    // while the description keeps its leading one.
    ASSERT_EQ(f.ParseLine(" DT .US/M  60 520 : 2 sonic # not a comment", i), CDTLASFileSource::kItem);
    EXPECT_EQ(i.mnemonic, "DT");
    EXPECT_EQ(i.unit, "US/M");
    EXPECT_EQ(i.data, "60 520");
    EXPECT_EQ(i.description, " 2 sonic # not a comment");
    EXPECT_EQ(CDTLASFileSource::ClassifySection("~VERSION INFORMATION"), 'V');
}

TEST(LasTransferRead, VersionTwoWrittenAsTwoAndWellIdByUnits) {
    TempFiles files;
    // The version is compared as a number, so "2" is as good as "2.0".
    Read two = ReadLas(files, SmallLas("100 1 2\n", "", "VERS. 2 : v\nWRAP. NO : w\n"));
    EXPECT_TRUE(two.ok) << two.error.toStdString();
    // Imperial units look for the API item instead of the UWI.
    Read imperial = ReadLas(files, SmallLas("100 1 2\n", "API . 42 : api\n"), "I");
    ASSERT_TRUE(imperial.ok) << imperial.error.toStdString();
    // The file holds both UWI W1 and API 42. The API value lands in the UWI slot, so later code
    // can ask for the well in one place whatever the units are.
    EXPECT_EQ(imperial.d().Item(CDTTransferData::UWI).data, "42");
    // A mnemonic holding WELL fills the well name item.
    Read wellId = ReadLas(files, SmallLas("100 1 2\n", "WELLID. X9 : id\n"));
    EXPECT_EQ(wellId.d().Item(CDTTransferData::WELL).data, "X9");
}

// ---- writing -----------------------------------------------------------------

TEST(LasTransferWrite, FourLayoutsReadBackToTheSameValues) {
    TempFiles files;
    // Wrapping and reversal are independent settings, so all four combinations are run on one
    // source whose depths fall from 910 to 909.875.
    for (int wrap : {0, 1})
        for (int reverse : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("wrap %1 reverse %2").arg(wrap).arg(reverse).toStdString());
            CDataTransfer t;
            ASSERT_TRUE(t.OpenLasSource(CDataTransfer::kLasFile, files.write(Fixture("2.0/sample_2.0_wrapped.las"))));
            const QString out = files.path("out.las");
            ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
            // Top is greater than bottom here, following the direction of the file. The bottom of
            // 909.5 lies beyond the last row, so both rows are inside the interval.
            t.data->settings.extractTop = 910;
            t.data->settings.extractBottom = 909.5;
            t.data->settings.wrapOutput = wrap;
            t.data->settings.reverseOutput = reverse;
            // Selection starts at 1 because curve 0 is the depth, which the writer puts out by
            // itself. The 35 selected curves and the depth give the 36 read back.
            for (unsigned k = 1; k < 36; ++k)
                t.data->settings.selectedCurves.push_back(k);
            ASSERT_TRUE(t.TransferWhole(0)) << t.errorText.toStdString();

            // Reading back writes the output under the default name and so replaces the source
            // file. This is possible only because the transfer has already ended.
            Read back = ReadLas(files, TempFiles::read(out));
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            ASSERT_EQ(back.rows(), 2u);
            ASSERT_EQ(back.d().curves.size(), 36u);
            // Reversed output puts the 910 row second, so the expected index of that row flips
            // with the setting and the other row is found at 1 - first.
            const std::size_t first = reverse ? 1 : 0;
            EXPECT_DOUBLE_EQ(back.value(0, first), 910.0);
            EXPECT_DOUBLE_EQ(back.value(2, first), 2692.7075);
            EXPECT_DOUBLE_EQ(back.value(35, 1 - first), 0.0);
            EXPECT_EQ(back.d().wrap.data, wrap ? "YES" : "NO");
        }
}

// The sign of STEP has to agree with the direction in which the rows are written. A rising file
// with step 0.25 written in reverse gets -0.25, and a falling one with -0.25 gets 0.25.
TEST(LasTransferWrite, StepLineFollowsReversal) {
    struct Case {
        double strt, stop;
        const char* step;
        int reverse;
        const char* expected;
    };
    const Case cases[] = {
        {100, 200, "0.25", 1, "STEP .M    -0.25    :step"},
        {200, 100, "-0.25", 1, "STEP .M    0.25    :step"},
        {100, 200, "0.25", 0, "STEP .M    0.25    :step"},
    };
    TempFiles files;
    for (const Case& c : cases) {
        CDataTransfer t;
        const QString out = files.path("step.las");
        ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
        CDTTransferData& d = *t.data;
        d.Item(CDTTransferData::STRT) = {"STRT", "M", "", c.strt, "start"};
        d.Item(CDTTransferData::STOP) = {"STOP", "M", "", c.stop, "stop"};
        // The step is given as text with a value of 0, so the number in the expected line can only
        // come from the text.
        d.Item(CDTTransferData::STEP) = {"STEP", "M", c.step, 0, "step"};
        d.settings.reverseOutput = c.reverse;
        d.settings.extractTop = c.strt;
        d.settings.extractBottom = c.stop;
        t.target->WriteWellSection();
        // Closing first makes sure that buffered output is in the file before it is read.
        t.target->Close();
        const QByteArray text = TempFiles::read(out);
        // The line ending is part of the match, so trailing characters after the description or a
        // bare LF would fail.
        EXPECT_TRUE(text.contains(QByteArray(c.expected) + "\r\n")) << c.step << " " << text.toStdString();
    }
}

TEST(LasTransferWrite, RowsAndCurveLinesLayout) {
    TempFiles files;
    CDataTransfer t;
    const QString out = files.path("rows.las");
    ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
    CDTTransferData& d = *t.data;
    for (const char* m : {"DEPT", "GR", "AVERYLONGMNEMONIC"}) {
        d.curves.push_back(std::make_unique<CDTCurve>());
        d.curves.back()->item.mnemonic = m;
        d.curves.back()->item.unit = "M";
    }
    // The selection runs against the storage order, which makes it visible that the data columns
    // follow the selection and not the order of the curves.
    d.settings.selectedCurves = {2, 1};
    t.target->WriteCurveSection(-1);
    // The row writer takes its numbers from `current`, the slot for the row at hand; the
    // whole-data writer further down takes them from `values`.
    d.curves[0]->current = 12.5;
    d.curves[1]->current = 3;
    d.curves[2]->current = -1;
    // The argument is a position in the selection, not a curve index: position 0 holds curve 2, so
    // the row has the depth and -1. Passing -1 writes all selected curves in their order, here -1
    // and then 3.
    t.target->WriteRow(0);
    t.target->WriteRow(-1);
    ASSERT_TRUE(t.target->Close());
    EXPECT_EQ(TempFiles::read(out), "~CURVE INFORMATION\r\nDEPT .M      :\r\nGR .M      :\r\nAVERYLONGMNEMONIC .M      :\r\n"
                                    "~A\r\n       12.50000        -1.00000\r\n"
                                    "       12.50000        -1.00000         3.00000\r\n");
    // The whole-data writer: 12.5 as 12.500000 right-aligned in 14.
    d.curves[0]->values = {12.5};
    d.curves[1]->values = {3};
    d.curves[2]->values = {-1};
    // An interval with equal ends still contains the row lying exactly on it, so both bounds are
    // inclusive.
    d.settings.extractTop = d.settings.extractBottom = 12.5;
    // Opening the same path again replaces the target and empties the file, so the text read next
    // holds nothing of the rows written before.
    ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
    t.target->WriteAllData();
    t.target->Close();
    EXPECT_EQ(TempFiles::read(out), "~A        DEPT  AVERYLONGMNEMONIC              GR  \r\n"
                                    "     12.500000       -1.000000        3.000000  \r\n");
}

// ---- resampling ----------------------------------------------------------------

struct Resampler {
    // The source below keeps a plain pointer to this member. A copied Resampler would still work
    // on the original's data, so objects of this type must be used in place.
    CDTTransferData d;
    CDTSource s;
    Resampler() {
        s.data = &d;
        d.Item(CDTTransferData::NUL).value = -999.25;
        // The resampling code expects curve 0 to be the depth, even where a test supplies its
        // points directly.
        d.curves.push_back(std::make_unique<CDTCurve>());
        d.curves.back()->item.mnemonic = "DEPT";
    }
};

TEST(LasTransferResample, NewDepthsBothWaysAndBadSteps) {
    // Both signs cover the same 100 m in steps of 0.5, giving 200 intervals and 201 depths. The
    // sign only decides the end to start from, and both ends are included.
    for (double step : {0.5, -0.5}) {
        Resampler r;
        r.d.settings.extractTop = 950;
        r.d.settings.extractBottom = 1050;
        r.d.settings.newStep = step;
        ASSERT_TRUE(r.s.BuildResampledDepths());
        const auto& v = r.d.outputCurves.front()->values;
        ASSERT_EQ(v.size(), 201u);
        EXPECT_DOUBLE_EQ(v.front(), step > 0 ? 950 : 1050);
        EXPECT_DOUBLE_EQ(v.back(), step > 0 ? 1050 : 950);
    }
    // A step of 0 never advances, NaN fails every comparison and 1e-300 would ask for about 1e302
    // depths. Each must be refused with a message instead of looping or exhausting memory.
    for (double bad : {0.0, std::nan(""), 1e-300}) {
        Resampler r;
        r.d.settings.extractTop = 950;
        r.d.settings.extractBottom = 1050;
        r.d.settings.newStep = bad;
        EXPECT_FALSE(r.s.BuildResampledDepths()) << bad;
        EXPECT_FALSE(r.d.errorText.isEmpty());
    }
}

TEST(LasTransferResample, SegmentsPointsAndNulls) {
    const double N = -999.25;
    struct Case {
        const char* what;
        // Pairs of depth and value in rising depth. They need not lie on the new grid.
        std::vector<CDTPoint> points;
        std::vector<double> expected; // at 100, 101, 102, 103, 104
    };
    // Values are interpolated on the straight line between two neighbouring valid points: off the
    // grid, 102 lies a quarter of the way from 101.5 to 103.5, so 3 + 0.25 * 4 = 4. Nothing is
    // extended past the outer points, hence the nulls at 100 and 104. A single point between nulls
    // is not lost but goes to one grid depth, for 101.5 to 102.
    const Case cases[] = {
        {"line", {{100, 0}, {104, 8}}, {0, 2, 4, 6, 8}},
        {"all null", {{100, N}, {102, N}, {104, N}}, {N, N, N, N, N}},
        {"isolated", {{100, N}, {101.5, 7}, {103, N}}, {N, N, 7, N, N}},
        {"off grid", {{100.5, 1}, {101.5, 3}, {103.5, 7}}, {N, 2, 4, 6, N}},
    };
    for (const Case& c : cases) {
        Resampler r;
        r.d.settings.extractTop = 100;
        r.d.settings.extractBottom = 104;
        r.d.settings.newStep = 1;
        r.d.settings.outputNull = N;
        // The depths have to exist first, since the curve is computed for each of them.
        ASSERT_TRUE(r.s.BuildResampledDepths());
        // One value marks nulls among the input points and a separate setting fills the gaps in
        // the output. They are equal here, so the expectations can use a single N.
        r.d.currentNull = N;
        r.d.currentPoints = c.points;
        ASSERT_TRUE(r.s.ResampleCurrentCurve());
        // The resampled curve is appended behind the depth curve, so it is the last one.
        const auto& v = r.d.outputCurves.back()->values;
        ASSERT_EQ(v.size(), 5u) << c.what;
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(v[k], c.expected[k], 1e-9) << c.what << " at " << k;
    }
}

TEST(LasTransferResample, ScaleRangesLeaveNullsOut) {
    struct Case {
        std::vector<double> values;
        double low, high;
    };
    // Limits are widened to round numbers: 12 to 37.5 becomes 10 to 40, and -15 to -5 becomes -20
    // to 0. If the null counted as a sample, the first low limit would be far below zero. A curve
    // with nothing but nulls gets the null value at both ends.
    const Case cases[] = {{{-999.25, 12, 37.5}, 10, 40}, {{-15, -5}, -20, 0}, {{-999.25, -999.25}, -999.25, -999.25}};
    for (const Case& c : cases) {
        Resampler r;
        // The depths fall on purpose, so the check that top is not below bottom proves that the
        // range is ordered and not merely copied from the first and last row.
        r.d.curves.front()->values = {300, 200, 100};
        r.d.curves.push_back(std::make_unique<CDTCurve>());
        r.d.curves.back()->values.assign(c.values.begin(), c.values.end());
        // Every curve must have as many values as the depth column, so it is cut to the length of
        // the case.
        r.d.curves.front()->values.resize(c.values.size());
        ASSERT_TRUE(r.s.AddScaleRanges());
        // One range for two curves: the depth curve gets none.
        ASSERT_EQ(r.d.scaleRanges.size(), 1u);
        EXPECT_DOUBLE_EQ(r.d.scaleRanges[0].low, c.low);
        EXPECT_DOUBLE_EQ(r.d.scaleRanges[0].high, c.high);
        EXPECT_LE(r.d.scaleRanges[0].top, r.d.scaleRanges[0].bottom);
    }
}

TEST(LasTransferResample, FileCurvesResampledThroughTheWholeTransfer) {
    TempFiles files;
    CDataTransfer t;
    ASSERT_TRUE(t.OpenLasSource(CDataTransfer::kLasFile,
                                files.write(SmallLas("100 1 10\n100.5 -999.25 20\n101 3 30\n"))));
    const QString out = files.path("resampled.las");
    ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
    t.data->settings.extractTop = 100;
    t.data->settings.extractBottom = 101;
    // Half of the file's step, so every second new depth falls between two rows: 100, 100.25,
    // 100.5, 100.75 and 101 give the five rows expected.
    t.data->settings.newStep = 0.25;
    // The number drives the resampling and the text is what ends up in the STEP item, so both have
    // to be set and have to agree.
    t.data->settings.newStepText = "0.25";
    t.data->computeScaleRanges = 1;
    ASSERT_TRUE(t.TransferWhole(0)) << t.errorText.toStdString();
    Read back = ReadLas(files, TempFiles::read(out));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    ASSERT_EQ(back.rows(), 5u);
    EXPECT_EQ(back.d().Item(CDTTransferData::STEP).data, "0.25");
    EXPECT_DOUBLE_EQ(back.value(2, 1), 15);      // between two values: the line
    EXPECT_DOUBLE_EQ(back.value(1, 1), -999.25); // beside a null: none
    // GR at 101 has a null before it and no row after it, yet its own value is kept because a new
    // depth lies exactly on it.
    EXPECT_DOUBLE_EQ(back.value(1, 4), 3);
    EXPECT_EQ(t.data->scaleRanges.size(), 2u);
    // The new step may not equal the old one.
    CDataTransfer same;
    ASSERT_TRUE(same.OpenLasSource(CDataTransfer::kLasFile, files.write(SmallLas())));
    ASSERT_TRUE(same.OpenLasTarget(CDataTransfer::kLasFile, out));
    same.data->settings.extractTop = 100;
    same.data->settings.extractBottom = 101;
    // The file's step is 0.5. The opposite sign is refused as well, so the comparison looks at the
    // size of the step and not at its direction.
    same.data->settings.newStep = -0.5;
    EXPECT_FALSE(same.TransferWhole(0));
    EXPECT_TRUE(same.errorText.startsWith("Specified new sampling interval matches the current step value."));
}

TEST(LasTransferDriver, EndpointKinds) {
    CDataTransfer t;
    // Opening with kNone succeeds and creates no endpoint, so a caller can make all four calls and
    // let the kinds decide which of them matter.
    EXPECT_TRUE(t.OpenDatabaseSource(CDataTransfer::kNone, nullptr));
    EXPECT_TRUE(t.OpenLasSource(CDataTransfer::kNone, QString()));
    EXPECT_TRUE(t.OpenDatabaseTarget(CDataTransfer::kNone, nullptr));
    EXPECT_TRUE(t.OpenLasTarget(CDataTransfer::kNone, QString()));
    EXPECT_FALSE(t.source || t.target);
    // The LAS opener does not accept the database kind, and the database opener needs an actual
    // database: a null pointer gives false and a message.
    EXPECT_FALSE(t.OpenLasSource(CDataTransfer::kDatabase, QString()));
    EXPECT_FALSE(t.OpenDatabaseSource(CDataTransfer::kDatabase, nullptr));
    EXPECT_EQ(t.data->errorText, "Can not open database.");
    // Units are recognised in lower case too. The mnemonic is already correct before any header is
    // read.
    for (const char* units : {"m", "I"}) {
        CDataTransfer u;
        u.units = units;
        TempFiles files;
        u.OpenLasSource(CDataTransfer::kLasFile, files.write(SmallLas()));
        EXPECT_EQ(static_cast<CDTLASFileSource&>(*u.source).wellIdMnemonic, units[0] == 'm' ? "UWI" : "API");
    }
}

// ---- the database ----------------------------------------------------------------

class CountingSink final : public kv::ProgressSink {
public:
    explicit CountingSink(int stopAt) : stopAt_(stopAt) {}
    bool progress(double, const QString&) override {
        // With stopAt 2 the first call counts to 1 and returns true, the second counts to 2 and
        // returns false. After that the left side short-circuits and the counter no longer moves.
        stopped_ = stopped_ || (stopAt_ > 0 && ++calls_ >= stopAt_);
        return !stopped_;
    }
    bool cancelled() const override { return stopped_; }

private:
    int stopAt_;
    int calls_ = 0;
    bool stopped_ = false;
};

// Gives each test a fresh database with the four tables and a single well. The curve table starts
// empty, so the text of Snapshot() shows exactly what a transfer stored.
class LasTransferDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The list type is spelled out because pointers to different classes have no common type
        // that the loop could deduce. Each recordset is needed only to describe its table and is
        // deleted right after.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{
                 new CDigitalCurveSet(&tdb.db()), new CDigitalCurveScaleSet(&tdb.db()), new CWellSet(&tdb.db()),
                 new CDigitalCurveDataSet(&tdb.db())}) {
            tdb.createTable(*rs);
            delete rs;
        }
        CWellSet wells(&tdb.db());
        wells.Open();
        wells.AddNew();
        wells.m_UWI = "100123401234W500";
        wells.m_STORAGE_UNITS = "Metric";
        wells.m_ASSIGNED_FIELD = "WILDCAT";
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // database without its well.
        ASSERT_TRUE(wells.Update());
    }

    // The transfer's data exists from construction, so a test may set further settings, such as
    // the selected curves, before calling this. The UWI given to the transfer has to match the one
    // in the file, or the transfer is refused.
    bool ToDb(CDataTransfer& t, const QByteArray& bytes, double top, double bottom) {
        t.uwi = "100123401234W500";
        t.OpenLasSource(CDataTransfer::kLasFile, files.write(bytes));
        t.OpenDatabaseTarget(CDataTransfer::kDatabase, &tdb.db());
        t.data->settings.extractTop = top;
        t.data->settings.extractBottom = bottom;
        return t.TransferToDatabase(0);
    }

    // Every curve row: ID, samples, null value; and the scale and data row counts.
    QString Snapshot() {
        QString out;
        CDigitalCurveSet s(&tdb.db());
        // Sorted by ID so that the text does not depend on the order in which rows were stored.
        s.m_sort = "ID";
        s.Open();
        for (; !s.IsEOF(); s.MoveNext()) {
            CXYBinary b;
            b.SetBytes(s.m_DIGITS);
            out += s.m_UWI + "/" + s.m_ID + "/" + s.m_NULL_VALUE.GetText() + "/" + s.m_UNITS + ":";
            // QString formats these doubles with six significant digits. That is enough for the
            // depths and values used here, but closely spaced depths would look alike.
            for (int i = 0; i < b.GetCount(); ++i)
                out += QStringLiteral(" %1=%2").arg(b.GetX(i)).arg(b.GetY(i));
            out += "\n";
        }
        CDigitalCurveScaleSet sc(&tdb.db());
        sc.Open();
        int scales = 0;
        for (; !sc.IsEOF(); sc.MoveNext())
            ++scales;
        return out + QStringLiteral("scales %1").arg(scales);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    TempFiles files;
};

TEST_F(LasTransferDb, FileCurvesLandOnTheWellWithNullsAndScales) {
    CDataTransfer t;
    // The rows come in falling depth and 100 occurs twice. The samples are stored in rising order,
    // and of the two rows at 100 the first one read, with 1 and 2, is kept.
    ASSERT_TRUE(ToDb(t, SmallLas("101 5 6\n100.5 -999.25 4\n100 1 2\n100 9 9\n").replace("UWI . W1", "UWI . 100123401234W500"),
                     101, 100))
        << t.errorText.toStdString();
    EXPECT_EQ(Snapshot(), "100123401234W500/GR/-999.25/API: 100=1 100.5=-999.25 101=5\n"
                          "100123401234W500/RT/-999.25/OHMM: 100=2 100.5=4 101=6\n"
                          "scales 2");
    CDigitalCurveScaleSet sc(&tdb.db());
    sc.m_filter = "CURVE_ID = 'GR'";
    sc.Open();
    ASSERT_FALSE(sc.IsEOF());
    // The first scale spans the samples 1 to 5 (the null left out) in round steps.
    EXPECT_EQ(sc.m_LEFT_SCALE.GetValue(-1), 1);
    EXPECT_EQ(sc.m_RIGHT_SCALE.GetValue(-1), 5);
}

// Rows before the extract interval are passed over and the first row past it
// ends the reading, whichever way the file runs; later rows are not read.
TEST_F(LasTransferDb, OnlyTheExtractIntervalIsStored) {
    // The last row of each case is one value short and would fail the transfer if it were read.
    // Success therefore proves that reading ended at the row before it, the first one past the
    // interval.
    const struct {
        const char* what;
        QByteArray rows, strt, stop;
    } cases[] = {
        {"down", "99.5 8 8\n100 1 2\n100.5 3 4\n101 5 6\n101.5 8 8\n102 8\n", "99.5", "102"},
        {"up", "101.5 8 8\n101 5 6\n100.5 3 4\n100 1 2\n99.5 8 8\n99 8\n", "101.5", "99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so curves and scales of the first are removed; otherwise
        // the second would merge into them.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE_SCALE");
        const QByteArray las = SmallLas(c.rows)
                                   .replace("UWI . W1", "UWI . 100123401234W500")
                                   .replace("STRT.M 100 ", "STRT.M " + c.strt + " ")
                                   .replace("STOP.M 101 ", "STOP.M " + c.stop + " ");
        CDataTransfer t;
        // The interval is given as 100 to 101 for both directions, so the transfer has to work out
        // for itself which end the file reaches first.
        ASSERT_TRUE(ToDb(t, las, 100, 101)) << t.errorText.toStdString();
        EXPECT_EQ(Snapshot(), "100123401234W500/GR/-999.25/API: 100=1 100.5=3 101=5\n"
                              "100123401234W500/RT/-999.25/OHMM: 100=2 100.5=4 101=6\n"
                              "scales 2");
        // The rows holding 8 lie outside the interval. A maximum of 5 shows that they do not count
        // towards the curve's limits either.
        EXPECT_EQ(t.data->curves[1]->minimum, 1);
        EXPECT_EQ(t.data->curves[1]->maximum, 5);
    }
}

TEST_F(LasTransferDb, MergeKeepsStoredNullAndOtherDepths) {
    {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "100123401234W500";
        s.m_ID = "GR";
        s.m_UNITS = "API";
        // The stored null differs from the file's -999.25. A null coming in has to be translated
        // to the stored one, or the row would hold two kinds of null.
        s.m_NULL_VALUE.SetText("-1");
        CXYBinary b;
        for (double x : {99.0, 100.0, 102.0})
            b.Append(x, 7);
        s.m_DIGITS = b.GetBytes();
        ASSERT_TRUE(s.Update());
    }
    CDataTransfer t;
    // Curve 1 is GR. RT is left unselected, so the result has one curve row and one scale.
    t.data->settings.selectedCurves = {1};
    ASSERT_TRUE(ToDb(t, SmallLas().replace("UWI . W1", "UWI . 100123401234W500"), 100, 101)) << t.errorText.toStdString();
    // Stored depths not in the file, 99 and 102, keep their 7. Depth 100 is overwritten with 1,
    // 101 is added, and the file's null at 100.5 is stored as -1.
    EXPECT_EQ(Snapshot(), "100123401234W500/GR/-1/API: 99=7 100=1 100.5=-1 101=5 102=7\nscales 1");
}

TEST_F(LasTransferDb, RefusalsFailuresAndCancelLeaveTablesAsTheyWere) {
    const QString before = Snapshot();
    struct Case {
        const char* what;
        QByteArray bytes;
        QString uwi;
        int stopAt;
        const char* message;
    };
    const QByteArray good = SmallLas().replace("UWI . W1", "UWI . 100123401234W500");
    // Keeps the header up to and including the ~A line, whose text is three bytes long with its
    // newline.
    QByteArray many = good.left(good.indexOf("~A\n") + 3);
    // The last depth is 100 + 39999 * 0.000025 = 100.999975, so every row lies inside the interval
    // and has to be read. The number of rows makes the reading long enough for progress to be
    // reported at least twice.
    for (int i = 0; i < 40000; ++i)
        many += QByteArray::number(100 + i * 0.000025, 'f', 6) + " 1 2\n";
    const Case cases[] = {
        {"other well", SmallLas(), "100123401234W500", 0, "The file is for the well W1, not for the well 100123401234W500"},
        {"unknown well", good, "NOPE", 0, "Unique Well ID for the given file could not be found in the database."},
        {"bad row", SmallLas("100 1 2\n100.5 1\n").replace("UWI . W1", "UWI . 100123401234W500"), "100123401234W500", 0,
         "LAS : Missing a log digit. (line 16)"},
        {"cancelled", many, "100123401234W500", 2, "The transfer was cancelled; nothing was stored."},
    };
    for (const Case& c : cases) {
        // Declared before the transfer, which is given its address, so the sink is destroyed after
        // it.
        CountingSink sink(c.stopAt);
        CDataTransfer t;
        t.SetProgressSink(&sink);
        t.uwi = c.uwi;
        t.OpenLasSource(CDataTransfer::kLasFile, files.write(c.bytes));
        t.OpenDatabaseTarget(CDataTransfer::kDatabase, &tdb.db());
        t.data->settings.extractTop = 100;
        t.data->settings.extractBottom = 101;
        EXPECT_FALSE(t.TransferToDatabase(0)) << c.what;
        // The text may be in the transfer or in its data, depending on which part refused, so
        // either place is accepted.
        EXPECT_TRUE(t.errorText.startsWith(QLatin1String(c.message)) || t.data->errorText.startsWith(QLatin1String(c.message)))
            << c.what << ": " << t.errorText.toStdString();
        EXPECT_EQ(Snapshot(), before) << c.what;
        // A failed transfer must also end its transaction; one left open would affect whatever
        // uses the connection next.
        EXPECT_FALSE(tdb->inTransaction());
    }
}

TEST_F(LasTransferDb, DatabaseCurveToFileAndSummaryRows) {
    {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "100123401234W500";
        s.m_ID = "GR";
        s.m_UNITS = "API";
        s.m_DEPTH_UNITS = "M";
        s.m_REMARK = "gamma";
        s.m_NULL_VALUE.SetText("-1");
        // Four samples that lead to three rows: the null at 11 is written as the output null
        // -999.25, and the one at 12 is dropped, so the third row is at 13.
        CXYBinary b;
        b.Append(10, 1);
        b.Append(11, -1);
        b.Append(12, 3e12); // beyond the sample limit: skipped
        b.Append(13, 4);
        s.m_DIGITS = b.GetBytes();
        ASSERT_TRUE(s.Update());
    }
    CDataTransfer t;
    t.uwi = "100123401234W500";
    t.data->wellUwi = t.uwi;
    ASSERT_TRUE(t.OpenDatabaseSource(CDataTransfer::kDatabase, &tdb.db()));
    const QString out = files.path("curve.las");
    ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
    t.data->settings.outputNull = -999.25;
    t.data->settings.selectedCurves = {1};
    ASSERT_TRUE(t.TransferCurveToLas(0, 0)) << t.errorText.toStdString();
    Read back = ReadLas(files, TempFiles::read(out));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    ASSERT_EQ(back.rows(), 3u);
    EXPECT_DOUBLE_EQ(back.value(1, 1), -999.25);
    EXPECT_DOUBLE_EQ(back.value(0, 2), 13);
    EXPECT_EQ(back.d().Item(CDTTransferData::STEP).data, "0.01");

    // A file's curve into summary rows: nulls take the curve row's own null.
    CDataTransfer w;
    w.uwi = "100123401234W500";
    // This file names the well W1, yet the transfer succeeds: the check of the file's well seen in
    // TransferToDatabase does not stop TransferWhole here.
    w.OpenLasSource(CDataTransfer::kLasFile, files.write(SmallLas()));
    w.OpenDatabaseTarget(CDataTransfer::kDatabase, &tdb.db());
    w.data->settings.extractTop = 100;
    w.data->settings.extractBottom = 101;
    w.data->settings.selectedCurves = {1};
    // Names the stored curve that the summary rows belong to. Its row holds the null -1, which is
    // why the file's null at 100.5 is read back as -1.
    w.data->settings.curveIds = {"GR"};
    ASSERT_TRUE(w.TransferWhole(0)) << w.errorText.toStdString();
    CDigitalCurveDataSet rows(&tdb.db());
    rows.m_sort = "DEPTH";
    rows.Open();
    QString got;
    for (; !rows.IsEOF(); rows.MoveNext())
        got += rows.m_CURVE_ID + QStringLiteral(" %1=%2;").arg(rows.m_DEPTH.GetValue(0)).arg(rows.m_AVE_VALUE.GetValue(0));
    EXPECT_EQ(got, "GR 100=1;GR 100.5=-1;GR 101=5;");
}

// The well section of a LAS 2.0 file written from the database names the
// well's company and location as stored: COMP its operator (else its
// licensee), LOC its district (else its surface location), read back by the
// program's own LAS reader.
TEST_F(LasTransferDb, TheWellsCompanyAndLocationAreWrittenInTheWellSection) {
    {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "100123401234W500";
        s.m_ID = "GR";
        s.m_UNITS = "API";
        s.m_DEPTH_UNITS = "M";
        s.m_NULL_VALUE.SetText("-999.25");
        CXYBinary b;
        b.Append(10, 1);
        b.Append(11, 2);
        s.m_DIGITS = b.GetBytes();
        ASSERT_TRUE(s.Update());
    }
    struct Case {
        // An empty QVariant is bound as NULL, which is how a case says that the well has no such
        // entry.
        QVariant operatorName, licensee, district, surface;
        const char* comp;
        const char* loc;
    };
    // The first two cases mirror each other: each preferred field is once present and once
    // missing, so both the choice and the fallback are covered. The third shows that a line break
    // inside a name becomes a blank, since a header item must stay on one line, and that LOC is
    // empty when both of its fields are.
    const Case cases[] = {
        {"Northwind Energy", "Licence Holder Ltd", QVariant(), "12-34-5-6W5", "Northwind Energy", "12-34-5-6W5"},
        {QVariant(), "Licence Holder Ltd", "District 7", "12-34-5-6W5", "Licence Holder Ltd", "District 7"},
        {"Two\nLines", QVariant(), QVariant(), QVariant(), "Two Lines", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comp);
        tdb.db().execute("UPDATE KV_WELL SET OPERATOR = ?, LICENSEE = ?, DISTRICT = ?, SURFACE_LOCATION = ? WHERE UWI = ?",
                         {c.operatorName, c.licensee, c.district, c.surface, QStringLiteral("100123401234W500")});
        CDataTransfer t;
        t.uwi = "100123401234W500";
        t.data->wellUwi = t.uwi;
        ASSERT_TRUE(t.OpenDatabaseSource(CDataTransfer::kDatabase, &tdb.db()));
        const QString out = files.path("header.las");
        ASSERT_TRUE(t.OpenLasTarget(CDataTransfer::kLasFile, out));
        t.data->settings.outputNull = -999.25;
        t.data->settings.selectedCurves = {1};
        ASSERT_TRUE(t.TransferCurveToLas(0, 0)) << t.errorText.toStdString();
        Read back = ReadLas(files, TempFiles::read(out));
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.d().Item(CDTTransferData::COMP).data, c.comp);
        EXPECT_EQ(back.d().Item(CDTTransferData::LOC).data, c.loc);
        // The field name was stored once by SetUp and must appear whichever company and location
        // are written.
        EXPECT_EQ(back.d().Item(CDTTransferData::FLD).data, "WILDCAT");
    }
}

TEST(LasTransferDbUnits, StorageUnitsGiveTheDepthUnit) {
    // An empty unit counts as metric, and neither letter case nor a short form changes the result.
    for (const char* m : {"", "Metric", "METRIC", "m", "Meters"})
        EXPECT_EQ(CDTLASODBCSource::DepthUnitOf(m), "M") << m;
    for (const char* f : {"feet", "Imperial"})
        EXPECT_EQ(CDTLASODBCSource::DepthUnitOf(f), "F") << f;
}

} // namespace
