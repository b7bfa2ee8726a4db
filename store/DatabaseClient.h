#pragma once

// The database client of a program's run. Destroyed last but for the application
// object, it closes the connections left and shuts the client down, so that the
// engine's threads have stopped before the process exits: left to the exit, their
// shutdown races the process's own and may crash it.
class DatabaseClient {
public:
    DatabaseClient() = default;
    ~DatabaseClient();
    DatabaseClient(const DatabaseClient &) = delete;
    DatabaseClient &operator=(const DatabaseClient &) = delete;
};
