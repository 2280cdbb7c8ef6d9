// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Printing on a real print queue: a private print server on 127.0.0.1 with a PDF queue, the program
// run as a user scripts it, and the queue's PDF measured with poppler.
#include "tests/layout/pdf_sheet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pw::test;

namespace {

// A loopback port that nothing listens on right now.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(fd);
    return port;
}

bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

class TestCupsPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_server;
    QString m_queue;
    int m_loggedSheets = 0; // lines of the page log before the job under test
    int m_finishedPdfs = 0; // files the PDF backend had finished before it
    QString m_pdfConfig; // the PDF backend's settings, in the folder the server sees as /etc/cups

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs a CUPS client tool against the private server; its output, or a null string on failure.
    QString client(const QString& tool, QStringList args) {
        QProcess p;
        p.start(tool, QStringList{QStringLiteral("-h"), m_server} + args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            qWarning() << tool << args << p.readAllStandardError();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput()) + QLatin1Char(' ');
    }

    bool startServer() {
        const QString d = m_dir.path();
        for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "out", "pdfspool"}) {
            QDir(d).mkdir(QString::fromLatin1(sub));
        }
        // The filters run as lp: they need to reach and write the temporary folder.
        ::chmod(QFile::encodeName(d).constData(), 0755);
        ::chmod(QFile::encodeName(path(QStringLiteral("tmp"))).constData(), 01777);
        const int port = freePort();
        m_server = QStringLiteral("127.0.0.1:%1").arg(port);
        const QString conf =
            QStringLiteral("Listen %1\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n"
                           "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                           "  </Limit>\n</Policy>\n")
                .arg(m_server);
        QString files;
        const char* dirs[][2] = {{"ServerRoot", "conf"},
                                 {"RequestRoot", "spool"},
                                 {"TempDir", "tmp"},
                                 {"CacheDir", "cache"},
                                 {"StateDir", "state"}};
        for (const auto& [key, sub] : dirs) {
            files += QStringLiteral("%1 %2\n").arg(QLatin1String(key), path(QLatin1String(sub)));
        }
        files += QStringLiteral("ErrorLog %1/error_log\nAccessLog %1/access_log\nPageLog %1/page_log\n"
                                "User lp\nGroup lp\nSystemGroup root\n")
                     .arg(path(QStringLiteral("log")));
        if (!writeFile(path(QStringLiteral("conf/cupsd.conf")), conf) ||
            !writeFile(path(QStringLiteral("conf/cups-files.conf")), files)) {
            return false;
        }
        // The PDF backend reads its settings from /etc/cups alone. The server runs in a mount namespace of
        // its own in which a private folder stands at /etc/cups, so the system's folder is never written.
        QDir(d).mkdir(QStringLiteral("etc-cups"));
        if (!QFile::copy(QStringLiteral("/etc/cups/cups-pdf.conf"), path(QStringLiteral("etc-cups/cups-pdf.conf")))) {
            writeFile(path(QStringLiteral("etc-cups/cups-pdf.conf")), QString());
        }
        m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
        m_cupsd.start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$0\" /etc/cups && exec /usr/sbin/cupsd -f -c \"$1\" -s \"$2\""),
                       path(QStringLiteral("etc-cups")), path(QStringLiteral("conf/cupsd.conf")),
                       path(QStringLiteral("conf/cups-files.conf"))});
        if (!m_cupsd.waitForStarted(10000)) {
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            QProcess p;
            p.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), m_server, QStringLiteral("-r")});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput().contains("is running")) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    bool addQueue() {
        m_queue = QStringLiteral("pwtest%1").arg(::getpid());
        m_pdfConfig = path(QStringLiteral("etc-cups/cups-pdf-%1.conf").arg(m_queue)); // /etc/cups to the server
        const QString out = path(QStringLiteral("out"));
        if (!writeFile(m_pdfConfig,
                       QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\n")
                           .arg(out, path(QStringLiteral("pdfspool")), path(QStringLiteral("log"))))) {
            return false;
        }
        return !client(QStringLiteral("lpadmin"),
                       {QStringLiteral("-p"), m_queue, QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("cups-pdf:/") + m_queue, QStringLiteral("-P"),
                        QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")})
                    .isNull() &&
               !client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_queue}).isNull();
    }

    struct Run {
        int code;
        QByteArray err;
    };
    Run program(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PRINTER", "LPDEST"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("CUPS_SERVER"), m_server);
        env.insert(QStringLiteral("HOME"), m_dir.path()); // no personal default printer
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config"))); // nor settings
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PW_PROGRAM), args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            return {-1, {}};
        }
        return {p.exitCode(), p.readAllStandardError()};
    }

    // The server's page log: one line a printed sheet, naming the queue, the job and the job's name.
    QStringList pageLog() const {
        QFile f(path(QStringLiteral("log/page_log")));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // How many files the PDF backend has finished, by its own log.
    int pdfsFinished() const {
        QFile f(path(QStringLiteral("log/cups-pdf-%1_log").arg(m_queue)));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("PDF creation successfully finished")) : 0;
    }

    // The queue's output once the server has logged `expected` more sheets and the backend has finished
    // as many files, oldest first. Without `expected`, once nothing is left to print.
    QStringList finishedOutput(int expected = 0) {
        const auto outputFiles = [this] {
            QStringList files;
            for (const QFileInfo& f : QDir(path(QStringLiteral("out")))
                                          .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files,
                                                         QDir::Time | QDir::Reversed)) {
                files << f.absoluteFilePath();
            }
            return files;
        };
        for (int i = 0; i < 600; ++i) {
            if (expected > 0) {
                if (pageLog().size() >= m_loggedSheets + expected && pdfsFinished() >= m_finishedPdfs + expected) {
                    break;
                }
            } else {
                const QString pending =
                    client(QStringLiteral("lpstat"),
                           {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o")});
                if (!pending.isNull() && pending.trimmed().isEmpty()) {
                    break;
                }
            }
            QTest::qWait(100);
        }
        return outputFiles();
    }

private Q_SLOTS:
    void initTestCase() {
        if (::geteuid() != 0) {
            QSKIP("the PDF queue's backend reads its settings only from /etc/cups, which only root can put a "
                  "private folder in place of: run as root");
        }
        if (QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                               QStringLiteral("true")}) != 0) {
            QSKIP("no private mount namespace can be made here for the print server");
        }
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf"}) {
            QVERIFY2(QFile::exists(QString::fromLatin1(tool)), tool);
        }
        QVERIFY(havePoppler());
        QVERIFY(m_dir.isValid());
        QVERIFY2(startServer(), "the private print server did not start");
        QVERIFY2(addQueue(), "the PDF queue could not be added");
    }

    void cleanupTestCase() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(5000);
            }
        }
        if (!m_pdfConfig.isEmpty()) {
            QFile::remove(m_pdfConfig);
        }
    }

    void cleanup() {
        for (const QString& f : QDir(path(QStringLiteral("out"))).entryList(QDir::Files)) {
            QFile::remove(path(QStringLiteral("out/") + f));
        }
    }

    // One job, or two when the inlay is printed, each an A4 sheet with the covers at true size.
    void printOnQueue_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("inlay");
        QTest::newRow("named queue, no inlay") << true << false;
        QTest::newRow("default queue, with inlay") << false << true;
    }
    void printOnQueue() {
        QFETCH(bool, named);
        QFETCH(bool, inlay);
        QStringList args{QStringLiteral("--set"), QStringLiteral("inlayPrint=%1").arg(int(inlay)),
                         QStringLiteral("--print")};
        if (named) {
            args << m_queue;
        }
        m_loggedSheets = int(pageLog().size());
        m_finishedPdfs = pdfsFinished();
        const Run r = program(args);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QStringList jobs = finishedOutput(inlay ? 2 : 1);
        QCOMPARE(jobs.size(), inlay ? 2 : 1);
        // The job is named after the page's title (the server's log says so, whatever name the backend
        // gives its file).
        const QStringList logged = pageLog().mid(m_loggedSheets);
        QCOMPARE(logged.size(), inlay ? 2 : 1);
        QVERIFY2(logged[0].contains(QLatin1String(" Platterwise ")), qPrintable(logged[0]));
        QCOMPARE(pdfPageCount(jobs[0]), 1);
        verifyFrontBackSheet(Sheet(rasterisePage(jobs[0], 1)));
        if (inlay) {
            // The inlay's job has no name of its own.
            QVERIFY2(!logged[1].contains(QLatin1String(" Platterwise ")), qPrintable(logged[1]));
            QCOMPARE(pdfPageCount(jobs[1]), 1);
            verifyInlaySheet(Sheet(rasterisePage(jobs[1], 1)));
        }
    }

    // The disc label goes to the queue as one more job; on the tray sheet a 120 mm square page with the
    // ring at its centre.
    void discLabelIsOneMoreJob() {
        m_loggedSheets = int(pageLog().size());
        m_finishedPdfs = pdfsFinished();
        const Run r = program({QStringLiteral("--set"), QStringLiteral("discPrint=1"), QStringLiteral("--set"),
                               QStringLiteral("discColor=#000000"), QStringLiteral("--set"), QStringLiteral("discData=0"),
                               QStringLiteral("--disc-sheet"), QStringLiteral("tray"), QStringLiteral("--print"), m_queue});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QStringList jobs = finishedOutput(2);
        QCOMPARE(jobs.size(), 2);
        verifyFrontBackSheet(Sheet(rasterisePage(jobs[0], 1)));
        const Sheet disc(rasterisePage(jobs[1], 1));
        QVERIFY(std::abs(disc.sizeMm().width() - 120) <= 0.3);
        QVERIFY(std::abs(disc.sizeMm().height() - 120) <= 0.3);
        const auto across = disc.spanX(60, 0, 120);
        QVERIFY2(std::abs(across.first - 1.5) <= 0.3 && std::abs(across.second - 118.5) <= 0.3,
                 qPrintable(QStringLiteral("%1 to %2 mm").arg(across.first).arg(across.second)));
    }

    // A calibration stored for the queue goes with every job to it and never with a PDF export.
    void storedCalibrationGoesToItsPrinterOnly() {
        {
            QSettings stored(path(QStringLiteral("config/Platterwise/Platterwise.conf")),
                             QSettings::IniFormat);
            stored.setValue(QStringLiteral("printerCalibration/") + m_queue,
                            QStringLiteral("dx=1.5,dy=-0.8,sx=99,sy=101"));
        }
        const auto removeSettings =
            qScopeGuard([this] { QDir(path(QStringLiteral("config"))).removeRecursively(); });
        const double left = 37 * 25.4 / 96, right = 491 * 25.4 / 96, top = 57 * 25.4 / 96;
        m_loggedSheets = int(pageLog().size());
        m_finishedPdfs = pdfsFinished();
        Run r = program({QStringLiteral("--print"), m_queue});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QStringList jobs = finishedOutput(1);
        QCOMPARE(jobs.size(), 1);
        const Sheet printed(rasterisePage(jobs[0], 1));
        verifyA4(printed);
        const auto across = printed.spanX(75, 0, 200);
        PW_VERIFY_MM(across.first, 1.5 + left * 0.99);
        PW_VERIFY_MM(across.second, 1.5 + right * 0.99);
        PW_VERIFY_MM(printed.spanY(70, 0, 140).first, -0.8 + top * 1.01);

        const QString pdf = path(QStringLiteral("export.pdf"));
        r = program({QStringLiteral("--export-pdf"), pdf});
        QCOMPARE(r.code, 0);
        verifyFrontBackSheet(Sheet(rasterisePage(pdf, 1)));

        // A calibration given for the run replaces the stored one (here by none at all).
        QVERIFY(QFile::remove(jobs[0]));
        m_loggedSheets = int(pageLog().size());
        m_finishedPdfs = pdfsFinished();
        r = program({QStringLiteral("--print"), m_queue, QStringLiteral("--calibration"), QStringLiteral("dx=0")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QStringList uncorrected = finishedOutput(1);
        QCOMPARE(uncorrected.size(), 1);
        verifyFrontBackSheet(Sheet(rasterisePage(uncorrected[0], 1)));
    }

    // The test sheet asked for on Letter comes out of the queue on Letter, its 100 mm lines 100 mm long.
    void testSheetOnLetter() {
        m_loggedSheets = int(pageLog().size());
        m_finishedPdfs = pdfsFinished();
        const Run r = program({QStringLiteral("--print-test-sheet"), m_queue, QStringLiteral("--paper"),
                               QStringLiteral("letter")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.code, 0);
        const QStringList jobs = finishedOutput(1);
        QCOMPARE(jobs.size(), 1);
        const Sheet s(rasterisePage(jobs[0], 1));
        PW_VERIFY_MM(s.sizeMm().width(), 215.9);
        PW_VERIFY_MM(s.sizeMm().height(), 279.4);
        const auto across = s.spanX(200, 20, 150);
        PW_VERIFY_MM(across.first, 40.0);
        PW_VERIFY_MM(across.second - across.first, 100.0);
    }

    void unknownQueue() {
        const Run r = program({QStringLiteral("--print"), QStringLiteral("no-such-queue")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QByteArray("platterwise: There is no printer \"no-such-queue\".\n"));
        QVERIFY(finishedOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCupsPrint)
#include "test_cups_print.moc"
