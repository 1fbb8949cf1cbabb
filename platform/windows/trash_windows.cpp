// The Recycle Bin, through the shell's IFileOperation: one operation per batch of files, with
// recycle-on-delete and no interface at all (no confirmation, no progress window, no error box),
// so that an unattended run never waits for a click. Each file is named by the path the system
// gives its open folder now, not by the user's path, so that a folder swapped for a junction
// after the listing does not redirect it; a link goes itself, as the shell deletes links.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/trash.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// What the shell says of each item once it was handled: its result, and the item it became in
// the Recycle Bin.
class Sink final : public IFileOperationProgressSink {
 public:
  struct Done {
    std::wstring source;
    HRESULT result = E_FAIL;
    std::wstring recycled;
  };
  std::vector<Done> done;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IFileOperationProgressSink)) {
      *ppv = static_cast<IFileOperationProgressSink*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the caller's stack for the operation only.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                         IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                         IShellItem*) override {
    return S_OK;
  }
  // An item the shell means to delete for good (a volume without a bin, a file too large for it)
  // is refused, and with it the rest of the batch: what cannot reach the bin stays.
  HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
    return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0 ? S_OK
                                                         : HRESULT_FROM_WIN32(ERROR_CANCELLED);
  }
  HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem* item, HRESULT hr,
                                           IShellItem* created) override {
    Done d;
    d.source = PathOf(item);
    d.result = hr;
    d.recycled = PathOf(created);
    done.push_back(std::move(d));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                        IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

 private:
  static std::wstring PathOf(IShellItem* item) {
    if (item == nullptr) return L"";
    PWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || name == nullptr) return L"";
    std::wstring out(name);
    CoTaskMemFree(name);
    return out;
  }
};

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
};

// COM for the calling thread, for the time of one batch: the deleting threads are the run's own.
struct ComScope {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

Status Failed(const std::string& name, HRESULT hr) {
  // The shell's own failures carry a Win32 code (HRESULT_FROM_WIN32); others are kept whole.
  const std::int64_t code =
      HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : static_cast<std::int64_t>(hr);
  return SystemError(Operation::kDeleteFile, name, code);
}

std::wstring Lower(std::wstring s) {
  CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// "C:\$Recycle.Bin\S-1-5-21-...": the folder above the recycled item.
std::string BinOf(const std::string& recycled) {
  if (recycled.empty()) return "Corbeille";
  return ContainingFolder(recycled);
}

}  // namespace

struct Trash::Impl {};

Trash::Trash() : impl_(std::make_unique<Impl>()) {}
Trash::~Trash() = default;

Status Trash::Send(const Folder& dir, const std::string& name, const std::string& path,
                   TrashedFile* out) {
  std::vector<TrashedFile> sent;
  const std::vector<Status> s = SendAll({TrashRequest{&dir, name, path}}, sent);
  if (s.front().ok() && out != nullptr && !sent.empty()) *out = std::move(sent.front());
  return s.front();
}

std::vector<Status> Trash::SendAll(const std::vector<TrashRequest>& requests,
                                   std::vector<TrashedFile>& out) {
  std::vector<Status> statuses(requests.size());
  // The items given to the shell, by the index of their request.
  std::vector<std::wstring> sources(requests.size());
  const ComScope com;
  Released<IFileOperation> op;
  if (FAILED(com.hr) ||
      FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&op.p)))) {
    for (std::size_t i = 0; i < requests.size(); ++i) {
      statuses[i] = Status::Refused(Operation::kDeleteFile, requests[i].name, ErrorKind::kNoTrash);
    }
    return statuses;
  }
  // FOFX_RECYCLEONDELETE with FOF_ALLOWUNDO: to the Recycle Bin; FOF_NO_UI: no window of any
  // kind, every error answered through the sink instead.
  op.p->SetOperationFlags(FOF_NO_UI | FOFX_RECYCLEONDELETE | FOF_ALLOWUNDO);
  std::size_t queued = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const TrashRequest& r = requests[i];
    const auto refused = [&](ErrorKind kind) {
      statuses[i] = Status::Refused(Operation::kDeleteFile, r.name, kind);
    };
    if (r.dir == nullptr || !r.dir->ok() || r.dir->View() != nullptr) {
      refused(ErrorKind::kNotFound);
      continue;
    }
    if (!IsOneName(r.name)) {
      refused(ErrorKind::kInvalidName);
      continue;
    }
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    const FileStat s = StatOfChild(*r.dir, r.name, false, &attributes);
    if (!s.exists) {
      statuses[i] = SystemError(Operation::kDeleteFile, r.name, ERROR_FILE_NOT_FOUND);
      continue;
    }
    if (s.isDir && !s.isLink) {
      refused(ErrorKind::kIsFolder);
      continue;
    }
    // As a deletion: a read-only file stays.
    if (s.readOnly) {
      refused(ErrorKind::kReadOnlyFile);
      continue;
    }
    const std::optional<std::wstring> child = ChildPath(*r.dir, r.name);
    const std::optional<std::wstring> plain =
        child ? Widen(FromLongForm(Narrow(*child))) : std::nullopt;
    if (!plain || plain->empty()) {
      refused(ErrorKind::kNameTooLong);
      continue;
    }
    Released<IShellItem> item;
    const HRESULT hr = SHCreateItemFromParsingName(plain->c_str(), nullptr, IID_PPV_ARGS(&item.p));
    if (FAILED(hr)) {
      statuses[i] = Failed(r.name, hr);
      continue;
    }
    const HRESULT q = op.p->DeleteItem(item.p, nullptr);
    if (FAILED(q)) {
      statuses[i] = Failed(r.name, q);
      continue;
    }
    sources[i] = Lower(*plain);
    ++queued;
  }
  if (queued == 0) return statuses;

  Sink sink;
  DWORD cookie = 0;
  const bool advised = SUCCEEDED(op.p->Advise(&sink, &cookie));
  const HRESULT performed = op.p->PerformOperations();
  if (advised) op.p->Unadvise(cookie);
  BOOL aborted = FALSE;
  op.p->GetAnyOperationsAborted(&aborted);

  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (sources[i].empty()) continue;
    const TrashRequest& r = requests[i];
    const Sink::Done* d = nullptr;
    for (const Sink::Done& x : sink.done) {
      if (Lower(x.source) == sources[i]) d = &x;
    }
    // The name must be gone from its folder: the shell's word alone is not taken for it.
    const bool gone = !StatOfChild(*r.dir, r.name, false).exists;
    if (d != nullptr && SUCCEEDED(d->result) && gone && !d->recycled.empty()) {
      const std::string recycled = Narrow(d->recycled);
      out.push_back(TrashedFile{r.path, recycled, BinOf(recycled)});
      statuses[i] = Status::Ok();
    } else if (d != nullptr && FAILED(d->result)) {
      statuses[i] = Failed(r.name, d->result);
    } else if (gone && SUCCEEDED(performed) && !aborted) {
      // No word from the shell (no sink): gone, but where to is unknown, so it cannot be put back
      // by undo.
      out.push_back(TrashedFile{r.path, "", "Corbeille"});
      statuses[i] = Status::Ok();
    } else {
      statuses[i] = FAILED(performed)
                        ? Failed(r.name, performed)
                        : Status::Refused(Operation::kDeleteFile, r.name, ErrorKind::kNoTrash);
    }
  }
  return statuses;
}

std::string TrashFolderFor(const std::string& path) {
  (void)path;
  return "Corbeille";
}

Status RestoreFromTrash(const TrashedFile& file) {
  const auto refused = [&](ErrorKind kind) {
    return Status::Refused(Operation::kRestore, file.original, kind);
  };
  const std::optional<std::wstring> from = NativePath(file.trashPath);
  const std::optional<std::wstring> to = NativePath(file.original);
  if (file.trashPath.empty() || !from || !to) return refused(ErrorKind::kNotFound);
  if (!StatOfPath(*from, false).exists) return refused(ErrorKind::kNotFound);
  if (StatOfPath(*to, false).exists) return refused(ErrorKind::kExists);
  if (!ForceDirectories(ContainingFolder(file.original))) return refused(ErrorKind::kNotFound);
  // No replacing: a file that came meanwhile keeps its place.
  if (!MoveFileExW(from->c_str(), to->c_str(), 0)) {
    return SystemError(Operation::kRestore, file.original, GetLastError());
  }
  // The bin keeps what it knows of "$Rxxxx.ext" in "$Ixxxx.ext" beside it.
  const std::string name(NamePart(file.trashPath));
  if (name.size() > 2 && name[0] == '$' && name[1] == 'R') {
    const std::optional<std::wstring> info =
        NativePath(JoinPath(ContainingFolder(file.trashPath), "$I" + name.substr(2)));
    if (info) DeleteFileW(info->c_str());
  }
  return Status::Ok();
}

}  // namespace quernel::platform
