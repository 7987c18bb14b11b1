// The read interface over a parsed LAS file: counts, items and values of each
// data category, lookups by section name and the header's values.
#include "common/number_text.h"
#include "import/las3.h"

namespace {

// A column matches when its section name contains the asked name, so "log_data" also finds
// "log_data[1]". Only the asked name is lowered, so this relies on m_dataSection being held in
// lower case. An empty name is refused first, because every string contains the empty one and all
// columns would match.
bool ColumnBelongs(const Clas3Column& c, const QString& section) {
    return !section.isEmpty() && c.m_dataSection.contains(section.toLower());
}

// Items, unlike columns, need the whole section name to be equal, in either case: "log_data" finds
// a column of "log_data[1]" but no item of that section.
bool ItemBelongs(const Clas3Item& item, const QString& section) {
    return item.m_section.compare(section, Qt::CaseInsensitive) == 0;
}

// Expects a name already in lower case. The leading "a" admits short titles such as "a", but also
// any other name that begins with it.
bool IsDataName(const QString& lower) {
    return lower.contains(QLatin1String("_data")) || lower.contains(QLatin1String("ascii")) ||
           lower.startsWith(u'a');
}

} // namespace

// Both modes look only at columns of the selected section, m_strCurrentSection, and go through all
// data sets. A column of zero or more gives that single value; a negative column gives the whole
// row.
QString CLas3::ColumnRowValue(const Clas3DataSection& cat, int row, int column) const {
    const QString& selected = m_strCurrentSection;
    QString out;
    if (column >= 0) {
        // If several data sets of the section have this column and row, their values are joined
        // with nothing between them. The row is checked against the set's line list, so each
        // column must hold one value per entry of m_rowLines.
        for (const Clas3DataSet& set : cat.m_dataSets)
            if (std::size_t(column) < set.m_columns.size() && ColumnBelongs(set.m_columns[std::size_t(column)], selected) &&
                row >= 0 && row < set.RowCount())
                out += set.m_columns[std::size_t(column)].ValueText(row);
        return out;
    }
    // The `first` flag, not a test for empty output, decides on the delimiter: a row may begin
    // with an empty value, and its delimiter must still be written to keep the later values in
    // place.
    bool first = true;
    for (const Clas3DataSet& set : cat.m_dataSets)
        for (const Clas3Column& c : set.m_columns)
            if (ColumnBelongs(c, selected) && row >= 0 && row < c.RowCount()) {
                if (!first)
                    out += QLatin1Char(m_pHeader->m_DLM);
                out += c.ValueText(row);
                first = false;
            }
    return out;
}

QString CLas3::GetValueText(const Clas3DataSection& cat, int row, int column) const {
    return ColumnRowValue(cat, row, column);
}

// Adds up the rows of every data set whose first column belongs to the selected section; the first
// column stands for the whole set. The overload taking a name does not add up: it reports one
// column's rows.
int CLas3::GetRowCount(const Clas3DataSection& cat) const {
    int rows = 0;
    for (const Clas3DataSet& set : cat.m_dataSets)
        if (!set.m_columns.empty() && ColumnBelongs(set.m_columns.front(), m_strCurrentSection))
            rows += set.m_columns.front().RowCount();
    return rows;
}

// The index counts within one set and starts again in the next. The first set that has an item of
// the selected section at that position supplies it. The pointer goes into the parsed data, so it
// lasts only as long as that set is unchanged.
const Clas3Item* CLas3::GetDefinitionAt(const Clas3DataSection& cat, int index) const {
    if (index < 0)
        return nullptr;
    for (const Clas3ItemSet& set : cat.m_definitionSets)
        if (std::size_t(index) < set.size() && ItemBelongs(set[std::size_t(index)], m_strCurrentSection))
            return &set[std::size_t(index)];
    return nullptr;
}

// Counts the items of all sets, whatever section is selected. With sets of 3 and 5 items it gives
// 8, while GetDefinitionAt can find items at positions 0 to 4 only.
int CLas3::GetDefinitionCount(const Clas3DataSection& cat) const {
    int n = 0;
    for (const Clas3ItemSet& set : cat.m_definitionSets)
        n += int(set.size());
    return n;
}

const Clas3Item* CLas3::GetParameterAt(const Clas3DataSection& cat, int index) const {
    if (index < 0)
        return nullptr;
    for (const Clas3ItemSet& set : cat.m_parameterSets) {
        if (set.size() <= std::size_t(index))
            return nullptr;
        if (ItemBelongs(set[std::size_t(index)], m_strCurrentSection))
            return &set[std::size_t(index)];
    }
    return nullptr;
}

int CLas3::GetParameterCount(const Clas3DataSection& cat) const {
    int n = 0;
    for (const Clas3ItemSet& set : cat.m_parameterSets)
        n += int(set.size());
    return n;
}

// A data set is judged by its first column, with the loose match of ColumnBelongs; definitions and
// parameters are judged item by item, by their exact name.
bool CLas3::SectionBelongsTo(const Clas3DataSection& cat, const QString& section) const {
    for (const Clas3DataSet& set : cat.m_dataSets)
        if (!set.m_columns.empty() && ColumnBelongs(set.m_columns.front(), section))
            return true;
    for (const auto* sets : {&cat.m_definitionSets, &cat.m_parameterSets})
        for (const Clas3ItemSet& set : *sets)
            for (const Clas3Item& item : set)
                if (ItemBelongs(item, section))
                    return true;
    return false;
}

// The order of this list settles a name that fits several categories. A short data name such as
// "a" is contained in many section names, so curves come first and win; reordering changes which
// category such a name reaches.
Clas3DataSection* CLas3::FindCategory(const QString& section) const {
    Clas3DataSection* cats[] = {m_pCurves.get(), m_pDrilling.get(), m_pTops.get(), m_pTest.get(),
                                m_pInclinometry.get(), m_pCores.get(), m_pUserDefined.get()};
    for (Clas3DataSection* c : cats)
        if (c && SectionBelongsTo(*c, section))
            return c;
    return nullptr;
}

// The two positions change meaning with the kind of section. For a data section valuePos is the
// row and itemPos the column, negative for the whole row; for a parameter section itemPos is the
// parameter and valuePos the place in its list of values. `format` is written only when a
// parameter is found and otherwise keeps what the caller put there.
QString CLas3::GetValue(const QString& section, int valuePos, int itemPos, QString* format) const {
    const QString lower = section.toLower();
    if (valuePos < 0)
        return QString();
    const Clas3DataSection* cat = FindCategory(section);
    if (!cat)
        return QString();
    // Data names are tested first, so a name beginning with "a" is never looked up among the
    // parameters.
    if (IsDataName(lower)) {
        if (itemPos < 0) {
            QString out;
            bool first = true;
            for (const Clas3DataSet& set : cat->m_dataSets)
                for (const Clas3Column& c : set.m_columns)
                    if (ColumnBelongs(c, lower) && valuePos < c.RowCount()) {
                        if (!first)
                            out += QLatin1Char(m_pHeader->m_DLM);
                        out += c.ValueText(valuePos);
                        first = false;
                    }
            return out;
        }
        // The first matching data set answers alone here, whereas ColumnRowValue appends the
        // values of all matching sets.
        for (const Clas3DataSet& set : cat->m_dataSets)
            if (std::size_t(itemPos) < set.m_columns.size() && ColumnBelongs(set.m_columns[std::size_t(itemPos)], lower))
                return set.m_columns[std::size_t(itemPos)].ValueText(valuePos);
        return QString();
    }
    if (lower.contains(QLatin1String("param")) && itemPos >= 0) {
        for (const Clas3ItemSet& set : cat->m_parameterSets) {
            if (std::size_t(itemPos) >= set.size() || !ItemBelongs(set[std::size_t(itemPos)], lower))
                continue;
            const Clas3Item& item = set[std::size_t(itemPos)];
            if (format)
                *format = item.m_format;
            // Texts take precedence over numbers at the same position. A number is written without
            // decimals, so 2650.4 comes out as "2650".
            if (valuePos < item.m_texts.size())
                return item.m_texts[valuePos];
            if (std::size_t(valuePos) < item.m_numbers.size())
                return QString::number(item.m_numbers[std::size_t(valuePos)], 'f', 0);
            return QString();
        }
    }
    return QString();
}

// Returns -1 when the name is not a data name or no category knows it, and 0 when the category is
// known but no column matches. Otherwise the first matching column gives the count, and further
// data sets are not added.
int CLas3::GetRowCount(const QString& dataSection) const {
    const QString lower = dataSection.toLower();
    const Clas3DataSection* cat = IsDataName(lower) ? FindCategory(lower) : nullptr;
    if (!cat)
        return -1;
    for (const Clas3DataSet& set : cat->m_dataSets)
        for (const Clas3Column& c : set.m_columns)
            if (ColumnBelongs(c, lower))
                return c.RowCount();
    return 0;
}

// Works in two steps: the data column with this mnemonic names its definition section, then the
// mnemonic is looked up among that section's items. The result is therefore a position in the
// definition set, or -1. If a mnemonic is defined twice, the first position is returned.
int CLas3::FindColumnIndex(const QString& dataSection, const QString& mnemonic) const {
    const Clas3DataSection* cat = FindCategory(dataSection);
    if (!cat)
        return -1;
    QString definition;
    for (const Clas3DataSet& set : cat->m_dataSets)
        for (const Clas3Column& c : set.m_columns)
            if (ColumnBelongs(c, dataSection) && c.m_mnemonic.compare(mnemonic, Qt::CaseInsensitive) == 0)
                definition = c.m_definitionSection;
    if (definition.isEmpty())
        return -1;
    for (const Clas3ItemSet& set : cat->m_definitionSets)
        for (std::size_t i = 0; i < set.size(); ++i)
            if (ItemBelongs(set[i], definition) && set[i].m_mnemonic.compare(mnemonic, Qt::CaseInsensitive) == 0)
                return int(i);
    return -1;
}

// The first matching column speaks for the whole section. An empty result means either an unknown
// section or a column that names no definition; callers treat both alike.
QString CLas3::GetAssociatedDefinition(const QString& dataSection) const {
    const Clas3DataSection* cat = FindCategory(dataSection);
    if (!cat)
        return QString();
    for (const Clas3DataSet& set : cat->m_dataSets)
        for (const Clas3Column& c : set.m_columns)
            if (ColumnBelongs(c, dataSection))
                return c.m_definitionSection;
    return QString();
}

int CLas3::GetDefinitionCountOfData(const QString& dataSection) const {
    const QString definition = GetAssociatedDefinition(dataSection);
    const Clas3DataSection* cat = definition.isEmpty() ? nullptr : FindCategory(definition);
    if (!cat)
        return -1;
    int n = 0;
    for (const Clas3ItemSet& set : cat->m_definitionSets)
        for (const Clas3Item& item : set)
            if (ItemBelongs(item, definition))
                ++n;
    return n;
}

// Returns -1 for a name that is not of the definition kind, 0 for one that is but has no items.
// The leading "c" lets the short curve title through, along with names such as "core_parameter",
// for which only definitions under exactly that name would count.
int CLas3::CountDefinitions(const QString& section) const {
    const QString lower = section.toLower();
    if (!(lower.contains(QLatin1String("_definition")) || lower.contains(QLatin1String("curve")) || lower.startsWith(u'c')))
        return -1;
    const Clas3DataSection* cat = FindCategory(lower);
    int n = 0;
    if (cat)
        for (const Clas3ItemSet& set : cat->m_definitionSets)
            for (const Clas3Item& item : set)
                n += ItemBelongs(item, lower) ? 1 : 0;
    return n;
}

int CLas3::CountParameters(const QString& section) const {
    const QString lower = section.toLower();
    if (!(lower.contains(QLatin1String("parameter")) || lower.startsWith(u'p')))
        return -1;
    const Clas3DataSection* cat = FindCategory(lower);
    int n = 0;
    if (cat)
        for (const Clas3ItemSet& set : cat->m_parameterSets)
            for (const Clas3Item& item : set)
                n += ItemBelongs(item, lower) ? 1 : 0;
    return n;
}

// The name only picks the category. GetDefinitionAt then compares the item with the selected
// section, so an item of another section is not returned.
const Clas3Item* CLas3::GetDefinitionItem(const QString& section, int index) const {
    const QString lower = section.toLower();
    if (!(lower.contains(QLatin1String("_definition")) || lower.contains(QLatin1String("curve")) || lower.startsWith(u'c')))
        return nullptr;
    const Clas3DataSection* cat = FindCategory(lower);
    return cat ? GetDefinitionAt(*cat, index) : nullptr;
}

// As with GetDefinitionItem, the name picks the category and the selected section decides which
// item matches.
const Clas3Item* CLas3::GetParameterItem(const QString& section, int index) const {
    const QString lower = section.toLower();
    if (!(lower.contains(QLatin1String("parameter")) || lower.startsWith(u'p')))
        return nullptr;
    const Clas3DataSection* cat = FindCategory(lower);
    return cat ? GetParameterAt(*cat, index) : nullptr;
}

// Goes from the data section to its definition section, then takes the item at `index` in the
// first set where it belongs there.
QString CLas3::GetDefinitionField(const QString& dataSection, int index, int code) const {
    const QString definition = GetAssociatedDefinition(dataSection);
    const Clas3DataSection* cat = definition.isEmpty() ? nullptr : FindCategory(definition);
    if (!cat || index < 0)
        return QString();
    for (const Clas3ItemSet& set : cat->m_definitionSets) {
        if (std::size_t(index) >= set.size() || !ItemBelongs(set[std::size_t(index)], definition))
            continue;
        const Clas3Item& item = set[std::size_t(index)];
        // GetDefinitionMnemonic and GetDefinitionUnit in the header pass 3 and 5, so these numbers
        // must change together with them.
        switch (code) {
        case 1: return item.m_description;
        case 2: return item.m_format;
        case 3: return item.m_mnemonic;
        case 4: return item.m_section;
        case 5: return item.m_unit;
        default: return QString();
        }
    }
    return QString();
}

QStringList* CLas3::GetColumnValues(int column) const {
    // A non-empty definition name also proves that FindCategory knows the selected section, which
    // is why `cat` is used below without a null test.
    if (GetAssociatedDefinition(m_strCurrentSection).isEmpty() || column < 0)
        return nullptr;
    const Clas3DataSection* cat = FindCategory(m_strCurrentSection);
    // From here on the caller always gets a list to delete. A column beyond the last gives an
    // empty list, not null. Values of several matching data sets follow one another.
    auto* list = new QStringList;
    for (const Clas3DataSet& set : cat->m_dataSets) {
        if (std::size_t(column) >= set.m_columns.size())
            continue;
        const Clas3Column& c = set.m_columns[std::size_t(column)];
        if (!ColumnBelongs(c, m_strCurrentSection))
            continue;
        for (int r = 0; r < c.RowCount(); ++r)
            *list << c.ValueText(r);
    }
    return list;
}

const Clas3Item* CLas3::GetParameterSetItem(const Clas3DataSection& cat, int set) const {
    if (set < 0 || std::size_t(set) >= cat.m_parameterSets.size() || cat.m_parameterSets[std::size_t(set)].empty())
        return nullptr;
    return &cat.m_parameterSets[std::size_t(set)].front();
}

// The count covers all definition sets of the category found, not just the named section; it is 0
// when the result is null.
Clas3DataSection* CLas3::FindCategoryWithCount(const QString& section, int& count) const {
    Clas3DataSection* cat = FindCategory(section);
    count = cat ? GetDefinitionCount(*cat) : 0;
    return cat;
}

// Ignores the selected section and takes the first set long enough: with sets of 3 and 5 items,
// index 1 comes from the first and index 4 from the second. The outputs are left alone when false
// is returned.
bool CLas3::GetCurveInfo(int index, QString& mnemonic, QString& unit, QString& description) const {
    if (index < 0)
        return false;
    for (const Clas3ItemSet& set : m_pCurves->m_definitionSets)
        if (std::size_t(index) < set.size()) {
            const Clas3Item& item = set[std::size_t(index)];
            mnemonic = item.m_mnemonic;
            unit = item.m_unit;
            description = item.m_description;
            return true;
        }
    return false;
}

// Adds the columns of all data sets, so with more than one set the total is not a range of valid
// indexes for GetCurveInfo.
int CLas3::GetCurveColumnCount() const {
    int n = 0;
    for (const Clas3DataSet& set : m_pCurves->m_dataSets)
        n += int(set.m_columns.size());
    return n;
}

bool CLas3::GetWellSummary(Clas3WellSummary* s) const {
    if (!s)
        return false;
    const Clas3Header& h = *m_pHeader;
    s->m_path = m_strPath;
    s->m_VERS = h.m_VERS;
    s->m_empty.clear();
    // An empty header value has -1 as its number, and the summary does not carry m_hasNumber. To
    // tell a real -1 from an empty value, look at the header item itself.
    s->m_STRT = h.m_items[Clas3Header::STRT].m_number;
    s->m_STOP = h.m_items[Clas3Header::STOP].m_number;
    s->m_STEP = h.m_items[Clas3Header::STEP].m_number;
    s->m_NULL = h.m_items[Clas3Header::NUL].m_number;
    s->m_COMP = GetWellText(Clas3Header::COMP);
    s->m_WELL = GetWellText(Clas3Header::WELL);
    s->m_FLD = GetWellText(Clas3Header::FLD);
    s->m_LOC = GetWellText(Clas3Header::LOC);
    s->m_PROV = GetWellText(Clas3Header::PROV);
    s->m_SRVC = GetWellText(Clas3Header::SRVC);
    s->m_DATE = GetWellText(Clas3Header::DATE);
    s->m_UWI = GetWellText(Clas3Header::UWI);
    s->m_API = GetWellText(Clas3Header::API);
    s->m_LATI = GetWellText(Clas3Header::LATI);
    s->m_LONG = GetWellText(Clas3Header::LONG);
    s->m_GDAT = GetWellText(Clas3Header::GDAT);
    s->m_delimiter = GetDelimiterText();
    return true;
}

QString CLas3::GetSectionName(int index) const {
    return index >= 0 && index < m_sectionNames.size() ? m_sectionNames[index] : QString();
}

// Every data set is listed against the category's first definition set; a set with a different
// number of columns is passed over, since its values would not line up with the heading.
void CLas3::DumpDataSection(QString& out, const Clas3DataSection& cat) {
    if (cat.m_definitionSets.empty())
        return;
    const Clas3ItemSet& defs = cat.m_definitionSets.front();
    const bool curves = &cat == m_pCurves.get();
    for (const Clas3DataSet& set : cat.m_dataSets) {
        if (defs.size() != set.m_columns.size() || set.m_columns.empty())
            continue;
        QString heading = QStringLiteral("\n");
        for (const Clas3Item& item : defs)
            heading += item.m_mnemonic + u' ';
        heading += QStringLiteral(" --- ") + set.m_columns.front().m_dataSection + u'\n';
        // A differing definition name does not stop the listing. Each such column adds a message
        // to the error text, so dumping the same category again adds them again.
        for (const Clas3Column& c : set.m_columns)
            if (!defs.empty() && c.m_definitionSection != defs.front().m_section)
                m_strError += QStringLiteral("\nData does not have correct matching Definition [ ") +
                              c.m_definitionSection + QStringLiteral(" v.s. ") + defs.front().m_section +
                              QStringLiteral(" ]\n");
        out += heading;
        // Curves show at most their first row, other categories all rows. The minimum keeps an
        // empty curve set at 0 rows.
        const int rows = curves ? std::min(1, set.RowCount()) : set.RowCount();
        for (int r = 0; r < rows; ++r) {
            QString row;
            for (const Clas3Column& c : set.m_columns)
                row += c.ValueText(r) + u' ';
            out += row + u'\n';
        }
    }
}

// Accepts "F" alone, meaning no decimals, or "Fw.d". On false, `number` is untouched. The width is
// only checked, not passed on to `number`.
bool CLas3::ApplyFormat(const QString& format, double value, CNumberText& number) {
    const QString lower = format.toLower();
    if (!lower.startsWith(u'f'))
        return false;
    int decimals = 0;
    if (lower.size() > 1) {
        const qsizetype dot = lower.indexOf(u'.');
        bool okW = false, okD = false;
        // The dot must stand after at least one width digit: "F10.4" has it at 3 and gives w = 10,
        // d = 4. "F10" and "F.3" leave both flags false and are refused.
        const int w = dot > 1 ? lower.mid(1, dot - 1).toInt(&okW) : 0;
        const int d = dot > 1 ? lower.mid(dot + 1).toInt(&okD) : 0;
        // The width must hold the decimals, the point and one digit before it: "F6.4" passes with
        // 6 >= 4 + 2, "F5.4" does not.
        if (!okW || !okD || w <= 0 || w < d + 2)
            return false;
        decimals = d;
    }
    number.SetDecimals(decimals);
    number.SetValue(value);
    return true;
}
