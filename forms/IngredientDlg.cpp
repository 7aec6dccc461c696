#include "ControlIds.h"
#include "IngredientDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <tharsel/Data.h>

#include "Resources.h"

namespace {

// A number of 0 or less preselects the 41st entry.
constexpr int kIndexForNoNumber = 40;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file as bytes; reading stops early at a read error.
std::string ReadAll(std::FILE* file)
{
    std::string contents;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        contents.append(chunk, got);
    return contents;
}

// Draws each entry as its columns; the list's entries keep the lines as
// read.
class ColumnsDelegate : public QStyledItemDelegate {
public:
    ColumnsDelegate(const std::vector<CatalogEntry>& entries, QObject* parent)
        : QStyledItemDelegate(parent), m_entries(entries)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto row = static_cast<std::size_t>(index.row());
        if (row < m_entries.size())
            option->text = QString::fromStdString(CatalogColumns(m_entries[row].number, m_entries[row]));
    }

private:
    const std::vector<CatalogEntry>& m_entries;
};

// The first entry of each filter list shows every ingredient.
constexpr const char* kAllClasses = "All classes";
constexpr const char* kAllElements = "All elements";

// What the picker shows: a part of a name or formula, and a class and an
// element, empty for all.
struct PickerFilter {
    QString search;
    std::string ingredientClass;
    std::string element;
};

bool MatchesSearch(const CatalogEntry& entry, const QString& search)
{
    if (search.isEmpty())
        return true;
    if (!entry.readable)
        return QString::fromStdString(entry.line).contains(search, Qt::CaseInsensitive);
    return QString::fromStdString(entry.name).contains(search, Qt::CaseInsensitive)
           || QString::fromStdString(entry.formula).contains(search, Qt::CaseInsensitive);
}

bool Matches(const CatalogEntry& entry, const PickerFilter& filter)
{
    // A withdrawn own ingredient is kept for its number, never picked.
    if (entry.withdrawn)
        return false;
    if (!filter.ingredientClass.empty() && entry.ingredientClass != filter.ingredientClass)
        return false;
    if (!filter.element.empty()
        && std::find(entry.elements.begin(), entry.elements.end(), filter.element) == entry.elements.end())
        return false;
    return MatchesSearch(entry, filter.search);
}

bool IsListKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

}  // namespace

CIngredientDlg::CIngredientDlg(int preselected, QWidget* parent)
    : CDialog(kIngredientDialogTemplate, parent), m_picked(preselected)
{
    MapDoubleClicked(IDC_INGREDIENT_LIST, [this] { OnDblclkIngredientList(); });
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_INGREDIENT_LIST));
    list->setItemDelegate(new ColumnsDelegate(m_entries, list));
    list->setToolTip(QStringLiteral("Enter or a double-click takes the highlighted ingredient"));
    auto* search = qobject_cast<QLineEdit*>(GetDlgItem(IDC_INGREDIENT_SEARCH));
    search->setToolTip(QStringLiteral("Part of a name or formula"));
    connect(search, &QLineEdit::textChanged, this, [this] { OnFilterChanged(); });
    ComboBoxAddString(IDC_CLASS_FILTER, kAllClasses);
    for (const std::string& name : tharsel::IngredientClasses())
        ComboBoxAddString(IDC_CLASS_FILTER, name);
    ComboBoxSetCurSel(IDC_CLASS_FILTER, 0);
    MapSelChange(IDC_CLASS_FILTER, [this] { OnFilterChanged(); });
    MapSelChange(IDC_ELEMENT_FILTER, [this] { OnFilterChanged(); });
    GetDlgItem(IDC_CLASS_FILTER)->setToolTip(QStringLiteral("Only the ingredients of this class"));
    GetDlgItem(IDC_ELEMENT_FILTER)->setToolTip(QStringLiteral("Only the ingredients that hold this element"));
    SetDlgItemText(IDC_COLUMN_HEADER, CatalogHeader());
}

bool CIngredientDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!FillIngredientList()) {
        // The form behind keeps everything typed into it: the picker just
        // closes as if cancelled.
        MessageBox("Error opening data file", "Error", MB_OK);
        EndDialog(IDCANCEL);
        return false;
    }
    SelectPickedIngredient();
    return true;
}

// One entry per line of the database, in file order, whatever a line's
// length, so that an entry's position is always its line number; then one
// per line of the own file, ingredients 1001 on.  Each entry is its line as
// read in text mode: a carriage return before the line feed is dropped, the
// line feed stays, and a last line without a line end gets none.
bool CIngredientDlg::FillIngredientList()
{
    const File file(std::fopen(kIngredientDatabase, "rb"));
    if (!file)
        return false;
    const std::string database = ReadAll(file.get());
    const std::string own = ReadFileContents(kOwnIngredientsFile).value_or("");
    m_entries = ReadCatalogEntries(database, own);
    std::vector<std::string> lines = SplitDatabaseLines(database);
    const std::vector<std::string> ownLines = SplitDatabaseLines(own);
    lines.insert(lines.end(), ownLines.begin(), ownLines.end());
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        ListBoxAddString(IDC_INGREDIENT_LIST, lines[row]);
    // Selecting hands the entries to the view, which can hide only rows it
    // holds; the preselection follows.
    ListBoxSetCurSel(IDC_INGREDIENT_LIST, LB_ERR);
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_INGREDIENT_LIST));
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].withdrawn)
            list->setRowHidden(static_cast<int>(row), true);
    }
    FillElementFilter();
    return true;
}

int CIngredientDlg::RowOf(int number) const
{
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].number == number)
            return static_cast<int>(row);
    }
    return LB_ERR;
}

int CIngredientDlg::NumberAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size())
        return 0;
    return m_entries[static_cast<std::size_t>(row)].number;
}

// "All elements", then every element the database's formulas hold, in
// alphabetical order.
void CIngredientDlg::FillElementFilter()
{
    std::vector<std::string> elements;
    for (const CatalogEntry& entry : m_entries)
        elements.insert(elements.end(), entry.elements.begin(), entry.elements.end());
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    ComboBoxAddString(IDC_ELEMENT_FILTER, kAllElements);
    for (const std::string& element : elements)
        ComboBoxAddString(IDC_ELEMENT_FILTER, element);
    ComboBoxSetCurSel(IDC_ELEMENT_FILTER, 0);
}

void CIngredientDlg::SelectPickedIngredient()
{
    int index = m_picked <= 0 ? kIndexForNoNumber : RowOf(m_picked);
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_INGREDIENT_LIST));
    if (index != LB_ERR && list->isRowHidden(index))
        index = LB_ERR;  // a withdrawn own ingredient is not offered
    ListBoxSetCurSel(IDC_INGREDIENT_LIST, index);
}

void CIngredientDlg::OnFilterChanged()
{
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_INGREDIENT_LIST));
    PickerFilter filter;
    filter.search = QString::fromStdString(GetDlgItemText(IDC_INGREDIENT_SEARCH)).trimmed();
    const int classChoice = ComboBoxGetCurSel(IDC_CLASS_FILTER);
    if (classChoice > 0)
        filter.ingredientClass = ComboBoxGetText(IDC_CLASS_FILTER, classChoice);
    const int elementChoice = ComboBoxGetCurSel(IDC_ELEMENT_FILTER);
    if (elementChoice > 0)
        filter.element = ComboBoxGetText(IDC_ELEMENT_FILTER, elementChoice);
    int firstShown = LB_ERR;
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        const bool shown = Matches(m_entries[row], filter);
        // Only the rows that change: each change costs the view a lookup.
        if (list->isRowHidden(static_cast<int>(row)) == shown)
            list->setRowHidden(static_cast<int>(row), !shown);
        if (shown && firstShown == LB_ERR)
            firstShown = static_cast<int>(row);
    }
    const int current = ListBoxGetCurSel(IDC_INGREDIENT_LIST);
    if (current == LB_ERR || list->isRowHidden(current))
        ListBoxSetCurSel(IDC_INGREDIENT_LIST, firstShown);
}

// Enter and the OK button take the highlighted entry.
void CIngredientDlg::OnOK()
{
    auto* list = qobject_cast<QListView*>(GetDlgItem(IDC_INGREDIENT_LIST));
    const int current = ListBoxGetCurSel(IDC_INGREDIENT_LIST);
    if (current != LB_ERR && !list->isRowHidden(current))
        m_picked = NumberAt(current);
    CDialog::OnOK();
}

void CIngredientDlg::OnDblclkIngredientList()
{
    m_picked = NumberAt(ListBoxGetCurSel(IDC_INGREDIENT_LIST));
    CDialog::OnOK();
}

// The keys that move through a list move the list's highlight while the
// search field keeps the focus.
bool CIngredientDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == GetDlgItem(IDC_INGREDIENT_SEARCH)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsListKey(key->key()) && key->modifiers() == Qt::NoModifier) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(GetDlgItem(IDC_INGREDIENT_LIST), &copy);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}
