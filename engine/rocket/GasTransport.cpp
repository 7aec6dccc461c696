#include "GasTransport.h"

#include <algorithm>

TransportProperties TransportOf(const TransportData& data, const ChemicalSystem& system,
                                const Composition& composition)
{
    const std::size_t gases = system.gasCount;
    const std::size_t elements = system.ElementCount();
    const auto electron = std::find(system.elements.begin(), system.elements.end(), "E");
    GasAmounts amounts;
    amounts.moles = std::span<const double>(composition.moles.data(), gases);
    amounts.atoms = std::span<const double>(system.atoms->data(), gases * elements);
    amounts.elementCount = elements;
    amounts.electronElement = electron == system.elements.end() ? -1
                                                                 : static_cast<int>(electron - system.elements.begin());
    TransportMixture mixture;
    mixture.temperature = composition.temperature;
    mixture.elementCount = elements;
    const TemperatureTerms terms(composition.temperature);
    const std::vector<std::size_t> chosen = ChooseTransportGases(amounts);
    mixture.gases.reserve(chosen.size());
    mixture.atoms.reserve(chosen.size() * elements);
    for (std::size_t j : chosen) {
        const Species& species = *system.species[j];
        const SpeciesProperties p = PropertiesAt(species, terms);
        // The formula counts the electrons an ion lacks (negative) or carries.
        const double electrons = amounts.electronElement < 0 ? 0.0 : system.Atoms(j, static_cast<std::size_t>(amounts.electronElement));
        mixture.gases.push_back({species.name, species.molarMass, composition.moles[j], p.cp, p.h,
                                 -static_cast<int>(electrons)});
        for (std::size_t i = 0; i < elements; ++i)
            mixture.atoms.push_back(system.Atoms(j, i));
    }
    return ComputeTransport(data, mixture);
}
