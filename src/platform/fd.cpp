// Closing the descriptors UniqueFd owns.
#include "platform/fd.h"

#include <unistd.h>

void UniqueFd::Reset(int fd) {
    const int old = std::exchange(m_fd, fd);
    if (old >= 0) ::close(old);
}

bool UniqueFd::Close() {
    const int fd = Release();
    return fd >= 0 && ::close(fd) == 0;
}
