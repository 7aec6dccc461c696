#pragma once

#include "CaseRun.h"
#include "DeckOptions.h"
#include "DeliveredPerformance.h"

// What the motor room's estimate takes of one computed run: the chamber
// pressure, the shifting expansion's area ratio and Isp, the frozen Isp at
// the same exit pressure, and the condensed products at the shifting throat
// (gram-moles per 100 g, and aluminium oxide's part of their mass).
IdealFlow IdealFlowOf(const RunOutcome& run);

// The nozzle of the options; they must hold one (HasNozzle).
NozzleDesign NozzleDesignOf(const DeckOptions& options);

// Keeps the options in the outcome and, when they give a nozzle, estimates
// the delivered performance of every run whose expansions were computed.
void AddDeliveredPerformance(CaseOutcome& outcome, const DeckOptions& options);
