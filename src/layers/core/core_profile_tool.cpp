#include "layers/core/core_profile_tool.h"

#include "platform/interaction.h"
#include "platform/photo_file.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("Core Photo Profile Tool");
} // namespace

CCoreGraphicProfile EvenProfile(int width, int height, int sleeves) {
    CCoreGraphicProfile profile;
    if (width <= 0 || height <= 0 || sleeves <= 0)
        return profile;
    const bool down = height >= width; // sleeves follow the core's length
    const int length = down ? height : width;
    for (int k = 0; k < sleeves; ++k) {
        const int from = int(qint64(length) * k / sleeves);
        const int to = int(qint64(length) * (k + 1) / sleeves);
        profile.records.push_back(down ? CCoreGraphicRect{0, from, width, to} : CCoreGraphicRect{from, 0, to, height});
    }
    profile.count = std::uint32_t(profile.records.size());
    return profile;
}

std::vector<int> RectanglesOutside(const CCoreGraphicProfile& profile, int width, int height) {
    std::vector<int> outside;
    for (std::size_t i = 0; i < profile.records.size(); ++i) {
        const CCoreGraphicRect& r = profile.records[i];
        if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom)
            outside.push_back(int(i));
    }
    return outside;
}

// The photograph fitted into the control with the profile's rectangles; a
// drag draws a new one.
class CProfileCanvas final : public QWidget {
public:
    explicit CProfileCanvas(CCoreProfileToolDlg& dlg, QWidget* parent) : QWidget(parent), m_dlg(dlg) {
        setMouseTracking(false);
        setAutoFillBackground(true);
    }
    int m_selected = -1;

    // Where the picture lies in the control, and its scale.
    QRectF PictureArea() const {
        const QImage& photo = m_dlg.Photo();
        if (photo.isNull())
            return {};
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
        return {std::clamp(int((p.x() - area.left()) / s + 0.5), 0, photo.width()),
                std::clamp(int((p.y() - area.top()) / s + 0.5), 0, photo.height())};
    }

protected:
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
        const double s = area.width() / m_dlg.Photo().width();
        const auto& records = m_dlg.m_profile.records;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const CCoreGraphicRect& r = records[i];
            const QRectF box(area.left() + r.left * s, area.top() + r.top * s, (r.right - r.left) * s,
                             (r.bottom - r.top) * s);
            painter.setPen(QPen(int(i) == m_selected ? Qt::yellow : Qt::red, 2));
            painter.drawRect(box);
            painter.drawText(box.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        }
        if (m_dragging) {
            painter.setPen(QPen(Qt::cyan, 1, Qt::DashLine));
            painter.drawRect(QRect(m_from, m_to).normalized());
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || PictureArea().isEmpty())
            return;
        m_dragging = true;
        m_from = m_to = e->position().toPoint();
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
        m_dragging = false;
        m_to = e->position().toPoint();
        const QPoint a = ToPicture(m_from), b = ToPicture(m_to);
        // Corner to corner in picture pixels: the far corner is the right and bottom edge.
        const QRect picture(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        update();
        // A click is no sleeve.
        if (picture.width() > 1 && picture.height() > 1)
            m_dlg.AddRectangle(picture);
    }

private:
    CCoreProfileToolDlg& m_dlg;
    bool m_dragging = false;
    QPoint m_from, m_to;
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
                {-1, Ctl::Static, QStringLiteral("Sleeves, top to base:"), 250, 43, 103, 8},
                {D::IdList, Ctl::ListBox, QString(), 250, 53, 103, 170, cs::Border},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete Sleeve"), 250, 227, 103, 14},
                {D::IdClear, Ctl::PushButton, QStringLiteral("Clear All"), 250, 244, 103, 14},
                {D::IdStatus, Ctl::Static, QStringLiteral("Drag a rectangle over each sleeve, from the top of the core down."),
                 7, 280, 180, 16, cs::NoPrefix},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 190, 279, 50, 14, cs::Default},
                {D::IdSaveAs, Ctl::PushButton, QStringLiteral("Save As..."), 245, 279, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 303, 279, 50, 14},
            }};
}

const QString kPhotoFilter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.tif *.tiff) | *.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff ||");
const QString kProfileFilter = QStringLiteral("Core Graphic Profile (*.cgp) | *.cgp ||");

} // namespace

CCoreProfileToolDlg::CCoreProfileToolDlg(QWidget* parent) : Dialog(toolTemplate(), parent) {}

QWidget* CCoreProfileToolDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id != IdCanvas)
        return nullptr;
    m_pCanvas = new CProfileCanvas(*this, this);
    return m_pCanvas;
}

bool CCoreProfileToolDlg::onInitDialog() {
    Dialog::onInitDialog();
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
    QImage photo = kv::loadPhotoFile(path, kv::kPhotoAllocationLimit, &why);
    if (photo.isNull()) {
        kv::ui().messageBox(QStringLiteral("The photograph %1 cannot be read: %2").arg(path, why), kCaption,
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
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
    if (!profile.LoadFile(path, &error)) {
        kv::ui().messageBox(QStringLiteral("Unable to open file.\n") + error, kCaption, kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    m_profile = std::move(profile);
    m_strProfile = path;
    m_bChanged = false;
    setItemText(IdProfilePath, path);
    FillList();
    if (!m_photo.isNull()) {
        const std::vector<int> outside = RectanglesOutside(m_profile, m_photo.width(), m_photo.height());
        if (!outside.empty())
            setItemText(IdStatus, QStringLiteral("%1 sleeve(s) lie outside the photograph.").arg(outside.size()));
    }
    return true;
}

void CCoreProfileToolDlg::FillList() {
    resetContent(IdList);
    for (std::size_t i = 0; i < m_profile.records.size(); ++i) {
        const CCoreGraphicRect& r = m_profile.records[i];
        addString(IdList, QStringLiteral("%1: %2,%3 - %4,%5").arg(i + 1).arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
    }
    enableItem(IdDelete, !m_profile.records.empty());
    enableItem(IdClear, !m_profile.records.empty());
    if (m_pCanvas) {
        m_pCanvas->m_selected = -1;
        m_pCanvas->update();
    }
}

void CCoreProfileToolDlg::AddRectangle(const QRect& r) {
    m_profile.records.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    m_bChanged = true;
    FillList();
    setItemText(IdStatus, QStringLiteral("Sleeve %1 added.").arg(m_profile.records.size()));
}

bool CCoreProfileToolDlg::Save(bool askPath) {
    QString path = m_strProfile;
    if (askPath || path.isEmpty()) {
        path = kv::ui().saveFileName(QStringLiteral("Save Core Graphic Profile"), m_strProfile, kProfileFilter);
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".cgp");
    }
    QString error;
    if (!m_profile.StoreFile(path, &error)) {
        kv::ui().messageBox(QStringLiteral("The profile %1 could not be written: %2").arg(path, error), kCaption,
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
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
            const int index = sel >= 0 ? sel : int(m_profile.records.size()) - 1;
            if (index >= 0 && index < int(m_profile.records.size())) {
                m_profile.records.erase(m_profile.records.begin() + index);
                m_bChanged = true;
                FillList();
            }
            return true;
        }
        case IdClear:
            m_profile.records.clear();
            m_bChanged = true;
            FillList();
            return true;
        case IdSave:
        case IdSaveAs:
            Save(id == IdSaveAs);
            return true;
        case kv::IdOk:
            return true;
        default:
            break;
        }
    }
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
        if (answer == kv::IdCancel || (answer == kv::IdYes && !Save(false)))
            return;
    }
    Dialog::onCancel();
}
