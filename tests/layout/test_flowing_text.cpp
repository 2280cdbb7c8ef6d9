// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/flowing_text.h"
#include "layout/font_mapping.h"

#include <QtTest>

using namespace pw;

class TestFlowingText : public QObject {
    Q_OBJECT
    QFont font = layoutFont(QStringLiteral("MS Sans Serif"), 11);
    QFontMetrics m{font};
    // As the tests read them: one pixel between characters, five for each space, eleven per line,
    // and wrapping on (the field the no-wrap test turns off).
    const FlowSpacing spacing{1, 5, 11, true};
    // The box's top-left corner (10, 20) is where the first character lands in every test that
    // uses this box.
    const QRect box{10, 20, 200, 100};

    // Widths come from the same metrics the layout gets, so the expected positions follow whatever
    // font layoutFont resolves.
    int w(const QString& s) const { return m.horizontalAdvance(s); }

private Q_SLOTS:
    void twoSpacesGiveTwoWordGaps() {
        // Spaces are not placed: only "a" and "b" come out, and each of the two spaces adds its
        // own gap of 5.
        const auto out = layoutFlowingText(QStringLiteral("a  b"), m, box, spacing);
        QCOMPARE(out.size(), std::size_t(2));
        QCOMPARE(out[0].pos, QPoint(10, 20));
        QCOMPARE(out[1].ch, QStringLiteral("b"));
        // 10 for the box, the width of "a", 1 character space, then 5 for each of the two spaces.
        QCOMPARE(out[1].pos, QPoint(10 + w(QStringLiteral("a")) + 1 + 5 + 5, 20));
    }

    void charactersAdvanceByWidthAndCharSpace() {
        const auto out = layoutFlowingText(QStringLiteral("abc d"), m, box, spacing);
        QCOMPARE(out.size(), std::size_t(4));
        QCOMPARE(out[1].pos.x(), 10 + w(QStringLiteral("a")) + 1);
        QCOMPARE(out[2].pos.x(), out[1].pos.x() + w(QStringLiteral("b")) + 1);
        // After a space-ended token: the last character's advance, then the word gap.
        QCOMPARE(out[3].pos.x(), out[2].pos.x() + w(QStringLiteral("c")) + 1 + 5);
    }

    void lineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows"); // line index of each placed character
        // Each row gives the line of every placed character: only a CR LF pair breaks, a lone LF
        // is placed like a letter, and a space before a break is dropped.
        QTest::newRow("break at start gives no empty line") << QStringLiteral("\r\nab") << QList<int>{0, 0};
        QTest::newRow("break after text") << QStringLiteral("ab\r\ncd") << QList<int>{0, 0, 1, 1};
        QTest::newRow("double break is one") << QStringLiteral("ab\r\n\r\ncd") << QList<int>{0, 0, 1, 1};
        QTest::newRow("lone LF is a character") << QStringLiteral("a\nb") << QList<int>{0, 0, 0};
        QTest::newRow("space then break") << QStringLiteral("a \r\nb") << QList<int>{0, 1};
    }
    void lineBreaks() {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        const auto out = layoutFlowingText(text, m, box, spacing);
        QCOMPARE(int(out.size()), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            // Lines sit 11 pixels apart, counted from the box's top at 20.
            QCOMPARE(out[i].pos.y(), 20 + rows[i] * 11);
        }
        QCOMPARE(out.front().pos.x(), 10);
    }

    void tokenThatDoesNotFitWraps() {
        // Wide enough for "ab " but not for "ab cd" with its spacing, so "cd" has to move down.
        const QRect narrow(0, 0, w(QStringLiteral("abcd ")) + 2, 100);
        const auto out = layoutFlowingText(QStringLiteral("ab cd"), m, narrow, spacing);
        QCOMPARE(out.size(), std::size_t(4));
        // The wrapped token starts the next line at the box's left edge, 11 below.
        QCOMPARE(out[2].pos, QPoint(0, 11));
    }

    void overWideTokenIsSetAndCut() {
        const QRect narrow(0, 0, 20, 100);
        // A single 30-character token that no line of this box can hold.
        const QString word(30, QLatin1Char('w'));
        const auto out = layoutFlowingText(word + QStringLiteral(" x"), m, narrow, spacing);
        QCOMPARE(out.size(), std::size_t(31));
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(out[i].pos.y(), 0);
        }
        QVERIFY(out[29].pos.x() > 20); // beyond the box: the clip cuts it
        // The token after it still wraps normally to the next line.
        QCOMPARE(out[30].pos, QPoint(0, 11));
    }

    void linesBelowTheBoxAreDropped() {
        const QRect shallow(0, 0, 200, 15);
        // Two breaks give three lines, at 0, 11 and 22.
        const auto out = layoutFlowingText(QStringLiteral("a\r\nb\r\nc"), m, shallow, spacing);
        QCOMPARE(out.size(), std::size_t(2)); // rows 0 and 11 start inside, 22 does not
    }

    void noWrapKeepsOneLine() {
        FlowSpacing s = spacing;
        s.wordWrap = false;
        // In a 10-pixel box every token would wrap if wrapping were on.
        const auto out = layoutFlowingText(QStringLiteral("aaaa bbbb cccc"), m, QRect(0, 0, 10, 50), s);
        QVERIFY(!out.empty()); // an empty layout would pass the loop below without a check
        QCOMPARE(out.front().ch, QStringLiteral("a"));
        for (const PlacedChar& c : out) {
            QCOMPARE(c.pos.y(), 0);
        }
    }
};

QTEST_MAIN(TestFlowingText)
#include "test_flowing_text.moc"
