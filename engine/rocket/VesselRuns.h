#pragma once

#include "CaseRun.h"
#include "DeckOptions.h"

// When the options give a loading density, burns the charge of every run
// whose products' system was built in a closed vessel at that density.  A
// run whose vessel did not converge has failed (in part, when its rocket was
// computed): status "vessel-failed", the reason in its message.
// Each such run is also burnt at the loading densities of
// VesselSweepDensities (its vesselSweep).
void AddClosedVessel(CaseOutcome& outcome, const DeckOptions& options);

// The loading densities (g/cm3) of the pressure against the loading
// density: a gun's and a gas generator's range, 0.025 to 0.3, and the chosen
// one among them, in increasing order.
std::vector<double> VesselSweepDensities(double chosen);
