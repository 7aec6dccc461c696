#pragma once

#include <QWidget>

#include "ColumnNames.h"
#include "ResultsTable.h"

class QChart;
class QChartView;

// The closed vessel's pressure against the loading density, from the table
// "<case>-vessel.csv" beside the report: a line per run with the covolume
// (Noble-Abel), solid, and one with the gases ideal, dashed, in the run's
// colour; the loading density in g/cm3, the pressure in MPa (SI) or psia
// (US).  Runs without a value at a density leave that point out.
QChart* MakeVesselChart(const ResultsTable& sweep, UnitSystem units);

// "dir/demo.out" gives "dir/demo-vessel.csv".
QString VesselTablePath(const QString& reportPath);

// The "Closed vessel" page of the results window: that chart.
class VesselPage : public QWidget {
    Q_OBJECT

public:
    explicit VesselPage(QWidget* parent = nullptr);

    void SetTable(const ResultsTable& sweep, UnitSystem units);
    QChart* Chart() const;

private:
    QChartView* m_view = nullptr;
};
