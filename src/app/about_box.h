// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

namespace pw {

class ScrollingCredits;
class UrlLabel;

// The about box: the splash picture, the credits that scroll once clicked, the version line and two
// links. A click on the panel, the picture or the version line closes it, and so do the credits once
// they have scrolled out. From the keyboard, Tab goes from the credits (Space starts them) to each link
// (Enter or Space opens it); Enter elsewhere and Esc close the box.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    // The 17 credit lines with their formatting codes, with the maker's line, support mail and home
    // page of the settings "makerLine", "supportMail" and "homePage".
    static QStringList creditLines();

    QString versionLine() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadOwnTexts();

    QString m_versionWord = QStringLiteral("version");
    QString m_languageTag = QStringLiteral("ENG");
    QLabel* m_picture = nullptr;
    ScrollingCredits* m_credits = nullptr;
    QLabel* m_version = nullptr;
    UrlLabel* m_mail = nullptr;
    UrlLabel* m_homePage = nullptr;
};

} // namespace pw
