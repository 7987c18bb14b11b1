/*
 * Reads, edits, plays and records standard Windows metafiles. Metafile::fromBytes cuts the data to
 * its declared size and indexes its records, refusing one that runs past the end or is too short
 * for what play reads; play then walks the index and sends the records to a DC, keeping created
 * objects in a table numbered by the lowest free slot. MetafileRecorder goes the other way: its
 * calls append words and number objects by the same rule, and finish adds the header and the end
 * record. Most drawing records store their arguments last to first, so player and recorder both
 * reverse them.
 */
#include "platform/wmf.h"

#include "platform/metafile_common.h"

#include <algorithm>

namespace kv {

namespace {

// Characters of the bytes 0x80 to 0x9F, where code page 1252 differs from Latin-1. 0xFFFD marks a
// byte that has no character, such as 0x81 at index 1.
const char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Little-endian, low byte first. The casts to uint8_t keep a byte above 0x7F from spreading its
// sign into the high half. There is no range check: the caller must know that two bytes stand at
// this place.
std::uint16_t rd16(const QByteArray& b, qsizetype at) {
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}
// Needs four bytes at this place, low word first.
std::uint32_t rd32(const QByteArray& b, qsizetype at) {
    return rd16(b, at) | (std::uint32_t(rd16(b, at + 2)) << 16);
}

// The counterpart of rd16, low byte first on any machine.
void put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, std::uint32_t v) {
    put16(b, std::uint16_t(v & 0xFFFF));
    put16(b, std::uint16_t(v >> 16));
}

// Smallest number of parameter words a record must hold for the player to
// read it; none for records the player does not read.
bool paramsFit(const QByteArray& b, std::uint32_t at, std::uint32_t words, std::uint16_t fn,
               QString* why) {
    // Takes a 64-bit count so that the sums for the polygon and text records below cannot wrap and
    // pass as small. The message is set only on a failure and is what fromBytes returns as its
    // error.
    auto need = [&](std::uint64_t n) {
        if (words >= n)
            return true;
        if (why)
            *why = QStringLiteral("record 0x%1 is too short").arg(fn, 4, 16, QLatin1Char('0'));
        return false;
    };
    // Reads parameter word i; the 6 bytes skipped are the record's size and function number. It
    // checks nothing, so each use below follows a need() that covers the word.
    auto w = [&](std::uint32_t i) { return rd16(b, at + 6 + 2 * qsizetype(i)); };
    switch (fn) {
    case wmf::SetBkMode:
    case wmf::SetMapMode:
    case wmf::SetROP2:
    case wmf::SetRelAbs:
    case wmf::SetPolyFillMode:
    case wmf::SetStretchBltMode:
    case wmf::SetTextCharExtra:
    case wmf::RestoreDC:
    case wmf::SelectObject:
    case wmf::DeleteObject:
    case wmf::SetTextAlign:
    case wmf::SelectClipRegion:
    case wmf::SelectPalette:
    case wmf::InvertRegion:
    case wmf::PaintRegion:
        return need(1);
    case wmf::SetBkColor:
    case wmf::SetTextColor:
    case wmf::SetWindowOrg:
    case wmf::SetWindowExt:
    case wmf::SetViewportOrg:
    case wmf::SetViewportExt:
    case wmf::OffsetWindowOrg:
    case wmf::OffsetViewportOrg:
    case wmf::LineTo:
    case wmf::MoveTo:
    case wmf::OffsetClipRgn:
        return need(2);
    case wmf::ScaleWindowExt:
    case wmf::ScaleViewportExt:
    case wmf::ExcludeClipRect:
    case wmf::IntersectClipRect:
    case wmf::Ellipse:
    case wmf::Rectangle:
    case wmf::SetPixel:
    case wmf::CreateBrushIndirect:
    case wmf::FrameRegion:
        return need(4);
    case wmf::FillRegion:
    case wmf::DibCreatePatternBrush:
        return need(2);
    // Eight words cover the form with a bitmap. The form without one has nine, and play tells them
    // apart by that length.
    case wmf::DibBitBlt:
    case wmf::BitBlt:
        return need(8);
    case wmf::SetDibToDev:
        return need(9);
    case wmf::DibStretchBlt:
    case wmf::StretchBlt:
        return need(10);
    case wmf::StretchDib:
    case wmf::CreateRegion:
        return need(11);
    // Style, width, a second width word that play does not read, and two words of colour.
    case wmf::CreatePenIndirect:
        return need(5);
    case wmf::RoundRect:
    case wmf::PatBlt:
        return need(6);
    case wmf::Arc:
    case wmf::Pie:
    case wmf::Chord:
        return need(8);
    case wmf::CreateFontIndirect:
        return need(9);
    // One word of count, then two words for each point: a triangle needs 1 + 2 * 3 = 7.
    case wmf::Polygon:
    case wmf::Polyline:
        return need(1) && need(1 + 2ull * w(0));
    // Checked in three steps, since each length is known only from the words before it: the number
    // of polygons, their point counts, then the points. Polygons of 3 and 4 points need 1 + 2 + 14
    // = 17 words.
    case wmf::PolyPolygon: {
        if (!need(1) || !need(1ull + w(0)))
            return false;
        // 65535 polygons of 65535 points would overflow 32 bits once doubled, so the sum is kept
        // in 64.
        std::uint64_t points = 0;
        for (std::uint32_t i = 0; i < w(0); ++i)
            points += w(1 + i);
        return need(1ull + w(0) + 2 * points);
    }
    // The count, the characters packed two to a word, then y and x. Five characters need 1 + 3 + 2
    // = 6 words.
    case wmf::TextOut:
        return need(1) && need(1ull + (w(0) + 1u) / 2 + 2);
    case wmf::ExtTextOut: {
        if (!need(4))
            return false;
        // Option bits 2 (opaque) and 4 (clipped) bring a rectangle of four words ahead of the
        // text. The spacing array after the text is optional and is not asked for here; play uses
        // it if it fits.
        std::uint64_t n = 4 + ((w(3) & 6) ? 4 : 0);
        return need(n + (w(2) + 1u) / 2);
    }
    default:
        // Records not listed pass at any length, since play takes no parameters from them.
        return true;
    }
}

} // namespace

// Outside 0x80 to 0x9F the byte value is the Unicode value. A byte without a character becomes
// U+FFFD.
QString fromCp1252(const char* data, int size) {
    QString s;
    s.reserve(size);
    for (int i = 0; i < size; ++i) {
        auto c = std::uint8_t(data[i]);
        s.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return s;
}

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.append(char(u));
            continue;
        }
        char c = '?';
        // U+FFFD itself must not match the gaps of the table, or it would be written as a byte
        // that has no character; it becomes '?' too.
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u && u != 0xFFFD)
                c = char(0x80 + i);
        out.append(c);
    }
    return out;
}

// ---- reading -----------------------------------------------------------------

std::optional<Metafile> Metafile::fromBytes(const QByteArray& bytes, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<Metafile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The standard header is nine words, 18 bytes; the reads below rely on them being there.
    if (bytes.size() < 18)
        return fail(QStringLiteral("shorter than a metafile header"));
    std::uint16_t type = rd16(bytes, 0), headerWords = rd16(bytes, 2);
    // Type 1 is a metafile in memory, type 2 one on disk. A placeable header in front is not
    // skipped here, so the caller must hand over the data that follows it.
    if ((type != 1 && type != 2) || headerWords != 9)
        return fail(QStringLiteral("not a metafile header"));
    // The header gives the size in words; doubling it in 64 bits cannot overflow.
    std::uint64_t total = std::uint64_t(rd32(bytes, 6)) * 2;
    if (total < 18)
        return fail(QStringLiteral("metafile size smaller than its header"));
    if (total > std::uint64_t(bytes.size()))
        return fail(QStringLiteral("metafile size beyond the end of the data"));
    Metafile mf;
    // Bytes after the declared size are dropped, so the record offsets and the checks below refer
    // to the same stretch of data.
    mf.bytes_ = bytes.left(qsizetype(total));
    mf.objects_ = rd16(bytes, 10);
    std::uint64_t pos = 18;
    while (pos < total) {
        if (total - pos < 6)
            return fail(QStringLiteral("record header cut off"));
        std::uint64_t words = rd32(mf.bytes_, qsizetype(pos));
        std::uint16_t fn = rd16(mf.bytes_, qsizetype(pos + 4));
        // Two words of size and one of function are the least a record can have. Without this test
        // a size of 0 would keep the loop in place, and the subtraction of 3 below would wrap.
        if (words < 3)
            return fail(QStringLiteral("record shorter than its header"));
        if (words * 2 > total - pos)
            return fail(QStringLiteral("record beyond the end of the metafile"));
        // The end record is not put in the index. A metafile that ends exactly at its declared
        // size without one is accepted as well.
        if (fn == wmf::Eof)
            break;
        // The parameter count leaves out the three header words, so a record of 5 words has 2
        // parameters.
        WmfRecord rec{std::uint32_t(pos), std::uint32_t(words - 3), fn};
        if (!paramsFit(mf.bytes_, rec.offset, rec.paramWords, fn, error))
            return std::nullopt;
        mf.records_.push_back(rec);
        pos += words * 2;
    }
    return mf;
}

// A word past the record's parameters reads as 0, so optional or missing parts need no check by
// the caller.
std::uint16_t Metafile::word(const WmfRecord& r, std::uint32_t index) const {
    if (index >= r.paramWords)
        return 0;
    return rd16(bytes_, qsizetype(r.offset) + 6 + 2 * qsizetype(index));
}

// Low word first, and the top byte is dropped: the words 0x8040 and 0x02FF give 0xFF8040.
ColorRef Metafile::color(const WmfRecord& r, std::uint32_t index) const {
    return (word(r, index) | (std::uint32_t(word(r, index + 1)) << 16)) & 0xFFFFFF;
}

// Changes the bytes in place. The record keeps its length, so the offsets of the index stay right;
// an index past the parameters is ignored.
void Metafile::setWord(const WmfRecord& r, std::uint32_t index, std::uint16_t value) {
    if (index >= r.paramWords)
        return;
    qsizetype at = qsizetype(r.offset) + 6 + 2 * qsizetype(index);
    bytes_[at] = char(value & 0xFF);
    bytes_[at + 1] = char(value >> 8);
}

// The inverse of color; the top byte of the second word is written as 0.
void Metafile::setColor(const WmfRecord& r, std::uint32_t index, ColorRef c) {
    setWord(r, index, std::uint16_t(c & 0xFFFF));
    setWord(r, index + 1, std::uint16_t((c >> 16) & 0xFF));
}

// ---- playing -----------------------------------------------------------------

namespace {

// A region object of the standard format: bands of scans, each a top, a
// bottom and pairs of left and right edges. Every count is checked against
// the record.
bool readRegion(const Metafile& mf, const WmfRecord& r, Region& out) {
    // Word 5 holds the number of bands, and the bands begin at word 11, which is why paramsFit
    // asks for 11 words.
    const std::uint32_t scans = mf.word(r, 5);
    std::uint32_t at = 11;
    QRegion reg;
    for (std::uint32_t i = 0; i < scans; ++i) {
        if (at + 3 > r.paramWords)
            return false;
        const std::uint32_t count = mf.word(r, at);
        // The count is of edges, so an odd one would leave a left edge without its right. The test
        // covers the whole band: three leading words, the edges and one closing word.
        if (count % 2 || at + 3ull + count + 1 > r.paramWords)
            return false;
        const int top = mf.param(r, at + 1), bottom = mf.param(r, at + 2);
        for (std::uint32_t k = 0; k < count; k += 2) {
            int l = mf.param(r, at + 3 + k), rt = mf.param(r, at + 4 + k);
            Rect rc = Rect(l, top, rt, bottom).normalized();
            if (!rc.isEmpty())
                reg += rc.toQRect();
        }
        // The closing word repeats the count and is stepped over. A band with one pair takes 3 + 2
        // + 1 = 6 words, so the next starts at 17 after one at 11.
        at += 3 + count + 1;
    }
    // Set only when the bands have all been read; after a false the caller's region is unchanged.
    out = Region(reg);
    return true;
}

// The bitmap of a record, from the given parameter word to the record's end.
std::optional<Dib> recordDib(const Metafile& mf, const WmfRecord& r, std::uint32_t firstWord,
                             int colorUse) {
    // A record that ends before its bitmap gives no value, which the callers take as nothing to
    // draw.
    if (firstWord >= r.paramWords)
        return std::nullopt;
    // Points into the metafile's own bytes, and the length passed with it ends at the record's
    // end, so the decoder is told how far it may read.
    const char* data = mf.bytes().constData() + r.offset + 6 + 2 * qsizetype(firstWord);
    return decodePackedDib(data, 2 * qsizetype(r.paramWords - firstWord), colorUse);
}

// The device-dependent bitmap of a BitBlt or StretchBlt record.
std::optional<Dib> recordBitmap16(const Metafile& mf, const WmfRecord& r, std::uint32_t firstWord) {
    if (firstWord >= r.paramWords)
        return std::nullopt;
    // Same span as in recordDib; the data here has no DIB header, so another decoder reads it.
    const char* data = mf.bytes().constData() + r.offset + 6 + 2 * qsizetype(firstWord);
    return decodeBitmap16(data, 2 * qsizetype(r.paramWords - firstWord));
}

// The raster operation of the blit records is in their first two words, low word first.
std::uint32_t rop32(const Metafile& mf, const WmfRecord& r) {
    return mf.word(r, 0) | (std::uint32_t(mf.word(r, 1)) << 16);
}

} // namespace

// Plays the records in order between a save and a restore, so the mapping, clip and selected
// objects of the caller come back whatever the metafile does. False means an invalid DC; a record
// whose object or bitmap cannot be used is passed over and the rest still plays.
bool Metafile::play(DC& dc) const {
    if (!dc.isValid())
        return false;
    const int base = dc.saveDC();
    // The level of the newest save of this playback; it equals base while the metafile has none
    // open.
    int depth = base;
    MetaObjectTable table(static_cast<size_t>(objects_));
    // Each create record must place something, even when its contents cannot be used, because
    // later records name objects by slot number.
    auto create = [&](MetaObject s) { table.placeLowest(std::move(s)); };
    // Null for an empty slot or an object of another kind, so that a record naming the wrong
    // number draws nothing.
    auto regionAt = [&](std::uint16_t i) -> const Region* {
        const MetaObject* o = table.at(i);
        return o && o->kind == MetaObject::RegionObj ? &o->region : nullptr;
    };
    auto brushAt = [&](std::uint16_t i) -> const Brush* {
        const MetaObject* o = table.at(i);
        return o && o->kind == MetaObject::BrushObj ? &o->brush : nullptr;
    };
    auto text = [&](const WmfRecord& r, std::uint32_t firstWord, int len) {
        QByteArray raw;
        raw.reserve(len);
        for (int i = 0; i < len; ++i) {
            // Characters are packed two to a word, the first in the low byte. An odd length leaves
            // the last high byte unread.
            std::uint16_t w = word(r, firstWord + std::uint32_t(i / 2));
            raw.append(char(i % 2 ? w >> 8 : w & 0xFF));
        }
        return fromCp1252(raw.constData(), int(raw.size()));
    };

    for (const WmfRecord& r : records_) {
        auto p = [&](std::uint32_t i) { return int(param(r, i)); };
        switch (r.function) {
        case wmf::SetBkMode:
            dc.setBkMode(p(0));
            break;
        case wmf::SetMapMode:
            dc.setMapMode(p(0));
            break;
        case wmf::SetROP2:
            dc.setROP2(p(0));
            break;
        case wmf::SetPolyFillMode:
            dc.setPolyFillMode(p(0));
            break;
        case wmf::SetStretchBltMode:
            dc.setStretchBltMode(p(0));
            break;
        case wmf::SetTextCharExtra:
            dc.setTextCharacterExtra(p(0));
            break;
        case wmf::SetTextAlign:
            dc.setTextAlign(word(r, 0));
            break;
        case wmf::SetBkColor:
            dc.setBkColor(color(r, 0));
            break;
        case wmf::SetTextColor:
            dc.setTextColor(color(r, 0));
            break;
        case wmf::SetWindowOrg:
            // Stored y first: p(0) is y and p(1) is x. The other records of a point or an extent
            // up to LineTo do the same.
            dc.setWindowOrg(p(1), p(0));
            break;
        case wmf::SetWindowExt:
            dc.setWindowExt(p(1), p(0));
            break;
        case wmf::SetViewportOrg:
            dc.setViewportOrg(p(1), p(0));
            break;
        case wmf::SetViewportExt:
            dc.setViewportExt(p(1), p(0));
            break;
        case wmf::OffsetWindowOrg:
            dc.offsetWindowOrg(p(1), p(0));
            break;
        case wmf::OffsetViewportOrg:
            dc.offsetViewportOrg(p(1), p(0));
            break;
        case wmf::ScaleWindowExt:
            // Four arguments, again last to first.
            dc.scaleWindowExt(p(3), p(2), p(1), p(0));
            break;
        case wmf::ScaleViewportExt:
            dc.scaleViewportExt(p(3), p(2), p(1), p(0));
            break;
        case wmf::SaveDC:
            depth = dc.saveDC();
            break;
        case wmf::RestoreDC: {
            // Levels count within this playback only; the caller's saves stay.
            int n = p(0);
            // A negative level counts back from the newest save, a positive one up from the first
            // save of this playback. With base 4 and two saves open, depth is 6: -1 gives 6 and 1
            // gives 5.
            int target = n < 0 ? depth + n + 1 : base + n;
            // A target at or below base would undo the save made at the start or one of the
            // caller's, and one above depth does not exist; both are ignored. Restoring a level
            // also drops the levels above it, so depth falls to target - 1.
            if (target > base && target <= depth && dc.restoreDC(target))
                depth = target - 1;
            break;
        }
        case wmf::ExcludeClipRect:
            dc.excludeClipRect(p(3), p(2), p(1), p(0));
            break;
        case wmf::IntersectClipRect:
            dc.intersectClipRect(p(3), p(2), p(1), p(0));
            break;
        case wmf::OffsetClipRgn:
            dc.offsetClipRgn(p(1), p(0));
            break;
        case wmf::MoveTo:
            dc.moveTo(p(1), p(0));
            break;
        case wmf::LineTo:
            dc.lineTo(p(1), p(0));
            break;
        case wmf::Rectangle:
            // The box is stored as bottom, right, top, left. The other shapes follow the same
            // reversed order, with their extra arguments ahead of the box.
            dc.rectangle(p(3), p(2), p(1), p(0));
            break;
        case wmf::Ellipse:
            dc.ellipse(p(3), p(2), p(1), p(0));
            break;
        case wmf::RoundRect:
            dc.roundRect(p(5), p(4), p(3), p(2), p(1), p(0));
            break;
        case wmf::Arc:
            dc.arc(p(7), p(6), p(5), p(4), p(3), p(2), p(1), p(0));
            break;
        case wmf::Chord:
            dc.chord(p(7), p(6), p(5), p(4), p(3), p(2), p(1), p(0));
            break;
        case wmf::Pie:
            dc.pie(p(7), p(6), p(5), p(4), p(3), p(2), p(1), p(0));
            break;
        case wmf::SetPixel:
            // The colour takes words 0 and 1, which moves y and x to words 2 and 3.
            dc.setPixel(p(3), p(2), color(r, 0));
            break;
        case wmf::PatBlt:
            dc.patBlt(p(5), p(4), p(3), p(2), word(r, 0) | (std::uint32_t(word(r, 1)) << 16));
            break;
        case wmf::Polygon:
        case wmf::Polyline: {
            // fromBytes has already checked that the record holds this many points. Unlike the
            // single points above, these are stored x first.
            int n = word(r, 0);
            std::vector<QPoint> pts(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                pts[size_t(i)] = QPoint(p(1 + 2 * i), p(2 + 2 * i));
            if (r.function == wmf::Polygon)
                dc.polygon(pts.data(), n);
            else
                dc.polyline(pts.data(), n);
            break;
        }
        case wmf::PolyPolygon: {
            int np = word(r, 0);
            std::vector<int> counts(static_cast<size_t>(np));
            size_t total = 0;
            // Reads the counts and adds them up in one pass, as the points of the polygons follow
            // in one run after the last count.
            for (int i = 0; i < np; ++i)
                total += counts[size_t(i)] = word(r, 1 + std::uint32_t(i));
            std::vector<QPoint> pts(total);
            std::uint32_t at = 1 + std::uint32_t(np);
            for (size_t i = 0; i < total; ++i, at += 2)
                pts[i] = QPoint(param(r, at), param(r, at + 1));
            dc.polyPolygon(pts.data(), counts.data(), np);
            break;
        }
        case wmf::TextOut: {
            int len = word(r, 0);
            // First word after the text, which fills whole words. Five characters take words 1 to
            // 3, so y is word 4 and x is word 5.
            std::uint32_t after = 1 + (std::uint32_t(len) + 1) / 2;
            dc.textOut(param(r, after + 1), param(r, after), text(r, 1, len));
            break;
        }
        case wmf::ExtTextOut: {
            // The words are y, x, length and options, then the rectangle if the options call for
            // one, the text and the spacing array.
            int len = word(r, 2);
            unsigned opts = word(r, 3);
            std::uint32_t at = 4;
            Rect rc;
            bool hasRect = opts & 6;
            if (hasRect) {
                // The rectangle is stored left, top, right, bottom, not reversed as elsewhere.
                rc = Rect(p(4), p(5), p(6), p(7));
                at = 8;
            }
            QString s = text(r, at, len);
            std::uint32_t dxAt = at + (std::uint32_t(len) + 1) / 2;
            std::vector<int> dx;
            // The spacing is used only if the record holds a value for each character. Five
            // characters after a rectangle begin at word 8, so the array begins at word 11 and the
            // record needs 16 words; with fewer the DC gets no array.
            if (len > 0 && r.paramWords >= dxAt + std::uint32_t(len)) {
                dx.resize(size_t(len));
                for (int i = 0; i < len; ++i)
                    dx[size_t(i)] = param(r, dxAt + std::uint32_t(i));
            }
            dc.extTextOut(p(1), p(0), opts, hasRect ? &rc : nullptr, s,
                          dx.empty() ? nullptr : dx.data());
            break;
        }
        case wmf::CreatePenIndirect: {
            MetaObject s;
            s.kind = MetaObject::PenObj;
            // The low four bits are the line style; the cap and join bits above them are dropped.
            // Word 2 is the unused second width, so the colour starts at word 3.
            s.pen = makePen(word(r, 0) & 0x0F, p(1), color(r, 3));
            create(s);
            break;
        }
        case wmf::CreateBrushIndirect: {
            MetaObject s;
            s.kind = MetaObject::BrushObj;
            // Styles other than null and hatched are drawn as a solid brush in the record's
            // colour.
            int style = word(r, 0);
            if (style == bs::Null)
                s.brush = nullBrush();
            else if (style == bs::Hatched)
                s.brush = hatchBrush(word(r, 3), color(r, 1));
            else
                s.brush = solidBrush(color(r, 1));
            create(s);
            break;
        }
        case wmf::CreateFontIndirect: {
            MetaObject s;
            s.kind = MetaObject::FontObj;
            Font& f = s.font;
            f.height = p(0);
            f.width = p(1);
            f.escapement = p(2);
            f.orientation = p(3);
            f.weight = p(4);
            // Words 5, 6 and 8 each pack two byte fields, the first in the low byte. Word 7 and
            // the low byte of word 8 are not taken over.
            f.italic = word(r, 5) & 0xFF;
            f.underline = word(r, 5) >> 8;
            f.strikeOut = word(r, 6) & 0xFF;
            f.charSet = word(r, 6) >> 8;
            f.pitchAndFamily = word(r, 8) >> 8;
            // The name ends at a zero, after 32 bytes or at the record's end, whichever comes
            // first. The subtraction cannot wrap, as paramsFit asked for nine words.
            int maxLen = int(std::min<std::uint32_t>(32, (r.paramWords - 9) * 2));
            QByteArray face;
            for (int i = 0; i < maxLen; ++i) {
                std::uint16_t w = word(r, 9 + std::uint32_t(i / 2));
                char c = char(i % 2 ? w >> 8 : w & 0xFF);
                if (!c)
                    break;
                face.append(c);
            }
            f.faceName = fromCp1252(face.constData(), int(face.size()));
            create(s);
            break;
        }
        case wmf::DibCreatePatternBrush: {
            // Style 3 carries a device-dependent bitmap, which is not read.
            MetaObject s;
            // Stays this way when the bitmap cannot be read: the slot is taken, but brushAt gives
            // no brush for it.
            s.kind = MetaObject::Other;
            if (word(r, 0) != bs::Pattern)
                if (auto dib = recordDib(*this, r, 2, word(r, 1))) {
                    s.kind = MetaObject::BrushObj;
                    s.brush = patternBrush(dib->image);
                }
            create(s);
            break;
        }
        case wmf::CreateRegion: {
            MetaObject s;
            // A malformed region still takes its slot, and the records that name it then find no
            // region.
            s.kind = readRegion(*this, r, s.region) ? MetaObject::RegionObj : MetaObject::Other;
            create(s);
            break;
        }
        case wmf::CreatePalette:
        case wmf::CreatePatternBrush: {
            // Take the slot so that later object numbers stay right.
            MetaObject s;
            s.kind = MetaObject::Other;
            create(s);
            break;
        }
        case wmf::SelectObject:
            if (const MetaObject* o = table.at(word(r, 0)))
                selectMetaObject(dc, *o);
            break;
        case wmf::DeleteObject:
            // Frees the slot, and the next create record takes the lowest free one.
            table.remove(word(r, 0));
            break;
        case wmf::FillRegion: // region, brush
            if (const Region* rg = regionAt(word(r, 0)))
                if (const Brush* b = brushAt(word(r, 1)))
                    dc.fillRgn(*rg, *b);
            break;
        case wmf::FrameRegion: // region, brush, height, width
            if (const Region* rg = regionAt(word(r, 0)))
                if (const Brush* b = brushAt(word(r, 1)))
                    dc.frameRgn(*rg, *b, p(3), p(2));
            break;
        case wmf::PaintRegion:
            if (const Region* rg = regionAt(word(r, 0)))
                dc.paintRgn(*rg);
            break;
        case wmf::InvertRegion:
            if (const Region* rg = regionAt(word(r, 0)))
                dc.invertRgn(*rg);
            break;
        case wmf::SelectClipRegion:
            // Regions are kept in the metafile's own units, as the fills take them.
            if (const Region* rg = regionAt(word(r, 0))) {
                // The DC clips in device units, so the region is converted with the mapping in
                // force at this record; a later change of mapping does not move the clip.
                Region dev = dc.lpToDp(*rg);
                dc.selectClipRgn(&dev);
            } else {
                // A number that names no region takes the clip region away.
                dc.selectClipRgn(nullptr);
            }
            break;
        case wmf::StretchDib:
            // Word 2 says how to read the colour table. Words 3 to 6 are the source height, width,
            // y and x, words 7 to 10 the same for the target, and the bitmap follows at word 11.
            if (auto dib = recordDib(*this, r, 11, word(r, 2)))
                metaBlit(dc, *dib, p(10), p(9), p(8), p(7), p(6), p(5), p(4), p(3),
                         rop32(*this, r), true);
            break;
        // This record cannot scale: words 5 and 6 give one height and width, passed for the target
        // and the source alike. It has no raster operation of its own, so a plain copy is used.
        case wmf::SetDibToDev:
            // Whole bitmaps: the rows of a band are drawn as they are.
            if (auto dib = recordDib(*this, r, 9, word(r, 0)))
                metaBlit(dc, *dib, p(8), p(7), p(6), p(5), p(4), p(3), p(6), p(5), rop::SrcCopy,
                         true);
            break;
        case wmf::DibStretchBlt:
        case wmf::StretchBlt: {
            // The older record carries a device-dependent bitmap.
            auto source = [&] {
                return r.function == wmf::StretchBlt ? recordBitmap16(*this, r, 10)
                                                     : recordDib(*this, r, 10, dibColors::Rgb);
            };
            // The form without a bitmap has an unused word ahead of the target, which puts x at
            // word 10 instead of 9. Testing the length first also keeps that last word from being
            // read as a bitmap.
            if (r.paramWords == 11) // without a bitmap: a pattern fill
                dc.patBlt(p(10), p(9), p(8), p(7), rop32(*this, r));
            else if (auto dib = source())
                metaBlit(dc, *dib, p(9), p(8), p(7), p(6), p(5), p(4), p(3), p(2),
                         rop32(*this, r), false);
            break;
        }
        case wmf::DibBitBlt:
        case wmf::BitBlt: {
            auto source = [&] {
                return r.function == wmf::BitBlt ? recordBitmap16(*this, r, 8)
                                                 : recordDib(*this, r, 8, dibColors::Rgb);
            };
            // As above with no separate source size: nine words mean no bitmap, and the unused
            // word moves the target up by one. With a bitmap the target's width and height serve
            // as the source's too.
            if (r.paramWords == 9)
                dc.patBlt(p(8), p(7), p(6), p(5), rop32(*this, r));
            else if (auto dib = source())
                metaBlit(dc, *dib, p(7), p(6), p(5), p(4), p(3), p(2), p(5), p(4),
                         rop32(*this, r), false);
            break;
        }
        default:
            // Palettes, escapes and flood fills: not drawn.
            break;
        }
    }
    // Also closes the saves that the metafile left open.
    dc.restoreDC(base);
    return true;
}

// ---- recording ---------------------------------------------------------------

void MetafileRecorder::add(std::uint16_t function, std::initializer_list<int> params) {
    // Each value is cut to its low 16 bits: -5 is stored as 0xFFFB. A coordinate must fit a 16-bit
    // word to come back unchanged.
    std::vector<std::uint16_t> p;
    p.reserve(params.size());
    for (int v : params)
        p.push_back(std::uint16_t(v));
    rawRecord(function, p);
}

// The size written counts the three header words, so two parameters give 5. The largest size is
// kept for the file header. createPen, createBrush and createFont take their slot themselves, so
// their functions are left out of the list below; otherwise one object would use two slots.
void MetafileRecorder::rawRecord(std::uint16_t function, const std::vector<std::uint16_t>& params) {
    std::uint32_t size = std::uint32_t(params.size()) + 3;
    words_.push_back(std::uint16_t(size & 0xFFFF));
    words_.push_back(std::uint16_t(size >> 16));
    words_.push_back(function);
    words_.insert(words_.end(), params.begin(), params.end());
    maxRecord_ = std::max(maxRecord_, size);
    // Objects without a call of their own still take a slot.
    if (function == wmf::CreatePalette || function == wmf::CreatePatternBrush ||
        function == wmf::DibCreatePatternBrush || function == wmf::CreateRegion)
        takeSlot();
}

// Must number objects just as play does, or a recorded select would reach another object. With
// slots 0, 1 and 2 in use and 1 deleted, the next object gets 1 and not 3.
int MetafileRecorder::takeSlot() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i]) {
            slots_[i] = true;
            return int(i);
        }
    // The list never shrinks, so its length is the largest number of objects alive at once, which
    // finish writes into the header.
    slots_.push_back(true);
    return int(slots_.size() - 1);
}

// The 0 is the second width word of the record. The number returned is the one to pass to
// selectObject and deleteObject.
int MetafileRecorder::createPen(const Pen& pen) {
    add(wmf::CreatePenIndirect,
        {pen.style, pen.width, 0, int(pen.color & 0xFFFF), int(pen.color >> 16)});
    return takeSlot();
}

int MetafileRecorder::createBrush(const Brush& brush) {
    // A brush of another kind, such as a pattern, is recorded as solid in its colour.
    int style = brush.style == bs::Null      ? bs::Null
                : brush.style == bs::Hatched ? bs::Hatched
                                             : bs::Solid;
    add(wmf::CreateBrushIndirect, {style, int(brush.color & 0xFFFF), int(brush.color >> 16),
                                   style == bs::Hatched ? brush.hatch : 0});
    return takeSlot();
}

// Writes the nine fixed words that play reads back, then the face name. The word left 0 holds
// fields that Font does not supply here.
int MetafileRecorder::createFont(const Font& f) {
    std::vector<std::uint16_t> p = {
        std::uint16_t(f.height),
        std::uint16_t(f.width),
        std::uint16_t(f.escapement),
        std::uint16_t(f.orientation),
        std::uint16_t(f.weight),
        std::uint16_t((f.italic ? 1 : 0) | ((f.underline ? 1 : 0) << 8)),
        std::uint16_t((f.strikeOut ? 1 : 0) | ((f.charSet & 0xFF) << 8)),
        0,
        std::uint16_t((f.pitchAndFamily & 0xFF) << 8)};
    // At most 31 bytes, so that the name and its closing zero fit the 32 that the reader looks at.
    QByteArray face = toCp1252(f.faceName).left(31);
    face.append('\0');
    // Evens out the length so that the loop can take bytes in pairs: "Arial" and its zero are 6
    // bytes and need no padding, a name of 4 letters gets one more zero.
    if (face.size() % 2)
        face.append('\0');
    for (qsizetype i = 0; i < face.size(); i += 2)
        p.push_back(std::uint16_t(std::uint8_t(face[i]) | (std::uint8_t(face[i + 1]) << 8)));
    rawRecord(wmf::CreateFontIndirect, p);
    return takeSlot();
}

void MetafileRecorder::selectObject(int slot) {
    add(wmf::SelectObject, {slot});
}

// The slot is free for the next object from here on, as it is in playback. A number outside the
// list is still recorded but frees nothing.
void MetafileRecorder::deleteObject(int slot) {
    add(wmf::DeleteObject, {slot});
    if (slot >= 0 && size_t(slot) < slots_.size())
        slots_[size_t(slot)] = false;
}

void MetafileRecorder::setMapMode(int mode) {
    add(wmf::SetMapMode, {mode});
}
// Written y first, matching the swapped p(1), p(0) of play. The same holds for the other calls
// here that take a point or an extent.
void MetafileRecorder::setWindowOrg(int x, int y) {
    add(wmf::SetWindowOrg, {y, x});
}
void MetafileRecorder::setWindowExt(int cx, int cy) {
    add(wmf::SetWindowExt, {cy, cx});
}
void MetafileRecorder::setViewportOrg(int x, int y) {
    add(wmf::SetViewportOrg, {y, x});
}
void MetafileRecorder::setViewportExt(int cx, int cy) {
    add(wmf::SetViewportExt, {cy, cx});
}
void MetafileRecorder::setBkMode(int mode) {
    add(wmf::SetBkMode, {mode});
}
// The colour goes in as two words, low one first, the way Metafile::color puts it together.
void MetafileRecorder::setBkColor(ColorRef c) {
    add(wmf::SetBkColor, {int(c & 0xFFFF), int(c >> 16)});
}
void MetafileRecorder::setTextColor(ColorRef c) {
    add(wmf::SetTextColor, {int(c & 0xFFFF), int(c >> 16)});
}
void MetafileRecorder::setTextAlign(int align) {
    add(wmf::SetTextAlign, {align});
}
void MetafileRecorder::setPolyFillMode(int mode) {
    add(wmf::SetPolyFillMode, {mode});
}
void MetafileRecorder::setROP2(int mode) {
    add(wmf::SetROP2, {mode});
}
void MetafileRecorder::saveDC() {
    add(wmf::SaveDC, {});
}
// Play reads a negative level as counted back from the newest save (-1 is the last one) and a
// positive one as counted from the first save recorded.
void MetafileRecorder::restoreDC(int level) {
    add(wmf::RestoreDC, {level});
}
// Bottom, right, top, left: play hands p(3) to p(0) to the DC and so gets left, top, right, bottom
// again.
void MetafileRecorder::intersectClipRect(int l, int t, int r, int b) {
    add(wmf::IntersectClipRect, {b, r, t, l});
}
void MetafileRecorder::excludeClipRect(int l, int t, int r, int b) {
    add(wmf::ExcludeClipRect, {b, r, t, l});
}
void MetafileRecorder::moveTo(int x, int y) {
    add(wmf::MoveTo, {y, x});
}
void MetafileRecorder::lineTo(int x, int y) {
    add(wmf::LineTo, {y, x});
}
void MetafileRecorder::rectangle(int l, int t, int r, int b) {
    add(wmf::Rectangle, {b, r, t, l});
}
void MetafileRecorder::roundRect(int l, int t, int r, int b, int w, int h) {
    add(wmf::RoundRect, {h, w, b, r, t, l});
}
void MetafileRecorder::ellipse(int l, int t, int r, int b) {
    add(wmf::Ellipse, {b, r, t, l});
}
// All eight arguments are reversed, so the end point comes first and the box last; chord and pie
// do the same.
void MetafileRecorder::arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    add(wmf::Arc, {ye, xe, ys, xs, b, r, t, l});
}
void MetafileRecorder::chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    add(wmf::Chord, {ye, xe, ys, xs, b, r, t, l});
}
void MetafileRecorder::pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    add(wmf::Pie, {ye, xe, ys, xs, b, r, t, l});
}

// Records nothing without points. The count takes one word, so n must not exceed 65535, and the
// points go in x first.
void MetafileRecorder::polygon(const QPoint* pts, int n) {
    if (!pts || n <= 0)
        return;
    std::vector<std::uint16_t> p{std::uint16_t(n)};
    for (int i = 0; i < n; ++i) {
        p.push_back(std::uint16_t(pts[i].x()));
        p.push_back(std::uint16_t(pts[i].y()));
    }
    rawRecord(wmf::Polygon, p);
}

void MetafileRecorder::polyline(const QPoint* pts, int n) {
    if (!pts || n <= 0)
        return;
    std::vector<std::uint16_t> p{std::uint16_t(n)};
    for (int i = 0; i < n; ++i) {
        p.push_back(std::uint16_t(pts[i].x()));
        p.push_back(std::uint16_t(pts[i].y()));
    }
    rawRecord(wmf::Polyline, p);
}

// Writes the number of polygons, then the counts together, then the points in one run. The array
// at pts must hold as many points as the counts add up to.
void MetafileRecorder::polyPolygon(const QPoint* pts, const int* counts, int polygons) {
    if (!pts || !counts || polygons <= 0)
        return;
    std::vector<std::uint16_t> p{std::uint16_t(polygons)};
    int total = 0;
    for (int i = 0; i < polygons; ++i) {
        p.push_back(std::uint16_t(counts[i]));
        total += counts[i];
    }
    for (int i = 0; i < total; ++i) {
        p.push_back(std::uint16_t(pts[i].x()));
        p.push_back(std::uint16_t(pts[i].y()));
    }
    rawRecord(wmf::PolyPolygon, p);
}

// The length comes from the converted bytes, so it matches what is stored. An odd last byte is
// paired with a zero, and y goes before x: "Hello" gives 1 + 3 + 2 = 6 words, just what paramsFit
// asks for.
void MetafileRecorder::textOut(int x, int y, const QString& text) {
    QByteArray raw = toCp1252(text);
    std::vector<std::uint16_t> p{std::uint16_t(raw.size())};
    for (qsizetype i = 0; i < raw.size(); i += 2) {
        std::uint8_t lo = std::uint8_t(raw[i]);
        std::uint8_t hi = i + 1 < raw.size() ? std::uint8_t(raw[i + 1]) : 0;
        p.push_back(std::uint16_t(lo | (hi << 8)));
    }
    p.push_back(std::uint16_t(y));
    p.push_back(std::uint16_t(x));
    rawRecord(wmf::TextOut, p);
}

// The raster operation leads, low word first, and the box follows reversed as height, width, y, x.
void MetafileRecorder::patBlt(int x, int y, int w, int h, std::uint32_t rop) {
    add(wmf::PatBlt, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
}

void MetafileRecorder::setPixel(int x, int y, ColorRef c) {
    add(wmf::SetPixel, {int(c & 0xFFFF), int(c >> 16), y, x});
}

// Builds the file from what has been recorded so far and changes nothing, so recording can go on
// afterwards and finish can be called again.
QByteArray MetafileRecorder::finish() const {
    QByteArray out;
    // In words: nine of header, the records, and three for the end record. The reader refuses a
    // total that is larger than the data.
    std::uint32_t total = 9 + std::uint32_t(words_.size()) + 3;
    put16(out, 1);
    put16(out, 9);
    // The version word of a metafile that may hold device-independent bitmaps.
    put16(out, 0x0300);
    put32(out, total);
    put16(out, std::uint16_t(slots_.size()));
    put32(out, maxRecord_);
    put16(out, 0);
    for (std::uint16_t w : words_)
        put16(out, w);
    // The end record: a size of three words and no parameters.
    put32(out, 3);
    put16(out, wmf::Eof);
    return out;
}

// ---- placeable header ----------------------------------------------------------

QByteArray placeableHeaderBytes(int unitsPerInch, int width, int height) {
    // The box starts at 0, 0, so its right and bottom are the width and height themselves. These
    // are cut to 16 bits each.
    QByteArray out;
    put32(out, kPlaceableKey);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint16_t(width));
    put16(out, std::uint16_t(height));
    put16(out, std::uint16_t(unitsPerInch));
    put32(out, 0);
    put16(out, 0);
    return out;
}

std::optional<PlaceableHeader> readPlaceableHeader(const QByteArray& bytes) {
    // The length is tested first, since rd32 and the reads below do not check it. Data without the
    // key gives no value, which tells the caller that no placeable header is there.
    if (bytes.size() < kPlaceableHeaderSize || rd32(bytes, 0) != kPlaceableKey)
        return std::nullopt;
    PlaceableHeader h;
    // Left and top may be negative, so their words pass through a signed 16-bit type. They start
    // at byte 6, after the four bytes of the key and a word that is not used.
    h.left = std::int16_t(rd16(bytes, 6));
    h.top = std::int16_t(rd16(bytes, 8));
    h.right = rd16(bytes, 10);
    h.bottom = rd16(bytes, 12);
    h.unitsPerInch = rd16(bytes, 14);
    return h;
}

} // namespace kv
