#include "PhaseSplit.h"

PhaseSplit PhaseSplitOf(const ChemicalSystem& system, const Composition& composition)
{
    PhaseSplit split;
    double total = 0.0, condensed = 0.0, gasMass = 0.0, gasMoles = 0.0, gasCpR = 0.0;
    const TemperatureTerms terms(composition.temperature);
    for (std::size_t j = 0; j < system.SpeciesCount(); ++j) {
        const double moles = composition.moles[j];
        if (!(moles > 0.0))
            continue;
        const double mass = moles * system.species[j]->molarMass;
        total += mass;
        if (system.IsCondensed(j)) {
            condensed += mass;
            split.condensed.push_back({j, mass});
        } else {
            gasMass += mass;
            gasMoles += moles;
            gasCpR += moles * PropertiesAt(*system.species[j], terms).cp;
        }
    }
    if (!(total > 0.0))
        return split;
    split.condensedMassFraction = condensed / total;
    for (CondensedShare& share : split.condensed)
        share.massFraction /= total;
    if (gasMass > 0.0 && gasMoles > 0.0) {
        split.gasMolecularWeight = gasMass / gasMoles;
        split.gasCp = kGasConstant * gasCpR / gasMass;
        split.gasGamma = split.gasCp / (split.gasCp - kGasConstant / split.gasMolecularWeight);
    }
    return split;
}
