#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IngredientCatalog.h"
#include "IngredientFields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Tools -> Ingredients...: the whole library in one window, the shipped
// database (kalcoded.daf, never written) and the analyst's own ingredients
// (ingredients.daf, own line k being ingredient 1000 + k), both in the
// working directory.  Search as you type (name, formula or number), filters
// by class, element and status; each line's formula, heat of formation,
// density, their uncertainties, class, status and source.
//
// Add, Edit (own lines) and Duplicate (any line: a shipped one becomes an
// own copy to change) open the editor; Withdraw marks an own line withdrawn
// after asking, naming the saved cases of the folder that use it (Restore
// takes the mark away).  Lines are never removed, so no number moves.
// Changes are kept in the window until Save writes the own file whole and
// atomically (a temporary file renamed over it): a write that fails leaves
// the file as it was and the changes in the window.  A file changed by
// someone else since it was read is not written over.
class IngredientsWindow : public QDialog {
public:
    explicit IngredientsWindow(QWidget* parent = nullptr);

    // The entries shown, shipped then own, in order of number.
    const std::vector<CatalogEntry>& Entries() const { return m_entries; }
    bool HasUnsavedChanges() const { return m_modified; }
    // The saved cases ("*.inp" of the working directory) whose decks name
    // ingredient NUMBER, by case name.
    static std::vector<std::string> CasesUsing(int number);
    // Writes the own file; false, after saying why, when it could not be.
    bool Save();
    // Called each time the own file has been written.
    void OnSaved(std::function<void()> saved) { m_saved = std::move(saved); }

protected:
    void done(int result) override;

private:
    void Load();
    void LoadElementsWithProducts();
    void FillTable();
    void FillElementFilter();
    void ApplyFilter();
    void UpdateButtons();
    void ShowStatus();
    const CatalogEntry* Selected() const;
    void OpenEditor(const CatalogEntry* from, bool replacing);
    void Put(const tharsel::IngredientInfo& ingredient, int replacing);
    void OnWithdraw();
    void SetOwnLine(std::size_t index, const std::string& line);

    std::vector<CatalogEntry> m_entries;
    std::string m_database;              // the shipped file's contents
    std::vector<std::string> m_ownLines;  // the own file's lines, without line ends, as edited
    std::optional<std::string> m_ownOnDisk;  // the own file as read (nothing: there was none)
    bool m_modified = false;
    std::vector<std::string> m_withProducts;  // empty: not known
    std::string m_failure;               // why the database could not be read
    std::function<void()> m_saved;

    QLineEdit* m_search = nullptr;
    QComboBox* m_classFilter = nullptr;
    QComboBox* m_elementFilter = nullptr;
    QComboBox* m_statusFilter = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_withdraw = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_status = nullptr;
};

// The editor of one own line: each field with its fault beside it as you
// type, the molar mass and the heat of formation per kilogram as you type,
// a unit chooser for the heat of formation and its uncertainty.  OK is
// enabled while every field is right; Ingredient() is then the line's.
class IngredientEditor : public QDialog {
public:
    // ELEMENTS: those with product species (empty: not checked).
    IngredientEditor(const QString& title, const IngredientFields& fields, std::vector<std::string> elements,
                     QWidget* parent = nullptr);

    const IngredientFieldCheck& Check() const { return m_check; }
    // The line's ingredient, when every field is right.
    const std::optional<tharsel::IngredientInfo>& Result() const { return m_check.ingredient; }

private:
    // A row of the editor: label, field (and EXTRA beside it), its fault.
    QLineEdit* AddField(const char* name, const QString& label, const std::string& text, QWidget* extra = nullptr);
    void Recheck();

    std::vector<std::string> m_elements;
    IngredientFieldCheck m_check;
    QComboBox* m_unit = nullptr;
    QComboBox* m_class = nullptr;
    QComboBox* m_statusChoice = nullptr;
    QLabel* m_molarMass = nullptr;
    QLabel* m_perKilogram = nullptr;
    QPushButton* m_ok = nullptr;
    int m_row = 0;
};
