#include "VesselDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>
#include <string_view>

#include "MessageBox.h"
#include "NozzleDlg.h"

namespace {

constexpr const char* kKey = "vessel_loading_density_g_cm3";

const DeckOptionKey& DensityKey()
{
    for (const DeckOptionKey& key : DeckOptionKeys()) {
        if (std::string_view(key.key) == kKey)
            return key;
    }
    throw std::logic_error("no side-file key vessel_loading_density_g_cm3");
}

}  // namespace

CVesselDlg::CVesselDlg(const DeckOptions& extras, QWidget* parent) : QDialog(parent), m_extras(extras)
{
    setWindowTitle(QStringLiteral("Closed vessel"));
    auto* note = new QVBoxLayout;
    note->setSpacing(0);
    for (const char* line : {"Each run is also burnt in a closed vessel: the report gives the isochoric",
                             "flame temperature, the pressure (ideal gas and Noble-Abel), the force,",
                             "the covolume and the heat of explosion."})
        note->addWidget(new QLabel(QString::fromLatin1(line)));
    m_option = new QCheckBox(QStringLiteral("&Closed vessel"));
    m_option->setObjectName(QStringLiteral("vessel"));
    m_option->setChecked(extras.vesselLoadingDensity.has_value());
    m_density = new QLineEdit;
    m_density->setObjectName(QString::fromLatin1(kKey));
    m_density->setToolTip(QStringLiteral("The charge's mass over the vessel's volume, above 0 and at most 2 g/cm3 "
                                         "(a gun's chamber: about 0.1 to 0.3)."));
    m_density->setMinimumWidth(m_density->fontMetrics().horizontalAdvance(QStringLiteral("0.123456MM")));
    if (extras.vesselLoadingDensity)
        m_density->setText(ExactNumberText(*extras.vesselLoadingDensity));
    m_density->setEnabled(m_option->isChecked());
    connect(m_option, &QCheckBox::toggled, m_density, &QWidget::setEnabled);
    auto* row = new QHBoxLayout;
    row->addWidget(m_density);
    row->addWidget(new QLabel(QStringLiteral("g/cm3")));
    auto* label = new QLabel(QStringLiteral("Loading density:"));
    label->setBuddy(m_density);
    auto* form = new QFormLayout;
    form->addRow(m_option);
    form->addRow(label, row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CVesselDlg::accept()
{
    DeckOptions extras = m_extras;
    extras.vesselLoadingDensity.reset();
    if (m_option->isChecked()) {
        const std::string text = m_density->text().trimmed().toStdString();
        const DeckOptionKey& key = DensityKey();
        std::string refusal;
        extras.vesselLoadingDensity = ParseDeckOptionValue(key, text, refusal);
        if (!extras.vesselLoadingDensity) {
            MessageBoxEx(this, "Loading density: " + (text.empty() ? std::string("none given; it") : text) +
                                   " is not " + key.range + ".",
                         "Error", MB_OK);
            m_density->setFocus();
            m_density->selectAll();
            return;
        }
    }
    m_extras = extras;
    QDialog::accept();
}
