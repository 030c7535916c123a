#pragma once

#include <QString>
#include <QStringList>

namespace talvora {

// The webhook an instance posts its events to, as the server keeps it.
struct TWebhook {
    bool Enabled = false;
    QString Url;
    QStringList Events;    // empty: every event
    bool ByEvents = false; // one address per event: the event's name appended to the URL
    bool Base64 = false;   // received media travel inside the event
    bool operator==(const TWebhook&) const = default;
};

} // namespace talvora
