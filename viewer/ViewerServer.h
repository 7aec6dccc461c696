#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class TextViewer;

// One viewer process per user and display shows every report:
// "wtharsel-viewer FILE" hands FILE to it over a local socket and returns at
// once, or starts it.  The socket's name holds the user's id, so users do
// not meet, and the display (WAYLAND_DISPLAY, else DISPLAY), so a Run in one
// session (a second X display, a remote one) opens its report on its own
// screen; it lies in the temporary folder (TMPDIR), so a test can have a
// viewer of its own.
//
// Requests, one line each, answered by one or more lines ending in "end":
//   "open PATH"  shows PATH (absolute) in its window, raised when already
//                open, else in a new one;      answer "ok"
//   "list"       answer "pid N", then the path of every open window.
QString ViewerServerName();

// Hands PATH to the running viewer; false when none answers.
bool HandToRunningViewer(const QString& path, int timeoutMs = 2000);

// The lines another viewer answers to REQUEST; empty when none answers.
QStringList AskRunningViewer(const QString& request, int timeoutMs = 2000);

class ViewerServer : public QObject {
    Q_OBJECT

public:
    explicit ViewerServer(QObject* parent = nullptr);

    // Listens under ViewerServerName(); false when a viewer already does
    // (or the name cannot be taken).
    bool Listen();
    // Shows PATH: one window per report, raised when already open.
    TextViewer* Open(const QString& path);
    QStringList OpenFiles() const;

private:
    void OnConnection();

    QLocalServer* m_server = nullptr;
    QHash<QString, QPointer<TextViewer>> m_windows;
};
