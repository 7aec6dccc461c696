#include "ViewerServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <unistd.h>

#include "TextViewer.h"

namespace {

const QByteArray kEnd = "end";

QStringList ReadAnswer(QLocalSocket& socket, int timeoutMs)
{
    QStringList lines;
    QByteArray pending;
    while (socket.waitForReadyRead(timeoutMs) || socket.bytesAvailable() > 0) {
        pending += socket.readAll();
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (line == kEnd)
                return lines;
            lines << QString::fromUtf8(line);
        }
    }
    return {};
}

}  // namespace

QString ViewerServerName()
{
    const QString name = QStringLiteral("wtharsel-viewer-%1").arg(::getuid());
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return name;
    // ":0", "localhost:10.0", "wayland-0" or a socket's path, in characters
    // a file name takes; a long path by its hash, for a socket's path is
    // short (108 bytes with the folder).
    QByteArray part = QUrl::toPercentEncoding(QString::fromLocal8Bit(display));
    if (part.size() > 32)
        part = QCryptographicHash::hash(display, QCryptographicHash::Sha256).toHex().left(32);
    return name + QLatin1Char('-') + QString::fromLatin1(part);
}

QStringList AskRunningViewer(const QString& request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ViewerServerName());
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(request.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return {};
    return ReadAnswer(socket, timeoutMs);
}

bool HandToRunningViewer(const QString& path, int timeoutMs)
{
    return AskRunningViewer(QStringLiteral("open ") + path, timeoutMs) == QStringList{QStringLiteral("ok")};
}

ViewerServer::ViewerServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ViewerServer::OnConnection);
}

bool ViewerServer::Listen()
{
    if (m_server->listen(ViewerServerName()))
        return true;
    // A name left by a viewer that did not end cleanly is taken over; one
    // that answers belongs to a running viewer.
    QLocalSocket probe;
    probe.connectToServer(ViewerServerName());
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(ViewerServerName());
    return m_server->listen(ViewerServerName());
}

TextViewer* ViewerServer::Open(const QString& path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    QPointer<TextViewer>& window = m_windows[key];
    if (window.isNull()) {
        window = new TextViewer;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->Open(key);
    }
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

QStringList ViewerServer::OpenFiles() const
{
    QStringList files;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it.value().isNull())
            files << it.key();
    }
    files.sort();
    return files;
}

void ViewerServer::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
                QByteArray answer;
                if (line.startsWith(QLatin1String("open "))) {
                    Open(line.mid(5));
                    answer = "ok\n";
                } else if (line == QLatin1String("list")) {
                    answer = "pid " + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
                    for (const QString& file : OpenFiles())
                        answer += file.toUtf8() + '\n';
                } else {
                    answer = "unknown request\n";
                }
                socket->write(answer + kEnd + '\n');
                socket->flush();
            }
        });
    }
}
