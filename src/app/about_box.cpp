// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/about_box.h"

#include "app/crash_report.h"
#include "app/scrolling_credits.h"
#include "app/splash_window.h"
#include "app/url_label.h"
#include "base/settings_file.h"
#include "cli/string_table.h"
#include "cli/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace pw {
namespace {

// Builds the about box: a framed panel over the whole fixed client area holds the splash picture,
// the scrolling credits, the version line and two link labels. The constructor lays them out, lets
// a translation from the current folder replace captions and version words before the version line
// is composed, and finally routes left clicks on the panel, picture and version line through
// eventFilter to close the box. Settings supply the maker line and the home page, each with a
// built-in fallback.
constexpr QSize ClientSize(366, 177);

// A setting, or its default where the settings files cannot be read safely.
QString setting(const QString& key, const QString& fallback) {
    return userSettingsUsable() ? userSettings().value(key, fallback).toString() : fallback;
}

// Used both in the credits and for the home page link, so the two show the same address.
QString homePage() {
    return setting(QStringLiteral("homePage"), QStringLiteral("https://platterwise.org/"));
}

QString makerLine() {
    return setting(QStringLiteral("makerLine"), QStringLiteral("Made by the Platterwise team"));
}

} // namespace

// Built on each call, so the mail and home page lines follow the settings as they are at that
// moment; the constructor calls it once.
QStringList TForm4::creditLines() {
    return {
        QStringLiteral("&bPlatterwise"),
        makerLine(),
        QString(),
        QStringLiteral("Program for printing CD Covers. "),
        QString(),
        QStringLiteral("&b "),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Send me your ideas about program to my email :"),
        QStringLiteral("&i&u ") + crash::supportMail(),
        QStringLiteral("For updates visit my homepage :"),
        QStringLiteral("&i&u ") + homePage(),
        QString(),
        QStringLiteral("&c255,0,0;Thank you for choose this program :)"),
        QString(),
        QString(),
    };
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(ClientSize);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    // The panel covers the whole fixed 366 by 177 client area, so clicks anywhere outside the
    // child widgets still reach the filter.
    panel->setGeometry(rect());

    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // Inset by one pixel on each side to stay inside the panel's box frame: 366 minus 2 gives a
    // width of 364.
    m_picture->setGeometry(1, 1, ClientSize.width() - 2, 80);
    m_picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_credits = new ScrollingCredits(panel);
    m_credits->setObjectName(QStringLiteral("ScrollingCredits1"));
    m_credits->setGeometry(1, 84, 252, 57);
    m_credits->setCredits(creditLines());

    m_version = new QLabel(panel);
    m_version->setObjectName(QStringLiteral("Label2"));
    m_version->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_version->move(4, 152);

    m_mail =
        new UrlLabel(QStringLiteral("send me mail"), QStringLiteral("mailto:") + crash::supportMail(), panel);
    m_mail->setObjectName(QStringLiteral("URLLabel1"));
    m_mail->move(256, 84);
    m_homePage = new UrlLabel(QStringLiteral("home page"), homePage(), panel);
    m_homePage->setObjectName(QStringLiteral("URLLabel2"));
    m_homePage->move(256, 100);

    // Must run after the two link labels exist, since it may retitle them, and before the version
    // text is built, since it may replace the version word and language tag; with no translation
    // the line reads "version", the file version and "ENG".
    loadOwnTexts();
    m_version->setText(
        QStringLiteral("%1 %2 %3")
            .arg(m_versionWord, FileVersionText(QCoreApplication::applicationFilePath()), m_languageTag));
    // Sized after their final texts are set, so a longer translated caption is not cut off.
    m_version->adjustSize();
    m_mail->adjustSize();
    m_homePage->adjustSize();
    m_picture->setPixmap(splashPicture());

    for (QObject* o :
         {static_cast<QObject*>(panel), static_cast<QObject*>(m_picture), static_cast<QObject*>(m_version)}) {
        o->installEventFilter(this);
    }
    connect(m_credits, &ScrollingCredits::clicked, m_credits, &ScrollingCredits::start);
    connect(m_credits, &ScrollingCredits::afterLastLine, this, &QDialog::close);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the box on the primary screen's free area: with 1920 by 1040 at the origin the
        // centres are (959, 519) and (182, 88), so the box moves to (777, 431). Without a primary
        // screen it stays where it was.
        move(screen->availableGeometry().center() - rect().center());
    }
}

// A translation in the current folder names the box, the links, the version word and the language.
void TForm4::loadOwnTexts() {
    const std::optional<StringTable> texts = StringTable::loadFromFolder(QDir::currentPath());
    if (!texts) {
        return;
    }
    if (const auto t = texts->text(391)) {
        setWindowTitle(*t);
    }
    if (const auto t = texts->text(913)) {
        m_mail->setText(*t);
    }
    if (const auto t = texts->text(914)) {
        m_homePage->setText(*t);
    }
    m_versionWord = texts->text(915).value_or(m_versionWord);
    m_languageTag = texts->text(900).value_or(m_languageTag);
}

QString TForm4::versionLine() const {
    return m_version->text();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    // A left press is swallowed so the watched widget does not act on it; presses of other buttons
    // go on as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    }
    // The box closes on the left button's release, after the matching press was consumed above.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The box has no buttons: Enter closes it, as its default button would.
void TForm4::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter arrives with the keypad modifier, so it counts like Return; with Shift, Ctrl or
    // other modifiers the key goes to QDialog, which also closes on Esc.
    if (enter && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pw
