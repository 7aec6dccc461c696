#include "IngredientCatalog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <tharsel/Data.h>

namespace {

constexpr const char* kNoSuchIngredient = "no such ingredient";

// Column widths of the picker's fixed-pitch list.
constexpr int kNumberWidth = 4;
constexpr int kNameWidth = 48;
constexpr int kFormulaWidth = 42;
constexpr int kHeatWidth = 10;
constexpr int kDensityWidth = 8;
constexpr int kClassWidth = 11;

std::string FormulaText(const std::vector<tharsel::ElementCount>& formula)
{
    std::string text;
    char count[32];
    for (const tharsel::ElementCount& term : formula) {
        std::snprintf(count, sizeof count, "%g", term.count);
        if (!text.empty())
            text += ' ';
        text += term.element + ' ' + count;
    }
    return text;
}

std::string Padded(const std::string& text, int width, bool right)
{
    const int pad = width - static_cast<int>(text.size());
    if (pad <= 0)
        return text;
    return right ? std::string(static_cast<std::size_t>(pad), ' ') + text
                 : text + std::string(static_cast<std::size_t>(pad), ' ');
}

// A text cut to fit its column, marked "..." where it was cut, so that a
// long name does not push the later columns out of line.
std::string Fitted(const std::string& text, int width)
{
    const auto room = static_cast<std::size_t>(width);
    return text.size() <= room ? text : text.substr(0, room - 3) + "...";
}

std::string Number(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An ID field's text as the data exchange reads an integer: blanks, an
// optional sign, digits, blanks.  Nothing for any other text.
bool ReadIdText(const std::string& text, long& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

}  // namespace

std::string ChemistrySymbol(const std::string& symbol)
{
    std::string written = symbol;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (i == 0 && c >= 'a' && c <= 'z')
            written[i] = static_cast<char>(c - 'a' + 'A');
        else if (i > 0 && c >= 'A' && c <= 'Z')
            written[i] = static_cast<char>(c - 'A' + 'a');
    }
    return written;
}

std::vector<std::string> SplitDatabaseLines(const std::string& contents)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t feed = contents.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(contents.substr(start));
            break;
        }
        std::size_t end = feed;
        if (end > start && contents[end - 1] == '\r')
            --end;
        lines.push_back(contents.substr(start, end - start) + '\n');
        start = feed + 1;
    }
    return lines;
}

namespace {

std::string WithoutLineEnd(const std::string& line)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

CatalogEntry EntryOf(const std::string& line, const tharsel::Result<tharsel::IngredientInfo>& ingredient)
{
    CatalogEntry entry;
    entry.line = line;
    if (!ingredient) {
        entry.problem = ingredient.failure().message;
        return entry;
    }
    // The forms show kJ/mol, g/cm3 and g/mol, as the database writes them.
    entry.readable = true;
    entry.withdrawn = ingredient->withdrawn;
    entry.name = ingredient->name;
    entry.formula = FormulaText(ingredient->formula);
    entry.heatOfFormation = ingredient->heatOfFormation / 1000.0;
    entry.density = ingredient->density / 1000.0;
    entry.molarMass = ingredient->molarMass * 1000.0;
    entry.heatOfFormationUncertainty = ingredient->heatOfFormationUncertainty / 1000.0;
    entry.densityUncertainty = ingredient->densityUncertainty / 1000.0;
    entry.estimate = ingredient->estimate;
    entry.ingredientClass = ingredient->ingredientClass;
    entry.status = ingredient->status;
    entry.source = ingredient->source;
    for (const tharsel::ElementCount& term : ingredient->formula)
        entry.elements.push_back(ChemistrySymbol(term.element));
    return entry;
}

}  // namespace

CatalogEntry ReadCatalogEntry(const std::string& line)
{
    const std::string text = WithoutLineEnd(line);
    return EntryOf(text, tharsel::ReadIngredientLine(text));
}

CatalogEntry ReadOwnCatalogEntry(const std::string& line)
{
    const std::string text = WithoutLineEnd(line);
    CatalogEntry entry = EntryOf(text, tharsel::ReadOwnIngredientLine(text));
    entry.own = true;
    return entry;
}

std::vector<CatalogEntry> ReadCatalogEntries(const std::string& database, const std::string& own)
{
    std::vector<CatalogEntry> entries;
    int number = 0;
    for (const std::string& line : SplitDatabaseLines(database)) {
        entries.push_back(ReadCatalogEntry(line));
        entries.back().number = ++number;
    }
    std::vector<std::string> ownLines = SplitDatabaseLines(own);
    // Blank lines after the last own ingredient are no ingredients.
    while (!ownLines.empty() && WithoutLineEnd(ownLines.back()).find_first_not_of(" \t") == std::string::npos)
        ownLines.pop_back();
    number = tharsel::kOwnIngredientBase;
    for (const std::string& line : ownLines) {
        entries.push_back(ReadOwnCatalogEntry(line));
        entries.back().number = ++number;
    }
    return entries;
}

std::optional<std::string> ReadFileContents(const std::string& path)
{
    // A folder opens as a stream, and reading it throws.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string CatalogColumns(int number, const CatalogEntry& entry)
{
    std::string text = Padded(std::to_string(number), kNumberWidth, true) + "  ";
    if (!entry.readable)
        return text + entry.line;
    text += Padded(Fitted(entry.name, kNameWidth), kNameWidth, false) + ' ';
    text += Padded(Fitted(entry.formula, kFormulaWidth), kFormulaWidth, false) + ' ';
    text += Padded(Number("%.1f", entry.heatOfFormation), kHeatWidth, true) + ' ';
    text += Padded(Number("%.3f", entry.density), kDensityWidth, true) + "  ";
    text += Padded(entry.ingredientClass, kClassWidth, false) + ' ';
    if (entry.withdrawn)
        return text + "withdrawn";
    return text + (entry.own ? (entry.status.empty() ? "own" : entry.status + ", own") : entry.status);
}

std::string CatalogHeader()
{
    return Padded("No.", kNumberWidth, true) + "  " + Padded("Name", kNameWidth, false) + ' '
           + Padded("Formula", kFormulaWidth, false) + ' ' + Padded("kJ/mol", kHeatWidth, true) + ' '
           + Padded("g/cm3", kDensityWidth, true) + "  " + Padded("Class", kClassWidth, false) + " Status";
}

IngredientCatalog::IngredientCatalog(std::string path, std::string ownPath)
    : m_path(std::move(path)), m_ownPath(std::move(ownPath))
{
}

IngredientCatalog::Stamp IngredientCatalog::StampOf(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    return {static_cast<long long>(size), static_cast<long long>(modified.time_since_epoch().count())};
}

bool IngredientCatalog::Refresh()
{
    const Stamp stamp = StampOf(m_path);
    const Stamp ownStamp = StampOf(m_ownPath);
    if (m_readable && stamp.size >= 0 && stamp == m_stamp && ownStamp == m_ownStamp)
        return true;
    const std::optional<std::string> database = stamp.size >= 0 ? ReadFileContents(m_path) : std::nullopt;
    m_entries.clear();
    m_readable = database.has_value();
    m_stamp = database ? stamp : Stamp{};
    if (!database)
        return false;
    m_entries = ReadCatalogEntries(*database, ReadFileContents(m_ownPath).value_or(""));
    m_ownStamp = ownStamp;
    return true;
}

const CatalogEntry* IngredientCatalog::Entry(int number) const
{
    for (const CatalogEntry& entry : m_entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

IngredientLabel IngredientCatalog::LabelFor(const std::string& idText)
{
    long number = 0;
    if (!ReadIdText(idText, number) || number == 0)
        return {};
    if (!Refresh())
        return {"", m_path + " cannot be read"};
    const CatalogEntry* entry =
        number >= 1 && number <= tharsel::kOwnIngredientBase + tharsel::kMostOwnIngredients ? Entry(static_cast<int>(number)) : nullptr;
    if (entry == nullptr) {
        int shipped = 0, own = 0;
        for (const CatalogEntry& e : m_entries)
            ++(e.own ? own : shipped);
        std::string tip = "The database holds ingredients 1 to " + std::to_string(shipped);
        tip += own > 0 ? ", the own file 1001 to " + std::to_string(tharsel::kOwnIngredientBase + own) + "." : ".";
        return {kNoSuchIngredient, tip};
    }
    if (!entry->readable)
        return {entry->line, "This line is not an ingredient the engine can read: " + entry->problem};
    std::string tip = entry->formula + "\nHeat of formation " + Number("%g", entry->heatOfFormation)
                      + " kJ/mol\nDensity " + Number("%g", entry->density) + " g/cm3";
    if (entry->estimate)
        tip += " (estimate)";
    tip += "\nClass " + entry->ingredientClass;
    if (entry->own)
        tip += "\nOwn ingredient " + std::to_string(entry->number - tharsel::kOwnIngredientBase) + " of " + kOwnIngredientsFile;
    if (entry->withdrawn)
        return {entry->name + " (withdrawn)", tip + "\nWithdrawn: a case that uses it is not computed."};
    return {entry->name, tip};
}
