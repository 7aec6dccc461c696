#include <tharsel/Deck.h>

#include "ApiSupport.h"
#include "DeckOptions.h"
#include "Engine.h"
#include "OpenMotorCommand.h"
#include "OpenMotorExport.h"

namespace tharsel {

namespace {

RunStatus StatusOf(int status)
{
    if (status == kEngineAllRuns)
        return RunStatus::AllRuns;
    return status == kEngineSomeRunsFailed ? RunStatus::SomeRunsFailed : RunStatus::NoCase;
}

MotorFile MotorOf(OpenMotorExport motor)
{
    MotorFile file;
    file.status = StatusOf(motor.status);
    file.text = std::move(motor.text);
    file.messages = std::move(motor.messages);
    return file;
}

}  // namespace

bool TakeNozzleFlag(const std::vector<std::string>& arguments, std::size_t& k, NozzleInputs& flags,
                    std::string& fault)
{
    DeckOptions options = OptionsOf(flags);
    if (!TakeDeckOptionFlag(arguments, k, options, fault))
        return false;
    flags.halfAngleDeg = options.nozzleHalfAngleDeg;
    flags.throatDiameterMm = options.throatDiameterMm;
    flags.particleDiameterUm = options.particleDiameterUm;
    flags.combustionEfficiency = options.combustionEfficiency;
    flags.vesselLoadingDensityGCm3 = options.vesselLoadingDensity;
    return true;
}

DeckOutputs RunDeck(const Data& data, std::string_view deck, const std::string& deckName,
                    const NozzleInputs& extras)
{
    DeckTexts texts = RunDeckText(DataAccess::Engine(data), deck, deckName, OptionsOf(extras));
    DeckOutputs outputs;
    outputs.status = StatusOf(texts.status);
    outputs.caseName = std::move(texts.caseName);
    outputs.report = std::move(texts.report);
    outputs.results = std::move(texts.results);
    outputs.caseTable = std::move(texts.caseTable);
    outputs.speciesTable = std::move(texts.speciesTable);
    outputs.vesselTable = std::move(texts.vesselTable);
    outputs.messages = std::move(texts.messages);
    return outputs;
}

RunStatus RunWorkingDirectory(const std::string& directory, std::FILE* errors, const NozzleInputs& flags,
                              const std::string& ownIngredients)
{
    return StatusOf(RunEngine(directory, errors, OptionsOf(flags), ownIngredients));
}

RunStatus RunDeckFiles(const std::vector<std::string>& decks, unsigned jobs, std::FILE* errors,
                       const NozzleInputs& flags, const std::string& ownIngredients)
{
    return StatusOf(RunDecks(decks, jobs, errors, OptionsOf(flags), ownIngredients));
}

int RunOpenMotorCommand(const std::vector<std::string>& arguments, std::FILE* errors)
{
    return ::RunOpenMotorCommand(arguments, errors);
}

MotorFile MakeOpenMotorMotor(const Data& data, const std::string& deckPath, const BurnRate& burnRate,
                             const NozzleInputs& flags)
{
    const std::string fault = NozzleValueFault(OptionsOf(flags));
    if (!fault.empty())
        return {RunStatus::NoCase, "", {"the nozzle inputs: " + fault}};
    return MotorOf(::MakeOpenMotorMotor(DataAccess::Engine(data), deckPath,
                                        BurnRateLaw{burnRate.coefficientMmPerS, burnRate.exponent},
                                        OptionsOf(flags)));
}

MotorFile ExportOpenMotor(const Data& data, const std::string& deckPath, const BurnRate& burnRate,
                          const NozzleInputs& flags, const std::string& outPath)
{
    const std::string fault = NozzleValueFault(OptionsOf(flags));
    if (!fault.empty())
        return {RunStatus::NoCase, "", {"the nozzle inputs: " + fault}};
    return MotorOf(::ExportOpenMotor(DataAccess::Engine(data), deckPath,
                                     BurnRateLaw{burnRate.coefficientMmPerS, burnRate.exponent}, OptionsOf(flags),
                                     outPath));
}

std::string BatchResultsPath(const std::string& deckPath)
{
    return ::BatchResultsPath(deckPath);
}

}  // namespace tharsel
