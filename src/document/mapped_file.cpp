// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/mapped_file.h"

#include "base/error.h"

#include <atomic>
#include <csignal>
#include <QDir>
#include <sys/mman.h>
#include <unistd.h>

namespace pw {

namespace {

// The mappings being read. A read past the end of a file that was shortened after it was mapped raises
// SIGBUS; when the address lies in one of these, the page is replaced by a page of zeros, the slot
// remembers it, and the read goes on. Any other SIGBUS is handed back to what was there before.
struct GuardSlot {
    std::atomic<quintptr> begin{0};
    std::atomic<quintptr> end{0};
    std::atomic<bool> cut{false};
    std::atomic<bool> taken{false};
};
GuardSlot g_slots[4];
quintptr g_pageSize = 4096;
struct sigaction g_previous {};

void onBusError(int, siginfo_t* info, void*) {
    const quintptr address = quintptr(info->si_addr);
    for (GuardSlot& slot : g_slots) {
        if (address >= slot.begin.load() && address < slot.end.load()) {
            void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
            if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
                slot.cut.store(true);
                return; // the read is done again and finds zeros
            }
        }
    }
    // Not a read of ours: put the earlier handling back; the fault recurs and meets it.
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

void installBusErrorHandler() {
    static const bool installed = [] {
        g_pageSize = quintptr(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &g_previous) == 0;
    }();
    (void)installed;
}

int watch(const char* data, qint64 size) {
    installBusErrorHandler();
    for (int i = 0; i < int(std::size(g_slots)); ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) {
            g_slots[i].cut.store(false);
            g_slots[i].end.store(quintptr(data) + quintptr(size));
            g_slots[i].begin.store(quintptr(data));
            return i;
        }
    }
    return -1; // more mappings at once than slots: this one goes unwatched
}

} // namespace

MappedFile::MappedFile(const QString& path, const QString& shownName) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(shownName), m_file.errorString()));
    }
    const qint64 size = m_file.size();
    if (size > 0 && !m_file.isSequential()) {
        m_data = reinterpret_cast<const char*>(m_file.map(0, size));
        m_size = m_data ? size : 0;
        if (m_data) {
            m_guard = watch(m_data, m_size);
        }
    }
}

MappedFile::~MappedFile() {
    if (m_guard >= 0) {
        GuardSlot& slot = g_slots[m_guard];
        slot.begin.store(0);
        slot.end.store(0);
        slot.taken.store(false);
    }
}

bool MappedFile::changedWhileRead() const {
    return m_guard >= 0 && g_slots[m_guard].cut.load();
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
