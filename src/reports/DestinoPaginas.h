#pragma once

class QPainter;

namespace talvora {

// Where the renderer draws: a painter on the current page, and the next page on demand.
class DestinoPaginas {
public:
    virtual ~DestinoPaginas() = default;
    virtual QPainter& pintor() = 0;
    virtual void novaPagina() = 0;
};

} // namespace talvora
