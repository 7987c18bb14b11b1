/*
 * Reads an enhanced metafile from bytes and replays its records on a DC. Reading walks the record
 * chain once and checks each record's size, counts and inner offsets, so that playing can rely on
 * them. The player then sets the DC to plain device units and does the mapping itself: coordinates
 * go through the picture's world and page transforms and then onto the target rectangle. Mapping,
 * pen and font live in the player's own state, while most other settings go straight to the DC;
 * both are saved and restored together. The player's destructor gives the DC back as the caller
 * had it.
 */
#include "platform/emf.h"

#include "platform/cp1252.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// Assembles four little-endian bytes whatever the host order or alignment. The casts through
// uint8_t stop a byte above 0x7F from spreading its sign over the higher bits. There is no bounds
// check here, so the caller must know that at + 3 lies inside the array.
std::uint32_t rd32(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

// Device coordinates are kept well inside the range of an int.
int clampCoord(double v) {
    // NaN would pass through std::clamp and has no meaningful integer value, so it becomes 0, as
    // do the infinities.
    if (!std::isfinite(v))
        return 0;
    // The limit is 2^28, so the difference of two clamped coordinates, at most 2^29, still fits an
    // int. Callers such as blit depend on this when they subtract corners.
    return int(std::lround(std::clamp(v, -268435456.0, 268435456.0)));
}

// Smallest size of each record the player reads.
std::uint32_t minimumSize(std::uint32_t type) {
    // Sizes are in bytes and include the 8 bytes of type and size that start each record. LineTo,
    // for example, needs 8 + 2 * 4 = 16. A record type newly read by the player needs its entry
    // here, since recordFits reads fixed fields only after this check.
    switch (type) {
    case emr::SetMapMode:
    case emr::SetBkMode:
    case emr::SetPolyFillMode:
    case emr::SetRop2:
    case emr::SetStretchBltMode:
    case emr::SetTextAlign:
    case emr::SetTextColor:
    case emr::SetBkColor:
    case emr::RestoreDC:
    case emr::SelectObject:
    case emr::DeleteObject:
    case emr::SetArcDirection:
    case emr::SelectClipPath:
    case emr::GdiComment:
        return 12;
    case emr::SetWindowExtEx:
    case emr::SetWindowOrgEx:
    case emr::SetViewportExtEx:
    case emr::SetViewportOrgEx:
    case emr::SetBrushOrgEx:
    case emr::OffsetClipRgn:
    case emr::MoveToEx:
    case emr::LineTo:
    case emr::ExtSelectClipRgn:
        return 16;
    case emr::SetPixelV:
        return 20;
    case emr::Ellipse:
    case emr::Rectangle:
    case emr::ExcludeClipRect:
    case emr::IntersectClipRect:
    case emr::ScaleViewportExtEx:
    case emr::ScaleWindowExtEx:
    case emr::CreateBrushIndirect:
        return 24;
    case emr::CreatePen:
    case emr::PolyBezier:
    case emr::Polygon:
    case emr::Polyline:
    case emr::PolyBezierTo:
    case emr::PolylineTo:
    case emr::PolyBezier16:
    case emr::Polygon16:
    case emr::Polyline16:
    case emr::PolyBezierTo16:
    case emr::PolylineTo16:
    case emr::InvertRgn:
    case emr::PaintRgn:
        return 28;
    case emr::RoundRect:
    case emr::SetWorldTransform:
    case emr::PolyPolyline:
    case emr::PolyPolygon:
    case emr::PolyPolyline16:
    case emr::PolyPolygon16:
    case emr::FillRgn:
    case emr::CreateMonoBrush:
    case emr::CreateDibPatternBrushPt:
        return 32;
    case emr::ModifyWorldTransform:
        return 36;
    case emr::Arc:
    case emr::Chord:
    case emr::Pie:
    case emr::ArcTo:
    case emr::FrameRgn:
        return 40;
    case emr::ExtCreatePen:
        return 52;
    case emr::ExtTextOutA:
    case emr::ExtTextOutW:
    case emr::SetDIBitsToDevice:
        return 76;
    case emr::StretchDIBits:
        return 80;
    case emr::BitBlt:
        return 100;
    case emr::ExtCreateFontIndirectW:
        return 104;
    case emr::StretchBlt:
        return 108;
    case emr::MaskBlt:
        return 128;
    case emr::PlgBlt:
        return 140;
    // Types not listed need only their type and size, so unknown records pass through and are
    // ignored when played.
    default:
        return 8;
    }
}

// A block [off, off + n) inside a record of the given size, not overlapping
// its fixed part.
bool blockFits(std::uint32_t off, std::uint32_t n, std::uint32_t fixed, std::uint32_t size) {
    // An empty block fits whatever its offset says, because an absent bitmap is written as size 0
    // and its offset is never followed.
    if (n == 0)
        return true;
    // The sum is taken in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with length 0x20 would wrap
    // to 0x10 and pass.
    return off >= fixed && std::uint64_t(off) + n <= size;
}

// Region data is a 32-byte header, with the rectangle count at byte 8, followed by 16 bytes for
// each rectangle; two rectangles need 64 bytes. The count is read from b, so callers first check
// that the n bytes lie inside the record.
bool regionFits(const QByteArray& b, qsizetype at, std::uint32_t n) {
    if (n < 32)
        return false;
    std::uint32_t count = rd32(b, at + 8);
    return 32 + 16ull * count <= n;
}

// Checks everything in a record that points or counts beyond its fixed part. The minimum size is
// tested first because the reads through v below rely on it. On failure the reason goes to why,
// when given, and the whole metafile is refused by fromBytes.
bool recordFits(const QByteArray& b, const EmfRecord& r, QString* why) {
    const qsizetype at = r.offset;
    const std::uint32_t size = r.size;
    auto fail = [&](const char* text) {
        if (why)
            *why = QStringLiteral("record %1: %2").arg(r.type).arg(QLatin1String(text));
        return false;
    };
    if (size < minimumSize(r.type))
        return fail("too short");
    auto v = [&](std::uint32_t off) { return rd32(b, at + off); };
    switch (r.type) {
    case emr::PolyBezier:
    case emr::Polygon:
    case emr::Polyline:
    case emr::PolyBezierTo:
    case emr::PolylineTo:
        // A point takes 8 bytes here and 4 in the 16-bit records below, so three points need 52 or
        // 40 bytes. The ull factor keeps a huge count from wrapping.
        return 28 + 8ull * v(24) <= size || fail("points beyond the record");
    case emr::PolyBezier16:
    case emr::Polygon16:
    case emr::Polyline16:
    case emr::PolyBezierTo16:
    case emr::PolylineTo16:
        return 28 + 4ull * v(24) <= size || fail("points beyond the record");
    case emr::PolyPolyline:
    case emr::PolyPolygon:
    case emr::PolyPolyline16:
    case emr::PolyPolygon16: {
        const std::uint64_t polys = v(24), pts = v(28);
        const int pointSize = (r.type == emr::PolyPolyline || r.type == emr::PolyPolygon) ? 8 : 4;
        if (32 + 4 * polys + pointSize * pts > size)
            return fail("points beyond the record");
        // The space check above does not tie the single counts to the point total. polyPoly passes
        // both arrays to the DC, which walks the points by these counts, so a sum above pts would
        // run past the buffer.
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polys; ++i)
            sum += v(32 + 4 * i);
        return sum <= pts || fail("point counts beyond the points");
    }
    case emr::ExtTextOutA:
    case emr::ExtTextOutW: {
        const std::uint32_t n = v(44), offString = v(48), options = v(52), offDx = v(72);
        const std::uint64_t bytes = std::uint64_t(n) * (r.type == emr::ExtTextOutW ? 2 : 1);
        if (n && (offString < 76 || offString + bytes > size))
            return fail("text beyond the record");
        // A spacing offset of 0 means the record carries no spacing. With option bit 0x2000 each
        // character has two 4-byte values instead of one.
        if (n && offDx && (offDx < 76 || offDx + std::uint64_t(n) * ((options & 0x2000) ? 8 : 4) > size))
            return fail("spacing beyond the record");
        return true;
    }
    // In the region cases the block is first shown to lie inside the record; only then may
    // regionFits read its count, so the order around && matters.
    case emr::FillRgn:
        return (32 + std::uint64_t(v(24)) <= size && regionFits(b, at + 32, v(24))) ||
               fail("region beyond the record");
    case emr::FrameRgn:
        return (40 + std::uint64_t(v(24)) <= size && regionFits(b, at + 40, v(24))) ||
               fail("region beyond the record");
    case emr::InvertRgn:
    case emr::PaintRgn:
        return (28 + std::uint64_t(v(24)) <= size && regionFits(b, at + 28, v(24))) ||
               fail("region beyond the record");
    case emr::ExtSelectClipRgn:
        // Zero bytes of region data are allowed here alone; playRecord then passes a null region
        // to the DC.
        return (16 + std::uint64_t(v(8)) <= size && (v(8) == 0 || regionFits(b, at + 16, v(8)))) ||
               fail("region beyond the record");
    case emr::GdiComment:
        return 12 + std::uint64_t(v(8)) <= size || fail("comment beyond the record");
    case emr::BitBlt:
    case emr::StretchBlt: {
        const std::uint32_t fixed = r.type == emr::BitBlt ? 100 : 108;
        return (blockFits(v(84), v(88), fixed, size) && blockFits(v(92), v(96), fixed, size)) ||
               fail("bitmap beyond the record");
    }
    case emr::MaskBlt:
        return (blockFits(v(84), v(88), 128, size) && blockFits(v(92), v(96), 128, size) &&
                blockFits(v(112), v(116), 128, size) && blockFits(v(120), v(124), 128, size)) ||
               fail("bitmap beyond the record");
    case emr::PlgBlt:
        return (blockFits(v(96), v(100), 140, size) && blockFits(v(104), v(108), 140, size) &&
                blockFits(v(124), v(128), 140, size) && blockFits(v(132), v(136), 140, size)) ||
               fail("bitmap beyond the record");
    case emr::StretchDIBits:
    case emr::SetDIBitsToDevice: {
        const std::uint32_t fixed = r.type == emr::StretchDIBits ? 80 : 76;
        return (blockFits(v(48), v(52), fixed, size) && blockFits(v(56), v(60), fixed, size)) ||
               fail("bitmap beyond the record");
    }
    case emr::CreateMonoBrush:
    case emr::CreateDibPatternBrushPt:
        return (blockFits(v(16), v(20), 32, size) && blockFits(v(24), v(28), 32, size)) ||
               fail("bitmap beyond the record");
    case emr::ExtCreatePen:
        // Three variable parts are checked: the style entries of 4 bytes each, counted at byte 48,
        // and the two blocks of a pattern bitmap.
        return (52 + 4ull * v(48) <= size && blockFits(v(12), v(16), 52, size) &&
                blockFits(v(20), v(24), 52, size)) ||
               fail("pen style beyond the record");
    default:
        return true;
    }
}

// Takes the stock number with its high bit already removed. Number 0 and every number not listed
// give white, which is also how select gets a brush for number 18.
Brush stockBrush(std::uint32_t i) {
    switch (i) {
    case 1:
        return solidBrush(RGB(192, 192, 192));
    case 2:
        return solidBrush(RGB(128, 128, 128));
    case 3:
        return solidBrush(RGB(64, 64, 64));
    case 4:
        return solidBrush(kBlack);
    case 5:
        return nullBrush();
    default:
        return solidBrush(kWhite);
    }
}

} // namespace

// ---- reading -------------------------------------------------------------------

bool EnhMetafile::looksLikeEmf(const QByteArray& bytes) {
    // The size test comes first because rd32 does not check its own range.
    return bytes.size() >= 88 && rd32(bytes, 0) == emr::Header && rd32(bytes, 40) == kEmfSignature;
}

// Validates the header, then follows the records by their sizes. Any error refuses the whole
// picture, and error is written only on failure and only if it is not null. A picture that reaches
// its total size without an end record is accepted.
std::optional<EnhMetafile> EnhMetafile::fromBytes(const QByteArray& bytes, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<EnhMetafile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 88)
        return fail(QStringLiteral("shorter than an enhanced metafile header"));
    if (!looksLikeEmf(bytes))
        return fail(QStringLiteral("not an enhanced metafile header"));
    const std::uint32_t headerSize = rd32(bytes, 4), total = rd32(bytes, 48);
    if (headerSize < 88 || headerSize % 4 || headerSize > std::uint64_t(bytes.size()))
        return fail(QStringLiteral("header size does not fit the data"));
    if (total < headerSize || total > std::uint64_t(bytes.size()))
        return fail(QStringLiteral("metafile size beyond the end of the data"));
    EnhMetafile mf;
    // Bytes after the declared total are dropped here, and every later read goes through this cut
    // copy.
    mf.bytes_ = bytes.left(qsizetype(total));
    auto i32 = [&](qsizetype at) { return std::int32_t(rd32(mf.bytes_, at)); };
    mf.frame_ = Rect(i32(24), i32(28), i32(32), i32(36));
    // Only the low 16 bits of this field are the handle count; the player sizes its object table
    // by it.
    mf.handles_ = int(rd32(mf.bytes_, 56) & 0xFFFF);
    mf.devPx_ = QSize(i32(72), i32(76));
    mf.devMm_ = QSize(i32(80), i32(84));
    std::uint64_t pos = 0;
    bool ended = false;
    // total is at least 88, so the loop runs at least once and records_ begins with the header
    // record. The player's constructor relies on that when it takes records().front().
    while (pos < total && !ended) {
        if (total - pos < 8)
            return fail(QStringLiteral("record header cut off"));
        EmfRecord r{std::uint32_t(pos), rd32(mf.bytes_, qsizetype(pos)),
                    rd32(mf.bytes_, qsizetype(pos + 4))};
        // A size below 8 must be refused: a size of 0 would leave pos where it is and the loop
        // would never end.
        if (r.size < 8 || r.size % 4)
            return fail(QStringLiteral("record size not a multiple of four"));
        if (r.size > total - pos)
            return fail(QStringLiteral("record beyond the end of the metafile"));
        if (pos == 0 ? r.type != emr::Header : r.type == emr::Header)
            return fail(QStringLiteral("header record out of place"));
        // recordFits has already written the reason to error, so fail is not used here.
        if (!recordFits(mf.bytes_, r, error))
            return std::nullopt;
        mf.records_.push_back(r);
        ended = r.type == emr::Eof;
        pos += r.size;
    }
    return mf;
}

// Reading past the end of the record yields 0 instead of failing, and u16 does the same. The
// offset is relative to the start of the record, so its first field after type and size is at 8.
std::uint32_t EnhMetafile::u32(const EmfRecord& r, std::uint32_t at) const {
    if (std::uint64_t(at) + 4 > r.size)
        return 0;
    return rd32(bytes_, qsizetype(r.offset) + at);
}

std::uint16_t EnhMetafile::u16(const EmfRecord& r, std::uint32_t at) const {
    if (std::uint64_t(at) + 2 > r.size)
        return 0;
    qsizetype p = qsizetype(r.offset) + at;
    return std::uint16_t(std::uint8_t(bytes_[p]) | (std::uint8_t(bytes_[p + 1]) << 8));
}

// Returns null when the block leaves the record. An empty block inside the record gives a non-null
// pointer, so callers needing content must test the length too. The pointer refers to bytes_ and
// holds only as long as this metafile's data.
const char* EnhMetafile::data(const EmfRecord& r, std::uint32_t at, std::uint32_t n) const {
    if (std::uint64_t(at) + n > r.size)
        return nullptr;
    return bytes_.constData() + r.offset + at;
}

bool EnhMetafile::play(DC& dc, const Rect& target) const {
    return enumerate(dc, target, [](EmfPlayer& p, const EmfRecord& r) {
        p.playRecord(r);
        return true;
    });
}

// The callback decides what is drawn: a record is played only if it calls playRecord, and
// returning false ends the run. That early stop still counts as success; false is returned only
// for an invalid DC or an empty callback. The player's destructor restores the DC on leaving.
bool EnhMetafile::enumerate(DC& dc, const Rect& target, const RecordProc& proc) const {
    if (!dc.isValid() || !proc)
        return false;
    EmfPlayer player(*this, dc, target);
    for (const EmfRecord& r : records_)
        if (!proc(player, r))
            break;
    return true;
}

QImage EnhMetafile::toImage(int dpi) const {
    // Pictures larger than a poster are drawn at the poster's size.
    const double w = std::clamp((double(frame_.right) - frame_.left) / 2540.0 * dpi, 1.0, 8000.0);
    // The frame is in hundredths of a millimetre, 2540 to the inch: a height of 5080 at 96 dpi
    // gives 192 pixels. The subtraction is done in double so that extreme edges cannot overflow,
    // and an empty frame still gives one pixel.
    const double h = std::clamp((double(frame_.bottom) - frame_.top) / 2540.0 * dpi, 1.0, 8000.0);
    QImage img = makeImage(int(w), int(h), dpi);
    DC dc(&img);
    play(dc, Rect(0, 0, img.width(), img.height()));
    return img;
}

// ---- playing -------------------------------------------------------------------

EmfPlayer::EmfPlayer(const EnhMetafile& mf, DC& dc, const Rect& target)
    : mf_(mf), dc_(dc), objects_(size_t(std::max(1, mf.handleCount()))) {
    // The target is in the caller's logical units, so it must be converted before the mapping is
    // reset below.
    const Rect devTarget = dc.lpToDp(target);
    // base_ is the level that the destructor returns to. depth_ starts equal to it and rises with
    // the picture's own saves.
    base_ = depth_ = dc.saveDC();
    // From here on the DC works in device pixels with no offset; every coordinate handed to it has
    // already gone through toDevice or play_.
    dc.setMapMode(mm::Text);
    dc.setWindowOrg(0, 0);
    dc.setViewportOrg(0, 0);
    // A picture starts from the default state, whatever the caller selected.
    dc.selectPen(Pen());
    dc.selectBrush(solidBrush(kWhite));
    dc.selectFont(Font());
    dc.setTextColor(kBlack);
    dc.setBkColor(kWhite);
    dc.setBkMode(kOpaque);
    dc.setTextAlign(0);
    dc.setPolyFillMode(fill::Alternate);
    dc.setROP2(r2::CopyPen);
    QSize px = mf.devicePixels(), mm = mf.deviceMillimeters();
    // Both sizes must be usable, since they are divided. Otherwise pxPerMmX_ and pxPerMmY_ keep
    // their initial values.
    if (px.width() > 0 && mm.width() > 0 && px.height() > 0 && mm.height() > 0) {
        pxPerMmX_ = double(px.width()) / mm.width();
        pxPerMmY_ = double(px.height()) / mm.height();
    }
    // The frame (hundredths of a millimetre) in reference pixels onto the target.
    const Rect f = mf.frame();
    // With 1280 pixels over 320 mm there are 4 pixels per millimetre, so a frame edge at 1000 (10
    // mm) lies at reference pixel 40.
    double fl = f.left / 100.0 * pxPerMmX_, ft = f.top / 100.0 * pxPerMmY_;
    double fw = (double(f.right) - f.left) / 100.0 * pxPerMmX_;
    double fh = (double(f.bottom) - f.top) / 100.0 * pxPerMmY_;
    if (!(fw > 0) || !(fh > 0)) {
        // No frame: the bounds in reference pixels.
        const EmfRecord& h = mf.records().front();
        // The bounds include their last pixel, hence the + 1: bounds of 0 to 99 are 100 pixels
        // wide.
        fl = mf.i32(h, 8);
        ft = mf.i32(h, 12);
        fw = double(mf.i32(h, 16)) - fl + 1;
        fh = double(mf.i32(h, 20)) - ft + 1;
    }
    if (fw > 0 && fh > 0) {
        const double sx = devTarget.width() / fw, sy = devTarget.height() / fh;
        // The offset puts the frame's corner on the target's corner. A frame from 40 to 240 on a
        // target from 0 to 100 gives a scale of 0.5 and an offset of -20, so 40 goes to 0 and 240
        // to 100.
        play_ = QTransform(sx, 0, 0, sy, devTarget.left - fl * sx, devTarget.top - ft * sy);
    } else {
        // With neither frame nor bounds there is no size to scale by, so the picture is only moved
        // to the target's corner.
        play_ = QTransform::fromTranslate(devTarget.left, devTarget.top);
    }
}

EmfPlayer::~EmfPlayer() {
    // A path the picture began but did not finish is dropped before the caller's state comes back.
    // Going back to base_ also covers saves the picture never restored.
    dc_.abortPath();
    dc_.restoreDC(base_);
}

// Builds the full mapping from a record's logical coordinates to device pixels. It is computed
// afresh on each call because any mapping record may change m_; loops should fetch it once, as
// points does. The metric, English and twip modes have y growing upwards, hence their negative y
// scale.
QTransform EmfPlayer::toDevice() const {
    double sx = 1, sy = 1;
    switch (m_.mapMode) {
    case mm::LoMetric:
        sx = 0.1 * pxPerMmX_, sy = -0.1 * pxPerMmY_;
        break;
    case mm::HiMetric:
        sx = 0.01 * pxPerMmX_, sy = -0.01 * pxPerMmY_;
        break;
    case mm::LoEnglish:
        sx = 0.254 * pxPerMmX_, sy = -0.254 * pxPerMmY_;
        break;
    case mm::HiEnglish:
        sx = 0.0254 * pxPerMmX_, sy = -0.0254 * pxPerMmY_;
        break;
    case mm::Twips:
        sx = 25.4 / 1440 * pxPerMmX_, sy = -25.4 / 1440 * pxPerMmY_;
        break;
    case mm::Isotropic:
    case mm::Anisotropic:
        // The window extent is a divisor here, which is why playRecord ignores extent and scale
        // records containing zeros.
        sx = m_.vExt.width() / m_.wExt.width();
        sy = m_.vExt.height() / m_.wExt.height();
        if (m_.mapMode == mm::Isotropic) {
            // Isotropic mode uses the smaller scale on both axes and keeps each sign: 2 and -0.5
            // become 0.5 and -0.5.
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default:
        break;
    }
    // The translation sends the window origin to the viewport origin: with wOrg 100, vOrg 10 and
    // scale 0.5 it is -40, and 100 maps to 10. QTransform products apply the left factor first, so
    // the order is world, page, then target.
    QTransform page(sx, 0, 0, sy, m_.vOrg.x() - m_.wOrg.x() * sx, m_.vOrg.y() - m_.wOrg.y() * sy);
    return m_.world * page * play_;
}

QPoint EmfPlayer::dev(double x, double y) const {
    QPointF q = toDevice().map(QPointF(x, y));
    return QPoint(clampCoord(q.x()), clampCoord(q.y()));
}

// True when the mapping only scales, mirrors and moves, so an upright rectangle stays upright. A
// quarter turn counts as not straight.
bool EmfPlayer::straight() const {
    QTransform t = toDevice();
    return t.m12() == 0 && t.m21() == 0;
}

// In the straight case the corners are returned as mapped, so left may exceed right when an axis
// is mirrored, as y is in the metric modes. Callers needing ordered edges call normalized.
Rect EmfPlayer::devRect(const EmfRecord& r, std::uint32_t at) const {
    QPoint a = dev(mf_.i32(r, at), mf_.i32(r, at + 4));
    QPoint b = dev(mf_.i32(r, at + 8), mf_.i32(r, at + 12));
    if (straight())
        return Rect(a.x(), a.y(), b.x(), b.y());
    // Turned: the box around the turned corners.
    QPoint c = dev(mf_.i32(r, at), mf_.i32(r, at + 12)), d = dev(mf_.i32(r, at + 8), mf_.i32(r, at + 4));
    return Rect(std::min({a.x(), b.x(), c.x(), d.x()}), std::min({a.y(), b.y(), c.y(), d.y()}),
                std::max({a.x(), b.x(), c.x(), d.x()}), std::max({a.y(), b.y(), c.y(), d.y()}));
}

// The pen and font are kept in logical units and scaled for the DC before each record, since the
// mapping may have changed after they were selected. The scaling works on copies; changing m_
// itself would apply the scale again at every record. The hypot lengths keep the scale right under
// rotation.
void EmfPlayer::applyObjects() {
    const QTransform t = toDevice();
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    Pen p = m_.pen;
    // The width is scaled by the mean of both axes: 3 with scales 2 and 1 gives 4.5, rounded to 5.
    // Width 0 is left alone because it already means one device pixel.
    if (p.width > 0)
        p.width = std::max(1, clampCoord(p.width * (sx + sy) / 2));
    dc_.selectPen(p);
    Font f = m_.font;
    // The sign must survive because it tells character height from cell height. The size stays at
    // least 1, as a height of 0 would ask for the default font size.
    if (f.height != 0)
        f.height = (f.height < 0 ? -1 : 1) * std::max(1, std::abs(clampCoord(f.height * sy)));
    if (f.width != 0)
        f.width = std::max(1, std::abs(clampCoord(f.width * sx)));
    dc_.selectFont(f);
}

void EmfPlayer::select(std::uint32_t index) {
    // The high bit marks a stock object, whose number is the rest; without it the value is an
    // index into the picture's own object table.
    if (index & 0x80000000u) {
        const std::uint32_t stock = index & 0x7FFFFFFFu;
        // Brushes go directly to the DC because nothing in them is scaled. Pens and fonts go into
        // m_ and reach the DC at the next record through applyObjects. Numbers outside these
        // ranges change nothing.
        if (stock <= 5 || stock == 18)
            dc_.selectBrush(stockBrush(stock));
        else if (stock == 6)
            m_.pen = makePen(ps::Solid, 0, kWhite);
        else if (stock == 7 || stock == 19)
            m_.pen = Pen();
        else if (stock == 8)
            m_.pen = nullPen();
        else if (stock >= 10 && stock <= 17)
            m_.font = Font();
        return;
    }
    // An index with no object behind it leaves the current selection in place.
    const MetaObject* o = objects_.at(index);
    if (!o)
        return;
    if (o->kind == MetaObject::PenObj)
        m_.pen = o->pen;
    else if (o->kind == MetaObject::FontObj)
        m_.font = o->font;
    else
        selectMetaObject(dc_, *o);
}

// Reads the count at countAt and the coordinates from pointsAt, and returns them in device pixels.
// small selects 16-bit coordinates. When the points do not fit the record, out stays as it was and
// false is returned.
bool EmfPlayer::points(const EmfRecord& r, std::uint32_t countAt, std::uint32_t pointsAt,
                       bool small, std::vector<QPoint>& out) const {
    const std::uint32_t n = mf_.u32(r, countAt);
    const std::uint32_t step = small ? 4 : 8;
    // This comes before the resize, so a false count cannot ask for a huge buffer.
    if (std::uint64_t(pointsAt) + std::uint64_t(n) * step > r.size)
        return false;
    const QTransform t = toDevice();
    out.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t at = pointsAt + i * step;
        // The cast to int16_t restores the sign: 0xFFFF is -1, not 65535.
        double x = small ? std::int16_t(mf_.u16(r, at)) : mf_.i32(r, at);
        double y = small ? std::int16_t(mf_.u16(r, at + 2)) : mf_.i32(r, at + 4);
        QPointF q = t.map(QPointF(x, y));
        out[i] = QPoint(clampCoord(q.x()), clampCoord(q.y()));
    }
    return true;
}

// The array of counts starts at byte 32 and the points follow directly after it, so their position
// depends on the number of polygons.
void EmfPlayer::polyPoly(const EmfRecord& r, bool small, bool polygons) {
    const std::uint32_t polys = mf_.u32(r, 24);
    std::vector<int> counts(polys);
    for (std::uint32_t i = 0; i < polys; ++i)
        counts[i] = int(mf_.u32(r, 32 + 4 * i));
    // The reader checked that the counts fit the points.
    std::vector<QPoint> pts;
    if (!points(r, 28, 32 + 4 * polys, small, pts))
        return;
    if (polygons)
        dc_.polyPolygon(pts.data(), counts.data(), int(polys));
    else
        dc_.polyPolyline(pts.data(), counts.data(), int(polys));
}

// With logical set, the rectangles pass through the picture's whole mapping. Otherwise they are
// taken as reference device pixels and only play_ applies, as for clip regions. Malformed data
// gives nullopt, which callers skip; a valid list without rectangles gives an empty region.
std::optional<Region> EmfPlayer::regionData(const EmfRecord& r, std::uint32_t at, std::uint32_t n,
                                            bool logical) const {
    if (!mf_.data(r, at, n) || n < 32)
        return std::nullopt;
    const std::uint32_t count = mf_.u32(r, at + 8);
    if (32 + 16ull * count > n)
        return std::nullopt;
    const QTransform t = logical ? toDevice() : play_;
    QRegion out;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t p = at + 32 + 16 * i;
        QRectF rc(QPointF(mf_.i32(r, p), mf_.i32(r, p + 4)),
                  QPointF(mf_.i32(r, p + 8), mf_.i32(r, p + 12)));
        // Under a turned mapping mapRect returns the surrounding box, so the region then covers
        // more than the exact turned rectangles.
        QRectF d = t.mapRect(rc.normalized());
        Rect dr(clampCoord(d.left()), clampCoord(d.top()), clampCoord(d.right()),
                clampCoord(d.bottom()));
        if (!dr.isEmpty())
            out += dr.toQRect();
    }
    return Region(out);
}

void EmfPlayer::rectShape(const EmfRecord& r) {
    Rect d = devRect(r, 8);
    // A turned rectangle is drawn as a polygon of its four mapped corners, taken in order around
    // the shape. The other shapes have no such form here and use the surrounding box from devRect.
    if (!straight() && r.type == emr::Rectangle) {
        QPoint c[4] = {dev(mf_.i32(r, 8), mf_.i32(r, 12)), dev(mf_.i32(r, 16), mf_.i32(r, 12)),
                       dev(mf_.i32(r, 16), mf_.i32(r, 20)), dev(mf_.i32(r, 8), mf_.i32(r, 20))};
        dc_.polygon(c, 4);
        return;
    }
    switch (r.type) {
    case emr::Rectangle:
        dc_.rectangle(d);
        break;
    case emr::Ellipse:
        dc_.ellipse(d.left, d.top, d.right, d.bottom);
        break;
    case emr::RoundRect: {
        const QTransform t = toDevice();
        // The corner ellipse is a size, not a position, so only the axis scales apply to it and no
        // translation.
        int w = clampCoord(mf_.i32(r, 24) * std::hypot(t.m11(), t.m12()));
        int h = clampCoord(mf_.i32(r, 28) * std::hypot(t.m21(), t.m22()));
        dc_.roundRect(d.left, d.top, d.right, d.bottom, w, h);
        break;
    }
    default: {
        // The arc family carries two more points, at bytes 24 and 32, which the DC receives as the
        // start and end of the curve.
        QPoint s = dev(mf_.i32(r, 24), mf_.i32(r, 28)), e = dev(mf_.i32(r, 32), mf_.i32(r, 36));
        if (r.type == emr::Arc)
            dc_.arc(d.left, d.top, d.right, d.bottom, s.x(), s.y(), e.x(), e.y());
        else if (r.type == emr::Chord)
            dc_.chord(d.left, d.top, d.right, d.bottom, s.x(), s.y(), e.x(), e.y());
        else if (r.type == emr::Pie)
            dc_.pie(d.left, d.top, d.right, d.bottom, s.x(), s.y(), e.x(), e.y());
        else { // an arc joined to the current position, which moves to its end
            dc_.arc(d.left, d.top, d.right, d.bottom, s.x(), s.y(), e.x(), e.y());
            dc_.moveTo(e.x(), e.y());
        }
        break;
    }
    }
}

// Decodes the string and optional spacing, then draws at the mapped reference point. Wide text is
// two bytes per character, narrow text is code page 1252. A string outside the record drops the
// output, while an absent spacing array only leaves the advances to the DC.
void EmfPlayer::text(const EmfRecord& r, bool wide) {
    const std::uint32_t n = mf_.u32(r, 44), offString = mf_.u32(r, 48), options = mf_.u32(r, 52),
                        offDx = mf_.u32(r, 72);
    QString s;
    if (n) {
        const char* p = mf_.data(r, offString, wide ? 2 * n : n);
        if (!p)
            return;
        if (wide) {
            s.resize(qsizetype(n));
            for (std::uint32_t i = 0; i < n; ++i)
                s[qsizetype(i)] = QChar(char16_t(std::uint8_t(p[2 * i]) |
                                                 (std::uint8_t(p[2 * i + 1]) << 8)));
        } else {
            s = fromCp1252(QByteArrayView(p, qsizetype(n)));
        }
    }
    std::vector<int> dx;
    // With 8-byte entries only the first value of each pair is read, the advance along the line.
    const std::uint32_t step = (options & 0x2000) ? 8 : 4;
    if (n && offDx && mf_.data(r, offDx, n * step)) {
        const QTransform t = toDevice();
        // Advances are lengths along the x axis, so they take its scale without the translation.
        const double sx = std::hypot(t.m11(), t.m12());
        dx.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            dx[i] = clampCoord(mf_.i32(r, offDx + i * step) * sx);
    }
    QPoint ref = dev(mf_.i32(r, 36), mf_.i32(r, 40));
    Rect rc = devRect(r, 56).normalized();
    // Only option bits 2 and 4 are passed on. The rectangle is given only if one of them is set
    // and it has some area once mapped.
    const bool hasRect = (options & 6) && !rc.isEmpty();
    dc_.extTextOut(ref.x(), ref.y(), options & 6, hasRect ? &rc : nullptr, s,
                   dx.empty() ? nullptr : dx.data());
}

// Reads the two record layouts into one set of variables and then follows a common path.
// Operations without a source end in patBlt; the others decode the bitmap and pass it to metaBlit.
void EmfPlayer::blit(const EmfRecord& r) {
    std::int32_t x, y, cx, cy, xs, ys, ws, hs;
    std::uint32_t rop, usage, offBmi, cbBmi, offBits, cbBits;
    bool fromBottom = false;
    if (r.type == emr::BitBlt || r.type == emr::StretchBlt) {
        x = mf_.i32(r, 24), y = mf_.i32(r, 28), cx = mf_.i32(r, 32), cy = mf_.i32(r, 36);
        rop = mf_.u32(r, 40);
        xs = mf_.i32(r, 44), ys = mf_.i32(r, 48);
        usage = mf_.u32(r, 80);
        offBmi = mf_.u32(r, 84), cbBmi = mf_.u32(r, 88), offBits = mf_.u32(r, 92),
        cbBits = mf_.u32(r, 96);
        // BitBlt has no source size of its own, so the destination size in logical units is used.
        ws = r.type == emr::StretchBlt ? mf_.i32(r, 100) : cx;
        hs = r.type == emr::StretchBlt ? mf_.i32(r, 104) : cy;
    } else {
        x = mf_.i32(r, 24), y = mf_.i32(r, 28), xs = mf_.i32(r, 32), ys = mf_.i32(r, 36);
        ws = mf_.i32(r, 40), hs = mf_.i32(r, 44);
        offBmi = mf_.u32(r, 48), cbBmi = mf_.u32(r, 52), offBits = mf_.u32(r, 56),
        cbBits = mf_.u32(r, 60);
        usage = mf_.u32(r, 64);
        if (r.type == emr::StretchDIBits) {
            rop = mf_.u32(r, 68);
            cx = mf_.i32(r, 72), cy = mf_.i32(r, 76);
        } else {
            rop = rop::SrcCopy;
            cx = ws, cy = hs;
        }
        fromBottom = true;
    }
    // The far corner is added in double because x + cx may exceed 32 bits.
    QPoint a = dev(x, y), b = dev(double(x) + cx, double(y) + cy);
    // This must come before the bitmap is looked up, as a record whose operation needs no source
    // may have none, and would otherwise be skipped below.
    if (!ropUsesSource(rop)) {
        Rect d = Rect(a.x(), a.y(), b.x(), b.y()).normalized();
        dc_.patBlt(d.left, d.top, d.width(), d.height(), rop);
        return;
    }
    const char* info = mf_.data(r, offBmi, cbBmi);
    const char* bits = mf_.data(r, offBits, cbBits);
    // The length is tested separately, since data returns a usable pointer even for an empty
    // block.
    if (!cbBmi || !info || !bits)
        return;
    auto dib = decodeDib(info, cbBmi, bits, cbBits, int(usage));
    if (!dib)
        return;
    // The width and height keep their signs here, unlike in the patBlt branch, so a mirrored
    // destination reaches metaBlit as such.
    metaBlit(dc_, *dib, a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), xs, ys, ws, hs, rop,
             fromBottom);
}

QImage EmfPlayer::maskedSource(const EmfRecord& r, std::uint32_t srcAt, std::uint32_t maskAt, const QRect& part,
                               bool* hasMask) const {
    *hasMask = false;
    // srcAt is the first of five 4-byte fields: colour use, then offset and size of the header,
    // then offset and size of the bits. MaskBlt has them at 80 and PlgBlt at 92; the mask's seven
    // fields follow at 100 and 112.
    const std::uint32_t usage = mf_.u32(r, srcAt), offBmi = mf_.u32(r, srcAt + 4), cbBmi = mf_.u32(r, srcAt + 8),
                        offBits = mf_.u32(r, srcAt + 12), cbBits = mf_.u32(r, srcAt + 16);
    const char* info = mf_.data(r, offBmi, cbBmi);
    const char* bits = mf_.data(r, offBits, cbBits);
    if (!cbBmi || !info || !bits)
        return {};
    auto dib = decodeDib(info, cbBmi, bits, cbBits, int(usage));
    if (!dib)
        return {};
    // The part is cut to the bitmap, so the returned image can be smaller than the part asked for.
    const QRect src = part.normalized().intersected(dib->image.rect());
    if (src.isEmpty())
        return {};
    // The alpha channel is needed because masked-out pixels become transparent below.
    QImage out = dib->image.copy(src).convertToFormat(QImage::Format_ARGB32);
    // The mask: its bitmap, the corner of the source part in it, its colour use.
    const int xMask = mf_.i32(r, maskAt), yMask = mf_.i32(r, maskAt + 4);
    const std::uint32_t mUsage = mf_.u32(r, maskAt + 8), mOffBmi = mf_.u32(r, maskAt + 12),
                        mCbBmi = mf_.u32(r, maskAt + 16), mOffBits = mf_.u32(r, maskAt + 20),
                        mCbBits = mf_.u32(r, maskAt + 24);
    const char* mInfo = mf_.data(r, mOffBmi, mCbBmi);
    const char* mBits = mf_.data(r, mOffBits, mCbBits);
    // Without a usable mask the source part is returned whole and hasMask stays false.
    if (!mCbBmi || !mInfo || !mBits)
        return out;
    auto mask = decodeDib(mInfo, mCbBmi, mBits, mCbBits, int(mUsage), true);
    if (!mask)
        return out;
    *hasMask = true;
    const QImage& m = mask->image;
    // Cutting the part shifts its start, and the mask must shift with it. If the part begins at x
    // -5 and the bitmap at 0, five columns were cut and the mask is read from xMask + 5.
    const std::int64_t dx = std::int64_t(xMask) + (src.left() - part.normalized().left()),
                       dy = std::int64_t(yMask) + (src.top() - part.normalized().top());
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // xMask and yMask can be any 32-bit value, so the position is formed in 64 bits and
            // becomes an int only once it is known to lie inside the mask.
            const std::int64_t mx64 = x + dx, my64 = y + dy;
            const bool inside = mx64 >= 0 && my64 >= 0 && mx64 < m.width() && my64 < m.height();
            const int mx = inside ? int(mx64) : 0, my = inside ? int(my64) : 0;
            // A one-bit mask is read by its index, whatever colours its table holds; any other
            // format counts as set from mid-grey upwards. Positions outside the mask count as
            // clear.
            const bool set = inside && (m.format() == QImage::Format_Mono
                                                               ? m.pixelIndex(mx, my) != 0
                                                               : qGray(m.pixel(mx, my)) >= 128);
            // Zero is alpha 0, so SourceOver drawing leaves the destination unchanged there.
            if (!set)
                line[x] = 0;
        }
    }
    return out;
}

// The source part a record gives, its corners kept within int whatever the record says (a
// part far outside any bitmap stays outside it).
static QRect sourcePart(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    static constexpr std::int64_t kFar = std::int64_t(1) << 30;
    auto clampFar = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -kFar, kFar)); };
    const std::int64_t x2 = std::int64_t(x) + cx, y2 = std::int64_t(y) + cy;
    // A negative size extends to the left or upwards, so the corners are ordered: x 10 with cx -4
    // covers columns 6 to 9. The - 1 is there because QRect takes its second corner as inside.
    return QRect(QPoint(clampFar(std::min<std::int64_t>(x, x2)), clampFar(std::min<std::int64_t>(y, y2))),
                 QPoint(clampFar(std::max<std::int64_t>(x, x2)) - 1, clampFar(std::max<std::int64_t>(y, y2)) - 1));
}

void EmfPlayer::maskBlit(const EmfRecord& r) {
    const std::int32_t x = mf_.i32(r, 24), y = mf_.i32(r, 28), cx = mf_.i32(r, 32), cy = mf_.i32(r, 36);
    const std::uint32_t rop = mf_.u32(r, 40);
    const std::int32_t xs = mf_.i32(r, 44), ys = mf_.i32(r, 48);
    // The foreground operation applies where the mask bit is 1, the
    // background one (the high byte of the code) where it is 0.
    const std::uint32_t fore = rop & 0x00FFFFFFu, backIndex = (rop >> 24) & 0xFFu;
    const QPoint a = dev(x, y), b = dev(double(x) + cx, double(y) + cy);
    const Rect d = Rect(a.x(), a.y(), b.x(), b.y()).normalized();
    if (d.isEmpty())
        return;
    bool hasMask = false;
    const QImage part = maskedSource(r, 80, 100, sourcePart(xs, ys, cx, cy), &hasMask);
    if (!hasMask || backIndex == ((fore >> 16) & 0xFFu)) {
        // Without a mask the record is a plain bitmap transfer.
        if (!part.isNull())
            dc_.stretchImage(d.left, d.top, d.width(), d.height(), part.convertToFormat(QImage::Format_RGB32), 0, 0,
                             part.width(), part.height(), fore);
        else if (!ropUsesSource(fore))
            dc_.patBlt(d.left, d.top, d.width(), d.height(), fore);
        return;
    }
    // The masked path draws through the DC's QPainter directly, which may be absent.
    if (part.isNull() || !dc_.painter())
        return;
    QPainter& p = *dc_.painter();
    // save and restore keep the composition mode from leaking into later drawing by the DC.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(d.toQRect(), part);
    p.restore();
}

void EmfPlayer::plgBlit(const EmfRecord& r) {
    const QPoint p0 = dev(mf_.i32(r, 24), mf_.i32(r, 28)), p1 = dev(mf_.i32(r, 32), mf_.i32(r, 36)),
                 p2 = dev(mf_.i32(r, 40), mf_.i32(r, 44));
    const std::int32_t xs = mf_.i32(r, 48), ys = mf_.i32(r, 52), cx = mf_.i32(r, 56), cy = mf_.i32(r, 60);
    // A zero extent on either axis leaves no source part to place.
    if (cx == 0 || cy == 0 || !dc_.painter())
        return;
    bool hasMask = false;
    const QImage part = maskedSource(r, 92, 112, sourcePart(xs, ys, cx, cy), &hasMask);
    if (part.isNull())
        return;
    // The source rectangle goes onto the parallelogram whose upper-left,
    // upper-right and lower-left corners the record gives.
    const double w = part.width(), h = part.height();
    // The matrix sends (0, 0) to p0, (w, 0) to p1 and (0, h) to p2. With w 10, p0 at x 0 and p1 at
    // x 20, the horizontal scale is 2. part is not null here, so neither divisor is zero.
    const QTransform onto((p1.x() - p0.x()) / w, (p1.y() - p0.y()) / w, (p2.x() - p0.x()) / h, (p2.y() - p0.y()) / h,
                          p0.x(), p0.y());
    QPainter& p = *dc_.painter();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Without smoothing, edge pixels are not blended with masked-out ones.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setTransform(onto, true);
    p.drawImage(QPointF(0, 0), part);
    p.restore();
}

// Dispatches one record. Mapping, pen and font records change m_ and take effect in later calls;
// other settings go to the DC at once, and drawing records map their coordinates first. Records
// must come in file order, because each depends on the state and objects left by those before it.
void EmfPlayer::playRecord(const EmfRecord& r) {
    // This runs before the switch so that drawing records find the pen and font scaled for the
    // current mapping.
    applyObjects();
    auto i = [&](std::uint32_t at) { return mf_.i32(r, at); };
    auto u = [&](std::uint32_t at) { return mf_.u32(r, at); };
    std::vector<QPoint> pts;
    switch (r.type) {
    case emr::SetMapMode:
        if (i(8) >= mm::Text && i(8) <= mm::Anisotropic)
            m_.mapMode = i(8);
        break;
    case emr::SetWindowExtEx:
    case emr::SetViewportExtEx:
        // Extents are honoured only in the two modes that use them, and a zero is ignored because
        // toDevice divides by the window extent.
        if ((m_.mapMode == mm::Isotropic || m_.mapMode == mm::Anisotropic) && i(8) && i(12))
            (r.type == emr::SetWindowExtEx ? m_.wExt : m_.vExt) = QSizeF(i(8), i(12));
        break;
    case emr::SetWindowOrgEx:
        m_.wOrg = QPointF(i(8), i(12));
        break;
    case emr::SetViewportOrgEx:
        m_.vOrg = QPointF(i(8), i(12));
        break;
    case emr::ScaleViewportExtEx:
    case emr::ScaleWindowExtEx: {
        // The multipliers are tested as well as the divisors, as a zero multiplier would make the
        // extent zero.
        if (!i(12) || !i(20) || !i(8) || !i(16) ||
            (m_.mapMode != mm::Isotropic && m_.mapMode != mm::Anisotropic))
            break;
        QSizeF& e = r.type == emr::ScaleWindowExtEx ? m_.wExt : m_.vExt;
        // Each axis is multiplied by one field and divided by the next: a width of 1000 with 1 and
        // 2 becomes 500.
        e = QSizeF(e.width() * i(8) / i(12), e.height() * i(16) / i(20));
        break;
    }
    case emr::SetWorldTransform:
    case emr::ModifyWorldTransform: {
        float f[6];
        for (int k = 0; k < 6; ++k) {
            std::uint32_t bits = u(8 + 4 * std::uint32_t(k));
            // The record stores float bit patterns, and memcpy turns the integer into a float
            // without breaking aliasing rules. One unusable value discards the whole record and
            // leaves the old transform in force.
            std::memcpy(&f[k], &bits, 4);
            if (!std::isfinite(f[k]) || std::fabs(f[k]) > 1e7f)
                return;
        }
        QTransform x(f[0], f[1], f[2], f[3], f[4], f[5]);
        // SetWorldTransform is handled as mode 4, plain replacement. Mode 1 resets to identity,
        // mode 2 applies the new matrix before the current one, mode 3 after it, and other modes
        // do nothing.
        const std::uint32_t mode = r.type == emr::SetWorldTransform ? 4 : u(32);
        if (mode == 1)
            m_.world = QTransform();
        else if (mode == 2)
            m_.world = x * m_.world;
        else if (mode == 3)
            m_.world = m_.world * x;
        else if (mode == 4)
            m_.world = x;
        break;
    }
    case emr::SetBrushOrgEx:
        dc_.setBrushOrg(i(8), i(12));
        break;
    case emr::SetBkMode:
        dc_.setBkMode(i(8));
        break;
    case emr::SetPolyFillMode:
        dc_.setPolyFillMode(i(8));
        break;
    case emr::SetRop2:
        dc_.setROP2(i(8));
        break;
    case emr::SetStretchBltMode:
        dc_.setStretchBltMode(i(8));
        break;
    case emr::SetTextAlign:
        dc_.setTextAlign(i(8));
        break;
    case emr::SetTextColor:
        dc_.setTextColor(u(8) & 0xFFFFFF);
        break;
    case emr::SetBkColor:
        dc_.setBkColor(u(8) & 0xFFFFFF);
        break;
    case emr::SetArcDirection:
        dc_.setArcDirection(i(8));
        break;
    case emr::SaveDC:
        // saved_ and the DC's own stack must grow together, because RestoreDC finds the entry in
        // saved_ from the DC level.
        saved_.push_back(m_);
        depth_ = dc_.saveDC();
        break;
    case emr::RestoreDC: {
        // Relative levels only reach back to the player's own saves.
        const int n = i(8);
        // With base_ 1 and two saves at levels 2 and 3, depth_ is 3: -1 gives level 3, and both -2
        // and 1 give level 2. The 64-bit type keeps extreme values of n from overflowing.
        const long long target = n < 0 ? (long long)depth_ + n + 1 : (long long)base_ + n;
        if (target > base_ && target <= depth_ && dc_.restoreDC(int(target))) {
            // Restoring level 2 with base_ 1 takes entry 0, drops it and every later one, and sets
            // depth_ back to 1. m_ changes only after the DC has restored successfully, so the two
            // stay in step.
            m_ = saved_[size_t(target - base_ - 1)];
            saved_.resize(size_t(target - base_ - 1));
            depth_ = int(target) - 1;
        }
        break;
    }
    case emr::IntersectClipRect:
        dc_.intersectClipRect(devRect(r, 8).normalized());
        break;
    case emr::ExcludeClipRect: {
        Rect d = devRect(r, 8).normalized();
        dc_.excludeClipRect(d.left, d.top, d.right, d.bottom);
        break;
    }
    case emr::OffsetClipRgn: {
        // The offset is a distance, so the image of the origin is subtracted to cancel the
        // translation and leave only scale and rotation.
        QPoint d = dev(i(8), i(12)) - dev(0, 0);
        dc_.offsetClipRgn(d.x(), d.y());
        break;
    }
    case emr::ExtSelectClipRgn:
        // No region data means a null region with the given mode. Data that regionData rejects
        // leaves the clip as it was.
        if (u(8) == 0)
            dc_.extSelectClipRgn(nullptr, i(12));
        else if (auto rg = regionData(r, 16, u(8), false))
            dc_.extSelectClipRgn(&*rg, i(12));
        break;
    case emr::CreatePen: {
        MetaObject o;
        o.kind = MetaObject::PenObj;
        o.pen = makePen(int(u(12) & 0x0F), i(16), u(24) & 0xFFFFFF);
        objects_.place(u(8), o);
        break;
    }
    case emr::ExtCreatePen: {
        MetaObject o;
        o.kind = MetaObject::PenObj;
        // Only a geometric pen has a width in logical units; any other gets 0, one device pixel at
        // every scale.
        const bool geometric = u(28) & 0x00010000;
        // Pattern and hatched pens draw in their colour.
        o.pen = makePen(int(u(28) & 0x0F), geometric ? i(32) : 0, u(40) & 0xFFFFFF);
        if (u(36) == bs::Null)
            o.pen = nullPen();
        objects_.place(u(8), o);
        break;
    }
    case emr::CreateBrushIndirect: {
        MetaObject o;
        o.kind = MetaObject::BrushObj;
        const std::uint32_t style = u(12);
        // The remainder keeps the hatch within the six known styles, and any brush style other
        // than null or hatched becomes solid.
        o.brush = style == bs::Null      ? nullBrush()
                  : style == bs::Hatched ? hatchBrush(int(u(20) % 6), u(16) & 0xFFFFFF)
                                         : solidBrush(u(16) & 0xFFFFFF);
        objects_.place(u(8), o);
        break;
    }
    case emr::CreateMonoBrush:
    case emr::CreateDibPatternBrushPt: {
        MetaObject o;
        // The kind stays Other unless the bitmap decodes, and the object is placed in the table
        // either way.
        o.kind = MetaObject::Other;
        const char* info = mf_.data(r, u(16), u(20));
        const char* bits = mf_.data(r, u(24), u(28));
        if (info && bits && u(20))
            if (auto dib = decodeDib(info, u(20), bits, u(28), int(u(12)),
                                     r.type == emr::CreateMonoBrush)) {
                o.kind = MetaObject::BrushObj;
                o.brush = patternBrush(dib->image);
            }
        objects_.place(u(8), o);
        break;
    }
    case emr::ExtCreateFontIndirectW: {
        MetaObject o;
        o.kind = MetaObject::FontObj;
        Font& f = o.font;
        // Sizes are stored in logical units as given; applyObjects scales them when the font is in
        // use.
        f.height = i(12);
        f.width = i(16);
        f.escapement = i(20);
        f.orientation = i(24);
        f.weight = i(28);
        // One 32-bit field packs four bytes: italic, underline, strikeout and character set,
        // lowest byte first.
        const std::uint32_t flags = u(32);
        f.italic = flags & 0xFF;
        f.underline = (flags >> 8) & 0xFF;
        f.strikeOut = (flags >> 16) & 0xFF;
        f.charSet = int(flags >> 24);
        f.pitchAndFamily = int(u(36) >> 24);
        QString face;
        // The face name is at most 32 UTF-16 units and may fill them all without a closing zero.
        // An empty name keeps the Font default.
        for (std::uint32_t k = 0; k < 32; ++k) {
            char16_t c = mf_.u16(r, 40 + 2 * k);
            if (!c)
                break;
            face.append(QChar(c));
        }
        if (!face.isEmpty())
            f.faceName = face;
        objects_.place(u(8), o);
        break;
    }
    case emr::SelectObject:
        select(u(8));
        break;
    case emr::DeleteObject:
        objects_.remove(u(8));
        break;
    case emr::MoveToEx: {
        QPoint p = dev(i(8), i(12));
        dc_.moveTo(p.x(), p.y());
        break;
    }
    case emr::LineTo: {
        QPoint p = dev(i(8), i(12));
        dc_.lineTo(p.x(), p.y());
        break;
    }
    case emr::SetPixelV: {
        QPoint p = dev(i(8), i(12));
        dc_.setPixel(p.x(), p.y(), u(16) & 0xFFFFFF);
        break;
    }
    case emr::Rectangle:
    case emr::Ellipse:
    case emr::RoundRect:
    case emr::Arc:
    case emr::Chord:
    case emr::Pie:
    case emr::ArcTo:
        rectShape(r);
        break;
    case emr::Polygon:
    case emr::Polygon16:
        if (points(r, 24, 28, r.type == emr::Polygon16, pts))
            dc_.polygon(pts.data(), int(pts.size()));
        break;
    case emr::Polyline:
    case emr::Polyline16:
        if (points(r, 24, 28, r.type == emr::Polyline16, pts))
            dc_.polyline(pts.data(), int(pts.size()));
        break;
    case emr::PolyBezier:
    case emr::PolyBezier16:
        if (points(r, 24, 28, r.type == emr::PolyBezier16, pts))
            dc_.polyBezier(pts.data(), int(pts.size()));
        break;
    case emr::PolyBezierTo:
    case emr::PolyBezierTo16:
        if (points(r, 24, 28, r.type == emr::PolyBezierTo16, pts))
            dc_.polyBezierTo(pts.data(), int(pts.size()));
        break;
    case emr::PolylineTo:
    case emr::PolylineTo16:
        if (points(r, 24, 28, r.type == emr::PolylineTo16, pts))
            dc_.polylineTo(pts.data(), int(pts.size()));
        break;
    case emr::PolyPolygon:
    case emr::PolyPolygon16:
        polyPoly(r, r.type == emr::PolyPolygon16, true);
        break;
    case emr::PolyPolyline:
    case emr::PolyPolyline16:
        polyPoly(r, r.type == emr::PolyPolyline16, false);
        break;
    case emr::ExtTextOutA:
    case emr::ExtTextOutW:
        text(r, r.type == emr::ExtTextOutW);
        break;
    case emr::FillRgn:
    case emr::FrameRgn: {
        // FrameRgn holds the frame's width and height at 32 and 36, so its region data starts 8
        // bytes later.
        const std::uint32_t at = r.type == emr::FillRgn ? 32 : 40;
        auto rg = regionData(r, at, u(24), true);
        const MetaObject* o = objects_.at(u(28));
        // The brush is named in the record and does not change the selected one. The high bit
        // means a stock brush; a missing object or one that is not a brush gives the null brush.
        Brush b = (u(28) & 0x80000000u) ? stockBrush(u(28) & 0x7FFFFFFFu)
                  : o && o->kind == MetaObject::BrushObj ? o->brush
                                                         : nullBrush();
        if (!rg)
            break;
        if (r.type == emr::FillRgn) {
            dc_.fillRgn(*rg, b);
        } else {
            const QTransform t = toDevice();
            // The frame thickness is scaled per axis and kept at 1 pixel or more, so that a thin
            // frame does not vanish in a reduced picture.
            dc_.frameRgn(*rg, b, std::max(1, clampCoord(i(32) * std::hypot(t.m11(), t.m12()))),
                         std::max(1, clampCoord(i(36) * std::hypot(t.m21(), t.m22()))));
        }
        break;
    }
    case emr::InvertRgn:
    case emr::PaintRgn:
        if (auto rg = regionData(r, 28, u(24), true)) {
            if (r.type == emr::InvertRgn)
                dc_.invertRgn(*rg);
            else
                dc_.paintRgn(*rg);
        }
        break;
    case emr::BitBlt:
    case emr::StretchBlt:
    case emr::StretchDIBits:
    case emr::SetDIBitsToDevice:
        blit(r);
        break;
    case emr::MaskBlt:
        maskBlit(r);
        break;
    case emr::PlgBlt:
        plgBlit(r);
        break;
    case emr::BeginPath:
        // Path records act on the DC's own path, which gathers the already mapped points of the
        // drawing records in between.
        dc_.beginPath();
        break;
    case emr::EndPath:
        dc_.endPath();
        break;
    case emr::CloseFigure:
        dc_.closeFigure();
        break;
    case emr::AbortPath:
        dc_.abortPath();
        break;
    case emr::FillPath:
        dc_.fillPath();
        break;
    case emr::StrokePath:
        dc_.strokePath();
        break;
    case emr::StrokeAndFillPath:
        dc_.strokeAndFillPath();
        break;
    case emr::FlattenPath:
        dc_.flattenPath();
        break;
    case emr::WidenPath:
        dc_.widenPath();
        break;
    case emr::SelectClipPath:
        dc_.selectClipPath(i(8));
        break;
    default:
        // Header, end, comments, palettes and colour management: nothing to draw.
        break;
    }
}

} // namespace kv
