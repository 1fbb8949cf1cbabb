// What the temporary-file sources of every system share; private to the platform layer.
#pragma once

#include <cstdint>
#include <string>

namespace quernel::platform::internal {

// A new hidden name of the temporary files' kind (IsTemporaryName): a leading dot, then this
// process's number, a count of the names it made and a few bits of a fast clock. Two writers
// alive at once never take the same name; a killed writer's leftover may meet a later process
// given its number again, which its create then refuses (it takes the next name). Hidden on
// POSIX by the dot; the Windows sources give the file the hidden attribute too.
std::string HiddenTemporaryName();

// The number the system gives this process.
std::uint64_t ProcessNumber();

}  // namespace quernel::platform::internal
