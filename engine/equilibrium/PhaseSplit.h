#pragma once

#include <cstddef>
#include <vector>

#include "Equilibrium.h"

// One condensed species present in a composition.
struct CondensedShare {
    std::size_t species = 0;     // index in the system
    double massFraction = 0.0;   // of the whole mixture
};

// A composition split into its gas and its condensed phases.
struct PhaseSplit {
    double condensedMassFraction = 0.0;    // of the whole mixture
    std::vector<CondensedShare> condensed; // each condensed species present, in the system's order
    double gasMolecularWeight = 0.0;       // g/mol: the gases' mass over their moles
    double gasCp = 0.0;                    // J/(g K) per gram of gas, frozen
    // The gas alone, its composition frozen: Cp/Cv = cp / (cp - R/M) of the
    // gases, the condensed phases left out (they neither expand nor take up
    // heat in it).  The mixture's own exponent, with the condensed phases
    // and the equilibrium shifts, is MixtureProperties' gamma.
    double gasGamma = 0.0;
};

PhaseSplit PhaseSplitOf(const ChemicalSystem& system, const Composition& composition);
