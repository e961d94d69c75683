/*
 * Carries out the driver's file calls on POSIX descriptors, reading regular files only and
 * replacing a file whole by way of a temporary one. A descriptor from openRegularFile belongs to
 * the caller, who passes it to openFileSize and readFileAt and ends with closeFile, while
 * readRegularFile opens and closes its own. Both ways of opening go through
 * ccOpenRegularFileLinux, so they share one rule about what may be opened.
 */
#include "basalt/platform/files/linux/CCFileCallsLinux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace basalt {

int ccOpenRegularFileLinux(const std::string& path, int flags, std::string* why, unsigned int mode)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. The kind
    // is checked afterwards with fstat on the descriptor, so the file checked is the very one that
    // will be read, even if the path is replaced meanwhile.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        if (why) {
            *why = std::strerror(errno);
        }
        return -1;
    }
    struct stat st;
    const char* kind = nullptr;
    if (fstat(fd, &st) != 0) {
        kind = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        kind = std::strerror(EISDIR);
    } else if (S_ISFIFO(st.st_mode)) {
        kind = "not a regular file but a FIFO";
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        kind = "not a regular file but a device";
    } else if (S_ISSOCK(st.st_mode)) {
        kind = "not a regular file but a socket";
    } else if (!S_ISREG(st.st_mode)) {
        kind = "not a regular file";
    }
    if (kind) {
        if (why) {
            *why = kind;
        }
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // A regular file never blocks; later reads need not see the flag.
    int status = fcntl(fd, F_GETFL);
    if (status != -1) {
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

namespace {

bool writeFileAtomically(const std::string& path, const void* data, size_t length)
{
    if (path.empty() || (!data && length > 0)) {
        // Zero tells the caller that the arguments were refused and no system call failed. Null
        // data with length 0 passes and writes an empty file.
        errno = 0;
        return false;
    }
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp overwrites the six X's in place, hence the writable, zero-ended copy of the name.
    std::string temp = path + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = length;
    bool ok = true;
    while (left > 0) {
        // write may take less than asked: if 4096 of 10000 bytes go out, p moves on by 4096 and
        // 5904 are left for the next turn.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The new file gets the permissions a plainly created one would have.
    mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file as 0600. With a usual mask of 022 this makes it 0666 & ~022 = 0644.
    if (ok && fchmod(fd, 0666 & ~mask) != 0) {
        ok = false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an empty or partial file.
    if (ok && fsync(fd) != 0) {
        ok = false;
    }
    if (::close(fd) != 0) {
        ok = false;
    }
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        // errno stays that of the step that failed.
        int why = errno;
        ::unlink(name.data());
        errno = why;
        return false;
    }
    // Make the rename itself durable.
    size_t slash = path.find_last_of('/');
    // "save.xml" gives ".", "/save.xml" gives "/", and "/data/save.xml" gives "/data".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here is not reported, because the new file is already in place under its name.
    if (dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool regularFileSize(const std::string& path, unsigned long long* size)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (size) {
        *size = static_cast<unsigned long long>(st.st_size);
    }
    return true;
}

bool openFileSize(int fd, unsigned long long* size)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        return false;
    }
    if (size) {
        *size = static_cast<unsigned long long>(st.st_size);
    }
    return true;
}

bool readFileAt(int fd, void* out, size_t length, unsigned long long offset)
{
    char* p = static_cast<char*>(out);
    while (length > 0) {
        // pread leaves the descriptor's own position alone, so calls with different offsets do not
        // disturb each other.
        ssize_t got = pread(fd, p, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The end of the file before length bytes counts as failure, and out may then be partly
        // filled.
        if (got <= 0) {
            return false;
        }
        p += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<unsigned long long>(got);
    }
    return true;
}

bool readRegularFile(const std::string& path, size_t limit, std::string& out, std::string* why)
{
    out.clear();
    int fd = ccOpenRegularFileLinux(path, O_RDONLY, why);
    if (fd < 0) {
        return false;
    }
    auto tooLarge = [&] {
        ::close(fd);
        out.clear();
        if (why) {
            *why = "larger than the " + std::to_string(limit) + " bytes taken";
        }
        errno = EFBIG;
        return false;
    };
    struct stat st;
    // The size only allows an early refusal and a single allocation. A file may grow while it is
    // read, or report 0 as those in /proc do, so the loop below counts the bytes itself.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        if (static_cast<unsigned long long>(st.st_size) > limit) {
            return tooLarge();
        }
        out.reserve(static_cast<size_t>(st.st_size));
    }
    // One byte more than the limit is asked for: with a limit of 100, reading 100 bytes fits and a
    // 101st proves the file too large. At SIZE_MAX the addition would wrap to 0 and nothing would
    // be read.
    const size_t room = limit < SIZE_MAX ? limit + 1 : limit;
    char buffer[65536];
    while (out.size() < room) {
        ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, room - out.size()));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            ::close(fd);
            if (why) {
                *why = std::strerror(error);
            }
            out.clear();
            errno = error;
            return false;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    if (out.size() > limit) {
        return tooLarge();
    }
    ::close(fd);
    return true;
}

}  // namespace

void ccFillLinuxFileCalls(CCFilesDriver& driver)
{
    driver.pathExists = &pathExists;
    driver.regularFileSize = &regularFileSize;
    driver.writeFileAtomically = &writeFileAtomically;
    driver.openRegularFile = [](const std::string& path, std::string* why) {
        return ccOpenRegularFileLinux(path, O_RDONLY, why);
    };
    driver.closeFile = [](int fd) { ::close(fd); };
    driver.openFileSize = &openFileSize;
    driver.readFileAt = &readFileAt;
    driver.readRegularFile = &readRegularFile;
}

}  // namespace basalt
