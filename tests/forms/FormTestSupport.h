#pragma once

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class CDialog;
class QWidget;

// The process's working directory moved into a fresh temporary folder for
// as long as the object lives, with fake "tharsel" and "notepad" programs
// that append their name and arguments to "commands.log" there.
class ScratchWorkingDirectory {
public:
    ScratchWorkingDirectory();
    ~ScratchWorkingDirectory();

    bool IsReady() const { return m_ready; }
    QString Path() const { return m_directory.path(); }
    // Replaces the fake PROGRAM with one that logs and exits with STATUS.
    void WriteFakeProgram(const QString& program, int status = 0);
    // The lines of commands.log: "tharsel", "notepad case.out", ...
    QStringList CommandLog() const;
    QByteArray ReadFile(const QString& name) const;
    // Writes BYTES as file NAME, replacing what was there.
    bool WriteFile(const QString& name, const QByteArray& bytes);
    bool Remove(const QString& name);
    bool Exists(const QString& name) const;

private:
    QTemporaryDir m_directory;
    QString m_previous;
    bool m_ready = false;
};

// The texts of labels, check boxes, buttons and group boxes in WINDOW that
// need more room than their control gives them.
QStringList TextsThatDoNotFit(QWidget* window);

// Saves a rendering of WINDOW as NAME.png under the build tree's
// renderings folder; returns the file's path, empty on failure.
QString SaveRendering(QWidget* window, const QString& name);

// Moves the focus to field ID of DIALOG as the dialog manager does (its text
// selected), then types TEXT over it as a person would.  False, with nothing
// typed, when the field does not take the focus (a disabled field).
bool TypeInto(CDialog& dialog, int id, const QString& text);

// The entry ENTRY (its text without mnemonic and shortcut) of menu MENU of
// BAR, as the menu holds it when it opens; null when there is none.
QAction* MenuEntry(QMenuBar* bar, const QString& menu, const QString& entry);

// COUNT lines "ingredient 1" to "ingredient COUNT", each ending in LINEEND.
QByteArray NumberedLines(int count, const QByteArray& lineEnd = "\n");

// Clicks, or double-clicks, entry INDEX of list box ID in DIALOG as a
// person would, scrolling it into view first.
void ClickListEntry(CDialog& dialog, int id, int index);
void DoubleClickListEntry(CDialog& dialog, int id, int index);
// Whether entry INDEX of list box ID is in view.
bool ListEntryInView(CDialog& dialog, int id, int index);

// The captions of the windows shown while it lives, in order.
class ShownWindows : public QObject {
public:
    ShownWindows();
    ~ShownWindows() override;
    const QStringList& Captions() const { return m_captions; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_captions;
};

// Drives the next modal dialog of Qt's own (a file chooser, a real message
// box), which the toolkit's modal-dialog handler does not reach.  ACT is
// given the active modal widget once one is up and says whether it took
// it; while that dialog stays open ACT is given it again (a key can reach
// a dialog before it is ready for it), and one still open 3 s after the
// first try is rejected, so that a test fails instead of hanging.  Without
// a dialog for 30 s it gives up.
void AnswerNextQtDialog(std::function<bool(QWidget*)> act);

// Triggers entry ENTRY of menu MENU of BAR and answers the dialog of class
// DIALOG it opens: ACT fills it and says whether to accept it (true) or
// cancel it.  False, with nothing triggered, when the menu has no such entry.
template <typename Dialog>
bool AnswerMenuDialog(QMenuBar* bar, const QString& menu, const QString& entry, std::function<bool(QDialog*)> act)
{
    QAction* action = MenuEntry(bar, menu, entry);
    if (action == nullptr)
        return false;
    AnswerNextQtDialog([act](QWidget* modal) {
        auto* dialog = dynamic_cast<Dialog*>(modal);
        if (dialog == nullptr)
            return false;
        if (act(dialog))
            dialog->accept();
        else
            dialog->reject();
        return true;
    });
    action->trigger();
    return true;
}

// Once WINDOW is active again, types TEXT into field ID of DIALOG and presses
// Return in the field that has the focus, as a person runs a case.  False,
// with the reason in FAILURE, when the window does not become active, the
// field takes no text or no field has the focus.
bool TypeAndPressReturn(QWidget* window, CDialog& dialog, int id, const QString& text, QString& failure);
