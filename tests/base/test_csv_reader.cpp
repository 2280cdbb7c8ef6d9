// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// CSV files as RFC 4180 writes them, and the faults a reader has to name.
#include "base/csv_reader.h"
#include "base/error.h"

#include <QtTest>

using namespace pw;

namespace {

// Each record as its fields joined by "|", then "@" and its line.
QStringList shown(const QList<csv::Record>& records) {
    QStringList s;
    for (const csv::Record& r : records) {
        s << r.fields.join(QLatin1Char('|')) + QStringLiteral("@%1").arg(r.line);
    }
    return s;
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("plain, CR LF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{"a|b@1", "1|2@2"};
        // The last line break is optional.
        QTest::newRow("LF, no end") << QByteArray("a,b\n1,2") << QStringList{"a|b@1", "1|2@2"};
        QTest::newRow("quoted comma and quote")
            << QByteArray("t\n\"Hello, \"\"world\"\"\"\n") << QStringList{"t@1", "Hello, \"world\"@2"};
        QTest::newRow("quoted line breaks keep the next line's number")
            << QByteArray("t,u\n\"one\r\ntwo\nthree\",x\nnext,y\n")
            << QStringList{"t|u@1", "one\r\ntwo\nthree|x@2", "next|y@5"};
        // The byte order mark is dropped before the first field.
        QTest::newRow("BOM and UTF-8") << QByteArray("\xEF\xBB\xBFtitleText\nK\xC5\xAF\xC5\x88\n")
                                       << QStringList{"titleText@1", QStringLiteral("Kůň@2")};
        QTest::newRow("empty fields") << QByteArray(",\n\"\",x,\n") << QStringList{"|@1", "|x|@2"};
        QTest::newRow("blank lines passed over") << QByteArray("a\n\n\r\nb\n") << QStringList{"a@1", "b@4"};
        // Empty input gives no records rather than one empty record.
        QTest::newRow("nothing") << QByteArray() << QStringList{};
    }
    void records() {
        QFETCH(QByteArray, text);
        QTEST(shown(csv::read(text)), "records");
    }

    void faultsNameTheLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("open quote") << QByteArray("a\nb\n\"never\nclosed\n")
                                    << "Line 3 of the CSV file: a quoted field is never closed.";
        QTest::newRow("quote inside")
            << QByteArray("a\nsay \"hi\"\n")
            << "Line 2 of the CSV file: a quote inside a field that is not quoted as a whole.";
        QTest::newRow("text after quote") << QByteArray("\"a\"b\n")
                                          << "Line 1 of the CSV file: text after the closing quote of a field.";
        // The line named is the one holding the byte that is not UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("a\nb\nc\xfe\n") << "Line 3 of the CSV file is not UTF-8 text.";
    }
    void faultsNameTheLine() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            csv::read(text);
            // Reached only if read returns without throwing.
            QFAIL("no error");
        } catch (const ValueError& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestCsvReader)
#include "test_csv_reader.moc"
