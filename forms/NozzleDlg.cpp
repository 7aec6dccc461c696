#include "NozzleDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "MessageBox.h"

namespace {

// The keys the dialog shows, and how.  Other keys of the side file (a
// later concern's) pass through it unchanged.
struct FieldText {
    const char* key;
    const char* label;
    const char* unit;
    const char* placeholder;
    const char* tip;
};

const FieldText kFieldTexts[] = {
    {"nozzle_half_angle_deg", "Nozzle half-angle:", "deg", "",
     "The half-angle of a conical nozzle's divergent part; for a bell nozzle, the half-angle of the cone "
     "with the same divergence loss."},
    {"throat_diameter_mm", "Throat diameter:", "mm", "", "The nozzle's throat diameter."},
    {"particle_diameter_um", "Particle diameter:", "\u00b5m", "aluminium oxide: from the throat",
     "The condensed particles' mean diameter.  Empty: for aluminium oxide, Hermsen's correlation on the "
     "throat diameter; other condensed products leave the two-phase loss unestimated."},
    {"combustion_efficiency", "Combustion efficiency:", "", "1", "The share of the ideal performance the combustion delivers, 0 to 1."},
};

const DeckOptionKey& KeyNamed(const char* name)
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (std::string_view(key.key) == name)
            return key;
    }
    throw std::logic_error(std::string("no side-file key ") + name);
}

}  // namespace

QString ExactNumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

CNozzleDlg::CNozzleDlg(const DeckOptions& extras, QWidget* parent) : QDialog(parent), m_extras(extras)
{
    setWindowTitle(QStringLiteral("Nozzle"));
    auto* note = new QVBoxLayout;
    note->setSpacing(0);
    for (const char* line : {"With a nozzle the report estimates the delivered specific impulse,",
                             "each loss itemised; without one it has no such estimate."})
        note->addWidget(new QLabel(QString::fromLatin1(line)));
    auto* form = new QFormLayout;
    for (const FieldText& text : kFieldTexts) {
        const DeckOptionKey& key = KeyNamed(text.key);
        auto* field = new QLineEdit;
        field->setObjectName(QString::fromLatin1(key.key));
        field->setPlaceholderText(QString::fromUtf8(text.placeholder));
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->placeholderText() + QStringLiteral("MM")));
        field->setToolTip(QString::fromUtf8(text.tip));
        if (const std::optional<double>& value = extras.*key.value)
            field->setText(ExactNumberText(*value));
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(QString::fromUtf8(text.unit)));
        auto* label = new QLabel(QString::fromUtf8(text.label));
        label->setBuddy(field);
        form->addRow(label, row);
        m_fields.push_back(field);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* clear = buttons->addButton(QStringLiteral("&No nozzle"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("clear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QLineEdit* field : m_fields)
            field->clear();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CNozzleDlg::TakeFields(DeckOptions& extras)
{
    for (std::size_t k = 0; k < m_fields.size(); ++k) {
        const DeckOptionKey& key = KeyNamed(kFieldTexts[k].key);
        QLineEdit* field = m_fields[k];
        const std::string text = field->text().trimmed().toStdString();
        std::optional<double>& slot = extras.*key.value;
        slot.reset();
        if (text.empty())
            continue;
        std::string refusal;
        slot = ParseDeckOptionValue(key, text, refusal);
        if (!slot) {
            const std::string label = QString::fromUtf8(kFieldTexts[k].label).chopped(1).toStdString();
            MessageBoxEx(this, label + ": " + text + " is not " + key.range + ".", "Error", MB_OK);
            field->setFocus();
            field->selectAll();
            return false;
        }
    }
    const std::string incomplete = IncompleteNozzle(extras);
    if (!incomplete.empty()) {
        MessageBoxEx(this,
                     "The delivered performance needs the nozzle half-angle and the throat diameter together; "
                     "the particle diameter and the combustion efficiency only with them.",
                     "Error", MB_OK);
        return false;
    }
    return true;
}

void CNozzleDlg::accept()
{
    DeckOptions extras = m_extras;
    if (!TakeFields(extras))
        return;
    m_extras = extras;
    QDialog::accept();
}
