// UniqueFd: the one owner of a POSIX file descriptor. It closes the descriptor when it goes,
// hands it over on a move, and lets a writer close early to learn whether the close (where
// delayed write errors show) succeeded.
#pragma once

#include <utility>

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    explicit operator bool() const { return Valid(); }

    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_fd, -1); }
    // Closes the descriptor held (if any) and takes fd.
    void Reset(int fd = -1);
    // Closes now; false when the close reported an error (or nothing was open).
    bool Close();

  private:
    int m_fd = -1;
};
