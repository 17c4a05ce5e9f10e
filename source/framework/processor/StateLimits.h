// How large a host state the plug-in reads: far above anything it writes (about 1.5 kB, a few
// kB with every Vary range set), so a state beyond it is refused before it is read whole. Used by
// the processor and by our copies of the plug-in wrappers, which read a host's stream.
#pragma once

namespace ambient
{

constexpr int maxStateBytes = 16 * 1024 * 1024;

} // namespace ambient
