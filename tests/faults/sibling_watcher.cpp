// Another local user watching a shared temp directory: opens every sibling of
// TARGET the moment it is made, and once it is gone reads what the open gave.
//
//   sibling_watcher DIR TARGET SECONDS
//
// Prints "made N opened M read K": siblings seen, opened, and opened ones
// that gave any content.
#include "util/file_descriptor.h"
#include "util/regular_file.h"
#include "util/sibling_names.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <vector>

using namespace partcalc;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sibling_watcher DIR TARGET SECONDS\n";
        return 2;
    }
    const std::string directory = argv[1];
    const std::string target = argv[2];
    const FileDescriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!watch || ::inotify_add_watch(watch.get(), directory.c_str(), IN_CREATE) < 0) {
        std::cerr << "cannot watch " << directory << "\n";
        return 2;
    }
    std::cout << "ready" << std::endl;
    int made = 0;
    std::vector<FileDescriptor> opened;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    alignas(inotify_event) char buffer[64 * 1024];
    while (std::chrono::steady_clock::now() < until) {
        pollfd ready{watch.get(), POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        const ssize_t got = ::read(watch.get(), buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0 || !IsSiblingName(event->name, target)) {
                continue;
            }
            ++made;
            FileDescriptor fd(
                ::open((directory + "/" + event->name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (fd) {
                opened.push_back(std::move(fd));
            }
        }
    }
    int read = 0;
    for (const FileDescriptor& fd : opened) {
        const auto content = ReadToEnd(fd.get());
        read += content && !content->empty() ? 1 : 0;
    }
    std::cout << "made " << made << " opened " << opened.size() << " read " << read << std::endl;
    return 0;
}
