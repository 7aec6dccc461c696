#pragma once

#include <string>

#include "Equilibrium.h"
#include "Transport.h"
#include "TransportData.h"

// The transport properties of a composition's gases (its condensed phases
// take no part), with the equilibrium reactions among them, as NASA's CEA
// computes them.
TransportProperties TransportOf(const TransportData& data, const ChemicalSystem& system,
                                const Composition& composition);
