/*
 * Stamps the file a name leads to with its device, inode, size and last write time from stat, and
 * compares a new stamp with an earlier one to detect a file changed during a read;
 * CheckFileUnchanged turns a change into ThrowFileChanged's EInOutError.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

#include "foundation/Errors.h"

namespace sarnova {

void (*GAfterFileRead)(const std::filesystem::path& Name) = nullptr;

TFileStamp FileStampOf(const std::filesystem::path& Name) {
    struct stat Status {};
    if (::stat(Name.c_str(), &Status) != 0) return {};
    TFileStamp Stamp;
    Stamp.Exists = true;
    Stamp.Device = static_cast<std::uint64_t>(Status.st_dev);
    Stamp.Inode = static_cast<std::uint64_t>(Status.st_ino);
    Stamp.Size = static_cast<std::uint64_t>(Status.st_size);
    // For example, 2 s and 5 ns give 2000000005.
    Stamp.Modified = static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1000000000 + Status.st_mtim.tv_nsec;
    return Stamp;
}

bool FileChangedSince(const std::filesystem::path& Name, const TFileStamp& Before) {
    if (!Before.Exists) return false;
    if (GAfterFileRead) GAfterFileRead(Name);
    return FileStampOf(Name) != Before;
}

void ThrowFileChanged(const std::string& Name) { throw EInOutError(Name + ": the file was changed while it was read"); }

void CheckFileUnchanged(const std::filesystem::path& Name, const TFileStamp& Before) {
    if (FileChangedSince(Name, Before)) ThrowFileChanged(Name.string());
}

}  // namespace sarnova
