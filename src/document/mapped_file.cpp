#include "document/mapped_file.h"

#include "base/error.h"

#include <QDir>
#include <sys/mman.h>
#include <unistd.h>

namespace pw {

MappedFile::MappedFile(const QString& path, const QString& shownName) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(shownName), m_file.errorString()));
    }
    const qint64 size = m_file.size();
    if (size > 0 && !m_file.isSequential()) {
        m_data = reinterpret_cast<const char*>(m_file.map(0, size));
        m_size = m_data ? size : 0;
    }
}

QByteArray MappedFile::bytes() const {
    return m_data ? QByteArray::fromRawData(m_data, m_size) : QByteArray();
}

void MappedFile::release(const char* begin, const char* end) {
    if (!m_data || begin >= end || begin < m_data || end > m_data + m_size) {
        return;
    }
    // Whole pages, rounded outwards: a page shared with bytes still to come is simply read again.
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = quintptr(begin) & ~(page - 1);
    const quintptr to = std::min((quintptr(end) + page - 1) & ~(page - 1),
                                 (quintptr(m_data + m_size) + page - 1) & ~(page - 1));
    madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
}

} // namespace pw
