#pragma once
// "Graphics Group" chooses or adds the graphics group a layer shows;
// "Set Graphics Options" edits one picture's depths, aspect lock and remark.
#include "platform/dialog.h"

#include <functional>

class CGraphicBuffer;
class CGraphicsSet;

class CGraphicsGroupsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10241, IdGroup = 10636 };
    explicit CGraphicsGroupsDlg(QWidget* parent = nullptr);

    // One of the two: a set with its filter (opened here) or a buffer.
    CGraphicsSet* m_pSet = nullptr;
    CGraphicBuffer* m_pBuffer = nullptr;
    QString m_strGroup;

    bool onInitDialog() override;
    void onOK() override;
};

class CGraphicsOptionsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10196, IdTop = 5005, IdBase = 5052, IdLockAspect = 10858, IdRemark = 10860, IdPath = 1041,
                 IdSize = 1042, IdWidth = 1160, IdHeight = 10862, IdScale = 1442 };
    explicit CGraphicsOptionsDlg(QWidget* parent = nullptr);

    double m_dTop = 0, m_dBase = 0;
    int m_bLockAspect = 1;
    QString m_strRemark;
    QString m_strPath;
    qsizetype m_nByteSize = 0;
    int m_nPixelHeight = 0, m_nPixelWidth = 0;
    bool m_bVertical = true;
    // The log's depth to its (fractional) pixel, and screen pixels per inch.
    std::function<double(double)> m_depthToPixel;
    double m_dPixelsPerInchX = 96, m_dPixelsPerInchY = 96;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    // The scale box and the sizes from the depths shown.
    void UpdateSizes();
};
