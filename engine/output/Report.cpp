#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Delivered.h"
#include "EngineOptions.h"
#include "PhaseSplit.h"
#include "PrintfText.h"
#include "SpeciesName.h"

namespace {

// The lines of one report block in one text, each ended by a newline: a
// report runs to thousands of lines, and a string for each cost about as
// much as formatting them.
class Lines {
public:
    void Add(std::string_view line)
    {
        m_text.append(line);
        m_text += '\n';
    }

    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        PrintfAppendV(m_text, format, args);
        va_end(args);
        m_text += '\n';
    }

    // For a line made in pieces: append to Open(), then Close() it.
    std::string& Open() { return m_text; }
    void Close() { m_text += '\n'; }

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Report blocks each start on a new page; a block longer than a page goes on
// over as many pages as it needs.
class Pages {
public:
    explicit Pages(std::string title, std::size_t expected) : m_title(std::move(title)) { m_text.reserve(expected); }

    void Block(const Lines& lines)
    {
        const std::string& text = lines.Text();
        const std::size_t body = kReportPageLines - 2;
        std::size_t at = 0;
        do {
            Heading();
            const std::size_t first = at;
            for (std::size_t k = 0; k < body && at < text.size(); ++k) {
                const std::size_t end = text.find('\n', at);
                at = end == std::string::npos ? text.size() : end + 1;
            }
            m_text.append(text, first, at - first);
        } while (at < text.size());
    }

    std::string Text() { return std::move(m_text); }

private:
    void Heading()
    {
        ++m_page;
        if (m_page > 1)
            m_text += "\n";
        PrintfAppend(m_text, "THARSEL   %-54s page %3d\n", m_title.c_str(), m_page);
        m_text.append(78, '=');
        m_text += '\n';
    }

    std::string m_title;
    std::string m_text;
    int m_page = 0;
};

std::string FormulaText(const Formula& formula)
{
    std::string text;
    for (const FormulaTerm& term : formula) {
        if (!text.empty())
            text += ' ';
        text += term.element;
        PrintfAppend(text, " %g", term.count);
    }
    return text;
}

double Lbf(double metresPerSecond) { return metresPerSecond / kStandardGravity; }
double Feet(double metres) { return metres / kMetrePerFoot; }
double Psia(double bar) { return bar / kBarPerPsi; }
double Atm(double bar) { return bar / kBarPerAtm; }

void IngredientLines(const RunOutcome& run, Lines& lines);

Lines CaseLines(const CaseOutcome& outcome)
{
    Lines lines;
    const CaseOptions& o = outcome.options;
    lines.Printf("Case %-8s  %s", outcome.caseName.c_str(), outcome.title.c_str());
    lines.Printf("Components %d, runs %d, initial temperature %.2f K, density exponent %.4f",
                 outcome.deck.componentCount, outcome.deck.runs.runCount,
                 outcome.deck.initialTemperature, outcome.deck.densityExponent);
    lines.Printf("Solid specific heat Cp = %g + %g T + %g T^2 cal/(g K)", outcome.deck.cp[0],
                 outcome.deck.cp[1], outcome.deck.cp[2]);
    lines.Printf("Options: exit calculations %s; ions %s; nozzle design data %s;",
                 o.deleteExitCalculations ? "off" : "on", o.ions ? "on" : "off",
                 o.boostAndNozzle ? "on" : "off");
    lines.Printf("         deck pressures in %s; species listed: %s",
                 o.pressureInAtm ? "atm" : "psia", o.listAllSpecies ? "all considered" : "above 5e-6");
    lines.Add("");
    if (!outcome.runs.empty() && outcome.runs[0].propellant)
        IngredientLines(outcome.runs[0], lines);
    return lines;
}

void IngredientLines(const RunOutcome& run, Lines& lines)
{
    const Propellant& p = *run.propellant;
    lines.Add("INGREDIENTS");
    lines.Add(" Comp   No.  Name                                   Weight   Fraction  DHF kJ/mol  g/cm3");
    for (std::size_t k = 0; k < p.components.size(); ++k) {
        const PropellantComponent& c = p.components[k];
        lines.Printf(" %4zu %5d  %-36.36s %9.4f %10.6f %11.3f %6.3f%s", k + 1, c.number,
                     c.ingredient->name.c_str(), c.mass, c.fraction, c.ingredient->heatOfFormation,
                     c.ingredient->density, c.ingredient->IsEstimate() ? " (estimate)" : "");
        lines.Printf("             %-.64s", FormulaText(c.ingredient->formula).c_str());
    }
    lines.Printf(" Total weight %.4f", p.totalMass);
    lines.Printf(" Propellant density %.4f g/cm3 (%.5f lb/in3)", p.density, p.density * 0.0361273);
    lines.Printf(" Propellant enthalpy %.2f kJ/kg (%.3f cal/g)", p.enthalpy, p.enthalpy / 4.184);
    lines.Add(" Elemental composition, gram-atoms per 100 g:");
    std::string row;
    for (std::size_t i = 0; i < p.elements.size(); ++i) {
        PrintfAppend(row, "  %-2s %10.6f", p.elements[i].c_str(), p.elementMoles[i] * 100.0);
        if (i % 5 == 4 || i + 1 == p.elements.size()) {
            lines.Add(row);
            row.clear();
        }
    }
    lines.Add("");
}

struct Column {
    const char* label;
    const FlowPoint* point;
};

void StateTable(const char* heading, const std::vector<Column>& columns, bool frozen, Lines& lines)
{
    PrintfAppend(lines.Open(), "%-30s", heading);
    for (const Column& c : columns)
        PrintfAppend(lines.Open(), "%12s", c.label);
    lines.Close();
    auto row = [&](const char* label, auto value, const char* format) {
        PrintfAppend(lines.Open(), "  %-28s", label);
        for (const Column& c : columns) {
            const double v = value(*c.point);
            if (std::isnan(v))
                PrintfAppend(lines.Open(), "%12s", "-");
            else
                PrintfAppend(lines.Open(), format, v);
        }
        lines.Close();
    };
    row("Pressure, psia", [](const FlowPoint& f) { return Psia(f.properties.pressure); }, "%12.3f");
    row("Pressure, atm", [](const FlowPoint& f) { return Atm(f.properties.pressure); }, "%12.4f");
    row("Temperature, K", [](const FlowPoint& f) { return f.properties.temperature; }, "%12.2f");
    row("Molecular weight, g/mol", [](const FlowPoint& f) { return f.properties.molecularWeight; }, "%12.3f");
    row("Gamma (isentropic exponent)", [frozen](const FlowPoint& f) {
        return frozen ? f.properties.gammaFrozen : f.properties.gammaEquilibrium; }, "%12.4f");
    row("Cp, kJ/(kg K)", [frozen](const FlowPoint& f) {
        return frozen ? f.properties.cpFrozen : f.properties.cpEquilibrium; }, "%12.4f");
    row("Enthalpy, kJ/kg", [](const FlowPoint& f) { return f.properties.enthalpy; }, "%12.2f");
    row("Entropy, kJ/(kg K)", [](const FlowPoint& f) { return f.properties.entropy; }, "%12.4f");
    row("Density, kg/m3", [](const FlowPoint& f) { return f.properties.density; }, "%12.5g");
    row("Sound speed, m/s", [frozen](const FlowPoint& f) {
        return frozen ? f.properties.frozenSoundSpeed : f.properties.soundSpeed; }, "%12.1f");
    row("Sound speed, ft/s", [frozen](const FlowPoint& f) {
        return Feet(frozen ? f.properties.frozenSoundSpeed : f.properties.soundSpeed); }, "%12.1f");
    row("Velocity, m/s", [](const FlowPoint& f) { return f.velocity; }, "%12.1f");
    row("Mach number", [](const FlowPoint& f) { return f.mach; }, "%12.3f");
    if (columns.size() > 1)
        row("Area ratio A/At", [](const FlowPoint& f) {
            return f.areaRatio > 0.0 ? f.areaRatio : std::nan(""); }, "%12.4f");
}

void CompositionTable(const RunOutcome& run, const std::vector<Column>& columns, bool all, Lines& lines)
{
    const ChemicalSystem& s = *run.system;
    std::vector<std::vector<double>> fractions;
    for (const Column& c : columns)
        fractions.push_back(MoleFractions(c.point->composition));
    PrintfAppend(lines.Open(), "%-30s", "Mole fractions");
    for (const Column& c : columns)
        PrintfAppend(lines.Open(), "%12s", c.label);
    lines.Close();
    for (std::size_t j = 0; j < s.SpeciesCount(); ++j) {
        bool shown = all;
        for (const std::vector<double>& x : fractions)
            shown = shown || x[j] > 5e-6;
        if (!shown)
            continue;
        PrintfAppend(lines.Open(), "  %-28.28s", ChemistsSpeciesName(s.species[j]->name).c_str());
        for (const std::vector<double>& x : fractions)
            PrintfAppend(lines.Open(), "%12.5e", x[j]);
        lines.Close();
    }
}

// A condensed phase kept outside its fitted range (where no phase of its
// substance covers the temperature: a carbide above its top, a solid below
// its bottom at a cold exit) is said so under the composition, once per
// phase, at the station furthest outside.  Liquids whose fit runs to the end
// of the data are extrapolated above it as a matter of course: not noted.
void OutsideRangeLines(const RunOutcome& run, const std::vector<Column>& columns, Lines& lines)
{
    const ChemicalSystem& s = *run.system;
    const EngineOptions defaults;
    for (std::size_t j = s.gasCount; j < s.SpeciesCount(); ++j) {
        const Species& species = *s.species[j];
        double furthest = defaults.rangeTolerance;
        const Column* at = nullptr;
        for (const Column& c : columns) {
            const Composition& x = c.point->composition;
            const double t = x.temperature;
            const double outside = species.HighestTemperature() >= defaults.topOfData
                                       ? species.LowestTemperature() - t
                                       : std::max(species.LowestTemperature() - t, t - species.HighestTemperature());
            if (x.moles[j] > 0.0 && outside > furthest) {
                furthest = outside;
                at = &c;
            }
        }
        if (at == nullptr)
            continue;
        const double t = at->point->composition.temperature;
        lines.Printf("Note: %s at %.1f K (%s) lies %s its fitted range", ChemistsSpeciesName(species.name).c_str(), t,
                     at->label, t > species.HighestTemperature() ? "above" : "below");
        lines.Printf("      (%.1f to %.1f K): no phase of it covers that temperature, so its",
                     species.LowestTemperature(), species.HighestTemperature());
        lines.Add("      fit is extrapolated there.");
        lines.Add("");
    }
}

void PerformanceLines(const char* heading, const Performance& p, double densityFactor, Lines& lines)
{
    lines.Add(heading);
    lines.Printf("  Characteristic velocity c*    %10.1f m/s   %10.1f ft/s", p.cstar, Feet(p.cstar));
    lines.Printf("  Thrust coefficient CF         %10.4f", p.cf);
    lines.Printf("  Area ratio Ae/At              %10.4f", p.exit.areaRatio);
    lines.Printf("  Specific impulse              %10.1f N s/kg %10.2f lbf s/lbm", p.isp, Lbf(p.isp));
    lines.Printf("  Vacuum specific impulse       %10.1f N s/kg %10.2f lbf s/lbm", p.ispVacuum,
                 Lbf(p.ispVacuum));
    lines.Printf("  Density specific impulse      %10.2f lbf s/lbm (g/cm3)^n", Lbf(p.isp) * densityFactor);
    lines.Printf("  Exit velocity                 %10.1f m/s   %10.1f ft/s", p.exit.velocity,
                 Feet(p.exit.velocity));
    if (!p.note.empty())
        lines.Add("  Note: " + p.note);
}

// The data's spread beside each figure, with the two ingredients that
// contribute most: "Isp, shifting  2586.2 ± 2.1 N s/kg from the data; most
// from HTPB 1.9, AP 0.8".
void UncertaintyLines(const RunOutcome& run, Lines& lines)
{
    const DataUncertainty& u = run.uncertainty;
    if (!u.tried)
        return;
    const std::vector<PropellantComponent>& components = run.propellant->components;
    lines.Add("UNCERTAINTY FROM THE INGREDIENT DATA (one standard uncertainty, first order)");
    if (!u.Computed()) {
        lines.Add("  Not computed: " + u.failure);
        lines.Add("");
        return;
    }
    if (!u.anyStated) {
        lines.Add("  None of the ingredients states the uncertainty of its heat of formation.");
        lines.Add("");
        return;
    }
    struct Row {
        SpreadFigure figure;
        const char* label;
        const char* unit;
        int decimals;
    };
    static const Row kRows[] = {
        {SpreadFigure::ChamberTemperature, "Chamber temperature", "K", 2},
        {SpreadFigure::ShiftingCstar, "c*, shifting", "m/s", 1},
        {SpreadFigure::ShiftingIsp, "Isp, shifting", "N s/kg", 1},
        {SpreadFigure::ShiftingIvac, "Vacuum Isp, shifting", "N s/kg", 1},
        {SpreadFigure::ShiftingDensityIsp, "Density Isp, shifting", "lbf s/lbm (g/cm3)^n", 2},
        {SpreadFigure::FrozenCstar, "c*, frozen", "m/s", 1},
        {SpreadFigure::FrozenIsp, "Isp, frozen", "N s/kg", 1},
        {SpreadFigure::FrozenIvac, "Vacuum Isp, frozen", "N s/kg", 1},
        {SpreadFigure::FrozenDensityIsp, "Density Isp, frozen", "lbf s/lbm (g/cm3)^n", 2},
    };
    for (const Row& row : kRows) {
        const FigureSpread& f = u.Of(row.figure);
        if (!f.computed)
            continue;
        std::string& text = lines.Open();
        PrintfAppend(text, "  %-22s %9.*f \u00b1 %6.*f %-19s from the data", row.label, row.decimals, f.value,
                     row.decimals, f.spread, row.unit);
        const std::vector<std::size_t> largest = LargestContributors(f, 2);
        for (std::size_t i = 0; i < largest.size(); ++i) {
            const std::string name(ShortName(components[largest[i]].ingredient->name));
            PrintfAppend(text, "%s %s %.*f", i == 0 ? "; most from" : ",", name.c_str(), row.decimals,
                         f.contributions[largest[i]]);
        }
        lines.Close();
    }
    for (std::size_t k : u.unstated)
        lines.Printf("  Not counted: component %zu (%s) states no uncertainty", k + 1,
                     components[k].ingredient->name.c_str());
    lines.Add("");
}

const char* ParticleOrigin(ParticleSize size)
{
    switch (size) {
    case ParticleSize::Given:
        return "given";
    case ParticleSize::Correlated:
        return "none given: Hermsen's, from the throat diameter";
    default:
        return "";
    }
}

// TEXT in lines of at most 78 columns, broken at blanks, the lines after
// the first starting with INDENT.
void WrappedLines(Lines& lines, const std::string& text, const std::string& indent)
{
    constexpr std::size_t kWidth = 78;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at + 1);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + word.size() > kWidth) {
            lines.Add(line);
            line = indent + word.substr(word.front() == ' ' ? 1 : 0);
        } else {
            line += word;
        }
        at = end;
    }
    if (!line.empty())
        lines.Add(line);
}

void LossLine(Lines& lines, const char* label, double fraction, double ideal)
{
    lines.Printf("  %-40s %9.1f %9.3f", label, fraction * ideal, fraction * 100.0);
}

// The delivered-performance estimate of one run: the nozzle, the particles,
// each loss in N s/kg and percent of the ideal Isp, and the models' sources.
void DeliveredLines(const DeckOptions& extras, const DeliveredEstimate& e, const RunOutcome& run, Lines& lines)
{
    const IdealFlow flow = IdealFlowOf(run);
    lines.Add("DELIVERED PERFORMANCE (estimate)");
    lines.Printf("  Nozzle: conical half-angle %.2f deg, throat diameter %.3f mm, Ae/At %.4f",
                 *extras.nozzleHalfAngleDeg, *extras.throatDiameterMm, flow.areaRatio);
    if (e.particleSize == ParticleSize::NotNeeded) {
        lines.Add("  Condensed phase at throat: none");
    } else {
        lines.Printf("  Condensed phase at throat %.4f mol/100 g, aluminium oxide %.1f %% by mass",
                     flow.condensedMolesPer100g, flow.aluminaMassShare * 100.0);
        if (e.particleSize == ParticleSize::Unknown)
            lines.Add("  Particle diameter: none given, and no published correlation for these products");
        else
            lines.Printf("  Particle diameter %.3f um (%s)", e.particleDiameterUm, ParticleOrigin(e.particleSize));
    }
    const double ideal = e.idealIsp;
    lines.Printf("  %-40s %9s %9s", "", "N s/kg", "percent");
    lines.Printf("  %-40s %9.1f %9.3f", "Ideal specific impulse (shifting)", ideal, 100.0);
    LossLine(lines, "Divergence loss", e.divergence, ideal);
    if (e.twoPhase)
        LossLine(lines, "Two-phase flow loss", *e.twoPhase, ideal);
    else
        lines.Printf("  %-40s %s", "Two-phase flow loss", "not estimated (give particle_diameter_um)");
    LossLine(lines, "Boundary-layer loss", e.boundaryLayer, ideal);
    LossLine(lines, "Kinetics loss", e.kinetics, ideal);
    char combustion[64];
    std::snprintf(combustion, sizeof combustion, "Combustion loss (efficiency %.4f)", 1.0 - e.combustion);
    LossLine(lines, combustion, e.combustion, ideal);
    if (e.deliveredIsp) {
        lines.Printf("  %-40s %9.1f %9.3f", "Delivered specific impulse", *e.deliveredIsp, *e.efficiency * 100.0);
        lines.Printf("  %-40s %9.2f lbf s/lbm", "", Lbf(*e.deliveredIsp));
    } else {
        lines.Printf("  %-40s %s", "Delivered specific impulse", "not estimated (a loss is missing)");
    }
    for (const std::string& caution : e.cautions)
        WrappedLines(lines, "  Caution: " + caution, "    ");
    lines.Add("  Models: divergence (1 + cos a)/2 of a cone (Malina 1940; Sutton & Biblarz,");
    lines.Add("    Rocket Propulsion Elements, eq. 3-34); two-phase flow, boundary layer (steady,");
    lines.Add("    C1 = 0.00365) and kinetics: the Solid Performance Program's correlations");
    lines.Add("    (Coats et al., AFRPL-TR-75-36, 1975); aluminium oxide particle size: Hermsen,");
    lines.Add("    J. Spacecraft and Rockets 18(6), 1981.  Losses add as fractions of the ideal Isp.");
}

void DesignLines(const RunOutcome& run, Lines& lines)
{
    const RocketResult& r = run.rocket;
    lines.Add("NOZZLE DESIGN DATA (shifting equilibrium; Isp N s/kg and lbf s/lbm)");
    lines.Add("    Ae/At      Pc/P   P, psia    P, atm     T, K   Mach     Isp  Isp lbf    Ivac  Ivac lbf      CF");
    const double pc = r.chamber.properties.pressure;
    for (const NozzleRow& row : r.table) {
        const MixtureProperties& p = row.point.properties;
        lines.Printf(" %8.3f %9.3f %9.3f %9.4f %8.2f %6.3f %7.1f %8.2f %7.1f %9.2f %7.4f",
                     row.point.areaRatio, pc / p.pressure, Psia(p.pressure), Atm(p.pressure),
                     p.temperature, row.point.mach, row.isp, Lbf(row.isp), row.ispVacuum,
                     Lbf(row.ispVacuum), row.cf);
    }
    lines.Add("");
    const Performance& s = r.shifting;
    const double seaLevel = s.ispVacuum - kBarPerAtm * 1e5 / s.exit.massFlux;
    lines.Printf("IDEAL BOOST VELOCITIES (vacuum Isp %.1f, sea-level Isp %.1f N s/kg at Ae/At %.3f)",
                 s.ispVacuum, seaLevel, s.exit.areaRatio);
    lines.Add("  Propellant mass   Vacuum       Vacuum       Sea level    Sea level");
    lines.Add("  fraction          m/s          ft/s         m/s          ft/s");
    for (int k = 1; k <= 9; ++k) {
        const double zeta = k / 10.0;
        const double factor = std::log(1.0 / (1.0 - zeta));
        lines.Printf("  %8.1f %14.1f %12.1f %12.1f %12.1f", zeta, s.ispVacuum * factor,
                     Feet(s.ispVacuum * factor), seaLevel * factor, Feet(seaLevel * factor));
    }
}

// A row of figures, one a column, under a label of 28 characters; "-"
// where a figure has no value.
template <typename Value>
void FigureRow(Lines& lines, const char* label, std::size_t columns, Value value, const char* format)
{
    PrintfAppend(lines.Open(), "  %-28s", label);
    for (std::size_t c = 0; c < columns; ++c) {
        const double v = value(c);
        if (std::isfinite(v))
            PrintfAppend(lines.Open(), format, v);
        else
            PrintfAppend(lines.Open(), "%12s", "-");
    }
    lines.Close();
}

void ColumnHeading(Lines& lines, const char* heading, const std::vector<Column>& columns)
{
    PrintfAppend(lines.Open(), "%-30s", heading);
    for (const Column& c : columns)
        PrintfAppend(lines.Open(), "%12s", c.label);
    lines.Close();
}

// The gases' viscosity, conductivity, Cp and Prandtl number at the columns'
// stations, or why they were not computed.
void TransportLines(const CaseOutcome& outcome, const RunOutcome& run, const std::vector<Column>& columns,
                    Lines& lines)
{
    if (!run.transport) {
        lines.Add("TRANSPORT PROPERTIES not computed: " +
                  (outcome.transportUnavailable.empty() ? std::string("no transport data") : outcome.transportUnavailable));
        return;
    }
    const RunTransport& t = *run.transport;
    const TransportProperties* at[3] = {&t.chamber, &t.throat, &t.exit};
    const std::size_t n = std::min<std::size_t>(columns.size(), t.exits ? 3 : 1);
    ColumnHeading(lines, "TRANSPORT PROPERTIES", columns);
    FigureRow(lines, "Viscosity, Pa s", n, [&](std::size_t c) { return at[c]->viscosity; }, "%12.4e");
    lines.Add("  With equilibrium reactions");
    FigureRow(lines, "  Cp, kJ/(kg K)", n, [&](std::size_t c) { return at[c]->cp / 1000.0; }, "%12.4f");
    FigureRow(lines, "  Conductivity, W/(m K)", n, [&](std::size_t c) { return at[c]->conductivity; }, "%12.5f");
    FigureRow(lines, "  Prandtl number", n, [&](std::size_t c) { return at[c]->prandtl; }, "%12.4f");
    lines.Add("  With the composition frozen");
    FigureRow(lines, "  Cp, kJ/(kg K)", n, [&](std::size_t c) { return at[c]->frozenCp / 1000.0; }, "%12.4f");
    FigureRow(lines, "  Conductivity, W/(m K)", n, [&](std::size_t c) { return at[c]->frozenConductivity; }, "%12.5f");
    FigureRow(lines, "  Prandtl number", n, [&](std::size_t c) { return at[c]->frozenPrandtl; }, "%12.4f");
    lines.Add("  (the gases alone, condensed phases left out, as NASA's CEA computes them:");
    lines.Add("   NASA's fits of viscosity and conductivity, the mixing rules of RP-1311)");
}

// The condensed phases' share of the mass, each condensed species', and the
// gas alone beside the whole mixture.
void CondensedLines(const RunOutcome& run, const std::vector<Column>& columns, Lines& lines)
{
    const ChemicalSystem& s = *run.system;
    std::vector<PhaseSplit> splits;
    for (const Column& c : columns)
        splits.push_back(PhaseSplitOf(s, c.point->composition));
    const std::size_t n = columns.size();
    ColumnHeading(lines, "CONDENSED PHASES AND GAS", columns);
    FigureRow(lines, "Condensed, mass fraction", n, [&](std::size_t c) { return splits[c].condensedMassFraction; },
              "%12.5f");
    // Each condensed species present at some station, in the system's order.
    std::vector<std::size_t> present;
    for (const PhaseSplit& split : splits) {
        for (const CondensedShare& share : split.condensed)
            present.push_back(share.species);
    }
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    for (std::size_t species : present) {
        PrintfAppend(lines.Open(), "    %-26.26s", ChemistsSpeciesName(s.species[species]->name).c_str());
        for (const PhaseSplit& split : splits) {
            double share = 0.0;
            for (const CondensedShare& c : split.condensed)
                share = c.species == species ? c.massFraction : share;
            PrintfAppend(lines.Open(), "%12.5f", share);
        }
        lines.Close();
    }
    FigureRow(lines, "Molecular weight, mixture", n, [&](std::size_t c) {
        return columns[c].point->properties.molecularWeight; }, "%12.3f");
    FigureRow(lines, "Molecular weight, gas alone", n, [&](std::size_t c) { return splits[c].gasMolecularWeight; },
              "%12.3f");
    FigureRow(lines, "Gamma, mixture", n, [&](std::size_t c) {
        return columns[c].point->properties.gammaEquilibrium; }, "%12.4f");
    FigureRow(lines, "Gamma, gas alone", n, [&](std::size_t c) { return splits[c].gasGamma; }, "%12.4f");
    lines.Add("  (mass fractions of the whole mixture; mixture: as in the table above,");
    lines.Add("   molecular weight 1/n, gamma with equilibrium; gas alone: its mass over its");
    lines.Add("   moles, and Cp/Cv = Cp/(Cp - R/M) of the gases, their composition frozen)");
}

// The sections that follow a computed run's figures.
void GasAndCondensedLines(const CaseOutcome& outcome, const RunOutcome& run, const std::vector<Column>& columns,
                          Lines& lines)
{
    TransportLines(outcome, run, columns, lines);
    lines.Add("");
    CondensedLines(run, columns, lines);
}

Lines RocketLines(const CaseOutcome& outcome, const RunOutcome& run);

// The charge burnt in a closed vessel at the options' loading density: the
// isochoric flame, the pressures, force, covolume, heat of explosion and the
// products.
void VesselLines(const CaseOutcome& outcome, const RunOutcome& run, Lines& lines)
{
    const VesselResult& v = *run.vessel;
    lines.Printf("CLOSED VESSEL (constant volume; loading density %.4f g/cm3, %.4f cm3/g)", v.loadingDensity,
                 1.0 / v.loadingDensity);
    if (!v.converged) {
        lines.Add("  not computed: " + v.failure);
        return;
    }
    const MixtureProperties& p = v.state.properties;
    lines.Printf("  %-44s %12.2f", "Isochoric flame temperature, K", p.temperature);
    lines.Printf("  %-44s %12.3f", "Pressure, ideal gas (n R T / V), MPa", v.idealPressure / 10.0);
    if (v.nobleAbelPressure > 0.0)
        lines.Printf("  %-44s %12.3f", "Pressure, Noble-Abel (n R T / (V - eta)), MPa", v.nobleAbelPressure / 10.0);
    else
        lines.Printf("  %-44s %s", "Pressure, Noble-Abel (n R T / (V - eta)), MPa", "-  (the covolume fills the vessel)");
    lines.Printf("  %-44s %12.1f", "Force (impetus) f = n R T, J/g", v.force);
    lines.Printf("  %-44s %12.4f", "Covolume eta, cm3/g", v.covolume.covolume);
    lines.Printf("  %-44s %12.2f", "  second virial coefficient B, cm3/mol", v.covolume.secondVirial);
    lines.Printf("  %-44s %12.2f", "  gas moles with a potential, percent", v.covolume.covered * 100.0);
    lines.Printf("  %-44s %12.4f", "Gas, mol/kg", v.gasMoles * 1000.0);
    lines.Printf("  %-44s %12.3f", "Molecular weight, mixture (1/n)", p.molecularWeight);
    lines.Printf("  %-44s %12.4f", "Gamma, frozen (Cp/Cv)", p.gammaFrozen);
    lines.Printf("  %-44s %12.1f", "Heat of explosion, water liquid, J/g", v.heatWaterLiquid);
    lines.Printf("  %-44s %12.1f", "Heat of explosion, water gas, J/g", v.heatWaterGas);
    lines.Add("");
    const FlowPoint flame{p, v.state.composition};
    CompositionTable(run, {{"VESSEL", &flame}}, outcome.options.listAllSpecies, lines);
    lines.Add("  (equilibrium at the charge's internal energy in the vessel's volume, the");
    lines.Add("   gases ideal and filling it, the condensed phases taking no room, as NASA's");
    lines.Add("   CEA has them; heat of explosion: the products, the flame's composition,");
    lines.Add("   cooled at constant volume to 298.15 K)");
    WrappedLines(lines, std::string("  Covolume: ") + kCovolumeSource + ".", "    ");
    if (run.vesselSweep.empty())
        return;
    lines.Add("");
    lines.Add("  PRESSURE AGAINST LOADING DENSITY");
    lines.Add("    Density, g/cm3      T, K   P ideal, MPa  P Noble-Abel, MPa   Force, J/g");
    for (const VesselResult& point : run.vesselSweep) {
        std::string& text = lines.Open();
        PrintfAppend(text, "    %14.4f", point.loadingDensity);
        if (!point.converged) {
            text += "  not computed: " + point.failure;
        } else {
            PrintfAppend(text, " %9.2f %14.3f", point.state.properties.temperature, point.idealPressure / 10.0);
            if (point.nobleAbelPressure > 0.0)
                PrintfAppend(text, " %18.3f", point.nobleAbelPressure / 10.0);
            else
                PrintfAppend(text, " %18s", "-");
            PrintfAppend(text, " %12.1f", point.force);
        }
        lines.Close();
    }
}

Lines RunLines(const CaseOutcome& outcome, const RunOutcome& run)
{
    Lines lines = RocketLines(outcome, run);
    if (run.vessel) {
        lines.Add("");
        VesselLines(outcome, run, lines);
    }
    return lines;
}

Lines RocketLines(const CaseOutcome& outcome, const RunOutcome& run)
{
    Lines lines;
    lines.Printf("RUN %d   chamber pressure %.3f psia (%.4f atm), exhaust pressure %.3f psia (%.4f atm)",
                 run.run, run.chamberPsia, run.chamberPsia / kPsiPerAtm, run.exitPsia,
                 run.exitPsia / kPsiPerAtm);
    lines.Add("");
    if (run.propellant && outcome.runs.size() > 1)
        IngredientLines(run, lines);
    if (!run.rocket.chamber.converged || !run.system) {
        lines.Add("RUN FAILED: " + run.message);
        return lines;
    }
    const RocketResult& r = run.rocket;
    const FlowPoint chamber{r.chamber.properties, r.chamber.composition};
    const bool exits = r.shifting.computed;
    std::vector<Column> columns{{"CHAMBER", exits ? &r.shifting.chamber : &chamber}};
    if (exits) {
        columns.push_back({"THROAT", &r.shifting.throat});
        columns.push_back({"EXIT", &r.shifting.exit});
    }
    StateTable(exits ? "SHIFTING EQUILIBRIUM" : "CHAMBER (exit calculations off)", columns, false, lines);
    lines.Add("");
    const bool all = outcome.options.listAllSpecies;
    CompositionTable(run, columns, all, lines);
    lines.Add("");
    OutsideRangeLines(run, columns, lines);
    if (!exits && !run.ok) {
        lines.Add("RUN FAILED: " + run.message);
        return lines;
    }
    if (!exits) {
        if (HasNozzle(outcome.extras))
            lines.Add("DELIVERED PERFORMANCE (estimate): not computed, the exit calculations are off");
        GasAndCondensedLines(outcome, run, columns, lines);
        UncertaintyLines(run, lines);
        return lines;
    }
    const double densityFactor = std::pow(run.propellant->density, outcome.deck.densityExponent);
    PerformanceLines("PERFORMANCE, SHIFTING EQUILIBRIUM", r.shifting, densityFactor, lines);
    lines.Add("");
    if (r.frozen.computed) {
        const std::vector<Column> frozen{{"CHAMBER", &r.frozen.chamber}, {"THROAT", &r.frozen.throat},
                                         {"EXIT", &r.frozen.exit}};
        StateTable("FROZEN COMPOSITION", frozen, true, lines);
        lines.Add("  (composition frozen at the chamber's)");
        lines.Add("");
        PerformanceLines("PERFORMANCE, FROZEN COMPOSITION", r.frozen, densityFactor, lines);
    } else {
        // The shifting results above stand; the run has failed in part.
        lines.Add("FROZEN EXPANSION FAILED: " + r.frozen.failure);
        lines.Add("  (no frozen results; the shifting equilibrium results above stand)");
    }
    lines.Add("");
    if (run.delivered) {
        DeliveredLines(outcome.extras, *run.delivered, run, lines);
        lines.Add("");
    } else if (HasNozzle(outcome.extras) && !r.frozen.computed) {
        // The kinetics loss is taken from the frozen Isp.
        lines.Add("DELIVERED PERFORMANCE (estimate): not computed, the frozen expansion failed");
        lines.Add("");
    }
    if (outcome.options.boostAndNozzle) {
        DesignLines(run, lines);
        lines.Add("");
    }
    GasAndCondensedLines(outcome, run, columns, lines);
    UncertaintyLines(run, lines);
    return lines;
}

Lines SummaryLines(const CaseOutcome& outcome)
{
    Lines lines;
    lines.Add("SUMMARY OF RUNS (shifting equilibrium; pressures psia, temperatures K, c* m/s,");
    lines.Add("                 Isp lbf s/lbm, density Isp lbf s/lbm (g/cm3)^n)");
    std::string head = " Run      Pc      Pe";
    const int n = outcome.deck.componentCount;
    for (int k = 0; k < n; ++k)
        PrintfAppend(head, "   Mass %-2d", k + 1);
    head += "      Tc      Te     c*     Isp    Ivac   d-Isp";
    lines.Add(head);
    for (const RunOutcome& run : outcome.runs) {
        std::string& text = lines.Open();
        PrintfAppend(text, " %3d %7.1f %7.3f", run.run, run.chamberPsia, run.exitPsia);
        for (double mass : run.masses)
            PrintfAppend(text, " %9.4f", mass);
        const RocketResult& r = run.rocket;
        if (!run.ok && !r.shifting.computed) {
            text += "  failed: " + run.status;
        } else if (!r.shifting.computed) {
            PrintfAppend(text, " %7.1f", r.chamber.properties.temperature);
        } else {
            const double factor = std::pow(run.propellant->density, outcome.deck.densityExponent);
            PrintfAppend(text, " %7.1f %7.1f %6.1f %7.2f %7.2f %7.2f", r.chamber.properties.temperature,
                     r.shifting.exit.properties.temperature, r.shifting.cstar, Lbf(r.shifting.isp),
                     Lbf(r.shifting.ispVacuum), Lbf(r.shifting.isp) * factor);
            if (!run.ok)
                text += "  " + run.status;
        }
        lines.Close();
    }
    return lines;
}

Lines VesselSummaryLines(const CaseOutcome& outcome)
{
    Lines lines;
    lines.Printf("SUMMARY OF RUNS, CLOSED VESSEL (loading density %.4f g/cm3; T K, P MPa,",
                 *outcome.extras.vesselLoadingDensity);
    lines.Add("                 force J/g, covolume cm3/g, heat of explosion J/g water liquid)");
    lines.Add(" Run        Tv   P ideal  P Noble-Abel    Force  Covolume   Gas mol/kg      Q");
    for (const RunOutcome& run : outcome.runs) {
        std::string& text = lines.Open();
        PrintfAppend(text, " %3d", run.run);
        if (!run.vessel || !run.vessel->converged) {
            text += "  not computed";
        } else {
            const VesselResult& v = *run.vessel;
            PrintfAppend(text, " %9.1f %9.2f", v.state.properties.temperature, v.idealPressure / 10.0);
            if (v.nobleAbelPressure > 0.0)
                PrintfAppend(text, " %12.2f", v.nobleAbelPressure / 10.0);
            else
                PrintfAppend(text, " %12s", "-");
            PrintfAppend(text, " %8.1f %9.4f %12.3f %8.1f", v.force, v.covolume.covolume, v.gasMoles * 1000.0,
                         v.heatWaterLiquid);
        }
        lines.Close();
    }
    return lines;
}

}  // namespace

std::string FormatReport(const CaseOutcome& outcome)
{
    // A run takes about 7 kB of report, a run with its nozzle table 10.
    Pages pages(outcome.title, 4096 + 10240 * outcome.runs.size());
    pages.Block(CaseLines(outcome));
    if (!outcome.wrongIngredients.empty()) {
        Lines lines;
        lines.Add("NO RUN COMPUTED: the deck names ingredients the database does not hold:");
        for (const std::string& message : outcome.wrongIngredients)
            lines.Add("  " + message);
        pages.Block(lines);
        return pages.Text();
    }
    for (const RunOutcome& run : outcome.runs)
        pages.Block(RunLines(outcome, run));
    if (outcome.runs.size() > 1)
        pages.Block(SummaryLines(outcome));
    if (outcome.runs.size() > 1 && outcome.extras.vesselLoadingDensity)
        pages.Block(VesselSummaryLines(outcome));
    return pages.Text();
}

std::string FormatFailureReport(const std::string& title, const std::string& message)
{
    Pages pages(title, 512);
    Lines lines;
    lines.Add("The case could not be computed:");
    lines.Add("  " + message);
    pages.Block(lines);
    return pages.Text();
}
