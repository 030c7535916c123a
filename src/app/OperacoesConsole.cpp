#include "app/OperacoesConsole.h"

#include "app/ServicoTalvora.h"
#include "comum/Erro.h"
#include "platform/InicioAutomatico.h"

namespace talvora {

void OperacoesConsole::falhaInicioAutomatico(const QString& procedimento, const QString& mensagem) {
    servico_.armazem().RegistrarFalha(QStringLiteral("0"), QStringLiteral("Erro na procedure '%1'").arg(procedimento),
                                      mensagem);
}

void OperacoesConsole::Colocar(const QString& programa) {
    try {
        InicioAutomatico::registrar(programa);
    } catch (const Erro& e) {
        falhaInicioAutomatico(QStringLiteral("BitBtn3Click"), e.mensagem());
        return;
    }
    avisos_.mostrar(QStringLiteral("Valor Gravado!"));
}

void OperacoesConsole::Tirar() {
    try {
        InicioAutomatico::remover();
    } catch (const Erro& e) {
        falhaInicioAutomatico(QStringLiteral("BitBtn4Click"), e.mensagem());
        return;
    }
    avisos_.mostrar(QStringLiteral("Valor Excluido!"));
}

bool OperacoesConsole::ApagarTodaFila() {
    if (!avisos_.perguntar(QStringLiteral("Confirmar a exclusão?"), QStringLiteral("Atenção!")))
        return false;
    conexao_.executar(conexao_.sql(QStringLiteral(" Delete From QN_Principal..QN_Whatsapp_Fila "),
                                   QStringLiteral(" Delete From QN_Principal.QN_Whatsapp_Fila ")));
    return true;
}

std::optional<PaginaErros> OperacoesConsole::TentarReenvio(const QStringList& ordens) {
    try {
        if (ordens.isEmpty())
            throw Erro(QStringLiteral("nenhum registro selecionado na lista de erros"));
        for (const QString& ordem : ordens) {
            bool ok = false;
            const qlonglong numero = ordem.toLongLong(&ok);
            if (!ok)
                throw Erro(QStringLiteral("registro inválido: %1").arg(ordem));
            // A row tried again starts its attempts afresh, or a passing fault would fail it at once.
            conexao_.executar(conexao_.sql(QStringLiteral(" Update QN_PRINCIPAL..QN_Whatsapp_Fila  Set Erro = null, "
                                                          "Tentativas_Envio = 0 Where Ordem = :Ordem"),
                                           QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Erro = null, "
                                                          "Tentativas_Envio = 0 Where Ordem = :Ordem")),
                              {{QStringLiteral("Ordem"), numero}});
        }
        return servico_.armazem().Carregar_Erros();
    } catch (const Erro& e) {
        servico_.armazem().GravarLog(QString(), QString(),
                                     QStringLiteral("Erro na procedure 'Button8Click'") + e.mensagem());
        registro_.adicionar(relogio_.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                            QStringLiteral(" erro ao enviar: ") + e.mensagem());
        return std::nullopt;
    }
}

QList<ErroFila> OperacoesConsole::maisErros(const QString& ordem) {
    try {
        return servico_.armazem().errosApos(ordem);
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
        return {};
    }
}

QList<Contato> OperacoesConsole::ListarContatos() {
    return listarContatos(conexao_);
}

QString OperacoesConsole::AbrirRelatorios() {
    try {
        const auto& repositorio = servico_.repositorioRelatorios();
        if (!repositorio)
            throw Erro(QStringLiteral("o repositório de relatórios não está disponível nesta instalação"));
        return repositorio();
    } catch (const Erro& e) {
        servico_.armazem().RegistrarFalha(QString(), QStringLiteral("Erro na procedure 'FormKeyDown'"), e.mensagem());
        return {};
    }
}

std::optional<QString> OperacoesConsole::Teste(const QString& fone, const QString& mensagem, const QString& arquivo) {
    if (fone.trimmed().isEmpty() || mensagem.trimmed().isEmpty())
        return std::nullopt;
    const QString msg = mensagem.trimmed();
    const QString gateway = servico_.estado().Indice_API_Destino;
    if (gateway == QLatin1String("1")) {
        try {
            servico_.adaptadores().Enviar_MensagemSaw(QString(), QString(), fone, msg, arquivo);
        } catch (const Erro& e) {
            // The ticket system's failures are told as its deliveries tell them.
            registro_.erro(e.mensagem());
        }
        return std::nullopt;
    }
    if (gateway != QLatin1String("2"))
        return std::nullopt;
    const TApiFonivo& api = servico_.ApiFonivo1();
    try {
        return arquivo.isEmpty() ? api.EnviarMensagemDeTexto(fone, msg)
                                 : api.EnviarMensagemDeMidia(fone, QString(), msg, arquivo);
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
        return QStringLiteral("Erro: ") + e.mensagem();
    }
}

std::optional<QString> OperacoesConsole::ExisteWhats(const QString& fone) {
    if (fone.trimmed().isEmpty())
        return std::nullopt;
    QString erro;
    const auto resposta = servico_.ApiFonivo1().ExistWhats(fone, erro);
    if (!resposta || !resposta->is_array())
        return erro;
    return QString::fromStdString(resposta->dump());
}

} // namespace talvora
