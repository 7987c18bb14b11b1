/*
 * Turns symbol scripts into placeable metafiles and reads such files back. Compile reads the
 * script's lines once and hands them to runPass for colour, for monochrome or for both. Each pass
 * sends every line through runLine, which records drawing calls and fills numbered tables of pens,
 * brushes, rectangles and polygons that later lines refer to. The pass then writes the plain
 * metafile, puts the header in front and loads the result into m_hMetafile. CompileToBitmap plays
 * that metafile into an image.
 */
#include "symbols/metafile_symbol.h"

#include "common/device_units.h"
#include "common/drawing_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace kv {

namespace {

// Library paths may come with backslashes from stored data.
QString localPath(const QString& path) {
    // A path that exists is used as it stands, since outside Windows a backslash can be part of a
    // file name.
    if (QFileInfo::exists(path))
        return path;
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return slashed;
}

// A decimal integer at the start of the text (after blanks); none without digits.
std::optional<int> readInt(const QString& text) {
    // Text after the digits is ignored, so "12abc" gives 12, while "- 5" gives none because the
    // sign must touch the digits.
    QString t = text.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        neg = t[i++] == QLatin1Char('-');
    long long v = 0;
    int digits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        // Capping at 2^31 on each step keeps v * 10 from overflowing however many digits follow.
        // The final clamp then yields INT_MAX, or INT_MIN for a negative number.
        v = std::min<long long>(v * 10 + (t[i].unicode() - '0'), 1LL << 31);
        ++i;
        ++digits;
    }
    if (!digits)
        return std::nullopt;
    return int(std::clamp<long long>(neg ? -v : v, INT_MIN, INT_MAX));
}

// Blanks inside the text go too, so "LIGHT BLUE" matches the colour name LIGHTBLUE.
QString noBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

} // namespace

std::optional<Metafile> LoadMetafileBits(const QString& pathIn, int* unitsPerInch, QSize* size) {
    QFile f(localPath(pathIn));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray head = f.read(kPlaceableHeaderSize);
    auto ph = readPlaceableHeader(head);
    if (!ph)
        return std::nullopt;
    QByteArray mfHead = f.read(18);
    if (mfHead.size() < 18)
        return std::nullopt;
    // The metafile header gives the total length in 16-bit words, low byte first, at bytes 6 to 9.
    // Held in 64 bits, the doubling below cannot overflow.
    std::uint64_t words = std::uint8_t(mfHead[6]) | (std::uint8_t(mfHead[7]) << 8) |
                          (std::uint32_t(std::uint8_t(mfHead[8])) << 16) |
                          (std::uint32_t(std::uint8_t(mfHead[9])) << 24);
    // Never more than the file holds.
    if (words * 2 < 18 || words * 2 > std::uint64_t(f.size() - kPlaceableHeaderSize))
        return std::nullopt;
    // The length counts the 18 header bytes already read, so only the rest is fetched. Bytes after
    // the stated length are left out.
    QByteArray body = mfHead + f.read(qint64(words * 2 - 18));
    auto mf = Metafile::fromBytes(body);
    if (!mf)
        return std::nullopt;
    if (unitsPerInch)
        *unitsPerInch = ph->unitsPerInch;
    if (size)
        *size = QSize(ph->right, ph->bottom);
    return mf;
}

// Expects a plain metafile: the contents are not checked for a header, so a second call on the
// same file would stack another one in front.
bool WritePlaceableHeader(const QString& pathIn, int unitsPerInch, int width, int height) {
    QString path = localPath(pathIn);
    QFile plain(path);
    if (!plain.open(QIODevice::ReadOnly))
        return false;
    // Read before the file is replaced, because the commit puts a new file with a new time in its
    // place.
    QDateTime modified = plain.fileTime(QFileDevice::FileModificationTime);
    QByteArray body = plain.readAll();
    plain.close();
    // The temporary file lies in the target's own folder and is renamed over it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(placeableHeaderBytes(unitsPerInch, width, height));
    out.write(body);
    // The writes need no checks of their own: QSaveFile makes commit fail after a write error and
    // leaves the old file untouched.
    if (!out.commit())
        return false;
    QFile stamped(path);
    // Opened for reading and writing because write-only would empty the file. A time that cannot
    // be restored does not count as failure.
    if (modified.isValid() && stamped.open(QIODevice::ReadWrite))
        stamped.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

// Names must match exactly, in capitals, and their values are particular to these scripts: BLUE,
// for one, gives 0, 255, 255. Text that is neither a name nor digits, such as "PINK", ends up
// black because each part reads as 0.
ColorRef ScriptColor(const QString& text) {
    static const struct {
        const char* name;
        int r, g, b;
    } names[] = {
        {"WHITE", 255, 255, 255},
        {"LIGHTBLUE", 128, 255, 255},
        {"RED", 255, 0, 0},
        {"GREEN", 0, 255, 0},
        {"BLUE", 0, 255, 255},
        {"GRAY", 128, 128, 128},
        {"LIGHTGRAY", 192, 192, 192},
        {"YELLOW", 255, 255, 0},
        {"ORANGE", 255, 128, 0},
        {"PURPLE", 255, 0, 255},
        {"GREENLYBROWN", 128, 128, 64},
        {"VIOLET", 255, 0, 255},
        {"BROWN", 128, 0, 0},
        {"DARKGREEN", 0, 128, 0},
        {"LIGHTYELLOW", 255, 255, 128},
        {"BLACK", 0, 0, 0},
    };
    for (const auto& n : names)
        if (text == QLatin1String(n.name))
            return RGB(n.r, n.g, n.b);
    // Digits go three to a channel: "255128000" gives red 255, green 128, blue 0. A part above 255
    // wraps, so 300 becomes 44.
    auto part = [](const QString& s) { return int(std::uint8_t(readInt(s).value_or(0) % 256)); };
    return RGB(part(text.mid(0, 3)), part(text.mid(3, 3)), part(text.mid(6)));
}

void CMetafileSymbol::runLine(const QString& line, bool mono) {
    // A word's position here is its case number in the switch below, so the two must be changed
    // together, along with the 16 in the loop. The word may stand anywhere in the line; if a line
    // holds two, the one earlier in this table wins.
    static const char* const words[] = {"DRAWINGAREA", "CREATEPEN",  "SELECTPEN", "CREATEBRUSH",
                                        "SELECTBRUSH", "CREATERECT", "FILLRECT",  "FRAMERECT",
                                        "CREATEPOLY",  "FILLPOLY",   "FRAMEPOLY", "ELLIPSE",
                                        "MOVETO",      "LINETO",     "OPAQUE",    "TRANSPARENT"};
    int cmd = -1;
    for (int i = 0; i < 16 && cmd < 0; ++i)
        if (line.contains(QLatin1String(words[i])))
            cmd = i;
    if (cmd < 0)
        return;
    // Required for every command, so OPAQUE and TRANSPARENT also need their brackets to take
    // effect.
    int open = line.indexOf(QLatin1Char('(')), close = line.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || close < open)
        return;
    QStringList args = line.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    auto num = [&](int i) -> std::optional<int> {
        if (i >= args.size())
            return std::nullopt;
        return readInt(args[i]);
    };
    auto text = [&](int i) { return i < args.size() ? noBlanks(args[i]) : QString(); };
    // Succeeds only if the first n arguments all start with a number; further arguments are
    // ignored.
    auto nums = [&](int n, int* out) {
        for (int i = 0; i < n; ++i) {
            auto v = num(i);
            if (!v)
                return false;
            out[i] = *v;
        }
        return true;
    };
    MetafileRecorder& rec = *m_rec;
    int v[4];
    switch (cmd) {
    case 0: // DRAWINGAREA
        if (!nums(2, v))
            return;
        m_nAreaWidth = v[0];
        m_nAreaHeight = v[1];
        // The window extent is recorded once, by the first DRAWINGAREA or CREATERECT to get here.
        // A later DRAWINGAREA still changes the size that goes into the file's header.
        if (!m_bExtentSet) {
            rec.setWindowExt(v[0], v[1]);
            m_bExtentSet = true;
        }
        return;
    case 1: { // CREATEPEN
        if (args.size() < 3 || m_nPens >= kMaxPens)
            return;
        QString style = text(0), colourText = text(2);
        auto width = num(1);
        if (!width)
            return;
        ColorRef c;
        // In monochrome a fourth argument, if given, supplies the colour. Otherwise WHITE stays
        // white and other colours turn black, so that outlines remain visible.
        if (!mono)
            c = ScriptColor(colourText);
        else if (args.size() > 3 && !text(3).isEmpty())
            c = ScriptColor(text(3));
        else if (colourText.compare(QLatin1String("WHITE"), Qt::CaseInsensitive) == 0)
            c = ScriptColor(colourText);
        else
            c = kBlack;
        // Dashed and dotted pens get width 1 whatever the script says, as GDI draws those styles
        // solid when wider.
        Pen pen = style == QLatin1String("DASH")  ? makePen(ps::Dash, 1, c)
                  : style == QLatin1String("DOT") ? makePen(ps::Dot, 1, c)
                                                  : makePen(ps::Solid, *width, c);
        m_pens[m_nPens++] = rec.createPen(pen);
        return;
    }
    case 2: // SELECTPEN
        // Scripts count from 1, so SELECTPEN(1) takes m_pens[0]. A refused CREATEPEN uses up no
        // number, which moves the pens after it down by one.
        if (auto i = num(0); i && *i >= 1 && *i <= m_nPens)
            rec.selectObject(m_pens[*i - 1]);
        return;
    case 3: { // CREATEBRUSH
        if (args.isEmpty() || m_nBrushes >= kMaxBrushes)
            return;
        QString colourText = text(0);
        ColorRef c;
        // The reverse of the pen rule: in monochrome all fills but BLACK turn white, so a red area
        // becomes white inside its black outline.
        if (!mono)
            c = ScriptColor(colourText);
        else if (colourText.compare(QLatin1String("BLACK"), Qt::CaseInsensitive) == 0)
            c = ScriptColor(colourText);
        else
            c = kWhite;
        m_brushes[m_nBrushes++] = rec.createBrush(solidBrush(c));
        return;
    }
    case 4: // SELECTBRUSH
        if (auto i = num(0); i && *i >= 1 && *i <= m_nBrushes)
            rec.selectObject(m_brushes[*i - 1]);
        return;
    case 5: // CREATERECT
        if (!nums(4, v) || m_nRects >= kMaxRects)
            return;
        m_rects[m_nRects++] = Rect(v[0], v[1], v[2], v[3]);
        if (!m_bExtentSet) {
            rec.setWindowExt(v[2], v[3]);
            m_bExtentSet = true;
        }
        return;
    case 6: { // FILLRECT
        if (!nums(2, v) || v[0] < 1 || v[0] > m_nRects || v[1] < 1 || v[1] > m_nBrushes)
            return;
        const Rect& r = m_rects[v[0] - 1];
        // Saving and restoring keeps this brush from staying selected for the shapes that follow.
        rec.saveDC();
        rec.selectObject(m_brushes[v[1] - 1]);
        rec.patBlt(r.left, r.top, r.width() + 3, r.height() + 3, rop::PatCopy);
        rec.restoreDC(-1);
        return;
    }
    case 7: { // FRAMERECT
        if (!nums(2, v) || v[0] < 1 || v[0] > m_nRects)
            return;
        const Rect& r = m_rects[v[0] - 1];
        rec.moveTo(r.left, r.top);
        rec.lineTo(r.left, r.bottom);
        rec.lineTo(r.right, r.bottom);
        rec.lineTo(r.right, r.top);
        rec.lineTo(r.left, r.top);
        m_ptCurrent = QPoint(r.left, r.top);
        return;
    }
    case 8: { // CREATEPOLY
        if (m_nPolys >= kMaxPolys)
            return;
        int n = 0;
        QPoint* pts = m_polys[m_nPolys];
        // Takes x, y pairs up to the first one that is not numeric or until 20 points are stored;
        // an odd last argument is dropped. A polygon without points gets no number, so each stored
        // one has a first point.
        for (int i = 0; i + 1 < args.size() && n < kMaxPolyPoints; i += 2) {
            auto x = num(i), y = num(i + 1);
            if (!x || !y)
                break;
            pts[n++] = QPoint(*x, *y);
        }
        if (n > 0)
            m_polyPoints[m_nPolys++] = n;
        return;
    }
    case 9:
    case 10: { // FILLPOLY, FRAMEPOLY
        if (!nums(3, v) || v[0] < 1 || v[0] > m_nPolys)
            return;
        int n = m_polyPoints[v[0] - 1];
        const QPoint* src = m_polys[v[0] - 1];
        QPoint moved[kMaxPolyPoints];
        // Shifts the polygon so that its first point lands on the given position. With points
        // (10,10) and (20,10) placed at (100,50), d is (90,40) and the second point moves to
        // (110,50).
        QPoint d = QPoint(v[1], v[2]) - src[0];
        for (int i = 0; i < n; ++i)
            moved[i] = src[i] + d;
        if (cmd == 9)
            rec.polygon(moved, n);
        else
            rec.polyline(moved, n);
        return;
    }
    case 11: // ELLIPSE
        if (nums(4, v))
            rec.ellipse(v[0], v[1], v[2], v[3]);
        return;
    case 12: // MOVETO
        if (!nums(2, v))
            return;
        rec.moveTo(v[0], v[1]);
        m_ptCurrent = m_ptLine = QPoint(v[0], v[1]);
        return;
    case 13: // LINETO: back to the line point as well, so both ends are drawn
        if (!nums(2, v))
            return;
        rec.lineTo(v[0], v[1]);
        rec.lineTo(m_ptLine.x(), m_ptLine.y());
        rec.moveTo(v[0], v[1]);
        m_ptCurrent = m_ptLine = QPoint(v[0], v[1]);
        return;
    case 14:
        rec.setBkMode(kOpaque);
        return;
    case 15:
        rec.setBkMode(kTransparent);
        return;
    default:
        return;
    }
}

bool CMetafileSymbol::runPass(bool mono) {
    // The recorder lives for this pass only, and m_rec is cleared before it goes out of scope.
    MetafileRecorder rec;
    m_rec = &rec;
    // All script state starts from zero, since the colour and monochrome passes run over the same
    // lines and must number their objects alike.
    m_nPens = m_nBrushes = m_nRects = m_nPolys = 0;
    m_nAreaWidth = m_nAreaHeight = 0;
    m_bExtentSet = false;
    m_ptCurrent = m_ptLine = QPoint();
    rec.setMapMode(mm::Anisotropic);
    rec.setWindowOrg(0, 0);
    for (const QString& line : m_lines)
        runLine(line, mono);
    m_rec = nullptr;
    // Without a usable DRAWINGAREA the size comes from the first rectangle, and failing that is 50
    // by 21.
    if (m_nAreaWidth <= 0 || m_nAreaHeight <= 0) {
        if (m_nRects > 0) {
            m_nAreaWidth = m_rects[0].width();
            m_nAreaHeight = m_rects[0].height();
        } else {
            m_nAreaWidth = 50;
            m_nAreaHeight = 21;
        }
    }
    QSaveFile out(m_strOutputFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(rec.finish());
    if (!out.commit())
        return false;
    // The header can be written only now, because the script's lines decide the area. At 254 units
    // to the inch one unit is a tenth of a millimetre.
    if (!WritePlaceableHeader(m_strOutputFile, 254, m_nAreaWidth, m_nAreaHeight))
        return false;
    m_hMetafile = LoadMetafileBits(m_strOutputFile, &m_nUnitsPerInch);
    return m_hMetafile.has_value();
}

// True means only that the script was read; how a pass went shows in m_hMetafile, as
// CompileToBitmap checks.
bool CMetafileSymbol::Compile(const QString& scriptPathIn, bool makeColour, bool makeMono) {
    QString scriptPath = localPath(scriptPathIn);
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_lines.clear();
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        m_lines << fromCp1252(raw.constData(), int(raw.size()));
    }
    QFileInfo info(scriptPath);
    QString colourFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".wmf"));
    m_strOutputFile = colourFile;
    if (makeColour)
        runPass(false);
    if (makeMono) {
        QDir dir = info.dir();
        // QSaveFile does not create folders, so this one must exist before the monochrome pass.
        dir.mkpath(QStringLiteral("Mono"));
        m_strOutputFile = dir.filePath(QStringLiteral("Mono/") + info.completeBaseName() +
                                       QStringLiteral(".wmf"));
        runPass(true);
        // The name goes back to the colour file, but m_hMetafile and the area still come from the
        // monochrome pass.
        m_strOutputFile = colourFile;
    }
    return true;
}

bool CMetafileSymbol::CompileToBitmap(const QString& scriptPath) {
    if (!Compile(scriptPath, true, false) || !m_hMetafile)
        return false;
    int dpiX = screenDpiX(), dpiY = screenDpiY();
    // Area units become pixels, rounded up with one to spare: at 96 dots per inch an area 50 wide
    // gives 18.9, so 19 + 1 = 20.
    int w = int(std::ceil(double(dpiX) * m_nAreaWidth / 254.0)) + 1;
    int h = int(std::ceil(double(dpiY) * m_nAreaHeight / 254.0)) + 1;
    QImage img = makeImage(w, h, dpiX, dpiY);
    {
        DC dc(&img);
        dc.setMapMode(mm::Isotropic);
        // In the isotropic mode the window extent has to be set before the viewport extent, which
        // is fitted to its proportions.
        dc.setWindowExt(std::max(1, m_nAreaWidth), std::max(1, m_nAreaHeight));
        dc.setViewportExt(w, h);
        Region clip = Region::rect(0, 0, w, h);
        dc.selectClipRgn(&clip);
        m_hMetafile->play(dc);
    }
    // The name up to its first "." within the script's own folder.
    QFileInfo info(localPath(scriptPath));
    QString stem = info.fileName().section(QLatin1Char('.'), 0, 0);
    return WriteDibFile(info.dir().filePath(stem + QStringLiteral(".dib")), BitmapToDib(img));
}

} // namespace kv
