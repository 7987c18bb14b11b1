#pragma once
// CAnnotations draws the free annotations of the log's group over the whole
// log frame (text boxes with headings, framed boxes, straight or wavy leader
// lines, the red select markers), finds the annotation under a click and
// hands it to the Annotation Builder.
#include "annotations/log_annotations.h"
#include "app/depth_window.h"
#include "platform/dc.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>


class CAnnoBuilderDlg;
class CKelvaneDoc;
class CRTFAnnoBuffer;
class CRTFAnnoData;
class QWidget;

class CAnnotations : public kv::annotations::IAnnotationDrawer {
public:
    CAnnotations();

    void Attach(kv::DC* dc, QWidget* frame, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) override;
    void SetOrigin(int crossOrigin, double topDepth, double bottomDepth) override;
    void Draw() override;
    int PickAt(double depth, int x, int y) override;
    QRect TrackerRect() const override { return m_rcTracker; }

    void DrawAnnotation(const CRTFAnnoData& row);
    // measureOnly: sets m_textRect and m_lastLines and draws nothing.
    void DrawTextBox(const CRTFAnnoData& row, kv::ColorRef textColor, kv::ColorRef headingColor, QChar alignment,
                     bool vertical, bool measureOnly = false);
    void DrawBox(const CRTFAnnoData& row);
    void DrawLeaderLine(const CRTFAnnoData& row, bool dotted);
    void DrawSelectMarker(const CRTFAnnoData& row);

    // The wavy runs: arcs between start and end points in boxes that follow
    // the line. `alternate` swaps the ends from one arc to the next.
    struct Arc {
        kv::Rect box;
        QPoint start, end;
    };
    static std::vector<Arc> WavyArcs(QPoint p1, QPoint p2, int dpiFactor, bool alternate);
    // One leader-line run in the pen selected: "straight" (or empty), "wavy"
    // or the alternating sine of any other style.
    static void DrawRun(kv::DC& dc, QPoint head, QPoint tail, const QString& style, int dpiFactor);

    // Black-and-white output: colour mode 2, or 0 on a one-plane, one-bit device.
    bool Monochrome() const;
    // The wrapped lines of the last text box drawn (tests read them).
    QStringList m_lastLines;

    kv::Rect m_textRect;
    // The text box's fonts at the face's own width (data version "V1.81"),
    // else half their height wide.
    bool m_bNaturalWidth = false;
    QRect m_rcTracker;
    CRTFAnnoBuffer* m_pBuffer = nullptr;
    kv::DC* m_pDC = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QWidget* m_pFrame = nullptr;
    double m_dOffset = 0;
    double m_dWindowTop = 0, m_dWindowBase = 0;
    int m_nFirstDrawn = -1, m_nLastDrawn = -1;

private:
    CAnnoBuilderDlg* Builder() const;
    bool BuilderActive() const; // the builder is the open modeless dialog and annotation mode is on
    bool Printing() const;
    int DpiFactor() const;
    int DpiFactorY() const;
    int Px(char axis, double inches) const;
    int TrackColumn(double inches) const;
    int AcrossPixels() const; // the document's across-track size
    kv::ColorRef ColorOfType(int id) const;
    kv::ColorRef LineColor(const CRTFAnnoData& row) const;
    QPoint LineEnd(double x, double depth) const;

    ScreenCalibration m_cal;

private:
    // A text's lines wrapped to a width in a font, kept for the next box and
    // the next paint while the width, the font and its extents stay.
    struct Wrapped {
        int width = 0;
        QSize textSample, headSample;
        int height = 0, fontWidth = 0, weight = 0;
        bool italic = false, underline = false, printing = false;
        QStringList lines;
    };
    QHash<QString, Wrapped> m_wrapped;
    const QStringList& WrappedLines(const QString& desc, int width, const kv::Font& font, QSize textSample,
                                    QSize headSample);
};

// Registers the drawer and the builder with the log frame.
void InstallLogAnnotations();
