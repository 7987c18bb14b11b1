#pragma once
// Who may read the rows of a well: the schema owner every well, anyone else
// the wells the access list grants them (or PUBLIC), and everyone the system
// wells of the log formats. The program's connection (CDynaDatabase) installs
// the rule as the read door (platform/read_door.h) for the login it opened
// with: every table recordset that reads rows of a well passes it as it
// opens, so no window, export or program reads another well's rows.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class CDynaDatabase;

namespace kv {
// The schema owner needs no access entry. Elsewhere than PostgreSQL it is this fixed name.
inline constexpr const char* kFixedOwnerName = "KORVELAN";
// The wells of the log formats: exactly "SYSTEM", "SYSTEM (M)" and "SYSTEM (I)".
bool IsSystemWell(const QString& uwi);
QStringList SystemWells();
// The name of the schema owner, upper case: on PostgreSQL the role that owns
// the current schema (read from the database; empty when there is none, so
// nobody is exempt); elsewhere the fixed owner name. Throws kv::DbError.
QString SchemaOwnerName(CDynaDatabase* db);

// What a login may read, as the access list has it now.
struct WellReadAccess {
    bool every = false;  // the owner, or a grant of every well to PUBLIC
    QStringList wells;   // else these (the system wells not among them)
    bool allows(const QString& uwi) const { return every || IsSystemWell(uwi) || wells.contains(uwi); }
};
// Reads the rule for a login (any case). Throws kv::DbError.
WellReadAccess ReadWellAccess(CDynaDatabase* db, const QString& userId);

// Whether a well is stored, also one the login may not read, so that a
// refusal can name it rather than call it missing. Throws kv::DbError.
bool WellExists(CDynaDatabase* db, const QString& uwi);

// The login a connection reads as: the user ID it was opened with. An empty
// login (a tool's or test's connection without one) reads every well.
void SetReadLogin(CDynaDatabase* db, const QString& login);
QString ReadLogin(const CDynaDatabase* db);
// A companion program's connection reads wells named from outside (its
// command line, its own dialog): a well its login may not see is answered
// there as one the database lacks (kv::MayReadWellOrSay), so that no answer
// tells it is there. Set after the connection is opened.
void SetWellsNamedFromOutside(CDynaDatabase* db, bool outside);
bool WellsNamedFromOutside(const CDynaDatabase* db);
// Whether the connection's login may read the rows of a well. Throws kv::DbError.
bool MayReadWell(CDynaDatabase* db, const QString& uwi);
// The rows a statement of its own (outside the table recordsets) reads of
// one well for a list, a drawing or a file: none when the connection's
// login may not read the well. Small checks (does a row exist) read directly.
// Throws kv::DbError.
std::vector<QStringList> SelectWellTexts(CDynaDatabase* db, const QString& uwi, const QString& sql,
                                         const QVariantList& params = {});
// Whether the connection's login may change the program's tables at all. A
// login that may insert, update or delete in none of them (on PostgreSQL a
// reader of the team) may only read every well it sees; elsewhere every login
// may change. Read once per user action, as the access list. Throws kv::DbError.
bool LoginMayChangeRows(CDynaDatabase* db);
// The rule is read for each user action: again once the program waits for
// input, after a write of the access list by any connection of this program,
// and after this call (every connection's).
void ForgetReadAccess();
} // namespace kv
