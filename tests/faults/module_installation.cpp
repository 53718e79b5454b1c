#include "faults/module_installation.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sstream>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace partcalc::faults {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Program files the module finds beside its executable.
const char* const kProgramFiles[] = {"partcalc.ini", "partcalc.msg", "partcalc.hlp", "calc.ini"};

bool TakesNewFiles(const fs::path& directory) {
    const fs::path probe = directory / ".write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool SetImmutable(const fs::path& directory, bool immutable) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        ::pclose(pipe);
    }
    return output;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

Tree SnapshotOf(const fs::path& directory) {
    Tree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string relative = fs::relative(it->path(), directory).string();
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status)) {
            tree[relative + "/"] = "";
        } else if (fs::is_regular_file(status)) {
            tree[relative] = testing::ReadFile(it->path());
        } else {
            // A FIFO would block the reading; its kind is what can change.
            tree[relative] =
                "<not a regular file: " + std::to_string(static_cast<int>(status.type())) + ">";
        }
    }
    return tree;
}

std::string TreeChanges(const Tree& before, const Tree& after) {
    std::string changes;
    for (const auto& [name, content] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            changes += "gone: " + name + "\n";
        } else if (found->second != content) {
            changes += "changed: " + name + "\n";
        }
    }
    for (const auto& [name, content] : after) {
        if (!before.contains(name)) {
            changes += "new: " + name + "\n";
        }
    }
    return changes;
}

UnwritableDirectory::UnwritableDirectory(fs::path directory) : directory_(std::move(directory)) {
    fs::permissions(directory_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (TakesNewFiles(directory_)) {
        // Root writes into directories without write permission.
        immutable_ = SetImmutable(directory_, true);
    }
    effective_ = !TakesNewFiles(directory_);
}

UnwritableDirectory::~UnwritableDirectory() {
    if (immutable_) {
        SetImmutable(directory_, false);
    }
    std::error_code ignored;
    fs::permissions(directory_, fs::perms::owner_write, fs::perm_options::add, ignored);
}

fs::path ModuleInstallation::DefaultModule() {
    return fs::path(PARTCALC_BIN_DIR) / "partcalc";
}

ModuleInstallation::ModuleInstallation(const fs::path& module) {
    std::string pattern = (fs::temp_directory_path() / "partcalc-faults-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(Program());
    // The programs are linked where the file system allows it: they are large
    // and never written.
    const auto place = [this](const fs::path& from, const std::string& name) {
        std::error_code linked;
        fs::create_hard_link(from, Program() / name, linked);
        if (linked) {
            fs::copy_file(from, Program() / name);
        }
    };
    place(module, "partcalc");
    for (const char* name : {"libvokcomm.so", "libvokcbf.so"}) {
        place(fs::path(PARTCALC_BIN_DIR) / name, name);
    }
    for (const char* name : kProgramFiles) {
        fs::copy_file(fs::path(PARTCALC_BIN_DIR) / name, Program() / name);
    }
    fs::copy(PARTCALC_SAMPLE_DATA, Data(), fs::copy_options::recursive);
    fs::create_directories(Settings());
    fs::create_directories(root_ / "systemp");
    fs::create_directory(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
}

ModuleInstallation::~ModuleInstallation() {
    module_.reset();
    host_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path ModuleInstallation::SessionFile() const {
    return Temp() / (protocol_ + ".tmp");
}

bool ModuleInstallation::PrepareSession(const HostOptions& options) {
    protocol_ = options.protocol;
    std::vector<std::string> argv = {PARTCALC_HOST,    "--profile",     Profile().string(),
                                     "--data",         Data().string(), "--protocol",
                                     options.protocol, "--datafile",    options.dataFile};
    for (const auto& value : options.values) {
        argv.insert(argv.end(), {"--value", value});
    }
    if (options.serve) {
        argv.insert(argv.end(), {"--serve", "--timeout", "300"});
    } else {
        // Only the session: the host would start the module beside it.
        argv.emplace_back("--no-module");
    }
    EnvironmentChanges environment = ModuleEnvironment();
    environment.push_back({"QT_QPA_PLATFORM", "offscreen"});
    host_ =
        std::make_unique<ChildProcess>(argv, environment, root_ / "host.log", root_ / "host.err");
    if (!options.serve) {
        const ChildEnd end = host_->Wait(60s);
        return end.exited && end.exitCode == 0;
    }
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until && host_->Running()) {
        if (HostLog().find("Prepared protocol ") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::string ModuleInstallation::HostLog() const {
    return testing::ReadFile(root_ / "host.log") + testing::ReadFile(root_ / "host.err");
}

EnvironmentChanges ModuleInstallation::ModuleEnvironment() const {
    return {{"TESSARON_HOME", Profile().string()},
            {"XDG_CONFIG_HOME", Settings().string()},
            {"TMPDIR", (root_ / "systemp").string()},
            {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"PARTCALC_TRACE", "1"},
            // Leaks are checked, with the toolkit's own allocations suppressed
            // by the project's reviewed list.
            {"ASAN_OPTIONS", "detect_leaks=1"},
            {"LSAN_OPTIONS", "suppressions=" PARTCALC_LSAN_SUPPRESSIONS ":print_suppressions=0"},
            {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1"}};
}

void ModuleInstallation::StartModule(const std::vector<std::string>& arguments,
                                     const EnvironmentChanges& changes) {
    std::vector<std::string> argv = {(Program() / "partcalc").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    EnvironmentChanges environment = ModuleEnvironment();
    environment.insert(environment.end(), changes.begin(), changes.end());
    module_ = std::make_unique<ChildProcess>(argv, environment, root_ / "module.out",
                                             root_ / "module.err");
}

ChildEnd ModuleInstallation::WaitForModule(std::chrono::seconds deadline) {
    return module_ ? module_->Wait(deadline) : ChildEnd{};
}

std::string ModuleInstallation::ModuleErrors() const {
    return testing::ReadFile(root_ / "module.err");
}

namespace display {

std::optional<std::string> WaitForWindow(const std::string& pattern, bool byName,
                                         std::chrono::seconds deadline) {
    const std::string output =
        Shell("timeout " + std::to_string(deadline.count()) +
              " " PARTCALC_XDOTOOL " search --sync --onlyvisible " +
              (byName ? "--name " : "--class ") + Quoted(pattern) + " 2>/dev/null");
    std::istringstream lines(output);
    std::string window;
    if (!std::getline(lines, window) || window.empty()) {
        return std::nullopt;
    }
    return window;
}

std::vector<std::string> WindowsOfClass(const std::string& pattern) {
    std::istringstream lines(Shell("timeout 10 " PARTCALC_XDOTOOL " search --onlyvisible --class " +
                                   Quoted(pattern) + " 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string window; std::getline(lines, window);) {
        if (!window.empty()) {
            windows.push_back(window);
        }
    }
    return windows;
}

void Keys(const std::string& window, const std::vector<std::string>& keys) {
    Shell("timeout 10 " PARTCALC_XDOTOOL " windowfocus --sync " + window + " 2>/dev/null");
    std::this_thread::sleep_for(300ms);
    for (const auto& key : keys) {
        Shell("timeout 10 " PARTCALC_XDOTOOL " key --clearmodifiers " + Quoted(key) +
              " 2>/dev/null");
        std::this_thread::sleep_for(400ms);
    }
}

void Type(const std::string& window, const std::string& text) {
    Shell("timeout 10 " PARTCALC_XDOTOOL " windowfocus --sync " + window + " 2>/dev/null");
    Shell("timeout 60 " PARTCALC_XDOTOOL " type --delay 15 " + Quoted(text) + " 2>/dev/null");
    std::this_thread::sleep_for(400ms);
}

std::optional<Geometry> GeometryOf(const std::string& window) {
    std::istringstream lines(
        Shell("timeout 10 " PARTCALC_XDOTOOL " getwindowgeometry --shell " + window));
    std::map<std::string, int> values;
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
    }
    if (!values.contains("X") || !values.contains("WIDTH")) {
        return std::nullopt;
    }
    return Geometry{values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

} // namespace display

std::optional<std::string> WaitForModuleWindow() {
    auto window = display::WaitForWindow("partcalc", false, 60s);
    if (window) {
        // The first paint and the focus of the first row come after the map.
        std::this_thread::sleep_for(800ms);
    }
    return window;
}

} // namespace partcalc::faults
