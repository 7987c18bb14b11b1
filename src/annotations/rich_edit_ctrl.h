#pragma once
// The program's rich-edit control: RTF in and out through our own reader and
// writer, cached selection formats, word-processor formatting commands, a
// frame of its own that moves the control when dragged and sizes it by eight
// handles, and the fonts of display elements (built-in formats overridden by
// rows of KV_RCH_FONTS). CAnnoRichEditCtrl is the in-place annotation editor.
#include "platform/draw_types.h"
#include "platform/rich_char_format.h"

#include <QTextEdit>

#include <functional>

class CDynaDatabase;
class QPainter;
class QTextDocument;

namespace kv::annotations {

// Where font records live: the log's database, its primary well and its unit
// system (for the "SYSTEM (M)" / "SYSTEM (I)" rows). No database: no records.
struct FontRecordScope {
    CDynaDatabase* db = nullptr;
    QString uwi;
    bool metric = true;
};

// The built-in format of a display element and the notice that stored fonts
// changed; the layers install the log view's (the defaults serve until then).
using DefaultFontFormat = std::function<RichCharFormat(const QString& key)>;
using FontsChanged = std::function<void(CDynaDatabase* db)>;
void SetRichFontHooks(DefaultFontFormat defaults, FontsChanged changed);
RichCharFormat BuiltInFontFormat(const QString& key);

// Stores a format as the font record of a well (or system UWI) and display
// element: the row is added or updated. Throws kv::DbError.
void StoreFontRecord(CDynaDatabase* db, const QString& uwi, const QString& key, const RichCharFormat& format);

// The format of a display element: the well's font record, else the unit
// system's, else the built-in format. Throws kv::DbError.
RichCharFormat ProfileFontFormat(const FontRecordScope& scope, const QString& key);

// Stream formats.
constexpr int kStreamText = 1;
constexpr int kStreamRtf = 2;

// Draws an RTF (or plain) text into a device rectangle: laid out at 96 per
// inch on the rectangle's width in inches and scaled to the device, so screen
// and paper wrap alike.
// Parsed documents are kept per text and width.
void RenderRtf(QPainter& painter, const QString& text, const QRect& deviceRect, double dpiX, double dpiY);
// The height, in inches, of a rich text laid out as RenderRtf lays it out
// in a box `widthInches` wide.
double RtfHeightInches(const QString& text, double widthInches);
int RenderCacheSize();
void ClearRenderCache();
// Lays out a document for a width in inches (96 per inch).
void LayoutForWidth(QTextDocument& doc, double widthInches);

// Plain text as RTF in the given format (no window needed).
QString PlainToRtf(const QString& plain, const RichCharFormat& format);
// RTF as plain text, "\r\n" between paragraphs.
QString RtfToPlain(const QString& rtf);
// The whole text given the format's fields (range font and colour commands).
QString ApplyFormatToRtf(const QString& rtf, const RichCharFormat& format);

// Before typed words are written over a stored annotation row (KV_RTF_ANNOTATION):
// true to write. When the stored text is neither `read` (the text when the
// editing began) nor `mine`, someone else wrote it since: the user is asked,
// and No keeps theirs and puts `mine` on the clipboard.
bool MayWriteOverStoredText(CDynaDatabase* db, const QString& uwi, const QString& group, int id,
                            const QString& read, const QString& mine);

} // namespace kv::annotations

class CExtRichEditCtrl : public QTextEdit {
public:
    explicit CExtRichEditCtrl(QWidget* parent = nullptr);

    kv::annotations::FontRecordScope m_fontScope; // "the document": set by the control's user
    int m_nBulletIndent = 360;
    bool m_bParaCommands = true;

    // Creates the window as a child with the sizing frame over the rectangle,
    // then applies the "RTF Font" with its record.
    bool Create(const QRect& rect, QWidget* parent);
    bool CreateWithStyle(unsigned style, const QRect& rect, QWidget* parent);

    int SetRTF(const QString& rtf) { return StreamInText(kv::annotations::kStreamRtf, rtf); }
    int StreamInText(int format, const QString& text);
    QString GetRTF() const { return StreamOutText(kv::annotations::kStreamRtf); }
    QString StreamOutText(int format) const;
    QString GetPlainText() const;
    void RenderRange(const QString& text, QPainter& painter, const QRect& rect, double dpiX, double dpiY);

    kv::RichCharFormat GetCharFormatSelection();
    void SetCharFormat(const kv::RichCharFormat& format);
    Qt::Alignment GetParaAlignment();
    void OnCharEffect(std::uint32_t mask, std::uint32_t effect);
    void SetTextColor(kv::ColorRef color);
    void SetAutoColor();
    void SetBackColor(kv::ColorRef color);
    void SetAlignment(int type); // 1 left, 2 right, 3 centre
    void ToggleBullet();
    void TabLeft();
    void TabRight();
    // Start indent of the selection's first paragraph, twips.
    int StartIndent() const;

    void ApplyProfileFont(const QString& key, bool useRecords);
    bool LoadFontRecord(const QString& key);
    void ApplyFontRecordAsDefault(const QString& key);
    bool SaveFontRecord(const kv::RichCharFormat& format, const QString& key, bool alsoSystem);

    QRect GetWindowRectInParent() const { return geometry(); }
    QRect GetInnerRectInParent() const;
    int GetFrameWidth() const { return m_frame; }
    void MoveHorizontally(int x);
    void MoveVertically(int bottom);

    // Frame parts under a point of the control.
    enum class FramePart { None, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
    FramePart HitTestFrame(const QPoint& p) const;

    // Word-processor commands by ID; false when not handled.
    bool OnCommand(int id);
    // Check state of a formatting command: 1 checked, 0 not, 2 indeterminate.
    int CommandCheck(int id);

    // Paste from a clipboard's data: RTF through our reader, else plain text.
    void PasteFrom(const QMimeData* source) { insertFromMimeData(source); }

    virtual void OnDeleteAnnotation() {}
    virtual void OnDeleteLine() {}

    // The end of a move or size by the frame is told to the parent as a
    // child window's notification: the control's ID and the code.
    static constexpr int kControlId = 100, kMoveSizeEnded = 562;
    std::function<void(int controlId, int code)> m_fnNotifyParent;

protected:
    // The end of a move or size by the frame.
    virtual void OnMoveSizeEnded() {}
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ApplyQtFormat(const kv::RichCharFormat& format);
    bool OpenFontRecord(const QString& uwi, const QString& key, kv::RichCharFormat* out);

    int m_frame = 4;
    bool m_charStale = true;
    kv::RichCharFormat m_charFormat;
    FramePart m_dragPart = FramePart::None;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};

class CAnnoRichEditCtrl : public CExtRichEditCtrl {
public:
    explicit CAnnoRichEditCtrl(QWidget* parent = nullptr) : CExtRichEditCtrl(parent) {}

    QString m_depth, m_height, m_width, m_left; // of the edited row when editing began
    QString m_group;
    int m_id = 0; // the edited row: saving, Delete and Delete Line act on it alone
    int m_mark1 = -1, m_mark2 = -1;

    // The owner layer's callbacks (Delete, Delete Line, end of a move or size).
    std::function<void()> m_onDelete, m_onDeleteLine, m_onMoved;

    void OnDeleteAnnotation() override {
        if (m_onDelete)
            m_onDelete();
    }
    void OnDeleteLine() override {
        if (m_onDeleteLine)
            m_onDeleteLine();
    }

protected:
    void OnMoveSizeEnded() override {
        if (m_onMoved)
            m_onMoved();
        m_mark1 = m_mark2 = -1;
    }
};
