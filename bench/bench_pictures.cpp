// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Loading a 24-megapixel JPEG into a picture slot, from the chosen file to the editor box showing it,
// beside libjpeg's own full-size decode of the same file (the floor of the same work), measured in turns
// in one run; then the resident memory with three such pictures loaded and the window idle.
//
//   bench_pictures [RUNS]    (default 7)
#include "app/main_window.h"
#include "app/picture_commands.h"

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <vector>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

// A photo-like picture: smooth gradients with fine noise, so that the file is as dense as a camera's.
QByteArray makeJpeg() {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = Width;
    info.image_height = Height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(Width) * 3);
    QRandomGenerator rng(7);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < Width; ++x) {
            const int n = int(rng.bounded(24));
            row[3 * x] = uchar((x * 255 / Width + n) & 0xFF);
            row[3 * x + 1] = uchar((y * 255 / Height + n) & 0xFF);
            row[3 * x + 2] = uchar(((x + y) * 127 / (Width + Height) + 64 + n) & 0xFF);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    free(out);
    return bytes;
}

// The bound: read the file, decode it at full size with libjpeg's defaults into one buffer.
double libjpegDecode(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray data = f.readAll();
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<unsigned char> pixels(size_t(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW r = pixels.data() + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &r, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return t.nsecsElapsed() / 1e6;
}

double loadIntoSlot(pw::TForm1& form, pw::Side side, const QString& path) {
    QElapsedTimer t;
    t.start();
    form.pictureCommands().loadInto(side, path);
    QApplication::processEvents(); // the box repainted
    return t.nsecsElapsed() / 1e6;
}

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

void report(const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    std::printf("%-34s min %8.2f  median %8.2f  max %8.2f %s\n", what, v.front(), v[v.size() / 2], v.back(),
                unit);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(makeJpeg());
    }
    pw::TForm1 form;
    form.show();
    form.pictureCommands().showReadError = [](const QString& text) {
        std::printf("error: %s\n", qPrintable(text));
    };
    QApplication::processEvents();
    const long windowOnly = residentKiB();

    std::vector<double> bound, ours, ratio;
    libjpegDecode(path); // warm the page cache and the code
    loadIntoSlot(form, pw::Side::Front, path);
    for (int i = 0; i < runs; ++i) {
        const double b = libjpegDecode(path);
        const double o = loadIntoSlot(form, pw::Side::Front, path);
        bound.push_back(b);
        ours.push_back(o);
        ratio.push_back(o / b);
    }
    std::printf("24-megapixel JPEG (%d x %d), %d runs in turns\n", Width, Height, runs);
    report("libjpeg full-size decode (bound)", bound, "ms");
    report("load into a slot, box shown", ours, "ms");
    report("ratio", ratio, "x");

    loadIntoSlot(form, pw::Side::Back, path);
    loadIntoSlot(form, pw::Side::Inlay, path);
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    std::printf("resident memory: window alone %.1f MB, with three pictures %.1f MB\n", windowOnly / 1024.0,
                residentKiB() / 1024.0);
    return 0;
}
