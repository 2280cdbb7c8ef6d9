// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/cddb_lookup_controller.h"

#include "app/album_dialog.h"
#include "app/interface_texts.h"
#include "app/main_window.h"
#include "app/track_editor.h"
#include "tracks/cddb_config.h"
#include "tracks/cddb_lookup.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace pw {

// m_http is declared before m_cddb, so it exists before the client built on it. The identity stays
// the default address until LoadProxySettings reads a file. The busy state is registered as the
// wait indicator here and unregistered in the destructor.
CddbLookupController::CddbLookupController(TForm1& window)
    : m_window(window), m_cddb(m_http), m_busy(&window),
      m_identity(QString::fromLatin1(DefaultCddbEmail)) {
    setWaitIndicator(&m_busy);
}

CddbLookupController::~CddbLookupController() {
    setWaitIndicator(nullptr);
}

// Made on first use with the main window as its Qt parent, which deletes it; the controller never
// deletes it.
TForm5& CddbLookupController::Form5() {
    if (!m_form5) {
        m_form5 = new TForm5(&m_window);
    }
    return *m_form5;
}

void CddbLookupController::buildControls(QWidget* page) {
    auto* label = new QLabel(designedCaption("Label_Servers"), page);
    label->setObjectName(QStringLiteral("Label_Servers"));
    // Positions are fixed pixel coordinates on the track page.
    label->move(252, 280);
    m_servers = new QComboBox(page);
    m_servers->setObjectName(QStringLiteral("FlatComboBox2"));
    m_servers->setEditable(true);
    // Editable with NoInsert: the user may type a server not on the list, and that text is used
    // for the lookup, but typing never adds an entry.
    m_servers->setInsertPolicy(QComboBox::NoInsert);
    m_servers->setGeometry(252, 296, 189, 21);
    m_servers->setToolTip(QStringLiteral("CDDB Servers"));
    label->setBuddy(m_servers);
    m_button = new QPushButton(QStringLiteral("CDDB"), page);
    m_button->setObjectName(QStringLiteral("FlatButton15"));
    m_button->setGeometry(252, 350, 93, 25);
    connect(m_button, &QPushButton::clicked, this, &CddbLookupController::FlatButton15Click);
}

void CddbLookupController::LoadProxySettings(const QString& path) {
    m_identity = pw::LoadProxySettings(m_cddb, path).email;
}

void CddbLookupController::fillServerPicker(const QString& path) {
    m_servers->clear();
    m_servers->addItems(loadServerList(path));
    m_servers->setCurrentIndex(0);
}

// Steps: require a drive, set up the client with the identity and the server text, then look up
// titles for the current track list. When the server returns several albums, Form5 lets the user
// pick one. No result leaves the document untouched; otherwise the titles go through the session
// under one edit label and the editor is redrawn.
void CddbLookupController::FlatButton15Click() {
    const QString drive = m_window.trackEditor().chosenDrive();
    if (drive.isEmpty()) {
        showError(QStringLiteral("Choose a CD drive or a disc image in the \"Drive\" box first."));
        return;
    }
    try {
        PrepareCDDB(m_cddb, m_identity, m_servers->currentText());
        const auto named =
            lookupTrackTitles(m_cddb, drive, m_window.document().tracks,
                              [this](const QStringList& lines) { return Form5().chooseAlbum(lines); });
        if (named) {
            m_window.session().edit(QStringLiteral("Titles from CDDB"),
                                    [&named](CoverDocument& d) { d.tracks = *named; });
            m_window.trackEditor().showTracks();
        }
    } catch (const HttpCancelled&) {
        // The user stopped the lookup: nothing changes, nothing to report.
    } catch (const std::exception& e) {
        showError(errorMessage(e));
    }
}

// Modal box parented to the main window; the message is wrapped by lookupErrorText before it is
// shown.
void CddbLookupController::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationName(), lookupErrorText(message),
                    QMessageBox::Ok, &m_window);
    box.setObjectName(QStringLiteral("CddbErrorBox"));
    box.exec();
}

} // namespace pw
