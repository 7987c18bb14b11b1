// The shared line source and number parsing of file readers.
#include "common/line_source.h"
#include "common/number_parse.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the source to its end. Each line is copied into a string, so the result does not depend on
// what a later next() does with the view. The line number is taken right after next(), when it
// belongs to the line just returned.
std::vector<std::string> Lines(kv::LineSource& src, std::vector<int>* numbers = nullptr) {
    std::vector<std::string> out;
    std::string_view line;
    while (src.next(line)) {
        out.emplace_back(line);
        if (numbers)
            numbers->push_back(src.lineNumber());
    }
    return out;
}

// LF, CRLF and a lone CR each end one line, and a CRLF must not count as two: "a\n\r\n\nb" has two
// empty lines, not three. An end of line at the end of the text opens no further line.
TEST(LineSource, EndsOfLineAndNumbers) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\r\n\nb", {"a", "", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"last without end", {"last without end"}},
    };
    for (const Case& c : cases) {
        kv::LineSource src;
        src.openBuffer(std::string_view(c.text));
        std::vector<int> numbers;
        EXPECT_EQ(Lines(src, &numbers), c.lines) << c.text;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], int(i) + 1);
        // The byte count includes the line ends, although the returned lines do not.
        EXPECT_EQ(src.bytesRead(), std::strlen(c.text));
    }
}

TEST(LineSource, FileLinesLongerThanTheBufferAndCrlfAcrossReads) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    // Three MiB in one line, so the line has to be put together from several reads.
    std::string big(3 << 20, 'x'); // longer than one read
    // This makes 7 + 3145728 + 2 = 3145737 bytes, 9 past a multiple of 1 MiB. The filler adds
    // 1048576 - 9 - 1 bytes, which puts its CR on the last byte of a block and the LF on the first
    // byte of the next.
    std::string text = "first\r\n" + big + "\r\n";
    // A CR at the very end of the first read, its LF in the next one.
    text += std::string((1 << 20) - (text.size() % (1 << 20)) - 1, 'y') + "\r\nz";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    f.close();
    kv::LineSource src;
    ASSERT_TRUE(src.openFile(path));
    const auto lines = Lines(src);
    // Five lines would mean that the split CRLF was taken as two line ends.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1], big);
    EXPECT_EQ(lines[3], "z");
    EXPECT_EQ(src.bytesRead(), text.size());
    EXPECT_DOUBLE_EQ(src.fraction(), 1.0);
    EXPECT_FALSE(src.failed());
    EXPECT_FALSE(src.openFile(dir.filePath("missing")));
}

// The whole form accepts blanks around the number but nothing else, while the leading form takes
// the number at the front and ignores the rest: "1,000" gives 1. When the leading form fails, it
// must leave the output untouched.
TEST(NumberParse, WholeAndLeading) {
    struct Case {
        const char* text;
        bool whole;
        bool leading;
        double value;
    } cases[] = {
        {"1670.000", true, true, 1670.0},   {" -999.25\t", true, true, -999.25},
        {"+5", true, true, 5},              {".5", true, true, 0.5},
        {"1.45E+12", true, true, 1.45e12},  {"12abc", false, true, 12},
        {"-", false, false, 0},             {".", false, false, 0},
        {"abc", false, false, 0},           {"", false, false, 0},
        {"1,000", false, true, 1},          {"--1", false, false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(kv::parseWholeNumber(c.text, v), c.whole) << c.text;
        if (c.whole)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        double w = -1;
        EXPECT_EQ(kv::parseLeadingNumber(c.text, w), c.leading) << c.text;
        if (c.leading)
            EXPECT_DOUBLE_EQ(w, c.value) << c.text;
        else
            EXPECT_EQ(w, -1) << c.text;
    }
}

} // namespace
