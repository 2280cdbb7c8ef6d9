// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The command line's manners with the shell and the terminal: files given by process substitution,
// messages whose every line starts with the program's name, a help text for an 80-column terminal,
// the paper of the user's place, and the title's weight in what it draws.
#include "tests/cli/program_result.h"
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using pw::test::Result;
using pw::test::finishedRun;

// A bash command line; %P stands for the program. `env` adds NAME=value pairs, `unset` removes names.
Result shell(const QString& line, const QString& workDir, const QStringList& env = {},
             const QStringList& unset = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& name : QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"} + unset) {
        e.remove(name);
    }
    for (const QString& pair : env) {
        e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(workDir);
    QString command = line;
    command.replace(QStringLiteral("%P"), QStringLiteral("'" PW_PROGRAM "'"));
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), command});
    return finishedRun(p);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QJsonObject dumped(const Result& r) {
    return QJsonDocument::fromJson(r.out).object();
}

// A PNG chunk: length, type, data and the CRC over type and data.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i) {
        length[i] = char((quint32(data.size()) >> (24 - 8 * i)) & 0xFF);
    }
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : type + data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray check(4, '\0');
    for (int i = 0; i < 4; ++i) {
        check[i] = char((crc >> (24 - 8 * i)) & 0xFF);
    }
    return length + type + data + check;
}

// The dark pixels of a band of the image.
int inkIn(const QImage& image, const QRect& band) {
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

class TestCliContract : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path("small.png")));
    }

    // A file option given as <(...) reads the pipe's bytes as it would read the file's.
    void processSubstitution_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");   // in the dump
        QTest::addColumn<QString>("value"); // what it holds
        QTest::newRow("--tracks") << "%P --tracks <(printf 'One\\t1:00\\nTwo (2:30)\\n') --dump"
                                  << "tracks"
                                  << "One,Two";
        QTest::newRow("--apply-json")
            << "%P --apply-json <(echo '{\"titleText\": \"Piped\", \"pictures\": {\"front\": {\"path\": "
               "\"small.png\"}}}') --dump"
            << "titleText"
            << "Piped";
        QTest::newRow("--picture") << "%P --picture front=<(cat small.png) --dump"
                                   << "pictures"
                                   << "40x30";
        QTest::newRow("--merge") << "%P --merge <(printf 'titleText,picture.back\\nFrom a "
                                    "pipe,small.png\\n') --save-as 'merged-{row}.pwx'"
                                    " && %P merged-1.pwx --dump"
                                 << "titleText"
                                 << "From a pipe";
    }
    void processSubstitution() {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Result r = shell(line, m_dir.path());
        QVERIFY2(r.code == 0, r.err.constData());
        const QJsonObject dump = dumped(r);
        if (key == QLatin1String("tracks")) {
            QStringList titles;
            for (const QJsonValue& t : dump.value(key).toArray()) {
                titles << t.toObject().value(QStringLiteral("title")).toString();
            }
            QCOMPARE(titles.join(QLatin1Char(',')), value);
        } else if (key == QLatin1String("pictures")) {
            const QJsonObject front = dump.value(key).toObject().value(QStringLiteral("front")).toObject();
            QCOMPARE(
                QStringLiteral("%1x%2").arg(front.value("width").toInt()).arg(front.value("height").toInt()),
                value);
        } else {
            QCOMPARE(dump.value(key).toString(), value);
        }
        if (QTest::currentDataTag() == QLatin1String("--apply-json") ||
            QTest::currentDataTag() == QLatin1String("--merge")) {
            // Relative picture paths of a piped file are taken from the current folder.
            QVERIFY(!dump.value(QStringLiteral("pictures"))
                         .toObject()
                         .value(QTest::currentDataTag() == QLatin1String("--merge") ? QStringLiteral("back")
                                                                                    : QStringLiteral("front"))
                         .isNull());
        }
    }

    // A pipe is read only up to the limit of what the option reads; beyond it the run fails and says so.
    void pipedPictureKeepsTheLimit() {
        const Result r = shell(QStringLiteral("%P --picture front=<(head -c 3000000 /dev/zero) --dump"),
                               m_dir.path(), {QStringLiteral("XDG_CONFIG_HOME=") + path("limit-config")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("platterwise: "), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }

    // Every line of a failure starts with the program's name and none carries a carriage return.
    void everyErrorLineIsPrefixed_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says"); // part of the message
        QTest::newRow("JPEG message of two lines")
            << "printf 'no picture' > bad.jpg; %P --picture front=bad.jpg --dump" << 1 << "JPG";
        QTest::newRow("usage error") << "%P --zoom 33 --dump" << 2 << "Try 'platterwise --help'.";
        QTest::newRow("unknown option") << "%P --no-such-option" << 2 << "no-such-option";
        QTest::newRow("two cover files") << "%P a.pwx b.pwx --dump" << 2 << "Only one cover file";
        QTest::newRow("option twice") << "%P --zoom 25 --zoom 50 --export-png x" << 2 << "only once";
        QTest::newRow("missing file") << "%P --tracks missing.txt --dump" << 1 << "missing.txt";
        QTest::newRow("value with line ends") << "%P --set $'titleSize=1\\r\\n2' --dump" << 1 << "titleSize";
        QTest::newRow("merge row") << "printf 'titleText,picture.front\\nx,missing.png\\n' > rows.csv; "
                                      "%P --merge rows.csv --save-as 'r-{row}.pwx'"
                                   << 1 << "1 failed";
    }
    void everyErrorLineIsPrefixed() {
        QFETCH(QString, line);
        QFETCH(int, code);
        QFETCH(QString, says);
        const Result r = shell(line, m_dir.path());
        QCOMPARE(r.code, code);
        QVERIFY2(!r.err.contains('\r'), r.err.constData());
        QVERIFY2(r.err.endsWith('\n'), r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
        for (const QByteArray& l : r.err.chopped(1).split('\n')) {
            QVERIFY2(l.startsWith("platterwise: "), r.err.constData());
        }
    }

    // A library's warning about a damaged picture is not passed on raw: the run's own message says what
    // failed, or nothing is said when the picture still reads.
    void libraryWarningsStayOffStandardError_data() {
        QTest::addColumn<QByteArray>("chunkType");
        QTest::newRow("invalid chunk type") << QByteArray("a\x01\x02z", 4);
        QTest::newRow("unknown critical chunk") << QByteArray("QXYZ");
        QTest::newRow("unknown ancillary chunk") << QByteArray("qxYz");
    }
    void libraryWarningsStayOffStandardError() {
        QFETCH(QByteArray, chunkType);
        QFile f(path("small.png"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray png = f.readAll();
        png.insert(png.indexOf("IDAT") - 4, pngChunk(chunkType, "junk"));
        writeFile(path("odd.png"), png);
        const Result r = shell(QStringLiteral("%P --picture front=odd.png --dump"), m_dir.path());
        QVERIFY2(!r.err.contains("libpng"), r.err.constData());
        for (const QByteArray& l : r.err.split('\n')) {
            QVERIFY2(l.isEmpty() || l.startsWith("platterwise: "), r.err.constData());
        }
        QVERIFY2(r.code == 0 || r.code == 1, r.err.constData());
        QCOMPARE(r.err.isEmpty(), r.code == 0);
    }

    // The help fits an 80-column terminal, and no description is squeezed into a narrow strip.
    void helpFitsEightyColumns() {
        const Result r = shell(QStringLiteral("%P --help"), m_dir.path());
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QVERIFY(lines.size() > 30);
        int widest = 0;
        for (const QByteArray& l : lines) {
            QVERIFY2(QString::fromUtf8(l).size() <= 80, l.constData());
            widest = std::max(widest, int(QString::fromUtf8(l.trimmed()).size()));
        }
        QVERIFY2(widest > 60, "the descriptions use the width of the terminal");
        QVERIFY(r.out.contains("--export-pdf"));
        QVERIFY(r.out.contains("--paper"));
    }

    // With no --paper, a PDF goes out on the paper of the user's place.
    void pdfOnTheLocalPaper_data() {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("size"); // of the first page, as pdfinfo gives it
        QTest::newRow("PAPERSIZE") << QStringList{"PAPERSIZE=letter"} << "--export-pdf"
                                   << "612 x 792";
        QTest::newRow("locale") << QStringList{"LC_ALL=", "LC_PAPER=en_US.UTF-8"} << "--export-pdf"
                                << "612 x 792";
        QTest::newRow("test sheet, PAPERSIZE") << QStringList{"PAPERSIZE=letter"} << "--export-test-sheet"
                                               << "612 x 792";
        QTest::newRow("--paper first") << QStringList{"PAPERSIZE=letter"} << "--paper a4 --export-pdf"
                                       << "595 x 842";
    }
    void pdfOnTheLocalPaper() {
        QFETCH(QStringList, env);
        QFETCH(QString, option);
        QFETCH(QString, size);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            QSKIP("pdfinfo is not installed");
        }
        if (env.join(QLatin1Char(' ')).contains(QLatin1String("en_US")) &&
            !shell(QStringLiteral("locale -a"), m_dir.path()).out.toLower().contains("en_us.utf8")) {
            QSKIP("the locale en_US.UTF-8 is not generated (scripts/setup.sh check generates it)");
        }
        const Result r =
            shell(QStringLiteral("%P %1 paper.pdf && pdfinfo paper.pdf").arg(option), m_dir.path(), env,
                  {QStringLiteral("PAPERSIZE"), QStringLiteral("LANG"), QStringLiteral("LC_ALL")});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.out.contains("Page size:") && r.out.contains(size.toUtf8() + " pts"), r.out.constData());
    }

    // The "B" toggles of the title and subtitle decide their weight in what the program draws.
    void boldTogglesDecideTheWeight_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << "titleBold";
        QTest::newRow("subtitle") << "subtitleBold";
    }
    void boldTogglesDecideTheWeight() {
        QFETCH(QString, field);
        const QString base =
            QStringLiteral("%P --set frontData=1 --set titleText=WWWWWW --set subtitleText=MMMMMM "
                           "--set titleBold=%1 --set subtitleBold=%2 --export-png %3 --zoom 100");
        const bool title = field == QLatin1String("titleBold");
        const Result regular = shell(base.arg(0).arg(0).arg(QStringLiteral("regular")), m_dir.path());
        const Result bold =
            shell(base.arg(title ? 1 : 0).arg(title ? 0 : 1).arg(QStringLiteral("bold")), m_dir.path());
        QVERIFY2(regular.code == 0 && bold.code == 0, (regular.err + bold.err).constData());
        const QImage a(path("regular.png")), b(path("bold.png"));
        QVERIFY(!a.isNull() && a.size() == b.size());
        // The rows where the two differ: the band of the toggled text, which holds more ink when bold.
        int first = -1, last = -1;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        QVERIFY2(first >= 0, "the weight changes the picture");
        const QRect band(0, first, a.width(), last - first + 1);
        QVERIFY2(inkIn(b, band) > inkIn(a, band) * 11 / 10,
                 qPrintable(QStringLiteral("%1 against %2").arg(inkIn(b, band)).arg(inkIn(a, band))));
    }
};

QTEST_GUILESS_MAIN(TestCliContract)
#include "test_cli_contract.moc"
