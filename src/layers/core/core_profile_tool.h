#pragma once
// The core photo profile tool (a companion program): a core photograph with
// the sleeve rectangles of its core graphic profile (".cgp"), drawn with the
// mouse from the top of the core down, moved and resized by dragging (the
// sleeves in the way pushed along, never overlapping), deleted, undone, and
// saved as the profile the Core Graphics tool and the core photo import cut
// the photograph by.
#include "common/core_graphic_profile.h"
#include "platform/dialog.h"

#include <QImage>

class CProfileCanvas;

// A profile of `sleeves` equal rectangles along the longer side of a picture
// of the given size, from its top (or left) edge on.
CCoreGraphicProfile EvenProfile(int width, int height, int sleeves);
// The rectangles that do not lie within a picture of the given size (indexes).
std::vector<int> RectanglesOutside(const CCoreGraphicProfile& profile, int width, int height);

class CCoreProfileToolDlg : public kv::Dialog {
public:
    enum : int {
        IdPhoto = 1001,
        IdPhotoPath = 1002,
        IdProfile = 1003,
        IdProfilePath = 1004,
        IdCanvas = 1005,
        IdList = 1006,
        IdDelete = 1007,
        IdClear = 1008,
        IdSave = 1009,
        IdSaveAs = 1010,
        IdStatus = 1011,
        IdUndo = 1012,
        IdListLabel = 1013,
    };
    explicit CCoreProfileToolDlg(QWidget* parent = nullptr);

    QString m_strPhoto;   // the photograph's path
    QString m_strProfile; // the profile's path (empty: not named yet)
    CCoreGraphicProfile m_profile;
    bool m_bChanged = false;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    QWidget* createControl(const kv::ControlEntry& entry) override;
    void onCancel() override;

    // Loads the photograph / the profile; false with the reason shown.
    // Another photograph starts a new profile (a changed one is offered for
    // saving first; Cancel keeps the photograph and the profile shown).
    bool LoadPhoto(const QString& path);
    bool LoadProfile(const QString& path);
    // Saves to the profile's path (asks for one when there is none).
    bool Save(bool askPath);
    // Adds a sleeve in picture pixels (the canvas's mouse drag ends here),
    // bounded along the core by the sleeves it overlaps; false when no room is left.
    bool AddRectangle(const QRect& picture);
    // Puts sleeve `index` at `from`..`to` along the core (picture pixels down
    // a standing photograph, across a lying one) and pushes the sleeves in
    // its way along, end to end, inside the photograph. False, nothing
    // changed and the reason said, when they do not fit.
    bool PlaceSleeve(int index, int from, int to);
    // Selects sleeve `index` in the list and on the photograph.
    void SelectSleeve(int index);
    // Takes back the last change of the profile; false when there is none.
    bool Undo();
    bool CanUndo() const { return !m_undo.empty(); }
    // The sleeves run down the photograph (else across it).
    bool Standing() const { return m_photo.isNull() || m_photo.height() >= m_photo.width(); }
    const QImage& Photo() const { return m_photo; }

protected:
    // The photograph takes the room the window is given; the list and the
    // buttons keep their size at the right and the bottom.
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillList();
    void Remember();
    void LayOutControls();
    QSize m_baseSize;                     // the window as its table lays it out
    std::vector<std::pair<int, QRect>> m_baseGeometry; // each control there
    QImage m_photo;
    std::vector<CCoreGraphicProfile> m_undo;
    CProfileCanvas* m_pCanvas = nullptr;
};
