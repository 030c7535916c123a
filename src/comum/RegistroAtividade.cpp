#include "comum/RegistroAtividade.h"

#include <QStringList>

namespace talvora {
namespace {

QString comRepeticoes(const QString& linha, int vezes) {
    return QStringLiteral("%1 (repetida mais %2 %3)")
        .arg(linha)
        .arg(vezes)
        .arg(vezes == 1 ? QStringLiteral("vez") : QStringLiteral("vezes"));
}

} // namespace

RegistroAtividade::RegistroAtividade(QObject* parent, int janelaRepeticaoMs, std::function<qint64()> milissegundos)
    : QObject(parent), milissegundos_(std::move(milissegundos)), janelaMs_(janelaRepeticaoMs) {
    desde_.start();
    if (!milissegundos_)
        milissegundos_ = [this] { return desde_.elapsed(); };
    descarga_.setInterval(janelaMs_);
    connect(&descarga_, &QTimer::timeout, this, [this] { descarregar(); });
}

void RegistroAtividade::adicionar(const QString& linha) {
    {
        std::lock_guard trava(mutex_);
        const qint64 agora = milissegundos_();
        auto it = recentes_.find(linha);
        if (it != recentes_.end() && agora - it->inicioMs < janelaMs_) {
            ++it->suprimidas;
            // The timer lives in this object's thread; a line may come from another one.
            QMetaObject::invokeMethod(this, [this] {
                if (!descarga_.isActive())
                    descarga_.start();
            });
            return;
        }
        if (recentes_.size() > 1000)
            recentes_.removeIf([&](const auto& par) { return par.value().suprimidas == 0; });
        recentes_.insert(linha, {agora, 0});
    }
    Q_EMIT linhaAdicionada(linha);
}

void RegistroAtividade::descarregar(bool todas) {
    QStringList linhas;
    {
        std::lock_guard trava(mutex_);
        const qint64 agora = milissegundos_();
        for (auto it = recentes_.begin(); it != recentes_.end();) {
            const bool terminou = todas || agora - it->inicioMs >= janelaMs_;
            if (terminou && it->suprimidas > 0) {
                linhas << comRepeticoes(it.key(), it->suprimidas);
                *it = {agora, 0};
            }
            it = terminou && it->suprimidas == 0 && it->inicioMs != agora ? recentes_.erase(it) : std::next(it);
        }
        bool pendentes = false;
        for (const Repeticao& r : std::as_const(recentes_))
            pendentes = pendentes || r.suprimidas > 0;
        if (!pendentes)
            QMetaObject::invokeMethod(this, [this] { descarga_.stop(); });
    }
    for (const QString& linha : std::as_const(linhas))
        Q_EMIT linhaAdicionada(linha);
}

} // namespace talvora
