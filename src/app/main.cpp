#include "app/application.h"
#include "app/cli.h"
#include "app/main_window.h"
#include "document/error.h"

#include <cstdio>
#include <memory>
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

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (pw::cli::isBatchInvocation(args)) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(batchMessageHandler);
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Platterwise"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return pw::cli::runBatch(QApplication::arguments(), out, err);
    }

    pw::PlatterwiseApplication app(argc, argv);
    std::unique_ptr<pw::TForm1> form;
    // The message loop has not started: a failure while the window is made or the command-line file
    // loads ends the program before the window shows.
    try {
        form = std::make_unique<pw::TForm1>();
        if (!args.isEmpty()) {
            form->LoadFirst(true, args.front());
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Application Error"), pw::errorMessage(e));
        return 1;
    }
    form->show();
    return app.exec();
}
