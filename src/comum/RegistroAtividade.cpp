/*
 * Collapses repeated activity lines. adicionar emits a line at once, unless the same text is still
 * inside its window; then it only counts the repeat in recentes_ and starts the timer. descarregar
 * runs on each timer tick, or with todas at the end. It emits one summary per counted entry whose
 * window ended and starts a new window for that entry. mutex_ guards recentes_, and signals are
 * emitted after it is released.
 */
#include "comum/RegistroAtividade.h"

#include <QDateTime>
#include <QStringList>

namespace talvora {
namespace {

QString horaDe(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

QString comRepeticoes(const QString& linha, int vezes, qint64 primeiraMs, qint64 ultimaMs) {
    // One repetition gives one time and more give the span: "x (repetida mais 3 vezes entre
    // 10:00:05 e 10:00:55)".
    const QString quando = vezes == 1 ? QStringLiteral("às %1").arg(horaDe(primeiraMs))
                                      : QStringLiteral("entre %1 e %2").arg(horaDe(primeiraMs), horaDe(ultimaMs));
    return QStringLiteral("%1 (repetida mais %2 %3 %4)")
        .arg(linha)
        .arg(vezes)
        .arg(vezes == 1 ? QStringLiteral("vez") : QStringLiteral("vezes"), quando);
}

} // namespace

RegistroAtividade::RegistroAtividade(QObject* parent, int janelaRepeticaoMs, std::function<qint64()> milissegundos)
    : QObject(parent), milissegundos_(std::move(milissegundos)), janelaMs_(janelaRepeticaoMs) {
    if (!milissegundos_)
        milissegundos_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
    descarga_.setInterval(janelaMs_);
    connect(&descarga_, &QTimer::timeout, this, [this] { descarregar(); });
}

void RegistroAtividade::adicionar(const QString& linha) {
    {
        std::lock_guard trava(mutex_);
        const qint64 agora = milissegundos_();
        auto it = recentes_.find(linha);
        // A line is suppressed only while the window opened by its last emission is still running;
        // after that it is emitted and a new window begins.
        if (it != recentes_.end() && !terminou(it->inicioMs, agora)) {
            // primeiraMs is set only on the first suppression, so it holds the earliest repeat
            // counted.
            if (it->suprimidas++ == 0)
                it->primeiraMs = agora;
            it->ultimaMs = agora;
            // The timer lives in this object's thread; a line may come from another one.
            QMetaObject::invokeMethod(this, [this] {
                if (!descarga_.isActive())
                    descarga_.start();
            });
            return;
        }
        // Past 1000 entries, those with nothing counted are dropped; entries with counts stay
        // until their summary is told.
        if (recentes_.size() > 1000)
            recentes_.removeIf([&](const auto& par) { return par.value().suprimidas == 0; });
        recentes_.insert(linha, {agora, 0, 0, 0});
    }
    Q_EMIT linhaAdicionada(linha);
}

void RegistroAtividade::descarregar(bool todas) {
    QStringList linhas;
    {
        std::lock_guard trava(mutex_);
        const qint64 agora = milissegundos_();
        for (auto it = recentes_.begin(); it != recentes_.end();) {
            const bool acabou = todas || terminou(it->inicioMs, agora);
            if (acabou && it->suprimidas > 0) {
                linhas << comRepeticoes(it.key(), it->suprimidas, it->primeiraMs, it->ultimaMs);
                *it = {agora, 0, 0, 0};
            }
            // An ended entry with nothing counted is removed, except one reset in this same pass
            // (its inicioMs equals agora).
            it = acabou && it->suprimidas == 0 && it->inicioMs != agora ? recentes_.erase(it) : std::next(it);
        }
        bool pendentes = false;
        for (const Repeticao& r : std::as_const(recentes_))
            pendentes = pendentes || r.suprimidas > 0;
        if (!pendentes)
            QMetaObject::invokeMethod(this, [this] { descarga_.stop(); });
    }
    // Emitting after the lock is released means a directly connected slot that calls adicionar
    // does not block on mutex_.
    for (const QString& linha : std::as_const(linhas))
        Q_EMIT linhaAdicionada(linha);
}

} // namespace talvora
