#pragma once

#include "db/Conexao.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace talvora::teste {

// The real sandbox gateway process and an embedded installation whose service parameters point at it; the real
// service process is started on it by the test.
struct DaemonComSandbox {
    QTemporaryDir pasta;
    QProcess sandbox;
    QByteArray saidaSandbox;
    QString porta;
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));

    // Starts the sandbox (with `argumentosSandbox` besides its port and keys) and writes the settings file (with
    // `extras` under [Servico]); false when the sandbox did not tell its port.
    bool iniciar(const QByteArray& extras = {}, const QStringList& argumentosSandbox = {}) {
        sandbox.start(QStringLiteral(SANDBOX_GATEWAY_EXE),
                      QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--apikey"),
                                  QStringLiteral("k-123"), QStringLiteral("--ticket-token"), QStringLiteral("t")} +
                          argumentosSandbox);
        QRegularExpressionMatch m;
        for (int i = 0; i < 50 && !m.hasMatch(); ++i) {
            sandbox.waitForReadyRead(100);
            saidaSandbox += sandbox.readAllStandardOutput();
            m = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(QString::fromUtf8(saidaSandbox));
        }
        porta = m.captured(1);
        QFile f(settings);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("[Servico]\nChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n"
                "VerificarInternet=0\n" +
                extras + "[Banco]\nPastaDados=" + pasta.filePath("dados").toUtf8() +
                "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
        return m.hasMatch();
    }
    // Runs a command of the service program to its end; its exit code.
    int comando(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + args);
        p.waitForFinished(30000);
        return p.exitCode();
    }
    // install, then the parameters of the Evolution API at the sandbox.
    bool instalar() {
        return comando({QStringLiteral("install")}) == 0 &&
               comando({QStringLiteral("parameters"), QStringLiteral("--gateway"), QStringLiteral("2"),
                        QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:") + porta,
                        QStringLiteral("--token"), QStringLiteral("k-123"), QStringLiteral("--instance"),
                        QStringLiteral("loja"), QStringLiteral("--area-code"), QStringLiteral("82")}) == 0;
    }
    std::unique_ptr<Conexao> abrir() {
        auto c = std::make_unique<Conexao>(ConfigConexao::embutida(pasta.filePath(QStringLiteral("dados"))));
        c->abrir();
        return c;
    }
    // Waits up to `segundos` until the sandbox printed every text.
    bool aguardar(const QList<QByteArray>& textos, int segundos) {
        const auto todos = [&] {
            return std::all_of(textos.begin(), textos.end(),
                               [&](const QByteArray& t) { return saidaSandbox.contains(t); });
        };
        for (int i = 0; i < segundos * 10 && !todos(); ++i) {
            sandbox.waitForReadyRead(100);
            saidaSandbox += sandbox.readAllStandardOutput();
        }
        return todos();
    }
    ~DaemonComSandbox() {
        sandbox.terminate();
        sandbox.waitForFinished(5000);
    }
};

} // namespace talvora::teste
