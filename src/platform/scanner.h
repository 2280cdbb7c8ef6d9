// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pw {

// A failed call into the scanner interface: "SANE: " and the interface's own text for the status.
class ScannerError : public Error {
public:
    explicit ScannerError(const QString& statusText)
        : Error(QStringLiteral("SANE: ") + statusText, "EScannerError") {}
};

// The scanner library is not installed (or is not one): nothing can be scanned.
class NoScannerSupport : public Error {
public:
    explicit NoScannerSupport(const QString& detail)
        : Error(QStringLiteral("No scanner support is installed: the scanner library (package libsane1) "
                               "could not be loaded."),
                "ENoScannerSupport"),
          m_detail(detail) {}
    // What the system said when loading failed.
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

// One scanner the system offers.
struct ScannerSource {
    QString name; // what open() takes
    QString vendor;
    QString model;
    QString type;
};

// One setting of an open scanner, as the scanner describes it.
struct ScannerOption {
    enum class Type { Bool, Int, Fixed, String, Button, Group };
    enum class Constraint { None, Range, List };

    int index = 0;
    QString name; // the short name ("resolution", "tl-x"); empty for groups
    QString title;
    QString description;
    Type type = Type::Int;
    QString unit;  // "mm", "dpi", "%", "px", "bit", "µs" or empty
    int count = 1; // values it holds: more than one for a table such as a gamma curve
    bool active = true;
    bool settable = true;
    bool advanced = false;
    bool canAuto = false;

    Constraint constraint = Constraint::None;
    double min = 0;
    double max = 0;
    double step = 0;      // 0: any value in the range
    QVariantList choices; // numbers or texts for a list
    QVariant value;       // bool, int, double or QString; a QVariantList for a table; null for
                          // buttons, groups and inactive settings
};

// What one frame of a scan will deliver.
struct ScanFrame {
    enum class Format { Gray, Rgb, Red, Green, Blue };
    Format format = Format::Gray;
    bool last = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1; // -1 when the scanner does not know in advance
    int depth = 8;
};

// The outcome of one read.
struct ScanRead {
    enum class Status { Data, EndOfFrame, Cancelled, Failed };
    Status status = Status::Data;
    qint64 bytes = 0;
    QString detail; // the interface's text for a failure
};

// One open scanner. Destroying it ends any scan and closes it.
class ScannerDevice {
public:
    virtual ~ScannerDevice() = default;

    virtual QList<ScannerOption> options() = 0;
    // Sets a value (a null QVariant presses a button); returns true when other settings may have
    // changed with it, so that they should be read again. Throws ScannerError.
    virtual bool setOption(int index, const QVariant& value) = 0;
    // Lets the scanner choose the value itself; same result as setOption.
    virtual bool setAutomatic(int index) = 0;

    // Starts the next frame. Throws ScannerError.
    virtual ScanFrame start() = 0;
    // Reads up to `max` bytes of the frame. May run on a worker thread.
    virtual ScanRead read(char* buffer, qint64 max) = 0;
    // Ends the scan; safe to call from another thread while read() waits, which then reports
    // Cancelled.
    virtual void cancel() = 0;
};

// The system's scanner interface. It is started when the first of these objects is made and shut down
// when the last one goes.
class ScannerSystem {
public:
    virtual ~ScannerSystem() = default;

    virtual QList<ScannerSource> sources() = 0;
    // Throws ScannerError.
    virtual std::unique_ptr<ScannerDevice> open(const QString& name) = 0;
};

// Starts the system's scanner interface (SANE), or what setScannerSystemFactory put in its place. The
// SANE library is loaded on the first call. Throws NoScannerSupport when it is not installed and
// ScannerError when it cannot start.
std::unique_ptr<ScannerSystem> openScannerSystem();

// The SANE library that the first scan loads.
inline constexpr char DefaultScannerLibrary[] = "libsane.so.1";
// Names another library to load instead, before the first scan (tests: a name that is not installed
// stands for a system without scanner support); an empty name restores the default.
void setScannerLibrary(const QByteArray& name);

// Replaces the scanner interface for tests; an empty factory restores SANE.
using ScannerSystemFactory = std::function<std::unique_ptr<ScannerSystem>()>;
void setScannerSystemFactory(ScannerSystemFactory factory);

// The number of live ScannerSystem objects on SANE (for tests of the start/shut-down count).
int saneUsers();

} // namespace pw
