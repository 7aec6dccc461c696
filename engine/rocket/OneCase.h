#pragma once

// One propellant computed in process as the program computes the same deck
// of one run:
//
//   std::string message;
//   std::optional<EngineData> data = EngineData::Load("kalcoded.daf", "jannaf.daf", message);
//   CaseInput input;
//   input.components = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
//   const CaseResult result = ComputeOneCase(*data, input);
//   if (result.ok) use(result.isp, result.chamberTemperature, ...);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaseRun.h"
#include "EngineData.h"

// One component of a case: its line in the ingredient database (from 1) and
// its mass (any unit; only the proportions count).
struct CaseComponent {
    int ingredient = 0;
    double mass = 0.0;
};

// One propellant at one chamber and one exit pressure: a deck of one run.
struct CaseInput {
    std::vector<CaseComponent> components;  // 1 to 10
    double chamberPsia = 1000.0;
    double exitPsia = 14.696;
    double initialTemperature = 298.15;     // K
    double cp[3] = {0.3, 0.0, 0.0};         // the solid's Cp = a + bT + cT^2, cal/(g K)
    double densityExponent = 1.0;           // of the density-Isp product
    CaseOptions options;                    // ions, no exit calculations, design table
    bool transportProperties = true;        // the gases' viscosity, conductivity, ... (run.transport)
    DataSpread spread = DataSpread::Skip;   // the data's spread in run.uncertainty: one more rocket
};

// The outcome of a case.  The figures are 0 where the run did not compute
// them (chamber figures are set once the chamber converged; the shifting
// ones of a run whose frozen expansion failed, status "frozen-failed", are).
struct CaseResult {
    bool ok = false;
    std::string status;              // "ok" or a short reason, as in the results file
    std::string message;             // the reason in words
    double chamberTemperature = 0.0; // K
    double chamberMolecularWeight = 0.0;
    double cstar = 0.0;              // m/s, shifting equilibrium
    double cf = 0.0;
    double isp = 0.0;                // m/s, shifting, at the exit pressure
    double ispVacuum = 0.0;          // m/s, shifting
    double areaRatio = 0.0;          // Ae/At, shifting
    double density = 0.0;            // g/cm3 of the propellant
    double densityIsp = 0.0;         // Isp in s times density^exponent, as the results file
    double frozenIsp = 0.0;          // m/s
    double frozenIspVacuum = 0.0;    // m/s
    RunOutcome run;                  // everything else: compositions, throat, exit, frozen, table
};

// Computes one case as the program computes the same deck of one run.
CaseResult ComputeOneCase(const EngineData& data, const CaseInput& input);
