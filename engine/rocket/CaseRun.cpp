#include "CaseRun.h"

#include <algorithm>
#include <cmath>

#include "GasTransport.h"
#include "TextFields.h"

CaseOptions OptionsOf(const DeckValues& deck)
{
    CaseOptions options;
    options.deleteExitCalculations = deck.options[0] == 1;
    options.ions = deck.options[1] == 1;
    options.boostAndNozzle = deck.options[2] == 1;
    options.pressureInAtm = deck.options[3] == 1;
    options.listAllSpecies = deck.options[7] == 1;
    return options;
}

bool CaseOutcome::AllComputed() const
{
    for (const RunOutcome& run : runs) {
        if (!run.ok)
            return false;
    }
    return !runs.empty();
}

std::string CaseNameOf(const std::string& reportLine)
{
    std::string_view line = reportLine;
    const std::size_t dot = line.rfind(".out");
    if (dot != std::string_view::npos)
        line = line.substr(0, dot);
    return std::string(TrimBlanks(line));
}

namespace {

// "component 2 (Silica): " for the components that hold an element the
// message names.
std::string ComponentsWithout(const Propellant& propellant, const std::string& message)
{
    std::string text;
    for (std::size_t k = 0; k < propellant.components.size(); ++k) {
        const Ingredient& ingredient = *propellant.components[k].ingredient;
        for (const FormulaTerm& term : ingredient.formula) {
            if ((message + " ").find(" " + term.element + " ") != std::string::npos) {
                text += "component " + std::to_string(k + 1) + " (" + ingredient.name + "): ";
                break;
            }
        }
    }
    return text;
}

// The previous run's rocket, when it is of the same system: runs of a
// series differ a little, so its chamber, throat and exit are far better
// first estimates.
const RocketResult* SimilarRocket(const RunOutcome* previous, const ChemicalSystem& system)
{
    if (previous == nullptr || !previous->system || !previous->rocket.chamber.converged)
        return nullptr;
    const ChemicalSystem& other = *previous->system;
    if (other.elements != system.elements || other.species != system.species)
        return nullptr;
    return &previous->rocket;
}

// The products' system of a run.  Runs of a deck share their ingredients,
// so the previous run's system serves, with this run's element amounts,
// whenever the propellant holds the same elements (a component of mass 0
// can take one away).
std::optional<ChemicalSystem> SystemOf(const std::vector<Species>& species, const Propellant& propellant,
                                       bool ions, const RunOutcome* previous, std::string& message)
{
    if (previous != nullptr && previous->system && previous->propellant &&
        previous->propellant->elements == propellant.elements) {
        std::optional<ChemicalSystem> system = previous->system;
        std::copy(propellant.elementMoles.begin(), propellant.elementMoles.end(), system->elementMoles.begin());
        return system;
    }
    return BuildChemicalSystem(species, propellant.elements, propellant.elementMoles, ions, message);
}

std::vector<int> IngredientNumbers(const DeckValues& deck)
{
    std::vector<int> numbers;
    for (int k = 0; k < deck.componentCount && k < kMaxComponents; ++k)
        numbers.push_back(deck.runs.ingredientId[k]);
    return numbers;
}

// A run's pressures and masses as the deck gives them, before computing.
RunOutcome RunOfDeck(const DeckValues& deck, const CaseOptions& options, int index)
{
    RunOutcome outcome;
    outcome.run = index + 1;
    const RunTable& runs = deck.runs;
    const double toPsia = options.pressureInAtm ? kPsiPerAtm : 1.0;
    outcome.chamberPsia = runs.chamberPressure[index] * toPsia;
    outcome.exitPsia = runs.exhaustPressure[index] * toPsia;
    for (int k = 0; k < deck.componentCount && k < kMaxComponents; ++k)
        outcome.masses.push_back(runs.mass[k][index]);
    return outcome;
}

// Whether a, b and c change by the same step: c - b = b - a to about the
// last digits the deck's numbers carry.
bool EvenSteps(double a, double b, double c)
{
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    return std::fabs((c - b) - (b - a)) <= 1e-9 * scale;
}

// Whether run `next` goes on from `last` as `last` went on from `before`:
// pressures and masses each by an even step, as a series made by stepping
// them is.
bool StepsEvenly(const RunOutcome& before, const RunOutcome& last, const RunOutcome& next)
{
    if (before.masses.size() != next.masses.size() || last.masses.size() != next.masses.size() ||
        !EvenSteps(before.chamberPsia, last.chamberPsia, next.chamberPsia) ||
        !EvenSteps(before.exitPsia, last.exitPsia, next.exitPsia))
        return false;
    for (std::size_t k = 0; k < next.masses.size(); ++k) {
        if (!EvenSteps(before.masses[k], last.masses[k], next.masses[k]))
            return false;
    }
    return true;
}

// The transport properties of a computed run's chamber, throat and exit,
// at the compositions the report shows.
RunTransport TransportOfRun(const TransportData& data, const RunOutcome& run)
{
    const RocketResult& r = run.rocket;
    RunTransport transport;
    transport.exits = r.shifting.computed;
    const Composition& chamber = transport.exits ? r.shifting.chamber.composition : r.chamber.composition;
    transport.chamber = TransportOf(data, *run.system, chamber);
    if (transport.exits) {
        transport.throat = TransportOf(data, *run.system, r.shifting.throat.composition);
        transport.exit = TransportOf(data, *run.system, r.shifting.exit.composition);
    }
    return transport;
}

RunOutcome ComputeRun(const DeckValues& deck, const CaseOptions& options, int index,
                      const std::vector<Ingredient>& ingredients, const std::vector<Species>& species,
                      const RunOutcome* previous, const RunOutcome* beforePrevious, const TransportData* transport,
                      DataSpread spread)
{
    RunOutcome outcome = RunOfDeck(deck, options, index);
    PropellantInput input;
    input.ingredientNumbers = IngredientNumbers(deck);
    input.masses = outcome.masses;
    input.initialTemperature = deck.initialTemperature;
    for (int k = 0; k < 3; ++k)
        input.cp[k] = deck.cp[k];
    ComputeRunOf(outcome, input, outcome.chamberPsia * kBarPerPsi, outcome.exitPsia * kBarPerPsi, options,
                 ingredients, species, previous, beforePrevious, transport, spread, deck.densityExponent);
    return outcome;
}

}  // namespace

void ComputeRunOf(RunOutcome& outcome, const PropellantInput& input, double chamberPressure, double exitPressure,
                  const CaseOptions& options, const std::vector<Ingredient>& ingredients,
                  const std::vector<Species>& species, const RunOutcome* previous, const RunOutcome* beforePrevious,
                  const TransportData* transport, DataSpread spread, double densityExponent)
{
    if (!(outcome.chamberPsia > 0.0)) {
        outcome.status = "bad-chamber-pressure";
        outcome.message = "the chamber pressure must be above 0";
        return;
    }
    if (!(input.initialTemperature > 0.0)) {
        outcome.status = "bad-temperature";
        outcome.message = "the initial temperature must be above 0 K";
        return;
    }
    outcome.propellant = MakePropellant(input, ingredients, outcome.message);
    if (!outcome.propellant) {
        outcome.status = "bad-propellant";
        return;
    }
    outcome.system = SystemOf(species, *outcome.propellant, options.ions, previous, outcome.message);
    if (!outcome.system) {
        outcome.status = "no-species";
        outcome.message = ComponentsWithout(*outcome.propellant, outcome.message) + outcome.message;
        return;
    }
    RocketInput rocket;
    rocket.chamberPressure = chamberPressure;
    rocket.exitPressure = exitPressure;
    rocket.exitCalculations = !options.deleteExitCalculations;
    rocket.nozzleTable = options.boostAndNozzle;
    rocket.previous = SimilarRocket(previous, *outcome.system);
    rocket.chamberStart = rocket.previous != nullptr ? &rocket.previous->chamber.composition : nullptr;
    // Where the series steps evenly, each state starts from where it is heading.
    Composition onward;
    if (rocket.previous != nullptr && beforePrevious != nullptr &&
        SimilarRocket(beforePrevious, *outcome.system) != nullptr && StepsEvenly(*beforePrevious, *previous, outcome)) {
        rocket.beforePrevious = &beforePrevious->rocket;
        onward = Extrapolated(previous->rocket.chamber.composition, beforePrevious->rocket.chamber.composition);
        rocket.chamberStart = &onward;
    }
    outcome.rocket = ComputeRocket(*outcome.system, outcome.propellant->enthalpy, rocket);
    outcome.ok = outcome.rocket.ok;
    outcome.status = outcome.rocket.status;
    outcome.message = outcome.rocket.message;
    // A run whose frozen expansion failed keeps its shifting stations.
    if (transport != nullptr && (outcome.ok || outcome.rocket.shifting.computed))
        outcome.transport = TransportOfRun(*transport, outcome);
    if (spread == DataSpread::Propagate && outcome.ok)
        outcome.uncertainty = PropagateDataUncertainty(*outcome.system, *outcome.propellant, outcome.rocket, rocket,
                                                       densityExponent);
}

CaseOutcome ComputeCase(const DeckValues& deck, const std::vector<Ingredient>& ingredients,
                        const std::vector<Species>& species, const TransportData* transport, DataSpread spread)
{
    CaseOutcome outcome;
    outcome.caseName = CaseNameOf(deck.reportLine);
    outcome.title = std::string(TrimBlanks(deck.title));
    outcome.deck = deck;
    outcome.options = OptionsOf(deck);
    outcome.runs.reserve(kMaxRuns);
    outcome.wrongIngredients = WrongIngredientNumbers(IngredientNumbers(deck), ingredients);
    if (transport == nullptr)
        outcome.transportUnavailable = "no transport data";
    if (!outcome.wrongIngredients.empty()) {
        for (int r = 0; r < deck.runs.runCount && r < kMaxRuns; ++r) {
            outcome.runs.push_back(RunOfDeck(deck, outcome.options, r));
            outcome.runs.back().status = "bad-ingredient";
        }
        return outcome;
    }
    for (int r = 0; r < deck.runs.runCount && r < kMaxRuns; ++r) {
        const std::size_t done = outcome.runs.size();
        const RunOutcome* previous = done >= 1 ? &outcome.runs[done - 1] : nullptr;
        const RunOutcome* beforePrevious = done >= 2 ? &outcome.runs[done - 2] : nullptr;
        outcome.runs.push_back(
            ComputeRun(deck, outcome.options, r, ingredients, species, previous, beforePrevious, transport, spread));
    }
    return outcome;
}

CaseOutcome ComputeDeck(const EngineData& data, const DeckValues& deck, bool transportProperties, DataSpread spread)
{
    CaseOutcome outcome = ComputeCase(deck, data.Ingredients(), data.AllSpecies(),
                                      transportProperties ? data.Transport() : nullptr, spread);
    if (transportProperties && !data.Transport()) {
        outcome.transportUnavailable = data.TransportFile().unavailable;
        outcome.transportFileFaulty = data.TransportFile().faulty;
    }
    return outcome;
}
