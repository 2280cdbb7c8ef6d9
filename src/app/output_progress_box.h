// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace pw {

class OutputProgress;

// Runs a print or a PDF export on a worker thread behind an application-modal box that shows how far it
// has come and offers Cancel (object name "OutputProgress"); the window keeps painting meanwhile.
// `beforeJob`, when set, runs on the worker first. Returns when the job has ended and throws what it
// threw: OutputCancelled after Cancel.
void runWithProgressBox(QWidget* parent, const QString& label,
                        const std::function<void(OutputProgress&)>& job,
                        const std::function<void(const OutputProgress&)>& beforeJob = {});

} // namespace pw
