// An environment variable set for a test's scope: the old value (or its absence) comes back
// when the scope ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class EnvScope {
  public:
    // value nullptr unsets the variable.
    EnvScope(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvScope() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};
