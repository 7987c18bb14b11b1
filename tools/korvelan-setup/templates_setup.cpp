/*
 * Copies stock report templates into the home directory, folder by folder, leaving existing files
 * alone. Because of that, a run stopped by an error can be repeated and goes on with the files
 * still missing.
 */
#include "templates_setup.h"

#include "platform/folder_file.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool SetUpReportTemplates(const QString& homeDir, const QDir& seedDir) {
    // The stock folders are siblings of the seed folder: for a seed folder /x/home/seed, cleanPath
    // turns /x/home/seed/.. into /x/home, and templates come from /x/home/REPORT.
    const QDir stock(QDir::cleanPath(seedDir.absoluteFilePath(QStringLiteral(".."))));
    int written = 0;
    for (const QString folder : {QStringLiteral("REPORT"), QStringLiteral("REPORTI"), QStringLiteral("REPORTM"),
                                 QStringLiteral("REPORTMI")}) {
        const QDir from(stock.filePath(folder));
        if (!from.exists())
            continue;
        const QDir to(QDir(homeDir).filePath(folder));
        for (const QFileInfo& f : from.entryInfoList(QDir::Files, QDir::Name)) {
            const QString target = to.filePath(f.fileName());
            if (QFileInfo::exists(target))
                continue;
            QFile in(f.filePath());
            QString error;
            // The order matters: the source is opened before the target folder is made, and the
            // folder must exist before the file is written.
            if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(to.path()) ||
                !kv::writeFileWhole(target, in.readAll(), &error)) {
                std::fprintf(stderr, "korvelan-setup: the report template %s was not written: %s\n",
                             qUtf8Printable(target), qUtf8Printable(error.isEmpty() ? in.errorString() : error));
                return false;
            }
            ++written;
        }
    }
    if (written == 0)
        std::printf("The report template set of %s is up to date.\n", qUtf8Printable(homeDir));
    else
        std::printf("Report templates: %d files written to %s.\n", written, qUtf8Printable(homeDir));
    return true;
}
