#pragma once

#include <QIcon>

#include <filesystem>
#include <string>
#include <vector>

#include "CaseRecord.h"
#include "DeckOptions.h"
#include "Dialog.h"
#include "IngredientCatalog.h"
#include "RunCase.h"

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolButton;

// The system-menu command of the About entry.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

// The main case form: one case record in the controls of template 102.
// Run (the default button, so also Enter) runs the case and the form stays
// open; Exit, Esc and Close close it without taking its values.
//
// Beside each ingredient row the form names the row's ingredient from the
// database; beside the fields it gives their units.  A menu bar above the
// controls offers File (New, Open..., Save, Copy Data Files Here, Export,
// the last eight cases, Exit), Run, Tools (Nozzle..., Closed vessel...,
// Optimise...) and Help; a status line below them says what was done.
struct SavedCase;

class CCaseDlg : public CDialog, public RunCaseHost {
public:
    explicit CCaseDlg(QWidget* parent = nullptr);
    ~CCaseDlg() override;

    CaseRecord& Record() { return m_record; }
    const CaseRecord& Record() const { return m_record; }

    // Disables both fields of all ten ingredient rows, then enables rows 1
    // to N (none for N below 1, all ten for N above 10).
    void EnableIngredientRows(int n);

    // What a Run needs of the form.
    bool TakeFormIntoRecord() override;
    void ShowError(const std::string& text) override;
    CommandOutcome System(const std::string& commandLine) override;

    // Opens the composition optimiser over the form's ingredient rows (2 to
    // 10), beside the form, which stays usable; "Use this composition" there
    // puts the optimum's weights into the rows (CaseOptimise.cpp).  While an
    // optimiser is open, it is brought to the front instead.
    void OnOptimise();

    // Tools -> Ingredients...: the shipped and own ingredients in one window
    // beside the form (IngredientsWindow.h); when it saves the own file, the
    // names beside the rows are read again.  While it is open, it is brought
    // to the front instead.
    void OnIngredients();

    // Tools > Nozzle...: the case's inputs beyond the deck (the nozzle of the
    // delivered-performance estimate) in CNozzleDlg.  Run writes them beside
    // the deck and the case's copy; loading a case by name brings its own
    // back, or none.
    void OnNozzle();
    // Tools > Closed vessel...: whether each run is also burnt in a closed
    // vessel, and its loading density, in CVesselDlg; kept and written with
    // the other inputs beyond the deck.
    void OnVessel();
    const DeckOptions& Extras() const { return m_extras; }

    // File > Export > openMotor motor...: the case the last Run computed
    // ("<case>.inp" and "<case>.opt" as that Run wrote them), computed again
    // in process and written as an openMotor motor with the burn rate asked
    // for in COpenMotorDlg (CaseExport.cpp).  Before any Run there is nothing
    // to export and the entry is disabled.
    void OnExportOpenMotor();
    // The case name of the last Run; empty before one.
    const std::string& LastRunCase() const { return m_lastRunCase; }

    // Icon 128, at both sizes, for as long as the form lives.
    const QIcon m_hIcon;

    // File menu.  New: the record's defaults in a fresh form.  Open: a case
    // chosen among the "*.inp" files of the working directory, loaded as
    // leaving the case file name loads it.  Save: input.dat and
    // "<case>.inp" written as Run writes them; nothing is started.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    // Loads the saved case NAME (without ".inp") as the case loader does.
    void OpenCase(const std::string& name);

    // The engine's data files installed with the program (by default found
    // from its path).  When the working directory lacks some that this
    // folder holds, the status line says so and offers Copy Data Files Here
    // (in the File menu, and as a button beside the status line), which
    // copies the missing ones into the working directory; nothing is copied
    // without it.
    void OfferDataFilesFrom(const std::filesystem::path& installed);
    void OnCopyDataFiles();
    QAction* CopyDataFilesAction() const { return m_copyDataFiles; }
    QToolButton* CopyDataFilesButton() const { return m_copyDataFilesButton; }
    // The cases of the working directory, the most recently saved first, at
    // most eight: the File menu lists them.
    static std::vector<std::string> RecentCases();

    QMenuBar* MenuBar() const { return m_menuBar; }
    QStatusBar* StatusLine() const { return m_statusLine; }
    // The text of the status line.
    std::string StatusText() const;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    // Run.
    void OnOK() override;
    void OnSysCommand(unsigned id) override;
    // F1: help on the focused field, or the ingredient picker on an
    // ingredient-ID field (FieldHelp.cpp).
    bool OnHelpInfo() override;

private:
    void OnKillfocusComponentCount();
    // Leaving the case file name: a saved "<name>.inp" fills the form and
    // runs 2 and later of the run table.  No such file passes in silence; a
    // deck that cannot be loaded is reported and changes nothing.
    void LoadCaseFile();
    void ShowSavedCase(const SavedCase& saved);
    // Loads the case named in field 1000; true when a saved case was shown.
    bool LoadNamedCase();
    void CreateMenus();
    void FillRecentCases();
    void ShowStatus(const std::string& text);
    // The ingredient's name beside row R, from the ID field's text.
    void ShowIngredientName(int row);
    void ShowPressureUnits();
    // Run and Save need a case file name that can name files in the working
    // directory: not empty, without "/", "\" or ":" and not beginning with a
    // dot.  Otherwise they refuse, with the focus on the case file name, and
    // write nothing.
    bool HasCaseFileName();
    // Says in the status line which data files are missing, and shows the
    // action that copies them, or hides it when none is.
    void ShowDataFileOffer();
    void OnAboutButton();
    // The Parametric Run button: the form into the record and run 1, the
    // parametric form, and on its OK the Run.
    void OnParametricRun();

    CaseRecord m_record;
    IngredientCatalog m_catalog;
    DeckOptions m_extras;
    std::string m_lastRunCase;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_exportOpenMotor = nullptr;
    QStatusBar* m_statusLine = nullptr;
    QAction* m_copyDataFiles = nullptr;
    QToolButton* m_copyDataFilesButton = nullptr;
    std::filesystem::path m_installedData;
    QMetaObject::Connection m_focusWatch;
};
