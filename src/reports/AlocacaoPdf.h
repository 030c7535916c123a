#pragma once

namespace talvora {

// Sets this process's memory allocator for writing PDFs, once; later calls do nothing.
void prepararAlocacaoPdf();

} // namespace talvora
