/*
 * Puts the process or the calling thread into a failing state for the life of a guard object, and
 * the destructor undoes it: a file size limit, root's permission-passing capabilities set aside,
 * or owner-only permissions on one path. Each constructor saves what it is about to change before
 * changing it, and each destructor writes that saved state back. canCreateFileIn tests a folder by
 * making a file in it and removing the file again.
 */
#include "faults.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // SIGXFSZ is ignored before the limit takes effect because its default action ends the
    // process; while it is ignored, a write past the limit fails with EFBIG instead.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &m_savedAction);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    struct rlimit limit = m_saved;
    limit.rlim_cur = rlim_t(bytes);
    // An ordinary user cannot raise the soft limit above the hard one, so the request is clamped.
    // For example, with a hard limit of 1000 bytes, asking for 5000 sets 1000.
    if (m_saved.rlim_max != RLIM_INFINITY && limit.rlim_cur > m_saved.rlim_max)
        limit.rlim_cur = m_saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit is restored before the signal's old handling, so no SIGXFSZ can arrive after its
    // default action is back.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    sigaction(SIGXFSZ, &m_savedAction, nullptr);
}

namespace {

// Both capabilities are numbered below 32, so both sit in the first of the two 32-bit words that
// the version-3 calls use.
constexpr quint32 PassPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct data[2])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    __user_cap_data_struct data[2] = {};
    // If neither capability is in effect, as for an ordinary user, nothing changes and m_changed
    // stays false, so the destructor does nothing.
    if (!capabilities(data) || !(data[0].effective & PassPermissions))
        return;
    m_savedEffective[0] = data[0].effective;
    m_savedEffective[1] = data[1].effective;
    // Only the effective set: the permitted set keeps them, so they can be
    // taken up again.
    data[0].effective &= ~PassPermissions;
    m_changed = setCapabilities(data);
}

PermissionsEnforced::~PermissionsEnforced()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2] = {};
    // The sets are read again so the permitted and inheritable sets go back as they stand now;
    // only the effective words are replaced.
    if (!capabilities(data))
        return;
    data[0].effective = m_savedEffective[0];
    data[1].effective = m_savedEffective[1];
    setCapabilities(data);
}

ReadOnlyPath::ReadOnlyPath(const QString &path, bool unreadable) : m_path(path), m_saved(QFile::permissions(path))
{
    QFile::Permissions p;
    // Only owner bits are ever set, so group and other lose everything. With unreadable on a file,
    // p stays empty and the file has no permissions at all; an unreadable folder keeps only
    // entering.
    if (!unreadable)
        p = QFileInfo(path).isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner;
    else if (QFileInfo(path).isDir())
        p = QFile::ExeOwner;
    QFile::setPermissions(path, p);
}

ReadOnlyPath::~ReadOnlyPath()
{
    QFile::setPermissions(m_path, m_saved);
}

bool canCreateFileIn(const QString &folder)
{
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".probe")));
    // O_EXCL makes an existing .probe count as failure. The probe is removed at once so the folder
    // is left as it was.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}
