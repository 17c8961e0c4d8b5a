// Show in Folder: the desktop's file manager opens a file's directory with the file selected,
// asked over D-Bus (org.freedesktop.FileManager1.ShowItems); where no file manager answers, the
// directory is opened by the desktop's opener, xdg-open.
#pragma once

#include <string>

#include <QDBusConnection>

// Asks the file manager on bus to show file (a full path of any bytes) selected in its
// directory. Returns at once: the answer comes through the event loop, and when there is none
// (no bus, no file manager, an error) the file's directory is opened with xdg-open instead.
void ShowInFolder(const std::string& file,
                  const QDBusConnection& bus = QDBusConnection::sessionBus());

// The file: URI of a path, every byte that is not unreserved percent-encoded, so that a name
// that is not UTF-8 is named exactly.
QString FileUri(const std::string& path);
