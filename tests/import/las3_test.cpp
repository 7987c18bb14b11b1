// The LAS reader: the CWLS examples, its findings with their lines, item
// lines and value lists, data blocks and the query interface.
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/las3.h"
#include "import/las_fixtures.h"
#include "support/recording_ui.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kvtest::LasBytes;

// Flattens the definition sets into one list in file order, so a compare checks names, their
// number and their order together.
QStringList CurveMnemonics(const CLas3& las) {
    QStringList out;
    for (const Clas3ItemSet& set : las.GetCurves()->m_definitionSets)
        for (const Clas3Item& item : set)
            out << item.m_mnemonic;
    return out;
}

// Joins one column over the data blocks in file order. The index is not checked, so the column
// must exist in each block; a file without blocks gives an empty list.
std::vector<double> Column(const CLas3& las, int column) {
    std::vector<double> out;
    for (const Clas3DataSet& set : las.GetCurves()->m_dataSets)
        for (int r = 0; r < set.RowCount(); ++r)
            out.push_back(set.m_columns[std::size_t(column)].Number(r));
    return out;
}

TEST(Las3Examples, EveryFileParsesWithItsSummaryAndCurves) {
    const QStringList eight = {"DEPT", "DT", "RHOB", "NPHI", "SFLU", "SFLA", "ILM", "ILD"};
    // Two fields have a value that loosens the check: an empty curve list asks just for some curve
    // to be found, and rows of -1 leaves the row count unchecked. Rows of 0 is a real expectation,
    // as for the wrapped files, whose data is not read.
    struct Case {
        const char* file;
        double vers;
        int wrap;
        char dlm;
        QStringList curves;
        int rows;
    } cases[] = {
        {"1.2/sample.las", 1.2, 0, ' ', eight, 3},
        {"1.2/sample_minimal.las", 1.2, 0, ' ', {"DEPT", "RHOB", "NPHI", "MSFL", "SFLA", "ILM", "ILD", "SP"}, 2},
        {"1.2/sample_curve_api.las", 1.2, 0, ' ', {}, -1},
        {"1.2/sample_wrapped.las", 1.2, 1, ' ', {}, 0},
        {"1.2/sample_big.las", 1.2, 0, ' ', eight, -1},
        {"2.0/sample_2.0.las", 2.0, 0, ' ', eight, 3},
        {"2.0/sample_2.0_based.las", 2.0, 0, ' ', {}, -1},
        {"2.0/sample_2.0_minimal.las", 2.0, 0, ' ', {}, -1},
        {"2.0/sample_2.0_wrapped.las", 2.0, 1, ' ', {}, 0},
        {"3.0/sample_3.0.las", 3.0, 0, ',', {}, 0},
        {"3.0/sample_las3.0_full.las", 3.0, 0, ',',
         {"DEPT", "DT", "RHOB", "NPHI", "SFLU", "SFLA", "ILM", "ILD", "YME", "CDES", "NMR[1]", "NMR[2]", "NMR[3]",
          "NMR[4]", "NMR[5]"},
         3},
    };
    // Stands in for the user interface during the whole loop, so the check at the end covers the
    // boxes of every file at once.
    kvtest::ScopedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new reader for each file, so that findings, sections and curves of one cannot show up
        // in the next.
        CLas3 las;
        ASSERT_EQ(las.Parse(kvtest::LasPath(c.file)), 1) << las.GetErrorText().toStdString();
        EXPECT_DOUBLE_EQ(las.GetHeader().m_VERS, c.vers);
        EXPECT_EQ(las.GetWrap(), c.wrap);
        EXPECT_EQ(las.GetDelimiter(), c.dlm);
        if (!c.curves.isEmpty())
            EXPECT_EQ(CurveMnemonics(las), c.curves);
        else
            EXPECT_FALSE(CurveMnemonics(las).isEmpty());
        if (c.rows >= 0) {
            int rows = 0;
            for (const Clas3DataSet& s : las.GetCurves()->m_dataSets)
                rows += s.RowCount();
            EXPECT_EQ(rows, c.rows);
        }
        const QString summary = las.GetVersionSummary();
        // One decimal is forced, so that the version 2 is expected as "2.0" and not as "2".
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Version : %1: ").arg(c.vers, 0, 'f', 1))) << summary.toStdString();
        // Compares two truths: the remark must be there for a wrapped file and must be absent for
        // an unwrapped one.
        EXPECT_EQ(summary.contains(QLatin1String("** Must be unwrapped before being parsed**")), c.wrap == 1);
    }
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(Las3Examples, Las3SpecFileKeepsItsFindingsWithLines) {
    kvtest::ScopedUi ui;
    CLas3 las;
    // The result is 1 although the file has findings: a missing country is noted in the error text
    // and the reading goes on.
    ASSERT_EQ(las.Parse(kvtest::LasPath("3.0/sample_las3.0_full.las")), 1);
    const QString e = las.GetErrorText();
    EXPECT_TRUE(e.contains(QLatin1String("Country missing in Well Section: LAS 3.0 asks for a CTRY line; the file is "
                                         "read without it (nothing to do) (line 6)")))
        << e.toStdString();
    // The NMR curves hold their values; DT reads three ascending depths.
    EXPECT_EQ(Column(las, 0), (std::vector<double>{1670.0, 1669.875, 1669.75}));
    // Columns count from 0 with DEPT, so 9 is CDES, a text column, and 8 below is YME.
    const Clas3Column& cdes = las.GetCurves()->m_dataSets[0].m_columns[9];
    EXPECT_FALSE(cdes.IsNumber(0));
    // A text cell answers false to IsNumber and gives its content through ValueText, which also
    // serves number cells, as the 1.47e+12 below shows.
    EXPECT_EQ(cdes.ValueText(0), QStringLiteral("DOLOMITE WI/VUGS"));
    EXPECT_EQ(las.GetCurves()->m_dataSets[0].m_columns[8].ValueText(1), QStringLiteral("1.47e+12"));
    // Tops, test and inclinometry blocks are read into their categories.
    EXPECT_EQ(las.GetInclinometry()->m_dataSets.size(), 0u) << "the title ~Inclinometry names no _data";
    EXPECT_EQ(las.GetTops()->m_definitionSets.size(), 1u);
}

// Line-ending, tab and comment variants of one file read the same.
TEST(Las3Examples, CrlfTabAndCommentVariantsReadTheSame) {
    // The variants are made from copies, because QByteArray::replace changes the array it is
    // called on and the base is still needed for the reference parse.
    const QByteArray base = LasBytes("2.0/sample_2.0.las");
    QByteArray crlf = base;
    crlf.replace("\n", "\r\n");
    QByteArray tabs = base;
    tabs.replace("   ", "\t");
    QByteArray comments = base;
    // The line break in front ties the match to the start of a line, so the comment and the empty
    // line land between lines and not inside one.
    comments.replace("\n1669.875", "\n# a comment line\n\n1669.875");
    kvtest::ScopedUi ui;
    CLas3 ref;
    ASSERT_EQ(ref.Parse(base, "base"), 1);
    for (const QByteArray& v : {crlf, tabs, comments}) {
        CLas3 las;
        ASSERT_EQ(las.Parse(v, "variant"), 1) << las.GetErrorText().toStdString();
        EXPECT_EQ(CurveMnemonics(las), CurveMnemonics(ref));
        // The sample has eight curves, so columns 0 to 7 are compared value by value with those of
        // the unchanged file.
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(Column(las, c), Column(ref, c)) << c;
        EXPECT_DOUBLE_EQ(las.GetNullValue(), -999.25);
        // The same findings, on the lines where the variant has them.
        static const QRegularExpression kLine(QStringLiteral("\\(line \\d+\\)$"), QRegularExpression::MultilineOption);
        EXPECT_EQ(QString(las.GetErrorText()).replace(kLine, "(line)"), QString(ref.GetErrorText()).replace(kLine, "(line)"));
    }
}

// ---- findings of whole files -------------------------------------------

const char kV3Head[] =
    "~Version\n"
    " VERS. 3.0 : version\n"
    " WRAP. NO : one line\n"
    " DLM . COMMA : comma\n"
    "~Well\n"
    " STRT.M 1000 : start\n"
    " STOP.M 1002 : stop\n"
    " STEP.M 1 : step\n"
    " NULL. -999.25 : null\n";

// A whole file as text with what the parse must make of it. A result of -1 marks a file that is
// refused, and the finding need be just a part of the error text, so a case can name the piece it
// is about.
struct FileCase {
    const char* name;
    QByteArray text;
    int result;
    QString finding; // expected in the error text ("" : nothing)
};

TEST(Las3Findings, FileCases) {
    const QByteArray v3 = kV3Head;
    const QByteArray defs = "~Log_Parameter\n BS.MM 200 : bit\n~Log_Definition\n DEPT.M : depth\n GR.API : gamma\n";
    const FileCase cases[] = {
        {"LAS 3.0 second title ~Parameter", "~Version\n VERS. 3.0 : v\n~Parameter\n X. 1 : x\n", -1,
         "\nThe file has no ~Well section: \"~Parameter\" follows ~Version. A LAS file begins with its ~Version "
         "section (the VERS and WRAP lines), then its ~Well section (STRT, STOP, STEP, NULL and the well's names): add "
         "it and read the file again (line 3)"},
        {"no version first", "~Well\n STRT.M 1 : s\n", -1,
         "\nThe file has no ~Version section: it begins with \"~Well\". A LAS file begins with its ~Version section "
         "(the VERS and WRAP lines), then its ~Well section (STRT, STOP, STEP, NULL and the well's names): add it and "
         "read the file again (line 1)"},
        {"well before version", "~Well\n STRT.M 1 : s\n~Version\n VERS. 2.0 : v\n", -1,
         "\nThe ~Version section (line 3) is not the first section: the file begins with \"~Well\"."},
        {"version without VERS", "~Version\n WRAP. NO : w\n~Well\n STRT.M 1 : s\n", -1,
         "\nThe ~Version section has no VERS line, so the file's LAS version is not known: add a line such as "
         "\"VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\" (with the version the file is written in) under its "
         "title and read the file again (line 1)"},
        // Header findings: each on a line of its own, the file read on.
        {"STOP first", "~Version\n VERS. 3.0 : v\n~Well\n STOP.M 1 : stop\n CTRY. CA : c\n", 1,
         "\nWarning: STOP is not the second line of the well section, as LAS 3.0 asks; it is read where it stands "
         "(nothing to do, or move it up in the file) (line 4)"},
        {"CTRY CA", v3 + " CTRY. CA : country\n", 1, ""},
        {"CTRY XX", v3 + " CTRY. XX : country\n", 1,
         "\nWarning: Unrecognized country code [XX]: LAS 3.0 asks for a two-letter code (US, CA, GB ...); the file is "
         "read as it stands (nothing to do, or write the code on that line) (line 10)"},
        {"CTRY piece of the list", v3 + " CTRY. D AE : country\n", 1, "Unrecognized country code [D AE]:"},
        {"CTRY single letter", v3 + " CTRY. A : country\n", 1, "Unrecognized country code [A]:"},
        {"LAS 2.0 any code", "~V\n VERS. 2.0 : v\n~W\n CTRY. XX : c\n", 1, ""},
        {"missing CTRY is a finding only", v3, 1, "\nWarning: Country missing in Well Section: LAS 3.0 asks for a CTRY "
                                                  "line; the file is read without it (nothing to do) (line 5)"},
        {"values do not match",
         v3 + " CTRY. CA : c\n" + defs + "~Log_Data | Log_Definition\n1000,1,2\n", 1,
         "\nCritical: Curve Definitions and values in ASCII block do not match (line 17)"},
        {"two values too many",
         v3 + " CTRY. CA : c\n" + defs + "~Log_Data | Log_Definition\n1000,1\n1001,1,2,3\n", 1,
         "\nCritical: Failed to read ASCII block (line 18)"},
        {"blank line in LAS 2.0 data", "~V\n VERS. 2.0 : v\n~W\n~C\n DEPT.M : d\n~A\n1\n  \n2\n", 1,
         "\nCritical: Blank lines not allowed in Ascii data block (line 8)"},
        {"association not defined",
         v3 + " CTRY. CA : c\n~Log_Parameter\n BS.MM 200 : bit | NOPE\n", 1,
         "\nAssociation NOPE not defined in file (line 12)"},
        {"association defined later",
         v3 + " CTRY. CA : c\n~Log_Parameter\n BS.MM 200 : bit | RUN\n RUN. 1 : run\n", 1, ""},
        {"title in a body ends nothing early",
         "~V\n VERS. 2.0 : v\n~W\n WELL. A~B : w\n COMP. C : c\n", 1, ""},
        {"multiple VERS", "~Version\n VERS. 3.0 : v\n VERS. 3.0 : v\n", 1,
         "\nCritial: Multiple VERS. lines found in ~Version section (line 3)"},
        {"data before definitions", "~V\n VERS. 2.0 : v\n~W\n~A\n1 2\n", 1,
         "\nCritial: ASCII block found but no Definitions (line 4)"},
    };
    kvtest::ScopedUi ui;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLas3 las;
        const int r = las.Parse(c.text, "t.las");
        // Parse reports a refused file as 0, so the -1 of the table is turned into 0 here.
        EXPECT_EQ(r, c.result < 0 ? 0 : c.result);
        // An empty finding does not ask for silence: the && binds tighter than the ||, so the text
        // may be empty, or the file is accepted and its text lacks the word "Critical". Warnings
        // may therefore remain.
        if (c.finding.isEmpty())
            EXPECT_TRUE(las.GetErrorText().isEmpty() || c.result == 1 && !las.GetErrorText().contains("Critical"))
                << las.GetErrorText().toStdString();
        else
            EXPECT_TRUE(las.GetErrorText().contains(c.finding)) << las.GetErrorText().toStdString();
    }
}

TEST(Las3Findings, WellItemsAndFailedParseMessage) {
    kvtest::ScopedUi ui;
    CLas3 las;
    // The text form of Parse takes the bytes and a name; the form with a single QString, used
    // further down, takes a path and opens the file itself.
    ASSERT_EQ(las.Parse(QByteArray(kV3Head) + " CTRY. CA : c\n COMP. ANY OIL : company\n"
                                               " DATE. 13/12/1986 : log date {DD/MM/YYYY}\n API. 12345678 : api\n",
                        "w.las"),
              1);
    // A reference into the reader, so it is valid just as long as las is. The items are found by
    // the enumerators of Clas3Header and not by their place in the file.
    const Clas3Header& h = las.GetHeader();
    EXPECT_EQ(h.m_items[Clas3Header::STRT].m_unit, QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(h.m_items[Clas3Header::STRT].m_number, 1000);
    EXPECT_EQ(h.m_items[Clas3Header::COMP].m_value, QStringLiteral("ANY OIL"));
    // The braces after the description are split off as the format, here without the braces
    // themselves.
    EXPECT_EQ(h.m_items[Clas3Header::DATE].m_format, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(h.m_items[Clas3Header::API].m_value, QStringLiteral("12345678"));
    EXPECT_TRUE(ui->boxes.empty());

    CLas3 bad;
    // The file begins with ~Well and has no ~Version section, so it is refused. A refusal shows
    // one box; the accepted file before it showed none.
    EXPECT_EQ(bad.Parse(QByteArray("~Well\n STRT.M 1 : s\n"), "bad.las"), 0);
    // ASSERT and not EXPECT, because the next lines index the first box and must not run on an
    // empty list.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("Error reading file"));
    EXPECT_TRUE(ui->boxes[0].text.startsWith(QLatin1String("Failed to parse the LAS file:\n")));

    CLas3 missing;
    EXPECT_EQ(missing.Parse(QStringLiteral("/nonexistent/x.las")), 0);
    // The box of the failed parse above is still recorded, so the newest one is taken with back().
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Failed to open \n/nonexistent/x.las"));
}

// The file's text: a UTF-8 byte-order mark is skipped, a file of valid UTF-8
// is read as UTF-8, any other as Windows-1252; UTF-16 with its mark is read,
// without it refused by name.
TEST(Las3Encodings, Utf8WithOrWithoutAMarkCodePageAndUtf16WithItsMark) {
    kvtest::ScopedUi ui;
    const QByteArray bom = LasBytes("encodings/utf8_bom.las");
    // Checks the fixture itself: without the three mark bytes at its start the cases below would
    // not test what they say.
    ASSERT_TRUE(bom.startsWith("\xEF\xBB\xBF~VERSION"));
    // Dropping three bytes removes the mark and leaves the same text in plain UTF-8.
    QByteArray cp1252 = bom.mid(3);
    // Each two-byte UTF-8 letter becomes its single Windows-1252 byte, for example C3 BC becomes
    // FC. Such bytes are not valid UTF-8 here, which is what sends the reader to the code page.
    // The literals are split because a d right after \xFC would be read as a further hex digit.
    cp1252.replace("S\xC3\xBC" "d", "S\xFC" "d").replace("\xC2\xB0", "\xB0").replace("M\xC3\xBC" "hl", "M\xFC" "hl");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"with the mark", bom}, {"without it", bom.mid(3)}, {"code page", cp1252}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLas3 las;
        ASSERT_EQ(las.Parse(c.bytes, "e.las"), 1) << las.GetErrorText().toStdString();
        const Clas3Header& h = las.GetHeader();
        EXPECT_EQ(h.m_items[Clas3Header::WELL].m_value, QString::fromUtf8("Bohrung S\u00fcd 1 \u00b0"));
        EXPECT_EQ(h.m_items[Clas3Header::FLD].m_value, QString::fromUtf8("M\u00fchlheim"));
        EXPECT_EQ(CurveMnemonics(las), (QStringList{"DEPT", "GR"}));
        // The null value -999.25 comes back as an ordinary number: the reader leaves it in the
        // column, and whoever uses the values has to compare them with GetNullValue.
        EXPECT_EQ(Column(las, 1), (std::vector<double>{45.0, 50.5, -999.25}));
    }
    EXPECT_TRUE(ui->boxes.empty());
    // The same file from its path, and in UTF-16 of either byte order with
    // its mark: the same text.
    CLas3 file;
    EXPECT_EQ(file.Parse(kvtest::LasPath("encodings/utf8_bom.las")), 1);
    const QByteArray little = LasBytes("encodings/utf16.las");
    // FF FE is the little-endian byte-order mark, followed by the ~ of the first title.
    ASSERT_TRUE(little.startsWith("\xFF\xFE~\0"));
    QByteArray big = little;
    // Swapping the bytes of each pair turns the text into big-endian, and the mark with it, from
    // FF FE to FE FF. The bound i + 1 keeps the swap inside the array if the length were odd.
    for (qsizetype i = 0; i + 1 < big.size(); i += 2)
        std::swap(big[i], big[i + 1]);
    for (const auto& [what, wide] : {std::pair{"little-endian", 0}, {"big-endian", 1}}) {
        SCOPED_TRACE(what);
        CLas3 las;
        // The little-endian file is read from its path and the big-endian bytes from memory, so
        // both ways into the reader meet UTF-16.
        ASSERT_EQ(wide ? las.Parse(big, "b.las") : las.Parse(kvtest::LasPath("encodings/utf16.las")), 1)
            << las.GetErrorText().toStdString();
        EXPECT_EQ(las.GetHeader().m_items[Clas3Header::WELL].m_value, QString::fromUtf8("Bohrung S\u00fcd 1 \u00b0"));
        EXPECT_EQ(las.GetHeader().m_items[Clas3Header::FLD].m_value, QString::fromUtf8("M\u00fchlheim"));
        EXPECT_EQ(CurveMnemonics(las), (QStringList{"DEPT", "GR"}));
        EXPECT_EQ(Column(las, 1), (std::vector<double>{45.0, 50.5, -999.25}));
    }
    EXPECT_TRUE(ui->boxes.empty());
    // UTF-16 without its mark is known by its zero bytes, and refused by name:
    // its byte order would be a guess.
    CLas3 bare;
    // Dropping two bytes removes just the mark. The little array is unchanged by the swaps above,
    // which worked on a copy.
    EXPECT_EQ(bare.Parse(little.mid(2), "u.las"), 0);
    EXPECT_TRUE(bare.GetErrorText().contains("written in UTF-16"));
    // The list was checked to be empty just before, so the one box belongs to this refusal and
    // must name the encoding too.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains("UTF-16")) << ui->boxes[0].text.toStdString();
}

// A title right after a data-block title is read (it used to be dropped with its section).
TEST(Las3Findings, TitleRightAfterADataTitleIsRead) {
    kvtest::ScopedUi ui;
    CLas3 las;
    ASSERT_EQ(las.Parse(QByteArray(kV3Head) + " CTRY. CA : c\n"
                                               "~Tops_Definition\n TOPT.M : top\n TOPN. : name\n"
                                               "~Tops_Data | Tops_Definition\n"
                                               "~Test_Parameter\n TP. 5 : p\n",
                        "t.las"),
              1);
    // The data title with no rows still makes a data set, with a row count of 0, and the title
    // after it must open its own section.
    EXPECT_EQ(las.GetTops()->m_dataSets.size(), 1u);
    EXPECT_EQ(las.GetTops()->m_dataSets[0].RowCount(), 0);
    // Must hold before the next line indexes the first parameter set and its first item.
    ASSERT_EQ(las.GetTest()->m_parameterSets.size(), 1u);
    EXPECT_EQ(las.GetTest()->m_parameterSets[0][0].m_mnemonic, QStringLiteral("TP"));
}

TEST(Las3Findings, Las2TitlesByLetterAndWrappedFilesReadNoData) {
    kvtest::ScopedUi ui;
    CLas3 las;
    // The file says WRAP. YES, and its data is wrapped over lines. The parse accepts it and reads
    // the definitions, but leaves the data block unread.
    ASSERT_EQ(las.Parse(QByteArray("~VERSION\n VERS. 2.0 : v\n WRAP. YES : w\n~WELL\n STRT.M 1 : s\n"
                                   "~Curve Information\n DEPT.M : d\n GR.API : g\n~Other\n text\n~A\n1\n2 3\n"),
                        "w.las"),
              1);
    EXPECT_EQ(CurveMnemonics(las), (QStringList{"DEPT", "GR"}));
    EXPECT_EQ(las.GetWrap(), 1);
    EXPECT_TRUE(las.GetCurves()->m_dataSets.empty());
    // In a LAS 2.0 file a section is known by the first letter of its title, in lower case, so
    // "~Curve Information" becomes "c". The version section is the exception and keeps its full
    // name.
    EXPECT_EQ(las.GetSectionNames(), (QStringList{"version", "w", "c", "o", "a"}));
}

TEST(Las3Data, QuotedValuesAndDelimiters) {
    kvtest::ScopedUi ui;
    const QByteArray head = QByteArray(kV3Head) + " CTRY. CA : c\n~Log_Parameter\n BS.MM 200 : bit\n"
                                                  "~Log_Definition\n DEPT.M : d\n GR.API : g\n NOTE. : n\n"
                                                  "~Log_Data | Log_Definition\n";
    CLas3 las;
    // Three things in two rows: a comma inside quotes belongs to the value, the quotes are
    // dropped, and blanks around an unquoted value are trimmed.
    ASSERT_EQ(las.Parse(head + "1000,2.5,\"A, B\"\n1001 , 3 ,plain\n", "q.las"), 1) << las.GetErrorText().toStdString();
    const Clas3DataSet& set = las.GetCurves()->m_dataSets.at(0);
    EXPECT_EQ(set.m_columns[2].ValueText(0), QStringLiteral("A, B"));
    EXPECT_EQ(set.m_columns[1].Number(1), 3);
    EXPECT_EQ(set.m_columns[2].ValueText(1), QStringLiteral("plain"));
    // Both sides are built as std::vector<int>, so the compare does not depend on the container
    // the reader uses for its row lines.
    EXPECT_EQ(std::vector<int>(set.m_rowLines.begin(), set.m_rowLines.end()), (std::vector<int>{18, 19}));

    // Tab-delimited and blank-delimited with tabs between values.
    QByteArray tab = head;
    // The match is case-sensitive, so the value COMMA changes and the description "comma" stays.
    tab.replace("COMMA", "TAB");
    CLas3 t;
    // With TAB as the delimiter a blank is part of the value, so "x y" stays one value and the row
    // has three.
    ASSERT_EQ(t.Parse(tab + "1000\t2.5\tx y\n", "t.las"), 1) << t.GetErrorText().toStdString();
    EXPECT_EQ(t.GetCurves()->m_dataSets.at(0).m_columns[2].ValueText(0), QStringLiteral("x y"));
    CLas3 s;
    // Without a DLM line the values are split at blanks, and a mixed run of tabs and blanks is a
    // single gap: 2.5 lands in column 1 with no empty value before it.
    ASSERT_EQ(s.Parse("~V\n VERS. 2.0 : v\n~W\n~C\n DEPT.M : d\n GR.API : g\n~A\n1000\t \t2.5\n", "s.las"), 1);
    EXPECT_EQ(s.GetCurves()->m_dataSets.at(0).m_columns[1].Number(0), 2.5);
}

// ---- item lines and value lists ------------------------------------------

struct ItemCase {
    const char* line;
    bool las2;
    bool accepted;
    QString mnemonic, unit;
    std::vector<double> numbers;
    QStringList texts;
    QString description, format;
    QStringList associations;
    QString error;
};

TEST(Las3ItemLines, Table) {
    // The same text can split differently by version. "1,2.5,abc" is a list in LAS 3.0, giving the
    // numbers 1 and 2.5 and the text abc; in LAS 2.0 it is one value and stays the text
    // "1,2.5,abc".
    const ItemCase cases[] = {
        {"STRT.M 1000 : start", false, true, "STRT", "M", {1000}, {}, "start", "", {}, ""},
        {"UWI.100:x", false, true, "UWI", "", {}, {}, "x", "", {}, ""},
        {"DATE. 13/12/1986 : log date {DD/MM/YYYY}", false, true, "DATE", "", {}, {"13/12/1986"}, "log date",
         "DD/MM/YYYY", {}, ""},
        {"X. 1,2.5,abc : list", false, true, "X", "", {1, 2.5}, {"abc"}, "list", "", {}, ""},
        {"X. 1,2.5,abc : list", true, true, "X", "", {}, {"1,2.5,abc"}, "list", "", {}, ""},
        {"Q. \"A B\" : quoted", false, true, "Q", "", {}, {"A B"}, "quoted", "", {}, ""},
        {"NMR[1] .ms 1 : echo {A:0}", false, true, "NMR[1]", "ms", {1}, {}, "echo", "A:0", {}, ""},
        {"A:B. 1 : x", false, false, "", "", {}, {}, "", "", {},
         "\nData Line Error ( MNEM contains invalid characters - .:\t[]{}| ) (line 7)"},
        {"NOPERIOD 1 : x", false, false, "", "", {}, {}, "", "", {},
         "\nData Line Error ( no period delimiter for MNEM) (line 7)"},
        // A definition line without its colon: no description, said with the mend.
        {"X.M 1 no colon", false, true, "X", "M", {}, {"1 no colon"}, "", "", {},
         "\nWarning: the definition line of X has no colon before its description; it is read as X in M with no "
         "description (a colon after the unit, \"X.M :\", mends the line) (line 7)"},
        {"X.M 1 : d {F", false, false, "X", "M", {1}, {}, "d", "", {},
         "\nData Line Error ( format contains no end brace }) (line 7)"},
        {"MATR. SAND : matrix | NMAT[1]", false, true, "MATR", "", {}, {"SAND"}, "matrix", "", {"NMAT[1]"}, ""},
        {"R. 0, 1500 : interval {F} | Run[1],Run[2]", false, true, "R", "", {0, 1500}, {}, "interval", "F",
         {"Run[1]", "Run[2]"}, ""},
        {"X. - : dash", false, true, "X", "", {}, {"-"}, "dash", "", {}, ""},
        {"X. . : dot", true, true, "X", "", {}, {"."}, "dot", "", {}, ""},
        {"X. 1-2-3 : dashes", true, true, "X", "", {}, {"1-2-3"}, "dashes", "", {}, ""},
        {"X. 1.2.3 : dots", true, true, "X", "", {}, {"1.2.3"}, "dots", "", {}, ""},
        {"X. \"\"a : twice", false, true, "X", "", {}, {}, "twice", "", {},
         "\nValues Error ( quote \" [ASCII 34] used twice in a row ) (line 7)"},
        {"X. \"open : none", false, true, "X", "", {}, {}, "none", "", {}, "\nValues Error ( Failed to find delimiter ) (line 7)"},
        {"X. a{b : braces", true, true, "X", "", {}, {}, "braces", "", {},
         "\nValues Error ( illegal characters in value -{}|) (line 7)"},
        {"X. 1,,2 : empty value", false, false, "X", "", {1}, {}, "", "", {}, ""},
        // A stray period before the mnemonic: the mnemonic stays a mnemonic
        // and the unit is the unit, as the common LAS readers read it.
        {".ILM .OHMM 07 120 44 0 : medium resistivity", true, true, "ILM", "OHMM", {}, {"07 120 44 0"},
         "medium resistivity", "", {},
         "\nWarning: the line starts with a period before its mnemonic ILM; it is read as ILM, the period left out (line 7)"},
        {" .ILM.OHMM : medium", false, true, "ILM", "OHMM", {}, {}, "medium", "", {},
         "\nWarning: the line starts with a period before its mnemonic ILM; it is read as ILM, the period left out (line 7)"},
        // No second period before the colon, or more than one word: read as it stands.
        {".M 1000 : start", false, true, "", "M", {1000}, {}, "start", "", {}, ""},
        {".M 1000.5 : start", false, true, "", "M", {1000.5}, {}, "start", "", {}, ""},
        // A blank after the period: no mnemonic, no unit, a value.
        {". 1000.5 : x", true, true, "", "", {1000.5}, {}, "x", "", {}, ""},
        // A mnemonic that holds periods of its own ends at the double period.
        {"Cond..MS/M : conductivity", true, true, "Cond.", "MS/M", {}, {}, "conductivity", "", {},
         "\nWarning: the mnemonic Cond. holds a period of its own before the unit's; it is read as Cond. in MS/M "
         "(line 7)"},
        {"I. Res..OHM-M 12 : resistivity", true, true, "I. Res.", "OHM-M", {12}, {}, "resistivity", "", {},
         "\nWarning: the mnemonic I. Res. holds a period of its own before the unit's; it is read as I. Res. in OHM-M "
         "(line 7)"},
        // A unit that begins with a period, and a value with two: read as they stand.
        {"DEPT..1IN : depth", true, true, "DEPT", ".1IN", {}, {}, "depth", "", {}, ""},
        {"RUN. 1..2 : runs", true, true, "RUN", "", {}, {"1..2"}, "runs", "", {}, ""},
        {"COMP. ANY OIL CO.. LTD : company", true, true, "COMP", "", {}, {"ANY OIL CO.. LTD"}, "company", "", {}, ""},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.line);
        CLas3 las;
        las.SetDelimiter(',');
        // A VERS line read makes a file LAS 2.0 for value lists.
        if (c.las2) {
            // This short file has no ~Well section, so its parse may show a box; a recorder of its
            // own takes it. What counts is that the reader has seen the VERS line.
            kvtest::ScopedUi ui;
            las.Parse(QByteArray("~V\n VERS. 2.0 : v\n"), "v.las");
            // Set again after the parse, which works with the delimiter of the file it reads, so
            // that all cases split with a comma.
            las.SetDelimiter(',');
        }
        Clas3Item item;
        item.m_line = 7;
        // The error text grows from call to call, and the parse above may have added to it.
        // Cutting off the earlier part leaves what this one line caused.
        const QString before = las.GetErrorText();
        EXPECT_EQ(las.ParseItemLine(QString::fromLatin1(c.line), item), c.accepted);
        const QString error = las.GetErrorText().mid(before.size());
        // A refused line is still compared if its mnemonic was read: the item keeps what was found
        // before the reader stopped. "X. 1,,2" is refused at the empty value and keeps the number
        // 1.
        if (c.accepted || !c.mnemonic.isEmpty()) {
            EXPECT_EQ(item.m_mnemonic, c.mnemonic);
            EXPECT_EQ(item.m_unit, c.unit);
            EXPECT_EQ(item.m_numbers, c.numbers);
            EXPECT_EQ(item.m_texts, c.texts);
        }
        // Description, format and associations come after the values on the line, so they are
        // compared just for lines that were read to the end.
        if (c.accepted) {
            EXPECT_EQ(item.m_description, c.description);
            EXPECT_EQ(item.m_format, c.format);
            EXPECT_EQ(item.m_associations, c.associations);
        }
        // Compared in full and for refused lines too, so an empty error means that the reader said
        // nothing, as for "X. 1,,2".
        EXPECT_EQ(error, c.error);
    }
}

TEST(Las3ValueLists, OneValueAtATime) {
    // The errors here carry no "(line ...)" part, because the list is handed over by itself and
    // belongs to no line of a file.
    struct Case {
        char dlm;
        const char* list;
        QStringList values;
        const char* error;
    } cases[] = {
        {',', "1,2.5,abc", {"1", "2.5", "abc"}, ""},
        {',', "\"A B\"", {"A B"}, ""},
        {',', "x, \"a,b\" ,y", {"x", "a,b", "y"}, ""},
        {' ', "a   b\tc", {"a", "b", "c"}, ""},
        {',', "a:b", {}, "\nValues Error ( illegal characters in value -:{}|)"},
        {'\t', "a\tb", {"a", "b"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CLas3 las;
        las.SetDelimiter(c.dlm);
        // A copy of its own, because NextValue takes each value off the front of the list it is
        // given, and so changes it.
        QString list = QString::fromLatin1(c.list);
        QStringList values;
        QString v;
        // The loop ends at the end of the list as well as at an error. For "a:b" it ends at once
        // with no values, and the error text checked below tells the two apart.
        while (las.NextValue(list, v))
            values << v;
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(las.GetErrorText(), QString::fromLatin1(c.error));
    }
}

// ---- query interface ------------------------------------------------------

TEST(Las3Query, CountsItemsAndValuesBySection) {
    kvtest::ScopedUi ui;
    CLas3 las;
    ASSERT_EQ(las.Parse(kvtest::LasPath("3.0/sample_las3.0_full.las")), 1);
    EXPECT_EQ(las.GetRowCount(QStringLiteral("ascii")), 3);
    // A section that is there but has no data rows answers -1 and not 0. CountParameters does the
    // same for a section without parameters.
    EXPECT_EQ(las.GetRowCount(QStringLiteral("curve")), -1);
    EXPECT_EQ(las.GetValue(QStringLiteral("ascii"), 1, 0), QStringLiteral("1669.875"));
    // Column -1 asks for the whole row, joined with the file's comma. The first 17 characters
    // cover exactly the first three values with their commas.
    EXPECT_EQ(las.GetValue(QStringLiteral("ascii"), 0, -1).left(17), QStringLiteral("1670,123.45,2550,"));
    // The data section leads to the section that describes it, which is how a column of "ascii"
    // gets its mnemonic and unit in the calls below.
    EXPECT_EQ(las.GetAssociatedDefinition(QStringLiteral("ascii")), QStringLiteral("curve"));
    EXPECT_EQ(las.GetDefinitionCountOfData(QStringLiteral("ascii")), 15);
    // The name is matched without regard to case: "rhob" finds RHOB, the third column, at index 2.
    EXPECT_EQ(las.FindColumnIndex(QStringLiteral("ascii"), QStringLiteral("rhob")), 2);
    EXPECT_EQ(las.GetDefinitionMnemonic(QStringLiteral("ascii"), 1), QStringLiteral("DT"));
    EXPECT_EQ(las.GetDefinitionUnit(QStringLiteral("ascii"), 1), QStringLiteral("US/M"));
    EXPECT_EQ(las.CountDefinitions(QStringLiteral("curve")), 15);
    EXPECT_EQ(las.CountDefinitions(QStringLiteral("tops_definition")), 3);
    EXPECT_EQ(las.CountParameters(QStringLiteral("curve")), -1);
    EXPECT_EQ(las.FindCategory(QStringLiteral("tops_definition")), las.GetTops());
    EXPECT_EQ(las.GetSectionName(0), QStringLiteral("version"));
    // An index past the last section gives an empty name instead of failing.
    EXPECT_EQ(las.GetSectionName(999), QString());
    QString mnem, unit, desc;
    ASSERT_TRUE(las.GetCurveInfo(2, mnem, unit, desc));
    // The three outputs are joined so that one compare covers them: RHOB, K/M3 and BULK DENSITY.
    EXPECT_EQ(mnem + unit + desc, QStringLiteral("RHOBK/M3BULK DENSITY"));
    EXPECT_EQ(las.GetCurveColumnCount(), 15);
    Clas3WellSummary s;
    ASSERT_TRUE(las.GetWellSummary(&s));
    EXPECT_DOUBLE_EQ(s.m_STOP, 713.25);
    EXPECT_EQ(s.m_UWI, QStringLiteral("100123401234W500"));
    EXPECT_EQ(s.m_delimiter, QStringLiteral(","));
    // A null target is refused with false, so a caller may pass one without a check of its own.
    EXPECT_FALSE(las.GetWellSummary(nullptr));
    // The selected section is the last title: ~ASCII.
    EXPECT_EQ(las.GetRowCount(*las.GetCurves()), 3);
    // The list is returned as a plain pointer that the caller has to delete, so it goes straight
    // into a unique_ptr.
    std::unique_ptr<QStringList> values(las.GetColumnValues(1));
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (QStringList{"123.45", "123.45", "123.45"}));
    QString dump;
    las.DumpDataSection(dump, *las.GetCurves());
    EXPECT_TRUE(dump.contains(QLatin1String("DEPT DT RHOB"))) << dump.toStdString();
}

// The section readers over the open file: item lines into a category, then
// the log data block after the title they stopped at, its columns described
// by the curves' definitions in order.
TEST(Las3Query, SectionReadersReadTheOpenFileUpToTheNextTitle) {
    kvtest::ScopedUi ui;
    CLas3 las;
    // The text has no ~Version section, so the parse returns 0. It is called for its side effect:
    // the reader keeps the text, and Open below can go through it again.
    EXPECT_EQ(las.Parse(QByteArray("DEPT.M  : depth\nGR  .API : gamma\n~A\n1000 50\n1001 60\n"), "part.las"), 0);
    // Counted first, because the failed parse might have left sets of its own; the check below
    // asks for one more than before.
    const std::size_t sets = las.GetCurves()->m_definitionSets.size();
    ASSERT_TRUE(las.Open());
    // Has to come before the data block: it stops at the ~A title, and the definitions it has just
    // read name the columns of the rows that follow.
    las.ReadItemSection(*las.GetCurves(), false);
    ASSERT_EQ(las.GetCurves()->m_definitionSets.size(), sets + 1);
    EXPECT_EQ(CurveMnemonics(las).mid(int(sets)), (QStringList{"DEPT", "GR"}));
    // Goes on from where the item reader stopped, without a new Open in between. The second column
    // gets its mnemonic GR from the second definition.
    las.ReadCurveDataBlock();
    las.Close();
    ASSERT_EQ(las.GetCurves()->m_dataSets.size(), 1u);
    EXPECT_EQ(Column(las, 1), (std::vector<double>{50, 60}));
    EXPECT_EQ(las.GetCurves()->m_dataSets[0].m_columns[1].m_mnemonic, QStringLiteral("GR"));
}

TEST(Las3Query, ApplyFormat) {
    // A format that applies is F in either case, alone or with width and decimals: "F" gives 3 and
    // "f10.2" gives 3.14, without padding to the width of 10. For the refused ones the text is not
    // looked at, so they leave it empty.
    struct Case {
        const char* format;
        bool applies;
        QString text;
    } cases[] = {{"F", true, "3"}, {"f10.2", true, "3.14"}, {"F3.2", false, ""}, {"E", false, ""}, {"F0.0", false, ""}};
    for (const Case& c : cases) {
        CNumberText n;
        EXPECT_EQ(CLas3::ApplyFormat(c.format, 3.14159, n), c.applies) << c.format;
        if (c.applies)
            EXPECT_EQ(n.GetText(), c.text) << c.format;
    }
}

// A sink that asks to stop at its n-th report.
class StopAt final : public kv::ProgressSink {
public:
    explicit StopAt(int n) : n_(n) {}
    // Counts the report first and then answers whether to go on. With n = 2 the first call gives 1
    // < 2, true, and the second 2 < 2, false; later calls stay false.
    bool progress(double, const QString&) override { return ++calls_ < n_; }
    // Turns true with the same report that progress answers with false, so the reader gets one
    // answer whichever of the two it asks.
    bool cancelled() const override { return calls_ >= n_; }
    int calls_ = 0;

private:
    int n_;
};

TEST(Las3Data, CancelEndsTheParseWithoutAMessage) {
    kvtest::ScopedUi ui;
    CLas3 las;
    StopAt sink(2);
    // The reader is given the address of the sink, so the sink has to live until the parse is
    // over.
    las.SetProgressSink(&sink);
    // A cancelled parse returns 0 like a failed one. WasCancelled tells them apart, and no box
    // appears, since the user asked for the stop.
    EXPECT_EQ(las.Parse(kvtest::LasPath("1.2/sample_big.las")), 0);
    EXPECT_TRUE(las.WasCancelled());
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace
