// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <exception>
#include <functional>
#include <QApplication>

namespace pw {

// The application object. Every exception thrown while an event is delivered stops here and goes to
// the one installed hook; none crosses the event loop.
class PlatterwiseApplication : public QApplication {
    Q_OBJECT
public:
    using Hook = std::function<void(QObject* sender, const std::exception& error)>;

    PlatterwiseApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setExceptionHook(Hook hook) { m_hook = std::move(hook); }
    // Hands an error to the hook (or to standard error when none is installed).
    void handleException(QObject* sender, const std::exception& error);

    static PlatterwiseApplication* instance();

private:
    Hook m_hook;
};

} // namespace pw
