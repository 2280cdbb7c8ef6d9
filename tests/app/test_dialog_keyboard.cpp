// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Every dialog of the designer driven by the keyboard alone: Tab goes round each control that does
// something, Shift+Tab goes back, a label's underlined letter reaches its box, Enter does the dialog's
// default and Esc cancels. The scanner dialogs talk to SANE's test scanner.
#include "tests/pictures/sane_fixture.h"
#include "app/about_box.h"
#include "app/acquire_dialog.h"
#include "app/album_dialog.h"
#include "app/scanner_settings_dialog.h"
#include "app/scanner_source_dialog.h"
#include "app/scrolling_credits.h"
#include "app/url_label.h"
#include "modal_fixture.h"
#include "platform/scanner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

namespace {

// A control that does something when used, by what it is.
bool isInteractive(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QLineEdit*>(w) &&
        (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))) {
        return false; // the text part of a spin box or an editable choice
    }
    return w->isVisible() && w->isEnabled() &&
           (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const UrlLabel*>(w) ||
            qobject_cast<const ScrollingCredits*>(w));
}

QString nameOf(const QWidget* w) {
    if (!w) {
        return QStringLiteral("<none>");
    }
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Sends a key where the keyboard sends it: to the widget with the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class TestDialogKeyboard : public QObject {
    Q_OBJECT

    QTemporaryDir m_cwd;
    std::unique_ptr<ScannerSystem> m_scanners;
    QList<ScannerSource> m_sources;
    std::unique_ptr<ScannerDevice> m_device;

    std::unique_ptr<QDialog> make(const QString& dialog) {
        if (dialog == "Form4") {
            return std::make_unique<TForm4>();
        }
        if (dialog == "Form5") {
            auto album = std::make_unique<TForm5>();
            album->ListBox1()->addItems({"rock 0a0b0c0d First", "jazz 0a0b0c0e Second"});
            return album;
        }
        if (dialog == "Form6") {
            return std::make_unique<TForm6>();
        }
        if (dialog == "ScannerSources") {
            return std::make_unique<ScannerSourceDialog>(m_sources, nullptr);
        }
        return std::make_unique<ScannerSettingsDialog>(*m_device, nullptr);
    }

private Q_SLOTS:
    void initTestCase() {
        sane_fixture::keepTestBackendLoaded();
        QVERIFY(QDir::setCurrent(m_cwd.path())); // no translation for the about box here
        m_scanners = openScannerSystem();
        m_sources = m_scanners->sources();
        QVERIFY(!m_sources.isEmpty());
        m_device = m_scanners->open(m_sources.front().name);
    }
    void cleanupTestCase() {
        m_device.reset();
        m_scanners.reset();
    }

    void keyboardAlone_data() {
        QTest::addColumn<QString>("dialog");
        // The tab order from where the focus starts; empty: every control, in the order of the form.
        QTest::addColumn<QStringList>("order");
        // The stops that end the round, in any order (the buttons' order is the desktop's).
        QTest::addColumn<QStringList>("ends");
        // What Enter does: "accept", or the name of the window it opens (answered with Esc).
        QTest::addColumn<QString>("enter");
        QTest::newRow("about box") << "Form4" << QStringList{"ScrollingCredits1", "URLLabel1", "URLLabel2"}
                                   << QStringList() << "accept";
        QTest::newRow("album choice")
            << "Form5" << QStringList{"ListBox1", "Button1", "Button2"} << QStringList() << "accept";
        // OK waits for a scanned image.
        QTest::newRow("acquire") << "Form6" << QStringList{"Button1", "FlatButton2"} << QStringList()
                                 << "ScannerSources";
        QTest::newRow("scanner choice")
            << "ScannerSources" << QStringList{"SourceList", "SelectButton", "CancelButton"} << QStringList()
            << "accept";
        QTest::newRow("scanner settings")
            << "ScannerSettings" << QStringList() << QStringList{"ScanButton", "CancelButton"} << "accept";
    }
    void keyboardAlone() {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);
        QFETCH(QStringList, ends);
        QFETCH(QString, enter);
        std::unique_ptr<QDialog> d = make(dialog);
        activate(d.get());

        // Round the dialog with Tab, back to the start.
        QWidget* const first = QApplication::focusWidget();
        QVERIFY2(first && d->isAncestorOf(first), qPrintable(nameOf(first)));
        QList<QWidget*> visited{first};
        for (int i = 0; i < 200; ++i) {
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() == first) {
                break;
            }
            visited << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), first);
        QStringList names;
        for (const QWidget* w : visited) {
            names << nameOf(w);
        }
        for (QWidget* w : d->findChildren<QWidget*>()) {
            QVERIFY2(!isInteractive(w) || visited.contains(w),
                     qPrintable(nameOf(w) + " never has the focus"));
        }
        for (const QWidget* w : visited) {
            QVERIFY2(isInteractive(w), qPrintable(nameOf(w) + " takes the focus and does nothing"));
        }
        if (!order.isEmpty()) {
            QCOMPARE(names, order);
        }
        if (!ends.isEmpty()) {
            QStringList last = names.mid(names.size() - ends.size());
            last.sort();
            ends.sort();
            QCOMPARE(last, ends);
        }
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), visited.back());
        press(Qt::Key_Tab);

        // Every underlined label takes the focus to its box.
        for (QLabel* label : d->findChildren<QLabel*>()) {
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            if (label->isVisible() && !key.isEmpty()) {
                QVERIFY2(label->buddy(), qPrintable(label->text()));
                press(key[0].key(), key[0].keyboardModifiers());
                QCOMPARE(QApplication::focusWidget(), label->buddy());
            }
        }

        // Esc cancels a copy of the dialog.
        {
            std::unique_ptr<QDialog> other = make(dialog);
            activate(other.get());
            press(Qt::Key_Escape);
            QVERIFY(!other->isVisible());
            QCOMPARE(other->result(), int(QDialog::Rejected));
        }

        // Enter, from where the focus started.
        activate(d.get());
        first->setFocus(Qt::TabFocusReason);
        if (enter == "accept") {
            press(Qt::Key_Return);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Accepted));
        } else {
            bool opened = false;
            modal_fixture::whenShown(enter, [&](QWidget* w) {
                opened = true;
                activate(w);
                press(Qt::Key_Escape);
            });
            press(Qt::Key_Return);
            QVERIFY(opened);
            QVERIFY(d->isVisible());
        }
    }

    // A line of the album choice is chosen with the arrow keys; none is chosen until then.
    void albumLineByArrowKeys() {
        TForm5 album;
        album.ListBox1()->addItems({"rock 0a0b0c0d First", "jazz 0a0b0c0e Second", "misc 0a0b0c0f Third"});
        activate(&album);
        QCOMPARE(QApplication::focusWidget(), album.ListBox1());
        QVERIFY(album.ListBox1()->selectedItems().isEmpty());
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(album.ListBox1()->selectedItems(), QList<QListWidgetItem*>{album.ListBox1()->item(2)});
        press(Qt::Key_Return);
        QCOMPARE(album.result(), int(QDialog::Accepted));
    }

    // A change made from the keyboard rebuilds the scanner's settings; the setting keeps the focus.
    void settingKeepsTheFocusWhenTheFormIsRebuilt() {
        ScannerSettingsDialog settings(*m_device, nullptr);
        activate(&settings);
        auto* limit = settings.findChild<QAbstractButton*>(QStringLiteral("read-limit"));
        QVERIFY(limit && limit->isVisible());
        limit->setFocus(Qt::TabFocusReason);
        QVERIFY(!limit->isChecked());
        press(Qt::Key_Space);
        QWidget* now = QApplication::focusWidget();
        QCOMPARE(nameOf(now), QStringLiteral("read-limit"));
        QVERIFY(now != limit && now->isVisible());
        QVERIFY(qobject_cast<QAbstractButton*>(now)->isChecked());
        press(Qt::Key_Tab); // to the size the switch has just made settable
        QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("read-limit-size"));
        press(Qt::Key_Backtab);
        press(Qt::Key_Space); // off again
        QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("read-limit"));
        QVERIFY(!qobject_cast<QAbstractButton*>(QApplication::focusWidget())->isChecked());
    }
};

QTEST_MAIN(TestDialogKeyboard)
#include "test_dialog_keyboard.moc"
