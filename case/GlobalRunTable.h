#pragma once

#include "RunTable.h"

// The process-wide run table.  It is never reset while the process runs: the
// run count and runs 2 to 10 carry over from one case to the next.
extern RunTable g_runTable;

// The forms and the deck writer know the table's parts by these names.
inline int& g_runCount = g_runTable.runCount;
inline auto& g_ingredientId = g_runTable.ingredientId;
inline auto& g_chamberPressure = g_runTable.chamberPressure;
inline auto& g_exhaustPressure = g_runTable.exhaustPressure;
inline auto& g_mass = g_runTable.mass;

