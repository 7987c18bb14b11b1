#pragma once
// The graphics layer (type 30): the pictures of one graphics group of a well
// drawn at their depths, inserted from files, edited, deleted and saved back
// to disk from the layer's menu.
#include "common/number_text.h"
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <memory>
#include <utility>

#include <QByteArray>

class CGraphicBuffer;
class CGraphicData;
class CGraphicsSet;

namespace kv::graphics {
// The file type of picture bytes by their leading bytes: "jpg", "bmp", "gif",
// "png" or "wmf"; "gif" when none of them.
QString PictureFileType(const QByteArray& bytes);
} // namespace kv::graphics

class CGraphicView : public CLayerView {
public:
    enum : int { IdTitle = 210, IdInsert = 211, IdDelete = 212, IdModify = 213, IdChangeGroup = 214,
                 IdSaveFile = 215 };
    CGraphicView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CGraphicView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool ShowLayerHelp() override;
    double GetValueAt(int pos) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    // A press on a picture drags it across the track.
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    // The first picture of the layer's group at the depth: selected, its
    // placement copied; false (nothing selected) when none.
    bool FindPictureAt(double depth);
    // The display scale of a row at the log's current scale, stored in the row.
    void ComputeDisplayScale(CGraphicData& row);

    void OnInsert();
    void OnDelete();
    void OnModify();
    bool OnChangeGroup();
    void OnSaveFile();
    // Stores the dragged picture's place across the track (pane pixels of its new edge).
    void MovePictureAcross(CGraphicData& row, int edge);

    // Screen pixels of a picture: height and width.
    static int PixelHeight(const CGraphicData& row);
    static int PixelWidth(const CGraphicData& row);

    QString m_strUwi;
    CGraphicBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    CGraphicData* m_pSelected = nullptr; // in the buffer
    int m_nSelHeight = 0, m_nSelWidth = 0;
    qsizetype m_nSelBytes = 0;
    QString m_strLastPath;
    double m_dDefaultScale = 100;
    // The remark of each picture drawn by the last paint, with its place (tests).
    struct DrawnRemark {
        QString text;
        QPoint at;
    };
    std::vector<DrawnRemark> m_drawnRemarks;
    // Where each picture was drawn by the last paint (pane pixels).
    std::vector<std::pair<const CGraphicData*, kv::Rect>> m_drawn;
    std::unique_ptr<CExtGraphicsTracker> m_pTracker;

private:
    QString GroupId() const;
    void ReloadPictures();
    bool Editable();
    // Writes the row's place (its own group and depths); false, with a message, on a database error.
    bool WriteRow(CGraphicData& row, double top, double base, bool lock, const QString& remark, const CNumberText& posX);
};
