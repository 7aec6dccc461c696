#include "TextViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUtf8StringView>
#include <QVBoxLayout>

#include <algorithm>

#include "IngredientNames.h"
#include "ReportView.h"
#include "ResultsPlot.h"
#include "ResultsTable.h"
#include "SpeciesPage.h"
#include "VesselPage.h"
#include "SummaryPage.h"
#include "TableViews.h"

namespace {

const char* const kTitleSuffix = " - wtharsel viewer";

// The names of the pages, as their tabs show them.
const char* const kReportPage = "Report";
const char* const kSummaryPage = "Summary";
const char* const kSpeciesPage = "Species";
const char* const kPlotsPage = "Plots";
const char* const kVesselPage = "Closed vessel";

// What the window remembers from one start to the next.
const char* const kUnitsKey = "units";
const char* const kSizeKey = "windowSize";

QSettings Settings()
{
    return QSettings(QStringLiteral("wtharsel"), QStringLiteral("viewer"));
}

// Room left for the window's frame and title bar, which are not known
// before the window is shown.
constexpr int kFrameAllowance = 48;

// A fixed-pitch font whatever the desktop's default: the report is laid out
// in columns.
QFont FixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    font.setPointSize(10);
    return font;
}

// The bytes with each CR LF as one line feed.
QByteArray WithLineFeeds(const QByteArray& bytes)
{
    QByteArray lines(bytes.size(), Qt::Uninitialized);
    char* out = lines.data();
    const char* in = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] != '\r' || i + 1 == size || in[i + 1] != '\n')
            *out++ = in[i];
    }
    lines.truncate(out - lines.data());
    return lines;
}

// UTF-8 when the bytes are, else Latin-1 (any byte is a character there),
// with the line ends of either platform read as one.
QString DecodeText(const QByteArray& bytes)
{
    const QByteArray lines = WithLineFeeds(bytes);
    QString text = QUtf8StringView(lines).isValidUtf8() ? QString::fromUtf8(lines) : QString::fromLatin1(lines);
    text.replace(QChar(0), QChar(0x2400));  // a NUL byte shows as a symbol, not as nothing
    return text;
}

}  // namespace

TextViewer::TextViewer(QWidget* parent) : QMainWindow(parent)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(true);
    // A report without its tables shows as the report alone.
    m_tabs->setTabBarAutoHide(true);
    m_reportPage = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(m_reportPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildPages(m_reportPage);
    layout->addWidget(m_pages);
    BuildFindBar(m_reportPage);
    layout->addWidget(m_findBar);
    m_tabs->addTab(m_reportPage, tr(kReportPage));
    setCentralWidget(m_tabs);

    m_watcher = new QFileSystemWatcher(this);
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    // The engine writes the report, then its tables: one reload for both.
    m_reloadTimer->setInterval(250);
    connect(m_reloadTimer, &QTimer::timeout, this, &TextViewer::OnFileEvent);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        FillPage(m_tabs->widget(index));
        // The line and column are the report's.
        m_position->setVisible(m_tabs->widget(index) == m_reportPage);
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_reloadTimer, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_reloadTimer, qOverload<>(&QTimer::start));

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("position"));
    statusBar()->addPermanentWidget(m_position);
    connect(m_text, &ReportView::CursorMoved, this, &TextViewer::UpdatePosition);

    m_units = UnitSystemFromKey(Settings().value(QLatin1String(kUnitsKey)).toString());
    BuildActions();
    FitToReportWidth();
    Open(QString());
}

// The report, or in its place the words that say why there is none.
void TextViewer::BuildPages(QWidget* parent)
{
    m_pages = new QStackedWidget(parent);
    m_text = new ReportView(m_pages);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(FixedPitchFont());
    m_problem = new QLabel(m_pages);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setAlignment(Qt::AlignCenter);
    m_problem->setWordWrap(true);
    m_problem->setMargin(24);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pages->addWidget(m_text);
    m_pages->addWidget(m_problem);
}

// Wide enough for a report's columns and 40 lines, where the screen allows,
// and wholly on the screen.
void TextViewer::FitToReportWidth()
{
    const QFontMetrics metrics(m_text->font());
    resize(metrics.horizontalAdvance(QLatin1Char('0')) * 104, metrics.lineSpacing() * 40);
    PlaceOnScreen();
}

// The window, its frame and title bar included, within the screen's free
// area (without panels), centred there; a window manager that would place
// it lower down is told where.
void TextViewer::PlaceOnScreen()
{
    const QScreen* screen = QApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect free = screen->availableGeometry();
    const QSize room(free.width() - kFrameAllowance, free.height() - 2 * kFrameAllowance);
    resize(size().boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), free));
}

QString TextViewer::FileNameFromWords(const QStringList& words)
{
    return words.join(QLatin1Char(' '));
}

void TextViewer::BuildActions()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    m_saveAs = file->addAction(tr("Save &As..."), this, &TextViewer::OnSaveAs);
    m_saveAs->setObjectName(QStringLiteral("saveAs"));
    m_saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_print = file->addAction(tr("&Print..."), this, &TextViewer::OnPrint);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setShortcut(QKeySequence::Print);
    m_printToPdf = file->addAction(tr("Print to P&DF..."), this, &TextViewer::OnPrintToPdf);
    m_printToPdf->setObjectName(QStringLiteral("printToPdf"));
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* copy = edit->addAction(tr("&Copy"), this, &TextViewer::OnCopy);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    QAction* all = edit->addAction(tr("Select &All"), m_text, &ReportView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    edit->addSeparator();
    m_find = edit->addAction(tr("&Find..."), this, &TextViewer::OnFind);
    m_find->setObjectName(QStringLiteral("find"));
    m_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findNext = edit->addAction(tr("Find &Next"), this, &TextViewer::OnFindNext);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_findNext->setShortcut(QKeySequence(Qt::Key_F3));
    m_findPrevious = edit->addAction(tr("Find &Previous"), this, &TextViewer::OnFindPrevious);
    m_findPrevious->setObjectName(QStringLiteral("findPrevious"));
    m_findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* larger = view->addAction(tr("&Larger Text"), this, [this] { Zoom(1); });
    larger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* smaller = view->addAction(tr("&Smaller Text"), this, [this] { Zoom(-1); });
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    view->addSeparator();
    m_unitActions = new QActionGroup(this);
    const struct {
        UnitSystem system;
        const char* text;
        const char* name;
    } units[] = {{UnitSystem::SI, "&SI Units (MPa, N s/kg, m/s)", "unitsSI"},
                 {UnitSystem::US, "&US Units (psia, lbf s/lbm, ft/s)", "unitsUS"}};
    for (const auto& unit : units) {
        QAction* action = view->addAction(tr(unit.text));
        action->setObjectName(QString::fromLatin1(unit.name));
        action->setCheckable(true);
        action->setChecked(unit.system == m_units);
        action->setData(UnitSystemKey(unit.system));
        m_unitActions->addAction(action);
        const UnitSystem system = unit.system;
        connect(action, &QAction::triggered, this, [this, system] { SetUnits(system); });
    }

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escape"));
    connect(escape, &QShortcut::activated, this, &TextViewer::OnEscape);
}

void TextViewer::BuildFindBar(QWidget* parent)
{
    m_findBar = new QWidget(parent);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(m_findBar);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel(tr("Find:"), m_findBar);
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("findText"));
    label->setBuddy(m_findText);
    m_matchCase = new QCheckBox(tr("Match &case"), m_findBar);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    auto* next = new QPushButton(tr("&Next"), m_findBar);
    auto* previous = new QPushButton(tr("&Previous"), m_findBar);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    layout->addWidget(label);
    layout->addWidget(m_findText, 1);
    layout->addWidget(m_matchCase);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(m_findStatus, 1);
    connect(m_findText, &QLineEdit::returnPressed, this, &TextViewer::OnFindNext);
    connect(next, &QPushButton::clicked, this, &TextViewer::OnFindNext);
    connect(previous, &QPushButton::clicked, this, &TextViewer::OnFindPrevious);
    m_findBar->hide();
}

bool TextViewer::Open(const QString& fileName)
{
    m_fileName = fileName;
    m_bytes.clear();
    setWindowTitle((fileName.isEmpty() ? tr("No file") : QFileInfo(fileName).fileName()) + QLatin1String(kTitleSuffix));
    if (fileName.isEmpty()) {
        ShowProblem(tr("No file was named. Start the viewer with the name of the file to show."));
        return false;
    }
    const QFileInfo info(fileName);
    if (!info.exists()) {
        ShowProblem(tr("Cannot show \"%1\": there is no such file in %2.")
                        .arg(fileName, QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    if (info.isDir()) {
        ShowProblem(tr("Cannot show \"%1\": it is a folder, not a file.").arg(fileName));
        return false;
    }
    if (info.size() > kLargestFile) {
        ShowProblem(tr("Cannot show \"%1\": it holds %2 MB, and the viewer shows files up to %3 MB.")
                        .arg(fileName)
                        .arg(info.size() / (1024 * 1024))
                        .arg(kLargestFile / (1024 * 1024)));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowProblem(tr("Cannot show \"%1\": %2.").arg(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowProblem(tr("Cannot show \"%1\": %2.").arg(fileName, file.errorString()));
        return false;
    }
    ShowText(bytes);
    LoadTables();
    if (!m_placed)
        PlaceFirstTime();
    Watch();
    m_stamp = Stamp();
    return true;
}

QString TextViewer::Problem() const
{
    return m_shown ? QString() : m_problem->text();
}

void TextViewer::ShowProblem(const QString& text)
{
    while (m_tabs->count() > 1)
        m_tabs->removeTab(1);
    Watch();
    m_stamp = Stamp();
    m_shown = false;
    m_text->SetText(QString());
    m_problem->setText(text);
    m_pages->setCurrentWidget(m_problem);
    m_findBar->hide();
    EnableFileActions(false);
    m_position->clear();
}

void TextViewer::ShowText(const QByteArray& bytes)
{
    m_bytes = bytes;
    m_shown = true;
    m_text->SetText(DecodeText(bytes));
    m_pages->setCurrentWidget(m_text);
    EnableFileActions(true);
    m_text->setFocus();
    UpdatePosition();
}

void TextViewer::EnableFileActions(bool enabled)
{
    for (QAction* action : {m_saveAs, m_print, m_printToPdf, m_find, m_findNext, m_findPrevious})
        action->setEnabled(enabled);
}

void TextViewer::UpdatePosition()
{
    if (!m_shown)
        return;
    m_position->setText(tr("Line %1, column %2").arg(m_text->CursorLine() + 1).arg(m_text->CursorColumn() + 1));
}

void TextViewer::Zoom(int points)
{
    QFont font = m_text->font();
    font.setPointSize(std::clamp(font.pointSize() + points, 6, 40));
    m_text->setFont(font);
}

QString TextViewer::SuggestedName(const QString& suffix) const
{
    const QFileInfo info(m_fileName);
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName() + suffix;
    return info.absoluteDir().filePath(base);
}

bool TextViewer::SaveAs(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        QMessageBox::warning(this, windowTitle(), tr("Cannot save \"%1\": %2.").arg(path, file.errorString()));
        return false;
    }
    statusBar()->showMessage(tr("Saved as %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

void TextViewer::PrintTo(QPrinter& printer)
{
    printer.setDocName(QFileInfo(m_fileName).fileName());
    m_text->Print(printer, m_fileName);
}

bool TextViewer::PrintToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintTo(printer);
    if (QFileInfo(path).size() <= 0) {
        QMessageBox::warning(this, windowTitle(), tr("Cannot write \"%1\".").arg(path));
        return false;
    }
    statusBar()->showMessage(tr("Printed to %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool TextViewer::Find(const QString& text, bool backward)
{
    if (text.isEmpty() || !m_shown)
        return false;
    const Qt::CaseSensitivity sensitivity = m_matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString& all = m_text->Text();
    m_findStatus->clear();
    // Forward from the end of the selection (a match found before), backward
    // from before its start; then once round from the other end.
    const qsizetype before = m_text->SelectionStart() - 1;
    qsizetype at = backward ? (before < 0 ? -1 : all.lastIndexOf(text, before, sensitivity))
                            : all.indexOf(text, m_text->SelectionEnd(), sensitivity);
    if (at < 0) {
        at = backward ? all.lastIndexOf(text, -1, sensitivity) : all.indexOf(text, 0, sensitivity);
        if (at < 0) {
            m_findStatus->setText(tr("Cannot find \"%1\"").arg(text));
            return false;
        }
        m_findStatus->setText(backward ? tr("Went on from the end") : tr("Went on from the top"));
    }
    m_text->Select(at, at + text.size());
    return true;
}

void TextViewer::OnFind()
{
    if (!m_shown)
        return;
    const QString selected = m_text->SelectedText();
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
        m_findText->setText(selected);
    m_findBar->show();
    m_findText->setFocus();
    m_findText->selectAll();
}

void TextViewer::OnFindNext()
{
    if (m_findText->text().isEmpty()) {
        OnFind();
        return;
    }
    Find(m_findText->text(), false);
}

void TextViewer::OnFindPrevious()
{
    if (m_findText->text().isEmpty()) {
        OnFind();
        return;
    }
    Find(m_findText->text(), true);
}

void TextViewer::OnEscape()
{
    if (m_findBar->isVisible() && m_findBar->isAncestorOf(QApplication::focusWidget())) {
        m_findBar->hide();
        m_text->setFocus();
        return;
    }
    close();
}

void TextViewer::OnSaveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), SuggestedName(QString()));
    if (!path.isEmpty())
        SaveAs(path);
}

void TextViewer::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print %1").arg(QFileInfo(m_fileName).fileName()));
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void TextViewer::OnPrintToPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Print to PDF"), SuggestedName(QStringLiteral(".pdf")),
                                                      tr("PDF files (*.pdf)"));
    if (!path.isEmpty())
        PrintToPdf(path);
}

// ---- the case's tables --------------------------------------------------

void TextViewer::LoadTables()
{
    const std::optional<ResultsTable> cases = ReadResultsTable(CaseTablePath(m_fileName));
    if (!cases || cases->IsEmpty()) {
        while (m_tabs->count() > 1)
            m_tabs->removeTab(1);
        return;
    }
    if (m_summaryPage == nullptr) {
        m_summaryPage = new SummaryPage(m_tabs);
        m_summaryPage->setObjectName(QStringLiteral("summaryPage"));
        m_summaryPage->SetUnits(m_units);
        m_summary = m_summaryPage->Table();
        connect(m_summaryPage, &SummaryPage::UnitsChosen, this, &TextViewer::SetUnits);
        m_speciesPage = new SpeciesPage(m_tabs);
        m_speciesPage->setObjectName(QStringLiteral("speciesPage"));
        m_species = m_speciesPage->Table();
        m_plots = new ResultsPlotPanel(m_tabs);
        m_plots->setObjectName(QStringLiteral("plots"));
    }
    if (m_tabs->count() == 1) {
        m_tabs->addTab(m_summaryPage, tr(kSummaryPage));
        m_tabs->addTab(m_speciesPage, tr(kSpeciesPage));
        m_tabs->addTab(m_plots, tr(kPlotsPage));
    }
    m_caseTable = *cases;
    m_speciesTable = ReadResultsTable(SpeciesTablePath(m_fileName)).value_or(ResultsTable{});
    // The closed vessel's page while its table lies beside the report.
    m_vesselTable = ReadResultsTable(VesselTablePath(m_fileName)).value_or(ResultsTable{});
    if (m_vesselPage == nullptr) {
        m_vesselPage = new VesselPage(m_tabs);
        m_vesselPage->setObjectName(QStringLiteral("vesselPage"));
    }
    const int vesselTab = m_tabs->indexOf(m_vesselPage);
    if (m_vesselTable.IsEmpty() && vesselTab >= 0)
        m_tabs->removeTab(vesselTab);
    else if (!m_vesselTable.IsEmpty() && vesselTab < 0)
        m_tabs->addTab(m_vesselPage, tr(kVesselPage));
    m_componentNames = ComponentNamesOfReport(m_fileName, m_text->Text());
    // A page is filled when it is first shown after a (re)load: the window
    // paints sooner, and a page nobody looks at costs nothing.
    m_stalePages = {m_summaryPage, m_speciesPage, m_plots, m_vesselPage};
    FillPage(m_tabs->currentWidget());
}

CaseFigures TextViewer::Figures() const
{
    return CaseFigures(m_caseTable, m_componentNames, m_units);
}

VesselPage* TextViewer::Vessel()
{
    FillPage(m_vesselPage);
    return m_vesselPage;
}

ResultsPlotPanel* TextViewer::Plots()
{
    FillPage(m_plots);
    return m_plots;
}

void TextViewer::FillPage(QWidget* page)
{
    if (page == nullptr || !m_stalePages.remove(page))
        return;
    if (page == m_summaryPage) {
        m_summaryPage->SetFigures(Figures());
    } else if (page == m_speciesPage) {
        QStringList runs;
        const int run = m_caseTable.ColumnIndex(QStringLiteral("run"));
        for (const QStringList& row : m_caseTable.rows)
            runs << row.value(run);
        m_speciesPage->SetTable(m_speciesTable, runs, RunLabels());
    } else if (page == m_plots) {
        m_plots->SetCase(Figures(), m_speciesTable);
    } else if (page == m_vesselPage) {
        m_vesselPage->SetTable(m_vesselTable, m_units);
    }
}

// "Run 2: Chamber pressure 3.447 MPa", by the input the series varies.
QStringList TextViewer::RunLabels() const
{
    const CaseFigures figures = Figures();
    const QString input = m_caseTable.SeriesInput();
    const ShownColumn* varying = input.isEmpty() ? nullptr : figures.Find(input);
    const int run = m_caseTable.ColumnIndex(QStringLiteral("run"));
    QStringList labels;
    for (int r = 0; r < m_caseTable.rows.size(); ++r) {
        QString label = tr("Run %1").arg(m_caseTable.rows[r].value(run));
        const std::optional<double> value = varying ? figures.Value(r, *varying) : std::nullopt;
        if (value)
            label += QStringLiteral(": ") + varying->words + QLatin1Char(' ')
                     + (varying->share ? QString::number(*value, 'g', 6) : figures.Text(r, *varying))
                     + QLatin1Char(' ') + varying->unit.text;
        labels << label;
    }
    return labels;
}

void TextViewer::SetUnits(UnitSystem system)
{
    Settings().setValue(QLatin1String(kUnitsKey), UnitSystemKey(system));
    if (system == m_units)
        return;
    m_units = system;
    for (QAction* action : m_unitActions->actions())
        action->setChecked(action->data().toString() == UnitSystemKey(system));
    if (m_summaryPage == nullptr)
        return;
    m_summaryPage->SetUnits(system);
    m_stalePages = {m_summaryPage, m_speciesPage, m_plots, m_vesselPage};
    FillPage(m_tabs->currentWidget());
    // Headers in the other units may be wider: the summary still shows whole.
    if (m_tabs->currentWidget() == m_summaryPage && !m_summaryPage->ShowsAllColumns()) {
        const int missing = m_summaryPage->NeededWidth() - m_summaryPage->width();
        const QScreen* screen = this->screen();
        if (missing > 0 && screen != nullptr) {
            const QRect free = screen->availableGeometry();
            resize(std::min(width() + missing, free.width() - kFrameAllowance), height());
            if (!free.contains(frameGeometry()))
                PlaceOnScreen();
        }
    }
}

QString TextViewer::TableText(const QString& page) const
{
    const QTableView* view = page == QLatin1String(kSummaryPage) ? m_summary
                             : page == QLatin1String(kSpeciesPage) ? m_species
                                                                    : nullptr;
    if (view == nullptr)
        return QString();
    auto* self = const_cast<TextViewer*>(this);
    self->FillPage(page == QLatin1String(kSummaryPage) ? static_cast<QWidget*>(m_summaryPage) : m_speciesPage);
    return TableViewText(view);
}

// The first file shown sets the window's size: the one remembered from the
// last window, else wide enough for the report and the summary's columns.
void TextViewer::PlaceFirstTime()
{
    m_placed = true;
    const QSize remembered = Settings().value(QLatin1String(kSizeKey)).toSize();
    if (remembered.isValid()) {
        resize(remembered);
    } else if (m_summaryPage != nullptr && m_tabs->indexOf(m_summaryPage) >= 0) {
        FillPage(m_summaryPage);
        m_summaryPage->ensurePolished();
        const int wanted = m_summaryPage->NeededWidth();
        if (wanted > width())
            resize(wanted, height());
    }
    PlaceOnScreen();
}

void TextViewer::closeEvent(QCloseEvent* event)
{
    if (m_placed)
        Settings().setValue(QLatin1String(kSizeKey), isMaximized() || isFullScreen() ? normalGeometry().size() : size());
    QMainWindow::closeEvent(event);
}

void TextViewer::OnCopy()
{
    const QString page = CurrentPage();
    if (page == QLatin1String(kSummaryPage) || page == QLatin1String(kSpeciesPage))
        QApplication::clipboard()->setText(TableText(page));
    else if (page == QLatin1String(kReportPage))
        m_text->CopySelection();
}

QStringList TextViewer::PageNames() const
{
    QStringList names;
    for (int i = 0; i < m_tabs->count(); ++i)
        names << m_tabs->tabText(i);
    return names;
}

QString TextViewer::CurrentPage() const
{
    return m_tabs->tabText(m_tabs->currentIndex());
}

void TextViewer::ShowPage(const QString& name)
{
    const qsizetype index = PageNames().indexOf(name);
    if (index >= 0)
        m_tabs->setCurrentIndex(static_cast<int>(index));
}

// ---- reloading ----------------------------------------------------------

// The report and its tables as they are on disk: changes when any of them does.
QByteArray TextViewer::Stamp() const
{
    QByteArray stamp;
    for (const QString& path :
         {m_fileName, CaseTablePath(m_fileName), SpeciesTablePath(m_fileName), VesselTablePath(m_fileName)}) {
        const QFileInfo info(path);
        stamp += QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) + ':'
                 + QByteArray::number(info.exists() ? info.size() : -1) + ';';
    }
    return stamp;
}

// The report itself and its folder: an editor or a program that writes a
// new file and renames it over the report ends the watch on the file, and
// the folder tells of the new one.
void TextViewer::Watch()
{
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (m_fileName.isEmpty())
        return;
    const QFileInfo info(m_fileName);
    if (info.exists())
        m_watcher->addPath(info.absoluteFilePath());
    if (info.absoluteDir().exists())
        m_watcher->addPath(info.absolutePath());
}

void TextViewer::OnFileEvent()
{
    if (Stamp() != m_stamp)
        Reload();
    else if (QFileInfo::exists(m_fileName) && m_watcher->files().isEmpty())
        Watch();
}

void TextViewer::Reload()
{
    const QString page = CurrentPage();
    const int vertical = m_text->verticalScrollBar()->value();
    const int horizontal = m_text->horizontalScrollBar()->value();
    const qsizetype cursor = m_text->CursorPosition();
    const int summaryRow = m_summary ? m_summary->verticalScrollBar()->value() : 0;
    const int summaryColumn = m_summary ? m_summary->horizontalScrollBar()->value() : 0;
    Open(m_fileName);
    if (m_shown) {
        m_text->MoveCursor(std::min(cursor, static_cast<qsizetype>(m_text->Text().size())), false);
        m_text->verticalScrollBar()->setValue(vertical);
        m_text->horizontalScrollBar()->setValue(horizontal);
    }
    if (m_summary) {
        m_summary->verticalScrollBar()->setValue(summaryRow);
        m_summary->horizontalScrollBar()->setValue(summaryColumn);
    }
    ShowPage(page);
}
