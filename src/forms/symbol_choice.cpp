/*
 * Fills combo and list boxes from buffers held by plain pointer and paints their rows with
 * pictures made at paint time. Items are added with a text and no picture, so the text is the one
 * link back to the source: filling builds it as "short [long]", and painting cuts it apart again
 * to look up the symbol or fill type. The public fields steer both steps, so they are set before a
 * fill, and the buffers must live as long as the box can repaint. A fill uses m_mapSeen to skip
 * repeated rows.
 */
#include "forms/symbol_choice.h"

#include "common/drawing_helpers.h"
#include "common/text_validation.h"
#include "common/units.h"
#include "forms/choice_combo.h"
#include "platform/dialog.h"
#include "symbols/symbol.h"

namespace {

// Used both when an item is tested for a symbol and when it is painted, so that the two ask for
// the same size.
constexpr int kListScale = 240;

// An empty long form adds no brackets: "ss" with "sandstone" gives "ss [sandstone]", while "ss"
// alone stays "ss". shortPart undoes this, so both must use the same separator.
QString symbolItemText(const QString& shortForm, const QString& longForm, bool showLong) {
    if (!longForm.isEmpty() && showLong)
        return shortForm + QStringLiteral(" [") + longForm + u']';
    return shortForm;
}

// The short form: the part before " [", or the whole text of an entry shown
// without its long form.
QString shortPart(const QString& text) {
    // "ss [sandstone]" is cut at index 2, which leaves "ss".
    const qsizetype at = text.indexOf(QStringLiteral(" ["));
    return (at < 0 ? text : text.left(at)).trimmed();
}

// A context of the box's resolution, for preparing symbols.
QImage boxImage(const QWidget* w) {
    // One pixel is enough, since the image is there to carry the box's dots per inch.
    return kv::makeImage(1, 1, w->logicalDpiX(), w->logicalDpiY());
}

// Passes null through, so the result of a failed lookup can be handed straight in.
kv::CSymbol* prepared(kv::CSymbol* symbol, kv::DC& dc) {
    if (symbol)
        symbol->Prepare(dc, kListScale, 0, 0, 0, 0);
    return symbol;
}

// Paints a choice item with its symbol's screen picture, then lets the
// symbol drop the picture again.
void drawChoiceItem(CBmpItem* record, const DrawItemInfo& info, kv::CSymbol* symbol,
                    const QString& text) {
    // A change of focus alone skips this block, so the symbol is not prepared again just for the
    // focus mark.
    if (info.action & (DrawItemInfo::DrawEntire | DrawItemInfo::SelectChange)) {
        if (symbol)
            symbol->Prepare(*info.dc, kListScale, 0, 0, 0, 0);
        // Stays empty for a symbol without a screen picture, and is still handed to Draw; null
        // goes there when no symbol was found.
        CExtBitmap picture;
        if (symbol && !symbol->m_bmpScreen.isNull())
            picture = CExtBitmap(symbol->m_bmpScreen);
        record->Draw(*info.dc, info.rect, info.selected, text, symbol ? &picture : nullptr);
        // Released after Draw, so that a long list does not keep a screen picture for each symbol
        // it has painted.
        if (symbol)
            symbol->ReleaseScreenBitmap();
    }
    // Not an else branch: the action is a set of flags, and when both kinds are set the focus mark
    // has to go over the finished row.
    if (info.action & DrawItemInfo::FocusChange)
        record->DrawFocus(*info.dc, info.rect);
}

} // namespace

// Takes the text as displayed and cuts it to the short form before the lookup. Filling and
// painting both come through here, so an entry is tested and painted with keys built in the same
// way.
ChoiceSymbolKeys ChoiceKeysOf(const QString& itemText, const QString& qualifier,
                              const QMap<QString, QString>& references, const QString& uwi) {
    ChoiceSymbolKeys keys;
    LookupChoiceText(uwi, references, qualifier, shortPart(itemText), keys.general, keys.well);
    keys.general = keys.general.toLower();
    keys.well = keys.well.toLower();
    return keys;
}

kv::CSymbol* FindChoiceSymbol(const ChoiceDictionary& dict, const ChoiceSymbolKeys& keys,
                              bool generalFirst) {
    // The order matters when both keys have a symbol. With a symbol under one key alone, either
    // order finds it.
    const bool wellFirst = WellSpecificSymbols() && !generalFirst;
    const QString& first = wellFirst ? keys.well : keys.general;
    const QString& second = wellFirst ? keys.general : keys.well;
    if (kv::CSymbol* s = dict.findSymbol(first))
        return s;
    return dict.findSymbol(second);
}

// ---------------------------------------------------------------------------

CBmpChoiceCbx::CBmpChoiceCbx(QWidget* parent, bool sorted) : CBmpComboBox(parent, sorted) {}

CBmpChoiceCbx::CBmpChoiceCbx(const kv::ControlEntry& entry, QWidget* parent)
    : CBmpComboBox(entry, parent) {}

QString CBmpChoiceCbx::itemText(const QString& shortForm, const QString& longForm) const {
    return symbolItemText(shortForm, longForm, m_bShowLongForm);
}

// Null means no buffer, no symbol under either key, or a symbol without a colour file. fillChoices
// leaves out the entries for which this gives null.
kv::CSymbol* CBmpChoiceCbx::FindItemSymbol(const QString& text) {
    if (!m_pChoiceBuffer)
        return nullptr;
    QImage img = boxImage(this);
    kv::DC dc(&img);
    const ChoiceSymbolKeys keys =
        ChoiceKeysOf(text, m_strQualifier, m_pChoiceBuffer->symbolReferences(), m_strUWI);
    kv::CSymbol* symbol = prepared(FindChoiceSymbol(*m_pChoiceBuffer, keys, m_bGeneralFirst), dc);
    return symbol && !symbol->m_strColorFile.isEmpty() ? symbol : nullptr;
}

// The flags are tested in the same order as in DrawItem, which must agree because it reads the
// item text by mode; fill types win when both flags are set. False means the source of choices or
// line styles is not set and the box was left as it was. A fill type box without its buffer is
// emptied and still gives true.
bool CBmpChoiceCbx::FillFromChoiceBuffer() {
    if (m_bFillTypes)
        return fillFillTypes();
    if (m_bLineStyles) {
        if (!m_pLineStyles)
            return false;
        ResetContent();
        m_mapSeen.clear();
        if (m_bAddEmpty)
            AddBitmapItem(QString(), nullptr);
        for (const QString& name : *m_pLineStyles)
            AddBitmapItem(name, nullptr);
        return true;
    }
    return fillChoices();
}

bool CBmpChoiceCbx::fillChoices() {
    if (!m_pChoiceBuffer)
        return false;
    ResetContent();
    m_mapSeen.clear();
    if (m_bAddEmpty)
        AddBitmapItem(QString(), nullptr);
    const int start = m_pChoiceBuffer->findCategory(m_strCategory, !m_bExactCategory);
    // An unknown category is no failure: the box is left empty, or with its blank entry, and the
    // result is true.
    if (start < 0)
        return true;
    // In this category the short forms starting with "biotrb" are left out, unless the filter text
    // is "bioturbated". That text counts here even when m_bFilterText is off.
    const bool otherCategory =
        m_strCategory.compare(QLatin1String("c_other"), Qt::CaseInsensitive) == 0;
    const bool bioturbated =
        m_strFilterText.compare(QLatin1String("bioturbated"), Qt::CaseInsensitive) == 0;
    const int n = m_pChoiceBuffer->choiceCount();
    for (int i = start; i < n; ++i) { // the whole rest of the buffer
        const std::optional<ChoiceRow> row = m_pChoiceBuffer->choiceAt(i);
        // A row that does not match is skipped and does not end the loop, so the rows of a
        // category may lie apart in the buffer. CBmpChoiceLbx::fill stops there instead.
        if (!row || !ChoiceCategoryMatches(row->category, m_strCategory, m_bExactCategory))
            continue;
        QString shortForm = row->shortForm.toLower();
        QString longForm = row->longForm.toLower();
        if (!m_strCategoryFilter.isEmpty() && !row->category.contains(m_strCategoryFilter))
            continue;
        if (otherCategory && !bioturbated && shortForm.startsWith(QLatin1String("biotrb")))
            continue;
        // The long form is lower case by now, so the filter text has to be lower case to be found.
        if (m_bFilterText && !longForm.contains(m_strFilterText))
            continue;
        // Comes after the filters, which compare lower-case forms, and before the text is built.
        if (m_strCategory == QLatin1String("geo perm")) {
            shortForm = shortForm.toUpper();
            longForm = longForm.toUpper();
        }
        // The UWI is part of the key, so a general row and a well's row of the same short form do
        // not shut each other out.
        const QString key = (shortForm + u' ' + row->category + row->uwi).toLower();
        if (m_mapSeen.contains(key))
            continue;
        m_mapSeen.insert(key);
        // A row without a UWI serves any well; a row with one serves that well alone.
        if (!row->uwi.isEmpty() && row->uwi != m_strUWI)
            continue;
        const QString text = itemText(shortForm, longForm);
        if (FindItemSymbol(text))
            AddBitmapItem(text, nullptr);
    }
    return true;
}

bool CBmpChoiceCbx::fillFillTypes() {
    ResetContent();
    m_mapSeen.clear();
    if (m_bAddEmpty)
        AddBitmapItem(QString(), nullptr);
    if (!m_pFillBuffer)
        return true;
    const bool reserved = m_strFillGroup.contains(QLatin1String("SYSTEM_RESERVED"));
    // The source gives no count; the first index without a row ends the loop.
    for (int i = 0;; ++i) {
        const std::optional<FillTypeRow> row = m_pFillBuffer->fillTypeAt(i);
        if (!row)
            break;
        if (row->groupId.toLower() != m_strFillGroup.toLower())
            continue;
        // A reserved group sets the fill "S" apart: the qualifier "oil stains" takes the others,
        // an empty qualifier takes "S" alone, and any other qualifier takes both.
        if (reserved) {
            if (m_strQualifier == QLatin1String("oil stains") && row->fillId == QLatin1String("S"))
                continue;
            if (m_strQualifier.isEmpty() && row->fillId != QLatin1String("S"))
                continue;
        }
        // The filter is tested against the fill id, not the long name that is shown.
        if (m_bFilterText && !row->fillId.toLower().contains(m_strFilterText))
            continue;
        const QString key = (row->groupId + u' ' + row->fillId).toLower();
        if (m_mapSeen.contains(key))
            continue;
        m_mapSeen.insert(key);
        QString text = row->longName;
        // The brackets hold the fill id here, not a long form; drawFillType reads it back from
        // them.
        if (!row->longName.isEmpty() && m_bShowLongForm)
            text += QStringLiteral(" [") + row->fillId + u']';
        AddBitmapItem(text, nullptr);
    }
    return true;
}

// Group and id are compared in lower case, and the first such row wins. The buffer is walked from
// its start at each call.
std::optional<FillTypeRow> CBmpChoiceCbx::findFillType(const QString& fillId) const {
    if (!m_pFillBuffer)
        return std::nullopt;
    const QString key = (m_strFillGroup + u' ' + fillId).toLower();
    std::optional<FillTypeRow> exact;
    for (int i = 0;; ++i) {
        const std::optional<FillTypeRow> row = m_pFillBuffer->fillTypeAt(i);
        if (!row)
            break;
        if ((row->groupId + u' ' + row->fillId).toLower() == key)
            return row;
        if (!exact && row->groupId == m_strFillGroup && row->fillId == fillId)
            exact = row;
    }
    return exact;
}

void CBmpChoiceCbx::DrawItem(const DrawItemInfo& info) {
    // The painters below use the DC and the record without testing them, so this test has to come
    // first.
    if (info.item < 0 || !info.dc || !GetItemRecord(info.item))
        return;
    if (m_bFillTypes)
        drawFillType(info);
    else if (m_bLineStyles)
        drawLineStyle(info);
    else
        drawChoice(info);
}

void CBmpChoiceCbx::drawChoice(const DrawItemInfo& info) {
    CBmpItem* record = GetItemRecord(info.item);
    kv::CSymbol* symbol = nullptr;
    if (m_pChoiceBuffer) {
        ChoiceSymbolKeys keys = ChoiceKeysOf(record->m_strText, m_strQualifier,
                                             m_pChoiceBuffer->symbolReferences(), m_strUWI);
        // Without a well key both searches use the general key, whichever goes first.
        if (keys.well.isEmpty())
            keys.well = keys.general;
        symbol = FindChoiceSymbol(*m_pChoiceBuffer, keys, m_bGeneralFirst);
    }
    drawChoiceItem(record, info, symbol, m_bShowText ? record->m_strText : QString());
}

void CBmpChoiceCbx::drawFillType(const DrawItemInfo& info) {
    CBmpItem* record = GetItemRecord(info.item);
    const QString& text = record->m_strText;
    const qsizetype open = text.indexOf(QStringLiteral(" ["));
    const qsizetype close = text.indexOf(u']', open + 2);
    // In "Solid [S]" open is 5 and close is 8, so mid(7, 1) gives "S".
    const QString fillId = open < 0 ? QString() : text.mid(open + 2, close - open - 2);
    const std::optional<FillTypeRow> fill = findFillType(fillId);
    if (!fill)
        return; // a fill type that is gone is not painted at all
    if (info.action & (DrawItemInfo::DrawEntire | DrawItemInfo::SelectChange)) {
        const int h = info.rect.height();
        QImage sample =
            kv::makeImage(100, std::max(1, h), info.dc->getDeviceCaps(kv::DevCap::LogPixelsX),
                          info.dc->getDeviceCaps(kv::DevCap::LogPixelsY));
        {
            kv::DC mem(&sample);
            // Drops the fraction and keeps the low eight bits: 127.9 becomes 127, and 256 becomes
            // 0.
            auto c8 = [](double v) { return int(v) & 0xFF; };
            const kv::ColorRef bg = kv::RGB(c8(fill->bgRed), c8(fill->bgGreen), c8(fill->bgBlue));
            const kv::ColorRef fg = kv::RGB(c8(fill->fgRed), c8(fill->fgGreen), c8(fill->fgBlue));
            const kv::Rect area(0, 0, 100, 80);
            // A pattern takes precedence over a gradient: the hatch is drawn in the foreground
            // colour on an opaque background. Without a pattern, "y" chooses the gradient and
            // anything else the plain background colour.
            if (!fill->pattern.isEmpty()) {
                mem.setBkMode(kv::kOpaque);
                mem.setBkColor(bg);
                mem.fillRect(area, kv::hatchBrush(HatchStyleFromName(fill->pattern), fg));
            } else if (fill->gradient != QLatin1String("y")) {
                mem.fillSolidRect(area, bg);
            } else {
                kv::FillGradientRect(&area, &mem, bg);
            }
        }
        // The block above has ended the DC, so the sample is finished before it becomes the
        // picture.
        CExtBitmap picture(sample);
        record->Draw(*info.dc, info.rect, info.selected, m_bShowText ? text : QString(), &picture);
    }
    if (info.action & DrawItemInfo::FocusChange)
        record->DrawFocus(*info.dc, info.rect);
}

void CBmpChoiceCbx::drawLineStyle(const DrawItemInfo& info) {
    CBmpItem* record = GetItemRecord(info.item);
    if (info.action & (DrawItemInfo::DrawEntire | DrawItemInfo::SelectChange)) {
        const int h = std::max(1, info.rect.height());
        QImage sample = kv::makeImage(400, h, info.dc->getDeviceCaps(kv::DevCap::LogPixelsX),
                                      info.dc->getDeviceCaps(kv::DevCap::LogPixelsY));
        {
            kv::DC mem(&sample);
            const kv::Rect area(0, 0, info.rect.width(), h);
            mem.fillSolidRect(area, kv::kWhite);
            mem.selectPen(kv::makePen(kv::ps::Solid, 1, kv::kBlack));
            kv::DrawLineByStyle(mem, record->m_strText, area);
        }
        CExtBitmap picture(sample);
        // The name is not passed on, whatever m_bShowText says: the drawn line stands for it.
        record->Draw(*info.dc, info.rect, info.selected, QString(), &picture);
    }
    if (info.action & DrawItemInfo::FocusChange)
        record->DrawFocus(*info.dc, info.rect);
}

// ---------------------------------------------------------------------------

CBmpChoiceLbx::CBmpChoiceLbx(QWidget* parent, bool sorted) : CBmpListBox(parent, sorted) {}

CBmpChoiceLbx::CBmpChoiceLbx(const kv::ControlEntry& entry, QWidget* parent)
    : CBmpListBox(entry, parent) {}

QString CBmpChoiceLbx::itemText(const QString& shortForm, const QString& longForm) const {
    return symbolItemText(shortForm, longForm, m_bShowLongForm);
}

// Accepts a symbol without a colour file, which the combo box's version turns down.
kv::CSymbol* CBmpChoiceLbx::FindItemSymbol(const QString& text) {
    if (!m_pChoiceBuffer)
        return nullptr;
    QImage img = boxImage(this);
    kv::DC dc(&img);
    const ChoiceSymbolKeys keys =
        ChoiceKeysOf(text, m_strQualifier, m_pChoiceBuffer->symbolReferences(), m_strUWI);
    return prepared(FindChoiceSymbol(*m_pChoiceBuffer, keys, m_bGeneralFirst), dc);
}

bool CBmpChoiceLbx::FillFromChoiceBuffer() {
    return fill(false);
}

bool CBmpChoiceLbx::FillMatching() {
    return fill(true);
}

bool CBmpChoiceLbx::fill(bool matching) {
    if (!m_pChoiceBuffer)
        return false;
    ResetContent();
    m_mapSeen.clear();
    if (m_bAddEmpty)
        AddBitmapItem(QString(), nullptr);
    int i = m_pChoiceBuffer->findCategory(m_strCategory, !m_bExactCategory);
    if (i < 0)
        return true;
    for (;; ++i) {
        const std::optional<ChoiceRow> row = m_pChoiceBuffer->choiceAt(i);
        // The first row of another category ends the fill, so the rows of a category must follow
        // one another in the buffer.
        if (!row || !ChoiceCategoryMatches(row->category, m_strCategory, m_bExactCategory))
            break;
        // Tested before the key is stored. Otherwise a skipped well row would mark its short form
        // as seen and keep out a general row after it.
        if (!row->uwi.isEmpty() && (!matching || row->uwi != m_strUWI))
            continue;
        const QString key = (row->shortForm + u' ' + row->category).toLower();
        if (m_mapSeen.contains(key))
            continue;
        m_mapSeen.insert(key);
        const QString text = itemText(row->shortForm, row->longForm);
        // A matching fill goes by the text alone, case included, and asks for no symbol; the other
        // kind asks for a symbol and ignores the filter.
        if (matching ? text.contains(m_strItemFilter) : FindItemSymbol(text) != nullptr)
            AddBitmapItem(text, nullptr);
    }
    return true;
}

void CBmpChoiceLbx::DrawItem(const DrawItemInfo& info) {
    if (info.item < 0 || !info.dc)
        return;
    CBmpItem* record = GetItemRecord(info.item);
    if (!record)
        return;
    kv::CSymbol* symbol = nullptr;
    if (m_pChoiceBuffer) {
        ChoiceSymbolKeys keys = ChoiceKeysOf(record->m_strText, m_strQualifier,
                                             m_pChoiceBuffer->symbolReferences(), m_strUWI);
        if (keys.well.isEmpty())
            keys.well = keys.general;
        symbol = FindChoiceSymbol(*m_pChoiceBuffer, keys, m_bGeneralFirst);
    }
    QString text;
    if (m_bShowText) {
        text = record->m_strText;
        // Shows "ss []" as "ss"; the record keeps its full text for the lookup above.
        if (text.endsWith(QStringLiteral(" []")))
            text = text.left(text.indexOf(QStringLiteral(" [")));
    }
    drawChoiceItem(record, info, symbol, text);
}

// The caller keeps `added` between calls and hands the same string back, since the box itself does
// not mark which entry was put in here.
int ShowStoredChoice(CBmpComboBox& box, const QString& stored, QString& added) {
    if (!added.isEmpty()) {
        const int at = box.findText(added, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            box.removeItem(at);
        added.clear();
    }
    const QString shortForm = stored.trimmed();
    if (shortForm.isEmpty()) {
        box.setCurrentIndex(-1);
        return -1;
    }
    for (int i = 0; i < box.count(); ++i) {
        const QString text = box.itemText(i);
        const int bracket = text.indexOf(QLatin1Char('['));
        // Compares the part before the bracket, trimmed and without regard to case, so a stored
        // "SS" finds "ss [sandstone]".
        if ((bracket < 0 ? text : text.left(bracket)).trimmed().compare(shortForm, Qt::CaseInsensitive) == 0) {
            box.setCurrentIndex(i);
            return i;
        }
    }
    const int at = box.AddBitmapItem(shortForm, nullptr);
    // Noted only when the entry went in, so the next call does not look for one that was not
    // added.
    if (at >= 0)
        added = shortForm;
    box.setCurrentIndex(at);
    return at;
}
