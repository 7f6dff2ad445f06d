// File and folder helpers over the file layer: existence, folder trees, appending, attribute letters.
// Paths are CP949 with "\" separators.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fsys.h"
#include "core/notify.h"

namespace sx {

// The native build runs on a host whose paths start with "/" and may use "/" between folders.
#ifdef _WIN32
constexpr bool kHostPaths = false;
#else
constexpr bool kHostPaths = true;
#endif

// Longest path the tree walks will build; deeper entries are left alone and reported as failures.
constexpr size_t kMaxTreePath = 4096;

// True when the file can be opened for reading.
bool fileExists(std::string_view path);
// 0 absent, 1 file, 2 folder.
int pathKind(std::string_view path);

// Opens path; on failure with an owner window tells the user which file did not open.
File openOrComplain(std::string_view path, File::Mode mode, WindowHandle owner);

// Length of the root a folder path starts from: 3 for a drive root "X:\", the length up to and
// including the "\" after the share for a network root "\\server\share\" (the whole text when
// nothing follows the share). 0 for any other form. hostPaths also accepts a leading "/"
// (length 1), the native build's mapping onto the host.
size_t folderRootLength(std::string_view path, bool hostPaths = kHostPaths);
// Length of the folder part of path: up to and including its last "\" (or "/" with hostPaths).
size_t folderPartLength(std::string_view path, bool hostPaths = kHostPaths);

// A name the system takes for a device whatever its extension: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1 to COM9, LPT1 to LPT9 ("con.txt" and "NUL .cdl" alike). Opening one reads or
// writes the device, never a file.
bool isDeviceName(std::string_view name);

// Creates every missing folder of path up to its last "\". False for a root form that
// folderRootLength does not accept or when a folder cannot be created.
bool makeFolders(std::string_view path);

enum class TreeKind { Copy = 0, Move = 1, Delete = 2 };
// Walks every file and sub-folder of folder (links are never followed):
//   Copy   copies them into target, overwriting files there;
//   Move   moves them into target and removes the emptied folders, finally folder itself;
//   Delete clears each file's attributes, deletes it, removes the emptied folders and finally
//          folder itself (target is not used).
// Goes on past failures; true when every step succeeded. Copying or moving a folder into
// itself is refused.
bool treeOperation(std::string_view folder, std::string_view target, TreeKind kind);

// Depth-first search below folder for a file named name (ASCII case ignored): the files of a
// folder are looked at before its sub-folders. The found path goes into out (size bytes);
// a path that does not fit is passed over. False when nothing was found.
bool findInTree(std::string_view folder, std::string_view name, char* out, size_t size);
template <size_t N> bool findInTree(std::string_view folder, std::string_view name, char (&out)[N]) {
  return findInTree(folder, name, out, N);
}

enum class AppendResult {
  Done = 0,
  SourceUnreadable = 2,
  TargetNotCreatable = 3,
  ReadError = 4,
  WriteError = 5,
  ShortWrite = 6,
};
// Appends the bytes of source to target, creating it. After a read or write failure the
// half-appended target is deleted; a target that could not be opened is left as it was (an
// existing file the program may not write is not destroyed).
AppendResult appendFile(std::string_view target, std::string_view source);

// Writes text, then breaks times CR LF. Returns the bytes written.
long writeLine(File& file, std::string_view text, int breaks);

// Attribute bits as the letters A, D, H, R, S in this order; "N" when none of them is set.
std::string attributeLetters(uint32_t attributes);
// The letters back to bits (either case; other characters are ignored). "N" alone gives
// kAttrNormal, the value the system takes for "no attributes".
uint32_t parseAttributeLetters(std::string_view letters);

}  // namespace sx
