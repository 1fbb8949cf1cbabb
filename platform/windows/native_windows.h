// What the Windows sources share: the HANDLE inside a UniqueHandle, UTF-8 names turned into the
// wide long form the system takes (and back), one look-up of an open handle, and file times.
// Names are UTF-8 everywhere else (WTF-8 for the rare name that holds a surrogate alone); they are
// converted here, at the system call, and nowhere else.
#ifndef QUERNEL_PLATFORM_WINDOWS_NATIVE_WINDOWS_H_
#define QUERNEL_PLATFORM_WINDOWS_NATIVE_WINDOWS_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winternl.h>
// Folder::DeleteFile is ours: the system's macro would rename it in these sources only.
#undef DeleteFile

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folder.h"
#include "platform/handle.h"
#include "platform/run_lock.h"
#include "platform/temp_file.h"

namespace quernel::platform {

struct NativeAccess {
  static HANDLE Get(const UniqueHandle& h) { return reinterpret_cast<HANDLE>(h.value_); }
  // Takes ownership of `h`; INVALID_HANDLE_VALUE or null gives an invalid handle.
  static UniqueHandle Adopt(HANDLE h) {
    UniqueHandle u;
    if (h != INVALID_HANDLE_VALUE && h != nullptr) u.value_ = reinterpret_cast<std::intptr_t>(h);
    return u;
  }
  static HANDLE Get(const Folder& f) { return Get(f.handle_); }
  // True for a folder open on the disk; false for one of another form of the file system, which
  // has no handle to act through.
  static bool OnDisk(const Folder& f) { return f.handle_.valid(); }
  static UniqueHandle& Handle(Folder& f) { return f.handle_; }
  static HANDLE Get(const TemporaryFile& t) { return Get(t.handle_); }
  static UniqueHandle& Handle(RunLock& l) { return l.handle_; }
};

// Owns the T (or array of T) the system allocated for the caller with LocalAlloc
// (CommandLineToArgvW's array, FormatMessage's text) and frees it once.
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};
template <class T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

// UTF-16 of the program's text: UTF-8, or WTF-8 where a name holds a surrogate alone
// (common/wtf8.h); nullopt for bytes that are neither, which name no file.
std::optional<std::wstring> Widen(std::string_view text);
// The program's text of UTF-16 text: UTF-8, WTF-8 for a surrogate alone, so that Widen gives the
// very same name back.
std::string Narrow(std::wstring_view text);

// The path as the wide calls take it: absolute, tidied by the system, in the "\\?\" form that
// lifts the 260-character limit and keeps every byte of the names. nullopt when the text cannot
// stand for a path: empty, holding a NUL byte (the call would stop there and act on another
// file), or not UTF-8. Device names ("\\.\", "NUL") are left as the system gives them.
std::optional<std::wstring> NativePath(const std::string& path);

// The path a long-form path stands for, written the usual way: "\\?\C:\x" gives "C:\x" ("\\?\C:"
// the drive's root "C:\"), "\\?\UNC\server\share\x" gives "\\server\share\x". Empty for a path in
// neither form: a device ("\\.\..."), a volume by its id, a path not in the long form.
std::string FromLongForm(std::string_view path);

// The path of what `h` is open on, as the system resolves it (links followed, names as stored on
// the disk), in the long form ("\\?\C:\...", "\\?\UNC\server\share\..."); empty when the system
// gives none.
std::string FinalPathOf(HANDLE h);

// True when `name` is one name inside a folder: not empty, not "." or "..", without a delimiter
// ("\\", "/"), a drive or stream colon, or a NUL byte.
bool IsOneName(const std::string& name);

// Every sharing mode: others may read, write, rename and delete meanwhile.
inline constexpr ULONG kAllSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How OpenInFolder opens a name inside a folder, in the system's own terms (NtCreateFile): the
// access asked for, the sharing left to others, the disposition (FILE_OPEN, FILE_CREATE), the
// options (FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE, FILE_OPEN_REPARSE_POINT...) and the
// attributes of a file it creates.
struct ChildOpen {
  ACCESS_MASK access = 0;
  ULONG sharing = kAllSharing;
  ULONG disposition = FILE_OPEN;
  ULONG options = 0;
  ULONG attributes = 0;
};

// Opens or creates `name` inside the open folder `dir`, relative to the folder's handle: no path
// is built from the folder's, so that the folder acted in is the one held, whatever became of its
// path meanwhile, and no depth is out of reach. Synchronous, SYNCHRONIZE and FILE_READ_ATTRIBUTES
// always asked for; names matched without regard to case, as the wide calls match them. Invalid,
// with the system's error as GetLastError gives it, when the folder is not open on the disk,
// `name` is not one name, or the system refuses.
UniqueHandle OpenInFolder(const Folder& dir, const std::string& name, const ChildOpen& how);

// One look-up of `name` inside `dir`, relative to its handle, following a link or not. A file that
// the system lets no one open, not even for its attributes (the paging file), is looked up in the
// folder's own listing. `attributes`, when given, receives the name's attribute word
// (INVALID_FILE_ATTRIBUTES when it is missing).
FileStat StatOfChild(const Folder& dir, const std::string& name, bool followLink,
                     DWORD* attributes = nullptr);

// Gives the file open as `h` (with DELETE access) the name `name` inside the open folder `dir`,
// relative to the folder's handle; `replace` lets it take the place of a file of that name. 0,
// else the system's error.
DWORD RenameInto(HANDLE h, const Folder& dir, const std::string& name, bool replace);

// The long-form path of `name` inside the open folder `dir`, from the path the system gives the
// folder now; nullopt when the folder is not open or `name` is not one name. Only for the calls
// that take nothing but paths (MoveFileExW); everything else is reached through OpenInFolder.
std::optional<std::wstring> ChildPath(const Folder& dir, const std::string& name);

// Opens `path` for a look-up only (attributes and times; no content is read, so no sharing mode of
// another program stands in the way). Without `followLink` a reparse point is opened itself.
UniqueHandle OpenForLookUp(const std::wstring& path, bool followLink, DWORD extraAccess = 0);

// What the system tells of an open handle.
FileStat StatOfHandle(HANDLE h);
// The attribute word of what `h` is open on; INVALID_FILE_ATTRIBUTES when it cannot be read.
DWORD AttributesOf(HANDLE h);
// One look-up of `path`, through a handle where the system gives one, else by its attributes.
FileStat StatOfPath(const std::wstring& path, bool followLink);

// True for a reparse point that stands for another name (a symbolic link, a junction): those are
// links. Other reparse points (deduplicated or cloud files) are the files they hold.
bool IsLinkTag(DWORD attributes, DWORD reparseTag);

// Deletes what `h` is open on (it was opened with DELETE access): its name goes at once, even
// while another program holds it open (an indexer, an antivirus), where the file system can;
// elsewhere when the last handle closes. `readOnlyChecked`: the caller has found the file not
// read-only, or has decided so; the attribute is then not checked again. False with the system's
// error.
bool DeleteThroughHandle(HANDLE h, bool readOnlyChecked = false);

// The system's 100-nanosecond ticks since 1601 and seconds since 1970, both ways.
void FileTimeToSeconds(const FILETIME& ft, std::int64_t& seconds, std::int64_t& nanoseconds);
FILETIME SecondsToFileTime(std::int64_t seconds, std::int64_t nanoseconds);

// The last error of the system as the sources report it (a positive code; 1 when there is none).
inline std::int32_t LastErrorCode() {
  const DWORD e = GetLastError();
  return e == 0 ? 1 : static_cast<std::int32_t>(e);
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_WINDOWS_NATIVE_WINDOWS_H_
