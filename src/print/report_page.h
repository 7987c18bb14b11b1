#pragma once
// Report templates (.tpt): rectangular panes of drawing commands (frames,
// lines, fixed text, data-group fields, bitmaps, metafiles) read from a text
// file and drawn on a printer page (0.1 mm units) or a bitmap (96 dpi
// pixels). Legend templates carry dynamic slots that a symbol list fills.
#include "common/symbol_desc.h"
#include "platform/dc.h"
#include "platform/draw_types.h"
#include "platform/wmf.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDynaDatabase;
class CRptDataGroup;
class QTextStream;

class CRptFont;

// One command line of a template.
class CRptCommand {
public:
    CRptCommand();
    virtual ~CRptCommand();
    CRptCommand(const CRptCommand&) = delete;
    CRptCommand& operator=(const CRptCommand&) = delete;

    virtual bool GetRect(kv::Rect& rc) const;
    // The parameter list (after the first "[" up to and including the first
    // "]") and the optional second group.
    static bool ExtractBrackets(const QString& line, QString& list, QString* second = nullptr);
    static bool ParseReal(QString& list, double& value);
    static bool ParseInt(QString& list, int& value);
    static bool ParseText(QString& list, QString& text);
    virtual bool Parse(bool noLoad);
    static QString GetKeyword(const QString& line);
    static QString Trim(const QString& text);
    static bool TextToInt(int& value, const QString& text);
    static bool IntToText(QString& text, int value);
    static bool IsDigits(const QString& text);
    static bool HasBalancedParentheses(const QString& text);
    virtual void Draw(kv::DC& dc, bool row);
    virtual void WriteTo(QString& out) const;

    // A length in millimetres in the page's units.
    int Convert(double mm) const;

    int m_nYOffset = 0;
    int m_nStrip = 0;
    kv::Rect m_rcStrip;
    bool m_bBitmapUnits = false;
    bool m_bVertical = true;
    int m_nLine = 0;
    QString m_strKeyword;
    QString m_strLine;
    QString m_strError;
    const CRptFont* m_pFont = nullptr;
    bool m_bDrawable = false;
    int m_nRowDX = 0, m_nRowDY = 0;
    int m_nMetafileMode = 0, m_nColourMode = 1;
    QString m_strHomeDir;
    std::array<int, 4> m_nFacies{-1, -1, -1, 0};
};

class CRptBeginPane : public CRptCommand {
public:
    bool Parse(bool noLoad) override;
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    QString m_strMode;
    int m_nReserved = 0, m_nRowStep = 0;
};

class CRptCmdDataGroup : public CRptCommand {
public:
    bool Parse(bool noLoad) override;
    QString m_strName;
};

class CRptFont : public CRptCommand {
public:
    bool Parse(bool noLoad) override;
    QString m_strFace;
};

class CRptSymbolDirectory : public CRptCommand {
public:
    bool Parse(bool noLoad) override;
    void WriteTo(QString&) const override {}
    QString m_strFolder;
};

class CRptFrameRect : public CRptCommand {
public:
    CRptFrameRect() { m_bDrawable = true; }
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    int m_nPen = 0, m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    // A frame to its pane's bottom reaches as far as the pane has grown.
    int m_nStretch = 0;
};

class CRptFrameRndRect : public CRptFrameRect {
public:
    bool Parse(bool noLoad) override;
    bool GetRect(kv::Rect& rc) const override;
    void Draw(kv::DC& dc, bool row) override;
    kv::ColorRef m_crPen = kv::kBlack;
};

class CRptDrawLine : public CRptCommand {
public:
    CRptDrawLine() { m_bDrawable = true; }
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    int m_nPen = 0, m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

class CRptDrawText : public CRptCommand {
public:
    CRptDrawText() { m_bDrawable = true; }
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    QString m_strText;
    int m_x = 0, m_y = 0;
    QString m_strAlign;
    int m_nSize = 0;
    QString m_strStyle;

    // What the command writes on its line, in logical units: its text's
    // width and height at a font size (0: its own), and where its line
    // starts and ends.
    int TextWidth(kv::DC& dc, const QString& text, int size = 0) const;
    int LineHeight(kv::DC& dc, int size = 0) const;
    std::pair<int, int> Span(kv::DC& dc, const QString& text) const;
    // The text in lines no wider than `width`, broken at blanks, a word
    // longer than the width broken where it reaches it.
    QStringList Wrap(kv::DC& dc, const QString& text, int width, int size = 0) const;

protected:
    void DrawAt(kv::DC& dc, int x, int y, const QString& text, int size = 0) const;
    kv::Font TextFont(int size = 0) const;
};

class CRptDrawData : public CRptDrawText {
public:
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    // The current row's text in the lines it takes: one, or, given a width
    // to wrap at, as many as its words need to stay within it.
    QStringList Lines(kv::DC& dc);
    QString m_strField;
    CRptDataGroup* m_pDataGroup = nullptr;
    // A row's text written from m_x on wraps at this width (0: never), its
    // lines this far apart.
    int m_nWrapWidth = 0;
    int m_nLineStep = 0;
    // The row's lines drawn: from this one, at most this many.
    int m_nSkipLines = 0;
    int m_nMaxLines = INT_MAX;
    // A value of a one-row pane stays inside this room right of and below
    // its place (0: unbounded): wrapped, and in a smaller font while it
    // does not fit; what still does not ends in an ellipsis.
    int m_nFitWidth = 0;
    int m_nFitHeight = 0;

private:
    void DrawFitted(kv::DC& dc, int x, int y);
};

class CRptDrawBitMap : public CRptCommand {
public:
    CRptDrawBitMap() { m_bDrawable = true; }
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    QString m_strFile;
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
};

class CRptDrawWMF : public CRptCommand {
public:
    CRptDrawWMF() { m_bDrawable = true; }
    bool Parse(bool noLoad) override;
    void Draw(kv::DC& dc, bool row) override;
    QString m_strFile;
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    int m_nUnitsPerInch = 0;
    std::optional<kv::Metafile> m_metafile;

private:
    void DrawColourBar(kv::DC& dc);
    void DrawFaciesBox(kv::DC& dc);
    void DrawMetafile(kv::DC& dc);
};

// Legend slots: the rest of the parameter list after the index is kept to
// write the filled command back.
class CRptDrawDynamicText : public CRptCommand {
public:
    bool Parse(bool noLoad) override;
    void WriteTo(QString& out) const override;
    QString m_strKind;
    int m_nIndex = -999999;
    QString m_strRest;
    QString m_strDefault;
    bool m_bFree = true;
    QString m_strText;
};

class CRptDrawDynamicWMF : public CRptDrawDynamicText {
public:
    void WriteTo(QString& out) const override;
    QString m_strFolder;
    QString m_strFile;
};

class CRptPane {
public:
    CRptPane();
    ~CRptPane();
    CRptPane(const CRptPane&) = delete;
    CRptPane& operator=(const CRptPane&) = delete;

    bool Parse(int& index, const QStringList& lines);
    bool CreateDataGroup(const CRptCmdDataGroup& cmd);
    void AddBanner();
    void Draw(kv::DC& dc);
    // Where the pane lies in the context's device pixels.
    kv::Rect DeviceRect(kv::DC& dc) const;

    int m_nYOffset = 0;
    kv::Rect m_rcDevice;
    bool m_bBitmapUnits = false;
    bool m_bVertical = true;
    int m_nStrip = 0;
    kv::Rect m_rcStrip;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    QString m_strReportDay; // the morning report's day; empty: the latest
    std::vector<std::unique_ptr<CRptCommand>> m_commands;
    QString m_strError;
    std::unique_ptr<CRptBeginPane> m_pBeginPane;
    std::unique_ptr<CRptFont> m_pFont;
    std::unique_ptr<CRptDataGroup> m_pDataGroup;
    QString m_strComment1, m_strComment2;
    int m_nMetafileMode = 0;
    int m_nColourMode = 1;
    QString m_strHomeDir;
    QString m_strUnits = QStringLiteral("M");
    bool m_bColourBar = false;
    int m_nBarFrameHeight = 0;
    bool m_bAbundanceBar = false;
    bool m_bColourBarAllowed = false;
    bool m_bFormatUwi = false;
    kv::ColorRef m_crFrame = kv::kBlack;
    bool m_bFrameColour = false;
    // A report printed over several pages: a pane of rows draws whole rows
    // only, from m_nFirstRow on, and tells how many it drew and whether rows
    // were left beyond its frame for a further page.
    bool m_bContinueRows = false;
    int m_nFirstRow = 0;
    int m_nRowsDrawn = 0;
    bool m_bMoreRows = false;
    // A first row longer than the frame (a long summary) is drawn as far as
    // the frame reaches, and goes on on the further page from this line.
    int m_nFirstLine = 0;
    int m_nLinesDrawn = 0; // of a row so cut: its lines this page drew
    // Laid out on a page with room to spare: drawn this far lower, and
    // this much taller to hold more rows; the bottom its rows reached.
    int m_nShiftY = 0;
    int m_nGrow = 0;
    int m_nRowsBottom = 0;
    // Put off to the further page: a pane above it left rows for that page,
    // and a pane's rows are never split around others.
    bool m_bDeferred = false;

private:
    // How far below the pane's top the texts of a row reach that starts
    // `offset` below the first row and takes `lines` lines.
    int RowBottom(int offset, int lines) const;
    // The lines the current row of the data group takes (at least one).
    int RowLines(kv::DC& dc);
    // The room a value written right of its place has: up to the nearest
    // text on its line or the frame, and (one-row panes) down to the nearest
    // text below it or the frame.
    QSize TextRoom(kv::DC& dc, const CRptDrawData& data, bool below);
    QString CurrentText(const CRptDrawText& cmd) const;
    void Prime(CRptCommand& cmd, int lineNo, const QString& text) const;
};

class CReportPage {
public:
    CReportPage();
    ~CReportPage();
    CReportPage(const CReportPage&) = delete;
    CReportPage& operator=(const CReportPage&) = delete;

    void CopySettings(const CReportPage& other);
    bool ReadTemplate(const QString& path, bool frameColour);
    bool PrepareTemplate(const QString& path, std::vector<CSymbolDesc>* symbols);
    bool LayoutPanes(kv::DC& dc);
    // Whether a pane of rows left rows beyond its frame at the last layout;
    // ContinueRows then sets the page to go on with them: laid out again,
    // it draws its first pane (the heading) and the panes with rows left.
    bool HasMoreRows() const;
    void ContinueRows();
    bool OpenTemplate();
    // What the page draws in the context's device pixels, known before it is
    // drawn: its panes' extent and an eighth of an inch beyond.
    QSize DrawnSize(kv::DC& dc) const;
    // The scale that fits a page laid on its template's paper into the room
    // of the paper printed: 1 when what it draws fits as laid, else the whole
    // page reduced. Print Log and Print to TIFF both fit their pages by it.
    static double FitScale(const QSize& drawn, const QSize& room);

    // Splits template text into the lines the parser numbers: a physical
    // line longer than the read buffer becomes several.
    static QStringList SplitLines(const QByteArray& bytes, int lineLength = 5000);

    int m_nYOffset = 0;
    kv::Rect m_rcExtent;
    bool m_bBitmapUnits = false;
    bool m_bVertical = true;
    int m_nStrip = 0;
    kv::Rect m_rcStrip;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    QString m_strReportDay; // the morning report's day; empty: the latest
    int m_nLineLength = 5000;
    std::vector<std::unique_ptr<CRptPane>> m_panes;
    QString m_strPath;
    QString m_strError;
    QStringList m_lines;
    QString m_strComment1, m_strComment2;
    bool m_bBanner = true;
    int m_nMetafileMode = 0;
    int m_nColourMode = 1;
    QString m_strHomeDir;
    QString m_strUnits = QStringLiteral("M");
    bool m_bColourBar = false;
    bool m_bAbundanceBar = false;
    bool m_bColourBarAllowed = false;
    bool m_bFormatUwi = false;
    kv::ColorRef m_crFrame = kv::kBlack;
    bool m_bFrameColour = false;
    // What a legend page is told: a dynamic legend, arrowed sub-intervals
    // ("SubArrows") and the number of legend entries collected.
    bool m_bDynamicLegend = false;
    bool m_bSubArrows = false;
    int m_nLegendCount = 0;
    // Rows beyond a pane's frame go on on a further page (the report printer).
    bool m_bContinueRows = false;
    // A further page draws again the panes that are no rows (the well, the
    // day it is of), not the first pane alone.
    bool m_bRepeatRecords = false;
    // Print units below the origin the page may fill (0: its template's
    // frames as they are): a frame of rows grows into what is left, pushing
    // the panes below it down.
    int m_nRoomBottom = 0;

private:
    bool ParseLines(int from);
    std::optional<QByteArray> m_fileBytes; // the template opened by OpenTemplate
    bool m_bContinuation = false;
};

// Template files are small; anything larger is refused as damaged.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;
