#pragma once
// The well summary page header: framed blocks of the well's header data and
// pictures, read from a page header file made outside the program, drawn as
// the custom title page of Print to TIFF (once per page of its page count).
#include "platform/dc.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDynaDatabase;
class CWellSet;

struct CFontSize {
    int width = 0, height = 0;
};

// One block's settings; layout units are 1/96 inch from the page's top-left.
class CBlockObj {
public:
    CBlockObj(int x, int y, int w, int h, int option) : m_x(x), m_y(y), m_cx(w), m_cy(h), m_nOption(option) {}
    virtual ~CBlockObj() = default;
    virtual kv::Rect GetRect() const { return kv::Rect(m_x, m_y, m_x + m_cx, m_y + m_cy); }
    virtual bool IsGraphic() const { return false; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    void SetX(int v) { m_x = v; }
    void SetY(int v) { m_y = v; }
    void SetWidth(int v) { m_cx = v; }
    void SetHeight(int v) { m_cy = v; }

    int m_x, m_y, m_cx, m_cy, m_nOption;
    bool m_bEnabled = false;
    bool m_bGrid = false;
    QString m_strPath;
    CFontSize m_headFont{6, 12};
    CFontSize m_textFont{5, 10};
};

struct CBlock_Well : CBlockObj { CBlock_Well() : CBlockObj(200, 20, 580, 200, 1) {} };
struct CBlock_Elev : CBlockObj { CBlock_Elev() : CBlockObj(10, 230, 380, 65, 2) {} };
struct CBlock_Depths : CBlockObj { CBlock_Depths() : CBlockObj(400, 230, 375, 75, 3) {} };
struct CBlock_Comment : CBlockObj { CBlock_Comment() : CBlockObj(10, 850, 765, 100, 2) {} };
struct CBlock_Coords : CBlockObj { CBlock_Coords() : CBlockObj(10, 310, 375, 265, 0) {} };
struct CBlock_Fluids : CBlockObj { CBlock_Fluids() : CBlockObj(400, 330, 375, 120, 0) {} };
struct CBlock_Csg : CBlockObj { CBlock_Csg() : CBlockObj(400, 495, 380, 75, 0) {} };
struct CBlock_Work : CBlockObj { CBlock_Work() : CBlockObj(10, 760, 765, 75, 0) {} };
struct CBlock_Summary : CBlockObj { CBlock_Summary() : CBlockObj(10, 670, 765, 75, 0) {} };
struct CBlock_Logging : CBlockObj { CBlock_Logging() : CBlockObj(10, 585, 765, 75, 0) {} };
struct CBlock_Graphic : CBlockObj {
    CBlock_Graphic() : CBlockObj(10, 20, -1, -1, 0) {}
    bool IsGraphic() const override { return true; }
    QImage m_image;
    bool m_bLoaded = false;
};

class CPageElementsObj {
public:
    CPageElementsObj();
    ~CPageElementsObj();
    CPageElementsObj(const CPageElementsObj&) = delete;
    CPageElementsObj& operator=(const CPageElementsObj&) = delete;

    // Items after the version; false, with the reason, for a damaged file.
    bool Read(const QByteArray& bytes, qsizetype& pos, QString* error = nullptr);
    QByteArray Write() const;

    enum class LoadResult { Ok, CannotOpen, WrongVersion, Damaged };
    // Reads a page header file: version first, then the rest.
    LoadResult LoadFile(const QString& path);
    static LoadResult LoadBytes(const QByteArray& bytes, CPageElementsObj& into);

    void Draw(kv::DC& dc);
    CWellSet* OpenWell();
    void EnableAllBlocks(bool enable);
    // Asks for a picture file; on OK the block takes the path and is enabled.
    bool ChoosePicture(CBlock_Graphic& block);

    // Helpers of the block drawing.
    double Scale(const kv::DC& dc) const;
    kv::Rect GetBlockDeviceRect(const kv::DC& dc, const CBlockObj& block) const;
    int Length(const kv::DC& dc, int units) const;
    kv::Font CreateHeaderFont(const kv::DC& dc, int width, int height, bool bold) const;
    kv::Pen CreateFramePen(const kv::DC& dc) const;
    void DrawTitle(kv::DC& dc, int x, int y, const QString& text, kv::ColorRef colour) const;
    static bool IsLightColor(kv::ColorRef c);

    std::vector<CBlockObj*> FixedBlocks();

    CBlock_Well m_well;
    CBlock_Elev m_elev;
    CBlock_Depths m_depths;
    CBlock_Comment m_comment;
    CBlock_Coords m_coords;
    CBlock_Fluids m_fluids;
    CBlock_Csg m_casing;
    CBlock_Work m_work;
    CBlock_Summary m_summary;
    CBlock_Logging m_logging;
    std::vector<std::unique_ptr<CBlock_Graphic>> m_pictures;
    double m_dPaperWidth = 8.5, m_dPaperHeight = 11.0;
    int m_nPageCount = 1;
    QString m_strPaperName = QStringLiteral("Letter");
    QString m_strOrientation = QStringLiteral("Portrait");
    QString m_strUwi, m_strWellName;
    kv::ColorRef m_crFrame = 0, m_crTitle = 0;
    int m_nFrameWidth = 5;
    bool m_bRoundCorners = true;
    std::unique_ptr<CWellSet> m_pWell;
    CDynaDatabase* m_pDatabase = nullptr;
    double m_dZoom = 100.0;
    CFontSize m_titleFont{10, 15};
    int m_nCornerSize = 50;

    // Limits of what a file may ask for.
    static constexpr int kMaxPages = 500;
    static constexpr double kMaxPaperInches = 200.0;
    static constexpr int kMaxPictures = 1000;

private:
    void DrawWellBlock(kv::DC& dc, CWellSet& w);
    void DrawElevationsBlock(kv::DC& dc, CWellSet& w);
    void DrawDepthsBlock(kv::DC& dc, CWellSet& w);
    void DrawRemarksBlock(kv::DC& dc, CWellSet& w);
    void DrawCoordinatesBlock(kv::DC& dc, CWellSet& w);
    void DrawRowsBlock(kv::DC& dc, const CBlockObj& block, const QStringList& headings, const std::vector<int>& centres,
                       const std::vector<QStringList>& rows, int firstRow, int step);
    void DrawKeyDatesBlock(kv::DC& dc, CWellSet& w);
    void DrawLoggingBlock(kv::DC& dc);
    void DrawFrame(kv::DC& dc, const kv::Rect& r) const;
    void DrawPictures(kv::DC& dc);

public:
    // The grid layout of a block: headings in cells filled with the frame
    // colour, then the cells row by row or column by column.
    void DrawGrid(kv::DC& dc, const CBlockObj& block, const QStringList& headings, const QStringList& cells,
                  int columns, int rowsPerColumn, bool rowByRow);
    // The rows of a related table: 0 casing, 1 fluids, 2 work schedule, 3 logging runs.
private:
    std::vector<QStringList> LoadRows(int which);
};

// The version a page header file must have at least.
constexpr double kPageHeaderMinVersion = 1.0001;

class CTiffImageJob;

// Reads the custom title page of Print to TIFF. A wrong version or a
// damaged file is told to the user ("Wrong Version of File, Cannot Open")
// and gives false: the command then ends without a file. A file that cannot
// be opened is named to the user, who chooses to go on without the title
// page (true, no pages) or to stop (false).
bool LoadImagePageHeader(const QString& path, CPageElementsObj& header, bool* loaded);

// Adds the header's pages to the image, one below the other from `top`
// (each page drawn once), and returns the height they take.
int AddPageHeaderPages(CTiffImageJob& job, CPageElementsObj& header, int top, int dpi = 96);
