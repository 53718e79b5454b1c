#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

namespace partcalc::host {

// The host object on the bus (Tessaron.CBase at /CBase). What it does with a
// dialog request or a measurement is up to the host's mode.
class CBaseObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Tessaron.CBase")
public:
    std::function<void(const std::string& protocol)> onShowDialog;
    // Non-zero when the host measures; the answer goes into measure.ini.
    std::function<int()> onIsMeasure;

public slots:
    void ShowDialog(const QString& protocol);
    int IsMeasure();
};

// The calculation server on the bus (VokCalcSrv.OleCalcServer at
// /OleCalcServer): copies the clipboard protocol into a named protocol.
class CalcServerObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "VokCalcSrv.OleCalcServer")
public:
    CalcServerObject(std::filesystem::path tempDirectory, std::string clipProtocol)
        : tempDirectory_(std::move(tempDirectory)), clipProtocol_(std::move(clipProtocol)) {}

    std::function<void(const std::string& line)> log;

public slots:
    int PrepareClipboard(const QString& caption);
    int CopyFromClipboard(const QString& protocol, const QString& identifier,
                          const QString& caption, QString& protocolOut);

private:
    std::filesystem::path tempDirectory_;
    std::string clipProtocol_;
};

// Registers both objects under their names on the session bus. False, with a
// reason on standard error, when the bus or a name is not available.
bool RegisterHostObjects(CBaseObject& host, CalcServerObject& server);

} // namespace partcalc::host
