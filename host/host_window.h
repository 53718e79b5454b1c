#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace partcalc::host {

// The host's window for a person: what the module asked and the protocols it
// handed back, and a field for a length measured in the drawing.
class HostWindow final : public QWidget {
    Q_OBJECT
public:
    // `answer` receives the typed length, or "-1" when the user measures nothing.
    explicit HostWindow(std::function<void(const std::string&)> answer);

    void Log(const std::string& text);
    // The module waits for a measurement: the field takes the user's length.
    void AskForLength();

private:
    void Answer(const std::string& text);

    std::function<void(const std::string&)> answer_;
    QPlainTextEdit* log_;
    QLineEdit* length_;
    QPushButton* send_;
    QPushButton* none_;
};

} // namespace partcalc::host
