// Where the application works, as a user meets it: started from a terminal
// in a folder, or from the desktop's menu in the home folder, with the data
// files installed beside the program.  The start is what main does (the
// working directory chosen and entered), then the main form opens there,
// driven through its real widgets under the offscreen platform.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "CaseDlg.h"
#include "ControlIds.h"
#include "FormTestSupport.h"
#include "TestSeam.h"
#include "WinApp.h"
#include "WorkingDirectory.h"

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace

class StartFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void homeFolderStartWorksInTheCaseFolder();
    void otherFolderStartStaysThere_data();
    void otherFolderStartStaysThere();
    void copyDataFilesHereBringsTheMissingOnes();
    void nothingOfferedWithoutAnInstallation();

private:
    // What main does, then the form opened in the chosen folder.
    void Start(const QString& folder);
    QString Installed() const { return m_installed.filePath(QStringLiteral("usr/share/wtharsel")); }

    QTemporaryDir m_installed;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_previousDirectory;
    QByteArray m_previousHome;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CCaseDlg> m_form;
};

void StartFolderTest::initTestCase()
{
    UseCLocaleForNumbers();
    QVERIFY(m_installed.isValid());
    QVERIFY(QDir().mkpath(Installed()));
    QVERIFY(CopyFile(WTHARSEL_DATA_DIR "/kalcoded.daf", Installed() + "/kalcoded.daf"));
    QVERIFY(CopyFile(WTHARSEL_DATA_DIR "/jannaf.daf", Installed() + "/jannaf.daf"));
    QVERIFY(CopyFile(WTHARSEL_DATA_DIR "/transport.daf", Installed() + "/transport.daf"));
}

void StartFolderTest::init()
{
    m_previousDirectory = QDir::currentPath();
    m_previousHome = qgetenv("HOME");
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("home")));
    qputenv("HOME", m_root->filePath(QStringLiteral("home")).toUtf8());
    qunsetenv("XDG_DATA_HOME");
    m_boxes = std::make_unique<MessageBoxRecorder>();
}

void StartFolderTest::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    QDir::setCurrent(m_previousDirectory);
    qputenv("HOME", m_previousHome);
    m_root.reset();
}

void StartFolderTest::Start(const QString& folder)
{
    QVERIFY(QDir::setCurrent(folder));
    QVERIFY(EnterWorkingDirectory(Installed().toStdString()));
    m_form = std::make_unique<CCaseDlg>();
    m_form->OfferDataFilesFrom(Installed().toStdString());
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Started from the menu, whose working directory is the home folder, the
// form works in the user's case folder, made with the installed data files:
// the setup file names them there, a saved case goes there, and the home
// folder gets nothing but .local.  Catches decks and reports strewn into
// the home folder, and a first start without data files.
void StartFolderTest::homeFolderStartWorksInTheCaseFolder()
{
    const QString home = m_root->filePath(QStringLiteral("home"));
    const QString cases = home + "/.local/share/wtharsel/cases";
    Start(home);
    QCOMPARE(QDir::currentPath(), cases);
    QCOMPARE(ReadFile(cases + "/kalcoded.daf"), ReadFile(Installed() + "/kalcoded.daf"));
    QCOMPARE(ReadFile(cases + "/jannaf.daf"), ReadFile(Installed() + "/jannaf.daf"));
    QCOMPARE(ReadFile(cases + "/transport.daf"), ReadFile(Installed() + "/transport.daf"));
    QVERIFY(!m_form->CopyDataFilesAction()->isEnabled());
    QVERIFY(m_form->CopyDataFilesButton()->isHidden());
    QVERIFY(ReadFile(cases + "/setup.kal").startsWith("HD\n" + cases.toUtf8() + "/kalcoded.daf\n"));

    QVERIFY(TypeInto(*m_form, IDC_CASE_FILE, QStringLiteral("demo")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_boxes->Boxes().empty());
    QVERIFY(QFile::exists(cases + "/demo.inp"));
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".local"});
}

// Started from a terminal in any other folder, the form works there,
// whatever it holds, and says which data files it lacks, offering to copy
// them; nothing is copied unasked.  Catches a folder of saved cases left for
// the case folder without a word, and data files copied or overwritten
// without the user's word.
void StartFolderTest::otherFolderStartStaysThere_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty folder") << QStringList{} << "kalcoded.daf, jannaf.daf and transport.daf are missing here";
    QTest::newRow("database of its own") << QStringList{"kalcoded.daf"} << "jannaf.daf and transport.daf are missing here";
    QTest::newRow("transport data missing") << QStringList{"kalcoded.daf", "jannaf.daf"}
                                            << "transport.daf is missing here";
    QTest::newRow("every data file") << QStringList{"kalcoded.daf", "jannaf.daf", "transport.daf"} << "";
}

void StartFolderTest::otherFolderStartStaysThere()
{
    QFETCH(QStringList, present);
    QFETCH(QString, status);
    const QString folder = m_root->filePath(QStringLiteral("projects/motor"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : present + QStringList{"demo.inp"}) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own " + name.toUtf8() + "\n");
    }
    Start(folder);
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(QString::fromStdString(m_form->StatusText()), status);
    QCOMPARE(m_form->CopyDataFilesAction()->isEnabled(), !status.isEmpty());
    QCOMPARE(m_form->CopyDataFilesButton()->isVisible(), !status.isEmpty());
    QStringList expected = present;
    expected << "demo.inp" << "setup.kal";
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString& name : present)
        QCOMPARE(ReadFile(folder + "/" + name), "the user's own " + name.toUtf8() + "\n");
    QVERIFY(!QFile::exists(m_root->filePath(QStringLiteral("home/.local"))));
}

// The offer's button copies the missing files, whole, and keeps the one the
// folder had; the form then names the ingredients from the copied database.
// Catches an offer that does nothing, overwrites the user's own database,
// or stays after the files came.
void StartFolderTest::copyDataFilesHereBringsTheMissingOnes()
{
    const QString folder = m_root->filePath(QStringLiteral("motor"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile own(folder + "/jannaf.daf");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("my own thermochemical data\n");
    }
    Start(folder);
    QCOMPARE(m_form->StatusText(), std::string("kalcoded.daf and transport.daf are missing here"));
    // The button is whole within the status line, beside the message.
    QToolButton* button = m_form->CopyDataFilesButton();
    QVERIFY(!SaveRendering(m_form.get(), QStringLiteral("case-form-data-files-missing")).isEmpty());
    QVERIFY(m_form->StatusLine()->rect().contains(button->geometry()));
    const QStringList misfits = TextsThatDoNotFit(m_form.get());
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(" | ")));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_boxes->Boxes().empty());
    QCOMPARE(ReadFile(folder + "/kalcoded.daf"), ReadFile(Installed() + "/kalcoded.daf"));
    QCOMPARE(ReadFile(folder + "/transport.daf"), ReadFile(Installed() + "/transport.daf"));
    QCOMPARE(ReadFile(folder + "/jannaf.daf"), QByteArray("my own thermochemical data\n"));
    QCOMPARE(m_form->StatusText(), "copied kalcoded.daf and transport.daf from " + Installed().toStdString());
    QVERIFY(m_form->CopyDataFilesButton()->isHidden());
    QVERIFY(!m_form->CopyDataFilesAction()->isEnabled());
    QVERIFY(TypeInto(*m_form, IngredientIdField(1), QStringLiteral("41")));
    QVERIFY(!m_form->GetDlgItemText(IngredientNameLabel(1)).empty());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"jannaf.daf", "kalcoded.daf", "setup.kal", "transport.daf"}));
}

// Without installed data files (a build tree) there is nothing to offer:
// the status line stays empty.  Catches an offer that can only fail.
void StartFolderTest::nothingOfferedWithoutAnInstallation()
{
    const QString folder = m_root->filePath(QStringLiteral("motor"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    QVERIFY(EnterWorkingDirectory(m_root->filePath(QStringLiteral("nowhere")).toStdString()));
    m_form = std::make_unique<CCaseDlg>();
    m_form->OfferDataFilesFrom(m_root->filePath(QStringLiteral("nowhere")).toStdString());
    m_form->Create();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(m_form->StatusText(), std::string());
    QVERIFY(m_form->CopyDataFilesButton()->isHidden());
    QVERIFY(!m_form->CopyDataFilesAction()->isEnabled());
}

QTEST_MAIN(StartFolderTest)
#include "StartFolderTest.moc"
