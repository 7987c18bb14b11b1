/*
 * Chooses stock report templates by paper and writes filled-in copies for the logo header, the
 * survey views and the location map. Names are built from a short paper key, and TemplateFolder
 * picks the folder by units. The writers check the home directory and the names first, then put a
 * bitmap path into the template lines, and save the result in the same folder as the stock files.
 * Errors are shown to the user through homeOk and fileError. Output names are fixed, so a later
 * call replaces the earlier file of the same folder and kind.
 */
#include "print/print_templates.h"

#include "print/print_choices.h"

#include "platform/cp1252.h"
#include "platform/folder_file.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace kv::print {

namespace {

// Every paper takes the templates of the report paper it maps to.
QString paperKey(const QString& paper) {
    // "legal portrait" gives "lgp". "A4 landscape" is mapped to letter landscape first and gives
    // "ltl", so the "tab" branch is reached only by a paper that maps to neither letter nor legal.
    const QString p = TemplatePaper(paper).toLower();
    const QString size = p.contains(u"letter") ? QStringLiteral("lt") : p.contains(u"legal") ? QStringLiteral("lg")
                                                                                             : QStringLiteral("tab");
    return size + (p.contains(u"landscape") ? u'l' : u'p');
}

// Only an empty path is refused here; whether the folder exists shows later, when a file in it is
// read or written.
bool homeOk(const QString& home) {
    if (!home.isEmpty())
        return true;
    ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"), mb::Ok);
    return false;
}

void fileError(const QString& file) {
    ui().messageBox(QStringLiteral("Cause %1, OS Err Num %2, Filename %3").arg(2).arg(2).arg(file),
                    QStringLiteral("File Error"), mb::Ok);
}

// A path pasted into a template line must stay one parameter of one line.
bool safeInLine(const QString& text) {
    // Brackets delimit a command's parameters, a comma separates them and a line break ends the
    // command, so one of these inside a path would change how the line is read.
    for (QChar c : text)
        if (c == u'[' || c == u']' || c == u',' || c == u'\r' || c == u'\n')
            return false;
    // Empty text is refused too, which also catches the empty result of a lookup that found no
    // path.
    return !text.isEmpty();
}

bool readLines(const QString& path, QStringList& lines) {
    QFile f(path);
    // Text mode turns CR LF into LF, so the split below leaves no stray CR. Files above 4 MiB
    // count as unreadable.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text) || f.size() > 4 * 1024 * 1024)
        return false;
    lines = fromCp1252(f.readAll()).split(u'\n');
    // A final line break makes split return an extra empty entry: "a\nb\n" gives "a", "b" and "".
    // Dropping it keeps a file from growing by a blank line when writeLines ends each line with a
    // break again.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool writeLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + u'\n';
    return writeFileWhole(path, toCp1252(text));
}

} // namespace

// Judged on the mapped paper, so "A3 landscape" is not tabloid: it takes the letter templates and
// their sizes.
bool IsTabloid(const QString& paper) {
    const QString p = TemplatePaper(paper).toLower();
    return !p.contains(u"letter") && !p.contains(u"legal");
}

// Letter portrait gives "headltp.tpt" without logo and "headlltp.tpt" with it; the first l stands
// for the logo, the second belongs to the paper key.
QString HeaderTemplateName(const QString& paper, bool logo) {
    const QString k = paperKey(paper);
    return QStringLiteral("head") + (logo ? QStringLiteral("l") : QString()) + k + QStringLiteral(".tpt");
}

QString TopsTemplateName(const QString& paper) { return QStringLiteral("foot") + paperKey(paper) + QStringLiteral(".tpt"); }

// Page 2 of a dynamic legend on legal portrait is "dynleglgp2.tpt".
QString LegendTemplateName(const QString& paper, int page, bool dynamic) {
    return (dynamic ? QStringLiteral("dyn") : QString()) + QStringLiteral("leg") + paperKey(paper) +
           QString::number(page) + QStringLiteral(".tpt");
}

QString OverflowTemplateName(const QString& paper) {
    return QStringLiteral("overflow") + paperKey(paper) + QStringLiteral(".tpt");
}

// The comparison is exact: any units text other than "M", including a lower-case "m" or an empty
// one, selects the folder ending in "I".
QString TemplateFolder(const QString& home, const QString& units, bool mono) {
    return home + (mono ? QStringLiteral("/REPORTM") : QStringLiteral("/REPORT")) +
           (units == u"M" ? QString() : QStringLiteral("I"));
}

QString WriteLogoHeaderTemplate(const QString& home, const QString& units, const QString& paper,
                                const QString& logoFile) {
    if (!homeOk(home))
        return {};
    const QString folder = TemplateFolder(home, units);
    // The name is tested alone first, so that it cannot lead out of the LOGO folder.
    if (!isSingleFileName(logoFile) || !safeInLine(logoFile)) {
        fileError(logoFile);
        return {};
    }
    const QString source = fileInFolder(folder, HeaderTemplateName(paper, true));
    QStringList lines;
    if (!readLines(source, lines)) {
        fileError(source);
        return {};
    }
    const QString logo = QDir(home).filePath(QStringLiteral("LOGO/") + logoFile);
    // The full path is tested again because the home directory itself may hold a comma or bracket.
    if (!safeInLine(logo)) {
        fileError(logo);
        return {};
    }
    for (QString& l : lines) {
        // Only the placeholder is exchanged. It ends right after the bitmap's file name, so the
        // position and size parameters that follow in the line stay as the stock template has
        // them. Lines without it are copied unchanged.
        const qsizetype at = l.indexOf(kPicturePlaceholder);
        if (at >= 0)
            l.replace(at, kPicturePlaceholder.size(), QStringLiteral("DrawBitmap[") + logo);
    }
    const QString out = QDir(folder).filePath(QStringLiteral("temp.tpt"));
    if (!writeLines(out, lines)) {
        fileError(out);
        return {};
    }
    // This is the bare file name, unlike the full path from the survey and location map writers;
    // the caller has to look for it in the template folder.
    return QStringLiteral("temp.tpt");
}

QStringList GetSurveyBitmapNames(const QString& home, const QString& uwi) {
    // The order is a contract: WriteSurveyViewTemplate picks by view number and DrawSurveyPictures
    // places by index. The files are not checked for existence.
    static const char* const suffixes[] = {"_TOPDOWN.BMP", "_PERSPECTIVE.BMP", "_VERTICALSECTION.BMP",
                                           "_ENDVIEW.BMP", "_ALLVIEWS.BMP"};
    if (!isSingleFileName(uwi))
        return {};
    QStringList names;
    for (const char* suffix : suffixes)
        names << QDir(home).filePath(QStringLiteral("SurveyViews/") + uwi + u'/' + uwi + QString::fromLatin1(suffix));
    return names;
}

QString WriteSurveyViewTemplate(const QString& home, const QString& units, const QString& paper, int view,
                                const QString& uwi) {
    static const char* const titles[] = {"Top Down", "Perspective", "Vertical Section (Azimuth)",
                                         "End View (along Azimuth)", "Survey Views"};
    // A view outside 0 to 4 gives an empty result without a message; it would otherwise index past
    // the titles.
    if (view < 0 || view > 4 || !homeOk(home))
        return {};
    const QString folder = TemplateFolder(home, units);
    if (!isSingleFileName(uwi) || !safeInLine(uwi)) {
        fileError(uwi);
        return {};
    }
    const QString bitmap = GetSurveyBitmapNames(home, uwi).value(view);
    if (!safeInLine(bitmap)) {
        fileError(bitmap);
        return {};
    }
    const QString source = fileInFolder(folder, QStringLiteral("Survey.TPT"));
    QStringList lines;
    if (!readLines(source, lines)) {
        fileError(source);
        return {};
    }
    const bool tabloid = IsTabloid(paper);
    // TemplatePaper keeps the six report papers as they are, so a tabloid text still carries its
    // own orientation here.
    const bool tabloidLandscape = tabloid && paper.toLower().contains(u"landscape");
    QStringList out;
    for (const QString& l : lines) {
        const qsizetype at = l.indexOf(kPicturePlaceholder);
        // Each line with the placeholder becomes four: pane start, frame, bitmap and pane end.
        // Text before the placeholder is kept in front of DrawBitmap, while the stock parameters
        // after it are dropped for sizes that suit the paper.
        if (at < 0) {
            out << l;
            continue;
        }
        out << (tabloid ? QStringLiteral("BeginPane[0, 0, 275, 275, s]") : QStringLiteral("BeginPane[0, 0, 210, 210, s]"));
        out << (tabloidLandscape ? QStringLiteral("FrameRndRect[2, 5, 5, 265, 265]")
                : tabloid        ? QStringLiteral("FrameRndRect[8, 2, 3, 265, 265]")
                                 : QStringLiteral("FrameRndRect[8, 2, 3, 200, 200]"));
        out << l.left(at) + QStringLiteral("DrawBitmap[") + bitmap +
                   (tabloid ? QStringLiteral(", 7, 8, 250, 250]") : QStringLiteral(", 7, 8, 185, 185]"));
        out << QStringLiteral("EndPane[]");
    }
    // The view's title is part of the name, as in "Top Downsurveytemp.tpt", so the pages of all
    // five views can exist side by side.
    const QString path = QDir(folder).filePath(QString::fromLatin1(titles[view]) + QStringLiteral("surveytemp.tpt"));
    if (!writeLines(path, out)) {
        fileError(path);
        return {};
    }
    return path;
}

QString WriteLocationMapTemplate(const QString& home, const QString& units, const QString& paper,
                                 const QString& mapPath) {
    if (!homeOk(home))
        return {};
    const QString folder = TemplateFolder(home, units);
    const QString path = QDir(folder).filePath(QStringLiteral("loctemp.tpt"));
    // The path is checked after mapping, since the mapped form is what goes into the template
    // line; the message shows the path as it was given.
    const QString map = mapStoredPath(mapPath);
    if (!safeInLine(map)) {
        fileError(mapPath);
        return {};
    }
    const bool tabloid = IsTabloid(paper);
    // This page is built entirely here, without reading a stock template.
    const QStringList lines = {
        tabloid ? QStringLiteral("BeginPane[0, 0, 275, 275, s]") : QStringLiteral("BeginPane[0, 0, 210, 210, s]"),
        tabloid ? QStringLiteral("FrameRndRect[8, 2, 3, 265, 265]") : QStringLiteral("FrameRndRect[8, 2, 3, 200, 200]"),
        QStringLiteral("Font[Arial]"),
        QStringLiteral("DrawText[Location Map, 7,0, r, 5, b]"),
        QStringLiteral("DrawBitmap[") + map +
            (tabloid ? QStringLiteral(", 7, 8, 255, 255]") : QStringLiteral(", 7, 8, 190, 190]")),
        QStringLiteral("EndPane[]")};
    if (!writeLines(path, lines))
        fileError(path);
    return path;
}

} // namespace kv::print

namespace kv::print {

QString HomeDirectory() {
    return kv::mapStoredPath(kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory")));
}

QStringList LogoFiles(const QString& home) {
    if (!homeOk(home))
        return {};
    QDir logo(QDir(home).filePath(QStringLiteral("LOGO")));
    // Qt matches name filters without regard to case unless told otherwise, and lists a file once
    // even when both patterns fit. A missing LOGO folder gives an empty list. The bare names are
    // in the form WriteLogoHeaderTemplate expects.
    return logo.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")},
                          QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace kv::print
