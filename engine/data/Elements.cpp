#include "Elements.h"

#include <array>
#include <cstdint>

namespace {

struct ElementWeight {
    std::string_view symbol;  // its length known: no strlen at each comparison
    double weight;
};

// IUPAC standard atomic weights (2001), the values NASA's thermochemical data
// are computed with (zinc 65.39 and krypton 83.80, not the 2005 table's
// 65.409 and 83.798: the records of their atoms hold these), and the
// electron; every symbol of those data is here.
// Where IUPAC gives no standard weight, the weight is that of the data's own
// record (thermo.inp): deuterium D (the D atom, 2.014102), radon RN (222Rn,
// 222.0176) and UA, the data's stand-in for undissociated ammonia (the NH3
// molecule, 17.03056; only the species "UA" holds it).
constexpr std::array<ElementWeight, kElementCount> kElements{{
    {"E", 0.000548579903}, {"H", 1.00794}, {"D", 2.014102}, {"HE", 4.002602},
    {"LI", 6.941}, {"BE", 9.012182}, {"B", 10.811}, {"C", 12.0107},
    {"N", 14.0067}, {"O", 15.9994}, {"F", 18.9984032}, {"NE", 20.1797},
    {"NA", 22.98977}, {"MG", 24.305}, {"AL", 26.981538}, {"SI", 28.0855},
    {"P", 30.973761}, {"S", 32.065}, {"CL", 35.453}, {"AR", 39.948},
    {"K", 39.0983}, {"CA", 40.078}, {"SC", 44.95591}, {"TI", 47.867},
    {"V", 50.9415}, {"CR", 51.9961}, {"MN", 54.938049}, {"FE", 55.845},
    {"CO", 58.9332}, {"NI", 58.6934}, {"CU", 63.546}, {"ZN", 65.39},
    {"GA", 69.723}, {"GE", 72.64}, {"AS", 74.9216}, {"SE", 78.96},
    {"BR", 79.904}, {"KR", 83.8}, {"RB", 85.4678}, {"SR", 87.62},
    {"Y", 88.90585}, {"ZR", 91.224}, {"NB", 92.90638}, {"MO", 95.94},
    {"AG", 107.8682}, {"CD", 112.411}, {"IN", 114.818}, {"SN", 118.71},
    {"SB", 121.76}, {"I", 126.90447}, {"XE", 131.293}, {"CS", 132.90545},
    {"BA", 137.327}, {"TA", 180.9479}, {"W", 183.84}, {"PT", 195.078},
    {"HG", 200.59}, {"PB", 207.2}, {"BI", 208.98038}, {"RN", 222.0176},
    {"TH", 232.0381}, {"U", 238.02891}, {"UA", 17.03056},
}};
static_assert(kElementCount <= 64, "a mask of 64 bits holds every element");

// Symbols are ASCII letters: capitals without the C library's locale.
char Capital(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A symbol of one or two letters in any case as a place in a table of
// 26 x 27 (the first letter, then none or the second); -1 for anything else.
int SymbolSlot(std::string_view symbol)
{
    if (symbol.empty() || symbol.size() > 2)
        return -1;
    const char first = Capital(symbol[0]);
    const char second = symbol.size() == 2 ? Capital(symbol[1]) : 'A' - 1;
    if (first < 'A' || first > 'Z' || second < 'A' - 1 || second > 'Z')
        return -1;
    return (first - 'A') * 27 + (second - 'A' + 1);
}

// The index in kElements of each slot, -1 where no element is: the
// thermochemical data's 2,024 records look up every symbol they hold.
constexpr std::array<std::int8_t, 26 * 27> kIndexOfSlot = [] {
    std::array<std::int8_t, 26 * 27> table{};
    table.fill(-1);
    for (std::size_t k = 0; k < kElements.size(); ++k) {
        const std::string_view symbol = kElements[k].symbol;
        const int second = symbol.size() == 2 ? symbol[1] - 'A' + 1 : 0;
        table[static_cast<std::size_t>((symbol[0] - 'A') * 27 + second)] = static_cast<std::int8_t>(k);
    }
    return table;
}();

// The index in kElements of a symbol in any letter case; -1 for none.
int IndexOf(std::string_view symbol)
{
    const int slot = SymbolSlot(symbol);
    return slot < 0 ? -1 : kIndexOfSlot[static_cast<std::size_t>(slot)];
}

}  // namespace

std::string NormalizeSymbol(std::string_view symbol)
{
    std::string upper(symbol);
    for (char& c : upper)
        c = Capital(c);
    return upper;
}

std::optional<double> AtomicWeight(std::string_view symbol)
{
    const int index = IndexOf(symbol);
    if (index < 0)
        return std::nullopt;
    return kElements[static_cast<std::size_t>(index)].weight;
}

ElementMask ElementBit(std::string_view symbol)
{
    const int index = IndexOf(symbol);
    return index < 0 ? 0 : ElementMask{1} << index;
}

ElementMask MaskOfSymbols(const std::vector<std::string>& symbols)
{
    ElementMask mask = 0;
    for (const std::string& symbol : symbols)
        mask |= ElementBit(symbol);
    return mask;
}

std::string_view ElementSymbol(std::size_t index)
{
    return index < kElements.size() ? kElements[index].symbol : std::string_view();
}
