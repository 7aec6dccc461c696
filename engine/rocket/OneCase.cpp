#include "OneCase.h"

#include <cmath>

namespace {

// The deck of one run that the program would be given for the case.
DeckValues DeckOf(const CaseInput& input)
{
    DeckValues deck;
    deck.reportLine = "case    .out";
    deck.componentCount = static_cast<int>(input.components.size());
    deck.densityExponent = input.densityExponent;
    deck.initialTemperature = input.initialTemperature;
    for (int k = 0; k < 3; ++k)
        deck.cp[k] = input.cp[k];
    deck.options[0] = input.options.deleteExitCalculations ? 1 : 0;
    deck.options[1] = input.options.ions ? 1 : 0;
    deck.options[2] = input.options.boostAndNozzle ? 1 : 0;
    deck.options[3] = input.options.pressureInAtm ? 1 : 0;
    deck.options[7] = input.options.listAllSpecies ? 1 : 0;
    deck.runs.runCount = 1;
    deck.runs.chamberPressure[0] = input.chamberPsia;
    deck.runs.exhaustPressure[0] = input.exitPsia;
    for (std::size_t k = 0; k < input.components.size() && k < kMaxComponents; ++k) {
        deck.runs.ingredientId[k] = input.components[k].ingredient;
        deck.runs.mass[k][0] = input.components[k].mass;
    }
    return deck;
}

void TakeFigures(const CaseInput& input, CaseResult& result)
{
    const RocketResult& rocket = result.run.rocket;
    if (result.run.propellant)
        result.density = result.run.propellant->density;
    if (rocket.chamber.converged) {
        result.chamberTemperature = rocket.chamber.properties.temperature;
        result.chamberMolecularWeight = rocket.chamber.properties.molecularWeight;
    }
    if (!rocket.shifting.computed)
        return;
    result.cstar = rocket.shifting.cstar;
    result.cf = rocket.shifting.cf;
    result.isp = rocket.shifting.isp;
    result.ispVacuum = rocket.shifting.ispVacuum;
    result.areaRatio = rocket.shifting.exit.areaRatio;
    result.densityIsp = result.isp / kStandardGravity * std::pow(result.density, input.densityExponent);
    if (rocket.frozen.computed) {
        result.frozenIsp = rocket.frozen.isp;
        result.frozenIspVacuum = rocket.frozen.ispVacuum;
    }
}

}  // namespace

CaseResult ComputeOneCase(const EngineData& data, const CaseInput& input)
{
    CaseResult result;
    if (input.components.empty() || input.components.size() > static_cast<std::size_t>(kMaxComponents)) {
        result.status = "bad-propellant";
        result.message = "a case has 1 to " + std::to_string(kMaxComponents) + " components";
        return result;
    }
    CaseOutcome outcome = ComputeDeck(data, DeckOf(input), input.transportProperties, input.spread);
    result.run = std::move(outcome.runs.front());
    result.ok = result.run.ok;
    result.status = result.run.status;
    result.message = result.run.message;
    // A wrong ingredient number is told once for the case, not in its run.
    for (const std::string& wrong : outcome.wrongIngredients)
        result.message += (result.message.empty() ? "" : "; ") + wrong;
    TakeFigures(input, result);
    return result;
}
