// Detects the floating-point errors that must never pass silently: an invalid
// operation, a division by zero or an overflow. The flags are per thread.
#pragma once

namespace numbers::fpcheck {

// Clears the three error flags of the calling thread.
void Clear();

// True when one of the three flags has been raised on the calling thread since the
// last Clear.
bool Raised();

}  // namespace numbers::fpcheck
