// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/text_fit_flags.h"

#include "app/main_window.h"
#include "layout/composition.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pw {

namespace {

// A warm tint that reads as "look here" on light and dark themes alike.
QColor warningTint(const QColor& base) {
    // Averages each channel with amber: a white base (255,255,255) gives (255,212,127).
    const QColor amber(255, 170, 0);
    return QColor((base.red() + amber.red()) / 2, (base.green() + amber.green()) / 2,
                  (base.blue() + amber.blue()) / 2);
}

} // namespace

TextFitFlags::TextFitFlags(TForm1& form) : QObject(&form), m_form(form) {}

void TextFitFlags::attach() {
    // The fields are found by object name; one that is missing stays null and is skipped here and
    // in flag().
    m_title = m_form.findChild<QLineEdit*>(QStringLiteral("FlatEdit2"));
    m_subtitle = m_form.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
    m_listing = m_form.findChild<QCheckBox*>(QStringLiteral("FlatCheckBox4"));
    QWidget* fields[3] = {m_title, m_subtitle, m_listing};
    for (int i = 0; i < 3; ++i) {
        if (fields[i]) {
            // These are the palettes from before any flagging. flag() always starts from them, so
            // the tint never builds on an earlier tint; index 0 is the title, 1 the subtitle, 2
            // the listing.
            m_plain[i] = fields[i]->palette();
        }
    }
    QLineEdit* edits[2] = {m_title, m_subtitle};
    for (int k = 0; k < 2; ++k) {
        if (!edits[k]) {
            continue;
        }
        // The notice sits beside the edit on its page, at fixed coordinates and as wide as the
        // edit.
        auto* notice = new QWidget(edits[k]->parentWidget());
        notice->setObjectName(QStringLiteral("frontDataNotice%1").arg(k));
        notice->setGeometry(8, 244, edits[k]->width(), 84);
        auto* text = new QLabel(k == 0 ? QStringLiteral("The title shows on the front only with \"front data\" on.")
                                       : QStringLiteral("The subtitle shows on the front only with \"front data\" on."),
                                notice);
        text->setWordWrap(true);
        text->setGeometry(0, 0, notice->width(), 40);
        auto* button = new QPushButton(QStringLiteral("Turn on \"front data\""), notice);
        button->setObjectName(QStringLiteral("frontDataOn%1").arg(k));
        button->setGeometry(0, 46, notice->width(), 25);
        // The check box is looked up at each click, and the button does nothing when the box is
        // not there.
        connect(button, &QPushButton::clicked, this, [this] {
            if (auto* box = m_form.findChild<QCheckBox*>(QStringLiteral("FlatCheckBox2"))) {
                box->setChecked(true);
            }
        });
        notice->hide();
        m_notice[k] = notice;
        // textEdited comes only from the user's typing, not from setText, so filling the fields
        // from a document does not show the notices.
        connect(edits[k], &QLineEdit::textEdited, this, &TextFitFlags::userTyped);
    }
    // Flags the fields for the document as it stands when attached.
    update();
}

void TextFitFlags::userTyped() {
    // Both notices show, whichever field was typed into.
    if (!m_form.document().frontData) {
        for (QWidget* n : m_notice) {
            if (n) {
                n->show();
            }
        }
    }
}

void TextFitFlags::documentReplaced() {
    for (QWidget* n : m_notice) {
        if (n) {
            n->hide();
        }
    }
    update();
}

void TextFitFlags::update() {
    const CoverDocument& doc = m_form.document();
    // The static value is built on the first call and kept for every later document.
    static const ComposedPages designed = designedPages(); // the boxes' places; their sizes follow the document
    m_fit = measureTextFit(doc, designed.LightRep1);
    // The disc label's fit is added to the same result only when the disc is printed.
    if (doc.discPrint) {
        measureDiscTextFit(DiscLabel::fromDocument(doc), m_fit);
    }
    // Turning front data on clears the notices; turning it off brings them back only when the user
    // types again.
    if (doc.frontData) {
        for (QWidget* n : m_notice) {
            if (n) {
                n->hide();
            }
        }
    }
    QStringList title;
    QStringList subtitle;
    if (m_fit.title) {
        title << m_fit.titleWarning();
    }
    if (m_fit.subtitle) {
        subtitle << m_fit.subtitleWarning();
    }
    if (m_fit.discTitle) {
        title << m_fit.discTitleWarning();
    }
    if (m_fit.discSubtitle) {
        subtitle << m_fit.discSubtitleWarning();
    }
    // The spine warning goes on the title always, and on the subtitle only when there is subtitle
    // text.
    if (m_fit.spine) {
        title << m_fit.spineWarning();
        if (!doc.subtitleText.isEmpty()) {
            subtitle << m_fit.spineWarning();
        }
    }
    flag(m_title, title);
    flag(m_subtitle, subtitle);
    // The listing box gets a single reason, and only when tracks were left out.
    flag(m_listing, m_fit.listingLeftOut > 0 ? QStringList{m_fit.listingWarning()} : QStringList());
}

void TextFitFlags::flag(QWidget* field, const QStringList& reasons) {
    if (!field) {
        return;
    }
    // This index matches the one used in attach(): 0 for the title, 1 for the subtitle, anything
    // else for the listing.
    const int i = field == m_title ? 0 : field == m_subtitle ? 1 : 2;
    const bool cut = !reasons.isEmpty();
    // When the flag and the tip already match, nothing is reset, so an unchanged field keeps its
    // palette through every document change.
    if (field->property("textCut").toBool() == cut && field->toolTip() == reasons.join(QLatin1Char('\n'))) {
        return;
    }
    field->setProperty("textCut", cut);
    field->setToolTip(reasons.join(QLatin1Char('\n')));
    QPalette pal = m_plain[i];
    if (cut) {
        // An edit shows the tint in its text area. The check box has no text area, so it gets
        // orange text on a tinted, filled background.
        if (qobject_cast<QLineEdit*>(field)) {
            pal.setColor(QPalette::Base, warningTint(m_plain[i].color(QPalette::Base)));
        } else {
            pal.setColor(QPalette::WindowText, QColor(200, 90, 0));
            pal.setColor(QPalette::Window, warningTint(m_plain[i].color(QPalette::Window)));
            field->setAutoFillBackground(true);
        }
    } else {
        // Back to the plain palette; with the fill turned off, the parent's background shows
        // through again.
        field->setAutoFillBackground(false);
    }
    field->setPalette(pal);
}

} // namespace pw
