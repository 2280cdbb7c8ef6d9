#include "app/application.h"
#include "app/cli.h"
#include "app/main_window.h"
#include "app/user_settings.h"
#include "app/splash_window.h"
#include "base/error.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

namespace {

// Batch output is read by scripts: keep Qt's notes about the session environment off standard error.
void batchMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && message.startsWith(QLatin1String("QStandardPaths:"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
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

int runDesigner(int argc, char** argv, const QStringList& args) {
    if (noDisplayConfigured()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    pw::PlatterwiseApplication app(argc, argv);
    qInstallMessageHandler(previous);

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
            if (!args.isEmpty()) {
                form->LoadFirst(true, args.front());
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

// Batch mode draws with Qt GUI alone: no widgets, no window system.
int runBatch(int argc, char** argv) {
    if (noDisplayConfigured()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(batchMessageHandler);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Platterwise"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return pw::cli::runBatch(QGuiApplication::arguments(), out, err);
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (pw::cli::isBatchInvocation(args)) {
        return runBatch(argc, argv);
    }
    return runDesigner(argc, argv, args);
}
