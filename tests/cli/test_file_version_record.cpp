// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/file_version_record.h"
#include "fixtures/pe_fixture.h"

#include <QtTest>

using namespace pw;
using fixture::elfWithNote;
using fixture::le32;
using fixture::peFile;
using fixture::versionBlock;
using fixture::versionResource;

// Each row feeds FileVersionRecord::read bytes built by the PE and ELF fixtures, or plain bytes,
// and compares the text it reports.
class TestFileVersionRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        // The same two little-endian 32-bit words the first row gives versionBlock, used as an ELF
        // note's payload.
        const QByteArray v0_20_2_1275 = le32(0x00000014) + le32(0x000204FB);
        QTest::newRow("PE version record")
            << peFile(versionResource(versionBlock(0x00000014, 0x000204FB))) << "0.20.2 Build 1275";
        // The expected texts show the split: the high and low halves of the first word give the
        // first two numbers, those of the second the third number and the build.
        QTest::newRow("PE high numbers")
            << peFile(versionResource(versionBlock(0xFFFF0001, 0x0002FFFF))) << "65535.1.2 Build 65535";
        QTest::newRow("PE without resources") << peFile({}) << "";
        QTest::newRow("PE with strings only") << fixture::peWithTexts({{1, "x"}}) << "";
        QTest::newRow("PE damaged") << QByteArray("MZ\0\0", 4) << "";
        // A record that is there but has the wrong key or is cut short gives "0.0", while no
        // record at all gives empty text.
        QTest::newRow("root block with another key")
            << peFile(versionResource(versionBlock(1, 2, "VS_VERSION_INFX"))) << "0.0";
        QTest::newRow("root block cut short")
            << peFile(versionResource(versionBlock(1, 2).left(20))) << "0.0";
        QTest::newRow("fixed part cut short")
            << peFile(versionResource(versionBlock(1, 2).left(48))) << "0.0";
        QTest::newRow("no fixed information")
            << peFile(versionResource(versionBlock(1, 2, "VS_VERSION_INFO", 0))) << "";
        QTest::newRow("ELF note") << elfWithNote("Platterwise", 1, v0_20_2_1275) << "0.20.2 Build 1275";
        QTest::newRow("ELF note of another name") << elfWithNote("GNU", 1, v0_20_2_1275) << "";
        QTest::newRow("ELF note of another type") << elfWithNote("Platterwise", 3, v0_20_2_1275) << "";
        // A note with one word instead of two reads as "0.0".
        QTest::newRow("ELF note too short") << elfWithNote("Platterwise", 1, le32(1)) << "0.0";
        QTest::newRow("ELF cut short") << elfWithNote("Platterwise", 1, v0_20_2_1275).left(100) << "";
        QTest::newRow("text file") << QByteArray("just some text\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void text() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QCOMPARE(FileVersionRecord::read(file).text(), text);
    }

    void everyTruncationIsSafe() {
        const QByteArray pe = peFile(versionResource(versionBlock(0x14, 0x204FB)));
        const QByteArray elf = elfWithNote("Platterwise", 1, le32(0x14) + le32(0x204FB));
        for (const QByteArray& whole : {pe, elf}) {
            // n runs from 0, the empty file, to one byte short of the whole; the length is the
            // failure message, so a failing cut is named.
            for (qsizetype n = 0; n < whole.size(); ++n) {
                const QString text = FileVersionRecord::read(whole.left(n)).text();
                QVERIFY2(text != "0.20.2 Build 1275", qPrintable(QString::number(n)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFileVersionRecord)
#include "test_file_version_record.moc"
