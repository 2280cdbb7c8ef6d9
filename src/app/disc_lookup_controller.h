// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/qt_http_client.h"
#include "tracks/disc_lookup.h"

#include <QObject>
#include <QString>

class QPushButton;
class QWidget;

namespace pw {

class ReleaseDialog;
class TForm1;

// The title lookups of the track page besides CDDB: "MusicBrainz" (titles, album, artist and the
// cover pictures) and "CD-TEXT" (titles from the disc itself). Each lookup changes the document in
// one step and says in the status bar what it found.
class DiscLookupController : public QObject {
    Q_OBJECT
public:
    explicit DiscLookupController(TForm1& window);
    ~DiscLookupController() override;

    // Puts the "CD-TEXT" and "MusicBrainz" buttons on the track page, beside "CDDB".
    void buildControls(QWidget* page);
    void musicBrainzClick();
    void cdTextClick();

    QtHttpClient& httpClient() { return m_http; }
    ReleaseDialog& releaseDialog(); // made at its first use
    // The servers the lookup asks; the user's settings unless a caller (a test) sets others.
    MusicBrainzSettings& settings() { return m_settings; }

private:
    // The options the dialog starts with: title and subtitle on when the field is empty, otherwise
    // as last chosen; the pictures as last chosen.
    DiscLookupOptions startingOptions() const;
    void rememberOptions(const DiscLookupOptions& options, bool pictures) const;
    ReleaseChooser chooser(bool pictures);
    void finish(const QString& stepName, DiscLookupOutcome outcome);
    void showStatus(const QString& text);
    void showError(const QString& message);
    void noteCdText();

    TForm1& m_window;
    QtHttpClient m_http;
    MusicBrainzSettings m_settings;
    ReleaseDialog* m_dialog = nullptr;
};

} // namespace pw
