// Running part of a test in a child process, as an unprivileged user when the tests run as
// root, so that a permission the test takes away is really refused.
#pragma once

#include <functional>

// Runs body in a forked child that exits with body's result. With asNobody, the child first
// gives up root for user and group 65534 when it has root. Returns the child's exit status, or
// -1 when it did not exit normally or could not drop root.
int RunInChild(const std::function<int()>& body, bool asNobody);
