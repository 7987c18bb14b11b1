// korvelan-symboleditor: the symbol editor. Shows a user symbol's colour and
// monochrome pictures at the size the log draws them, replaces them from a
// drawing (an SVG file, a placeable WMF or an EMF), writes both metafiles under
// the home directory's symbol folders and tells the running program to read
// its symbols again.
//
// Started by the program with one argument, the symbol's colour metafile (in
// the home directory's "symbol" folder), or with none. A window opens.
//
// Unattended:
//   korvelan-symboleditor METAFILE --from DRAWING [--home DIR]
//       makes both pictures of the drawing, writes them and tells the program
// Exit status 0 when done, 1 when not (the reason on standard error), 2 for a
// usage error.
#include "common/sibling_program.h"
#include "platform/qtinteraction.h"
#include "symbol_library/symbol_editor_window.h"
#include "symbol_library/user_symbol_pictures.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-symboleditor");

int Usage(bool asked = false) {
    return kv::sibling::usage("usage: korvelan-symboleditor [METAFILE [--from DRAWING]] [--home DIR]\n"
                         "  METAFILE  the symbol's colour metafile in the home directory's symbol folder\n"
                         "  --from    makes both pictures of an SVG, placeable WMF or EMF drawing without a window\n"
                         "  --home    the home directory (default: the settings file's)\n",
                              asked);
}

int Unattended(const QString& metafile, const QString& drawing, const QString& home) {
    QString why;
    const QString name = kv::SymbolFileInHome(home, metafile, &why);
    if (name.isEmpty()) {
        kv::sibling::say(kProgram, why, true);
        return kv::sibling::ExitNotDone;
    }
    const auto pictures = kv::SymbolPicturesFromDrawing(drawing, &why);
    if (!pictures) {
        kv::sibling::say(kProgram, QStringLiteral("The drawing cannot become the symbol's picture: ") + why, true);
        return kv::sibling::ExitNotDone;
    }
    if (!kv::WriteSymbolPictures(home, name, *pictures, &why)) {
        kv::sibling::say(kProgram, why, true);
        return kv::sibling::ExitNotDone;
    }
    kv::sibling::say(kProgram, QStringLiteral("%1 written in colour and monochrome from %2.").arg(name, drawing));
    if (!kv::AskProgramToRefreshSymbols(&why))
        kv::sibling::say(kProgram, QStringLiteral("No running program was told (%1); open logs draw the new "
                                                  "pictures after Refresh Symbols in Metafile Options.")
                                       .arg(why));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(kv::sibling::arguments(argc, argv), {QStringLiteral("help")},
                                      {QStringLiteral("from"), QStringLiteral("home")});
    // The metafile is the one plain argument (a path may hold "|"); an
    // unknown option is refused, never taken for it.
    if (!inv.optionProblem().isEmpty()) {
        kv::sibling::say(kProgram, inv.optionProblem(), true);
        return Usage();
    }
    QStringList plain = inv.strays();
    if (!inv.values().isEmpty())
        plain.prepend(inv.values().join(QLatin1Char('|')));
    if (plain.size() > 1)
        return Usage();
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    const QString metafile = plain.value(0);
    const bool unattended = inv.has(QStringLiteral("from"));
    if (unattended) {
        if (metafile.isEmpty() || inv.option(QStringLiteral("from")).isEmpty())
            return Usage();
        // Paint devices need a GUI application; no window is shown.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(kProgram);
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
        return Unattended(metafile, inv.option(QStringLiteral("from")), kv::sibling::homeDirectory(inv));
    }
    const auto app = kv::sibling::makeApplication(argc, argv, false, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(QStringLiteral("Symbol Editor"));
    kv::CSymbolEditorWnd wnd(kv::sibling::homeDirectory(inv), metafile);
    wnd.exec();
    return 0;
}
