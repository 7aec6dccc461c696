#pragma once

#include <string>

#include "Equilibrium.h"
#include "Transport.h"
#include "TransportData.h"

// The transport data file the engine looks for beside its thermochemical data.
inline constexpr const char* kTransportFileName = "transport.daf";

// The path of the transport data file in the folder of the thermochemical
// data file (a path as setup.kal gives it, with / or \ between folders).
std::string TransportPathBeside(const std::string& thermoDataPath);

// The transport properties of a composition's gases (its condensed phases
// take no part), with the equilibrium reactions among them, as NASA's CEA
// computes them.
TransportProperties TransportOf(const TransportData& data, const ChemicalSystem& system,
                                const Composition& composition);
