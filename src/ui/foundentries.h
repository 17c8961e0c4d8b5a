// The found entries as a window other than the main window sees them: the File Info List's
// entries in list order, each with its record's handle, its record and its mark. The
// application hands them out (Shell::Entries), so that FileView and Replace All Files read the
// list without knowing the window that shows it.
#pragma once

#include "filelist/record.h"

class FoundEntries {
  public:
    virtual ~FoundEntries() = default;

    virtual int EntryCount() const = 0;
    // The handle of the row's record; a default handle for a row that does not exist.
    virtual RecordHandle Handle(int row) const = 0;
    // The row's record, or nullptr when the row does not exist or its record is gone (its
    // file was deleted or moved). Replace All Files notes its temporary copies in it.
    virtual FoundFileRecord* Record(int row) const = 0;
    // Whether the row's entry is disabled; false for no row.
    virtual bool EntryDisabled(int row) const = 0;
};
