// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The "MusicBrainz" and "CD-TEXT" buttons, the "Select release" dialog by keyboard, and --musicbrainz /
// --cd-text, with disc images and a MusicBrainz-like server on 127.0.0.1.
#include "app/disc_lookup_controller.h"
#include "app/drive_picker.h"
#include "app/main_window.h"
#include "app/release_dialog.h"
#include "app/track_editor.h"
#include "base/settings_file.h"
#include "session/cover_session.h"
#include "tests/tracks/disc_image_fixture.h"
#include "tests/tracks/musicbrainz_fixture.h"
#include "tests/tracks/musicbrainz_test_server.h"
#include "tracks/disc_id.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

const QString ReleaseA = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString ReleaseB = QStringLiteral("22222222-2222-4222-8222-222222222222");

// Runs `act` on the next modal window once it shows and has the keyboard.
void whenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            modal->activateWindow();
            if (!QTest::qWaitForWindowActive(modal, 20000)) {
                qWarning("the dialog did not become active");
            }
            QPointer<QWidget> open(modal);
            act(modal);
            // A failed check inside act() leaves the dialog open: close it so the test fails instead of waiting.
            if (open && open->isVisible()) {
                open->close();
            }
        }
    });
    timer->start(20);
}

} // namespace

class TestDiscLookup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_disc;   // three tracks, known to the server with two releases
    QString m_cdText; // the same tracks with CD-TEXT lines
    QString m_plain;  // no CD-TEXT, unknown to the server
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<TForm1> m_form;

    QStringList titles() const {
        QStringList t;
        for (const TrackEntry& e : m_form->document().tracks) {
            t.append(e.title);
        }
        return t;
    }
    QPushButton* button(const char* name) { return m_form->findChild<QPushButton*>(QString::fromLatin1(name)); }

    struct Run {
        int code;
        QString out;
        QString err;
    };
    Run run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PW_PROGRAM), args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, {}};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // settings under ~/.qttest, not the user's own
        userSettings().clear();
        QApplication::setApplicationName(QStringLiteral("Platterwise"));
        const QDir dir(m_dir.path());
        const QList<int> starts{150, 15150, 30150};
        m_disc = writeCueImage(dir, QStringLiteral("three"), starts, 45150);
        m_plain = writeCueImage(dir, QStringLiteral("two"), {150, 20000}, 45150);
        m_cdText = dir.filePath(QStringLiteral("cdtext.cue"));
        writeText(m_cdText, QStringLiteral("PERFORMER \"Disc Band\"\nTITLE \"Disc Album\"\nFILE \"three.bin\" BINARY\n"
                                           "  TRACK 01 AUDIO\n    TITLE \"Uno\"\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    TITLE \"Dos\"\n    INDEX 01 03:20:00\n"
                                           "  TRACK 03 AUDIO\n    TITLE \"Tres\"\n    INDEX 01 06:40:00\n"));
        const QString id = identifyDisc(m_disc).musicBrainzId;
        const QList<FixtureTrack> a{{QStringLiteral("Intro"), {}}, {QStringLiteral("Duet"), QStringLiteral("Guest")}, {QStringLiteral("Outro"), {}}};
        const QList<FixtureTrack> b{{QStringLiteral("Eins"), {}}, {QStringLiteral("Zwei"), {}}, {QStringLiteral("Drei"), {}}};
        m_server = std::make_unique<ScriptedHttpServer>();
        m_server->route(QStringLiteral("/ws/2/discid/") + id,
                        ScriptedHttpServer::json(discReply(
                            id, {release(ReleaseA, QStringLiteral("First Album"), QStringLiteral("The Band"), "1994", "GB",
                                         QStringLiteral("Loopback"), QStringLiteral("LR 1"), {medium(1, id, a)}),
                                 release(ReleaseB, QStringLiteral("Erstes Album"), QStringLiteral("Die Band"), "1995", "DE",
                                         QStringLiteral("Schleife"), QStringLiteral("S 9"), {medium(1, id, b)})})));
    }
    void cleanupTestCase() {
        m_server.reset();
        userSettings().clear();
    }

    void init() {
        userSettings().clear();
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->discLookup().settings().server = m_server->url();
        m_form->discLookup().settings().coverArtServer = m_server->url();
    }
    void cleanup() { m_form.reset(); }

    // The choice by keyboard alone: Down to the second release, Alt+T for its title, Enter for OK.
    // The empty track list is read from the disc first; the choice of check boxes is remembered.
    void chooseTheSecondReleaseByKeyboard() {
        m_form->trackEditor().drives().chooseImage(m_disc);
        const CoverDocument before = m_form->document();
        QStringList shown;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<ReleaseDialog*>(modal);
            QVERIFY(dialog);
            for (int i = 0; i < dialog->releaseList()->count(); ++i) {
                shown.append(dialog->releaseList()->item(i)->text());
            }
            QTRY_VERIFY_WITH_TIMEOUT(dialog->releaseList()->hasFocus(), 20000);
            QTest::keyClick(dialog->releaseList(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
            QTest::qWait(300); // a mnemonic clicks its button after a short animation
            QTest::keyClick(dialog->findChild<QCheckBox*>(QStringLiteral("TakeFront")), Qt::Key_Space); // front off
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        button("MusicBrainzButton")->click();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.at(1).startsWith(QStringLiteral("Die Band - Erstes Album, 1995 DE, Schleife S 9")), qPrintable(shown.at(1)));
        QCOMPARE(titles(), (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
        QCOMPARE(m_form->document().tracks.front().length, QStringLiteral("03:20"));
        QCOMPARE(m_form->document().titleText, QStringLiteral("Erstes Album"));
        QCOMPARE(m_form->document().subtitleText, QStringLiteral("My DiSc"));
        QVERIFY(m_form->isWindowModified());
        QVERIFY(m_form->statusBar()->currentMessage().contains(QStringLiteral("Erstes Album")));
        QCOMPARE(userSettings().value(QStringLiteral("lookup/setTitle")).toBool(), true);
        QCOMPARE(userSettings().value(QStringLiteral("lookup/frontPicture")).toBool(), false);
        // One undo step takes the whole lookup back.
        m_form->session().undo();
        QVERIFY(m_form->document() == before);
    }

    // Escape cancels: nothing changes.
    void escapeChangesNothing() {
        m_form->trackEditor().drives().chooseImage(m_disc);
        const CoverDocument before = m_form->document();
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        button("MusicBrainzButton")->click();
        QVERIFY(m_form->document() == before);
        QVERIFY(!m_form->isWindowModified());
    }

    // CD-TEXT: the box offers the album; OK names the tracks. Read Audio CD says the disc has CD-TEXT.
    void cdTextButton() {
        m_form->trackEditor().drives().chooseImage(m_cdText);
        button("FlatButton11")->click();
        QVERIFY(m_form->statusBar()->currentMessage().contains(QStringLiteral("CD-TEXT")));
        whenModal([](QWidget* modal) {
            auto* list = qobject_cast<ReleaseDialog*>(modal)->releaseList();
            QTest::keyClick(list, Qt::Key_A, Qt::AltModifier); // the artist into the subtitle
            QTest::qWait(300); // a mnemonic clicks its button after a short animation
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
        button("CdTextButton")->click();
        QCOMPARE(titles(), (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")}));
        QCOMPARE(m_form->document().subtitleText, QStringLiteral("Disc Band"));
    }

    // A disc without CD-TEXT: the status bar says so and nothing changes.
    void noCdText() {
        m_form->trackEditor().drives().chooseImage(m_plain);
        const CoverDocument before = m_form->document();
        button("CdTextButton")->click();
        QVERIFY(m_form->document() == before);
        QVERIFY(m_form->statusBar()->currentMessage().contains(QStringLiteral("no CD-TEXT")));
    }

    // The command line: several releases without --release give exit code 3 and the lines; with it the
    // titles and, with --set-title, title and subtitle; --cd-text on a disc without is exit code 1.
    void commandLine() {
        const QString server = m_server->url();
        Run r = run({QStringLiteral("--musicbrainz"), m_disc, QStringLiteral("--musicbrainz-server"), server, QStringLiteral("--dump")});
        QCOMPARE(r.code, 3);
        QCOMPARE(r.err.trimmed().split(QLatin1Char('\n')).size(), 2);
        QVERIFY(r.err.contains(QStringLiteral("The Band - First Album")));

        r = run({QStringLiteral("--musicbrainz"), m_disc, QStringLiteral("--musicbrainz-server"), server,
                 QStringLiteral("--release"), QStringLiteral("1"), QStringLiteral("--set-title"), QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        const QJsonObject dump = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(dump.value(QStringLiteral("titleText")).toString(), QStringLiteral("First Album"));
        QCOMPARE(dump.value(QStringLiteral("subtitleText")).toString(), QStringLiteral("The Band"));
        const QJsonArray tracks = dump.value(QStringLiteral("tracks")).toArray();
        QCOMPARE(tracks.size(), 3);
        QCOMPARE(tracks.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Guest - Duet"));

        r = run({QStringLiteral("--cd-text"), m_cdText, QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("tracks")).toArray().at(2).toObject().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Tres"));

        r = run({QStringLiteral("--cd-text"), m_plain, QStringLiteral("--dump")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("carries no CD-TEXT")), qPrintable(r.err));

        r = run({QStringLiteral("--cover-art"), QStringLiteral("--dump")});
        QCOMPARE(r.code, 2);

        // A disc the server does not know: one line with the program's name, none with --quiet.
        r = run({QStringLiteral("--musicbrainz"), m_plain, QStringLiteral("--musicbrainz-server"), server,
                 QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.startsWith(QStringLiteral("platterwise: ")) && r.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(r.err));
        r = run({QStringLiteral("--musicbrainz"), m_plain, QStringLiteral("--musicbrainz-server"), server,
                 QStringLiteral("--quiet"), QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
    }

    // The server that the settings file names is the one the command line asks.
    void commandLineServerFromTheSettingsFile() {
        const QString config = m_dir.filePath(QStringLiteral("config/Platterwise"));
        QVERIFY(QDir().mkpath(config));
        QFile f(config + QStringLiteral("/Platterwise.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nmusicBrainzServer=" + m_server->url().toUtf8() + "\n");
        f.close();
        const Run r = run({QStringLiteral("--musicbrainz"), m_disc, QStringLiteral("--release"),
                           QStringLiteral("1"), QStringLiteral("--dump")});
        QVERIFY(f.remove());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8())
                     .object()
                     .value(QStringLiteral("tracks"))
                     .toArray()
                     .at(1)
                     .toObject()
                     .value(QStringLiteral("title"))
                     .toString(),
                 QStringLiteral("Guest - Duet"));
    }
};

QTEST_MAIN(TestDiscLookup)
#include "test_disc_lookup.moc"
