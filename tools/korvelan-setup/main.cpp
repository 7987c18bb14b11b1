// korvelan-setup [--home DIR] [--repoint] [--seed DIR] [--units metric|imperial]
// Creates <home>/korvelan.db with every table of the schema and the rows the
// program needs to start (its depths metric unless --units says imperial), and registers the user data source KORVELAN (SQLite3
// driver) in the user odbc.ini unixODBC reads ($ODBCINI when set). Safe to run
// again: an existing database is never replaced; tables it lacks are added.
// When KORVELAN already names another database file it refuses (status 3)
// unless --repoint points the source at this home's database.
//
// korvelan-setup --dsn NAME --user USER [--seed DIR] [--units metric|imperial]
// The same for a shared PostgreSQL database behind an existing data source;
// the password is read from standard input (shared_setup.cpp).
#include "schema/database_setup.h"
#include "schema/schema_registry.h"
#include "shared_setup.h"
#include "symbols_setup.h"
#include "templates_setup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::fputs(kSetupUsage, stdout);
        return 0;
    }
    if (WantsSharedSetup(app.arguments()))
        return RunSharedSetup(app.arguments());
    EmbeddedSetup setup = DefaultEmbeddedSetup();
    QDir seed = DefaultSeedDir();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--units") && i + 1 < args.size() && !UnitsOption(args.at(i + 1)).isEmpty()) {
            setup.units = UnitsOption(args.at(++i));
        } else if (a == QLatin1String("--repoint")) {
            setup.repoint = true;
        } else if ((a == QLatin1String("--home") || a == QLatin1String("--seed")) && i + 1 < args.size()) {
            const QString value = QDir(args.at(++i)).absolutePath();
            if (a == QLatin1String("--home")) {
                setup.homeDir = value;
                setup.databaseFile = QDir(value).filePath(QStringLiteral("korvelan.db"));
            } else {
                seed = QDir(value);
            }
        } else {
            std::fputs(kSetupUsage, stderr);
            return 2;
        }
    }
    try {
        for (const QString& line : SetUpEmbeddedDatabase(setup, seed))
            std::printf("%s\n", line.toLocal8Bit().constData());
        if (!SetUpSymbolLibrary(setup.homeDir, seed) || !SetUpReportTemplates(setup.homeDir, seed))
            return 1;
    } catch (const DataSourceElsewhere& e) {
        std::fprintf(stderr, "korvelan-setup: %s\n", e.what());
        return 3;
    } catch (const UnitsOfExistingDatabase& e) {
        std::fprintf(stderr, "korvelan-setup: %s\n", e.what());
        return 3;
    } catch (const kv::DbError& e) {
        std::fprintf(stderr, "korvelan-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
