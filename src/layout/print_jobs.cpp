#include "layout/print_jobs.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "layout/page_printer.h"

#include <cerrno>
#include <cstdio>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace pw {

namespace {

void printPages(PagePrinter& printer, ComposedPages& pages, bool inlayPrint) {
    for (TLightRep* page : {&pages.LightRep1, &pages.LightRep2}) {
        if (page == &pages.LightRep2 && !inlayPrint) {
            break;
        }
        printer.StartPrint(*page);
        printer.PrintPage();
        printer.EndPrint();
    }
}

// Read and write for everyone the process's umask allows, as a newly created file would be.
QFile::Permissions newFilePermissions() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions p;
    const std::pair<mode_t, QFile::Permission> bits[] = {
        {S_IRUSR, QFile::ReadOwner},  {S_IWUSR, QFile::WriteOwner}, {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup}, {S_IROTH, QFile::ReadOther},  {S_IWOTH, QFile::WriteOther}};
    for (const auto& [bit, permission] : bits) {
        if (mode & bit) {
            p |= permission;
        }
    }
    return p;
}

} // namespace

int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint) {
    ScaledPictureCache cache;
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs, &cache);
    printPages(jobs, pages, inlayPrint);
    return jobs.sheetsPrinted();
}

void exportPdf(ComposedPages& pages, const QString& path, bool inlayPrint, int dpi) {
    requireNameOfItsOwn(path);
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, part.errorString()));
    }
    part.close(); // the printer writes it by name; it is removed unless renamed below

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part.fileName());
    printer.setResolution(dpi);
    printer.setFullPage(true); // a PDF has no unprintable border
    printer.setCreator(QStringLiteral("Platterwise"));
    {
        ScaledPictureCache cache;
        PagePrinter jobs(printer, PagePrinter::Mode::OneDocument, &cache);
        printPages(jobs, pages, inlayPrint);
        jobs.finish();
    }
    const QByteArray from = QFile::encodeName(part.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    const QFile::Permissions permissions = target.exists() ? target.permissions() : newFilePermissions();
    if (!part.setPermissions(permissions) || std::rename(from.constData(), to.constData()) != 0) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, qt_error_string(errno)));
    }
    part.setAutoRemove(false);
}

} // namespace pw
