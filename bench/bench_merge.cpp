// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Many covers from data: 200 covers from a CSV file (four different 1400 × 1400 JPEG pictures, titles,
// track files) to PDF, made three ways side by side, so that all see the same machine load:
//   merge  one run of `platterwise --merge data.csv --export-pdf out/{row}.pdf`;
//   loop   200 single runs of `platterwise --set ... --picture ... --tracks ... --export-pdf N.pdf`;
//   floor  the same work in this process on as many threads as the merge uses: each cover's picture
//          decoded, the picture resampled to its box and drawn with its title and tracks on a PDF page
//          by Qt's PDF engine, nothing else.
// Peak resident memory of a merge of 200 rows against one of 10 (the child's own, from wait4).
//   bench_merge PROGRAM [RUNS]   (default 3)
#include "layout/scaled_picture_cache.h"
#include "pictures/picture_reader.h"
#include "tracks/track_file.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <numeric>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int Covers = 200;

QImage photo(int seed) {
    QImage img(1400, 1400, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x / 8 + seed * 60 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y / 6 + seed * 25 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 12 + noise) & 0xFF);
        }
    }
    return img;
}

struct Row {
    QString title;
    QString picture;
    QString tracks;
};

// Runs the program to its end; its own peak resident memory in kB, or -1 when it failed.
long runProgram(const std::vector<std::string>& args, const char* workDir) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        return -1;
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : args) {
            line += " " + a;
        }
        std::fprintf(stderr, "failed (status %d):%s\n", status, line.c_str());
        return -1;
    }
    return ru.ru_maxrss;
}

// The floor's cover: the picture decoded, resampled to the front box at 600 dpi and drawn, the title
// and the track lines drawn, on one A4 PDF page.
void floorCover(const Row& row, const QString& pdf) {
    const QImage picture = pw::readPictureFile(row.picture);
    QFile tracksFile(row.tracks);
    tracksFile.open(QIODevice::ReadOnly);
    const QList<pw::TrackEntry> tracks = pw::trackfile::parse(tracksFile.readAll());
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    const QRect front(231, 356, 2836, 2836);
    p.drawImage(front.topLeft(), pw::resamplePicture(picture, front.size()));
    p.setFont(QFont(QStringLiteral("Arial"), 20));
    p.drawText(front, Qt::AlignHCenter | Qt::AlignTop, row.title);
    p.setFont(QFont(QStringLiteral("Arial"), 8));
    int y = 3600;
    for (const pw::TrackEntry& t : tracks) {
        p.drawText(QPoint(300, y), t.displayLine());
        y += 80;
    }
}

struct Stats {
    std::vector<double> v;
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double max() const { return *std::max_element(v.begin(), v.end()); }
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    void print(const char* name, const char* unit = "ms") const {
        std::printf("%-34s %9.2f / %9.2f / %9.2f %s\n", name, min(), median(), max(), unit);
    }
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_merge PROGRAM [RUNS]\n", stderr);
        return 2;
    }
    const std::string program = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // The floor keeps its freed buffers for the next cover, as the merge does.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    QTemporaryDir dir;
    const std::string work = dir.path().toStdString();
    std::vector<Row> rows;
    for (int k = 0; k < 4; ++k) {
        photo(k).save(dir.filePath(QStringLiteral("photo%1.jpg").arg(k)), "JPEG", 90);
        QFile t(dir.filePath(QStringLiteral("tracks%1.txt").arg(k)));
        t.open(QIODevice::WriteOnly);
        for (int n = 1; n <= 10 + k; ++n) {
            t.write(QStringLiteral("Song %1 of disc %2\t%3:%4\n").arg(n).arg(k).arg(2 + n % 5).arg(10 + n).toUtf8());
        }
    }
    auto csvFor = [&](int count, const QString& name) {
        QFile csv(dir.filePath(name));
        csv.open(QIODevice::WriteOnly);
        csv.write("titleText,subtitleText,picture.front,tracks,backTrackList\n");
        rows.clear();
        for (int i = 0; i < count; ++i) {
            const int k = i % 4;
            rows.push_back({QStringLiteral("Disc %1").arg(i + 1), dir.filePath(QStringLiteral("photo%1.jpg").arg(k)),
                            dir.filePath(QStringLiteral("tracks%1.txt").arg(k))});
            csv.write(QStringLiteral("\"Disc %1\",\"Artist, %2\",photo%2.jpg,tracks%2.txt,1\n").arg(i + 1).arg(k).toUtf8());
        }
    };
    csvFor(10, QStringLiteral("ten.csv"));
    csvFor(Covers, QStringLiteral("data.csv"));
    QDir(dir.path()).mkdir(QStringLiteral("merge"));
    QDir(dir.path()).mkdir(QStringLiteral("loop"));
    QDir(dir.path()).mkdir(QStringLiteral("floor"));

    const std::string loadBefore = loadAverage();
    Stats mergeS, loopS, floorS, mergeRatio, floorRatio, rss10, rss200;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        const long peak200 = runProgram({program, "--quiet", "--merge", "data.csv", "--export-pdf", "merge/{row}.pdf"}, work.c_str());
        const double mergeMs = double(t.nsecsElapsed()) / 1e6;
        const long peak10 = runProgram({program, "--quiet", "--merge", "ten.csv", "--export-pdf", "merge/ten-{row}.pdf"}, work.c_str());

        t.restart();
        bool loopOk = true;
        for (int i = 0; i < Covers; ++i) {
            const Row& r = rows[size_t(i)];
            loopOk &= runProgram({program, "--quiet", "--set", ("titleText=" + r.title).toStdString(), "--set",
                                  "subtitleText=Artist, " + std::to_string(i % 4), "--set", "backTrackList=1",
                                  "--picture", ("front=" + r.picture).toStdString(), "--tracks", r.tracks.toStdString(),
                                  "--export-pdf", "loop/" + std::to_string(i + 1) + ".pdf"},
                                 work.c_str()) >= 0;
        }
        const double loopMs = double(t.nsecsElapsed()) / 1e6;

        t.restart();
        std::vector<int> indexes(Covers);
        std::iota(indexes.begin(), indexes.end(), 0);
        QtConcurrent::blockingMap(indexes, [&](const int& i) {
            floorCover(rows[size_t(i)], dir.filePath(QStringLiteral("floor/%1.pdf").arg(i + 1)));
        });
        const double floorMs = double(t.nsecsElapsed()) / 1e6;

        if (peak200 < 0 || peak10 < 0 || !loopOk) {
            std::fputs("a run of the program failed\n", stderr);
            return 1;
        }
        mergeS.v.push_back(mergeMs / Covers);
        loopS.v.push_back(loopMs / Covers);
        floorS.v.push_back(floorMs / Covers);
        mergeRatio.v.push_back(mergeMs / loopMs);
        floorRatio.v.push_back(mergeMs / floorMs);
        rss10.v.push_back(peak10 / 1024.0);
        rss200.v.push_back(peak200 / 1024.0);
    }
    std::printf("%d covers, %d runs, %d threads (min / median / max)\n", Covers, runs,
                QThreadPool::globalInstance()->maxThreadCount());
    mergeS.print("merge, per cover");
    loopS.print("loop of single runs, per cover");
    floorS.print("floor, per cover");
    mergeRatio.print("merge / loop", "");
    floorRatio.print("merge / floor", "");
    rss10.print("peak resident, 10 rows", "MB");
    rss200.print("peak resident, 200 rows", "MB");
    Stats rssRatio;
    for (size_t i = 0; i < rss10.v.size(); ++i) {
        rssRatio.v.push_back(rss200.v[i] / rss10.v[i]);
    }
    rssRatio.print("peak 200 rows / 10 rows", "");
    std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAverage().c_str());
    return 0;
}
