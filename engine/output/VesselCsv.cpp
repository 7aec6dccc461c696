#include "VesselCsv.h"

#include <cmath>

#include "PrintfText.h"

namespace {

constexpr const char* kHeader =
    "run,loading_density_g_cm3,temperature_K,pressure_MPa,ideal_pressure_MPa,force_J_g,covolume_cm3_g,"
    "gas_mol_kg,heat_of_explosion_J_g";

void Append(std::string& text, double value, bool shown)
{
    text += ',';
    if (shown && std::isfinite(value))
        PrintfAppend(text, "%.10g", value);
}

}  // namespace

bool HasVesselSweep(const CaseOutcome& outcome)
{
    for (const RunOutcome& run : outcome.runs) {
        if (!run.vesselSweep.empty())
            return true;
    }
    return false;
}

std::string FormatVesselCsv(const CaseOutcome& outcome)
{
    std::string text = std::string(kHeader) + "\n";
    for (const RunOutcome& run : outcome.runs) {
        for (const VesselResult& v : run.vesselSweep) {
            text += std::to_string(run.run);
            Append(text, v.loadingDensity, true);
            const bool ok = v.converged;
            Append(text, v.state.properties.temperature, ok);
            Append(text, v.nobleAbelPressure / 10.0, ok && v.nobleAbelPressure > 0.0);
            Append(text, v.idealPressure / 10.0, ok);
            Append(text, v.force, ok);
            Append(text, v.covolume.covolume, ok);
            Append(text, v.gasMoles * 1000.0, ok);
            Append(text, v.heatWaterLiquid, ok);
            text += "\n";
        }
    }
    return text;
}

std::string VesselCsvPath(const std::string& reportPath)
{
    // The report's name without ".out", as the other tables are named.
    const std::string suffix = ".out";
    const bool out = reportPath.size() >= suffix.size() &&
                     reportPath.compare(reportPath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (out ? reportPath.substr(0, reportPath.size() - suffix.size()) : reportPath) + "-vessel.csv";
}
