#pragma once
// Print to TIFF output: the image is laid out as sections along the log
// (report pages, the log, the cores) and rendered in bands of a few thousand
// rows, each band written to the TIFF file as soon as it is drawn, so that a
// long log never needs the whole image in memory. A report page is drawn once
// into an image of its own, which the bands that cross it copy from.
#include "platform/dc.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kv {
class ProgressSink;
}

// Writes an RGB TIFF (8 bits a sample, PackBits, one row a strip) row by
// row, top row first.
class CTiffWriter {
public:
    CTiffWriter();
    ~CTiffWriter();
    CTiffWriter(const CTiffWriter&) = delete;
    CTiffWriter& operator=(const CTiffWriter&) = delete;

    // `dpi` above 0 is stored as the image's resolution in dots an inch.
    bool Open(const QString& path, int width, int height, QString* error = nullptr, int dpi = 0);
    // The image's next rows (its width must be the file's).
    bool WriteRows(const QImage& rows, int count);
    // Finishes the file; false when a row is missing or a write failed.
    bool Close();
    // Removes a file that was not finished.
    void Abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One section of the image, in image pixels.
struct TiffImageSection {
    QRect rect;
    // A report page: drawn once on a white page image of the rect's size,
    // origin at its top-left corner.
    std::function<void(kv::DC&)> drawPage;
    // A log or core section: drawn into each band it crosses as onto a page
    // of its own, the context's device pixels counted from the section's
    // top-left corner; `visible` is the part of the section (section
    // coordinates) the band shows, and the context is clipped to it.
    std::function<void(kv::DC&, const QRect& visible)> drawBand;
};

class CTiffImageJob {
public:
    int m_nWidth = 0, m_nHeight = 0;
    kv::ColorRef m_crBackground = kv::kWhite;
    int m_nBandRows = 2048;
    int m_nDpi = 96;
    std::vector<TiffImageSection> m_sections;
    // Objects the sections draw from, kept as long as the job.
    std::vector<std::shared_ptr<void>> m_owned;

    // Raw rows above this are refused (the format's 32-bit offsets).
    static constexpr qint64 kMaxRawBytes = 0xFFFFFFFFLL;
    bool TooLarge() const { return qint64(m_nWidth) * m_nHeight * 3 > kMaxRawBytes; }

    // Renders and writes the image; false on a write failure or Cancel, when
    // the unfinished file is removed. `error` gets the reason.
    bool Write(const QString& path, kv::ProgressSink* progress, QString* error = nullptr);
    // The same band by band into one image (tests compare it with the file).
    QImage RenderWhole() const;

private:
    void RenderBand(QImage& band, int top, std::vector<QImage>& pages) const;
};

// "Print Size: 10.00'' X 50.00''" for an image of 960 x 4800 pixels at 96 dpi.
QString PrintSizeMessage(int width, int height, int dpi = 96);

// The chosen file name with ".TIF" added when its name (not its folder) has
// no extension.
QString WithTiffExtension(const QString& path);

// Asks for the TIFF file in `folder` (nothing is rendered on Cancel), asks
// before the added extension replaces a file, refuses an image
// over 4 GB of raw rows with a message, then writes the job with progress.
// True when a file was written.
bool RunTiffJob(CTiffImageJob& job, kv::ProgressSink* progress, const QString& folder = QString());
// Its two halves: the questions (the chosen path, empty when the user stopped
// or the image is too large) and the writing with progress.
QString ChooseTiffFile(const CTiffImageJob& job, const QString& folder = QString());
bool WriteTiffFile(CTiffImageJob& job, const QString& path, kv::ProgressSink* progress);
// The confirmation of a written image, naming the file and its size.
void SayTiffWritten(const CTiffImageJob& job, const QString& path);
