#include "CaseCsv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "FileText.h"
#include "PhaseSplit.h"

namespace {

using Value = std::optional<double>;

// What a column reads of one run; nullopt where the run has no such figure.
struct RunView {
    const CaseOutcome& outcome;
    const RunOutcome& run;
    bool Chamber() const { return run.rocket.chamber.converged; }
    // Each expansion where it was computed: a frozen expansion can fail
    // where the shifting one did not.
    bool Exits() const { return run.rocket.shifting.computed; }
    bool Frozen() const { return run.rocket.frozen.computed; }
    bool Computed(const Performance RocketResult::*which) const
    {
        return which == &RocketResult::frozen ? Frozen() : Exits();
    }
};

struct Column {
    std::string name;
    std::function<Value(const RunView&)> value;
};

double Psia(double bar) { return bar / kBarPerPsi; }
double Lbf(double metresPerSecond) { return metresPerSecond / kStandardGravity; }

// A comma and the number in its shortest round-trip form, never the
// locale's decimal comma; appended, as the tables hold thousands.
void AppendNumber(std::string& text, Value value)
{
    text += ',';
    if (!value || !std::isfinite(*value))
        return;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
    text.append(buffer, result.ptr);
}

// A text field, quoted when it holds a comma or a quote.
std::string Text(const std::string& text)
{
    bool plain = true;
    for (char c : text)
        plain = plain && c != ',' && c != '"' && c != '\n';
    if (plain)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// The state columns of one station: T, P, M, gamma.
void StateColumns(std::vector<Column>& columns, const std::string& prefix, bool frozen,
                  std::function<const MixtureProperties*(const RunView&)> point)
{
    auto of = [point](auto get) {
        return [point, get](const RunView& v) -> Value {
            const MixtureProperties* p = point(v);
            return p ? Value(get(*p)) : std::nullopt;
        };
    };
    columns.push_back({prefix + "temperature_K", of([](const MixtureProperties& m) { return m.temperature; })});
    // The chamber's pressure is the run's input, which has a column of its own.
    if (prefix != "chamber_")
        columns.push_back({prefix + "pressure_psia", of([](const MixtureProperties& m) { return Psia(m.pressure); })});
    columns.push_back({prefix + "molecular_weight_g_mol",
                       of([](const MixtureProperties& m) { return m.molecularWeight; })});
    columns.push_back({prefix + "gamma", of([frozen](const MixtureProperties& m) {
                           return frozen ? m.gammaFrozen : m.gammaEquilibrium; })});
}

// c*, CF, Ae/At, Isp, Ivac, density-Isp and exit Mach of one expansion.
void PerformanceColumns(std::vector<Column>& columns, const std::string& prefix,
                        const Performance RocketResult::*which)
{
    auto of = [which](auto get) {
        return [which, get](const RunView& v) -> Value {
            return v.Computed(which) ? Value(get(v, v.run.rocket.*which)) : std::nullopt;
        };
    };
    columns.push_back({prefix + "cstar_m_s", of([](const RunView&, const Performance& p) { return p.cstar; })});
    columns.push_back({prefix + "cf", of([](const RunView&, const Performance& p) { return p.cf; })});
    columns.push_back({prefix + "area_ratio", of([](const RunView&, const Performance& p) { return p.exit.areaRatio; })});
    columns.push_back({prefix + "isp_N_s_kg", of([](const RunView&, const Performance& p) { return p.isp; })});
    columns.push_back({prefix + "isp_lbf_s_lbm", of([](const RunView&, const Performance& p) { return Lbf(p.isp); })});
    columns.push_back({prefix + "ivac_N_s_kg", of([](const RunView&, const Performance& p) { return p.ispVacuum; })});
    columns.push_back({prefix + "ivac_lbf_s_lbm",
                       of([](const RunView&, const Performance& p) { return Lbf(p.ispVacuum); })});
    columns.push_back({prefix + "density_isp_lbf_s_lbm_g_cm3_n", of([](const RunView& v, const Performance& p) {
                           return Lbf(p.isp) * std::pow(v.run.propellant->density, v.outcome.deck.densityExponent);
                       })});
    columns.push_back({prefix + "exit_mach", of([](const RunView&, const Performance& p) { return p.exit.mach; })});
}

// The ingredient data's spread of the figures read first, one standard
// uncertainty; empty where it was not computed or no ingredient states one.
void UncertaintyColumns(std::vector<Column>& columns)
{
    const std::pair<const char*, SpreadFigure> figures[] = {
        {"chamber_temperature_K_uncertainty", SpreadFigure::ChamberTemperature},
        {"shifting_cstar_m_s_uncertainty", SpreadFigure::ShiftingCstar},
        {"shifting_isp_N_s_kg_uncertainty", SpreadFigure::ShiftingIsp},
        {"shifting_ivac_N_s_kg_uncertainty", SpreadFigure::ShiftingIvac},
        {"frozen_cstar_m_s_uncertainty", SpreadFigure::FrozenCstar},
        {"frozen_isp_N_s_kg_uncertainty", SpreadFigure::FrozenIsp},
        {"frozen_ivac_N_s_kg_uncertainty", SpreadFigure::FrozenIvac},
        {"shifting_density_isp_lbf_s_lbm_g_cm3_n_uncertainty", SpreadFigure::ShiftingDensityIsp},
        {"frozen_density_isp_lbf_s_lbm_g_cm3_n_uncertainty", SpreadFigure::FrozenDensityIsp},
    };
    for (const auto& entry : figures) {
        const SpreadFigure figure = entry.second;
        columns.push_back({entry.first, [figure](const RunView& v) -> Value {
                               const DataUncertainty& u = v.run.uncertainty;
                               if (!u.Computed() || !u.anyStated || !u.Of(figure).computed)
                                   return std::nullopt;
                               return u.Of(figure).spread;
                           }});
    }
}

// The gases' viscosity, conductivity and Prandtl number at one station.
void TransportColumns(std::vector<Column>& columns, const std::string& prefix,
                      std::function<const TransportProperties*(const RunView&)> station)
{
    auto of = [station](auto get) {
        return [station, get](const RunView& v) -> Value {
            const TransportProperties* t = station(v);
            return t ? Value(get(*t)) : std::nullopt;
        };
    };
    columns.push_back({prefix + "viscosity_Pa_s", of([](const TransportProperties& t) { return t.viscosity; })});
    columns.push_back({prefix + "conductivity_W_m_K", of([](const TransportProperties& t) { return t.conductivity; })});
    columns.push_back({prefix + "frozen_conductivity_W_m_K",
                       of([](const TransportProperties& t) { return t.frozenConductivity; })});
    columns.push_back({prefix + "prandtl", of([](const TransportProperties& t) { return t.prandtl; })});
    columns.push_back({prefix + "frozen_prandtl", of([](const TransportProperties& t) { return t.frozenPrandtl; })});
}

void CondensedColumn(std::vector<Column>& columns, const std::string& prefix,
                     std::function<const Composition*(const RunView&)> station)
{
    columns.push_back({prefix + "condensed_mass_fraction", [station](const RunView& v) -> Value {
                           const Composition* c = station(v);
                           return c ? Value(PhaseSplitOf(*v.run.system, *c).condensedMassFraction) : std::nullopt;
                       }});
}

// The closed vessel, empty without a loading density or where it did not
// converge (the loading density stays).
void VesselColumns(std::vector<Column>& columns)
{
    columns.push_back({"vessel_loading_density_g_cm3", [](const RunView& v) -> Value {
                           return v.run.vessel ? Value(v.run.vessel->loadingDensity) : std::nullopt;
                       }});
    const auto of = [](double (*get)(const VesselResult&)) {
        return [get](const RunView& v) -> Value {
            return v.run.vessel && v.run.vessel->converged ? Value(get(*v.run.vessel)) : std::nullopt;
        };
    };
    columns.push_back({"vessel_temperature_K", of([](const VesselResult& r) { return r.state.properties.temperature; })});
    columns.push_back({"vessel_pressure_MPa", [](const RunView& v) -> Value {
                           const std::optional<VesselResult>& r = v.run.vessel;
                           return r && r->converged && r->nobleAbelPressure > 0.0 ? Value(r->nobleAbelPressure / 10.0)
                                                                                    : std::nullopt;
                       }});
    columns.push_back({"vessel_ideal_pressure_MPa", of([](const VesselResult& r) { return r.idealPressure / 10.0; })});
    columns.push_back({"vessel_force_J_g", of([](const VesselResult& r) { return r.force; })});
    columns.push_back({"vessel_covolume_cm3_g", of([](const VesselResult& r) { return r.covolume.covolume; })});
    columns.push_back({"vessel_gas_mol_kg", of([](const VesselResult& r) { return r.gasMoles * 1000.0; })});
    columns.push_back({"vessel_heat_of_explosion_J_g", of([](const VesselResult& r) { return r.heatWaterLiquid; })});
    columns.push_back(
        {"vessel_heat_of_explosion_water_gas_J_g", of([](const VesselResult& r) { return r.heatWaterGas; })});
}

// Columns added later come after all the others, so that a reader of the
// earlier tables finds every column where it was.
void LaterColumns(std::vector<Column>& columns)
{
    TransportColumns(columns, "chamber_", [](const RunView& v) -> const TransportProperties* {
        return v.run.transport ? &v.run.transport->chamber : nullptr;
    });
    TransportColumns(columns, "shifting_throat_", [](const RunView& v) -> const TransportProperties* {
        return v.run.transport && v.run.transport->exits && v.Exits() ? &v.run.transport->throat : nullptr;
    });
    TransportColumns(columns, "shifting_exit_", [](const RunView& v) -> const TransportProperties* {
        return v.run.transport && v.run.transport->exits && v.Exits() ? &v.run.transport->exit : nullptr;
    });
    CondensedColumn(columns, "chamber_", [](const RunView& v) -> const Composition* {
        if (v.Exits())
            return &v.run.rocket.shifting.chamber.composition;
        return v.Chamber() && v.run.system ? &v.run.rocket.chamber.composition : nullptr;
    });
    CondensedColumn(columns, "shifting_throat_", [](const RunView& v) -> const Composition* {
        return v.Exits() ? &v.run.rocket.shifting.throat.composition : nullptr;
    });
    CondensedColumn(columns, "shifting_exit_", [](const RunView& v) -> const Composition* {
        return v.Exits() ? &v.run.rocket.shifting.exit.composition : nullptr;
    });
    // The delivered-performance estimate, empty without nozzle inputs or
    // where a loss could not be estimated.
    columns.push_back({"delivered_isp_N_s_kg", [](const RunView& v) -> Value {
                           return v.run.delivered ? v.run.delivered->deliveredIsp : std::nullopt;
                       }});
    columns.push_back({"isp_efficiency", [](const RunView& v) -> Value {
                           return v.run.delivered ? v.run.delivered->efficiency : std::nullopt;
                       }});
    VesselColumns(columns);
}

std::vector<Column> FigureColumns(int components)
{
    std::vector<Column> columns;
    columns.push_back({"chamber_pressure_psia", [](const RunView& v) -> Value { return v.run.chamberPsia; }});
    columns.push_back({"exhaust_pressure_psia", [](const RunView& v) -> Value { return v.run.exitPsia; }});
    for (int k = 0; k < components; ++k)
        columns.push_back({"mass_" + std::to_string(k + 1), [k](const RunView& v) -> Value {
                               const auto at = static_cast<std::size_t>(k);
                               return at < v.run.masses.size() ? Value(v.run.masses[at]) : std::nullopt;
                           }});
    // Without the expansions the chamber alone was computed.
    StateColumns(columns, "chamber_", false, [](const RunView& v) -> const MixtureProperties* {
        if (v.Exits())
            return &v.run.rocket.shifting.chamber.properties;
        return v.Chamber() ? &v.run.rocket.chamber.properties : nullptr;
    });
    StateColumns(columns, "shifting_throat_", false, [](const RunView& v) -> const MixtureProperties* {
        return v.Exits() ? &v.run.rocket.shifting.throat.properties : nullptr;
    });
    StateColumns(columns, "shifting_exit_", false, [](const RunView& v) -> const MixtureProperties* {
        return v.Exits() ? &v.run.rocket.shifting.exit.properties : nullptr;
    });
    PerformanceColumns(columns, "shifting_", &RocketResult::shifting);
    StateColumns(columns, "frozen_throat_", true, [](const RunView& v) -> const MixtureProperties* {
        return v.Frozen() ? &v.run.rocket.frozen.throat.properties : nullptr;
    });
    StateColumns(columns, "frozen_exit_", true, [](const RunView& v) -> const MixtureProperties* {
        return v.Frozen() ? &v.run.rocket.frozen.exit.properties : nullptr;
    });
    PerformanceColumns(columns, "frozen_", &RocketResult::frozen);
    LaterColumns(columns);
    UncertaintyColumns(columns);
    return columns;
}

std::string Stem(const std::string& reportPath)
{
    const std::string suffix = ".out";
    if (reportPath.size() >= suffix.size() && reportPath.compare(reportPath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return reportPath.substr(0, reportPath.size() - suffix.size());
    return reportPath;
}

const char* const kSpeciesHeader =
    "run,species,phase,chamber_mole_fraction,shifting_throat_mole_fraction,shifting_exit_mole_fraction";

}  // namespace

std::string FormatCaseCsv(const CaseOutcome& outcome)
{
    const std::vector<Column> columns = FigureColumns(outcome.deck.componentCount);
    std::string text = "run,status";
    for (const Column& column : columns)
        text += "," + column.name;
    text += "\n";
    for (const RunOutcome& run : outcome.runs) {
        const RunView view{outcome, run};
        text += std::to_string(run.run) + "," + Text(run.status);
        for (const Column& column : columns)
            AppendNumber(text, column.value(view));
        text += "\n";
    }
    return text;
}

std::string FormatSpeciesCsv(const CaseOutcome& outcome)
{
    std::string text = std::string(kSpeciesHeader) + "\n";
    for (const RunOutcome& run : outcome.runs) {
        if (!run.system || !run.rocket.chamber.converged)
            continue;
        const RocketResult& r = run.rocket;
        const bool exits = r.shifting.computed;
        std::vector<std::vector<double>> fractions{
            MoleFractions(exits ? r.shifting.chamber.composition : r.chamber.composition)};
        if (exits) {
            fractions.push_back(MoleFractions(r.shifting.throat.composition));
            fractions.push_back(MoleFractions(r.shifting.exit.composition));
        }
        const ChemicalSystem& s = *run.system;
        for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
            // The report's rule: a species shows when it reaches 5e-6
            // somewhere in the run, or always when all are asked for.
            bool shown = outcome.options.listAllSpecies;
            for (const std::vector<double>& x : fractions)
                shown = shown || (j < x.size() && x[j] > 5e-6);
            if (!shown)
                continue;
            text += std::to_string(run.run);
            text += ',';
            text += Text(s.species[j]->name);
            text += s.IsCondensed(j) ? ",condensed" : ",gas";
            for (std::size_t station = 0; station < 3; ++station)
                AppendNumber(text, station < fractions.size() ? Value(fractions[station][j]) : Value());
            text += "\n";
        }
    }
    return text;
}

std::string CaseCsvPath(const std::string& reportPath)
{
    return Stem(reportPath) + ".csv";
}

std::string SpeciesCsvPath(const std::string& reportPath)
{
    return Stem(reportPath) + "-species.csv";
}

std::string CaseCsvText(const CaseOutcome* outcome)
{
    return outcome ? FormatCaseCsv(*outcome) : "run,status\n";
}

std::string SpeciesCsvText(const CaseOutcome* outcome)
{
    return outcome ? FormatSpeciesCsv(*outcome) : std::string(kSpeciesHeader) + "\n";
}

std::vector<std::string> WriteCaseCsvFiles(const std::string& caseTable, const std::string& speciesTable,
                                           const std::string& reportPath)
{
    std::FILE* report = std::fopen(reportPath.c_str(), "rb");
    if (report == nullptr)
        return {};
    std::fclose(report);
    std::vector<std::string> problems;
    for (const auto& [path, text] :
         {std::pair{CaseCsvPath(reportPath), caseTable}, std::pair{SpeciesCsvPath(reportPath), speciesTable}}) {
        std::string failure;
        if (!WriteFileText(path, text, &failure))
            problems.push_back("cannot write the results table " + path + ": " + failure);
    }
    return problems;
}
