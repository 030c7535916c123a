#include "app/LeituraFilaConsole.h"

#include "comum/Erro.h"
#include "db/Conexao.h"

#include <memory>

namespace talvora {

// Lives on the reading thread, where its connection is opened and used.
class LeituraFilaConsole::Trabalho : public QObject {
public:
    explicit Trabalho(const Relogio& relogio) : relogio_(relogio) {}

    // `config` opens the connection the first time.
    Leitura ler(const ConfigConexao& config, bool comNovaTentativa) {
        Leitura l;
        l.comNovaTentativa = comNovaTentativa;
        try {
            if (!conexao_) {
                conexao_ = std::make_unique<Conexao>(config, &relogio_);
                conexao_->abrir();
            } else if (!conexao_->reabrirSeNecessario()) {
                throw Erro(conexao_->ultimaFalha());
            }
            l.contagens = EstadoFila(*conexao_).contagens();
            if (comNovaTentativa)
                l.novaTentativa = TentativasEnvio(*conexao_).aguardandoNovaTentativa(kLimiteNovaTentativa);
        } catch (const Erro& e) {
            l.contagens.reset();
            l.erro = e.mensagem();
        }
        return l;
    }

private:
    const Relogio& relogio_;
    std::unique_ptr<Conexao> conexao_;
};

LeituraFilaConsole::LeituraFilaConsole(const Conexao& conexao, QObject* parent)
    : QObject(parent), conexao_(conexao), trabalho_(new Trabalho(conexao.relogio())) {
    trabalho_->moveToThread(&thread_);
    // The connection is closed on its own thread.
    connect(&thread_, &QThread::finished, trabalho_, &QObject::deleteLater);
    thread_.start();
}

LeituraFilaConsole::~LeituraFilaConsole() {
    thread_.quit();
    thread_.wait();
}

void LeituraFilaConsole::pedir(bool comNovaTentativa) {
    if (emCurso_) {
        seguinte_ = seguinte_.value_or(false) || comNovaTentativa;
        return;
    }
    emCurso_ = true;
    // The settings as they are now: the network chooser sets them after the window is made.
    QMetaObject::invokeMethod(trabalho_, [this, config = conexao_.config(), comNovaTentativa] {
        const Leitura l = trabalho_->ler(config, comNovaTentativa);
        QMetaObject::invokeMethod(this, [this, l] { entregar(l); });
    });
}

void LeituraFilaConsole::entregar(const Leitura& leitura) {
    emCurso_ = false;
    Q_EMIT lida(leitura);
    if (const std::optional<bool> seguinte = std::exchange(seguinte_, std::nullopt))
        pedir(*seguinte);
}

} // namespace talvora
