// korvelan-coregraphics: the core photo profile tool. Shows a core photograph
// with the sleeve rectangles of its core graphic profile (".cgp"), lets them
// be drawn with the mouse and saves the profile.
//
// Started by the program with one argument, the photograph's path and the
// profile's path each followed by "|" (a new core's Preview), or with none
// (Core Photo Profile Tool). A window opens.
//
// Unattended, with the same parameters:
//   korvelan-coregraphics "PHOTO|PROFILE|" --show
//       prints the profile's sleeves; status 1 when one lies outside the photograph
//   korvelan-coregraphics "PHOTO|PROFILE|" --sleeves N
//       writes a profile of N equal sleeves along the photograph's longer side
// Exit status 0 when done, 1 when not (the reason on standard error), 2 for a
// usage error.
#include "common/sibling_program.h"
#include "layers/core/core_profile_tool.h"
#include "platform/photo_file.h"
#include "platform/qtinteraction.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-coregraphics");

const char* const kUsage =
    "usage: korvelan-coregraphics [\"PHOTO|PROFILE|\" [--show | --sleeves N]]\n";

int Usage(bool asked = false) {
    return kv::sibling::usage(kUsage, asked);
}

int Unattended(const kv::sibling::Invocation& inv) {
    const QString photoPath = inv.value(0), profilePath = inv.value(1);
    if (photoPath.isEmpty() || profilePath.isEmpty())
        return Usage();
    QString why;
    const QImage photo = kv::loadPhotoFile(photoPath, kv::kPhotoAllocationLimit, &why);
    if (photo.isNull()) {
        kv::sibling::say(kProgram, QStringLiteral("The photograph %1 cannot be read: %2").arg(photoPath, why), true);
        return 1;
    }
    if (inv.has(QStringLiteral("sleeves"))) {
        bool ok = false;
        const int n = inv.option(QStringLiteral("sleeves")).toInt(&ok);
        if (!ok || n <= 0 || n > 1000)
            return Usage();
        CCoreGraphicProfile profile = EvenProfile(photo.width(), photo.height(), n);
        QString error;
        if (!profile.StoreFile(profilePath, &error)) {
            kv::sibling::say(kProgram, QStringLiteral("The profile %1 could not be written: %2").arg(profilePath, error), true);
            return 1;
        }
        kv::sibling::say(kProgram, QStringLiteral("%1 sleeve(s) of %2 x %3 pixels written to %4.")
                                       .arg(n)
                                       .arg(photo.width())
                                       .arg(photo.height())
                                       .arg(profilePath));
        return 0;
    }
    CCoreGraphicProfile profile;
    QString error;
    if (!profile.LoadFile(profilePath, &error)) {
        kv::sibling::say(kProgram, QStringLiteral("Unable to open file. ") + error, true);
        return 1;
    }
    kv::sibling::say(kProgram, QStringLiteral("%1: %2 sleeve(s), scale %3, photograph %4 x %5 pixels")
                                   .arg(profilePath)
                                   .arg(profile.records.size())
                                   .arg(profile.scale)
                                   .arg(photo.width())
                                   .arg(photo.height()));
    for (std::size_t i = 0; i < profile.records.size(); ++i) {
        const CCoreGraphicRect& r = profile.records[i];
        kv::sibling::say(kProgram, QStringLiteral("%1: %2,%3 - %4,%5").arg(i + 1).arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
    }
    const std::vector<int> outside = RectanglesOutside(profile, photo.width(), photo.height());
    for (int i : outside)
        kv::sibling::say(kProgram, QStringLiteral("Sleeve %1 lies outside the photograph.").arg(i + 1), true);
    return outside.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(kv::sibling::arguments(argc, argv),
                                      {QStringLiteral("show"), QStringLiteral("help")},
                                      {QStringLiteral("sleeves")});
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty())
        return kv::sibling::usage(kProgram, inv, kUsage);
    if (inv.has(QStringLiteral("show")) && inv.has(QStringLiteral("sleeves"))) {
        kv::sibling::say(
            kProgram, QStringLiteral("--show and --sleeves do not go together. Nothing was done."),
            true);
        return 2;
    }
    const bool unattended = inv.has(QStringLiteral("show")) || inv.has(QStringLiteral("sleeves"));
    const auto app = kv::sibling::makeApplication(argc, argv, unattended, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    if (unattended) {
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
        return Unattended(inv);
    }
    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(QStringLiteral("Core Photo Profile Tool"));
    CCoreProfileToolDlg dlg;
    dlg.m_strPhoto = inv.value(0);
    dlg.m_strProfile = inv.value(1);
    dlg.doModal();
    return 0;
}
