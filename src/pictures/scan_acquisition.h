// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/scanner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <QImage>
#include <QObject>

namespace pw {

// The acquisition object of the scan dialog: one per dialog. Creating it starts the system's scanner
// interface (shared by all live objects, shut down with the last one); select source lets the user
// choose a scanner; acquire opens it, shows its own settings and scans one image. The slow parts
// (listing the scanners, scanning) run on a worker thread while acquire keeps the window's events
// flowing, so the window stays painted and Cancel works.
class ScanAcquisition : public QObject {
    Q_OBJECT
public:
    // Throws ScannerError when the scanner interface cannot start.
    ScanAcquisition();
    // Ends a running scan, closes the scanner and shuts the interface down when this is the last one.
    ~ScanAcquisition() override;

    // Asked to choose among the scanners found; nothing for cancel.
    using SourceChooser = std::function<std::optional<QString>(const QList<ScannerSource>& sources)>;
    // False, silently, when there is no scanner or the chooser is cancelled.
    bool selectSource(const SourceChooser& choose);
    QString selectedSource() const { return m_source; }

    // Shows the scanner's own settings before a scan; false when the user closes them without scanning.
    using SourceSettings = std::function<bool(ScannerDevice& device)>;
    // Opens the chosen scanner (once; another choice closes the first), shows its settings when
    // `showInterface` is set, and scans one image into `target`. False, leaving `target` as it was,
    // when nothing is chosen, the settings are closed or cancel() ends the scan. A failed call throws
    // ScannerError; a failed transfer, or one the scanner cancels itself, ScanTransferError.
    bool acquire(QImage& target, bool showInterface, const SourceSettings& settings);

    bool scanning() const { return m_scanning; }

public Q_SLOTS:
    // Ends a running scan; acquire then returns false.
    void cancel();

Q_SIGNALS:
    void scanStarted();
    // 0..100, or -1 while the scanner has not said how much will come.
    void progress(int percent);
    void scanFinished();

private:
    QImage scan();
    void runInBackground(const std::function<void()>& work, const std::function<void()>& tick);

    std::unique_ptr<ScannerSystem> m_system;
    std::unique_ptr<ScannerDevice> m_device;
    QString m_source;
    QString m_openSource;
    bool m_scanning = false;
    std::atomic<bool> m_cancelRequested{false};
};

} // namespace pw
