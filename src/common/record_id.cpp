/*
 * Hands out record IDs by raising a counter kept in a small text file that several processes may
 * share. A call resolves the folder, locks the file, checks its length and its digits, writes the
 * raised counter back and then builds the ID from the prefix and the new number. The exclusive
 * lock spans the read and the write, so two callers cannot get the same number. Failures travel
 * back as a text, which NextRecordId shows in a message box.
 */
#include "common/record_id.h"

#include "common/message_box.h"
#include "platform/cp1252.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kSize = 40;
constexpr qsizetype kPrefixAt = 10, kPrefixLength = 6;
constexpr qsizetype kCounterAt = 16, kCounterLength = 14;
constexpr qsizetype kMaxFile = 64 * 1024;

QString& folderOverride() {
    static QString f;
    return f;
}

// Closes the descriptor (and so drops the lock) on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A single write may take fewer bytes than asked, so the loop moves on by what was taken; a call
// broken off by a signal is repeated.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Writes the new contents beside the file and renames it over the old one.
// A folder that takes no new file (only the counter file is writable) gets the
// counter field rewritten in place, still under the lock.
bool replaceFile(int lockedFd, const QByteArray& path, const QByteArray& contents, mode_t mode) {
    QByteArray tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            return false;
        // pwrite takes its own offset, since reading has left the descriptor at the end of the
        // file.
        const QByteArray field = contents.mid(kCounterAt, kCounterLength);
        return ::pwrite(lockedFd, field.constData(), size_t(field.size()), kCounterAt) == field.size() &&
               ::fsync(lockedFd) == 0;
    }
    // mkstemp makes the file with mode 0600, so the old permission bits are copied over. The fsync
    // comes before the rename, so that after a crash the name does not lead to half-written
    // contents.
    bool ok = ::fchmod(fd, mode & 07777) == 0 && writeAll(fd, contents.constData(), contents.size()) &&
              ::fsync(fd) == 0;
    // The close stands first in the condition so that it also runs after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmp.constData(), path.constData()) == 0)
        return true;
    ::unlink(tmp.constData());
    return false;
}

} // namespace

void SetRecordIdFolder(const QString& folder) { folderOverride() = folder; }

QString RecordIdFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString home = kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    if (!home.isEmpty())
        return home;
    return QFileInfo(kv::profile().path()).absolutePath();
}

bool NextRecordIdIn(const QString& folder, QString& id, QString* error) {
    QString name = QDir(folder).filePath(QStringLiteral("license.sys"));
    // Replace the file a link points at, not the link.
    if (const QString target = QFileInfo(name).canonicalFilePath(); !target.isEmpty())
        name = target;
    const QByteArray path = QFile::encodeName(name);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString fileError = QStringLiteral("File Exception during ID generation.");

    // The file is replaced on every update, so after waiting for the lock make
    // sure the name still leads to the file that was locked.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Fd f;
        f.fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (f.fd < 0)
            return fail(QStringLiteral("The record ID file %1 cannot be opened: %2.").arg(name, sysError()));
        int rc;
        do
            rc = ::flock(f.fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            return fail(fileError);
        struct stat locked {}, named {};
        if (::fstat(f.fd, &locked) != 0)
            return fail(fileError);
        // A waiter may have opened the file just before the holder renamed a new one over it; its
        // lock is then on the old inode, whose counter is out of date. The continue closes that
        // descriptor and opens the name afresh.
        if (::stat(path.constData(), &named) != 0 || named.st_ino != locked.st_ino ||
            named.st_dev != locked.st_dev)
            continue;

        QByteArray bytes;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(f.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(fileError);
            if (n == 0)
                break;
            bytes.append(buf, n);
            if (bytes.size() > kMaxFile)
                return fail(QStringLiteral("The record ID file %1 is damaged: it is far longer than 40 bytes.").arg(name));
        }
        // Longer files pass up to the 64 KB limit, and the bytes past the fields are written back
        // as read.
        if (bytes.size() < kSize)
            return fail(QStringLiteral("The record ID file %1 is damaged: it holds %2 bytes instead of 40.")
                            .arg(name)
                            .arg(bytes.size()));
        const QByteArray counter = bytes.mid(kCounterAt, kCounterLength);
        long long value = 0;
        for (char c : counter) {
            if (c < '0' || c > '9')
                return fail(QStringLiteral("The record ID file %1 is damaged: its counter \"%2\" is not a number.")
                                .arg(name, kv::fromCp1252(counter)));
            value = value * 10 + (c - '0');
        }
        // Counter 00000000000041 gives 00000000000042. 99999999999998 is the last value that can
        // still be raised; one more step would need 15 digits.
        if (value >= 99999999999999LL)
            return fail(QStringLiteral("The record ID counter in %1 has reached 99999999999999; no more record IDs can be made.")
                            .arg(name));
        const QByteArray next = QByteArray::number(value + 1).rightJustified(kCounterLength, '0');
        bytes.replace(kCounterAt, kCounterLength, next);
        if (!replaceFile(f.fd, path, bytes, locked.st_mode))
            return fail(fileError);
        // Set after the file has been replaced: on a failure the caller's id is left as it was.
        id = kv::fromCp1252(QByteArrayView(bytes).sliced(kPrefixAt, kPrefixLength)) + QString::fromLatin1(next);
        return true;
    }
    return fail(fileError);
}

bool NextRecordId(QString& id) {
    QString error;
    if (NextRecordIdIn(RecordIdFolder(), id, &error))
        return true;
    AppMessageBox(error, kv::mb::Ok | kv::mb::IconWarning);
    return false;
}
