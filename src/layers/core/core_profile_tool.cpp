/*
 * Edits the sleeves of a core photograph, a list of rectangles in picture pixels, and stores them
 * as a .cgp profile. The canvas turns mouse drags into picture pixels and hands them to
 * AddRectangle, PlaceSleeve or SelectSleeve; it reads the photograph and the profile from the
 * dialog and changes neither. An edit first calls Remember to keep the old profile for Undo, then
 * changes the records, sets m_bChanged and calls FillList, which rebuilds the list and drops the
 * selection. Standing() tells which axis runs along the core, and most of the arithmetic works
 * along that axis.
 */
#include "layers/core/core_profile_tool.h"

#include "layers/core/core_common.h"
#include "platform/interaction.h"
#include "platform/photo_file.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
const QString kCaption = QStringLiteral("Core Photo Profile Tool");
} // namespace

// Splits the picture into equal sleeves along its longer side, each spanning the full shorter
// side; a square picture counts as standing. A size or count of zero or less gives an empty
// profile.
CCoreGraphicProfile EvenProfile(int width, int height, int sleeves) {
    CCoreGraphicProfile profile;
    if (width <= 0 || height <= 0 || sleeves <= 0)
        return profile;
    const bool down = height >= width; // sleeves follow the core's length
    const int length = down ? height : width;
    for (int k = 0; k < sleeves; ++k) {
        // Both ends are worked out from the whole length, so a sleeve ends where the next begins
        // and the last one reaches the picture's end: 1000 pixels in 3 sleeves give 0-333, 333-666
        // and 666-1000. The 64-bit product keeps length * k from overflowing.
        const int from = int(qint64(length) * k / sleeves);
        const int to = int(qint64(length) * (k + 1) / sleeves);
        profile.records.push_back(down ? CCoreGraphicRect{0, from, width, to} : CCoreGraphicRect{from, 0, to, height});
    }
    profile.count = std::uint32_t(profile.records.size());
    return profile;
}

// Returns zero-based indexes. Right and bottom are edges, not last pixels, so in a picture 800
// wide a right of 800 fits and 801 does not. Empty and inverted rectangles are listed too.
std::vector<int> RectanglesOutside(const CCoreGraphicProfile& profile, int width, int height) {
    std::vector<int> outside;
    for (std::size_t i = 0; i < profile.records.size(); ++i) {
        const CCoreGraphicRect& r = profile.records[i];
        if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom)
            outside.push_back(int(i));
    }
    return outside;
}

// The photograph fitted into the control with the profile's rectangles. A
// drag on a sleeve moves it; on the selected sleeve's top or base edge it
// resizes it; elsewhere (the rim of a sleeve not selected too, so that the
// next sleeve can start at the last one's base) it draws a new sleeve. A
// click on a sleeve selects it.
class CProfileCanvas final : public QWidget {
public:
    // Without mouse tracking, move events arrive only while a button is held, which is all a drag
    // needs.
    explicit CProfileCanvas(CCoreProfileToolDlg& dlg, QWidget* parent) : QWidget(parent), m_dlg(dlg) {
        setMouseTracking(false);
        setAutoFillBackground(true);
    }
    // Index into the profile's records, -1 for none. It also decides which sleeve can be resized,
    // as HitAt offers edges on this one alone.
    int m_selected = -1;

    // Where the picture lies in the control, and its scale.
    QRectF PictureArea() const {
        const QImage& photo = m_dlg.Photo();
        if (photo.isNull())
            return {};
        // The smaller ratio makes the whole photograph fit, and the spare room is halved to centre
        // it. A 1000 x 3000 photograph in a 400 x 600 control gets min(0.4, 0.2) = 0.2, so it is
        // 200 x 600 and starts at x = 100.
        const double s = std::min(double(width()) / photo.width(), double(height()) / photo.height());
        const double w = photo.width() * s, h = photo.height() * s;
        return {(width() - w) / 2, (height() - h) / 2, w, h};
    }
    QPoint ToPicture(const QPoint& p) const {
        const QRectF area = PictureArea();
        const QImage& photo = m_dlg.Photo();
        if (area.isEmpty())
            return {};
        const double s = area.width() / photo.width();
        // Rounds to the nearest pixel edge and clamps to the photograph, so a drag that leaves it
        // ends on its border. The full width and height are allowed because the results are edges,
        // not pixel indexes.
        return {std::clamp(int((p.x() - area.left()) / s + 0.5), 0, photo.width()),
                std::clamp(int((p.y() - area.top()) / s + 0.5), 0, photo.height())};
    }
    // Divides by the photograph's width, so callers first make sure PictureArea is not empty.
    QRectF ToScreen(const CCoreGraphicRect& r) const {
        const QRectF area = PictureArea();
        const double s = area.width() / m_dlg.Photo().width();
        return {area.left() + r.left * s, area.top() + r.top * s, (r.right - r.left) * s, (r.bottom - r.top) * s};
    }

protected:
    // What a drag does: draw a new sleeve, move a whole one, or shift only its top or its base
    // edge.
    enum class Grip { Draw, Move, Top, Base };
    // The sleeve and the part of it under a point of the control; -1 and Draw when none.
    std::pair<int, Grip> HitAt(QPointF at) const {
        constexpr double kEdge = 4; // pixels of the control either side of an edge
        const bool standing = m_dlg.Standing();
        const auto& records = m_dlg.m_profile.records;
        // From here on "top" and "base" lie along the core; for a lying core they are the left and
        // right edges, so one set of tests serves both ways.
        const double along = standing ? at.y() : at.x(), across = standing ? at.x() : at.y();
        std::pair<int, Grip> hit{-1, Grip::Draw};
        for (int i = 0; i < int(records.size()); ++i) {
            const QRectF box = ToScreen(records[size_t(i)]);
            const double top = standing ? box.top() : box.left(), base = standing ? box.bottom() : box.right();
            const double lo = standing ? box.left() : box.top(), hi = standing ? box.right() : box.bottom();
            if (across < lo || across > hi)
                continue;
            // An edge of the selected sleeve returns at once and so wins over a Move already found
            // on a sleeve earlier in the list.
            if (i == m_selected) {
                if (std::abs(along - top) <= kEdge)
                    return {i, Grip::Top};
                if (std::abs(along - base) <= kEdge)
                    return {i, Grip::Base};
            }
            // A sleeve is gripped only more than 4 pixels inside both edges: for a box from 100 to
            // 200, that is between 104 and 196. Nearer the rim the answer stays Draw, unless
            // another sleeve is hit. Where sleeves overlap, the last one in the list is moved.
            if (along > top + kEdge && along < base - kEdge)
                hit = {i, Grip::Move};
        }
        return hit;
    }
    // The sleeve's stretch along the core after the drag so far (picture pixels).
    std::pair<int, int> DraggedStretch() const {
        // Needs a grip other than Draw, since m_sleeve is -1 otherwise. For a sleeve at 200-500
        // dragged by 40, Move gives 240-540, Top 240-500 and Base 200-540. The result may be
        // inverted or leave the photograph; PlaceSleeve deals with both.
        const CCoreGraphicRect& r = m_dlg.m_profile.records[size_t(m_sleeve)];
        const bool standing = m_dlg.Standing();
        const QPoint a = ToPicture(m_from), b = ToPicture(m_to);
        const int shift = standing ? b.y() - a.y() : b.x() - a.x();
        int top = standing ? r.top : r.left, base = standing ? r.bottom : r.right;
        if (m_grip != Grip::Base)
            top += shift;
        if (m_grip != Grip::Top)
            base += shift;
        return {top, base};
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        const QRectF area = PictureArea();
        if (area.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No photograph"));
            return;
        }
        painter.drawImage(area, m_dlg.Photo());
        const auto& records = m_dlg.m_profile.records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const QRectF box = ToScreen(records[i]);
            painter.setPen(QPen(int(i) == m_selected ? Qt::yellow : Qt::red, 2));
            painter.drawRect(box);
            // Numbered from 1, like the rows of the list box.
            painter.drawText(box.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        }
        if (!m_dragging)
            return;
        painter.setPen(QPen(Qt::cyan, 1, Qt::DashLine));
        if (m_grip == Grip::Draw) {
            // Follows the mouse as it is and may pass the photograph's border; the corners are
            // clamped to it on release.
            painter.drawRect(QRect(m_from, m_to).normalized());
            return;
        }
        // The sleeve where the drag would put it.
        CCoreGraphicRect r = records[size_t(m_sleeve)];
        // Drawn from a copy of the record: the profile itself stays as it was until the button is
        // released.
        const auto [top, base] = DraggedStretch();
        (m_dlg.Standing() ? r.top : r.left) = top;
        (m_dlg.Standing() ? r.bottom : r.right) = base;
        // An edge dragged past the opposite one turns the rectangle over, so it is normalized for
        // drawing.
        painter.drawRect(ToScreen(r).normalized());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || PictureArea().isEmpty())
            return;
        m_dragging = true;
        m_from = m_to = e->position().toPoint();
        // The grip is settled once, at the press, and holds for the whole drag, whatever the mouse
        // passes over later.
        std::tie(m_sleeve, m_grip) = HitAt(e->position());
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_dragging)
            return;
        m_to = e->position().toPoint();
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_dragging || e->button() != Qt::LeftButton)
            return;
        // Ended before the dialog is called: AddRectangle and PlaceSleeve can open a message box,
        // and a repaint behind it must no longer draw the preview.
        m_dragging = false;
        m_to = e->position().toPoint();
        const QPoint a = ToPicture(m_from), b = ToPicture(m_to);
        update();
        if (m_grip != Grip::Draw) {
            // Compared in picture pixels, so a twitch too small to shift the sleeve by one pixel
            // still counts as a click.
            if (a == b) {
                m_dlg.SelectSleeve(m_sleeve);
                return;
            }
            const auto [top, base] = DraggedStretch();
            m_dlg.PlaceSleeve(m_sleeve, top, base);
            return;
        }
        // Corner to corner in picture pixels: the far corner is the right and bottom edge.
        const QRect picture(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        // A click is no sleeve.
        if (picture.width() > 1 && picture.height() > 1)
            m_dlg.AddRectangle(picture);
    }

private:
    CCoreProfileToolDlg& m_dlg;
    bool m_dragging = false;
    // Where the drag began and where it is now, in pixels of the control; they are converted only
    // when used, by ToPicture.
    QPoint m_from, m_to;
    int m_sleeve = -1;
    Grip m_grip = Grip::Draw;
};

namespace {

kv::DialogTemplate toolTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CCoreProfileToolDlg;
    return {10448,
            kCaption,
            360,
            300,
            {
                {D::IdPhoto, Ctl::PushButton, QStringLiteral("Photo..."), 7, 7, 50, 14},
                {D::IdPhotoPath, Ctl::Static, QStringLiteral("*No Photo Selected*"), 62, 10, 291, 8, cs::NoPrefix},
                {D::IdProfile, Ctl::PushButton, QStringLiteral("Profile..."), 7, 24, 50, 14},
                {D::IdProfilePath, Ctl::Static, QStringLiteral("*New Profile*"), 62, 27, 291, 8, cs::NoPrefix},
                {D::IdCanvas, Ctl::Custom, QString(), 7, 43, 236, 230},
                {D::IdListLabel, Ctl::Static, QStringLiteral("Sleeves, top to base:"), 250, 43, 103, 8},
                {D::IdList, Ctl::ListBox, QString(), 250, 53, 103, 153, cs::Border},
                {D::IdUndo, Ctl::PushButton, QStringLiteral("Undo"), 250, 210, 103, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete Sleeve"), 250, 227, 103, 14},
                {D::IdClear, Ctl::PushButton, QStringLiteral("Clear All"), 250, 244, 103, 14},
                {D::IdStatus, Ctl::Static, QStringLiteral("Drag to add a sleeve; drag a sleeve to move it; click one, then drag its edge to resize."),
                 7, 280, 180, 16, cs::NoPrefix},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 190, 279, 50, 14, cs::Default},
                {D::IdSaveAs, Ctl::PushButton, QStringLiteral("Save As..."), 245, 279, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 303, 279, 50, 14},
            }};
}

const QString kPhotoFilter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.tif *.tiff) | *.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff ||");
const QString kProfileFilter = QStringLiteral("Core Graphic Profile (*.cgp) | *.cgp ||");

} // namespace

CCoreProfileToolDlg::CCoreProfileToolDlg(QWidget* parent) : Dialog(toolTemplate(), parent) {
    // A tall photograph needs the room of the screen: the window can be
    // enlarged and maximised, never made smaller than its table lays it out.
    m_baseSize = size();
    setMinimumSize(m_baseSize);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
}

void CCoreProfileToolDlg::resizeEvent(QResizeEvent* e) {
    Dialog::resizeEvent(e);
    LayOutControls();
}

void CCoreProfileToolDlg::LayOutControls() {
    // The first call that finds the controls records their places, and later layouts start from
    // those records, not from the current places, so repeated resizing adds no drift. IdPhoto and
    // IdProfile are not in the list because they stay at the top left.
    if (m_baseGeometry.empty()) {
        for (int id : {int(IdPhotoPath), int(IdProfilePath), int(IdCanvas), int(IdListLabel), int(IdList),
                       int(IdUndo), int(IdDelete), int(IdClear), int(IdStatus), int(IdSave), int(IdSaveAs),
                       int(kv::IdCancel)})
            if (QWidget* w = item(id))
                m_baseGeometry.emplace_back(id, w->geometry());
        if (m_baseGeometry.empty())
            return; // not built yet
    }
    // The room gained over the base size, never negative. A window 100 wider and 50 taller makes
    // the canvas 100 wider and 50 taller, shifts the list right by 100 and stretches it by 50, and
    // moves the buttons listed above by both.
    const int dx = std::max(0, width() - m_baseSize.width()), dy = std::max(0, height() - m_baseSize.height());
    for (const auto& [id, base] : m_baseGeometry) {
        QRect r = base;
        switch (id) {
        case IdPhotoPath:
        case IdProfilePath: r.setWidth(base.width() + dx); break;
        case IdCanvas: r.setSize(base.size() + QSize(dx, dy)); break;
        case IdListLabel: r.translate(dx, 0); break;
        case IdList:
            r.translate(dx, 0);
            r.setHeight(base.height() + dy);
            break;
        case IdStatus: r.translate(0, dy); break;
        default: r.translate(dx, dy); break; // the buttons
        }
        item(id)->setGeometry(r);
    }
}

QWidget* CCoreProfileToolDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id != IdCanvas)
        return nullptr;
    // The dialog is the canvas's Qt parent and deletes it; m_pCanvas only points to it.
    m_pCanvas = new CProfileCanvas(*this, this);
    return m_pCanvas;
}

bool CCoreProfileToolDlg::onInitDialog() {
    Dialog::onInitDialog();
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { Undo(); });
    // The photograph goes first: LoadProfile can then report sleeves outside it, and with no
    // earlier photograph loaded LoadPhoto leaves m_strProfile alone.
    if (!m_strPhoto.isEmpty())
        LoadPhoto(m_strPhoto);
    if (!m_strProfile.isEmpty() && QFileInfo::exists(m_strProfile))
        LoadProfile(m_strProfile);
    else if (!m_strProfile.isEmpty())
        setItemText(IdProfilePath, m_strProfile + QStringLiteral("  (new)"));
    FillList();
    return true;
}

bool CCoreProfileToolDlg::LoadPhoto(const QString& path) {
    QString why;
    // Read into a local image, so an unreadable file leaves the present photograph and its sleeves
    // in place.
    QImage photo = kv::loadPhotoFile(path, kv::kPhotoAllocationLimit, &why);
    if (photo.isNull()) {
        kv::ui().messageBox(QStringLiteral("The photograph %1 cannot be read: %2").arg(path, why), kCaption,
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // The sleeves drawn on one photograph are not another's.
    if (!m_photo.isNull() && path != m_strPhoto) {
        // Cancel, and a Yes whose save fails or is called off, both keep the old photograph.
        // Loading the same path again, or the first photograph, skips this whole block and keeps
        // the sleeves.
        if (m_bChanged) {
            const int answer =
                kv::ui().messageBox(QStringLiteral("Save the changed profile of %1 first?").arg(m_strPhoto), kCaption,
                                    kv::mb::YesNoCancel | kv::mb::IconQuestion);
            if (answer == kv::IdCancel || (answer == kv::IdYes && !Save(false)))
                return false;
        }
        m_profile = CCoreGraphicProfile();
        // With the path emptied, the next Save asks for a name instead of writing over the
        // previous photograph's profile.
        m_strProfile.clear();
        m_bChanged = false;
        m_undo.clear();
        setItemText(IdProfilePath, QStringLiteral("*New Profile*"));
        setItemText(IdStatus, QStringLiteral("A new profile for this photograph: drag to add a sleeve."));
        FillList();
    }
    // Replaced only here, because the question above names the old photograph.
    m_photo = std::move(photo);
    m_strPhoto = path;
    setItemText(IdPhotoPath, QStringLiteral("%1  (%2 x %3 pixels)").arg(path).arg(m_photo.width()).arg(m_photo.height()));
    if (m_pCanvas)
        m_pCanvas->update();
    return true;
}

bool CCoreProfileToolDlg::LoadProfile(const QString& path) {
    CCoreGraphicProfile profile;
    QString error;
    // Loaded into a local profile, so a failed load changes nothing in the dialog.
    if (!profile.LoadFile(path, &error)) {
        kv::ui().messageBox(QStringLiteral("Unable to open file.\n") + error, kCaption, kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    m_profile = std::move(profile);
    m_strProfile = path;
    m_bChanged = false;
    m_undo.clear();
    setItemText(IdProfilePath, path);
    FillList();
    if (!m_photo.isNull()) {
        // Such sleeves are only reported in the status line; they stay in the profile unchanged.
        const std::vector<int> outside = RectanglesOutside(m_profile, m_photo.width(), m_photo.height());
        if (!outside.empty())
            setItemText(IdStatus, QStringLiteral("%1 sleeve(s) lie outside the photograph.").arg(outside.size()));
    }
    return true;
}

// Brings the list, the buttons and the canvas in line with the profile, and must run after each
// change to it. It drops the selection, so a caller that wants one selects it afterwards, as
// PlaceSleeve does.
void CCoreProfileToolDlg::FillList() {
    resetContent(IdList);
    for (std::size_t i = 0; i < m_profile.records.size(); ++i) {
        const CCoreGraphicRect& r = m_profile.records[i];
        addString(IdList, QStringLiteral("%1: %2,%3 - %4,%5").arg(i + 1).arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
    }
    // Follows the undo stack, so Remember has to come before FillList.
    enableItem(IdUndo, !m_undo.empty());
    enableItem(IdDelete, !m_profile.records.empty());
    enableItem(IdClear, !m_profile.records.empty());
    if (m_pCanvas) {
        m_pCanvas->m_selected = -1;
        m_pCanvas->update();
    }
}

namespace {

// The sleeves of `profile` with sleeve `index` at from..to along the core and
// those in its way pushed along inside 0..length (their order stays); false
// when they do not fit.
bool PushSleeves(CCoreGraphicProfile& profile, bool standing, int length, int index, int from, int to) {
    // One span per record in the same order, so `index` means the same sleeve in both.
    std::vector<kv::core::CoreSpan> spans;
    for (const CCoreGraphicRect& r : profile.records)
        spans.push_back({double(standing ? r.top : r.left), double(standing ? r.bottom : r.right), false});
    // Whole pixels: half a pixel is the slack.
    if (!kv::core::PushSpans(spans, index, from, to, 0, length, 0.5))
        return false;
    // Only the two edges along the core are written; the extent across it stays as drawn.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        CCoreGraphicRect& r = profile.records[i];
        (standing ? r.top : r.left) = int(std::lround(spans[i].top));
        (standing ? r.bottom : r.right) = int(std::lround(spans[i].base));
    }
    return true;
}

const QString kNoFit = QStringLiteral("The sleeves do not fit in the photograph that way: a sleeve would leave it.");

} // namespace

// Keeps a whole copy of the profile. Call it before the change and only once the change is sure to
// happen, or Undo would step back to an identical state.
void CCoreProfileToolDlg::Remember() {
    m_undo.push_back(m_profile);
}

bool CCoreProfileToolDlg::Undo() {
    if (m_undo.empty())
        return false;
    m_profile = std::move(m_undo.back());
    m_undo.pop_back();
    // Going back is a change too: after a save, the restored profile differs from the file.
    m_bChanged = true;
    FillList();
    setItemText(IdStatus, QStringLiteral("Undone."));
    return true;
}

// Sets both the list and the canvas so that they agree. Call it after FillList, which clears the
// selection.
void CCoreProfileToolDlg::SelectSleeve(int index) {
    setCurSel(IdList, index);
    if (m_pCanvas) {
        m_pCanvas->m_selected = index;
        m_pCanvas->update();
    }
}

bool CCoreProfileToolDlg::AddRectangle(const QRect& r) {
    // A new sleeve takes the free room it was drawn in: the sleeves it
    // overlaps bound it (a start a little inside the last sleeve is taken as
    // its base).
    const bool standing = Standing();
    // The far end is start plus size, because QRect's bottom() and right() are one less than that.
    int from = standing ? r.top() : r.left(), to = standing ? r.top() + r.height() : r.left() + r.width();
    // Taken from the range as drawn and not moved while the range is trimmed, so each sleeve is
    // judged against the same point.
    const double middle = (from + to) / 2.0;
    for (const CCoreGraphicRect& s : m_profile.records) {
        const int top = standing ? s.top : s.left, base = standing ? s.bottom : s.right;
        if (top >= to || base <= from)
            continue;
        // A sleeve centred before the middle cuts the start, any other cuts the end. Drawn at
        // 480-900 beside a sleeve at 200-500, the middles are 690 and 350, so the new sleeve
        // starts at 500.
        if ((top + base) / 2.0 < middle)
            from = std::max(from, base);
        else
            to = std::min(to, top);
    }
    // Also catches a range turned negative by the trimming: 250-450 drawn inside a sleeve at
    // 200-500 has the same middle, so the end becomes 200 and the length -50.
    if (to - from < 2) {
        kv::ui().messageBox(QStringLiteral("There is no room for a new sleeve there. To move a sleeve, drag it; to "
                                           "resize it, click it, then drag its top or base edge."),
                            kCaption, kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    CCoreGraphicRect added{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    (standing ? added.top : added.left) = from;
    (standing ? added.bottom : added.right) = to;
    // Comes after the refusal above, so a rejected drag leaves no step to undo.
    Remember();
    // Inserted before the first sleeve that starts at or past its end, which keeps the list
    // running from top to base.
    const auto at = std::find_if(m_profile.records.begin(), m_profile.records.end(), [&](const CCoreGraphicRect& s) {
        return (standing ? s.top : s.left) >= to;
    });
    const int index = int(m_profile.records.insert(at, added) - m_profile.records.begin());
    m_bChanged = true;
    FillList();
    setItemText(IdStatus, QStringLiteral("Sleeve %1 added.").arg(index + 1));
    return true;
}

bool CCoreProfileToolDlg::PlaceSleeve(int index, int from, int to) {
    // An edge dragged to or past the opposite one arrives as from >= to and is dropped without a
    // message.
    if (index < 0 || index >= int(m_profile.records.size()) || from >= to)
        return false;
    // The pushing is tried on a copy; if the sleeves do not fit, the profile and the undo stack
    // stay as they were.
    CCoreGraphicProfile changed = m_profile;
    const bool standing = Standing();
    if (!PushSleeves(changed, standing, standing ? m_photo.height() : m_photo.width(), index, from, to)) {
        kv::ui().messageBox(kNoFit, kCaption, kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    Remember();
    m_profile = std::move(changed);
    m_bChanged = true;
    FillList();
    // FillList has just cleared the selection; setting it again leaves the sleeve's edges ready
    // for another drag.
    SelectSleeve(index);
    setItemText(IdStatus, QStringLiteral("Sleeve %1 at %2 - %3.").arg(index + 1).arg(from).arg(to));
    return true;
}

// False means nothing was written, whether the file dialog was dismissed or the write failed;
// LoadPhoto and onCancel then stop what they were about to do.
bool CCoreProfileToolDlg::Save(bool askPath) {
    QString path = m_strProfile;
    if (askPath || path.isEmpty()) {
        path = kv::ui().saveFileName(QStringLiteral("Save Core Graphic Profile"), m_strProfile, kProfileFilter);
        if (path.isEmpty())
            return false;
        // Added only when no suffix was typed: "core1" becomes "core1.cgp", while "core1.dat"
        // stays.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".cgp");
    }
    QString error;
    if (!m_profile.StoreFile(path, &error)) {
        kv::ui().messageBox(QStringLiteral("The profile %1 could not be written: %2").arg(path, error), kCaption,
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // Path and flag change only after the file is written, so after a failure the profile still
    // counts as changed. The undo stack is kept, and edits made before a save can still be undone.
    m_strProfile = path;
    m_bChanged = false;
    setItemText(IdProfilePath, path);
    setItemText(IdStatus, QStringLiteral("%1 sleeve(s) saved.").arg(m_profile.records.size()));
    return true;
}

bool CCoreProfileToolDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdPhoto: {
            const QString path = kv::ui().openFileName(QStringLiteral("Open Picture File"), m_strPhoto, kPhotoFilter);
            if (!path.isEmpty())
                LoadPhoto(path);
            return true;
        }
        case IdProfile: {
            const QString path = kv::ui().openFileName(QStringLiteral("Open Core Graphic Profile"), m_strProfile, kProfileFilter);
            if (!path.isEmpty())
                LoadProfile(path);
            return true;
        }
        case IdDelete: {
            const int sel = curSel(IdList);
            // With no row selected the last sleeve goes: four sleeves give index 3. An empty
            // profile gives -1 and nothing happens.
            const int index = sel >= 0 ? sel : int(m_profile.records.size()) - 1;
            if (index >= 0 && index < int(m_profile.records.size())) {
                Remember();
                m_profile.records.erase(m_profile.records.begin() + index);
                m_bChanged = true;
                FillList();
            }
            return true;
        }
        case IdUndo:
            Undo();
            return true;
        case IdClear:
            Remember();
            m_profile.records.clear();
            m_bChanged = true;
            FillList();
            setItemText(IdStatus, QStringLiteral("All sleeves cleared (Undo brings them back)."));
            return true;
        case IdSave:
        case IdSaveAs:
            Save(id == IdSaveAs);
            return true;
        // Taken here without any action, so the base class does not get to handle it.
        case kv::IdOk:
            return true;
        default:
            break;
        }
    }
    // Carries a choice made in the list over to the canvas, where that sleeve's edges can then be
    // dragged.
    if (id == IdList && code == kv::Notify::SelChange && m_pCanvas) {
        m_pCanvas->m_selected = curSel(IdList);
        m_pCanvas->update();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CCoreProfileToolDlg::onCancel() {
    if (m_bChanged) {
        const int answer = kv::ui().messageBox(QStringLiteral("Save the changed profile?"), kCaption,
                                               kv::mb::YesNoCancel | kv::mb::IconQuestion);
        // Cancel, or a save that did not happen, keeps the dialog open; No closes it and drops the
        // changes.
        if (answer == kv::IdCancel || (answer == kv::IdYes && !Save(false)))
            return;
    }
    Dialog::onCancel();
}
