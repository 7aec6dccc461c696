#include "CaseDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "AboutDlg.h"
#include "CaseLoader.h"
#include "CommandInterpreter.h"
#include "CommandWait.h"
#include "ControlIds.h"
#include "DataExchange.h"
#include "EngineDataFiles.h"
#include "EngineSetupFile.h"
#include "IngredientDlg.h"
#include "IngredientsWindow.h"
#include "NozzleDlg.h"
#include "VesselDlg.h"
#include "ParametricDlg.h"
#include "Resources.h"
#include "GlobalRunTable.h"

namespace {

constexpr std::size_t kRecentCases = 8;
constexpr std::size_t kMaxCaseName = 8;

constexpr const char* kPickerHint = "F1: choose from the database";

// "a", "a and b", "a, b and c".
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0)
            text += k + 1 == names.size() ? " and " : ", ";
        text += names[k];
    }
    return text;
}

}  // namespace

CCaseDlg::CCaseDlg(QWidget* parent)
    : CDialog(kCaseDialogTemplate, parent), m_hIcon(LoadIcon(kIcon128)), m_catalog(kIngredientDatabase),
      m_installedData(InstalledDataFolder())
{
    MapKillFocus(IDC_COMPONENT_COUNT, [this] { OnKillfocusComponentCount(); });
    MapKillFocus(IDC_CASE_FILE, [this] { LoadCaseFile(); });
    MapClicked(IDC_ABOUT_BUTTON, [this] { OnAboutButton(); });
    MapClicked(IDC_PARAMETRIC_RUN, [this] { OnParametricRun(); });

    for (int row = 1; row <= kMaxComponents; ++row) {
        auto* id = qobject_cast<QLineEdit*>(GetDlgItem(IngredientIdField(row)));
        id->setToolTip(kPickerHint);
        id->setStatusTip(kPickerHint);
        connect(id, &QLineEdit::textChanged, this, [this, row] { ShowIngredientName(row); });
    }
    auto* atm = qobject_cast<QCheckBox*>(GetDlgItem(IDC_PRESSURE_IN_ATM));
    connect(atm, &QCheckBox::toggled, this, [this] { ShowPressureUnits(); });
    // The hint for the ID fields is also given when one takes the focus, and
    // goes when the focus moves on to a field it does not concern.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr || now->window() != this)
            return;
        const int id = GetFocusId();
        if (id >= IngredientIdField(1) && id <= IngredientIdField(kMaxComponents))
            ShowStatus(kPickerHint);
        else if (StatusText() == kPickerHint)
            ShowStatus("");
    });
    CreateMenus();
}

CCaseDlg::~CCaseDlg()
{
    // Closing the window moves the focus; this form's part is gone by then.
    disconnect(m_focusWatch);
}

void CCaseDlg::CreateMenus()
{
    m_menuBar = new QMenuBar(this);
    // The titles keep Alt+A, Alt+E, Alt+R and Alt+P for the buttons.
    m_fileMenu = m_menuBar->addMenu("&File");
    auto add = [this](QMenu* menu, const char* text, auto handler, const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        // Shortcuts work while the menu is closed.
        addAction(action);
        return action;
    };
    add(m_fileMenu, "&New", [this] { OnFileNew(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    add(m_fileMenu, "&Open...", [this] { OnFileOpen(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(m_fileMenu, "&Save", [this] { OnFileSave(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    m_copyDataFiles = add(m_fileMenu, "Copy &Data Files Here", [this] { OnCopyDataFiles(); });
    m_copyDataFiles->setEnabled(false);
    QMenu* exports = m_fileMenu->addMenu("&Export");
    m_exportOpenMotor = add(exports, "&openMotor motor...", [this] { OnExportOpenMotor(); });
    m_exportOpenMotor->setEnabled(false);
    m_fileMenu->addSeparator();
    QAction* exitSeparator = m_fileMenu->addSeparator();
    exitSeparator->setObjectName("recent end");
    add(m_fileMenu, "E&xit", [this] { OnCommand(IDCANCEL); });
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { FillRecentCases(); });

    QMenu* run = m_menuBar->addMenu("R&un");
    add(run, "&Run\tEnter", [this] { OnCommand(IDOK); });
    add(run, "&Parametric Run...", [this] { OnCommand(IDC_PARAMETRIC_RUN); });
    QMenu* tools = m_menuBar->addMenu("&Tools");
    add(tools, "&Ingredients...", &CCaseDlg::OnIngredients);
    add(tools, "&Nozzle...", &CCaseDlg::OnNozzle);
    add(tools, "&Closed vessel...", &CCaseDlg::OnVessel);
    add(tools, "&Optimise...", &CCaseDlg::OnOptimise);
    QMenu* help = m_menuBar->addMenu("&Help");
    add(help, "&Field help\tF1", [this] { OnHelpInfo(); });
    add(help, "&About wTharsel...", [this] { OnAboutButton(); });

    m_statusLine = new QStatusBar(this);
    m_statusLine->setSizeGripEnabled(false);
    // The offer to copy the data files, beside the status line while they
    // are missing: the same action as the File menu's.
    m_copyDataFilesButton = new QToolButton(m_statusLine);
    m_copyDataFilesButton->setDefaultAction(m_copyDataFiles);
    m_statusLine->addPermanentWidget(m_copyDataFilesButton);
    m_copyDataFilesButton->hide();
    AttachBars(m_menuBar, m_statusLine);
}

// The last eight cases between Save and Exit, numbered for the keyboard.
void CCaseDlg::FillRecentCases()
{
    QAction* end = nullptr;
    for (QAction* action : m_fileMenu->actions()) {
        if (action->property("recentCase").isValid())
            delete action;
        else if (action->objectName() == "recent end")
            end = action;
    }
    int number = 1;
    for (const std::string& name : RecentCases()) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number++).arg(QString::fromStdString(name)),
                                   m_fileMenu);
        action->setProperty("recentCase", QString::fromStdString(name));
        connect(action, &QAction::triggered, this, [this, name] { OpenCase(name); });
        m_fileMenu->insertAction(end, action);
    }
}

std::vector<std::string> CCaseDlg::RecentCases()
{
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> cases;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(".", error)) {
        const std::filesystem::path& path = file.path();
        const std::string name = path.stem().string();
        if (path.extension() != ".inp" || name.empty() || name.size() > kMaxCaseName || !file.is_regular_file(error))
            continue;
        cases.emplace_back(file.last_write_time(error), name);
    }
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < cases.size() && i < kRecentCases; ++i)
        names.push_back(cases[i].second);
    return names;
}

void CCaseDlg::ShowStatus(const std::string& text)
{
    m_statusLine->showMessage(QString::fromStdString(text));
}

std::string CCaseDlg::StatusText() const
{
    return m_statusLine->currentMessage().toStdString();
}

void CCaseDlg::ShowIngredientName(int row)
{
    const IngredientLabel label = m_catalog.LabelFor(GetDlgItemText(IngredientIdField(row)));
    auto* name = qobject_cast<QLabel*>(GetDlgItem(IngredientNameLabel(row)));
    // A long name is cut with an ellipsis within the label's place; the tip
    // gives it whole.
    const int width = name->property("templateWidth").toInt();
    const QString shown = name->fontMetrics().elidedText(QString::fromStdString(label.text), Qt::ElideRight, width);
    SetDlgItemText(IngredientNameLabel(row), shown.toStdString());
    const std::string tip = label.text.empty() || label.tip.empty() ? label.tip : label.text + "\n" + label.tip;
    name->setToolTip(QString::fromStdString(tip));
}

void CCaseDlg::ShowPressureUnits()
{
    const char* unit = IsDlgButtonChecked(IDC_PRESSURE_IN_ATM) == BST_CHECKED ? "atm" : "psia";
    SetDlgItemText(IDC_CHAMBER_UNIT, unit);
    SetDlgItemText(IDC_EXHAUST_UNIT, unit);
}

bool CCaseDlg::HasCaseFileName()
{
    const std::string name = GetDlgItemText(IDC_CASE_FILE);
    if (name.find_first_not_of(" \t") == std::string::npos) {
        ShowError("Enter a case file name.");
    } else if (name.find_first_of("/\\:") != std::string::npos || name[0] == '.') {
        // "a/b" would put the case in another folder, where the engine and
        // the viewer never look; ".." would hide it ("...inp", "...out").
        ShowError("A case file name cannot contain /, \\ or :, nor begin with a dot.");
    } else {
        return true;
    }
    FocusWithoutHandlers(IDC_CASE_FILE);
    return false;
}

void CCaseDlg::OfferDataFilesFrom(const std::filesystem::path& installed)
{
    m_installedData = installed;
    ShowDataFileOffer();
}

void CCaseDlg::ShowDataFileOffer()
{
    const std::vector<std::string> missing = MissingDataFiles(".", m_installedData);
    m_copyDataFiles->setEnabled(!missing.empty());
    m_copyDataFilesButton->setVisible(!missing.empty());
    if (missing.empty())
        return;
    m_copyDataFiles->setToolTip(QString::fromStdString("Copies " + JoinNames(missing) + " from " +
                                                       m_installedData.string() + " into this folder"));
    ShowStatus(JoinNames(missing) + (missing.size() == 1 ? " is" : " are") + " missing here");
}

void CCaseDlg::OnCopyDataFiles()
{
    const std::vector<std::string> missing = MissingDataFiles(".", m_installedData);
    if (missing.empty())
        return;
    std::string failure;
    const bool copied = CopyMissingDataFiles(".", m_installedData, failure);
    ShowDataFileOffer();
    for (int row = 1; row <= kMaxComponents; ++row)
        ShowIngredientName(row);
    if (!copied) {
        ShowError("The data files were not all copied: " + failure + ".");
        return;
    }
    ShowStatus("copied " + JoinNames(missing) + " from " + m_installedData.string());
}

void CCaseDlg::OnFileNew()
{
    m_record = CaseRecord();
    m_extras = DeckOptions();
    UpdateData(false);
    EnableIngredientRows(1);
    FocusWithoutHandlers(IDC_CASE_FILE);
    ShowStatus("new case");
}

void CCaseDlg::OnFileOpen()
{
    QFileDialog chooser(this, QStringLiteral("Open a case"), QDir::currentPath(), QStringLiteral("Cases (*.inp)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    const QPointer<QWidget> focused = focusWidget();
    const bool chosen = chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty();
    RestoreFocus(focused);
    if (!chosen)
        return;
    const QFileInfo file(chooser.selectedFiles().front());
    // The loader and Run know only the working directory.
    if (QFileInfo(file.absolutePath()).canonicalFilePath() != QFileInfo(QDir::currentPath()).canonicalFilePath()) {
        ShowError("A case opens from the working directory, " + QDir::currentPath().toStdString() + ".");
        return;
    }
    const std::string name = file.completeBaseName().toStdString();
    if (name.empty() || name.size() > kMaxCaseName || file.suffix() != "inp") {
        ShowError("A case file is named with 1 to 8 characters and the extension .inp.");
        return;
    }
    OpenCase(name);
}

void CCaseDlg::OpenCase(const std::string& name)
{
    SetDlgItemText(IDC_CASE_FILE, name);
    if (!LoadNamedCase())
        ShowStatus(name + ".inp was not loaded");
}

void CCaseDlg::OnFileSave()
{
    if (!HasCaseFileName())
        return;
    if (SaveCase(m_record, *this, m_extras))
        ShowStatus("saved " + m_record.m_caseFile + ".inp");
}

void CCaseDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CASE_FILE, m_record.m_caseFile);
    DDV_MaxChars(dx, m_record.m_caseFile, 8);
    DDX_Text(dx, IDC_CASE_TITLE, m_record.m_caseTitle);
    DDV_MaxChars(dx, m_record.m_caseTitle, 16);
    DDX_Text(dx, IDC_COMPONENT_COUNT, m_record.m_componentCount);
    DDV_MinMaxInt(dx, m_record.m_componentCount, 1, kMaxComponents);
    DDX_Text(dx, IDC_DENSITY_EXPONENT, m_record.m_densityExponent);
    DDX_Text(dx, IDC_INITIAL_TEMPERATURE, m_record.m_initialTemperature);
    DDX_Text(dx, IDC_CP_A, m_record.m_cpA);
    DDX_Text(dx, IDC_CP_B, m_record.m_cpB);
    DDX_Text(dx, IDC_CP_C, m_record.m_cpC);
    for (int i = 0; i < kMaxComponents; ++i)
        DDX_Text(dx, IngredientIdField(i + 1), m_record.m_ingredientId[i]);
    for (int i = 0; i < kMaxComponents; ++i)
        DDX_Text(dx, IngredientWeightField(i + 1), m_record.m_ingredientWeight[i]);
    DDX_Text(dx, IDC_CHAMBER_PRESSURE, m_record.m_chamberPressure);
    DDX_Text(dx, IDC_EXHAUST_PRESSURE, m_record.m_exhaustPressure);
    DDX_Check(dx, IDC_DELETE_EXIT_CALCS, m_record.m_deleteExitCalcs);
    DDX_Check(dx, IDC_IONIC_SPECIES, m_record.m_ionicSpecies);
    DDX_Check(dx, IDC_BOOST_AND_NOZZLE, m_record.m_boostAndNozzle);
    DDX_Check(dx, IDC_PRESSURE_IN_ATM, m_record.m_pressureInAtm);
    DDX_Check(dx, IDC_LIST_ALL_SPECIES, m_record.m_listAllSpecies);
}

bool CCaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu()) {
        const std::string about = LoadResourceString(IDS_ABOUTBOX);
        if (!about.empty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    for (int row = 2; row <= kMaxComponents; ++row) {
        EnableDlgItem(IngredientIdField(row), false);
        EnableDlgItem(IngredientWeightField(row), false);
        EnableDlgItem(IngredientNameLabel(row), false);
    }
    WriteEngineSetupFile();
    ShowDataFileOffer();
    return true;
}

void CCaseDlg::EnableIngredientRows(int n)
{
    for (int row = 1; row <= kMaxComponents; ++row) {
        EnableDlgItem(IngredientIdField(row), false);
        EnableDlgItem(IngredientWeightField(row), false);
        EnableDlgItem(IngredientNameLabel(row), false);
    }
    for (int row = 1; row <= n && row <= kMaxComponents; ++row) {
        EnableDlgItem(IngredientIdField(row), true);
        EnableDlgItem(IngredientWeightField(row), true);
        EnableDlgItem(IngredientNameLabel(row), true);
    }
}

void CCaseDlg::OnKillfocusComponentCount()
{
    const bool taken = UpdateData(true);
    EnableIngredientRows(m_record.m_componentCount);
    // A refused count is the field to correct: moving on would leave it and
    // refuse it again, without end.
    if (!taken && RefusedControl() == IDC_COMPONENT_COUNT)
        return;
    NextDlgCtl(IngredientIdField(1));
}

void CCaseDlg::LoadCaseFile()
{
    LoadNamedCase();
}

bool CCaseDlg::LoadNamedCase()
{
    // Only the case file name is used from the taking; it is first in the
    // exchange, so a refusal further on is shown and the loading goes on.
    UpdateData(true);
    const SavedCase saved = ReadSavedCase(m_record.m_caseFile);
    if (saved.status == SavedCase::Status::Malformed)
        ShowError(saved.message);
    if (saved.status != SavedCase::Status::Loaded)
        return false;
    ShowSavedCase(saved);
    // The case's own inputs beyond the deck, or none: another case's nozzle
    // must not stay with it.
    m_extras = saved.extras;
    if (!saved.extrasMessage.empty())
        ShowError(saved.extrasMessage);
    ShowStatus("loaded " + m_record.m_caseFile + ".inp");
    return true;
}

void CCaseDlg::ShowSavedCase(const SavedCase& saved)
{
    const LoadedCase& form = saved.form;
    SetDlgItemText(IDC_CASE_TITLE, form.title);
    SetDlgItemText(IDC_COMPONENT_COUNT, form.componentCount);
    EnableIngredientRows(form.rows);
    SetDlgItemText(IDC_DENSITY_EXPONENT, form.densityExponent);
    SetDlgItemText(IDC_INITIAL_TEMPERATURE, form.initialTemperature);
    for (int i = 0; i < 3; ++i)
        SetDlgItemText(IDC_CP_A + i, form.cp[i]);

    int* options[5] = {&m_record.m_deleteExitCalcs, &m_record.m_ionicSpecies, &m_record.m_boostAndNozzle,
                       &m_record.m_pressureInAtm, &m_record.m_listAllSpecies};
    for (int i = 0; i < 5; ++i) {
        *options[i] = form.options[i];
        CheckDlgButton(IDC_DELETE_EXIT_CALCS + i, form.options[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int row = 1; row <= form.rows; ++row) {
        SetDlgItemText(IngredientIdField(row), form.ingredientId[row - 1]);
        SetDlgItemText(IngredientWeightField(row), form.weight[row - 1]);
    }
    SetDlgItemText(IDC_CHAMBER_PRESSURE, form.chamberPressure);
    SetDlgItemText(IDC_EXHAUST_PRESSURE, form.exhaustPressure);
    ApplySavedRuns(saved.deck);
}

void CCaseDlg::OnIngredients()
{
    for (IngredientsWindow* open : findChildren<IngredientsWindow*>()) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* window = new IngredientsWindow(this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->OnSaved([this] {
        for (int row = 1; row <= kMaxComponents; ++row)
            ShowIngredientName(row);
    });
    window->show();
}

void CCaseDlg::OnNozzle()
{
    CNozzleDlg dialog(m_extras, this);
    const QPointer<QWidget> focused = focusWidget();
    const bool taken = dialog.exec() == QDialog::Accepted;
    RestoreFocus(focused);
    if (!taken)
        return;
    m_extras = dialog.Extras();
    if (!HasNozzle(m_extras))
        ShowStatus("no nozzle: the report has no delivered-performance estimate");
    else
        ShowStatus("nozzle: half-angle " + ExactNumberText(*m_extras.nozzleHalfAngleDeg).toStdString() +
                   " deg, throat " + ExactNumberText(*m_extras.throatDiameterMm).toStdString() + " mm");
}

void CCaseDlg::OnVessel()
{
    CVesselDlg dialog(m_extras, this);
    const QPointer<QWidget> focused = focusWidget();
    const bool taken = dialog.exec() == QDialog::Accepted;
    RestoreFocus(focused);
    if (!taken)
        return;
    m_extras = dialog.Extras();
    if (!m_extras.vesselLoadingDensity)
        ShowStatus("no closed vessel: the report has no closed-vessel section");
    else
        ShowStatus("closed vessel: loading density " + ExactNumberText(*m_extras.vesselLoadingDensity).toStdString() +
                   " g/cm3");
}

void CCaseDlg::OnAboutButton()
{
    CAboutDlg about;
    about.DoModal();
}

void CCaseDlg::OnParametricRun()
{
    // A refused field has shown its message; the record goes on as far as
    // it was taken.
    UpdateData(true);
    CopyCaseToRunTable(m_record, g_runTable);
    CParametricDlg parametric;
    if (parametric.DoModal() == IDOK)
        OnOK();
}

void CCaseDlg::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id);
}

void CCaseDlg::OnOK()
{
    if (!HasCaseFileName())
        return;
    if (RunCase(m_record, *this, m_extras)) {
        m_lastRunCase = m_record.m_caseFile;
        m_exportOpenMotor->setEnabled(true);
    }
    ShowStatus("ran " + m_record.m_caseFile);
}

bool CCaseDlg::TakeFormIntoRecord()
{
    return UpdateData(true);
}

void CCaseDlg::ShowError(const std::string& text)
{
    MessageBox(text, "Error", MB_OK);
}

CommandOutcome CCaseDlg::System(const std::string& commandLine)
{
    return RunCommandAnswering(commandLine);
}
