/*
 * Saves and restores the main window's geometry as Base64 text under [Janela] Geometria. The file
 * is janela.ini, beside the last-connection file. Both methods catch Erro and return a message
 * instead, so the caller decides how to show it. An empty return means done or nothing to do.
 */
#include "console/GeometriaJanela.h"

#include "comum/Erro.h"
#include "comum/IniArquivo.h"
#include "platform/CaminhosPadrao.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace talvora {
namespace {

const QString kSecao = QStringLiteral("Janela");
const QString kChave = QStringLiteral("Geometria");

} // namespace

GeometriaJanela::GeometriaJanela(const Configuracao& config) {
    // An empty configured path falls back to the platform's default last-connection file, so
    // janela.ini always has a folder.
    const QString conexao =
        config.arquivoUltimaConexao.isEmpty() ? CaminhosPadrao::arquivoUltimaConexao() : config.arquivoUltimaConexao;
    arquivo_ = QFileInfo(conexao).absoluteDir().filePath(QStringLiteral("janela.ini"));
}

QString GeometriaJanela::restaurar(QWidget& janela) const {
    try {
        const QString valor = IniArquivo::ler(arquivo_).valor(kSecao, kChave);
        // An empty value means nothing was kept yet, which is not an error. Only a value that
        // restoreGeometry rejects produces the warning below.
        if (valor.isEmpty() || janela.restoreGeometry(QByteArray::fromBase64(valor.toLatin1())))
            return {};
        return QStringLiteral("O tamanho guardado da janela em %1 não pôde ser lido; a janela abre no tamanho inicial")
            .arg(QDir::toNativeSeparators(arquivo_));
    } catch (const Erro& e) {
        // An unreadable file yields the Erro's own message, and the window keeps its size.
        return e.mensagem();
    }
}

QString GeometriaJanela::guardar(const QWidget& janela) const {
    try {
        // Reads before writing so other sections already in janela.ini survive.
        IniArquivo ini = IniArquivo::ler(arquivo_);
        ini.definir(kSecao, kChave, QString::fromLatin1(janela.saveGeometry().toBase64()));
        // Creates the folder first, so the first save also works where it does not exist yet.
        QDir().mkpath(QFileInfo(arquivo_).absolutePath());
        ini.gravar(arquivo_);
        return {};
    } catch (const Erro& e) {
        return QStringLiteral("O tamanho da janela não foi guardado: ") + e.mensagem();
    }
}

} // namespace talvora
