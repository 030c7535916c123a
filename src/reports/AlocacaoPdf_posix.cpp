#include "reports/AlocacaoPdf.h"

#include <QtGlobal>
#include <malloc.h>
#include <mutex>

namespace talvora {

// Qt's PDF writer takes two 10 MB buffers for every page it finishes and frees them at once. With glibc's own
// thresholds each one grew the heap and was trimmed back to the system right after, page after page: a quarter of
// a long report's time went to the kernel. Kept in the heap (blocks up to 32 MB, up to 64 MB free at its top), each
// page reuses the last one's; only the bytes a page writes are ever touched, so the resident memory stays as it was.
void prepararAlocacaoPdf() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        if (mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 0 || mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 0)
            qWarning("relatórios: o alocador recusou os limites para PDF; relatórios longos serão mais lentos");
    });
}

} // namespace talvora
