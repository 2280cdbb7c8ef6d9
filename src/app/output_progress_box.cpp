// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/output_progress_box.h"

#include "layout/output_progress.h"

#include <exception>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>

namespace pw {

// Blocks the caller in a local event loop until the worker ends. The job, the timer and the box
// all share `progress`. Anything that `beforeJob` or `job` throws is carried back in `failure` and
// rethrown here, on the calling thread.
void runWithProgressBox(QWidget* parent, const QString& label,
                        const std::function<void(OutputProgress&)>& job,
                        const std::function<void(const OutputProgress&)>& beforeJob) {
    OutputProgress progress;
    std::exception_ptr failure;

    // A range of 0 to 0 makes Qt show a busy bar until the tick below learns a total from the job.
    QProgressDialog box(label, QStringLiteral("Cancel"), 0, 0, parent);
    box.setObjectName(QStringLiteral("OutputProgress"));
    box.setWindowModality(Qt::ApplicationModal);
    // With both of these off, the box is neither hidden nor reset when the value reaches the
    // maximum while the worker may still be running.
    box.setAutoClose(false);
    box.setAutoReset(false);
    // Short jobs finish before the box would appear; a long one shows it after half a second.
    box.setMinimumDuration(500);
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&progress, &box] {
        progress.cancel();
        box.setLabelText(QStringLiteral("Cancelling ..."));
    });

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &box, [&progress, &box] {
        // Once Cancel is pressed the bar stops moving, so the "Cancelling ..." text stays with the
        // last value shown.
        if (progress.total() > 0 && !progress.cancelled()) {
            box.setMaximum(progress.total());
            // The value is capped one below the total, so the bar never reads full before the job
            // has returned. For example, a total of 10 with 10 done shows 9 of 10.
            box.setValue(std::min(progress.done(), progress.total() - 1));
        }
    });
    // The worker captures this frame's locals by reference. They outlive it because the function
    // waits for the worker before returning.
    watcher.setFuture(QtConcurrent::run([&] {
        try {
            if (beforeJob) {
                beforeJob(progress);
            }
            job(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    tick.start(100);
    // The job may already have ended before `exec`, and then `finished` would never reach a
    // running loop. Checking first avoids waiting with no end.
    if (!watcher.isFinished()) {
        loop.exec();
    }
    // This makes sure the worker has fully returned, and `failure` is written, before it is read
    // below.
    watcher.waitForFinished();
    tick.stop();
    box.close();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace pw
