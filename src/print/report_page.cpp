/*
 * Turns a report template into panes of drawing commands and paints them on a device context,
 * filling in values from the well's data groups. PrepareTemplate first writes legend symbols into
 * the template's open slots when it is given any, then goes through ReadTemplate and ParseLines,
 * which build one CRptPane per BeginPane line; the pane parses its commands up to EndPane.
 * LayoutPanes then draws the panes, and while HasMoreRows holds, ContinueRows followed by another
 * LayoutPanes draws the next page. Template lengths are millimetres, which parsing converts to
 * tenths of a millimetre for paper (y upward when drawn) or to pixels at 96 per inch for bitmaps
 * (y downward). Commands hold plain pointers to the font and data group their pane owns, so
 * neither may be replaced once commands are parsed.
 */
#include "print/report_page.h"

#include "platform/cp1252.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "print/dib_file.h"
#include "print/report_data.h"
#include "common/number_parse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lengths past this many units are no page; they are clamped so that the
// arithmetic of positions cannot overflow.
constexpr double kMaxUnits = 1 << 24;

int clampUnits(double v) {
    // NaN is unequal to itself and becomes 0 here, because std::clamp would let it through and
    // converting it to int is undefined. Infinities end at plus or minus 16777216, and fractions
    // are cut toward zero.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -kMaxUnits, kMaxUnits));
}

// Metafiles referred to by templates are symbols: small.
constexpr qint64 kMaxMetafileBytes = 16 * 1024 * 1024;

QString bannerText() { return QStringLiteral("Velmora 2018 developed by Morvane"); }

// A template path may carry the separators of the system that wrote it.
QString localPath(const QString& stored) {
    if (stored.isEmpty())
        return {};
    return kv::mapStoredPath(stored);
}

std::optional<kv::Metafile> loadPlaceable(const QString& path, kv::PlaceableHeader* header) {
    QFile f(localPath(path));
    // The size is tested before reading, so an oversized file is not pulled into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxMetafileBytes)
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    auto h = kv::readPlaceableHeader(bytes);
    if (!h)
        return std::nullopt;
    auto mf = kv::Metafile::fromBytes(bytes.mid(kv::kPlaceableHeaderSize));
    // The caller's header is written only when the metafile parsed as well, so on failure it keeps
    // what it held. A null header is allowed; DrawColourBar passes one because it needs no sizes.
    if (mf && header)
        *header = *h;
    return mf;
}

// Text placed into a template line from data: it must stay one parameter of
// one line.
QString slotText(QString text) {
    // nextToken ends a parameter at "," and "]", and ExtractBrackets looks for "[" and "]", so
    // these characters would shift every parameter after the text. For example "Sand, fine [wet]"
    // keeps its look but becomes one parameter ending in "(wet)".
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
        else if (c == u',')
            c = QChar(0x201A); // looks like a comma, separates nothing
        else if (c == u'[')
            c = u'(';
        else if (c == u']')
            c = u')';
    }
    return text;
}

// Characters of a file name cannot be swapped as slotText does, since the result would name a
// different file. A name with a comma or a bracket is therefore refused outright.
bool safeSlotName(const QString& name) {
    return kv::isSingleFileName(name) && !name.contains(u',') && !name.contains(u'[') &&
           !name.contains(u']');
}

} // namespace

// ---- CRptCommand ------------------------------------------------------------

CRptCommand::CRptCommand() = default;
CRptCommand::~CRptCommand() = default;

bool CRptCommand::GetRect(kv::Rect&) const { return true; }

// The list keeps its closing "]" because nextToken needs a separator after the last parameter:
// "DrawLine[1,2]" gives "1,2]". The optional second bracket is returned without its "]" and is
// cleared when the line has none. A "]" standing before the first "[" makes the line fail.
bool CRptCommand::ExtractBrackets(const QString& line, QString& list, QString* second) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    if (open < 0 || close < 0 || close < open)
        return false;
    list = line.mid(open + 1, close - open);
    if (second) {
        second->clear();
        const qsizetype o2 = line.indexOf(u'[', close + 1);
        if (o2 >= 0) {
            const qsizetype c2 = line.indexOf(u']', o2 + 1);
            if (c2 >= 0)
                *second = line.mid(o2 + 1, c2 - o2 - 1);
        }
    }
    return true;
}

namespace {
// The next parameter: the text before the first "," or "]", removed from the
// list with its separator.
bool nextToken(QString& list, QString& token) {
    // From "10,20]" the first call takes "10" and leaves "20]", and the next takes "20" and leaves
    // nothing. An empty parameter fails without being removed, so every later read of the same
    // list fails too.
    qsizetype i = 0;
    while (i < list.size() && list[i] != u',' && list[i] != u']')
        ++i;
    if (i >= list.size() || i == 0)
        return false;
    token = list.left(i);
    list.remove(0, i + 1);
    return true;
}
} // namespace

// Reads the number at the start of the parameter. On failure the value is untouched, but a
// parameter that was not a number has already been taken off the list.
bool CRptCommand::ParseReal(QString& list, double& value) {
    QString token;
    if (!nextToken(list, token))
        return false;
    const QByteArray b = token.toLatin1();
    double v = 0;
    if (!kv::parseLeadingNumber(std::string_view(b.constData(), size_t(b.size())), v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Takes leading blanks, one sign and digits, and ignores what follows, so " 12.7" gives 12. A
// parameter without digits is still consumed when the call fails, which lets callers with optional
// sizes go on to the next one.
bool CRptCommand::ParseInt(QString& list, int& value) {
    QString token;
    if (!nextToken(list, token))
        return false;
    qsizetype i = 0;
    while (i < token.size() && (token[i] == u' ' || token[i] == u'\t' || token[i] == u'\r' || token[i] == u'\n'))
        ++i;
    bool neg = false;
    if (i < token.size() && (token[i] == u'-' || token[i] == u'+'))
        neg = token[i++] == u'-';
    long long v = 0;
    bool any = false;
    while (i < token.size() && token[i] >= u'0' && token[i] <= u'9') {
        any = true;
        // Capping after each digit keeps the product well inside long long however many digits
        // come. "99999999999" ends at 2147483647, and its negative at -2147483647, which also fits
        // an int.
        v = std::min<long long>(v * 10 + (token[i].unicode() - u'0'), std::numeric_limits<int>::max());
        ++i;
    }
    if (!any)
        return false;
    value = int(neg ? -v : v);
    return true;
}

// A parameter of blanks alone fails, though it has been removed from the list and has set the text
// to empty.
bool CRptCommand::ParseText(QString& list, QString& text) {
    QString token;
    if (!nextToken(list, token))
        return false;
    text = Trim(token);
    return !text.isEmpty();
}

bool CRptCommand::Parse(bool) { return true; }

// Gives the lower-cased word before the first blank or "[", with "/" standing for a comment line.
// A line that has neither separator has no keyword and gives an empty string; PrepareTemplate then
// copies it as it is.
QString CRptCommand::GetKeyword(const QString& line) {
    if (line == u"\n")
        return QStringLiteral("\n");
    if (line.startsWith(u'/'))
        return QStringLiteral("/");
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == u' ' || line[i] == u'[')
            return line.left(i).toLower();
    return {};
}

QString CRptCommand::Trim(const QString& text) {
    qsizetype a = 0, b = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (a < b && blank(text[a]))
        ++a;
    while (b > a && blank(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

bool CRptCommand::TextToInt(int& value, const QString& text) {
    // The added "]" is the separator ParseInt needs to find the end of the text. Text without a
    // leading number gives 0, and the result is true in that case as well.
    QString list = text + u']';
    value = 0;
    int v = 0;
    if (ParseInt(list, v))
        value = v;
    return true;
}

bool CRptCommand::IntToText(QString& text, int value) {
    text = QString::number(value);
    return true;
}

// Empty text counts as digits, since there is no character that fails the test. Only ASCII 0 to 9
// pass, not the digits of other scripts.
bool CRptCommand::IsDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool CRptCommand::HasBalancedParentheses(const QString& text) {
    return text.count(u'(') == text.count(u')');
}

void CRptCommand::Draw(kv::DC&, bool) {}

// Copies the template line unchanged and puts back the line end that PrepareTemplate cut off.
// Commands that are slots override this to write the line they expand to.
void CRptCommand::WriteTo(QString& out) const {
    out += m_strLine;
    out += u'\n';
}

// A length of 25 mm becomes 250 tenths of a millimetre on paper, the unit of the LoMetric mapping
// mode, or 94 pixels in a bitmap (25 * 96 / 25.4 = 94.49, cut to a whole pixel).
int CRptCommand::Convert(double mm) const {
    if (m_bBitmapUnits)
        return clampUnits(std::trunc(mm * 96.0 / 25.4));
    return clampUnits(mm * 10.0);
}

// ---- parsing ------------------------------------------------------------------

namespace {
const QString kIncorrect = QStringLiteral(" Incorrect parameters.");
}

bool CRptBeginPane::Parse(bool) {
    QString list;
    if (!ExtractBrackets(m_strLine, list) || !ParseInt(list, m_x) || !ParseInt(list, m_y) ||
        !ParseInt(list, m_cx) || !ParseInt(list, m_cy)) {
        m_strError = kIncorrect;
        return false;
    }
    // These shifts are added while the values are still template millimetres, before Convert runs
    // below. With m_nStrip 2 and a strip rectangle 1500 high, a vertical layout moves the pane
    // down by 2 * 150 = 300. The sums run in double and are clamped, so large inputs cannot
    // overflow an int.
    if (m_bBitmapUnits) {
        if (m_nStrip > 0) {
            if (m_bVertical)
                m_y = clampUnits(double(m_y) + double(m_nStrip) * (m_rcStrip.height() / 10));
            else
                m_x = clampUnits(double(m_x) + double(m_nStrip) * (m_rcStrip.width() / 10));
        }
        m_y = clampUnits(double(m_y) + m_nYOffset);
    }
    if (!ParseText(list, m_strMode)) {
        m_strError = kIncorrect;
        return false;
    }
    m_strMode = m_strMode.toLower();
    // Mode "s" shows one row of the data group, while "m" repeats the pane's data texts for each
    // row. CRptPane::Draw and CReportPage::LayoutPanes both branch on this letter, so it must be
    // lower case by now.
    if (m_strMode != u"s" && m_strMode != u"m") {
        m_strError = QStringLiteral(" Unrecognized column specification.");
        return false;
    }
    // Only a pane of many rows has these two further parameters, and it must have both. The second
    // is the distance from one text line to the next.
    if (m_strMode == u"m" && (!ParseInt(list, m_nReserved) || !ParseInt(list, m_nRowStep))) {
        m_strError = kIncorrect;
        return false;
    }
    m_x = Convert(m_x);
    m_y = Convert(m_y);
    m_cx = Convert(m_cx);
    m_cy = Convert(m_cy);
    m_nReserved = Convert(m_nReserved);
    m_nRowStep = Convert(m_nRowStep);
    return true;
}

namespace {
bool parseOneText(CRptCommand& c, QString& out, bool lower) {
    QString list;
    // The typed commands with a single text parameter share this. Group and font names are
    // compared or looked up in lower case, while a symbol folder keeps its case because it is
    // written back into the expanded template.
    if (!CRptCommand::ExtractBrackets(c.m_strLine, list) || !CRptCommand::ParseText(list, out)) {
        c.m_strError = kIncorrect;
        return false;
    }
    if (lower)
        out = out.toLower();
    return true;
}
} // namespace

bool CRptCmdDataGroup::Parse(bool) { return parseOneText(*this, m_strName, true); }
bool CRptFont::Parse(bool) { return parseOneText(*this, m_strFace, true); }
bool CRptSymbolDirectory::Parse(bool) { return parseOneText(*this, m_strFolder, false); }

bool CRptFrameRect::Parse(bool) {
    QString list;
    if (!ExtractBrackets(m_strLine, list) || !ParseInt(list, m_nPen) || !ParseInt(list, m_x) ||
        !ParseInt(list, m_y) || !ParseInt(list, m_cx) || !ParseInt(list, m_cy)) {
        m_strError = kIncorrect;
        return false;
    }
    m_x = Convert(m_x);
    m_y = Convert(m_y);
    m_cx = Convert(m_cx);
    m_cy = Convert(m_cy);
    return true;
}

// The base parse has already converted the rectangle but not the pen, which is reduced here for
// bitmaps. The division is whole, so pens of 1 to 3 become 0.
bool CRptFrameRndRect::Parse(bool noLoad) {
    if (!CRptFrameRect::Parse(noLoad))
        return false;
    if (m_bBitmapUnits)
        m_nPen /= 4;
    return true;
}

bool CRptFrameRndRect::GetRect(kv::Rect& rc) const {
    // Gives the frame in the upward y of paper drawing, so both edges are negated. The stretch
    // that Draw adds for a grown pane is not included.
    rc = kv::Rect(m_x, -m_y, m_x + m_cx, -(m_y + m_cy));
    return true;
}

bool CRptDrawLine::Parse(bool) {
    QString list;
    if (!ExtractBrackets(m_strLine, list) || !ParseInt(list, m_nPen) || !ParseInt(list, m_x1) ||
        !ParseInt(list, m_y1) || !ParseInt(list, m_x2) || !ParseInt(list, m_y2)) {
        m_strError = kIncorrect;
        return false;
    }
    m_x1 = Convert(m_x1);
    m_y1 = Convert(m_y1);
    m_x2 = Convert(m_x2);
    m_y2 = Convert(m_y2);
    return true;
}

bool CRptDrawText::Parse(bool) {
    QString list;
    if (!ExtractBrackets(m_strLine, list)) {
        m_strError = QStringLiteral(" Incorrect initial parameters.  ");
        return false;
    }
    // The parameters come in a fixed order: text, x, y, alignment, size, style. Each has its own
    // error text, so a template author can see which one stopped the parse.
    if (!ParseText(list, m_strText)) {
        m_strError = QStringLiteral(" Incorrect text parameters. ");
        return false;
    }
    if (!ParseInt(list, m_x)) {
        m_strError = QStringLiteral(" Incorrect x coord parameters. ");
        return false;
    }
    if (!ParseInt(list, m_y)) {
        m_strError = QStringLiteral(" Incorrect y coord parameters.");
        return false;
    }
    if (!ParseText(list, m_strAlign)) {
        m_strError = QStringLiteral(" Incorrect alignment parameters. -") + m_strAlign;
        return false;
    }
    m_strAlign = m_strAlign.toLower();
    if (m_strAlign != u"l" && m_strAlign != u"r" && m_strAlign != u"c") {
        m_strError = QStringLiteral(" Unrecognized text alignment parameter.");
        return false;
    }
    if (!ParseInt(list, m_nSize)) {
        m_strError = QStringLiteral(" Incorrect font size parameters. ");
        return false;
    }
    // Some style text must be present, even for plain type, as a blank one fails. TextFont looks
    // only for the letters b, i and u in it.
    if (!ParseText(list, m_strStyle)) {
        m_strError = QStringLiteral(" Incorrect font style parameters. ");
        return false;
    }
    m_strStyle = m_strStyle.toLower();
    m_x = Convert(m_x);
    m_y = Convert(m_y);
    m_nSize = Convert(m_nSize);
    return true;
}

bool CRptDrawData::Parse(bool noLoad) {
    if (!CRptDrawText::Parse(noLoad))
        return false;
    // For a data command the text parameter is a field name. It is kept apart because drawing
    // overwrites m_strText with the value of the current row.
    m_strField = m_strText;
    return true;
}

bool CRptDrawBitMap::Parse(bool) {
    QString list;
    if (!ExtractBrackets(m_strLine, list) || !ParseText(list, m_strFile) || !ParseInt(list, m_x) ||
        !ParseInt(list, m_y)) {
        m_strError = kIncorrect;
        return false;
    }
    // The sizes may be left out. A missing one becomes 0, and Draw then paints nothing, since the
    // bitmap's own size is not used in its place.
    if (!ParseInt(list, m_cx))
        m_cx = 0;
    if (!ParseInt(list, m_cy))
        m_cy = 0;
    m_x = Convert(m_x);
    m_y = Convert(m_y);
    m_cx = Convert(m_cx);
    m_cy = Convert(m_cy);
    return true;
}

bool CRptDrawWMF::Parse(bool noLoad) {
    QString list;
    double x = 0, y = 0;
    if (!ExtractBrackets(m_strLine, list) || !ParseText(list, m_strFile) || !ParseReal(list, x) ||
        !ParseReal(list, y)) {
        m_strError = kIncorrect;
        return false;
    }
    // The position stays in tenths of a millimetre for bitmaps too, unlike the other commands, and
    // is turned into pixels only when drawn. Read as a real number, it keeps fractions: 12.34 mm
    // becomes 123.
    m_x = clampUnits(x * 10);
    m_y = clampUnits(y * 10);
    if (!ParseInt(list, m_cx))
        m_cx = 0;
    if (!ParseInt(list, m_cy))
        m_cy = 0;
    // A "?" stands for the home folder, and whatever precedes it is dropped. With a home folder
    // "/app", "?\symbol\a.wmf" becomes "/app\symbol\a.wmf"; without one, the separator after the
    // "?" is dropped too and the relative path "symbol\a.wmf" remains.
    const qsizetype q = m_strFile.indexOf(u'?');
    if (q >= 0)
        m_strFile = m_strHomeDir.isEmpty() ? m_strFile.mid(q + 2) : m_strHomeDir + m_strFile.mid(q + 1);
    m_strFile = Trim(m_strFile.toLower());
    // PrepareTemplate parses with noLoad because it needs only the name; the metafile is read when
    // the expanded template is parsed again. A file that cannot be loaded does not fail the parse,
    // as the facies box is drawn without one and other commands simply draw nothing.
    if (!noLoad) {
        kv::PlaceableHeader h;
        m_metafile = loadPlaceable(m_strFile, &h);
        if (m_metafile) {
            m_nUnitsPerInch = h.unitsPerInch;
            // One missing size is enough to take both from the metafile's header, which keeps its
            // proportions.
            if (m_cx == 0 || m_cy == 0) {
                m_cx = h.right;
                m_cy = h.bottom;
            } else {
                m_cx = Convert(m_cx);
                m_cy = Convert(m_cy);
            }
        }
    }
    return true;
}

bool CRptDrawDynamicText::Parse(bool) {
    QString list, second;
    if (!ExtractBrackets(m_strLine, list, &second) || !ParseText(list, m_strKind) ||
        !ParseInt(list, m_nIndex)) {
        m_strError = kIncorrect;
        return false;
    }
    m_strKind = m_strKind.toLower();
    // The kind and index have been taken off, so what is left holds the position and style
    // parameters with their closing "]". WriteTo joins it directly behind the new text.
    m_strRest = list;
    if (!second.isEmpty())
        m_strDefault = second;
    return true;
}

// An expanded slot becomes an ordinary DrawText line. With text "Oil" and rest "10,20,r,4,b]" it
// writes "DrawText[Oil,10,20,r,4,b]". An unfilled slot writes its default from the second bracket,
// or nothing at all, so the line disappears from the page.
void CRptDrawDynamicText::WriteTo(QString& out) const {
    if (m_strText.isEmpty() && !m_strDefault.isEmpty())
        out += QStringLiteral("DrawText[") + m_strDefault + u',' + m_strRest + u'\n';
    else if (!m_bFree && !m_strText.isEmpty())
        out += QStringLiteral("DrawText[") + m_strText + u',' + m_strRest + u'\n';
}

void CRptDrawDynamicWMF::WriteTo(QString& out) const {
    if (m_strFile.isEmpty() && !m_strDefault.isEmpty()) {
        out += QStringLiteral("DrawMetafile[") + m_strFolder + u'\\' + m_strDefault + u',' + m_strRest + u'\n';
    } else if (!m_bFree && !m_strFile.isEmpty()) {
        out += QStringLiteral("DrawMetafile[") + m_strFolder + u'\\' + m_strFile + u',' + m_strRest;
        // The facies box has no file of its own, so its colours and pattern travel in a second
        // bracket such as "[$255,0,2,0]". When the line is parsed again, DrawFaciesBox finds them
        // by the "$"; without this bracket it would draw nothing.
        if (m_strFolder == u"FACIES" && m_strFile == u"FACIES")
            out += QStringLiteral("[$%1,%2,%3,%4]")
                       .arg(m_nFacies[0])
                       .arg(m_nFacies[1])
                       .arg(m_nFacies[2])
                       .arg(m_nFacies[3]);
        out += u'\n';
    }
}

// ---- drawing -----------------------------------------------------------------

namespace {
// A length in tenths of a millimetre as bitmap pixels at 96 per inch.
int tenthsToPixels(int v) { return int(double(v) / 254.0 * 96.0); }
} // namespace

// Paper drawing runs in LoMetric, where y grows upward, so heights are negated there and not in a
// bitmap. m_nStretch is set by CRptPane::Draw before each drawing and lengthens frames that reach
// the bottom of a pane that has grown.
void CRptFrameRect::Draw(kv::DC& dc, bool) {
    if (m_bBitmapUnits)
        m_nPen = tenthsToPixels(m_nPen);
    const int oldMode = dc.setBkMode(kv::kTransparent);
    const kv::Pen old = dc.selectPen(kv::makePen(kv::ps::Solid, m_nPen, kv::kBlack));
    if (m_bBitmapUnits)
        dc.rectangle(m_x, m_y, m_x + m_cx, m_y + m_cy + m_nStretch);
    else
        dc.rectangle(m_x, -m_y, m_x + m_cx, -(m_y + m_cy + m_nStretch));
    dc.selectPen(old);
    dc.setBkMode(oldMode);
}

void CRptFrameRndRect::Draw(kv::DC& dc, bool) {
    const kv::Pen old = dc.selectPen(kv::makePen(kv::ps::Solid, m_nPen, m_crPen));
    if (m_bBitmapUnits)
        dc.roundRect(m_x, m_y, m_x + m_cx, m_y + m_cy + m_nStretch, 5, 5);
    else
        dc.roundRect(m_x, -m_y, m_x + m_cx, -(m_y + m_cy + m_nStretch), 50, 50);
    dc.selectPen(old);
}

void CRptDrawLine::Draw(kv::DC& dc, bool) {
    // The width is worked out in a local copy so that drawing twice gives the same line. Halving
    // can reach 0, hence the lower limit of 1.
    int w = m_nPen;
    if (m_bBitmapUnits)
        w /= 2;
    if (w <= 0)
        w = 1;
    const kv::Pen old = dc.selectPen(kv::makePen(kv::ps::Solid, w, kv::kBlack));
    const int s = m_bBitmapUnits ? 1 : -1;
    dc.moveTo(m_x1, s * m_y1);
    dc.lineTo(m_x2, s * m_y2);
    dc.selectPen(old);
}

// A size of 0 or less means the template's size; DrawFitted passes smaller ones. Style letters may
// be combined in any order, so "bi" gives bold italic. Without a Font line before the text in its
// pane, the face is Arial.
kv::Font CRptDrawText::TextFont(int size) const {
    kv::Font f;
    f.faceName = m_pFont ? m_pFont->m_strFace : QStringLiteral("Arial");
    f.height = size > 0 ? size : m_nSize;
    f.weight = m_strStyle.contains(u'b') ? 700 : 400;
    f.italic = m_strStyle.contains(u'i');
    f.underline = m_strStyle.contains(u'u');
    f.pitchAndFamily = 2; // variable pitch
    return f;
}

int CRptDrawText::TextWidth(kv::DC& dc, const QString& text, int size) const {
    if (text.isEmpty())
        return 0;
    const kv::Font oldFont = dc.selectFont(TextFont(size));
    kv::Rect calc(0, 0, 0, 0);
    // CalcRect measures without painting. NoPrefix must match the flags of the real drawing, or an
    // "&" in the text would make the measured width differ from the drawn one.
    dc.drawText(text, calc, kv::dt::CalcRect | kv::dt::NoPrefix | kv::dt::SingleLine);
    dc.selectFont(oldFont);
    return std::abs(calc.width());
}

int CRptDrawText::LineHeight(kv::DC& dc, int size) const {
    const kv::Font oldFont = dc.selectFont(TextFont(size));
    kv::Rect calc(0, 0, 0, 0);
    dc.drawText(QStringLiteral("Ag"), calc, kv::dt::CalcRect | kv::dt::NoPrefix | kv::dt::SingleLine);
    dc.selectFont(oldFont);
    // The sample has both a tall letter and a descender. The result is at least 1 because
    // DrawFitted divides by it.
    return std::max(1, std::abs(calc.height()));
}

// The alignment letter tells to which side of x the text runs. For x 500 and a width of 120, "r"
// covers 500 to 620, "l" covers 380 to 500, and "c" covers 440 to 560. DrawAt places text by the
// same rule, so the two must change together.
std::pair<int, int> CRptDrawText::Span(kv::DC& dc, const QString& text) const {
    const int w = TextWidth(dc, text);
    if (m_strAlign == u"r")
        return {m_x, m_x + w};
    if (m_strAlign == u"l")
        return {m_x - w, m_x};
    return {m_x - w / 2, m_x - w / 2 + w};
}

// Fills each line with as many words as fit and starts a new one at the first that does not. Runs
// of blanks collapse to one, but text that needs no width limit is returned as it stands. The list
// has at least one entry, possibly empty, which DrawFitted relies on when it takes the last line.
QStringList CRptDrawText::Wrap(kv::DC& dc, const QString& text, int width, int size) const {
    if (text.isEmpty() || width <= 0)
        return {text};
    const kv::Font oldFont = dc.selectFont(TextFont(size));
    auto wide = [&dc](const QString& t) {
        kv::Rect calc(0, 0, 0, 0);
        dc.drawText(t, calc, kv::dt::CalcRect | kv::dt::NoPrefix | kv::dt::SingleLine);
        return std::abs(calc.width());
    };
    QStringList lines;
    QString line;
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (wide(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word wider than the line goes on on the next, never past the room.
        while (word.size() > 1 && wide(word) > width) {
            // Finds the longest piece that fits by dropping one character at a time. At least one
            // character is taken even if it is wider than the room, so the loop gets shorter text
            // each time and ends.
            qsizetype n = word.size() - 1;
            while (n > 1 && wide(word.left(n)) > width)
                --n;
            lines << word.left(n);
            word = word.mid(n);
        }
        line = word;
    }
    lines << line;
    dc.selectFont(oldFont);
    return lines;
}

void CRptDrawText::DrawAt(kv::DC& dc, int x, int y, const QString& text, int size) const {
    const kv::Font oldFont = dc.selectFont(TextFont(size));
    const int oldBk = dc.setBkMode(kv::kOpaque);
    const kv::ColorRef oldText = dc.setTextColor(kv::kBlack);
    const kv::ColorRef oldBkColor = dc.setBkColor(kv::kWhite);

    // Measured in logical units; lines of the text count as lines.
    kv::Rect calc(0, 0, 0, 0);
    dc.drawText(text, calc, kv::dt::CalcRect | kv::dt::NoPrefix);
    const int w = std::abs(calc.width());
    const int h = std::abs(calc.height());
    const int sy = m_bBitmapUnits ? 1 : -1;
    const int top = sy * y;
    int left = x;
    unsigned halign = kv::dt::Center;
    if (m_strAlign == u"r") {
        halign = kv::dt::Right;
    } else if (m_strAlign == u"l") {
        left = x - w;
        halign = kv::dt::Left;
    } else {
        left = x - w / 2;
    }
    // The area behind the text is painted white first, so frames and lines drawn earlier do not
    // run through the letters. The rectangle is normalized because in the upward y of paper its
    // bottom lies below its top in value.
    dc.fillSolidRect(kv::Rect(left, top, left + w, top + sy * h).normalized(), kv::kWhite);
    // The box is two text widths wide around x, and the alignment flag picks its half: with x 500
    // and w 120 it spans 380 to 620, and Right makes the text cover 500 to 620. Bottom alignment
    // puts a single line between the given y and one text height below it.
    kv::Rect box(x - w, top - sy * h, x + w, top + sy * h);
    dc.drawText(text, box, kv::dt::SingleLine | kv::dt::NoPrefix | kv::dt::NoClip | kv::dt::Bottom | halign);

    dc.setBkColor(oldBkColor);
    dc.setTextColor(oldText);
    dc.setBkMode(oldBk);
    dc.selectFont(oldFont);
}

void CRptDrawText::Draw(kv::DC& dc, bool) { DrawAt(dc, m_x, m_y, m_strText); }

// Besides splitting the value, this stores it in m_strText, which Draw checks for emptiness
// afterwards. It reads the group's current row, so it must run again after every MoveNext.
QStringList CRptDrawData::Lines(kv::DC& dc) {
    m_strText = m_pDataGroup ? m_pDataGroup->GetFieldText(m_strField) : QString();
    if (m_strText.isEmpty() || m_nWrapWidth <= 0)
        return {m_strText};
    return Wrap(dc, m_strText, m_nWrapWidth);
}

void CRptDrawData::Draw(kv::DC& dc, bool row) {
    // CRptPane::Draw sets a fit width only for texts to the right of x in panes that do not repeat
    // rows. Those shrink to fit instead of wrapping at full size, and have no skipped lines.
    if (!row && m_nFitWidth > 0) {
        m_strText = m_pDataGroup ? m_pDataGroup->GetFieldText(m_strField) : QString();
        if (!m_strText.isEmpty())
            DrawFitted(dc, m_x, m_y);
        return;
    }
    const QStringList lines = Lines(dc);
    if (m_strText.isEmpty())
        return;
    const int x = row ? m_x + m_nRowDX : m_x, y = row ? m_y + m_nRowDY : m_y;
    // Draws a window of the value's lines, so that a row cut at the page end can go on later. With
    // 6 lines, 2 skipped and a limit of 3, the lines with index 2 to 4 are drawn, the first of
    // them at y. A value with fewer lines than are skipped draws nothing.
    const qsizetype from = std::min<qsizetype>(std::max(0, m_nSkipLines), lines.size());
    const qsizetype to = std::min<qsizetype>(lines.size(), from + std::max(0, m_nMaxLines));
    for (qsizetype i = from; i < to; ++i)
        DrawAt(dc, x, y + int(i - from) * m_nLineStep, lines[i]);
}

void CRptDrawData::DrawFitted(kv::DC& dc, int x, int y) {
    // The template's size while the value fits; smaller, down to half of it,
    // while it does not.
    const int smallest = std::max(1, m_nSize / 2);
    const int step = std::max(1, m_nSize / 20);
    // A size of 40 is tried as 40, 38, 36 and so on down to 20. The last step is held at the
    // smallest size, so the loop reaches it exactly and ends there.
    for (int size = m_nSize;; size = std::max(smallest, size - step)) {
        QStringList lines = Wrap(dc, m_strText, m_nFitWidth, size);
        const int lineHeight = LineHeight(dc, size);
        const qsizetype room = std::max(1, m_nFitHeight > 0 ? m_nFitHeight / lineHeight : 1);
        if (lines.size() > room && size > smallest)
            continue;
        if (lines.size() > room) {
            // Still too long at the smallest size: the ellipsis says so.
            const QString ellipsis(QChar(0x2026));
            // The lines beyond the room are dropped, then characters come off the last remaining
            // line until it fits together with the ellipsis.
            lines = lines.mid(0, room);
            QString& last = lines.back();
            while (!last.isEmpty() && TextWidth(dc, last + ellipsis, size) > m_nFitWidth)
                last.chop(1);
            last += ellipsis;
        }
        for (qsizetype i = 0; i < lines.size(); ++i)
            DrawAt(dc, x, y + int(i) * lineHeight, lines[i], size);
        return;
    }
}

void CRptDrawBitMap::Draw(kv::DC& dc, bool) {
    if (m_cx == 0 || m_cy == 0)
        return;
    CDib dib;
    // A load that reports failure but still leaves a bitmap is painted, so drawing stops only when
    // there is no picture at all.
    if (!dib.LoadFile(localPath(m_strFile)) && !dib.HasBitmap())
        return;
    if (m_bBitmapUnits)
        dib.Paint(dc, m_x, m_y, m_x + m_cx, m_y + m_cy, true);
    else
        dib.Paint(dc, m_x, -m_y, m_x + m_cx, -(m_y + m_cy), true);
}

void CRptDrawWMF::Draw(kv::DC& dc, bool) {
    // Parse lower-cases file names, so the upper-case name cannot come from a template line;
    // CRptPane::Draw sets it for the colour bar. The facies name is the lower-cased form of what
    // CRptDrawDynamicWMF::WriteTo writes.
    const bool facies = m_strFile == u"facies\\facies";
    const bool bar = m_strFile == u"ABUND";
    if (!m_metafile && !facies && !bar)
        return;
    // The three drawing helpers change the mapping mode, origins and extents, and leave without
    // putting them back. This pair restores the pane's coordinates for the commands that follow.
    dc.saveDC();
    if (bar)
        DrawColourBar(dc);
    else if (facies)
        DrawFaciesBox(dc);
    else
        DrawMetafile(dc);
    dc.restoreDC(-1);
}

void CRptDrawWMF::DrawColourBar(kv::DC& dc) {
    // For the bar, the keyword and line fields do not come from a template: CRptPane::Draw puts
    // "A" or "C" in the keyword and a frame height in millimetres in the line.
    const QString name = m_strKeyword == u"A" ? QStringLiteral("abundlegend.wmf") : QStringLiteral("colors.wmf");
    auto mf = loadPlaceable(m_strHomeDir + QStringLiteral("/symbol/") + name, nullptr);
    if (!mf)
        return;
    const int v = m_strLine.toInt();
    QPoint origin;
    int ex = 0, ey = 0;
    if (m_bBitmapUnits) {
        // The origin must be converted while the pane's mapping is still in force, before the mode
        // changes below. A frame height of 52 puts the bar 50 mm down, which is pixel 188 here or
        // 500 tenths on paper.
        origin = dc.lpToDp(QPoint(18, int((v - 2) * 10 / 25.4 / 10 * 96)));
        ex = 378;
        ey = 19;
    } else {
        origin = dc.lpToDp(QPoint(50, -(v - 2) * 10));
        const int ppi = dc.getDeviceCaps(kv::DevCap::LogPixelsX);
        // The bar is 10000 by 500 hundredths of a millimetre, with 2540 to the inch. At 96 pixels
        // per inch this formula gives 378 by 19, the values the bitmap branch uses directly.
        ex = int(std::ceil(ppi * 10000.0 / 2540));
        ey = int(std::ceil(ppi * 500.0 / 2540));
    }
    dc.setMapMode(kv::mm::Anisotropic);
    dc.setWindowOrg(0, 0);
    dc.setWindowExt(10000, 500);
    dc.setViewportExt(ex, ey);
    dc.setViewportOrg(origin.x(), origin.y());
    mf->play(dc);
}

void CRptDrawWMF::DrawFaciesBox(kv::DC& dc) {
    // "$fill,pattern colour,pattern type,gradient]"
    const qsizetype dollar = m_strLine.indexOf(u'$');
    if (dollar < 0)
        return;
    const qsizetype end = m_strLine.indexOf(u']', dollar);
    if (end < 0)
        return;
    const QStringList parts = m_strLine.mid(dollar + 1, end - dollar - 1).split(u',');
    if (parts.size() < 4)
        return;
    const kv::ColorRef fill = kv::ColorRef(parts[0].trimmed().toLongLong());
    const kv::ColorRef patternColour = kv::ColorRef(parts[1].trimmed().toLongLong());
    const int type = parts[2].trimmed().toInt();
    const bool gradient = parts[3].trimmed() == u"1";

    const int ppi = m_bBitmapUnits ? 96 : dc.getDeviceCaps(kv::DevCap::LogPixelsX);
    // The corner is taken in device pixels before the mapping changes. A metafile command keeps
    // its position in tenths of a millimetre, so a bitmap needs the extra conversion to pixels.
    const QPoint origin = m_bBitmapUnits ? dc.lpToDp(QPoint(tenthsToPixels(m_x), tenthsToPixels(m_y)))
                                         : dc.lpToDp(QPoint(m_x, -m_y));
    dc.setMapMode(kv::mm::Anisotropic);
    dc.setWindowOrg(0, 0);
    dc.setWindowExt(1999, 399);
    // The box has a fixed size of 1999 by 399 hundredths of a millimetre, whatever size the
    // command names. At 96 pixels per inch that is 76 by 16 pixels, rounded up.
    dc.setViewportExt(int(std::ceil(ppi * 1999.0 / 2540)), int(std::ceil(ppi * 399.0 / 2540)));
    dc.setViewportOrg(origin.x(), origin.y());
    const kv::Rect box(0, 0, 1999, 399);
    if (gradient) {
        const int r0 = kv::GetRValue(fill), g0 = kv::GetGValue(fill), b0 = kv::GetBValue(fill);
        // The box is converted to device pixels first, and the mapping is then reset to pixels.
        // Filling one pixel column at a time leaves no gaps or overlaps between the colour steps.
        const kv::Rect dev = dc.lpToDp(box).normalized();
        dc.saveDC();
        dc.setMapMode(kv::mm::Text);
        dc.setWindowOrg(0, 0);
        dc.setViewportOrg(0, 0);
        const int n = std::max(1, dev.width());
        for (int i = 0; i < n; ++i) {
            // Each channel runs from its own value toward 280 and is cut at 255, so the right end
            // is pure white before the edge is reached. A channel of 0 is at 140 halfway across
            // and reaches 255 at about 91 percent of the width.
            auto ch = [&](int c0) { return std::min(255, c0 + (280 - c0) * i / n); };
            dc.fillSolidRect(kv::Rect(dev.left + i, dev.top, dev.left + i + 1, dev.bottom),
                             kv::RGB(ch(r0), ch(g0), ch(b0)));
        }
        dc.restoreDC(-1);
    }
    // A type below 0 means no pattern: the box then keeps its gradient, or gets the plain fill in
    // the branch below.
    if (type >= 0) {
        dc.fillSolidRect(box, fill);
        const kv::Rect dev = dc.lpToDp(box).normalized();
        const int tile = std::max(1, dc.lenToDpX(160));
        QImage pattern(8, 8, QImage::Format_RGB32);
        const std::uint8_t* rows = kv::hatchRows(type > 5 ? 4 : type);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // A cleared bit is a drawn pixel of the pattern and a set bit shows the fill. The
                // highest bit of each row byte is the leftmost pixel.
                const bool drawn = !(rows[y] & (0x80 >> x));
                const kv::ColorRef c = drawn ? patternColour : fill;
                pattern.setPixel(x, y, qRgb(kv::GetRValue(c), kv::GetGValue(c), kv::GetBValue(c)));
            }
        const QImage scaled = pattern.scaled(tile, tile);
        dc.saveDC();
        dc.setMapMode(kv::mm::Text);
        dc.setWindowOrg(0, 0);
        dc.setViewportOrg(0, 0);
        // Tiles are laid from the top left corner in whole steps and usually overrun the right and
        // bottom edges, so the clip cuts them at the box. The surrounding save and restore removes
        // the clip before the outline is drawn.
        dc.intersectClipRect(dev);
        for (int y = dev.top; y < dev.bottom; y += tile)
            for (int x = dev.left; x < dev.right; x += tile)
                dc.drawImage(x, y, scaled);
        dc.restoreDC(-1);
    } else if (!gradient) {
        dc.fillSolidRect(box, fill);
    }
    const kv::Pen oldPen = dc.selectPen(kv::makePen(kv::ps::Solid, 2, kv::kBlack));
    const kv::Brush oldBrush = dc.selectBrush(kv::nullBrush());
    dc.rectangle(box);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

void CRptDrawWMF::DrawMetafile(kv::DC& dc) {
    // The size is divided by this number, and it has no usable value unless a metafile with a
    // header was loaded.
    if (m_nUnitsPerInch <= 0)
        return;
    const int ppi = m_bBitmapUnits ? 96 : dc.getDeviceCaps(kv::DevCap::LogPixelsX);
    // A picture of 1440 units at 1440 units per inch is one inch wide, so 96 pixels in a bitmap
    // and 600 on a printer of that resolution.
    const int vx = int(std::ceil(double(ppi) * m_cx / m_nUnitsPerInch));
    const int vy = int(std::ceil(double(ppi) * m_cy / m_nUnitsPerInch));
    // The limit keeps a damaged or huge size from asking for an enormous image below.
    if (vx <= 0 || vy <= 0 || vx > 20000 || vy > 20000)
        return;
    const QPoint at = m_bBitmapUnits ? dc.lpToDp(QPoint(tenthsToPixels(m_x), tenthsToPixels(m_y)))
                                     : dc.lpToDp(QPoint(m_x, -m_y));
    // In mode 2 the metafile plays straight onto the device and keeps its vectors. Any other mode
    // plays it into an image first, which also allows the monochrome conversion.
    if (m_nMetafileMode == 2) {
        dc.setMapMode(kv::mm::Anisotropic);
        dc.setWindowOrg(0, 0);
        dc.setWindowExt(m_cx, m_cy);
        dc.setViewportExt(vx, vy);
        dc.setViewportOrg(at.x(), at.y());
        m_metafile->play(dc);
        return;
    }
    const int dpi = dc.getDeviceCaps(kv::DevCap::LogPixelsX);
    QImage img = kv::makeImage(vx + 1, vy + 1, dpi);
    {
        // The inner block ends this drawing context before the image is converted and drawn, so
        // that nothing is still painting on it. The image is one pixel larger each way, which
        // leaves room for strokes lying exactly on the far edge.
        kv::DC mem(&img);
        mem.setMapMode(kv::mm::Anisotropic);
        mem.setWindowExt(m_cx, m_cy);
        mem.setViewportExt(vx, vy);
        m_metafile->play(mem);
    }
    // Colour mode 2 forces black and white, 0 follows the device and converts only for one plane
    // of one bit, and other values keep the colours.
    const bool mono = m_nColourMode == 2 || (m_nColourMode == 0 && dc.getDeviceCaps(kv::DevCap::Planes) == 1 &&
                                             dc.getDeviceCaps(kv::DevCap::BitsPixel) == 1);
    if (mono)
        img = kv::toMonochrome(img).convertToFormat(QImage::Format_RGB32);
    // The image is already sized in device pixels, so the mapping goes back to pixels before it is
    // placed at the corner computed above.
    dc.setMapMode(kv::mm::Text);
    dc.setWindowOrg(0, 0);
    dc.setViewportOrg(0, 0);
    dc.drawImage(at.x(), at.y(), img);
}

// ---- CRptPane -------------------------------------------------------------------

CRptPane::CRptPane() = default;
CRptPane::~CRptPane() = default;

// Must run before the command's Parse, which reads the line, the home folder and the units from
// these fields. The line number counts from 1.
void CRptPane::Prime(CRptCommand& cmd, int lineNo, const QString& text) const {
    cmd.m_nLine = lineNo;
    cmd.m_strLine = text;
    cmd.m_strHomeDir = m_strHomeDir;
    cmd.m_nStrip = m_nStrip;
    cmd.m_rcStrip = m_rcStrip;
    cmd.m_bBitmapUnits = m_bBitmapUnits;
    cmd.m_bVertical = m_bVertical;
}

// Expects index at a BeginPane line and moves it to the EndPane line, so the caller's loop goes on
// behind the pane. On an error index stays at the line that failed, and m_strError holds the text.
bool CRptPane::Parse(int& index, const QStringList& lines) {
    auto lineNo = [&] { return QString::number(index + 1); };
    auto keywordOf = [](const QString& trimmed) {
        const qsizetype b = trimmed.indexOf(u'[');
        return b < 0 ? QString() : trimmed.left(b).toLower();
    };
    if (index < 0 || index >= lines.size())
        return false;
    const QString first = CRptCommand::Trim(lines[index]);
    if (keywordOf(first) != u"beginpane") {
        m_strError = QStringLiteral("Line ") + lineNo() + QStringLiteral(": BeginPane command not found.");
        return false;
    }
    auto begin = std::make_unique<CRptBeginPane>();
    Prime(*begin, index + 1, first);
    // The vertical offset goes to the pane's corner alone, since its commands are placed relative
    // to that corner and move along with it.
    begin->m_nYOffset = m_nYOffset;
    if (!begin->Parse(false)) {
        m_strError = begin->m_strError;
        return false;
    }
    begin->m_strKeyword = QStringLiteral("beginpane");
    m_pBeginPane = std::move(begin);

    bool haveGroupLine = false;
    for (++index; index < lines.size(); ++index) {
        const QString line = CRptCommand::Trim(lines[index]);
        // Lines without a bracket are taken as blank or remark and passed over. This comes before
        // the EndPane test, so EndPane needs its bracket to be recognized.
        if (!line.contains(u'[') || line.startsWith(u'/'))
            continue;
        const QString kw = keywordOf(line);
        if (kw == u"endpane")
            return true;
        std::unique_ptr<CRptCommand> cmd;
        if (kw == u"datagroup") {
            if (haveGroupLine) {
                m_strError = QStringLiteral("Line ") + lineNo() +
                             QStringLiteral(": Only one DataGroup command per pane is allowed.");
                return false;
            }
            haveGroupLine = true;
            cmd = std::make_unique<CRptCmdDataGroup>();
        } else if (kw == u"font") {
            if (m_pFont) {
                m_strError = QStringLiteral("Line ") + lineNo() +
                             QStringLiteral(": Only one Font command per pane is allowed.");
                return false;
            }
            cmd = std::make_unique<CRptFont>();
        } else if (kw == u"framerect") {
            cmd = std::make_unique<CRptFrameRect>();
        } else if (kw == u"framerndrect") {
            auto r = std::make_unique<CRptFrameRndRect>();
            if (m_bFrameColour)
                r->m_crPen = m_crFrame;
            cmd = std::move(r);
        } else if (kw == u"drawtext") {
            cmd = std::make_unique<CRptDrawText>();
        } else if (kw == u"drawline") {
            cmd = std::make_unique<CRptDrawLine>();
        } else if (kw == u"drawbitmap") {
            cmd = std::make_unique<CRptDrawBitMap>();
        } else if (kw == u"drawmetafile") {
            cmd = std::make_unique<CRptDrawWMF>();
        } else if (kw == u"drawdata") {
            // A data command receives the pane's group pointer as it is parsed and gets no other
            // chance later, hence the order of lines. Only the line must be there; a group name
            // that is not known leaves the pointer null and the command draws nothing.
            if (!haveGroupLine) {
                m_strError = QStringLiteral("Line ") + lineNo() +
                             QStringLiteral(": DataGroup command must come before DrawData.");
                return false;
            }
            cmd = std::make_unique<CRptDrawData>();
        } else if (kw == u"drawdynamicmetafile" || kw == u"drawdynamictext" || kw == u"symboldirectory") {
            // Slots mean something only to PrepareTemplate, which replaces them by plain commands.
            // A template read without symbols passes over them, defaults included.
            continue;
        } else {
            m_strError = QStringLiteral("Line ") + lineNo() + QStringLiteral(": Unrecognized command.");
            return false;
        }
        Prime(*cmd, index + 1, line);
        if (!cmd->Parse(false)) {
            m_strError = cmd->m_strError;
            return false;
        }
        cmd->m_strKeyword = kw;
        if (kw == u"font") {
            // The pane owns the font, and the texts parsed after this line point to it. Texts
            // standing before the Font line keep a null pointer and are drawn in Arial.
            m_pFont.reset(static_cast<CRptFont*>(cmd.release()));
            continue;
        }
        if (kw == u"datagroup") {
            CreateDataGroup(static_cast<const CRptCmdDataGroup&>(*cmd));
            continue;
        }
        // The data test must come first, because a data command is also a text command. In the
        // other order it would miss its data group, and a field called "comment1" would be
        // replaced by the comment.
        if (auto* data = dynamic_cast<CRptDrawData*>(cmd.get())) {
            data->m_pFont = m_pFont.get();
            data->m_pDataGroup = m_pDataGroup.get();
        } else if (auto* text = dynamic_cast<CRptDrawText*>(cmd.get())) {
            text->m_pFont = m_pFont.get();
            if (text->m_strText == u"comment1")
                text->m_strText = m_strComment1;
            else if (text->m_strText == u"comment2")
                text->m_strText = m_strComment2;
        }
        m_commands.push_back(std::move(cmd));
    }
    // A pane without EndPane runs to the end of the template and is accepted. Index is set to the
    // last line, so the caller's loop stops.
    index = int(lines.size()) - 1;
    return true;
}

// The group gets its well, report day and units here, but no query runs until CRptPane::Draw opens
// it. An unknown name leaves the pane without a group.
bool CRptPane::CreateDataGroup(const CRptCmdDataGroup& cmd) {
    auto group = MakeReportDataGroup(cmd.m_strName);
    if (!group)
        return false;
    group->m_pDatabase = m_pDatabase;
    group->m_strUwi = m_strUwi;
    group->m_strReportDay = m_strReportDay;
    group->SetUnits(m_strUnits);
    group->m_bFormatUwi = m_bFormatUwi;
    m_pDataGroup = std::move(group);
    return true;
}

void CRptPane::AddBanner() {
    m_pBeginPane = std::make_unique<CRptBeginPane>();
    m_pBeginPane->m_x = 0;
    // The rectangle is set directly in drawing units, as no Parse runs on it: on paper 2000 by 500
    // is 200 by 50 mm. The text goes through Parse, so its size is converted for the units set
    // just before.
    m_pBeginPane->m_y = 0;
    m_pBeginPane->m_cx = 2000;
    m_pBeginPane->m_cy = 500;
    auto text = std::make_unique<CRptDrawText>();
    text->m_bBitmapUnits = m_bBitmapUnits;
    text->m_strLine = QStringLiteral("DrawText[") + bannerText() + QStringLiteral(", 0, 0, r, 4, b]");
    text->Parse(false);
    text->m_strKeyword = QStringLiteral("drawtext");
    m_commands.push_back(std::move(text));
}

// Draws the whole pane once: fixed commands with the first row, then the further rows. It reopens
// the data group and resets its row counts each time, so LayoutPanes may call it once to measure
// and again to paint. What was left over is reported in m_bMoreRows, m_nRowsDrawn and
// m_nLinesDrawn, which ContinueRows reads.
void CRptPane::Draw(kv::DC& dc) {
    if (!m_pBeginPane)
        return;
    const CRptBeginPane& bp = *m_pBeginPane;
    // Taken before the origin is moved below, because the pane's place is given in page
    // coordinates. Clip regions are in device units, so this same rectangle serves as the clip.
    m_rcDevice = DeviceRect(dc);
    const int oldMode = dc.mapMode();
    if (!m_bBitmapUnits)
        dc.setMapMode(kv::mm::LoMetric);
    const kv::Region clip = kv::Region::rect(m_rcDevice);
    dc.selectClipRgn(&clip);
    const int top = bp.m_y + m_nShiftY, height = bp.m_cy + m_nGrow;
    // Moves the origin so that commands use coordinates from the pane's own corner. For a pane at
    // 100, 200 on paper the origin becomes -100, 200, and a command's 0, 0 lands 10 mm right and
    // 20 mm down.
    const QPoint oldOrg = m_bBitmapUnits ? dc.setWindowOrg(-bp.m_x, -top) : dc.setWindowOrg(-bp.m_x, top);
    // Frames that reach the template's bottom of the pane grow with it, while frames ending higher
    // keep their size. It is worked out anew each time, as m_nGrow differs between measuring and
    // painting.
    for (auto& cmd : m_commands)
        if (auto* frame = dynamic_cast<CRptFrameRect*>(cmd.get()))
            frame->m_nStretch = frame->m_y + frame->m_cy >= bp.m_cy ? m_nGrow : 0;
    m_nRowsBottom = 0;

    m_nRowsDrawn = 0;
    m_bMoreRows = false;
    if (m_pDataGroup) {
        m_pDataGroup->Open();
        if (bp.m_strMode == u"s")
            m_pDataGroup->m_bSingleRow = true;
        if (m_bContinueRows && bp.m_strMode == u"m" && !m_pDataGroup->m_bNoRows) {
            // Moves past the rows that earlier pages have drawn in full. Running out of rows here
            // marks the group as empty, so nothing is repeated.
            for (int i = 0; i < m_nFirstRow; ++i) {
                if (!m_pDataGroup->MoveNext()) {
                    m_pDataGroup->m_bNoRows = true;
                    break;
                }
            }
        }
        if (!m_pDataGroup->m_bNoRows)
            m_nRowsDrawn = 1;
    }
    // The rows' texts written to the right wrap inside the frame, a row
    // taking as many row steps as its longest text needs.
    // A value of a one-row pane stays in its room too, never over its
    // neighbours nor out of the frame.
    const bool rows = bp.m_strMode == u"m" && m_pDataGroup;
    for (auto& cmd : m_commands)
        if (auto* data = dynamic_cast<CRptDrawData*>(cmd.get())) {
            data->m_nRowDY = 0;
            data->m_nLineStep = bp.m_nRowStep;
            const bool right = data->m_strAlign == u"r";
            // The room depends on the neighbours' current values, so it is measured only now that
            // the group stands on the first row to draw.
            const QSize room = right ? TextRoom(dc, *data, !rows) : QSize();
            data->m_nWrapWidth = rows && right && room.width() > 0 ? room.width() : 0;
            // Exactly one of the two ways applies to a text running right: wrapping in a pane of
            // rows, fitting in others. The fit width is held at 1 or more, as 0 would tell
            // CRptDrawData::Draw not to fit at all.
            data->m_nFitWidth = !rows && right ? std::max(1, room.width()) : 0;
            data->m_nFitHeight = !rows && right ? std::max(1, room.height()) : 0;
            data->m_nSkipLines = 0;
            data->m_nMaxLines = INT_MAX;
        }
    int offset = 0;
    m_nLinesDrawn = 0;
    if (rows && !m_pDataGroup->m_bNoRows) {
        // The first row from the line a page before left off, as many lines
        // as the frame holds; the rest goes on on a further page.
        const int skip = m_bContinueRows ? m_nFirstLine : 0;
        const int lines = std::max(1, RowLines(dc) - skip);
        int fit = lines;
        // At least one line is drawn even if it does not fit, so each page makes progress and the
        // paging comes to an end.
        while (m_bContinueRows && fit > 1 && RowBottom(0, fit) > height)
            --fit;
        m_nRowsBottom = RowBottom(0, fit);
        for (auto& cmd : m_commands)
            if (auto* data = dynamic_cast<CRptDrawData*>(cmd.get())) {
                data->m_nSkipLines = skip;
                data->m_nMaxLines = fit;
            }
        // A cut row does not count as drawn, so the next page opens on the same row. A nonzero
        // m_nLinesDrawn also keeps the loop over further rows below from running.
        if (fit < lines) {
            m_nLinesDrawn = fit;
            m_bMoreRows = true;
            m_nRowsDrawn = 0;
        }
        offset = fit * bp.m_nRowStep;
    }
    if (!m_bColourBarAllowed)
        m_bColourBar = false;
    bool haveMetafile = false;
    for (auto& cmd : m_commands) {
        cmd->m_nMetafileMode = m_nMetafileMode;
        cmd->m_nColourMode = m_nColourMode;
        cmd->m_strHomeDir = m_strHomeDir;
        if (m_bColourBar) {
            // The colour bar is placed by the height of the rounded frame, which is the last
            // parameter of its line. The number is read from the second character after the comma,
            // so ", 52]" gives 52. It stays in millimetres, the unit DrawColourBar expects.
            if (cmd->m_strKeyword == u"framerndrect" && cmd->m_strLine.contains(QStringLiteral("FrameRndRect"))) {
                const qsizetype comma = cmd->m_strLine.lastIndexOf(u',');
                const qsizetype close = cmd->m_strLine.indexOf(u']', comma + 1);
                if (comma >= 0 && close > comma) {
                    double v = 0;
                    const QByteArray t = cmd->m_strLine.mid(comma + 2, close - comma - 2).toLatin1();
                    if (kv::parseLeadingNumber(std::string_view(t.constData(), size_t(t.size())), v))
                        m_nBarFrameHeight = clampUnits(v);
                }
            }
            if (cmd->m_strKeyword == u"drawmetafile")
                haveMetafile = true;
        }
        // Commands are painted in template order, so later ones cover earlier ones. Data commands
        // show the first row here.
        cmd->Draw(dc, false);
    }
    // Drawn after all commands so that it lies on top, and only on a pane that has both a metafile
    // and a frame to place it by.
    if (m_bColourBar && haveMetafile && m_nBarFrameHeight > 0) {
        CRptDrawWMF bar;
        bar.m_strFile = QStringLiteral("ABUND");
        bar.m_strLine = QString::number(m_nBarFrameHeight);
        bar.m_strKeyword = m_bAbundanceBar ? QStringLiteral("A") : QStringLiteral("C");
        bar.m_strHomeDir = m_strHomeDir;
        bar.m_bBitmapUnits = m_bBitmapUnits;
        bar.Draw(dc, false);
    }
    // The skipped lines belong to the first row alone; the rows after it are drawn from their
    // first line and in full.
    for (auto& cmd : m_commands)
        if (auto* data = dynamic_cast<CRptDrawData*>(cmd.get())) {
            data->m_nSkipLines = 0;
            data->m_nMaxLines = INT_MAX;
        }
    if (rows && m_nLinesDrawn == 0) {
        for (int r = 1; m_pDataGroup->MoveNext(); ++r) {
            const int lines = RowLines(dc);
            // A row that does not fit is left whole for the next page. It is not counted in
            // m_nRowsDrawn, so ContinueRows makes it the next page's first row. Without
            // m_bContinueRows the rows run on, and the clip hides those below the pane.
            if (m_bContinueRows && RowBottom(offset, lines) > height) {
                m_bMoreRows = true;
                break;
            }
            m_nRowsBottom = RowBottom(offset, lines);
            m_nRowsDrawn = r + 1;
            const int rowOffset = offset;
            // Rows are as tall as their longest text: with a row step of 50, a first row of two
            // lines puts the second at 100, and if that has one line the third starts at 150.
            offset = clampUnits(double(offset) + double(lines) * bp.m_nRowStep);
            for (auto& cmd : m_commands) {
                if (cmd->m_strKeyword != u"drawdata")
                    continue;
                cmd->m_nRowDY = rowOffset;
                cmd->m_nMetafileMode = m_nMetafileMode;
                cmd->m_nColourMode = m_nColourMode;
                cmd->m_strHomeDir = m_strHomeDir;
                cmd->Draw(dc, true);
            }
        }
    }
    if (m_pDataGroup)
        m_pDataGroup->Close();
    // The origin is put back before the mapping mode, undoing the changes in the reverse of the
    // order they were made.
    dc.setWindowOrg(oldOrg.x(), oldOrg.y());
    dc.setMapMode(oldMode);
}

int CRptPane::RowBottom(int offset, int lines) const {
    int bottom = 0;
    for (const auto& cmd : m_commands)
        if (cmd->m_strKeyword == u"drawdata") {
            const auto& data = static_cast<const CRptDrawData&>(*cmd);
            // For a text at 20 with size 30, two lines, a row step of 40 and an offset of 100, the
            // bottom is 20 + 30 + 100 + 40 = 190. The lowest data text of the pane decides.
            bottom = std::max(bottom, data.m_y + data.m_nSize + offset + (lines - 1) * m_pBeginPane->m_nRowStep);
        }
    return bottom;
}

// Reads the value from the group, as a data command's m_strText may still hold the value of the
// row drawn last. Without rows the value counts as empty.
QString CRptPane::CurrentText(const CRptDrawText& cmd) const {
    if (cmd.m_strKeyword == u"drawdata") {
        const auto& data = static_cast<const CRptDrawData&>(cmd);
        return data.m_pDataGroup && !data.m_pDataGroup->m_bNoRows ? data.m_pDataGroup->GetFieldText(data.m_strField)
                                                                 : QString();
    }
    return cmd.m_strText;
}

QSize CRptPane::TextRoom(kv::DC& dc, const CRptDrawData& data, bool below) {
    const CRptBeginPane& bp = *m_pBeginPane;
    // With a width of 1900, a row step of 40 and size 30, the gap is 20 and the text may run to
    // 1880. A neighbour starting at 900 brings that down to 880, so a value at 300 has 580 to
    // itself.
    const int gap = std::max(1, std::max(bp.m_nRowStep, data.m_nSize) / 2);
    int right = bp.m_cx - gap;
    struct Text {
        int left, right, top, bottom;
    };
    std::vector<Text> others;
    for (const auto& cmd : m_commands) {
        if (cmd.get() == &data || (cmd->m_strKeyword != u"drawtext" && cmd->m_strKeyword != u"drawdata"))
            continue;
        const auto& text = static_cast<const CRptDrawText&>(*cmd);
        // A value's column counts where it starts, empty or not.
        auto [left, end] = text.Span(dc, CurrentText(text));
        // A value that is empty now may be filled in another row. It is given a width of at least
        // 1, so it still limits the texts beside it.
        if (text.m_strKeyword == u"drawdata" && text.m_strAlign == u"r")
            end = std::max(end, left + 1);
        others.push_back({left, end, text.m_y, text.m_y + text.m_nSize});
    }
    // Only texts that share some height with this one and start to its right take away width.
    for (const Text& t : others)
        if (t.top < data.m_y + data.m_nSize && data.m_y < t.bottom && t.left > data.m_x)
            right = std::min(right, t.left - gap);
    int bottom = bp.m_cy + m_nGrow - std::max(1, data.m_nSize / 4);
    // The space down to the next text counts only for a value that may grow downward in a pane
    // without repeated rows. A text matters here if it lies lower and overlaps the width found
    // above, so the right edge must be settled first.
    if (below)
        for (const Text& t : others)
            if (t.top >= data.m_y + data.m_nSize && t.left < right && t.right > data.m_x)
                bottom = std::min(bottom, t.top - std::max(1, data.m_nSize / 6));
    return {std::max(0, right - data.m_x), std::max(0, bottom - data.m_y)};
}

// Reads and wraps the current row's values, so it must be called after each MoveNext. Texts
// without a wrap width count as one line.
int CRptPane::RowLines(kv::DC& dc) {
    int lines = 1;
    for (auto& cmd : m_commands)
        if (auto* data = dynamic_cast<CRptDrawData*>(cmd.get()); data && data->m_nWrapWidth > 0)
            lines = std::max(lines, int(data->Lines(dc).size()));
    return lines;
}

// Gives the pane's place in device pixels, with the shift and growth set by the last layout. The
// mapping mode is changed inside a save and restore, so the caller's coordinates are unaffected.
kv::Rect CRptPane::DeviceRect(kv::DC& dc) const {
    if (!m_pBeginPane)
        return {};
    const CRptBeginPane& bp = *m_pBeginPane;
    dc.saveDC();
    if (!m_bBitmapUnits)
        dc.setMapMode(kv::mm::LoMetric);
    const int top = bp.m_y + m_nShiftY, bottom = top + bp.m_cy + m_nGrow;
    const kv::Rect logical = m_bBitmapUnits ? kv::Rect(bp.m_x, top, bp.m_x + bp.m_cx, bottom)
                                            : kv::Rect(bp.m_x, -top, bp.m_x + bp.m_cx, -bottom);
    const kv::Rect device = dc.lpToDp(logical).normalized();
    dc.restoreDC(-1);
    return device;
}

// ---- CReportPage ----------------------------------------------------------------

CReportPage::CReportPage() = default;
CReportPage::~CReportPage() = default;

// Takes over neither lines nor panes, so the page still needs a template of its own. It belongs
// before ReadTemplate, because ParseLines hands the well, day and home folder to each pane as it
// is built.
void CReportPage::CopySettings(const CReportPage& o) {
    m_pDatabase = o.m_pDatabase;
    m_strUwi = o.m_strUwi;
    m_strReportDay = o.m_strReportDay;
    m_bBanner = o.m_bBanner;
    m_nMetafileMode = o.m_nMetafileMode;
    m_strHomeDir = o.m_strHomeDir;
    m_bColourBar = o.m_bColourBar;
    m_bAbundanceBar = o.m_bAbundanceBar;
    m_bColourBarAllowed = o.m_bColourBarAllowed;
    m_bDynamicLegend = o.m_bDynamicLegend;
    m_bSubArrows = o.m_bSubArrows;
    m_nLegendCount = o.m_nLegendCount;
}

QStringList CReportPage::SplitLines(const QByteArray& bytes, int lineLength) {
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    const QString all = kv::fromCp1252(text);
    // Lines keep their line end, and longer ones are cut into pieces of lineLength - 1 characters.
    // With a lineLength of 5, "abcdef" and its line end give "abcd" and then "ef" with the line
    // end. The piece is at least 1 long, so the loop advances for any lineLength.
    const qsizetype chunk = std::max(1, lineLength - 1);
    QStringList lines;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf(u'\n', start);
        qsizetype end = nl < 0 ? all.size() : nl + 1;
        if (end - start > chunk)
            end = start + chunk;
        lines.append(all.mid(start, end - start));
        start = end;
    }
    return lines;
}

bool CReportPage::OpenTemplate() {
    m_fileBytes.reset();
    QFile f(localPath(m_strPath));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text) || f.size() > kMaxTemplateBytes) {
        m_strError = m_strPath + QStringLiteral(" can not be opened for processing.");
        return false;
    }
    // Reading one byte past the limit shows a file that is larger than its reported size, for
    // instance one that grew after the test above.
    m_fileBytes = f.read(kMaxTemplateBytes + 1);
    if (m_fileBytes->size() > kMaxTemplateBytes) {
        m_fileBytes.reset();
        m_strError = m_strPath + QStringLiteral(" can not be opened for processing.");
        return false;
    }
    return true;
}

bool CReportPage::ReadTemplate(const QString& path, bool frameColour) {
    // Set before parsing, since each pane copies it when it is built and hands the colour to its
    // rounded frames.
    m_bFrameColour = frameColour;
    m_strPath = path;
    if (!OpenTemplate())
        return false;
    m_lines += SplitLines(*m_fileBytes, m_nLineLength);
    m_fileBytes.reset();
    return ParseLines(0);
}

bool CReportPage::ParseLines(int from) {
    for (int i = from; i < m_lines.size(); ++i) {
        const QString t = CRptCommand::Trim(m_lines[i]);
        qsizetype k = 0;
        while (k < t.size() && t[k] != u' ' && t[k] != u'[')
            ++k;
        if (t.left(k).compare(u"beginpane", Qt::CaseInsensitive) != 0)
            continue;
        auto pane = std::make_unique<CRptPane>();
        pane->m_bFormatUwi = m_bFormatUwi;
        pane->m_pDatabase = m_pDatabase;
        pane->m_strUwi = m_strUwi;
        pane->m_strReportDay = m_strReportDay;
        pane->m_strComment1 = m_strComment1;
        pane->m_strComment2 = m_strComment2;
        pane->m_strHomeDir = m_strHomeDir;
        pane->m_strUnits = m_strUnits;
        pane->m_bBitmapUnits = m_bBitmapUnits;
        pane->m_nStrip = m_nStrip;
        pane->m_rcStrip = m_rcStrip;
        pane->m_bVertical = m_bVertical;
        pane->m_nYOffset = m_nYOffset;
        pane->m_bFrameColour = m_bFrameColour;
        pane->m_crFrame = m_crFrame;
        // The pane is stored before it is parsed, so the plain pointer is needed after the move.
        // If parsing fails, the partly built pane stays in the list.
        CRptPane* p = pane.get();
        m_panes.push_back(std::move(pane));
        // Parse moves i to the pane's EndPane line, and the loop continues behind it. Lines
        // between panes are ignored.
        if (!p->Parse(i, m_lines)) {
            m_strError = p->m_strError;
            return false;
        }
    }
    // Added last so that it is painted over the template's own panes. It is a pane of its own, and
    // needs none of the well's settings.
    if (m_bBanner) {
        auto banner = std::make_unique<CRptPane>();
        banner->m_bBitmapUnits = m_bBitmapUnits;
        banner->AddBanner();
        m_panes.push_back(std::move(banner));
    }
    return true;
}

bool CReportPage::LayoutPanes(kv::DC& dc) {
    // The panes this page draws: all; a further page its heading, the
    // panes with rows left and those put off to it.
    std::vector<CRptPane*> drawn;
    for (auto& pane : m_panes) {
        pane->m_bContinueRows = m_bContinueRows;
        pane->m_nShiftY = 0;
        pane->m_nGrow = 0;
        const bool rows = pane->m_pBeginPane && pane->m_pBeginPane->m_strMode == u"m" && pane->m_pDataGroup;
        // The first pane is the heading and appears on each page. Other panes return only with
        // rows left or when put off, and with m_bRepeatRecords the panes without rows return as
        // well.
        if (m_bContinuation && pane != m_panes.front() && !pane->m_bMoreRows && !pane->m_bDeferred &&
            (rows || !m_bRepeatRecords))
            continue;
        pane->m_bDeferred = false;
        drawn.push_back(pane.get());
    }
    const auto isRows = [](const CRptPane* p) {
        return p->m_pBeginPane && p->m_pBeginPane->m_strMode == u"m" && p->m_pDataGroup;
    };
    const auto topOf = [](const CRptPane* p) { return p->m_pBeginPane ? p->m_pBeginPane->m_y : 0; };
    const auto bottomOf = [](const CRptPane* p) {
        return p->m_pBeginPane ? p->m_pBeginPane->m_y + p->m_pBeginPane->m_cy : 0;
    };
    // Panes grow only on paper, and only when rows may continue and the lowest usable position of
    // the page is known.
    const bool flow = m_bContinueRows && m_nRoomBottom > 0 && !m_bBitmapUnits;
    QImage scratchImage;
    std::unique_ptr<kv::DC> scratch;
    // Panes below a pane that left rows go to the further page; those below
    // a pane that grew are drawn lower by as much.
    int deferBelow = INT_MAX;
    std::vector<std::pair<int, int>> grown; // a grown pane's template bottom, its growth
    for (CRptPane* pane : drawn) {
        // Panes are taken in template order, so this catches those that come after the pane that
        // left rows. A pane beside or above it is still drawn.
        if (m_bContinueRows && topOf(pane) >= deferBelow) {
            pane->m_bDeferred = true;
            // A pane put off has drawn nothing on this page. Clearing the flag keeps ContinueRows
            // from adding its old counts again, which would skip rows.
            pane->m_bMoreRows = false;
            continue;
        }
        // If a pane ending at 1000 grew by 300, a pane starting at 1100 is drawn at 1400. Several
        // grown panes above add up.
        for (const auto& [bottom, by] : grown)
            if (topOf(pane) >= bottom)
                pane->m_nShiftY += by;
        pane->m_nMetafileMode = m_nMetafileMode;
        pane->m_nColourMode = m_nColourMode;
        pane->m_strHomeDir = m_strHomeDir;
        pane->m_strUnits = m_strUnits;
        pane->m_bColourBar = m_bColourBar;
        pane->m_bAbundanceBar = m_bAbundanceBar;
        pane->m_bColourBarAllowed = m_bColourBarAllowed;
        // Grown past the room the panes below it had left: they go on the
        // further page.
        bool pastOthers = false;
        if (flow && isRows(pane)) {
            int lowest = bottomOf(pane);
            for (const CRptPane* other : drawn)
                if (topOf(other) < deferBelow)
                    lowest = std::max(lowest, bottomOf(other));
            const int shift = pane->m_nShiftY;
            // With the room ending at 2700, this pane at 1000 and the lowest pane at 1500, it may
            // grow by 1700 in all but by only 1200 with the others still below it. Needing 1400,
            // it takes that much and the panes below go to the next page.
            const int spareAll = m_nRoomBottom - (bottomOf(pane) + shift);
            const int spare = std::max(0, m_nRoomBottom - (lowest + shift));
            if (spareAll > 0) {
                // Measured off the paper first: how far its rows reach with
                // the whole page below it.
                if (!scratch) {
                    // One pixel is enough, as only the measurements are wanted. The resolution
                    // must be that of the real device, or texts would wrap differently from the
                    // painted ones.
                    scratchImage = kv::makeImage(1, 1, std::max(1, dc.getDeviceCaps(kv::DevCap::LogPixelsX)));
                    scratch = std::make_unique<kv::DC>(&scratchImage);
                    scratch->setPrinting(true);
                }
                // The growth is set first because Draw takes the pane's height from it. This trial
                // run fills in m_nRowsBottom and m_bMoreRows, and the real drawing below resets
                // both.
                pane->m_nGrow = spareAll;
                pane->Draw(*scratch);
                const int pad = std::max(1, pane->m_pBeginPane->m_nRowStep / 4);
                const int cy = pane->m_pBeginPane->m_cy;
                // With rows down to 1180 in a pane 1000 high and a row step of 40, the pad is 10
                // and the pane grows by 190. Rows that fit the template's height need no growth;
                // rows that do not even fit the page take all the spare room.
                const int need = pane->m_nRowsBottom > cy ? pane->m_nRowsBottom + pad - cy : 0;
                pane->m_nGrow = pane->m_bMoreRows ? spareAll : std::min(need, spareAll);
                pastOthers = pane->m_nGrow > spare;
            }
        }
        pane->Draw(dc);
        if (pane->m_nGrow > 0)
            grown.emplace_back(bottomOf(pane), pane->m_nGrow);
        // Its rows go on on the further page, and what is below it after them.
        if (m_bContinueRows && isRows(pane) && (pane->m_bMoreRows || pastOthers))
            deferBelow = std::min(deferBelow, bottomOf(pane));
        // The extent is only widened here, not reset, so it covers everything drawn through this
        // page so far.
        m_rcExtent.right = std::max(m_rcExtent.right, pane->m_rcDevice.right);
        m_rcExtent.bottom = std::max(m_rcExtent.bottom, pane->m_rcDevice.bottom);
    }
    return true;
}

// Tells whether a further page is needed, from the flags the last LayoutPanes left. A pane put off
// counts even if it has no rows.
bool CReportPage::HasMoreRows() const {
    return std::any_of(m_panes.begin(), m_panes.end(),
                       [](const auto& pane) { return pane->m_bMoreRows || pane->m_bDeferred; });
}

// Must run once after each page drawn with rows left over, as it adds that page's counts to the
// starting point. After 12 whole rows the next page skips 12; a row cut after 3 lines keeps its
// place and moves on by 3 lines.
void CReportPage::ContinueRows() {
    m_bContinuation = true;
    for (auto& pane : m_panes)
        if (pane->m_bMoreRows) {
            // A row cut at the frame goes on from its next line; after
            // whole rows, the next row starts at its first.
            if (pane->m_nLinesDrawn > 0) {
                pane->m_nFirstLine += pane->m_nLinesDrawn;
            } else {
                pane->m_nFirstRow += pane->m_nRowsDrawn;
                pane->m_nFirstLine = 0;
            }
        }
}

QSize CReportPage::DrawnSize(kv::DC& dc) const {
    int right = 0, bottom = 0;
    for (const auto& pane : m_panes) {
        const kv::Rect r = pane->DeviceRect(dc);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    // An eighth of an inch is added right and below, 12 pixels at 96 per inch. Each side is at
    // least 1, so a page without panes still gives a usable size.
    const int slack = dc.getDeviceCaps(kv::DevCap::LogPixelsX) / 8;
    return {std::max(1, right + slack), std::max(1, bottom + slack)};
}

double CReportPage::FitScale(const QSize& drawn, const QSize& room) {
    if (drawn.isEmpty() || room.isEmpty())
        return 1;
    if (drawn.width() <= room.width() && drawn.height() <= room.height())
        return 1;
    // Both sides use the smaller ratio, which keeps the proportions: 1000 by 1500 in a room of 800
    // by 1500 is scaled by 0.8. A page that already fits is not enlarged, and an empty size on
    // either side gives 1.
    return std::min(double(room.width()) / drawn.width(), double(room.height()) / drawn.height());
}

bool CReportPage::PrepareTemplate(const QString& path, std::vector<CSymbolDesc>* symbols) {
    // With nothing to place, the template is read as it stands, and CRptPane::Parse passes over
    // its slots.
    if (!symbols || symbols->empty())
        return ReadTemplate(path, false);
    m_strPath = path;
    if (!OpenTemplate())
        return false;
    const QStringList raw = SplitLines(*m_fileBytes, m_nLineLength);
    m_fileBytes.reset();

    std::vector<std::unique_ptr<CRptCommand>> cmds;
    for (int i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        // GetKeyword and WriteTo work without the line end, which WriteTo adds again. Blanks at
        // the start are cut so that the keyword stands first.
        if (line.endsWith(u'\n'))
            line.chop(1);
        qsizetype lead = 0;
        while (lead < line.size() && (line[lead] == u' ' || line[lead] == u'\t'))
            ++lead;
        line = line.mid(lead);
        const QString kw = CRptCommand::GetKeyword(line);
        std::unique_ptr<CRptCommand> cmd;
        // Only lines that take part in placing symbols get a class of their own. Everything else
        // becomes a plain command, whose Parse accepts any line and whose WriteTo copies it
        // unchanged.
        if (kw == u"drawmetafile")
            cmd = std::make_unique<CRptDrawWMF>();
        else if (kw == u"drawdynamicmetafile")
            cmd = std::make_unique<CRptDrawDynamicWMF>();
        else if (kw == u"drawdynamictext")
            cmd = std::make_unique<CRptDrawDynamicText>();
        else if (kw == u"symboldirectory")
            cmd = std::make_unique<CRptSymbolDirectory>();
        else
            cmd = std::make_unique<CRptCommand>();
        cmd->m_bBitmapUnits = m_bBitmapUnits;
        cmd->m_nStrip = m_nStrip;
        cmd->m_rcStrip = m_rcStrip;
        cmd->m_bVertical = m_bVertical;
        cmd->m_nYOffset = m_nYOffset;
        cmd->m_nLine = i + 1;
        cmd->m_strLine = line;
        cmd->m_strHomeDir = m_strHomeDir;
        if (!cmd->Parse(true)) {
            m_strError = cmd->m_strError;
            return false;
        }
        cmd->m_strKeyword = kw;
        cmds.push_back(std::move(cmd));
    }

    QString folder;
    std::vector<CRptDrawDynamicText*> texts;
    std::vector<CRptDrawDynamicWMF*> syms;
    std::vector<CRptDrawWMF*> fixedWmf;
    // The lists hold plain pointers into cmds, which does not change from here on. If there are
    // several folder lines, the last one applies to all slots.
    for (auto& c : cmds) {
        if (auto* sd = dynamic_cast<CRptSymbolDirectory*>(c.get()))
            folder = sd->m_strFolder;
        else if (auto* dw = dynamic_cast<CRptDrawDynamicWMF*>(c.get()))
            syms.push_back(dw);
        else if (auto* dt = dynamic_cast<CRptDrawDynamicText*>(c.get()))
            texts.push_back(dt);
        else if (auto* w = dynamic_cast<CRptDrawWMF*>(c.get()))
            fixedWmf.push_back(w);
    }

    auto fillSymbol = [&](CRptDrawDynamicWMF* slot, const CSymbolDesc& e) {
        // The slot is used up even when the name is refused below. Its file then stays empty, so
        // WriteTo puts in the slot's default, if it has one.
        slot->m_bFree = false;
        if (!safeSlotName(e.m_strFileName) || (!e.m_strUWI.isEmpty() && !safeSlotName(e.m_strUWI)))
            return; // a name that is no plain file name shows no symbol
        slot->m_strFolder = folder + (e.m_strUWI.isEmpty() ? QString() : u'\\' + e.m_strUWI);
        slot->m_strFile = e.m_strFileName;
    };
    // A symbol slot belongs to a text slot through the same kind and index. Several slots may
    // share both, which lets several symbols stand beside one label.
    auto freeSymbol = [&](const QString& kind, int index) -> CRptDrawDynamicWMF* {
        for (auto* s : syms)
            if (s->m_bFree && s->m_strKind.compare(kind, Qt::CaseInsensitive) == 0 && s->m_nIndex == index)
                return s;
        return nullptr;
    };
    // Takes the first free overflow text for an entry that found no place in its category,
    // together with the symbol slot of the same index. Once these are used up the entry is left
    // out, and m_bPrinted stays as it was.
    auto overflow = [&](CSymbolDesc& e) {
        CRptDrawDynamicText* t = nullptr;
        for (auto* s : texts)
            if (s->m_bFree && s->m_strKind.contains(QStringLiteral("overflow"))) {
                t = s;
                break;
            }
        if (!t)
            return;
        // A facies colour of -1 marks an ordinary symbol. Any other value means a box drawn from
        // colours and a pattern, with the label in parentheses behind its name.
        const bool facies = e.m_nFaciesColour != -1;
        t->m_bFree = false;
        t->m_strText = slotText(facies ? e.m_strName + QStringLiteral(" ( ") + e.m_strLegendLabel + QStringLiteral(" )")
                                       : e.m_strLegendText + e.m_strLegendLabel);
        e.m_bPrinted = 1;
        if (auto* s = freeSymbol(QStringLiteral("overflow"), t->m_nIndex)) {
            if (facies) {
                s->m_bFree = false;
                s->m_strFolder = QStringLiteral("FACIES");
                s->m_strFile = QStringLiteral("FACIES");
                s->m_nFacies = {e.m_nFaciesColour, e.m_nPatternColour, e.m_nPatternType, e.m_nGradient};
            } else {
                fillSymbol(s, e);
            }
        }
    };

    for (CSymbolDesc& e : *symbols) {
        // Already shown on this page.
        bool shown = false;
        for (auto* w : fixedWmf) {
            // Fixed names carry a folder, so the comparison uses what follows the first backslash:
            // "symbol\a.wmf" matches an entry "a.wmf", whatever the case.
            const qsizetype slash = w->m_strFile.indexOf(u'\\');
            const QString name = slash < 0 ? w->m_strFile : w->m_strFile.mid(slash + 1);
            if (name.compare(e.m_strFileName, Qt::CaseInsensitive) == 0)
                shown = true;
        }
        for (auto* s : syms)
            if (!s->m_bFree && !s->m_strFile.isEmpty() && s->m_strFile.compare(e.m_strFileName, Qt::CaseInsensitive) == 0)
                shown = true;
        if (shown)
            continue;
        // Same text as a filled slot of the category.
        bool toNew = true;
        for (auto* t : texts) {
            // The slot's text went through slotText when it was filled, so the entry's text must
            // go through it too, or a label with a comma would not match itself.
            if (t->m_bFree || !t->m_strKind.contains(e.m_strCategory) ||
                t->m_strText.compare(slotText(e.m_strLegendText), Qt::CaseInsensitive) != 0)
                continue;
            // The label is already on the page, so only the symbol is added, in another slot of
            // the same index or else in the overflow. A slot with a negative index has no symbol
            // beside it, and the entry goes on to look for a new slot.
            if (t->m_nIndex >= 0) {
                toNew = false;
                if (auto* s = freeSymbol(e.m_strCategory, t->m_nIndex)) {
                    fillSymbol(s, e);
                    e.m_bPrinted = 1;
                } else {
                    overflow(e);
                }
            }
            break;
        }
        if (!toNew)
            continue;
        // A new text slot of the category.
        CRptDrawDynamicText* t = nullptr;
        for (auto* s : texts)
            if (s->m_bFree && s->m_strKind.contains(e.m_strCategory)) {
                t = s;
                break;
            }
        if (t) {
            t->m_bFree = false;
            t->m_strText = slotText(e.m_strLegendText);
            e.m_bPrinted = 1;
            if (t->m_nIndex >= 0) {
                if (auto* s = freeSymbol(e.m_strCategory, t->m_nIndex)) {
                    fillSymbol(s, e);
                    continue;
                }
            }
        }
        // Reached when the category has no free text slot, but also when a text slot was taken and
        // no symbol slot goes with it. The symbol then still appears, in the overflow with its own
        // label.
        overflow(e);
    }

    // The expanded template goes to a temporary file beside the template, so
    // that relative names in it resolve the same; hidden, so that a list of
    // the folder's templates made meanwhile does not show it.
    const QString dir = QFileInfo(localPath(path)).absolutePath();
    QTemporaryFile temp(dir + QStringLiteral("/.XXXXXX.tpt"));
    if (!temp.open()) {
        kv::ui().messageBox(QStringLiteral("Failed to create temp file."), {}, kv::mb::IconError);
        return false;
    }
    QString text;
    for (auto& c : cmds)
        c->WriteTo(text);
    // The expanded text is written in the code page SplitLines reads, so characters survive the
    // round trip; the comma substitute of slotText is part of that code page.
    const QByteArray bytes = kv::toCp1252(text);
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return false;
    // Closed so that ReadTemplate can open it by name. QTemporaryFile keeps the file on disk after
    // closing and deletes it when removed or destroyed, so the early returns above leave none
    // behind.
    temp.close();
    const bool ok = ReadTemplate(temp.fileName(), false);
    temp.remove();
    return ok;
}
