#pragma once

#include <string>

#include "CaseRun.h"

// "<case>-vessel.csv", beside the report when the runs were burnt in a
// closed vessel: one row per run and loading density of its sweep
// (RunOutcome::vesselSweep), for the pressure against the loading density.
// Numbers in the C locale; an empty field where the vessel did not converge.
std::string FormatVesselCsv(const CaseOutcome& outcome);

// Whether the case has a sweep to write.
bool HasVesselSweep(const CaseOutcome& outcome);

// "dir/demo.out" gives "dir/demo-vessel.csv".
std::string VesselCsvPath(const std::string& reportPath);
