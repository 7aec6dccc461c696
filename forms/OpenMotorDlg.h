#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include <tharsel/Deck.h>

class QLineEdit;

// File > Export > openMotor motor...: the burn-rate law openMotor needs and
// the motor file to write, for the case of the last Run.  OK hands them to
// the form's export; when that refuses (a value openMotor would not take, a
// file that cannot be written), its message shows in an error box and the
// dialog stays open for another try.
class COpenMotorDlg : public QDialog {
public:
    // Writes the motor; empty when it did, else why not.
    using Export = std::function<std::string(const tharsel::BurnRate& law, const std::string& path)>;

    COpenMotorDlg(const std::string& caseName, Export exportMotor, QWidget* parent = nullptr);

    void accept() override;

private:
    void OnBrowse();

    Export m_export;
    QLineEdit* m_coefficient = nullptr;
    QLineEdit* m_exponent = nullptr;
    QLineEdit* m_path = nullptr;
};
