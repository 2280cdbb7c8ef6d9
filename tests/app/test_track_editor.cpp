// The "Track data" page driven as a user drives it, on the real main window.
#include "app/drive_picker.h"
#include "app/main_window.h"
#include "app/track_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

class TestTrackEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QStringList errors;
    QTemporaryDir tmp;

    template <typename T> T* find(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }
    QListWidget* list() { return find<QListWidget>("TrackList"); }
    QLineEdit* number() { return find<QLineEdit>("FlatEdit3"); }
    QLineEdit* name() { return find<QLineEdit>("FlatEdit4"); }
    QLineEdit* length() { return find<QLineEdit>("FlatMaskEdit1"); }
    void press(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void select(int row) {
        QListWidget* l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        // A masked field overwrites from the start; a plain one replaces its text.
        QTest::keyClick(field, field->inputMask().isEmpty() ? Qt::Key_A : Qt::Key_Home,
                        field->inputMask().isEmpty() ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(field, text);
    }

    // Lines, TrackTexts and check boxes agree: one line "%s (%s)" per title/length pair.
    QString outOfStep() {
        const QStringList texts = form->document().trackTexts();
        if (texts.size() != 2 * list()->count()) {
            return QStringLiteral("%1 texts for %2 lines").arg(texts.size()).arg(list()->count());
        }
        for (int k = 0; k < list()->count(); ++k) {
            const QString line = texts[2 * k] + QStringLiteral(" (") + texts[2 * k + 1] + QLatin1Char(')');
            if (list()->item(k)->text() != line) {
                return QStringLiteral("line %1 \"%2\" != \"%3\"").arg(k).arg(list()->item(k)->text(), line);
            }
            if ((list()->item(k)->checkState() == Qt::Checked) != form->document().tracks[k].print) {
                return QStringLiteral("flag of line %1").arg(k);
            }
        }
        return {};
    }
    QStringList lines() {
        QStringList l;
        for (int k = 0; k < list()->count(); ++k) {
            l << list()->item(k)->text() + (list()->item(k)->checkState() == Qt::Checked ? "*" : "");
        }
        return l;
    }
    // A CUE/BIN image whose tracks last the given seconds.
    QString image(const QString& base, const QList<int>& seconds) {
        QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(base);
        int at = 0;
        for (int i = 0; i < seconds.size(); ++i) {
            cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                       .arg(i + 1, 2, 10, QLatin1Char('0'))
                       .arg(at / 60, 2, 10, QLatin1Char('0'))
                       .arg(at % 60, 2, 10, QLatin1Char('0'));
            at += seconds[i];
        }
        const QString path = QDir(tmp.path()).filePath(base + QStringLiteral(".cue"));
        QFile f(path);
        QFile bin(QDir(tmp.path()).filePath(base + QStringLiteral(".bin")));
        if (!f.open(QIODevice::WriteOnly) || f.write(cue.toLatin1()) < 0 || !bin.open(QIODevice::WriteOnly) ||
            !bin.resize(qint64(at) * 75 * 2352)) {
            qFatal("cannot write the image");
        }
        return path;
    }
    void addTracks(int n) {
        for (int i = 0; i < n; ++i) {
            press("FlatButton10");
        }
    }

private Q_SLOTS:
    void init() {
        form = std::make_unique<TForm1>();
        form->trackEditor().errorHook = [this](const QString& m) { errors << m; };
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        form->showEditorTab(4);
        errors.clear();
    }
    void cleanup() { form.reset(); }

    void pageLayout() {
        QCOMPARE(list()->geometry(), QRect(4, 8, 241, 364));
        QCOMPARE(number()->geometry(), QRect(304, 8, 45, 19));
        QVERIFY(!number()->isEnabled());
        QCOMPARE(name()->geometry(), QRect(260, 44, 177, 19));
        QCOMPARE(length()->geometry(), QRect(304, 68, 45, 19));
        QCOMPARE(length()->displayText(), QStringLiteral("  :  "));
        const QList<std::tuple<const char*, const char*, QPoint>> buttons{
            {"FlatButton17", "Edit", {268, 116}},  {"FlatButton18", "Apply", {344, 116}},
            {"FlatButton3", "Remove", {268, 144}}, {"FlatButton10", "Insert", {344, 144}},
            {"FlatButton12", "All", {268, 200}},   {"FlatButton13", "None", {344, 200}},
            {"FlatButton14", "Invert", {268, 228}}};
        for (const auto& [object, caption, at] : buttons) {
            QPushButton* b = find<QPushButton>(object);
            QCOMPARE(b->text(), QString::fromLatin1(caption));
            QCOMPARE(b->geometry(), QRect(at, QSize(69, 25)));
        }
        QCOMPARE(find<QPushButton>("FlatButton11")->geometry(), QRect(348, 322, 89, 25));
        QCOMPARE(find<QComboBox>("FlatComboBox3")->geometry(), QRect(284, 324, 53, 21));
    }

    void emptyListIgnoresEverythingButInsert() {
        for (const char* b : {"FlatButton17", "FlatButton18", "FlatButton3", "FlatButton12", "FlatButton13",
                              "FlatButton14"}) {
            press(b);
        }
        QCOMPARE(list()->count(), 0);
        QVERIFY(number()->text().isEmpty());
        QVERIFY(!form->isWindowModified());
        addTracks(2);
        QVERIFY(form->isWindowModified()); // a track edit is an unsaved change
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)", "Track XX (00:00)"}));
        QVERIFY(list()->selectedItems().isEmpty());
        QVERIFY(number()->text().isEmpty());
        QCOMPARE(outOfStep(), QString());
    }

    // A user's session; the list and TrackTexts agree after every step.
    void scriptedSessionKeepsListInStep() {
        const QString cd = image(QStringLiteral("session"), {245, 61, 300, 5});
        form->trackEditor().drives().chooseImage(cd);
        const QList<std::function<void()>> steps{
            [&] { addTracks(4); },
            [&] { select(1); },
            [&] { type(name(), QStringLiteral("Intro (live)")); },
            [&] { type(length(), QStringLiteral("0412")); },
            [&] { select(3); },       // leaving Length applies track 2 first
            [&] { name()->clear(); }, // empty title
            [&] { press("FlatButton18"); },
            [&] { press("FlatButton12"); },
            [&] { select(2); },
            [&] { press("FlatButton3"); },
            [&] { press("FlatButton14"); },
            [&] { press("FlatButton10"); },
            [&] { press("FlatButton11"); },
            [&] { select(0); },
            [&] { press("FlatButton13"); },
        };
        for (int i = 0; i < steps.size(); ++i) {
            steps[i]();
            QVERIFY2(outOfStep().isEmpty(),
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(outOfStep())));
            if (i == 7) {
                QCOMPARE(lines(), (QStringList{"Track XX (00:00)*", "Intro (live) (04:12)*",
                                               "Track XX (00:00)*", " (00:00)*"}));
            }
            if (i == 11) {
                QCOMPARE(lines(), (QStringList{"Track XX (00:00)", "Intro (live) (04:12)", " (00:00)",
                                               "Track XX (00:00)"}));
            }
        }
        QCOMPARE(lines(), (QStringList{"Track 01 (04:05)", "Track 02 (01:01)", "Track 03 (05:00)",
                                       "Track 04 (00:05)"}));
        QCOMPARE(errors, QStringList());
    }

    void lengthWithEmptyOptionalDigitKeepsItsSpace() {
        addTracks(1);
        select(0);
        type(length(), QStringLiteral(" 530"));
        press("FlatButton18");
        QCOMPARE(form->document().tracks[0].length, QStringLiteral(" 5:30"));
        QCOMPARE(list()->item(0)->text(), QStringLiteral("Track XX ( 5:30)"));
    }

    void removeInTheMiddleKeepsFlags() {
        addTracks(4);
        for (int k = 0; k < 4; ++k) {
            list()->item(k)->setCheckState(k >= 2 ? Qt::Checked : Qt::Unchecked);
        }
        select(3);
        type(name(), QStringLiteral("four"));
        select(1);
        press("FlatButton3");
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)", "Track XX (00:00)*", "four (00:00)*"}));
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(number()->text(), QString());
        QCOMPARE(name()->text(), QString());
        QCOMPARE(length()->displayText(), QStringLiteral("  :  "));
        QCOMPARE(outOfStep(), QString());
    }

    // After a rebuild "No." still shows the old number, but nothing is selected: Apply does nothing.
    void rebuildLeavesStaleNumberWithoutEffect() {
        form->trackEditor().drives().chooseImage(image(QStringLiteral("rebuild"), {60, 60, 60}));
        addTracks(3);
        select(1);
        press("FlatButton11");
        QCOMPARE(number()->text(), QStringLiteral("2"));
        QCOMPARE(name()->text(), QStringLiteral("Track XX"));
        type(name(), QStringLiteral("changed "));
        list()->setFocus(); // leaving the field runs Apply
        press("FlatButton18");
        QCOMPARE(lines(), (QStringList{"Track 01 (01:00)", "Track 02 (01:00)", "Track 03 (01:00)"}));
        QCOMPARE(outOfStep(), QString());
    }

    void invalidLengthKeepsFocusAndEscapeRestores() {
        addTracks(2);
        select(0);
        length()->setFocus();
        QTest::keyClick(length(), Qt::Key_End);
        QTest::keyClick(length(), Qt::Key_Backspace); // a required digit left empty
        press("FlatButton10");
        QTRY_COMPARE(errors, QStringList{"Invalid input value.  Use escape key to abandon changes"});
        QTRY_VERIFY(length()->hasFocus());
        QCOMPARE(list()->count(), 2); // the button's command did not run
        QCOMPARE(form->document().tracks[0].length, QStringLiteral("00:00"));
        QTest::keyClick(length(), Qt::Key_Escape);
        QCOMPARE(length()->displayText(), QStringLiteral("00:00"));
        press("FlatButton10");
        QCOMPARE(list()->count(), 3);
        QCOMPARE(errors.size(), 1);
    }

    void driveBoxListsDrivesThenDiscImage() {
        auto* box = find<QComboBox>("FlatComboBox3");
        DrivePicker& drives = form->trackEditor().drives();
        QCOMPARE(box->count(), 1); // no drive on this computer
        QCOMPARE(box->itemText(0), QStringLiteral("Disc image ..."));
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(drives.chosenDrive(), QString());
        drives.fill({QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")});
        QCOMPARE(box->currentText(), QStringLiteral("sr0"));
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr0"));
        const QString cue = image(QStringLiteral("picked"), {60});
        drives.imageDialogHook = [&](QWidget*) { return QString(); };
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2)));
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr0")); // cancelled
        drives.imageDialogHook = [&](QWidget*) { return cue; };
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2)));
        QCOMPARE(drives.chosenDrive(), cue);
        QCOMPARE(box->currentText(), QStringLiteral("picked.cue"));
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Disc image ..."));
    }

    // The underlined letters of "Drive" and "Servers" (Alt+D, Alt+S) take the focus to their boxes.
    void labelsReachTheirBoxes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("Drive") << int(Qt::Key_D) << "FlatComboBox3";
        QTest::newRow("Servers") << int(Qt::Key_S) << "FlatComboBox2";
    }
    void labelsReachTheirBoxes() {
        QFETCH(int, key);
        QFETCH(QString, box);
        list()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), find<QComboBox>(qPrintable(box)));
    }

    // The arrow keys choose a drive; on "Disc image ..." they ask for an image, and a cancelled
    // choice keeps the drive before it.
    void driveChosenByArrowKeys() {
        auto* box = find<QComboBox>("FlatComboBox3");
        DrivePicker& drives = form->trackEditor().drives();
        drives.fill({QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")});
        int asked = 0;
        drives.imageDialogHook = [&](QWidget*) {
            ++asked;
            return QString();
        };
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr1"));
        QCOMPARE(asked, 0);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(asked, 1);
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr1"));
    }

    // "Read Audio CD" reads the drive chosen in the box, not the first or default one.
    void readAudioCdReadsTheChosenDrive() {
        const QString one = image(QStringLiteral("one"), {100});
        const QString two = image(QStringLiteral("two"), {30, 40});
        form->trackEditor().drives().fill({one, two});
        find<QComboBox>("FlatComboBox3")->setCurrentIndex(1);
        press("FlatButton11");
        QCOMPARE(lines(), (QStringList{"Track 01 (00:30)", "Track 02 (00:40)"}));
        QCOMPARE(form->document().trackTexts().size(), 4);
    }

    void failedReadChangesNothingAndSaysWhy() {
        addTracks(2);
        select(1);
        press("FlatButton12");
        form->trackEditor().drives().fill({QDir(tmp.path()).filePath(QStringLiteral("gone.cue"))});
        press("FlatButton11");
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)*", "Track XX (00:00)*"}));
        QCOMPARE(number()->text(), QStringLiteral("2"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("gone.cue\" does not exist")), qPrintable(errors[0]));
    }
};

QTEST_MAIN(TestTrackEditor)
#include "test_track_editor.moc"
