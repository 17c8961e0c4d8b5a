// The interface through which the file commands ask their questions and show their messages:
// the main window answers with its dialogs and message boxes, a test from a script. The
// engine calls it on the caller's thread and waits for each answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The operation of a file command (Delete File(s), Copy File(s), Move File(s)).
enum class FileOpKind { Delete = 0, Copy = 1, Move = 2 };

// The answers to the question asked before each file.
enum class ConfirmAnswer { Yes, No, Cancel, YesToAll };

class FileOpsHost {
  public:
    virtual ~FileOpsHost() = default;

    // Copy To or Move To: asks once per run for the destination. names are the file names of
    // the run, shown for information. Returns false for Cancel; else destination is the text
    // the user gave (the engine trims it).
    virtual bool AskDestination(FileOpKind kind, const std::vector<std::string>& names,
                                const std::string& currentDirectory, std::string& destination) = 0;
    // The question before one file, text as given ("Delete ...?", "Copy ...\n\t to\n ...?").
    // With several files in the run the user may also answer Yes to all or Cancel; with one
    // only Yes or No.
    virtual ConfirmAnswer AskFileConfirm(FileOpKind kind, const std::string& text,
                                         bool several) = 0;
    // "File ...\n already exists!\n Overwrite?" with Yes and No: true for Yes.
    virtual bool AskOverwrite(const std::string& text) = 0;
    // A failure: the text in a message box with the application's caption, the exclamation
    // icon and OK. Returns when the user closed it.
    virtual void ShowFailure(const std::string& text) = 0;
    // "File ...\ncannot be put in the trash ... permanently?" with Yes and No, No the default:
    // true for Yes. Asked for each such file, whatever the run's answers were.
    virtual bool AskDeletePermanently(const std::string& text) {
        (void)text;
        return false;
    }
    // How far the copy of source has come (bytes of total), between its pieces; false stops it.
    // A host shows it once a copy has lasted a moment.
    virtual bool CopyProgress(const std::string& source, std::uint64_t done, std::uint64_t total) {
        (void)source, (void)done, (void)total;
        return true;
    }
};
