#pragma once

namespace talvora {

// Generation of the Evolution API server: the two generations expect different bodies for one operation.
// `Unknown` stands for a server that reported another generation or could not be asked.
enum class TVersionOption { V1, V2, Unknown };

} // namespace talvora
