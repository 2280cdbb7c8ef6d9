// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"
#include "document/cover_format.h"
#include "pictures/picture_fit.h"
#include "pictures/picture_reader.h"
#include "pictures/picture_slots.h"
#include "pictures/scan_acquisition.h"
#include "pictures/scan_image.h"
#include "sane_fixture.h"
#include "tests/platform/jpeg_fixture.h"

#include <chrono>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>
#include <unistd.h>

using namespace pw;

namespace {

// Messages longer than 30 characters are compared whole by failedReadsSayWhy; shorter ones only
// need to be contained.
const QString NoMemoryText = QStringLiteral(
    "Nedostatek paměti pro JPG soubor.\n\rZkuste obrázek zmenšit ve vašem grafickém software.");
const QString NoImageText = QStringLiteral("Nepřítomnost kvantizační matice v JPG soubor.");

using Settings = QList<QPair<QString, QVariant>>;

std::uint32_t pngCrc(const QByteArray& bytes) {
    // This is the CRC-32 that PNG chunks carry, computed bit by bit over the chunk type and data.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(std::uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// A small PNG whose header declares w × h pixels (its checksum put right).
QByteArray pngDeclaring(int w, int h) {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buf, "PNG");
    // In a PNG, the IHDR type sits at byte 12, width and height at 16 and 20, and five format
    // bytes at 24 to 28. These bytes are copied from the real header.
    const QByteArray ihdr = "IHDR" + bigEndian(std::uint32_t(w)) + bigEndian(std::uint32_t(h)) + png.mid(24, 5);
    // This replaces type plus 13 data bytes, then the CRC at 29, so the file passes its checksum
    // and only the declared size is false.
    png.replace(12, 17, ihdr);
    png.replace(29, 4, bigEndian(pngCrc(ihdr)));
    return png;
}

void setByName(ScannerDevice& device, const QString& name, const QVariant& value) {
    for (const ScannerOption& o : device.options()) {
        if (o.name == name) {
            device.setOption(o.index, value);
            return;
        }
    }
    // This throws so that a setting the scanner lacks stops the test instead of being skipped
    // silently.
    throw std::runtime_error("the scanner has no setting " + name.toStdString());
}

// 20 × 10 mm at 254 dpi (10 pixels a millimetre): 200 × 100 pixels.
Settings area(Settings more = {}) {
    // tl and br are the corners of the area in millimetres. 254 dpi is 10 pixels a millimetre, so
    // 20 × 10 mm gives 200 × 100.
    Settings s{{QStringLiteral("resolution"), 254},
               {QStringLiteral("tl-x"), 10.0},
               {QStringLiteral("tl-y"), 5.0},
               {QStringLiteral("br-x"), 30.0},
               {QStringLiteral("br-y"), 15.0}};
    return s + more;
}

std::optional<QString> firstSource(const QList<ScannerSource>& sources) {
    // nullopt is the answer a chooser gives when cancelled.
    return sources.isEmpty() ? std::nullopt : std::optional<QString>(sources.front().name);
}

ScanAcquisition::SourceSettings apply(const Settings& settings) {
    // The settings are captured by value, so the callback does not depend on the data row's
    // lifetime. Returning true lets the scan go ahead.
    return [settings](ScannerDevice& device) {
        for (const auto& [name, value] : settings) {
            setByName(device, name, value);
        }
        return true;
    };
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves every test and is removed with the test object.
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        if (!jpeg_fixture::writeFile(path, bytes)) {
            // Every caller needs the file on disk, so a write failure stops the whole run.
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private Q_SLOTS:
    // This runs before any ScanAcquisition exists, so the backend is held loaded from the first
    // scan on.
    void initTestCase() { sane_fixture::keepTestBackendLoaded(); }

    // ---- picture files ----

    void readsJpegByEitherNameAndOtherKinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QImage q = jpeg_fixture::quarters(40, 30);
        const QByteArray jpeg = jpeg_fixture::encode(q);
        QTest::newRow(".jpg") << "a.jpg" << jpeg;
        QTest::newRow(".jpeg") << "a.jpeg" << jpeg;
        QTest::newRow(".JPG") << "b.JPG" << jpeg;
        QByteArray png;
        {
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            q.save(&buf, "PNG");
        }
        QTest::newRow(".png") << "a.png" << png;
        QByteArray bmp;
        {
            QBuffer buf(&bmp);
            buf.open(QIODevice::WriteOnly);
            q.save(&buf, "BMP");
        }
        QTest::newRow(".bmp") << "a.bmp" << bmp;
        QTest::newRow("a JPEG without a JPEG name") << "photo" << jpeg;
        QTest::newRow("a bitmap named .dib") << "a.dib" << bmp;
        // The first bytes choose the reader, never the name.
        QTest::newRow("a PNG named .jpg") << "png.jpg" << png;
        QTest::newRow("a bitmap named .jpeg") << "bmp.jpeg" << bmp;
        QTest::newRow("a JPEG named .bmp") << "jpeg.bmp" << jpeg;
        QTest::newRow("a JPEG named .png") << "jpeg.png" << jpeg;
    }
    void readsJpegByEitherNameAndOtherKinds() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QImage img = readPictureFile(write(name, bytes));
        QCOMPARE(img.size(), QSize(40, 30));
        // The tolerance of 4 allows for JPEG's lossy rounding of the colours.
        QVERIFY(qAbs(img.pixelColor(5, 5).red() - 255) <= 4 && img.pixelColor(5, 5).blue() <= 4);
        QVERIFY(qAbs(img.pixelColor(35, 25).blue() - 255) <= 4 && img.pixelColor(35, 25).red() >= 251);
    }

    void failedReadsSayWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("not a JPEG") << "x.jpg" << QByteArray("BM\0\0", 4) << NoMemoryText;
        QTest::newRow("empty JPEG") << "e.jpeg" << QByteArray() << NoMemoryText;
        QTest::newRow("JPEG without image") << "n.jpg" << QByteArray("\xFF\xD8\xFF\xD9", 4) << NoImageText;
        QTest::newRow("bad bitmap") << "x.bmp" << QByteArray("BM\0\0\0\0", 6)
                                    << QStringLiteral("Bitmap image is not valid");
        QTest::newRow("a broken PNG named .bmp")
            << "p.bmp" << QByteArray("\x89PNG\r\n\x1a\n", 8) << QStringLiteral("is not a picture");
        // An empty name means no file is written, so the path below does not exist.
        QTest::newRow("missing file") << "" << QByteArray() << QStringLiteral("Cannot open file");
        QTest::newRow("unknown kind") << "x.xyz" << QByteArray("hello") << QStringLiteral("is not a picture");
        QTest::newRow("text named .png") << "t.png" << QByteArray("hello") << QStringLiteral("is not a picture");
        const QByteArray jpeg = jpeg_fixture::encode(jpeg_fixture::quarters(64, 64));
        // The file is cut 40 bytes past the start-of-scan marker, so the header is whole but the
        // pixel data is not.
        QTest::newRow("a JPEG cut in its pixels")
            << "cut.jpg" << jpeg.left(jpeg.indexOf(QByteArray("\xFF\xDA", 2)) + 40)
            << QStringLiteral("its data ends before");
        // A few hundred bytes declaring 16384 × 16384 pixels, whole or cut short.
        const QByteArray huge = jpeg_fixture::withDeclaredSize(jpeg, 16384, 16384);
        QTest::newRow("a JPEG declaring 16384²") << "huge.jpg" << huge << QStringLiteral("16384 × 16384 pixels");
        QTest::newRow("a cut JPEG declaring 16384²")
            << "hugecut.jpg" << huge.left(huge.size() - 100) << QStringLiteral("16384 × 16384 pixels");
        QTest::newRow("a PNG declaring 20000²")
            << "huge.png" << pngDeclaring(20000, 20000) << QStringLiteral("20000 × 20000 pixels");
    }
    void failedReadsSayWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The same path is tried on every side in the loop below.
        const QString path =
            name.isEmpty() ? m_dir.filePath(QStringLiteral("missing.jpg")) : write(name, bytes);

        CoverDocument doc;
        const QImage before = jpeg_fixture::quarters(8, 8);
        doc.picture(Side::Front).image = before;
        doc.picture(Side::Front).pictureSource = QStringLiteral("/earlier.jpg");
        const CoverDocument original = doc;
        for (Side side : AllSides) {
            try {
                loadPictureFile(doc, side, path);
                QFAIL("no error");
            } catch (const std::exception& e) {
                const QString shown = pictureErrorText(e);
                // Long texts must match exactly; short ones need only appear in the shown message.
                QVERIFY2(text.size() > 30 ? shown == text : shown.contains(text), qPrintable(shown));
            }
            // The side is exactly as it was: a failed read never empties or renames it.
            for (Side s : AllSides) {
                QCOMPARE(doc.picture(s).pictureSource, original.picture(s).pictureSource);
                QCOMPARE(doc.picture(s).image.cacheKey(), original.picture(s).image.cacheKey());
            }
        }
    }

    // Qt's reader keeps a default allocation limit of 128 MB; a 6000 × 6000 PNG is well within the
    // picture limit the other readers use and loads like the same picture as a bitmap or a JPEG.
    void largePngLoads() {
        // 6000 × 6000 × 4 bytes is 144,000,000, more than Qt's default limit of 128 MB
        // (134,217,728 bytes).
        QImage big(6000, 6000, QImage::Format_RGB32);
        big.fill(qRgb(10, 200, 30));
        const QString path = m_dir.filePath(QStringLiteral("big.png"));
        QVERIFY(big.save(path, "PNG"));
        // This frees the source picture before the read, so only one copy is in memory.
        big = QImage();
        const QImage img = readPictureFile(path);
        QCOMPARE(img.size(), QSize(6000, 6000));
        QCOMPARE(img.pixel(5999, 5999), qRgb(10, 200, 30));
    }

    // A bitmap that another program shortens while it is read: the read fails as a changed file, with
    // no SIGBUS, and a later read of the whole file works. The cut comes a third into a full read.
    void pictureShortenedDuringTheRead() {
        const QString path = m_dir.filePath(QStringLiteral("shortened.bmp"));
        // 6000 × 4000 × 3 bytes make a bitmap of about 72 MB, long enough to read that a cut can
        // land inside it.
        QImage picture(6000, 4000, QImage::Format_RGB888);
        picture.fill(qRgb(1, 2, 3));
        QByteArray bmp;
        {
            QBuffer buf(&bmp);
            buf.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buf, "BMP"));
        }
        picture = QImage();
        bool changedSeen = false;
        for (int attempt = 0; attempt < 20 && !changedSeen; ++attempt) {
            QVERIFY(jpeg_fixture::writeFile(path, bmp));
            QElapsedTimer clock;
            clock.start();
            // This timed full read sets how long the cutter waits.
            QCOMPARE(readPictureFile(path).size(), QSize(6000, 4000));
            const qint64 whole = clock.nsecsElapsed();
            std::thread cutter([&] {
                // The wait starts at a third of a full read and grows by a twentieth each attempt.
                // A cut that came too early or too late is then retried at a later point.
                std::this_thread::sleep_for(std::chrono::nanoseconds(whole / 3 + attempt * whole / 20));
                // Shortening to 4096 bytes leaves the header but takes away almost all pixel data.
                if (::truncate(QFile::encodeName(path).constData(), 4096) != 0) {
                    qWarning("truncate failed");
                }
            });
            try {
                readPictureFile(path); // read whole before the cut: try again
            } catch (const ReadError& e) {
                changedSeen = e.message().contains(QStringLiteral("changed by another program"));
            } catch (const Error&) { // cut before the read began
            }
            // Joining here means the cut never lands on the next attempt's rewrite of the file.
            cutter.join();
        }
        QVERIFY(changedSeen);
    }

    void loadFillsOneSideOnly() {
        CoverDocument doc;
        const QString path =
            write(QStringLiteral("inlay.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(30, 50)));
        // This changes the process's working directory for the rest of the run, so the relative
        // name resolves in the temporary directory.
        QDir::setCurrent(m_dir.path());
        loadPictureFile(doc, Side::Inlay, QStringLiteral("inlay.jpg")); // a relative name is kept in full
        QCOMPARE(doc.picture(Side::Inlay).pictureSource, QFileInfo(path).absoluteFilePath());
        QCOMPARE(doc.picture(Side::Inlay).image.size(), QSize(30, 50));
        QVERIFY(!doc.picture(Side::Front).present() && doc.picture(Side::Front).image.isNull());
        QVERIFY(!doc.picture(Side::Back).present() && doc.picture(Side::Back).image.isNull());
        clearPicture(doc, Side::Inlay);
        QVERIFY(!doc.picture(Side::Inlay).present() && doc.picture(Side::Inlay).image.isNull());
    }

    // A JPEG's bytes stay with its slot: a file changed or removed after it was chosen is never read
    // again, and a picture held as its JPEG saves exactly as the one decoded at once.
    void jpegBytesStayWithTheSlot_data() {
        QTest::addColumn<bool>("deferred");
        QTest::newRow("decoded at once") << false;
        QTest::newRow("held as its JPEG") << true;
    }
    void jpegBytesStayWithTheSlot() {
        QFETCH(bool, deferred);
        const QByteArray first = jpeg_fixture::encode(jpeg_fixture::quarters(64, 48));
        const QString path = write(QStringLiteral("chosen.jpg"), first);
        CoverDocument reference;
        // The reference is decoded at once, and its saved bytes are what the slot's saved bytes
        // must equal.
        loadPictureFile(reference, Side::Front, path);
        CoverDocument doc;
        loadPictureFile(doc, Side::Front, path, deferred ? JpegDecoding::Deferred : JpegDecoding::Full);
        const PictureSlot& slot = doc.picture(Side::Front);
        QCOMPARE(slot.deferred(), deferred);
        QCOMPARE(slot.pictureSize(), QSize(64, 48));
        // The slot holds the file's exact bytes in both modes.
        QVERIFY(slot.encoded && slot.encoded->bytes == first);

        // Another picture under the same name, then none at all.
        write(QStringLiteral("chosen.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(20, 20)));
        QVERIFY(QFile::remove(path));
        QBuffer saved, expected;
        saved.open(QIODevice::WriteOnly);
        expected.open(QIODevice::WriteOnly);
        writeCoverData(doc, saved);
        writeCoverData(reference, expected);
        // coverDataSize must predict exactly what writeCoverData writes.
        QCOMPARE(saved.data().size(), coverDataSize(doc));
        QCOMPARE(saved.data(), expected.data());
        QCOMPARE(doc.picture(Side::Front).deferred(), deferred); // the save decoded a copy

        // A fit needs the whole picture: it is decoded then.
        QVERIFY(setPictureFit(doc, Side::Front, PictureFit::Fill));
        QVERIFY(!doc.picture(Side::Front).deferred());
        QVERIFY(!doc.picture(Side::Front).image.isNull());
    }

    void sideLettersAndNames() {
        QCOMPARE(sideFromLetter(QLatin1Char('F')), std::optional<Side>(Side::Front));
        QCOMPARE(sideFromLetter(QLatin1Char('B')), std::optional<Side>(Side::Back));
        QCOMPARE(sideFromLetter(QLatin1Char('I')), std::optional<Side>(Side::Inlay));
        QCOMPARE(sideFromLetter(QLatin1Char('X')), std::nullopt);
        QCOMPARE(sideFromName(QStringLiteral("inlay")), std::optional<Side>(Side::Inlay));
        QCOMPARE(sideFromName(QStringLiteral("Front")), std::nullopt);
    }

    // ---- scanning through SANE's test scanner ----

    void scansAtTheChosenResolutionAndArea_data() {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRgb>("pixel");
        const QString mode = QStringLiteral("mode"), picture = QStringLiteral("test-picture");
        const QString white = QStringLiteral("Solid white"), black = QStringLiteral("Solid black");
        QTest::newRow("colour, white") << area({{mode, QStringLiteral("Color")}, {picture, white}})
                                       << int(QImage::Format_RGB888) << qRgb(255, 255, 255);
        QTest::newRow("colour 16-bit, white")
            << area({{mode, QStringLiteral("Color")}, {QStringLiteral("depth"), 16}, {picture, white}})
            << int(QImage::Format_RGB888) << qRgb(255, 255, 255);
        QTest::newRow("colour in three passes, white")
            << area({{mode, QStringLiteral("Color")}, {QStringLiteral("three-pass"), true}, {picture, white}})
            << int(QImage::Format_RGB888) << qRgb(255, 255, 255);
        QTest::newRow("grey, black") << area({{mode, QStringLiteral("Gray")}, {picture, black}})
                                     << int(QImage::Format_Grayscale8) << qRgb(0, 0, 0);
        QTest::newRow("grey 1-bit, white")
            << area({{mode, QStringLiteral("Gray")}, {QStringLiteral("depth"), 1}, {picture, white}})
            << int(QImage::Format_Grayscale8) << qRgb(255, 255, 255);
        QTest::newRow("grey 1-bit, black")
            << area({{mode, QStringLiteral("Gray")}, {QStringLiteral("depth"), 1}, {picture, black}})
            << int(QImage::Format_Grayscale8) << qRgb(0, 0, 0);
    }
    void scansAtTheChosenResolutionAndArea() {
        QFETCH(Settings, settings);
        ScanAcquisition acq;
        // With the test backend, the first source is "test:0".
        QVERIFY(acq.selectSource(firstSource));
        QCOMPARE(acq.selectedSource(), QStringLiteral("test:0"));
        QImage target;
        QSignalSpy started(&acq, &ScanAcquisition::scanStarted);
        QSignalSpy finished(&acq, &ScanAcquisition::scanFinished);
        QVERIFY(acq.acquire(target, true, apply(settings)));
        QCOMPARE(target.size(), QSize(200, 100));
        // 16-bit colour arrives as RGB888, and 1-bit grey as Grayscale8.
        QTEST(int(target.format()), "format");
        QFETCH(QRgb, pixel);
        QCOMPARE(target.pixel(0, 0), pixel);
        QCOMPARE(target.pixel(199, 99), pixel);
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);

        CoverDocument doc;
        setScannedPicture(doc, Side::Inlay, target);
        // A scanned picture is named "//scan" rather than a file path.
        QCOMPARE(doc.picture(Side::Inlay).pictureSource, QStringLiteral("//scan"));
        QCOMPARE(doc.picture(Side::Inlay).image.size(), QSize(200, 100));
        QVERIFY(!doc.picture(Side::Front).present() && !doc.picture(Side::Back).present());
    }

    // A hand scanner does not say how many lines will come.
    void scansWithoutKnownHeight() {
        ScanAcquisition acq;
        QVERIFY(acq.selectSource(firstSource));
        QImage target;
        QVERIFY(
            acq.acquire(target, true,
                        apply({{QStringLiteral("resolution"), 50}, {QStringLiteral("hand-scanner"), true}})));
        QVERIFY(target.width() > 0 && target.height() > 0);
    }

    void settingsClosedMeansNoScan() {
        ScanAcquisition acq;
        QVERIFY(acq.selectSource(firstSource));
        QImage target = jpeg_fixture::quarters(4, 4);
        const qint64 key = target.cacheKey();
        // The settings callback returning false stands for a closed settings dialog. No scan
        // happens and the target keeps its image.
        QVERIFY(!acq.acquire(target, true, [](ScannerDevice&) { return false; }));
        QCOMPARE(target.cacheKey(), key);
    }

    void failedTransfersAndCalls_data() {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("text");
        const QString rv = QStringLiteral("read-return-value");
        // read-return-value makes the test backend's read return the given status.
        QTest::newRow("I/O error") << area({{rv, QStringLiteral("SANE_STATUS_IO_ERROR")}})
                                   << QStringLiteral("転送中にエラー発生");
        QTest::newRow("jammed") << area({{rv, QStringLiteral("SANE_STATUS_JAMMED")}})
                                << QStringLiteral("転送中にエラー発生");
        QTest::newRow("cancelled by the scanner") << area({{rv, QStringLiteral("SANE_STATUS_CANCELLED")}})
                                                  << QStringLiteral("キャンセルされました");
        // No area is set here, since the refused mode fails before any transfer.
        QTest::newRow("refused setting") << Settings{{QStringLiteral("mode"), QStringLiteral("Sepia")}}
                                         << QStringLiteral("SANE: Invalid argument");
    }
    void failedTransfersAndCalls() {
        QFETCH(Settings, settings);
        ScanAcquisition acq;
        QVERIFY(acq.selectSource(firstSource));
        QImage target = jpeg_fixture::quarters(4, 4);
        const qint64 key = target.cacheKey();
        try {
            acq.acquire(target, true, apply(settings));
            QFAIL("no error");
        } catch (const Error& e) {
            // QTEST compares against the row's text exactly.
            QTEST(e.message(), "text");
        }
        QCOMPARE(target.cacheKey(), key);
        // After a failure, the acquisition must no longer count as scanning.
        QVERIFY(!acq.scanning());
    }

    // A slow scan: progress is reported, the event loop runs, and cancel ends it at once.
    void cancelEndsAScanAndKeepsTheTarget() {
        ScanAcquisition acq;
        QVERIFY(acq.selectSource(firstSource));
        QImage target = jpeg_fixture::quarters(4, 4);
        const qint64 key = target.cacheKey();
        QSignalSpy progress(&acq, &ScanAcquisition::progress);
        // The cancel can only fire if acquire runs the event loop while it waits for data.
        QTimer::singleShot(600, &acq, &ScanAcquisition::cancel);
        QElapsedTimer clock;
        clock.start();
        // 100 × 100 mm at 254 dpi, handed over 2000 bytes at a time with a pause after each.
        const Settings slow = area({{QStringLiteral("br-x"), 110.0},
                                    {QStringLiteral("br-y"), 105.0},
                                    {QStringLiteral("read-limit"), true},
                                    {QStringLiteral("read-limit-size"), 2000},
                                    {QStringLiteral("read-delay"), true},
                                    {QStringLiteral("read-delay-duration"), 100000}});
        QVERIFY(!acq.acquire(target, true, apply(slow)));
        QVERIFY2(clock.elapsed() < 5000, "the scan was not cut short");
        QCOMPARE(target.cacheKey(), key);
        QVERIFY(!progress.isEmpty());
        for (const QList<QVariant>& p : progress) {
            // Progress is a percentage from 0 to 100.
            QVERIFY(p.front().toInt() >= 0 && p.front().toInt() <= 100);
        }
        // The scanner is ready for the next scan.
        QVERIFY(acq.acquire(target, true, apply(area())));
        QCOMPARE(target.size(), QSize(200, 100));
    }

    void saneRunsWhileAnAcquisitionLives() {
        // This expects every acquisition made by earlier tests to be destroyed already.
        QCOMPARE(saneUsers(), 0);
        {
            ScanAcquisition a;
            auto b = std::make_unique<ScanAcquisition>();
            // Each live ScanAcquisition counts as one user, and destroying one gives its count
            // back.
            QCOMPARE(saneUsers(), 2);
            b.reset();
            QCOMPARE(saneUsers(), 1);
        }
        QCOMPARE(saneUsers(), 0);
    }

    void chooserCancelledMeansNoSource() {
        ScanAcquisition acq;
        QVERIFY(!acq.selectSource([](const QList<ScannerSource>&) { return std::nullopt; }));
    }
};

// The tests need an event loop but no GUI.
QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
