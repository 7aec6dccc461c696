#pragma once

#include <string>
#include <vector>

#include "DeckOptions.h"
#include "EngineData.h"
#include "OpenMotorFile.h"

// A deck as an openMotor motor: the deck's runs computed as the program
// computes them, with the inputs of its side file (FLAGS overriding), and
// written as an openMotor 0.5 motor file (OpenMotorFile.h): the propellant's
// density, one pressure range per run with its chamber temperature, molar
// mass and c*-matching ratio of specific heats, the user's burn-rate law,
// and, when the options give a nozzle, the nozzle: its throat, its exit from
// run 1's area ratio (the base case's), its half-angle and, as openMotor's
// nozzle efficiency, what openMotor has no model of (two-phase flow,
// kinetics, combustion; it models divergence, throat and skin losses itself).
struct OpenMotorExport {
    int status = 0;                      // kEngineAllRuns, kEngineSomeRunsFailed or kEngineNoCase
    std::string text;                    // the file; empty when nothing can be written
    std::vector<std::string> messages;   // runs left out, refusals and cautions, in words
};

OpenMotorExport MakeOpenMotorMotor(const EngineData& data, const std::string& deckPath, const BurnRateLaw& law,
                                   const DeckOptions& flags);

// The same, written to OUTPATH (a failure to write it is told in the
// messages, status kEngineNoCase).
OpenMotorExport ExportOpenMotor(const EngineData& data, const std::string& deckPath, const BurnRateLaw& law,
                                const DeckOptions& flags, const std::string& outPath);
