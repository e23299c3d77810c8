// The software type's e^x through the x87 exponential, by bits both ways: the same
// bits as the hardware type's run. The one place to replace when our exponential on
// integer and double arithmetic arrives (then this file goes).
#include "model/exponential.h"

#if SZ_SOFT_EXTENDED && SZ_X87_LONG_DOUBLE

namespace network {

Extended Exp(Extended x) { return Extended(Exp(static_cast<long double>(x))); }

}  // namespace network

#endif
