// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/version.h"
#include "fixtures/pe_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

// m_dir lives as long as the test object, so files written by a _data function still exist when
// its test function runs.
class TestVersion : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The path is returned even if the file could not be opened; the test that uses it then fails
    // on its comparison.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
        }
        return path;
    }

private Q_SLOTS:
    void ourProgramCarriesItsVersion() {
        // PW_PROGRAM is the built program's path. The record stored in that file must match the
        // compiled-in text, whose form is, for example, "1.2.3 Build 4".
        QCOMPARE(FileVersionText(PW_PROGRAM), versionText());
        QVERIFY(versionText().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+ Build \\d+$")));
    }

    void versionOptionPrintsTheSameText() {
        QProcess p;
        p.start(PW_PROGRAM, {"--version"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
                 "Platterwise " + FileVersionText(PW_PROGRAM) + "\n");
    }

    // --version reads the record in the program file, as the about box does: a copy of the program
    // whose record says 7.8.9 Build 10 prints that.
    void versionOptionFollowsAPatchedRecord() {
        QFile program(QStringLiteral(PW_PROGRAM));
        QVERIFY(program.open(QIODevice::ReadOnly));
        QByteArray bytes = program.readAll();
        program.close();
        // The searched header is three 32-bit words (12, 8, 1) followed by the 12-byte name. The
        // 8-byte version value follows at +24.
        const QByteArray head("\x0c\0\0\0\x08\0\0\0\x01\0\0\0Platterwise\0", 24);
        QVERIFY(bytes.indexOf(head) > 0);
        // The major and minor parts share one word, the next two share the other. (7 << 16) | 8 is
        // 0x00070008 and (9 << 16) | 10 is 0x0009000A, which reads back as 7.8.9 Build 10.
        const std::uint32_t ms = (7u << 16) | 8u, ls = (9u << 16) | 10u;
        // The note, and any copy of it (the debugging data keeps one).
        for (qsizetype at = bytes.indexOf(head); at >= 0; at = bytes.indexOf(head, at + 1)) {
            for (int i = 0; i < 4; ++i) {
                bytes[at + 24 + i] = char((ms >> (8 * i)) & 0xFF);
                bytes[at + 28 + i] = char((ls >> (8 * i)) & 0xFF);
            }
        }
        const QString copy = write("platterwise", bytes);
        // The copy needs the owner's execute permission before QProcess can start it.
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(FileVersionText(copy), QStringLiteral("7.8.9 Build 10"));
        QProcess p;
        p.start(copy, {"--version"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Platterwise 7.8.9 Build 10\n"));
    }

    void namedFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // 0x14 is 0.20 (high half 0, low half 20) and 0x204FB is 2 in the high half and 0x4FB =
        // 1275 in the low, giving "0.20.2 Build 1275".
        QTest::newRow("Windows library with a version record")
            << write("v.dll", fixture::peFile(fixture::versionResource(fixture::versionBlock(0x14, 0x204FB))))
            << "0.20.2 Build 1275";
        // A record that lacks its root block still yields "0.0", unlike a file with no record,
        // which yields the empty string.
        QTest::newRow("record without a root block")
            << write("bad.dll", fixture::peFile(fixture::versionResource(fixture::versionBlock(1, 1, "X"))))
            << "0.0";
        // No record, an empty file, a missing path and a folder all give the empty string rather
        // than an error.
        QTest::newRow("no record") << write("plain.txt", "no record here\n") << "";
        QTest::newRow("empty file") << write("empty", "") << "";
        QTest::newRow("missing file") << m_dir.filePath("missing") << "";
        QTest::newRow("folder") << m_dir.path() << "";
    }
    void namedFiles() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(FileVersionText(path), text);
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
