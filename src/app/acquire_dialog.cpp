// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/acquire_dialog.h"

#include "app/application.h"
#include "app/scanner_settings_dialog.h"
#include "app/scanner_source_dialog.h"
#include "cli/string_table.h"
#include "pictures/scan_acquisition.h"
#include "pictures/scan_image.h"
#include "platform/scanner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace pw {

// Wraps one scan in a dialog: the constructor creates the ScanAcquisition, and Button1Click drives
// it through source choice, settings and transfer, showing a progress box between its scanStarted
// and scanFinished signals. The scanned QImage is kept in m_bitmap and shown scaled as a preview,
// and OK becomes available only once it exists. A failure to start leaves m_acquisition null,
// which turns Button1Click into a no-op; cancelled scans are reported in place, other transfer
// errors propagate to the caller.
TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Aquire"));
    setFixedSize(455, 364);
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(4, 4, 325, 313);
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setScaledContents(true);
    // "Aquire" is underlined for Alt+A.
    m_aquire = new QPushButton(QStringLiteral("&Aquire"), this);
    m_aquire->setObjectName(QStringLiteral("Button1"));
    m_aquire->setGeometry(4, 328, 325, 25);
    m_aquire->setDefault(true);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("FlatButton1"));
    m_ok->setGeometry(340, 4, 105, 25);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("FlatButton2"));
    m_cancel->setGeometry(340, 36, 105, 25);
    connect(m_aquire, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Whichever handler below runs, m_acquisition stays null and the dialog can still be
    // cancelled.
    try {
        m_acquisition = std::make_unique<ScanAcquisition>();
    } catch (const NoScannerSupport& e) {
        // Not a fault of the program: the system has no scanner library. Say so plainly.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Scan"), e.message(), QMessageBox::Ok,
                        parentWidget());
        box.setObjectName(QStringLiteral("NoScannerSupport"));
        box.setInformativeText(QStringLiteral("Install the package libsane1 (and the driver package of your "
                                              "scanner) to scan pictures."));
        box.exec();
    } catch (const std::exception& e) {
        // The error reaches the crash report only when the running application object is a
        // PlatterwiseApplication.
        if (auto* app = PlatterwiseApplication::instance()) {
            app->handleException(this, e);
        }
    }
    m_ok->setEnabled(false);
}

TForm6::~TForm6() = default;

void TForm6::applyLanguage(const StringTable& texts) {
    if (const std::optional<QString> t = texts.text(970)) {
        m_aquire->setText(*t);
    }
    if (const std::optional<QString> t = texts.text(113)) {
        m_cancel->setText(*t);
    }
}

// A scan cancelled from the progress box or by the scanner is no failure of the program: it is said
// in a plain message box, and the dialog stays as it was.
void TForm6::showCancelled() {
    // The text comes from a cancelled ScanTransferError, so it matches what that error reports
    // elsewhere.
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    ScanTransferError(ScanTransferError::Kind::Cancelled).message(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ScanCancelled"));
    box.exec();
}

void TForm6::Button1Click() {
    if (!m_acquisition) {
        return;
    }
    const auto choose = [this](const QList<ScannerSource>& sources) {
        return ScannerSourceDialog::choose(this, sources);
    };
    // A false result from source selection ends the command before anything is scanned.
    if (!m_acquisition->selectSource(choose)) {
        return;
    }
    // The progress box stands while the scan runs: window-modal, so nothing else in the dialog can be
    // pressed, and its Cancel ends the scan.
    std::unique_ptr<QProgressDialog> progress;
    bool cancelled = false;
    ScanAcquisition* acq = m_acquisition.get();
    // The lambdas below capture locals by reference; this guard disconnects them when the method
    // leaves, also through the rethrow below, so no later signal touches a finished call.
    struct Connections {
        QList<QMetaObject::Connection> list;
        ~Connections() {
            for (const QMetaObject::Connection& c : list) {
                QObject::disconnect(c);
            }
        }
    } connections;
    // The progress box is built only when the scan really starts, not while the source or settings
    // dialogs are open.
    connections.list << connect(acq, &ScanAcquisition::scanStarted, this, [&] {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Scanning ..."), QStringLiteral("Cancel"),
                                                     0, 100, this);
        progress->setObjectName(QStringLiteral("ScanProgress"));
        progress->setWindowModality(Qt::WindowModal);
        // With auto close and reset off, reaching 100 neither hides nor rewinds the box; only
        // scanFinished removes it.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        // The flag lets the result be reported as cancelled even if acquire then returns normally
        // instead of throwing.
        connect(progress.get(), &QProgressDialog::canceled, acq, [acq, &cancelled] {
            cancelled = true;
            acq->cancel();
        });
        progress->show();
    });
    connections.list << connect(acq, &ScanAcquisition::progress, this, [&](int percent) {
        if (progress) {
            // A negative percent means no known progress: -1 gives the range 0 to 0, which
            // QProgressDialog shows as a busy bar, while 40 gives 0 to 100 at 40.
            progress->setRange(0, percent < 0 ? 0 : 100);
            progress->setValue(std::max(percent, 0));
        }
    });
    connections.list << connect(acq, &ScanAcquisition::scanFinished, this, [&] { progress.reset(); });
    const auto settings = [this](ScannerDevice& device) { return ScannerSettingsDialog::run(this, device); };
    bool got = false;
    try {
        got = acq->acquire(m_bitmap, true, settings);
    } catch (const ScanTransferError& e) {
        // Only a cancelled transfer is handled here; any other transfer error leaves the dialog
        // unchanged and goes on to the caller.
        if (e.kind() != ScanTransferError::Kind::Cancelled) {
            throw; // a failed transfer is reported as any other failure
        }
        cancelled = true;
    }
    // A cancel wins over a returned image, so a scan stopped midway is never previewed.
    if (cancelled) {
        showCancelled();
    } else if (got) {
        // The preview is stretched to the label's 325 by 313 pixels, ignoring the image's
        // proportions; m_bitmap itself keeps its full size.
        m_image1->setPixmap(QPixmap::fromImage(
            m_bitmap.scaled(m_image1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        m_ok->setEnabled(true);
        m_ok->setDefault(true);
        m_ok->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace pw
