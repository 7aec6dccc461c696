#include "OpenMotorExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "DataFiles.h"
#include "Delivered.h"
#include "Engine.h"
#include "FileText.h"
#include "TextFields.h"

namespace {

constexpr double kPascalPerBar = 1e5;
// Runs whose mass fractions differ by more than this are other propellants.
constexpr double kSameComposition = 1e-9;

// Whether every run has run 1's composition (masses in proportion).
int RunOfOtherComposition(const CaseOutcome& outcome)
{
    const RunOutcome& first = outcome.runs.front();
    for (const RunOutcome& run : outcome.runs) {
        if (!first.propellant || !run.propellant)
            continue;
        for (std::size_t k = 0; k < run.propellant->components.size(); ++k) {
            if (std::fabs(run.propellant->components[k].fraction - first.propellant->components[k].fraction) >
                kSameComposition)
                return run.run;
        }
    }
    return 0;
}

std::string PropellantName(const CaseOutcome& outcome)
{
    const std::string title(TrimBlanks(outcome.title));
    return title.empty() ? outcome.caseName : title;
}

// The nozzle of the options, its exit from RUN's area ratio and its
// efficiency from RUN's estimate of the losses openMotor has no model of.
OpenMotorNozzle NozzleOf(const DeckOptions& extras, const RunOutcome& run, std::vector<std::string>& messages)
{
    OpenMotorNozzle nozzle;
    nozzle.throatDiameterM = *extras.throatDiameterMm / 1000.0;
    nozzle.exitDiameterM = nozzle.throatDiameterM * std::sqrt(run.rocket.shifting.exit.areaRatio);
    nozzle.divergenceHalfAngleDeg = *extras.nozzleHalfAngleDeg;
    const DeliveredEstimate& e = *run.delivered;
    nozzle.efficiency = 1.0 - e.twoPhase.value_or(0.0) - e.kinetics - e.combustion;
    if (!e.twoPhase)
        messages.push_back("the nozzle efficiency leaves the two-phase loss out: no particle diameter was given "
                           "and none is correlated for these condensed products (particle_diameter_um)");
    return nozzle;
}

OpenMotorExport Refused(int status, const std::string& message)
{
    OpenMotorExport result;
    result.status = status;
    result.messages.push_back(message);
    return result;
}

}  // namespace

OpenMotorExport MakeOpenMotorMotor(const EngineData& data, const std::string& deckPath, const BurnRateLaw& law,
                                   const DeckOptions& flags)
{
    const FileText deckText = FileText::Read(deckPath, kLargestInputFile);
    if (!deckText.ok())
        return Refused(kEngineNoCase, Unreadable(deckText, "input deck", deckPath));
    const DeckReading deck = ReadInputDeck(deckText.Text(), DeckRules::Strict);
    if (!deck.ok())
        return Refused(kEngineNoCase, deckPath + " " + deck.Account());
    std::string failure;
    const std::optional<DeckOptions> extras = ReadDeckExtras(deckPath, deckPath, flags, failure);
    if (!extras)
        return Refused(kEngineNoCase, failure);
    CaseOutcome outcome = ComputeDeck(data, deck.deck);
    AddDeliveredPerformance(outcome, *extras);
    if (!outcome.wrongIngredients.empty()) {
        OpenMotorExport result = Refused(kEngineSomeRunsFailed, "no run computed:");
        result.messages.insert(result.messages.end(), outcome.wrongIngredients.begin(), outcome.wrongIngredients.end());
        return result;
    }
    if (const int other = RunOfOtherComposition(outcome))
        return Refused(kEngineNoCase, "run " + std::to_string(other) + " of " + deckPath +
                                          " is another composition than run 1; an openMotor propellant is one "
                                          "composition, so its runs may differ in pressures only");
    if (outcome.options.deleteExitCalculations)
        return Refused(kEngineNoCase, "the deck's exit calculations are off (option 1): openMotor needs c*, "
                                      "which the nozzle's throat gives");

    OpenMotorExport result;
    OpenMotorMotor motor;
    motor.propellantName = PropellantName(outcome);
    motor.burnRate = law;
    std::vector<const RunOutcome*> computed;
    for (const RunOutcome& run : outcome.runs) {
        // Only the shifting expansion is used: a run whose frozen one failed is kept.
        if (!run.rocket.shifting.computed) {
            result.messages.push_back("run " + std::to_string(run.run) + " failed and is left out: " + run.message);
            continue;
        }
        computed.push_back(&run);
    }
    if (computed.empty())
        return Refused(kEngineSomeRunsFailed, result.messages.empty() ? "no run computed" : result.messages.front());
    motor.densityKgM3 = computed.front()->propellant->density * 1000.0;
    if (extras->nozzleHalfAngleDeg)
        motor.nozzle = NozzleOf(*extras, *computed.front(), result.messages);
    std::stable_sort(computed.begin(), computed.end(),
                     [](const RunOutcome* a, const RunOutcome* b) { return a->chamberPsia < b->chamberPsia; });
    for (const RunOutcome* run : computed) {
        // Runs at one chamber pressure (differing in exhaust pressure) have
        // one chamber and one c*: the first stands for them.
        if (!motor.runs.empty() && run->chamberPsia * kBarPerPsi * kPascalPerBar <= motor.runs.back().chamberPressurePa)
            continue;
        const MixtureProperties& chamber = run->rocket.shifting.chamber.properties;
        motor.runs.push_back({run->chamberPsia * kBarPerPsi * kPascalPerBar, chamber.temperature,
                              chamber.molecularWeight, run->rocket.shifting.cstar});
    }
    const OpenMotorWriting writing = FormatOpenMotorFile(motor);
    if (!writing.problem.empty()) {
        result.messages.push_back(writing.problem);
        result.status = kEngineNoCase;
        return result;
    }
    result.text = writing.text;
    result.status = computed.size() < outcome.runs.size() ? kEngineSomeRunsFailed : kEngineAllRuns;
    return result;
}

OpenMotorExport ExportOpenMotor(const EngineData& data, const std::string& deckPath, const BurnRateLaw& law,
                                const DeckOptions& flags, const std::string& outPath)
{
    OpenMotorExport result = MakeOpenMotorMotor(data, deckPath, law, flags);
    if (result.text.empty())
        return result;
    // Whole or not at all: a failed write never leaves half a motor where a
    // whole one was.
    std::string failure;
    if (!WriteFileText(outPath, result.text, &failure)) {
        result.messages.push_back("cannot write the motor file " + outPath + ": " + failure);
        result.status = kEngineNoCase;
        result.text.clear();
    }
    return result;
}
