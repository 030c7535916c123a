/*
 * Plain value records that the instance readers fill from the server's answers and that the
 * instance events carry. Each record compares member by member. TInstanceDetail nests
 * TInstanceSettings and TInstanceCount, and TInstances is the list read from
 * /instance/fetchInstances.
 */
#pragma once

#include <QList>
#include <QString>

namespace talvora {

// What the server says about its instances (each one WhatsApp connection with its own key).

struct TInstanceStatus {
    QString InstanceName;
    QString State;
    bool operator==(const TInstanceStatus&) const = default;
};

// The result of /instance/create as lerInstanciaCriada reads it, and the value OnCriarInstancia
// carries.
struct TInstanceResponse {
    QString InstanceName;
    QString Status;
    QString ApiKey;
    QString InstanceId;
    bool operator==(const TInstanceResponse&) const = default;
};

struct TInstanceSettings {
    bool RejectCall = false;
    QString MsgCall;
    bool GroupsIgnore = false;
    bool AlwaysOnline = false;
    bool ReadMessages = false;
    bool ReadStatus = false;
    bool SyncFullHistory = false;
    QString CreatedAt;
    QString UpdatedAt;
    bool operator==(const TInstanceSettings&) const = default;
};

struct TInstanceCount {
    qint32 MessageCount = 0;
    qint32 ContactCount = 0;
    qint32 ChatCount = 0;
    bool operator==(const TInstanceCount&) const = default;
};

// The fields an answer leaves out keep their defaults (empty text, false or zero), so an empty
// Integration or default Settings can mean the row did not have them.
struct TInstanceDetail {
    QString InstanceName;
    QString InstanceId;
    QString Integration;
    QString Owner;
    QString PhoneNumber;
    QString ProfileName;
    QString ProfilePictureUrl;
    QString ProfileStatus;
    QString Status;
    QString ServerUrl;
    QString ApiKey;
    QString WebhookWaBusiness;
    QString ClientName;
    QString ConnectionStatus;
    QString DisconnectionReasonCode;
    QString DisconnectionObject;
    TInstanceSettings Settings;
    TInstanceCount Count;
    bool operator==(const TInstanceDetail&) const = default;
};

using TInstances = QList<TInstanceDetail>;

} // namespace talvora
