#pragma once

#include <QByteArray>
#include <QString>

// Single-entry file operations under a project copy or move. Paths are local paths in the
// file system's encoding (QFile::encodeName), so names that are not valid UTF-8 survive.
// Symbolic links are never followed: a link is copied or moved as a link.
//
// Each operation returns false on failure and sets `error` to the system's message for it
// (or to kFileExistsText). Safe to call from any thread.

// The message of a move onto an entry that exists.
inline constexpr const char* kFileExistsText = "The specified file already exists";

// Copies the regular file `source` to `target` with its permission bits and modification
// time. Without `replace`, an existing `target` fails with kFileExistsText. With `replace`,
// an existing target is swapped for the new file only once every byte is written. A failed
// copy removes what it wrote: it never leaves a truncated target, and a replaced target
// stays as it was. A source that is not a regular file (a FIFO, a socket, a device) fails.
bool CopyRegularFile(const QByteArray& source, const QByteArray& target, bool replace,
                     QString& error);

// Creates at `target` a symbolic link with the same text as the link `source`. Without
// `replace`, an existing `target` fails with kFileExistsText; with it, the existing entry
// is swapped for the new link (a folder is not replaced).
bool CopySymlink(const QByteArray& source, const QByteArray& target, bool replace, QString& error);

// Moves the file, link or other non-folder entry `source` to `target`, never replacing an
// existing target (that fails with kFileExistsText). Within one file system it is a
// rename; across file systems a copy followed by removing the source.
bool MoveEntry(const QByteArray& source, const QByteArray& target, QString& error);
