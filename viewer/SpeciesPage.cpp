#include "SpeciesPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include <tharsel/State.h>

#include "ColumnNames.h"
#include "TableViews.h"

namespace {

constexpr int kNameColumn = 0;
constexpr int kPhaseColumn = 1;
constexpr int kFirstStation = 2;

// The least mole fractions offered; 0 lists every species of the table.
const double kThresholds[] = {0.0, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2};

QString Written(const QString& dataName)
{
    return QString::fromStdString(tharsel::ChemistsSpeciesName(dataName.toStdString()));
}

// The table's columns of mole fractions, one per station.
QList<int> StationColumns(const ResultsTable& species)
{
    QList<int> stations;
    for (int c = 0; c < species.columns.size(); ++c) {
        if (species.columns[c].endsWith(QLatin1String("mole_fraction")))
            stations << c;
    }
    return stations;
}

}  // namespace

SpeciesPage::SpeciesPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    auto* runLabel = new QLabel(tr("&Run:"), this);
    m_run = new QComboBox(this);
    m_run->setObjectName(QStringLiteral("speciesRun"));
    m_run->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    runLabel->setBuddy(m_run);
    auto* filterLabel = new QLabel(tr("&Name:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("speciesFilter"));
    m_filter->setPlaceholderText(tr("part of a name, e.g. Al"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    auto* thresholdLabel = new QLabel(tr("&Mole fraction at least:"), this);
    m_threshold = new QComboBox(this);
    m_threshold->setObjectName(QStringLiteral("speciesThreshold"));
    for (double threshold : kThresholds)
        m_threshold->addItem(threshold == 0.0 ? tr("any") : QString::number(threshold, 'g', 1), threshold);
    thresholdLabel->setBuddy(m_threshold);
    bar->addWidget(runLabel);
    bar->addWidget(m_run);
    bar->addSpacing(12);
    bar->addWidget(filterLabel);
    bar->addWidget(m_filter, 1);
    bar->addSpacing(12);
    bar->addWidget(thresholdLabel);
    bar->addWidget(m_threshold);
    layout->addLayout(bar);
    m_table = MakeTableView(this, "species");
    // Most abundant in the chamber first, until a header is clicked.
    m_table->horizontalHeader()->setSortIndicator(kFirstStation, Qt::DescendingOrder);
    layout->addWidget(m_table, 1);

    connect(m_run, &QComboBox::currentIndexChanged, this, &SpeciesPage::Fill);
    connect(m_filter, &QLineEdit::textChanged, this, &SpeciesPage::Fill);
    connect(m_threshold, &QComboBox::currentIndexChanged, this, &SpeciesPage::Fill);
}

void SpeciesPage::SetTable(const ResultsTable& species, const QStringList& runs, const QStringList& runLabels)
{
    const QString shown = CurrentRun();
    m_species = species;
    const QSignalBlocker blocker(m_run);
    m_run->clear();
    for (qsizetype i = 0; i < runs.size(); ++i)
        m_run->addItem(runLabels.value(i, tr("Run %1").arg(runs[i])), runs[i]);
    const int again = m_run->findData(shown);
    m_run->setCurrentIndex(again >= 0 ? again : 0);
    Fill();
}

void SpeciesPage::ShowRun(const QString& run)
{
    const int index = m_run->findData(run);
    if (index >= 0)
        m_run->setCurrentIndex(index);
}

QString SpeciesPage::CurrentRun() const
{
    return m_run->currentData().toString();
}

void SpeciesPage::Fill()
{
    const QList<int> stations = StationColumns(m_species);
    const int runColumn = m_species.ColumnIndex(QStringLiteral("run"));
    const int nameColumn = m_species.ColumnIndex(QStringLiteral("species"));
    const int phaseColumn = m_species.ColumnIndex(QStringLiteral("phase"));
    const QString run = CurrentRun();
    const QString filter = m_filter->text().trimmed();
    const double least = m_threshold->currentData().toDouble();

    auto* model = static_cast<QStandardItemModel*>(m_table->model());
    const int sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_table->horizontalHeader()->sortIndicatorOrder();
    model->clear();
    QStringList headers{tr("Species"), tr("Phase")};
    for (int c : stations)
        headers << DescribeColumn(m_species.columns[c]).Words();
    SetHeaders(model, headers);
    for (int r = 0; r < m_species.rows.size(); ++r) {
        const QStringList& row = m_species.rows[r];
        if (row.value(runColumn) != run)
            continue;
        const QString dataName = row.value(nameColumn);
        const QString written = Written(dataName);
        if (!filter.isEmpty() && !written.contains(filter, Qt::CaseInsensitive)
            && !dataName.contains(filter, Qt::CaseInsensitive))
            continue;
        double most = 0.0;
        for (int c : stations)
            most = std::max(most, m_species.Number(r, c).value_or(0.0));
        if (most < least)
            continue;
        const bool condensed = row.value(phaseColumn) == QLatin1String("condensed");
        QList<QStandardItem*> items{MakeTextItem(written), MakeTextItem(row.value(phaseColumn))};
        items[kNameColumn]->setToolTip(tr("%1 in the data").arg(dataName));
        for (int c : stations) {
            const std::optional<double> x = m_species.Number(r, c);
            // A station the run did not reach sorts below every fraction.
            items << (x ? MakeNumberItem(QString::number(*x, 'e', 5), row.value(c), *x)
                        : MakeNumberItem(QString(), QString(), -1.0));
        }
        if (condensed) {
            for (QStandardItem* item : items) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setBackground(QColor(0xfb, 0xf1, 0xdc));
            }
            items[kPhaseColumn]->setToolTip(tr("A condensed species: liquid or solid"));
        }
        model->appendRow(items);
    }
    if (sortColumn >= 0 && sortColumn < headers.size())
        m_table->sortByColumn(sortColumn, order);
    FitColumns(m_table);
}
