// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The floor of exporting three JPEG pictures to the covers' two-page PDF at 600 dpi: the least work for
// the same job, written directly against libjpeg and zlib, nothing else. One thread per picture; each
// picture is decoded at the least of libjpeg's DCT scales (n/8) that still covers its box at 600 dpi,
// into a buffer of its own size that is kept to the end, area-averaged to its box at 600 dpi in one streaming
// pass whose rows go straight into the JPEG encoder (quality 94, as the PDF engine encodes), and the three
// JPEG streams are written into a PDF of two A4 pages with deflated page contents.
//   bench_print_floor OUT.pdf FRONT.jpg BACK.jpg INLAY.jpg
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// The picture area of each box at 600 dpi on the sheet, as the layout places it.
struct Box {
    int x, y, w, h, page;
};
constexpr Box Boxes[3] = {{231, 356, 2831, 2831, 0}, {231, 3556, 3537, 2781, 0}, {706, 481, 2831, 5669, 1}};

struct Picture {
    const char* path = nullptr;
    Box box{};
    std::unique_ptr<unsigned char[]> pixels; // kept to the end, as a document keeps it
    int width = 0;
    int height = 0;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    bool ok = false;
};

// Output pixel k covers [k × from / to, (k + 1) × from / to) of the source, in 1/4096 of a pixel.
struct Span {
    int first, last;
    uint32_t firstWeight, lastWeight;
    double inverse;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    uint64_t b0 = 0;
    for (int k = 0; k < to; ++k) {
        const uint64_t b1 = (uint64_t(k + 1) * uint64_t(from) * 8192 + uint64_t(to)) / (2 * uint64_t(to));
        Span& s = out[static_cast<size_t>(k)];
        s.first = int(b0 >> 12);
        s.last = int((b1 - 1) >> 12);
        s.firstWeight = s.first == s.last ? uint32_t(b1 - b0) : uint32_t(((uint64_t(s.first) + 1) << 12) - b0);
        s.lastWeight = s.first == s.last ? 0 : uint32_t(b1 - (uint64_t(s.last) << 12));
        s.inverse = 1.0 / double(b1 - b0);
        b0 = b1;
    }
    return out;
}

bool decode(Picture& p) {
    const int fd = open(p.path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    fstat(fd, &st);
    void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        return false;
    }
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(map), static_cast<unsigned long>(st.st_size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    // The least DCT scale (n/8) whose picture still covers the box.
    for (unsigned n = 1; n <= 8; ++n) {
        info.scale_num = n;
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        if (int(info.output_width) >= p.box.w && int(info.output_height) >= p.box.h) {
            break;
        }
    }
    jpeg_start_decompress(&info);
    p.width = int(info.output_width);
    p.height = int(info.output_height);
    const size_t stride = size_t(p.width) * 3;
    p.pixels.reset(new unsigned char[stride * size_t(p.height)]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const int n = std::min(16, p.height - int(info.output_scanline));
        for (int i = 0; i < n; ++i) {
            rows[i] = p.pixels.get() + stride * (info.output_scanline + unsigned(i));
        }
        jpeg_read_scanlines(&info, rows, JDIMENSION(n));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    munmap(map, size_t(st.st_size));
    return true;
}

// One streaming pass: for each output row the covered source rows are summed down the columns with
// their weights, then across, and the row goes to the encoder at once.
void resampleAndEncode(Picture& p) {
    const int ow = p.box.w, oh = p.box.h;
    const std::vector<Span> xs = spans(p.width, ow), ys = spans(p.height, oh);
    const size_t n = size_t(p.width) * 3;
    std::vector<uint32_t> sums(n);
    std::vector<unsigned char> out(size_t(ow) * 3);

    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &p.jpeg, &p.jpegSize);
    info.image_width = JDIMENSION(ow);
    info.image_height = JDIMENSION(oh);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 94, TRUE);
    jpeg_start_compress(&info, TRUE);

    for (int y = 0; y < oh; ++y) {
        const Span& r = ys[size_t(y)];
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = r.first; j <= r.last; ++j) {
            const uint16_t w = uint16_t(j == r.first ? r.firstWeight : j == r.last ? r.lastWeight : 4096);
            const unsigned char* line = p.pixels.get() + n * size_t(j);
            uint32_t* s = sums.data();
            for (size_t i = 0; i < n; ++i) {
                s[i] += uint32_t(uint16_t(line[i])) * w;
            }
        }
        for (int x = 0; x < ow; ++x) {
            const Span& c = xs[size_t(x)];
            uint64_t acc[3] = {0, 0, 0};
            for (int i = c.first; i <= c.last; ++i) {
                const uint64_t w = i == c.first ? c.firstWeight : i == c.last ? c.lastWeight : 4096;
                const uint32_t* s = sums.data() + size_t(i) * 3;
                acc[0] += s[0] * w;
                acc[1] += s[1] * w;
                acc[2] += s[2] * w;
            }
            const double k = c.inverse * r.inverse;
            for (int ch = 0; ch < 3; ++ch) {
                out[size_t(x) * 3 + size_t(ch)] = static_cast<unsigned char>(std::min(255.0, double(acc[ch]) * k + 0.5));
            }
        }
        JSAMPROW row = out.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void work(Picture* p) {
    p->ok = decode(*p);
    if (p->ok) {
        resampleAndEncode(*p);
    }
}

struct PdfFile {
    FILE* f;
    std::vector<long> offsets;
    int begin() {
        offsets.push_back(std::ftell(f));
        std::fprintf(f, "%zu 0 obj\n", offsets.size());
        return int(offsets.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUT.pdf FRONT.jpg BACK.jpg INLAY.jpg\n", argv[0]);
        return 2;
    }
    Picture pictures[3];
    for (int i = 0; i < 3; ++i) {
        pictures[i].path = argv[2 + i];
        pictures[i].box = Boxes[i];
    }
    {
        std::vector<std::thread> threads;
        for (Picture& p : pictures) {
            threads.emplace_back(work, &p);
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    for (const Picture& p : pictures) {
        if (!p.ok) {
            std::fprintf(stderr, "cannot read %s\n", p.path);
            return 1;
        }
    }

    PdfFile pdf{std::fopen(argv[1], "wb"), {}};
    if (!pdf.f) {
        return 1;
    }
    std::fputs("%PDF-1.4\n", pdf.f);
    // 1 catalog, 2 page tree, 3-4 first page and its contents, 5-6 second page and its contents, 7-9 images.
    const double pageW = 595.2756, pageH = 841.8898, s = 72.0 / 600.0;
    pdf.begin();
    std::fputs("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n", pdf.f);
    pdf.begin();
    std::fputs("<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>\nendobj\n", pdf.f);
    for (int page = 0; page < 2; ++page) {
        std::string content;
        std::string resources;
        for (int i = 0; i < 3; ++i) {
            const Box& b = pictures[i].box;
            if (b.page != page) {
                continue;
            }
            char op[200];
            std::snprintf(op, sizeof op, "q %.4f 0 0 %.4f %.4f %.4f cm /Im%d Do Q\n", b.w * s, b.h * s, b.x * s,
                          pageH - (b.y + b.h) * s, i);
            content += op;
            resources += "/Im" + std::to_string(i) + " " + std::to_string(7 + i) + " 0 R ";
        }
        uLongf packedSize = compressBound(uLong(content.size()));
        std::vector<Bytef> packed(packedSize);
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(content.data()), uLong(content.size()),
                  Z_DEFAULT_COMPRESSION);
        const int pageObject = pdf.begin();
        std::fprintf(pdf.f,
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.4f %.4f] /Contents %d 0 R "
                     "/Resources << /XObject << %s>> >> >>\nendobj\n",
                     pageW, pageH, pageObject + 1, resources.c_str());
        pdf.begin();
        std::fprintf(pdf.f, "<< /Length %lu /Filter /FlateDecode >>\nstream\n", static_cast<unsigned long>(packedSize));
        std::fwrite(packed.data(), 1, packedSize, pdf.f);
        std::fputs("\nendstream\nendobj\n", pdf.f);
    }
    for (Picture& p : pictures) {
        pdf.begin();
        std::fprintf(pdf.f,
                     "<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8 /Filter /DCTDecode /Length %lu >>\nstream\n",
                     p.box.w, p.box.h, p.jpegSize);
        std::fwrite(p.jpeg, 1, p.jpegSize, pdf.f);
        std::fputs("\nendstream\nendobj\n", pdf.f);
        std::free(p.jpeg);
    }
    const long xref = std::ftell(pdf.f);
    std::fprintf(pdf.f, "xref\n0 %zu\n0000000000 65535 f \n", pdf.offsets.size() + 1);
    for (long o : pdf.offsets) {
        std::fprintf(pdf.f, "%010ld 00000 n \n", o);
    }
    std::fprintf(pdf.f, "trailer\n<< /Size %zu /Root 1 0 R >>\nstartxref\n%ld\n%%%%EOF\n", pdf.offsets.size() + 1,
                 xref);
    return std::fclose(pdf.f) == 0 ? 0 : 1;
}
