// Which file a name leads to and the state it is in, so that a reader can tell a file that another
// program changed while it was being read (cut short, written over, replaced) from one read whole.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace sarnova {

struct TFileStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    // The time of the last write, in nanoseconds.
    std::int64_t Modified = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of the file Name leads to now (symbolic links followed); one that does not exist when
// there is no such file.
TFileStamp FileStampOf(const std::filesystem::path& Name);

// Called with the name of a file that has been read, before its stamp is taken again: where tests
// change the file between the read and the comparison. None in the program.
extern void (*GAfterFileRead)(const std::filesystem::path& Name);

// True when the file Name leads to is not the one Before stamped, or no longer as it was then. A
// file that did not exist before is not counted as changed.
bool FileChangedSince(const std::filesystem::path& Name, const TFileStamp& Before);

// The error for such a file: EInOutError "<Name>: the file was changed while it was read".
[[noreturn]] void ThrowFileChanged(const std::string& Name);

// Throws that error when FileChangedSince(Name, Before).
void CheckFileUnchanged(const std::filesystem::path& Name, const TFileStamp& Before);

}  // namespace sarnova
