#include "VesselPage.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kPascalPerPsi = 6894.75729;

// Room around the values, so that points do not sit on the frame.
void Fit(QValueAxis* axis, double low, double high)
{
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.05, 1.0);
    axis->setRange(std::max(0.0, low - margin), high + margin);
    axis->applyNiceNumbers();
}

}  // namespace

QString VesselTablePath(const QString& reportPath)
{
    QString stem = reportPath;
    if (stem.endsWith(QLatin1String(".out")))
        stem.chop(4);
    return stem + QStringLiteral("-vessel.csv");
}

QChart* MakeVesselChart(const ResultsTable& sweep, UnitSystem units)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(QStringLiteral("Closed vessel: pressure against loading density"));
    const bool si = units == UnitSystem::SI;
    const double perUnit = si ? 1.0 : 1e6 / kPascalPerPsi;  // MPa in the unit shown
    auto* xAxis = new QValueAxis(chart);
    xAxis->setTitleText(QStringLiteral("Loading density (g/cm\u00b3)"));
    xAxis->setLabelFormat(QStringLiteral("%g"));
    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(si ? QStringLiteral("Pressure (MPa)") : QStringLiteral("Pressure (psia)"));
    yAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    const int run = sweep.ColumnIndex(QStringLiteral("run"));
    const int density = sweep.ColumnIndex(QStringLiteral("loading_density_g_cm3"));
    const int real = sweep.ColumnIndex(QStringLiteral("pressure_MPa"));
    const int ideal = sweep.ColumnIndex(QStringLiteral("ideal_pressure_MPa"));
    if (run < 0 || density < 0 || real < 0 || ideal < 0)
        return chart;
    // The runs in their order, each with its points in increasing density.
    std::vector<QString> order;
    std::map<QString, std::vector<std::pair<double, std::pair<double, double>>>> points;
    for (int r = 0; r < sweep.rows.size(); ++r) {
        const QString name = sweep.rows[r].value(run);
        if (points.find(name) == points.end())
            order.push_back(name);
        const std::optional<double> x = sweep.Number(r, density);
        const std::optional<double> a = sweep.Number(r, real);
        const std::optional<double> b = sweep.Number(r, ideal);
        if (x)
            points[name].push_back({*x, {a.value_or(NAN), b.value_or(NAN)}});
    }
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
    bool any = false;
    for (const QString& name : order) {
        auto& list = points[name];
        std::stable_sort(list.begin(), list.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
        auto* noble = new QLineSeries(chart);
        noble->setName(QStringLiteral("Run %1, Noble-Abel").arg(name));
        noble->setPointsVisible(true);
        auto* gas = new QLineSeries(chart);
        gas->setName(QStringLiteral("Run %1, ideal gas").arg(name));
        chart->addSeries(noble);
        chart->addSeries(gas);
        QPen dashed(noble->color());
        dashed.setStyle(Qt::DashLine);
        dashed.setWidthF(1.5);
        gas->setPen(dashed);
        for (QLineSeries* series : {noble, gas}) {
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
        for (const auto& [x, pressures] : list) {
            for (const auto& [series, value] : {std::pair{noble, pressures.first}, std::pair{gas, pressures.second}}) {
                if (!std::isfinite(value))
                    continue;
                const double y = value * perUnit;
                series->append(x, y);
                xLow = any ? std::min(xLow, x) : x;
                xHigh = any ? std::max(xHigh, x) : x;
                yLow = any ? std::min(yLow, y) : y;
                yHigh = any ? std::max(yHigh, y) : y;
                any = true;
            }
        }
    }
    if (any) {
        Fit(xAxis, xLow, xHigh);
        Fit(yAxis, yLow, yHigh);
    }
    return chart;
}

VesselPage::VesselPage(QWidget* parent) : QWidget(parent)
{
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("vesselChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* note = new QLabel(QStringLiteral(
        "Each run burnt in a closed vessel; the report's section CLOSED VESSEL gives the figures "
        "at the chosen loading density and the covolume's source."));
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(note);
}

void VesselPage::SetTable(const ResultsTable& sweep, UnitSystem units)
{
    QChart* old = m_view->chart();
    m_view->setChart(MakeVesselChart(sweep, units));
    delete old;
}

QChart* VesselPage::Chart() const
{
    return m_view->chart();
}
