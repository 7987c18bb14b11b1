/*
 * Loads the lists that annotations draw on: system options, colours, geology, symbols, symbol
 * references and choices. Load runs the steps in a fixed order and adds a few standard rows to the
 * database on the way. Symbols, references and choices come either from a cache file in the home
 * directory, when quick loading is on, or from their tables, in which case the cache is written
 * anew. Symbols and references meet in lowercase "short category" keys: a reference turns the name
 * used in a description into the key of the symbol map.
 */
#include "annotations/db_dictionary.h"

#include "annotations/dict_file.h"
#include "common/meter_bar.h"
#include "common/date_format.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "schema/generic_sets.h"
#include "symbols/symbol.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

const QString kGeneral = QStringLiteral("General");

// Caches are used only when the setting is exactly a lowercase "y"; a missing setting counts as
// "n". The profile is read at each call, so a change takes effect at the next load.
bool quickLoadOn() {
    return kv::profile().readString(kGeneral, QStringLiteral("Quick Dictionary Load"),
                                    QStringLiteral("n")) == QLatin1String("y");
}

void fileError(const char* file) {
    TaskModalMessageBox(nullptr, QStringLiteral("Failed to open %1").arg(QLatin1String(file)),
                        QStringLiteral("File Error"), kv::mb::Ok);
}

CNumberText num(const QString& text) {
    CNumberText n;
    n.SetText(text);
    return n;
}

// A "y" anywhere in the text counts, in either case, so "Y" and "yes" are both true and an empty
// field is false.
bool hasY(const QString& text) {
    return text.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

// Rounds toward zero and clamps before the cast, since casting a double outside the int range is
// undefined: "12.9" gives 12, "-3.7" gives -3 and "3e10" gives 2147483647. Text that does not
// parse, and infinities or NaN, give 0.
int wholeNumber(const QString& text) {
    double v = 0.0;
    if (!ParseDoubleText(text, v))
        return 0;
    return std::isfinite(v) ? int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)) : 0;
}

// The flag tells a file that could not be opened from one that is empty, as both return no bytes.
// An empty path counts as not opened.
QByteArray readWhole(const QString& path, bool& opened) {
    QFile f(path);
    opened = !path.isEmpty() && f.open(QIODevice::ReadOnly);
    return opened ? f.readAll() : QByteArray();
}

// Records of `fields` strings each, the marker 1 before each and 0 after the
// last, nothing after that. False for anything else.
bool readRecords(const QByteArray& bytes, int fields, std::vector<QStringList>& records,
                 bool countAfter = false) {
    // On a refusal the records read up to that point are still in the vector, so callers must look
    // at the result before they use any of them.
    kv::DictFileReader in(bytes);
    std::uint16_t marker = 0;
    while (in.marker(marker) && marker == 1) {
        QStringList values;
        for (int i = 0; i < fields; ++i) {
            QString s;
            if (!in.string(s))
                return false;
            values << s;
        }
        // The 16-bit number after the strings is appended as text, so a choice record of three
        // strings comes back as four values.
        if (countAfter) {
            std::uint16_t n = 0;
            if (!in.marker(n))
                return false;
            values << QString::number(n);
        }
        records.push_back(std::move(values));
    }
    // All three tests matter: a read error, a last marker other than 0, or bytes left over after
    // the closing marker each refuse the whole file.
    return !in.failed() && marker == 0 && in.atEnd();
}

} // namespace

// ---------------------------------------------------------------------------

// The dictionaries give the buffers a fresh, empty row array and append to it.
void CDBDictionary::clearChoices() {
    // Rows are appended through m_pRows without a null test, so the new array must be in place
    // before either the cache or the table is read.
    m_choices.Unload();
    m_choices.m_pRows = new CRowArray;
}

void CDBDictionary::clearSymbolRows() {
    m_symbolRows.Unload();
    m_symbolRows.m_pRows = new CRowArray;
}

namespace {
// Returns a bare new object; both callers push it straight into the row array of m_choices and
// keep no other claim on it.
CChoiceData* newChoice(const QString& category, const QString& shortForm, const QString& longForm,
                       int seqNo) {
    auto* row = new CChoiceData;
    row->m_strCategory = category;
    row->m_strShortForm = shortForm;
    row->m_strLongForm = longForm;
    row->m_nSeqNo = seqNo;
    return row;
}
} // namespace

// The comparison is case sensitive, and empty text is false without its first character being
// touched.
bool IsSingleCharText(const QString& text, QChar ch) {
    return text.size() == 1 && text[0] == ch;
}

CDBDictionary::CDBDictionary() = default;

CDBDictionary::~CDBDictionary() {
    DeleteSymbols();
    m_symbolRefs.clear();
    m_choices.Unload();
}

// The map owns the symbols, so pointers obtained from FindSymbol must not be used after this call
// or after a reload, which starts with it.
void CDBDictionary::DeleteSymbols() {
    m_symbols.clear();
}

// Unlike DeleteSymbols this leaves the symbols in the map, so pointers from FindSymbol stay valid.
void CDBDictionary::ReleaseSymbolGraphics() {
    for (auto& [key, symbol] : m_symbols)
        symbol->ReleaseGdi();
}

// The key has to be built just as prepareSymbol builds it: both parts trimmed, one blank between
// them, all lowercase. " PKST" with "Texture" looks for "pkst texture". Returns null when there is
// no such symbol; the map keeps ownership otherwise.
kv::CSymbol* CDBDictionary::FindSymbol(const QString& shortForm, const QString& category) const {
    auto it =
        m_symbols.find((shortForm.trimmed() + QLatin1Char(' ') + category.trimmed()).toLower());
    return it == m_symbols.end() ? nullptr : it->second.get();
}

// An empty result tells the caller to stop, the user having seen the message already. The callers
// clear their lists before they ask, so without a home directory those lists end up empty and hold
// nothing from an earlier load.
QString CDBDictionary::homeDirectory(const char*) const {
    const QString home =
        kv::mapStoredPath(kv::profile().readString(kGeneral, QStringLiteral("Home Directory")));
    if (home.isEmpty())
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"),
                            QStringLiteral("INI Error"), kv::mb::IconError);
    return home;
}

void CDBDictionary::Load(CDynaDatabase* database) {
    // A null argument loads again from the database given earlier.
    if (database)
        m_pDatabase = database;
    // Seeding comes before the symbol, reference and choice steps so that rows added here are
    // picked up when those tables are read further down.
    SeedPackstoneSymbol();

    // Each step: the text, then how far the load is.
    CMeterBar* meter = MeterBar();
    // Without a meter the step does nothing, and a negative percentage changes the text but leaves
    // the bar where it is.
    auto step = [meter](const char* text, int percent) {
        if (!meter)
            return;
        meter->SetPaneText(QString::fromLatin1(text));
        if (percent >= 0)
            meter->SetPercent(percent);
    };
    if (meter)
        meter->ShowMeter(true);
    step("Loading System Options...", -1);
    LoadSystemOptions(m_strDatabaseUnits);

    step("Loading Color Dictionary...", 5);
    // Colours must be loaded before the symbols: prepareSymbol looks up each background colour by
    // name in m_colors, and would find none of this load's colours if the two steps were swapped.
    m_colors.SetDatabase(m_pDatabase);
    m_colors.Load(0, 0);

    step("Loading Geology Dictionary...", 10);
    LoadGeologyDictionary();

    step("Loading Symbol Dictionary...", 30);
    LoadSymbolDictionary(false);

    step("Loading Symbol Reference Dictionary...", 50);
    LoadSymbolRefDictionary(false);

    step("Loading Choice Dictionary...", 70);
    LoadChoiceDictionary(false);

    SeedSystemFillTypes();
    if (meter)
        meter->ShowMeter(false);
}

bool CDBDictionary::LoadGeologyDictionary() {
    return m_geology.Load(m_pDatabase, false);
}

// ---------------------------------------------------------------------------
// Seeds

void CDBDictionary::SeedPackstoneSymbol() {
    if (!m_pDatabase)
        return;
    // Each check looks for the very row that would be added.
    try {
        CSymbolSet sym(m_pDatabase);
        sym.m_filter = QStringLiteral("LONG_FORM = 'Packstone' AND CATEGORY = 'texture'");
        sym.Open(CDynaRecordset::dynaset);
        const bool have = !sym.IsEOF();
        if (!have) {
            sym.AddNew();
            sym.m_LONG_FORM = QStringLiteral("Packstone");
            sym.m_SHORT_FORM = QStringLiteral("pkst");
            sym.m_CATEGORY = QStringLiteral("texture");
            sym.m_FILENAME = QStringLiteral("pkstcomponents.wmf");
            sym.m_ORIGINAL_SCALE = num(QStringLiteral("200"));
            sym.m_WIDTH = num(QStringLiteral("50"));
            sym.m_HEIGHT = num(QStringLiteral("21"));
            sym.m_REPEATABLE = QStringLiteral("n");
            sym.m_MIN_SCREEN_SCALE = num(QStringLiteral("200"));
            sym.m_MIN_PRINTER_SCALE = num(QStringLiteral("240"));
            sym.m_ALIGNMENT = QStringLiteral("c");
            sym.m_SCALING_X = QStringLiteral("y");
            sym.m_SCALING_Y = QStringLiteral("y");
            sym.Update();
        }
        sym.Close();
        // The reference and choice rows are looked at only when the symbol row was missing. Once
        // the symbol is there, a team that removes either of the other two does not get it back at
        // the next load.
        if (have)
            return;

        CSymbolRefSet ref(m_pDatabase);
        ref.m_filter = QStringLiteral("SHORT_FORM = 'pkst' AND CATEGORY = 'texture'");
        ref.Open(CDynaRecordset::dynaset);
        if (ref.IsEOF()) {
            ref.AddNew();
            // This row leads the name "pkst rkc" to the symbol key "pkst texture", which is the
            // symbol added above.
            ref.m_REF_SHORT_FORM = QStringLiteral("pkst");
            ref.m_REF_CATEGORY = QStringLiteral("rkc");
            ref.m_CATEGORY = QStringLiteral("texture");
            ref.m_SHORT_FORM = QStringLiteral("pkst");
            ref.Update();
        }
        ref.Close();

        CChoiceListSet choice(m_pDatabase);
        choice.m_filter = QStringLiteral("SHORT_FORM = 'pkst' AND CATEGORY = 'rc texture'");
        choice.Open(CDynaRecordset::dynaset);
        if (choice.IsEOF()) {
            choice.AddNew();
            choice.m_CATEGORY = QStringLiteral("rc texture");
            choice.m_SHORT_FORM = QStringLiteral("pkst");
            choice.m_LONG_FORM = QStringLiteral("Packstone");
            choice.Update();
        }
        choice.Close();
    } catch (const kv::DbError&) {
        // Seeding is best effort; the load goes on.
    }
}

void CDBDictionary::SeedSystemFillTypes() {
    if (!m_pDatabase)
        return;
    struct Seed {
        const char* group;
        const char* fill;
        const char* name;
        int r, g, b;
    };
    // The three numbers are the red, green and blue of the background; the foreground is written
    // as 0, 0, 0 for every row.
    static const Seed seeds[] = {
        {"SYSTEM_RESERVED", "S", "Slide", 0, 0, 0},
        {"SYSTEM_RESERVED2", "BLK", "Black", 0, 0, 0},
        {"SYSTEM_RESERVED2", "DK BRN", "Dark Brown", 128, 64, 0},
        {"SYSTEM_RESERVED2", "MD BRN", "Medium Brown", 179, 89, 0},
        {"SYSTEM_RESERVED2", "LT BRN", "Light Brown", 158, 124, 52},
        {"SYSTEM_RESERVED2", "BG", "Beige", 225, 206, 166},
        {"SYSTEM_RESERVED2", "BN", "Barren", 221, 221, 221},
    };
    bool inTransaction = false;
    try {
        CFillTypesSet rs(m_pDatabase);
        rs.m_filter = QStringLiteral("GROUP_ID LIKE  'SYSTEM_%' ");
        rs.Open(CDynaRecordset::dynaset);
        // One matching row is enough to skip the whole set, so single seeds that were deleted are
        // not put back while another system row remains.
        if (!rs.IsEOF())
            return;
        // The result is kept because commit and rollback may run only if a transaction was really
        // started. The flag lives outside the try block so that the handler can see it.
        inTransaction = m_pDatabase->BeginTrans();
        for (const Seed& s : seeds) {
            rs.AddNew();
            rs.m_GROUP_ID = QString::fromLatin1(s.group);
            rs.m_FILL_ID = QString::fromLatin1(s.fill);
            rs.m_LONG_NAME = QString::fromLatin1(s.name);
            rs.m_BG_COLOR_RED = num(QString::number(s.r));
            rs.m_BG_COLOR_GREEN = num(QString::number(s.g));
            rs.m_BG_COLOR_BLUE = num(QString::number(s.b));
            rs.m_FG_COLOR_RED = num(QStringLiteral("0"));
            rs.m_FG_COLOR_GREEN = num(QStringLiteral("0"));
            rs.m_FG_COLOR_BLUE = num(QStringLiteral("0"));
            rs.SetFieldNull(&rs.m_PATTERN);
            rs.SetFieldNull(&rs.m_GRADIENT);
            rs.Update();
        }
        rs.Close();
        if (inTransaction)
            m_pDatabase->CommitTrans();
    } catch (const kv::DbError&) {
        // Ignored, as the load goes on; nothing half-inserted stays.
        if (inTransaction)
            m_pDatabase->Rollback();
    }
}

// ---------------------------------------------------------------------------
// Options and vocabularies

void CDBDictionary::SortVocabulary(QStringList& list) {
    // Sorts by what follows the first colon, or by the whole text if there is none, ignoring case:
    // "x:Beta" is placed as "beta", after "y:alpha". The key "rthy" is placed as "earthy". Only
    // the order changes; the entries keep their text.
    auto key = [](const QString& text) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        QString k = (colon < 0 ? text : text.mid(colon + 1)).toLower();
        if (k == QLatin1String("rthy"))
            k = QStringLiteral("earthy");
        return k;
    };
    // Adjacent moves of strictly smaller keys until none is left: a stable sort.
    std::stable_sort(list.begin(), list.end(),
                     [&](const QString& a, const QString& b) { return key(a) < key(b); });
}

// Compares the whole text by character code, unlike SortVocabulary: case counts, so capitals come
// before small letters, and a colon has no special meaning.
void CDBDictionary::SortByExtremes(QStringList& list) {
    // Taking the smallest remaining entry each time, the first of equal ones.
    std::stable_sort(list.begin(), list.end());
}

void CDBDictionary::LoadSystemOptions(const QString& units) {
    // Starting from a fresh object drops whatever an earlier load left behind. That clears the
    // units too, which is why they are set again before the options are loaded.
    m_options = CSystemOptionValues();
    m_options.m_strUnits = units;
    m_options.LoadOptions();
    m_strHomeDirectory = m_options.m_strHomeDirectory;
    m_bSymbolTransparency = m_options.m_bSymbolTransparency;
    m_nDataLookahead = m_options.m_nDataLookahead;
    m_nImpDataLookahead = m_options.m_nImpDataLookahead;
    m_strGrainSizeScale = m_options.m_strGrainSizeScale;
    m_nPrinterFontScaler = m_options.m_nPrinterFontScaler;
    m_nAnnoFontSize = kv::profile().readInt(kGeneral, QStringLiteral("AnnoFont"), 10);
    // A size outside 1 to 200 is replaced by the default and not moved to the nearest limit: both
    // 0 and 500 give 10.
    if (m_nAnnoFontSize < 1 || m_nAnnoFontSize > 200)
        m_nAnnoFontSize = 10;
    m_dSymbolFrequency = m_options.m_dSymbolFrequency;
    m_dImpSymbolFrequency = m_options.m_dImpSymbolFrequency;
    m_strDateFormat = m_options.m_strDateFormat;
    m_nDetLithLookback = m_options.m_nDetLithLookback;
    m_strVersionCompatibility = m_options.m_strVersionCompatibility;
    m_bMetricStyleScales = m_options.m_bMetricStyleScales;
    SetCurrentDateFormat(m_strDateFormat);

    m_accessories = m_options.m_accessories;
    m_fractures = m_options.m_fractures;
    m_diagenesis = m_options.m_diagenesis;
    m_rockTypes = m_options.m_rockTypes;
    m_traceFossils = m_options.m_traceFossils;
    m_sedStructs = m_options.m_sedStructs;
    // Only the dictionary's own copies are sorted; the lists inside m_options keep the order in
    // which they were loaded.
    for (QStringList* l : {&m_accessories, &m_fractures, &m_diagenesis, &m_rockTypes,
                           &m_traceFossils, &m_sedStructs})
        SortVocabulary(*l);

    m_sedStructSymbols = QStringList{
        "clmbrip",  "cppxlam",  "flasrlam", "lentlam",   "parralam", "trofxlam",  "wavylam",
        "wppxlam",  "varvdlam", "lagpalam", "hagpalam",  "contort",  "hangxlam",  "langxlam",
        "chevxbdg", "hebnxbdg", "hmkyxbdg", "planxbdg",  "sigmxbdg", "swalxbdg",  "trofxbdg",
        "invgrad",  "massive",  "normgrad", "burrows",   "desicrac", "flamstru",  "root",
        "synrcrac", "loadcast", "ballpill", "boudinage", "clasdike", "classill",  "dish",
        "ballpill", "lgsc",     "smsc",     "fltmarks",  "geopetal", "groove",    "gutter",
        "mudchips", "nept",     "pitmarks", "pulapart",  "ihs",      "muddrapes", "rill",
        "ripup",    "scourfil", "slump",    "swash",     "tepee",    "toolmark",  "cm bed",
        "dm bed",   "mm bed",   "wes"};
    m_bioturbationSymbols =
        QStringList{"biotrbc", "biotrbb", "biotrbs", "biotrbm", "biotrbmw", "biotrbw"};
    m_contactStyles = QStringList{"straight", "wavy", "sine"};
    m_classes = QStringList{"IA", "IB", "IC", "ID", "II", "III"};
    // These entries hold no colon, so the whole lowercase text is the key. The bioturbation codes,
    // for example, end up as biotrbb, biotrbc, biotrbm, biotrbmw, biotrbs, biotrbw, so the order
    // written above is not the order callers see.
    for (QStringList* l :
         {&m_sedStructSymbols, &m_bioturbationSymbols, &m_contactStyles, &m_classes})
        SortVocabulary(*l);
    m_beddingContacts = QStringList{"Bioturbated",
                                    "Bored",
                                    "Glossifungites",
                                    "Mud Cracks",
                                    "Dessication Cracks",
                                    "Hardgrounds",
                                    "Caliche / Calcrete",
                                    "Rooted",
                                    "Exposure",
                                    "Irregular",
                                    "Sharp",
                                    "Inclined",
                                    "Truncation",
                                    "Gradational",
                                    "Scour",
                                    "Wavy",
                                    "Unconformity",
                                    "Sequence Boundary",
                                    "Max Flood surface",
                                    "Flood Surface",
                                    "Ravinement Surface",
                                    "Regressive Surface of Erosion",
                                    "Transgressive surface of Erosion",
                                    "Parasequence Boundary",
                                    "Corrosional",
                                    "Nodular",
                                    "Erosional",
                                    "Burrowed",
                                    "Firm Ground",
                                    "Questionable",
                                    "Not Visible"};
    SortByExtremes(m_beddingContacts);
    // This list and the names below run in parallel, eleven entries each: index 3 is "pkst" here
    // and "Packstone" there. Neither is sorted, as that would break the pairing; add or remove
    // entries in both at the same position.
    m_carbonateAbbreviations = QStringList{"cly",   "mdst",  "wkest", "pkst",  "grst", "fltst",
                                           "rudst", "bafst", "frmst", "bndst", "bnst"};
    m_carbonateNames = QStringList{"Clay",       "Mudstone",   "Wackestone", "Packstone",
                                   "Grainstone", "Floatstone", "Rudstone",   "Bafflestone",
                                   "Framestone", "Bindstone",  "Boundstone"};
}

// ---------------------------------------------------------------------------
// Choice lists

bool CDBDictionary::readChoiceCache(const QString& path) {
    bool opened = false;
    const QByteArray bytes = readWhole(path, opened);
    std::vector<QStringList> records;
    // Rows are added only after the whole file has been accepted, so a refused cache leaves the
    // list empty for the table read that follows. The caller must have run clearChoices first.
    if (!opened || !readRecords(bytes, 3, records, true))
        return false;
    for (const QStringList& r : records)
        m_choices.m_pRows->push_back(newChoice(r[0], r[1], r[2], r[3].toInt()));
    return true;
}

void CDBDictionary::LoadChoiceDictionary(bool forceDatabase) {
    clearChoices();
    const QString home = homeDirectory("choice.dic");
    if (home.isEmpty())
        return;
    const QString path = kv::HomeFile(home, QStringLiteral("choice.dic"));
    // A missing, truncated or corrupt cache is refused: the table is read instead.
    if (!forceDatabase && quickLoadOn() && readChoiceCache(path))
        return;

    kv::DictFileWriter out;
    try {
        // The "components" entries are not choices: they are left out here,
        // not deleted from the team's table at every connect.
        const bool skipComponents = true;
        CChoiceListSet rs(m_pDatabase);
        rs.m_sort = QStringLiteral("CATEGORY, SEQ_NO, SHORT_FORM");
        rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (skipComponents && rs.m_CATEGORY.compare(QLatin1String("components"), Qt::CaseInsensitive) == 0)
                continue;
            // The lowercase text goes into both the list and the cache, so either source gives the
            // same rows. The sequence number is held to 0 to 65535 because the cache stores it in
            // 16 bits: 70000 becomes 65535, while -5 and an empty field become 0.
            CChoiceData* c = newChoice(rs.m_CATEGORY.toLower(), rs.m_SHORT_FORM.toLower(),
                                       rs.m_LONG_FORM.toLower(),
                                       std::clamp(wholeNumber(rs.m_SEQ_NO.GetText()), 0, 0xFFFF));
            m_choices.m_pRows->push_back(c);
            out.marker(1);
            out.string(c->m_strCategory);
            out.string(c->m_strShortForm);
            out.string(c->m_strLongForm);
            out.marker(std::uint16_t(c->m_nSeqNo));
        }
        rs.Close();
    } catch (const kv::DbError& e) {
        // A half-read list is not kept. Returning here also skips the write, so the previous cache
        // file stays as it was.
        clearChoices();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return;
    }
    // The closing 0 is required: readRecords refuses a file that ends without it.
    out.marker(0);
    if (!kv::writeFileWhole(path, out.bytes())) {
        // The cache is written even when quick loading is off, and a failed write fails the load:
        // the rows just read are dropped along with it.
        clearChoices();
        fileError("choice.dic");
    }
}

// ---------------------------------------------------------------------------
// Symbols

// values: FILENAME, ORIGINAL_SCALE, WIDTH, HEIGHT, REPEATABLE, MIN_SCREEN_SCALE,
// MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, BACKGROUND_COLOR,
// LONG_FORM, SHORT_FORM, CATEGORY.
void CDBDictionary::prepareSymbol(const QStringList& v, const QString& udc,
                                  const QString& symbolType, bool fromDatabase) {
    const QString colorFile = kv::fileInFolder(m_strSymbolFolder, v[0]);
    const QString monoFile = kv::fileInFolder(m_strSymbolMFolder, v[0]);
    // A name that is not in the colour list gives a negative index; the symbol is then set up
    // without a background colour, with white as a filler.
    const int colorIndex = m_colors.FindByName(v[10]);
    const QString& alignment = v[7];

    auto symbol = std::make_unique<kv::CSymbol>();
    symbol->SetProperties(nullptr, -1, colorFile, monoFile, wholeNumber(v[1]), wholeNumber(v[2]),
                          wholeNumber(v[3]), hasY(v[4]), wholeNumber(v[5]), wholeNumber(v[6]),
                          alignment.isEmpty() ? ' ' : alignment[0].toLatin1(), hasY(v[8]),
                          hasY(v[9]), colorIndex >= 0,
                          colorIndex >= 0 ? m_colors.GetColorAt(colorIndex) : kv::kWhite, v[11],
                          v[12], v[13]);
    // The cache holds neither of these two fields, so the flags are set only when the row comes
    // from the table.
    if (fromDatabase) {
        if (udc == QLatin1String("y"))
            symbol->SetGlobal(true);
        if (!symbolType.isEmpty() && symbolType != QLatin1String("global"))
            symbol->m_bNonGlobal = true;
    }
    auto* row = new CSymbolData;
    row->m_strCategory = v[13];
    row->m_strShortForm = v[12];
    row->m_strLongForm = v[11];
    m_symbolRows.m_pRows->push_back(row);
    // When two rows share a key, the later one replaces the earlier symbol in the map, though
    // m_symbolRows lists both. The row list keeps the text as stored; only the key is trimmed and
    // lowercased.
    m_symbols[(v[12].trimmed() + QLatin1Char(' ') + v[13].trimmed()).toLower()] = std::move(symbol);
}

bool CDBDictionary::readSymbolCache(const QString& path) {
    bool opened = false;
    const QByteArray bytes = readWhole(path, opened);
    std::vector<QStringList> records;
    // The 14 strings are those of the values list in LoadSymbolDictionary, in the same order. No
    // symbol is made until the whole file has been accepted.
    if (!opened || !readRecords(bytes, 14, records))
        return false;
    for (const QStringList& r : records)
        prepareSymbol(r, QString(), QString(), false);
    return true;
}

void CDBDictionary::LoadSymbolDictionary(bool forceDatabase) {
    DeleteSymbols();
    clearSymbolRows();
    const QString home = homeDirectory("symbol.dic");
    if (home.isEmpty())
        return;
    const QString path = kv::HomeFile(home, QStringLiteral("symbol.dic"));
    // Both folders must be set before the cache or the table is read, because prepareSymbol builds
    // the colour and mono file paths from them.
    m_strSymbolFolder = kv::mapStoredPath(home + QStringLiteral("/symbol"));
    m_strSymbolMFolder = kv::mapStoredPath(home + QStringLiteral("/symbolm"));
    if (!forceDatabase && quickLoadOn() && readSymbolCache(path))
        return;

    kv::DictFileWriter out;
    try {
        CSymbolSet rs(m_pDatabase);
        rs.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // This one list feeds both prepareSymbol, which picks values by position, and the
            // cache. A change to its order or length has to be matched there and in the field
            // count of readSymbolCache. Numbers stay as text, so wholeNumber treats them alike
            // from either source.
            const QStringList values{rs.m_FILENAME,
                                     rs.m_ORIGINAL_SCALE.GetText(),
                                     rs.m_WIDTH.GetText(),
                                     rs.m_HEIGHT.GetText(),
                                     rs.m_REPEATABLE,
                                     rs.m_MIN_SCREEN_SCALE.GetText(),
                                     rs.m_MIN_PRINTER_SCALE.GetText(),
                                     rs.m_ALIGNMENT,
                                     rs.m_SCALING_X,
                                     rs.m_SCALING_Y,
                                     rs.m_BACKGROUND_COLOR,
                                     rs.m_LONG_FORM,
                                     rs.m_SHORT_FORM,
                                     rs.m_CATEGORY};
            prepareSymbol(values, rs.m_UDC, rs.m_SYMBOL_TYPE, true);
            out.marker(1);
            for (const QString& s : values)
                out.string(s);
        }
        rs.Close();
    } catch (const kv::DbError& e) {
        // The map and the row list are filled together in prepareSymbol, so they are emptied
        // together as well.
        DeleteSymbols();
        clearSymbolRows();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return;
    }
    out.marker(0);
    if (!kv::writeFileWhole(path, out.bytes())) {
        DeleteSymbols();
        clearSymbolRows();
        fileError("symbol.dic");
    }
}

// ---------------------------------------------------------------------------
// Symbol references

// The name a description uses (REF_SHORT_FORM, REF_CATEGORY) leads to the
// library symbol (SHORT_FORM, CATEGORY): every look-up forms "code category"
// and finds the symbol map's own "short category" key.
void CDBDictionary::insertSymbolRef(const QString& refShortForm, const QString& refCategory,
                                    const QString& category, const QString& shortForm) {
    // The key is lowercase but the value keeps its case, so a caller has to lowercase the result
    // before searching m_symbols. For "bentic", "accessory", "grain", "bent" the entry is "bentic
    // accessory" leading to "bent grain". A later row with the same key replaces the earlier one.
    m_symbolRefs.insert((refShortForm.trimmed() + QLatin1Char(' ') + refCategory.trimmed()).toLower(),
                        shortForm.trimmed() + QLatin1Char(' ') + category.trimmed());
}

bool CDBDictionary::readSymbolRefCache(const QString& path) {
    bool opened = false;
    const QByteArray bytes = readWhole(path, opened);
    std::vector<QStringList> records;
    if (!opened || !readRecords(bytes, 4, records))
        return false;
    // The four strings are stored in the parameter order of insertSymbolRef: reference short form,
    // reference category, category, short form.
    for (const QStringList& r : records)
        insertSymbolRef(r[0], r[1], r[2], r[3]);
    return true;
}

void CDBDictionary::LoadSymbolRefDictionary(bool forceDatabase) {
    m_symbolRefs.clear();
    const QString home = homeDirectory("symref.dic");
    if (home.isEmpty())
        return;
    const QString path = kv::HomeFile(home, QStringLiteral("symref.dic"));
    if (!forceDatabase && quickLoadOn() && readSymbolRefCache(path))
        return;

    try {
        // Moves the "bentic" reference to "bent grain" from the category "rkc" to "accessory". It
        // must run before the table is read below, so that the map and the cache get the corrected
        // row. A load served from the cache returns earlier and does not come here.
        CSymbolRefSet fix(m_pDatabase);
        fix.m_filter =
            QStringLiteral("REF_SHORT_FORM = 'bentic' AND\t\t\t\tREF_CATEGORY = 'rkc' AND "
                           "CATEGORY = 'grain' AND SHORT_FORM = 'bent'");
        fix.Open(CDynaRecordset::dynaset);
        if (!fix.IsEOF()) {
            fix.Edit();
            fix.m_REF_CATEGORY = QStringLiteral("accessory");
            fix.m_REF_SHORT_FORM = QStringLiteral("bentic");
            fix.Update();
        }
        fix.Close();
    } catch (const kv::DbError&) {
        // The repair is best effort.
    }

    kv::DictFileWriter out;
    bool whole = true;
    try {
        CSymbolRefSet rs(m_pDatabase);
        rs.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            insertSymbolRef(rs.m_REF_SHORT_FORM, rs.m_REF_CATEGORY, rs.m_CATEGORY, rs.m_SHORT_FORM);
            out.marker(1);
            out.string(rs.m_REF_SHORT_FORM);
            out.string(rs.m_REF_CATEGORY);
            out.string(rs.m_CATEGORY);
            out.string(rs.m_SHORT_FORM);
        }
        rs.Close();
    } catch (const kv::DbError&) {
        // The references read so far stay; a partial walk never becomes the
        // cache, so the old file is kept.
        whole = false;
    }
    // Unlike the symbol and choice loads, a database error here shows no message and keeps what
    // was read.
    if (!whole)
        return;
    out.marker(0);
    if (!kv::writeFileWhole(path, out.bytes())) {
        m_symbolRefs.clear();
        fileError("symref.dic");
    }
}

// ---------------------------------------------------------------------------

bool CDBDictionary::SymbolExists(const QString& key, const QString& category) const {
    // Any setting other than "n" counts as on, a missing one included, but it has no effect
    // without a category.
    const bool wellSpecific = kv::profile().readString(kGeneral, QStringLiteral("Well Specific"),
                                                       QStringLiteral("y")) != QLatin1String("n") &&
                              !category.isEmpty();
    // The first candidate uses the key alone and falls back to the key itself when no reference
    // has that name. This serves callers that pass a complete "short category" key and no
    // category.
    const QString r1 = m_symbolRefs.value(key.toLower(), key).toLower();
    const QString name = category.isEmpty() ? key : key + QLatin1Char(' ') + category;
    const auto it = m_symbolRefs.constFind(name.toLower());
    // The second candidate adds the category: "pkst" with "rkc" becomes "pkst rkc", which the
    // reference turns into "pkst texture". The result is lowercased because the values in
    // m_symbolRefs keep their case while the symbol keys do not.
    const QString r2 = (it != m_symbolRefs.constEnd() ? *it : name).toLower();
    const QString& first = wellSpecific ? r2 : r1;
    const QString& second = wellSpecific ? r1 : r2;
    // Both candidates are tried whatever the setting, so it decides which is looked up first and
    // not whether the symbol is found.
    return m_symbols.count(first) > 0 || m_symbols.count(second) > 0;
}
