/*
 * Counts the disk work SQLite asks for by registering a wrapping file system named "contagem" as
 * the process default. contarDisco copies the default file system and enlarges szOsFile so that
 * each file handle holds an Arquivo followed by the wrapped file; every file-system call is sent
 * on to the original. abrir opens the wrapped file with the original and installs kMetodos. The
 * file methods forward every call, while escrever and sincronizar first bump process-wide atomic
 * counters that contagemDisco reads. contarDisco must run before connections open; later calls
 * return at once.
 */
#include "ContagemDisco.h"

#include "comum/Erro.h"

#include <QString>
#include <atomic>
#include <sqlite3.h>

namespace talvora {
namespace {

// Shared by every connection and thread and only ever incremented; contagemDisco loads each one
// separately, so a snapshot taken while writes run may mix moments.
std::atomic<qint64> commits{0}, paginasLog{0}, paginasBanco{0}, escritas{0}, sincronizacoes{0};

// Null until contarDisco runs; once set, it makes later contarDisco calls do nothing.
sqlite3_vfs* original = nullptr;
// Static, so it outlives every connection that SQLite opens through it.
sqlite3_vfs contador;

// Our file: SQLite's handle first, the wrapped file right after it (szOsFile covers both).
struct Arquivo {
    sqlite3_file base;
    int flags;
    // The wrapped file starts right after this struct, which is valid only because szOsFile was
    // grown by sizeof(Arquivo).
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// SQLite passes back the block it allocated with szOsFile bytes, and that block starts with base,
// so the cast recovers the Arquivo.
Arquivo* de(sqlite3_file* f) {
    return reinterpret_cast<Arquivo*>(f);
}

// Reads four bytes most significant first, the byte order of WAL frame headers; bytes 00 00 01 2C
// give 300.
quint32 bigEndian(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

int fechar(sqlite3_file* f) {
    // Closes the wrapped file only if it has methods; otherwise it reports SQLITE_OK.
    const int rc = de(f)->real()->pMethods ? de(f)->real()->pMethods->xClose(de(f)->real()) : SQLITE_OK;
    return rc;
}
int ler(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return de(f)->real()->pMethods->xRead(de(f)->real(), p, n, o);
}
int escrever(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    // Counts every write call on any kind of file, whatever its length.
    ++escritas;
    // The open flags stored by abrir decide which counter the write feeds.
    if (de(f)->flags & SQLITE_OPEN_WAL) {
        // A frame is a 24-byte header, then the page; the header's second word is the database size after a
        // commit, 0 in every other frame.
        if (n == 24) {
            // Only writes of exactly 24 bytes count as frames, so page bodies and the log's own
            // header are not counted.
            ++paginasLog;
            if (bigEndian(static_cast<const char*>(p) + 4) != 0)
                ++commits;
        }
    } else if (de(f)->flags & SQLITE_OPEN_MAIN_DB) {
        // Each write to a main database file counts as one page, whatever its length.
        ++paginasBanco;
    }
    // Counting happens before forwarding, so a write that fails is still counted.
    return de(f)->real()->pMethods->xWrite(de(f)->real(), p, n, o);
}
int truncar(sqlite3_file* f, sqlite3_int64 n) {
    return de(f)->real()->pMethods->xTruncate(de(f)->real(), n);
}
int sincronizar(sqlite3_file* f, int flags) {
    // Each sync of any file is counted before it is forwarded.
    ++sincronizacoes;
    return de(f)->real()->pMethods->xSync(de(f)->real(), flags);
}
int tamanho(sqlite3_file* f, sqlite3_int64* n) {
    return de(f)->real()->pMethods->xFileSize(de(f)->real(), n);
}
int travar(sqlite3_file* f, int n) {
    return de(f)->real()->pMethods->xLock(de(f)->real(), n);
}
int destravar(sqlite3_file* f, int n) {
    return de(f)->real()->pMethods->xUnlock(de(f)->real(), n);
}
int reservada(sqlite3_file* f, int* r) {
    return de(f)->real()->pMethods->xCheckReservedLock(de(f)->real(), r);
}
int controlar(sqlite3_file* f, int op, void* arg) {
    return de(f)->real()->pMethods->xFileControl(de(f)->real(), op, arg);
}
int setor(sqlite3_file* f) {
    return de(f)->real()->pMethods->xSectorSize(de(f)->real());
}
int caracteristicas(sqlite3_file* f) {
    return de(f)->real()->pMethods->xDeviceCharacteristics(de(f)->real());
}
int shmMap(sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return de(f)->real()->pMethods->xShmMap(de(f)->real(), i, n, e, p);
}
int shmLock(sqlite3_file* f, int o, int n, int flags) {
    return de(f)->real()->pMethods->xShmLock(de(f)->real(), o, n, flags);
}
void shmBarrier(sqlite3_file* f) {
    de(f)->real()->pMethods->xShmBarrier(de(f)->real());
}
int shmUnmap(sqlite3_file* f, int apagar) {
    return de(f)->real()->pMethods->xShmUnmap(de(f)->real(), apagar);
}
int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return de(f)->real()->pMethods->xFetch(de(f)->real(), o, n, p);
}
int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return de(f)->real()->pMethods->xUnfetch(de(f)->real(), o, p);
}

// Version 3 includes the shared-memory and fetch entries; the order must match the fields of
// sqlite3_io_methods.
const sqlite3_io_methods kMetodos = {3,       fechar,     ler,       escrever,  truncar, sincronizar,     tamanho,
                                     travar,  destravar,  reservada, controlar, setor,   caracteristicas, shmMap,
                                     shmLock, shmBarrier, shmUnmap,  fetch,     unfetch};

int abrir(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* f, int flags, int* saida) {
    Arquivo* a = de(f);
    // Kept so that escrever can tell log writes from database writes.
    a->flags = flags;
    // Cleared first: if xOpen fails and leaves the wrapped file without methods, SQLite sees none
    // and does not close the handle.
    a->base.pMethods = nullptr;
    // The wrapped file lives in the bytes after the Arquivo and is opened by the original file
    // system.
    const int rc = original->xOpen(original, nome, a->real(), flags, saida);
    // Without methods the file was never opened, and SQLite must not close it.
    if (a->real()->pMethods)
        a->base.pMethods = &kMetodos;
    return rc;
}

// File-system calls that are not about open files go straight to the original, uncounted.
int apagar(sqlite3_vfs*, const char* n, int s) {
    return original->xDelete(original, n, s);
}
int acessar(sqlite3_vfs*, const char* n, int f, int* r) {
    return original->xAccess(original, n, f, r);
}
int caminho(sqlite3_vfs*, const char* n, int t, char* s) {
    return original->xFullPathname(original, n, t, s);
}
void* dlOpen(sqlite3_vfs*, const char* n) {
    return original->xDlOpen(original, n);
}
void dlErro(sqlite3_vfs*, int n, char* s) {
    original->xDlError(original, n, s);
}
void (*dlSimbolo(sqlite3_vfs*, void* p, const char* s))(void) {
    return original->xDlSym(original, p, s);
}
void dlFechar(sqlite3_vfs*, void* p) {
    original->xDlClose(original, p);
}
int aleatorio(sqlite3_vfs*, int n, char* s) {
    return original->xRandomness(original, n, s);
}
int dormir(sqlite3_vfs*, int n) {
    return original->xSleep(original, n);
}
int hora(sqlite3_vfs*, double* t) {
    return original->xCurrentTime(original, t);
}
int ultimoErro(sqlite3_vfs*, int n, char* s) {
    return original->xGetLastError(original, n, s);
}
int hora64(sqlite3_vfs*, sqlite3_int64* t) {
    return original->xCurrentTimeInt64(original, t);
}

} // namespace

void contarDisco() {
    if (original)
        return;
    // A null name asks SQLite for the current default file system.
    original = sqlite3_vfs_find(nullptr);
    // Version 2 is needed because hora64 forwards xCurrentTimeInt64.
    if (!original || original->iVersion < 2)
        throw Erro(QStringLiteral("SQLite has no default file system to count"));
    contador = *original;
    // Pinned at 2, so SQLite ignores any version-3 system-call fields copied from the original.
    contador.iVersion = 2;
    contador.zName = "contagem";
    // Each handle holds the Arquivo and then the original's own file structure.
    contador.szOsFile = int(sizeof(Arquivo)) + original->szOsFile;
    contador.pNext = nullptr;
    contador.xOpen = abrir;
    contador.xDelete = apagar;
    contador.xAccess = acessar;
    contador.xFullPathname = caminho;
    contador.xDlOpen = dlOpen;
    contador.xDlError = dlErro;
    contador.xDlSym = dlSimbolo;
    contador.xDlClose = dlFechar;
    contador.xRandomness = aleatorio;
    contador.xSleep = dormir;
    contador.xCurrentTime = hora;
    contador.xGetLastError = ultimoErro;
    contador.xCurrentTimeInt64 = hora64;
    // The 1 makes this the default, so every later open without a file-system name is counted.
    if (sqlite3_vfs_register(&contador, 1) != SQLITE_OK)
        throw Erro(QStringLiteral("Cannot register the counting file system"));
}

// Two snapshots subtracted with operator- give the activity between them.
ContagemDisco contagemDisco() {
    return {commits, paginasLog, paginasBanco, escritas, sincronizacoes};
}

} // namespace talvora
