/*
 * Looks up bedding-contact codes in a fixed table, cuts paths and version texts into parts, and
 * finds, activates or destroys the frame around a view. ActivateViewFrame and DestroyViewFrame
 * both act on what FindViewFrame returns, so the three pick the same frame for the same document
 * and test. Nothing is kept between calls except one compiled pattern.
 */
#include "app/app_helpers.h"

#include "platform/docview.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QFileInfo>

namespace {
struct ContactCode {
    const char* name;
    const char* code;
};
constexpr ContactCode kContactCodes[] = {
    {"Bioturbated", "BIO"},
    {"Bored", "BORED"},
    {"GlossifungitesBC", "GLOSS"},
    {"Mud Cracks", "MC"},
    {"Dessication Cracks", "DC"},
    {"Hardgrounds", "HG"},
    {"Caliche / Calcrete", "CAL"},
    {"Rooted", "ROOT"},
    {"Exposure", "EX"},
    {"Irregular", "IRR"},
    {"Sharp", "SHARP"},
    {"Inclined", "INCL"},
    {"Truncation", "TRUN"},
    {"Gradational", "GRAD"},
    {"Scour", "SCOUR"},
    {"Wavy", "WAVY"},
    {"Unconformity", "UNCON"},
    {"Sequence Boundary", "SB"},
    {"Max Flood surface", "MFS"},
    {"Flood Surface", "FS"},
    {"Ravinement Surface", "RS"},
    {"Regressive Surface of Erosion", "RSE"},
    {"Transgressive surface of Erosion", "TSE"},
    {"Parasequence Boundary", "PB"},
    {"Corrosional", "COR"},
    {"Nodular", "NOD"},
    {"Erosional", "EROS"},
    {"Burrowed", "BURW"},
    {"Firm Ground", "FG"},
};
} // namespace

void GetBeddingContactCode(const QString& name, QString& code) {
    if (name.isEmpty())
        return;
    for (const ContactCode& c : kContactCodes) {
        // The whole name must match, apart from letter case: "mud cracks" gives "MC", "Mud" alone
        // finds nothing.
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            code = QString::fromLatin1(c.code);
            return;
        }
    }
}

void SplitPath(const QString& path, QString& drive, QString& dir, QString& name, QString& ext) {
    drive.clear();
    // Without a slash the index is -1, so dir becomes left(0), empty, and the file part mid(0),
    // the whole path.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    dir = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    // The dot is sought in the file part only, so one in a directory is not taken for an
    // extension: "/opt/app.d/tool" has none. The last dot counts: "a.tar.gz" gives "a.tar" and
    // ".gz".
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    name = dot < 0 ? file : file.left(dot);
    ext = dot < 0 ? QString() : file.mid(dot);
}

void SplitModulePath(QString& drive, QString& dir, QString& name, QString& ext) {
    SplitPath(QCoreApplication::applicationFilePath(), drive, dir, name, ext);
}

kv::ChildFrame* FindViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind) {
    if (!doc)
        return nullptr;
    for (kv::View* v : doc->views())
        if (isKind(v))
            return v->frame();
    return nullptr;
}

bool ActivateViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind) {
    kv::ChildFrame* frame = FindViewFrame(doc, isKind);
    if (!frame)
        return false;
    // The cast gives null for a frame that is not held by an MDI subwindow; such a frame is raised
    // as a window of its own below.
    auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget());
    if (sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        if (frame->alwaysMaximized())
            sub->showMaximized();
    } else {
        frame->raise();
        frame->activateWindow();
    }
    return true;
}

bool DestroyViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind) {
    kv::ChildFrame* frame = FindViewFrame(doc, isKind);
    if (!frame)
        return false;
    frame->destroyFrame();
    return true;
}

QString VersionDigits(const QString& version, const QString& separator) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QStringList parts;
    for (auto it = digits.globalMatch(version); it.hasNext();)
        parts << it.next().captured();
    return parts.join(separator);
}
