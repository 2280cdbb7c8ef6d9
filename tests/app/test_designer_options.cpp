// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Qt's own options on the command line reach the designer: the application object takes them, the
// window shows them, and the cover file named beside them is still the one loaded.
#include "app/application.h"
#include "cli/cli.h"
#include "cli/cli_qt_options.h"
#include "app/main_window.h"

#include <QStyle>
#include <QtTest>

using namespace pw;

class TestDesignerOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styleAndDirectionReachTheWindow() {
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.style()->name(), QStringLiteral("fusion"));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
    }

    void qtOptionsAreNoBatchRun_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QStringList>("own"); // what is left for the program
        QTest::newRow("style") << QStringList{"-style", "Fusion"} << false << QStringList{};
        QTest::newRow("style and file") << QStringList{"-style", "Fusion", "-reverse", "a.pwx"} << false
                                        << QStringList{"a.pwx"};
        QTest::newRow("double dash, attached") << QStringList{"--platform=xcb", "a.pwx"} << false
                                               << QStringList{"a.pwx"};
        QTest::newRow("with a batch option") << QStringList{"-reverse", "--dump"} << true << QStringList{"--dump"};
        QTest::newRow("a file named like a value") << QStringList{"-stylesheet", "a.qss", "b.pwx"} << false
                                                   << QStringList{"b.pwx"};
    }
    void qtOptionsAreNoBatchRun() {
        QFETCH(QStringList, args);
        QTEST(cli::isBatchInvocation(args), "batch");
        QTEST(cli::withoutQtOptions(args), "own");
    }
};

// The program's own start: the application object gets the whole line, Qt's options included.
int main(int argc, char** argv) {
    QList<QByteArray> line{argv[0], "-style", "Fusion", "-reverse"};
    std::vector<char*> args;
    for (QByteArray& a : line) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    int count = int(line.size());
    PlatterwiseApplication app(count, args.data());
    if (count != 1) {
        return 1; // Qt did not take its options
    }
    TestDesignerOptions t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_designer_options.moc"
