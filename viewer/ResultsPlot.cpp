#include "ResultsPlot.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <tharsel/State.h>


namespace {

// The figures the first plot of a series draws.
const char* const kFirstFigures[] = {"shifting_isp", "frozen_isp"};

// The groups of the figures' list, in this order; others after them.  The
// performance first: it is what a series is run for.
const char* const kGroups[] = {"Performance", "Chamber", "Throat", "Exit"};

constexpr int kFigureRole = Qt::UserRole + 1;  // a leaf's figure, whatever its unit
constexpr int kSourceRole = Qt::UserRole + 2;  // a leaf's column in the table

// The least mole fraction of a species the bars show, on either scale.
constexpr double kMainSpecies = 1e-3;
constexpr double kTraceSpecies = 1e-5;
constexpr int kMostSpecies = 16;

std::vector<std::pair<double, double>> Points(const CaseFigures& figures, const ShownColumn& x, const ShownColumn& y)
{
    std::vector<std::pair<double, double>> points;
    for (int r = 0; r < figures.RunCount(); ++r) {
        const std::optional<double> px = figures.Value(r, x);
        const std::optional<double> py = figures.Value(r, y);
        if (px && py)
            points.emplace_back(*px, *py);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return points;
}

// Room around the values, so that points do not sit on the frame.
void FitAxis(QValueAxis* axis, double low, double high)
{
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::abs(low) * 0.05, 1.0);
    axis->setRange(low - margin, high + margin);
    axis->applyNiceNumbers();
}

// The station a column of the species table holds: "Chamber", "Throat", "Exit".
QString StationName(const QString& column)
{
    const ColumnName name = DescribeColumn(column);
    return name.group;
}

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString Written(const QString& dataName)
{
    return QString::fromStdString(tharsel::ChemistsSpeciesName(dataName.toStdString()));
}

}  // namespace

QChart* MakeResultsChart(const CaseFigures& figures, const QString& x, const QStringList& ys)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    const ShownColumn* xColumn = figures.Find(x);
    auto* xAxis = new QValueAxis(chart);
    xAxis->setTitleText(xColumn ? xColumn->Header() : x);
    xAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    double xLow = 0.0, xHigh = 1.0;
    bool anyX = false;
    // A quantity in one unit has one axis: Isp shifting and frozen share it.
    QHash<QString, QValueAxis*> axes;
    QHash<QValueAxis*, std::pair<double, double>> ranges;
    for (const QString& y : ys) {
        const ShownColumn* yColumn = figures.Find(y);
        if (xColumn == nullptr || yColumn == nullptr)
            continue;
        const std::vector<std::pair<double, double>> points = Points(figures, *xColumn, *yColumn);
        auto* series = new QLineSeries(chart);
        series->setName(yColumn->words);
        series->setPointsVisible(true);
        chart->addSeries(series);
        const QString key = yColumn->name.quantity + QLatin1Char('|') + yColumn->unit.text;
        QValueAxis*& yAxis = axes[key];
        if (yAxis == nullptr) {
            yAxis = new QValueAxis(chart);
            yAxis->setTitleText(WithUnit(yColumn->name.quantity, yColumn->unit));
            yAxis->setLabelFormat(QStringLiteral("%g"));
            chart->addAxis(yAxis, axes.size() % 2 == 1 ? Qt::AlignLeft : Qt::AlignRight);
            const QColor colour = series->color();
            yAxis->setLinePenColor(colour);
            yAxis->setLabelsColor(colour);
            yAxis->setTitleBrush(colour);
        }
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        for (const auto& [px, py] : points) {
            series->append(px, py);
            auto range = ranges.value(yAxis, {py, py});
            ranges[yAxis] = {std::min(range.first, py), std::max(range.second, py)};
            xLow = anyX ? std::min(xLow, px) : px;
            xHigh = anyX ? std::max(xHigh, px) : px;
            anyX = true;
        }
    }
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it)
        FitAxis(it.key(), it.value().first, it.value().second);
    FitAxis(xAxis, xLow, xHigh);
    return chart;
}

QChart* MakeSpeciesChart(const ResultsTable& species, const QString& run, bool logScale)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    const double least = logScale ? kTraceSpecies : kMainSpecies;
    QList<int> stations;
    for (int c = 0; c < species.columns.size(); ++c) {
        if (species.columns[c].endsWith(QLatin1String("mole_fraction")))
            stations << c;
    }
    const int runColumn = species.ColumnIndex(QStringLiteral("run"));
    const int nameColumn = species.ColumnIndex(QStringLiteral("species"));
    // The run's species that reach LEAST somewhere, most abundant first
    // (solid alumina, say, only at the exit).
    std::vector<std::pair<double, int>> shown;
    for (int r = 0; r < species.rows.size(); ++r) {
        if (species.rows[r].value(runColumn) != run || stations.isEmpty())
            continue;
        double most = 0.0;
        for (int c : stations)
            most = std::max(most, species.Number(r, c).value_or(0.0));
        if (most >= least)
            shown.emplace_back(most, r);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const bool cut = shown.size() > static_cast<std::size_t>(kMostSpecies);
    if (cut)
        shown.resize(kMostSpecies);

    QStringList names;
    for (const auto& [fraction, r] : shown)
        names << Written(species.rows[r].value(nameColumn));
    auto* bars = new QBarSeries(chart);
    double smallest = 1.0, largest = 0.0;
    for (int c : stations) {
        // A station the run did not reach (exit calculations off) has no bars.
        bool any = false;
        for (const auto& [fraction, r] : shown)
            any = any || species.Number(r, c).has_value();
        if (!any)
            continue;
        auto* set = new QBarSet(StationName(species.columns[c]), bars);
        for (const auto& [fraction, r] : shown) {
            const double x = species.Number(r, c).value_or(0.0);
            if (x > 0.0)
                smallest = std::min(smallest, x);
            largest = std::max(largest, x);
            set->append(x);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis(chart);
    categories->append(names);
    categories->setTitleText(QObject::tr("Species"));
    // Upright, so that two dozen names fit side by side.
    categories->setLabelsAngle(-90);
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    if (logScale) {
        auto* axis = new QLogValueAxis(chart);
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTitleText(QObject::tr("Mole fraction (logarithmic scale)"));
        const double low = std::pow(10.0, std::floor(std::log10(std::max(smallest, 1e-12))));
        axis->setRange(low, 1.0);
        axis->setMinorTickCount(-1);
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
        // A fraction below the scale would draw from nowhere: it sits on the axis.
        for (QBarSet* set : bars->barSets()) {
            for (int i = 0; i < set->count(); ++i)
                set->replace(i, std::max(set->at(i), low));
        }
    } else {
        auto* axis = new QValueAxis(chart);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTitleText(QObject::tr("Mole fraction"));
        axis->setRange(0.0, largest > 0.0 ? largest * 1.05 : 1.0);
        axis->applyNiceNumbers();
        chart->addAxis(axis, Qt::AlignLeft);
        bars->attachAxis(axis);
    }
    const QString leastText = QString::number(least, 'g', 1);
    chart->setTitle(cut ? QObject::tr("Run %1: the %2 most abundant of the species that reach %3")
                              .arg(run, QString::number(kMostSpecies), leastText)
                        : QObject::tr("Run %1: the species that reach a mole fraction of %2").arg(run, leastText));
    return chart;
}

bool ExportScene(QGraphicsScene& scene, const QRectF& area, const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QSize size = area.size().toSize();
    const QRectF target(QPointF(0, 0), area.size());
    bool painted = false;
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene.render(&painter, target, area);
        }
        painted = image.save(path, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(target);
        svg.setTitle(QFileInfo(path).completeBaseName());
        QPainter painter;
        painted = painter.begin(&svg);
        if (painted) {
            scene.render(&painter, target, area);
            painted = painter.end();
        }
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(path);
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(area.size(), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        painted = painter.begin(&pdf);
        if (painted) {
            scene.render(&painter, target, area);
            painted = painter.end();
        }
    } else {
        if (error)
            *error = QStringLiteral("cannot tell the format of \"%1\": name it .png, .svg or .pdf").arg(path);
        return false;
    }
    if (!painted || QFileInfo(path).size() <= 0) {
        if (error)
            *error = QStringLiteral("cannot write \"%1\"").arg(path);
        return false;
    }
    return true;
}

ResultsPlotPanel::ResultsPlotPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);

    m_seriesSide = new QWidget(side);
    auto* seriesLayout = new QVBoxLayout(m_seriesSide);
    seriesLayout->setContentsMargins(0, 0, 0, 0);
    auto* xLabel = new QLabel(tr("&Against:"), m_seriesSide);
    m_x = new QComboBox(m_seriesSide);
    m_x->setObjectName(QStringLiteral("plotX"));
    xLabel->setBuddy(m_x);
    auto* yLabel = new QLabel(tr("&Figures:"), m_seriesSide);
    m_filter = new QLineEdit(m_seriesSide);
    m_filter->setObjectName(QStringLiteral("plotFilter"));
    m_filter->setPlaceholderText(tr("Filter, e.g. exit frozen"));
    m_filter->setClearButtonEnabled(true);
    yLabel->setBuddy(m_filter);
    m_tree = new QTreeWidget(m_seriesSide);
    m_tree->setObjectName(QStringLiteral("plotFigures"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    seriesLayout->addWidget(xLabel);
    seriesLayout->addWidget(m_x);
    seriesLayout->addWidget(yLabel);
    seriesLayout->addWidget(m_filter);
    seriesLayout->addWidget(m_tree, 1);

    m_speciesSide = new QWidget(side);
    auto* speciesLayout = new QVBoxLayout(m_speciesSide);
    speciesLayout->setContentsMargins(0, 0, 0, 0);
    auto* about = new QLabel(tr("The mole fractions of the main species at the chamber, throat and exit."),
                             m_speciesSide);
    about->setWordWrap(true);
    m_logScale = new QCheckBox(tr("&Logarithmic scale, with traces"), m_speciesSide);
    m_logScale->setObjectName(QStringLiteral("plotLogScale"));
    speciesLayout->addWidget(about);
    speciesLayout->addWidget(m_logScale);
    speciesLayout->addStretch(1);
    m_speciesSide->hide();

    auto* exportButton = new QPushButton(tr("&Export..."), side);
    exportButton->setObjectName(QStringLiteral("plotExport"));
    sideLayout->addWidget(m_seriesSide, 1);
    sideLayout->addWidget(m_speciesSide, 1);
    sideLayout->addWidget(exportButton);
    // Room for the figures' names; the species' side needs less.
    m_seriesSide->setMinimumWidth(300);
    side->setMaximumWidth(360);

    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(new QChart, main);
    m_view->setObjectName(QStringLiteral("plotView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_pointer = new QLabel(main);
    m_pointer->setObjectName(QStringLiteral("plotPointer"));
    m_pointer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pointer->setWordWrap(true);
    mainLayout->addWidget(m_view, 1);
    mainLayout->addWidget(m_pointer);

    layout->addWidget(side);
    layout->addWidget(main, 1);

    connect(m_x, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        m_xFigure = DescribeColumn(XColumn()).figure;
        m_chosen = true;
        Redraw();
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || item->data(0, kFigureRole).isNull())
            return;
        const QString figure = item->data(0, kFigureRole).toString();
        m_yFigures.removeAll(figure);
        if (item->checkState(0) == Qt::Checked)
            m_yFigures << figure;
        m_chosen = true;
        Redraw();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &ResultsPlotPanel::Filter);
    connect(m_logScale, &QCheckBox::toggled, this, &ResultsPlotPanel::Redraw);
    connect(exportButton, &QPushButton::clicked, this, &ResultsPlotPanel::OnExport);
}

void ResultsPlotPanel::SetCase(const CaseFigures& figures, const ResultsTable& species)
{
    m_figures = figures;
    m_species = species;
    if (!m_chosen) {
        const QString input = figures.Table().SeriesInput();
        m_xFigure = DescribeColumn(input.isEmpty() ? QStringLiteral("chamber_pressure_psia") : input).figure;
        m_yFigures.clear();
        for (const char* figure : kFirstFigures)
            m_yFigures << QString::fromLatin1(figure);
    }
    m_filling = true;
    FillInputs();
    FillFigures();
    m_filling = false;
    const bool speciesOnly = ShowsSpecies();
    m_seriesSide->setVisible(!speciesOnly);
    m_speciesSide->setVisible(speciesOnly);
    Redraw();
}

bool ResultsPlotPanel::ShowsSpecies() const
{
    if (m_figures.RunCount() != 1)
        return false;
    const QString run = m_figures.Table().rows.value(0).value(0);
    const int runColumn = m_species.ColumnIndex(QStringLiteral("run"));
    for (const QStringList& row : m_species.rows) {
        if (row.value(runColumn) == run)
            return true;
    }
    return false;
}

// The inputs: the one the series varies first, the others that vary, then
// the rest.
void ResultsPlotPanel::FillInputs()
{
    const ResultsTable& table = m_figures.Table();
    QStringList inputs;
    const QString series = table.SeriesInput();
    if (!series.isEmpty())
        inputs << series;
    for (const QString& column : table.VaryingInputs() + table.columns) {
        if (IsInputColumn(column) && !inputs.contains(column))
            inputs << column;
    }
    m_x->clear();
    for (const QString& input : inputs) {
        if (const ShownColumn* column = m_figures.Find(input))
            m_x->addItem(column->Header(), column->source);
    }
    for (int i = 0; i < m_x->count(); ++i) {
        if (DescribeColumn(m_x->itemData(i).toString()).figure == m_xFigure)
            m_x->setCurrentIndex(i);
    }
}

// The figures in their groups, a quantity's shifting and frozen forms side
// by side.
void ResultsPlotPanel::FillFigures()
{
    m_tree->clear();
    QStringList groups;
    for (const char* group : kGroups)
        groups << QString::fromLatin1(group);
    QHash<QString, QList<const ShownColumn*>> members;
    const QStringList numeric = m_figures.Table().NumericColumns();
    for (const ShownColumn& column : m_figures.Columns()) {
        if (IsInputColumn(column.source) || column.IsText() || !numeric.contains(column.source))
            continue;
        if (!groups.contains(column.name.group))
            groups << column.name.group;
        members[column.name.group] << &column;
    }
    for (const QString& group : groups) {
        QList<const ShownColumn*> columns = members.value(group);
        if (columns.isEmpty())
            continue;
        QStringList quantities;
        for (const ShownColumn* column : columns) {
            if (!quantities.contains(column->name.quantity))
                quantities << column->name.quantity;
        }
        std::stable_sort(columns.begin(), columns.end(), [&](const ShownColumn* a, const ShownColumn* b) {
            return quantities.indexOf(a->name.quantity) < quantities.indexOf(b->name.quantity);
        });
        auto* top = new QTreeWidgetItem(m_tree, QStringList{group});
        top->setFlags(Qt::ItemIsEnabled);
        for (const ShownColumn* column : columns) {
            // Under "Throat", "Temperature, shifting (K)": the group says where.
            QString words = column->words;
            if (words.startsWith(group + QLatin1Char(' ')))
                words = Capitalised(words.mid(group.size() + 1));
            auto* leaf = new QTreeWidgetItem(top, QStringList{WithUnit(words, column->unit)});
            leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            leaf->setData(0, kFigureRole, column->name.figure);
            leaf->setData(0, kSourceRole, column->source);
            leaf->setToolTip(0, column->Header() + QStringLiteral("\n") + column->source);
            leaf->setCheckState(0, m_yFigures.contains(column->name.figure) ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_tree->expandAll();
    Filter(m_filter->text());
}

QList<QTreeWidgetItem*> ResultsPlotPanel::Leaves() const
{
    QList<QTreeWidgetItem*> leaves;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_tree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            leaves << group->child(i);
    }
    return leaves;
}

// Shows the figures whose name, unit, group or table column holds every
// word of TEXT; a group without one is hidden.
void ResultsPlotPanel::Filter(const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_tree->topLevelItem(g);
        bool anyShown = false;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* leaf = group->child(i);
            const QString haystack = group->text(0) + QLatin1Char(' ') + leaf->text(0) + QLatin1Char(' ')
                                     + leaf->data(0, kSourceRole).toString();
            bool shown = true;
            for (const QString& word : words)
                shown = shown && haystack.contains(word, Qt::CaseInsensitive);
            leaf->setHidden(!shown);
            anyShown = anyShown || shown;
        }
        group->setHidden(!anyShown);
    }
}

QString ResultsPlotPanel::XColumn() const
{
    return m_x->currentData().toString();
}

QStringList ResultsPlotPanel::YColumns() const
{
    // In the order they were chosen.
    QStringList ys;
    for (const QString& figure : m_yFigures) {
        for (QTreeWidgetItem* leaf : Leaves()) {
            if (leaf->data(0, kFigureRole).toString() == figure && leaf->checkState(0) == Qt::Checked)
                ys << leaf->data(0, kSourceRole).toString();
        }
    }
    return ys;
}

void ResultsPlotPanel::SetXColumn(const QString& column)
{
    const QString figure = DescribeColumn(column).figure;
    for (int i = 0; i < m_x->count(); ++i) {
        if (DescribeColumn(m_x->itemData(i).toString()).figure == figure)
            m_x->setCurrentIndex(i);
    }
}

void ResultsPlotPanel::SetYColumns(const QStringList& columns)
{
    m_yFigures.clear();
    for (const QString& column : columns)
        m_yFigures << DescribeColumn(column).figure;
    m_chosen = true;
    m_filling = true;
    for (QTreeWidgetItem* leaf : Leaves())
        leaf->setCheckState(0, m_yFigures.contains(leaf->data(0, kFigureRole).toString()) ? Qt::Checked
                                                                                           : Qt::Unchecked);
    m_filling = false;
    Redraw();
}

QChart* ResultsPlotPanel::Chart() const
{
    return m_view->chart();
}

QString ResultsPlotPanel::PointerText() const
{
    return m_pointer->text();
}

void ResultsPlotPanel::ShowChart(QChart* chart)
{
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

void ResultsPlotPanel::Redraw()
{
    if (m_filling)
        return;
    if (ShowsSpecies()) {
        const QString run = m_figures.Table().rows.value(0).value(0);
        QChart* chart = MakeSpeciesChart(m_species, run, m_logScale->isChecked());
        for (QAbstractSeries* series : chart->series()) {
            auto* bars = qobject_cast<QBarSeries*>(series);
            auto* axis = bars ? qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal, bars).value(0)) : nullptr;
            if (axis == nullptr)
                continue;
            connect(bars, &QBarSeries::hovered, this, [this, axis](bool status, int index, QBarSet* set) {
                if (status)
                    m_pointer->setText(tr("%1 at the %2: mole fraction %3")
                                           .arg(axis->at(index), set->label().toLower(),
                                                QString::number(set->at(index), 'e', 3)));
            });
        }
        ShowChart(chart);
        m_pointer->setText(tr("Point at a bar to read its mole fraction."));
        return;
    }
    ShowChart(MakeResultsChart(m_figures, XColumn(), YColumns()));
    m_pointer->setText(tr("Point at the plot to read the values of the nearest run."));
}

void ResultsPlotPanel::ShowValuesNear(double x)
{
    const ShownColumn* xColumn = m_figures.Find(XColumn());
    if (xColumn == nullptr)
        return;
    int nearest = -1;
    double distance = 0.0;
    for (int r = 0; r < m_figures.RunCount(); ++r) {
        const std::optional<double> value = m_figures.Value(r, *xColumn);
        if (value && (nearest < 0 || std::abs(*value - x) < distance)) {
            nearest = r;
            distance = std::abs(*value - x);
        }
    }
    if (nearest < 0)
        return;
    const auto reading = [&](const ShownColumn& column) {
        const QString text = m_figures.Text(nearest, column);
        return column.words + QLatin1Char(' ') + (text.isEmpty() ? QStringLiteral("-") : text)
               + (column.unit.text.isEmpty() || text.isEmpty() ? QString() : QLatin1Char(' ') + column.unit.text);
    };
    QStringList parts{reading(*xColumn)};
    for (const QString& y : YColumns()) {
        if (const ShownColumn* column = m_figures.Find(y))
            parts << reading(*column);
    }
    m_pointer->setText(tr("Run %1: %2").arg(m_figures.Table().rows[nearest].value(0), parts.join(QStringLiteral("; "))));
}

bool ResultsPlotPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove && !ShowsSpecies()) {
        QChart* chart = m_view->chart();
        const QList<QAbstractSeries*> series = chart->series();
        if (!series.isEmpty()) {
            const QPointF scene = m_view->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (chart->plotArea().contains(chart->mapFromScene(scene)))
                ShowValuesNear(chart->mapToValue(chart->mapFromScene(scene), series.first()).x());
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ResultsPlotPanel::Export(const QString& path, QString* error)
{
    return ExportScene(*m_view->scene(), m_view->chart()->geometry(), path, error);
}

void ResultsPlotPanel::OnExport()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, tr("Export Plot"), QString(),
                                                tr("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"),
                                                &filter);
    if (path.isEmpty())
        return;
    // A name typed without a suffix takes the chosen format's.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                : filter.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf")
                                                        : QStringLiteral(".png");
    QString error;
    if (!Export(path, &error))
        QMessageBox::warning(this, window()->windowTitle(), tr("Cannot export the plot: %1.").arg(error));
}
