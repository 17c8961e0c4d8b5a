// The steps of writing a user's file safely, in one place for the atomic replace, the copy and
// the trash: a temporary file beside the target that is written in full, flushed, given its
// permission bits and renamed into place, renames that never replace, and flushing a
// directory. Each step asks the fault seam (platform/filefaults.h) first.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/fd.h"

// The new content of a file, written beside the file it will become, on the target's file
// system so that a rename can put it in place: an unnamed file (O_TMPFILE) where the file system
// offers one, so that a kill leaves nothing, else dir/tmpXXXXXX (six random letters and digits),
// recorded (platform/temprecord.h) so that the next start removes what a kill left. It is removed
// again when it goes, unless Place put it in place or Keep kept it.
class TempFile {
  public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // What of a file's identity a new file could take (TakeIdentity).
    struct Kept {
        bool Owner = true;
        bool Group = true;
        bool Attributes = true;  // every extended attribute, ACLs included
        bool All() const { return Owner && Group && Attributes; }
    };

    // Creates the file exclusively in dir with mode less the umask (and any default ACL of dir);
    // named, it always has a name (for a writer that opens it by name).
    // Each of the following returns 0 or the errno of the step that failed.
    int Create(const std::string& dir, mode_t mode, bool named = false);
    // Writes all of bytes.
    int Write(std::string_view bytes);
    // Flushes the content to disk.
    int Flush();
    // Gives the file the identity of the file at likePath, whose status is like: its owner and
    // group where the system allows it (the group alone when only the owner cannot be set), every
    // extended attribute the system lets this process set (user.*, security.*, the ACLs of
    // system.posix_acl_*; an ACL the new file inherited from its directory goes), and last its
    // permission bits themselves. kept tells what could not be carried over; that is no failure.
    int TakeIdentity(const std::string& likePath, const struct stat& like, Kept& kept);
    // Ends the writing: a delayed write error shows here. The file stays open for Place.
    int Close();
    // Closes the file if open and gives it the name path, over whatever file has that name when
    // replace is set, else only while nothing has that name (EEXIST). Then flushes path's
    // directory.
    int Place(const std::string& path, bool replace);
    // Gives the closed file a recorded "tmp" name and leaves it on disk when the object goes: its
    // owner renames or removes it later by Name() and then calls ForgetTemporaryFile.
    int Keep();

    int Fd() const { return m_fd.Get(); }
    const std::string& Name() const { return m_name; }
    // The status of the file as placed or kept (a rename and a link move its status-change time).
    const struct stat& Status() const { return m_status; }

  private:
    int GiveName();

    UniqueFd m_fd;
    std::string m_dir;
    std::string m_name;  // "" while the file is unnamed
    bool m_placed = false;
    bool m_closed = false;
    struct stat m_status {};
};

// Renames from to to only when to does not exist. Returns 0, EEXIST when something is there,
// or the errno of the refusal (EXDEV across file systems). Where the file system has no
// rename-without-replacing, a hard link and an unlink do the same.
int RenameNoReplace(const std::string& from, const std::string& to);
// Renames from to to, replacing whatever file has that name in one step. Returns 0 or the errno.
int RenameOver(const std::string& from, const std::string& to);
// Removes the directory entry at path. Returns 0 or the errno.
int RemoveFile(const std::string& path);
// Gives the file (or the symbolic link itself) at path a second name beside it, "tmp" and
// random letters, kept in the record of temporary files, so that what it names can be put back
// by a rename after path was replaced. Returns that name, or "" when the file system refused
// one (no hard links there, no room).
std::string KeepSecondName(const std::string& path);
// Removes a name KeepSecondName gave, and its record.
void DropSecondName(const std::string& name);

// Flushes a directory's entries to disk, as far as its file system allows; a rename is only
// durable after this. Failures are not reported: the rename itself has been done, and some file
// systems refuse fsync on a directory.
void SyncDirectory(const std::string& dir);

// Six random letters and digits, for a name that no one else is likely to take.
std::string RandomSuffix();
// Writes all of bytes to fd at its offset. Returns 0 or the errno.
int WriteAll(int fd, std::string_view bytes);
// Reads the whole content of fd from its start, with positioned reads. Returns 0 or the errno.
int ReadAllAt(int fd, std::string& bytes);

// The directory part of path ("." for a bare name, "/" for a name in the root).
std::string DirectoryOf(const std::string& path);

// Makes the directory path and those above it that are missing, for this user alone (0700).
// Returns 0 when path is a directory afterwards, ENOTDIR when it is something else, or the
// errno of the refusal.
int MakeDirectories(const std::string& path);

// The file a write to path replaces: where a symbolic link at path points, else path itself.
// Returns 0, or the errno when path is a link whose target cannot be resolved.
int FinalPath(const std::string& path, std::string& resolved);
