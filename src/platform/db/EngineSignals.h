#pragma once

namespace db {

// The embedded Firebird engine catches SIGINT and SIGTERM itself (from the first attachment
// on) and answers them by shutting down every attachment of the process at once, while the
// program goes on running. While held, the engine declines that shutdown and leaves the end
// to the program, which closes its windows, ends its transactions and detaches in order. The
// engine's own clean-up at exit is not affected.
void holdEngineShutdownOnSignal(bool hold);

}  // namespace db
