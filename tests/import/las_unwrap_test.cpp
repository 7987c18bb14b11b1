// The unwrap joiner and the unwrap dialog's refusals and copy.
#include "import/las_fixtures.h"
#include "import/las_unwrap.h"
#include "support/recording_ui.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the lines below the first one that starts with ~A or ~a, as they stand. Without such a
// line the result is empty, so a missing data section shows up as a failed comparison.
std::vector<std::string> DataLines(const std::string& text) {
    std::vector<std::string> out;
    bool data = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // Tested before the flag is set below, so the ~A line itself stays out of the result.
        if (data)
            out.push_back(line);
        if (line.rfind("~a", 0) == 0 || line.rfind("~A", 0) == 0)
            data = true;
        // Without the npos case, end + 1 would wrap to zero and the loop would start again at the
        // top of the text.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

TEST(LasUnwrap, JoinsRecordsOfNineCurves) {
    // Three depth steps of nine values, wrapped in two ways: 100.0 and 99.0 as 1 + 4 + 4 values,
    // 99.5 with one value to a line. A step therefore ends after nine values, not after a fixed
    // number of lines.
    const std::string text =
        "~Version\n VERS. 2.0 : v\n WRAP. YES : w\n~Curve\n"
        " DEPT.M : 1\n A.M : 2\n B.M : 3\n C.M : 4\n D.M : 5\n E.M : 6\n F.M : 7\n G.M : 8\n H.M : 9\n"
        "~A\n100.0\n 1 2 3 4\n 5 6 7 8\n99.5\n1\n2\n3\n4\n5\n6\n7\n8\n99.0\n 1 2 3 4\n 5 6 7 8\n";
    CLasUnwrapJoiner::ScanResult result;
    const std::string out = CLasUnwrapJoiner::UnwrapText(text, result);
    ASSERT_EQ(result, CLasUnwrapJoiner::kScanOk);
    EXPECT_EQ(DataLines(out), (std::vector<std::string>{"100.0 1 2 3 4 5 6 7 8", "99.5   1 2 3 4 5 6 7 8",
                                                        "99.0   1 2 3 4 5 6 7 8"}));
    EXPECT_NE(out.find("WRAP.                              NO:   One line per depth step\n"), std::string::npos);
    EXPECT_NE(out.find("~Curve\nDEPT.M : 1\n"), std::string::npos); // the file's case kept
    // The old WRAP line has to be replaced, not kept beside the new one.
    EXPECT_EQ(out.find("YES"), std::string::npos);
}

TEST(LasUnwrap, RefusesFilesNotWrappedOrWithoutData) {
    CLasUnwrapJoiner::ScanResult result;
    // This file has data, so only its WRAP value can cause the refusal; the next one is wrapped
    // but has no ~A section.
    CLasUnwrapJoiner::UnwrapText("~V\n WRAP. NO : w\n~A\n1\n", result);
    EXPECT_EQ(result, CLasUnwrapJoiner::kNotWrapped);
    CLasUnwrapJoiner::UnwrapText("~V\n WRAP. YES : w\n~C\n", result);
    EXPECT_EQ(result, CLasUnwrapJoiner::kNoAsciiData);
}

TEST(LasUnwrap, DialogAsksEveryTimeAndKeepsTheChosenPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Wrapped.LAS");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kvtest::LasBytes("1.2/sample_wrapped.las"));
    f.close();
    kvtest::ScopedUi ui;
    CLasUnwrapDlg dlg;
    dlg.show();
    dlg.clickButton(CLasUnwrapDlg::IdUnwrap); // nothing chosen: nothing happens
    EXPECT_TRUE(ui->boxes.empty());
    ui->fileNames.push_back(path);
    dlg.clickButton(CLasUnwrapDlg::IdChoose);
    // Queued before the click, because the question is asked while the click is being handled.
    ui->answers = {kv::IdNo};
    dlg.clickButton(CLasUnwrapDlg::IdUnwrap);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "File 'uw_Wrapped.LAS' will be created, if it exists it will be overwritten. Continue?");
    EXPECT_FALSE(QFile::exists(dir.filePath("uw_Wrapped.LAS")));
    // The No is used up and the path is still chosen, so this click asks again and goes on to
    // write the copy.
    dlg.clickButton(CLasUnwrapDlg::IdUnwrap);
    // The refused question, the repeated question, then the notice at index 2.
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[2].text, "**=== Unwrapped File Created ===*\n\n" + dir.filePath("uw_Wrapped.LAS"));
    EXPECT_TRUE(ui->boxes[2].style & kv::mb::TaskModal);
    QFile copy(dir.filePath("uw_Wrapped.LAS"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    // The file's case is kept throughout; only the WRAP line is new.
    EXPECT_TRUE(bytes.startsWith("~Version Information\n"));
    EXPECT_TRUE(bytes.contains("\n~A Log data section\n"));
    EXPECT_TRUE(bytes.contains("\nWRAP.                              NO:   One line per depth step\n"));
    EXPECT_FALSE(bytes.contains("YES"));
    EXPECT_TRUE(bytes.endsWith("\n"));
    // The last depth step is there.
    EXPECT_TRUE(bytes.contains("\n909.500000   ")) << bytes.right(200).toStdString();

    // A second choice replaces the first path.
    ui->fileNames.push_back(kvtest::LasPath("2.0/sample_2.0.las"));
    dlg.clickButton(CLasUnwrapDlg::IdChoose);
    dlg.clickButton(CLasUnwrapDlg::IdUnwrap);
    EXPECT_EQ(ui->boxes.back().text, "File is not WRAPPED");
}

} // namespace
