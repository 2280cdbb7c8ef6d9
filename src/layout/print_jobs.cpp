#include "layout/print_jobs.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "layout/layout_form.h"
#include "layout/page_printer.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace pw {

namespace {

void printPages(PagePrinter& printer, TForm2& layout, bool inlayPrint) {
    for (TLightRep* page : {&layout.LightRep1, &layout.LightRep2}) {
        if (page == &layout.LightRep2 && !inlayPrint) {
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

void setUp(PagePrinter& printer, const SheetOptions& options) {
    printer.setPaper(options.paper);
    printer.setCalibration(options.calibration);
}

void printOne(PagePrinter& printer, TLightRep& page) {
    printer.StartPrint(page);
    printer.PrintPage();
    printer.EndPrint();
}

// Writes the pages that `pages` prints as one PDF document.
void writePdf(const QString& path, int dpi, const SheetOptions& options, ScaledPictureCache* cache,
              const std::function<void(PagePrinter&)>& pages) {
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
        PagePrinter jobs(printer, PagePrinter::Mode::OneDocument, cache);
        setUp(jobs, options);
        pages(jobs);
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

} // namespace

int printLayout(TForm2& layout, QPrinter& printer, bool inlayPrint, const SheetOptions& options) {
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs, &layout.pictureCache());
    setUp(jobs, options);
    printPages(jobs, layout, inlayPrint);
    return jobs.sheetsPrinted();
}

int printSheet(TLightRep& page, QPrinter& printer, const SheetOptions& options) {
    PagePrinter jobs(printer, PagePrinter::Mode::Jobs);
    setUp(jobs, options);
    printOne(jobs, page);
    return jobs.sheetsPrinted();
}

void exportPdf(TForm2& layout, const QString& path, bool inlayPrint, int dpi, const SheetOptions& options) {
    writePdf(path, dpi, options, &layout.pictureCache(),
             [&](PagePrinter& jobs) { printPages(jobs, layout, inlayPrint); });
}

void exportSheetPdf(TLightRep& page, const QString& path, const SheetOptions& options, int dpi) {
    writePdf(path, dpi, options, nullptr, [&](PagePrinter& jobs) { printOne(jobs, page); });
}

} // namespace pw
