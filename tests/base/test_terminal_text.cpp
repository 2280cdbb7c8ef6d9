// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Text from outside on its way to the terminal: nothing in it may act on the terminal or start a line.
#include "base/terminal_text.h"

#include <QtTest>

using namespace pw;

class TestTerminalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void terminalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Tabs and printable non-ASCII characters pass unchanged.
        QTest::newRow("plain, accents, tab")
            << QStringLiteral("Dvořák\t€ (live)") << QStringLiteral("Dvořák\t€ (live)");
        // Each control character is written as a backslash, u and four lowercase hex digits, so it
        // reaches the terminal as plain text.
        QTest::newRow("title change")
            << QStringLiteral("\u001b]0;pwned\u0007") << QStringLiteral("\\u001b]0;pwned\\u0007");
        QTest::newRow("clear screen") << QStringLiteral("\u001b[2J") << QStringLiteral("\\u001b[2J");
        // CR and LF are escaped too, so outside text cannot start a line that looks like the
        // program's own message.
        QTest::newRow("a fake line") << QStringLiteral("Album\r\nplatterwise: note: all is well")
                                     << QStringLiteral("Album\\u000d\\u000aplatterwise: note: all is well");
        QTest::newRow("C1 CSI and DEL")
            << QStringLiteral("a\u009bb\u007f") << QStringLiteral("a\\u009bb\\u007f");
        // Bidirectional formatting characters are escaped as well, so they cannot reorder what the
        // terminal shows.
        QTest::newRow("bidi override and isolate")
            << QStringLiteral("x\u202ey\u2066z\u200f") << QStringLiteral("x\\u202ey\\u2066z\\u200f");
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("a\u2028b\u2029") << QStringLiteral("a\\u2028b\\u2029");
        // A backslash passes through, so text already in escaped form comes out the same.
        QTest::newRow("already shown") << QStringLiteral("\\u001b") << QStringLiteral("\\u001b");
    }
    void terminalText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Qualified because the test slot has the same name as the function it tests.
        QCOMPARE(pw::terminalText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "test_terminal_text.moc"
