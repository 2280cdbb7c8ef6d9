#include "platform/cabinet.h"

#include <memory>
#include <QFile>

// GLib after Qt: QT_NO_KEYWORDS keeps Qt's macros out of GLib's member names.
#include <libgcab.h>

namespace pw::cabinet {

namespace {

// ---- a seekable GOutputStream over a QIODevice, so the cabinet lands in a QSaveFile ----

struct DeviceStream {
    GOutputStream parent_instance;
    QIODevice* device;
    const PackProgress* progress;
    qint64 reported;
};

struct DeviceStreamClass {
    GOutputStreamClass parent_class;
};

void device_stream_seekable_init(GSeekableIface* iface);

G_DEFINE_TYPE_WITH_CODE(DeviceStream, device_stream, G_TYPE_OUTPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_SEEKABLE, device_stream_seekable_init))

DeviceStream* asDeviceStream(gpointer p) {
    return reinterpret_cast<DeviceStream*>(p);
}

void setDeviceError(GError** error, QIODevice* device) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, device->errorString().toUtf8().constData());
}

gssize device_stream_write(GOutputStream* stream, const void* buffer, gsize count, GCancellable*,
                           GError** error) {
    DeviceStream* self = asDeviceStream(stream);
    const qint64 n = self->device->write(static_cast<const char*>(buffer), qint64(count));
    if (n < 0) {
        setDeviceError(error, self->device);
        return -1;
    }
    constexpr qint64 ReportStep = 1 << 20;
    const qint64 pos = self->device->pos();
    if (self->progress && *self->progress && pos - self->reported >= ReportStep) {
        self->reported = pos;
        (*self->progress)(pos);
    }
    return gssize(n);
}

goffset device_stream_tell(GSeekable* seekable) {
    return asDeviceStream(seekable)->device->pos();
}
gboolean device_stream_can_seek(GSeekable*) {
    return TRUE;
}
gboolean device_stream_can_truncate(GSeekable*) {
    return FALSE;
}

gboolean device_stream_seek(GSeekable* seekable, goffset offset, GSeekType type, GCancellable*,
                            GError** error) {
    QIODevice* device = asDeviceStream(seekable)->device;
    qint64 target = offset;
    if (type == G_SEEK_CUR) {
        target += device->pos();
    } else if (type == G_SEEK_END) {
        target += device->size();
    }
    if (target < 0 || !device->seek(target)) {
        setDeviceError(error, device);
        return FALSE;
    }
    return TRUE;
}

gboolean device_stream_truncate(GSeekable*, goffset, GCancellable*, GError** error) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "Cannot truncate");
    return FALSE;
}

void device_stream_seekable_init(GSeekableIface* iface) {
    iface->tell = device_stream_tell;
    iface->can_seek = device_stream_can_seek;
    iface->seek = device_stream_seek;
    iface->can_truncate = device_stream_can_truncate;
    iface->truncate_fn = device_stream_truncate;
}

void device_stream_class_init(DeviceStreamClass* klass) {
    G_OUTPUT_STREAM_CLASS(klass)->write_fn = device_stream_write;
}

void device_stream_init(DeviceStream* self) {
    self->device = nullptr;
    self->progress = nullptr;
    self->reported = 0;
}

// ---- ownership of GLib objects ----

struct GObjectDeleter {
    void operator()(gpointer p) const {
        if (p) {
            g_object_unref(p);
        }
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    GError** out() { return &error; }
    QString text() const {
        return error ? QString::fromUtf8(error->message) : QStringLiteral("Cabinet error");
    }
};

QByteArray localPath(const QString& path) {
    return QFile::encodeName(path);
}

gboolean acceptSafeName(GCabFile* file, gpointer) {
    return isSafeStoredName(QString::fromUtf8(gcab_file_get_name(file)));
}

} // namespace

bool isCabinet(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    }
    return f.read(4) == QByteArrayLiteral("MSCF");
}

void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress) {
    GErrorHolder err;
    GPtr<GFile> source(g_file_new_for_path(localPath(sourcePath).constData()));
    GPtr<GCabFile> file(gcab_file_new_with_file(storedName.toUtf8().constData(), source.get()));
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, err.out())) {
        throw CabinetError(err.text());
    }
    gcab_file_set_attributes(file.get(),
                             gcab_file_get_attributes(file.get()) & ~guint32(GCAB_FILE_ATTRIBUTE_EXEC));
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    if (!gcab_cabinet_add_folder(cab.get(), folder.get(), err.out())) {
        throw CabinetError(err.text());
    }
    GPtr<DeviceStream> stream(asDeviceStream(g_object_new(device_stream_get_type(), nullptr)));
    stream->device = &out;
    stream->progress = &progress;
    if (!gcab_cabinet_write_simple(cab.get(), G_OUTPUT_STREAM(stream.get()), nullptr, nullptr, nullptr,
                                   err.out())) {
        throw CabinetError(err.text());
    }
    if (!out.seek(out.size())) {
        throw CabinetError(out.errorString());
    }
}

bool isSafeStoredName(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')) ||
        name.startsWith(QLatin1Char('\\'))) {
        return false;
    }
    const QStringList parts =
        QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

void unpack(const QString& cabinetPath, const QString& folder) {
    GErrorHolder err;
    GPtr<GFile> cabFile(g_file_new_for_path(localPath(cabinetPath).constData()));
    GPtr<GFileInputStream> in(g_file_read(cabFile.get(), nullptr, err.out()));
    if (!in) {
        throw FileError(err.text());
    }
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    if (!gcab_cabinet_load(cab.get(), G_INPUT_STREAM(in.get()), nullptr, err.out())) {
        throw CabinetError(err.text());
    }
    GPtr<GFile> target(g_file_new_for_path(localPath(folder).constData()));
    if (!gcab_cabinet_extract_simple(cab.get(), target.get(), acceptSafeName, nullptr, nullptr, err.out())) {
        throw CabinetError(err.text());
    }
}

} // namespace pw::cabinet
