/*
 * Runs the fake TDS peer on a thread of its own. The constructor starts atender and blocks until
 * it reports the listening port through a promise, so a test can build its connection string right
 * away. atender may first answer one instance lookup over UDP. It then accepts one TCP client,
 * answers its pre-login and decodes the login message into login_. login() returns that result
 * only after joining the thread.
 */
#include "ServidorTdsFalso.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

namespace talvora::teste {
namespace {

// Each blocking socket wait gives up after this many milliseconds without progress, so a client
// that never comes ends the thread instead of hanging the test.
constexpr int kEsperaMs = 10000;

// One TDS message: packets until the one flagged end-of-message.
QByteArray lerMensagem(QTcpSocket& s, quint8* tipo) {
    QByteArray dados;
    for (;;) {
        // An empty result means the client went quiet before a whole message arrived.
        while (s.bytesAvailable() < 8)
            if (!s.waitForReadyRead(kEsperaMs))
                return {};
        const QByteArray cabecalho = s.read(8);
        *tipo = quint8(cabecalho[0]);
        // The header's length field is big-endian at bytes 2 and 3 and counts the 8 header bytes:
        // a length of 32 leaves 24 bytes of body.
        const int tamanho = qFromBigEndian<quint16>(cabecalho.constData() + 2) - 8;
        while (s.bytesAvailable() < tamanho)
            if (!s.waitForReadyRead(kEsperaMs))
                return {};
        dados += s.read(tamanho);
        // Bit 0 of the status byte marks the last packet; the bodies of earlier packets are
        // appended until it arrives.
        if (cabecalho[1] & 0x01)
            return dados;
    }
}

QByteArray respostaPreLogin() {
    // VERSION at offset 11 (6 bytes), ENCRYPTION at 17 (1 byte: not supported), terminator.
    const QByteArray corpo = QByteArray::fromHex("00000b0006"
                                                 "0100110001"
                                                 "ff"
                                                 "100007d00000"
                                                 "02");
    // The packet's length field counts the 8 header bytes as well as the body.
    QByteArray pacote = QByteArray::fromHex("0401");
    char tamanho[2];
    qToBigEndian<quint16>(quint16(8 + corpo.size()), tamanho);
    pacote.append(tamanho, 2).append(QByteArray::fromHex("00000100")).append(corpo);
    return pacote;
}

QString textoUtf16(const QByteArray& login, int campo, bool senha = false) {
    // Each login field is a 16-bit little-endian offset into the message, followed by its length
    // in characters of two bytes each.
    const int inicio = qFromLittleEndian<quint16>(login.constData() + campo);
    const int caracteres = qFromLittleEndian<quint16>(login.constData() + campo + 2);
    QByteArray bytes = login.mid(inicio, caracteres * 2);
    if (senha)
        for (char& b : bytes) {
            const quint8 x = quint8(b) ^ 0xA5;
            b = char(quint8((x << 4) | (x >> 4)));
        }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), caracteres);
}

} // namespace

ServidorTdsFalso::ServidorTdsFalso(bool silencioso, const QString& instancia) {
    std::promise<quint16> porta;
    std::future<quint16> aberta = porta.get_future();
    linha_ = std::thread(&ServidorTdsFalso::atender, this, std::move(porta), silencioso, instancia);
    // Blocks until atender is listening, or until it has given up on the browser port and reported
    // 0, so porta() is final once construction ends.
    porta_ = aberta.get();
}

ServidorTdsFalso::~ServidorTdsFalso() {
    // A joinable std::thread must not be destroyed, and joining keeps the thread from outliving
    // the members it writes.
    if (linha_.joinable())
        linha_.join();
}

ServidorTdsFalso::Login ServidorTdsFalso::login() {
    // Joining first makes this read of login_ come after everything atender wrote; later calls
    // return the same result.
    if (linha_.joinable())
        linha_.join();
    return login_;
}

void ServidorTdsFalso::atender(std::promise<quint16> porta, bool silencioso, QString instancia) {
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost);
    QUdpSocket navegador;
    // The browser port is fixed, so only one peer with an instance can bind it at a time; a taken
    // port is reported as port 0.
    if (!instancia.isEmpty() && !navegador.bind(QHostAddress::LocalHost, 1434)) {
        porta.set_value(0);
        return;
    }
    porta.set_value(servidor.serverPort());
    if (!instancia.isEmpty()) {
        if (!navegador.waitForReadyRead(kEsperaMs))
            return;
        const QNetworkDatagram pedido = navegador.receiveDatagram();
        // The instance name follows the request's first byte, with its NUL bytes removed.
        login_.instanciaProcurada = QString::fromLatin1(pedido.data().mid(1)).remove(QChar());
        const QByteArray texto = QStringLiteral("ServerName;FALSO;InstanceName;%1;IsClustered;No;Version;16.0.1000.6;"
                                                "tcp;%2;;")
                                     .arg(instancia)
                                     .arg(servidor.serverPort())
                                     .toLatin1();
        char tamanho[2];
        qToLittleEndian<quint16>(quint16(texto.size()), tamanho);
        // The reply is a one-byte header, the text's length as 16-bit little-endian, then the text
        // naming the TCP port the client must connect to.
        navegador.writeDatagram(pedido.makeReply(QByteArray(1, '\x05').append(tamanho, 2).append(texto)));
    }
    if (!servidor.waitForNewConnection(kEsperaMs))
        return;
    QTcpSocket* s = servidor.nextPendingConnection();
    if (silencioso) {
        // Holds the connection open without sending a byte until the client gives up or the wait
        // ends.
        s->waitForDisconnected(kEsperaMs);
        return;
    }
    quint8 tipo = 0;
    if (lerMensagem(*s, &tipo).isEmpty() || tipo != 0x12)
        return;
    s->write(respostaPreLogin());
    s->waitForBytesWritten(kEsperaMs);
    const QByteArray login = lerMensagem(*s, &tipo);
    // 72 is where the last field read ends: the database's offset and length at 68 take four
    // bytes.
    if (tipo != 0x10 || login.size() < 72)
        return;
    login_.recebido = true;
    login_.versaoTds = qFromLittleEndian<quint32>(login.constData() + 4);
    login_.usuario = textoUtf16(login, 40);
    login_.senha = textoUtf16(login, 44, true);
    login_.banco = textoUtf16(login, 68);
    s->close();
}

} // namespace talvora::teste
