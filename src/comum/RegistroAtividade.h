#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <mutex>

namespace talvora {

// The activity memo: the core adds lines, the window shows them, the daemon writes them to stderr,
// tests collect them. Thread-safe to emit from any thread (connect with a queued connection there).
// A line repeated within a minute is told once: the repetitions are counted and told in one line when the
// minute ends ("... (repetida mais N vezes entre 10:00:05 e 10:00:55)"), so a fault that recurs every tick does
// not flood the log. A line should carry no time of its own (whoever shows it stamps it), or no two are equal.
class RegistroAtividade : public QObject {
    Q_OBJECT
public:
    // `milissegundos` tells the time since the epoch that windows are measured and repetitions dated with
    // (the system clock when empty).
    explicit RegistroAtividade(QObject* parent = nullptr, int janelaRepeticaoMs = 60000,
                               std::function<qint64()> milissegundos = {});

    void adicionar(const QString& linha);
    // "Erro: " followed by the message: the line most failure handlers add.
    void erro(const QString& mensagem) { adicionar(QStringLiteral("Erro: ") + mensagem); }
    // Tells the repetitions counted so far: those whose minute has ended, or all of them (at the end).
    void descarregar(bool todas = false);

Q_SIGNALS:
    void linhaAdicionada(const QString& linha);

private:
    struct Repeticao {
        qint64 inicioMs = 0;
        int suprimidas = 0;
        qint64 primeiraMs = 0; // the span of the repetitions counted
        qint64 ultimaMs = 0;
    };
    // Whether the minute that began at `inicioMs` is over; a clock set back ends it too.
    bool terminou(qint64 inicioMs, qint64 agora) const { return agora < inicioMs || agora - inicioMs >= janelaMs_; }

    std::mutex mutex_;
    QHash<QString, Repeticao> recentes_;
    std::function<qint64()> milissegundos_;
    QTimer descarga_;
    int janelaMs_;
};

} // namespace talvora
