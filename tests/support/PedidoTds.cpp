#include "PedidoTds.h"

#include <QtEndian>
#include <optional>

namespace talvora::teste {
namespace {

constexpr quint16 kSpExecuteSql = 10;
constexpr quint16 kSpPrepExec = 13;

// Reads the parts of a message in order; a read past the end leaves the reader failed.
class Leitor {
public:
    explicit Leitor(const QByteArray& dados) : dados_(dados) {}
    bool fim() const { return falhou_ || pos_ >= dados_.size(); }
    bool falhou() const { return falhou_; }
    QByteArray bytes(qint64 n) {
        if (falhou_ || n < 0 || pos_ + n > dados_.size()) {
            falhou_ = true;
            return {};
        }
        const QByteArray parte = dados_.mid(pos_, n);
        pos_ += n;
        return parte;
    }
    template <typename T> T numero() {
        const QByteArray b = bytes(sizeof(T));
        return falhou_ ? T() : qFromLittleEndian<T>(b.constData());
    }

private:
    const QByteArray& dados_;
    qint64 pos_ = 0;
    bool falhou_ = false;
};

QString utf16(const QByteArray& b) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

// A value of variable length: PLP chunks for the (MAX) types, otherwise a two-byte length. Null when NULL.
std::optional<QByteArray> valorVariavel(Leitor& l, quint16 tamanhoMaximo) {
    if (tamanhoMaximo != 0xFFFF) {
        const quint16 n = l.numero<quint16>();
        return n == 0xFFFF ? std::nullopt : std::optional(l.bytes(n));
    }
    if (l.numero<quint64>() == ~quint64(0))
        return std::nullopt;
    QByteArray dados;
    for (quint32 n = l.numero<quint32>(); n != 0 && !l.falhou(); n = l.numero<quint32>())
        dados += l.bytes(n);
    return dados;
}

// One parameter's value as text; false for a type this reader does not know.
bool lerParametro(Leitor& l, QString& valor) {
    const QString nulo = QStringLiteral("<null>");
    const quint8 tipo = l.numero<quint8>();
    switch (tipo) {
    case 0x26: { // INTN
        l.numero<quint8>();
        const quint8 n = l.numero<quint8>();
        const QByteArray b = l.bytes(n);
        qint64 inteiro = 0;
        for (int i = n - 1; i >= 0; --i)
            inteiro = (inteiro << 8) | quint8(b[i]);
        if (n > 0 && n < 8 && (quint8(b[n - 1]) & 0x80))
            inteiro -= qint64(1) << (8 * n);
        valor = n == 0 ? nulo : QString::number(inteiro);
        return true;
    }
    case 0xA7:   // VARCHAR
    case 0xAF:   // CHAR
    case 0xE7:   // NVARCHAR
    case 0xEF: { // NCHAR
        const quint16 maximo = l.numero<quint16>();
        l.bytes(5); // collation
        const std::optional<QByteArray> b = valorVariavel(l, maximo);
        valor = !b ? nulo : tipo == 0xA7 || tipo == 0xAF ? QString::fromLatin1(*b) : utf16(*b);
        return true;
    }
    case 0x23:   // TEXT
    case 0x63: { // NTEXT, the form in which FreeTDS sends statement texts
        l.numero<quint32>();
        l.bytes(5); // collation
        const quint32 n = l.numero<quint32>();
        valor = n == 0xFFFFFFFF ? nulo : tipo == 0x23 ? QString::fromLatin1(l.bytes(n)) : utf16(l.bytes(n));
        return true;
    }
    case 0xA5:   // VARBINARY
    case 0xAD: { // BINARY
        const std::optional<QByteArray> b = valorVariavel(l, l.numero<quint16>());
        valor = b ? utf16(*b) : nulo;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

PedidoTds PedidoTds::ler(quint8 tipo, const QByteArray& corpo) {
    PedidoTds pedido;
    Leitor l(corpo);
    l.bytes(l.numero<quint32>() - 4); // ALL_HEADERS
    if (tipo == 0x01) {
        pedido.lote = true;
        pedido.texto = utf16(l.bytes(corpo.size() - qFromLittleEndian<quint32>(corpo.constData())));
        return pedido;
    }
    if (tipo == 0x0E) {
        // Transaction manager request: the driver begins, commits and rolls back through it, not through SQL.
        const quint16 pedidoTm = l.numero<quint16>();
        pedido.texto = pedidoTm == 5   ? QStringLiteral("TM_BEGIN_XACT")
                       : pedidoTm == 7 ? QStringLiteral("TM_COMMIT_XACT")
                       : pedidoTm == 8 ? QStringLiteral("TM_ROLLBACK_XACT")
                                       : QStringLiteral("TM_%1").arg(pedidoTm);
        return pedido;
    }
    if (tipo != 0x03)
        return {};
    const quint16 nome = l.numero<quint16>();
    if (nome == 0xFFFF)
        pedido.procedimento = l.numero<quint16>();
    else
        l.bytes(nome * 2);
    l.numero<quint16>(); // option flags
    QStringList parametros;
    while (!l.fim()) {
        l.bytes(l.numero<quint8>() * 2); // name
        l.numero<quint8>();              // status
        QString valor;
        if (!lerParametro(l, valor) || l.falhou())
            break;
        parametros << valor;
    }
    // sp_prepexec: handle, parameter list, statement, values; sp_executesql: statement, parameter list, values.
    const int posTexto = pedido.procedimento == kSpPrepExec ? 2 : pedido.procedimento == kSpExecuteSql ? 0 : -1;
    if (posTexto >= 0 && posTexto < parametros.size()) {
        pedido.texto = parametros.at(posTexto);
        pedido.valores = parametros.mid(pedido.procedimento == kSpPrepExec ? 3 : 2);
    } else {
        pedido.valores = parametros;
    }
    return pedido;
}

} // namespace talvora::teste
