// The main form's File > Export: the last Run's case as an openMotor motor.
#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <optional>

#include <tharsel/Data.h>
#include <tharsel/Deck.h>

#include "CaseDlg.h"
#include "OpenMotorDlg.h"

namespace {

std::string Joined(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += (text.empty() ? "" : "\n") + message;
    return text;
}

}  // namespace

void CCaseDlg::OnExportOpenMotor()
{
    // What a Run computed is the deck it wrote beside the case's name, with
    // its side file: the export computes that again, as tharsel --openmotor.
    const std::string deck = m_lastRunCase + ".inp";
    std::error_code error;
    if (m_lastRunCase.empty() || !std::filesystem::exists(deck, error)) {
        ShowError("An export takes the case of the last Run: Run the case first.");
        return;
    }
    std::optional<tharsel::Data> engineData;
    std::string written, notes;
    auto exportMotor = [&](const tharsel::BurnRate& law, const std::string& path) -> std::string {
        if (!engineData) {
            tharsel::Result<tharsel::Data> loaded = tharsel::Data::LoadWorkingDirectory();
            if (!loaded)
                return loaded.failure().message;
            engineData = std::move(loaded).value();
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const tharsel::MotorFile result = tharsel::ExportOpenMotor(*engineData, deck, law, {}, path);
        QApplication::restoreOverrideCursor();
        if (result.text.empty())
            return "The motor was not written: " + Joined(result.messages);
        written = path;
        notes = Joined(result.messages);
        return "";
    };
    COpenMotorDlg dialog(m_lastRunCase, exportMotor, this);
    const QPointer<QWidget> focused = focusWidget();
    const bool done = dialog.exec() == QDialog::Accepted;
    RestoreFocus(focused);
    if (!done)
        return;
    ShowStatus("exported " + m_lastRunCase + " to " + written);
    if (!notes.empty())
        MessageBox("The motor was written; note:\n" + notes, "openMotor motor", MB_ICONINFORMATION);
}
