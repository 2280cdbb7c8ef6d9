#include "cli/program_paths.h"

#include <QtTest>

using namespace pw;

class TestProgramPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // bin/ and share/platterwise sit side by side in every prefix; the build folder mirrors that.
    void dataBesideTheProgramFolder() {
        qunsetenv("PLATTERWISE_DATA_DIR");
        QCOMPARE(paths::dataDirFor(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/platterwise"));
        QCOMPARE(paths::dataDirFor(QStringLiteral("/opt/x/bin/")),
                 QStringLiteral("/opt/x/share/platterwise"));
        qputenv("PLATTERWISE_DATA_DIR", "/srv/pw/data/");
        QCOMPARE(paths::dataDirFor(QStringLiteral("/usr/bin")), QStringLiteral("/srv/pw/data"));
        qunsetenv("PLATTERWISE_DATA_DIR");
    }

    // The program's folder comes first; the user's data folder is read too.
    void configFilesProgramFolderFirst() {
        QCOMPARE(paths::configFileCandidatesIn(QStringLiteral("/usr/bin"),
                                               QStringLiteral("/home/u/.local/share/P"),
                                               QStringLiteral("cddb.cfg")),
                 (QStringList{QStringLiteral("/usr/bin/cddb.cfg"),
                              QStringLiteral("/home/u/.local/share/P/cddb.cfg")}));
        QCOMPARE(
            paths::configFileCandidatesIn(QStringLiteral("/usr/bin"), QString(), QStringLiteral("cddb.cfg")),
            QStringList{QStringLiteral("/usr/bin/cddb.cfg")});
    }

    void findsAFileInTheUserDataFolder() {
        QStandardPaths::setTestModeEnabled(true);
        const QString user = paths::userDataDir();
        QVERIFY(user.contains(QStringLiteral("Platterwise")));
        QVERIFY(QDir().mkpath(user));
        const QString name = QStringLiteral("test-program-paths.cfg");
        QCOMPARE(paths::findConfigFile(name), QString());
        QFile f(QDir(user).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(paths::findConfigFile(name), f.fileName());
        QVERIFY(f.remove());
        QStandardPaths::setTestModeEnabled(false);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Platterwise"));
    TestProgramPaths t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_program_paths.moc"
