#pragma once

#include "support/ServidorFalso.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvora::teste {

// How a file left for sending can change while a client reads it: the writer still appending, the file cut
// short, or rewritten in place with the same size.
enum class Mudanca { Cresce, Encolhe, Reescrito };

inline const char* nomeMudanca(Mudanca m) {
    return m == Mudanca::Cresce ? "grows" : m == Mudanca::Encolhe ? "shrinks" : "rewritten";
}

// A file far larger than the loopback socket buffers: a client sending it is still reading it from disk when
// the peer has the head of the request.
inline QString gravarArquivoGrande(const QTemporaryDir& pasta, const QString& nome) {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    const QByteArray bloco(1024 * 1024, 'a');
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 16; ++i)
        f.write(bloco);
    return caminho;
}

inline void mudar(const QString& caminho, Mudanca m) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    switch (m) {
    case Mudanca::Cresce:
        f.seek(f.size());
        f.write("mais");
        break;
    case Mudanca::Encolhe:
        f.resize(f.size() / 2);
        break;
    case Mudanca::Reescrito:
        f.write("outro");
        // A later time than the first write, whatever the clock's resolution. The write is flushed first:
        // flushed on close it would stamp the file again with the coarse current time, often the creation's.
        ASSERT_TRUE(f.flush());
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        break;
    }
}

// The file at `caminho` changes in the way given while `servidor` receives the next request's body.
inline void mudarDuranteOEnvio(ServidorFalso& servidor, const QString& caminho, Mudanca m) {
    servidor.aoReceberCabeca([caminho, m] { mudar(caminho, m); });
}

} // namespace talvora::teste
