#include "comum/RegistroAtividade.h"
