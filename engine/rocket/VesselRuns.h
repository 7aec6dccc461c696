#pragma once

#include "CaseRun.h"
#include "DeckOptions.h"

// When the options give a loading density, burns the charge of every run
// whose products' system was built in a closed vessel at that density.  A
// run whose vessel did not converge has failed (in part, when its rocket was
// computed): status "vessel-failed", the reason in its message.
void AddClosedVessel(CaseOutcome& outcome, const DeckOptions& options);
