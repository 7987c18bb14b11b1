#include "import/las_unwrap_joiner.h"

#include "common/line_source.h"

#include <cctype>

namespace {

const char kWrapLine[] = "WRAP.                              NO:   One line per depth step";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool Holds(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// The WRAP item of the version section, by its mnemonic (the text before the
// first point), so that "WRAP . YES" is found as well as "WRAP.YES".
bool IsWrapItem(std::string_view lower) {
    const std::size_t dot = lower.find('.');
    return dot != std::string_view::npos && Trim(lower.substr(0, dot)) == "wrap";
}

int CountFields(std::string_view s) {
    int n = 0;
    bool in = false;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t';
        if (!blank && !in)
            ++n;
        in = !blank;
    }
    return n;
}

void Write(std::string& out, std::string_view line) {
    out.append(line);
    out.push_back('\n');
}

} // namespace

CLasUnwrapJoiner::ScanResult CLasUnwrapJoiner::Scan(kv::LineSource& source, int& curveTitleLine,
                                                    int& asciiTitleLine) {
    curveTitleLine = 0;
    asciiTitleLine = 0;
    std::string_view raw;
    while (source.next(raw)) {
        const std::string line = Lower(raw);
        if (Holds(line, "~a")) {
            asciiTitleLine = source.lineNumber();
            return kScanOk;
        }
        if (IsWrapItem(line) && !Holds(line, "yes"))
            return kNotWrapped;
        if (Holds(line, "~c"))
            curveTitleLine = source.lineNumber();
    }
    return source.failed() ? kReadError : kNoAsciiData;
}

void CLasUnwrapJoiner::Line(int number, std::string_view raw, std::string& out) {
    // Matched without case, written as read: the file's names and header
    // texts keep their case in the copy.
    const std::string line = Lower(raw);
    if (number <= m_nCurveLine) {
        Write(out, IsWrapItem(line) && Trim(line).substr(0, 1) != "#" ? std::string_view(kWrapLine) : raw);
        return;
    }
    const std::string_view t = Trim(line);
    const std::string_view kept = Trim(raw);
    if (number <= m_nAsciiLine) {
        // Any later title ends the curve definitions (an ~O section may
        // follow ~C directly; its lines are no curves).
        if (t.substr(0, 1) == "~") {
            m_bInCurves = false;
            m_bSeenSince = false;
        }
        const bool comment = !t.empty() && t.front() == '#';
        const bool counted = m_bInCurves && !comment && Holds(t, ":") && !(t.substr(0, 1) == "~");
        if (counted)
            ++m_nCurves;
        if (IsWrapItem(t) && !comment && !counted && !m_bSeenSince)
            Write(out, kWrapLine);
        else
            Write(out, kept);
        if (comment || counted)
            m_bSeenSince = true;
        return;
    }
    // Data: a line with a blank inside, or any line while the record lacks
    // values, continues the record; a lone value starts a new one.
    if (kept.empty())
        return; // a blank line inside the data holds no value
    if (kept.find_first_of(" \t", 1) != std::string_view::npos || m_nFields < m_nCurves) {
        for (char c : kept)
            if (c != '\r' && c != '\n' && c != '\\')
                m_record.push_back(c);
        m_record.push_back(' ');
        m_nFields = CountFields(m_record);
    } else {
        Finish(out);
        m_record.assign(kept);
        m_record.append("   ");
        m_nFields = 1;
    }
}

void CLasUnwrapJoiner::Finish(std::string& out) {
    if (!m_record.empty())
        Write(out, Trim(m_record));
    m_record.clear();
    m_nFields = 0;
}

std::string CLasUnwrapJoiner::UnwrapText(std::string_view text, ScanResult& result) {
    kv::LineSource scan;
    scan.openBuffer(text);
    int c = 0, a = 0;
    result = Scan(scan, c, a);
    std::string out;
    if (result != kScanOk)
        return out;
    kv::LineSource copy;
    copy.openBuffer(text);
    CLasUnwrapJoiner joiner(c, a);
    std::string_view raw;
    while (copy.next(raw))
        joiner.Line(copy.lineNumber(), raw, out);
    joiner.Finish(out);
    return out;
}

