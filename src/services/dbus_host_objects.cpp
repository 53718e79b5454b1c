#include "services/dbus_host_objects.h"

#include "services/dbus_names.h"
#include "util/trace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariant>

namespace partcalc {

namespace {

bool IsRegistered(const QDBusConnection& bus, const char* service) {
    const QDBusConnectionInterface* daemon = bus.interface();
    if (daemon == nullptr) {
        return false;
    }
    const QDBusReply<bool> reply = daemon->isServiceRegistered(QString::fromLatin1(service));
    return reply.isValid() && reply.value();
}

// One call with the short timeout; the reply's arguments, or empty on any
// failure (no such service or member, an error, a timeout).
std::optional<QList<QVariant>> Call(const QDBusConnection& bus, const char* service,
                                    const char* path, const char* interfaceName, const char* member,
                                    const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interfaceName),
        QString::fromLatin1(member));
    message.setAutoStartService(false);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, dbus::kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        TraceStep(std::string("D-Bus call ") + member +
                  " failed: " + reply.errorMessage().toStdString());
        return std::nullopt;
    }
    return reply.arguments();
}

std::optional<std::int32_t> IntegerOf(const QVariant& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<std::int32_t>(number) : std::nullopt;
}

class DBusHostObject final : public HostObject {
public:
    explicit DBusHostObject(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool ShowDialog(const std::string& protocol) override {
        return Call(bus_, dbus::kHostService, dbus::kHostPath, dbus::kHostInterface, "ShowDialog",
                    {QString::fromStdString(protocol)})
            .has_value();
    }

    std::optional<std::int32_t> IsMeasure() override {
        const auto reply =
            Call(bus_, dbus::kHostService, dbus::kHostPath, dbus::kHostInterface, "IsMeasure", {});
        if (!reply || reply->isEmpty()) {
            return std::nullopt;
        }
        return IntegerOf(reply->front());
    }

private:
    QDBusConnection bus_;
};

class DBusCalcServer final : public CalcServer {
public:
    explicit DBusCalcServer(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool PrepareClipboard(const std::string& caption) override {
        return Call(bus_, dbus::kCalcServerService, dbus::kCalcServerPath,
                    dbus::kCalcServerInterface, "PrepareClipboard",
                    {QString::fromStdString(caption)})
            .has_value();
    }

    std::optional<ClipboardCopy> CopyFromClipboard(const std::string& protocol,
                                                   const std::string& identifier,
                                                   const std::string& caption) override {
        const auto reply =
            Call(bus_, dbus::kCalcServerService, dbus::kCalcServerPath, dbus::kCalcServerInterface,
                 "CopyFromClipboard",
                 {QString::fromStdString(protocol), QString::fromStdString(identifier),
                  QString::fromStdString(caption)});
        if (!reply || reply->size() < 2) {
            return std::nullopt;
        }
        const std::optional<std::int32_t> result = IntegerOf(reply->at(0));
        if (!result) {
            return std::nullopt;
        }
        return ClipboardCopy{*result, reply->at(1).toString().toStdString()};
    }

private:
    QDBusConnection bus_;
};

// Asks the bus to start an activatable server, waiting no longer than a call.
void StartService(const QDBusConnection& bus, const char* service) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    message.setArguments({QString::fromLatin1(service), 0U});
    bus.call(message, QDBus::Block, dbus::kCallTimeoutMs);
}

} // namespace

std::unique_ptr<HostObject> FindRunningHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !IsRegistered(bus, dbus::kHostService)) {
        return nullptr;
    }
    return std::make_unique<DBusHostObject>(std::move(bus));
}

std::unique_ptr<CalcServer> MakeCalcServer() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    if (!IsRegistered(bus, dbus::kCalcServerService)) {
        StartService(bus, dbus::kCalcServerService);
        if (!IsRegistered(bus, dbus::kCalcServerService)) {
            return nullptr;
        }
    }
    return std::make_unique<DBusCalcServer>(std::move(bus));
}

} // namespace partcalc
