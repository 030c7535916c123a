#pragma once

#include "queue/EstadoFila.h"
#include "queue/TentativasEnvio.h"

#include <QObject>
#include <QThread>
#include <optional>

namespace talvora {

class Conexao;

// What the operator's window shows beside its grids: the queue's rows by state, as `status` counts them, and the
// rows waiting for another attempt after a passing fault. Read on a thread of its own over a connection of its
// own, so that a large queue never stalls the window (the counts of a million rows take about half a second).
class LeituraFilaConsole : public QObject {
    Q_OBJECT
public:
    struct Leitura {
        std::optional<ResumoFila::Contagens> contagens;   // nullopt when they could not be read: `erro` says why
        bool comNovaTentativa = false;                    // whether these were asked for
        QList<TentativasEnvio::Aguardando> novaTentativa; // the soonest first, at most kLimiteNovaTentativa
        QString erro;
    };
    static constexpr int kLimiteNovaTentativa = 200;

    // Reads what `conexao` reads, with its clock, through a connection of its own opened with its settings the
    // first time it is asked.
    explicit LeituraFilaConsole(const Conexao& conexao, QObject* parent = nullptr);
    ~LeituraFilaConsole() override;

    // Asks for a reading; answered by `lida`. Asked while one is under way, it reads once more after it.
    void pedir(bool comNovaTentativa);

Q_SIGNALS:
    void lida(const talvora::LeituraFilaConsole::Leitura& leitura);

private:
    class Trabalho;
    void entregar(const Leitura& leitura);

    const Conexao& conexao_;
    QThread thread_;
    Trabalho* trabalho_;
    bool emCurso_ = false;
    std::optional<bool> seguinte_; // asked again while reading: with the retry rows or not
};

} // namespace talvora
