// The fault seam of writing files: the one hook the file steps ask, and the two faults tests
// install through it.
#include "platform/filefaults.h"

#include <utility>

namespace {

// Null outside tests, so that a step pays for one load and compare.
const FileFaultHook* g_hook = nullptr;

FileFaultHook& InstalledHook() {
    static FileFaultHook hook;
    return hook;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    InstalledHook() = std::move(hook);
    g_hook = InstalledHook() ? &InstalledHook() : nullptr;
}

int InjectedFault(FileStep step) {
    return g_hook ? (*g_hook)(step) : 0;
}

FileFault::FileFault(FileStep step, int error, int skip, int times) {
    SetFileFaultHook([this, step, error, skip, times](FileStep now) mutable {
        if (now != step) return 0;
        if (skip > 0) {
            --skip;
            return 0;
        }
        if (times == 0) return 0;
        if (times > 0) --times;
        ++m_failures;
        return error;
    });
}

FileFault::~FileFault() {
    SetFileFaultHook({});
}

FailNthStep::FailNthStep(int nth, int error) {
    SetFileFaultHook([this, nth, error](FileStep step) {
        Steps.push_back(step);
        if (static_cast<int>(Steps.size()) != nth) return 0;
        Fired = true;
        return error;
    });
}

FailNthStep::~FailNthStep() {
    SetFileFaultHook({});
}
