#include "TableViews.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace {

// Pixels a column gets beyond its header's words, so that they do not touch
// the lines between the columns.
constexpr int kBreathingRoom = 8;

// Where the closing parenthesis of HEADER opens, blank before it: the
// unit's, which may hold parentheses of its own ("(lbf s/lbm (g/cm3)^n)").
qsizetype UnitStart(const QString& header)
{
    if (!header.endsWith(QLatin1Char(')')))
        return -1;
    int depth = 0;
    for (qsizetype i = header.size() - 1; i > 0; --i) {
        if (header[i] == QLatin1Char(')'))
            ++depth;
        else if (header[i] == QLatin1Char('(') && --depth == 0)
            return header[i - 1] == QLatin1Char(' ') ? i - 1 : -1;
    }
    return -1;
}

}  // namespace

QTableView* MakeTableView(QWidget* parent, const char* name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    auto* model = new QStandardItemModel(view);
    model->setSortRole(kSortRole);
    view->setModel(model);
    view->setSortingEnabled(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    // The sort arrow takes room in the column it marks only.
    QObject::connect(view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, view, [view] { FitColumns(view); });
    return view;
}

QStandardItem* MakeNumberItem(const QString& shown, const QString& field, double value)
{
    auto* item = new QStandardItem(shown);
    item->setData(field, kFieldRole);
    item->setData(value, kSortRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem* MakeTextItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setData(text, kFieldRole);
    item->setData(text, kSortRole);
    return item;
}

QString WrapHeader(const QString& header, int width)
{
    // Words, with a unit in parentheses as one word.
    const qsizetype unitAt = UnitStart(header);
    const QString text = unitAt >= 0 ? header.left(unitAt) : header;
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A unit too long for a line breaks before its own parenthesis:
    // "(N s/kg" over "(g/cm3)^n)".
    if (unitAt >= 0) {
        const QString unit = header.mid(unitAt + 1);
        const qsizetype inner = unit.indexOf(QStringLiteral(" ("));
        if (unit.size() > width && inner > 0)
            words << unit.left(inner) << unit.mid(inner + 1);
        else
            words << unit;
    }
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

void SetHeaders(QStandardItemModel* model, const QStringList& headers, const QStringList& shown)
{
    model->setColumnCount(static_cast<int>(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        auto* item = new QStandardItem(WrapHeader(shown.value(c, headers[c])));
        item->setToolTip(headers[c]);
        model->setHorizontalHeaderItem(c, item);
    }
}

QString TableViewText(const QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    int top = 0, bottom = model->rowCount() - 1, left = 0, right = model->columnCount() - 1;
    if (!selected.isEmpty()) {
        top = bottom = selected.first().row();
        left = right = selected.first().column();
        for (const QModelIndex& index : selected) {
            top = std::min(top, index.row());
            bottom = std::max(bottom, index.row());
            left = std::min(left, index.column());
            right = std::max(right, index.column());
        }
    }
    QStringList lines;
    QStringList header;
    for (int c = left; c <= right; ++c) {
        const QString oneLine = model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        header << (oneLine.isEmpty() ? model->headerData(c, Qt::Horizontal).toString() : oneLine);
    }
    lines << header.join(QLatin1Char('\t'));
    for (int r = top; r <= bottom; ++r) {
        QStringList fields;
        for (int c = left; c <= right; ++c) {
            const QModelIndex index = model->index(r, c);
            fields << (selected.isEmpty() || view->selectionModel()->isSelected(index)
                           ? model->data(index, kFieldRole).toString()
                           : QString());
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FitColumns(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemModel* model = view->model();
    const QAbstractItemView* cells = view;  // the cells' hint is public there
    const int margin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < model->columnCount(); ++c) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = c;
        option.text = model->headerData(c, Qt::Horizontal).toString();
        option.fontMetrics = QFontMetrics(header->font());
        int width = view->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        // The styles draw the arrow in half the header's height beside the
        // label, whose text is centred in what is left.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
            width += header->sizeHint().height() / 2 + 3 * margin;
        header->resizeSection(c, std::max(width + kBreathingRoom, cells->sizeHintForColumn(c)));
    }
}

int FullTableWidth(QTableView* view)
{
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return view->horizontalHeader()->length() + 2 * view->frameWidth() + scrollBar;
}
