#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "ColumnNames.h"
#include "ResultsTable.h"

// A column of the case's table as the window shows it: in words, in the
// chosen units, rounded as the report rounds it.
struct ShownColumn {
    QString source;      // the table's column the values come from
    ColumnName name;     // what the column holds
    QString words;       // "Isp, shifting"; a component's ingredient name
    Unit unit;           // the unit shown
    int decimals = -1;   // -1: six significant digits
    bool share = false;  // a component's weight, shown as percent of all
    QString besideWords; // a spread's, shown beside its figure, in its unit: "\u00b1"; empty: none

    // "Isp, shifting (N s/kg)", "AP (%)"
    QString Header() const { return WithUnit(words, unit); }
    // As a table's column shows it beside the others: "\u00b1" for the
    // spread beside its figure (in the figure's unit), else the header.
    QString ShownHeader() const { return besideWords.isEmpty() ? Header() : besideWords; }
    bool IsText() const { return source == QLatin1String("status"); }
};

// The case's table for people: every column once, in words and units.  A
// figure the table holds in two units (Isp in N s/kg and in lbf s/lbm) shows
// once, in the unit the system asks for; without a system each column
// shows in its own unit (for a plot of named columns).  The components'
// weights show as percent of the propellant, under their ingredients'
// names where they are known.
class CaseFigures {
public:
    CaseFigures() = default;
    CaseFigures(const ResultsTable& table, const QStringList& componentNames, std::optional<UnitSystem> system);

    const ResultsTable& Table() const { return m_table; }
    int RunCount() const { return static_cast<int>(m_table.rows.size()); }
    const QList<ShownColumn>& Columns() const { return m_columns; }

    // The column that shows table column SOURCE, or its figure in the
    // chosen unit; null when there is none.
    const ShownColumn* Find(const QString& source) const;
    const ShownColumn* FindFigure(const QString& figure) const;

    std::optional<double> Value(int row, const ShownColumn& column) const;
    // As the report rounds it; empty where the run has no value.
    QString Text(int row, const ShownColumn& column) const;
    // Every digit: the table's own field where no unit was converted.
    QString FullText(int row, const ShownColumn& column) const;

    // The figures an analyst reads first: the run, its status where some
    // run failed, the inputs that vary, then chamber temperature, c*, CF,
    // Ae/At, Isp and vacuum Isp shifting and frozen, density-Isp and exit
    // temperature, each followed by the spread the ingredient data give it
    // where the table has one.
    QList<const ShownColumn*> SummaryColumns() const;
    // The summary's columns, then every other, each figure's spread beside it.
    QList<const ShownColumn*> AllColumns() const;
    // The inputs that do not vary, in words: "Exhaust pressure 0.101325 MPa;
    // AP 68 %, HTPB 14 %, Al 18 %".
    QString ConstantInputs() const;

private:
    // Whether some run has a value in COLUMN.
    bool AnyValue(const ShownColumn& column) const;

    ResultsTable m_table;
    QList<ShownColumn> m_columns;
    QList<double> m_totals;  // each run's total weight
};

// VALUE rounded to DECIMALS (six significant digits for -1), C locale.
QString RoundedNumber(double value, int decimals);
// Every digit a double needs to be read back the same.
QString FullNumber(double value);
