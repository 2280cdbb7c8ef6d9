// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/application.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/user_settings.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

class TestUserSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // settings under ~/.qttest, not the user's own
        QSettings(QStringLiteral("Platterwise"), QStringLiteral("Platterwise")).clear();
    }

    // Size, place, view and zoom of one run come back at the next start.
    void windowAndPreviewRestored() {
        {
            TForm1 form;
            form.setGeometry(40, 50, 900, 640);
            form.viewPicker()->setCurrentIndex(1);
            form.zoomPicker()->setCurrentIndex(3);
            settings::saveWindow(form);
        }
        TForm1 next;
        QCOMPARE(next.zoomPicker()->currentText(), QStringLiteral("50"));
        settings::restoreWindow(next);
        QCOMPARE(next.size(), QSize(900, 640));
        QCOMPARE(next.viewPicker()->currentText(), QStringLiteral("InLay"));
        QCOMPARE(next.zoomPicker()->currentText(), QStringLiteral("100"));
    }

    // Each kind of dialog keeps its own folder; a folder that has gone is forgotten.
    void foldersByKind() {
        QTemporaryDir covers;
        QTemporaryDir pictures;
        settings::rememberFolder(settings::FolderKind::Covers, covers.filePath(QStringLiteral("a.pwx")));
        settings::rememberFolder(settings::FolderKind::Pictures, pictures.filePath(QStringLiteral("b.jpg")));
        QCOMPARE(settings::lastFolder(settings::FolderKind::Covers), covers.path());
        QCOMPARE(settings::lastFolder(settings::FolderKind::Pictures), pictures.path());
        pictures.remove();
        QCOMPARE(settings::lastFolder(settings::FolderKind::Pictures), QString());
    }

    // The Load command's dialog opens where the last cover file was chosen.
    void openDialogStartsInLastFolder() {
        QTemporaryDir covers;
        settings::rememberFolder(settings::FolderKind::Covers, covers.filePath(QStringLiteral("x.pwx")));
        TForm1 form;
        QString shownFolder;
        QTimer::singleShot(0, this, [&shownFolder] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shownFolder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        form.findChild<QAction*>(QStringLiteral("Load1"))->trigger();
        QCOMPARE(shownFolder, covers.path());
    }
};

int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestUserSettings t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_user_settings.moc"
