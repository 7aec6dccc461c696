#include "CaseFigures.h"

#include <QLocale>

#include <cmath>

namespace {

// The summary's figures, by figure whatever their unit.
const char* const kKeyFigures[] = {
    "chamber_temperature", "shifting_cstar", "shifting_cf",  "shifting_area_ratio",  "shifting_isp",
    "frozen_isp",          "shifting_ivac",  "frozen_ivac",  "shifting_density_isp", "shifting_exit_temperature",
};

// The delivered-performance estimate's figures, in the summary when some
// run has them (the case was run with nozzle inputs).
const char* const kEstimateFigures[] = {"delivered_isp", "isp_efficiency"};

bool IsMass(const QString& column)
{
    return column.startsWith(QLatin1String("mass_"));
}

// The ingredient data's spread of a figure.
bool IsSpread(const ShownColumn& column)
{
    return column.name.figure.endsWith(QLatin1String("_uncertainty"));
}

}  // namespace

QString RoundedNumber(double value, int decimals)
{
    if (decimals < 0)
        return QString::number(value, 'g', 6);
    return QString::number(value, 'f', decimals);
}

QString FullNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

CaseFigures::CaseFigures(const ResultsTable& table, const QStringList& componentNames,
                         std::optional<UnitSystem> system)
    : m_table(table)
{
    QStringList figures;  // each figure once, where it first appears
    QList<QList<int>> sources;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ColumnName name = DescribeColumn(table.columns[c]);
        const qsizetype at = system ? figures.indexOf(name.figure) : -1;
        if (at >= 0) {
            sources[at] << c;
        } else {
            figures << name.figure;
            sources << QList<int>{c};
        }
    }
    for (const QList<int>& twins : sources) {
        // The twin already in the unit shown, else the first, converted.
        int chosen = twins.first();
        for (int c : twins) {
            const Unit unit = DescribeColumn(table.columns[c]).unit;
            if (system && ShownUnit(unit, *system).text == unit.text) {
                chosen = c;
                break;
            }
        }
        ShownColumn column;
        column.source = table.columns[chosen];
        column.name = DescribeColumn(column.source);
        column.words = column.name.Words();
        column.unit = system ? ShownUnit(column.name.unit, *system) : column.name.unit;
        // A spread stands beside its figure, which says what it is of.
        if (IsSpread(column))
            column.besideWords = QStringLiteral("\u00b1");
        if (IsMass(column.source)) {
            const int component = column.source.mid(5).toInt();
            column.share = true;
            column.unit = Unit{QStringLiteral("%"), Dimension::None, 1.0};
            column.words = componentNames.value(component - 1, QStringLiteral("Component %1").arg(component));
        }
        column.decimals = ShownDecimals(column.name, column.unit);
        m_columns << column;
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        double total = 0.0;
        for (int c = 0; c < table.columns.size(); ++c) {
            if (IsMass(table.columns[c]))
                total += table.Number(r, c).value_or(0.0);
        }
        m_totals << total;
    }
}

const ShownColumn* CaseFigures::Find(const QString& source) const
{
    for (const ShownColumn& column : m_columns) {
        if (column.source == source)
            return &column;
    }
    return FindFigure(DescribeColumn(source).figure);
}

const ShownColumn* CaseFigures::FindFigure(const QString& figure) const
{
    for (const ShownColumn& column : m_columns) {
        if (column.name.figure == figure)
            return &column;
    }
    return nullptr;
}

std::optional<double> CaseFigures::Value(int row, const ShownColumn& column) const
{
    const std::optional<double> value = m_table.Number(row, m_table.ColumnIndex(column.source));
    if (!value)
        return std::nullopt;
    if (column.share) {
        const double total = m_totals.value(row);
        // Weights that make 100 are their percentages already, to the digit.
        if (total <= 0.0 || std::abs(total - 100.0) < 1e-9)
            return value;
        return *value * 100.0 / total;
    }
    return Convert(*value, column.name.unit, column.unit);
}

QString CaseFigures::Text(int row, const ShownColumn& column) const
{
    if (column.IsText())
        return m_table.rows.value(row).value(m_table.ColumnIndex(column.source));
    const std::optional<double> value = Value(row, column);
    return value ? RoundedNumber(*value, column.decimals) : QString();
}

QString CaseFigures::FullText(int row, const ShownColumn& column) const
{
    const QString field = m_table.rows.value(row).value(m_table.ColumnIndex(column.source));
    const std::optional<double> value = Value(row, column);
    if (!value)
        return field;
    const std::optional<double> stored = m_table.Number(row, m_table.ColumnIndex(column.source));
    return stored && *stored == *value ? field : FullNumber(*value);
}

QList<const ShownColumn*> CaseFigures::SummaryColumns() const
{
    QList<const ShownColumn*> summary;
    if (const ShownColumn* run = Find(QStringLiteral("run")))
        summary << run;
    const int status = m_table.ColumnIndex(QStringLiteral("status"));
    for (const QStringList& row : m_table.rows) {
        if (status >= 0 && row.value(status) != QLatin1String("ok")) {
            summary << Find(QStringLiteral("status"));
            break;
        }
    }
    for (const QString& input : m_table.VaryingInputs()) {
        if (const ShownColumn* column = Find(input))
            summary << column;
    }
    for (const char* figure : kKeyFigures) {
        if (const ShownColumn* column = FindFigure(QString::fromLatin1(figure)))
            summary << column;
        // The ingredient data's spread of the figure beside it, where the
        // engine computed one.
        if (const ShownColumn* spread = FindFigure(QString::fromLatin1(figure) + QStringLiteral("_uncertainty"));
            spread != nullptr && AnyValue(*spread))
            summary << spread;
    }
    for (const char* figure : kEstimateFigures) {
        const ShownColumn* column = FindFigure(QString::fromLatin1(figure));
        if (column != nullptr && AnyValue(*column))
            summary << column;
    }
    return summary;
}

bool CaseFigures::AnyValue(const ShownColumn& column) const
{
    for (int r = 0; r < m_table.rows.size(); ++r) {
        if (Value(r, column))
            return true;
    }
    return false;
}

QList<const ShownColumn*> CaseFigures::AllColumns() const
{
    QList<const ShownColumn*> all = SummaryColumns();
    for (const ShownColumn& column : m_columns) {
        if (all.contains(&column) || IsSpread(column))
            continue;
        all << &column;
        const ShownColumn* spread = FindFigure(column.name.figure + QStringLiteral("_uncertainty"));
        if (spread != nullptr && !all.contains(spread))
            all << spread;
    }
    for (const ShownColumn& column : m_columns) {
        if (!all.contains(&column))
            all << &column;
    }
    return all;
}

QString CaseFigures::ConstantInputs() const
{
    const QStringList varying = m_table.VaryingInputs();
    QStringList pressures, weights;
    for (const ShownColumn& column : m_columns) {
        if (!IsInputColumn(column.source) || varying.contains(column.source) || m_table.rows.isEmpty())
            continue;
        const std::optional<double> value = Value(0, column);
        if (!value)
            continue;
        // A figure is not broken from its words or its unit at a line's end.
        const QChar glue(0x00a0);
        if (column.share)
            weights << column.words + glue + QString::number(*value, 'g', 6) + glue + QLatin1Char('%');
        else
            pressures << column.words + glue + Text(0, column) + glue + column.unit.text;
    }
    if (!weights.isEmpty())
        pressures << weights.join(QStringLiteral(", "));
    return pressures.join(QStringLiteral("; "));
}
