#include "util/write_result.h"

#include <cerrno>
#include <cstring>

namespace partcalc {

std::string DescribeWriteFailure(const WriteResult& result) {
    switch (result.failure) {
    case WriteFailure::None:
        return "written";
    case WriteFailure::FolderMissing:
        return "the folder does not exist";
    case WriteFailure::NotWritable:
        return "the file or its folder may not be written";
    case WriteFailure::NotAFile:
        return "it is no regular file";
    case WriteFailure::OthersFile:
        return "it belongs to another user in a shared folder";
    case WriteFailure::Locked:
        return "another program keeps it locked";
    case WriteFailure::Unreadable:
        return "it cannot be read";
    case WriteFailure::Failed:
        break;
    }
    return result.error != 0 ? std::strerror(result.error) : "it cannot be written";
}

WriteResult WriteFailureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return WriteResult::Failure(WriteFailure::FolderMissing, error);
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteResult::Failure(WriteFailure::NotWritable, error);
    case ELOOP:
    case EISDIR:
    case ENXIO:
        return WriteResult::Failure(WriteFailure::NotAFile, error);
    default:
        return WriteResult::Failure(WriteFailure::Failed, error);
    }
}

} // namespace partcalc
