// A folder's operations go to its view when another form of the file system opened it, else to
// the disk: one test of a pointer beside each system call.
#include "platform/folder.h"

namespace quernel::platform {

Folder Folder::OpenChild(const std::string& name) const {
  return view_ ? view_->OpenChild(name) : NativeOpenChild(name);
}

bool Folder::Read(std::vector<DirEntry>& entries) const {
  return view_ ? view_->Read(entries) : NativeRead(entries);
}

FileStat Folder::Stat(const std::string& name, bool followLink) const {
  return view_ ? view_->Stat(name, followLink) : NativeStat(name, followLink);
}

FileStat Folder::StatSelf() const { return view_ ? view_->StatSelf() : NativeStatSelf(); }

bool Folder::IsFileSystemRoot() const {
  return view_ ? view_->IsFileSystemRoot() : NativeIsFileSystemRoot();
}

bool Folder::CreateChild(const std::string& name) const {
  return view_ ? view_->CreateChild(name) : NativeCreateChild(name);
}

Status Folder::RemoveChild(const std::string& name) const {
  return view_ ? view_->RemoveChild(name) : NativeRemoveChild(name);
}

Status Folder::DeleteFile(const std::string& name) const {
  return view_ ? view_->DeleteFile(name) : NativeDeleteFile(name);
}

std::int32_t Folder::GetAttr(const std::string& name) const {
  return view_ ? view_->GetAttr(name) : NativeGetAttr(name);
}

std::int32_t Folder::SetAttr(const std::string& name, std::int32_t attr) const {
  return view_ ? view_->SetAttr(name, attr) : NativeSetAttr(name, attr);
}

}  // namespace quernel::platform
