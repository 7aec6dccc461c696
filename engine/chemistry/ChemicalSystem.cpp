#include "ChemicalSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// An element symbol of one or two letters as one number, so that the
// species of the data are picked by their elements without comparing
// strings; 0 for anything longer, which no element is.
std::uint16_t SymbolKey(const std::string& symbol)
{
    if (symbol.empty() || symbol.size() > 2)
        return 0;
    const unsigned first = static_cast<unsigned char>(symbol[0]);
    const unsigned second = symbol.size() == 2 ? static_cast<unsigned char>(symbol[1]) : 0u;
    return static_cast<std::uint16_t>(first | second << 8);
}

// Where an element stands in a list of keys; the list's size when not there.
std::size_t IndexOf(const std::vector<std::uint16_t>& keys, std::uint16_t key)
{
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

bool UsesOnly(const Species& species, const std::vector<std::uint16_t>& elements)
{
    for (const FormulaTerm& term : species.formula) {
        const std::uint16_t key = SymbolKey(term.element);
        if (key == 0 || IndexOf(elements, key) == elements.size())
            return false;
    }
    return true;
}

bool SameFormula(const Species& a, const Species& b)
{
    if (a.formula.size() != b.formula.size())
        return false;
    for (const FormulaTerm& term : a.formula) {
        if (std::fabs(CountOf(b.formula, term.element) - term.count) > 1e-9)
            return false;
    }
    return true;
}

// The nonzero atoms of each gas, listed once per system.
GasTerms TermsOf(const ChemicalSystem& s)
{
    GasTerms terms;
    terms.start.reserve(s.gasCount + 1);
    terms.element.reserve(4 * s.gasCount);
    terms.count.reserve(4 * s.gasCount);
    terms.pairStart.reserve(s.gasCount + 1);
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        terms.start.push_back(terms.element.size());
        for (std::size_t i = 0; i < s.ElementCount(); ++i) {
            if (s.Atoms(j, i) != 0.0) {
                terms.element.push_back(i);
                terms.count.push_back(s.Atoms(j, i));
            }
        }
    }
    terms.start.push_back(terms.element.size());
    for (double count : terms.count)
        terms.largestCount = std::max(terms.largestCount, std::fabs(count));
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        terms.pairStart.push_back(pairs);
        const std::size_t n = terms.start[j + 1] - terms.start[j];
        pairs += n * (n + 1) / 2;
    }
    terms.pairStart.push_back(pairs);
    terms.pairRow.resize(pairs);
    terms.pairColumn.resize(pairs);
    terms.pairFirst.resize(pairs);
    terms.pairSecond.resize(pairs);
    for (std::size_t j = 0; j < s.gasCount; ++j) {
        std::size_t t = terms.pairStart[j];
        for (std::size_t p = terms.start[j]; p < terms.start[j + 1]; ++p) {
            for (std::size_t q = p; q < terms.start[j + 1]; ++q, ++t) {
                terms.pairRow[t] = terms.element[p];
                terms.pairColumn[t] = terms.element[q];
                terms.pairFirst[t] = terms.count[p];
                terms.pairSecond[t] = terms.count[q];
            }
        }
    }
    return terms;
}

}  // namespace

const GasTerms& TermsOf(const ChemicalSystem& s, GasTerms& own)
{
    if (s.gasTerms && s.gasTerms->start.size() == s.gasCount + 1)
        return *s.gasTerms;
    own = TermsOf(s);
    return own;
}

namespace {

// H/RT of one interval's fit at T (ln T given).
double EnthalpyOf(const ThermoInterval& fit, double t, double lnT)
{
    const double* a = fit.a;
    return -a[0] / (t * t) + a[1] * lnT / t + a[2] + a[3] * t / 2.0 + a[4] * t * t / 3.0 +
           a[5] * t * t * t / 4.0 + a[6] * t * t * t * t / 5.0 + fit.b[0] / t;
}

// A step in H/RT between a record's intervals over which its data are two
// parts of a phase meeting at a transition; fits meant to join differ by
// some 1e-6.
constexpr double kStep = 0.1;

// The parts of a record whose fit steps in enthalpy between two of its
// intervals (liquid aluminium nitride's 68 kJ/mol at 2700 K, its entropy
// stepping to match): none when it has no step.  Taken as records of its
// name, its parts meet at the step as two phases at a transition, and an
// expansion through it holds the temperature there while the substance
// passes; as one record the iteration went back and forth across the step
// without end.
std::vector<Species> PartsAtSteps(const Species& species)
{
    std::vector<Species> parts;
    std::size_t first = 0;
    const std::vector<ThermoInterval>& fits = species.intervals;
    for (std::size_t k = 0; k + 1 < fits.size(); ++k) {
        const double t = fits[k].high, lnT = std::log(t);
        if (std::fabs(EnthalpyOf(fits[k + 1], t, lnT) - EnthalpyOf(fits[k], t, lnT)) < kStep)
            continue;
        parts.push_back(species);
        parts.back().intervals.assign(fits.begin() + static_cast<std::ptrdiff_t>(first),
                                      fits.begin() + static_cast<std::ptrdiff_t>(k + 1));
        first = k + 1;
    }
    if (parts.empty())
        return parts;
    parts.push_back(species);
    parts.back().intervals.assign(fits.begin() + static_cast<std::ptrdiff_t>(first), fits.end());
    return parts;
}

// The condensed species with each record that steps replaced by its parts,
// kept in `store`.
std::vector<const Species*> SplitAtSteps(const std::vector<const Species*>& condensed, std::deque<Species>& store)
{
    std::vector<const Species*> split;
    for (const Species* species : condensed) {
        std::vector<Species> parts = PartsAtSteps(*species);
        if (parts.empty()) {
            split.push_back(species);
            continue;
        }
        for (Species& part : parts) {
            store.push_back(std::move(part));
            split.push_back(&store.back());
        }
    }
    return split;
}

}  // namespace

std::optional<ChemicalSystem> BuildChemicalSystem(const std::vector<Species>& data,
                                                  const std::vector<std::string>& elements,
                                                  const std::vector<double>& elementMoles,
                                                  bool ions, std::string& message)
{
    ChemicalSystem system;
    system.elements = elements;
    system.elementMoles = elementMoles;
    std::vector<std::uint16_t> allowed;
    for (const std::string& element : elements)
        allowed.push_back(SymbolKey(element));
    if (ions)
        allowed.push_back(SymbolKey("E"));
    // The data hold the species of every element; those of others are passed
    // over by their masks, the rest checked by formula (a species put
    // together by hand has no mask).
    ElementMask allowedMask = MaskOfSymbols(elements);
    if (ions)
        allowedMask |= ElementBit("E");
    std::vector<const Species*> gases, condensed;
    bool anyIon = false;
    for (const Species& species : data) {
        if ((species.elementMask & ~allowedMask) != 0 || !UsesOnly(species, allowed))
            continue;
        const bool ion = species.IsIon();
        if (ion && !ions)
            continue;
        anyIon = anyIon || ion;
        (species.condensed ? condensed : gases).push_back(&species);
    }
    if (ions && anyIon) {
        system.elements.push_back("E");
        system.elementMoles.push_back(0.0);
    } else if (ions) {
        allowed.pop_back();
    }
    auto splitRecords = std::make_shared<std::deque<Species>>();
    condensed = SplitAtSteps(condensed, *splitRecords);
    if (!splitRecords->empty())
        system.splitRecords = std::move(splitRecords);
    system.species = gases;
    system.species.insert(system.species.end(), condensed.begin(), condensed.end());
    system.gasCount = gases.size();
    const std::size_t m = system.elements.size();
    std::vector<double> atoms(system.species.size() * m, 0.0);
    system.phaseGroup.assign(system.species.size(), -1);
    for (std::size_t j = 0; j < system.species.size(); ++j) {
        for (const FormulaTerm& term : system.species[j]->formula) {
            // "E" of count 0 in a species that is no ion, where no ion is
            // in the data, has no column.
            const std::size_t i = IndexOf(allowed, SymbolKey(term.element));
            if (i < m)
                atoms[j * m + i] += term.count;
        }
    }
    system.atoms = std::make_shared<const std::vector<double>>(std::move(atoms));
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < system.gasCount && !found; ++j)
            found = system.Atoms(j, i) != 0.0;
        if (!found)
            missing.push_back(elements[i]);
    }
    if (!missing.empty()) {
        message = "no gaseous species of the thermochemical data contains";
        for (const std::string& element : missing)
            message += " " + element;
        return std::nullopt;
    }
    system.gasTerms = std::make_shared<const GasTerms>(TermsOf(system));
    int groups = 0;
    for (std::size_t j = system.gasCount; j < system.species.size(); ++j) {
        for (std::size_t k = system.gasCount; k < j && system.phaseGroup[j] < 0; ++k) {
            if (SameFormula(*system.species[j], *system.species[k]))
                system.phaseGroup[j] = system.phaseGroup[k];
        }
        if (system.phaseGroup[j] < 0)
            system.phaseGroup[j] = groups++;
    }
    return system;
}
