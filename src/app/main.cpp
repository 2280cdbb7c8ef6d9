// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/application.h"
#include "app/locale_setup.h"
#include "cli/cli.h"
#include "cli/cli_print.h"
#include "cli/cli_qt_options.h"
#include "app/main_window.h"
#include "app/user_settings.h"
#include "app/splash_window.h"
#include "base/error.h"
#include "document/cover_file.h"
#include "platform/atomic_file.h"
#include "printing/print_layout.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

namespace {

// --quiet in batch mode: Qt's warnings are silenced too.
bool batchQuiet = false;

// Batch output is read by scripts: keep Qt's notes about the session environment off standard error,
// and start the others as every message of the program starts.
void batchMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && (message.startsWith(QLatin1String("QStandardPaths:")) || batchQuiet)) {
        return;
    }
    QTextStream err(stderr);
    pw::cli::writeMessage(err, qFormatLogMessage(type, context, message));
}

const char* const NoDisplayMessage =
    "platterwise: cannot open the designer window: no display could be opened "
    "(is DISPLAY or WAYLAND_DISPLAY set?); batch options such as --export-png need none\n";

// While the window system is being opened, a fatal message means that no display could be used:
// say so in one line and end, instead of Qt's abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(NoDisplayMessage, stderr);
        std::_Exit(1);
    }
    if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) {
        return; // the window system's own notes: the line above says it once
    }
    batchMessageHandler(type, context, message);
}

bool noDisplayConfigured() {
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A -platform option on the line chooses the window system itself.
bool platformGiven(const QStringList& args) {
    return std::any_of(args.begin(), args.end(), [](const QString& a) {
        return a == QLatin1String("-platform") || a == QLatin1String("--platform") ||
               a.startsWith(QLatin1String("-platform=")) || a.startsWith(QLatin1String("--platform="));
    });
}

int runDesigner(int argc, char** argv, const QStringList& args) {
    if (noDisplayConfigured() && !platformGiven(args)) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    pw::PlatterwiseApplication app(argc, argv);
    qInstallMessageHandler(previous);
    const QStringList files = pw::cli::withoutQtOptions(args); // Qt took its own options
    pw::installQtTranslations(app); // the standard dialogs' buttons in the user's language

    std::unique_ptr<pw::TForm1> form;
    std::optional<QString> failure;
    {
        // The splash window stands while the window is made and the command-line file loads, and goes
        // before anything else shows, whatever happened.
        pw::TForm3 splash;
        splash.showAndWait();
        // The message loop has not started: a failure here ends the program before the window shows.
        try {
            form = std::make_unique<pw::TForm1>();
            if (!files.isEmpty() && !form->LoadFirst(true, files.front())) {
                failure = form->session().lastError();
            }
        } catch (const std::exception& e) {
            failure = pw::errorMessage(e);
        }
    }
    if (failure) {
        QMessageBox::critical(nullptr, QStringLiteral("Application Error"), *failure);
        return 1;
    }
    pw::settings::restoreWindow(*form);
    form->show();
    const int code = app.exec();
    pw::settings::saveWindow(*form);
    return code;
}

// Batch mode draws with Qt GUI alone on the offscreen platform, whatever DISPLAY or WAYLAND_DISPLAY
// name: no widgets, no window system. Qt sees none of the arguments, so none of its own options can
// choose another platform; they are unknown options here.
int runBatch(char* program, const QStringList& args) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    batchQuiet = args.contains(QStringLiteral("--quiet")) || args.contains(QStringLiteral("-quiet"));
    qInstallMessageHandler(batchMessageHandler);
    int argc = 1;
    char* argv[] = {program, nullptr};
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Platterwise"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    pw::cli::setQueuePrinter(&pw::printOnQueue);
    return pw::cli::runBatch(QStringList{QString::fromLocal8Bit(program)} + args, out, err);
}

// Ctrl+C or SIGTERM during a save: remove any hidden working file, then end as the signal would have.
extern "C" void endOnSignal(int sig) {
    pw::removeWorkingFilesNow();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignalHandlers() {
    // A file-size limit or a reader that went away makes a write fail with an error the program reports,
    // instead of ending it without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): keep it so
        }
        struct sigaction action {};
        action.sa_handler = endOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

// Bytes as they can be shown: printable ASCII as it is, any other byte as \xNN.
QByteArray escapedBytes(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && u != '\\') {
            out += c;
        } else {
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

// Arguments are taken as text in the locale's encoding. One that is not valid there would be changed
// on the way (a file name would name another file), so it is refused.
bool argumentsAreText(int argc, char** argv, QStringList& args) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromLocal8Bit(bytes);
        if (text.toLocal8Bit() != bytes) {
            std::fprintf(stderr,
                         "platterwise: the argument \"%s\" is not valid text in the system's encoding; "
                         "rename the file or give it another way\n",
                         escapedBytes(bytes).constData());
            return false;
        }
        args << text;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    installSignalHandlers();
    QStringList args;
    if (!argumentsAreText(argc, argv, args)) {
        return 2;
    }
    if (pw::cli::isBatchInvocation(args)) {
        return runBatch(argv[0], args);
    }
    return runDesigner(argc, argv, args);
}
