// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/scan_acquisition.h"

#include "pictures/scan_image.h"

#include <exception>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace pw {

namespace {

// Reading stops at a gigabyte: no scan of a cover comes near it.
constexpr qint64 MaxScanBytes = qint64(1) << 30;

// The worker thread writes all three members; the GUI tick reads only the two atomics. `image` is
// read only after the worker has been joined.
struct ScanJob {
    std::atomic<qint64> read{0};
    std::atomic<qint64> expected{0}; // 0 while unknown
    ScanImage image;
};

// Only `Cancelled` becomes a cancel; every other non-data status counts as a failed transfer.
ScanTransferError transferError(ScanRead::Status status) {
    return ScanTransferError(status == ScanRead::Status::Cancelled ? ScanTransferError::Kind::Cancelled
                                                                   : ScanTransferError::Kind::Failed);
}

// Reads 64 KiB chunks until the device reports the end of the frame. The size check comes before
// the append, so `bytes` never exceeds `MaxScanBytes`.
QByteArray readFrame(ScannerDevice& device, ScanJob& job) {
    QByteArray bytes;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ScanRead r = device.read(chunk.data(), chunk.size());
        if (r.status == ScanRead::Status::EndOfFrame) {
            return bytes;
        }
        if (r.status != ScanRead::Status::Data) {
            throw transferError(r.status);
        }
        if (bytes.size() + r.bytes > MaxScanBytes) {
            throw ScanTransferError(ScanTransferError::Kind::Failed);
        }
        bytes.append(chunk.constData(), r.bytes);
        // Counts the bytes of every frame of the scan; the progress tick reads this total.
        job.read += r.bytes;
    }
}

// The worker's part: every frame of one scan.
void runScan(ScannerDevice& device, ScanJob& job) {
    for (;;) {
        const ScanFrame frame = device.start();
        // Red, green and blue frames come one after another, so the expected total is three
        // frames. For example, 3000 bytes a line × 1000 lines × 3 gives 9,000,000.
        const bool separate =
            frame.format != ScanFrame::Format::Gray && frame.format != ScanFrame::Format::Rgb;
        // Set only once, from the first frame that states its line count; a count of 0 or less
        // leaves it at 0, and progress stays -1.
        if (frame.lines > 0 && job.expected == 0) {
            job.expected = qint64(frame.bytesPerLine) * frame.lines * (separate ? 3 : 1);
        }
        const QByteArray bytes = readFrame(device, job);
        job.image.addFrame(frame, bytes);
        // Any frame other than the last is followed by another `device.start()`.
        if (frame.last) {
            return;
        }
    }
}

} // namespace

ScanAcquisition::ScanAcquisition() : m_system(openScannerSystem()) {}

// The running scan is cancelled first, then the device is closed before the system it was opened
// from.
ScanAcquisition::~ScanAcquisition() {
    if (m_device) {
        m_device->cancel();
    }
    m_device.reset();
    m_system.reset();
}

// Runs `work` on a thread while a nested event loop keeps the window responsive. A 30 ms timer
// calls `tick` and quits the loop once `done` is set. An exception from `work` is carried over and
// rethrown on the calling thread after the join.
void ScanAcquisition::runInBackground(const std::function<void()>& work, const std::function<void()>& tick) {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tick) {
            tick();
        }
        if (done.load()) {
            loop.quit();
        }
    });
    // Captures the locals by reference; the join below keeps them alive until the thread has
    // finished.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    // The loop checks `done` only on a timeout, so even an instant `work` returns after about 30
    // ms.
    poll.start(30);
    loop.exec();
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool ScanAcquisition::selectSource(const SourceChooser& choose) {
    QList<ScannerSource> sources;
    try {
        // Only a `ScannerError` while listing is swallowed; any other exception propagates.
        runInBackground([&] { sources = m_system->sources(); }, {});
    } catch (const ScannerError&) {
        return false;
    }
    if (sources.isEmpty() || !choose) {
        return false;
    }
    const std::optional<QString> chosen = choose(sources);
    // An empty name counts the same as a cancelled choice.
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    m_source = *chosen;
    return true;
}

bool ScanAcquisition::acquire(QImage& target, bool showInterface, const SourceSettings& settings) {
    if (m_source.isEmpty()) {
        return false;
    }
    // The device is reopened only when the chosen source differs from the open one; resetting
    // first closes the old device before the new one opens.
    if (!m_device || m_openSource != m_source) {
        m_device.reset();
        m_device = m_system->open(m_source);
        m_openSource = m_source;
    }
    if (showInterface && settings && !settings(*m_device)) {
        return false;
    }
    QImage image = scan();
    if (image.isNull()) {
        return false;
    }
    target = std::move(image);
    return true;
}

QImage ScanAcquisition::scan() {
    m_cancelRequested = false;
    m_scanning = true;
    Q_EMIT scanStarted();
    ScanJob job;
    std::exception_ptr failure;
    try {
        runInBackground([&] { runScan(*m_device, job); },
                        [&] {
                            const qint64 expected = job.expected.load();
                            // For example, 4,500,000 bytes read of 9,000,000 expected gives 50;
                            // the value is capped at 100 and is -1 while the total is unknown.
                            Q_EMIT progress(
                                expected > 0 ? int(std::min<qint64>(100, job.read * 100 / expected)) : -1);
                        });
    } catch (...) {
        failure = std::current_exception();
    }
    m_device->cancel(); // a scan ends with a cancel, also after its last frame
    m_scanning = false;
    Q_EMIT scanFinished();
    // A user's cancel usually makes the worker's read fail with a transfer error; that error is
    // dropped here, so acquire returns false instead of throwing.
    if (m_cancelRequested) {
        return {};
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return job.image.image();
}

void ScanAcquisition::cancel() {
    // Has effect only during a scan; the request reaches here through the events that the nested
    // loop keeps flowing.
    if (m_scanning && m_device) {
        m_cancelRequested = true;
        m_device->cancel();
    }
}

} // namespace pw
