// Lock key states through XKB's named indicators, which every X server with the keyboard
// extension keeps, Xvfb's included.
#include "platform/qt/keystate.h"

#include <cassert>

#include <QGuiApplication>

// Xlib's macros (None, Bool, KeyPress, ...) clash with Qt's names: its headers come last.
#include <X11/XKBlib.h>

namespace {

LockKeyScript*& InstalledScript() {
    static LockKeyScript* script = nullptr;
    return script;
}

bool IndicatorOn(const char* name) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}

}  // namespace

bool CapsLockOn() {
    if (const LockKeyScript* script = InstalledScript()) return script->Caps;
    return IndicatorOn("Caps Lock");
}

bool NumLockOn() {
    if (const LockKeyScript* script = InstalledScript()) return script->Num;
    return IndicatorOn("Num Lock");
}

LockKeyScript::LockKeyScript() {
    assert(!InstalledScript());
    InstalledScript() = this;
}

LockKeyScript::~LockKeyScript() {
    InstalledScript() = nullptr;
}
