/*
 * Splits a file or a byte buffer into lines without copying them. Each way of opening passes
 * through openBuffer, which resets the state; openFile then adds a descriptor and a read buffer.
 * next scans the bytes between pos_ and end_ and calls refill when they hold no complete line. A
 * line is a view into those bytes, so a refill, which may move or reallocate them, ends its life.
 */
#include "common/line_source.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}

LineSource::~LineSource() { close(); }

void LineSource::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LineSource::openFile(const QString& path) {
    // Drops an earlier input and leaves eof_ true, so that after a failed open next just returns
    // false.
    openBuffer(std::string_view());
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
        total_ = std::uint64_t(st.st_size);
    storage_.resize(kChunk);
    data_ = storage_.data();
    eof_ = false;
    return true;
}

void LineSource::openBuffer(std::string_view bytes) {
    close();
    line_ = 0;
    consumed_ = 0;
    failed_ = false;
    error_.clear();
    data_ = bytes.data();
    pos_ = 0;
    end_ = bytes.size();
    total_ = bytes.size();
    eof_ = true;
}

void LineSource::openBuffer(const QByteArray& bytes) {
    owned_ = bytes;
    openBuffer(std::string_view(owned_.constData(), std::size_t(owned_.size())));
}

// Slides the unread bytes to the front and appends what one successful read delivers, so a cut
// line is completed in place. At the end of the file the descriptor closes, but unread bytes stay
// in storage_ for next to return.
void LineSource::refill() {
    if (fd_ < 0) {
        eof_ = true;
        return;
    }
    if (pos_ > 0) {
        std::memmove(storage_.data(), storage_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // With no free space read would be asked for 0 bytes, and its 0 would pass for the end of the
    // file.
    if (end_ == storage_.size())
        storage_.resize(storage_.size() * 2); // a line longer than the buffer
    data_ = storage_.data();
    for (;;) {
        const ssize_t n = ::read(fd_, storage_.data() + end_, storage_.size() - end_);
        if (n > 0) {
            end_ += std::size_t(n);
            return;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed_ = true;
            error_ = QString::fromLocal8Bit(std::strerror(errno));
        }
        eof_ = true;
        close();
        return;
    }
}

bool LineSource::next(std::string_view& line) {
    if (failed_)
        return false;
    for (;;) {
        if (pos_ >= end_) {
            if (eof_)
                return false;
            refill();
            if (failed_)
                return false;
            continue;
        }
        const char* p = data_ + pos_;
        const char* e = data_ + end_;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(e - p)));
        // Searching for the CR only before the LF spares files without CRs a scan of the whole
        // buffer for each line.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t((lf ? lf : e) - p)));
        const char* q = cr ? cr : lf;
        if (q) {
            if (*q == '\r' && q + 1 == e && !eof_) {
                refill(); // the LF of a CRLF may be in the next read
                if (failed_)
                    return false;
                continue;
            }
            // For "ab\r\ncd" q - p is 2: the line is "ab" and advance grows from 3 to 4, past the
            // LF.
            std::size_t advance = std::size_t(q - p) + 1;
            if (*q == '\r' && q + 1 < e && q[1] == '\n')
                ++advance;
            line = std::string_view(p, std::size_t(q - p));
            pos_ += advance;
            consumed_ += advance;
            ++line_;
            return true;
        }
        // Bytes left without a line end still form the last line.
        if (eof_) {
            if (p == e)
                return false;
            line = std::string_view(p, std::size_t(e - p));
            consumed_ += std::size_t(e - p);
            pos_ = end_;
            ++line_;
            return true;
        }
        refill();
        if (failed_)
            return false;
    }
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.substr(b, e - b);
}

} // namespace kv
