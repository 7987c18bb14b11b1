#pragma once
// The one way file readers take text lines: a file or a byte buffer read once
// from start to end through a large buffer, lines ending at LF, CRLF or a lone
// CR (the end is not part of the line), any length, numbered from 1, with the
// bytes consumed so far for a progress meter. A line stays valid until the
// next call.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

class LineSource {
public:
    LineSource() = default;
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Reads the file at `path`; false (with errorText) when it cannot be opened.
    bool openFile(const QString& path);
    // Reads `bytes`, which must outlive the source.
    void openBuffer(std::string_view bytes);
    // Reads a copy of `bytes`.
    void openBuffer(const QByteArray& bytes);

    // The next line; false at the end or after a read error (see failed()).
    bool next(std::string_view& line);

    // Number of the line last returned (1 for the first), 0 before any.
    int lineNumber() const { return line_; }
    // Bytes consumed through the line last returned, and the whole size (0 when unknown).
    std::uint64_t bytesRead() const { return consumed_; }
    std::uint64_t totalBytes() const { return total_; }
    // Fraction of the input consumed, 0..1.
    double fraction() const { return total_ ? double(consumed_) / double(total_) : 0.0; }
    bool failed() const { return failed_; }
    const QString& errorText() const { return error_; }

private:
    void close();
    void refill();

    int fd_ = -1;
    std::vector<char> storage_; // the file's read buffer
    QByteArray owned_;          // a copied byte buffer
    const char* data_ = nullptr;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = true;
    bool failed_ = false;
    int line_ = 0;
    std::uint64_t consumed_ = 0, total_ = 0;
    QString error_;
};

// Blanks and tabs at both ends removed.
std::string_view trimBlanks(std::string_view text);

} // namespace kv
