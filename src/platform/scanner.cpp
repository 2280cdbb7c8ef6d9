// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The scanner interface on SANE. SANE's handles and types stay in this file. The library is loaded
// when the first scan is asked for, not when the program starts: a system without it runs the program
// all the same, and only scanning says that it is missing.
#include "platform/scanner.h"

#include <dlfcn.h>
#include <mutex>
#include <sane/sane.h>
#include <vector>

namespace pw {

namespace {

// Guards the library's loading, the user count and the library name.
std::mutex g_mutex;
// The number of living SaneSystem objects: sane_init runs when it rises from 0, and sane_exit when
// it falls back to 0.
int g_users = 0;
// When set, openScannerSystem returns what it makes instead of a SaneSystem.
ScannerSystemFactory g_factory;
// Read by loadSane only, so a name set after the first successful load has no effect for the rest
// of the run.
QByteArray g_libraryName = DefaultScannerLibrary;

// The entry points of the loaded library.
struct SaneApi {
    // Each pointer has the type of the sane.h declaration, so every call is checked against the
    // header.
    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) get_devices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) get_option_descriptor = nullptr;
    decltype(&::sane_control_option) control_option = nullptr;
    decltype(&::sane_get_parameters) get_parameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;
    decltype(&::sane_strstatus) strstatus = nullptr;
};

// Filled only after every entry has resolved; g_library is set in the same step.
SaneApi g_api;
void* g_library = nullptr;

// False when the symbol is missing; the && chain in loadSane stops at the first such one, so
// dlerror then tells about that symbol.
template <typename F> bool resolve(void* library, F& entry, const char* name) {
    entry = reinterpret_cast<F>(::dlsym(library, name));
    return entry != nullptr;
}

// Loads the library once; it stays loaded for the rest of the run (backends keep threads and handlers
// of their own). Throws NoScannerSupport when it is missing or lacks an entry point. Called with
// g_mutex held.
void loadSane() {
    if (g_library) {
        return;
    }
    // RTLD_NOW makes a library with unresolved symbols fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols out of the program's global lookup.
    void* library = ::dlopen(g_libraryName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        throw NoScannerSupport(QString::fromLocal8Bit(::dlerror()));
    }
    SaneApi api;
    const bool complete =
        resolve(library, api.init, "sane_init") && resolve(library, api.exit, "sane_exit") &&
        resolve(library, api.get_devices, "sane_get_devices") && resolve(library, api.open, "sane_open") &&
        resolve(library, api.close, "sane_close") &&
        resolve(library, api.get_option_descriptor, "sane_get_option_descriptor") &&
        resolve(library, api.control_option, "sane_control_option") &&
        resolve(library, api.get_parameters, "sane_get_parameters") &&
        resolve(library, api.start, "sane_start") && resolve(library, api.read, "sane_read") &&
        resolve(library, api.cancel, "sane_cancel") && resolve(library, api.strstatus, "sane_strstatus");
    if (!complete) {
        // The message is taken before dlclose, which may replace it.
        const QString detail = QString::fromLocal8Bit(::dlerror());
        ::dlclose(library);
        throw NoScannerSupport(detail);
    }
    g_api = api;
    g_library = library;
}

// Only reached through a SaneSystem, which loaded the library first.
const SaneApi& sane() {
    // No check here: g_api is only complete after loadSane has succeeded.
    return g_api;
}

QString statusText(SANE_Status status) {
    return QString::fromLocal8Bit(sane().strstatus(status));
}

// Any status other than SANE_STATUS_GOOD becomes a ScannerError carrying the library's own text
// for it.
void check(SANE_Status status) {
    if (status != SANE_STATUS_GOOD) {
        throw ScannerError(statusText(status));
    }
}

// A null string from the library becomes a null QString instead of being read.
QString text(SANE_String_Const s) {
    return s ? QString::fromUtf8(s) : QString();
}

// Units without a symbol, such as SANE_UNIT_NONE, give an empty string.
QString unitText(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return QStringLiteral("px");
    case SANE_UNIT_BIT:
        return QStringLiteral("bit");
    case SANE_UNIT_MM:
        return QStringLiteral("mm");
    case SANE_UNIT_DPI:
        return QStringLiteral("dpi");
    case SANE_UNIT_PERCENT:
        return QStringLiteral("%");
    case SANE_UNIT_MICROSECOND:
        return QStringLiteral("µs");
    default:
        return {};
    }
}

// SANE_TYPE_FIXED words are fixed-point numbers with 16 fraction bits: 65536 becomes 1.0, and
// 98304 becomes 1.5.
double fromWord(SANE_Word w, SANE_Value_Type type) {
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

// Integers are rounded, not cut off: 299.6 becomes 300. Fixed values are scaled back with
// SANE_FIX.
SANE_Word toWord(const QVariant& v, SANE_Value_Type type) {
    if (type == SANE_TYPE_FIXED) {
        return SANE_FIX(v.toDouble());
    }
    if (type == SANE_TYPE_BOOL) {
        return v.toBool() ? SANE_TRUE : SANE_FALSE;
    }
    return SANE_Word(qRound(v.toDouble()));
}

void describeConstraint(const SANE_Option_Descriptor& d, ScannerOption& o) {
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        o.constraint = ScannerOption::Constraint::Range;
        o.min = fromWord(d.constraint.range->min, d.type);
        o.max = fromWord(d.constraint.range->max, d.type);
        o.step = fromWord(d.constraint.range->quant, d.type);
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        o.constraint = ScannerOption::Constraint::List;
        // The first word holds the number of values, and the values follow it: {3, 100, 200, 300}
        // gives three choices.
        for (int i = 1; i <= d.constraint.word_list[0]; ++i) {
            o.choices << fromWord(d.constraint.word_list[i], d.type);
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        o.constraint = ScannerOption::Constraint::List;
        // The string list ends at a null pointer.
        for (const SANE_String_Const* s = d.constraint.string_list; *s; ++s) {
            o.choices << text(*s);
        }
        break;
    default:
        break;
    }
}

class SaneDevice : public ScannerDevice {
public:
    explicit SaneDevice(SANE_Handle h) : m_handle(h) {}
    // Cancelling first ends a scan still under way before the handle is closed.
    ~SaneDevice() override {
        sane().cancel(m_handle);
        sane().close(m_handle);
    }

    QList<ScannerOption> options() override {
        QList<ScannerOption> list;
        SANE_Int count = 0;
        // Option 0 holds the number of options, itself included, so the real options run from 1 to
        // count − 1.
        check(sane().control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr));
        for (int i = 1; i < count; ++i) {
            // An index without a descriptor is left out of the list.
            if (const SANE_Option_Descriptor* d = sane().get_option_descriptor(m_handle, i)) {
                list << describe(i, *d);
            }
        }
        return list;
    }

    bool setOption(int index, const QVariant& value) override {
        const SANE_Option_Descriptor* d = descriptor(index);
        // Zeroed, and at least one word long, so that an option of size 0 still has room and a
        // string stays terminated.
        std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))), '\0');
        if (d->type == SANE_TYPE_STRING) {
            // One byte is kept for the terminating zero: with a size of 32, at most 31 bytes are
            // copied.
            const QByteArray bytes = value.toString().toUtf8().left(d->size - 1);
            std::memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
        } else if (d->type != SANE_TYPE_BUTTON && d->type != SANE_TYPE_GROUP) {
            // An array option takes a list, and any other option a single value. Values past the
            // buffer's words are dropped, and missing ones are left 0.
            const QVariantList values =
                value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
            auto* words = reinterpret_cast<SANE_Word*>(buffer.data());
            const size_t n = std::min<size_t>(size_t(values.size()), buffer.size() / sizeof(SANE_Word));
            for (size_t i = 0; i < n; ++i) {
                words[i] = toWord(values[qsizetype(i)], d->type);
            }
        }
        SANE_Int info = 0;
        check(sane().control_option(m_handle, index, SANE_ACTION_SET_VALUE,
                                    d->type == SANE_TYPE_BUTTON ? nullptr : buffer.data(), &info));
        // True when the backend says that other options may have changed or that it rounded the
        // value, so that the caller reads the options again.
        return (info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_INEXACT)) != 0;
    }

    // Returns true whatever the backend reports in `info`.
    bool setAutomatic(int index) override {
        SANE_Int info = 0;
        check(sane().control_option(m_handle, index, SANE_ACTION_SET_AUTO, nullptr, &info));
        return true;
    }

    // The parameters are read after sane_start, when the backend reports them for the frame that
    // is actually coming.
    ScanFrame start() override {
        check(sane().start(m_handle));
        SANE_Parameters p{};
        check(sane().get_parameters(m_handle, &p));
        ScanFrame f;
        static const ScanFrame::Format formats[] = {ScanFrame::Format::Gray, ScanFrame::Format::Rgb,
                                                    ScanFrame::Format::Red, ScanFrame::Format::Green,
                                                    ScanFrame::Format::Blue};
        // `formats` is indexed by the SANE frame number, so a value outside GRAY..BLUE would read
        // past it and is refused first.
        if (p.format < SANE_FRAME_GRAY || p.format > SANE_FRAME_BLUE) {
            throw ScannerError(statusText(SANE_STATUS_UNSUPPORTED));
        }
        f.format = formats[p.format];
        f.last = p.last_frame;
        f.bytesPerLine = p.bytes_per_line;
        f.pixelsPerLine = p.pixels_per_line;
        f.lines = p.lines;
        f.depth = p.depth;
        return f;
    }

    ScanRead read(char* buffer, qint64 max) override {
        SANE_Int got = 0;
        const SANE_Status s = sane().read(m_handle, reinterpret_cast<SANE_Byte*>(buffer),
                                          SANE_Int(std::min<qint64>(max, 1 << 30)), &got);
        switch (s) {
        case SANE_STATUS_GOOD:
            return {ScanRead::Status::Data, got, {}};
        // EOF ends only the current frame; whether more frames follow is told by the frame's
        // `last` from start().
        case SANE_STATUS_EOF:
            return {ScanRead::Status::EndOfFrame, 0, {}};
        case SANE_STATUS_CANCELLED:
            return {ScanRead::Status::Cancelled, 0, statusText(s)};
        default:
            return {ScanRead::Status::Failed, 0, statusText(s)};
        }
    }

    void cancel() override { sane().cancel(m_handle); }

private:
    // An index with no descriptor throws, so setOption never works through a null pointer.
    const SANE_Option_Descriptor* descriptor(int index) {
        const SANE_Option_Descriptor* d = sane().get_option_descriptor(m_handle, index);
        if (!d) {
            throw ScannerError(statusText(SANE_STATUS_INVAL));
        }
        return d;
    }

    ScannerOption describe(int index, const SANE_Option_Descriptor& d) {
        ScannerOption o;
        o.index = index;
        o.name = text(d.name);
        o.title = text(d.title);
        o.description = text(d.desc);
        // The type is carried over by its number alone.
        o.type = ScannerOption::Type(int(d.type));
        o.unit = unitText(d.unit);
        o.active = SANE_OPTION_IS_ACTIVE(d.cap);
        o.settable = SANE_OPTION_IS_SETTABLE(d.cap);
        o.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
        o.canAuto = (d.cap & SANE_CAP_AUTOMATIC) != 0;
        const bool words = d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED;
        // Word options may be arrays: with four-byte words, a size of 16 gives a count of 4, and a
        // size of 0 still counts as 1.
        o.count = words ? std::max<int>(1, d.size / int(sizeof(SANE_Word))) : 1;
        describeConstraint(d, o);
        // Values are read only for active options that hold words or a string; buttons and groups
        // have none.
        if (o.active && (words || d.type == SANE_TYPE_STRING)) {
            o.value = readValue(index, d);
        }
        return o;
    }

    QVariant readValue(int index, const SANE_Option_Descriptor& d) {
        // One byte more than the option's size, so that a string the backend fills to the last
        // byte still ends in a zero.
        std::vector<char> buffer(size_t(std::max<SANE_Int>(d.size, sizeof(SANE_Word))) + 1, '\0');
        // A value that cannot be read gives a null QVariant instead of throwing, so the option
        // still appears in the list.
        if (sane().control_option(m_handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
            SANE_STATUS_GOOD) {
            return {};
        }
        if (d.type == SANE_TYPE_STRING) {
            return QString::fromUtf8(buffer.data());
        }
        const auto* w = reinterpret_cast<const SANE_Word*>(buffer.data());
        if (d.type == SANE_TYPE_BOOL) {
            return w[0] == SANE_TRUE;
        }
        const int count = std::max<int>(1, d.size / int(sizeof(SANE_Word)));
        if (count == 1) {
            // A single value comes back as a double or an int, and an array as a list of doubles.
            return d.type == SANE_TYPE_FIXED ? QVariant(SANE_UNFIX(w[0])) : QVariant(int(w[0]));
        }
        QVariantList values;
        for (int i = 0; i < count; ++i) {
            values << fromWord(w[i], d.type);
        }
        return values;
    }

    SANE_Handle m_handle;
};

// SANE runs while at least one of these lives.
class SaneSystem : public ScannerSystem {
public:
    // The lock is held across the load and sane_init, so a second system being made at the same
    // time waits until SANE is ready.
    SaneSystem() {
        std::lock_guard lock(g_mutex);
        loadSane();
        if (g_users == 0) {
            SANE_Int version = 0;
            // When sane_init throws, g_users is not raised, so the next SaneSystem tries the init
            // again.
            check(sane().init(&version, nullptr));
        }
        ++g_users;
    }
    ~SaneSystem() override {
        std::lock_guard lock(g_mutex);
        // Only the last system to go shuts SANE down; the library itself stays loaded.
        if (--g_users == 0) {
            sane().exit();
        }
    }
    SaneSystem(const SaneSystem&) = delete;
    SaneSystem& operator=(const SaneSystem&) = delete;

    QList<ScannerSource> sources() override {
        const SANE_Device** list = nullptr;
        // SANE_FALSE for local_only asks for network scanners too.
        check(sane().get_devices(&list, SANE_FALSE));
        QList<ScannerSource> out;
        // The device list ends at a null pointer; a null list gives no sources.
        for (const SANE_Device** d = list; d && *d; ++d) {
            out << ScannerSource{text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)};
        }
        return out;
    }

    std::unique_ptr<ScannerDevice> open(const QString& name) override {
        SANE_Handle h = nullptr;
        // The device name goes to the library as UTF-8.
        check(sane().open(name.toUtf8().constData(), &h));
        return std::make_unique<SaneDevice>(h);
    }
};

} // namespace

std::unique_ptr<ScannerSystem> openScannerSystem() {
    // A set factory takes the place of SANE entirely, so no library is loaded on this path.
    if (g_factory) {
        return g_factory();
    }
    return std::make_unique<SaneSystem>();
}

void setScannerSystemFactory(ScannerSystemFactory factory) {
    g_factory = std::move(factory);
}

void setScannerLibrary(const QByteArray& name) {
    std::lock_guard lock(g_mutex);
    // An empty name restores the default library.
    g_libraryName = name.isEmpty() ? QByteArray(DefaultScannerLibrary) : name;
}

// The count is read under the same lock that SaneSystem changes it under.
int saneUsers() {
    std::lock_guard lock(g_mutex);
    return g_users;
}

} // namespace pw
