/*
 * Loads and saves the layout of a well report's page header and draws it on a screen or printer
 * device. Loading checks a version number and then reads the fields in one fixed order, which
 * saving repeats. Drawing first opens the well's database row and keeps it, because the blocks
 * that list casing, fluids, work or logging runs query by the UWI that this step settles. Each
 * enabled block turns its layout units into device units, draws as free text or as a grid, and
 * puts the device state back. Two functions at the end bring such a header into a TIFF image job.
 */
#include "print/page_header.h"

#include "common/dyna_recordset.h"
#include "common/number_text.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/picture_file.h"
#include "platform/sql_text.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Page header files hold settings and short texts.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Little-endian reader over a byte array. It holds the caller's position by reference, so a second
// Reader built on the same variable carries on where the first stopped; LoadBytes and Read share
// the file that way. The array and the position must both outlive it.
class Reader {
public:
    Reader(const QByteArray& b, qsizetype& pos) : b_(b), pos_(pos) {}
    // The failure sticks: after one short read the number readers return 0 and str() returns an
    // empty string. A caller can therefore read a run of fields and test ok() once at the end.
    bool ok() const { return ok_; }
    qsizetype left() const { return b_.size() - pos_; }
    qint32 i32() {
        if (!need(4))
            return 0;
        const qint32 v = qFromLittleEndian<qint32>(b_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    quint16 u16() {
        if (!need(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(b_.constData() + pos_);
        pos_ += 2;
        return v;
    }
    quint8 u8() {
        if (!need(1))
            return 0;
        return quint8(b_[pos_++]);
    }
    double f64() {
        if (!need(8))
            return 0;
        // The eight bytes are put in host order as an integer and then copied bit for bit into the
        // double, which keeps the value exact on a machine of either byte order.
        const quint64 bits = qFromLittleEndian<quint64>(b_.constData() + pos_);
        pos_ += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // Reads a string with a length prefix of growing size. One byte holds lengths up to 254; 0xFF
    // means a 16-bit length follows, and 0xFFFF there means a 32-bit one. A 16-bit 0xFFFE instead
    // marks two-byte characters, and the length is then read afresh by the same steps. A length of
    // 300 is stored as FF 2C 01.
    QString str() {
        qint64 len = u8();
        bool wide = false;
        if (len == 0xFF) {
            len = u16();
            if (len == 0xFFFE) {
                wide = true;
                len = u8();
                if (len == 0xFF) {
                    len = u16();
                    if (len == 0xFFFF)
                        len = quint32(i32());
                }
            } else if (len == 0xFFFF) {
                len = quint32(i32());
            }
        }
        // Lengths are kept in 64 bits, so doubling a 32-bit length can't overflow. The comparison
        // with left() comes before the resize, so a damaged length never leads to a huge
        // allocation.
        const qint64 bytes = wide ? len * 2 : len;
        if (!ok_ || bytes > left()) { // a length past the file's end is damage
            ok_ = false;
            return {};
        }
        QString s;
        if (wide) {
            s.resize(qsizetype(len));
            for (qint64 i = 0; i < len; ++i)
                s[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(b_.constData() + pos_ + 2 * i));
        } else {
            s = kv::fromCp1252(QByteArrayView(b_.constData() + pos_, qsizetype(len)));
        }
        // The position moves by bytes, not characters: a wide string of 10 characters takes 20.
        pos_ += qsizetype(bytes);
        return s;
    }

private:
    // Checks that n bytes remain before a number is read. On failure the position stays where it
    // was and ok_ turns false for the rest of this Reader's life.
    bool need(qsizetype n) {
        if (!ok_ || left() < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const QByteArray& b_;
    qsizetype& pos_;
    bool ok_ = true;
};

// Counterpart of Reader: it appends values to out in the same little-endian layout.
class Writer {
public:
    QByteArray out;
    void i32(qint32 v) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        out.append(b, 8);
    }
    // Writes the text as one-byte cp1252 characters, so the wide form that Reader accepts is not
    // produced here. Sizes up to 254 take one length byte and sizes up to 65533 take 0xFF plus two
    // bytes. From 0xFFFE on the 32-bit form is needed, because Reader takes 0xFFFE and 0xFFFF in
    // the 16-bit field as marks, not as lengths.
    void str(const QString& s) {
        const QByteArray a = kv::toCp1252(s);
        if (a.size() < 255) {
            out.append(char(a.size()));
        } else if (a.size() < 0xFFFE) {
            out.append(char(0xFF));
            char b[2];
            qToLittleEndian<quint16>(quint16(a.size()), b);
            out.append(b, 2);
        } else {
            out.append(char(0xFF));
            out.append(char(0xFF));
            out.append(char(0xFF));
            i32(qint32(a.size()));
        }
        out += a;
    }
};

// Reads the part that fixed blocks and pictures have in common. Eleven 4-byte integers and a
// string of at least one length byte give the 45-byte minimum that Read uses to check the picture
// count. A new field here changes that minimum and must go into writeBlock at the same place.
void readBlock(Reader& r, CBlockObj& b) {
    b.m_x = r.i32();
    b.m_y = r.i32();
    b.m_cx = r.i32();
    b.m_cy = r.i32();
    b.m_nOption = r.i32();
    b.m_bEnabled = r.i32() != 0;
    b.m_strPath = r.str();
    b.m_bGrid = r.i32() != 0;
    b.m_headFont.width = r.i32();
    b.m_headFont.height = r.i32();
    b.m_textFont.width = r.i32();
    b.m_textFont.height = r.i32();
}

// Must write the same fields in the same order as readBlock, since the layout has no tags by which
// a reader could find its place again.
void writeBlock(Writer& w, const CBlockObj& b) {
    w.i32(b.m_x);
    w.i32(b.m_y);
    w.i32(b.m_cx);
    w.i32(b.m_cy);
    w.i32(b.m_nOption);
    w.i32(b.m_bEnabled ? 1 : 0);
    w.str(b.m_strPath);
    w.i32(b.m_bGrid ? 1 : 0);
    w.i32(b.m_headFont.width);
    w.i32(b.m_headFont.height);
    w.i32(b.m_textFont.width);
    w.i32(b.m_textFont.height);
}

// Font sizes past this many layout units are no text.
int sane(int v) { return std::clamp(v, -1000, 1000); }

// Gives a date such as "Mar 5, 2020". A null timestamp or a month outside 1 to 12 gives an empty
// string, which also keeps the index into months within the array.
QString dateText(const kv::DbTimestamp& ts) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ts.isNull() || ts.month < 1 || ts.month > 12)
        return {};
    return QStringLiteral("%1 %2, %3").arg(QLatin1String(months[ts.month - 1])).arg(ts.day).arg(ts.year);
}

} // namespace

CPageElementsObj::CPageElementsObj() = default;
CPageElementsObj::~CPageElementsObj() = default;

// Lists the ten built-in blocks; pictures are held apart in m_pictures. The pointers lead to
// members of this object, so they are good only while it lives.
std::vector<CBlockObj*> CPageElementsObj::FixedBlocks() {
    return {&m_well, &m_elev, &m_depths, &m_comment, &m_coords, &m_fluids, &m_casing, &m_work, &m_summary, &m_logging};
}

// Reads everything after the version number, starting at pos and moving it on. The members are
// overwritten as the reading goes, so after a false return the object may hold a mix of old and
// new values and should not be drawn or saved.
bool CPageElementsObj::Read(const QByteArray& bytes, qsizetype& pos, QString* error) {
    Reader r(bytes, pos);
    auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    // Only the low three bytes, one each for red, green and blue, are kept as the colour; what the
    // top byte holds is dropped.
    m_crFrame = kv::ColorRef(r.i32()) & 0xFFFFFF;
    m_nFrameWidth = r.i32();
    m_nPageCount = r.i32();
    m_strPaperName = r.str();
    m_strOrientation = r.str();
    m_dPaperWidth = r.f64();
    m_dPaperHeight = r.f64();
    m_bRoundCorners = r.i32() != 0;
    const qint32 pictures = r.i32();
    // The short-read test comes before the range tests. Otherwise the zeros that a failed read
    // returns would be reported as a bad page count and not as a file that ends early.
    if (!r.ok())
        return fail("The file ends early.");
    if (m_nPageCount < 1 || m_nPageCount > kMaxPages)
        return fail("The page count is out of range.");
    // Written as a negated "in range" test so that a NaN from damaged bytes is refused too: each
    // comparison with NaN is false, and the negation turns that into a failure.
    if (!(m_dPaperWidth > 0 && m_dPaperWidth <= kMaxPaperInches && m_dPaperHeight > 0 &&
          m_dPaperHeight <= kMaxPaperInches))
        return fail("The paper size is out of range.");
    // Every block record takes at least 45 bytes.
    if (pictures < 0 || pictures > kMaxPictures || qint64(pictures) * 45 > r.left())
        return fail("The picture count is out of range.");
    // An odd frame width is pulled into range and not refused. Values of 0 and below remain
    // possible, and DrawFrame takes them as no frame.
    m_nFrameWidth = std::clamp(m_nFrameWidth, -1, 1000);
    readBlock(r, m_well);
    readBlock(r, m_elev);
    readBlock(r, m_depths);
    readBlock(r, m_comment);
    // The pictures sit between the remarks and the coordinates block, so their count has to be
    // right for the later blocks to line up. The loop stops at the first short read and leaves the
    // report to the check after the last block.
    for (qint32 i = 0; i < pictures && r.ok(); ++i) {
        auto g = std::make_unique<CBlock_Graphic>();
        readBlock(r, *g);
        m_pictures.push_back(std::move(g));
    }
    readBlock(r, m_coords);
    // The title colour is stored between the coordinates and the fluids block, away from the frame
    // colour; Write puts it in the same place.
    m_crTitle = kv::ColorRef(r.i32()) & 0xFFFFFF;
    readBlock(r, m_fluids);
    readBlock(r, m_casing);
    readBlock(r, m_work);
    readBlock(r, m_summary);
    readBlock(r, m_logging);
    if (!r.ok())
        return fail("The file ends early.");
    return true;
}

// Mirrors Read field by field, so a change to one needs the same change in the other. The result
// begins with the frame colour and has no version number; LoadBytes expects one in front as an
// 8-byte double.
QByteArray CPageElementsObj::Write() const {
    Writer w;
    w.i32(qint32(m_crFrame));
    w.i32(m_nFrameWidth);
    w.i32(m_nPageCount);
    w.str(m_strPaperName);
    w.str(m_strOrientation);
    w.f64(m_dPaperWidth);
    w.f64(m_dPaperHeight);
    w.i32(m_bRoundCorners ? 1 : 0);
    w.i32(qint32(m_pictures.size()));
    writeBlock(w, m_well);
    writeBlock(w, m_elev);
    writeBlock(w, m_depths);
    writeBlock(w, m_comment);
    for (const auto& g : m_pictures)
        writeBlock(w, *g);
    writeBlock(w, m_coords);
    w.i32(qint32(m_crTitle));
    writeBlock(w, m_fluids);
    writeBlock(w, m_casing);
    writeBlock(w, m_work);
    writeBlock(w, m_summary);
    writeBlock(w, m_logging);
    return w.out;
}

// Takes the version from the first 8 bytes and hands the advanced position to Read, which then
// starts at the frame colour. Fewer than 8 bytes count as damaged, not as a wrong version.
CPageElementsObj::LoadResult CPageElementsObj::LoadBytes(const QByteArray& bytes, CPageElementsObj& into) {
    qsizetype pos = 0;
    Reader r(bytes, pos);
    const double version = r.f64();
    if (!r.ok())
        return LoadResult::Damaged;
    // The negated comparison also turns away a NaN version. Higher versions than the minimum are
    // accepted and read with the same layout.
    if (!(version >= kPageHeaderMinVersion))
        return LoadResult::WrongVersion;
    return into.Read(bytes, pos) ? LoadResult::Ok : LoadResult::Damaged;
}

CPageElementsObj::LoadResult CPageElementsObj::LoadFile(const QString& path) {
    QFile f(kv::mapStoredPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return LoadResult::CannotOpen;
    // The size is tested before readAll, so an oversized file is refused without being brought
    // into memory.
    if (f.size() > kMaxFileBytes)
        return LoadResult::Damaged;
    return LoadBytes(f.readAll(), *this);
}

// Switches the ten fixed blocks only; the pictures keep their own state.
void CPageElementsObj::EnableAllBlocks(bool enable) {
    for (CBlockObj* b : FixedBlocks())
        b->m_bEnabled = enable;
}

// Lets the user pick a picture file for the block. A cancelled dialog gives an empty path, and the
// block then stays as it was. A chosen file also enables the block, so that it shows without a
// further step.
bool CPageElementsObj::ChoosePicture(CBlock_Graphic& block) {
    const QString path = kv::ui().openFileName(
        QStringLiteral("Open Graphic File"), {},
        QStringLiteral("Picture Files (*.bmp;*.dib;.*emf;*.gif;*.ico;*.jpg;*.wmf;*.tif;*.png) |*.bmp; *.dib; *emf; "
                       "*.gif; *.ico; *.jpg; *.wmf; *.tif;*.png|All Files (*.*)|*.*||"));
    if (path.isEmpty())
        return false;
    block.m_strPath = path;
    block.m_bEnabled = true;
    return true;
}

// Opens the well row on first use and returns the same recordset afterwards. The pointer belongs
// to m_pWell, so callers must not delete it. It is null without a database or when the open fails,
// and since a failure is not stored, the next call tries again.
CWellSet* CPageElementsObj::OpenWell() {
    if (m_pWell)
        return m_pWell.get();
    if (!m_pDatabase)
        return nullptr;
    auto well = std::make_unique<CWellSet>(m_pDatabase);
    well->setConnection(m_pDatabase);
    well->m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi);
    try {
        if (!well->Open(CDynaRecordset::snapshot))
            return nullptr;
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("DB error"), kv::mb::Ok);
        return nullptr;
    }
    // A UWI with no row is not an error: the empty recordset is kept and Draw deals with it. When
    // there is a row, its own UWI replaces the one asked for, and LoadRows filters by that
    // spelling.
    if (!well->IsEOF()) {
        m_strWellName = well->m_WELL_NAME;
        m_strUwi = well->m_UWI;
    }
    // Stored only after the open has succeeded, so a non-null m_pWell means the well was opened.
    // LoadRows relies on this.
    m_pWell = std::move(well);
    return m_pWell.get();
}

// Device dots per layout unit, with 96 units to the inch. A 600 dpi printer gives 6.25. The
// horizontal resolution is used for both directions.
double CPageElementsObj::Scale(const kv::DC& dc) const { return dc.getDeviceCaps(kv::DevCap::LogPixelsX) / 96.0; }

// Turns a block's layout rectangle into device units. On a printer the zoom counts as 100, so the
// screen's zoom has no effect on paper. An edge at 50 units lands at 312 on a 600 dpi printer
// (312.5 cut off).
kv::Rect CPageElementsObj::GetBlockDeviceRect(const kv::DC& dc, const CBlockObj& block) const {
    const double z = dc.isPrinting() ? 100.0 : m_dZoom;
    const double s = Scale(dc);
    const kv::Rect r = block.GetRect();
    // The clamp comes before the cast because turning a double beyond the range of int into an int
    // is undefined, and the coordinates come straight from the file.
    auto map = [&](int c) { return int(std::clamp(c / 100.0 * z * s, -1e8, 1e8)); };
    return kv::Rect(map(r.left), map(r.top), map(r.right), map(r.bottom));
}

// Converts one length in layout units to device units, with the zoom applied on screen only. It
// cuts off after each step: 5 units at 96 dpi and 150% zoom give 7, not 7.5. GetBlockDeviceRect
// cuts off once, so the two can differ by a dot.
int CPageElementsObj::Length(const kv::DC& dc, int units) const {
    int v = int(std::clamp(units * Scale(dc), -1e8, 1e8));
    if (!dc.isPrinting())
        v = int(v / 100.0 * m_dZoom);
    return v;
}

kv::Font CPageElementsObj::CreateHeaderFont(const kv::DC& dc, int width, int height, bool bold) const {
    double h = sane(height), w = sane(width);
    // The sizes are whole numbers, so the printing adjustment acts by sign. A width of 5 becomes 4
    // and 0 stays 0, while a height of 12 stays 12 and -12 becomes -11. Printed text is thus
    // slightly narrower than its setting.
    if (dc.isPrinting()) {
        h = int(h + 0.6);
        w = int(w - 0.1);
    }
    kv::Font f;
    f.faceName = QStringLiteral("Arial");
    f.height = Length(dc, int(h));
    f.width = Length(dc, int(w));
    f.weight = bold ? 700 : 400;
    f.pitchAndFamily = 0x40;
    return f;
}

// The pen is at least one device unit wide, so a thin frame stays visible when a small zoom would
// round it down to 0.
kv::Pen CPageElementsObj::CreateFramePen(const kv::DC& dc) const {
    return kv::makePen(kv::ps::Solid, std::max(1, Length(dc, m_nFrameWidth)), m_crFrame);
}

// Draws in the title font, which is shared by the whole header and not set per block. Font, colour
// and alignment are put back, so a block can call this between its own texts.
void CPageElementsObj::DrawTitle(kv::DC& dc, int x, int y, const QString& text, kv::ColorRef colour) const {
    const kv::Font old = dc.selectFont(CreateHeaderFont(dc, m_titleFont.width, m_titleFont.height, true));
    const kv::ColorRef oldColour = dc.setTextColor(colour);
    const int oldAlign = dc.setTextAlign(kv::ta::Left | kv::ta::Top);
    dc.textOut(x, y, text);
    dc.setTextAlign(oldAlign);
    dc.setTextColor(oldColour);
    dc.selectFont(old);
}

// Averages two common luma formulas and compares the result with 130 on a scale of 0 to 255. Pure
// green gives about 166 and counts as light; pure red gives about 65 and counts as dark. DrawGrid
// picks its heading text colour by this.
bool CPageElementsObj::IsLightColor(kv::ColorRef c) {
    const double r = kv::GetRValue(c), g = kv::GetGValue(c), b = kv::GetBValue(c);
    return (0.299 * r + 0.587 * g + 0.114 * b + 0.2126 * r + 0.7152 * g + 0.0722 * b) * 0.5 > 130;
}

// Outlines a block, with corners rounded by m_nCornerSize when asked for. A frame width of 0 or
// less draws nothing.
void CPageElementsObj::DrawFrame(kv::DC& dc, const kv::Rect& r) const {
    if (m_nFrameWidth <= 0)
        return;
    const kv::Pen old = dc.selectPen(CreateFramePen(dc));
    if (m_bRoundCorners) {
        const int c = Length(dc, m_nCornerSize);
        dc.roundRect(r.left, r.top, r.right, r.bottom, c, c);
    } else {
        dc.rectangle(r);
    }
    dc.selectPen(old);
}

namespace {

// A block's heading and text fonts with their measured line heights in device units.
struct BlockFonts {
    kv::Font head, text;
    int headHeight = 0, textHeight = 0;
};

// Leaves the new alignment set on the device; KV_BLOCK_END puts the old one back when the block is
// done.
void put(kv::DC& dc, int x, int y, const QString& text, int align) {
    dc.setTextAlign(align | kv::ta::Top);
    dc.textOut(x, y, text);
}

void line(kv::DC& dc, int x1, int y1, int x2, int y2) {
    dc.moveTo(x1, y1);
    dc.lineTo(x2, y2);
}

} // namespace

// Declares the locals that the block methods share: the device rectangle and its edges, the scale
// s, a margin m of 5 units, a line step S of 12 units, and the fonts. It leaves the text font and
// a black pen selected. As it expands to several declarations, it must stand at function level,
// once per function, and after it each way out has to pass through KV_BLOCK_END. That is why the
// early returns to DrawGrid come before it.
#define KV_BLOCK_SETUP(block)                                                                                       \
    const kv::Rect r = GetBlockDeviceRect(dc, block);                                                              \
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = R - L;                                         \
    (void)B;                                                                                                       \
    const double s = Scale(dc);                                                                                    \
    const int m = Length(dc, 5), S = Length(dc, 12);                                                               \
    (void)m, (void)S;                                                                                              \
    BlockFonts f;                                                                                                  \
    f.head = CreateHeaderFont(dc, block.m_headFont.width, block.m_headFont.height, true);                           \
    f.text = CreateHeaderFont(dc, block.m_textFont.width, block.m_textFont.height, false);                          \
    const kv::Font oldFont = dc.selectFont(f.head);                                                                \
    f.headHeight = dc.getTextExtent(QStringLiteral("ABC")).height();                                                \
    dc.selectFont(f.text);                                                                                         \
    f.textHeight = dc.getTextExtent(QStringLiteral("ABC")).height();                                                \
    const kv::Pen oldPen = dc.selectPen(kv::makePen(kv::ps::Solid, std::max(1, int(s)), kv::kBlack));              \
    const int oldAlign = dc.setTextAlign(kv::ta::Left | kv::ta::Top)

// Restores what KV_BLOCK_SETUP saved, using its local names, so it works only in the same scope.
#define KV_BLOCK_END()                                                                                             \
    dc.setTextAlign(oldAlign);                                                                                     \
    dc.selectPen(oldPen);                                                                                          \
    dc.selectFont(oldFont)

void CPageElementsObj::DrawWellBlock(kv::DC& dc, CWellSet& w) {
    KV_BLOCK_SETUP(m_well);
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    // Measured with the longest caption plus some spaces, so that one column width fits each of
    // the captions.
    const QSize cap = dc.getTextExtent(QStringLiteral("Bottom Hole Location:    "));
    const int step = int(cap.height() + 3 * s);
    const std::pair<const char*, QString> rows[] = {
        {"Operator: ", w.m_OPERATOR},           {"Well Name: ", w.m_WELL_NAME},
        {"Surface Location: ", w.m_SURFACE_LATITUDE}, {"Bottom Hole Location: ", w.m_BASE_LONGITUDE},
        {"UWI: ", w.m_UWI},                     {"Well License #: ", w.m_WELL_NO},
        {"Pool / Field: ", w.m_FIELD_POOL_WILDCAT}, {"Well Licensee: ", w.m_LICENSEE},
        {"Province / State: ", w.m_PROVINCE_STATE}, {"Country: ", w.m_COUNTRY}};
    int y = T + step;
    for (const auto& row : rows) {
        // Captions are right-aligned against x, which makes them end at one edge where the rule
        // under the value begins.
        const int x = L + m + cap.width();
        dc.selectFont(f.head);
        put(dc, x, y, QString::fromLatin1(row.first), kv::ta::Right);
        line(dc, x, y + cap.height(), int(R - 5 * s), y + cap.height());
        dc.selectFont(f.text);
        // L + cap/2 + W/2 is the middle of the space between the caption column and the right
        // edge. With L at 0, W 400 and a caption width of 100, the value is centred on 250.
        put(dc, L + cap.width() / 2 + W / 2, int(y + 4 * s), row.second, kv::ta::Center);
        y += step;
    }
    KV_BLOCK_END();
}

// Shows six elevations, as one grid row or as two halves of three lines. captions and values are
// matched by index, so a change of order must be made in both.
void CPageElementsObj::DrawElevationsBlock(kv::DC& dc, CWellSet& w) {
    const CNumberText kbToGround(w.m_KB_ELEV.GetValue(0) - w.m_GROUND_ELEV.GetValue(0), 2);
    const QStringList captions = {QStringLiteral("Reference: "),      QStringLiteral("Cut(-) / Fill(+): "),
                                  QStringLiteral("K.B. to Ground: "), QStringLiteral("Ground: "),
                                  QStringLiteral("Kelly Bushing: "),  QStringLiteral("Casing Flange: ")};
    const QStringList values = {w.m_REF_ELEV.m_strText,    w.m_CUT.m_strText,    kbToGround.m_strText,
                                w.m_GROUND_ELEV.m_strText, w.m_KB_ELEV.m_strText, w.m_CASING_FLANGE_ELEV.m_strText};
    if (m_elev.m_bGrid) {
        QStringList headings;
        // The captions end in a colon and a space for the free layout. Trimming and chopping one
        // character turns "Ground: " into the heading "Ground".
        for (const QString& c : captions)
            headings << c.trimmed().chopped(1);
        DrawGrid(dc, m_elev, headings, values, 6, 1, true);
        return;
    }
    KV_BLOCK_SETUP(m_elev);
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    const QSize cap = dc.getTextExtent(QStringLiteral("K.B. to Ground:    "));
    const int step = int(cap.height() + 3 * s);
    for (int i = 0; i < 6; ++i) {
        // Items 0 to 2 go down the left half and 3 to 5 down the right. Item 4, Kelly Bushing, is
        // thus the second line on the right.
        const bool second = i >= 3;
        const int row = i % 3;
        const int x = second ? L + W / 2 + cap.width() : L + cap.width() + m;
        const int capY = (second ? T + step : T + S) + row * step;
        const int valY = T + step + row * step;
        dc.selectFont(f.head);
        put(dc, x, capY, captions[i], kv::ta::Right);
        line(dc, x, capY + cap.height(), x + W / 5, capY + cap.height());
        dc.selectFont(f.text);
        put(dc, (second ? L + W / 2 : L) + 2 * m + cap.width(), valY, values[i], kv::ta::Left);
    }
    KV_BLOCK_END();
}

void CPageElementsObj::DrawDepthsBlock(kv::DC& dc, CWellSet& w) {
    auto md = [](const CNumberText& t) { return t.m_strText + QStringLiteral(" m"); };
    const QStringList captions = {QStringLiteral("Drillers TD (Tally)"), QStringLiteral("Drillers TD (Strap or SLM)"),
                                  QStringLiteral("Loggers TD")};
    const QStringList measured = {md(w.m_DRILL_TOTAL_DEPTH), md(w.m_STEEL_LINE_DEPTH), md(w.m_LOGGER_DEPTH)};
    const QStringList vertical = {md(w.m_TVD_DEPTH), md(w.m_STEEL_LINE_TVD), md(w.m_LOGGER_TVD)};
    const QStringList headings = {QStringLiteral("Measurement Type"), QStringLiteral("Measured Depth"),
                                  QStringLiteral("True Vertical Depth")};
    if (m_depths.m_bGrid) {
        // The three lists are joined one after another and placed column by column with three rows
        // each. Cell 4 is measured[1] and lands in column 1, row 1. Each list must keep exactly
        // three entries, or the later columns shift.
        DrawGrid(dc, m_depths, headings, captions + measured + vertical, 3, 3, false);
        return;
    }
    KV_BLOCK_SETUP(m_depths);
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    int y = T + S;
    put(dc, L + m, y, headings[0], kv::ta::Left);
    put(dc, L + W / 2, y, headings[1], kv::ta::Center);
    put(dc, R - m, y, headings[2], kv::ta::Right);
    double down = f.headHeight + 3 * s;
    if (!dc.isPrinting())
        down = down / 100.0 * m_dZoom;
    y += int(down);
    for (int i = 0; i < 3; ++i) {
        dc.selectFont(f.head);
        put(dc, L + m, y, captions[i], kv::ta::Left);
        dc.selectFont(f.text);
        put(dc, L + W / 2, y, measured[i], kv::ta::Center);
        put(dc, R - m, y, vertical[i], kv::ta::Right);
        // The rules under the values are a fifth of the block wide: this one is centred below the
        // middle column, the next one ends at the right margin.
        line(dc, L + W / 2 - W / 10, y + f.textHeight, L + W / 2 - W / 10 + W / 5, y + f.textHeight);
        line(dc, R - m - W / 5, y + f.textHeight, R - m, y + f.textHeight);
        y += S;
    }
    KV_BLOCK_END();
}

void CPageElementsObj::DrawRemarksBlock(kv::DC& dc, CWellSet& w) {
    KV_BLOCK_SETUP(m_comment);
    DrawFrame(dc, r);
    DrawTitle(dc, L + m, T + S, QStringLiteral("Remarks"), m_crTitle);
    dc.selectFont(f.text);
    kv::Rect text(L + 5 * m, T + 3 * S, R - 5 * m, B - S);
    // The save and restore pair limits the clip region to this text. Without it, the blocks drawn
    // later would be cut to the remarks area.
    dc.saveDC();
    // A clip region is given in device coordinates, unlike the rectangles used for drawing, hence
    // the conversion with lpToDp.
    const kv::Region clip = kv::Region::rect(dc.lpToDp(text));
    dc.selectClipRgn(&clip);
    // NoPrefix makes an ampersand in the remark print as it is and not underline the next letter.
    dc.drawText(w.m_REMARK, text, kv::dt::WordBreak | kv::dt::NoPrefix);
    dc.restoreDC(-1);
    KV_BLOCK_END();
}

// Stacks three groups, for surface, intermediate casing and bottom. The layout goes by the height
// of the heading font and not by the block's height: the last line starts about 15.5 steps below
// the first title, so a block that is too low is overrun.
void CPageElementsObj::DrawCoordinatesBlock(kv::DC& dc, CWellSet& w) {
    KV_BLOCK_SETUP(m_coords);
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    const QSize cap = dc.getTextExtent(QStringLiteral("Long/Lat:    "));
    const int step = int(cap.height() + 3 * s);
    // A null caption draws the value alone, which puts the north-south grid text under the
    // east-west one without repeating "Grid".
    auto row = [&](int y, const char* caption, const QString& value) {
        if (caption) {
            dc.selectFont(f.head);
            put(dc, L + m, y, QString::fromLatin1(caption), kv::ta::Left);
        }
        dc.selectFont(f.text);
        put(dc, L + cap.width(), int(y + 3 * s), value, kv::ta::Left);
    };
    const QString slash = QStringLiteral(" / ");
    DrawTitle(dc, L + m, T + S, QStringLiteral("Surface"), m_crTitle);
    int y = int(T + S + 1.5 * step);
    row(y, "Long/Lat: ", w.m_SURFACE_LONGITUDE + slash + w.m_SURFACE_LATITUDE);
    y += step;
    row(y, "Grid: ", w.m_SURFACE_EW);
    y += step;
    row(y, nullptr, w.m_SURFACE_NS);
    y += step;
    row(y, "UTM: ", w.m_UTM_EAST.m_strText + slash + w.m_UTM_NORTH.m_strText);
    y += 2 * step;
    DrawTitle(dc, L + m, y, QStringLiteral("Int. Csg."), m_crTitle);
    y = int(y + 1.5 * step);
    row(y, "Long/Lat: ", w.m_ICP_LONGITUDE + slash + w.m_ICP_LATITUDE);
    y += step;
    row(y, "Grid: ", w.m_ICP_EW);
    y += step;
    row(y, nullptr, w.m_ICP_NS);
    y += 2 * step;
    DrawTitle(dc, L + m, y, QStringLiteral("Bottom"), m_crTitle);
    y = int(y + 1.5 * step);
    row(y, "Long/Lat: ", w.m_BASE_LONGITUDE + slash + w.m_BASE_LATITUDE);
    y += step;
    row(y, "Grid: ", w.m_BASE_EW);
    y += step;
    row(y, nullptr, w.m_BASE_NS);
    KV_BLOCK_END();
}

// Draws a headed table whose column centres the caller has worked out. centres needs at least as
// many entries as headings, because it is indexed without a check. firstRow and step are device
// units. A row with fewer cells than headings leaves the rest blank, and rows below the block's
// bottom are still drawn.
void CPageElementsObj::DrawRowsBlock(kv::DC& dc, const CBlockObj& block, const QStringList& headings,
                                     const std::vector<int>& centres, const std::vector<QStringList>& rows,
                                     int firstRow, int step) {
    KV_BLOCK_SETUP(block);
    (void)W;
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    for (int i = 0; i < headings.size(); ++i)
        put(dc, centres[size_t(i)], T + S, headings[i], kv::ta::Center);
    dc.selectFont(f.text);
    int y = firstRow;
    for (const QStringList& row : rows) {
        for (int i = 0; i < headings.size() && i < row.size(); ++i)
            put(dc, centres[size_t(i)], y, row[i], kv::ta::Center);
        y += step;
    }
    KV_BLOCK_END();
}

void CPageElementsObj::DrawKeyDatesBlock(kv::DC& dc, CWellSet& w) {
    const QStringList values = {dateText(w.m_SPUD_DATE), w.m_OPERATOR, dateText(w.m_FINAL_DRILL_DATE),
                                dateText(w.m_RIG_RELEASE_DATE)};
    if (m_summary.m_bGrid) {
        DrawGrid(dc, m_summary,
                 {QStringLiteral("Spud Date"), QStringLiteral("Contractor"), QStringLiteral("TD Date"),
                  QStringLiteral("Rig Release Date")},
                 values, 4, 1, true);
        return;
    }
    KV_BLOCK_SETUP(m_summary);
    DrawFrame(dc, r);
    dc.selectFont(f.head);
    const QSize cap = dc.getTextExtent(QStringLiteral("Rig Release Date:       "));
    const char* const captions[4] = {"Spud Date: ", "Contractor: ", "TD Date: ", "Rig Release Date: "};
    // Each pass draws two pairs side by side, so captions and values are both laid out as left,
    // right, left, right.
    for (int row = 0; row < 2; ++row) {
        const int y = T + (row + 1) * S;
        const int x1 = L + cap.width(), x2 = L + W / 2 + cap.width();
        dc.selectFont(f.head);
        put(dc, x1, y, QString::fromLatin1(captions[2 * row]), kv::ta::Right);
        put(dc, x2, y, QString::fromLatin1(captions[2 * row + 1]), kv::ta::Right);
        line(dc, x1, y + cap.height(), L + W / 2, y + cap.height());
        line(dc, x2, y + cap.height(), R, y + cap.height());
        dc.selectFont(f.text);
        put(dc, x1 + m, y, values[2 * row], kv::ta::Left);
        put(dc, x2 + m, y, values[2 * row + 1], kv::ta::Left);
    }
    KV_BLOCK_END();
}

void CPageElementsObj::DrawLoggingBlock(kv::DC& dc) {
    // Each row has five cells: job, run, date, temperature and tools. The first four share the
    // left half of the block and the tools text gets the right half.
    const std::vector<QStringList> rows = LoadRows(3);
    KV_BLOCK_SETUP(m_logging);
    DrawFrame(dc, r);
    const int x0 = L + m, q = (W / 2) / 4;
    dc.selectFont(f.head);
    const char* const headings[5] = {"Job#", "Run#", "On Bottom Date", "BH Temp", "Logging Tools"};
    const int xs[5] = {x0, x0 + q, x0 + 2 * q, x0 + 3 * q, L + W / 2};
    for (int i = 0; i < 5; ++i)
        put(dc, xs[i], T + S, QString::fromLatin1(headings[i]), kv::ta::Left);
    dc.selectFont(f.text);
    int y = int(T + S + f.headHeight + 3 * s);
    for (const QStringList& row : rows) {
        for (int i = 0; i < 4 && i < row.size(); ++i)
            put(dc, x0 + i * q, y, row[i], kv::ta::Left);
        const QString tools = row.value(4);
        kv::Rect measured(x0 + 4 * q, y, R, y);
        // CalcRect makes drawText measure the text and adjust the rectangle without drawing. The
        // height found here sets both the clip box and how far the next row moves down.
        dc.drawText(tools, measured, kv::dt::CalcRect | kv::dt::NoPrefix);
        const int h = measured.bottom - measured.top;
        kv::Rect box(x0 + 4 * q, y, R, y + h);
        dc.saveDC();
        const kv::Region clip = kv::Region::rect(dc.lpToDp(box));
        dc.selectClipRgn(&clip);
        dc.drawText(tools, box, kv::dt::WordBreak | kv::dt::NoPrefix);
        dc.restoreDC(-1);
        y += h;
        // Added on top of the tools text's height, so a run without tools still takes up a line
        // and its date and temperature are not printed over.
        y += int(f.textHeight + 3 * s);
    }
    KV_BLOCK_END();
}

// Draws a ruled table with one heading row filled in the frame colour. With rowByRow the cells run
// across and rowsPerColumn is ignored; otherwise they run down, rowsPerColumn to a column. The
// cells are not limited to the block, so a long list goes on below its bottom edge.
void CPageElementsObj::DrawGrid(kv::DC& dc, const CBlockObj& block, const QStringList& headings,
                                const QStringList& cells, int columns, int rowsPerColumn, bool rowByRow) {
    // Tested before the setup, so leaving here needs no restoring of the device, and the division
    // by columns below can't be by zero.
    if (columns <= 0)
        return;
    KV_BLOCK_SETUP(block);
    const int H = B - T;
    int penWidth = std::max(1, int(s));
    if (!dc.isPrinting())
        penWidth = std::max(1, int(penWidth / 100.0 * m_dZoom));
    dc.selectPen(kv::makePen(kv::ps::Solid, penWidth, m_crFrame));
    // A column is at least one unit wide, and so is a row's height below. A step of 0 would keep
    // the line loops from ending.
    const int cw = std::max(1, W / columns);
    dc.selectFont(f.head);
    const int ch = std::max(1, dc.getTextExtent(QStringLiteral("Abc")).height() + 2 * int(3 * s));
    // The vertical lines stop at the last whole row: with a height of 100 and rows of 30 they end
    // at 90.
    const int gridBottom = T + ch * (H / ch);
    for (int x = L; x <= R; x += cw)
        line(dc, x, T, x, gridBottom);
    for (int y = T; y <= B; y += ch)
        line(dc, L, y, R, y);
    // The headings stand on the frame colour, so the text is black on a light frame and white on a
    // dark one.
    const kv::ColorRef oldColour = dc.setTextColor(IsLightColor(m_crFrame) ? kv::kBlack : kv::kWhite);
    for (int i = 0; i < headings.size(); ++i) {
        kv::Rect cell(L + i * cw, T, L + (i + 1) * cw, T + ch);
        dc.fillSolidRect(cell, m_crFrame);
        dc.drawText(headings[i], cell, kv::dt::Center | kv::dt::VCenter | kv::dt::SingleLine | kv::dt::NoPrefix);
    }
    dc.setTextColor(oldColour);
    dc.selectFont(f.text);
    for (int i = 0; i < cells.size(); ++i) {
        const int rows = std::max(1, rowsPerColumn);
        // Across four columns, cell 5 falls in column 1, row 1. The row is raised by one when the
        // rectangle is built, since the headings take the top row.
        const int col = rowByRow ? i % columns : i / rows;
        const int row = rowByRow ? i / columns : i % rows;
        kv::Rect cell(L + col * cw, T + (row + 1) * ch, L + (col + 1) * cw, T + (row + 2) * ch);
        dc.drawText(cells[i], cell, kv::dt::Center | kv::dt::VCenter | kv::dt::SingleLine | kv::dt::NoPrefix | kv::dt::NoClip);
    }
    KV_BLOCK_END();
}

#undef KV_BLOCK_SETUP
#undef KV_BLOCK_END

// Reads the rows of one list block as display text: 0 casing, 1 fluids, 2 work schedule, anything
// else logging runs. OpenWell must have succeeded first, otherwise the result is empty. The order
// of the cells has to match the headings given in Draw and DrawLoggingBlock.
std::vector<QStringList> CPageElementsObj::LoadRows(int which) {
    std::vector<QStringList> rows;
    if (!m_pDatabase || !m_pWell)
        return rows;
    const QString filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi);
    try {
        if (which == 0) {
            CCasingStringSet set(m_pDatabase);
            set.setConnection(m_pDatabase);
            set.m_filter = filter;
            set.m_sort = QStringLiteral("LANDED_DEPTH");
            if (set.Open(CDynaRecordset::snapshot))
                for (; !set.IsEOF(); set.MoveNext())
                    rows.push_back({set.m_OBJ_TYPE, set.m_HOLE_SIZE.m_strText + QStringLiteral("mm"),
                                    set.m_CASING_SIZE.m_strText + QStringLiteral("mm"),
                                    set.m_LANDED_DEPTH.m_strText + QStringLiteral("m")});
        } else if (which == 1) {
            CMudTypeSet set(m_pDatabase);
            set.setConnection(m_pDatabase);
            set.m_filter = filter;
            set.m_sort = QStringLiteral("TOP_DEPTH");
            if (set.Open(CDynaRecordset::snapshot))
                for (; !set.IsEOF(); set.MoveNext())
                    rows.push_back({set.m_NAME, set.m_TOP_DEPTH.m_strText + QStringLiteral("m"),
                                    set.m_BASE_DEPTH.m_strText + QStringLiteral("m")});
        } else if (which == 2) {
            CWorkScheduleSet set(m_pDatabase);
            set.setConnection(m_pDatabase);
            set.m_filter = filter;
            set.m_sort = QStringLiteral("TOP_DEPTH");
            if (set.Open(CDynaRecordset::snapshot))
                for (; !set.IsEOF(); set.MoveNext())
                    rows.push_back({set.m_CONTRACTOR, set.m_WORKER,
                                    set.m_TOP_DEPTH.m_strText + QStringLiteral("m - ") + set.m_BASE_DEPTH.m_strText +
                                        QStringLiteral("m"),
                                    dateText(set.m_START_DATE) + QStringLiteral(" - ") + dateText(set.m_END_DATE)});
        } else {
            CWirelineLoggingSet jobs(m_pDatabase);
            jobs.setConnection(m_pDatabase);
            jobs.m_filter = filter;
            jobs.m_sort = QStringLiteral("JOB_ID");
            if (jobs.Open(CDynaRecordset::snapshot))
                for (; !jobs.IsEOF(); jobs.MoveNext()) {
                    // One query per logging job fetches its runs, and each run becomes a row that
                    // repeats the job's id. A job without runs therefore doesn't show up.
                    CWirelineTripSet trips(m_pDatabase);
                    trips.setConnection(m_pDatabase);
                    trips.m_filter = filter + QStringLiteral(" AND JOB_ID = ") + kv::sqlQuote(jobs.m_JOB_ID);
                    trips.m_sort = QStringLiteral("RUN_NO");
                    if (trips.Open(CDynaRecordset::snapshot))
                        for (; !trips.IsEOF(); trips.MoveNext())
                            rows.push_back({jobs.m_JOB_ID, trips.m_RUN_NO.m_strText, dateText(trips.m_ON_BOTTOM_DATE),
                                            trips.m_RM_BH_TEMP.m_strText, trips.m_LOGGING_TOOLS.trimmed()});
                }
        }
    } catch (const kv::DbError& e) {
        // The rows read so far are drawn.
        kv::ui().messageBox(e.text(), QStringLiteral("DB error"), kv::mb::Ok);
    }
    return rows;
}

void CPageElementsObj::DrawPictures(kv::DC& dc) {
    for (auto& g : m_pictures) {
        if (!g->m_bLoaded && !g->m_strPath.isEmpty()) {
            // Set before the load, so a missing or unreadable file is tried once and not at each
            // repaint.
            g->m_bLoaded = true;
            g->m_image = kv::loadPictureImage(kv::mapStoredPath(g->m_strPath));
            // A negative size stands for the picture's own size, with one pixel taken as one
            // layout unit. The size found is stored in the block, so a later Write saves that
            // number and not the negative one.
            if (g->m_cx < 0)
                g->m_cx = g->m_image.width();
            if (g->m_cy < 0)
                g->m_cy = g->m_image.height();
        }
        if (!g->m_bEnabled || g->m_image.isNull())
            continue;
        const int x = Length(dc, g->m_x), y = Length(dc, g->m_y);
        const int w = Length(dc, g->m_cx), h = Length(dc, g->m_cy);
        if (w <= 0 || h <= 0)
            continue;
        dc.stretchImage(x, y, w, h, g->m_image, 0, 0, g->m_image.width(), g->m_image.height());
    }
}

// Draws the whole header once. If the well can't be opened nothing is drawn, not even the
// pictures. OpenWell has to come first, because the list blocks get their rows through LoadRows.
void CPageElementsObj::Draw(kv::DC& dc) {
    CWellSet* w = OpenWell();
    if (!w)
        return;
    // Without a well row the captions, lines and unit texts still show.
    CWellSet empty(nullptr);
    CWellSet& well = w->IsEOF() ? empty : *w;
    // A transparent background keeps the text from wiping out the frames and rules behind it.
    const int oldBk = dc.setBkMode(kv::kTransparent);
    // Column centres for a table of three or four equal columns; a k other than 3 gives four
    // centres. With L at 0, four columns in a width of 400 have their centres at 50, 150, 250 and
    // 350, and three in 300 at 50, 150 and 250.
    auto centres = [&](const CBlockObj& block, int k) {
        const kv::Rect r = GetBlockDeviceRect(dc, block);
        const int L = r.left, R = r.right, W = R - L;
        const int o = W / k - W / (2 * k);
        if (k == 3)
            return std::vector<int>{L + o, L + W / 2, R - o};
        return std::vector<int>{L + o, L + W / 2 - o, L + 3 * (W / 4) - o, R - o};
    };
    auto flat = [](const std::vector<QStringList>& rows) {
        QStringList cells;
        for (const QStringList& r : rows)
            cells << r;
        return cells;
    };
    const double s = Scale(dc);
    if (m_well.m_bEnabled)
        DrawWellBlock(dc, well);
    if (m_elev.m_bEnabled)
        DrawElevationsBlock(dc, well);
    if (m_depths.m_bEnabled)
        DrawDepthsBlock(dc, well);
    if (m_comment.m_bEnabled)
        DrawRemarksBlock(dc, well);
    if (m_coords.m_bEnabled)
        DrawCoordinatesBlock(dc, well);
    // Loads and draws one of the three list blocks. The fonts are made here only to measure them,
    // since DrawRowsBlock needs the first row and the step ready-made; it then builds the same
    // fonts again for drawing.
    auto rowsBlock = [&](const CBlockObj& block, const QStringList& headings, int which) {
        const std::vector<QStringList> rows = LoadRows(which);
        if (block.m_bGrid) {
            DrawGrid(dc, block, headings, flat(rows), int(headings.size()), 1, true);
            return;
        }
        const kv::Rect r = GetBlockDeviceRect(dc, block);
        const kv::Font head = CreateHeaderFont(dc, block.m_headFont.width, block.m_headFont.height, true);
        const kv::Font text = CreateHeaderFont(dc, block.m_textFont.width, block.m_textFont.height, false);
        const kv::Font old = dc.selectFont(head);
        const int headHeight = dc.getTextExtent(QStringLiteral("ABC")).height();
        dc.selectFont(text);
        const int textHeight = dc.getTextExtent(QStringLiteral("ABC")).height();
        // The font is put back before DrawRowsBlock runs, so that its own setup saves the device's
        // real font and not one of these two.
        dc.selectFont(old);
        const int S = Length(dc, 12);
        if (which == 2) {
            // Work schedule: its own centres, rows one step apart.
            const int W = r.right - r.left, o = W / 4 - W / 8;
            DrawRowsBlock(dc, block, headings,
                          {r.left + o, r.left + 2 * (W / 4) - o, r.left + 3 * (W / 4) - o, r.right - o}, rows,
                          r.top + 2 * S, S);
            return;
        }
        double down = headHeight + 3 * s;
        if (!dc.isPrinting())
            down = down / 100.0 * m_dZoom;
        DrawRowsBlock(dc, block, headings, centres(block, int(headings.size())), rows, r.top + S + int(down),
                      int(textHeight + 3 * s));
    };
    if (m_fluids.m_bEnabled)
        rowsBlock(m_fluids, {QStringLiteral("Fluid Type"), QStringLiteral("From"), QStringLiteral("To")}, 1);
    if (m_casing.m_bEnabled)
        rowsBlock(m_casing,
                  {QStringLiteral("Type"), QStringLiteral("Hole Size"), QStringLiteral("Casing Size"),
                   QStringLiteral("Landed @")},
                  0);
    if (m_work.m_bEnabled)
        rowsBlock(m_work,
                  {QStringLiteral("Contractor"), QStringLiteral("Geologist"), QStringLiteral("Interval"),
                   QStringLiteral("Dates")},
                  2);
    if (m_summary.m_bEnabled)
        DrawKeyDatesBlock(dc, well);
    if (m_logging.m_bEnabled)
        DrawLoggingBlock(dc);
    // Drawn last, so a picture that overlaps a block lies on top of it.
    DrawPictures(dc);
    dc.setBkMode(oldBk);
}

#include "print/tiff_image.h"

#include <QDir>

// The return value says whether to go on with the image, and loaded says whether there is a header
// to print. True with loaded false means that the file couldn't be opened and the user chose to go
// on without the title page.
bool LoadImagePageHeader(const QString& path, CPageElementsObj& header, bool* loaded) {
    if (loaded)
        *loaded = false;
    switch (header.LoadFile(path)) {
    case CPageElementsObj::LoadResult::Ok:
        if (loaded)
            *loaded = true;
        return true;
    case CPageElementsObj::LoadResult::CannotOpen:
        return kv::ui().messageBox(QStringLiteral("The custom title page file %1 cannot be opened.\n"
                                                  "Create the image without the title page?")
                                       .arg(QDir::toNativeSeparators(path)),
                                   QStringLiteral("Print to TIFF"), kv::mb::YesNo | kv::mb::IconQuestion) ==
               kv::IdYes;
    case CPageElementsObj::LoadResult::WrongVersion:
    case CPageElementsObj::LoadResult::Damaged:
        break;
    }
    // Unlike a file that can't be opened, one that can't be understood stops the job without
    // offering a choice.
    kv::ui().messageBox(QStringLiteral("Wrong Version of File, Cannot Open"),
                        QStringLiteral("Error Reading Ext Report File"), kv::mb::IconError);
    return false;
}

// Adds one section per page, stacked downwards from top, and returns the height used so that the
// caller can place what follows. Paper of 8.5 by 11 inches at 200 dpi gives pages of 1700 by 2200;
// with two pages the second starts at top + 2200 and the result is 4400.
int AddPageHeaderPages(CTiffImageJob& job, CPageElementsObj& header, int top, int dpi) {
    const int w = int(std::lround(header.m_dPaperWidth * dpi));
    const int h = int(std::lround(header.m_dPaperHeight * dpi));
    for (int i = 0; i < header.m_nPageCount; ++i) {
        TiffImageSection s;
        s.rect = QRect(0, top + i * h, w, h);
        // The header is captured by reference and drawn only when the job calls drawPage, so it
        // must stay alive until then. Each page runs the same Draw and shows the same content.
        s.drawPage = [&header](kv::DC& dc) { header.Draw(dc); };
        job.m_sections.push_back(std::move(s));
    }
    return h * header.m_nPageCount;
}
