#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ThermoData.h"

// The elements each gas holds, with their counts: gas j's are entries
// start[j] to start[j + 1] - 1.  Sums over the gases visit only these.
struct GasTerms {
    std::vector<std::size_t> start;
    std::vector<std::size_t> element;
    std::vector<double> count;
    // The products a_kj a_lj (k <= l) each gas adds to the element block of
    // the equations, entries pairStart[j] to pairStart[j + 1] - 1: row k,
    // column l and the two counts, kept apart as the sums multiply n_j by
    // the first and then by the second.
    std::vector<std::size_t> pairStart, pairRow, pairColumn;
    std::vector<double> pairFirst, pairSecond;
    double largestCount = 1.0;   // the most atoms of one element in a gas
};

// The species and elements of one propellant's products: every species of the
// data whose elements all occur in the propellant.  Amounts are per gram of
// propellant.
struct ChemicalSystem {
    std::vector<std::string> elements;     // capitals; "E" when ions are included
    std::vector<double> elementMoles;      // b0: mol of each element per gram
    std::vector<const Species*> species;   // gases first, then condensed
    std::size_t gasCount = 0;
    // (*atoms)[j * elements + i]; shared, as gasTerms, by the runs' copies.
    std::shared_ptr<const std::vector<double>> atoms;
    std::vector<int> phaseGroup;           // condensed: one number per formula; gases -1
    // The nonzero atoms of each gas, from atoms; shared by the copies the
    // runs of a deck make, which change the element amounts alone.
    std::shared_ptr<const GasTerms> gasTerms;
    // The records made by splitting one at a step of its fit, which species
    // point into; shared by the copies.
    std::shared_ptr<const std::deque<Species>> splitRecords;

    std::size_t ElementCount() const { return elements.size(); }
    std::size_t SpeciesCount() const { return species.size(); }
    double Atoms(std::size_t j, std::size_t i) const { return (*atoms)[j * elements.size() + i]; }
    bool IsCondensed(std::size_t j) const { return j >= gasCount; }
};

// Builds the system of a propellant with the given element amounts.  With
// ions, charged species and the electron are included and charge is balanced
// as an element "E" of amount zero.  Fails, naming them, when an element has
// no species in the data.
std::optional<ChemicalSystem> BuildChemicalSystem(const std::vector<Species>& data,
                                                  const std::vector<std::string>& elements,
                                                  const std::vector<double>& elementMoles,
                                                  bool ions, std::string& message);

// The system's list of the nonzero atoms of each gas, or, for a system put
// together by hand without one, a list made into `own`.
const GasTerms& TermsOf(const ChemicalSystem& s, GasTerms& own);
