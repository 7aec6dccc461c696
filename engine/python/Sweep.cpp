#include "Sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace tharselpy {

namespace {

// Cases a thread takes at a time: few enough that the threads end together,
// enough that they rarely meet at the counter.
constexpr std::size_t kBlock = 8;

double PressureOf(const std::vector<double>& pressures, std::size_t index)
{
    return pressures.size() == 1 ? pressures.front() : pressures[index];
}

tharsel::RocketCase CaseAt(const SweepCases& cases, std::size_t index)
{
    tharsel::RocketCase rocket = cases.shared;
    rocket.propellant.components.clear();
    const std::size_t width = cases.ingredients.size();
    for (std::size_t k = 0; k < width; ++k)
        rocket.propellant.components.push_back({cases.ingredients[k], cases.masses[index * width + k]});
    rocket.chamberPressure = PressureOf(cases.chamberPressures, index);
    rocket.exitPressure = PressureOf(cases.exitPressures, index);
    // The sweep's figures need no transport properties.
    rocket.options.transport = false;
    return rocket;
}

void ComputeCase(const tharsel::Data& data, const SweepCases& cases, std::size_t index, SweepResult& result)
{
    const tharsel::Result<tharsel::RocketResult> rocket = tharsel::Rocket(data, CaseAt(cases, index));
    if (!rocket) {
        result.status[index] = rocket.failure().status;
        result.message[index] = rocket.failure().message;
        return;
    }
    const std::vector<SweepFigure>& figures = SweepFigures();
    for (std::size_t f = 0; f < figures.size(); ++f)
        result.columns[f][index] = figures[f].of(*rocket);
    result.status[index] = rocket->status;
    result.message[index] = rocket->message;
    result.computed[index] = 1;
}

// Expansion figures are NaN for a case computed without its expansions.
double Expanded(const tharsel::RocketResult& result, double value)
{
    return result.expanded ? value : std::numeric_limits<double>::quiet_NaN();
}

// Frozen figures are NaN, too, where the frozen expansion failed and the
// shifting one stands.
double Frozen(const tharsel::RocketResult& result, double value)
{
    return FrozenComputed(result) ? value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

bool FrozenComputed(const tharsel::RocketResult& result)
{
    return result.expanded && result.status != "frozen-failed";
}

const std::vector<SweepFigure>& SweepFigures()
{
    using R = tharsel::RocketResult;
    static const std::vector<SweepFigure> figures{
        {"chamber_temperature", "K", [](const R& r) { return r.chamber.temperature; }},
        {"chamber_molecular_weight", "kg/mol", [](const R& r) { return r.chamber.molecularWeight; }},
        {"chamber_gamma", "", [](const R& r) { return r.chamber.gammaEquilibrium; }},
        {"density", "kg/m3", [](const R& r) { return r.density; }},
        {"cstar", "m/s", [](const R& r) { return Expanded(r, r.shifting.cstar); }},
        {"cf", "", [](const R& r) { return Expanded(r, r.shifting.cf); }},
        {"isp", "N s/kg", [](const R& r) { return Expanded(r, r.shifting.isp); }},
        {"isp_vacuum", "N s/kg", [](const R& r) { return Expanded(r, r.shifting.ispVacuum); }},
        {"area_ratio", "", [](const R& r) { return Expanded(r, r.shifting.areaRatio); }},
        {"exit_temperature", "K", [](const R& r) { return Expanded(r, r.shifting.exit.state.temperature); }},
        {"frozen_cstar", "m/s", [](const R& r) { return Frozen(r, r.frozen.cstar); }},
        {"frozen_cf", "", [](const R& r) { return Frozen(r, r.frozen.cf); }},
        {"frozen_isp", "N s/kg", [](const R& r) { return Frozen(r, r.frozen.isp); }},
        {"frozen_isp_vacuum", "N s/kg", [](const R& r) { return Frozen(r, r.frozen.ispVacuum); }},
        {"frozen_area_ratio", "", [](const R& r) { return Frozen(r, r.frozen.areaRatio); }},
        {"frozen_exit_temperature", "K", [](const R& r) { return Frozen(r, r.frozen.exit.state.temperature); }},
    };
    return figures;
}

SweepResult RunSweep(const tharsel::Data& data, const SweepCases& cases, unsigned threads,
                     const std::atomic<bool>& cancel)
{
    SweepResult result;
    const std::size_t count = cases.count;
    result.columns.assign(SweepFigures().size(),
                          std::vector<double>(count, std::numeric_limits<double>::quiet_NaN()));
    result.status.assign(count, "cancelled");
    result.message.assign(count, "");
    result.computed.assign(count, 0);
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(blocks, 1)));

    // Each thread writes only the cases of the blocks it takes.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t block = next++; block < blocks && !cancel; block = next++) {
            const std::size_t end = std::min(count, (block + 1) * kBlock);
            for (std::size_t index = block * kBlock; index < end && !cancel; ++index)
                ComputeCase(data, cases, index, result);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return result;
}

}  // namespace tharselpy
