#pragma once

#include "app/OperacoesConsole.h"
#include "app/ServicoTeste.h"
#include "console/TfrmPrincipalTL.h"

#include <QTemporaryDir>

namespace talvora::teste {

// The operator's window over a running service on a temporary embedded installation whose gateway is a fake
// peer; the user's configuration folder is a temporary one.
struct ConsoleTeste {
    static inline const QString kFoneTeste = QStringLiteral("5582999990000");

    QTemporaryDir home;
    QByteArray xdgAnterior = qgetenv("XDG_CONFIG_HOME");
    ServicoTeste s;
    OperacoesConsole operacoes{*s.servico, s.inst.conexao, s.registro, s.avisos, s.inst.relogio};
    TfrmPrincipalTL janela{*s.servico, operacoes, s.inst.conexao, s.registro, s.avisos, s.config};

    explicit ConsoleTeste(const QString& gateway = QStringLiteral("2"))
        : s(gateway, [this](Configuracao& c) {
              c.foneTeste = kFoneTeste;
              c.arquivo = QStringLiteral("/etc/voduda-talvora/talvora.ini"); // where it was read from
              c.arquivoUltimaConexao = home.filePath(QStringLiteral(".config/voduda-talvora/Conexao.ini"));
          }) {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    }
    ~ConsoleTeste() { qputenv("XDG_CONFIG_HOME", xdgAnterior); }

    qint64 contar(const QString& condicao = QStringLiteral("1 = 1")) {
        return s.inst.valor(QStringLiteral("Select Count(*) From QN_Principal.QN_Whatsapp_Fila Where ") + condicao)
            .toLongLong();
    }
    QString log() {
        return s.inst.valor(QStringLiteral("Select group_concat(Erro, ' | ') From QN_Principal.QN_Whatsapp_Log"))
            .toString();
    }
};

} // namespace talvora::teste
