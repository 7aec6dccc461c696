#pragma once

// The engine as a library: the data read once, then propellants, equilibria,
// rocket cases, closed vessels and whole decks computed in process.
//
//   const tharsel::Result<tharsel::Data> data = tharsel::Data::LoadInstalled();
//   tharsel::RocketCase rocket;
//   rocket.propellant.components = {{41, 68.0}, {42, 14.0}, {1, 18.0}};
//   rocket.chamberPressure = tharsel::PascalFromPsia(1000.0);
//   rocket.exitPressure = tharsel::kPascalPerAtm;
//   const tharsel::Result<tharsel::RocketResult> result = tharsel::Rocket(*data, rocket);
//   if (result) use(result->shifting.isp, result->chamber.temperature);
//   else tell(result.failure().message);

#include <tharsel/Data.h>
#include <tharsel/Deck.h>
#include <tharsel/Equilibrium.h>
#include <tharsel/Nozzle.h>
#include <tharsel/Optimise.h>
#include <tharsel/Propellant.h>
#include <tharsel/Result.h>
#include <tharsel/Rocket.h>
#include <tharsel/State.h>
#include <tharsel/Units.h>
#include <tharsel/Vessel.h>
