#pragma once

#include <string>

namespace partcalc {

// Why a file could not be written, so that a caller can tell its user in a
// message that names the file.
enum class WriteFailure {
    None,
    FolderMissing, // the file's folder does not exist
    NotWritable,   // a write-protected file, a folder we may not write, a read-only file system
    NotAFile,      // a folder, pipe or device, or a link where links are not followed
    OthersFile,    // another user's file in a folder that others may write
    Locked,        // another writer held the file longer than the lock's bound
    Unreadable,    // the file exists but cannot be read, so its other lines cannot be kept
    Failed,        // anything else (a full disk, an I/O error)
};

struct WriteResult {
    WriteFailure failure = WriteFailure::None;
    int error = 0; // the system's error number where one applies

    static WriteResult Failure(WriteFailure failure, int error = 0) { return {failure, error}; }
    explicit operator bool() const { return failure == WriteFailure::None; }
};

// A short English reason ("the folder does not exist"), for traces and for
// callers without a message text of their own.
std::string DescribeWriteFailure(const WriteResult& result);

// The failure that an errno of open, rename or write stands for.
WriteResult WriteFailureOf(int error);

} // namespace partcalc
