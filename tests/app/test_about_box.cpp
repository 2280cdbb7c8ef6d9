// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/about_box.h"
#include "app/scrolling_credits.h"
#include "app/splash_window.h"
#include "app/url_label.h"
#include "base/settings_file.h"
#include "cli/version.h"
#include "fixtures/pe_fixture.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

// Receives the links the about box opens, instead of the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in order; cleanup clears it after each test function.
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler in initTestCase calls this slot by its name, "open".
    void open(const QUrl& url) { opened << url; }
};

class TestAboutBox : public QObject {
    Q_OBJECT

    QTemporaryDir m_cwd;
    // Registered as the handler for mailto and https links, so the links the box opens are
    // recorded and no desktop program starts.
    LinkRecorder m_links;

    // A missing control stops the whole run with its name, rather than failing later on a null
    // pointer.
    template <typename T> static T* find(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c) {
            qFatal("no control %s", name);
        }
        return c;
    }

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations rather than the user's own.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir::setCurrent(m_cwd.path())); // the about box reads a translation from here
        QDesktopServices::setUrlHandler("mailto", &m_links, "open");
        QDesktopServices::setUrlHandler("https", &m_links, "open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("https");
    }
    // Runs after every test function: the translation files that
    // ownTranslationFromTheCurrentFolder writes are removed so later boxes show their own texts,
    // and the recorded links are dropped.
    void cleanup() {
        QFile::remove("language.dll");
        QFile::remove("language.txt");
        m_links.opened.clear();
    }

    // The picture is read from the resource after splashPicture() has run; it must be 360 by 80
    // with an 8-bit palette of exactly 256 colours.
    void splashPictureIs256Colours() {
        splashPicture();
        const QImage picture(":/SPLASH");
        QCOMPARE(picture.size(), QSize(360, 80));
        QCOMPARE(picture.format(), QImage::Format_Indexed8);
        QCOMPARE(picture.colorCount(), 256);
    }

    // The timer starts before showAndWait, so the elapsed check proves the call lasts at least
    // WaitMilliseconds; the centre is compared with the primary screen's available area.
    void splashWindowIsBorderlessAndCentred() {
        TForm3 splash;
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(find<QLabel>(&splash, "Image1")->pixmap().size(), QSize(360, 80));
        QCOMPARE(splash.size(), QSize(360, 80));
        QElapsedTimer shown;
        shown.start();
        splash.showAndWait();
        QVERIFY(splash.isVisible());
        QVERIFY(shown.elapsed() >= TForm3::WaitMilliseconds);
        QCOMPARE(splash.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    }

    // Checks the box as designed: its size, the link texts and cursor, and the credits widget at
    // rest, with 17 lines, a step interval of 50, entry 14 red and entry 10 the mail line with a
    // leading space.
    void designedBox() {
        TForm4 box;
        QCOMPARE(box.windowTitle(), "About");
        QCOMPARE(box.size(), QSize(366, 177));
        QCOMPARE(find<QLabel>(&box, "Image1")->pixmap().size(), QSize(360, 80));
        QCOMPARE(find<UrlLabel>(&box, "URLLabel1")->text(), "send me mail");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel1")->link(), "mailto:support@platterwise.org");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel2")->text(), "home page");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel2")->cursor().shape(), Qt::PointingHandCursor);
        // This test program carries no version record.
        QCOMPARE(FileVersionText(QCoreApplication::applicationFilePath()), "");
        // Expected with the empty version text checked above; the translated form of this line is
        // checked in ownTranslationFromTheCurrentFolder.
        QCOMPARE(find<QLabel>(&box, "Label2")->text(), "version  ENG");
        auto* credits = find<ScrollingCredits>(&box, "ScrollingCredits1");
        QCOMPARE(credits->geometry(), QRect(1, 84, 252, 57));
        QCOMPARE(credits->credits().size(), 17);
        QCOMPARE(credits->credits()[14].color, QColor(255, 0, 0));
        QCOMPARE(credits->credits()[10].text, " support@platterwise.org");
        QVERIFY(!credits->isMoving());
        QCOMPARE(credits->interval(), 50);
    }

    void creditsFollowTheSettings() {
        QSettings settings = userSettings(); // the one file the program reads
        settings.setValue("makerLine", "Made by &&Co");
        settings.setValue("homePage", "https://example.org/covers");
        TForm4 box;
        settings.clear();
        const auto& lines = find<ScrollingCredits>(&box, "ScrollingCredits1")->credits();
        QCOMPARE(lines[1].text, "Made by &Co");
        QCOMPARE(lines[12].text, " https://example.org/covers");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel2")->link(), "https://example.org/covers");
    }

    // Style lists the letters of the codes expected on; an invalid QColor stands for no colour
    // code. Codes may sit anywhere and in either case; an unknown code, or a colour code without
    // its closing ";", is left as text.
    void creditCodes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style"); // b, i, u present
        QTest::addColumn<QColor>("color");  // invalid: the credits' own
        QTest::newRow("plain") << "Program for printing CD Covers. "
                               << "Program for printing CD Covers. "
                               << "" << QColor();
        QTest::newRow("bold") << "&bPlatterwise"
                              << "Platterwise"
                              << "b" << QColor();
        QTest::newRow("codes anywhere, capitals") << "a&Ib&Uc&B"
                                                  << "abc"
                                                  << "biu" << QColor();
        QTest::newRow("colour") << "&c255,0,0;Thank you"
                                << "Thank you"
                                << "" << QColor(255, 0, 0);
        QTest::newRow("colour at the end") << "x&C0,128,255;"
                                           << "x"
                                           << "" << QColor(0, 128, 255);
        QTest::newRow("ampersand") << "Tom && Jerry"
                                   << "Tom & Jerry"
                                   << "" << QColor();
        QTest::newRow("unknown code") << "a&x&"
                                      << "a&x&"
                                      << "" << QColor();
        QTest::newRow("colour without end") << "&c1,2,3 x"
                                            << "&c1,2,3 x"
                                            << "" << QColor();
        QTest::newRow("bold blank") << "&b "
                                    << " "
                                    << "b" << QColor();
    }
    // A parse without a colour gives an empty optional, which value_or turns into the invalid
    // QColor the rows use for none.
    void creditCodes() {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(QString, style);
        QFETCH(QColor, color);
        const CreditLine parsed = CreditLine::parse(line);
        QCOMPARE(parsed.text, text);
        QCOMPARE(parsed.bold, style.contains('b'));
        QCOMPARE(parsed.italic, style.contains('i'));
        QCOMPARE(parsed.underline, style.contains('u'));
        QCOMPARE(parsed.color.value_or(QColor()), color);
    }

    // Started by a click, the credits come up from below the bottom edge one pixel a step, and the
    // box closes by itself once the last line has left the top.
    void scrolledOutCreditsCloseTheBox() {
        // Two boxes in turn show that a new box starts its credits at rest, not where the last one
        // stopped.
        for (int opening = 0; opening < 2; ++opening) {
            TForm4 box;
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            auto* credits = find<ScrollingCredits>(&box, "ScrollingCredits1");
            QCOMPARE(credits->firstLineTop(), 0); // at rest, both times
            QTest::mouseClick(credits, Qt::LeftButton);
            QVERIFY(credits->isMoving());
            const int h = credits->lineHeight();
            // 57 is the credits widget's height, as in its geometry in designedBox: the first line
            // starts one line below the bottom edge.
            QCOMPARE(credits->firstLineTop(), 57 + h);
            // One pixel a step from 57 + h down to -17h, where all 17 lines are above the top,
            // then one more. With h = 15: start 72, steps 328, and the loop's 327 advances end at
            // 72 - 327 = -255 = -17 x 15.
            const int steps = 57 + h + 17 * h + 1;
            for (int i = 1; i < steps; ++i) {
                credits->advance();
                QVERIFY2(box.isVisible(), qPrintable(QString::number(i)));
            }
            QCOMPARE(credits->firstLineTop(), -17 * h);
            // The step past the last line is the one that closes the box.
            credits->advance();
            QVERIFY(!box.isVisible());
        }
    }

    // Without showing the box, start and 30 advances move the credits up; a click then puts the
    // first line back below the bottom edge instead of carrying on.
    void clickingAgainRestartsTheCredits() {
        TForm4 box;
        auto* credits = find<ScrollingCredits>(&box, "ScrollingCredits1");
        credits->start();
        for (int i = 0; i < 30; ++i) {
            credits->advance();
        }
        QTest::mouseClick(credits, Qt::LeftButton);
        QCOMPARE(credits->firstLineTop(), 57 + credits->lineHeight());
    }

    // Clicks on the version line, picture and panel close the box; clicks on the mail link or the
    // credits leave it open.
    void clicksThatClose_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("closes");
        QTest::newRow("version line") << "Label2" << true;
        QTest::newRow("picture") << "Image1" << true;
        QTest::newRow("panel") << "Panel1" << true;
        QTest::newRow("mail link") << "URLLabel1" << false;
        QTest::newRow("credits") << "ScrollingCredits1" << false;
    }
    void clicksThatClose() {
        QFETCH(QString, control);
        QFETCH(bool, closes);
        TForm4 box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QWidget* w = box.findChild<QWidget*>(control);
        // The panel is clicked at a fixed point near the box's lower right corner, inside its 366
        // by 177 size, rather than at its own centre.
        const QPoint at = control == "Panel1" ? QPoint(360, 170) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QCOMPARE(box.isVisible(), !closes);
    }

    void linkOpensWithTheDesktopAndTurnsNavy() {
        TForm4 box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* mail = find<UrlLabel>(&box, "URLLabel1");
        // An unvisited link is red; once opened it turns navy, (0, 0, 128).
        QCOMPARE(mail->palette().color(QPalette::WindowText), QColor(Qt::red));
        QTest::mouseClick(mail, Qt::LeftButton);
        QCOMPARE(m_links.opened, QList<QUrl>({QUrl("mailto:support@platterwise.org")}));
        QVERIFY(mail->visited());
        QCOMPARE(mail->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // Pressed over the label but released elsewhere: nothing opens.
        auto* home = find<UrlLabel>(&box, "URLLabel2");
        // The release at (-20, -20) lies outside the label, so no link is recorded and the label
        // stays unvisited.
        QTest::mousePress(home, Qt::LeftButton);
        QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(m_links.opened.size(), 1);
        QVERIFY(!home->visited());
    }

    // From the keyboard: Tab goes from the credits to each link, and Enter or Space opens the link
    // that has the focus; the box stays open.
    void linksFromTheKeyboard_data() {
        // Tabs count from the credits, which hold the focus when the box opens: one reaches the
        // mail link, two the home page link.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("mail, Enter") << 1 << int(Qt::Key_Return) << QUrl("mailto:support@platterwise.org");
        QTest::newRow("mail, keypad Enter")
            << 1 << int(Qt::Key_Enter) << QUrl("mailto:support@platterwise.org");
        QTest::newRow("home page, Space") << 2 << int(Qt::Key_Space) << QUrl("https://platterwise.org/");
    }
    void linksFromTheKeyboard() {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QUrl, opened);
        TForm4 box;
        box.show();
        QApplication::setActiveWindow(&box);
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(QApplication::focusWidget(), find<ScrollingCredits>(&box, "ScrollingCredits1"));
        for (int i = 0; i < tabs; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        auto* link = qobject_cast<UrlLabel*>(QApplication::focusWidget());
        QVERIFY(link);
        // Keypad Enter is sent with the keypad modifier, as a real keypad sends it.
        QTest::keyClick(link, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Exactly one URL, the one the row expects, is opened.
        QCOMPARE(m_links.opened, QList<QUrl>{opened});
        QVERIFY(link->visited());
        QVERIFY(box.isVisible());
    }

    void spaceStartsTheCredits() {
        TForm4 box;
        box.show();
        QApplication::setActiveWindow(&box);
        QVERIFY(QTest::qWaitForWindowActive(&box));
        auto* credits = find<ScrollingCredits>(&box, "ScrollingCredits1");
        QCOMPARE(QApplication::focusWidget(), credits);
        // Space on the focused credits starts them as a click does, and the box stays open.
        QTest::keyClick(credits, Qt::Key_Space);
        QVERIFY(credits->isMoving());
        QVERIFY(box.isVisible());
    }

    void ownTranslationFromTheCurrentFolder_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("library") << "language.dll";
        QTest::newRow("text") << "language.txt";
    }
    // The same number and text pairs are written either as a library built by peWithTexts or as
    // UTF-8 "number=text" lines, into the temporary current folder; each form must give the box
    // these texts for its title, links and version line.
    void ownTranslationFromTheCurrentFolder() {
        QFETCH(QString, file);
        const std::map<int, QString> texts = {
            {391, "O programu"}, {913, "napište mi"}, {914, "domovská stránka"}, {915, "verze"}, {900, "CZ"}};
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (file.endsWith(".dll")) {
            f.write(fixture::peWithTexts(texts));
        } else {
            for (const auto& [n, text] : texts) {
                f.write(QByteArray::number(n) + '=' + text.toUtf8() + '\n');
            }
        }
        f.close();
        TForm4 box;
        QCOMPARE(box.windowTitle(), "O programu");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel1")->text(), "napište mi");
        QCOMPARE(find<UrlLabel>(&box, "URLLabel2")->text(), "domovská stránka");
        QCOMPARE(box.versionLine(), "verze  CZ");
    }
};

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
