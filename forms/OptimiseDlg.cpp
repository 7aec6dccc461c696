#include "OptimiseDlg.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGroupBox>
#include <QLineSeries>
#include <QMetaObject>
#include <QProgressBar>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ControlIds.h"
#include "DataExchange.h"
#include "DialogUnits.h"
#include "NumberText.h"
#include "Resources.h"

using tharsel::CompositionFigures;
using tharsel::Objective;
using tharsel::OptimiseControl;
using tharsel::OptimiseProblem;
using tharsel::OptimiseProgress;
using tharsel::OptimiseResult;

namespace {

constexpr int kSweepPoints = 21;     // per ingredient
constexpr int kTradeOffPoints = 300;
constexpr int kProgressSteps = 1000;

// The objective list's entries, in its order.
constexpr Objective kObjectives[] = {Objective::Isp, Objective::DensityIsp, Objective::Cstar, Objective::Ivac};
const char* const kObjectiveEntries[] = {"Isp", "density-Isp", "c*", "vacuum Isp"};

const char* EntryOf(Objective objective)
{
    for (std::size_t k = 0; k < std::size(kObjectives); ++k) {
        if (kObjectives[k] == objective)
            return kObjectiveEntries[k];
    }
    return "";
}

std::string Fixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The search and the plots' points, on the worker thread.  Progress: the
// search to 60 %, the share sweeps to 85 %, the trade-off to 100 %.
std::shared_ptr<OptimiseOutcome> Search(const tharsel::Data& data, const OptimiseProblem& problem,
                                        const std::atomic<bool>& cancel,
                                        const std::function<void(double, int)>& progress)
{
    const auto start = std::chrono::steady_clock::now();
    auto outcome = std::make_shared<OptimiseOutcome>();
    outcome->problem = problem;
    int counted = 0;
    auto stage = [&](double from, double width) {
        OptimiseControl control;
        control.cancel = &cancel;
        control.progress = [&, from, width](const OptimiseProgress& p) {
            progress(from + width * p.fraction, counted + p.evaluations);
        };
        return control;
    };
    outcome->result = tharsel::Optimise(data, problem, stage(0.0, 0.6));
    counted = outcome->result.evaluations;
    const std::size_t n = problem.ingredients.size();
    if (outcome->result.status == OptimiseResult::Status::Found) {
        for (std::size_t i = 0; i < n && !cancel; ++i) {
            const double from = 0.6 + 0.25 * static_cast<double>(i) / static_cast<double>(n);
            outcome->sweeps.push_back(tharsel::ShareSweep(data, problem, outcome->result.best.weights, i, kSweepPoints,
                                                 stage(from, 0.25 / static_cast<double>(n))));
            counted += kSweepPoints;
        }
        if (!cancel)
            outcome->tradeOff = tharsel::TradeOffSample(data, problem, kTradeOffPoints, stage(0.85, 0.15));
    }
    outcome->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// The ingredient's name in the database; empty when it has none.
std::string IngredientName(const std::optional<tharsel::Data>& data, int number)
{
    const std::optional<tharsel::IngredientInfo> ingredient = data ? data->Ingredient(number) : std::nullopt;
    return ingredient ? ingredient->name : "";
}

// The ingredient as the plots' legends name it, short: its number and the
// abbreviation in its name's brackets ("Aluminium (Al)"), else the name's
// first word ("HTPB binder (R-45M cured with IPDI)").
QString IngredientLabel(const std::optional<tharsel::Data>& data, int number)
{
    const QString name = QString::fromStdString(IngredientName(data, number));
    QString shortName = name.section(' ', 0, 0).remove(',');
    const qsizetype open = name.indexOf('('), close = name.indexOf(')', open + 1);
    if (open >= 0 && close > open && close - open - 1 <= 8)
        shortName = name.mid(open + 1, close - open - 1);
    return shortName.isEmpty() ? QString::number(number) : QString::number(number) + QStringLiteral(" ") + shortName;
}

QValueAxis* Axis(QChart* chart, const QString& title, Qt::Alignment where, double low, double high)
{
    auto* axis = new QValueAxis;
    QFont font = axis->titleFont();
    font.setPointSizeF(7.5);
    axis->setTitleFont(font);
    axis->setLabelsFont(font);
    axis->setTitleText(title);
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.01, 1.0);
    axis->setRange(low - margin, high + margin);
    axis->applyNiceNumbers();
    // The plots are small, and crowded labels are elided: more than six
    // ticks become every other one (the range grown by a step if need be).
    const int intervals = axis->tickCount() - 1;
    if (intervals > 5) {
        const double step = (axis->max() - axis->min()) / intervals;
        if (intervals % 2 != 0)
            axis->setMax(axis->max() + step);
        axis->setTickCount((intervals + 1) / 2 + 1);
    }
    // Whole numbers keep the labels short enough to be shown unelided.
    axis->setLabelFormat(axis->max() - axis->min() > 20.0 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    chart->addAxis(axis, where);
    return axis;
}

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QChartView* MakePlot(QWidget* box)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* view = new QChartView(new QChart, box);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    view->chart()->setMargins(QMargins(2, 2, 2, 2));
    layout->addWidget(view);
    return view;
}

void ClearPlot(QChartView* view)
{
    QChart* chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
}

}  // namespace

COptimiseDlg::COptimiseDlg(OptimiseFormCase formCase, UseComposition use, QWidget* parent)
    : CDialog(kOptimiseDialogTemplate, parent), m_case(std::move(formCase)), m_use(std::move(use))
{
    m_rows = static_cast<int>(std::min<std::size_t>(m_case.ingredients.size(), 10));
    double total = 0.0;
    for (int r = 0; r < m_rows; ++r)
        total += m_case.weights[static_cast<std::size_t>(r)];
    // The bounds start 10 % either side of the form's share of each row, or
    // at 0 to 100 % while the form has no weights.
    for (int r = 0; r < m_rows; ++r) {
        const double share = total > 0.0 ? 100.0 * m_case.weights[static_cast<std::size_t>(r)] / total : 0.0;
        m_min[r] = total > 0.0 ? std::max(0.0, std::round(share - 10.0)) : 0.0;
        m_max[r] = total > 0.0 ? std::min(100.0, std::round(share + 10.0)) : 100.0;
    }
    MapClicked(IDC_CANCEL_OPTIMISE, [this] { OnStop(); });
    MapClicked(IDC_USE_COMPOSITION, [this] { OnUseComposition(); });
}

COptimiseDlg::~COptimiseDlg()
{
    StopWorker();
}

void COptimiseDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    for (int row = 1; row <= m_rows; ++row) {
        DDX_Text(dx, OptimiseMinField(row), m_min[row - 1]);
        DDX_Text(dx, OptimiseMaxField(row), m_max[row - 1]);
    }
}

bool COptimiseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadData();
    for (int row = 1; row <= 10; ++row) {
        const bool used = row <= m_rows;
        for (int cell : {OptimiseIdCell(row), OptimiseNameCell(row), OptimiseMinField(row), OptimiseMaxField(row), OptimiseOptimumCell(row)})
            GetDlgItem(cell)->setVisible(used);
        if (!used)
            continue;
        const int number = m_case.ingredients[static_cast<std::size_t>(row) - 1];
        SetDlgItemText(OptimiseIdCell(row), FormatIntegerText(number));
        SetDlgItemText(OptimiseNameCell(row), IngredientName(m_data, number));
    }
    for (const char* entry : kObjectiveEntries)
        ListBoxAddString(IDC_OBJECTIVE_LIST, entry);
    ListBoxSetCurSel(IDC_OBJECTIVE_LIST, 0);
    SetDlgItemText(IDC_PRESSURES_LABEL, m_case.pressureInAtm ? "Pressures, atm" : "Pressures, psia");
    SetDlgItemText(IDC_OPTIMISE_CHAMBER, FormatRealText(m_case.chamberPressure, 6));
    SetDlgItemText(IDC_OPTIMISE_EXHAUST, FormatRealText(m_case.exhaustPressure, 6));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(IDC_PROGRESS_BAR));
    m_progress->setGeometry(MapDialogRect(QRect(7, 218, 243, 10), BaseUnits()));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->show();
    m_sharePlot = MakePlot(static_cast<QGroupBox*>(GetDlgItem(IDC_SHARE_PLOT_BOX)));
    m_tradeOffPlot = MakePlot(static_cast<QGroupBox*>(GetDlgItem(IDC_TRADE_OFF_PLOT_BOX)));
    SetRunning(false);
    SetDlgItemText(IDC_OPTIMISE_STATUS, m_data ? "Set the bounds and press Optimise." : m_dataFailure);
    return true;
}

std::vector<double> COptimiseDlg::OptimumWeights() const
{
    if (!m_outcome || m_outcome->result.status != OptimiseResult::Status::Found)
        return {};
    return tharsel::RoundedWeights(m_outcome->result.best.weights, 4);
}

// The data of the working directory, as the engine takes them there.
void COptimiseDlg::LoadData()
{
    tharsel::Result<tharsel::Data> loaded = tharsel::Data::LoadWorkingDirectory();
    if (loaded)
        m_data = std::move(loaded).value();
    else
        m_dataFailure = loaded.failure().message;
}

std::optional<OptimiseProblem> COptimiseDlg::TakeProblem()
{
    if (!UpdateData(true))
        return std::nullopt;
    OptimiseProblem problem;
    for (int r = 0; r < m_rows; ++r)
        problem.ingredients.push_back({m_case.ingredients[static_cast<std::size_t>(r)], m_min[r], m_max[r]});
    const int entry = ListBoxGetCurSel(IDC_OBJECTIVE_LIST);
    problem.objective = kObjectives[entry >= 0 && entry < 4 ? entry : 0];
    problem.frozen = IsDlgButtonChecked(IDC_FROZEN_BOX) == BST_CHECKED;
    const std::string capText = GetDlgItemText(IDC_TC_CAP);
    if (capText.find_first_not_of(" \t") != std::string::npos) {
        double cap = 0.0;
        if (!ParseRealText(capText, cap)) {
            MessageBox("The chamber temperature cap is a number of kelvin, or empty for none.", "Error", MB_OK);
            NextDlgCtl(IDC_TC_CAP);
            return std::nullopt;
        }
        problem.maxChamberTemperature = cap;
    }
    // The form's pressures in psia or atm, its Cp in cal/(g K).
    tharsel::RocketCase& conditions = problem.conditions;
    const auto pascal = [this](double pressure) {
        return m_case.pressureInAtm ? tharsel::PascalFromAtm(pressure) : tharsel::PascalFromPsia(pressure);
    };
    conditions.chamberPressure = pascal(m_case.chamberPressure);
    conditions.exitPressure = pascal(m_case.exhaustPressure);
    conditions.options.ions = m_case.ions;
    conditions.propellant.initialTemperature = m_case.initialTemperature;
    conditions.propellant.heatCapacity = {tharsel::JoulePerKgKFromCalPerGK(m_case.cp[0]),
                                          tharsel::JoulePerKgKFromCalPerGK(m_case.cp[1]),
                                          tharsel::JoulePerKgKFromCalPerGK(m_case.cp[2])};
    if (!m_data)
        LoadData();
    if (!m_data) {
        MessageBox(m_dataFailure, "Error", MB_OK);
        return std::nullopt;
    }
    const std::string fault = tharsel::ProblemFault(problem, &*m_data);
    if (!fault.empty()) {
        MessageBox("Cannot optimise: " + fault + ".", "Error", MB_OK);
        return std::nullopt;
    }
    return problem;
}

void COptimiseDlg::OnOK()
{
    if (m_running)
        return;
    if (std::optional<OptimiseProblem> problem = TakeProblem())
        Start(std::move(*problem));
}

void COptimiseDlg::Start(OptimiseProblem problem)
{
    StopWorker();
    m_cancel = false;
    m_progress->setValue(0);
    SetDlgItemText(IDC_OPTIMISE_STATUS, "Optimising...");
    SetDlgItemText(IDC_OPTIMISE_RESULT, "");
    SetRunning(true);
    // The worker reads the data and the problem it was given; it reaches the
    // window only through queued calls, which are dropped once the window is
    // gone (and the destructor waits for the worker first).
    m_worker = std::thread([this, problem = std::move(problem)] {
        auto report = [this](double fraction, int evaluations) {
            QMetaObject::invokeMethod(
                this, [this, fraction, evaluations] { ShowProgress(fraction, evaluations); }, Qt::QueuedConnection);
        };
        std::shared_ptr<OptimiseOutcome> outcome = Search(*m_data, problem, m_cancel, report);
        QMetaObject::invokeMethod(this, [this, outcome] { Finish(outcome); }, Qt::QueuedConnection);
    });
}

void COptimiseDlg::ShowProgress(double fraction, int evaluations)
{
    if (!m_running)
        return;
    m_progress->setValue(static_cast<int>(std::lround(fraction * kProgressSteps)));
    SetDlgItemText(IDC_OPTIMISE_STATUS, "Optimising... " + std::to_string(evaluations) + " compositions computed");
}

void COptimiseDlg::Finish(std::shared_ptr<OptimiseOutcome> outcome)
{
    if (m_worker.joinable())
        m_worker.join();
    m_outcome = std::move(*outcome);
    SetRunning(false);
    ShowOutcome();
}

void COptimiseDlg::ShowOutcome()
{
    const OptimiseResult& result = m_outcome->result;
    if (result.status != OptimiseResult::Status::Found) {
        m_progress->setValue(0);
        SetDlgItemText(IDC_OPTIMISE_STATUS, result.status == OptimiseResult::Status::Cancelled ? "Cancelled."
                                                                                         : result.message);
        return;
    }
    m_progress->setValue(kProgressSteps);
    const std::vector<double> weights = OptimumWeights();
    for (int row = 1; row <= m_rows; ++row)
        SetDlgItemText(OptimiseOptimumCell(row), Fixed(weights[static_cast<std::size_t>(row) - 1], 4));
    const OptimiseProblem& problem = m_outcome->problem;
    SetDlgItemText(IDC_OPTIMISE_STATUS, "Optimum found in " + Fixed(m_outcome->seconds, 2) + " s (" +
                                     std::to_string(result.evaluations) + " compositions)" +
                                     (m_cancel ? "; plots cancelled." : "."));
    SetDlgItemText(IDC_OPTIMISE_RESULT, tharsel::ObjectiveTitle(problem.objective, problem.frozen) + ": " +
                                     Fixed(result.best.objective, 2) + "   chamber temperature: " +
                                     Fixed(result.best.chamberTemperature, 1) + " K");
    PlotShares();
    PlotTradeOff();
}

void COptimiseDlg::PlotShares()
{
    ClearPlot(m_sharePlot);
    QChart* chart = m_sharePlot->chart();
    const OptimiseOutcome& o = *m_outcome;
    const std::optional<double> cap = o.problem.maxChamberTemperature;
    double low = o.result.best.objective, high = low, least = 100.0, most = 0.0;
    std::vector<QLineSeries*> lines;
    for (std::size_t i = 0; i < o.sweeps.size(); ++i) {
        auto* line = new QLineSeries;
        line->setName(IngredientLabel(m_data, o.problem.ingredients[i].ingredient));
        for (const CompositionFigures& point : o.sweeps[i]) {
            if (!point.ok || (cap && point.chamberTemperature > *cap))
                continue;
            line->append(point.weights[i], point.objective);
            low = std::min(low, point.objective);
            high = std::max(high, point.objective);
            least = std::min(least, point.weights[i]);
            most = std::max(most, point.weights[i]);
        }
        lines.push_back(line);
    }
    auto* optimum = new QScatterSeries;
    optimum->setName(QStringLiteral("optimum"));
    optimum->setMarkerSize(8.0);
    for (std::size_t i = 0; i < o.result.best.weights.size(); ++i)
        optimum->append(o.result.best.weights[i], o.result.best.objective);
    QValueAxis* x = Axis(chart, QStringLiteral("weight %"), Qt::AlignBottom, std::min(least, most), most);
    QValueAxis* y = Axis(chart, QString::fromUtf8(EntryOf(o.problem.objective)), Qt::AlignLeft, low, high);
    for (QLineSeries* line : lines)
        Attach(chart, line, x, y);
    Attach(chart, optimum, x, y);
}

void COptimiseDlg::PlotTradeOff()
{
    ClearPlot(m_tradeOffPlot);
    QChart* chart = m_tradeOffPlot->chart();
    const OptimiseOutcome& o = *m_outcome;
    const std::vector<CompositionFigures>& points = o.tradeOff;
    const CompositionFigures& best = o.result.best;
    double ispLow = best.isp, ispHigh = best.isp, diLow = best.densityIsp, diHigh = best.densityIsp;
    auto* cloud = new QScatterSeries;
    cloud->setName(QStringLiteral("compositions"));
    cloud->setMarkerSize(4.0);
    for (const CompositionFigures& p : points) {
        cloud->append(p.isp, p.densityIsp);
        ispLow = std::min(ispLow, p.isp);
        ispHigh = std::max(ispHigh, p.isp);
        diLow = std::min(diLow, p.densityIsp);
        diHigh = std::max(diHigh, p.densityIsp);
    }
    auto* front = new QLineSeries;
    front->setName(QStringLiteral("best trade-offs"));
    for (std::size_t k : tharsel::ParetoFront(points))
        front->append(points[k].isp, points[k].densityIsp);
    auto* optimum = new QScatterSeries;
    optimum->setName(QStringLiteral("optimum"));
    optimum->setMarkerSize(9.0);
    optimum->append(best.isp, best.densityIsp);
    const char* frozen = o.problem.frozen ? "frozen " : "";
    QValueAxis* x = Axis(chart, QString::fromUtf8(frozen) + QStringLiteral("Isp, m/s"), Qt::AlignBottom, ispLow,
                         ispHigh);
    QValueAxis* y = Axis(chart, QStringLiteral("density-Isp"), Qt::AlignLeft, diLow, diHigh);
    Attach(chart, cloud, x, y);
    Attach(chart, front, x, y);
    Attach(chart, optimum, x, y);
}

void COptimiseDlg::OnStop()
{
    if (!m_running)
        return;
    m_cancel = true;
    SetDlgItemText(IDC_OPTIMISE_STATUS, "Cancelling...");
}

void COptimiseDlg::OnUseComposition()
{
    const std::vector<double> weights = OptimumWeights();
    if (!weights.empty() && m_use)
        m_use(weights);
}

void COptimiseDlg::OnCancel()
{
    StopWorker();
    CDialog::OnCancel();
}

void COptimiseDlg::StopWorker()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}

void COptimiseDlg::SetRunning(bool running)
{
    m_running = running;
    const bool found = m_outcome && m_outcome->result.status == OptimiseResult::Status::Found;
    EnableDlgItem(IDOK, !running);
    EnableDlgItem(IDC_CANCEL_OPTIMISE, running);
    EnableDlgItem(IDC_USE_COMPOSITION, !running && found);
}
