// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/disc_lookup_controller.h"

#include "app/main_window.h"
#include "app/release_dialog.h"
#include "app/track_editor.h"
#include "base/settings_file.h"
#include "cli/cli_musicbrainz.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace pw {
namespace {

// Settings keys for the dialog's last choices, read by startingOptions and written by
// rememberOptions.
const QString TitleKey = QStringLiteral("lookup/setTitle");
const QString SubtitleKey = QStringLiteral("lookup/setSubtitle");
const QString FrontKey = QStringLiteral("lookup/frontPicture");
const QString BackKey = QStringLiteral("lookup/backPicture");

// A period is added when the last character's code is above '.', so "Drive not found" gets one,
// while "failed." or text ending in ')' stays as is; an empty message is returned unchanged.
QString lookupError(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

} // namespace

DiscLookupController::DiscLookupController(TForm1& window)
    : m_window(window), m_settings(cli::musicBrainzSettings()) {}

DiscLookupController::~DiscLookupController() = default;

ReleaseDialog& DiscLookupController::releaseDialog() {
    // Built on first use with the window as its Qt parent, which then owns and deletes it.
    if (!m_dialog) {
        m_dialog = new ReleaseDialog(&m_window);
    }
    return *m_dialog;
}

void DiscLookupController::buildControls(QWidget* page) {
    auto* cdText = new QPushButton(QStringLiteral("CD-TEXT"), page);
    cdText->setObjectName(QStringLiteral("CdTextButton"));
    cdText->setToolTip(QStringLiteral("Track titles from the disc's CD-TEXT"));
    // Fixed positions on the track page.
    cdText->setGeometry(348, 350, 89, 25);
    connect(cdText, &QPushButton::clicked, this, &DiscLookupController::cdTextClick);
    auto* mb = new QPushButton(QStringLiteral("MusicBrainz"), page);
    mb->setObjectName(QStringLiteral("MusicBrainzButton"));
    mb->setToolTip(QStringLiteral("Track titles, album, artist and cover from MusicBrainz"));
    mb->setGeometry(252, 378, 185, 25);
    connect(mb, &QPushButton::clicked, this, &DiscLookupController::musicBrainzClick);
    // After "Read Audio CD" has read the disc, say whether the disc names its tracks itself.
    if (auto* read = page->findChild<QPushButton*>(QStringLiteral("FlatButton11"))) {
        connect(read, &QPushButton::clicked, this, &DiscLookupController::noteCdText);
    }
}

DiscLookupOptions DiscLookupController::startingOptions() const {
    const QSettings s = userSettings();
    const CoverDocument& doc = m_window.document();
    DiscLookupOptions o;
    // An empty title field is always offered for filling; a filled one only if the last choice was
    // to overwrite it (default off).
    o.setTitle = doc.titleText.isEmpty() || s.value(TitleKey, false).toBool();
    o.setSubtitle = doc.subtitleText.isEmpty() || s.value(SubtitleKey, false).toBool();
    // The front picture defaults to on and the back to off until a choice is remembered.
    o.frontPicture = s.value(FrontKey, true).toBool();
    o.backPicture = s.value(BackKey, false).toBool();
    return o;
}

void DiscLookupController::rememberOptions(const DiscLookupOptions& options, bool pictures) const {
    QSettings s = userSettings();
    s.setValue(TitleKey, options.setTitle);
    s.setValue(SubtitleKey, options.setSubtitle);
    // The CD-TEXT dialog offers no pictures, so its choices leave the remembered picture options
    // alone.
    if (pictures) {
        s.setValue(FrontKey, options.frontPicture);
        s.setValue(BackKey, options.backPicture);
    }
}

ReleaseChooser DiscLookupController::chooser(bool pictures) {
    // The lambda captures this, so it must not outlive the controller; options are remembered only
    // when the user made a choice, not on cancel.
    return [this, pictures](const QList<ReleaseCandidate>& candidates,
                            const DiscLookupOptions& defaults) -> std::optional<ReleaseChoice> {
        std::optional<ReleaseChoice> choice = releaseDialog().choose(candidates, defaults, pictures);
        if (choice) {
            rememberOptions(choice->options, pictures);
        }
        return choice;
    };
}

void DiscLookupController::musicBrainzClick() {
    const QString drive = m_window.trackEditor().chosenDrive();
    // Without a drive nothing is read and no client is made.
    if (drive.isEmpty()) {
        showError(QStringLiteral("Choose a CD drive or a disc image in the \"Drive\" box first."));
        return;
    }
    try {
        // A fresh client is made for each click, over the controller's own HTTP client and
        // settings.
        MusicBrainzClient client(m_http, m_settings, cli::userAgentVersion());
        finish(QStringLiteral("MusicBrainz titles"),
               lookupMusicBrainz(client, drive, m_window.document(), startingOptions(), chooser(true),
                                 m_window.trackEditor().cdOpener));
    } catch (const HttpCancelled&) {
        showStatus(QStringLiteral("The lookup was cancelled."));
    } catch (const std::exception& e) {
        showError(errorMessage(e));
    }
}

void DiscLookupController::cdTextClick() {
    const QString drive = m_window.trackEditor().chosenDrive();
    if (drive.isEmpty()) {
        showError(QStringLiteral("Choose a CD drive or a disc image in the \"Drive\" box first."));
        return;
    }
    try {
        finish(QStringLiteral("CD-TEXT titles"), lookupCdText(drive, m_window.document(), startingOptions(),
                                                              chooser(false), m_window.trackEditor().cdOpener));
    } catch (const std::exception& e) {
        showError(errorMessage(e));
    }
}

// The one place a lookup changes the document: all of it at once, then the window shows it.
void DiscLookupController::finish(const QString& stepName, DiscLookupOutcome outcome) {
    // With no result, the document is untouched and only the outcome's message (if any) reaches
    // the status bar.
    if (!outcome.result) {
        if (!outcome.message.isEmpty()) {
            showStatus(outcome.message);
        }
        return;
    }
    // The pictures are read before the edit, and their errors are shown only after it, so a failed
    // picture does not stop the titles from being applied.
    const QStringList pictureErrors = cli::readFetchedPictures(*outcome.result);
    const DiscLookupResult& result = *outcome.result;
    // The whole result goes in as one named step, which a single undo removes.
    m_window.session().edit(stepName, [&result](CoverDocument& d) { applyDiscLookup(d, result); });
    // The outcome's message comes first, followed by the result's notes, all on one line.
    QStringList status{outcome.message};
    status += outcome.result->notes;
    showStatus(status.join(QLatin1Char(' ')));
    for (const QString& error : pictureErrors) {
        showError(error);
    }
}

void DiscLookupController::noteCdText() {
    const QString drive = m_window.trackEditor().chosenDrive();
    // With no drive chosen, the disc is not asked and nothing is shown.
    const QString notice = drive.isEmpty() ? QString() : cdTextNotice(drive, m_window.trackEditor().cdOpener);
    if (!notice.isEmpty()) {
        showStatus(notice);
    }
}

void DiscLookupController::showStatus(const QString& text) {
    // The message is cleared after 15000 ms (15 seconds).
    m_window.statusBar()->showMessage(text, 15000);
}

void DiscLookupController::showError(const QString& message) {
    // A modal box titled with the application's name, run with exec so the click handler waits
    // until it is closed.
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationName(), lookupError(message), QMessageBox::Ok,
                    &m_window);
    box.setObjectName(QStringLiteral("LookupErrorBox"));
    box.exec();
}

} // namespace pw
