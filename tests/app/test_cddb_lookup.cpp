// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The "CDDB" button, the "Select album" dialog, the busy state and --cddb-lookup, with disc images and
// a CDDB server on 127.0.0.1.
#include "tests/tracks/cddb_test_server.h"
#include "tests/tracks/disc_image_fixture.h"
#include "app/album_dialog.h"
#include "app/busy_state.h"
#include "app/cddb_lookup_controller.h"
#include "app/drive_picker.h"
#include "app/main_window.h"
#include "app/track_editor.h"
#include "tracks/cd_info.h"

#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// Builds an xmcd database record for the test server to serve: DTITLE carries "artist / album",
// and TTITLEn numbers titles from 0, so the first list element names track 1; EXTD and PLAYORDER
// are left empty.
QByteArray entry(const QByteArray& title, const QList<QByteArray>& titles) {
    QByteArray e = "# xmcd\n#\n# Revision: 1\n#\nDTITLE=" + title + "\n";
    for (qsizetype i = 0; i < titles.size(); ++i) {
        e += "TTITLE" + QByteArray::number(i) + "=" + titles[i] + "\n";
    }
    return e + "EXTD=\nPLAYORDER=\n";
}

// Creates any missing parent folders first, because the database paths nest a category folder
// under db.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Reads a disc image's id the way the program does and lowers it, so the result can serve as a
// database file name under a category folder.
QString discIdOf(const QString& image) {
    TCDInfo info;
    info.Open(image);
    return info.DiscIdText().toLower();
}

// Event filter that counts paint events on the object it is installed on; the bool comparison adds
// 1 per paint and 0 otherwise, and returning false lets every event through unchanged.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

// Runs `act` on the next modal window once it shows.
void whenModal(std::function<void(QWidget*)> act) {
    // The timer has no parent and polls every 20 ms. It must be armed before the call that opens
    // the dialog, because that call blocks in the dialog's own event loop, where the timer keeps
    // firing.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping before act runs keeps a later tick from acting on the same window while act
            // is still inside it.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(20);
}

} // namespace

// Drives the main window against a local CDDB server: m_server lives for the whole run, while init
// builds a fresh window for each test and cleanup destroys it.
class TestCddbLookup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_exact;   // the four-track disc: one entry
    QString m_inexact; // a two-track disc: two inexact matches
    // Serves the database that initTestCase writes and records each request and command it
    // receives; init clears the record before every test.
    std::unique_ptr<CddbTestServer> m_server;
    std::unique_ptr<TForm1> m_form;

    CddbLookupController& lookup() { return m_form->cddbLookup(); }
    // The lookup button is found by object name, so renaming it in the window breaks every test
    // here.
    QPushButton* cddbButton() { return m_form->findChild<QPushButton*>(QStringLiteral("FlatButton15")); }

    // Replaces all tracks with n tracks titled "Old 1" to "Old n", lengths 01:00, 02:00 and so on,
    // all marked for printing, as one edit named "Test tracks"; showTracks then refreshes the tree
    // so it matches the document.
    void setTracks(int n) {
        m_form->session().edit(QStringLiteral("Test tracks"), [n](CoverDocument& d) {
            d.tracks.clear();
            for (int i = 0; i < n; ++i) {
                d.tracks.append({QStringLiteral("Old %1").arg(i + 1), QStringLiteral("0%1:00").arg(i + 1), true});
            }
        });
        m_form->trackEditor().showTracks();
    }
    QStringList titles() const {
        QStringList t;
        for (const TrackEntry& e : m_form->document().tracks) {
            t.append(e.title);
        }
        return t;
    }

    // Exit code and both output streams of one program run; code is -1 when the run timed out.
    struct Run {
        int code;
        QString out;
        QString err;
    };
    // Runs the real program headless: the display variables are removed so no window can open, and
    // dataHome, when given, redirects XDG_DATA_HOME so the program reads its configuration from
    // there. A run still going after 60 seconds is killed.
    Run run(const QStringList& args, const QString& dataHome = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!dataHome.isEmpty()) {
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        }
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PW_PROGRAM), args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, {}};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Platterwise")); // as the program block sets it
        const QDir dir(m_dir.path());
        // Two disc images: four tracks with a known id, and two tracks whose id has only inexact
        // matches in the database.
        m_exact = writeCueImage(dir, QStringLiteral("four"), {150, 23262, 52860, 72230}, 93336);
        m_inexact = writeCueImage(dir, QStringLiteral("two"), {150, 20000}, 45150);
        // Pins the computed id, so the record written next under rock/ has the file name the
        // lookup will query.
        QCOMPARE(discIdOf(m_exact), QStringLiteral("2304da04"));
        const QString db = dir.filePath(QStringLiteral("db"));
        // The second title is written as raw UTF-8 bytes, so the reply must be decoded as UTF-8 to
        // pass the comparison in exactMatchNamesTheTracks; the fifth title has no track on the
        // four-track disc.
        writeFile(db + "/rock/2304da04", entry("Some Artist / Some Album", {"Intro", "Dvo\xC5\x99\xC3\xA1k",
                                                                            "Third", "Fourth", "Extra"}));
        const QString two = discIdOf(m_inexact);
        // The inexact file holds one "category id title" line per match, in the order the dialog
        // and the command line list them; each id then gets its own record in its category folder.
        writeFile(db + "/inexact/" + two, "rock 11111111 First / Album\nclassical 22222222 Second / Album\n");
        writeFile(db + "/rock/11111111", entry("First / Album", {"First A", "First B"}));
        writeFile(db + "/classical/22222222", entry("Second / Album", {"Second A"}));
        // A server that puts terminal escape sequences into match lines and titles.
        const QString esc = discIdOf(writeCueImage(dir, QStringLiteral("esc"), {150, 30000, 60000}, 80000));
        writeFile(db + "/inexact/" + esc,
                  "rock 33333333 \x1b]0;owned\aEvil / \x1b[31mAlbum\nrock 44444444 Other / Album\n");
        writeFile(db + "/rock/33333333", entry("Evil / Album", {"\x1b[2J\x1b[HClear\tscreen", "Bell\x07"}));
        // Started only after the whole database is on disk.
        m_server = std::make_unique<CddbTestServer>(db);
    }
    void cleanupTestCase() { m_server.reset(); }

    void init() {
        // A fresh window per test, shown and exposed before any click, so no state carries over
        // between tests.
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_server->clearRequests();
        // Typed in upper case, sent in lower case.
        lookup().serverBox()->setEditText(m_server->url().toUpper().replace(QLatin1String("HTTP"), "http"));
    }
    void cleanup() { m_form.reset(); }

    void startsWithTheDefaultServersAndNoProxy() {
        QCOMPARE(lookup().serverBox()->count(), 2);
        QCOMPARE(lookup().serverBox()->itemText(0), QStringLiteral("http://gnudb.gnudb.org/~cddb"));
        QCOMPARE(lookup().CDDBConnect1().ProxyServer(), QString());
        QCOMPARE(lookup().CDDBConnect1().objectName(), QStringLiteral("CDDBConnect1"));
    }

    // Titles replace the titles in order; lengths and print flags stay, the fifth title is ignored.
    void exactMatchNamesTheTracks() {
        setTracks(4);
        // Track 2 is unmarked so the test can show that a lookup leaves print flags alone.
        m_form->session().edit(QStringLiteral("Track 2"), [](CoverDocument& d) { d.tracks[1].print = false; });
        m_form->trackEditor().drives().chooseImage(m_exact);
        cddbButton()->click();
        // The fifth server title is dropped because only four tracks exist.
        QCOMPARE(titles(), (QStringList{"Intro", QStringLiteral("Dvořák"), "Third", "Fourth"}));
        // Lengths still come from setTracks, not from the disc or the server.
        QCOMPARE(m_form->document().tracks.at(3).length, QStringLiteral("04:00"));
        QList<bool> flags;
        for (const TrackEntry& t : m_form->document().tracks) {
            flags << t.print;
        }
        QCOMPARE(flags, (QList<bool>{true, false, true, true}));
        auto* list = m_form->findChild<QTreeWidget*>(QStringLiteral("TrackList"));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Dvořák"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("02:00"));
        QVERIFY(list->selectedItems().isEmpty());
        // One query and one read.
        QCOMPARE(m_server->commands().size(), 2);
        QVERIFY(
            m_server->requests().at(0).contains(QLatin1String("/~cddb/cddb.cgi?cmd=cddb+query+2304DA04+4+")));
        QVERIFY(m_server->requests().at(0).contains(
            QLatin1String("&hello=user@platterwise.invalid+freedb+freedb+1.0")));
    }

    // Each row gives the dialog button to click (the row names pair Button1 with OK and Button2
    // with Cancel), the list row to select (-1 selects none), the titles expected afterwards and
    // how many commands the server should see: 2 when an album is read, 1 when only the query went
    // out.
    void albumChoice_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("requests");
        // Choosing the second match reads the one-title classical record, so only track 1 changes
        // and tracks 2 and 3 keep their old titles.
        QTest::newRow("second, OK") << "Button1" << 1 << QStringList{"Second A", "Old 2", "Old 3"} << 2;
        QTest::newRow("Cancel") << "Button2" << 1 << QStringList{"Old 1", "Old 2", "Old 3"} << 1;
        QTest::newRow("OK without a choice")
            << "Button1" << -1 << QStringList{"Old 1", "Old 2", "Old 3"} << 1;
    }
    void albumChoice() {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        QFETCH(int, requests);
        setTracks(3);
        m_form->trackEditor().drives().chooseImage(m_inexact);
        QStringList shown;
        bool noneSelected = false;
        // Armed before the click below, which blocks until the dialog closes; the captured locals
        // are checked after it returns.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TForm5*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select album"));
            for (int i = 0; i < dialog->ListBox1()->count(); ++i) {
                shown.append(dialog->ListBox1()->item(i)->text());
            }
            noneSelected = dialog->ListBox1()->selectedItems().isEmpty();
            if (row >= 0) {
                dialog->ListBox1()->item(row)->setSelected(true);
            }
            dialog->findChild<QPushButton*>(button)->click();
        });
        cddbButton()->click();
        QCOMPARE(shown, (QStringList{"rock 11111111 First / Album", "classical 22222222 Second / Album"}));
        // The dialog opens with nothing selected, so OK alone picks no album and sends no read.
        QVERIFY(noneSelected);
        QCOMPARE(titles(), expected);
        QCOMPARE(m_server->commands().size(), requests);
        if (requests == 2) {
            // The read names the chosen match's category and id.
            QCOMPARE(m_server->commands().last(), QStringLiteral("cddb+read+classical+22222222+"));
        }
    }

    // Each row sets whether a disc is chosen, which server to use and the end of the expected
    // message text.
    void errorsInTheErrorBox_data() {
        QTest::addColumn<bool>("drive");
        QTest::addColumn<QString>("server"); // empty: the test server
        QTest::addColumn<QString>("text");
        QTest::newRow("no drive") << false << QString()
                                  << "Choose a CD drive or a disc image in the \"Drive\" box first.";
        QTest::newRow("refused") << true << "refused"
                                 << "Connection refused.";
        // No full stop after a quotation mark, which sorts before it.
        QTest::newRow("not a CDDB reply")
            << true << "/html"
            << "The server's reply does not start with a CDDB status code: \"<ht\"";
    }
    void errorsInTheErrorBox() {
        QFETCH(bool, drive);
        QFETCH(QString, server);
        QFETCH(QString, text);
        setTracks(2);
        if (drive) {
            m_form->trackEditor().drives().chooseImage(m_exact);
        } else {
            // An empty list leaves neither a drive nor an image chosen.
            m_form->trackEditor().drives().fill({});
        }
        if (server == QLatin1String("refused")) {
            // Listening on port 0 gets a free port from the system; closing it again leaves a port
            // where nothing listens, so the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            server = QStringLiteral("http://127.0.0.1:%1/~cddb").arg(closed.serverPort());
            closed.close();
            lookup().serverBox()->setEditText(server);
        } else if (!server.isEmpty()) {
            // A path on the test server whose reply is not a CDDB status line.
            lookup().serverBox()->setEditText(m_server->url(server));
        }
        QString shown;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            box->accept();
        });
        cddbButton()->click();
        // Only the end is compared, so any leading text the message carries doesn't matter.
        QVERIFY2(shown.endsWith(text), qPrintable(shown));
        QCOMPARE(caption, QStringLiteral("Platterwise"));
        QCOMPARE(icon, QMessageBox::Critical);
        // A failed lookup leaves the titles untouched.
        QCOMPARE(titles(), (QStringList{"Old 1", "Old 2"}));
    }

    // While the server says nothing: busy cursor, input held back, the window painted, and Cancel.
    void busyWhileTheServerStalls() {
        setTracks(2);
        m_form->trackEditor().drives().chooseImage(m_exact);
        // This path never answers, so the lookup keeps waiting until cancelled.
        lookup().serverBox()->setEditText(m_server->url(QStringLiteral("/stall")));
        PaintCounter paints;
        m_form->installEventFilter(&paints);
        bool wasBusy = false;
        bool cursor = false;
        int paintsWhileBusy = 0;
        // Fires 100 ms in, while the click below is still waiting on the server, so it sees the
        // busy state from inside that nested wait.
        QTimer::singleShot(100, [&] {
            wasBusy = lookup().busyState().busy();
            cursor = QGuiApplication::overrideCursor() &&
                     QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // A click on the window while busy is dropped: no second lookup starts.
            QTest::mouseClick(cddbButton(), Qt::LeftButton);
            // The count is reset and a repaint requested, so any paint counted from here on
            // happened while busy.
            paints.count = 0;
            m_form->update();
        });
        whenModal([&](QWidget* modal) {
            // The modal that shows must be the busy state's cancel box, not an error box.
            QCOMPARE(modal, lookup().busyState().cancelBox());
            paintsWhileBusy = paints.count;
            modal->findChild<QPushButton*>(QStringLiteral("BusyCancel"))->click();
        });
        cddbButton()->click();
        QVERIFY(wasBusy);
        QVERIFY(cursor);
        QVERIFY(paintsWhileBusy > 0);
        // Only the first click reached the server.
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!lookup().busyState().busy());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(titles(), (QStringList{"Old 1", "Old 2"}));
    }

    // An installed program's cddb.cfg lives in the user's data folder; the command line reads it there
    // as the window does, and identifies itself with its e-mail address.
    void commandLineReadsTheUsersCddbConfig() {
        // No window is needed; the program runs as a separate process.
        m_form.reset();
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Platterwise")));
        QFile cfg(home.filePath(QStringLiteral("Platterwise/cddb.cfg")));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // A minimal cddb.cfg with CRLF line ends and the e-mail address under [main].
        cfg.write("[main]\r\nemail=tester@example.org\r\n");
        cfg.close();
        m_server->clearRequests();
        // The same image is read and looked up; --dump makes the run print the document.
        const Run r = run({QStringLiteral("--read-cd"), m_dir.filePath(QStringLiteral("four.cue")),
                           QStringLiteral("--cddb-lookup"), m_dir.filePath(QStringLiteral("four.cue")),
                           QStringLiteral("--server"), m_server->url(), QStringLiteral("--dump")},
                          home.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList requests = m_server->requests();
        QVERIFY(!requests.isEmpty());
        // Every request, not just the first, must identify itself with the configured address.
        for (const QString& request : requests) {
            QVERIFY2(request.contains(QLatin1String("hello=tester")), qPrintable(request));
        }
    }

    // Rows give the arguments, the expected exit code and what to compare: the dumped titles
    // joined with | for code 0, otherwise standard error exactly, or nothing when output is empty.
    // In these rows 3 means a choice between albums is needed and the matches go to standard
    // error, 1 a failed lookup and 2 rejected arguments.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output"); // the titles dumped (code 0) or standard error
        QTest::newRow("exact") << QStringList{"--read-cd", "four.cue", "--cddb-lookup", "four.cue"} << 0
                               << QStringLiteral("Intro|Dvořák|Third|Fourth");
        QTest::newRow("choice needed") << QStringList{"--read-cd", "two.cue", "--cddb-lookup", "two.cue"} << 3
                                       << "rock 11111111 First / Album\nclassical 22222222 Second / Album\n";
        // --album counts from 1; the second album's record names only one track, so track 2 keeps
        // the "Track 02" that --read-cd gave it.
        QTest::newRow("second album")
            << QStringList{"--read-cd", "two.cue", "--cddb-lookup", "two.cue", "--album", "2"} << 0
            << "Second A|Track 02";
        QTest::newRow("no such album")
            << QStringList{"--read-cd", "two.cue", "--cddb-lookup", "two.cue", "--album", "3"} << 1
            << "platterwise: --album 3: the server offers 2 albums.\n";
        // Control characters from the server are dropped: nothing reaches the terminal or the cover raw.
        QTest::newRow("escape sequences in match lines")
            << QStringList{"--read-cd", "esc.cue", "--cddb-lookup", "esc.cue"} << 3
            << "rock 33333333 ]0;ownedEvil / [31mAlbum\nrock 44444444 Other / Album\n";
        // The tab in the first title comes out as a space and the bell is dropped; the third track
        // keeps its read name.
        QTest::newRow("escape sequences in titles")
            << QStringList{"--read-cd", "esc.cue", "--cddb-lookup", "esc.cue", "--album", "1"} << 0
            << "[2J[HClear screen|Bell|Track 03";
        // A non-numeric --album is rejected as an argument error before any lookup.
        QTest::newRow("album not a number")
            << QStringList{"--cddb-lookup", "two.cue", "--album", "x"} << 2 << QString();
        // --server without a lookup is rejected.
        QTest::newRow("server alone")
            << QStringList{"--dump", "--server", "http://x/~cddb"} << 2 << QString();
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, output);
        m_form.reset();
        // Bare .cue names in the rows become paths in the folder where initTestCase wrote the
        // images.
        for (QString& a : args) {
            if (a.endsWith(QLatin1String(".cue"))) {
                a = m_dir.filePath(a);
            }
        }
        // Rows that bring their own server keep it; the rest use the test server.
        if (!args.contains(QStringLiteral("--server"))) {
            args << QStringLiteral("--server") << m_server->url();
        }
        args << QStringLiteral("--dump");
        const Run r = run(args);
        QVERIFY2(r.code == code, qPrintable(r.err));
        if (code == 0) {
            const QJsonArray tracks =
                QJsonDocument::fromJson(r.out.toUtf8()).object().value("tracks").toArray();
            QStringList t;
            for (const QJsonValue& v : tracks) {
                t.append(v.toObject().value("title").toString());
            }
            QCOMPARE(t.join(QLatin1Char('|')), output);
        } else if (!output.isEmpty()) {
            // A failed run must print nothing on standard output.
            QCOMPARE(r.err, output);
            QCOMPARE(r.out, QString());
        }
    }
};

// QTEST_MAIN creates a QApplication, which the widgets here need.
QTEST_MAIN(TestCddbLookup)
#include "test_cddb_lookup.moc"
