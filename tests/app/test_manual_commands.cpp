// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The manual keeps up with the window: every command of every menu is named in it as "Menu > Command",
// the way the manual refers to menu commands.
#include "app/application.h"
#include "app/main_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace pw;

namespace {

// A caption as the user reads it: without its mnemonic marks (a doubled "&" stays one) and the blank
// some designed captions end with.
QString shown(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        out += caption[i];
    }
    return out.trimmed();
}

} // namespace

class TestManualCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void commandIsInTheManual_data() {
        QTest::addColumn<QString>("command");
        TForm1 form;
        int commands = 0;
        for (QAction* top : form.menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu) {
                continue;
            }
            // The entries of a submenu (recent covers, with "Clear list") change while the program
            // runs; the submenu itself is a command of its menu.
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty()) {
                    continue;
                }
                const QString command = shown(top->text()) + QStringLiteral(" > ") + shown(a->text());
                QTest::newRow(qPrintable(command)) << command;
                ++commands;
            }
        }
        QVERIFY(commands > 0);
    }
    void commandIsInTheManual() {
        QFETCH(QString, command);
        QFile manual(QStringLiteral(PW_MANUAL));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manual.readAll());
        QVERIFY2(text.contains(QStringLiteral("**") + command + QStringLiteral("**")),
                 qPrintable(QStringLiteral("the manual does not name **%1**").arg(command)));
    }
};

int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestManualCommands t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_manual_commands.moc"
