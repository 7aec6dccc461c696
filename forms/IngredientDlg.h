#pragma once

#include <vector>

#include "Dialog.h"
#include "IngredientCatalog.h"

// The ingredient database: line n is ingredient number n.
inline constexpr const char* kIngredientDatabase = "kalcoded.daf";

// The ingredient picker on template 130: the database's lines in file
// order, then the analyst's own ingredients (ingredients.daf, numbers 1001
// on; a withdrawn one is not listed), read afresh at every opening, shown
// in aligned columns (number, name, formula, heat of formation, density,
// class, status).  It opens with the number it is given preselected and
// hands back the number picked.
//
// The search field has the focus at opening; typing into it hides the
// entries whose name or formula does not hold the typed text.  The class
// list shows only the ingredients of one class, the element list only
// those whose formula holds that element; a line the engine cannot read has
// neither and is shown only while both lists say "All".  The highlight
// moves to the first entry shown when its own entry is hidden.
// Hiding never renumbers: an entry's number is its line number.  Up, Down
// and the page keys in the search field move the highlight in the list.
// Enter, the OK button (the default) and a double-click take the
// highlighted entry and close with IDOK; with no entry highlighted they
// close with IDOK and take nothing.  Cancel, Esc and Close give IDCANCEL.
//
// A database that cannot be opened is reported ("Error opening data file")
// and the picker closes as if cancelled, without being shown.
class CIngredientDlg : public CDialog {
public:
    explicit CIngredientDlg(int preselected = 0, QWidget* parent = nullptr);

    // The number picked; the number given when the picker closed without
    // taking an entry.
    int Picked() const { return m_picked; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDblclkIngredientList();
    bool FillIngredientList();
    void SelectPickedIngredient();
    void OnFilterChanged();
    void FillElementFilter();
    // The list's row of ingredient NUMBER (LB_ERR for none), and the other way.
    int RowOf(int number) const;
    int NumberAt(int row) const;

    std::vector<CatalogEntry> m_entries;
    int m_picked = 0;
};
