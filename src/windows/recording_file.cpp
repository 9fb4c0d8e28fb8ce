/*
 * Keeps a game's recording on disk. create() checks the name, makes the file and writes the
 * header; commit() puts it in place, append() adds to it and finish() closes it. When replacing,
 * the bytes go to a temporary file and the old recording stays until commit() renames over it; a
 * non-empty temp_ marks that state. A failed write sets stopped_, after which append() refuses and
 * finish() returns false.
 */
#include "windows/recording_file.h"

#include <cstdio>

#include "windows/console_cells.h"
#include "windows/device_names.h"

namespace kradox::windows {

namespace {

constexpr std::string_view kExists = "the file exists (add --force to replace it)";
constexpr std::string_view kLocked = "another game is recording in it";

std::wstring wide(std::string_view text) {
  const std::u16string w = utf16(text);
  // wchar_t is 16 bits on Windows, so the units are copied one for one.
  return std::wstring(w.begin(), w.end());
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // At most 1 MiB a call, which keeps the size within a DWORD: 2.5 MiB goes out as 1, 1 and 0.5.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    // Success with nothing written counts as failure, or the loop would not end.
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// True when an existing `path` is held open by a game that records in it
// (it shares no deletion, so it cannot be renamed over).
bool heldByAnother(const std::wstring& path) {
  // Asking for DELETE access is only a probe and deletes nothing. It shares everything itself, so
  // a sharing violation means that another handle withholds what it asks for. A link is probed
  // itself, not its target.
  const HANDLE h = CreateFileW(
      path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION;
  }
  CloseHandle(h);
  return false;
}

}  // namespace

std::string lastErrorText() {
  // Read before any other call can replace it.
  const DWORD code = GetLastError();
  char buffer[512] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  // System messages end in a full stop and a line break, which would spoil the middle of a
  // sentence: "Access is denied." becomes "Access is denied".
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) {
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    text = number;
  }
  return text;
}

RecordingFile::RecordingFile(std::wstring path, std::wstring temp, HANDLE file)
    : path_(std::move(path)), temp_(std::move(temp)), file_(file) {}

RecordingFile::~RecordingFile() {
  close();
}

void RecordingFile::close() {
  if (file_ != INVALID_HANDLE_VALUE) {
    CloseHandle(file_);
    // Makes close() repeatable: finish(), discard() and the destructor all call it.
    file_ = INVALID_HANDLE_VALUE;
  }
}

std::unique_ptr<RecordingFile> RecordingFile::create(const std::string& path, bool replace,
                                                     std::string_view header, std::string& whyNot) {
  const std::string refused = "cannot record in '" + path + "': ";
  if (path.empty()) {
    whyNot = refused + "no file named";
    return nullptr;
  }
  if (isDeviceName(path)) {
    whyNot = refused + "it is a device, not a file";
    return nullptr;
  }
  const std::wstring name = wide(path);
  const DWORD found = GetFileAttributesW(name.c_str());
  if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    whyNot = refused + "it is a folder";
    return nullptr;
  }
  if (found != INVALID_FILE_ATTRIBUTES && !replace) {
    whyNot = refused + std::string(kExists);
    return nullptr;
  }
  if (found != INVALID_FILE_ATTRIBUTES && heldByAnother(name)) {
    whyNot = refused + std::string(kLocked);
    return nullptr;
  }
  // With --force the new file is made beside the name, under a name of this
  // process's own, and renamed over it only when the game starts.
  std::wstring temp;
  if (replace) {
    // For "game.rec" in process 1234 this is "game.rec.1234.kradox-new".
    temp = name + L"." + std::to_wstring(GetCurrentProcessId()) + L".kradox-new";
  }
  const std::wstring& made = replace ? temp : name;
  // Readers may look in while the game records; nobody may delete or rename
  // it under the game but the game itself (which renames the new file).
  const DWORD share = FILE_SHARE_READ | (replace ? FILE_SHARE_DELETE : 0);
  // CREATE_NEW fails on an existing file, so one that appeared since the check above is not
  // overwritten.
  const HANDLE file = CreateFileW(made.c_str(), GENERIC_WRITE | DELETE, share, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    whyNot = refused + (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                            ? std::string(kExists)
                            : lastErrorText());
    return nullptr;
  }
  // From here the object owns the handle, and each later return closes it.
  std::unique_ptr<RecordingFile> f(new RecordingFile(name, temp, file));
  if (GetFileType(file) != FILE_TYPE_DISK) {
    f->discard();
    whyNot = refused + "it is a device, not a file";
    return nullptr;
  }
  if (!writeAll(file, header)) {
    // The reason is taken before discard(), whose own system calls may change the last error.
    whyNot = refused + lastErrorText();
    f->discard();
    return nullptr;
  }
  return f;
}

bool RecordingFile::commit(std::string& whyNot) {
  if (temp_.empty()) {
    return true;
  }
  // The handle stays open through the rename, so append() goes on in the same file under its final
  // name. On failure temp_ is kept, and discard() still removes the new file.
  if (MoveFileExW(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD error = GetLastError();
    whyNot =
        "cannot record in '" + utf8(std::u16string(path_.begin(), path_.end())) + "': " +
        (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? std::string(kLocked)
                                                                          : lastErrorText());
    return false;
  }
  // From now on discard() would delete the recording under its final name.
  temp_.clear();
  return true;
}

bool RecordingFile::append(std::string_view line) {
  // Nothing follows a failed write, so the file may end in a partial line but has no gap before
  // later ones.
  if (stopped_) {
    return false;
  }
  if (!writeAll(file_, line)) {
    failure_ = lastErrorText();
    stopped_ = true;
    return false;
  }
  return true;
}

bool RecordingFile::finish() {
  close();
  return !stopped_;
}

void RecordingFile::discard() {
  // Closed first, because a handle that does not share deletion would make DeleteFileW fail.
  close();
  // Only the new file goes: under --force the name it would replace stays.
  DeleteFileW(temp_.empty() ? path_.c_str() : temp_.c_str());
  temp_.clear();
  stopped_ = true;
}

}  // namespace kradox::windows
