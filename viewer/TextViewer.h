#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QSet>

#include <QString>
#include <QStringList>

#include "CaseFigures.h"
#include "ColumnNames.h"
#include "ResultsTable.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QFileSystemWatcher;
class QTableView;
class QTabWidget;
class QTimer;
class ResultsPlotPanel;
class QLabel;
class QLineEdit;
class QPrinter;
class QStackedWidget;
class ReportView;
class SpeciesPage;
class SummaryPage;
class VesselPage;

// The results window: a read-only view of one text file, for the engine's
// fixed-column reports (fixed-pitch font, no wrapping, find, print, print to
// PDF and Save As) and, when the case's tables lie beside the report, the
// pages "Summary" (the key figures of the runs in words and units,
// sortable, copied as tab-separated text), "Species" and "Plots", and
// "Closed vessel" (the pressure against the loading density) when the runs
// were burnt in a closed vessel.  The
// choice of units (SI or US) is the whole window's and is remembered, as is
// the window's size; the first window opens wide enough for the summary.
// A file that cannot be shown gives a window that says why.  When the
// report changes on disk the window reloads, keeping its page and scroll
// positions.
class TextViewer : public QMainWindow {
    Q_OBJECT

public:
    explicit TextViewer(QWidget* parent = nullptr);

    // Every word is part of the one file name, joined by one blank.
    static QString FileNameFromWords(const QStringList& words);

    // Shows FILENAME, or why it cannot be shown; false in that case.
    bool Open(const QString& fileName);
    QString FileName() const { return m_fileName; }
    bool IsShowingFile() const { return m_shown; }
    QString Problem() const;

    // Writes the file's bytes, as read, to PATH; false (and a message) when
    // that failed.
    bool SaveAs(const QString& path);
    bool PrintToPdf(const QString& path);
    void PrintTo(QPrinter& printer);
    // From the cursor on (or back), wrapping round the ends; false when the
    // text is nowhere.
    bool Find(const QString& text, bool backward);

    static constexpr qint64 kLargestFile = 256LL * 1024 * 1024;

    // The pages shown, "Report" first.
    QStringList PageNames() const;
    void ShowPage(const QString& name);
    QString CurrentPage() const;
    // The Plots page, filled with the case's table.
    ResultsPlotPanel* Plots();
    // Reads the file and its tables again, keeping the page and the scroll
    // positions; the watcher calls it when they change.
    void Reload();
    // The selected cells of the Summary or Species page (all of it when none
    // is selected), tab-separated with a header line in words, every digit.
    QString TableText(const QString& page) const;
    // The units of the whole window; the choice is remembered for the next.
    UnitSystem Units() const { return m_units; }
    void SetUnits(UnitSystem system);
    // The case's table as the window shows it.
    CaseFigures Figures() const;
    SummaryPage* Summary() { return m_summaryPage; }
    SpeciesPage* Species() { return m_speciesPage; }
    // The "Closed vessel" page, filled; shown while "<case>-vessel.csv" lies
    // beside the report.
    VesselPage* Vessel();

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    void OnSaveAs();
    void OnPrint();
    void OnPrintToPdf();
    void OnEscape();
    void OnCopy();

private:
    void BuildPages(QWidget* parent);
    void BuildActions();
    void FitToReportWidth();
    void BuildFindBar(QWidget* parent);
    void ShowProblem(const QString& text);
    void ShowText(const QByteArray& bytes);
    void EnableFileActions(bool enabled);
    void UpdatePosition();
    void Zoom(int points);
    QString SuggestedName(const QString& suffix) const;
    void LoadTables();
    void FillPage(QWidget* page);
    QStringList RunLabels() const;
    void PlaceFirstTime();
    void Watch();
    void OnFileEvent();
    QByteArray Stamp() const;
    void PlaceOnScreen();

    QString m_fileName;
    QByteArray m_bytes;
    bool m_shown = false;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_reportPage = nullptr;
    SummaryPage* m_summaryPage = nullptr;
    SpeciesPage* m_speciesPage = nullptr;
    QTableView* m_summary = nullptr;
    QTableView* m_species = nullptr;
    UnitSystem m_units = UnitSystem::SI;
    QStringList m_componentNames;
    QActionGroup* m_unitActions = nullptr;
    bool m_placed = false;
    ResultsPlotPanel* m_plots = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_reloadTimer = nullptr;
    QByteArray m_stamp;
    ResultsTable m_caseTable;
    ResultsTable m_speciesTable;
    ResultsTable m_vesselTable;
    VesselPage* m_vesselPage = nullptr;
    QSet<QWidget*> m_stalePages;

    QStackedWidget* m_pages = nullptr;
    ReportView* m_text = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findText = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QLabel* m_findStatus = nullptr;
    QLabel* m_position = nullptr;

    QAction* m_saveAs = nullptr;
    QAction* m_print = nullptr;
    QAction* m_printToPdf = nullptr;
    QAction* m_find = nullptr;
    QAction* m_findNext = nullptr;
    QAction* m_findPrevious = nullptr;
};
