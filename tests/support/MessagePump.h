// Delivers the messages waiting on the message thread (callAsync calls, change broadcasts), as a
// host's event loop would between its own work. Call on the message thread.
#pragma once

namespace test
{

void pumpMessages(int milliseconds = 20);

} // namespace test
