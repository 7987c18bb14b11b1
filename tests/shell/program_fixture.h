#pragma once
// The whole program on a seeded test database: the application object with
// every part installed (layers, dialogs, printing), its main frame shown
// offscreen, and a well "W1" with log "LOG1" whose tracks are a curve, the
// depth and the lithology, with three beds of the default symbol library's
// rocks and a gamma-ray curve. Tests open the log through File > Open as a
// user does and look at what the main window shows.
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/shell_fixture.h"
#include "app/track_splitter.h"

#include <QImage>

class CPaneView;

namespace kvtest {

class ProgramFixture : public ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of LOG1 (well W1, 1:240, window top 1640) with its beds and curve.
    void SeedWell();
    // Makes and starts the application, shows the main frame at `size` and
    // opens LOG1 through File > Open; null when the log did not open.
    CSplitFrame* StartAndOpen(QSize size = {1200, 900});
    // Ends the application (the program closes) as a restart does.
    void Quit();

    // What the main window's client shows now.
    QImage Grab() const;
    // The pane of a track in the open log, by its index, and its rectangle in `Grab`.
    CPaneView* Pane(int index) const;
    QRect PaneRect(int index) const;
    // Pixel row of a depth in the open log's panes.
    int RowOf(double depth) const;
    CSplitFrame* Frame() const;
    CKelvaneDoc* Doc() const;
    CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }

    // Share of pixels in a band of the image that are not the background.
    mutable int shots_ = 0;
    static double InkShare(const QImage& image, const QRect& band, QRgb background = qRgb(255, 255, 255));
};

} // namespace kvtest
