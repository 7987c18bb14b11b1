/*
 * Edits, draws and stores the formatting of rich-text annotation boxes. Drawing without an editor
 * goes through RtfHeightInches and RenderRtf, which take their documents from one cache, laid out
 * in units of 1/96 inch. The edit control is a text editor inside a frame band that moves and
 * sizes it; menu and toolbar commands arrive in OnCommand. Character commands read the selection
 * with GetCharFormatSelection and write it with SetCharFormat, and both share a cached format with
 * a stale flag. Fonts are looked up by UWI first, then by unit system, then among the built-in
 * ones.
 */
#include "annotations/rich_edit_ctrl.h"
#include "platform/help.h"

#include "common/dyna_database.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/rtf_document.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCache>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace kv::annotations {
namespace {

DefaultFontFormat& defaultsHook() {
    static DefaultFontFormat hook;
    return hook;
}
FontsChanged& changedHook() {
    static FontsChanged hook;
    return hook;
}

// A paint device of 96 per inch: documents laid out on it wrap the same
// whatever device they are drawn on.
QPaintDevice* layoutDevice() {
    // 96 / 0.0254 rounds to 3780 dots per metre, which Qt reports back as 96 per inch. Static,
    // because the layouts keep the pointer to it.
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(96 / 0.0254)));
        return img;
    }();
    return &image;
}

// Returns the mask bits of the attributes in which the two formats differ, not of colour alone.
// The loop tests cfm bits against the effects field, so it relies on the cfm and cfe values of
// these effects being equal.
std::uint32_t colorMaskBits(const RichCharFormat& a, const RichCharFormat& b) {
    std::uint32_t drop = 0;
    for (std::uint32_t bit : {cfm::Bold, cfm::Italic, cfm::Underline, cfm::StrikeOut, cfm::Protected})
        if ((a.effects & bit) != (b.effects & bit))
            drop |= bit;
    if (a.weight != b.weight)
        drop |= cfm::Weight;
    if (a.height != b.height)
        drop |= cfm::Size;
    if (a.faceName != b.faceName)
        drop |= cfm::Face;
    // An automatic colour and an explicit one count as different even when the stored colour
    // values agree.
    if (a.textColor != b.textColor || (a.effects & cfe::AutoColor) != (b.effects & cfe::AutoColor))
        drop |= cfm::Color;
    if (a.backColor != b.backColor || (a.effects & cfe::AutoBackColor) != (b.effects & cfe::AutoBackColor))
        drop |= cfm::BackColor;
    if (a.charSet != b.charSet)
        drop |= cfm::CharSet;
    if (a.offset != b.offset)
        drop |= cfm::Offset;
    return drop;
}

// The UWI value under which the font records shared by a whole unit system are stored, next to
// those of single UWIs.
QString unitsUwi(bool metric) {
    return metric ? QStringLiteral("SYSTEM (M)") : QStringLiteral("SYSTEM (I)");
}

} // namespace

// Edits the row of this UWI and TYPE, or adds one when there is none, so saving twice does not
// leave two rows. Database errors are not caught here; SaveFontRecord turns them into a message.
void StoreFontRecord(CDynaDatabase* db, const QString& uwi, const QString& key, const RichCharFormat& format) {
    CRichFontSet set(db);
    set.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND TYPE = ") + sqlQuote(key);
    set.Open(CRichFontSet::dynaset);
    if (set.IsEOF())
        set.AddNew();
    else
        set.Edit();
    set.SetCharFormat(format);
    set.m_UWI = uwi;
    set.m_TYPE = key;
    set.Update();
    set.Close();
}

namespace {
bool ReadFontRecord(CDynaDatabase* db, const QString& uwi, const QString& key, RichCharFormat* out) {
    CRichFontSet set(db);
    set.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND TYPE = ") + sqlQuote(key);
    set.Open(CRichFontSet::snapshot);
    // A row whose format cannot be read counts as absent, so the callers go on to the next record
    // in their order.
    const bool found = !set.IsEOF() && set.GetCharFormat(*out);
    set.Close();
    return found;
}
} // namespace

// Tries the record of the scope's own UWI, then that of its unit system, then the built-in format.
// A metric scope without its own record, for instance, gets the one stored under "SYSTEM (M)".
// Without a database it goes straight to the built-in format. A database error passes to the
// caller, unlike in LoadFontRecord.
RichCharFormat ProfileFontFormat(const FontRecordScope& scope, const QString& key) {
    RichCharFormat cf;
    if (scope.db && (ReadFontRecord(scope.db, scope.uwi, key, &cf) ||
                     ReadFontRecord(scope.db, unitsUwi(scope.metric), key, &cf)))
        return cf;
    return BuiltInFontFormat(key);
}

// Replaces both hooks together; an empty function switches that hook off. The first overrides the
// built-in formats, the second is called after each save of a font record.
void SetRichFontHooks(DefaultFontFormat defaults, FontsChanged changed) {
    defaultsHook() = std::move(defaults);
    changedHook() = std::move(changed);
}

// An installed hook decides for every key, so the heights below count only without one.
RichCharFormat BuiltInFontFormat(const QString& key) {
    if (defaultsHook())
        return defaultsHook()(key);
    RichCharFormat cf;
    cf.size = kRichCharFormatSize;
    // The effects are in the mask but not set, so applying this format switches bold, italic and
    // the others off instead of leaving them as they were.
    cf.mask = cfm::Size | cfm::Color | cfm::Face | cfm::CharSet | cfm::Bold | cfm::Italic | cfm::Underline |
              cfm::StrikeOut | cfm::Protected;
    cf.faceName = QStringLiteral("Arial");
    cf.height = key == QLatin1String("RTF Track Font")      ? 240
                : key == QLatin1String("RTF Form Top Font") ? 200
                : key == QLatin1String("RTF Depth Font")    ? 220
                                                            : 180;
    return cf;
}

// Lays the document out in units of 1/96 inch, so a width of 2.5 inches wraps at 240. The margin
// is cleared because Qt's default one would narrow the text. Zero or negative widths become 1,
// since Qt reads a text width of -1 as no wrapping at all.
void LayoutForWidth(QTextDocument& doc, double widthInches) {
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDocumentMargin(0);
    doc.setTextWidth(std::max(1.0, widthInches * 96.0));
}

namespace {
// Documents parsed and laid out for drawing, by row text and width, and on
// the screen the boxes drawn from them: a page of boxes is parsed and drawn
// once, then only copied.
QCache<QString, QTextDocument>& renderCache() {
    // An entry costs 1, so the limit is 2000 documents, and the least recently used goes first.
    // The cache owns them: a pointer taken from it may be deleted by a later insert.
    static QCache<QString, QTextDocument> cache(2000);
    return cache;
}
QCache<QString, QImage>& imageCache() {
    static QCache<QString, QImage> cache(64 * 1024 * 1024); // bytes
    return cache;
}

// Expects the painter's origin at the top left of the box and leaves its scale changed, so the
// caller saves and restores the painter or discards it. At 192 dots per inch the scale is 2, and
// the clip is converted back from device pixels to layout units to match. Text without a colour of
// its own is drawn black, whatever the application's palette says.
void DrawDocument(QPainter& painter, QTextDocument* doc, const QSize& size, double dpiX, double dpiY) {
    painter.scale(dpiX / 96.0, dpiY / 96.0);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = QRectF(0, 0, size.width() * 96.0 / dpiX, size.height() * 96.0 / dpiY);
    doc->documentLayout()->draw(&painter, ctx);
}
} // namespace

namespace {
// The row's text parsed and laid out at the width, from the render cache: a
// box measured for its size is then drawn from the same document.
QTextDocument* LaidOut(const QString& text, double widthInches) {
    // The width enters the key in steps of 1/960 inch, so 2.5 inches gives 2400. Widths that round
    // to the same step share the document laid out for the first of them.
    const QString key = QString::number(std::lround(widthInches * 960)) + QLatin1Char('|') + text;
    QTextDocument* doc = renderCache().object(key);
    if (!doc) {
        doc = new QTextDocument;
        rtf::ReadRtf(text, doc);
        LayoutForWidth(*doc, widthInches);
        renderCache().insert(key, doc);
        // The cache owns the document from the insert on and deletes it at once if it does not
        // fit, so the pointer is looked up again and may be null.
        doc = renderCache().object(key);
    }
    return doc;
}
} // namespace

// The height at the same wrapping RenderRtf uses; 48 layout units come back as 0.5 inch. If the
// cache gives no document, one is laid out here for this call only.
double RtfHeightInches(const QString& text, double widthInches) {
    if (QTextDocument* doc = LaidOut(text, widthInches))
        return doc->size().height() / 96.0;
    QTextDocument doc;
    rtf::ReadRtf(text, &doc);
    LayoutForWidth(doc, widthInches);
    return doc.size().height() / 96.0;
}

void RenderRtf(QPainter& painter, const QString& text, const QRect& deviceRect, double dpiX, double dpiY) {
    // The resolutions are divisors below, and an empty rectangle has nothing to show.
    if (deviceRect.isEmpty() || dpiX <= 0 || dpiY <= 0)
        return;
    QTextDocument* doc = LaidOut(text, deviceRect.width() / dpiX);
    if (!doc)
        return;
    // Only boxes of up to 1024 x 1024 pixels at no more than 150 dots per inch are kept as images:
    // 800 x 600 is cached, 1200 x 1000 is drawn directly. Printers are excluded, so their text is
    // not turned into pixels. The product is taken in 64 bits so that a huge rectangle cannot
    // overflow it.
    const bool screen = painter.device() && painter.device()->devType() != QInternal::Printer && dpiX <= 150 &&
                        qint64(deviceRect.width()) * deviceRect.height() <= 1024 * 1024;
    if (screen) {
        // The position is left out of the key, so a box that has only been scrolled is copied from
        // its image. Size, resolution and text are in it because each changes the pixels.
        const QString imageKey = QStringLiteral("%1x%2@%3,%4|").arg(deviceRect.width()).arg(deviceRect.height())
                                     .arg(dpiX).arg(dpiY) + text;
        QImage* image = imageCache().object(imageKey);
        if (!image) {
            image = new QImage(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Clearing it to transparent also lets whatever
            // is already painted behind the box show through.
            image->fill(Qt::transparent);
            QPainter p(image);
            p.setRenderHints(painter.renderHints());
            DrawDocument(p, doc, deviceRect.size(), dpiX, dpiY);
            // The painter must let go of the image before the cache takes it over, since the
            // insert may delete it.
            p.end();
            const qsizetype bytes = image->sizeInBytes();
            // The cost is the size in bytes. At 4 bytes a pixel the largest image admitted above
            // takes 4 MB of the cache's 64 MB. Should the insert still refuse it, the lookup gives
            // null and the box is drawn directly.
            imageCache().insert(imageKey, image, int(std::min<qsizetype>(bytes, 1 << 30)));
            image = imageCache().object(imageKey);
        }
        if (image) {
            painter.drawImage(deviceRect.topLeft(), *image);
            return;
        }
    }
    painter.save();
    // Clipped before the translation, because the rectangle is in the caller's coordinates, and
    // intersected so that the caller's own clip still holds. The restore also undoes the scale
    // that DrawDocument leaves.
    painter.setClipRect(deviceRect, Qt::IntersectClip);
    painter.translate(deviceRect.topLeft());
    DrawDocument(painter, doc, deviceRect.size(), dpiX, dpiY);
    painter.restore();
}

// Counts the cached documents only, not the images.
int RenderCacheSize() {
    return renderCache().count();
}

// Both caches go together, since the images were drawn from the documents. Pointers from LaidOut
// are invalid afterwards.
void ClearRenderCache() {
    renderCache().clear();
    imageCache().clear();
}

QString PlainToRtf(const QString& plain, const RichCharFormat& format) {
    QTextDocument doc;
    rtf::SetPlainText(plain, &doc);
    QTextCursor c(&doc);
    c.select(QTextCursor::Document);
    c.mergeCharFormat(rtf::ToQtCharFormat(format));
    return rtf::WriteRtf(&doc);
}

QString RtfToPlain(const QString& rtf) {
    QTextDocument doc;
    rtf::ReadRtf(rtf, &doc);
    return rtf::PlainText(&doc);
}

// The format is merged, not set: attributes it does not carry stay as they are in each run. A
// format that holds only a colour recolours the text and keeps its bold words bold.
QString ApplyFormatToRtf(const QString& text, const RichCharFormat& format) {
    QTextDocument doc;
    rtf::ReadRtf(text, &doc);
    QTextCursor c(&doc);
    c.select(QTextCursor::Document);
    c.mergeCharFormat(rtf::ToQtCharFormat(format));
    return rtf::WriteRtf(&doc);
}

// Compares three texts: the one read when editing began, the one stored now and the user's own. If
// A was read, C is to be written and B is now stored, the user is asked; if the stored text is
// still A or already C, the write goes ahead. The texts are compared as stored, so a change of
// formatting alone counts as a change. False means the caller must not write.
bool MayWriteOverStoredText(CDynaDatabase* db, const QString& uwi, const QString& group, int id,
                            const QString& read, const QString& mine) {
    if (!db || mine == read)
        return true;
    std::vector<QStringList> rows;
    try {
        rows = db->selectTexts(QStringLiteral("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = ? AND GROUP_ID = ? "
                                              "AND ID = ?"),
                               {uwi, group, id});
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    if (rows.empty())
        return true; // gone: the write says so
    const QString stored = rows.front().value(0);
    if (stored == read || stored == mine)
        return true;
    // Both texts are filled in by one arg call, so a "%2" inside the stored description is not
    // taken for a placeholder.
    const QString question =
        QStringLiteral("Another user has changed this description since you opened it.\n\nStored now:\t%1\nYour "
                       "text:\t%2\n\nYes writes your text over theirs. No keeps theirs and puts your text on the "
                       "clipboard, to paste where you want it.")
            .arg(RtfToPlain(stored).trimmed(), RtfToPlain(mine).trimmed());
    // No is the default button, so pressing Enter by habit keeps the other user's text.
    if (kv::ui().messageBox(question, QStringLiteral("System Verification"),
                            kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) == kv::IdYes)
        return true;
    // The text is put there as plain text, so its formatting is lost.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(RtfToPlain(mine));
    return false;
}

} // namespace kv::annotations

using namespace kv::annotations;

CExtRichEditCtrl::CExtRichEditCtrl(QWidget* parent) : QTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    // The margins keep a band of m_frame pixels free of the text viewport. Mouse events in that
    // band come to the control's own event(), where they move or size it.
    setViewportMargins(m_frame, m_frame, m_frame, m_frame);
    // Without tracking, no moves would arrive while the buttons are up, and the cursor could not
    // change over the handles.
    setMouseTracking(true);
    setAcceptRichText(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A cached format describes one cursor position or selection, so a change of either makes the
    // next query read the document again.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { m_charStale = true; });
    connect(this, &QTextEdit::selectionChanged, this, [this] { m_charStale = true; });
}

// Looks up the font record at once, so the font scope has to be set before this call; without a
// database the built-in font is used.
bool CExtRichEditCtrl::Create(const QRect& rect, QWidget* parent) {
    if (!CreateWithStyle(0, rect, parent))
        return false;
    ApplyProfileFont(QStringLiteral("RTF Font"), true);
    return true;
}

bool CExtRichEditCtrl::CreateWithStyle(unsigned style, const QRect& rect, QWidget* parent) {
    (void)style;
    if (!parent)
        return false;
    // Qt hides a widget when it gets a new parent, so show() has to come after this.
    setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

// Any format other than kStreamRtf is read as plain text. The result is the length of the input,
// RTF codes included, not of the text that ends up in the control.
int CExtRichEditCtrl::StreamInText(int format, const QString& text) {
    if (format == kStreamRtf)
        kv::rtf::ReadRtf(text, document());
    else
        kv::rtf::SetPlainText(text, document());
    m_charStale = true;
    return int(text.size());
}

QString CExtRichEditCtrl::StreamOutText(int format) const {
    return format == kStreamRtf ? kv::rtf::WriteRtf(document()) : kv::rtf::PlainText(document());
}

QString CExtRichEditCtrl::GetPlainText() const {
    return kv::rtf::PlainText(document());
}

void CExtRichEditCtrl::RenderRange(const QString& text, QPainter& painter, const QRect& rect, double dpiX,
                                   double dpiY) {
    SetRTF(text);
    // Drawn from the text through the render cache, not from the control's document, so the
    // control's own size does not affect the result.
    RenderRtf(painter, text, rect, dpiX, dpiY);
}

// Returns the format of the selection, with the mask holding only attributes that are the same
// throughout. Later fragments are compared with the first, and whatever differs is dropped from
// the mask. For a bold word followed by a plain one the Bold bit leaves the mask, while the
// effects still show the first word's value, so callers must check the mask first.
kv::RichCharFormat CExtRichEditCtrl::GetCharFormatSelection() {
    if (!m_charStale)
        return m_charFormat;
    const QTextCursor cur = textCursor();
    // This format at the cursor stands when nothing is selected, or when the selection holds only
    // empty paragraphs and so no fragments.
    kv::RichCharFormat cf = kv::rtf::FromQtCharFormat(cur.charFormat());
    if (cur.hasSelection()) {
        const int start = cur.selectionStart(), end = cur.selectionEnd();
        bool first = true;
        std::uint32_t drop = 0;
        for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Fragments that merely touch the selection are skipped: for a selection from 5 to
                // 9, one at position 2 of length 3 ends at 5 and does not count.
                if (f.position() + f.length() <= start || f.position() >= end)
                    continue;
                const kv::RichCharFormat here = kv::rtf::FromQtCharFormat(f.charFormat());
                if (first) {
                    cf = here;
                    first = false;
                } else {
                    drop |= colorMaskBits(cf, here);
                }
            }
        cf.mask &= ~drop;
    }
    m_charFormat = cf;
    m_charStale = false;
    return cf;
}

void CExtRichEditCtrl::ApplyQtFormat(const kv::RichCharFormat& format) {
    const QTextCharFormat f = kv::rtf::ToQtCharFormat(format);
    QTextCursor cur = textCursor();
    if (cur.hasSelection())
        cur.mergeCharFormat(f);
    // Without a selection this sets the format for the text typed next.
    mergeCurrentCharFormat(f);
}

void CExtRichEditCtrl::SetCharFormat(const kv::RichCharFormat& format) {
    ApplyQtFormat(format);
    // Caches the format just as passed, mask included. Callers that pass a mask of one attribute
    // mark the cache stale afterwards, or the next query would report only that attribute.
    m_charFormat = format;
    m_charStale = false;
}

// Qt reports left for a paragraph with no alignment set, so the left command shows as checked
// there. In a selection of several paragraphs the one holding the cursor answers.
Qt::Alignment CExtRichEditCtrl::GetParaAlignment() {
    return textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

// Toggles an effect that is the same across the selection, and switches it on everywhere when it
// is mixed. All bold turns plain, while half bold turns all bold and needs a second call to become
// plain.
void CExtRichEditCtrl::OnCharEffect(std::uint32_t mask, std::uint32_t effect) {
    kv::RichCharFormat cf = GetCharFormatSelection();
    if ((cf.mask & mask) == mask)
        cf.effects ^= effect;
    else
        cf.effects |= effect;
    // Narrowed to the one effect, so that the font, size and colour of the first fragment are not
    // spread over the whole selection.
    cf.mask = mask;
    SetCharFormat(cf);
    m_charStale = true;
}

void CExtRichEditCtrl::SetTextColor(kv::ColorRef color) {
    kv::RichCharFormat cf;
    cf.mask = kv::cfm::Color;
    cf.textColor = color;
    SetCharFormat(cf);
    m_charStale = true;
}

// The Color mask together with the AutoColor effect asks for the default text colour; textColor
// then carries no meaning.
void CExtRichEditCtrl::SetAutoColor() {
    kv::RichCharFormat cf;
    cf.mask = kv::cfm::Color;
    cf.effects = kv::cfe::AutoColor;
    SetCharFormat(cf);
    m_charStale = true;
}

void CExtRichEditCtrl::SetBackColor(kv::ColorRef color) {
    kv::RichCharFormat cf;
    cf.mask = kv::cfm::BackColor;
    cf.backColor = color;
    SetCharFormat(cf);
    m_charStale = true;
}

// 2 is right and 3 is centred; any other value, 1 included, is left. Merging keeps indents and tab
// stops, and every selected paragraph is changed.
void CExtRichEditCtrl::SetAlignment(int type) {
    QTextBlockFormat bf;
    bf.setAlignment(type == 2 ? Qt::AlignRight : type == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
    textCursor().mergeBlockFormat(bf);
}

// Where the first line of the paragraph starts, in twips: the left margin plus the text indent,
// which is negative for a hanging indent. A margin of 720 with an indent of -360 gives 360.
int CExtRichEditCtrl::StartIndent() const {
    const QTextBlockFormat bf = textCursor().blockFormat();
    return int(std::lround((bf.leftMargin() + bf.textIndent()) * kv::rtf::kTwipsPerUnit));
}

// If the cursor's paragraph is in a list, the selected paragraphs leave that list and lose their
// indents; otherwise the selected paragraphs become a new bulleted list.
void CExtRichEditCtrl::ToggleBullet() {
    QTextCursor cur = textCursor();
    if (QTextList* list = cur.currentList()) {
        const int start = cur.selectionStart(), end = cur.selectionEnd();
        for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
            if (b.textList() == list)
                list->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat bf = bc.blockFormat();
            // Applies to every paragraph of the selection, also to those that were not in the
            // list.
            bf.setLeftMargin(0);
            bf.setTextIndent(0);
            bc.setBlockFormat(bf);
        }
        return;
    }
    const QTextBlockFormat before = cur.blockFormat();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    // Qt's own list indent is switched off because the margins set below place the text.
    lf.setIndent(0);
    cur.createList(lf);
    // Read again because createList has just recorded the list in the block format; setting a copy
    // taken before would take the paragraph out of the list.
    QTextBlockFormat bf = cur.blockFormat();
    if (std::lround(before.textIndent() * kv::rtf::kTwipsPerUnit) == 0) {
        // No hanging indent yet: the bullet gets one.
        const double start = before.leftMargin() + before.textIndent();
        // The margin grows by the bullet indent and the text indent goes back by as much, so the
        // first line still starts where it did and only the wrapped lines move in.
        bf.setLeftMargin(start + m_nBulletIndent / kv::rtf::kTwipsPerUnit);
        bf.setTextIndent(-m_nBulletIndent / kv::rtf::kTwipsPerUnit);
    } else {
        bf.setLeftMargin(before.leftMargin());
        bf.setTextIndent(before.textIndent());
    }
    // All selected paragraphs take the format of the one with the cursor.
    cur.setBlockFormat(bf);
}

namespace {
QList<int> TabStops(const QTextBlockFormat& bf) {
    QList<int> stops;
    for (const QTextOption::Tab& t : bf.tabPositions())
        stops.append(int(std::lround(t.position * kv::rtf::kTwipsPerUnit)));
    // A paragraph without tab stops gets 32 of them, one every quarter inch: 360, 720 and so on to
    // 11520 twips.
    if (stops.isEmpty())
        for (int i = 1; i <= 32; ++i)
            stops.append(i * 360);
    // TabRight takes the first larger stop it meets, so the order matters.
    std::sort(stops.begin(), stops.end());
    return stops;
}
} // namespace

namespace {
// Start indent and offset both become the stop.
void SetStartIndent(QTextCursor cursor, int twips) {
    // For a stop of 360 twips the margin is 720 and the indent -360: the first line starts at 360,
    // which StartIndent then reports, and wrapped lines start at 720.
    QTextBlockFormat bf;
    bf.setLeftMargin(2 * twips / kv::rtf::kTwipsPerUnit);
    bf.setTextIndent(-twips / kv::rtf::kTwipsPerUnit);
    cursor.mergeBlockFormat(bf);
}
} // namespace

// Moves the start to the nearest stop below it, or to 0 when there is none. With the default stops
// 800 goes to 720, and 360 goes to 0.
void CExtRichEditCtrl::TabLeft() {
    const int current = StartIndent();
    int next = 0;
    for (int s : TabStops(textCursor().blockFormat()))
        if (s < current)
            next = std::max(next, s);
    if (next != current)
        SetStartIndent(textCursor(), next);
}

// Moves the start to the next stop above it, so 800 goes to 1080 with the default stops. Past the
// last stop nothing changes.
void CExtRichEditCtrl::TabRight() {
    const int current = StartIndent();
    int next = current;
    for (int s : TabStops(textCursor().blockFormat()))
        if (s > current) {
            next = s;
            break;
        }
    if (next != current)
        SetStartIndent(textCursor(), next);
}

// Sets the tab stops of the current paragraph and the font for the key. The built-in format is put
// in place first, because LoadFontRecord leaves m_charFormat alone when it finds no record.
void CExtRichEditCtrl::ApplyProfileFont(const QString& key, bool useRecords) {
    QTextBlockFormat bf;
    QList<QTextOption::Tab> tabs;
    for (int i = 1; i <= 32; ++i)
        tabs.append(QTextOption::Tab(i * 360 / kv::rtf::kTwipsPerUnit, QTextOption::LeftTab));
    bf.setTabPositions(tabs);
    textCursor().mergeBlockFormat(bf);
    m_charFormat = BuiltInFontFormat(key);
    if (useRecords)
        LoadFontRecord(key);
    SetCharFormat(m_charFormat);
}

bool CExtRichEditCtrl::OpenFontRecord(const QString& uwi, const QString& key, kv::RichCharFormat* out) {
    return ReadFontRecord(m_fontScope.db, uwi, key, out);
}

// Searches in the same order as ProfileFontFormat but shows database errors itself. It reads into
// a local copy, so a failure leaves m_charFormat unchanged.
bool CExtRichEditCtrl::LoadFontRecord(const QString& key) {
    if (!m_fontScope.db)
        return false;
    try {
        kv::RichCharFormat cf;
        if (OpenFontRecord(m_fontScope.uwi, key, &cf) || OpenFontRecord(unitsUwi(m_fontScope.metric), key, &cf)) {
            m_charFormat = cf;
            return true;
        }
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok);
    }
    return false;
}

// Changes the document's default font, which shows only where the text sets no font of its own.
// When no record is found, the format already in m_charFormat is used.
void CExtRichEditCtrl::ApplyFontRecordAsDefault(const QString& key) {
    LoadFontRecord(key);
    QTextCharFormat f = kv::rtf::ToQtCharFormat(m_charFormat);
    QFont font = document()->defaultFont();
    // A family or size missing from the format is skipped, which keeps the document's present one;
    // setting an empty family or a size of 0 would not.
    if (f.hasProperty(QTextFormat::FontFamilies))
        font.setFamilies(f.fontFamilies().toStringList());
    if (f.hasProperty(QTextFormat::FontPointSize))
        font.setPointSizeF(f.fontPointSize());
    font.setBold(f.fontWeight() >= QFont::DemiBold);
    font.setItalic(f.fontItalic());
    document()->setDefaultFont(font);
}

// Writes the record of the scope's own UWI first and, if asked, that of the unit system. False can
// therefore also mean that the first was written and the second was not.
bool CExtRichEditCtrl::SaveFontRecord(const kv::RichCharFormat& format, const QString& key, bool alsoSystem) {
    if (!m_fontScope.db)
        return false;
    bool ok = true;
    try {
        StoreFontRecord(m_fontScope.db, m_fontScope.uwi, key, format);
        if (alsoSystem)
            StoreFontRecord(m_fontScope.db, unitsUwi(m_fontScope.metric), key, format);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok);
        ok = false;
    }
    // Called after a failure too, because the first record may have been changed by then.
    if (changedHook())
        changedHook()(m_fontScope.db);
    return ok;
}

QRect CExtRichEditCtrl::GetInnerRectInParent() const {
    return geometry().adjusted(m_frame, m_frame, -m_frame, -m_frame);
}

void CExtRichEditCtrl::MoveHorizontally(int x) {
    move(x, y());
}

// Takes the bottom edge, unlike MoveHorizontally, which takes the left one: a bottom of 200 with a
// height of 50 puts the top at 150.
void CExtRichEditCtrl::MoveVertically(int bottom) {
    move(x(), bottom - height());
}

// Tells which handle of the frame band holds the point, in the control's own coordinates. Points
// outside the control or in the text area give None. Corners are tested first, so they win when
// the control is so small that the squares overlap.
CExtRichEditCtrl::FramePart CExtRichEditCtrl::HitTestFrame(const QPoint& p) const {
    const QRect r = rect();
    if (!r.contains(p) || r.adjusted(m_frame, m_frame, -m_frame, -m_frame).contains(p))
        return FramePart::None;
    const int w = m_frame;
    // Centres the middle handles: with a width of 100 and a frame of 8 the square starts at 46.
    // The paint code in event() computes the same places, and the two must stay in step or the
    // handles drawn will not be the ones hit.
    const int cx = r.width() / 2 - w / 2, cy = r.height() / 2 - w / 2;
    auto in = [&](int x, int y) { return QRect(x, y, w, w).contains(p); };
    const int right = r.width() - w, bottom = r.height() - w;
    if (in(0, 0))
        return FramePart::TopLeft;
    if (in(right, 0))
        return FramePart::TopRight;
    if (in(0, bottom))
        return FramePart::BottomLeft;
    if (in(right, bottom))
        return FramePart::BottomRight;
    if (in(cx, 0))
        return FramePart::Top;
    if (in(cx, bottom))
        return FramePart::Bottom;
    if (in(0, cy))
        return FramePart::Left;
    if (in(right, cy))
        return FramePart::Right;
    return FramePart::Caption; // the frame between handles moves the control
}

// Handles the frame band, its painting and dragging, and the F1 key; whatever is not used here
// goes on to QTextEdit. A drag runs from a press on the band, through moves that set the geometry,
// to the release that reports it.
bool CExtRichEditCtrl::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
            static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            kv::showHelp(QStringLiteral("Chapter Eight-Lithology Layers.htm#p"));
            return true;
        }
        break;
    case QEvent::Paint: {
        const bool r = QTextEdit::event(e);
        QPainter p(this);
        const QRect all = rect();
        // Covers the whole control, yet the text stays visible: the viewport is a child widget and
        // is painted over the middle afterwards.
        p.fillRect(all, QColor(192, 192, 192));
        const int w = m_frame;
        const int cx = all.width() / 2 - w / 2, cy = all.height() / 2 - w / 2;
        const int right = all.width() - w, bottom = all.height() - w;
        const QPoint handles[] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom},
                                  {cx, 0}, {cx, bottom}, {0, cy}, {right, cy}};
        p.setPen(Qt::black);
        for (const QPoint& h : handles) {
            p.fillRect(QRect(h, QSize(w, w)), Qt::white);
            // An outline one pixel wide reaches one pixel beyond the size of its rectangle, so w -
            // 1 keeps it inside the white square.
            p.drawRect(QRect(h, QSize(w - 1, w - 1)));
        }
        return r;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        const FramePart part = HitTestFrame(me->position().toPoint());
        // A right press in the text is the control's: its own menu follows,
        // and the track behind must not open the layer's menu as well.
        if (part == FramePart::None && me->button() == Qt::RightButton) {
            e->accept();
            return true;
        }
        if (part == FramePart::None)
            break;
        if (me->button() == Qt::RightButton) {
            // The parent sees a right press at the same place.
            if (QWidget* parent = parentWidget()) {
                // The position is converted to the parent's coordinates: a press at (3, 4) in a
                // control at (100, 50) arrives as (103, 54). No drag starts on a right press.
                QMouseEvent forwarded(QEvent::MouseButtonPress, mapToParent(me->position()), me->globalPosition(),
                                      Qt::RightButton, Qt::RightButton, me->modifiers());
                QApplication::sendEvent(parent, &forwarded);
            }
            return true;
        }
        m_dragPart = part;
        // Kept in screen coordinates, because the control moves under the mouse and its local
        // coordinates would move with it.
        m_dragStart = me->globalPosition().toPoint();
        m_dragGeometry = geometry();
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (m_dragPart == FramePart::None) {
            const FramePart part = HitTestFrame(me->position().toPoint());
            if (part == FramePart::None)
                break;
            setCursor(part == FramePart::Caption ? Qt::SizeAllCursor
                      : (part == FramePart::Left || part == FramePart::Right) ? Qt::SizeHorCursor
                      : (part == FramePart::Top || part == FramePart::Bottom) ? Qt::SizeVerCursor
                      : (part == FramePart::TopLeft || part == FramePart::BottomRight) ? Qt::SizeFDiagCursor
                                                                                     : Qt::SizeBDiagCursor);
            return true;
        }
        const QPoint d = me->globalPosition().toPoint() - m_dragStart;
        // Each move starts again from the geometry at the press, so rounding and the size limit do
        // not add up along the drag.
        QRect g = m_dragGeometry;
        constexpr int kMin = 30;
        switch (m_dragPart) {
        case FramePart::Caption:
            g.translate(d);
            break;
        default: {
            // A corner sets two of these four flags, so both of its edges follow the mouse while
            // the opposite ones stay put.
            const bool left = m_dragPart == FramePart::Left || m_dragPart == FramePart::TopLeft ||
                              m_dragPart == FramePart::BottomLeft;
            const bool right = m_dragPart == FramePart::Right || m_dragPart == FramePart::TopRight ||
                               m_dragPart == FramePart::BottomRight;
            const bool top = m_dragPart == FramePart::Top || m_dragPart == FramePart::TopLeft ||
                             m_dragPart == FramePart::TopRight;
            const bool bottom = m_dragPart == FramePart::Bottom || m_dragPart == FramePart::BottomLeft ||
                                m_dragPart == FramePart::BottomRight;
            if (left)
                g.setLeft(std::min(g.left() + d.x(), g.right() - kMin + 1));
            if (right)
                g.setRight(std::max(g.right() + d.x(), g.left() + kMin - 1));
            if (top)
                g.setTop(std::min(g.top() + d.y(), g.bottom() - kMin + 1));
            if (bottom)
                g.setBottom(std::max(g.bottom() + d.y(), g.top() + kMin - 1));
        }
        }
        setGeometry(g);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragPart != FramePart::None) {
            // Cleared before the calls below, so they find the drag finished. A click on the frame
            // without any movement is reported as well. The callback must not destroy the control,
            // as OnMoveSizeEnded still runs on it.
            m_dragPart = FramePart::None;
            if (m_fnNotifyParent)
                m_fnNotifyParent(kControlId, kMoveSizeEnded);
            OnMoveSizeEnded();
            return true;
        }
        break;
    default:
        break;
    }
    return QTextEdit::event(e);
}

namespace {
struct MenuItem {
    int id;
    const char* text;
};
} // namespace

void CExtRichEditCtrl::contextMenuEvent(QContextMenuEvent* e) {
    // A popup, as every context menu of the program: the chosen command runs
    // from the menu's own event, after this one has returned.
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QMenu& menu = *popup;
    auto add = [&](QMenu* m, int id, const char* text, bool checkable = false) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setData(id);
        if (checkable) {
            a->setCheckable(true);
            // Only a result of 1 puts a tick; a mixed selection, which gives 2, is shown without
            // one.
            a->setChecked(CommandCheck(id) == 1);
        }
    };
    add(&menu, 57635, "Cu&t");
    add(&menu, 57634, "&Copy");
    add(&menu, 57637, "&Paste");
    menu.addSeparator();
    add(&menu, 10401, "&Delete");
    add(&menu, 10427, "Delete Line");
    QMenu* fmt = menu.addMenu(QStringLiteral("Apply Formatting"));
    add(fmt, 32792, "Bold", true);
    add(fmt, 32793, "Italic", true);
    add(fmt, 32794, "Underline", true);
    add(fmt, 32795, "Strikeout", true);
    for (const MenuItem& m : {MenuItem{32798, "Left Justify"}, MenuItem{32799, "Center"},
                              MenuItem{32800, "Right Justify"}, MenuItem{32797, "Bullet List"},
                              MenuItem{32803, "Tab Left"}, MenuItem{32802, "Tab Right"},
                              MenuItem{32796, "Font Color"}, MenuItem{32804, "Background Color"},
                              MenuItem{32801, "Choose Font"}})
        add(fmt, m.id, m.text);
    add(&menu, 10359, "Undo Last Action");
    // One connection is enough, since Qt passes the triggers of a submenu on to its parent menu.
    // The number stored in each action is the command for OnCommand.
    connect(popup, &QMenu::triggered, this,
            [this](QAction* chosen) { OnCommand(chosen->data().toInt()); });
    popup->popup(e->globalPos());
}

// The state of a command for menus and toolbars: 0 off, 1 on, 2 mixed within the selection.
// Commands without a state give 0.
int CExtRichEditCtrl::CommandCheck(int id) {
    // Forces a fresh read, because formatting can change without the cursor moving.
    m_charStale = true;
    const kv::RichCharFormat cf = GetCharFormatSelection();
    std::uint32_t bit = 0;
    switch (id) {
    case 32792: bit = kv::cfe::Bold; break;
    case 32793: bit = kv::cfe::Italic; break;
    case 32794: bit = kv::cfe::Underline; break;
    case 32795: bit = kv::cfe::StrikeOut; break;
    case 32797: return textCursor().currentList() ? 1 : 0;
    case 32798: return GetParaAlignment() == Qt::AlignLeft ? 1 : 0;
    case 32799: return GetParaAlignment() == Qt::AlignHCenter ? 1 : 0;
    case 32800: return GetParaAlignment() == Qt::AlignRight ? 1 : 0;
    default: return 0;
    }
    // Tests a cfe bit against the mask, which again relies on equal cfm and cfe values. The mask
    // comes first because the effects of a mixed selection are only those of its first fragment.
    if (!(cf.mask & bit))
        return 2;
    return (cf.effects & bit) ? 1 : 0;
}

// True means the command belongs to this control, even when the user cancelled its dialog or there
// was nothing to do. False leaves it to the caller, as for the whole range 45000 to 46000.
bool CExtRichEditCtrl::OnCommand(int id) {
    if (id >= 45000 && id <= 46000)
        return false;
    switch (id) {
    case 32792: OnCharEffect(kv::cfm::Bold, kv::cfe::Bold); return true;
    case 32793: OnCharEffect(kv::cfm::Italic, kv::cfe::Italic); return true;
    case 32794: OnCharEffect(kv::cfm::Underline, kv::cfe::Underline); return true;
    case 32795: OnCharEffect(kv::cfm::StrikeOut, kv::cfe::StrikeOut); return true;
    case 32796: {
        kv::ColorRef c = GetCharFormatSelection().textColor;
        if (kv::ui().chooseColor(c, QStringLiteral("Font Color")))
            SetTextColor(c);
        return true;
    }
    case 32797: ToggleBullet(); return true;
    case 32798: SetAlignment(1); return true;
    case 32799: SetAlignment(3); return true;
    case 32800: SetAlignment(2); return true;
    case 32801: {
        kv::RichCharFormat cf = GetCharFormatSelection();
        kv::FontChoice choice = kv::rtf::ToFontChoice(cf);
        if (kv::ui().chooseFont(choice, QStringLiteral("Font"))) {
            cf = kv::rtf::FromFontChoice(choice, cf);
            // Attributes that were mixed in the selection are missing from its mask; adding them
            // back applies the chosen font to all of it.
            cf.mask |= kv::cfm::Face | kv::cfm::Size | kv::cfm::Bold | kv::cfm::Italic | kv::cfm::Underline |
                       kv::cfm::StrikeOut | kv::cfm::Color;
            // With AutoColor left on, the automatic colour would win over the one chosen in the
            // dialog.
            cf.effects &= ~kv::cfe::AutoColor;
            SetCharFormat(cf);
        }
        return true;
    }
    case 32802: TabRight(); return true;
    case 32803: TabLeft(); return true;
    case 32804: {
        kv::ColorRef c = kv::kWhite;
        if (kv::ui().chooseColor(c, QStringLiteral("Background Color")))
            SetBackColor(c);
        return true;
    }
    case 57632: textCursor().removeSelectedText(); return true;
    case 57634: case 10395: copy(); return true;
    case 57635: case 10394: cut(); return true;
    case 57637: case 10396:
        // Qt's canPaste asks canInsertFromMimeData below, so a clipboard without RTF or text is
        // ignored.
        if (canPaste())
            paste();
        return true;
    case 57642: selectAll(); return true;
    case 57643: undo(); m_charStale = true; return true;
    case 10359:
        if (document()->isUndoAvailable())
            undo();
        // Undo can change formats without moving the cursor, so the signals alone would not mark
        // the cache stale.
        m_charStale = true;
        return true;
    // Concerns the whole annotation, not the selected text, which is command 57632. No and Cancel
    // both leave it alone.
    case 10401:
        if (kv::ui().messageBox(QStringLiteral("Are you sure you want to delete this annotation?"),
                                QStringLiteral("Delete Annotation"), kv::mb::YesNoCancel | kv::mb::IconError) ==
            kv::IdYes)
            OnDeleteAnnotation();
        return true;
    case 10427: OnDeleteLine(); return true;
    default: return false;
    }
}

// Accepts RTF and text only, so a picture by itself can be neither pasted nor dropped.
bool CExtRichEditCtrl::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(QStringLiteral("text/rtf")) || source->hasFormat(QStringLiteral("application/rtf")) ||
           source->hasText();
}

// Serves pasting and dropping alike. RTF is preferred, and an empty RTF entry falls through to the
// next type and finally to plain text, which takes the format at the cursor.
void CExtRichEditCtrl::insertFromMimeData(const QMimeData* source) {
    for (const char* type : {"text/rtf", "application/rtf"}) {
        const QByteArray data = source->data(QString::fromLatin1(type));
        if (!data.isEmpty()) {
            QTextCursor c = textCursor();
            c.removeSelectedText();
            // Latin-1 maps each byte to one character, so the RTF data reaches the reader
            // unchanged.
            kv::rtf::InsertRtf(QString::fromLatin1(data), c);
            // textCursor() gave a copy, so the editor's own cursor has to be set to the end of the
            // inserted text.
            setTextCursor(c);
            m_charStale = true;
            return;
        }
    }
    if (source->hasText())
        textCursor().insertText(source->text());
    m_charStale = true;
}
