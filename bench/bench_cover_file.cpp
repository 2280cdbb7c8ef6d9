// Cover file speed: a cover holding three 36 MB pictures, saved plain and compressed, and read back,
// each beside the plain I/O or zlib work that bounds it. Run from a folder on the disk to measure.
#include "document/cover_document.h"
#include "document/cover_file.h"
#include "document/cover_format.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000; // 36 MB at 24 bits per pixel

// Photo-like content: smooth gradients with a little noise, so deflate has realistic work.
QImage photo(int seed) {
    QImage img(Width, Height, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < Height; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x / 16 + seed * 40 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y / 12 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 24 + noise) & 0xFF);
        }
    }
    return img;
}

struct Fixture {
    pw::CoverDocument doc;
    QByteArray bytes; // the plain cover file
    QTemporaryDir dir{QStringLiteral("./bench-cover-XXXXXX")};

    Fixture() {
        for (pw::Side s : pw::AllSides) {
            doc.picture(s).image = photo(int(s));
            doc.picture(s).pictureSource = QStringLiteral("x");
        }
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        pw::writeCoverData(doc, buf);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string k;
    while (in >> k) {
        long v = 0;
        if (k == key && in >> v) {
            return v;
        }
    }
    return 0;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PlainSave(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.path("plain.pwx");
    long extraKb = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS:");
        pw::saveCoverFile(f.doc, path);
        extraKb = std::max(extraKb, statusKb("VmHWM:") - before);
    }
    state.counters["peak_extra_MB"] = double(extraKb) / 1024;
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// The bound for a plain save: the same bytes through stdio, flushed and synced.
void BM_BufferedWriteFsync(benchmark::State& state) {
    Fixture& f = fixture();
    const QByteArray name = QFile::encodeName(f.path("stdio.bin"));
    for (auto _ : state) {
        std::FILE* out = std::fopen(name.constData(), "wb");
        for (qsizetype at = 0; at < f.bytes.size(); at += 1 << 16) {
            std::fwrite(f.bytes.constData() + at, 1,
                        size_t(std::min<qsizetype>(1 << 16, f.bytes.size() - at)), out);
        }
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_PlainLoad(benchmark::State& state) {
    Fixture& f = fixture();
    const QString path = f.path("load.pwx");
    pw::saveCoverFile(f.doc, path);
    for (auto _ : state) {
        pw::CoverDocument doc;
        pw::loadCoverFile(doc, path);
        benchmark::DoNotOptimize(doc.picture(pw::Side::Inlay).image.constBits());
    }
}

void BM_CompressedSave(benchmark::State& state) {
    Fixture& f = fixture();
    pw::CoverDocument doc = f.doc;
    doc.saveType = pw::SaveType::Compressed;
    const QString path = f.path("packed.plw.comp");
    for (auto _ : state) {
        pw::saveCoverFile(doc, path);
    }
    state.counters["cabinet_MB"] = double(QFile(path).size()) / (1 << 20);
}

// MSZIP packs 32 KB blocks, each a deflate stream of its own.
std::vector<QByteArray> deflateBlocks(const QByteArray& bytes) {
    std::vector<QByteArray> blocks;
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(40000, '\0');
    for (qsizetype at = 0; at < bytes.size(); at += 32768) {
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + at));
        z.avail_in = uInt(std::min<qsizetype>(32768, bytes.size() - at));
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        blocks.push_back(out.left(out.size() - qsizetype(z.avail_out)));
    }
    deflateEnd(&z);
    return blocks;
}

void BM_ZlibDeflate32K(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(deflateBlocks(f.bytes).size());
    }
}

void BM_CompressedLoad(benchmark::State& state) {
    Fixture& f = fixture();
    pw::CoverDocument doc = f.doc;
    doc.saveType = pw::SaveType::Compressed;
    const QString path = f.path("load.plw.comp");
    pw::saveCoverFile(doc, path);
    for (auto _ : state) {
        pw::CoverDocument back;
        pw::loadCoverFile(back, path);
        benchmark::DoNotOptimize(back.picture(pw::Side::Inlay).image.constBits());
    }
}

void BM_ZlibInflate32K(benchmark::State& state) {
    Fixture& f = fixture();
    const std::vector<QByteArray> blocks = deflateBlocks(f.bytes);
    QByteArray out(32768, '\0');
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -15);
        for (const QByteArray& b : blocks) {
            inflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.constData()));
            z.avail_in = uInt(b.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            inflate(&z, Z_FINISH);
        }
        inflateEnd(&z);
    }
}

} // namespace

BENCHMARK(BM_PlainSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BufferedWriteFsync)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompressedSave)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibDeflate32K)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CompressedLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibInflate32K)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
