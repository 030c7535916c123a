#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace talvora {

// Per-user protection of a stored secret (the last connection's password). On Windows the system's data
// protection; elsewhere AES-256-GCM under a random key kept in a file only the user can read.
// Secrets protected on one system cannot be read on another: the operator enters them again.
class ProtecaoDados {
public:
    // `arquivoChave`: where the per-user key lives (ignored on Windows). Empty: the default per-user path.
    explicit ProtecaoDados(QString arquivoChave = {});

    // Throws Erro when the secret cannot be protected (for example, the key file cannot be written).
    QByteArray proteger(const QByteArray& claro) const;
    // nullopt when the data was not protected by this user here (a plain value, another machine, tampering).
    std::optional<QByteArray> desproteger(const QByteArray& protegido) const;

    static QString arquivoChavePadrao();

private:
    QString arquivoChave_;
};

} // namespace talvora
