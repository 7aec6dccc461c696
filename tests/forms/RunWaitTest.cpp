// The main form while the Run's commands run and after: it repaints and
// drops input while it waits for a command, and answers as usual while a
// report is open in the viewer.

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

#include "CaseDlg.h"
#include "CommandInterpreter.h"
#include "ControlIds.h"
#include "FormTestSupport.h"
#include "TestSeam.h"
#include "ViewerServer.h"
#include "WinApp.h"

namespace {


// Counts the paint events a widget gets while counting is on.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool counting = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class RunWaitTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_sockets;
    std::unique_ptr<ScratchWorkingDirectory> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;

    void Press(int key)
    {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, static_cast<Qt::Key>(key));
    }

    // An engine that takes its time, so that the test can act meanwhile.
    void WriteSlowEngine()
    {
        QVERIFY(m_work->WriteFile(QStringLiteral("tharsel"), "#!/bin/sh\necho tharsel >> commands.log\nsleep 1\n"));
        QFile(QDir(m_work->Path()).filePath(QStringLiteral("tharsel")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        UseCLocaleForNumbers();
        QVERIFY(m_sockets.isValid());
        // The viewer started here is the test's own, not the user's.
        qputenv("TMPDIR", m_sockets.path().toUtf8());
    }

    void init()
    {
        m_work = std::make_unique<ScratchWorkingDirectory>();
        QVERIFY(m_work->IsReady());
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_form = std::make_unique<CCaseDlg>();
        m_form->Create();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // A viewer left behind by a failed test is ended all the same.
        const QStringList viewer = AskRunningViewer(QStringLiteral("list"), 300);
        if (viewer.value(0).startsWith(QLatin1String("pid ")))
            ::kill(static_cast<pid_t>(viewer.value(0).mid(4).toLongLong()), SIGTERM);
        m_form.reset();
        m_boxes.reset();
        m_work.reset();
        SetTextViewerProgram(std::string());
    }

    // Keys typed while the engine runs neither reach the form then nor
    // later, and the form repaints meanwhile.  Catches the replayed Enter
    // that started a second Run nobody asked for, typing that changed the
    // case name behind the user's back, and a form frozen while it waits.
    void inputDuringTheEngineIsDropped()
    {
        WriteSlowEngine();
        QVERIFY(::TypeInto(*m_form, IDC_CASE_FILE, QStringLiteral("probe")));
        PaintCounter counter;
        m_form->installEventFilter(&counter);
        bool typed = false;
        QTimer::singleShot(300, m_form.get(), [&] {
            counter.counting = true;
            m_form->update();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClicks(focused, QStringLiteral("zz"));
            QTest::keyClick(focused, Qt::Key_Return);
            typed = true;
        });
        Press(Qt::Key_Return);
        QVERIFY(typed);
        QVERIFY2(counter.paints > 0, "the form did not repaint while the engine ran");
        QTest::qWait(200);
        QCOMPARE(m_work->CommandLog(), (QStringList{"tharsel", "notepad probe.out"}));
        QCOMPARE(m_form->GetDlgItemText(IDC_CASE_FILE), std::string("probe"));
        QVERIFY(m_boxes->Boxes().empty());
    }

    // With the real viewer in place of "notepad", Run returns while the
    // report stays open, and the form takes keys and runs again.  Catches a
    // viewer command that holds the form until its window closes.
    void formAnswersWhileAReportIsOpen()
    {
        QVERIFY(m_work->Remove(QStringLiteral("notepad")));
        SetTextViewerProgram(WTHARSEL_VIEWER_PROGRAM);
        QVERIFY(m_work->WriteFile(QStringLiteral("probe.out"), "REPORT\n"));
        QVERIFY(::TypeInto(*m_form, IDC_CASE_FILE, QStringLiteral("probe")));
        Press(Qt::Key_Return);
        QStringList viewer;
        QTRY_VERIFY_WITH_TIMEOUT(!(viewer = AskRunningViewer(QStringLiteral("list"))).isEmpty(), 10000);
        const QString report = QDir(m_work->Path()).filePath(QStringLiteral("probe.out"));
        QCOMPARE(viewer.mid(1), QStringList{report});

        QVERIFY(::TypeInto(*m_form, IDC_CASE_TITLE, QStringLiteral("while open")));
        QCOMPARE(m_form->GetDlgItemText(IDC_CASE_TITLE), std::string("while open"));
        Press(Qt::Key_Return);
        QCOMPARE(m_work->CommandLog(), (QStringList{"tharsel", "tharsel"}));
        QVERIFY(m_boxes->Boxes().empty());
        QCOMPARE(AskRunningViewer(QStringLiteral("list")).mid(1), QStringList{report});

        ::kill(static_cast<pid_t>(viewer.value(0).mid(4).toLongLong()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(AskRunningViewer(QStringLiteral("list"), 300).isEmpty(), 10000);
    }
};

QTEST_MAIN(RunWaitTest)
#include "RunWaitTest.moc"
