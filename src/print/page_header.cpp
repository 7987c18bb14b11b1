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

class Reader {
public:
    Reader(const QByteArray& b, qsizetype& pos) : b_(b), pos_(pos) {}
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
        const quint64 bits = qFromLittleEndian<quint64>(b_.constData() + pos_);
        pos_ += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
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
        pos_ += qsizetype(bytes);
        return s;
    }

private:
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

std::vector<CBlockObj*> CPageElementsObj::FixedBlocks() {
    return {&m_well, &m_elev, &m_depths, &m_comment, &m_coords, &m_fluids, &m_casing, &m_work, &m_summary, &m_logging};
}

bool CPageElementsObj::Read(const QByteArray& bytes, qsizetype& pos, QString* error) {
    Reader r(bytes, pos);
    auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    m_crFrame = kv::ColorRef(r.i32()) & 0xFFFFFF;
    m_nFrameWidth = r.i32();
    m_nPageCount = r.i32();
    m_strPaperName = r.str();
    m_strOrientation = r.str();
    m_dPaperWidth = r.f64();
    m_dPaperHeight = r.f64();
    m_bRoundCorners = r.i32() != 0;
    const qint32 pictures = r.i32();
    if (!r.ok())
        return fail("The file ends early.");
    if (m_nPageCount < 1 || m_nPageCount > kMaxPages)
        return fail("The page count is out of range.");
    if (!(m_dPaperWidth > 0 && m_dPaperWidth <= kMaxPaperInches && m_dPaperHeight > 0 &&
          m_dPaperHeight <= kMaxPaperInches))
        return fail("The paper size is out of range.");
    // Every block record takes at least 45 bytes.
    if (pictures < 0 || pictures > kMaxPictures || qint64(pictures) * 45 > r.left())
        return fail("The picture count is out of range.");
    m_nFrameWidth = std::clamp(m_nFrameWidth, -1, 1000);
    readBlock(r, m_well);
    readBlock(r, m_elev);
    readBlock(r, m_depths);
    readBlock(r, m_comment);
    for (qint32 i = 0; i < pictures && r.ok(); ++i) {
        auto g = std::make_unique<CBlock_Graphic>();
        readBlock(r, *g);
        m_pictures.push_back(std::move(g));
    }
    readBlock(r, m_coords);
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

CPageElementsObj::LoadResult CPageElementsObj::LoadBytes(const QByteArray& bytes, CPageElementsObj& into) {
    qsizetype pos = 0;
    Reader r(bytes, pos);
    const double version = r.f64();
    if (!r.ok())
        return LoadResult::Damaged;
    if (!(version >= kPageHeaderMinVersion))
        return LoadResult::WrongVersion;
    return into.Read(bytes, pos) ? LoadResult::Ok : LoadResult::Damaged;
}

CPageElementsObj::LoadResult CPageElementsObj::LoadFile(const QString& path) {
    QFile f(kv::mapStoredPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return LoadResult::CannotOpen;
    if (f.size() > kMaxFileBytes)
        return LoadResult::Damaged;
    return LoadBytes(f.readAll(), *this);
}

void CPageElementsObj::EnableAllBlocks(bool enable) {
    for (CBlockObj* b : FixedBlocks())
        b->m_bEnabled = enable;
}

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
    if (!well->IsEOF()) {
        m_strWellName = well->m_WELL_NAME;
        m_strUwi = well->m_UWI;
    }
    m_pWell = std::move(well);
    return m_pWell.get();
}

double CPageElementsObj::Scale(const kv::DC& dc) const { return dc.getDeviceCaps(kv::DevCap::LogPixelsX) / 96.0; }

kv::Rect CPageElementsObj::GetBlockDeviceRect(const kv::DC& dc, const CBlockObj& block) const {
    const double z = dc.isPrinting() ? 100.0 : m_dZoom;
    const double s = Scale(dc);
    const kv::Rect r = block.GetRect();
    auto map = [&](int c) { return int(std::clamp(c / 100.0 * z * s, -1e8, 1e8)); };
    return kv::Rect(map(r.left), map(r.top), map(r.right), map(r.bottom));
}

int CPageElementsObj::Length(const kv::DC& dc, int units) const {
    int v = int(std::clamp(units * Scale(dc), -1e8, 1e8));
    if (!dc.isPrinting())
        v = int(v / 100.0 * m_dZoom);
    return v;
}

kv::Font CPageElementsObj::CreateHeaderFont(const kv::DC& dc, int width, int height, bool bold) const {
    double h = sane(height), w = sane(width);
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

kv::Pen CPageElementsObj::CreateFramePen(const kv::DC& dc) const {
    return kv::makePen(kv::ps::Solid, std::max(1, Length(dc, m_nFrameWidth)), m_crFrame);
}

void CPageElementsObj::DrawTitle(kv::DC& dc, int x, int y, const QString& text, kv::ColorRef colour) const {
    const kv::Font old = dc.selectFont(CreateHeaderFont(dc, m_titleFont.width, m_titleFont.height, true));
    const kv::ColorRef oldColour = dc.setTextColor(colour);
    const int oldAlign = dc.setTextAlign(kv::ta::Left | kv::ta::Top);
    dc.textOut(x, y, text);
    dc.setTextAlign(oldAlign);
    dc.setTextColor(oldColour);
    dc.selectFont(old);
}

bool CPageElementsObj::IsLightColor(kv::ColorRef c) {
    const double r = kv::GetRValue(c), g = kv::GetGValue(c), b = kv::GetBValue(c);
    return (0.299 * r + 0.587 * g + 0.114 * b + 0.2126 * r + 0.7152 * g + 0.0722 * b) * 0.5 > 130;
}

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

void CPageElementsObj::DrawBlockList(kv::DC& dc, const CBlockObj& block, const QString& title,
                                     const std::vector<std::pair<QString, QString>>& rows) {
    const kv::Rect r = GetBlockDeviceRect(dc, block);
    DrawFrame(dc, r);
    const double s = Scale(dc);
    const int m = Length(dc, 5);
    int y = r.top + Length(dc, 12);
    if (!title.isEmpty()) {
        DrawTitle(dc, r.left + m, y, title, m_crTitle);
        y += Length(dc, 20);
    }
    const kv::Font head = CreateHeaderFont(dc, block.m_headFont.width, block.m_headFont.height, true);
    const kv::Font text = CreateHeaderFont(dc, block.m_textFont.width, block.m_textFont.height, false);
    kv::Font old = dc.selectFont(head);
    QString longest;
    for (const auto& row : rows)
        if (row.first.size() > longest.size())
            longest = row.first;
    const QSize cap = dc.getTextExtent(longest + QStringLiteral("    "));
    const int step = int(cap.height() + 3 * s);
    const kv::Pen underline = kv::makePen(kv::ps::Solid, std::max(1, int(s)), kv::kBlack);
    const kv::Pen oldPen = dc.selectPen(underline);
    for (const auto& row : rows) {
        y += step;
        const int x = r.left + m + cap.width();
        dc.selectFont(head);
        dc.setTextAlign(kv::ta::Right | kv::ta::Top);
        dc.textOut(x, y, row.first);
        dc.moveTo(x, y + cap.height());
        dc.lineTo(int(r.right - 5 * s), y + cap.height());
        dc.selectFont(text);
        dc.setTextAlign(kv::ta::Center | kv::ta::Top);
        dc.textOut(r.left + cap.width() / 2 + r.width() / 2, int(y + 4 * s), row.second);
    }
    dc.setTextAlign(kv::ta::Left | kv::ta::Top);
    dc.selectPen(oldPen);
    dc.selectFont(old);
}

void CPageElementsObj::DrawBlockTable(kv::DC& dc, const CBlockObj& block, const QStringList& headings,
                                      const std::vector<QStringList>& rows) {
    const kv::Rect r = GetBlockDeviceRect(dc, block);
    DrawFrame(dc, r);
    const double s = Scale(dc);
    const int k = int(headings.size());
    if (k == 0)
        return;
    const int w = r.width();
    const kv::Font head = CreateHeaderFont(dc, block.m_headFont.width, block.m_headFont.height, true);
    const kv::Font text = CreateHeaderFont(dc, block.m_textFont.width, block.m_textFont.height, false);
    kv::Font old = dc.selectFont(head);
    const int oldAlign = dc.setTextAlign(kv::ta::Center | kv::ta::Top);
    int y = r.top + Length(dc, 12);
    for (int i = 0; i < k; ++i)
        dc.textOut(r.left + w * (2 * i + 1) / (2 * k), y, headings[i]);
    y += int(dc.getTextExtent(QStringLiteral("ABC")).height() + 3 * s);
    dc.selectFont(text);
    const int step = int(dc.getTextExtent(QStringLiteral("ABC")).height() + 3 * s);
    for (const QStringList& row : rows) {
        for (int i = 0; i < k && i < row.size(); ++i)
            dc.textOut(r.left + w * (2 * i + 1) / (2 * k), y, row[i]);
        y += step;
        if (y > r.bottom)
            break;
    }
    dc.setTextAlign(oldAlign);
    dc.selectFont(old);
}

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
    } catch (const kv::DbError&) {
    }
    return rows;
}

void CPageElementsObj::DrawPictures(kv::DC& dc) {
    for (auto& g : m_pictures) {
        if (!g->m_bLoaded && !g->m_strPath.isEmpty()) {
            g->m_bLoaded = true;
            g->m_image = kv::loadPictureImage(kv::mapStoredPath(g->m_strPath));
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

void CPageElementsObj::Draw(kv::DC& dc) {
    CWellSet* w = OpenWell();
    if (!w)
        return;
    const bool row = !w->IsEOF();
    auto v = [&](const QString& s) { return row ? s : QString(); };
    auto n = [&](const CNumberText& t) { return row ? t.m_strText : QString(); };
    const int oldBk = dc.setBkMode(kv::kTransparent);
    if (m_well.m_bEnabled)
        DrawBlockList(dc, m_well, {},
                      {{QStringLiteral("Operator: "), v(w->m_OPERATOR)},
                       {QStringLiteral("Well Name: "), v(w->m_WELL_NAME)},
                       {QStringLiteral("Surface Location: "), v(w->m_SURFACE_LATITUDE)},
                       {QStringLiteral("Bottom Hole Location: "), v(w->m_BASE_LONGITUDE)},
                       {QStringLiteral("UWI: "), v(w->m_UWI)},
                       {QStringLiteral("Well License #: "), v(w->m_WELL_NO)},
                       {QStringLiteral("Pool / Field: "), v(w->m_FIELD_POOL_WILDCAT)},
                       {QStringLiteral("Well Licensee: "), v(w->m_LICENSEE)},
                       {QStringLiteral("Province / State: "), v(w->m_PROVINCE_STATE)},
                       {QStringLiteral("Country: "), v(w->m_COUNTRY)}});
    if (m_elev.m_bEnabled) {
        const CNumberText kbToGround(w->m_KB_ELEV.GetValue(0) - w->m_GROUND_ELEV.GetValue(0), 2);
        DrawBlockList(dc, m_elev, {},
                      {{QStringLiteral("Reference: "), n(w->m_REF_ELEV)},
                       {QStringLiteral("Cut(-) / Fill(+): "), n(w->m_CUT)},
                       {QStringLiteral("K.B. to Ground: "), row ? kbToGround.m_strText : QString()},
                       {QStringLiteral("Ground: "), n(w->m_GROUND_ELEV)},
                       {QStringLiteral("Kelly Bushing: "), n(w->m_KB_ELEV)},
                       {QStringLiteral("Casing Flange: "), n(w->m_CASING_FLANGE_ELEV)}});
    }
    if (m_depths.m_bEnabled) {
        auto m = [&](const CNumberText& t) { return n(t) + QStringLiteral(" m"); };
        DrawBlockTable(dc, m_depths,
                       {QStringLiteral("Measurement Type"), QStringLiteral("Measured Depth"),
                        QStringLiteral("True Vertical Depth")},
                       {{QStringLiteral("Drillers TD (Tally)"), m(w->m_DRILL_TOTAL_DEPTH), m(w->m_TVD_DEPTH)},
                        {QStringLiteral("Drillers TD (Strap or SLM)"), m(w->m_STEEL_LINE_DEPTH), m(w->m_STEEL_LINE_TVD)},
                        {QStringLiteral("Loggers TD"), m(w->m_LOGGER_DEPTH), m(w->m_LOGGER_TVD)}});
    }
    if (m_comment.m_bEnabled)
        DrawBlockList(dc, m_comment, QStringLiteral("Remarks"), {{QString(), v(w->m_REMARK)}});
    if (m_coords.m_bEnabled)
        DrawBlockList(dc, m_coords, QStringLiteral("Surface"),
                      {{QStringLiteral("Long/Lat: "), v(w->m_SURFACE_LONGITUDE + QStringLiteral(" / ") + w->m_SURFACE_LATITUDE)},
                       {QStringLiteral("Grid: "), v(w->m_SURFACE_EW)},
                       {QString(), v(w->m_SURFACE_NS)},
                       {QStringLiteral("UTM: "), row ? w->m_UTM_EAST.m_strText + QStringLiteral(" / ") + w->m_UTM_NORTH.m_strText : QString()},
                       {QStringLiteral("Int. Csg. Long/Lat: "), v(w->m_ICP_LONGITUDE + QStringLiteral(" / ") + w->m_ICP_LATITUDE)},
                       {QStringLiteral("Grid: "), v(w->m_ICP_EW)},
                       {QString(), v(w->m_ICP_NS)},
                       {QStringLiteral("Bottom Long/Lat: "), v(w->m_BASE_LONGITUDE + QStringLiteral(" / ") + w->m_BASE_LATITUDE)},
                       {QStringLiteral("Grid: "), v(w->m_BASE_EW)},
                       {QString(), v(w->m_BASE_NS)}});
    if (m_fluids.m_bEnabled)
        DrawBlockTable(dc, m_fluids, {QStringLiteral("Fluid Type"), QStringLiteral("From"), QStringLiteral("To")},
                       LoadRows(1));
    if (m_casing.m_bEnabled)
        DrawBlockTable(dc, m_casing,
                       {QStringLiteral("Type"), QStringLiteral("Hole Size"), QStringLiteral("Casing Size"),
                        QStringLiteral("Landed @")},
                       LoadRows(0));
    if (m_work.m_bEnabled)
        DrawBlockTable(dc, m_work,
                       {QStringLiteral("Contractor"), QStringLiteral("Geologist"), QStringLiteral("Interval"),
                        QStringLiteral("Dates")},
                       LoadRows(2));
    if (m_summary.m_bEnabled)
        DrawBlockList(dc, m_summary, {},
                      {{QStringLiteral("Spud Date: "), row ? dateText(w->m_SPUD_DATE) : QString()},
                       {QStringLiteral("Contractor: "), v(w->m_OPERATOR)},
                       {QStringLiteral("TD Date: "), row ? dateText(w->m_FINAL_DRILL_DATE) : QString()},
                       {QStringLiteral("Rig Release Date: "), row ? dateText(w->m_RIG_RELEASE_DATE) : QString()}});
    if (m_logging.m_bEnabled)
        DrawBlockTable(dc, m_logging,
                       {QStringLiteral("Job#"), QStringLiteral("Run#"), QStringLiteral("On Bottom Date"),
                        QStringLiteral("BH Temp"), QStringLiteral("Logging Tools")},
                       LoadRows(3));
    DrawPictures(dc);
    dc.setBkMode(oldBk);
}

#include "print/tiff_image.h"

bool LoadImagePageHeader(const QString& path, CPageElementsObj& header, bool* loaded) {
    if (loaded)
        *loaded = false;
    switch (header.LoadFile(path)) {
    case CPageElementsObj::LoadResult::Ok:
        if (loaded)
            *loaded = true;
        return true;
    case CPageElementsObj::LoadResult::CannotOpen:
        return true;
    case CPageElementsObj::LoadResult::WrongVersion:
    case CPageElementsObj::LoadResult::Damaged:
        break;
    }
    kv::ui().messageBox(QStringLiteral("Wrong Version of File, Cannot Open"),
                        QStringLiteral("Error Reading Ext Report File"), kv::mb::IconError);
    return false;
}

int AddPageHeaderPages(CTiffImageJob& job, CPageElementsObj& header, int top, int dpi) {
    const int w = int(std::lround(header.m_dPaperWidth * dpi));
    const int h = int(std::lround(header.m_dPaperHeight * dpi));
    for (int i = 0; i < header.m_nPageCount; ++i) {
        TiffImageSection s;
        s.rect = QRect(0, top + i * h, w, h);
        s.drawPage = [&header](kv::DC& dc) { header.Draw(dc); };
        job.m_sections.push_back(std::move(s));
    }
    return h * header.m_nPageCount;
}
