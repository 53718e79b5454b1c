#pragma once

#include <QString>
#include <string>

namespace partcalc::window_detail {

inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets a flag for the length of a scope and puts the old value back.
class Applying {
public:
    explicit Applying(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;
    ~Applying() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

} // namespace partcalc::window_detail
