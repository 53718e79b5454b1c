/*
 * Implements the slots of the two bus objects and puts them on the session bus. The dialog and
 * measurement slots only forward to callbacks that the host's mode sets after construction. The
 * clipboard slot hands the work to CopyClipboardInto, using the temp directory and clip protocol
 * fixed when the object was built. RegisterHostObjects exports each object's slots at its path and
 * then claims its service name.
 */
#include "host_objects.h"

#include "clipboard_server.h"

#include <QDBusConnection>
#include <QDBusError>
#include <iostream>

namespace partcalc::host {

void CBaseObject::ShowDialog(const QString& protocol) {
    if (onShowDialog) {
        onShowDialog(protocol.toStdString());
    }
}

int CBaseObject::IsMeasure() {
    // Without a callback the answer is 0, the same as a host that does not measure.
    return onIsMeasure ? onIsMeasure() : 0;
}

int CalcServerObject::PrepareClipboard(const QString& caption) {
    if (log) {
        log("PrepareClipboard " + caption.toStdString());
    }
    // Always reports success, since nothing is prepared beyond the log line.
    return 1;
}

int CalcServerObject::CopyFromClipboard(const QString& protocol, const QString& identifier,
                                        const QString& caption, QString& protocolOut) {
    // The output argument gives back the same protocol name the caller passed; the copy's status
    // is the slot's return value.
    protocolOut = protocol;
    const std::int32_t result =
        CopyClipboardInto(tempDirectory_, clipProtocol_, protocol.toStdString());
    if (log) {
        log("CopyFromClipboard " + protocol.toStdString() + " " + identifier.toStdString() + " " +
            caption.toStdString() + ": " + std::to_string(result));
    }
    return result;
}

bool RegisterHostObjects(CBaseObject& host, CalcServerObject& server) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::cerr << "partcalc-host: no session bus; the module will find no host object\n";
        return false;
    }
    const struct {
        QObject* object;
        const char* service;
        const char* path;
    } objects[] = {{&host, "Tessaron.CBase", "/CBase"},
                   {&server, "VokCalcSrv.OleCalcServer", "/OleCalcServer"}};
    // A failure on one object does not stop the other from being registered; the result is false
    // if either failed.
    bool all = true;
    for (const auto& entry : objects) {
        if (!bus.registerObject(QString::fromLatin1(entry.path), entry.object,
                                QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QString::fromLatin1(entry.service))) {
            std::cerr << "partcalc-host: cannot serve " << entry.service
                      << " on the session bus: " << bus.lastError().message().toStdString() << "\n";
            all = false;
        }
    }
    return all;
}

} // namespace partcalc::host
