#pragma once
// Progress displays of long operations run inline: a small dialog with a
// label, a percent meter and a Cancel button that raises the caller's flag,
// and a status bar that can show a percent meter in its owner-drawn panes.
#include "common/meter_bar.h"
#include "platform/dialog.h"

#include <QWidget>
#include <vector>

// The percent meter: white, a sunken frame, the text at the left, and the
// covered part inverted.
class CStatus : public QWidget {
public:
    explicit CStatus(QWidget* parent = nullptr);
    void SetPercent(int percent);
    void SetText(const QString& text);
    int Percent() const { return m_nPercent; }
    const QString& Text() const { return m_strText; }
    virtual void Draw(QPainter& painter, const QRect& rect, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    int m_nPercent = 0;
};

// Width of the meter in a rectangle of the given width (values above 100 fill it).
int MeterWidth(int percent, int width);

class CProgressDlg : public kv::Dialog {
public:
    enum : int { IDD = 10400, IdLabel = 1041, IdMeter = 1000, IdLine2 = 10603 };
    explicit CProgressDlg(QWidget* parent = nullptr);

    QString m_strCaption;
    QString m_strLabel;
    QString m_strCancelText = QStringLiteral("Cancel");
    bool m_bModeless = false;
    int* m_pCancelFlag = nullptr;
    char m_chPlacement = 'c';

    void SetPos(int percent);
    void SetMeterText(const QString& text);
    void SetLabel(const QString& text);
    void SetCancelText(const QString& text);
    CStatus* Meter() const { return m_pMeter; }

    bool onInitDialog() override;
    void onCancel() override;
    void onOK() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

    // The dialog's top-left for a placement code within a reference rectangle
    // on a screen (see Place).
    static QPoint PlacementPos(char code, const QRect& reference, const QRect& screen,
                               const QSize& size);

private:
    CStatus* m_pMeter = nullptr;
};
