#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <tharsel/Data.h>
#include <tharsel/Optimise.h>

#include "Dialog.h"

class QChartView;
class QProgressBar;

// What the optimiser window takes from the main form: its ingredient rows
// and the conditions of its case.
struct OptimiseFormCase {
    std::vector<int> ingredients;   // rows 1 to n
    std::vector<double> weights;    // their weights, in any total
    double chamberPressure = 1000.0;
    double exhaustPressure = 14.696;
    bool pressureInAtm = false;
    bool ions = false;
    double initialTemperature = 298.0;
    double cp[3] = {0.3, 0.0, 0.0};
};

// Everything one optimisation produced: the optimum and the plots' points.
struct OptimiseOutcome {
    tharsel::OptimiseProblem problem;
    tharsel::OptimiseResult result;
    std::vector<std::vector<tharsel::CompositionFigures>> sweeps;  // one per ingredient, through the optimum
    std::vector<tharsel::CompositionFigures> tradeOff;             // compositions over the bounds
    double seconds = 0.0;
};

// The composition optimiser on template 140, over the main form's
// ingredients: a minimum and a maximum per row, the objective, the form's
// pressures and an optional chamber-temperature cap.  Optimise runs the
// search on a worker thread, with a progress bar and Cancel, while both
// windows stay usable; the optimum then shows in the rows and below them,
// with its plots.  "Use this composition" hands the optimum's weights to
// the main form.  Close (Esc) stops a search under way.
class COptimiseDlg : public CDialog {
public:
    using UseComposition = std::function<void(const std::vector<double>& weights)>;

    COptimiseDlg(OptimiseFormCase formCase, UseComposition use, QWidget* parent = nullptr);
    ~COptimiseDlg() override;

    bool IsRunning() const { return m_running; }
    // The last search's outcome; nothing before one has ended.
    const std::optional<OptimiseOutcome>& Outcome() const { return m_outcome; }
    // The optimum's weights as "Use this composition" hands them over.
    std::vector<double> OptimumWeights() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Optimise: takes the fields and starts the search.
    void OnOK() override;
    // Close: stops a search under way and closes.
    void OnCancel() override;

private:
    void OnStop();
    void OnUseComposition();
    std::optional<tharsel::OptimiseProblem> TakeProblem();
    void Start(tharsel::OptimiseProblem problem);
    void LoadData();
    void ShowProgress(double fraction, int evaluations);
    void Finish(std::shared_ptr<OptimiseOutcome> outcome);
    void ShowOutcome();
    void PlotShares();
    void PlotTradeOff();
    void StopWorker();
    void SetRunning(bool running);

    OptimiseFormCase m_case;
    UseComposition m_use;
    int m_rows = 0;
    double m_min[10] = {};
    double m_max[10] = {};
    std::optional<tharsel::Data> m_data;
    std::string m_dataFailure;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    std::optional<OptimiseOutcome> m_outcome;
    QProgressBar* m_progress = nullptr;
    QChartView* m_sharePlot = nullptr;
    QChartView* m_tradeOffPlot = nullptr;
};
