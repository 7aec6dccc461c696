#include "IngredientsWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <tharsel/Data.h>

#include "DeckReader.h"
#include "IngredientDlg.h"

namespace {

enum Column { kNumber, kName, kFormula, kHeat, kHeatPm, kDensity, kDensityPm, kClass, kStatus, kSource, kColumns };

const char* const kStatusChoices[] = {"All statuses", "checked", "estimate", "not stated", "own", "withdrawn"};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Number(const char* format, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// An uncertainty as the table shows it: empty where none is stated.
QString Uncertainty(const char* format, double value)
{
    return value > 0.0 ? Number(format, value) : QString();
}

QString StatusText(const CatalogEntry& entry)
{
    if (entry.withdrawn)
        return QStringLiteral("withdrawn");
    const QString status = entry.status.empty() ? QStringLiteral("not stated") : Text(entry.status);
    return entry.own ? status + QStringLiteral(", own") : status;
}

bool MatchesStatus(const CatalogEntry& entry, int choice)
{
    switch (choice) {
    case 1:
        return entry.status == "checked" && !entry.withdrawn;
    case 2:
        return entry.status == "estimate" && !entry.withdrawn;
    case 3:
        return entry.readable && entry.status.empty() && !entry.withdrawn;
    case 4:
        return entry.own;
    case 5:
        return entry.withdrawn;
    default:
        return true;
    }
}

// The own line with its withdrawn mark taken away, or put after it.
std::string WithoutMark(const std::string& line)
{
    const std::size_t last = line.rfind(';');
    return last == std::string::npos ? line : line.substr(0, line.find_last_not_of(" \t", last - 1) + 1);
}

std::string WithMark(const std::string& line)
{
    return line + " ; withdrawn";
}

// The thermochemical data file the engine reads here: setup.kal's, or the
// installed one.
std::string ThermoDataPath()
{
    const std::optional<std::string> setup = ReadFileContents("setup.kal");
    std::optional<tharsel::DataPaths> paths = setup ? tharsel::ReadSetup(*setup) : tharsel::InstalledDataPaths();
    return paths ? paths->thermo : "jannaf.daf";
}

}  // namespace

IngredientsWindow::IngredientsWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ingredients"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search name, formula or number"));
    m_search->setClearButtonEnabled(true);
    filters->addWidget(m_search, 3);
    m_classFilter = new QComboBox(this);
    m_classFilter->setObjectName(QStringLiteral("classFilter"));
    m_classFilter->addItem(QStringLiteral("All classes"));
    for (const std::string& name : tharsel::IngredientClasses())
        m_classFilter->addItem(Text(name));
    filters->addWidget(m_classFilter, 1);
    m_elementFilter = new QComboBox(this);
    m_elementFilter->setObjectName(QStringLiteral("elementFilter"));
    filters->addWidget(m_elementFilter, 1);
    m_statusFilter = new QComboBox(this);
    m_statusFilter->setObjectName(QStringLiteral("statusFilter"));
    for (const char* choice : kStatusChoices)
        m_statusFilter->addItem(QString::fromLatin1(choice));
    filters->addWidget(m_statusFilter, 1);
    layout->addLayout(filters);

    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Formula"),
                                        QStringLiteral("\u0394Hf, kJ/mol"), QStringLiteral("\u00b1"),
                                        QStringLiteral("Density, g/cm\u00b3"), QStringLiteral("\u00b1"),
                                        QStringLiteral("Class"), QStringLiteral("Status"), QStringLiteral("Source")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_add = button("addButton", QStringLiteral("&Add..."));
    m_edit = button("editButton", QStringLiteral("&Edit..."));
    m_duplicate = button("duplicateButton", QStringLiteral("&Duplicate..."));
    m_withdraw = button("withdrawButton", QStringLiteral("&Withdraw"));
    buttons->addStretch(1);
    m_save = button("saveButton", QStringLiteral("&Save"));
    QPushButton* close = button("closeButton", QStringLiteral("Close"));
    layout->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    layout->addWidget(m_status);

    connect(m_search, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    for (QComboBox* filter : {m_classFilter, m_elementFilter, m_statusFilter})
        connect(filter, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_edit->isEnabled())
            m_edit->click();
        else if (m_duplicate->isEnabled())
            m_duplicate->click();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { OpenEditor(nullptr, false); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OpenEditor(Selected(), true); });
    connect(m_duplicate, &QPushButton::clicked, this, [this] { OpenEditor(Selected(), false); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { OnWithdraw(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });

    Load();
    LoadElementsWithProducts();
    FillElementFilter();
    FillTable();
    resize(1100, 560);
}

void IngredientsWindow::Load()
{
    const std::optional<std::string> database = ReadFileContents(kIngredientDatabase);
    m_failure = database ? "" : std::string("Error opening data file ") + kIngredientDatabase;
    m_database = database.value_or("");
    m_ownOnDisk = ReadFileContents(kOwnIngredientsFile);
    m_ownLines.clear();
    for (const std::string& line : SplitDatabaseLines(m_ownOnDisk.value_or(""))) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        m_ownLines.push_back(text);
    }
    while (!m_ownLines.empty() && m_ownLines.back().find_first_not_of(" \t") == std::string::npos)
        m_ownLines.pop_back();
    m_modified = false;
}

// The elements the thermochemical data have species of: a formula of any
// other cannot be computed.  Unknown (nothing checked) when the data
// cannot be read.
void IngredientsWindow::LoadElementsWithProducts()
{
    m_withProducts = tharsel::ElementsWithProducts(ThermoDataPath()).value_or(std::vector<std::string>());
}

void IngredientsWindow::FillTable()
{
    std::string own;
    for (const std::string& line : m_ownLines)
        own += line + "\n";
    m_entries = ReadCatalogEntries(m_database, own);
    const int keep = Selected() ? Selected()->number : 0;
    m_table->setRowCount(static_cast<int>(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CatalogEntry& e = m_entries[i];
        const int row = static_cast<int>(i);
        auto set = [&](int column, const QString& text, bool right = false) {
            auto* item = new QTableWidgetItem(text);
            if (right)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (e.withdrawn)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            if (!e.readable)
                item->setToolTip(Text(e.problem));
            m_table->setItem(row, column, item);
        };
        set(kNumber, QString::number(e.number), true);
        if (!e.readable) {
            set(kName, Text(e.line));
            for (int c = kFormula; c < kColumns; ++c)
                set(c, c == kStatus ? QStringLiteral("not readable") : QString());
            continue;
        }
        set(kName, Text(e.name));
        set(kFormula, Text(e.formula));
        set(kHeat, Number("%.3f", e.heatOfFormation), true);
        set(kHeatPm, Uncertainty("%g", e.heatOfFormationUncertainty), true);
        set(kDensity, Number("%.3f", e.density), true);
        set(kDensityPm, Uncertainty("%g", e.densityUncertainty), true);
        set(kClass, Text(e.ingredientClass));
        set(kStatus, StatusText(e));
        set(kSource, Text(e.source));
    }
    m_table->resizeColumnsToContents();
    m_table->setColumnWidth(kName, std::min(m_table->columnWidth(kName), 330));
    m_table->setColumnWidth(kFormula, std::min(m_table->columnWidth(kFormula), 260));
    ApplyFilter();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (keep != 0 && m_entries[i].number == keep)
            m_table->selectRow(static_cast<int>(i));
    }
    UpdateButtons();
}

void IngredientsWindow::FillElementFilter()
{
    std::vector<std::string> elements;
    for (const CatalogEntry& entry : ReadCatalogEntries(m_database, ""))
        elements.insert(elements.end(), entry.elements.begin(), entry.elements.end());
    for (const std::string& line : m_ownLines) {
        const CatalogEntry entry = ReadOwnCatalogEntry(line);
        elements.insert(elements.end(), entry.elements.begin(), entry.elements.end());
    }
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    const QString current = m_elementFilter->currentText();
    const QSignalBlocker quiet(m_elementFilter);
    m_elementFilter->clear();
    m_elementFilter->addItem(QStringLiteral("All elements"));
    for (const std::string& element : elements)
        m_elementFilter->addItem(Text(element));
    const int at = m_elementFilter->findText(current);
    m_elementFilter->setCurrentIndex(at > 0 ? at : 0);
}

void IngredientsWindow::ApplyFilter()
{
    const QString search = m_search->text().trimmed();
    const std::string ingredientClass =
        m_classFilter->currentIndex() > 0 ? m_classFilter->currentText().toStdString() : "";
    const std::string element =
        m_elementFilter->currentIndex() > 0 ? m_elementFilter->currentText().toStdString() : "";
    const int status = m_statusFilter->currentIndex();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CatalogEntry& e = m_entries[i];
        bool shown = MatchesStatus(e, status);
        shown = shown && (ingredientClass.empty() || e.ingredientClass == ingredientClass);
        shown = shown && (element.empty() ||
                          std::find(e.elements.begin(), e.elements.end(), element) != e.elements.end());
        shown = shown && (search.isEmpty() || QString::number(e.number) == search ||
                          Text(e.readable ? e.name : e.line).contains(search, Qt::CaseInsensitive) ||
                          Text(e.formula).contains(search, Qt::CaseInsensitive));
        m_table->setRowHidden(static_cast<int>(i), !shown);
    }
    ShowStatus();
}

const CatalogEntry* IngredientsWindow::Selected() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty())
        return nullptr;
    const auto row = static_cast<std::size_t>(ranges.front().topRow());
    if (row >= m_entries.size() || m_table->isRowHidden(static_cast<int>(row)))
        return nullptr;
    return &m_entries[row];
}

void IngredientsWindow::UpdateButtons()
{
    const CatalogEntry* entry = Selected();
    m_edit->setEnabled(entry != nullptr && entry->own);
    m_duplicate->setEnabled(entry != nullptr && entry->readable);
    m_withdraw->setEnabled(entry != nullptr && entry->own && entry->readable);
    m_withdraw->setText(entry != nullptr && entry->withdrawn ? QStringLiteral("&Restore") : QStringLiteral("&Withdraw"));
    m_save->setEnabled(m_modified);
    m_add->setEnabled(m_failure.empty());
}

void IngredientsWindow::ShowStatus()
{
    if (!m_failure.empty()) {
        m_status->setText(Text(m_failure));
        return;
    }
    int shown = 0;
    for (int row = 0; row < m_table->rowCount(); ++row)
        shown += m_table->isRowHidden(row) ? 0 : 1;
    QString text = QStringLiteral("%1 of %2 ingredients shown; %3 own in %4")
                       .arg(shown)
                       .arg(m_entries.size())
                       .arg(m_ownLines.size())
                       .arg(QString::fromLatin1(kOwnIngredientsFile));
    if (m_modified)
        text += QStringLiteral(" (changed, not saved)");
    if (m_withProducts.empty())
        text += QStringLiteral("; the thermochemical data could not be read, so elements are not checked");
    m_status->setText(text);
}

void IngredientsWindow::OpenEditor(const CatalogEntry* from, bool replacing)
{
    IngredientFields fields;
    QString title = QStringLiteral("New own ingredient %1").arg(tharsel::kOwnIngredientBase + m_ownLines.size() + 1);
    int replaced = -1;
    if (from != nullptr) {
        const tharsel::Result<tharsel::IngredientInfo> ingredient =
            from->own ? tharsel::ReadOwnIngredientLine(from->line) : tharsel::ReadIngredientLine(from->line);
        if (ingredient)
            fields = FieldsOf(*ingredient);
        else
            fields.name = from->line;
        if (replacing) {
            replaced = from->number - tharsel::kOwnIngredientBase - 1;
            title = QStringLiteral("Own ingredient %1").arg(from->number);
        } else {
            title += QStringLiteral(", a copy of %1").arg(from->number);
        }
    }
    auto* editor = new IngredientEditor(title, fields, m_withProducts, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, [this, editor, replaced] {
        if (editor->Result())
            Put(*editor->Result(), replaced);
    });
    editor->open();
}

// The ingredient as own line REPLACING + 1, or a new last line; a line
// that is replaced keeps its withdrawn mark.
void IngredientsWindow::Put(const tharsel::IngredientInfo& ingredient, int replacing)
{
    tharsel::IngredientInfo line = ingredient;
    if (replacing >= 0 && static_cast<std::size_t>(replacing) < m_ownLines.size()) {
        const tharsel::Result<tharsel::IngredientInfo> old =
            tharsel::ReadOwnIngredientLine(m_ownLines[static_cast<std::size_t>(replacing)]);
        line.withdrawn = old && old->withdrawn;
        SetOwnLine(static_cast<std::size_t>(replacing), tharsel::FormatIngredientLine(line));
    } else {
        if (m_ownLines.size() >= static_cast<std::size_t>(tharsel::kMostOwnIngredients)) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("The own file holds at most %1 ingredients.")
                                                          .arg(tharsel::kMostOwnIngredients));
            return;
        }
        m_ownLines.push_back(tharsel::FormatIngredientLine(line));
        m_modified = true;
        FillElementFilter();
        FillTable();
        m_table->selectRow(static_cast<int>(m_entries.size()) - 1);
    }
}

void IngredientsWindow::SetOwnLine(std::size_t index, const std::string& line)
{
    m_ownLines[index] = line;
    m_modified = true;
    FillElementFilter();
    FillTable();
}

std::vector<std::string> IngredientsWindow::CasesUsing(int number)
{
    std::vector<std::string> cases;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(".", error)) {
        if (file.path().extension() != ".inp" || !file.is_regular_file(error))
            continue;
        const std::optional<std::string> text = ReadFileContents(file.path().string());
        if (!text)
            continue;
        const DeckReading deck = ReadInputDeck(*text);
        if (!deck.ok())
            continue;
        for (int k = 0; k < deck.deck.componentCount && k < kMaxComponents; ++k) {
            if (deck.deck.runs.ingredientId[k] == number) {
                cases.push_back(file.path().stem().string());
                break;
            }
        }
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

void IngredientsWindow::OnWithdraw()
{
    const CatalogEntry* entry = Selected();
    if (entry == nullptr || !entry->own)
        return;
    const std::size_t index = static_cast<std::size_t>(entry->number - tharsel::kOwnIngredientBase - 1);
    if (entry->withdrawn) {
        SetOwnLine(index, WithoutMark(m_ownLines[index]));
        return;
    }
    const std::vector<std::string> cases = CasesUsing(entry->number);
    QString question = QStringLiteral("Withdraw ingredient %1, %2?\n\nIts line stays in %3, so that no number "
                                      "moves, but a case that uses it is no longer computed.")
                           .arg(entry->number)
                           .arg(Text(entry->name))
                           .arg(QString::fromLatin1(kOwnIngredientsFile));
    if (cases.empty()) {
        question += QStringLiteral("\n\nNo saved case of this folder uses it.");
    } else {
        QStringList names;
        for (const std::string& name : cases)
            names << Text(name);
        question += QStringLiteral("\n\nThe saved cases that use it: %1.").arg(names.join(QStringLiteral(", ")));
    }
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Withdraw an ingredient"), question,
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    ask.setObjectName(QStringLiteral("withdrawQuestion"));
    ask.setDefaultButton(QMessageBox::Cancel);
    if (ask.exec() != QMessageBox::Yes)
        return;
    SetOwnLine(index, WithMark(m_ownLines[index]));
}

bool IngredientsWindow::Save()
{
    // Someone else's change since the file was read would be lost, and with
    // it the numbers of their lines.
    if (ReadFileContents(kOwnIngredientsFile) != m_ownOnDisk) {
        QMessageBox::warning(this, QStringLiteral("Ingredients"),
                             QStringLiteral("%1 was changed outside this window since it was read, so it is not "
                                            "written over: nothing was saved.  Close this window without saving "
                                            "and open it again to see the file as it is now.")
                                 .arg(QString::fromLatin1(kOwnIngredientsFile)));
        return false;
    }
    std::string text;
    for (const std::string& line : m_ownLines)
        text += line + "\n";
    QSaveFile file(QString::fromLatin1(kOwnIngredientsFile));
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
        QMessageBox::warning(this, QStringLiteral("Ingredients"),
                             QStringLiteral("Cannot write %1: %2.  The file is as it was; the changes are still "
                                            "here.")
                                 .arg(QString::fromLatin1(kOwnIngredientsFile), file.errorString()));
        return false;
    }
    m_ownOnDisk = text;
    m_modified = false;
    UpdateButtons();
    ShowStatus();
    if (m_saved)
        m_saved();
    return true;
}

void IngredientsWindow::done(int result)
{
    if (m_modified) {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Ingredients"),
                        QStringLiteral("Save the changes to %1?").arg(QString::fromLatin1(kOwnIngredientsFile)),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        ask.setObjectName(QStringLiteral("saveQuestion"));
        const int answer = ask.exec();
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save()))
            return;
        if (answer == QMessageBox::Discard) {
            Load();
            FillTable();
        }
    }
    QDialog::done(result);
}

IngredientEditor::IngredientEditor(const QString& title, const IngredientFields& fields,
                                   std::vector<std::string> elements, QWidget* parent)
    : QDialog(parent), m_elements(std::move(elements))
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 280);
    AddField("name", QStringLiteral("&Name"), fields.name);
    AddField("formula", QStringLiteral("&Formula"), fields.formula)
        ->setToolTip(QStringLiteral("NH4ClO4, C7.075H10.65O0.223N0.063, Sr(NO3)2, or N 1 H 4 CL 1 O 4"));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("heatUnit"));
    for (std::string_view unit : kHeatUnitNames)
        m_unit->addItem(QString::fromStdString(std::string(unit)));
    m_unit->setCurrentIndex(static_cast<int>(fields.unit));
    AddField("heat", QStringLiteral("&Heat of formation"), fields.heat, m_unit);
    AddField("heatUncertainty", QStringLiteral("\u00b1 heat of formation"), fields.heatUncertainty,
             new QLabel(QStringLiteral("same unit"), this));
    AddField("density", QStringLiteral("&Density, g/cm\u00b3"), fields.density);
    AddField("densityUncertainty", QStringLiteral("\u00b1 density, g/cm\u00b3"), fields.densityUncertainty);
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("class"));
    for (const std::string& name : tharsel::IngredientClasses())
        m_class->addItem(QString::fromStdString(name));
    m_class->setCurrentIndex(std::max(0, m_class->findText(QString::fromStdString(fields.ingredientClass))));
    auto choiceRow = [&](const QString& caption, QComboBox* choice) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(choice);
        grid->addWidget(label, m_row, 0);
        grid->addWidget(choice, m_row++, 1);
    };
    choiceRow(QStringLiteral("&Class"), m_class);
    m_statusChoice = new QComboBox(this);
    m_statusChoice->setObjectName(QStringLiteral("status"));
    m_statusChoice->addItems({QStringLiteral("estimate"), QStringLiteral("checked")});
    m_statusChoice->setCurrentIndex(fields.status == "checked" ? 1 : 0);
    m_statusChoice->setToolTip(QStringLiteral("checked: compared with a copy of the source it names"));
    choiceRow(QStringLiteral("S&tatus"), m_statusChoice);
    AddField("source", QStringLiteral("&Source"), fields.source);
    m_molarMass = new QLabel(this);
    m_molarMass->setObjectName(QStringLiteral("molarMass"));
    m_perKilogram = new QLabel(this);
    m_perKilogram->setObjectName(QStringLiteral("heatPerKilogram"));
    grid->addWidget(m_molarMass, m_row++, 1, 1, 3);
    grid->addWidget(m_perKilogram, m_row++, 1, 1, 3);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (m_check.Ok())
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, m_row++, 0, 1, 4);
    for (QComboBox* choice : {m_unit, m_class, m_statusChoice})
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { Recheck(); });
    Recheck();
}

QLineEdit* IngredientEditor::AddField(const char* name, const QString& label, const std::string& text, QWidget* extra)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* field = new QLineEdit(QString::fromStdString(text), this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    auto* problem = new QLabel(this);
    problem->setObjectName(QString::fromLatin1(name) + QStringLiteral("Problem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020"));
    problem->setWordWrap(true);
    grid->addWidget(caption, m_row, 0);
    grid->addWidget(field, m_row, 1);
    if (extra != nullptr)
        grid->addWidget(extra, m_row, 2);
    grid->addWidget(problem, m_row++, 3);
    connect(field, &QLineEdit::textChanged, this, [this] { Recheck(); });
    return field;
}

void IngredientEditor::Recheck()
{
    auto text = [this](const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name))->text().toStdString(); };
    IngredientFields fields;
    fields.name = text("name");
    fields.formula = text("formula");
    fields.heat = text("heat");
    fields.heatUncertainty = text("heatUncertainty");
    fields.unit = static_cast<HeatUnit>(std::max(0, m_unit->currentIndex()));
    fields.density = text("density");
    fields.densityUncertainty = text("densityUncertainty");
    fields.ingredientClass = m_class->currentText().toStdString();
    fields.status = m_statusChoice->currentIndex() == 1 ? "checked" : "estimate";
    fields.source = text("source");
    m_check = CheckIngredientFields(fields, m_elements);
    const std::pair<const char*, const std::string*> problems[] = {
        {"nameProblem", &m_check.name},       {"formulaProblem", &m_check.formula},
        {"heatProblem", &m_check.heat},       {"heatUncertaintyProblem", &m_check.heatUncertainty},
        {"densityProblem", &m_check.density}, {"densityUncertaintyProblem", &m_check.densityUncertainty},
        {"sourceProblem", &m_check.source},
    };
    for (const auto& [name, problem] : problems)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(QString::fromStdString(*problem));
    m_molarMass->setText(m_check.molarMass > 0.0
                             ? QStringLiteral("Molar mass %1 g/mol").arg(Number("%.3f", m_check.molarMass))
                             : QStringLiteral("Molar mass: the formula does not read yet"));
    if (m_check.heatKilojoulePerKilogram)
        m_perKilogram->setText(QStringLiteral("Heat of formation %1 kJ/kg, %2 kJ/mol")
                                   .arg(Number("%.1f", *m_check.heatKilojoulePerKilogram),
                                        Number("%.4f", *m_check.heatKilojoulePerMole)));
    else
        m_perKilogram->setText(QString());
    m_ok->setEnabled(m_check.Ok());
}
