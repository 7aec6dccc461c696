#include "OpenMotorDlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <optional>

#include "MessageBox.h"

namespace {

std::optional<double> NumberOf(const QString& text)
{
    const std::string digits = text.trimmed().toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

COpenMotorDlg::COpenMotorDlg(const std::string& caseName, Export exportMotor, QWidget* parent)
    : QDialog(parent), m_export(std::move(exportMotor))
{
    setWindowTitle(QStringLiteral("Export an openMotor motor"));
    const QString name = QString::fromStdString(caseName);
    auto* note = new QVBoxLayout;
    note->setSpacing(0);
    for (const QString& line : {QStringLiteral("Case %1 as the last Run computed it (%1.inp, %1.opt):").arg(name),
                                QStringLiteral("the propellant's density and, for each run, its chamber temperature,"),
                                QStringLiteral("molar mass and a ratio of specific heats that gives openMotor our c*;"),
                                QStringLiteral("and the nozzle, when the case has one.")})
        note->addWidget(new QLabel(line));
    m_coefficient = new QLineEdit;
    m_coefficient->setObjectName(QStringLiteral("burnRateCoefficient"));
    m_exponent = new QLineEdit;
    m_exponent->setObjectName(QStringLiteral("burnRateExponent"));
    m_path = new QLineEdit(QDir::current().filePath(name + QStringLiteral(".ric")));
    m_path->setObjectName(QStringLiteral("motorFile"));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* coefficientRow = new QHBoxLayout;
    coefficientRow->addWidget(m_coefficient);
    coefficientRow->addWidget(new QLabel(QStringLiteral("mm/s at 1 MPa")));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Burn rate coefficient A:"), coefficientRow);
    form->addRow(QStringLiteral("Pressure exponent N:"), m_exponent);
    form->addRow(QStringLiteral("Motor file:"), pathRow);
    auto* law = new QLabel(QStringLiteral("Burn rate r = A (P / 1 MPa)^N"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(note);
    layout->addLayout(form);
    layout->addWidget(law);
    layout->addWidget(buttons);
}

void COpenMotorDlg::OnBrowse()
{
    QFileDialog chooser(this, QStringLiteral("Motor file"), m_path->text(), QStringLiteral("openMotor motors (*.ric)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setDefaultSuffix(QStringLiteral("ric"));
    const QPointer<QWidget> focused = focusWidget();
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        m_path->setText(chooser.selectedFiles().front());
    RestoreFocus(focused);
}

void COpenMotorDlg::accept()
{
    const std::optional<double> a = NumberOf(m_coefficient->text());
    const std::optional<double> n = NumberOf(m_exponent->text());
    if (!a || *a <= 0.0) {
        MessageBoxEx(this, "The burn rate coefficient A is a number of mm/s at 1 MPa, above 0.", "Error", MB_OK);
        m_coefficient->setFocus();
        return;
    }
    if (!n) {
        MessageBoxEx(this, "The pressure exponent N is a number, such as 0.35.", "Error", MB_OK);
        m_exponent->setFocus();
        return;
    }
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        MessageBoxEx(this, "Name the motor file to write.", "Error", MB_OK);
        m_path->setFocus();
        return;
    }
    const std::string failure = m_export(tharsel::BurnRate{*a, *n}, path.toStdString());
    if (!failure.empty()) {
        MessageBoxEx(this, failure, "Error", MB_OK);
        return;
    }
    QDialog::accept();
}
