/*
 * Draws an image made of sections and streams it to a TIFF file through libtiff.
 * CTiffImageJob::Write walks down the image in bands: RenderBand paints the sections that cross a
 * band, and CTiffWriter turns its rows into RGB scan lines and counts them. A file that stays
 * short of its height, fails or is cancelled is removed again. The functions at the end put the
 * user's side round this: choosing the path, reporting an error and confirming the result.
 */
#include "print/tiff_image.h"

#include "common/progress_sink.h"
#include "platform/interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A non-null tif means a file is open and unfinished, which Abort and Close go by. row is both the
// count of rows written and the index of the next scan line. ok turns false at a failed write and
// stays so until the next Open. buffer holds one row, three bytes a pixel.
struct CTiffWriter::Impl {
    TIFF* tif = nullptr;
    QString path;
    int width = 0, height = 0, row = 0;
    bool ok = true;
    std::vector<unsigned char> buffer;
};

namespace {
// libtiff reports through handlers that print to stderr; the caller shows
// its own message instead.
void quietHandler(const char*, const char*, va_list) {}
} // namespace

CTiffWriter::CTiffWriter() : d(std::make_unique<Impl>()) {}
CTiffWriter::~CTiffWriter() { Abort(); }

// An unfinished file of an earlier Open is dropped first. The size is checked before TIFFOpen,
// because mode "w" would already have emptied an existing file at the path.
bool CTiffWriter::Open(const QString& path, int width, int height, QString* error, int dpi) {
    Abort();
    if (width <= 0 || height <= 0) {
        if (error)
            *error = QStringLiteral("The image is empty.");
        return false;
    }
    // libtiff keeps these handlers for the whole process, so they stay in force after this writer
    // is gone.
    TIFFSetErrorHandler(quietHandler);
    TIFFSetWarningHandler(quietHandler);
    d->tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!d->tif) {
        if (error)
            *error = path + QStringLiteral(": Cannot open");
        return false;
    }
    d->path = path;
    d->width = width;
    d->height = height;
    d->row = 0;
    d->ok = true;
    // TIFFSetField takes variable arguments, so the compiler converts nothing to the tag's type:
    // the casts here and at the resolution tags must match what libtiff reads for each tag.
    TIFFSetField(d->tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(d->tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(d->tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(d->tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(d->tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(d->tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(d->tif, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(d->tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The resolution the image was drawn at, so that it prints at its size.
    if (dpi > 0) {
        TIFFSetField(d->tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(d->tif, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(d->tif, TIFFTAG_YRESOLUTION, float(dpi));
    } else {
        TIFFSetField(d->tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    }
    TIFFSetField(d->tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // A width of 960 gives a row of 2880 bytes; the cast comes before the product so that it is
    // not computed in int.
    d->buffer.assign(size_t(width) * 3, 0);
    return true;
}

// Rows are taken from the top of the image given. The count is cut to the rows the image has and
// to those the file still lacks: with 90 of 100 rows written, a count of 20 writes 10 and still
// succeeds. Too few rows are noticed in Close, not here.
bool CTiffWriter::WriteRows(const QImage& rows, int count) {
    if (!d->tif || !d->ok || rows.width() != d->width)
        return false;
    // Both 32-bit formats hold one QRgb a pixel, which the loop below reads directly; other
    // formats are converted first. Alpha is not written.
    const QImage img = rows.format() == QImage::Format_RGB32 || rows.format() == QImage::Format_ARGB32
                           ? rows
                           : rows.convertToFormat(QImage::Format_RGB32);
    count = std::min({count, img.height(), d->height - d->row});
    for (int y = 0; y < count; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        unsigned char* out = d->buffer.data();
        for (int x = 0; x < d->width; ++x) {
            out[3 * x] = static_cast<unsigned char>(qRed(src[x]));
            out[3 * x + 1] = static_cast<unsigned char>(qGreen(src[x]));
            out[3 * x + 2] = static_cast<unsigned char>(qBlue(src[x]));
        }
        // The failure is remembered, so that later calls are refused and Close removes the file.
        if (TIFFWriteScanline(d->tif, d->buffer.data(), uint32_t(d->row), 0) < 0) {
            d->ok = false;
            return false;
        }
        ++d->row;
    }
    return true;
}

bool CTiffWriter::Close() {
    if (!d->tif)
        return false;
    const bool complete = d->ok && d->row == d->height;
    if (!complete) {
        Abort();
        return false;
    }
    // TIFFClose returns nothing, so the flush before it is what tells whether the last data
    // reached the file.
    const bool flushed = TIFFFlush(d->tif) == 1;
    TIFFClose(d->tif);
    d->tif = nullptr;
    if (!flushed)
        QFile::remove(d->path);
    return flushed;
}

// Does nothing once tif is null, so the destructor leaves a file that Close finished in place. The
// file is closed before it is removed, since Windows does not delete a file that libtiff still
// holds open.
void CTiffWriter::Abort() {
    if (!d || !d->tif)
        return;
    TIFFClose(d->tif);
    d->tif = nullptr;
    QFile::remove(d->path);
}

// The band shows the image rows from top on. pages needs one entry per section and must be kept by
// the caller between bands, or a page crossing several bands would be drawn again for each. Bands
// are meant to come from the top down, as page images are released once passed.
void CTiffImageJob::RenderBand(QImage& band, int top, std::vector<QImage>& pages) const {
    band.fill(qRgb(kv::GetRValue(m_crBackground), kv::GetGValue(m_crBackground), kv::GetBValue(m_crBackground)));
    const QRect bandRect(0, top, m_nWidth, band.height());
    kv::DC dc(&band);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const TiffImageSection& s = m_sections[i];
        const QRect part = s.rect.intersected(bandRect);
        if (part.isEmpty()) {
            // QRect::bottom() is the last row inside the rectangle, so this holds once the whole
            // section lies above the band. A section still to come is just skipped.
            if (s.rect.bottom() < top)
                pages[i] = QImage(); // passed: the page image is no longer needed
            continue;
        }
        if (s.drawPage) {
            if (pages[i].isNull()) {
                pages[i] = kv::makeImage(s.rect.width(), s.rect.height(), m_nDpi);
                kv::DC pageDc(&pages[i]);
                s.drawPage(pageDc);
            }
            // With a page on rows 2000 to 2999 and a band starting at 2048, part is rows 2048 to
            // 2999: rows 48 to 951 of the page are copied to band row 0.
            dc.drawImage(part.left(), part.top() - top, pages[i].copy(part.translated(-s.rect.topLeft())));
        }
        if (s.drawBand) {
            // The section draws as on a page of its own: its device pixels
            // count from its top-left corner, whichever band shows them. It
            // draws on its part of the band's own pixels (no copy), bounded
            // to that part.
            const int depth = band.depth() / 8;
            // Keeping the band's bytesPerLine as the stride lets the slice step through the band's
            // own rows. It does not own those pixels, so the band must outlive it.
            QImage slice(band.bits() + qsizetype(part.top() - top) * band.bytesPerLine() +
                             qsizetype(part.left()) * depth,
                         part.width(), part.height(), band.bytesPerLine(), band.format());
            // An image built on foreign memory does not know the band's resolution, so it is set
            // here: 96 dpi gives 3780 dots a metre.
            slice.setDotsPerMeterX(int(std::lround(std::max(m_nDpi, 1) / 0.0254)));
            slice.setDotsPerMeterY(slice.dotsPerMeterX());
            {
                // The inner block ends the context and then the painter before the slice they draw
                // on goes away.
                QPainter painter(&slice);
                // Moves the section's origin to where it lies relative to the slice, often above
                // it: a section from row 2000 seen from row 2048 is shifted by -48, so its row 48
                // falls on slice row 0.
                painter.translate(s.rect.left() - part.left(), s.rect.top() - part.top());
                kv::DC sectionDc(&painter, &slice);
                sectionDc.setMapMode(kv::mm::Text);
                const kv::Region clip =
                    kv::Region::rect(kv::Rect::fromQRect(part.translated(-s.rect.topLeft())));
                sectionDc.selectClipRgn(&clip);
                s.drawBand(sectionDc, part.translated(-s.rect.topLeft()));
            }
        }
    }
}

QImage CTiffImageJob::RenderWhole() const {
    QImage whole = kv::makeImage(m_nWidth, m_nHeight, m_nDpi);
    std::vector<QImage> pages(m_sections.size());
    // The lower bound of 1 keeps the loop advancing when m_nBandRows is 0 or negative.
    for (int top = 0; top < m_nHeight; top += std::max(1, m_nBandRows)) {
        const int rows = std::min(std::max(1, m_nBandRows), m_nHeight - top);
        QImage band = kv::makeImage(m_nWidth, rows, m_nDpi);
        RenderBand(band, top, pages);
        for (int y = 0; y < rows; ++y)
            std::copy_n(band.constScanLine(y), band.bytesPerLine(), whole.scanLine(top + y));
    }
    return whole;
}

// The size is checked before the file is opened, so a refused image leaves an existing file as it
// was. A cancelled job returns false with an empty error, which WriteTiffFile takes as a sign to
// stay silent.
bool CTiffImageJob::Write(const QString& path, kv::ProgressSink* progress, QString* error) {
    if (TooLarge()) {
        if (error)
            *error = QStringLiteral("The image is too large for a TIFF file.");
        return false;
    }
    CTiffWriter writer;
    if (!writer.Open(path, m_nWidth, m_nHeight, error, m_nDpi))
        return false;
    const int bandRows = std::max(1, m_nBandRows);
    std::vector<QImage> pages(m_sections.size());
    QImage band;
    for (int top = 0; top < m_nHeight; top += bandRows) {
        const int rows = std::min(bandRows, m_nHeight - top);
        // One band image serves until the last, shorter band: 5000 rows in bands of 2048 make
        // 2048, 2048 and 904. RenderBand fills it with the background each time, so nothing of the
        // previous band remains.
        if (band.isNull() || band.height() != rows)
            band = kv::makeImage(m_nWidth, rows, m_nDpi);
        RenderBand(band, top, pages);
        if (!writer.WriteRows(band, rows)) {
            writer.Abort();
            if (error)
                *error = path + QStringLiteral(": the image could not be written.");
            return false;
        }
        if (progress && !progress->progress(double(top + rows) / m_nHeight)) {
            writer.Abort();
            if (error)
                error->clear();
            return false;
        }
    }
    if (!writer.Close()) {
        if (error)
            *error = path + QStringLiteral(": the image could not be written.");
        return false;
    }
    return true;
}

QString PrintSizeMessage(int width, int height, int dpi) {
    const double d = std::max(1, dpi);
    return QStringLiteral("Print Size: %1'' X %2''")
        .arg(QString::number(width / d, 'f', 2), QString::number(height / d, 'f', 2));
}

QString WithTiffExtension(const QString& path) {
    // The save dialog's default extension: only a file name without one gets
    // it, whatever dots the folders hold.
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1 and the search starts at 0. For "C:/a.b/log" the slash
    // is at 6, the search from 7 finds no dot, and the name becomes "log.TIF".
    return path.indexOf(u'.', slash + 1) < 0 ? path + QStringLiteral(".TIF") : path;
}

bool RunTiffJob(CTiffImageJob& job, kv::ProgressSink* progress, const QString& folder) {
    const QString path = ChooseTiffFile(job, folder);
    if (path.isEmpty() || !WriteTiffFile(job, path, progress))
        return false;
    SayTiffWritten(job, path);
    return true;
}

QString ChooseTiffFile(const CTiffImageJob& job, const QString& folder) {
    // The chooser opens in the given folder, not wherever the program was started.
    const QString start = folder.isEmpty() ? QStringLiteral("*.TIF") : QDir(folder).filePath(QStringLiteral("*.TIF"));
    QString path = kv::ui().saveFileName(QStringLiteral("File Name"), start,
                                         QStringLiteral("TIF Files (*.tif )|*.tif||"));
    if (path.isEmpty())
        return {};
    const QString typed = path;
    path = WithTiffExtension(path);
    // The chooser asked about the name as typed; the file written has the extension.
    if (path != typed && QFileInfo::exists(path) &&
        kv::ui().messageBox(path + QStringLiteral(" already exists.\nDo you want to replace it?"),
                            QStringLiteral("Print to TIFF"), kv::mb::YesNo | kv::mb::IconWarning) != kv::IdYes)
        return {};
    // Told here, before any drawing starts: 20000 by 80000 pixels make 4.8 billion raw bytes,
    // above the limit of 4294967295. Write tests the same limit again for callers that bring their
    // own path.
    if (job.TooLarge()) {
        kv::ui().messageBox(QStringLiteral("The image of %1 by %2 pixels is larger than a TIFF file can hold "
                                           "(4 GB). Choose a shorter interval or a smaller scale.")
                                .arg(job.m_nWidth)
                                .arg(job.m_nHeight),
                            QStringLiteral("Print to TIFF"), kv::mb::IconError);
        return {};
    }
    return path;
}

bool WriteTiffFile(CTiffImageJob& job, const QString& path, kv::ProgressSink* progress) {
    QString error;
    if (!job.Write(path, progress, &error)) {
        if (!error.isEmpty())
            kv::ui().messageBox(error, QStringLiteral("Print to TIFF"), kv::mb::IconError);
        return false;
    }
    return true;
}

void SayTiffWritten(const CTiffImageJob& job, const QString& path) {
    kv::ui().messageBox(QStringLiteral("The image %1 is written (%2 x %3 pixels at %4 dpi).")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(job.m_nWidth)
                            .arg(job.m_nHeight)
                            .arg(job.m_nDpi),
                        QStringLiteral("Print to TIFF"), kv::mb::Ok | kv::mb::IconInformation);
}
