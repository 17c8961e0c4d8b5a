// The file commands' dialogs: the scope of Delete, Copy and Move (384, 385, 386), their
// destination (Copy To 383, Move To 391), the question before each of several files (387) and
// Rename (392). Paths are bytes; they are shown decoded and given back as the bytes they were.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "fileops/host.h"

class QLineEdit;

// The bits a scope dialog's OK gives.
inline constexpr int kScopeAllFiles = 1;  // every entry of the list, not the selected one
inline constexpr int kScopeConfirm = 2;   // ask before each file

class ScopeDialog : public QDialog {
    Q_OBJECT
  public:
    ScopeDialog(QWidget* owner, FileOpKind kind);
    void accept() override;  // ends with the scope bits
    void reject() override;  // ends with -1
};

// Asks the scope of a Delete, Copy or Move. Returns the scope bits, or -1 for Cancel.
int AskOperationScope(QWidget* owner, FileOpKind kind);

// Copy To or Move To.
class DestinationDialog : public QDialog {
    Q_OBJECT
  public:
    // names: the file names of the run, shown as the source; the destination field starts
    // with currentDirectory and a "/", all of it selected.
    DestinationDialog(QWidget* owner, FileOpKind kind, const std::vector<std::string>& names,
                      const std::string& currentDirectory);
    // The field's text as bytes: a directory shown from bytes that were not UTF-8 is given
    // back as those bytes.
    std::string Destination() const;

  private:
    QLineEdit* m_destination = nullptr;
    QString m_shownStart;
    std::string m_start;
};

// Asks for the destination of a copy or move. Returns false for Cancel.
bool AskDestination(QWidget* owner, FileOpKind kind, const std::vector<std::string>& names,
                    const std::string& currentDirectory, std::string& destination);

// Delete File, Copy File or Move File: the question before each of several files, with Yes to
// all; the system's question icon is painted at one average character width and half a line
// from the top left corner.
class FileConfirmDialog : public QDialog {
    Q_OBJECT
  public:
    FileConfirmDialog(QWidget* owner, FileOpKind kind, const QString& text);
    QRect IconRect() const;
    void reject() override;  // Esc and closing the window answer Cancel

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap m_icon;
};

// Returns the id of the button that ended the dialog: ids::IdYes, ids::CtlYesToAll, ids::IdNo
// or ids::IdCancel.
int AskFileConfirmDialog(QWidget* owner, FileOpKind kind, const QString& text);

class RenameDialog : public QDialog {
    Q_OBJECT
  public:
    RenameDialog(QWidget* owner, const std::string& directory, const std::string& fileName);
    std::string NewName() const;

  private:
    QLineEdit* m_to = nullptr;
};

// Asks for the new name of the file. Returns false for Cancel.
bool AskNewName(QWidget* owner, const std::string& directory, const std::string& fileName,
                std::string& newName);
