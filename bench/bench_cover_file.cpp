// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Cover file speed: a cover holding three 36 MB pictures, saved plain and compressed and read back,
// each path timed side by side with the floor of the same work (the two alternate in every round, so
// a busy machine slows both alike). Each benchmark prints min / median / max of the path, of its
// bound and of their ratio round by round. Run from a folder on the disk to measure.
#include "bench_fixture.h"
#include "proc_memory.h"
#include "document/cover_file.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000; // 36 MB at 24 bits per pixel
constexpr qint64 WriteSize = qint64(1) << 20;
constexpr qint64 CabBlock = 32768;

struct Fixture {
    pw::CoverDocument doc = bench::photoCover(Width, Height);
    QByteArray bytes = bench::coverBytes(doc); // the plain cover file
    std::vector<bench::PixelSpan> spans = bench::pixelSpans(bytes);
    QTemporaryDir dir{QStringLiteral("./bench-cover-XXXXXX")};

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::vector<std::string>& summary() {
    static std::vector<std::string> lines;
    return lines;
}

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

void writeAll(int fd, const char* data, qint64 n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        check(w > 0, "write");
        data += w;
        n -= w;
    }
}

void preadAll(int fd, char* out, qint64 n, qint64 at) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, out, size_t(n), at);
        check(r > 0, "pread");
        out += r;
        n -= r;
        at += r;
    }
}

// Takes the file out of the page cache, so the next read comes from the disk.
void dropFromCache(const QString& path) {
    const int fd = ::open(local(path).constData(), O_RDONLY);
    check(fd >= 0, "open");
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// What a safe save cannot do without: a fresh file beside the target, written in 1 MB writes, its
// data synced to the disk, then renamed onto the target.
void freshWriteSyncRename(const char* data, qint64 size, const QString& target) {
    QByteArray name = local(target) + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    check(fd >= 0, "mkstemp");
    for (qint64 at = 0; at < size; at += WriteSize) {
        writeAll(fd, data + at, std::min(WriteSize, size - at));
    }
    check(::fdatasync(fd) == 0, "fdatasync");
    ::close(fd);
    check(::rename(name.constData(), local(target).constData()) == 0, "rename");
}

using Buffers = std::vector<std::unique_ptr<char[]>>;

// One copy of each picture's pixels out of `from` into a fresh buffer of its own.
void copyPixels(const char* from, const std::vector<bench::PixelSpan>& spans, Buffers& out) {
    for (const bench::PixelSpan& s : spans) {
        out.emplace_back(new char[size_t(s.size)]);
        std::memcpy(out.back().get(), from + s.offset, size_t(s.size));
    }
}

struct Step {
    std::function<void()> run;
    std::function<void()> prepare = {}; // untimed, before each run
    std::function<void()> cleanup = {}; // untimed, after each run
};

double timeStep(const Step& s) {
    if (s.prepare) {
        s.prepare();
    }
    const double t = bench::seconds(s.run);
    if (s.cleanup) {
        s.cleanup();
    }
    return t;
}

// Runs the path and its bound once per round, alternating which goes first.
void sideBySide(benchmark::State& state, const char* title, const Step& path, const Step& bound) {
    std::vector<double> paths, bounds, ratios;
    for (auto _ : state) {
        const bool pathFirst = paths.size() % 2 == 0;
        const double first = timeStep(pathFirst ? path : bound);
        const double second = timeStep(pathFirst ? bound : path);
        const double p = pathFirst ? first : second;
        const double b = pathFirst ? second : first;
        paths.push_back(p);
        bounds.push_back(b);
        ratios.push_back(p / b);
        state.SetIterationTime(p);
    }
    const bench::Spread sp = bench::spread(paths), sb = bench::spread(bounds), sr = bench::spread(ratios);
    state.counters["bound_ms"] = sb.median * 1000;
    state.counters["ratio"] = sr.median;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%-24s path %7.1f / %7.1f / %7.1f ms   bound %7.1f / %7.1f / %7.1f ms   ratio "
                  "%.2f / %.2f / %.2f   (min / median / max of %zu rounds)",
                  title, sp.min * 1000, sp.median * 1000, sp.max * 1000, sb.min * 1000, sb.median * 1000,
                  sb.max * 1000, sr.min, sr.median, sr.max, paths.size());
    summary().push_back(line);
}

// Pictures as a load gives them (24-bit rows in the file's order) or, with range 1, in RGB order as
// other readers give them, whose red and blue the save swaps.
void BM_PlainSave(benchmark::State& state) {
    Fixture& f = fixture();
    pw::CoverDocument doc = f.doc;
    if (state.range(0) == 0) {
        for (pw::Side s : pw::AllSides) {
            doc.picture(s).image = doc.picture(s).image.convertToFormat(QImage::Format_BGR888);
        }
    }
    long before = 0, extraKb = 0;
    const Step path{[&] { pw::saveCoverFile(doc, f.path("plain.pwx")); },
                    [&] {
                        resetPeak();
                        before = statusKb("VmRSS:");
                    },
                    [&] { extraKb = std::max(extraKb, statusKb("VmHWM:") - before); }};
    const Step bound{[&] { freshWriteSyncRename(f.bytes.constData(), f.bytes.size(), f.path("bound.pwx")); }};
    sideBySide(state, state.range(0) ? "plain save, RGB pictures" : "plain save", path, bound);
    state.counters["peak_extra_MB"] = double(extraKb) / 1024;
}

// The floor of a load: the records read, and each picture's pixels read once from the file straight
// into a fresh buffer of its own.
void minimalRead(const QString& file, const std::vector<bench::PixelSpan>& spans, Buffers& out) {
    const int fd = ::open(local(file).constData(), O_RDONLY);
    check(fd >= 0, "open");
    char head[4096];
    preadAll(fd, head, sizeof head, 0);
    for (const bench::PixelSpan& s : spans) {
        out.emplace_back(new char[size_t(s.size)]);
        preadAll(fd, out.back().get(), s.size, s.offset);
    }
    ::close(fd);
}

void plainLoad(benchmark::State& state, bool cold) {
    Fixture& f = fixture();
    const QString file = f.path("load.pwx");
    pw::saveCoverFile(f.doc, file);
    std::optional<pw::CoverDocument> loaded;
    Buffers buffers;
    long before = 0, extraKb = 0;
    const Step path{[&] { pw::loadCoverFile(loaded.emplace(), file); },
                    [&] {
                        if (cold) {
                            dropFromCache(file);
                        }
                        resetPeak();
                        before = statusKb("VmRSS:");
                    },
                    [&] {
                        extraKb = std::max(extraKb, statusKb("VmHWM:") - before);
                        loaded.reset();
                    }};
    const Step bound{[&] { minimalRead(file, f.spans, buffers); },
                     [&] {
                         if (cold) {
                             dropFromCache(file);
                         }
                     },
                     [&] { buffers.clear(); }};
    sideBySide(state, cold ? "plain load, cold" : "plain load, warm", path, bound);
    state.counters["peak_extra_MB"] = double(extraKb) / 1024;
    state.counters["pictures_MB"] = double(3LL * Width * Height * 3) / (1 << 20);
}

void BM_PlainLoadWarm(benchmark::State& state) {
    plainLoad(state, false);
}

void BM_PlainLoadCold(benchmark::State& state) {
    plainLoad(state, true);
}

// MSZIP packs 32 KB blocks, each a deflate stream of its own at zlib's default level.
void deflateBlocks(const QByteArray& bytes, std::vector<char>& out, std::vector<qint64>* ends = nullptr) {
    out.clear();
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const uLong worst = deflateBound(&z, CabBlock);
    for (qsizetype at = 0; at < bytes.size(); at += CabBlock) {
        deflateReset(&z);
        const std::size_t used = out.size();
        out.resize(used + worst);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + at));
        z.avail_in = uInt(std::min<qsizetype>(CabBlock, bytes.size() - at));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = uInt(worst);
        deflate(&z, Z_FINISH);
        out.resize(used + (worst - z.avail_out));
        if (ends) {
            ends->push_back(qint64(out.size()));
        }
    }
    deflateEnd(&z);
}

// The same blocks deflated on every core: the blocks are dealt out in runs of 64 (2 MB), each thread
// collecting its runs in a buffer of its own, and the runs written out in order.
void deflateBlocksOnAllCores(const QByteArray& bytes, std::vector<std::vector<char>>& runs) {
    constexpr qsizetype Run = 64 * CabBlock;
    const qsizetype count = (bytes.size() + Run - 1) / Run;
    runs.resize(size_t(count));
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i; (i = next++) < count;) {
            const QByteArray run =
                QByteArray::fromRawData(bytes.constData() + i * Run, std::min(Run, bytes.size() - i * Run));
            deflateBlocks(run, runs[size_t(i)]);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
}

void writeRuns(const std::vector<std::vector<char>>& runs, const QString& path) {
    std::vector<char> all;
    size_t total = 0;
    for (const auto& r : runs) {
        total += r.size();
    }
    all.reserve(total);
    for (const auto& r : runs) {
        all.insert(all.end(), r.begin(), r.end());
    }
    freshWriteSyncRename(all.data(), qint64(all.size()), path);
}

void BM_CompressedSave(benchmark::State& state) {
    Fixture& f = fixture();
    pw::CoverDocument doc = f.doc;
    doc.saveType = pw::SaveType::Compressed;
    const QString target = f.path("packed.plw.comp");
    std::vector<char> packed;
    packed.reserve(size_t(f.bytes.size()));
    const Step path{[&] { pw::saveCoverFile(doc, target); }};
    std::vector<std::vector<char>> runs;
    const Step bound{[&] {
        deflateBlocksOnAllCores(f.bytes, runs);
        writeRuns(runs, f.path("packed-bound.bin"));
    }};
    sideBySide(state, "compressed save", path, bound);
    deflateBlocks(f.bytes, packed);
    state.counters["cabinet_MB"] = double(QFile(target).size()) / (1 << 20);
    state.counters["bound_MB"] = double(packed.size()) / (1 << 20);
}

// The floor of a compressed load: the cabinet read, its blocks inflated into one buffer in memory and
// each picture's pixels copied once out of it.
void inflateInMemory(const QString& cabinet, const std::vector<char>& packed, const std::vector<qint64>& ends,
                     const std::vector<bench::PixelSpan>& spans, std::vector<char>& cabBytes, Buffers& out) {
    const int cab = ::open(local(cabinet).constData(), O_RDONLY);
    check(cab >= 0, "open");
    cabBytes.resize(size_t(::lseek(cab, 0, SEEK_END)));
    for (qint64 at = 0; at < qint64(cabBytes.size()); at += WriteSize) {
        preadAll(cab, cabBytes.data() + at, std::min(WriteSize, qint64(cabBytes.size()) - at), at);
    }
    ::close(cab);

    std::vector<char> plain(ends.size() * size_t(CabBlock));
    z_stream z{};
    inflateInit2(&z, -15);
    qint64 start = 0, size = 0;
    for (qint64 end : ends) {
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + start));
        z.avail_in = uInt(end - start);
        z.next_out = reinterpret_cast<Bytef*>(plain.data() + size);
        z.avail_out = uInt(CabBlock);
        inflate(&z, Z_FINISH);
        size += CabBlock - z.avail_out;
        start = end;
    }
    inflateEnd(&z);
    copyPixels(plain.data(), spans, out);
}

void BM_CompressedLoad(benchmark::State& state) {
    Fixture& f = fixture();
    pw::CoverDocument doc = f.doc;
    doc.saveType = pw::SaveType::Compressed;
    const QString cabinet = f.path("load.plw.comp");
    pw::saveCoverFile(doc, cabinet);
    std::vector<char> packed, cabBytes;
    std::vector<qint64> ends;
    deflateBlocks(f.bytes, packed, &ends);
    std::optional<pw::CoverDocument> loaded;
    Buffers buffers;
    const Step path{[&] { pw::loadCoverFile(loaded.emplace(), cabinet); }, {}, [&] { loaded.reset(); }};
    const Step bound{[&] { inflateInMemory(cabinet, packed, ends, f.spans, cabBytes, buffers); },
                     {},
                     [&] { buffers.clear(); }};
    sideBySide(state, "compressed load", path, bound);
}

} // namespace

BENCHMARK(BM_PlainSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_PlainLoadWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_PlainLoadCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CompressedSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CompressedLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const std::string& line : summary()) {
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
