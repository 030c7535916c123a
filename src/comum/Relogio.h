#pragma once

#include <QDateTime>

namespace talvora {

// "Now" where the behaviour depends on it: the local machine's clock, or the embedded database's server clock.
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual QDateTime agora() const = 0;
};

class RelogioSistema : public Relogio {
public:
    QDateTime agora() const override { return QDateTime::currentDateTime(); }
};

} // namespace talvora
