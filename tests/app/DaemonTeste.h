#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvora::teste {

// The real headless service process on a fresh embedded installation.
struct DaemonTest : ::testing::Test {
    QTemporaryDir pasta;
    QString settings = pasta.filePath(QStringLiteral("talvora.ini"));

    void SetUp() override { escreverConfiguracao({}); }
    void escreverConfiguracao(const QByteArray& servico) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Servico]\nEnderecoTesteInternet=127.0.0.1:1\n" + servico + "[Banco]\nPastaDados=" +
                pasta.filePath("dados").toUtf8() + "\nArquivoChave=" + pasta.filePath("chave").toUtf8() + "\n");
    }
    // Standard output and error together in `saida`, or error apart in `erros` when it is given; lines end in LF
    // (Windows writes CR LF).
    int rodar(const QStringList& argumentos, QByteArray* saida = nullptr, QByteArray* erros = nullptr) {
        QProcess p;
        p.start(QStringLiteral(TALVORA_DAEMON), QStringList{QStringLiteral("--settings"), settings} + argumentos);
        const bool terminou = p.waitForFinished(kEsperaComandoMs);
        if (saida)
            *saida = linhas(p.readAllStandardOutput() + (erros ? QByteArray() : p.readAllStandardError()));
        if (erros)
            *erros = linhas(p.readAllStandardError());
        // A command still running (or crashed) has no exit code: QProcess would read 0 there, a false success.
        if (!terminou || p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << argumentos.join(QLatin1Char(' ')).toStdString()
                          << (terminou ? ": terminou com falha grave" : ": não terminou a tempo");
            return -1;
        }
        return p.exitCode();
    }
    // A command's start under a loaded Wine alone has taken several seconds.
    static constexpr int kEsperaComandoMs = 120000;
    static QByteArray linhas(QByteArray texto) { return texto.replace("\r\n", "\n"); }
    static bool esperarLinha(QProcess& p, const QByteArray& linha, QByteArray& lido) {
        for (int i = 0; i < 100 && !lido.contains(linha); ++i) {
            p.waitForReadyRead(100);
            lido += p.readAllStandardError();
        }
        return lido.contains(linha);
    }
};

} // namespace talvora::teste
