#pragma once

#include "app/ParametrosServico.h"
#include "comum/IniArquivo.h"
#include "support/InstalacaoTemporaria.h"
#include "support/ServidorFalso.h"

#include <QProcess>
#include <functional>

namespace talvora::teste {

// The desktop program run for real: an embedded installation whose gateway is a fake peer, and the settings file
// that names them (the window's size kept in the installation's folder, not the user's).
struct InstalacaoDesktop {
    // 94 characters, as the settings file's key must have.
    static inline const QString kChave = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU");

    InstalacaoTemporaria inst;
    ServidorFalso gateway;
    QString arquivo = inst.pasta() + QStringLiteral("/talvora.ini");

    // `ajustar` may add settings.
    explicit InstalacaoDesktop(const std::function<void(IniArquivo&)>& ajustar = {}) {
        ParametrosServico::gravar(inst.conexao, CifraConfiguracao(kChave),
                                  {.indiceApiDestino = QStringLiteral("2"),
                                   .endpoint = QString::fromLatin1(gateway.url()),
                                   .token = QStringLiteral("k"),
                                   .nomeInstancia = QStringLiteral("loja"),
                                   .dddPadrao = QStringLiteral("82")});
        IniArquivo ini;
        ini.definir(QStringLiteral("Servico"), QStringLiteral("ChaveCrypt"), kChave);
        ini.definir(QStringLiteral("Servico"), QStringLiteral("VerificarInternet"), QStringLiteral("0"));
        ini.definir(QStringLiteral("Banco"), QStringLiteral("PastaDados"), inst.pasta());
        ini.definir(QStringLiteral("Banco"), QStringLiteral("ArquivoUltimaConexao"),
                    inst.pasta() + QStringLiteral("/Conexao.ini"));
        if (ajustar)
            ajustar(ini);
        ini.gravar(arquivo);
    }
};

// An X server of its own (Xvfb on the first free display) for the program to show on.
class ServidorX {
public:
    ~ServidorX() { parar(); }

    // False when Xvfb could not start (the reason in `falha`).
    bool iniciar(QString& falha) {
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray numero;
        while (!numero.contains('\n') && xvfb_.waitForReadyRead(10000))
            numero += xvfb_.readAllStandardOutput();
        if (!numero.contains('\n')) {
            falha = QStringLiteral("Xvfb did not start: ") + xvfb_.errorString() + QLatin1Char(' ') +
                    QString::fromLocal8Bit(xvfb_.readAllStandardError());
            return false;
        }
        ambiente_ = QProcessEnvironment::systemEnvironment();
        ambiente_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(numero.trimmed()));
        ambiente_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return true;
    }
    // What programs need to show on it.
    QProcessEnvironment& ambiente() { return ambiente_; }
    // Ends the server (as when a desktop session ends); true when it ended.
    bool parar() { return terminar(xvfb_); }

    // Ends a process: asked first, then killed.
    static bool terminar(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return true;
        p.terminate();
        if (p.waitForFinished(5000))
            return true;
        p.kill();
        return p.waitForFinished(5000);
    }

private:
    QProcess xvfb_;
    QProcessEnvironment ambiente_;
};

} // namespace talvora::teste
