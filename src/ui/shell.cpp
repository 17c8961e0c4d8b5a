// The shell state: help mode's cursor and the FileView slot.
#include "ui/shell.h"

#include <cassert>

#include <QApplication>
#include <QCursor>

Shell::~Shell() = default;

void Shell::SetHelpMode(bool on) {
    if (on == m_helpMode) return;
    m_helpMode = on;
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
    else
        QApplication::restoreOverrideCursor();
}

void Shell::SetFileView(QWidget* window) {
    assert(!HasFileView() || m_fileView == window);
    m_fileView = window;
}
