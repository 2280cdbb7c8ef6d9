// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The one settings file: where it lies, and that what one part of the program writes there the other
// parts read.
#include "base/picture_limit.h"
#include "base/settings_file.h"
#include "cli/cli_musicbrainz.h"
#include "cli/program_paths.h"
#include "layout/calibration.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QTemporaryDir* g_config = nullptr;

QString configHome() {
    return g_config->path();
}

// The settings file as a user or an earlier run left it, written without the program's code.
void writeSettingsFile(const QByteArray& text) {
    QVERIFY(QDir().mkpath(configHome() + QStringLiteral("/Platterwise")));
    QFile f(configHome() + QStringLiteral("/Platterwise/Platterwise.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
} // namespace

using namespace pw;

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The settings file and the configuration files share one folder, whose name is the program's.
    void oneFolderForSettingsAndConfiguration() {
        QCOMPARE(userSettings().fileName(), configHome() + QStringLiteral("/Platterwise/Platterwise.conf"));
        QCOMPARE(paths::configDirs().front(), configHome() + QStringLiteral("/Platterwise"));
    }

    void musicBrainzServersFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("coverArt");
        QTest::newRow("both set") << QByteArray("[General]\nmusicBrainzServer=http://127.0.0.1:8123\n"
                                                "coverArtServer=http://127.0.0.1:8124\n")
                                  << "http://127.0.0.1:8123"
                                  << "http://127.0.0.1:8124";
        QTest::newRow("server only") << QByteArray("[General]\nmusicBrainzServer=http://127.0.0.1:9/mb\n")
                                     << "http://127.0.0.1:9/mb" << QString::fromLatin1(DefaultCoverArtServer);
        QTest::newRow("none") << QByteArray("[General]\n") << QString::fromLatin1(DefaultMusicBrainzServer)
                              << QString::fromLatin1(DefaultCoverArtServer);
    }
    void musicBrainzServersFromTheSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, server);
        QFETCH(QString, coverArt);
        writeSettingsFile(file);
        const MusicBrainzSettings s = cli::musicBrainzSettings();
        QCOMPARE(s.server, server);
        QCOMPARE(s.coverArtServer, coverArt);
    }

    // A printer's calibration stored by the calibration dialog is the one a batch --print applies, and
    // it lands in the same file as every other setting.
    void calibrationSharesTheFile() {
        writeSettingsFile("[General]\nmusicBrainzServer=http://127.0.0.1:8123\n");
        Calibration c;
        c.dx = 1.5;
        storeCalibration(QStringLiteral("Office Laser"), c);
        QCOMPARE(storedCalibration(QStringLiteral("Office Laser")).dx, 1.5);
        QFile f(userSettings().fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("musicBrainzServer") && text.contains("printerCalibration"), text.constData());
    }

    // The picture limit is read from the same file (first use decides it for the run).
    void pictureLimitFromTheSettingsFile() {
        writeSettingsFile("[pictures]\nmaxMegapixels=3\n");
        setMaxPicturePixels(0);
        QCOMPARE(maxPicturePixels(), qint64(3'000'000));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    g_config = &config;
    // Before anything reads a setting: Qt takes the folder once a run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Platterwise"));
    TestSettingsFile t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_settings_file.moc"
