// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// PDF export of both sheets at 600 dpi from three JPEG pictures, as the command line does it
// (`platterwise --picture front=… --picture back=… --picture inlay=… --export-pdf`; the program is
// bench_batch_runner, the same batch mode without the window code, unless PW_BENCH_PROGRAM names the
// real one), beside its floor:
// bench_print_floor, the same job written directly against libjpeg and zlib (print_floor.cpp). Both run
// as processes of their own, alternately and in turns (which goes first alternates round by round), so
// both see the same machine load; each is measured by wait4: wall time, CPU time (user + system, all
// threads) and peak resident set. The same command with --dump instead of --export-pdf gives the
// peak of the load alone, so the export's growth over the load is measured too. With PW_BENCH_PRINTER
// set, a --print to that queue is measured as well (its peak resident set).
//   bench_print [ROUNDS] [MEGAPIXELS]   (default 7 rounds of 24-megapixel pictures; 96 is the large case)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Photo-like content: smooth gradients with a little noise, different for each seed.
QImage photo(int width, int height, int seed) {
    QImage img(width, height, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x * 6000 / width / 16 + seed * 40 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y * 4000 / height / 12 + seed * 25 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x * 6000 / width + y * 4000 / height) / 24 + noise) & 0xFF);
        }
    }
    return img;
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
};

double ms(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Runs a program to its end with standard output thrown away, and measures it.
Run measure(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    return r;
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

void line(const char* what, const std::vector<double>& v, const char* unit) {
    const Spread s = spread(v);
    std::printf("%-44s %9.2f / %9.2f / %9.2f %s\n", what, s.min, s.median, s.max, unit);
}

std::string loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return f.readAll().trimmed().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int megapixels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 24;
    const double side = std::sqrt(megapixels * 1e6 / 6.0);
    const int width = int(std::lround(side * 3)), height = int(std::lround(side * 2));

    // PW_BENCH_DIR keeps the pictures and PDFs in a folder of one's choice, for a closer look.
    QTemporaryDir temporary;
    const QDir dir(qEnvironmentVariableIsSet("PW_BENCH_DIR") ? qEnvironmentVariable("PW_BENCH_DIR")
                                                              : temporary.path());
    std::vector<std::string> jpegs;
    for (int seed = 0; seed < 3; ++seed) {
        const QString path = dir.filePath(QStringLiteral("picture%1.jpg").arg(seed));
        if (!photo(width, height, seed).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        jpegs.push_back(QFile::encodeName(path).toStdString());
    }
    const double picturesMb = 3.0 * width * height * 3 / 1048576.0;
    const std::string ourPdf = QFile::encodeName(dir.filePath(QStringLiteral("covers.pdf"))).toStdString();
    const std::string floorPdf = QFile::encodeName(dir.filePath(QStringLiteral("floor.pdf"))).toStdString();

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* program = std::getenv("PW_BENCH_PROGRAM");
    std::vector<std::string> ours{program ? program : PW_BATCH_RUNNER,
                                  "--picture",
                                  "front=" + jpegs[0],
                                  "--picture",
                                  "back=" + jpegs[1],
                                  "--picture",
                                  "inlay=" + jpegs[2],
                                  "--set",
                                  "inlayPrint=1"};
    std::vector<std::string> exportArgs = ours, loadArgs = ours, printArgs = ours;
    exportArgs.insert(exportArgs.end(), {"--export-pdf", ourPdf});
    loadArgs.push_back("--dump");
    const char* printer = std::getenv("PW_BENCH_PRINTER");
    if (printer) {
        printArgs.insert(printArgs.end(), {"--print", printer});
    }
    const std::vector<std::string> floorArgs{PW_PRINT_FLOOR, floorPdf, jpegs[0], jpegs[1], jpegs[2]};

    std::printf("three %d x %d JPEG pictures (%.0f MB as 24-bit pixels), %d rounds; load average at start: %s\n",
                width, height, picturesMb, rounds, loadAverage().c_str());
    std::vector<double> wall, floorWall, cpu, floorCpu, peak, floorPeak, loadPeak, growth, wallRatio, cpuRatio,
        printPeak;
    for (int i = 0; i < rounds; ++i) {
        Run a, b;
        if (i % 2 == 0) {
            b = measure(floorArgs);
            a = measure(exportArgs);
        } else {
            a = measure(exportArgs);
            b = measure(floorArgs);
        }
        const Run load = measure(loadArgs);
        wall.push_back(a.wallMs);
        cpu.push_back(a.cpuMs);
        peak.push_back(a.peakMb);
        floorWall.push_back(b.wallMs);
        floorCpu.push_back(b.cpuMs);
        floorPeak.push_back(b.peakMb);
        loadPeak.push_back(load.peakMb);
        growth.push_back(a.peakMb - load.peakMb);
        wallRatio.push_back(a.wallMs / b.wallMs);
        cpuRatio.push_back(a.cpuMs / b.cpuMs);
        if (printer) {
            printPeak.push_back(measure(printArgs).peakMb);
        }
    }
    std::printf("%-44s %9s / %9s / %9s\n", "min / median / max", "min", "median", "max");
    line("export: wall", wall, "ms");
    line("floor: wall", floorWall, "ms");
    line("ratio of wall time per round", wallRatio, "");
    line("export: CPU (user + system)", cpu, "ms");
    line("floor: CPU (user + system)", floorCpu, "ms");
    line("ratio of CPU time per round", cpuRatio, "");
    line("export: peak resident", peak, "MB");
    line("floor: peak resident", floorPeak, "MB");
    line("load alone (--dump): peak resident", loadPeak, "MB");
    line("export's growth over the load", growth, "MB");
    std::printf("pictures + 64 MB: %.0f MB\n", picturesMb + 64);
    if (printer) {
        line("--print: peak resident", printPeak, "MB");
    }
    std::printf("PDF %.1f MB (floor's %.1f MB); load average at end: %s\n",
                QFile(QString::fromStdString(ourPdf)).size() / 1048576.0,
                QFile(QString::fromStdString(floorPdf)).size() / 1048576.0, loadAverage().c_str());
    return 0;
}
