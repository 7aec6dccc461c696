#pragma once

#include <QString>
#include <QStringList>

class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;

// The results window's tables: read-only, sorted by clicking a header, a
// cell's whole value kept for copying while it shows rounded.

// Where an item keeps its value for copying, and what it sorts by.
inline constexpr int kFieldRole = 0x0100 + 1;  // Qt::UserRole + 1
inline constexpr int kSortRole = 0x0100 + 2;

QTableView* MakeTableView(QWidget* parent, const char* name);

// An item that shows SHOWN, copies as FIELD and sorts by VALUE (numbers
// right-aligned); a text item sorts and copies as its text.
QStandardItem* MakeNumberItem(const QString& shown, const QString& field, double value);
QStandardItem* MakeTextItem(const QString& text);

// A header in lines of about WIDTH characters, broken between words only
// (a unit in parentheses kept whole), so that a narrow column holds it.
QString WrapHeader(const QString& header, int width = 12);

// Sets the model's column headers: HEADERS wrapped, each one-line header
// kept as its tooltip (and for copying).  Where SHOWN gives a header, the
// column shows that one instead (a short one beside the column it belongs to).
void SetHeaders(QStandardItemModel* model, const QStringList& headers, const QStringList& shown = {});

// The selected cells (all of the table when none), tab-separated with a
// one-line header, each cell's whole value.
QString TableViewText(const QTableView* view);

// Each column as wide as its header's longest line and its cells, with room
// for the sort arrow only in the column sorted by: the headers are
// wrapped, and the arrow's room in every column would widen a table of
// a dozen figures past the screen.
void FitColumns(QTableView* view);

// The width that shows every column without a scroll bar, frame included.
int FullTableWidth(QTableView* view);
