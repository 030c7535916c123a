#include "reports/AlocacaoPdf.h"

namespace talvora {

// The Windows heap keeps freed blocks of this size for reuse by itself.
void prepararAlocacaoPdf() {}

} // namespace talvora
