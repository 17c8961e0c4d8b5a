// The toggle states of Caps Lock and Num Lock, as the keyboard's indicators show them.
#pragma once

// Read from the X server's keyboard indicators; off where the display has none (the offscreen
// platform). While a LockKeyScript is installed, it answers instead.
bool CapsLockOn();
bool NumLockOn();

// The lock states tests give. Installed from construction to destruction; one at a time.
struct LockKeyScript {
    LockKeyScript();
    ~LockKeyScript();
    LockKeyScript(const LockKeyScript&) = delete;
    LockKeyScript& operator=(const LockKeyScript&) = delete;

    bool Caps = false;
    bool Num = false;
};
