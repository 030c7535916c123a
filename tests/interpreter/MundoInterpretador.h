/*
 * Builds a test world: a temporary embedded installation with the queue store, ERP lookups, action
 * scripts and the interpreter's processor all built over its one connection and sharing one
 * activity record. Helpers insert action configuration and received queue rows, read single
 * columns back and list the log table, so tests can drive the processor or validator and then
 * inspect the database. ArquivosTelasFalsos takes the place of file storage and screen actions. It
 * reads the Base64 staging table to split the MIME type, records every other call as a line in
 * `chamadas`, and returns fixed texts that tests compare against.
 */
#pragma once

#include "erp/BuscasErp.h"
#include "erp/TGerais.h"
#include "interpreter/ProcessadorInterpretador.h"
#include "interpreter/ScriptsAcao.h"
#include "interpreter/ValidaInterpretar.h"
#include "queue/ArmazemFila.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <QSqlRecord>

namespace talvora::teste {

// Received-file storage and screen actions as the real ones read the staging table: what the processor asked,
// and fixed answers.
class ArquivosTelasFalsos : public OperacoesArquivoTela {
public:
    explicit ArquivosTelasFalsos(Conexao& conexao) : conexao_(conexao) {}
    // With no staging row for the queue Ordem it returns the value as built, without setting
    // Resultado. Otherwise it splits Tipo at the first '/': "image/jpeg" gives Formato "image" and
    // Extensao "jpeg". A Tipo without '/' throws Erro, which the processor test expects to reach
    // its caller.
    TValoresBase Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) override {
        QSqlQuery q = conexao_.executar(
            QStringLiteral("Select Tipo, Nome From QN_Principal.QN_Whatsapp_Fila_Base64 Where Ordem_Whatsapp_Fila = ") +
            pOrdem_Fila);
        TValoresBase v;
        if (!q.next())
            return v;
        v.Tipo = q.value(0).toString();
        v.Nome = q.value(1).toString();
        // indexOf finds the first slash, so "a/b/c" would give Formato "a" and Extensao "b/c".
        const qsizetype barra = v.Tipo.indexOf(QLatin1Char('/'));
        if (barra < 0)
            throw Erro(QStringLiteral("tipo sem /"));
        v.Formato = v.Tipo.left(barra);
        v.Extensao = v.Tipo.mid(barra + 1);
        v.Resultado = true;
        return v;
    }
    QString Gravar_Base64_Receber(const QString& pOrdem_Fila, const QString& pOrdem_Acao,
                                  const TValoresBase& pValores) override {
        // The call is recorded with its arguments in order, so a test can compare the exact text
        // and see which queue row and action were passed.
        chamadas << QStringLiteral("Gravar_Base64_Receber %1 %2 %3").arg(pOrdem_Fila, pOrdem_Acao, pValores.Tipo);
        return QStringLiteral("Foto gravada");
    }
    QString Retorna_Resposta_Base64_Enviar(const QString& pOrdem_Fila, const QString& pOrdem_Acao) override {
        chamadas << QStringLiteral("Retorna_Resposta_Base64_Enviar %1 %2").arg(pOrdem_Fila, pOrdem_Acao);
        return QStringLiteral("Imagem recebida");
    }
    QString Retorna_Resposta_Tela92(const QString& pOrdem_Fila, const QString& pOrdem_Whatsapp_Acao,
                                    const QString& Ordem_Registro_Pendente,
                                    const QString& Ordem_Fila_Pendente) override {
        chamadas << QStringLiteral("Retorna_Resposta_Tela92 %1 %2 [%3] [%4]")
                        .arg(pOrdem_Fila, pOrdem_Whatsapp_Acao, Ordem_Registro_Pendente, Ordem_Fila_Pendente);
        return QStringLiteral("Status alterado");
    }
    // Public so tests can clear it between cases and read it afterwards; it holds one line per
    // recorded call, in call order.
    QStringList chamadas;

private:
    // Held by reference, so the connection must outlive this object; in MundoInterpretador it
    // belongs to `inst`, which is declared and built first.
    Conexao& conexao_;
};

// A temporary embedded installation with the interpreter's pieces over it.
struct MundoInterpretador {
    InstalacaoTemporaria inst;
    RegistroAtividade registro{nullptr, 0};
    // Tests read `atividade.linhas` to check the error texts the components write through
    // `registro`.
    ColetorAtividade atividade{registro};
    AvisosGravados avisos;
    TGerais gerais{inst.conexao, avisos};
    ArmazemFila armazem{inst.conexao, registro, gerais};
    BuscasErp buscas{inst.conexao, registro};
    ScriptsAcao scripts{inst.conexao, armazem, registro};
    ArquivosTelasFalsos arquivosTelas{inst.conexao};
    // Default area code handed to the processor: a stored contact with no area code, such as
    // '99999-0005', is matched as though it had 82.
    QString ddd = QStringLiteral("82");
    // Declared last because it takes references to members above it, and members are built in
    // declaration order.
    ProcessadorInterpretador processador{inst.conexao, armazem, registro, buscas, scripts, arquivosTelas, ddd};

    void executar(const QString& sql) { inst.conexao.executar(sql); }
    // An action of `tipo` triggered by `comando` in session `sessao`; returns its Ordem.
    int acao(const QString& tipo, const QString& comando, int sessao = 1, bool autenticar = false, int relatorio = 0) {
        // A null type is an action without one.
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao (Tipo, Ordem_Relatorio, "
                           "Autenticar_Fone_Cliente) Values (:t, :r, :a)"),
            {{"t", tipo.isNull() ? QVariant() : QVariant(tipo)}, {"r", relatorio}, {"a", autenticar ? 1 : 0}});
        // Max(Ordem) is the row just inserted, since helpers insert one action at a time; the
        // command row below is tied to it through that Ordem.
        const int ordem = inst.valor(QStringLiteral("Select Max(Ordem) From QN_Principal.QN_Whatsapp_Acao")).toInt();
        // The session goes in the command row's ID column, so one command word can be configured
        // for one session only.
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Acao_Comando (ID, Comando, "
                                             "Ordem_Whatsapp_Acao) Values (:s, :c, :a)"),
                              {{"s", sessao}, {"c", comando}, {"a", ordem}});
        return ordem;
    }
    // A received row as the receiving gateway writes it; returns its Ordem.
    QString recebida(const QString& mensagem, const QString& fone = QStringLiteral("5582999990001@c.us"),
                     const QString& sessao = QStringLiteral("1"), int prioridade = 1, const QString& rotina = QString(),
                     const QString& solicitacao = QStringLiteral("2026-12-14 11:00:00.000")) {
        // Interpretar is 1 and Data_Agendado is NULL, so the row waits for the validator to
        // schedule it; a null `rotina` is stored as SQL NULL, and tests pass "base64" for file
        // rows.
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, "
                           "Rotina_Origem, Prioridade, Interpretar, Data_Solicitacao, Data_Agendado) Values "
                           "(:s, :f, :m, :r, :p, 1, :d, NULL)"),
            {{"s", sessao},
             {"f", fone},
             {"m", mensagem},
             {"r", rotina.isNull() ? QVariant() : QVariant(rotina)},
             {"p", prioridade},
             {"d", solicitacao}});
        // Returned as text because the processor and `coluna` take the queue Ordem as a QString.
        return inst.valor(QStringLiteral("Select Max(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
    }
    QVariant coluna(const QString& ordem, const QString& nome) {
        // The column name cannot be a bound parameter, so both it and the Ordem are put into the
        // SQL text.
        return inst.valor(
            QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila Where Ordem = %2").arg(nome, ordem));
    }
    QStringList log() {
        QStringList linhas;
        // Null session or message become empty, giving lines such as "1|OI|Erro ..."; a null Erro
        // makes the whole concatenation null, which reads as an empty string.
        QSqlQuery q = inst.conexao.executar(
            QStringLiteral("Select Coalesce(ID_Sessao, '') || '|' || Coalesce(Mensagem, '') || '|' || Erro "
                           "From QN_Principal.QN_Whatsapp_Log Order by Ordem"));
        while (q.next())
            linhas << q.value(0).toString();
        return linhas;
    }
};

} // namespace talvora::teste
