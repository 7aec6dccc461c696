#include "SummaryPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "TableViews.h"

#include <limits>

SummaryPage::SummaryPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    m_constants = new QLabel(this);
    m_constants->setObjectName(QStringLiteral("summaryConstants"));
    m_constants->setWordWrap(true);
    m_constants->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_allColumns = new QCheckBox(tr("&All columns"), this);
    m_allColumns->setObjectName(QStringLiteral("allColumns"));
    m_allColumns->setToolTip(tr("Every figure of the runs, not only the key ones"));
    auto* unitsLabel = new QLabel(tr("&Units:"), this);
    m_units = new QComboBox(this);
    m_units->setObjectName(QStringLiteral("units"));
    m_units->addItem(tr("SI (MPa, N s/kg, m/s)"), UnitSystemKey(UnitSystem::SI));
    m_units->addItem(tr("US (psia, lbf s/lbm, ft/s)"), UnitSystemKey(UnitSystem::US));
    unitsLabel->setBuddy(m_units);
    bar->addWidget(m_constants, 1);
    bar->addWidget(m_allColumns);
    bar->addSpacing(12);
    bar->addWidget(unitsLabel);
    bar->addWidget(m_units);
    layout->addLayout(bar);
    m_table = MakeTableView(this, "summary");
    // In run order until a header is clicked.
    m_table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    layout->addWidget(m_table, 1);

    connect(m_allColumns, &QCheckBox::toggled, this, &SummaryPage::Fill);
    connect(m_units, &QComboBox::activated, this,
            [this] { emit UnitsChosen(UnitSystemFromKey(m_units->currentData().toString())); });
}

void SummaryPage::SetFigures(const CaseFigures& figures)
{
    m_figures = figures;
    Fill();
}

void SummaryPage::SetUnits(UnitSystem system)
{
    m_units->setCurrentIndex(m_units->findData(UnitSystemKey(system)));
}

bool SummaryPage::ShowsAllColumns() const
{
    return m_allColumns->isChecked();
}

void SummaryPage::Fill()
{
    const QList<const ShownColumn*> columns =
        m_allColumns->isChecked() ? m_figures.AllColumns() : m_figures.SummaryColumns();
    auto* model = static_cast<QStandardItemModel*>(m_table->model());
    const int sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_table->horizontalHeader()->sortIndicatorOrder();
    const QString sortedBy = model->headerData(sortColumn, Qt::Horizontal, Qt::ToolTipRole).toString();
    const int scrolled = m_table->verticalScrollBar()->value();
    model->clear();
    QStringList headers, shown;
    for (const ShownColumn* column : columns) {
        headers << column->Header();
        shown << column->ShownHeader();
    }
    SetHeaders(model, headers, shown);
    for (int r = 0; r < m_figures.RunCount(); ++r) {
        QList<QStandardItem*> items;
        for (const ShownColumn* column : columns) {
            const std::optional<double> value = column->IsText() ? std::nullopt : m_figures.Value(r, *column);
            if (value)
                items << MakeNumberItem(m_figures.Text(r, *column), m_figures.FullText(r, *column), *value);
            else if (column->IsText())
                items << MakeTextItem(m_figures.Text(r, *column));
            else  // a failed run's figure sorts below every value
                items << MakeNumberItem(QString(), QString(), std::numeric_limits<double>::lowest());
        }
        model->appendRow(items);
    }
    // The same figure stays the sort key when the units or the columns change.
    qsizetype keep = headers.indexOf(sortedBy);
    if (keep < 0 && sortColumn < headers.size())
        keep = sortColumn;
    if (keep >= 0)
        m_table->sortByColumn(static_cast<int>(keep), order);
    FitColumns(m_table);
    m_table->verticalScrollBar()->setValue(scrolled);
    const QString constants = m_figures.ConstantInputs();
    const QString shared = m_figures.RunCount() > 1 ? tr("Every run: %1") : tr("Inputs: %1");
    m_constants->setText(constants.isEmpty() ? QString() : shared.arg(constants));
}

int SummaryPage::NeededWidth()
{
    const QMargins margins = layout()->contentsMargins();
    return FullTableWidth(m_table) + margins.left() + margins.right();
}
