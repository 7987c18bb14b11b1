#pragma once
// The unwrap of a wrapped LAS 2.0 file: the lines of each depth step joined
// into one, the WRAP line saying NO; everything else as the file has it.
#include <string>
#include <string_view>

namespace kv {
class LineSource;
}

// Joins the lines of a wrapped file into the unwrapped copy: the scan finds
// the ~C and ~A titles, then every line goes through Line() in order.
class CLasUnwrapJoiner {
public:
    enum ScanResult { kScanOk, kNotWrapped, kNoAsciiData, kReadError };
    // Reads up to the first line holding "~a": its line number and the last
    // "~c" line before it (lines counted from 1, empty ones too).
    static ScanResult Scan(kv::LineSource& source, int& curveTitleLine, int& asciiTitleLine);

    CLasUnwrapJoiner(int curveTitleLine, int asciiTitleLine)
        : m_nCurveLine(curveTitleLine), m_nAsciiLine(asciiTitleLine) {}
    // Takes line `number` of the file and appends what it gives to `out`,
    // each written line followed by a line break.
    void Line(int number, std::string_view raw, std::string& out);
    // Writes the pending record.
    void Finish(std::string& out);
    int CurveCount() const { return m_nCurves; }

    // The whole copy of a file's text (both passes over the bytes), for tests
    // and fuzzing; the scan's result comes back in `result`.
    static std::string UnwrapText(std::string_view text, ScanResult& result);

private:
    int m_nCurveLine;
    int m_nAsciiLine;
    int m_nCurves = 0;
    bool m_bInCurves = true;
    bool m_bSeenSince = false;
    std::string m_record;
    int m_nFields = 0;
};
