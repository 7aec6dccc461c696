#include "ResultsCsv.h"

#include <cmath>
#include <optional>
#include <vector>

#include "PrintfText.h"

namespace {

const char* const kColumns[] = {
    "run", "status", "chamber_pressure_psia", "exhaust_pressure_psia", "chamber_temperature_K",
    "chamber_molecular_weight", "chamber_gamma", "chamber_cp_kJ_kgK", "throat_temperature_K",
    "throat_pressure_psia", "exit_temperature_K", "exit_molecular_weight", "exit_mach", "area_ratio",
    "cstar_m_s", "cf", "isp_m_s", "isp_vacuum_m_s", "density_isp", "frozen_exit_temperature_K",
    "frozen_area_ratio", "frozen_cstar_m_s", "frozen_isp_m_s", "frozen_isp_vacuum_m_s",
    // The delivered-performance estimate, empty without nozzle inputs.
    "delivered_isp_N_s_kg", "isp_efficiency",
    // The closed vessel, empty without a loading density (the heat of
    // explosion with the water liquid, as a calorimetric bomb gives it).
    "vessel_loading_density_g_cm3", "vessel_temperature_K", "vessel_pressure_MPa", "vessel_ideal_pressure_MPa",
    "vessel_force_J_g", "vessel_covolume_cm3_g", "vessel_gas_mol_kg", "vessel_heat_of_explosion_J_g",
};

// Always with a decimal point, in the C locale's notation.
std::string Number(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return "";
    return PrintfText("%#.7g", *value);
}

// The closed vessel's figures; the loading density alone where the vessel
// failed, and the real-gas pressure empty where the covolume fills it.
void AddVessel(const RunOutcome& run, std::vector<std::optional<double>>& values)
{
    const std::optional<VesselResult>& v = run.vessel;
    const bool done = v && v->converged;
    auto when = [done](double value) { return done ? std::optional<double>(value) : std::nullopt; };
    values.push_back(v ? std::optional<double>(v->loadingDensity) : std::nullopt);
    values.push_back(when(done ? v->state.properties.temperature : 0.0));
    values.push_back(done && v->nobleAbelPressure > 0.0 ? std::optional<double>(v->nobleAbelPressure / 10.0)
                                                         : std::nullopt);
    values.push_back(when(done ? v->idealPressure / 10.0 : 0.0));
    values.push_back(when(done ? v->force : 0.0));
    values.push_back(when(done ? v->covolume.covolume : 0.0));
    values.push_back(when(done ? v->gasMoles * 1000.0 : 0.0));
    values.push_back(when(done ? v->heatWaterLiquid : 0.0));
}

std::string Line(const CaseOutcome& outcome, const RunOutcome& run)
{
    const RocketResult& r = run.rocket;
    const bool chamber = r.chamber.converged;
    // Each expansion's figures where it was computed: a run whose frozen
    // expansion failed still has its shifting ones.
    const bool exits = r.shifting.computed;
    const bool frozen = r.frozen.computed;
    auto when = [](bool computed, double value) { return computed ? std::optional<double>(value) : std::nullopt; };
    const MixtureProperties& c = r.chamber.properties;
    const Performance& s = r.shifting;
    const Performance& f = r.frozen;
    double densityIsp = 0.0;
    if (exits)
        densityIsp = s.isp / kStandardGravity * std::pow(run.propellant->density, outcome.deck.densityExponent);
    std::vector<std::optional<double>> values{
        run.chamberPsia, run.exitPsia,
        when(chamber, c.temperature), when(chamber, c.molecularWeight), when(chamber, c.gammaEquilibrium),
        when(chamber, c.cpEquilibrium),
        when(exits, s.throat.properties.temperature), when(exits, s.throat.properties.pressure / kBarPerPsi),
        when(exits, s.exit.properties.temperature), when(exits, s.exit.properties.molecularWeight),
        when(exits, s.exit.mach), when(exits, s.exit.areaRatio), when(exits, s.cstar), when(exits, s.cf),
        when(exits, s.isp), when(exits, s.ispVacuum), when(exits, densityIsp),
        when(frozen, f.exit.properties.temperature), when(frozen, f.exit.areaRatio), when(frozen, f.cstar),
        when(frozen, f.isp), when(frozen, f.ispVacuum),
        run.delivered ? run.delivered->deliveredIsp : std::nullopt,
        run.delivered ? run.delivered->efficiency : std::nullopt,
    };
    AddVessel(run, values);
    std::string line = std::to_string(run.run) + "," + run.status;
    for (const std::optional<double>& value : values) {
        line += ',';
        line += Number(value);
    }
    return line;
}

}  // namespace

std::string ResultsCsvHeader()
{
    std::string header;
    for (const char* column : kColumns) {
        if (!header.empty())
            header += ",";
        header += column;
    }
    return header;
}

std::string FormatResultsCsv(const CaseOutcome* outcome)
{
    std::string text = ResultsCsvHeader() + "\n";
    if (outcome == nullptr)
        return text;
    for (const RunOutcome& run : outcome->runs) {
        text += Line(*outcome, run);
        text += '\n';
    }
    return text;
}
