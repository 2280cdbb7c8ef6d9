// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "app/busy_state.h"
#include "platform/qt_http_client.h"
#include "tracks/cddb_connect.h"

#include <QObject>
#include <QString>

class QComboBox;
class QPushButton;
class QWidget;

namespace pw {

class TForm1;
class TForm5;

// The CDDB lookup of the track page: the "Servers" box, the "CDDB" button, the client `CDDBConnect1`
// with its settings, the album choice and the busy state while the server is asked.
class CddbLookupController : public QObject {
    Q_OBJECT
public:
    explicit CddbLookupController(TForm1& window);
    ~CddbLookupController() override;

    // Puts the "Servers" label and box and the "CDDB" button on the track page.
    void buildControls(QWidget* page);
    // Reads "cddb.cfg": the proxy settings and the e-mail address sent as the user name.
    void LoadProxySettings(const QString& path);
    // Fills the "Servers" box from the server list file (or the defaults) and chooses the first.
    void fillServerPicker(const QString& path);
    // The lookup: names the tracks of the list from the disc in the "Drive" box.
    void FlatButton15Click();

    TCDDBConnect& CDDBConnect1() { return m_cddb; }
    QtHttpClient& httpClient() { return m_http; }
    TForm5& Form5(); // made at its first use
    BusyState& busyState() { return m_busy; }
    QComboBox* serverBox() const { return m_servers; }
    QString identity() const { return m_identity; }

private:
    void showError(const QString& message);

    TForm1& m_window;
    QtHttpClient m_http;
    TCDDBConnect m_cddb;
    BusyState m_busy;
    TForm5* m_form5 = nullptr;
    QComboBox* m_servers = nullptr;
    QPushButton* m_button = nullptr;
    QString m_identity;
};

} // namespace pw
