// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/program_paths.h"

#include <QtTest>

using namespace pw;

// Tests of where the program looks for data, configuration, state, crash log and language files,
// each built from the folders and names given.
class TestProgramPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // bin/ and share/platterwise sit side by side in every prefix; the build folder mirrors that.
    void dataBesideTheProgramFolder() {
        // The variable is unset first, so only the program folder decides; a trailing slash on the
        // folder is ignored.
        qunsetenv("PLATTERWISE_DATA_DIR");
        QCOMPARE(paths::dataDirFor(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/platterwise"));
        QCOMPARE(paths::dataDirFor(QStringLiteral("/opt/x/bin/")),
                 QStringLiteral("/opt/x/share/platterwise"));
        // When set, the variable wins over the program folder and loses its trailing slash; it is
        // unset again so later tests see none.
        qputenv("PLATTERWISE_DATA_DIR", "/srv/pw/data/");
        QCOMPARE(paths::dataDirFor(QStringLiteral("/usr/bin")), QStringLiteral("/srv/pw/data"));
        qunsetenv("PLATTERWISE_DATA_DIR");
    }

    // The program's folder comes first, as designed; then the user's and the system's configuration
    // folders; the data folder of earlier versions last.
    void configFilesProgramFolderFirst() {
        QCOMPARE(paths::configFileCandidatesIn(
                     QStringLiteral("/usr/bin"),
                     {QStringLiteral("/home/u/.config/Platterwise"), QStringLiteral("/etc/xdg/Platterwise")},
                     QStringLiteral("/home/u/.local/share/P"), QStringLiteral("cddb.cfg")),
                 (QStringList{QStringLiteral("/usr/bin/cddb.cfg"),
                              QStringLiteral("/home/u/.config/Platterwise/cddb.cfg"),
                              QStringLiteral("/etc/xdg/Platterwise/cddb.cfg"),
                              QStringLiteral("/home/u/.local/share/P/cddb.cfg")}));
        // With no configuration folders and an empty data folder, only the program's folder is
        // tried.
        QCOMPARE(paths::configFileCandidatesIn(QStringLiteral("/usr/bin"), {}, QString(),
                                               QStringLiteral("cddb.cfg")),
                 QStringList{QStringLiteral("/usr/bin/cddb.cfg")});
    }

    // The configuration folders follow the XDG base directory variables.
    void configFoldersFollowXdg() {
        // Test mode would point QStandardPaths away from the XDG variables, so it is turned off
        // for them to be read.
        QStandardPaths::setTestModeEnabled(false);
        const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
        // The guard restores XDG_CONFIG_HOME and unsets XDG_CONFIG_DIRS when the test returns,
        // also after a failed check.
        const auto restore = qScopeGuard([savedHome] {
            qputenv("XDG_CONFIG_HOME", savedHome);
            qunsetenv("XDG_CONFIG_DIRS");
        });
        qputenv("XDG_CONFIG_HOME", "/home/u/conf");
        // Folders in XDG_CONFIG_DIRS are split at ':' and keep their order after the user's
        // folder.
        qputenv("XDG_CONFIG_DIRS", "/etc/site:/etc/xdg");
        QCOMPARE(paths::configDirs(), (QStringList{QStringLiteral("/home/u/conf/Platterwise"),
                                                   QStringLiteral("/etc/site/Platterwise"),
                                                   QStringLiteral("/etc/xdg/Platterwise")}));
        // Unset, XDG_CONFIG_DIRS falls back to /etc/xdg, which ends the list.
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(paths::configDirs().last(), QStringLiteral("/etc/xdg/Platterwise"));
    }

    // The state folder: $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
    void stateFolderFollowsXdg_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        // The trailing slash on the variable does not double the separator.
        QTest::newRow("set") << QByteArray("/var/tmp/st/") << QStringLiteral("/var/tmp/st/Platterwise");
        QTest::newRow("unset") << QByteArray() << home + QStringLiteral("/.local/state/Platterwise");
        QTest::newRow("relative, so ignored")
            << QByteArray("state") << home + QStringLiteral("/.local/state/Platterwise");
    }
    void stateFolderFollowsXdg() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        // An empty row value stands for an unset variable.
        if (variable.isEmpty()) {
            qunsetenv("XDG_STATE_HOME");
        } else {
            qputenv("XDG_STATE_HOME", variable);
        }
        QCOMPARE(paths::userStateDir(), expected);
        // The old value is put back for the next row.
        qputenv("XDG_STATE_HOME", saved);
    }

    // A system folder, or one made read-only, is an installed program's: it is never written to.
    void installedFolders_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("installed");
        QTest::newRow("/usr/bin") << "/usr/bin" << true;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
        QTest::newRow("/opt") << "/opt/platterwise/bin" << true;
        QTest::newRow("/bin") << "/bin" << true;
        QTest::newRow("a folder of one's own") << "own" << false;
        QTest::newRow("made read-only") << "read-only" << true;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("/usrx is not /usr") << "usrx" << false;
    }
    void installedFolders() {
        QFETCH(QString, dir);
        QFETCH(bool, installed);
        QTemporaryDir tmp;
        QString path = dir;
        // Relative names are made inside a temporary folder; absolute ones are the system's
        // folders, used as they are.
        if (!dir.startsWith(QLatin1Char('/'))) {
            path = tmp.filePath(dir);
            // "missing" is never created: a folder that does not exist counts as installed.
            if (dir != QLatin1String("missing")) {
                QVERIFY(QDir().mkpath(path));
            }
            if (dir == QLatin1String("read-only")) {
                // Read and execute for everyone, no write: the folder exists but cannot be written
                // to.
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                        QFile::ExeGroup | QFile::ReadOther |
                                                        QFile::ExeOther));
            }
        }
        QCOMPARE(paths::isInstalledFolder(path), installed);
        if (dir == QLatin1String("read-only")) {
            // Only the folder made here: the system's own folders are never touched.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // The crash log of an installed program goes to the state folder only; a program in a folder of
    // its own writes beside itself, and to the state folder when that fails.
    void crashLogPlaces() {
        // The second argument says whether the folder is installed; when it is, the program's
        // folder is not tried at all.
        QCOMPARE(
            paths::crashLogCandidatesFor(QStringLiteral("/usr/bin"), true, QStringLiteral("/s/platterwise")),
            QStringList{QStringLiteral("/s/platterwise/dumperror.log")});
        QCOMPARE(paths::crashLogCandidatesFor(QStringLiteral("/home/u/pw"), false,
                                              QStringLiteral("/s/platterwise")),
                 (QStringList{QStringLiteral("/home/u/pw/dumperror.log"),
                              QStringLiteral("/s/platterwise/dumperror.log")}));
    }

    void localeLanguageFiles_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");
        // The encoding after '.' and the modifier after '@' are dropped; the full name comes
        // before the language alone, so the more exact file is tried first.
        QTest::newRow("cs_CZ.UTF-8") << "cs_CZ.UTF-8" << QStringList{"language.cs_CZ.txt", "language.cs.txt"};
        QTest::newRow("de") << "de" << QStringList{"language.de.txt"};
        QTest::newRow("sr_RS@latin") << "sr_RS@latin" << QStringList{"language.sr_RS.txt", "language.sr.txt"};
        // C, POSIX and an empty locale name no language file.
        QTest::newRow("C") << "C" << QStringList{};
        QTest::newRow("C.UTF-8") << "C.UTF-8" << QStringList{};
        QTest::newRow("POSIX") << "POSIX" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        // A locale holding path characters gives no names, so no file name is built from it.
        QTest::newRow("a path") << "../../etc/x" << QStringList{};
    }
    void localeLanguageFiles() {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QCOMPARE(paths::localeLanguageFileNames(locale), names);
    }

    // Tests run with private XDG folders (tests/CMakeLists.txt): what Qt and the program keep for the
    // user, such as the file dialog's settings in QtProject.conf, stays out of the user's home.
    void testsKeepOutOfTheUsersSettings() {
        const QString home = QDir::homePath();
        // Five places are checked: Qt's own user settings, the program's settings, and the state,
        // first configuration and data folders.
        for (const QString& file :
             {QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
              QSettings(QStringLiteral("Platterwise"), QStringLiteral("Platterwise")).fileName(),
              paths::userStateDir(), paths::configDirs().front(), paths::userDataDir()}) {
            QVERIFY2(file.contains(QStringLiteral("/tests/xdg/test_program_paths/")), qPrintable(file));
            QVERIFY2(!file.startsWith(home + QStringLiteral("/.config")), qPrintable(file));
        }
    }

    void findsAFileInTheConfigFolder() {
        QStandardPaths::setTestModeEnabled(true);
        const QString config = paths::configDirs().front();
        // Test mode sends QStandardPaths to its .qttest folders, checked here before anything is
        // written.
        QVERIFY(config.contains(QStringLiteral(".qttest")));
        QVERIFY(QDir().mkpath(config));
        const QString name = QStringLiteral("test-program-paths.cfg");
        // Before the file exists nothing is found and the result is empty.
        QCOMPARE(paths::findConfigFile(name), QString());
        QFile f(QDir(config).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // An empty file is enough to be found; the path returned lies in the configuration folder.
        QCOMPARE(paths::findConfigFile(name), f.fileName());
        // The file is removed and test mode turned off, so later tests see the folders as before.
        QVERIFY(f.remove());
        QStandardPaths::setTestModeEnabled(false);
    }
};

// main is written out instead of a QTest macro so the application name is set before any test asks
// for a path; the expected folders end in Platterwise because of it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Platterwise"));
    TestProgramPaths t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_program_paths.moc"
