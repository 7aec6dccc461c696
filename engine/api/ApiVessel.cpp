#include <tharsel/Vessel.h>

#include <cmath>

#include "ApiSupport.h"
#include "ClosedVessel.h"
#include "GasTransport.h"

namespace tharsel {

Result<VesselResult> ClosedVessel(const Data& data, const Propellant& propellant, const VesselConditions& conditions)
{
    const double density = conditions.loadingDensity;
    if (!(density > 0.0 && density <= 2000.0))
        return MakeFailure(FailureKind::BadConditions, "bad-loading-density",
                           "the loading density must be above 0 and at most 2000 kg/m3");
    const Result<PropellantInput> input = EngineInput(data, propellant);
    if (!input)
        return input.failure();
    const Result<Products> products = ProductsOf(data, *input, propellant, conditions.ions);
    if (!products)
        return products.failure();
    const ChemicalSystem& system = products->system;
    // The engine's loading density is in g/cm3: 1 g/cm3 is 1000 kg/m3.
    const ::VesselResult v = ComputeClosedVessel(system, products->propellant.enthalpy, density / 1000.0);
    if (!v.converged)
        return MakeFailure(FailureKind::NoConvergence, "no-convergence", v.failure);
    VesselResult r;
    r.loadingDensity = density;
    r.volume = v.volume;
    r.state = StateOf(system, v.state.properties, v.state.composition);
    const EngineData& engine = DataAccess::Engine(data);
    if (conditions.transport && engine.Transport() != nullptr)
        r.state.transport = TransportFigures(TransportOf(*engine.Transport(), system, v.state.composition));
    r.gasMoles = v.gasMoles * 1000.0;
    r.force = v.force * 1000.0;
    r.idealPressure = v.idealPressure * kPascalPerBar;
    r.covolume = v.covolume.covolume / 1000.0;          // cm3/g is 1e-3 m3/kg
    r.secondVirial = v.covolume.secondVirial * 1e-6;    // cm3/mol to m3/mol
    r.covolumeCoverage = v.covolume.covered;
    if (v.nobleAbelPressure > 0.0)
        r.nobleAbelPressure = v.nobleAbelPressure * kPascalPerBar;
    r.heatOfExplosionWaterLiquid = v.heatWaterLiquid * 1000.0;
    r.heatOfExplosionWaterGas = v.heatWaterGas * 1000.0;
    r.covolumeSource = kCovolumeSource;
    return r;
}

}  // namespace tharsel
