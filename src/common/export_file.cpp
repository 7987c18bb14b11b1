/*
 * Turns text into Windows-1252 bytes, gathers them in m_pending and hands them to a QSaveFile,
 * whose commit() replaces the target. open() must succeed first, since write(), flush() and
 * commit() return false without m_file. The first error sets m_failed for good, so a failed object
 * cannot be used again.
 */
#include "common/export_file.h"

#include "platform/cp1252.h"
#include "platform/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

namespace {
constexpr qsizetype kFlushBytes = 1 << 16;
} // namespace

ExportFile::ExportFile(QString path) : m_path(std::move(path)) {}

ExportFile::~ExportFile() { discard(); }

bool ExportFile::open(bool keepExisting) {
    m_file = std::make_unique<QSaveFile>(m_path);
    // Without a direct-write fallback: a folder that forbids the temporary
    // file must fail here, not leave a half-written target behind.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        m_failed = true;
        m_file.reset();
        return false;
    }
    if (keepExisting) {
        QFile old(m_path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                m_error = old.errorString();
                m_failed = true;
                discard();
                return false;
            }
            // The old bytes are taken as they are, without conversion, and size() counts them from
            // here on. If they do not end in a line break, the first new text continues their last
            // line.
            m_pending = old.readAll();
        }
    }
    return true;
}

bool ExportFile::write(QStringView text) {
    if (m_failed || !m_file)
        return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(u'\n', from);
        // For "a\nb" the first pass takes "a" and adds CRLF; the second finds no break, and the
        // length -1 takes the rest, "b".
        const QStringView part = text.mid(from, nl < 0 ? -1 : nl - from);
        m_pending += toCp1252(part);
        if (nl < 0)
            break;
        m_pending += "\r\n";
        from = nl + 1;
    }
    if (m_pending.size() >= kFlushBytes)
        return flush();
    return true;
}

bool ExportFile::writeLine(QStringView text) { return write(text) && write(u"\n"); }

bool ExportFile::flush() {
    if (m_failed || !m_file)
        return false;
    if (m_pending.isEmpty())
        return true;
    if (m_file->write(m_pending) != m_pending.size()) {
        m_error = m_file->errorString();
        m_failed = true;
        return false;
    }
    m_written += m_pending.size();
    m_pending.clear();
    return true;
}

bool ExportFile::commit() {
    if (!flush())
        return false;
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        m_failed = true;
        m_file.reset();
        return false;
    }
    // Without m_file a second commit() returns false, and the destructor's discard() leaves the
    // finished target alone.
    m_file.reset();
    return true;
}

void ExportFile::discard() {
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    m_pending.clear();
}

QString cannotOpenMessage(const QString& path) {
    return QStringLiteral("File ") + path + QStringLiteral(" cannot be opened");
}

QString withDefaultExtension(QString path, const QString& extension, const QString& caption) {
    // The suffix is what follows the last dot, so "well.2" counts as having an extension and
    // stays, while "well" with "txt" becomes "well.txt".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    path += QLatin1Char('.') + extension;
    if (QFileInfo::exists(path) &&
        ui().messageBox(path + QStringLiteral(" already exists.\nDo you want to replace it?"), caption,
                        mb::YesNo | mb::IconWarning) != IdYes)
        return {};
    return path;
}

} // namespace kv
